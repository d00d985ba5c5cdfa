// Placeholders placed in a menu that expand into generated items each time their popup lays out:
// the MDI window list, the tab-group commands of a tabbed MDI client, the toolbar list (one entry
// per toolbar of the manager, to show or hide it), the verbs of the selected embedded object and
// the most recently used files. Generated items are temporary controls: never saved, replaced at
// every layout. In customise mode a placeholder shows itself instead, so that it can be moved.
#pragma once

#include "platform/cstring.h"
#include "toolkit/commandbars/control_button.h"

class CQTKControls;
class CRecentFileList;
class CWnd;

// --- entries generated after a placeholder ---------------------------------------------------

// Takes away the controls right after the placeholder for which the test holds, as a placeholder
// does with what its previous layout generated. The collection may refuse a removal: the walk then
// stops instead of asking for the same control for ever.
void QTKRemoveEntriesAfter(CQTKControl* pPlaceholder, BOOL (*pfnIsEntry)(const CQTKControl* pControl,
                                                                         const CQTKControl* pPlaceholder));

// The recent-file entries of a menu's list and of the ribbon's list follow one rule. Entry n runs
// the recent-file command first id + n; only sixteen such commands exist (the ids after them are
// the edit commands), so no list makes more entries than that, however long the application's
// list. Each entry is marked as its placeholder's, and a rebuild takes away exactly the marked
// ones: an application's own command placed after the list stays whatever its id, and a shorter
// list leaves nothing of a longer one behind.
const int QTK_RECENT_FILE_MAX_ENTRIES = 16;
int QTKRecentFileEntryCount(int nListSize);
void QTKMarkRecentFileEntry(CQTKControl* pEntry, const CQTKControl* pPlaceholder);
BOOL QTKIsRecentFileEntryOf(const CQTKControl* pControl, const CQTKControl* pPlaceholder);
void QTKRemoveRecentFileEntries(CQTKControl* pPlaceholder);
// What an entry shows of a path: its file title, or the whole path when it has none (a folder
// or a bare drive would otherwise show as its number alone).
CString QTKRecentFileTitle(const CString& strPath);

// A menu item's text: ampersands doubled, and for 1 to 9 the number as mnemonic ("&3 text"), 10
// as "1&0 text", larger numbers without mnemonic; 0 leaves the text alone.
CString FormatMenuItemText(const CString& strText, int nNumber);

// The command ids that stand for the lists.
const int QTK_ID_WINDOW_LIST = 35000;
const int QTK_ID_CUSTOMIZE = 35001;
const int QTK_ID_WORKSPACE_ACTIONS = 35002;
const int QTK_ID_RECENT_FILE_LIST = 35003;
const int QTK_ID_FILE_MRU_FIRST = 57616;
const int QTK_ID_OLE_VERB_FIRST = 57872;
const int QTK_ID_OLE_VERB_LAST = 57887;
const int QTK_ID_TOOLBAR_LIST = 59392;
// The text of the menu item that stands for the verbs of the selected embedded object.
const wchar_t QTK_OLE_VERBS_PLACEHOLDER[] = L"<<OLE VERBS GO HERE>>";

// The tabbed MDI client as the window list and the workspace actions read it: the items over all
// its tab groups in order, the foreground frame's selected item, and which tab-group commands
// apply now. Tabbed clients come with the tab subsystem, which registers how to find the one of
// an MDI client window; until one is registered, every MDI client is a plain one.
class IQTKTabClientWorkspace
{
public:
    virtual ~IQTKTabClientWorkspace() = default;
    // Whether the window list lists the tab items rather than the MDI children.
    virtual BOOL IsTabWorkspaceActive() const = 0;
    virtual int GetActiveItemId() const = 0;
    virtual int GetItemCount() const = 0;
    // FALSE for an index outside 0..GetItemCount()-1.
    virtual BOOL GetItemAt(int nIndex, int& nId, CString& strCaption, HWND& hWnd) const = 0;
    virtual BOOL IsWorkspaceCommandEnabled(int nCommand) const = 0;
};
// The finder answers the tab client of an MDI client window, or null; the object stays the
// finder's.
typedef IQTKTabClientWorkspace* (*QTKTabClientFinder)(HWND hWndMDIClient);
void QTKRegisterTabClientFinder(QTKTabClientFinder pfnFind);
IQTKTabClientWorkspace* QTKFindTabClient(HWND hWndMDIClient);

// The MDI child windows (or the tabbed client's items), the active one checked.
class CQTKControlWindowList : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlWindowList)
public:
    CQTKControlWindowList();
    void OnCalcDynamicSize(DWORD dwMode) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // Shared by every window list: the id of the first MDI child window (the latest layout may
    // move it to the range the active child's id lies in), the most entries listed, and whether
    // the entries are radio buttons rather than buttons.
    static int FirstMdiChildId;
    static int MaxWindows;
    static BOOL RadioItems;
};

// The tab-group commands that apply to the active MDI child of a tabbed MDI client.
class CQTKControlWorkspaceActions : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlWorkspaceActions)
public:
    CQTKControlWorkspaceActions();
    void OnCalcDynamicSize(DWORD dwMode) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

// The verbs of the embedded object selected in the site's active document, as a popup.
class CQTKControlOleItems : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlOleItems)
public:
    CQTKControlOleItems();
    void OnCalcDynamicSize(DWORD dwMode) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

// The application's most recently used files, numbered, names shortened below the current
// directory; an entry of the toolkit's pinnable list shows its own caption instead when it has
// one, and its own icon. An empty list shows the placeholder itself, disabled.
class CQTKControlRecentFileList : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlRecentFileList)
public:
    CQTKControlRecentFileList();
    void OnCalcDynamicSize(DWORD dwMode) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    // The application's list (null without one) and the command id of its first entry.
    virtual CRecentFileList* GetRecentFileList();
    virtual int GetFirstMruId();
};

class CQTKControlToolbars : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlToolbars)
public:
    // One toolbar's entry: executing it shows or hides the bar whose manager index is its "Tag".
    class CQTKControlToolbar : public CQTKControlButton
    {
        DECLARE_DYNCREATE(CQTKControlToolbar)
    public:
        CQTKControlToolbar();
        void Execute() override;
        CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    };

    CQTKControlToolbars();
    void OnCalcDynamicSize(DWORD dwMode) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // Inserts one entry for each listed toolbar of the manager before nIndex (the first starting
    // a group when bBeginGroup, and a row when bWrap), then, with bCustomize, the customise
    // command starting a group. Answers the number of controls inserted.
    static int InsertToolbarEntries(CQTKCommandBars* pManager, CQTKControls* pControls, int nIndex, int nId,
                                    BOOL bBeginGroup, BOOL bWrap, BOOL bCustomize);
};
