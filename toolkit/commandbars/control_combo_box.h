// The combo box of command bars (control type 5): a popup control whose popup bar is a drop-down
// list (or another combo popup such as a gallery) and which, with "DropDown" set, owns an edit
// window for typing. A combo without an edit window draws the selected item's text itself.
//
// The selection lives in the popup when the popup is a `CQTKControlComboBoxPopupBar`; with any
// other popup the combo keeps it in `CurrentSelection`. The saved selection and the executed flag
// decide between the confirm (9) and cancel (10) notifications when the list closes or the focus
// leaves.
//
// Ownership: the combo owns its edit window object (`EditCtrl`, present exactly while "DropDown"
// is set) and its auto-complete window; the list bar is the popup control's referenced popup bar.
// The edit window object keeps a plain pointer back to the combo, cleared before it is deleted.
#pragma once

#include <windows.h>
#include <richedit.h>

#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/control_popup.h"

class CQTKCommandBars;
class CQTKControlComboBoxAutoCompleteWnd;
class CQTKControlComboBoxEditCtrl;

// Owner notification codes of combo boxes (through `CQTKControl::NotifyOwner`).
const UINT QTK_CBN_SELCHANGE = 1;
const UINT QTK_CBN_SETFOCUS = 3;
const UINT QTK_CBN_KILLFOCUS = 4;
const UINT QTK_CBN_EDITCHANGE = 5;
const UINT QTK_CBN_DROPDOWN = 7;
const UINT QTK_CBN_CLOSEUP = 8;
const UINT QTK_CBN_SELENDOK = 9;
const UINT QTK_CBN_SELENDCANCEL = 10;

// The selected value of a combo whose drop-down button is hot.
const int QTK_COMBO_SELECTED_DROPDOWN = 5;

class CQTKControlComboBox : public CQTKControlPopup
{
    DECLARE_DYNCREATE(CQTKControlComboBox)
public:
    explicit CQTKControlComboBox(CQTKCommandBars* pCommandBars = nullptr);
    ~CQTKControlComboBox() override;

    // --- control operations ---
    void OnEnabledChanged() override;
    void SetFocused(BOOL bFocused) override;
    BOOL IsFocused() const override;
    void SetRect(CRect rc) override;
    BOOL IsCaptionVisible() const override;
    BOOL IsEqual(CQTKControl* pOther) const override;
    void SetHideFlags(DWORD dwFlags) override;
    void Execute() override;
    void OnCalcDynamicSize(DWORD dwMode) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void OnThemeChanged() override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    BOOL IsFocusable() const override;
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    BOOL OnHookMouseWheel(UINT nFlags, short zDelta, int x, int y) override;
    void SetParent(CQTKCommandBar* pParent) override;
    BOOL SetPopupOpen(BOOL bOpen) override;
    void OnMouseMove(CPoint point) override;
    BOOL SetSelected(int nSelected) override;
    BOOL IsCustomizeResizeAllowed() const override;
    int GetCustomizeMinWidth() const override;
    void OnRemoved() override;
    void OnActionChanged(int nProperty) override;
    void OnActionChanging(int nProperty) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // --- own virtual operations ---
    // The text of the combo popup's current item; empty without one.
    virtual CString GetListText();
    virtual void GetEditCharFormat(CHARFORMAT2W& cf);
    // The face of a combo without an edit window (icon, selected text or hint); called by themes.
    virtual void DrawComboText(CDC* pDC, CRect rc);
    virtual CString GetText();
    // The user changed the edit text: completion from the list, list sync, notification 5.
    virtual void OnEditChanged();
    // The selection changed: the item text goes into the edit window, notification 1.
    virtual void OnSelChanged();
    virtual CQTKControlComboBoxEditCtrl* CreateEditWindow();
    virtual void OnEditSetFocus(HWND hwndPrevious);
    virtual void OnEditKillFocus();
    virtual void AdjustEditRect(CRect& rc);
    // One owner-drawn row of the drop-down list.
    virtual void DrawListItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureListItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // --- editable state and selection ---
    void SetEditable(BOOL bEditable);
    BOOL IsEditable() const { return DropDown; }
    int GetCurSel() const;
    void SetCurSel(int nIndex);
    // Selects the list item that equals the typed text, else scrolls the first prefix match to
    // the top without selecting it.
    void SyncListSelection();
    // The combo popup when the popup is one, else null.
    CQTKControlComboBoxPopupBar* GetComboPopup() const;
    // Makes the open list leave tracking (closes it).
    void CloseList();

    // --- text, hint and edit window (as the edit control's) ---
    CString GetEditText();
    void SetEditText(const CString& strText);
    CString GetEditHint() const;
    void SetEditHint(LPCWSTR lpszHint);
    CString CachedText();
    void SetWindowTextIfChanged(const CString& strText);
    void ShowEditWindow();
    void SetShellAutoCompleteFlags(int nFlags);
    int GetShellAutoCompleteFlags() const { return ShellAutoCompleteFlags; }
    // Whether the edit window shows the hint now (hint non-empty and the window text equals it).
    BOOL IsShowingHint();
    CQTKControlComboBoxEditCtrl* GetEditCtrl() const { return EditCtrl; }
    CQTKControlComboBoxAutoCompleteWnd* GetAutoCompleteWnd() const { return AutoCompleteWnd; }

    // --- values the paint manager measures ---
    void SetLabelWidth(int nWidth);
    int GetLabelWidth() const { return LabelWidth; }
    void SetDropDownButtonWidth(int nWidth);
    int GetDropDownButtonWidth() const { return DropDownButtonWidth; }
    // The control rectangle from its left edge at right - drop-down button width.
    CRect GetDropDownButtonRect() const;

    // --- data (names in quotes are the persisted keys) ---
    CQTKControlComboBoxEditCtrl* EditCtrl = nullptr;   // owned
    BOOL DropDown = FALSE;                             // "DropDown"
    int ComboStyle = 0;                                // "ComboStyle": 1 shows the caption as a label
    int SavedSelection = -1;
    CString TextAtFocus;
    BOOL WindowReset = FALSE;
    BOOL LayoutDirty = FALSE;
    int LabelWidth = 0;
    int DropDownButtonWidth = 0;
    CString EditHint;                                  // "EditHint"
    BOOL AutoComplete = FALSE;                         // "AutoComplete"
    BOOL CompletionSuppressed = FALSE;
    int ShellAutoCompleteFlags = 0;                    // "ShellAutoCompleteFlags"
    BOOL Focused = FALSE;
    int EditIconId = 0;                                // "EditIconId"
    BOOL Executed = FALSE;
    int DropDownItemCount = 12;                        // "DropDownItemCount"
    CString TextCache;
    BOOL TextDirty = TRUE;
    int TextLimit = 0;                                 // "TextLimit"
    CQTKControlComboBoxAutoCompleteWnd* AutoCompleteWnd = nullptr;  // owned
    DWORD EditStyle = 0;                               // "EditStyle"
    int CurrentSelection = -1;
    BOOL ProgrammaticChange = FALSE;

private:
    // Creates the edit window object when missing and gives it this combo as owner.
    void EnsureEditWindowObject();
    void DeleteEditWindowObject();
    // Whether an IME composition runs in the edit window.
    BOOL IsImeComposing() const;
};
