// The flat looks derived from the Office 2013 one: the Windows 10 and 11 looks' accent brushes,
// custom-colour answers, group areas, headers and tabs, and the development-environment looks,
// which draw exactly as the Office 2013 one. Also the tabs of both kinds of look in an active
// frame (a frame hook of their manager).
#include <gtest/gtest.h>

#include <string>

#include "ribbon_flat_fixture_colors.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/ribbon_flat_theme_support.h"
#include "toolkit/base/application.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/frame_dwm_permission.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_flat_test;
namespace fx = ribbon_flat_fixture;

namespace
{
// A frame hook whose active state the test sets.
class StateHook : public CQTKCommandBarsFrameHook
{
protected:
    // Reports no frame paint manager in force, so the tests steer this hook only through the
    // m_bActive field they write directly.
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return nullptr; }
};

// Resolves "Theme.Colors.<leaf>" from the theme's markup extension root and reads it as a solid
// colour brush. The colour goes out through pColor and the brush pointer is returned. The callers
// only test that pointer for null or compare it for identity.
CQTKMarkupSolidColorBrush* LeafBrush(CQTKRibbonMarkupTheme* pTheme, const std::wstring& strLeaf, COLORREF* pColor)
{
    CQTKMarkupObject* pValue =
        pTheme->m_pMarkupContext->GetExtensionRoot()->ResolveValue((L"Theme.Colors." + strLeaf).c_str());
    CQTKMarkupSolidColorBrush* pBrush = MarkupTypeCast<CQTKMarkupSolidColorBrush>(pValue);
    *pColor = pBrush ? (pBrush->GetColor() & 0x00FFFFFF) : COLORREF(-1);
    // Gives back the reference ResolveValue handed over, after the colour has already been read
    // from it.
    if (pValue)
        pValue->Release();
    return pBrush;
}

// The flat looks with a manager, a frame hook and a header-capable tab strip.
class FlatLookTest : public FlatThemeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because m_pRibbon must exist before the manager is attached
        // to it.
        FlatThemeTest::SetUp();
        // Chains the ribbon to the manager and the manager to m_hook, so the looks under test can
        // reach the frame hook through the ribbon's command bars.
        m_manager.FrameHook = &m_hook;
        m_pRibbon->CommandBars = &m_manager;
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp, before the base tear-down. KeyboardTipBar is also
        // cleared, since one test points it at m_pRibbon.
        m_pRibbon->CommandBars = nullptr;
        m_manager.FrameHook = nullptr;
        m_manager.KeyboardTipBar = nullptr;
        FlatThemeTest::TearDown();
    }

    // A run of contextual tabs of one colour under one header, after the tabs already there.
    CQTKRibbonTabContextHeader* AddContextRun(CQTKRibbonTabContextHeaders& headers, int nColor,
                                              std::initializer_list<CRect> tabs)
    {
        // The first tab creates the header, which takes the run's colour and joins headers. Later
        // tabs are appended to it. An empty list adds nothing and returns nullptr.
        CQTKRibbonTabContextHeader* pHeader = nullptr;
        for (const CRect& rc : tabs) {
            CQTKRibbonTab* pTab = AddTab(nColor, rc);
            if (!pHeader) {
                pHeader = new CQTKRibbonTabContextHeader(pTab);
                pHeader->m_nColor = nColor;
                headers.Add(pHeader);
            } else {
                // Through the header, so that it lets go of every tab of its run when it goes.
                pHeader->Append(pTab);
            }
        }
        return pHeader;
    }

    // The toolkit's services before the manager and the hook are made.
    struct ServicesFirst
    {
        // Declared before m_hook and m_manager, so members are built in declaration order and the
        // toolkit services exist before either constructor runs.
        ServicesFirst() { EnsureToolkitServices(); }
    } m_services;
    StateHook m_hook;
    CQTKCommandBars m_manager;
};
}  // namespace

// ---- Accent brushes and custom colours ---------------------------------------------------------

TEST_F(FlatLookTest, TheTenAccentBrushesAnswerFromTheProviderAndFollowTheAccent)
{
    AmbientScope ambient;
    CQTKRibbonThemeNativeWindows10* pTheme = MakeTheme<CQTKRibbonThemeNativeWindows10>(L"FLAT_STYLE_INI");
    int nLeaves = 0;
    // The count comes back through the out parameter, and exactly ten leaves are required before
    // the loop indexes the array.
    const CQTKRibbonThemeNativeWindows10::AccentLeaf* pLeaves = CQTKRibbonThemeNativeWindows10::GetAccentLeaves(&nLeaves);
    ASSERT_EQ(10, nLeaves);
    // Each leaf: the provider's custom colour, or the accent variant where the provider has none.
    for (int i = 0; i < nLeaves; ++i) {
        // A custom colour of COLORREF(-1) means the provider has no answer for this variant.
        const COLORREF clrCustom = pTheme->GetCustomColor(pLeaves[i].nVariant);
        COLORREF clr = 0;
        ASSERT_NE(nullptr, LeafBrush(pTheme, pLeaves[i].lpszName, &clr)) << std::wstring(pLeaves[i].lpszName).c_str();
        // For example, a leaf whose variant has no provider colour must equal AccentColorVariant
        // of that variant instead.
        EXPECT_EQ(clrCustom != COLORREF(-1) ? clrCustom : AccentColorVariant(pLeaves[i].nVariant), clr)
            << std::wstring(pLeaves[i].lpszName).c_str();
    }
    COLORREF clrMenu = 0;
    LeafBrush(pTheme, L"FrameSystemMenuPopupedBackAccentBrush", &clrMenu);
    // With no ambient override, this leaf's provider answer is the ribbon face.
    EXPECT_EQ(pTheme->RibbonFace, clrMenu);
    // The Office 2013 brushes are still there beside them.
    COLORREF clr = 0;
    EXPECT_NE(nullptr, LeafBrush(pTheme, L"TabNormalBrush", &clr));

    // With ambient value 2 set every leaf takes the accent variant, the provider unasked, and a
    // new accent makes a new brush of the new colour.
    ambient.Set(2, 1);
    // Each pass reads the leaf, changes ambient 0 (the accent) to a new colour, then reads the
    // leaf again.
    for (COLORREF clrAccent : {RGB(10, 130, 70), RGB(200, 40, 90)}) {
        COLORREF clrBefore = 0, clrAfter = 0;
        CQTKMarkupSolidColorBrush* pBefore = LeafBrush(pTheme, L"FrameSystemMenuPopupedBackAccentBrush", &clrBefore);
        ambient.Set(0, static_cast<long>(clrAccent));
        CQTKMarkupSolidColorBrush* pAfter = LeafBrush(pTheme, L"FrameSystemMenuPopupedBackAccentBrush", &clrAfter);
        // A change of accent yields a different brush object rather than recolouring the old one.
        EXPECT_NE(pBefore, pAfter);
        EXPECT_EQ(AccentColorVariant(2), clrAfter);
        EXPECT_EQ(clrAccent, AccentColorVariant(0)) << "the application's accent is the accent";
        COLORREF clrText = 0;
        // A second leaf follows accent variant 4 under the same ambient setting.
        LeafBrush(pTheme, L"BackstageSysButtonBackTextAccentNormal", &clrText);
        EXPECT_EQ(AccentColorVariant(4), clrText);
    }
}

TEST_F(FlatLookTest, TheCustomColoursComeFromTheFrameLookTheRibbonFaceAndTheMenuText)
{
    FrameDwmScope dwm;
    // Made without an owner, the look has no frame look, so indices 0 and 1 have nothing to answer
    // with.
    CQTKRibbonThemeNativeWindows10* pBare = MakeTheme<CQTKRibbonThemeNativeWindows10>(nullptr);
    for (int i : {0, 1})
        EXPECT_EQ(COLORREF(-1), pBare->GetCustomColor(i)) << "no frame look: " << i;

    // An owner with a frame look: its active caption colour.
    CQTKPaintManager* pOwner = CQTKPaintManager::CreateTheme(12);
    pOwner->RefreshMetrics();
    CQTKFramePaintManager* pFrame = pOwner->GetFramePaintManager();
    ASSERT_NE(nullptr, pFrame);
    // The Windows 11 look is held and queried through its Windows 10 base.
    CQTKRibbonThemeNativeWindows10* pTheme = new CQTKRibbonThemeNativeWindows11(pOwner);
    pTheme->RefreshMetrics();
    // Expected answers: indices 0 and 1 give the active caption colour, 2 and 3 the ribbon face,
    // and 4 to 6 indexed colour 7. Index 7 and index -1 lie outside the answered range and give
    // COLORREF(-1).
    const struct
    {
        int index;
        COLORREF expected;
    } rows[] = {
        {0, pFrame->GetFrameColor(QTKFrameCaptionActive)}, {1, pFrame->GetFrameColor(QTKFrameCaptionActive)},
        {2, pTheme->RibbonFace}, {3, pTheme->RibbonFace}, {4, GetIndexedColor(7)}, {5, GetIndexedColor(7)},
        {6, GetIndexedColor(7)}, {7, COLORREF(-1)}, {-1, COLORREF(-1)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, pTheme->GetCustomColor(row.index)) << row.index;
    // The theme is released before the owner it was built on.
    pTheme->InternalRelease();
    pOwner->InternalRelease();
}

TEST_F(FlatLookTest, TheWindowsLooksReadTheirTabBordersAndTakeTheAccentForTheBackstageButton)
{
    const struct
    {
        const wchar_t* key;
        COLORREF clrDefault;
        // A pointer to a member of the tab colour set picks the cell each row checks, so one loop
        // covers all four borders.
        CQTKPaintManagerColor CQTKTabPaintManagerColorSet::*cell;
    } rows[] = {
        {L"TabBorderHighlighted", RGB(255, 255, 255), &CQTKTabPaintManagerColorSet::TabBorderHighlighted},
        {L"TabBorderTabContext1", RGB(193, 193, 193), &CQTKTabPaintManagerColorSet::TabBorderTabContext1},
        {L"TabBorderTabContext2", RGB(255, 255, 255), &CQTKTabPaintManagerColorSet::TabBorderTabContext2},
        {L"TabBorderKeyTips", RGB(255, 162, 111), &CQTKTabPaintManagerColorSet::TabBorderKeyTips},
    };
    // Without an ini the look keeps the built-in defaults from the table. With FLAT_STYLE_INI
    // every cell must equal the ini value.
    CQTKRibbonThemeNativeWindows10* pBare = MakeTheme<CQTKRibbonThemeNativeWindows10>(nullptr);
    CQTKRibbonThemeNativeWindows10* pStyled = MakeTheme<CQTKRibbonThemeNativeWindows10>(L"FLAT_STYLE_INI");
    for (const auto& row : rows) {
        EXPECT_EQ(row.clrDefault, (pBare->GetTabPaintManager()->GetColorSet()->*row.cell).GetEffective());
        EXPECT_EQ(IniColor(L"CommandBars.Ribbon", row.key),
                  (pStyled->GetTabPaintManager()->GetColorSet()->*row.cell).GetEffective());
    }
    // Overrides, kept through the tab strip's own refresh of its colour set.
    pStyled->GetTabPaintManager()->RefreshMetrics();
    // The tab strip's own RefreshMetrics must not reset the ini overrides to the defaults.
    for (const auto& row : rows)
        EXPECT_EQ(IniColor(L"CommandBars.Ribbon", row.key),
                  (pStyled->GetTabPaintManager()->GetColorSet()->*row.cell).GetEffective())
            << "after the tab strip's own refresh";
    // The ini's backstage button colours give way to the accent.
    EXPECT_EQ(AccentColorVariant(0), pStyled->m_clrBackstageButtonBack);
    // The backstage button faces come from the accent (variants 0 and 3), while the backstage left
    // colour still comes from the ini.
    EXPECT_EQ(AccentColorVariant(3), pStyled->m_clrBackstageButtonBackHot);
    EXPECT_EQ(IniColor(L"CommandBars.Ribbon.Backstage", L"ButtonBackNormal"), pStyled->m_clrBackstageLeft);
}

// ---- Group area and headers --------------------------------------------------------------------

TEST_F(FlatLookTest, TheGroupAreaRendersThePartOfTheTabsContextColour)
{
    CQTKRibbonThemeNativeWindows10* pTheme = MakeTheme<CQTKRibbonThemeNativeWindows10>(nullptr);
    // MakeTheme without a template argument yields the Office 2013 look, used here as the
    // reference that ignores context colour.
    CQTKRibbonOffice2013Theme* pOffice = MakeTheme(nullptr);
    // Context colours 1 to 7 map to part-colour entries in a non-sequential order, for example
    // colour 2 to entry 16 and colour 3 to entry 12. Colours 0, 8, -1 and 24 fall back to entry 9,
    // the plain group area.
    const struct
    {
        int color, entry;
    } rows[] = {{1, 10}, {2, 16}, {3, 12}, {4, 15}, {5, 14}, {6, 11}, {7, 13}, {0, 9}, {8, 9}, {-1, 9}, {24, 9}};
    // The sample point (37, 27) lies inside rc, three pixels in from its right and bottom edges.
    const CRect rc(2, 2, 40, 30);
    for (const auto& row : rows) {
        // Tabs accumulate across rows. Each pass draws with the tab it has just added.
        CQTKRibbonTab* pTab = AddTab(row.color, CRect(0, 0, 30, 20));
        DibCanvas canvas(50, 40, kBackground);
        pTheme->FillGroupsArea(CDC::FromHandle(canvas.dc()), pTab, rc);
        EXPECT_EQ(fx::kPartColors[row.entry], canvas.At(rc.right - 3, rc.bottom - 3)) << row.color;
        // The Office 2013 look keeps the plain group area.
        DibCanvas plain(50, 40, kBackground);
        pOffice->FillGroupsArea(CDC::FromHandle(plain.dc()), pTab, rc);
        // Whatever the tab's context colour, the Office 2013 look paints the same entry 9.
        EXPECT_EQ(fx::kPartColors[9], plain.At(rc.right - 3, rc.bottom - 3)) << row.color;
    }
}

TEST_F(FlatLookTest, AWindowsHeaderIsAllBackWithoutABorderBand)
{
    CQTKRibbonThemeNativeWindows10* pTheme = MakeTheme<CQTKRibbonThemeNativeWindows10>(nullptr);
    // Covers two in-range colours, 0, a negative and a far out-of-range colour. Each is checked
    // against whatever ContextColors returns for it.
    for (int nColor : {4, 2, 0, -1, 1000}) {
        CQTKRibbonTabContextHeaders headers;
        CQTKRibbonTabContextHeader* pHeader = AddContextRun(headers, nColor, {CRect(10, 24, 90, 44)});
        // The header sits above its tab, covering x 10 to 90 and y 2 to 24.
        pHeader->m_rcRect = CRect(10, 2, 90, 24);
        DibCanvas canvas(100, 30, kBackground);
        pTheme->DrawContextHeaders(CDC::FromHandle(canvas.dc()), m_pRibbon, &headers);
        const QTKRibbonContextColors& colors = pTheme->ContextColors(nColor);
        // Rows 2 and 23 are the header's first and last rows. Finding the back colour there,
        // within a tolerance of 1, shows no border band is drawn.
        for (int y : {2, 5, 23})
            EXPECT_PRED3(Near, colors.clrBack, canvas.At(11, y), 1) << nColor << " at " << y;
        // Column 10, the left edge of the header rectangle, is expected to stay background.
        EXPECT_EQ(kBackground, canvas.At(10, 10)) << nColor;
        // Headers are emptied before the tabs are deleted, so each pass starts with no run and no
        // tab.
        headers.RemoveAll();
        m_pRibbon->GetControlTab()->DeleteAllItems();
    }
}

// ---- Tabs in an active frame -------------------------------------------------------------------

TEST_F(FlatLookTest, AnOffice2013TabInAnActiveFrameTakesTheColourSetsFaces)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(L"FLAT_STYLE_INI");
    CQTKRibbonTab* pTab = AddTab(0, CRect(10, 4, 70, 28));
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    // Calls the base tab manager directly to leave no tab selected, so the tab is drawn as
    // unselected.
    pTabs->CQTKTabManager::SetSelectedItem(nullptr);
    // In an active frame a plain tab shows the TabBackInactive face, and the highlighted face when
    // hot. In an inactive frame a hot tab shows TabBackInactiveState instead.
    const struct
    {
        const char* what;
        BOOL active, hot;
        COLORREF expected;
    } rows[] = {
        {"active", TRUE, FALSE, IniColor(L"CommandBars.Ribbon", L"TabBackInactive")},
        {"active and hot", TRUE, TRUE, IniColor(L"CommandBars.Ribbon", L"TabBackHighlighted")},
        {"inactive and hot", FALSE, TRUE, IniColor(L"CommandBars.Ribbon", L"TabBackInactiveState")},
    };
    for (const auto& row : rows) {
        m_hook.m_bActive = row.active;
        // The hot tab is set by writing the control's field directly, with no mouse involved.
        pTabs->m_pHighlighted = row.hot ? pTab : nullptr;
        DibCanvas canvas(90, 40, kBackground);
        pTheme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), pTab);
        EXPECT_EQ(row.expected, canvas.At(40, 15)) << row.what;
        // Point (11, 3) lies one pixel above the tab's rectangle, whose top is 4, and must still
        // be the face colour.
        EXPECT_EQ(row.expected, canvas.At(11, 3)) << row.what;
    }
    // Cleared so the tab strip holds no pointer into the test's tabs afterwards.
    pTabs->m_pHighlighted = nullptr;
}

TEST_F(FlatLookTest, AWindowsTabIsOutlinedByContextOrKeyTipsAndContextRunsKeepAGradientEdge)
{
    CQTKRibbonThemeNativeWindows10* pTheme = MakeTheme<CQTKRibbonThemeNativeWindows10>(L"FLAT_STYLE_INI");
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    CQTKRibbonTabContextHeaders headers;
    // A plain tab at x 10 to 70, a single red (colour 4) context tab at 70 to 130, and a blue
    // (colour 1) run of two tabs covering 130 to 250.
    CQTKRibbonTab* pPlain = AddTab(0, CRect(10, 4, 70, 28));
    CQTKRibbonTabContextHeader* pSingle = AddContextRun(headers, 4, {CRect(70, 4, 130, 28)});
    CQTKRibbonTabContextHeader* pRun = AddContextRun(headers, 1, {CRect(130, 4, 190, 28), CRect(190, 4, 250, 28)});
    CQTKRibbonTab* pRed = pSingle->m_pFirstTab;
    const COLORREF clrBorder = IniColor(L"CommandBars.Ribbon", L"RibbonBorder");
    const COLORREF clrKeyTips = IniColor(L"CommandBars.Ribbon", L"TabBorderKeyTips");
    const COLORREF clrRedBorder = IniColor(L"CommandBars.Ribbon.TabContext", L"ColorRedBorder");
    const COLORREF clrNormal = IniColor(L"CommandBars.Ribbon", L"TabBackInactive");
    const COLORREF clrHot = IniColor(L"CommandBars.Ribbon", L"TabBackHighlighted");
    const COLORREF clrHotBorder = IniColor(L"CommandBars.Ribbon", L"TabBorderHighlighted");
    // The blue border comes from the theme's own context colours, not from an ini key.
    const COLORREF clrBlueBorder = pTheme->ContextColors(1).clrBorder;

    // Selected: outlined at the left, right (not moved in) and top.
    const struct
    {
        const char* what;
        CQTKRibbonTab* tab;
        bool keyTips;
        // Expected outline colour for the selected tab. A red context tab keeps its red border
        // even while key tips show, whereas a plain tab switches to the key-tips border.
        COLORREF outline;
    } selected[] = {
        {"plain", pPlain, false, clrBorder},
        {"plain while key tips show", pPlain, true, clrKeyTips},
        {"red context", pRed, false, clrRedBorder},
        {"red context while key tips show", pRed, true, clrRedBorder},
    };
    m_hook.m_bActive = TRUE;
    for (const auto& row : selected) {
        pTabs->CQTKTabManager::SetSelectedItem(row.tab);
        // Pointing KeyboardTipBar at the ribbon stands for key tips being shown.
        m_manager.KeyboardTipBar = row.keyTips ? m_pRibbon : nullptr;
        // The tab rectangle inset by one on each side. For the plain tab, x 10 to 70 gives samples
        // at x 11, 68 and (31, 3).
        const CRect rc(row.tab->GetRect().left + 1, 3, row.tab->GetRect().right - 1, 27);
        DibCanvas canvas(260, 40, kBackground);
        pTheme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), row.tab);
        EXPECT_EQ(row.outline, canvas.At(rc.left, 15)) << row.what;
        EXPECT_EQ(row.outline, canvas.At(rc.right - 1, 15)) << row.what;
        EXPECT_EQ(row.outline, canvas.At(rc.left + 20, rc.top)) << row.what;
        // Every selected tab's inside is context colour 0's back, red context included.
        EXPECT_EQ(pTheme->m_contextColors[0].clrBack, canvas.At(rc.left + 20, 15)) << row.what;
    }
    m_manager.KeyboardTipBar = nullptr;
    pTabs->CQTKTabManager::SetSelectedItem(nullptr);

    // Not selected in an active frame: x positions of the drawn rectangle's edges and inside.
    const struct
    {
        const char* what;
        CQTKRibbonTab* tab;
        bool hot;
        // A 0 in any of these fields asks the check below for a gradient rather than one colour.
        COLORREF left, inside, right, top;
    } others[] = {
        {"the single red tab: a gradient edge on both sides", pRed, false, 0, clrNormal, 0, clrNormal},
        {"first of a blue run: the edge on the left only", pRun->m_pFirstTab, false, 0, clrNormal, clrNormal, clrNormal},
        {"last of a blue run: the edge on the right only", pRun->m_pLastTab, false, clrNormal, clrNormal, 0, clrNormal},
        {"hot red tab: its context border around the hot face", pRed, true, clrRedBorder, clrHot, clrRedBorder,
         clrRedBorder},
        {"hot blue tab", pRun->m_pFirstTab, true, clrBlueBorder, clrHot, clrBlueBorder, clrBlueBorder},
        {"hot plain tab", pPlain, true, clrHotBorder, clrHot, clrHotBorder, clrHotBorder},
    };
    for (const auto& row : others) {
        pTabs->m_pHighlighted = row.hot ? row.tab : nullptr;
        // The bottom here is 26 rather than 27, so rc.bottom is the first row expected to stay
        // background.
        const CRect rc(row.tab->GetRect().left + 1, 3, row.tab->GetRect().right - 1, 26);
        DibCanvas canvas(260, 40, kBackground);
        pTheme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), row.tab);
        // 0 stands for the gradient: between its two ends, and a different colour at top and bottom.
        const auto check = [&](int x, int y, COLORREF expected) {
            const COLORREF clr = canvas.At(x, y);
            if (expected != 0) {
                EXPECT_EQ(expected, clr) << row.what << " at " << x << "," << y;
                return;
            }
            EXPECT_NE(clrNormal, clr) << row.what << " at " << x << "," << y;
            EXPECT_NE(canvas.At(x, rc.top), canvas.At(x, rc.bottom - 1)) << row.what << " at " << x;
        };
        check(rc.left, 15, row.left);
        check(rc.left + 20, 15, row.inside);
        check(rc.right - 1, 15, row.right);
        check(rc.left + 20, rc.top, row.top);
        // The tab's bottom is 28, so row 26 staying background shows the face stops before the
        // tab's bottom edge.
        EXPECT_EQ(kBackground, canvas.At(rc.left + 20, rc.bottom)) << row.what << ": one short at the bottom";
    }
    pTabs->m_pHighlighted = nullptr;

    // A plain tab, neither selected nor hot: no gradient at all.
    pTabs->CQTKTabManager::SetSelectedItem(pRed);
    // pRed is selected, so pPlain is drawn neither selected nor hot.
    DibCanvas canvas(260, 40, kBackground);
    pTheme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), pPlain);
    // Columns 11 and 68 sit just inside the plain tab's edges, where a context tab would show its
    // gradient.
    EXPECT_EQ(clrNormal, canvas.At(11, 15));
    EXPECT_EQ(clrNormal, canvas.At(68, 15));
    // In an inactive frame every unselected tab is the inactive face.
    m_hook.m_bActive = FALSE;
    // With the frame inactive, column 131 at the blue run's left edge shows the inactive-state
    // face instead of a gradient.
    DibCanvas inactive(260, 40, kBackground);
    pTheme->DrawRibbonTab(CDC::FromHandle(inactive.dc()), pRun->m_pFirstTab);
    EXPECT_EQ(IniColor(L"CommandBars.Ribbon", L"TabBackInactiveState"), inactive.At(131, 15));
}

// ---- The development-environment looks ----------------------------------------------------------

TEST_F(FlatLookTest, TheVisualStudio2019LookDrawsExactlyAsTheOffice2013Look)
{
    CQTKRibbonOffice2013Theme* pOffice = MakeTheme(L"FLAT_STYLE_INI");
    CQTKRibbonOffice2013Theme* pStudio = MakeTheme<CQTKRibbonThemeVisualStudio2019>(L"FLAT_STYLE_INI");
    // The Visual Studio 2019 look reports the Office 2013 class name, so it declares no runtime
    // class of its own.
    EXPECT_STREQ("CQTKRibbonOffice2013Theme", pStudio->GetRuntimeClass()->m_lpszClassName);
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    CQTKRibbonTabContextHeaders headers;
    CQTKRibbonTab* pHome = AddTab(0, CRect(10, 40, 70, 64));
    CQTKRibbonTab* pInsert = AddTab(0, CRect(70, 40, 130, 64));
    // One context tab of colour 3 under a captioned header, beside two plain tabs, with Home
    // selected and Insert hot.
    CQTKRibbonTabContextHeader* pHeader = AddContextRun(headers, 3, {CRect(130, 40, 190, 64)});
    pHeader->m_rcRect = CRect(130, 2, 190, 38);
    pHeader->m_strCaption = L"Tools";
    pTabs->CQTKTabManager::SetSelectedItem(pHome);
    pTabs->m_pHighlighted = pInsert;
    // Insert's content is ten wider than its tab, so both looks meet the same over-long case.
    pInsert->m_nContentLength = pInsert->m_nLength + 10;
    m_pRibbon->m_rcCaption = CRect(0, 0, 240, 38);
    // A standalone group, released at the end through InternalRelease.
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->Caption = L"Clipboard";
    pGroup->m_rcGroup = CRect(10, 70, 120, 130);

    // Each look gets the same calls in the same order, so any pixel difference comes from the look
    // itself.
    const auto paint = [&](CQTKRibbonOffice2013Theme* pTheme, DibCanvas& canvas) {
        CDC* pDC = CDC::FromHandle(canvas.dc());
        pTheme->DrawRibbonCaption(pDC, m_pRibbon, TRUE);
        for (CQTKRibbonTab* pTab : {pHome, pInsert, pHeader->m_pFirstTab})
            pTheme->DrawRibbonTab(pDC, pTab);
        pTheme->FillGroupsArea(pDC, pHome, CRect(0, 66, 240, 140));
        pTheme->DrawGroup(pDC, pGroup);
        pTheme->DrawContextHeaders(pDC, m_pRibbon, &headers);
    };
    DibCanvas office(240, 140, kBackground), studio(240, 140, kBackground);
    paint(pOffice, office);
    paint(pStudio, studio);
    int nDifferent = 0;
    // Every pixel of the 240 by 140 pictures must match, with no tolerance.
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 240; ++x)
            nDifferent += office.At(x, y) != studio.At(x, y) ? 1 : 0;
    EXPECT_EQ(0, nDifferent);
    // And the picture is not blank: the caption part, the tabs and the group area are there.
    EXPECT_EQ(fx::kPartColors[qtkRibbonPartCaptionActive], office.At(236, 4));
    EXPECT_EQ(fx::kPartColors[qtkRibbonPartGroupRect], office.At(236, 138));
    // Clears the hot tab before the fixture's tear-down, as the other tests do.
    pTabs->m_pHighlighted = nullptr;
    pGroup->InternalRelease();
}
