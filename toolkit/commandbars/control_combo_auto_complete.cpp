// Shell auto-complete of edit windows and the watch for the shell's suggestion window.
#include "toolkit/commandbars/control_combo_auto_complete.h"

#include <shlwapi.h>

#include "platform/winapp.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/mouse_manager.h"

namespace
{
// Signature of the shell's SHAutoComplete entry, which is looked up at run time instead of being
// linked.
typedef HRESULT(WINAPI* SHAutoCompleteFn)(HWND, DWORD);

// The hook and the object that owns it, one per process.
HHOOK g_hook = nullptr;
// Set together with g_hook in SetActive and cleared together with it; CallWndProc calls into this
// object on every hooked message, so it must be null before that object is gone.
CQTKControlComboBoxAutoCompleteWnd* g_active = nullptr;

// The longest class name read from a window that is being shown.
const int kClassNameLength = 257;

// The shell's library is loaded from the system folder only (a copy beside an elevated program
// must not be picked up) and stays loaded for the process: the auto-complete objects it attaches
// to edit windows keep running its code after SHAutoComplete has returned.
SHAutoCompleteFn ShellAutoCompleteEntry()
{
    HMODULE module = QTKLoadSystemLibrary(L"shlwapi.dll");
    SHAutoCompleteFn entry = nullptr;
    // When the module or the entry cannot be found, the returned pointer is null and Attach
    // reports E_FAIL instead of calling it.
    QTKBindProc(module, "SHAutoComplete", entry);
    return entry;
}
} // namespace

CQTKControlComboBoxAutoCompleteWnd::CQTKControlComboBoxAutoCompleteWnd() = default;

CQTKControlComboBoxAutoCompleteWnd::~CQTKControlComboBoxAutoCompleteWnd()
{
    // Gives up the process hook if this object owns it, so CallWndProc never calls into a deleted
    // object.
    SetActive(FALSE);
}

const wchar_t* CQTKControlComboBoxAutoCompleteWnd::SuggestionWindowClass()
{
    return L"Auto-Suggest Dropdown";
}

CQTKControlComboBoxAutoCompleteWnd* CQTKControlComboBoxAutoCompleteWnd::ActiveWindow()
{
    return g_active;
}

HHOOK CQTKControlComboBoxAutoCompleteWnd::ActiveHook()
{
    return g_hook;
}

HRESULT CQTKControlComboBoxAutoCompleteWnd::Attach(HWND hwndEdit, DWORD dwFlags)
{
    // Stored before the entry is looked up; OnWindowPosChanged later posts the shown notice to
    // this window.
    m_hwndEdit = hwndEdit;
    SHAutoCompleteFn entry = ShellAutoCompleteEntry();
    if (!entry)
        return E_FAIL;
    return entry(hwndEdit, dwFlags);
}

void CQTKControlComboBoxAutoCompleteWnd::SetActive(BOOL bActive)
{
    if (bActive) {
        // Only one object can hold the hook; a second activation while any hook exists does
        // nothing until the holder deactivates.
        if (g_hook)
            return;
        // Falls back to the executable's handle when the application reports no instance handle.
        HINSTANCE module = AfxGetInstanceHandle();
        if (!module)
            module = ::GetModuleHandleW(nullptr);
        // A WH_CALLWNDPROC hook on this thread sees every message sent to this thread's windows,
        // which is how the suggestion window's WM_WINDOWPOSCHANGED reaches OnWindowPosChanged.
        g_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProc, module, ::GetCurrentThreadId());
        // On failure neither the keyboard manager's target nor g_active changes.
        if (!g_hook)
            return;
        // Makes OnHookMessage receive the keyboard manager's messages, so the wheel can be kept
        // from the command bars.
        QTKThreadKeyboardManager()->HookTarget(this);
        g_active = this;
        return;
    }
    // Only the holder removes the hook; deactivating another object just forgets its own
    // suggestion window.
    if (g_active == this) {
        if (g_hook)
            ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        g_active = nullptr;
        if (CQTKKeyboardManager* keyboard = QTKThreadKeyboardManagerIfAny())
            keyboard->UnhookTarget(this);
    }
    // Reached only on deactivation, since the activating branch returns earlier.
    ForgetSuggestions();
}

void CQTKControlComboBoxAutoCompleteWnd::ForgetSuggestions()
{
    if (!m_hwndSuggestions)
        return;
    // Uses the IfAny lookup, so nothing happens when the thread has no mouse manager.
    if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
        mouse->RemoveTrustedWindow(m_hwndSuggestions);
    m_hwndSuggestions = nullptr;
}

void CQTKControlComboBoxAutoCompleteWnd::HideSuggestions()
{
    // The shell may already have destroyed the window, so its handle is checked before hiding it.
    if (m_hwndSuggestions && ::IsWindow(m_hwndSuggestions))
        ::ShowWindow(m_hwndSuggestions, SW_HIDE);
}

BOOL CQTKControlComboBoxAutoCompleteWnd::TranslateKey(UINT nChar, LPARAM lParam)
{
    // With Alt held, or with no shown list, the caller keeps the key.
    if (!m_hwndSuggestions || (::GetKeyState(VK_MENU) & 0x8000))
        return FALSE;
    if (nChar != VK_PRIOR && nChar != VK_NEXT && nChar != VK_UP && nChar != VK_DOWN)
        return FALSE;
    // The list is taken as the sibling after the suggestion window's first child; without children
    // the message has no target window.
    HWND first = ::GetWindow(m_hwndSuggestions, GW_CHILD);
    HWND list = first ? ::GetWindow(first, GW_HWNDNEXT) : nullptr;
    // A key-down aimed at the list, stamped with the current message time, is routed through
    // IsDialogMessageW; its result tells the caller whether the key was consumed.
    MSG msg = {list, WM_KEYDOWN, (WPARAM)nChar, lParam, (DWORD)::GetMessageTime(), {0, 0}};
    return ::IsDialogMessageW(m_hwndSuggestions, &msg);
}

int CQTKControlComboBoxAutoCompleteWnd::OnHookMessage(HWND, UINT nMessage, WPARAM&, LPARAM&, LRESULT&)
{
    // The wheel scrolls the suggestions, not a command bar.
    if (nMessage == WM_MOUSEWHEEL && m_hwndSuggestions)
        return HookStop;
    // Every other message continues to the command bars.
    return HookNotHandled;
}

void CQTKControlComboBoxAutoCompleteWnd::OnWindowPosChanged(HWND hWnd, const WINDOWPOS* pPos)
{
    if (!pPos)
        return;
    // Hiding the tracked window ends the watch, so its next showing is detected again.
    if (m_hwndSuggestions && hWnd == m_hwndSuggestions && (pPos->flags & SWP_HIDEWINDOW)) {
        ForgetSuggestions();
        return;
    }
    // Only one suggestion window is tracked at a time, and only show events are examined.
    if (m_hwndSuggestions || !(pPos->flags & SWP_SHOWWINDOW))
        return;
    // The buffer is one longer than the count passed, so the name is always terminated.
    wchar_t className[kClassNameLength + 1] = {};
    if (!::GetClassNameW(hWnd, className, kClassNameLength))
        return;
    if (::lstrcmpiW(className, SuggestionWindowClass()) != 0)
        return;
    m_hwndSuggestions = hWnd;
    QTKThreadMouseManager()->AddTrustedWindow(hWnd);
    // Posted instead of sent, so the edit handles it after the hooked message has finished.
    if (m_hwndEdit)
        ::PostMessageW(m_hwndEdit, QTK_WM_AUTOCOMPLETE_SHOWN, 0, 0);
}

LRESULT CALLBACK CQTKControlComboBoxAutoCompleteWnd::CallWndProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Negative codes must go straight to the next hook without processing.
    if (nCode < 0)
        return ::CallNextHookEx(g_hook, nCode, wParam, lParam);
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Looks only at WM_WINDOWPOSCHANGED, and only while an object holds the hook.
    if (message && message->message == WM_WINDOWPOSCHANGED && g_active)
        g_active->OnWindowPosChanged(message->hwnd, reinterpret_cast<const WINDOWPOS*>(message->lParam));
    return ::CallNextHookEx(g_hook, nCode, wParam, lParam);
}
