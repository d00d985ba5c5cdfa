/*
 * Walks the format directive by directive. Literal text up to each '%' is copied to the output,
 * and a directive runs from '%' to the first character in the conversion set. "%@" and "%s" are
 * printed directly. The other conversions are rewritten where needed and handed to the run time's
 * bounded wide printf, with the next va_list argument read at the type the conversion implies.
 * Their result goes through a 256-unit buffer that is appended afterwards. An unknown conversion
 * is reported on stderr and aborts the process.
 */
#include "Z7Foundation/Z7Format.h"

#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7String.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace Quelt {

namespace {

// The function-local static builds the set once, on first use. It is only searched with wmemchr,
// so the order of its characters does not matter.
const Z7String& conversionSet() {
    static const Z7String set(L"@diouxXDOUeEfFgGaACcSspn");
    return set;
}

// The Microsoft printf meanings (%s wide, %C narrow character inside a wide printf) are only
// kept by the run time's own _vsnwprintf, not by the ANSI-conforming replacement.
int boundedFormat(wchar_t* buffer, size_t count, const wchar_t* directive, ...) {
    va_list args;
    va_start(args, directive);
    int r = _vsnwprintf(buffer, count, directive, args);
    va_end(args);
    return r;
}

// Only the one character after '%' is echoed. For "%5q", which has no conversion character, the
// report shows "%5".
[[noreturn]] void unknownType(const wchar_t* percent) {
    Z7String line;
    line.append(L"Quelt::_z7_wstring_vformat").append(L"(): Unknown type ").append(L"\"%");
    if (percent[1])
        line.append(Z7StringView(percent + 1, 1));
    line.append(L"\"\n");
    fputs(line.toUtf8().c_str(), stderr);
    fflush(stderr);
    std::abort();
}

} // namespace

void _z7_wstring_vformat(Z7String& output, const wchar_t* format, va_list args) {
    output.clear();
    if (!format)
        return;
    const Z7String& set = conversionSet();
    wchar_t buffer[256];
    const wchar_t* p = format;
    for (;;) {
        const wchar_t* percent = wcschr(p, L'%');
        if (!percent) {
            output.append(p);
            return;
        }
        // For "a%%b" the view covers "a%", and scanning resumes at "b".
        if (percent[1] == L'%') {
            output.append(Z7StringView(p, static_cast<uint32_t>(percent - p + 1)));
            p = percent + 2;
            continue;
        }
        const wchar_t* conv = percent + 1;
        // Flags, width, precision and length modifiers are skipped as part of the directive, so
        // "%-08.3lf" ends at 'f'.
        while (*conv && !wmemchr(set.c_str(), *conv, set.length()))
            ++conv;
        if (!*conv)
            unknownType(percent);
        output.append(Z7StringView(p, static_cast<uint32_t>(percent - p)));
        p = conv + 1;

        // The whole directive, '%' through the conversion character, is what the run-time printf
        // receives.
        std::wstring directive(percent, conv + 1);
        wchar_t c = *conv;
        buffer[0] = 0;
        switch (c) {
        case L'@': {
            // A null object prints "(null)". The continue skips the buffer append at the end of
            // the loop.
            Z7Object* object = va_arg(args, Z7Object*);
            if (object)
                output.append(object->toString());
            else
                output.append(L"(null)");
            continue;
        }
        case L'd': case L'i': case L'o': case L'u': case L'x': case L'X': {
            std::wstring modifiers(percent + 1, conv);
            bool wide64 = false;
            // "I64" is passed on as written. "ll" is rewritten to "I64" for the run time, so
            // "%08llx" becomes "%08I64x". Every other integer directive reads an int-sized
            // argument.
            if (modifiers.size() >= 3 && modifiers.compare(modifiers.size() - 3, 3, L"I64") == 0) {
                wide64 = true;
            } else if (modifiers.size() >= 2 && modifiers.compare(modifiers.size() - 2, 2, L"ll") == 0) {
                wide64 = true;
                directive = L"%" + modifiers.substr(0, modifiers.size() - 2) + L"I64" + c;
            }
            if (wide64)
                boundedFormat(buffer, 256, directive.c_str(), va_arg(args, long long));
            else
                boundedFormat(buffer, 256, directive.c_str(), va_arg(args, int));
            break;
        }
        case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
            boundedFormat(buffer, 256, directive.c_str(), va_arg(args, double));
            break;
        case L'c':
            // In the run time's wide printf "%c" is wide and "%C" is narrow, so the two are
            // swapped to keep the framework's meanings. Both read an int because character
            // arguments are promoted.
            directive.back() = L'C';
            boundedFormat(buffer, 256, directive.c_str(), va_arg(args, int));
            break;
        case L'C':
            directive.back() = L'c';
            boundedFormat(buffer, 256, directive.c_str(), va_arg(args, int));
            break;
        case L'p':
            boundedFormat(buffer, 256, directive.c_str(), va_arg(args, void*));
            break;
        case L'S': {
            const wchar_t* text = va_arg(args, const wchar_t*);
            directive.back() = L's';
            // needed is the text length plus its terminator, and a null pointer counts as 6 units.
            // Texts longer than 255 units go to a heap buffer of exactly needed units.
            size_t needed = (text ? wcslen(text) : 6) + 1;
            if (needed > 256) {
                // Width or precision may ask for more; the bounded printf cuts what does not fit.
                std::unique_ptr<wchar_t[]> big(new wchar_t[needed]);
                boundedFormat(big.get(), needed, directive.c_str(), text);
                // _vsnwprintf writes no terminator when the output fills the buffer, so one is
                // forced into the last unit.
                big[needed - 1] = 0;
                output.append(big.get());
                continue;
            }
            boundedFormat(buffer, 256, directive.c_str(), text);
            break;
        }
        case L's': {
            // Narrow text is converted by Z7String's narrow constructor, not by printf.
            const char* text = va_arg(args, const char*);
            if (text)
                output.append(Z7String(text));
            else
                output.append(L"(null)");
            continue;
        }
        default:
            // "D", "O", "U" and "n" end a directive but convert nothing and take no
            // argument; in particular "%n" never writes through a pointer.
            continue;
        }
        // Same reason as above: truncated output from _vsnwprintf is not terminated.
        buffer[255] = 0;
        output.append(buffer);
    }
}

void _z7_wstring_format(Z7String& output, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    _z7_wstring_vformat(output, format, args);
    va_end(args);
}

} // namespace Quelt
