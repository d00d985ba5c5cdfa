/*
 * Tests the toolkit's system-library helpers. CQTKModuleHandle borrows modules that are already
 * loaded, owns and frees the ones it loads, rejects paths, and version-gates exports. Also covered
 * are the process-wide OS version checker and its Windows 11 pin, the monitor and Toolhelp
 * wrappers, and the rich edit class search. Functions hidden with QTKHideSystemFunctionForTests
 * make freshly built wrappers take their fallbacks, and SeamReset unhides them when each test
 * ends.
 */
#include <gtest/gtest.h>

#include "platform/window.h"
#include "toolkit/base/application.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/system_loader.h"

namespace
{
// A system library this test program does not load by itself.
LPCWSTR UnloadedSystemLibrary()
{
    // The first candidate that is not loaded, loads from the system directory and is gone again
    // after one FreeLibrary is returned. Several names are tried because which ones the process
    // already holds differs between systems.
    static LPCWSTR const candidates[] = {L"dciman32.dll", L"mscms.dll", L"sxs.dll", L"wintrust.dll", L"cryptui.dll"};
    for (LPCWSTR name : candidates) {
        if (!::GetModuleHandleW(name)) {
            HMODULE probe = QTKLoadSystemLibrary(name);
            if (probe) {
                ::FreeLibrary(probe);
                if (!::GetModuleHandleW(name))
                    return name;
            }
        }
    }
    // Null makes the callers' ASSERT_NE stop the test rather than run it on a module that was
    // already held.
    return nullptr;
}

// Unhides every hidden system function when the scope ends, even after an ASSERT returns early, so
// later tests bind the real functions.
struct SeamReset
{
    ~SeamReset() { QTKUnhideAllForTests(); }
};

// Compared field by field, since RECT has no equality operator.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(ModuleHandle, BorrowsLoadedModulesAndOwnsTheOnesItLoads)
{
    // Kernel32 is already in every process, so the handle borrows it instead of loading it, and
    // name matching ignores case.
    CQTKModuleHandle kernel(L"Kernel32.dll");
    EXPECT_EQ(CQTKModuleHandle::StateBorrowed, kernel.GetState());
    EXPECT_EQ(::GetModuleHandleW(L"kernel32.dll"), kernel.GetModule());
    EXPECT_TRUE(kernel.IsStillLoaded(L"KERNEL32.DLL"));
    EXPECT_TRUE(kernel.IsStillLoaded(L"xx32.dll", 6));   // only the last six characters count
    EXPECT_FALSE(kernel.IsStillLoaded(L"user32.dll"));
    void* fn = nullptr;
    EXPECT_TRUE(kernel.GetProcChecked(&fn, "GetTickCount"));
    EXPECT_NE(nullptr, fn);
    // A failed lookup overwrites the output with null, here replacing the pointer from the
    // previous success.
    EXPECT_FALSE(kernel.GetProcChecked(&fn, "NoSuchFunctionAnywhere"));
    EXPECT_EQ(nullptr, fn);

    LPCWSTR name = UnloadedSystemLibrary();
    ASSERT_NE(nullptr, name);
    {
        // The module was not loaded, so the handle loads and owns it. Attaching again by name
        // keeps it owned, and the module is gone once the owner is destroyed, so no extra
        // reference is left behind.
        CQTKModuleHandle owned(name);
        EXPECT_EQ(CQTKModuleHandle::StateOwned, owned.GetState());
        EXPECT_NE(nullptr, ::GetModuleHandleW(name));
        EXPECT_TRUE(owned.AttachOrLoadModule(name));   // same module kept
        EXPECT_EQ(CQTKModuleHandle::StateOwned, owned.GetState());
    }
    EXPECT_EQ(nullptr, ::GetModuleHandleW(name));   // freed with the owner

    // AttachLoadedModule takes only modules the process already holds, so it fails and leaves the
    // handle empty. LoadOwnedModule then loads the module, and ReleaseModule drops the only
    // reference.
    CQTKModuleHandle attachOnly;
    EXPECT_FALSE(attachOnly.AttachLoadedModule(name));
    EXPECT_EQ(CQTKModuleHandle::StateNone, attachOnly.GetState());
    EXPECT_TRUE(attachOnly.LoadOwnedModule(name));
    EXPECT_EQ(CQTKModuleHandle::StateOwned, attachOnly.GetState());
    EXPECT_TRUE(attachOnly.ReleaseModule());
    EXPECT_EQ(nullptr, ::GetModuleHandleW(name));
}

// Names with any directory part, relative or absolute, are refused by all three loading routes.
TEST(ModuleHandle, RefusesPathsOutsideSystem32)
{
    CQTKModuleHandle handle;
    EXPECT_FALSE(handle.AttachOrLoadModule(L"..\\planted.dll"));
    EXPECT_FALSE(handle.LoadOwnedModule(L"C:\\windows\\temp\\uxtheme.dll"));
    EXPECT_EQ(nullptr, QTKLoadSystemLibrary(L"sub/dir.dll"));
}

// A borrowed handle holds no reference. Once the only reference is freed, GetProcChecked sees that
// the module is gone, clears the output and returns the handle to StateNone instead of using the
// stale handle.
TEST(ModuleHandle, UnloadedBorrowedModuleIsReleasedBeforeUse)
{
    LPCWSTR name = UnloadedSystemLibrary();
    ASSERT_NE(nullptr, name);
    HMODULE loaded = QTKLoadSystemLibrary(name);
    ASSERT_NE(nullptr, loaded);
    CQTKModuleHandle borrowed;
    ASSERT_TRUE(borrowed.AttachLoadedModule(name));
    EXPECT_EQ(CQTKModuleHandle::StateBorrowed, borrowed.GetState());
    ::FreeLibrary(loaded);
    ASSERT_EQ(nullptr, ::GetModuleHandleW(name));
    // Preset to a non-null value so the check proves the failure path writes null.
    void* fn = reinterpret_cast<void*>(1);
    EXPECT_FALSE(borrowed.GetProcChecked(&fn, "DllMain"));
    EXPECT_EQ(nullptr, fn);
    EXPECT_EQ(CQTKModuleHandle::StateNone, borrowed.GetState());
    EXPECT_EQ(nullptr, borrowed.GetModule());
}

TEST(ModuleHandle, VersionGateOnDllGetVersion)
{
    CQTKModuleHandle comctl(L"comctl32.dll");
    DWORD version = comctl.GetDllVersion();
    ASSERT_NE(0u, version);
    EXPECT_EQ(version, GetComCtlVersion());
    void* fn = nullptr;
    // The last argument is a minimum in the packed form GetDllVersion returns, and the export is
    // handed out only when the module's version reaches it.
    EXPECT_TRUE(comctl.GetProcChecked(&fn, "InitCommonControlsEx", version));
    EXPECT_NE(nullptr, fn);
    fn = reinterpret_cast<void*>(1);
    // One above the module's own version fails, and so does a value whose high word is one above
    // the module's.
    EXPECT_FALSE(comctl.GetProcChecked(&fn, "InitCommonControlsEx", version + 1));
    EXPECT_EQ(nullptr, fn);
    EXPECT_FALSE(comctl.GetProcChecked(&fn, "InitCommonControlsEx", ((HIWORD(version) + 1) << 16)));

    // A module without DllGetVersion reports 0 from then on.
    CQTKModuleHandle kernel(L"kernel32.dll");
    EXPECT_EQ(0u, kernel.GetDllVersion());
    EXPECT_EQ(0u, kernel.GetDllVersion());
}

TEST(OsVersion, PredicatesOnThisSystem)
{
    // StartApplicationServices sets up the process-wide checker, and OsVersionInstance returns the
    // same pointer on each call.
    StartApplicationServices(0);
    OsVersionChecker* os = OsVersionInstance();
    ASSERT_NE(nullptr, os);
    EXPECT_EQ(os, OsVersionInstance());
    const OSVERSIONINFOEXW* info = os->GetVersionInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(sizeof(OSVERSIONINFOEXW), info->dwOSVersionInfoSize);
    EXPECT_FALSE(os->IsWin95());
    EXPECT_FALSE(os->IsWin9x());
    EXPECT_FALSE(os->IsNT4());
    // These expectations assume a Windows 7 or later NT system.
    EXPECT_TRUE(os->IsXPOrLater());
    EXPECT_EQ(os->IsXPOrLater(), os->IsXPOrLater2());
    EXPECT_TRUE(os->IsWin2000OrLater());
    EXPECT_TRUE(os->IsVistaOrLater());
    EXPECT_TRUE(os->IsWin7OrLater());
    // The checker's Windows 10 and 11 answers must match the pure rule functions applied to its
    // own version info.
    EXPECT_EQ(QTKIsWin10OrLaterVersion(info), os->IsWin10OrLater());
    if (os->IsWin10OrLater()) {
        EXPECT_TRUE(os->IsWin81OrLater());   // even where VerifyVersionInfo answers no for 6.3
    }
    EXPECT_EQ(QTKIsWin11OrLaterVersion(info), os->IsWin11OrLater());
}

// Wine reports no Windows 11: the pin must reach IsWin11OrLater even after its answer was cached
// by an earlier call, and unpinning must give the system's answer back.
TEST(OsVersion, Win11PinWinsOverTheCachedAnswer)
{
    OsVersionChecker* os = OsVersionInstance();
    const BOOL real = os->IsWin11OrLater();  // caches the system's answer first
    // QTKPinWin11OrLater returns the previous pin: -1 for none, otherwise 1 or 0. Pinning the
    // opposite of the real answer makes the override visible.
    EXPECT_EQ(-1, QTKPinWin11OrLater(!real));
    EXPECT_EQ(!real, os->IsWin11OrLater());
    EXPECT_EQ(!real ? 1 : 0, QTKPinWin11OrLater(real));
    EXPECT_EQ(real, os->IsWin11OrLater());
    // -1 removes the pin, and the real answer comes back.
    QTKPinWin11OrLater(-1);
    EXPECT_EQ(real, os->IsWin11OrLater());
    EXPECT_EQ(QTKIsWin11OrLaterVersion(os->GetVersionInfo()), os->IsWin11OrLater());
}

TEST(OsVersion, VersionRules)
{
    // Windows 11 needs 10.0 with build 22000 or more, and 21999 is the case just below. A 6.1 with
    // build 22000 shows that the build alone is not enough, and 6.3 is not Windows 10.
    struct Case
    {
        DWORD major, minor, build, platform;
        BOOL win10, win11;
    } cases[] = {
        {10, 0, 22000, 2, TRUE, TRUE},
        {10, 0, 21999, 2, TRUE, FALSE},
        {10, 0, 19045, 2, TRUE, FALSE},
        {6, 3, 9600, 2, FALSE, FALSE},
        {6, 1, 22000, 2, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        OSVERSIONINFOEXW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        info.dwBuildNumber = c.build;
        info.dwPlatformId = c.platform;
        EXPECT_EQ(c.win10, QTKIsWin10OrLaterVersion(&info)) << c.major << "." << c.minor << "." << c.build;
        EXPECT_EQ(c.win11, QTKIsWin11OrLaterVersion(&info)) << c.major << "." << c.minor << "." << c.build;
    }
    // Null version info answers false instead of failing.
    EXPECT_FALSE(QTKIsWin10OrLaterVersion(nullptr));
    EXPECT_FALSE(QTKIsWin11OrLaterVersion(nullptr));

    OSVERSIONINFOEXW v61 = {};
    v61.dwMajorVersion = 6;
    v61.dwMinorVersion = 1;
    v61.dwPlatformId = 2;
    // 6.1 equals 6.1 only with a matching platform id. It is at least 6.0 and 5.2 but not 6.2, so
    // major is compared before minor.
    EXPECT_TRUE(QTKCompareVersionInfo(&v61, VER_EQUAL, 6, 1, 2));
    EXPECT_FALSE(QTKCompareVersionInfo(&v61, VER_EQUAL, 6, 1, 1));
    EXPECT_TRUE(QTKCompareVersionInfo(&v61, VER_GREATER_EQUAL, 6, 0, 2));
    EXPECT_TRUE(QTKCompareVersionInfo(&v61, VER_GREATER_EQUAL, 5, 2, 2));
    EXPECT_FALSE(QTKCompareVersionInfo(&v61, VER_GREATER_EQUAL, 6, 2, 2));
    EXPECT_FALSE(QTKCompareVersionInfo(nullptr, VER_GREATER_EQUAL, 0, 0, 0));
}

TEST(OsVersion, MissingVersionFunctionsTakeTheFallbacks)
{
    SeamReset reset;
    // Hiding both functions before construction makes the new checker bind them as null, while
    // VerSetConditionMask stays bound.
    QTKHideSystemFunctionForTests("VerifyVersionInfoW");
    QTKHideSystemFunctionForTests("RtlGetVersion");
    OsVersionChecker os;   // a private checker: the process-wide one keeps its bindings
    EXPECT_EQ(nullptr, os.m_verifyVersionInfo);
    EXPECT_EQ(nullptr, os.m_rtlGetVersion);
    EXPECT_NE(nullptr, os.m_verSetConditionMask);
    // Without VerifyVersionInfoW the comparison uses the version information.
    EXPECT_TRUE(os.CompareVersion(VER_GREATER_EQUAL, 6, 0, VER_PLATFORM_WIN32_NT));
    // 4.0 on the 9x platform id does not equal this NT system's info.
    EXPECT_FALSE(os.CompareVersion(VER_EQUAL, 4, 0, VER_PLATFORM_WIN32_WINDOWS));
}

TEST(MonitorApiTest, BoundQueriesAndPrimaryScreenFallback)
{
    StartApplicationServices(0);
    MonitorApi* api = MonitorApiInstance();
    ASSERT_TRUE(api->IsBound());
    RECT primary = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);

    // A point far from every monitor falls back to the primary screen rectangle and the system
    // work area.
    POINT outside = {-30000, -30000};
    EXPECT_TRUE(SameRect(primary, api->GetScreenRectAtPoint(outside)));
    EXPECT_TRUE(SameRect(work, api->GetWorkAreaAtPoint(outside)));
    POINT inside = {1, 1};
    RECT monitor = api->GetScreenRectAtPoint(inside);
    EXPECT_TRUE(::PtInRect(&monitor, inside));
    RECT small = {2, 2, 20, 20};
    RECT ofRect = api->GetScreenRectOfRect(small);
    // A small rectangle near the origin lies on the same monitor as point (1,1), so both queries
    // agree.
    EXPECT_TRUE(SameRect(monitor, ofRect));
    RECT workOfRect = api->GetWorkAreaOfRect(small);
    // The work area fits within its monitor's width.
    EXPECT_LE(workOfRect.right - workOfRect.left, monitor.right - monitor.left);
    CWnd desktop;
    desktop.m_hWnd = ::GetDesktopWindow();
    // GetWorkAreaOfWnd on a CWnd must give the same result as GetWorkAreaOfWindow on its HWND,
    // including for a null window.
    EXPECT_TRUE(SameRect(api->GetWorkAreaOfWindow(desktop.m_hWnd), api->GetWorkAreaOfWnd(&desktop)));
    desktop.m_hWnd = nullptr;
    EXPECT_TRUE(SameRect(api->GetWorkAreaOfWindow(nullptr), api->GetWorkAreaOfWnd(nullptr)));
    // The work area of no window is the system work area.
    EXPECT_TRUE(SameRect(work, api->GetWorkAreaOfWnd(nullptr)));
    EXPECT_EQ(nullptr, GetCurrentThreadOrApp());   // no application object in this program
    // Even with no application object, the cursor query returns a nonempty rectangle.
    RECT cursor = api->GetWorkAreaAtCursor();
    EXPECT_GT(cursor.right, cursor.left);
}

TEST(MonitorApiTest, OneMissingFunctionUnbindsAllSix)
{
    SeamReset reset;
    // Hiding one display function leaves the API unbound as a whole. The bound pointers checked
    // are all null, and the queries take the primary-screen fallbacks.
    QTKHideSystemFunctionForTests("EnumDisplaySettingsExW");
    MonitorApi api;
    EXPECT_FALSE(api.IsBound());
    EXPECT_EQ(nullptr, api.m_getSystemMetrics);
    EXPECT_EQ(nullptr, api.m_monitorFromWindow);
    EXPECT_EQ(nullptr, api.m_getMonitorInfo);
    RECT primary = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    POINT pt = {1, 1};
    EXPECT_TRUE(SameRect(primary, api.GetScreenRectAtPoint(pt)));
    EXPECT_TRUE(SameRect(work, api.GetWorkAreaAtPoint(pt)));
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    // Display settings have no fallback, so this query fails.
    EXPECT_FALSE(api.GetDisplaySettingsOfWindow(::GetDesktopWindow(), &mode));
}

TEST(ToolHelp, EnumeratesModulesOrReportsMissing)
{
    StartApplicationServices(0);
    ToolHelpApi* api = ToolHelpApiInstance();
    ASSERT_TRUE(api->m_available);
    HANDLE snap = api->CreateSnapshot(TH32CS_SNAPMODULE, ::GetCurrentProcessId());
    ASSERT_NE(INVALID_HANDLE_VALUE, snap);
    ASSERT_NE(nullptr, snap);
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    bool sawKernel = false;
    // FirstModule then NextModule until FALSE, with dwSize set before the first call as Toolhelp
    // requires.
    for (BOOL ok = api->FirstModule(snap, &entry); ok; ok = api->NextModule(snap, &entry)) {
        if (_wcsicmp(entry.szModule, L"kernel32.dll") == 0)
            sawKernel = true;
    }
    ::CloseHandle(snap);
    EXPECT_TRUE(sawKernel);

    SeamReset reset;
    // Hiding one Toolhelp export marks the whole set unavailable. CreateSnapshot then returns
    // null, not INVALID_HANDLE_VALUE, and the walk fails at once.
    QTKHideSystemFunctionForTests("Thread32Next");
    ToolHelpApi missing;
    EXPECT_FALSE(missing.m_available);
    EXPECT_EQ(nullptr, missing.CreateSnapshot(TH32CS_SNAPMODULE, 0));
    EXPECT_FALSE(missing.FirstModule(nullptr, &entry));
}

TEST(RichEdit, FindsTheNewestRegisteredClass)
{
    int row = 5;
    WNDCLASSW wc = {};
    // In mode 2 the starting row of 5 is replaced by the highest-numbered registered class row,
    // between 0 and 8, and the class info is filled in. The loop below checks that no higher row
    // is registered.
    ASSERT_TRUE(FindRichEditClass(FALSE, 2, &row, &wc));
    ASSERT_GE(row, 0);
    ASSERT_LE(row, 8);
    WNDCLASSW probe;
    EXPECT_TRUE(::GetClassInfoW(nullptr, RichEditClassName(row), &probe));
    for (int higher = row + 1; higher <= 8; ++higher)
        EXPECT_FALSE(::GetClassInfoW(nullptr, RichEditClassName(higher), &probe)) << higher;
    EXPECT_NE(nullptr, wc.hInstance);
    EXPECT_EQ(0, wcscmp(wc.lpszClassName, RichEditClassName(row)));

    int same = row;
    // Starting from the found row, modes 0 and 1 both succeed and leave the row unchanged.
    EXPECT_TRUE(FindRichEditClass(FALSE, 0, &same, nullptr));
    EXPECT_EQ(row, same);
    int fromRow = row;
    EXPECT_TRUE(FindRichEditClass(FALSE, 1, &fromRow, nullptr));
    EXPECT_EQ(row, fromRow);
    int unused = 0;
    // A TRUE first argument with mode 2 fails, as does mode 3.
    EXPECT_FALSE(FindRichEditClass(TRUE, 2, &unused, nullptr));
    EXPECT_FALSE(FindRichEditClass(FALSE, 3, &unused, nullptr));
    if (row < 8) {
        int above = 8;
        // Mode 0 fails on row 8 whenever the newest registered row is lower.
        EXPECT_FALSE(FindRichEditClass(FALSE, 0, &above, nullptr));
    }
}
