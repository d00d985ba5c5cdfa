/*
 * Reads and writes the LANGUAGE value of the launcher UI key in the product's registry view. A
 * read takes its root from the current edition's product type and accepts only an index that the
 * given OEM offers, otherwise returning that OEM's own language. A write stores the index under
 * both roots.
 */
#include "setup/product/recorded_language.h"

#include <vector>

#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/registry.h"

namespace Quelt {

namespace {

HKEY recordedLanguageRoot(uint32_t productType)
{
    return productType == 4 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

} // namespace

REGSAM productRegistryView()
{
    // The 32-bit view flag is set only on a 64-bit system; on a 32-bit system the flag is 0 and
    // the default view is used.
    return gr1::os_version_info::instance().system_64bit() ? KEY_WOW64_32KEY : 0;
}

int readRecordedLanguage(int32_t oemId)
{
    const int fallback = oemLanguageIndex(oemId);
    std::vector<int> allowed;
    oemLanguageList(oemId, allowed);
    gr1::registry_key key;
    // Product type 4 reads the machine-wide value; every other type reads the user's value.
    if (key.open(recordedLanguageRoot(currentEdition.productType), kRecordedLanguageKey,
                 KEY_READ | productRegistryView()) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExW(key.get(), kRecordedLanguageValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return fallback;
    // A stored index that the edition does not offer, for example 99, falls back to the edition's
    // language.
    for (int index : allowed)
        if (index == static_cast<int>(value))
            return index;
    return fallback;
}

void writeRecordedLanguage(int languageIndex)
{
    // Each root is tried on its own; a root whose key cannot be created is skipped, and the other
    // root is still written.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        gr1::registry_key key;
        if (key.create(root, kRecordedLanguageKey, KEY_WRITE | productRegistryView()) != ERROR_SUCCESS)
            continue;
        const DWORD value = static_cast<DWORD>(languageIndex);
        RegSetValueExW(key.get(), kRecordedLanguageValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
    }
}

} // namespace Quelt
