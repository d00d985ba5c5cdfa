#include "utility/gr1/paths.h"

#include <winternl.h>
#include <sys/stat.h>
#include <ctime>
#include <malloc.h>
#include <algorithm>
#include <new>
#include <vector>

#include "platform/system_library.h"

namespace Quelt {

namespace {

// The native file calls the road needs, found in the system's ntdll at run time: an import of
// ntdll would be one more DLL name the loader resolves before any of our code runs.
struct native_calls {
    using query_fn = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
    using create_fn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                       ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
    using status_fn = ULONG(NTAPI*)(NTSTATUS);
    using directory_fn = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                          FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
    query_fn query_information = nullptr;
    create_fn create_file = nullptr;
    status_fn status_to_error = nullptr;
    directory_fn query_directory = nullptr;
    bool present() const { return query_information && create_file && status_to_error && query_directory; }
};

const native_calls& native()
{
    static const native_calls calls = [] {
        native_calls found;
        if (HMODULE ntdll = LoadSystemLibrary(L"ntdll.dll")) {
            found.query_information =
                reinterpret_cast<native_calls::query_fn>(GetProcAddress(ntdll, "NtQueryInformationFile"));
            found.create_file = reinterpret_cast<native_calls::create_fn>(GetProcAddress(ntdll, "NtCreateFile"));
            found.status_to_error =
                reinterpret_cast<native_calls::status_fn>(GetProcAddress(ntdll, "RtlNtStatusToDosError"));
            found.query_directory =
                reinterpret_cast<native_calls::directory_fn>(GetProcAddress(ntdll, "NtQueryDirectoryFile"));
        }
        return found;
    }();
    return calls;
}

bool stat_path(const std::wstring& path, struct _stat64& st)
{
    return _wstat64(path.c_str(), &st) == 0;
}

bool is_dot_entry(const wchar_t* name)
{
    return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

} // namespace

namespace gr1 {
namespace {
bool remove_link_at(const std::wstring& path);
} // namespace
} // namespace gr1

namespace {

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
            ok = gr1::remove_link_at(entry);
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
        return gr1::remove_link_at(folder);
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

// A handle closed however the scope ends, an exception included; the last error survives the close.
class scoped_handle : noncopyable {
public:
    explicit scoped_handle(HANDLE handle) : handle_(handle) {}
    ~scoped_handle()
    {
        if (valid()) {
            const DWORD error = GetLastError();
            CloseHandle(handle_);
            SetLastError(error);
        }
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE handle_;
};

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
        // Looked at before the open: replacing a file that has another name would empty that one.
        file_facts existing_facts;
        existing_facts.links = 1;
        {
            scoped_handle existing(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                               nullptr));
            if (existing.valid())
                read_file_facts(existing.get(), existing_facts);
        }
        if (is_unsafe_target(attributes, existing_facts.links)) {
            SetLastError(ERROR_CANT_ACCESS_FILE);
            return INVALID_HANDLE_VALUE;
        }
    }
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, inheritable ? TRUE : FALSE};
    // Held so that it is closed when the check's allocations run out of memory.
    scoped_handle file(CreateFileW(path.c_str(), access, share, &sa, disposition, flags | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
    if (!file.valid())
        return INVALID_HANDLE_VALUE;
    // A link planted between the check and the open: the open took the link itself, not its target.
    // A link on the way shows in the handle's final path.
    file_facts facts;
    if (!read_file_facts(file.get(), facts) || is_unsafe_target(facts.attributes, facts.links) ||
        !handle_is_at(file.get(), path, &facts)) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return file.release();
}

namespace {

std::wstring without_trailing_separators(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

// The system's answer for a path, in a buffer that grows only when the answer asks for more (the
// longest answer's buffer, zeroed for every call, costs more than the call under emulation).
template <class Query> std::wstring path_answer(Query query)
{
    std::wstring out(1024, L'\0');
    DWORD n = query(&out[0], DWORD(out.size()));
    if (n >= out.size() && n <= 32768) {
        out.assign(n, L'\0');
        n = query(&out[0], DWORD(out.size()));
    }
    if (n == 0 || n >= out.size())
        return std::wstring();
    out.resize(n);
    return out;
}

std::wstring full_path_of(const std::wstring& path)
{
    return path_answer([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
}

bool same_path(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// A final path against the path asked for. The plain full path first: long names are looked up,
// a walk of the whole path, only when the two are spelled differently (a short name on the way).
bool final_path_matches(const std::wstring& final, const std::wstring& path)
{
    return !final.empty() &&
           (same_path(final, without_trailing_separators(full_path_of(path))) || same_path(final, comparable_path(path)));
}

} // namespace

bool read_file_facts(HANDLE handle, file_facts& facts)
{
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof(standard)))
        return false;
    // The number the file is known by on its volume; GetFileInformationByHandle would add the
    // volume's serial number, the costly part.
    const native_calls& calls = native();
    if (!calls.present()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    IO_STATUS_BLOCK io;
    FILE_INTERNAL_INFORMATION internal;
    const NTSTATUS status =
        calls.query_information(handle, &io, &internal, sizeof(internal), FileInternalInformation);
    if (!NT_SUCCESS(status)) {
        SetLastError(calls.status_to_error(status));
        return false;
    }
    facts.attributes = basic.FileAttributes;
    facts.links = standard.NumberOfLinks;
    facts.index = uint64_t(internal.IndexNumber.QuadPart);
    return true;
}

std::wstring comparable_path(const std::wstring& path)
{
    std::wstring full = full_path_of(path);
    if (full.empty())
        return full;
    // Long names where the path exists; a missing tail keeps its spelling.
    std::wstring long_form = path_answer([&](wchar_t* buffer, DWORD size) {
        return GetLongPathNameW(full.c_str(), buffer, size);
    });
    if (!long_form.empty())
        full.swap(long_form);
    return without_trailing_separators(std::move(full));
}

std::wstring final_path_of(HANDLE handle)
{
    std::wstring path = path_answer([&](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED);
    });
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        path = L"\\" + path.substr(7);
    else if (path.compare(0, 4, L"\\\\?\\") == 0)
        path.erase(0, 4);
    return without_trailing_separators(std::move(path));
}

namespace {

// Opens a file or folder as itself (no link followed where the system allows it) for the checks.
HANDLE open_as_itself(const std::wstring& path, DWORD access, DWORD share)
{
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Opens an entry of a held folder by its name relative to the folder's handle: no path is walked,
// so nothing on the way (a link, a folder swapped since) can lead elsewhere.
HANDLE open_in_folder(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG share, ULONG options)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = USHORT(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    const native_calls& calls = native();
    if (!calls.present()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    IO_STATUS_BLOCK io;
    HANDLE handle = nullptr;
    const NTSTATUS status =
        calls.create_file(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, share, FILE_OPEN,
                          options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (!NT_SUCCESS(status)) {
        SetLastError(calls.status_to_error(status));
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool mark_for_deletion(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

// The road refused the name: it is not what it must be, or the system cannot tell.
bool refuse()
{
    SetLastError(ERROR_CANT_ACCESS_FILE);
    return false;
}

// An entry as the folder's own listing shows it.
struct listed_entry {
    std::wstring name;
    DWORD attributes = 0;
    uint64_t index = 0;
};

// Reads a folder's entries through its handle, a few kilobytes at a time: the system keeps the
// place in the listing, so a folder of any size costs the walk one piece of it. A search by path
// would walk the path again, and under Wine it cannot open a folder held open for deletion.
// The piece read belongs to the folder the walk is in; when the walk goes down into a folder
// listed there, what is left of it is set aside with the folder it came from (at most one piece a
// level, and nothing once a folder's last piece is taken) and taken back on the way up.
class entry_reader : noncopyable {
public:
    enum result { found, end, failed };
    // Room for a dozen entries of short names, or three of the longest a file system stores.
    static constexpr size_t kPiece = 2048;
    entry_reader() : piece_(kPiece) {}

    // The next entry of the folder, after those read before through its handle; "." and ".."
    // are passed over.
    result next(HANDLE folder, listed_entry& entry)
    {
        for (;;) {
            if (next_ == kNone) {
                const result read = read_piece(folder, nullptr, false);
                if (read != found)
                    return read;
            }
            take(entry);
            if (!is_dot_entry(entry.name.c_str()))
                return found;
        }
    }
    // What is read of the folder but not yet taken, for the walk to keep while it is below.
    std::vector<unsigned char> set_aside()
    {
        std::vector<unsigned char> rest;
        if (next_ != kNone) {
            rest.assign(piece_.begin() + std::ptrdiff_t(next_), piece_.begin() + std::ptrdiff_t(used_));
            next_ = kNone;
        }
        return rest;
    }
    // Back in a folder: what was set aside is read first.
    void take_back(std::vector<unsigned char>& rest)
    {
        next_ = kNone;
        if (rest.empty())
            return;
        std::copy(rest.begin(), rest.end(), piece_.begin());
        used_ = rest.size();
        next_ = 0;
        std::vector<unsigned char>().swap(rest);
    }
    // The entry of that name (compared without case), or end.
    result find(HANDLE folder, const std::wstring& name, listed_entry& entry)
    {
        UNICODE_STRING mask;
        mask.Buffer = const_cast<wchar_t*>(name.c_str());
        mask.Length = USHORT(name.size() * sizeof(wchar_t));
        mask.MaximumLength = mask.Length;
        const result read = read_piece(folder, &mask, true);
        if (read != found)
            return read;
        take(entry);
        next_ = kNone;
        return CompareStringOrdinal(entry.name.c_str(), int(entry.name.size()), name.c_str(), int(name.size()),
                                    TRUE) == CSTR_EQUAL
                   ? found
                   : end;
    }

private:
    static constexpr size_t kNone = size_t(-1);

    result read_piece(HANDLE folder, PUNICODE_STRING mask, bool first_only)
    {
        const native_calls& calls = native();
        if (!calls.present()) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return failed;
        }
        IO_STATUS_BLOCK io;
        const NTSTATUS status =
            calls.query_directory(folder, nullptr, nullptr, nullptr, &io, piece_.data(), ULONG(piece_.size()),
                                  FileIdBothDirectoryInformation, first_only ? TRUE : FALSE, mask,
                                  first_only ? TRUE : FALSE);
        const NTSTATUS no_more_files = NTSTATUS(0x80000006L), no_such_file = NTSTATUS(0xC000000FL);
        if (status == no_more_files || status == no_such_file)
            return end;
        // A name longer than the room (STATUS_BUFFER_OVERFLOW is a warning, not a success).
        if (status != 0 || io.Information == 0 || io.Information > piece_.size()) {
            SetLastError(NT_SUCCESS(status) ? ERROR_MORE_DATA : calls.status_to_error(status));
            return failed;
        }
        used_ = io.Information;
        next_ = 0;
        return found;
    }

    // The entry at next_; next_ moves on to the one after it, or to none.
    void take(listed_entry& entry)
    {
        const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(piece_.data() + next_);
        entry.name.assign(info->FileName, info->FileNameLength / sizeof(wchar_t));
        entry.attributes = info->FileAttributes;
        entry.index = uint64_t(info->FileId.QuadPart);
        next_ = info->NextEntryOffset == 0 || next_ + info->NextEntryOffset >= used_ ? kNone
                                                                                      : next_ + info->NextEntryOffset;
    }

    std::vector<unsigned char> piece_;
    size_t used_ = 0;    // the bytes of the piece the system filled
    size_t next_ = kNone; // where the next entry starts in the piece
};

// Appends a name to a path text; "C:\\" keeps its one separator.
void push_name(std::wstring& text, const std::wstring& name)
{
    if (text.empty() || text.back() != L'\\')
        text += L'\\';
    text += name;
}

// Wine spells names that end in dots or spaces in the paths it gives without some or all of them
// ("x." is "...\x" there; "a. ." is "...\a" at the end of a path and "...\a. \" before a name),
// where Windows gives names as stored. So a final path that differs from the one expected is
// compared once more level by level, each name without its trailing dots and spaces. Only the
// spelling of names that end so is forgiven: every level must still be there, in order.
bool same_place(const std::wstring& seen, const std::wstring& expected)
{
    size_t a = 0, b = 0;
    for (;;) {
        const size_t a_end = std::min(seen.find(L'\\', a), seen.size());
        const size_t b_end = std::min(expected.find(L'\\', b), expected.size());
        size_t a_kept = a_end, b_kept = b_end;
        while (a_kept > a && (seen[a_kept - 1] == L'.' || seen[a_kept - 1] == L' '))
            --a_kept;
        while (b_kept > b && (expected[b_kept - 1] == L'.' || expected[b_kept - 1] == L' '))
            --b_kept;
        // A name of dots and spaces alone is nothing but itself.
        if (a_kept == a || b_kept == b) {
            a_kept = a_end;
            b_kept = b_end;
        }
        if (CompareStringOrdinal(seen.c_str() + a, int(a_kept - a), expected.c_str() + b, int(b_kept - b), TRUE) !=
            CSTR_EQUAL)
            return false;
        if (a_end == seen.size() || b_end == expected.size())
            return a_end == seen.size() && b_end == expected.size();
        a = a_end + 1;
        b = b_end + 1;
    }
}

// Whether `seen`, the final path the system gives for an entry, is its folder's final path (the
// first `folder_size` characters of `final`) followed by its name; `final` is left ending in the
// name.
bool stands_in(const std::wstring& seen, std::wstring& final, size_t folder_size, const std::wstring& name)
{
    if (seen.empty())
        return false;
    final.resize(folder_size);
    push_name(final, name);
    return same_path(seen, final) || same_place(seen, final);
}

// Wine tells no place of its own for a name of dots and spaces alone ("...", ". "): the final path
// it gives for such an entry is its folder's. Where the entry stands cannot be told then, but that
// is no sign of a link; the walk refuses it with a reason of its own.
bool is_unplaced_name(const std::wstring& seen, const std::wstring& final, size_t folder_size, const std::wstring& name)
{
    return name.find_first_not_of(L". ") == std::wstring::npos && folder_size <= final.size() &&
           CompareStringOrdinal(seen.c_str(), int(seen.size()), final.c_str(), int(folder_size), TRUE) == CSTR_EQUAL;
}

bool refuse_unplaced()
{
    SetLastError(ERROR_INVALID_NAME);
    return false;
}

// One folder the walk is in: held open without delete sharing while its entries go (on Windows it
// cannot be renamed or deleted meanwhile), then deleted through that same handle.
struct held_level {
    HANDLE handle;
    size_t path_size; // the length of its path and final path in the walk's texts
    size_t final_size;
    std::vector<unsigned char> rest; // its entries read but not yet taken while the walk is below
};

// The folders the walk is in. Every one but the first (the caller's) is closed however the walk
// ends, an exception included.
struct held_levels : noncopyable {
    ~held_levels()
    {
        const DWORD error = GetLastError();
        for (size_t i = 1; i < levels.size(); ++i)
            CloseHandle(levels[i].handle);
        SetLastError(error);
    }
    std::vector<held_level> levels;
};

// Deletes what a checked and held folder holds, then the folder itself through the same handle.
// The walk keeps its own list of the folders it is in, so a tree of any depth costs no stack, and
// it reads each folder a piece at a time (entry_reader), so a folder of any size costs no more
// memory than a few entries; the path texts grow and shrink by one name a step. Every entry is
// reached by its exact name through its held folder: a file or folder is opened and checked
// before anything in it is touched (it must be the object the listing showed, and where the
// listing showed it; the second check catches a link to a file, which Wine lists with its
// target's attributes and number and opens through), and a link goes to link_remover() with its
// folder's handle. The path text only names things in reports: nothing below the top is ever
// opened by its path. Throws what allocation throws; the folders it opened are closed then too.
bool delete_held_tree(HANDLE top, std::wstring path, std::wstring final)
{
    entry_reader reader;
    listed_entry entry;
    held_levels held;
    held.levels.push_back({top, path.size(), final.size(), {}});
    while (!held.levels.empty()) {
        // The level's sizes and handle: the list grows below.
        const HANDLE at_handle = held.levels.back().handle;
        const size_t at_path_size = held.levels.back().path_size, at_final_size = held.levels.back().final_size;
        const entry_reader::result read = reader.next(at_handle, entry);
        if (read == entry_reader::failed)
            return false;
        path.resize(at_path_size);
        if (read == entry_reader::end) {
            if (!mark_for_deletion(at_handle))
                return false;
            const bool ours = held.levels.size() > 1;
            held.levels.pop_back();
            if (ours)
                CloseHandle(at_handle);
            if (!held.levels.empty())
                reader.take_back(held.levels.back().rest);
            continue;
        }
        push_name(path, entry.name);
        if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            if (!gr1::link_remover()({at_handle, entry.name, path, entry.attributes, entry.index}))
                return false;
            continue;
        }
        const bool is_folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        scoped_handle handle(is_folder ? open_in_folder(at_handle, entry.name,
                                                        FILE_LIST_DIRECTORY | DELETE | FILE_READ_ATTRIBUTES,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT)
                                       : open_in_folder(at_handle, entry.name, DELETE | FILE_READ_ATTRIBUTES,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                        FILE_NON_DIRECTORY_FILE));
        if (!handle.valid()) {
            if (!is_folder && GetLastError() == ERROR_FILE_NOT_FOUND)
                continue; // a file gone meanwhile is gone
            return false;
        }
        gr1::file_facts facts;
        if (!gr1::read_file_facts(handle.get(), facts) || (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != is_folder || facts.index != entry.index)
            return refuse();
        // Under Wine no final path is told past MAX_PATH: a tree deeper than that is refused here.
        const std::wstring seen = gr1::final_path_of(handle.get());
        if (!stands_in(seen, final, at_final_size, entry.name))
            return is_unplaced_name(seen, final, at_final_size, entry.name) ? refuse_unplaced() : refuse();
        if (!is_folder) {
            if (!mark_for_deletion(handle.get()))
                return false;
            continue;
        }
        held.levels.back().rest = reader.set_aside();
        held.levels.push_back({handle.get(), path.size(), final.size(), {}});
        handle.release();
    }
    return true;
}

// A link named by a path a caller gave: the path means what Win32 makes of it, once, here. Its
// folder is opened there and checked (a plain folder reached through no link) and held; the link
// is found in that folder's own listing and goes as every link in a walk does.
bool remove_link_at(const std::wstring& path)
{
    const std::wstring full = without_trailing_separators(full_path_of(path));
    const size_t cut = full.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut < 2 || cut + 1 >= full.size()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const std::wstring folder = full.substr(0, cut == 2 ? 3 : cut);
    const std::wstring name = full.substr(cut + 1);
    scoped_handle parent(open_as_itself(folder, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE));
    if (!parent.valid())
        return false;
    gr1::file_facts facts;
    if (!gr1::read_file_facts(parent.get(), facts) || !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !gr1::handle_is_at(parent.get(), folder, &facts))
        return refuse();
    entry_reader reader;
    listed_entry entry;
    switch (reader.find(parent.get(), name, entry)) {
    case entry_reader::failed:
        return false;
    case entry_reader::end:
        // Removed by someone else since the caller looked: gone, as asked. The listing finds no
        // other spelling, though (a short name), so only a path that reaches nothing now says so;
        // one that still reaches something is refused as before.
        if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
        return refuse();
    case entry_reader::found:
        break;
    }
    if (!(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return refuse();
    return gr1::link_remover()({parent.get(), entry.name, path, entry.attributes, entry.index});
}

} // namespace

bool remove_link(const link_in_folder& link)
{
    // Opened as the reparse point itself, by its name in its folder, so the deletion can only
    // ever reach the link and never what it points to.
    scoped_handle handle(open_in_folder(link.folder, link.name, DELETE | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    // Removed by someone else since the listing: gone, as asked. Windows opens a link as itself
    // wherever it points, so only a missing name fails so; Wine opens the target, and a link to a
    // missing one fails the same way, which the deletion of its folder then finds (a folder that is
    // not empty cannot be deleted).
    if (!handle.valid())
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    // Wine ignores FILE_OPEN_REPARSE_POINT and hands out the target, which the deletion would then
    // take (an empty folder or a file): only a handle that is the listed link itself is used.
    file_facts facts;
    if (!read_file_facts(handle.get(), facts) || !(facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        facts.index != link.index) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    return mark_for_deletion(handle.get());
}

bool handle_is_at(HANDLE handle, const std::wstring& path, const file_facts* facts)
{
    file_facts own;
    if (!facts) {
        if (!read_file_facts(handle, own))
            return false;
        facts = &own;
    }
    if (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return false;
    return final_path_matches(final_path_of(handle), path);
}

bool delete_file_without_link(const std::wstring& path)
{
    try {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return remove_link_at(path);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            SetLastError(ERROR_CANT_ACCESS_FILE);
            return false;
        }
        scoped_handle file(open_as_itself(path, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        if (!file.valid())
            return false;
        // Checked on the handle: a folder or a link swapped in since the look at the attributes.
        file_facts facts;
        if (!read_file_facts(file.get(), facts) || (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !handle_is_at(file.get(), path, &facts)) {
            SetLastError(ERROR_CANT_ACCESS_FILE);
            return false;
        }
        return mark_for_deletion(file.get());
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool delete_tree_without_links(const std::wstring& folder)
{
    try {
        std::wstring path = without_trailing_separators(folder);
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
            return remove_link_at(path);
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return delete_file_without_link(path);
        // Checked once, here; below it every folder is reached through the handle of its parent.
        scoped_handle handle(open_as_itself(path, FILE_LIST_DIRECTORY | DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE));
        if (!handle.valid())
            return false;
        file_facts facts;
        std::wstring final;
        if (!read_file_facts(handle.get(), facts) || !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            !final_path_matches(final = final_path_of(handle.get()), path)) {
            SetLastError(ERROR_CANT_ACCESS_FILE);
            return false;
        }
        return delete_held_tree(handle.get(), std::move(path), std::move(final));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool held_folder::hold(const std::wstring& folder)
{
    release();
    if (passes_through_link(folder))
        return false;
    // Kept only once everything that can run out of memory is done.
    scoped_handle handle(open_as_itself(folder, FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE));
    if (!handle.valid())
        return false;
    file_facts facts;
    std::wstring final;
    if (!read_file_facts(handle.get(), facts) || !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !final_path_matches(final = final_path_of(handle.get()), folder)) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    path_ = folder;
    final_ = std::move(final);
    index_ = facts.index;
    handle_ = handle.release();
    return true;
}

bool held_folder::still_held() const
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    // Whatever stands at the path now: the held folder itself, still where it was checked. A link
    // at the path or on the way leads to another object or another final path.
    scoped_handle again(open_as_itself(path_, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    if (!again.valid())
        return false;
    file_facts facts;
    return read_file_facts(again.get(), facts) && !(facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           facts.index == index_ && same_path(final_path_of(again.get()), final_);
}

void held_folder::release()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    path_.clear();
    final_.clear();
    index_ = 0;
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
