// Popups taller than the screen, the gallery resize gripper and the gripper loops: which controls a
// scrolling popup shows, arrows that scroll while hovered, a resize ended with Esc or a release,
// and a quit request taken by a gripper loop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
// How long hovering an arrow may take to scroll on a busy machine before it counts as not scrolling.
const DWORD kScrollBound = 20000;

// Takes a waiting quit request from the queue; TRUE when there was one.
BOOL TakeQuit()
{
    MSG msg;
    // Only WM_QUIT is looked at; every other message stays queued.
    return ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// A gallery as the popup sees it: type 10, sized by its "Width" and "Height", resizable in the
// directions of its kind, never smaller than 60 x 30.
class TestGallery : public CQTKControlButton
{
public:
    explicit TestGallery(int kind) : m_kind(kind)
    {
        Type = qtkControlGallery;
        Width = 120;
        Height = 80;
    }
    CSize MeasureSize(CDC*) override { return CSize(Width, Height); }
    // The kind doubles as the resize directions. The tests treat bit 1 as width and bit 2 as
    // height, so 3 is both, 2 is height only and 0 is neither.
    BOOL IsCustomizeResizeAllowed() const override { return m_kind; }
    // A drag far up and left is expected to stop at exactly these 60 x 30.
    int GetCustomizeMinWidth() const override { return 60; }
    int GetCustomizeMinHeight() const override { return 30; }

private:
    int m_kind;
};

class PopupScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        // With no animation and full menus, each popup is laid out and shown at once, with every
        // control.
        options.popupAnimation = qtkAnimateNone;
        options.alwaysShowFullMenus = TRUE;
        // Registered by address and cleared with nullptr in TearDown.
        QTKSetManagerPopupOptions(&options);
        theme = new CQTKCommandBarsOffice2000Theme();
        theme->RefreshMetrics();
        // A quit left in the queue would end the next gripper loop, so quits are removed both
        // before and after each test.
        while (TakeQuit()) {
        }
    }
    void TearDown() override
    {
        // Steps are stopped first, so no timer step acts on bars that are being released.
        StopSteps();
        for (CQTKCommandBar* bar : bars) {
            if (bar->GetTrackingMode() != 0)
                bar->SetTrackingMode(0, TRUE, FALSE);
            bar->InternalRelease();
        }
        QTKThreadMouseManager()->CloseTrackedPopups();
        QTKSetManagerPopupOptions(nullptr);
        theme->InternalRelease();
        PumpMessages();
        while (TakeQuit()) {
        }
    }

    // Buttons get ids 300 and up and captions "Item 0", "Item 1" and so on. The tests use 70 to
    // get a popup taller than the screen.
    CQTKPopupBar* Menu(int count)
    {
        CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(FakeManager());
        bar->OwnerWindow = &owner;
        bar->SiteWindow = &owner;
        bar->SetPaintManager(theme);
        for (int i = 0; i < count; ++i) {
            CQTKControl* control = bar->GetControls()->Add(qtkControlButton, 300 + i);
            control->Caption.Format(L"Item %d", i);
        }
        bars.push_back(bar);
        return bar;
    }

    // One plain button and the gallery, with id 400. The gallery is handed back through ppGallery,
    // so the test can read its Width and Height.
    CQTKPopupBar* GalleryMenu(int kind, TestGallery** ppGallery)
    {
        CQTKPopupBar* bar = Menu(1);
        TestGallery* gallery = new TestGallery(kind);
        bar->GetControls()->InsertWithId(gallery, 400);
        *ppGallery = gallery;
        return bar;
    }

    HostOwner owner;
    QTKManagerPopupOptions options;
    CQTKPaintManager* theme = nullptr;
    std::vector<CQTKCommandBar*> bars;
};

// The controls shown lie between the arrows (or the borders) in index order without overlapping,
// and exactly the controls from FirstVisible to EndVisible are shown.
void ExpectShownRun(CQTKPopupBar* bar, int cy)
{
    const CRect borders = bar->GetBorders();
    // The run lies under the up arrow, or under the top border when there is no up arrow. At the
    // other end it lies above the down arrow, or above the bottom border of a window cy high.
    const int top = ::IsRectEmpty(&bar->ScrollUp.m_rc) ? borders.top : bar->ScrollUp.m_rc.bottom;
    const int bottom = ::IsRectEmpty(&bar->ScrollDown.m_rc) ? cy - borders.bottom : bar->ScrollDown.m_rc.top;
    int previousBottom = top;
    for (int i = 0; i < bar->ControlCount(); ++i) {
        CQTKControl* control = bar->ControlAt(i);
        // A control counts as shown when the popup has not set qtkHidePopup on it.
        const BOOL shown = !(control->GetHideFlags() & qtkHidePopup);
        EXPECT_EQ(i >= bar->FirstVisible && i < bar->EndVisible, shown) << "control " << i;
        if (!shown)
            continue;
        const CRect rc = control->GetRect();
        // Each shown control starts at or below the previous one's bottom, so they keep index
        // order and never overlap.
        EXPECT_GE(rc.top, previousBottom) << "control " << i;
        EXPECT_LE(rc.bottom, bottom) << "control " << i;
        previousBottom = rc.bottom;
    }
}
} // namespace

TEST_F(PopupScrollTest, AScrollingPopupShowsTheRunThatFitsAndASingleLeftoverControlInsteadOfAnArrow)
{
    CQTKPopupBar* menu = Menu(12);
    ASSERT_TRUE(menu->PopupAt(300, 100));
    // The layout is worked out from h and the 16-pixel arrow scaled to the DPI, so the cases hold
    // at any scale.
    const int h = menu->ControlAt(0)->GetRect().Height();
    const int h16 = DpiScaleVertical(16);
    const CRect borders = menu->GetBorders();
    ASSERT_GE(h, h16);
    // The sums below assume an arrow is no taller than a control and the top border is thinner
    // than one.
    ASSERT_LT(borders.top, h);
    // Room for five controls below the top border and above a down arrow.
    const CSize size(200, borders.top + 5 * h + h16 + borders.bottom);
    // With an up arrow, the 5*h above the down arrow lose h16. For example, h 22 and h16 16 give
    // (110 - 16) / 22 = 4 controls.
    const int besideUpArrow = (5 * h - h16) / h;
    struct Case
    {
        const char* name;
        BOOL down;
        int first, end;
        int expectFirst, expectEnd;
        bool upArrow, downArrow;
    } cases[] = {
        {"from the top", FALSE, 0, 0, 0, 5, false, true},
        {"one control above shows instead of an arrow", FALSE, 1, 0, 0, 5, false, true},
        {"scrolled down from the top", FALSE, 3, 0, 3, 3 + besideUpArrow, true, true},
        {"one control below shows instead of an arrow", TRUE, 0, 11, 7, 12, true, false},
        {"from the bottom with controls below", TRUE, 0, 8, 8 - (borders.top + 5 * h - h16) / h, 8, true, true},
    };
    // Down FALSE keeps FirstVisible and fills downward; down TRUE keeps EndVisible and fills
    // upward. With borders.top 3, h 22 and h16 16, the last case gives first = 8 - 97/22 = 4. A
    // lone control beyond either end takes the arrow's place, as 1 goes to 0 and 11 to 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->Scrolling = TRUE;
        menu->FirstVisible = c.first;
        menu->EndVisible = c.end;
        menu->UpdateScroll(&size, c.down, FALSE);
        EXPECT_EQ(c.expectFirst, menu->FirstVisible);
        EXPECT_EQ(c.expectEnd, menu->EndVisible);
        EXPECT_EQ(c.upArrow, !::IsRectEmpty(&menu->ScrollUp.m_rc));
        EXPECT_EQ(c.downArrow, !::IsRectEmpty(&menu->ScrollDown.m_rc));
        if (c.downArrow) {
            // The down arrow is expected to end right on the bottom border.
            EXPECT_EQ(size.cy - borders.bottom, menu->ScrollDown.m_rc.bottom);
        }
        ExpectShownRun(menu, size.cy);
    }
}

TEST_F(PopupScrollTest, HoveringAnArrowScrollsEveryTwoHundredMillisecondsUntilThePointerLeaves)
{
    CQTKPopupBar* menu = Menu(70);
    ASSERT_TRUE(menu->PopupAt(300, 20));
    PumpMessages();
    ASSERT_TRUE(menu->Scrolling) << "70 items are taller than the screen";
    ASSERT_FALSE(::IsRectEmpty(&menu->ScrollDown.m_rc));
    const int endBefore = menu->EndVisible;

    // The arrow's client rect goes to screen coordinates so the pointer can be placed on it.
    CRect arrow = menu->ScrollDown.m_rc;
    menu->ClientToScreen(&arrow);
    // Five ticks give the rate check something to measure; the time counts up to the fifth, so a
    // slow machine only makes the rate look slower.
    const int ticks = 5;
    const DWORD start = ::GetTickCount();
    MoveTo(arrow.CenterPoint());
    EXPECT_TRUE(PumpUntil([&] { return menu->EndVisible - endBefore >= ticks; }, kScrollBound))
        << "hovering the arrow stopped scrolling";
    const DWORD elapsed = ::GetTickCount() - start;
    const int scrolled = menu->EndVisible - endBefore;
    EXPECT_GE(scrolled, 2) << "after " << elapsed << " ms";
    // For example, after 1000 ms at most 1000/200 + 1 = 6 controls may have scrolled.
    EXPECT_LE(scrolled, (int)(elapsed / 200) + 1) << "never faster than one control per 200 ms";
    EXPECT_EQ(-1, menu->SelectedIndex) << "hovering an arrow clears the selection";
    EXPECT_FALSE(::IsRectEmpty(&menu->ScrollUp.m_rc)) << "scrolled controls above bring the up arrow";
    CRect client;
    menu->GetClientRect(&client);
    ExpectShownRun(menu, client.Height());

    // Off the arrow the timer stops and nothing scrolls any more.
    MoveTo(CPoint(arrow.CenterPoint().x, arrow.top - 60));
    // The first 100 ms let a tick already due arrive before the count is taken. A running timer
    // would add two more ticks in the following 500 ms.
    PumpFor(100);
    const int stopped = menu->EndVisible;
    PumpFor(500);
    EXPECT_EQ(stopped, menu->EndVisible);
    // An m_nTimer of 0 shows that the down arrow's timer was killed when the pointer left it.
    EXPECT_EQ(0u, menu->ScrollDown.m_nTimer);

    // The up arrow scrolls back.
    const int firstBefore = menu->FirstVisible;
    CRect up = menu->ScrollUp.m_rc;
    menu->ClientToScreen(&up);
    MoveTo(up.CenterPoint());
    // Not asserted here, so a timeout is reported once, by the check that follows.
    PumpUntil([&] { return menu->FirstVisible < firstBefore; }, kScrollBound);
    EXPECT_LT(menu->FirstVisible, firstBefore);

    // A popup closed while an arrow is hovered starts its timer again when it opens next.
    menu->SetTrackingMode(0, TRUE, FALSE);
    PumpMessages();
    // The close happens with the pointer still on the up arrow, so that arrow's timer must be
    // killed too.
    EXPECT_EQ(0u, menu->ScrollUp.m_nTimer);
    EXPECT_EQ(0u, menu->ScrollDown.m_nTimer);
}

TEST_F(PopupScrollTest, KeyboardSelectionOfAScrolledOutControlScrollsItIntoView)
{
    CQTKPopupBar* menu = Menu(70);
    ASSERT_TRUE(menu->PopupAt(300, 20));
    ASSERT_TRUE(menu->Scrolling);
    // Three controls past the last one shown, so selecting it forces a scroll.
    const int below = menu->EndVisible + 3;
    ASSERT_LT(below, 70);
    menu->SetSelected(below, 1);
    // The scroll goes just far enough that it becomes the last control shown; EndVisible is one
    // past it.
    EXPECT_EQ(below + 1, menu->EndVisible);
    EXPECT_FALSE(menu->ControlAt(below)->GetHideFlags() & qtkHidePopup);
    menu->SetSelected(0, 1);
    EXPECT_EQ(0, menu->FirstVisible);
    EXPECT_FALSE(menu->ControlAt(0)->GetHideFlags() & qtkHidePopup);
    // Back at the top, with nothing scrolled above, the up arrow is gone.
    EXPECT_TRUE(::IsRectEmpty(&menu->ScrollUp.m_rc));
}

TEST_F(PopupScrollTest, TheResizeGripperAnswersOnItsSquareEndOrWholeStripForHeightOnly)
{
    CQTKPopupBar* menu = Menu(0);
    // The strip covers x 10 to 209 and y 100 to 110. Right and bottom are exclusive, as the misses
    // at x 210 and y 111 show.
    menu->ResizeGripperRect = CRect(10, 100, 210, 111);
    struct Case
    {
        int kind;
        CPoint point;
        BOOL hit;
    } cases[] = {
        {0, CPoint(205, 105), FALSE}, {1, CPoint(205, 105), TRUE},  {3, CPoint(205, 105), TRUE},
        {3, CPoint(150, 105), FALSE}, {2, CPoint(150, 105), TRUE},  {2, CPoint(11, 100), TRUE},
        {3, CPoint(205, 111), FALSE}, {2, CPoint(210, 105), FALSE}, {3, CPoint(199, 105), TRUE},
    };
    // Kinds 1 and 3 answer only on an 11-pixel square at the right end, x 199 to 209. Kind 2
    // answers on the whole strip, and kind 0 nowhere.
    for (const Case& c : cases) {
        menu->ResizeKind = c.kind;
        EXPECT_EQ(c.hit, menu->HitResizeGripper(c.point)) << "kind " << c.kind << " at " << c.point.x << "," << c.point.y;
    }
}

TEST_F(PopupScrollTest, AGalleryResizeFollowsTheMouseKeepsItOnReleaseAndRestoresItOnEsc)
{
    struct Case
    {
        const char* name;
        int kind;
        WORD endKey; // 0: release the button
    } cases[] = {
        {"both directions, Esc", 3, VK_ESCAPE},
        {"both directions, released", 3, 0},
        {"height only, Esc", 2, VK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGallery* gallery = nullptr;
        CQTKPopupBar* menu = GalleryMenu(c.kind, &gallery);
        ASSERT_TRUE(menu->PopupAt(300, 100));
        PumpMessages();
        ASSERT_EQ(c.kind, menu->ResizeKind);
        CRect before;
        menu->GetWindowRect(&before);
        const CSize galleryBefore(gallery->Width, gallery->GetRect().Height());

        CRect grip = menu->ResizeGripperRect;
        menu->ClientToScreen(&grip);
        // 2 pixels inside the right end, in the square every resizable kind answers on.
        const CPoint press(grip.right - 2, grip.CenterPoint().y);
        CSize during(0, 0);
        CRect windowDuring;
        ::SetCursorPos(press.x, press.y);
        // The press starts a resize loop that does not return until the resize ends. These steps
        // run inside it every 150 ms: a move of +20, then +40,+30 in all, a reading of the sizes,
        // and the end.
        RunSteps({
            [&] { MoveTo(CPoint(press.x + 20, press.y)); },
            [&] { MoveTo(CPoint(press.x + 40, press.y + 30)); },
            [&] {
                during = CSize(gallery->Width, gallery->Height);
                menu->GetWindowRect(&windowDuring);
                if (c.endKey)
                    Key(c.endKey);
                else
                    Mouse(MOUSEEVENTF_LEFTUP);
            },
        }, 150);
        // The button goes down only after the steps are queued; the loop it starts needs them to
        // end.
        Mouse(MOUSEEVENTF_LEFTDOWN);
        PumpFor(1200);
        StopSteps();
        EXPECT_EQ(nullptr, ::GetCapture()) << "the loop ended and let the capture go";

        // Bit 1 of the kind allows width. The +40 move widens a kind-3 gallery by 40 and leaves a
        // kind-2 gallery as it was.
        if (c.kind & 1)
            EXPECT_EQ(galleryBefore.cx + 40, during.cx);
        else
            EXPECT_EQ(galleryBefore.cx, during.cx) << "a height-only gallery keeps its width";
        EXPECT_EQ(galleryBefore.cy + 30, during.cy);
        EXPECT_EQ(before.Height() + 30, windowDuring.Height()) << "the window follows the gallery";
        // The window grows from a fixed top-left corner.
        EXPECT_EQ(before.TopLeft(), windowDuring.TopLeft());

        CRect after;
        menu->GetWindowRect(&after);
        // Esc restores the gallery and the window; a release keeps what the drag made.
        if (c.endKey == VK_ESCAPE) {
            EXPECT_EQ(galleryBefore.cx, gallery->Width);
            EXPECT_EQ(galleryBefore.cy, gallery->Height);
            EXPECT_EQ(before, after);
        } else {
            EXPECT_EQ(during, CSize(gallery->Width, gallery->Height));
            EXPECT_EQ(windowDuring, after);
        }
        // Each case closes its popup, so the next case starts with none tracked.
        menu->SetTrackingMode(0, TRUE, FALSE);
        PumpMessages();
    }
}

TEST_F(PopupScrollTest, AResizeNeverGoesBelowTheGallerysMinimum)
{
    TestGallery* gallery = nullptr;
    CQTKPopupBar* menu = GalleryMenu(3, &gallery);
    ASSERT_TRUE(menu->PopupAt(300, 100));
    PumpMessages();
    CRect grip = menu->ResizeGripperRect;
    menu->ClientToScreen(&grip);
    const CPoint press(grip.right - 2, grip.CenterPoint().y);
    ::SetCursorPos(press.x, press.y);
    // A drag of -200,-200 asks for 120 - 200 = -80 by 80 - 200 = -120, which the minimums clamp to
    // 60 x 30.
    RunSteps({
        [&] { MoveTo(CPoint(press.x - 200, press.y - 200)); },
        [&] { Mouse(MOUSEEVENTF_LEFTUP); },
    }, 150);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    PumpFor(800);
    StopSteps();
    EXPECT_EQ(60, gallery->Width);
    EXPECT_EQ(30, gallery->Height);
}

TEST_F(PopupScrollTest, AQuitTakenByAGripperLoopIsPostedAgainAndEndsTheLoop)
{
    struct Case
    {
        const char* name;
        bool tearOff;
    } cases[] = {{"resize gripper", false}, {"tear-off gripper", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGallery* gallery = nullptr;
        CQTKPopupBar* menu = GalleryMenu(3, &gallery);
        menu->TearOffPopup = c.tearOff;
        ASSERT_TRUE(menu->PopupAt(300, 100));
        PumpMessages();
        CRect grip = c.tearOff ? menu->TearOffGripperRect : menu->ResizeGripperRect;
        ASSERT_FALSE(grip.IsRectEmpty());
        menu->ClientToScreen(&grip);
        ::SetCursorPos(grip.right - 2, grip.CenterPoint().y);
        bool captured = false;
        // Inside the gripper loop, the step records whether the popup holds the capture, then
        // posts a quit with exit code 7.
        RunSteps({
            [&] {
                captured = ::GetCapture() == menu->m_hWnd;
                ::PostQuitMessage(7);
            },
        }, 150);
        Mouse(MOUSEEVENTF_LEFTDOWN);
        // Pump by hand so that this loop does not take the quit itself.
        const DWORD start = ::GetTickCount();
        MSG msg;
        bool quitSeen = false;
        while (::GetTickCount() - start < 1000 && !quitSeen) {
            // PM_NOREMOVE looks first, so a quit stays queued for the check below. Anything else
            // is removed and dispatched.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (msg.message == WM_QUIT) {
                    quitSeen = true;
                    break;
                }
                ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::Sleep(5);
        }
        StopSteps();
        // The button goes up in case the loop ended before any release.
        Mouse(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(captured) << "the loop held the capture when the quit came";
        // The loop took the quit to end itself and posted it again, so it is found here with its
        // code, 7.
        ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is in the queue again";
        EXPECT_EQ(7u, msg.wParam);
        // The loop let go of the capture when it ended.
        EXPECT_NE(menu->m_hWnd, ::GetCapture());
        PumpMessages();
        menu->SetTrackingMode(0, TRUE, FALSE);
        PumpMessages();
    }
}
