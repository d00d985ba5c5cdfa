/*
 * Table test for checkEntryPath: each path is paired with the only fault it may report, and a
 * mismatch prints the path together with the fault actually returned. Several paths break more
 * than one rule, so the table also fixes which fault wins. A leading slash or backslash reports
 * rooted, while a slash anywhere else reports badCharacter, even in a/../../x. Names that merely
 * resemble device names, such as CONSOLE, COM10, LPT0.txt or nulls as a folder, are accepted. A
 * device name with an extension, with spaces before the extension, or with a superscript digit is
 * reserved.
 */
#include <gtest/gtest.h>

#include <string>

#include "setup/engine/entry_path.h"
#include "tests/setup/engine/unpack/scratch_folder.h"

using Quelt::EntryPathFault;

namespace {

// Stored as a std::wstring with an explicit length so that the embedded NUL in the a\0b case
// survives.
struct PathCase {
    std::wstring path;
    EntryPathFault fault;
};

} // namespace

TEST(EntryPath, AcceptsOnlyNamesThatStayInsideTheirFolder)
{
    const PathCase cases[] = {
        {L"a.txt", EntryPathFault::none},
        {L"Client\\bin\\Z7Client.exe", EntryPathFault::none},
        {L"x/y/z.dat", EntryPathFault::badCharacter},
        {L".hidden", EntryPathFault::none},
        {L"..name", EntryPathFault::none},
        {L"a..b", EntryPathFault::none},
        {L"console.txt", EntryPathFault::none},
        {L"CONSOLE", EntryPathFault::none},
        {L"COM10", EntryPathFault::none},
        {L"LPT0.txt", EntryPathFault::none},
        {L"nulls\\x", EntryPathFault::none},
        {L" lead", EntryPathFault::none},
        {L"\u00e9t\u00e9\\\u65e5\u672c.txt", EntryPathFault::none},
        {L"", EntryPathFault::empty},
        {L"\\x", EntryPathFault::rooted},
        {L"/x", EntryPathFault::rooted},
        {L"\\\\server\\share\\x", EntryPathFault::rooted},
        {L"\\\\?\\C:\\x", EntryPathFault::rooted},
        {L"\\\\.\\PhysicalDrive0", EntryPathFault::rooted},
        {L"C:\\x", EntryPathFault::colon},
        {L"C:x", EntryPathFault::colon},
        {L"a\\C:x", EntryPathFault::colon},
        {L"file.txt:stream", EntryPathFault::colon},
        {L"file.txt::$DATA", EntryPathFault::colon},
        {L"..", EntryPathFault::dotComponent},
        {L".", EntryPathFault::dotComponent},
        {L"..\\x", EntryPathFault::dotComponent},
        {L"a\\..\\..\\x", EntryPathFault::dotComponent},
        {L"a/../../x", EntryPathFault::badCharacter},
        {L"a\\.\\b", EntryPathFault::dotComponent},
        {L"a\\..", EntryPathFault::dotComponent},
        {L"a\\\\b", EntryPathFault::emptyComponent},
        {L"a\\", EntryPathFault::emptyComponent},
        {L"a//b", EntryPathFault::badCharacter},
        {L"...", EntryPathFault::trailingDotOrSpace},
        {L".. ", EntryPathFault::trailingDotOrSpace},
        {L"a.\\b", EntryPathFault::trailingDotOrSpace},
        {L"x ", EntryPathFault::trailingDotOrSpace},
        {L"CON", EntryPathFault::reservedName},
        {L"con", EntryPathFault::reservedName},
        {L"con.txt", EntryPathFault::reservedName},
        {L"NUL .log", EntryPathFault::reservedName},
        {L"sub\\aux.dat", EntryPathFault::reservedName},
        {L"prn\\x", EntryPathFault::reservedName},
        {L"COM1", EntryPathFault::reservedName},
        {L"lpt9.bin", EntryPathFault::reservedName},
        {L"COM\u00b9", EntryPathFault::reservedName},
        {L"CONIN$", EntryPathFault::reservedName},
        {L"conout$.x", EntryPathFault::reservedName},
        {std::wstring(L"a\0b", 3), EntryPathFault::badCharacter},
        {L"a\x01" L"b", EntryPathFault::badCharacter},
        {L"tab\there", EntryPathFault::badCharacter},
        {L"a*b", EntryPathFault::badCharacter},
        {L"a?b", EntryPathFault::badCharacter},
        {L"a|b", EntryPathFault::badCharacter},
        {L"a<b", EntryPathFault::badCharacter},
        {L"a>b", EntryPathFault::badCharacter},
        {L"\"q\"", EntryPathFault::badCharacter},
    };
    for (const PathCase& c : cases) {
        // Pointer and length are passed, so the length alone decides where the path ends, embedded
        // NUL included. On mismatch the call is repeated to name the fault it returned.
        EXPECT_EQ(Quelt::checkEntryPath(c.path.data(), c.path.size()), c.fault)
            << unpackfix::narrow(c.path) << " gave "
            << Quelt::entryPathFaultName(Quelt::checkEntryPath(c.path.data(), c.path.size()));
    }
    // A null pointer with length zero must report empty, like the empty string in the table.
    EXPECT_EQ(Quelt::checkEntryPath(nullptr, 0), EntryPathFault::empty);
}
