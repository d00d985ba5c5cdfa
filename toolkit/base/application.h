// The toolkit's process-wide application object: COM scope, GDI+, markup type registration,
// shutdown observers in three phases and three ambient values.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "platform/object.h"
#include "toolkit/base/locks.h"
#include "toolkit/base/observable.h"

class CQTKApplication;

class IQTKApplicationEvents
{
public:
    virtual ~IQTKApplicationEvents() {}
    virtual void OnShutdownPhase1(CQTKApplication* app) {}
    virtual void OnShutdownPhase2(CQTKApplication* app) {}
    virtual void OnShutdownPhase3(CQTKApplication* app) {}
    virtual void OnAmbientValueChanged(CQTKApplication* app, int index) {}
};

// COM/OLE initialisation for the lifetime of the object (see the mode constants).
class ComInitScope
{
public:
    enum : int {
        ModeApplication = 0,          // take the application's own mode
        ModeNone = 0x10000000,        // no initialisation
        ModeNothingToDo = -1,         // implicit request on the application thread
        ModeApartment = 1,
        ModeMultithreaded = 2,
        ModeDisableOle1Dde = 4,
        ModeSpeedOverMemory = 8,
        ModeOleInitialize = 16,
        ModeClassLibraryOle = 32,
        ModeRefusedOnAppThread = 64,
    };
    static const DWORD ExplicitRequest = 0x80000000u;

    explicit ComInitScope(int requestedMode);
    ~ComInitScope();
    ComInitScope(const ComInitScope&) = delete;
    ComInitScope& operator=(const ComInitScope&) = delete;

    // Undoes the initialisation now (the destructor then does nothing).
    void End();

    int GetMode() const { return m_mode; }
    HRESULT GetResult() const { return m_result; }

private:
    enum CallKind { CallNone, CallCoInitialize, CallOleInitialize, CallClassLibrary };
    int m_mode;
    HRESULT m_result;
    CallKind m_call = CallNone;
    bool m_ended = false;
};

class CQTKApplication : public CObject,
                        public CQTKObservable<CQTKApplication, IQTKApplicationEvents>,
                        public CQTKSynchronized
{
    DECLARE_DYNAMIC(CQTKApplication)
public:
    CQTKApplication();
    ~CQTKApplication() override;

    BOOL InitServices(int mode);
    // The shutdown steps; runs once.
    void Shutdown();

    VARIANT* AmbientValueAt(int index) { return &m_ambient[index]; }

    // Observer registration and removal, under the application's lock.
    void AddObserver(IQTKApplicationEvents* observer, CQTKObserverBackRefs* backRefs = nullptr);
    void RemoveObserver(IQTKApplicationEvents* observer);

    BOOL IsStarted() const { return m_started; }
    BOOL IsShutDown() const { return m_shutDown; }
    DWORD GetApplicationThread() const { return m_appThread; }
    ComInitScope* GetComScope() const { return m_comScope; }
    HMODULE GetGdiplusModule() const { return m_gdiplus; }

private:
    struct GdiplusOutput
    {
        LONG(WINAPI* NotificationHook)(ULONG_PTR* token);
        void(WINAPI* NotificationUnhook)(ULONG_PTR token);
    };

    BOOL m_started = FALSE;
    ComInitScope* m_comScope = nullptr;
    DWORD m_appThread = 0;
    BOOL m_shutDown = FALSE;
    HMODULE m_gdiplus = nullptr;
    ULONG_PTR m_gdiplusToken = 0;
    ULONG_PTR m_gdiplusHookToken = 0;
    GdiplusOutput* m_gdiplusOutput = nullptr;
    VARIANT m_ambient[3];
};

// The application object; throws the class library's OLE exception (E_FAIL) after the shutdown.
CQTKApplication* ApplicationInstance();
// The object without the shut-down check (for the toolkit's own exit-time code); null once gone.
CQTKApplication* ApplicationInstanceUnchecked();

BOOL StartApplicationServices(int mode);
void StopApplicationServices();

// The markup engine's type registration, run by the start-up and the shutdown. The engine lives
// in a library above this one: it installs its two functions here (when a program links it), so
// that this library does not depend on it. Without the engine both calls do nothing.
typedef void (*QTKMarkupTypesHook)();
void SetMarkupTypesHooks(QTKMarkupTypesHook registerTypes, QTKMarkupTypesHook releaseTypes);
void RunMarkupTypesRegistration();
void RunMarkupTypesRelease();
