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

COLORREF pixelOf(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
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
    EXPECT_TRUE(waitFor([&] { return box.isRunning(); }, 2000));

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
    ASSERT_TRUE(waitFor([&] { return box.frame() == 1; }, 3000));
    const auto firstStep = std::chrono::steady_clock::now() - start;
    EXPECT_GE(firstStep, std::chrono::milliseconds(1300));
    EXPECT_EQ(L".Installing.", box.paintedText().str());
    ASSERT_TRUE(waitFor([&] { return box.frame() == 2; }, 2500));
    EXPECT_EQ(L"..Installing..", box.paintedText().str());

    // The UI thread is blocked: the box still repaints itself.
    const uint32_t paints = box.paintCount();
    Sleep(1700);
    EXPECT_GT(box.paintCount(), paints);
    EXPECT_EQ(3, box.frame());
    EXPECT_EQ(InstallMessageBox::kBackground, pixelOf(window, 8, 25));
    EXPECT_EQ(InstallMessageBox::kFrame, pixelOf(window, 0, 0));
    EXPECT_EQ(InstallMessageBox::kFrame, pixelOf(window, 399, 49));

    // Stopped, the dots freeze.
    box.stopAnimation();
    Sleep(1700);
    const int32_t frozen = box.frame();
    Sleep(1600);
    EXPECT_EQ(frozen, box.frame());
    box.DestroyWindow();
    EXPECT_FALSE(box.isRunning());
}
