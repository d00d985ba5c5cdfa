// The tab paint manager: settings, factories, fonts, measuring and drawing of tab contents, the
// ellipsis rules and the row drawing order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/toolkit/tabs_frames/tab_paint_fixture.h"

namespace
{
// An appearance that records what the paint manager asks of it. Measured widths come from a
// rule the test chooses, so the ellipsis arithmetic can be steered exactly.
class RecordingAppearance : public CQTKTabThemeFlat
{
public:
    // Records the index of each tab the paint manager asks to draw, in call order, and paints
    // nothing, so the row tests compare `drawn` against an expected sequence.
    void DrawTabItem(CDC*, CQTKTabManagerItem* pItem) override { drawn.push_back(pItem->GetIndex()); }
    // Has three paths. Without a width rule the flat theme measures or draws for real. With a
    // rule, a `DT_CALCRECT` call is answered from the rule alone, with no GDI measuring. Every
    // call without `DT_CALCRECT` is recorded, whichever path ran, so `texts` and `formats` hold
    // what would reach the screen.
    void DrawItemText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                      UINT nFormat) override
    {
        // The caption-format test leaves `widthOf` null, so real measuring and drawing still
        // happen while the recording below still sees the final text and flags.
        if (!widthOf) {
            CQTKTabThemeFlat::DrawItemText(pDC, pTabManager, strText, lpRect, nFormat);
        } else if (nFormat & DT_CALCRECT) {
            // Each measuring call counts once; the search tests bound this count to tell a halving
            // search from one that steps a character at a time.
            ++measures;
            // `longestMeasured` keeps the longest candidate string ever measured, so a test can
            // check that the search never measures the whole caption.
            longestMeasured = std::max(longestMeasured, strText.GetLength());
            // A runaway search gets a width that stops it, so a faulty loop fails the test
            // instead of hanging it.
            lpRect->right = lpRect->left + (measures > kRunaway ? 1000000 : widthOf(strText));
        }
        // Only drawing calls are recorded, one entry per caption drawn, so each
        // `DrawTextMiddleEllipsis` call should add exactly one text.
        if (!(nFormat & DT_CALCRECT)) {
            texts.push_back(std::wstring(static_cast<LPCWSTR>(strText)));
            formats.push_back(nFormat);
        }
    }
    // `kRunaway` lies far above the bounds of 64 and 100 measures that the tests assert, so a
    // search that behaves as expected never reaches it.
    static const int kRunaway = 10000;
    // Null means real measuring through the base theme; set it to steer every measured width
    // exactly.
    int (*widthOf)(const CString&) = nullptr;
    int measures = 0;
    int longestMeasured = 0;
    // Holds indexes from `GetIndex` in the order `DrawTabItem` was called; it grows across calls
    // until a test clears it.
    std::vector<int> drawn;
    // `texts` and `formats` are parallel: entry i of each comes from the same drawing call.
    std::vector<std::wstring> texts;
    std::vector<UINT> formats;
};

// One expected result of the appearance factory: the installed class, its header margin, and the
// colour set id and class installed with it.
struct AppearanceCase
{
    int id;
    // `typeid` yields objects of static storage duration, so holding references to them in a const
    // table is valid.
    const std::type_info& type;
    // Margin in left, top, right, bottom order, compared with the appearance's `m_rcHeaderMargin`
    // through `CRect`.
    RECT margin;
    // Uses the same single-bit ids that `SetColor` accepts in the next test.
    int colorSet;
    const std::type_info& colorSetType;
};

// Every row of the appearance factory (ids are ordinals), with its margin and the colour set that
// installing it also installs.
const AppearanceCase kAppearances[] = {
    {0, typeid(CQTKTabThemeOffice2000), {2, 3, 6, 0}, 1, typeid(CQTKTabColorSetDefault)},
    {1, typeid(CAppearanceSetPropertyPageSelected), {2, 3, 6, 0}, 1, typeid(CQTKTabColorSetDefault)},
    {2, typeid(CAppearanceSetPropertyPageFlat), {2, 2, 4, 0}, 1, typeid(CQTKTabColorSetDefault)},
    {3, typeid(CAppearanceSetPropertyPage2003), {2, 3, 6, 0}, 0x4, typeid(CQTKTabColorSetOffice2003)},
    {4, typeid(CAppearanceSetStateButtons), {2, 2, 4, 2}, 0x2, typeid(CColorSetVisualStudio2003)},
    {5, typeid(CQTKTabThemeVisualStudio2003), {4, 2, 4, 0}, 0x2, typeid(CColorSetVisualStudio2003)},
    {6, typeid(CQTKTabThemeFlat), {2, 2, 4, 0}, 0x2, typeid(CColorSetVisualStudio2003)},
    {7, typeid(CQTKTabThemeExcel2003), {2, 3, 2, 0}, 0x2, typeid(CColorSetVisualStudio2003)},
    {8, typeid(CAppearanceSetVisio), {0, 0, 0, 0}, 1, typeid(CQTKTabColorSetDefault)},
    {9, typeid(CAppearanceSetVisualStudio2005), {2, 3, 6, 0}, 0x4, typeid(CQTKTabColorSetOffice2003)},
    {10, typeid(CAppearanceSetPropertyPage2007), {4, 1, 0, 0}, 0x20, typeid(CQTKTabColorSetOffice2007)},
    {11, typeid(CAppearanceSetPropertyPageAccess2007), {4, 1, 0, 0}, 0x80, typeid(CQTKTabColorSetOffice2007Access)},
    {12, typeid(CQTKTabThemeVisualStudio2010), {2, 2, 4, 0}, 0x100, typeid(CQTKTabColorSetVisualStudio2010)},
    {13, typeid(CQTKTabThemeVisualStudio2012), {2, 2, 4, 0}, 0x200, typeid(CQTKTabColorSetVisualStudio2012)},
    {14, typeid(CQTKTabThemeOffice2013), {2, 2, 4, 0}, 0x800, typeid(CQTKTabColorSetOffice2013)},
    {15, typeid(CQTKTabThemeVisualStudio2015), {0, 0, 0, 0}, 0x1000, typeid(CQTKTabColorSetVisualStudio2015)},
    {16, typeid(CQTKTabThemeNativeWindows10), {2, 2, 4, 0}, 0x2000, typeid(CQTKTabColorSetNativeWindows10)},
    {17, typeid(CQTKTabThemeVisualStudio2017), {0, 0, 0, 0}, 0x4000, typeid(CQTKTabColorSetVisualStudio2017)},
    {18, typeid(CQTKTabThemeVisualStudio2019), {0, 0, 0, 0}, 0x8000, typeid(CQTKTabColorSetVisualStudio2019)},
    {19, typeid(CQTKTabThemeVisualStudio2022), {0, 0, 0, 0}, 0x10000, typeid(CQTKTabColorSetVisualStudio2022)},
    {20, typeid(CQTKTabThemeNativeWindows11), {2, 2, 4, 0}, 0x20000, typeid(CQTKTabColorSetNativeWindows11)},
    {21, typeid(CQTKTabThemeOffice2000), {2, 3, 6, 0}, 1, typeid(CQTKTabColorSetDefault)},
    {-1, typeid(CQTKTabThemeOffice2000), {2, 3, 6, 0}, 1, typeid(CQTKTabColorSetDefault)},
};

// Each id is installed in turn on one manager, so every row also shows that a later install
// replaces the earlier appearance and colour set. Rows 21 and -1 expect the Office 2000 class and
// the default set, yet `GetAppearanceId` must still report the id as passed.
TEST(TabPaintManagerFactory, EveryAppearanceIdInstallsItsClassMarginAndColourSet)
{
    PaintFixture f;
    for (const AppearanceCase& row : kAppearances) {
        SCOPED_TRACE(row.id);
        // `SetAppearance` returns the appearance it installed, which must also be what
        // `GetAppearance` returns.
        CQTKTabPaintManagerTheme* pAppearance = f.pm->SetAppearance(row.id);
        ASSERT_TRUE(pAppearance);
        // The appearance classes are polymorphic, so `typeid` of the dereferenced pointer gives
        // the dynamic class, not the base.
        EXPECT_EQ(typeid(*pAppearance), row.type);
        EXPECT_EQ(f.pm->GetAppearance(), pAppearance);
        EXPECT_EQ(CRect(pAppearance->m_rcHeaderMargin), CRect(row.margin));
        EXPECT_EQ(f.pm->GetAppearanceId(), row.id);
        EXPECT_EQ(f.pm->GetColorSetId(), row.colorSet);
        EXPECT_EQ(typeid(*f.pm->GetColorSet()), row.colorSetType);
        // Both the appearance and its colour set must point back at the manager that installed
        // them.
        EXPECT_EQ(pAppearance->GetPaintManager(), f.pm);
        EXPECT_EQ(f.pm->GetColorSet()->GetPaintManager(), f.pm);
    }
}

// Single bits up to 0x20000 select a class. Two bits together (0x3), a non-bit value (13), zero
// and the next bit up (0x40000) all give the default set. `GetColorSetId` reports the id as passed
// in every case, even when the class fell back.
TEST(TabPaintManagerFactory, ColourSetIdsAreBitsAndAnythingElseGivesTheDefault)
{
    struct Row
    {
        int id;
        const std::type_info& type;
    };
    // 0x8, 0x10, 0x40 and 0x400 are reachable only through `SetColor`; no appearance in the table
    // above installs them.
    const Row rows[] = {
        {0x1, typeid(CQTKTabColorSetDefault)},
        {0x2, typeid(CColorSetVisualStudio2003)},
        {0x3, typeid(CQTKTabColorSetDefault)},
        {0x4, typeid(CQTKTabColorSetOffice2003)},
        {0x8, typeid(CColorSetWinNative)},
        {0x10, typeid(CColorSetVisualStudio2005)},
        {0x20, typeid(CQTKTabColorSetOffice2007)},
        {0x40, typeid(CQTKTabColorSetVisualStudio2008)},
        {0x80, typeid(CQTKTabColorSetOffice2007Access)},
        {0x100, typeid(CQTKTabColorSetVisualStudio2010)},
        {0x200, typeid(CQTKTabColorSetVisualStudio2012)},
        {0x400, typeid(CQTKTabColorSetVisualStudio2012Dark)},
        {0x800, typeid(CQTKTabColorSetOffice2013)},
        {0x1000, typeid(CQTKTabColorSetVisualStudio2015)},
        {0x2000, typeid(CQTKTabColorSetNativeWindows10)},
        {0x4000, typeid(CQTKTabColorSetVisualStudio2017)},
        {0x8000, typeid(CQTKTabColorSetVisualStudio2019)},
        {0x10000, typeid(CQTKTabColorSetVisualStudio2022)},
        {0x20000, typeid(CQTKTabColorSetNativeWindows11)},
        {0x40000, typeid(CQTKTabColorSetDefault)},
        {13, typeid(CQTKTabColorSetDefault)},
        {0, typeid(CQTKTabColorSetDefault)},
    };
    // One manager for all rows, so each set replaces the one installed before it.
    PaintFixture f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CQTKTabPaintManagerColorSet* pSet = f.pm->SetColor(row.id);
        ASSERT_TRUE(pSet);
        EXPECT_EQ(typeid(*pSet), row.type);
        EXPECT_EQ(f.pm->GetColorSet(), pSet);
        EXPECT_EQ(f.pm->GetColorSetId(), row.id);
    }
}

// The values here feed the arithmetic of the later tests: text margins of 6 on each side, a close
// button 12 wide, a 16-pixel icon and a fixed tab width of 70.
TEST(TabPaintManagerSettings, ConstructionGivesTheDocumentedDefaults)
{
    PaintFixture f;
    CQTKTabPaintManager& pm = *f.pm;
    EXPECT_EQ(typeid(*pm.GetAppearance()), typeid(CQTKTabThemeOffice2000));
    EXPECT_EQ(typeid(*pm.GetColorSet()), typeid(CQTKTabColorSetDefault));
    EXPECT_EQ(pm.GetAppearanceId(), 0);
    EXPECT_EQ(pm.GetColorSetId(), 1);
    EXPECT_EQ(pm.GetPosition(), 0);
    EXPECT_EQ(pm.GetLayout(), 0);
    // These margins are the `6 + 6` in the measuring rows below.
    EXPECT_EQ(pm.m_rcTextMargin, CRect(6, 0, 6, 0));
    EXPECT_EQ(pm.m_szNavigateButton, CSize(14, 15));
    EXPECT_EQ(pm.m_szTabCloseButton, CSize(12, 12));
    EXPECT_EQ(pm.m_szIcon, CSize(16, 16));
    EXPECT_EQ(pm.m_nFixedTabWidth, 70);
    EXPECT_EQ(pm.m_nToolTipMode, 2);
    // `DT_VCENTER` is the only base flag; the caption options add `DT_SINGLELINE`, `DT_NOPREFIX`
    // and the ellipsis flags when text is drawn.
    EXPECT_EQ(pm.m_nDrawTextFormat, UINT(DT_VCENTER));
    EXPECT_TRUE(pm.m_bShowIcons && pm.m_bDrawTextEndEllipsis && pm.m_bDrawTextNoPrefix && pm.m_bFillBackground);
    EXPECT_TRUE(pm.m_bMultiRowJustified && pm.m_bShowFocusRect && pm.m_bSelectOnButtonDown && pm.m_bClipHeader);
    EXPECT_TRUE(pm.m_bShowTabs && pm.m_bBacktrackingRowFill && pm.m_bVerticalTextTopToBottom && pm.m_bUseSystemFont);
    EXPECT_FALSE(pm.m_bHotTracking || pm.m_bBoldSelected || pm.m_bBoldFont || pm.m_bOfficePaletteSwitch ||
                 pm.m_bItemColors || pm.m_bStaticFrame || pm.m_bDrawTextMiddleEllipsis || pm.m_bStripAmpersands ||
                 pm.m_bMultiRowFixedSelection || pm.m_bClearTypeText || pm.m_bRotateImageOnVerticalDraw);
    EXPECT_EQ(pm.m_nClientFrame, 0);
    EXPECT_EQ(pm.m_nMinTabWidth, 0);
    EXPECT_EQ(pm.m_nMaxTabWidth, 0);
    // The bool selects the vertical font (`TRUE`) or the horizontal one, as the fonts test shows;
    // all of them exist with GDI handles straight after construction.
    EXPECT_TRUE(pm.GetFont(FALSE) && pm.GetFont(FALSE)->m_hObject);
    EXPECT_TRUE(pm.GetBoldFont(TRUE) && pm.GetBoldFont(TRUE)->m_hObject);
}

// The first half checks the static eight-colour automatic palette. The second shows that
// `IsOfficePaletteSwitchOn` is true when either the manager's option is set or the shared colour
// manager has its theme colours off.
TEST(TabPaintManagerSettings, AutomaticPaletteAndOfficeSwitch)
{
    const COLORREF palette[8] = {RGB(138, 168, 228), RGB(255, 219, 117), RGB(189, 205, 159), RGB(240, 158, 159),
                                 RGB(186, 166, 225), RGB(154, 191, 180), RGB(247, 182, 131), RGB(216, 171, 192)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CQTKTabPaintManager::GetAutomaticColor(i), palette[i]) << i;

    PaintFixture f;
    // The colour manager is a process-wide instance, so its flag is saved here and restored at the
    // end.
    CQTKColorManager* colors = ColorManagerInstance();
    const BOOL savedOff = colors->m_bThemeColorsOff;
    colors->m_bThemeColorsOff = FALSE;
    // Only `EXPECT` checks sit between the save and the restore; a failure does not return early,
    // so the restore always runs.
    EXPECT_FALSE(f.pm->IsOfficePaletteSwitchOn());
    f.pm->m_bOfficePaletteSwitch = TRUE;
    EXPECT_TRUE(f.pm->IsOfficePaletteSwitchOn());
    f.pm->m_bOfficePaletteSwitch = FALSE;
    colors->m_bThemeColorsOff = TRUE;
    // The option is off here, so only the colour manager's flag turns the switch on.
    EXPECT_TRUE(f.pm->IsOfficePaletteSwitchOn());
    colors->m_bThemeColorsOff = savedOff;
}

// Settings that change the layout reach every attached strip, first to last.
TEST(TabPaintManagerSettings, LayoutPositionAndInstallsRedrawAttachedStrips)
{
    // Attaches both strips by adding them to `m_arrAtoms` directly, in this order.
    PaintFixture f;
    PaintTestStrip other(f.pm);
    f.pm->m_arrAtoms.Add(f.strip.get());
    f.pm->m_arrAtoms.Add(&other);
    // Baselines are taken after attaching, so only the three setting calls below are counted.
    const int before1 = f.strip->repositions, before2 = other.repositions;
    // The compressed layout reads back as layout 1.
    f.pm->SetLayoutOption(QTKTabLayoutCompressed);
    EXPECT_EQ(f.pm->GetLayout(), 1);
    // The bottom position reads back as 2, and the strip reports the manager's position rather
    // than a copy of its own.
    f.pm->SetPosition(QTKTabPositionBottom);
    EXPECT_EQ(f.pm->GetPosition(), 2);
    EXPECT_EQ(f.strip->GetPosition(), 2);
    // The default colour set installed at construction must survive this call.
    f.pm->SetColorSet(nullptr);  // installs nothing, but still redraws
    // Three calls (layout, position, colour set), each repositioning every attached strip once.
    EXPECT_EQ(f.strip->repositions - before1, 3);
    EXPECT_EQ(other.repositions - before2, 3);
    EXPECT_EQ(typeid(*f.pm->GetColorSet()), typeid(CQTKTabColorSetDefault));
    // `other` is a local destroyed before the fixture; emptying the list first keeps the manager
    // from holding a pointer to a strip that no longer exists.
    f.pm->m_arrAtoms.RemoveAll();
}

// Vertical fonts get at least 11 pixels of character height: -8, -1 and -10 become -11, while -11
// and -14 stay. A positive height (a cell height) stays as it is. Escapement is 2700 when
// top-to-bottom and 900 otherwise, with orientation 900 in every row.
TEST(TabPaintManagerFonts, VerticalFontsTurnAndGrowSmallHeights)
{
    struct Row
    {
        LONG height;
        BOOL topToBottom;
        LONG verticalHeight;
        LONG escapement;
    };
    // Worked row: -8 with top-to-bottom gives a horizontal font of -8 and a vertical one of -11 at
    // escapement 2700.
    const Row rows[] = {
        {-8, TRUE, -11, 2700}, {-1, TRUE, -11, 2700}, {-10, FALSE, -11, 900},
        {-11, TRUE, -11, 2700}, {-14, FALSE, -14, 900}, {12, TRUE, 12, 2700},
    };
    PaintFixture f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        f.pm->m_bVerticalTextTopToBottom = row.topToBottom;
        // Zero-initialised, so every field not set below starts at 0, including escapement and
        // orientation.
        LOGFONTW lf = {};
        lf.lfHeight = row.height;
        lf.lfWeight = FW_NORMAL;
        wcscpy(lf.lfFaceName, L"DejaVu Sans");
        // The second argument sets `m_bUseSystemFont`: `FALSE` here clears it, `TRUE` later sets
        // it.
        f.pm->SetFontIndirect(&lf, FALSE);
        EXPECT_FALSE(f.pm->m_bUseSystemFont);

        LOGFONTW normal = {}, bold = {}, vertical = {}, verticalBold = {};
        f.pm->GetFont(FALSE)->GetLogFont(&normal);
        f.pm->GetBoldFont(FALSE)->GetLogFont(&bold);
        f.pm->GetFont(TRUE)->GetLogFont(&vertical);
        f.pm->GetBoldFont(TRUE)->GetLogFont(&verticalBold);
        EXPECT_EQ(normal.lfHeight, row.height);
        EXPECT_EQ(normal.lfWeight, FW_NORMAL);
        EXPECT_EQ(normal.lfEscapement, 0);
        EXPECT_EQ(bold.lfWeight, FW_BOLD);
        EXPECT_EQ(vertical.lfHeight, row.verticalHeight);
        EXPECT_EQ(vertical.lfEscapement, row.escapement);
        EXPECT_EQ(vertical.lfOrientation, 900);
        EXPECT_EQ(vertical.lfWeight, FW_NORMAL);
        EXPECT_EQ(verticalBold.lfWeight, FW_BOLD);
        // The caller's LOGFONT ends as the vertical bold font.
        EXPECT_EQ(lf.lfHeight, row.verticalHeight);
        EXPECT_EQ(lf.lfEscapement, row.escapement);
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
    }
    // The bold-font option makes the normal fonts bold too; null changes only the option.
    f.pm->m_bBoldFont = TRUE;
    LOGFONTW lf = {};
    lf.lfHeight = -12;
    f.pm->SetFontIndirect(&lf, FALSE);
    LOGFONTW normal = {};
    f.pm->GetFont(FALSE)->GetLogFont(&normal);
    EXPECT_EQ(normal.lfWeight, FW_BOLD);
    // The handle is kept to show that the null call leaves the existing font object in place.
    HGDIOBJ before = f.pm->GetFont(FALSE)->m_hObject;
    f.pm->SetFontIndirect(nullptr, TRUE);
    EXPECT_TRUE(f.pm->m_bUseSystemFont);
    EXPECT_EQ(f.pm->GetFont(FALSE)->m_hObject, before);
}

// A face name longer than the LOGFONT's array is cut to 31 characters and terminated.
TEST(TabPaintManagerFonts, FaceNamesAreCutToThirtyOneCharacters)
{
    // The `LOGFONT` is first filled with a non-zero pattern, so a missing terminator would show as
    // a non-zero character at the expected index. The 32-element face array holds at most 31
    // characters plus the terminator, so lengths 32 and 40 are cut to 31.
    struct Row
    {
        size_t length;
        size_t expected;
    };
    const Row rows[] = {{0, 0}, {11, 11}, {31, 31}, {32, 31}, {40, 31}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        LOGFONTW lf;
        memset(&lf, 0x7F, sizeof(lf));
        std::wstring face(row.length, L'F');
        QTKSetLogFontFace(lf, face);
        EXPECT_EQ(lf.lfFaceName[row.expected], L'\0');
        // `wcsnlen` is bounded by `LF_FACESIZE`, so an unterminated array cannot be read past its
        // end.
        EXPECT_EQ(wcsnlen(lf.lfFaceName, LF_FACESIZE), row.expected);
        EXPECT_EQ(std::wstring(lf.lfFaceName), face.substr(0, row.expected));
    }
}

// Measuring mode: the length of one tab by layout, clamped by minimum and maximum.
TEST(TabPaintManagerMeasure, LengthsByLayoutAndLimits)
{
    // With auto layout off, `Add` sets one row itself, so measuring works without the layout
    // engine.
    PaintFixture f;
    f.strip->autoLayout = FALSE;
    CQTKTabManagerItem* pFirst = f.strip->Add(L"First");
    CQTKTabManagerItem* pSecond = f.strip->Add(L"A much longer caption");
    // Only the second tab gets an image id; `DrawIcon` of the strip refuses ids below zero, so the
    // first tab's measured lengths carry no icon room.
    pSecond->m_nImageId = 1;
    f.strip->SetSelectedItem(pSecond);
    CDC* dc = f.strip->MeasureDC();
    CQTKTabPaintManager& pm = *f.pm;
    // The left margin 1 and right margin 3 are the `+ 1 + 3` in the expected lengths.
    pm.m_rcButtonMargin.SetRect(1, 2, 3, 4);

    // Caption widths as the appearance measures them in the normal font.
    auto captionWidth = [&](LPCWSTR text) {
        ::SelectObject(dc->m_hDC, pm.GetFont(FALSE)->m_hObject);
        // Measured with the normal font selected and the same single-line, no-prefix flags, so
        // these widths match what the paint manager measures.
        CRect rc(0, 0, 0, 0);
        dc->DrawText(text, -1, rc, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
        return rc.Width();
    };
    const int first = captionWidth(L"First"), second = captionWidth(L"A much longer caption");
    ASSERT_GT(second, first);

    struct Row
    {
        int layout, minimum, maximum;
        CQTKTabManagerItem* item;
        int expected;
    };
    // Worked rows: size-to-fit is caption + 6 + 6 text margin + 1 + 3 button margin, plus 16 for
    // an icon. Fixed is 70 + 1 + 3 whatever the caption. A minimum of 100 raises a fixed tab to
    // 100, and a maximum of 50 or 20 cuts it down.
    const Row rows[] = {
        {QTKTabLayoutSizeToFit, 0, 0, pFirst, first + 6 + 6 + 1 + 3},
        {QTKTabLayoutSizeToFit, 0, 0, pSecond, second + 6 + 6 + 1 + 3 + 16},
        {QTKTabLayoutFixed, 0, 0, pFirst, 70 + 1 + 3},
        {QTKTabLayoutFixed, 100, 0, pFirst, 100},
        {QTKTabLayoutFixed, 0, 50, pFirst, 50},
        {QTKTabLayoutSizeToFit, 0, 20, pSecond, 20},
        // Layout 3: the unselected tab shows no caption, only room for an icon; the selected one
        // is as wide as the widest caption.
        {QTKTabLayoutAutoSize, 0, 0, pFirst, 8 + 16 + 1 + 3},
        {QTKTabLayoutAutoSize, 0, 0, pSecond, 6 + 6 + 1 + 3 + 16 + second},
    };
    for (const Row& row : rows) {
        // The trace tag is layout × 1000 + minimum + maximum, which tells the rows apart.
        SCOPED_TRACE(row.layout * 1000 + row.minimum + row.maximum);
        pm.SetLayoutOption(row.layout);
        pm.m_nMinTabWidth = row.minimum;
        pm.m_nMaxTabWidth = row.maximum;
        // With drawing off and an empty rectangle, `DrawItemContent` only measures and returns the
        // tab's length.
        EXPECT_EQ(pm.DrawItemContent(dc, row.item, CRect(), FALSE), row.expected);
    }
}

// A tab's own close button adds its width plus 3 to the measured length.
TEST(TabPaintManagerMeasure, TabButtonsAddTheirRoom)
{
    PaintFixture f;
    f.strip->autoLayout = FALSE;
    CQTKTabManagerItem* pItem = f.strip->Add(L"Tab");
    CDC* dc = f.strip->MeasureDC();
    // Measured before the close button mode is set, so this tab has no button; both captions are
    // "Tab", so their text widths match.
    const int plain = f.pm->DrawItemContent(dc, pItem, CRect(), FALSE);
    f.strip->SetCloseButtonMode(QTKTabNavigateButtonAlways);
    CQTKTabManagerItem* pClosable = f.strip->Add(L"Tab");
    // 12 is the close button width from `m_szTabCloseButton`; 3 is the extra room next to it.
    EXPECT_EQ(f.pm->DrawItemContent(dc, pClosable, CRect(), FALSE), plain + 12 + 3);
}

// Installs the recording appearance and selects the real normal font into the measuring DC, so the
// dots measured by `GetTextExtent` come from the font while caption widths come from the chosen
// rule.
struct EllipsisFixture : PaintFixture
{
    EllipsisFixture()
    {
        appearance = new RecordingAppearance;
        pm->SetAppearanceSet(appearance);
        strip->autoLayout = FALSE;
        dc = strip->MeasureDC();
        ::SelectObject(dc->m_hDC, pm->GetFont(FALSE)->m_hObject);
    }
    RecordingAppearance* appearance;
    CDC* dc;
};

// Makes width and character count interchangeable: 10 pixels per character.
int TenPerCharacter(const CString& s) { return 10 * s.GetLength(); }

TEST(TabPaintManagerEllipsis, MiddleRuleKeepsBothEndsAndFits)
{
    EllipsisFixture f;
    f.appearance->widthOf = &TenPerCharacter;
    const int dots = f.dc->GetTextExtent(L"...", 3).cx;
    // 26 characters (260) into room for 100 + the dots: 10 characters, 5 + 5.
    CRect rc(0, 0, 100 + dots, 20);
    f.pm->DrawTextMiddleEllipsis(f.dc, f.strip.get(), L"abcdefghijklmnopqrstuvwxyz", rc, 0);
    ASSERT_EQ(f.appearance->texts.size(), 1u);
    EXPECT_EQ(f.appearance->texts[0], L"abcde...vwxyz");

    struct Row
    {
        LPCWSTR text;
        int room;
        LPCWSTR expected;
    };
    // Worked row: "abcdefghij" with room for 70 beside the dots keeps 7 characters, 4 at the front
    // and 3 at the back, so an odd count gives the extra one to the front. With room 1, not even
    // the dots fit, yet the dots alone are drawn.
    const Row rows[] = {
        {L"short", 1000, L"short"},        // fits: drawn whole
        {L"abcdefghij", 1, L"..."},        // no room for more than the dots
        {L"abcdefghij", 70 + dots, L"abcd...hij"},
    };
    for (const Row& row : rows) {
        f.appearance->texts.clear();
        CRect r(0, 0, row.room, 20);
        f.pm->DrawTextMiddleEllipsis(f.dc, f.strip.get(), row.text, r, 0);
        ASSERT_EQ(f.appearance->texts.size(), 1u);
        EXPECT_EQ(f.appearance->texts[0], row.expected) << row.text;
    }
}

// Halves that measure narrower than the whole (kerning) must not let the search run past the
// text: it ends with the whole text split around the dots.
int PartsAlmostFree(const CString& s) { return s.GetLength() == 20 ? 400 : 1; }

// Only the full 20-character text measures wider (400) than the 150 of room; every shorter piece
// measures 1, so every split fits. The search must stop once both halves together use all 20
// characters, which gives the two halves of 10 around the dots.
TEST(TabPaintManagerEllipsis, MiddleSearchEndsWhenHalvesAreNarrowerThanTheWhole)
{
    EllipsisFixture f;
    f.appearance->widthOf = &PartsAlmostFree;
    CRect rc(0, 0, 150, 20);
    f.pm->DrawTextMiddleEllipsis(f.dc, f.strip.get(), L"abcdefghijKLMNOPQRST", rc, 0);
    EXPECT_LT(f.appearance->measures, 100);
    ASSERT_EQ(f.appearance->texts.size(), 1u);
    EXPECT_EQ(f.appearance->texts[0], L"abcdefghij...KLMNOPQRST");
}

// Wide ends and a narrow middle: the proportional first guess of the split lands far from where
// the halves fit.
int WideEnds(const CString& s)
{
    int width = 0;
    for (int i = 0; i < s.GetLength(); ++i)
        width += s[i] == L'a' ? 10 : 1;
    return width;
}

TEST(TabPaintManagerEllipsis, MiddleSearchHalvesInsteadOfSteppingACharacterAtATime)
{
    EllipsisFixture f;
    // Each 'a' is 10 wide and every other character 1, so the 10000-character text measures 1000 +
    // 9800 + 1000 = 11800.
    f.appearance->widthOf = &WideEnds;
    const std::wstring text = std::wstring(100, L'a') + std::wstring(9800, L'B') + std::wstring(100, L'a');
    const int dots = f.dc->GetTextExtent(L"...", 3).cx;
    // Room for 1500 beside the dots: 75 wide characters at each end, more than a thousand
    // characters away from the first guess.
    CRect rc(0, 0, 1500 + dots, 20);
    // Fitting 1500 of 'a' width takes 75 'a' at each end: 750 + 750.
    f.pm->DrawTextMiddleEllipsis(f.dc, f.strip.get(), text.c_str(), rc, 0);
    ASSERT_EQ(f.appearance->texts.size(), 1u);
    EXPECT_EQ(f.appearance->texts[0], std::wstring(75, L'a') + L"..." + std::wstring(75, L'a'));
    // A search by halves measures a few dozen times; one character at a time, thousands of times.
    EXPECT_LT(f.appearance->measures, 64);
    // A caption far wider than its tab is read about as far as the tab holds, never whole.
    EXPECT_LT(f.appearance->longestMeasured, static_cast<int>(text.size()) / 4);
}

// A backslash in the caption hands the cut to `DrawText`: the text goes through whole with
// `DT_PATH_ELLIPSIS` added to the caller's format, and nothing is measured, although 22 characters
// at 10 each far exceed the 60 of room.
TEST(TabPaintManagerEllipsis, CaptionsWithABackslashUseThePathRule)
{
    EllipsisFixture f;
    f.appearance->widthOf = &TenPerCharacter;
    CRect rc(0, 0, 60, 20);
    f.pm->DrawTextMiddleEllipsis(f.dc, f.strip.get(), L"C:\\Folder\\Sub\\File.txt", rc, DT_SINGLELINE);
    ASSERT_EQ(f.appearance->texts.size(), 1u);
    EXPECT_EQ(f.appearance->texts[0], L"C:\\Folder\\Sub\\File.txt");
    EXPECT_EQ(f.appearance->formats[0], UINT(DT_SINGLELINE | DT_PATH_ELLIPSIS));
    EXPECT_EQ(f.appearance->measures, 0);
}

// Caption drawing flags: end ellipsis, middle ellipsis and prefix handling.
TEST(TabPaintManagerEllipsis, CaptionFormatsByOption)
{
    // No width rule here, so the base theme measures and draws. The 200-pixel tab holds the
    // caption whole, and only the flags and the text handed over change from row to row.
    EllipsisFixture f;
    CQTKTabManagerItem* pItem = f.strip->Add(L"Save && Close");
    f.strip->Place(0, 0, 0, 200, 20);
    struct Row
    {
        BOOL middle, end, noPrefix, strip;
        UINT format;
        LPCWSTR text;
    };
    // 0x20 is `DT_SINGLELINE` and 0x800 `DT_NOPREFIX`. Stripping ampersands adds `DT_NOPREFIX`
    // even with the no-prefix option off and turns "&&" into "&". The middle-ellipsis option drops
    // `DT_END_ELLIPSIS` even when end ellipsis is also on.
    const Row rows[] = {
        {FALSE, TRUE, TRUE, FALSE, 0x820 | DT_VCENTER | DT_END_ELLIPSIS, L"Save && Close"},
        {FALSE, FALSE, FALSE, FALSE, 0x20 | DT_VCENTER, L"Save && Close"},
        {FALSE, TRUE, FALSE, TRUE, 0x820 | DT_VCENTER | DT_END_ELLIPSIS, L"Save & Close"},
        {TRUE, TRUE, TRUE, FALSE, 0x820 | DT_VCENTER, L"Save && Close"},
    };
    for (const Row& row : rows) {
        f.appearance->texts.clear();
        f.appearance->formats.clear();
        f.pm->m_bDrawTextMiddleEllipsis = row.middle;
        f.pm->m_bDrawTextEndEllipsis = row.end;
        f.pm->m_bDrawTextNoPrefix = row.noPrefix;
        f.pm->m_bStripAmpersands = row.strip;
        f.pm->DrawItemContent(f.dc, pItem, pItem->GetRect(), TRUE);
        ASSERT_EQ(f.appearance->formats.size(), 1u);
        EXPECT_EQ(f.appearance->formats[0], row.format);
        EXPECT_EQ(f.appearance->texts[0], row.text);
    }
}

// Drawing order of one row: without the flag from the last tab down with the selected one last;
// with it from both ends towards the selected one.
TEST(TabPaintManagerDrawRow, BothDrawOrders)
{
    // With order 0 the tabs go from last to first with the selected one held back to the end. With
    // order 1 the tabs go from the left up to the selected one, then from the right down to it.
    // With no selection, order 1 runs from first to last.
    struct Row
    {
        int drawOrder;
        int selected;
        std::vector<int> order;
    };
    const Row rows[] = {
        {0, 2, {4, 3, 1, 0, 2}},
        {0, -1, {4, 3, 2, 1, 0}},
        {1, 2, {0, 1, 4, 3, 2}},
        {1, 0, {4, 3, 2, 1, 0}},
        {1, -1, {0, 1, 2, 3, 4}},
    };
    for (const Row& row : rows) {
        // A new fixture for each row, since `drawn` accumulates and the draw order is set on that
        // fixture's appearance.
        EllipsisFixture f;
        for (int i = 0; i < 5; ++i)
            f.strip->Add(L"x");
        for (int i = 0; i < 5; ++i)
            f.strip->Place(i, 10 + 40 * i, 2, 50 + 40 * i, 22);
        f.strip->m_rcHeaderRect.SetRect(0, 0, 400, 24);
        // Set directly rather than through `SetSelectedItem`, so that no selection (null) can be
        // tried as well.
        f.strip->m_pSelected = row.selected >= 0 ? f.strip->GetItem(row.selected) : nullptr;
        f.appearance->m_nDrawOrder = row.drawOrder;
        DibCanvas canvas(400, 100);
        CanvasDC dc(canvas);
        f.pm->DrawTabControl(f.strip.get(), &dc, CRect(0, 0, 400, 100));
        EXPECT_EQ(f.appearance->drawn, row.order) << row.drawOrder << "/" << row.selected;
    }
}

// Hidden tabs and tabs outside the clip are not drawn; a tab of another row ends the scan.
TEST(TabPaintManagerDrawRow, SkipsHiddenAndClippedTabsAndStopsAtOtherRows)
{
    EllipsisFixture f;
    for (int i = 0; i < 4; ++i)
        f.strip->Add(L"x");
    for (int i = 0; i < 4; ++i)
        f.strip->Place(i, 10 + 40 * i, 2, 50 + 40 * i, 22);
    // Traced with order 0: tab 3 is clipped, 2 is drawn, 1 is hidden and 0 is drawn, giving {2,
    // 0}.
    f.strip->m_rcHeaderRect.SetRect(0, 0, 125, 24);  // clips tab 3 (x 130..170, drawn from 128)
    f.strip->GetItem(1)->m_bVisible = FALSE;
    DibCanvas canvas(400, 100);
    CanvasDC dc(canvas);
    f.pm->DrawTabControl(f.strip.get(), &dc, CRect(0, 0, 400, 100));
    EXPECT_EQ(f.appearance->drawn, (std::vector<int>{2, 0}));

    f.appearance->drawn.clear();
    f.strip->m_rcHeaderRect.SetRect(0, 0, 400, 24);
    f.strip->GetItem(1)->m_bVisible = TRUE;
    // The scan starts at tab 3 and draws it, then meets tab 2 on row 1 and stops, so tabs 1 and 0
    // of row 0 are never reached.
    f.strip->GetItem(2)->m_nRow = 1;
    f.pm->DrawTabControl(f.strip.get(), &dc, CRect(0, 0, 400, 100));
    EXPECT_EQ(f.appearance->drawn, (std::vector<int>{3}));
}

// The focus rectangle is a dotted frame 3 pixels inside the tab; nothing else is touched, and
// nothing at all without the option.
TEST(TabPaintManagerFocus, FocusRectangleInsideTheTabAndOnlyWhenAsked)
{
    PaintFixture f;
    f.strip->autoLayout = FALSE;
    CQTKTabManagerItem* pItem = f.strip->Add(L"x");
    // The canvas starts white, so any non-white pixel was painted by `DrawFocusRect`.
    DibCanvas canvas(60, 40, RGB(255, 255, 255));
    CanvasDC dc(canvas);
    // Counts non-white pixels on the border of the frame 13, 13, 47, 27 (the tab 10, 10, 50, 30
    // inset by 3) and returns that count, putting every other painted pixel in `outside`, which is
    // reset on each call.
    auto changed = [&canvas](int& outside) {
        int onFrame = 0;
        outside = 0;
        const CRect frame(13, 13, 47, 27);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                if (canvas.At(x, y) == RGB(255, 255, 255))
                    continue;
                // `PtInRect` excludes the right and bottom edges, so the border lines are `right -
                // 1` and `bottom - 1`.
                const bool edge = (x == frame.left || x == frame.right - 1 || y == frame.top || y == frame.bottom - 1) &&
                                  frame.PtInRect(CPoint(x, y));
                edge ? ++onFrame : ++outside;
            }
        return onFrame;
    };
    f.pm->m_bShowFocusRect = FALSE;
    f.pm->DrawFocusRect(&dc, pItem, CRect(10, 10, 50, 30));
    int outside = 0;
    EXPECT_EQ(changed(outside), 0);
    f.pm->m_bShowFocusRect = TRUE;
    f.pm->DrawFocusRect(&dc, pItem, CRect(10, 10, 50, 30));
    // The border has 2 × 34 + 2 × 12 = 92 pixels; a dotted frame paints about half of them, well
    // over 20.
    EXPECT_GT(changed(outside), 20);
    EXPECT_EQ(outside, 0);
}

// Drawing mode of a horizontal tab: icon at the left, the tab's close button at its far end,
// the focus rectangle short of the button.
TEST(TabPaintManagerContent, IconAndTabButtonPlacement)
{
    PaintFixture f;
    f.strip->autoLayout = FALSE;
    f.strip->SetCloseButtonMode(QTKTabNavigateButtonAlways);
    CQTKTabManagerItem* pItem = f.strip->Add(L"Tab");
    pItem->m_nImageId = 0;
    // With auto layout off nothing sets the lengths, so they are set by hand to the 120-pixel
    // width of the rectangle drawn into.
    pItem->m_nLength = pItem->m_nContentLength = 120;
    DibCanvas canvas(200, 40, RGB(255, 255, 255));
    CanvasDC dc(canvas);
    f.pm->DrawItemContent(&dc, pItem, CRect(10, 5, 130, 29), TRUE);
    // Icon: at left + text margin - 1, centred on the row.
    EXPECT_EQ(canvas.At(15, 9), kTestIconColor);
    EXPECT_EQ(canvas.At(30, 24), kTestIconColor);
    EXPECT_NE(canvas.At(14, 9), kTestIconColor);
    // The close button: 12 wide, ending 3 pixels inside the tab, centred vertically.
    CQTKTabManagerNavigateButton* pButton = pItem->GetNavigateButtons()[0];
    // Traced: right = 130 - 3 = 127 and left = 127 - 12 = 115; the tab's middle is (5 + 29) / 2 =
    // 17, so the 12-high button spans 17 - 6 = 11 to 23.
    EXPECT_EQ(pButton->GetRect(), CRect(115, 11, 127, 23));
}

TEST(TabPaintManagerClient, StaticFrameAndEmptyStrips)
{
    PaintFixture f;
    f.strip->autoLayout = FALSE;
    f.pm->m_bStaticFrame = TRUE;
    CRect rc(0, 0, 200, 100);
    // With no tabs, only the static frame is taken off: 2 at each side, 1 at the top and 2 at the
    // bottom.
    f.pm->AdjustClientRect(f.strip.get(), rc);
    EXPECT_EQ(rc, CRect(2, 1, 198, 98));  // a strip without tabs loses only the static frame
    f.pm->m_bStaticFrame = FALSE;
    f.strip->Add(L"x");
    rc.SetRect(0, 0, 200, 100);
    f.pm->AdjustClientRect(f.strip.get(), rc);
    // The header is the appearance's row height plus 3; with one tab and no static frame, the
    // sides and bottom still shrink by 2, and the top moves down to just below the header.
    const int header = f.pm->GetAppearance()->GetRowHeight(f.strip.get()) + 3;
    EXPECT_EQ(rc, CRect(2, header - 1 + 2, 198, 98));
}
} // namespace
