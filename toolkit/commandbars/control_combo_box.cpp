// The combo box: editable state, the selection model between the combo and its popup, focus,
// keys, the drop-down button's hot state, completion from the list and the owner notifications.
#include "toolkit/commandbars/control_combo_box.h"

#include "platform/gdi.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_combo_auto_complete.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_edit_text.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"
#include "toolkit/themes/paint_manager.h"

// Registers the runtime class with CQTKControlPopup as its base; Clone relies on
// GetRuntimeClass()->CreateObject to copy subclasses with their own type.
QTK_IMPLEMENT_SERIAL(CQTKControlComboBox, CQTKControlPopup, QTK_SERIAL_SCHEMA)

namespace
{
// The list searches start after the item they are given; -1 makes them begin at the first item,
// so that the earliest match wins (with 0 the first item would be tried last).
const int kSearchFromFirst = -1;
// Layout-mode bit of a vertically docked bar.
const DWORD kModeVertical = 0x10;
// Text format of the face and of list rows: single line, centred vertically, no prefixes.
const UINT kFaceFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

bool IsKeyDown(int vk)
{
    // The high bit of GetKeyState means the key is down now.
    return (::GetKeyState(vk) & 0x8000) != 0;
}

HWND WindowOf(const CQTKControlComboBoxEditCtrl* edit)
{
    // Gives a null handle both for a missing edit object and for one without a window.
    return edit ? edit->GetSafeHwnd() : nullptr;
}
} // namespace

// --- construction ----------------------------------------------------------------------------

CQTKControlComboBox::CQTKControlComboBox(CQTKCommandBars* pCommandBars)
{
    Type = qtkControlComboBox;
    // The default width is 100 units scaled to the horizontal DPI.
    Width = DpiScaleHorizontal(100);
    CQTKControlComboBoxList* list =
        static_cast<CQTKControlComboBoxList*>(RUNTIME_CLASS(CQTKControlComboBoxList)->CreateObject());
    // The list is tied to the same command bars as the combo before it is attached.
    list->CommandBars = pCommandBars;
    list->GetControls()->SetCommandBars(pCommandBars);
    // The list window is made when the list is first filled or opened: most combos of loaded or
    // hidden bars never need one.
    SetCommandBar(list);
    // The reference from creation is released once SetCommandBar holds the list.
    list->InternalRelease();
}

CQTKControlComboBox::~CQTKControlComboBox()
{
    // Detaches the edit object first, so no window message can reach the combo while it is torn
    // down.
    DeleteEditWindowObject();
    // Deleting the auto-complete object runs its destructor, which removes the process hook if
    // this combo held it.
    delete AutoCompleteWnd;
    AutoCompleteWnd = nullptr;
}

void CQTKControlComboBox::EnsureEditWindowObject()
{
    // Idempotent: an existing edit object is kept along with its window.
    if (EditCtrl)
        return;
    EditCtrl = CreateEditWindow();
    // The back link lets the edit window's events reach this combo.
    if (EditCtrl)
        EditCtrl->Owner = this;
}

void CQTKControlComboBox::DeleteEditWindowObject()
{
    if (!EditCtrl)
        return;
    CQTKControlComboBoxEditCtrl* edit = EditCtrl;
    // The member is cleared before any destruction, so calls made while the window is destroyed
    // see no edit.
    EditCtrl = nullptr;
    // The window's own destruction writes its text back into the cache (unless it must wait for
    // a message of its own to end, when the owner may be gone).
    if (edit->GetSafeHwnd() && edit->IsIdle())
        edit->DestroyWindow();
    // Cleared before handing off, so late messages of the edit no longer reach a combo that may be
    // deleted.
    edit->Owner = nullptr;
    edit->DestroyWhenIdle(TRUE);
}

CQTKControlComboBoxEditCtrl* CQTKControlComboBox::CreateEditWindow()
{
    return new CQTKControlComboBoxEditCtrl;
}

void CQTKControlComboBox::SetEditable(BOOL bEditable)
{
    // DropDown doubles as the editable flag; the edit window itself is created later by SetRect.
    DropDown = bEditable;
    if (bEditable)
        EnsureEditWindowObject();
    else
        DeleteEditWindowObject();
}

BOOL CQTKControlComboBox::IsImeComposing() const
{
    // A combo without an edit object never reports composition.
    return EditCtrl && EditCtrl->IsImeComposing();
}

// --- the selection model ---------------------------------------------------------------------

CQTKControlComboBoxPopupBar* CQTKControlComboBox::GetComboPopup() const
{
    // Null when the attached command bar is not a combo popup bar.
    return DYNAMIC_DOWNCAST(CQTKControlComboBoxPopupBar, CommandBar);
}

int CQTKControlComboBox::GetCurSel() const
{
    // The popup's selection is authoritative; CurrentSelection is used only when there is no
    // popup.
    if (CQTKControlComboBoxPopupBar* popup = GetComboPopup())
        return popup->GetCurSel();
    return CurrentSelection;
}

void CQTKControlComboBox::SetCurSel(int nIndex)
{
    // Skipped only when both the popup and the cached index already agree, so a mismatch is
    // resynchronised and announced.
    if (nIndex == GetCurSel() && nIndex == CurrentSelection)
        return;
    CurrentSelection = nIndex;
    if (CQTKControlComboBoxPopupBar* popup = GetComboPopup())
        popup->SetCurSel(nIndex);
    // Runs on every change, including a change to -1.
    OnSelChanged();
}

CString CQTKControlComboBox::GetListText()
{
    CString text;
    CQTKControlComboBoxPopupBar* popup = GetComboPopup();
    if (!popup)
        return text;
    const int index = popup->GetCurSel();
    // No selection gives empty text.
    if (index != -1)
        popup->GetLBText(index, text);
    return text;
}

CString CQTKControlComboBox::GetText()
{
    // Reports the selected list item, not the typed text; GetEditText returns that.
    return GetListText();
}

void CQTKControlComboBox::OnSelChanged()
{
    // Writing the text may reach the owner through the edit window; the notice follows.
    CQTKTargetReference keep(this);
    // The flag brackets the write so OnEditChanged and SyncListSelection do not treat the combo's
    // own text as typing.
    ProgrammaticChange = TRUE;
    SetWindowTextIfChanged(GetListText());
    ProgrammaticChange = FALSE;
    RedrawInParent();
    // The owner is told after the face has been redrawn.
    NotifyOwner(QTK_CBN_SELCHANGE);
}

void CQTKControlComboBox::SyncListSelection()
{
    CQTKControlComboBoxPopupBar* popup = GetComboPopup();
    // Nothing to match while the combo writes its own text, or without an edit or a popup.
    if (ProgrammaticChange || !EditCtrl || !popup)
        return;
    const CString text = CachedText();
    // Example: items "Apple" and "apricot", typed "APPLE": item 0 is found and selected, while the
    // field keeps "APPLE".
    const int exact = popup->FindStringExact(kSearchFromFirst, text);
    if (exact != -1) {
        // The search ignores case: the item is selected, but what the user typed stays as typed,
        // caret included (writing the item's spelling would put the caret at the start).
        if (exact != popup->GetCurSel() || exact != CurrentSelection) {
            CurrentSelection = exact;
            popup->SetCurSel(exact);
            RedrawInParent();
            NotifyOwner(QTK_CBN_SELCHANGE);
        }
        return;
    }
    // Scroll the closest item to the top without leaving it selected.
    const int prefix = popup->FindString(kSearchFromFirst, text);
    // Selecting the closest item and then clearing the selection moves the view to it while
    // CurrentSelection stays as it was.
    popup->SetTopIndex(prefix);
    popup->SetCurSel(prefix);
    popup->SetCurSel(-1);
}

void CQTKControlComboBox::CloseList()
{
    // Tracking mode 0 closes the list; a list that is not tracking is left alone.
    if (CommandBar && CommandBar->GetTrackingMode() != 0)
        CommandBar->SetTrackingMode(0, TRUE, FALSE);
}

// --- text and hint ---------------------------------------------------------------------------

CString CQTKControlComboBox::CachedText()
{
    // Shares the cache and dirty flag with SetWindowTextIfChanged.
    return QTKEditCachedText(EditCtrl, TextCache, TextDirty);
}

CString CQTKControlComboBox::GetEditText()
{
    const CString text = CachedText();
    // A shown hint reads as empty; with the hint "Search", a field holding "Search" returns ""
    // even if that text was typed.
    if (!text.IsEmpty() && text == GetEditHint())
        return CString();
    return text;
}

void CQTKControlComboBox::SetEditText(const CString& strText)
{
    // An empty value puts the hint back into the field.
    SetWindowTextIfChanged(strText.IsEmpty() ? GetEditHint() : strText);
}

CString CQTKControlComboBox::GetEditHint() const
{
    return QTKEditResolveHint(this, EditHint);
}

BOOL CQTKControlComboBox::IsShowingHint()
{
    return QTKEditShowsHint(EditCtrl, GetEditHint());
}

void CQTKControlComboBox::SetEditHint(LPCWSTR lpszHint)
{
    // The old hint is cleared first so it is not taken for typed text once the hint changes.
    if (IsShowingHint())
        SetWindowTextIfChanged(CString());
    EditHint = lpszHint;
    const CString hint = GetEditHint();
    // The new hint appears only when the field is empty.
    if (CachedText().IsEmpty() && !hint.IsEmpty())
        SetWindowTextIfChanged(hint);
}

void CQTKControlComboBox::SetWindowTextIfChanged(const CString& strText)
{
    QTKEditSetWindowTextIfChanged(EditCtrl, strText, TextCache, TextDirty);
}

void CQTKControlComboBox::ShowEditWindow()
{
    HWND edit = WindowOf(EditCtrl);
    if (!edit)
        return;
    // Shown only while in a collection, under a parent with a window, and visible; otherwise
    // hidden.
    const BOOL show = Controls && Parent && Parent->GetSafeHwnd() && IsVisible(0);
    ::SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                       (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CQTKControlComboBox::SetShellAutoCompleteFlags(int nFlags)
{
    // The flags are kept even without a window; SetRect applies them again when it creates one.
    ShellAutoCompleteFlags = nFlags;
    // The previous object is deleted first, which removes its hook.
    delete AutoCompleteWnd;
    AutoCompleteWnd = nullptr;
    HWND edit = WindowOf(EditCtrl);
    if (!edit || nFlags == 0)
        return;
    AutoCompleteWnd = new CQTKControlComboBoxAutoCompleteWnd;
    // Failure deletes the object, so a non-null AutoCompleteWnd is always attached to the current
    // window.
    if (FAILED(AutoCompleteWnd->Attach(edit, (DWORD)nFlags))) {
        delete AutoCompleteWnd;
        AutoCompleteWnd = nullptr;
    }
}

void CQTKControlComboBox::GetEditCharFormat(CHARFORMAT2W& cf)
{
    // The text looks grayed when the combo is disabled or shows its hint.
    QTKEditFillCharFormat(this, !ResolveEnabled() || IsShowingHint(), cf);
}

// --- layout ----------------------------------------------------------------------------------

void CQTKControlComboBox::SetLabelWidth(int nWidth)
{
    if (LabelWidth != nWidth) {
        LabelWidth = nWidth;
        // A dirty layout makes SetRect reposition the edit even when the rectangle is unchanged.
        LayoutDirty = TRUE;
    }
}

void CQTKControlComboBox::SetDropDownButtonWidth(int nWidth)
{
    if (DropDownButtonWidth != nWidth) {
        DropDownButtonWidth = nWidth;
        LayoutDirty = TRUE;
    }
}

CRect CQTKControlComboBox::GetDropDownButtonRect() const
{
    CRect rc = Rect;
    // Example: Rect from 0 to 100 with a 16-wide button gives a button from 84 to 100.
    rc.left = rc.right - DropDownButtonWidth;
    return rc;
}

void CQTKControlComboBox::AdjustEditRect(CRect& rc)
{
    // Without an icon id or a parent the rectangle is unchanged.
    if (EditIconId <= 0 || !Parent)
        return;
    CQTKImageManager* images = Parent->ResolveImageManager();
    if (!images)
        return;
    // Example: a 16-wide icon moves the left edge 18 to the right when the DPI scale is 1.
    if (CQTKImageManagerIcon* icon = images->GetImage((UINT)EditIconId, 0))
        rc.left += icon->GetWidth() + DpiScaleHorizontal(2);
}

void CQTKControlComboBox::SetRect(CRect rc)
{
    // Read before the window may be destroyed, so the text survives a recreation.
    const CString text = GetEditText();
    HWND edit = WindowOf(EditCtrl);
    // WindowReset forces one recreation of the window.
    if (EditCtrl && edit && WindowReset) {
        EditCtrl->DestroyWindow();
        WindowReset = FALSE;
        edit = nullptr;
    }
    // A mirrored window, or one under a different parent, is destroyed and created again under the
    // current parent.
    if (edit && ((::GetWindowLongW(edit, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ||
                 ::GetParent(edit) != (Parent ? Parent->GetSafeHwnd() : nullptr))) {
        EditCtrl->DestroyWindow();
        edit = nullptr;
    }
    // Nothing to do when the rectangle is unchanged, the layout is clean and any wanted window
    // exists.
    if (rc == Rect && (!EditCtrl || edit) && !LayoutDirty)
        return;
    Rect = rc;
    // Rect is updated even when no window can be made yet.
    if (!EditCtrl || !Parent || !Parent->GetSafeHwnd())
        return;

    if (!edit) {
        // On failure the edit object stays without a window, so a later SetRect tries again.
        if (!EditCtrl->CreateEditWindow(EditStyle | WS_CHILD | ES_AUTOHSCROLL, Parent))
            return;
        edit = EditCtrl->GetSafeHwnd();
        // A new window takes over the enabled state, the shell auto-complete and the text limit.
        if (!ResolveEnabled())
            ::EnableWindow(edit, FALSE);
        if (ShellAutoCompleteFlags != 0)
            SetShellAutoCompleteFlags(ShellAutoCompleteFlags);
        if (TextLimit != 0)
            ::SendMessageW(edit, EM_LIMITTEXT, (WPARAM)TextLimit, 0);
    }
    CQTKPaintManager* paintManager = ResolvePaintManager();
    ::SendMessageW(edit, WM_SETFONT, paintManager ? (WPARAM)paintManager->m_fntIconFont.GetSafeHandle() : 0, FALSE);
    ::SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EditCtrl->UpdateCharFormat();
    // Text is not rewritten while the user types in the focused edit.
    if (::GetFocus() != edit)
        SetEditText(text);
    EditCtrl->DrawnOnGlass = QTKIsControlOnGlass(paintManager, this);

    // Example: rc of 0,0 to 200,22 with LabelWidth 40, a 16-wide button and scale 1 gives an edit
    // from 44,3 to 181,19.
    CRect window(rc.left + DpiScaleHorizontal(4) + LabelWidth, rc.top + DpiScaleVertical(3),
                 rc.right - (DpiScaleHorizontal(3) + DropDownButtonWidth), rc.bottom - DpiScaleVertical(3));
    if (paintManager && paintManager->GetControlHeight() > 0)
        window.OffsetRect(0, 1);
    AdjustEditRect(window);
    ::MoveWindow(edit, window.left, window.top, window.Width(), window.Height(), TRUE);
    ShowEditWindow();
    // Cleared only after the layout has been applied.
    LayoutDirty = FALSE;
}

void CQTKControlComboBox::OnThemeChanged()
{
    LayoutDirty = TRUE;
}

void CQTKControlComboBox::OnCalcDynamicSize(DWORD dwMode)
{
    // A vertically docked bar hides the combo through the dock flag.
    if (dwMode & kModeVertical)
        SetHideFlags(HideFlags | qtkHideDock);
    else
        SetHideFlags(HideFlags & ~qtkHideDock);
}

void CQTKControlComboBox::SetHideFlags(DWORD dwFlags)
{
    // Unchanged flags cause no relayout.
    if (HideFlags == dwFlags)
        return;
    HideFlags = dwFlags;
    ShowEditWindow();
    MarkParentForRelayout();
}

void CQTKControlComboBox::OnEnabledChanged()
{
    if (HWND edit = WindowOf(EditCtrl)) {
        ::EnableWindow(edit, ResolveEnabled() ? TRUE : FALSE);
        EditCtrl->UpdateCharFormat();
    }
}

BOOL CQTKControlComboBox::IsCaptionVisible() const
{
    // Inside a popup bar the caption is always shown.
    if (Parent && Parent->GetType() == qtkBarTypePopup)
        return TRUE;
    const CString caption = GetCaption();
    if (caption.IsEmpty())
        return FALSE;
    const int style = ResolveStyle();
    return style == qtkButtonCaption || style == qtkButtonIconAndCaption || style == qtkButtonIconAndCaptionBelow ||
           ComboStyle == 1;
}

BOOL CQTKControlComboBox::IsEqual(CQTKControl* pOther) const
{
    // Equal only when the base class agrees and the other control is also a combo.
    return CQTKControlPopup::IsEqual(pOther) && DYNAMIC_DOWNCAST(CQTKControlComboBox, pOther) != nullptr;
}

BOOL CQTKControlComboBox::IsFocusable() const
{
    return TRUE;
}

BOOL CQTKControlComboBox::IsCustomizeResizeAllowed() const
{
    return TRUE;
}

int CQTKControlComboBox::GetCustomizeMinWidth() const
{
    // The smallest width still fits the label, the button and 5 more units.
    return 5 + LabelWidth + DropDownButtonWidth;
}

void CQTKControlComboBox::SetParent(CQTKCommandBar* pParent)
{
    // Same parent: only the base class runs, with no window changes.
    if (pParent == Parent) {
        CQTKControlPopup::SetParent(pParent);
        return;
    }
    CQTKControlPopup::SetParent(pParent);
    if (pParent) {
        CWnd* site = pParent->ResolveSiteWindow();
        // The list window gets the new parent's site window as its owner.
        if (CommandBar && CommandBar->GetSafeHwnd() && site && site->GetSafeHwnd())
            ::SetWindowLongPtrW(CommandBar->GetSafeHwnd(), GWLP_HWNDPARENT, (LONG_PTR)site->GetSafeHwnd());
    } else if (EditCtrl && EditCtrl->GetSafeHwnd()) {
        // A combo removed from its bar has its edit window scheduled for destruction.
        EditCtrl->DestroyWhenIdle(FALSE);
    }
}

void CQTKControlComboBox::OnRemoved()
{
    // As the edit: leaving the collection while focused gives the focus and the lock back.
    if (!Controls && Focused)
        SetFocused(FALSE);
    // With Controls null this hides the edit window.
    ShowEditWindow();
    if (!Controls && EditCtrl && EditCtrl->GetSafeHwnd())
        EditCtrl->DestroyWhenIdle(FALSE);
    CQTKControlPopup::OnRemoved();
}

void CQTKControlComboBox::OnActionChanged(int nProperty)
{
    CQTKControlPopup::OnActionChanged(nProperty);
    if (nProperty == qtkActionPropertyVisible)
        ShowEditWindow();
    else if (nProperty == 4 && CachedText().IsEmpty() && !GetEditHint().IsEmpty())
        SetWindowTextIfChanged(GetEditHint());
}

void CQTKControlComboBox::OnActionChanging(int nProperty)
{
    CQTKControlPopup::OnActionChanging(nProperty);
    // A shown hint is cleared before the property changes; OnActionChanged shows the hint resolved
    // afterwards.
    if (nProperty == 4 && IsShowingHint())
        SetWindowTextIfChanged(CString());
}

// --- copying ---------------------------------------------------------------------------------

void CQTKControlComboBox::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    // A null source or the combo itself is ignored.
    if (!pSource || pSource == this)
        return;
    if (CQTKControlComboBox* source = DYNAMIC_DOWNCAST(CQTKControlComboBox, pSource)) {
        EditStyle = source->EditStyle;
        ComboStyle = source->ComboStyle;
        // The text is set before the hint, so SetEditHint sees the copied text when deciding
        // whether to show the hint.
        SetEditText(source->GetEditText());
        SetEditHint(source->EditHint);
        SetEditable(source->DropDown);
        AutoComplete = source->AutoComplete;
        // Called after SetEditable; without a window the flags are only stored until SetRect
        // creates one.
        SetShellAutoCompleteFlags(source->ShellAutoCompleteFlags);
        EditIconId = source->EditIconId;
        DropDownItemCount = source->DropDownItemCount;
        TextLimit = source->TextLimit;
    }
    CQTKControlPopup::Copy(pSource, bRecursive);
}

CQTKControl* CQTKControlComboBox::Clone(BOOL bRecursive)
{
    // Uses the runtime class, so a subclass clones as the subclass.
    CQTKControlComboBox* copy = static_cast<CQTKControlComboBox*>(GetRuntimeClass()->CreateObject());
    copy->Copy(this, bRecursive);
    return copy;
}

// --- focus -----------------------------------------------------------------------------------

BOOL CQTKControlComboBox::IsFocused() const
{
    return Focused;
}

void CQTKControlComboBox::SetFocused(BOOL bFocused)
{
    // Repeated calls do nothing, which keeps the +1 and -1 mouse lock calls paired.
    if (Focused == bFocused)
        return;
    // The tracking, the selection and each focus notice reach owners that may remove this combo.
    CQTKTargetReference keep(this);
    Focused = bFocused;
    HWND edit = WindowOf(EditCtrl);
    if (bFocused) {
        // Saved so a cancelled choice can restore it.
        SavedSelection = GetCurSel();
        Executed = FALSE;
        if (edit && ::GetFocus() != edit)
            ::SetFocus(edit);
        if (Parent)
            Parent->SetTrackingMode(1, FALSE, FALSE);
        if (Parent)
            Parent->SetSelected(Index, 1);
        // Taken here and released in the unfocus branch.
        QTKMouseManagerChangeLock(+1);
        NotifyOwner(QTK_CBN_SETFOCUS);
    } else {
        // Leaving a non-editable combo, with its list closed and nothing executed, restores the
        // saved selection and reports a cancel.
        if (!Executed && !PopupOpen && !DropDown) {
            SetCurSel(SavedSelection);
            NotifyOwner(QTK_CBN_SELENDCANCEL);
        }
        QTKEditReturnFocus(Parent, edit);
        QTKMouseManagerChangeLock(-1);
        NotifyOwner(QTK_CBN_KILLFOCUS);
    }
    RedrawInParent();
}

void CQTKControlComboBox::OnEditSetFocus(HWND hwndPrevious)
{
    // The list selection, the popup that closes and the focus notices tell owners that may
    // remove this combo.
    CQTKTargetReference keep(this);
    // A shown hint is cleared so the user starts with an empty field.
    if (IsShowingHint())
        SetWindowTextIfChanged(CString());
    // Escape restores this text.
    TextAtFocus = GetEditText();
    QTKEditRememberFocusReturn(Parent, hwndPrevious);
    // Completion stays off until OnHookKeyDown sees a key other than Delete or Back.
    CompletionSuppressed = TRUE;
    SyncListSelection();
    // Closes another popup of the parent unless this combo's own list is open.
    if (Parent && !PopupOpen)
        Parent->SetPopupIndex(-1, FALSE);
    SetFocused(TRUE);
    // While focused, this combo holds the shell suggestion hook.
    if (AutoCompleteWnd)
        AutoCompleteWnd->SetActive(TRUE);
}

void CQTKControlComboBox::OnEditKillFocus()
{
    // The focus notices may remove this combo before its list is closed.
    CQTKTargetReference keep(this);
    const CString hint = GetEditHint();
    // An empty field shows the hint again after the focus leaves.
    if (!hint.IsEmpty() && EditCtrl && EditCtrl->GetSafeHwnd() && CachedText().IsEmpty())
        SetWindowTextIfChanged(hint);
    SetFocused(FALSE);
    if (PopupOpen && Parent)
        Parent->SetPopupIndex(-1, FALSE);
    // Releases the hook so another box can take it.
    if (AutoCompleteWnd)
        AutoCompleteWnd->SetActive(FALSE);
}

BOOL CQTKControlComboBox::SetSelected(int nSelected)
{
    // The selection and focus notices may remove this combo; it is read after them.
    CQTKTargetReference keep(this);
    const BOOL changed = CQTKControlPopup::SetSelected(nSelected);
    // On deselection the combo loses the focus, and its list closes unless the parent is a popup
    // bar.
    if (nSelected == 0) {
        SetFocused(FALSE);
        if (PopupOpen && Parent && Parent->GetPosition() != qtkBarPopup)
            CloseList();
    }
    // The character format follows the new selection state.
    if (changed && EditCtrl && EditCtrl->GetSafeHwnd())
        EditCtrl->UpdateCharFormat();
    return changed;
}

// --- clicks, execution and the list ----------------------------------------------------------

void CQTKControlComboBox::OnClick(BOOL bKeyboard, CPoint pt)
{
    // Clicks are ignored during IME composition.
    if (IsImeComposing())
        return;
    // Each step below tells owners that may remove this combo.
    CQTKTargetReference keep(this);
    // In customize mode a click starts a drag instead of acting.
    if (IsCustomizeMode()) {
        if (Parent)
            Parent->SetSelected(-1, 0);
        if (Parent)
            Parent->SetPopupIndex(-1, FALSE);
        CustomizeStartDrag(pt);
        return;
    }
    if (bKeyboard) {
        if (!ResolveEnabled())
            return;
        // The first keyboard press focuses the combo; the next one executes it.
        if (Focused)
            Execute();
        else
            SetFocused(TRUE);
        return;
    }
    // Clicking while focused with the list open closes the list.
    if (PopupOpen && Focused) {
        CloseList();
        return;
    }
    CQTKControlPopup::OnClick(bKeyboard, pt);
}

void CQTKControlComboBox::Execute()
{
    // The owner hears the choice before the command and may remove this combo meanwhile.
    CQTKTargetReference keep(this);
    // SELENDOK is sent for an item chosen in the open list, or for a focused non-editable combo.
    if ((GetCurSel() != -1 && PopupOpen) || (!DropDown && Focused))
        NotifyOwner(QTK_CBN_SELENDOK);
    // Executed keeps SetFocused and SetPopupOpen from reverting, and the chosen index becomes the
    // new saved selection.
    Executed = TRUE;
    SavedSelection = GetCurSel();
    CQTKControl::Execute();
}

BOOL CQTKControlComboBox::SetPopupOpen(BOOL bOpen)
{
    // The cancel notice may remove this combo before its list closes.
    CQTKTargetReference keep(this);
    if (bOpen) {
        // Opening starts a new choice from the current selection.
        Executed = FALSE;
        SavedSelection = GetCurSel();
    } else if (PopupOpen) {
        // Closing without executing always reports a cancel, but reverts only an unfocused
        // non-editable combo.
        if (!Executed) {
            if (!Focused && !DropDown)
                SetCurSel(SavedSelection);
            NotifyOwner(QTK_CBN_SELENDCANCEL);
        }
    }
    // The shell's suggestions are hidden when the combo's own list opens.
    if (AutoCompleteWnd && bOpen)
        AutoCompleteWnd->HideSuggestions();
    PopupOpen = bOpen;
    // The focus stays in the edit, so typing continues while the list is open.
    if (bOpen && EditCtrl && EditCtrl->GetSafeHwnd())
        ::SetFocus(EditCtrl->GetSafeHwnd());
    return CQTKControlPopup::SetPopupOpen(bOpen);
}

// --- keys and the wheel ----------------------------------------------------------------------

BOOL CQTKControlComboBox::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    if (!Focused)
        return qtkEditKeyNotHandled;
    // Closing the list, the focus, the list keys and the mnemonics tell owners that may remove
    // this combo.
    CQTKTargetReference keep(this);
    // Delete and Back turn completion off for the change they cause, so deleting a completed tail
    // does not complete it again.
    CompletionSuppressed = (nChar == VK_DELETE || nChar == VK_BACK);
    if (IsImeComposing())
        return qtkEditKeyToWindow;

    const BOOL alt = IsKeyDown(VK_MENU);
    switch (nChar) {
    // Return is left to the caller.
    case VK_RETURN:
        return qtkEditKeyNotHandled;
    case VK_ESCAPE: {
        CloseList();
        SetCurSel(SavedSelection);
        SetEditText(TextAtFocus);
        // Escape restores the selection and the text from focus time, but reports the key handled
        // only inside a popup bar.
        const BOOL inPopup = Parent && Parent->GetPosition() == qtkBarPopup;
        SetFocused(FALSE);
        return inPopup ? qtkEditKeyHandled : qtkEditKeyNotHandled;
    }
    case VK_TAB:
        // The Tab key goes on to later handling only with auto-complete and that flag; otherwise
        // it is swallowed.
        if (AutoCompleteWnd && (ShellAutoCompleteFlags & 0x8))
            break;
        return qtkEditKeyHandled;
    default:
        break;
    }
    // Alt without Ctrl tries the command bars' mnemonics first.
    if (EditCtrl && alt && !IsKeyDown(VK_CONTROL)) {
        if (CQTKCommandBars* manager = GetCommandBars())
            if (manager->ProcessMnemonic(nChar))
                return qtkEditKeyHandled;
    }
    // F4, or Alt with Up or Down, toggles the list.
    if ((nChar == VK_F4 && !alt) || ((nChar == VK_UP || nChar == VK_DOWN) && alt)) {
        OnClick(FALSE, CPoint(0, 0));
        return qtkEditKeyHandled;
    }
    // Shown shell suggestions take the page and arrow keys before the combo's list does.
    if (nChar != VK_TAB && AutoCompleteWnd && AutoCompleteWnd->TranslateKey(nChar, lParam))
        return qtkEditKeyHandled;
    // A non-editable combo sends every key to its list; an editable one sends only plain page and
    // arrow keys.
    const BOOL listKey = !DropDown || (!alt && (nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_UP ||
                                                nChar == VK_DOWN));
    if (listKey)
        if (CQTKControlComboBoxPopupBar* popup = GetComboPopup()) {
            popup->OnListKey(this, nChar, lParam);
            return qtkEditKeyHandled;
        }
    // All other keys go to the edit window.
    if (EditCtrl)
        return CQTKControlEdit::ForwardEditKey(EditCtrl, nChar);
    return qtkEditKeyToWindow;
}

BOOL CQTKControlComboBox::OnHookMouseWheel(UINT, short zDelta, int, int)
{
    CQTKControlComboBoxPopupBar* popup = GetComboPopup();
    // The wheel moves the selection only when the combo is focused, its list is closed, there is
    // no shell auto-complete and a popup exists.
    if (!Focused || PopupOpen || AutoCompleteWnd || !popup)
        return FALSE;
    // Example: zDelta 120 gives VK_UP; -120 and 0 give VK_DOWN.
    popup->OnListKey(this, zDelta <= 0 ? VK_DOWN : VK_UP, 0);
    return TRUE;
}

void CQTKControlComboBox::OnMouseMove(CPoint point)
{
    CQTKControlPopup::OnMouseMove(point);
    // Disabled or unselected combos have no hot part.
    if (!ResolveEnabled() || Selected == 0)
        return;
    const CRect button = GetDropDownButtonRect();
    int selected = Selected;
    // The hot state moves between the drop-down button and the body, and redraws only on a change.
    if (button.PtInRect(point))
        selected = QTK_COMBO_SELECTED_DROPDOWN;
    else if (Selected == QTK_COMBO_SELECTED_DROPDOWN)
        selected = 1;
    if (selected != Selected) {
        Selected = selected;
        RedrawInParent();
    }
}

// --- typing ----------------------------------------------------------------------------------

void CQTKControlComboBox::OnEditChanged()
{
    // The completion and the list selection tell the owner before the change notice.
    CQTKTargetReference keep(this);
    CQTKControlComboBoxPopupBar* popup = GetComboPopup();
    // Completion happens only for user typing, with AutoComplete on, not suppressed, and a window
    // and popup present.
    if (!ProgrammaticChange && AutoComplete && !CompletionSuppressed && EditCtrl && EditCtrl->GetSafeHwnd() && popup) {
        const CString typed = CachedText();
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(EditCtrl->GetSafeHwnd(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        const DWORD length = (DWORD)typed.GetLength();
        // Example: typing "ap" with the caret at the end and an item "apple" fills "apple" and
        // selects "ple", characters 2 to 5.
        if (!typed.IsEmpty() && start == end && end == length) {
            const int match = popup->FindString(kSearchFromFirst, typed);
            if (match != -1) {
                CString item;
                popup->GetLBText(match, item);
                SetWindowTextIfChanged(item);
                // The completed tail stays selected; the caret stays after what was typed.
                ::SendMessageW(EditCtrl->GetSafeHwnd(), EM_SETSEL, (WPARAM)item.GetLength(), (LPARAM)length);
                ::SendMessageW(EditCtrl->GetSafeHwnd(), EM_SCROLLCARET, 0, 0);
            }
        }
        // At most one completion per key; OnHookKeyDown turns it back on.
        CompletionSuppressed = TRUE;
    }
    // The list follows the text after every change, and the owner hears of it afterwards.
    SyncListSelection();
    NotifyOwner(QTK_CBN_EDITCHANGE);
}

// --- drawing ---------------------------------------------------------------------------------

void CQTKControlComboBox::DrawComboText(CDC* pDC, CRect rc)
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!paintManager)
        return;
    const COLORREF normal = QTKEditColor(paintManager->m_clrEditTextColor, COLOR_WINDOWTEXT);
    const COLORREF grayed = QTKEditColor(paintManager->m_clrEditTextDisabledColor, COLOR_GRAYTEXT);
    const COLORREF highlighted = QTKEditColor(paintManager->m_clrEditTextHighlightColor, COLOR_HIGHLIGHTTEXT);
    const BOOL enabled = ResolveEnabled() ? TRUE : FALSE;

    // A focused non-editable face is filled with the highlight colour.
    if (!EditCtrl && enabled && Focused)
        pDC->FillSolidRect(CRect(rc.left - 1, rc.top + 1, rc.right - 1, rc.bottom - 1), GetIndexedColor(COLOR_HIGHLIGHT));

    // The icon is drawn at the left, vertically centred, and the text starts after it.
    if (EditIconId > 0 && Parent)
        if (CQTKImageManager* images = Parent->ResolveImageManager())
            if (CQTKImageManagerIcon* icon = images->GetImage((UINT)EditIconId, 0)) {
                const CSize size = paintManager->FitControlIconSize(icon, 0, 0, this, rc.Height(), rc.Height());
                const CPoint at(rc.left, rc.top + (rc.Height() - size.cy) / 2);
                paintManager->DrawImage(pDC, at, size, icon, FALSE, FALSE, enabled, FALSE, FALSE, FALSE);
                rc.left += size.cx + DpiScaleHorizontal(2);
            }

    // An editable combo's text is drawn by its edit window; only the icon is drawn here.
    if (EditCtrl)
        return;
    const CString text = GetListText();
    const CString hint = GetEditHint();
    HGDIOBJ oldFont = ::SelectObject(pDC->m_hDC, paintManager->m_fntIconFont.GetSafeHandle());
    const int oldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    // The selected text is drawn grayed when disabled and highlighted when focused; otherwise the
    // hint is drawn grayed only when enabled and unfocused.
    if (!text.IsEmpty()) {
        ::SetTextColor(pDC->m_hDC, !enabled ? grayed : (Focused ? highlighted : normal));
        ::DrawTextW(pDC->m_hDC, text, text.GetLength(), &rc, kFaceFormat);
    } else if (!hint.IsEmpty() && enabled && !Focused) {
        ::SetTextColor(pDC->m_hDC, grayed);
        ::DrawTextW(pDC->m_hDC, hint, hint.GetLength(), &rc, kFaceFormat);
    }
    ::SetBkMode(pDC->m_hDC, oldMode);
    ::SelectObject(pDC->m_hDC, oldFont);
}

void CQTKControlComboBox::DrawListItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CQTKControlComboBoxList* list = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, CommandBar);
    CQTKPaintManager* paintManager = ResolvePaintManager();
    // Item -1 has no row to draw.
    if (!list || !paintManager || !lpDrawItemStruct || lpDrawItemStruct->itemID == (UINT)-1)
        return;
    CDC dc;
    // The DC belongs to the caller; Detach at the end keeps the CDC from releasing it.
    dc.Attach(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CString text;
    list->GetLBText((int)lpDrawItemStruct->itemID, text);
    const COLORREF textColor =
        paintManager->GetRectangleTextColor(selected, FALSE, TRUE, FALSE, FALSE, qtkBarTypePopup, qtkBarPopup);
    if (selected)
        paintManager->DrawRectangle(&dc, rc, TRUE, FALSE, TRUE, FALSE, FALSE, qtkBarTypePopup, qtkBarPopup);
    else
        dc.FillSolidRect(rc, paintManager->LookupColor(COLOR_WINDOW));

    if (list->ListIconId != -1)
        if (CQTKImageManager* images = list->ResolveImageManager())
            if (CQTKImageManagerIcon* icon = images->GetImage((UINT)(list->ListIconId + (int)lpDrawItemStruct->itemID), 0)) {
                const CSize size = CQTKPaintManager::ScaleIconToFit(icon, rc.Height(), rc.Height());
                const CPoint at(rc.left + DpiScaleHorizontal(2), rc.top + (rc.Height() - size.cy) / 2);
                paintManager->DrawImage(&dc, at, size, icon, selected, FALSE, TRUE, FALSE, FALSE, FALSE);
                rc.left += size.cx + DpiScaleHorizontal(2);
            }

    // Adds a fixed 3-unit gap before the text.
    rc.left += DpiScaleHorizontal(3);
    HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, paintManager->m_fntIconFont.GetSafeHandle());
    const int oldMode = ::SetBkMode(dc.m_hDC, TRANSPARENT);
    ::SetTextColor(dc.m_hDC, textColor);
    ::DrawTextW(dc.m_hDC, text, text.GetLength(), &rc, kFaceFormat);
    ::SetBkMode(dc.m_hDC, oldMode);
    ::SelectObject(dc.m_hDC, oldFont);
    dc.Detach();
}

// Does nothing.
void CQTKControlComboBox::MeasureListItem(LPMEASUREITEMSTRUCT)
{
    // The list has set the row height already.
}
