// The drawing context's own rules: forwarding guards, the thin frame's scaled bands, the font put
// back at the end, and images drawn with their colour key and the opacity.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/markup/markup_test_support.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/gdiplus_device_context.h"
#include "toolkit/markup/core/markup_font.h"
#include "toolkit/markup/core/points.h"

namespace
{
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Green = RGB(0, 255, 0);

// This is a non-null context value. In the frame test, the context made with it draws 2-by-3 pixel
// bands, while the context made with a null context draws one-pixel bands. TwoPixelContext never
// reads it.
CQTKMarkupContext* const SomeContext = reinterpret_cast<CQTKMarkupContext*>(0x1000);

// This settings reader is installed for the scaled frame. One logical pixel becomes 2 device
// pixels across and 3 down, and GDI+ is turned off in the settings.
void TwoPixelContext(CQTKMarkupContext* context, QTKMarkupDrawingSettings* settings)
{
    settings->onePixelX = 2;
    settings->onePixelY = 3;
    settings->enableGdiPlus = FALSE;
}

// The frame covers columns and rows 5 to 24, because RECT right and bottom are exclusive.
// Unscaled, only column 5 and row 5 turn red. Scaled, the left band covers columns 5 and 6, the
// right band columns 23 and 24, and the top band rows 5 to 7.
TEST(DrawingContext, ThinFrameBandsFollowTheContextsScaling)
{
    EnsureToolkitServices();
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    DibCanvas plain(30, 30, White), scaled(30, 30, White);
    {
        // Each context lives in its own block, so it is destroyed before the canvas is read.
        CQTKMarkupDrawingContext dc(nullptr, plain.dc(), nullptr);
        dc.DrawThinFrame(RECT{5, 5, 25, 25}, &red);
        // Had this brushless frame been drawn, the corner pixel (0,0) checked below would be red.
        dc.DrawThinFrame(RECT{0, 0, 30, 30}, static_cast<CQTKMarkupBrush*>(nullptr)); // no brush: nothing
    }
    // The call returns the reader that was installed before. It is put back before any check, so
    // later tests are not left with this scaling.
    QTKMarkupDrawingSettingsReader previous = SetMarkupDrawingSettingsReader(&TwoPixelContext);
    {
        CQTKMarkupDrawingContext dc(SomeContext, scaled.dc(), nullptr);
        dc.DrawThinFrame(RECT{5, 5, 25, 25}, &red);
    }
    SetMarkupDrawingSettingsReader(previous);
    EXPECT_EQ(plain.At(5, 15), Red);
    EXPECT_EQ(plain.At(6, 15), White);
    EXPECT_EQ(plain.At(15, 5), Red);
    EXPECT_EQ(plain.At(15, 6), White);
    EXPECT_EQ(plain.At(0, 0), White);
    EXPECT_EQ(scaled.At(6, 15), Red);   // 2 wide left and right
    EXPECT_EQ(scaled.At(7, 15), White);
    EXPECT_EQ(scaled.At(23, 15), Red);
    EXPECT_EQ(scaled.At(15, 7), Red);   // 3 high top and bottom
    EXPECT_EQ(scaled.At(15, 8), White);
}

// All four calls must leave the canvas white: a stroke whose thickness stays at its default, a
// null stroke, a null brush with a 3-pixel border, and a brush with no thickness. Row 10, where
// both lines would run, is sampled at every second pixel.
TEST(DrawingContext, LinesWithoutThicknessAndFramesWithoutBrushDrawNothing)
{
    EnsureToolkitServices();
    DibCanvas canvas(20, 20, White);
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    {
        CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
        // The auto pointer keeps the brush alive, because the stroke style holds it only as a raw
        // pointer.
        CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(Red));
        CQTKMarkupStrokeStyle none;
        none.brush = static_cast<CQTKMarkupBrush*>(brush.Get());
        dc.DrawLine(0, 10, 20, 10, &none);
        dc.DrawLine(0, 10, 20, 10, static_cast<const CQTKMarkupStrokeStyle*>(nullptr));
        const QTKMarkupThickness k = {3, 3, 3, 3};
        dc.DrawBorderFrame(RECT{0, 0, 20, 20}, static_cast<CQTKMarkupBrush*>(nullptr), &k);
        dc.DrawBorderFrame(RECT{0, 0, 20, 20}, &red, nullptr);
    }
    for (int x = 0; x < 20; x += 2)
        EXPECT_EQ(canvas.At(x, 10), White);
    EXPECT_EQ(canvas.At(1, 1), White);
}

// The test runs once on a plain DC and once with right-to-left layout, which makes the context
// pick the GDI back end (the scene test checks this choice). Only in that mirrored pass is the
// markup font expected to be selected into the DC while the context lives.
TEST(DrawingContext, TheDCsEarlierFontIsPutBackAtTheEnd)
{
    EnsureToolkitServices();
    for (bool mirrored : {false, true})
    {
        DibCanvas canvas(10, 10);
        if (mirrored)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        HFONT before = ::CreateFontW(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
        LOGFONTW lf = {};
        lf.lfHeight = -20;
        wcscpy(lf.lfFaceName, L"Tahoma");
        CQTKMarkupFont* markup = new CQTKMarkupFont(nullptr, lf);
        // A known earlier font is selected so that its return can be checked. The DC's original
        // object is kept so it can be selected back before that font is deleted.
        HGDIOBJ original = ::SelectObject(canvas.dc(), before);
        {
            CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
            dc.SetFont(markup);
            dc.SetFont(markup); // the current font again: nothing, no second reference
            EXPECT_EQ(dc.GetFont(), markup);
            if (mirrored)
            {
                EXPECT_EQ(::GetCurrentObject(canvas.dc(), OBJ_FONT), markup->GetHandle());
            }
            // The count is one from the constructor plus one taken by the first SetFont. AddRef
            // reaching 3 shows that the repeated SetFont took no reference.
            EXPECT_EQ(markup->AddRef(), 3u);
            markup->Release();
        }
        EXPECT_EQ(::GetCurrentObject(canvas.dc(), OBJ_FONT), before) << "mirrored " << mirrored;
        // Once the context is gone the count is back to 1, so this release reaches 0.
        EXPECT_EQ(markup->Release(), 0u); // the context gave its reference back
        ::SelectObject(canvas.dc(), original);
        ::SetLayout(canvas.dc(), 0);
        ::DeleteObject(before);
    }
}

// A GDI+ image of two halves, green on the left and red on the right.
class TwoColourImage : public CQTKMarkupImageSource
{
public:
    // An 8x8 bitmap is filled through a 32bpp ARGB lock, whatever its own format. Columns 0 to 3
    // get green and columns 4 to 7 red, each with the given alpha in the top byte. A 24bpp bitmap
    // has no alpha channel to keep.
    TwoColourImage(INT format, BYTE alpha, BOOL keyed) : m_keyed(keyed)
    {
        CQTKGdiPlusEntryTable* gp = GdiPlus();
        gp->GdipCreateBitmapFromScan0(8, 8, 0, format, nullptr, &m_bitmap);
        Gdiplus::Rect all(0, 0, 8, 8);
        Gdiplus::BitmapData data = {};
        gp->GdipBitmapLockBits(m_bitmap, &all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride)[x] =
                    (static_cast<DWORD>(alpha) << 24) | (x < 4 ? 0x00FF00u : 0xFF0000u);
        gp->GdipBitmapUnlockBits(m_bitmap, &data);
    }
    ~TwoColourImage() override { GdiPlus()->GdipDisposeImage(m_bitmap); }
    Gdiplus::GpImage* GetGdiPlusImage() const override { return m_bitmap; }
    // The mask colour is always green; m_keyed decides whether it is reported as set.
    BOOL GetMaskColor(COLORREF* color) const override
    {
        *color = Green;
        return m_keyed;
    }

private:
    Gdiplus::GpBitmap* m_bitmap = nullptr;
    BOOL m_keyed;
};

// Each 8x8 image is drawn into a 16x16 box, so canvas x maps to image column (x - left) / 2. So x
// 3 reads column 1 (green), x 12 reads column 6 (red), x 23 and x 43 read column 1, and x 72 reads
// column 6.
TEST(DrawingContext, ImagesWithoutAlphaLoseTheirMaskColourAndFollowTheOpacity)
{
    EnsureToolkitServices();
    DibCanvas canvas(80, 20, White);
    {
        TwoColourImage opaque(PixelFormat24bppRGB, 255, TRUE);
        TwoColourImage unkeyed(PixelFormat24bppRGB, 255, FALSE);
        TwoColourImage alpha(PixelFormat32bppARGB, 255, TRUE);
        CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
        dc.SetSmoothingMode(1); // nearest pixels: no blending across the halves
        dc.DrawImage(&opaque, RECT{0, 0, 16, 16});
        dc.DrawImage(&unkeyed, RECT{20, 0, 36, 16});
        dc.DrawImage(&alpha, RECT{40, 0, 56, 16});
        dc.SetOpacity(0.5);
        // At opacity 0.5 the red column over white gives about (255, 127, 127): green and blue
        // fall half way from 255 towards 0.
        dc.DrawImage(&unkeyed, RECT{60, 0, 76, 16});
    }
    EXPECT_EQ(canvas.At(3, 8), White);  // keyed out
    EXPECT_EQ(canvas.At(12, 8), Red);
    EXPECT_EQ(canvas.At(23, 8), Green); // no mask colour: kept
    EXPECT_EQ(canvas.At(43, 8), Green); // an image with alpha keeps the colour
    EXPECT_TRUE(ColorNear(canvas.At(72, 8), RGB(255, 127, 127), 2)); // half opacity over white
}

// The paint runs from black to white across x 0 to 100. With mapping mode 0 the rectangle takes
// these points as canvas coordinates, so x 51 is 51% along, about 130. The polygon copy ends at 1
// and maps into its own box, 50 to 100. There x 51 is 2% along, about 5, and x 75 is half way,
// about 127.
TEST(DrawingContext, AbsoluteGradientsSpanTheirPointsOnIntegerBoxesOnly)
{
    EnsureToolkitServices();
    DibCanvas canvas(100, 40, White);
    QTKMarkupPaint g;
    g.kind = QTKMarkupPaint::LinearGradient;
    g.stops = {{MarkupColor(RGB(0, 0, 0)), 0.0}, {MarkupColor(White), 1.0}};
    g.startX = 0;
    g.startY = 0;
    g.endX = 100;
    g.endY = 0;
    g.mappingMode = 0;
    {
        CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
        dc.FillRectangle(RECT{50, 0, 100, 20}, &g);
        // The same brush on a float polygon maps its points to the polygon's box.
        QTKMarkupPaint relative = g;
        relative.endX = 1;
        const MARKUP_POINTF square[] = {{50, 20}, {100, 20}, {100, 40}, {50, 40}};
        dc.DrawPolygon(square, 4, static_cast<const QTKMarkupStroke*>(nullptr), &relative);
    }
    EXPECT_TRUE(ColorNear(canvas.At(51, 10), RGB(130, 130, 130), 6)); // absolute: half way already
    EXPECT_TRUE(ColorNear(canvas.At(51, 30), RGB(5, 5, 5), 6));       // relative: the start
    EXPECT_TRUE(ColorNear(canvas.At(75, 30), RGB(127, 127, 127), 6));
}

// Builds a gradient stop from a raw colour value and an offset, both set through the stop's
// dependency properties.
CQTKMarkupGradientStop* NewStop(DWORD color, double offset)
{
    auto* stop = static_cast<CQTKMarkupGradientStop*>(CQTKMarkupGradientStop::CreateMarkupObject(nullptr));
    CQTKMarkupColor* value = new CQTKMarkupColor();
    value->m_nValue = color;
    stop->SetPropertyValue(CQTKMarkupGradientStop::m_pColorProperty, value);
    stop->SetPropertyValue(CQTKMarkupGradientStop::m_pOffsetProperty, new CQTKMarkupDouble(offset));
    return stop;
}

// p.color keeps the brush's alpha in the top byte above the COLORREF bytes: alpha 128 over RGB(1,
// 2, 3) reads as 0x80030201.
TEST(DrawingContext, BrushesAreReadIntoPaints)
{
    EnsureMarkupToolkit();
    CQTKMarkupAutoPtr half(new CQTKMarkupSolidColorBrush(128, RGB(1, 2, 3)));
    QTKMarkupPaint p = MarkupPaintFromBrush(static_cast<CQTKMarkupBrush*>(half.Get()));
    EXPECT_EQ(p.kind, QTKMarkupPaint::Solid);
    EXPECT_EQ(p.color, 0x80030201u);
    // A brush created without a colour reads as paint kind None, and so does a null brush.
    CQTKMarkupAutoPtr unset(CQTKMarkupSolidColorBrush::CreateMarkupObject(nullptr));
    EXPECT_EQ(MarkupPaintFromBrush(static_cast<CQTKMarkupBrush*>(unset.Get())).kind, QTKMarkupPaint::None);
    EXPECT_EQ(MarkupPaintFromBrush(nullptr).kind, QTKMarkupPaint::None);

    CQTKMarkupAutoPtr object(CQTKMarkupLinearGradientBrush::CreateMarkupObject(nullptr));
    auto* linear = static_cast<CQTKMarkupLinearGradientBrush*>(object.Get());
    // The stops are added with the higher offset first, which shows that the paint keeps their
    // collection order.
    linear->SetContentObject(nullptr, NewStop(0xFF0000FF, 0.8));
    linear->SetContentObject(nullptr, NewStop(0x80FF0000, 0.2));
    linear->SetPropertyValue(CQTKMarkupLinearGradientBrush::m_pEndPointProperty, new CQTKMarkupPoint(1, 0));
    linear->SetPropertyValue(CQTKMarkupGradientBrush::m_pMappingModeProperty, CQTKMarkupEnum::CreateValue(0));
    p = MarkupPaintFromBrush(linear);
    EXPECT_EQ(p.kind, QTKMarkupPaint::LinearGradient);
    ASSERT_EQ(p.stops.size(), 2u);
    EXPECT_EQ(p.stops[0].color, 0xFF0000FFu); // collection order kept; the back ends sort
    EXPECT_EQ(p.stops[1].offset, 0.2);
    EXPECT_EQ(p.endX, 1.0);
    EXPECT_EQ(p.endY, 0.0);
    EXPECT_EQ(p.mappingMode, 0);
    EXPECT_EQ(p.GdiColor(), RGB(255, 0, 0));

    CQTKMarkupAutoPtr dashes(new CQTKMarkupDoubleCollection());
    static_cast<CQTKMarkupDoubleCollection*>(dashes.Get())->Add(2);
    CQTKMarkupStrokeStyle style;
    style.thickness = 3;
    style.brush = static_cast<CQTKMarkupBrush*>(half.Get());
    style.dashArray = static_cast<CQTKMarkupDoubleCollection*>(dashes.Get());
    style.endCap = 2;
    // QTKResolvedStroke turns a markup stroke style into a paint stroke. Thickness and end cap are
    // carried over, the brush is read as a paint and the dash collection as a list. A null style
    // resolves to null.
    QTKResolvedStroke resolved(&style);
    ASSERT_NE(resolved.Get(), nullptr);
    EXPECT_EQ(resolved.Get()->thickness, 3);
    EXPECT_EQ(resolved.Get()->brush->color, 0x80030201u);
    ASSERT_NE(resolved.Get()->dashArray, nullptr);
    EXPECT_EQ(resolved.Get()->dashArray->size(), 1u);
    EXPECT_EQ(resolved.Get()->endCap, 2);
    EXPECT_EQ(QTKResolvedStroke(nullptr).Get(), nullptr);
}

// The right-to-left layout at construction chooses the back end. It is reset straight after, so
// both passes draw left to right and the same pixels can be checked.
TEST(DrawingContext, MarkupBrushesPaintOnBothBackEnds)
{
    EnsureMarkupToolkit();
    for (bool mirrored : {false, true})
    {
        DibCanvas canvas(40, 20, White);
        if (mirrored)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        {
            CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
            ::SetLayout(canvas.dc(), 0);
            CQTKMarkupAutoPtr red(new CQTKMarkupSolidColorBrush(Red));
            CQTKMarkupAutoPtr object(CQTKMarkupLinearGradientBrush::CreateMarkupObject(nullptr));
            auto* ramp = static_cast<CQTKMarkupLinearGradientBrush*>(object.Get());
            ramp->SetContentObject(nullptr, NewStop(0xFF000000, 0.0));
            ramp->SetContentObject(nullptr, NewStop(0xFFFFFFFF, 1.0));
            // No mapping mode is set, so the end point (1, 0) is taken relative to the filled box.
            // Across 20 to 40, x 20 is the black start and x 30 is half way, about 127.
            ramp->SetPropertyValue(CQTKMarkupLinearGradientBrush::m_pEndPointProperty, new CQTKMarkupPoint(1, 0));
            dc.FillRectangle(RECT{0, 0, 10, 20}, static_cast<CQTKMarkupBrush*>(red.Get()));
            dc.FillRectangle(RECT{20, 0, 40, 20}, static_cast<CQTKMarkupBrush*>(ramp));
            // The blue square fills only the top half of the 10 to 20 column, where (15, 5) is
            // sampled.
            dc.FillSolidRect(RECT{10, 0, 20, 10}, RGB(0, 0, 255));
        }
        EXPECT_EQ(canvas.At(5, 10), Red) << mirrored;
        EXPECT_EQ(canvas.At(15, 5), RGB(0, 0, 255)) << mirrored;
        EXPECT_TRUE(ColorNear(canvas.At(30, 10), RGB(127, 127, 127), 4)) << mirrored;
        EXPECT_TRUE(ColorNear(canvas.At(20, 10), RGB(0, 0, 0), 4)) << mirrored;
    }
}
} // namespace
