// Skinned popup menus: TrackPopupMenu through the hook runs the skinned tracking (keys, commands,
// notifications, mnemonics, WM_MENUCHAR, submenu timers, the right-button release rule,
// right-to-left owners), and the popup window's measurement, scrolling and painting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_menu_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/menu_sounds.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/skin_menu_tracker.h"
#include "toolkit/skin/skin_popup_menu.h"

using namespace menu_style;

namespace
{
// Tests skinned popup menus. TrackPopupMenu, routed through the hook, is driven by keys posted
// ahead of the call or by input injected from timer ticks, and the tests check the return value,
// the commands delivered afterwards and the notifications in Record(). The measurement and
// painting tests skip tracking: PopupUnderTest builds a CQTKSkinPopupMenu and its tracker
// directly, and the tests compare item rectangles and sampled pixels. Each tracking call sets a
// 5-second watchdog timer, which shows up in the record only if tracking lasted that long.
// MenuHolder builds a popup menu by chained appends and destroys it unless release() hands it
// over, which is needed for submenus because DestroyMenu on the parent also destroys them.
struct MenuHolder
{
    HMENU h = CreatePopupMenu();
    ~MenuHolder()
    {
        // The handle is null after release(), when a parent menu owns it.
        if (h)
            DestroyMenu(h);
    }
    // Returns *this so that calls chain. Separators are added with id 0, null text and
    // MF_SEPARATOR.
    MenuHolder& add(UINT id, const wchar_t* text, UINT flags = MF_STRING)
    {
        AppendMenuW(h, flags, id, text);
        return *this;
    }
    MenuHolder& sub(HMENU submenu, const wchar_t* text)
    {
        // With MF_POPUP, AppendMenuW takes the submenu handle in the id argument.
        AppendMenuW(h, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), text);
        return *this;
    }
    HMENU release()
    {
        HMENU out = h;
        h = nullptr;
        return out;
    }
};

// A popup for the measurement and painting tests: a window of its own, sized, not tracked.
class PopupUnderTest
{
public:
    // m_tracker is declared before m_popup, so it exists when the popup is linked to it. The menu
    // and owner are set before CalcSize, which measures from the menu's items. The window is then
    // given that size without moving or activating it.
    PopupUnderTest(HWND owner, HMENU menu) : m_tracker(owner), m_popup(new CQTKSkinPopupMenu())
    {
        m_popup->m_pTracker = &m_tracker;
        m_popup->CreatePopupWindow(owner);
        m_popup->m_hMenu = menu;
        m_popup->m_hWndOwner = owner;
        size = m_popup->CalcSize();
        SetWindowPos(m_popup->m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    ~PopupUnderTest()
    {
        // The window is destroyed before InternalRelease, and the tracker member is destroyed only
        // after this body.
        m_popup->DestroyWindow();
        m_popup->InternalRelease();
    }
    CQTKSkinPopupMenu* operator->() { return m_popup; }
    CQTKSkinPopupMenu* get() { return m_popup; }
    CQTKSkinMenuTracker& tracker() { return m_tracker; }
    // Paints into an off-screen canvas the size of the popup, filled first with RGB(1, 1, 1).
    // WM_PAINT carries the canvas DC in wParam, and GdiFlush pushes batched drawing into the
    // bitmap before it is read.
    std::unique_ptr<Canvas> Paint()
    {
        auto canvas = std::make_unique<Canvas>(size.cx, size.cy, RGB(1, 1, 1));
        SendMessageW(m_popup->m_hWnd, WM_PAINT, reinterpret_cast<WPARAM>(canvas->dc()), 0);
        GdiFlush();
        return canvas;
    }
    // The size CalcSize returned, which is also the window's size.
    SIZE size;

private:
    CQTKSkinMenuTracker m_tracker;
    CQTKSkinPopupMenu* m_popup;
};

// Runs TrackPopupMenu with the probe and keys queued ahead.
int Track(HWND owner, HMENU menu, UINT flags, const std::vector<UINT>& keys, int x = 300, int y = 250)
{
    // Keys and the probe are posted before TrackPopupMenu, so the menu's own loop takes them from
    // the queue. The watchdog is killed as soon as tracking returns.
    PostProbeAndKeys(owner, keys);
    SetTimer(owner, kWatchdogTimer, 5000, nullptr);
    const int result = TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
    KillTimer(owner, kWatchdogTimer);
    return result;
}

// Delivers what the menu left queued (posted commands) and drops stray keys.
void Pump()
{
    FlushQueue();
}

// Returns the command ids of the recorded WM_COMMANDs in order. With TPM_RETURNCMD none are
// expected.
std::vector<UINT> Commands()
{
    std::vector<UINT> out;
    for (const MenuNote& n : Record().Of(WM_COMMAND))
        out.push_back(LOWORD(n.wParam));
    return out;
}

// A recorded WM_TIMER for the watchdog means a tracking call ran for at least its 5 seconds.
bool WatchdogFired()
{
    for (const MenuNote& n : Record().notes)
        if (n.message == WM_TIMER && n.wParam == kWatchdogTimer)
            return true;
    return false;
}

POINT ItemCentre(CQTKSkinPopupMenu* popup, int index)
{
    // Item rectangles are in the popup's frame coordinates, so they are converted to screen
    // coordinates for SetCursorPos.
    const RECT r = FrameRectToScreen(popup->m_hWnd, popup->m_arrItems[(size_t)index]->m_rc);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void MoveMouse(HWND owner, POINT p)
{
    // The posted WM_MOUSEMOVE carries no position; only the cursor holds it.
    SetCursorPos(p.x, p.y);
    PostMessageW(owner, WM_MOUSEMOVE, 0, 0);
}

// The leftmost and rightmost columns of a band that hold text-coloured (dark) pixels.
std::pair<int, int> InkSpan(const Canvas& canvas, const RECT& band)
{
    // Scans columns from left to right and stops in each column at its first dark pixel, one with
    // every channel under 80. If dark pixels sit only at x = 40 and x = 52, the result is {40,
    // 52}; with no dark pixel it is {-1, -1}.
    int first = -1, last = -1;
    for (int x = band.left; x < band.right; ++x)
        for (int y = band.top; y < band.bottom; ++y)
        {
            const COLORREF c = canvas.at(x, y);
            if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}
} // namespace

// --- tracking by keys ---------------------------------------------------------------------------

TEST(SkinMenuTest, TrackPopupMenuByKeysRunsTheSkinnedMenuAndDeliversTheCommand)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    menu.add(101, L"&Open").add(102, L"&Save").add(0, nullptr, MF_SEPARATOR).add(103, L"E&xit");
    struct Case
    {
        std::vector<UINT> keys;
        UINT flags;
        int result;
        std::vector<UINT> commands;
    };
    // With TPM_RETURNCMD the chosen id is returned and no command is sent. Without it
    // TrackPopupMenu returns TRUE, even on Escape, and the choice arrives as a posted WM_COMMAND,
    // which is why Pump runs before Commands().
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, TPM_RETURNCMD, 101, {}},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, TPM_RETURNCMD, 102, {}},
        {{VK_UP, VK_RETURN}, TPM_RETURNCMD, 103, {}},   // wraps over the separator to the last item
        {{VK_ESCAPE}, TPM_RETURNCMD, 0, {}},
        {{VK_DOWN, VK_RETURN}, 0, TRUE, {101}},
        {{VK_ESCAPE}, 0, TRUE, {}},                     // cancelled, and still TRUE
    };
    for (const Case& c : cases)
    {
        Record().Clear();
        EXPECT_EQ(c.result, Track(owner, menu.h, c.flags, c.keys));
        Pump();
        EXPECT_EQ(c.commands, Commands());
        ASSERT_EQ(1u, Record().probedMenus.size()) << "one skinned menu window during the loop";
        EXPECT_TRUE(FindMenuWindows().empty()) << "the menu window is gone afterwards";
        EXPECT_FALSE(WatchdogFired());
    }
    DestroyWindow(owner);
}

TEST(SkinMenuTest, NotificationsArriveInTheOrderOfTheSkinnedTracking)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    menu.add(101, L"&Open").add(102, L"&Save");
    EXPECT_EQ(TRUE, Track(owner, menu.h, 0, {VK_DOWN, VK_RETURN}));
    Pump();
    const MenuRecord& r = Record();
    // Expects menu-loop entry, WM_INITMENU, WM_INITMENUPOPUP and the selection in that order. Then
    // the loop ends, the top popup is uninitialised, and the posted command comes last.
    const int enter = r.IndexOf(WM_ENTERMENULOOP), init = r.IndexOf(WM_INITMENU), popup = r.IndexOf(WM_INITMENUPOPUP);
    const int select = r.IndexOf(WM_MENUSELECT), exit = r.IndexOf(WM_EXITMENULOOP);
    const int uninit = r.IndexOf(WM_UNINITMENUPOPUP), command = r.IndexOf(WM_COMMAND);
    ASSERT_GE(enter, 0);
    EXPECT_LT(enter, init);
    EXPECT_LT(init, popup);
    EXPECT_LT(popup, select);
    EXPECT_LT(select, exit);
    // The top popup is taken down after the loop has ended.
    EXPECT_LT(exit, uninit);
    EXPECT_LT(uninit, command);
    EXPECT_EQ(reinterpret_cast<WPARAM>(menu.h), r.notes[(size_t)popup].wParam);
    // The top popup is announced with the tracked menu in wParam and 0 in lParam.
    EXPECT_EQ(0, r.notes[(size_t)popup].lParam);
    // The keyboard selection of the first item, then the closing notice.
    const std::vector<MenuNote> selects = r.Of(WM_MENUSELECT);
    ASSERT_GE(selects.size(), 2u);
    EXPECT_EQ(101u, LOWORD(selects.front().wParam));
    EXPECT_EQ(0u, HIWORD(selects.front().wParam) & MF_MOUSESELECT);
    // A HIWORD of 0xFFFF with an lParam of 0 is the WM_MENUSELECT notice that the menu has closed.
    EXPECT_EQ(0xFFFFu, HIWORD(selects.back().wParam));
    EXPECT_EQ(0, selects.back().lParam);
    DestroyWindow(owner);
}

TEST(SkinMenuTest, MnemonicsAndMenuCharAnswers)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    menu.add(1, L"&Alpha").add(2, L"&Apple").add(3, L"&Beta").add(4, L"&Gamma", MF_STRING | MF_GRAYED).add(5, L"Delta");
    struct Case
    {
        std::vector<UINT> keys;
        LRESULT menuChar;
        int result;
    };
    // menuCharAnswer is the owner's WM_MENUCHAR reply, used only when no item matches. MNC_EXECUTE
    // with index 2 runs the third item, MNC_SELECT with index 1 only selects the second so that
    // Return picks it, and MNC_CLOSE ends with 0. Index 9 lies past the five items, so Escape ends
    // the menu.
    const Case cases[] = {
        {{kChar | 'a', VK_RETURN}, 0, 1},                  // shared: only selects the first
        {{kChar | 'a', kChar | 'a', VK_RETURN}, 0, 2},     // the next match from the selection
        {{kChar | 'b'}, 0, 3},                             // unique: activates at once
        {{kChar | 'B'}, 0, 3},                             // case does not matter
        {{kChar | 'd'}, 0, 5},                             // a text without marker by its first letter
        {{kChar | 'g', VK_RETURN}, 0, 0},                  // only a disabled match: the menu ends
        {{kChar | 'z'}, MAKELRESULT(2, MNC_EXECUTE), 3},   // the owner executes the third item
        {{kChar | 'z', VK_RETURN}, MAKELRESULT(1, MNC_SELECT), 2},
        {{kChar | 'z'}, MAKELRESULT(0, MNC_CLOSE), 0},
        {{kChar | 'z', VK_ESCAPE}, MAKELRESULT(9, MNC_EXECUTE), 0},   // an index outside the menu
    };
    for (const Case& c : cases)
    {
        Record().Clear();
        Record().menuCharAnswer = c.menuChar;
        // The low byte of a kChar key is its character, printed when a case fails.
        EXPECT_EQ(c.result, Track(owner, menu.h, TPM_RETURNCMD, c.keys)) << (char)(c.keys[0] & 0xFF);
        Pump();
        EXPECT_FALSE(WatchdogFired());
    }
    // A menu of one item: its mnemonic activates it, also when that item is already selected
    // (the search from the selection wraps round to it).
    MenuHolder single;
    single.add(7, L"&Only");
    // Both key sequences return 7 without any WM_MENUCHAR, so the single match is found even when
    // the search starts on the selected item.
    for (const std::vector<UINT>& keys : {std::vector<UINT>{kChar | 'o'}, std::vector<UINT>{VK_DOWN, kChar | 'o'}})
    {
        Record().Clear();
        Record().menuCharAnswer = 0;
        EXPECT_EQ(7, Track(owner, single.h, TPM_RETURNCMD, keys)) << keys.size();
        Pump();
        EXPECT_TRUE(Record().Of(WM_MENUCHAR).empty()) << keys.size();
        EXPECT_FALSE(WatchdogFired());
    }
    // WM_MENUCHAR carries the character and MF_POPUP, and the menu.
    Record().Clear();
    Record().menuCharAnswer = MAKELRESULT(0, MNC_CLOSE);
    Track(owner, menu.h, TPM_RETURNCMD, {kChar | 'q'});
    const std::vector<MenuNote> chars = Record().Of(WM_MENUCHAR);
    ASSERT_EQ(1u, chars.size());
    // The character is in the low word and MF_POPUP in the high word; the menu handle is in
    // lParam.
    EXPECT_EQ((WPARAM)MAKEWPARAM('q', MF_POPUP), chars[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(menu.h), chars[0].lParam);
    DestroyWindow(owner);
}

TEST(SkinMenuTest, RightToLeftOwnerOpensTheMenuToTheLeftAndSwapsTheArrowKeys)
{
    MenuStyle style;
    HMENU submenu = MenuHolder().add(201, L"Inner").add(202, L"Other").release();
    MenuHolder menu;
    menu.sub(submenu, L"&Sub").add(102, L"&Plain");
    // Down selects Sub. Right to left, Left opens the submenu on Inner, Return picks 201 and the
    // leftover Escapes are flushed. Left to right, Left does nothing, Return opens the submenu,
    // and the two Escapes close both levels for a result of 0.
    const std::vector<UINT> keys = {VK_DOWN, VK_LEFT, VK_RETURN, VK_ESCAPE, VK_ESCAPE};
    for (BOOL rtl : {TRUE, FALSE})
    {
        HWND owner = CreateMenuOwner(rtl ? WS_EX_LAYOUTRTL : 0);
        Record().Clear();
        const int result = Track(owner, menu.h, TPM_RETURNCMD, keys, 500, 300);
        Pump();
        // probedRects holds where the single skinned popup window was placed.
        ASSERT_EQ(1u, Record().probedRects.size());
        const RECT placed = Record().probedRects[0];
        if (rtl)
        {
            EXPECT_EQ(500, placed.right) << "opens to the left of the point";
            EXPECT_EQ(201, result) << "Left opens the submenu, its first item is selected";
        }
        else
        {
            EXPECT_EQ(500, placed.left);
            EXPECT_EQ(0, result) << "Left does nothing in a top popup; Return opens, two Escapes end";
        }
        // Both layouts keep the requested top of 300.
        EXPECT_EQ(300, placed.top);
        EXPECT_FALSE(WatchdogFired());
        DestroyWindow(owner);
    }
}

// --- the mouse ------------------------------------------------------------------------------------

TEST(SkinMenuTest, SubmenuOpensAfterTheShowDelayAndMovingBackInKeepsItOpen)
{
    const UINT delay = 150;
    // The 150 ms delay passed to MenuStyle is the one the timing checks below measure against.
    MenuStyle style(QTK_SKIN_APPLY_DEFAULT, TRUE, delay);
    HWND owner = CreateMenuOwner();
    HMENU submenu = MenuHolder().add(201, L"Inner").add(202, L"Other").release();
    MenuHolder menu;
    menu.sub(submenu, L"&Sub").add(102, L"&Plain").add(103, L"P&lain 2");
    struct Observed
    {
        int step = 0;
        DWORD movedAt = 0, openedAt = 0;
        bool closedBeforeDelay = false, openAfterMoveBack = false, parentRestored = false, closedWithoutMoveBack = false;
    } seen;
    // Each 20 ms tick finds the top popup, the one without a parent, and advances one step. The
    // steps rest on Sub, check that nothing opened early, wait for the child and move to Plain,
    // move back into the child, check that it stayed open with Sub reselected, move away for good,
    // check that it closed, and press Escape.
    Record().onTick = [&](HWND hwnd) {
        std::vector<HWND> menus = FindMenuWindows();
        CQTKSkinPopupMenu* top = nullptr;
        for (HWND m : menus)
            if (CQTKSkinPopupMenu* p = PopupOf(m))
                if (!p->m_pParent)
                    top = p;
        if (!top)
            return;
        const DWORD now = GetTickCount();
        switch (seen.step)
        {
        case 0:   // rest on the item with the submenu
            MoveMouse(hwnd, ItemCentre(top, 0));
            seen.movedAt = now;
            seen.step = 1;
            break;
        case 1:   // nothing opens before the delay
            // Only a check made within 110 ms of the move counts. A later tick leaves
            // closedBeforeDelay false, and the test fails.
            if (now - seen.movedAt < delay - 40)
                seen.closedBeforeDelay = top->m_pChild == nullptr;
            seen.step = 2;
            break;
        case 2:
            if (top->m_pChild)
            {
                seen.openedAt = now;
                MoveMouse(hwnd, ItemCentre(top, 1));   // starts the delayed close
                seen.step = 3;
            }
            break;
        case 3:   // back into the submenu before the close fires
            if (top->m_pChild)
                MoveMouse(hwnd, ItemCentre(top->m_pChild, 1));
            seen.movedAt = now;
            seen.step = 4;
            break;
        case 4:
            // Waits 300 ms, twice the delay, before judging whether the submenu survived the move
            // back.
            if (now - seen.movedAt > delay + 150)
            {
                seen.openAfterMoveBack = top->m_pChild != nullptr;
                seen.parentRestored = top->m_nSelected == 0 && top->m_nCloseTimer == 0;
                MoveMouse(hwnd, ItemCentre(top, 2));   // leave again, and stay away
                seen.movedAt = now;
                seen.step = 5;
            }
            break;
        case 5:
            if (now - seen.movedAt > delay + 150)
            {
                seen.closedWithoutMoveBack = top->m_pChild == nullptr;
                PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
                seen.step = 6;
            }
            break;
        }
    };
    StartTicks(owner, 20);
    const int result = TrackPopupMenu(menu.h, TPM_RETURNCMD, 300, 250, 0, owner, nullptr);
    StopTicks(owner);
    Pump();
    EXPECT_FALSE(WatchdogFired());
    EXPECT_EQ(0, result);
    EXPECT_EQ(6, seen.step);
    EXPECT_TRUE(seen.closedBeforeDelay);
    // Allows 30 ms of timing slack, so the submenu must open at least 120 ms after the move.
    EXPECT_GE(seen.openedAt - seen.movedAt, delay - 30) << "opened after the show delay";
    EXPECT_TRUE(seen.openAfterMoveBack);
    EXPECT_TRUE(seen.parentRestored);
    EXPECT_TRUE(seen.closedWithoutMoveBack);
    // The submenu was announced and taken down again.
    int initPopups = 0, uninitPopups = 0;
    for (const MenuNote& n : Record().notes)
    {
        // Adds each bool as 0 or 1. Equal counts mean every announcement of the submenu was
        // matched by its removal.
        initPopups += n.message == WM_INITMENUPOPUP && n.wParam == reinterpret_cast<WPARAM>(submenu);
        uninitPopups += n.message == WM_UNINITMENUPOPUP && n.wParam == reinterpret_cast<WPARAM>(submenu);
    }
    EXPECT_EQ(initPopups, uninitPopups);
    EXPECT_GE(initPopups, 1);
    DestroyWindow(owner);
}

TEST(SkinMenuTest, ReleaseOfTheRightButtonThatOpenedTheMenuDoesNotCloseIt)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    menu.add(101, L"&Open").add(102, L"&Save");
    // Press the right button over the owner's client area, away from where the menu opens.
    const POINT outside = {150, 330};
    SetCursorPos(outside.x, outside.y);
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    SendInput(1, &down, sizeof(INPUT));
    Pump();
    // GetAsyncKeyState is negative while the button is down, so a non-negative value means the
    // injected press did not register.
    if (GetAsyncKeyState(VK_RBUTTON) >= 0)
        GTEST_SKIP() << "the test bed does not report injected mouse buttons";
    struct Observed
    {
        int step = 0;
        bool openAfterRelease = false;
    } seen;
    // The first tick releases the right button that opened the menu. The next tick checks that the
    // menu is still the single window, then clicks the left button at the cursor, outside the
    // menu, which ends it.
    Record().onTick = [&](HWND) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        switch (seen.step)
        {
        case 0:
            input.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
            SendInput(1, &input, sizeof(INPUT));
            seen.step = 1;
            break;
        case 1:
            seen.openAfterRelease = FindMenuWindows().size() == 1;
            input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            SendInput(1, &input, sizeof(INPUT));
            input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(1, &input, sizeof(INPUT));
            seen.step = 2;
            break;
        }
    };
    StartTicks(owner, 60);
    // TPM_RIGHTBUTTON, with the right button already down when tracking starts.
    const int result = TrackPopupMenu(menu.h, TPM_RIGHTBUTTON | TPM_RETURNCMD, 300, 250, 0, owner, nullptr);
    StopTicks(owner);
    Pump();
    EXPECT_FALSE(WatchdogFired());
    EXPECT_EQ(0, result);
    EXPECT_TRUE(seen.openAfterRelease);
    // The click that closed the menu still reached the window under it.
    ASSERT_EQ(1u, Record().clicks.size());
    // The closing click must reach the owner at the pressed point, in client coordinates.
    POINT client = outside;
    ScreenToClient(owner, &client);
    EXPECT_EQ(client.x, Record().clicks[0].x);
    EXPECT_EQ(client.y, Record().clicks[0].y);
    DestroyWindow(owner);
}

// --- the repeat filter ------------------------------------------------------------------------------

TEST(SkinMenuTest, RepeatFilterKeepsOneRecordPerThreadAndCountsEveryKey)
{
    MenuStyle style;
    // The same key message (window, message, key and time) on two threads: each thread's menu
    // handles it. Then a second key with the same time on one thread is handled too.
    const DWORD time = 123456;
    // Builds a popup by hand and feeds WM_KEYDOWN straight to ProcessMessage, without a message
    // loop. The fixed handle value and time make the messages identical across threads.
    auto run = [&](int keys, int* selected) {
        HWND owner = CreateMenuOwner();
        MenuHolder menu;
        menu.add(1, L"One").add(2, L"Two").add(3, L"Three");
        CQTKSkinMenuTracker tracker(owner);
        CQTKSkinPopupMenu* popup = new CQTKSkinPopupMenu();
        popup->m_pTracker = &tracker;
        popup->CreatePopupWindow(owner);
        popup->m_hMenu = menu.h;
        popup->m_hWndOwner = owner;
        tracker.BeginTracking(popup);
        tracker.m_bButtonDown = FALSE;
        MSG msg = {};
        msg.hwnd = reinterpret_cast<HWND>(0x1234);
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_DOWN;
        msg.time = time;
        tracker.ProcessMessage(&msg);
        if (keys > 1)
        {
            msg.wParam = VK_UP;
            tracker.ProcessMessage(&msg);   // same time, another key
            msg.wParam = VK_UP;
            tracker.ProcessMessage(&msg);   // the same message again: skipped
        }
        *selected = popup->m_nSelected;
        popup->DestroyWindow();
        popup->InternalRelease();
        DestroyWindow(owner);
    };
    int first = -1, second = -1, both = -1;
    // The threads run one after the other and each is joined, so each keeps its own record, and on
    // both threads Down selects index 0.
    std::thread a([&] { run(1, &first); });
    a.join();
    std::thread b([&] { run(1, &second); });
    b.join();
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, second) << "another thread's menu sees its own key";
    // On this thread Down selects 0, and an Up with the same time but a different key wraps to
    // index 2. The identical second Up is dropped, so the result is 2 rather than 1.
    run(3, &both);
    EXPECT_EQ(2, both) << "Down selects the first item, Up wraps to the last, its repeat is dropped";
}

// --- measurement, size, scrolling ----------------------------------------------------------------

TEST(SkinMenuTest, ThemedMeasurementGutterHeightsAndColumns)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    // The DPI-scaled 3-pixel margin, used both for the first item's origin and for the outer size.
    const int H3 = DpiScaleHorizontal(3), V3 = DpiScaleVertical(3);
    {
        MenuHolder menu;
        menu.add(1, L"Item").add(0, nullptr, MF_SEPARATOR).add(2, L"Other\tCtrl+O");
        PopupUnderTest popup(owner, menu.h);
        EXPECT_TRUE(popup->IsThemed());
        EXPECT_EQ(DpiScaleHorizontal(33), popup->m_nGutter);
        const RECT& item = popup->m_arrItems[0]->m_rc;
        EXPECT_EQ(H3, item.left);
        EXPECT_EQ(V3, item.top);
        EXPECT_GE(item.bottom - item.top, DpiScaleVertical(22));
        EXPECT_EQ(DpiScaleVertical(6), popup->m_arrItems[1]->m_rc.bottom - popup->m_arrItems[1]->m_rc.top);
        // The width is the column width plus a margin on each side; the height is the last item's
        // bottom plus the bottom margin.
        EXPECT_EQ(popup->m_nColumnWidth + 2 * H3, popup.size.cx);
        EXPECT_EQ(popup->m_arrItems[2]->m_rc.bottom + V3, popup.size.cy);
        EXPECT_FALSE(popup->m_bScrolling);
    }
    {
        // A bold default item is measured with the bold font.
        MenuHolder plain, bold;
        plain.add(1, L"Measured text WWW");
        bold.add(1, L"Measured text WWW");
        // Makes item 1 the bold default in one menu only, so any difference in width comes from
        // the font.
        SetMenuDefaultItem(bold.h, 1, FALSE);
        PopupUnderTest a(owner, plain.h), b(owner, bold.h);
        EXPECT_GT(b->m_nColumnWidth, a->m_nColumnWidth);
    }
    {
        // A 32 x 32 item bitmap widens the gutter and raises the item.
        MenuHolder menu;
        menu.add(1, L"Picture");
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
        ReleaseDC(nullptr, screen);
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = bitmap;
        SetMenuItemInfoW(menu.h, 0, TRUE, &info);
        PopupUnderTest popup(owner, menu.h);
        // The gutter is 4 and 8 scaled, plus the bitmap's 32 pixels, which are not scaled.
        EXPECT_EQ(DpiScaleHorizontal(4) + DpiScaleHorizontal(8) + 32, popup->m_nGutter);
        EXPECT_GE(popup->m_arrItems[0]->m_rc.bottom - popup->m_arrItems[0]->m_rc.top, DpiScaleVertical(4) + 32);
        DeleteObject(bitmap);
    }
    {
        // Two columns: the second starts 4 pixels after the first column's widest item, and the
        // popup is as wide as both columns as laid out.
        MenuHolder menu;
        menu.add(1, L"A rather long first item").add(2, L"Short").add(3, L"Next column", MF_STRING | MF_MENUBREAK);
        PopupUnderTest popup(owner, menu.h);
        const RECT& first = popup->m_arrItems[0]->m_rc;
        const RECT& third = popup->m_arrItems[2]->m_rc;
        EXPECT_EQ(first.right + DpiScaleHorizontal(4), third.left);
        EXPECT_EQ(V3, third.top);
        EXPECT_EQ(third.right + H3, popup.size.cx);
        EXPECT_EQ(2, popup->GetColumnCount());
    }
    DestroyWindow(owner);
}

TEST(SkinMenuTest, TallMenuScrollsAndAColumnBreakNeverDoes)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    for (UINT i = 0; i < 100; ++i)
        menu.add(1000 + i, (L"Item " + std::to_wstring(i)).c_str());
    PopupUnderTest popup(owner, menu.h);
    // The 100 items are taller than the work area. The content height may exceed the work area's
    // height by at most one scaled item height and the two margins.
    ASSERT_TRUE(popup->m_bScrolling);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(popup->m_nContentHeight, work.bottom - work.top + DpiScaleVertical(22) + 2 * DpiScaleVertical(3));
    EXPECT_FALSE(IsRectEmpty(&popup->m_btnScrollDown.m_rc));
    // At the top only the scroll-down button has a rectangle.
    EXPECT_TRUE(IsRectEmpty(&popup->m_btnScrollUp.m_rc));
    const int top0 = popup->m_arrItems[0]->m_rc.top;
    // The first step shows the scroll-up button and moves two items.
    popup->ScrollDown();
    EXPECT_EQ(2, popup->m_nFirstVisible);
    EXPECT_FALSE(IsRectEmpty(&popup->m_btnScrollUp.m_rc));
    popup->ScrollDown();
    // Later steps move one item each.
    EXPECT_EQ(3, popup->m_nFirstVisible);
    popup->ScrollUp();
    popup->ScrollUp();
    // Three steps back return to the top. There the up button is gone and item 0 sits where it
    // started.
    popup->ScrollUp();
    EXPECT_EQ(0, popup->m_nFirstVisible);
    EXPECT_TRUE(IsRectEmpty(&popup->m_btnScrollUp.m_rc));
    EXPECT_FALSE(IsRectEmpty(&popup->m_btnScrollDown.m_rc));
    EXPECT_EQ(top0, popup->m_arrItems[0]->m_rc.top);
    // Painting stops at the scroll-down button; selecting an item below scrolls it into view.
    popup.Paint();
    EXPECT_LT(popup->m_nLastVisible, 99);
    EXPECT_GT(popup->m_nLastVisible, 10);
    // Selecting index 60 scrolls it into view, and the next Paint confirms that it is visible.
    popup.tracker().SelectItem(popup.get(), 60);
    EXPECT_GT(popup->m_nFirstVisible, 0);
    popup.Paint();
    EXPECT_GE(popup->m_nLastVisible, 60);

    MenuHolder columns;
    // The break at item 50 gives two columns of 50 items, and no scrolling.
    for (UINT i = 0; i < 100; ++i)
        columns.add(1000 + i, L"Item", MF_STRING | (i == 50 ? MF_MENUBREAK : 0));
    PopupUnderTest twoColumns(owner, columns.h);
    EXPECT_FALSE(twoColumns->m_bScrolling);
    DestroyWindow(owner);
}

// --- painting -------------------------------------------------------------------------------------

TEST(SkinMenuTest, ThemedPopupPaintsTheStyleParts)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    HMENU submenu = MenuHolder().add(201, L"Inner").release();
    MenuHolder menu;
    menu.add(1, L"Selected").add(0, nullptr, MF_SEPARATOR).add(2, L"Checked", MF_STRING | MF_CHECKED);
    menu.sub(submenu, L"More").add(3, L"Keys\tCtrl+K");
    PopupUnderTest popup(owner, menu.h);
    ASSERT_TRUE(popup->IsThemed());
    // Item 0 is selected directly, without the tracker, so that it paints in its hot state.
    popup->m_nSelected = 0;
    auto canvas = popup.Paint();
    canvas->save(L"menu_themed_popup.bmp");
    const int w = popup.size.cx;
    const int gutter = popup->m_nGutter;
    const RECT selected = popup->m_arrItems[0]->m_rc;
    const RECT separator = popup->m_arrItems[1]->m_rc;
    const RECT checked = popup->m_arrItems[2]->m_rc;
    const RECT more = popup->m_arrItems[3]->m_rc;
    const RECT keys = popup->m_arrItems[4]->m_rc;
    const int H = DpiScaleHorizontal(1);
    struct Point
    {
        int x, y;
        COLORREF color;
        const char* what;
    };
    // One pixel is sampled per style part, inside the part and away from any text.
    const Point points[] = {
        {1, 1, kBorders, "popup borders"},
        {w - 2, popup.size.cy - 2, kBorders, "popup borders"},
        {3 + 2, (keys.top + keys.bottom) / 2, kGutter, "gutter"},
        {w - 6, (keys.top + keys.bottom) / 2, kFill, "background"},
        {selected.right - 2, (selected.top + selected.bottom) / 2, kItemHot, "hot item"},
        {separator.right - 4, (separator.top + separator.bottom) / 2, kSeparator, "separator"},
        {checked.left + 2, (checked.top + checked.bottom) / 2, kCheck, "check mark"},
        {more.right - 10 * H, (more.top + more.bottom) / 2, kArrow, "submenu arrow"},
    };
    for (const Point& p : points)
        EXPECT_EQ(p.color, canvas->at(p.x, p.y)) << p.what << " at " << p.x << "," << p.y;
    EXPECT_NE(kGutter, canvas->at(selected.left + gutter + 2, separator.top + 1)) << "the gutter ends before the text";
    // The accelerator ends 20 pixels before the item's right edge; the label starts after the gutter.
    // Rows and columns inside the item, clear of the background's border.
    const RECT accelBand = {keys.left + gutter + 40, keys.top + 1, keys.right - 4, keys.bottom - 2};
    const auto accel = InkSpan(*canvas, accelBand);
    ASSERT_GE(accel.second, 0);
    EXPECT_LE(accel.second, keys.right - DpiScaleHorizontal(20));
    EXPECT_GE(accel.second, keys.right - DpiScaleHorizontal(20) - 8);   // the last glyph's side bearing
    // The label band runs from the item's left edge to 30 pixels past the gutter. Its first ink
    // must lie within 3 pixels after the gutter.
    const auto label = InkSpan(*canvas, RECT{keys.left, keys.top + 1, keys.left + gutter + 30, keys.bottom - 2});
    ASSERT_GE(label.first, 0);
    EXPECT_GE(label.first, keys.left + gutter);
    EXPECT_LE(label.first, keys.left + gutter + 3);
    DestroyWindow(owner);
}

TEST(SkinMenuTest, OneOwnerDrawnItemTurnsAThemedPopupPlain)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    menu.add(1, L"Text").add(2, L"Drawn", MF_OWNERDRAW).add(0, nullptr, MF_SEPARATOR).add(3, L"Checked", MF_CHECKED);
    // Cleared before the popup is built, so only this popup's WM_MEASUREITEM is counted.
    Record().Clear();
    PopupUnderTest popup(owner, menu.h);
    EXPECT_FALSE(popup->IsThemed());
    // One MF_OWNERDRAW item makes the whole popup plain, with a 17-pixel gutter and WM_DRAWITEM
    // sent once, for that item.
    EXPECT_EQ(DpiScaleHorizontal(17), popup->m_nGutter);
    // WM_MEASUREITEM left unanswered: text width plus 55 plus the gutter, at least 20 high.
    EXPECT_EQ(1u, Record().Of(WM_MEASUREITEM).size());
    EXPECT_GE(popup->m_arrItems[1]->m_rc.bottom - popup->m_arrItems[1]->m_rc.top, DpiScaleVertical(20));
    popup->m_nSelected = 0;
    auto canvas = popup.Paint();
    EXPECT_EQ(1, Record().drawItemCalls);
    const RECT text = popup->m_arrItems[0]->m_rc;
    const RECT separator = popup->m_arrItems[2]->m_rc;
    const int c = (separator.top + separator.bottom) / 2;
    EXPECT_EQ(kShadow, canvas->at(0, 0)) << "plain frame";
    EXPECT_EQ(kMenu, canvas->at(popup.size.cx - 3, (separator.top + separator.bottom) / 2 - 3)) << "menu colour";
    EXPECT_EQ(kHighlight, canvas->at(text.right - 2, (text.top + text.bottom) / 2)) << "plain highlight";
    EXPECT_EQ(kShadow, canvas->at(separator.right - 4, c)) << "plain separator";
    // The plain separator is a shadow line above a light line.
    EXPECT_EQ(kLight, canvas->at(separator.right - 4, c + 1));
    // With an owner that measures: its width plus 12 (wide enough to set the column's width, which
    // every item of the column takes) and its own height.
    Record().measureAnswer = TRUE;
    Record().measureSize = SIZE{300, 30};
    PopupUnderTest measured(owner, menu.h);
    for (CQTKSkinPopupMenuItem* item : measured->m_arrItems)
        EXPECT_EQ(DpiScaleHorizontal(12) + 300, item->m_rc.right - item->m_rc.left);
    EXPECT_EQ(30, measured->m_arrItems[1]->m_rc.bottom - measured->m_arrItems[1]->m_rc.top);
    DestroyWindow(owner);
}

TEST(SkinMenuTest, ScreenshotOfATrackedThemedPopup)
{
    MenuStyle style;
    HWND owner = CreateMenuOwner();
    HMENU submenu = MenuHolder().add(201, L"Inner item").add(202, L"Another").release();
    MenuHolder menu;
    menu.add(1, L"&Open\tCtrl+O").add(2, L"&Save\tCtrl+S").add(0, nullptr, MF_SEPARATOR);
    menu.add(3, L"Show &grid", MF_STRING | MF_CHECKED).sub(submenu, L"&Recent").add(4, L"Disabled", MF_GRAYED);
    // Makes item 1 the bold default.
    SetMenuDefaultItem(menu.h, 1, FALSE);
    std::unique_ptr<Canvas> shot;
    RECT placed = {};
    bool repainted = false;
    // Once two menu windows exist, one tick repaints them and the next tick captures their union
    // from the screen and posts two Escapes. After the shot the lambda does nothing.
    Record().onTick = [&](HWND hwnd) {
        std::vector<HWND> menus = FindMenuWindows();
        if (menus.size() != 2 || shot)
            return;
        if (!repainted)
        {
            // A full repaint now, the copy from the screen one tick later: the display server
            // shows what was painted only once it has caught up.
            for (HWND m : menus)
                RedrawWindow(m, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            GdiFlush();
            repainted = true;
            return;
        }
        RECT a = {}, b = {};
        GetWindowRect(menus[0], &a);
        GetWindowRect(menus[1], &b);
        UnionRect(&placed, &a, &b);
        shot = CaptureScreen(placed);
        PostKey(hwnd, VK_ESCAPE);
        PostKey(hwnd, VK_ESCAPE);
    };
    // Up twice to "Recent" (over the disabled last item), and Right opens it.
    PostKey(owner, VK_UP);
    PostKey(owner, VK_UP);
    PostKey(owner, VK_RIGHT);
    StartTicks(owner, 100);
    TrackPopupMenu(menu.h, TPM_RETURNCMD, 300, 250, 0, owner, nullptr);
    StopTicks(owner);
    Pump();
    ASSERT_TRUE(shot != nullptr);
    SaveArtefactPng(*shot, L"menus", L"themed_popup");
    // The top popup's border and fill are on screen as painted.
    EXPECT_EQ(kBorders, shot->at(1, 1));
    EXPECT_FALSE(WatchdogFired());
    DestroyWindow(owner);
}

TEST(SkinMenuTest, WithoutTheMenuOptionTheSystemTracksThePopup)
{
    // Without QTK_SKIN_APPLY_MENUS the system tracks the menu. Escape still returns 0, but no
    // skinned window is probed.
    MenuStyle style(QTK_SKIN_APPLY_DEFAULT & ~QTK_SKIN_APPLY_MENUS);
    HWND owner = CreateMenuOwner();
    MenuHolder menu;
    menu.add(101, L"&Open");
    EXPECT_EQ(0, Track(owner, menu.h, TPM_RETURNCMD, {VK_ESCAPE}));
    Pump();
    EXPECT_TRUE(Record().probedMenus.empty());
    EXPECT_FALSE(WatchdogFired());
    DestroyWindow(owner);
}

// --- menu sounds and the manager lock -------------------------------------------------------------

TEST(SkinMenuTest, MenuSoundsStopBeforeAnUnloadLocksTheManager)
{
    // A sound still playing ends with threads of the system's sound library that start through
    // the hooked CreateThread and read the manager: the sound thread must be gone before the
    // unload holds the manager exclusively, or the unload waits for it forever.
    std::unique_ptr<TestSkinManager> manager(TestSkinManager::Create());
    MenuSoundPlayer* sounds = MenuSoundPlayerInstance();
    // The player is shared, so its two flags are saved here and restored at the end.
    const BOOL enabled = sounds->m_bEnabled, soundsEnabled = sounds->m_bSoundsEnabled;
    sounds->m_bEnabled = TRUE;
    sounds->m_bSoundsEnabled = TRUE;
    sounds->Play(MenuSoundPlayer::SoundMenuPopup);
    ASSERT_NE(nullptr, sounds->GetThreadHandle());
    // A reader holds the manager while the unload starts on another thread.
    std::atomic<bool> held(false), stoppedWhileHeld(false);
    // Holds the read lock for up to 2 seconds and polls every 5 ms. The test passes only if the
    // sound thread has ended while this lock is still held.
    std::thread reader([&] {
        ReadLockScope lock(manager.get());
        held = true;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 2000 && !stoppedWhileHeld)
        {
            stoppedWhileHeld = sounds->GetThreadHandle() == nullptr;
            Sleep(5);
        }
    });
    // The unload starts only once the reader owns the lock.
    while (!held)
        Sleep(1);
    std::thread unload([&] { manager->OpenSkinStyle(nullptr, nullptr); });
    reader.join();
    unload.join();
    EXPECT_TRUE(stoppedWhileHeld);
    EXPECT_EQ(nullptr, sounds->GetThreadHandle());
    sounds->m_bEnabled = enabled;
    sounds->m_bSoundsEnabled = soundsEnabled;
}

TEST(SkinMenuTest, ScreenshotOfAProductStylePopup)
{
    // setup.exe's QUELT style: its popups are themed (the popup background has a border size).
    EnsureToolkitServices();
    // The legacy hook factory is set only while this manager is constructed and is restored right
    // after.
    CQTKSkinManager::ApiHookFactory previous = CQTKSkinManager::s_pfnCreateApiHook;
    CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;
    std::unique_ptr<CQTKSkinManager> manager(new CQTKSkinManager());
    CQTKSkinManager::s_pfnCreateApiHook = previous;
    manager->SetSkinOptions(QTK_SKIN_APPLY_DEFAULT);
    ASSERT_TRUE(manager->OpenSkinStyle((ProgramsFolder() + L"\\setup.exe").c_str(), L"RunnerQUELT.ini"));
    Record().Clear();
    HWND owner = CreateMenuOwner();
    HMENU submenu = MenuHolder().add(201, L"Inner item").add(202, L"Another").release();
    MenuHolder menu;
    menu.add(1, L"&Open\tCtrl+O").add(2, L"&Save\tCtrl+S").add(0, nullptr, MF_SEPARATOR);
    menu.add(3, L"Show &grid", MF_STRING | MF_CHECKED).sub(submenu, L"&Recent").add(4, L"Disabled", MF_GRAYED);
    std::unique_ptr<Canvas> shot;
    bool themed = false, repainted = false;
    Record().onTick = [&](HWND hwnd) {
        std::vector<HWND> menus = FindMenuWindows();
        if (menus.size() != 2 || shot)
            return;
        if (!repainted)
        {
            for (HWND m : menus)
            {
                RedrawWindow(m, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                if (CQTKSkinPopupMenu* popup = PopupOf(m))
                    themed = popup->IsThemed();
            }
            GdiFlush();
            repainted = true;
            return;
        }
        RECT a = {}, b = {}, placed = {};
        GetWindowRect(menus[0], &a);
        GetWindowRect(menus[1], &b);
        UnionRect(&placed, &a, &b);
        shot = CaptureScreen(placed);
        PostKey(hwnd, VK_ESCAPE);
        PostKey(hwnd, VK_ESCAPE);
    };
    PostKey(owner, VK_UP);
    PostKey(owner, VK_UP);
    PostKey(owner, VK_RIGHT);
    StartTicks(owner, 100);
    TrackPopupMenu(menu.h, TPM_RETURNCMD, 300, 250, 0, owner, nullptr);
    StopTicks(owner);
    FlushQueue();
    DestroyWindow(owner);
    // The skin objects are removed and the manager destroyed before the checks. A failing ASSERT
    // therefore cannot leave the style hooked for later tests.
    manager->RemoveAllSkinObjects(TRUE);
    manager.reset();
    Record().Clear();
    EXPECT_TRUE(themed);
    ASSERT_TRUE(shot != nullptr);
    SaveArtefactPng(*shot, L"menus", L"quelt_popup");
}
