// Cost of the import-table hook on the functions called on nearly every paint and message:
// GetSysColor, GetSystemMetrics and DefWindowProcW (WM_NULL). Not a test: run by hand under Wine
// with a display (tools/bench.sh).
//
// For each function, nanoseconds per call and heap allocations per call for:
//   1. the direct call with no hook installed (the baseline, same run);
//   2. the hooked call with no style loaded (pass-through);
//   3. the hooked call with a style answering;
//   4. DefWindowProcW routed to a skin object whose handlers leave WM_NULL to the system.
// Ratios are to the baseline. Allocations are counted by this program's own operator new, which
// is what the skin's records are allocated with: the target is 0 for pass-through and answered
// calls and at most 1 for a routed call.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/common/counting_operator_new.h"
#include "toolkit/base/application.h"
#include "toolkit/base/locks.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/skin_manager.h"

namespace
{
double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1e9 / static_cast<double>(f.QuadPart);
}

// Calls through the executable's own import table; never inlined, so every call reads the entry.
__attribute__((noinline)) DWORD CallGetSysColor(int index) { return ::GetSysColor(index); }
__attribute__((noinline)) int CallGetSystemMetrics(int index) { return ::GetSystemMetrics(index); }
__attribute__((noinline)) LRESULT CallDefWindowProcW(HWND hwnd) { return ::DefWindowProcW(hwnd, WM_NULL, 0, 0); }

struct Measure
{
    double ns;
    double allocations;
};

template <typename Fn>
Measure Run(Fn fn, int rounds)
{
    for (int i = 0; i < rounds / 10; ++i)
        fn();
    const long before = allocation_counts::InAll();
    const double t0 = Now();
    for (int i = 0; i < rounds; ++i)
        fn();
    const double t1 = Now();
    return Measure{(t1 - t0) / rounds, static_cast<double>(allocation_counts::InAll() - before) / rounds};
}

LRESULT CALLBACK BenchWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateBenchWindow()
{
    static ATOM atom = 0;
    if (!atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &BenchWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ApiHookBenchWindow";
        atom = ::RegisterClassW(&wc);
    }
    return ::CreateWindowExW(0, L"ApiHookBenchWindow", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

void Report(const char* what, const Measure& m, const Measure& baseline)
{
    std::printf("  %-34s %8.1f ns  x%5.2f  %.3f allocations per call\n", what, m.ns, m.ns / baseline.ns,
                m.allocations);
}
} // namespace

int wmain()
{
    const int rounds = 200000;
    StartApplicationServices(0);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"api_hook_bench_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring ini = folder + L"\\Bench.ini";
    const char text[] = "[SysMetrics]\r\nWindow = 250 251 252\r\nCaptionBarHeight = 23\r\n";
    HANDLE file = ::CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
    ::CloseHandle(file);

    HWND plain = CreateBenchWindow();
    const Measure baseColor = Run([] { CallGetSysColor(COLOR_WINDOW); }, rounds);
    const Measure baseMetrics = Run([] { CallGetSystemMetrics(SM_CYCAPTION); }, rounds);
    const Measure baseDef = Run([plain] { CallDefWindowProcW(plain); }, rounds);

    CQTKSkinManager* manager = SkinManagerInstance();
    manager->SetSkinOptions(15);
    // The hook installed without a style: every replacement passes the call on.
    {
        WriteLockScope lock(manager);
        WriteLockScope hookLock(manager->GetApiHook());
        manager->GetApiHook()->InstallHooks();
    }
    const Measure passColor = Run([] { CallGetSysColor(COLOR_WINDOW); }, rounds);
    const Measure passMetrics = Run([] { CallGetSystemMetrics(SM_CYCAPTION); }, rounds);
    const Measure passDef = Run([plain] { CallDefWindowProcW(plain); }, rounds);
    {
        WriteLockScope lock(manager);
        WriteLockScope hookLock(manager->GetApiHook());
        manager->GetApiHook()->RemoveHooks();
    }

    if (!manager->OpenSkinStyle(folder.c_str(), L"Bench.ini"))
    {
        std::printf("the style did not load\n");
        return 1;
    }
    const Measure styleColor = Run([] { CallGetSysColor(COLOR_WINDOW); }, rounds);
    const Measure styleMetrics = Run([] { CallGetSystemMetrics(SM_CYCAPTION); }, rounds);
    const Measure styleDef = Run([plain] { CallDefWindowProcW(plain); }, rounds);
    HWND skinned = CreateBenchWindow();
    const bool hasObject = manager->FindSkinObject(skinned) != nullptr;
    const Measure routedDef = Run([skinned] { CallDefWindowProcW(skinned); }, rounds);

    std::printf("GetSysColor (%s)\n", CallGetSysColor(COLOR_WINDOW) == RGB(250, 251, 252) ? "style answers" : "?");
    Report("direct, no hook", baseColor, baseColor);
    Report("hooked, no style", passColor, baseColor);
    Report("hooked, style answering", styleColor, baseColor);
    std::printf("GetSystemMetrics (SM_CYCAPTION)\n");
    Report("direct, no hook", baseMetrics, baseMetrics);
    Report("hooked, no style", passMetrics, baseMetrics);
    Report("hooked, style answering", styleMetrics, baseMetrics);
    std::printf("DefWindowProcW (WM_NULL)\n");
    Report("direct, no hook", baseDef, baseDef);
    Report("hooked, no style", passDef, baseDef);
    Report("hooked, window without skin object", styleDef, baseDef);
    Report(hasObject ? "routed to a skin object" : "routed (no skin object!)", routedDef, baseDef);

    ::DestroyWindow(skinned);
    ::DestroyWindow(plain);
    manager->OpenSkinStyle(nullptr, nullptr);
    ::DeleteFileW(ini.c_str());
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
