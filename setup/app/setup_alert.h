#pragma once
// The messages and questions of the setup application, in one place: the application code
// calls only this, so the box that shows them can change without touching the flow.
#include <windows.h>
#include <string>

#include "Z7Foundation/Z7String.h"
#include "setup/app/alert_box.h"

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

// Formats a text of the language tables ("%s" takes a wide text, "%d" an int).
std::wstring uiFormat(const wchar_t* format, ...);


} // namespace Quelt
