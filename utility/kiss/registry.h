#pragma once
#include <windows.h>
#include <cstdint>

#include "utility/gr1/tstring.h"

namespace Quelt {
namespace kiss {

// A key description: root, access/view flags, normalised key path (trimmed, ending with a
// backslash) and the last error its users stored.
class registry : gr1::noncopyable {
public:
    registry(const gr1::tstring_& key_path, HKEY root, uint32_t access_flags);
    virtual ~registry();

    bool is_valid() const { return root_ != nullptr && !path_.empty(); }

    HKEY root() const { return root_; }
    uint32_t access_flags() const { return access_flags_; }
    const gr1::tstring_& key_path() const { return path_; }
    uint32_t last_error() const { return last_error_; }
    void set_last_error(uint32_t error) { last_error_ = error; }

    static gr1::tstring_ normalize_path(const gr1::tstring_& path);

private:
    HKEY root_;
    uint32_t access_flags_;
    gr1::tstring_ path_;
    uint32_t last_error_ = 0;
};

} // namespace kiss
} // namespace Quelt
