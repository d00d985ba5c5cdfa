#pragma once
#include <windows.h>

#include "utility/gr1/singleton.h"
#include "utility/gr1/tstring.h"

namespace Quelt {
namespace gr1 {

// The true Windows version (read through the native call that compatibility shims do not
// touch), whether the process runs under WOW64, and a product name.
class os_version_info : public singleton_base, noncopyable {
public:
    static os_version_info& create_instance();
    static os_version_info& instance() { return singleton_wrapper<os_version_info>::instance(); }

    bool is_vista_or_later() const;
    bool is_at_least(DWORD major, DWORD minor) const;

    const OSVERSIONINFOEXW& version() const { return version_; }
    const tstring_& product_name() const { return product_name_; }
    bool wow64() const { return wow64_; }
    bool system_64bit() const { return system_64bit_; }

    // The product-name rule: the version record, the native processor architecture
    // (PROCESSOR_ARCHITECTURE_*), the Server 2003 R2 metric and the 6.0 product type.
    static tstring_ build_product_name(const OSVERSIONINFOEXW& version, WORD architecture, int server_r2_metric,
                                       DWORD vista_product_type);

    // Reads the version the way instance() does (exposed for tests of the native read).
    static OSVERSIONINFOEXW read_version();

    // Replaces the record as if the system had reported it (the product name follows). Tests of
    // version-dependent code use it: the test prefix cannot report other Windows versions.
    void replace_record(const OSVERSIONINFOEXW& version, bool wow64);
    // Reads the system again.
    void reload();

    ~os_version_info() = default;

private:
    os_version_info();
    void fill(const OSVERSIONINFOEXW& version);

    OSVERSIONINFOEXW version_{};
    tstring_ product_name_;
    bool wow64_ = false;
    bool system_64bit_ = false;
};

} // namespace gr1
} // namespace Quelt
