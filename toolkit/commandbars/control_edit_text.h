// Text, hint, colour and focus-return handling the edit and the combo box share. Each box keeps
// its own text cache and hint; these functions work on what the box passes in, so that both
// follow one rule. The edit window is owned by the box; the bar by its collection.
#pragma once

#include <windows.h>
#include <richedit.h>

#include "platform/cstring.h"

class CQTKCommandBar;
class CQTKCommandBarEditCtrl;
class CQTKControl;
class CQTKPaintManagerColor;

// The colour's override, else its default, else the indexed system colour.
COLORREF QTKEditColor(const CQTKPaintManagerColor& clr, int nFallbackIndex);

// The window's text, read only when the window changed it since the last read.
CString QTKEditCachedText(const CQTKCommandBarEditCtrl* pWindow, CString& strCache, BOOL& bDirty);

// Sets the window's text (without a change notification) only where it differs, and the cache.
void QTKEditSetWindowTextIfChanged(CQTKCommandBarEditCtrl* pWindow, const CString& strText, CString& strCache,
                                   BOOL& bDirty);

// The box's own hint, else its action's.
CString QTKEditResolveHint(const CQTKControl* pControl, const CString& strOwnHint);

// TRUE while the window shows the hint in place of a text.
BOOL QTKEditShowsHint(const CQTKCommandBarEditCtrl* pWindow, const CString& strHint);

// The box's text and back colours: the paint manager's edit colours, else the system's; grey
// when the box is disabled or shows its hint.
void QTKEditFillCharFormat(CQTKControl* pControl, BOOL bGrey, CHARFORMAT2W& cf);

// Remembers where the focus came from when a box of the bar takes it (the window it came from,
// else the bar's site), unless the bar already holds one.
void QTKEditRememberFocusReturn(CQTKCommandBar* pParent, HWND hPrevious);

// The box leaves the focus: when its window holds it, it goes back where it came from, and the
// bar forgets that window, so that the next box to take the focus records its own.
void QTKEditReturnFocus(CQTKCommandBar* pParent, HWND hEdit);
