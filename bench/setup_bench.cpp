// Setup's own overhead: wall time of "setup.exe /QUIET" on the demo package against a plain driver
// that does the same work in the same order without setup: the same unpacking, the same programs
// with the same command lines (read from the recording stand-ins during a first, untimed setup run)
// and "msiexec /i" of the same package with the same properties. Not a test: tools/bench.sh runs it
// under a fresh prefix of the test bed, or by hand from the build tree,
//     wine build/bench/bench_setup.exe [rounds]
#include <windows.h>
#include <msi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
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

void removeDemoProduct()
{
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
    const int rounds = argc >= 2 ? std::max(1, _wtoi(argv[1])) : 3;

    standin_testbed::removeTree(layout);
    CreateDirectoryW(layout.c_str(), nullptr);
    if (!CopyFileW((buildFolder() + L"\\bin\\setup.exe").c_str(), (layout + L"\\setup.exe").c_str(), FALSE) ||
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

    std::vector<double> setupTimes, driverTimes;
    DriverTimes parts;
    for (int round = 0; round < rounds; ++round) {
        removeDemoProduct();
        standin_testbed::removeTree(target);
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        const DWORD code = runAndWait(layout + L"\\setup.exe", quoted(layout + L"\\setup.exe") + L" /QUIET");
        QueryPerformanceCounter(&b);
        if (code != 0) {
            fwprintf(stderr, L"setup.exe /QUIET ended with %lu\n", code);
            return 1;
        }
        setupTimes.push_back(seconds(a, b));

        removeDemoProduct();
        standin_testbed::removeTree(target);
        QueryPerformanceCounter(&a);
        const DWORD driverCode = runAndWait(self, quoted(self) + L" --drive");
        QueryPerformanceCounter(&b);
        DriverTimes one;
        FILE* file = _wfopen(timesFile.c_str(), L"r");
        const bool timesRead = file && fwscanf(file, L"%lf %lf %lf %lf", &one.unpack, &one.runtimes, &one.msi,
                                              &one.tools) == 4;
        if (file)
            fclose(file);
        if (driverCode != 0 || !timesRead) {
            fwprintf(stderr, L"driver ended with %lu\n", driverCode);
            return 1;
        }
        driverTimes.push_back(seconds(a, b));
        parts.unpack += one.unpack;
        parts.runtimes += one.runtimes;
        parts.msi += one.msi;
        parts.tools += one.tools;
        wprintf(L"round %d: setup %.2f s, driver %.2f s\n", round + 1, setupTimes.back(), driverTimes.back());
    }
    removeDemoProduct();
    standin_testbed::removeTree(target);
    standin_testbed::removeTree(layout);
    const double setupMedian = median(setupTimes);
    const double driverMedian = median(driverTimes);
    wprintf(L"median: setup /QUIET %.2f s, driver %.2f s, ratio %.2f (target at most 1.15)\n", setupMedian,
            driverMedian, setupMedian / driverMedian);
    const double work = (parts.unpack + parts.runtimes + parts.msi + parts.tools) / rounds;
    wprintf(L"driver, mean per round: unpack %.2f s, runtime installers %.2f s, msiexec %.2f s, other programs %.2f s,"
            L" its own start and end %.2f s\n",
            parts.unpack / rounds, parts.runtimes / rounds, parts.msi / rounds, parts.tools / rounds,
            std::max(0.0, driverMedian - work));
    wprintf(L"setup's own time beyond the driver (median): %.2f s\n", setupMedian - driverMedian);
    return 0;
}
