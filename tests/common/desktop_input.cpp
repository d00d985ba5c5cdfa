/*
 * Sends synthetic mouse and keyboard input through SendInput and pumps the calling thread's queue
 * for a bounded time. Each send fills one zeroed INPUT record, and PumpFor peeks and dispatches
 * until its deadline passes.
 */
#include "tests/common/desktop_input.h"

namespace desktop_input
{
namespace
{
void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
} // namespace

void SendMouseMove(POINT screen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Absolute moves take coordinates normalised to 0..65535 across the primary screen. On a
    // 1024-pixel-wide screen, x 1023 maps to 65535 and x 0 to 0; the 64-bit product cannot
    // overflow before the division.
    input.mi.dx = (LONG)((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    ::SendInput(1, &input, sizeof(input));
}

void SendMouseButton(DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof(input));
}

void SendKey(WORD vk, BOOL bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

void PumpFor(DWORD milliseconds)
{
    // The tick count may wrap, but the signed difference at the loop's end still turns negative
    // once the deadline passes. The do-while pumps at least once, even for 0 ms.
    const DWORD end = ::GetTickCount() + milliseconds;
    do {
        PumpPending();
        ::Sleep(10);
    } while ((LONG)(end - ::GetTickCount()) > 0);
}
} // namespace desktop_input
