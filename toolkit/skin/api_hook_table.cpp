// The hooked-function table and the per-slot entry points of the function families that several
// modules export: each slot needs its own entry so that its body finds that slot's real address.
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/api_hook_replacements.h"
#include "toolkit/skin/skin_manager.h"

namespace
{
// Each instantiation is a separate function whose slot S is fixed at compile time, so every row
// gets its own address while sharing one body. WINAPI and the system parameter list let it stand
// in for the real export. LoadLibraryEntry takes an untyped name so the same template fills the A
// and W rows.
template <int S> HMODULE WINAPI LoadLibraryEntry(LPCVOID name) { return HookedLoadLibrary(S, name); }
template <int S> HMODULE WINAPI LoadLibraryExEntry(LPCVOID name, HANDLE file, DWORD flags)
{
    return HookedLoadLibraryEx(S, name, file, flags);
}
template <int S> BOOL WINAPI FreeLibraryEntry(HMODULE module) { return HookedFreeLibrary(S, module); }
template <int S> void WINAPI FreeLibraryAndExitThreadEntry(HMODULE module, DWORD code)
{
    HookedFreeLibraryAndExitThread(S, module, code);
}
// Instances fill slots 48 to 55, so a GetProcAddress call through any of those modules reaches the
// same body with its own slot.
template <int S> FARPROC WINAPI GetProcAddressEntry(HMODULE module, LPCSTR name)
{
    return HookedGetProcAddress(S, module, name);
}
template <int S> HMODULE WINAPI GetModuleHandleAEntry(LPCSTR name) { return HookedGetModuleHandleA(S, name); }
template <int S> HMODULE WINAPI GetModuleHandleWEntry(LPCWSTR name) { return HookedGetModuleHandleW(S, name); }
template <int S> BOOL WINAPI GetModuleHandleExAEntry(DWORD flags, LPCSTR name, HMODULE* module)
{
    return HookedGetModuleHandleExA(S, flags, name, module);
}
template <int S> BOOL WINAPI GetModuleHandleExWEntry(DWORD flags, LPCWSTR name, HMODULE* module)
{
    return HookedGetModuleHandleExW(S, flags, name, module);
}
// Only slots 88, 89 and 90 instantiate this; the second and third rows are conditional on Win8 and
// Win81.
template <int S>
HANDLE WINAPI CreateThreadEntry(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    return HookedCreateThread(S, attributes, stackSize, start, parameter, flags, threadId);
}
// Instantiated for slot 130 (USER32) and slot 131 (WIN32U's NtUserTrackPopupMenuEx, conditional on
// Win7).
template <int S> BOOL WINAPI TrackPopupMenuExEntry(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    return HookedTrackPopupMenuEx(S, menu, flags, x, y, owner, params);
}

// Plain function pointers over ApiHookSystem's version checks, so a row can store one as its
// condition; rows with null carry no condition.
BOOL Win7() { return ApiHookSystem().isWin7OrLater(); }
BOOL Win8() { return ApiHookSystem().isWin8OrLater(); }
BOOL Win81() { return ApiHookSystem().isWin81OrLater(); }
BOOL Win10() { return ApiHookSystem().isWin10OrLater(); }

// Expands to eight rows, slots base to base+7, one for each module that exports the loader
// function name: KERNEL32 with no condition, and the API-set modules each with the version
// predicate given. For example, base 24 with LoadLibraryExW gives slots 24 to 31, the last being
// the L2-1-0 module under Win10.
#define LOADER_MODULES(F, base, name)                                                                          \
    {base + 0, "KERNEL32.DLL", name, reinterpret_cast<void*>(&F<base + 0>), 0, nullptr},                        \
    {base + 1, "API-MS-WIN-CORE-LIBRARYLOADER-L1-1-0.DLL", name, reinterpret_cast<void*>(&F<base + 1>), 0, &Win7}, \
    {base + 2, "API-MS-WIN-CORE-LIBRARYLOADER-L1-1-1.DLL", name, reinterpret_cast<void*>(&F<base + 2>), 0, &Win8}, \
    {base + 3, "API-MS-WIN-CORE-LIBRARYLOADER-L1-2-0.DLL", name, reinterpret_cast<void*>(&F<base + 3>), 0, &Win81}, \
    {base + 4, "API-MS-WIN-CORE-LIBRARYLOADER-PRIVATE-L1-1-0.DLL", name, reinterpret_cast<void*>(&F<base + 4>), 0,   \
     &Win81},                                                                                                   \
    {base + 5, "API-MS-WIN-CORE-LIBRARYLOADER-L1-2-1.DLL", name, reinterpret_cast<void*>(&F<base + 5>), 0, &Win10}, \
    {base + 6, "API-MS-WIN-CORE-LIBRARYLOADER-L1-2-2.DLL", name, reinterpret_cast<void*>(&F<base + 6>), 0, &Win10}, \
    {base + 7, "API-MS-WIN-CORE-LIBRARYLOADER-L2-1-0.DLL", name, reinterpret_cast<void*>(&F<base + 7>), 0, &Win10}

// A single row with the replacement cast to void*; the mask and condition pass through unchanged.
#define ROW(slot, module, name, fn, mask, condition) {slot, module, name, reinterpret_cast<void*>(fn), mask, condition}

// Eleven loader families of eight rows fill slots 0 to 87, CreateThread takes 88 to 90, and the
// rest take 91 to 134, with each slot listed once. Rows are not in slot order (114 comes before
// 116, and 134 follows 123), so finding a row by slot needs a scan, not an index.
const QTK_HOOKED_FUNCTION_ROW g_rows[QTK_API_HOOK_SLOTS] = {
    LOADER_MODULES(LoadLibraryEntry, 0, "LoadLibraryA"),
    LOADER_MODULES(LoadLibraryEntry, 8, "LoadLibraryW"),
    LOADER_MODULES(LoadLibraryExEntry, 16, "LoadLibraryExA"),
    LOADER_MODULES(LoadLibraryExEntry, 24, "LoadLibraryExW"),
    LOADER_MODULES(FreeLibraryEntry, 32, "FreeLibrary"),
    LOADER_MODULES(FreeLibraryAndExitThreadEntry, 40, "FreeLibraryAndExitThread"),
    LOADER_MODULES(GetProcAddressEntry, 48, "GetProcAddress"),
    LOADER_MODULES(GetModuleHandleAEntry, 56, "GetModuleHandleA"),
    LOADER_MODULES(GetModuleHandleWEntry, 64, "GetModuleHandleW"),
    LOADER_MODULES(GetModuleHandleExAEntry, 72, "GetModuleHandleExA"),
    LOADER_MODULES(GetModuleHandleExWEntry, 80, "GetModuleHandleExW"),
    ROW(88, "KERNEL32.DLL", "CreateThread", &CreateThreadEntry<88>, 0, nullptr),
    ROW(89, "API-MS-WIN-CORE-PROCESSTHREADS-L1-1-1.DLL", "CreateThread", &CreateThreadEntry<89>, 0, &Win8),
    ROW(90, "API-MS-WIN-CORE-PROCESSTHREADS-L1-1-2.DLL", "CreateThread", &CreateThreadEntry<90>, 0, &Win81),
    ROW(91, "USER32.DLL", "RegisterClassA", &HookedRegisterClassA, 0, nullptr),
    ROW(92, "USER32.DLL", "RegisterClassW", &HookedRegisterClassW, 0, nullptr),
    ROW(114, "USER32.DLL", "DefWindowProcA", &HookedDefWindowProcA, 0, nullptr),
    ROW(115, "USER32.DLL", "DefWindowProcW", &HookedDefWindowProcW, 0, nullptr),
    ROW(118, "USER32.DLL", "DefFrameProcA", &HookedDefFrameProcA, 0, nullptr),
    ROW(119, "USER32.DLL", "DefFrameProcW", &HookedDefFrameProcW, 0, nullptr),
    ROW(120, "USER32.DLL", "DefDlgProcA", &HookedDefDlgProcA, 0, nullptr),
    ROW(121, "USER32.DLL", "DefDlgProcW", &HookedDefDlgProcW, 0, nullptr),
    ROW(116, "USER32.DLL", "DefMDIChildProcA", &HookedDefMDIChildProcA, 0, nullptr),
    ROW(117, "USER32.DLL", "DefMDIChildProcW", &HookedDefMDIChildProcW, 0, nullptr),
    ROW(122, "USER32.DLL", "CallWindowProcA", &HookedCallWindowProcA, 0, nullptr),
    ROW(123, "USER32.DLL", "CallWindowProcW", &HookedCallWindowProcW, 0, nullptr),
    ROW(134, "DWMAPI.DLL", "DwmExtendFrameIntoClientArea", &HookedDwmExtendFrameIntoClientArea, 0, &Win7),
    ROW(93, "USER32.DLL", "GetSysColor", &HookedGetSysColor, 4, nullptr),
    ROW(94, "USER32.DLL", "GetSysColorBrush", &HookedGetSysColorBrush, 4, nullptr),
    ROW(95, "USER32.DLL", "DrawEdge", &HookedDrawEdge, 4, nullptr),
    ROW(124, "USER32.DLL", "FillRect", &HookedFillRect, 4, nullptr),
    ROW(125, "GDI32.DLL", "DeleteObject", &HookedDeleteObject, 4, nullptr),
    ROW(101, "UXTHEME.DLL", "OpenThemeData", &HookedOpenThemeData, 4, nullptr),
    ROW(102, "UXTHEME.DLL", "DrawThemeBackground", &HookedDrawThemeBackground, 4, nullptr),
    ROW(103, "UXTHEME.DLL", "CloseThemeData", &HookedCloseThemeData, 4, nullptr),
    ROW(104, "UXTHEME.DLL", "GetThemeColor", &HookedGetThemeColor, 4, nullptr),
    ROW(105, "UXTHEME.DLL", "GetThemeInt", &HookedGetThemeInt, 4, nullptr),
    ROW(106, "UXTHEME.DLL", "IsAppThemed", &HookedIsAppThemed, 4, nullptr),
    ROW(107, "UXTHEME.DLL", "IsThemeActive", &HookedIsThemeActive, 4, nullptr),
    ROW(108, "UXTHEME.DLL", "GetCurrentThemeName", &HookedGetCurrentThemeName, 4, nullptr),
    ROW(109, "UXTHEME.DLL", "GetThemeSysBool", &HookedGetThemeSysBool, 4, nullptr),
    ROW(110, "UXTHEME.DLL", "GetThemeSysColor", &HookedGetThemeSysColor, 4, nullptr),
    ROW(111, "UXTHEME.DLL", "GetThemePartSize", &HookedGetThemePartSize, 4, nullptr),
    ROW(96, "USER32.DLL", "DrawFrameControl", &HookedDrawFrameControl, 4, nullptr),
    ROW(97, "USER32.DLL", "SetScrollInfo", &HookedSetScrollInfo, 2, nullptr),
    ROW(98, "USER32.DLL", "SetScrollPos", &HookedSetScrollPos, 2, nullptr),
    ROW(99, "USER32.DLL", "GetScrollInfo", &HookedGetScrollInfo, 2, nullptr),
    ROW(100, "USER32.DLL", "EnableScrollBar", &HookedEnableScrollBar, 2, nullptr),
    ROW(132, "USER32.DLL", "DrawMenuBar", &HookedDrawMenuBar, 2, nullptr),
    ROW(112, "USER32.DLL", "SystemParametersInfoA", &HookedSystemParametersInfoA, 3, nullptr),
    ROW(113, "USER32.DLL", "SystemParametersInfoW", &HookedSystemParametersInfoW, 3, nullptr),
    ROW(126, "USER32.DLL", "AdjustWindowRectEx", &HookedAdjustWindowRectEx, 3, nullptr),
    ROW(127, "USER32.DLL", "AdjustWindowRect", &HookedAdjustWindowRect, 3, nullptr),
    ROW(128, "USER32.DLL", "GetSystemMetrics", &HookedGetSystemMetrics, 3, nullptr),
    ROW(129, "USER32.DLL", "TrackPopupMenu", &HookedTrackPopupMenu, 8, nullptr),
    ROW(130, "USER32.DLL", "TrackPopupMenuEx", &TrackPopupMenuExEntry<130>, 8, nullptr),
    ROW(131, "WIN32U.DLL", "NtUserTrackPopupMenuEx", &TrackPopupMenuExEntry<131>, 8, &Win7),
    ROW(133, "USER32.DLL", "GetMenuItemRect", &HookedGetMenuItemRect, 8, nullptr),
};
} // namespace

// Returns the first row of the array, which holds QTK_API_HOOK_SLOTS rows.
const QTK_HOOKED_FUNCTION_ROW* HookedFunctionTable()
{
    return g_rows;
}

// Linear search where the first match wins and a slot no row lists gives null. For example,
// HookedFunctionRow(116) passes the DefWindowProc, DefFrameProc and DefDlgProc rows before it
// reaches DefMDIChildProcA.
const QTK_HOOKED_FUNCTION_ROW* HookedFunctionRow(int slot)
{
    for (const QTK_HOOKED_FUNCTION_ROW& row : g_rows)
        if (row.nSlot == slot)
            return &row;
    return nullptr;
}
