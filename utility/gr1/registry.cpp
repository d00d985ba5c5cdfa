/*
 * Wraps the Win32 registry calls the program uses. Each query, set or edit opens its own key
 * through the scoped registry_key, which closes the handle when it leaves scope, and each answers
 * only true or false. Reads ask for the size first and then the data, checking the type both
 * times. A REG_MULTI_SZ value is edited by reading the whole block, splitting it into tstring_
 * entries, applying the merge or removal rule to that list and writing the serialised result back.
 */
#include "utility/gr1/registry.h"

#include <algorithm>
#include <functional>
#include <set>

namespace Quelt {

namespace gr1 {

// Any handle already held is closed first, so reusing one object for another key never leaves the
// earlier key open.
LSTATUS registry_key::open(HKEY root, const wchar_t* subkey, REGSAM access)
{
    close();
    return RegOpenKeyExW(root, subkey, 0, access, &key_);
}

LSTATUS registry_key::create(HKEY root, const wchar_t* subkey, REGSAM access)
{
    close();
    return RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_, nullptr);
}

void registry_key::close()
{
    if (key_) {
        RegCloseKey(key_);
        key_ = nullptr;
    }
}

std::vector<tstring_> split_multi_string(const wchar_t* units, size_t count)
{
    std::vector<tstring_> entries;
    size_t start = 0;
    // Running i up to count treats the end of the buffer as one more terminator, so a last entry
    // without its own terminator is still kept, and empty runs are skipped. Example: "a\0\0b" with
    // count 4 gives "a" and "b".
    for (size_t i = 0; i <= count; ++i) {
        if (i == count || units[i] == L'\0') {
            if (i > start)
                entries.emplace_back(units + start, i - start);
            start = i + 1;
        }
    }
    return entries;
}

std::vector<tstring_> merge_multi_string_entries(const std::vector<tstring_>& existing,
                                                 const std::vector<tstring_>& given)
{
    std::vector<tstring_> merged = existing;
    std::set<std::wstring> known;
    for (const tstring_& e : existing)
        known.insert(e.str());
    // Each given entry is compared only with the existing entries, not with given ones appended
    // before it, so a name repeated in given is appended once per occurrence.
    for (const tstring_& e : given) {
        if (known.empty() || known.count(e.str()) == 0)
            merged.push_back(e);
    }
    return merged;
}

bool remove_multi_string_entries(std::vector<tstring_>& entries, const std::vector<tstring_>& names)
{
    const size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&names](const tstring_& entry) {
                                     return std::find(names.begin(), names.end(), entry) != names.end();
                                 }),
                  entries.end());
    // A change in size is the only sign that something was dropped; on a false answer
    // editMultiStringValue skips the write.
    return entries.size() != before;
}

std::wstring serialize_multi_string(const std::vector<tstring_>& entries)
{
    std::wstring block;
    for (const tstring_& e : entries) {
        block += e.str();
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

admin_check_seam& admin_check()
{
    // Created on first use and shared by every caller; tests replace its function pointer to steer
    // isAdministratorsMember.
    static admin_check_seam seam;
    return seam;
}

} // namespace gr1

using gr1::registry_key;

bool queryRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* value_name, gr1::tstring_& out,
                         REGSAM view_flags)
{
    out.str().clear();
    registry_key key;
    if (key.open(root, subkey, gr1::registry_read | view_flags) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), value_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return false;
    // An odd byte count is rounded down to whole UTF-16 units, and the buffer gets one spare zero
    // unit. Example: "ab" stored with its terminator gives size 6 and a four-unit buffer.
    size &= ~DWORD(1);
    std::vector<wchar_t> buffer(size / 2 + 1, L'\0');
    // read is both the capacity offered and the byte count returned; a value that grew since the
    // size query makes the call fail.
    DWORD read = size;
    if (RegQueryValueExW(key.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) !=
        ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return false;
    if (read == 0)
        return true;
    // The data must end in its own terminator, which is dropped: read 6 needs buffer[2] == 0 and
    // keeps the two units "ab".
    if ((read & 1) != 0 || buffer[read / 2 - 1] != L'\0')
        return false;
    out.str().assign(buffer.data(), read / 2 - 1);
    return true;
}

bool queryRegistryDword(HKEY root, const wchar_t* subkey, const wchar_t* value_name, uint32_t& out,
                        REGSAM view_flags)
{
    registry_key key;
    if (key.open(root, subkey, gr1::registry_read | view_flags) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), value_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    DWORD value = 0;
    size = sizeof(value);
    if (RegQueryValueExW(key.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    out = value;
    return true;
}

bool setRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* value_name, const wchar_t* text,
                       DWORD value_type, REGSAM view_flags)
{
    registry_key key;
    if (key.create(root, subkey, gr1::registry_write | view_flags) != ERROR_SUCCESS)
        return false;
    if (!text)
        return false;
    // The byte count includes the terminator: L"ab" gives (2 + 1) * 2 = 6.
    const DWORD bytes = DWORD((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), value_name, 0, value_type, reinterpret_cast<const BYTE*>(text), bytes) ==
           ERROR_SUCCESS;
}

bool setRegistryDword(HKEY root, const wchar_t* subkey, const wchar_t* value_name, uint32_t value,
                      REGSAM view_flags)
{
    registry_key key;
    if (key.create(root, subkey, gr1::registry_write | view_flags) != ERROR_SUCCESS)
        return false;
    const DWORD v = value;
    return RegSetValueExW(key.get(), value_name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v)) ==
           ERROR_SUCCESS;
}

namespace {

// The read-modify-write of a REG_MULTI_SZ value in an open key: the value must exist, have that
// type and be well formed (an even number of bytes ending in two terminators); its entries go to
// the edit, and what the edit leaves is written back when it answers true.
bool editMultiStringValue(HKEY key, const wchar_t* value_name,
                          const std::function<bool(std::vector<gr1::tstring_>&)>& edit)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, value_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ)
        return false;
    // size / 2 units, rounded down, plus one spare unit give at least size bytes of room for the
    // second query.
    std::vector<wchar_t> buffer(size / 2 + 1, L'\0');
    DWORD read = size;
    if (RegQueryValueExW(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) !=
            ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
        return false;
    // Well formed means an even byte count whose last two units are terminators; "\0\0" is the
    // smallest such block and yields no entries.
    const size_t units = read / 2;
    if ((read & 1) != 0 || units < 2 || buffer[units - 1] != L'\0' || buffer[units - 2] != L'\0')
        return false;
    // The entries are split at the real terminators, so an entry may hold any other unit.
    std::vector<gr1::tstring_> entries = gr1::split_multi_string(buffer.data(), units);
    // When the edit answers false, the stored value stays as it was and the whole operation
    // answers false.
    if (!edit(entries))
        return false;
    const std::wstring block = gr1::serialize_multi_string(entries);
    return RegSetValueExW(key, value_name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                          DWORD(block.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

} // namespace

bool mergeRegistryMultiString(HKEY root, const wchar_t* subkey, const wchar_t* value_name,
                              const std::vector<gr1::tstring_>& entries, REGSAM view_flags)
{
    if (entries.empty())
        return false;
    registry_key key;
    // The key is created when missing, but the edit still fails unless the value already exists as
    // REG_MULTI_SZ.
    if (key.create(root, subkey, gr1::registry_read_write | view_flags) != ERROR_SUCCESS)
        return false;
    // The edit always answers true, so the value is rewritten even when every given entry was
    // already present.
    return editMultiStringValue(key.get(), value_name, [&entries](std::vector<gr1::tstring_>& existing) {
        existing = gr1::merge_multi_string_entries(existing, entries);
        return true;
    });
}

bool removeRegistryMultiStringEntries(HKEY root, const wchar_t* subkey, const wchar_t* value_name,
                                      const std::vector<gr1::tstring_>& names, REGSAM view_flags)
{
    registry_key key;
    if (key.open(root, subkey, gr1::registry_read_write | view_flags) != ERROR_SUCCESS)
        return false;
    return editMultiStringValue(key.get(), value_name, [&names](std::vector<gr1::tstring_>& existing) {
        // A call that matches no entry answers false, as a failure does.
        return gr1::remove_multi_string_entries(existing, names);
    });
}

bool isAdministratorsMember()
{
    SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &admins))
        return false;
    BOOL member = FALSE;
    // A null token makes the check use the calling thread's token. The call goes through the seam
    // so that tests can replace it.
    const BOOL ok = gr1::admin_check().check_token_membership(nullptr, admins, &member);
    FreeSid(admins);
    return ok && member;
}

} // namespace Quelt
