#pragma once
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Starts the toolkit's services once per process (singletons refuse to exist before that).
void EnsureToolkitServices();

// The DPI scaler's resolution (the same both ways) while the object lives; the old one is put back.
class ScopedDpi
{
public:
    explicit ScopedDpi(int dpi);
    ~ScopedDpi();
    ScopedDpi(const ScopedDpi&) = delete;
    ScopedDpi& operator=(const ScopedDpi&) = delete;

private:
    int m_oldX, m_oldY;
};

// The desktop's colour depth as the display facts see it, while the object lives (the facts are
// read again on the way in and out).
class ScopedDesktopBits
{
public:
    explicit ScopedDesktopBits(int bits);
    ~ScopedDesktopBits();
    ScopedDesktopBits(const ScopedDesktopBits&) = delete;
    ScopedDesktopBits& operator=(const ScopedDesktopBits&) = delete;

private:
    int (*m_old)();
};

// The application's three ambient values for the scope: Set changes one and tells the observers,
// as the application does when a host changes it; the old values come back, announced, at the end.
class AmbientScope
{
public:
    AmbientScope();
    ~AmbientScope();
    AmbientScope(const AmbientScope&) = delete;
    AmbientScope& operator=(const AmbientScope&) = delete;
    void Set(int index, long value);

private:
    VARIANT m_saved[3];
};

// A 32-bit top-down DIB section selected into a memory DC, for pixel assertions.
class DibCanvas
{
public:
    DibCanvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixel as a COLORREF (alpha dropped), after GdiFlush.
    COLORREF At(int x, int y) const;
    uint8_t AlphaAt(int x, int y) const;
    uint32_t* Bits() const { return m_bits; }

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// Channel-wise closeness of two colours.
bool ColorNear(COLORREF a, COLORREF b, int tolerance);

// A plain top-level test window whose procedure records messages; needs a display (Xvfb).
class TestWindow
{
public:
    explicit TestWindow(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, int x = 100, int y = 100, int cx = 300,
                        int cy = 200, HWND owner = nullptr);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // Destroys the window now (the destructor then does nothing).
    void Destroy();

    static WNDPROC OriginalProc();
    // Messages the original procedure saw, in order (all test windows together).
    static std::vector<UINT>& Seen();

private:
    HWND m_hwnd = nullptr;
};

// Dispatches this thread's pending messages.
void PumpMessages();

// A rectangle of an icon made by MakeOpaqueIcon, and its colour.
struct IconFill
{
    RECT rc;
    COLORREF colour;
};

// A 16 x 16 icon without alpha (a colour bitmap and an all-zero mask): the background colour with
// the rectangles filled over it in order. The caller destroys it (or hands it to an owner).
HICON MakeOpaqueIcon(COLORREF background, std::initializer_list<IconFill> fills);
