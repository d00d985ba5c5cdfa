/*
 * Implements a command-bar control that hosts a child edit window inside its bar rectangle, with
 * room for a label, an icon, spin buttons and a buddy button drawn around it. SetRect creates or
 * recreates the edit window on the parent bar and places it, replaying the stored read-only,
 * limit, auto-complete and numeric-filter settings onto each new window. Text goes through a cache
 * and a hint string that fills the window while the real text is empty, so callers read
 * GetEditText rather than the window text. Clicks on the spin or buddy parts run modal capture
 * loops on the bar. The numeric filter subclasses the edit window through comctl32 functions bound
 * by name and shared by every control.
 */
#include "toolkit/commandbars/control_edit.h"

#include <climits>
#include <cwchar>
#include <vector>

#include <imm.h>

#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_edit_text.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlEdit, CQTKControl, QTK_SERIAL_SCHEMA)

namespace
{
// Signatures of the comctl32 subclass functions, looked up by name at run time in
// BindSubclassFunctions instead of linked.
typedef BOOL(WINAPI* PFNSETWINDOWSUBCLASS)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
typedef BOOL(WINAPI* PFNREMOVEWINDOWSUBCLASS)(HWND, SUBCLASSPROC, UINT_PTR);
typedef LRESULT(WINAPI* PFNDEFSUBCLASSPROC)(HWND, UINT, WPARAM, LPARAM);

// Shared by every control and never reset to null once set; NumericFilterProc calls them
// unchecked, which holds because InstallNumericFilter installs it only after a successful bind.
PFNSETWINDOWSUBCLASS s_pfnSetWindowSubclass = nullptr;
PFNREMOVEWINDOWSUBCLASS s_pfnRemoveWindowSubclass = nullptr;
PFNDEFSUBCLASSPROC s_pfnDefSubclassProc = nullptr;
// When set, its result takes the place of the module's own version in the subclass gate; null
// leaves the module's check in force.
DWORD (*s_pfnComCtlVersionSeam)() = nullptr;
// When set, replaces GetTickCount as the clock that spin acceleration measures hold time against.
DWORD (*s_pfnSpinClock)() = nullptr;

// The subclass functions came with comctl32 6.0; older versions export some of them by ordinal
// only, with different behaviour.
const DWORD kSubclassMinVersion = 6u << 16;
// Subclass id used both to install and to remove NumericFilterProc; the pair of procedure and id
// identifies the filter on a window.
const UINT_PTR kNumericFilterId = 1;

// Spin repeats: the first after the initial timer period, then faster; the step grows the longer
// the button is held.
const UINT kSpinFirstDelay = 530;
const UINT kSpinRepeatDelay = 100;
// Hold times in milliseconds, counted from when the pointer last entered or left the pressed half,
// at which the step grows from 1 to 5 and from 5 to 20.
const DWORD kSpinMediumAfter = 2048;
const DWORD kSpinLargeAfter = 5120;

DWORD SpinClock()
{
    return s_pfnSpinClock ? s_pfnSpinClock() : ::GetTickCount();
}

// Function-local static, so the comctl32 handle is created on first use and shared by every
// control.
CQTKModuleHandle& ComCtlModule()
{
    static CQTKModuleHandle module;
    return module;
}

// A message loop left on WM_QUIT must leave the quit request for the application's own loop.
bool TakeLoopMessage(MSG& msg)
{
    // GetMessageW returns zero for WM_QUIT, minus one on error and nonzero otherwise; zero and
    // minus one both end the caller's loop.
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
        ::PostQuitMessage((int)msg.wParam);
        return false;
    }
    return got != -1;
}

// Example: held 3000 ms lies between 2048 and 5120 and gives a step of 5; 6000 ms gives 20.
int StepSizeFor(DWORD elapsed)
{
    if (elapsed < kSpinMediumAfter)
        return 1;
    if (elapsed < kSpinLargeAfter)
        return 5;
    return 20;
}
} // namespace

CQTKControlEdit::CQTKControlEdit()
{
    Type = qtkControlEdit;
    Width = DpiScaleHorizontal(100);
    // Binding here makes the functions usually ready before any window exists; a failure is
    // retried by later calls.
    BindSubclassFunctions();
}

CQTKControlEdit::~CQTKControlEdit()
{
    if (EditWindow) {
        // The window object is not deleted here, so its Owner back pointer is cleared first;
        // nothing reached through the window may point at this freed control.
        EditWindow->Owner = nullptr;
        EditWindow->DestroyWhenIdle(TRUE);
        EditWindow = nullptr;
    }
    DeleteAutoComplete();
}

// ---- subclass functions and the version gate ----

BOOL CQTKControlEdit::BindSubclassFunctions()
{
    // Without a seam the module's version cannot change while the process runs: look the
    // functions up only while one is missing.
    if (HasSubclassFunctions() && !s_pfnComCtlVersionSeam)
        return TRUE;
    CQTKModuleHandle& module = ComCtlModule();
    // Loaded on the first bind that needs it and reused afterwards; if comctl32 cannot be loaded
    // the bind fails and no filter goes on.
    if (!module.GetModule() && !module.LoadOwnedModule(L"ComCtl32.dll"))
        return FALSE;
    // A version seam stands in front of the module's own check, so that both sides of the gate
    // can run on a system whose comctl32 reports an older version.
    DWORD minVersion = kSubclassMinVersion;
    // With a version function set every call re-runs the gate, so a low version makes this return
    // FALSE even though pointers found earlier stay in place.
    if (s_pfnComCtlVersionSeam) {
        if (s_pfnComCtlVersionSeam() < kSubclassMinVersion)
            return FALSE;
        minVersion = 0;
    }
    // Lookups go into locals, so a lookup that fails partway leaves the shared pointers untouched.
    PFNSETWINDOWSUBCLASS setSubclass = nullptr;
    PFNREMOVEWINDOWSUBCLASS removeSubclass = nullptr;
    PFNDEFSUBCLASSPROC defSubclassProc = nullptr;
    if (!module.GetProcChecked(&setSubclass, "SetWindowSubclass", minVersion) ||
        !module.GetProcChecked(&removeSubclass, "RemoveWindowSubclass", minVersion) ||
        !module.GetProcChecked(&defSubclassProc, "DefSubclassProc", minVersion))
        return FALSE;
    // Every window that carries the filter calls through these until it is destroyed, so once
    // found they are never cleared: a gate that closes later only stops new filters.
    if (!s_pfnSetWindowSubclass)
        s_pfnSetWindowSubclass = setSubclass;
    if (!s_pfnRemoveWindowSubclass)
        s_pfnRemoveWindowSubclass = removeSubclass;
    if (!s_pfnDefSubclassProc)
        s_pfnDefSubclassProc = defSubclassProc;
    return TRUE;
}

// Takes effect at the next BindSubclassFunctions call; null returns the gate to the module's own
// version.
void CQTKControlEdit::SetComCtlVersionSeamForTests(DWORD (*pfnVersion)())
{
    s_pfnComCtlVersionSeam = pfnVersion;
}

void CQTKControlEdit::SetSpinClockForTests(DWORD (*pfnClock)())
{
    s_pfnSpinClock = pfnClock;
}

// True only when all three are bound; one missing pointer makes BindSubclassFunctions look up
// again.
BOOL CQTKControlEdit::HasSubclassFunctions()
{
    return s_pfnSetWindowSubclass && s_pfnRemoveWindowSubclass && s_pfnDefSubclassProc;
}

// ---- window helpers ----

BOOL CQTKControlEdit::HasWindow() const
{
    // The object can exist without a handle (before creation, after DestroyWindow) and a handle
    // can be stale, so all three are checked.
    return EditWindow && EditWindow->m_hWnd && ::IsWindow(EditWindow->m_hWnd);
}

HWND CQTKControlEdit::GetEditHwnd() const
{
    return HasWindow() ? EditWindow->m_hWnd : nullptr;
}

CQTKControlEditCtrl* CQTKControlEdit::CreateEditWindow()
{
    return new CQTKControlEditCtrl();
}

void CQTKControlEdit::ShowEditWindow()
{
    if (!HasWindow())
        return;
    // Shown only while the control is in a collection, on a bar with a window, and visible; this
    // never moves or resizes the window.
    BOOL show = Controls && Parent && Parent->m_hWnd && IsVisible();
    ::SetWindowPos(EditWindow->m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                       (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// ---- text and hint ----

CString CQTKControlEdit::CachedText()
{
    return QTKEditCachedText(EditWindow, TextCache, TextDirty);
}

CString CQTKControlEdit::GetEditText()
{
    CString text = CachedText();
    CString hint = GetEditHint();
    // Text equal to a non-empty hint reads as empty: with hint "Search" and the window showing
    // "Search", this returns an empty string.
    if (!hint.IsEmpty() && text == hint)
        return CString();
    return text;
}

void CQTKControlEdit::SetEditText(const CString& strText)
{
    // Empty text puts the hint into the window instead, so the box never stands blank while a hint
    // exists.
    SetWindowTextIfChanged(strText.IsEmpty() ? GetEditHint() : strText);
}

CString CQTKControlEdit::GetEditHint() const
{
    return QTKEditResolveHint(this, EditHint);
}

BOOL CQTKControlEdit::IsShowingHint() const
{
    return QTKEditShowsHint(EditWindow, GetEditHint());
}

void CQTKControlEdit::SetEditHint(const CString& strHint)
{
    // The old hint must leave the window before EditHint changes, or IsShowingHint would test
    // against the new hint and the old one would stay as if typed.
    if (IsShowingHint())
        SetWindowTextIfChanged(CString());
    EditHint = strHint;
    // The new hint goes in only when the window is empty, so text the user typed is never
    // overwritten.
    if (CachedText().IsEmpty() && !GetEditHint().IsEmpty())
        SetWindowTextIfChanged(GetEditHint());
}

void CQTKControlEdit::SetWindowTextIfChanged(const CString& strText)
{
    QTKEditSetWindowTextIfChanged(EditWindow, strText, TextCache, TextDirty);
}

// ---- layout ----

void CQTKControlEdit::SetRect(CRect rc)
{
    // Read before any recreation below: a destroyed window loses its text, and this copy is
    // written back once the new window exists.
    CString text = GetEditText();
    if (!EditWindow) {
        EditWindow = CreateEditWindow();
        EditWindow->Owner = this;
    }
    if (EditWindow->m_hWnd) {
        // The window is recreated after SetEditStyle, when it was created right-to-left, or when
        // its parent is no longer this control's bar.
        BOOL destroy = WindowReset;
        if ((::GetWindowLongW(EditWindow->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
            destroy = TRUE;
        if (!Parent || ::GetParent(EditWindow->m_hWnd) != Parent->m_hWnd)
            destroy = TRUE;
        if (destroy)
            EditWindow->DestroyWindow();
    }
    WindowReset = FALSE;

    // Skips all work when the same rect is set again on a live window and nothing has asked for a
    // new layout.
    if (Rect == rc && EditWindow->m_hWnd && !LayoutDirty)
        return;
    Rect = rc;
    // Without a bar window the rect is kept but no handle is made; a later call with a parent
    // creates it.
    if (!Parent || !Parent->m_hWnd)
        return;

    if (!EditWindow->m_hWnd) {
        if (!EditWindow->CreateEditWindow(EditStyle | WS_CHILD | ES_AUTOHSCROLL, Parent))
            return;
        // A new window starts from defaults, so each stored setting is replayed onto it here.
        if (!ResolveEnabled())
            EditWindow->EnableWindow(FALSE);
        if (ShellAutoCompleteFlags != 0)
            SetShellAutoCompleteFlags(ShellAutoCompleteFlags);
        if (TextLimit != 0)
            EditWindow->SendMessage(EM_LIMITTEXT, (WPARAM)TextLimit, 0);
        if (NumericFilter)
            InstallNumericFilter(TRUE);
    }

    CQTKPaintManager* paintManager = ResolvePaintManager();
    // Font, margins and character format are applied on every layout, so a theme change flagged
    // through LayoutDirty reaches the window.
    EditWindow->SendMessage(WM_SETFONT, (WPARAM)(paintManager ? (HFONT)paintManager->m_fntIconFont.GetSafeHandle() : nullptr), FALSE);
    EditWindow->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EditWindow->UpdateCharFormat();
    // While the user is typing in the window its text is left alone; otherwise the saved text, or
    // the hint, is written back.
    if (::GetFocus() != EditWindow->m_hWnd)
        SetEditText(text);
    EditWindow->DrawnOnGlass = QTKIsControlOnGlass(paintManager, this);
    EditWindow->SendMessage(EM_SETREADONLY, (WPARAM)ReadOnly, 0);

    // Example with the scale functions returning their argument, a rect 0 to 200 wide, LabelWidth
    // 0 and both buttons shown: left 4, right 200 - (3 + 17 + 18) = 162.
    CRect rcWindow(rc.left + DpiScaleHorizontal(4) + LabelWidth, rc.top + DpiScaleVertical(3),
                   rc.right - DpiScaleHorizontal(3 + (ShowSpinButtons ? 17 : 0) + (BuddyButtonId > 0 ? 18 : 0)),
                   rc.bottom - DpiScaleVertical(3));
    if (paintManager && paintManager->GetControlHeight() > 0)
        rcWindow.OffsetRect(0, 1);
    AdjustEditRect(rcWindow);
    EditWindow->MoveWindow(rcWindow, TRUE);
    ShowEditWindow();
    // Cleared last, so the early returns above (no parent, failed creation) leave it set and the
    // next call does the layout.
    LayoutDirty = FALSE;
}

// Moves the left edge past the fitted icon plus 2 scaled pixels; with no icon id, image manager,
// icon or paint manager the rect is unchanged.
void CQTKControlEdit::AdjustEditRect(CRect& rc)
{
    if (EditIconId <= 0)
        return;
    CQTKImageManager* images = ResolveImageManager();
    CQTKImageManagerIcon* icon = images ? images->GetImage(EditIconId, GetIconSize().cx) : nullptr;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!icon || !paintManager)
        return;
    CSize fitted = paintManager->FitControlIconSize(icon, GetIconSize().cx, GetIconSize().cy, this, Rect.Width(),
                                                    Rect.Height());
    rc.left += fitted.cx + DpiScaleHorizontal(2);
}

void CQTKControlEdit::DrawEditIcon(CDC* pDC, int x, int top, int bottom)
{
    if (EditIconId <= 0)
        return;
    CQTKImageManager* images = ResolveImageManager();
    CQTKImageManagerIcon* icon = images ? images->GetImage(EditIconId, GetIconSize().cx) : nullptr;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!icon || !paintManager)
        return;
    CSize fitted = paintManager->FitControlIconSize(icon, GetIconSize().cx, GetIconSize().cy, this, Rect.Width(),
                                                    bottom - top);
    // Centres the icon vertically: a band from 3 to 23 and a fitted height of 16 give y = 3 + 2 =
    // 5.
    CPoint pt(x, top + (bottom - top - fitted.cy) / 2);
    paintManager->DrawImage(pDC, pt, fitted, icon, FALSE, FALSE, ResolveEnabled(), FALSE, FALSE, FALSE);
}

CRect CQTKControlEdit::BuddyButtonRect() const
{
    if (BuddyButtonId <= 0)
        return CRect(0, 0, 0, 0);
    CRect rc(Rect.right - DpiScaleHorizontal(19), Rect.top + DpiScaleVertical(1), Rect.right - DpiScaleHorizontal(1),
             Rect.bottom - DpiScaleVertical(1));
    // With spin buttons shown the buddy moves left by the spin strip's 17, so the two sit side by
    // side.
    if (ShowSpinButtons)
        rc.OffsetRect(-DpiScaleHorizontal(17), 0);
    return rc;
}

CRect CQTKControlEdit::SpinButtonsRect() const
{
    if (!ShowSpinButtons)
        return CRect(0, 0, 0, 0);
    // A 17-wide strip at the right edge; OnMouseMove and TrackSpinButtons split it at half height
    // into up and down.
    return CRect(Rect.right - DpiScaleHorizontal(18), Rect.top + DpiScaleVertical(1),
                 Rect.right - DpiScaleHorizontal(1), Rect.bottom - DpiScaleVertical(1));
}

// ---- character format ----

void CQTKControlEdit::GetEditCharFormat(CHARFORMAT2W& cf)
{
    // The flag passed is true when the control is disabled or the window shows the hint.
    QTKEditFillCharFormat(this, !ResolveEnabled() || IsShowingHint(), cf);
}

// ---- focus ----

void CQTKControlEdit::OnEditSetFocus(HWND hPrevious)
{
    // The popup that closes and the focus notices tell owners that may remove this box.
    CQTKTargetReference keep(this);
    // The hint leaves the window before TextAtFocus is taken, so Escape later restores an empty
    // box, not the hint as typed text.
    if (IsShowingHint())
        SetWindowTextIfChanged(CString());
    TextAtFocus = GetEditText();
    // The window that had focus before is remembered so QTKEditReturnFocus can hand focus back
    // when this box loses it.
    QTKEditRememberFocusReturn(Parent, hPrevious);
    if (Parent)
        Parent->SetPopupIndex(-1, FALSE);
    SetFocused(TRUE);
    SetAutoCompleteActive(TRUE);
}

void CQTKControlEdit::OnEditKillFocus()
{
    // The focus notice may remove this box before its completion is switched off.
    CQTKTargetReference keep(this);
    const CString hint = GetEditHint();
    // The hint goes back only when the box was left empty and its window still exists.
    if (!hint.IsEmpty() && HasWindow() && CachedText().IsEmpty())
        SetWindowTextIfChanged(hint);
    SetFocused(FALSE);
    SetAutoCompleteActive(FALSE);
}

void CQTKControlEdit::SetFocused(BOOL bFocused)
{
    // Focused is set before any notice below, so this test also stops re-entry from those notices.
    if (Focused == bFocused)
        return;
    // The tracking, the selection and each focus notice reach owners that may remove this box.
    CQTKTargetReference keep(this);
    Focused = bFocused;
    if (bFocused) {
        // When focus comes through the bar rather than a click, keyboard focus is moved into the
        // window.
        if (HasWindow() && ::GetFocus() != EditWindow->m_hWnd)
            EditWindow->SetFocus();
        if (Parent)
            Parent->SetTrackingMode(1, FALSE, FALSE);
        if (Parent)
            Parent->SetSelected(Index, 0);
        if (Parent)
            Parent->SetFocusedEdit(this);
        NotifyOwner(QTK_CN_EDIT_SETFOCUS);
    } else {
        QTKEditReturnFocus(Parent, GetEditHwnd());
        // Only a bar still pointing at this box is cleared, so another edit that has taken the
        // focus keeps it.
        if (Parent && Parent->FocusedEdit == this)
            Parent->ClearFocusedEdit();
        NotifyOwner(QTK_CN_EDIT_KILLFOCUS);
    }
    RedrawInParent();
}

BOOL CQTKControlEdit::IsFocused() const
{
    return Focused;
}

BOOL CQTKControlEdit::IsFocusable() const
{
    return HasWindow();
}

BOOL CQTKControlEdit::SetSelected(int nSelected)
{
    // The focus and selection notices may remove this box; it is read after them.
    CQTKTargetReference keep(this);
    // Deselecting a focused box drops focus first, so the kill-focus notice comes before the
    // selection change.
    if (!nSelected && Focused)
        SetFocused(FALSE);
    BOOL changed = CQTKControl::SetSelected(nSelected);
    if (changed && HasWindow())
        EditWindow->UpdateCharFormat();
    return changed;
}

void CQTKControlEdit::OnEditChanged()
{
    NotifyOwner(QTK_CN_EDIT_CHANGED);
}

// ---- keys ----

BOOL CQTKControlEdit::OnHookKeyDown(UINT nChar, LPARAM)
{
    // Keys are taken here only while the box is focused and has a window; otherwise the bar
    // handles them.
    if (!Focused || !HasWindow())
        return qtkEditKeyNotHandled;
    // Escape, the spin keys and the mnemonics tell owners that may remove this box.
    CQTKTargetReference keep(this);
    // During input-method composition every key goes straight to the window.
    if (EditWindow->IsImeComposing())
        return qtkEditKeyToWindow;
    if (nChar == VK_TAB || nChar == VK_RETURN)
        return qtkEditKeyNotHandled;
    if (nChar == VK_ESCAPE) {
        // Escape restores the text from when focus arrived and leaves the box; only a popup bar
        // consumes the key.
        SetEditText(TextAtFocus);
        SetFocused(FALSE);
        return (Parent && Parent->Position == qtkBarPopup) ? qtkEditKeyHandled : qtkEditKeyNotHandled;
    }
    // Alt without Ctrl is treated as a mnemonic; Ctrl+Alt, which is AltGr on many layouts, falls
    // through to typing.
    if ((::GetKeyState(VK_MENU) & 0x8000) && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
        CQTKCommandBars* manager = GetCommandBars();
        if (manager && manager->ProcessMnemonic(nChar))
            return qtkEditKeyHandled;
    }
    // Up and Down spin by one when spin buttons are shown and the box is editable; the new value
    // is then fully selected, so typing replaces it.
    if ((nChar == VK_UP || nChar == VK_DOWN) && ShowSpinButtons && ResolveEnabled() && !ReadOnly) {
        OnSpin(1, nChar == VK_UP ? +1 : -1);
        if (HasWindow() && ::GetFocus() == EditWindow->m_hWnd) {
            EditWindow->SendMessage(EM_SETSEL, 0, -1);
            EditWindow->SendMessage(EM_SCROLLCARET, 0, 0);
        }
        return qtkEditKeyHandled;
    }
    if (AutoCompleteTakesKey(nChar))
        return qtkEditKeyHandled;
    return ForwardEditKey(EditWindow, nChar);
}

int CQTKControlEdit::ForwardEditKey(CWnd* pEdit, UINT nChar)
{
    if (!pEdit || !pEdit->m_hWnd)
        return qtkEditKeyToWindow;
    bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool clipboardKey = nChar == 'C' || nChar == 'V' || nChar == 'X' || nChar == 'Z';
    // Forwards Ctrl with C, V, X or Z, Backspace, and codes VK_PRIOR through VK_DELETE, which
    // include page, Home, End, arrows, Insert and Delete; any other key returns
    // qtkEditKeyToWindow.
    bool forward = (clipboardKey && control) || nChar == VK_BACK || (nChar >= VK_PRIOR && nChar <= VK_DELETE);
    if (!forward)
        return qtkEditKeyToWindow;
    // The bar's hook sees the key before the window's queue does; a made-up key-down delivered
    // through the dialog manager reaches the window as if typed.
    MSG msg = {};
    msg.hwnd = pEdit->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = nChar;
    // An lParam of 1 is a repeat count of one with every other key flag clear.
    msg.lParam = 1;
    return ::IsDialogMessageW(pEdit->m_hWnd, &msg) ? qtkEditKeyHandled : qtkEditKeyToWindow;
}

// ---- mouse ----

void CQTKControlEdit::OnMouseMove(CPoint point)
{
    int selected = Selected;
    // An unselected box ignores the pointer; only the hot part among control, spin up, spin down
    // and buddy changes.
    if (selected == qtkEditPartNone)
        return;
    int next = selected;
    BOOL enabled = ResolveEnabled();
    CRect spin = SpinButtonsRect();
    if (enabled && ShowSpinButtons) {
        // Upper half is up: for a spin rect from y 0 to 20, y 9 is up and y 10 is down.
        if (spin.PtInRect(point))
            next = point.y < spin.top + spin.Height() / 2 ? qtkEditPartSpinUp : qtkEditPartSpinDown;
        else if (selected == qtkEditPartSpinUp || selected == qtkEditPartSpinDown)
            next = qtkEditPartControl;
    }
    CRect buddy = BuddyButtonRect();
    if (enabled && BuddyButtonId > 0) {
        if (buddy.PtInRect(point))
            next = qtkEditPartBuddy;
        else if (selected == qtkEditPartBuddy)
            next = qtkEditPartControl;
    }
    // Redraws only on a real change of part.
    if (next != selected) {
        Selected = next;
        RedrawInParent();
    }
}

void CQTKControlEdit::OnMouseHover()
{
    if (QTKMouseManagerLockCount() > 0)
        return;
    CQTKControl::OnMouseHover();
}

void CQTKControlEdit::OnClick(BOOL bKeyboard, CPoint pt)
{
    // In customize mode a click starts dragging the control instead of any action.
    if (IsCustomizeMode()) {
        CustomizeStartDrag(pt);
        return;
    }
    if (!bKeyboard) {
        // Spinning needs an editable box; the buddy button works on a read-only box too.
        if (ResolveEnabled() && !ReadOnly && SpinButtonsRect().PtInRect(pt)) {
            TrackSpinButtons(pt);
            return;
        }
        if (ResolveEnabled() && BuddyButtonRect().PtInRect(pt)) {
            TrackBuddyButton();
            return;
        }
    } else if (HasWindow() && ::GetFocus() == EditWindow->m_hWnd) {
        // A keyboard click while the window has focus executes the control; other clicks just move
        // focus into the window.
        Execute();
        return;
    }
    if (HasWindow())
        EditWindow->SetFocus();
}

void CQTKControlEdit::ApplySelectedPart(int nPart)
{
    if (Selected != nPart) {
        Selected = nPart;
        RedrawInParent();
    }
}

void CQTKControlEdit::TrackBuddyButton()
{
    if (!Parent || !Parent->m_hWnd)
        return;
    CQTKTargetReference keep(this);
    // Selection is cleared and set back to this index, and the parent is checked after each
    // notice.
    Parent->SetSelected(-1, 0);
    // The selection notice may take the box off its bar.
    if (!Parent || !Parent->m_hWnd)
        return;
    Parent->SetSelected(Index, 0);
    if (!Parent || !Parent->m_hWnd)
        return;
    Pressed = qtkEditPartBuddy;
    Selected = qtkEditPartBuddy;
    RedrawInParent();
    // The handle is copied so the loop tests one window even if Parent changes.
    HWND bar = Parent->m_hWnd;
    ::SetCapture(bar);
    // The hit area is taken once; a relayout during tracking does not move it.
    CRect buddy = BuddyButtonRect();
    // A loop ended by WM_QUIT, lost capture or removal leaves msg on another message, so the check
    // after it reports no release.
    bool inside = true;
    MSG msg = {};
    // A box its owner took off the bar meanwhile stops tracking.
    while (Controls && ::GetCapture() == bar) {
        if (!TakeLoopMessage(msg))
            break;
        if (msg.message == WM_LBUTTONUP) {
            // Client coordinates are signed 16-bit values; the short casts keep them negative when
            // the pointer is left of or above the window.
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            // A button-up can be addressed to another window of the thread, so its point is mapped
            // into bar coordinates first.
            if (msg.hwnd != bar) {
                ::MapWindowPoints(msg.hwnd, bar, &pt, 1);
            }
            inside = buddy.PtInRect(pt) != FALSE;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            if (msg.hwnd != bar)
                ::MapWindowPoints(msg.hwnd, bar, &pt, 1);
            inside = buddy.PtInRect(pt) != FALSE;
            ApplySelectedPart(inside ? qtkEditPartBuddy : qtkEditPartControl);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // True only for a button-up inside the button; dragging off and releasing elsewhere cancels.
    bool released = msg.message == WM_LBUTTONUP && inside;
    Pressed = 0;
    Selected = qtkEditPartControl;
    if (::GetCapture() == bar)
        ::ReleaseCapture();
    RedrawInParent();
    // The owner hears of the click only after capture is released and state reset.
    if (released)
        NotifyOwner(QTK_CN_BUDDY_BUTTON);
}

void CQTKControlEdit::TrackSpinButtons(CPoint point)
{
    if (!Parent || !Parent->m_hWnd)
        return;
    CQTKTargetReference keep(this);
    CRect spin = SpinButtonsRect();
    CRect upper(spin.left, spin.top, spin.right, spin.top + spin.Height() / 2);
    // The half pressed fixes the direction for the whole hold; moving into the other half pauses
    // instead of reversing.
    int direction = upper.PtInRect(point) ? +1 : -1;
    CRect half = direction > 0 ? upper : CRect(spin.left, upper.bottom, spin.right, spin.bottom);
    int part = direction > 0 ? qtkEditPartSpinUp : qtkEditPartSpinDown;

    Parent->SetSelected(-1, 0);
    // The selection notice may take the box off its bar.
    if (!Parent || !Parent->m_hWnd)
        return;
    Parent->SetSelected(Index, 0);
    if (!Parent || !Parent->m_hWnd)
        return;
    Pressed = part;
    Selected = part;
    RedrawInParent();
    HWND bar = Parent->m_hWnd;
    // The first step happens at once on press; the timer adds the repeats.
    OnSpin(1, direction);

    ::SetCapture(bar);
    ::SetTimer(bar, QTK_TIMER_SPIN_REPEAT, kSpinFirstDelay, nullptr);
    // Unsigned subtraction from start still gives the right hold time when the tick count wraps.
    DWORD start = SpinClock();
    bool firstTick = true;
    MSG msg = {};
    // A box its owner took off the bar meanwhile stops tracking.
    while (Controls && ::GetCapture() == bar) {
        if (!TakeLoopMessage(msg))
            break;
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            if (msg.hwnd != bar)
                ::MapWindowPoints(msg.hwnd, bar, &pt, 1);
            // Leaving the pressed half pauses the repeat, and entering again resets start, so the
            // step falls back to 1.
            int next = half.PtInRect(pt) ? part : qtkEditPartControl;
            if (next != Selected) {
                Selected = next;
                start = SpinClock();
                RedrawInParent();
            }
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == bar && msg.wParam == QTK_TIMER_SPIN_REPEAT) {
            if (Selected == part)
                OnSpin(StepSizeFor(SpinClock() - start), direction);
            // Example held for 700 ms: steps at 0 and 530 ms, then the timer is reset to fire
            // every 100 ms.
            if (firstTick) {
                firstTick = false;
                ::SetTimer(bar, QTK_TIMER_SPIN_REPEAT, kSpinRepeatDelay, nullptr);
            }
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::KillTimer(bar, QTK_TIMER_SPIN_REPEAT);
    // Pressed clears but Selected keeps its last value; the timer is killed before capture is
    // released.
    Pressed = 0;
    if (::GetCapture() == bar)
        ::ReleaseCapture();
    RedrawInParent();
    if (Parent && Parent->Position != qtkBarPopup)
        Parent->SetTrackingMode(0, TRUE, FALSE);
}

// ---- spin arithmetic ----

int CQTKControlEdit::ComputeSpinValue(const CString& strText, int nStep, int nDirection)
{
    // A step of zero or less becomes 1, so the modulo below never divides by zero.
    if (nStep <= 0)
        nStep = 1;
    int sign = nDirection > 0 ? 1 : -1;
    // Leading number as the C library reads it: optional blanks and sign, then digits. Read
    // into 64 bits and clamp, so that a long run of digits cannot overflow.
    const wchar_t* p = strText.GetString();
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    long long base = 0;
    while (*p >= L'0' && *p <= L'9') {
        // Digits stop adding once base passes INT_MAX, so base stays within 64 bits; "99999999999"
        // still clamps to INT_MAX.
        if (base < (long long)INT_MAX + 1)
            base = base * 10 + (*p - L'0');
        ++p;
    }
    // Text with no leading digits, such as "" or "abc", reads as 0.
    if (negative)
        base = -base;
    if (base > INT_MAX)
        base = INT_MAX;
    if (base < INT_MIN)
        base = INT_MIN;

    // Example: "7", step 5, up: value 12, rest 2, goes up to 15; down: value 2, goes down to 0.
    // "-7" up: value -2, rest -2, goes up to 0.
    long long value = base + (long long)nStep * sign;
    // Near the ends of the range the next multiple may lie outside it: clamp first, then only
    // walk while the walk stays inside.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    // The remainder takes the sign of value in C++, and the branches below handle both signs.
    long long rest = value % nStep;
    if (rest != 0) {
        long long next = sign > 0 ? value + (rest > 0 ? nStep - rest : -rest) : value - (rest > 0 ? rest : nStep + rest);
        // Example: "2147483641", step 5, up: value 2147483646, next 2147483650 exceeds INT_MAX, so
        // 2147483646 is kept off the step grid.
        if (next > INT_MAX || next < INT_MIN)
            return (int)value;
        value = next;
    }
    return (int)value;
}

void CQTKControlEdit::OnSpin(int nStep, int nDirection)
{
    CQTKTargetReference keep(this);
    // A box its owner took off the bar while it answered takes no step.
    if (NotifyOwner(nDirection > 0 ? QTK_CN_SPIN_UP : QTK_CN_SPIN_DOWN) != 0 || !Controls)
        return;
    // The value comes from GetEditText, so a box showing its hint spins from 0.
    int value = ComputeSpinValue(GetEditText(), nStep, nDirection);
    CString text;
    text.Format(L"%i", value);
    SetEditText(text);
    // QTK_CN_EXECUTE follows every step taken, so owners see each spun value.
    NotifyOwner(QTK_CN_EXECUTE);
}

// ---- numeric filter ----

BOOL CQTKControlEdit::EnableNumericFilter(BOOL bOn)
{
    // Stored first, so SetRect installs the filter on a later window even when binding fails now.
    NumericFilter = bOn;
    if (!BindSubclassFunctions())
        return FALSE;
    if (HasWindow())
        InstallNumericFilter(bOn);
    return TRUE;
}

void CQTKControlEdit::InstallNumericFilter(BOOL bOn)
{
    if (!HasWindow())
        return;
    if (bOn) {
        // Binding is checked again on each install; a closed gate leaves the window unfiltered.
        if (BindSubclassFunctions())
            s_pfnSetWindowSubclass(EditWindow->m_hWnd, NumericFilterProc, kNumericFilterId, (DWORD_PTR)this);
    } else if (s_pfnRemoveWindowSubclass) {
        // Also when the gate has closed since: a filter put on earlier comes off all the same.
        s_pfnRemoveWindowSubclass(EditWindow->m_hWnd, NumericFilterProc, kNumericFilterId);
    }
}

BOOL CQTKControlEdit::ClipboardHoldsDigitsOnly(HWND hWnd)
{
    CString digits;
    return ReadClipboardDigits(hWnd, digits);
}

BOOL CQTKControlEdit::ReadClipboardDigits(HWND hWnd, CString& strDigits)
{
    // Emptied first, so every FALSE return leaves strDigits empty.
    strDigits.Empty();
    // Only text can be checked: a clipboard without text passes only when it holds nothing.
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return ::CountClipboardFormats() == 0;
    // A clipboard that cannot be opened or read is not known to hold digits: refuse the paste
    // rather than let unchecked text into a digits-only box.
    if (!::OpenClipboard(hWnd))
        return FALSE;
    BOOL digitsOnly = FALSE;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (data) {
        const wchar_t* text = static_cast<const wchar_t*>(::GlobalLock(data));
        if (text) {
            // Reading stops at the first null or at the block's size, so text without a terminator
            // is never read past its block.
            const SIZE_T capacity = ::GlobalSize(data) / sizeof(wchar_t);
            SIZE_T length = 0;
            digitsOnly = TRUE;
            for (; length < capacity && text[length]; ++length) {
                if (text[length] < L'0' || text[length] > L'9') {
                    digitsOnly = FALSE;
                    break;
                }
            }
            // An empty clipboard text passes with no digits, and PasteDigits then inserts nothing.
            if (digitsOnly)
                strDigits = CString(text, (int)length);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return digitsOnly;
}

void CQTKControlEdit::PasteDigits(HWND hWnd)
{
    // A read-only window takes no paste and gives no beep.
    if (::GetWindowLongW(hWnd, GWL_STYLE) & ES_READONLY)
        return;
    CString digits;
    if (!ReadClipboardDigits(hWnd, digits)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // The box inserts the checked text itself: left to the window, a rich edit would paste the
    // clipboard's richest format (rich text may hold letters beside digits-only plain text).
    if (!digits.IsEmpty())
        ::SendMessageW(hWnd, EM_REPLACESEL, TRUE, (LPARAM)(LPCWSTR)digits);
}

BOOL CQTKControlEdit::ImeResultHoldsDigitsOnly(HWND hWnd)
{
    typedef HIMC(WINAPI * GetContextFn)(HWND);
    typedef BOOL(WINAPI * ReleaseContextFn)(HWND, HIMC);
    typedef LONG(WINAPI * GetStringFn)(HIMC, DWORD, LPVOID, DWORD);
    HMODULE imm = QTKLoadSystemLibrary(L"imm32.dll");
    GetContextFn getContext = nullptr;
    ReleaseContextFn releaseContext = nullptr;
    GetStringFn getString = nullptr;
    // Without the input method library no composition can have been made.
    if (!QTKBindProc(imm, "ImmGetContext", getContext) || !QTKBindProc(imm, "ImmReleaseContext", releaseContext) ||
        !QTKBindProc(imm, "ImmGetCompositionStringW", getString))
        return TRUE;
    // A window with no input context has no result to check.
    HIMC context = getContext(hWnd);
    if (!context)
        return TRUE;
    BOOL digitsOnly = TRUE;
    // A null buffer asks for the result size in bytes, for example 6 for three characters.
    const LONG bytes = getString(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        // One element beyond bytes divided by two keeps a zero at the end.
        std::vector<wchar_t> result((size_t)bytes / sizeof(wchar_t) + 1, L'\0');
        const LONG read = getString(context, GCS_RESULTSTR, result.data(), (DWORD)bytes);
        // A negative read, an IMM error code, fails the check; every character read must be 0 to
        // 9.
        digitsOnly = read >= 0;
        for (LONG i = 0; digitsOnly && i < read / (LONG)sizeof(wchar_t); ++i)
            digitsOnly = result[(size_t)i] >= L'0' && result[(size_t)i] <= L'9';
    }
    releaseContext(hWnd, context);
    return digitsOnly;
}

LRESULT CALLBACK CQTKControlEdit::NumericFilterProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                    UINT_PTR uIdSubclass, DWORD_PTR dwRefData)
{
    CQTKControlEdit* self = reinterpret_cast<CQTKControlEdit*>(dwRefData);
    switch (uMsg) {
    case WM_NCDESTROY:
        // The filter takes itself off as the window dies and clears NumericFilter, so a window
        // that SetRect creates later gets no filter unless it is enabled again.
        s_pfnRemoveWindowSubclass(hWnd, NumericFilterProc, uIdSubclass);
        if (self)
            self->NumericFilter = FALSE;
        break;
    case WM_KEYDOWN: {
        // Ctrl+V and Shift+Insert go to PasteDigits before the window sees them; returning 0
        // swallows the key.
        bool ctrlV = wParam == 'V' && (::GetKeyState(VK_CONTROL) & 0x8000);
        bool shiftInsert = wParam == VK_INSERT && (::GetKeyState(VK_SHIFT) & 0x8000);
        if (ctrlV || shiftInsert) {
            PasteDigits(hWnd);
            return 0;
        }
        break;
    }
    case WM_PASTE:
        PasteDigits(hWnd);
        return 0;
    case WM_CHAR:
    case WM_IME_CHAR:
        // Both edit classes insert an input method's characters without a WM_CHAR.
        if (wParam < L'0' || wParam > L'9')
            return 0;
        break;
    case WM_IME_COMPOSITION:
        // A finished composition is inserted whole by the window: refuse it unless all digits.
        if ((lParam & GCS_RESULTSTR) && !ImeResultHoldsDigitsOnly(hWnd)) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            // With the result flags cleared, the default procedure gets no result string to
            // insert.
            lParam &= ~(LPARAM)(GCS_RESULTSTR | GCS_RESULTREADSTR | GCS_RESULTCLAUSE | GCS_RESULTREADCLAUSE);
        }
        break;
    default:
        break;
    }
    // Every message not swallowed above, including a composition with its result stripped, goes on
    // down the subclass chain.
    return s_pfnDefSubclassProc(hWnd, uMsg, wParam, lParam);
}

// ---- other overrides ----

void CQTKControlEdit::OnEnabledChanged()
{
    if (HasWindow()) {
        // Without a window SetRect applies the enabled state when it creates one.
        EditWindow->EnableWindow(ResolveEnabled() ? TRUE : FALSE);
        EditWindow->UpdateCharFormat();
    }
}

BOOL CQTKControlEdit::IsCaptionVisible() const
{
    // In popup bars the caption always shows, even when empty.
    if (Parent && Parent->Position == qtkBarPopup)
        return TRUE;
    if (GetCaption().IsEmpty())
        return FALSE;
    int style = ResolveStyle();
    return style == qtkButtonCaption || style == qtkButtonIconAndCaption || style == qtkButtonIconAndCaptionBelow ||
           HasLabel;
}

BOOL CQTKControlEdit::IsEqual(CQTKControl* pOther) const
{
    // Only another edit control can be equal, and the base comparison must agree too.
    return CQTKControl::IsEqual(pOther) && pOther && pOther->IsKindOf(RUNTIME_CLASS(CQTKControlEdit));
}

void CQTKControlEdit::SetHideFlags(DWORD dwFlags)
{
    if (HideFlags == dwFlags)
        return;
    HideFlags = dwFlags;
    ShowEditWindow();
    MarkParentForRelayout();
}

void CQTKControlEdit::OnCalcDynamicSize(DWORD dwMode)
{
    const DWORD kVerticalDock = 0x10;
    // When this bit of dwMode is set the control hides itself through qtkHideDock.
    if (dwMode & kVerticalDock)
        SetHideFlags(HideFlags | qtkHideDock);
    else
        SetHideFlags(HideFlags & ~qtkHideDock);
}

void CQTKControlEdit::OnUnderlineActivate()
{
    if (Parent)
        Parent->DestroyKeyboardTips();
    SetFocused(TRUE);
}

void CQTKControlEdit::OnThemeChanged()
{
    // Only marks the layout, so the next SetRect resends font and format even for the same rect.
    LayoutDirty = TRUE;
}

void CQTKControlEdit::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControl::Copy(pSource, bRecursive);
    // Base fields copy from any control; the edit fields only from another edit control.
    CQTKControlEdit* source = DYNAMIC_DOWNCAST(CQTKControlEdit, pSource);
    if (!source)
        return;
    EditStyle = source->EditStyle;
    SetEditText(source->GetEditText());
    HasLabel = source->HasLabel;
    SetReadOnly(source->ReadOnly);
    SetEditHint(source->EditHint);
    SetShellAutoCompleteFlags(source->ShellAutoCompleteFlags);
    ShowSpinButtons = source->ShowSpinButtons;
    // TextLimit and the button ids are stored directly, without the window updates their setters
    // do.
    TextLimit = source->TextLimit;
    BuddyButtonId = source->BuddyButtonId;
}

void CQTKControlEdit::SetParent(CQTKCommandBar* pParent)
{
    CQTKControl::SetParent(pParent);
    // The window is a child of the old bar's window, so leaving the bar takes it down.
    if (!pParent && EditWindow && EditWindow->m_hWnd)
        EditWindow->DestroyWhenIdle(FALSE);
}

BOOL CQTKControlEdit::IsCustomizeResizeAllowed() const
{
    return TRUE;
}

int CQTKControlEdit::GetCustomizeMinWidth() const
{
    // Customizing cannot shrink the control below the label width plus 10.
    return LabelWidth + 10;
}

void CQTKControlEdit::OnRemoved()
{
    // A box leaving its collection while focused leaves the focused state first: its bar must
    // not keep pointing at it, and the lock on hot tracking it holds comes back.
    if (!Controls && Focused)
        SetFocused(FALSE);
    // With no collection this hides the window before it is scheduled for destruction.
    ShowEditWindow();
    if (!Controls && EditWindow && EditWindow->m_hWnd)
        EditWindow->DestroyWhenIdle(FALSE);
    CQTKControl::OnRemoved();
}

void CQTKControlEdit::OnActionChanged(int nProperty)
{
    CQTKControl::OnActionChanged(nProperty);
    if (nProperty == qtkActionPropertyVisible)
        ShowEditWindow();
    // Pairs with OnActionChanging: after property 4 changes, an empty window gets the hint, as now
    // resolved, back.
    if (nProperty == 4 && CachedText().IsEmpty() && !GetEditHint().IsEmpty())
        SetWindowTextIfChanged(GetEditHint());
}

void CQTKControlEdit::OnActionChanging(int nProperty)
{
    CQTKControl::OnActionChanging(nProperty);
    if (nProperty == 4 && IsShowingHint())
        SetWindowTextIfChanged(CString());
}

CQTKControl* CQTKControlEdit::Clone(BOOL bRecursive)
{
    CQTKControlEdit* clone = new CQTKControlEdit();
    clone->Copy(this, bRecursive);
    return clone;
}

// ---- plain setters ----

void CQTKControlEdit::SetReadOnly(BOOL bReadOnly)
{
    ReadOnly = bReadOnly;
    if (HasWindow())
        EditWindow->SendMessage(EM_SETREADONLY, (WPARAM)bReadOnly, 0);
}

void CQTKControlEdit::SetTextLimit(int nLimit)
{
    TextLimit = nLimit;
    if (HasWindow())
        EditWindow->SendMessage(EM_LIMITTEXT, (WPARAM)nLimit, 0);
}

void CQTKControlEdit::SetEditStyle(DWORD dwStyle)
{
    EditStyle = dwStyle;
    // The style applies only when the window is created, so SetRect is told to destroy and rebuild
    // it.
    WindowReset = TRUE;
    MarkParentForRelayout();
}

void CQTKControlEdit::SetShowSpinButtons(BOOL bShow)
{
    ShowSpinButtons = bShow;
    // Spin, buddy and icon changes alter the window rect, so LayoutDirty defeats SetRect's
    // same-rect shortcut.
    LayoutDirty = TRUE;
    MarkParentForRelayout();
}

void CQTKControlEdit::SetBuddyButtonId(int nId)
{
    BuddyButtonId = nId;
    LayoutDirty = TRUE;
    MarkParentForRelayout();
}

void CQTKControlEdit::SetEditIconId(int nId)
{
    EditIconId = nId;
    LayoutDirty = TRUE;
    MarkParentForRelayout();
}

void CQTKControlEdit::SetHasLabel(BOOL bHasLabel)
{
    HasLabel = bHasLabel;
    MarkParentForRelayout();
}

// ---- shell auto-complete ----

void CQTKControlEdit::SetShellAutoCompleteFlags(int nFlags)
{
    ShellAutoCompleteFlags = nFlags;
    // The old completion is dropped first, so flags 0 turn it off; without a window only the flags
    // are kept for SetRect.
    DeleteAutoComplete();
    if (HasWindow() && nFlags != 0)
        AttachAutoComplete();
}
