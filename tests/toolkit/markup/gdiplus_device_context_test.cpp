// The GDI+ back end and the choice of back end, drawn into 32-bit DIB sections. Wine draws no
// antialiased edges, so only interiors, bounds and colours are checked (alpha byte masked), never
// edge or glyph pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "markup_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/gdiplus_device_context.h"
#include "toolkit/markup/core/markup_font.h"
#include "toolkit/markup/core/parallel_rows.h"
#include "toolkit/markup/core/transformation_matrix.h"

namespace
{
const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);

class GdiPlusBackEnd : public ::testing::Test
{
protected:
    // Each test first makes sure the toolkit services exist and fetches the GDI+ entry table; a
    // null table is a fatal failure in SetUp, so no test body runs without GDI+.
    void SetUp() override
    {
        EnsureToolkitServices();
        gp = GdiPlus();
        ASSERT_NE(gp, nullptr);
    }

    // A drawing context over the canvas without a markup context: GDI+ is tried.
    std::unique_ptr<CQTKMarkupDrawingContext> Open(DibCanvas& canvas)
    {
        // The caller owns the returned context. Tests destroy it, by reset or by leaving a scope,
        // before they read pixels back from the canvas.
        return std::make_unique<CQTKMarkupDrawingContext>(nullptr, canvas.dc(), nullptr);
    }

    // Tells which back end the drawing context chose. It returns the GDI+ device when the run-time
    // class matches and null when the context fell back to plain GDI, and the tests use that null
    // to check the choice.
    static CQTKMarkupGdiPlusDeviceContext* Plus(CQTKMarkupDrawingContext& dc)
    {
        CQTKMarkupDeviceContext* device = dc.GetDeviceContext();
        return device->IsKindOf(RUNTIME_CLASS(CQTKMarkupGdiPlusDeviceContext))
                   ? static_cast<CQTKMarkupGdiPlusDeviceContext*>(device)
                   : nullptr;
    }

    // GDI+ entry points the tests call directly, to build matrices and to read graphics state and
    // bitmap pixels back.
    CQTKGdiPlusEntryTable* gp = nullptr;
};

// Alpha defaults to opaque; the tests use 128 to get a half-covering paint and blend it over white
// or black.
QTKMarkupPaint Solid(COLORREF c, BYTE alpha = 255)
{
    return QTKMarkupPaint::SolidColor(MarkupColor(c, alpha));
}

// The gradient axis runs from (0,0) to (1,0). The sampling checks below expect it to be relative
// to the filled rectangle, so a 100-wide fill maps x 0..100 onto stop offsets 0..1.
QTKMarkupPaint Horizontal(std::initializer_list<QTKMarkupGradientStop> stops)
{
    QTKMarkupPaint p;
    p.kind = QTKMarkupPaint::LinearGradient;
    p.stops = stops;
    p.startX = 0;
    p.startY = 0;
    p.endX = 1;
    p.endY = 0;
    return p;
}

// Any pixel that is not exactly white counts as inked, so faint blending counts as well.
bool Inked(COLORREF c)
{
    return c != White;
}

TEST_F(GdiPlusBackEnd, OrdinaryDCTakesGdiPlusAndRightToLeftTakesGdi)
{
    // The two canvases differ only in layout. The right-to-left one makes the drawing context fall
    // back to GDI.
    DibCanvas plain(20, 20, White), mirrored(20, 20, White);
    ::SetLayout(mirrored.dc(), LAYOUT_RTL);
    // Half-transparent black shows which back end painted: GDI+ blends it to mid grey over white,
    // while GDI paints it fully black.
    const QTKMarkupPaint half = Solid(Black, 128);
    {
        auto dc = Open(plain);
        ASSERT_NE(Plus(*dc), nullptr);
        dc->FillRectangle(RECT{0, 0, 20, 20}, &half);
    }
    {
        auto dc = Open(mirrored);
        EXPECT_EQ(Plus(*dc), nullptr);
        dc->FillRectangle(RECT{0, 0, 20, 20}, &half);
    }
    ::SetLayout(mirrored.dc(), 0);
    // Black at alpha 128 over white leaves 255 * (1 - 128/255) = 127, and a tolerance of 2 is
    // allowed either way.
    EXPECT_TRUE(ColorNear(plain.At(10, 10), RGB(127, 127, 127), 2)); // blended
    EXPECT_EQ(mirrored.At(10, 10), Black);                             // opaque: no alpha on GDI
}

TEST_F(GdiPlusBackEnd, ASettingsReaderCanSwitchGdiPlusOff)
{
    // Whatever else the settings hold, this reader turns GDI+ off. It never touches the context
    // pointer it is given.
    auto reader = [](CQTKMarkupContext*, QTKMarkupDrawingSettings* s) { s->enableGdiPlus = FALSE; };
    // The previous reader is kept and put back at the end of the test; otherwise every later
    // drawing context would stay on GDI.
    QTKMarkupDrawingSettingsReader previous = SetMarkupDrawingSettingsReader(reader);
    DibCanvas canvas(4, 4);
    {
        // A non-null markup context is passed so that a context exists to hand to the reader. The
        // lambda does not dereference the reinterpreted canvas address.
        CQTKMarkupDrawingContext dc(reinterpret_cast<CQTKMarkupContext*>(&canvas), canvas.dc(), nullptr);
        EXPECT_FALSE(dc.GetDeviceContext()->IsKindOf(RUNTIME_CLASS(CQTKMarkupGdiPlusDeviceContext)));
    }
    SetMarkupDrawingSettingsReader(previous);
}

TEST_F(GdiPlusBackEnd, OpacityScalesAlphaByTruncation)
{
    DibCanvas canvas(40, 20, Black);
    auto dc = Open(canvas);
    CQTKMarkupGdiPlusDeviceContext* plus = Plus(*dc);
    ASSERT_NE(plus, nullptr);
    // Opacity multiplies the alpha of every colour converted from here on.
    dc->SetOpacity(0.5);
    // 255 * 0.5 = 127.5, which is truncated to 127 and not rounded to 128.
    EXPECT_EQ(plus->ToArgb(MarkupColor(Red, 255)) >> 24, 127u);
    // 128 * 0.5 = 64 exactly.
    EXPECT_EQ(plus->ToArgb(MarkupColor(Red, 128)) >> 24, 64u);
    // Only the alpha byte changes. The low 24 bits hold red, green and blue from high to low, so
    // RGB(1, 2, 3) becomes 0x010203, the reverse of COLORREF's byte order.
    EXPECT_EQ(plus->ToArgb(MarkupColor(RGB(1, 2, 3), 255)) & 0xFFFFFF, 0x010203u);
    const QTKMarkupPaint opaque = Solid(Red, 255), halfRed = Solid(Red, 128);
    dc->FillRectangle(RECT{0, 0, 20, 20}, &opaque);
    dc->FillRectangle(RECT{20, 0, 40, 20}, &halfRed);
    dc.reset();
    // Red at effective alpha 127 over black leaves 255 * 127/255 = 127 in the red channel.
    EXPECT_TRUE(ColorNear(canvas.At(10, 10), RGB(127, 0, 0), 1));
    // Red at effective alpha 64 over black leaves about 64 in red.
    EXPECT_TRUE(ColorNear(canvas.At(30, 10), RGB(64, 0, 0), 1));
}

TEST_F(GdiPlusBackEnd, GradientStopsAtSamplePointsAndUnorderedStopsSorted)
{
    DibCanvas canvas(100, 40, White);
    auto dc = Open(canvas);
    const QTKMarkupPaint ramp = Horizontal({{MarkupColor(Black), 0.0}, {MarkupColor(White), 1.0}});
    // The top band holds the black-to-white ramp across the full 100 pixels.
    dc->FillRectangle(RECT{0, 0, 100, 20}, &ramp);
    // Stops given as 0.8 then 0.2: blue up to 0.2, red from 0.8.
    const QTKMarkupPaint unordered = Horizontal({{MarkupColor(Red), 0.8}, {MarkupColor(Blue), 0.2}});
    dc->FillRectangle(RECT{0, 20, 100, 40}, &unordered);
    dc.reset();
    EXPECT_TRUE(ColorNear(canvas.At(0, 10), Black, 4));
    // Pixel 50 lies half way along the ramp, about 127. Pixel 25 lies a quarter of the way, about
    // 64.
    EXPECT_TRUE(ColorNear(canvas.At(50, 10), RGB(127, 127, 127), 4));
    EXPECT_TRUE(ColorNear(canvas.At(25, 10), RGB(64, 64, 64), 4));
    // Pixel 98 sits at about 0.98 of the ramp, roughly 250, so this check allows a wider
    // tolerance.
    EXPECT_TRUE(ColorNear(canvas.At(98, 10), White, 6));
    // Once sorted, blue's stop at 0.2 comes first, so everything before 0.2 takes blue.
    EXPECT_TRUE(ColorNear(canvas.At(10, 30), Blue, 4));
    EXPECT_TRUE(ColorNear(canvas.At(90, 30), Red, 4));
    // Pixel 50 lies half way between the stops at 0.2 and 0.8, so it is an even mix of red and
    // blue.
    EXPECT_TRUE(ColorNear(canvas.At(50, 30), RGB(127, 0, 127), 6));
}

TEST_F(GdiPlusBackEnd, DashGapsAndCaps)
{
    DibCanvas canvas(120, 60, White);
    auto dc = Open(canvas);
    const QTKMarkupPaint red = Solid(Red);
    // Dash lengths scale with the stroke thickness: one entry of 2 at thickness 2 gives 4 pixels,
    // and that single entry serves for both the dash and the gap.
    const std::vector<double> dashes = {2};
    QTKMarkupStroke dashed;
    dashed.thickness = 2;
    dashed.brush = &red;
    dashed.dashArray = &dashes; // 4 pixels on, 4 off
    dc->DrawLine(0, 10, 100, 10, &dashed);
    QTKMarkupStroke round;
    round.thickness = 10;
    round.brush = &red;
    // The checks below show cap code 2 reaching past the line ends, as a round cap does, and code
    // 0 stopping at them.
    round.startCap = round.endCap = 2;
    dc->DrawLine(20, 30, 60, 30, &round);
    QTKMarkupStroke flat = round;
    flat.startCap = flat.endCap = 0;
    dc->DrawLine(20, 50, 60, 50, &flat);
    dc.reset();
    int inkedDashes = 0, gaps = 0;
    // x runs over 2, 10, ..., 90, which is twelve periods of 8. Each step probes one dash middle
    // and, 4 pixels on, the middle of the gap after it.
    for (int x = 2; x < 96; x += 8)
    {
        inkedDashes += Inked(canvas.At(x, 10)) ? 1 : 0;    // middle of a dash
        gaps += Inked(canvas.At(x + 4, 10)) ? 0 : 1;       // middle of a gap
    }
    EXPECT_EQ(inkedDashes, 12);
    EXPECT_EQ(gaps, 12);
    EXPECT_TRUE(Inked(canvas.At(63, 30)));   // the round cap reaches past the end
    // The start cap also reaches about 5 pixels back, to x 15, so x 17 is inked.
    EXPECT_TRUE(Inked(canvas.At(17, 30)));
    EXPECT_FALSE(Inked(canvas.At(63, 50)));  // the flat one does not
    EXPECT_FALSE(Inked(canvas.At(17, 50)));
    // The flat-capped line is still drawn along its body.
    EXPECT_TRUE(Inked(canvas.At(40, 50)));
}

TEST_F(GdiPlusBackEnd, WorldTransformMovesInteriorPixels)
{
    DibCanvas canvas(60, 40, White);
    auto dc = Open(canvas);
    const QTKMarkupPaint blue = Solid(Blue);
    // The test owns the transform it gets back and keeps it to restore the untransformed state
    // after the rotated fill.
    std::unique_ptr<CQTKMarkupTransformationMatrix> saved(dc->GetTransform());
    ASSERT_NE(saved, nullptr);
    Gdiplus::GpMatrix* m = nullptr;
    ASSERT_EQ(gp->GdipCreateMatrix(&m), Gdiplus::Ok);
    gp->GdipRotateMatrix(m, 90, Gdiplus::MatrixOrderAppend);     // (x, y) -> (-y, x)
    // The translation is appended after the rotation, so it moves rotated coordinates. x 0..20, y
    // 0..10 turns into x -10..0, y 0..20, and the shift of 30 moves it to x 20..30.
    gp->GdipTranslateMatrix(m, 30, 0, Gdiplus::MatrixOrderAppend);
    CQTKMarkupGdiPlusTransformationMatrix turned(m);
    dc->SetTransform(&turned);
    dc->FillRectangle(RECT{0, 0, 20, 10}, &blue); // lands on x 20..30, y 0..20
    // The saved transform goes back before the origin offset, so the second fill is only
    // translated and not rotated.
    dc->SetTransform(saved.get());
    dc->OffsetOrigin(POINT{40, 25});
    dc->FillRectangle(RECT{0, 0, 10, 10}, &blue); // lands on 40..50, 25..35
    dc.reset();
    EXPECT_EQ(canvas.At(25, 15), Blue);
    // (5,5) and (15,5) both lie inside the untransformed rectangle. Finding them white shows the
    // rotation took effect.
    EXPECT_EQ(canvas.At(5, 5), White);
    EXPECT_EQ(canvas.At(15, 5), White);
    EXPECT_EQ(canvas.At(45, 30), Blue);
    EXPECT_EQ(canvas.At(35, 30), White);
}

TEST_F(GdiPlusBackEnd, FrameCornersAreNotPaintedTwice)
{
    DibCanvas canvas(50, 50, White);
    auto dc = Open(canvas);
    const QTKMarkupPaint half = Solid(Black, 128);
    // Each of the four edges is 2 pixels wide.
    const QTKMarkupThickness k = {2, 2, 2, 2};
    dc->DrawBorderFrame(RECT{10, 10, 40, 40}, &half, &k);
    dc.reset();
    // (11,25) lies in the left edge band, x 10..12, away from any corner.
    const COLORREF side = canvas.At(11, 25);
    EXPECT_TRUE(ColorNear(side, RGB(127, 127, 127), 2));
    // Were the top and left edges both painted at a corner, the half-black paint would cover it
    // twice and the corner would be darker than the side. The exact equality checks for that.
    EXPECT_EQ(canvas.At(11, 11), side);
    EXPECT_EQ(canvas.At(38, 38), side);
    EXPECT_EQ(canvas.At(25, 11), side);
    // The frame leaves the interior unpainted.
    EXPECT_EQ(canvas.At(25, 25), White);
}

TEST_F(GdiPlusBackEnd, StrokedEllipseLiesInsideItsRectangle)
{
    DibCanvas canvas(30, 30, White);
    auto dc = Open(canvas);
    const QTKMarkupPaint blue = Solid(Blue), red = Solid(Red);
    QTKMarkupStroke stroke;
    stroke.thickness = 2;
    stroke.brush = &red;
    dc->DrawEllipse(RECT{0, 0, 10, 10}, &stroke, &blue); // filled and stroked on (1, 1, 8, 8)
    dc.reset();
    EXPECT_EQ(canvas.At(5, 5), Blue);
    // (5,1) lies in the top of the stroke band and (1,5) in its left.
    EXPECT_EQ(canvas.At(5, 1), Red);
    EXPECT_EQ(canvas.At(1, 5), Red);
    // The rectangle's corner lies outside the ellipse curve, so it stays white.
    EXPECT_EQ(canvas.At(0, 0), White);
    EXPECT_EQ(canvas.At(12, 5), White);
}

TEST_F(GdiPlusBackEnd, QualityProfilesReadBackFromTheGraphics)
{
    DibCanvas canvas(4, 4);
    auto dc = Open(canvas);
    CQTKMarkupGdiPlusDeviceContext* plus = Plus(*dc);
    ASSERT_NE(plus, nullptr);
    struct Profile
    {
        int mode;
        BOOL text;
        int smoothing, pixelOffset, interpolation, hint;
    } table[] = {
        // GDI+ keeps low-quality interpolation as bilinear (3) and high quality as high-quality
        // bicubic (7): those are the values read back for the profiles' 1 and 2.
        {1, FALSE, 3, 3, 3, 0}, {2, TRUE, 1, 1, 3, 0}, {3, TRUE, 2, 2, 7, 4}, {4, FALSE, 4, 2, 7, 0},
        {0, TRUE, 4, 2, 7, 5},  {3, FALSE, 2, 2, 7, 0},
    };
    // SetSmoothingMode returns the mode that was set before, so the first call is expected to
    // report 0 for a fresh context.
    int previous = 0;
    for (const Profile& p : table)
    {
        // Each row sets a profile, checks that the previous profile's mode comes back, and then
        // reads all four settings from the GDI+ graphics.
        EXPECT_EQ(plus->SetSmoothingMode(p.mode, p.text), previous);
        previous = p.mode;
        Gdiplus::SmoothingMode s;
        Gdiplus::PixelOffsetMode o;
        Gdiplus::InterpolationMode i;
        Gdiplus::TextRenderingHint h;
        gp->GdipGetSmoothingMode(plus->GetGraphics(), &s);
        gp->GdipGetPixelOffsetMode(plus->GetGraphics(), &o);
        gp->GdipGetInterpolationMode(plus->GetGraphics(), &i);
        gp->GdipGetTextRenderingHint(plus->GetGraphics(), &h);
        EXPECT_EQ((int)s, p.smoothing) << "mode " << p.mode;
        EXPECT_EQ((int)o, p.pixelOffset) << "mode " << p.mode;
        EXPECT_EQ((int)i, p.interpolation) << "mode " << p.mode;
        EXPECT_EQ((int)h, p.hint) << "mode " << p.mode;
    }
    // Mode 9 is not one of the profiles: the call still returns the last mode, 3, and nothing
    // changes.
    EXPECT_EQ(plus->SetSmoothingMode(9, TRUE), 3); // unknown: nothing changes
}

TEST_F(GdiPlusBackEnd, ClipSaveAndRestore)
{
    DibCanvas canvas(40, 40, White);
    auto dc = Open(canvas);
    const QTKMarkupPaint red = Solid(Red), blue = Solid(Blue);
    // The handle records the clip as it stands now and is later handed to RestoreClip.
    HANDLE saved = dc->SaveClip();
    ASSERT_NE(saved, nullptr);
    dc->IntersectClipRect(RECT{0, 0, 10, 10});
    EXPECT_EQ(dc->GetClipBox().right, 10);
    // The fill covers the whole canvas, but only the 10 by 10 corner left by the clip is painted.
    dc->FillRectangle(RECT{0, 0, 40, 40}, &red);
    dc->RestoreClip(saved);
    // After the restore, the clip box again covers the full 40-pixel width.
    EXPECT_EQ(dc->GetClipBox().right, 40);
    dc->FillRectangle(RECT{20, 20, 40, 40}, &blue);
    dc.reset();
    EXPECT_EQ(canvas.At(5, 5), Red);
    // (15,15) lies outside both the clipped red fill and the blue one.
    EXPECT_EQ(canvas.At(15, 15), White);
    EXPECT_EQ(canvas.At(30, 30), Blue);
}

TEST_F(GdiPlusBackEnd, DedicatedDCShowsItsDrawingOnlyAfterEnd)
{
    DibCanvas canvas(40, 40, White);
    auto dc = Open(canvas);
    const RECT target = {10, 10, 20, 20};
    HBRUSH red = ::CreateSolidBrush(Red);
    {
        // The dedicated DC's origin sits at the target's top-left corner, so its offset is that
        // corner negated, (-10,-10). Anything drawn there must be shifted by the offset.
        std::unique_ptr<CQTKMarkupDedicatedDC> dedicated(dc->GetDeviceContext()->CreateDedicatedDC(target));
        EXPECT_EQ(dedicated->GetOffset().x, -10);
        EXPECT_EQ(dedicated->GetOffset().y, -10);
        ASSERT_NE(dedicated->GetDC(), nullptr);
        // Shifted by the offset, the target becomes (0,0,10,10) in the dedicated DC's coordinates.
        RECT r = target;
        OffsetRect(&r, dedicated->GetOffset().x, dedicated->GetOffset().y);
        ::FillRect(dedicated->GetDC(), &r, red);
    } // no End: nothing shows
    // Pending output is flushed first, so the white result cannot be drawing that simply has not
    // reached the DIB yet.
    dc->GetDeviceContext()->Flush();
    EXPECT_EQ(canvas.At(15, 15), White);
    {
        std::unique_ptr<CQTKMarkupDedicatedDC> dedicated(dc->GetDeviceContext()->CreateDedicatedDC(target));
        RECT r = target;
        OffsetRect(&r, dedicated->GetOffset().x, dedicated->GetOffset().y);
        ::FillRect(dedicated->GetDC(), &r, red);
        // End is what brings the dedicated drawing back onto the canvas at the target.
        dedicated->End();
    }
    dc.reset();
    ::DeleteObject(red);
    EXPECT_EQ(canvas.At(15, 15), Red);
    // (11,18) lies just inside the target's lower left; (25,15) and (5,5) lie outside the target.
    EXPECT_EQ(canvas.At(11, 18), Red);
    EXPECT_EQ(canvas.At(25, 15), White);
    EXPECT_EQ(canvas.At(5, 5), White);
}

// A dedicated DC of a huge rectangle gets a bitmap of what the clip shows, and the pixels there
// are those of the rectangle.
TEST_F(GdiPlusBackEnd, HugeDedicatedDCIsSizedToTheVisiblePart)
{
    DibCanvas canvas(20, 20, White);
    auto dc = Open(canvas);
    // The rectangle is 30,000 pixels on a side and covers the 20 by 20 canvas with 1,000 pixels to
    // spare at the top left.
    const RECT huge = {-1000, -1000, 29000, 29000};
    std::unique_ptr<CQTKMarkupDedicatedDC> dedicated(dc->GetDeviceContext()->CreateDedicatedDC(huge));
    ASSERT_NE(dedicated->GetDC(), nullptr);
    RECT r = {1005, 1005, 1010, 1010}; // (5, 5)..(10, 10) on the canvas, in the DC's coordinates
    HBRUSH red = ::CreateSolidBrush(Red);
    ::FillRect(dedicated->GetDC(), &r, red);
    ::DeleteObject(red);
    dedicated->End();
    dedicated.reset();
    dc.reset();
    // (7,7) lies inside the filled canvas area (5,5)..(10,10); (12,12) lies outside it.
    EXPECT_EQ(canvas.At(7, 7), Red);
    EXPECT_EQ(canvas.At(12, 12), White);
}

TEST_F(GdiPlusBackEnd, TextOnBothBackEndsLiesInsideItsMeasuredExtent)
{
    LOGFONTW lf = {};
    lf.lfHeight = -14;
    wcscpy(lf.lfFaceName, L"Tahoma");
    // The test holds a reference to the font across both passes and drops it with Release at the
    // end.
    CQTKMarkupFont* font = new CQTKMarkupFont(nullptr, lf);
    // The first pass draws through GDI+. The right-to-left pass falls back to GDI.
    for (bool mirrored : {false, true})
    {
        DibCanvas canvas(160, 40, White);
        if (mirrored)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        SIZE extent = {};
        {
            auto dc = Open(canvas);
            EXPECT_EQ(Plus(*dc) == nullptr, mirrored);
            dc->SetFont(font);
            const QTKMarkupPaint black = Solid(Black);
            dc->SetTextColor(&black);
            // The extent is measured with the same font and text that are drawn next.
            dc->GetTextExtent(&extent, L"Hello", 5);
            dc->DrawTextLine(L"Hello", 5, RECT{10, 5, 150, 35});
        }
        ::SetLayout(canvas.dc(), 0);
        ASSERT_GT(extent.cx, 0) << "mirrored " << mirrored;
        int inked = 0, outside = 0;
        // The box starts inverted so the first inked pixel sets every edge. It is used only in the
        // failure message.
        RECT ink = {1000, 1000, -1, -1};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x)
            {
                // The mirrored canvas holds the text at the mirrored place.
                const int lx = mirrored ? 159 - x : x;
                if (canvas.At(x, y) != White)
                {
                    ++inked;
                    ink = RECT{std::min<LONG>(ink.left, lx), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, lx),
                               std::max<LONG>(ink.bottom, y)};
                    // Ink must lie in the measured box, which starts at (10,5), with one column of
                    // slack past the measured width and none below its height. For example, a
                    // width of 34 allows columns 10 through 44.
                    if (lx < 10 || lx >= 10 + extent.cx + 1 || y < 5 || y >= 5 + extent.cy)
                        ++outside;
                }
            }
        EXPECT_GT(inked, 0) << "mirrored " << mirrored;
        EXPECT_EQ(outside, 0) << "mirrored " << mirrored << ": ink " << ink.left << "," << ink.top << ".."
                              << ink.right << "," << ink.bottom << " extent " << extent.cx << "x" << extent.cy;
    }
    font->Release();
}

// An icon of 32 x 32 pixels: colour in the colour bitmap, the AND mask white in its top half.
HICON MakeMaskedIcon(COLORREF colour, bool maskTop, HBITMAP colourBitmap = nullptr)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP colourBm = colourBitmap ? colourBitmap : ::CreateCompatibleBitmap(screen, 32, 32);
    // The 1-bit AND mask starts all black, which is opaque. Setting its top 16 rows white makes
    // those rows transparent in the icon.
    HBITMAP mask = ::CreateBitmap(32, 32, 1, 1, nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, mask);
    ::PatBlt(memory, 0, 0, 32, 32, BLACKNESS);
    if (maskTop)
        ::PatBlt(memory, 0, 0, 32, 16, WHITENESS);
    // A bitmap the caller supplies is used as it is; only a bitmap created here gets filled with
    // the colour.
    if (!colourBitmap)
    {
        ::SelectObject(memory, colourBm);
        HBRUSH brush = ::CreateSolidBrush(colour);
        RECT all = {0, 0, 32, 32};
        ::FillRect(memory, &all, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // TRUE makes it an icon. CreateIconIndirect copies the bitmaps, so both are deleted right
    // after, including a bitmap the caller supplied.
    ICONINFO info = {TRUE, 0, 0, mask, colourBm};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colourBm);
    return icon;
}

std::vector<DWORD> BitmapPixels(CQTKGdiPlusEntryTable* gp, Gdiplus::GpBitmap* bitmap, int w, int h)
{
    // Copies a w by h bitmap as premultiplied ARGB words, row by row, because the locked stride
    // may be wider than w * 4. On a failed lock it returns an empty vector, which callers detect
    // by its size.
    std::vector<DWORD> out(static_cast<size_t>(w) * h);
    Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData data = {};
    if (gp->GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return {};
    for (int y = 0; y < h; ++y)
        memcpy(&out[static_cast<size_t>(y) * w], static_cast<BYTE*>(data.Scan0) + y * data.Stride, w * 4);
    gp->GdipBitmapUnlockBits(bitmap, &data);
    return out;
}

TEST_F(GdiPlusBackEnd, IconConversionFollowsTheMaskOrTheAlpha)
{
    HICON icon = MakeMaskedIcon(Red, true);
    Gdiplus::GpBitmap* bitmap = nullptr;
    // The mask's top half is white, so rows 0..15 should come out transparent and rows 16..31
    // opaque red.
    ASSERT_EQ(GdipCreateBitmapFromHICON_Fixed(icon, &bitmap), Gdiplus::Ok);
    std::vector<DWORD> px = BitmapPixels(gp, bitmap, 32, 32);
    ASSERT_EQ(px.size(), 32u * 32u);
    // Index y * 32 + x. Row 5 falls in the masked top half and reads as all zero.
    EXPECT_EQ(px[5 * 32 + 5], 0u);                 // mask set: transparent
    EXPECT_EQ(px[20 * 32 + 5], 0xFFFF0000u);       // mask clear: opaque red
    EXPECT_EQ(px[31 * 32 + 31], 0xFFFF0000u);
    gp->GdipDisposeImage(bitmap);
    ::DestroyIcon(icon);

    // An icon with alpha keeps it: half-transparent premultiplied blue.
    BITMAPINFO bmi = {};
    // A negative height makes the DIB top-down: 32 by 32 pixels at 32 bits each.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 32 * 32; ++i)
        static_cast<DWORD*>(bits)[i] = 0x80000080u;
    // The colour argument goes unused because the DIB is supplied. No mask rows are set, so any
    // transparency has to come from the alpha bytes.
    HICON alphaIcon = MakeMaskedIcon(0, false, dib);
    ASSERT_EQ(GdipCreateBitmapFromHICON_Fixed(alphaIcon, &bitmap), Gdiplus::Ok);
    px = BitmapPixels(gp, bitmap, 32, 32);
    ASSERT_FALSE(px.empty());
    // The alpha byte and the low (blue) byte both keep 0x80.
    EXPECT_EQ(px[10 * 32 + 10] >> 24, 0x80u);
    EXPECT_EQ(px[10 * 32 + 10] & 0xFF, 0x80u);
    gp->GdipDisposeImage(bitmap);
    ::DestroyIcon(alphaIcon);

    // A null icon is rejected, and so is a null output pointer.
    EXPECT_EQ(GdipCreateBitmapFromHICON_Fixed(nullptr, &bitmap), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromHICON_Fixed(icon, nullptr), Gdiplus::InvalidParameter);
}

TEST_F(GdiPlusBackEnd, ParallelAndPlainRowLoopsGiveIdenticalBytes)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateCompatibleBitmap(screen, 256, 256);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, colour);
    // Each 8 by 8 block gets its own colour derived from its position, so a row written to the
    // wrong place would change the bytes.
    for (int y = 0; y < 256; y += 8)
        for (int x = 0; x < 256; x += 8)
        {
            RECT r = {x, y, x + 8, y + 8};
            HBRUSH b = ::CreateSolidBrush(RGB(x, y, (x ^ y) & 0xFF));
            ::FillRect(memory, &r, b);
            ::DeleteObject(b);
        }
    // The mask is opaque everywhere except the rectangle x 40..140, y 40..100.
    HBITMAP mask = ::CreateBitmap(256, 256, 1, 1, nullptr);
    ::SelectObject(memory, mask);
    ::PatBlt(memory, 0, 0, 256, 256, BLACKNESS);
    ::PatBlt(memory, 40, 40, 100, 60, WHITENESS);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colour);
    std::vector<DWORD> results[2];
    const QTKMarkupRowLoopMode modes[2] = {QTKMarkupRowLoopPlain, QTKMarkupRowLoopParallel};
    for (int i = 0; i < 2; ++i)
    {
        // The row-loop mode applies to the whole process, so it is set back to automatic after
        // both conversions.
        QTKMarkupSetRowLoopMode(modes[i]);
        Gdiplus::GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromHICON_Fixed(icon, &bitmap), Gdiplus::Ok);
        results[i] = BitmapPixels(gp, bitmap, 256, 256);
        gp->GdipDisposeImage(bitmap);
    }
    QTKMarkupSetRowLoopMode(QTKMarkupRowLoopAutomatic);
    ::DestroyIcon(icon);
    ASSERT_EQ(results[0].size(), 256u * 256u);
    // The plain and parallel loops must produce the same bytes, compared word by word.
    EXPECT_TRUE(results[0] == results[1]);
    // (50,50) falls in the transparent rectangle, where premultiplied pixels are zero.
    EXPECT_EQ(results[0][50 * 256 + 50], 0u);
}

TEST_F(GdiPlusBackEnd, IconsOfTheImageManagerFillTheirRectangleOnBothBackEnds)
{
    for (bool mirrored : {false, true})
    {
        CQTKImageManagerIcon icon(1, 32, 32, nullptr);
        CQTKImageManagerImageHandle handle;
        // No mask rows are set, so the 32 by 32 icon is opaque blue everywhere.
        handle.AttachIcon(MakeMaskedIcon(Blue, false), FALSE);
        icon.SetNormalImage(handle);
        DibCanvas canvas(80, 80, White);
        if (mirrored)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        {
            auto dc = Open(canvas);
            EXPECT_EQ(Plus(*dc) == nullptr, mirrored);
            dc->GetDeviceContext()->DrawIcon(&icon, RECT{8, 8, 72, 72}); // scaled to 64 x 64
        }
        ::SetLayout(canvas.dc(), 0);
        EXPECT_EQ(canvas.At(40, 40), Blue) << "mirrored " << mirrored;
        // (12,68) sits near the lower-left corner of the 8..72 target, which shows that scaling
        // reached its edges.
        EXPECT_EQ(canvas.At(12, 68), Blue) << "mirrored " << mirrored;
        // (4,40) and (76,40) lie just outside the target on either side.
        EXPECT_EQ(canvas.At(4, 40), White) << "mirrored " << mirrored;
        EXPECT_EQ(canvas.At(76, 40), White) << "mirrored " << mirrored;
    }
}
TEST_F(GdiPlusBackEnd, IconsOfASharedStripAreTheirOwnPictureWithAlpha)
{
    // Three 16 x 16 pictures side by side in one strip: each has a transparent left half and an
    // opaque right half in its own colour.
    const DWORD colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    BITMAPINFO bmi = {};
    // The strip is 48 by 16 pixels, top-down, at 32 bits per pixel.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP strip = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(strip, nullptr);
    // Columns with x % 16 below 8 are transparent zero. The rest take opaque colour x / 16, so
    // each 16-pixel picture has its own colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            static_cast<DWORD*>(bits)[y * 48 + x] = (x % 16) < 8 ? 0u : colours[x / 16];
    CQTKImageManager manager;
    // Pooling must be on so that the icons stay parts of the shared strip, which the m_pPart check
    // below depends on.
    ASSERT_TRUE(manager.m_bPoolImages);
    CBitmap bitmap;
    bitmap.Attach(strip);
    const UINT ids[] = {12, 13, 14};
    ASSERT_TRUE(manager.SetIconsFromBitmap(&bitmap, ids, 3, 16, 16, 0, TRUE));
    const COLORREF expected[] = {Red, RGB(0, 255, 0), Blue};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(ids[i]);
        CQTKImageManagerIcon* icon = manager.GetImage(ids[i], 16);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->GetNormalImage()->m_pPart, nullptr);   // kept in the shared strip
        DibCanvas canvas(24, 24, White);
        {
            auto dc = Open(canvas);
            ASSERT_NE(Plus(*dc), nullptr);
            dc->GetDeviceContext()->DrawIcon(icon, RECT{4, 4, 20, 20});
        }
        // The 16-pixel picture maps one to one onto 4..20. Canvas x 16 is picture x 12, in the
        // opaque half, and canvas x 8 is picture x 4, in the transparent half.
        EXPECT_EQ(canvas.At(16, 12), expected[i]);
        EXPECT_EQ(canvas.At(8, 12), White);     // transparent half
        EXPECT_EQ(canvas.At(2, 12), White);     // outside the rectangle
        EXPECT_EQ(canvas.At(22, 12), White);
    }
}
} // namespace

namespace
{
// The text is copied into moveable global memory without a terminating null. The caller frees it
// with GlobalFree.
HGLOBAL SvgText(const char* svg)
{
    const size_t length = strlen(svg);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, length);
    memcpy(::GlobalLock(memory), svg, length);
    ::GlobalUnlock(memory);
    return memory;
}

// A vector icon from an SVG text: one red square over the whole view box.
HGLOBAL SvgSquare()
{
    return SvgText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
                   "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>");
}

TEST_F(GdiPlusBackEnd, VectorIconsAreRasterisedAtTheRectanglesSize)
{
    HGLOBAL memory = SvgSquare();
    // The handle is built from the global memory, which the test frees only after drawing.
    CQTKImageManagerVectorImageHandle handle(memory);
    ASSERT_FALSE(handle.IsEmpty());
    CQTKImageManagerIcon icon(7, nullptr);
    ASSERT_TRUE(icon.SetNormalVectorImage(handle));
    ASSERT_TRUE(icon.IsVector());
    DibCanvas canvas(60, 60, White);
    {
        auto dc = Open(canvas);
        ASSERT_NE(Plus(*dc), nullptr);
        // The 16-unit square is drawn into a 40 by 40 rectangle.
        dc->GetDeviceContext()->DrawIcon(&icon, RECT{10, 10, 50, 50});
    }
    EXPECT_EQ(canvas.At(30, 30), Red);
    // (12,47) lies near the target's lower-left corner, so the square fills the whole rectangle.
    EXPECT_EQ(canvas.At(12, 47), Red);
    EXPECT_EQ(canvas.At(5, 30), White);
    EXPECT_EQ(canvas.At(55, 30), White);
    ::GlobalFree(memory);
}

// An SVG icon drawn far larger than the canvas shows the part that falls on it, whatever its size,
// and its partly transparent paint is blended once: the left half of the picture is red, the right
// half blue at half opacity (over white: 127 or 128 in red and green).
TEST_F(GdiPlusBackEnd, SvgVectorIconsDrawTheirVisiblePartAtAnySize)
{
    HGLOBAL memory = SvgText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                             "viewBox=\"0 0 16 16\"><rect x=\"0\" y=\"0\" width=\"8\" height=\"16\" "
                             "fill=\"#ff0000\"/><rect x=\"8\" y=\"0\" width=\"8\" height=\"16\" "
                             "fill=\"#0000ff\" fill-opacity=\"0.5\"/></svg>");
    CQTKImageManagerVectorImageHandle handle(memory);
    ASSERT_FALSE(handle.IsEmpty());
    CQTKImageManagerIcon icon(7, nullptr);
    ASSERT_TRUE(icon.SetNormalVectorImage(handle));
    const struct
    {
        const char* name;
        RECT rect;
        // A point of -1 marks a half that does not reach the canvas and is not checked.
        POINT red, blue;   // canvas points inside each half
        const wchar_t* picture;
    } rows[] = {
        {"on the canvas", {10, 10, 50, 50}, {20, 30}, {40, 30}, L"svg_icon_40px.png"},
        {"4,000 px, its middle on the canvas", {-1970, -1970, 2030, 2030}, {20, 30}, {40, 30}, L"svg_icon_4000px.png"},
        {"6,000 px from the canvas corner", {10, 10, 6010, 6010}, {30, 30}, {-1, -1}, L"svg_icon_6000px_corner.png"},
        {"6,000 px ending on the canvas", {-5950, -5950, 50, 50}, {-1, -1}, {30, 30}, L"svg_icon_6000px_end.png"},
        {"40,000 px, its middle on the canvas", {-19970, -19970, 20030, 20030}, {20, 30}, {40, 30},
         L"svg_icon_40000px.png"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        DibCanvas canvas(60, 60, White);
        {
            auto dc = Open(canvas);
            ASSERT_NE(Plus(*dc), nullptr);
            dc->GetDeviceContext()->DrawIcon(&icon, row.rect);
        }
        // Each row's result is saved as a picture under its own name.
        SaveMarkupCanvas(canvas, row.picture);
        if (row.red.x >= 0)
        {
            EXPECT_EQ(canvas.At(row.red.x, row.red.y), Red);
        }
        if (row.blue.x >= 0)
        {
            const COLORREF c = canvas.At(row.blue.x, row.blue.y);
            // Blue at half opacity over white leaves red and green near 127. Blue stays 255.
            EXPECT_NEAR(GetRValue(c), 127, 2);
            EXPECT_NEAR(GetGValue(c), 127, 2);
            EXPECT_EQ(GetBValue(c), 255);
        }
    }
    ::GlobalFree(memory);
}
} // namespace

namespace
{
// A monochrome icon keeps its AND and XOR halves in one mask, one above the other: the colour
// comes from the XOR half, the transparency from the AND half.
TEST_F(GdiPlusBackEnd, MonochromeIconTakesColourAndTransparencyFromItsMaskHalves)
{
    // The mask is twice the icon height: rows 0..31 are the AND half and rows 32..63 the XOR half.
    HBITMAP mask = ::CreateBitmap(32, 64, 1, 1, nullptr);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, mask);
    ::PatBlt(memory, 0, 0, 32, 64, BLACKNESS);
    ::PatBlt(memory, 0, 0, 16, 32, WHITENESS);  // AND: left half transparent
    ::PatBlt(memory, 0, 32, 32, 16, WHITENESS); // XOR: top half of the picture white
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // A null colour bitmap makes CreateIconIndirect treat the double-height mask as a monochrome
    // icon.
    ICONINFO info = {TRUE, 0, 0, mask, nullptr};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ASSERT_NE(icon, nullptr);
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHICON_Fixed(icon, &bitmap), Gdiplus::Ok);
    UINT w = 0, h = 0;
    gp->GdipGetImageWidth(bitmap, &w);
    gp->GdipGetImageHeight(bitmap, &h);
    // The bitmap is one half of the mask, 32 by 32.
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 32u);
    std::vector<DWORD> px = BitmapPixels(gp, bitmap, 32, 32);
    ASSERT_EQ(px.size(), 32u * 32u);
    EXPECT_EQ(px[5 * 32 + 5], 0u);            // AND set: transparent
    // At (25,5) the AND bit is clear and the XOR half is white (mask row 37), so the pixel is
    // opaque white.
    EXPECT_EQ(px[5 * 32 + 25], 0xFFFFFFFFu);  // opaque white
    // At (25,25) the XOR half is black (mask row 57), so the pixel is opaque black.
    EXPECT_EQ(px[25 * 32 + 25], 0xFF000000u); // opaque black
    gp->GdipDisposeImage(bitmap);
    ::DestroyIcon(icon);
}
} // namespace
