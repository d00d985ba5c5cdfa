// A system tool started the way setup starts it against the way bench_setup's driver starts it, in
// turn, round by round, so that a machine loaded by others weighs on both alike:
// - setup's way: setup's own launchSystemTool and finishSystemTool (no console, hidden, no handles
//   inherited, the tool raised to high priority, a 30 s wait) on a worker thread of a process that
//   runs at high priority with the 1 ms timer period and setup's two environment values, while
//   the main thread serves messages, as the progress page's does;
// - the driver's way: CreateProcess with the same flags from the main thread of a process at normal
//   priority, waiting without a time limit.
// Every other condition is the same: one process, one prefix, one tool, the same command line.
// A third way starts the tool as the driver does from a process grown by as many touched
// megabytes as given (setup's process holds far more memory than the driver's while its tools
// run): Wine forks the starting process to make each new one, and under emulation that fork costs
// by the size of the starting process. Each run also splits off the start itself (CreateProcess
// until it returns) from the whole run. Not a test: run it by hand under the test bed,
//     wine build/bench/bench_tool_launch.exe [rounds] [megabytes, default 200]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "setup/engine/command_lines.h"

namespace {

const wchar_t kTool[] = L"netsh.exe";
const wchar_t kParameters[] = L"advfirewall firewall delete rule name=\"z7bench-tool-launch\"";

// Milliseconds of the last run's CreateProcess call alone.
double g_startMs = 0;

double asTheDriver()
{
    std::wstring tool;
    if (!Quelt::systemToolPath(kTool, tool))
        return -1;
    std::wstring commandLine = L"\"" + tool + L"\" " + kParameters;
    STARTUPINFOW si = {sizeof(si)};
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    const double start = BenchNowMs();
    if (!CreateProcessW(tool.c_str(), &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                        &si, &pi))
        return -1;
    g_startMs = BenchNowMs() - start;
    WaitForSingleObject(pi.hProcess, INFINITE);
    const double took = BenchNowMs() - start;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return took;
}

DWORD WINAPI setupWorker(void* result)
{
    const double start = BenchNowMs();
    HANDLE process = Quelt::launchSystemTool(kTool, kParameters, nullptr);
    if (!process)
        return 1;
    g_startMs = BenchNowMs() - start;
    Quelt::finishSystemTool(process, 30000, true);
    *static_cast<double*>(result) = BenchNowMs() - start;
    return 0;
}

double asSetup()
{
    double took = -1;
    HANDLE thread = CreateThread(nullptr, 0, &setupWorker, &took, 0, nullptr);
    if (!thread)
        return -1;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    CloseHandle(thread);
    return took;
}

using TimePeriodFn = UINT(WINAPI*)(UINT);

TimePeriodFn winmmFunction(const char* name)
{
    HMODULE winmm = LoadLibraryW(L"winmm.dll");
    return winmm ? reinterpret_cast<TimePeriodFn>(reinterpret_cast<void*>(GetProcAddress(winmm, name))) : nullptr;
}

// Setup's process-wide state while its tools run, on or off.
void setupState(bool on)
{
    static const TimePeriodFn begin = winmmFunction("timeBeginPeriod");
    static const TimePeriodFn end = winmmFunction("timeEndPeriod");
    SetPriorityClass(GetCurrentProcess(), on ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    SetEnvironmentVariableW(L"Z7Client.E2617D652788A473", on ? L"52" : nullptr);
    SetEnvironmentVariableW(L"Z7Client.3DEB7456519697EC", on ? L"7" : nullptr);
    if (begin && end)
        (on ? begin : end)(1);
}

// The driver's way from a process grown by the given megabytes, each page touched.
double asTheDriverGrown(size_t megabytes)
{
    const size_t size = megabytes << 20;
    char* block = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!block)
        return -1;
    for (size_t at = 0; at < size; at += 4096)
        block[at] = char(at >> 12);
    const double took = asTheDriver();
    VirtualFree(block, 0, MEM_RELEASE);
    return took;
}

struct Way {
    const wchar_t* name;
    std::vector<double> whole, start;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 12;
    const size_t megabytes = argc > 2 ? size_t(std::max(1, _wtoi(argv[2]))) : 200;
    // The first start of a tool in a prefix pays for loading it from disk: left out of all.
    if (asTheDriver() < 0) {
        fwprintf(stderr, L"%ls cannot be started\n", kTool);
        return 1;
    }
    Way ways[3] = {{L"as the driver", {}, {}}, {L"as setup", {}, {}}, {L"as the driver, grown", {}, {}}};
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so that none is always the one after a pause.
        for (int turn = 0; turn < 3; ++turn) {
            const int way = (turn + round) % 3;
            setupState(way == 1);
            const double took = way == 0 ? asTheDriver() : way == 1 ? asSetup() : asTheDriverGrown(megabytes);
            setupState(false);
            if (took < 0) {
                fwprintf(stderr, way == 2 ? L"%ls cannot be started, or %u MB cannot be had\n"
                                          : L"%ls cannot be started\n", kTool, unsigned(megabytes));
                return 1;
            }
            ways[way].whole.push_back(took);
            ways[way].start.push_back(g_startMs);
        }
    }
    const double floor = BenchMedian(ways[0].whole);
    wprintf(L"%ls, median of %d rounds (the driver's way is the floor; grown by %u MB):\n", kTool, rounds,
            unsigned(megabytes));
    for (const Way& way : ways)
        wprintf(L"  %-22ls whole run %5.0f ms (%5.0f-%5.0f), of it CreateProcess %5.0f ms, ratio %.2f\n", way.name,
                BenchMedian(way.whole), *std::min_element(way.whole.begin(), way.whole.end()),
                *std::max_element(way.whole.begin(), way.whole.end()), BenchMedian(way.start),
                BenchMedian(way.whole) / floor);
    return 0;
}
