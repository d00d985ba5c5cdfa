// Real input and timed steps for the tests that drive the bars' own modal loops (tracking, drags,
// tear-offs, scrolling): the input goes through SendInput into the system's queue, as a user's
// would, and steps run one per tick of a thread timer from whatever loop is dispatching then.
// Everything runs on the test's UI thread.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class CQTKCommandBars;
class CQTKControl;

namespace bar_host
{
// Runs the steps one per tick, every `period` ms, from the loop the test starts next; the timer
// stops after the last step. A new call replaces the steps still waiting. Answers the timer id.
UINT_PTR RunSteps(std::vector<std::function<void()>> steps, UINT period = 120);
// Drops the steps still waiting and stops their timer.
void StopSteps();

// A mouse event with the given flags and a relative movement (buttons: no movement).
void Mouse(DWORD flags, int dx = 0, int dy = 0);
// Puts the cursor at the screen point and posts a mouse move there.
void MoveTo(POINT screen);
// An absolute move to the screen point.
void SendMouseMove(POINT screen);
void SendMouseButton(DWORD flags);
// One turn of the wheel by the delta (WHEEL_DELTA a notch away from the user, minus towards).
void Wheel(int delta);
// One key event; Key presses and releases.
void SendKey(WORD vk, BOOL bUp);
void Key(WORD vk);
// Types the text as a user would: characters the keyboard layout has are their keys (with Shift
// where the layout needs it), any other character comes as a Unicode key event.
void TypeText(LPCWSTR text);

// The screen point at the centre of a control of a bar with a window.
POINT ScreenCentreOf(CQTKControl* control);

// Pumps this thread's messages for at least the given time.
void PumpFor(DWORD milliseconds);
// Pumps until the condition holds or the time is up; answers whether it held.
bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs);
// Whether this thread's queue holds no input. SendInput queues its input before it returns, so an
// empty queue afterwards says that all of it has been taken out, by whichever loop was running.
bool InputQueueEmpty();

// Bars that should act as if they had a manager point at this token; the manager's answers then
// come from the popup options the test installs (`QTKSetManagerPopupOptions`).
CQTKCommandBars* FakeManager();
} // namespace bar_host
