/*
 * Keeps one list of steps in file-level state with a single thread timer: StepProc runs one step
 * per tick from whichever loop dispatches WM_TIMER and kills the timer after the list ends. The
 * input helpers fill INPUT records for SendInput; the pump helpers loop PumpMessages with 5 ms
 * sleeps against GetTickCount. FakeManager answers the address of a private int as a distinct
 * non-null pointer, which is not a manager object.
 */
#include "tests/toolkit/commandbars/host/input_steps.h"

#include <vector>

#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"

namespace bar_host
{
namespace
{
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;
UINT_PTR g_stepTimer = 0;
int g_managerToken = 0;

void CALLBACK StepProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // A step that throws must not end the loop that dispatches it: no exception may leave a
    // callback of the system.
    try {
        if (g_nextStep < g_steps.size()) {
            // Copied and the index advanced before running, so a step that calls RunSteps or
            // StopSteps, replacing g_steps, neither destroys the function it is running nor runs
            // again.
            std::function<void()> step = g_steps[g_nextStep++];
            step();
        } else {
            ::KillTimer(nullptr, id);
            if (id == g_stepTimer)
                g_stepTimer = 0;
        }
    } catch (...) {
    }
}
} // namespace

UINT_PTR RunSteps(std::vector<std::function<void()>> steps, UINT period)
{
    if (g_stepTimer)
        ::KillTimer(nullptr, g_stepTimer);
    g_steps = std::move(steps);
    g_nextStep = 0;
    // A thread timer with no window: its id comes from SetTimer, 0 when it fails.
    g_stepTimer = ::SetTimer(nullptr, 0, period, &StepProc);
    return g_stepTimer;
}

void StopSteps()
{
    if (g_stepTimer)
        ::KillTimer(nullptr, g_stepTimer);
    g_stepTimer = 0;
    g_steps.clear();
    g_nextStep = 0;
}

void Mouse(DWORD flags, int dx, int dy)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Without MOUSEEVENTF_ABSOLUTE in the flags, dx and dy are a relative movement.
    input.mi.dwFlags = flags;
    input.mi.dx = dx;
    input.mi.dy = dy;
    ::SendInput(1, &input, sizeof(input));
}

void MoveTo(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    // A zero relative move, so a mouse-move message arrives at the cursor's new place.
    Mouse(MOUSEEVENTF_MOVE);
}

void SendMouseMove(POINT screen)
{
    desktop_input::SendMouseMove(screen);
}

void SendMouseButton(DWORD flags)
{
    Mouse(flags);
}

void SendKey(WORD vk, BOOL bUp)
{
    desktop_input::SendKey(vk, bUp);
}

void Key(WORD vk)
{
    // Down and up go in one SendInput call, so no other input lands between them.
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

POINT ScreenCentreOf(CQTKControl* control)
{
    // The control's rectangle is in its bar's client coordinates, so the bar needs a window.
    CRect rc = control->GetRect();
    control->GetParent()->ClientToScreen(&rc);
    return POINT{rc.CenterPoint().x, rc.CenterPoint().y};
}

void Wheel(int delta)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // A negative delta keeps its bits through the cast, e.g. -120 for a notch towards the user.
    input.mi.mouseData = (DWORD)delta;
    ::SendInput(1, &input, sizeof(INPUT));
}

void TypeText(LPCWSTR text)
{
    for (; text && *text; ++text) {
        // The low byte is the virtual key and the high byte the shift state; -1 means the layout
        // has no key for the character.
        const SHORT scan = ::VkKeyScanW(*text);
        const BYTE modifiers = HIBYTE(scan);
        std::vector<INPUT> input;
        auto push = [&input](WORD vk, WORD unicode, DWORD flags) {
            INPUT one = {};
            one.type = INPUT_KEYBOARD;
            one.ki.wVk = vk;
            one.ki.wScan = unicode;
            one.ki.dwFlags = flags;
            input.push_back(one);
        };
        // Only Shift is allowed; a character needing Ctrl or Alt goes as a Unicode event instead,
        // e.g. on a US layout 'A' is Shift plus the A key.
        if (scan != -1 && (modifiers & ~1) == 0) {
            if (modifiers & 1)
                push(VK_SHIFT, 0, 0);
            push(LOBYTE(scan), 0, 0);
            push(LOBYTE(scan), 0, KEYEVENTF_KEYUP);
            if (modifiers & 1)
                push(VK_SHIFT, 0, KEYEVENTF_KEYUP);
        } else {
            // A Unicode event carries the character in wScan with no virtual key.
            push(0, *text, KEYEVENTF_UNICODE);
            push(0, *text, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
        }
        ::SendInput((UINT)input.size(), input.data(), sizeof(INPUT));
        // Each character is given 40 ms of pumping before the next is sent.
        PumpFor(40);
    }
}

void PumpFor(DWORD milliseconds)
{
    const DWORD start = ::GetTickCount();
    // Pumps at least once even for 0 ms; the unsigned tick difference still works across a wrap of
    // GetTickCount.
    do {
        PumpMessages();
        ::Sleep(5);
    } while (::GetTickCount() - start < milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs)
{
    const DWORD start = ::GetTickCount();
    // The condition is tested before the time, so a 0 ms limit still checks it once.
    while (!condition()) {
        if (::GetTickCount() - start >= limitMs)
            return false;
        PumpMessages();
        ::Sleep(5);
    }
    return true;
}

bool InputQueueEmpty()
{
    // The high word holds the kinds of input now in the queue.
    return HIWORD(::GetQueueStatus(QS_INPUT)) == 0;
}

CQTKCommandBars* FakeManager()
{
    return reinterpret_cast<CQTKCommandBars*>(&g_managerToken);
}
} // namespace bar_host
