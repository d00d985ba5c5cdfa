// What the list placeholders share about the entries they generate after themselves: taking the
// previous ones away, and the recent-file rule of the menus' and the ribbon's lists.
#include "platform/file_title.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"

void QTKRemoveEntriesAfter(CQTKControl* pPlaceholder,
                           BOOL (*pfnIsEntry)(const CQTKControl* pControl, const CQTKControl* pPlaceholder))
{
    CQTKControls* controls = pPlaceholder ? pPlaceholder->GetControls() : nullptr;
    if (!controls)
        return;
    while (CQTKControl* next = controls->ControlAt(pPlaceholder->GetIndex() + 1)) {
        if (!pfnIsEntry(next, pPlaceholder))
            break;
        controls->Remove(next);
        if (controls->ControlAt(pPlaceholder->GetIndex() + 1) == next)
            break;   // refused: it stays, and so does everything after it
    }
}

int QTKRecentFileEntryCount(int nListSize)
{
    return nListSize < 0 ? 0 : (nListSize > QTK_RECENT_FILE_MAX_ENTRIES ? QTK_RECENT_FILE_MAX_ENTRIES : nListSize);
}

void QTKMarkRecentFileEntry(CQTKControl* pEntry, const CQTKControl* pPlaceholder)
{
    if (pEntry)
        pEntry->EntryOf = pPlaceholder;
}

BOOL QTKIsRecentFileEntryOf(const CQTKControl* pControl, const CQTKControl* pPlaceholder)
{
    return pControl && pPlaceholder && pControl->Temporary && pControl->EntryOf == pPlaceholder;
}

void QTKRemoveRecentFileEntries(CQTKControl* pPlaceholder)
{
    QTKRemoveEntriesAfter(pPlaceholder, &QTKIsRecentFileEntryOf);
}

CString QTKRecentFileTitle(const CString& strPath)
{
    const CString title = AfxGetFileTitle(strPath);
    return title.IsEmpty() ? strPath : title;
}
