/*
 * Drives the toolkit's tooltip context and its tip windows through real windows and the message
 * pump. TestContext answers hit tests from a fixed list of tools, Host builds an active owner
 * window and relays mouse moves, and PumpUntil waits for timer-driven changes in visibility. The
 * tests cover the show, reshow and autopop delays, placement inside the work area, activation for
 * inactive owners, deleting a tool while it is shown, and rejecting pointer-carrying messages that
 * are posted or sent from another thread. They also cover style fallback and sizes, ellipsis
 * stripping, freeing of the copied text, and the plain tip's title and image layout. Timing checks
 * use lower bounds and generous limits because GetTickCount is coarse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <thread>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/images/tooltip_styles.h"

namespace
{
// One hit-test entry: a client rectangle, the id the hit test returns, the tip text, and extra
// flags OR'ed into the TOOLINFOW.
struct Tool
{
    RECT rect;
    INT_PTR id;
    const wchar_t* text;
    UINT flags;
};

// A context whose owner window has fixed tools (client rectangles).
class TestContext : public CQTKToolTipContext
{
public:
    // Scans tools in order, so on overlapping rectangles the earlier entry wins. Returns -1 and
    // leaves ti untouched when no rectangle holds pt.
    INT_PTR ToolHitTest(CWnd* wnd, CPoint pt, TOOLINFOW* ti) override
    {
        for (const Tool& t : tools)
            if (::PtInRect(&t.rect, pt))
            {
                InitToolInfo(ti, wnd->GetSafeHwnd(), t.rect, t.id, t.text);
                // OR'ed after InitToolInfo, so the flags it set are kept and a test can add
                // QTK_TTF_SHOWINACTIVE per tool.
                ti->uFlags |= t.flags;
                return t.id;
            }
        return -1;
    }
    std::vector<Tool> tools;
};

// A visible, active top-level window with two tools side by side.
struct Host
{
    // The default window is 300x200 at screen (100,100). It is made foreground and active so the
    // owner chain counts as active, because the inactive-owner test shows that registration
    // depends on this. The pump lets the activation messages settle before any tip is asked for.
    explicit Host(int x = 100, int y = 100, int cx = 300, int cy = 200)
        : window(WS_POPUP | WS_VISIBLE, 0, x, y, cx, cy)
    {
        ::SetForegroundWindow(window.hwnd());
        ::SetActiveWindow(window.hwnd());
        PumpMessages();
        wnd = CWnd::FromHandle(window.hwnd());
        // Two tools share the row y 10–40: the first spans x 10–60 and the second x 100–150. The
        // trailing dots of "Second..." exercise ellipsis stripping.
        context.tools = {{{10, 10, 60, 40}, 1, L"First tool", 0}, {{100, 10, 150, 40}, 2, L"Second...", 0}};
        context.SetStyle(2);
        context.m_nInitialDelay = 150;
        context.m_nReshowDelay = 300;
    }
    // Puts the cursor on a client point and tells the context.
    void MoveTo(int x, int y)
    {
        // Converts to screen coordinates so the real cursor sits where the relayed point says,
        // since placement checks compare the tip's rectangle with GetCursorPos.
        POINT pt = {x, y};
        ::ClientToScreen(window.hwnd(), &pt);
        ::SetCursorPos(pt.x, pt.y);
        context.RelayToolTipMessage(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    CQTKToolTipContextToolTip* Tip() const
    {
        // Null when no tip window exists yet or when the window is not a
        // CQTKToolTipContextToolTip.
        return dynamic_cast<CQTKToolTipContextToolTip*>(context.GetToolTipWindow());
    }
    bool TipVisible() const
    {
        // Counts as hidden when there is no window object, no HWND, or the window is not visible.
        CWnd* tip = context.GetToolTipWindow();
        return tip && tip->GetSafeHwnd() && ::IsWindowVisible(tip->GetSafeHwnd());
    }
    // The members are destroyed in reverse order, so context, and with it its tip, goes before the
    // owner window it belongs to.
    TestWindow window;
    CWnd* wnd = nullptr;
    TestContext context;
};

// Pumps messages until the predicate holds or the time runs out; the milliseconds waited.
DWORD PumpUntil(const std::function<bool()>& done, DWORD limit)
{
    const DWORD start = ::GetTickCount();
    // The unsigned subtraction stays correct when the tick count wraps around.
    while (!done() && ::GetTickCount() - start < limit)
    {
        // Each pass waits at most 10 ms for input, so timers can fire without a busy spin. The
        // returned time is near 0 if the predicate already holds, and at least limit if it never
        // does.
        PumpMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return ::GetTickCount() - start;
}

void Pump(DWORD ms)
{
    // The predicate never holds, so this always pumps for the full ms.
    PumpUntil([] { return false; }, ms);
}
} // namespace

TEST(ToolTipTest, AppearsAfterTheInitialDelayAtTheCursorAndHidesOnKeysAndClicks)
{
    EnsureToolkitServices();
    Host host;
    host.MoveTo(20, 20);
    ASSERT_NE(nullptr, host.Tip());
    // The first move creates the tip at once but must not show it yet.
    EXPECT_FALSE(host.TipVisible()) << "not before the initial delay";
    const DWORD waited = PumpUntil([&] { return host.TipVisible(); }, 2000);
    ASSERT_TRUE(host.TipVisible());
    // With an initial delay of 150 ms, the bound of 100 ms leaves room for the tick count's coarse
    // resolution.
    EXPECT_GE(waited, 100u);
    EXPECT_EQ(CString(L"First tool"), host.Tip()->m_current.text);
    RECT rc;
    ::GetWindowRect(host.Tip()->GetSafeHwnd(), &rc);
    POINT cursor;
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, rc.left);
    // The tip's left edge is at the cursor x, and its top is at the cursor y plus the depth of the
    // cursor image below its hot spot.
    EXPECT_EQ(cursor.y + CQTKToolTipContextToolTip::CursorDepthBelowHotSpot(), rc.top);
    EXPECT_GT(rc.right - rc.left, 10);

    host.context.RelayToolTipMessage(host.wnd, WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(host.TipVisible()) << "a key hides the tip";

    // Reactivated by the next move over another tool; a click hides it again.
    host.MoveTo(120, 20);
    PumpUntil([&] { return host.TipVisible(); }, 2000);
    ASSERT_TRUE(host.TipVisible());
    EXPECT_EQ(CString(L"Second"), host.Tip()->m_current.text) << "trailing dots stripped";
    host.context.RelayToolTipMessage(host.wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 20));
    EXPECT_FALSE(host.TipVisible());
}

TEST(ToolTipTest, ReshowDelayShowsTheNextToolAtOnce)
{
    EnsureToolkitServices();
    Host host;
    // The long initial delay makes the immediate show below meaningful: a single pump cannot cover
    // 800 ms.
    host.context.m_nInitialDelay = 800;
    host.context.m_nReshowDelay = 3000;
    host.MoveTo(20, 20);
    PumpUntil([&] { return host.TipVisible(); }, 3000);
    ASSERT_TRUE(host.TipVisible());
    // The move lands within the 3000 ms reshow window, so the second tool's tip is expected after
    // one PumpMessages with no wait.
    host.MoveTo(120, 20);
    PumpMessages();
    EXPECT_TRUE(host.TipVisible());
    EXPECT_EQ(static_cast<UINT_PTR>(2), host.Tip()->m_current.uId) << "shown without the initial delay";
}

TEST(ToolTipTest, AutopopHidesAndTheTipStaysAway)
{
    EnsureToolkitServices();
    Host host;
    host.context.m_nAutopopDelay = 300;
    host.MoveTo(20, 20);
    PumpUntil([&] { return host.TipVisible(); }, 2000);
    ASSERT_TRUE(host.TipVisible());
    // The autopop delay is 300 ms; the bound of 200 ms allows for tick granularity.
    const DWORD shownFor = PumpUntil([&] { return !host.TipVisible(); }, 3000);
    EXPECT_FALSE(host.TipVisible());
    EXPECT_GE(shownFor, 200u);
    // (22,22) is still inside tool 1, and 400 ms is well past the 150 ms initial delay, so a
    // re-show here would be visible.
    host.MoveTo(22, 22);
    Pump(400);
    EXPECT_FALSE(host.TipVisible()) << "same tool: stays hidden";
}

TEST(ToolTipTest, PlacedInsideTheWorkAreaAndFlippedAboveTheCursor)
{
    EnsureToolkitServices();
    const RECT work = MonitorApiInstance()->GetWorkAreaAtCursor();
    // The window's right edge and bottom match the work area's. The cursor at client (90,45) is
    // then 10 pixels from the right and 5 from the bottom, so the wide text cannot fit to the
    // right of it or below it.
    Host host(work.right - 100, work.bottom - 50, 100, 50);
    host.context.tools = {{{0, 0, 100, 50}, 7, L"A tip text that is wide enough to pass the right edge", 0}};
    host.MoveTo(90, 45);
    PumpUntil([&] { return host.TipVisible(); }, 2000);
    ASSERT_TRUE(host.TipVisible());
    RECT rc;
    ::GetWindowRect(host.Tip()->GetSafeHwnd(), &rc);
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The tip is clamped 4 pixels inside the work area's right edge, and its bottom is set 3
    // pixels above the cursor.
    EXPECT_EQ(work.right - 4, rc.right);
    EXPECT_EQ(cursor.y - 3, rc.bottom) << "flipped above the cursor";
    // Artefact: the tip as drawn (style 2), for a look by eye.
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The white background makes the black bottom-right pixel of the frame distinct.
    DibCanvas canvas(w, h, RGB(255, 255, 255));
    ::SendMessageW(host.Tip()->GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    SavePng(canvas, L"tooltip_style2.png");
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(w - 1, h - 1)) << "3-D frame: black bottom-right";
    // A print request without a device context paints nothing and must not fault.
    EXPECT_EQ(TRUE, ::SendMessageW(host.Tip()->GetSafeHwnd(), WM_PRINTCLIENT, 0, PRF_CLIENT));
}

TEST(ToolTipTest, InactiveOwnerRegistersWithoutActivatingUnlessFlagged)
{
    EnsureToolkitServices();
    // Each pass uses a fresh Host and then activates another window, so the owner chain is
    // inactive when the move arrives.
    for (UINT flags : {0u, QTK_TTF_SHOWINACTIVE})
    {
        Host host;
        host.context.tools[0].flags = flags;
        TestWindow other(WS_POPUP | WS_VISIBLE, 0, 500, 500, 50, 50);
        ::SetForegroundWindow(other.hwnd());
        ::SetActiveWindow(other.hwnd());
        PumpMessages();
        ASSERT_FALSE(IsOwnerChainActive(host.window.hwnd()));
        host.MoveTo(20, 20);
        ASSERT_NE(nullptr, host.Tip());
        // The tool is registered whether or not it is flagged; only activation depends on
        // QTK_TTF_SHOWINACTIVE.
        EXPECT_EQ(1u, host.Tip()->m_tools.size()) << flags;
        EXPECT_EQ(flags != 0, host.Tip()->m_bActive != FALSE) << flags;
        // The high two bits of uFlags must not reach the stored tool.
        EXPECT_EQ(0u, host.Tip()->m_tools[0]->uFlags & 0xC0000000u) << "toolkit flags stripped";
    }
}

TEST(ToolTipTest, DelayMessagesAndDeletionDuringAShow)
{
    EnsureToolkitServices();
    CQTKToolTipContext context;
    context.SetStyle(2);
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    // On the first show only, this deletes the current tool from inside the show through the
    // context's send path and records the tool count at that moment. The deleted flag stops it
    // from repeating.
    struct Probe : CQTKToolTipContextToolTip
    {
        using CQTKToolTipContextToolTip::CQTKToolTipContextToolTip;
        void OnTipShown(BOOL shown) override
        {
            if (!shown || deleted)
                return;
            deleted = true;
            TOOLINFOW ti = {};
            ti.cbSize = QTK_TOOLINFO_SIZE;
            ti.hwnd = m_current.hwnd;
            ti.uId = m_current.uId;
            QTKSendToToolTip(m_hWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            toolsDuringShow = m_tools.size();
        }
        bool deleted = false;
        size_t toolsDuringShow = 0;
    } tip(&context);
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner.hwnd())));
    const int before[3] = {tip.m_nInitialDelay, tip.m_nReshowDelay, tip.m_nAutopopDelay};
    // TTDT_AUTOMATIC must leave all three delays as they were.
    tip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, 1234);
    EXPECT_EQ(before[0], tip.m_nInitialDelay);
    EXPECT_EQ(before[1], tip.m_nReshowDelay);
    EXPECT_EQ(before[2], tip.m_nAutopopDelay);
    // Only the low word is taken: 0x10000|77 gives 77.
    tip.SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, 0x10000 | 77);
    EXPECT_EQ(77, tip.m_nInitialDelay);

    TOOLINFOW ti = {};
    ti.cbSize = QTK_TOOLINFO_SIZE;
    ti.hwnd = owner.hwnd();
    ti.uId = 5;
    ti.rect = {0, 0, 50, 50};
    ti.lpszText = const_cast<LPWSTR>(L"text");
    // The tool must go in through QTKSendToToolTip; the forged-message test shows that a plain
    // post is ignored.
    ASSERT_TRUE(QTKSendToToolTip(tip.GetSafeHwnd(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    tip.ShowToolTip(tip.m_tools[0]);
    EXPECT_TRUE(tip.deleted);
    // The tool survives while ShowToolTip still uses it. It is removed afterwards, and m_current
    // is cleared with it.
    EXPECT_EQ(1u, tip.toolsDuringShow) << "kept while the show runs";
    EXPECT_TRUE(tip.m_tools.empty()) << "deleted after it";
    EXPECT_TRUE(tip.m_current.IsEmpty());
    tip.DestroyWindow();
}

TEST(ToolTipTest, ForgedMessagesFromAnotherThreadOrPostedAreIgnored)
{
    EnsureToolkitServices();
    CQTKToolTipContext context;
    context.SetStyle(2);
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    CQTKToolTipContextToolTip tip(&context);
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner.hwnd())));
    const HWND hwnd = tip.GetSafeHwnd();
    std::atomic<bool> done(false);
    // The lParam values are not addresses in this process, so each message must be ignored rather
    // than dereferenced.
    std::thread forger([hwnd, &done] {
        // Addresses that are not valid in this process.
        ::SendMessageW(hwnd, TTM_ADDTOOLW, 0, 0x1234);
        ::SendMessageW(hwnd, QTK_TTM_SETIMAGE, 0, 0x5678);
        ::SendMessageW(hwnd, TTM_SETTITLEW, 0, 0x9abc);
        ::SendMessageW(hwnd, TTM_RELAYEVENT, 0, 0x10);
        ::SendMessageW(hwnd, TTM_WINDOWFROMPOINT, 0, 0x20);
        done = true;
    });
    // Cross-thread sends are delivered while this thread pumps.
    PumpUntil([&] { return done.load(); }, 5000);
    forger.join();
    EXPECT_TRUE(tip.m_tools.empty());
    EXPECT_EQ(nullptr, tip.m_pImage);
    EXPECT_TRUE(tip.m_strTitle.IsEmpty());
    // Posted, even by this thread: the pointer may be gone by the time it arrives.
    TOOLINFOW ti = {};
    ti.cbSize = QTK_TOOLINFO_SIZE;
    ti.hwnd = owner.hwnd();
    ti.uId = 1;
    ti.lpszText = const_cast<LPWSTR>(L"x");
    ::PostMessageW(hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    ::PostMessageW(hwnd, QTK_TTM_SETIMAGE, 0, 0x5678);
    // Both posts arrive during this pump and must change nothing, even though ti is still valid
    // here.
    PumpMessages();
    EXPECT_TRUE(tip.m_tools.empty());
    EXPECT_EQ(nullptr, tip.m_pImage);
    // The context's own way is accepted.
    EXPECT_TRUE(QTKSendToToolTip(hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(1u, tip.m_tools.size());
    tip.DestroyWindow();
}

TEST(ToolTipTest, StylesAndTheirSizes)
{
    EnsureToolkitServices();
    // Balloon style needs common controls 5.80.
    for (DWORD version : {0x50000u, 0x50051u})
    {
        // The seam is given a lambda that captures nothing, so the version it returns is kept in a
        // static.
        static DWORD s_version;
        s_version = version;
        QTKImagesSetComCtlVersionSeam([]() -> DWORD { return s_version; });
        CQTKToolTipContext context;
        context.SetStyle(1);
        // Style 1 is kept only when the version is at least 0x50050; otherwise GetStyle falls back
        // to 0.
        EXPECT_EQ(version >= 0x50050 ? 1 : 0, context.GetStyle()) << std::hex << version;
    }
    // Clearing the seam keeps the forced version from leaking into later tests.
    QTKImagesSetComCtlVersionSeam(nullptr);

    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    CQTKToolTipContext context;
    context.SetStyle(3);
    CQTKToolTipContext::CRichEditToolTip rich(&context);
    ASSERT_TRUE(rich.Create(CWnd::FromHandle(owner.hwnd())));
    CQTKToolTipContextToolTip::TOOLITEM tool;
    tool.hwnd = owner.hwnd();
    tool.uId = 1;
    tool.text = L"A short tip text";
    // The plain text must size to more than 6 pixels each way and stay within m_nMaxTipWidth. The
    // RTF text with three paragraphs must come out taller.
    const SIZE small = rich.CalcTipSize(tool);
    tool.text = L"{\\rtf1 A much longer rich text line\\par with a second paragraph\\par and a third}";
    const SIZE large = rich.CalcTipSize(tool);
    EXPECT_GT(small.cx, 6);
    EXPECT_GT(small.cy, 6);
    EXPECT_LE(small.cx, context.m_nMaxTipWidth);
    EXPECT_GT(large.cy, small.cy) << "three paragraphs are taller";
    tool.text = L"";
    // Empty text gives a width of 0.
    EXPECT_EQ(0, rich.CalcTipSize(tool).cx);
    rich.DestroyWindow();

    // The Office 2013 look: white with a grey frame.
    CQTKToolTipContext office;
    office.SetStyle(8);
    CQTKToolTipContext::COffice2013ToolTip tip2013(&office);
    ASSERT_TRUE(tip2013.Create(CWnd::FromHandle(owner.hwnd())));
    tool.text = L"Office look";
    const SIZE s = tip2013.CalcTipSize(tool);
    ASSERT_GT(s.cx, 10);
    // Setting m_current and sizing the window to the computed size makes the printed client area
    // show this tool. The green background exposes any pixel left unpainted.
    tip2013.m_current = tool;
    ::SetWindowPos(tip2013.GetSafeHwnd(), nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DibCanvas canvas(s.cx, s.cy, RGB(0, 255, 0));
    ::SendMessageW(tip2013.GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    SavePng(canvas, L"tooltip_style8.png");
    // The grey frame is at the corner; (2, cy-3) lies inside the frame and must be white.
    EXPECT_EQ(RGB(190, 190, 190), canvas.At(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(2, s.cy - 3));
    EXPECT_EQ(TRUE, ::SendMessageW(tip2013.GetSafeHwnd(), WM_PRINTCLIENT, 0, PRF_CLIENT)) << "no device context";
    tip2013.DestroyWindow();
}

TEST(ToolTipTest, HtmlStyleGivesNoTipAndDoesNotHang)
{
    EnsureToolkitServices();
    Host host;
    host.context.SetStyle(6);
    host.context.m_nInitialDelay = 50;
    const DWORD start = ::GetTickCount();
    host.MoveTo(20, 20);
    // The pump must not block; the 10-second bound catches a hang.
    Pump(600);
    EXPECT_FALSE(host.TipVisible());
    EXPECT_LT(::GetTickCount() - start, 10000u);
    // The face name is reduced to face characters and percent-encoded.
    const CString url = CQTKToolTipContext::CHTMLToolTip::BuildStyleUrl(L"Evil;} body{x:url(y)}</style>", 11,
                                                                        RGB(1, 2, 3));
    // Worked example: removing ;}{:()</> and encoding the spaces turns the face into
    // "Evil%20bodyxurlystyle". The color RGB(1,2,3) becomes #010203.
    EXPECT_EQ(-1, url.Find(L"url(")) << url.GetString();
    EXPECT_NE(-1, url.Find(L"font-family:Evil%20bodyxurlystyle;")) << url.GetString();
    EXPECT_NE(-1, CQTKToolTipContext::CHTMLToolTip::BuildStyleUrl(L"Segoe UI", 9, 0).Find(L"Segoe%20UI"));
    EXPECT_NE(-1, url.Find(L"bgColor=#010203"));
}

TEST(ToolTipTest, EllipsisStripping)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"Open...", L"Open"}, {L"...", L"..."}, {L"Wait.", L"Wait."}, {L"", L""}, {L"a...", L"a"}};
    for (const Case& c : cases)
    {
        CString text = c.in;
        StripTrailingEllipsis(text);
        EXPECT_EQ(CString(c.out), text);
    }
}

// The context keeps its own copy of the last tool's text; dropping the tip window (a style change)
// or the context itself gives that copy back to the heap instead of only forgetting it. The text
// is long enough for the heap to give it pages of its own, which it returns to the system when
// the block is freed: a leaked copy is still committed memory.
TEST(ToolTipTest, DroppingTheTipGivesBackTheLastToolsText)
{
    EnsureToolkitServices();
    // The text is 400000 wide characters, about 800000 bytes.
    const std::wstring longText(400000, L'x');
    auto committed = [](const void* p) {
        MEMORY_BASIC_INFORMATION info = {};
        // The page counts as committed only when VirtualQuery fills the whole structure and
        // reports MEM_COMMIT.
        return ::VirtualQuery(p, &info, sizeof(info)) == sizeof(info) && info.State == MEM_COMMIT;
    };
    for (bool destroyContext : {false, true})
    {
        // The Host is on the heap so it can be destroyed partway through a pass. The closing
        // delete is a no-op when host is already null.
        Host* host = new Host;
        host->context.tools[0].text = longText.c_str();
        host->MoveTo(20, 20);
        // The move leaves a copy of the hit tool's text in m_lastTool; it must be a separate
        // buffer with the full length.
        LPWSTR copy = host->context.m_lastTool.lpszText;
        ASSERT_NE(nullptr, copy);
        ASSERT_NE(longText.c_str(), copy) << "a copy of its own";
        ASSERT_EQ(longText.size(), wcslen(copy));
        ASSERT_TRUE(committed(copy));
        if (destroyContext)
        {
            delete host;
            host = nullptr;
        }
        else
        {
            // Switching to style 4 must drop both the tip window and the copied text.
            host->context.SetStyle(4);
            EXPECT_EQ(nullptr, host->context.GetToolTipWindow());
            EXPECT_EQ(nullptr, host->context.m_lastTool.lpszText);
        }
        EXPECT_FALSE(committed(copy)) << (destroyContext ? "context destroyed" : "style changed");
        delete host;
    }
}

// The plain tip's layout with a title and with small (16 pixels high at most) or large images:
// the image column, the title's extra width and height, and where the image is drawn. Text
// extents come from the fonts of the machine, so they are measured here the way the tip does.
TEST(ToolTipTest, TitleAndImageLayoutTable)
{
    EnsureToolkitServices();
    TestWindow owner(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
    CQTKToolTipContext context;
    context.SetStyle(2);
    // With this margin, the horizontal inset is 6+1+3=10 and the vertical inset is 6+2+4=12.
    context.m_rcMargin = {1, 2, 3, 4};
    context.m_clrBack = RGB(255, 255, 255);
    context.m_nMaxTipWidth = 400;
    const wchar_t text[] = L"Tip", titleText[] = L"A title";
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, static_cast<HFONT>(context.m_fntNormal));
    // The body is measured in the normal font with word breaks at the 400-pixel maximum width; the
    // title is measured on one line in the bold font.
    RECT t = {0, 0, 400, 0};
    ::DrawTextW(screen, text, -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(screen, static_cast<HFONT>(context.m_fntBold));
    RECT T = {0, 0, 0, 0};
    ::DrawTextW(screen, titleText, -1, &T, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    const int tw = t.right, th = t.bottom, titleW = T.right, titleH = T.bottom;
    const int hInset = 6 + 1 + 3, vInset = 6 + 2 + 4;

    struct Case
    {
        const char* name;
        bool title;
        int image;  // square image size, 0 for none
        SIZE size;
        POINT imageAt;
    } cases[] = {
        {"text only", false, 0, {tw + hInset, th + vInset}, {}},
        {"small image: a column of 3 + its width", false, 16,
         {tw + 3 + 16 + hInset, std::max(th, 16) + vInset}, {4, 5}},
        {"large image: a column of 5 + its width", false, 32,
         {tw + 5 + 32 + hInset, std::max(th, 32) + vInset}, {4, 5}},
        {"title: 4 wider, 20 taller than its text", true, 0,
         {std::max(titleW + 4, tw + 25) + hInset, th + titleH + 20 + vInset}, {}},
        {"title and small image: the image widens the title line", true, 16,
         {std::max(titleW + 4 + 1 + 16, tw + 25) + hInset, std::max(th, 16) + titleH + 20 + vInset}, {4, 5}},
        {"title and large image: the image goes below the title", true, 32,
         {std::max(titleW + 4, tw + 5 + 32 + 25) + hInset, std::max(th, 32) + titleH + 20 + vInset},
         {4 + 10, 5 + titleH + 12}},
    };
    for (const Case& c : cases)
    {
        CQTKToolTipContextToolTip tip(&context);
        ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner.hwnd())));
        // An icon is always built, 16x16 when there is no image, but it is attached to the tip
        // only when the case has one.
        CQTKImageManagerIcon icon(1, c.image ? c.image : 16, c.image ? c.image : 16, nullptr);
        if (c.image)
        {
            CQTKImageManagerImageHandle h;
            // Pixels of Bgra(0,0,200,255) print as RGB(200,0,0), which the scan below looks for on
            // the green background.
            const std::vector<uint32_t> red(static_cast<size_t>(c.image) * c.image, Bgra(0, 0, 200, 255));
            h.AttachBitmap(MakeDib32(c.image, c.image, red), FALSE);
            icon.SetNormalImage(h);
            tip.m_pImage = &icon;
        }
        if (c.title)
            tip.m_strTitle = titleText;
        CQTKToolTipContextToolTip::TOOLITEM tool;
        tool.hwnd = owner.hwnd();
        tool.uId = 1;
        tool.text = text;
        const SIZE size = tip.CalcTipSize(tool);
        EXPECT_EQ(c.size.cx, size.cx) << c.name;
        EXPECT_EQ(c.size.cy, size.cy) << c.name;
        if (c.image)
        {
            ::SetWindowPos(tip.GetSafeHwnd(), nullptr, 0, 0, size.cx, size.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            tip.m_current = tool;
            DibCanvas canvas(size.cx, size.cy, RGB(0, 255, 0));
            ::SendMessageW(tip.GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
            // The box starts inverted, so the first red pixel sets all four edges. The finished
            // box gives the image's drawn position and size.
            RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    if (canvas.At(x, y) == RGB(200, 0, 0))
                    {
                        box.left = std::min<LONG>(box.left, x);
                        box.top = std::min<LONG>(box.top, y);
                        box.right = std::max<LONG>(box.right, x + 1);
                        box.bottom = std::max<LONG>(box.bottom, y + 1);
                    }
            EXPECT_EQ(c.imageAt.x, box.left) << c.name;
            EXPECT_EQ(c.imageAt.y, box.top) << c.name;
            EXPECT_EQ(c.image, box.right - box.left) << c.name;
            EXPECT_EQ(c.image, box.bottom - box.top) << c.name;
        }
        // Cleared because icon is local to this pass and ends with it.
        tip.m_pImage = nullptr;
        tip.DestroyWindow();
    }
}
