// The string converters of the markup language (keyword enumerations, booleans, cursors,
// lengths) and the number scanners they share. A converter returns a new value object, or null
// when it does not recognise the value (the builder decides what that means); it never throws.
#pragma once

#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/value_objects.h"

// Reads a number (ParseDoubleText) at *position, skips white space, then an optional separator
// and the white space after it; with endRequired nothing may follow. Advances *position.
BOOL ParseMarkupNumber(LPCWSTR* position, double* number, WCHAR separator, BOOL endRequired);
// The integer at the start of text as the run time's wide-text-to-long conversion reads it
// (white space, sign, decimal digits; no digits give 0), saturated to the 32-bit range. used
// (optional) receives the characters read.
int ParseMarkupInteger(LPCWSTR text, int* used);

// The unit named by the last two characters of a text longer than two, in any case: 1 "pt",
// 2 "in", 3 "cm", 4 "mm"; 0 for anything else (pixels at 96 dpi).
int MarkupLengthUnit(LPCWSTR text, size_t length);
// n in that unit as pixels at 96 dpi ("pt" rounded to the nearest, "cm" and "mm" truncated).
// Lengths and thicknesses share this one rule: the product is taken in real numbers and
// saturated to the 32-bit range, never wrapped.
int MarkupUnitToPixels(int n, int unit);

#define QTK_DECLARE_MARKUP_CONVERTER(name) \
    CQTKMarkupObject* name(CQTKMarkupBuilder* builder, CQTKMarkupObject* value, CQTKMarkupDependencyProperty* property)

QTK_DECLARE_MARKUP_CONVERTER(ConvertVisibility);
QTK_DECLARE_MARKUP_CONVERTER(ConvertHorizontalAlignment);
QTK_DECLARE_MARKUP_CONVERTER(ConvertVerticalAlignment);
QTK_DECLARE_MARKUP_CONVERTER(ConvertOrientation);
QTK_DECLARE_MARKUP_CONVERTER(ConvertStretch);
QTK_DECLARE_MARKUP_CONVERTER(ConvertScrollBarVisibility);
QTK_DECLARE_MARKUP_CONVERTER(ConvertTextAlignment);
QTK_DECLARE_MARKUP_CONVERTER(ConvertTextWrapping);
QTK_DECLARE_MARKUP_CONVERTER(ConvertTextTrimming);
QTK_DECLARE_MARKUP_CONVERTER(ConvertTextDecorations);
QTK_DECLARE_MARKUP_CONVERTER(ConvertFontStyle);
QTK_DECLARE_MARKUP_CONVERTER(ConvertFontWeight);
QTK_DECLARE_MARKUP_CONVERTER(ConvertFontQuality);
QTK_DECLARE_MARKUP_CONVERTER(ConvertBaselineAlignment);
QTK_DECLARE_MARKUP_CONVERTER(ConvertBrushMappingMode);
QTK_DECLARE_MARKUP_CONVERTER(ConvertBool);
QTK_DECLARE_MARKUP_CONVERTER(ConvertCursor);
QTK_DECLARE_MARKUP_CONVERTER(ConvertLength);
