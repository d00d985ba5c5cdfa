#include "utility/gr1/paths.h"

#include <sys/stat.h>
#include <ctime>
#include <malloc.h>

namespace Quelt {

namespace {

bool stat_path(const std::wstring& path, struct _stat64& st)
{
    return _wstat64(path.c_str(), &st) == 0;
}

bool is_dot_entry(const wchar_t* name)
{
    return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

bool delete_tree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        if (is_dot_entry(data.cFileName))
            continue;
        const std::wstring entry = folder + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            ok = gr1::link_remover()(entry.c_str(), data.dwFileAttributes);
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = delete_tree(entry);
        else
            ok = DeleteFileW(entry.c_str()) != FALSE;
    } while (ok && FindNextFileW(search, &data));
    FindClose(search);
    if (!ok)
        return false;
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

} // namespace

bool createDirectories(const Z7String& path)
{
    std::wstring p = path.str();
    if (!p.empty() && p.back() == L'\\')
        p.pop_back();
    struct _stat64 st;
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i] != L'\\' || p[i - 1] == L':' || p[i - 1] == L'\\')
            continue;
        const std::wstring part = p.substr(0, i);
        if (stat_path(part, st)) {
            if (!(st.st_mode & _S_IFDIR))
                return false;
        } else if (!CreateDirectoryW(part.c_str(), nullptr)) {
            return false;
        }
    }
    if (p.empty())
        return false;
    if (stat_path(p, st))
        return (st.st_mode & _S_IFDIR) != 0;
    return CreateDirectoryW(p.c_str(), nullptr) != FALSE;
}

bool deleteDirectoryTree(const Z7String& path)
{
    std::wstring folder = path.str();
    if (folder.empty())
        return false;
    while (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    // The folder itself may be a link: then only the link goes.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return gr1::link_remover()(folder.c_str(), attributes);
    return delete_tree(folder);
}

Z7String currentDirectory()
{
    const DWORD size = 32767;
    auto* buffer = static_cast<wchar_t*>(_aligned_malloc(size * sizeof(wchar_t), 32));
    if (!buffer)
        return Z7String();
    Z7String result;
    const DWORD n = GetCurrentDirectoryW(size, buffer);
    if (n > 0 && n < size)
        result = Z7String(buffer, n);
    _aligned_free(buffer);
    return result;
}

bool pathExists(const Z7String& path)
{
    struct _stat64 st;
    return stat_path(path.str(), st);
}

namespace gr1 {

bool remove_link(const wchar_t* path, DWORD attributes)
{
    // Opened as the reparse point itself, so the deletion can only ever reach the link and never
    // what it points to (RemoveDirectoryW and DeleteFileW would resolve it on some systems).
    HANDLE link = CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE)
        return false;
    // Wine ignores FILE_FLAG_OPEN_REPARSE_POINT and hands out the target, which the deletion would
    // then take (an empty folder or a file): only a handle that is the link itself is used.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(link, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(link);
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    const BOOL marked = SetFileInformationByHandle(link, FileDispositionInfo, &disposition, sizeof(disposition));
    CloseHandle(link);
    return marked != FALSE;
}

bool create_folders_without_links(const std::wstring& folder)
{
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    if (path.empty())
        return false;
    // Levels start after the drive ("C:\") or the share ("\\server\share\").
    size_t start = 0;
    if (path.size() >= 2 && path[1] == L':') {
        start = 3;
    } else if (path.compare(0, 2, L"\\\\") == 0) {
        const size_t server = path.find(L'\\', 2);
        const size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
        if (share == std::wstring::npos)
            return false;
        start = share + 1;
    }
    for (size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != L'\\')
            continue;
        if (i == start)
            continue;
        const std::wstring level = path.substr(0, i);
        DWORD attributes = GetFileAttributesW(level.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return false;
            attributes = GetFileAttributesW(level.c_str());
        }
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
    }
    held_folder made;
    return made.hold(path);
}

bool passes_through_link(const std::wstring& path)
{
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != L'\\')
            continue;
        const DWORD attributes = GetFileAttributesW(path.substr(0, i).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            break;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return true;
    }
    return false;
}

namespace {

// A reparse point, a folder, or a file with other names: nothing to write through.
bool is_unsafe_target(DWORD attributes, DWORD links)
{
    return (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 || links > 1;
}

} // namespace

HANDLE create_file_without_link(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                                bool inheritable)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        DWORD links = 1;
        HANDLE existing = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (existing != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info;
            if (GetFileInformationByHandle(existing, &info))
                links = info.nNumberOfLinks;
            CloseHandle(existing);
        }
        if (is_unsafe_target(attributes, links)) {
            SetLastError(ERROR_CANT_ACCESS_FILE);
            return INVALID_HANDLE_VALUE;
        }
    }
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, inheritable ? TRUE : FALSE};
    HANDLE file = CreateFileW(path.c_str(), access, share, &sa, disposition, flags | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    // A link planted between the check and the open: the open took the link itself, not its target.
    // A link on the way shows in the handle's final path.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) || is_unsafe_target(info.dwFileAttributes, info.nNumberOfLinks) ||
        !handle_is_at(file, path)) {
        CloseHandle(file);
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

std::wstring comparable_path(const std::wstring& path)
{
    std::wstring full(32768, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), DWORD(full.size()), &full[0], nullptr);
    if (n == 0 || n >= full.size())
        return std::wstring();
    full.resize(n);
    // Long names where the path exists; a missing tail keeps its spelling.
    std::wstring long_form(32768, L'\0');
    n = GetLongPathNameW(full.c_str(), &long_form[0], DWORD(long_form.size()));
    if (n != 0 && n < long_form.size()) {
        long_form.resize(n);
        full.swap(long_form);
    }
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

std::wstring final_path_of(HANDLE handle)
{
    std::wstring path(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, &path[0], DWORD(path.size()), FILE_NAME_NORMALIZED);
    if (n >= path.size()) {
        path.assign(n + 1, L'\0');
        n = GetFinalPathNameByHandleW(handle, &path[0], DWORD(path.size()), FILE_NAME_NORMALIZED);
    }
    if (n == 0 || n >= path.size())
        return std::wstring();
    path.resize(n);
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        path = L"\\" + path.substr(7);
    else if (path.compare(0, 4, L"\\\\?\\") == 0)
        path.erase(0, 4);
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

namespace {

bool same_path(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Opens a file or folder as itself (no link followed where the system allows it) for the checks.
HANDLE open_as_itself(const std::wstring& path, DWORD access, DWORD share)
{
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool mark_for_deletion(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

bool delete_checked_tree(const std::wstring& folder, DWORD attributes);

// One entry found in a folder the walk already checked.
bool delete_entry(const std::wstring& path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return gr1::link_remover()(path.c_str(), attributes);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return delete_checked_tree(path, attributes);
    return gr1::delete_file_without_link(path);
}

// Opens a folder of the walk as itself and checks it: a plain folder at its path, through no link.
HANDLE open_checked_folder(const std::wstring& folder, DWORD access, DWORD share)
{
    HANDLE handle = open_as_itself(folder, access, share);
    if (handle != INVALID_HANDLE_VALUE && !gr1::handle_is_at(handle, folder)) {
        CloseHandle(handle);
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool delete_checked_tree(const std::wstring& folder, DWORD attributes)
{
    (void)attributes;
    // Opened and checked before anything inside is touched, and kept open without delete sharing
    // while its entries go: on Windows the folder cannot be swapped meanwhile. The handle must not
    // ask for deletion itself, or the search below could not open the folder.
    HANDLE handle = open_checked_folder(folder, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    bool ok = search != INVALID_HANDLE_VALUE;
    while (ok) {
        if (!is_dot_entry(data.cFileName))
            ok = delete_entry(folder + L"\\" + data.cFileName, data.dwFileAttributes);
        if (ok && !FindNextFileW(search, &data))
            break;
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    CloseHandle(handle);
    if (!ok)
        return false;
    // The empty folder itself, opened for deletion and checked once more.
    handle = open_checked_folder(folder, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ok = mark_for_deletion(handle);
    CloseHandle(handle);
    return ok;
}

} // namespace

bool handle_is_at(HANDLE handle, const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return same_path(final_path_of(handle), comparable_path(path));
}

bool delete_file_without_link(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return link_remover()(path.c_str(), attributes);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    HANDLE file = open_as_itself(path, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    // Checked on the handle: a folder or a link swapped in since the look at the attributes.
    const bool fit = GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                     handle_is_at(file, path);
    const bool deleted = fit && mark_for_deletion(file);
    CloseHandle(file);
    if (!fit)
        SetLastError(ERROR_CANT_ACCESS_FILE);
    return deleted;
}

bool delete_tree_without_links(const std::wstring& folder)
{
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    // The folder itself a link: only the link goes. A link above it: nothing goes.
    const size_t cut = path.find_last_of(L'\\');
    if (cut != std::wstring::npos && passes_through_link(path.substr(0, cut))) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return link_remover()(path.c_str(), attributes);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return delete_file_without_link(path);
    return delete_checked_tree(path, attributes);
}

bool held_folder::hold(const std::wstring& folder)
{
    release();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        passes_through_link(folder))
        return false;
    HANDLE handle = open_as_itself(folder, FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !handle_is_at(handle, folder)) {
        CloseHandle(handle);
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    handle_ = handle;
    path_ = folder;
    return true;
}

bool held_folder::still_held() const
{
    if (handle_ == INVALID_HANDLE_VALUE || passes_through_link(path_))
        return false;
    HANDLE again = open_as_itself(path_, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (again == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION held, now;
    const bool same = GetFileInformationByHandle(handle_, &held) && GetFileInformationByHandle(again, &now) &&
                      held.dwVolumeSerialNumber == now.dwVolumeSerialNumber &&
                      held.nFileIndexHigh == now.nFileIndexHigh && held.nFileIndexLow == now.nFileIndexLow &&
                      handle_is_at(again, path_);
    CloseHandle(again);
    return same;
}

void held_folder::release()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    path_.clear();
}

remove_link_fn& link_remover()
{
    static remove_link_fn remover = &remove_link;
    return remover;
}

tstring_ module_file_path(HMODULE module)
{
    std::wstring buffer(1024, L'\0');
    DWORD n = GetModuleFileNameW(module, &buffer[0], DWORD(buffer.size()));
    size_t size = 2048 + 4;
    while (n != 0 && n == buffer.size()) {
        if (size > 32771)
            return tstring_();
        buffer.assign(size, L'\0');
        n = GetModuleFileNameW(module, &buffer[0], DWORD(buffer.size()));
        size += 1024;
    }
    if (n == 0)
        return tstring_();
    buffer.resize(n);
    return tstring_(std::move(buffer));
}

tstring_ folder_of(const tstring_& path)
{
    const size_t slash = path.str().rfind(L'\\');
    if (slash == std::wstring::npos)
        return tstring_();
    return tstring_(path.str().substr(0, slash + 1));
}

tstring_ module_folder(HMODULE module)
{
    return folder_of(module_file_path(module));
}

tstring_ known_folder_path(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
    tstring_ result;
    if (SUCCEEDED(hr) && path)
        result = path;
    CoTaskMemFree(path);
    return result;
}

tstring_ program_files_folder()
{
    static const GUID program_files = {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};
    return known_folder_path(program_files);
}

bool canonical_path(const tstring_& path, tstring_& out)
{
    wchar_t full[1024];
    wchar_t* file_part = nullptr;
    const DWORD n = GetFullPathNameW(path.c_str(), 1024, full, &file_part);
    if (n == 0 || n >= 1024)
        return false;
    wchar_t root[1024];
    wcscpy(root, full);
    if (!PathStripToRootW(root) || root[0] == L'\0')
        return false;
    std::wstring result(full, n);
    if (!PathIsUNCW(root)) {
        DWORD flags = 0;
        if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
            return false;
        if (!(flags & FILE_CASE_PRESERVED_NAMES))
            CharUpperBuffW(&result[0], DWORD(result.size()));
        if (!(flags & FILE_UNICODE_ON_DISK)) {
            WIN32_FIND_DATAW data;
            HANDLE found = FindFirstFileW(path.c_str(), &data);
            if (found != INVALID_HANDLE_VALUE) {
                FindClose(found);
                const size_t slash = result.rfind(L'\\');
                const size_t name_at = slash == std::wstring::npos ? 0 : slash + 1;
                std::wstring replaced = result.substr(0, name_at) + data.cFileName;
                if (replaced.size() >= 1024)
                    return false;
                result.swap(replaced);
            }
        }
    }
    out = tstring_(std::move(result));
    return true;
}

int64_t file_time_to_local_time(const FILETIME& time, int daylight)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return -1;
    struct tm t {};
    t.tm_sec = st.wSecond;
    t.tm_min = st.wMinute;
    t.tm_hour = st.wHour;
    t.tm_mday = st.wDay;
    t.tm_mon = st.wMonth - 1;
    t.tm_year = st.wYear - 1900;
    t.tm_isdst = daylight;
    return _mktime64(&t);
}

process_paths& process_paths::create_instance()
{
    static process_paths instance;
    return instance;
}

process_paths::process_paths()
    : program_path(module_file_path(nullptr)), program_folder(module_folder(nullptr))
{
}

} // namespace gr1
} // namespace Quelt
