/*
 * Adapts setup's alerts and texts to the kit: setupAlert hands a SetupAlert's fields to showAlert,
 * uiFormat runs a variadic format through gr1::tstring_, and uiFill fills translated texts with no
 * format call at all.
 */
#include "setup/app/setup_alert.h"

#include <cstdarg>

#include "utility/gr1/tstring.h"

namespace Quelt {

int setupAlert(const SetupAlert& alert)
{
    return showAlert(nullptr, alert.parent, alert.title, alert.message, alert.detail, alert.icon, alert.firstButton,
                     alert.secondButton, Z7String(), alert.defaultButton, 0, nullptr, alert.topmost, nullptr, false,
                     nullptr);
}

std::wstring uiFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    gr1::tstring_ text;
    text.vformat(format, args);
    va_end(args);
    return text.str();
}

std::wstring uiFill(const wchar_t* text, std::initializer_list<std::wstring> values)
{
    std::wstring filled;
    if (!text)
        return filled;
    auto next = values.begin();
    for (const wchar_t* at = text; *at; ++at) {
        // Each "%s" or "%d" takes a value only while values remain, so "%s of %d" with {"3"} gives
        // "3 of %d".
        if (at[0] == L'%' && (at[1] == L's' || at[1] == L'd') && next != values.end()) {
            filled += *next++;
            ++at;
        } else {
            filled += *at;
        }
    }
    return filled;
}

} // namespace Quelt
