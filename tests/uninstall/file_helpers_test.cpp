/*
 * Checks the uninstaller's file and registry helpers against real files, shortcuts and registry
 * keys. The helpers covered are wildcard patterns turned into anchored expressions and searched in
 * one folder, shortcut resolution, removal of a single registry value, reading a product's version
 * code, and case-free comparison and stem extraction. The WildcardSearch fixture fills a scratch
 * folder with names chosen so that an unescaped, unanchored or case-sensitive expression would
 * catch the wrong files. Each search result is reduced by names() to sorted bare file names.
 * Registry tests make their keys under SOFTWARE\Z7UninstallTest and delete that whole tree at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/uninstall/testbed.h"
#include "setup/engine/registry_values.h"
#include "uninstall/file_helpers.h"

using namespace Quelt;
using namespace uninstall_test;

namespace {

// Reduces full paths to their sorted last components, so results compare regardless of search
// order. A path without a backslash keeps its whole text, because rfind gives npos and npos + 1
// wraps to 0.
std::vector<std::wstring> names(const std::vector<Z7String>& paths)
{
    std::vector<std::wstring> out;
    for (const Z7String& p : paths) {
        const std::wstring& s = p.str();
        out.push_back(s.substr(s.rfind(L'\\') + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(WildcardPattern, TranslatesToAnchoredExpression)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* expression;
    } cases[] = {
        {L"*.lnk", L"^.*\\.lnk$"},
        {L"?.lnk", L"^.\\.lnk$"},
        {L"a+b(1)[x]{y}|z^$/", L"^a\\+b\\(1\\)\\[x\\]\\{y\\}\\|z\\^\\$\\/$"},
        {L"back\\slash", L"^back\\\\slash$"},
        {L"", L"^$"},
    };
    // Each pattern must escape every regex metacharacter, turn * into .* and ? into ., and be
    // wrapped in ^ and $. For example, *.lnk becomes ^.*\.lnk$, and an empty pattern becomes ^$.
    for (const Case& c : cases)
        EXPECT_EQ(wildcardToRegex(c.pattern), std::wstring(c.expression)) << c.pattern;
}

class WildcardSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = freshFolder(L"z7_uninstall_wildcard");
        // The names are traps for loose matching: ab.lnk against ?.lnk, keep.lnk.bak against an
        // unanchored *.lnk, aab1.txt against an unescaped a+b(1).txt, x.dat-like matches against
        // [x].dat, and Start.LNK against a case-sensitive match.
        for (const wchar_t* name : {L"a.lnk", L"ab.lnk", L"Start.LNK", L"keep.lnk.bak", L"a+b(1).txt", L"aab1.txt",
                                    L"[x].dat"})
            writeFile(folder_ + L"\\" + name, "x");
        // A folder whose name ends in .lnk, so the expected lists also show that directories are
        // returned.
        CreateDirectoryW((folder_ + L"\\sub.lnk").c_str(), nullptr);
    }
    void TearDown() override { removeTree(folder_); }
    std::vector<std::wstring> search(const wchar_t* pattern)
    {
        std::vector<Z7String> out;
        findFilesByWildcard(Z7String(folder_.c_str()), Z7String(pattern), out);
        // Every hit must be the searched folder, a backslash and the name, not a bare or relative
        // name.
        for (const Z7String& path : out)
            EXPECT_EQ(path.str().substr(0, folder_.size() + 1), folder_ + L"\\");
        return names(out);
    }
    std::wstring folder_;
};

TEST_F(WildcardSearch, MatchesWholeNamesIgnoringCase)
{
    using List = std::vector<std::wstring>;
    const List all = {L"Start.LNK", L"[x].dat", L"a+b(1).txt", L"a.lnk", L"aab1.txt", L"ab.lnk", L"keep.lnk.bak",
                      L"sub.lnk"};
    // An empty pattern, like * and *.*, lists every entry. *.LNK finds the four .lnk names of
    // either case, including the sub.lnk folder, but not keep.lnk.bak, because the expression is
    // anchored at the end.
    struct Case {
        const wchar_t* pattern;
        List expected;
    } cases[] = {
        {L"*", all},
        {L"*.*", all},
        {L"", all},
        {L"*.LNK", {L"Start.LNK", L"a.lnk", L"ab.lnk", L"sub.lnk"}},
        {L"?.lnk", {L"a.lnk"}},
        {L"a+b(1).txt", {L"a+b(1).txt"}},
        {L"[x].dat", {L"[x].dat"}},
        {L"*.bak", {L"keep.lnk.bak"}},
    };
    for (const Case& c : cases) {
        // The expectation is copied and sorted because search() returns names sorted.
        List expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(search(c.pattern), expected) << c.pattern;
    }
}

TEST_F(WildcardSearch, MissingFolderAppendsNothingAndKeepsEarlierEntries)
{
    // The output vector is appended to, never cleared, so the earlier entry shows whether a search
    // in a missing folder disturbed it.
    std::vector<Z7String> out = {Z7String(L"kept")};
    findFilesByWildcard(Z7String((folder_ + L"\\missing").c_str()), Z7String(L"*"), out);
    findFilesByWildcard(Z7String((folder_ + L"\\missing").c_str()), Z7String(L"*.lnk"), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].str(), L"kept");
}

TEST(ShortcutTarget, ResolvesTargetAndGivesEmptyOnFailure)
{
    std::wstring folder = freshFolder(L"z7_uninstall_links");
    std::wstring target = folder + L"\\Client\\Z7Client.exe";
    writeFile(target, "MZ");
    ASSERT_TRUE(createShortcut(folder + L"\\client.lnk", target));
    Z7String resolved = resolveShortcutTarget(Z7String((folder + L"\\client.lnk").c_str()));
    // Compared with _wcsicmp, so a resolved path that differs from the written one only in letter
    // case still passes.
    EXPECT_TRUE(_wcsicmp(resolved.c_str(), target.c_str()) == 0) << resolved.toUtf8();

    writeFile(folder + L"\\broken.lnk", "not a shortcut");
    // A file that is not a shortcut, a missing file and an empty path all give an empty result.
    EXPECT_TRUE(resolveShortcutTarget(Z7String((folder + L"\\broken.lnk").c_str())).isEmpty());
    EXPECT_TRUE(resolveShortcutTarget(Z7String((folder + L"\\none.lnk").c_str())).isEmpty());
    EXPECT_TRUE(resolveShortcutTarget(Z7String()).isEmpty());
    removeTree(folder);
}

TEST(RegistryValueDeletion, DeletesOneValueAndReportsTheOpenError)
{
    const wchar_t* key = L"SOFTWARE\\Z7UninstallTest\\Values";
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, key, L"gone", L"1"));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, key, L"kept", L"2"));
    // Only the named value goes; its sibling in the same key stays.
    EXPECT_EQ(deleteRegistryValue(key, L"gone", HKEY_CURRENT_USER, kOwnRegistryView), ERROR_SUCCESS);
    EXPECT_FALSE(valueExists(HKEY_CURRENT_USER, key, L"gone"));
    EXPECT_TRUE(valueExists(HKEY_CURRENT_USER, key, L"kept"));
    // Deleting the same value again and deleting from a key that does not exist both report
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(deleteRegistryValue(key, L"gone", HKEY_CURRENT_USER, kOwnRegistryView), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(deleteRegistryValue(L"SOFTWARE\\Z7UninstallTest\\Missing", L"x", HKEY_CURRENT_USER, kOwnRegistryView),
              ERROR_FILE_NOT_FOUND);
    deleteTree(HKEY_CURRENT_USER, L"SOFTWARE\\Z7UninstallTest");
}

TEST(ProductVersionCode, ReadFromTheComponentsValueOfTheProductKey)
{
    const wchar_t* key = L"SOFTWARE\\Z7UninstallTest\\Product";
    std::wstring code = L"untouched";
    // With no value present the call returns false and leaves the output string as it was.
    EXPECT_FALSE(readProductVersionCode(key, L"iTEV", code));
    EXPECT_EQ(code, L"untouched");
    // The value read is the product prefix followed by VersionCode: prefix iTEV reads
    // iTEVVersionCode, and UpdateService reads UpdateServiceVersionCode.
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, key, L"iTEVVersionCode", L"{11111111-2222-3333-4444-555555555555}"));
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, key, L"UpdateServiceVersionCode", L""));
    EXPECT_TRUE(readProductVersionCode(key, L"iTEV", code));
    EXPECT_EQ(code, L"{11111111-2222-3333-4444-555555555555}");
    // Recorded but empty reads as such: the caller decides that nothing is installed.
    EXPECT_TRUE(readProductVersionCode(key, L"UpdateService", code));
    EXPECT_EQ(code, L"");
    // No ParvoVersionCode value exists in the key, so this fails just like the missing key did.
    EXPECT_FALSE(readProductVersionCode(key, L"Parvo", code));
    deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Z7UninstallTest");
}

TEST(TextHelpers, CaseFreeEqualityAndStems)
{
    EXPECT_TRUE(equalsIgnoringCase(Z7String(L"Z7CLIENT"), Z7String(L"z7client")));
    // Equality needs the same length: a longer or shorter string fails even when one is a prefix
    // of the other.
    EXPECT_FALSE(equalsIgnoringCase(Z7String(L"Z7ClientX"), Z7String(L"Z7Client")));
    EXPECT_FALSE(equalsIgnoringCase(Z7String(L"Z7Clien"), Z7String(L"Z7Client")));
    // fileStem drops the folder and only the last extension. The dot in folder a.b is ignored, a
    // name without a dot stays whole, and x.tar.gz keeps x.tar.
    EXPECT_EQ(fileStem(Z7String(L"C:\\a.b\\Z7Client.exe")).str(), L"Z7Client");
    EXPECT_EQ(fileStem(Z7String(L"C:\\a.b\\Z7Client")).str(), L"Z7Client");
    EXPECT_EQ(fileStem(Z7String(L"x.tar.gz")).str(), L"x.tar");
}
