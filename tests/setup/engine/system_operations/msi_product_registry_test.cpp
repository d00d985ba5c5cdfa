// Packed product codes and the repair of a product's source list, in the 64-bit registry view.
#include "setup/engine/msi_product_registry.h"
#include "tests/setup/engine/system_operations/registry_test_support.h"
#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>

using namespace Quelt;
using z7test::RawValue;

// packGuid reverses the first three groups character by character and swaps each character pair in
// the last two groups. For example, "12345678" becomes "87654321", "1234" becomes "2143", and
// "56789ABCDEF0" becomes "6587A9CBED0F". Braces, surrounding blanks and dashes are optional, but
// each group length must be exact and nothing may follow the code. Letters need not be hex, as the
// "abcdefgh…" case shows. On refusal the output keeps its value.
TEST(PackGuid, Table)
{
    struct Case {
        const wchar_t* code;
        const wchar_t* packed; // null: refused
    } cases[] = {
        {L"{12345678-9ABC-DEF0-1234-56789ABCDEF0}", L"87654321CBA90FED21436587A9CBED0F"},
        {L"12345678-9ABC-DEF0-1234-56789ABCDEF0", L"87654321CBA90FED21436587A9CBED0F"},
        {L"  {12345678-9ABC-DEF0-1234-56789ABCDEF0} ", L"87654321CBA90FED21436587A9CBED0F"},
        {L"123456789ABCDEF0123456789ABCDEF0", L"87654321CBA90FED21436587A9CBED0F"},
        {L"{abcdefgh-ijkl-mnop-qrst-uvwxyz012345}", L"hgfedcbalkjiponmrqtsvuxwzy103254"},
        {L"{12345678-9ABC-DEF0-123456789ABCDEF0}", nullptr},
        {L"{12345678-9ABC-DEF0-1234-56789ABCDEF}", nullptr},
        {L"{1234567-89ABC-DEF0-1234-56789ABCDEF0}", nullptr},
        {L"123456789ABCDEF0123456789ABCDEF", nullptr},
        {L"{12345678-9ABC-DEF0-1234-56789ABCDEF0-}", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        gr1::tstring_ packed(L"unchanged");
        EXPECT_EQ(c.packed != nullptr, packGuid(c.code, packed)) << c.code;
        EXPECT_STREQ(c.packed ? c.packed : L"unchanged", packed.c_str()) << c.code;
    }
}

namespace {

// Both kProperties and kProduct end in the packed form of kCode, so the keys written here are the
// ones the code under test looks up.
const wchar_t kCode[] = L"{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
const wchar_t kProperties[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\"
                              L"87654321CBA90FED21436587A9CBED0F";
const wchar_t kProduct[] = L"SOFTWARE\\Classes\\Installer\\Products\\87654321CBA90FED21436587A9CBED0F";

class SourceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown runs first so that keys left behind by an earlier run are removed in both
        // views. folder_ is still empty at that point, so no folder is removed.
        TearDown();
        folder_ = z7test::freshFolder(L"z7 msi cache");
        package_ = folder_ + L"\\1a2b3c.msi";
        HANDLE file = CreateFileW(package_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
    }
    void TearDown() override
    {
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            z7test::deleteKeyTree(HKEY_LOCAL_MACHINE, kProperties, view);
            z7test::deleteKeyTree(HKEY_LOCAL_MACHINE, kProduct, view);
        }
        if (!folder_.empty())
            z7test::removeTree(folder_);
    }
    void recordCachedPackage()
    {
        // LocalPackage is written only in the 64-bit view, which is why a read through the 32-bit
        // view fails.
        ASSERT_TRUE(z7test::writeRaw(HKEY_LOCAL_MACHINE, std::wstring(kProperties) + L"\\InstallProperties",
                                     L"LocalPackage", RawValue::text(REG_SZ, package_), KEY_WOW64_64KEY));
    }
    std::wstring folder_;
    std::wstring package_;
};

} // namespace

TEST_F(SourceListTest, RepairPointsTheSourceListAtTheCachedPackage)
{
    recordCachedPackage();
    gr1::tstring_ path;
    ASSERT_TRUE(readLocalPackage(kCode, path, KEY_WOW64_64KEY));
    EXPECT_EQ(package_, path.str());
    EXPECT_FALSE(readLocalPackage(kCode, path, KEY_WOW64_32KEY));

    // The repair splits LocalPackage into its file name, written as PackageName, and its folder
    // with a trailing backslash, written as the REG_EXPAND_SZ value "2" under SourceList\Net.
    ASSERT_TRUE(repairSourceList(kCode, KEY_WOW64_64KEY));
    const std::wstring sourceList = std::wstring(kProduct) + L"\\SourceList";
    EXPECT_TRUE(z7test::readRaw(HKEY_LOCAL_MACHINE, sourceList, L"PackageName", KEY_WOW64_64KEY) ==
                RawValue::text(REG_SZ, L"1a2b3c.msi"));
    EXPECT_TRUE(z7test::readRaw(HKEY_LOCAL_MACHINE, sourceList + L"\\Net", L"2", KEY_WOW64_64KEY) ==
                RawValue::text(REG_EXPAND_SZ, folder_ + L"\\"));
}

// Nothing may be written when no LocalPackage is recorded, when the recorded package file is gone,
// or when the code does not parse. In the first two cases the product key must not even be
// created.
TEST_F(SourceListTest, NothingIsWrittenForAnUnknownProductOrAMissingPackage)
{
    EXPECT_FALSE(repairSourceList(kCode, KEY_WOW64_64KEY));
    EXPECT_FALSE(z7test::keyExists(HKEY_LOCAL_MACHINE, kProduct, KEY_WOW64_64KEY));

    recordCachedPackage();
    DeleteFileW(package_.c_str());
    EXPECT_FALSE(repairSourceList(kCode, KEY_WOW64_64KEY));
    EXPECT_FALSE(setSourceFromLocalPackage(kCode, package_.c_str(), KEY_WOW64_64KEY));
    EXPECT_FALSE(z7test::keyExists(HKEY_LOCAL_MACHINE, kProduct, KEY_WOW64_64KEY));

    EXPECT_FALSE(repairSourceList(L"{not-a-code}", KEY_WOW64_64KEY));
}
