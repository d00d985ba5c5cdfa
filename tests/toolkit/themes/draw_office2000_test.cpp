// The classic look's state drawing on DIB sections: edges, fills, the checked pattern, text
// colours, grippers and embossed icons, with expected colours taken from the system colours.
#include <gtest/gtest.h>

#include "themes_test_support.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Checks the classic look's state drawing by painting onto DIB canvases filled with kBackdrop and
// probing chosen pixels against system colours. ExpectLook turns each Look into expected colours
// at four edge midpoints, three inside points and one point just outside, so a table of states can
// be checked case by case. The icon tests draw a 16 x 16 opaque icon at (5, 5) and probe where its
// black square lands. Some tests set a field on the look first: the sunken-checked flag, the menu
// text index or the faded-icon option. Those fields are set on every pass that reads them.
const COLORREF kBackdrop = RGB(0, 128, 0);

// CDC::FromHandle wraps the canvas's DC for the drawing calls, which take a CDC pointer.
CDC* Dc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}

// What a cell shows: nothing, a raised or sunken edge (with or without the checked pattern
// inside), or a fill in the highlight colour.
enum Look { Nothing, Raised, Sunken, SunkenPattern, Highlighted };

const char* LookName(Look look)
{
    // The array is indexed by the Look value, so its strings must stay in the enum's order.
    static const char* names[] = {"nothing", "raised", "sunken", "sunken with pattern", "highlighted"};
    return names[look];
}

// The checked pattern's colour at a pixel: a checkerboard anchored at the DC's origin whose even
// cells (x + y even) have the 3-D highlight and odd ones the face.
COLORREF PatternAt(int x, int y)
{
    // For example, (6, 6) has an even sum and shows the highlight, while (7, 6) has an odd sum and
    // shows the face.
    return (x + y) % 2 == 0 ? SysColor(COLOR_BTNHIGHLIGHT) : SysColor(COLOR_BTNFACE);
}

// For rc (3, 2, 29, 24) it probes the edges at (3, 13), (16, 2), (28, 13) and (16, 23). It probes
// inside at (16, 13), (17, 13) and (4, 3), and outside at (29, 24). Raised and Sunken expect
// backdrop at (4, 3), so their edges must be one pixel wide.
void ExpectLook(const DibCanvas& canvas, const CRect& rc, Look look)
{
    const COLORREF light = SysColor(COLOR_BTNHIGHLIGHT), dark = SysColor(COLOR_BTNSHADOW);
    // Nothing keeps the backdrop on all four edges as well as inside.
    COLORREF topLeft = kBackdrop, bottomRight = kBackdrop;
    switch (look) {
    case Raised: topLeft = light; bottomRight = dark; break;
    case Sunken:
    case SunkenPattern: topLeft = dark; bottomRight = light; break;
    case Highlighted: topLeft = bottomRight = SysColor(COLOR_HIGHLIGHT); break;
    case Nothing: break;
    }
    const int midX = (rc.left + rc.right) / 2, midY = (rc.top + rc.bottom) / 2;
    EXPECT_EQ(Hex(topLeft), Hex(canvas.At(rc.left, midY))) << "left edge";
    EXPECT_EQ(Hex(topLeft), Hex(canvas.At(midX, rc.top))) << "top edge";
    EXPECT_EQ(Hex(bottomRight), Hex(canvas.At(rc.right - 1, midY))) << "right edge";
    EXPECT_EQ(Hex(bottomRight), Hex(canvas.At(midX, rc.bottom - 1))) << "bottom edge";
    // The first two inside points are horizontal neighbours with opposite parities, so a pattern
    // must show both of its colours.
    for (POINT p : {POINT{midX, midY}, POINT{midX + 1, midY}, POINT{rc.left + 1, rc.top + 1}}) {
        COLORREF inside = kBackdrop;
        if (look == SunkenPattern)
            inside = PatternAt(p.x, p.y);
        else if (look == Highlighted)
            inside = SysColor(COLOR_HIGHLIGHT);
        EXPECT_EQ(Hex(inside), Hex(canvas.At(p.x, p.y))) << "inside at " << p.x << "," << p.y;
    }
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.right, rc.bottom))) << "outside";
}
}  // namespace

TEST(Office2000Theme, CellStatesGiveTheirEdgesFillsAndPattern)
{
    ThemeZero pm;
    // A pressed button with the mouse gone draws raised. A checked button shows the pattern only
    // while it is neither hot nor pressed. Rows with bar type 2 at position 5 fill with the
    // highlight instead of drawing edges. With the sunken flag set, a checked row keeps the
    // pattern even when selected, and an open row draws nothing. The same open row at position 4
    // is sunken.
    struct Case
    {
        const char* name;
        BOOL sunkenChecked;
        int selected, pressed;
        BOOL enabled, checked, popuped;
        int barType, position;
        Look look;
    } cases[] = {
        {"idle button", FALSE, 0, 0, TRUE, FALSE, FALSE, 1, 0, Nothing},
        {"hot button", FALSE, 1, 0, TRUE, FALSE, FALSE, 1, 0, Raised},
        {"pressed under the mouse", FALSE, 1, 1, TRUE, FALSE, FALSE, 1, 0, Sunken},
        {"pressed, mouse gone", FALSE, 0, 1, TRUE, FALSE, FALSE, 1, 0, Raised},
        {"clicked until executed", FALSE, 0, 2, TRUE, FALSE, FALSE, 1, 0, Sunken},
        {"pressed by keyboard", FALSE, 1, 3, TRUE, FALSE, FALSE, 1, 0, Sunken},
        {"popup open", FALSE, 0, 0, TRUE, FALSE, TRUE, 1, 0, Sunken},
        {"checked", FALSE, 0, 0, TRUE, TRUE, FALSE, 1, 0, SunkenPattern},
        {"checked and hot", FALSE, 1, 0, TRUE, TRUE, FALSE, 1, 0, Sunken},
        {"checked and pressed", FALSE, 0, 1, TRUE, TRUE, FALSE, 1, 2, Sunken},
        {"disabled and checked", FALSE, 0, 0, FALSE, TRUE, FALSE, 1, 0, Sunken},
        {"disabled, selected by keyboard", FALSE, 2, 0, FALSE, FALSE, FALSE, 1, 0, Sunken},
        {"disabled, under the mouse", FALSE, 1, 1, FALSE, FALSE, FALSE, 1, 0, Nothing},
        {"menu bar item hot", FALSE, 1, 0, TRUE, FALSE, FALSE, 0, 0, Raised},
        {"popup row selected", FALSE, 1, 0, TRUE, FALSE, FALSE, 2, 5, Highlighted},
        {"popup row pressed", FALSE, 0, 1, TRUE, FALSE, FALSE, 2, 5, Highlighted},
        {"popup row idle", FALSE, 0, 0, TRUE, FALSE, FALSE, 2, 5, Nothing},
        {"popup row checked", FALSE, 0, 0, TRUE, TRUE, FALSE, 2, 5, SunkenPattern},
        {"popup row checked and selected", FALSE, 1, 0, TRUE, TRUE, FALSE, 2, 5, Sunken},
        {"popup row open", FALSE, 0, 0, TRUE, FALSE, TRUE, 2, 5, Sunken},
        {"sunken rows: checked", TRUE, 0, 0, TRUE, TRUE, FALSE, 2, 5, SunkenPattern},
        {"sunken rows: checked and selected", TRUE, 1, 0, TRUE, TRUE, FALSE, 2, 5, SunkenPattern},
        {"sunken rows: selected", TRUE, 1, 0, TRUE, FALSE, FALSE, 2, 5, Highlighted},
        {"sunken rows: open submenu", TRUE, 0, 0, TRUE, FALSE, TRUE, 2, 5, Nothing},
        {"sunken rows off the popup position", TRUE, 0, 0, TRUE, FALSE, TRUE, 2, 4, Sunken},
    };
    // m_bSunkenCheckedPopupItems is set on every pass, so no case inherits the previous case's
    // value.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << LookName(c.look));
        pm->m_bSunkenCheckedPopupItems = c.sunkenChecked;
        DibCanvas canvas(40, 30, kBackdrop);
        // rc ends at 29 and 24 inside the 40 x 30 canvas, which leaves room for ExpectLook's
        // outside probe.
        const CRect rc(3, 2, 29, 24);
        pm->DrawRectangle(Dc(canvas), rc, c.selected, c.pressed, c.enabled, c.checked, c.popuped, c.barType,
                          c.position);
        ExpectLook(canvas, rc, c.look);
    }
}

TEST(Office2000Theme, TheCheckedPatternRestoresTheDcColours)
{
    ThemeZero pm;
    // The DC's text and background colours are set to values the look does not draw with, so a
    // call that leaves its own colours behind is caught.
    DibCanvas canvas(20, 20, kBackdrop);
    ::SetTextColor(canvas.dc(), RGB(1, 2, 3));
    ::SetBkColor(canvas.dc(), RGB(4, 5, 6));
    // A checked, enabled toolbar button, the case that draws the pattern.
    pm->DrawRectangle(Dc(canvas), CRect(0, 0, 20, 20), FALSE, FALSE, TRUE, TRUE, FALSE, 1, 0);
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(canvas.dc()));
    EXPECT_EQ(RGB(4, 5, 6), ::GetBkColor(canvas.dc()));
    // Both parities are present, side by side.
    EXPECT_EQ(Hex(PatternAt(6, 6)), Hex(canvas.At(6, 6)));
    // (6, 6) and (7, 6) are neighbours well inside the edges with opposite parities, so both
    // pattern colours must appear next to each other.
    EXPECT_EQ(Hex(PatternAt(7, 6)), Hex(canvas.At(7, 6)));
    EXPECT_NE(canvas.At(6, 6), canvas.At(7, 6));
}

TEST(Office2000Theme, TextColoursFollowTheStateBarAndMenuIndex)
{
    ThemeZero pm;
    // The menu index is read only for popup rows and for a toolbar at position 5; a toolbar at
    // position 0 ignores it. A selected checked row takes the button text colour, not the
    // highlight text. A negative index falls back to entry 0.
    struct Case
    {
        const char* name;
        int menuIndex;
        BOOL selected, enabled, checked;
        int barType, position;
        COLORREF expected;
    } cases[] = {
        {"disabled anywhere", 18, TRUE, FALSE, FALSE, 2, 5, SysColor(COLOR_GRAYTEXT)},
        {"popup row selected", 18, TRUE, TRUE, FALSE, 2, 5, SysColor(COLOR_HIGHLIGHTTEXT)},
        {"popup row selected and checked", 18, TRUE, TRUE, TRUE, 2, 5, SysColor(COLOR_BTNTEXT)},
        {"popup row idle", 18, FALSE, TRUE, FALSE, 2, 5, SysColor(COLOR_BTNTEXT)},
        {"toolbar button", 18, TRUE, TRUE, FALSE, 1, 0, SysColor(COLOR_BTNTEXT)},
        {"popup toolbar uses the menu index", 5, FALSE, TRUE, FALSE, 1, 5, SysColor(COLOR_WINDOW)},
        {"toolbar ignores the menu index", 5, FALSE, TRUE, FALSE, 1, 0, SysColor(COLOR_BTNTEXT)},
        {"negative menu index is colour 0", -3, FALSE, TRUE, FALSE, 2, 5, RGB(12, 34, 56)},
    };
    // Entry 0 gets a colour of its own, so that "colour 0" shows.
    pm->ColorEntry(0).SetCustomValue(RGB(12, 34, 56));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index is set on every pass, so a case never sees the previous case's value.
        pm->m_nMenuTextColorIndex = c.menuIndex;
        EXPECT_EQ(Hex(c.expected),
                  Hex(pm->GetRectangleTextColor(c.selected, FALSE, c.enabled, c.checked, FALSE, c.barType, c.position)));
    }
}

TEST(Office2000Theme, TearOffGripperFillsAllButItsBottomRowInTheCaptionColours)
{
    ThemeZero pm;
    for (BOOL selected : {TRUE, FALSE}) {
        DibCanvas canvas(40, 12, kBackdrop);
        // Both states return a height of 8 for an 8-high rectangle. They paint rows 0 to 6 edge to
        // edge and leave row 7 as backdrop.
        const CSize size = pm->DrawTearOffGripper(Dc(canvas), CRect(0, 0, 40, 8), selected, TRUE);
        EXPECT_EQ(CSize(0, 8), size);
        const COLORREF expected = SysColor(selected ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        EXPECT_EQ(Hex(expected), Hex(canvas.At(0, 0)));
        EXPECT_EQ(Hex(expected), Hex(canvas.At(39, 6)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(20, 7)));
    }
    // With the last argument FALSE the size is still returned, but nothing is drawn.
    DibCanvas untouched(40, 12, kBackdrop);
    EXPECT_EQ(CSize(0, 8), pm->DrawTearOffGripper(Dc(untouched), CRect(0, 0, 40, 8), TRUE, FALSE));
    EXPECT_EQ(Hex(kBackdrop), Hex(untouched.At(5, 5)));
}

TEST(Office2000Theme, ResizeGripperDotsSitWhereTheKindPutsThem)
{
    ThemeZero pm;
    // The probes need the dot colour to differ from COLOR_WINDOW; if they were equal, a dot could
    // not be told from the pixel beside it.
    const COLORREF dot = pm->LookupColor(38), under = SysColor(COLOR_WINDOW);
    ASSERT_NE(dot, under);
    struct Case
    {
        int kind;
        std::vector<POINT> dots;
    } cases[] = {
        // Height only: four dots in a row three pixels below the top, around the centre (30).
        {2, {{22, 3}, {26, 3}, {30, 3}, {34, 3}}},
        // Both directions: three dots in the bottom-right corner.
        {1, {{56, 36}, {52, 36}, {56, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DibCanvas canvas(60, 40, kBackdrop);
        pm->DrawPopupResizeGripper(Dc(canvas), CRect(0, 0, 60, 40), c.kind);
        // Each dot is two pixels on a diagonal in the dot colour, with the window colour one step
        // further down-right and the backdrop to its left. For kind 2 at (22, 3): (22, 3) and (23,
        // 4) are dot, (24, 5) is window, and (21, 3) is untouched.
        for (POINT p : c.dots) {
            EXPECT_EQ(Hex(dot), Hex(canvas.At(p.x, p.y))) << p.x << "," << p.y;
            EXPECT_EQ(Hex(dot), Hex(canvas.At(p.x + 1, p.y + 1)));
            EXPECT_EQ(Hex(under), Hex(canvas.At(p.x + 2, p.y + 2)));
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(p.x - 1, p.y)));
        }
    }
}

namespace
{
// A 16 x 16 icon without alpha: white with a black square from (4, 4) to (12, 12).
HICON SquareIcon()
{
    return MakeOpaqueIcon(RGB(255, 255, 255), {{{4, 4, 12, 12}, RGB(0, 0, 0)}});
}
}  // namespace

TEST(Office2000Theme, DisabledBitmapIconsAreEmbossedUnlessFaded)
{
    ThemeZero pm;
    // The icon is 16 x 16 with only a normal image. The asserts confirm it takes the raster,
    // non-alpha path that the emboss drawing is for.
    CQTKImageManagerIcon icon(1, 16, 16, nullptr);
    CQTKImageManagerImageHandle handle(SquareIcon(), FALSE);
    ASSERT_TRUE(icon.SetNormalImage(handle));
    ASSERT_TRUE(icon.IsRaster());
    ASSERT_FALSE(icon.IsAlphaImage());
    const COLORREF shadow = SysColor(COLOR_BTNSHADOW), light = SysColor(COLOR_BTNHIGHLIGHT);
    for (BOOL faded : {FALSE, TRUE}) {
        SCOPED_TRACE(faded ? "faded" : "embossed");
        // The faded option is set before each draw, so the two passes differ in that option alone.
        pm->m_iconOptions.FadedDisabledIcons = faded;
        DibCanvas canvas(30, 30, kBackdrop);
        // Drawn at (5, 5), the icon's black square covers canvas columns and rows 9 to 16.
        pm->DrawImage(Dc(canvas), CPoint(5, 5), CSize(16, 16), &icon, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE);
        if (!faded) {
            // The shadow silhouette on the square, the highlight copy peeking out one pixel
            // down-right, and the white of the icon left out.
            EXPECT_EQ(Hex(shadow), Hex(canvas.At(5 + 8, 5 + 8)));
            EXPECT_EQ(Hex(shadow), Hex(canvas.At(5 + 4, 5 + 4)));
            // The highlight copy is shifted one pixel, so it covers 10..17, and (17, 17) is the
            // corner only it reaches.
            EXPECT_EQ(Hex(light), Hex(canvas.At(5 + 12, 5 + 12)));
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5 + 1, 5 + 1)));
        } else {
            // The disabled image itself: the icon's white is drawn, and no shadow silhouette.
            EXPECT_NE(Hex(kBackdrop), Hex(canvas.At(5 + 1, 5 + 1)));
            EXPECT_NE(Hex(shadow), Hex(canvas.At(5 + 8, 5 + 8)));
        }
    }
}

TEST(Office2000Theme, IconStatesPickTheirImageAndOffset)
{
    ThemeZero pm;
    CQTKImageManagerIcon icon(1, 16, 16, nullptr);
    CQTKImageManagerImageHandle handle(SquareIcon(), FALSE);
    ASSERT_TRUE(icon.SetNormalImage(handle));
    struct Case
    {
        const char* name;
        // Keyboard selection (selected 2) and the pressed states shift the image one pixel right
        // and down; being hot alone does not.
        int selected;
        int pressed;
        int dx;
    } cases[] = {
        {"idle", FALSE, 0, 0},
        {"hot", TRUE, 0, 0},
        {"pressed under the mouse", TRUE, 1, 1},
        {"selected by keyboard", 2, 0, 1},
        {"clicked until executed", FALSE, 2, 1},
        {"pressed by keyboard", TRUE, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(30, 30, kBackdrop);
        pm->DrawImage(Dc(canvas), CPoint(5, 5), CSize(16, 16), &icon, c.selected, c.pressed, TRUE, FALSE, FALSE, TRUE);
        // The square's top-left corner lands at (9, 9), moved by the offset.
        EXPECT_NE(Hex(kBackdrop), Hex(canvas.At(9 + c.dx, 9 + c.dx)));
        // (9 + dx, 9 + dx) must be the square's black corner, and the pixel diagonally before it
        // must not be black. Together they pin the shift to exactly dx.
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas.At(9 + c.dx, 9 + c.dx)));
        EXPECT_NE(Hex(RGB(0, 0, 0)), Hex(canvas.At(8 + c.dx, 8 + c.dx)));
    }
}
