// The real child window in which the text of an edit control or an editable combo box is edited.
// It is a rich-edit window in plain-text mode when the system has a rich-edit class (else a plain
// EDIT window), tracks IME compositions, offers Cut, Copy and Paste as a command-bar popup and
// paints itself opaque when its bar is drawn on glass.
//
// Ownership: the window object belongs to its owning control, which creates it, sets `Owner`,
// clears `Owner` and lets the object go (`DestroyWhenIdle`) when it goes. The window never deletes
// its owner; a window let go while one of its own messages is being handled deletes itself once
// that message is done.
#pragma once

#include <windows.h>
#include <richedit.h>

#include "platform/controls.h"
#include "platform/cstring.h"
#include "platform/geometry.h"

class CQTKCommandBar;
class CQTKControl;
class CQTKControlEdit;
class CQTKControlComboBox;

// Edit commands the window answers (the class library's standard ids).
const UINT QTK_ID_EDIT_COPY = 0xE122;
const UINT QTK_ID_EDIT_CUT = 0xE123;
const UINT QTK_ID_EDIT_PASTE = 0xE125;

// Posted to a combo's edit window when the shell's suggestion list shows.
const UINT QTK_WM_AUTOCOMPLETE_SHOWN = 0x2872;

// The rich-edit class the process uses, found once: the library that registers it, the class
// name, and whether it is newer than the oldest class (which lacks the Unicode text messages and
// the larger format record). An empty `ClassName` means plain EDIT windows.
struct RichEditInfo
{
    HMODULE Module = nullptr;
    CString ClassName;
    BOOL Version2 = FALSE;
};

class CQTKCommandBarEditCtrl : public CEdit
{
    DECLARE_DYNAMIC(CQTKCommandBarEditCtrl)
public:
    CQTKCommandBarEditCtrl();
    ~CQTKCommandBarEditCtrl() override;

    // The process-wide record, searched on first use.
    static const RichEditInfo& GetRichEditInfo();

    // Shows Cut, Copy and Paste as a popup bar of pOwner's manager at a client point of this
    // window. FALSE when the commands' texts cannot be loaded (nothing shown).
    virtual BOOL ShowContextMenu(CQTKControl* pOwner, CPoint point);
    // Creates the window (rich edit when available) with an empty rectangle and control id 0.
    virtual BOOL CreateEditWindow(DWORD dwStyle, CWnd* pParentWnd);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Destroys the window (and with bDelete the object) at once, or, while one of the window's own
    // messages is being handled, hides it, takes it off its parent and does so once that message
    // is done: the owner's answer to a focus or change notice can take the control away from
    // inside the rich edit's own processing of a click or a key, which goes on using the window
    // afterwards. The owner must not use the object after letting it go with bDelete.
    void DestroyWhenIdle(BOOL bDelete);
    // No message of the window's own is being handled.
    BOOL IsIdle() const { return m_nMessageDepth == 0; }

    // Whether an edit command applies now: Copy needs a selection, Cut a selection and a
    // writable, enabled window, Paste a writable, enabled window and text on the clipboard.
    BOOL UpdateEditCommandUI(UINT nID) const;
    // The whole window text (Unicode through the rich edit's own messages when it has them).
    void ReadWindowText(CString& strTarget) const;
    // What the edit windows of bar controls share: mouse moves reach the bar under the window
    // (null: nothing), and the text is kept in the owner's cache when the window goes.
    void ForwardMouseMoveToBar(CQTKCommandBar* pBar, UINT nFlags, CPoint point);
    void KeepTextOnDestroy(CString& strCache, BOOL& bDirty);
    // Shows the start of the text at once and selects all of it once the focusing click is over.
    void SelectAllAfterFocus();
    // Applies the owner's colours as the default character format and the background, unless
    // the window already has them: applying a format touches the whole text.
    void UpdateCharFormat();
    // Whether the window text equals the string; the lengths are compared first, so that a long
    // text is not read to learn that it is no hint.
    BOOL TextEquals(const CString& strText) const;
    // Replaces the text so that an owner sees one change, for the final text.
    void SetTextNoNotify(LPCWSTR lpszText);

    BOOL IsImeComposing() const { return ImeComposing; }
    BOOL IsRichEdit() const { return m_bRichEdit; }

    // The owner's colours for UpdateCharFormat; FALSE leaves the format alone.
    virtual BOOL QueryCharFormat(CHARFORMAT2W& cf);

    BOOL ImeComposing = FALSE;    // between the start and end of an IME composition
    BOOL DrawnOnGlass = FALSE;    // the bar is drawn on a composited frame
    BOOL SuppressChange = FALSE;  // the text is being replaced by program

protected:
    afx_msg LRESULT OnImeStartComposition(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnImeEndComposition(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    // The window was created from the rich-edit class (not a plain EDIT).
    BOOL m_bRichEdit = FALSE;
    // The format last applied to the window, valid while m_bFormatApplied.
    BOOL m_bFormatApplied = FALSE;
    CHARFORMAT2W m_cfApplied = {};

private:
    // Ends one message; the last one carries out a destruction that waited for it.
    void LeaveMessage();

    int m_nMessageDepth = 0;
    BOOL m_bDestroyWhenIdle = FALSE;
    BOOL m_bDeleteWhenIdle = FALSE;
};

// The edit window of a `CQTKControlEdit`: routes focus, mouse, keys and text changes to it.
class CQTKControlEditCtrl : public CQTKCommandBarEditCtrl
{
    DECLARE_DYNAMIC(CQTKControlEditCtrl)
public:
    CQTKControlEditCtrl();
    ~CQTKControlEditCtrl() override;

    BOOL QueryCharFormat(CHARFORMAT2W& cf) override;

    CQTKControlEdit* Owner = nullptr;  // not owned; cleared by the owner before it goes

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnToolTipUseParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditChange();
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};

// The edit window of an editable `CQTKControlComboBox`: the same routing, with the combo's
// differences (its list closes on a right click and when shell suggestions show).
class CQTKControlComboBoxEditCtrl : public CQTKCommandBarEditCtrl
{
    DECLARE_DYNAMIC(CQTKControlComboBoxEditCtrl)
public:
    CQTKControlComboBoxEditCtrl();
    ~CQTKControlComboBoxEditCtrl() override;

    BOOL QueryCharFormat(CHARFORMAT2W& cf) override;

    CQTKControlComboBox* Owner = nullptr;  // not owned; cleared by the owner before it goes

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnToolTipUseParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditChange();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnAutoCompleteShown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
