/*
 * Holds a registry key's root, access flags and a normalised key path.
 */
#include "utility/kiss/registry.h"

namespace Quelt {
namespace kiss {

registry::registry(const gr1::tstring_& key_path, HKEY root, uint32_t access_flags)
    : root_(root), access_flags_(access_flags), path_(normalize_path(key_path))
{
}

registry::~registry() = default;

// Trims, then appends a backslash unless already last; an empty path becomes a lone backslash.
gr1::tstring_ registry::normalize_path(const gr1::tstring_& path)
{
    gr1::tstring_ result(path);
    result.trim();
    if (result.empty() || result[result.length() - 1] != L'\\')
        result.append(L"\\");
    return result;
}

} // namespace kiss
} // namespace Quelt
