/*
 * Tests WindowHelper, which works on a window's child controls by their control ID, and the free
 * window functions and createPopupWindow that sit beside it. Each test builds real Win32 controls
 * in a hidden HostWindow, attaches a helper to it, and checks the results with plain Win32 calls
 * such as GetWindowRect and CB_GETCURSEL. A helper answers only while it is attached: before
 * attach and after detach every call gives its empty value. runOnUiThread needs the helper
 * attached with a ticket and the UI thread pumping its queue. Work posted from other threads runs
 * on that thread during pump, and it is dropped once the helper is detached and the window
 * destroyed.
 */
#include "setup/kit/window_helper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/window.h"

using namespace Quelt;

namespace {

// A plain top-level window with a few child controls. It stays hidden: hiding a shown window
// costs Wine two seconds without a window manager, and nothing here needs it on screen.
class HostWindow {
public:
    // Uses the predefined STATIC class, so no class has to be registered, and exStyle lets a test
    // ask for WS_EX_LAYOUTRTL. Without WS_VISIBLE the window is created hidden. If creation fails,
    // window stays nullptr, which the tests that need it check with ASSERT_NE.
    HostWindow(DWORD exStyle = 0)
    {
        window = CreateWindowExW(exStyle, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // IsWindow covers tests that destroy the window themselves, as the runOnUiThread test does
    // before the host goes out of scope.
    ~HostWindow()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // The control ID travels in the HMENU argument, which is where a child window keeps its ID, so
    // the helper's ID-based calls can find the control. Unless told otherwise, each control sits
    // at 10,10 in the host's client area and is 80 by 20.
    HWND add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x = 10, int y = 10, int w = 80, int h = 20)
    {
        HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                     nullptr);
        // Gives each control the stock GUI font; FALSE skips the redraw, which a hidden window
        // does not need.
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return child;
    }
    HWND window = nullptr;
};

// Drains every message waiting for the calling thread without blocking, because PeekMessageW with
// a null window also returns thread messages. Nothing posted through runOnUiThread runs until this
// is called on the UI thread.
void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

TEST(WindowHelper, UnboundHelperAnswersItsEmptyValues)
{
    // Never attached, so every call below has no window to act on.
    WindowHelper helper;
    EXPECT_FALSE(helper.hasDlgItem(1));
    EXPECT_FALSE(helper.dlgItemExists(1));
    EXPECT_EQ(nullptr, helper.getDlgItem(1));
    EXPECT_EQ(0, helper.sendDlgItemMessage(1, WM_GETTEXTLENGTH, 0, 0));
    EXPECT_FALSE(helper.postDlgItemMessage(1, WM_NULL, 0, 0));
    EXPECT_FALSE(helper.enableDlgItem(1, true));
    EXPECT_FALSE(helper.showDlgItem(1, true));
    EXPECT_FALSE(helper.isDlgItemVisible(1));
    EXPECT_FALSE(helper.isDlgItemChecked(1));
    EXPECT_TRUE(helper.getDlgItemText(1).empty());
    EXPECT_FALSE(helper.setDlgItemText(1, tstring_(L"x")));
    EXPECT_FALSE(helper.setDlgItemTextOrEmpty(1, nullptr));
    EXPECT_FALSE(helper.setDlgItemTextFormat(1, L"%d", 5));
    EXPECT_FALSE(helper.setWindowText(tstring_(L"x")));
    EXPECT_EQ(nullptr, helper.focusDlgItem(1));
    // -1 is also what an attached helper returns for a combo box with no selection, as the next
    // test shows.
    EXPECT_EQ(-1, helper.getComboSelectedData(1));
    EXPECT_FALSE(helper.selectComboByData(1, 3));
    EXPECT_FALSE(helper.setComboItemHeight(1, 20, 0));
    const RECT client = helper.getClientRect();
    EXPECT_EQ(0, client.right + client.bottom);
    const RECT item = helper.getDlgItemRect(1);
    EXPECT_EQ(0, item.left + item.top + item.right + item.bottom);
    EXPECT_EQ(0, helper.getDlgItemSize(1).width);
    EXPECT_FALSE(helper.moveDlgItem(1, 1, 1, true));
    EXPECT_FALSE(helper.resizeDlgItem(1, 1, 1, true));
    EXPECT_FALSE(helper.fitDlgItemToText(1, 0));
    EXPECT_FALSE(helper.runOnUiThread([] {}));
}

TEST(WindowHelper, ChildOperationsOnRealControls)
{
    HostWindow host;
    ASSERT_NE(nullptr, host.window);
    host.add(L"BUTTON", L"Check", BS_AUTOCHECKBOX, 10);
    host.add(L"EDIT", L"abc", WS_BORDER, 11, 10, 40, 120, 20);
    HWND combo = host.add(L"COMBOBOX", L"", CBS_DROPDOWNLIST, 12, 10, 70, 120, 200);
    WindowHelper helper;
    // false attaches without a ticket, so ticket() reads 0; attaching with true in the
    // runOnUiThread test gives a nonzero one.
    helper.attach(host.window, false);
    EXPECT_EQ(0u, helper.ticket());

    helper.setDlgItemCheck(10, true);
    EXPECT_TRUE(helper.isDlgItemChecked(10));
    // The format "%s-%d" with L"v" and 7 reads back as "v-7", so the arguments go through a wide
    // printf-style formatter.
    EXPECT_TRUE(helper.setDlgItemTextFormat(11, L"%s-%d", L"v", 7));
    EXPECT_EQ(L"v-7", helper.getDlgItemText(11).str());
    // A null text clears the edit control instead of failing, and the call still returns true.
    EXPECT_TRUE(helper.setDlgItemTextOrEmpty(11, nullptr));
    EXPECT_TRUE(helper.getDlgItemText(11).empty());
    EXPECT_FALSE(helper.enableDlgItem(11, false));   // was enabled
    EXPECT_TRUE(helper.enableDlgItem(11, true));     // was disabled
    EXPECT_TRUE(helper.showDlgItem(11, false));
    EXPECT_FALSE(helper.isDlgItemVisible(11));
    helper.showDlgItem(11, true);
    // The position reads back as 30,45 unchanged, so getDlgItemRect reports the control in the
    // host's client coordinates, the same ones moveDlgItem takes.
    EXPECT_TRUE(helper.moveDlgItem(11, 30, 45, false));
    const RECT moved = helper.getDlgItemRect(11);
    EXPECT_EQ(30, moved.left);
    EXPECT_EQ(45, moved.top);
    // Resizing keeps the top-left corner: left is still 30 after the size becomes 150 by 25.
    EXPECT_TRUE(helper.resizeDlgItem(11, 150, 25, true));
    EXPECT_EQ(150, helper.getDlgItemSize(11).width);
    EXPECT_EQ(25, helper.getDlgItemSize(11).height);
    EXPECT_EQ(30, helper.getDlgItemRect(11).left);

    // Combo data: no selection gives -1; equal data selects the later entry.
    for (int data : {4, 9, 4}) {
        // Without CBS_SORT, CB_ADDSTRING appends, so the entries get indexes 0, 1 and 2 carrying
        // data 4, 9 and 4.
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"entry"));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    }
    EXPECT_EQ(-1, helper.getComboSelectedData(12));
    // Index 0 and index 2 both carry 4, and the selection lands on index 2, the later one.
    EXPECT_TRUE(helper.selectComboByData(12, 4));
    EXPECT_EQ(2, SendMessageW(combo, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(4, helper.getComboSelectedData(12));
    EXPECT_TRUE(helper.selectComboByData(12, 9));
    EXPECT_EQ(9, helper.getComboSelectedData(12));
    // No entry carries 5, so nothing matches and the call reports false.
    EXPECT_FALSE(helper.selectComboByData(12, 5));

    helper.detach();
    // The control still exists; the helper answers false because it is no longer bound to the
    // host.
    EXPECT_FALSE(helper.hasDlgItem(10));
}

TEST(WindowHelper, FittingGrowsRightOrLeftForLeftText)
{
    HostWindow host;
    // Both check boxes start 40 pixels wide at x 200, far narrower than their text, so fitting has
    // to widen them. The second one uses BS_LEFTTEXT to put its text on the left.
    host.add(L"BUTTON", L"A fairly long check box text", BS_AUTOCHECKBOX, 20, 200, 10, 40, 16);
    host.add(L"BUTTON", L"A fairly long check box text", BS_AUTOCHECKBOX | BS_LEFTTEXT, 21, 200, 40, 40, 16);
    WindowHelper helper;
    helper.attach(host.window, false);
    const RECT before = helper.getDlgItemRect(20);
    const RECT beforeLeft = helper.getDlgItemRect(21);
    EXPECT_TRUE(helper.fitDlgItemToText(20, 0));
    EXPECT_TRUE(helper.fitDlgItemToText(21, 0));
    const RECT after = helper.getDlgItemRect(20);
    const RECT afterLeft = helper.getDlgItemRect(21);
    // Measures the text the same way with padding POINT{20, 2}, so the fitted size is the text
    // size plus 20 in width and 2 in height. For example, a text measuring 150 by 13 makes the box
    // 170 by 15.
    const WindowSize measured = measureWindowText(helper.getDlgItem(20), 0, helper.getDlgItemText(20), 0, POINT{20, 2});
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(measured.width + 20, after.right - after.left);
    EXPECT_EQ(measured.height + 2, after.bottom - after.top);
    // The plain box keeps its left edge and grows to the right.
    EXPECT_GT(after.right, before.right);
    // The BS_LEFTTEXT box grows to the left and keeps its right edge and its top.
    EXPECT_LT(afterLeft.left, beforeLeft.left);
    EXPECT_EQ(beforeLeft.right, afterLeft.right);
    EXPECT_EQ(beforeLeft.top, afterLeft.top);
    // An empty text changes nothing.
    host.add(L"BUTTON", L"", BS_AUTOCHECKBOX, 22, 10, 80, 40, 16);
    EXPECT_FALSE(helper.fitDlgItemToText(22, 0));
}

TEST(WindowHelper, FreeFunctions)
{
    // WS_EX_LAYOUTRTL mirrors the window, so its client coordinates run right to left. Mapping a
    // rectangle's two corners one at a time can then leave left greater than right; the check is
    // that screenRectToClient returns an ordered rectangle.
    HostWindow mirrored(WS_EX_LAYOUTRTL);
    RECT screen{};
    GetWindowRect(mirrored.window, &screen);
    RECT rect = screen;
    EXPECT_TRUE(screenRectToClient(mirrored.window, rect));
    EXPECT_LE(rect.left, rect.right);
    // A null window is refused.
    EXPECT_FALSE(screenRectToClient(nullptr, rect));

    HostWindow plain;
    EXPECT_EQ(L"host", getWindowText(plain.window).str());
    EXPECT_TRUE(getWindowText(nullptr).empty());
    // The size is the outer window size: GetWindowRect reads back 321 by 123, frame included.
    EXPECT_TRUE(setWindowSize(plain.window, WindowSize{321, 123}, 0));
    RECT sized{};
    GetWindowRect(plain.window, &sized);
    EXPECT_EQ(321, sized.right - sized.left);
    EXPECT_EQ(123, sized.bottom - sized.top);
    EXPECT_FALSE(setWindowSize(nullptr, WindowSize{1, 1}, 0));
    EXPECT_TRUE(setWindowZOrder(plain.window, HWND_TOP, SWP_NOACTIVATE));
    RECT frame{0, 0, 100, 50};
    // The host's overlapped style adds borders and a caption, so the 100-wide client rectangle
    // grows into a wider window rectangle.
    EXPECT_TRUE(adjustWindowRectFor(plain.window, frame, false));
    EXPECT_GT(frame.right - frame.left, 100);

    WindowRect client;
    EXPECT_TRUE(client.fromClient(plain.window));
    WindowRect none;
    // No window has this handle here, so fromWindow fails and leaves rect at zero.
    EXPECT_FALSE(none.fromWindow(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(0, none.rect.right);
}

TEST(WindowHelper, PopupWindowForAWindowObject)
{
    CWnd popup;
    // Without a window object to create into, createPopupWindow refuses.
    EXPECT_FALSE(createPopupWindow(tstring_(), tstring_(), nullptr, nullptr, 0, 0, RECT{0, 0, 10, 10}, 0, true));
    // RECT{5, 6, 105, 56} gives the 100 by 50 window read back below. The last argument true adds
    // WS_CLIPCHILDREN, which the later call with false leaves out, and the window is created
    // hidden.
    ASSERT_TRUE(createPopupWindow(tstring_(), tstring_(L"pop"), &popup, nullptr, 0, 0, RECT{5, 6, 105, 56}, 0, true));
    HWND first = popup.GetSafeHwnd();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(first, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_TRUE(style & WS_CLIPSIBLINGS);
    EXPECT_FALSE(style & WS_VISIBLE);
    RECT rect{};
    GetWindowRect(first, &rect);
    EXPECT_EQ(100, rect.right - rect.left);
    EXPECT_EQ(50, rect.bottom - rect.top);
    // GetClassInfoExW needs cbSize set first, which the brace initialiser does. The class is
    // looked up in this module by the name the popup window carries.
    WNDCLASSEXW cls{sizeof(cls)};
    wchar_t name[256] = {};
    GetClassNameW(first, name, 256);
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &cls));
    EXPECT_EQ(static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS), cls.style);
    // A second creation replaces the first window.
    ASSERT_TRUE(createPopupWindow(tstring_(), tstring_(), &popup, nullptr, 0, 0, RECT{0, 0, 10, 10}, 0, false));
    // The first window's handle is no longer valid after the second creation.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(GetWindowLongW(popup.GetSafeHwnd(), GWL_STYLE) & WS_CLIPCHILDREN);
    popup.DestroyWindow();
}

TEST(WindowHelper, RunOnUiThreadRunsThereAndNothingAfterTheDialogIsGone)
{
    HostWindow host;
    WindowHelper helper;
    // true gives the helper a nonzero ticket; attached with false, as in the tests above, the
    // ticket stays zero.
    helper.attach(host.window, true);
    ASSERT_NE(0u, helper.ticket());
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::atomic<int> runs{0};
    bool posted = false;
    // posted is a plain bool. The worker writes it, and the main thread reads it only after join,
    // which orders the two.
    std::thread worker([&] {
        posted = helper.runOnUiThread([&] {
            ranOn = GetCurrentThreadId();
            ++runs;
        });
    });
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(0, runs.load());   // not before the UI thread pumps
    pump();
    EXPECT_EQ(1, runs.load());
    // The work ran on the thread that pumped, not on the worker that posted it.
    EXPECT_EQ(uiThread, ranOn.load());

    // Posted, then the dialog goes away before the UI thread gets to it: never run.
    std::thread late([&] { helper.runOnUiThread([&] { ++runs; }); });
    late.join();
    // Order matters here: detach and DestroyWindow both come before the pump. The return value of
    // the late post is not checked.
    helper.detach();
    DestroyWindow(host.window);
    pump();
    EXPECT_EQ(1, runs.load());
    // Posting after the dialog is gone is refused.
    bool refused = true;
    // The worker always overwrites refused before join. The pump afterwards confirms that nothing
    // ran.
    std::thread after([&] { refused = !helper.runOnUiThread([&] { ++runs; }); });
    after.join();
    pump();
    EXPECT_TRUE(refused);
    EXPECT_EQ(1, runs.load());
}
