// The list placeholders of menus: which class a reserved id makes, the MDI window list (plain and
// tabbed clients), the tab-group commands, the embedded-object verbs, the recent files, their
// round trip through both stores, and the manager's toolbar context menu driven with real input.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/document.h"
#include "platform/mdi_frame_wnd.h"
#include "platform/memfile.h"
#include "platform/recent_file_list.h"
#include "platform/winapp.h"
#include "tests/common/named_store.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/pinable_recent_file_list.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
const wchar_t kChildClass[] = L"ListPlaceholderMdiChild";

// Registers the child class once per process; the static flag skips later calls. DefMDIChildProcW
// as the window procedure makes each child a plain MDI child. COLOR_WINDOW + 1 follows the Win32
// rule for a system-colour brush.
void RegisterChildClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefMDIChildProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kChildClass;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    registered = true;
}

// Asks the MDI client to create a visible 200 by 120 child with the given title. Returns the
// child's handle, or null if creation fails.
HWND CreateChild(HWND client, const wchar_t* title)
{
    MDICREATESTRUCTW create = {};
    create.szClass = kChildClass;
    create.szTitle = title;
    create.hOwner = ::GetModuleHandleW(nullptr);
    create.x = create.y = CW_USEDEFAULT;
    create.cx = 200;
    create.cy = 120;
    create.style = WS_VISIBLE;
    return (HWND)::SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&create);
}

// An MDI frame whose client hands out child ids from a chosen first id.
struct MdiSite
{
    // With the default first id, the frame makes its client in the usual way. With any other id,
    // the MDICLIENT window is built directly from a CLIENTCREATESTRUCT, so the client numbers its
    // children from that id: 1 gives the first child id 1 and the second id 2.
    explicit MdiSite(UINT firstChildId = 0xFF00)
    {
        RegisterChildClass();
        frame.CreateEx(0, AfxRegisterWndClass(0), L"mdi", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 600, 400,
                       nullptr, nullptr);
        if (firstChildId == 0xFF00) {
            frame.CreateClient(nullptr, nullptr);
        } else {
            CLIENTCREATESTRUCT ccs = {nullptr, firstChildId};
            frame.m_hWndMDIClient = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                                                      frame.m_hWnd, (HMENU)0xE900, ::GetModuleHandleW(nullptr), &ccs);
        }
    }
    // Puts the window list's shared settings back to their starting values. Tests move
    // FirstMdiChildId (the low-id test sees it become 1) and set RadioItems, and later tests must
    // start from the defaults.
    ~MdiSite()
    {
        if (frame.m_hWnd)
            frame.DestroyWindow();
        CQTKControlWindowList::FirstMdiChildId = 0xFF00;
        CQTKControlWindowList::RadioItems = FALSE;
    }
    CMDIFrameWnd frame;
};

// A popup bar placed in the site, holding the placeholder of the id between two commands.
struct Menu
{
    // The bar has only a site window and no manager. Its layout is "Before" (100), the
    // placeholder, then the "After" command (200 by default).
    Menu(CWnd* site, int placeholderId, int afterId = 200)
    {
        bar = CQTKPopupBar::CreatePopupBar(nullptr);
        bar->SiteWindow = site;
        bar->GetControls()->Add(qtkControlButton, 100)->Caption = L"Before";
        placeholder = bar->GetControls()->Add(qtkControlButton, placeholderId);
        bar->GetControls()->Add(qtkControlButton, afterId)->Caption = L"After";
    }
    ~Menu() { bar->InternalRelease(); }
    CQTKControls* Controls() const { return bar->GetControls(); }
    // The controls the latest layout put after the placeholder.
    std::vector<CQTKControl*> Generated() const
    {
        std::vector<CQTKControl*> made;
        // Scans from just after the placeholder and keeps only temporary controls. The menu's own
        // "After" command is never counted, even when generated entries sit before it.
        for (int i = placeholder->GetIndex() + 1; i < Controls()->GetCount(); ++i)
            if (Controls()->ControlAt(i)->Temporary)
                made.push_back(Controls()->ControlAt(i));
        return made;
    }
    CQTKPopupBar* bar = nullptr;
    CQTKControl* placeholder = nullptr;
};

// A tabbed client as the tab subsystem would describe it.
class FakeTabClient : public IQTKTabClientWorkspace
{
public:
    // One tab as GetItemAt reports it. A null window marks a tab the window list must skip.
    struct Item
    {
        int id;
        const wchar_t* caption;
        HWND window;
    };
    BOOL IsTabWorkspaceActive() const override { return workspaceActive; }
    int GetActiveItemId() const override { return activeId; }
    int GetItemCount() const override { return (int)items.size(); }
    // Out-of-range indexes return FALSE and leave the outputs untouched.
    BOOL GetItemAt(int nIndex, int& nId, CString& strCaption, HWND& hWnd) const override
    {
        if (nIndex < 0 || nIndex >= (int)items.size())
            return FALSE;
        nId = items[nIndex].id;
        strCaption = items[nIndex].caption;
        hWnd = items[nIndex].window;
        return TRUE;
    }
    // A command is enabled only if it appears in enabled; the order of that vector plays no part
    // in the answer.
    BOOL IsWorkspaceCommandEnabled(int nCommand) const override
    {
        for (int command : enabled)
            if (command == nCommand)
                return TRUE;
        return FALSE;
    }
    BOOL workspaceActive = TRUE;
    int activeId = 0;
    std::vector<Item> items;
    std::vector<int> enabled;
    // The MDI client handle this workspace answers for; FindFakeTabClient compares against it.
    HWND client = nullptr;
};
FakeTabClient* g_tabClient = nullptr;
// The finder registered with QTKRegisterTabClientFinder. It returns the fake only for its own
// client and null for any other, so other clients stay plain MDI clients.
IQTKTabClientWorkspace* FindFakeTabClient(HWND hWndMDIClient)
{
    return g_tabClient && g_tabClient->client == hWndMDIClient ? g_tabClient : nullptr;
}

// A recent-file placeholder reading a list of the test's instead of the application's.
class TestRecentFiles : public CQTKControlRecentFileList
{
public:
    // A null list stands for "no recent-file list at all".
    CRecentFileList* GetRecentFileList() override { return list; }
    CRecentFileList* list = nullptr;
};

// An embedded-object document whose selected item the test chooses.
class SelectionDocument : public COleDocument
{
public:
    // Returns whatever item the test set, for any view passed in.
    COleClientItem* GetPrimarySelectedItem(CWnd*) override { return selected; }
    COleClientItem* selected = nullptr;
};
class DocumentFrame : public CFrameWnd
{
public:
    CDocument* GetActiveDocument() override { return document; }
    CDocument* document = nullptr;
};
} // namespace

// Each row is a menu item whose id, and in one case its text, decides the class LoadMenu makes.
// The id 57872 makes the embedded-object list only with the text "<<OLE VERBS GO HERE>>"; with
// "Object" it stays a plain button. Every control keeps type qtkControlButton and its id.
TEST(ListPlaceholders, ReservedIdsAndMenuItemsMakeTheirListClasses)
{
    EnsureToolkitServices();
    struct Row
    {
        UINT id;
        const wchar_t* text;
        CRuntimeClass* made;
    } rows[] = {
        {35000, L"Windows", RUNTIME_CLASS(CQTKControlWindowList)},
        {35002, L"Tab groups", RUNTIME_CLASS(CQTKControlWorkspaceActions)},
        {57616, L"Recent file", RUNTIME_CLASS(CQTKControlRecentFileList)},
        {59392, L"Toolbars", RUNTIME_CLASS(CQTKControlToolbars)},
        {57872, L"<<OLE VERBS GO HERE>>", RUNTIME_CLASS(CQTKControlOleItems)},
        {57872, L"Object", RUNTIME_CLASS(CQTKControlButton)},
        // In a menu the recent files go by their first command, not by the list id.
        {35003, L"Recent", RUNTIME_CLASS(CQTKControlButton)},
        {35001, L"Customize", RUNTIME_CLASS(CQTKControlButton)},
    };
    HMENU menu = ::CreatePopupMenu();
    for (const Row& row : rows)
        ::AppendMenuW(menu, MF_STRING, row.id, row.text);
    CQTKCommandBar* bar = new CQTKCommandBar();
    CMenu wrapper;
    wrapper.Attach(menu);
    ASSERT_TRUE(bar->GetControls()->LoadMenu(&wrapper));
    // One control per row: eight in all.
    ASSERT_EQ((int)(sizeof(rows) / sizeof(rows[0])), bar->ControlCount());
    for (int i = 0; i < bar->ControlCount(); ++i) {
        SCOPED_TRACE(std::to_wstring(rows[i].id) + L" " + rows[i].text);
        CQTKControl* control = bar->ControlAt(i);
        EXPECT_EQ(rows[i].made, control->GetRuntimeClass());
        EXPECT_EQ(qtkControlButton, control->GetType());
        EXPECT_EQ((int)rows[i].id, control->GetID());
        // A copy keeps the class, so customised menus keep their lists.
        CQTKControl* clone = control->Clone();
        EXPECT_EQ(rows[i].made, clone->GetRuntimeClass());
        clone->InternalRelease();
    }
    bar->InternalRelease();
}

TEST(WindowList, ListsNineChildrenChecksTheActiveOneAndNeverDuplicates)
{
    EnsureToolkitServices();
    MdiSite site;
    ASSERT_NE(nullptr, site.frame.m_hWndMDIClient);
    std::vector<HWND> children;
    // Twelve children titled "Camera N & map". The ampersand checks that captions escape it.
    for (int i = 1; i <= 12; ++i)
        children.push_back(CreateChild(site.frame.m_hWndMDIClient, (L"Camera " + std::to_wstring(i) + L" & map").c_str()));
    ASSERT_NE(nullptr, children.back());
    ::SendMessageW(site.frame.m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)children[0], 0);
    // A hidden child is skipped without ending the walk.
    ::ShowWindow(children[2], SW_HIDE);

    Menu menu(&site.frame, QTK_ID_WINDOW_LIST);
    CString description;
    // The expected description comes from string resource 61215, the same number each entry must
    // carry as its help id.
    description.LoadString(61215);
    // Two layouts in a row must give the same result: the second replaces the first's entries
    // instead of adding more.
    for (int layout = 0; layout < 2; ++layout) {
        SCOPED_TRACE(layout);
        menu.placeholder->OnCalcDynamicSize(0);
        EXPECT_TRUE(menu.placeholder->GetHideFlags() & qtkHideGeneric);
        std::vector<CQTKControl*> entries = menu.Generated();
        // Of twelve children, one hidden, only nine are listed. The walk skips child 3 and stops
        // after child 10, as childNumber spells out.
        ASSERT_EQ(9u, entries.size());
        // Before, placeholder, nine entries and After: 12 controls.
        ASSERT_EQ(1 + 1 + 9 + 1, menu.Controls()->GetCount());
        const int childNumber[] = {1, 2, 4, 5, 6, 7, 8, 9, 10};
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            CQTKControl* entry = entries[i];
            EXPECT_EQ(RUNTIME_CLASS(CQTKControlButton), entry->GetRuntimeClass());
            EXPECT_EQ(::GetDlgCtrlID(children[childNumber[i] - 1]), entry->GetID());
            CString expected;
            // The number is the entry's position and its mnemonic; the ampersand in the title is
            // doubled so it shows as text. For example, the third entry is child 4: "&3 Camera 4
            // && map".
            expected.Format(L"&%i Camera %i && map", i + 1, childNumber[i]);
            EXPECT_EQ(expected, entry->Caption);
            // Only the active child, the first entry, is checked, and only the first entry starts
            // a group.
            EXPECT_EQ(i == 0 ? 1 : 0, entry->GetChecked());
            EXPECT_EQ(i == 0, entry->GetBeginGroup() != FALSE);
            EXPECT_TRUE(entry->GetFlags() & qtkFlagManualUpdate);
            EXPECT_EQ(61215, entry->HelpId);
            EXPECT_EQ(description, entry->DescriptionText);
        }
        // The menu's own After command stays last.
        EXPECT_EQ(200, menu.Controls()->ControlAt(menu.Controls()->GetCount() - 1)->GetID());
    }
    // Radio entries when the shared setting asks for them.
    CQTKControlWindowList::RadioItems = TRUE;
    menu.placeholder->OnCalcDynamicSize(0);
    // With RadioItems set, the generated entries become radio buttons. MdiSite's destructor puts
    // the setting back.
    EXPECT_EQ(RUNTIME_CLASS(CQTKControlRadioButton), menu.Generated()[0]->GetRuntimeClass());
}

TEST(WindowList, LowChildIdsMoveTheFirstIdAndLeaveTheMenusOwnCommands)
{
    EnsureToolkitServices();
    // The client numbers its children from 1 instead of the default first id.
    MdiSite site(1);
    ASSERT_NE(nullptr, site.frame.m_hWndMDIClient);
    HWND first = CreateChild(site.frame.m_hWndMDIClient, L"One");
    HWND second = CreateChild(site.frame.m_hWndMDIClient, L"Two");
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(1, ::GetDlgCtrlID(first));
    // The command after the list has an id above the children's: it is the menu's own.
    Menu menu(&site.frame, QTK_ID_WINDOW_LIST, 30);
    for (int layout = 0; layout < 2; ++layout) {
        menu.placeholder->OnCalcDynamicSize(0);
        // The layout takes its first child id from the client, here 1.
        EXPECT_EQ(1, CQTKControlWindowList::FirstMdiChildId);
        std::vector<CQTKControl*> entries = menu.Generated();
        ASSERT_EQ(2u, entries.size());
        EXPECT_EQ(1, entries[0]->GetID());
        EXPECT_EQ(0, entries[0]->GetChecked());
        EXPECT_EQ(2, entries[1]->GetID());
        // The client activates each newly created child, so "Two" is the active one.
        EXPECT_EQ(1, entries[1]->GetChecked()) << "the latest child is the active one";
        // Before, placeholder, two entries and the command 30. Although 30 is an id above the
        // children's, the layout does not take it as a window entry.
        ASSERT_EQ(5, menu.Controls()->GetCount());
        EXPECT_EQ(30, menu.Controls()->ControlAt(4)->GetID());
    }
}

TEST(WindowList, ShowsItselfOutsideAnMdiFrameAndInCustomiseMode)
{
    EnsureToolkitServices();
    MdiSite site;
    CreateChild(site.frame.m_hWndMDIClient, L"One");
    Menu menu(&site.frame, QTK_ID_WINDOW_LIST);
    menu.placeholder->OnCalcDynamicSize(0);
    ASSERT_EQ(1u, menu.Generated().size());

    CQTKCommandBars manager;
    manager.SiteWindow = &site.frame;
    // A manager in customise mode makes the placeholder show itself with no entries, so it can be
    // edited like a plain command.
    menu.bar->CommandBars = &manager;
    manager.SetCustomizeMode(TRUE);
    menu.placeholder->OnCalcDynamicSize(0);
    manager.SetCustomizeMode(FALSE);
    EXPECT_TRUE(menu.Generated().empty());
    EXPECT_EQ(0u, menu.placeholder->GetHideFlags());
    // The bar is detached because manager is a local of this test that goes before menu does.
    menu.bar->CommandBars = nullptr;

    HostOwner plain;
    ASSERT_TRUE(plain.CreateOwner());
    Menu other(&plain, QTK_ID_WINDOW_LIST);
    // Outside an MDI frame, a placeholder hidden beforehand is shown again and nothing is
    // generated.
    other.placeholder->SetHideFlags(qtkHideGeneric);
    other.placeholder->OnCalcDynamicSize(0);
    EXPECT_TRUE(other.Generated().empty());
    EXPECT_EQ(0u, other.placeholder->GetHideFlags());
}

TEST(WindowList, ATabbedClientListsItsItemsThatHaveWindows)
{
    EnsureToolkitServices();
    MdiSite site;
    HWND child = CreateChild(site.frame.m_hWndMDIClient, L"Ignored while tabbed");
    FakeTabClient tabs;
    tabs.client = site.frame.m_hWndMDIClient;
    // Tab 502 has no window, so it gets no entry. The list numbers only the tabs it lists: 501 is
    // "&1" and 503 is "&2". The MDI child's own title is not used while the workspace is active.
    tabs.items = {{501, L"Lobby", child}, {502, L"No window", nullptr}, {503, L"Gate", child}};
    // The active tab id decides the checked entry: 503, the second entry.
    tabs.activeId = 503;
    g_tabClient = &tabs;
    QTKRegisterTabClientFinder(&FindFakeTabClient);
    Menu menu(&site.frame, QTK_ID_WINDOW_LIST);
    menu.placeholder->OnCalcDynamicSize(0);
    std::vector<CQTKControl*> entries = menu.Generated();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(501, entries[0]->GetID());
    EXPECT_EQ(CString(L"&1 Lobby"), entries[0]->Caption);
    EXPECT_EQ(0, entries[0]->GetChecked());
    EXPECT_EQ(503, entries[1]->GetID());
    EXPECT_EQ(CString(L"&2 Gate"), entries[1]->Caption);
    EXPECT_EQ(1, entries[1]->GetChecked());

    // With its tab workspace off, the client's MDI children are listed again.
    tabs.workspaceActive = FALSE;
    // The earlier entries are removed by hand, so Generated() afterwards holds only what the next
    // layout makes.
    for (CQTKControl* entry : entries)
        menu.Controls()->Remove(entry);
    menu.placeholder->OnCalcDynamicSize(0);
    ASSERT_EQ(1u, menu.Generated().size());
    EXPECT_EQ(CString(L"&1 Ignored while tabbed"), menu.Generated()[0]->Caption);
    // Unregistering and clearing the global leaves later tests with no tab client.
    QTKRegisterTabClientFinder(nullptr);
    g_tabClient = nullptr;
}

TEST(WorkspaceActions, OfferTheEnabledTabGroupCommandsInTheirOrder)
{
    EnsureToolkitServices();
    MdiSite site;
    Menu menu(&site.frame, QTK_ID_WORKSPACE_ACTIONS);
    // A plain MDI client: the placeholder is left as it is.
    menu.placeholder->OnCalcDynamicSize(0);
    EXPECT_TRUE(menu.Generated().empty());
    EXPECT_EQ(0u, menu.placeholder->GetHideFlags());

    FakeTabClient tabs;
    tabs.client = site.frame.m_hWndMDIClient;
    // Each row below replaces this set.
    tabs.enabled = {9248, 9155, 9157};
    g_tabClient = &tabs;
    QTKRegisterTabClientFinder(&FindFakeTabClient);
    struct Row
    {
        BOOL placeholderGroup;
        std::vector<int> enabled;
        std::vector<int> expected;
    } rows[] = {
        {TRUE, {9248, 9155, 9157}, {9157, 9155, 9248}},
        {FALSE, {9156, 9158, 9157, 9155, 9248}, {9157, 9158, 9155, 9156, 9248}},
        {TRUE, {}, {}},
    };
    for (const Row& row : rows) {
        tabs.enabled = row.enabled;
        menu.placeholder->SetBeginGroup(row.placeholderGroup);
        for (int layout = 0; layout < 2; ++layout) {
            menu.placeholder->OnCalcDynamicSize(0);
            std::vector<CQTKControl*> made = menu.Generated();
            ASSERT_EQ(row.expected.size(), made.size());
            for (size_t i = 0; i < made.size(); ++i) {
                EXPECT_EQ(row.expected[i], made[i]->GetID());
                EXPECT_EQ(i == 0 && row.placeholderGroup, made[i]->GetBeginGroup() != FALSE);
            }
            EXPECT_TRUE(menu.placeholder->GetHideFlags() & qtkHideGeneric);
            // Before, placeholder and After, plus one control per command made.
            EXPECT_EQ(3 + (int)made.size(), menu.Controls()->GetCount());
        }
    }
    QTKRegisterTabClientFinder(nullptr);
    g_tabClient = nullptr;
}

TEST(OleItems, HidesAndTakesAwayAnEarlierVerbPopupButOffersNoVerbsWithoutObjects)
{
    EnsureToolkitServices();
    DocumentFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"doc", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    SelectionDocument document;
    COleClientItem item;
    // The selected item holds no object, so no verbs can be offered.
    document.selected = &item;
    frame.document = &document;

    CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(nullptr);
    bar->SiteWindow = &frame;
    CQTKControl* placeholder = new CQTKControlOleItems();
    bar->GetControls()->InsertWithId(placeholder, QTK_ID_OLE_VERB_FIRST);
    // What a layout with verbs left behind: a popup marked as the verbs' own.
    bar->GetControls()->Add(qtkControlPopup, 0, L"OLEMENUPOPUP", -1, TRUE);
    bar->GetControls()->Add(qtkControlButton, 300);
    placeholder->OnCalcDynamicSize(0);
    // The layout removed the earlier verb popup and added nothing, leaving the placeholder and
    // command 300. The placeholder itself is hidden.
    ASSERT_EQ(2, bar->ControlCount());
    EXPECT_EQ(300, bar->ControlAt(1)->GetID());
    EXPECT_TRUE(placeholder->GetHideFlags() & qtkHideGeneric);
    // A following popup of the menu's own stays.
    bar->GetControls()->Add(qtkControlPopup, 0, L"", 1, FALSE);
    placeholder->OnCalcDynamicSize(0);
    EXPECT_EQ(3, bar->ControlCount());
    bar->InternalRelease();
    frame.DestroyWindow();
}

TEST(RecentFiles, EntriesAreNumberedRelativeToTheCurrentDirectoryAndAnEmptyListIsGreyed)
{
    EnsureToolkitServices();
    wchar_t directory[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, directory));
    std::wstring here = directory;
    // here ends in a backslash so it can be put straight in front of relative names.
    if (here.back() != L'\\')
        here += L'\\';

    CRecentFileList list(QTK_ID_FILE_MRU_FIRST, L"Recent File List", L"File%d", 4);
    CQTKCommandBar* bar = new CQTKCommandBar();
    bar->GetControls()->Add(qtkControlButton, 100);
    TestRecentFiles* placeholder = new TestRecentFiles();
    bar->GetControls()->InsertWithId(placeholder, QTK_ID_FILE_MRU_FIRST);
    placeholder->list = &list;
    // A command whose id is beyond the list's range stays.
    bar->GetControls()->Add(qtkControlButton, QTK_ID_FILE_MRU_FIRST + 6);

    placeholder->OnCalcDynamicSize(0);
    EXPECT_EQ(0u, placeholder->GetHideFlags());
    // With an empty list the placeholder stays shown but disabled, and no entries are added: 100,
    // the placeholder and FIRST + 6.
    EXPECT_EQ(0, placeholder->Enabled) << "an empty list shows a disabled entry";
    EXPECT_EQ(3, bar->ControlCount());

    // A recent-file list puts the newest file first, so list[0] is gate, list[1] lobby and list[2]
    // north.
    list.Add(L"C:\\Sites\\north & south.layout");
    list.Add((here + L"lobby.layout").c_str());
    list.Add((here + L"floors\\gate.layout").c_str());
    for (int layout = 0; layout < 2; ++layout) {
        placeholder->OnCalcDynamicSize(0);
        EXPECT_TRUE(placeholder->GetHideFlags() & qtkHideGeneric);
        // 100, placeholder, three entries and FIRST + 6: the entries sit at indexes 2 to 4 with
        // ids FIRST, FIRST + 1 and FIRST + 2.
        ASSERT_EQ(6, bar->ControlCount());
        // Files under the current directory are shown relative to it, and files elsewhere keep
        // their full path. Each ampersand in a path is doubled.
        const wchar_t* captions[] = {L"&1 floors\\gate.layout", L"&2 lobby.layout", L"&3 C:\\Sites\\north && south.layout"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CQTKControl* entry = bar->ControlAt(2 + i);
            EXPECT_EQ(QTK_ID_FILE_MRU_FIRST + i, entry->GetID());
            EXPECT_EQ(CString(captions[i]), entry->Caption);
            // The entry's parameter holds the full path from the list, whatever the caption shows.
            EXPECT_EQ(list[i], entry->Parameter);
            EXPECT_TRUE(entry->Temporary);
            EXPECT_TRUE(entry->GetFlags() & qtkFlagManualUpdate);
            EXPECT_EQ(i == 0, entry->GetBeginGroup() != FALSE) << "the placeholder is not the first control";
        }
        EXPECT_EQ(QTK_ID_FILE_MRU_FIRST + 6, bar->ControlAt(5)->GetID());
    }
    // At the top of its menu the first entry starts no group.
    bar->GetControls()->Remove(bar->ControlAt(0));
    placeholder->OnCalcDynamicSize(0);
    EXPECT_FALSE(bar->ControlAt(1)->GetBeginGroup());

    // In customise mode the placeholder is there, enabled, to be moved.
    CQTKCommandBars manager;
    bar->CommandBars = &manager;
    manager.SetCustomizeMode(TRUE);
    placeholder->OnCalcDynamicSize(0);
    manager.SetCustomizeMode(FALSE);
    // In customise mode the entries are taken away, leaving 100 and the placeholder.
    EXPECT_EQ(2, bar->ControlCount());
    EXPECT_EQ(0u, placeholder->GetHideFlags());
    EXPECT_EQ(1, placeholder->Enabled);
    // Detached before manager, a local, goes away.
    bar->CommandBars = nullptr;
    EXPECT_EQ(QTK_ID_FILE_MRU_FIRST, placeholder->GetFirstMruId());
    bar->InternalRelease();
}

TEST(RecentFiles, TheApplicationsListIsReadWhenThereIsOne)
{
    EnsureToolkitServices();
    CQTKCommandBar* bar = new CQTKCommandBar();
    // The reserved list id alone makes the recent-file class.
    CQTKControl* placeholder = bar->GetControls()->Add(qtkControlButton, QTK_ID_RECENT_FILE_LIST);
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKControlRecentFileList, placeholder));
    placeholder->SetHideFlags(qtkHideGeneric);
    {
        // The test runs without an application object, so there is no application list to read.
        ASSERT_EQ(nullptr, AfxGetApp());
        // Without a list nothing changes.
        placeholder->OnCalcDynamicSize(0);
        EXPECT_EQ(1, bar->ControlCount());
        EXPECT_EQ((DWORD)qtkHideGeneric, placeholder->GetHideFlags());

        // While this application exists, AfxGetApp returns it and the placeholder reads its list.
        // The block ends its life before the final check.
        CWinApp app(L"placeholders");
        app.m_pRecentFileList = new CRecentFileList(QTK_ID_FILE_MRU_FIRST, L"Recent File List", L"File%d", 4);
        app.m_pRecentFileList->Add(L"D:\\Archive\\night.layout");
        placeholder->OnCalcDynamicSize(0);
        ASSERT_EQ(2, bar->ControlCount());
        EXPECT_EQ(QTK_ID_FILE_MRU_FIRST, bar->ControlAt(1)->GetID());
        EXPECT_EQ(CString(L"&1 D:\\Archive\\night.layout"), bar->ControlAt(1)->Caption);
        // The placeholder is first in the bar, so its one entry starts no group.
        EXPECT_FALSE(bar->ControlAt(1)->GetBeginGroup());
    }
    EXPECT_EQ(nullptr, AfxGetApp());
    bar->InternalRelease();
}

// The list makes at most the sixteen recent-file commands: the ids after them are the edit
// commands (a nineteenth entry would run Copy). Laying out again takes away only the entries the
// list made, so the application's own commands placed after it stay, whatever their ids; a
// shorter list that replaces a longer one leaves none of the old entries behind.
TEST(RecentFiles, AtMostSixteenEntriesAndOnlyTheListsOwnAreTakenAwayAgain)
{
    EnsureToolkitServices();
    // The list holds 24 files, more than the sixteen entries the placeholder makes.
    CRecentFileList list(QTK_ID_FILE_MRU_FIRST, L"Recent File List", L"File%d", 24);
    for (int i = 0; i < 24; ++i) {
        wchar_t path[64];
        swprintf(path, 64, L"C:\\Plans\\plan%02d.layout", i);
        // The newest file comes first, so list[0] is plan23.layout and list[15] is plan08.layout.
        list.Add(path);
    }
    CQTKCommandBar* bar = new CQTKCommandBar();
    TestRecentFiles* placeholder = new TestRecentFiles();
    bar->GetControls()->InsertWithId(placeholder, QTK_ID_FILE_MRU_FIRST);
    placeholder->list = &list;
    const int copyId = QTK_ID_FILE_MRU_FIRST + 18;
    bar->GetControls()->Add(qtkControlButton, copyId);
    // An id inside the list's own range, yet a command of the menu's, not an entry.
    bar->GetControls()->Add(qtkControlButton, QTK_ID_FILE_MRU_FIRST + 3);

    for (int layout = 0; layout < 2; ++layout) {
        SCOPED_TRACE(layout);
        placeholder->OnCalcDynamicSize(0);
        // Placeholder, sixteen entries, then copyId and FIRST + 3. Entry i sits at index 1 + i
        // with id FIRST + i.
        ASSERT_EQ(1 + 16 + 2, bar->ControlCount());
        for (int i = 0; i < 16; ++i) {
            CQTKControl* entry = bar->ControlAt(1 + i);
            EXPECT_EQ(QTK_ID_FILE_MRU_FIRST + i, entry->GetID()) << i;
            EXPECT_TRUE(entry->Temporary) << i;
            EXPECT_EQ(list[i], entry->Parameter) << i;
        }
        EXPECT_EQ(copyId, bar->ControlAt(17)->GetID());
        EXPECT_FALSE(bar->ControlAt(17)->Temporary);
        EXPECT_EQ(QTK_ID_FILE_MRU_FIRST + 3, bar->ControlAt(18)->GetID());
        EXPECT_FALSE(bar->ControlAt(18)->Temporary);
    }

    CRecentFileList shorter(QTK_ID_FILE_MRU_FIRST, L"Recent File List", L"File%d", 4);
    shorter.Add(L"C:\\Plans\\only.layout");
    placeholder->list = &shorter;
    placeholder->OnCalcDynamicSize(0);
    // Only one entry is left. Neither of the menu's two commands is taken away.
    ASSERT_EQ(1 + 1 + 2, bar->ControlCount());
    EXPECT_EQ(CString(L"C:\\Plans\\only.layout"), bar->ControlAt(1)->Parameter);
    EXPECT_EQ(copyId, bar->ControlAt(2)->GetID());
    // Without a list the entries of the earlier one go too: they would name files no longer listed.
    placeholder->list = nullptr;
    placeholder->OnCalcDynamicSize(0);
    EXPECT_EQ(1 + 2, bar->ControlCount());
    bar->InternalRelease();
}

// A menu opened over the toolkit's pinnable list: an entry with a caption of its own shows it (the
// number still its mnemonic), one without shows its file name, and each shows its own icon; the
// same list kept under another section name is a plain list of numbered file names.
TEST(RecentFiles, AnOpenMenuShowsThePinnableEntriesOwnCaptionsAndIcons)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
    ::SetForegroundWindow(owner.m_hWnd);
    ::SetCursorPos(1200, 1000);
    CQTKCommandBarsOffice2000Theme* theme = new CQTKCommandBarsOffice2000Theme();
    theme->RefreshMetrics();
    const COLORREF red = RGB(220, 30, 30), blue = RGB(30, 60, 220);
    CQTKImageManager* images = new CQTKImageManager();
    images->SetIcon(CQTKImageManagerImageHandle(MakeOpaqueIcon(red, {}), FALSE), 9001, 16, 16, 0);
    images->SetIcon(CQTKImageManagerImageHandle(MakeOpaqueIcon(blue, {}), FALSE), 9002, 16, 16, 0);

    CWinApp app(L"pinned files");
    CQTKPinableRecentFileList* list = new CQTKPinableRecentFileList(QTK_ID_FILE_MRU_FIRST, L"File%d", 4);
    app.m_pRecentFileList = list;
    list->Add(L"C:\\Sites\\gate.layout");
    list->Add(L"C:\\Sites\\lobby.layout");
    list->Add(L"C:\\Sites\\north.layout");
    list->EntryAt(0)->strCaption = L"North & entrance plan";
    list->EntryAt(0)->nIconId = 9001;
    list->EntryAt(2)->nIconId = 9002;

    struct Case
    {
        const char* name;
        const wchar_t* section;
        const wchar_t* page;
        const wchar_t* captions[3];
        int icons[3];
        COLORREF colours[3];  // CLR_NONE: no icon in the row
    };
    const Case cases[] = {
        {"pinnable",
         QTK_PINABLE_RECENT_FILE_LIST,
         L"popup-pinnable-recent-files",
         {L"&1 North && entrance plan", L"&2 C:\\Sites\\lobby.layout", L"&3 C:\\Sites\\gate.layout"},
         {9001, 0, 9002},
         {red, CLR_NONE, blue}},
        {"another section",
         L"Recent File List",
         L"popup-plain-recent-files",
         {L"&1 C:\\Sites\\north.layout", L"&2 C:\\Sites\\lobby.layout", L"&3 C:\\Sites\\gate.layout"},
         {0, 0, 0},
         {CLR_NONE, CLR_NONE, CLR_NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->m_strSectionName = c.section;
        CQTKPopupBar* menu = CQTKPopupBar::CreatePopupBar(nullptr);
        menu->OwnerWindow = &owner;
        menu->SiteWindow = &owner;
        menu->SetPaintManager(theme);
        menu->SetImageManager(images);
        menu->GetControls()->Add(qtkControlButton, 100)->Caption = L"&Open...";
        CQTKControl* placeholder = menu->GetControls()->Add(qtkControlButton, QTK_ID_RECENT_FILE_LIST);
        menu->GetControls()->Add(qtkControlButton, 101)->Caption = L"E&xit";
        ASSERT_TRUE(menu->PopupAt(300, 100));
        // Wine shows the popup on the display only once this thread has read its messages.
        PumpMessages();

        ASSERT_EQ(6, menu->ControlCount());
        const screen_shots::Shot shot =
            screen_shots::capture(menu->m_hWnd, screen_shots::Activation::asItStands);
        ASSERT_FALSE(shot.empty());
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", c.page).empty());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CQTKControl* entry = menu->ControlAt(placeholder->GetIndex() + 1 + i);
            EXPECT_EQ(QTK_ID_FILE_MRU_FIRST + i, entry->GetID());
            EXPECT_STREQ(c.captions[i], (LPCWSTR)entry->Caption);
            EXPECT_EQ(c.icons[i], entry->IconId);
            EXPECT_EQ((*list)[i], entry->Parameter);
            CRect row = entry->GetRect();
            row.OffsetRect(shot.client.left, shot.client.top);
            for (COLORREF colour : {red, blue}) {
                const double share = screen_shots::share(shot, row, colour, 24);
                if (colour == c.colours[i])
                    EXPECT_GT(share, 0.02) << "its icon in the row";
                else
                    EXPECT_LT(share, 0.002) << "no icon of " << screen_shots::hex(colour) << " in the row";
            }
        }
        menu->SetTrackingMode(0, TRUE, FALSE);
        menu->InternalRelease();
    }
    images->InternalRelease();
    theme->InternalRelease();
    PumpMessages();
}

namespace
{
// Thrown by a collection asked again and again to remove a control it refuses to let go.
struct RunawayRemoval
{
};

// With refuse set, each removal request is refused, since returning TRUE here turns it down. After
// 1000 refusals it throws, so a placeholder that keeps asking ends with a failure instead of a
// hang.
class RefusingControls : public CQTKControls
{
public:
    BOOL OnControlRemoving(CQTKControl* pControl) override
    {
        if (!refuse)
            return CQTKControls::OnControlRemoving(pControl);
        if (++refusals > 1000)
            throw RunawayRemoval();
        return TRUE;
    }
    BOOL refuse = FALSE;
    int refusals = 0;
};
} // namespace

// A collection may refuse to let a control go. Each placeholder takes away what its previous
// layout generated; when the collection refuses, the placeholder stops asking.
TEST(ListPlaceholders, PlaceholdersStopAtTheFirstRemovalTheCollectionRefuses)
{
    EnsureToolkitServices();
    CRecentFileList list(QTK_ID_FILE_MRU_FIRST, L"Recent File List", L"File%d", 4);
    list.Add(L"C:\\Plans\\a.layout");
    list.Add(L"C:\\Plans\\b.layout");
    struct Row
    {
        const char* name;
        std::function<CQTKControl*()> make;            // the placeholder
        std::function<void(CQTKControls*)> generated;   // what an earlier layout left after it
    } rows[] = {
        {"toolbar list", [] { return new CQTKControlToolbars(); },
         [](CQTKControls* c) { c->Add(qtkControlButton, 1234, L"CQTKControlToolbar", -1, TRUE); }},
        {"window list", [] { return new CQTKControlWindowList(); },
         [](CQTKControls* c) { c->Add(qtkControlButton, CQTKControlWindowList::FirstMdiChildId, L"", -1, TRUE); }},
        {"workspace actions", [] { return new CQTKControlWorkspaceActions(); },
         [](CQTKControls* c) { c->Add(qtkControlButton, 9155, L"", -1, TRUE); }},
        {"recent files",
         [&list] {
             TestRecentFiles* placeholder = new TestRecentFiles();
             placeholder->list = &list;
             return placeholder;
         },
         [](CQTKControls* c) { c->ControlAt(0)->OnCalcDynamicSize(0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKCommandBar* bar = new CQTKCommandBar();
        RefusingControls* controls = new RefusingControls();
        controls->SetParentBar(bar);
        CQTKControl* placeholder = row.make();
        controls->AppendControl(placeholder);
        row.generated(controls);
        // The count before the refused layout: the placeholder plus whatever the earlier layout
        // left.
        const int count = controls->GetCount();
        ASSERT_GT(count, 1);
        controls->refuse = TRUE;
        try {
            placeholder->OnCalcDynamicSize(0);
        } catch (const RunawayRemoval&) {
            ADD_FAILURE() << "the placeholder kept asking";
        }
        EXPECT_GE(controls->refusals, 1) << "the earlier entries must have been asked to go";
        // Nothing was removed, so the count cannot drop.
        EXPECT_GE(controls->GetCount(), count);
        // Refusing is turned off first so RemoveAllControls can empty the collection, and the
        // collection is detached from the bar before both are released.
        controls->refuse = FALSE;
        controls->RemoveAllControls();
        controls->SetParentBar(nullptr);
        controls->InternalRelease();
        bar->InternalRelease();
    }
}

TEST(ListPlaceholders, TravelThroughBothStoresAsTheirClassesWithoutTheirEntries)
{
    EnsureToolkitServices();
    CQTKCommandBars manager;
    MdiSite site;
    CreateChild(site.frame.m_hWndMDIClient, L"Generated");
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archive store" : "keyed store");
        CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(nullptr);
        popup->SiteWindow = &site.frame;
        const int ids[] = {QTK_ID_WINDOW_LIST, QTK_ID_WORKSPACE_ACTIONS, QTK_ID_RECENT_FILE_LIST, QTK_ID_TOOLBAR_LIST};
        for (int id : ids)
            popup->GetControls()->Add(qtkControlButton, id)->Caption = L"List";
        CQTKControlOleItems* ole = new CQTKControlOleItems();
        popup->GetControls()->InsertWithId(ole, QTK_ID_OLE_VERB_FIRST);
        static_cast<CQTKControlButton*>(ole)->Style = qtkButtonIconAndCaption;
        // A generated window entry is temporary and is not saved.
        popup->ControlAt(0)->OnCalcDynamicSize(0);
        ASSERT_EQ(6, popup->ControlCount());

        std::vector<CQTKCommandBar*> saved = {popup};
        std::vector<CQTKCommandBar*> loaded;
        if (archive) {
            // The archive is written in an inner block and closed there, so every byte is in the
            // file before it is copied out.
            CMemFile file(1024);
            {
                CArchive ar(&file, CArchive::store);
                CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
                SaveBars(px, saved, &manager);
                px->InternalRelease();
                ar.Close();
            }
            // Loading reads a copy of the bytes through a second memory file, not the file that
            // was written.
            std::vector<BYTE> bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
            CMemFile in(bytes.data(), (UINT)bytes.size());
            CArchive ar(&in, CArchive::load);
            CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
            loaded = LoadBars(px, &manager);
            px->InternalRelease();
        } else {
            // Both stores share values: out writes them, and in, opened for loading, reads them
            // back.
            auto values = std::make_shared<NamedStore::Values>();
            NamedStore* out = new NamedStore(values, L"S", FALSE);
            SaveBars(out, saved, &manager);
            out->InternalRelease();
            NamedStore* in = new NamedStore(values, L"S", TRUE);
            in->SetSchema(45);
            loaded = LoadBars(in, &manager);
            in->InternalRelease();
        }
        ASSERT_EQ(1u, loaded.size());
        CQTKCommandBar* bar = loaded[0];
        // Five controls come back: the generated entry was temporary and was not saved, while each
        // placeholder keeps its class.
        ASSERT_EQ(5, bar->ControlCount());
        CRuntimeClass* classes[] = {RUNTIME_CLASS(CQTKControlWindowList), RUNTIME_CLASS(CQTKControlWorkspaceActions),
                                    RUNTIME_CLASS(CQTKControlRecentFileList), RUNTIME_CLASS(CQTKControlToolbars),
                                    RUNTIME_CLASS(CQTKControlOleItems)};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(classes[i], bar->ControlAt(i)->GetRuntimeClass()) << i;
            if (i < 4) {
                EXPECT_EQ(CString(L"List"), bar->ControlAt(i)->Caption) << i;
            }
        }
        EXPECT_EQ(QTK_ID_OLE_VERB_FIRST, bar->ControlAt(4)->GetID());
        // The embedded-object list keeps its id and its button style through the store.
        EXPECT_EQ(qtkButtonIconAndCaption, bar->ControlAt(4)->Style);
        ReleaseBars(loaded);
        popup->InternalRelease();
    }
}

// --- the manager's context menu ------------------------------------------------------------------

namespace
{
// Steps run one per timer tick. ContextMenu blocks in its own loop, and the thread timer fires
// from inside that loop, so the keys reach the open menu.
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;

// Each tick runs the next step, copying it out of g_steps first. After the last step the timer
// kills itself.
void CALLBACK StepProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_nextStep < g_steps.size()) {
        std::function<void()> step = g_steps[g_nextStep++];
        step();
    } else {
        ::KillTimer(nullptr, id);
    }
}

// Sends a key press followed by its release.
void Key(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

struct SeenEntry
{
    int id;
    std::wstring caption;
    int checked;
    bool group;
};
} // namespace

TEST(ManagerContextMenu, ListsTheToolbarsAndTheCustomiseCommandAndTogglesTheChosenBar)
{
    EnsureToolkitServices();
    HostOwner site;
    ASSERT_TRUE(site.CreateOwner(40, 40, 480, 160));
    ::SetForegroundWindow(site.GetSafeHwnd());
    CommandBarsOptions options;
    CQTKCommandBars manager;
    manager.Options = &options;
    manager.SiteWindow = &site;
    struct BarRow
    {
        const wchar_t* title;
        BOOL closeable;
        BOOL visible;
    } rows[] = {{L"Standard", TRUE, TRUE}, {L"Locked", FALSE, TRUE}, {L"Cameras", TRUE, FALSE}};
    for (const BarRow& row : rows) {
        CQTKToolBar* bar = new CQTKToolBar();
        bar->Title = row.title;
        bar->Closeable = row.closeable;
        bar->Visible = row.visible;
        bar->CommandBars = &manager;
        manager.Bars.Add(bar);
    }
    CQTKToolBar* cameras = static_cast<CQTKToolBar*>(manager.GetAt(2));

    for (BOOL customizable : {FALSE, TRUE}) {
        SCOPED_TRACE(customizable);
        manager.CustomizeAllowed = customizable;
        std::vector<SeenEntry> seen;
        BOOL contextFlag = FALSE;
        const POINT at = {300, 300};
        g_steps = {
            [&] {
                CQTKPopupBar* popup =
                    DYNAMIC_DOWNCAST(CQTKPopupBar, CWnd::FromHandlePermanent(::WindowFromPoint(POINT{at.x + 8, at.y + 8})));
                if (!popup)
                    return;
                contextFlag = popup->ContextMenu;
                for (int i = 0; i < popup->ControlCount(); ++i) {
                    CQTKControl* c = popup->ControlAt(i);
                    seen.push_back({c->GetID(), (LPCWSTR)c->Caption, c->GetChecked(), c->GetBeginGroup() != FALSE});
                }
                // Down, Down and Return choose the second entry, Cameras. Escape closes the menu
                // should it still be open.
                Key(VK_DOWN);
            },
            [] { Key(VK_DOWN); },
            [] { Key(VK_RETURN); },
            // Never left hanging should the popup not close.
            [] { Key(VK_ESCAPE); },
        };
        g_nextStep = 0;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 150, &StepProc);
        const BOOL wasVisible = cameras->Visible;
        // Returns only once the menu has closed.
        manager.ContextMenu(nullptr, at.x, at.y);
        ::KillTimer(nullptr, timer);
        g_steps.clear();
        PumpMessages();

        // Standard and Cameras, plus the customise command only when customising is allowed.
        ASSERT_EQ(customizable ? 3u : 2u, seen.size());
        EXPECT_TRUE(contextFlag);
        EXPECT_EQ(QTK_ID_TOOLBAR_LIST, seen[0].id);
        EXPECT_EQ(L"Standard", seen[0].caption);
        EXPECT_EQ(1, seen[0].checked);
        EXPECT_FALSE(seen[0].group);
        EXPECT_EQ(L"Cameras", seen[1].caption);
        // Cameras is checked exactly when its bar was visible before the menu opened. Each pass
        // toggles it, so the second pass starts from the first pass's result.
        EXPECT_EQ(wasVisible ? 1 : 0, seen[1].checked);
        if (customizable) {
            EXPECT_EQ(QTK_ID_CUSTOMIZE, seen[2].id);
            EXPECT_TRUE(seen[2].group);
        }
        // The second entry was chosen: its bar changed visibility.
        EXPECT_NE(wasVisible, cameras->Visible);
    }
    // In customise mode the menu stays shut.
    manager.SetCustomizeMode(TRUE);
    // In customise mode the same keys must leave Cameras as it was.
    const BOOL before = cameras->Visible;
    g_steps = {[] { Key(VK_DOWN); }, [] { Key(VK_RETURN); }};
    g_nextStep = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 150, &StepProc);
    manager.ContextMenu(nullptr, 300, 300);
    PumpMessages();
    ::KillTimer(nullptr, timer);
    g_steps.clear();
    manager.SetCustomizeMode(FALSE);
    EXPECT_EQ(before, cameras->Visible);
    // Closes any popup still tracked on this thread, so no later test starts with one open.
    QTKThreadMouseManager()->CloseTrackedPopups();
}
