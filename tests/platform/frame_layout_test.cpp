/*
 * Tests the frame window's layout of control bars and related frame messaging. EdgeBar answers
 * WM_SIZEPARENT by taking a strip off one edge of the layout record's free rectangle and moving
 * itself there. FourBarFrame puts one bar on each edge plus a pane, and the tests compare child
 * rectangles after resizes, queries and delayed recalcs. Further tests cover WM_SIZEPARENT sent
 * from outside a layout, WM_FLOATSTATUS reaching owned popups, MDI activation and menus, and
 * document strings.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A bar that takes a fixed thickness off one edge of the frame's free area.
class EdgeBar : public CWnd
{
public:
    // Read at every layout, so changing thickness takes effect at the next recalc.
    DWORD edge = CBRS_ALIGN_TOP;
    int thickness = 20;
    // Counts only the layouts the bar took part in.
    int acted = 0;

    // Creates a 1 by 1 child whose real place comes from the first layout. The id goes in as the
    // menu handle, so it falls in the 0 to 0xFFFF range that RepositionBars covers.
    BOOL CreateIn(CWnd* pParent, UINT nID, DWORD dwEdge, int nThickness)
    {
        edge = dwEdge;
        thickness = nThickness;
        return CreateEx(0, AfxRegisterWndClass(0), L"bar", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, pParent->m_hWnd,
                        reinterpret_cast<HMENU>((UINT_PTR)nID));
    }

protected:
    // Checks AfxIsOwnSizeParent before touching lParam, since lParam holds a layout record only
    // during the owning frame's own layout.
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        if (!AfxIsOwnSizeParent())
            return 0;
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        ++acted;
        CRect rc = layout->rect;
        // Takes the strip from the free rectangle and shrinks it, so later bars see less. In the
        // four-bar frame the top takes 24 and the bottom 18 first, so the side bars span y 24 to
        // the client bottom minus 18.
        switch (edge) {
        case CBRS_ALIGN_TOP: rc.bottom = rc.top + thickness; layout->rect.top += thickness; break;
        case CBRS_ALIGN_BOTTOM: rc.top = rc.bottom - thickness; layout->rect.bottom -= thickness; break;
        case CBRS_ALIGN_LEFT: rc.right = rc.left + thickness; layout->rect.left += thickness; break;
        // Any edge other than top, bottom or left is treated as right.
        default: rc.left = rc.right - thickness; layout->rect.right -= thickness; break;
        }
        // Sums thickness in the stacking direction. A reposQuery without stretch reports this sum:
        // 30 + 12 by 24 + 18 in the four-bar frame.
        if (edge & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
            layout->sizeTotal.cy += thickness;
        else
            layout->sizeTotal.cx += thickness;
        AfxRepositionWindow(layout, m_hWnd, &rc);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EdgeBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CRect childRect(CWnd* pParent, HWND hChild)
{
    CRect rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(HWND_DESKTOP, pParent->m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// A frame with bars on all four edges and a pane child.
struct FourBarFrame
{
    CFrameWnd frame;
    EdgeBar top, bottom, left, right;
    CWnd pane;

    // The expected rectangles in the tests have the top and bottom bars spanning the full width,
    // which matches layout in this creation order.
    FourBarFrame()
    {
        frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300,
                       nullptr, nullptr);
        top.CreateIn(&frame, 0xE800, CBRS_ALIGN_TOP, 24);
        bottom.CreateIn(&frame, 0xE801, CBRS_ALIGN_BOTTOM, 18);
        left.CreateIn(&frame, 0xE802, CBRS_ALIGN_LEFT, 30);
        right.CreateIn(&frame, 0xE803, CBRS_ALIGN_RIGHT, 12);
        // AFX_IDW_PANE_FIRST marks the child that gets the leftover rectangle.
        pane.CreateEx(0, AfxRegisterWndClass(0), L"pane", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, frame.m_hWnd,
                      reinterpret_cast<HMENU>((UINT_PTR)AFX_IDW_PANE_FIRST));
    }
    // Destroying the frame also destroys its child windows.
    ~FourBarFrame() { frame.DestroyWindow(); }
};
} // namespace

// Expected rectangles are built from the client area after each resize; for a client of width w
// the right bar runs from w - 12 to w.
TEST(FrameLayout, BarsHoldTheEdgesAndThePaneGetsTheRestAfterEveryResize)
{
    FourBarFrame f;
    const SIZE sizes[] = {{400, 300}, {250, 180}, {640, 480}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(size.cx);
        // WM_SIZE of the frame runs its layout.
        ::SetWindowPos(f.frame.m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect client;
        ::GetClientRect(f.frame.m_hWnd, &client);
        EXPECT_EQ(childRect(&f.frame, f.top.m_hWnd), CRect(0, 0, client.right, 24));
        EXPECT_EQ(childRect(&f.frame, f.bottom.m_hWnd), CRect(0, client.bottom - 18, client.right, client.bottom));
        EXPECT_EQ(childRect(&f.frame, f.left.m_hWnd), CRect(0, 24, 30, client.bottom - 18));
        EXPECT_EQ(childRect(&f.frame, f.right.m_hWnd), CRect(client.right - 12, 24, client.right, client.bottom - 18));
        EXPECT_EQ(childRect(&f.frame, f.pane.m_hWnd), CRect(30, 24, client.right - 12, client.bottom - 18));
    }
}

TEST(FrameLayout, QueryReportsTheRemainderWithoutMovingAnything)
{
    FourBarFrame f;
    const CRect paneBefore = childRect(&f.frame, f.pane.m_hWnd);
    CRect client(0, 0, 200, 100);
    struct Case { BOOL stretch; CRect expected; } cases[] = {
        {TRUE, CRect(30, 24, 200 - 12, 100 - 18)},
        {FALSE, CRect(0, 0, 30 + 12, 24 + 18)},  // the room the bars took
    };
    for (const Case& c : cases) {
        CRect result;
        // reposQuery computes into result from the given client rectangle. With stretch TRUE it
        // gives the pane's share, 30,24 to 188,82 for a 200 by 100 client; with FALSE it gives
        // only the room the bars took.
        f.frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &result, &client, c.stretch);
        EXPECT_EQ(result, c.expected);
    }
    EXPECT_EQ(childRect(&f.frame, f.pane.m_hWnd), paneBefore);
}

TEST(FrameLayout, DelayedLayoutRunsAtTheIdleUpdate)
{
    FourBarFrame f;
    f.frame.ShowWindow(SW_SHOWNA);
    f.frame.RecalcLayout();
    f.top.thickness = 40;
    // Only marks the frame; the idle update runs the layout and clears m_nIdleFlags.
    f.frame.DelayRecalcLayout();
    EXPECT_EQ(childRect(&f.frame, f.top.m_hWnd).Height(), 24);  // not yet
    AfxIdleUpdateCmdUI(nullptr);
    EXPECT_EQ(childRect(&f.frame, f.top.m_hWnd).Height(), 40);
    EXPECT_EQ(childRect(&f.frame, f.pane.m_hWnd).top, 40);
    EXPECT_EQ(f.frame.m_nIdleFlags, 0u);
}

// WM_SIZEPARENT carries a pointer: a bar must act on it only inside its own frame's layout.
TEST(FrameLayout, SizeParentFromElsewhereIsIgnored)
{
    // Sends the bogus lParam from another thread and from this thread outside a layout. acted
    // staying unchanged shows that neither reached the bar's code.
    FourBarFrame f;
    f.frame.RecalcLayout();
    const int before = f.top.acted;
    const LPARAM bogus = 0x00000010;  // not a layout record; reading it would fault
    LRESULT fromThread = -1;
    // SendMessage from another thread blocks until this thread retrieves messages, so fromThread
    // stays -1 until the reply.
    std::thread other([&] { fromThread = ::SendMessageW(f.top.m_hWnd, WM_SIZEPARENT, 0, bogus); });
    // The other thread's send is delivered while this thread waits in a message loop.
    while (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE) != WAIT_TIMEOUT || fromThread == -1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    other.join();
    EXPECT_EQ(fromThread, 0);
    // A send of this thread outside RepositionBars is refused too.
    EXPECT_EQ(::SendMessageW(f.top.m_hWnd, WM_SIZEPARENT, 0, bogus), 0);
    EXPECT_EQ(f.top.acted, before);
    // While the frame's own layout still reaches it.
    f.frame.RecalcLayout();
    EXPECT_EQ(f.top.acted, before + 1);
}

namespace
{
// Keeps every WM_FLOATSTATUS wParam in order, so the test can compare the exact sequence.
class FloatingWnd : public CWnd
{
public:
    std::vector<WPARAM> received;

protected:
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM)
    {
        received.push_back(wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FloatingWnd, CWnd)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()
} // namespace

TEST(FrameLayout, FloatStatusReachesOnlyTheFramesOwnedPopups)
{
    CFrameWnd frame, otherFrame;
    frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
    otherFrame.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
    FloatingWnd owned, foreign;
    // owned is a popup of frame with MFS_SYNCACTIVE; foreign is a popup of otherFrame without it
    // and must receive nothing.
    owned.CreateEx(0, AfxRegisterWndClass(0), L"owned", WS_POPUP | MFS_SYNCACTIVE, 0, 0, 50, 50, frame.m_hWnd, nullptr);
    foreign.CreateEx(0, AfxRegisterWndClass(0), L"foreign", WS_POPUP, 0, 0, 50, 50, otherFrame.m_hWnd, nullptr);
    // A direct notification, then WM_NCACTIVATE TRUE and WM_ENABLE FALSE, which the frame is
    // expected to pass on as FS_ACTIVATE and FS_DISABLE.
    frame.NotifyFloatingWindows(FS_DEACTIVATE);
    frame.SendMessage(WM_NCACTIVATE, TRUE, 0);
    frame.SendMessage(WM_ENABLE, FALSE, 0);
    EXPECT_EQ(owned.received, (std::vector<WPARAM>{FS_DEACTIVATE, FS_ACTIVATE, FS_DISABLE}));
    EXPECT_TRUE(foreign.received.empty());
    owned.DestroyWindow();
    foreign.DestroyWindow();
    frame.DestroyWindow();
    otherFrame.DestroyWindow();
}

TEST(FrameLayout, MiniFrameIsAFrameOfItsOwnClass)
{
    CMiniFrameWnd mini;
    EXPECT_TRUE(mini.IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)));
    EXPECT_TRUE(mini.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    CFrameWnd plain;
    EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)));
}

TEST(MdiFrame, ClientTakesTheRestAndTracksTheActiveChild)
{
    CMDIFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"mdi", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 500,
                               400, nullptr, nullptr));
    HMENU frameMenu = ::CreateMenu();
    HMENU windowMenu = ::CreatePopupMenu();
    ::AppendMenuW(frameMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), L"Window");
    ::SetMenu(frame.m_hWnd, frameMenu);
    // Gives the MDI client the Window popup. After RecalcLayout the client fills what the 26-pixel
    // top bar leaves.
    ASSERT_TRUE(frame.CreateClient(nullptr, windowMenu));
    EdgeBar bar;
    bar.CreateIn(&frame, 0xE800, CBRS_ALIGN_TOP, 26);
    frame.RecalcLayout();
    CRect client;
    ::GetClientRect(frame.m_hWnd, &client);
    EXPECT_EQ(childRect(&frame, frame.m_hWndMDIClient), CRect(0, 26, client.right, client.bottom));

    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    // Heap objects, deleted only after MDIDestroy has removed their windows. The last one created
    // becomes active and is not maximised.
    auto* first = new CMDIChildWnd;
    auto* second = new CMDIChildWnd;
    ASSERT_TRUE(first->Create(nullptr, L"one", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), &frame));
    ASSERT_TRUE(second->Create(nullptr, L"two", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), &frame));
    BOOL maximized = TRUE;
    EXPECT_EQ(frame.MDIGetActive(&maximized), second);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(second->GetMDIFrame(), &frame);

    first->MDIActivate();
    EXPECT_EQ(frame.MDIGetActive(), first);
    first->MDIMaximize();
    EXPECT_EQ(frame.MDIGetActive(&maximized), first);
    EXPECT_TRUE(maximized);
    first->MDIRestore();
    EXPECT_EQ(frame.MDIGetActive(&maximized), first);
    EXPECT_FALSE(maximized);

    // WM_MDISETMENU puts a new frame menu in and answers the old one.
    HMENU docMenu = ::CreateMenu();
    HMENU docWindowMenu = ::CreatePopupMenu();
    ::AppendMenuW(docMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(docWindowMenu), L"Window");
    EXPECT_EQ(frame.MDISetMenu(docMenu, docWindowMenu), frameMenu);
    EXPECT_EQ(::GetMenu(frame.m_hWnd), docMenu);

    // Destroying the active child activates the other one.
    first->MDIDestroy();
    EXPECT_EQ(frame.MDIGetActive(), second);
    second->MDIDestroy();
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    // The windows are already gone, so only the objects remain to free.
    delete first;
    delete second;
    ::SetMenu(frame.m_hWnd, frameMenu);
    ::DestroyMenu(docMenu);
    frame.DestroyWindow();
}

TEST(DocTemplate, DocStringsAreTheNewlineSeparatedFields)
{
    CMultiDocTemplate tmpl(0);
    // Fields split on newlines: 0 is empty, 1 is Camera, 2 is Camera view, 3 and 4 are empty, 5 is
    // Qtk.Camera and 6 is Camera layout.
    tmpl.SetDocStrings(L"\nCamera\nCamera view\n\n\nQtk.Camera\nCamera layout");
    struct Case { CDocTemplate::DocStringIndex index; LPCWSTR expected; BOOL found; } cases[] = {
        {CDocTemplate::windowTitle, L"", FALSE},
        {CDocTemplate::docName, L"Camera", TRUE},
        {CDocTemplate::filterName, L"", FALSE},
        {CDocTemplate::regFileTypeId, L"Qtk.Camera", TRUE},
        {CDocTemplate::regFileTypeName, L"Camera layout", TRUE},
    };
    for (const Case& c : cases) {
        // Starting from "stale" shows that an empty field both returns FALSE and empties the
        // output.
        CString s = L"stale";
        EXPECT_EQ(tmpl.GetDocString(s, c.index), c.found) << c.index;
        EXPECT_STREQ((LPCWSTR)s, c.expected) << c.index;
    }
    CMultiDocTemplate shortOne(0);
    // Holds only fields 0 and 1, so index 6 is not found.
    shortOne.SetDocStrings(L"\nOnly");
    CString s;
    EXPECT_FALSE(shortOne.GetDocString(s, CDocTemplate::regFileTypeName));
}
