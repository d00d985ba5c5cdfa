/*
 * Decodes text bytes into a UTF-16 buffer and turns Win32 error codes into HRESULTs. It also
 * provides number helpers: a NaN, a clamped double-to-int conversion, rounding and a lenient
 * decimal parser. DecodeTextBytes picks UTF-16, UTF-8 or the ANSI code page from a byte-order mark
 * or IsTextUnicode. On success, capacity holds the number of characters written, terminator
 * excluded.
 */
#include "toolkit/base/text_decoding.h"

#include <cmath>
#include <cstring>
#include <cwctype>

namespace
{
// A zero unit ends the copy early; out is then terminated and the count stored in capacity.
BOOL CopyUtf16(WCHAR* out, UINT* capacity, const BYTE* source, UINT units)
{
    if (*capacity - 1 < units)   // unsigned: a capacity of 0 never fits
        return FALSE;
    UINT copied = 0;
    for (; copied < units; ++copied) {
        WCHAR c;
        std::memcpy(&c, source + copied * 2, sizeof(c));
        if (c == 0)
            break;
        out[copied] = c;
    }
    out[copied] = 0;
    *capacity = copied;
    return TRUE;
}

bool LooksLikeUtf16(const BYTE* bytes, UINT length)
{
    INT tests = IS_TEXT_UNICODE_UNICODE_MASK;
    return ::IsTextUnicode(bytes, static_cast<int>(length), &tests) != FALSE;
}
}  // namespace

// Codes of 0 or below pass through unchanged. Positive codes keep their low 16 bits, so 5 becomes
// 0x80070005.
HRESULT HResultFromErrorCode(LONG code)
{
    if (code <= 0)
        return static_cast<HRESULT>(code);
    return static_cast<HRESULT>(0x80070000u + (static_cast<DWORD>(code) & 0xFFFF));
}

BOOL DecodeTextBytes(const BYTE* bytes, UINT byteLength, WCHAR* out, UINT* capacity)
{
    if (!bytes || !out || !capacity)
        return FALSE;
    ::SetLastError(0);
    // The UTF-16 byte-order mark is taken only when more than two bytes are present. An odd
    // trailing byte is dropped by halving the length.
    if (byteLength > 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return CopyUtf16(out, capacity, bytes + 2, (byteLength - 2) / 2);

    UINT codePage = CP_ACP;
    const BYTE* start = bytes;
    UINT length = byteLength;
    if (byteLength < 4) {
        if (byteLength == 0) {
            if (*capacity == 0)
                return FALSE;
            out[0] = 0;
            *capacity = 0;
            return TRUE;
        }
        if (LooksLikeUtf16(bytes, byteLength))
            return CopyUtf16(out, capacity, bytes, byteLength / 2);
    } else if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        // A UTF-8 byte-order mark is skipped and selects CP_UTF8. Without a mark, text that
        // IsTextUnicode does not accept is read in the ANSI code page.
        codePage = CP_UTF8;
        start += 3;
        length -= 3;
    } else if (LooksLikeUtf16(bytes, byteLength)) {
        return CopyUtf16(out, capacity, bytes, byteLength / 2);
    }

    // Convert up to the first zero byte.
    UINT n = 0;
    while (n < length && start[n] != 0)
        ++n;
    if (*capacity == 0)
        return FALSE;
    int converted = 0;
    if (n > 0) {
        converted = ::MultiByteToWideChar(codePage, 0, reinterpret_cast<LPCSTR>(start), static_cast<int>(n), out,
                                          static_cast<int>(*capacity));
        // If the output is larger than capacity, MultiByteToWideChar fails, so this returns FALSE
        // instead of truncating.
        if (converted == 0 && ::GetLastError() != 0)
            return FALSE;
    }
    // When the output fills the buffer exactly, the last character gives way to the terminator:
    // capacity 4 with "abcd" leaves "abc" and a count of 3.
    if (static_cast<UINT>(converted) >= *capacity)
        converted = static_cast<int>(*capacity) - 1;   // keep room for the terminator
    out[converted] = 0;
    *capacity = static_cast<UINT>(converted);
    return TRUE;
}

double NaNValue()
{
    // Exponent bits all set with a nonzero fraction form an IEEE-754 NaN. IsNaNValue detects it
    // because a NaN compares unequal to itself.
    const unsigned long long bits = 0x7FFFFFFFFFFFFFFFull;
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

BOOL IsNaNValue(double value)
{
    return value != value;
}

int SaturateToInt(double value)
{
    // Converting a double outside the range of int is undefined in C++ (x86 gives INT_MIN
    // whatever the sign): clamp first.
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

int RoundToInt(double value)
{
    // Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3 and -2.4 gives -2.
    return SaturateToInt(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// Reads an optional sign, digits, a fraction and an exponent, stopping at the first other
// character. used counts the characters consumed, leading spaces included, so "  -1.5e2x" gives
// -150 with used 8. Null text gives NaN and leaves used untouched; text without digits gives 0.
double ParseDoubleText(LPCWSTR text, int* used)
{
    if (!text)
        return NaNValue();
    if (!*text) {
        if (used)
            *used = 0;
        return 0.0;
    }
    const WCHAR* p = text;
    while (*p && std::iswspace(*p))
        ++p;
    double sign = 1.0;
    if (*p == L'+' || *p == L'-') {
        if (*p == L'-')
            sign = -1.0;
        ++p;
    }
    double value = 0.0;
    double divisor = 1.0;
    bool inFraction = false;
    bool inExponent = false;
    bool exponentRead = false;
    double exponent = 0.0;
    double exponentSign = 1.0;
    for (;; ++p) {
        WCHAR c = *p;
        if (c >= L'0' && c <= L'9') {
            int d = c - L'0';
            if (inExponent) {
                exponent = exponent * 10 + d;
            } else if (inFraction) {
                divisor *= 10;
                value += d / divisor;
            } else {
                value = value * 10 + d;
            }
        } else if (c == L'.') {
            if (inExponent)
                break;
            inFraction = true;   // a second point changes nothing
        } else if (c == L'e' || c == L'E') {
            if (inExponent)
                break;
            inExponent = true;
            exponentRead = true;
            if (p[1] == L'+' || p[1] == L'-') {
                ++p;
                if (*p == L'-')
                    exponentSign = -1.0;
            }
        } else {
            break;
        }
    }
    double result = sign * value;
    if (exponentRead)
        result *= std::pow(10.0, exponentSign * exponent);
    if (used)
        *used = static_cast<int>(p - text);
    return result;
}
