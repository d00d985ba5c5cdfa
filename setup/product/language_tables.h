#pragma once
// The compiled-in UI text tables, one per UI language. A table is an array of text pointers
// indexed by text number: texts 0 to kUiTextCount - 1, then the end marker at position kUiTextCount.

namespace Quelt {

constexpr int kUiTextCount = 123;
constexpr int kLanguageTableSize = kUiTextCount + 1;

// Every table ends with this text; a table whose last entry is anything else is incomplete.
inline constexpr wchar_t kStringTableEndMarker[] = L"END_OF_STRING_TABLE";

using LanguageTable = const wchar_t* [kLanguageTableSize];

// The tables themselves (table 17, English UK, is the English table; tables 26 and 28 are the
// Korean and Japanese tables of the OEM variants).
extern const LanguageTable kLanguageTableEnglish;
extern const LanguageTable kLanguageTableGerman;
extern const LanguageTable kLanguageTableFrench;
extern const LanguageTable kLanguageTableItalian;
extern const LanguageTable kLanguageTableSpanish;
extern const LanguageTable kLanguageTableKorean;
extern const LanguageTable kLanguageTableJapanese;
extern const LanguageTable kLanguageTableChineseTaiwan;
extern const LanguageTable kLanguageTableChinesePrc;
extern const LanguageTable kLanguageTableDanish;
extern const LanguageTable kLanguageTableDutch;
extern const LanguageTable kLanguageTablePolish;
extern const LanguageTable kLanguageTableSwedish;
extern const LanguageTable kLanguageTablePortuguese;
extern const LanguageTable kLanguageTableCzech;
extern const LanguageTable kLanguageTableRussian;
extern const LanguageTable kLanguageTableHungarian;
extern const LanguageTable kLanguageTableFinnish;
extern const LanguageTable kLanguageTableTurkish;
extern const LanguageTable kLanguageTableCroatian;
extern const LanguageTable kLanguageTableBulgarian;
extern const LanguageTable kLanguageTablePersian;
extern const LanguageTable kLanguageTableArabic;
extern const LanguageTable kLanguageTableSerbian;
extern const LanguageTable kLanguageTableThai;
extern const LanguageTable kLanguageTableKoreanOem;
extern const LanguageTable kLanguageTableHebrew;
extern const LanguageTable kLanguageTableJapaneseOem;

} // namespace Quelt
