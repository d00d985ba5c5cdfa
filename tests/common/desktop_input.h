// Real input for tests of windows that read the cursor or the keyboard themselves: SendInput
// moves and clicks as a user would, and a bounded pump lets the posted work run.
#pragma once

#include <windows.h>

namespace desktop_input
{
// An absolute move of the cursor to a screen point.
void SendMouseMove(POINT screen);
// Mouse button events (MOUSEEVENTF_LEFTDOWN and the others) at the cursor.
void SendMouseButton(DWORD dwFlags);
void SendKey(WORD vk, BOOL bUp);
// Pumps this thread's messages for a while.
void PumpFor(DWORD milliseconds);
} // namespace desktop_input
