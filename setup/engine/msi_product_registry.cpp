/*
 * Finds a product's Windows Installer records by the packed form of its product code, and points
 * its source list at the cached package path from its machine install properties. packGuid turns
 * the code into the key name, and readLocalPackage reads the cached path.
 * setSourceFromLocalPackage writes that path's file name and folder, and repairSourceList runs
 * these two in that order.
 */
#include "setup/engine/msi_product_registry.h"

#include "utility/gr1/registry.h"

#include <vector>

namespace Quelt {

namespace {

const wchar_t kInstallPropertiesKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\";
const wchar_t kProductsKey[] = L"SOFTWARE\\Classes\\Installer\\Products\\";

bool isTrimmed(wchar_t c)
{
    return c == L'{' || c == L'}' || c == L' ';
}

} // namespace

bool packGuid(const wchar_t* code, gr1::tstring_& packed)
{
    if (!code)
        return false;
    const std::wstring text(code);
    size_t first = 0, last = text.size();
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    const std::wstring rest = text.substr(first, last - first);

    // Both input forms must end up as these five groups.
    static const size_t kLengths[5] = {8, 4, 4, 4, 12};
    std::vector<std::wstring> groups;
    // With any hyphen the text is split at every hyphen, so an extra or a missing hyphen gives
    // other than five groups and fails below.
    if (rest.find(L'-') != std::wstring::npos) {
        size_t start = 0;
        for (;;) {
            size_t dash = rest.find(L'-', start);
            groups.push_back(rest.substr(start, dash == std::wstring::npos ? std::wstring::npos : dash - start));
            if (dash == std::wstring::npos)
                break;
            start = dash + 1;
        }
    } else {
        if (rest.size() != 32)
            return false;
        size_t start = 0;
        for (size_t length : kLengths) {
            groups.push_back(rest.substr(start, length));
            start += length;
        }
    }
    if (groups.size() != 5)
        return false;
    for (size_t i = 0; i < 5; ++i) {
        if (groups[i].size() != kLengths[i])
            return false;
    }
    std::wstring result;
    // The first three groups are reversed whole: "12345678" becomes "87654321".
    for (size_t i = 0; i < 3; ++i)
        result.append(groups[i].rbegin(), groups[i].rend());
    // The last two groups swap each pair of characters: "ABCD" becomes "BADC". Their even lengths,
    // checked above, keep j + 1 in range.
    for (size_t i = 3; i < 5; ++i) {
        for (size_t j = 0; j < groups[i].size(); j += 2) {
            result.push_back(groups[i][j + 1]);
            result.push_back(groups[i][j]);
        }
    }
    packed = gr1::tstring_(std::move(result));
    return true;
}

bool readLocalPackage(const wchar_t* productCode, gr1::tstring_& path, REGSAM viewFlags)
{
    gr1::tstring_ packed;
    if (!packGuid(productCode, packed))
        return false;
    const std::wstring key = kInstallPropertiesKey + packed.str() + L"\\InstallProperties";
    return queryRegistryString(HKEY_LOCAL_MACHINE, key.c_str(), L"LocalPackage", path, viewFlags);
}

bool setSourceFromLocalPackage(const wchar_t* productCode, const wchar_t* packagePath, REGSAM viewFlags)
{
    // Only a package file that exists is written into the source list.
    if (!packagePath || !*packagePath || GetFileAttributesW(packagePath) == INVALID_FILE_ATTRIBUTES)
        return false;
    const std::wstring path(packagePath);
    size_t slash = path.find_last_of(L"\\/");
    std::wstring fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    // A path with no separator leaves an empty folder, which becomes "\".
    if (folder.empty() || folder.back() != L'\\')
        folder.push_back(L'\\');
    gr1::tstring_ packed;
    if (!packGuid(productCode, packed))
        return false;
    const std::wstring sourceList = kProductsKey + packed.str() + L"\\SourceList";
    // PackageName is written first. If the Net value then fails, PackageName stays written and the
    // call returns false.
    if (!setRegistryString(HKEY_LOCAL_MACHINE, sourceList.c_str(), L"PackageName", fileName.c_str(), REG_SZ,
                           viewFlags))
        return false;
    const std::wstring net = sourceList + L"\\Net";
    return setRegistryString(HKEY_LOCAL_MACHINE, net.c_str(), L"2", folder.c_str(), REG_EXPAND_SZ, viewFlags);
}

bool repairSourceList(const wchar_t* productCode, REGSAM viewFlags)
{
    gr1::tstring_ path;
    // Nothing is written when the cached path cannot be read.
    return readLocalPackage(productCode, path, viewFlags) &&
           setSourceFromLocalPackage(productCode, path.c_str(), viewFlags);
}

} // namespace Quelt
