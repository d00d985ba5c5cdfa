#pragma once
// The messages and questions of the setup application, in one place: the application code
// calls only this, so the box that shows them can change without touching the flow.
#include <windows.h>
#include <initializer_list>
#include <string>

#include "Z7Foundation/Z7String.h"
#include "setup/kit/alert_box.h"

class CWnd;

namespace Quelt {

enum AlertIcon : int { kAlertQuestion = 1, kAlertWarning = 2, kAlertError = 3 };

struct SetupAlert {
    CWnd* parent = nullptr;
    Z7String title;
    Z7String message;
    Z7String detail;
    int icon = kAlertError;
    Z7String firstButton;
    Z7String secondButton;
    int defaultButton = 0;
    bool topmost = true;
};

// 0 or 1 for the first or second button (1 also when the box is closed), -1 when no box could
// be shown.
int setupAlert(const SetupAlert& alert);

// Formats with a format of our own ("%s" takes a wide text, "%d" an int). Never give it a text of
// the language tables: a translation is data, not a format.
std::wstring uiFormat(const wchar_t* format, ...);

// Fills a text of the language tables: each "%s" or "%d" in turn takes the next value; any
// placeholder beyond the values and any other "%" sequence stay as they stand, so a translation
// can never make the program read past what it was given.
std::wstring uiFill(const wchar_t* text, std::initializer_list<std::wstring> values);


} // namespace Quelt
