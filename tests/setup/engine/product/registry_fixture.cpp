/*
 * Test registry helpers. removeAll() deletes the PARVO tree under SOFTWARE in HKEY_LOCAL_MACHINE's
 * 32-bit and 64-bit views and under HKEY_CURRENT_USER. write() creates the key in the given view
 * and stores raw bytes of any type, and writeString() and writeDword() work out the byte count and
 * forward to it.
 */
#include "tests/setup/engine/product/registry_fixture.h"

#include <gtest/gtest.h>

namespace z7test {

void ProductKeys::removeAll()
{
    // HKEY_LOCAL_MACHINE\SOFTWARE can be redirected per view, so each view's copy is deleted; a
    // view without SOFTWARE\PARVO is simply skipped.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY software = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | view, &software) == ERROR_SUCCESS) {
            RegDeleteTreeW(software, L"PARVO");
            RegCloseKey(software);
        }
    }
    HKEY software = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_ALL_ACCESS, &software) == ERROR_SUCCESS) {
        RegDeleteTreeW(software, L"PARVO");
        RegCloseKey(software);
    }
}

void ProductKeys::write(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data,
                        DWORD bytes, REGSAM view)
{
    HKEY key = nullptr;
    // ASSERT_EQ returns from this function at once if the key cannot be created, so no value is
    // set.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, keyPath, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr));
    // The byte count is passed unchanged, so tests can store odd sizes or unterminated text on
    // purpose.
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes));
    RegCloseKey(key);
}

void ProductKeys::writeString(HKEY root, const wchar_t* keyPath, const wchar_t* name, const std::wstring& text,
                              REGSAM view)
{
    // The size includes the terminator: "70210" takes 6 units, 12 bytes.
    write(root, keyPath, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), view);
}

void ProductKeys::writeDword(HKEY root, const wchar_t* keyPath, const wchar_t* name, DWORD value, REGSAM view)
{
    write(root, keyPath, name, REG_DWORD, &value, sizeof(value), view);
}

} // namespace z7test
