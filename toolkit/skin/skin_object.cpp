/*
 * Binds a skin object to an existing window and routes its messages into the class library's
 * OnWndMsg. AttachHook saves the window's procedure; when that procedure lies in a system module
 * or subclassing is forced, it replaces the procedure with SkinObjectWindowProc until DetachHook
 * puts it back. Code about to run a default procedure pushes a descriptor, DefWindowProc calls
 * whatever the top descriptor names, and each descriptor holds a reference, so OnFinalRelease
 * cannot free the object during nested calls. A paint DC, a class map from upper-cased class names
 * to object factories, and a class path builder complete the file.
 */
#include "toolkit/skin/skin_object.h"

#include <cwctype>

#include "toolkit/base/registrations.h"
#include "toolkit/skin/api_hook_module_list.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
typedef LRESULT(WINAPI* CallWindowProcFn)(WNDPROC, HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(WINAPI* DefProcFn)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(WINAPI* DefFrameProcFn)(HWND, HWND, UINT, WPARAM, LPARAM);

CString UpperName(LPCWSTR name)
{
    CString upper(name ? name : L"");
    upper.MakeUpper();
    return upper;
}
} // namespace

IMPLEMENT_DYNAMIC(CQTKSkinObject, CWnd)

CQTKSkinObject::SystemProcedureQuery CQTKSkinObject::s_pfnIsSystemProcedure = &CQTKSkinObject::IsSystemProcedure;

// A null procedure gives FALSE.
BOOL CQTKSkinObject::IsSystemProcedure(WNDPROC procedure)
{
    // By module, not by folder: the common controls of a program with a Common-Controls 6
    // manifest come from the side-by-side store, outside the system folder.
    return procedure && IsAddressInSystemModule(reinterpret_cast<const void*>(procedure));
}

// m_nClientPaint of -1 means that PaintsClientArea has not been asked yet.
CQTKSkinObject::CQTKSkinObject()
    : m_pfnSavedWndProc(nullptr), m_pSkinManager(nullptr), m_bWindowsForms(FALSE), m_bOwnerSkinsItself(FALSE),
      m_bUnicode(TRUE), m_bSystemProcedure(FALSE), m_bSubclassed(FALSE), m_bForceSubclass(FALSE),
      m_pOwnSchema(nullptr), m_nClientPaint(-1)
{
    ::InitializeCriticalSection(&m_csDescriptors);
    m_descriptors.reserve(10);
}

CQTKSkinObject::~CQTKSkinObject()
{
    // The window belongs to its application: the class-library destructor must not destroy it.
    m_hWnd = nullptr;
    // The object holds one reference on its own schema and drops it here.
    if (m_pOwnSchema)
        m_pOwnSchema->InternalRelease();
    m_pOwnSchema = nullptr;
    ::DeleteCriticalSection(&m_csDescriptors);
}

// Runs when the last reference is released, so the object frees itself; callers must not delete it
// directly.
void CQTKSkinObject::OnFinalRelease()
{
    delete this;
}

// The top descriptor is copied under the lock, but the call itself runs outside it, so a nested
// push or pop during the call cannot deadlock.
LRESULT CQTKSkinObject::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    DEFWINDOW_DESCRIPTIOR d = {0, nullptr, nullptr, 0};
    BOOL any = FALSE;
    ::EnterCriticalSection(&m_csDescriptors);
    if (!m_descriptors.empty())
    {
        d = m_descriptors.back();
        any = TRUE;
    }
    ::LeaveCriticalSection(&m_csDescriptors);
    // With no descriptor, or a kind 0 one, the procedure saved at attach runs, or DefWindowProcW
    // when none was saved.
    if (!any || d.nKind == 0)
        return m_pfnSavedWndProc ? ::CallWindowProcW(m_pfnSavedWndProc, m_hWnd, message, wParam, lParam)
                                 : ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    switch (d.nKind)
    {
    // Kind 1 treats pExtra as the window procedure to pass; kind 4 treats it as the second window
    // handle of a frame default procedure; kinds 2, 3 and 5 take the plain four arguments. Any
    // other kind yields 0.
    case 1:
        return reinterpret_cast<CallWindowProcFn>(d.pfnFunction)(reinterpret_cast<WNDPROC>(d.pExtra), m_hWnd, message,
                                                                 wParam, lParam);
    case 2:
    case 3:
    case 5:
        return reinterpret_cast<DefProcFn>(d.pfnFunction)(m_hWnd, message, wParam, lParam);
    case 4:
        return reinterpret_cast<DefFrameProcFn>(d.pfnFunction)(m_hWnd, reinterpret_cast<HWND>(d.pExtra), message,
                                                               wParam, lParam);
    default:
        return 0;
    }
}

void CQTKSkinObject::OnSkinStateChanged(BOOL, BOOL)
{
    RefreshSkinState();
}

void CQTKSkinObject::RefreshSkinState()
{
    // Clearing the cache makes the next IsClientPaintEnabled ask PaintsClientArea again.
    m_nClientPaint = -1;
}

void CQTKSkinObject::OnAttached(CREATESTRUCTW*, BOOL automatic)
{
    // The owner counts as skinning itself only if it has a permanent class-library object and
    // answers the query with nonzero. An automatic attach skips the refresh.
    m_bOwnerSkinsItself = CWnd::FromHandlePermanent(m_hWnd) != nullptr &&
                          ::SendMessageW(m_hWnd, QTK_WM_SKINFRAMEWORK_QUERYSTATE, 0, 0) != 0;
    if (!automatic)
        RefreshSkinState();
}

void CQTKSkinObject::OnDetached(BOOL)
{
}

BOOL CQTKSkinObject::PaintsClientArea()
{
    return TRUE;
}

BOOL CQTKSkinObject::HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    // Messages that the default-procedure path will receive are left to it here, so OnWndMsg sees
    // each message only once.
    if (IgnoresMessage(message) || AcceptsDefaultProcMessage(message))
        return FALSE;
    return OnWndMsg(message, *wParam, *lParam, result);
}

BOOL CQTKSkinObject::HandleDefaultProcMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    if (IgnoresMessage(message))
        return FALSE;
    // Answering 0 here means a query that reaches only the default procedure reports the window as
    // not skinning itself.
    if (message == QTK_WM_SKINFRAMEWORK_QUERYSTATE)
    {
        *result = 0;
        return TRUE;
    }
    if (message == QTK_WM_SKINFRAMEWORK_SKINCHANGED)
    {
        OnSkinStateChanged((BOOL)*wParam, (BOOL)*lParam);
        *result = 0;
        return TRUE;
    }
    return OnWndMsg(message, *wParam, *lParam, result);
}

BOOL CQTKSkinObject::AcceptsDefaultProcMessage(UINT message)
{
    // For a procedure outside system modules, every message except WM_TIMER goes through the
    // default-procedure path; for a system procedure everything is handled on the hooked path.
    return message != WM_TIMER && !m_bSystemProcedure;
}

BOOL CQTKSkinObject::IgnoresMessage(UINT message)
{
    if (message == WM_ACTIVATE || message == WM_SETCURSOR || message == WM_NOTIFY || message == WM_COMMAND)
        return TRUE;
    // Besides filtering, an update-state message re-reads whether the owner now skins itself.
    if (message == QTK_WM_SKINFRAMEWORK_UPDATESTATE)
        m_bOwnerSkinsItself = ::SendMessageW(m_hWnd, QTK_WM_SKINFRAMEWORK_QUERYSTATE, 0, 0) != 0;
    return FALSE;
}

void CQTKSkinObject::AttachHook(HWND hwnd, CREATESTRUCTW* create, BOOL automatic)
{
    // Bound without entering the permanent map: the window's own class-library object, if it
    // has one, stays the one FromHandlePermanent answers.
    m_hWnd = hwnd;
    m_bUnicode = ::IsWindowUnicode(hwnd);
    m_pfnSavedWndProc = reinterpret_cast<WNDPROC>(m_bUnicode ? ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)
                                                             : ::GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    m_bSystemProcedure = s_pfnIsSystemProcedure ? s_pfnIsSystemProcedure(m_pfnSavedWndProc) : FALSE;
    // Under m_bWin9x a second test marks further procedures as system ones, never the class
    // library's AfxWndProc.
    if (m_pSkinManager && m_pSkinManager->m_bWin9x && reinterpret_cast<UINT_PTR>(m_pfnSavedWndProc) > 0x70000000u &&
        m_pfnSavedWndProc != &AfxWndProc)
        m_bSystemProcedure = TRUE;
    // m_bSubclassed keeps a second attach from saving SkinObjectWindowProc as the procedure to
    // restore.
    if ((m_bSystemProcedure || m_bForceSubclass) && !m_bSubclassed)
    {
        m_pfnSavedWndProc = reinterpret_cast<WNDPROC>(m_bUnicode ? ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)
                                                                 : ::GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
        const LONG_PTR proc = reinterpret_cast<LONG_PTR>(&SkinObjectWindowProc);
        if (m_bUnicode)
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, proc);
        else
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, proc);
        m_bSubclassed = TRUE;
    }
    OnAttached(create, automatic);
}

void CQTKSkinObject::DetachHook(BOOL destroyed)
{
    if (m_bSubclassed)
    {
        BOOL restore = TRUE;
        // A live window is asked first; a nonzero answer means something else handles the removal
        // and the procedure is left in place. A destroyed window is restored without asking.
        if (!destroyed)
            restore = ::SendMessageW(m_hWnd, QTK_WM_HOOKMANAGER_SINKREMOVED,
                                     reinterpret_cast<WPARAM>(&SkinObjectWindowProc),
                                     reinterpret_cast<LPARAM>(m_pfnSavedWndProc)) == 0;
        if (restore)
        {
            const LONG_PTR proc = reinterpret_cast<LONG_PTR>(m_pfnSavedWndProc);
            if (m_bUnicode)
                ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, proc);
            else
                ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, proc);
        }
        m_bSubclassed = FALSE;
    }
    OnDetached(destroyed);
}

void CQTKSkinObject::PushDefWindowDescriptor(UINT message, int kind, void* function, void* extra)
{
    // Each descriptor holds one reference, which PopDefWindowDescriptor drops.
    InternalAddRef();
    ::EnterCriticalSection(&m_csDescriptors);
    m_descriptors.push_back(DEFWINDOW_DESCRIPTIOR{kind, function, extra, message});
    ::LeaveCriticalSection(&m_csDescriptors);
}

void CQTKSkinObject::PopDefWindowDescriptor()
{
    ::EnterCriticalSection(&m_csDescriptors);
    const bool empty = m_descriptors.empty();
    if (!empty)
        m_descriptors.pop_back();
    ::LeaveCriticalSection(&m_csDescriptors);
    // Popping an empty stack throws before InternalRelease, so the reference count stays
    // unchanged.
    if (empty)
        AfxThrowInvalidArgException();
    InternalRelease();
}

UINT CQTKSkinObject::GetCurrentDefWindowMessage()
{
    ::EnterCriticalSection(&m_csDescriptors);
    const UINT message = m_descriptors.empty() ? 0 : m_descriptors.back().nMessage;
    ::LeaveCriticalSection(&m_csDescriptors);
    return message;
}

size_t CQTKSkinObject::GetDescriptorDepth()
{
    ::EnterCriticalSection(&m_csDescriptors);
    const size_t depth = m_descriptors.size();
    ::LeaveCriticalSection(&m_csDescriptors);
    return depth;
}

LRESULT CQTKSkinObject::CallDefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Two references cover the call, one here and one from the push, so the object outlives a
    // release made during DefWindowProcW. The kind 0 descriptor sends nested DefWindowProc calls
    // to the saved procedure.
    InternalAddRef();
    PushDefWindowDescriptor(message, 0, nullptr, nullptr);
    const HWND hwnd = m_hWnd;
    LRESULT result = ::DefWindowProcW(hwnd, message, wParam, lParam);
    PopDefWindowDescriptor();
    InternalRelease();
    return result;
}

BOOL CQTKSkinObject::IsClientPaintEnabled(BOOL refresh)
{
    // The answer is cached as 1 or 0 until it is reset to -1 or refresh is TRUE.
    if (m_nClientPaint == -1 || refresh)
        m_nClientPaint = PaintsClientArea() ? 1 : 0;
    return m_nClientPaint != 0;
}

BOOL CQTKSkinObject::IsSkinActive()
{
    return !m_bOwnerSkinsItself && m_hWnd != nullptr && m_pSkinManager && m_pSkinManager->IsLoaded();
}

CQTKSkinManagerSchema* CQTKSkinObject::GetSchema()
{
    // A schema owned by the object takes precedence over the manager's.
    if (m_pOwnSchema)
        return m_pOwnSchema;
    return m_pSkinManager ? m_pSkinManager->GetSchema() : nullptr;
}

// --- paint DC ---------------------------------------------------------------------------------

CQTKSkinObjectPaintDC::CQTKSkinObjectPaintDC(CQTKSkinObject* object)
    : m_hWnd(object->m_hWnd), m_ps(), m_bBeginPaint(FALSE)
{
    const MSG* current = CWnd::GetCurrentMessage();
    // A nonzero wParam on the current message is taken as a ready DC and used without BeginPaint;
    // otherwise BeginPaint runs and a failure throws a resource exception.
    if (current && current->wParam != 0)
    {
        Attach(reinterpret_cast<HDC>(current->wParam));
        return;
    }
    HDC dc = ::BeginPaint(m_hWnd, &m_ps);
    if (!dc)
        AfxThrowResourceException();
    m_bBeginPaint = TRUE;
    Attach(dc);
}

CQTKSkinObjectPaintDC::~CQTKSkinObjectPaintDC()
{
    // Detaching first keeps the DC wrapper from releasing a DC it does not own; EndPaint runs only
    // if BeginPaint did.
    Detach();
    if (m_bBeginPaint)
        ::EndPaint(m_hWnd, &m_ps);
}

// --- class infos and the class map --------------------------------------------------------------

CQTKSkinObjectClassInfo::CQTKSkinObjectClassInfo(CRuntimeClass* runtimeClass)
    : m_pRuntimeClass(runtimeClass), m_pMap(nullptr)
{
}

CQTKSkinObject* CQTKSkinObjectClassInfo::CreateObject(LPCWSTR, CREATESTRUCTW*)
{
    if (!m_pRuntimeClass)
        return nullptr;
    CObject* object = m_pRuntimeClass->CreateObject();
    CQTKSkinObject* skinObject = DYNAMIC_DOWNCAST(CQTKSkinObject, object);
    // A created object that is not a skin object is deleted, and null is returned.
    if (!skinObject)
        delete object;
    return skinObject;
}

CQTKSkinObjectClassMap::CQTKSkinObjectClassMap()
{
}

CQTKSkinObjectClassMap::~CQTKSkinObjectClassMap()
{
    RemoveAll();
}

void CQTKSkinObjectClassMap::AddClass(LPCWSTR className, CQTKSkinObjectClassInfo* info)
{
    if (!className || !info)
        return;
    WriteLockScope lock(this);
    // Keys are upper-cased, so "Button" and "BUTTON" share one entry. The map takes over the
    // caller's reference without adding one, and a replaced info is released.
    const CString key = UpperName(className);
    void* previous = nullptr;
    if (m_map.Lookup(key, previous))
        static_cast<CQTKSkinObjectClassInfo*>(previous)->InternalRelease();
    if (!info->m_pMap)
        info->m_pMap = this;
    m_map.SetAt(key, info);
}

CQTKSkinObjectClassInfo* CQTKSkinObjectClassMap::Lookup(LPCWSTR className)
{
    ReadLockScope lock(this);
    void* found = nullptr;
    // No reference is added for the caller, and a null name looks up the empty key.
    return m_map.Lookup(UpperName(className), found) ? static_cast<CQTKSkinObjectClassInfo*>(found) : nullptr;
}

void CQTKSkinObjectClassMap::RemoveAll()
{
    WriteLockScope lock(this);
    for (auto* pair = m_map.PGetFirstAssoc(); pair; pair = m_map.PGetNextAssoc(pair))
        static_cast<CQTKSkinObjectClassInfo*>(pair->value)->InternalRelease();
    m_map.RemoveAll();
}

CString GetWindowClassPath(HWND hwnd, BOOL parentOnly)
{
    if (parentOnly)
    {
        HWND parent = hwnd ? ::GetParent(hwnd) : nullptr;
        // The parent-only path is the parent's full path, or "/" when there is no parent.
        return parent ? GetWindowClassPath(parent, FALSE) : CString(L"/");
    }
    CString path;
    for (HWND w = hwnd; w; w = ::GetParent(w))
    {
        wchar_t name[257] = {};
        // Any class name that cannot be read makes the whole path empty.
        if (!::GetClassNameW(w, name, 257))
            return CString();
        // Names are prepended while walking up, so a window of class "Edit" whose top-level parent
        // has class "Dlg" gives "/Dlg/Edit"; a null window gives "/".
        path = CString(L"/") + name + path;
    }
    return path.IsEmpty() ? CString(L"/") : path;
}
