/*
 * Wraps system DLLs and the optional entry points looked up in them, and builds small process-wide
 * services on top. CQTKModuleHandle holds a module either borrowed (already loaded, never freed
 * here) or owned (loaded by it, freed on release); it rechecks a borrowed module by its file path
 * before each lookup and caches its DllGetVersion answer. OsVersionChecker, MonitorApi and
 * ToolHelpApi resolve their functions once at construction and fall back to plain calls or failure
 * values when a function is missing. The rich edit helpers map nine window class names onto three
 * libraries and find the newest class that can be used.
 */
#include "toolkit/base/module_handles.h"

#include "platform/winapp.h"
#include "platform/window.h"
#include "toolkit/base/singletons.h"
#include "toolkit/base/system_loader.h"

namespace
{
// The file path of a module, empty when it is not loaded (any more).
std::wstring ModulePath(HMODULE module)
{
    // A null handle short-circuits, since GetModuleFileNameW with null would name the running
    // executable instead.
    if (!module)
        return std::wstring();
    wchar_t path[MAX_PATH * 2];
    DWORD len = ::GetModuleFileNameW(module, path, static_cast<DWORD>(sizeof(path) / sizeof(path[0])));
    // A length equal to the buffer size means the path was cut off, so a truncated path counts as
    // no path rather than being matched on a wrong tail.
    if (len == 0 || len >= sizeof(path) / sizeof(path[0]))
        return std::wstring();
    return std::wstring(path, len);
}

bool EndsWithNoCase(const std::wstring& text, LPCWSTR tail, int length)
{
    if (!tail)
        return false;
    // A negative length compares the whole tail, and a longer length is clamped to the tail's
    // size. For text C:\Windows\System32\ntdll.dll, tail ntdll.dll and length -1, n is 9 and the
    // last nine characters of both are compared without regard to case; with length 3, only dll is
    // compared against dll.
    size_t n = length < 0 ? wcslen(tail) : static_cast<size_t>(length);
    size_t tailLen = wcslen(tail);
    if (n > tailLen)
        n = tailLen;
    // An empty comparison, or one longer than the text, never matches.
    if (n == 0 || n > text.size())
        return false;
    return _wcsnicmp(text.c_str() + text.size() - n, tail + tailLen - n, n) == 0;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

CQTKModuleHandle::CQTKModuleHandle()
{
    ZeroMemory(&m_version, sizeof(m_version));
}

CQTKModuleHandle::CQTKModuleHandle(LPCWSTR name) : CQTKModuleHandle()
{
    AttachOrLoadModule(name);
}

CQTKModuleHandle::~CQTKModuleHandle()
{
    ReleaseModule();
}

// Decides whether the current handle already satisfies a request for name. The loaded path must
// end with name; an owned module then always stays, while a borrowed one stays only when borrowing
// is allowed and its stored name still matches the path at that address.
BOOL CQTKModuleHandle::KeepMatching(LPCWSTR name, bool ownedOnly)
{
    if (!m_module)
        return FALSE;
    std::wstring path = ModulePath(m_module);
    if (!EndsWithNoCase(path, name, -1))
        return FALSE;
    if (m_state == StateOwned)
        return TRUE;
    if (!ownedOnly && m_state == StateBorrowed && IsStillLoaded(m_name.c_str(), -1))
        return TRUE;
    return FALSE;
}

// Keeps a matching module, otherwise takes the named module: one already loaded (borrowed) when
// that is allowed, else loaded from the system folder (owned) when that is allowed.
BOOL CQTKModuleHandle::AcquireModule(LPCWSTR name, bool mayBorrow, bool mayLoad)
{
    // LoadOwnedModule passes ownedOnly as true, so a borrowed match is dropped and replaced by a
    // load of its own.
    if (KeepMatching(name, !mayBorrow))
        return TRUE;
    // Whatever was held is released before the new lookup, so on failure the handle is left empty
    // rather than still pointing at the old module.
    ReleaseModule();
    if (!name || !*name)
        return FALSE;
    // The state starts as borrowed and becomes owned only when the system-folder load supplied the
    // module, which decides whether ReleaseModule frees it.
    HMODULE module = mayBorrow ? QTKGetLoadedModule(name) : nullptr;
    int state = StateBorrowed;
    if (!module && mayLoad) {
        module = QTKLoadSystemLibrary(name);
        state = StateOwned;
    }
    if (!module)
        return FALSE;
    m_module = module;
    m_state = state;
    m_name = name;
    return TRUE;
}

BOOL CQTKModuleHandle::AttachOrLoadModule(LPCWSTR name) { return AcquireModule(name, true, true); }

BOOL CQTKModuleHandle::AttachLoadedModule(LPCWSTR name) { return AcquireModule(name, true, false); }

BOOL CQTKModuleHandle::LoadOwnedModule(LPCWSTR name) { return AcquireModule(name, false, true); }

// Reads the path at the stored address afresh, so an unloaded module gives an empty path and thus
// FALSE.
BOOL CQTKModuleHandle::IsStillLoaded(LPCWSTR name, int length) const
{
    return EndsWithNoCase(ModulePath(m_module), name, length) ? TRUE : FALSE;
}

BOOL CQTKModuleHandle::CheckStillUsable()
{
    // Only a borrowed module is rechecked; an owned one is freed only by ReleaseModule.
    if (m_state == StateNone)
        return FALSE;
    if (m_state == StateBorrowed && !IsStillLoaded(m_name.c_str(), -1)) {
        // The module we borrowed was unloaded (and maybe replaced): never use its old address.
        ReleaseModule();
        return FALSE;
    }
    return TRUE;
}

BOOL CQTKModuleHandle::GetProcChecked(void** out, LPCSTR functionName, DWORD minVersion)
{
    // The output is cleared first, so every FALSE return leaves it null.
    if (out)
        *out = nullptr;
    if (!CheckStillUsable())
        return FALSE;
    // minVersion uses the packing of GetDllVersion, with the major version in the high word and
    // the minor in the low word. With minVersion 0x60000 (6.0), a module reporting 5.82 (0x50052)
    // fails because 5 < 6, and the function is not looked up; a module reporting 6.10 passes.
    if (minVersion != 0) {
        DWORD version = GetDllVersion();
        if (HIWORD(version) < HIWORD(minVersion) ||
            (HIWORD(version) == HIWORD(minVersion) && LOWORD(version) < LOWORD(minVersion)))
            return FALSE;
    }
    void* fn = reinterpret_cast<void*>(QTKGetProcAddress(m_module, functionName));
    if (out)
        *out = fn;
    return fn != nullptr;
}

DWORD CQTKModuleHandle::GetDllVersion()
{
    if (!CheckStillUsable())
        return 0;
    // cbSize doubles as a done marker. It is set before the query, so a module without
    // DllGetVersion, or one whose call fails, is asked only once and then reports 0.0 until
    // ReleaseModule zeroes the struct.
    if (m_version.cbSize == 0) {
        m_version.cbSize = sizeof(DLLVERSIONINFO);
        if (!m_versionFn)
            QTKBindProc(m_module, "DllGetVersion", m_versionFn);
        if (m_versionFn && FAILED(m_versionFn(&m_version))) {
            m_version.dwMajorVersion = 0;
            m_version.dwMinorVersion = 0;
        }
    }
    // Packs the major version into the high 16 bits and the minor into the low 16, so 6.10 gives
    // 0x6000A.
    return (m_version.dwMajorVersion << 16) + (m_version.dwMinorVersion & 0xFFFF);
}

BOOL CQTKModuleHandle::ReleaseModule()
{
    // Releasing an empty or borrowed handle reports TRUE; only an owned module passes back the
    // result of FreeLibrary.
    BOOL result = TRUE;
    if (m_module) {
        if (m_state == StateOwned)
            result = ::FreeLibrary(m_module);
        m_module = nullptr;
        m_state = StateNone;
        m_name.clear();
        // The cached version and the DllGetVersion pointer belong to the old module, so they are
        // cleared for whichever module comes next.
        ZeroMemory(&m_version, sizeof(m_version));
        m_versionFn = nullptr;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

namespace
{
OSVERSIONINFOEXW g_versionCache;   // size 0 until filled
}

OsVersionChecker::OsVersionChecker()
{
    // If a module cannot be attached, its functions are not looked up, and the methods below take
    // their other paths.
    if (m_kernel32.AttachOrLoadModule(L"Kernel32.dll")) {
        m_kernel32.GetProcChecked(&m_verifyVersionInfo, "VerifyVersionInfoW");
        m_kernel32.GetProcChecked(&m_verSetConditionMask, "VerSetConditionMask");
    }
    if (m_ntdll.AttachOrLoadModule(L"ntdll.dll"))
        m_ntdll.GetProcChecked(&m_rtlGetVersion, "RtlGetVersion");
}

OsVersionChecker::~OsVersionChecker()
{
    m_kernel32.ReleaseModule();
    m_ntdll.ReleaseModule();
}

// The answer is cached in g_versionCache, which every OsVersionChecker shares, and returned on
// each later call.
const OSVERSIONINFOEXW* OsVersionChecker::GetVersionInfo()
{
    if (g_versionCache.dwOSVersionInfoSize != 0)
        return &g_versionCache;
    OSVERSIONINFOEXW info;
    ZeroMemory(&info, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // RtlGetVersion reports success as 0. When it is missing or fails, the struct is zeroed again
    // before GetVersionExW, so no half-filled fields survive.
    bool filled = m_rtlGetVersion && m_rtlGetVersion(reinterpret_cast<OSVERSIONINFOW*>(&info)) == 0;
    if (!filled) {
        ZeroMemory(&info, sizeof(info));
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        filled = ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
#pragma GCC diagnostic pop
    }
    // A failure caches nothing, so the next call tries again.
    if (!filled)
        return nullptr;
    // Setting the size here keeps the cache marker nonzero, whatever the call left in that field.
    info.dwOSVersionInfoSize = sizeof(info);
    g_versionCache = info;
    return &g_versionCache;
}

BOOL QTKCompareVersionInfo(const OSVERSIONINFOEXW* info, int condition, DWORD major, DWORD minor, DWORD platformId)
{
    if (!info)
        return FALSE;
    // Only VER_EQUAL is told apart, and every other condition is treated as greater-or-equal.
    // Asked for 6.1 on NT, a reported 10.0 passes because 10 > 6, and a reported 6.0 fails because
    // 0 < 1.
    if (condition == VER_EQUAL)
        return info->dwPlatformId == platformId && info->dwMajorVersion == major && info->dwMinorVersion == minor;
    return info->dwPlatformId >= platformId &&
           (info->dwMajorVersion > major || (info->dwMajorVersion == major && info->dwMinorVersion >= minor));
}

BOOL OsVersionChecker::CompareVersion(int condition, DWORD major, DWORD minor, DWORD platformId)
{
    // VerifyVersionInfoW is used when both functions were bound, with the same condition applied
    // to major, minor and platform; otherwise the numbers from GetVersionInfo are compared
    // locally.
    if (m_verifyVersionInfo && m_verSetConditionMask) {
        OSVERSIONINFOEXW info;
        ZeroMemory(&info, sizeof(info));
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwMajorVersion = major;
        info.dwMinorVersion = minor;
        info.dwPlatformId = platformId;
        ULONGLONG mask = 0;
        mask = m_verSetConditionMask(mask, VER_MAJORVERSION, static_cast<BYTE>(condition));
        mask = m_verSetConditionMask(mask, VER_MINORVERSION, static_cast<BYTE>(condition));
        mask = m_verSetConditionMask(mask, VER_PLATFORMID, static_cast<BYTE>(condition));
        return m_verifyVersionInfo(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_PLATFORMID, mask) ? TRUE : FALSE;
    }
    return QTKCompareVersionInfo(GetVersionInfo(), condition, major, minor, platformId);
}

BOOL QTKIsWin10OrLaterVersion(const OSVERSIONINFOEXW* info)
{
    return info && info->dwMajorVersion > 9;
}

BOOL QTKIsWin11OrLaterVersion(const OSVERSIONINFOEXW* info)
{
    return info && info->dwMajorVersion > 9 && info->dwBuildNumber >= 22000;
}

// Each predicate computes its answer once, on its first call, into a function-local static that
// all instances share; C++ initialises that static only once even when first calls run
// concurrently.
#define QTK_CACHED_PREDICATE(name, expr) \
    BOOL OsVersionChecker::name()        \
    {                                    \
        static const BOOL s_answer = (expr) ? TRUE : FALSE; \
        return s_answer;                 \
    }

// IsWin81OrLater also accepts IsWin10OrLater, which reads a major version above 9 from
// GetVersionInfo instead of relying on the condition-mask comparison.
QTK_CACHED_PREDICATE(IsWin95, CompareVersion(VER_EQUAL, 4, 0, VER_PLATFORM_WIN32_WINDOWS))
QTK_CACHED_PREDICATE(IsWin98, CompareVersion(VER_EQUAL, 4, 10, VER_PLATFORM_WIN32_WINDOWS))
QTK_CACHED_PREDICATE(IsWin9x, IsWin95() || IsWin98() || CompareVersion(VER_EQUAL, 4, 90, VER_PLATFORM_WIN32_WINDOWS))
QTK_CACHED_PREDICATE(IsNT4, CompareVersion(VER_EQUAL, 4, 0, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsWin2000, CompareVersion(VER_EQUAL, 5, 0, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsWin2000OrLater, CompareVersion(VER_GREATER_EQUAL, 5, 0, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsXP, CompareVersion(VER_EQUAL, 5, 1, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsXPOrLater, CompareVersion(VER_GREATER_EQUAL, 5, 1, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsVistaOrLater, CompareVersion(VER_GREATER_EQUAL, 6, 0, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsWin7OrLater, CompareVersion(VER_GREATER_EQUAL, 6, 1, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsWin8OrLater, CompareVersion(VER_GREATER_EQUAL, 6, 2, VER_PLATFORM_WIN32_NT))
QTK_CACHED_PREDICATE(IsWin81OrLater, CompareVersion(VER_GREATER_EQUAL, 6, 3, VER_PLATFORM_WIN32_NT) || IsWin10OrLater())
QTK_CACHED_PREDICATE(IsWin10OrLater, QTKIsWin10OrLaterVersion(GetVersionInfo()))

namespace
{
// -1 means not pinned; 0 or 1 is the answer IsWin11OrLater returns instead of the detected one.
int g_nWin11Pin = -1;

BOOL CachedIsWin11OrLater(OsVersionChecker* checker)
{
    // Detected once for the process: a major version above 9 and build 22000 or later.
    static const BOOL s_answer = QTKIsWin11OrLaterVersion(checker->GetVersionInfo()) ? TRUE : FALSE;
    return s_answer;
}
}  // namespace

int QTKPinWin11OrLater(int nAnswer)
{
    const int before = g_nWin11Pin;
    // Any negative argument unpins, and any other nonzero value pins to 1: an argument of 5 stores
    // 1 and -3 stores -1. The previous value is returned so that a caller can restore it.
    g_nWin11Pin = nAnswer < 0 ? -1 : (nAnswer ? 1 : 0);
    return before;
}

// The pin stands in front of the cached answer, so it also reaches callers after the first call.
BOOL OsVersionChecker::IsWin11OrLater()
{
    return g_nWin11Pin >= 0 ? g_nWin11Pin : CachedIsWin11OrLater(this);
}

#undef QTK_CACHED_PREDICATE

OsVersionChecker* OsVersionInstance()
{
    return QTKSingletonInstance<OsVersionChecker>();
}

DWORD GetComCtlVersion()
{
    // 0 means not yet detected.
    static volatile DWORD s_version = 0;
    if (s_version == 0) {
        CQTKModuleHandle comctl;
        DWORD version = 0;
        if (comctl.AttachOrLoadModule(L"comctl32.dll"))
            version = comctl.GetDllVersion();
        comctl.ReleaseModule();
        // When comctl32 cannot be attached or reports no version, 0x40000 is used, which is 4.0 in
        // the major/minor packing; the cache therefore never stays 0 after the first call.
        s_version = version ? version : 0x40000;
    }
    return s_version;
}

// ---------------------------------------------------------------------------------------------

MonitorApi::MonitorApi()
{
    if (m_user32.AttachOrLoadModule(L"User32.dll")) {
        // Binding stops at the first missing function, because && short-circuits.
        bool all = m_user32.GetProcChecked(&m_getSystemMetrics, "GetSystemMetrics") &&
                   m_user32.GetProcChecked(&m_monitorFromWindow, "MonitorFromWindow") &&
                   m_user32.GetProcChecked(&m_monitorFromRect, "MonitorFromRect") &&
                   m_user32.GetProcChecked(&m_monitorFromPoint, "MonitorFromPoint") &&
                   m_user32.GetProcChecked(&m_getMonitorInfo, "GetMonitorInfoW") &&
                   m_user32.GetProcChecked(&m_enumDisplaySettingsEx, "EnumDisplaySettingsExW");
        if (all)
            return;
    }
    // Either all six are usable or none is.
    m_getSystemMetrics = nullptr;
    m_monitorFromWindow = nullptr;
    m_monitorFromRect = nullptr;
    m_monitorFromPoint = nullptr;
    m_getMonitorInfo = nullptr;
    m_enumDisplaySettingsEx = nullptr;
}

MonitorApi::~MonitorApi()
{
    m_user32.ReleaseModule();
}

RECT MonitorApi::MonitorRect(HMONITOR monitor, bool workArea)
{
    // MONITOR_DEFAULTTONULL in the callers makes a point or window that lies on no monitor arrive
    // here as null.
    if (monitor && m_getMonitorInfo) {
        MONITORINFO info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        if (m_getMonitorInfo(monitor, &info))
            return workArea ? info.rcWork : info.rcMonitor;
    }
    // The fallback is the work area from SystemParametersInfoW, or the screen size from
    // GetSystemMetrics placed at 0,0. If SystemParametersInfoW fails, the rect stays all zeros.
    RECT rc = {0, 0, 0, 0};
    if (workArea) {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    } else {
        rc.right = ::GetSystemMetrics(SM_CXSCREEN);
        rc.bottom = ::GetSystemMetrics(SM_CYSCREEN);
    }
    return rc;
}

RECT MonitorApi::GetScreenRectAtPoint(POINT pt)
{
    return MonitorRect(m_monitorFromPoint ? m_monitorFromPoint(pt, MONITOR_DEFAULTTONULL) : nullptr, false);
}

RECT MonitorApi::GetScreenRectOfWindow(HWND wnd)
{
    return MonitorRect(m_monitorFromWindow ? m_monitorFromWindow(wnd, MONITOR_DEFAULTTONULL) : nullptr, false);
}

RECT MonitorApi::GetScreenRectOfRect(const RECT& rc)
{
    return MonitorRect(m_monitorFromRect ? m_monitorFromRect(&rc, MONITOR_DEFAULTTONULL) : nullptr, false);
}

RECT MonitorApi::GetWorkAreaAtPoint(POINT pt)
{
    return MonitorRect(m_monitorFromPoint ? m_monitorFromPoint(pt, MONITOR_DEFAULTTONULL) : nullptr, true);
}

RECT MonitorApi::GetWorkAreaOfWindow(HWND wnd)
{
    return MonitorRect(m_monitorFromWindow ? m_monitorFromWindow(wnd, MONITOR_DEFAULTTONULL) : nullptr, true);
}

RECT MonitorApi::GetWorkAreaOfRect(const RECT& rc)
{
    return MonitorRect(m_monitorFromRect ? m_monitorFromRect(&rc, MONITOR_DEFAULTTONULL) : nullptr, true);
}

RECT MonitorApi::GetWorkAreaOfWnd(const CWnd* wnd)
{
    return GetWorkAreaOfWindow(wnd ? wnd->GetSafeHwnd() : nullptr);
}

RECT MonitorApi::GetWorkAreaAtCursor()
{
    // If GetCursorPos fails, the point stays at 0,0.
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    return GetWorkAreaAtPoint(pt);
}

BOOL MonitorApi::GetDisplaySettingsOfWindow(HWND wnd, DEVMODEW* mode)
{
    if (!m_monitorFromWindow || !m_getMonitorInfo || !m_enumDisplaySettingsEx)
        return FALSE;
    // MONITORINFOEXW adds szDevice, the display device name that EnumDisplaySettingsExW needs to
    // read that monitor's current mode.
    HMONITOR monitor = m_monitorFromWindow(wnd, MONITOR_DEFAULTTONULL);
    MONITORINFOEXW info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    if (!monitor || !m_getMonitorInfo(monitor, &info))
        return FALSE;
    return m_enumDisplaySettingsEx(info.szDevice, ENUM_CURRENT_SETTINGS, mode, 0);
}

MonitorApi* MonitorApiInstance()
{
    return QTKSingletonInstance<MonitorApi>();
}

// ---------------------------------------------------------------------------------------------

ToolHelpApi::ToolHelpApi()
{
    HMODULE kernel = QTKLoadSystemLibrary(L"kernel32.dll");
    if (!kernel)
        return;
    QTKBindProc(kernel, "CreateToolhelp32Snapshot", m_createSnapshot);
    QTKBindProc(kernel, "Thread32First", m_thread32First);
    QTKBindProc(kernel, "Thread32Next", m_thread32Next);
    QTKBindProc(kernel, "Module32FirstW", m_module32First);
    QTKBindProc(kernel, "Module32NextW", m_module32Next);
    // All five functions must resolve; otherwise the wrappers below return null or FALSE without
    // calling through.
    m_available = m_createSnapshot && m_thread32First && m_thread32Next && m_module32First && m_module32Next;
    // kernel32 stays loaded for the process, so the addresses stay valid.
    ::FreeLibrary(kernel);
}

HANDLE ToolHelpApi::CreateSnapshot(DWORD flags, DWORD processId)
{
    // When the functions are unavailable, null is returned, while a failing
    // CreateToolhelp32Snapshot itself returns INVALID_HANDLE_VALUE, so callers can see either
    // failure value.
    return m_available ? m_createSnapshot(flags, processId) : nullptr;
}

BOOL ToolHelpApi::FirstModule(HANDLE snapshot, MODULEENTRY32W* entry)
{
    return m_available ? m_module32First(snapshot, entry) : FALSE;
}

BOOL ToolHelpApi::NextModule(HANDLE snapshot, MODULEENTRY32W* entry)
{
    return m_available ? m_module32Next(snapshot, entry) : FALSE;
}

ToolHelpApi* ToolHelpApiInstance()
{
    return QTKSingletonInstance<ToolHelpApi>();
}

// ---------------------------------------------------------------------------------------------

namespace
{
struct RichEditLibrary
{
    HMODULE module;
    LPCWSTR fileName;
};

// Loaded on first use by RichEditRowCounts and kept for the process; the index matches
// RichEditRow.library.
RichEditLibrary g_richEditLibraries[3] = {
    {nullptr, L"riched32.dll"},
    {nullptr, L"riched20.dll"},
    {nullptr, L"msftedit.dll"},
};

struct RichEditRow
{
    LPCWSTR className;
    int library;
};

// Nine class names, oldest first, each naming the library that provides it: row 0 riched32.dll,
// rows 1 to 4 riched20.dll, rows 5 to 8 msftedit.dll.
const RichEditRow kRichEditRows[9] = {
    {L"RichEdit10W", 0}, {L"RichEdit20W", 1}, {L"RichEdit30W", 1}, {L"RichEdit31W", 1}, {L"RichEdit40W", 1},
    {L"RichEdit41W", 2}, {L"RichEdit50W", 2}, {L"RichEdit60W", 2}, {L"RichEdit70W", 2},
};

// A row counts when its library loads and its class is then found by GetClassInfoW with no
// instance handle; the copied class gets the library as its hInstance. row must be 0 to 8, which
// the callers check.
bool RichEditRowCounts(int row, WNDCLASSW* out)
{
    RichEditLibrary& lib = g_richEditLibraries[kRichEditRows[row].library];
    if (!lib.module) {
        lib.module = QTKLoadSystemLibrary(lib.fileName);   // kept for the process
        if (!lib.module)
            return false;
    }
    WNDCLASSW wc;
    if (!::GetClassInfoW(nullptr, kRichEditRows[row].className, &wc))
        return false;
    if (out) {
        *out = wc;
        out->hInstance = lib.module;
    }
    return true;
}
}  // namespace

CWinThread* GetCurrentThreadOrApp()
{
    // Falls back to the application object when AfxGetThread gives null.
    if (CWinThread* thread = AfxGetThread())
        return thread;
    return AfxGetApp();
}

LPCWSTR RichEditClassName(int row)
{
    return row >= 0 && row < 9 ? kRichEditRows[row].className : nullptr;
}

BOOL FindRichEditClass(BOOL reserved, int mode, int* row, WNDCLASSW* out)
{
    // reserved must be FALSE, and row must be non-null.
    if (reserved || !row)
        return FALSE;
    int lowest;
    // Mode 0 tests exactly *row, mode 1 searches from row 8 down to *row, and mode 2 searches
    // every row after first setting *row to 0, so a failed mode 2 search leaves 0 there.
    if (mode == 0) {
        if (*row < 0 || *row > 8)
            return FALSE;
        if (!RichEditRowCounts(*row, out))
            return FALSE;
        return TRUE;
    } else if (mode == 1) {
        lowest = *row;
    } else if (mode == 2) {
        *row = 0;
        lowest = 0;
    } else {
        return FALSE;
    }
    // A negative lower bound is clamped to 0; a bound above 8 leaves the loop empty, so the call
    // returns FALSE.
    if (lowest < 0)
        lowest = 0;
    // The newest usable class wins: with mode 1 and *row 5, if msftedit.dll loads and RichEdit70W
    // is registered, *row becomes 8. A failed mode 1 search leaves *row as given.
    for (int r = 8; r >= lowest; --r) {
        if (RichEditRowCounts(r, out)) {
            *row = r;
            return TRUE;
        }
    }
    return FALSE;
}
