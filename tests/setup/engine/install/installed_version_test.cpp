// The version an earlier installation recorded: the text rules, and the comparison with this
// package's version through the real registry.
#include "setup/engine/package_installer.h"
#include "setup/engine/registry_values.h"

#include "tests/setup/engine/install/install_testbed.h"

#include <gtest/gtest.h>

using namespace Quelt;
using z7install::removeKeyIfEmpty;

TEST(DottedVersion, Table)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        int major, minor, patch;
    } const cases[] = {
        {L"7.0.2", true, 7, 0, 2},      {L"6.1.0", true, 6, 1, 0},       {L"1234.5678.999", true, 1234, 5678, 999},
        {L"10.20.3x", true, 10, 20, 3}, {L"7.0.", false, 0, 0, 0},       {L"7.0", false, 0, 0, 0},
        {L"7", false, 0, 0, 0},         {L"", false, 0, 0, 0},           {L"12345.0.1", false, 0, 0, 0},
        {L"1.23456.1", false, 0, 0, 0}, {L"1.2.3456", false, 0, 0, 0},   {L"1.2.3.4", true, 1, 2, 3},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, so a success that never wrote them would fail the checks below;
        // they are checked only for rows that should parse.
        int a = -1, b = -1, p = -1;
        // The wide text is narrowed one character at a time for the failure message, which is
        // enough for these ASCII rows.
        EXPECT_EQ(c.ok, parseDottedVersion(c.text, &a, &b, &p)) << std::string(c.text, c.text + wcslen(c.text));
        if (c.ok) {
            EXPECT_EQ(c.major, a);
            EXPECT_EQ(c.minor, b);
            EXPECT_EQ(c.patch, p);
        }
    }
    // A null text with null outputs must return false rather than write through the null pointers.
    EXPECT_FALSE(parseDottedVersion(nullptr, nullptr, nullptr, nullptr));
}

// suffixRank reads the text after the build digits: null gives -1, no suffix gives 1, and a
// lowercase letter gives its place from 'a' plus 2, so 'b' is 1 + 2 = 3 and 'z' is 25 + 2 = 27.
// "BETA" ranks 0 whether it comes before or after digits, and an uppercase letter or another sign
// gives -1.
TEST(SuffixRank, Table)
{
    struct Case {
        const wchar_t* text;
        int rank;
    } const cases[] = {
        {nullptr, -1}, {L"", 1}, {L"70210", 1}, {L"70210a", 2}, {L"70210b", 3}, {L"70210z", 27},
        {L"5101BETA", 0}, {L"BETA2", 0}, {L"70210B", -1}, {L"70210)", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rank, suffixRank(c.text)) << (c.text ? std::string(c.text, c.text + wcslen(c.text)) : "null");
}

// Recorded texts take the form code, "_", three-part version, then the build and its suffix in
// parentheses. The code may have at most five characters, and an eleven-digit build part is
// refused. In "HUQ_5.1.0(5101BETA)" the digits become the build 5101 and "BETA" becomes suffix
// rank 0.
TEST(VersionText, TableOfRecordedTexts)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* code;
        int build;
        int rank;
    } const cases[] = {
        {L"VYX_7.0.2(70210)", true, L"VYX", 70210, 1},
        {L"VYX_7.0.2(70210b)", true, L"VYX", 70210, 3},
        {L"HUQ_5.1.0(5101BETA)", true, L"HUQ", 5101, 0},
        {L"ABCDE_1.2.3(1)", true, L"ABCDE", 1, 1},
        {L"ABCDEF_1.2.3(1)", false, L"", 0, 0},          // product code too long for the record
        {L"VYX_7.0.2(12345678901)", false, L"", 0, 0},   // build part too long
        {L"VYX7.0.2(70210)", false, L"", 0, 0},          // no "_"
        {L"VYX_7.0.2", false, L"", 0, 0},                // no "("
        {L"VYX_7.0(70210)", false, L"", 0, 0},           // version without patch
    };
    for (const Case& c : cases) {
        // The record is value-initialised, so fields the parser does not set read as zero or
        // empty.
        InstalledVersion record{};
        EXPECT_EQ(c.ok, parseVersionText(c.text, record)) << std::string(c.text, c.text + wcslen(c.text));
        if (c.ok) {
            EXPECT_STREQ(c.code, record.productCode);
            EXPECT_EQ(c.build, record.build);
            EXPECT_EQ(c.rank, record.suffixRank);
        }
    }
}

namespace {

// Writes the recorded values of one case under HKLM "SOFTWARE\PARVO" and removes them again.
class RecordedVersionTest : public ::testing::Test {
protected:
    // Clearing before and after each test means values left in the registry by an earlier run
    // cannot change a result, and none stay behind afterwards.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // Deletes the three values this test writes, when the key can be opened for writing, and then
    // hands the key path to removeKeyIfEmpty.
    static void clear()
    {
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            for (const wchar_t* name : {L"iTEVVersion", L"VERSION", L"Date"})
                RegDeleteValueW(key, name);
            RegCloseKey(key);
        }
        removeKeyIfEmpty(L"SOFTWARE\\PARVO");
    }
    static void put(const wchar_t* name, const wchar_t* value)
    {
        // A fatal assertion in a helper only returns from put, so the calling test keeps running
        // and later checks will show the effect.
        ASSERT_EQ(ERROR_SUCCESS, writeRegistryString(L"SOFTWARE\\PARVO", name, value, HKEY_LOCAL_MACHINE, kOwnRegistryView));
    }
    static int compare(uint32_t productType = kEditionProductType)
    {
        PackageInstaller installer(OemEdition(kEditionOemCode, productType));
        // The result starts at -1, so a failed call shows up as a value that no case expects.
        int result = -1;
        EXPECT_TRUE(installer.compareInstalledVersion(L"iTEV", result));
        return result;
    }
};

} // namespace

// A row with a null field leaves that value unwritten. The code matches with case ignored ("vyx"
// is the same), and a higher patch, build or suffix rank makes the installed copy newer: "70210b"
// has rank 3 against this package's 1. A missing date counts as older. Unreadable text gives
// kNoVersionInstalled. The plain "VERSION" value gives kOldInstallWithoutCode only when it holds
// three parts.
TEST_F(RecordedVersionTest, ComparisonTable)
{
    // This package: VYX, 7.0.2, build 70210, date 20260601.
    struct Case {
        const wchar_t* version;
        const wchar_t* oldVersion;
        const wchar_t* date;
        int result;
    } const cases[] = {
        {nullptr, nullptr, nullptr, kNoVersionInstalled},
        {L"VYX_7.0.2(70210)", nullptr, L"20260601", kInstalledSame},
        {L"vyx_7.0.2(70210)", nullptr, L"20260601", kInstalledSame},
        {L"VYX_7.0.2(70209)", nullptr, L"20260601", kInstalledOlder},
        {L"VYX_7.0.2(70211)", nullptr, L"20260601", kInstalledNewer},
        {L"VYX_7.0.2(70210b)", nullptr, L"20260601", kInstalledNewer},
        {L"VYX_7.0.2(70210BETA)", nullptr, L"20260601", kInstalledOlder},
        {L"VYX_7.0.3(70210)", nullptr, L"20260601", kInstalledNewer},
        {L"VYX_6.9.9(70210)", nullptr, L"20260601", kInstalledOlder},
        {L"VYX_7.0.2(70210)", nullptr, L"20260531", kInstalledOlder},
        {L"VYX_7.0.2(70210)", nullptr, L"20260602", kInstalledNewer},
        {L"VYX_7.0.2(70210)", nullptr, nullptr, kInstalledOlder},
        {L"HUQ_7.0.2(70210)", nullptr, L"20260601", kOtherProductInstalled},
        {nullptr, L"6.1.0", nullptr, kOldInstallWithoutCode},
        {L"garbage", nullptr, nullptr, kNoVersionInstalled},
        {nullptr, L"6.1", nullptr, kNoVersionInstalled},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each row starts from an empty key, so that, for example, the Date of an earlier row
        // cannot fill in a row that has no date.
        clear();
        if (c.version)
            put(L"iTEVVersion", c.version);
        if (c.oldVersion)
            put(L"VERSION", c.oldVersion);
        if (c.date)
            put(L"Date", c.date);
        // The row index identifies a failing row, because the row texts repeat.
        EXPECT_EQ(c.result, compare()) << "case " << index;
        ++index;
    }
}

TEST_F(RecordedVersionTest, ReadRecordCarriesTheDate)
{
    put(L"iTEVVersion", L"VYX_7.0.2(70210b)");
    // The date has more than eight characters, and the record keeps only the first eight,
    // "20260601".
    put(L"Date", L"2026060112345");
    PackageInstaller installer(OemEdition(kEditionOemCode, kEditionProductType));
    InstalledVersion record{};
    ASSERT_TRUE(installer.readInstalledVersion(L"iTEV", record));
    EXPECT_STREQ(L"VYX", record.productCode);
    EXPECT_EQ(7, record.major);
    EXPECT_EQ(0, record.minor);
    EXPECT_EQ(2, record.patch);
    EXPECT_EQ(70210, record.build);
    EXPECT_EQ(3, record.suffixRank);
    EXPECT_STREQ(L"20260601", record.date);
}
