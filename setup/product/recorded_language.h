#pragma once
// The UI language the product recorded for its programs, read by setup and Uninstall alike.
#include <windows.h>

#include <cstdint>

namespace Quelt {

inline constexpr wchar_t kRecordedLanguageKey[] = L"Software\\PARVO\\PARVO_Launcher\\UI";
inline constexpr wchar_t kRecordedLanguageValue[] = L"LANGUAGE";

// The view flag of the product's own keys: the 32-bit view on a 64-bit Windows.
REGSAM productRegistryView();

// The recorded language when the edition offers it, else the edition's own language.
int readRecordedLanguage(int32_t oemId);
void writeRecordedLanguage(int languageIndex);

} // namespace Quelt
