/*
 * Tests CQTKRichRender, which renders rich or plain text through text services without a window.
 * SetText reports whether it loaded rich or plain text, and measuring and drawing target a memory
 * bitmap whose pixels are then inspected.
 */
#include "toolkit/base/rich_render.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

namespace
{
// True at the first pixel inside rc that differs from the background colour; rc's right and bottom
// edges are excluded.
bool AnyPixelDiffers(const DibCanvas& canvas, const RECT& rc, COLORREF back)
{
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (canvas.At(x, y) != back)
                return true;
    return false;
}
} // namespace

TEST(RichRenderTest, LoadsRichTextOrPlainText)
{
    EnsureToolkitServices();
    CQTKRichRender render;
    ASSERT_NE(nullptr, render.GetTextServices());
    EXPECT_GT(render.SetText(L"{\\rtf1\\ansi Hello {\\b bold} world}"), 0);
    EXPECT_EQ(1, render.GetLastLoadedForm());
    EXPECT_GT(render.SetText(L"plain text"), 0);
    EXPECT_EQ(2, render.GetLastLoadedForm());
    // Text that starts with a brace but is not valid rich text loads as plain text, and the return
    // is its byte count, 15 characters times sizeof(wchar_t).
    EXPECT_EQ(static_cast<LONG>(wcslen(L"{not rich text}") * sizeof(wchar_t)), render.SetText(L"{not rich text}"));
    EXPECT_EQ(2, render.GetLastLoadedForm());
    // Empty and null text load nothing and return 0.
    EXPECT_EQ(0, render.SetText(L""));
    EXPECT_EQ(0, render.SetText(nullptr));
}

TEST(RichRenderTest, MeasuresAndDrawsWithoutAWindow)
{
    EnsureToolkitServices();
    CQTKRichRender render;
    ASSERT_NE(nullptr, render.GetTextServices());
    CHARFORMATW cf = render.m_charFormat;
    cf.crTextColor = RGB(255, 0, 0);
    cf.dwEffects = 0;
    render.SetDefaultCharFormat(cf);
    ASSERT_GT(render.SetText(L"Quelt measures this line"), 0);
    DibCanvas canvas(400, 60, RGB(255, 255, 255));
    // At 380 pixels the single line fits, so the width returned is the line's own; half that width
    // must wrap, which makes it at least as tall.
    const SIZE natural = render.MeasureNarrowestWidth(canvas.dc(), 380);
    EXPECT_GT(natural.cx, 0);
    EXPECT_LT(natural.cx, 380);  // close to the text's own width, not the width given
    EXPECT_GT(natural.cy, 0);
    const SIZE wrapped = render.MeasureNarrowestWidth(canvas.dc(), natural.cx / 2);
    EXPECT_GE(wrapped.cy, natural.cy);

    RECT bounds = {10, 10, 10 + natural.cx + 20, 10 + natural.cy};
    render.Draw(canvas.dc(), bounds);
    EXPECT_TRUE(AnyPixelDiffers(canvas, bounds, RGB(255, 255, 255)));
    // Nothing may be drawn above the bounds' top edge or to the right of the bounds.
    EXPECT_FALSE(AnyPixelDiffers(canvas, RECT{0, 0, 400, 9}, RGB(255, 255, 255)));
    EXPECT_FALSE(AnyPixelDiffers(canvas, RECT{bounds.right + 1, 0, 400, 60}, RGB(255, 255, 255)));
}
