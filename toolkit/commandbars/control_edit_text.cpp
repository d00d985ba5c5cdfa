/*
 * Implements the shared helpers declared in control_edit_text.h; none keeps state of its own, and
 * each works on the cache, dirty flag, hint or bar that the box passes in. Reads go through the
 * cache: a set dirty flag causes one read of the window text and is then cleared, and a write
 * updates both window and cache and clears it too. Focus return happens in two steps: the first
 * box of a bar to take the focus records where it came from, and leaving while the edit still
 * holds the focus goes back there and clears the record.
 */
#include "toolkit/commandbars/control_edit_text.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The object can outlive its handle, since layout may destroy the window and create it again, so
// both must be present.
bool HasWindow(const CQTKCommandBarEditCtrl* pWindow)
{
    return pWindow && pWindow->m_hWnd;
}
} // namespace

COLORREF QTKEditColor(const CQTKPaintManagerColor& clr, int nFallbackIndex)
{
    const COLORREF value = clr.GetEffective();
    // An effective value of COLORREF(-1) counts as "no colour set", and the system colour at the
    // given index takes its place.
    return value != COLORREF(-1) ? value : GetIndexedColor(nFallbackIndex);
}

CString QTKEditCachedText(const CQTKCommandBarEditCtrl* pWindow, CString& strCache, BOOL& bDirty)
{
    // Without a window the flag stays set, so the first read after the window exists still picks
    // up its text.
    if (bDirty && HasWindow(pWindow)) {
        pWindow->ReadWindowText(strCache);
        bDirty = FALSE;
    }
    return strCache;
}

void QTKEditSetWindowTextIfChanged(CQTKCommandBarEditCtrl* pWindow, const CString& strText, CString& strCache,
                                   BOOL& bDirty)
{
    if (HasWindow(pWindow)) {
        CString current;
        pWindow->ReadWindowText(current);
        // An equal text leaves the window untouched; only a real difference reaches the window,
        // and never with a change notification.
        if (current != strText)
            pWindow->SetTextNoNotify(strText);
    }
    // The cache takes the text even without a window, so the text survives until a window exists;
    // the flag is cleared because the cache now matches.
    strCache = strText;
    bDirty = FALSE;
}

CString QTKEditResolveHint(const CQTKControl* pControl, const CString& strOwnHint)
{
    // A box's own hint wins even when its action also has one; an empty own hint defers to the
    // action.
    if (!strOwnHint.IsEmpty())
        return strOwnHint;
    if (CQTKControlAction* action = pControl->GetAction())
        return action->GetEditHint();
    return CString();
}

BOOL QTKEditShowsHint(const CQTKCommandBarEditCtrl* pWindow, const CString& strHint)
{
    // The hint counts as shown when the window's text equals it, so a typed text equal to the hint
    // also reads as the hint; an empty hint is never shown.
    return !strHint.IsEmpty() && HasWindow(pWindow) && pWindow->TextEquals(strHint);
}

void QTKEditFillCharFormat(CQTKControl* pControl, BOOL bGrey, CHARFORMAT2W& cf)
{
    ::ZeroMemory(&cf, sizeof(cf));
    cf.cbSize = sizeof(cf);
    // Only the two colour fields are marked valid, so the zeroed remainder of the format changes
    // nothing.
    cf.dwMask = CFM_COLOR | CFM_BACKCOLOR;
    CQTKPaintManager* paintManager = pControl->ResolvePaintManager();
    if (!paintManager) {
        // Without a paint manager both colours come from the system: grey or window text on the
        // window colour.
        cf.crTextColor = GetIndexedColor(bGrey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        cf.crBackColor = GetIndexedColor(COLOR_WINDOW);
        return;
    }
    cf.crTextColor = bGrey ? QTKEditColor(paintManager->m_clrEditTextDisabledColor, COLOR_GRAYTEXT)
                           : QTKEditColor(paintManager->m_clrEditTextColor, COLOR_WINDOWTEXT);
    // The back colour is asked of the paint manager for this control rather than read from a fixed
    // colour.
    cf.crBackColor = paintManager->GetControlEditBackColor(pControl);
}

void QTKEditRememberFocusReturn(CQTKCommandBar* pParent, HWND hPrevious)
{
    // A record already held is kept, so moving between boxes of one bar still returns to the
    // window the focus first came from.
    if (!pParent || pParent->CaretWindow)
        return;
    HWND back = hPrevious;
    // Focus that arrived from no window falls back to the bar's site window, which may also be
    // null.
    if (!back) {
        CWnd* site = pParent->ResolveSiteWindow();
        back = site ? site->m_hWnd : nullptr;
    }
    pParent->CaretWindow = back;
}

void QTKEditReturnFocus(CQTKCommandBar* pParent, HWND hEdit)
{
    // Focus that already went elsewhere (a click, or the bar's next box) is left where it is, and
    // the bar keeps the window to return to for that next box.
    if (!pParent || !hEdit || ::GetFocus() != hEdit)
        return;
    // The record is cleared before the focus moves, whether or not that window still exists, so a
    // stale handle never stays on the bar.
    HWND back = pParent->CaretWindow;
    pParent->CaretWindow = nullptr;
    // A window destroyed since it was recorded is skipped and the focus stays where it is.
    if (back && ::IsWindow(back))
        ::SetFocus(back);
}
