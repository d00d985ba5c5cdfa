// Frame windows for the shadow tests: a top-level frame whose procedure logs the messages the
// shadow sends or posts it, answers a fixed minimum tracking size, and notes what it finds of its
// shadow when WM_DESTROY reaches it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/tabs_frames/frame_shadow_manager.h"

namespace shadow_tests
{
const int kMinTrackWidth = 220;
const int kMinTrackHeight = 150;

// A fixture base listed before the members: the manager a fixture holds needs the toolkit's
// services already running when it is constructed.
struct ServicesFirst
{
    ServicesFirst();
};

// The base of the fixtures that make real shadows: a manager of their own, and a skip where the
// system has no layered windows or the session turns shadows off (a remote one). A derived SetUp
// runs this one first and returns when the test was skipped.
class LocalShadowTest : public ::testing::Test, protected ServicesFirst
{
protected:
    void SetUp() override;

    CQTKFrameShadowManager manager;
};

struct FrameLog
{
    std::vector<UINT> messages;
    // Set at WM_DESTROY: whether the shadow window still existed and the manager still knew it.
    BOOL shadowWindowAtDestroy = FALSE;
    BOOL shadowKnownAtDestroy = FALSE;
    BOOL destroyed = FALSE;
};

class ShadowFrame
{
public:
    // A shown frame at (x, y) of cx × cy; the manager is asked at WM_DESTROY.
    ShadowFrame(CQTKFrameShadowManager* manager, DWORD style = WS_OVERLAPPEDWINDOW, int x = 120, int y = 110,
                int cx = 300, int cy = 200);
    ~ShadowFrame();
    ShadowFrame(const ShadowFrame&) = delete;
    ShadowFrame& operator=(const ShadowFrame&) = delete;

    HWND hwnd() const { return m_hwnd; }
    RECT Rect() const;
    FrameLog& Log() { return m_log; }
    // The shadow window to look for at WM_DESTROY.
    void WatchShadow(HWND shadow) { m_watchedShadow = shadow; }
    void Destroy();

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
    HWND m_watchedShadow = nullptr;
    CQTKFrameShadowManager* m_manager;
    FrameLog m_log;
};

// Pumps this thread's messages until the predicate holds or the time is up (wide: the suite may
// run under emulation). A WM_QUIT met on the way is put back and ends the wait.
template <class Pred>
bool PumpUntil(Pred pred, DWORD limitMs = 15000)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return pred();
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (pred())
            return true;
        if (::GetTickCount() - start > limitMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Dispatches what is queued; returns TRUE and the exit code when a WM_QUIT was met (taken off
// the queue).
bool PumpUntilQuit(int* exitCode, DWORD idleMs = 300);
} // namespace shadow_tests
