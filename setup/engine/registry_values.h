#pragma once
// Single-value registry helpers of the install flow and the install steps. Each opens its key,
// does one read or write and closes the key; the result is 0 or a Win32 error code.
#include <windows.h>

#include <memory>
#include <string>

namespace Quelt {

// View selector: the program's own view, the 64-bit view or the 32-bit view.
enum RegistryView : int { kOwnRegistryView = 0, kRegistryView64 = 1, kRegistryView32 = 2 };

// The access-mask flag of a view selector (0, KEY_WOW64_64KEY or KEY_WOW64_32KEY).
REGSAM registryViewFlags(int view);

// Reads at most 4 bytes of the value; its type plays no part.
LONG readRegistryDword(const wchar_t* keyPath, const wchar_t* valueName, DWORD* value, HKEY hive, int view);

// A text read from the registry, owned by the reader.
using RegistryText = std::unique_ptr<wchar_t[]>;

// Reads a text value into a new buffer that always ends with a terminator; the access is used as
// given, with the view's flag added.
LONG readRegistryString(const wchar_t* keyPath, const wchar_t* valueName, RegistryText* text, REGSAM access, HKEY hive,
                        int view);

// Reads the raw value into the caller's buffer of bufferSize bytes.
LONG readRegistryValue(const wchar_t* keyPath, const wchar_t* valueName, void* buffer, DWORD bufferSize, HKEY hive,
                       REGSAM access);

// Creates or opens the key and writes a REG_SZ with its terminator; ERROR_INVALID_FUNCTION (1)
// when the key path, the value name or the text is missing.
LONG writeRegistryString(const wchar_t* keyPath, const wchar_t* valueName, const wchar_t* text, HKEY hive, int view);

// Creates or opens the key and writes a REG_DWORD.
LONG writeRegistryDword(const wchar_t* keyPath, const wchar_t* valueName, DWORD value, HKEY hive, int view);

// Opens the key with write access in the view and deletes the one value.
LONG deleteRegistryValue(const wchar_t* keyPath, const wchar_t* valueName, HKEY hive, int view);

// Reads the Windows Installer product code the product recorded for a component: the value
// "<component>VersionCode" of the product key under HKLM, in the program's own view. False when
// it cannot be read; an empty code reads as true (callers decide what an empty one means).
bool readProductVersionCode(const wchar_t* productKey, const wchar_t* component, std::wstring& code);

// Registry key that closes itself.
class OwnedKey {
public:
    OwnedKey() = default;
    ~OwnedKey() { reset(); }
    OwnedKey(const OwnedKey&) = delete;
    OwnedKey& operator=(const OwnedKey&) = delete;
    HKEY get() const { return key_; }
    HKEY* put()
    {
        reset();
        return &key_;
    }
    void reset()
    {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

} // namespace Quelt
