/*
 * Holds the table of UI languages, indexed by UI language index, with the process-wide selected
 * index and text table. selectLanguage stores the index and then picks the edition's text table;
 * it falls back to English when that table is missing or empty, so text always reads through a
 * usable table. applyToProcess puts the selected locale in front of the user's preferred UI
 * languages for this process, following the order worked out by planPreferredUiLanguages.
 * RtlReading keeps the window style and drawing flags for right-to-left reading.
 */
#include "setup/product/ui_language.h"

#include <algorithm>
#include <atomic>

#include "setup/product/edition.h"

namespace Quelt {

namespace {

// Expands to the locale text and its length in units without the terminator; "en-US" gives 5.
#define Z7_LOCALE(name) name, static_cast<uint32_t>(sizeof(name) / sizeof(wchar_t) - 1)

// The row position is the UI language index. Language ids 0x09, 0x12, 0x11 and 0x1A each appear
// twice, so languageIndexOf returns the earlier row; 0x09, for example, gives 0 rather than
// English (UK) at 17.
const UiLanguageRow kLanguages[kUiLanguageCount] = {
    {0x09, Z7_LOCALE(L"en-US"), L"English", &kLanguageTableEnglish, false},
    {0x07, Z7_LOCALE(L"de-DE"), L"Deutsch (German)", &kLanguageTableGerman, false},
    {0x0C, Z7_LOCALE(L"fr-FR"), L"Français (French)", &kLanguageTableFrench, false},
    {0x10, Z7_LOCALE(L"it-IT"), L"Italiano (Italian)", &kLanguageTableItalian, false},
    {0x0A, Z7_LOCALE(L"es-ES"), L"Español (Spanish)", &kLanguageTableSpanish, false},
    {0x12, Z7_LOCALE(L"ko-KR"), L"한국어 (Korean)", &kLanguageTableKorean, false},
    {0x11, Z7_LOCALE(L"ja-JP"), L"日本語 (Japanese)", &kLanguageTableJapanese, false},
    {0x7C04, Z7_LOCALE(L"zh-TW"), L"繁體中文 (Chinese-Taiwan)", &kLanguageTableChineseTaiwan, false},
    {0x04, Z7_LOCALE(L"zh-CN"), L"简体中文 (Chinese-PRC)", &kLanguageTableChinesePrc, false},
    {0x06, Z7_LOCALE(L"da-DK"), L"Dansk (Danish)", &kLanguageTableDanish, false},
    {0x13, Z7_LOCALE(L"nl-NL"), L"Nederlands (Dutch)", &kLanguageTableDutch, false},
    {0x15, Z7_LOCALE(L"pl-PL"), L"Polski (Polish)", &kLanguageTablePolish, false},
    {0x1D, Z7_LOCALE(L"sv-SE"), L"Svenska (Swedish)", &kLanguageTableSwedish, false},
    {0x16, Z7_LOCALE(L"pt-PT"), L"Português (Portuguese)", &kLanguageTablePortuguese, false},
    {0x05, Z7_LOCALE(L"cs-CZ"), L"Česky (Czech)", &kLanguageTableCzech, false},
    {0x19, Z7_LOCALE(L"ru-RU"), L"Русский (Russian)", &kLanguageTableRussian, false},
    {0x0E, Z7_LOCALE(L"hu-HU"), L"Magyar (Hungarian)", &kLanguageTableHungarian, false},
    {0x09, Z7_LOCALE(L"en-GB"), L"English (UK)", &kLanguageTableEnglish, false},
    {0x0B, Z7_LOCALE(L"fi-FI"), L"Suomalainen (Finnish)", &kLanguageTableFinnish, false},
    {0x1F, Z7_LOCALE(L"tr-TR"), L"Türkçe (Turkish)", &kLanguageTableTurkish, false},
    {0x1A, Z7_LOCALE(L"hr-HR"), L"Hrvatski (Croatian)", &kLanguageTableCroatian, false},
    {0x02, Z7_LOCALE(L"bg-BG"), L"Български (Bulgarian)", &kLanguageTableBulgarian, false},
    {0x29, Z7_LOCALE(L"fa-IR"), L"فارسی (Persian)", &kLanguageTablePersian, true},
    {0x01, Z7_LOCALE(L"ar-SA"), L"اَلْعَرَبِيَّةُ (Arabic)", &kLanguageTableArabic, true},
    {0x1A, Z7_LOCALE(L"sr-Latn-RS"), L"Srpski (Serbian)", &kLanguageTableSerbian, false},
    {0x1E, Z7_LOCALE(L"th-TH"), L"ภาษาไทย (Thai)", &kLanguageTableThai, false},
    {0x12, Z7_LOCALE(L"ko-KR"), L"한국어 (Korean)", &kLanguageTableKoreanOem, false},
    {0x0D, Z7_LOCALE(L"he-IL"), L"עִבְרִית (Hebrew)", &kLanguageTableHebrew, true},
    {0x11, Z7_LOCALE(L"ja-JP"), L"日本語 (Japanese)", &kLanguageTableJapaneseOem, false},
};

#undef Z7_LOCALE

// Written on the UI thread before any worker starts; workers only read texts afterwards.
std::atomic<int> g_uiLanguageIndex{0};
// The table starts as English, so texts can be read before any language is selected.
std::atomic<const wchar_t* const*> g_uiStrings{kLanguageTableEnglish};

bool inRange(int index) { return index >= 0 && index < kUiLanguageCount; }

// Splits a NUL-separated, double-NUL-ended list of names; empty pieces are dropped.
std::vector<std::wstring> splitNameList(const wchar_t* units, size_t count)
{
    std::vector<std::wstring> names;
    size_t start = 0;
    // Treating i == count as a separator keeps a last name that has no NUL after it;
    // "en-US\0de-DE\0\0" with count 13 gives "en-US" and "de-DE".
    for (size_t i = 0; i <= count; ++i) {
        if (i == count || units[i] == L'\0') {
            if (i > start)
                names.emplace_back(units + start, i - start);
            start = i + 1;
        }
    }
    return names;
}

bool sameFirstTwo(const std::wstring& a, const std::wstring& b)
{
    // The comparison is case-sensitive and covers only the first two units: "de-DE" matches
    // "de-AT", and a name shorter than two units never matches.
    return a.size() >= 2 && b.size() >= 2 && a[0] == b[0] && a[1] == b[1];
}

} // namespace

const UiLanguageRow* uiLanguageRow(int index)
{
    return inRange(index) ? &kLanguages[index] : nullptr;
}

int languageIndexOf(uint16_t languageId)
{
    for (int i = 0; i < kUiLanguageCount; ++i) {
        if (kLanguages[i].languageId == languageId)
            return i;
    }
    // An unknown language id maps to index 0, English.
    return 0;
}

uint16_t languageIdOf(int index)
{
    return inRange(index) ? kLanguages[index].languageId : 0x09;
}

const wchar_t* languageDisplayName(int index)
{
    return inRange(index) ? kLanguages[index].displayName : L"English";
}

const wchar_t* languageLocaleName(int index)
{
    return inRange(index) ? kLanguages[index].localeName : L"en-US";
}

bool isRightToLeftLanguage(int index)
{
    return inRange(index) && kLanguages[index].rightToLeft;
}

const wchar_t* const* languageStringTable(int index, int32_t oemId, int32_t languageVariant)
{
    const wchar_t* const* table = nullptr;
    // Korean and Japanese each have two tables: Korean is chosen by OEM 1016, Japanese by the
    // language variant. Any other index takes its row's table, and an index out of range gives
    // nullptr.
    if (index == kUiLanguageKorean)
        table = oemId == 1016 ? kLanguageTableKoreanOem : kLanguageTableKorean;
    else if (index == kUiLanguageJapanese)
        table = languageVariant == kLanguageVariantJapaneseOem ? kLanguageTableJapaneseOem : kLanguageTableJapanese;
    else if (inRange(index))
        table = *kLanguages[index].table;
    if (!table || !table[0])
        return nullptr;
    return table;
}

int UiLanguage::index()
{
    return g_uiLanguageIndex.load(std::memory_order_acquire);
}

bool UiLanguage::setIndex(int index)
{
    if (!inRange(index))
        return false;
    g_uiLanguageIndex.store(index, std::memory_order_release);
    return true;
}

const wchar_t* const* UiStrings::table()
{
    return g_uiStrings.load(std::memory_order_acquire);
}

const wchar_t* UiStrings::text(int textId)
{
    // The range includes position kUiTextCount, the end marker, so text(kUiTextCount) returns
    // "END_OF_STRING_TABLE".
    if (textId < 0 || textId >= kLanguageTableSize)
        return L"";
    return table()[textId];
}

void UiStrings::selectLanguage(int index)
{
    // An index out of range leaves both the index and the table unchanged.
    if (!UiLanguage::setIndex(index))
        return;
    const wchar_t* const* table = languageStringTable(index, currentEdition.oemId, currentEdition.languageVariant);
    if (!table || !table[0]) {
        // The index is reset along with the table, so the index and the table always name the same
        // language.
        UiLanguage::setIndex(kUiLanguageEnglish);
        table = kLanguageTableEnglish;
    }
    g_uiStrings.store(table, std::memory_order_release);
}

PreferredUiLanguageApi& preferredUiLanguageApi()
{
    static PreferredUiLanguageApi api{&GetUserPreferredUILanguages, &SetProcessPreferredUILanguages};
    return api;
}

bool userPreferredUiLanguages(std::vector<std::wstring>& list)
{
    list.clear();
    PreferredUiLanguageApi& api = preferredUiLanguageApi();
    ULONG count = 0;
    ULONG size = 0;
    // The first call passes no buffer and only learns the size in units; a failure or a size of 0
    // leaves the list empty.
    if (!api.getUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return false;
    std::vector<wchar_t> buffer(size + 1, L'\0');
    ULONG filled = size;
    if (!api.getUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &filled))
        return false;
    // Taking the smaller of filled and size keeps the split inside the buffer.
    list = splitNameList(buffer.data(), std::min<size_t>(filled, size));
    return !list.empty();
}

PreferredUiLanguagePlan planPreferredUiLanguages(const std::wstring& name, const std::vector<std::wstring>& userLanguages)
{
    std::vector<std::wstring> user;
    for (const std::wstring& language : userLanguages) {
        if (!language.empty())
            user.push_back(language);
    }

    PreferredUiLanguagePlan plan;
    auto match = std::find_if(user.begin(), user.end(),
                              [&](const std::wstring& language) { return sameFirstTwo(name, language); });
    // The plan is cleared only when the user's first language shares the name's first two letters.
    // For "de-DE" with the user languages "de-DE" and "en-US", the user's own order already
    // serves, so the process list is reset.
    if (match == user.begin() && match != user.end()) {
        plan.clear = true;
        return plan;
    }
    // The user's matching entry moves to the front in place of the name. For "en-GB" with "de-DE"
    // and "en-US", the list becomes "en-US" then "de-DE".
    if (match != user.end()) {
        plan.list.push_back(*match);
        user.erase(match);
        plan.list.insert(plan.list.end(), user.begin(), user.end());
        return plan;
    }
    // Without a match, the name leads, followed by the user's first English entry and then the
    // rest. For "fr-FR" with "de-DE", "en-US" and "it-IT", the list becomes "fr-FR", "en-US",
    // "de-DE", "it-IT".
    plan.list.push_back(name);
    auto english = std::find_if(user.begin(), user.end(),
                                [](const std::wstring& language) { return language.compare(0, 2, L"en") == 0; });
    if (english != user.end()) {
        plan.list.push_back(*english);
        user.erase(english);
    }
    plan.list.insert(plan.list.end(), user.begin(), user.end());
    return plan;
}

bool UiLanguage::applyToProcess()
{
    const std::wstring name = languageLocaleName(index());
    std::vector<std::wstring> user;
    // Without the user's languages, nothing is changed and the result is false.
    if (!userPreferredUiLanguages(user))
        return false;

    PreferredUiLanguageApi& api = preferredUiLanguageApi();
    const PreferredUiLanguagePlan plan = planPreferredUiLanguages(name, user);
    if (plan.clear)
        return api.setProcessPreferredUILanguages(MUI_LANGUAGE_NAME, nullptr, nullptr) != FALSE;

    std::wstring block;
    for (const std::wstring& language : plan.list) {
        block += language;
        block.push_back(L'\0');
    }
    // The second NUL ends the NUL-separated list that the call expects.
    block.push_back(L'\0');
    ULONG count = 0;
    return api.setProcessPreferredUILanguages(MUI_LANGUAGE_NAME, block.c_str(), &count) != FALSE;
}

RtlReading& RtlReading::create_instance()
{
    static RtlReading instance;
    return instance;
}

RtlReading& RtlReading::instance()
{
    return gr1::singleton_wrapper<RtlReading>::instance();
}

void RtlReading::set(bool on)
{
    on_ = on;
    // Both flags are 0 when reading is off, so callers can combine them with their own flags
    // without checking on_.
    windowExStyle_ = on ? WS_EX_RTLREADING : 0;
    drawTextFlags_ = on ? DT_RTLREADING : 0;
}

} // namespace Quelt
