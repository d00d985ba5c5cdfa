/*
 * Gives a test two ways to run its own code in the middle of a call: Courier runs an action when
 * its posted message is dispatched, and BelowSubclassers runs one when a window's procedure gets a
 * chosen message. Courier finds itself through the window's user data. BelowSubclassers replaces
 * the window's procedure and records itself in a shared list, which its static procedure searches
 * by window handle. Each armed action runs at most once and its exceptions are swallowed.
 */
#include "tests/toolkit/tabs_frames/lifetime_helpers.h"

#include <vector>

namespace lifetime
{
namespace
{
const UINT kRun = WM_APP + 0x3A1;
const wchar_t kCourierClass[] = L"LifetimeCourier";

// The procedures slipped under windows, by window: a test may hold several at once.
std::vector<BelowSubclassers*>& Installed()
{
    static std::vector<BelowSubclassers*> installed;
    return installed;
}
} // namespace

Courier::Courier()
{
    // The class is registered once per process through this static; later couriers reuse it.
    static const ATOM registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Courier::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kCourierClass;
        return ::RegisterClassW(&wc);
    }();
    (void)registered;
    m_hWnd = ::CreateWindowExW(0, kCourierClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Courier::~Courier()
{
    ::DestroyWindow(m_hWnd);
}

void Courier::Post(std::function<void()> action)
{
    // Posting again before dispatch replaces the pending action, so only the latest runs and the
    // extra message finds nothing.
    m_action = std::move(action);
    ::PostMessageW(m_hWnd, kRun, 0, 0);
}

LRESULT CALLBACK Courier::Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRun) {
        auto* self = reinterpret_cast<Courier*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (self && self->m_action) {
            // The action is moved out and cleared before it runs, so a Post made inside the action
            // is kept for the next message.
            std::function<void()> action = std::move(self->m_action);
            self->m_action = nullptr;
            try {
                action();
            } catch (...) {
            }
        }
        // The courier's message is handled here and never reaches DefWindowProcW.
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

BelowSubclassers::BelowSubclassers(HWND hWnd) : m_hWnd(hWnd)
{
    m_previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BelowSubclassers::Proc)));
    Installed().push_back(this);
}

// The old procedure is restored only while this one is still on top, so a procedure installed
// later is not cut off.
BelowSubclassers::~BelowSubclassers()
{
    // The window may be gone; its procedure then needs nothing given back.
    if (::IsWindow(m_hWnd) &&
        ::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BelowSubclassers::Proc))
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    std::vector<BelowSubclassers*>& installed = Installed();
    for (size_t i = 0; i < installed.size(); ++i)
        if (installed[i] == this) {
            installed.erase(installed.begin() + i);
            break;
        }
}

void BelowSubclassers::Arm(UINT message, std::function<void()> action)
{
    // Re-arming replaces any unfired action and resets Fired to this arming.
    m_message = message;
    m_action = std::move(action);
    m_fired = false;
}

LRESULT CALLBACK BelowSubclassers::Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    BelowSubclassers* self = nullptr;
    // With several entries for one window, the last one recorded is used.
    for (BelowSubclassers* each : Installed())
        if (each->m_hWnd == hWnd)
            self = each;
    // A window with no entry falls back to DefWindowProcW.
    if (!self)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // The previous procedure is read before the action runs, so forwarding does not depend on self
    // after the action.
    const WNDPROC previous = self->m_previous;
    if (message == self->m_message && self->m_action) {
        std::function<void()> action = std::move(self->m_action);
        self->m_action = nullptr;
        self->m_fired = true;
        try {
            action();
        } catch (...) {
        }
    }
    return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
}
} // namespace lifetime
