#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

#include "utility/gr1/tstring.h"

namespace Quelt {

// Each operation opens its key, does its work and closes it again. view_flags is 0,
// KEY_WOW64_64KEY (0x100) or KEY_WOW64_32KEY (0x200) and is added to the access rights.
bool queryRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* value_name, gr1::tstring_& out,
                         REGSAM view_flags);
bool queryRegistryDword(HKEY root, const wchar_t* subkey, const wchar_t* value_name, uint32_t& out,
                        REGSAM view_flags);
bool setRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* value_name, const wchar_t* text,
                       DWORD value_type, REGSAM view_flags);
bool setRegistryDword(HKEY root, const wchar_t* subkey, const wchar_t* value_name, uint32_t value,
                      REGSAM view_flags);
// Appends the given entries that the existing REG_MULTI_SZ value lacks; never creates the value.
bool mergeRegistryMultiString(HKEY root, const wchar_t* subkey, const wchar_t* value_name,
                              const std::vector<gr1::tstring_>& entries, REGSAM view_flags);
// Drops every entry of the existing REG_MULTI_SZ value that equals one of the names (exact
// comparison); writes the rest back only when one was dropped. Never creates the key or the value.
bool removeRegistryMultiStringEntries(HKEY root, const wchar_t* subkey, const wchar_t* value_name,
                                      const std::vector<gr1::tstring_>& names, REGSAM view_flags);
bool isAdministratorsMember();

namespace gr1 {

// Access rights of the registry helpers (the view flags are added to them).
constexpr REGSAM registry_read = 0x20019;
constexpr REGSAM registry_write = 0x20006;
constexpr REGSAM registry_read_write = 0x2001F;

// Closes a registry key when it goes out of scope.
class registry_key : noncopyable {
public:
    registry_key() = default;
    ~registry_key() { close(); }
    LSTATUS open(HKEY root, const wchar_t* subkey, REGSAM access);
    LSTATUS create(HKEY root, const wchar_t* subkey, REGSAM access);
    void close();
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The entries of a REG_MULTI_SZ block: the texts between its terminators, empty ones dropped.
std::vector<tstring_> split_multi_string(const wchar_t* units, size_t count);
// The merge rule on lists: given entries missing from the existing ones are appended in order.
std::vector<tstring_> merge_multi_string_entries(const std::vector<tstring_>& existing,
                                                 const std::vector<tstring_>& given);
// The removal rule on lists: drops every entry equal to one of the names (exact comparison);
// true when one was dropped.
bool remove_multi_string_entries(std::vector<tstring_>& entries, const std::vector<tstring_>& names);
// Each entry followed by its terminator, then one more terminator.
std::wstring serialize_multi_string(const std::vector<tstring_>& entries);

// How the administrator check reaches the system; tests may steer it, since the test bed's
// user is always an administrator.
struct admin_check_seam {
    BOOL(WINAPI* check_token_membership)(HANDLE token, PSID sid, PBOOL is_member) = &CheckTokenMembership;
};
admin_check_seam& admin_check();

} // namespace gr1
} // namespace Quelt
