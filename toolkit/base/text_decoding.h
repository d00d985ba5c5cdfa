// Text decoding by byte-order mark, and the number text helpers of markup values.
#pragma once

#include <windows.h>

// Decodes text bytes to UTF-16 by their byte-order mark (UTF-16LE, UTF-8, else the Unicode test
// of the system, else the ANSI code page). capacity: in, characters the output holds including
// the terminator; out, characters written without the terminator. Callers pass an output of
// byteLength + 1 characters.
BOOL DecodeTextBytes(const BYTE* bytes, UINT byteLength, WCHAR* out, UINT* capacity);

// Reads a decimal number with optional sign, fraction and exponent; used (optional) receives the
// number of characters taken, leading white space and sign included. Null text gives NaN.
double ParseDoubleText(LPCWSTR text, int* used);

// The NaN whose bits are 0x7FFFFFFFFFFFFFFF.
double NaNValue();
BOOL IsNaNValue(double value);
// The one rule for turning a real number into a 32-bit integer: NaN gives 0, values beyond the
// range give INT_MIN or INT_MAX, everything else truncates toward zero.
int SaturateToInt(double value);
// Halves round away from zero; the whole number is then saturated (SaturateToInt).
int RoundToInt(double value);

// An HRESULT from a platform error code: c when c <= 0, else 0x80070000 + (c & 0xFFFF).
HRESULT HResultFromErrorCode(LONG code);
