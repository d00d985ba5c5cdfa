#pragma once
// Confinement rule for relative names taken from outside input (package container entries and
// profile archive entries). The files are written by an elevated program, usually from a download
// folder, so a name is either accepted as it stands or refused; it is never rewritten.
#include <cstddef>

namespace Quelt {

enum class EntryPathFault {
    none,
    empty,             // no units at all
    rooted,            // starts with a separator: drive root, UNC, "\\?\" and "\\.\" device paths
    colon,             // drive letters ("C:x" too) and alternate data streams
    emptyComponent,    // doubled or trailing separator
    dotComponent,      // "." or ".."
    trailingDotOrSpace,// the system strips these, so the name would not be the one written
    reservedName,      // CON, PRN, AUX, NUL, COM1-9, LPT1-9 ... with or without an extension
    badCharacter,      // control units (the terminator included), wildcards and the other characters
                       // that Windows file names cannot hold
};

// Checks `count` UTF-16 units (embedded zero units are refused, not treated as the end).
// Components are separated by "\"; a "/" anywhere but at the start is a bad character.
EntryPathFault checkEntryPath(const wchar_t* units, size_t count);

inline bool isConfinedEntryPath(const wchar_t* units, size_t count)
{
    return checkEntryPath(units, count) == EntryPathFault::none;
}

const char* entryPathFaultName(EntryPathFault fault);

} // namespace Quelt
