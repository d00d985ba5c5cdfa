#include "setup/engine/entry_path.h"

namespace Quelt {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\';
}

bool isForbiddenUnit(wchar_t c)
{
    if (c < 0x20 || c == 0x7F)
        return true;
    // Names separate folders with "\" only (archive names are converted before they get here);
    // the system would take a "/" as a second separator, so it is refused.
    switch (c) {
    case L'/':
    case L'<': case L'>': case L'"': case L'|': case L'?': case L'*':
        return true;
    default:
        return false;
    }
}

wchar_t upper(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
}

bool equalsUpper(const wchar_t* s, size_t n, const wchar_t* word)
{
    size_t i = 0;
    for (; i < n && word[i]; ++i) {
        if (upper(s[i]) != word[i])
            return false;
    }
    return i == n && word[i] == 0;
}

// Device names are matched on the part before the first dot with trailing blanks removed, the
// way the system's own legacy-device check does it: "con.txt" and "NUL .log" open devices too.
bool isReservedDeviceName(const wchar_t* s, size_t n)
{
    size_t base = 0;
    while (base < n && s[base] != L'.')
        ++base;
    while (base > 0 && s[base - 1] == L' ')
        --base;
    static const wchar_t* const plain[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* word : plain) {
        if (equalsUpper(s, base, word))
            return true;
    }
    if (base == 4 && (equalsUpper(s, 3, L"COM") || equalsUpper(s, 3, L"LPT"))) {
        const wchar_t d = s[3];
        // The superscript digits one to three name the same ports on current Windows.
        if ((d >= L'1' && d <= L'9') || d == 0x00B9 || d == 0x00B2 || d == 0x00B3)
            return true;
    }
    return false;
}

EntryPathFault checkComponent(const wchar_t* s, size_t n)
{
    if (n == 0)
        return EntryPathFault::emptyComponent;
    if ((n == 1 && s[0] == L'.') || (n == 2 && s[0] == L'.' && s[1] == L'.'))
        return EntryPathFault::dotComponent;
    if (s[n - 1] == L'.' || s[n - 1] == L' ')
        return EntryPathFault::trailingDotOrSpace;
    if (isReservedDeviceName(s, n))
        return EntryPathFault::reservedName;
    return EntryPathFault::none;
}

} // namespace

EntryPathFault checkEntryPath(const wchar_t* units, size_t count)
{
    if (units == nullptr || count == 0)
        return EntryPathFault::empty;
    if (isSeparator(units[0]) || units[0] == L'/')
        return EntryPathFault::rooted;
    for (size_t i = 0; i < count; ++i) {
        if (units[i] == L':')
            return EntryPathFault::colon;
        if (isForbiddenUnit(units[i]))
            return EntryPathFault::badCharacter;
    }
    size_t start = 0;
    for (size_t i = 0; i <= count; ++i) {
        if (i == count || isSeparator(units[i])) {
            const EntryPathFault fault = checkComponent(units + start, i - start);
            if (fault != EntryPathFault::none)
                return fault;
            start = i + 1;
        }
    }
    return EntryPathFault::none;
}

const char* entryPathFaultName(EntryPathFault fault)
{
    switch (fault) {
    case EntryPathFault::none: return "none";
    case EntryPathFault::empty: return "empty";
    case EntryPathFault::rooted: return "rooted";
    case EntryPathFault::colon: return "colon";
    case EntryPathFault::emptyComponent: return "emptyComponent";
    case EntryPathFault::dotComponent: return "dotComponent";
    case EntryPathFault::trailingDotOrSpace: return "trailingDotOrSpace";
    case EntryPathFault::reservedName: return "reservedName";
    case EntryPathFault::badCharacter: return "badCharacter";
    }
    return "?";
}

} // namespace Quelt
