// The placeholder for the application's most recently used files.
#include <vector>

#include "platform/recent_file_list.h"
#include "platform/winapp.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/pinable_recent_file_list.h"
#include "toolkit/commandbars/scroll_bar_ctrl.h"

QTK_IMPLEMENT_SERIAL(CQTKControlRecentFileList, CQTKControlButton, QTK_SERIAL_SCHEMA)

namespace
{
// The current directory with a trailing backslash, read whatever its length: the buffer takes
// the size the system reports, and a directory changed between the two reads is read again.
CString CurrentDirectoryWithSlash()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = ::GetCurrentDirectoryW((DWORD)buffer.size(), buffer.data());
        if (length == 0)
            return CString();
        if (length < buffer.size()) {
            CString directory(buffer.data(), (int)length);
            if (directory.Right(1) != L"\\")
                directory += L"\\";
            return directory;
        }
        buffer.assign(length + 1, L'\0');
    }
    return CString();
}
} // namespace

CQTKControlRecentFileList::CQTKControlRecentFileList() = default;

CRecentFileList* CQTKControlRecentFileList::GetRecentFileList()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pRecentFileList : nullptr;
}

int CQTKControlRecentFileList::GetFirstMruId()
{
    return QTK_ID_FILE_MRU_FIRST;
}

void CQTKControlRecentFileList::OnCalcDynamicSize(DWORD)
{
    CQTKControls* controls = GetControls();
    if (!controls)
        return;
    // The entries of the previous layout go even when the list went: they name its files.
    QTKRemoveRecentFileEntries(this);
    CRecentFileList* list = GetRecentFileList();
    if (!list)
        return;
    const int firstId = GetFirstMruId();
    const CString* first = RecentFileListItemAt(list, 0);
    if (IsCustomizeMode() || !first || first->IsEmpty()) {
        // An empty list shows as the placeholder's own entry, greyed; in customise mode it is
        // there to be moved.
        SetHideFlags(0);
        SetEnabled(IsCustomizeMode() ? TRUE : FALSE);
        return;
    }
    SetHideFlags(HideFlags | qtkHideGeneric);
    const CString directory = CurrentDirectoryWithSlash();
    const BOOL pinable = list->m_strSectionName == QTK_PINABLE_RECENT_FILE_LIST;

    CString name;
    const int entries = QTKRecentFileEntryCount(list->GetSize());
    for (int i = 0; i < entries && list->GetDisplayName(name, i, directory, directory.GetLength(), TRUE); ++i) {
        const QTKRecentFileListEntry* record = pinable ? QTKPinableRecentFileEntryAt(list, i) : nullptr;
        if (record && !record->strCaption.IsEmpty())
            name = record->strCaption;
        CQTKControl* entry = controls->Add(qtkControlButton, firstId + i, L"", Index + 1 + i, TRUE);
        if (!entry)
            break;
        QTKMarkRecentFileEntry(entry, this);
        entry->AssignCaption(FormatMenuItemText(name, i + 1));
        entry->Flags |= qtkFlagManualUpdate;
        entry->Parameter = *RecentFileListItemAt(list, i);
        if (i == 0) {
            entry->SetBeginGroup(Index != 0);
            if (Flags & qtkFlagWrapRow)
                entry->Flags |= qtkFlagWrapRow;
        }
        if (record && record->nIconId != entry->IconId) {
            entry->IconId = record->nIconId;
            entry->RedrawInParent();
        }
    }
}

CQTKControl* CQTKControlRecentFileList::Clone(BOOL bRecursive)
{
    CQTKControlRecentFileList* copy = new CQTKControlRecentFileList;
    copy->Copy(this, bRecursive);
    return copy;
}
