// Rendered parts kept as pixels: a kept rendering is used only for the same part, element, values
// and size over the same pixels (or over any pixels once it proved opaque), and what it puts on
// the screen is always what rendering afresh would have put there.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "toolkit/ribbon/ribbon_kept_renders.h"

namespace
{
// A 32-bit top-down DIB selected into its own memory DC.
struct Canvas
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int width, height;
    Canvas(int cx, int cy) : width(cx), height(cy)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        dc = ::CreateCompatibleDC(nullptr);
        old = ::SelectObject(dc, bitmap);
        bits = static_cast<uint32_t*>(p);
    }
    ~Canvas()
    {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
    void Fill(COLORREF clr)
    {
        ::GdiFlush();
        const RECT rc = {0, 0, width, height};
        HBRUSH brush = ::CreateSolidBrush(clr);
        ::FillRect(dc, &rc, brush);
        ::DeleteObject(brush);
        ::GdiFlush();
    }
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        return ::GetPixel(dc, x, y);
    }
    CDC* Dc() { return CDC::FromHandle(dc); }
};

void FillRect(CDC* pDC, const RECT& rc, COLORREF clr)
{
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(pDC->GetSafeHdc(), &rc, brush);
    ::DeleteObject(brush);
}

// A part that covers only the left half of its rectangle (the rest shows what lies under it), or
// all of it; its colour is its value.
struct FakePart
{
    bool opaque;
    COLORREF colour;
    int renders = 0;
    void Render(CDC* pDC, const RECT& rc)
    {
        ++renders;
        RECT r = rc;
        if (!opaque)
            r.right = (rc.left + rc.right) / 2;
        FillRect(pDC, r, colour);
    }
};

const RECT kRect = {10, 5, 50, 25};
const COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kGrey = RGB(90, 90, 90), kBlue = RGB(0, 0, 220);

void Draw(CQTKRibbonKeptRenders& kept, Canvas& canvas, FakePart& part, const RECT& rc = kRect)
{
    kept.Draw(canvas.Dc(), rc, &part, nullptr, std::to_wstring(part.colour),
              [&part](CDC* pDC, const RECT& r) { part.Render(pDC, r); });
}
} // namespace

TEST(RibbonKeptRenders, SeeThroughPartIsRenderedAgainOverOtherPixelsAndForOtherValues)
{
    CQTKRibbonKeptRenders kept;
    Canvas canvas(64, 32);
    FakePart part{false, kRed};

    canvas.Fill(kGrey);
    Draw(kept, canvas, part);
    Draw(kept, canvas, part); // same everything: used again (and probed once for opacity)
    const int afterProbe = part.renders;
    canvas.Fill(kGrey);
    Draw(kept, canvas, part);
    EXPECT_EQ(part.renders, afterProbe) << "a rendering over the same pixels is used again";
    EXPECT_EQ(canvas.At(kRect.left + 2, kRect.top + 2), kRed);
    EXPECT_EQ(canvas.At(kRect.right - 2, kRect.top + 2), kGrey);

    // Over other pixels the part shows them: it must be rendered again.
    canvas.Fill(kBlue);
    Draw(kept, canvas, part);
    EXPECT_EQ(part.renders, afterProbe + 1);
    EXPECT_EQ(canvas.At(kRect.left + 2, kRect.top + 2), kRed);
    EXPECT_EQ(canvas.At(kRect.right - 2, kRect.top + 2), kBlue) << "the kept rendering's old background showed";
    EXPECT_EQ(canvas.At(kRect.right + 2, kRect.top + 2), kBlue) << "drawn outside its rectangle";

    // Other values: rendered again, showing them.
    part.colour = kGreen;
    Draw(kept, canvas, part);
    EXPECT_EQ(part.renders, afterProbe + 2);
    EXPECT_EQ(canvas.At(kRect.left + 2, kRect.top + 2), kGreen);

    // Another size: rendered again.
    const RECT rcWider = {kRect.left, kRect.top, kRect.right + 6, kRect.bottom};
    Draw(kept, canvas, part, rcWider);
    EXPECT_EQ(part.renders, afterProbe + 3);
    EXPECT_EQ(canvas.At(rcWider.right - 2, kRect.top + 2), kBlue);

    // Other text settings on the destination (which a part's texts may fall back on): rendered again.
    const COLORREF oldText = ::SetTextColor(canvas.dc, RGB(1, 2, 3));
    Draw(kept, canvas, part, rcWider);
    ::SetTextColor(canvas.dc, oldText);
    EXPECT_EQ(part.renders, afterProbe + 4);
}

TEST(RibbonKeptRenders, OpaquePartIsUsedOverAnyPixelsOnceProbed)
{
    CQTKRibbonKeptRenders kept;
    Canvas canvas(64, 32);
    FakePart part{true, kRed};
    canvas.Fill(kGrey);
    Draw(kept, canvas, part);
    Draw(kept, canvas, part); // the probe: one more rendering over other pixels
    const int probed = part.renders;
    EXPECT_EQ(probed, 2);

    canvas.Fill(kBlue);
    Draw(kept, canvas, part);
    EXPECT_EQ(part.renders, probed) << "an opaque rendering does not depend on what lies under it";
    EXPECT_EQ(canvas.At(kRect.right - 2, kRect.bottom - 2), kRed);
    EXPECT_EQ(canvas.At(kRect.left - 2, kRect.top + 2), kBlue) << "drawn outside its rectangle";

    // A cleared store renders anew (elements reloaded, colours changed).
    kept.Clear();
    EXPECT_EQ(kept.GetCount(), 0);
    Draw(kept, canvas, part);
    EXPECT_EQ(part.renders, probed + 1);
}

TEST(RibbonKeptRenders, MirroredOrHugeDestinationsAndTheBudget)
{
    Canvas canvas(64, 32);
    canvas.Fill(kGrey);

    // A mirrored destination is rendered into directly, every time.
    {
        CQTKRibbonKeptRenders kept;
        FakePart part{true, kRed};
        ::SetLayout(canvas.dc, LAYOUT_RTL);
        Draw(kept, canvas, part);
        Draw(kept, canvas, part);
        Draw(kept, canvas, part);
        ::SetLayout(canvas.dc, 0);
        EXPECT_EQ(part.renders, 3);
        EXPECT_EQ(kept.GetCount(), 0);
    }
    // An empty rectangle renders (the part decides what that means) and keeps nothing.
    {
        CQTKRibbonKeptRenders kept;
        FakePart part{true, kRed};
        Draw(kept, canvas, part, RECT{10, 10, 10, 20});
        EXPECT_EQ(kept.GetCount(), 0);
    }
    // A budget of one rendering: the least recently used gives way, and what was drawn is right.
    {
        const size_t oneEntry = static_cast<size_t>(40 * 20) * 8;
        CQTKRibbonKeptRenders kept(oneEntry);
        FakePart red{true, kRed}, green{true, kGreen};
        Draw(kept, canvas, red);
        Draw(kept, canvas, green);
        EXPECT_EQ(kept.GetCount(), 1);
        Draw(kept, canvas, red);
        EXPECT_EQ(red.renders, 2) << "the evicted rendering was rendered again";
        EXPECT_EQ(canvas.At(kRect.left + 2, kRect.top + 2), kRed);
    }
}
