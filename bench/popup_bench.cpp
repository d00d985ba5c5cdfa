// Popup timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_popup [rounds]
//
// 1. Opening: from the call to TrackPopupBar until a 30-item popup bar (no animation) has painted
//    and its loop is idle, against TrackPopupMenuEx of a menu handle with the same 30 items until
//    the menu's first WM_ENTERIDLE, alternately in the same run at the same screen point. The
//    popup's loop is idle when, after the popup's first paint, a marker posted behind everything
//    comes back with no posted, input, sent or paint message left in the queue. Target ratio <= 2.0.
// 2. Hook overhead: SendInput mouse moves over an open popup bar (its mouse manager's hook and
//    tracking loop in the way) against the same moves over a plain window with no bars, each move
//    waited for until the window has taken its WM_MOUSEMOVE. Per-move times and the ratio; no target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "bench/bench_clock.h"

namespace
{
const int kItems = 30;
const int kOpenX = 200;
const int kOpenY = 60;
const int kMoves = 2000;
// Posted to the owner window; retrieved only after every message queued before it.
const UINT kMarker = WM_APP + 0x51;
// Ends a run that stopped making progress (a move that never arrived).
const UINT_PTR kWatchdogTimer = 0x5B1;

enum class Phase
{
    Idle,
    WaitPopupPaint, // the popup bar has not painted yet
    WaitPaint,      // a paint was still queued when the marker came back
    WaitMarker,     // the marker is on its way
    Moves,          // hook overhead: waiting for the move just sent
};

struct Run
{
    Phase phase = Phase::Idle;
    HWND popup = nullptr;      // the popup bar's window while it opens
    HWND moveTarget = nullptr; // the window whose WM_MOUSEMOVE ends a move
    double start = 0;
    double end = 0;
    int movesLeft = 0;
    int moveSign = 1;
    bool timedOut = false;
    bool menuIdle = false;
    bool keepOpenAtIdle = false; // the hook-overhead run moves over the popup once it is idle
    CQTKPopupBar* bar = nullptr;
};
Run g_run;
HWND g_owner = nullptr;
HHOOK g_getMessageHook = nullptr;

void SendMove()
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    input.mi.dx = 2 * g_run.moveSign;
    g_run.moveSign = -g_run.moveSign;
    ::SendInput(1, &input, sizeof(input));
}

void Finish(bool atIdle = false)
{
    g_run.end = BenchNowMs();
    g_run.phase = Phase::Idle;
    ::KillTimer(g_owner, kWatchdogTimer);
    if (g_run.bar && !(atIdle && g_run.keepOpenAtIdle))
        QTKThreadMouseManager()->CloseTrackedPopups();
}

// Sees every message the running loop takes from the queue, before it is dispatched.
LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        if (code == HC_ACTION && wParam == PM_REMOVE) {
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            switch (g_run.phase) {
            case Phase::WaitPopupPaint:
                if (msg->message == WM_PAINT && msg->hwnd == g_run.popup) {
                    g_run.phase = Phase::WaitMarker;
                    ::PostMessageW(g_owner, kMarker, 0, 0);
                }
                break;
            case Phase::WaitPaint:
                if (msg->message == WM_PAINT) {
                    g_run.phase = Phase::WaitMarker;
                    ::PostMessageW(g_owner, kMarker, 0, 0);
                }
                break;
            case Phase::Moves:
                if (msg->message == WM_MOUSEMOVE && msg->hwnd == g_run.moveTarget)
                    ::PostMessageW(g_owner, kMarker, 0, 0);
                break;
            default:
                break;
            }
        }
    } catch (...) {
    }
    return ::CallNextHookEx(g_getMessageHook, code, wParam, lParam);
}

// The marker came back: everything queued before it has been dispatched.
void OnMarker()
{
    if (g_run.phase == Phase::WaitMarker) {
        const DWORD queued = HIWORD(::GetQueueStatus(QS_ALLINPUT));
        if (queued & QS_PAINT) {
            g_run.phase = Phase::WaitPaint;
        } else if (queued & (QS_POSTMESSAGE | QS_INPUT | QS_SENDMESSAGE)) {
            ::PostMessageW(g_owner, kMarker, 0, 0);
        } else {
            Finish(true);
        }
    } else if (g_run.phase == Phase::Moves) {
        if (--g_run.movesLeft <= 0) {
            Finish();
        } else {
            ::SetTimer(g_owner, kWatchdogTimer, 5000, nullptr);
            SendMove();
        }
    }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == kMarker) {
            OnMarker();
            return 0;
        }
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_run.menuIdle) {
            g_run.menuIdle = true;
            g_run.end = BenchNowMs();
            ::EndMenu();
            return 0;
        }
        if (message == WM_TIMER && wParam == kWatchdogTimer) {
            g_run.timedOut = true;
            Finish();
            return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateWindowOf(LPCWSTR className, WNDPROC proc, DWORD style, int x, int y, int cx, int cy)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, className, L"bench", style, x, y, cx, cy, nullptr, nullptr, wc.hInstance, nullptr);
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

CQTKPopupBar* MakePopup(CWnd* owner)
{
    CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(nullptr);
    bar->OwnerWindow = owner;
    bar->SiteWindow = owner;
    for (int i = 0; i < kItems; ++i)
        bar->GetControls()->Add(qtkControlButton, 1000 + i)->Caption = (L"Item " + std::to_wstring(i + 1)).c_str();
    return bar;
}

HMENU MakeMenu()
{
    HMENU menu = ::CreatePopupMenu();
    for (int i = 0; i < kItems; ++i)
        ::AppendMenuW(menu, MF_STRING, 1000 + i, (L"Item " + std::to_wstring(i + 1)).c_str());
    return menu;
}

// Opens the popup bar through TrackPopupBar; answers the time until it has painted and gone idle.
double OpenBarOnce(CWnd* owner)
{
    CQTKPopupBar* bar = MakePopup(owner);
    g_run = Run();
    g_run.bar = bar;
    g_run.phase = Phase::WaitPopupPaint;
    ::SetTimer(g_owner, kWatchdogTimer, 5000, nullptr);
    g_run.start = BenchNowMs();
    // The window is made inside the call: the creation hook names it for the paint watch.
    g_run.popup = nullptr;
    TrackPopupBar(bar, TPM_RETURNCMD, kOpenX, kOpenY, owner);
    const double elapsed = g_run.end - g_run.start;
    bar->InternalRelease();
    Pump();
    return g_run.timedOut ? -1 : elapsed;
}

double OpenMenuOnce(HMENU menu)
{
    g_run = Run();
    g_run.start = BenchNowMs();
    ::TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, kOpenX, kOpenY, g_owner, nullptr);
    const double elapsed = g_run.end - g_run.start;
    Pump();
    return g_run.menuIdle ? elapsed : -1;
}
} // namespace

// The popup window is created inside TrackPopupBar: a creation hook names it for the paint watch.
namespace
{
HHOOK g_cbtHook = nullptr;
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        if (code == HCBT_CREATEWND && g_run.phase == Phase::WaitPopupPaint && !g_run.popup) {
            wchar_t name[64] = {};
            ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
            if (std::wstring(name) == L"QTKPopupBar")
                g_run.popup = reinterpret_cast<HWND>(wParam);
        }
    } catch (...) {
    }
    return ::CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

void BenchOpening(int rounds, CWnd* owner)
{
    HMENU menu = MakeMenu();
    // One of each first, untimed: the first popup of the process pays for classes and fonts.
    OpenBarOnce(owner);
    OpenMenuOnce(menu);
    double barTotal = 0, menuTotal = 0;
    int barRuns = 0, menuRuns = 0, failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const double b = OpenBarOnce(owner);
        const double m = OpenMenuOnce(menu);
        if (b < 0 || m < 0) {
            ++failures;
            continue;
        }
        barTotal += b;
        menuTotal += m;
        ++barRuns;
        ++menuRuns;
    }
    ::DestroyMenu(menu);
    const double bar = barRuns ? barTotal / barRuns : 0;
    const double system = menuRuns ? menuTotal / menuRuns : 0;
    std::printf("[open] %d-item popup at (%d,%d), %d rounds (%d failed): TrackPopupBar %.3f ms until painted "
                "and idle, TrackPopupMenuEx %.3f ms until WM_ENTERIDLE, ratio %.2f (target <= 2.0)\n",
                kItems, kOpenX, kOpenY, barRuns, failures, bar, system, system > 0 ? bar / system : 0.0);
}

// Starts kMoves moves over the target, each sent once the one before has reached it.
double TimeMoves(HWND target)
{
    g_run.moveTarget = target;
    g_run.movesLeft = kMoves;
    g_run.moveSign = 1;
    g_run.timedOut = false;
    g_run.phase = Phase::Moves;
    ::SetTimer(g_owner, kWatchdogTimer, 5000, nullptr);
    g_run.start = BenchNowMs();
    SendMove();
    return 0;
}

void BenchHookOverhead(CWnd* owner)
{
    // Over an open popup: the moves are driven from inside its tracking loop.
    CQTKPopupBar* bar = MakePopup(owner);
    g_run = Run();
    g_run.bar = bar;
    g_run.keepOpenAtIdle = true;
    g_run.phase = Phase::WaitPopupPaint;
    ::SetTimer(g_owner, kWatchdogTimer, 5000, nullptr);
    // Idle first, then the moves: the popup's loop keeps running until Finish closes it.
    // Once idle, one tick puts the cursor on the popup and the next starts the moves, so that the
    // cursor's own move is not counted as one of them.
    struct Starter
    {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
        {
            static bool placed = false;
            if (!g_run.popup || !::IsWindow(g_run.popup)) {
                placed = false;
                return;
            }
            if (g_run.phase != Phase::Idle || g_run.movesLeft > 0)
                return;
            if (!placed) {
                // The middle of the second item's row: the moves stay on one control.
                POINT pt = g_run.bar->ControlAt(1)->GetRect().CenterPoint();
                ::ClientToScreen(g_run.popup, &pt);
                ::SetCursorPos(pt.x, pt.y);
                placed = true;
                return;
            }
            placed = false;
            ::KillTimer(nullptr, id);
            TimeMoves(g_run.popup);
        }
    };
    const UINT_PTR starter = ::SetTimer(nullptr, 0, 200, &Starter::Tick);
    TrackPopupBar(bar, TPM_RETURNCMD, kOpenX, kOpenY, owner);
    ::KillTimer(nullptr, starter);
    const bool barOk = !g_run.timedOut && g_run.movesLeft <= 0;
    const double barTime = g_run.end - g_run.start;
    bar->InternalRelease();
    Pump();

    // Over a plain window of its own at the same place, with no bars anywhere.
    HWND plain = CreateWindowOf(L"BenchPlain", PlainProc, WS_POPUP | WS_VISIBLE, kOpenX, kOpenY, 200, 400);
    ::UpdateWindow(plain);
    ::SetCursorPos(kOpenX + 100, kOpenY + 30);
    ::Sleep(200);
    Pump();
    g_run = Run();
    TimeMoves(plain);
    MSG msg;
    while (g_run.phase != Phase::Idle && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    const bool plainOk = !g_run.timedOut && g_run.movesLeft <= 0;
    const double plainTime = g_run.end - g_run.start;
    ::DestroyWindow(plain);
    Pump();

    if (!barOk || !plainOk) {
        std::printf("[hook] a move never arrived (popup %s, plain %s)\n", barOk ? "ok" : "stalled",
                    plainOk ? "ok" : "stalled");
        return;
    }
    const double barMove = barTime * 1000.0 / kMoves;
    const double plainMove = plainTime * 1000.0 / kMoves;
    std::printf("[hook] %d SendInput moves: over an open popup %.1f us/move, over a plain window %.1f us/move, "
                "ratio %.2f (no target)\n",
                kMoves, barMove, plainMove, plainMove > 0 ? barMove / plainMove : 0.0);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 20;
    StartApplicationServices(0);
    g_owner = CreateWindowOf(L"BenchOwner", OwnerProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 160, 40);
    ::UpdateWindow(g_owner);
    ::SetForegroundWindow(g_owner);
    CWnd owner;
    owner.Attach(g_owner);
    g_getMessageHook = ::SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, ::GetCurrentThreadId());
    g_cbtHook = ::SetWindowsHookExW(WH_CBT, &CbtHook, nullptr, ::GetCurrentThreadId());
    // Keep the cursor away from where the popups open, so no item is hot when they paint.
    ::SetCursorPos(700, 500);
    Pump();
    BenchOpening(rounds, &owner);
    BenchHookOverhead(&owner);
    ::UnhookWindowsHookEx(g_cbtHook);
    ::UnhookWindowsHookEx(g_getMessageHook);
    owner.Detach();
    ::DestroyWindow(g_owner);
    return 0;
}
