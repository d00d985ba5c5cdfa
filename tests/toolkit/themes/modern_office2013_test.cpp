// The style-driven look (theme 12): its colour table, text, separator and glyph colours, bar
// faces, and the state rectangles, marks and custom backgrounds of its control drawing, on DIB
// sections. Without a style the colours are the built-in defaults; with the generated style
// every key has a colour of its own, so a member read in the wrong place shows.
#include <gtest/gtest.h>

#include "modern_test_support.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/themes/office2013_theme.h"
#include "toolkit/themes/vs2015_theme.h"
#include "toolkit/themes/windows10_theme.h"

namespace
{
typedef CQTKCommandBarsOffice2013Theme Theme;
const COLORREF kBackdrop = RGB(0, 128, 0);
const COLORREF kNone = COLORREF(-1);

// The section is passed in because these tests read from the Menu, Toolbar, Ribbon, Frame and
// CheckBox sections.
COLORREF Key(LPCWSTR section, LPCWSTR key)
{
    return ModernKeyColor(section, key);
}

// A dock bar window of a given client size.
class TestDockBar
{
public:
    // Creates a popup STATIC window of cx by cy at the origin and attaches it to the dock; bars is
    // null unless given. The destructor detaches before destroying the window, so the dock is
    // never attached to a destroyed handle.
    TestDockBar(int cx, int cy, CQTKCommandBars* bars = nullptr) : dock(bars)
    {
        m_window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, cx, cy, nullptr, nullptr, nullptr, nullptr);
        dock.Attach(m_window);
    }
    ~TestDockBar()
    {
        dock.Detach();
        ::DestroyWindow(m_window);
    }
    CQTKDockBar dock;

private:
    // Owned by this object and destroyed in the destructor.
    HWND m_window;
};

// While it lives, exactly the given control counts as a quick-access control in the caption.
class StagedCaptionControl
{
public:
    // Same staging as in the fields tests: installs Answer as the theme's hook and keeps the
    // previous hook for the destructor to restore.
    explicit StagedCaptionControl(CQTKControl* control)
    {
        s_control = control;
        m_old = Theme::s_pfnCaptionControl;
        Theme::s_pfnCaptionControl = &Answer;
    }
    ~StagedCaptionControl() { Theme::s_pfnCaptionControl = m_old; }

private:
    // Pointer comparison against the single static, so only the control passed to the most recent
    // stage counts.
    static BOOL Answer(CQTKControl* control) { return control == s_control; }
    static inline CQTKControl* s_control = nullptr;
    Theme::CaptionControlQuery m_old = nullptr;
};
}  // namespace

// No ModernStyle is created here, so the built-in colours are in effect. For a hot rectangle the
// border and fill share one colour, and column rc.right (29) is left untouched.
TEST(Office2013Theme, WithoutAStyleTheFixedColoursAreInEffect)
{
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    DibCanvas canvas(40, 30, kBackdrop);
    const CRect rc(3, 2, 29, 24);
    pm->DrawRectangle(CanvasDc(canvas), rc, 1, 0, TRUE, 0, FALSE, qtkBarTypeNormal, qtkBarTop);
    EXPECT_EQ(Hex(RGB(213, 225, 242)), Hex(canvas.At(rc.left, 12))) << "border";
    EXPECT_EQ(Hex(RGB(213, 225, 242)), Hex(canvas.At(15, 12))) << "fill";
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.right, 12)));

    // The window matches the canvas size, so (0, 0) and (49, 19) are opposite corners of the
    // dock's client area.
    TestDockBar dockBar(50, 20);
    DibCanvas dock(50, 20, kBackdrop);
    pm->FillDockBar(CanvasDc(dock), &dockBar.dock);
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(dock.At(0, 0)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(dock.At(49, 19)));

    // With 101 rows, rows 0 and 100 are the ends and row 50 is the exact middle. The middle of 255
    // and 240 is 247.5, so RGB(247, 247, 247) within 2 shows a straight top-to-bottom run.
    DibCanvas workspace(10, 101, kBackdrop);
    pm->FillWorkspace(CanvasDc(workspace), CRect(0, 0, 10, 101));
    EXPECT_TRUE(ColorNear(RGB(255, 255, 255), workspace.At(5, 0), 1)) << Hex(workspace.At(5, 0));
    EXPECT_TRUE(ColorNear(RGB(240, 240, 240), workspace.At(5, 100), 1)) << Hex(workspace.At(5, 100));
    EXPECT_TRUE(ColorNear(RGB(247, 247, 247), workspace.At(5, 50), 2)) << "runs top to bottom";
}

// Several table indexes share one source key: for example 15, 30, 51, 55 and 56 all come from the
// toolbar's ButtonBack.
TEST(Office2013Theme, UpdateColorTableCopiesStateColoursIntoTheTable)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    struct Row
    {
        int index;
        LPCWSTR section, key;
    } rows[] = {
        {5, L"CommandBars", L"ComboBoxBack"},
        {15, L"CommandBars.Toolbar", L"ButtonBack"},
        {30, L"CommandBars.Toolbar", L"ButtonBack"},
        {51, L"CommandBars.Toolbar", L"ButtonBack"},
        {55, L"CommandBars.Toolbar", L"ButtonBack"},
        {56, L"CommandBars.Toolbar", L"ButtonBack"},
        {12, L"CommandBars", L"WorkspaceDark"},
        {31, L"CommandBars.Toolbar", L"ButtonBackHighlight"},
        {32, L"CommandBars.Toolbar", L"ButtonBorderCheckedHighlight"},
        {33, L"CommandBars.Toolbar", L"ButtonBackPushed"},
        {35, L"CommandBars.Toolbar", L"ButtonTextDisabled"},
        {60, L"CommandBars.Toolbar", L"ButtonTextDisabled"},
        {36, L"CommandBars.Toolbar", L"ButtonBackChecked"},
        {37, L"CommandBars.Toolbar", L"ButtonBorderChecked"},
        {38, L"CommandBars.Toolbar", L"Gripper"},
        {39, L"CommandBars.Toolbar", L"SeparatorDark"},
        {52, L"CommandBars.Toolbar", L"SeparatorDark"},
        {40, L"CommandBars.Toolbar", L"DisabledIcon"},
        {41, L"CommandBars.Menu", L"Back"},
        {43, L"CommandBars.Menu", L"Border"},
        {44, L"CommandBars.Menu", L"ButtonText"},
        {45, L"CommandBars.Toolbar", L"ButtonTextChecked"},
        {46, L"CommandBars.Toolbar", L"ButtonText"},
        {47, L"CommandBars.Toolbar", L"ButtonTextPushed"},
        {48, L"CommandBars.Ribbon", L"TabBackInactive"},
        {49, L"CommandBars.Ribbon", L"TabTextInactive"},
        {50, L"CommandBars.Toolbar", L"ButtonBorderPushed"},
        {53, L"CommandBars", L"ComboBoxBorder"},
        {54, L"CommandBars.Toolbar", L"BorderEdit"},
        {57, L"CommandBars.Toolbar", L"BorderEdit"},
        {61, L"CommandBars.Toolbar", L"BorderEdit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // These reads happen before any explicit UpdateColorTable call, so the table is already
        // filled when MakeTheme returns.
        EXPECT_EQ(Hex(Key(row.section, row.key)), Hex(pm->LookupColor(row.index)));
    }
    // An override on the source becomes the override of every entry it feeds.
    pm->m_csToolbar.ButtonBack.SetCustomValue(RGB(9, 180, 90));
    // Called after the override and before the reads; the test then checks both the looked-up
    // colour and the entry's m_clrCustomValue.
    pm->UpdateColorTable();
    for (int index : {15, 30, 51, 55, 56}) {
        EXPECT_EQ(Hex(RGB(9, 180, 90)), Hex(pm->LookupColor(index))) << index;
        EXPECT_EQ(RGB(9, 180, 90), pm->ColorEntry(index).m_clrCustomValue) << index;
    }
}

// Disabled wins over selected. On a toolbar, being popped up, pressed 2, or checked while pressed
// all give ButtonTextPushed. In the normal state the ribbon falls back to the toolbar's text, and
// a toolbar at position 5 takes the menu's text.
TEST(Office2013Theme, TextColoursChooseTheSetOfTheBarAndThePositionForTheNormalState)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    struct Case
    {
        const char* name;
        int selected, pressed;
        BOOL enabled;
        int checked;
        BOOL popuped;
        int barType, position;
        LPCWSTR section, key;
    } cases[] = {
        {"menu, disabled", 1, 0, FALSE, 0, FALSE, 2, 5, L"CommandBars.Menu", L"ButtonTextDisabled"},
        {"menu, selected", 1, 0, TRUE, 0, FALSE, 2, 5, L"CommandBars.Menu", L"ButtonTextHighlight"},
        {"menu, idle", 0, 0, TRUE, 1, FALSE, 2, 5, L"CommandBars.Menu", L"ButtonText"},
        {"menu bar, hot", 1, 0, TRUE, 0, FALSE, 0, 0, L"CommandBars.Menu", L"ButtonTextHighlight"},
        {"toolbar, disabled", 0, 0, FALSE, 0, FALSE, 1, 0, L"CommandBars.Toolbar", L"ButtonTextDisabled"},
        {"toolbar, popped up", 1, 0, TRUE, 0, TRUE, 1, 0, L"CommandBars.Toolbar", L"ButtonTextPushed"},
        {"toolbar, checked at rest", 0, 0, TRUE, 1, FALSE, 1, 0, L"CommandBars.Toolbar", L"ButtonTextChecked"},
        {"toolbar, clicked", 0, 2, TRUE, 0, FALSE, 1, 0, L"CommandBars.Toolbar", L"ButtonTextPushed"},
        {"toolbar, checked and pressed", 1, 1, TRUE, 1, FALSE, 1, 0, L"CommandBars.Toolbar", L"ButtonTextPushed"},
        {"toolbar, hot", 1, 0, TRUE, 0, FALSE, 1, 0, L"CommandBars.Toolbar", L"ButtonTextHighlight"},
        {"ribbon, hot", 1, 0, TRUE, 0, FALSE, 3, 0, L"CommandBars.Ribbon", L"ButtonTextHighlight"},
        {"ribbon, normal: the toolbar's text", 0, 0, TRUE, 0, FALSE, 3, 0, L"CommandBars.Toolbar", L"ButtonText"},
        {"toolbar in a popup, normal: the menu's text", 0, 0, TRUE, 0, FALSE, 1, 5, L"CommandBars.Menu",
         L"ButtonText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(Key(c.section, c.key)), Hex(pm->GetRectangleTextColor(c.selected, c.pressed, c.enabled,
                                                                            c.checked, c.popuped, c.barType,
                                                                            c.position)));
    }
}

// Bar type 2 reads the Menu set, types 0, 1 and 3 read the Toolbar set, and type 4 gives RGB(255,
// 0, 0) for both the dark and light lines.
TEST(Office2013Theme, SeparatorColoursFollowTheParentBarAndBarType4IsRed)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    struct Case
    {
        int barType;
        COLORREF dark, light;
    } cases[] = {
        {2, Key(L"CommandBars.Menu", L"SeparatorDark"), Key(L"CommandBars.Menu", L"SeparatorLight")},
        {0, Key(L"CommandBars.Toolbar", L"SeparatorDark"), Key(L"CommandBars.Toolbar", L"SeparatorLight")},
        {1, Key(L"CommandBars.Toolbar", L"SeparatorDark"), Key(L"CommandBars.Toolbar", L"SeparatorLight")},
        {3, Key(L"CommandBars.Toolbar", L"SeparatorDark"), Key(L"CommandBars.Toolbar", L"SeparatorLight")},
        {4, RGB(255, 0, 0), RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barType);
        // The separator colour depends only on the type of the bar holding the control, so a fresh
        // bar of each type is built.
        TestBar bar(c.barType, 0, 40, 20);
        CQTKControl* control = bar.Control(1, CRect(2, 2, 20, 18));
        EXPECT_EQ(Hex(c.dark), Hex(pm->GetSeparatorColor(control, TRUE)));
        EXPECT_EQ(Hex(c.light), Hex(pm->GetSeparatorColor(control, FALSE)));
    }
}

// The inactive-tab flag gives TabTextInactive. Disabled wins over selected. An open control gives
// Glyph on a menu but GlyphPushed on a toolbar. Ids 9148 and 9122 expect GlyphHighlight when open
// or pressed.
TEST(Office2013Theme, GlyphColoursFollowTheControlsState)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    struct Case
    {
        const char* name;
        int barType, id, selected, pressed, enabled;
        BOOL open;
        DWORD flags;
        LPCWSTR key;
    } cases[] = {
        {"inactive tab", 1, 1, 0, 0, 1, FALSE, qtkFlagTextInactiveTab, L"TabTextInactive"},
        {"disabled", 1, 1, 1, 0, 0, FALSE, 0, L"GlyphDisabled"},
        {"menu, hot", 2, 1, 1, 1, 1, FALSE, 0, L"GlyphHighlight"},
        {"menu, idle", 2, 1, 0, 0, 1, TRUE, 0, L"Glyph"},
        {"toolbar, hot", 1, 1, 1, 0, 1, FALSE, 0, L"GlyphHighlight"},
        {"toolbar, idle", 1, 1, 0, 0, 1, FALSE, 0, L"Glyph"},
        {"toolbar, open", 1, 1, 0, 0, 1, TRUE, 0, L"GlyphPushed"},
        {"chevron, open", 1, 9148, 0, 0, 1, TRUE, 0, L"GlyphHighlight"},
        {"add-or-remove, pressed", 1, 9122, 0, 1, 1, FALSE, 0, L"GlyphHighlight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.barType, 0, 40, 20);
        StagedControl* control = bar.Add(new StagedControl(), 1, CRect(2, 2, 20, 18));
        control->Id = c.id;
        control->Selected = c.selected;
        control->Pressed = c.pressed;
        control->Enabled = c.enabled;
        control->open = c.open;
        control->Flags = c.flags;
        // Only TabTextInactive is read from the Ribbon section; every other expected key comes
        // from "CommandBars".
        const LPCWSTR section = ::lstrcmpW(c.key, L"TabTextInactive") == 0 ? L"CommandBars.Ribbon" : L"CommandBars";
        EXPECT_EQ(Hex(Key(section, c.key)), Hex(pm->GetControlGlyphColor(control)));
    }
}

// All nine themes are created when the array is initialised and released one by one at the end of
// each iteration. The theme made with 14 and the one made with 15 both report 13, and every theme
// reports IsExtendedStyle.
TEST(Office2013Theme, BaseThemeIs12ForTheLookAndItsSubclassesAnd13ForVisualStudio2012)
{
    struct Case
    {
        const char* name;
        CQTKPaintManager* pm;
        int base;
    } cases[] = {
        {"Office 2013", new Theme(), 12},
        {"Windows 10", new CQTKCommandBarsNativeWindows10Theme(), 12},
        {"Windows 11", new CQTKCommandBarsNativeWindows11Theme(), 12},
        {"VS 2015", new CQTKCommandBarsVisualStudio2015Theme(), 12},
        {"VS 2017", new CQTKCommandBarsVisualStudio2017Theme(), 12},
        {"VS 2019", new CQTKCommandBarsVisualStudio2019Theme(), 12},
        {"VS 2022", new CQTKCommandBarsVisualStudio2022Theme(), 12},
        {"VS 2012 light", new CQTKCommandBarsVisualStudio2012Theme(14), 13},
        {"VS 2012 dark", new CQTKCommandBarsVisualStudio2012Theme(15), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.base, c.pm->BaseTheme());
        EXPECT_TRUE(c.pm->IsExtendedStyle());
        c.pm->InternalRelease();
    }
}

// ---- Control drawing -------------------------------------------------------------------------

namespace
{
struct RectCase
{
    const char* name;
    int selected, pressed;
    BOOL enabled;
    int checked;
    BOOL popuped;
    int barType;
    // For example, a null border with a fill means the fill reaches the outer edge; a null fill
    // means nothing is painted at all.
    LPCWSTR section, border, fill;  // null: that part is not drawn
    bool innerFill;                 // the fill starts two pixels inside the frame
};

// Pressed without hover looks hot. Checked value 2 keeps the checked border but uses the plain
// ButtonBack fill. Among disabled rectangles, selected 2 draws a disabled frame, checked draws
// only a fill, and selected 1 or selected 3 with checked draw nothing. Bar type 4 draws nothing.
const RectCase kRectCases[] = {
    {"hot", 1, 0, TRUE, 0, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderHighlight", L"ButtonBackHighlight"},
    {"pressed, mouse gone", 0, 1, TRUE, 0, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderHighlight",
     L"ButtonBackHighlight"},
    {"hot and pressed", 1, 1, TRUE, 0, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderPushed", L"ButtonBackPushed"},
    {"clicked", 0, 2, TRUE, 0, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderPushed", L"ButtonBackPushed"},
    {"checked", 0, 0, TRUE, 1, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderChecked", L"ButtonBackChecked"},
    {"checked value 2", 0, 0, TRUE, 2, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderChecked", L"ButtonBack"},
    {"checked and hot", 1, 0, TRUE, 1, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderCheckedHighlight",
     L"ButtonBackCheckedHighlight"},
    {"checked and pressed", 1, 1, TRUE, 1, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderPushed",
     L"ButtonBackPushed"},
    {"open popup on the menu bar", 0, 0, TRUE, 0, TRUE, 0, L"CommandBars.Menu", L"Border", L"Back"},
    {"open popup on a toolbar", 1, 0, TRUE, 0, TRUE, 1, L"CommandBars.Toolbar", L"ButtonBorderChecked",
     L"ButtonBackChecked"},
    {"menu item, hot", 1, 0, TRUE, 0, FALSE, 2, L"CommandBars.Menu", L"ButtonBorderHighlight",
     L"ButtonBackHighlight"},
    {"ribbon, hot", 1, 0, TRUE, 0, FALSE, 3, L"CommandBars.Ribbon", L"ButtonBorderHighlight", L"ButtonBackHighlight"},
    {"idle", 0, 0, TRUE, 0, FALSE, 1, nullptr, nullptr, nullptr},
    {"disabled, unchecked, mouse", 1, 0, FALSE, 0, FALSE, 1, nullptr, nullptr, nullptr},
    {"disabled, unchecked, keyboard", 2, 0, FALSE, 0, FALSE, 1, L"CommandBars.Toolbar", L"ButtonBorderDisabled",
     L"ButtonBackDisabled", true},
    {"disabled, checked", 0, 0, FALSE, 1, FALSE, 1, L"CommandBars.Toolbar", nullptr, L"ButtonBackDisabled"},
    {"disabled, checked, keyboard", 3, 0, FALSE, 1, FALSE, 1, nullptr, nullptr, nullptr},
    {"bar type 4", 1, 0, TRUE, 0, FALSE, 4, nullptr, nullptr, nullptr},
};
}  // namespace

TEST(Office2013ControlDrawing, StateRectanglesTakeTheirSetsMembers)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(40, 30, kBackdrop);
        // Sample points: left edge x=3, bottom edge y=23, inside (15, 12), just inside x=4,
        // outside x=29.
        const CRect rc(3, 2, 29, 24);
        pm->DrawRectangle(CanvasDc(canvas), rc, c.selected, c.pressed, c.enabled, c.checked, c.popuped, c.barType,
                          0);
        // When no part is drawn, every sample expects the backdrop; when only the border key is
        // null, the edge expects the fill colour.
        const COLORREF fill = c.fill ? Key(c.section, c.fill) : kBackdrop;
        const COLORREF border = c.border ? Key(c.section, c.border) : fill;
        EXPECT_EQ(Hex(border), Hex(canvas.At(rc.left, 12))) << "left edge";
        EXPECT_EQ(Hex(border), Hex(canvas.At(15, rc.bottom - 1))) << "bottom edge";
        EXPECT_EQ(Hex(fill), Hex(canvas.At(15, 12))) << "inside";
        // For innerFill cases column 4 stays backdrop while (15, 12) is filled, which shows the
        // two-pixel gap inside the frame.
        EXPECT_EQ(Hex(c.innerFill ? kBackdrop : fill), Hex(canvas.At(rc.left + 1, 12))) << "just inside the edge";
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.right, 12))) << "outside";
    }
}

TEST(Office2013ControlDrawing, APopupRectangleLeavesTheCentreOfAGalleryItemUnpainted)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    DibCanvas canvas(40, 40, kBackdrop);
    // With rc from 2 to 34: border at x=2, band at x=3..5, untouched from x=6 inward, and the
    // bottom band checked at y=30.
    const CRect rc(2, 2, 34, 34);
    pm->DrawPopupRectangle(CanvasDc(canvas), rc, TRUE, 1, 0, 0, qtkBarTypePopup);
    const COLORREF border = Key(L"CommandBars.Menu", L"ButtonBorderHighlight");
    const COLORREF band = Key(L"CommandBars.Menu", L"ButtonBackHighlight");
    EXPECT_EQ(Hex(border), Hex(canvas.At(rc.left, 18)));
    for (int d = 1; d < 4; ++d)
        EXPECT_EQ(Hex(band), Hex(canvas.At(rc.left + d, 18))) << d;
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.left + 4, 18))) << "the centre, 8 px smaller, is untouched";
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(18, 18)));
    EXPECT_EQ(Hex(band), Hex(canvas.At(18, rc.bottom - 4)));
}

TEST(Office2013ControlDrawing, RadioMarksNeedASquareAndCheckBoxesUseTheirColours)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    // Set before any mark is drawn, so every call in this test runs with it FALSE.
    pm->m_bThemedCheckBoxes = FALSE;
    {
        DibCanvas canvas(20, 20, kBackdrop);
        // CRect(2, 2, 15, 12) is 13 wide and 10 high; the call still returns 13x13 but paints
        // nothing, and every pixel of the canvas is checked.
        EXPECT_EQ(CSize(13, 13), pm->DrawRadioButtonMark(CanvasDc(canvas), CRect(2, 2, 15, 12), TRUE, 0, 0, 1, TRUE));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(Hex(kBackdrop), Hex(canvas.At(x, y))) << x << "," << y;
    }
    {
        DibCanvas canvas(20, 20, kBackdrop);
        // A 13x13 rectangle is drawn: the mark colour is checked at the centre and the back colour
        // at (5, 8), each within 8. The corner is checked only to show it is not Back.
        pm->DrawRadioButtonMark(CanvasDc(canvas), CRect(2, 2, 15, 15), TRUE, 0, 0, 1, TRUE);
        EXPECT_TRUE(ColorNear(Key(L"CommandBars.CheckBox", L"Mark"), canvas.At(8, 8), 8)) << Hex(canvas.At(8, 8));
        EXPECT_TRUE(ColorNear(Key(L"CommandBars.CheckBox", L"Back"), canvas.At(5, 8), 8)) << Hex(canvas.At(5, 8));
        EXPECT_NE(Hex(Key(L"CommandBars.CheckBox", L"Back")), Hex(canvas.At(2, 2))) << "the ellipse leaves the corner";
    }
    struct Case
    {
        const char* name;
        int selected, pressed;
        BOOL enabled;
        LPCWSTR border, back;
    } cases[] = {
        {"normal", 0, 0, TRUE, L"Border", L"Back"},
        {"hot", 1, 0, TRUE, L"BorderHighlight", L"BackHighlight"},
        {"pressed, mouse gone", 0, 1, TRUE, L"BorderHighlight", L"BackHighlight"},
        {"pressed", 1, 1, TRUE, L"BorderPushed", L"BackPushed"},
        {"disabled", 1, 1, FALSE, L"BorderDisabled", L"BackDisabled"},
    };
    // Pressed without hover looks hot, and disabled wins over selected with pressed. Samples are
    // the left edge (2, 8) and the centre (8, 8).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(20, 20, kBackdrop);
        pm->DrawCheckBoxMark(CanvasDc(canvas), CRect(2, 2, 15, 15), TRUE, c.selected, c.pressed, 0, c.enabled);
        EXPECT_EQ(Hex(Key(L"CommandBars.CheckBox", c.border)), Hex(canvas.At(2, 8)));
        EXPECT_EQ(Hex(Key(L"CommandBars.CheckBox", c.back)), Hex(canvas.At(8, 8)));
    }
}

TEST(Office2013ControlDrawing, CaptionControlsAndTheChevronDrawTheirOwnBackgrounds)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    TestBar bar(1, 0, 60, 30);
    StagedControl* control = bar.Add(new StagedControl(), 1, CRect(4, 4, 30, 26));
    {
        // An ordinary control leaves its background to DrawRectangle.
        DibCanvas canvas(60, 30, kBackdrop);
        control->Selected = 1;
        // Returns FALSE and paints nothing, because no hook answers for this control yet.
        EXPECT_FALSE(pm->DrawCustomControlBackground(CanvasDc(canvas), control));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(15, 15)));
    }
    // Lives to the end of the test. The control's state carries over between the blocks below; for
    // example, Checked stays 1 into the last block.
    StagedCaptionControl caption(control);
    {
        DibCanvas canvas(60, 30, kBackdrop);
        control->Enabled = 0;
        EXPECT_TRUE(pm->DrawCustomControlBackground(CanvasDc(canvas), control));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(15, 15))) << "a disabled caption control draws nothing";
        // Returns TRUE yet leaves both the centre and the corner (4, 4) untouched.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 4)));
    }
    {
        DibCanvas canvas(60, 30, kBackdrop);
        control->Enabled = 1;
        control->Selected = 1;
        control->Checked = 1;
        EXPECT_TRUE(pm->DrawCustomControlBackground(CanvasDc(canvas), control));
        EXPECT_EQ(Hex(Key(L"CommandBars.Frame", L"CaptionButtonHotBackgroundColor")), Hex(canvas.At(15, 15)));
        // Hot, checked and enabled: the centre takes the hot colour while the left column x=4
        // takes the pressed colour.
        EXPECT_EQ(Hex(Key(L"CommandBars.Frame", L"CaptionButtonPressedBackgroundColor")), Hex(canvas.At(4, 15)));
    }
    {
        DibCanvas canvas(60, 30, kBackdrop);
        control->Selected = 0;
        control->Pressed = 1;
        EXPECT_TRUE(pm->DrawCustomControlBackground(CanvasDc(canvas), control));
        // Pressed without hover: the centre takes the pressed colour.
        EXPECT_EQ(Hex(Key(L"CommandBars.Frame", L"CaptionButtonPressedBackgroundColor")), Hex(canvas.At(15, 15)));
    }
}

TEST(Office2013ControlDrawing, CheckGlyphsArePaintedByValueEvenInTheIndexRange)
{
    // A style may give a dark red whose number is below 63; the glyph must still get that colour,
    // not the colour-table entry of the same number.
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    // Set directly on the members, with no ModernStyle involved.
    pm->m_csCheckMark.CheckMark.SetCustomValue(RGB(5, 0, 0));
    pm->m_csCheckMark.CheckMarkHighlight.SetCustomValue(RGB(40, 0, 0));
    // Table entry 5 must differ from RGB(5, 0, 0), otherwise reading the colour by index could not
    // be told apart from reading it by value.
    ASSERT_NE(RGB(5, 0, 0), pm->LookupColor(5));
    SymbolRecorder recorder;
    DibCanvas canvas(20, 20, kBackdrop);
    pm->DrawPopupCheckGlyph(CanvasDc(canvas), CRect(0, 0, 20, 20), FALSE, TRUE, FALSE);
    pm->DrawPopupCheckGlyph(CanvasDc(canvas), CRect(0, 0, 20, 20), TRUE, TRUE, TRUE);
    // Only the first and last recorded symbols are checked: the first draw expects code 71 in
    // CheckMark, the last expects code 73 in CheckMarkHighlight.
    ASSERT_GE(recorder.symbols().size(), 2u);
    EXPECT_EQ(71, recorder.symbols().front().code);
    EXPECT_EQ(Hex(RGB(5, 0, 0)), Hex(recorder.symbols().front().color));
    EXPECT_EQ(73, recorder.symbols().back().code);
    EXPECT_EQ(Hex(RGB(40, 0, 0)), Hex(recorder.symbols().back().color));
}

// Samples column 0 for the border and (25, 12) for the fill. The flat menu bar has no border key,
// so its edge expects the fill. A floating toolbar uses BorderEdit with ButtonBack, unlike a
// docked toolbar.
TEST(Office2013Theme, BarFacesAndTheIconColumnUseTheirMembers)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    struct Case
    {
        const char* name;
        int type, position;
        LPCWSTR section, border, fill;
    } cases[] = {
        {"floating toolbar", 1, qtkBarFloating, L"CommandBars.Toolbar", L"BorderEdit", L"ButtonBack"},
        {"popup", 2, qtkBarPopup, L"CommandBars.Menu", L"Border", L"Back"},
        {"flat menu bar", 0, qtkBarTop, L"CommandBars", nullptr, L"Back"},
        {"docked toolbar", 1, qtkBarTop, L"CommandBars.Toolbar", L"Border", L"Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.type, c.position, 50, 24);
        DibCanvas canvas(50, 24, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), bar.bar);
        const COLORREF fill = Key(c.section, c.fill);
        EXPECT_EQ(Hex(c.border ? Key(c.section, c.border) : fill), Hex(canvas.At(0, 12)));
        EXPECT_EQ(Hex(fill), Hex(canvas.At(25, 12)));
    }
    DibCanvas column(10, 10, kBackdrop);
    // Gripper colour is expected at (3, 3), while (7, 7) lies outside the painted column.
    pm->FillPopupIconColumn(CanvasDc(column), 1, 1, 5, 5, FALSE);
    EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Gripper")), Hex(column.At(3, 3)));
    EXPECT_EQ(Hex(kBackdrop), Hex(column.At(7, 7)));
}

// The ribbon library tells the flat looks which controls sit in the frame caption: quick-access
// controls of a ribbon that shows its quick-access row above itself.
TEST(ModernCaptionControls, TheRibbonLibraryAnswersForItsQuickAccessRow)
{
    // The services are set up before registration, and registering the ribbon theme creators must
    // install the caption hook, as the ASSERT checks.
    EnsureToolkitServices();
    QTKRegisterOffice2013RibbonThemeCreators();
    ASSERT_NE(nullptr, Theme::s_pfnCaptionControl);
    CQTKRibbonBar* ribbon = new CQTKRibbonBar();
    CQTKCommandBar* toolbar = new CQTKCommandBar();
    CQTKControl* control = new CQTKControl();
    struct Case
    {
        const char* name;
        CQTKCommandBar* parent;
        BOOL quickAccess, below, caption;
    } cases[] = {
        {"quick access above the ribbon", ribbon, TRUE, FALSE, TRUE},
        {"quick access below the ribbon", ribbon, TRUE, TRUE, FALSE},
        {"a ribbon control outside the row", ribbon, FALSE, FALSE, FALSE},
        {"a toolbar control", toolbar, TRUE, FALSE, FALSE},
        {"no bar", nullptr, TRUE, FALSE, FALSE},
    };
    // Only a quick-access control whose parent is a ribbon showing its row above counts as a
    // caption control. A ribbon control outside the row, a toolbar control and a control with no
    // parent do not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->Parent = c.parent;
        control->QuickAccess = c.quickAccess;
        ribbon->m_bShowQuickAccessBelow = c.below;
        EXPECT_EQ(c.caption, Theme::IsCaptionControl(control));
    }
    // Parent is cleared before the releases, so the control no longer points at either bar when
    // they are released.
    control->Parent = nullptr;
    control->InternalRelease();
    toolbar->InternalRelease();
    ribbon->InternalRelease();
}
