// The dialog bar hosting a child window: its caption strip with caption and close buttons, the
// docked and floating sizes, resizing limits, sizing edges, the child's placement and focus
// tracking.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "platform/frame_wnd.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
// Each test gets a floating dialog bar over a 600x400 host owner, with an edit control as the
// bar's child; TearDown frees the bar through its reference count.
class DialogBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 600, 400));
        // The bar is made through its runtime class and is reference counted, so TearDown ends it
        // with InternalRelease.
        bar = static_cast<CQTKDialogBar*>(RUNTIME_CLASS(CQTKDialogBar)->CreateObject());
        bar->SiteWindow = &owner;
        bar->OwnerWindow = &owner;
        bar->Title = L"Properties";
        bar->Position = qtkBarFloating;
        // The second argument matches the position: TRUE here for floating; later tests pass FALSE
        // when they re-create the bar docked.
        ASSERT_TRUE(bar->CreateToolBar(&owner, TRUE));
        // The child's parent is the bar's own window, so the bar must be created first; its 10x10
        // size is only a start, since the bar places the child itself.
        child = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, bar->m_hWnd,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, child);
        bar->SetChild(child);
    }
    void TearDown() override { bar->InternalRelease(); }

    // Caption height is the paint manager's gripper height; the tests add it to the vertical
    // margins wherever the caption strip shows.
    int Caption() { return bar->ResolvePaintManager()->CalcGripperSize(bar).cy; }

    HostOwner owner;
    CQTKDialogBar* bar = nullptr;
    HWND child = nullptr;
};
} // namespace

// Runs the layout with the close button on and then off, and checks that the caption button fills
// the strip up to the right margin, leaving 16 scaled pixels to the hide button only when the bar
// is closeable.
TEST_F(DialogBarTest, CaptionButtonReachesTheRightMarginWithoutCloseButton)
{
    const int sixteen = DpiScaleHorizontal(16);
    const BOOL settings[] = {TRUE, FALSE};
    for (BOOL closeable : settings) {
        SCOPED_TRACE(closeable ? "closeable" : "not closeable");
        bar->Closeable = closeable;
        // Outer size is the floating size plus the margins on each side, plus the caption height
        // vertically.
        const CSize size = bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
        EXPECT_EQ(CSize(bar->FloatingSize.cx + bar->Margins.left + bar->Margins.right,
                        bar->FloatingSize.cy + bar->Margins.top + bar->Margins.bottom + Caption()),
                  size);
        CQTKDialogBar::CControlCaptionPopup* caption = bar->FindCaptionButton();
        ASSERT_NE(nullptr, caption);
        EXPECT_EQ(CString(L"Properties"), caption->GetCaption()) << "the title stands in for an empty caption";
        CQTKDialogBar::CControlButtonHide* hide = bar->FindHideButton();
        // right is the inner edge of the right margin: for example, an outer width of 220 with a
        // right margin of 4 gives 216.
        const int right = size.cx - bar->Margins.right;
        if (closeable) {
            ASSERT_NE(nullptr, hide);
            EXPECT_TRUE(hide->IsVisible());
            EXPECT_EQ(right, hide->GetRect().right);
            EXPECT_EQ(sixteen, hide->GetRect().Width());
            EXPECT_EQ(right - sixteen, caption->GetRect().right);
        } else {
            // When the bar is not closeable, the hide button may be absent or merely hidden;
            // either case passes.
            EXPECT_TRUE(!hide || !hide->IsVisible());
            EXPECT_EQ(right, caption->GetRect().right);
        }
    }
}

TEST_F(DialogBarTest, CaptionPopupWithoutControlsDoesNotOpen)
{
    bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
    CQTKDialogBar::CControlCaptionPopup* caption = bar->FindCaptionButton();
    ASSERT_NE(nullptr, caption);
    EXPECT_FALSE(caption->HasPopup);
    // Asking to open still answers TRUE, but no popup window is made: the popup bar's m_hWnd stays
    // null while it has no controls.
    EXPECT_TRUE(caption->SetPopupOpen(TRUE));
    EXPECT_EQ(nullptr, bar->GetCaptionPopupBar()->m_hWnd);

    // With a control in its popup, but the caption popup switched off, it stays shut too.
    bar->GetCaptionPopupBar()->GetControls()->Add(qtkControlButton, ID_HOST_OPEN);
    // HasPopup follows CaptionPopupEnabled only after a new layout pass, so each switch is
    // followed by CalcDynamicLayout.
    bar->CaptionPopupEnabled = FALSE;
    bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
    EXPECT_FALSE(caption->HasPopup);
    bar->CaptionPopupEnabled = TRUE;
    bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
    EXPECT_TRUE(caption->HasPopup);
}

TEST_F(DialogBarTest, ResizingKeepsTheMinimumAndSeparatesDockedFromFloatingSizes)
{
    bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
    // The floating size after the first layout is the baseline, restored before each case so that
    // one case cannot feed the next.
    const CSize floating = bar->FloatingSize;
    const int fifty = DpiScaleHorizontal(50);
    struct Case
    {
        const char* name;
        CRect rc;
        bool changes;
    };
    // The floor is 50 scaled pixels each way. One pixel short on either axis rejects the whole
    // resize, while at or above the floor the client width becomes the dragged width less the side
    // margins. For example, "larger" is 320 wide, so FloatingSize.cx is 320 minus both margins.
    const Case cases[] = {
        {"too narrow", CRect(100, 100, 100 + fifty - 1, 400), false},
        {"too low", CRect(100, 100, 400, 100 + DpiScaleVertical(50) - 1), false},
        {"minimum", CRect(100, 100, 100 + fifty, 100 + DpiScaleVertical(50)), true},
        {"larger", CRect(100, 100, 420, 380), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->FloatingSize = floating;
        bar->OnResize(c.rc.left, c.rc.top, c.rc.right, c.rc.bottom, HTBOTTOMRIGHT);
        if (!c.changes) {
            EXPECT_EQ(floating, bar->FloatingSize);
            continue;
        }
        EXPECT_EQ(c.rc.Width() - bar->Margins.left - bar->Margins.right, bar->FloatingSize.cx);
        CRect window;
        bar->GetWindowRect(&window);
        EXPECT_EQ(c.rc, window);
    }
    // The docked size keeps its default of 200 by 200 scaled pixels through every floating resize.
    EXPECT_EQ(CSize(DpiScaleHorizontal(200), DpiScaleVertical(200)), bar->DockedSize) << "floating leaves docked alone";

    // Docked at the top: the right edge sets the docked width, the bottom edge its height.
    bar->Position = qtkBarTop;
    // Re-creates the window docked at the top, so that later resizes go to DockedSize.
    ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
    const CSize docked = bar->DockedSize;
    const CSize lastFloating = bar->FloatingSize;
    // An HTRIGHT drag sets only the docked width. The HTBOTTOM drag that follows sets only the
    // height, less the caption as well as the margins: for example, 260 minus the top and bottom
    // margins minus the caption height.
    bar->OnResize(0, 0, 300, 250, HTRIGHT);
    EXPECT_EQ(300 - bar->Margins.left - bar->Margins.right, bar->DockedSize.cx);
    EXPECT_EQ(docked.cy, bar->DockedSize.cy);
    bar->OnResize(0, 0, 300, 260, HTBOTTOM);
    EXPECT_EQ(260 - bar->Margins.top - bar->Margins.bottom - Caption(), bar->DockedSize.cy);
    EXPECT_EQ(lastFloating, bar->FloatingSize);
}

// A resize step followed by the layout must give back the dragged outer size, with or without the
// caption strip, docked or floating; otherwise the bar creeps by a margin on every step of a drag.
TEST_F(DialogBarTest, ResizedBarLaysOutAtExactlyTheDraggedSize)
{
    struct Case
    {
        const char* name;
        int position;
        BOOL caption;
        int hitTest;
    };
    const Case cases[] = {
        {"floating, caption, bottom-right", qtkBarFloating, TRUE, HTBOTTOMRIGHT},
        {"floating, no caption, bottom", qtkBarFloating, FALSE, HTBOTTOM},
        {"top-docked, caption, bottom", qtkBarTop, TRUE, HTBOTTOM},
        {"top-docked, no caption, bottom", qtkBarTop, FALSE, HTBOTTOM},
        {"top-docked, caption, right", qtkBarTop, TRUE, HTRIGHT},
        {"left-docked, caption, right", qtkBarLeft, TRUE, HTRIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->ShowCaption = c.caption;
        bar->Position = c.position;
        ASSERT_TRUE(bar->CreateToolBar(&owner, c.position == qtkBarFloating));
        const bool floating = c.position == qtkBarFloating;
        // The modes the dock bar and the floating frame lay the bar out with.
        const DWORD dockMode = c.position == qtkBarLeft ? LM_VERTDOCK : LM_HORZ | LM_HORZDOCK;
        auto layout = [&]() {
            // Floating bars are measured as the floating frame commits them; docked bars are
            // measured with CalcDockingLayout, given 32000 as the available length.
            return floating ? bar->CalcDynamicLayout(-1, LM_COMMIT | LM_HORZ) : bar->CalcDockingLayout(32000, dockMode);
        };
        CSize size = layout();
        // Several steps of one drag, growing by 7 px each, then back to the start.
        const CSize start = size;
        for (int step = 1; step <= 4; ++step) {
            // The edge not being dragged keeps its current extent: HTBOTTOM keeps the width,
            // HTRIGHT keeps the height, and HTBOTTOMRIGHT grows both. Step 3 of a bottom drag asks
            // for start.cy + 21.
            const CSize want(c.hitTest == HTBOTTOM ? size.cx : start.cx + 7 * step,
                             c.hitTest == HTRIGHT ? size.cy : start.cy + 7 * step);
            // The rect is anchored at 50,50, so only its extent matters to the size the layout
            // reports.
            bar->OnResize(50, 50, 50 + want.cx, 50 + want.cy, c.hitTest);
            size = layout();
            EXPECT_EQ(want, size) << "step " << step;
        }
        // Dragging back to the start must give exactly the start size, which shows that the steps
        // left no margin behind.
        bar->OnResize(50, 50, 50 + start.cx, 50 + start.cy, c.hitTest);
        EXPECT_EQ(start, layout()) << "back where the drag began";
    }
}

TEST_F(DialogBarTest, SizingEdgesDependOnWhereTheBarIs)
{
    // Probes sit on the innermost pixel of a band that is in pixels deep: rc.left + in - 1 on the
    // low side and rc.right - in on the high side, because right and bottom are exclusive. With in
    // = 3, a left edge of 10 is probed at 12 and a right edge of 210 at 207.
    const int in = DpiScaleHorizontal(3);
    struct Case
    {
        const char* name;
        int position;
        DWORD flags;
        int dx, dy;   // -1: the low edge, 1: the high edge, 0: the middle
        LRESULT hit;
    };
    // Floating bars size from every edge and corner. Docked bars size only from the edge facing
    // the frame's inside and from the row's far end. The stretch flag takes away that far end, and
    // edges without sizing answer HTCLIENT.
    const Case cases[] = {
        {"floating top-left", qtkBarFloating, 0, -1, -1, HTTOPLEFT},
        {"floating top-right", qtkBarFloating, 0, 1, -1, HTTOPRIGHT},
        {"floating top", qtkBarFloating, 0, 0, -1, HTTOP},
        {"floating bottom-left", qtkBarFloating, 0, -1, 1, HTBOTTOMLEFT},
        {"floating bottom", qtkBarFloating, 0, 0, 1, HTBOTTOM},
        {"floating left", qtkBarFloating, 0, -1, 0, HTLEFT},
        {"floating right", qtkBarFloating, 0, 1, 0, HTRIGHT},
        {"top-docked bottom", qtkBarTop, 0, 0, 1, HTBOTTOM},
        {"top-docked right", qtkBarTop, 0, 1, 0, HTRIGHT},
        {"top-docked stretched right", qtkBarTop, QTK_BAR_FLAG_STRETCH, 1, 0, HTCLIENT},
        {"top-docked left", qtkBarTop, 0, -1, 0, HTCLIENT},
        {"bottom-docked top", qtkBarBottom, 0, 0, -1, HTTOP},
        {"right-docked left", qtkBarRight, 0, -1, 0, HTLEFT},
        {"right-docked right", qtkBarRight, 0, 1, 0, HTCLIENT},
        {"left-docked stretched bottom", qtkBarLeft, QTK_BAR_FLAG_STRETCH, 0, 1, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->Position = c.position;
        // Only the stretch bit is replaced, so the other flag bits carry over from case to case.
        bar->Flags = (bar->Flags & ~QTK_BAR_FLAG_STRETCH) | c.flags;
        ASSERT_TRUE(bar->CreateToolBar(&owner, c.position == qtkBarFloating));
        // A fixed 200x150 window keeps each probe at a known distance from the edges.
        bar->SetWindowPos(nullptr, 10, 10, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rc;
        bar->GetWindowRect(&rc);
        const CPoint mid = rc.CenterPoint();
        const int x = c.dx < 0 ? rc.left + in - 1 : c.dx > 0 ? rc.right - in : mid.x;
        const int y = c.dy < 0 ? rc.top + in - 1 : c.dy > 0 ? rc.bottom - in : mid.y;
        EXPECT_EQ(c.hit, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)));
    }
    // With Resizable off, even the bottom pixel row of a top-docked bar, which is its sizing edge
    // above, reports HTCLIENT.
    bar->Resizable = FALSE;
    bar->Position = qtkBarTop;
    CRect rc;
    bar->GetWindowRect(&rc);
    EXPECT_EQ(HTCLIENT, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.CenterPoint().x, rc.bottom - 1)));
}

TEST_F(DialogBarTest, ChildSitsInsideTheMarginsBelowTheCaptionAndFocusMakesTheBarActive)
{
    bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
    // Resizing the window alone places the child: inside the margins and below the caption. At
    // 260x240 its right edge is 260 minus the right margin.
    bar->SetWindowPos(nullptr, 100, 100, 260, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rc;
    ::GetWindowRect(child, &rc);
    bar->ScreenToClient(&rc);
    const CRect m = bar->Margins;
    EXPECT_EQ(CRect(m.left, m.top + Caption(), 260 - m.right, 240 - m.bottom), rc);

    // Without the caption strip, the next resize moves the child up to the top margin. The width
    // of 250 sets the expected right edge.
    bar->ShowCaption = FALSE;
    bar->SetWindowPos(nullptr, 100, 100, 250, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(child, &rc);
    bar->ScreenToClient(&rc);
    EXPECT_EQ(CRect(m.left, m.top, 250 - m.right, 240 - m.bottom), rc);

    ::SetForegroundWindow(owner.m_hWnd);
    ::SetFocus(owner.m_hWnd);
    // Active follows keyboard focus on the idle update: it is false while the owner holds the
    // focus.
    bar->OnIdleUpdateCmdUI(FALSE);
    EXPECT_FALSE(bar->Active);
    ::SetFocus(child);
    // SetFocus may not take effect when the process is not in the foreground, so the Active check
    // runs only when the focus really reached the child.
    if (::GetFocus() == child) {
        bar->OnIdleUpdateCmdUI(FALSE);
        EXPECT_TRUE(bar->Active);
    }
}

// A window handed to a bar that already has its size is placed at once, not only at the bar's next
// size change: left where it was made, it would cover the caption and the sizing edges.
TEST_F(DialogBarTest, ChildHandedToASizedBarIsPlacedAtOnce)
{
    bar->CalcDynamicLayout(-1, QTKLayoutCommit | 0x02);
    bar->SetWindowPos(nullptr, 100, 100, 240, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, bar->m_hWnd, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    bar->SetChild(other);
    CRect rc;
    ::GetWindowRect(other, &rc);
    bar->ScreenToClient(&rc);
    const CRect m = bar->Margins;
    // The placement uses the bar's current 240x200 size: right edge 240 minus the right margin,
    // top edge the top margin plus the caption height.
    EXPECT_EQ(CRect(m.left, m.top + Caption(), 240 - m.right, 200 - m.bottom), rc);
}

TEST(DialogBarClassTest, DialogBarIsCreatedByClassNameAndCloned)
{
    // Creation from the class name works only for classes registered for dynamic creation; the
    // downcast then confirms that the object really is a dialog bar.
    CObject* object = CRuntimeClass::CreateObject("CQTKDialogBar");
    CQTKDialogBar* bar = DYNAMIC_DOWNCAST(CQTKDialogBar, object);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsDialogBar());
    // A dialog bar is not customizable, but by its runtime class it is still a toolbar.
    EXPECT_FALSE(bar->Customizable);
    EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CQTKToolBar)));
    bar->TearOff = TRUE;
    // The clone keeps the dialog bar class and copies TearOff; each of the two objects is released
    // by itself.
    CQTKCommandBar* clone = bar->Clone(FALSE);
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKDialogBar, clone));
    EXPECT_TRUE(static_cast<CQTKDialogBar*>(clone)->TearOff);
    clone->InternalRelease();
    bar->InternalRelease();
}
