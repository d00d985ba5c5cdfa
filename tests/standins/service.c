/* Stand-in for a service program of the product.
   "install [name [lingerMs]]": creates the service (demand start) that runs this program.
   "start [name]": starts it.  The Service Control Manager runs it as "run name lingerMs"; on
   the stop control it reports stop-pending for lingerMs before it reports stopped. */
#include "standin_record.h"

static const wchar_t kDefaultName[] = L"Z7Client.Service.HDPlayer";
/* Service name used by the dispatcher table and the control handler. It is filled in run mode
   before the dispatcher starts; at most 255 characters are copied, so the zeroed last element
   still ends the string. */
static wchar_t g_name[256];
/* Milliseconds the stop takes: the fourth argument in run mode, or 0 without it. */
static DWORD g_linger;
static SERVICE_STATUS_HANDLE g_status_handle;
static HANDLE g_stop;

/* Tells the Service Control Manager the new state; only a running service accepts the stop
   control. */
static void report(DWORD state, DWORD waitHint)
{
    SERVICE_STATUS status = {0};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWaitHint = waitHint;
    SetServiceStatus(g_status_handle, &status);
}

static DWORD WINAPI handler(DWORD control, DWORD type, LPVOID data, LPVOID context)
{
    if (control == SERVICE_CONTROL_STOP) {
        /* The wait hint covers the linger plus one second. For example, a linger of 2000 gives a
           hint of 3000 ms, so the manager keeps waiting while service_main sleeps. */
        report(SERVICE_STOP_PENDING, g_linger + 1000);
        SetEvent(g_stop);
        return NO_ERROR;
    }
    /* Interrogate needs no work; every other control is refused. */
    return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

static void WINAPI service_main(DWORD argc, LPWSTR* argv)
{
    /* Must succeed before any status report, since report uses the handle it returns. */
    g_status_handle = RegisterServiceCtrlHandlerExW(g_name, handler, NULL);
    if (!g_status_handle)
        return;
    g_stop = CreateEventW(NULL, TRUE, FALSE, NULL);
    report(SERVICE_RUNNING, 0);
    WaitForSingleObject(g_stop, INFINITE);
    /* After the stop signal the service stays stop-pending for g_linger ms before it reports
       stopped. */
    if (g_linger)
        Sleep(g_linger);
    report(SERVICE_STOPPED, 0);
}

static int install(const wchar_t* name, const wchar_t* linger)
{
    wchar_t self[MAX_PATH], binary[MAX_PATH * 2];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    /* The service's command line runs this same program in run mode. For name X and linger 500 it
       reads "<own path>" run "X" 500. */
    _snwprintf(binary, MAX_PATH * 2, L"\"%s\" run \"%s\" %s", self, name, linger);
    binary[MAX_PATH * 2 - 1] = 0;
    SC_HANDLE manager = OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return 2;
    SC_HANDLE service = CreateServiceW(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                       SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, binary, NULL, NULL, NULL, NULL, NULL);
    /* Exit codes: 2 when the manager can't be opened and 3 when the service can't be created.
       start uses 4; WinMain uses 1 for bad usage and 5 when the dispatcher fails. */
    int result = service ? 0 : 3;
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return result;
}

static int start(const wchar_t* name)
{
    SC_HANDLE manager = OpenSCManagerW(NULL, NULL, SC_MANAGER_CONNECT);
    if (!manager)
        return 2;
    SC_HANDLE service = OpenServiceW(manager, name, SERVICE_START);
    int result = service && StartServiceW(service, 0, NULL) ? 0 : 4;
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return result;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    standin_record();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2)
        return 1;
    const wchar_t* name = argc > 2 ? argv[2] : kDefaultName;
    if (!wcscmp(argv[1], L"install"))
        return install(name, argc > 3 ? argv[3] : L"0");
    if (!wcscmp(argv[1], L"start"))
        return start(name);
    if (!wcscmp(argv[1], L"run")) {
        wcsncpy(g_name, name, 255);
        g_linger = argc > 3 ? (DWORD)_wtoi(argv[3]) : 0;
        SERVICE_TABLE_ENTRYW table[] = {{g_name, service_main}, {NULL, NULL}};
        /* Blocks until the service has stopped; the call fails when the program was not started by
           the Service Control Manager. */
        return StartServiceCtrlDispatcherW(table) ? 0 : 5;
    }
    return 1;
}
