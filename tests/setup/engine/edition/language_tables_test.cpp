// The compiled-in text tables: every table complete with its end marker, every translated text
// carrying exactly the conversions of the English one, and each table in its language's script.
#include "setup/product/language_tables.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/tstring.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

using namespace Quelt;

namespace {

// The printf conversions of a text in order ("%s", "%d", "%%", ...), with their flags, width,
// precision and length modifiers; a '%' that starts no valid conversion is returned as is.
std::vector<std::wstring> conversionsOf(const wchar_t* text)
{
    std::vector<std::wstring> found;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%')
            continue;
        // start keeps the position of the '%' and p moves past it. Flags, width, precision and one
        // length modifier are then skipped in that order, with '*' accepted for width and
        // precision.
        const wchar_t* start = p++;
        while (*p && wcschr(L"-+ #0", *p))
            ++p;
        while (*p && (iswdigit(*p) || *p == L'*'))
            ++p;
        if (*p == L'.') {
            ++p;
            while (*p && (iswdigit(*p) || *p == L'*'))
                ++p;
        }
        // Longer modifiers come first so that "I64" is not read as "I" and "ll" not as "l"; at
        // most one modifier is taken.
        for (const wchar_t* length : {L"I64", L"I32", L"ll", L"hh", L"l", L"h", L"L", L"I", L"w"}) {
            const size_t n = wcslen(length);
            if (wcsncmp(p, length, n) == 0) {
                p += n;
                break;
            }
        }
        // The text ended inside a conversion, so everything from the '%' is kept, as "50%" gives
        // "%". The loop stops here because the for's ++p would step past the terminator.
        if (!*p) {
            found.emplace_back(start);
            break;
        }
        // Otherwise the conversion ends at the character after the modifiers, whatever it is, so
        // "%%" yields "%%" and "%5.2f" yields "%5.2f". p rests on that character, and the loop's
        // ++p moves past it.
        found.emplace_back(start, p + 1);
    }
    return found;
}

std::string narrow(const std::wstring& text)
{
    // Makes a narrow copy for gtest's message: ASCII is kept and every other character becomes
    // '?', so a translated text still shows its conversions readably.
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// One language's text array with its row index, used to name the table in failure messages.
struct Table {
    int index;
    const wchar_t* const* texts;
};

std::vector<Table> allTables()
{
    std::vector<Table> tables;
    // table points to the whole array, which SharedAndPartialTables compares against
    // &kLanguageTableEnglish, so it is dereferenced here to get the texts.
    for (int i = 0; i < kUiLanguageCount; ++i)
        tables.push_back({i, *uiLanguageRow(i)->table});
    return tables;
}

// True if any character lies between first and last, both ends included.
bool hasCharacterIn(const wchar_t* text, wchar_t first, wchar_t last)
{
    for (const wchar_t* p = text; *p; ++p) {
        if (*p >= first && *p <= last)
            return true;
    }
    return false;
}

} // namespace

TEST(LanguageTables, ConversionParserFindsWhatTheFormatterWouldUse)
{
    EXPECT_EQ(std::vector<std::wstring>({L"%s", L"%d"}), conversionsOf(L"File(%s) access error(%d)."));
    EXPECT_EQ(std::vector<std::wstring>({L"%%", L"%5.2f", L"%ls"}), conversionsOf(L"100%% %5.2f %ls"));
    EXPECT_EQ(std::vector<std::wstring>({L"%"}), conversionsOf(L"50%"));
    EXPECT_TRUE(conversionsOf(L"no conversions").empty());
}

TEST(LanguageTables, EveryTableIsCompleteWithItsEndMarker)
{
    // For every table, each of the kUiTextCount texts must exist, be non-empty and not be the end
    // marker. The entry right after them must be the end marker, so a table that ends early or
    // runs long is caught.
    for (const Table& table : allTables()) {
        for (int id = 0; id < kUiTextCount; ++id) {
            ASSERT_NE(nullptr, table.texts[id]) << "table " << table.index << " text " << id;
            EXPECT_NE(L'\0', table.texts[id][0]) << "table " << table.index << " text " << id << " is empty";
            EXPECT_STRNE(kStringTableEndMarker, table.texts[id]) << "table " << table.index << " ends at " << id;
        }
        ASSERT_NE(nullptr, table.texts[kUiTextCount]) << "table " << table.index;
        EXPECT_STREQ(L"END_OF_STRING_TABLE", table.texts[kUiTextCount]) << "table " << table.index;
    }
}

TEST(LanguageTables, EveryTextCarriesTheConversionsOfTheEnglishText)
{
    for (const Table& table : allTables()) {
        for (int id = 0; id < kUiTextCount; ++id) {
            // The whole sequence is compared, so a translation that reorders, drops or changes a
            // conversion fails, for example "%d ... %s" against "%s ... %d".
            EXPECT_EQ(conversionsOf(kLanguageTableEnglish[id]), conversionsOf(table.texts[id]))
                << "table " << table.index << " text " << id << ": " << narrow(table.texts[id]);
        }
    }
}

TEST(LanguageTables, FormattedTextsShowTheirArguments)
{
    // What the dialogs do with the texts: the wide printf family with wide texts and numbers.
    for (const Table& table : allTables()) {
        for (int id = 0; id < kUiTextCount; ++id) {
            // Only four shapes are accepted: "%s", "%d", two "%s", and "%s" followed by "%d"; any
            // other shape is reported as a failure.
            const std::vector<std::wstring> conversions = conversionsOf(table.texts[id]);
            if (conversions.empty())
                continue;
            gr1::tstring_ text;
            if (conversions == std::vector<std::wstring>{L"%s"})
                text.format(table.texts[id], L"<ARG1>");
            else if (conversions == std::vector<std::wstring>{L"%d"})
                text.format(table.texts[id], 4711);
            else if (conversions == std::vector<std::wstring>({L"%s", L"%s"}))
                text.format(table.texts[id], L"<ARG1>", L"<ARG2>");
            else if (conversions == std::vector<std::wstring>({L"%s", L"%d"}))
                text.format(table.texts[id], L"<ARG1>", 4711);
            else
                ADD_FAILURE() << "unexpected conversions in table " << table.index << " text " << id;
            for (const std::wstring& c : conversions) {
                // Every "%s" is checked for <ARG1>, which is why a second "%s" gets its own check
                // for <ARG2> below.
                const wchar_t* expected = c == L"%d" ? L"4711" : L"<ARG1>";
                EXPECT_NE(std::wstring::npos, text.str().find(expected)) << "table " << table.index << " text " << id;
            }
            if (conversions.size() == 2 && conversions[1] == L"%s") {
                EXPECT_NE(std::wstring::npos, text.str().find(L"<ARG2>")) << "table " << table.index << " text " << id;
            }
        }
    }
}

TEST(LanguageTables, EnglishTextsAsFixed)
{
    struct Case {
        int id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"Notice"},
        {4, L"OK"},
        {12, L"Click \"Close\" to exit."},
        {31, L"Execute \"\\bin\\Uninstall.exe\" to uninstall manually."},
        {35, L"Installation of this version cannot continue.\nRemove the existing version of this product first."},
        {47, L"Unable to copy previous data from \"%s\" to \"%s\"\nContinue anyway?"},
        {52, L"File(%s) access error(%d)."},
        {55, L"Install \"%s.msi\" failed(%d)."},
        {57, L"Install \".NET Framework %s\" and \"VCRedist %s\" manually."},
        {68, L"Check %s.qpk file."},
        {101, L"The software may not operate normally.\nNo longer provides technical support.\nPlease read the system "
              L"requirements of manual for details."},
        {106, L"Start the Bonjour Service for Device Auto Scan"},
        {115, L"Restart"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, kLanguageTableEnglish[c.id]) << c.id;
    // Texts 35, 37 and 41 are one and the same English text.
    EXPECT_STREQ(kLanguageTableEnglish[35], kLanguageTableEnglish[37]);
    EXPECT_STREQ(kLanguageTableEnglish[35], kLanguageTableEnglish[41]);
}

TEST(LanguageTables, SharedAndPartialTables)
{
    // en-GB is the English table itself; the OEM variants are tables of their own with the same texts.
    EXPECT_EQ(&kLanguageTableEnglish, uiLanguageRow(kUiLanguageEnglishUk)->table);
    // The OEM variants are distinct arrays even though every entry compares equal.
    EXPECT_NE(static_cast<const void*>(kLanguageTableKorean), static_cast<const void*>(kLanguageTableKoreanOem));
    EXPECT_NE(static_cast<const void*>(kLanguageTableJapanese), static_cast<const void*>(kLanguageTableJapaneseOem));
    for (int id = 0; id < kLanguageTableSize; ++id) {
        EXPECT_STREQ(kLanguageTableKorean[id], kLanguageTableKoreanOem[id]) << id;
        EXPECT_STREQ(kLanguageTableJapanese[id], kLanguageTableJapaneseOem[id]) << id;
    }
    // Thai translates texts 103 to 115 only; the folder refusals after them are English there too.
    for (int id = 0; id <= 102; ++id)
        EXPECT_STREQ(kLanguageTableEnglish[id], kLanguageTableThai[id]) << id;
    for (int id = 116; id < kUiTextCount; ++id)
        EXPECT_STREQ(kLanguageTableEnglish[id], kLanguageTableThai[id]) << id;
    for (int id = 103; id <= 115; ++id) {
        EXPECT_STRNE(kLanguageTableEnglish[id], kLanguageTableThai[id]) << id;
        // 0x0E00 to 0x0E7F is the Unicode Thai block, so each translated text must contain Thai
        // letters.
        EXPECT_TRUE(hasCharacterIn(kLanguageTableThai[id], 0x0E00, 0x0E7F)) << id;
    }
}

TEST(LanguageTables, EachTableIsWrittenInItsLanguage)
{
    struct Script {
        int index;
        wchar_t first;
        wchar_t last;
    };
    // The ranges are Unicode blocks; rows 26 and 28 are checked against the same scripts as 5 and
    // 6. In the loop, table[0][29] dereferences the row's array pointer and takes text 29.
    const Script scripts[] = {
        {5, 0xAC00, 0xD7AF},  {26, 0xAC00, 0xD7AF},  // Hangul
        {6, 0x3040, 0x30FF},  {28, 0x3040, 0x30FF},  // Kana
        {7, 0x4E00, 0x9FFF},  {8, 0x4E00, 0x9FFF},   // Han
        {15, 0x0400, 0x04FF}, {21, 0x0400, 0x04FF},  // Cyrillic
        {22, 0x0600, 0x06FF}, {23, 0x0600, 0x06FF},  // Arabic script
        {27, 0x0590, 0x05FF},                        // Hebrew
    };
    // Text 29, "Select Installation Folder", has no brand or file name in it.
    for (const Script& s : scripts)
        EXPECT_TRUE(hasCharacterIn(uiLanguageRow(s.index)->table[0][29], s.first, s.last)) << s.index;
    // Traditional and simplified Chinese differ ("Close": 關閉 / 关闭).
    EXPECT_STRNE(kLanguageTableChineseTaiwan[2], kLanguageTableChinesePrc[2]);
    // Latin-script translations differ from English in their button texts.
    for (int index : {1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 16, 18, 19, 20, 24}) {
        // Texts 7, 8 and 13 must differ from English in every one of these Latin-script tables.
        const wchar_t* const* table = *uiLanguageRow(index)->table;
        EXPECT_STRNE(kLanguageTableEnglish[7], table[7]) << index;   // Next
        EXPECT_STRNE(kLanguageTableEnglish[8], table[8]) << index;   // Back
        EXPECT_STRNE(kLanguageTableEnglish[13], table[13]) << index; // Installation Complete
    }
}

TEST(LanguageTables, RightToLeftLanguagesAreExactlyPersianArabicAndHebrew)
{
    // The rightToLeft flag in each row and isRightToLeftLanguage must agree for every index.
    for (int i = 0; i < kUiLanguageCount; ++i) {
        const bool expected = i == kUiLanguagePersian || i == kUiLanguageArabic || i == kUiLanguageHebrew;
        EXPECT_EQ(expected, uiLanguageRow(i)->rightToLeft) << i;
        EXPECT_EQ(expected, isRightToLeftLanguage(i)) << i;
    }
    // Indexes outside the rows, such as -1, answer false.
    EXPECT_FALSE(isRightToLeftLanguage(29));
    EXPECT_FALSE(isRightToLeftLanguage(-1));
}
