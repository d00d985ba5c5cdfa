/*
 * Exercises command routing and user-interface updates. A CCmdTarget with command, update and
 * notification entries in its message map is first probed through CCmdUI::DoUpdate and OnCmdMsg.
 * The same target then drives updates of real button controls, and separate windows cover idle
 * updates of frames and the thread tooltip filter. RecordingCmdUI captures what an update asked
 * for instead of touching a window, so each case compares as a list of calls. DialogLikeWindow
 * supplies a parent with four buttons whose control IDs match the handler IDs.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
// Each ID selects a different mix of entries in the map below. 100 has command, update and notify
// handlers, and 101 has only a command handler. 102 has none, 103 has only an update handler that
// continues routing, and 104 has none and labels an automatic check box.
const UINT ID_DISABLED_BY_HANDLER = 100;
const UINT ID_COMMAND_ONLY = 101;
const UINT ID_NO_HANDLER = 102;
const UINT ID_PASSES_ON = 103;
const UINT ID_AUTO_CHECK = 104;

// A command target with update handlers, command handlers and a notification handler.
class CommandTarget : public CCmdTarget
{
public:
    int commands = 0;
    int updates = 0;
    int notifications = 0;

protected:
    afx_msg void OnDisabledCommand() { ++commands; }
    afx_msg void OnCommandOnly() { ++commands; }
    // This disables the item and checks it. DoUpdate then counts the item as handled, and
    // UpdateDialogControls leaves the push button disabled.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI)
    {
        ++updates;
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(1);
    }
    afx_msg void OnUpdatePassesOn(CCmdUI* pCmdUI)
    {
        ++updates;
        // ContinueRouting marks the update as not handled, so DoUpdate goes on as if no update
        // handler existed.
        pCmdUI->ContinueRouting();
    }
    // The result is the notification code plus 7, so code 100 gives 107 in the routing test.
    afx_msg void OnNotifyExecute(NMHDR* pNMHDR, LRESULT* pResult)
    {
        ++notifications;
        *pResult = (LRESULT)pNMHDR->code + 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandTarget, CCmdTarget)
    ON_COMMAND(ID_DISABLED_BY_HANDLER, OnDisabledCommand)
    ON_COMMAND(ID_COMMAND_ONLY, OnCommandOnly)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_BY_HANDLER, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_PASSES_ON, OnUpdatePassesOn)
    ON_NOTIFY(100, ID_DISABLED_BY_HANDLER, OnNotifyExecute)
END_MESSAGE_MAP()

// Records what an update did to one item.
class RecordingCmdUI : public CCmdUI
{
public:
    std::vector<std::wstring> calls;
    void Enable(BOOL bOn) override
    {
        calls.push_back(bOn ? L"enable" : L"disable");
        // This keeps m_bEnableChanged in step with the base Enable, which the window-form test
        // shows setting it.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { calls.push_back(L"check " + std::to_wstring(nCheck)); }
};

struct UpdateCase
{
    const char* name;
    UINT id;
    // This is passed as DoUpdate's second argument. When it is FALSE, an item with no handler at
    // all is left untouched, as in the fourth case.
    BOOL disableIfNoHandler;
    BOOL expectedResult;
    std::vector<std::wstring> expectedCalls;
};

TEST(CommandUI, DoUpdateRunsTheHandlerOrJudgesByTheCommandHandler)
{
    const UpdateCase cases[] = {
        {"update handler disables and checks", ID_DISABLED_BY_HANDLER, TRUE, TRUE, {L"disable", L"check 1"}},
        {"only a command handler: enabled", ID_COMMAND_ONLY, TRUE, FALSE, {L"enable"}},
        {"no handler at all: disabled", ID_NO_HANDLER, TRUE, FALSE, {L"disable"}},
        {"no handler, option off: untouched", ID_NO_HANDLER, FALSE, FALSE, {}},
        {"handler passes the update on: unhandled, and disabled for lack of a command", ID_PASSES_ON, TRUE, FALSE,
         {L"disable"}},
    };
    for (const UpdateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CommandTarget target;
        RecordingCmdUI ui;
        ui.m_nID = c.id;
        // DoUpdate returns TRUE only when an update handler handled the item. A choice made from
        // the presence of a command handler alone returns FALSE.
        EXPECT_EQ(c.expectedResult, ui.DoUpdate(&target, c.disableIfNoHandler));
        EXPECT_EQ(c.expectedCalls, ui.calls);
        // Probing for a command handler must never run it.
        EXPECT_EQ(0, target.commands);
    }
}

TEST(CommandUI, OnCmdMsgProbesHandlersRoutesNotificationsAndIgnoresEvents)
{
    CommandTarget target;
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    // With a handler-info pointer, OnCmdMsg only reports the target and member pointer. The
    // commands counter staying at 0 shows the handler was not called.
    EXPECT_TRUE(target.OnCmdMsg(ID_COMMAND_ONLY, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&target, info.pTarget);
    EXPECT_NE(nullptr, info.pmf);
    EXPECT_EQ(0, target.commands);
    AFX_CMDHANDLERINFO none = {nullptr, nullptr};
    EXPECT_FALSE(target.OnCmdMsg(ID_NO_HANDLER, CN_COMMAND, nullptr, &none));
    EXPECT_EQ(nullptr, none.pTarget);

    // Without the info pointer, the same call runs the handler.
    EXPECT_TRUE(target.OnCmdMsg(ID_COMMAND_ONLY, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(1, target.commands);

    NMHDR hdr = {nullptr, ID_DISABLED_BY_HANDLER, 100};
    LRESULT result = 0;
    AFX_NOTIFY notify = {&result, &hdr};
    // nCode carries the notification code in its low word and WM_NOTIFY in its high word. The map
    // entry matches code 100 together with control ID 100.
    EXPECT_TRUE(target.OnCmdMsg(ID_DISABLED_BY_HANDLER, MAKELONG(100, WM_NOTIFY), &notify, nullptr));
    EXPECT_EQ(107, result);
    // Another code, or the same code as a plain command, finds no handler.
    EXPECT_FALSE(target.OnCmdMsg(ID_DISABLED_BY_HANDLER, MAKELONG(101, WM_NOTIFY), &notify, nullptr));
    EXPECT_EQ(1, target.notifications);
    // An update request without a CCmdUI, and an event, are not handled by a plain map.
    EXPECT_FALSE(target.OnCmdMsg(ID_DISABLED_BY_HANDLER, (int)CN_UPDATE_COMMAND_UI, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(1, (int)CN_EVENT, nullptr, nullptr));
    EXPECT_EQ(1, target.commands);
    EXPECT_EQ(0, target.updates);
}

// A top-level window with child controls made from system classes.
struct DialogLikeWindow
{
    CWnd parent;
    HWND push = nullptr, unhandled = nullptr, autoCheck = nullptr, plainCheck = nullptr;

    DialogLikeWindow()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), L"controls", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
        // The push button gets ID 100, whose update handler disables it. The unhandled button gets
        // 102 and is disabled for lack of any handler. The 104 auto check box stays enabled with
        // no handler, and the plain check box has 101's command handler and stays enabled.
        push = child(L"push", BS_PUSHBUTTON, ID_DISABLED_BY_HANDLER, 0);
        unhandled = child(L"unhandled", BS_PUSHBUTTON, ID_NO_HANDLER, 30);
        autoCheck = child(L"auto", BS_AUTOCHECKBOX, ID_AUTO_CHECK, 60);
        plainCheck = child(L"plain", BS_CHECKBOX, ID_COMMAND_ONLY, 90);
    }
    ~DialogLikeWindow() { parent.DestroyWindow(); }
    HWND child(LPCWSTR text, DWORD style, UINT id, int y)
    {
        // The control ID travels through the menu argument, as Windows requires for child windows.
        return ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | style, 0, y, 80, 24, parent.m_hWnd,
                                 (HMENU)(UINT_PTR)id, nullptr, nullptr);
    }
};

TEST(CommandUI, UpdateDialogControlsDisablesUnhandledButLeavesAutomaticButtons)
{
    DialogLikeWindow w;
    ASSERT_NE(nullptr, w.parent.m_hWnd);
    CommandTarget target;
    // TRUE disables controls whose ID has no handler at all.
    w.parent.UpdateDialogControls(&target, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(w.push));
    EXPECT_FALSE(::IsWindowEnabled(w.unhandled));
    EXPECT_TRUE(::IsWindowEnabled(w.autoCheck));
    EXPECT_TRUE(::IsWindowEnabled(w.plainCheck));
    // The handler's SetCheck reached the push button as a button message.
    EXPECT_EQ(1, target.updates);

    CommandTarget lenient;
    ::EnableWindow(w.unhandled, TRUE);
    w.parent.UpdateDialogControls(&lenient, FALSE);
    EXPECT_TRUE(::IsWindowEnabled(w.unhandled));
}

TEST(CommandUI, TheWindowFormOfCCmdUIChecksAndRenamesAWindow)
{
    DialogLikeWindow w;
    CCmdUI ui;
    ui.m_nID = ID_COMMAND_ONLY;
    // With m_pOther set, this CCmdUI acts on that window directly, so the check state, text and
    // enable state all go to the button.
    ui.m_pOther = CWnd::FromHandle(w.plainCheck);
    ui.SetCheck(1);
    EXPECT_EQ((LRESULT)BST_CHECKED, ::SendMessageW(w.plainCheck, BM_GETCHECK, 0, 0));
    // SetRadio(FALSE) clears the check that SetCheck(1) set.
    ui.SetRadio(FALSE);
    EXPECT_EQ((LRESULT)BST_UNCHECKED, ::SendMessageW(w.plainCheck, BM_GETCHECK, 0, 0));
    ui.SetText(L"renamed");
    wchar_t text[32] = {};
    ::GetWindowTextW(w.plainCheck, text, 32);
    EXPECT_STREQ(L"renamed", text);
    ui.Enable(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(w.plainCheck));
    EXPECT_TRUE(ui.m_bEnableChanged);
}

// Counts the idle updates a window receives.
class IdleCountingWnd : public CWnd
{
public:
    int idleUpdates = 0;
    WPARAM lastWParam = 0;

protected:
    afx_msg LRESULT OnIdleUpdate(WPARAM wParam, LPARAM)
    {
        ++idleUpdates;
        lastWParam = wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(IdleCountingWnd, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST(CommandUI, TheThreadIdleUpdatesVisibleFramesAndTheirDescendants)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                               nullptr, nullptr));
    CWnd middle;
    ASSERT_TRUE(middle.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 1));
    IdleCountingWnd grandChild;
    ASSERT_TRUE(grandChild.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50),
                                    &middle, 2));
    CFrameWnd hiddenFrame;
    ASSERT_TRUE(hiddenFrame.CreateEx(0, AfxRegisterWndClass(0), L"hidden", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150,
                                     nullptr, nullptr));
    IdleCountingWnd hiddenChild;
    ASSERT_TRUE(hiddenChild.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50),
                                     &hiddenFrame, 3));
    // Both flags are set so the idle pass can be seen clearing them to 0.
    frame.m_nIdleFlags = CFrameWnd::idleLayout | CFrameWnd::idleNotify;

    CWinThread thread;
    // Count 0 starts an idle period. WM_IDLEUPDATECMDUI reaches the grandchild of the visible
    // frame with wParam TRUE, while the frame lacking WS_VISIBLE is skipped, so its child gets
    // nothing.
    thread.OnIdle(0);
    EXPECT_EQ(1, grandChild.idleUpdates);
    EXPECT_EQ((WPARAM)TRUE, grandChild.lastWParam);
    EXPECT_EQ(0u, frame.m_nIdleFlags);
    EXPECT_EQ(0, hiddenChild.idleUpdates);
    // Later idle calls of the same idle period do not repeat the update.
    thread.OnIdle(1);
    EXPECT_EQ(1, grandChild.idleUpdates);

    EXPECT_TRUE(frame.IsFrameWnd());
    EXPECT_FALSE(middle.IsFrameWnd());
    EXPECT_EQ(&frame, grandChild.GetParentFrame());
    // A top-level frame has no parent frame, so the result is null.
    EXPECT_EQ(nullptr, frame.GetParentFrame());

    hiddenFrame.DestroyWindow();
    frame.DestroyWindow();
}

// A window whose left half is one tool with a text of its own.
class ToolWnd : public CWnd
{
public:
    mutable std::vector<UINT> sizesSeen;

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override
    {
        // This records the cbSize of the TOOLINFO passed in, or 0 for a null pointer, so the
        // filter's structure size can be checked.
        sizesSeen.push_back(pTI ? pTI->cbSize : 0);
        CRect rc;
        GetClientRect(&rc);
        // The tool covers only the left half of the client area. For a window 200 wide, point (20,
        // 20) falls inside that half and (150, 20) falls outside it.
        rc.right = rc.left + rc.Width() / 2;
        if (!rc.PtInRect(point))
            return -1;
        pTI->hwnd = m_hWnd;
        pTI->uId = 77;
        pTI->rect = rc;
        pTI->lpszText = _wcsdup(L"Open a file");
        return 77;
    }
};

// This returns 0 while the thread has no tooltip control yet.
int toolCount()
{
    CWnd* tip = CWnd::GetThreadToolTipCtrl();
    return tip ? (int)::SendMessageW(tip->m_hWnd, TTM_GETTOOLCOUNT, 0, 0) : 0;
}

std::wstring firstToolText()
{
    CWnd* tip = CWnd::GetThreadToolTipCtrl();
    wchar_t text[80] = {};
    TOOLINFOW ti = {};
    // This uses the same structure size the filter passes. TTM_ENUMTOOLSW copies the first tool's
    // text into the caller's buffer.
    ti.cbSize = 44;
    ti.lpszText = text;
    if (!tip || !::SendMessageW(tip->m_hWnd, TTM_ENUMTOOLSW, 0, (LPARAM)&ti))
        return L"";
    return text;
}

TEST(CommandUI, TheToolTipFilterHitTestsWithThe44ByteToolInfoOnlyWhileEnabled)
{
    ToolWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                             nullptr, nullptr));
    MSG move = {wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20)};
    // Before EnableToolTips is called, the filter never calls OnToolHitTest.
    AfxPreTranslateMessage(&move);
    EXPECT_TRUE(wnd.sizesSeen.empty());

    // EnableToolTips returns the previous state: FALSE here, and TRUE when it is switched off
    // later.
    EXPECT_FALSE(wnd.EnableToolTips(TRUE));
    AfxPreTranslateMessage(&move);
    ASSERT_EQ(1u, wnd.sizesSeen.size());
    EXPECT_EQ(44u, wnd.sizesSeen[0]);
    EXPECT_EQ(1, toolCount());
    EXPECT_EQ(L"Open a file", firstToolText());

    // Moving within the same tool keeps it; leaving it removes it.
    AfxPreTranslateMessage(&move);
    EXPECT_EQ(1, toolCount());
    MSG outside = {wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(150, 20)};
    AfxPreTranslateMessage(&outside);
    // Moving to x = 150 leaves the left half, so the tool is removed.
    EXPECT_EQ(0, toolCount());

    AfxPreTranslateMessage(&move);
    EXPECT_EQ(1, toolCount());
    EXPECT_TRUE(wnd.EnableToolTips(FALSE));
    // Disabling removes the current tool at once, and the following move is no longer hit-tested.
    EXPECT_EQ(0, toolCount());
    size_t seen = wnd.sizesSeen.size();
    AfxPreTranslateMessage(&move);
    EXPECT_EQ(seen, wnd.sizesSeen.size());
    wnd.DestroyWindow();
}
} // namespace
