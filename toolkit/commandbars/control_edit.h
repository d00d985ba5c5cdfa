// A single-line text box on a bar (control type 6). The control itself is drawn by the theme
// (label, frame, background, spin buttons, buddy button, icon); the text is edited in a child
// window of the bar created at the first layout. The control adds a grey hint while the box is
// empty, spin buttons, a buddy button, shell auto-complete, a digits-only input filter and the
// keyboard rules that let the box take part in its bar's keyboard navigation.
//
// Ownership: the control owns its edit window object (`EditWindow`) and its auto-complete object;
// both are deleted with it. The window handle may be destroyed and created again by layout; its
// text survives in the control's text cache.
#pragma once

#include <windows.h>
#include <richedit.h>

#include "toolkit/commandbars/control.h"

class CQTKControlEditCtrl;
class CQTKControlComboBoxAutoCompleteWnd;
class CQTKCommandBarEditCtrl;

// Owner notifications of edit controls.
const UINT QTK_CN_EDIT_CHANGED = 0x0300;
const UINT QTK_CN_SPIN_UP = 0x1008;
const UINT QTK_CN_SPIN_DOWN = 0x1009;
const UINT QTK_CN_BUDDY_BUTTON = 0x100A;

// The parent bar's timer that repeats a held spin button.
const UINT_PTR QTK_TIMER_SPIN_REPEAT = 435;

// Answers of `OnHookKeyDown` for edits and combos.
enum QTKEditKeyResult
{
    qtkEditKeyNotHandled = 0,  // the bar handles the key
    qtkEditKeyHandled = 1,     // the key is eaten
    qtkEditKeyToWindow = 2,    // the key goes on to the edit window
};

// Selected and pressed values of the parts of an edit.
enum QTKEditPart
{
    qtkEditPartNone = 0,
    qtkEditPartControl = 1,
    qtkEditPartSpinUp = 4,
    qtkEditPartSpinDown = 5,
    qtkEditPartBuddy = 6,
};

class CQTKControlEdit : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKControlEdit)
public:
    CQTKControlEdit();
    ~CQTKControlEdit() override;

    // --- overrides of the control base ---
    void OnEnabledChanged() override;
    void SetFocused(BOOL bFocused) override;
    BOOL IsFocused() const override;
    void SetRect(CRect rc) override;
    BOOL IsCaptionVisible() const override;
    BOOL IsEqual(CQTKControl* pOther) const override;
    void SetHideFlags(DWORD dwFlags) override;
    void OnCalcDynamicSize(DWORD dwMode) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void OnUnderlineActivate() override;
    void OnThemeChanged() override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    BOOL IsFocusable() const override;
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    void SetParent(CQTKCommandBar* pParent) override;
    void OnMouseMove(CPoint point) override;
    void OnMouseHover() override;
    BOOL SetSelected(int nSelected) override;
    BOOL IsCustomizeResizeAllowed() const override;
    int GetCustomizeMinWidth() const override;
    void OnRemoved() override;
    void OnActionChanged(int nProperty) override;
    void OnActionChanging(int nProperty) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // --- own virtual operations ---
    virtual CQTKControlEditCtrl* CreateEditWindow();
    // Draws the edit icon at x, centred between top and bottom (disabled form when disabled).
    virtual void DrawEditIcon(CDC* pDC, int x, int top, int bottom);
    virtual void OnEditSetFocus(HWND hPrevious);
    virtual void OnEditKillFocus();
    virtual void AdjustEditRect(CRect& rc);
    virtual void OnEditChanged();
    virtual void GetEditCharFormat(CHARFORMAT2W& cf);
    virtual void OnSpin(int nStep, int nDirection);

    // --- text and hint ---
    // The text, empty while the box shows its hint.
    CString GetEditText();
    // An empty text shows the hint instead.
    void SetEditText(const CString& strText);
    CString GetEditHint() const;
    void SetEditHint(const CString& strHint);
    CString CachedText();
    void SetWindowTextIfChanged(const CString& strText);
    // The window shows the hint now.
    BOOL IsShowingHint() const;

    // --- window ---
    void ShowEditWindow();
    CQTKControlEditCtrl* GetEditWindow() const { return EditWindow; }
    HWND GetEditHwnd() const;
    void SetReadOnly(BOOL bReadOnly);
    void SetTextLimit(int nLimit);
    void SetEditStyle(DWORD dwStyle);
    void SetShowSpinButtons(BOOL bShow);
    void SetBuddyButtonId(int nId);
    void SetEditIconId(int nId);
    void SetHasLabel(BOOL bHasLabel);
    // Destroys the window at the next layout (it is created again).
    void RequestWindowReset() { WindowReset = TRUE; }

    // --- parts ---
    CRect BuddyButtonRect() const;
    CRect SpinButtonsRect() const;
    void TrackSpinButtons(CPoint point);
    void TrackBuddyButton();

    // --- shell auto-complete and the digits-only filter ---
    void SetShellAutoCompleteFlags(int nFlags);
    int GetShellAutoCompleteFlags() const { return ShellAutoCompleteFlags; }
    CQTKControlComboBoxAutoCompleteWnd* GetAutoCompleteWnd() const { return AutoCompleteWnd; }
    // Stores the flag; installs or removes the filter when the subclass functions exist and the
    // window does. FALSE when the filter could not be installed.
    BOOL EnableNumericFilter(BOOL bOn);
    BOOL IsNumericFilterEnabled() const { return NumericFilter; }

    // Hands Ctrl+C/V/X/Z, Backspace and the navigation keys to the edit window as a key-down;
    // answers `qtkEditKeyHandled` when the window took it, else `qtkEditKeyToWindow`.
    static int ForwardEditKey(CWnd* pEdit, UINT nChar);
    // Whether the clipboard may be pasted into a digits-only box: its text is all digits, or it
    // is empty. A clipboard that cannot be read, or holds only what cannot be checked (rich text
    // without plain text, pictures), refuses the paste.
    static BOOL ClipboardHoldsDigitsOnly(HWND hWnd);
    // The same check, giving the text that passed (empty for an empty clipboard).
    static BOOL ReadClipboardDigits(HWND hWnd, CString& strDigits);
    // A paste into the digits-only window: the checked text replaces the selection, anything
    // else beeps and changes nothing.
    static void PasteDigits(HWND hWnd);
    // Whether the result of the window's finished input-method composition is all digits.
    static BOOL ImeResultHoldsDigitsOnly(HWND hWnd);
    // The value after one spin step from a text: its leading number plus step times direction,
    // moved on to the next multiple of the step, kept inside the int range.
    static int ComputeSpinValue(const CString& strText, int nStep, int nDirection);

    // --- test seams ---
    // The comctl32 version the filter's gate reads (major << 16 | minor); null reads the
    // module's own. While it is set, every gate decision looks the subclass functions up again
    // (so that hidden functions count); functions already found stay bound either way.
    static void SetComCtlVersionSeamForTests(DWORD (*pfnVersion)());
    // The clock that decides the size of held spin steps; null is GetTickCount.
    static void SetSpinClockForTests(DWORD (*pfnClock)());
    // The subclass functions were found.
    static BOOL HasSubclassFunctions();

    // --- data (the names in quotes are the persisted keys) ---
    CQTKControlEditCtrl* EditWindow = nullptr;   // owned
    BOOL HasLabel = FALSE;             // "HasLabel"
    BOOL ReadOnly = FALSE;             // "ReadOnly"
    int LabelWidth = 0;                // written by the paint manager when it measures
    BOOL LayoutDirty = FALSE;
    BOOL WindowReset = FALSE;
    CString EditHint;                  // "EditHint"
    BOOL Focused = FALSE;
    CString TextAtFocus;
    CString TextCache;
    BOOL TextDirty = TRUE;
    CQTKControlComboBoxAutoCompleteWnd* AutoCompleteWnd = nullptr;  // owned
    int ShellAutoCompleteFlags = 0;    // "ShellAutoCompleteFlags"
    DWORD EditStyle = 0;               // "EditStyle"
    BOOL ShowSpinButtons = FALSE;      // "ShowSpinButtons"
    int EditIconId = 0;                // "EditIconId"
    int TextLimit = 0;                 // "TextLimit"
    int BuddyButtonId = 0;             // "BuddyButtonId"
    BOOL NumericFilter = FALSE;

private:
    static LRESULT CALLBACK NumericFilterProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR uIdSubclass, DWORD_PTR dwRefData);
    // The gate: whether a filter can go on now (the version and the three subclass functions).
    // Fills the process-wide pointers still missing from what it found.
    static BOOL BindSubclassFunctions();
    void InstallNumericFilter(BOOL bOn);
    // The window handle exists.
    BOOL HasWindow() const;
    // Creates the auto-complete object on the current window with the stored flags; it is
    // deleted again when the shell refuses it.
    void AttachAutoComplete();
    void DeleteAutoComplete();
    // Tells the auto-complete object that the box became active or inactive.
    void SetAutoCompleteActive(BOOL bActive);
    // The auto-complete object took the key (its suggestion list is open).
    BOOL AutoCompleteTakesKey(UINT nChar);
    void ApplySelectedPart(int nPart);
};
