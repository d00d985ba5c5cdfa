// The product's registry descriptors read from the real registry in the 32-bit view (and the
// launcher's language from the user's key), the stop message, and the version strings.
#include "setup/product/product_registry.h"
#include "tests/setup/engine/product/registry_fixture.h"

#include <gtest/gtest.h>

using namespace Quelt;
using z7test::ProductKeys;

namespace {

// Key path of the product family's values; the tests write it under HKEY_LOCAL_MACHINE and expect
// AppReg::PARVO to find it only in the 32-bit view.
const wchar_t kFamily[] = L"SOFTWARE\\PARVO";
// Launcher key path, written both under HKEY_LOCAL_MACHINE and under HKEY_CURRENT_USER, because
// the language can come from either root.
const wchar_t kLauncher[] = L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI";

// Each test starts and ends with no PARVO key in either registry view or under the current user,
// so values written by one test cannot be read by the next.
class ProductRegistry : public ::testing::Test {
protected:
    void SetUp() override { ProductKeys::removeAll(); }
    void TearDown() override { ProductKeys::removeAll(); }
};

} // namespace

// With no family key, constructing with true still tries a read, and the descriptor stays unloaded
// with empty texts and zero program types.
TEST_F(ProductRegistry, FamilyKeyMissing)
{
    AppReg::PARVO parvo(true);
    EXPECT_FALSE(parvo.isLoaded());
    // load() reports false when the key cannot be opened, so a second attempt changes nothing
    // either.
    EXPECT_FALSE(parvo.load());
    EXPECT_TRUE(parvo.path().isEmpty());
    EXPECT_TRUE(parvo.version().isEmpty());
    EXPECT_EQ(0, parvo.programTypes());
}

TEST_F(ProductRegistry, FamilyValuesAreReadFromThe32BitView)
{
    // Written without a view argument, so with ProductKeys' default view; the 64-bit write below
    // then puts a conflicting Path beside it.
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"Date", L"20260601");
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"Path", L"C:\\Program Files (x86)\\VYX Client");
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersion", L"7.0.2 (70210)");
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersionCode", L"70210");
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kFamily, L"ProgramTypes", 4096);
    // A different path in the 64-bit view must not be the one read.
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"Path", L"C:\\Wrong\\View", KEY_WOW64_64KEY);

    // Constructed with false, the descriptor reads nothing until load() is called, so even
    // existing values stay empty.
    AppReg::PARVO notYet(false);
    EXPECT_FALSE(notYet.isLoaded());
    EXPECT_TRUE(notYet.path().isEmpty());

    // Constructed with true, it reads at once; the asserted Path is the 32-bit one, not
    // "C:\Wrong\View".
    AppReg::PARVO parvo(true);
    ASSERT_TRUE(parvo.isLoaded());
    EXPECT_EQ(L"20260601", parvo.date().str());
    EXPECT_EQ(L"C:\\Program Files (x86)\\VYX Client", parvo.path().str());
    EXPECT_EQ(L"7.0.2 (70210)", parvo.version().str());
    EXPECT_EQ(L"70210", parvo.versionCode().str());
    EXPECT_EQ(4096, parvo.programTypes());
    // The code in parentheses comes from the iTEVVersion text "7.0.2 (70210)", not from
    // iTEVVersionCode; both are "70210" here only because the written values agree.
    EXPECT_EQ(L"70210", parvo.versionCodeInParentheses().str());
}

// A key present only in the 64-bit view counts as no key at all: nothing loads.
TEST_F(ProductRegistry, FamilyKeyOnlyInThe64BitViewIsNotFound)
{
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"Path", L"C:\\Only64", KEY_WOW64_64KEY);
    AppReg::PARVO parvo(true);
    EXPECT_FALSE(parvo.isLoaded());
    EXPECT_TRUE(parvo.path().isEmpty());
}

// A second load() over values that have become malformed keeps each field's earlier text, and a
// malformed value does not make the load fail.
TEST_F(ProductRegistry, MalformedValuesLeaveTheirFields)
{
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"Path", L"C:\\Good");
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"Date", L"20260601");
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersion", L"7.0.2 (70210)");
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersionCode", L"70210");
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kFamily, L"ProgramTypes", 4096);
    AppReg::PARVO parvo(true);
    ASSERT_EQ(L"C:\\Good", parvo.path().str());

    // Wrong type, odd byte count, no terminator, wrongly typed number: each field keeps its text.
    const DWORD number = 7;
    // Path becomes a 4-byte REG_DWORD, which is not text.
    ProductKeys::write(HKEY_LOCAL_MACHINE, kFamily, L"Path", REG_DWORD, &number, sizeof(number));
    const wchar_t odd[] = L"2027";
    // 5 bytes is not a whole number of 2-byte wchar_t units, so the Date value is malformed by
    // size.
    ProductKeys::write(HKEY_LOCAL_MACHINE, kFamily, L"Date", REG_SZ, odd, 5);
    const wchar_t unterminated[] = {L'8', L'.', L'0'};
    // 6 bytes holding "8.0" with no terminating zero.
    ProductKeys::write(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersion", REG_SZ, unterminated, sizeof(unterminated));
    // ProgramTypes stored as REG_SZ instead of REG_DWORD.
    ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"ProgramTypes", L"1");
    // An expandable text is taken unexpanded.
    const std::wstring expandable = L"%ProgramFiles%\\Code";
    // The byte count includes the terminator: 19 characters plus one, times 2, gives 40 bytes.
    ProductKeys::write(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersionCode", REG_EXPAND_SZ, expandable.c_str(),
                       static_cast<DWORD>((expandable.size() + 1) * sizeof(wchar_t)));
    // The key opens, so load() reports true even though most values are rejected.
    EXPECT_TRUE(parvo.load());
    EXPECT_EQ(L"C:\\Good", parvo.path().str());
    EXPECT_EQ(L"20260601", parvo.date().str());
    EXPECT_EQ(L"7.0.2 (70210)", parvo.version().str());
    // The REG_EXPAND_SZ value is accepted as text, and its %ProgramFiles% stays unexpanded.
    EXPECT_EQ(expandable, parvo.versionCode().str());
    EXPECT_EQ(4096, parvo.programTypes());

    // A string value without data reads as the empty text.
    ProductKeys::write(HKEY_LOCAL_MACHINE, kFamily, L"Path", REG_SZ, L"", 0);
    // Unlike the malformed values above, a REG_SZ with zero bytes is accepted and clears the path.
    EXPECT_TRUE(parvo.load());
    EXPECT_TRUE(parvo.path().isEmpty());
}

// On a fresh descriptor a non-text Path leaves the path at its initial empty value, while the key
// still counts as loaded.
TEST_F(ProductRegistry, PathOfTypeNumberLeavesThePathEmpty)
{
    const DWORD number = 7;
    ProductKeys::write(HKEY_LOCAL_MACHINE, kFamily, L"Path", REG_DWORD, &number, sizeof(number));
    AppReg::PARVO parvo(true);
    EXPECT_TRUE(parvo.isLoaded());
    EXPECT_TRUE(parvo.path().isEmpty());
}

// The cases match taking the text after the first '(' up to the last ')': with no ')' the result
// is empty, and "a)b(c", whose only ')' comes before the '(', yields "c".
TEST_F(ProductRegistry, VersionCodeInParentheses)
{
    struct Case {
        const wchar_t* version;
        const wchar_t* code;
    };
    const Case cases[] = {
        {L"7.0.2 (70210)", L"70210"}, {L"7.0.2", L""},           {L"7.0.2 (70210))", L"70210)"},
        {L"6.0.0 (60002", L""},       {L"a)b(c", L"c"},          {L"()", L""},
        {L"x (1) (2)", L"1) (2"},     {L"", L""},
    };
    // Each case writes iTEVVersion and builds a new descriptor so the value is read fresh; the
    // other family values stay absent.
    for (const Case& c : cases) {
        ProductKeys::writeString(HKEY_LOCAL_MACHINE, kFamily, L"iTEVVersion", c.version);
        AppReg::PARVO parvo(true);
        // The version is narrowed one wchar_t to one char only to label a failure; every case here
        // is ASCII.
        EXPECT_EQ(std::wstring(c.code), parvo.versionCodeInParentheses().str())
            << std::string(c.version, c.version + wcslen(c.version));
    }
}

// OEM, TYPE, CERT and SITE come from the machine key; the second constructor argument picks where
// LANGUAGE is read: false takes the user's value 15, true the machine's value 3.
TEST_F(ProductRegistry, LauncherReadsMachineValuesAndTheUsersLanguage)
{
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"OEM", 52);
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"TYPE", 7);
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"CERT", 1);
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"SITE", 2);
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"LANGUAGE", 3);
    // The trailing 0 is the view argument, so the user's key is written with no WOW64 flag.
    ProductKeys::writeDword(HKEY_CURRENT_USER, kLauncher, L"LANGUAGE", 15, 0);

    AppReg::PARVO_Launcher user(true, false);
    EXPECT_TRUE(user.isLoaded());
    EXPECT_EQ(52, user.oemId());
    EXPECT_EQ(7, user.productType());
    EXPECT_EQ(1, user.certificate());
    EXPECT_EQ(2, user.site());
    EXPECT_EQ(15, user.languageIndex());

    AppReg::PARVO_Launcher machine(true, true);
    EXPECT_EQ(3, machine.languageIndex());
}

// With product type 4 the machine's language wins even though the user's language was asked for.
TEST_F(ProductRegistry, LauncherOfProductType4TakesTheMachineLanguage)
{
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"TYPE", 4);
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"LANGUAGE", 3);
    ProductKeys::writeDword(HKEY_CURRENT_USER, kLauncher, L"LANGUAGE", 15, 0);
    AppReg::PARVO_Launcher launcher(true, false);
    EXPECT_EQ(4, launcher.productType());
    EXPECT_EQ(3, launcher.languageIndex());
    // An absent OEM value leaves oemId at -1.
    EXPECT_EQ(-1, launcher.oemId());
}

// Nothing is read on construction, so oemId and productType stay -1 and languageIndex stays 0.
TEST_F(ProductRegistry, LauncherWithoutMachineKeyReadsOnlyTheUsersLanguage)
{
    AppReg::PARVO_Launcher none(false, false);
    EXPECT_FALSE(none.isLoaded());
    EXPECT_EQ(-1, none.oemId());
    EXPECT_EQ(-1, none.productType());
    EXPECT_EQ(0, none.languageIndex());

    ProductKeys::writeDword(HKEY_CURRENT_USER, kLauncher, L"LANGUAGE", 23, 0);
    // An OEM only in the 64-bit view is not seen.
    ProductKeys::writeDword(HKEY_LOCAL_MACHINE, kLauncher, L"OEM", 41, KEY_WOW64_64KEY);
    // load() is false because the machine key is missing from the view it reads, yet the user's
    // language 23 is still taken.
    EXPECT_FALSE(none.load());
    EXPECT_EQ(23, none.languageIndex());
    EXPECT_EQ(-1, none.oemId());

    // A language of another type stays at its initial value.
    ProductKeys::writeString(HKEY_CURRENT_USER, kLauncher, L"LANGUAGE", L"7", 0);
    // A REG_SZ LANGUAGE is rejected and the index stays 0.
    AppReg::PARVO_Launcher text(true, false);
    EXPECT_EQ(0, text.languageIndex());
}

// instance() returns the same object each time; registerMessage() registers the descriptor's
// message name and messageId() then returns that same id.
TEST(ProductStopMessage, RegistersTheProductsMessageOnce)
{
    AppEnv::BcmZ7ClientUninstall& descriptor = AppEnv::BcmZ7ClientUninstall::instance();
    EXPECT_EQ(&descriptor, &AppEnv::BcmZ7ClientUninstall::instance());
    const gr1::tstring_ name = descriptor.messageName();
    ASSERT_FALSE(name.empty());
    const uint32_t id = descriptor.registerMessage();
    // Ids from RegisterWindowMessage lie in 0xC000 through 0xFFFF, so a real registration is at
    // least 0xC000.
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(id, descriptor.messageId());
    // The product's programs register the same name and get the same id.
    EXPECT_EQ(id, RegisterWindowMessageW(L"Quelt.VYX.Z7Client.Uninstall"));
}

// With an empty messageName(), registerMessage() returns 0 and messageId() also stays 0.
TEST(ProductStopMessage, EmptyNameRegistersNothing)
{
    struct Nameless : AppEnv::BcmBase {
        gr1::tstring_ messageName() const override { return gr1::tstring_(); }
    } nameless;
    EXPECT_EQ(0u, nameless.registerMessage());
    EXPECT_EQ(0u, nameless.messageId());
}

// Each OemEdition selects a fixed set of texts; versionNumber joins the first two digits of the
// version and revisionNumber is the third, so "7.0.2" gives 70 and 2 and "5.1.0" gives 51 and 0.
TEST(ProductVersionStrings, ByEdition)
{
    struct Case {
        int32_t oem;
        uint32_t type;
        const wchar_t* version;
        const wchar_t* code;
        const wchar_t* versionCode;
        const wchar_t* date;
        int versionNumber;
        int revision;
        const wchar_t* full;
        const wchar_t* shortText;
    };
    // fullText is version, a space, product code followed by version code, a space, date;
    // shortText stops before the date, so editions with all texts empty give two spaces and one
    // space.
    const Case cases[] = {
        {34, 7, L"6.0.0", L"VYX", L"60002", L"20260601", 60, 0, L"6.0.0 VYX60002 20260601", L"6.0.0 VYX60002"},
        {52, 7, L"7.0.2", L"VYX", L"70210", L"20260601", 70, 2, L"7.0.2 VYX70210 20260601", L"7.0.2 VYX70210"},
        {34, 9, L"7.0.2", L"YOP", L"70210", L"20260601", 70, 2, L"7.0.2 YOP70210 20260601", L"7.0.2 YOP70210"},
        {0, 3, L"5.1.0", L"HUQ", L"5101BETA", L"20260601", 51, 0, L"5.1.0 HUQ5101BETA 20260601", L"5.1.0 HUQ5101BETA"},
        {0, 8, L"", L"", L"", L"", 0, 0, L"  ", L" "},
        {5, 0, L"", L"", L"", L"", 0, 0, L"  ", L" "},
    };
    for (const Case& c : cases) {
        OemEdition edition(c.oem, c.type);
        // The flags are set after the edition is built and must reach ProductVersion unchanged.
        edition.variantFlags = 0x40;
        const ProductVersion v(edition);
        EXPECT_EQ(c.oem, v.oemId());
        EXPECT_EQ(static_cast<int32_t>(c.type), v.productType());
        EXPECT_EQ(0x40u, v.variantFlags());
        EXPECT_EQ(c.version, v.version().str()) << c.oem << "," << c.type;
        EXPECT_EQ(c.code, v.productCode().str()) << c.oem << "," << c.type;
        EXPECT_EQ(c.versionCode, v.versionCode().str()) << c.oem << "," << c.type;
        EXPECT_EQ(c.date, v.buildDate().str()) << c.oem << "," << c.type;
        EXPECT_EQ(c.versionNumber, v.versionNumber()) << c.oem << "," << c.type;
        EXPECT_EQ(c.revision, v.revisionNumber()) << c.oem << "," << c.type;
        EXPECT_EQ(c.full, v.fullText().str()) << c.oem << "," << c.type;
        EXPECT_EQ(c.shortText, v.shortText().str()) << c.oem << "," << c.type;
    }
}

// "BETA" counts as a beta mark both at the end and at the start; "5101BETA" is no letter suffix
// though it ends in a letter, while a trailing space is one.
TEST(ProductVersionStrings, MarksAndLastCharacter)
{
    struct Case {
        const wchar_t* text;
        bool beta;
        bool letter;
        wchar_t last;
    };
    const Case cases[] = {
        {L"5101BETA", true, false, L'A'}, {L"70210", false, false, L'0'}, {L"70210a", false, true, L'a'},
        {L"", false, false, 0},           {L"BETA1", true, false, L'1'},  {L"7.0.2 ", false, true, L' '},
    };
    for (const Case& c : cases) {
        const Z7String text(c.text);
        EXPECT_EQ(c.beta, hasBetaMark(text)) << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(c.letter, hasLetterSuffix(text)) << std::string(c.text, c.text + wcslen(c.text));
        // The empty text has last character 0.
        EXPECT_EQ(c.last, lastCharacter(text)) << std::string(c.text, c.text + wcslen(c.text));
    }
}
