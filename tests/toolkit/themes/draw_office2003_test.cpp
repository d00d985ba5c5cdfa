// The gradient look: its fixed colour schemes, derived gradients, state gradients, bar and dock
// shading, grippers, separators, expand buttons and the show-all bubble, on DIB sections. Scheme
// colours are typed from the look's table; the system theme is pinned because Wine's own visual
// style is detected as none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flat_themes_test_support.h"
#include "toolkit/base/color_manager.h"
#include "platform/winapp.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"
#include "toolkit/themes/vs2010_theme.h"

namespace
{
// Checks the gradient look's fixed colour schemes and its drawing on DIB canvases filled with
// kBackdrop. ThemeTwo is given the system theme to pin: 1, 4 and 5 give the blue colours, 2 olive,
// 3 silver, and 7 no scheme at all. Bar faces and dock areas are compared between a default DC and
// one in GM_ADVANCED, and between a whole redraw and a clipped one, within one step per channel.
// The status-style tests hook entries in the status wrapper's private table to record which window
// and class the look opens.
const COLORREF kBackdrop = RGB(0, 128, 0);

// The range is inclusive and works either way round, so a gradient's two ends can be given in any
// order; for example, Between(200, 255, 151) is true.
bool Between(int value, int a, int b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// A bar window inside a parent window, the way a toolbar sits in its dock area.
class DockedBar
{
public:
    // Toolkit services are set up before any bar exists. The child is placed x pixels into a
    // parent of parentWidth, both height pixels high, so the bar has a position inside its dock
    // area.
    DockedBar(int parentWidth, int x, int width, int height)
    {
        EnsureToolkitServices();
        parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, parentWidth, height, nullptr, nullptr, nullptr,
                                   nullptr);
        child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, x, 0, width, height, parent, nullptr, nullptr, nullptr);
        bar = new CQTKCommandBar();
        bar->Type = 1;
        bar->Position = 0;
        bar->Attach(child);
    }
    // The bar releases the child before its reference is dropped and before destroying the parent
    // takes the child with it.
    ~DockedBar()
    {
        bar->Detach();
        bar->InternalRelease();
        ::DestroyWindow(parent);
    }
    HWND parent, child;
    CQTKCommandBar* bar;
};
}  // namespace

TEST(Office2003Theme, SchemesPutTheirFixedColoursInPlace)
{
    struct Sample
    {
        int systemTheme;
        COLORREF c30, c41, c43, c53, faceFirst, dockSecond, caption, shadow;
    } samples[] = {
        {1, RGB(196, 219, 249), RGB(246, 246, 246), RGB(0, 45, 150), RGB(203, 225, 252), RGB(221, 236, 254),
         RGB(196, 218, 250), RGB(42, 102, 201), RGB(22, 30, 54)},
        {2, RGB(209, 222, 173), RGB(244, 244, 238), RGB(117, 141, 94), RGB(216, 227, 182), RGB(244, 247, 222),
         RGB(242, 241, 228), RGB(116, 134, 94), RGB(31, 34, 25)},
        {3, RGB(219, 218, 228), RGB(253, 250, 255), RGB(124, 124, 148), RGB(214, 211, 231), RGB(249, 249, 255),
         RGB(243, 243, 247), RGB(122, 121, 153), RGB(36, 32, 41)},
        // The two later styles take the blue colours.
        {4, RGB(196, 219, 249), RGB(246, 246, 246), RGB(0, 45, 150), RGB(203, 225, 252), RGB(221, 236, 254),
         RGB(196, 218, 250), RGB(42, 102, 201), RGB(22, 30, 54)},
        {5, RGB(196, 219, 249), RGB(246, 246, 246), RGB(0, 45, 150), RGB(203, 225, 252), RGB(221, 236, 254),
         RGB(196, 218, 250), RGB(42, 102, 201), RGB(22, 30, 54)},
    };
    // Checked first against the look's own kSchemeColorIndexes, so the rows of kFixed line up with
    // the entries the look fills.
    const int indexes[13] = {38, 39, 40, 41, 43, 31, 32, 37, 50, 33, 36, 30, 47};
    // Blue (also 4 and 5), olive, silver, in the order of the indexes above.
    const COLORREF kFixed[13][3] = {
        {RGB(39, 65, 118), RGB(81, 94, 51), RGB(84, 84, 117)},
        {RGB(106, 140, 203), RGB(96, 128, 88), RGB(110, 109, 143)},
        {RGB(109, 150, 208), RGB(159, 174, 122), RGB(168, 167, 190)},
        {RGB(246, 246, 246), RGB(244, 244, 238), RGB(253, 250, 255)},
        {RGB(0, 45, 150), RGB(117, 141, 94), RGB(124, 124, 148)},
        {RGB(255, 238, 194), RGB(255, 238, 194), RGB(255, 238, 194)},
        {RGB(0, 0, 128), RGB(63, 93, 56), RGB(75, 75, 111)},
        {RGB(0, 0, 128), RGB(63, 93, 56), RGB(75, 75, 111)},
        {RGB(0, 0, 128), RGB(63, 93, 56), RGB(75, 75, 111)},
        {RGB(254, 128, 62), RGB(254, 128, 62), RGB(254, 128, 62)},
        {RGB(255, 192, 111), RGB(255, 192, 111), RGB(255, 192, 111)},
        {RGB(196, 219, 249), RGB(209, 222, 173), RGB(219, 218, 228)},
        {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(indexes[i], CQTKCommandBarsOffice2003Theme::kSchemeColorIndexes[i]);
    for (const Sample& s : samples) {
        SCOPED_TRACE("system theme " + std::to_string(s.systemTheme));
        ThemeTwo pm(s.systemTheme);
        EXPECT_EQ(1u, pm->m_bSchemeColors);
        EXPECT_EQ(Hex(s.c30), Hex(pm->LookupColor(30)));
        EXPECT_EQ(Hex(s.c41), Hex(pm->LookupColor(41)));
        EXPECT_EQ(Hex(s.c43), Hex(pm->LookupColor(43)));
        EXPECT_EQ(Hex(s.c53), Hex(pm->LookupColor(53)));
        EXPECT_EQ(Hex(RGB(255, 238, 194)), Hex(pm->LookupColor(31)));
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(pm->LookupColor(47)));
        EXPECT_EQ(Hex(s.faceFirst), Hex(pm->m_grcToolbarFace.clrLight.GetEffective()));
        EXPECT_EQ(Hex(s.dockSecond), Hex(pm->m_grcDockBar.clrDark.GetEffective()));
        EXPECT_EQ(Hex(s.caption), Hex(pm->m_clrCaptionBackColor.GetEffective()));
        EXPECT_EQ(Hex(s.caption), Hex(pm->LookupColor(61)));
        // Entries 35, 58 and 60 share one grey in every scheme.
        for (int index : {35, 58, 60})
            EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(pm->LookupColor(index))) << "colour " << index;
        // The menu's icon column follows the toolbar face.
        EXPECT_EQ(Hex(s.faceFirst), Hex(pm->m_grcIconColumn.clrLight.GetEffective()));
        // Every fixed entry of the scheme is in the table, typed from the scheme tables.
        const int column = s.systemTheme == 2 ? 1 : s.systemTheme == 3 ? 2 : 0;
        // Column 0 serves system themes 1, 4 and 5, column 1 serves 2, and column 2 serves 3.
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(Hex(kFixed[i][column]), Hex(pm->LookupColor(indexes[i]))) << "colour " << indexes[i];
        EXPECT_EQ(Hex(s.shadow), Hex(pm->m_pShadowManager->m_clrShadow));
    }
    // Only system themes 1 to 5 have schemes, so 0 and 6 give no table.
    EXPECT_EQ(nullptr, CQTKCommandBarsOffice2003Theme::SchemeOf(0));
    EXPECT_EQ(nullptr, CQTKCommandBarsOffice2003Theme::SchemeOf(6));
}

TEST(Office2003Theme, WithoutASchemeStatesAreFlatButTheGradientsStay)
{
    // Wine's own style is detected as no scheme: the automatic setting gives none.
    ThemeTwo pm(7);
    ASSERT_EQ(0, pm->GetSystemTheme());
    EXPECT_EQ(0u, pm->m_bSchemeColors);
    // light mixes 20.5 percent of colour 15 with 79.5 percent of colour 5, rounded to nearest. For
    // example, with 255 from colour 15 and 200 from colour 5, (255 x 205 + 200 x 795 + 500) / 1000
    // = 211.
    const COLORREF c5 = pm->LookupColor(5), c15 = pm->LookupColor(15);
    auto mix = [](int a, int b) { return (a * 205 + b * 795 + 500) / 1000; };
    const COLORREF light = RGB(mix(GetRValue(c15), GetRValue(c5)), mix(GetGValue(c15), GetGValue(c5)),
                               mix(GetBValue(c15), GetBValue(c5)));
    // The toolbar face runs from light to colour 15, and the dock bar runs the other way.
    EXPECT_EQ(Hex(light), Hex(pm->m_grcToolbarFace.clrLight.GetEffective()));
    EXPECT_EQ(Hex(c15), Hex(pm->m_grcToolbarFace.clrDark.GetEffective()));
    EXPECT_EQ(Hex(c15), Hex(pm->m_grcDockBar.clrLight.GetEffective()));
    EXPECT_EQ(Hex(light), Hex(pm->m_grcDockBar.clrDark.GetEffective()));
    // A hot toolbar button is the flat look's solid rectangle.
    DibCanvas canvas(40, 30, kBackdrop);
    // A hot toolbar button without a scheme: colour 31 at the top and bottom inside rows and
    // colour 32 on the left edge, with no gradient in between.
    pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 30, 24), 1, 0, TRUE, 0, FALSE, 1, 0);
    EXPECT_EQ(Hex(pm->LookupColor(31)), Hex(canvas.At(16, 4)));
    EXPECT_EQ(Hex(pm->LookupColor(31)), Hex(canvas.At(16, 21)));
    EXPECT_EQ(Hex(pm->LookupColor(32)), Hex(canvas.At(2, 12)));
    // The icon column still shades.
    DibCanvas column(40, 30, kBackdrop);
    pm->FillPopupIconColumn(CanvasDc(column), 0, 0, 40, 30, FALSE);
    // Unequal ends of one row show that the icon column still shades without a scheme.
    EXPECT_NE(column.At(0, 10), column.At(39, 10));
}

TEST(Office2003Theme, LowColourGivesPlainFaces)
{
    // With the desktop at 8 bits per pixel, each of the four gradients listed must come out as
    // colour 15 at both ends.
    ScopedDesktopBits bits(8);
    ThemeTwo pm(7);
    const COLORREF face = pm->LookupColor(15);
    for (const auto* grc : {&pm->m_grcToolbarFace, &pm->m_grcDockBar, &pm->m_grcPopuped, &pm->m_grcExpandButton}) {
        EXPECT_EQ(Hex(face), Hex(grc->clrLight.GetEffective()));
        EXPECT_EQ(Hex(face), Hex(grc->clrDark.GetEffective()));
    }
}

TEST(Office2003Theme, StateGradientsAndTheirBorders)
{
    ThemeTwo pm(1);
    // The scheme gives 32, 37 and 50 one colour; apart, a border taken from the wrong entry shows.
    const COLORREF kHotBorder = RGB(10, 0, 128), kCheckedBorder = RGB(20, 0, 128), kPressedBorder = RGB(30, 0, 128);
    pm->ColorEntry(32).SetCustomValue(kHotBorder);
    pm->ColorEntry(37).SetCustomValue(kCheckedBorder);
    pm->ColorEntry(50).SetCustomValue(kPressedBorder);
    // A disabled button selected from the keyboard still gets the hot gradient, or the clicked one
    // when checked, each with the pressed border. A disabled checked button keeps the checked
    // gradient with the grey the scheme gives entries 35, 58 and 60. Indeterminate (checked 2) is
    // a solid fill.
    struct Case
    {
        const char* name;
        int selected, pressed;
        BOOL enabled;
        int checked;
        BOOL popuped;
        int barType, position;
        COLORREF border;
        COLORREF first, second;  // the gradient's ends (equal for a solid fill)
    } cases[] = {
        {"hot", 1, 0, TRUE, 0, FALSE, 1, 0, kHotBorder, RGB(255, 244, 200), RGB(255, 212, 151)},
        {"clicked", 0, 2, TRUE, 0, FALSE, 1, 0, kPressedBorder, RGB(254, 142, 75), RGB(255, 209, 139)},
        {"checked", 0, 0, TRUE, 1, FALSE, 1, 0, kCheckedBorder, RGB(255, 213, 140), RGB(255, 173, 85)},
        {"indeterminate", 0, 0, TRUE, 2, FALSE, 1, 0, kPressedBorder, RGB(216, 231, 252), RGB(216, 231, 252)},
        {"disabled, keyboard", 2, 0, FALSE, 0, FALSE, 1, 0, kPressedBorder, RGB(255, 244, 200), RGB(255, 212, 151)},
        {"disabled, keyboard, checked", 3, 0, FALSE, 1, FALSE, 1, 0, kPressedBorder, RGB(254, 142, 75),
         RGB(255, 209, 139)},
        {"disabled, checked", 0, 0, FALSE, 1, FALSE, 1, 0, RGB(141, 141, 141), RGB(255, 213, 140),
         RGB(255, 173, 85)},
        {"popped up, even in a menu", 0, 0, TRUE, 0, TRUE, 2, 5, RGB(0, 45, 150), RGB(227, 239, 255),
         RGB(147, 181, 231)},
        {"a menu row is the flat look's", 1, 0, TRUE, 0, FALSE, 2, 5, kHotBorder, RGB(255, 238, 194),
         RGB(255, 238, 194)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(40, 60, kBackdrop);
        const CRect rc(2, 2, 30, 52);
        pm->DrawRectangle(CanvasDc(canvas), rc, c.selected, c.pressed, c.enabled, c.checked, c.popuped, c.barType,
                          c.position);
        // (2, 27) is the left edge at mid-height of rc (2, 2, 30, 52).
        EXPECT_EQ(Hex(c.border), Hex(canvas.At(2, 27)));
        // Top to bottom: near the top the first colour, near the bottom the second.
        for (int y : {4, 27, 49}) {
            // Each sample must lie between the two ends in every channel, which for a solid fill
            // means equal to it.
            const COLORREF p = canvas.At(16, y);
            EXPECT_TRUE(Between(GetRValue(p), GetRValue(c.first), GetRValue(c.second)) &&
                        Between(GetGValue(p), GetGValue(c.first), GetGValue(c.second)) &&
                        Between(GetBValue(p), GetBValue(c.first), GetBValue(c.second)))
                << "y " << y << ": " << Hex(p);
        }
        // For a real gradient the top and bottom samples must also differ, which a flat fill in
        // either end colour would fail.
        if (c.first != c.second) {
            EXPECT_NE(canvas.At(16, 4), canvas.At(16, 49));
        }
        // A DC in the advanced graphics mode gets the system's own fill and the edges drawn over
        // it; every other DC must come out the same, ring and shading, down to the smallest face.
        for (const CRect& face : {rc, CRect(5, 6, 8, 9), CRect(5, 6, 7, 30)}) {
            // The canvas named plain is the GM_ADVANCED one, while kept stays in the default mode.
            // The 3 x 3 and 2 x 24 faces test the smallest sizes the edges and shading must
            // handle.
            DibCanvas kept(40, 60, kBackdrop), plain(40, 60, kBackdrop);
            ::SetGraphicsMode(plain.dc(), GM_ADVANCED);
            pm->DrawRectangle(CanvasDc(kept), face, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                              c.barType, c.position);
            pm->DrawRectangle(CanvasDc(plain), face, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                              c.barType, c.position);
            // Counts pixels that differ by more than one step in any channel; every face size must
            // count zero.
            int wrong = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 40; ++x)
                    wrong += !ColorNear(kept.At(x, y), plain.At(x, y), 1);
            EXPECT_EQ(0, wrong) << "face " << face.Width() << " x " << face.Height();
        }
    }
}

TEST(Office2003Theme, AWrappedToolbarHasTheGradientOnItsFirstRowOnly)
{
    ThemeTwo pm(1);
    TestBar bar(1, 0, 100, 50);
    // Two controls on separate rows. The second's Wrap flag starts a new row at y 24.
    CQTKControl* first = bar.bar->GetControls()->Add(1, 1);
    CQTKControl* second = bar.bar->GetControls()->Add(1, 2);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    first->Rect = CRect(5, 2, 30, 22);
    first->RowRect = CRect(0, 0, 100, 22);
    second->Rect = CRect(5, 26, 30, 46);
    second->RowRect = CRect(0, 24, 100, 46);
    second->Wrap = TRUE;
    DibCanvas canvas(100, 50, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), bar.bar);
    // The dark end colour fills the wrapped row and the rows below it, while the first row is
    // lighter near its top, so the gradient spans the first row only.
    const COLORREF faceEnd = RGB(129, 169, 226);
    EXPECT_EQ(Hex(faceEnd), Hex(canvas.At(50, 30)));
    EXPECT_EQ(Hex(faceEnd), Hex(canvas.At(50, 47)));
    EXPECT_NE(Hex(faceEnd), Hex(canvas.At(50, 3)));
    // The shadow line along the bottom from x = 5, and the rounded corners left to the dock.
    EXPECT_EQ(Hex(RGB(59, 97, 156)), Hex(canvas.At(50, 49)));
    EXPECT_NE(Hex(RGB(59, 97, 156)), Hex(canvas.At(4, 49)));
    EXPECT_NE(Hex(faceEnd), Hex(canvas.At(3, 48)));
    EXPECT_NE(Hex(faceEnd), Hex(canvas.At(1, 30)));
}

TEST(Office2003Theme, DockAreaAndFlatBarContinueOneGradient)
{
    ThemeTwo pm(1);
    // The bar sits at x 120 in a 400-wide parent, and the 0x80 style bit marks it flat.
    DockedBar docked(400, 120, 150, 30);
    docked.bar->Style |= 0x80;
    DibCanvas area(400, 30, kBackdrop), bar(150, 30, kBackdrop);
    // The dock area is drawn as the whole 400-wide band; its gradient runs across, so x 0 and x
    // 399 must differ.
    pm->FillDockArea(CanvasDc(area), {0, 0, CRect(0, 0, 400, 30), FALSE});
    pm->FillCommandBarEntry(CanvasDc(bar), docked.bar);
    EXPECT_NE(area.At(0, 10), area.At(399, 10));
    // The bar's part of the band is cut out of the same gradient; the cut's end colours are
    // computed, so a channel may round one step apart.
    for (int x : {0, 1, 75, 149}) {
        // Bar x corresponds to dock-area x + 120.
        const COLORREF a = area.At(120 + x, 10), b = bar.At(x, 10);
        EXPECT_LE(std::abs(GetRValue(a) - GetRValue(b)), 1) << "x " << x << ": " << Hex(a) << " " << Hex(b);
        EXPECT_LE(std::abs(GetGValue(a) - GetGValue(b)), 1) << "x " << x << ": " << Hex(a) << " " << Hex(b);
        EXPECT_LE(std::abs(GetBValue(a) - GetBValue(b)), 1) << "x " << x << ": " << Hex(a) << " " << Hex(b);
    }
    // Without continuing the dock's band the bar would start at the gradient's first colour.
    EXPECT_GT(std::abs(GetGValue(bar.At(0, 10)) - GetGValue(area.At(0, 10))), 2);
}

// A toolbar face is painted whole when the bar is shown and cut to one button's rectangle when
// that button turns hot; both must put the same pixels in the cut, and the caller's clip must
// still hold afterwards (the gripper and the buttons are drawn under it next). A DC in the
// advanced graphics mode takes the clipped way with the system's fill: the rounded strip, the
// rows under it and the dock's corners must come out in the same places.
TEST(Office2003Theme, AHotButtonsRedrawPaintsWhatTheWholeFacePaintsThere)
{
    ThemeTwo pm(1);
    DockedBar docked(400, 120, 150, 30);
    // Each bar gets controls whose row rectangles decide where the face's strip and the dock
    // shading fall.
    docked.bar->GetControls()->Add(1, 1)->RowRect = CRect(0, 2, 150, 24);
    TestBar wrapped(1, qtkBarTop, 100, 50);
    wrapped.Control(1, CRect(5, 2, 30, 22))->RowRect = CRect(0, 0, 100, 22);
    CQTKControl* second = wrapped.Control(1, CRect(5, 26, 30, 46));
    second->RowRect = CRect(0, 24, 100, 46);
    second->Wrap = TRUE;
    TestBar bottom(1, qtkBarBottom, 120, 26);
    bottom.Control(1, CRect(10, 2, 40, 24))->RowRect = CRect(0, 2, 120, 24);
    TestBar empty(1, qtkBarTop, 80, 24);
    // Side bars: the strip runs down the bar and is shaded across its first column.
    DockedBar left(60, 8, 30, 120);
    left.bar->Position = qtkBarLeft;
    left.bar->GetControls()->Add(1, 1)->RowRect = CRect(2, 0, 24, 120);
    // This scene matches the left one above, except that the parent gets the 0x0100 style bit and
    // the row starts at x 0.
    DockedBar plain(60, 8, 30, 120);
    plain.bar->Position = qtkBarLeft;
    plain.bar->GetControls()->Add(1, 1)->RowRect = CRect(0, 0, 22, 120);
    ::SetWindowLongW(plain.parent, GWL_STYLE, ::GetWindowLongW(plain.parent, GWL_STYLE) | 0x0100);
    TestBar right(1, qtkBarRight, 26, 100);
    right.Control(1, CRect(2, 4, 24, 30))->RowRect = CRect(0, 0, 26, 100);
    TestBar bareSide(1, qtkBarRight, 24, 80);
    struct Scene
    {
        const char* name;
        CQTKCommandBar* bar;
        int cx, cy;
    } scenes[] = {
        {"a docked bar with rows under its strip", docked.bar, 150, 30},
        {"a wrapped bar", wrapped.bar, 100, 50},
        {"a bottom bar filled by its row", bottom.bar, 120, 26},
        {"a bar without controls", empty.bar, 80, 24},
        {"a left bar with dock shading right of its column", left.bar, 30, 120},
        {"a left bar in a plain dock area", plain.bar, 30, 120},
        {"a right bar filled by its column", right.bar, 26, 100},
        {"a side bar without controls", bareSide.bar, 24, 80},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        // whole holds the face drawn in a default DC. clipped holds the same face in GM_ADVANCED,
        // which takes the clipped way.
        DibCanvas whole(scene.cx, scene.cy, kBackdrop), clipped(scene.cx, scene.cy, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(whole), scene.bar);
        ::SetGraphicsMode(clipped.dc(), GM_ADVANCED);
        pm->FillCommandBarEntry(CanvasDc(clipped), scene.bar);
        // wrong caps reported failures at five for the whole scene, across the mode comparison and
        // every cut, so one broken face does not flood the log.
        int wrong = 0;
        for (int y = 0; y < scene.cy && wrong < 5; ++y)
            for (int x = 0; x < scene.cx && wrong < 5; ++x)
                if (!ColorNear(whole.At(x, y), clipped.At(x, y), 1)) {
                    ++wrong;
                    ADD_FAILURE() << "the clipped way differs at " << x << "," << y << ": " << Hex(whole.At(x, y))
                                  << " against " << Hex(clipped.At(x, y));
                }
        // The cuts cover a button, the top-left corner, the bottom-right corner, a band across the
        // bar and a rectangle low on the left; each is first cut down to the canvas.
        const CRect cuts[] = {CRect(30, 4, 60, 20),  CRect(0, 0, 8, 8),
                              CRect(scene.cx - 10, scene.cy - 6, scene.cx, scene.cy),
                              CRect(0, 10, scene.cx, 14), CRect(3, 30, 21, 52)};
        for (const CRect& wanted : cuts) {
            // The DC's clip box ends where its bitmap does.
            CRect cut;
            // A cut that misses the canvas is skipped. For example, on the 26-wide right bar, (30,
            // 4, 60, 20) lies entirely outside.
            if (!cut.IntersectRect(&wanted, CRect(0, 0, scene.cx, scene.cy)))
                continue;
            // The clip is set on the DC before the face is drawn, as a hot button's redraw does.
            DibCanvas hot(scene.cx, scene.cy, kBackdrop);
            ::IntersectClipRect(hot.dc(), cut.left, cut.top, cut.right, cut.bottom);
            pm->FillCommandBarEntry(CanvasDc(hot), scene.bar);
            CRect box;
            ::GetClipBox(hot.dc(), &box);
            // The clip box must come back as exactly the cut, so whatever is drawn next is still
            // held to it.
            EXPECT_TRUE(box == cut) << "the caller's clip after the face: " << box.left << "," << box.top << ","
                                    << box.right << "," << box.bottom;
            for (int y = 0; y < scene.cy && wrong < 5; ++y)
                for (int x = 0; x < scene.cx && wrong < 5; ++x) {
                    // Inside the cut the redraw must match the whole face exactly, and outside it
                    // the backdrop must stay untouched.
                    const COLORREF want = cut.PtInRect(CPoint(x, y)) ? whole.At(x, y) : kBackdrop;
                    if (hot.At(x, y) != want) {
                        ++wrong;
                        ADD_FAILURE() << "cut " << cut.left << "," << cut.top << "," << cut.right << ","
                                      << cut.bottom << ": pixel " << x << "," << y << " is " << Hex(hot.At(x, y))
                                      << " instead of " << Hex(want);
                    }
                }
        }
    }
    // The faces that edit the clip to round their corners hand the caller's clip back too.
    TestBar side(1, qtkBarLeft, 30, 120);
    // Both faces are drawn in GM_ADVANCED under a clip of (2, 3, 20, 30). (25, 10) lies outside
    // that clip and must stay backdrop.
    for (CQTKCommandBar* bar : {side.bar, wrapped.bar}) {
        DibCanvas hot(100, 120, kBackdrop);
        ::SetGraphicsMode(hot.dc(), GM_ADVANCED);
        ::IntersectClipRect(hot.dc(), 2, 3, 20, 30);
        pm->FillCommandBarEntry(CanvasDc(hot), bar);
        CRect box;
        ::GetClipBox(hot.dc(), &box);
        EXPECT_TRUE(box == CRect(2, 3, 20, 30)) << "position " << bar->GetPosition() << ": " << box.left << ","
                                                << box.top << "," << box.right << "," << box.bottom;
        EXPECT_EQ(Hex(kBackdrop), Hex(hot.At(25, 10)));
    }
}

TEST(Office2003Theme, DockAreasByStyleAndFrame)
{
    ThemeTwo pm(1);
    // A composed frame makes a top dock area solid black but leaves a bottom one shaded. Either
    // style bit alone gives a solid fill in (196, 218, 250).
    struct Case
    {
        const char* name;
        int position;
        DWORD style;
        BOOL dwm;
        bool gradient;
        COLORREF solid;
    } cases[] = {
        {"top under a composed frame: black", 0, 0, TRUE, false, RGB(0, 0, 0)},
        {"bottom under a composed frame: shaded", 1, 0, TRUE, true, 0},
        {"plain-face style", 0, 0x4000, FALSE, false, RGB(196, 218, 250)},
        {"other plain-face style", 2, 0x0100, FALSE, false, RGB(196, 218, 250)},
        {"shaded", 0, 0, FALSE, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(300, 20, kBackdrop);
        // The braced list supplies the position, style, rectangle and composed-frame flag, in that
        // order.
        pm->FillDockArea(CanvasDc(canvas), {c.position, c.style, CRect(0, 0, 300, 20), c.dwm});
        if (c.gradient) {
            // A shaded dock area starts at (158, 190, 245) on the left and must end in a different
            // colour on the right.
            EXPECT_EQ(Hex(RGB(158, 190, 245)), Hex(canvas.At(0, 10)));
            EXPECT_NE(canvas.At(0, 10), canvas.At(299, 10));
        } else {
            EXPECT_EQ(Hex(c.solid), Hex(canvas.At(0, 10)));
            EXPECT_EQ(Hex(c.solid), Hex(canvas.At(299, 10)));
        }
    }
}

TEST(Office2003Theme, BubblePixelsFollowTheIntensityTable)
{
    // A few bytes typed from the table: x = 0, y = 0 is clear; x = 8, y = 15 is the dark edge.
    EXPECT_EQ(0xff, CQTKCommandBarsOffice2003Theme::kBubbleIntensity[0 * 16 + 0]);
    EXPECT_EQ(0xea, CQTKCommandBarsOffice2003Theme::kBubbleIntensity[0 * 16 + 5]);
    EXPECT_EQ(0x00, CQTKCommandBarsOffice2003Theme::kBubbleIntensity[8 * 16 + 15]);
    EXPECT_EQ(0x5a, CQTKCommandBarsOffice2003Theme::kBubbleIntensity[15 * 16 + 9]);
    EXPECT_EQ(0x36, CQTKCommandBarsOffice2003Theme::kBubbleIntensity[3 * 16 + 13]);

    ThemeTwo pm(1);
    // The bubble runs between first and second, and first must be the look's own bubble light
    // before any pixel is checked.
    const COLORREF first = RGB(227, 239, 254), second = RGB(129, 169, 226);
    ASSERT_EQ(Hex(first), Hex(pm->m_grcBubble.clrLight.GetEffective()));
    ASSERT_EQ(1, pm->m_ilBubble.GetImageCount());
    // ILD_TRANSPARENT leaves masked pixels alone, so clear pixels keep the backdrop.
    DibCanvas canvas(16, 16, kBackdrop);
    ::ImageList_Draw(pm->m_ilBubble.GetSafeHandle(), 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    int clear = 0;
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 16; ++y) {
            // The table is read as x times 16 plus y, so x picks a run of 16 bytes and y the byte
            // within it.
            const int c = CQTKCommandBarsOffice2003Theme::kBubbleIntensity[x * 16 + y];
            // A byte of 255 is clear: BubblePixel returns kBubbleMask for it, and the drawn image
            // leaves the pixel as it was.
            if (c == 255) {
                ++clear;
                EXPECT_EQ(CQTKCommandBarsOffice2003Theme::kBubbleMask,
                          CQTKCommandBarsOffice2003Theme::BubblePixel(x, y, first, second));
                EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(x, y))) << x << "," << y;
                continue;
            }
            // The intensity c moves each channel from second (at 0) toward first, with integer
            // division truncating toward zero. For example, for c = 128 the red channel is 129 -
            // 128 x (129 - 227) / 255 = 129 + 49 = 178.
            auto channel = [c](int f, int s) { return s - c * (s - f) / 255; };
            const COLORREF expected =
                RGB(channel(227, 129), channel(239, 169), channel(254, 226));
            EXPECT_EQ(Hex(expected), Hex(CQTKCommandBarsOffice2003Theme::BubblePixel(x, y, first, second)));
            EXPECT_EQ(Hex(expected), Hex(canvas.At(x, y))) << x << "," << y;
        }
    }
    // The table's clear corners: 8 + 6 + 4 + 2 pixels at the top rows and the same at the bottom.
    EXPECT_EQ(40, clear);
}

TEST(Office2003Theme, ExpandButtonsDrawTheirSymbolsTwice)
{
    ThemeTwo pm(1);
    // SymbolRecorder collects every symbol drawn while it lives, with its code, colour and box.
    SymbolRecorder symbols;
    const COLORREF shade = pm->LookupColor(20), glyph = pm->LookupColor(46);
    struct Case
    {
        const char* name;
        int position;
        int cx, cy;
        CRect placed;
        int arrow, more;
    } cases[] = {
        {"toolbar", 0, 200, 26, {188, 1, 200, 26}, 104, 83},
        {"left-docked bar", 2, 26, 200, {0, 188, 26, 200}, 102, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(1, c.position, c.cx, c.cy);
        CQTKControl* button = bar.Control(1, CRect(0, 0, 0, 0));
        // A call with no DC and FALSE only places the button, on the last 12 pixels across a
        // toolbar or down a left-docked bar.
        pm->DrawSpecialControl(nullptr, SpecialExpandButton, button, bar.bar, FALSE, nullptr);
        EXPECT_EQ(c.placed, button->GetRect());
        // With hidden set to 1 a second symbol is added, and each symbol is drawn twice: 2 draws
        // without hidden controls and 4 with them.
        for (int hidden : {0, 1}) {
            symbols.clear();
            DibCanvas canvas(c.cx, c.cy, kBackdrop);
            pm->DrawSpecialControl(CanvasDc(canvas), SpecialExpandButton, button, bar.bar, TRUE, &hidden);
            const auto& drawn = symbols.symbols();
            ASSERT_EQ(hidden ? 4u : 2u, drawn.size());
            const size_t half = drawn.size() / 2;
            // The first half of the list holds the shade copies and the second half the glyphs, in
            // the same order.
            for (size_t i = 0; i < half; ++i) {
                // The highlight copy one pixel right and down, then the glyph itself.
                EXPECT_EQ(drawn[i].code, drawn[i + half].code);
                EXPECT_EQ(Hex(shade), Hex(drawn[i].color));
                EXPECT_EQ(Hex(glyph), Hex(drawn[i + half].color));
                EXPECT_EQ(drawn[i + half].box.left + 1, drawn[i].box.left);
                EXPECT_EQ(drawn[i + half].box.top + 1, drawn[i].box.top);
            }
            EXPECT_EQ(c.arrow, drawn[0].code);
            if (hidden) {
                EXPECT_EQ(c.more, drawn[1].code);
            }
            // The button is shaded with the expand gradient and its bar-side edge left alone.
            const CRect rc = button->GetRect();
            EXPECT_NE(Hex(kBackdrop), Hex(canvas.At(rc.CenterPoint().x, rc.CenterPoint().y)));
            // The edge next to the bar is the left column on a toolbar and the top row on a side
            // bar.
            if (c.position == 0)
                EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.left, rc.CenterPoint().y)));
            else
                EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.CenterPoint().x, rc.top)));
        }
    }
}

TEST(Office2003Theme, ShowAllButtonDrawsTheBubbleAndABlackChevron)
{
    ThemeTwo pm(1);
    SymbolRecorder symbols;
    // Entry 0 gets a colour the drawing does not use, so a chevron drawn in entry 0 instead of
    // black would show.
    pm->ColorEntry(0).SetCustomValue(RGB(1, 200, 3));
    TestBar menu(2, 5, 100, 30);
    CQTKControl* button = menu.Control(1, CRect(0, 0, 100, 18));
    DibCanvas canvas(100, 30, kBackdrop);
    EXPECT_EQ(CSize(0, 18), pm->DrawSpecialControl(CanvasDc(canvas), SpecialPopupExpandButton, button, menu.bar,
                                                   TRUE, nullptr));
    ASSERT_EQ(1u, symbols.symbols().size());
    EXPECT_EQ(99, symbols.symbols()[0].code);
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(symbols.symbols()[0].color));
    // A 16 x 16 box centred in the 100-wide row, since (100 - 16) / 2 = 42, running from y 1 to
    // 17.
    EXPECT_EQ(CRect(42, 1, 58, 17), symbols.symbols()[0].box);
    // The bubble sits in the chevron's box, so canvas pixel (50, 9) is the bubble's (8, 8).
    EXPECT_EQ(Hex(CQTKCommandBarsOffice2003Theme::BubblePixel(8, 8, RGB(227, 239, 254), RGB(129, 169, 226))),
              Hex(canvas.At(42 + 8, 1 + 8)));
}

TEST(Office2003Theme, DottedGrippersAndHighlightedSeparators)
{
    ThemeTwo pm(1);
    const COLORREF dark = pm->LookupColor(38), light = pm->LookupColor(5), line = pm->LookupColor(39),
                   highlight = pm->LookupColor(20);
    for (DWORD noHighlight : {0u, 1u}) {
        SCOPED_TRACE(noHighlight ? "without highlights" : "with highlights");
        // Both flags change together on each pass, and the bar and canvases are rebuilt each pass.
        pm->m_bNoGripperHighlight = noHighlight;
        pm->m_bNoSeparatorHighlight = noHighlight;
        TestBar bar(1, 0, 140, 30);
        DibCanvas canvas(140, 30, kBackdrop);
        // The gripper reports a width of 6 and no height.
        EXPECT_EQ(CSize(6, 0), pm->DrawCommandBarGripper(CanvasDc(canvas), bar.bar, TRUE));
        // Dots sit at x 6 every 4 rows from y 5 to 21. Each has a light corner at (8, y + 2) only
        // while highlights are on, and y 25 lies past the last dot.
        for (int y = 5; y < 23; y += 4) {
            EXPECT_EQ(Hex(dark), Hex(canvas.At(6, y))) << "y " << y;
            EXPECT_EQ(Hex(noHighlight ? kBackdrop : light), Hex(canvas.At(8, y + 2))) << "y " << y;
        }
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(6, 25)));

        CQTKControl* control = bar.Control(1, CRect(40, 2, 90, 28));
        // For the control at x 40, the separator line lands at x 36 and its highlight one pixel
        // right and down; y 5 is above the line.
        control->RowRect = CRect(0, 2, 120, 28);
        DibCanvas sep(140, 30, kBackdrop);
        pm->DrawCommandBarSeparator(CanvasDc(sep), bar.bar, control, TRUE);
        EXPECT_EQ(Hex(line), Hex(sep.At(36, 15)));
        EXPECT_EQ(Hex(kBackdrop), Hex(sep.At(36, 5)));
        EXPECT_EQ(Hex(noHighlight ? kBackdrop : highlight), Hex(sep.At(37, 16)));
    }
}

TEST(Office2003Theme, DockabilityBaseKindAndFamilyMembers)
{
    ThemeTwo pm(1);
    // This look reports base kind 2 and brings its own status-bar and message-bar paint managers.
    EXPECT_EQ(2, pm->BaseTheme());
    EXPECT_TRUE(pm->m_bThemedStatusBar);
    ASSERT_NE(nullptr, pm->GetStatusBarPaintManager());
    EXPECT_EQ(RUNTIME_CLASS(CQTKStatusBarThemeOffice2003), pm->GetStatusBarPaintManager()->GetRuntimeClass());
    // The message bar shades like the dock areas and takes the toolbars' shadow colour.
    ASSERT_NE(nullptr, pm->GetMessageBarPaintManager());
    ASSERT_EQ(RUNTIME_CLASS(CQTKMessageBarThemeOffice2003), pm->GetMessageBarPaintManager()->GetRuntimeClass());
    auto* messageBar = static_cast<CQTKMessageBarThemeOffice2003*>(pm->GetMessageBarPaintManager());
    EXPECT_EQ(Hex(RGB(158, 190, 245)), Hex(messageBar->m_grcDockBar.clrLight.GetEffective()));
    EXPECT_EQ(Hex(RGB(59, 97, 156)), Hex(messageBar->m_clrToolbarShadow));
    struct Case
    {
        DWORD flags, style;
        BOOL dockable;
    } cases[] = {
        {0x01, 0, TRUE},
        {0x0F, 0, TRUE},
        {0x00, 0, FALSE},
        {0x10, 0, FALSE},
        {0x04, 0x80, FALSE},
    };
    // Each case builds a fresh bar at position 4, so only the flags and style differ between
    // cases.
    for (const auto& c : cases) {
        TestBar bar(1, 4, 10, 10);
        bar.bar->Flags = c.flags;
        bar.bar->Style |= c.style;
        EXPECT_EQ(c.dockable, pm->IsDockableCommandBar(bar.bar)) << std::hex << c.flags << " " << c.style;
    }
}

namespace
{
// -1 is a value no recorded call produces, so a refresh that never opens the status style leaves
// it visible.
HWND g_statusOpenedFor = reinterpret_cast<HWND>(-1);
const wchar_t* g_statusOpenedClass = nullptr;
// Records the window and class it is asked for and returns no theme, so no style is really opened.
HTHEME WINAPI RecordOpen(HWND hwnd, LPCWSTR classList)
{
    g_statusOpenedFor = hwnd;
    g_statusOpenedClass = classList;
    return nullptr;
}

// Returns the index of the first table entry with the given name, or -1 when none matches.
int ThemeEntryOf(const char* name)
{
    for (int i = 0; i < CQTKWinThemeWrapper::EntryCount; ++i) {
        LPCSTR entry = QTKThemeEntryName(i);
        if (entry && std::strcmp(entry, name) == 0)
            return i;
    }
    return -1;
}
}  // namespace

// The status-bar style class is opened for the thread's main window, by the gradient look and the
// looks built on it.
TEST(Office2003Theme, TheStatusStyleIsOpenedForTheMainWindow)
{
    EnsureToolkitServices();
    TestWindow frame;
    ASSERT_NE(nullptr, frame.hwnd());
    CWnd main;
    main.Attach(frame.hwnd());
    {
        // m_pMainWnd is cleared before the scoped application ends, and the application ends
        // before main is detached.
        CWinApp app(L"status class");
        app.m_pMainWnd = &main;
        CQTKCommandBarsOffice2003Theme* looks[] = {new CQTKCommandBarsOffice2003Theme(),
                                                   new CQTKVisualStudio2010Theme()};
        for (CQTKCommandBarsOffice2003Theme* pm : looks) {
            // A private table lets the hook replace OpenThemeData for this wrapper alone.
            pm->m_pThemeStatus->CreatePrivateTable();
            pm->m_pThemeStatus->SetTableEntry(ThemeEntryOf("OpenThemeData"), reinterpret_cast<void*>(&RecordOpen));
            // Reset before every refresh, so the second look cannot pass on the first look's
            // record.
            g_statusOpenedFor = reinterpret_cast<HWND>(-1);
            pm->RefreshMetrics();
            EXPECT_EQ(frame.hwnd(), g_statusOpenedFor) << pm->BaseTheme();
            EXPECT_STREQ(L"STATUS", g_statusOpenedClass) << pm->BaseTheme();
            pm->InternalRelease();
        }
        app.m_pMainWnd = nullptr;
    }
    main.Detach();
}

namespace
{
// A non-null handle returned by the hook below. Closing it and asking its colours also go to
// hooks, so those calls stay within this file.
const HTHEME kFakeStatusTheme = reinterpret_cast<HTHEME>(0x5A7A);
HTHEME WINAPI OpenFakeStatus(HWND hwnd, LPCWSTR classList)
{
    g_statusOpenedFor = hwnd;
    g_statusOpenedClass = classList;
    return kFakeStatusTheme;
}
HRESULT WINAPI CloseFakeStatus(HTHEME)
{
    return S_OK;
}
// Fails every colour request on the status handle.
HRESULT WINAPI NoStatusColour(HTHEME, int, int, int, COLORREF*)
{
    return E_FAIL;
}
}  // namespace

// The 2010 look keeps the status-bar style only for a main window: on a thread without one it
// holds none after its refresh, although the gradient look's refresh it builds on opened one.
TEST(Office2003Theme, The2010LookKeepsNoStatusStyleWithoutAMainWindow)
{
    EnsureToolkitServices();
    TestWindow frame;
    ASSERT_NE(nullptr, frame.hwnd());
    CWnd main;
    main.Attach(frame.hwnd());
    CQTKVisualStudio2010Theme* pm = new CQTKVisualStudio2010Theme();
    pm->m_pThemeStatus->CreatePrivateTable();
    pm->m_pThemeStatus->SetTableEntry(ThemeEntryOf("OpenThemeData"), reinterpret_cast<void*>(&OpenFakeStatus));
    pm->m_pThemeStatus->SetTableEntry(ThemeEntryOf("CloseThemeData"), reinterpret_cast<void*>(&CloseFakeStatus));
    pm->m_pThemeStatus->SetTableEntry(ThemeEntryOf("GetThemeColor"), reinterpret_cast<void*>(&NoStatusColour));
    {
        SCOPED_TRACE("no application thread");
        // No CWinApp exists yet, so there is no main window to open the style for.
        ASSERT_EQ(nullptr, AfxGetMainWnd());
        pm->RefreshMetrics();
        EXPECT_EQ(nullptr, pm->m_pThemeStatus->GetTheme());
    }
    {
        CWinApp app(L"status class");
        SCOPED_TRACE("an application without a main window");
        pm->RefreshMetrics();
        EXPECT_EQ(nullptr, pm->m_pThemeStatus->GetTheme());
        SCOPED_TRACE("with a main window");
        app.m_pMainWnd = &main;
        // Reset to nullptr, so the check below sees only this refresh's call.
        g_statusOpenedFor = nullptr;
        pm->RefreshMetrics();
        // Once a main window exists, the refresh keeps the handle the hook returned, opened for
        // that window.
        EXPECT_EQ(kFakeStatusTheme, pm->m_pThemeStatus->GetTheme());
        EXPECT_EQ(frame.hwnd(), g_statusOpenedFor);
        app.m_pMainWnd = nullptr;
    }
    pm->InternalRelease();
    main.Detach();
}

// A dialog bar's side gripper shows whether the keyboard focus lies in the bar.
TEST(Office2003Theme, TheSideGripperFollowsTheDialogBarsFocus)
{
    ThemeTwo pm(1);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    CQTKDialogBar* bar = new CQTKDialogBar();
    bar->Attach(window);
    struct Case
    {
        BOOL active;
        DWORD scheme;
        COLORREF top, bottom;  // the fill near the top and the bottom of the gripper
    } cases[] = {
        {FALSE, 1, RGB(221, 236, 254), RGB(129, 169, 226)},
        {TRUE, 1, RGB(255, 213, 140), RGB(255, 173, 85)},
        {TRUE, 0, pm->LookupColor(36), pm->LookupColor(36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active ? "active" : "inactive");
        // Active and the scheme flag change per case; with no scheme the gripper is a solid fill
        // in colour 36.
        bar->Active = c.active;
        pm->m_bSchemeColors = c.scheme;
        DibCanvas canvas(60, 80, kBackdrop);
        const CSize size = pm->DrawCommandBarSideGripper(CanvasDc(canvas), bar, TRUE);
        // The client rectangle shrunk by 3 and cut to the gripper's height.
        const int bottom = 3 + size.cy - 1;
        // The gripper starts 3 pixels in, so its last row is 3 + cy - 1; for example, a gripper 74
        // high ends at row 76. A tolerance of 8 allows for shading near the ends.
        EXPECT_TRUE(ColorNear(c.top, canvas.At(30, 3), 8)) << Hex(canvas.At(30, 3));
        EXPECT_TRUE(ColorNear(c.bottom, canvas.At(30, bottom), 8)) << Hex(canvas.At(30, bottom));
    }
    bar->Detach();
    bar->InternalRelease();
    ::DestroyWindow(window);
}

namespace
{
// True when every channel differs by at most tolerance. It is used with EXPECT_PRED3, so a failure
// prints all three arguments.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
}  // namespace

// Faces of side and floating bars in the blue scheme: the side bar's gradient runs left to right
// from its second column, under three rows of dock shading, with a shadow on its right; the
// floating bar's gradient starts again at every wrapped row below its caption band, inside a
// two-pixel frame with rounded inner corners.
TEST(Office2003Theme, SideAndFloatingBarFacesFollowTheirRows)
{
    ThemeTwo pm(1);
    const COLORREF faceLight = RGB(221, 236, 254), faceDark = RGB(129, 169, 226), shadow = RGB(59, 97, 156),
                   dockLight = RGB(158, 190, 245), frame = RGB(42, 102, 201);
    {
        TestBar side(qtkBarTypeNormal, qtkBarLeft, 30, 120);
        DibCanvas canvas(30, 120, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), side.bar);
        // Each probe carries its own per-channel tolerance; the shadow probes allow none.
        struct Probe
        {
            const char* what;
            int x, y;
            COLORREF colour;
            int tolerance;
        } probes[] = {
            {"face, second column", 1, 60, faceLight, 6},
            {"face, right", 28, 60, faceDark, 12},
            {"dock shading above the face", 15, 1, dockLight, 10},
            {"shadow from y 5", 29, 5, shadow, 0},
            {"shadow", 29, 60, shadow, 0},
            {"shadow's last row", 29, 117, shadow, 0},
        };
        for (const Probe& p : probes)
            EXPECT_PRED3(Near, p.colour, canvas.At(p.x, p.y), p.tolerance) << p.what << ": " << Hex(canvas.At(p.x, p.y));
        // The shadow runs from y 5 through y 117 on a 120-high bar, which is 113 rows, or height -
        // 7.
        EXPECT_NE(Hex(shadow), Hex(canvas.At(29, 4))) << "the shadow starts at y 5";
        EXPECT_NE(Hex(shadow), Hex(canvas.At(29, 118))) << "the shadow is height - 7 long";
        EXPECT_FALSE(Near(canvas.At(0, 60), faceLight, 6)) << "the first column keeps the dock shading";
    }
    {
        TestBar floating(qtkBarTypeNormal, qtkBarFloating, 120, 70);
        floating.bar->ModifyFlags(1, 0);   // dockable
        // The face walks the bar's own controls.
        CQTKControl* second = floating.bar->GetControls()->Add(qtkControlButton, 100);
        second->Rect = CRect(4, 44, 40, 66);
        second->Wrap = TRUE;
        second->RowRect = CRect(2, 44, 118, 66);
        DibCanvas canvas(120, 70, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), floating.bar);
        // The frame is two pixels wide. Both outer columns and rows 0, 68 and 69 are probed,
        // together with the inner corners at (2, 2), (117, 2), (2, 67) and (117, 67) that round
        // the face.
        for (const CPoint& pt : {CPoint(0, 30), CPoint(1, 30), CPoint(119, 30), CPoint(60, 0), CPoint(60, 69),
                                 CPoint(60, 68), CPoint(2, 2), CPoint(117, 2), CPoint(2, 67), CPoint(117, 67)})
            EXPECT_EQ(Hex(frame), Hex(canvas.At(pt.x, pt.y))) << "frame at " << pt.x << ", " << pt.y;
        EXPECT_EQ(Hex(pm->LookupColor(30)), Hex(canvas.At(60, 8))) << "caption band";
        // The caption band is at least 15 high; the face starts right under it.
        int top = 2;
        // top walks down from row 2 while the caption colour continues. For example, a band
        // covering rows 2 to 16 stops it at 17, just enough for the check below.
        while (top < 44 && canvas.At(60, top) == pm->LookupColor(30))
            ++top;
        EXPECT_GE(top, 2 + 15);
        EXPECT_PRED3(Near, faceLight, canvas.At(60, top), 6) << "first row starts light: " << Hex(canvas.At(60, top));
        // Row 43 is the last one before the wrapped row at 44, so the first gradient must have
        // reached its dark end there.
        EXPECT_PRED3(Near, faceDark, canvas.At(60, 43), 12) << "first row ends dark: " << Hex(canvas.At(60, 43));
        EXPECT_PRED3(Near, faceLight, canvas.At(60, 44), 6) << "the wrapped row starts light again: "
                                                              << Hex(canvas.At(60, 44));
        EXPECT_PRED3(Near, faceDark, canvas.At(60, 67 - 1), 12) << "and ends dark: " << Hex(canvas.At(60, 66));
    }
}

// The tear-off strip: a band of colour 41, then the strip in the tear-off colour (or the hot
// frame and fill), and a row of raised dots 32 pixels either side of the middle.
TEST(Office2003Theme, TearOffStripsByState)
{
    ThemeTwo pm(1);
    const COLORREF tearOff = RGB(169, 199, 240), band = RGB(246, 246, 246);
    const COLORREF dark = pm->LookupColor(38), light = pm->LookupColor(20);
    struct Case
    {
        const char* name;
        BOOL selected;
        COLORREF edge, inside;
    } cases[] = {
        {"idle", FALSE, tearOff, tearOff},
        {"hot", TRUE, pm->LookupColor(32), pm->LookupColor(31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(130, 14, kBackdrop);
        // The strip is 9 high and the call returns that height. The probes find the band at x 1
        // and x 120, the strip edge at x 2, and x 0 untouched.
        EXPECT_EQ(CSize(0, 9), pm->DrawTearOffGripper(CanvasDc(canvas), CRect(0, 0, 120, 9), c.selected, TRUE));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(0, 5)));
        EXPECT_EQ(Hex(band), Hex(canvas.At(1, 5))) << "band";
        EXPECT_EQ(Hex(band), Hex(canvas.At(120, 5))) << "band, right";
        EXPECT_EQ(Hex(c.edge), Hex(canvas.At(2, 5))) << "strip edge";
        EXPECT_EQ(Hex(c.inside), Hex(canvas.At(10, 5))) << "strip";
        // The strip spans 2..119: middle 61, dots from 29 to 89.
        EXPECT_EQ(Hex(c.inside), Hex(canvas.At(27, 4))) << "left of the dots";
        // x runs from 29 below 93 in steps of 4, giving 29, 33 and so on up to 89: sixteen dots,
        // each dark at row 4 with a light corner at (x + 2, 6).
        for (int x = 29; x < 93; x += 4) {
            EXPECT_EQ(Hex(dark), Hex(canvas.At(x, 4))) << "dot at " << x;
            EXPECT_EQ(Hex(light), Hex(canvas.At(x + 2, 6))) << "dot's light corner at " << x;
        }
        EXPECT_EQ(Hex(c.inside), Hex(canvas.At(95, 4))) << "right of the dots";
    }
}

// An open menu joins the item that opened it in its own face colour (41), where the flat look
// uses its toolbar face.
TEST(Office2003Theme, AnOpenMenuJoinsItsItemInTheMenuFace)
{
    ThemeTwo pm(1);
    TestBar toolbar(1, 0, 200, 24);
    // The item at 10..40 is the control the open menu joins.
    CQTKControl* item = toolbar.Control(2, CRect(10, 0, 40, 22));
    // The menu is then moved to x 9, so the item's columns 10 to 39 fall at menu columns 1 to 30.
    TestBar menu(2, 5, 100, 60);
    ::SetWindowPos(menu.bar->GetSafeHwnd(), nullptr, 9, 21, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    // Kept alive while the face is drawn, so the menu's fill can find the item it joins.
    StagedPopupFacts facts(item, FALSE);
    DibCanvas canvas(100, 60, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), menu.bar);
    const COLORREF frame = RGB(0, 45, 150), face = RGB(246, 246, 246);
    // On row 0 the frame marks the item's edges at x 1 and x 30, with the menu face (colour 41)
    // between them.
    EXPECT_EQ(Hex(frame), Hex(canvas.At(1, 0)));
    for (int x = 2; x < 30; ++x)
        EXPECT_EQ(Hex(face), Hex(canvas.At(x, 0))) << "x " << x;
    EXPECT_EQ(Hex(frame), Hex(canvas.At(30, 0)));
    // The interior of the menu is its face colour as well.
    EXPECT_EQ(Hex(face), Hex(canvas.At(50, 30)));
}
