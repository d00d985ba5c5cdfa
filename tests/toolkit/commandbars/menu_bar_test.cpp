// The menu bar in a frame: it takes the frame's own menu and gives it back when the frame goes,
// swallows the MDI client's menu changes, and shows the maximised MDI child's buttons, following
// the child through the posted sync timer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
// Shared by the fixture's class registration and CreateMdiChild.
const wchar_t kChildClass[] = L"MenuBarTestMdiChild";

// SetUp registers the child class, makes the frame and builds the Office 2000 theme. TearDown
// releases any bar left over, destroys the frame if it still exists, and releases the theme last
// because the bar was given it.
class MenuBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &::DefMDIChildProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kChildClass;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        ::RegisterClassW(&wc);
        ASSERT_TRUE(frame.CreateOwner(40, 40, 600, 300));
        theme = new CQTKCommandBarsOffice2000Theme();
        theme->RefreshMetrics();
    }
    void TearDown() override
    {
        if (bar)
            bar->InternalRelease();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        theme->InternalRelease();
        PumpMessages();
    }

    // The client sits at y 40, below the bar, and its children get ids from 50000.
    HWND CreateMdiClient()
    {
        CLIENTCREATESTRUCT ccs = {nullptr, 50000};
        return ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 40, 600, 220,
                                 frame.m_hWnd, nullptr, ::GetModuleHandleW(nullptr), &ccs);
    }

    HWND CreateMdiChild(HWND client)
    {
        MDICREATESTRUCTW mcs = {};
        mcs.szClass = kChildClass;
        mcs.szTitle = L"Document";
        mcs.hOwner = ::GetModuleHandleW(nullptr);
        mcs.x = mcs.y = 0;
        mcs.cx = 300;
        mcs.cy = 150;
        return (HWND)::SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&mcs);
    }

    // A menu bar on the frame, with its window, loaded from the host menu.
    void LoadBar(DWORD flags = 0)
    {
        bar = new CQTKMenuBar();
        bar->SiteWindow = &frame;
        bar->OwnerWindow = &frame;
        bar->SetPaintManager(theme);
        bar->Flags |= flags;
        ASSERT_TRUE(bar->CreateToolBar(&frame, FALSE));
        ASSERT_TRUE(bar->LoadMenuBar(IDR_HOST_MENU));
    }

    // Keeps the MDI control ids in the bar's control order. The filter counts on every MDI id
    // lying between QTK_ID_MDI_CLOSE and QTK_ID_MDI_SYSMENU.
    std::vector<UINT> MdiControlIds() const
    {
        std::vector<UINT> ids;
        for (int i = 0; i < bar->ControlCount(); ++i) {
            const UINT id = (UINT)bar->ControlAt(i)->GetID();
            if (id >= QTK_ID_MDI_CLOSE && id <= QTK_ID_MDI_SYSMENU)
                ids.push_back(id);
        }
        return ids;
    }

    HostOwner frame;
    CQTKPaintManager* theme = nullptr;
    CQTKMenuBar* bar = nullptr;
};
} // namespace

TEST_F(MenuBarTest, LoadingTakesTheFramesMenuAndTheFramesDestructionGivesItBack)
{
    HMENU own = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_HOST_MENU));
    ASSERT_NE(nullptr, own);
    ASSERT_TRUE(::SetMenu(frame.m_hWnd, own));
    LoadBar();
    // Once the bar is loaded, the frame shows no menu of its own, and the bar holds the menu it
    // took.
    EXPECT_EQ(nullptr, ::GetMenu(frame.m_hWnd));
    EXPECT_EQ(own, bar->GetSavedFrameMenu());
    EXPECT_GT(bar->ControlCount(), 0);
    EXPECT_EQ((UINT)IDR_HOST_MENU, bar->GetCurrentMenuId());

    // -1 tells "never seen" apart from a null menu seen at WM_NCDESTROY.
    HMENU atDestroy = (HMENU)-1;
    // Returning false lets the frame's default handling carry on after the menu is noted.
    frame.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_NCDESTROY)
            atDestroy = ::GetMenu(frame.m_hWnd);
        return false;
    };
    frame.DestroyWindow();
    EXPECT_EQ(own, atDestroy) << "the frame is destroyed with its own menu, which goes with it";
    EXPECT_EQ(nullptr, bar->GetSavedFrameMenu());
    EXPECT_FALSE(::IsMenu(own)) << "destroyed together with the frame, not leaked";
}

TEST_F(MenuBarTest, AMissingMenuResourceFailsAndLeavesTheFramesMenu)
{
    HMENU own = ::CreateMenu();
    ::AppendMenuW(own, MF_STRING, 1, L"&File");
    ::SetMenu(frame.m_hWnd, own);
    // The bar has no window here; loading an id with no resource fails and leaves the frame's menu
    // as it was.
    bar = new CQTKMenuBar();
    bar->SiteWindow = &frame;
    EXPECT_FALSE(bar->LoadMenuBar(IDR_HOST_MISSING));
    EXPECT_EQ(own, ::GetMenu(frame.m_hWnd));
}

TEST_F(MenuBarTest, TheMdiClientsMenuChangesAreSwallowedAndChangeNothing)
{
    HWND client = CreateMdiClient();
    ASSERT_NE(nullptr, client);
    LoadBar();
    // No menu was set on the frame, so the bar had nothing to save.
    ASSERT_EQ(nullptr, bar->GetSavedFrameMenu()) << "the frame had no menu of its own";
    const int controls = bar->ControlCount();
    HMENU document = ::CreateMenu();
    ::AppendMenuW(document, MF_STRING, 1, L"&Edit");
    struct Case
    {
        const char* name;
        HMENU menu;
    } cases[] = {{"null menu", nullptr}, {"a document menu", document}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change is sent to the MDI client, and it answers 0 without touching the frame's
        // menu or the bar's controls.
        const LRESULT result = ::SendMessageW(client, WM_MDISETMENU, (WPARAM)c.menu, 0);
        EXPECT_EQ(0, result);
        EXPECT_EQ(nullptr, ::GetMenu(frame.m_hWnd)) << "the frame never gets a menu back";
        EXPECT_EQ(controls, bar->ControlCount());
        EXPECT_EQ((UINT)IDR_HOST_MENU, bar->GetCurrentMenuId());
    }
    ::DestroyMenu(document);
}

TEST_F(MenuBarTest, AMaximisedChildShowsItsButtonsUntilTheNextSyncAfterItIsRestored)
{
    struct Case
    {
        const char* name;
        DWORD removedStyle;
        DWORD barFlags;
        std::vector<UINT> expected;
    } cases[] = {
        {"all three", 0, 0, {QTK_ID_MDI_MINIMIZE, QTK_ID_MDI_RESTORE, QTK_ID_MDI_CLOSE}},
        {"no minimise box", WS_MINIMIZEBOX, 0, {QTK_ID_MDI_RESTORE, QTK_ID_MDI_CLOSE}},
        {"close dropped by the bar", 0, QTK_MENUBAR_NO_CLOSE, {QTK_ID_MDI_MINIMIZE, QTK_ID_MDI_RESTORE}},
    };
    // Each case builds its own client and bar and releases both at its end, so the next case
    // starts with none; the frame is shared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND client = CreateMdiClient();
        ASSERT_NE(nullptr, client);
        LoadBar(c.barFlags);
        HWND child = CreateMdiChild(client);
        ASSERT_NE(nullptr, child);
        // The style is removed after the child exists, before the bar's sync runs.
        if (c.removedStyle)
            ::SetWindowLongW(child, GWL_STYLE, ::GetWindowLongW(child, GWL_STYLE) & ~(LONG)c.removedStyle);
        PumpFor(100);
        EXPECT_EQ(child, bar->GetHookedMdiChild()) << "the created child is followed";
        EXPECT_TRUE(MdiControlIds().empty()) << "a child that is not maximised shows no buttons";

        ::SendMessageW(client, WM_MDIMAXIMIZE, (WPARAM)child, 0);
        PumpFor(150);
        EXPECT_EQ(c.expected, MdiControlIds());

        ::SendMessageW(client, WM_MDIRESTORE, (WPARAM)child, 0);
        // Checked straight after the restore, before any messages are pumped.
        EXPECT_EQ(c.expected, MdiControlIds()) << "nothing changes before the sync tick";
        PumpFor(150);
        EXPECT_TRUE(MdiControlIds().empty());

        // bar is cleared so that TearDown does not release it a second time.
        bar->InternalRelease();
        bar = nullptr;
        ::DestroyWindow(client);
        PumpMessages();
    }
}

TEST_F(MenuBarTest, TheChildButtonsSendTheirSystemCommandsToTheActiveChild)
{
    HWND client = CreateMdiClient();
    LoadBar();
    HWND child = CreateMdiChild(client);
    ::SendMessageW(client, WM_MDIMAXIMIZE, (WPARAM)child, 0);
    PumpFor(150);
    CQTKControl* restore = bar->GetControls()->FindById(QTK_ID_MDI_RESTORE);
    ASSERT_NE(nullptr, restore);
    // Running the restore control restores the child, and after the pump the bar has dropped its
    // restore button.
    restore->Execute();
    PumpFor(150);
    EXPECT_FALSE(::IsZoomed(child)) << "SC_RESTORE reached the child";
    EXPECT_EQ(nullptr, bar->GetControls()->FindById(QTK_ID_MDI_RESTORE));
}
