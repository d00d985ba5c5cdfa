// The gallery drop-down of combo boxes: the list interface mapped onto the bar's gallery, the
// keys while it is open, choosing with the mouse, and the combo's notifications on opening and
// closing.
#include "toolkit/commandbars/control_gallery_popup_bar.h"

#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"

QTK_IMPLEMENT_SERIAL(CQTKControlComboBoxGalleryPopupBar, CQTKControlComboBoxPopupBar, QTK_SERIAL_SCHEMA)

namespace
{
BOOL CaptionMatches(const CString& caption, LPCWSTR lpszText, int textLength, BOOL bExact)
{
    if (bExact)
        return caption.CompareNoCase(lpszText) == 0;
    if (caption.GetLength() < textLength)
        return FALSE;
    return ::CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, caption, textLength, lpszText, textLength) ==
           CSTR_EQUAL;
}
} // namespace

BEGIN_MESSAGE_MAP(CQTKControlComboBoxGalleryPopupBar, CQTKControlComboBoxPopupBar)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CQTKControlComboBoxGalleryPopupBar::CQTKControlComboBoxGalleryPopupBar() = default;

CQTKControlGallery* CQTKControlComboBoxGalleryPopupBar::GetGallery() const
{
    return DYNAMIC_DOWNCAST(CQTKControlGallery, ControlAt(0));
}

// --- the list interface ----------------------------------------------------------------------

int CQTKControlComboBoxGalleryPopupBar::GetCurSel() const
{
    CQTKControlGallery* gallery = GetGallery();
    return gallery ? gallery->GetHotItem() : -1;
}

void CQTKControlComboBoxGalleryPopupBar::SetCurSel(int nIndex)
{
    if (CQTKControlGallery* gallery = GetGallery())
        gallery->SetHotItem(nIndex);
}

int CQTKControlComboBoxGalleryPopupBar::SetTopIndex(int nIndex)
{
    CQTKControlGallery* gallery = GetGallery();
    return gallery ? gallery->ScrollToItem(nIndex) : -1;
}

void CQTKControlComboBoxGalleryPopupBar::GetLBText(int nIndex, CString& strText) const
{
    strText.Empty();
    CQTKControlGallery* gallery = GetGallery();
    if (CQTKControlGalleryItem* item = gallery ? gallery->GetItem(nIndex) : nullptr)
        strText = item->Caption;
}

int CQTKControlComboBoxGalleryPopupBar::GetCount() const
{
    CQTKControlGallery* gallery = GetGallery();
    return gallery ? gallery->GetItemCount() : -1;
}

int CQTKControlComboBoxGalleryPopupBar::FindString(int nStartAfter, LPCWSTR lpszText) const
{
    return FindItem(nStartAfter, lpszText, FALSE);
}

int CQTKControlComboBoxGalleryPopupBar::FindStringExact(int nStartAfter, LPCWSTR lpszText) const
{
    return FindItem(nStartAfter, lpszText, TRUE);
}

int CQTKControlComboBoxGalleryPopupBar::FindItem(int nStartAfter, LPCWSTR lpszText, BOOL bExact) const
{
    CQTKControlGallery* gallery = GetGallery();
    const int count = gallery ? gallery->GetItemCount() : 0;
    if (count <= 0 || !lpszText || !*lpszText)
        return -1;
    const int textLength = (int)::wcslen(lpszText);
    int index = (nStartAfter < -1 || nStartAfter + 1 >= count) ? 0 : nStartAfter + 1;
    for (int visited = 0; visited < count; ++visited, index = (index + 1) % count) {
        CQTKControlGalleryItem* item = gallery->GetItem(index);
        if (item && CaptionMatches(item->Caption, lpszText, textLength, bExact))
            return index;
    }
    return -1;
}

// --- opening and closing ---------------------------------------------------------------------

BOOL CQTKControlComboBoxGalleryPopupBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // Closing forgets the parent control: the combo is taken first, and held, with this popup,
    // through the notices that may let either go.
    CQTKTargetReference keep(this);
    CQTKControlComboBox* combo = GetComboBox();
    CQTKTargetReference holdCombo(combo);
    if (!CQTKControlComboBoxPopupBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard))
        return FALSE;
    if (nMode == 0) {
        if (combo)
            combo->NotifyOwner(QTK_CBN_CLOSEUP);
        return TRUE;
    }
    // The gallery takes the keys from the start, as if reached with the keyboard.
    if (CQTKControlGallery* gallery = GetGallery())
        SetSelected(gallery->GetIndex(), 2);
    if (combo) {
        combo->SyncListSelection();
        combo->NotifyOwner(QTK_CBN_DROPDOWN);
    }
    return TRUE;
}

// --- keys and the mouse ----------------------------------------------------------------------

int CQTKControlComboBoxGalleryPopupBar::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    CQTKControlComboBox* combo = GetComboBox();
    if (!combo)
        return CQTKPopupBar::OnHookKeyDown(nChar, lParam);
    // Return runs the combo only while the gallery itself is the bar's selected control.
    CQTKControlGallery* gallery = GetGallery();
    return OnEditingDropDownKey(combo, nChar, lParam, gallery && ControlAt(SelectedIndex) == gallery);
}

void CQTKControlComboBoxGalleryPopupBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CQTKControlComboBox* combo = GetComboBox();
    CQTKControlGallery* gallery = GetGallery();
    if (!combo || !gallery || !Controls || Controls->ControlFromPoint(point.x, point.y) != gallery) {
        CQTKControlComboBoxPopupBar::OnLButtonUp(nFlags, point);
        return;
    }
    // Executing closes the drop-down and may release the combo's last outside reference.
    combo->InternalAddRef();
    combo->OnSelChanged();
    combo->Execute();
    combo->InternalRelease();
}
