/*
 * Helpers shared by the toolkit tests: service start-up, a 32-bit DIB canvas for pixel checks, a
 * window class whose procedure logs messages, a message pump and a 16 x 16 icon builder. Three
 * scope objects change, respectively, the DPI scaler's resolution, the desktop colour depth the
 * display facts report and the application's ambient values, and each puts the old state back in
 * its destructor.
 */
#include "tests/toolkit/base/toolkit_test_support.h"

#include "toolkit/base/application.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"

#include <cstdlib>

void EnsureToolkitServices()
{
    StartApplicationServices(0);
}

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at index y * width of m_bits.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = ::CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_old = ::SelectObject(m_dc, m_bitmap);
    // DIB pixels are laid out as 0x00RRGGBB, while COLORREF keeps red in the low byte, so the
    // channels are repacked. Alpha starts at 0.
    const uint32_t px = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    for (int i = 0; i < width * height; ++i)
        m_bits[i] = px;
}

DibCanvas::~DibCanvas()
{
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
}

COLORREF DibCanvas::At(int x, int y) const
{
    ::GdiFlush();
    const uint32_t px = m_bits[y * m_width + x];
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

uint8_t DibCanvas::AlphaAt(int x, int y) const
{
    ::GdiFlush();
    return static_cast<uint8_t>(m_bits[y * m_width + x] >> 24);
}

bool ColorNear(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

namespace
{
LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each message this procedure receives, from any test window, is appended to one shared list
    // before default handling.
    TestWindow::Seen().push_back(message);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* TestWindowClass()
{
    static ATOM atom = 0;
    // The class is registered once per process. The name is returned even if registration failed,
    // in which case creating a window with it fails.
    if (!atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &TestWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"ToolkitBaseTestWindow";
        atom = ::RegisterClassW(&wc);
    }
    return L"ToolkitBaseTestWindow";
}
} // namespace

std::vector<UINT>& TestWindow::Seen()
{
    static std::vector<UINT> seen;
    return seen;
}

WNDPROC TestWindow::OriginalProc()
{
    return &TestWindowProc;
}

TestWindow::TestWindow(DWORD style, DWORD exStyle, int x, int y, int cx, int cy, HWND owner)
{
    m_hwnd = ::CreateWindowExW(exStyle, TestWindowClass(), L"test", style, x, y, cx, cy, owner, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
}

TestWindow::~TestWindow()
{
    Destroy();
}

void TestWindow::Destroy()
{
    // The window may already have been destroyed elsewhere. Clearing m_hwnd makes later calls,
    // including the destructor's, do nothing.
    if (m_hwnd && ::IsWindow(m_hwnd))
        ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

void PumpMessages()
{
    MSG msg;
    // PeekMessageW does not wait, so the loop returns once the queue is empty instead of blocking.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

HICON MakeOpaqueIcon(COLORREF background, std::initializer_list<IconFill> fills)
{
    HDC screen = ::GetDC(nullptr);
    // The bitmap is made compatible with the screen DC, not the memory DC, because a new memory DC
    // would give a one-bit bitmap.
    HBITMAP colour = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, colour);
    auto fill = [dc](const RECT& rc, COLORREF c) {
        HBRUSH brush = ::CreateSolidBrush(c);
        ::FillRect(dc, &rc, brush);
        ::DeleteObject(brush);
    };
    fill(RECT{0, 0, 16, 16}, background);
    for (const IconFill& f : fills)
        fill(f.rc, f.colour);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO ii = {TRUE, 0, 0, mask, colour};
    // CreateIconIndirect makes its own copies of the bitmaps, so both are deleted after it. The
    // colour bitmap is deselected from the DC before this call.
    HICON icon = ::CreateIconIndirect(&ii);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

ScopedDpi::ScopedDpi(int dpi)
{
    DpiScaler* scaler = DpiScalerInstance();
    m_oldX = scaler->GetDpiX();
    m_oldY = scaler->GetDpiY();
    scaler->Remeasure(dpi, dpi, TRUE);
}

ScopedDpi::~ScopedDpi()
{
    DpiScalerInstance()->Remeasure(m_oldX, m_oldY, TRUE);
}

namespace
{
int g_scopedDesktopBits = 32;
int ScopedBitsSource()
{
    return g_scopedDesktopBits;
}
} // namespace

ScopedDesktopBits::ScopedDesktopBits(int bits) : m_old(CQTKDisplayFacts::s_pfnDesktopBits)
{
    // A plain function pointer cannot capture a value, so the depth lives in a file-level variable
    // that ScopedBitsSource returns.
    g_scopedDesktopBits = bits;
    CQTKDisplayFacts::s_pfnDesktopBits = &ScopedBitsSource;
    // Refresh makes the display facts read the depth again, through whichever source is set.
    DisplayFactsInstance()->Refresh();
}

ScopedDesktopBits::~ScopedDesktopBits()
{
    CQTKDisplayFacts::s_pfnDesktopBits = m_old;
    DisplayFactsInstance()->Refresh();
}

AmbientScope::AmbientScope()
{
    // VariantInit comes first because VariantCopy clears its destination, which must already be a
    // valid variant.
    for (int i = 0; i < 3; ++i) {
        ::VariantInit(&m_saved[i]);
        ::VariantCopy(&m_saved[i], ApplicationInstance()->AmbientValueAt(i));
    }
}

AmbientScope::~AmbientScope()
{
    for (int i = 0; i < 3; ++i) {
        ::VariantCopy(ApplicationInstance()->AmbientValueAt(i), &m_saved[i]);
        // Observers are told of each restored value, just as Set tells them of a change.
        ApplicationInstance()->NotifyObservers(&IQTKApplicationEvents::OnAmbientValueChanged, i);
        ::VariantClear(&m_saved[i]);
    }
}

void AmbientScope::Set(int index, long value)
{
    // VariantClear frees whatever the old value owned before the variant becomes a VT_I4.
    VARIANT* v = ApplicationInstance()->AmbientValueAt(index);
    ::VariantClear(v);
    v->vt = VT_I4;
    v->lVal = value;
    ApplicationInstance()->NotifyObservers(&IQTKApplicationEvents::OnAmbientValueChanged, index);
}
