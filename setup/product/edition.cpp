/*
 * Turns an OEM code and a product type into the product's names, folders, package names, display
 * names and language lists. Each naming method picks a column by product type, with type 7 using
 * the client rows, type 9 the player rows, and any other type the station rows. It looks the OEM
 * code up in that column, and when there is no row it falls back to productNameOf or a fixed
 * default. The tables are read-only and shared. The UI symbol table is built once, on its first
 * request.
 */
#include "setup/product/edition.h"

#include <algorithm>
#include <iterator>

namespace Quelt {

OemEdition currentEdition(0, 1);

namespace {

// One row of a naming column: the OEM codes that share a text (unused places hold 0, a code
// that never has a row of its own), and the text.
struct NameRow {
    int32_t oemIds[7];
    const wchar_t* text;
};

// Rows are searched in order and the first row listing the code wins. Code 0 is refused up front
// because every row's unused slots hold 0 and would otherwise match it.
template <size_t N>
const wchar_t* lookup(const NameRow (&rows)[N], int32_t oemId)
{
    if (oemId == 0)
        return nullptr;
    for (const NameRow& row : rows) {
        if (std::find(std::begin(row.oemIds), std::end(row.oemIds), oemId) != std::end(row.oemIds))
            return row.text;
    }
    return nullptr;
}

// Brand rows. The texts are neutral placeholders for the OEM customers' own names; the rows
// themselves (which codes have one, which share one) are what the other programs rely on.
const wchar_t kClient1016[] = L"Client 1016";

// productNameOf, product type 7.
const NameRow kClientNames[] = {
    {{6}, L"Client 6"},           {{11}, L"Client 11"},      {{17}, L"Client 17"},
    {{20}, L"Client 20"},         {{22}, L"Client 22"},      {{23}, L"Client 23"},
    {{26}, L"Client 26"},         {{29}, L"Client 29"},      {{34}, L"Client 34"},
    {{36}, L"Client 36"},         {{41, 52}, kEditionPackageName},
    {{43}, L"Client 43"},         {{49}, L"Client 49"},      {{50}, L"Client 50"},
    {{51}, L"Client 51"},         {{53}, L"Client 53"},      {{1007, 1014, 1015}, L"Client 1007"},
    {{1009}, L"Client 1009"},     {{1010}, L"Client 1010"},  {{1011}, L"Client 1011"},
    {{1013}, L"Client 1013"},     {{1016}, kClient1016},     {{1017}, L"Client 1017"},
    {{1018}, L"Client 1018"},     {{1019}, L"Client 1019"},  {{1020}, L"Client 1020"},
    {{1021}, L"Client 1021"},
};

// productNameOf, product types other than 7 and 9 (1016 shares the text of type 7; the codes
// with two rows are resolved in productNameOf).
const NameRow kStationNames[] = {
    {{11}, L"Station 11"},        {{17}, L"Station 17"},     {{23}, L"Station 23"},
    {{29}, L"Station 29"},        {{33}, L"Station 33"},     {{41, 47, 52}, L"VyxStation"},
    {{43}, L"Station 43"},        {{48}, L"Station 48"},     {{50}, L"Station 50"},
    {{1002}, L"Station 1002"},    {{1007, 1014, 1015}, L"Station 1007"},
    {{1010}, L"Station 1010"},    {{1011}, L"Station 1011"}, {{1016}, kClient1016},
    {{1018}, L"Station 1018"},
};

const wchar_t kPlayerName[] = L"Wandlet Player";
const wchar_t kBrandedPlayerName[] = L"Quelt Wandlet";
const wchar_t kBrandedPlayerFolder[] = L"Quelt\\Wandlet";

// productName, product type 7: the rows of productNameOf except for these two.
const NameRow kClientProductNames[] = {
    {{26}, L"Client 26 Viewer"},
    {{1018}, L"Client 1018 Viewer"},
};

const NameRow kBrandedPlayers[] = {
    {{41, 42, 47, 52, 54, 1012, 1022}, kBrandedPlayerName},
};

// productName, other product types.
const NameRow kStationProductNames[] = {
    {{23}, L"Station 23 Suite"},
    {{29}, L"Station 29 Suite"},
    {{50}, L"Station 50 Suite"},
};
const wchar_t kStation1019Plus[] = L"Station 1019 Plus";
const wchar_t kStation1021Plus[] = L"Station 1021 Plus";

// installFolderName.
const wchar_t kFolder29[] = L"Client29";
const wchar_t kFolder1019[] = L"Client1019";
const wchar_t kFolder1021[] = L"Client1021";
const NameRow kClientFolders[] = {
    {{41, 52}, L"VYX Client"},    {{6}, L"Client6"},         {{29}, kFolder29},
    {{50}, L"Client50"},          {{51}, L"Vendor51\\Client51"},
    {{53}, L"Client53"},          {{1013}, L"Client1013"},   {{1019}, kFolder1019},
    {{1021}, kFolder1021},
};
const NameRow kPlayerFolders[] = {
    {{41, 42, 47, 52, 54, 1012, 1022}, kBrandedPlayerFolder},
};
const NameRow kStationFolders[] = {
    {{29}, kFolder29}, {{50}, L"Station50"}, {{1019}, kFolder1019}, {{1021}, kFolder1021},
};

// packageName.
const NameRow kClientPackages[] = {
    {{6}, L"Package6"}, {{50}, L"Package50"}, {{51}, L"Package51"}, {{53}, L"Package53"},
};
const NameRow kStationPackages[] = {
    {{50}, L"StationPackage50"},
};

// displayName.
const wchar_t kDefaultClientDisplayName[] = L"Video Surveillance Client";
const wchar_t kDisplay29[] = L"Video Surveillance Suite 29";
const NameRow kClientDisplayNames[] = {
    {{23}, L"Video Surveillance Suite 23"},  // followed by the trade-mark sign
    {{29}, kDisplay29},
    {{51}, L"Video Surveillance Suite 51"},
    {{53, 1009, 1010, 1011, 1019}, L"Video Surveillance Suite"},
    {{54}, L"Video Surveillance Suite 54"},
    {{1013}, L"Video Surveillance Suite 1013"},
    {{6, 50}, L""},
};
const NameRow kStationDisplayNames[] = {
    {{29}, kDisplay29},
    {{23}, L"Video Surveillance Station 23"},
};

const wchar_t* const kProductTypeNames[] = {
    L"Basic", L"Standard", L"Interactive", L"Standard", L"Standard",
    L"Standard", L"Standard", L"XKV", L"Desktop Camera", L"YOP",
};

// The array has one slot more than kUiSymbolCount for the closing marker string after the last
// real symbol.
const wchar_t* const kUiSymbols[kUiSymbolCount + 1] = {
    L"",  L"〃", L"±", L"▲", L"▼", L"◀", L"▶", L"△", L"▽", L"◁", L"▷", L"▌",
    L"▐", L"¼",  L"½", L"¾", L"⅓", L"⅔", L"⅛", L"⅜", L"⅝", L"⅞", L"…", L"℃",
    L"℉", L"™",  L"°", L"=", L"<", L"≤", L">", L"≥", L"×", L"￨", L"｜",
    L"END_OF_SYMBOL_TABLE",
};
// Index of the trade-mark sign in kUiSymbols.
constexpr int kTradeMarkSymbol = 25;

bool hasFlag(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

// The own row of a column, or productNameOf when the column has none or its text is empty.
Z7String ownRowOrProductName(const wchar_t* own, const OemEdition& e)
{
    // An empty own text also falls back. The fallback is productNameOf, not the composed
    // productName.
    if (own && *own)
        return Z7String(own);
    return Z7String(productNameOf(e.oemId, e.productType, e.variantFlags));
}

} // namespace

bool isValidOemCode(int32_t oemId)
{
    // Codes 55 to 999 and anything above 1022 are invalid, as are negative codes.
    return (oemId >= 0 && oemId <= 54) || (oemId >= 1000 && oemId <= 1022);
}

bool isValidProductType(int64_t productType)
{
    return productType >= 0 && productType <= 9;
}

// Each part is applied on its own. For example, setEdition(60, 3) sets productType to 3, keeps
// oemId, and returns false.
bool OemEdition::setEdition(int32_t oem, int64_t type)
{
    const bool oemValid = isValidOemCode(oem);
    const bool typeValid = isValidProductType(type);
    if (oemValid)
        oemId = oem;
    if (typeValid)
        productType = static_cast<uint32_t>(type);
    return oemValid && typeValid;
}

const wchar_t* productTypeName(uint32_t productType)
{
    // Out-of-range types give an empty name rather than indexing past the table.
    return productType < 10 ? kProductTypeNames[productType] : L"";
}

const wchar_t* productNameOf(int32_t oemId, uint32_t productType, uint32_t variantFlags)
{
    if (productType == 7) {
        const wchar_t* own = lookup(kClientNames, oemId);
        return own ? own : L"iTEV";
    }
    // Type 9 ignores the OEM code entirely.
    if (productType == 9)
        return kPlayerName;
    // These four codes have no station row. Their name depends on a variant flag, bit 40 for 1017
    // and 1020 and bit 80 for 1019 and 1021.
    switch (oemId) {
    case 1017:
        return hasFlag(variantFlags, kVariantAlternativeName40) ? L"Station 1017 Lite" : L"Station 1017";
    case 1019:
        return hasFlag(variantFlags, kVariantAlternativeName80) ? kStation1019Plus : L"Station 1019";
    case 1020:
        return hasFlag(variantFlags, kVariantAlternativeName40) ? L"Station 1020 Lite" : L"Station 1020";
    case 1021:
        return hasFlag(variantFlags, kVariantAlternativeName80) ? kStation1021Plus : L"Station 1021";
    default:
        break;
    }
    const wchar_t* own = lookup(kStationNames, oemId);
    return own ? own : L"qTAL";
}

const wchar_t* OemEdition::editionSuffix() const
{
    // Codes 11 and 43 never get a suffix. Other codes without a case use the product type's
    // generic name, for example "Basic" for type 0.
    switch (oemId) {
    case 11:
    case 43:
        return L"";
    case 17:
        return productType == 0 ? L"Lite" : L"";
    case 41:
    case 47:
        return productType == 0 ? L"Compact" : L"Expert";
    case 29:
        return productType == 0 ? L"" : L"Pro";
    default:
        return productTypeName(productType);
    }
}

Z7String OemEdition::productName() const
{
    if (productType == 7) {
        const wchar_t* own = lookup(kClientProductNames, oemId);
        return Z7String(own ? own : productNameOf(oemId, 7, variantFlags));
    }
    if (productType == 9) {
        const wchar_t* own = lookup(kBrandedPlayers, oemId);
        return Z7String(own ? own : L"Wandlet");
    }
    // Station rows with their own full name return early, so, for example, code 29 never reaches
    // the suffix logic.
    if (const wchar_t* own = lookup(kStationProductNames, oemId))
        return Z7String(own);
    if (oemId == 1019 && hasFlag(variantFlags, kVariantAlternativeName80))
        return Z7String(L"Station 1019 Plus Suite");
    if (oemId == 1021 && hasFlag(variantFlags, kVariantAlternativeName80))
        return Z7String(L"Station 1021 Plus Suite");

    Z7String name(productNameOf(oemId, productType, variantFlags));
    const wchar_t* suffix = editionSuffix();
    // Example: code 17, type 0 gives "Station 17" + " -" + " " + "Lite" = "Station 17 - Lite".
    // Code 5, type 0 gives "qTAL Basic". Code 41 with a non-zero type has its suffix cleared and
    // gives "VyxStation".
    if (oemId == 11 || oemId == 17) {
        if (*suffix)
            name.append(L" -");
    } else if (productType != 0) {
        suffix = L"";
    }
    name.append(L" ");
    name.append(suffix);
    // trimRight is relied on to drop the space appended before an empty suffix, so code 11 yields
    // "Station 11".
    name.trimRight();
    return name;
}

Z7String OemEdition::installFolderName() const
{
    const wchar_t* own = nullptr;
    if (productType == 7)
        own = lookup(kClientFolders, oemId);
    else if (productType == 9)
        return Z7String(lookup(kPlayerFolders, oemId) ? kBrandedPlayerFolder : L"Wandlet");
    else
        own = lookup(kStationFolders, oemId);
    return ownRowOrProductName(own, *this);
}

Z7String OemEdition::packageName() const
{
    // Every player edition shares one package name.
    if (productType == 9)
        return Z7String(L"YOP");
    const wchar_t* own = productType == 7 ? lookup(kClientPackages, oemId) : lookup(kStationPackages, oemId);
    return ownRowOrProductName(own, *this);
}

Z7String OemEdition::displayName() const
{
    if (productType == 9)
        return Z7String();
    if (productType == 7) {
        const wchar_t* own = lookup(kClientDisplayNames, oemId);
        Z7String text(own ? own : kDefaultClientDisplayName);
        // Only code 23 carries the trade-mark sign, taken from the shared symbol table.
        if (oemId == 23)
            text.append(uiSymbolTable().symbol(kTradeMarkSymbol));
        // Codes 6 and 50 deliberately get an empty display name, unlike the default for codes
        // without a row.
        return text;
    }
    const wchar_t* own = lookup(kStationDisplayNames, oemId);
    // Station editions without a row have no display name.
    return Z7String(own ? own : L"");
}

int oemLanguageIndex(int32_t oemId)
{
    switch (oemId) {
    case 6:
    case 49:
    case 50:
        return 6;
    case 34:
    case 42:
    case 48:
    case 54:
        return 5;
    default:
        // Codes 1000 to 1022 not listed above share index 5 with 34, 42, 48 and 54.
        return (oemId >= 1000 && oemId <= 1022) ? 5 : 0;
    }
}

void oemLanguageList(int32_t oemId, std::vector<int>& list)
{
    static const int kFull[] = {0, 1, 2, 3, 4, 9, 20, 24, 5, 6, 7, 8, 10, 11, 13, 12, 18, 14, 19, 15, 21, 16, 22, 23, 27};
    static const int kFive[] = {0, 1, 2, 3, 4};
    static const int kEleven[] = {0, 1, 2, 3, 4, 10, 11, 14, 19, 15, 16};
    static const int kFifteen[] = {0, 2, 1, 3, 4, 9, 10, 11, 13, 12, 18, 14, 19, 15, 8};
    static const int kThree[] = {0, 2, 4};
    static const int kKorean[] = {0, 5};
    static const int kSix[] = {0, 1, 2, 3, 4, 5};
    static const int kDefault[] = {0, 1, 2, 3, 4, 9, 5, 6, 7, 8, 10, 11, 13, 14, 15, 21, 16, 22, 23};

    // Explicit cases are checked before the range test, so 1007 to 1009 get the two-entry list.
    // 1000 to 1006, 1010 and 1011 fall through to the default list.
    switch (oemId) {
    case 41: case 47: case 52: list.assign(std::begin(kFull), std::end(kFull)); return;
    case 2: case 17: list.assign(std::begin(kFive), std::end(kFive)); return;
    case 5: case 12: list.assign(std::begin(kEleven), std::end(kEleven)); return;
    case 11: list.assign(std::begin(kFifteen), std::end(kFifteen)); return;
    case 22: case 36: list.assign(std::begin(kThree), std::end(kThree)); return;
    case 43: list.assign(std::begin(kSix), std::end(kSix)); return;
    case 34: case 42: case 54: case 1007: case 1008: case 1009:
        list.assign(std::begin(kKorean), std::end(kKorean));
        return;
    default:
        break;
    }
    if (oemId >= 1012 && oemId <= 1022)
        list.assign(std::begin(kKorean), std::end(kKorean));
    else
        list.assign(std::begin(kDefault), std::end(kDefault));
}

const UiSymbolTable& uiSymbolTable()
{
    // Built on the first call. C++ guarantees this initialization runs once, even with concurrent
    // callers.
    static const UiSymbolTable holder{kUiSymbols};
    return holder;
}

} // namespace Quelt
