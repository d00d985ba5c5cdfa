/*
 * Tests registry helpers that read and write strings and DWORDs in a chosen WOW64 view, that
 * split, merge, serialise and remove multi-string entries in memory and in the registry, that
 * check Administrators membership through a swappable function pointer, and that normalise
 * kiss::registry key paths. The RegistryTest fixture deletes Software\Z7UtilityTest from HKCU and
 * HKLM in both the 32-bit and 64-bit views around every test. put_raw plants values of any type
 * and size through the raw API. get_raw reads them back for comparison. The HKLM cases need write
 * access there.
 */
#include <gtest/gtest.h>

#include <sddl.h>

#include "utility/gr1/registry.h"
#include "utility/kiss/registry.h"

using Quelt::gr1::tstring_;
namespace gr1 = Quelt::gr1;

namespace {

// wipe deletes the child "Z7UtilityTest" under Software by its own literal, so both names must
// change together.
const wchar_t* const kTestKey = L"Software\\Z7UtilityTest";

// A scratch key under HKCU, removed from both views before and after each test.
class RegistryTest : public ::testing::Test {
protected:
    // Wiping before the test as well clears values left behind by a run that aborted before
    // TearDown.
    void SetUp() override { wipe(); }
    void TearDown() override { wipe(); }

    static void wipe()
    {
        // Both views are cleared because a value planted in one view of HKLM\Software is not
        // reached through the other.
        for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
            RegDeleteTreeW_view(HKEY_LOCAL_MACHINE, view);
            RegDeleteTreeW_view(HKEY_CURRENT_USER, view);
        }
    }
    // Failures are ignored, so wiping a key that does not exist is harmless; the view flag on the
    // opened parent decides which view's subtree is deleted.
    static void RegDeleteTreeW_view(HKEY root, REGSAM view)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, L"Software", 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
            RegDeleteTreeW(key, L"Z7UtilityTest");
            RegCloseKey(key);
        }
    }

    // Writes raw bytes of any type, so that malformed values can be planted.
    static void put_raw(const wchar_t* name, DWORD type, const void* data, DWORD size, REGSAM view = 0)
    {
        HKEY key = nullptr;
        // A failed ASSERT here only leaves this helper, and the calling test goes on running.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // An empty result means the value is missing or did not fit in 4096 bytes; RRF_NOEXPAND keeps
    // REG_EXPAND_SZ data unexpanded, and view 0 adds no subkey flag.
    static std::vector<uint8_t> get_raw(const wchar_t* name, DWORD* type = nullptr, REGSAM view = 0)
    {
        std::vector<uint8_t> bytes(4096);
        DWORD size = DWORD(bytes.size());
        DWORD t = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kTestKey, name, RRF_RT_ANY | RRF_NOEXPAND |
                                                                 (view == KEY_WOW64_64KEY ? RRF_SUBKEY_WOW6464KEY
                                                                  : view == KEY_WOW64_32KEY ? RRF_SUBKEY_WOW6432KEY
                                                                                            : 0),
                         &t, bytes.data(), &size) != ERROR_SUCCESS)
            return {};
        // size now holds the bytes returned, e.g. 12 for "hello": five characters plus a
        // terminator, two bytes each.
        bytes.resize(size);
        if (type)
            *type = t;
        return bytes;
    }
};

} // namespace

TEST_F(RegistryTest, ViewsAreSeparateUnderWow64)
{
    // HKLM\Software is redirected for 32-bit programs on 64-bit Windows; each view sees only its own.
    ASSERT_TRUE(Quelt::setRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", L"view64", REG_SZ, KEY_WOW64_64KEY));
    ASSERT_TRUE(Quelt::setRegistryDword(HKEY_LOCAL_MACHINE, kTestKey, L"Bits", 64, KEY_WOW64_64KEY));
    tstring_ text;
    uint32_t number = 0;
    // Before anything is written to the 32-bit view, neither it nor the default view sees the
    // 64-bit values.
    EXPECT_FALSE(Quelt::queryRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", text, KEY_WOW64_32KEY));
    EXPECT_FALSE(Quelt::queryRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", text, 0));
    EXPECT_FALSE(Quelt::queryRegistryDword(HKEY_LOCAL_MACHINE, kTestKey, L"Bits", number, KEY_WOW64_32KEY));

    // Same names with different data in the other view, so each later read shows which view it
    // reached.
    ASSERT_TRUE(Quelt::setRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", L"view32", REG_SZ, KEY_WOW64_32KEY));
    ASSERT_TRUE(Quelt::setRegistryDword(HKEY_LOCAL_MACHINE, kTestKey, L"Bits", 32, KEY_WOW64_32KEY));

    ASSERT_TRUE(Quelt::queryRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", text, KEY_WOW64_64KEY));
    EXPECT_EQ(text.str(), L"view64");
    ASSERT_TRUE(Quelt::queryRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", text, KEY_WOW64_32KEY));
    EXPECT_EQ(text.str(), L"view32");
    ASSERT_TRUE(Quelt::queryRegistryString(HKEY_LOCAL_MACHINE, kTestKey, L"Where", text, 0));
    EXPECT_EQ(text.str(), L"view32");  // a 32-bit program's own view
    ASSERT_TRUE(Quelt::queryRegistryDword(HKEY_LOCAL_MACHINE, kTestKey, L"Bits", number, KEY_WOW64_64KEY));
    EXPECT_EQ(number, 64u);
    ASSERT_TRUE(Quelt::queryRegistryDword(HKEY_LOCAL_MACHINE, kTestKey, L"Bits", number, KEY_WOW64_32KEY));
    EXPECT_EQ(number, 32u);
}

TEST_F(RegistryTest, StringValuesAndTheirChecks)
{
    ASSERT_TRUE(Quelt::setRegistryString(HKEY_CURRENT_USER, kTestKey, L"Plain", L"hello", REG_SZ, 0));
    ASSERT_TRUE(Quelt::setRegistryString(HKEY_CURRENT_USER, kTestKey, L"Expand", L"%TEMP%\\x", REG_EXPAND_SZ, 0));
    EXPECT_FALSE(Quelt::setRegistryString(HKEY_CURRENT_USER, kTestKey, L"Null", nullptr, REG_SZ, 0));
    DWORD type = 0;
    const auto raw = get_raw(L"Plain", &type);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(raw.size(), 12u);  // the terminator is written too
    get_raw(L"Expand", &type);
    EXPECT_EQ(type, DWORD(REG_EXPAND_SZ));
    EXPECT_TRUE(get_raw(L"Null").empty());

    const wchar_t only_terminator[] = L"";
    const wchar_t odd[] = L"abc";
    const wchar_t unterminated[] = {L'a', L'b'};
    const uint32_t four = 4;
    // Empty2 holds only a terminator and Empty0 holds zero bytes; both are expected to read as an
    // empty string.
    put_raw(L"Empty2", REG_SZ, only_terminator, 2);
    put_raw(L"Empty0", REG_SZ, only_terminator, 0);
    // Seven bytes is not a whole number of UTF-16 units, so the read must fail.
    put_raw(L"Odd", REG_SZ, odd, 7);
    // Four bytes, two characters and no terminator: also rejected.
    put_raw(L"NoTerminator", REG_SZ, unterminated, sizeof(unterminated));
    put_raw(L"Dword", REG_DWORD, &four, 4);
    // Four bytes of REG_BINARY are not accepted as a DWORD; the type itself must be REG_DWORD.
    put_raw(L"Binary4", REG_BINARY, &four, 4);
    put_raw(L"Multi", REG_MULTI_SZ, L"a\0\0", 6);

    struct string_case {
        const wchar_t* name;
        bool ok;
        const wchar_t* text;
    } cases[] = {
        {L"Plain", true, L"hello"},      {L"Expand", true, L"%TEMP%\\x"},  // returned unexpanded
        {L"Empty2", true, L""},          {L"Empty0", true, L""},
        {L"Odd", false, L""},            {L"NoTerminator", false, L""},
        {L"Dword", false, L""},          {L"Multi", false, L""},
        {L"Missing", false, L""},
    };
    for (const auto& c : cases) {
        tstring_ out(L"previous");
        EXPECT_EQ(Quelt::queryRegistryString(HKEY_CURRENT_USER, kTestKey, c.name, out, 0), c.ok) << c.name;
        EXPECT_EQ(out.str(), c.text) << c.name;  // emptied first in every case
    }
    tstring_ out;
    // A missing subkey gives false rather than an error of another kind.
    EXPECT_FALSE(Quelt::queryRegistryString(HKEY_CURRENT_USER, L"Software\\Z7UtilityTest\\Nope", L"x", out, 0));

    struct dword_case {
        const wchar_t* name;
        bool ok;
    } dwords[] = {{L"Dword", true}, {L"Binary4", false}, {L"Plain", false}, {L"Missing", false}};
    for (const auto& d : dwords) {
        // 77 is a sentinel: a failed read must leave it alone, while a successful one writes 4.
        uint32_t value = 77;
        EXPECT_EQ(Quelt::queryRegistryDword(HKEY_CURRENT_USER, kTestKey, d.name, value, 0), d.ok) << d.name;
        EXPECT_EQ(value, d.ok ? 4u : 77u) << d.name;
    }
}

TEST(MultiStringRules, SplitMergeAndSerialise)
{
    struct merge_case {
        const wchar_t* name;
        std::wstring existing;  // the raw block as stored
        std::vector<std::wstring> given;
        std::vector<std::wstring> merged;
    } cases[] = {
        {L"adds missing", std::wstring(L"A\0\0", 3), {L"A", L"B"}, {L"A", L"B"}},
        {L"drops empty entries", std::wstring(L"A\0\0B\0\0", 6), {L"C"}, {L"A", L"B", L"C"}},
        {L"keeps order", std::wstring(L"Z\0Y\0\0", 5), {L"X", L"Y"}, {L"Z", L"Y", L"X"}},
        {L"case-sensitive", std::wstring(L"a.exe\0\0", 7), {L"A.EXE"}, {L"a.exe", L"A.EXE"}},
        {L"duplicates among the given", std::wstring(L"A\0\0", 3), {L"B", L"B"}, {L"A", L"B", L"B"}},
        {L"empty list", std::wstring(L"\0\0", 2), {L"B", L"B"}, {L"B", L"B"}},
        {L"entry holding 0x1F", std::wstring(L"a\x1F" L"b\0\0", 5), {L"a\x1F" L"b", L"c"}, {L"a\x1F" L"b", L"c"}},
    };
    for (const auto& c : cases) {
        // The length is in units and includes terminators, e.g. 6 for "A\0\0B\0\0", which splits
        // at every terminator; the merge result holds no empty entries.
        const auto existing = gr1::split_multi_string(c.existing.data(), c.existing.size());
        std::vector<tstring_> given;
        for (const auto& g : c.given)
            given.emplace_back(g);
        // Existing entries keep their order and each given entry is appended unless an exact,
        // case-sensitive match is already in the existing list; duplicates among the given are not
        // collapsed.
        const auto merged = gr1::merge_multi_string_entries(existing, given);
        ASSERT_EQ(merged.size(), c.merged.size()) << c.name;
        for (size_t i = 0; i < merged.size(); ++i)
            EXPECT_EQ(merged[i].str(), c.merged[i]) << c.name;
    }
    // Each entry is followed by its terminator and the list by one more: "ab" and "c" give 6
    // units.
    EXPECT_EQ(gr1::serialize_multi_string({tstring_(L"ab"), tstring_(L"c")}), std::wstring(L"ab\0c\0\0", 6));
    // An empty list serialises to a single terminator unit.
    EXPECT_EQ(gr1::serialize_multi_string({}), std::wstring(L"\0", 1));
}

TEST_F(RegistryTest, MergeIntoTheRegistry)
{
    const std::vector<tstring_> ab{tstring_(L"A"), tstring_(L"B")};
    // The merge never creates the value.
    EXPECT_FALSE(Quelt::mergeRegistryMultiString(HKEY_CURRENT_USER, kTestKey, L"List", ab, 0));
    EXPECT_TRUE(get_raw(L"List").empty());
    // An empty list of entries does not create a missing value either.
    EXPECT_FALSE(Quelt::mergeRegistryMultiString(HKEY_CURRENT_USER, kTestKey, L"List", {}, 0));

    // A REG_SZ value is rejected even though its text matches an entry.
    put_raw(L"Text", REG_SZ, L"A", 4);
    EXPECT_FALSE(Quelt::mergeRegistryMultiString(HKEY_CURRENT_USER, kTestKey, L"Text", ab, 0));
    put_raw(L"Broken", REG_MULTI_SZ, L"A\0B", 6);  // no final double terminator
    EXPECT_FALSE(Quelt::mergeRegistryMultiString(HKEY_CURRENT_USER, kTestKey, L"Broken", ab, 0));

    // Eight units with an empty entry in the middle; after the merge the empty entry is gone and
    // only B is new, giving 9 units.
    const std::wstring stored(L"A\0\0x\x1Fy\0\0", 8);
    // RegSetValueExW takes bytes, so the unit count is doubled.
    put_raw(L"List", REG_MULTI_SZ, stored.data(), DWORD(stored.size() * 2));
    ASSERT_TRUE(Quelt::mergeRegistryMultiString(HKEY_CURRENT_USER, kTestKey, L"List",
                                                {tstring_(L"A"), tstring_(L"x\x1Fy"), tstring_(L"B")}, 0));
    DWORD type = 0;
    const auto raw = get_raw(L"List", &type);
    EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
    const std::wstring expected(L"A\0x\x1Fy\0B\0\0", 9);
    ASSERT_EQ(raw.size(), expected.size() * 2);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / 2), expected);

    // The view flag reaches the 64-bit view of HKLM only.
    const std::wstring one(L"P\0\0", 3);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // Six bytes are the three units of "P\0\0", planted directly in the 64-bit view.
    RegSetValueExW(key, L"L", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(one.data()), 6);
    RegCloseKey(key);
    // The 32-bit view does not see the value, so the merge fails there instead of creating it.
    EXPECT_FALSE(Quelt::mergeRegistryMultiString(HKEY_LOCAL_MACHINE, kTestKey, L"L", {tstring_(L"Q")}, KEY_WOW64_32KEY));
    EXPECT_TRUE(Quelt::mergeRegistryMultiString(HKEY_LOCAL_MACHINE, kTestKey, L"L", {tstring_(L"Q")}, KEY_WOW64_64KEY));
}

TEST(MultiStringRules, RemovalDropsOnlyExactNames)
{
    const std::vector<tstring_> names{tstring_(L"Z7Client.exe"), tstring_(L"StreamingService.exe")};
    std::vector<tstring_> entries{tstring_(L"a.exe"), tstring_(L"Z7Client.exe"), tstring_(L"z7client.exe"),
                                  tstring_(L"StreamingService.exe"), tstring_(L"Z7Client.exe")};
    // Every exact occurrence is dropped, including the second Z7Client.exe; the result is true
    // because something was removed.
    EXPECT_TRUE(gr1::remove_multi_string_entries(entries, names));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].str(), L"a.exe");
    EXPECT_EQ(entries[1].str(), L"z7client.exe"); // other letter case stays
    // With nothing left to remove the call returns false and leaves the list as it is.
    EXPECT_FALSE(gr1::remove_multi_string_entries(entries, names));
    EXPECT_EQ(entries.size(), 2u);
}

// The removal shares the merge's read and write: the same well-formed lists only, entries split
// at every terminator, and nothing written unless a name was there.
TEST_F(RegistryTest, RemoveFromTheRegistry)
{
    const std::vector<tstring_> names{tstring_(L"Z7Client.exe"), tstring_(L"StreamingService.exe")};
    struct removal_case {
        const wchar_t* name;
        DWORD type;
        std::wstring stored;  // the raw block as stored
        bool removed;
        std::wstring after;   // the raw block afterwards; empty: unchanged
    } cases[] = {
        {L"drops the names", REG_MULTI_SZ,
         std::wstring(L"other.exe\0Z7Client.exe\0z7client.exe\0StreamingService.exe\0\0", 58), true,
         std::wstring(L"other.exe\0z7client.exe\0\0", 24)},
        {L"none of the names", REG_MULTI_SZ, std::wstring(L"a.exe\0b.exe\0\0", 13), false, L""},
        // An empty entry inside the list does not end it: what follows is kept.
        {L"empty entry inside", REG_MULTI_SZ, std::wstring(L"Z7Client.exe\0\0B.exe\0\0", 21), true,
         std::wstring(L"B.exe\0\0", 7)},
        {L"only the names", REG_MULTI_SZ, std::wstring(L"Z7Client.exe\0\0", 14), true, std::wstring(L"\0", 1)},
        {L"no final terminators", REG_MULTI_SZ, std::wstring(L"Z7Client.exe\0B", 14), false, L""},
        {L"not a list", REG_SZ, std::wstring(L"Z7Client.exe\0", 13), false, L""},
    };
    // The bytes exactly as stored (the fixture's reader may complete missing terminators).
    auto stored_units = [](const wchar_t* name) {
        // RegQueryValueExW is used here so that the units are compared as stored; a missing key or
        // value yields an empty string.
        std::wstring units;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return units;
        std::vector<wchar_t> buffer(2048);
        DWORD size = DWORD(buffer.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
            ERROR_SUCCESS)
            units.assign(buffer.data(), size / sizeof(wchar_t));
        RegCloseKey(key);
        return units;
    };
    for (const auto& c : cases) {
        // The registry counts a terminator that directly follows string data as part of it: a
        // unit that is not one follows the planted block, so that it is stored exactly.
        const std::wstring planted = c.stored + L'X';
        put_raw(L"List", c.type, planted.data(), DWORD(c.stored.size() * 2));
        // ASSERT stops the test if the planted block was not stored exactly, since every later
        // comparison depends on it.
        ASSERT_EQ(stored_units(L"List"), c.stored) << c.name;
        EXPECT_EQ(Quelt::removeRegistryMultiStringEntries(HKEY_CURRENT_USER, kTestKey, L"List", names, 0), c.removed)
            << c.name;
        // An empty expectation means nothing was written; "only the names" leaves a single
        // terminator, the same block that serialising an empty list gives.
        EXPECT_EQ(stored_units(L"List"), c.after.empty() ? c.stored : c.after) << c.name;
    }

    // Neither the value nor the key is made.
    EXPECT_FALSE(Quelt::removeRegistryMultiStringEntries(HKEY_CURRENT_USER, kTestKey, L"Missing", names, 0));
    EXPECT_TRUE(get_raw(L"Missing").empty());
    EXPECT_FALSE(Quelt::removeRegistryMultiStringEntries(HKEY_CURRENT_USER, L"Software\\Z7UtilityTest\\Nope", L"List",
                                                         names, 0));
    HKEY key = nullptr;
    // The failed removal must not have created the Nope key, so opening it has to fail.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Z7UtilityTest\\Nope", 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key)
        RegCloseKey(key);
}

namespace {

// Each fake has the signature of CheckTokenMembership; this one succeeds and reports no
// membership.
BOOL WINAPI answer_not_member(HANDLE, PSID, PBOOL member)
{
    *member = FALSE;
    return TRUE;
}

// Membership is reported only when the SID converts and equals the Administrators group string, so
// the result shows which group was asked about.
BOOL WINAPI answer_by_sid(HANDLE, PSID sid, PBOOL member)
{
    wchar_t* text = nullptr;
    const BOOL ok = ConvertSidToStringSidW(sid, &text);
    *member = ok && wcscmp(text, L"S-1-5-32-544") == 0;
    LocalFree(text);
    return TRUE;
}

// The member flag is set, but the call fails, so a true result would mean the flag was read
// despite the failure.
BOOL WINAPI answer_failure(HANDLE, PSID, PBOOL member)
{
    *member = TRUE;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

} // namespace

TEST(Administrators, MembershipCheck)
{
    // The test prefix's user is an administrator; the seam shows that the other answers pass through.
    EXPECT_TRUE(Quelt::isAdministratorsMember());
    // Replacing the function pointer in the shared seam changes what isAdministratorsMember calls;
    // EXPECT rather than ASSERT is used so the restore at the end is always reached.
    auto& seam = gr1::admin_check();
    const auto real = seam.check_token_membership;
    seam.check_token_membership = &answer_not_member;
    EXPECT_FALSE(Quelt::isAdministratorsMember());
    seam.check_token_membership = &answer_by_sid;  // the group asked about is S-1-5-32-544
    EXPECT_TRUE(Quelt::isAdministratorsMember());
    seam.check_token_membership = &answer_failure;
    EXPECT_FALSE(Quelt::isAdministratorsMember());
    // The real function is put back so that later tests see the actual token.
    seam.check_token_membership = real;
}

TEST(KissRegistry, PathNormalisation)
{
    struct path_case {
        const wchar_t* input;
        const wchar_t* path;
    } cases[] = {
        {L"  Software\\PARVO \t", L"Software\\PARVO\\"},
        {L"Software\\PARVO\\", L"Software\\PARVO\\"},
        {L"", L"\\"},
        {L"   ", L"\\"},
    };
    for (const auto& c : cases) {
        // Leading and trailing spaces and tabs are trimmed and one trailing backslash is added
        // unless present; an empty or blank path becomes a lone backslash.
        Quelt::kiss::registry r(tstring_(c.input), HKEY_CURRENT_USER, KEY_WOW64_32KEY);
        EXPECT_EQ(r.key_path().str(), c.path) << c.input;
        EXPECT_TRUE(r.is_valid()) << c.input;
        EXPECT_EQ(r.access_flags(), uint32_t(KEY_WOW64_32KEY));
        // A freshly built object reports no error.
        EXPECT_EQ(r.last_error(), 0u);
    }
    // Without a root key the object is not valid.
    Quelt::kiss::registry no_root(tstring_(L"Software"), nullptr, 0);
    EXPECT_FALSE(no_root.is_valid());
}
