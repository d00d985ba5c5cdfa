#pragma once
#include <windows.h>
#include <cstdint>

#include "utility/gr1/tstring.h"

namespace Quelt {
namespace gr1 {
namespace win32 {

// Holds a system library (found already loaded, or loaded from System32) and hands out entry
// points, optionally only when the library's own version is high enough.
class module_loader : noncopyable {
public:
    enum ownership_t : uint32_t { none = 0, found = 1, loaded = 2 };

    struct version_record {
        DWORD size;
        DWORD major;
        DWORD minor;
        DWORD build;
        DWORD platform;
        DWORD reserved[3];
    };

    module_loader(const tstring_& name, bool load);
    virtual ~module_loader();

    bool unload();
    // minimum_version = (major << 16) | minor; 0 = no test.
    FARPROC get_proc_address(const char* entry, uint32_t minimum_version);

    HMODULE module() const { return module_; }
    uint32_t ownership() const { return ownership_; }
    const tstring_& name() const { return name_; }

    // The version rule on its own: (major, minor) against the packed minimum.
    static bool version_at_least(DWORD major, DWORD minor, uint32_t minimum_version);

private:
    HMODULE module_ = nullptr;
    uint32_t ownership_ = none;
    tstring_ name_;
    version_record version_{};
};

} // namespace win32
} // namespace gr1
} // namespace Quelt
