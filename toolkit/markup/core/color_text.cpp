// Colour text of the markup language: '#' with six or eight hexadecimal digits, or a name of the
// web colour table (140 names, spelt with "Gray", plus "Transparent").
#include "toolkit/markup/core/value_objects.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace
{
struct ColorName
{
    LPCWSTR upper;   // the name in upper case, the table sorted by it
    DWORD value;     // 0xAABBGGRR
};

const ColorName kColorNames[] = {
    {L"ALICEBLUE", 0xFFFFF8F0u},   // AliceBlue
    {L"ANTIQUEWHITE", 0xFFD7EBFAu},   // AntiqueWhite
    {L"AQUA", 0xFFFFFF00u},   // Aqua
    {L"AQUAMARINE", 0xFFD4FF7Fu},   // Aquamarine
    {L"AZURE", 0xFFFFFFF0u},   // Azure
    {L"BEIGE", 0xFFDCF5F5u},   // Beige
    {L"BISQUE", 0xFFC4E4FFu},   // Bisque
    {L"BLACK", 0xFF000000u},   // Black
    {L"BLANCHEDALMOND", 0xFFCDEBFFu},   // BlanchedAlmond
    {L"BLUE", 0xFFFF0000u},   // Blue
    {L"BLUEVIOLET", 0xFFE22B8Au},   // BlueViolet
    {L"BROWN", 0xFF2A2AA5u},   // Brown
    {L"BURLYWOOD", 0xFF87B8DEu},   // BurlyWood
    {L"CADETBLUE", 0xFFA09E5Fu},   // CadetBlue
    {L"CHARTREUSE", 0xFF00FF7Fu},   // Chartreuse
    {L"CHOCOLATE", 0xFF1E69D2u},   // Chocolate
    {L"CORAL", 0xFF507FFFu},   // Coral
    {L"CORNFLOWERBLUE", 0xFFED9564u},   // CornflowerBlue
    {L"CORNSILK", 0xFFDCF8FFu},   // Cornsilk
    {L"CRIMSON", 0xFF3C14DCu},   // Crimson
    {L"CYAN", 0xFFFFFF00u},   // Cyan
    {L"DARKBLUE", 0xFF8B0000u},   // DarkBlue
    {L"DARKCYAN", 0xFF8B8B00u},   // DarkCyan
    {L"DARKGOLDENROD", 0xFF0B86B8u},   // DarkGoldenrod
    {L"DARKGRAY", 0xFFA9A9A9u},   // DarkGray
    {L"DARKGREEN", 0xFF006400u},   // DarkGreen
    {L"DARKKHAKI", 0xFF6BB7BDu},   // DarkKhaki
    {L"DARKMAGENTA", 0xFF8B008Bu},   // DarkMagenta
    {L"DARKOLIVEGREEN", 0xFF2F6B55u},   // DarkOliveGreen
    {L"DARKORANGE", 0xFF008CFFu},   // DarkOrange
    {L"DARKORCHID", 0xFFCC3299u},   // DarkOrchid
    {L"DARKRED", 0xFF00008Bu},   // DarkRed
    {L"DARKSALMON", 0xFF7A96E9u},   // DarkSalmon
    {L"DARKSEAGREEN", 0xFF8FBC8Fu},   // DarkSeaGreen
    {L"DARKSLATEBLUE", 0xFF8B3D48u},   // DarkSlateBlue
    {L"DARKSLATEGRAY", 0xFF4F4F2Fu},   // DarkSlateGray
    {L"DARKTURQUOISE", 0xFFD1CE00u},   // DarkTurquoise
    {L"DARKVIOLET", 0xFFD30094u},   // DarkViolet
    {L"DEEPPINK", 0xFF9314FFu},   // DeepPink
    {L"DEEPSKYBLUE", 0xFFFFBF00u},   // DeepSkyBlue
    {L"DIMGRAY", 0xFF696969u},   // DimGray
    {L"DODGERBLUE", 0xFFFF901Eu},   // DodgerBlue
    {L"FIREBRICK", 0xFF2222B2u},   // FireBrick
    {L"FLORALWHITE", 0xFFF0FAFFu},   // FloralWhite
    {L"FORESTGREEN", 0xFF228B22u},   // ForestGreen
    {L"FUCHSIA", 0xFFFF00FFu},   // Fuchsia
    {L"GAINSBORO", 0xFFDCDCDCu},   // Gainsboro
    {L"GHOSTWHITE", 0xFFFFF8F8u},   // GhostWhite
    {L"GOLD", 0xFF00D7FFu},   // Gold
    {L"GOLDENROD", 0xFF20A5DAu},   // Goldenrod
    {L"GRAY", 0xFF808080u},   // Gray
    {L"GREEN", 0xFF008000u},   // Green
    {L"GREENYELLOW", 0xFF2FFFADu},   // GreenYellow
    {L"HONEYDEW", 0xFFF0FFF0u},   // Honeydew
    {L"HOTPINK", 0xFFB469FFu},   // HotPink
    {L"INDIANRED", 0xFF5C5CCDu},   // IndianRed
    {L"INDIGO", 0xFF82004Bu},   // Indigo
    {L"IVORY", 0xFFF0FFFFu},   // Ivory
    {L"KHAKI", 0xFF8CE6F0u},   // Khaki
    {L"LAVENDER", 0xFFFAE6E6u},   // Lavender
    {L"LAVENDERBLUSH", 0xFFF5F0FFu},   // LavenderBlush
    {L"LAWNGREEN", 0xFF00FC7Cu},   // LawnGreen
    {L"LEMONCHIFFON", 0xFFCDFAFFu},   // LemonChiffon
    {L"LIGHTBLUE", 0xFFE6D8ADu},   // LightBlue
    {L"LIGHTCORAL", 0xFF8080F0u},   // LightCoral
    {L"LIGHTCYAN", 0xFFFFFFE0u},   // LightCyan
    {L"LIGHTGOLDENRODYELLOW", 0xFFD2FAFAu},   // LightGoldenrodYellow
    {L"LIGHTGRAY", 0xFFD3D3D3u},   // LightGray
    {L"LIGHTGREEN", 0xFF90EE90u},   // LightGreen
    {L"LIGHTPINK", 0xFFC1B6FFu},   // LightPink
    {L"LIGHTSALMON", 0xFF7AA0FFu},   // LightSalmon
    {L"LIGHTSEAGREEN", 0xFFAAB220u},   // LightSeaGreen
    {L"LIGHTSKYBLUE", 0xFFFACE87u},   // LightSkyBlue
    {L"LIGHTSLATEGRAY", 0xFF998877u},   // LightSlateGray
    {L"LIGHTSTEELBLUE", 0xFFDEC4B0u},   // LightSteelBlue
    {L"LIGHTYELLOW", 0xFFE0FFFFu},   // LightYellow
    {L"LIME", 0xFF00FF00u},   // Lime
    {L"LIMEGREEN", 0xFF32CD32u},   // LimeGreen
    {L"LINEN", 0xFFE6F0FAu},   // Linen
    {L"MAGENTA", 0xFFFF00FFu},   // Magenta
    {L"MAROON", 0xFF000080u},   // Maroon
    {L"MEDIUMAQUAMARINE", 0xFFAACD66u},   // MediumAquamarine
    {L"MEDIUMBLUE", 0xFFCD0000u},   // MediumBlue
    {L"MEDIUMORCHID", 0xFFD355BAu},   // MediumOrchid
    {L"MEDIUMPURPLE", 0xFFDB7093u},   // MediumPurple
    {L"MEDIUMSEAGREEN", 0xFF71B33Cu},   // MediumSeaGreen
    {L"MEDIUMSLATEBLUE", 0xFFEE687Bu},   // MediumSlateBlue
    {L"MEDIUMSPRINGGREEN", 0xFF9AFA00u},   // MediumSpringGreen
    {L"MEDIUMTURQUOISE", 0xFFCCD148u},   // MediumTurquoise
    {L"MEDIUMVIOLETRED", 0xFF8515C7u},   // MediumVioletRed
    {L"MIDNIGHTBLUE", 0xFF701919u},   // MidnightBlue
    {L"MINTCREAM", 0xFFFAFFF5u},   // MintCream
    {L"MISTYROSE", 0xFFE1E4FFu},   // MistyRose
    {L"MOCCASIN", 0xFFB5E4FFu},   // Moccasin
    {L"NAVAJOWHITE", 0xFFADDEFFu},   // NavajoWhite
    {L"NAVY", 0xFF800000u},   // Navy
    {L"OLDLACE", 0xFFE6F5FDu},   // OldLace
    {L"OLIVE", 0xFF008080u},   // Olive
    {L"OLIVEDRAB", 0xFF238E6Bu},   // OliveDrab
    {L"ORANGE", 0xFF00A5FFu},   // Orange
    {L"ORANGERED", 0xFF0045FFu},   // OrangeRed
    {L"ORCHID", 0xFFD670DAu},   // Orchid
    {L"PALEGOLDENROD", 0xFFAAE8EEu},   // PaleGoldenrod
    {L"PALEGREEN", 0xFF98FB98u},   // PaleGreen
    {L"PALETURQUOISE", 0xFFEEEEAFu},   // PaleTurquoise
    {L"PALEVIOLETRED", 0xFF9370DBu},   // PaleVioletRed
    {L"PAPAYAWHIP", 0xFFD5EFFFu},   // PapayaWhip
    {L"PEACHPUFF", 0xFFB9DAFFu},   // PeachPuff
    {L"PERU", 0xFF3F85CDu},   // Peru
    {L"PINK", 0xFFCBC0FFu},   // Pink
    {L"PLUM", 0xFFDDA0DDu},   // Plum
    {L"POWDERBLUE", 0xFFE6E0B0u},   // PowderBlue
    {L"PURPLE", 0xFF800080u},   // Purple
    {L"RED", 0xFF0000FFu},   // Red
    {L"ROSYBROWN", 0xFF8F8FBCu},   // RosyBrown
    {L"ROYALBLUE", 0xFFE16941u},   // RoyalBlue
    {L"SADDLEBROWN", 0xFF13458Bu},   // SaddleBrown
    {L"SALMON", 0xFF7280FAu},   // Salmon
    {L"SANDYBROWN", 0xFF60A4F4u},   // SandyBrown
    {L"SEAGREEN", 0xFF578B2Eu},   // SeaGreen
    {L"SEASHELL", 0xFFEEF5FFu},   // SeaShell
    {L"SIENNA", 0xFF2D52A0u},   // Sienna
    {L"SILVER", 0xFFC0C0C0u},   // Silver
    {L"SKYBLUE", 0xFFEBCE87u},   // SkyBlue
    {L"SLATEBLUE", 0xFFCD5A6Au},   // SlateBlue
    {L"SLATEGRAY", 0xFF908070u},   // SlateGray
    {L"SNOW", 0xFFFAFAFFu},   // Snow
    {L"SPRINGGREEN", 0xFF7FFF00u},   // SpringGreen
    {L"STEELBLUE", 0xFFB48246u},   // SteelBlue
    {L"TAN", 0xFF8CB4D2u},   // Tan
    {L"TEAL", 0xFF808000u},   // Teal
    {L"THISTLE", 0xFFD8BFD8u},   // Thistle
    {L"TOMATO", 0xFF4763FFu},   // Tomato
    {L"TRANSPARENT", 0x00FFFFFFu},   // Transparent
    {L"TURQUOISE", 0xFFD0E040u},   // Turquoise
    {L"VIOLET", 0xFFEE82EEu},   // Violet
    {L"WHEAT", 0xFFB3DEF5u},   // Wheat
    {L"WHITE", 0xFFFFFFFFu},   // White
    {L"WHITESMOKE", 0xFFF5F5F5u},   // WhiteSmoke
    {L"YELLOW", 0xFF00FFFFu},   // Yellow
    {L"YELLOWGREEN", 0xFF32CD9Au},   // YellowGreen
};

// Compares a name, ignoring case, with an upper-case table entry.
int CompareName(LPCWSTR name, LPCWSTR upper)
{
    for (;; ++name, ++upper) {
        const WCHAR a = static_cast<WCHAR>(std::towupper(*name));
        if (a != *upper)
            return a < *upper ? -1 : 1;
        if (!a)
            return 0;
    }
}
}  // namespace

BOOL LookupColorName(LPCWSTR name, DWORD* color)
{
    if (!name || !*name)
        return FALSE;
    // A binary search on the upper-cased name: a handful of comparisons, not a scan.
    size_t lo = 0, hi = sizeof(kColorNames) / sizeof(kColorNames[0]);
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int order = CompareName(name, kColorNames[mid].upper);
        if (order == 0) {
            if (color)
                *color = kColorNames[mid].value;
            return TRUE;
        }
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return FALSE;
}

BOOL ParseMarkupColor(LPCWSTR text, DWORD* color)
{
    if (!text)
        return FALSE;
    if (text[0] != L'#')
        return LookupColorName(text, color);
    const size_t length = ::wcslen(text);
    unsigned int a = 0xFF, r = 0, g = 0, b = 0;
    if (length == 7) {
        if (::swscanf(text, L"#%2x%2x%2x", &r, &g, &b) != 3)
            return FALSE;
    } else if (length == 9) {
        if (::swscanf(text, L"#%2x%2x%2x%2x", &a, &r, &g, &b) != 4)
            return FALSE;
    } else {
        return FALSE;
    }
    // A field of the scan may carry a sign; only its low byte counts.
    if (color)
        *color = ((a & 0xFFu) << 24) | ((b & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (r & 0xFFu);
    return TRUE;
}
