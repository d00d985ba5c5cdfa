#pragma once
// Raw registry access for the tests of the registry operations: what a value holds, exactly.
#include <windows.h>
#include <string>
#include <vector>

namespace z7test {

struct RawValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    static RawValue dword(DWORD v)
    {
        RawValue r;
        r.present = true;
        r.type = REG_DWORD;
        r.data.assign(reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + 4);
        return r;
    }
    static RawValue of(DWORD type, const void* bytes, size_t size)
    {
        RawValue r;
        r.present = true;
        r.type = type;
        r.data.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
        return r;
    }
    static RawValue text(DWORD type, const std::wstring& t)
    {
        return of(type, t.c_str(), (t.size() + 1) * sizeof(wchar_t));
    }
    bool operator==(const RawValue& o) const
    {
        return present == o.present && (!present || (type == o.type && data == o.data));
    }
};

inline bool keyExists(HKEY hive, const std::wstring& path, REGSAM view = 0)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

inline RawValue readRaw(HKEY hive, const std::wstring& path, const wchar_t* name, REGSAM view = 0)
{
    RawValue r;
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return r;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &r.type, nullptr, &size) == ERROR_SUCCESS) {
        r.data.resize(size);
        if (RegQueryValueExW(key, name, nullptr, &r.type, r.data.data(), &size) == ERROR_SUCCESS) {
            r.present = true;
            r.data.resize(size);
        }
    }
    RegCloseKey(key);
    return r;
}

inline bool writeRaw(HKEY hive, const std::wstring& path, const wchar_t* name, const RawValue& value, REGSAM view = 0)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG status = value.present ? RegSetValueExW(key, name, 0, value.type, value.data.data(),
                                                 static_cast<DWORD>(value.data.size()))
                                : RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status == ERROR_SUCCESS || (!value.present && status == ERROR_FILE_NOT_FOUND);
}

// Deletes a key with everything under it, in a view.
inline void deleteKeyTree(HKEY hive, const std::wstring& path, REGSAM view = 0)
{
    size_t slash = path.rfind(L'\\');
    std::wstring parent = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    std::wstring leaf = slash == std::wstring::npos ? path : path.substr(slash + 1);
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, parent.c_str(), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(key, leaf.c_str());
    RegDeleteKeyExW(key, leaf.c_str(), view, 0);
    RegCloseKey(key);
}

} // namespace z7test
