/*
 * Binds window handles to C++ objects and routes their messages. A process-wide map ties each HWND
 * to one permanent CWnd. CreateEx arms a thread-local CBT hook that attaches the object and
 * installs AfxWndProc as the window procedure before the window gets its creation messages.
 * AfxWndProc finds the object, records the message as the thread's last sent message, and calls
 * WindowProc. OnWndMsg routes commands, notifications and reflected child messages, then finds a
 * message-map entry whose signature code tells dispatchEntry how to unpack wParam and lParam.
 * Unclaimed messages go to DefWindowProc, and WM_NCDESTROY detaches the object and ends with
 * PostNcDestroy.
 */
#include "platform/window.h"

#include "platform/controls.h"
#include "platform/exceptions.h"
#include "platform/temporary_objects.h"
#include "platform/winapp.h"

#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace
{
// The system timer message that drives the caret: its arrival means the start-up is over.
const UINT kCaretBlinkTimer = 0x0118;

// Per-thread state: the object waiting for the creation hook, the hook handle, the last sent
// message and the notify lockout window. Each thread gets its own zero-initialised copy on first
// use, so creation on one thread never attaches objects waiting on another.
AFX_THREAD_STATE& threadState()
{
    thread_local AFX_THREAD_STATE state = {};
    return state;
}

// One map for the process: window objects are found from any thread (a worker that paints
// into a window it was handed gets that window's object, not a stand-in).
// Never destroyed: window objects may still be torn down during the process's exit.
std::mutex& mapLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// Maps each attached HWND to its one permanent object. Attach and Detach keep it in step with
// m_hWnd, and every access holds mapLock.
std::unordered_map<HWND, CWnd*>& permanentMap()
{
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// These are the clear functions handed to z7TemporaryFor for each wrapper type. Once a CMenu
// wrapper's handle is cleared, the DestroyMenu in its destructor returns FALSE without touching
// any menu.
void clearWnd(CObject* object) { static_cast<CWnd*>(object)->m_hWnd = nullptr; }
void clearMenu(CObject* object) { static_cast<CMenu*>(object)->m_hMenu = nullptr; }

// Turns a message-map entry's generic pointer into a CWnd member of the given signature.
// dispatchEntry picks Signature from the entry's nSig, so the two must agree with the handler the
// entry names.
template <class Signature>
Z7MemberFunction<Signature, CWnd> as(AFX_PMSG pfn)
{
    return reinterpret_cast<Z7MemberFunction<Signature, CWnd>>(static_cast<AFX_PMSGW>(pfn));
}

// Same conversion for handlers typed on CCmdTarget, used by the command and notification entries.
template <class Signature>
Z7MemberFunction<Signature, CCmdTarget> asCmd(AFX_PMSG pfn)
{
    return reinterpret_cast<Z7MemberFunction<Signature, CCmdTarget>>(pfn);
}

// True for the seven WM_CTLCOLOR* messages, which form one contiguous range from the message-box
// variant to the static-control variant.
bool isCtlColor(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// Sends a caught exception's message number to the debugger output. The creation hook passes 0
// because no message is being handled there.
void reportException(UINT message)
{
    WCHAR text[96];
    wsprintfW(text, L"Unhandled C++ exception while handling message 0x%04X\n", message);
    OutputDebugStringW(text);
}

// Hook installed by AfxHookWindowCreate. On the first window created on this thread after the hook
// is armed, it attaches the waiting object and swaps in AfxWndProc before the window sees any
// creation message. m_pWndInit is cleared before Attach, so windows created from the object's own
// handlers are not captured again. Exceptions are caught and reported so none unwinds through the
// system's hook call.
LRESULT CALLBACK cbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& ts = threadState();
    if (code == HCBT_CREATEWND && ts.m_pWndInit != nullptr)
    {
        try
        {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            // The system may create its input-method windows on this thread first.
            WCHAR className[32] = {};
            ::GetClassNameW(hWnd, className, 32);
            if (lstrcmpiW(className, L"IME") != 0 && lstrcmpiW(className, L"MSCTFIME UI") != 0)
            {
                CWnd* pWnd = ts.m_pWndInit;
                ts.m_pWndInit = nullptr;
                // Attach fails when another object already owns the handle. The window then stays
                // unattached, and CreateEx's fallback fails the same way and reports FALSE.
                if (pWnd->Attach(hWnd))
                {
                    pWnd->PreSubclassWindow();
                    WNDPROC old = reinterpret_cast<WNDPROC>(
                        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
                    // The replaced procedure is kept for DefWindowProc. Skipping it when it is
                    // already AfxWndProc keeps DefWindowProc from calling AfxWndProc in an endless
                    // loop.
                    if (old != &AfxWndProc)
                        pWnd->m_pfnSuper = old;
                }
            }
        }
        catch (CException* e)
        {
            reportException(0);
            e->Delete();
        }
        catch (...)
        {
            reportException(0);
        }
    }
    // The event is always passed on, whether or not a window was attached.
    return ::CallNextHookEx(ts.m_hHookOldCbtFilter, code, wParam, lParam);
}

// Registered once on first use, with double-click messages, the arrow cursor and the system window
// colour. The name stays valid for the whole process because AfxRegisterWndClass keeps it in a set
// that is never freed.
LPCWSTR defaultWindowClass()
{
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return name;
}
}

AFX_THREAD_STATE* AfxGetThreadState()
{
    return &threadState();
}

// These wrap the special insert-after handles, so the SetWindowPos overload that takes a CWnd
// pointer can be given them as objects.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// --- window procedure -------------------------------------------------------------------

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Saves the outer last-sent message and installs this one, so Default and GetCurrentMessage
    // see the message in hand even when handlers send others. The outer one is restored before
    // returning.
    AFX_THREAD_STATE& ts = threadState();
    MSG previous = ts.m_lastSentMsg;
    ts.m_lastSentMsg.hwnd = hWnd;
    ts.m_lastSentMsg.message = nMsg;
    ts.m_lastSentMsg.wParam = wParam;
    ts.m_lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    bool failed = false;
    // Handler exceptions are caught so none unwinds through the system's dispatch; CException
    // objects are freed with Delete.
    try
    {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    }
    catch (CException* e)
    {
        failed = true;
        e->Delete();
    }
    catch (...)
    {
        failed = true;
    }
    if (failed)
    {
        reportException(nMsg);
        // The object may have deleted itself before the exception: ask it only while it is attached.
        CWnd* still = CWnd::FromHandlePermanent(hWnd);
        try
        {
            // ProcessWndProcException picks the fallback result: -1 for WM_CREATE fails the
            // creation, and WM_PAINT first validates the window so the paint is not requested
            // again; otherwise the result is 0.
            result = still == pWnd ? pWnd->ProcessWndProcException(nMsg) : 0;
        }
        catch (...)
        {
            result = 0;
        }
    }
    // This runs finishNcDestroy when OnNcDestroy did not, for example when a derived map handled
    // WM_NCDESTROY itself. Because finishNcDestroy detaches, the map check also keeps the teardown
    // from running twice.
    if (nMsg == WM_NCDESTROY)
    {
        // The window is gone even when a handler skipped the class library's WM_NCDESTROY work.
        CWnd* still = CWnd::FromHandlePermanent(hWnd);
        if (still == pWnd)
        {
            try
            {
                pWnd->finishNcDestroy();
            }
            catch (...)
            {
                reportException(nMsg);
            }
        }
    }
    ts.m_lastSentMsg = previous;
    return result;
}

// Messages for handles with no object, or whose object has since moved to another handle, go
// straight to the system default procedure.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    try
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == nullptr || pWnd->m_hWnd != hWnd)
            return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
        return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
    }
    catch (...)
    {
        reportException(nMsg);
        return 0;
    }
}

// Arms the creation hook for the next window created on this thread. The hook is installed once
// per thread and stays until AfxUnhookWindowCreate removes it.
void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE& ts = threadState();
    if (ts.m_hHookOldCbtFilter == nullptr)
        ts.m_hHookOldCbtFilter = ::SetWindowsHookExW(WH_CBT, &cbtFilterHook, nullptr, ::GetCurrentThreadId());
    ts.m_pWndInit = pWnd;
}

// Called right after CreateWindowEx. It returns FALSE when m_pWndInit is still set, meaning no
// window reached the hook and the object was never attached by it.
BOOL AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE& ts = threadState();
    if (ts.m_hHookOldCbtFilter != nullptr)
    {
        ::UnhookWindowsHookEx(ts.m_hHookOldCbtFilter);
        ts.m_hHookOldCbtFilter = nullptr;
    }
    if (ts.m_pWndInit != nullptr)
    {
        ts.m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

// Lets each window, from the message's target up to its top-level ancestor, filter the message,
// innermost first. The walk stops at the first window without WS_CHILD, so a dialog's owner never
// filters the dialog's messages. FilterToolTipMessage sees every message before any window does.
BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    CWnd::FilterToolTipMessage(pMsg);
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (!(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

// Builds a class name from the instance and all four parameters, so the same combination always
// yields the same class and the same string. A second call that differs only in the brush
// registers a second class. The returned pointer lives as long as the set, which is never freed.
LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static auto* lock = new std::mutex;
    static auto* names = new std::set<std::wstring>;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    WCHAR name[96];
    wsprintfW(name, L"Z7Wnd:%p:%x:%p:%p:%p", hInstance, nClassStyle, hCursor, hbrBackground, hIcon);
    // The lock covers both the lookup and the registration, so two threads asking for the same
    // class register it only once.
    std::lock_guard<std::mutex> guard(*lock);
    auto it = names->find(name);
    if (it != names->end())
        return it->c_str();
    WNDCLASSW wc = {};
    // A class of this name already registered for the instance is reused as it is.
    if (!::GetClassInfoW(hInstance, name, &wc))
    {
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInstance;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = name;
        // A failed registration throws instead of returning a name that cannot create windows.
        if (!::RegisterClassW(&wc))
            AfxThrowResourceException();
    }
    return names->insert(name).first->c_str();
}

// --- CWnd: handle map ----------------------------------------------------------------------

CWnd::~CWnd()
{
    // Only the owning object tears its window down. DestroyWindow is called only on the window's
    // own thread, since the system refuses it from other threads. If the window outlives that
    // step, the object still detaches so the map keeps no pointer to a dead object.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
    {
        HWND hWnd = m_hWnd;
        if (::GetWindowThreadProcessId(hWnd, nullptr) == ::GetCurrentThreadId())
            ::DestroyWindow(hWnd);
        if (FromHandlePermanent(hWnd) == this)
            Detach();
    }
}

// Returns only objects attached through Attach and never creates one, so null means the handle has
// no permanent object.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(mapLock());
    auto it = permanentMap().find(hWnd);
    return it == permanentMap().end() ? nullptr : it->second;
}

// Falls back to a temporary wrapper from z7TemporaryFor. Callers should not store that pointer,
// because it is not the window's permanent object and is not in the map.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    return z7TemporaryFor<CWnd, HWND>(hWnd, &clearWnd, [](CWnd* w, HWND h) { w->m_hWnd = h; });
}

// Fails for a null handle or for a handle another object already owns. Attaching the same pair
// again succeeds and changes nothing.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> guard(mapLock());
    auto& map = permanentMap();
    auto it = map.find(hWndNew);
    if (it != map.end() && it->second != this)
        return FALSE;
    map[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

// Removes the map entry only when it points at this object, so a stale object cannot unlink a
// handle that another object has since attached. m_hWnd is cleared either way.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
    {
        std::lock_guard<std::mutex> guard(mapLock());
        auto& map = permanentMap();
        auto it = map.find(hWnd);
        if (it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

// Attaches before swapping the procedure, so AfxWndProc finds the object from the first message
// routed to it. PreSubclassWindow runs while the old procedure is still installed.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old == nullptr)
    {
        // A window of another process or a failed call: nothing routes through us.
        Detach();
        return FALSE;
    }
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

// Fails without attaching anything when the parent has no child with this ID.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(SafeHwnd(pParent), (int)nID);
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

// Restores the saved procedure only if subclassing had replaced one. It always detaches and
// returns the handle.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr && m_hWnd != nullptr)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// --- CWnd: creation and destruction ---------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // A null class means the library's default class.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = defaultWindowClass();
    return TRUE;
}

// Child-window form: WS_CHILD is always added, and the control ID travels in the menu-handle slot
// as CreateWindowEx expects for children. The RECT gives position and size, so {10,20,110,70}
// creates a 100x50 window at (10,20).
BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, SafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

// Same RECT conversion for any style; nID is passed in the menu-handle argument whatever the
// style.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, SafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// Fills a CREATESTRUCT so PreCreateWindow can change any field before creation. A refusal there
// calls PostNcDestroy, letting self-deleting objects clean up as if their window had been
// destroyed. The hook is armed only around CreateWindowEx, so only the window created there is
// attached to this object.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTW cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr)
        return FALSE;
    // When the hook did not attach this object to the new window, subclassing now is the fallback.
    // The result is TRUE only if this object ends up owning the handle.
    if (m_hWnd != hWnd)
        SubclassWindow(hWnd);
    return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow()
{
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return FALSE;
    // Ownership is checked before destroying. For an unattached or temporary object only m_hWnd is
    // cleared afterwards, because finishNcDestroy runs for the permanent object alone.
    bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL result = ::DestroyWindow(hWnd);
    // PostNcDestroy may have deleted this object: touch it only when it is still attached.
    if (permanent)
    {
        if (FromHandlePermanent(hWnd) == this)
            Detach();
    }
    else
    {
        m_hWnd = nullptr;
    }
    return result;
}

void CWnd::PostNcDestroy()
{
}

void CWnd::PreSubclassWindow()
{
}

// Final teardown shared by OnNcDestroy and AfxCallWndProc. It ends a running modal loop with -1,
// and posts WM_QUIT with code 0 when this was the thread's main window. The replaced procedure is
// restored only while AfxWndProc is still installed, so a later subclass is left alone. Detach and
// then PostNcDestroy run last; after PostNcDestroy the object must not be touched.
void CWnd::finishNcDestroy()
{
    if (m_nFlags & WF_CONTINUEMODAL)
        EndModalLoop(-1);
    CWinThread* thread = AfxGetThread();
    if (thread != nullptr && thread->m_pMainWnd == this)
    {
        AfxPostQuitMessage(0);
        thread->m_pMainWnd = nullptr;
    }
    if (m_pfnSuper != nullptr &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    PostNcDestroy();
}

LRESULT CWnd::ProcessWndProcException(UINT message)
{
    if (message == WM_CREATE)
        return -1;
    if (message == WM_PAINT)
        ::ValidateRect(m_hWnd, nullptr);
    return 0;
}

// --- CWnd: message routing ------------------------------------------------------------------

const MSG* CWnd::GetCurrentMessage()
{
    // Points into thread state. It is meaningful only while a message is being handled on this
    // thread, and it changes as nested messages come and go.
    return &threadState().m_lastSentMsg;
}

// Map handlers go first. Anything they do not claim goes to DefWindowProc, starting from a result
// of 0.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Order of fallback: the procedure replaced by subclassing, then one a derived class supplies
// through GetSuperWndProcAddr, then the system default. In the base class both slots are
// m_pfnSuper, so the second test matters only when GetSuperWndProcAddr is overridden.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    WNDPROC* super = GetSuperWndProcAddr();
    if (super != nullptr && *super != nullptr)
        return ::CallWindowProcW(*super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

// Makes the text background transparent for message-box, button, dialog and static colour
// requests. It returns FALSE for other control types or missing arguments and leaves the DC
// untouched. A clrText of 0xFFFFFFFF keeps the current text colour.
BOOL CWnd::GrayCtlColor(HDC hDC, HWND, UINT nCtlColor, HBRUSH hbrGray, COLORREF clrText)
{
    if (hDC == nullptr || hbrGray == nullptr)
        return FALSE;
    switch (nCtlColor)
    {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_BTN:
    case CTLCOLOR_DLG:
    case CTLCOLOR_STATIC:
        break;
    default:
        return FALSE;
    }
    ::SetBkMode(hDC, TRANSPARENT);
    if (clrText != (COLORREF)0xFFFFFFFF)
        ::SetTextColor(hDC, clrText);
    return TRUE;
}

// Replays the message being handled to DefWindowProc, which is why the default handlers need no
// parameters. It is meaningful only inside message handling.
LRESULT CWnd::Default()
{
    const MSG& m = threadState().m_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Routes in this order: WM_COMMAND to OnCommand (result 1 when handled), WM_NOTIFY to OnNotify,
// then reflected commands and notifications matched by notification code, then every other message
// by number. FALSE tells WindowProc to fall back to default processing.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT local = 0;
    if (pResult == nullptr)
        pResult = &local;
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        LRESULT result = 0;
        // A WM_NOTIFY with no NMHDR is not handled, which also keeps OnNotify from reading a null
        // header.
        if (lParam == 0 || !OnNotify(wParam, lParam, &result))
            return FALSE;
        *pResult = result;
        return TRUE;
    }
    const AFX_MSGMAP* map = GetMessageMap();
    // Reflected commands are looked up by notification code, the high word of wParam. An AfxSig_bv
    // handler may return FALSE, and OnCommand then goes on to route the command through the
    // parent.
    if (message == WM_REFLECT_BASE + WM_COMMAND)
    {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map, message, HIWORD(wParam), 0);
        if (e == nullptr)
            return FALSE;
        if (e->nSig == AfxSig_bv)
            return (this->*asCmd<BOOL()>(e->pfn))();
        (this->*asCmd<void()>(e->pfn))();
        return TRUE;
    }
    if (message == WM_REFLECT_BASE + WM_NOTIFY)
    {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* e = header ? FindMessageEntry(map, message, header->code, 0) : nullptr;
        if (e == nullptr)
            return FALSE;
        if (e->nSig == AfxSig_bNMHDRpl)
            return (this->*asCmd<BOOL(NMHDR*, LRESULT*)>(e->pfn))(header, pResult);
        (this->*asCmd<void(NMHDR*, LRESULT*)>(e->pfn))(header, pResult);
        return TRUE;
    }
    // All seven colour messages share the one WM_CTLCOLOR entry. For example, WM_CTLCOLORBTN looks
    // up WM_CTLCOLOR, and WM_REFLECT_BASE + WM_CTLCOLORBTN looks up WM_REFLECT_BASE + WM_CTLCOLOR.
    UINT lookup = message;
    if (isCtlColor(message))
        lookup = WM_CTLCOLOR;
    else if (message >= WM_REFLECT_BASE && isCtlColor(message - WM_REFLECT_BASE))
        lookup = WM_REFLECT_BASE + WM_CTLCOLOR;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map, lookup, 0, 0);
    if (e == nullptr)
        return FALSE;
    return dispatchEntry(e, message, wParam, lParam, pResult);
}

// Unpacks wParam and lParam into the handler's parameters according to the entry's signature code,
// and stores the handler's return value as the result. Void handlers give 0 and owner-draw
// handlers give TRUE. An unknown signature is treated as not handled and leaves *pResult alone.
BOOL CWnd::dispatchEntry(const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    AFX_PMSG pfn = e->pfn;
    switch (e->nSig)
    {
    case AfxSig_vv:
        (this->*as<void()>(pfn))();
        break;
    case AfxSig_bv:
        r = (this->*as<BOOL()>(pfn))();
        break;
    case AfxSig_lwl:
        r = (this->*as<LRESULT(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_is:
        r = (this->*as<int(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bD:
        r = (this->*as<BOOL(CDC*)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    // Coordinates are split as signed 16-bit halves, so positions left of or above the origin stay
    // negative: an lParam of 0xFFFF0005 gives x 5 and y -1.
    case AfxSig_vwii:
        (this->*as<void(UINT, int, int)>(pfn))((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_vii:
        (this->*as<void(int, int)>(pfn))((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_hDWw:
    {
        // Direct colour messages encode the control type in the message number, so WM_CTLCOLORBTN
        // minus WM_CTLCOLORMSGBOX gives CTLCOLOR_BTN. Otherwise the type comes from HIWORD(lParam)
        // and there is no control window.
        UINT nCtlColor = isCtlColor(message) ? message - WM_CTLCOLORMSGBOX : (UINT)HIWORD(lParam);
        HWND hWndControl = isCtlColor(message) ? reinterpret_cast<HWND>(lParam) : nullptr;
        r = reinterpret_cast<LRESULT>((this->*as<HBRUSH(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(hWndControl), nCtlColor));
        break;
    }
    case AfxSig_hDw:
    {
        // For reflected colour messages the type is the same offset, taken after removing
        // WM_REFLECT_BASE.
        UINT nCtlColor = message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX;
        HBRUSH brush = (this->*as<HBRUSH(CDC*, UINT)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), nCtlColor);
        // No brush: the control leaves the colours to its parent.
        if (brush == nullptr)
            return FALSE;
        r = reinterpret_cast<LRESULT>(brush);
        break;
    }
    case AfxSig_vwp:
        (this->*as<void(UINT, CPoint)>(pfn))((UINT)wParam, CPoint(lParam));
        break;
    case AfxSig_vt:
        (this->*as<void(UINT_PTR)>(pfn))((UINT_PTR)wParam);
        break;
    case AfxSig_vwl:
        (this->*as<void(UINT, LPARAM)>(pfn))((UINT)wParam, lParam);
        break;
    case AfxSig_vMwb:
        (this->*as<void(CMenu*, UINT, BOOL)>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                                                   LOWORD(lParam), (BOOL)HIWORD(lParam));
        break;
    case AfxSig_bHELPINFO:
        r = (this->*as<BOOL(HELPINFO*)>(pfn))(reinterpret_cast<HELPINFO*>(lParam));
        break;
    // Measure and draw handlers report TRUE, telling the sender the item was processed.
    case AfxSig_vMEASURE:
        (this->*as<void(int, LPMEASUREITEMSTRUCT)>(pfn))((int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_vDRAW:
        (this->*as<void(int, LPDRAWITEMSTRUCT)>(pfn))((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_vMEASURE_R:
        (this->*as<void(LPMEASUREITEMSTRUCT)>(pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_vDRAW_R:
        (this->*as<void(LPDRAWITEMSTRUCT)>(pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_bWww:
        r = (this->*as<BOOL(CWnd*, UINT, UINT)>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam),
                                                      HIWORD(lParam));
        break;
    case AfxSig_vbw:
        (this->*as<void(BOOL, UINT)>(pfn))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_vwww:
        (this->*as<void(UINT, UINT, UINT)>(pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_lp:
        r = (this->*as<LRESULT(CPoint)>(pfn))(CPoint(lParam));
        break;
    case AfxSig_vW:
        (this->*as<void(CWnd*)>(pfn))(FromHandle(reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam : (LPARAM)wParam)));
        break;
    case AfxSig_vwwX:
        (this->*as<void(UINT, UINT, CScrollBar*)>(pfn))(
            LOWORD(wParam), HIWORD(wParam), static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_vww_R:
        (this->*as<void(UINT, UINT)>(pfn))(LOWORD(wParam), HIWORD(wParam));
        break;
    case AfxSig_bwsp:
        // The wheel delta is signed and comes in multiples of WHEEL_DELTA; the key state comes
        // from the low word of wParam.
        r = (this->*as<BOOL(UINT, short, CPoint)>(pfn))(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam),
                                                        CPoint(lParam));
        break;
    case AfxSig_vMINMAX:
        (this->*as<void(MINMAXINFO*)>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case AfxSig_vPOS:
        (this->*as<void(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_vwWb:
        (this->*as<void(UINT, CWnd*, BOOL)>(pfn))(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)),
                                                  (BOOL)HIWORD(wParam));
        break;
    case AfxSig_vb:
        (this->*as<void(BOOL)>(pfn))((BOOL)wParam);
        break;
    case AfxSig_bb:
        r = (this->*as<BOOL(BOOL)>(pfn))((BOOL)wParam);
        break;
    case AfxSig_vCALC:
        (this->*as<void(BOOL, NCCALCSIZE_PARAMS*)>(pfn))((BOOL)wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_hv:
        r = reinterpret_cast<LRESULT>((this->*as<HCURSOR()>(pfn))());
        break;
    case AfxSig_vws:
        (this->*as<void(UINT, LPCWSTR)>(pfn))((UINT)wParam, reinterpret_cast<LPCWSTR>(lParam));
        break;
    case AfxSig_vWp:
        (this->*as<void(CWnd*, CPoint)>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

// A control's command first goes to the control's own object for reflection, and only then to this
// window's command routing. Menu and accelerator commands are routed with code 0, so both reach
// the same handler. ID 0 is never routed.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndControl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndControl == nullptr)
    {
        // Menu commands and accelerators are both plain commands.
        nCode = 0;
    }
    else
    {
        // Controls changed by a data exchange of this window do not notify it meanwhile.
        if (threadState().m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        CWnd* child = FromHandlePermanent(hWndControl);
        if (child != nullptr && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    if (nID == 0)
        return FALSE;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// OnWndMsg guarantees a non-null header. The child's object may consume the notification by
// reflection. Otherwise entries are matched on both notification code and control ID, and the
// signature decides whether the handler also receives the ID.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child != nullptr && child != this &&
        child->OnChildNotify(WM_NOTIFY, (WPARAM)header->idFrom, lParam, pResult))
        return TRUE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_NOTIFY, header->code, (UINT)header->idFrom);
    if (e == nullptr)
        return FALSE;
    if (e->nSig == AfxSig_vwNMHDRpl)
        (this->*asCmd<void(UINT, NMHDR*, LRESULT*)>(e->pfn))((UINT)header->idFrom, header, pResult);
    else
        (this->*asCmd<void(NMHDR*, LRESULT*)>(e->pfn))(header, pResult);
    return TRUE;
}

// TRUE means the child handled its own notification, which stops the parent's handling of it.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Only command, notify, owner-draw, scroll and colour messages are reflected. Each is sent to the
// child's own map as WM_REFLECT_BASE plus the original number.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

// Used by the default parent handlers: it re-sends the message now being handled to the child's
// object as a child notification. A child with no permanent object gets nothing.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (child == nullptr)
        return FALSE;
    const MSG& m = threadState().m_lastSentMsg;
    return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// The result is stored even when no loop is running. The posted WM_NULL is needed because clearing
// the flag alone would leave GetMessage blocked until the next message arrived.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wake the loop when it waits in GetMessage.
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    }
}

// Runs until EndModalLoop clears WF_CONTINUEMODAL or WM_QUIT arrives, then returns the stored
// result, or -1 on WM_QUIT. With MLF_SHOWONIDLE a hidden window is shown at the first idle moment,
// or earlier when the caret timer or WM_SYSKEYDOWN arrives.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    // The handle is kept so the window can be tested after dispatch, since a handler may have
    // destroyed it.
    HWND hWnd = m_hWnd;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG msg;
    for (;;)
    {
        if (!ContinueModal())
            break;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            // Idle: a dialog created hidden becomes visible once its start-up messages are done.
            // Temporary objects are not released here: the handler that opened this dialog
            // may still hold some, and it continues once the dialog ends.
            if (showOnIdle)
            {
                showOnIdle = false;
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
            if (!ContinueModal())
                break;
        }
        if (!::GetMessageW(&msg, nullptr, 0, 0))
        {
            // WM_QUIT ends every loop: put it back for the outer one.
            AfxPostQuitMessage((int)msg.wParam);
            m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
            return -1;
        }
        bool translated = false;
        // A filter that throws counts as not translating, so the message is still dispatched.
        try
        {
            translated = AfxPreTranslateMessage(&msg) != FALSE;
        }
        catch (CException* e)
        {
            reportException(msg.message);
            e->Delete();
        }
        catch (...)
        {
            reportException(msg.message);
        }
        if (!translated)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (showOnIdle && (msg.message == kCaretBlinkTimer || msg.message == WM_SYSKEYDOWN))
        {
            showOnIdle = false;
            if (::IsWindow(hWnd))
            {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
        }
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// Sends, rather than posts, to each child in z-order, topmost first. With bDeep, each child that
// has children of its own is walked in turn; FromHandle gives children without objects a wrapper
// so the recursion still works.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        ::SendMessageW(child, message, wParam, lParam);
        if (bDeep && ::GetTopWindow(child) != nullptr)
            CWnd::FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
}

// --- CWnd: helpers --------------------------------------------------------------------------

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Returns FALSE and changes nothing when the style would stay the same. The window is
    // re-positioned only for a non-zero nFlags, such as SWP_FRAMECHANGED after a border change,
    // combined with flags that keep its position, size, z-order and activation.
    DWORD style = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)newStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Same rules, applied to the extended style.
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = (DWORD)::GetWindowLongW(hWnd, GWL_EXSTYLE);
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongW(hWnd, GWL_EXSTYLE, (LONG)newStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

// A null insert-after object passes a null handle, which equals HWND_TOP.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// Converts a RECT in place by treating it as two POINTs: top-left, then bottom-right.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

// Centres over the explicit owner if one is given; otherwise over a child's parent or a top-level
// window's owner. A hidden or minimised target is ignored, and the work area or the parent's
// client area is used instead. The result is then clamped inside that area, so a 200x100 window
// over a 0..800 by 0..600 rectangle lands at x 300, y 250.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD style = GetStyle();
    HWND hWndCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                      : ((style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    if (hWndCenter != nullptr && (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)))
        hWndCenter = nullptr;
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea;
    RECT rcCenter;
    // Top-level windows work in screen coordinates within the monitor's work area. Children work
    // in the parent's client coordinates, so the rectangles are mapped there.
    if (!(style & WS_CHILD))
    {
        MONITORINFO mi = {sizeof(mi)};
        ::GetMonitorInfoW(::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        rcArea = mi.rcWork;
        if (hWndCenter != nullptr)
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }
    else
    {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        if (hWndCenter != nullptr && hWndCenter != hWndParent)
        {
            ::GetClientRect(hWndCenter, &rcCenter);
            ::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
        }
        else
        {
            rcCenter = rcArea;
        }
        ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&rcDlg), 2);
    }
    int width = rcDlg.right - rcDlg.left;
    int height = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - width / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
    // Right and bottom are clamped first, then left and top, so a window larger than the area ends
    // up aligned to its top-left corner.
    if (x + width > rcArea.right)
        x = rcArea.right - width;
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + height > rcArea.bottom)
        y = rcArea.bottom - height;
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Asks for the length first and reads that many characters plus the terminator. ReleaseBuffer uses
// the count actually copied, which is shorter if the text shrank in between.
void CWnd::GetWindowText(CString& rString) const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    int copied = ::GetWindowTextW(m_hWnd, rString.GetBuffer(length + 1), length + 1);
    rString.ReleaseBuffer(copied < 0 ? 0 : copied);
}

// The string is emptied first, so a missing control gives an empty string and 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
    if (hWndItem == nullptr)
        return 0;
    FromHandle(hWndItem)->GetWindowText(rString);
    return rString.GetLength();
}

// Climbs parents while the window has WS_CHILD; the first window without it is the result,
// possibly as a temporary wrapper.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    while (hWnd != nullptr && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

// Offers WM_COMMANDHELP to this window and each parent up to the top-level one. The first non-zero
// reply ends the search.
void CWnd::OnHelp()
{
    for (HWND hWnd = m_hWnd; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        if (::SendMessageW(hWnd, WM_COMMANDHELP, 0, 0))
            return;
        if (!(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
}

// With no caption given, the application name is used, or an empty caption when there is no
// application or no name.
int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    if (lpszCaption == nullptr)
    {
        CWinApp* app = AfxGetApp();
        lpszCaption = app && app->m_pszAppName ? app->m_pszAppName : L"";
    }
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

// --- CWnd: default handlers ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
// Default processing runs first, then the object's teardown. AfxCallWndProc then finds the object
// detached and does not repeat the teardown.
void CWnd::OnNcDestroy()
{
    Default();
    finishNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
// A control that answers its own reflected colour message supplies the brush; otherwise the
// default procedure's brush is returned.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
// Menus and ID 0 are not reflected. For a control the child is found by its ID, because the
// measure structure carries no window handle.
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (nIDCtl != 0 && lpMeasureItemStruct->CtlType != ODT_MENU)
    {
        LRESULT result = 0;
        if (ReflectLastMsg(::GetDlgItem(m_hWnd, nIDCtl), &result))
            return;
    }
    Default();
}
// Draw requests carry the control's handle directly, so it is reflected without a lookup by ID.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType != ODT_MENU)
    {
        LRESULT result = 0;
        if (ReflectLastMsg(lpDrawItemStruct->hwndItem, &result))
            return;
    }
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
// A scroll bar control's own object may handle the reflected scroll message. Window scroll bars
// have no control and go straight to the default.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnSettingChange(UINT, LPCWSTR) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

// --- CMenu -----------------------------------------------------------------------------------

CMenu::~CMenu()
{
    // Destroys any attached menu; Detach first to keep the menu alive after the object is gone.
    DestroyMenu();
}

// Always returns a temporary wrapper, since menus have no permanent map.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return z7TemporaryFor<CMenu, HMENU>(hMenu, &clearMenu, [](CMenu* m, HMENU h) { m->m_hMenu = h; });
}

// Replaces the handle without destroying the old one; CreateMenu, CreatePopupMenu and LoadMenu
// call DestroyMenu first.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { DestroyMenu(); return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { DestroyMenu(); return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }
BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName)
{
    DestroyMenu();
    return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}

// Detaches before destroying, so the object is empty whatever the system call returns.
BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    return ::DestroyMenu(Detach());
}

// Measures with a null buffer first. A zero or negative length empties the string and returns 0.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (length <= 0)
    {
        rString.Empty();
        return 0;
    }
    int copied = ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBuffer(length + 1), length + 1, nFlags);
    rString.ReleaseBuffer(copied < 0 ? 0 : copied);
    return rString.GetLength();
}

// The reserved argument is passed as 0. What the call returns depends on nFlags; with
// TPM_RETURNCMD it is the chosen item's ID.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, SafeHwnd(pWnd), lpRect);
}

// Reports the visible, non-transparent child under the point as a tool identified by its handle,
// with its text supplied by callback. It returns the child's control ID, or -1 when the point is
// over no child or over this window itself.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const
{
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == m_hWnd)
        return -1;
    // The TOOLINFO is filled only when its cbSize is at least 40. uFlags is OR-ed rather than set,
    // so flags the caller put there are kept.
    if (pTI && pTI->cbSize >= 40)
    {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(child);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKW;
    }
    return ::GetDlgCtrlID(child);
}
