// The link-safe road's primitives against the plain calls a program without the road would make, on
// a folder six levels deep (as deep as setup's work folder):
//   hold        held_folder::hold and release        against opening and closing the folder
//   still held  held_folder::still_held               against opening and closing the folder
//   handle      handle_is_at on an open file          against GetFileInformationByHandle
//   delete file delete_file_without_link              against DeleteFileW
//   delete tree delete_tree_without_links, 10 entries against FindFirstFile, DeleteFileW, RemoveDirectoryW
// Each figure is the median of its repetitions in milliseconds; the plain call is the floor of the
// same run. Not a test: run it by hand under Wine,
//     wine build/bench/bench_link_road.exe [repetitions]
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "utility/gr1/paths.h"

namespace gr1 = Quelt::gr1;

namespace {

const wchar_t* const kBase = L"C:\\z7bench_road";

bool writeFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, "road", 4, &written, nullptr);
    CloseHandle(file);
    return true;
}

// Six files, a folder with two files, and an empty folder: ten entries.
bool makeTree(const std::wstring& tree)
{
    if (!CreateDirectoryW(tree.c_str(), nullptr))
        return false;
    bool ok = true;
    for (int i = 0; i < 6; ++i)
        ok = writeFile(tree + L"\\file" + std::to_wstring(i) + L".dat") && ok;
    ok = CreateDirectoryW((tree + L"\\sub").c_str(), nullptr) && ok;
    ok = writeFile(tree + L"\\sub\\a.dat") && writeFile(tree + L"\\sub\\b.dat") && ok;
    return CreateDirectoryW((tree + L"\\empty").c_str(), nullptr) && ok;
}

bool plainDeleteTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        ok = ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? plainDeleteTree(path)
                                                                  : DeleteFileW(path.c_str()) != FALSE) &&
             ok;
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return RemoveDirectoryW(folder.c_str()) != FALSE && ok;
}

HANDLE openFolder(const std::wstring& folder)
{
    return CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Median time of `run` over the repetitions; `prepare` runs untimed before each one. A run that
// fails makes the whole figure void.
double timed(int repetitions, const std::function<bool()>& run, const std::function<bool()>& prepare, bool& failed)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare && !prepare()) {
            failed = true;
            return 0;
        }
        const double start = BenchNowMs();
        const bool ok = run();
        times.push_back(BenchNowMs() - start);
        if (!ok) {
            failed = true;
            return 0;
        }
    }
    return BenchMedian(times);
}

void report(const char* what, double road, double plain, const char* floor)
{
    std::printf("%-12s road %8.3f ms   plain %8.3f ms  %6.1fx   (plain: %s)\n", what, road, plain,
                plain > 0 ? road / plain : 0.0, floor);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int repetitions = argc >= 2 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 15;
    gr1::delete_tree_without_links(kBase);
    std::wstring folder = kBase;
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* level : {L"Product Folder", L"Install", L"Work(1.2.3)", L"package"}) {
        folder = folder + L"\\" + level;
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    folder += L"\\held";
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        std::fprintf(stderr, "cannot make the bench folder\n");
        return 1;
    }
    std::printf("link-safe road on a folder six levels deep, median of %d repetitions\n", repetitions);
    bool failed = false;

    const double plainOpen = timed(repetitions, [&] {
        HANDLE h = openFolder(folder);
        return h != INVALID_HANDLE_VALUE && CloseHandle(h);
    }, nullptr, failed);
    const double hold = timed(repetitions, [&] {
        gr1::held_folder held;
        return held.hold(folder);
    }, nullptr, failed);
    report("hold", hold, plainOpen, "open and close the folder");

    gr1::held_folder held;
    if (!held.hold(folder)) {
        std::fprintf(stderr, "cannot hold the bench folder\n");
        return 1;
    }
    const double still = timed(repetitions, [&] { return held.still_held(); }, nullptr, failed);
    report("still held", still, plainOpen, "open and close the folder");
    held.release();

    const std::wstring file = folder + L"\\one.dat";
    if (!writeFile(file)) {
        std::fprintf(stderr, "cannot write the bench file\n");
        return 1;
    }
    HANDLE open = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const double plainInfo = timed(repetitions, [&] {
        BY_HANDLE_FILE_INFORMATION info;
        return GetFileInformationByHandle(open, &info) != FALSE;
    }, nullptr, failed);
    const double at = timed(repetitions, [&] { return gr1::handle_is_at(open, file); }, nullptr, failed);
    CloseHandle(open);
    report("handle", at, plainInfo, "GetFileInformationByHandle");

    const auto makeFile = [&] { return writeFile(file); };
    const double plainDelete = timed(repetitions, [&] { return DeleteFileW(file.c_str()) != FALSE; }, makeFile, failed);
    const double roadDelete = timed(repetitions, [&] { return gr1::delete_file_without_link(file); }, makeFile, failed);
    report("delete file", roadDelete, plainDelete, "DeleteFileW");

    const std::wstring tree = folder + L"\\tree";
    const auto makeTen = [&] { return makeTree(tree); };
    const double plainTree = timed(repetitions, [&] { return plainDeleteTree(tree); }, makeTen, failed);
    const double roadTree = timed(repetitions, [&] { return gr1::delete_tree_without_links(tree); }, makeTen, failed);
    report("delete tree", roadTree, plainTree, "FindFirstFileW, DeleteFileW, RemoveDirectoryW");

    gr1::delete_tree_without_links(kBase);
    if (failed) {
        std::fprintf(stderr, "a timed call failed: the figures above are void\n");
        return 1;
    }
    return 0;
}
