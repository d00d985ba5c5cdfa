// The markup ribbon themes, with the system-colour look over the fixture archive of
// fixtures/make_ribbon_markup_fixtures.py (every part paints a colour of its own): which part each
// piece and state renders, the caption elements, the look without its archive, the caption
// height, glass shape and font of the system-colour look (its place as the default ribbon look is
// checked with the creation table in ribbon_theme_resource_test.cpp).
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ribbon_markup_fixture_colors.h"
#include "platform/winapp.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"
#include "toolkit/themes/paint_manager.h"

using ribbon_markup_fixture::kPartColors;

namespace
{
// Canvas fill colour for every sample. A result equal to it means the code under test painted
// nothing at the sampled pixel.
const COLORREF kBackground = RGB(1, 2, 3);

// The colour of archive entry i (array parts first, then the named parts in load order).
COLORREF EntryColor(int i)
{
    // Unchecked index into kPartColors. Array part i uses i, and the n-th named part uses
    // qtkRibbonPartArrayCount + n. For example, EntryColor(qtkRibbonPartArrayCount + 6) is the
    // colour of m_pGroupNormal, the seventh entry in the named list below.
    return kPartColors[i];
}

// The colour at the bottom right of a rectangle drawn on a fresh canvas, clear of any text.
template <typename Draw>
COLORREF Sample(const CRect& rc, Draw draw)
{
    // The canvas is 4 pixels wider and taller than rc's right and bottom, so the pixel read below
    // lies inside rc. With rc (2,2,30,20) the canvas is 34 by 24 and the sample is (27,17).
    DibCanvas canvas(rc.right + 4, rc.bottom + 4, kBackground);
    // The lambda gets a CDC wrapper around the canvas DC, so any drawing call can be passed in
    // unchanged.
    draw(CDC::FromHandle(canvas.dc()));
    return canvas.At(rc.right - 3, rc.bottom - 3);
}

// A module with no style resource: kernel32 has none.
HINSTANCE ModuleWithoutStyle()
{
    // kernel32 is loaded in every process, so this handle is valid. Style resource lookups against
    // it fail, and a theme built while it is the resource module finds no archive.
    return ::GetModuleHandleW(L"kernel32.dll");
}

// Switches the resource module for the scope.
class ResourceModuleScope
{
public:
    // Saves the current resource handle before switching. The destructor puts it back when the
    // scope ends. Copying is deleted so the restore happens exactly once.
    explicit ResourceModuleScope(HINSTANCE hModule) : m_hOld(AfxGetResourceHandle()) { AfxSetResourceHandle(hModule); }
    ~ResourceModuleScope() { AfxSetResourceHandle(m_hOld); }
    ResourceModuleScope(const ResourceModuleScope&) = delete;
    ResourceModuleScope& operator=(const ResourceModuleScope&) = delete;

private:
    HINSTANCE m_hOld;
};

// The system-colour look on a classic owner of its own, so that its font change stays here.
class MarkupThemeTest : public ::testing::Test
{
protected:
    // The owner paint manager is created and its metrics refreshed before the ribbon theme is
    // built on it. Building the theme changes the owner's font, which the creation test below
    // checks. The ribbon bar is a bare object with no window.
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pOwner = CQTKPaintManager::CreateTheme(0);
        m_pOwner->RefreshMetrics();
        m_pTheme = new CQTKRibbonThemeOffice2007System(m_pOwner);
        m_pTheme->RefreshMetrics();
        m_pRibbon = new CQTKRibbonBar();
    }
    void TearDown() override
    {
        // Releases in reverse order of creation. The theme is dropped before the owner it was
        // built on.
        m_pRibbon->InternalRelease();
        m_pTheme->InternalRelease();
        m_pOwner->InternalRelease();
    }

    // Appends a tab at the end of the ribbon's tab control. Its bar and parent point at m_pRibbon,
    // so drawing code can read the ribbon's minimised and tracking state through the tab. The
    // rectangle becomes the tab's item rect, which the tests then sample.
    CQTKRibbonTab* AddTab(int nContextColor, const CRect& rc)
    {
        CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->ContextColor = nContextColor;
        pTab->m_pRibbonBar = m_pRibbon;
        pTab->m_pParent = m_pRibbon;
        pTabs->InsertItemAt(pTabs->GetItemCount(), pTab);
        pTab->SetItemRect(rc.left, rc.top, rc.right, rc.bottom);
        return pTab;
    }

    // Created in SetUp and released in TearDown. Tests may change their state freely, because each
    // test gets fresh objects.
    CQTKPaintManager* m_pOwner = nullptr;
    CQTKRibbonThemeOffice2007System* m_pTheme = nullptr;
    CQTKRibbonBar* m_pRibbon = nullptr;
};

// ---- Parts -------------------------------------------------------------------------------------

TEST_F(MarkupThemeTest, EveryPartLoadsFromItsOwnEntry)
{
    // An ASSERT rather than an EXPECT: every sample below relies on the parts having loaded.
    ASSERT_TRUE(m_pTheme->ArePartsLoaded());
    const CRect rc(2, 2, 30, 20);
    // Each array part drawn by index must paint its own entry's colour. The failure message names
    // the archive entry, so a swapped entry can be found.
    for (int i = 0; i < qtkRibbonPartArrayCount; ++i)
        EXPECT_EQ(EntryColor(i), Sample(rc, [&](CDC* pDC) { m_pTheme->RenderThemePart(pDC, rc, i); }))
            << "array part " << i << " " << std::wstring(QTKRibbonMarkupEntryName(i)).c_str();

    // Listed in the order the named parts load, so named[i] paints entry qtkRibbonPartArrayCount +
    // i. The first three are members and are taken by address; the rest are held as pointers.
    CQTKMarkupThemePart* const named[] = {
        &m_pTheme->m_partSystemPopupEntry, &m_pTheme->m_partSystemPopupButton,
        &m_pTheme->m_partSystemPopupButtonSelected, m_pTheme->m_pSystemMenuNormal,
        m_pTheme->m_pSystemMenuSelected, m_pTheme->m_pSystemMenuPopuped,
        m_pTheme->m_pGroupNormal, m_pTheme->m_pGroupHighlighted,
        m_pTheme->m_pGroupPopupNormal, m_pTheme->m_pGroupPopupPopuped,
        m_pTheme->m_pGroupPopupSelected, m_pTheme->m_pGroupPopupToolBar,
        m_pTheme->m_pBackstageBackLeft, m_pTheme->m_pBackstageBackRight,
    };
    // 14 is the size of the named list above.
    for (int i = 0; i < 14; ++i) {
        // Stops before dereferencing a pointer part that failed to load.
        ASSERT_NE(nullptr, named[i]);
        EXPECT_EQ(EntryColor(qtkRibbonPartArrayCount + i), Sample(rc, [&](CDC* pDC) { named[i]->RenderPart(pDC, rc); }))
            << "named part " << i;
    }
    // An index outside the array draws nothing.
    EXPECT_EQ(kBackground, Sample(rc, [&](CDC* pDC) { m_pTheme->RenderThemePart(pDC, rc, qtkRibbonPartArrayCount); }));
}

// Slots follow the alphabetical archive order given below. Colour 1 (blue) is slot 0, 6 (cyan) is
// 1, 3 (green) is 2, 7 (orange) is 3, 5 (purple) is 4, 4 (red) is 5 and 2 (yellow) is 6. Every
// number outside 1 to 7 must give -1.
TEST(MarkupThemeContextColors, NumbersOutsideOneToSevenHaveNoSlot)
{
    // Archive order is alphabetical: blue, cyan, green, orange, purple, red, yellow.
    const struct
    {
        // color is the number passed to QTKRibbonMarkupColorSlot; slot is the expected answer.
        int color, slot;
    } rows[] = {{1, 0}, {2, 6}, {3, 2}, {4, 5}, {5, 4}, {6, 1}, {7, 3}, {0, -1}, {8, -1}, {9, -1}, {-1, -1}, {24, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(row.slot, QTKRibbonMarkupColorSlot(row.color)) << row.color;
}

// ---- Tabs --------------------------------------------------------------------------------------

TEST_F(MarkupThemeTest, ATabRendersThePartOfItsStateAndContextColour)
{
    // Each row sets one tab state and names the entry expected at the sampled pixel. A hot tab
    // that is not selected ignores its colour. Colours 9 and -1 fall back to the same parts as
    // colour 0. A minimised ribbon with its popup closed shows a selected tab only while it is
    // hot.
    const struct
    {
        const char* what;
        int color;
        bool selected, hot, focused, minimized, popupOpen;
        int part;  // -1: nothing drawn
    } rows[] = {
        {"idle", 0, false, false, false, false, false, -1},
        {"hot", 0, false, true, false, false, false, 19},
        {"hot blue, not selected: the plain highlight", 1, false, true, false, false, false, 19},
        {"selected", 0, true, false, false, false, false, 20},
        {"selected and hot", 0, true, true, false, false, false, 22},
        {"selected and focused", 0, true, true, true, false, false, 21},
        {"selected blue with the keyboard focus", 1, true, false, true, false, false, 31},
        {"selected red", 4, true, false, false, false, false, 45},
        {"selected yellow and hot", 2, true, true, false, false, false, 50},
        {"selected with context colour 9", 9, true, false, false, false, false, 20},
        {"selected with context colour -1", -1, true, true, false, false, false, 22},
        {"minimised, popup closed, selected and hot: highlighted", 0, true, true, false, true, false, 19},
        {"minimised, popup closed, selected alone: nothing", 3, true, false, false, true, false, -1},
        {"minimised with the popup open, hot and focused: plain selected", 0, true, true, true, true, true, 20},
        {"minimised with the popup open, green: its selected part", 3, true, true, false, true, true, 36},
    };
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    // Setting this second bar's TrackingMode to 1 and hooking it as the tab control's CommandBar
    // is what makes a minimised ribbon's popup count as open in these rows.
    CQTKRibbonBar* pPopup = new CQTKRibbonBar();
    for (const auto& row : rows) {
        // Every row starts from an empty tab control, so the tab drawn is the only one.
        pTabs->DeleteAllItems();
        CQTKRibbonTab* pTab = AddTab(row.color, CRect(10, 4, 70, 28));
        // The qualified call reaches CQTKTabManager's own SetSelectedItem directly, without
        // virtual dispatch to any override in the ribbon tab control.
        pTabs->CQTKTabManager::SetSelectedItem(row.selected ? pTab : nullptr);
        pTabs->m_pHighlighted = row.hot ? pTab : nullptr;
        pTabs->m_bFocused = row.focused;
        // A focused row also puts the ribbon into tracking mode, so the focus state is seen
        // through both the tab control and the bar.
        m_pRibbon->TrackingMode = row.focused ? 1 : 0;
        m_pRibbon->m_bMinimized = row.minimized;
        pPopup->TrackingMode = row.popupOpen ? 1 : 0;
        pTabs->CommandBar = row.popupOpen ? pPopup : nullptr;

        const COLORREF clr = Sample(CRect(10, 4, 70, 28), [&](CDC* pDC) { m_pTheme->DrawRibbonTab(pDC, pTab); });
        EXPECT_EQ(row.part < 0 ? kBackground : EntryColor(row.part), clr) << row.what;
    }
    // The tab control's pointers to the popup and the highlighted tab are cleared before the popup
    // is released, so the fixture's ribbon holds none of them during TearDown.
    pTabs->CommandBar = nullptr;
    pTabs->m_pHighlighted = nullptr;
    m_pRibbon->TrackingMode = 0;
    pPopup->InternalRelease();
}

TEST_F(MarkupThemeTest, AContextHeaderRendersThePartOfItsColourAndOtherNumbersRenderNone)
{
    const struct
    {
        // A context colour number. 1 to 7 map to a header part; 0, 9 and -1 must draw nothing.
        int color;
        // The entry expected at the sampled pixel, or -1 when the background must stay.
        int part;  // -1: nothing drawn
    } rows[] = {{1, 23}, {4, 28}, {2, 29}, {6, 24}, {0, -1}, {9, -1}, {-1, -1}};
    for (const auto& row : rows) {
        // Each row adds a tab, then a header in the band at y 2 to 20 above it. The sample is read
        // at (67,17), inside the header.
        CQTKRibbonTab* pTab = AddTab(row.color, CRect(10, 20, 70, 40));
        CQTKRibbonTabContextHeaders headers;
        CQTKRibbonTabContextHeader* pHeader = new CQTKRibbonTabContextHeader(pTab);
        pHeader->m_rcRect = CRect(10, 2, 70, 20);
        pHeader->m_nColor = row.color;
        headers.Add(pHeader);
        EXPECT_EQ(row.part < 0 ? kBackground : EntryColor(row.part),
                  Sample(pHeader->m_rcRect, [&](CDC* pDC) { m_pTheme->DrawContextHeaders(pDC, m_pRibbon, &headers); }))
            << row.color;
        // The list is emptied and the tabs deleted before the next row, so each row draws a single
        // header over a single tab.
        headers.RemoveAll();
        m_pRibbon->GetControlTab()->DeleteAllItems();
    }
}

// ---- Groups and their controls -------------------------------------------------------------

TEST_F(MarkupThemeTest, SegmentedControlsRenderTheEntryOfTheirPlaceInTheStrip)
{
    // With ControlsGrouping set, the theme draws the group's controls as segments of a strip.
    // Which segment each one is depends on its neighbours and their BeginGroup flags.
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->ControlsGrouping = TRUE;
    CQTKControls* pControls = m_pRibbon->GetControls();
    // A lone control, then a strip of three.
    CQTKControl* pControls4[4];
    // Four buttons with ids 100 to 103, each 26 wide and 30 apart: x 10 to 36, 40 to 66, 70 to 96
    // and 100 to 126, all at y 10 to 32.
    for (int i = 0; i < 4; ++i) {
        pControls4[i] = pControls->InsertWithId(new CQTKControlButton(), 100 + i, L"", -1, FALSE);
        pControls4[i]->RibbonGroup = pGroup;
        pControls4[i]->Rect = CRect(10 + 30 * i, 10, 36 + 30 * i, 32);
    }
    // BeginGroup on controls 0 and 1 makes control 0 a strip of one and controls 1 to 3 a strip of
    // three. The lone one expects entry 7, and the three expect 6, 5 and 8 from first to last.
    pControls4[0]->BeginGroup = TRUE;
    pControls4[1]->BeginGroup = TRUE;
    const int expected[] = {7, 6, 5, 8};
    for (int i = 0; i < 4; ++i) {
        const CRect rc = pControls4[i]->GetRect();
        BOOL bAnswer = TRUE;
        EXPECT_EQ(EntryColor(expected[i]),
                  Sample(rc, [&](CDC* pDC) { bAnswer = m_pTheme->DrawSegmentedGroupButton(pDC, pControls4[i]); }))
            << "control " << i;
        // The call answers FALSE even when it has painted the part.
        EXPECT_FALSE(bAnswer);
    }
    // A selected control draws its own face.
    pControls4[2]->Selected = TRUE;
    // Once selected, control 2 gets no part from this call, so the background stays.
    EXPECT_EQ(kBackground, Sample(pControls4[2]->GetRect(),
                                  [&](CDC* pDC) { m_pTheme->DrawSegmentedGroupButton(pDC, pControls4[2]); }));
    // Every control is detached from the group before the group is released, so none keeps a
    // pointer to it.
    for (CQTKControl* pControl : pControls4)
        pControl->RibbonGroup = nullptr;
    pGroup->InternalRelease();
}

TEST_F(MarkupThemeTest, TheOptionButtonSizeIsNotTheSizeItIsMeasuredAt)
{
    // The reported size is a fixed 8 by 8. DrawGroupOptionButton instead returns the button's own
    // rect size, 15 by 14, whether its last argument is FALSE or TRUE.
    EXPECT_EQ(CSize(8, 8), m_pTheme->GetGroupOptionButtonSize());
    CQTKControlButton* pOption = new CQTKControlButton();
    pOption->Rect = CRect(0, 0, 15, 14);
    DibCanvas canvas(20, 20, kBackground);
    EXPECT_EQ(CSize(15, 14), m_pTheme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), pOption, FALSE));
    EXPECT_EQ(CSize(15, 14), m_pTheme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), pOption, TRUE));
    pOption->InternalRelease();
}

// The text of a named TextBlock of a part, and its font and colour.
struct TextBlockValues
{
    // Stays false when the part has no element or no TextBlock of that name. All other fields then
    // keep their defaults.
    bool found = false;
    std::wstring text, family;
    int size = 0;
    // COLORREF(-1) marks a foreground that was not found or not a solid colour brush.
    COLORREF foreground = COLORREF(-1);
};

// Finds the named element under the part's root and casts it to a TextBlock. Each property is read
// only when its value has the expected markup type. The brush colour is masked to its low 24 bits,
// dropping the alpha byte, so it compares equal to a plain RGB().
TextBlockValues ReadTextBlock(CQTKMarkupThemePart* pPart, LPCWSTR lpszName)
{
    TextBlockValues values;
    CQTKMarkupUIElement* pElement = pPart->GetElement();
    CQTKMarkupTextBlock* pText =
        pElement ? MarkupTypeCast<CQTKMarkupTextBlock>(pElement->FindByName(lpszName)) : nullptr;
    if (!pText)
        return values;
    values.found = true;
    if (auto* p = MarkupTypeCast<CQTKMarkupString>(pText->GetPropertyValue(CQTKMarkupTextBlock::m_pTextProperty)))
        values.text = p->GetText();
    if (auto* p = MarkupTypeCast<CQTKMarkupString>(pText->GetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty)))
        values.family = p->GetText();
    if (auto* p = MarkupTypeCast<CQTKMarkupInt>(pText->GetPropertyValue(CQTKMarkupTextElement::m_pFontSizeProperty)))
        values.size = p->m_nValue;
    if (auto* p = MarkupTypeCast<CQTKMarkupSolidColorBrush>(
            pText->GetPropertyValue(CQTKMarkupTextElement::m_pForegroundProperty)))
        values.foreground = p->GetColor() & 0x00FFFFFF;
    return values;
}

// A part's text is read in the encoding the part itself declares (its byte-order mark, else its
// declaration, else the markup default UTF-8), never in the thread's code page: letters outside
// ASCII arrive as written.
TEST_F(MarkupThemeTest, APartIsDecodedAsItsOwnDeclarationSays)
{
    // Loads the STYLE resource of the test executable itself and opens it as a zip in memory. Five
    // entries spelling the same caption in different encodings are then loaded one by one.
    CQTKResource resource;
    ASSERT_TRUE(resource.Load(::GetModuleHandleW(nullptr), L"QTK_IDR_OFFICE2007SYSTEM_STYLE", L"STYLE"));
    ZipArchiveHandle* pZip = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    ASSERT_NE(nullptr, pZip);
    // Holds letters outside ASCII. A part decoded with the thread's code page would not match this
    // string.
    const std::wstring expected = L"Gr\u00f6\u00dfe \u20ac";
    for (const wchar_t* entry : {L"TextUtf8Declared.xaml", L"TextUtf8Undeclared.xaml", L"TextUtf8Bom.xaml",
                                 L"TextWindows1252.xaml", L"TextUtf16Bom.xaml"}) {
        // Narrows the wide entry name character by character, which keeps the ASCII names readable
        // in the trace.
        SCOPED_TRACE(std::string(entry, entry + wcslen(entry)));
        CQTKMarkupThemePart part;
        // Each part is parsed with the theme's markup context. The part is destroyed at the end of
        // each pass, before the archive is closed.
        ASSERT_TRUE(part.LoadFromZip(pZip, entry, m_pTheme->m_pMarkupContext));
        const TextBlockValues values = ReadTextBlock(&part, L"Caption");
        ASSERT_TRUE(values.found) << "the part did not parse";
        EXPECT_EQ(expected, values.text);
    }
    CloseZipArchive(pZip);
}

TEST_F(MarkupThemeTest, AGroupPushesItsCaptionIntoItsPartAndACollapsedGroupDrawsNothing)
{
    // The caption holds single ampersands and an escaped pair. The expected text is whatever
    // RemoveAmpersands makes of it.
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->Caption = L"&Clip&&board";
    pGroup->m_rcGroup = CRect(4, 4, 90, 60);
    m_pTheme->m_clrGroupCaptionText = RGB(12, 34, 56);

    // A reduced group draws nothing. It also leaves CaptionText of the shared group part
    // untouched, so that text is still empty afterwards.
    pGroup->m_bReduced = TRUE;
    EXPECT_EQ(kBackground, Sample(pGroup->GetRect(), [&](CDC* pDC) { m_pTheme->DrawGroup(pDC, pGroup); }));
    EXPECT_TRUE(ReadTextBlock(m_pTheme->m_pGroupNormal, L"CaptionText").text.empty());

    pGroup->m_bReduced = FALSE;
    // An unreduced group paints entry qtkRibbonPartArrayCount + 6, which is m_pGroupNormal in the
    // named load order.
    EXPECT_EQ(EntryColor(qtkRibbonPartArrayCount + 6),
              Sample(pGroup->GetRect(), [&](CDC* pDC) { m_pTheme->DrawGroup(pDC, pGroup); }));
    // The caption's family and size come from RibbonFont. The size is the negated lfHeight, so a
    // font with lfHeight -12 gives size 12.
    LOGFONTW lf = {};
    ::GetObjectW(m_pTheme->RibbonFont.m_hObject, sizeof(lf), &lf);
    const TextBlockValues values = ReadTextBlock(m_pTheme->m_pGroupNormal, L"CaptionText");
    ASSERT_TRUE(values.found);
    EXPECT_EQ(std::wstring(CQTKPaintManager::RemoveAmpersands(pGroup->Caption)), values.text);
    EXPECT_EQ(std::wstring(lf.lfFaceName), values.family);
    EXPECT_EQ(-lf.lfHeight, values.size);
    EXPECT_EQ(RGB(12, 34, 56), values.foreground);
    // "Caption" is another element and stays as it was.
    EXPECT_TRUE(ReadTextBlock(m_pTheme->m_pGroupNormal, L"Caption").text.empty());
    // Only CaptionText was written. The check just above shows the Caption element was left alone.
    pGroup->InternalRelease();
}

// Every group draws through one part: a rendering kept for one caption must never stand in for
// another, and a kept one must put on the canvas what rendering afresh did.
TEST_F(MarkupThemeTest, GroupsOfOtherCaptionsNeverShowAKeptRenderingOfAnother)
{
    // One group is drawn with different captions. Each draw copies all 128 by 64 pixels, so the
    // comparisons cover the whole canvas.
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->m_rcGroup = CRect(4, 4, 120, 60);
    auto draw = [&](LPCWSTR lpszCaption, std::vector<uint32_t>* pPixels) {
        pGroup->Caption = lpszCaption;
        DibCanvas canvas(128, 64, kBackground);
        m_pTheme->DrawGroup(CDC::FromHandle(canvas.dc()), pGroup);
        ::GdiFlush();
        // GdiFlush runs just before this copy so any GDI drawing still batched has reached the DIB
        // bits being read.
        pPixels->assign(canvas.Bits(), canvas.Bits() + 128 * 64);
    };
    CQTKRibbonKeptRenders& kept = m_pTheme->GetKeptRenders();
    std::vector<uint32_t> first, again, other, back;
    draw(L"Alpha", &first);
    draw(L"Alpha", &again);
    // The count is taken after two draws of the same caption. A third identical draw must not
    // raise it, which means that draw came from the kept rendering.
    const LONG nRendered = kept.GetRenderCount();
    draw(L"Alpha", &again);
    EXPECT_EQ(nRendered, kept.GetRenderCount()) << "the same caption over the same pixels renders again";
    EXPECT_EQ(first, again);

    // A different caption must render afresh, raising the count. It must also reach the part's
    // CaptionText.
    draw(L"Wide caption", &other);
    EXPECT_GT(kept.GetRenderCount(), nRendered) << "another caption was drawn from the kept rendering";
    EXPECT_EQ(L"Wide caption", ReadTextBlock(m_pTheme->m_pGroupNormal, L"CaptionText").text);
    EXPECT_NE(first, other) << "the captions draw the same pixels";

    // Back to the first: it shows the first caption, kept or rendered again.
    draw(L"Alpha", &back);
    // Returning to the first caption must reproduce its pixels exactly, whether the rendering was
    // kept or redone.
    EXPECT_EQ(first, back);

    // Another caption colour is another rendering.
    const LONG nBefore = kept.GetRenderCount();
    // Only the caption colour changes here, yet the count must rise. The colour is therefore part
    // of what identifies a kept rendering.
    m_pTheme->m_clrGroupCaptionText = RGB(200, 10, 10);
    draw(L"Alpha", &back);
    EXPECT_GT(kept.GetRenderCount(), nBefore);
    pGroup->InternalRelease();
}

TEST_F(MarkupThemeTest, CaptionOperationsReachTheirNamedTextBlocksAndSkipPartsWithout)
{
    // This part has both a Caption and a CaptionText element. The SetCaption* calls reach Caption,
    // and the SetCaptionText* calls reach CaptionText. The Int setters set the font size, and -11
    // is stored as given.
    CQTKCaptionMarkupThemePart* pMenu = m_pTheme->m_pSystemMenuSelected;
    pMenu->SetCaptionText(L"File");
    pMenu->SetCaptionFont(L"Face A");
    pMenu->SetCaptionInt(17);
    pMenu->SetCaptionTextText(L"Open");
    pMenu->SetCaptionTextFont(L"Face B");
    pMenu->SetCaptionTextInt(-11);
    pMenu->SetCaptionTextColor(RGB(200, 100, 50));
    const TextBlockValues caption = ReadTextBlock(pMenu, L"Caption");
    const TextBlockValues text = ReadTextBlock(pMenu, L"CaptionText");
    EXPECT_EQ(L"File", caption.text);
    EXPECT_EQ(L"Face A", caption.family);
    EXPECT_EQ(17, caption.size);
    EXPECT_EQ(L"Open", text.text);
    EXPECT_EQ(L"Face B", text.family);
    EXPECT_EQ(-11, text.size);
    EXPECT_EQ(RGB(200, 100, 50), text.foreground);

    // A part without the elements, and an empty part, take the calls and stay as they are.
    const CRect rc(2, 2, 30, 20);
    // The selected-tab part has no such elements. The setters leave it alone, and it still paints
    // its own entry colour.
    CQTKCaptionMarkupThemePart* pTab = m_pTheme->ArrayPart(qtkRibbonPartTabSelected);
    pTab->SetCaptionText(L"x");
    pTab->SetCaptionTextColor(RGB(0, 0, 0));
    EXPECT_EQ(EntryColor(qtkRibbonPartTabSelected), Sample(rc, [&](CDC* pDC) { pTab->RenderPart(pDC, rc); }));
    // A default-constructed part has no element. The setters must do nothing, and GetElement stays
    // null.
    CQTKCaptionMarkupThemePart empty;
    empty.SetCaptionText(L"x");
    empty.SetCaptionTextInt(3);
    EXPECT_EQ(nullptr, empty.GetElement());
}

// ---- Without the archive ---------------------------------------------------------------------

TEST_F(MarkupThemeTest, WithoutTheArchivePartsDrawNothingButTheFillsStillDrawAndALaterReloadLoads)
{
    // Built while kernel32 is the resource module, so its construction and RefreshMetrics find no
    // archive.
    CQTKRibbonThemeOffice2007System* pBare = nullptr;
    {
        ResourceModuleScope scope(ModuleWithoutStyle());
        pBare = new CQTKRibbonThemeOffice2007System(m_pOwner);
        pBare->RefreshMetrics();
        EXPECT_FALSE(pBare->ArePartsLoaded());
        // Still missing: each non-forced reload tries again and fails again.
        pBare->ReloadThemeParts(FALSE);
        // A plain reload of a theme whose parts never loaded tries again, and fails again while
        // the scope is open.
        EXPECT_FALSE(pBare->ArePartsLoaded());
    }
    const CRect rc(2, 2, 30, 20);
    // Without parts, FillGroupsArea paints nothing. FillGroupPopupToolBar still fills with
    // RibbonFace.
    EXPECT_EQ(kBackground, Sample(rc, [&](CDC* pDC) { pBare->FillGroupsArea(pDC, nullptr, rc); }));
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->m_rcGroup = rc;
    EXPECT_EQ(pBare->RibbonFace, Sample(rc, [&](CDC* pDC) { pBare->FillGroupPopupToolBar(pDC, pGroup, nullptr); }));
    pGroup->InternalRelease();

    // The archive is back: the next plain reload loads it.
    pBare->ReloadThemeParts(FALSE);
    // The scope has restored the test module, so this plain reload finds the archive. Parts are
    // missing, so a plain reload retries.
    EXPECT_TRUE(pBare->ArePartsLoaded());
    // FillGroupsArea now paints the qtkRibbonPartGroupRect entry.
    EXPECT_EQ(EntryColor(qtkRibbonPartGroupRect),
              Sample(rc, [&](CDC* pDC) { pBare->FillGroupsArea(pDC, nullptr, rc); }));
    pBare->InternalRelease();
}

// QTKRegisterRibbonThemeCreators runs first because QTKReloadRibbonThemeParts works through what
// the registration installs.
TEST_F(MarkupThemeTest, TheFrameThemesReloadRequestReachesMarkupThemesOnly)
{
    // The registration puts the answer in; the flat frame themes ask through it.
    QTKRegisterRibbonThemeCreators();
    {
        ResourceModuleScope scope(ModuleWithoutStyle());
        // While kernel32 is the resource module, a plain reload keeps the loaded parts and a
        // forced one drops them. Once the scope ends, a plain reload loads them again.
        QTKReloadRibbonThemeParts(m_pTheme, FALSE);
        EXPECT_TRUE(m_pTheme->ArePartsLoaded()) << "a plain reload keeps loaded parts";
        QTKReloadRibbonThemeParts(m_pTheme, TRUE);
        EXPECT_FALSE(m_pTheme->ArePartsLoaded()) << "a forced reload drops them and finds no archive";
    }
    QTKReloadRibbonThemeParts(m_pTheme, FALSE);
    EXPECT_TRUE(m_pTheme->ArePartsLoaded());

    // Not a markup theme: nothing to reload, and nothing happens.
    CQTKRibbonThemeResource* pImage = new CQTKRibbonThemeResource(m_pOwner);
    // The image-based theme is not a markup theme. Even a forced reload must leave it untouched
    // and not fail.
    QTKReloadRibbonThemeParts(pImage, TRUE);
    pImage->InternalRelease();
}

TEST(MarkupThemeHost, TheBarFillAndItsEdgeLinesDrawWithoutTheArchive)
{
    ribbon_host::RibbonHost host;
    CQTKRibbonThemeOffice2007System* pTheme = nullptr;
    {
        // Without the archive only the GDI drawing is left, and it is all there.
        ResourceModuleScope scope(ModuleWithoutStyle());
        // Built under kernel32 so it has no parts. It is handed to the host before Create, so the
        // ribbon window draws with it from the start.
        pTheme = new CQTKRibbonThemeOffice2007System(host.m_host.m_pPaintManager);
    }
    host.UseRibbonPaintManager(pTheme);
    ASSERT_TRUE(host.Create(CRect(20, 20, 620, 420), FALSE));
    ASSERT_FALSE(pTheme->ArePartsLoaded());
    CQTKRibbonBar* pRibbon = host.Ribbon();
    // These colours are set after creation and before FillRibbonBar. The bottom three rows are
    // then read as face, shadow and highlight at h-3, h-2 and h-1.
    pTheme->RibbonFace = RGB(200, 201, 202);
    pTheme->MinimizedFrameEdgeShadow = RGB(10, 20, 30);
    pTheme->MinimizedFrameEdgeHighLight = RGB(240, 241, 242);
    CRect rcClient;
    ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
    ASSERT_GT(rcClient.Height(), 4);
    // The client height is asserted above 4 so rows 2, h-3, h-2 and h-1 are four distinct rows.
    const int h = rcClient.Height();

    // No tab is selected, so no groups show: the two lines at the bottom.
    pRibbon->m_bShowQuickAccessBelow = FALSE;
    {
        // Row 2 and row h-3 take the face colour. The last two rows take the minimised frame edge
        // shadow and highlight.
        DibCanvas canvas(rcClient.Width(), h, kBackground);
        pTheme->FillRibbonBar(CDC::FromHandle(canvas.dc()), pRibbon);
        EXPECT_EQ(RGB(200, 201, 202), canvas.At(10, 2));
        EXPECT_EQ(RGB(200, 201, 202), canvas.At(10, h - 3));
        EXPECT_EQ(RGB(10, 20, 30), canvas.At(10, h - 2));
        EXPECT_EQ(RGB(240, 241, 242), canvas.At(10, h - 1));
        // The tab row is empty: no part draws there.
        CRect rc(0, 0, 40, 20);
        EXPECT_EQ(kBackground, Sample(rc, [&](CDC* pDC) { pTheme->FillGroupsArea(pDC, nullptr, rc); }));
    }
    // With the quick-access toolbar below, its rectangle is framed and the lines are not drawn.
    pRibbon->m_bShowQuickAccessBelow = TRUE;
    // The quick-access rect spans x 4 to 60 and y h-12 to h-4. (4, h-8) lies on its left edge and
    // (30, h-5) on its last row, both framed in COLOR_BTNSHADOW. (30, h-8) is inside and stays
    // face. (100, h-2) is outside, and with the toolbar below no edge line is drawn there.
    pRibbon->m_rcQuickAccess = CRect(4, h - 12, 60, h - 4);
    {
        DibCanvas canvas(rcClient.Width(), h, kBackground);
        pTheme->FillRibbonBar(CDC::FromHandle(canvas.dc()), pRibbon);
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), canvas.At(4, h - 8));
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), canvas.At(30, h - 5));
        EXPECT_EQ(RGB(200, 201, 202), canvas.At(30, h - 8));
        EXPECT_EQ(RGB(200, 201, 202), canvas.At(100, h - 2));
    }
}

// ---- The system-colour look --------------------------------------------------------------------

TEST_F(MarkupThemeTest, TheCaptionIsLowerWithoutAQuickAccessToolbarInIt)
{
    // The expected height is the system caption height, lowered by 4 unless the quick-access
    // toolbar is shown and placed in the caption.
    const int h = ::GetSystemMetrics(SM_CYCAPTION);
    const struct
    {
        const char* what;
        BOOL shown, below;
        int height;
    } rows[] = {
        {"hidden", FALSE, FALSE, h - 4},
        {"below", TRUE, TRUE, h - 4},
        {"hidden and below", FALSE, TRUE, h - 4},
        {"in the caption", TRUE, FALSE, h},
    };
    for (const auto& row : rows) {
        m_pRibbon->m_bQuickAccessShown = row.shown;
        m_pRibbon->m_bShowQuickAccessBelow = row.below;
        EXPECT_EQ(row.height, m_pTheme->GetRibbonCaptionHeight(m_pRibbon)) << row.what;
    }
}

TEST(MarkupThemeDecoration, ThePathFollowsTheRectangle)
{
    // The whole markup string is compared, including the double space before the last curve point,
    // so any change in formatting fails.
    EXPECT_EQ(std::wstring(L"<Path Data='M0 0 S 5 0 6 10 L 95 10 S 100 10 100 5 l 0 0 S  100 0 95 0 Z' "
                           L"Stroke='#22FFFFFF' StrokeThickness='2' Fill='#44FFFFFF' ></Path>"),
              std::wstring(CQTKRibbonThemeOffice2007System::CaptionDecorationMarkup(100, 10)));
}

TEST_F(MarkupThemeTest, TheGlassShapeSitsBehindAQuickAccessToolbarWithVisibleControls)
{
    // The toolbar is shown in the caption at x 40 to 140 and y 2 to 26. Whether a shape appears
    // depends on it having visible controls.
    m_pRibbon->m_bQuickAccessShown = TRUE;
    m_pRibbon->m_bShowQuickAccessBelow = FALSE;
    m_pRibbon->m_rcQuickAccess = CRect(40, 2, 140, 26);
    CQTKRibbonQuickAccessControls* pQuickAccess = m_pRibbon->GetQuickAccessControls();
    ASSERT_NE(nullptr, pQuickAccess);

    // Shown in the caption but with no visible control: no shape.
    CQTKControl* pButton = pQuickAccess->InsertWithId(new CQTKControlButton(), 7, L"", -1, FALSE);
    // A non-zero HideFlags hides the only control. With nothing visible, the decoration rect is
    // empty.
    pButton->HideFlags = 1;
    EXPECT_TRUE(CQTKRibbonThemeOffice2007System::CaptionDecorationRect(m_pRibbon).IsRectEmpty());

    pButton->HideFlags = 0;
    // With the control visible, the rect spans x 25 to 140 and ends at y 25, one row above the
    // toolbar's bottom. Its top is 2 plus the negated border halved with integer division, which
    // truncates toward zero. With SM_CYBORDER 1 that is 2 + (-1)/2 = 2.
    const CRect rc = CQTKRibbonThemeOffice2007System::CaptionDecorationRect(m_pRibbon);
    // Without a frame hook the shape moves up by half the border, which rounds to nothing.
    EXPECT_EQ(CRect(25, 2 + (-::GetSystemMetrics(SM_CYBORDER)) / 2, 140, 25), rc);

    DibCanvas canvas(160, 40, RGB(0, 0, 0));
    m_pTheme->DrawCaptionDecoration(CDC::FromHandle(canvas.dc()), m_pRibbon);
    // Inside the shape: white at alpha 0x44 over black; outside it, black.
    const COLORREF inside = canvas.At((rc.left + rc.right) / 2, rc.top + rc.Height() * 3 / 4);
    EXPECT_NEAR(0x44, GetRValue(inside), 6);
    EXPECT_EQ(GetRValue(inside), GetGValue(inside));
    EXPECT_EQ(GetRValue(inside), GetBValue(inside));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(rc.right + 5, rc.top + 5));

    // Below the ribbon: no shape at all.
    m_pRibbon->m_bShowQuickAccessBelow = TRUE;
    // With the toolbar below the ribbon, DrawCaptionDecoration paints nothing, so the same point
    // stays black.
    DibCanvas below(160, 40, RGB(0, 0, 0));
    m_pTheme->DrawCaptionDecoration(CDC::FromHandle(below.dc()), m_pRibbon);
    EXPECT_EQ(RGB(0, 0, 0), below.At((rc.left + rc.right) / 2, rc.top + rc.Height() * 3 / 4));
}

// Records the symbols drawn.
struct SymbolCall
{
    // The symbol number, box and colour passed to the painter, recorded in call order.
    int symbol;
    CRect box;
    COLORREF clr;
};
// Filled by RecordSymbol. Each test clears it before swapping the painter in.
std::vector<SymbolCall> g_symbols;
void RecordSymbol(CDC*, int nSymbol, const CRect& rcBox, COLORREF clr)
{
    g_symbols.push_back({nSymbol, rcBox, clr});
}

TEST_F(MarkupThemeTest, TheCustomizeGlyphIsDarkOverALightCopyOnePixelLower)
{
    CQTKControlButton* pButton = new CQTKControlButton();
    pButton->Rect = CRect(10, 10, 30, 32);
    g_symbols.clear();
    // The static painter is swapped only around the drawing call and restored before any ASSERT. A
    // failing check then returns without leaving RecordSymbol installed.
    CQTKPaintManager::SymbolPainter pfnOld = CQTKPaintManager::s_pfnSymbolPainter;
    CQTKPaintManager::s_pfnSymbolPainter = &RecordSymbol;
    DibCanvas canvas(40, 40, kBackground);
    m_pTheme->DrawQuickAccessCustomizeButton(CDC::FromHandle(canvas.dc()), pButton);
    CQTKPaintManager::s_pfnSymbolPainter = pfnOld;
    pButton->InternalRelease();

    // Exactly two calls, with the same symbol. The first is in the highlight colour at
    // (12,14,28,30). The second is in the text colour one pixel higher at (12,13,28,29). Both
    // boxes are inset 2 on each side of the button's 10 to 30 span.
    ASSERT_EQ(2u, g_symbols.size());
    EXPECT_EQ(104, g_symbols[0].symbol);
    EXPECT_EQ(CRect(12, 14, 28, 30), g_symbols[0].box);
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), g_symbols[0].clr);
    EXPECT_EQ(104, g_symbols[1].symbol);
    EXPECT_EQ(CRect(12, 13, 28, 29), g_symbols[1].box);
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), g_symbols[1].clr);
}

// In a right-to-left layout the two arrow symbols swap. Each button keeps its part, 17 for left
// and 18 for right.
TEST_F(MarkupThemeTest, ScrollButtonsRenderTheirPartAndSwapTheirArrowsRightToLeft)
{
    CQTKControlButton* pScroll = new CQTKControlButton();
    pScroll->Rect = CRect(4, 4, 20, 40);
    const struct
    {
        BOOL left, rtl;
        int part, symbol;
    } rows[] = {{TRUE, FALSE, 17, 74}, {FALSE, FALSE, 18, 75}, {TRUE, TRUE, 17, 75}, {FALSE, TRUE, 18, 74}};
    CQTKPaintManager::SymbolPainter pfnOld = CQTKPaintManager::s_pfnSymbolPainter;
    CQTKPaintManager::s_pfnSymbolPainter = &RecordSymbol;
    for (const auto& row : rows) {
        g_symbols.clear();
        DibCanvas canvas(30, 50, kBackground);
        if (row.rtl)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        m_pTheme->DrawGroupsScrollButton(CDC::FromHandle(canvas.dc()), pScroll, row.left);
        ::SetLayout(canvas.dc(), 0);
        // Exactly one symbol per button, always in COLOR_BTNTEXT. The layout is reset before the
        // pixel check.
        ASSERT_EQ(1u, g_symbols.size());
        EXPECT_EQ(row.symbol, g_symbols[0].symbol) << row.left << row.rtl;
        EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), g_symbols[0].clr);
        // The part's pixel is checked only in left-to-right rows, where the canvas coordinate
        // (6,38) is not mirrored. That point lies inside the button's 4 to 20 by 4 to 40 rect.
        if (!row.rtl) {
            EXPECT_EQ(EntryColor(row.part), canvas.At(6, 38)) << row.left;
        }
    }
    CQTKPaintManager::s_pfnSymbolPainter = pfnOld;
    pScroll->InternalRelease();
}

TEST_F(MarkupThemeTest, ATextSystemButtonPutsItsCaptionIntoTheMenuPartOfItsState)
{
    // The caption bar and tabs are both shown, and the button uses style 1. Under these conditions
    // DrawSystemButton paints a system menu part.
    m_pRibbon->m_bCaptionBarShown = TRUE;
    m_pRibbon->m_bTabsShown = TRUE;
    CQTKControl* pButton = m_pRibbon->GetControls()->InsertWithId(new CQTKControlButton(), 9, L"", -1, FALSE);
    pButton->Caption = L"&File";
    pButton->Style = 1;
    const CRect rc(0, 0, 60, 24);
    const struct
    {
        int selected;
        int entry;
        CQTKCaptionMarkupThemePart* part;
    } rows[] = {{0, qtkRibbonPartArrayCount + 3, m_pTheme->m_pSystemMenuNormal},
                {1, qtkRibbonPartArrayCount + 4, m_pTheme->m_pSystemMenuSelected}};
    // Selected 0 paints entry qtkRibbonPartArrayCount + 3, m_pSystemMenuNormal. Selected 1 paints
    // +4, m_pSystemMenuSelected. Each part's Caption receives the caption with its ampersand
    // removed.
    for (const auto& row : rows) {
        pButton->Selected = row.selected;
        EXPECT_EQ(EntryColor(row.entry), Sample(rc, [&](CDC* pDC) { m_pTheme->DrawSystemButton(pDC, pButton, rc); }));
        EXPECT_EQ(L"File", ReadTextBlock(row.part, L"Caption").text);
    }
    // Without a caption the owner draws it as a plain button: no part.
    m_pRibbon->m_bCaptionBarShown = FALSE;
    // With the caption bar hidden, the same unselected button must not paint the normal menu
    // part's colour.
    pButton->Selected = 0;
    EXPECT_NE(EntryColor(qtkRibbonPartArrayCount + 3),
              Sample(rc, [&](CDC* pDC) { m_pTheme->DrawSystemButton(pDC, pButton, rc); }));
}

TEST_F(MarkupThemeTest, CreatingTheLookAsksItsOwnerForSegoeUiAndSetsTheIconOptions)
{
    // Wine reports a system of Vista or later.
    EXPECT_EQ(CString(L"Segoe UI"), m_pOwner->m_strFontFace);
    EXPECT_TRUE(m_pOwner->m_bDefaultFaceUsed);
    EXPECT_EQ(12, m_pOwner->m_nFontHeight);
    // Constructing the theme in SetUp set the owner's face, default-face flag and font height
    // checked above, along with these icon options. The class record checked next is the markup
    // theme's class, not a class of its own.
    const QTKPaintManagerIconOptions* pOptions = m_pOwner->RibbonOptionRecord();
    EXPECT_FALSE(pOptions->IconOptionA);
    EXPECT_TRUE(pOptions->FadedDisabledIcons);
    EXPECT_FALSE(pOptions->IconShadowOnHover);
    // Its class record is the markup theme's.
    EXPECT_EQ(RUNTIME_CLASS(CQTKRibbonMarkupTheme), m_pTheme->GetRuntimeClass());
}

TEST_F(MarkupThemeTest, TheBackstageButtonColoursStartUnsetAndFillNothing)
{
    // Both backstage button colours start as COLORREF(-1). Drawing in backstage mode then fills
    // nothing outside the back part.
    EXPECT_EQ(COLORREF(-1), m_pTheme->m_clrBackstageButtonBack);
    EXPECT_EQ(COLORREF(-1), m_pTheme->m_clrBackstageButtonBackHot);
    m_pRibbon->m_bCaptionBarShown = TRUE;
    m_pRibbon->m_bTabsShown = TRUE;
    m_pRibbon->m_bBackstageMode = TRUE;
    CQTKControl* pButton = m_pRibbon->GetControls()->InsertWithId(new CQTKControlButton(), 9, L"File", -1, FALSE);
    pButton->Style = 1;
    const CRect rc(0, 0, 100, 60);
    DibCanvas canvas(110, 70, kBackground);
    m_pTheme->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, rc);
    // Outside the back button's square (23 pixels in, 7 down, 35 wide) nothing is filled.
    EXPECT_EQ(kBackground, canvas.At(5, 5));
    // The back part is entry qtkRibbonPartArrayCount + 12, m_pBackstageBackLeft in the named
    // order. It is read at (53,37), inside the square from x 23 and y 7 that is 35 wide.
    EXPECT_EQ(EntryColor(qtkRibbonPartArrayCount + 12), canvas.At(23 + 30, 7 + 30));
}

}  // namespace
