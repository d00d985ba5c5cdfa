#pragma once
// The framework's printf-style formatter for UTF-16 text. Besides the platform's wide printf
// conversions it prints any Z7Object with "%@" (through toString) and gives "%s"/"%S"/"%c"/"%C"
// one meaning on every platform: "%s" narrow text in the conversion locale, "%S" wide text,
// "%c" narrow character, "%C" wide character.
#include <cstdarg>

namespace Quelt {

class Z7String;

// Replaces output by the formatted text. output must not be one of the arguments.
void _z7_wstring_vformat(Z7String& output, const wchar_t* format, va_list args);
void _z7_wstring_format(Z7String& output, const wchar_t* format, ...);

} // namespace Quelt
