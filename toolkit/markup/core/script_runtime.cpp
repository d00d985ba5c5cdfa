// The standard runtime of markup scripts: one-shot timers on thread timers, with one registry of
// pending timers for the whole process, debug output and named objects.
#include "toolkit/markup/core/script_engine.h"

#include <vector>

#include "platform/ole_exception.h"
#include "toolkit/base/locks.h"

namespace
{
struct TimeoutTask
{
    // The reference taken in SetTimeout; released by whichever of TimeoutProc, ClearTimeout,
    // KillTimers or a replacing SetTimeout takes the task out of the registry.
    IDispatch* function;   // one reference
    long delay;
    // The runtime that scheduled the task; KillTimers matches on it to end only that runtime's
    // timers.
    CQTKActiveScriptStdRuntime* runtime;
};

// Pending timers of every runtime. The lock is never held while script code runs.
struct TimerRegistry
{
    // Guards tasks; every user copies out or erases entries under it and releases script functions
    // only after leaving it.
    CriticalSectionWrapper lock;
    // Keyed by the thread timer id from SetTimer, which is also the id handed back to scripts.
    std::unordered_map<UINT_PTR, TimeoutTask*> tasks;
};

// Allocated once and never deleted, so the lock and map stay usable for runtimes and timers torn
// down during static destruction.
TimerRegistry& Registry()
{
    static TimerRegistry* registry = new TimerRegistry;
    return *registry;
}

void WINAPI WriteDebugOutput(LPCWSTR text)
{
    ::OutputDebugStringW(text);
}

// Replaced through SetScriptDebugOutput; Write reads it on every call.
QTKScriptDebugOutput g_debugOutput = &WriteDebugOutput;

// Called only after the task has left the registry; kills the timer first so it cannot fire again,
// then drops the function reference.
void EndTask(UINT_PTR id, TimeoutTask* task)
{
    ::KillTimer(nullptr, id);
    if (task->function)
        task->function->Release();
    delete task;
}

// Called by the thread's message loop. No exception may leave it: on i686 that ends the process.
void CALLBACK TimeoutProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // Stays null when the id is no longer registered, e.g. when ClearTimeout or KillTimers got to
    // it first.
    TimeoutTask* task = nullptr;
    try {
        {
            // Taking the task out under the lock means only one of this callback, ClearTimeout and
            // KillTimers ends it.
            CriticalSectionScope scope(Registry().lock);
            auto found = Registry().tasks.find(id);
            if (found != Registry().tasks.end()) {
                task = found->second;
                Registry().tasks.erase(found);
            }
        }
        ::KillTimer(nullptr, id);
        // The timer was killed above even for an unknown id, since thread timers repeat and would
        // otherwise fire on every interval.
        if (!task)
            return;
        // A timeout fires once; what the function raises is the engine's to report.
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        // DISPID_VALUE with DISPATCH_METHOD calls the script function itself with no arguments;
        // its result and exception info are discarded.
        task->function->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr,
                               nullptr);
    }
    catch (...) {
    }
    // Outside the try, so the task is freed even when Invoke threw.
    if (task) {
        if (task->function)
            task->function->Release();
        delete task;
    }
}

void Write(LPCWSTR text)
{
    // Two calls, so the output function receives the text and the line break separately.
    g_debugOutput(text);
    g_debugOutput(L"\n");
}
}  // namespace

QTKScriptDebugOutput SetScriptDebugOutput(QTKScriptDebugOutput output)
{
    QTKScriptDebugOutput previous = g_debugOutput;
    // Null restores the OutputDebugStringW writer; the previous function is returned so a test can
    // put it back.
    g_debugOutput = output ? output : &WriteDebugOutput;
    return previous;
}

// Scripts reach the runtime's methods by these names, under dispatch ids 1 to 4.
BEGIN_DISPATCH_MAP(CQTKActiveScriptStdRuntime, CQTKCmdTarget)
    DISP_FUNCTION_ID(CQTKActiveScriptStdRuntime, L"setTimeout", 1, SetTimeout)
    DISP_FUNCTION_ID(CQTKActiveScriptStdRuntime, L"clearTimeout", 2, ClearTimeout)
    DISP_FUNCTION_ID(CQTKActiveScriptStdRuntime, L"debugLog", 3, DebugLog)
    DISP_FUNCTION_ID(CQTKActiveScriptStdRuntime, L"getObject", 4, GetObjectByName)
END_DISPATCH_MAP()

CQTKActiveScriptStdRuntime::CQTKActiveScriptStdRuntime(IActiveScriptSite* site, BOOL holdSite)
    : m_pSite(site), m_bHoldsSite(holdSite && site)
{
    // Turns on the IDispatch side that serves the dispatch map below.
    EnableAutomation();
    // The initializer already folded the null check into m_bHoldsSite, so only a non-null site is
    // held.
    if (m_bHoldsSite)
        m_pSite->AddRef();
}

CQTKActiveScriptStdRuntime::~CQTKActiveScriptStdRuntime()
{
    // Ends this runtime's timers first, since their tasks point back at it.
    KillTimers();
    if (m_bHoldsSite)
        m_pSite->Release();
}

void CQTKActiveScriptStdRuntime::DetachSite()
{
    // From here on, a runtime built without holdSite also stops using its borrowed site.
    if (m_bHoldsSite)
        m_pSite->Release();
    m_pSite = nullptr;
    m_bHoldsSite = FALSE;
}

long CQTKActiveScriptStdRuntime::SetTimeout(IDispatch* function, long delay)
{
    if (!function)
        return 0;
    // Negative delays become 0; a zero id means SetTimer failed, and the script gets 0 with
    // nothing registered.
    const UINT_PTR id = ::SetTimer(nullptr, 0, delay < 0 ? 0 : static_cast<UINT>(delay), &TimeoutProc);
    if (!id)
        return 0;
    TimeoutTask* task = new TimeoutTask{function, delay, this};
    function->AddRef();
    // SetTimer can hand out an id that a task is still registered under; that task is replaced and
    // released only after the lock is left.
    TimeoutTask* previous = nullptr;
    {
        CriticalSectionScope scope(Registry().lock);
        auto found = Registry().tasks.find(id);
        if (found != Registry().tasks.end())
            previous = found->second;
        Registry().tasks[id] = task;
    }
    if (previous) {
        if (previous->function)
            previous->function->Release();
        delete previous;
    }
    return static_cast<long>(id);
}

void CQTKActiveScriptStdRuntime::ClearTimeout(long id)
{
    TimeoutTask* task = nullptr;
    {
        CriticalSectionScope scope(Registry().lock);
        // Goes through ULONG so an id returned to the script as a negative long, e.g. 0x80000001,
        // maps back to the same timer id instead of sign-extending; unknown ids, including 0, do
        // nothing.
        auto found = Registry().tasks.find(static_cast<UINT_PTR>(static_cast<ULONG>(id)));
        if (found == Registry().tasks.end())
            return;
        task = found->second;
        Registry().tasks.erase(found);
    }
    EndTask(static_cast<UINT_PTR>(static_cast<ULONG>(id)), task);
}

void CQTKActiveScriptStdRuntime::KillTimers()
{
    // Collected under the lock and ended after it, so no Release runs while the lock is held.
    std::vector<std::pair<UINT_PTR, TimeoutTask*>> mine;
    {
        CriticalSectionScope scope(Registry().lock);
        for (auto it = Registry().tasks.begin(); it != Registry().tasks.end();) {
            if (it->second->runtime == this) {
                mine.push_back(*it);
                it = Registry().tasks.erase(it);
            }
            else
                ++it;
        }
    }
    for (auto& entry : mine)
        EndTask(entry.first, entry.second);
}

int CQTKActiveScriptStdRuntime::GetPendingTimerCount()
{
    CriticalSectionScope scope(Registry().lock);
    return static_cast<int>(Registry().tasks.size());
}

void CQTKActiveScriptStdRuntime::DebugLog(const VARIANT& value)
{
    // A null BSTR logs nothing, not even a line break.
    if (value.vt == VT_BSTR) {
        if (value.bstrVal)
            Write(value.bstrVal);
        return;
    }
    VARIANT copy;
    ::VariantInit(&copy);
    // Converts a copy, leaving the caller's variant untouched; VARIANT_ALPHABOOL turns booleans
    // into words rather than numbers, and values that cannot become text log nothing.
    const HRESULT hr = ::VariantCopy(&copy, const_cast<VARIANT*>(&value));
    if (FAILED(hr))
        AfxThrowOleException(hr);
    if (SUCCEEDED(::VariantChangeType(&copy, &copy, VARIANT_ALPHABOOL, VT_BSTR)) && copy.bstrVal)
        Write(copy.bstrVal);
    ::VariantClear(&copy);
}

IDispatch* CQTKActiveScriptStdRuntime::GetObjectByName(LPCWSTR name)
{
    if (!name || !m_pSite)
        return nullptr;
    IUnknown* unknown = nullptr;
    // Only S_OK with a non-null object counts; any other answer gives the script null.
    if (m_pSite->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, &unknown, nullptr) != S_OK || !unknown)
        return nullptr;
    IDispatch* dispatch = nullptr;
    // The returned IDispatch carries the reference from QueryInterface; the IUnknown from the site
    // is dropped either way.
    if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        dispatch = nullptr;
    unknown->Release();
    return dispatch;
}
