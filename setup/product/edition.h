#pragma once
// The OEM edition of the build: the brand (OEM code) and product type, and the names that follow
// from them (display name, install folder, package name, edition word, offered languages).
#include <cstdint>
#include <vector>

#include "Z7Foundation/Z7String.h"

namespace Quelt {

// The edition compiled into setup.
constexpr int32_t kEditionOemCode = 52;
constexpr uint32_t kEditionProductType = 7;

// Package name of the compiled-in edition: it names the package container ("<name>.qpk"), the
// package folder in the work folder and the Windows Installer package ("<name>.msi").
inline constexpr wchar_t kEditionPackageName[] = L"VyxClient";

// Variant bits read by the naming rules.
constexpr uint32_t kVariantAlternativeName40 = 0x40;
constexpr uint32_t kVariantAlternativeName80 = 0x80;
// Language variant that selects the Japanese OEM text table.
constexpr int32_t kLanguageVariantJapaneseOem = 20;

bool isValidOemCode(int32_t oemId);          // 0 to 54 and 1000 to 1022
bool isValidProductType(int64_t productType); // 0 to 9

struct OemEdition {
    int32_t oemId;
    uint32_t productType;
    uint32_t variantFlags;
    int32_t languageVariant;

    constexpr OemEdition(int32_t oem, uint32_t type) : oemId(oem), productType(type), variantFlags(0), languageVariant(0) {}

    // Stores each argument that is valid and keeps the field of an invalid one; true only when
    // both were valid.
    bool setEdition(int32_t oem, int64_t type);

    // The name shown when this edition is found installed by another one.
    Z7String productName() const;
    // The last part(s) of the default install folder ("parent\child" for some brands).
    Z7String installFolderName() const;
    Z7String packageName() const;
    // The edition word ("Basic", "Pro", ...), possibly empty.
    const wchar_t* editionSuffix() const;
    // Descriptive text shown after the product name on the progress page of some brands.
    Z7String displayName() const;
};

// The process-wide edition: OEM 0, product type 1 until start-up selects the real one.
extern OemEdition currentEdition;

// The display name of a product: the "%s" of titles, captions and messages, the window name
// of a running setup, and the fallback of the other naming columns.
const wchar_t* productNameOf(int32_t oemId, uint32_t productType, uint32_t variantFlags);

// Name of a product type ("Basic" ... "YOP"); empty above 9.
const wchar_t* productTypeName(uint32_t productType);

// UI language index (see ui_language.h) used before the user chooses one.
int oemLanguageIndex(int32_t oemId);
// Clears the list and fills it with the UI language indexes the edition offers, in display order.
void oemLanguageList(int32_t oemId, std::vector<int>& list);

// The short UI symbols (index 25 is the trade-mark sign), ended by "END_OF_SYMBOL_TABLE".
constexpr int kUiSymbolCount = 35;
struct UiSymbolTable {
    const wchar_t* const* symbols; // kUiSymbolCount entries and the end marker
    const wchar_t* symbol(int index) const { return index >= 0 && index <= kUiSymbolCount ? symbols[index] : L""; }
};
const UiSymbolTable& uiSymbolTable();

} // namespace Quelt
