// The OEM edition model: validation of the edition, the naming columns and their defaults, the
// edition word, and the languages an edition offers.
#include "setup/product/edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Quelt;

namespace {

// Returns the text as std::wstring, so EXPECT_EQ compares texts by value against wide literals and
// prints both sides on a mismatch.
std::wstring str(const Z7String& s) { return s.str(); }

// The constructor always leaves variantFlags at 0, so flags are set on the member afterwards.
OemEdition edition(int32_t oem, uint32_t type, uint32_t flags = 0)
{
    OemEdition e(oem, type);
    e.variantFlags = flags;
    return e;
}

} // namespace

TEST(OemEdition, ConstructionSetsBothFieldsAndZeroVariants)
{
    OemEdition e(1005, 8);
    EXPECT_EQ(1005, e.oemId);
    EXPECT_EQ(8u, e.productType);
    EXPECT_EQ(0u, e.variantFlags);
    EXPECT_EQ(0, e.languageVariant);
}

TEST(OemEdition, SetEditionStoresEachValidFieldIndependently)
{
    // type is int64_t so that one case can pass -1.
    struct Case {
        int32_t oem;
        int64_t type;
        bool result;
        int32_t oemAfter;
        uint32_t typeAfter;
    };
    // Every case starts from OemEdition(3, 1). Each field is stored only when it is valid,
    // whatever the other field is, and the result is true only if both are valid. The cases probe
    // the edges: codes 54, 1000 and 1022 pass while 55, 56, 999, 1023 and -1 fail, and types 0, 7
    // and 9 pass while 10, 11 and -1 fail. Traced for {55, 7}: 55 is refused so oemId stays 3, 7
    // is stored, and the call returns false.
    const Case cases[] = {
        {55, 7, false, 3, 7},       {1022, 10, false, 1022, 1}, {-1, 0, false, 3, 0},
        {52, 7, true, 52, 7},       {0, 9, true, 0, 9},         {54, 0, true, 54, 0},
        {999, 1, false, 3, 1},      {1000, 1, true, 1000, 1},   {1023, 1, false, 3, 1},
        {52, -1, false, 52, 1},     {56, 11, false, 3, 1},
    };
    for (const Case& c : cases) {
        OemEdition e(3, 1);
        // Streaming the inputs names the failing case in gtest's message.
        EXPECT_EQ(c.result, e.setEdition(c.oem, c.type)) << c.oem << "," << c.type;
        EXPECT_EQ(c.oemAfter, e.oemId) << c.oem << "," << c.type;
        EXPECT_EQ(c.typeAfter, e.productType) << c.oem << "," << c.type;
    }
}

// editionSuffix applies OEM-specific rules first and only then falls back to a word for the type.
// For OEM 5, type 0 gives Basic and type 8 gives a two-word name, while type 10 gives nothing. OEM
// 17 has a word only for type 0, and OEM 41 gives Compact for type 0 but Expert for type 7.
TEST(OemEdition, EditionSuffixFollowsTheOemRulesThenTheTypeName)
{
    struct Case {
        int32_t oem;
        uint32_t type;
        const wchar_t* suffix;
    };
    const Case cases[] = {
        {17, 0, L"Lite"},  {17, 1, L""},       {41, 0, L"Compact"}, {47, 3, L"Expert"},
        {41, 7, L"Expert"}, {29, 0, L""},      {29, 5, L"Pro"},     {11, 0, L""},
        {43, 7, L""},      {5, 8, L"Desktop Camera"}, {5, 10, L""}, {5, 0, L"Basic"},
        {52, 7, L"XKV"},   {52, 9, L"YOP"},    {1000, 2, L"Interactive"}, {0, 6, L"Standard"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.suffix, edition(c.oem, c.type).editionSuffix()) << c.oem << "," << c.type;
}

TEST(OemEdition, ProductNameComposesNameAndEditionWordForOtherTypes)
{
    // The name and the edition word are joined by a single space; types 1 and 2 leave the bare
    // name for this OEM.
    EXPECT_EQ(L"qTAL Basic", str(edition(5, 0).productName()));
    EXPECT_EQ(L"qTAL", str(edition(5, 2).productName()));
    EXPECT_EQ(L"qTAL", str(edition(5, 1).productName()));
    EXPECT_EQ(L"Wandlet", str(edition(2, 9).productName()));
    // OEM 17 separates its edition word by " -"; OEM 11 has no word, so nothing is added.
    EXPECT_EQ(std::wstring(productNameOf(17, 0, 0)) + L" - Lite", str(edition(17, 0).productName()));
    EXPECT_EQ(std::wstring(productNameOf(17, 3, 0)), str(edition(17, 3).productName()));
    EXPECT_EQ(std::wstring(productNameOf(11, 0, 0)), str(edition(11, 0).productName()));
    // OEM 41 keeps "Compact" only for type 0.
    EXPECT_EQ(std::wstring(productNameOf(41, 0, 0)) + L" Compact", str(edition(41, 0).productName()));
    EXPECT_EQ(std::wstring(productNameOf(41, 3, 0)), str(edition(41, 3).productName()));
}

TEST(OemEdition, ProductNameUsesOwnRowsWhereTheColumnHasThem)
{
    // Type 7: the productNameOf rows, except 26 and 1018 which have texts of their own.
    EXPECT_EQ(std::wstring(productNameOf(52, 7, 0)), str(edition(52, 7).productName()));
    EXPECT_EQ(L"iTEV", str(edition(5, 7).productName()));
    EXPECT_NE(std::wstring(productNameOf(26, 7, 0)), str(edition(26, 7).productName()));
    EXPECT_NE(std::wstring(productNameOf(1018, 7, 0)), str(edition(1018, 7).productName()));
    // Type 9: the branded player for its codes, "Wandlet" for the others.
    const std::wstring branded = str(edition(52, 9).productName());
    EXPECT_NE(L"Wandlet", branded);
    for (int32_t oem : {41, 42, 47, 54, 1012, 1022})
        EXPECT_EQ(branded, str(edition(oem, 9).productName())) << oem;
    // Other types: own rows for 23, 29 and 50 (no edition word added); 1019 and 1021 only with 0x80.
    for (int32_t oem : {23, 29, 50}) {
        // For these three codes the type-0 and type-3 names are the same and contain no Basic, so
        // no edition word is added to their own rows.
        const std::wstring own = str(edition(oem, 0).productName());
        EXPECT_EQ(own, str(edition(oem, 3).productName())) << oem;
        EXPECT_EQ(std::wstring::npos, own.find(L"Basic")) << oem;
    }
    for (int32_t oem : {1019, 1021}) {
        EXPECT_EQ(std::wstring(productNameOf(oem, 0, 0)) + L" Basic", str(edition(oem, 0).productName())) << oem;
        // With kVariantAlternativeName80 these two codes switch to a name of their own that
        // contains no Basic.
        const std::wstring own = str(edition(oem, 0, kVariantAlternativeName80).productName());
        EXPECT_EQ(std::wstring::npos, own.find(L"Basic")) << oem;
    }
}

TEST(OemEdition, ProductNameOfRowsAndDefaults)
{
    // productNameOf looks the name up in the column for the type. 1005 at type 0 gives the same
    // text as OEM 5 at type 3.
    EXPECT_STREQ(L"iTEV", productNameOf(5, 7, 0));
    EXPECT_STREQ(L"qTAL", productNameOf(5, 3, 0));
    EXPECT_STREQ(L"qTAL", productNameOf(1005, 0, 0));
    // Shared rows.
    EXPECT_STREQ(productNameOf(41, 7, 0), productNameOf(52, 7, 0));
    EXPECT_STREQ(productNameOf(1007, 7, 0), productNameOf(1014, 7, 0));
    EXPECT_STREQ(productNameOf(1007, 7, 0), productNameOf(1015, 7, 0));
    EXPECT_STREQ(productNameOf(41, 3, 0), productNameOf(47, 3, 0));
    EXPECT_STREQ(productNameOf(41, 3, 0), productNameOf(52, 3, 0));
    // 1016 has one text for every type except 9.
    EXPECT_STREQ(productNameOf(1016, 7, 0), productNameOf(1016, 0, 0));
    EXPECT_STREQ(productNameOf(1016, 7, 0), productNameOf(1016, 8, 0));
    // Codes with two rows: the variant bit chooses.
    EXPECT_STRNE(productNameOf(1017, 3, 0), productNameOf(1017, 3, kVariantAlternativeName40));
    EXPECT_STRNE(productNameOf(1019, 3, 0), productNameOf(1019, 3, kVariantAlternativeName80));
    EXPECT_STREQ(productNameOf(1019, 3, 0), productNameOf(1019, 3, kVariantAlternativeName40));
    EXPECT_STRNE(productNameOf(1020, 3, 0), productNameOf(1020, 3, kVariantAlternativeName40));
    EXPECT_STRNE(productNameOf(1021, 3, 0), productNameOf(1021, 3, kVariantAlternativeName80));
    // Type 9: one name for every code, the player's.
    for (int32_t oem : {0, 5, 52, 1016, 1022, 77})
        EXPECT_STREQ(productNameOf(0, 9, 0), productNameOf(oem, 9, 0)) << oem;
    // The loop above includes 77, a code setEdition refuses, and that code still gets the type-9
    // name; that shared name is not empty.
    EXPECT_STRNE(L"", productNameOf(0, 9, 0));
    // Codes with own type-7 rows differ from the default.
    for (int32_t oem : {6, 11, 17, 20, 22, 23, 26, 29, 34, 36, 41, 43, 49, 50, 51, 53, 1009, 1013, 1021})
        EXPECT_STRNE(L"iTEV", productNameOf(oem, 7, 0)) << oem;
}

TEST(OemEdition, PackageNameOfTheBuildIsTheExposedConstant)
{
    // Builds the edition this build is configured for from the exposed constants. Its package
    // name, kEditionPackageName and the type-7 name of OEM 52 are all one text.
    const OemEdition build(kEditionOemCode, kEditionProductType);
    EXPECT_EQ(std::wstring(kEditionPackageName), str(build.packageName()));
    EXPECT_STREQ(kEditionPackageName, productNameOf(52, 7, 0));
    // The compiled-in language list of this build is the 25-language one.
    std::vector<int> list;
    oemLanguageList(kEditionOemCode, list);
    // 25 is the length of the full list that codes 41, 47 and 52 get in OemLanguageListByCode.
    EXPECT_EQ(25u, list.size());
}

TEST(OemEdition, PackageNameTakesOwnRowsElseTheProductName)
{
    // Type 9 has one package name for every code. Other types use the product name unless the
    // column has a row of its own, as 6, 50, 51 and 53 do at type 7 and 50 does at type 3.
    for (int32_t oem : {0, 5, 52, 1016, 1022})
        EXPECT_EQ(L"YOP", str(edition(oem, 9).packageName())) << oem;
    EXPECT_EQ(L"iTEV", str(edition(5, 7).packageName()));
    EXPECT_EQ(L"qTAL", str(edition(5, 2).packageName()));
    for (int32_t oem : {6, 50, 51, 53})
        EXPECT_NE(std::wstring(productNameOf(oem, 7, 0)), str(edition(oem, 7).packageName())) << oem;
    EXPECT_NE(std::wstring(productNameOf(50, 3, 0)), str(edition(50, 3).packageName()));
    EXPECT_EQ(std::wstring(productNameOf(23, 3, 0)), str(edition(23, 3).packageName()));
}

TEST(OemEdition, InstallFolderNameTakesOwnRowsElseTheProductName)
{
    // Without a row of its own, the folder name is the product name. So OEM 5 at type 9 gets the
    // fallback name, while 52 has a folder row of its own.
    EXPECT_EQ(L"iTEV", str(edition(5, 7).installFolderName()));
    EXPECT_EQ(L"qTAL", str(edition(5, 0).installFolderName()));
    EXPECT_EQ(L"Wandlet", str(edition(5, 9).installFolderName()));
    EXPECT_NE(L"Wandlet", str(edition(52, 9).installFolderName()));
    // 51 is a two-level folder.
    EXPECT_NE(std::wstring::npos, str(edition(51, 7).installFolderName()).find(L'\\'));
    // Type-other rows shared with type 7.
    for (int32_t oem : {29, 1019, 1021})
        EXPECT_EQ(str(edition(oem, 7).installFolderName()), str(edition(oem, 3).installFolderName())) << oem;
    // For 23 at type 3 the folder name is the plain productNameOf text, with no edition word.
    EXPECT_EQ(std::wstring(productNameOf(23, 3, 0)), str(edition(23, 3).installFolderName()));
}

TEST(OemEdition, DisplayNameRows)
{
    // The display name ends with the trade mark sign, the same character as UI symbol 25 further
    // down.
    const std::wstring withMark = str(edition(23, 7).displayName());
    ASSERT_FALSE(withMark.empty());
    EXPECT_EQ(L'™', withMark.back());
    // Several rows are empty, among them 6 and 50 at type 7, 52 at type 9 and 5 at type 3. OEM 23
    // has a type-3 row of its own, 29 shares its type-7 text, and 53 and 1019 share one type-7
    // text.
    EXPECT_EQ(L"", str(edition(6, 7).displayName()));
    EXPECT_EQ(L"", str(edition(50, 7).displayName()));
    EXPECT_NE(L"", str(edition(5, 7).displayName()));
    EXPECT_EQ(L"", str(edition(52, 9).displayName()));
    EXPECT_EQ(L"", str(edition(5, 3).displayName()));
    EXPECT_EQ(str(edition(29, 7).displayName()), str(edition(29, 3).displayName()));
    EXPECT_NE(L"", str(edition(23, 3).displayName()));
    EXPECT_EQ(str(edition(53, 7).displayName()), str(edition(1019, 7).displayName()));
}

// oemLanguageIndex gives the language an edition starts in: 6 or 5 for the listed codes, and 0 for
// every other code, including the refused codes 999 and 1023. Index 5 is the table the
// language-table tests check for Hangul, and 6 the one they check for Kana.
TEST(OemEdition, OemLanguageIndex)
{
    struct Case {
        int32_t oem;
        int index;
    };
    const Case cases[] = {{6, 6},   {49, 6},   {50, 6},   {34, 5},   {42, 5},   {48, 5}, {54, 5},
                          {1000, 5}, {1005, 5}, {1022, 5}, {52, 0},   {0, 0},    {999, 0}, {1023, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, oemLanguageIndex(c.oem)) << c.oem;
}

TEST(OemEdition, OemLanguageListByCode)
{
    // EXPECT_EQ compares the vectors element by element, so these lists fix the order in which
    // languages are offered, not just the set.
    const std::vector<int> full = {0, 1, 2, 3, 4, 9, 20, 24, 5, 6, 7, 8, 10, 11, 13, 12, 18, 14, 19, 15, 21, 16, 22, 23, 27};
    const std::vector<int> standard = {0, 1, 2, 3, 4, 9, 5, 6, 7, 8, 10, 11, 13, 14, 15, 21, 16, 22, 23};
    struct Case {
        int32_t oem;
        std::vector<int> list;
    };
    // Unlisted codes, including out-of-range ones such as -3 and 5000, get the standard list of
    // 19. OEM 11 has 2 before 1 and ends in 8.
    const Case cases[] = {
        {41, full}, {47, full}, {52, full},
        {2, {0, 1, 2, 3, 4}}, {17, {0, 1, 2, 3, 4}},
        {5, {0, 1, 2, 3, 4, 10, 11, 14, 19, 15, 16}}, {12, {0, 1, 2, 3, 4, 10, 11, 14, 19, 15, 16}},
        {11, {0, 2, 1, 3, 4, 9, 10, 11, 13, 12, 18, 14, 19, 15, 8}},
        {22, {0, 2, 4}}, {36, {0, 2, 4}},
        {34, {0, 5}}, {42, {0, 5}}, {54, {0, 5}}, {1007, {0, 5}}, {1008, {0, 5}}, {1009, {0, 5}},
        {1012, {0, 5}}, {1016, {0, 5}}, {1022, {0, 5}},
        {43, {0, 1, 2, 3, 4, 5}},
        {1005, standard}, {1010, standard}, {0, standard}, {6, standard}, {-3, standard}, {5000, standard},
    };
    for (const Case& c : cases) {
        std::vector<int> list = {99, 98, 97};  // earlier entries are cleared
        oemLanguageList(c.oem, list);
        EXPECT_EQ(c.list, list) << c.oem;
    }
    EXPECT_EQ(19u, standard.size());
}

TEST(OemEdition, EveryEditionOffersItsStartLanguageAndNeverTheHiddenOnes)
{
    // Every code from 0 to 54 and from 1000 to 1022, the ranges whose edges setEdition accepts.
    std::vector<int32_t> codes;
    for (int32_t oem = 0; oem <= 54; ++oem)
        codes.push_back(oem);
    for (int32_t oem = 1000; oem <= 1022; ++oem)
        codes.push_back(oem);
    for (int32_t oem : codes) {
        std::vector<int> list;
        oemLanguageList(oem, list);
        // The start language from oemLanguageIndex must be among those offered; for 34, which
        // starts in 5, the list is {0, 5}.
        EXPECT_NE(list.end(), std::find(list.begin(), list.end(), oemLanguageIndex(oem))) << oem;
        // Indexes 17, 25, 26 and 28 must not appear in any list.
        for (int hidden : {17, 25, 26, 28})
            EXPECT_EQ(list.end(), std::find(list.begin(), list.end(), hidden)) << oem << " offers " << hidden;
        // Sorting a copy puts equal indexes next to each other, so if adjacent_find finds nothing,
        // no language is offered twice.
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << oem << " repeats a language";
    }
}

TEST(OemEdition, UiSymbolTable)
{
    // uiSymbolTable returns the same object on every call, checked by address.
    const UiSymbolTable& table = uiSymbolTable();
    EXPECT_EQ(&table, &uiSymbolTable());
    // Symbol 0 is empty, and every symbol from 1 to kUiSymbolCount - 1 is a single character. The
    // entry at kUiSymbolCount is read from the symbols array directly and holds the end marker
    // rather than a symbol.
    EXPECT_STREQ(L"", table.symbol(0));
    EXPECT_STREQ(L"〃", table.symbol(1));
    EXPECT_STREQ(L"™", table.symbol(25));
    EXPECT_STREQ(L"｜", table.symbol(34));
    EXPECT_STREQ(L"END_OF_SYMBOL_TABLE", table.symbols[kUiSymbolCount]);
    for (int i = 1; i < kUiSymbolCount; ++i)
        EXPECT_EQ(1u, wcslen(table.symbol(i))) << i;
}
