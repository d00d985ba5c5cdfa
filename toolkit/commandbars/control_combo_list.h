// The drop-down parts of combo boxes. `CQTKControlComboBoxPopupBar` is the base of every combo
// drop-down: the small list interface (selection, search, item text, count, key navigation) that
// the combo works through; each kind of drop-down implements it. `CQTKControlComboBoxList` is the
// ordinary drop-down: a popup bar whose own window is a system LISTBOX, created when the list is
// first filled or opened (an empty list never opened has none), shown while the combo is open and
// hidden (never destroyed) when it closes; its rows are owner-drawn by the combo and follow the
// mouse.
//
// Ownership: the combo holds the list bar as its popup bar (one reference). `ParentControl` is the
// combo only while the list is open.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/popup_bar.h"

class CQTKControlComboBox;

class CQTKControlComboBoxPopupBar : public CQTKPopupBar
{
    DECLARE_DYNCREATE(CQTKControlComboBoxPopupBar)
public:
    CQTKControlComboBoxPopupBar();

    int OnHookKeyDown(UINT nChar, LPARAM lParam) override;

    // --- the list interface, in this order; the defaults answer "no list" ---
    virtual int GetCurSel() const;
    virtual int FindString(int nStartAfter, LPCWSTR lpszText) const;
    virtual int FindStringExact(int nStartAfter, LPCWSTR lpszText) const;
    virtual int SetTopIndex(int nIndex);
    virtual void SetCurSel(int nIndex);
    virtual void GetLBText(int nIndex, CString& strText) const;
    // Key navigation for the combo; TRUE when the key was used.
    virtual BOOL OnListKey(CQTKControlComboBox* pComboBox, UINT nChar, LPARAM lParam);
    virtual int GetCount() const;

    // The combo the drop-down is open for, else null.
    CQTKControlComboBox* GetComboBox() const;

protected:
    // The selection-changed step after a key: the combo learns the new selection and an edit
    // window selects its whole text.
    void AfterListKey(CQTKControlComboBox* pComboBox, int nPrevious);
    // A key on a drop-down that may sit over an editing window: unless the edit is composing
    // with an input method, Escape closes (a focused combo keeps its drop-down for the edit),
    // Tab is ignored and, with bReturnExecutes, Return runs the combo; the rest goes to
    // OnListKey. Answers as OnHookKeyDown does.
    int OnEditingDropDownKey(CQTKControlComboBox* pComboBox, UINT nChar, LPARAM lParam, BOOL bReturnExecutes);
};

class CQTKControlComboBoxList : public CQTKControlComboBoxPopupBar
{
    DECLARE_DYNCREATE(CQTKControlComboBoxList)
public:
    CQTKControlComboBoxList();
    ~CQTKControlComboBoxList() override;

    // --- bar operations ---
    BOOL CreatePopupWindow() override;
    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    BOOL Popup(CQTKControl* pControl, BOOL bSelectFirst) override;
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override;
    int OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void Copy(CQTKCommandBar* pSource, BOOL bRecursive = FALSE) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;

    // --- the list interface on the LISTBOX window ---
    int GetCurSel() const override;
    int FindString(int nStartAfter, LPCWSTR lpszText) const override;
    int FindStringExact(int nStartAfter, LPCWSTR lpszText) const override;
    int SetTopIndex(int nIndex) override;
    void SetCurSel(int nIndex) override;
    void GetLBText(int nIndex, CString& strText) const override;
    BOOL OnListKey(CQTKControlComboBox* pComboBox, UINT nChar, LPARAM lParam) override;

    // --- own operations ---
    // Creates the LISTBOX window when it is missing; TRUE when it exists.
    virtual BOOL CreateListWindow();
    virtual void DrawListItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureListItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // Row helpers on the window (LB_ADDSTRING, LB_GETCOUNT, ...); a list without a window has no
    // rows, and the first AddString makes the window.
    int AddString(LPCWSTR lpszText);
    int GetListCount() const;
    void ResetContent();
    // Height of the list window a popup with this many items opens with (rows capped by the
    // combo's `DropDownItemCount`, at least one row, 4 px of frame).
    int CalcListHeight(int nDropDownItemCount) const;

    int ListIconId = -1;   // "ListIconId": row i shows icon ListIconId + i; -1 none
    int PopupWidth = 0;    // width of the open list; below 1 the combo's width

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcCreateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()
};
