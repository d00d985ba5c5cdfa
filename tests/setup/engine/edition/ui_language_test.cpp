// UI languages: lookups by index and id, the choice of the current table for the edition, the
// process's preferred UI languages, and the right-to-left switch.
#include "setup/product/edition.h"
#include "setup/product/ui_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quelt;

namespace {

// Restores the process-wide language state and edition after each test.
class UiLanguageState : public ::testing::Test {
protected:
    // Saves the process-wide edition and language index, because tests change both and later tests
    // rely on their defaults.
    void SetUp() override
    {
        savedEdition_ = currentEdition;
        savedIndex_ = UiLanguage::index();
    }
    void TearDown() override
    {
        // The edition is restored before the language is selected, because selectLanguage picks
        // its string table from the current edition.
        currentEdition = savedEdition_;
        UiStrings::selectLanguage(savedIndex_);
    }

private:
    // Overwritten in SetUp before it is read.
    OemEdition savedEdition_{0, 1};
    int savedIndex_ = 0;
};

// A fake of the system's preferred-language functions: plays a user list and records what the
// process list was set to.
struct FakeLanguages {
    // user() ends it with an extra NUL, so "ko-KR\0en-US\0\0" is a two-name list.
    static inline std::wstring userBlock;     // NUL-separated, as the system returns it
    static inline bool failRead = false;
    static inline int setCalls = 0;
    static inline bool setWithNoList = false;
    static inline std::vector<std::wstring> setList;

    // Follows the two-call pattern: a null buffer returns only the size in wide characters, and a
    // buffer that is too small fails. Any flags other than MUI_LANGUAGE_NAME, or failRead, fail
    // too. The count is reported as 0, so the names come from the block itself.
    static BOOL WINAPI getUser(DWORD flags, PULONG count, PZZWSTR buffer, PULONG bufferSize)
    {
        if (failRead || flags != MUI_LANGUAGE_NAME)
            return FALSE;
        const ULONG needed = static_cast<ULONG>(userBlock.size());
        if (!buffer) {
            *bufferSize = needed;
            return TRUE;
        }
        if (*bufferSize < needed)
            return FALSE;
        std::copy(userBlock.begin(), userBlock.end(), buffer);
        *bufferSize = needed;
        *count = 0;
        return TRUE;
    }
    // Each call is counted. A null list is recorded as setWithNoList, which is how a clear shows
    // up; otherwise the names are collected until the empty string that ends the list.
    static BOOL WINAPI setProcess(DWORD flags, PCZZWSTR languages, PULONG count)
    {
        ++setCalls;
        setList.clear();
        setWithNoList = languages == nullptr;
        for (const wchar_t* p = languages; p && *p; p += wcslen(p) + 1)
            setList.emplace_back(p);
        return flags == MUI_LANGUAGE_NAME;
    }
};

class PreferredLanguages : public UiLanguageState {
protected:
    // Swaps in the fakes through the reference that preferredUiLanguageApi returns and resets the
    // recorded results, so each test starts with no set calls.
    void SetUp() override
    {
        UiLanguageState::SetUp();
        saved_ = preferredUiLanguageApi();
        preferredUiLanguageApi() = {&FakeLanguages::getUser, &FakeLanguages::setProcess};
        FakeLanguages::failRead = false;
        FakeLanguages::setCalls = 0;
        FakeLanguages::setWithNoList = false;
        FakeLanguages::setList.clear();
    }
    // Undone in reverse order: the real functions come back before the base restores the language.
    void TearDown() override
    {
        preferredUiLanguageApi() = saved_;
        UiLanguageState::TearDown();
    }
    // An empty name puts two NULs in the middle of the block; the test at 223 expects the reader
    // to skip it and go on to the next name. user({}) leaves a single NUL, which is an empty list.
    static void user(std::initializer_list<std::wstring> names)
    {
        FakeLanguages::userBlock.clear();
        for (const std::wstring& name : names) {
            FakeLanguages::userBlock += name;
            FakeLanguages::userBlock.push_back(L'\0');
        }
        FakeLanguages::userBlock.push_back(L'\0');
    }

private:
    PreferredUiLanguageApi saved_{};
};

} // namespace

// An id used by several rows maps to the first of them: 0x1A is at rows 20 and 24 and gives 20.
// Ids without a row, including 0, fall back to index 0.
TEST(UiLanguageLookup, IndexOfTakesTheFirstRowOfAnId)
{
    struct Case {
        uint16_t id;
        int index;
    };
    const Case cases[] = {{0x09, 0},   {0x12, 5},  {0x1A, 20}, {0x04, 8},  {0x7C04, 7}, {0x11, 6},
                          {0x0D, 27},  {0x1E, 25}, {0x29, 22}, {0x01, 23}, {0x02, 21},  {0x99, 0},
                          {0x0404, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, languageIndexOf(c.id)) << std::hex << c.id;
}

TEST(UiLanguageLookup, IdNameAndLocaleByIndex)
{
    // Out-of-range indexes such as 29 and -1 fall back to row 0's id, and 40 falls back to its
    // display name.
    EXPECT_EQ(0x09, languageIdOf(29));
    EXPECT_EQ(0x09, languageIdOf(-1));
    EXPECT_EQ(0x7C04, languageIdOf(7));
    EXPECT_EQ(0x1A, languageIdOf(24));
    EXPECT_STREQ(L"English", languageDisplayName(40));
    EXPECT_STREQ(L"English (UK)", languageDisplayName(17));
    EXPECT_STREQ(L"Русский (Russian)", languageDisplayName(15));
    EXPECT_STREQ(L"עִבְרִית (Hebrew)", languageDisplayName(27));
    EXPECT_STREQ(L"sr-Latn-RS", languageLocaleName(24));
    EXPECT_STREQ(L"en-US", languageLocaleName(29));
    // Each row's stored locale-name length must match the string it belongs to.
    for (int i = 0; i < kUiLanguageCount; ++i)
        EXPECT_EQ(wcslen(uiLanguageRow(i)->localeName), uiLanguageRow(i)->localeNameLength) << i;
    EXPECT_EQ(nullptr, uiLanguageRow(29));
}

// Korean (row 5) gets its OEM table only for OEM code 1016; 1017 and 52 get the plain table.
// Japanese (row 6) depends on the edition's variant instead, and row 26 always gives the Korean
// OEM table.
TEST(UiLanguageLookup, StringTableByIndexOemAndVariant)
{
    EXPECT_EQ(kLanguageTableKoreanOem, languageStringTable(5, 1016, 0));
    EXPECT_EQ(kLanguageTableKorean, languageStringTable(5, 52, 0));
    EXPECT_EQ(kLanguageTableKorean, languageStringTable(5, 1016 + 1, 0));
    EXPECT_EQ(kLanguageTableJapaneseOem, languageStringTable(6, 52, kLanguageVariantJapaneseOem));
    EXPECT_EQ(kLanguageTableJapanese, languageStringTable(6, 52, 0));
    EXPECT_EQ(kLanguageTableEnglish, languageStringTable(17, 52, 0));
    EXPECT_EQ(kLanguageTableHebrew, languageStringTable(27, 52, 0));
    EXPECT_EQ(kLanguageTableKoreanOem, languageStringTable(26, 52, 0));
    EXPECT_EQ(nullptr, languageStringTable(29, 52, 0));
    EXPECT_EQ(nullptr, languageStringTable(-1, 52, 0));
}

TEST_F(UiLanguageState, SetIndexAcceptsOnlyTheTableRange)
{
    // After a refused index the earlier value 3 must still be in place; 28 is the last index
    // accepted.
    ASSERT_TRUE(UiLanguage::setIndex(3));
    for (int bad : {29, -1, 100}) {
        EXPECT_FALSE(UiLanguage::setIndex(bad)) << bad;
        EXPECT_EQ(3, UiLanguage::index());
    }
    EXPECT_TRUE(UiLanguage::setIndex(28));
    EXPECT_EQ(28, UiLanguage::index());
}

// Index and table change only together: an out-of-range index changes neither.
TEST_F(UiLanguageState, SelectLanguageSetsIndexAndTableTogether)
{
    currentEdition = OemEdition(52, 7);
    UiStrings::selectLanguage(2);
    EXPECT_EQ(2, UiLanguage::index());
    EXPECT_EQ(kLanguageTableFrench, UiStrings::table());
    EXPECT_STREQ(L"Annuler", UiStrings::text(1));

    UiStrings::selectLanguage(29);  // ignored
    EXPECT_EQ(2, UiLanguage::index());
    EXPECT_EQ(kLanguageTableFrench, UiStrings::table());

    UiStrings::selectLanguage(17);
    EXPECT_EQ(17, UiLanguage::index());
    EXPECT_EQ(kLanguageTableEnglish, UiStrings::table());

    UiStrings::selectLanguage(5);
    EXPECT_EQ(kLanguageTableKorean, UiStrings::table());
    // Changing the edition alone does not switch the table; the language has to be selected again.
    currentEdition = OemEdition(1016, 7);
    UiStrings::selectLanguage(5);
    EXPECT_EQ(5, UiLanguage::index());
    EXPECT_EQ(kLanguageTableKoreanOem, UiStrings::table());

    currentEdition.languageVariant = kLanguageVariantJapaneseOem;
    UiStrings::selectLanguage(6);
    EXPECT_EQ(kLanguageTableJapaneseOem, UiStrings::table());

    UiStrings::selectLanguage(23);
    EXPECT_STREQ(kLanguageTableArabic[0], UiStrings::text(0));
    // The table has one more entry after kUiTextCount; any index beyond it, and negative ones,
    // give an empty string.
    EXPECT_STREQ(L"END_OF_STRING_TABLE", UiStrings::text(kUiTextCount));
    EXPECT_STREQ(L"", UiStrings::text(kUiTextCount + 1));
    EXPECT_STREQ(L"", UiStrings::text(-1));
}

TEST(PreferredLanguagePlan, Cases)
{
    struct Case {
        const wchar_t* name;
        std::vector<std::wstring> user;
        bool clear;
        std::vector<std::wstring> list;
    };
    const Case cases[] = {
        // A match on "en" moves the user's "en-US" to the front; "en-GB" itself is not added.
        {L"en-GB", {L"ko-KR", L"en-US"}, false, {L"en-US", L"ko-KR"}},
        // No match: the name, then the user's first English, then the rest in order.
        {L"ja-JP", {L"de-DE", L"en-GB", L"fr-FR"}, false, {L"ja-JP", L"en-GB", L"de-DE", L"fr-FR"}},
        {L"ja-JP", {L"de-DE", L"fr-FR"}, false, {L"ja-JP", L"de-DE", L"fr-FR"}},
        {L"ja-JP", {L"en-US", L"en-GB"}, false, {L"ja-JP", L"en-US", L"en-GB"}},
        // The user's first language already matches: the process list is cleared.
        {L"ko-KR", {L"ko-KR"}, true, {}},
        {L"ko-KR", {L"ko", L"en-US"}, true, {}},
        // Only the first two characters count, case-sensitively; short and empty names never match.
        {L"de-DE", {L"en-US", L"de-AT", L"fr-FR"}, false, {L"de-AT", L"en-US", L"fr-FR"}},
        {L"de-DE", {L"en-US", L"DE-DE"}, false, {L"de-DE", L"en-US", L"DE-DE"}},
        {L"sr-Latn-RS", {L"s", L"", L"sr-Cyrl-RS"}, false, {L"sr-Cyrl-RS", L"s"}},
    };
    for (const Case& c : cases) {
        const PreferredUiLanguagePlan plan = planPreferredUiLanguages(c.name, c.user);
        // The name is narrowed one character at a time just for the failure message; the names
        // used are ASCII.
        EXPECT_EQ(c.clear, plan.clear) << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(c.list, plan.list) << std::string(c.name, c.name + wcslen(c.name));
    }
}

TEST_F(PreferredLanguages, UserListIsReadAsNames)
{
    user({L"ko-KR", L"", L"en-US"});
    std::vector<std::wstring> names = {L"old"};
    // The earlier contents of names are replaced, not appended to.
    ASSERT_TRUE(userPreferredUiLanguages(names));
    EXPECT_EQ(std::vector<std::wstring>({L"ko-KR", L"en-US"}), names);

    FakeLanguages::failRead = true;
    EXPECT_FALSE(userPreferredUiLanguages(names));
    // A failed read empties the list instead of leaving the old names.
    EXPECT_TRUE(names.empty());
}

TEST_F(PreferredLanguages, ApplyToProcessWritesTheNewList)
{
    user({L"de-DE", L"en-GB", L"fr-FR"});
    UiLanguage::setIndex(6);  // ja-JP
    EXPECT_TRUE(UiLanguage::applyToProcess());
    EXPECT_EQ(1, FakeLanguages::setCalls);
    EXPECT_FALSE(FakeLanguages::setWithNoList);
    // The plan's list goes to the process in one call.
    EXPECT_EQ(std::vector<std::wstring>({L"ja-JP", L"en-GB", L"de-DE", L"fr-FR"}), FakeLanguages::setList);
}

TEST_F(PreferredLanguages, ApplyToProcessClearsWhenTheUserAlreadyPrefersTheLanguage)
{
    user({L"ko-KR", L"en-US"});
    UiLanguage::setIndex(26);  // Korean of the OEM variant, "ko-KR"
    EXPECT_TRUE(UiLanguage::applyToProcess());
    EXPECT_EQ(1, FakeLanguages::setCalls);
    // The user already prefers ko-KR, so the process list is cleared with a null list rather than
    // written.
    EXPECT_TRUE(FakeLanguages::setWithNoList);
}

TEST_F(PreferredLanguages, ApplyToProcessChangesNothingWithoutTheUserList)
{
    UiLanguage::setIndex(2);
    FakeLanguages::failRead = true;
    EXPECT_FALSE(UiLanguage::applyToProcess());
    FakeLanguages::failRead = false;
    // An empty user list is refused just like a failed read, and neither leads to a set call.
    user({});
    EXPECT_FALSE(UiLanguage::applyToProcess());
    EXPECT_EQ(0, FakeLanguages::setCalls);
}

TEST_F(UiLanguageState, ApplyToProcessOnTheSystem)
{
    // The real functions: the user's list can be read, and the new list is accepted.
    std::vector<std::wstring> names;
    ASSERT_TRUE(userPreferredUiLanguages(names));
    UiLanguage::setIndex(1);
    EXPECT_TRUE(UiLanguage::applyToProcess());
    // Clears the process list again so later tests do not inherit it.
    SetProcessPreferredUILanguages(MUI_LANGUAGE_NAME, nullptr, nullptr);
}

TEST(RtlReadingSwitch, SetsBothFlagWords)
{
    // instance() always returns the same object, so the state is process-wide.
    RtlReading& rtl = RtlReading::instance();
    EXPECT_EQ(&rtl, &RtlReading::instance());
    const bool was = rtl.isOn();
    // Turning the switch on or off changes both flag words together.
    rtl.set(true);
    EXPECT_TRUE(rtl.isOn());
    EXPECT_EQ(static_cast<DWORD>(0x2000), rtl.windowExStyle());
    EXPECT_EQ(static_cast<UINT>(0x20000), rtl.drawTextFlags());
    rtl.set(false);
    EXPECT_EQ(0u, rtl.windowExStyle());
    EXPECT_EQ(0u, rtl.drawTextFlags());
    // Restores the earlier state because the object is shared by the whole process.
    rtl.set(was);
}
