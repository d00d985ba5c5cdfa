// The image library's markup callers reach the real engine: a markup vector icon and the markup
// tooltip (style 7) parse, measure and paint through the entry points.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include "markup_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/images/tooltip_styles.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/gdiplus_device_context.h"

namespace
{
TEST(MarkupIntegration, AMarkupVectorIconDrawsThroughTheEngine)
{
    // TestBox must be registered before any markup that names it is parsed.
    RegisterMarkupTestTypes();
    const char markup[] = "<TestBox Background='#FF0000' Margin='4'/>";
    // sizeof(markup) - 1 leaves out the terminating null, so the stream holds only the markup
    // text.
    IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(markup), sizeof(markup) - 1);
    ASSERT_NE(stream, nullptr);
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    {
        CQTKImageManagerVectorImageHandle icon(context, stream);
        ASSERT_FALSE(icon.IsEmpty());
        // IsSvg being false shows the stream was taken as markup and not as SVG.
        EXPECT_FALSE(icon.IsSvg());
        DibCanvas canvas(20, 20, RGB(255, 255, 255));
        icon.Draw(CDC::FromHandle(canvas.dc()), 0, 0, 20, 20);
        SaveMarkupCanvas(canvas, L"markup_vector_icon.png");
        // Margin 4 on a 20 x 20 draw leaves the box over pixels 4 to 15 on each axis: (4, 4) is
        // its first red pixel, while (2, 2) and (17, 17) lie in the white margin.
        EXPECT_EQ(canvas.At(10, 10), RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(4, 4), RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
        EXPECT_EQ(canvas.At(17, 17), RGB(255, 255, 255));
    }
    // The inner block has already destroyed the handle, so it is gone before the stream and the
    // context it was made with are released.
    stream->Release();
    ReleaseMarkupContext(context, TRUE);
}

TEST(MarkupIntegration, AMarkupVectorIconIsRasterisedWhereItShowsAtAnySize)
{
    RegisterMarkupTestTypes();
    const char markup[] = "<TestBox Background='#FF0000' Margin='4'/>";
    IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(markup), sizeof(markup) - 1);
    ASSERT_NE(stream, nullptr);
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    {
        CQTKImageManagerVectorImageHandle handle(context, stream);
        ASSERT_FALSE(handle.IsEmpty());
        CQTKImageManagerIcon icon(7, nullptr);
        // The icon draws through the handle it holds as its normal vector image.
        ASSERT_TRUE(icon.SetNormalVectorImage(handle));
        // Rectangles far larger than any bitmap the back end makes, mostly outside the canvas.
        const struct
        {
            RECT rect;
            POINT red, white;
        } rows[] = {
            {{-20000, -20000, 20060, 20060}, {30, 30}, {-1, -1}},
            {{10, 10, 9010, 9010}, {30, 30}, {5, 5}},
            {{-9000, -9000, 50, 50}, {40, 40}, {55, 55}},
        };
        // Each rectangle is one to two thousand times wider than the 60 x 60 canvas; only the part
        // inside the canvas is sampled.
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.rect.left);
            DibCanvas canvas(60, 60, RGB(255, 255, 255));
            {
                CQTKMarkupDrawingContext dc(nullptr, canvas.dc(), nullptr);
                // A drawing context made with no markup context must get the GDI+ device context,
                // or the rows would not test that back end.
                ASSERT_TRUE(dc.GetDeviceContext()->IsKindOf(RUNTIME_CLASS(CQTKMarkupGdiPlusDeviceContext)));
                dc.GetDeviceContext()->DrawIcon(&icon, row.rect);
            }
            EXPECT_EQ(canvas.At(row.red.x, row.red.y), RGB(255, 0, 0));
            // A negative white point means the row has no canvas pixel outside its rectangle: the
            // first row covers the whole canvas. Otherwise (5, 5) lies left of 10 and (55, 55)
            // right of 50.
            if (row.white.x >= 0) {
                EXPECT_EQ(canvas.At(row.white.x, row.white.y), RGB(255, 255, 255));
            }
        }
    }
    stream->Release();
    ReleaseMarkupContext(context, TRUE);
}

TEST(MarkupIntegration, TheMarkupTooltipMeasuresAndPaintsItsText)
{
    RegisterMarkupTestTypes();
    CQTKToolTipContext context;
    context.SetStyle(7);
    EXPECT_EQ(context.GetStyle(), 7);
    CQTKToolTipContext::CMarkupToolTip tip(&context);
    CQTKToolTipContextToolTip::TOOLITEM tool;
    tool.uId = 1;
    tool.text = L"<TestBox Width='40' Height='20' Background='#0000FF'/>";
    // Measuring builds the element from the tool's markup text, and m_pElement keeps it.
    const SIZE size = tip.CalcTipSize(tool);
    ASSERT_NE(tip.m_pElement, nullptr);
    // The element's own size plus the tip's insets on each side.
    EXPECT_GT(size.cx, 40);
    // Insets that add up to fewer than 40 pixels per axis pass, so a 40-pixel-wide element gives
    // 41 to 79.
    EXPECT_LT(size.cx, 40 + 40);
    EXPECT_GT(size.cy, 20);
    EXPECT_LT(size.cy, 20 + 40);
    DibCanvas canvas(size.cx, size.cy, RGB(255, 255, 255));
    tip.DrawTipContent(CDC::FromHandle(canvas.dc()), tool, RECT{0, 0, size.cx, size.cy});
    SaveMarkupCanvas(canvas, L"markup_tooltip.png");
    // The middle falls inside the blue element; (0, 0) lies in the inset, left white.
    EXPECT_EQ(canvas.At(size.cx / 2, size.cy / 2), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));

    // Text that is no markup falls back to the plain tip.
    tool.text = L"plain words";
    tip.CalcTipSize(tool);
    // Re-measuring with plain text clears the element the first measure set.
    EXPECT_EQ(tip.m_pElement, nullptr);
}
}  // namespace
