// The command lines the engine gives to programs and system tools, as pure functions.
#include "setup/engine/command_lines.h"
#include "setup/engine/firewall.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/services.h"
#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>

using namespace Quelt;

// The table checks that a switch matches case-insensitively anywhere inside the argument, that the
// result is the index of the first list entry found rather than the first position in the text,
// and that -1 means none matched. For example, "/all/quiet" holds both "/ALL" and "/QUIET" yet
// yields 0 because "/QUIET" comes first in the list. "x/QuIeTy" still matches, since it is a
// substring match. "-quiet" does not, because the slash is part of the switch.
TEST(CommandLines, FirstSwitchInAnArgumentByTheListsOrder)
{
    struct Case {
        const wchar_t* argument;
        int expected;
    } cases[] = {
        {L"/QUIET", 0},        {L"/quiet", 0},      {L"x/QuIeTy", 0},  {L"/all/quiet", 0}, // the list's order decides
        {L"/All", 1},          {L"/safemode", 2},   {L"-quiet", -1},   {L"quiet", -1},
        {L"", -1},             {L"/QUI ET", -1},    {L"/q\u00fciet", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstSwitchIn(c.argument, {L"/QUIET", L"/ALL", L"/SAFEMODE"}), c.expected)
            << std::string(c.argument, c.argument + wcslen(c.argument));
    // An empty switch list matches nothing, so the result is -1 even for an argument that would
    // otherwise match.
    EXPECT_EQ(firstSwitchIn(L"/quiet", {}), -1);
}

// A good result wraps the text in double quotes and doubles a trailing run of backslashes so that
// the closing quote is not escaped. For example, "C:\" becomes "C:\\" inside the quotes, and "a\\"
// becomes "a\\\\". Text that holds a quote or an embedded NUL is refused.
TEST(CommandLines, QuoteArgumentFollowsTheArgumentRules)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* quoted;
    } cases[] = {
        {L"C:\\Program Files\\Z7\\a.exe", true, L"\"C:\\Program Files\\Z7\\a.exe\""},
        {L"C:\\Program Files\\Z7\\", true, L"\"C:\\Program Files\\Z7\\\\\""},
        {L"C:\\", true, L"\"C:\\\\\""},
        {L"a\\\\", true, L"\"a\\\\\\\\\""},
        {L"", true, L"\"\""},
        {L"C:\\x\" /evil", false, nullptr},
    };
    for (const Case& c : cases) {
        // The sentinel shows that a refused text leaves the output exactly as it was.
        std::wstring quoted = L"untouched";
        EXPECT_EQ(c.ok, quoteArgument(c.text, quoted)) << c.text;
        EXPECT_EQ(c.ok ? std::wstring(c.quoted) : std::wstring(L"untouched"), quoted);
    }
    std::wstring quoted;
    EXPECT_FALSE(quoteArgument(std::wstring(L"a\0b", 3), quoted));
}

// Only a leading quoted token may contain blanks. An unquoted line stops at its first blank, so
// "C:\T 3\x.exe install" yields "C:\T". Leading blanks are skipped. An unclosed quote, an empty
// line or an empty quoted program makes the call fail.
TEST(CommandLines, ProgramOfACommandLine)
{
    struct Case {
        const wchar_t* line;
        bool ok;
        const wchar_t* program;
    } cases[] = {
        {L"\"C:\\T 3\\x.exe\" install", true, L"C:\\T 3\\x.exe"},
        {L"C:\\T 3\\x.exe install", true, L"C:\\T"},
        {L"  C:\\x.exe", true, L"C:\\x.exe"},
        {L"\"C:\\open only", false, nullptr},
        {L"", false, nullptr},
        {L"\"\" x", false, nullptr},
    };
    for (const Case& c : cases) {
        std::wstring program = L"untouched";
        EXPECT_EQ(c.ok, commandLineProgram(c.line, program)) << c.line;
        if (c.ok) {
            EXPECT_EQ(c.program, program);
        }
    }
}

// Tool paths are built from the system folder and compared exactly. The service name is quoted
// inside the finished command line.
TEST(CommandLines, SystemToolsAreNamedByTheirFullSystemPath)
{
    std::wstring path;
    ASSERT_TRUE(systemToolPath(L"netsh.exe", path));
    EXPECT_EQ(z7test::systemFolder() + L"\\netsh.exe", path);

    std::wstring line;
    ASSERT_TRUE(netStopCommandLine(L"Bonjour Service", line));
    EXPECT_EQ(L"\"" + z7test::systemFolder() + L"\\net.exe\" stop \"Bonjour Service\" /y", line);
    ASSERT_TRUE(scDisableCommandLine(L"fdphost", line));
    EXPECT_EQ(L"\"" + z7test::systemFolder() + L"\\sc.exe\" config \"fdphost\" start= disabled", line);

    // A name that does not fit the command buffer is refused, not cut.
    EXPECT_FALSE(netStopCommandLine(std::wstring(480, L'x'), line));
    // A name containing a quote is refused, and so is an empty name, so no command line is
    // produced for either.
    EXPECT_FALSE(scDisableCommandLine(L"a\" & evil", line));
    EXPECT_FALSE(netStopCommandLine(L"", line));
}

// The rule name and the program path are each placed in quotes in the netsh parameters. A quote
// inside either one makes the builder return false instead of producing parameters.
TEST(CommandLines, FirewallParameters)
{
    std::wstring p;
    ASSERT_TRUE(firewallAddRuleParameters(L"Z7Client", L"C:\\Program Files\\Z7\\Client\\Z7Client.exe", p));
    EXPECT_EQ(L"advfirewall firewall add rule name=\"Z7Client\" dir=in action=allow "
              L"program=\"C:\\Program Files\\Z7\\Client\\Z7Client.exe\" enable=yes",
              p);
    ASSERT_TRUE(firewallDeleteRuleParameters(L"Z7Client.Service.Bonjour", p));
    EXPECT_EQ(L"advfirewall firewall delete rule name=\"Z7Client.Service.Bonjour\"", p);
    EXPECT_FALSE(firewallDeleteRuleParameters(L"x\" dir=out", p));
    EXPECT_FALSE(firewallAddRuleParameters(L"x", L"C:\\a\" action=block", p));
}

// Accounts are passed to icacls as a SID with a leading asterisk: S-1-5-11 is Authenticated Users
// and S-1-1-0 is Everyone. The folder is quoted by the same rule as quoteArgument, so a path
// ending in a backslash gets that backslash doubled. An empty folder is refused.
TEST(CommandLines, IcaclsParametersNameAccountsBySid)
{
    std::wstring p;
    ASSERT_TRUE(grantAuthenticatedUsersParameters(L"C:\\Program Files\\Z7", p));
    EXPECT_EQ(L"\"C:\\Program Files\\Z7\" /T /Q /grant *S-1-5-11:(OI)(CI)F", p);
    ASSERT_TRUE(removeEveryoneParameters(L"C:\\Program Files\\Z7\\", p));
    EXPECT_EQ(L"\"C:\\Program Files\\Z7\\\\\" /T /Q /remove *S-1-1-0", p);
    EXPECT_FALSE(grantAuthenticatedUsersParameters(L"", p));
}
