/*
 * Tests the uninstaller's start-up rules. These cover parsing a switch into the global options,
 * the refusal rule, the style file chosen for an OEM number, the module list kept out of skin
 * hooking, and the list of firewall rules to delete. The two startup tests swap the administrator
 * check in uninstallStartupSeams for notAdministrator, run CUninstallApp::runStartup with /QUIET,
 * and inspect what start-up left in the global options, currentEdition and the environment. Each
 * of those tests saves the globals and the seam first, restores them afterwards, and then deletes
 * the PARVO keys it made.
 */
#include <gtest/gtest.h>

#include "setup/product/edition.h"
#include "tests/uninstall/testbed.h"
#include "uninstall/uninstall_app.h"
#include "uninstall/uninstall_dlg.h"
#include "uninstall/uninstall_options.h"

using namespace Quelt;
using namespace uninstall_test;

TEST(UninstallSwitches, FirstSwitchFoundInAnArgumentDecides)
{
    struct Case {
        const wchar_t* argument;
        bool quiet, removeAll, safeMode, fromSetup, recognised;
    } cases[] = {
        {L"/QUIET", true, false, true, false, true},
        {L"/quiet", true, false, true, false, true},
        {L"x/QuIeTy", true, false, true, false, true},
        {L"/quiet/all", true, false, true, false, true},
        {L"/ALL", false, true, false, false, true},
        {L"/all/setup", false, true, false, false, true},
        {L"/SafeMode", false, false, true, false, true},
        {L"/setup", false, false, false, true, true},
        {L"-quiet", false, false, false, false, false},
        {L"", false, false, false, false, false},
    };
    // A switch is found anywhere in the argument and without case, so x/QuIeTy counts as /quiet.
    // When one argument holds two switches only one takes effect: /quiet/all sets only quiet, and
    // /all/setup sets only removeAll. /quiet also sets safeMode. -quiet and an empty argument are
    // not recognised and change nothing.
    for (const Case& c : cases) {
        // Fresh options for each case, so one argument's flags cannot leak into the next.
        UninstallOptions options;
        EXPECT_EQ(applyUninstallSwitch(options, Z7String(c.argument)), c.recognised) << Z7String(c.argument).toUtf8();
        EXPECT_EQ(options.quiet, c.quiet) << Z7String(c.argument).toUtf8();
        EXPECT_EQ(options.removeAll, c.removeAll) << Z7String(c.argument).toUtf8();
        EXPECT_EQ(options.safeMode, c.safeMode) << Z7String(c.argument).toUtf8();
        EXPECT_EQ(options.fromSetup, c.fromSetup) << Z7String(c.argument).toUtf8();
    }
}

TEST(UninstallStartRules, SingleInstanceAndStyleFiles)
{
    // By these cases, a true first argument refuses even when the third is true. A true second
    // argument refuses only while the third is false.
    EXPECT_FALSE(uninstallStartRefused(false, false, false));
    EXPECT_TRUE(uninstallStartRefused(true, false, true));
    EXPECT_TRUE(uninstallStartRefused(false, true, false));
    EXPECT_FALSE(uninstallStartRefused(false, true, true));

    struct Case {
        int32_t oem;
        const wchar_t* style;
    } cases[] = {{41, L"RunnerQUELT.ini"},  {52, L"RunnerQUELT.ini"},  {1022, L"RunnerQUELT.ini"},
                 {43, L"RunnerTORVA.ini"},  {51, L"RunnerBRAMLO.ini"}, {0, L"RunnerTYPE1.ini"},
                 {1014, L"RunnerTYPE1.ini"}};
    // Several OEM numbers share one file: 41, 52 and 1022 give RunnerQUELT.ini, while 0 and 1014
    // both give RunnerTYPE1.ini.
    for (const Case& c : cases)
        EXPECT_STREQ(styleFileForOem(c.oem), c.style) << c.oem;

    const auto& modules = skinHookExclusions();
    // The exclusion list is fixed at 82 names, running from SetupAPI* to Z7StringTable*.
    ASSERT_EQ(modules.size(), 82u);
    EXPECT_STREQ(modules.front(), L"SetupAPI*");
    EXPECT_STREQ(modules.back(), L"Z7StringTable*");
}

TEST(FirewallRuleList, EveryProgramTwiceThenTheLegacyRulesOfAbsentPrograms)
{
    // With both programs present this is the base list; each program contributes two rules, so its
    // size is even.
    std::vector<Z7String> both = firewallRulesToDelete(52, true, true);
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both.size() % 2, 0u);
    struct Case {
        bool hdPlayer, mdns;
        std::vector<std::wstring> tail;
    } cases[] = {
        {true, true, {}},
        {false, true, {L"Z7HDPservice"}},
        {true, false, {L"Bonjour"}},
        {false, false, {L"Z7HDPservice", L"Bonjour"}},
    };
    for (const Case& c : cases) {
        std::vector<Z7String> rules = firewallRulesToDelete(52, c.hdPlayer, c.mdns);
        // Each absent program adds one legacy rule after the base list, Z7HDPservice before
        // Bonjour. With neither present the list is the base size plus 2.
        ASSERT_EQ(rules.size(), both.size() + c.tail.size());
        for (size_t i = 0; i < c.tail.size(); ++i)
            EXPECT_EQ(rules[both.size() + i].str(), c.tail[i]);
    }
}

namespace {
// Replaces the administrator check, so start-up takes the path for a user without those rights.
bool notAdministrator() { return false; }
} // namespace

TEST(UninstallStartup, QuietRunWithoutAdministratorRightsEndsWithOneAndChangesNothing)
{
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO", L"kept", L"1"));
    // The OEM number that start-up records in currentEdition comes from this HKLM value.
    ASSERT_TRUE(setDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"OEM", 51));
    UninstallOptions saved = uninstallOptions();
    OemEdition savedEdition = currentEdition;
    auto realCheck = uninstallStartupSeams().isAdministrator;
    // The seam is swapped before the app runs and put back only after the app's scope has ended.
    uninstallStartupSeams().isAdministrator = &notAdministrator;
    {
        CUninstallApp app;
        app.runStartup({L"/QUIET"});
        // Without administrator rights the quiet run ends with exit code 1.
        EXPECT_EQ(app.exitCode(), 1);
        EXPECT_TRUE(uninstallOptions().quiet);
        // The recorded brand, passed on to the programs the removal starts.
        EXPECT_EQ(currentEdition.oemId, 51);
        wchar_t oem[16] = {};
        // 16 wide characters hold the decimal OEM number with room to spare.
        GetEnvironmentVariableW(L"Z7Client.E2617D652788A473", oem, 16);
        EXPECT_STREQ(oem, L"51");
    }
    uninstallStartupSeams().isAdministrator = realCheck;
    uninstallOptions() = saved;
    currentEdition = savedEdition;
    // The HKCU key written before the run survives, so the refused run removed nothing.
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO"));
    deleteTree(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO");
    deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
}

TEST(UninstallStartup, InstallRootIsTakenOnlyFromATerminatedText)
{
    // A "Path" of another type or without its terminator counts as missing: the root stays empty,
    // and a removal without a root leaves the folders alone (see the removal tests).
    const wchar_t terminated[] = L"C:\\Z7Root";
    // The registry adds a forgotten terminator when one follows the data in memory: here none does.
    const wchar_t unterminated[] = L"C:\\Z7RootX";
    // Two terminating zeros, as a REG_MULTI_SZ list needs; it is still rejected because of its
    // type.
    const wchar_t multi[] = L"C:\\Z7Root\0";
    const BYTE number[4] = {'C', 0, ':', 0};
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size; // 0: no value at all
        const wchar_t* root;
    } cases[] = {
        {"text", REG_SZ, terminated, sizeof(terminated), L"C:\\Z7Root"},
        {"expandable text", REG_EXPAND_SZ, terminated, sizeof(terminated), L"C:\\Z7Root"},
        {"text without terminator", REG_SZ, unterminated, sizeof(terminated) - sizeof(wchar_t), L""},
        {"odd byte count", REG_SZ, unterminated, sizeof(terminated) - 1, L""},
        {"binary", REG_BINARY, terminated, sizeof(terminated), L""},
        {"multi text", REG_MULTI_SZ, multi, sizeof(multi), L""},
        {"number", REG_DWORD, number, sizeof(number), L""},
        {"missing", REG_SZ, nullptr, 0, L""},
    };
    UninstallOptions saved = uninstallOptions();
    OemEdition savedEdition = currentEdition;
    auto realCheck = uninstallStartupSeams().isAdministrator;
    uninstallStartupSeams().isAdministrator = &notAdministrator;
    // Worked sizes: terminated is 20 bytes. The unterminated case stores 18 bytes, C:\Z7Root
    // without its zero, from a buffer whose next character is X. The odd case stores 19 bytes.
    // Both leave the root empty.
    for (const Case& c : cases) {
        // Each case starts with no PARVO key, so only its own Path value can be read.
        deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
        if (c.size) {
            ASSERT_EQ(ERROR_SUCCESS,
                      RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", c.type, c.data, c.size))
                << c.name;
        }
        // Reset the options, so a root read in one case cannot carry into the next.
        uninstallOptions() = saved;
        uninstallOptions().installRoot = Z7String();
        CUninstallApp app;
        app.runStartup({L"/QUIET"});
        EXPECT_STREQ(uninstallOptions().installRoot.c_str(), c.root) << c.name;
    }
    uninstallStartupSeams().isAdministrator = realCheck;
    uninstallOptions() = saved;
    currentEdition = savedEdition;
    deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
}
