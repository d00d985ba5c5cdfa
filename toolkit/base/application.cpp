/*
 * Keeps one application object per process, built during program load on the main thread and
 * reached through ApplicationInstance, which throws once the object is shut down or destroyed.
 * InitServices starts a ComInitScope, loads and starts GDI+ at run time, resets the ambient values
 * and runs markup type registration. Shutdown releases markup types, notifies observers in three
 * phases, then stops GDI+ and ends COM. ComInitScope picks CoInitializeEx, OleInitialize or the
 * class library's OLE start from mode bits and the calling thread, and End undoes only a call that
 * succeeded.
 */
#include "toolkit/base/application.h"

#include <new>

#include "platform/ole_init.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/base/toolkit_errors.h"

namespace
{
// Its high bit is set, so a scope whose constructor makes no call reports a failure: InitServices'
// check for a result below 0 fails it, and End undoes nothing.
const HRESULT kPendingResult = static_cast<HRESULT>(0x8000000A);

typedef HRESULT(WINAPI* CoInitializeExFn)(LPVOID, DWORD);

// Bound once for the process; while it cannot be found, CoInitialize stands in.
CoInitializeExFn BoundCoInitializeEx()
{
    // A failed lookup leaves it null, so the lookup is tried again on each later call.
    static volatile CoInitializeExFn s_fn = nullptr;
    if (!s_fn) {
        if (HMODULE ole = QTKGetLoadedModule(L"Ole32.dll"))
            s_fn = reinterpret_cast<CoInitializeExFn>(reinterpret_cast<void*>(QTKGetProcAddress(ole, "CoInitializeEx")));
    }
    return s_fn;
}

HRESULT CallCoInitializeEx(DWORD flags)
{
    if (CoInitializeExFn fn = BoundCoInitializeEx())
        return fn(nullptr, flags);
    // CoInitialize always asks for an apartment, so on this path the flags are dropped, a
    // multithreaded request included.
    return ::CoInitialize(nullptr);
}

// Same field layout as GDI+'s startup input structure, passed by pointer to GdiplusStartup.
struct GdiplusStartupInputRecord
{
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

typedef LONG(WINAPI* GdiplusStartupFn)(ULONG_PTR*, const GdiplusStartupInputRecord*, void*);
typedef void(WINAPI* GdiplusShutdownFn)(ULONG_PTR);

CQTKApplication* g_application = nullptr;   // cleared by the shutdown
volatile LONG g_applicationGone = 0;         // set once the object's destructor ran

// Function-local static, destroyed at process exit; after that, g_applicationGone keeps callers
// from reaching it.
CQTKApplication& ApplicationStorage()
{
    static CQTKApplication application;
    return application;
}

// Built while the program loads, on the main thread, which thereby becomes the application thread.
[[maybe_unused]] CQTKApplication* const g_loadTimeApplication = (g_application = &ApplicationStorage());
}  // namespace

// ---------------------------------------------------------------------------------------------

ComInitScope::ComInitScope(int requestedMode)
    : m_mode(static_cast<int>(static_cast<DWORD>(requestedMode) & ~ExplicitRequest)), m_result(kPendingResult)
{
    // The initialiser clears the explicit bit from m_mode, but it is kept here. InitServices
    // always sets it, so the application's own scope never takes the shortcut below.
    const bool explicitRequest = (static_cast<DWORD>(requestedMode) & ExplicitRequest) != 0;
    // Mode 0 copies the application scope's mode: after InitServices(0) that is
    // ModeClassLibraryOle (32). With no application scope it becomes 0, which matches no branch,
    // so the result stays pending.
    if (requestedMode == 0) {
        CQTKApplication* app = ApplicationInstanceUnchecked();
        m_mode = app && app->GetComScope() ? app->GetComScope()->GetMode() : 0;
    }
    if (m_mode == ModeNone)
        return;
    CQTKApplication* app = ApplicationInstanceUnchecked();
    const bool onAppThread = app && app->GetApplicationThread() == ::GetCurrentThreadId();
    // An implicit request on the application thread makes no call, and End later returns at once.
    if (onAppThread && !explicitRequest) {
        m_mode = ModeNothingToDo;
        return;
    }
    // This can only match when the copy above took -1 from the application's scope, because the
    // initialiser clears the high bit.
    if (m_mode == ModeNothingToDo)
        return;
    // Apartment wins when both threading bits are set. Mode bits 4 and 8 equal
    // COINIT_DISABLE_OLE1DDE and COINIT_SPEED_OVER_MEMORY, so they pass straight into the flags:
    // mode 1|8 gives COINIT_APARTMENTTHREADED|COINIT_SPEED_OVER_MEMORY.
    if (m_mode & (ModeApartment | ModeMultithreaded)) {
        DWORD flags = (m_mode & ModeApartment) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
        flags |= static_cast<DWORD>(m_mode) & (ModeDisableOle1Dde | ModeSpeedOverMemory);
        m_result = CallCoInitializeEx(flags);
        m_call = CallCoInitialize;
    } else if (m_mode & ModeOleInitialize) {
        m_result = ::OleInitialize(nullptr);
        m_call = CallOleInitialize;
    } else if (m_mode & ModeClassLibraryOle) {
        // The class library's OLE start runs only on the application thread; other threads get a
        // plain apartment.
        if (onAppThread) {
            m_result = AfxOleInit() ? S_OK : E_FAIL;
            m_call = CallClassLibrary;
        } else {
            m_result = CallCoInitializeEx(COINIT_APARTMENTTHREADED);
            m_call = CallCoInitialize;
        }
    } else if (m_mode & ModeRefusedOnAppThread) {
        if (onAppThread) {
            // Refused: m_call stays CallNone, so End has nothing to undo.
            m_result = E_FAIL;
        } else {
            m_result = CallCoInitializeEx(COINIT_APARTMENTTHREADED);
            m_call = CallCoInitialize;
        }
    }
}

ComInitScope::~ComInitScope()
{
    End();
}

void ComInitScope::End()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_mode == ModeNothingToDo || m_mode == ModeNone)
        return;
    // S_FALSE means COM was already initialised on this thread, but it still needs a matching
    // uninitialise. Failures, the pending result included, are left alone.
    if (m_result != S_OK && m_result != S_FALSE)
        return;
    if (m_call == CallCoInitialize)
        ::CoUninitialize();
    else if (m_call == CallOleInitialize)
        ::OleUninitialize();
    // The class library ends its own OLE start.
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQTKApplication, CObject)

CQTKApplication::CQTKApplication()
{
    m_appThread = ::GetCurrentThreadId();
    // GdiplusStartup fills it with the hook pair used while the background thread is suppressed.
    m_gdiplusOutput = new GdiplusOutput{nullptr, nullptr};
    for (VARIANT& v : m_ambient)
        ::VariantInit(&v);
}

CQTKApplication::~CQTKApplication()
{
    // A destructor must not throw at process exit, so Shutdown's exceptions are swallowed here.
    if (!m_shutDown) {
        try {
            Shutdown();
        } catch (...) {
            // Process exit: nothing can report it any more.
        }
    }
    for (VARIANT& v : m_ambient)
        ::VariantClear(&v);
    m_observers.clear();
    // From here on, ApplicationInstance throws and ApplicationInstanceUnchecked returns null.
    g_application = nullptr;
    g_applicationGone = 1;
}

BOOL CQTKApplication::InitServices(int mode)
{
    if (m_started)
        return TRUE;
    // Mode 0 means ModeClassLibraryOle, and the explicit bit is always added: mode 0 gives 32 |
    // 0x80000000.
    DWORD request = static_cast<DWORD>(mode != 0 ? mode : ComInitScope::ModeClassLibraryOle) | ComInitScope::ExplicitRequest;
    // Replaces any scope that a failed earlier call left behind.
    delete m_comScope;
    m_comScope = new ComInitScope(static_cast<int>(request));
    // On failure the scope stays in m_comScope, so GetComScope still reports its mode and result.
    if (m_comScope->GetResult() < 0)
        return FALSE;
    m_started = TRUE;
    try {
        m_gdiplus = QTKLoadSystemLibrary(L"GdiPlus.dll");
        if (!m_gdiplus) {
            // Without GDI+ the services count as not started, so a later call retries everything.
            m_started = FALSE;
            return FALSE;
        }
        auto startup = reinterpret_cast<GdiplusStartupFn>(reinterpret_cast<void*>(QTKGetProcAddress(m_gdiplus, "GdiplusStartup")));
        if (startup) {
            GdiplusStartupInputRecord input{1, nullptr, TRUE, FALSE};
            startup(&m_gdiplusToken, &input, m_gdiplusOutput);
            // With the background thread suppressed, the caller runs GDI+'s notification hook.
            if (m_gdiplusOutput->NotificationHook)
                m_gdiplusOutput->NotificationHook(&m_gdiplusHookToken);
        }
        for (VARIANT& v : m_ambient)
            ::VariantClear(&v);
        m_ambient[0].vt = VT_I4;
        m_ambient[0].lVal = -1;
        m_ambient[1].vt = VT_I4;
        m_ambient[1].lVal = -1;
        m_ambient[2].vt = VT_I4;
        m_ambient[2].lVal = 0;
        RunMarkupTypesRegistration();
    } catch (...) {
        m_started = FALSE;
        throw;
    }
    m_started = TRUE;
    return TRUE;
}

void CQTKApplication::Shutdown()
{
    if (m_shutDown) {
        g_application = nullptr;
        return;
    }
    // Observers run after markup release and before GDI+ and COM are stopped, so all three phases
    // still have GDI+ and COM up.
    RunMarkupTypesRelease();
    NotifyObservers(&IQTKApplicationEvents::OnShutdownPhase1);
    NotifyObservers(&IQTKApplicationEvents::OnShutdownPhase2);
    NotifyObservers(&IQTKApplicationEvents::OnShutdownPhase3);
    if (m_gdiplus) {
        // The unhook pairs the hook call in InitServices and has to come before GdiplusShutdown.
        if (m_gdiplusOutput && m_gdiplusOutput->NotificationUnhook)
            m_gdiplusOutput->NotificationUnhook(m_gdiplusHookToken);
        auto shutdown = reinterpret_cast<GdiplusShutdownFn>(reinterpret_cast<void*>(QTKGetProcAddress(m_gdiplus, "GdiplusShutdown")));
        if (shutdown)
            shutdown(m_gdiplusToken);
        ::FreeLibrary(m_gdiplus);
        m_gdiplus = nullptr;
    }
    delete m_gdiplusOutput;
    m_gdiplusOutput = nullptr;
    if (m_comScope) {
        // End runs before delete; the destructor's own End call then returns at once.
        m_comScope->End();
        delete m_comScope;
        m_comScope = nullptr;
    }
    m_shutDown = TRUE;
    g_application = nullptr;
}

void CQTKApplication::AddObserver(IQTKApplicationEvents* observer, CQTKObserverBackRefs* backRefs)
{
    WriteLockScope lock(this);
    AddObserverEntry(observer, backRefs);
}

void CQTKApplication::RemoveObserver(IQTKApplicationEvents* observer)
{
    WriteLockScope lock(this);
    RemoveObserverEntry(observer);
}

// ---------------------------------------------------------------------------------------------

CQTKApplication* ApplicationInstance()
{
    // Checked before ApplicationStorage, so a destroyed static is never touched again.
    if (g_applicationGone)
        QTKThrowOleException(E_FAIL);
    CQTKApplication& app = ApplicationStorage();
    if (app.IsShutDown())
        QTKThrowOleException(E_FAIL);
    return &app;
}

CQTKApplication* ApplicationInstanceUnchecked()
{
    if (g_applicationGone)
        return nullptr;
    return &ApplicationStorage();
}

BOOL StartApplicationServices(int mode)
{
    // InitServices runs once, inside the static's initialisation. Later calls return the first
    // result and ignore mode. If it throws, the static stays uninitialised and the next call tries
    // again.
    static BOOL s_result = ApplicationInstance()->InitServices(mode);
    return s_result;
}

void StopApplicationServices()
{
    CQTKApplication* app = ApplicationInstanceUnchecked();
    // When the object is gone or already shut down, only g_application is cleared.
    if (!app || app->IsShutDown()) {
        g_application = nullptr;
        return;
    }
    app->Shutdown();
}
