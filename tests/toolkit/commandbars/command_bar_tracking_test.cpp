// Tracking in the test host: entering and leaving tracking with the selection and the open popup,
// the site's status prompt, keys handed to a tracking bar (arrows in either reading order and
// orientation, Escape, mnemonics), the hover timer driven by real mouse input and the right-button
// release of a context popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/mouse_manager.h"

using namespace bar_host;

namespace
{
// A control that records what the bar asks of it; a popup kind opens "for real" by remembering.
class ProbeControl : public CQTKControl
{
public:
    BOOL open = FALSE;
    int clicks = 0;
    int activations = 0;
    int hovers = 0;
    int leftReleases = 0;
    int rightReleases = 0;

    BOOL SetPopupOpen(BOOL bOpen) override
    {
        open = bOpen;
        return TRUE;
    }
    BOOL IsPopupOpen() const override { return open; }
    void OnClick(BOOL, CPoint) override { ++clicks; }
    void OnUnderlineActivate() override { ++activations; }
    void OnMouseHover() override { ++hovers; }
    void OnLButtonUp(CPoint) override { ++leftReleases; }
    BOOL OnRButtonUp(CPoint) override
    {
        ++rightReleases;
        return TRUE;
    }
};

// A bar that answers a parent, as a submenu's bar does.
class ChildBar : public HostBar
{
public:
    CQTKCommandBar* parent = nullptr;
    CQTKCommandBar* GetParentCommandBar() const override { return parent; }
};

class TrackingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        owner.Forget();
    }

    // Appends a probe of the type with the caption; horizontal bars lay them out in a row of
    // 60-px cells, vertical ones in a column of 20-px rows.
    ProbeControl* AddProbe(HostBar* target, int type, LPCWSTR caption, bool vertical = false)
    {
        ProbeControl* probe = new ProbeControl;
        probe->Type = type;
        probe->Id = 100 + target->ControlCount();
        probe->Caption = caption;
        target->GetControls()->AppendControl(probe);
        const int i = target->ControlCount() - 1;
        probe->Rect = vertical ? CRect(0, i * 20, 120, i * 20 + 20) : CRect(i * 60, 0, i * 60 + 60, 22);
        return probe;
    }

    HostOwner owner;
    BarHolder bar;
};
} // namespace

TEST_F(TrackingTest, TrackingSelectsOpensAndLeavesCleanly)
{
    ProbeControl* unfocusable = AddProbe(bar.bar, qtkControlButton, L"&Skip");
    unfocusable->Flags |= qtkFlagNoFocus;
    ProbeControl* first = AddProbe(bar.bar, qtkControlButton, L"&First");
    ProbeControl* popup = AddProbe(bar.bar, qtkControlPopup, L"&Menu");
    ProbeControl* disabled = AddProbe(bar.bar, qtkControlPopup, L"&Off");
    disabled->Enabled = FALSE;

    // Keyboard entry selects the first control the keyboard can reach.
    EXPECT_TRUE(bar->SetTrackingMode(1, TRUE, TRUE));
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(1, bar->SelectedIndex);
    EXPECT_EQ(2, first->GetSelected());
    EXPECT_FALSE(bar->SetTrackingMode(1, TRUE, TRUE));

    // A popup opens only for an enabled control, and opening it selects it.
    EXPECT_FALSE(bar->SetPopupIndex(3, TRUE));
    EXPECT_FALSE(disabled->open);
    EXPECT_TRUE(bar->SetPopupIndex(2, TRUE));
    EXPECT_EQ(2, bar->GetTrackingMode());
    EXPECT_EQ(2, bar->PopupIndex);
    EXPECT_EQ(2, bar->SelectedIndex);
    EXPECT_TRUE(popup->open);
    EXPECT_EQ(0, first->GetSelected());

    // Leaving closes the popup, clears the selection and the lock count.
    bar->TrackingLockCount = 2;
    EXPECT_TRUE(bar->SetTrackingMode(0, TRUE, FALSE));
    EXPECT_EQ(0, bar->GetTrackingMode());
    EXPECT_FALSE(popup->open);
    EXPECT_EQ(-1, bar->PopupIndex);
    EXPECT_EQ(-1, bar->SelectedIndex);
    EXPECT_EQ(0, popup->GetSelected());
    EXPECT_EQ(0, bar->TrackingLockCount);

    // An index beyond the collection is kept but selects nothing.
    EXPECT_FALSE(bar->SetSelected(9, 2));
    EXPECT_EQ(0, first->GetSelected());
}

TEST_F(TrackingTest, SiteHearsTheSelectionAndItsPrompt)
{
    ProbeControl* open = AddProbe(bar.bar, qtkControlButton, L"&Open");
    open->DescriptionText = L"Opens a recording";
    AddProbe(bar.bar, qtkControlButton, L"&Quiet");

    std::vector<std::wstring> prompts;
    std::vector<WPARAM> pops;
    owner.answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_SETMESSAGESTRING)
            prompts.push_back(reinterpret_cast<LPCWSTR>(lParam));
        else if (message == WM_POPMESSAGESTRING)
            pops.push_back(wParam);
        else
            return false;
        result = 0;
        return true;
    };

    bar->SetTrackingMode(1, TRUE, TRUE);
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ(L"Opens a recording", prompts[0]);
    const std::vector<Received> selected = owner.Of(0x2856);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ((WPARAM)open, selected.back().wParam);

    // A control without description pops the idle prompt, and so does leaving.
    pops.clear();
    bar->SetSelected(1, 2);
    EXPECT_EQ(std::vector<WPARAM>({0xE001, 0xE001}), pops); // the old deselected, the new empty
    pops.clear();
    owner.Forget();
    bar->SetTrackingMode(0, TRUE, FALSE);
    EXPECT_EQ(std::vector<WPARAM>({0xE001}), pops);
    const std::vector<Received> cleared = owner.Of(0x2856);
    ASSERT_EQ(1u, cleared.size());
    EXPECT_EQ(0u, cleared[0].wParam);
}

namespace
{
// The status line of a frame as its window procedure sees it: the prompts set and popped.
struct StatusLine
{
    std::vector<std::wstring> prompts;
    std::vector<WPARAM> promptIds;
    std::vector<WPARAM> pops;
};
StatusLine g_statusLine;
WNDPROC g_framePrevious = nullptr;

LRESULT CALLBACK RecordStatusLine(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETMESSAGESTRING) {
        g_statusLine.prompts.push_back(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
        g_statusLine.promptIds.push_back(wParam);
    } else if (message == WM_POPMESSAGESTRING) {
        g_statusLine.pops.push_back(wParam);
    }
    return ::CallWindowProcW(g_framePrevious, hWnd, message, wParam, lParam);
}

// Records the frame's status-line messages from construction to destruction.
struct StatusLineWatch
{
    explicit StatusLineWatch(HWND hWnd) : frame(hWnd)
    {
        g_statusLine = StatusLine();
        g_framePrevious = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordStatusLine)));
    }
    ~StatusLineWatch() { ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_framePrevious)); }
    StatusLineWatch(const StatusLineWatch&) = delete;
    StatusLineWatch& operator=(const StatusLineWatch&) = delete;
    HWND frame;
};
} // namespace

// A docked toolbar of a real manager, the pointer resting on a control with a description and
// then leaving it: the manager's site shows the control's prompt and takes it back, and the manager
// records the control's help id while it is selected, unless the application turned prompts off.
TEST(ManagerStatusPrompt, ThePointerOnAControlPromptsOnTheSiteAndTheManagerRecordsItsHelpId)
{
    struct Case
    {
        const char* name;
        BOOL prompts;
        int helpId;          // the control's own "HelpId"
        int expectedHelpId;  // recorded while it is selected
    };
    const Case cases[] = {
        {"prompts on, help id of the command", TRUE, 0, ID_HOST_OPEN},
        {"prompts on, own help id", TRUE, 4711, 4711},
        {"prompts off", FALSE, 4711, 4711},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetCursorPos(1200, 1000);
        DockFrameHost host;
        host.m_options.StatusPrompts = c.prompts;
        ASSERT_TRUE(host.Create(CRect(30, 30, 530, 330)));
        CQTKToolBar* bar = host.AddToolBar(0, 0);
        ASSERT_NE(nullptr, bar);
        CQTKControl* open = bar->GetControls()->FindById(ID_HOST_OPEN);
        ASSERT_NE(nullptr, open);
        ASSERT_STREQ(L"Opens an existing document", (LPCWSTR)open->GetDescription());
        open->HelpId = c.helpId;

        StatusLineWatch watch(host.m_frame.m_hWnd);
        ::SetForegroundWindow(host.m_frame.m_hWnd);
        PumpMessages();

        SendMouseMove(ScreenCentreOf(open));
        EXPECT_TRUE(PumpUntil([&] { return bar->SelectedIndex == open->GetIndex(); }, 2000));
        PumpFor(100);
        EXPECT_EQ(c.expectedHelpId, host.m_manager.GetHelpId());
        if (c.prompts) {
            ASSERT_EQ(1u, g_statusLine.prompts.size());
            EXPECT_EQ(L"Opens an existing document", g_statusLine.prompts[0]);
            EXPECT_EQ(0u, g_statusLine.promptIds[0]);
        } else {
            EXPECT_TRUE(g_statusLine.prompts.empty());
        }
        EXPECT_TRUE(g_statusLine.pops.empty());

        // The pointer leaves for the view: the selection goes and the idle prompt comes back.
        CRect pane;
        host.Pane().GetWindowRect(&pane);
        SendMouseMove(pane.CenterPoint());
        EXPECT_TRUE(PumpUntil([&] { return bar->SelectedIndex == -1; }, 2000));
        PumpFor(100);
        EXPECT_EQ(0, host.m_manager.GetHelpId());
        if (c.prompts)
            EXPECT_EQ(std::vector<WPARAM>({0xE001}), g_statusLine.pops);
        else
            EXPECT_TRUE(g_statusLine.pops.empty());
        EXPECT_EQ(c.prompts ? 1u : 0u, g_statusLine.prompts.size());
    }
}

TEST_F(TrackingTest, ArrowsFollowOrientationAndReadingOrder)
{
    struct Case
    {
        const char* name;
        int position;
        bool rtl;
        UINT key;
        int expected; // selection after the key, starting at index 1
    };
    const Case cases[] = {
        {"horizontal Right", qtkBarTop, false, VK_RIGHT, 2},
        {"horizontal Left", qtkBarTop, false, VK_LEFT, 0},
        {"right-to-left Left", qtkBarTop, true, VK_LEFT, 2},
        {"right-to-left Right", qtkBarTop, true, VK_RIGHT, 0},
        {"vertical Down", qtkBarLeft, false, VK_DOWN, 2},
        {"vertical Up", qtkBarLeft, false, VK_UP, 0},
        {"End", qtkBarTop, false, VK_END, 2},
        {"Home", qtkBarTop, false, VK_HOME, 0},
    };
    for (int i = 0; i < 3; ++i)
        AddProbe(bar.bar, qtkControlButton, L"Item");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetTrackingMode(0, TRUE, FALSE);
        bar->Position = c.position;
        bar->ModifyStyleEx(c.rtl ? 0 : WS_EX_LAYOUTRTL, c.rtl ? WS_EX_LAYOUTRTL : 0);
        bar->SetTrackingMode(1, FALSE, TRUE);
        bar->SetSelected(1, 2);
        bar->OnHookKeyDown(c.key, 0);
        EXPECT_EQ(c.expected, bar->SelectedIndex);
    }
}

TEST_F(TrackingTest, VerticalBarOpensAndClosesSubmenusSideways)
{
    bar->Position = qtkBarLeft;
    AddProbe(bar.bar, qtkControlButton, L"Item", true);
    ProbeControl* popup = AddProbe(bar.bar, qtkControlPopup, L"Sub", true);
    bar->SetTrackingMode(1, FALSE, TRUE);
    bar->SetSelected(1, 2);

    EXPECT_EQ(1, bar->OnHookKeyDown(VK_RIGHT, 0));
    EXPECT_TRUE(popup->open);
    EXPECT_EQ(2, bar->GetTrackingMode());
    EXPECT_EQ(1, bar->OnHookKeyDown(VK_LEFT, 0));
    EXPECT_FALSE(popup->open);
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(1, bar->SelectedIndex);
}

TEST_F(TrackingTest, EscapeReturnsToTheParentOrLeavesTracking)
{
    ChildBar* child = new ChildBar;
    ASSERT_TRUE(child->CreateChild(&owner, CRect(0, 50, 200, 150)));
    child->parent = bar.bar;
    AddProbe(bar.bar, qtkControlPopup, L"Sub");
    AddProbe(child, qtkControlButton, L"Inner", true);
    bar->SetPopupIndex(0, TRUE);
    ASSERT_EQ(2, bar->GetTrackingMode());
    child->SetTrackingMode(1, TRUE, TRUE);

    child->OnHookKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(0, child->GetTrackingMode());
    EXPECT_EQ(1, bar->GetTrackingMode());

    bar->OnHookKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(0, bar->GetTrackingMode());
    child->InternalRelease();
}

TEST_F(TrackingTest, MnemonicsSelectCycleOrExecute)
{
    ProbeControl* open = AddProbe(bar.bar, qtkControlButton, L"&Open");
    ProbeControl* other = AddProbe(bar.bar, qtkControlButton, L"&Other");
    ProbeControl* print = AddProbe(bar.bar, qtkControlButton, L"Print");
    ProbeControl* save = AddProbe(bar.bar, qtkControlButton, L"Save");
    ProbeControl* send = AddProbe(bar.bar, qtkControlButton, L"Send");
    ProbeControl* doubled = AddProbe(bar.bar, qtkControlButton, L"R&&D &Zoom");
    bar->SetTrackingMode(1, FALSE, TRUE);

    // Two explicit matches: each press selects the next one, neither executes.
    EXPECT_EQ(1, bar->OnHookKeyDown('O', 0));
    EXPECT_EQ(0, bar->SelectedIndex);
    bar->OnHookKeyDown('O', 0);
    EXPECT_EQ(1, bar->SelectedIndex);
    bar->OnHookKeyDown('O', 0);
    EXPECT_EQ(0, bar->SelectedIndex);
    EXPECT_EQ(0, open->activations + other->activations);

    // One first-letter match executes at once; two only select.
    bar->OnHookKeyDown('P', 0);
    EXPECT_EQ(2, bar->SelectedIndex);
    EXPECT_EQ(1, print->activations);
    bar->OnHookKeyDown('S', 0);
    EXPECT_EQ(3, bar->SelectedIndex);
    EXPECT_EQ(0, save->activations + send->activations);

    // A doubled ampersand is no mnemonic: the one after it is.
    bar->OnHookKeyDown('Z', 0);
    EXPECT_EQ(5, bar->SelectedIndex);
    EXPECT_EQ(1, doubled->activations);
    bar->OnHookKeyDown('D', 0);
    EXPECT_EQ(5, bar->SelectedIndex);
}

TEST_F(TrackingTest, EnterClicksAndKeysReachOnlyATrackingBar)
{
    ProbeControl* item = AddProbe(bar.bar, qtkControlButton, L"Item");
    WPARAM key = VK_RETURN;
    LPARAM flags = 0;
    LRESULT result = 0;
    EXPECT_EQ(0, bar->OnHookMessage(bar->m_hWnd, WM_KEYDOWN, key, flags, result));
    EXPECT_EQ(0, item->clicks);
    bar->SetTrackingMode(1, TRUE, TRUE);
    EXPECT_EQ(1, bar->OnHookMessage(bar->m_hWnd, WM_KEYDOWN, key, flags, result));
    EXPECT_EQ(1, item->clicks);
}

TEST_F(TrackingTest, HoveringAPopupControlReachesItAfterTheDelay)
{
    AddProbe(bar.bar, qtkControlButton, L"Item");
    ProbeControl* popup = AddProbe(bar.bar, qtkControlPopup, L"Sub");
    bar->SetTrackingMode(1, FALSE, FALSE);
    CPoint screen(90, 10);
    bar->ClientToScreen(&screen);
    SendMouseMove(screen);
    PumpFor(150);
    EXPECT_EQ(1, bar->SelectedIndex);
    EXPECT_EQ(1, popup->GetSelected());
    PumpFor(900);
    EXPECT_EQ(1, popup->hovers);

    // Without the hover timer, selection by the mouse never hovers.
    bar->SetSelected(-1, 0);
    bar->HoverTimerEnabled = FALSE;
    bar->SetSelected(1, 0);
    PumpFor(600);
    EXPECT_EQ(1, popup->hovers);
}

TEST_F(TrackingTest, RightReleaseOnAContextPopupChooses)
{
    ProbeControl* item = AddProbe(bar.bar, qtkControlButton, L"Item");
    const LPARAM point = MAKELPARAM(20, 10);

    bar->SendMessage(WM_RBUTTONUP, 0, point);
    EXPECT_EQ(1, item->rightReleases);
    EXPECT_EQ(0, item->leftReleases);

    bar->TrackRightButton = TRUE;
    bar->SendMessage(WM_RBUTTONUP, 0, point);
    EXPECT_EQ(1, item->leftReleases);

    // The site may take the release for itself.
    owner.answer = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != 0x2859)
            return false;
        result = 1;
        return true;
    };
    bar->SendMessage(WM_RBUTTONUP, 0, point);
    EXPECT_EQ(1, item->leftReleases);
    EXPECT_EQ(1, item->rightReleases);
    ASSERT_FALSE(owner.Of(0x2859).empty());
    EXPECT_EQ((LPARAM)item, owner.Of(0x2859).back().lParam);
}

TEST_F(TrackingTest, FloatingBarMovesBetweenRowsUnderTheLeftEdge)
{
    // Row one: three 60-px cells; row two: 90-px cells.
    const CRect cells[] = {CRect(0, 0, 60, 22),   CRect(60, 0, 120, 22), CRect(120, 0, 180, 22),
                           CRect(0, 22, 90, 44), CRect(90, 22, 180, 44)};
    for (const CRect& rc : cells)
        AddProbe(bar.bar, qtkControlButton, L"Cell")->Rect = rc;
    bar->Position = qtkBarFloating;

    struct Case
    {
        const char* name;
        int from;
        UINT key;
        int expected;
        int state;
    };
    const Case cases[] = {
        {"down from the middle cell", 1, VK_DOWN, 3, 2},
        {"down from the last cell", 2, VK_DOWN, 4, 2},
        {"up from the first wide cell", 3, VK_UP, 0, 3},
        {"up from the second wide cell", 4, VK_UP, 1, 3},
    };
    bar->SetTrackingMode(1, FALSE, TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetSelected(c.from, 2);
        bar->OnHookKeyDown(c.key, 0);
        EXPECT_EQ(c.expected, bar->SelectedIndex);
        EXPECT_EQ(c.state, bar->ControlAt(c.expected)->GetSelected());
    }
}

TEST_F(TrackingTest, LeavingTheBarClearsOnlyAnUntrackedSelection)
{
    ProbeControl* item = AddProbe(bar.bar, qtkControlButton, L"Item");
    struct Case
    {
        const char* name;
        UINT message;
        int trackingMode;
        int lockCount;
        int expected;
    };
    const Case cases[] = {
        {"leave while idle", WM_MOUSELEAVE, 0, 0, -1},
        {"non-client move while idle", WM_NCMOUSEMOVE, 0, 0, -1},
        {"leave while tracking", WM_MOUSELEAVE, 1, 0, 0},
        {"non-client move while tracking", WM_NCMOUSEMOVE, 1, 0, 0},
        {"leave while locked", WM_MOUSELEAVE, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetTrackingMode(0, TRUE, FALSE);
        if (c.trackingMode)
            bar->SetTrackingMode(c.trackingMode, FALSE, FALSE);
        bar->TrackingLockCount = c.lockCount;
        bar->SetSelected(0, 0);
        bar->SendMessage(c.message, HTNOWHERE, 0);
        EXPECT_EQ(c.expected, bar->SelectedIndex);
        EXPECT_EQ(c.expected == 0 ? 1 : 0, item->GetSelected());
    }
}

// A bar that goes away while it tracks leaves no pointer behind in the thread's input managers:
// the next bar to track would otherwise clear the selection of a freed bar.
TEST_F(TrackingTest, ABarDestroyedWhileTrackingIsForgottenByTheInputManagers)
{
    {
        BarHolder gone;
        ASSERT_TRUE(gone->CreateChild(&owner, CRect(0, 50, 400, 90)));
        AddProbe(gone.bar, qtkControlButton, L"&Gone");
        ASSERT_TRUE(gone->SetTrackingMode(1, TRUE, TRUE));
        QTKThreadMouseManager()->SetSelectedBar(gone.bar);
        ASSERT_GE(QTKThreadMouseManager()->FindTrackedBar(gone.bar), 0);
        ASSERT_TRUE(QTKThreadKeyboardManager()->HasClients());
    }
    EXPECT_EQ(0, QTKThreadMouseManager()->TrackedBarCount());
    EXPECT_EQ(nullptr, QTKThreadMouseManager()->SelectedBar());
    EXPECT_FALSE(QTKThreadKeyboardManager()->HasClients());
    AddProbe(bar.bar, qtkControlButton, L"&Next");
    EXPECT_TRUE(bar->SetTrackingMode(1, TRUE, TRUE));
    EXPECT_TRUE(bar->SetTrackingMode(0, TRUE, FALSE));
}

// Opening a popup may run code that lets the bar go (a handler closing the window that owned it):
// when that was the bar's last reference, the opening finishes without touching the bar again.
// The bar's memory is watched: any read or write of it after its deletion is recorded, whatever
// the heap would have left there (a filled block can make a stale read look harmless).
TEST_F(TrackingTest, ABarReleasedWhileItsPopupOpensIsNotTouchedAfterwards)
{
    class ReleasingPopup : public ProbeControl
    {
    public:
        CQTKCommandBar* release = nullptr;
        BOOL SetPopupOpen(BOOL bOpen) override
        {
            ProbeControl::SetPopupOpen(bOpen);
            if (bOpen && release) {
                CQTKCommandBar* bar = release;
                release = nullptr;
                bar->InternalRelease();
            }
            return TRUE;
        }
    };
    auto* doomed = new deleted_watch::Watched<HostBar>;
    ASSERT_TRUE(doomed->CreateChild(&owner, CRect(0, 50, 400, 90)));
    ReleasingPopup* popup = new ReleasingPopup;
    popup->Type = qtkControlPopup;
    popup->Caption = L"&Menu";
    popup->Rect = CRect(0, 0, 60, 22);
    doomed->GetControls()->AppendControl(popup);
    popup->release = doomed;   // the test's only reference goes with the opening
    EXPECT_TRUE(doomed->SetPopupIndex(0, TRUE));
    EXPECT_TRUE(deleted_watch::IsDeleted(doomed));
    PumpMessages();
    EXPECT_EQ(0, QTKThreadMouseManager()->TrackedBarCount());
    deleted_watch::ForgetAll();
}
