// The ear of the call-out sweep (see the header): the subclassed windows and the count.
#include "tests/toolkit/tabs_frames/call_out_sweep.h"

#include <algorithm>
#include <cstdio>

#include "platform/window.h"

namespace call_out_sweep
{
namespace
{
// The ear that Hear reports to: set by Listen, cleared by Stop and by constructing any ear; while
// null, watched windows stay subclassed but their messages are passed on unheard.
Ear* g_listening = nullptr;

// A window the ear subclassed. Kept until the window goes: a procedure subclassed above ours
// may still pass messages down after the ear stopped.
struct Subclass
{
    HWND hWnd;
    // The procedure Listening replaced; every message the ear sees is passed on to it with
    // CallWindowProcW.
    WNDPROC previous;
    // Prefixed to each call-out, so a message reads "frame: WM_SIZE".
    std::string role;
};

// A function-local static, so the list exists before the first Watch and outlives every ear;
// entries leave at WM_NCDESTROY or when the destructor drops them.
std::vector<Subclass>& Subclasses()
{
    static std::vector<Subclass> subclasses;
    return subclasses;
}

// Returns a pointer into the vector, which any push_back or erase invalidates, so callers copy
// what they need before anything can change the list.
const Subclass* FindSubclass(HWND hWnd)
{
    for (const Subclass& each : Subclasses())
        if (each.hWnd == hWnd)
            return &each;
    return nullptr;
}

// Known messages come back by name; any other comes back in hex, so 0x1234 gives "message 0x1234".
std::string MessageName(UINT message)
{
    static const struct
    {
        UINT message;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_NOTIFY, "WM_NOTIFY"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"},
        {WM_GETICON, "WM_GETICON"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
        {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_ENTERIDLE, "WM_ENTERIDLE"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
        {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_IME_SETCONTEXT, "WM_IME_SETCONTEXT"},
        {WM_IME_NOTIFY, "WM_IME_NOTIFY"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_NCMOUSELEAVE, "WM_NCMOUSELEAVE"},
        {WM_PRINTCLIENT, "WM_PRINTCLIENT"},
        {WM_THEMECHANGED, "WM_THEMECHANGED"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_GETFONT, "WM_GETFONT"},
        {WM_QUERYNEWPALETTE, "WM_QUERYNEWPALETTE"},
        {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_UPDATEUISTATE, "WM_UPDATEUISTATE"},
        {WM_CHANGEUISTATE, "WM_CHANGEUISTATE"},
        {WM_QUERYUISTATE, "WM_QUERYUISTATE"},
        {WM_SYNCPAINT, "WM_SYNCPAINT"},
        {WM_DWMNCRENDERINGCHANGED, "WM_DWMNCRENDERINGCHANGED"},
        {WM_DWMCOMPOSITIONCHANGED, "WM_DWMCOMPOSITIONCHANGED"},
    };
    for (const auto& each : names)
        if (each.message == message)
            return each.name;
    // Room for "message 0x" and the eight hex digits a 32-bit UINT can need; %04X pads shorter
    // values to four digits.
    char text[32];
    std::snprintf(text, sizeof(text), "message 0x%04X", message);
    return text;
}

LRESULT CALLBACK Listening(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window no longer listed, because it was erased after WM_NCDESTROY while a procedure above
    // still calls down, gets default handling.
    const Subclass* subclass = FindSubclass(hWnd);
    if (!subclass)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // Copied before Hear, because the act may destroy the window or watch another one, and either
    // change to the list would leave subclass dangling.
    const WNDPROC previous = subclass->previous;
    if (g_listening)
        g_listening->Hear(subclass->role + ": " + MessageName(message));
    // The act may have destroyed the window: its procedure then hears nothing more of the message,
    // as an application's window that destroyed itself while handling it answers nothing more.
    if (!FindSubclass(hWnd))
        return 0;
    const LRESULT result = ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
    // The entry is erased only after the previous procedure has handled WM_NCDESTROY, so it still
    // has its own procedure for that last message.
    if (message == WM_NCDESTROY) {
        std::vector<Subclass>& all = Subclasses();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].hWnd == hWnd) {
                all.erase(all.begin() + i);
                break;
            }
    }
    return result;
}
} // namespace

Ear::Ear()
{
    // Constructing an ear cuts off any ear still listening, so call-outs never reach an ear that
    // is gone.
    g_listening = nullptr;
}

Ear::~Ear()
{
    // Listening is removed only where it is still the window's top procedure; replacing it below
    // another procedure would cut that procedure out.
    Stop();
    // Procedures subclassed above the ear's stay; the ear's own passes everything on from now.
    for (const Subclass& each : Subclasses())
        if (::IsWindow(each.hWnd) &&
            ::GetWindowLongPtrW(each.hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Listening))
            ::SetWindowLongPtrW(each.hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(each.previous));
    // An entry is kept only while its window lives and Listening still sits between the window and
    // previous, so a procedure above can still route messages down through it.
    std::vector<Subclass> left;
    for (const Subclass& each : Subclasses())
        if (::IsWindow(each.hWnd) &&
            ::GetWindowLongPtrW(each.hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(each.previous))
            left.push_back(each);
    Subclasses().swap(left);
}

void Ear::Watch(HWND hWnd, const char* role)
{
    // Null, dead and already watched windows are ignored, so a window is subclassed once and
    // previous never points back at Listening.
    if (!hWnd || !::IsWindow(hWnd) || FindSubclass(hWnd))
        return;
    const WNDPROC previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Listening)));
    Subclasses().push_back({hWnd, previous, role});
}

void Ear::Listen(int nActAt, std::function<void()> act)
{
    m_heard.clear();
    m_nActAt = nActAt;
    m_act = std::move(act);
    m_acted = false;
    m_listening = true;
    // Takes over from any other ear, since only one ear receives call-outs at a time.
    g_listening = this;
}

void Ear::Stop()
{
    m_listening = false;
    if (g_listening == this)
        g_listening = nullptr;
}

void Ear::Hear(std::string what)
{
    if (!m_listening || m_acting)
        return;
    m_heard.push_back(std::move(what));
    // The call-out is counted before the check, so with nActAt 3 the act runs on the third
    // call-out, whose count is then 3. An nActAt of 0 never matches, because the count is at least
    // 1 by now.
    if (m_acted || m_nActAt != Count() || !m_act)
        return;
    // Set before the act runs, so every call-out the act itself causes returns at the first check
    // without being counted.
    m_acting = true;
    m_acted = true;
    // Nothing of the act may leave through the toolkit's frames: a window procedure or a virtual
    // of the toolkit's is on the stack.
    try {
        m_act();
    } catch (...) {
        ADD_FAILURE() << "the act threw";
    }
    m_acting = false;
}

void Heard(const char* what)
{
    if (g_listening)
        g_listening->Hear(std::string("override: ") + what);
}

void DispatchQueued()
{
    // Bounded: a road that keeps posting to itself would otherwise never be over.
    for (int i = 0; i < 100000; ++i) {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return;
        // WM_QUIT is posted again and the loop ends, so the caller's own loop still receives it.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // A message the filter reports as taken is neither translated nor dispatched.
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ADD_FAILURE() << "the road kept posting messages to itself";
}

bool WholeSweep()
{
    wchar_t value[8] = {};
    // Eight wide chars are read, and a return of exactly 3 means three were copied, so "all" in
    // any case passes while "allx" or an unset variable fails.
    return ::GetEnvironmentVariableW(L"Z7_SWEEP", value, 8) == 3 && lstrcmpiW(value, L"all") == 0;
}

void PrintCallOuts(const std::string& road, const std::vector<std::string>& callOuts)
{
    std::printf("[sweep] %s: %d call-outs%s\n", road.c_str(), static_cast<int>(callOuts.size()),
                WholeSweep() ? ", every one run" : "");
    wchar_t value[4] = {};
    // Only the exact value "1" lists the call-outs; a longer value returns another length and
    // fails the check.
    if (::GetEnvironmentVariableW(L"Z7_SWEEP_LIST", value, 4) == 1 && value[0] == L'1')
        for (size_t i = 0; i < callOuts.size(); ++i)
            std::printf("[sweep]   %d %s\n", static_cast<int>(i + 1), callOuts[i].c_str());
    std::fflush(stdout);
}

// Example: with n 10 and nActs 4, act 2 gets 2 + 7*2/3 = 6, giving {1, 6, 10}. Act 0 gets 2 and
// act 3 gets 9, so the road's acts span the call-outs from the second to the one before the last.
// With n 1, the duplicate 1 is dropped by add.
std::vector<int> CallOutsToRun(int n, int nAct, int nActs)
{
    std::vector<int> ks;
    auto add = [&ks, n](int k) {
        if (k >= 1 && k <= n && std::find(ks.begin(), ks.end(), k) == ks.end())
            ks.push_back(k);
    };
    if (WholeSweep()) {
        for (int k = 1; k <= n; ++k)
            add(k);
        return ks;
    }
    add(1);
    // Between the first call-out and the last, one of the act's own, the acts of the road spread
    // from the second call-out to the one before the last.
    if (n >= 3)
        add(2 + (n - 3) * nAct / (nActs > 1 ? nActs - 1 : 1));
    add(n);
    std::sort(ks.begin(), ks.end());
    return ks;
}
} // namespace call_out_sweep
