// Window tracking: skin objects attached at window creation, the shared window procedure of
// subclassed windows, skin changes told to every window, and the reorder event of dialogs.
#include <vector>

#include <prsht.h>

#include "platform/winapp.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/registrations.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_object_app_frame.h"
#include "toolkit/skin/skin_object_bars.h"
#include "toolkit/skin/skin_object_lists.h"
#include "toolkit/skin/skin_object_tab_toolbar.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_object_button.h"
#include "toolkit/skin/skin_object_combo.h"
#include "toolkit/skin/skin_object_value.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
const wchar_t* const kExcludedClasses[] = {L"tooltips_class32", L"#43", L"IME", L"CicMarshalWndClass", L"MSCTFIME UI",
                                           L"WorkerW", L"SHELLDLL_DefView", L"SysDragImage", L"UniversalSearchBand"};
const wchar_t* const kExcludedClassParts[] = {L"Internet Explorer", L"OleMainThread"};

BOOL IsExcludedClassName(LPCWSTR className)
{
    for (const wchar_t* excluded : kExcludedClasses)
        if (::lstrcmpiW(className, excluded) == 0)
            return TRUE;
    return FALSE;
}

BOOL HasExcludedClassPart(LPCWSTR className)
{
    for (const wchar_t* part : kExcludedClassParts)
        if (wcsstr(className, part))
            return TRUE;
    return FALSE;
}

BOOL IsOwnProcessWindow(HWND hwnd)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    return process == ::GetCurrentProcessId();
}

BOOL HasEmptyWindowRect(HWND hwnd)
{
    RECT rc = {};
    ::GetWindowRect(hwnd, &rc);
    return ::IsRectEmpty(&rc);
}

// The property sheet's own record behind DWLP_USER: its first field is the sheet's window and
// its third the sheet flags. The pointer belongs to another component, so it is read without
// trusting it: a copy that faults gives FALSE instead of ending the process.
BOOL ReadSheetRecord(HWND sheet, DWORD_PTR fields[3])
{
    const LONG_PTR value = ::GetWindowLongPtrW(sheet, DWLP_USER);
    if (!value)
        return FALSE;
    SIZE_T read = 0;
    return ::ReadProcessMemory(::GetCurrentProcess(), reinterpret_cast<LPCVOID>(value), fields,
                               3 * sizeof(DWORD_PTR), &read) &&
           read == 3 * sizeof(DWORD_PTR);
}

int DialogKindFor(CQTKSkinManager* manager, CREATESTRUCTW* create)
{
    if (!create || !create->hwndParent || (create->style & (WS_CHILD | DS_CONTROL)) != (WS_CHILD | DS_CONTROL))
        return 2;
    HWND parent = create->hwndParent;
    if (CQTKSkinObjectFrame* parentFrame = DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, manager->FindSkinObject(parent)))
    {
        if (parentFrame->m_nDialogKind == 6)
            return 6;
    }
    if (!::SendMessageW(parent, PSM_GETTABCONTROL, 0, 0))
        return 2;
    DWORD_PTR fields[3] = {};
    if (!QTKSkinReadSheetRecord(parent, fields))
        return 2;
    if (fields[0] == reinterpret_cast<DWORD_PTR>(parent) && (fields[2] & 0x1002020) == 0)
        return 6;
    return 2;
}

BOOL CALLBACK PostSysColorChangeProc(HWND hwnd, LPARAM)
{
    if (IsOwnProcessWindow(hwnd))
        ::PostMessageW(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

// Windows of classes the table does not name (dialogs, top-level frames) get the application
// frame, which adds the skinned menu bar and menu access to the frame.
CQTKSkinObject* NewDefaultObject()
{
    return new CQTKSkinObjectApplicationFrame();
}
} // namespace

CQTKSkinManager::SheetRecordReader CQTKSkinManager::s_pfnReadSheetRecord = &ReadSheetRecord;

BOOL QTKSkinReadSheetRecord(HWND sheet, DWORD_PTR fields[3])
{
    return CQTKSkinManager::s_pfnReadSheetRecord ? CQTKSkinManager::s_pfnReadSheetRecord(sheet, fields) : FALSE;
}

CQTKSkinObject* CQTKSkinManager::AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* create, BOOL attach)
{
    if (!className)
        return nullptr;
    // 1.-2. Filters.
    if (hwnd)
    {
        if (!IsOwnProcessWindow(hwnd))
            return nullptr;
        if (!create)
        {
            if ((::GetWindowLongW(hwnd, GWL_STYLE) == 0 && ::GetWindowLongW(hwnd, GWL_EXSTYLE) == 0) ||
                HasEmptyWindowRect(hwnd))
                return nullptr;
        }
        else if (create->style == 0 && create->x == 0 && create->y == 0 && create->cx == 0 && create->cy == 0)
            return nullptr;
        if (IsExcludedClassName(className))
            return nullptr;
    }
    if (HasExcludedClassPart(className))
        return nullptr;

    // 3. The object of the class.
    CQTKSkinObject* object = nullptr;
    {
        ReadLockScope lock(this);
        if (wcsstr(className, L"WindowsForms"))
        {
            const wchar_t* first = wcschr(className, L'.');
            const wchar_t* second = first ? wcschr(first + 1, L'.') : nullptr;
            if (second)
            {
                CString middle(first + 1, (int)(second - first - 1));
                if (CQTKSkinObjectClassInfo* info = m_pClassMap ? m_pClassMap->Lookup(middle) : nullptr)
                    object = info->CreateObject(className, create);
            }
            if (!object)
                object = NewDefaultObject();
            object->m_bWindowsForms = TRUE;
        }
        else
        {
            CQTKSkinObjectClassInfo* info = m_pClassMap ? m_pClassMap->Lookup(className) : nullptr;
            object = info ? info->CreateObject(className, create) : NewDefaultObject();
            if (!object)
                return nullptr;
        }
    }

    // 4. Dialog background kinds.
    if (::lstrcmpW(className, L"#32770") == 0)
    {
        if (CQTKSkinObjectFrame* frame = DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, object))
        {
            WriteLockScope objectLock(object);
            frame->m_nDialogKind = DialogKindFor(this, create);
        }
    }

    // 5. A window that has an object already loses it first, detached: the new object must save
    //    the window's own procedure, not the shared skin procedure the old one put in its place
    //    (the window would then call itself until the stack ends). The old object is detached
    //    outside the lock, because detaching sends the window a message.
    object->m_pSkinManager = this;
    CQTKSkinObject* previous = nullptr;
    {
        WriteLockScope lock(this);
        if (m_mapWindows.Lookup(hwnd, previous) && previous)
            m_mapWindows.RemoveKey(hwnd);
        else
            previous = nullptr;
    }
    if (previous)
        ReleaseSkinObject(previous, TRUE);
    {
        WriteLockScope lock(this);
        m_mapWindows.SetAt(hwnd, object);
    }
    object->AttachHook(hwnd, create, attach);
    return object;
}

void CQTKSkinManager::ReleaseSkinObject(CQTKSkinObject* object, BOOL detach)
{
    if (!object)
        return;
    // Detaching gives the window its own procedure back; without it the window keeps running
    // through the shared procedure, which passes everything on once the object is gone.
    if (detach && object->m_hWnd && ::IsWindow(object->m_hWnd))
    {
        WriteLockScope objectLock(object);
        object->DetachHook(FALSE);
    }
    object->InternalRelease();
}

void CQTKSkinManager::RemoveSkinObject(HWND hwnd, BOOL detach)
{
    WriteLockScope lock(this);
    CQTKSkinObject* object = nullptr;
    if (!m_mapWindows.Lookup(hwnd, object) || !object)
        return;
    {
        WriteLockScope objectLock(object);
        object->DetachHook(detach);
    }
    m_mapWindows.RemoveKey(hwnd);
    object->InternalRelease();
}

void CQTKSkinManager::OnSkinChanged(BOOL previousLoaded, BOOL loaded)
{
    std::vector<CQTKSkinObject*> objects;
    {
        ReadLockScope lock(this);
        if (CWinThread* thread = AfxGetThread())
        {
            if (CWnd* main = thread->m_pMainWnd)
                if (main->GetSafeHwnd())
                    ::SendMessageW(main->GetSafeHwnd(), WM_SYSCOLORCHANGE, 0, 0);
        }
        ::EnumWindows(&PostSysColorChangeProc, 0);
        for (auto* pair = m_mapWindows.PGetFirstAssoc(); pair; pair = m_mapWindows.PGetNextAssoc(pair))
        {
            if (pair->value && pair->value->m_hWnd)
            {
                pair->value->InternalAddRef();
                objects.push_back(pair->value);
            }
        }
    }
    for (CQTKSkinObject* object : objects)
    {
        const HWND hwnd = object->m_hWnd;
        if (hwnd && ::IsWindow(hwnd))
        {
            ReadLockScope objectLock(object);
            if (::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId())
                object->OnSkinStateChanged(previousLoaded, loaded);
            else
                ::PostMessageW(hwnd, QTK_WM_SKINFRAMEWORK_SKINCHANGED, previousLoaded, loaded);
        }
        else
            RemoveSkinObject(hwnd, FALSE);
        object->InternalRelease();
    }
}

BOOL CQTKSkinManager::IsWindowExcluded(HWND hwnd, LPCWSTR className, CREATESTRUCTW* create, BOOL walk)
{
    if (!hwnd)
        return FALSE;
    if (!IsOwnProcessWindow(hwnd))
        return TRUE;
    if (!create)
    {
        if ((::GetWindowLongW(hwnd, GWL_STYLE) == 0 && ::GetWindowLongW(hwnd, GWL_EXSTYLE) == 0) ||
            HasEmptyWindowRect(hwnd))
            return TRUE;
    }
    else if (create->style == 0 && create->x == 0 && create->y == 0 && create->cx == 0 && create->cy == 0)
        return TRUE;
    wchar_t name[257] = {};
    if (!className)
    {
        if (!::GetClassNameW(hwnd, name, 257))
            return FALSE;
        className = name;
    }
    if (IsExcludedClassName(className))
        return TRUE;
    if (walk)
    {
        HWND parent = ::GetParent(hwnd);
        return parent ? IsWindowExcluded(parent, nullptr, nullptr, TRUE) : FALSE;
    }
    return FALSE;
}

BOOL CQTKSkinManager::IsSkinnedDC(HDC dc)
{
    HWND hwnd = ::WindowFromDC(dc);
    if (!hwnd)
        hwnd = QTKWindowOfBufferDC(dc);
    if (!hwnd)
        return (GetSkinOptions() & QTK_SKIN_APPLY_DCS) != 0;
    // Held to the end: the object found is read below, and a removal on another thread frees it
    // only under the exclusive lock. Nothing below sends a message.
    ReadLockScope lock(this);
    CQTKSkinObject* object = FindSkinObject(hwnd);
    if (!object)
        return FALSE;
    if (!object->m_hWnd)
        return TRUE;
    if (!IsOwnProcessWindow(hwnd) ||
        (::GetWindowLongW(hwnd, GWL_STYLE) == 0 && ::GetWindowLongW(hwnd, GWL_EXSTYLE) == 0) ||
        HasEmptyWindowRect(hwnd))
        return FALSE;
    wchar_t name[257] = {};
    if (!::GetClassNameW(hwnd, name, 257))
        return TRUE;
    if (IsExcludedClassName(name))
        return FALSE;
    HWND parent = ::GetParent(hwnd);
    return !parent || !IsWindowExcluded(parent, nullptr, nullptr, TRUE);
}

CQTKSkinManagerClass* CQTKSkinManager::GetSkinClass(CQTKSkinObject* object, LPCWSTR classList)
{
    // The manager stays held until the schema is: an unload releases the schema only under the
    // exclusive manager lock, so the schema cannot go between the two.
    ReadLockScope lock(this);
    CQTKSkinManagerSchema* schema = object && object->m_pOwnSchema ? object->m_pOwnSchema : m_pSchema;
    if (!schema)
        return nullptr;
    ReadLockScope schemaLock(schema);
    return schema->GetClass(classList);
}

void CALLBACK SkinWinEventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD)
{
    if (event != EVENT_OBJECT_REORDER || idObject != OBJID_WINDOW)
        return;
    try
    {
        CQTKSkinManager* manager = SkinManagerInstanceOrNull();
        if (!manager)
            return;
        ReadLockScope lock(manager);
        if (!(manager->GetSkinOptions() & QTK_SKIN_APPLY_FRAME) || !manager->IsLoaded())
            return;
        CQTKSkinObject* object = nullptr;
        if (!manager->m_mapWindows.Lookup(hwnd, object) || !object)
            return;
        if (::IsWindow(hwnd) && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_DLGFRAME))
        {
            ReadLockScope objectLock(object);
            ::SetTimer(hwnd, QTK_FRAME_TIMER_REFRESH, 1000, &CQTKSkinObjectFrame::FrameTimerProc);
        }
    }
    catch (...)
    {
    }
}

LRESULT CALLBACK SkinObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    const MSG saved = state->m_lastSentMsg;
    BOOL changed = FALSE;
    LRESULT result = 0;
    try
    {
        CQTKSkinManager* manager = SkinManagerInstanceOrNull();
        // Referenced under the manager lock: a removal on another thread cannot free the object
        // between the lookup and its use.
        CQTKSkinObject* found = manager ? manager->FindSkinObjectReferenced(hwnd) : nullptr;
        if (!found)
        {
            // The object went while the subclassing stayed: the window still needs its class's
            // own procedure, not a 0 for every message.
            WNDPROC classProc = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(hwnd, GCLP_WNDPROC));
            if (classProc && classProc != &SkinObjectWindowProc)
                return ::CallWindowProcW(classProc, hwnd, message, wParam, lParam);
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        }
        QTKSkinObjectReference hold(found);
        CQTKSkinObject* object = found;
        WNDPROC previous;
        {
            ReadLockScope objectLock(object);
            previous = object->m_pfnSavedWndProc;
        }
        CQTKSkinManagerApiHookBase* hook = manager->GetApiHook();
        auto callPrevious = [&]() {
            return hook ? hook->CallRealCallWindowProc(previous, hwnd, message, wParam, lParam)
                        : ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
        };
        if (message == QTK_WM_SKINFRAMEWORK_SKINCHANGED)
        {
            // The notice a style change posts to windows of other threads. A subclassed window's
            // own procedure is a system one, which never reaches the hooked default procedures:
            // the object is told here, also of an unload. The window then gets the message too,
            // with its descriptor on the object's stack so that the default-procedure road does
            // not tell the object a second time.
            object->PushDefWindowDescriptor(message, 0, nullptr, reinterpret_cast<void*>(previous));
            try
            {
                {
                    ReadLockScope objectLock(object);
                    object->OnSkinStateChanged((BOOL)wParam, (BOOL)lParam);
                }
                result = callPrevious();
            }
            catch (...)
            {
                object->PopDefWindowDescriptor();
                throw;
            }
            object->PopDefWindowDescriptor();
            return result;
        }
        if (!manager->IsLoaded())
        {
            if (message == WM_NCDESTROY)
                manager->RemoveSkinObject(hwnd, TRUE);
            return callPrevious();
        }
        state->m_lastSentMsg.hwnd = hwnd;
        state->m_lastSentMsg.message = message;
        state->m_lastSentMsg.wParam = wParam;
        state->m_lastSentMsg.lParam = lParam;
        changed = TRUE;
        BOOL handled = FALSE;
        if (message == WM_NCDESTROY)
            manager->RemoveSkinObject(hwnd, TRUE);
        else
        {
            ReadLockScope objectLock(object);
            if (!object->m_bOwnerSkinsItself || message == QTK_WM_SKINFRAMEWORK_UPDATESTATE)
            {
                WPARAM w = wParam;
                LPARAM l = lParam;
                object->PushDefWindowDescriptor(message, 0, nullptr, reinterpret_cast<void*>(previous));
                try
                {
                    handled = object->HandleHookedMessage(message, &w, &l, &result);
                }
                catch (CException* e)
                {
                    // A handler that fails leaves the message to the window's own procedure.
                    e->Delete();
                    handled = FALSE;
                }
                catch (...)
                {
                    handled = FALSE;
                }
                object->PopDefWindowDescriptor();
            }
        }
        if (!handled)
            result = callPrevious();
    }
    catch (CException* e)
    {
        e->Delete();
        result = 0;
    }
    catch (...)
    {
        result = 0;
    }
    if (changed)
        state->m_lastSentMsg = saved;
    return result;
}

// The default table: every standard control has its own kind.
void CQTKSkinObjectClassMap::AddDefaultClasses()
{
    struct Entry
    {
        const wchar_t* name;
        CRuntimeClass* kind;
    };
    const Entry classes[] = {
        {L"Button", RUNTIME_CLASS(CQTKSkinObjectButton)},
        {L"ComboBox", RUNTIME_CLASS(CQTKSkinObjectComboBox)},
        {L"Edit", RUNTIME_CLASS(CQTKSkinObjectEdit)},
        {L"ListBox", RUNTIME_CLASS(CQTKSkinObjectListBox)},
        {L"SysDateTimePick32", RUNTIME_CLASS(CQTKSkinObjectDateTime)},
        {L"SysMonthCal32", RUNTIME_CLASS(CQTKSkinObjectMonthCal)},
        {L"ScrollBar", RUNTIME_CLASS(CQTKSkinObjectScrollBar)},
        {L"SysListView32", RUNTIME_CLASS(CQTKSkinObjectListView)},
        {L"SysHeader32", RUNTIME_CLASS(CQTKSkinObjectHeader)},
        {L"msctls_statusbar32", RUNTIME_CLASS(CQTKSkinObjectStatusBar)},
        {L"SysTreeView32", RUNTIME_CLASS(CQTKSkinObjectTreeView)},
        {L"msctls_progress32", RUNTIME_CLASS(CQTKSkinObjectProgress)},
        {L"msctls_trackbar32", RUNTIME_CLASS(CQTKSkinObjectTrackBar)},
        {L"SysTabControl32", RUNTIME_CLASS(CQTKSkinObjectTab)},
        {L"MDIClient", RUNTIME_CLASS(CQTKSkinObjectMDIClient)},
        {L"msctls_updown32", RUNTIME_CLASS(CQTKSkinObjectSpin)},
        {L"ToolbarWindow32", RUNTIME_CLASS(CQTKSkinObjectToolBar)},
        {L"ReBarWindow32", RUNTIME_CLASS(CQTKSkinObjectReBar)},
    };
    for (const Entry& e : classes)
        AddClass(e.name, new CQTKSkinObjectClassInfo(e.kind));
    const wchar_t* const aliases[][2] = {
        {L"SysIPAddress32", L"Edit"},     {L"msctls_hotkey32", L"Edit"},       {L"ComboLBox", L"ListBox"},
        {L"ATL:ScrollBar", L"ScrollBar"}, {L"TButton", L"Button"},             {L"TEdit", L"Edit"},
        {L"TMemo", L"Edit"},              {L"TNewProgressBar", L"msctls_progress32"}, {L"TRichEditViewer", L"Edit"},
        {L"TRadioButton", L"Button"},     {L"TCheckBox", L"Button"},           {L"TComboBox", L"ComboBox"},
        {L"TGroupBox", L"Button"},        {L"TScrollBar", L"ScrollBar"},       {L"TProgressBar", L"msctls_progress32"},
        {L"TTrackBar", L"msctls_trackbar32"}, {L"TTabControl", L"SysTabControl32"}, {L"TTreeView", L"SysTreeView32"},
        {L"TListView", L"SysListView32"}, {L"TListBox", L"ListBox"},
    };
    for (const auto& alias : aliases)
    {
        if (Lookup(alias[0]))
            continue;
        if (CQTKSkinObjectClassInfo* target = Lookup(alias[1]))
        {
            target->InternalAddRef();
            AddClass(alias[0], target);
        }
    }
    for (const wchar_t* known : {L"#32768", L"QTKSkinManagerMenu", L"SysPager"})
        AddClass(known, new CQTKSkinObjectClassInfo(nullptr));
}
