// Skin drawing timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_skin
//
// 1. The single-colour shortcut: CQTKSkinImage::DrawImage of a one-colour frame (found as a solid
//    region, so drawn with one fill) against StretchBlt of the same frame bitmap, both into the
//    same 300 x 24 destination of a 32-bit DIB section, in the same run. Target ratio <= 1.0.
// 2. A skinned WM_NCPAINT of a 500 x 400 dialog (frame, caption, three caption buttons) against
//    the system's own WM_NCPAINT of the same dialog unskinned. Milliseconds per paint and the
//    ratio; no target (the skin does more work by design).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_image.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object_frame.h"
#include "bench/bench_clock.h"

namespace
{
void WriteFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(file);
}

// A 24-bit BMP of one colour.
std::string SolidBmp(int width, int height, COLORREF color)
{
    // Each BMP row is padded to a multiple of four bytes. For width 40, 960 bits round up to 30
    // words, which is 120 bytes. For width 4, 96 bits are 3 words, or 12 bytes.
    const int stride = ((width * 24 + 31) / 32) * 4;
    // The buffer starts zeroed, so the pad bytes at the end of each row stay zero.
    std::vector<BYTE> pixels((size_t)stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // A 24-bit BMP stores each pixel as blue, green, red, so the COLORREF channels are
            // written in reverse.
            BYTE* p = &pixels[(size_t)y * stride + x * 3];
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
        }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, because a 24-bit BMP carries no palette.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)pixels.size();
    info.biSize = sizeof(info);
    info.biWidth = width;
    // A positive height makes the bitmap bottom-up. Every row holds the same colour, so the order
    // of rows has no effect on the picture.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return bytes;
}

// Returns a memory DC with a 32-bit top-down DIB section selected into it. The caller must delete
// both the DC and the bitmap it gets back through the pointer.
HDC CanvasDC(int width, int height, HBITMAP* bitmap)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    *bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, *bitmap);
    return dc;
}

void SingleColourShortcut(const std::wstring& folder)
{
    const std::wstring path = folder + L"\\solid.bmp";
    WriteFile(path, SolidBmp(40, 24, RGB(0, 0, 160)));
    CQTKSkinImage image;
    if (!image.LoadFromFile(path.c_str()))
    {
        std::printf("solid image did not load\n");
        return;
    }
    // Builds the solid-region data that lets DrawImage use one fill. It uses the same 8, 4, 8, 4
    // margins that the timed calls pass.
    image.CreateSolidRectArray(1, FALSE, CRect(8, 4, 8, 4));
    HBITMAP canvas = nullptr;
    HDC dc = CanvasDC(300, 24, &canvas);
    CDC target;
    // Wraps the raw DC for DrawImage. The Detach below stops the CDC from deleting it, so the DC
    // is freed once, by DeleteDC.
    target.Attach(dc);
    HDC source = ::CreateCompatibleDC(nullptr);
    // The baseline stretches the same frame bitmap that the image loaded, from a DC of its own.
    HGDIOBJ old = ::SelectObject(source, image.GetBitmap());
    ::SetStretchBltMode(dc, COLORONCOLOR);
    const int rounds = 20000;
    const CRect dest(0, 0, 300, 24), src(0, 0, 40, 24), margins(8, 4, 8, 4);
    for (int pass = 0; pass < 2; ++pass)   // the first pass warms up
    {
        const double t0 = BenchNowMs();
        for (int i = 0; i < rounds; ++i)
            image.DrawImage(&target, dest, src, margins, QTK_SKIN_NO_KEY, 1, FALSE);
        ::GdiFlush();
        // Both loops end with GdiFlush before the clock is read, so batched GDI work is charged to
        // the loop that issued it.
        const double t1 = BenchNowMs();
        for (int i = 0; i < rounds; ++i)
            ::StretchBlt(dc, 0, 0, 300, 24, source, 0, 0, 40, 24, SRCCOPY);
        ::GdiFlush();
        const double t2 = BenchNowMs();
        // Only the second pass prints. The ratio compares equal round counts: 0.8 means the
        // single-colour fill took 80% of the time StretchBlt took.
        if (pass == 1)
            std::printf("single-colour shortcut: DrawImage %.4f ms, StretchBlt %.4f ms, ratio %.2f (target <= 1.0)\n",
                        (t1 - t0) / rounds, (t2 - t1) / rounds, (t1 - t0) / (t2 - t1));
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
    target.Detach();
    ::DeleteDC(dc);
    ::DeleteObject(canvas);
}

// Returns TRUE only for WM_INITDIALOG and FALSE for every other message. WM_NCPAINT therefore gets
// the default handling in both runs.
INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

HWND CreateDialog500x400()
{
    // A zeroed in-memory template: the three WORDs after DLGTEMPLATE give no menu, the default
    // class and an empty title. A control count of zero means the dialog has no controls.
    struct
    {
        DLGTEMPLATE t;
        WORD menu, cls, title;
    } tpl = {};
    // The caption, system menu and minimise and maximise boxes produce the three caption buttons
    // that the style skins.
    tpl.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME;
    // The template's size is zero, so SetWindowPos sets 500 x 400. SW_SHOWNA shows the dialog
    // without activating it.
    HWND dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), &tpl.t, nullptr, &PlainProc, 0);
    ::SetWindowPos(dialog, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(dialog, SW_SHOWNA);
    return dialog;
}

// Returns the mean milliseconds per paint. A wParam of 1 asks for the whole frame to be repainted.
double PaintsPerMs(HWND dialog, int rounds)
{
    const double t0 = BenchNowMs();
    for (int i = 0; i < rounds; ++i)
        ::SendMessageW(dialog, WM_NCPAINT, 1, 0);
    ::GdiFlush();
    return (BenchNowMs() - t0) / rounds;
}

void NonClientPaint(const std::wstring& folder)
{
    // Each section names a bitmap that is written into the same folder below, so the style is
    // complete before it is opened.
    const char style[] = "[SysMetrics]\r\nCaptionBarHeight = 23\r\n"
                         "[Window.Caption]\r\nImageFile = caption.bmp\r\nSizingMargins = 8, 8, 4, 4\r\n"
                         "[Window.FrameLeft]\r\nImageFile = left.bmp\r\n"
                         "[Window.FrameRight]\r\nImageFile = right.bmp\r\n"
                         "[Window.FrameBottom]\r\nImageFile = bottom.bmp\r\n"
                         "[Window.CloseButton]\r\nImageFile = close.bmp\r\n"
                         "[Window.MaxButton]\r\nImageFile = max.bmp\r\n"
                         "[Window.MinButton]\r\nImageFile = min.bmp\r\n";
    WriteFile(folder + L"\\bench.ini", style);
    // The caption has an edge of another colour, so that it is stretched rather than filled.
    WriteFile(folder + L"\\caption.bmp", SolidBmp(40, 24, RGB(0, 0, 160)));
    WriteFile(folder + L"\\left.bmp", SolidBmp(4, 8, RGB(160, 0, 0)));
    WriteFile(folder + L"\\right.bmp", SolidBmp(4, 8, RGB(161, 0, 0)));
    WriteFile(folder + L"\\bottom.bmp", SolidBmp(8, 4, RGB(162, 0, 0)));
    WriteFile(folder + L"\\close.bmp", SolidBmp(16, 16, RGB(255, 128, 0)));
    WriteFile(folder + L"\\max.bmp", SolidBmp(16, 16, RGB(0, 200, 0)));
    WriteFile(folder + L"\\min.bmp", SolidBmp(16, 16, RGB(0, 0, 200)));

    const int rounds = 500;
    HWND plain = CreateDialog500x400();
    // Twenty paints that are not timed warm up each dialog before the timed rounds.
    PaintsPerMs(plain, 20);
    const double system = PaintsPerMs(plain, rounds);
    ::DestroyWindow(plain);

    CQTKSkinManager* manager = SkinManagerInstance();
    if (!manager->OpenSkinStyle(folder.c_str(), L"bench.ini"))
    {
        std::printf("style did not load\n");
        return;
    }
    // This dialog is created after the style opens. The plain one was created and destroyed
    // before, so its time is the system's own.
    HWND skinned = CreateDialog500x400();
    PaintsPerMs(skinned, 20);
    const double skin = PaintsPerMs(skinned, rounds);
    ::DestroyWindow(skinned);
    manager->OpenSkinStyle(nullptr, nullptr);
    std::printf("WM_NCPAINT 500 x 400: skinned %.3f ms, system %.3f ms, ratio %.2f\n", skin, system, skin / system);
}
} // namespace

int wmain()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps the files of runs going at the same time apart. GetTempPathW returns a
    // path ending in a backslash, so the name can be appended directly.
    const std::wstring folder = std::wstring(temp) + L"skin_bench_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    StartApplicationServices(0);
    // Both measurements write their bitmaps into this one folder. The style file refers to its
    // images by name alone.
    SingleColourShortcut(folder);
    NonClientPaint(folder);
    return 0;
}
