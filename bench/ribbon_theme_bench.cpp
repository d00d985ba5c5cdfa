// Image drawing of the ribbon-image look. Not a test: run by hand under Wine (tools/bench.sh).
//
// A toolbar drawn from the style's images: the face image with its margins over the bar and the
// state band of every button with its margins, through the look (the generated test style is
// compiled in). The floor is a plain StretchBlt of the same image bands into the same rectangles.
// The margins-keeping draw replaces that stretch; the target is a ratio of at most 1.5.
#include <windows.h>

#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/ribbon_theme.h"
#include "bench/bench_clock.h"

namespace
{
const int kBarWidth = 460, kBarHeight = 26, kButtons = 16;

CRect ButtonRect(int i)
{
    return CRect(8 + i * 27, 2, 8 + i * 27 + 23, 24);
}

// The state each button shows: hot, pressed, checked, checked and hot.
void StateOf(int i, BOOL* selected, BOOL* pressed, BOOL* checked)
{
    *selected = i % 4 == 0 || i % 4 == 3;
    *pressed = i % 4 == 1;
    *checked = i % 4 >= 2;
}

double ThemeToolbar(CQTKRibbonTheme* pm, CDC* dc, int rounds)
{
    const double start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        pm->DrawNamedImage(dc, L"TOOLBARFACEHORIZONTAL", CRect(0, 0, kBarWidth, kBarHeight), 0, 1, 5, FALSE);
        for (int i = 0; i < kButtons; ++i) {
            BOOL selected, pressed, checked;
            StateOf(i, &selected, &pressed, &checked);
            pm->DrawRectangle(dc, ButtonRect(i), selected, pressed, TRUE, checked, FALSE, 1, 0);
        }
        ::GdiFlush();
    }
    return (BenchNowMs() - start) / rounds;
}

double PlainStretch(HDC dc, HDC face, SIZE faceSize, HDC buttons, SIZE buttonSize, int rounds)
{
    const int band = buttonSize.cy / 4;
    const double start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        ::StretchBlt(dc, 0, 0, kBarWidth, kBarHeight, face, 0, 0, faceSize.cx, faceSize.cy, SRCCOPY);
        for (int i = 0; i < kButtons; ++i) {
            BOOL selected, pressed, checked;
            StateOf(i, &selected, &pressed, &checked);
            const int part = CQTKRibbonTheme::ToolbarButtonPart(selected, pressed, TRUE, checked, FALSE);
            const CRect rc = ButtonRect(i);
            ::StretchBlt(dc, rc.left, rc.top, rc.Width(), rc.Height(), buttons, 0, part * band, buttonSize.cx, band,
                         SRCCOPY);
        }
        ::GdiFlush();
    }
    return (BenchNowMs() - start) / rounds;
}

HDC BitmapDC(LPCWSTR name, SIZE* size, HBITMAP* bitmap)
{
    *bitmap = static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0,
                                                LR_CREATEDIBSECTION));
    BITMAP bm{};
    ::GetObjectW(*bitmap, sizeof(bm), &bm);
    size->cx = bm.bmWidth;
    size->cy = bm.bmHeight;
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, *bitmap);
    return dc;
}
}  // namespace

int main()
{
    StartApplicationServices(0);
    if (!ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), L"FAMILY_INI", FALSE)) {
        std::printf("the generated style is missing\n");
        return 1;
    }
    auto* pm = new CQTKRibbonTheme();
    pm->RefreshMetrics();

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = kBarWidth;
    bi.bmiHeader.biHeight = -kBarHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, target);

    SIZE faceSize, buttonSize;
    HBITMAP faceBitmap, buttonBitmap;
    HDC face = BitmapDC(L"TOOLBARFACEHORIZONTAL", &faceSize, &faceBitmap);
    HDC buttons = BitmapDC(L"TOOLBARBUTTONS22", &buttonSize, &buttonBitmap);

    const int rounds = 400;
    ThemeToolbar(pm, CDC::FromHandle(dc), 5);
    PlainStretch(dc, face, faceSize, buttons, buttonSize, 5);
    const double themed = ThemeToolbar(pm, CDC::FromHandle(dc), rounds);
    const double plain = PlainStretch(dc, face, faceSize, buttons, buttonSize, rounds);
    std::printf("image-drawn toolbar (face + %d buttons), ribbon-image look: %.4f ms; StretchBlt of the same bands: "
                "%.4f ms; ratio %.2f (target <= 1.5)\n",
                kButtons, themed, plain, themed / plain);

    ::DeleteDC(face);
    ::DeleteDC(buttons);
    ::DeleteObject(faceBitmap);
    ::DeleteObject(buttonBitmap);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(target);
    pm->InternalRelease();
    return 0;
}
