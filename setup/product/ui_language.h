#pragma once
// The 29 UI languages, the choice of the current text table, the process's preferred UI
// languages, and the right-to-left reading switch of the dialogs.
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/product/language_tables.h"
#include "utility/gr1/singleton.h"

namespace Quelt {

constexpr int kUiLanguageCount = 29;

// Indexes with a meaning of their own for callers.
enum UiLanguageIndex : int {
    kUiLanguageEnglish = 0,
    kUiLanguageKorean = 5,
    kUiLanguageJapanese = 6,
    kUiLanguageEnglishUk = 17,
    kUiLanguagePersian = 22,
    kUiLanguageArabic = 23,
    kUiLanguageThai = 25,
    kUiLanguageKoreanOem = 26,
    kUiLanguageHebrew = 27,
    kUiLanguageJapaneseOem = 28,
};

struct UiLanguageRow {
    uint16_t languageId;          // primary language id (0x7C04 for Chinese, Taiwan)
    const wchar_t* localeName;
    uint32_t localeNameLength;    // in characters
    const wchar_t* displayName;
    const LanguageTable* table;
    bool rightToLeft;
};

// The row of an index 0 to 28, or null.
const UiLanguageRow* uiLanguageRow(int index);

// The first (lowest) index whose language id equals the argument; 0 when none does.
int languageIndexOf(uint16_t languageId);
// Language id of the row; 9 (English) above 28.
uint16_t languageIdOf(int index);
// Display name of the row; "English" above 28.
const wchar_t* languageDisplayName(int index);
// Locale name of the row; "en-US" above 28.
const wchar_t* languageLocaleName(int index);
// Persian, Arabic and Hebrew: the indexes for which callers switch right-to-left reading on.
bool isRightToLeftLanguage(int index);

// The text table of a language for an edition: index 5 takes the Korean OEM table for OEM code
// 1016, index 6 the Japanese OEM table for language variant 20. Null outside 0 to 28.
const wchar_t* const* languageStringTable(int index, int32_t oemId, int32_t languageVariant);

// Process-wide index of the current UI language (0 at program start).
class UiLanguage {
public:
    static int index();
    // Stores an index 0 to 28; false (nothing changed) for any other value.
    static bool setIndex(int index);
    // Makes the current language the first of the process's preferred UI languages, so that
    // system dialogs follow it. False when the user's languages cannot be read or the system
    // refuses the new list.
    static bool applyToProcess();
};

// Process-wide pointer to the current text table (English until a language is selected).
class UiStrings {
public:
    static const wchar_t* const* table();
    // The text of a number 0 to 116 of the current table; the empty text for any other number.
    static const wchar_t* text(int textId);
    // Selects the index and its table for the current edition; an index above 28 changes
    // nothing, a missing table selects English.
    static void selectLanguage(int index);
};

// The user's preferred UI language names, in the user's order; true when the list is not empty.
bool userPreferredUiLanguages(std::vector<std::wstring>& list);

// The new preferred-language list of the process for a current language name and the user's
// languages (empty names play no part): clear is set when the user's own order already starts
// with the language, so the process list is to be cleared instead.
struct PreferredUiLanguagePlan {
    bool clear = false;
    std::vector<std::wstring> list;
};
PreferredUiLanguagePlan planPreferredUiLanguages(const std::wstring& name, const std::vector<std::wstring>& userLanguages);

// The system functions behind applyToProcess; tests replace them to play given user lists.
struct PreferredUiLanguageApi {
    BOOL(WINAPI* getUserPreferredUILanguages)(DWORD flags, PULONG count, PZZWSTR buffer, PULONG bufferSize);
    BOOL(WINAPI* setProcessPreferredUILanguages)(DWORD flags, PCZZWSTR languages, PULONG count);
};
PreferredUiLanguageApi& preferredUiLanguageApi();

// The right-to-left reading switch; created on first use and only ever switched on.
class RtlReading : public gr1::singleton_base {
public:
    static RtlReading& instance();
    static RtlReading& create_instance();
    void set(bool on);
    bool isOn() const { return on_; }
    // WS_EX_RTLREADING while on, else 0: added to dialog templates and controls.
    DWORD windowExStyle() const { return windowExStyle_; }
    // DT_RTLREADING while on, else 0: added to drawn texts.
    UINT drawTextFlags() const { return drawTextFlags_; }

private:
    RtlReading() = default;
    bool on_ = false;
    DWORD windowExStyle_ = 0;
    UINT drawTextFlags_ = 0;
};

} // namespace Quelt
