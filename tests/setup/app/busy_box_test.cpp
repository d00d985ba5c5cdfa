#include "setup/kit/busy_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Quelt;

namespace {

// Waits (pumping this thread's messages) until the condition holds or the time is up.
template <class Condition>
bool waitFor(Condition condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(20);
    }
    return condition();
}

// A generous bound for what the box's thread does once or twice a period (1.5 s).
const int kBound = 30000;

// Waits without reading this thread's messages (the UI thread blocked) until the condition holds
// or the time is up.
template <class Condition>
bool waitBlocked(Condition condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Sleep(5);
    }
    return true;
}

COLORREF pixelOf(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The pixel once it shows the colour, or what it shows when the time is up; reads no message.
COLORREF waitForPixel(HWND window, int x, int y, COLORREF colour)
{
    COLORREF shown = CLR_INVALID;
    waitBlocked([&] { return (shown = pixelOf(window, x, y)) == colour; }, kBound);
    return shown;
}

} // namespace

TEST(BusyBox, HiddenTopmostToolWindowWithItsThread)
{
    InstallMessageBox box;
    EXPECT_EQ(L"InstallMessageBoxThread", box.name().str());
    EXPECT_FALSE(box.isRunning());
    ASSERT_TRUE(box.show(nullptr));
    HWND window = box.GetSafeHwnd();
    ASSERT_NE(nullptr, window);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_VISIBLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(400, rect.right - rect.left);
    EXPECT_EQ(50, rect.bottom - rect.top);
    EXPECT_TRUE(waitFor([&] { return box.isRunning(); }, kBound));

    // Destroying the window stops the thread and waits for it; it paints once more after quit.
    const uint32_t paintsBefore = box.paintCount();
    box.DestroyWindow();
    EXPECT_FALSE(box.isRunning());
    EXPECT_EQ(paintsBefore + 1, box.paintCount());
}

TEST(BusyBox, AnimatesFreezesAndPaintsFromItsOwnThread)
{
    InstallMessageBox box;
    ASSERT_TRUE(box.show(nullptr));
    HWND window = box.GetSafeHwnd();
    ShowWindow(window, SW_SHOWNOACTIVATE);
    box.setMessage(Z7String(L"Installing"));
    EXPECT_EQ(0, box.frame());
    box.startAnimation();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return box.frame() == 1; }, kBound));
    const auto firstStep = std::chrono::steady_clock::now() - start;
    EXPECT_GE(firstStep, std::chrono::milliseconds(1300));
    EXPECT_EQ(L".Installing.", box.paintedText().str());
    ASSERT_TRUE(waitFor([&] { return box.frame() == 2; }, kBound));
    EXPECT_EQ(L"..Installing..", box.paintedText().str());

    // The UI thread is blocked (it reads no message while it waits): the box still steps on to
    // the next frame and repaints itself.
    const uint32_t paints = box.paintCount();
    ASSERT_TRUE(waitBlocked([&] { return box.frame() != 2 && box.paintCount() > paints; }, kBound));
    EXPECT_EQ(3, box.frame());
    // The box's thread may still be in that paint: the colours are waited for, not sampled once.
    EXPECT_EQ(InstallMessageBox::kBackground, waitForPixel(window, 8, 25, InstallMessageBox::kBackground));
    EXPECT_EQ(InstallMessageBox::kFrame, waitForPixel(window, 0, 0, InstallMessageBox::kFrame));
    EXPECT_EQ(InstallMessageBox::kFrame, waitForPixel(window, 399, 49, InstallMessageBox::kFrame));

    // Stopped, the dots freeze. Every wake of the box's thread paints once: two paints after the
    // stop request mean the thread has taken it up (the first may still be a step it woke for
    // before), and two more mean a whole period of its clock passed, after which a running
    // animation would have stepped on.
    box.stopAnimation();
    const uint32_t stopRequested = box.paintCount();
    ASSERT_TRUE(waitBlocked([&] { return box.paintCount() >= stopRequested + 2; }, kBound));
    const int32_t frozen = box.frame();
    const uint32_t frozenAt = box.paintCount();
    ASSERT_TRUE(waitBlocked([&] { return box.paintCount() >= frozenAt + 2; }, kBound));
    EXPECT_EQ(frozen, box.frame());
    box.DestroyWindow();
    EXPECT_FALSE(box.isRunning());
}
