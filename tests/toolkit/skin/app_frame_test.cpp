// The application frame: the skinned menu bar (layout, painting, hit tests, hot tracking), menu
// access by keyboard and mouse, the system menu on a right click and by Alt+Space, the swallowed
// SC_DEFAULT, and DrawMenuBar through the hook.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_frame_test_support.h"
#include "tests/toolkit/skin/skin_menu_test_support.h"
#include "toolkit/skin/skin_menu_tracker.h"
#include "toolkit/skin/skin_object_app_frame.h"
#include "toolkit/skin/skin_popup_menu.h"

using namespace menu_style;

namespace
{
CQTKSkinObjectApplicationFrame* AppFrameOf(CQTKSkinManager* manager, HWND hwnd)
{
    return dynamic_cast<CQTKSkinObjectApplicationFrame*>(manager->FindSkinObject(hwnd));
}

// A menu bar: File and Edit with popups, then plain items, a right-justified item in the middle
// and one at the end.
HMENU MakeMenuBar()
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 301, L"&New");
    AppendMenuW(file, MF_STRING, 302, L"&Open");
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, 311, L"&Undo");
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(bar, MF_STRING, 320, L"&View");
    AppendMenuW(bar, MF_STRING | MF_RIGHTJUSTIFY, 321, L"&Middle");
    AppendMenuW(bar, MF_STRING, 322, L"&Tools");
    AppendMenuW(bar, MF_STRING, 323, L"&Window");
    AppendMenuW(bar, MF_STRING | MF_RIGHTJUSTIFY, 324, L"&Help");
    return bar;
}

HWND CreateBarOwner(int width)
{
    HWND owner = CreateMenuOwner(0, WS_OVERLAPPEDWINDOW, MakeMenuBar());
    SetWindowPos(owner, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return owner;
}

std::vector<UINT> SysCommandsSeen()
{
    std::vector<UINT> out;
    for (const MenuNote& n : Record().Of(WM_SYSCOMMAND))
        out.push_back((UINT)n.wParam & 0xFFF0);
    return out;
}

std::vector<UINT>& CbtSysCommands()
{
    static std::vector<UINT> commands;
    return commands;
}

LRESULT CALLBACK RecordCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SYSCOMMAND)
        CbtSysCommands().push_back((UINT)wParam & 0xFFF0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_TIMER || message == WM_INITMENUPOPUP || message == WM_UNINITMENUPOPUP ||
        message == WM_EXITMENULOOP)
    {
        MenuOwnerProc(hwnd, message, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

bool WatchdogFired()
{
    for (const MenuNote& n : Record().notes)
        if (n.message == WM_TIMER && n.wParam == kWatchdogTimer)
            return true;
    return false;
}

// At the probe, notes the menu and system-menu flag of the one skinned popup then open.
void ProbeTheOnePopup(HMENU& shown, BOOL& systemFlag)
{
    Record().onProbe = [&shown, &systemFlag](HWND) {
        std::vector<HWND> menus = FindMenuWindows();
        if (menus.size() == 1)
            if (CQTKSkinPopupMenu* popup = PopupOf(menus[0]))
            {
                shown = popup->m_hMenu;
                systemFlag = popup->m_bSystemMenu;
            }
    };
}
} // namespace

TEST(AppFrameTest, MenuBarWrapsAndOnlyTheLastRowIsRightAligned)
{
    MenuStyle style;
    HWND owner = CreateBarOwner(230);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
    ASSERT_NE(nullptr, frame);
    const RECT bar = frame->m_rcMenuBar;
    ASSERT_FALSE(IsRectEmpty(&bar));
    const std::vector<CQTKSkinPopupMenuItem*>& items = frame->m_pMenuBar->m_arrItems;
    ASSERT_EQ(7u, items.size());
    const int h = GetSystemMetrics(SM_CYMENUSIZE);
    const RECT middle = items[3]->m_rc, last = items[6]->m_rc;
    EXPECT_GT(last.top, bar.top) << "the items wrap";
    EXPECT_LT(middle.top, last.top) << "the first right-justified item lies in an earlier row";
    // In its earlier row the right-justified item stays where the flow put it.
    if (items[2]->m_rc.top == middle.top)
        EXPECT_EQ(items[2]->m_rc.right, middle.left);
    else
        EXPECT_EQ(bar.left, middle.left);
    EXPECT_EQ(bar.right, last.right) << "the last row's right-justified item ends at the bar's right edge";
    EXPECT_EQ(last.top + h + 1, bar.bottom) << "one pixel below the last row";
    // The client area starts below the bar.
    RECT window = {};
    GetWindowRect(owner, &window);
    POINT origin = {0, 0};
    ClientToScreen(owner, &origin);
    EXPECT_EQ(bar.bottom, origin.y - window.top);
    // The bar's first pixel row is not part of the menu; the next one is.
    const int x = window.left + (items[0]->m_rc.left + items[0]->m_rc.right) / 2;
    EXPECT_NE(HTMENU, frame->HitTest(x, window.top + bar.top));
    EXPECT_EQ(HTMENU, frame->HitTest(x, window.top + bar.top + 1));
    EXPECT_EQ(HTMENU, (int)SendMessageW(owner, WM_NCHITTEST, 0, MAKELPARAM(x, window.top + bar.top + 2)));
    // Painted: the face colour, and the window colour on the bar's last row.
    auto canvas = PrintWindowToCanvas(owner, PRF_NONCLIENT);
    EXPECT_EQ(kWindow, canvas->at((bar.left + bar.right) / 2, bar.bottom - 1));
    EXPECT_EQ(kWindow, canvas->at(bar.left + 1, bar.bottom - 1));
    EXPECT_EQ(kFace, canvas->at(items[0]->m_rc.left + 1, items[0]->m_rc.top + 1));
    EXPECT_EQ(kFace, canvas->at(bar.right - 2, bar.bottom - 2));
    DestroyWindow(owner);
}

TEST(AppFrameTest, HotTrackingHighlightsTheItemUnderTheMouse)
{
    MenuStyle style;
    HWND owner = CreateBarOwner(600);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
    ASSERT_NE(nullptr, frame);
    const RECT item = frame->m_pMenuBar->m_arrItems[1]->m_rc;
    RECT window = {};
    GetWindowRect(owner, &window);
    EXPECT_TRUE(frame->HandleNcMouseMove(window.left + item.left + 2, window.top + (item.top + item.bottom) / 2));
    EXPECT_EQ(1, frame->m_pMenuBar->m_nSelected);
    auto canvas = PrintWindowToCanvas(owner, PRF_NONCLIENT);
    EXPECT_EQ(kHighlight, canvas->at(item.left + 1, item.top + 1));
    // Leaving (the hot timer's call) clears it.
    frame->HandleNcMouseMove(-1, -1);
    EXPECT_EQ(-1, frame->m_pMenuBar->m_nSelected);
    canvas = PrintWindowToCanvas(owner, PRF_NONCLIENT);
    EXPECT_EQ(kFace, canvas->at(item.left + 1, item.top + 1));
    DestroyWindow(owner);
}

TEST(AppFrameTest, AltAloneSelectsTheFirstItemAndDownOpensIt)
{
    MenuStyle style;
    HWND owner = CreateBarOwner(600);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
    ASSERT_NE(nullptr, frame);
    int selectedAtProbe = -2;
    Record().onProbe = [&](HWND) { selectedAtProbe = frame->m_pMenuBar->m_nSelected; };
    PostProbeAndKeys(owner, {VK_DOWN, VK_RETURN});
    SetTimer(owner, kWatchdogTimer, 5000, nullptr);
    SendMessageW(owner, WM_SYSCOMMAND, SC_KEYMENU, 0);
    KillTimer(owner, kWatchdogTimer);
    FlushQueue();
    EXPECT_FALSE(WatchdogFired());
    EXPECT_EQ(0, selectedAtProbe) << "Alt alone selects File";
    EXPECT_TRUE(Record().probedMenus.empty()) << "without opening it";
    // Down opened File with its first item selected, Return chose it.
    const std::vector<MenuNote> commands = Record().Of(WM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(301u, LOWORD(commands[0].wParam));
    EXPECT_EQ(-1, frame->m_pMenuBar->m_nSelected);
    // A mnemonic opens its menu at once; Escape twice leaves.
    Record().Clear();
    PostProbeAndKeys(owner, {VK_ESCAPE, VK_ESCAPE});
    SetTimer(owner, kWatchdogTimer, 5000, nullptr);
    SendMessageW(owner, WM_SYSCOMMAND, SC_KEYMENU, 'e');
    KillTimer(owner, kWatchdogTimer);
    FlushQueue();
    EXPECT_FALSE(WatchdogFired());
    ASSERT_EQ(1u, Record().probedMenus.size());
    EXPECT_TRUE(Record().Of(WM_COMMAND).empty());
    DestroyWindow(owner);
}

TEST(AppFrameTest, MouseMenuOpensTheClickedItem)
{
    MenuStyle style;
    HWND owner = CreateBarOwner(600);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
    ASSERT_NE(nullptr, frame);
    const RECT item = FrameRectToScreen(owner, frame->m_pMenuBar->m_arrItems[1]->m_rc);
    const POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    SetCursorPos(p.x, p.y);
    int openIndex = -2;
    std::unique_ptr<Canvas> shot;
    Record().onProbe = [&](HWND hwnd) {
        openIndex = frame->m_pMenuBar->m_nOpenIndex;
        std::vector<HWND> menus = FindMenuWindows();
        RECT area = {}, popup = {};
        GetWindowRect(hwnd, &area);
        if (menus.size() == 1)
        {
            RedrawWindow(menus[0], nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            GetWindowRect(menus[0], &popup);
            UnionRect(&area, &area, &popup);
        }
        // The display server shows what was painted once it has caught up.
        GdiFlush();
        Sleep(200);
        shot = CaptureScreen(area);
    };
    PostMessageW(owner, WM_TIMER, kProbeTimer, 0);
    PostMessageW(owner, WM_LBUTTONUP, 0, 0);
    PostKey(owner, VK_ESCAPE);
    PostKey(owner, VK_ESCAPE);
    SetTimer(owner, kWatchdogTimer, 5000, nullptr);
    SendMessageW(owner, WM_SYSCOMMAND, SC_MOUSEMENU, MAKELPARAM(p.x, p.y));
    KillTimer(owner, kWatchdogTimer);
    FlushQueue();
    EXPECT_FALSE(WatchdogFired());
    EXPECT_EQ(1, openIndex) << "Edit's popup is open";
    ASSERT_EQ(1u, Record().probedMenus.size());
    // The popup opens below the item.
    EXPECT_EQ(item.left, Record().probedRects[0].left);
    EXPECT_EQ(item.bottom, Record().probedRects[0].top);
    ASSERT_TRUE(shot != nullptr);
    SaveArtefactPng(*shot, L"menus", L"menu_bar_open");
    DestroyWindow(owner);
}

TEST(AppFrameTest, AltSpaceOnADialogWithoutMenuBarOpensTheSkinnedSystemMenu)
{
    MenuStyle style;
    HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 150, 80, {}, nullptr,
                                       &RecordingDialogProc);
    ASSERT_NE(nullptr, dialog);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), dialog);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(IsRectEmpty(&frame->m_rcMenuBar));
    HMENU system = GetSystemMenu(dialog, FALSE);
    ASSERT_NE(nullptr, system);
    HMENU shown = nullptr;
    BOOL systemFlag = FALSE;
    ProbeTheOnePopup(shown, systemFlag);
    PostProbeAndKeys(dialog, {VK_ESCAPE, VK_ESCAPE});
    SetTimer(dialog, kWatchdogTimer, 5000, nullptr);
    SendMessageW(dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    KillTimer(dialog, kWatchdogTimer);
    FlushQueue();
    EXPECT_FALSE(WatchdogFired());
    EXPECT_EQ(system, shown);
    EXPECT_TRUE(systemFlag);
    // The system menu's popup was announced as one.
    bool announced = false;
    for (const MenuNote& n : Record().Of(WM_INITMENUPOPUP))
        announced = announced || (n.wParam == reinterpret_cast<WPARAM>(system) && HIWORD(n.lParam) == 1);
    EXPECT_TRUE(announced);
    // The bar object lent to the system menu is given back.
    EXPECT_EQ(nullptr, frame->m_pMenuBar->m_hMenu);
    EXPECT_FALSE(frame->m_pMenuBar->m_bSystemMenu);
    DestroyWindow(dialog);
}

TEST(AppFrameTest, AltThenSpaceOnAFrameWithAMenuBarOpensTheSkinnedSystemMenu)
{
    MenuStyle style;
    HWND owner = CreateBarOwner(600);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
    ASSERT_NE(nullptr, frame);
    HMENU system = GetSystemMenu(owner, FALSE);
    ASSERT_NE(nullptr, system);
    HMENU shown = nullptr;
    BOOL systemFlag = FALSE;
    ProbeTheOnePopup(shown, systemFlag);
    // Alt alone selects File in the bar; the Space that follows reaches the running menu.
    PostMessageW(owner, WM_CHAR, L' ', 1);
    PostProbeAndKeys(owner, {VK_ESCAPE, VK_ESCAPE});
    SetTimer(owner, kWatchdogTimer, 5000, nullptr);
    SendMessageW(owner, WM_SYSCOMMAND, SC_KEYMENU, 0);
    KillTimer(owner, kWatchdogTimer);
    FlushQueue();
    EXPECT_FALSE(WatchdogFired());
    EXPECT_EQ(system, shown);
    EXPECT_TRUE(systemFlag);
    EXPECT_TRUE(Record().Of(WM_COMMAND).empty());
    // The menu bar is the top again afterwards.
    EXPECT_FALSE(frame->m_pMenuBar->m_bSystemMenu);
    EXPECT_EQ(GetMenu(owner), frame->m_pMenuBar->m_hMenu);
    DestroyWindow(owner);
}

TEST(AppFrameTest, FittingToTheSkinnedFrameLeavesMenusAndMaximisedWindowsAlone)
{
    MenuStyle style;
    // The system's client area of a 400 x 300 overlapped window.
    RECT system = {0, 0, 100, 100};
    ASSERT_TRUE(style.manager()->GetApiHook()->CallRealAdjustWindowRectEx(&system, WS_OVERLAPPEDWINDOW, FALSE, 0));
    const SIZE systemClient = {400 - (system.right - system.left - 100), 300 - (system.bottom - system.top - 100)};

    // Without a menu the window grows or shrinks so that the client area keeps the system's size.
    HWND plain = CreateMenuOwner();
    RECT window = {}, client = {};
    GetWindowRect(plain, &window);
    GetClientRect(plain, &client);
    ASSERT_NE(400, window.right - window.left) << "the skinned frame differs from the system's";
    EXPECT_EQ(systemClient.cx, client.right);
    EXPECT_EQ(systemClient.cy, client.bottom);
    // Maximised, it is left as it is.
    CQTKSkinObjectFrame* frame = AppFrameOf(style.manager(), plain);
    ASSERT_NE(nullptr, frame);
    SetWindowLongW(plain, GWL_STYLE, GetWindowLongW(plain, GWL_STYLE) | WS_MAXIMIZE);
    frame->FitWindowToSkinFrame(FALSE);
    RECT after = {};
    GetWindowRect(plain, &after);
    EXPECT_EQ(window.right - window.left, after.right - after.left);
    EXPECT_EQ(window.bottom - window.top, after.bottom - after.top);
    DestroyWindow(plain);

    // With a menu the system's frame stands: the window keeps the size it was created with.
    HWND withMenu = CreateMenuOwner(0, WS_OVERLAPPEDWINDOW, MakeMenuBar());
    GetWindowRect(withMenu, &window);
    EXPECT_EQ(400, window.right - window.left);
    EXPECT_EQ(300, window.bottom - window.top);
    DestroyWindow(withMenu);
}

INT_PTR CALLBACK EndOnOkDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        // Alt+Space, one Escape, then the command that ends the dialog; the watchdog takes the
        // capture away from a menu loop that outlives them.
        SetTimer(hwnd, kWatchdogTimer, 5000, nullptr);
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        PostKey(hwnd, VK_ESCAPE);
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        EndDialog(hwnd, 7);
        return TRUE;
    }
    return RecordingDialogProc(hwnd, message, wParam, lParam);
}

TEST(AppFrameTest, EscapeFromTheSystemMenuOfADialogWithoutMenuBarLeavesTheMenuLoop)
{
    // No bar is shown to stay in: after the popup closes, a menu loop left running would keep
    // the capture and every key, and the dialog's own modal loop could never end.
    MenuStyle style;
    Record().Clear();
    const DWORD started = GetTickCount();
    EXPECT_EQ(7, RunTemplateDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 80, &EndOnOkDialogProc));
    EXPECT_FALSE(WatchdogFired());
    EXPECT_LT(GetTickCount() - started, 3000u);
    // The system menu did open before the Escape.
    ASSERT_EQ(1u, Record().Of(WM_INITMENUPOPUP).size());
    EXPECT_EQ(1, HIWORD(Record().Of(WM_INITMENUPOPUP)[0].lParam));
    EXPECT_EQ(1u, Record().Of(WM_EXITMENULOOP).size());
    EXPECT_EQ(nullptr, GetCapture());
    FlushQueue();
}

TEST(AppFrameTest, RightClickOnTheCaptionOffersTheSystemMenuWithItsDefaultItem)
{
    MenuStyle style;
    for (BOOL maximised : {TRUE, FALSE})
    {
        HWND owner = CreateMenuOwner();
        if (maximised)
            ShowWindow(owner, SW_MAXIMIZE);
        CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
        ASSERT_NE(nullptr, frame);
        RECT window = {};
        GetWindowRect(owner, &window);
        POINT caption = {-1, -1};
        for (int y = window.top; y < window.top + frame->m_rcBorders.top && caption.y < 0; ++y)
            if (SendMessageW(owner, WM_NCHITTEST, 0, MAKELPARAM((window.left + window.right) / 2 - 40, y)) == HTCAPTION)
                caption = POINT{(window.left + window.right) / 2 - 40, y};
        ASSERT_GE(caption.y, 0) << "a caption point";
        UINT defaultItem = 0;
        BOOL systemFlag = FALSE;
        std::vector<bool> greyed;
        Record().Clear();
        Record().onProbe = [&](HWND hwnd) {
            defaultItem = GetMenuDefaultItem(GetSystemMenu(hwnd, FALSE), FALSE, 0);
            for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
                greyed.push_back((GetMenuState(GetSystemMenu(hwnd, FALSE), command, MF_BYCOMMAND) & MF_GRAYED) != 0);
            std::vector<HWND> menus = FindMenuWindows();
            if (menus.size() == 1)
                if (CQTKSkinPopupMenu* popup = PopupOf(menus[0]))
                    systemFlag = popup->m_bSystemMenu;
        };
        PostProbeAndKeys(owner, {VK_ESCAPE});
        SetTimer(owner, kWatchdogTimer, 5000, nullptr);
        SendMessageW(owner, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner), MAKELPARAM(caption.x, caption.y));
        KillTimer(owner, kWatchdogTimer);
        FlushQueue();
        EXPECT_FALSE(WatchdogFired());
        ASSERT_EQ(1u, Record().probedMenus.size());
        EXPECT_TRUE(systemFlag);
        EXPECT_EQ(maximised ? (UINT)SC_RESTORE : (UINT)SC_MAXIMIZE, defaultItem);
        // While the menu shows, its states follow the window's: Restore, Move, Size, Minimize, Maximize.
        const std::vector<bool> whenMaximised = {false, true, true, false, true};
        const std::vector<bool> whenNormal = {true, false, false, false, false};
        EXPECT_EQ(maximised ? whenMaximised : whenNormal, greyed);
        // A chosen item comes as WM_SYSCOMMAND.
        Record().Clear();
        PostProbeAndKeys(owner, {VK_DOWN, VK_RETURN});
        SetTimer(owner, kWatchdogTimer, 5000, nullptr);
        SendMessageW(owner, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner), MAKELPARAM(caption.x, caption.y));
        KillTimer(owner, kWatchdogTimer);
        FlushQueue();
        // Down selects the first item, Restore: enabled only on the maximised window; a greyed one
        // ends the menu without a command.
        HMENU system = GetSystemMenu(owner, FALSE);
        EXPECT_EQ((UINT)SC_RESTORE, GetMenuItemID(system, 0) & 0xFFF0);
        EXPECT_EQ(maximised ? std::vector<UINT>{(UINT)SC_RESTORE} : std::vector<UINT>{}, SysCommandsSeen());
        DestroyWindow(owner);
    }
}

TEST(AppFrameTest, DefaultCommandNeverReachesTheDefaultProcedure)
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, &RecordCbt, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    for (BOOL menus : {TRUE, FALSE})
    {
        MenuStyle style(menus ? QTK_SKIN_APPLY_DEFAULT : QTK_SKIN_APPLY_DEFAULT & ~QTK_SKIN_APPLY_MENUS);
        HWND owner = CreateMenuOwner();
        CbtSysCommands().clear();
        SendMessageW(owner, WM_SYSCOMMAND, SC_DEFAULT, 0);
        const bool reached = std::find(CbtSysCommands().begin(), CbtSysCommands().end(), (UINT)SC_DEFAULT) !=
                             CbtSysCommands().end();
        EXPECT_EQ(!menus, reached) << (menus ? "skinned menus swallow it" : "the system sees it");
        DestroyWindow(owner);
    }
    UnhookWindowsHookEx(hook);
}

TEST(AppFrameTest, DrawMenuBarLaysTheBarOutAgain)
{
    MenuStyle style;
    HWND owner = CreateBarOwner(900);
    CQTKSkinObjectApplicationFrame* frame = AppFrameOf(style.manager(), owner);
    ASSERT_NE(nullptr, frame);
    const int rows = frame->m_rcMenuBar.bottom - frame->m_rcMenuBar.top;
    HMENU bar = GetMenu(owner);
    for (int i = 0; i < 12; ++i)
        AppendMenuW(bar, MF_STRING, 400 + i, L"Another item");
    EXPECT_TRUE(DrawMenuBar(owner));
    EXPECT_EQ(19u, frame->m_pMenuBar->m_arrItems.size());
    EXPECT_GT(frame->m_rcMenuBar.bottom - frame->m_rcMenuBar.top, rows) << "the bar has more rows";
    // The frame was calculated again: the client area starts below the taller bar.
    RECT window = {};
    GetWindowRect(owner, &window);
    POINT origin = {0, 0};
    ClientToScreen(owner, &origin);
    EXPECT_EQ(frame->m_rcMenuBar.bottom, origin.y - window.top);
    RECT itemRect = {};
    EXPECT_FALSE(GetMenuItemRect(owner, bar, 0, &itemRect)) << "skinned menus have no system rectangles";
    DestroyWindow(owner);
}
