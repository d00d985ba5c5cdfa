// Module handles and the late-bound system functions shared by the toolkit: OS version
// predicates, multi-monitor queries, tool-help functions, the comctl32 version and the finder of
// an installed rich-edit window class.
#pragma once

#include <windows.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <string>

class CWnd;
class CWinThread;

// A module the wrapper found loaded (borrowed, never freed by it) or loaded itself (owned).
class CQTKModuleHandle
{
public:
    enum State { StateNone = 0, StateBorrowed = 1, StateOwned = 2 };

    CQTKModuleHandle();
    explicit CQTKModuleHandle(LPCWSTR name);
    virtual ~CQTKModuleHandle();
    CQTKModuleHandle(const CQTKModuleHandle&) = delete;
    CQTKModuleHandle& operator=(const CQTKModuleHandle&) = delete;

    BOOL AttachOrLoadModule(LPCWSTR name);
    BOOL AttachLoadedModule(LPCWSTR name);
    BOOL LoadOwnedModule(LPCWSTR name);
    // The module's current file path ends with name (the last length characters; -1 = all).
    BOOL IsStillLoaded(LPCWSTR name, int length = -1) const;
    // Binds a function, after checking that a borrowed module is still the one we attached and,
    // when minVersion (major << 16 | minor) is non-zero, that the module is at least that version.
    BOOL GetProcChecked(void** out, LPCSTR functionName, DWORD minVersion = 0);
    template <typename Fn>
    BOOL GetProcChecked(Fn* out, LPCSTR functionName, DWORD minVersion = 0)
    {
        void* p = nullptr;
        BOOL ok = GetProcChecked(&p, functionName, minVersion);
        *out = reinterpret_cast<Fn>(p);
        return ok;
    }
    // major << 16 | minor from the module's DllGetVersion, 0 when unknown.
    DWORD GetDllVersion();
    BOOL ReleaseModule();

    HMODULE GetModule() const { return m_module; }
    int GetState() const { return m_state; }
    const std::wstring& GetName() const { return m_name; }
    operator HMODULE() const { return m_module; }

private:
    // Keeps a held module that still matches name; returns TRUE when it was kept.
    BOOL KeepMatching(LPCWSTR name, bool ownedOnly);
    BOOL AcquireModule(LPCWSTR name, bool mayBorrow, bool mayLoad);
    BOOL CheckStillUsable();

    std::wstring m_name;
    HMODULE m_module = nullptr;
    int m_state = StateNone;
    DLLVERSIONINFO m_version;
    HRESULT(CALLBACK* m_versionFn)(DLLVERSIONINFO*) = nullptr;
};

// Version predicates on the running system, each computed once per process.
class OsVersionChecker
{
public:
    OsVersionChecker();
    ~OsVersionChecker();

    // The cached version (filled on first use), or null when it cannot be read.
    const OSVERSIONINFOEXW* GetVersionInfo();
    // condition: 1 equal, 3 greater or equal (VER_EQUAL, VER_GREATER_EQUAL).
    BOOL CompareVersion(int condition, DWORD major, DWORD minor, DWORD platformId);

    BOOL IsWin95();
    BOOL IsWin98();
    BOOL IsWin9x();
    BOOL IsNT4();
    BOOL IsWin2000();
    BOOL IsWin2000OrLater();
    BOOL IsXP();
    BOOL IsXPOrLater();
    BOOL IsXPOrLater2() { return IsXPOrLater(); }
    BOOL IsVistaOrLater();
    BOOL IsWin7OrLater();
    BOOL IsWin8OrLater();
    BOOL IsWin81OrLater();
    BOOL IsWin10OrLater();
    BOOL IsWin11OrLater();

    CQTKModuleHandle m_kernel32;
    CQTKModuleHandle m_ntdll;
    BOOL(WINAPI* m_verifyVersionInfo)(OSVERSIONINFOEXW*, DWORD, DWORDLONG) = nullptr;
    ULONGLONG(WINAPI* m_verSetConditionMask)(ULONGLONG, DWORD, BYTE) = nullptr;
    LONG(WINAPI* m_rtlGetVersion)(OSVERSIONINFOW*) = nullptr;
};

OsVersionChecker* OsVersionInstance();

// Pure version rules behind IsWin10OrLater and IsWin11OrLater (null = no version information).
BOOL QTKIsWin10OrLaterVersion(const OSVERSIONINFOEXW* info);
BOOL QTKIsWin11OrLaterVersion(const OSVERSIONINFOEXW* info);
// Windows 11 cannot be produced under Wine: a test may pin the answer of IsWin11OrLater (TRUE or
// FALSE), which then wins over the cached one; -1 gives the running system's answer back. Returns
// the pin before.
int QTKPinWin11OrLater(int nAnswer);
// The comparison that CompareVersion falls back to without VerifyVersionInfoW.
BOOL QTKCompareVersionInfo(const OSVERSIONINFOEXW* info, int condition, DWORD major, DWORD minor, DWORD platformId);

// comctl32's version as major << 16 | minor; 0x40000 when it cannot be read. Cached.
DWORD GetComCtlVersion();

class MonitorApi
{
public:
    MonitorApi();
    ~MonitorApi();

    RECT GetScreenRectAtPoint(POINT pt);
    RECT GetScreenRectOfWindow(HWND wnd);
    RECT GetScreenRectOfRect(const RECT& rc);
    RECT GetWorkAreaAtPoint(POINT pt);
    RECT GetWorkAreaOfWindow(HWND wnd);
    RECT GetWorkAreaOfRect(const RECT& rc);
    // A null window (or one without a handle) asks for the monitor of no window.
    RECT GetWorkAreaOfWnd(const CWnd* wnd);
    RECT GetWorkAreaAtCursor();
    BOOL GetDisplaySettingsOfWindow(HWND wnd, DEVMODEW* mode);

    BOOL IsBound() const { return m_monitorFromPoint != nullptr; }

    int(WINAPI* m_getSystemMetrics)(int) = nullptr;
    HMONITOR(WINAPI* m_monitorFromWindow)(HWND, DWORD) = nullptr;
    HMONITOR(WINAPI* m_monitorFromRect)(LPCRECT, DWORD) = nullptr;
    HMONITOR(WINAPI* m_monitorFromPoint)(POINT, DWORD) = nullptr;
    BOOL(WINAPI* m_getMonitorInfo)(HMONITOR, LPMONITORINFO) = nullptr;
    BOOL(WINAPI* m_enumDisplaySettingsEx)(LPCWSTR, DWORD, DEVMODEW*, DWORD) = nullptr;
    CQTKModuleHandle m_user32;

private:
    RECT MonitorRect(HMONITOR monitor, bool workArea);
};

MonitorApi* MonitorApiInstance();

class ToolHelpApi
{
public:
    ToolHelpApi();

    HANDLE CreateSnapshot(DWORD flags, DWORD processId);
    BOOL FirstModule(HANDLE snapshot, MODULEENTRY32W* entry);
    BOOL NextModule(HANDLE snapshot, MODULEENTRY32W* entry);

    BOOL m_available = FALSE;
    HANDLE(WINAPI* m_createSnapshot)(DWORD, DWORD) = nullptr;
    BOOL(WINAPI* m_thread32First)(HANDLE, THREADENTRY32*) = nullptr;
    BOOL(WINAPI* m_thread32Next)(HANDLE, THREADENTRY32*) = nullptr;
    BOOL(WINAPI* m_module32First)(HANDLE, MODULEENTRY32W*) = nullptr;
    BOOL(WINAPI* m_module32Next)(HANDLE, MODULEENTRY32W*) = nullptr;
};

ToolHelpApi* ToolHelpApiInstance();

// Finds a registered rich-edit window class. mode 0: only the given row; 1: rows 8 down to the
// given row; 2: all rows from 8 down. The row found comes back through row; out (optional)
// receives the class with the library's module as instance.
BOOL FindRichEditClass(BOOL reserved, int mode, int* row, WNDCLASSW* out);
// The class library's current thread object, or the application object when the calling
// thread has none.
CWinThread* GetCurrentThreadOrApp();

// The window class name of a row of the rich-edit table (0..8), null outside.
LPCWSTR RichEditClassName(int row);
