// Setup's own overhead: wall time of "setup.exe /QUIET" on the demo package against a plain driver
// that does the same work in the same order without setup: the same unpacking, the same programs
// with the same command lines (read from the recording stand-ins during a first, untimed setup run)
// and "msiexec /i" of the same package with the same properties. Each run goes in a job object whose
// completion port reports every process started inside it, so the times split into the start up to
// the first program, the programs by kind, the work between them and the end, without a change to
// setup. Not a test: tools/bench.sh runs it under a fresh prefix of the test bed, or by hand from
// the build tree,
//     wine build/bench/bench_setup.exe [rounds] [--before <an older setup.exe>]
// With --before, every round runs the older setup too, the runs of a round in turn (driver, setup,
// older setup, then rotated), so that a machine loaded by others weighs on all of them alike.
#include <windows.h>
#include <msi.h>
#include <psapi.h>
#include <winsvc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "setup/product/edition.h"
#include "setup/engine/package_container.h"
#include "tests/common/standin_testbed.h"
#include "tools/demo/demo_container.h"

namespace {

std::wstring selfFolder()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring full(const std::wstring& relative)
{
    wchar_t path[MAX_PATH] = {};
    GetFullPathNameW(relative.c_str(), MAX_PATH, path, nullptr);
    return path;
}

// build\bench -> build
std::wstring buildFolder() { return full(selfFolder() + L"\\.."); }

double seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

double nowSeconds()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// A program started inside a traced run: seconds from the run's start, its file, and how much
// memory the traced program held when the start was reported (Wine forks the starting process to
// make a new one, so its size weighs on every start).
struct ChildRun {
    double start = -1, end = -1;
    std::wstring image;
    double starterWorkingSetMb = -1, starterPrivateMb = -1;
};

struct TracedRun {
    double total = 0;
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<ChildRun> children;
};

// Runs a program in a job whose completion port reports each process started inside it (the
// program's children and theirs). A process's file is read when it ends: while it starts, Wine
// does not tell it yet.
bool runTraced(const std::wstring& program, std::wstring commandLine, TracedRun& run)
{
    run = TracedRun();
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {job, port};
    if (!job || !port ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof(association))) {
        fwprintf(stderr, L"cannot make the tracing job (%lu)\n", GetLastError());
        return false;
    }
    STARTUPINFOW si = {sizeof(si)};
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    const double start = nowSeconds();
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &si, &pi)) {
        CloseHandle(port);
        CloseHandle(job);
        return false;
    }
    std::map<DWORD, size_t> byId;
    std::map<DWORD, HANDLE> handles;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread listener([&] {
        struct Done {
            HANDLE event;
            ~Done() { SetEvent(event); }
        } signal{done};
        for (;;) {
            DWORD message = 0;
            ULONG_PTR key = 0;
            LPOVERLAPPED detail = nullptr;
            if (!GetQueuedCompletionStatus(port, &message, &key, &detail, INFINITE))
                return;
            const double at = nowSeconds() - start;
            const DWORD id = DWORD(reinterpret_cast<ULONG_PTR>(detail));
            if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO || message == 0)
                return;
            if (id == pi.dwProcessId)
                continue;
            if (message == JOB_OBJECT_MSG_NEW_PROCESS) {
                byId[id] = run.children.size();
                run.children.push_back(ChildRun());
                run.children.back().start = at;
                PROCESS_MEMORY_COUNTERS memory = {sizeof(memory)};
                if (K32GetProcessMemoryInfo(pi.hProcess, &memory, sizeof(memory))) {
                    run.children.back().starterWorkingSetMb = memory.WorkingSetSize / 1048576.0;
                    run.children.back().starterPrivateMb = memory.PagefileUsage / 1048576.0;
                }
                handles[id] = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
            } else if ((message == JOB_OBJECT_MSG_EXIT_PROCESS || message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS) &&
                       byId.count(id)) {
                ChildRun& child = run.children[byId[id]];
                child.end = at;
                wchar_t image[MAX_PATH] = {};
                DWORD size = MAX_PATH;
                if (handles[id] && QueryFullProcessImageNameW(handles[id], 0, image, &size))
                    child.image = image;
                if (handles[id])
                    CloseHandle(handles[id]);
                handles.erase(id);
                byId.erase(id);
            }
        }
    });
    AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    run.total = nowSeconds() - start;
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The last process's end is reported once the job is empty; a program left running ends the
    // wait for it after a while.
    if (WaitForSingleObject(done, 10000) == WAIT_TIMEOUT)
        PostQueuedCompletionStatus(port, 0, 0, nullptr);
    listener.join();
    CloseHandle(done);
    for (auto& open : handles)
        if (open.second)
            CloseHandle(open.second);
    CloseHandle(port);
    CloseHandle(job);
    return true;
}

// Starts a program and waits for it; the command line is used as it stands (the driver replays
// recorded ones). Hidden and without a console, as setup starts the system tools.
DWORD runAndWait(const std::wstring& program, std::wstring commandLine, const std::wstring& folder = std::wstring(),
                 DWORD flags = 0)
{
    STARTUPINFOW si = {sizeof(si)};
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, flags, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return 0xFFFFFFFF;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// A service an earlier run installed is stopped and deleted: setup would do that before its own
// install (through the service manager, which the recording does not see), and the driver
// would find it in place.
void removeService(const wchar_t* name)
{
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = manager ? OpenServiceW(manager, name, SERVICE_ALL_ACCESS) : nullptr;
    if (service) {
        SERVICE_STATUS status = {};
        if (ControlService(service, SERVICE_CONTROL_STOP, &status)) {
            for (int i = 0; i < 600 && QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_STOPPED;
                 ++i)
                Sleep(50);
        }
        DeleteService(service);
        CloseServiceHandle(service);
    }
    if (manager)
        CloseServiceHandle(manager);
}

void removeDemoProduct()
{
    for (const wchar_t* service : {L"Z7Client.Service.HDPlayer", L"Bonjour Service"})
        removeService(service);
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MsiConfigureProductExW(L"{2F6B9C14-3D7A-4E58-9B02-6C1D8E4F7A35}", 0xFFFF, INSTALLSTATE_ABSENT,
                           L"REBOOT=\"ReallySuppress\"");
}

const wchar_t* const kSystemTools[] = {L"netsh.exe", L"icacls.exe", L"net.exe", L"sc.exe"};
const wchar_t* const kBackup = L".z7bench";

std::wstring fileName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

bool endsWithNoCase(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// One program start of a setup run, as the driver replays it.
struct Step {
    enum Kind { SystemTool, RuntimeInstaller, ProductProgram } kind;
    std::wstring program;     // system tool: its path; runtime installer: its path inside the package
    std::wstring commandLine; // as setup passed it
};

// The programs a quiet installation starts, in order, read from the stand-ins' log of one setup run
// (the system tools replaced by recorders for that run, then put back).
bool recordSetupRun(const std::wstring& layout, const std::wstring& target, std::vector<Step>& steps)
{
    const std::wstring log = standin_testbed::freshFolder(L"z7bench_log") + L"\\standins.log";
    for (const wchar_t* tool : kSystemTools) {
        const std::wstring standin = buildFolder() + L"\\tests\\standins\\" + tool;
        if (!standin_testbed::placeSystemToolStandin(tool, standin, kBackup)) {
            fwprintf(stderr, L"cannot place the recording %ls\n", tool);
            return false;
        }
    }
    SetEnvironmentVariableW(L"Z7_STANDIN_LOG", log.c_str());
    removeDemoProduct();
    standin_testbed::removeTree(target);
    const DWORD code = runAndWait(layout + L"\\setup.exe", quoted(layout + L"\\setup.exe") + L" /QUIET");
    SetEnvironmentVariableW(L"Z7_STANDIN_LOG", nullptr);
    for (const wchar_t* tool : kSystemTools)
        standin_testbed::restoreSystemTool(tool, kBackup);
    if (code != 0) {
        fwprintf(stderr, L"recording run: setup.exe /QUIET ended with %lu\n", code);
        return false;
    }
    const std::wstring system = standin_testbed::systemFolder();
    for (const standin_testbed::StandinRecord& record : standin_testbed::readStandinLog(log, nullptr)) {
        Step step;
        step.commandLine = record.commandLine;
        const std::wstring name = fileName(record.program);
        bool tool = false;
        for (const wchar_t* t : kSystemTools)
            tool = tool || _wcsicmp(name.c_str(), t) == 0;
        if (tool) {
            step.kind = Step::SystemTool;
            step.program = system + L"\\" + name; // the real tool again
        } else if (endsWithNoCase(name, L".exe") && record.program.find(L"vcredist_") != std::wstring::npos) {
            // "...\vcredist_vNNN\vcredist_xNN.exe": found again in the driver's own unpacked package.
            step.kind = Step::RuntimeInstaller;
            const size_t cut = record.program.rfind(L'\\', record.program.size() - name.size() - 2);
            step.program = record.program.substr(cut + 1);
        } else {
            step.kind = Step::ProductProgram;
            step.program = record.program;
        }
        steps.push_back(step);
    }
    return true;
}

struct DriverTimes {
    double unpack = 0, runtimes = 0, msi = 0, tools = 0;
};

// The same work as setup's quiet installation, without setup (the product removed beforehand): unpack, the recorded programs in their
// order with msiexec where setup runs the Windows Installer (after the runtime installers, before
// the first step that follows them).
bool runDriver(const std::wstring& layout, const std::wstring& target, const std::vector<Step>& steps,
               DriverTimes& times)
{
    const std::wstring work = target + L"\\work";
    CreateDirectoryW(target.c_str(), nullptr);
    CreateDirectoryW(work.c_str(), nullptr);
    const std::wstring package = work + L"\\" + Quelt::kEditionPackageName;
    const std::wstring msiexec = standin_testbed::systemFolder() + L"\\msiexec.exe";
    const std::wstring msiArguments = quoted(msiexec) + L" /i " + quoted(package + L"\\VYX.msi") + L" TARGETDIR=" +
                                      quoted(target) + L" ARPSYSTEMCOMPONENT=1 UILevel=2 MsiLogging=v"
                                      L" MsiLogFileLocation=" + quoted(work + L"\\msi.log") +
                                      L" REBOOT=\"ReallySuppress\" /qn";
    size_t msiBefore = 0; // index of the step that follows the last runtime installer
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Step::RuntimeInstaller)
            msiBefore = i + 1;

    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    if (!Quelt::unpackPackageFile((layout + L"\\bin").c_str(), work.c_str(), Quelt::kEditionPackageName)) {
        fwprintf(stderr, L"driver: unpacking failed\n");
        return false;
    }
    QueryPerformanceCounter(&b);
    times.unpack += seconds(a, b);
    for (size_t i = 0; i <= steps.size(); ++i) {
        if (i == msiBefore) {
            QueryPerformanceCounter(&a);
            const DWORD code = runAndWait(msiexec, msiArguments);
            QueryPerformanceCounter(&b);
            times.msi += seconds(a, b);
            if (code != 0) {
                fwprintf(stderr, L"driver: msiexec ended with %lu\n", code);
                return false;
            }
        }
        if (i == steps.size())
            break;
        const Step& step = steps[i];
        QueryPerformanceCounter(&a);
        if (step.kind == Step::RuntimeInstaller) {
            const std::wstring program = package + L"\\" + step.program;
            runAndWait(program, step.commandLine, program.substr(0, program.rfind(L'\\')));
            QueryPerformanceCounter(&b);
            times.runtimes += seconds(a, b);
        } else {
            runAndWait(step.program, step.commandLine, std::wstring(),
                       step.kind == Step::SystemTool ? DETACHED_PROCESS : 0);
            QueryPerformanceCounter(&b);
            times.tools += seconds(a, b);
        }
    }
    return true;
}

// The steps as lines of "<kind>\t<program>\t<command line>", for the driver process.
bool writeSteps(const std::wstring& path, const std::vector<Step>& steps)
{
    FILE* file = _wfopen(path.c_str(), L"w, ccs=UTF-8");
    if (!file)
        return false;
    for (const Step& step : steps)
        fwprintf(file, L"%d\t%ls\t%ls\n", int(step.kind), step.program.c_str(), step.commandLine.c_str());
    return fclose(file) == 0;
}

std::vector<Step> readSteps(const std::wstring& path)
{
    std::vector<Step> steps;
    FILE* file = _wfopen(path.c_str(), L"r, ccs=UTF-8");
    if (!file)
        return steps;
    std::wstring line;
    wchar_t buffer[4096];
    while (fgetws(buffer, 4096, file)) {
        line += buffer;
        if (line.empty() || line.back() != L'\n')
            continue;
        line.pop_back();
        const size_t tab1 = line.find(L'\t'), tab2 = line.find(L'\t', tab1 + 1);
        if (tab1 != std::wstring::npos && tab2 != std::wstring::npos)
            steps.push_back({Step::Kind(_wtoi(line.substr(0, tab1).c_str())), line.substr(tab1 + 1, tab2 - tab1 - 1),
                             line.substr(tab2 + 1)});
        line.clear();
    }
    fclose(file);
    return steps;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The kinds of programs a run starts, by file name.
enum ProgramKind { KindTools, KindRuntimes, KindMsiexec, KindOther, KindCount };
const wchar_t* const kKindNames[KindCount] = {L"system tools", L"runtime installers", L"msiexec", L"other programs"};

ProgramKind kindOf(const std::wstring& image)
{
    const std::wstring name = fileName(image);
    for (const wchar_t* tool : kSystemTools)
        if (_wcsicmp(name.c_str(), tool) == 0)
            return KindTools;
    if (_wcsicmp(name.c_str(), L"net1.exe") == 0)
        return KindTools;
    if (image.find(L"vcredist_") != std::wstring::npos)
        return KindRuntimes;
    if (_wcsicmp(name.c_str(), L"msiexec.exe") == 0)
        return KindMsiexec;
    return KindOther;
}

// Seconds covered by the intervals together (overlaps counted once).
double covered(std::vector<std::pair<double, double>> spans)
{
    std::sort(spans.begin(), spans.end());
    double sum = 0, from = -1, to = -1;
    for (const auto& span : spans) {
        if (span.first > to) {
            sum += to - from;
            from = span.first;
            to = span.second;
        } else {
            to = std::max(to, span.second);
        }
    }
    return sum + (to - from);
}

// Where a traced run's time went, in seconds.
struct RunParts {
    double total = 0;
    double toFirstProgram = 0;   // from the start to the first program
    double kinds[KindCount] = {}; // the programs of each kind, running
    unsigned counts[KindCount] = {};
    double between = 0;          // the run's own work between its programs
    double afterLastProgram = 0; // from the last program's end to the end
    // The traced program's working set and private bytes when its system tools started, in MB
    // (median over its tool starts; -1 when it started none or its memory could not be read).
    double toolStartWorkingSetMb = -1, toolStartPrivateMb = -1;
};

RunParts partsOf(const TracedRun& run)
{
    RunParts parts;
    parts.total = run.total;
    if (run.children.empty()) {
        parts.toFirstProgram = run.total;
        return parts;
    }
    std::vector<std::pair<double, double>> all, byKind[KindCount];
    std::vector<double> workingSets, privates;
    double first = run.total, last = 0;
    for (const ChildRun& child : run.children) {
        const double end = child.end < 0 ? run.total : child.end;
        const ProgramKind kind = kindOf(child.image);
        if (kind == KindTools && child.starterWorkingSetMb >= 0) {
            workingSets.push_back(child.starterWorkingSetMb);
            privates.push_back(child.starterPrivateMb);
        }
        all.emplace_back(child.start, end);
        byKind[kind].emplace_back(child.start, end);
        ++parts.counts[kind];
        first = std::min(first, child.start);
        last = std::max(last, end);
    }
    for (int kind = 0; kind < KindCount; ++kind)
        parts.kinds[kind] = byKind[kind].empty() ? 0 : covered(byKind[kind]);
    parts.toFirstProgram = first;
    parts.afterLastProgram = std::max(0.0, run.total - last);
    parts.between = std::max(0.0, (last - first) - covered(all));
    if (!workingSets.empty()) {
        parts.toolStartWorkingSetMb = median(workingSets);
        parts.toolStartPrivateMb = median(privates);
    }
    return parts;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring layout = L"C:\\z7bench_setup";
    const std::wstring target = L"C:\\z7bench_target";
    const std::wstring stepsFile = layout + L"\\steps.txt";
    const std::wstring timesFile = layout + L"\\driver-times.txt";
    // The driver, a process of its own like setup: "bench_setup.exe --drive".
    if (argc >= 2 && std::wstring(argv[1]) == L"--drive") {
        DriverTimes times;
        if (!runDriver(layout, target, readSteps(stepsFile), times))
            return 1;
        FILE* file = _wfopen(timesFile.c_str(), L"w");
        if (!file)
            return 1;
        fwprintf(file, L"%f %f %f %f\n", times.unpack, times.runtimes, times.msi, times.tools);
        fclose(file);
        return 0;
    }
    int rounds = 3;
    std::wstring before;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--before" && i + 1 < argc)
            before = argv[++i];
        else
            rounds = std::max(1, _wtoi(argv[i]));
    }

    standin_testbed::removeTree(layout);
    CreateDirectoryW(layout.c_str(), nullptr);
    if (!CopyFileW((buildFolder() + L"\\bin\\setup.exe").c_str(), (layout + L"\\setup.exe").c_str(), FALSE) ||
        (!before.empty() && !CopyFileW(before.c_str(), (layout + L"\\setup-before.exe").c_str(), FALSE)) ||
        !demo::writeDemoContainer(buildFolder(), layout)) {
        fwprintf(stderr, L"cannot lay out setup and its container\n");
        return 1;
    }
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                   static_cast<DWORD>((target.size() + 1) * 2));
    RegCloseKey(key);

    std::vector<Step> steps;
    if (!recordSetupRun(layout, target, steps))
        return 1;
    size_t counts[3] = {};
    for (const Step& step : steps)
        ++counts[step.kind];
    if (!writeSteps(stepsFile, steps)) {
        fwprintf(stderr, L"cannot write %ls\n", stepsFile.c_str());
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::map<std::wstring, unsigned> perProgram;
    for (const Step& step : steps)
        ++perProgram[fileName(step.program)];
    wprintf(L"recorded: %u system tool runs, %u runtime installer runs, %u product program runs (",
            unsigned(counts[Step::SystemTool]), unsigned(counts[Step::RuntimeInstaller]),
            unsigned(counts[Step::ProductProgram]));
    for (const auto& entry : perProgram)
        wprintf(L" %ls %u", entry.first.c_str(), entry.second);
    wprintf(L" )\n");

    // The runs of a round: the driver, setup and, when given, the older setup, in turn.
    struct Variant {
        const wchar_t* name;
        std::wstring program, commandLine;
        std::vector<RunParts> runs;
        std::map<std::wstring, unsigned> programs; // started in the first round, by file name
    };
    std::vector<Variant> variants = {
        {L"driver", self, quoted(self) + L" --drive", {}},
        {L"setup", layout + L"\\setup.exe", quoted(layout + L"\\setup.exe") + L" /QUIET", {}},
    };
    if (!before.empty())
        variants.push_back({L"older setup", layout + L"\\setup-before.exe",
                            quoted(layout + L"\\setup-before.exe") + L" /QUIET", {}});
    DriverTimes parts;
    for (int round = 0; round < rounds; ++round) {
        wprintf(L"round %d:", round + 1);
        for (size_t turn = 0; turn < variants.size(); ++turn) {
            Variant& variant = variants[(turn + size_t(round)) % variants.size()];
            removeDemoProduct();
            standin_testbed::removeTree(target);
            TracedRun run;
            if (!runTraced(variant.program, variant.commandLine, run) || run.exitCode != 0) {
                fwprintf(stderr, L"\n%ls ended with %lu\n", variant.name, run.exitCode);
                return 1;
            }
            variant.runs.push_back(partsOf(run));
            if (round == 0)
                for (const ChildRun& child : run.children)
                    ++variant.programs[fileName(child.image)];
            wprintf(L" %ls %.2f s", variant.name, run.total);
            if (&variant == &variants[0]) {
                DriverTimes one;
                FILE* file = _wfopen(timesFile.c_str(), L"r");
                const bool timesRead = file && fwscanf(file, L"%lf %lf %lf %lf", &one.unpack, &one.runtimes,
                                                      &one.msi, &one.tools) == 4;
                if (file)
                    fclose(file);
                if (!timesRead) {
                    fwprintf(stderr, L"\nthe driver's times are missing\n");
                    return 1;
                }
                parts.unpack += one.unpack;
            }
        }
        wprintf(L"\n");
    }
    removeDemoProduct();
    standin_testbed::removeTree(target);
    standin_testbed::removeTree(layout);

    // Medians over the rounds, part by part (so the parts need not add up to the median total).
    const auto medianOf = [](const Variant& variant, double RunParts::*part) {
        std::vector<double> values;
        for (const RunParts& run : variant.runs)
            values.push_back(run.*part);
        return median(values);
    };
    const auto medianOfKind = [](const Variant& variant, int kind) {
        std::vector<double> values;
        for (const RunParts& run : variant.runs)
            values.push_back(run.kinds[kind]);
        return median(values);
    };
    const double driverMedian = medianOf(variants[0], &RunParts::total);
    for (size_t i = 1; i < variants.size(); ++i) {
        const double median = medianOf(variants[i], &RunParts::total);
        wprintf(L"median of %d rounds: %ls /QUIET %.2f s, driver %.2f s, ratio %.3f (target at most 1.15)\n", rounds,
                variants[i].name, median, driverMedian, median / driverMedian);
    }
    wprintf(L"\nparts, median seconds    ");
    for (const Variant& variant : variants)
        wprintf(L"%14ls", variant.name);
    wprintf(L"\n");
    const auto row = [&](const wchar_t* label, const std::function<double(const Variant&)>& value) {
        wprintf(L"%-25ls", label);
        for (const Variant& variant : variants)
            wprintf(L"%14.2f", value(variant));
        wprintf(L"\n");
    };
    row(L"start to first program", [&](const Variant& v) { return medianOf(v, &RunParts::toFirstProgram); });
    for (int kind = 0; kind < KindCount; ++kind) {
        wchar_t label[64];
        swprintf(label, 64, L"%ls (%u/%u)", kKindNames[kind], variants[0].runs.front().counts[kind],
                 variants[1].runs.front().counts[kind]);
        row(label, [&](const Variant& v) { return medianOfKind(v, kind); });
    }
    row(L"own work between programs", [&](const Variant& v) { return medianOf(v, &RunParts::between); });
    row(L"end after last program", [&](const Variant& v) { return medianOf(v, &RunParts::afterLastProgram); });
    row(L"total", [&](const Variant& v) { return medianOf(v, &RunParts::total); });
    wprintf(L"at tool start, MB\n");
    row(L"  working set", [&](const Variant& v) { return medianOf(v, &RunParts::toolStartWorkingSetMb); });
    row(L"  private bytes", [&](const Variant& v) { return medianOf(v, &RunParts::toolStartPrivateMb); });
    wprintf(L"(runs per kind: driver/setup; the driver unpacks before its first program, %.2f s on the mean, and\n"
            L" setup installs the package in its own process, between its programs, where the driver runs msiexec)\n",
            parts.unpack / rounds);
    for (const Variant& variant : variants) {
        wprintf(L"programs of the first round, %ls:", variant.name);
        for (const auto& program : variant.programs)
            wprintf(L" %ls %u", program.first.c_str(), program.second);
        wprintf(L"\n");
    }
    for (size_t i = 1; i < variants.size(); ++i) {
        const Variant& v = variants[i];
        const Variant& d = variants[0];
        wprintf(L"%ls's own time beyond the driver (median) %.2f s: start %+.2f s, system tools %+.2f s, runtime"
                L" installers %+.2f s, installing the package %+.2f s (own work between programs against the"
                L" driver's msiexec and its own work between), end %+.2f s\n",
                v.name, medianOf(v, &RunParts::total) - driverMedian,
                medianOf(v, &RunParts::toFirstProgram) - medianOf(d, &RunParts::toFirstProgram),
                medianOfKind(v, KindTools) - medianOfKind(d, KindTools),
                medianOfKind(v, KindRuntimes) - medianOfKind(d, KindRuntimes),
                medianOf(v, &RunParts::between) + medianOfKind(v, KindMsiexec) - medianOf(d, &RunParts::between) -
                    medianOfKind(d, KindMsiexec),
                medianOf(v, &RunParts::afterLastProgram) - medianOf(d, &RunParts::afterLastProgram));
    }
    return 0;
}
