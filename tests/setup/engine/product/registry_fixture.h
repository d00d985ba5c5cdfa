#pragma once
// Scratch state of the product's registry keys for the tests: the family key is removed before
// and after each test, in both views, and values are written raw (any type, any byte count).
#include <windows.h>
#include <string>

namespace z7test {

class ProductKeys {
public:
    static void removeAll();
    // Writes a value under HKLM (or HKCU) in the given view (KEY_WOW64_32KEY / KEY_WOW64_64KEY / 0).
    static void write(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data, DWORD bytes,
                      REGSAM view = KEY_WOW64_32KEY);
    static void writeString(HKEY root, const wchar_t* keyPath, const wchar_t* name, const std::wstring& text,
                            REGSAM view = KEY_WOW64_32KEY);
    static void writeDword(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD value,
                           REGSAM view = KEY_WOW64_32KEY);
};

} // namespace z7test
