/*
 * Implements the Win32 file wrapper. open turns the flag bits into CreateFileW arguments through
 * arguments_for and records the canonical path; the other methods act on the stored handle. owns_
 * decides only whether the destructor closes the handle, because close and close_reporting close
 * it in every case. The time getters read GetFileTime and pass the result through
 * file_time_to_local_time.
 */
#include "utility/gr1/file_basic.h"

#include "utility/gr1/paths.h"

namespace Quelt {
namespace gr1 {
namespace win32 {

file_basic::file_basic(const tstring_& path, uint32_t flags)
{
    open(path, flags);
}

file_basic::~file_basic()
{
    if (handle_ != INVALID_HANDLE_VALUE && owns_)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    path_ = tstring_();
}

file_basic::open_arguments file_basic::arguments_for(uint32_t flags)
{
    open_arguments a{};
    // The low two bits pick the access. For example, flags 0x1002 gives read and write, and the
    // value 3 gives no access at all.
    switch (flags & 3) {
    case 0: a.access = GENERIC_READ; break;
    case 1: a.access = GENERIC_WRITE; break;
    case 2: a.access = GENERIC_READ | GENERIC_WRITE; break;
    default: a.access = 0; break;
    }
    // Bits 0x70 pick sharing. Values 0x00, 0x10, 0x50, 0x60 and 0x70 share nothing;
    // share_deny_write (0x20) lets others read only.
    switch (flags & 0x70) {
    case 0x20: a.share = FILE_SHARE_READ; break;
    case 0x30: a.share = FILE_SHARE_WRITE; break;
    case 0x40: a.share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: a.share = 0; break;
    }
    // Handles are inheritable unless mode_no_inherit is set.
    a.inheritable = (flags & mode_no_inherit) == 0;
    // With mode_create alone, an existing file is emptied; adding mode_no_truncate keeps its
    // contents. Without mode_create, the file must already exist.
    if (flags & mode_create)
        a.disposition = (flags & mode_no_truncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        a.disposition = OPEN_EXISTING;
    a.attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags & os_sequential_scan)
        a.attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
    if (flags & os_random_access)
        a.attributes |= FILE_FLAG_RANDOM_ACCESS;
    if (flags & os_no_buffer)
        a.attributes |= FILE_FLAG_NO_BUFFERING;
    if (flags & os_write_through)
        a.attributes |= FILE_FLAG_WRITE_THROUGH;
    return a;
}

bool file_basic::open(const tstring_& path, uint32_t flags)
{
    // State is reset first, so after a failed open is_open is false even if the object held a
    // handle before.
    owns_ = 0;
    handle_ = INVALID_HANDLE_VALUE;
    path_ = tstring_();
    tstring_ canonical;
    if (!canonical_path(path, canonical))
        return false;
    // path_ holds the canonical form, while CreateFileW below gets the path exactly as passed; if
    // that open fails, path_ still keeps the canonical path.
    path_ = canonical;
    const open_arguments a = arguments_for(flags);
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, a.inheritable ? TRUE : FALSE};
    HANDLE h = CreateFileW(path.c_str(), a.access, a.share, &sa, a.disposition, a.attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    handle_ = h;
    owns_ = 1;
    return true;
}

uint32_t file_basic::read(void* buffer, uint32_t count, DWORD* error)
{
    // A zero count returns without a system call and leaves error untouched.
    if (count == 0)
        return 0;
    DWORD done = 0;
    // On failure the bytes done so far are still returned; error is written only when a pointer
    // was given.
    if (!ReadFile(handle_, buffer, count, &done, nullptr) && error)
        *error = GetLastError();
    return done;
}

uint32_t file_basic::write(const void* buffer, uint32_t count, DWORD* error)
{
    if (count == 0)
        return 0;
    DWORD done = 0;
    if (!WriteFile(handle_, buffer, count, &done, nullptr) && error)
        *error = GetLastError();
    return done;
}

bool file_basic::seek(LONG distance_low, LONG distance_high, DWORD method)
{
    LONG high = distance_high;
    // SetFilePointer reports failure with a value that is also a valid low half, so the last error
    // is cleared first and then checked. INVALID_SET_FILE_POINTER together with NO_ERROR is a real
    // position.
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(handle_, distance_low, &high, method);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

bool file_basic::set_size(LONG size_low, LONG size_high)
{
    // The file is cut or extended to the given size, and the file position stays there afterwards.
    return seek(size_low, size_high, FILE_BEGIN) && SetEndOfFile(handle_);
}

void file_basic::set_path(const tstring_& path)
{
    path_ = path;
}

void file_basic::set_owns_handle(bool owns)
{
    owns_ = owns ? 1 : 0;
}

tstring_ file_basic::file_name() const
{
    // Both slash kinds separate names: C:\dir/sub\a.txt gives a.txt, and a path with no separator
    // is returned whole.
    const size_t slash = path_.str().find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return path_;
    return tstring_(path_.str().substr(slash + 1));
}

tstring_ file_basic::path() const
{
    return path_;
}

uint64_t file_basic::position() const
{
    LARGE_INTEGER zero{}, pos{};
    // Moving by zero from the current position reads it without changing it; failure yields 0, as
    // it does for size below.
    if (!SetFilePointerEx(handle_, zero, &pos, FILE_CURRENT))
        return 0;
    return uint64_t(pos.QuadPart);
}

uint64_t file_basic::size() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size))
        return 0;
    return uint64_t(size.QuadPart);
}

bool file_basic::is_open() const
{
    return handle_ != INVALID_HANDLE_VALUE;
}

file_basic* file_basic::duplicate() const
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return nullptr;
    HANDLE copy = nullptr;
    // The copy has the same access and cannot be inherited; the new object takes the ownership
    // setting but not the path.
    if (!DuplicateHandle(GetCurrentProcess(), handle_, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    auto* other = new file_basic;
    other->handle_ = copy;
    other->owns_ = owns_;
    return other;
}

int file_basic::reserved(void*, void*, void*, void*)
{
    return 0;
}

bool file_basic::lock(DWORD offset_low, DWORD offset_high, DWORD length_low, DWORD length_high)
{
    return LockFile(handle_, offset_low, offset_high, length_low, length_high) != FALSE;
}

bool file_basic::unlock(DWORD offset_low, DWORD offset_high, DWORD length_low, DWORD length_high)
{
    return UnlockFile(handle_, offset_low, offset_high, length_low, length_high) != FALSE;
}

void file_basic::close()
{
    // Unlike the destructor, this closes even a handle that is not owned; owns_ is left as it was.
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    path_ = tstring_();
}

bool file_basic::flush()
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    return FlushFileBuffers(handle_) != FALSE;
}

bool file_basic::close_reporting()
{
    bool result = true;
    // Returns the result of CloseHandle, or true when nothing was open; ownership is cleared as
    // well.
    if (handle_ != INVALID_HANDLE_VALUE)
        result = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    owns_ = 0;
    path_ = tstring_();
    return result;
}

bool file_basic::file_times(FILETIME* creation, FILETIME* access, FILETIME* write) const
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    return GetFileTime(handle_, creation, access, write) != FALSE;
}

bool file_basic::last_write_file_time(FILETIME& out) const
{
    return file_times(nullptr, nullptr, &out);
}

bool file_basic::last_access_file_time(FILETIME& out) const
{
    return file_times(nullptr, &out, nullptr);
}

bool file_basic::creation_file_time(FILETIME& out) const
{
    return file_times(&out, nullptr, nullptr);
}

bool file_basic::last_write_time(int64_t& out) const
{
    // The three int64_t getters share this pattern, and out is left unchanged when the time cannot
    // be read.
    FILETIME t;
    if (!last_write_file_time(t))
        return false;
    out = file_time_to_local_time(t, -1);
    return true;
}

bool file_basic::last_access_time(int64_t& out) const
{
    FILETIME t;
    if (!last_access_file_time(t))
        return false;
    out = file_time_to_local_time(t, -1);
    return true;
}

bool file_basic::creation_time(int64_t& out) const
{
    FILETIME t;
    if (!creation_file_time(t))
        return false;
    out = file_time_to_local_time(t, -1);
    return true;
}

} // namespace win32
} // namespace gr1
} // namespace Quelt
