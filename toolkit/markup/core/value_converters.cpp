/*
 * Turns markup attribute text into typed values: number and integer scanners, keyword-table
 * converters that map a CQTKMarkupString to an enum value, and length conversion with units. Each
 * Convert* function returns null when the value is not a string or no keyword matches, so a null
 * result means the text was rejected. Only ConvertLength uses the builder and the property. It
 * chains ParseMarkupInteger, MarkupLengthUnit and MarkupUnitToPixels, then passes the pixel count
 * to MarkupScaleConvertedLength.
 */
#include "toolkit/markup/core/value_converters.h"

#include <cwctype>

#include "toolkit/base/text_decoding.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_keywords.h"

// ---------------------------------------------------------------------------------------------
// Numbers

BOOL ParseMarkupNumber(LPCWSTR* position, double* number, WCHAR separator, BOOL endRequired)
{
    if (!position || !*position)
        return FALSE;
    LPCWSTR p = *position;
    int used = 0;
    // ParseDoubleText reports in used how many characters it consumed; a NaN result is treated as
    // no number.
    const double value = ParseDoubleText(p, &used);
    if (IsNaNValue(value))
        return FALSE;
    p += used;
    while (*p && std::iswspace(*p))
        ++p;
    // At most one separator is consumed, with whitespace skipped on both sides: "1.5 , 2" with ','
    // leaves *position at "2".
    if (separator && *p == separator) {
        ++p;
        while (*p && std::iswspace(*p))
            ++p;
    }
    // On this failure neither *number nor *position is written, so the caller's position stays
    // where it was.
    if (endRequired && *p)
        return FALSE;
    // number may be null when the caller only wants to advance past the number.
    if (number)
        *number = value;
    *position = p;
    return TRUE;
}

int ParseMarkupInteger(LPCWSTR text, int* used)
{
    LPCWSTR p = text ? text : L"";
    while (*p && std::iswspace(*p))
        ++p;
    bool negative = false;
    // Only one sign is accepted; "--5" has no digits after the first '-' and yields 0.
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    // Accumulate past the 32-bit range and saturate at the end: "99999999999" is the largest
    // integer, not a wrapped one.
    long long magnitude = 0;
    bool digits = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        digits = true;
        // Once magnitude passes 2^32, later digits are consumed but not added, so the long long
        // cannot overflow. For "99999999999", magnitude stops at 9999999999.
        if (magnitude <= 0x100000000LL)
            magnitude = magnitude * 10 + (*p - L'0');
    }
    if (used)
        *used = digits ? static_cast<int>(p - (text ? text : L"")) : 0;
    if (!digits)
        return 0;
    return SaturateToInt(static_cast<double>(negative ? -magnitude : magnitude));
}

// ---------------------------------------------------------------------------------------------
// Keyword enumerations

namespace
{
struct KeywordValue
{
    QTKMarkupKeyword keyword;
    int value;
};

template <size_t N>
CQTKMarkupObject* ConvertEnumeration(CQTKMarkupObject* value, const KeywordValue (&table)[N])
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    // Entries are tried in table order and the first keyword that matches wins.
    for (const KeywordValue& entry : table) {
        if (MatchesMarkupKeyword(text, entry.keyword))
            return CQTKMarkupEnum::CreateValue(entry.value);
    }
    return nullptr;
}

// The second field of each entry is the enum value stored; entry order only sets the scan order.
// kScrollBarVisibility, for example, lists kwAuto first but maps it to 1.
const KeywordValue kVisibility[] = {{kwVisible, 0}, {kwHidden, 1}, {kwCollapsed, 2}};
const KeywordValue kHorizontalAlignment[] = {{kwLeft, 0}, {kwCenter, 1}, {kwRight, 2}, {kwStretch, 3}};
const KeywordValue kVerticalAlignment[] = {{kwTop, 0}, {kwCenter, 1}, {kwBottom, 2}, {kwStretch, 3}};
const KeywordValue kOrientation[] = {{kwHorizontal, 0}, {kwVertical, 1}};
const KeywordValue kStretch[] = {{kwNone, 0}, {kwFill, 1}, {kwUniform, 2}, {kwUniformToFill, 3}};
const KeywordValue kScrollBarVisibility[] = {{kwAuto, 1}, {kwVisible, 2}, {kwDisabled, 0}};
const KeywordValue kTextAlignment[] = {{kwCenter, 2}, {kwLeft, 0}, {kwRight, 1}, {kwJustify, 3}};
const KeywordValue kTextWrapping[] = {{kwWrap, 1}, {kwWrapWithOverflow, 2}, {kwNoWrap, 0}};
const KeywordValue kTextTrimming[] = {{kwNone, 0}, {kwCharacterEllipsis, 1}, {kwWordEllipsis, 2}};
const KeywordValue kFontStyle[] = {{kwNormal, 0}, {kwItalic, 1}};
// FontQuality accepts only ClearType; every other word gives null.
const KeywordValue kFontQuality[] = {{kwClearType, 5}};
const KeywordValue kBaselineAlignment[] = {{kwTop, 0},     {kwCenter, 1},    {kwBottom, 2},    {kwBaseline, 3},
                                           {kwTextTop, 4}, {kwTextBottom, 5}, {kwSubscript, 6}, {kwSuperscript, 7}};
const KeywordValue kBrushMappingMode[] = {{kwAbsolute, 0}, {kwRelativeToBoundingBox, 1}};

// Font weights by the length of their name; numbers are not accepted.
const KeywordValue kWeights4[] = {{kwBold, 700}, {kwThin, 100}};
const KeywordValue kWeights5[] = {{kwLight, 300}, {kwBlack, 900}, {kwHeavy, 900}};
const KeywordValue kWeights6[] = {{kwNormal, 400}, {kwMedium, 500}};
const KeywordValue kWeights7[] = {{kwRegular, 400}};
const KeywordValue kWeights8[] = {{kwSemiBold, 600}, {kwDemiBold, 600}};
const KeywordValue kWeights9[] = {{kwExtraBold, 800}, {kwUltraBold, 800}};
const KeywordValue kWeights10[] = {{kwExtraLight, 200}, {kwExtraBlack, 950}};

// Unlike the enumeration converters, ConvertCursor returns these numbers as a plain CQTKMarkupInt,
// with None as 0.
const KeywordValue kCursors[] = {
    {kwNone, 0},          {kwArrow, 32512},    {kwIBeam, 32513},  {kwWait, 32514},    {kwCross, 32515},
    {kwUpArrow, 32516},   {kwSizeNWSE, 32642}, {kwSizeNESW, 32643}, {kwSizeWE, 32644}, {kwSizeNS, 32645},
    {kwSizeAll, 32646},   {kwNo, 32648},       {kwHand, 32649},   {kwAppStarting, 32650},
};
}  // namespace

CQTKMarkupObject* ConvertVisibility(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kVisibility);
}

CQTKMarkupObject* ConvertHorizontalAlignment(CQTKMarkupBuilder*, CQTKMarkupObject* value,
                                             CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kHorizontalAlignment);
}

CQTKMarkupObject* ConvertVerticalAlignment(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kVerticalAlignment);
}

CQTKMarkupObject* ConvertOrientation(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kOrientation);
}

CQTKMarkupObject* ConvertStretch(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kStretch);
}

CQTKMarkupObject* ConvertScrollBarVisibility(CQTKMarkupBuilder*, CQTKMarkupObject* value,
                                             CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kScrollBarVisibility);
}

CQTKMarkupObject* ConvertTextAlignment(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kTextAlignment);
}

CQTKMarkupObject* ConvertTextWrapping(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kTextWrapping);
}

CQTKMarkupObject* ConvertTextTrimming(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kTextTrimming);
}

CQTKMarkupObject* ConvertTextDecorations(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    if (MatchesMarkupKeyword(text, kwUnderline))
        return CQTKMarkupEnum::CreateValue(1);
    if (MatchesMarkupKeyword(text, kwStrikethrough))
        return CQTKMarkupEnum::CreateValue(2);
    // An empty string means no decoration (0); any other unmatched text is rejected.
    if (text->m_nLength == 0)
        return CQTKMarkupEnum::CreateValue(0);
    return nullptr;
}

CQTKMarkupObject* ConvertFontStyle(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kFontStyle);
}

CQTKMarkupObject* ConvertFontWeight(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    // The length picks the one table whose keywords can match, so "SemiBold" (8) is compared only
    // against kWeights8 and gives 600. Lengths outside 4 to 10 are rejected without a scan.
    switch (text->m_nLength) {
    case 4: return ConvertEnumeration(value, kWeights4);
    case 5: return ConvertEnumeration(value, kWeights5);
    case 6: return ConvertEnumeration(value, kWeights6);
    case 7: return ConvertEnumeration(value, kWeights7);
    case 8: return ConvertEnumeration(value, kWeights8);
    case 9: return ConvertEnumeration(value, kWeights9);
    case 10: return ConvertEnumeration(value, kWeights10);
    default: return nullptr;
    }
}

CQTKMarkupObject* ConvertFontQuality(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kFontQuality);
}

CQTKMarkupObject* ConvertBaselineAlignment(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kBaselineAlignment);
}

CQTKMarkupObject* ConvertBrushMappingMode(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    return ConvertEnumeration(value, kBrushMappingMode);
}

// ---------------------------------------------------------------------------------------------
// Units

int MarkupLengthUnit(LPCWSTR text, size_t length)
{
    // At least one character must come before the two-letter suffix, so "pt" alone has no unit and
    // gives 0.
    if (!text || length <= 2)
        return 0;
    static const LPCWSTR kUnits[] = {L"pt", L"in", L"cm", L"mm"};
    // The last two characters are compared case-insensitively, and the unit number is its position
    // in kUnits plus one: "12PT" gives 1 and "3mm" gives 4.
    LPCWSTR suffix = text + length - 2;
    for (int i = 0; i < 4; ++i) {
        if (::_wcsnicmp(suffix, kUnits[i], 2) == 0)
            return i + 1;
    }
    return 0;
}

int MarkupUnitToPixels(int n, int unit)
{
    const double value = static_cast<double>(n);
    switch (unit) {
    case 1:
        // Points convert at 96 per 72, so 12pt gives 16 pixels. Inches use 96 per inch, so 2in
        // gives 192. The cm and mm factors are 96 per 2.54 and one tenth of that.
        return RoundToInt(value * 96.0 / 72.0);
    case 2:
        return SaturateToInt(value * 96.0);
    case 3:
        return SaturateToInt(value * 37.79528);
    case 4:
        return SaturateToInt(value * 3.779528);
    default:
        return n;
    }
}

// ---------------------------------------------------------------------------------------------
// Booleans, cursors, lengths

CQTKMarkupObject* ConvertBool(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    if (MatchesMarkupKeyword(text, kwTrue))
        return CQTKMarkupBool::CreateTrue();
    if (MatchesMarkupKeyword(text, kwFalse))
        return CQTKMarkupBool::CreateFalse();
    return nullptr;
}

CQTKMarkupObject* ConvertCursor(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    for (const KeywordValue& entry : kCursors) {
        if (MatchesMarkupKeyword(text, entry.keyword))
            return new CQTKMarkupInt(entry.value);
    }
    return nullptr;
}

CQTKMarkupObject* ConvertLength(CQTKMarkupBuilder* builder, CQTKMarkupObject* value,
                                CQTKMarkupDependencyProperty* property)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    // Auto is stored as 0x7FFFFFFF, the largest int, rather than as a number parsed from the text.
    if (MatchesMarkupKeyword(text, kwAuto))
        return new CQTKMarkupInt(0x7FFFFFFF);
    // Parsing stops at the first non-digit while the unit is still read from the end, so "2.5cm"
    // converts as 2 cm.
    int n = ParseMarkupInteger(text->GetText(), nullptr);
    // Zero skips the unit and the scaling. Text with no digits, such as "abc", also lands here and
    // gives 0 rather than null.
    if (n == 0)
        return new CQTKMarkupInt(0);
    n = MarkupUnitToPixels(n, MarkupLengthUnit(text->GetText(), static_cast<size_t>(text->m_nLength)));
    return new CQTKMarkupInt(MarkupScaleConvertedLength(builder, property, n));
}
