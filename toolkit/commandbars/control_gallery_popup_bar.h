// The gallery drop-down of a combo box: a combo popup bar whose first control is a gallery, and
// which answers the combo's list interface from that gallery (the hot item is the selection, the
// items' captions are the rows). Releasing the button over the gallery chooses for the combo.
//
// Ownership: the gallery belongs to the bar's collection like any control; the items belong to
// the collection of the gallery's action.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/control_combo_list.h"

class CQTKControlGallery;

class CQTKControlComboBoxGalleryPopupBar : public CQTKControlComboBoxPopupBar
{
    DECLARE_DYNCREATE(CQTKControlComboBoxGalleryPopupBar)
public:
    CQTKControlComboBoxGalleryPopupBar();

    // --- bar operations ---
    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    int OnHookKeyDown(UINT nChar, LPARAM lParam) override;

    // --- the list interface on the gallery ---
    int GetCurSel() const override;
    int FindString(int nStartAfter, LPCWSTR lpszText) const override;
    int FindStringExact(int nStartAfter, LPCWSTR lpszText) const override;
    int SetTopIndex(int nIndex) override;
    void SetCurSel(int nIndex) override;
    void GetLBText(int nIndex, CString& strText) const override;
    int GetCount() const override;

    // The first control when it is a gallery, else null.
    CQTKControlGallery* GetGallery() const;
    // The first item after nStartAfter (wrapping once) whose caption equals the text (bExact,
    // ignoring case) or begins with it; -1 for an empty text, no items or no match.
    int FindItem(int nStartAfter, LPCWSTR lpszText, BOOL bExact) const;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
