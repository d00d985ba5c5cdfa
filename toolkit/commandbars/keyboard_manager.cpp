/*
 * Installs per-thread keyboard and call-window-procedure hooks for registered clients, routes key
 * presses and mouse-wheel input to them, and carries helpers that find and match menu mnemonics
 * across the installed keyboard layouts. HookTarget installs both hooks with the first client and
 * UnhookTarget removes them with the last. Each hook callback finds the calling thread's manager
 * through thread-local storage, so a manager serves only its own thread. Clients are asked newest
 * first; an Alt press and the application losing activation close the popups the thread's mouse
 * manager tracks.
 */
#include "toolkit/commandbars/keyboard_manager.h"

#include <algorithm>
#include <vector>

#include "platform/winapp.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/commandbars/mouse_manager.h"

namespace
{
CThreadLocal<CQTKKeyboardManager> g_keyboardManagers;
// Counts managers alive on all threads, changed with interlocked calls since each thread builds
// its own.
volatile LONG g_liveKeyboardManagers = 0;

// Bits of a keyboard hook's lParam.
const LPARAM kContextCode = 0x20000000;
const LPARAM kPreviousDown = 0x40000000;
const LPARAM kTransitionUp = static_cast<LPARAM>(0x80000000u);

HINSTANCE HookModule()
{
    return AfxGetInstanceHandle();   // falls back to the program file's module
}
} // namespace

CQTKKeyboardManager* QTKThreadKeyboardManager()
{
    // Creates the calling thread's manager on first use, while the IfAny form returns null when
    // none exists, which is what the hook callbacks use.
    return g_keyboardManagers.GetData();
}

CQTKKeyboardManager* QTKThreadKeyboardManagerIfAny()
{
    return g_keyboardManagers.GetDataNA();
}

LONG CQTKKeyboardManager::LiveCount()
{
    return g_liveKeyboardManagers;
}

CQTKKeyboardManager::CQTKKeyboardManager()
{
    ::InterlockedIncrement(&g_liveKeyboardManagers);
}

CQTKKeyboardManager::~CQTKKeyboardManager()
{
    ::InterlockedDecrement(&g_liveKeyboardManagers);
    // RemoveHooks also nulls both handles, so calling it again unhooks nothing twice.
    RemoveHooks();
}

void CQTKKeyboardManager::RemoveHooks()
{
    if (m_hKeyboardHook)
        ::UnhookWindowsHookEx(m_hKeyboardHook);
    if (m_hCallWndProcHook)
        ::UnhookWindowsHookEx(m_hCallWndProcHook);
    m_hKeyboardHook = nullptr;
    m_hCallWndProcHook = nullptr;
}

void CQTKKeyboardManager::HookTarget(CQTKHookManagerHookAble* pClient)
{
    if (!m_hKeyboardHook)
        m_hKeyboardHook = ::SetWindowsHookExW(WH_KEYBOARD, &KeyboardProc, HookModule(), ::GetCurrentThreadId());
    if (!m_hCallWndProcHook)
        m_hCallWndProcHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProc, HookModule(), ::GetCurrentThreadId());
    // A client already registered is not added a second time, so one UnhookTarget removes it.
    if (std::find(m_clients.begin(), m_clients.end(), pClient) == m_clients.end())
        m_clients.push_back(pClient);
}

void CQTKKeyboardManager::UnhookTarget(CQTKHookManagerHookAble* pClient)
{
    m_clients.remove(pClient);
    // Both hooks go away with the last client and come back with the next HookTarget.
    if (m_clients.empty())
        RemoveHooks();
}

int CQTKKeyboardManager::OfferToClients(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A client may unregister itself (or others) while it answers: ask a copy.
    const std::vector<CQTKHookManagerHookAble*> clients(m_clients.rbegin(), m_clients.rend());
    for (CQTKHookManagerHookAble* client : clients) {
        // A client removed by an earlier client's answer is skipped.
        if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
            continue;
        LRESULT result = 0;
        WPARAM w = wParam;
        LPARAM l = lParam;
        const int answer = client->OnHookMessage(nullptr, message, w, l, result);
        // Answers map to 2 for HookStop, 1 for any other nonzero answer, and 0 when no client
        // answered.
        if (answer == CQTKHookManagerHookAble::HookStop)
            return 2;
        if (answer != 0)
            return 1;
    }
    return 0;
}

BOOL CQTKKeyboardManager::ProcessKeyboardHooks(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_clients.empty())
        return TRUE;
    // While popups track, a key that no client wants is eaten, not delivered to the focused window.
    return OfferToClients(message, wParam, lParam) != 2;
}

BOOL CQTKKeyboardManager::ProcessMouseWheel(WPARAM wParam, LPARAM lParam)
{
    if (m_clients.empty())
        return FALSE;
    // The wheel counts as handled only when a client answers nonzero with something other than
    // HookStop.
    return OfferToClients(WM_MOUSEWHEEL, wParam, lParam) == 1;
}

LRESULT CALLBACK CQTKKeyboardManager::KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CQTKKeyboardManager* manager = QTKThreadKeyboardManagerIfAny();
    // Key releases are never offered; only presses and their auto-repeats reach the clients.
    if (nCode == HC_ACTION && manager && manager->HasClients() && !(lParam & kTransitionUp)) {
        try {
            if ((lParam & kContextCode) && wParam == VK_MENU) {
                CQTKMouseManager* mouse = QTKThreadMouseManager();
                // Alt is eaten only for the popups it closes. A client that tracks no popup (the
                // backstage view) reads Alt's press itself in its message filter: with nothing to
                // close, the press goes to the clients like any other key.
                if (mouse->LockCount() <= 0 && mouse->TrackedBarCount() > 0) {
                    // The first Alt press closes the popups and is eaten; auto-repeats while Alt
                    // is held pass on unchanged.
                    if (!(lParam & kPreviousDown)) {
                        mouse->CloseTrackedPopups();
                        return 1;
                    }
                    return ::CallNextHookEx(manager->m_hKeyboardHook, nCode, wParam, lParam);
                }
            }
            if (manager->ProcessKeyboardHooks(WM_KEYDOWN, wParam, lParam))
                return 1;
        } catch (...) {
        }
    }
    return ::CallNextHookEx(manager ? manager->m_hKeyboardHook : nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK CQTKKeyboardManager::CallWndProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CQTKKeyboardManager* manager = QTKThreadKeyboardManagerIfAny();
    if (nCode >= 0 && lParam) {
        try {
            const CWPSTRUCT* info = reinterpret_cast<const CWPSTRUCT*>(lParam);
            // WM_ACTIVATEAPP with wParam 0 means the application is losing activation, so tracked
            // popups close.
            if (info->message == WM_ACTIVATEAPP && info->wParam == 0) {
                if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
                    mouse->CloseTrackedPopups();
            }
        } catch (...) {
        }
    }
    return ::CallNextHookEx(manager ? manager->m_hCallWndProcHook : nullptr, nCode, wParam, lParam);
}

// Returns the index of the '&' itself, skipping each "&&" pair as a literal ampersand: "Save &&
// E&xit" gives 9; a lone '&' as the last character is returned too.
int FindMnemonicIndex(const wchar_t* text)
{
    if (!text)
        return -1;
    for (int i = 0; text[i]; ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

QTKKeyboardLayoutApi& QTKKeyboardLayouts()
{
    // All three layout lookups go through this one static table, so a changed pointer affects
    // every later call.
    static QTKKeyboardLayoutApi api = {&::GetKeyboardLayoutList, &::ToUnicodeEx, &::VkKeyScanExW};
    return api;
}

namespace
{
std::vector<HKL> InstalledLayouts()
{
    QTKKeyboardLayoutApi& api = QTKKeyboardLayouts();
    // The first call with no buffer gives the count; the list is cut to what the second call
    // actually filled, and a negative result gives an empty list.
    const int count = api.GetKeyboardLayoutList(0, nullptr);
    std::vector<HKL> layouts(count > 0 ? count : 0);
    if (count > 0)
        layouts.resize(std::max(0, api.GetKeyboardLayoutList(count, layouts.data())));
    return layouts;
}

wchar_t UpperChar(wchar_t ch)
{
    // Passing the character in the pointer's low word with the high word zero makes CharUpperW
    // convert that one character and return it the same way.
    return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(ch)))));
}

BOOL TypesChar(UINT nVirtKey, const BYTE* state, HKL layout, wchar_t ch)
{
    wchar_t typed[2] = {};
    // Only a key that yields exactly one character is compared, case-insensitively.
    if (QTKKeyboardLayouts().ToUnicodeEx(nVirtKey, 0, state, typed, 1, 0, layout) != 1)
        return FALSE;
    return typed[0] == ch || UpperChar(typed[0]) == UpperChar(ch);
}
} // namespace

BOOL IsMnemonicKeyMatch(wchar_t ch, UINT nVirtKey)
{
    if (nVirtKey >= VK_NUMPAD0 && nVirtKey <= VK_NUMPAD9)
        return nVirtKey == static_cast<UINT>(ch) + 48;
    if (::MapVirtualKeyW(nVirtKey, MAPVK_VK_TO_CHAR) == 0)
        return FALSE;
    // Letter and digit key codes equal their uppercase characters, so 'a' matches the A key
    // without asking any layout.
    if (nVirtKey == ch || nVirtKey == UpperChar(ch))
        return TRUE;
    BYTE state[256];
    if (!::GetKeyboardState(state))
        return FALSE;
    for (HKL layout : InstalledLayouts()) {
        if (TypesChar(nVirtKey, state, layout, ch))
            return TRUE;
        const BYTE shift = state[VK_SHIFT];
        // Setting the high bit makes the layout see Shift held, so a character reached only with
        // Shift still matches; the saved state is restored before the next layout.
        state[VK_SHIFT] = 0x81;
        const BOOL shifted = TypesChar(nVirtKey, state, layout, ch);
        state[VK_SHIFT] = shift;
        if (shifted)
            return TRUE;
    }
    return FALSE;
}

UINT IsMnemonicCharInLayouts(wchar_t ch)
{
    for (HKL layout : InstalledLayouts()) {
        const SHORT scan = QTKKeyboardLayouts().VkKeyScanExW(ch, layout);
        // A result of -1, or a low byte of 0xFF, means the layout has no key for ch; otherwise the
        // first layout that has one gives its key code, uppercased.
        if (scan != -1 && LOBYTE(scan) != 0xFF)
            return UpperChar(static_cast<wchar_t>(LOBYTE(scan)));
    }
    return 0;
}
