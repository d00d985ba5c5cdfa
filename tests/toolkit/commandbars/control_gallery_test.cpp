// The gallery control on a host bar: row layout with labels and the automatic scroll bar, the
// keyboard's wrapping rules, hot tracking with its preview notifications, the drag report, the
// animated scroll of an inline gallery and the focus event of the hot item.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

using namespace bar_host;

namespace
{
// The gallery's id is also the id the action is registered under in SetUp. A click therefore sends
// WM_COMMAND with this value as its wParam, which the hover test checks.
const int kGalleryId = 500;

// A gallery that remembers the position after each animation step.
class RecordingGallery : public CQTKControlGallery
{
public:
    // The base step runs first, so the position recorded is the one after this step. Each entry
    // pairs the tick count with that position, so tests can check both the distance per step and
    // the spacing in time.
    void OnAnimationTimer() override
    {
        CQTKControlGallery::OnAnimationTimer();
        steps.push_back({::GetTickCount(), GetScrollPos()});
    }
    struct Step
    {
        DWORD tick;
        int pos;
    };
    // Only OnAnimationTimer fills this list, and nothing here clears it. Each test gets a new
    // gallery from SetUp, so every test starts with an empty list.
    std::vector<Step> steps;
};

struct FocusEvent
{
    HWND hwnd;
    LONG child;
};
// This is a global because the WinEvent callback gets no context pointer. The focus test clears it
// before installing the hook.
std::vector<FocusEvent> g_focusEvents;

// The hook is installed for focus events only, and the callback still filters on the event.
// idChild is the accessible child id; the focus test expects 5 when item index 4 is hot.
void CALLBACK FocusEventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG idChild, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_FOCUS)
        g_focusEvents.push_back({hwnd, idChild});
}

// The largest movement between two recorded steps.
int LargestStep(const RecordingGallery& gallery)
{
    // Only downward movement counts. A step back gives a negative difference, which cannot beat
    // the starting zero. Fewer than two recorded steps gives 0.
    int largest = 0;
    for (size_t i = 1; i < gallery.steps.size(); ++i)
        largest = std::max(largest, gallery.steps[i].pos - gallery.steps[i - 1].pos);
    return largest;
}

// A scroll button held by the test until the gallery scrolls in a held button's larger steps, or
// until the bound is up, so that a gallery that never gets there cannot keep the loop running.
struct HeldButton
{
    // A null gallery means no button is held, and the timer procedure then returns at once. The
    // hold test resets the whole struct to this state when it is done.
    const RecordingGallery* gallery = nullptr;
    // This is the tick count at the press, and the hold bound is measured from it. The unsigned
    // subtraction in the timer procedure keeps the elapsed time right even if the tick count
    // wraps.
    DWORD pressed = 0;
    // Set once the up event has gone out. Later timer ticks then do nothing, and the hold test's
    // wait can see that the release happened.
    bool released = false;
};
HeldButton g_heldButton;
// The hold test's wait allows this bound plus a further 15 s, so the scroll loop has time to
// finish after a release forced by the bound.
const DWORD kHoldBound = 15000;

// A thread timer's procedure: the scroll loop dispatches it on the UI thread, the one that records
// the steps, so it reads them between two steps.
void CALLBACK ReleaseHeldButton(HWND, UINT, UINT_PTR id, DWORD)
{
    HeldButton& held = g_heldButton;
    // The procedure keeps holding while every recorded step is at most 5 px (40 / 8) and the bound
    // has not passed. A tick after the release, or with nothing held, returns at once.
    if (!held.gallery || held.released)
        return;
    // The first row passes in eighths of its 40 px.
    if (LargestStep(*held.gallery) <= 5 && ::GetTickCount() - held.pressed < kHoldBound)
        return;
    ::KillTimer(nullptr, id);
    // The timer is killed before the release is sent, so it fires no more. The release is
    // synthesized mouse input, the same kind as the press.
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input, sizeof(input));
    held.released = true;
}

// The fixture creates a bar child of the owner and a RecordingGallery linked to an action that
// holds the items. Every control notification the owner gets is appended to codes, in order of
// arrival.
class GalleryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 360));
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 300)));
        items = new CQTKControlGalleryItems;
        items->ItemSize = CSize(40, 40);
        // Linking takes the action's id: the gallery executes command 500.
        action = actions.AddAction(kGalleryId, new CQTKControlAction(&actions));
        action->SetGalleryItems(items);
        // After this release the action holds the collection. The fixture's pointer stays usable
        // only while the action keeps it, which is why the last test reads the pointer again after
        // each change.
        items->InternalRelease();
        gallery = new RecordingGallery;
        bar->GetControls()->InsertWithId(gallery, kGalleryId);
        // With the scroll bar off, the item layout uses the full width given to SetRect. Tests
        // that need the bar or its buttons turn it on themselves.
        gallery->ShowScrollBar = FALSE;
        gallery->SetAction(action);
        // The handler returns false, so the owner still handles every message as usual. Only
        // QTK_WM_CONTROL_NOTIFY messages that carry a header are recorded, by their code.
        owner.answer = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == QTK_WM_CONTROL_NOTIFY && lParam)
                codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            return false;
        };
    }

    void TearDown() override
    {
        // The handler is cleared first, so no notification raised while the gallery is removed
        // reaches a lambda that captures the fixture. The pump that follows handles posted
        // messages while the bar still exists.
        owner.answer = nullptr;
        if (gallery)
            bar->GetControls()->Remove(gallery);
        PumpMessages();
    }

    // Ids run from 1 to count in order, so the item at index i has id i + 1 when the collection
    // starts empty; the checked-item test relies on this. Each call appends after any items
    // already there.
    void AddItems(int count)
    {
        for (int i = 0; i < count; ++i)
            items->AddItem(i + 1, L"Item");
    }

    // Item rects are in the bar's client coordinates, so the centre can go straight to the
    // gallery's mouse handlers.
    CPoint CentreOf(int index) const { return gallery->GetItemRect(index).CenterPoint(); }

    int CountOf(UINT code) const { return (int)std::count(codes.begin(), codes.end(), code); }

    HostOwner owner;
    BarHolder bar;
    ControlActionList actions;
    CQTKControlAction* action = nullptr;
    CQTKControlGalleryItems* items = nullptr;
    RecordingGallery* gallery = nullptr;
    std::vector<UINT> codes;
};
} // namespace

// A width of 125 holds three 40-px columns (120 px) with 5 px left over. Nine items make rows at y
// 0, 40 and 80, for a content height of 120. Item 4 is in row 1, column 1, with rect
// (40,40)-(80,80), which contains (60,60).
TEST_F(GalleryTest, NineItemsOfFortyInAnAreaOf125LayOutInThreeRowsOfThree)
{
    AddItems(9);
    gallery->SetRect(CRect(0, 0, 125, 120));
    ASSERT_EQ(9, gallery->GetPositionCount());
    for (int i = 0; i < 9; ++i) {
        const auto& pos = gallery->GetPosition(i);
        // Example: i = 5 is column 2, row 1, so its rect is (80,40)-(120,80), and it does not
        // begin a row.
        EXPECT_EQ(CRect((i % 3) * 40, (i / 3) * 40, (i % 3) * 40 + 40, (i / 3) * 40 + 40), pos.rcItem) << "item " << i;
        EXPECT_EQ(i % 3 == 0, pos.bBeginRow != FALSE) << "item " << i;
    }
    EXPECT_EQ(120, gallery->GetContentHeight());
    EXPECT_EQ(4, gallery->HitTestItem(CPoint(60, 60)));
    EXPECT_EQ(-1, gallery->HitTestItem(CPoint(122, 10))) << "the strip right of the last column holds no item";
}

TEST_F(GalleryTest, ALabelStartsAFullWidthRowAndTakesNoRoomWhenLabelsAreOff)
{
    items->AddItem(1, L"A1");
    items->AddItem(2, L"A2");
    items->AddLabel(L"Group")->Size = CSize(0, 20);
    items->AddItem(3, L"B1");
    items->AddItem(4, L"B2");
    gallery->SetRect(CRect(0, 0, 125, 120));

    // With labels on, A1 and A2 fill row 0. The label starts a new row at y 40, is 125 wide and 20
    // high, and B1 and B2 follow at y 61, giving a content height of 101. With labels off, the
    // label's rect is empty. B1 then continues row 0 at x 80, B2 wraps to y 40, and the content
    // height is 80.
    struct Case
    {
        BOOL showLabels;
        CRect label, b1, b2;
        int content;
    } cases[] = {
        {TRUE, CRect(0, 40, 125, 60), CRect(0, 61, 40, 101), CRect(40, 61, 80, 101), 101},
        {FALSE, CRect(0, 0, 0, 0), CRect(80, 0, 120, 40), CRect(0, 40, 40, 80), 80},
    };
    for (const Case& c : cases) {
        gallery->ShowLabels = c.showLabels;
        // ShowLabels changes no positions by itself. Reposition recomputes them before they are
        // read.
        gallery->Reposition();
        EXPECT_EQ(c.label, gallery->GetPosition(2).rcItem) << "labels " << c.showLabels;
        EXPECT_EQ(c.b1, gallery->GetPosition(3).rcItem) << "labels " << c.showLabels;
        EXPECT_EQ(c.b2, gallery->GetPosition(4).rcItem) << "labels " << c.showLabels;
        EXPECT_EQ(c.content, gallery->GetContentHeight()) << "labels " << c.showLabels;
    }
    gallery->ShowLabels = TRUE;
    gallery->Reposition();
    // The point (60,50) lies inside the heading's rect from the first case, (0,40)-(125,60).
    EXPECT_EQ(-1, gallery->HitTestItem(CPoint(60, 50))) << "a heading is never hit";
    // From A2 at index 1, the next selectable position skips the label at index 2 and lands on B1
    // at index 3.
    EXPECT_EQ(3, gallery->NextSelectable(1, 1)) << "navigation passes over the heading";
}

TEST_F(GalleryTest, TheAutomaticScrollBarReservesAStripOnlyWhenTheContentIsTaller)
{
    // With the automatic scroll bar, the gallery decides ShowScrollBar itself, so the TRUE set
    // here is overridden. Three items fit in one 40-px row, well inside 120 px.
    gallery->AutomaticScrollBar = TRUE;
    gallery->ShowScrollBar = TRUE;
    AddItems(3);
    gallery->SetRect(CRect(0, 0, 125, 120));
    EXPECT_FALSE(gallery->ShowScrollBar);
    EXPECT_EQ(125, gallery->GetItemsRect().Width());
    CRect strip;
    gallery->GetScrollBarRect(&strip);
    EXPECT_TRUE(strip.IsRectEmpty());

    // These nine are appended to the three already there, making twelve items.
    AddItems(9);   // four rows: 160 px in 120
    // The strip's width comes from the theme's scroll bar paint manager, and the strip is taken
    // from the right of the 125 px.
    const int scrollWidth = gallery->ResolvePaintManager()->GetScrollBarPaintManager()->m_cxVScroll;
    ASSERT_GT(scrollWidth, 0);
    // The items are laid out again when next needed; the area is such a need.
    EXPECT_EQ(125 - scrollWidth, gallery->GetItemsRect().Width());
    EXPECT_TRUE(gallery->ShowScrollBar);
    gallery->GetScrollBarRect(&strip);
    EXPECT_EQ(CRect(125 - scrollWidth, 0, 125, 120), strip);
}

TEST_F(GalleryTest, ArrowKeysWrapInsideTheRowAndDownOnTheLastRowWrapsToTheTop)
{
    AddItems(8);   // rows 0-2, 3-5, 6-7
    gallery->SetRect(CRect(0, 0, 125, 120));
    bar->SetSelected(gallery->GetIndex(), 2);
    ASSERT_TRUE(gallery->IsFocused());
    ASSERT_EQ(0, gallery->GetHotItem()) << "keyboard selection makes the first item hot";

    // Right at the end of a row wraps to that row's start (2→0, 5→3, and in the short last row
    // 7→6). Left from a row's start goes to its end. Down on the last row goes to item 0 from
    // either column. Home goes to the first item and End to the last.
    const struct
    {
        int from;
        UINT key;
        int to;
    } cases[] = {
        {2, VK_RIGHT, 0}, {0, VK_LEFT, 2}, {4, VK_RIGHT, 5}, {5, VK_RIGHT, 3}, {7, VK_RIGHT, 6},
        {6, VK_LEFT, 7},  {1, VK_DOWN, 4}, {4, VK_UP, 1},    {7, VK_DOWN, 0}, {6, VK_DOWN, 0},
        {0, VK_HOME, 0},  {3, VK_END, 7},
    };
    for (const auto& c : cases) {
        // Each case sets its own starting hot item, so the cases do not depend on each other. A
        // true return means the gallery kept the key.
        gallery->SetHotItem(c.from);
        EXPECT_TRUE(gallery->OnHookKeyDown(c.key, 0)) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(c.to, gallery->GetHotItem()) << "key " << c.key << " from " << c.from;
    }
}

// A gallery without items has nowhere to go: the paging keys move on in the bar and tell the
// owner of no hot item.
TEST_F(GalleryTest, AnEmptyGalleryLetsThePagingKeysMoveOnInTheBar)
{
    gallery->SetRect(CRect(0, 0, 125, 120));
    bar->SetSelected(gallery->GetIndex(), 2);
    ASSERT_TRUE(gallery->IsFocused());
    codes.clear();
    for (UINT key : {VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT}) {
        // A FALSE return leaves the key to the bar, which can then move its selection on.
        EXPECT_FALSE(gallery->OnHookKeyDown(key, 0)) << "key " << key;
        EXPECT_EQ(-1, gallery->GetHotItem());
    }
    EXPECT_EQ(0, CountOf(0x1015)) << "no hot item changed";
}

TEST_F(GalleryTest, DownOnTheLastRowGoesToAControlBelowInsteadOfWrapping)
{
    AddItems(6);
    // Six items in 80 px make exactly two full rows, with item 4 in the last one.
    gallery->SetRect(CRect(0, 0, 125, 80));
    // This button after the gallery gives the bar a control to move to. The wrapping test has no
    // such control, and there Down on the last row goes to the top.
    bar->GetControls()->Add(qtkControlButton, 600);
    bar->SetSelected(gallery->GetIndex(), 2);
    gallery->SetHotItem(4);
    EXPECT_FALSE(gallery->OnHookKeyDown(VK_DOWN, 0)) << "the bar must move on to the button";
    EXPECT_EQ(4, gallery->GetHotItem());
}

TEST_F(GalleryTest, HoverPreviewsMovingChangesLeavingCancelsAndClickingCommits)
{
    // The real pointer stays off the bar, so that only the moves below track.
    SendMouseMove(CPoint(::GetSystemMetrics(SM_CXSCREEN) - 5, ::GetSystemMetrics(SM_CYSCREEN) - 5));
    PumpFor(50);
    AddItems(9);
    gallery->SetRect(CRect(0, 0, 125, 120));
    bar->SetSelected(gallery->GetIndex(), 0);
    codes.clear();

    // OnMouseMove is called directly with client points, so no real input is involved. The hover
    // delay still runs on the message loop, which is why the test pumps.
    gallery->OnMouseMove(CentreOf(0));
    EXPECT_EQ(0, CountOf(QTK_GN_PREVIEWSTART)) << "no preview before the hover interval";
    // The 450 ms pump is long enough here for the hover delay to pass. The preview then starts and
    // reports its first change.
    PumpFor(450);
    ASSERT_EQ(1, CountOf(QTK_GN_PREVIEWSTART));
    ASSERT_EQ(1, CountOf(QTK_GN_PREVIEWCHANGE));
    EXPECT_LT(std::find(codes.begin(), codes.end(), QTK_GN_PREVIEWSTART),
              std::find(codes.begin(), codes.end(), QTK_GN_PREVIEWCHANGE));

    codes.clear();
    gallery->OnMouseMove(CentreOf(1));
    EXPECT_EQ(1, CountOf(QTK_GN_PREVIEWCHANGE));
    EXPECT_EQ(0, CountOf(QTK_GN_PREVIEWSTART));

    codes.clear();
    // The point (-1,-1) lies outside every item, so the pointer counts as leaving and the preview
    // is cancelled.
    gallery->OnMouseMove(CPoint(-1, -1));
    EXPECT_EQ(1, CountOf(QTK_GN_PREVIEWCANCEL));
    EXPECT_FALSE(gallery->IsPreviewing());

    // Back on an item, wait for the preview again, then click it.
    gallery->OnMouseMove(CentreOf(2));
    PumpFor(450);
    ASSERT_TRUE(gallery->IsPreviewing());
    codes.clear();
    // The owner's record is forgotten here, so the WM_COMMAND count below starts from the click.
    owner.Forget();
    // A press and release at the same point is a click with no drag. The commit comes first, then
    // the execute notification and exactly one WM_COMMAND carrying the gallery's id.
    gallery->OnClick(FALSE, CentreOf(2));
    gallery->OnLButtonUp(CentreOf(2));
    ASSERT_EQ(1, CountOf(QTK_GN_PREVIEWAPPLY));
    const auto apply = std::find(codes.begin(), codes.end(), QTK_GN_PREVIEWAPPLY);
    EXPECT_NE(codes.end(), std::find(apply, codes.end(), QTK_CN_EXECUTE)) << "execution follows the commit";
    ASSERT_EQ(1u, owner.Of(WM_COMMAND).size());
    EXPECT_EQ((WPARAM)kGalleryId, owner.Of(WM_COMMAND)[0].wParam);
    EXPECT_FALSE(gallery->IsPreviewing());
}

TEST_F(GalleryTest, ADragOfMoreThanFourPixelsIsReportedOnce)
{
    AddItems(9);
    gallery->SetRect(CRect(0, 0, 125, 120));
    const CPoint press = CentreOf(4);
    gallery->OnClick(FALSE, press);
    codes.clear();
    // Going by this test, a diagonal move of 4 px on each axis (about 5.7 px in length) is still a
    // click. The threshold is therefore per axis, not the length of the move.
    gallery->OnMouseMove(press + CPoint(4, -4));
    EXPECT_EQ(0, CountOf(QTK_GN_STARTDRAG)) << "4 px is still a click";
    // Only the first of these three moves passes the threshold. The later ones must not report the
    // drag again.
    gallery->OnMouseMove(press + CPoint(5, 0));
    gallery->OnMouseMove(press + CPoint(9, 0));
    gallery->OnMouseMove(press + CPoint(0, 12));
    EXPECT_EQ(1, CountOf(QTK_GN_STARTDRAG));
}

TEST_F(GalleryTest, AnInlineGalleryScrollsOneRowInEightStepsOfFortyMilliseconds)
{
    // A drop-down command bar makes the gallery show its button column. A width of 120 plus that
    // column leaves 120 px for three 40-px columns.
    CQTKPopupBar* dropDown = new CQTKPopupBar;
    gallery->SetCommandBar(dropDown);
    dropDown->InternalRelease();
    gallery->ShowScrollBar = TRUE;
    AddItems(9);
    const int column = gallery->ResolvePaintManager()->GetGalleryPaintManager()->m_nButtonColumnWidth;
    // An 80-px height shows two of the three rows. With a content height of 120, the scroll can go
    // at most 40.
    gallery->SetRect(CRect(0, 0, 120 + column, 80));
    ASSERT_EQ(120, gallery->GetContentHeight());
    EXPECT_FALSE(gallery->IsScrollPartEnabled(QTK_HTSCROLLUP));
    EXPECT_TRUE(gallery->IsScrollPartEnabled(QTK_HTSCROLLDOWN));

    // The first press of the button: the slow repeat interval of the scroll loop.
    gallery->m_nRepeatDelay = 400;
    // One line down is one 40-px row, animated in eight steps of 5 px.
    gallery->DoScroll(SB_LINEDOWN, 0);
    const DWORD start = ::GetTickCount();
    // Pumping lets the animation timer fire. The 3 s bound ends the wait even if the animation
    // never finishes.
    while (gallery->m_bAnimating && ::GetTickCount() - start < 3000) {
        PumpMessages();
        ::Sleep(2);
    }
    ASSERT_FALSE(gallery->m_bAnimating);
    ASSERT_EQ(8u, gallery->steps.size());
    // The expected positions are 5, 10, up to 40: five times the step number.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(5 * (i + 1), gallery->steps[i].pos) << "step " << i;
    // The first step is taken at once, the other seven on the 40 ms timer (single ticks may come
    // late and the next one early, the sum may not come early).
    EXPECT_GE(gallery->steps[7].tick - gallery->steps[0].tick, 7u * 30u) << "steps come from the 40 ms timer";
    EXPECT_EQ(40, gallery->GetScrollPos());
    EXPECT_FALSE(gallery->IsScrollPartEnabled(QTK_HTSCROLLDOWN)) << "the last row is in view";
    EXPECT_TRUE(gallery->IsScrollPartEnabled(QTK_HTSCROLLUP));
}

TEST_F(GalleryTest, HoldingTheScrollDownButtonScrollsInLargerSteps)
{
    CQTKPopupBar* dropDown = new CQTKPopupBar;
    gallery->SetCommandBar(dropDown);
    dropDown->InternalRelease();
    gallery->ShowScrollBar = TRUE;
    // Twenty rows of 40 px make 800 px of content in an 80-px area, so there is plenty of room for
    // a long hold.
    AddItems(60);   // 20 rows
    const int column = gallery->ResolvePaintManager()->GetGalleryPaintManager()->m_nButtonColumnWidth;
    const int upHeight = gallery->ResolvePaintManager()->GetGalleryPaintManager()->m_nUpButtonHeight;
    gallery->SetRect(CRect(0, 0, 120 + column, 80));
    // The down button sits under the up button in the button column. This point is in the column's
    // middle, 2 px below the up button's height.
    const CPoint down(120 + column / 2, upHeight + 2);
    ASSERT_EQ(QTK_HTSCROLLDOWN, gallery->ScrollPartAtPoint(down));

    // The button is pressed and held until the gallery has taken a step longer than the first
    // row's; a thread timer, which the bar's scroll loop dispatches, lets it go from inside the loop.
    CPoint screen = down;
    ::ClientToScreen(bar->GetSafeHwnd(), &screen);
    // The real pointer is moved onto the button first, so the synthesized press lands on it.
    SendMouseMove(screen);
    PumpFor(100);
    // Set before the timer starts and before the press, so the first tick already finds the
    // gallery to watch.
    g_heldButton = HeldButton{gallery, ::GetTickCount(), false};
    // This is a thread timer with no window, firing every 20 ms. Any message loop on this thread
    // dispatches it, including the scroll loop that runs while the button is held.
    const UINT_PTR releaseTimer = ::SetTimer(nullptr, 0, 20, &ReleaseHeldButton);
    ASSERT_NE(0u, releaseTimer);
    INPUT press = {};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &press, sizeof(press));
    // The loop has ended once the release went out, the queue no longer holds it, the capture is
    // gone and the last row's animation is over.
    const bool ended = PumpUntil([&] {
        return g_heldButton.released && InputQueueEmpty() && ::GetCapture() == nullptr && !gallery->m_bAnimating;
    }, kHoldBound + 15000);
    ::KillTimer(nullptr, releaseTimer);
    // Reset so that a late tick of the procedure finds nothing held and returns.
    g_heldButton = HeldButton{};
    EXPECT_TRUE(ended) << "the release was not handled";

    ASSERT_GE(gallery->steps.size(), 3u);
    EXPECT_EQ(5, gallery->steps[0].pos) << "the first row starts in steps of an eighth";
    EXPECT_GT(LargestStep(*gallery), 5) << "a held button must scroll faster than the first row";
    EXPECT_GT(gallery->GetScrollPos(), 40);
    // The animation ends on a row boundary, so the final position is a multiple of 40.
    EXPECT_EQ(0, gallery->GetScrollPos() % 40) << "the animation ends on a row";
}

TEST_F(GalleryTest, TheHotItemRaisesTheFocusEventOnTheBarWindow)
{
    AddItems(9);
    gallery->SetRect(CRect(0, 0, 125, 120));
    g_focusEvents.clear();
    // The hook is in-context and limited to this process. The callback runs on the thread that
    // raises the event, so the vector is filled during SetHotItem and the pump.
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, ::GetModuleHandleW(nullptr),
                                           &FocusEventProc, ::GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
    ASSERT_NE(nullptr, hook);
    // Item index 4 should be reported as accessible child 5, on the bar's window.
    gallery->SetHotItem(4);
    PumpMessages();
    ::UnhookWinEvent(hook);
    ASSERT_FALSE(g_focusEvents.empty());
    EXPECT_EQ(bar->GetSafeHwnd(), g_focusEvents.back().hwnd);
    EXPECT_EQ(5, g_focusEvents.back().child);

    // Child 5 is the hot item (index 4) and must be focused. Child 4 is index 3 and must not be.
    VARIANT child;
    child.vt = VT_I4;
    child.lVal = 5;
    VARIANT state;
    ASSERT_EQ(S_OK, gallery->GetAccessibleState(child, &state));
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSED);
    child.lVal = 4;
    ASSERT_EQ(S_OK, gallery->GetAccessibleState(child, &state));
    EXPECT_FALSE(state.lVal & STATE_SYSTEM_FOCUSED);
}

TEST_F(GalleryTest, HotTrackingScrollsTheHotItemIntoViewAndItemsChangedResetsIt)
{
    AddItems(9);
    gallery->SetRect(CRect(0, 0, 125, 80));
    // The 80-px area shows two rows, and item 7 is in row 2 (y 80–120). Scrolling by 40 shows it
    // at y 40–80, so item rects are given in scrolled view coordinates.
    gallery->SetHotItem(7);
    EXPECT_EQ(40, gallery->GetScrollPos()) << "the third row must come into view";
    EXPECT_EQ(CRect(40, 40, 80, 80), gallery->GetItemRect(7));
    // Item 1 is in row 0, so the view scrolls back to the top.
    gallery->SetHotItem(1);
    EXPECT_EQ(0, gallery->GetScrollPos());

    gallery->SetHotItem(8);
    // Changing the items resets the hot item and the scroll, and the positions are rebuilt from
    // the eight items left.
    items->RemoveItem(0);
    EXPECT_EQ(-1, gallery->GetHotItem());
    EXPECT_EQ(0, gallery->GetScrollPos());
    EXPECT_EQ(8, gallery->GetPositionCount());
}

TEST_F(GalleryTest, TheWheelScrollsThreeItemHeightsAndStopsAtTheEnds)
{
    AddItems(30);   // 10 rows, 400 px
    gallery->SetRect(CRect(0, 0, 125, 120));
    // Content is 400 px in a 120-px area. One notch down scrolls 120 px, three item heights of 40.
    EXPECT_TRUE(gallery->OnHookMouseWheel(0, -WHEEL_DELTA, 0, 0));
    EXPECT_EQ(120, gallery->GetScrollPos());
    for (int i = 0; i < 5; ++i)
        gallery->OnHookMouseWheel(0, -WHEEL_DELTA, 0, 0);
    EXPECT_EQ(280, gallery->GetScrollPos()) << "content height less the area height";
    gallery->OnHookMouseWheel(0, WHEEL_DELTA, 0, 0);
    EXPECT_EQ(160, gallery->GetScrollPos());
}

namespace
{
// A 32-bit memory canvas of the bar's size.
struct Canvas
{
    Canvas(int cx, int cy)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        // A negative height makes a top-down DIB, so row 0 is the top and pixel coordinates match
        // drawing coordinates.
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc.Attach(::CreateCompatibleDC(nullptr));
        // The previous object is kept so the destructor can select it back. The bitmap is
        // deselected before it is deleted.
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    }
    ~Canvas()
    {
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteDC(dc.Detach());
        ::DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) { return ::GetPixel(dc.GetSafeHdc(), x, y); }
    CDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// Colour swatches: icon i is a square of its own colour.
COLORREF SwatchColour(int i)
{
    static const COLORREF colours[] = {RGB(192, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 192),   RGB(255, 192, 0),
                                       RGB(112, 48, 160), RGB(0, 176, 240), RGB(255, 102, 0),  RGB(128, 128, 128),
                                       RGB(0, 0, 0),      RGB(153, 51, 0),  RGB(255, 0, 255),  RGB(0, 128, 128)};
    // The index wraps modulo 12, so the 24 swatches in the screen test use each colour twice.
    return colours[i % 12];
}
} // namespace

TEST_F(GalleryTest, ACheckedItemShowsTheFamilysCheckedFrame)
{
    AddItems(9);
    gallery->SetRect(CRect(0, 0, 125, 120));
    // SetCheckedItem takes an item id, and the rect read below is by index.
    gallery->SetCheckedItem(5);   // the item with id 5 is index 4
    Canvas drawn(400, 300), expected(400, 300);
    gallery->Draw(&drawn.dc);
    const CRect checked = gallery->GetItemRect(4);
    const CRect plain = gallery->GetItemRect(3);
    CQTKControlGalleryPaintManager* family = gallery->ResolvePaintManager()->GetGalleryPaintManager();
    // The expected canvas gets the background colour taken from a corner of the drawn one. The
    // family's checked background is then drawn into the same item rect, so only the frame can
    // differ.
    expected.dc.FillSolidRect(CRect(0, 0, 400, 300), drawn.At(1, 1));
    family->DrawItemBackground(&expected.dc, checked, TRUE, FALSE, FALSE, TRUE, qtkBarTypePopup);
    // These are the middles of the left, top, right and bottom edges. Right and bottom use −1
    // because a CRect excludes its right and bottom lines.
    const CPoint edges[] = {CPoint(checked.left, checked.top + 20), CPoint(checked.left + 20, checked.top),
                            CPoint(checked.right - 1, checked.top + 20), CPoint(checked.left + 20, checked.bottom - 1)};
    for (const CPoint& p : edges)
        EXPECT_EQ(expected.At(p.x, p.y), drawn.At(p.x, p.y)) << "at " << p.x << "," << p.y;
    // The same point on the plain neighbour, index 3, must show a different colour.
    EXPECT_NE(drawn.At(checked.left, checked.top + 20), drawn.At(plain.left, plain.top + 20))
        << "the unchecked neighbour must not wear the frame";
}

// Every road by which the items a gallery shows can go away or be replaced. Afterwards the
// gallery's positions must name exactly the items it now shows, and Enter, a hit test and a paint
// must touch none of the old items (under WINEDEBUG=warn+heap a freed item faults).
TEST_F(GalleryTest, ItemsThatGoOrAreReplacedAreForgottenOnEveryRoad)
{
    struct Road
    {
        const char* name;
        int itemsAfter;
        std::function<void()> run;
    } roads[] = {
        {"the action swaps in a smaller collection", 3,
         [this] {
             CQTKControlGalleryItems* other = new CQTKControlGalleryItems;
             other->ItemSize = CSize(40, 40);
             for (int i = 0; i < 3; ++i)
                 other->AddItem(100 + i, L"Other");
             action->SetGalleryItems(other);   // the old collection's last reference goes
             other->InternalRelease();
         }},
        {"the action drops its collection", 0, [this] { action->SetGalleryItems(nullptr); }},
        {"the collection is emptied", 0, [this] { items->RemoveAll(); }},
        {"the gallery leaves the action, which then drops the items", 0,
         [this] {
             gallery->SetAction(nullptr);
             action->SetGalleryItems(nullptr);
         }},
        {"the gallery moves to another action and the first drops the items", 2,
         [this] {
             CQTKControlAction* second = actions.AddAction(kGalleryId + 1, new CQTKControlAction(&actions));
             CQTKControlGalleryItems* other = new CQTKControlGalleryItems;
             other->ItemSize = CSize(40, 40);
             other->AddItem(200, L"A");
             other->AddItem(201, L"B");
             second->SetGalleryItems(other);
             other->InternalRelease();
             gallery->SetAction(second);
             action->SetGalleryItems(nullptr);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A previous road may have left the action with no collection. A fresh one is then made
        // and handed to the action, which becomes its only holder.
        if (!items) {
            items = new CQTKControlGalleryItems;
            items->ItemSize = CSize(40, 40);
            action->SetGalleryItems(items);
            items->InternalRelease();
        }
        // The gallery is linked to the first action again, since some roads moved it off or
        // unlinked it.
        gallery->SetAction(action);
        AddItems(9);
        gallery->SetRect(CRect(0, 0, 125, 120));
        const CPoint first = CentreOf(0);
        gallery->SetHotItem(4);
        ASSERT_EQ(9, gallery->GetPositionCount());

        road.run();
        // Read again from the action, because the road may have freed the collection the old
        // pointer named. The result is null if the action holds none.
        items = DYNAMIC_DOWNCAST(CQTKControlGalleryItems, action->GetGalleryItems());

        CQTKControlGalleryItems* shown = gallery->GetItems();
        EXPECT_EQ(road.itemsAfter, shown ? shown->GalleryItemsCount() : 0);
        ASSERT_EQ(road.itemsAfter, gallery->GetPositionCount());
        for (int i = 0; i < gallery->GetPositionCount(); ++i)
            EXPECT_EQ(shown->GetItem(i), gallery->GetPosition(i).pItem) << "position " << i;
        EXPECT_EQ(-1, gallery->GetHotItem());
        // Executing, hit testing and painting after the change must use only the current items.
        // With no items left, the hit test answers -1.
        gallery->Execute();
        const int hit = gallery->HitTestItem(first);
        EXPECT_EQ(road.itemsAfter > 0 ? 0 : -1, hit);
        Canvas canvas(400, 300);
        gallery->Draw(&canvas.dc);
        ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages();
        // The collection is emptied so the next road's AddItems(9) again yields exactly nine
        // items.
        if (items)
            items->RemoveAll();
    }
}

// The parameter is the theme index passed to CQTKPaintManager::SetTheme. The suite runs with
// themes 0, 1 and 2.
class GalleryScreens : public ::testing::TestWithParam<int>
{
};

TEST_P(GalleryScreens, AnInlineGalleryWithItsDropDownOpen)
{
    const int theme = GetParam();
    CQTKPaintManager::SetTheme(theme);
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 420, 320));
    ::SetForegroundWindow(owner.m_hWnd);
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 110)));

    // The image manager lives on the stack and the items point to it. Icons are stored under ids i
    // + 1, matching the item ids.
    CQTKImageManager images;
    CQTKControlGalleryItems* items = new CQTKControlGalleryItems;
    items->ItemSize = CSize(32, 32);
    items->ImageManager = &images;
    for (int i = 0; i < 24; ++i) {
        HICON icon = MakeOpaqueIcon(RGB(255, 255, 255), {{{2, 2, 14, 14}, SwatchColour(i)}});
        CQTKImageManagerImageHandle handle(icon, FALSE);
        images.SetIcon(handle, (UINT)(i + 1), 16, 16, 0);
        CQTKControlGalleryItem* item = items->AddItem(i + 1, L"Swatch");
        item->TooltipText = L"Swatch";
    }
    // This action is in no list. The test releases it at the end, after both galleries have been
    // removed.
    CQTKControlAction* action = new CQTKControlAction();
    action->SetGalleryItems(items);
    items->InternalRelease();

    // The inline gallery: two rows of swatches with the up, down and "more" buttons.
    CQTKControlGallery* inlineGallery = new CQTKControlGallery;
    bar->GetControls()->InsertWithId(inlineGallery, 800);
    CQTKPopupBar* dropDown = new CQTKPopupBar;
    dropDown->SiteWindow = &owner;
    inlineGallery->SetCommandBar(dropDown);
    inlineGallery->SetAction(action);
    inlineGallery->ShowBorders = TRUE;
    const int column = inlineGallery->ResolvePaintManager()->GetGalleryPaintManager()->m_nButtonColumnWidth;
    // The rect starts at (8,8). It is six 32-px columns plus the button column wide, and two rows
    // tall, each size with 2 extra pixels. The checked item is id 3 and the hot item is index 1.
    inlineGallery->SetRect(CRect(8, 8, 8 + 2 + 6 * 32 + column, 8 + 2 + 2 * 32));
    inlineGallery->SetCheckedItem(3);
    inlineGallery->SetHotItem(1);

    // The drop-down shows all swatches in a 6-column gallery with its scroll bar.
    CQTKControlGallery* popupGallery = new CQTKControlGallery;
    dropDown->GetControls()->InsertWithId(popupGallery, 801);
    popupGallery->SetAction(action);
    // Six columns plus the system scroll bar width plus 4 px wide, and three rows high.
    // Twenty-four items make four rows, so the drop-down scrolls.
    popupGallery->Width = 6 * 32 + ::GetSystemMetrics(SM_CXVSCROLL) + 4;
    popupGallery->Height = 3 * 32;
    popupGallery->SetCheckedItem(3);
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // The drop-down opens 4 px below the inline gallery's bottom edge, converted to screen
    // coordinates.
    CPoint at(8, 8 + 2 + 2 * 32 + 4);
    ::ClientToScreen(bar->m_hWnd, &at);
    ASSERT_TRUE(dropDown->PopupAt(at.x, at.y));
    PumpMessages();
    ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
    screen_shots::capture(owner.m_hWnd);
    const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
    ASSERT_FALSE(shot.empty());
    // Each theme saves its shot into its own folder, so the three runs do not overwrite one
    // another.
    const std::wstring folder = L"theme-" + std::to_wstring(theme);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", folder, L"gallery-inline-and-drop-down").empty());
    // The swatch of a visible item is on screen where the gallery put it.
    CRect swatch = inlineGallery->GetItemRect(0);
    ::MapWindowPoints(bar->m_hWnd, owner.m_hWnd, reinterpret_cast<LPPOINT>(&swatch), 2);
    // The swatch rect, already mapped to the owner's client area, is shifted by the client area's
    // offset within the shot.
    RECT area = {swatch.left + shot.client.left, swatch.top + shot.client.top, swatch.right + shot.client.left,
                 swatch.bottom + shot.client.top};
    // More than 5 % of the item's area must be in the first swatch's colour.
    EXPECT_GT(screen_shots::share(shot, area, SwatchColour(0)), 0.05) << "the first swatch is not visible";

    // Tracking of the drop-down ends before any control is removed. The galleries then leave their
    // bars before the drop-down and the action are released.
    dropDown->SetTrackingMode(0, FALSE, FALSE);
    PumpMessages();
    bar->GetControls()->Remove(inlineGallery);
    dropDown->GetControls()->Remove(popupGallery);
    dropDown->InternalRelease();
    action->InternalRelease();
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryScreens, ::testing::Values(0, 1, 2));
