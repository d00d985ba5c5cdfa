// The menu bar's per-document menus, its reset and copies, the maximised child's system-menu popup
// and the menu key: each document menu keeps its own customised controls, and the keyboard reaches
// the bar instead of the frame's own menu loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
// The document menu's id differs from IDR_HOST_MENU, so after switching to it the bar keeps a
// separate map entry for it, while a lookup of IDR_HOST_MENU finds none.
const UINT kDocumentMenu = 7050;
// Command id of the button added while the document menu is shown; its "&Added" caption later
// shows that this customisation survives switching menus and cloning.
const int kAddedCommand = 777;
// Window class for the MDI child in the system-menu test; its class icon is what the bar copies
// onto the system-menu control.
const wchar_t kChildClass[] = L"MenuBarMdiTestChild";

// Collects each control's caption in bar order, so a test can compare a whole bar with one
// EXPECT_EQ; a bar with no controls gives an empty vector.
std::vector<std::wstring> Captions(CQTKCommandBar* bar)
{
    std::vector<std::wstring> captions;
    for (int i = 0; i < bar->ControlCount(); ++i)
        captions.push_back((LPCWSTR)bar->ControlAt(i)->Caption);
    return captions;
}

class MenuBarMdiTest : public ::testing::Test
{
protected:
    // Builds the frame, a theme with refreshed metrics, and a manager wired to the frame with
    // customisation allowed, then a document menu made of a "&Document" popup holding "&Draw",
    // followed by a "&Window" command.
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateOwner(40, 40, 600, 300));
        theme = new CQTKCommandBarsOffice2000Theme();
        theme->RefreshMetrics();
        manager.Options = &options;
        manager.SiteWindow = &frame;
        manager.CustomizeAllowed = TRUE;
        // The fixture owns this menu and destroys it in TearDown, so each test that attaches it to
        // a CMenu detaches it again before the CMenu is destroyed.
        documentMenu = ::CreateMenu();
        HMENU sub = ::CreatePopupMenu();
        ::AppendMenuW(sub, MF_STRING, 501, L"&Draw");
        ::AppendMenuW(documentMenu, MF_POPUP, (UINT_PTR)sub, L"&Document");
        ::AppendMenuW(documentMenu, MF_STRING, 502, L"&Window");
    }
    void TearDown() override
    {
        // The recorder is a local of the test that installed it, so it is unhooked before anything
        // else can raise a message box.
        CQTKResourceManager::SetMessageBoxRecorder(nullptr);
        // bar is null when LoadBar never ran or when the test already removed and released the bar
        // itself.
        if (bar) {
            manager.RemoveCommandBar(bar);
            bar->InternalRelease();
        }
        if (frame.m_hWnd)
            frame.DestroyWindow();
        ::DestroyMenu(documentMenu);
        theme->InternalRelease();
        PumpMessages();
    }

    // Wires a menu bar to the manager, frame and theme, puts it in the manager's list with a
    // reference that TearDown gives back, then creates its window and loads IDR_HOST_MENU, whose
    // only top-level control is "&File". The flags are ORed into Flags before the window exists.
    void LoadBar(DWORD flags = 0)
    {
        bar = new CQTKMenuBar();
        bar->CommandBars = &manager;
        bar->SiteWindow = &frame;
        bar->OwnerWindow = &frame;
        bar->SetPaintManager(theme);
        bar->Flags |= flags;
        manager.Bars.Add(bar);
        bar->InternalAddRef();
        ASSERT_TRUE(bar->CreateToolBar(&frame, FALSE));
        ASSERT_TRUE(bar->LoadMenuBar(IDR_HOST_MENU));
        bar->SetWindowPos(nullptr, 0, 0, 600, 24, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HostOwner frame;
    CommandBarsOptions options;
    CQTKCommandBars manager;
    CQTKPaintManager* theme = nullptr;
    CQTKMenuBar* bar = nullptr;
    HMENU documentMenu = nullptr;
};
} // namespace

TEST_F(MenuBarMdiTest, EachDocumentMenuKeepsItsOwnCustomisedControls)
{
    LoadBar();
    const std::vector<std::wstring> frameCaptions = Captions(bar);
    ASSERT_EQ(std::vector<std::wstring>{L"&File"}, frameCaptions);
    CMenu document;
    document.Attach(documentMenu);

    // Switching with a menu under a new id builds the controls from that menu into the entry's own
    // collection.
    bar->SwitchMDIMenu(kDocumentMenu, &document);
    EXPECT_EQ(kDocumentMenu, bar->GetCurrentMenuId());
    EXPECT_EQ((std::vector<std::wstring>{L"&Document", L"&Window"}), Captions(bar));
    EXPECT_EQ(2, (int)bar->GetMDIMenus()->GetCount()) << "the frame's menu and the document's";
    CQTKMenuBarMDIMenuInfo* info = bar->GetMDIMenus()->Lookup(kDocumentMenu);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(bar->GetControls(), info->Controls) << "the bar shows the entry's own collection";
    // These originals are what IsCustomized later compares the document menu's controls with.
    ASSERT_NE(nullptr, info->Controls->GetOriginalControls());

    // Customise the document menu, switch back, customise the frame's menu, switch again.
    bar->GetControls()->Add(qtkControlButton, kAddedCommand)->Caption = L"&Added";
    // With no menu given, switching back to the default id restores the frame's controls from the
    // bar.
    bar->SwitchMDIMenu(IDR_HOST_MENU, nullptr);
    EXPECT_EQ(frameCaptions, Captions(bar));
    EXPECT_EQ(nullptr, bar->GetMDIMenus()->Lookup(IDR_HOST_MENU)) << "the default menu lives in the bar";
    // Removes "&File", the frame menu's only control, so the frame menu becomes empty and must
    // stay empty after the next round trip.
    bar->GetControls()->Remove(bar->ControlAt(0));
    bar->SwitchMDIMenu(kDocumentMenu, &document);
    EXPECT_EQ((std::vector<std::wstring>{L"&Document", L"&Window", L"&Added"}), Captions(bar));
    bar->SwitchMDIMenu(IDR_HOST_MENU, nullptr);
    EXPECT_TRUE(Captions(bar).empty()) << "the frame menu's removal is kept";

    // Saving compares every document menu with its originals, back on the default menu.
    bar->SwitchMDIMenu(kDocumentMenu, &document);
    EXPECT_TRUE(bar->IsCustomized());
    // The document menu was current before IsCustomized ran, so the default id here shows that the
    // check itself switched the bar back.
    EXPECT_EQ((UINT)IDR_HOST_MENU, bar->GetCurrentMenuId());
    EXPECT_TRUE(bar->SwitchedToDefault);
    // Set because the document menu gained "&Added" compared with its originals.
    EXPECT_TRUE(bar->GetMDIMenus()->Lookup(kDocumentMenu)->Changed);

    // A copy carries the document menus with it.
    CQTKCommandBar* clone = bar->Clone(FALSE);
    CQTKMenuBar* copy = DYNAMIC_DOWNCAST(CQTKMenuBar, clone);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ((UINT)IDR_HOST_MENU, copy->ResourceId);
    ASSERT_NE(nullptr, copy->GetMDIMenus()->Lookup(kDocumentMenu));
    // The copy's collection holds "&Document", "&Window" and "&Added".
    EXPECT_EQ(3, copy->GetMDIMenus()->Lookup(kDocumentMenu)->Controls->GetCount());
    clone->InternalRelease();
    // Detaching stops the CMenu destructor from destroying documentMenu, which TearDown destroys.
    document.Detach();
}

TEST_F(MenuBarMdiTest, WithoutCustomisationADocumentMenuOnlyReplacesTheControls)
{
    manager.CustomizeAllowed = FALSE;
    LoadBar();
    CMenu document;
    document.Attach(documentMenu);
    // The steps run in order on one bar, so each step starts from the state the previous one left.
    // Id 0 and the current id change nothing, even with a menu given. A new id replaces the
    // controls but stores no entry. Switching back without a menu changes the id but keeps the
    // document's controls, since there is nothing to rebuild from.
    struct Step
    {
        const char* name;
        UINT id;
        CMenu* menu;
        UINT current;
        std::vector<std::wstring> captions;
    } steps[] = {
        {"no id", 0, &document, IDR_HOST_MENU, {L"&File"}},
        {"the current id", IDR_HOST_MENU, &document, IDR_HOST_MENU, {L"&File"}},
        {"a document", kDocumentMenu, &document, kDocumentMenu, {L"&Document", L"&Window"}},
        {"no menu given", IDR_HOST_MENU, nullptr, IDR_HOST_MENU, {L"&Document", L"&Window"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        bar->SwitchMDIMenu(step.id, step.menu);
        EXPECT_EQ(step.current, bar->GetCurrentMenuId());
        EXPECT_EQ(step.captions, Captions(bar));
        // With customisation off, no step ever stores a per-document entry.
        EXPECT_EQ(0, (int)bar->GetMDIMenus()->GetCount());
    }
    document.Detach();
}

TEST_F(MenuBarMdiTest, ResetWithoutOriginalsReloadsTheMenuAfterAskingAndTellsTheSite)
{
    LoadBar();
    ASSERT_EQ(nullptr, bar->GetControls()->GetOriginalControls());
    CQTKResourceManager::MessageBoxRecorder recorder;
    CQTKResourceManager::SetMessageBoxRecorder(&recorder);
    bar->Title = L"Menu Bar";
    bar->GetControls()->Remove(bar->ControlAt(0));

    // Cancel leaves the emptied bar as it is, and no reset notice reaches the site. The one prompt
    // names the bar's title and uses OK/Cancel with a warning icon.
    recorder.answer = IDCANCEL;
    bar->Reset(TRUE);
    EXPECT_EQ(1, recorder.calls);
    EXPECT_NE(-1, recorder.lastText.Find(L"Menu Bar")) << (LPCWSTR)recorder.lastText;
    EXPECT_EQ((UINT)(MB_OKCANCEL | MB_ICONWARNING), recorder.lastFlags & (MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(0, bar->ControlCount()) << "cancelled";
    EXPECT_TRUE(frame.Of(QTK_WM_TOOLBAR_RESET).empty());

    // On OK the menu resource is reloaded and the site is told once, with the bar's pointer in
    // lParam.
    recorder.answer = IDOK;
    bar->Reset(TRUE);
    EXPECT_EQ(std::vector<std::wstring>{L"&File"}, Captions(bar));
    ASSERT_EQ(1u, frame.Of(QTK_WM_TOOLBAR_RESET).size());
    EXPECT_EQ((LPARAM)bar, frame.Of(QTK_WM_TOOLBAR_RESET)[0].lParam);
}

TEST_F(MenuBarMdiTest, TheMaximisedChildsSystemMenuIconOpensAPopupBuiltFromItsSystemMenu)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &::DefMDIChildProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kChildClass;
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    ::RegisterClassW(&wc);
    // No window menu for the client, and child ids start at 50000.
    CLIENTCREATESTRUCT ccs = {nullptr, 50000};
    HWND client = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 40, 600,
                                    220, frame.m_hWnd, nullptr, ::GetModuleHandleW(nullptr), &ccs);
    ASSERT_NE(nullptr, client);
    // The system-menu icon flag is set before the bar's window is created, and the child is
    // maximised only afterwards.
    LoadBar(QTK_MENUBAR_SYSMENU_ICON);
    MDICREATESTRUCTW mcs = {};
    mcs.szClass = kChildClass;
    mcs.szTitle = L"Document";
    mcs.hOwner = ::GetModuleHandleW(nullptr);
    mcs.cx = 300;
    mcs.cy = 150;
    HWND child = (HWND)::SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&mcs);
    ASSERT_NE(nullptr, child);
    ::SendMessageW(client, WM_MDIMAXIMIZE, (WPARAM)child, 0);
    // Gives the bar time to handle the messages caused by the maximise before its controls are
    // checked.
    PumpFor(150);

    ASSERT_GT(bar->ControlCount(), 0);
    auto* icon = dynamic_cast<CQTKMenuBar::CControlMDISysMenuPopup*>(bar->ControlAt(0));
    ASSERT_NE(nullptr, icon) << "the icon is the first control";
    EXPECT_EQ((int)QTK_ID_MDI_SYSMENU, icon->GetID());
    EXPECT_EQ(qtkControlPopup, icon->GetType());
    EXPECT_EQ(0x18u, icon->GetFlags() & 0x18u);
    ASSERT_NE(nullptr, icon->GetIcon()) << "the child's class icon, copied";
    // GetIconInfo hands back bitmaps that the caller must delete. A monochrome icon has no colour
    // bitmap, so the mask supplies the width. A width of 16 shows the icon was copied at small
    // size.
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(icon->GetIcon(), &info));
    BITMAP bm = {};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(16, bm.bmWidth);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);

    HMENU systemMenu = ::GetSystemMenu(child, FALSE);
    ASSERT_TRUE(::IsMenu(systemMenu));
    CQTKCommandBar* popup = icon->GetCommandBar();
    ASSERT_NE(nullptr, popup);
    EXPECT_FALSE(popup->IsCustomizable());
    // One button per system command, in menu order, groups where the menu has separators.
    std::vector<UINT> expectedIds;
    std::vector<bool> groupStarts;
    bool separator = false;
    for (int i = 0; i < ::GetMenuItemCount(systemMenu); ++i) {
        const UINT id = ::GetMenuItemID(systemMenu, i);
        if (id == 0) {
            separator = true;
            continue;
        }
        expectedIds.push_back(id);
        groupStarts.push_back(separator);
        separator = false;
    }
    ASSERT_EQ((int)expectedIds.size(), popup->ControlCount());
    // GMDI_USEDISABLED makes a disabled default item still count as the default.
    const UINT defaultItem = ::GetMenuDefaultItem(systemMenu, FALSE, GMDI_USEDISABLED);
    for (int i = 0; i < popup->ControlCount(); ++i) {
        CQTKControl* control = popup->ControlAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(expectedIds[i], (UINT)control->GetID());
        EXPECT_EQ(groupStarts[i], control->GetBeginGroup() != FALSE);
        EXPECT_EQ(0x08u, control->GetFlags() & 0x08u) << "updated by hand, not through the owner";
        wchar_t text[256] = {};
        ::GetMenuStringW(systemMenu, i, text, 255, MF_BYPOSITION);
        EXPECT_FALSE(control->Caption.IsEmpty());
        EXPECT_EQ(expectedIds[i] == defaultItem, control->DefaultItem != FALSE);
        const UINT state = ::GetMenuState(systemMenu, expectedIds[i], MF_BYCOMMAND);
        EXPECT_EQ(!(state & MF_DISABLED), control->GetEnabled() != FALSE) << expectedIds[i];
    }
    EXPECT_NE(nullptr, popup->GetControls()->FindById(SC_CLOSE));

    // An unchanged menu keeps the control; restoring removes it at the next sync.
    bar->SyncActiveMdiChild();
    EXPECT_EQ(icon, bar->ControlAt(0));
    ::SendMessageW(client, WM_MDIRESTORE, (WPARAM)child, 0);
    PumpFor(150);
    EXPECT_EQ(nullptr, bar->GetControls()->FindById(QTK_ID_MDI_SYSMENU));
    // The bar is released here and nulled, so TearDown skips it, and the client is destroyed after
    // the bar.
    manager.RemoveCommandBar(bar);
    bar->InternalRelease();
    bar = nullptr;
    ::DestroyWindow(client);
}

TEST_F(MenuBarMdiTest, TheMenuKeyActivatesTheBarAndSpaceOnItOpensTheWindowMenu)
{
    LoadBar();
    ::ShowWindow(bar->m_hWnd, SW_SHOWNA);
    std::vector<LPARAM> windowMenuRequests;
    // Returning true marks the message as handled with result 0; any other message gets false and
    // goes on as usual.
    frame.answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        // The frame's own window menu would run a modal loop: record the request instead.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
            windowMenuRequests.push_back(lParam);
            result = 0;
            return true;
        }
        return false;
    };

    struct Case
    {
        const char* name;
        bool customize;
        int expectedMode;
    } cases[] = {{"plain", false, 1}, {"customise mode", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windowMenuRequests.clear();
        manager.CustomizeMode = c.customize;
        ::SendMessageW(frame.m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        EXPECT_EQ(c.expectedMode, bar->GetTrackingMode());
        EXPECT_EQ(c.customize ? 1u : 0u, windowMenuRequests.size()) << "consumed by the bar unless customising";
        // Reset so the next case and the space-key check start outside customise mode.
        manager.CustomizeMode = FALSE;
        if (bar->GetTrackingMode() != 0)
            bar->SetTrackingMode(0, TRUE, FALSE);
    }

    windowMenuRequests.clear();
    ::SendMessageW(frame.m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
    ASSERT_EQ(1, bar->GetTrackingMode());
    // A return of 1 means the bar consumed the key; the pump then lets any queued window-menu
    // request reach the frame before the requests are counted.
    EXPECT_EQ(1, bar->OnHookKeyDown(VK_SPACE, 0));
    PumpMessages();
    ASSERT_EQ(1u, windowMenuRequests.size());
    EXPECT_EQ(L' ', windowMenuRequests[0]) << "the window menu, asked for with a space";
    if (bar->GetTrackingMode() != 0)
        bar->SetTrackingMode(0, TRUE, FALSE);
}
