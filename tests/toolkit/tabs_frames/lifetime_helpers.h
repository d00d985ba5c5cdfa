// Small windows that let a lifetime test run its own code in the middle of a call under test:
// a courier that runs an action when a posted message reaches it (so that a modal loop dispatches
// the action itself), and a procedure slipped under a window's subclassers that runs an action when
// the window's own procedure gets a message (so that a default call made by a subclasser runs it).
#pragma once

#include <windows.h>

#include <functional>

namespace lifetime
{
// A message-only window: Post queues the action, and whoever dispatches the thread's messages
// next (a modal loop under test) runs it.
class Courier
{
public:
    Courier();
    ~Courier();
    Courier(const Courier&) = delete;
    Courier& operator=(const Courier&) = delete;

    void Post(std::function<void()> action);

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
    std::function<void()> m_action;
};

// Subclasses the window now: whatever subclasses it later sits above. When the message reaches
// this procedure, the action runs once, before the window's own procedure gets the message.
class BelowSubclassers
{
public:
    explicit BelowSubclassers(HWND hWnd);
    ~BelowSubclassers();
    BelowSubclassers(const BelowSubclassers&) = delete;
    BelowSubclassers& operator=(const BelowSubclassers&) = delete;

    void Arm(UINT message, std::function<void()> action);
    bool Fired() const { return m_fired; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd;
    WNDPROC m_previous;
    UINT m_message = 0;
    std::function<void()> m_action;
    bool m_fired = false;
};
} // namespace lifetime
