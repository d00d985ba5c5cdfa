/*
 * Test fixtures for shadows. The ServicesFirst base starts the toolkit's services, and
 * LocalShadowTest skips any test where layered windows are missing or the manager reports a
 * nonzero disabled mask. ShadowFrame registers one window class, creates a shown top-level window
 * and stores its own pointer in the window's extra slot. It then swaps in Proc, which logs each
 * message and records the shadow's state at WM_DESTROY. PumpUntilQuit runs this thread's message
 * loop until a WM_QUIT arrives or the time runs out.
 */
#include "tests/toolkit/tabs_frames/frame_shadow_fixture.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"

namespace shadow_tests
{
namespace
{
const wchar_t kFrameClass[] = L"ShadowTestFrame";

// The static flag limits registration to the first frame; every later frame reuses the class by
// name.
void RegisterFrameClass()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kFrameClass;
    // One pointer-sized extra slot at offset 0: the constructor stores the ShadowFrame pointer
    // there and Proc reads it back.
    wc.cbWndExtra = sizeof(void*);
    ::RegisterClassExW(&wc);
    done = true;
}
} // namespace

ServicesFirst::ServicesFirst()
{
    // Base constructors run before members, so the services are up before a derived fixture builds
    // its manager.
    EnsureToolkitServices();
}

void LocalShadowTest::SetUp()
{
    EnsureToolkitServices();
    if (!QTKUpdateLayeredWindowEntry())
        GTEST_SKIP() << "no layered windows here";
    // A nonzero disabled mask means at least one shadow feature is off, so the real-shadow tests
    // would not behave as expected.
    if (manager.GetDisabledMask() != 0)
        GTEST_SKIP() << "runs only where shadows are on (a local session)";
}

ShadowFrame::ShadowFrame(CQTKFrameShadowManager* manager, DWORD style, int x, int y, int cx, int cy)
    : m_manager(manager)
{
    RegisterFrameClass();
    m_hwnd = ::CreateWindowExW(0, kFrameClass, L"shadow owner", style, x, y, cx, cy, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    // Messages sent during CreateWindowExW went to DefWindowProcW and are not logged. The pointer
    // is stored before the procedure is swapped, so Proc can find its frame from its first
    // message.
    if (!m_hwnd)
        return;
    ::SetWindowLongPtrW(m_hwnd, 0, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    ::ShowWindow(m_hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(m_hwnd);
}

ShadowFrame::~ShadowFrame()
{
    Destroy();
}

// Safe to call twice: the IsWindow check covers a window already destroyed elsewhere, and the
// destructor calls it again.
void ShadowFrame::Destroy()
{
    if (m_hwnd && ::IsWindow(m_hwnd))
        ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

RECT ShadowFrame::Rect() const
{
    RECT r = {};
    ::GetWindowRect(m_hwnd, &r);
    return r;
}

LRESULT CALLBACK ShadowFrame::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The slot reads zero until the constructor fills it; a zero skips the logging and falls
    // through to the default procedure.
    ShadowFrame* self = reinterpret_cast<ShadowFrame*>(::GetWindowLongPtrW(hwnd, 0));
    if (self) {
        self->m_log.messages.push_back(message);
        if (message == WM_DESTROY) {
            self->m_log.destroyed = TRUE;
            self->m_log.shadowWindowAtDestroy = self->m_watchedShadow && ::IsWindow(self->m_watchedShadow);
            self->m_log.shadowKnownAtDestroy = self->m_manager && self->m_manager->FindShadow(hwnd) != nullptr;
        }
        if (message == WM_GETMINMAXINFO) {
            // The default procedure fills the structure first, then only the minimum tracking size
            // is overridden (220 by 150).
            LRESULT r = ::DefWindowProcW(hwnd, message, wParam, lParam);
            MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = kMinTrackWidth;
            info->ptMinTrackSize.y = kMinTrackHeight;
            return r;
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Unlike PumpUntil, this takes WM_QUIT off the queue. idleMs bounds the whole wait from the start,
// not the gap between messages. Unsigned tick subtraction keeps the check right across counter
// wraparound.
bool PumpUntilQuit(int* exitCode, DWORD idleMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (exitCode)
                    *exitCode = static_cast<int>(msg.wParam);
                return true;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (::GetTickCount() - start > idleMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}
} // namespace shadow_tests
