// The drawing tools: edges and frame controls in the style's colours, text with ANSI fonts, icon
// sizes; and the scroll-bar record's layout, hit codes and track positions as pure tables.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_draw_tools.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_scroll_bar.h"

namespace
{
// Each test gets its own manager loaded from the fixture style and keeps that style's metrics, so
// expected colours can be read from the same metrics the drawing tools use. A failed load only
// records a test failure here, and the first test asserts the metrics pointer before using it.
struct Loaded
{
    Loaded() : m(TestSkinManager::Create())
    {
        EXPECT_TRUE(m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
        metrics = m->GetSkinMetrics();
    }
    std::unique_ptr<TestSkinManager> m;
    CQTKSkinManagerMetrics* metrics = nullptr;
};
} // namespace

TEST(DrawToolsTest, SunkenEdgeLeavesTheInnerRectangleAndFillsTheMiddle)
{
    Loaded style;
    ASSERT_NE(nullptr, style.metrics);
    const COLORREF face = style.metrics->GetColor(COLOR_BTNFACE);   // 200 201 202 in the fixture
    EXPECT_EQ(RGB(200, 201, 202), face);
    Canvas canvas(10, 10, RGB(1, 1, 1));
    RECT r = {0, 0, 10, 10};
    // The expected inset depends on a one-pixel border. BF_ADJUST moves each side in by the two
    // edge passes, so the 10×10 rectangle becomes 2..8 on both axes.
    ASSERT_EQ(1, style.metrics->m_cxBorder);
    EXPECT_TRUE(SkinDrawEdge(canvas.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(2, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(8, r.right);
    EXPECT_EQ(8, r.bottom);
    // Outer pass: button shadow top-left, highlight bottom-right; inner: dark shadow, 3D light.
    EXPECT_EQ(style.metrics->m_clrEdgeShadow, canvas.at(0, 5));
    EXPECT_EQ(style.metrics->m_clrEdgeHighLight, canvas.at(9, 5));
    EXPECT_EQ(style.metrics->m_clrEdgeDkShadow, canvas.at(1, 5));
    EXPECT_EQ(style.metrics->GetColor(COLOR_3DLIGHT), canvas.at(8, 5));
    // BF_MIDDLE fills the inner rectangle with the face colour, and both sample points (5,5) and
    // (2,7) lie inside 2..8.
    EXPECT_EQ(face, canvas.at(5, 5));
    EXPECT_EQ(face, canvas.at(2, 7));

    // Raised and sunken outer bits at once: no edge.
    RECT both = {0, 0, 10, 10};
    canvas.fill(RGB(1, 1, 1));
    // Edge value 3 is BDR_RAISEDOUTER | BDR_SUNKENOUTER. The call returns FALSE, paints nothing
    // and leaves the rectangle unadjusted even though BF_ADJUST is given.
    EXPECT_FALSE(SkinDrawEdge(canvas.dc(), &both, 3, BF_RECT | BF_ADJUST));
    EXPECT_EQ(RGB(1, 1, 1), canvas.at(0, 0));
    EXPECT_EQ(10, both.right);
    // Flat and mono colours.
    RECT flat = {0, 0, 10, 10};
    // With BF_MONO the outer ring at (0,0) takes the window-frame colour and the inner ring at
    // (1,1) takes the window colour. Without BF_ADJUST the rectangle keeps its size.
    EXPECT_TRUE(SkinDrawEdge(canvas.dc(), &flat, EDGE_SUNKEN, BF_RECT | BF_MONO));
    EXPECT_EQ(style.metrics->GetColor(COLOR_WINDOWFRAME), canvas.at(0, 0));
    EXPECT_EQ(style.metrics->GetColor(COLOR_WINDOW), canvas.at(1, 1));
}

TEST(DrawToolsTest, FrameControlsTheStyleDrawsAndRefuses)
{
    Loaded style;
    Canvas canvas(20, 20, RGB(1, 1, 1));
    RECT r = {0, 0, 20, 20};
    // Check boxes, radio buttons, caption buttons and combo arrows are refused. Each call returns
    // FALSE, and the canvas keeps its fill at (10,10).
    EXPECT_FALSE(SkinDrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK));
    EXPECT_FALSE(SkinDrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO));
    EXPECT_FALSE(SkinDrawFrameControl(canvas.dc(), &r, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    EXPECT_FALSE(SkinDrawFrameControl(canvas.dc(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX));
    EXPECT_EQ(RGB(1, 1, 1), canvas.at(10, 10));
    RECT push = {0, 0, 20, 20};
    // A pushed push button with DFCS_ADJUSTRECT shrinks by two on each side (0..20 becomes 2..18).
    // It is filled with the face colour and gets the edge shadow on its outer left column.
    EXPECT_TRUE(SkinDrawFrameControl(canvas.dc(), &push, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT));
    EXPECT_EQ(2, push.left);
    EXPECT_EQ(18, push.bottom);
    EXPECT_EQ(style.metrics->GetColor(COLOR_BTNFACE), canvas.at(10, 10));
    EXPECT_EQ(style.metrics->m_clrEdgeShadow, canvas.at(0, 10));
    // The size grip fills with the face colour first (the fixture has no SCROLLBAR images).
    canvas.fill(RGB(1, 1, 1));
    RECT grip = {0, 0, 20, 20};
    EXPECT_TRUE(SkinDrawFrameControl(canvas.dc(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
    EXPECT_EQ(style.metrics->GetColor(COLOR_BTNFACE), canvas.at(10, 10));
}

// Text in a non-ANSI charset, here RUSSIAN_CHARSET with Cyrillic characters, must come out pixel
// for pixel as DrawTextW draws it, and return the same height.
TEST(DrawToolsTest, TextWithANonAnsiFontIsPlainDrawText)
{
    Loaded style;
    LOGFONTW lf = {};
    lf.lfHeight = -13;
    lf.lfCharSet = RUSSIAN_CHARSET;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT font = CreateFontIndirectW(&lf);
    Canvas skinned(120, 20), plain(120, 20);
    SelectObject(skinned.dc(), font);
    SelectObject(plain.dc(), font);
    const wchar_t text[] = L"Text \x0416\x0417 1";
    RECT a = {0, 0, 120, 20}, b = a;
    const int skinnedHeight = SkinDrawText(skinned.dc(), text, -1, &a, DT_SINGLELINE, &lf);
    const int plainHeight = DrawTextW(plain.dc(), text, -1, &b, DT_SINGLELINE);
    EXPECT_EQ(plainHeight, skinnedHeight);
    // differing counts pixels where the two canvases disagree. ink counts non-white pixels of the
    // plain canvas, so two blank canvases cannot pass.
    int differing = 0, ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x)
        {
            differing += skinned.at(x, y) != plain.at(x, y);
            ink += plain.at(x, y) != RGB(255, 255, 255);
        }
    EXPECT_EQ(0, differing);
    EXPECT_GT(ink, 0);
    // The stock font is selected back into both DCs before DeleteObject, so the font is not
    // deleted while still selected.
    SelectObject(skinned.dc(), GetStockObject(SYSTEM_FONT));
    SelectObject(plain.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(DrawToolsTest, IconSizeFromTheMask)
{
    // A monochrome icon keeps both masks in one bitmap twice as high.
    BYTE andBits[32 * 32 / 8] = {}, xorBits[32 * 32 / 8] = {};
    // Zero masks with one plane and one bit per pixel give a monochrome icon. GetSkinIconSize must
    // report the icon's height, not the doubled height of its mask bitmap.
    HICON mono = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    ASSERT_NE(nullptr, mono);
    int cx = 0, cy = 0;
    GetSkinIconSize(mono, &cx, &cy);
    EXPECT_EQ(32, cx);
    EXPECT_EQ(32, cy);
    DestroyIcon(mono);
    GetSkinIconSize(nullptr, &cx, &cy);
    EXPECT_EQ(32, cx);
    // The shared 16×16 system icon is checked only if LoadImageW returns it. Being LR_SHARED, it
    // is not destroyed.
    HICON small = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_ICON, 16, 16, LR_SHARED));
    if (small)
    {
        GetSkinIconSize(small, &cx, &cy);
        EXPECT_EQ(16, cx);
        EXPECT_EQ(16, cy);
    }
}

TEST(ScrollBarLayout, WorkedExamples)
{
    // Every case uses a 17-pixel arrow and a 16-pixel minimum thumb (the last two arguments). In
    // "worked at the end", pos 90 equals nMax − nPage + 1, so the thumb starts the full 149 pixels
    // down. In "thumb raised to 16", MulDiv(166, 10, 1000) gives 2, raised to 16, leaving 150. In
    // "shorter than two arrows", the 20 pixels from 10 to 30 split at 20 with no track.
    struct Case
    {
        const char* what;
        RECT rect;
        BOOL vertical;
        int nMin, nMax, nPage, nPos;
        int arrow;
        int firstArrowEnd, secondArrowStart, thumbSize, trackLength, thumbStart;
    } cases[] = {
        // 200 pixels, 17-pixel arrows: track 166, thumb MulDiv (166, 10, 100) = 17, length 149.
        {"worked", {0, 0, 17, 200}, TRUE, 0, 99, 10, 0, 17, 17, 183, 17, 149, 17},
        {"worked at the end", {0, 0, 17, 200}, TRUE, 0, 99, 10, 90, 17, 17, 183, 17, 149, 17 + 149},
        {"thumb raised to 16", {0, 0, 17, 200}, TRUE, 0, 999, 10, 0, 17, 17, 183, 16, 150, 17},
        {"no page: the thumb is an arrow long", {0, 0, 200, 17}, FALSE, 0, 99, 0, 50, 17, 17, 183, 17, 149,
         17 + MulDiv(50, 149, 99)},
        {"shorter than two arrows", {0, 10, 17, 30}, TRUE, 0, 99, 10, 0, 17, 20, 20, 16, 0, 20},
        {"empty range", {0, 0, 17, 200}, TRUE, 0, 0, 1, 0, 17, 17, 183, 166, 0, 16},
    };
    for (const Case& c : cases)
    {
        QTK_SKIN_SCROLLBAR bar = {};
        bar.vertical = c.vertical;
        SCROLLINFO info = {sizeof(info), SIF_ALL, c.nMin, c.nMax, (UINT)c.nPage, c.nPos, 0};
        QTKLayoutScrollBar(c.rect, bar, info, c.arrow, 16);
        EXPECT_EQ(c.firstArrowEnd, bar.firstArrowEnd) << c.what;
        EXPECT_EQ(c.secondArrowStart, bar.secondArrowStart) << c.what;
        EXPECT_EQ(c.thumbSize, bar.thumbSize) << c.what;
        EXPECT_EQ(c.trackLength, bar.trackLength) << c.what;
        EXPECT_EQ(c.thumbStart, bar.thumbStart) << c.what;
        // In every case thumbEnd must equal thumbStart plus thumbSize.
        EXPECT_EQ(bar.thumbStart + bar.thumbSize, bar.thumbEnd) << c.what;
    }
}

TEST(ScrollBarLayout, HitCodesAndTrackPositions)
{
    QTK_SKIN_SCROLLBAR bar = {};
    bar.vertical = TRUE;
    bar.visible = TRUE;
    // Position 45 of the 0..90 travel puts thumbStart at 17 + MulDiv(45, 149, 90).
    SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, 10, 45, 0};
    QTKLayoutScrollBar(RECT{0, 0, 17, 200}, bar, info, 17, 16);
    const struct
    {
        int y, code;
    } hits[] = {{0, 60}, {16, 60}, {17, 62}, {bar.thumbStart - 1, 62}, {bar.thumbStart, 64},
                {bar.thumbEnd - 1, 64}, {bar.thumbEnd, 63}, {182, 63}, {183, 61}, {199, 61}, {200, 0}};
    // Each row probes x 5 at one y. It covers both arrows (0–16 and 183–199), the track above and
    // below the thumb, the thumb's first and last rows, and y 200, one past the bar, which gives
    // 0.
    for (const auto& h : hits)
        EXPECT_EQ(h.code, QTKHitTestScrollBar(bar, POINT{5, h.y})) << h.y;
    // x 17 is just past the 17-pixel width, so it misses the bar. A bar with visible cleared
    // answers 0 even inside.
    EXPECT_EQ(0, QTKHitTestScrollBar(bar, POINT{17, 50}));
    bar.visible = FALSE;
    EXPECT_EQ(0, QTKHitTestScrollBar(bar, POINT{5, 50}));

    // Pixels map back through the 149-pixel travel. Pixel 117 is 100 pixels in, giving MulDiv(90,
    // 100, 149) = 60. Pixels before 17 clamp to 0, and pixels from 166 on give 90.
    EXPECT_EQ(0, ScrollPosFromTrackPixel(bar, 5));
    EXPECT_EQ(0, ScrollPosFromTrackPixel(bar, 17));
    EXPECT_EQ(MulDiv(90, 100, 149), ScrollPosFromTrackPixel(bar, 117));
    EXPECT_EQ(90, ScrollPosFromTrackPixel(bar, 17 + 149));
    EXPECT_EQ(90, ScrollPosFromTrackPixel(bar, 199));
}
