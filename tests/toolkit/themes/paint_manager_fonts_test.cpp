// Fonts and text-based metrics of a paint manager, and the font a bar or control writes in.
// Heights are compared with what the fonts report and what GDI measures here, never with glyphs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/themes/paint_manager_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"

namespace
{
// The menu font the fixture hands to UpdateFonts instead of the system's.
LONG g_menuHeight = -12;
// An empty face leaves the system's menu face in place; a non-empty one overwrites it, cut to
// LF_FACESIZE characters by lstrcpynW.
std::wstring g_menuFace;
// Holds the reader that was installed before SetUp swapped in ReadTestMetrics, so the fake can
// fill every other metric from it and TearDown can put it back.
CQTKPaintManager::NonClientMetricsReader g_systemReader = nullptr;

// Calls the saved reader first so all other non-client metrics stay real, then overrides only the
// menu font's height and, when g_menuFace is set, its face; SetUp must have stored g_systemReader
// before this runs.
void ReadTestMetrics(NONCLIENTMETRICSW* pMetrics)
{
    g_systemReader(pMetrics);
    pMetrics->lfMenuFont.lfHeight = g_menuHeight;
    if (!g_menuFace.empty())
        ::lstrcpynW(pMetrics->lfMenuFont.lfFaceName, g_menuFace.c_str(), LF_FACESIZE);
}

// If GetObjectW fails, the zero-initialised struct comes back, so a missing handle reads as height
// 0 and an empty face.
LOGFONTW LogFontOf(HFONT hFont)
{
    LOGFONTW lf = {};
    ::GetObjectW(hFont, sizeof(lf), &lf);
    return lf;
}

// Measures one blank on a screen DC and selects the previous font back before releasing the DC;
// the popup row height is checked against this value rather than a fixed number.
int SpaceHeight(HFONT hFont)
{
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    SIZE sz = {};
    ::GetTextExtentPoint32W(hdc, L" ", 1, &sz);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    return sz.cy;
}

// Keeps only TrueType faces and skips names starting with '@', which GDI uses for vertical-writing
// variants; returning 1 lets the enumeration go on.
int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param)
{
    auto* faces = reinterpret_cast<std::vector<std::wstring>*>(param);
    if (lf->lfFaceName[0] != L'@' && (type & TRUETYPE_FONTTYPE))
        faces->push_back(lf->lfFaceName);
    return 1;
}

// DEFAULT_CHARSET with an empty face name asks GDI for every family in every character set, so one
// face can appear several times in the result.
std::vector<std::wstring> InstalledFaces()
{
    std::vector<std::wstring> faces;
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC hdc = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(hdc, &lf, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ::ReleaseDC(nullptr, hdc);
    return faces;
}

// Every test using this fixture sees the fake metrics reader, reset to a -12 menu font with the
// system's face.
class PaintManagerFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        g_menuHeight = -12;
        g_menuFace.clear();
        // The current reader is saved before it is replaced; the other order would save the fake
        // itself, and ReadTestMetrics would then call itself.
        g_systemReader = CQTKPaintManager::s_pfnReadNonClientMetrics;
        CQTKPaintManager::s_pfnReadNonClientMetrics = &ReadTestMetrics;
    }
    void TearDown() override { CQTKPaintManager::s_pfnReadNonClientMetrics = g_systemReader; }
};

// One row of expected metrics for a menu font height and a caller's font height, where 0 means the
// caller set none.
struct HeightCase
{
    const char* name;
    LONG menuHeight;
    int fontHeight;
    LONG captionHeight;       // of the regular and bold caption fonts
    int controlHeight;
    int splitDropDownHeight;
    int splitDropDownWidth;
};

// In every row the control height is twice the caption height's magnitude minus one, and the split
// drop-down height is five more: -12 gives 23 and 28. A -8 menu font is raised to -10 (19, 24),
// the positive 16 is kept, and only the -30 row widens the split drop-down to 17.
const HeightCase kHeightCases[] = {
    {"small menu font is raised to 10 pixels", -8, 0, -10, 19, 24, 11},
    {"usual menu font", -12, 0, -12, 23, 28, 11},
    {"caller's height wins over the menu font", -8, 20, -20, 39, 44, 11},
    {"large menu font", -30, 0, -30, 59, 64, 17},
    {"cell heights are not raised", 16, 0, 16, 31, 36, 11},
};

TEST_F(PaintManagerFonts, CaptionFontsAndMetricsFollowTheMenuFontOrTheCallersHeight)
{
    for (const HeightCase& c : kHeightCases) {
        SCOPED_TRACE(c.name);
        // Set before RefreshMetrics, so the reader call made during the refresh hands this height
        // to the fonts.
        g_menuHeight = c.menuHeight;
        BarePaintManager pm;
        // A nonzero caller's height replaces the menu font's: with a -8 menu font and 20 here, the
        // caption fonts come out at -20 and the control height at 39.
        pm.m_nFontHeight = c.fontHeight;
        pm.RefreshMetrics();

        EXPECT_EQ(c.captionHeight, LogFontOf(pm.m_fntRegularFont).lfHeight);
        EXPECT_EQ(c.captionHeight, LogFontOf(pm.m_fntBoldFont).lfHeight);
        EXPECT_EQ(FW_BOLD, LogFontOf(pm.m_fntBoldFont).lfWeight);
        EXPECT_EQ(c.controlHeight, pm.GetControlHeight());
        EXPECT_EQ(c.splitDropDownHeight, pm.GetSplitDropDownHeight());
        EXPECT_EQ(c.splitDropDownWidth, pm.m_nSplitDropDownWidth);
        // The row height is measured: the height of a blank in the caption font plus 6.
        EXPECT_EQ(SpaceHeight(pm.m_fntRegularFont) + 6, pm.GetPopupRowHeight());
        // The edit height is expected four above the measured row height, so it follows the font
        // rather than a table value.
        EXPECT_EQ(pm.GetPopupRowHeight() + 4, pm.GetEditHeight());
    }
}

// Escapement 2700 is 270 degrees in tenths of a degree, which turns the baseline so text runs
// downward; the glyphs' own orientation is 900.
TEST_F(PaintManagerFonts, VerticalFontsRunTopToBottom)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    for (HFONT hFont : {static_cast<HFONT>(pm.m_fntVerticalFont), static_cast<HFONT>(pm.m_fntVerticalBoldFont)}) {
        const LOGFONTW lf = LogFontOf(hFont);
        EXPECT_EQ(2700, lf.lfEscapement);
        EXPECT_EQ(900, lf.lfOrientation);
        EXPECT_EQ(LogFontOf(pm.m_fntRegularFont).lfHeight, lf.lfHeight);
    }
    EXPECT_EQ(FW_BOLD, LogFontOf(pm.m_fntVerticalBoldFont).lfWeight);
}

TEST_F(PaintManagerFonts, EveryFontTakesTheLanguagesCharacterSetAndClearTypeWhenAsked)
{
    for (BOOL clearType : {FALSE, TRUE}) {
        SCOPED_TRACE(clearType ? "ClearType" : "no ClearType");
        BarePaintManager pm;
        pm.m_bClearTypeFont = clearType;
        pm.RefreshMetrics();
        // All eight fonts RefreshMetrics builds here are checked, including the icon,
        // small-caption and status fonts.
        const HFONT fonts[] = {pm.m_fntRegularFont,      pm.m_fntBoldFont, pm.m_fntVerticalFont,
                               pm.m_fntVerticalBoldFont, pm.m_fntIconFont, pm.m_fntIconBoldFont,
                               pm.m_fntSmallCaptionFont, pm.m_fntStatusFont};
        for (size_t i = 0; i < sizeof(fonts) / sizeof(fonts[0]); ++i) {
            // ASSERT ends the whole test on a missing handle, since LogFontOf on null would only
            // yield an empty LOGFONTW.
            ASSERT_NE(nullptr, fonts[i]) << "font " << i;
            const LOGFONTW lf = LogFontOf(fonts[i]);
            EXPECT_EQ(QTKResourceFontCharSet(), lf.lfCharSet) << "font " << i;
            // Without ClearType only the character set is checked; the quality is left unchecked.
            if (clearType) {
                EXPECT_EQ(CLEARTYPE_QUALITY, lf.lfQuality) << "font " << i;
            }
        }
    }
}

TEST_F(PaintManagerFonts, TheFontHeightAlsoSetsTheIconFonts)
{
    BarePaintManager pm;
    // SetFontHeight(20) is expected to give the same control height as the 20-pixel row of
    // kHeightCases, and to carry the height into both icon fonts.
    pm.SetFontHeight(20);
    EXPECT_EQ(20, pm.GetFontHeight());
    EXPECT_EQ(39, pm.GetControlHeight());
    EXPECT_EQ(-20, LogFontOf(pm.m_fntIconFont).lfHeight);
    EXPECT_EQ(-20, LogFontOf(pm.m_fntIconBoldFont).lfHeight);
    EXPECT_EQ(FW_BOLD, LogFontOf(pm.m_fntIconBoldFont).lfWeight);
    // Zero clears the caller's height, so the icon fonts go back to what the system reports.
    pm.SetFontHeight(0);
    EXPECT_EQ(-12, LogFontOf(pm.m_fntIconFont).lfHeight);   // the icon-title font is always 12 pixels
}

// A font set with SetCustomFont is no longer standard, so RefreshMetrics keeps its handle and
// height, while the standard fonts beside it get new handles.
TEST_F(PaintManagerFonts, ACallersFontSurvivesTheRefreshAndAStandardOneIsRebuilt)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    LOGFONTW lf = LogFontOf(pm.m_fntStatusFont);
    lf.lfHeight = -33;
    ASSERT_TRUE(pm.m_fntStatusFont.SetCustomFont(&lf));
    // The handle is kept to prove the very same font object survives, not merely one of equal
    // height.
    HFONT hCallers = pm.m_fntStatusFont;
    HFONT hOldSmallCaption = pm.m_fntSmallCaptionFont;

    pm.RefreshMetrics();
    EXPECT_EQ(hCallers, static_cast<HFONT>(pm.m_fntStatusFont));
    EXPECT_EQ(-33, LogFontOf(pm.m_fntStatusFont).lfHeight);
    EXPECT_FALSE(pm.m_fntStatusFont.IsStandardFont());
    EXPECT_NE(nullptr, static_cast<HFONT>(pm.m_fntSmallCaptionFont));
    EXPECT_NE(hOldSmallCaption, static_cast<HFONT>(pm.m_fntSmallCaptionFont));

    // Marked standard again, the next refresh takes the system's font back.
    pm.m_fntStatusFont.SetStandardFont();
    pm.RefreshMetrics();
    EXPECT_NE(-33, LogFontOf(pm.m_fntStatusFont).lfHeight);
}

// ApplyDefaultFont returns TRUE in each case here: a null LOGFONT makes no handle, a standard font
// takes the given height, and a caller's font ignores it.
TEST_F(PaintManagerFonts, ApplyDefaultFontSkipsANullLogFontAndACallersFont)
{
    LOGFONTW lf = {};
    lf.lfHeight = -14;
    ::lstrcpyW(lf.lfFaceName, L"Arial");
    CQTKPaintManagerFont font;
    EXPECT_TRUE(font.ApplyDefaultFont(nullptr));
    EXPECT_EQ(nullptr, font.m_hObject);
    EXPECT_TRUE(font.ApplyDefaultFont(&lf));
    EXPECT_EQ(-14, LogFontOf(font).lfHeight);

    lf.lfHeight = -20;
    // From here on the font is the caller's, so the -9 passed next must not replace -20.
    font.SetCustomFont(&lf);
    lf.lfHeight = -9;
    EXPECT_TRUE(font.ApplyDefaultFont(&lf));
    EXPECT_EQ(-20, LogFontOf(font).lfHeight);
}

TEST_F(PaintManagerFonts, SetFontIndirectWithoutTheStandardFontKeepsTheCallersFont)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    LOGFONTW lf = LogFontOf(pm.m_fntRegularFont);
    lf.lfHeight = -25;
    lf.lfItalic = TRUE;
    pm.SetFontIndirect(&lf, FALSE);
    EXPECT_FALSE(pm.m_bUseStandardFont);

    // For a standard font, -9 would become -10 after the refresh; the caller's -25 italic font
    // must survive both RefreshMetrics and UpdateFonts.
    g_menuHeight = -9;
    pm.RefreshMetrics();
    pm.UpdateFonts();
    const LOGFONTW kept = LogFontOf(pm.m_fntRegularFont);
    EXPECT_EQ(-25, kept.lfHeight);
    EXPECT_TRUE(kept.lfItalic);

    // Back to the standard font: the menu font returns.
    pm.m_bUseStandardFont = TRUE;
    pm.RefreshMetrics();
    // The -9 menu font is raised to 10 pixels, as in the first height case.
    EXPECT_EQ(-10, LogFontOf(pm.m_fntRegularFont).lfHeight);
}

TEST_F(PaintManagerFonts, TheBoldIconFontHasNoHandleUntilTheNextUpdate)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    ASSERT_NE(nullptr, pm.m_fntIconBoldFont.m_hObject);
    LOGFONTW lf = LogFontOf(pm.m_fntRegularFont);
    // The test expects SetFontIndirect with TRUE to leave the bold icon font without a handle, and
    // only UpdateFonts to build one again.
    pm.SetFontIndirect(&lf, TRUE);
    EXPECT_EQ(nullptr, pm.m_fntIconBoldFont.m_hObject);
    pm.UpdateFonts();
    EXPECT_NE(nullptr, pm.m_fntIconBoldFont.m_hObject);
}

TEST_F(PaintManagerFonts, SetFontIndirectWithNullOnlyStoresTheFlag)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    HFONT hRegular = pm.m_fntRegularFont;
    // A null LOGFONT must not touch the regular font; the same handle is expected afterwards.
    pm.SetFontIndirect(nullptr, FALSE);
    EXPECT_FALSE(pm.m_bUseStandardFont);
    EXPECT_EQ(hRegular, static_cast<HFONT>(pm.m_fntRegularFont));
}

TEST_F(PaintManagerFonts, ThePreferredFaceReplacesTheMenuFaceOnlyWhenInstalled)
{
    const std::vector<std::wstring> faces = InstalledFaces();
    // Two distinct families are needed, or there is no face that differs from the menu face.
    ASSERT_GE(faces.size(), 2u) << "the prefix has fewer than two TrueType families";
    const std::wstring menuFace = faces[0];
    std::wstring otherFace;
    // Takes the first face that differs, because InstalledFaces can list the menu face once per
    // character set.
    for (const std::wstring& face : faces) {
        if (face != menuFace) {
            otherFace = face;
            break;
        }
    }
    // The fake reader reports this face as the system's menu face for every case below.
    g_menuFace = menuFace;

    struct FaceCase
    {
        const char* name;
        std::wstring preferred;
        BOOL defaultFaceUsedBefore;
        std::wstring expected;
        BOOL defaultFaceUsedAfter;
    };
    // The preferred face replaces the menu face only when m_bDefaultFaceUsed was already TRUE and
    // the face is installed. When the preferred face is the menu face, the flag becomes TRUE; in
    // every other row it stays as it was.
    const FaceCase cases[] = {
        {"the menu face is the preferred face", menuFace, FALSE, menuFace, TRUE},
        {"preferred face installed, taken once it was seen", otherFace, TRUE, otherFace, TRUE},
        {"preferred face never seen: the menu face stays", otherFace, FALSE, menuFace, FALSE},
        {"preferred face not installed: the menu face stays", L"QTK No Such Face", TRUE, menuFace, TRUE},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        BarePaintManager pm;
        pm.m_strFontFace = c.preferred.c_str();
        pm.m_bDefaultFaceUsed = c.defaultFaceUsedBefore;
        pm.RefreshMetrics();
        // The font cache keeps faces in lower case.
        EXPECT_EQ(0, ::lstrcmpiW(c.expected.c_str(), LogFontOf(pm.m_fntRegularFont).lfFaceName))
            << "face " << std::string(c.expected.begin(), c.expected.end());
        EXPECT_EQ(c.defaultFaceUsedAfter, pm.m_bDefaultFaceUsed);
    }
}

// ---- Which font a bar or control writes in ----------------------------------------------------

TEST(PaintManagerFontChoice, BarTextRunsVerticallyOnlyWhenAskedOrDockedAtTheSide)
{
    // For each bar orientation and position code, the expected control text orientation is 1
    // whenever bar text is vertical and 2 otherwise. Orientation 0 is vertical only at positions 2
    // and 3, orientation 1 at each listed position, and orientation 2 at none.
    struct Case
    {
        int orientation;
        int position;
        BOOL vertical;
        int controlOrientation;
    };
    const Case cases[] = {
        {0, 0, FALSE, 2}, {0, 1, FALSE, 2}, {0, 2, TRUE, 1}, {0, 3, TRUE, 1}, {0, 4, FALSE, 2},
        {0, 5, FALSE, 2}, {1, 0, TRUE, 1},  {1, 4, TRUE, 1}, {2, 2, FALSE, 2}, {2, 3, FALSE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", position " + std::to_string(c.position));
        EXPECT_EQ(c.vertical, CQTKPaintManager::IsVerticalBarText(c.orientation, c.position));
        EXPECT_EQ(c.controlOrientation, CQTKPaintManager::ControlTextOrientationOf(c.orientation, c.position));
    }
}

TEST_F(PaintManagerFonts, ControlFontByOrientationBoldnessAndTheMenuBarsOwnFont)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    CFont* regular = pm.m_fntRegularFont.GetFont();
    CFont* bold = pm.m_fntBoldFont.GetFont();
    CFont* vertical = pm.m_fntVerticalFont.GetFont();
    CFont* verticalBold = pm.m_fntVerticalBoldFont.GetFont();
    // An empty CFont whose address is all that is compared; it is never drawn with.
    CFont menuBarFont;

    struct Case
    {
        const char* name;
        BOOL custom;
        CFont* menuFont;
        int controlType;
        int barType;
        BOOL vertical;
        BOOL boldFlag;
        CFont* expected;
    };
    // The menu-bar font is chosen only with the option on, control type 2 and bar type 0. With the
    // option on but no font, the choice is bold, or vertical bold when vertical; every other row
    // follows orientation and the bold flag.
    const Case cases[] = {
        {"plain button", FALSE, nullptr, 1, 1, FALSE, FALSE, regular},
        {"bold button", FALSE, nullptr, 1, 1, FALSE, TRUE, bold},
        {"vertical button", FALSE, nullptr, 1, 1, TRUE, FALSE, vertical},
        {"vertical bold button", FALSE, nullptr, 1, 1, TRUE, TRUE, verticalBold},
        {"menu-bar popup without the option", FALSE, &menuBarFont, 2, 0, FALSE, FALSE, regular},
        {"menu-bar popup with the menu-bar font", TRUE, &menuBarFont, 2, 0, FALSE, FALSE, &menuBarFont},
        {"menu-bar popup with the option, no font", TRUE, nullptr, 2, 0, FALSE, FALSE, bold},
        {"vertical menu-bar popup with the option", TRUE, nullptr, 2, 0, TRUE, FALSE, verticalBold},
        {"menu-bar button is not a popup", TRUE, &menuBarFont, 1, 0, FALSE, FALSE, regular},
        {"toolbar popup is not on the menu bar", TRUE, &menuBarFont, 2, 1, FALSE, FALSE, regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pm.m_bCustomMenuBarFont = c.custom;
        pm.m_pMenuBarFont = c.menuFont;
        EXPECT_EQ(c.expected, pm.ChooseControlFont(c.controlType, c.barType, c.vertical, c.boldFlag));
    }
    // menuBarFont is declared after pm and so is destroyed first; clearing the pointer keeps pm
    // from holding the address of a dead font.
    pm.m_pMenuBarFont = nullptr;
}

// A bar with one control of the type, released at the end.
struct BarWithControl
{
    // The bar is reference-counted and handed back with InternalRelease in the destructor rather
    // than deleted.
    CQTKCommandBar* bar = new CQTKCommandBar();
    CQTKControl* control;
    BarWithControl(int barType, int position, int controlType)
    {
        bar->Type = barType;
        bar->Position = position;
        // Only plain controls can be made yet; the type is what the font choice reads.
        control = bar->GetControls()->Add(qtkControlButton, 100);
        if (control)
            control->Type = controlType;
    }
    ~BarWithControl() { bar->InternalRelease(); }
};

TEST_F(PaintManagerFonts, BarsAndControlsDockedAtASideWriteVertically)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    CFont* regular = pm.m_fntRegularFont.GetFont();
    CFont* vertical = pm.m_fntVerticalFont.GetFont();
    struct Case
    {
        int position;
        CFont* font;
        int orientation;
    };
    // Only the left and right positions give the vertical font and orientation 1; top, bottom,
    // floating and popup write horizontally.
    const Case cases[] = {{qtkBarTop, regular, 2},  {qtkBarBottom, regular, 2}, {qtkBarLeft, vertical, 1},
                          {qtkBarRight, vertical, 1}, {qtkBarFloating, regular, 2}, {qtkBarPopup, regular, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        BarWithControl row(qtkBarTypeNormal, c.position, qtkControlButton);
        ASSERT_NE(nullptr, row.control);
        EXPECT_EQ(c.font, pm.GetCommandBarFont(row.bar));
        EXPECT_EQ(c.orientation, pm.GetControlTextOrientation(row.control));
        EXPECT_EQ(c.font, pm.GetControlFont(row.control));
        row.control->DefaultItem = TRUE;   // the default item is written in bold
        // Setting DefaultItem switches to the bold counterpart of whichever font the position
        // gave.
        EXPECT_EQ(c.orientation == 1 ? pm.m_fntVerticalBoldFont.GetFont() : pm.m_fntBoldFont.GetFont(),
                  pm.GetControlFont(row.control));
    }
    // A null bar falls back to the regular font.
    EXPECT_EQ(regular, pm.GetCommandBarFont(nullptr));
}

TEST_F(PaintManagerFonts, TheMenuBarsPopupsTakeTheMenuBarFontWhenAsked)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    CFont menuBarFont;
    pm.m_bCustomMenuBarFont = TRUE;
    pm.m_pMenuBarFont = &menuBarFont;
    BarWithControl menu(qtkBarTypeMenuBar, qtkBarTop, qtkControlPopup);
    BarWithControl toolbar(qtkBarTypeNormal, qtkBarTop, qtkControlPopup);
    ASSERT_NE(nullptr, menu.control);
    ASSERT_NE(nullptr, toolbar.control);
    EXPECT_EQ(&menuBarFont, pm.GetControlFont(menu.control));
    EXPECT_EQ(pm.m_fntRegularFont.GetFont(), pm.GetControlFont(toolbar.control));
    pm.m_pMenuBarFont = nullptr;
    // With the option still on but no menu-bar font, the menu bar's popup falls back to bold, as
    // in the ChooseControlFont rows.
    EXPECT_EQ(pm.m_fntBoldFont.GetFont(), pm.GetControlFont(menu.control));
}

TEST_F(PaintManagerFonts, ABarIsFlatByItsStyleBitOrTheOptionOfItsKind)
{
    BarePaintManager pm;
    BarWithControl menu(qtkBarTypeMenuBar, qtkBarTop, qtkControlPopup);
    BarWithControl toolbar(qtkBarTypeNormal, qtkBarTop, qtkControlButton);
    pm.m_bFlatMenuBar = TRUE;
    EXPECT_TRUE(pm.IsFlatCommandBar(menu.bar));
    EXPECT_FALSE(pm.IsFlatCommandBar(toolbar.bar));
    // Setting bit 0x80 makes the toolbar flat even though m_bFlatToolBar was never set.
    toolbar.bar->Style |= 0x80;
    EXPECT_TRUE(pm.IsFlatCommandBar(toolbar.bar));
}

TEST(PaintManagerFlatBars, StyleFlag0x80OrTheOptionOfTheBarsKind)
{
    // A plain TEST, so it sets up the toolkit services itself and keeps the system's metrics
    // reader.
    EnsureToolkitServices();
    BarePaintManager pm;
    struct Case
    {
        BOOL flatMenuBar;
        BOOL flatToolBar;
        DWORD flags;
        int barType;
        BOOL flat;
    };
    // Bit 0x80 makes any bar flat, while 0x7F, every lower bit, does not. m_bFlatMenuBar applies
    // only to bar type 0, and m_bFlatToolBar to types 1 and 2 but not 0.
    const Case cases[] = {
        {FALSE, FALSE, 0x80, 0, TRUE}, {FALSE, FALSE, 0x80, 1, TRUE}, {FALSE, FALSE, 0x7F, 1, FALSE},
        {TRUE, FALSE, 0, 0, TRUE},     {TRUE, FALSE, 0, 1, FALSE},    {FALSE, TRUE, 0, 0, FALSE},
        {FALSE, TRUE, 0, 1, TRUE},     {FALSE, TRUE, 0, 2, TRUE},
    };
    for (const Case& c : cases) {
        pm.m_bFlatMenuBar = c.flatMenuBar;
        pm.m_bFlatToolBar = c.flatToolBar;
        EXPECT_EQ(c.flat, pm.IsFlatBarStyle(c.flags, c.barType))
            << "flags " << c.flags << ", bar type " << c.barType;
    }
}

// ---- System theme -----------------------------------------------------------------------------

int g_reportedScheme = 0;
// Always succeeds and reports one fixed style file and size; the scheme is
// kSchemes[g_reportedScheme], so the index must stay within 0 to 3.
BOOL ReportScheme(wchar_t* file, wchar_t* scheme, wchar_t* size, int cch)
{
    static const wchar_t* kSchemes[] = {L"", L"NormalColor", L"HomeStead", L"Metallic"};
    ::lstrcpynW(file, L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", cch);
    ::lstrcpynW(scheme, kSchemes[g_reportedScheme], cch);
    ::lstrcpynW(size, L"NormalSize", cch);
    return TRUE;
}

// Codes other than 6 and 7 come back as stored. Codes 6 and 7 resolve through the colour manager,
// and with 7, turning theme colours off gives 0.
TEST(PaintManagerSystemTheme, FixedCodesStandAndSixAndSevenAskTheColourManager)
{
    EnsureToolkitServices();
    CQTKColorManager* pColors = ColorManagerInstance();
    // The colour manager is shared by every test, so its query, switch and configured theme are
    // saved here and put back at the end.
    const auto savedQuery = CQTKColorManager::s_pfnThemeName;
    const BOOL savedOff = pColors->m_bThemeColorsOff;
    const int savedConfigured = pColors->m_nConfiguredTheme;

    CQTKColorManager::s_pfnThemeName = &ReportScheme;
    g_reportedScheme = 2;
    // The rebuild makes the colour manager run its detection through the fake query just
    // installed.
    pColors->SetConfiguredTheme(6);
    pColors->RebuildColorTable(FALSE);
    ASSERT_EQ(2, pColors->GetDetectedSystemTheme()) << "the fake scheme is not recognised";

    BarePaintManager pm;
    pm.m_nSystemTheme = 3;
    EXPECT_EQ(3, pm.GetSystemTheme());
    pm.m_nSystemTheme = 0;
    EXPECT_EQ(0, pm.GetSystemTheme());
    pm.m_nSystemTheme = 6;
    EXPECT_EQ(2, pm.GetSystemTheme());
    pm.m_nSystemTheme = 7;
    EXPECT_EQ(pColors->GetEffectiveSystemTheme(), pm.GetSystemTheme());
    EXPECT_EQ(2, pm.GetSystemTheme());
    pColors->m_bThemeColorsOff = TRUE;
    EXPECT_EQ(0, pm.GetSystemTheme());

    pColors->m_bThemeColorsOff = savedOff;
    pColors->SetConfiguredTheme(savedConfigured);
    CQTKColorManager::s_pfnThemeName = savedQuery;
    pColors->RebuildColorTable(FALSE);
}
} // namespace
