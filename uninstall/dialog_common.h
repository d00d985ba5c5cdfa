#pragma once
// What the uninstaller's dialogs share: hiding in quiet mode, the large bold title, the colours
// of the title and separator lines, and the wait-cursor state of the application.
#include <windows.h>
#include <string>

class CBrush;
class CDC;
class CFont;
class CWnd;

namespace Quelt {

// Clears the show flag of a position change while quiet, so a dialog never becomes visible.
void hideWhenQuiet(WINDOWPOS* position);

// The dialog font's description at height 20, bold, clear-type quality; given to the title
// control, which moves to (10, 10) across the client width.
void applyTitleFont(CWnd& dialog, int titleId, CFont& titleFont);

// Control colours of the progress and completion dialogs: a transparent title (white while no
// style is loaded) and the separator brush for the separator lines. Null keeps the given brush.
HBRUSH uninstallControlColour(CDC* dc, CWnd* control, HBRUSH given, HBRUSH separatorBrush, int titleId,
                              int firstLineId, int secondLineId);

// Makes the separator brush of OEM 43; every other brand leaves the brush empty.
void createSeparatorBrush(CBrush& brush);

// The product name of the current edition.
const wchar_t* currentProductName();

// A text of the language tables with its "%s" filled with the product name. The table text is
// never used as a format of its own: only that one conversion is filled.
std::wstring productText(int textId);

// While the application shows its wait cursor.
bool waitCursorShown();

} // namespace Quelt
