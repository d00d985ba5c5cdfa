// The recent-file list of the application button's popup.
#include <algorithm>

#include "platform/winapp.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_system_popup.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonControlSystemRecentFileList, CQTKRibbonControlSystemPopupBarListCaption,
                     QTK_SERIAL_SCHEMA)

CQTKRibbonControlSystemRecentFileList::CControlFileItem::CControlFileItem()
{
    m_bNumbered = TRUE;
}

CQTKRibbonControlSystemRecentFileList::CControlPinableFileItem::CControlPinableFileItem(
    CRecentFileList* pRecentFileList, int nIndex)
    : m_pRecentFileList(pRecentFileList), m_nIndex(nIndex)
{
    m_bNumbered = TRUE;
}

void CQTKRibbonControlSystemRecentFileList::CControlPinableFileItem::SetChecked(int nChecked)
{
    // The redraw happens only on a real change, but the write to the application's entry below
    // runs on every call.
    if (Checked != nChecked) {
        Checked = nChecked;
        RedrawInParent(TRUE);
    }
    // The pin lives in the application's list, so it outlasts this generated item.
    if (QTKRecentFileListEntry* pEntry = RecentFileListItemAt(m_pRecentFileList, m_nIndex))
        pEntry->bPinned = nChecked ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonControlSystemRecentFileList::CQTKRibbonControlSystemRecentFileList() = default;

CSize CQTKRibbonControlSystemRecentFileList::MeasureSize(CDC* pDC)
{
    return CQTKRibbonControlSystemPopupBarListCaption::MeasureSize(pDC);
}

void CQTKRibbonControlSystemRecentFileList::Draw(CDC* pDC)
{
    CQTKRibbonControlSystemPopupBarListCaption::Draw(pDC);
}

CRecentFileList* CQTKRibbonControlSystemRecentFileList::GetRecentFileList()
{
    CWinApp* pApp = AfxGetApp();
    // Null when there is no application object or it has no recent-file list.
    return pApp ? pApp->m_pRecentFileList : nullptr;
}

int CQTKRibbonControlSystemRecentFileList::GetFirstCommandId()
{
    return QTK_ID_FILE_MRU_FIRST;
}

CString CQTKRibbonControlSystemRecentFileList::FormatCaption(const CString& strTitle, int nNumber)
{
    CString strEscaped = strTitle;
    // Ampersands are doubled first, so a name such as "A&B" shows its ampersand instead of
    // underlining "B"; "A&B" with number 2 gives "&2 A&&B". Numbers outside 1 to 9 return only the
    // escaped title.
    strEscaped.Replace(L"&", L"&&");
    if (nNumber < 1 || nNumber > 9)
        return strEscaped;
    CString strCaption;
    strCaption.Format(L"&%i %s", nNumber, (LPCWSTR)strEscaped);
    return strCaption;
}

QTKRecentFileListEntry* CQTKRibbonControlSystemRecentFileList::RecentFileListItemAt(CRecentFileList* pList,
                                                                                   int nIndex)
{
    return QTKPinableRecentFileEntryAt(pList, nIndex);
}

void CQTKRibbonControlSystemRecentFileList::OnCalcDynamicSize(DWORD)
{
    CQTKControls* pControls = GetControls();
    if (!pControls)
        return;
    // The entries of the previous build go first, marked as this list's: an application's own
    // command placed after the list stays whatever its id, and a list that shrank or went leaves
    // none of its old entries.
    QTKRemoveRecentFileEntries(this);
    CRecentFileList* pList = GetRecentFileList();
    if (!pList || pList->m_arrNames.GetSize() == 0)
        return;
    const int nFirstId = GetFirstCommandId();
    // In customise mode the old entries are already gone and none are made: only the caption
    // stays, shown and enabled, so it can be moved as a single control.
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        SetEnabled(TRUE);
        return;
    }

    // The section name marks a list that the toolkit keeps records for, and titles and icons are
    // taken from those records; pins also need the pinnable class with pinning switched on.
    const BOOL bMarker = pList->m_strSectionName == QTK_PINABLE_RECENT_FILE_LIST;
    CQTKPinableRecentFileList* pPinable = dynamic_cast<CQTKPinableRecentFileList*>(pList);
    const BOOL bPinable = bMarker && pPinable && pPinable->m_bPinningEnabled;
    const int nNames = QTKRecentFileEntryCount(std::min(pList->GetSize(), (int)pList->m_arrNames.GetSize()));
    for (int n = 0; n < nNames; ++n) {
        const CString strPath = (*pList)[n];
        // The first empty path ends the build, so no entry is made after a gap.
        if (strPath.IsEmpty())
            break;
        CString strTitle = QTKRecentFileTitle(strPath);
        QTKRecentFileListEntry* pEntry = bMarker ? RecentFileListItemAt(pList, n) : nullptr;
        if (pEntry && !pEntry->strCaption.IsEmpty())
            strTitle = pEntry->strCaption;

        CQTKControl* pItem = bPinable ? static_cast<CQTKControl*>(new CControlPinableFileItem(pList, n))
                                      : static_cast<CQTKControl*>(new CControlFileItem());
        // Entry n takes the id nFirstId + n and the place n + 1 after the list, so entries follow
        // the caption in list order: the third file (n = 2) gets nFirstId + 2, place Index + 3 and
        // the caption "&3 title".
        pControls->InsertWithId(pItem, nFirstId + n, L"", Index + n + 1, TRUE);
        // QTKRemoveRecentFileEntries looks for this mark at the next layout, which is how stale
        // entries are found.
        QTKMarkRecentFileEntry(pItem, this);
        if (pEntry) {
            if (bPinable)
                pItem->SetChecked(pEntry->bPinned ? 1 : 0);
            if (pEntry->nIconId != pItem->IconId) {
                pItem->IconId = pEntry->nIconId;
                pItem->RedrawInParent();
            }
        }
        pItem->AssignCaption(FormatCaption(strTitle, n + 1));
        pItem->Flags = 0x48;
        // The full path becomes the tooltip and the parameter, while the caption shows only the
        // title.
        pItem->TooltipText = strPath;
        pItem->Parameter = strPath;
        pItem->DescriptionText.Empty();
    }
}

BOOL CQTKRibbonControlSystemRecentFileList::IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint,
                                                                     DROPEFFECT& dropEffect)
{
    // When the drop is accepted, dropEffect is left as the caller set it; when it is refused,
    // dropEffect is set to none.
    if (pCommandBar && pCommandBar->IsPopupBar())
        return TRUE;
    dropEffect = DROPEFFECT_NONE;
    return FALSE;
}

CQTKControl* CQTKRibbonControlSystemRecentFileList::Clone(BOOL bRecursive)
{
    CQTKRibbonControlSystemRecentFileList* pClone = new CQTKRibbonControlSystemRecentFileList();
    pClone->Copy(this, bRecursive);
    return pClone;
}
