/*
 * Gives each test a private folder under the temp directory; the folder is removed with its
 * contents when its ScratchFolder is destroyed. Helpers list a tree, delete one, test whether a
 * path exists and print wide text as ASCII. listTree walks recursively and then sorts, so its
 * results compare equal whatever the enumeration order.
 */
#include "tests/setup/engine/unpack/scratch_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>

namespace unpackfix {

ScratchFolder::ScratchFolder()
{
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    std::wstring base(temp, n);
    // Trailing backslashes are dropped so that path_ never holds a doubled separator.
    while (!base.empty() && base.back() == L'\\')
        base.pop_back();
    // The name joins the process id, a process-wide counter and the tick count. The counter alone
    // tells apart folders that one process makes within the same tick.
    path_ = base + L"\\z7unpack-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter)
            + L"-" + std::to_wstring(GetTickCount());
    // Creates missing parent folders too. The result is not checked.
    SHCreateDirectoryExW(nullptr, path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    deleteTree(path_);
}

std::wstring ScratchFolder::makeFolder(const std::wstring& relative) const
{
    const std::wstring p = sub(relative);
    SHCreateDirectoryExW(nullptr, p.c_str(), nullptr);
    return p;
}

namespace {

void walk(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW fd;
    const std::wstring pattern = root + (relative.empty() ? L"" : L"\\" + relative) + L"\\*";
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring rel = relative.empty() ? name : relative + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Folders get a trailing backslash and are walked before the loop continues.
            out.push_back(rel + L"\\");
            walk(root, rel, out);
        } else {
            out.push_back(rel);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

} // namespace

std::vector<std::wstring> listTree(const std::wstring& root)
{
    std::vector<std::wstring> out;
    walk(root, L"", out);
    std::sort(out.begin(), out.end());
    return out;
}

bool deleteTree(const std::wstring& root)
{
    // An empty root would make the pattern \*, the root of the current drive, so it is refused.
    if (root.empty())
        return false;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((root + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring p = root + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                deleteTree(p);
            } else {
                // Read-only files cannot be deleted, so the attribute is cleared first.
                SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(p.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // Only the removal of root itself decides the result; failures inside the tree are not
    // reported.
    return RemoveDirectoryW(root.c_str()) != 0;
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(char(c));
        } else {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    return out;
}

} // namespace unpackfix
