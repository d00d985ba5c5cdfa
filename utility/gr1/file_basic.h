/*
 * Declares a file wrapper over one Win32 handle whose methods are all virtual, so a subclass can
 * replace any operation. It also makes public the translation from flag bits to CreateFileW
 * arguments, so that translation can be checked on its own. The handle starts invalid, and copying
 * is forbidden, so duplicate is the way to get a second object on the same file.
 */
#pragma once
#include <windows.h>
#include <cstdint>

#include "utility/gr1/tstring.h"

namespace Quelt {
namespace gr1 {
namespace win32 {

// A Win32 file handle with open flags in the style of the class library's file class.
class file_basic {
public:
    // Access is the two low bits and sharing the 0x70 field; the other flags are single bits.
    // mode_read is zero, so reading is what is used when no access bit is set.
    enum open_flags : uint32_t {
        mode_read = 0x0000,
        mode_write = 0x0001,
        mode_read_write = 0x0002,
        share_deny_write = 0x0020,  // others may read
        share_deny_read = 0x0030,   // others may write
        share_deny_none = 0x0040,   // others may read and write
        mode_no_inherit = 0x0080,
        mode_create = 0x1000,
        mode_no_truncate = 0x2000,
        os_no_buffer = 0x10000,
        os_write_through = 0x20000,
        os_random_access = 0x40000,
        os_sequential_scan = 0x80000,
    };

    // An object made this way holds no handle until open succeeds.
    file_basic() = default;
    file_basic(const tstring_& path, uint32_t flags);
    file_basic(const file_basic&) = delete;
    file_basic& operator=(const file_basic&) = delete;
    virtual ~file_basic();

    virtual bool open(const tstring_& path, uint32_t flags);
    virtual uint32_t read(void* buffer, uint32_t count, DWORD* error);
    virtual uint32_t write(const void* buffer, uint32_t count, DWORD* error);
    virtual bool seek(LONG distance_low, LONG distance_high, DWORD method);
    virtual bool set_size(LONG size_low, LONG size_high);
    virtual void set_path(const tstring_& path);
    virtual void set_owns_handle(bool owns);
    virtual tstring_ file_name() const;
    virtual tstring_ path() const;
    virtual uint64_t position() const;
    virtual uint64_t size() const;
    virtual bool is_open() const;
    virtual file_basic* duplicate() const;
    virtual int reserved(void*, void*, void*, void*);
    virtual bool lock(DWORD offset_low, DWORD offset_high, DWORD length_low, DWORD length_high);
    virtual bool unlock(DWORD offset_low, DWORD offset_high, DWORD length_low, DWORD length_high);
    virtual void close();
    virtual bool flush();
    virtual bool close_reporting();
    virtual bool last_write_time(int64_t& out) const;
    virtual bool last_write_file_time(FILETIME& out) const;
    virtual bool last_access_time(int64_t& out) const;
    virtual bool last_access_file_time(FILETIME& out) const;
    virtual bool creation_time(int64_t& out) const;
    virtual bool creation_file_time(FILETIME& out) const;

    // rewind reports only whether the move to the start succeeded.
    bool rewind() { return seek(0, 0, FILE_BEGIN); }
    HANDLE handle() const { return handle_; }
    bool owns_handle() const { return owns_ != 0; }

    // The system arguments an open with these flags uses.
    struct open_arguments {
        // access, share, disposition and attributes go to CreateFileW unchanged, while inheritable
        // goes into its security attributes.
        DWORD access;
        DWORD share;
        bool inheritable;
        DWORD disposition;
        DWORD attributes;
    };
    static open_arguments arguments_for(uint32_t flags);

private:
    bool file_times(FILETIME* creation, FILETIME* access, FILETIME* write) const;

    // is_open tests only for INVALID_HANDLE_VALUE, so a null handle counts as open.
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    // 1 or 0; it decides only whether the destructor closes the handle.
    uint32_t owns_ = 0;
    tstring_ path_;
};

} // namespace win32
} // namespace gr1
} // namespace Quelt
