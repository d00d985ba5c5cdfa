// The two placeholders that read the site's MDI client: the window list and the tab-group
// commands of a tabbed client.
#include <vector>

#include "platform/mdi_frame_wnd.h"
#include "platform/winapp.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"

QTK_IMPLEMENT_SERIAL(CQTKControlWindowList, CQTKControlButton, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKControlWorkspaceActions, CQTKControlButton, QTK_SERIAL_SCHEMA)

namespace
{
QTKTabClientFinder g_tabClientFinder = nullptr;

// The help topic and description every window entry shares.
const int kWindowEntryHelpId = 61215;

// The MDI child ids the system hands out from a first id of 1 or of 0x8000 (the first id follows
// the range the active child lies in).
const int kLowChildIdFirst = 1;
const int kLowChildIdLast = 46;
const int kHighChildIdFirst = 0x8000;
const int kHighChildIdLast = 0x802E;

// The tab-group commands: those a placeholder offers, in the order it offers them, and the whole
// range its earlier layouts may have left behind.
const int kWorkspaceCommands[] = {9157, 9158, 9155, 9156, 9248};
bool IsWorkspaceCommandId(int nId)
{
    return (nId >= 9155 && nId <= 9158) || (nId >= 9248 && nId <= 9251);
}

BOOL IsWorkspaceEntry(const CQTKControl* pControl, const CQTKControl*)
{
    return IsWorkspaceCommandId(pControl->GetID());
}

BOOL IsWindowEntry(const CQTKControl* pControl, const CQTKControl*)
{
    return pControl->Temporary && pControl->GetID() >= CQTKControlWindowList::FirstMdiChildId;
}

// The site window of a placeholder: its bar's, else its manager's.
CWnd* PlaceholderSite(const CQTKControl* pControl)
{
    if (CQTKCommandBar* bar = pControl->GetParent())
        return bar->ResolveSiteWindow();
    return QTKManagerSiteWindow(pControl->GetCommandBars());
}

HWND MdiClientOf(const CQTKControl* pControl)
{
    CMDIFrameWnd* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, PlaceholderSite(pControl));
    if (!frame || !frame->m_hWndMDIClient || !::IsWindow(frame->m_hWndMDIClient))
        return nullptr;
    return frame->m_hWndMDIClient;
}

CString WindowText(HWND hWnd)
{
    const int length = ::GetWindowTextLengthW(hWnd);
    CString text;
    if (length > 0) {
        ::GetWindowTextW(hWnd, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

struct WindowEntry
{
    int id;
    CString caption;
};
} // namespace

void QTKRegisterTabClientFinder(QTKTabClientFinder pfnFind)
{
    g_tabClientFinder = pfnFind;
}

IQTKTabClientWorkspace* QTKFindTabClient(HWND hWndMDIClient)
{
    return g_tabClientFinder && hWndMDIClient ? g_tabClientFinder(hWndMDIClient) : nullptr;
}

// --- the window list ---------------------------------------------------------------------------

int CQTKControlWindowList::FirstMdiChildId = 0xFF00;
int CQTKControlWindowList::MaxWindows = 9;
BOOL CQTKControlWindowList::RadioItems = FALSE;

CQTKControlWindowList::CQTKControlWindowList() = default;

void CQTKControlWindowList::OnCalcDynamicSize(DWORD)
{
    CQTKControls* controls = GetControls();
    if (!controls)
        return;
    // Only entries this list made go: once the first child id has moved down to 1, an id test
    // alone would also take the menu's own commands that follow the list.
    QTKRemoveEntriesAfter(this, &IsWindowEntry);
    HWND client = MdiClientOf(this);
    if (IsCustomizeMode() || !client) {
        SetHideFlags(0);
        return;
    }
    SetHideFlags(HideFlags | qtkHideGeneric);

    std::vector<WindowEntry> entries;
    int activeId = 0;
    IQTKTabClientWorkspace* tabs = QTKFindTabClient(client);
    if (tabs && tabs->IsTabWorkspaceActive()) {
        activeId = tabs->GetActiveItemId();
        const int count = tabs->GetItemCount();
        for (int i = 0; i < count; ++i) {
            WindowEntry entry = {0, CString()};
            HWND window = nullptr;
            if (tabs->GetItemAt(i, entry.id, entry.caption, window) && window)
                entries.push_back(entry);
        }
    } else {
        HWND active = (HWND)::SendMessageW(client, WM_MDIGETACTIVE, 0, 0);
        if (active) {
            activeId = ::GetDlgCtrlID(active);
            if (activeId >= kLowChildIdFirst && activeId <= kLowChildIdLast)
                FirstMdiChildId = kLowChildIdFirst;
            else if (activeId >= kHighChildIdFirst && activeId <= kHighChildIdLast)
                FirstMdiChildId = kHighChildIdFirst;
        }
        for (int id = FirstMdiChildId;; ++id) {
            HWND child = ::GetDlgItem(client, id);
            if (!child)
                break;
            // The child's own state: a frame not shown yet still lists the children it will show.
            if (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)
                entries.push_back(WindowEntry{id, WindowText(child)});
            if ((int)entries.size() >= MaxWindows)
                break;
        }
    }

    CString description;
    if (!entries.empty())
        description.LoadString(kWindowEntryHelpId);
    const int count = (int)entries.size() < MaxWindows ? (int)entries.size() : MaxWindows;
    for (int i = 0; i < count; ++i) {
        CQTKControl* entry = RadioItems ? static_cast<CQTKControl*>(new CQTKControlRadioButton())
                                        : static_cast<CQTKControl*>(new CQTKControlButton());
        controls->InsertWithId(entry, entries[i].id, L"", Index + 1 + i, TRUE);
        entry->AssignCaption(FormatMenuItemText(entries[i].caption, i + 1));
        entry->Flags |= qtkFlagManualUpdate;
        entry->HelpId = kWindowEntryHelpId;
        entry->DescriptionText = description;
        entry->SetChecked(entries[i].id == activeId ? 1 : 0);
        if (i == 0) {
            entry->SetBeginGroup(TRUE);
            if (Flags & qtkFlagWrapRow)
                entry->Flags |= qtkFlagWrapRow;
        }
    }
}

CQTKControl* CQTKControlWindowList::Clone(BOOL bRecursive)
{
    CQTKControlWindowList* copy = new CQTKControlWindowList;
    copy->Copy(this, bRecursive);
    return copy;
}

// --- the workspace actions ---------------------------------------------------------------------

CQTKControlWorkspaceActions::CQTKControlWorkspaceActions() = default;

void CQTKControlWorkspaceActions::OnCalcDynamicSize(DWORD)
{
    CQTKControls* controls = GetControls();
    if (!GetParent() || !controls)
        return;
    QTKRemoveEntriesAfter(this, &IsWorkspaceEntry);
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        return;
    }
    IQTKTabClientWorkspace* tabs = QTKFindTabClient(MdiClientOf(this));
    if (!tabs)
        return;
    SetHideFlags(HideFlags | qtkHideGeneric);
    int inserted = 0;
    for (int command : kWorkspaceCommands) {
        if (!tabs->IsWorkspaceCommandEnabled(command))
            continue;
        CQTKControl* button = controls->Add(qtkControlButton, command, L"", Index + 1 + inserted, TRUE);
        if (!button)
            continue;
        button->Flags |= qtkFlagManualUpdate;
        if (inserted == 0) {
            button->SetBeginGroup(BeginGroup);
            if (Flags & qtkFlagWrapRow)
                button->Flags |= qtkFlagWrapRow;
        }
        ++inserted;
    }
}

CQTKControl* CQTKControlWorkspaceActions::Clone(BOOL bRecursive)
{
    CQTKControlWorkspaceActions* copy = new CQTKControlWorkspaceActions;
    copy->Copy(this, bRecursive);
    return copy;
}
