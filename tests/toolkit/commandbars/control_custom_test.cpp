// The custom control on a host bar: its size from "ControlSize" and "Borders", the hosted window
// moved into the bar as a child and given back when the control or the bar goes, the vertical
// options, the enabled state passed on, and the bar's hot tracking over the hosted window.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"

using namespace bar_host;

namespace
{
// The class is registered on the first call only, because the static local keeps the name, and
// every later call returns that same name.
LPCWSTR HostedClass()
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}

// The tests mask the result with WS_CHILD | WS_POPUP to see whether the hosted window is currently
// a child or a pop-up.
LONG_PTR StyleOf(HWND hWnd)
{
    return ::GetWindowLongPtrW(hWnd, GWL_STYLE);
}

// Each test gets a fresh host owner, a 400x40 bar on it and a visible 50x10 pop-up owned by the
// host, which plays the application's window.
class CustomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        // The application's window: a pop-up owned by the host, as a dialog control taken out of
        // its dialog would be.
        hosted = ::CreateWindowExW(0, HostedClass(), L"hosted", WS_POPUP | WS_VISIBLE, 0, 0, 50, 10, owner.m_hWnd,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, hosted);
    }

    void TearDown() override
    {
        // A test may leave the window already destroyed, so it is destroyed only while it still
        // exists; pumping afterwards lets pending destruction messages run before the next test.
        if (::IsWindow(hosted))
            ::DestroyWindow(hosted);
        PumpMessages();
    }

    // Adds a custom control with id 300 that hosts the fixture window at 100x20 with a 2-pixel
    // border on every side. The downcast result is used unchecked, so it relies on Add creating a
    // CQTKControlCustom for qtkControlCustom.
    CQTKControlCustom* AddCustom(LPCWSTR caption = L"Find")
    {
        CQTKControl* made = bar->GetControls()->Add(qtkControlCustom, 300);
        CQTKControlCustom* custom = DYNAMIC_DOWNCAST(CQTKControlCustom, made);
        custom->AssignCaption(caption);
        custom->Style = qtkButtonCaption;
        custom->ControlSize = CSize(100, 20);
        custom->Borders = CRect(2, 2, 2, 2);
        custom->SetHostedWindow(hosted);
        return custom;
    }

    // Runs the collection's layout in the orientation and commits the rectangles.
    void LayOut(bool vertical)
    {
        CClientDC dc(bar.bar);
        CSize size;
        // Committing writes the computed rectangles back to the controls; the vertical pass gets a
        // length of 200 and the horizontal dock pass 400.
        DWORD mode = QTKLayoutCommit | (vertical ? QTKLayoutVertical : QTKLayoutHorizontalDock);
        bar->GetControls()->CalcDynamicSize(size, &dc, vertical ? 200 : 400, mode, CRect(0, 0, 0, 0), 0);
    }

    // Measures an ordinary caption button with the same text and style as the reference size. It
    // is removed again so the collection is left as it was.
    CSize ButtonSizeOf(LPCWSTR caption)
    {
        CQTKControl* button = bar->GetControls()->Add(qtkControlButton, 301);
        button->AssignCaption(caption);
        button->Style = qtkButtonCaption;
        CClientDC dc(bar.bar);
        const CSize size = button->MeasureSize(&dc);
        bar->GetControls()->Remove(button);
        return size;
    }

    HostOwner owner;
    BarHolder bar;
    HWND hosted = nullptr;
};
} // namespace

TEST_F(CustomTest, MeasuresItsWindowWithBordersAndMovesItInsideThem)
{
    CQTKControlCustom* custom = AddCustom();
    CClientDC dc(bar.bar);
    // 100 + 2 + 2 = 104 wide and 20 + 2 + 2 = 24 high: the window size plus the borders on both
    // sides.
    EXPECT_EQ(CSize(104, 24), custom->MeasureSize(&dc));

    custom->SetRect(CRect(10, 5, 114, 29));
    // The window's screen rectangle is mapped into the bar's client coordinates so it can be
    // compared with the control's rectangle.
    CRect placed;
    ::GetWindowRect(hosted, &placed);
    ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<LPPOINT>(&placed), 2);
    // The control rectangle (10,5)-(114,29) inset by 2 on each side gives (12,7)-(112,27), which
    // is exactly the 100x20 ControlSize.
    EXPECT_EQ(CRect(12, 7, 112, 27), placed);
    EXPECT_TRUE(::IsWindowVisible(hosted));

    // Without a window to show, it measures as the button it then is.
    custom->SetHostedWindow(nullptr);
    const CSize asButton = custom->MeasureSize(&dc);
    EXPECT_EQ(ButtonSizeOf(L"Find"), asButton);
    EXPECT_GT(asButton.cx, 0);
}

TEST_F(CustomTest, TheHostedPopupBecomesAChildAndIsGivenBack)
{
    struct Case
    {
        const char* name;
        bool destroyBar;
    } cases[] = {
        {"the control is removed from its bar", false},
        {"the bar goes away with the control on it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own bar, so destroying it leaves the fixture bar untouched.
        BarHolder local;
        ASSERT_TRUE(local->CreateChild(&owner, CRect(0, 40, 400, 80)));
        CQTKControl* made = local->GetControls()->Add(qtkControlCustom, 300);
        ASSERT_EQ(1, local->ControlCount());
        CQTKControlCustom* custom = DYNAMIC_DOWNCAST(CQTKControlCustom, made);
        ASSERT_NE(nullptr, custom);
        custom->ControlSize = CSize(100, 20);
        custom->SetHostedWindow(hosted);
        // Only after the control is given a rectangle does the pop-up show as a child of this bar.
        custom->SetRect(CRect(0, 0, 100, 20));
        EXPECT_EQ(local->m_hWnd, ::GetParent(hosted));
        EXPECT_EQ(WS_CHILD, StyleOf(hosted) & (WS_CHILD | WS_POPUP));
        EXPECT_TRUE(::IsWindowVisible(hosted));

        if (c.destroyBar)
            local->DestroyWindow();
        else
            local->GetControls()->Remove(custom);
        // Pumping lets the destruction or removal messages run before the window's state is
        // checked.
        PumpMessages();
        ASSERT_TRUE(::IsWindow(hosted)) << "the application's window died with the bar";
        EXPECT_EQ(WS_POPUP, StyleOf(hosted) & (WS_CHILD | WS_POPUP));
        EXPECT_EQ(owner.m_hWnd, ::GetWindow(hosted, GW_OWNER));
        // Once given back, the window is top-level again, with the desktop as its parent and the
        // host as its owner once more.
        EXPECT_EQ(::GetDesktopWindow(), ::GetAncestor(hosted, GA_PARENT));
        // It comes back hidden, so it is shown again afterwards to give the next case the same
        // starting state.
        EXPECT_FALSE(::IsWindowVisible(hosted));
        ::ShowWindow(hosted, SW_SHOWNA);
    }
}

TEST_F(CustomTest, VerticalOptionsDecideBetweenWindowButtonAndNothing)
{
    struct Case
    {
        const char* name;
        int options;
        bool controlHidden;
        bool windowShown;
        bool drawnAsButton;
    } cases[] = {
        {"0 hides the control (dock bit)", CQTKControlCustom::VerticalHideControl, true, false, false},
        {"1 keeps the window", CQTKControlCustom::VerticalKeepWindow, false, true, false},
        {"2 hides the window and shows a button", CQTKControlCustom::VerticalShowButton, false, false, true},
    };
    // Measured once, before any custom control is on the bar.
    const CSize button = ButtonSizeOf(L"Find");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKControlCustom* custom = AddCustom();
        custom->VerticalOptions = c.options;
        // Docked horizontally, every option shows the window and leaves the dock hide bit clear.
        LayOut(false);
        EXPECT_TRUE(::IsWindowVisible(hosted));
        EXPECT_EQ(0u, custom->GetHideFlags() & qtkHideDock);

        LayOut(true);
        // Of the three options, only VerticalHideControl sets qtkHideDock when the layout is
        // vertical.
        EXPECT_EQ(c.controlHidden, (custom->GetHideFlags() & qtkHideDock) != 0);
        EXPECT_EQ(c.windowShown, ::IsWindowVisible(hosted) != FALSE);
        if (c.drawnAsButton) {
            CClientDC dc(bar.bar);
            EXPECT_EQ(button, custom->MeasureSize(&dc));
            // The committed rectangle matches the measured button size, so the layout used the
            // button measurement and not the window size.
            EXPECT_EQ(button, custom->GetRect().Size());
        }

        // Docked horizontally again, the window is back.
        LayOut(false);
        EXPECT_EQ(0u, custom->GetHideFlags() & qtkHideDock);
        EXPECT_TRUE(::IsWindowVisible(hosted));
        // The control is removed and the window shown again, so each case starts with one control
        // and a visible window.
        bar->GetControls()->Remove(custom);
        ::ShowWindow(hosted, SW_SHOWNA);
    }
}

TEST_F(CustomTest, EnabledStateAndHotTrackingReachThroughTheWindow)
{
    CQTKControlCustom* custom = AddCustom();
    custom->SetRect(CRect(10, 5, 114, 29));
    // The enabled state is carried over to the hosted window in both directions.
    custom->SetEnabled(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(hosted));
    custom->SetEnabled(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(hosted));

    // Moving over the hosted window selects its control, as moving over the control would.
    ::SetForegroundWindow(owner.m_hWnd);
    // (50,10) is in the hosted window's client coordinates, inside its 100x20 area, and is then
    // converted to screen coordinates for the mouse move.
    POINT over = {50, 10};
    ::ClientToScreen(hosted, &over);
    SendMouseMove(over);
    // Hot tracking arrives through posted messages, so the test polls up to 30 times, 10 ms apart,
    // before it checks the selection.
    for (int i = 0; i < 30 && bar->SelectedIndex != custom->GetIndex(); ++i) {
        PumpMessages();
        ::Sleep(10);
    }
    EXPECT_EQ(custom->GetIndex(), bar->SelectedIndex);
}

TEST_F(CustomTest, AVisibleHostedWindowTakesTheClicksItself)
{
    struct Case
    {
        const char* name;
        bool withWindow;
        size_t executions;
    } cases[] = {
        {"the hosted window shows: the control does not execute", true, 0},
        {"no hosted window: it is a button", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKControlCustom* custom = AddCustom();
        if (!c.withWindow)
            custom->SetHostedWindow(nullptr);
        custom->SetRect(CRect(10, 5, 114, 29));
        // Clearing the recorded messages means only notifications caused by this click are
        // counted.
        owner.Forget();
        custom->OnClick(TRUE);
        // With the window shown, the click sends no notification; without it, the control acts as
        // a button and sends exactly one.
        EXPECT_EQ(c.executions, owner.Of(QTK_WM_CONTROL_NOTIFY).size());
        bar->GetControls()->Remove(custom);
        ::ShowWindow(hosted, SW_SHOWNA);
    }
}

TEST_F(CustomTest, TheActionShowsHidesAndDisablesTheHostedWindow)
{
    CQTKControlCustom* custom = AddCustom();
    custom->SetRect(CRect(10, 5, 114, 29));
    // The action is created on the heap, and the test's reference is dropped with InternalRelease
    // at the end.
    CQTKControlAction* action = new CQTKControlAction();
    custom->SetAction(action);
    custom->Enabled = -1;
    ASSERT_TRUE(::IsWindowVisible(hosted));

    action->SetVisible(FALSE);
    EXPECT_FALSE(::IsWindowVisible(hosted));
    action->SetEnabled(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(hosted));
    action->SetVisible(TRUE);
    EXPECT_TRUE(::IsWindowVisible(hosted));
    action->SetEnabled(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(hosted));

    bar->GetControls()->Remove(custom);
    // Removing the control must take it off the action's list, leaving the count at zero.
    EXPECT_EQ(0, action->GetCount()) << "a removed control still listens to its action";
    action->InternalRelease();
}
