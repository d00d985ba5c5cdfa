// Wall time of "setup.exe /QUIET" on the demo package, next to a baseline measured in the same
// run: unpacking the same container and "msiexec /i" of the same package with the same
// properties. Not a test: tools/bench.sh runs it under the test bed's prefix and display, or by
// hand from the build tree,
//     wine build/bench/bench_setup.exe [rounds]
// It also serves tools/main.sh: "bench_setup.exe --make-container <setup folder>" only writes the
// demo container into "<setup folder>\bin".
#include <windows.h>
#include <msi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "setup/engine/edition.h"
#include "setup/engine/package_container.h"
#include "tests/setup/engine/unpack/qpk_writer.h"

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

// build\bench -> build\tests\demo_package, build\tests\standins, build\bin
std::wstring buildFolder() { return full(selfFolder() + L"\\.."); }

bool makeContainer(const std::wstring& setupFolder)
{
    std::string msi, runtime;
    if (!qpkfix::readBytes(buildFolder() + L"\\tests\\demo_package\\VyxClient.msi", msi) ||
        !qpkfix::readBytes(buildFolder() + L"\\tests\\standins\\standin_runtime_installer.exe", runtime)) {
        fwprintf(stderr, L"demo package or runtime stand-in not built\n");
        return false;
    }
    std::vector<qpkfix::Entry> entries;
    entries.push_back({L"VYX.msi", msi});
    for (const wchar_t* name : {L"vcredist_v142\\vcredist_x64.exe", L"vcredist_v142\\vcredist_x86.exe",
                                L"vcredist_v80\\vcredist_x64.exe", L"vcredist_v80\\vcredist_x86.exe"})
        entries.push_back({name, runtime});
    CreateDirectoryW((setupFolder + L"\\bin").c_str(), nullptr);
    return qpkfix::writeBytes(setupFolder + L"\\bin\\" + Quelt::kEditionPackageName + L".qpk",
                              qpkfix::buildContainer(entries, true));
}

double seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

DWORD runAndWait(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0xFFFFFFFF;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

void removeDemoProduct()
{
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MsiConfigureProductExW(L"{2F6B9C14-3D7A-4E58-9B02-6C1D8E4F7A35}", 0xFFFF, INSTALLSTATE_ABSENT,
                           L"REBOOT=\"ReallySuppress\"");
}

void removeTree(const std::wstring& path)
{
    std::wstring from = path + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && std::wstring(argv[1]) == L"--make-container")
        return makeContainer(argv[2]) ? 0 : 1;
    const int rounds = argc >= 2 ? std::max(1, _wtoi(argv[1])) : 3;

    const std::wstring layout = L"C:\\z7bench_setup";
    const std::wstring target = L"C:\\z7bench_target";
    removeTree(layout);
    CreateDirectoryW(layout.c_str(), nullptr);
    if (!CopyFileW((buildFolder() + L"\\bin\\setup.exe").c_str(), (layout + L"\\setup.exe").c_str(), FALSE) ||
        !makeContainer(layout)) {
        fwprintf(stderr, L"cannot lay out setup and its container\n");
        return 1;
    }
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                   static_cast<DWORD>((target.size() + 1) * 2));
    RegCloseKey(key);

    std::vector<double> setupTimes, baselineTimes;
    for (int round = 0; round < rounds; ++round) {
        removeDemoProduct();
        removeTree(target);
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        const DWORD code = runAndWait(layout + L"\\setup.exe", L"/QUIET");
        QueryPerformanceCounter(&b);
        if (code != 0) {
            fwprintf(stderr, L"setup.exe /QUIET ended with %lu\n", code);
            return 1;
        }
        setupTimes.push_back(seconds(a, b));

        removeDemoProduct();
        removeTree(target);
        const std::wstring work = target + L"\\work";
        CreateDirectoryW(target.c_str(), nullptr);
        CreateDirectoryW(work.c_str(), nullptr);
        QueryPerformanceCounter(&a);
        const bool unpacked = Quelt::unpackPackageFile((layout + L"\\bin").c_str(), work.c_str(),
                                                       Quelt::kEditionPackageName);
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        const std::wstring msiexec = std::wstring(system) + L"\\msiexec.exe";
        const std::wstring arguments = L"/i \"" + work + L"\\" + Quelt::kEditionPackageName +
                                       L"\\VYX.msi\" TARGETDIR=\"" + target + L"\" ARPSYSTEMCOMPONENT=1 UILevel=2"
                                       L" MsiLogging=v MsiLogFileLocation=\"" + work + L"\\msi.log\""
                                       L" REBOOT=\"ReallySuppress\" /qn";
        const DWORD msiCode = runAndWait(msiexec, arguments);
        QueryPerformanceCounter(&b);
        if (!unpacked || msiCode != 0) {
            fwprintf(stderr, L"baseline failed: unpack %d, msiexec %lu\n", unpacked ? 1 : 0, msiCode);
            return 1;
        }
        baselineTimes.push_back(seconds(a, b));
        wprintf(L"round %d: setup %.2f s, baseline %.2f s\n", round + 1, setupTimes.back(), baselineTimes.back());
    }
    removeDemoProduct();
    removeTree(target);
    removeTree(layout);
    std::sort(setupTimes.begin(), setupTimes.end());
    std::sort(baselineTimes.begin(), baselineTimes.end());
    const double setupMedian = setupTimes[setupTimes.size() / 2];
    const double baselineMedian = baselineTimes[baselineTimes.size() / 2];
    wprintf(L"median: setup /QUIET %.2f s, unpack + msiexec %.2f s, ratio %.2f (target at most 1.5)\n", setupMedian,
            baselineMedian, setupMedian / baselineMedian);
    return 0;
}
