/*
 * Thin wrappers over the Win32 registry. Each one opens or creates a key with the view flags from
 * registryViewFlags, does one query, write or delete, and returns the system status unchanged,
 * while OwnedKey closes the key on every path. readRegistryString sizes its buffer with a first
 * query, reads with a second, and hands the text over only on success. readProductVersionCode
 * reads "<component>VersionCode" under the local machine through it.
 */
#include "setup/engine/registry_values.h"

#include <cwchar>

namespace Quelt {

namespace {
const REGSAM kReadAccess = 0x20019;
const REGSAM kWriteAccess = 0x20006;
} // namespace

// Any value other than the two views gives 0, which leaves redirection to the process's own
// bitness.
REGSAM registryViewFlags(int view)
{
    switch (view) {
    case kRegistryView64:
        return KEY_WOW64_64KEY;
    case kRegistryView32:
        return KEY_WOW64_32KEY;
    default:
        return 0;
    }
}

LONG readRegistryDword(const wchar_t* keyPath, const wchar_t* valueName, DWORD* value, HKEY hive, int view)
{
    OwnedKey key;
    LONG status = RegOpenKeyExW(hive, keyPath, 0, kReadAccess | registryViewFlags(view), key.put());
    if (status != ERROR_SUCCESS)
        return status;
    // value must point at four writable bytes. The type is not requested, and larger data gives
    // ERROR_MORE_DATA.
    DWORD size = sizeof(DWORD);
    return RegQueryValueExW(key.get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
}

LONG readRegistryString(const wchar_t* keyPath, const wchar_t* valueName, RegistryText* text, REGSAM access, HKEY hive,
                        int view)
{
    if (!text)
        return ERROR_INVALID_PARAMETER;
    OwnedKey key;
    LONG status = RegOpenKeyExW(hive, keyPath, 0, access | registryViewFlags(view), key.put());
    if (status != ERROR_SUCCESS)
        return status;
    DWORD size = 0;
    // With no buffer, this first query only reports the data size in bytes.
    status = RegQueryValueExW(key.get(), valueName, nullptr, nullptr, nullptr, &size);
    if (status != ERROR_SUCCESS)
        return status;
    // Twice the reported size in bytes, zeroed: the text ends with a terminator even when the
    // stored value has none.
    const size_t units = static_cast<size_t>(size) + 1;
    // For example, 10 bytes (five characters) give 11 zeroed wchar_t, which is 22 bytes, so the
    // last unit stays zero.
    RegistryText buffer(new (std::nothrow) wchar_t[units]());
    if (!buffer)
        return ERROR_NOT_ENOUGH_MEMORY;
    // The first size is reused, so a value that grew between the two queries gives ERROR_MORE_DATA
    // and no text.
    DWORD readSize = size;
    status = RegQueryValueExW(key.get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.get()), &readSize);
    if (status != ERROR_SUCCESS)
        return status;
    // *text is replaced only after this point, so on any failure the caller's text stays as it
    // was.
    buffer[units - 1] = L'\0';
    *text = std::move(buffer);
    return ERROR_SUCCESS;
}

// Takes the full access mask, view flags included, instead of a view argument.
LONG readRegistryValue(const wchar_t* keyPath, const wchar_t* valueName, void* buffer, DWORD bufferSize, HKEY hive,
                       REGSAM access)
{
    OwnedKey key;
    LONG status = RegOpenKeyExW(hive, keyPath, 0, access, key.put());
    if (status != ERROR_SUCCESS)
        return status;
    // bufferSize is in bytes; data that does not fit gives ERROR_MORE_DATA.
    DWORD size = bufferSize;
    return RegQueryValueExW(key.get(), valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &size);
}

LONG writeRegistryString(const wchar_t* keyPath, const wchar_t* valueName, const wchar_t* text, HKEY hive, int view)
{
    // Null arguments return ERROR_INVALID_FUNCTION before any key is created.
    if (!keyPath || !valueName || !text)
        return ERROR_INVALID_FUNCTION;
    OwnedKey key;
    // Creates the key and any missing parent keys, so a write does not fail just because the key
    // is new.
    LONG status = RegCreateKeyExW(hive, keyPath, 0, nullptr, 0, kWriteAccess | registryViewFlags(view), nullptr,
                                  key.put(), nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    // The size in bytes includes the terminator: "abc" gives (3 + 1) * 2 = 8.
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

LONG writeRegistryDword(const wchar_t* keyPath, const wchar_t* valueName, DWORD value, HKEY hive, int view)
{
    OwnedKey key;
    LONG status = RegCreateKeyExW(hive, keyPath, 0, nullptr, 0, kWriteAccess | registryViewFlags(view), nullptr,
                                  key.put(), nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    return RegSetValueExW(key.get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LONG deleteRegistryValue(const wchar_t* keyPath, const wchar_t* valueName, HKEY hive, int view)
{
    OwnedKey key;
    // Opens without creating, so a missing key is reported as an error instead of being made.
    LONG status = RegOpenKeyExW(hive, keyPath, 0, kWriteAccess | registryViewFlags(view), key.put());
    if (status != ERROR_SUCCESS)
        return status;
    return RegDeleteValueW(key.get(), valueName);
}

bool readProductVersionCode(const wchar_t* productKey, const wchar_t* component, std::wstring& code)
{
    // A null component reads the plain "VersionCode" value.
    std::wstring valueName(component ? component : L"");
    valueName += L"VersionCode";
    RegistryText text;
    // code changes only on success; a failed read leaves it untouched and returns false.
    if (readRegistryString(productKey, valueName.c_str(), &text, KEY_READ, HKEY_LOCAL_MACHINE, kOwnRegistryView) !=
        ERROR_SUCCESS)
        return false;
    code = text ? text.get() : L"";
    return true;
}

} // namespace Quelt
