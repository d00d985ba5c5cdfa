// The flat look's states, text colours, bar faces, grippers, separators, split buttons and the
// join between a menu and the item that opened it, on DIB sections. Colour indexes are typed from
// the look's rules; colours are read through the theme's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "flat_themes_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Every canvas in this file starts in this colour, so a pixel still showing it after a draw was
// left unpainted.
const COLORREF kBackdrop = RGB(0, 128, 0);
// Marks a border or fill the state rules leave undrawn. Such a pixel is expected to keep the
// backdrop.
const int N = -1;  // nothing drawn

// One row of the state rules: the inputs StateLookOf takes and the colour indexes it must give for
// the border and the fill.
struct StateCase
{
    const char* name;
    int selected, pressed;
    BOOL enabled;
    int checked;
    BOOL popuped;
    // 0 for a toolbar, 5 for a menu.
    int position;
    int border, fill;
};

// Every row of the state rules, on a toolbar (position 0) and in a menu (position 5).
const StateCase kStates[] = {
    {"idle", 0, 0, TRUE, 0, FALSE, 0, N, N},
    {"pressed, mouse gone", 0, 1, TRUE, 0, FALSE, 0, 32, 31},
    {"hot", 1, 0, TRUE, 0, FALSE, 0, 32, 31},
    {"keyboard hot", 2, 0, TRUE, 0, FALSE, 0, 32, 31},
    {"pressed under the mouse", 1, 1, TRUE, 0, FALSE, 0, 50, 33},
    {"clicked until executed", 0, 2, TRUE, 0, FALSE, 0, 50, 33},
    {"pressed code 3 counts as 2", 0, 3, TRUE, 0, FALSE, 0, 50, 33},
    {"checked, clicked", 0, 2, TRUE, 1, FALSE, 0, 50, 33},
    {"checked", 0, 0, TRUE, 1, FALSE, 0, 37, 36},
    {"indeterminate", 0, 0, TRUE, 2, FALSE, 0, 37, 51},
    {"checked and hot", 1, 0, TRUE, 1, FALSE, 0, 50, 33},
    {"indeterminate, hot and pressed", 1, 1, TRUE, 2, FALSE, 0, 50, 33},
    {"checked, pressed, mouse gone", 0, 1, TRUE, 1, FALSE, 0, 32, 31},
    {"popped up", 0, 0, TRUE, 0, TRUE, 0, 43, 30},
    {"popped up wins over hot and checked", 1, 1, TRUE, 1, TRUE, 0, 43, 30},
    {"disabled, keyboard", 2, 0, FALSE, 0, FALSE, 0, 32, 31},
    {"disabled, keyboard, checked", 3, 0, FALSE, 1, FALSE, 0, 32, 33},
    {"disabled, mouse", 1, 1, FALSE, 0, FALSE, 0, N, N},
    {"disabled, checked", 0, 0, FALSE, 1, FALSE, 0, 58, 36},
    {"disabled, popped up", 0, 0, FALSE, 0, TRUE, 0, N, N},
    {"menu: hot", 1, 0, TRUE, 0, FALSE, 5, 32, 31},
    {"menu: checked", 0, 0, TRUE, 1, FALSE, 5, 37, 36},
    {"menu: popped up", 0, 0, TRUE, 0, TRUE, 5, 43, 30},
    {"menu: disabled, keyboard", 2, 0, FALSE, 0, FALSE, 5, 32, 41},
    {"menu: disabled, keyboard, checked", 2, 0, FALSE, 1, FALSE, 5, 32, 41},
    {"menu: disabled, mouse", 1, 0, FALSE, 0, FALSE, 5, N, N},
    {"menu: disabled, checked keeps only the frame", 0, 0, FALSE, 1, FALSE, 5, 58, N},
};
}  // namespace

// StateLookOf is static and needs no look object. Each row's inputs must give exactly that row's
// border and fill indexes.
TEST(OfficeXPTheme, EveryStateRowNamesItsBorderAndFill)
{
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        const auto look = CQTKCommandBarsOfficeXPTheme::StateLookOf(c.selected, c.pressed, c.enabled, c.checked,
                                                                    c.popuped, c.position);
        EXPECT_EQ(c.border, look.border);
        EXPECT_EQ(c.fill, look.fill);
    }
}

TEST(OfficeXPTheme, StateRectanglesShowTheirColoursOnToolbarsAndInMenus)
{
    ThemeOne pm;
    // Give every index the rows use a colour of its own, so that a swapped index shows.
    for (int index : {30, 31, 32, 33, 36, 37, 41, 43, 50, 51, 58})
        pm->ColorEntry(index).SetCustomValue(RGB(100 + index, 3 * index, 200 - index));
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(40, 30, kBackdrop);
        const CRect rc(3, 2, 29, 24);
        // Rows at position 5 draw on a menu-type bar (type 2), the rest on a toolbar type (type
        // 1).
        const int barType = c.position == 5 ? 2 : 1;
        pm->DrawRectangle(CanvasDc(canvas), rc, c.selected, c.pressed, c.enabled, c.checked, c.popuped, barType,
                          c.position);
        const COLORREF border = c.border == N ? kBackdrop : pm->LookupColor(c.border);
        const COLORREF fill = c.fill == N ? kBackdrop : pm->LookupColor(c.fill);
        // The left and bottom edges carry the border and the middle the fill. The column at
        // rc.right stays backdrop because the rectangle's right edge is exclusive.
        EXPECT_EQ(Hex(border), Hex(canvas.At(rc.left, 12))) << "left edge";
        EXPECT_EQ(Hex(border), Hex(canvas.At(15, rc.bottom - 1))) << "bottom edge";
        EXPECT_EQ(Hex(fill), Hex(canvas.At(15, 12))) << "inside";
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.right, 12))) << "outside";
    }
}

// TextColorIndexOf picks an index for each state, and GetRectangleTextColor must return that
// entry's colour for the same inputs. In menus, disabled gives 35, selected 45 and otherwise 44,
// whatever the checked state.
TEST(OfficeXPTheme, TextColoursFollowTheRules)
{
    struct Case
    {
        const char* name;
        int selected, pressed;
        BOOL enabled;
        int checked;
        BOOL popuped;
        int barType, position;
        // Expected text colour index.
        int index;
    } cases[] = {
        {"menu, disabled", 1, 0, FALSE, 0, FALSE, 2, 5, 35},
        {"menu, selected", 1, 0, TRUE, 0, FALSE, 2, 5, 45},
        {"menu, idle", 0, 0, TRUE, 1, FALSE, 2, 5, 44},
        {"toolbar, disabled", 1, 1, FALSE, 0, FALSE, 1, 0, 60},
        {"toolbar, popped up", 1, 0, TRUE, 0, TRUE, 1, 0, 46},
        {"toolbar, checked at rest", 0, 0, TRUE, 1, FALSE, 1, 0, 45},
        {"toolbar, clicked", 0, 2, TRUE, 0, FALSE, 1, 0, 47},
        {"toolbar, pressed code 3", 0, 3, TRUE, 0, FALSE, 1, 0, 47},
        {"toolbar, selected and pressed", 1, 1, TRUE, 0, FALSE, 1, 0, 47},
        {"toolbar, checked and hot", 1, 0, TRUE, 1, FALSE, 1, 0, 47},
        {"toolbar, hot", 1, 0, TRUE, 0, FALSE, 1, 0, 45},
        {"toolbar, pressed, mouse gone", 0, 1, TRUE, 0, FALSE, 1, 0, 45},
        {"toolbar, idle", 0, 0, TRUE, 0, FALSE, 1, 0, 46},
        {"popup toolbar, idle", 0, 0, TRUE, 0, FALSE, 1, 5, 44},
        {"menu bar, idle", 0, 0, TRUE, 0, FALSE, 0, 0, 46},
    };
    ThemeOne pm;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.index, CQTKCommandBarsOfficeXPTheme::TextColorIndexOf(c.selected, c.pressed, c.enabled, c.checked,
                                                                         c.popuped, c.barType, c.position));
        EXPECT_EQ(pm->LookupColor(c.index), pm->GetRectangleTextColor(c.selected, c.pressed, c.enabled, c.checked,
                                                                      c.popuped, c.barType, c.position));
    }
}

TEST(OfficeXPTheme, ColourRolesComeFromTheSystemColours)
{
    // The entries this look draws with, by their derivation from the system colours. The colour
    // manager may pull a mix towards or away from a neighbour for contrast afterwards, so the
    // mixes allow a small distance; the copies are exact.
    ThemeOne pm;
    // Reads the live system colour, so the expectations follow the machine's current scheme.
    auto sys = [](int index) { return ::GetSysColor(index); };
    // Mixes two colours channel by channel, with weight wa on a and rounding to the nearest. For
    // example, channels 255 and 0 at 0.30 give 76.5 + 0.5, which truncates to 77.
    auto mix = [](COLORREF a, COLORREF b, double wa) {
        auto ch = [&](int x, int y) { return static_cast<int>(x * wa + y * (1 - wa) + 0.5); };
        return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
    };
    const COLORREF window = sys(COLOR_WINDOW), face = sys(COLOR_BTNFACE), shadow = sys(COLOR_BTNSHADOW);
    const COLORREF highlight = sys(COLOR_HIGHLIGHT);
    struct Role
    {
        int index;
        COLORREF expected;
        // Largest difference allowed on each channel. It is 0 for entries that copy a system
        // colour.
        int tolerance;
    } roles[] = {
        {5, window, 0},
        {15, face, 0},
        {16, shadow, 0},
        {18, sys(COLOR_BTNTEXT), 0},
        {30, mix(window, face, 0.165), 3},
        {31, mix(highlight, window, 0.30), 16},
        {32, highlight, 0},
        {33, mix(highlight, window, 0.50), 16},
        {35, mix(sys(COLOR_GRAYTEXT), window, 0.70), 40},
        {37, highlight, 0},
        {38, mix(shadow, window, 0.75), 16},
        {39, mix(shadow, window, 0.70), 16},
        {40, mix(shadow, window, 0.90), 16},
        {41, mix(face, window, 0.143), 3},
        {42, mix(face, shadow, 0.90), 16},
        {44, sys(COLOR_WINDOWTEXT), 0},
        {45, sys(COLOR_MENUTEXT), 0},
        {46, sys(COLOR_BTNTEXT), 0},
        // 47 (highlight text) is left out: the colour manager pulls it away from the pressed
        // fill for contrast, far from its system colour.
        {50, highlight, 0},
        {51, face, 0},
        {52, shadow, 0},
        {56, face, 0},
    };
    for (const Role& r : roles) {
        // Names the entry and both colours, so a failure shows how far the entry is from its rule.
        SCOPED_TRACE("colour " + std::to_string(r.index) + " is " + Hex(pm->LookupColor(r.index)) + ", rule gives " +
                     Hex(r.expected));
        const COLORREF actual = pm->LookupColor(r.index);
        EXPECT_LE(std::abs(GetRValue(actual) - GetRValue(r.expected)), r.tolerance);
        EXPECT_LE(std::abs(GetGValue(actual) - GetGValue(r.expected)), r.tolerance);
        EXPECT_LE(std::abs(GetBValue(actual) - GetBValue(r.expected)), r.tolerance);
    }
    // Entries defined as copies of others.
    EXPECT_EQ(pm->LookupColor(30), pm->LookupColor(53));
    EXPECT_EQ(pm->LookupColor(40), pm->LookupColor(58));
    EXPECT_EQ(pm->LookupColor(40), pm->LookupColor(60));
}

TEST(OfficeXPTheme, ConstructorSetsTheLooksOptions)
{
    ThemeOne pm;
    // Checks the options the flat look's constructor turns on: a flat menu bar, the icon options,
    // no embossed disabled text and an 8-pixel popup text gap.
    EXPECT_TRUE(pm->m_bFlatMenuBar);
    EXPECT_TRUE(pm->m_iconOptions.IconOptionA);
    EXPECT_TRUE(pm->m_iconOptions.FadedDisabledIcons);
    EXPECT_TRUE(pm->m_iconOptions.IconShadowOnHover);
    EXPECT_TRUE(pm->m_iconOptions.ColorizeDisabledIcons);
    EXPECT_FALSE(pm->m_bEmbossDisabledText);
    EXPECT_EQ(8, pm->m_nPopupTextGap);
    EXPECT_EQ(1, pm->BaseTheme());
    // Answers FALSE even with a null DC and a null control, so the look draws no custom control
    // background.
    EXPECT_FALSE(pm->DrawCustomControlBackground(nullptr, nullptr));
    // The status bar draws in this look's own way.
    ASSERT_NE(nullptr, pm->GetStatusBarPaintManager());
    EXPECT_EQ(RUNTIME_CLASS(CQTKStatusBarThemeOfficeXP), pm->GetStatusBarPaintManager()->GetRuntimeClass());
}

// The bar face is checked at six pixels near the edges, for docked, flat, menu-bar, floating and
// torn-off bars.
TEST(OfficeXPTheme, BarFacesFollowPositionAndFlatness)
{
    ThemeOne pm;
    // Distinct colours for the entries involved, so that each role shows.
    for (int index : {15, 30, 41, 61})
        pm->ColorEntry(index).SetCustomValue(RGB(index * 3, 250 - index, index * 2));
    // A docked face shows colour 15 at its edge and 30 inside. A floating bar shows the frame 61
    // around a middle of its own face.
    const COLORREF face = pm->LookupColor(15), toolbar = pm->LookupColor(30), menu = pm->LookupColor(41),
                   frame = pm->LookupColor(61);
    struct Case
    {
        const char* name;
        int type, position;
        DWORD flatStyle;  // the style bit that makes a bar flat
        // Pixels at (0, 10), (1, 10), (1, 1), (2, 2), (3, 3) and (w - 3, 2) of a 60 x 26 bar.
        COLORREF edge, second, corner, inner, middle, innerRight;
    } cases[] = {
        {"docked toolbar", 1, 0, 0, face, toolbar, face, toolbar, toolbar, toolbar},
        {"flat docked toolbar", 1, 0, 0x80, face, face, face, face, face, face},
        {"menu bar (flat in this look)", 0, 0, 0, face, face, face, face, face, face},
        {"floating toolbar", 1, 4, 0, frame, frame, frame, frame, toolbar, frame},
        {"floating flat toolbar", 1, 4, 0x80, frame, frame, frame, frame, face, frame},
        {"torn-off menu", 2, 4, 0, frame, frame, frame, frame, menu, frame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.type, c.position, 60, 26);
        // OR-ing keeps the bar's other style bits and adds only the flat bit.
        bar.bar->Style |= c.flatStyle;
        DibCanvas canvas(60, 26, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), bar.bar);
        // (0, 10) and (1, 10) are the left edge and the next column, and (57, 2) is the inner
        // right corner of the 60-wide bar.
        EXPECT_EQ(Hex(c.edge), Hex(canvas.At(0, 10)));
        EXPECT_EQ(Hex(c.second), Hex(canvas.At(1, 10)));
        EXPECT_EQ(Hex(c.corner), Hex(canvas.At(1, 1)));
        EXPECT_EQ(Hex(c.inner), Hex(canvas.At(2, 2)));
        EXPECT_EQ(Hex(c.middle), Hex(canvas.At(3, 3)));
        EXPECT_EQ(Hex(c.innerRight), Hex(canvas.At(57, 2)));
    }
}

// PopupJoinRect is the overlap of the item's and the popup's screen rectangles, shifted into the
// popup's coordinates by the origin, with one pixel trimmed off each end.
TEST(OfficeXPTheme, JoinRectangleIsTheOverlapLessItsEnds)
{
    struct Case
    {
        const char* name;
        CRect owner, popup;
        CPoint origin;
        CRect expected;
    } cases[] = {
        {"menu below its item", {10, 0, 40, 22}, {9, 21, 109, 81}, {9, 21}, {2, 0, 30, 1}},
        {"submenu beside its item", {0, 30, 51, 50}, {50, 28, 150, 98}, {50, 28}, {0, 3, 1, 21}},
        {"apart", {0, 0, 10, 10}, {20, 20, 40, 40}, {20, 20}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // First case: the overlap is x 10..40 and y 21..22. Less the origin (9, 21) that is (1, 0,
        // 31, 1), and trimming each end gives (2, 0, 30, 1). Rectangles that do not touch give an
        // empty rectangle.
        EXPECT_EQ(c.expected, CQTKCommandBarsOfficeXPTheme::PopupJoinRect(c.owner, c.popup, c.origin));
    }
}

TEST(OfficeXPTheme, AnOpenMenuLeavesAGapInItsFrameWhereItMeetsItsItem)
{
    ThemeOne pm;
    TestBar toolbar(1, 0, 200, 24);
    CQTKControl* item = toolbar.Control(2, CRect(10, 0, 40, 22));
    TestBar menu(2, 5, 100, 60);
    ::SetWindowPos(menu.bar->GetSafeHwnd(), nullptr, 9, 21, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    // 43 frames the menu, 30 fills the gap where it meets the item, and 41 is the menu face.
    const COLORREF frame = pm->LookupColor(43), join = pm->LookupColor(30), face = pm->LookupColor(41);
    // The gap colour must differ from the frame, or the checks below could not tell them apart.
    ASSERT_NE(frame, join);
    {
        // The opener is staged only inside this block. The draw after it has no opener.
        StagedPopupFacts facts(item, FALSE);
        DibCanvas canvas(100, 60, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), menu.bar);
        // The item spans x 10..39 on the screen, the menu's client starts at x 9.
        EXPECT_EQ(Hex(frame), Hex(canvas.At(0, 0)));
        EXPECT_EQ(Hex(frame), Hex(canvas.At(1, 0)));
        // x 2..29 is the join rectangle (2, 0, 30, 1). Its ends at x 0..1 and x 30 keep the frame
        // colour.
        for (int x = 2; x < 30; ++x)
            EXPECT_EQ(Hex(join), Hex(canvas.At(x, 0))) << "x " << x;
        EXPECT_EQ(Hex(frame), Hex(canvas.At(30, 0)));
        EXPECT_EQ(Hex(frame), Hex(canvas.At(60, 0)));
        EXPECT_EQ(Hex(frame), Hex(canvas.At(0, 30)));
        EXPECT_EQ(Hex(face), Hex(canvas.At(50, 30)));
    }
    // A menu nothing opened keeps its whole frame.
    DibCanvas canvas(100, 60, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), menu.bar);
    EXPECT_EQ(Hex(frame), Hex(canvas.At(15, 0)));
}

TEST(OfficeXPTheme, GripperStrokesRunEveryOtherLine)
{
    ThemeOne pm;
    // Every gripper in this test strokes in colour 38.
    const COLORREF stroke = pm->LookupColor(38);
    {
        TestBar bar(1, 0, 60, 26);
        DibCanvas canvas(60, 26, kBackdrop);
        // A horizontal toolbar's gripper reports 8 wide and 0 high.
        EXPECT_EQ(CSize(8, 0), pm->DrawCommandBarGripper(CanvasDc(canvas), bar.bar, TRUE));
        // Strokes lie on every other row from y 5 to 19, covering x 3 and x 5 but not x 6. The
        // rows in between stay clear, and so do rows 3 and 21 outside the run.
        for (int y = 5; y < 21; y += 2) {
            EXPECT_EQ(Hex(stroke), Hex(canvas.At(3, y))) << "y " << y;
            EXPECT_EQ(Hex(stroke), Hex(canvas.At(5, y))) << "y " << y;
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(6, y))) << "y " << y;
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, y + 1))) << "y " << y + 1;
        }
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 21)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 3)));
    }
    {
        // A bar at position 2, docked at the left, gets a gripper that runs across the bar and
        // reports 8 high.
        TestBar bar(1, 2, 26, 60);
        DibCanvas canvas(26, 60, kBackdrop);
        EXPECT_EQ(CSize(0, 8), pm->DrawCommandBarGripper(CanvasDc(canvas), bar.bar, TRUE));
        // Strokes at y 4 on every other column from x 5 to 19, with x 6 and x 21 clear.
        for (int x = 5; x < 21; x += 2)
            EXPECT_EQ(Hex(stroke), Hex(canvas.At(x, 4))) << "x " << x;
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(6, 4)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(21, 4)));
    }
    {
        // A dialog bar's side gripper: strokes from y = 6 while y < the height less 2.
        TestBar bar(1, 0, 60, 40);
        DibCanvas canvas(60, 40, kBackdrop);
        // The dialog-bar side gripper reports 6 wide, and its height is the larger of 22 and the
        // row height plus 4.
        const CSize size = pm->DrawCommandBarSideGripper(CanvasDc(canvas), bar.bar, TRUE);
        EXPECT_EQ(6, size.cx);
        EXPECT_EQ(std::max(22, pm->m_nPopupRowHeight + 4), size.cy);
        EXPECT_EQ(Hex(stroke), Hex(canvas.At(4, 6)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 7)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, size.cy - 2)));
    }
}

TEST(OfficeXPTheme, SeparatorsSitWhereTheBarAndTheRowPutThem)
{
    ThemeOne pm;
    const COLORREF line = pm->LookupColor(39);
    struct Case
    {
        const char* name;
        int type, position;
        BOOL wraps;
        CPoint on, off;
    } cases[] = {
        // Control (40, 30, 90, 50) in row (0, 30, 120, 50).
        {"toolbar", 1, 0, FALSE, {36, 40}, {37, 40}},
        {"toolbar, new row", 1, 0, TRUE, {60, 26}, {60, 27}},
        {"left-docked bar", 1, 2, FALSE, {60, 26}, {60, 25}},
        {"left-docked bar, new column", 1, 2, TRUE, {122, 40}, {123, 40}},
        {"menu: the line starts right of the icon column", 2, 5, FALSE, {85, 28}, {50, 28}},
        {"menu, new column", 2, 5, TRUE, {38, 40}, {39, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.type, c.position, 140, 60);
        // A type 1 control at (40, 30, 90, 50) in its row. Wrap marks it as the first control of a
        // new row or column, which moves where the line goes.
        CQTKControl* control = bar.Control(1, CRect(40, 30, 90, 50));
        control->RowRect = CRect(0, 30, 120, 50);
        control->Wrap = c.wraps;
        DibCanvas canvas(140, 60, kBackdrop);
        // Drawing returns an empty size. Only measuring reports one.
        EXPECT_EQ(CSize(0, 0), pm->DrawCommandBarSeparator(CanvasDc(canvas), bar.bar, control, TRUE));
        // Each case pairs a pixel on the line with one just off it. For example, on a toolbar the
        // line is the column at x 36, four pixels left of the control, and x 37 is clear.
        EXPECT_EQ(Hex(line), Hex(canvas.At(c.on.x, c.on.y)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(c.off.x, c.off.y)));
    }
    TestBar menu(2, 5, 10, 10);
    TestBar toolbar(1, 0, 10, 10);
    // Measuring with no DC and no control gives 3 x 3 in a menu and 6 x 6 on a toolbar.
    EXPECT_EQ(CSize(3, 3), pm->DrawCommandBarSeparator(nullptr, menu.bar, nullptr, FALSE));
    EXPECT_EQ(CSize(6, 6), pm->DrawCommandBarSeparator(nullptr, toolbar.bar, nullptr, FALSE));
}

TEST(OfficeXPTheme, ExcludeRectanglesJoinTheirPopups)
{
    ThemeOne pm;
    struct Case
    {
        const char* name;
        int type, position;
        DWORD flags;
        int controlType;
        BOOL vertical;
        // Every case starts from (10, 10, 50, 30); this is what the case expects AdjustExcludeRect
        // to leave in it.
        CRect expected;  // from (10, 10, 50, 30)
    } cases[] = {
        {"toolbar button", 1, 0, 0, 2, FALSE, {10, 11, 50, 29}},
        {"side-docked button", 1, 2, 0, 2, TRUE, {11, 10, 49, 30}},
        {"combo box stays", 1, 0, 0, 5, FALSE, {10, 10, 50, 30}},
        {"menu item grows sideways", 2, 5, 0, 2, FALSE, {9, 11, 51, 29}},
        {"menu item opening downward", 2, 5, 0x200000, 2, TRUE, {9, 11, 51, 29}},
        {"menu item, vertical", 2, 5, 0, 2, TRUE, {10, 10, 50, 30}},
        {"menu combo grows only", 2, 5, 0, 5, FALSE, {9, 10, 51, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.type, c.position, 10, 10);
        bar.bar->Flags = c.flags;
        CQTKControl* control = bar.Control(c.controlType, CRect(10, 10, 50, 30));
        CRect rc(10, 10, 50, 30);
        // Changes rc in place for the control's bar. On a toolbar a button loses a pixel at the
        // top and bottom while a combo box (type 5) keeps its rectangle. A menu item grows one
        // pixel out at each side.
        pm->AdjustExcludeRect(rc, control, c.vertical);
        EXPECT_EQ(c.expected, rc);
    }
    // A control on no bar leaves the rectangle unchanged.
    CQTKControl loose;
    CRect rc(10, 10, 50, 30);
    pm->AdjustExcludeRect(rc, &loose, FALSE);
    EXPECT_EQ(CRect(10, 10, 50, 30), rc);
}

TEST(OfficeXPTheme, SplitButtonsShowOneStateWhileOpen)
{
    ThemeOne pm;
    SymbolRecorder symbols;
    for (int index : {30, 31, 32, 43})
        pm->ColorEntry(index).SetCustomValue(RGB(index * 5, 100, 255 - index));
    TestBar bar(1, 0, 100, 30);
    StagedControl* button = bar.Add(new StagedControl(), 4, CRect(0, 0, 40, 22));
    button->Style = 3;
    struct Case
    {
        const char* name;
        BOOL open;
        int selected, pressed;
        COLORREF command, arrowEdge, arrow;
    } cases[] = {
        // The arrow part is the right 11 pixels; its own rectangle starts one pixel further left.
        {"open: one popped-up state", TRUE, 1, 0, pm->LookupColor(30), pm->LookupColor(30), pm->LookupColor(30)},
        {"hot: command part and arrow part", FALSE, 1, 0, pm->LookupColor(31), pm->LookupColor(32),
         pm->LookupColor(31)},
        // Held down with the mouse moved off: the command part as pressed-away, the arrow part hot.
        {"pressed, mouse gone", FALSE, 0, 1, pm->LookupColor(31), pm->LookupColor(32), pm->LookupColor(31)},
        {"idle", FALSE, 0, 0, kBackdrop, kBackdrop, kBackdrop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // open, Selected and Pressed are set on the same staged button for each case.
        button->open = c.open;
        button->Selected = c.selected;
        button->Pressed = c.pressed;
        DibCanvas canvas(50, 30, kBackdrop);
        pm->DrawSplitButtonFrame(CanvasDc(canvas), button, CRect(0, 0, 40, 22));
        // (10, 11) lies in the command part, (28, 11) on the arrow part's own left edge, and (34,
        // 11) inside the arrow part.
        EXPECT_EQ(Hex(c.command), Hex(canvas.At(10, 11)));
        EXPECT_EQ(Hex(c.arrowEdge), Hex(canvas.At(28, 11)));
        EXPECT_EQ(Hex(c.arrow), Hex(canvas.At(34, 11)));
    }
}

TEST(OfficeXPTheme, TearOffStripAndResizeGrip)
{
    ThemeOne pm;
    // Both the tear-off strokes and the resize grip's dots use colour 38.
    const COLORREF grip = pm->LookupColor(38);
    for (BOOL selected : {TRUE, FALSE}) {
        SCOPED_TRACE(selected ? "selected" : "idle");
        DibCanvas canvas(80, 12, kBackdrop);
        // Reports a height of 9, the rectangle's height, and no width.
        EXPECT_EQ(CSize(0, 9), pm->DrawTearOffGripper(CanvasDc(canvas), CRect(0, 0, 80, 9), selected, TRUE));
        // The strip is (2, 2, 80, 9); strokes span 16 either side of its centre 41.
        if (selected) {
            EXPECT_EQ(Hex(pm->LookupColor(32)), Hex(canvas.At(2, 5)));
            EXPECT_EQ(Hex(pm->LookupColor(45)), Hex(canvas.At(41, 4)));
            EXPECT_EQ(Hex(pm->LookupColor(31)), Hex(canvas.At(41, 5)));
        } else {
            EXPECT_EQ(Hex(pm->LookupColor(30)), Hex(canvas.At(3, 4)));
            for (int y : {3, 5, 7})
                EXPECT_EQ(Hex(grip), Hex(canvas.At(25, y)));
            EXPECT_EQ(Hex(pm->LookupColor(30)), Hex(canvas.At(24, 3)));
            EXPECT_EQ(Hex(pm->LookupColor(30)), Hex(canvas.At(41, 4)));
        }
        // In both states, (1, 5), left of the strip, is the menu face colour 41.
        EXPECT_EQ(Hex(pm->LookupColor(41)), Hex(canvas.At(1, 5)));
    }
    DibCanvas canvas(60, 40, kBackdrop);
    // The gripper area fills with 30. Each dot checked is colour 38, with colour 5 two pixels down
    // and right of it.
    pm->DrawPopupResizeGripper(CanvasDc(canvas), CRect(0, 0, 60, 40), 1);
    EXPECT_EQ(Hex(pm->LookupColor(30)), Hex(canvas.At(5, 5)));
    for (POINT p : {POINT{56, 36}, POINT{52, 36}, POINT{56, 32}}) {
        EXPECT_EQ(Hex(grip), Hex(canvas.At(p.x, p.y)));
        EXPECT_EQ(Hex(pm->LookupColor(5)), Hex(canvas.At(p.x + 2, p.y + 2)));
    }
}

// A menu hands its tear-off gripper the rectangle inside its borders, (2, 2, 78, 11) in an
// 80-pixel menu: the band of menu face runs from the client's corner to one pixel past the
// rectangle's right, the strip one pixel inside it, and nothing reaches the first row at y 11.
// The gradient look places its strip the same way.
TEST(OfficeXPTheme, TearOffStripsSitInsideTheMenuFrame)
{
    ThemeOne flat;
    // The gradient look, whose idle strip takes its own tear-off colour instead of entry 30.
    ThemeTwo gradient(1);
    struct Case
    {
        const char* name;
        CQTKPaintManager* pm;
        BOOL selected;
        COLORREF strip;
        CPoint mark;  // a pixel of the strokes or dots, at the strip's own heights
        int markColour;
    } cases[] = {
        {"flat, idle", flat.get(), FALSE, flat->LookupColor(30), {40, 3}, 38},
        {"flat, hot", flat.get(), TRUE, flat->LookupColor(32), {40, 4}, 45},
        {"gradient, idle", gradient.get(), FALSE, gradient->m_clrTearOff.GetEffective(), {12, 4}, 38},
        {"gradient, hot", gradient.get(), TRUE, gradient->LookupColor(32), {12, 4}, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(80, 16, kBackdrop);
        // The same rectangle a menu hands its tear-off gripper, per the comment above.
        c.pm->DrawTearOffGripper(CanvasDc(canvas), CRect(2, 2, 78, 11), c.selected, TRUE);
        const COLORREF band = c.pm->LookupColor(41);
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(0, 5))) << "the frame's column";
        EXPECT_EQ(Hex(band), Hex(canvas.At(1, 5))) << "band, left";
        EXPECT_EQ(Hex(band), Hex(canvas.At(78, 5))) << "band, right";
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(79, 5)));
        EXPECT_EQ(Hex(c.strip), Hex(canvas.At(2, 5))) << "strip, left";
        EXPECT_EQ(Hex(c.strip), Hex(canvas.At(77, 5))) << "strip, right";
        EXPECT_EQ(Hex(band), Hex(canvas.At(40, 9))) << "band below the strip";
        // Rows 10 and 11 stay backdrop: the strip's band ends above the first item's row at y 11.
        for (int y : {10, 11})
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(40, y))) << "row " << y;
        EXPECT_EQ(Hex(c.pm->LookupColor(c.markColour)), Hex(canvas.At(c.mark.x, c.mark.y)));
    }
}

TEST(OfficeXPTheme, ComboAndEditFieldsFrameByState)
{
    ThemeOne pm;
    SymbolRecorder symbols;
    for (int index : {5, 31, 32, 33, 40, 53})
        pm->ColorEntry(index).SetCustomValue(RGB(index * 4, 255 - index, 60 + index));
    // The field's own background, which stays inside the frame in every case.
    const COLORREF back = RGB(250, 250, 240);
    struct Case
    {
        const char* name;
        int selected;
        BOOL enabled, dropped;
        int position;
        COLORREF frame, buttonInside;
        int markColour;
    } cases[] = {
        // On a toolbar the idle button keeps what is behind the field.
        {"idle on a toolbar", 0, TRUE, FALSE, 0, pm->LookupColor(53), kBackdrop, 46},
        {"idle in a menu", 0, TRUE, FALSE, 5, pm->LookupColor(53), pm->LookupColor(53), 46},
        {"hot", 1, TRUE, FALSE, 0, pm->LookupColor(32), pm->LookupColor(31), 45},
        {"dropped", 1, TRUE, TRUE, 0, pm->LookupColor(32), pm->LookupColor(33), 47},
        {"disabled", 0, FALSE, FALSE, 0, pm->LookupColor(40), back, 40},
        {"disabled, keyboard", 2, FALSE, FALSE, 0, pm->LookupColor(32), back, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        symbols.clear();
        DibCanvas canvas(120, 24, kBackdrop);
        // Returns the text rectangle. For the field starting at x 10, text begins at 13, three
        // pixels in, or at 14 when disabled.
        const CRect text = pm->DrawComboBoxField(CanvasDc(canvas), CRect(10, 0, 110, 22), 15, c.selected, c.enabled,
                                                 c.dropped, back, c.position);
        EXPECT_EQ(Hex(c.frame), Hex(canvas.At(50, 0)));
        EXPECT_EQ(Hex(back), Hex(canvas.At(50, 11)));
        // (102, 11) lies inside the drop button at the right of the field. On an idle toolbar it
        // keeps the backdrop, and in an idle menu it takes 53.
        EXPECT_EQ(Hex(c.buttonInside), Hex(canvas.At(102, 11)));
        ASSERT_EQ(1u, symbols.symbols().size());
        // The drop mark is one symbol, code 77, whose colour follows the state.
        EXPECT_EQ(77, symbols.symbols()[0].code);
        EXPECT_EQ(Hex(pm->LookupColor(c.markColour)), Hex(symbols.symbols()[0].color));
        // The text sits 3 pixels in from the field's left edge and ends at the button.
        EXPECT_EQ(c.enabled ? 13 : 14, text.left);
        EXPECT_EQ(96, text.right);
    }
    // An edit with spin buttons: hot fill, the pressed half and the two arrows.
    symbols.clear();
    DibCanvas canvas(120, 24, kBackdrop);
    // Spin buttons in (84, 1, 99, 21). The upper half shows the hot fill 31, the lower the pressed
    // fill 33, and the left edge at x 84 is colour 32.
    pm->DrawEditField(CanvasDc(canvas), CRect(0, 0, 100, 22), 1, TRUE, back, CRect(84, 1, 99, 21), 5);
    EXPECT_EQ(Hex(pm->LookupColor(32)), Hex(canvas.At(50, 0)));
    EXPECT_EQ(Hex(back), Hex(canvas.At(50, 11)));
    EXPECT_EQ(Hex(pm->LookupColor(31)), Hex(canvas.At(92, 4)));
    EXPECT_EQ(Hex(pm->LookupColor(33)), Hex(canvas.At(92, 17)));
    EXPECT_EQ(Hex(pm->LookupColor(32)), Hex(canvas.At(84, 6)));
    // Two arrows drawn in order, codes 76 then 77, the second with the same code as the combo's
    // drop mark.
    ASSERT_EQ(2u, symbols.symbols().size());
    EXPECT_EQ(76, symbols.symbols()[0].code);
    EXPECT_EQ(77, symbols.symbols()[1].code);
}

TEST(OfficeXPTheme, APopupBarTellsItsOpenerAndGripper)
{
    EnsureToolkitServices();
    CQTKControl opener;
    auto* popup = new CQTKPopupBar();
    popup->ParentControl = &opener;
    popup->DoubleGripper = TRUE;
    // PopupBarFactsOf is static and reads the opener and the double-gripper flag straight from the
    // bar.
    const auto facts = CQTKCommandBarsOfficeXPTheme::PopupBarFactsOf(popup);
    EXPECT_EQ(&opener, facts.pOwner);
    EXPECT_TRUE(facts.bDoubleGripper);
    // The opener lives on the stack, so the popup's link to it is dropped before the popup is
    // released.
    popup->ParentControl = nullptr;
    popup->InternalRelease();
    // A plain bar has neither.
    TestBar bar(2, 5, 10, 10);
    // A bar made by TestBar has no parent control and no double gripper, so both facts come back
    // empty.
    const auto plain = CQTKCommandBarsOfficeXPTheme::PopupBarFactsOf(bar.bar);
    EXPECT_EQ(nullptr, plain.pOwner);
    EXPECT_FALSE(plain.bDoubleGripper);
}
