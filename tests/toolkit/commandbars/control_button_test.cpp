// Buttons through the bar's own mouse handling, driven by real input (SendInput): a click on a
// toolbar runs the click loop and executes once; in a menu the release executes, unless the
// button repeats while held; keys and disabled buttons; the hover fade; the class records and
// copies.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/command_bar_animation.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/controls.h"

using namespace bar_host;

namespace
{
// Timer ids on the owner window. The two must differ so that killing one leaves the other running;
// TearDown kills both whether or not they fired.
const UINT_PTR kSafetyTimer = 0x5AFE;
const UINT_PTR kReleaseTimer = 0x7E1E;

// Sends one real mouse event through SendInput. Only move events carry a position, which is turned
// into absolute coordinates; presses and releases land wherever the cursor already is.
void SendMouse(DWORD flags, POINT screen = {0, 0})
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        // Absolute input maps the screen onto 0..65535, so a pixel is scaled by 65535/(width-1).
        // For example, x=960 on a 1920-wide screen gives 960*65535/1919 = 32784. The 64-bit
        // multiply keeps the product from overflowing LONG.
        input.mi.dx = (LONG)((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        input.mi.dy = (LONG)((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    }
    ::SendInput(1, &input, sizeof(input));
}

// A click loop that went wrong must not hang the run: the capture is taken away.
void CALLBACK SafetyRelease(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    ::ReleaseCapture();
}

// Timer callback that lets go of the left button while a click loop holds the thread. It kills its
// own timer first, so it fires once.
void CALLBACK ReleaseButton(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

// Pumps messages for at least the given time, sleeping 10 ms between passes, so that posted
// messages and timers get to run.
void Pump(DWORD milliseconds)
{
    // The tick difference is taken as signed, so the loop still ends correctly when GetTickCount
    // wraps past zero.
    const DWORD end = ::GetTickCount() + milliseconds;
    do {
        PumpMessages();
        ::Sleep(10);
    } while ((LONG)(end - ::GetTickCount()) > 0);
}

// Fixture with a host owner and a 400x40 child bar. The owner is brought to the foreground so real
// input reaches it, and a four-second timer takes away any capture a stuck click loop keeps.
class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetTimer(owner.m_hWnd, kSafetyTimer, 4000, SafetyRelease);
    }

    // Clears what a failed test may leave behind: armed timers and a left button still down.
    // Either would otherwise spill into the next test's real input.
    void TearDown() override
    {
        ::KillTimer(owner.m_hWnd, kSafetyTimer);
        ::KillTimer(owner.m_hWnd, kReleaseTimer);
        // The high bit of GetAsyncKeyState means the button is down at this moment.
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            SendMouse(MOUSEEVENTF_LEFTUP);
        PumpMessages();
    }

    // A button made by the collection from its type, laid out as a toolbar.
    CQTKControl* AddButton(int id = ID_HOST_OPEN)
    {
        CQTKControl* button = bar->GetControls()->Add(qtkControlButton, id);
        button->AssignCaption(L"Open");
        button->Style = qtkButtonCaption;
        // Lays the bar out and repaints so the button has a rectangle before the pointer is aimed
        // at it.
        bar->LayOutAsToolbar(400);
        bar->UpdateWindow();
        return button;
    }

    // The control's rectangle is in the bar's client coordinates; SendInput needs screen
    // coordinates, hence the conversion.
    POINT Centre(CQTKControl* control) const
    {
        POINT pt = control->GetRect().CenterPoint();
        ::ClientToScreen(bar->m_hWnd, &pt);
        return pt;
    }

    // Moves the real cursor, then polls up to 50 times, 10 ms apart, until GetCursorPos reports
    // the target. A failed ASSERT here returns only from this helper.
    void MoveTo(POINT pt)
    {
        SendMouse(MOUSEEVENTF_MOVE, pt);
        POINT now = {};
        for (int i = 0; i < 50; ++i) {
            PumpMessages();
            ::GetCursorPos(&now);
            if (now.x == pt.x && now.y == pt.y)
                break;
            ::Sleep(10);
        }
        ASSERT_EQ(pt.x, now.x);
        ASSERT_EQ(pt.y, now.y);
    }

    // Executions are counted as the control notifications the owner received since the last
    // Forget.
    size_t Executions() const { return owner.Of(QTK_WM_CONTROL_NOTIFY).size(); }
    // The low word of a WM_COMMAND wParam holds the command id; only messages with the given id
    // are counted.
    size_t Commands(UINT id) const
    {
        size_t count = 0;
        for (const Received& received : owner.Of(WM_COMMAND))
            if (LOWORD(received.wParam) == id)
                ++count;
        return count;
    }

    HostOwner owner;
    BarHolder bar;
};
} // namespace

TEST_F(ButtonTest, ARealClickOnAToolbarButtonExecutesItOnce)
{
    CQTKControl* button = AddButton();
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKControlButton, button));
    // Each case sets what the owner answers to the control notification. A non-zero answer is
    // expected to stop the WM_COMMAND that otherwise follows.
    struct Case
    {
        const char* name;
        LRESULT answer;
        size_t commands;
    } cases[] = {
        {"the owner leaves the notification alone: WM_COMMAND follows", 0, 1},
        {"the owner answers the notification: no command", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures the current case by reference. Returning false for other messages
        // leaves them to the owner's normal handling.
        owner.answer = [&c](UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != QTK_WM_CONTROL_NOTIFY)
                return false;
            result = c.answer;
            return true;
        };
        // Clears the recorded messages so the counts below belong to this case only.
        owner.Forget();
        MoveTo(Centre(button));
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        // Gives the click loop time to end and the command time to arrive.
        Pump(200);
        const std::vector<Received> notes = owner.Of(QTK_WM_CONTROL_NOTIFY);
        ASSERT_EQ(1u, notes.size());
        EXPECT_EQ((WPARAM)ID_HOST_OPEN, notes[0].wParam);
        EXPECT_EQ(c.commands, Commands(ID_HOST_OPEN));
        // After the loop, the capture is expected to be released and the button no longer drawn
        // pressed.
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(0, button->GetPressed());
    }
}

TEST_F(ButtonTest, InAMenuThePressDoesNothingAndTheReleaseExecutes)
{
    // As a popup bar, its buttons act as menu items.
    bar->Type = qtkBarTypePopup;
    CQTKControl* button = AddButton();
    CQTKControl* disabled = AddButton(ID_HOST_SAVE);
    disabled->SetEnabled(FALSE);
    // Laid out again after the second button and its disabled state, so both rectangles are
    // current before their centres are taken.
    bar->LayOutAsToolbar(400);
    struct Case
    {
        const char* name;
        CQTKControl* control;
        size_t afterRelease;
    } cases[] = {
        {"an enabled item runs on the release", button, 1},
        {"a disabled item runs on neither", disabled, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.Forget();
        MoveTo(Centre(c.control));
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        // The pause lets any execution caused by the press show up before the check.
        Pump(100);
        EXPECT_EQ(0u, Executions());
        EXPECT_EQ(nullptr, ::GetCapture()) << "a menu item takes no click loop";
        SendMouse(MOUSEEVENTF_LEFTUP);
        Pump(100);
        EXPECT_EQ(c.afterRelease, Executions());
        EXPECT_EQ(c.afterRelease, Commands((UINT)c.control->GetID()));
    }
}

TEST_F(ButtonTest, ARepeatingMenuItemRunsTheClickLoopFromThePress)
{
    bar->Type = qtkBarTypePopup;
    CQTKControl* button = AddButton();
    // A non-zero interval makes the item repeat while held, every 100 ms here.
    button->ExecuteOnPressInterval = 100;
    MoveTo(Centre(button));
    owner.Forget();
    ::SetTimer(owner.m_hWnd, kReleaseTimer, 350, ReleaseButton);
    // The release is armed on a timer before the press, because the press enters a loop that keeps
    // the thread until the button goes up. The test relies on timers being dispatched inside that
    // loop.
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // The press enters the loop, which repeats until the timer lets go; the release ends the loop
    // and is not a further execution.
    Pump(700);
    // Held for 350 ms with a 100 ms interval, about three executions are expected. The bounds 2..5
    // leave room for timer jitter.
    const size_t executions = Executions();
    EXPECT_GE(executions, 2u);
    EXPECT_LE(executions, 5u);
    EXPECT_EQ(executions, Commands(ID_HOST_OPEN));
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(ButtonTest, EnterOnATrackedToolbarExecutesTheSelectedButton)
{
    CQTKControl* button = AddButton();
    owner.Forget();
    // Starts keyboard tracking, which the next line expects to select the only button.
    ASSERT_TRUE(bar->SetTrackingMode(1, TRUE, TRUE));
    ASSERT_EQ(button->GetIndex(), bar->SelectedIndex);
    // OnHookKeyDown returns 1 when it handles the key.
    EXPECT_EQ(1, bar->OnHookKeyDown(VK_RETURN, 0));
    EXPECT_EQ(1u, Executions());
    EXPECT_EQ(1u, Commands(ID_HOST_OPEN));
    // Leaves tracking so TearDown pumps a bar in its normal state.
    bar->SetTrackingMode(0, TRUE, FALSE);
}

TEST_F(ButtonTest, HoveringAButtonWithAnimationOnStartsOneFade)
{
    CQTKControl* button = AddButton();
    bar->SetAnimationEnabled(TRUE);
    bar->UpdateWindow();
    CQTKCommandBarAnimation* animation = bar->GetAnimation();
    // Off the bar, on the host: the bar's polling notices the leave.
    POINT empty = {20, 120};
    ::ClientToScreen(owner.m_hWnd, &empty);
    MoveTo(empty);
    Pump(100);
    // Drops fades started while the pointer left the bar, so only the hover below is counted.
    animation->Reset();

    MoveTo(Centre(button));
    PumpMessages();
    EXPECT_EQ(1, button->GetSelected());
    // The fade lives six 50-ms steps: it is looked at as soon as the selection goes.
    SendMouse(MOUSEEVENTF_MOVE, empty);
    for (int i = 0; i < 100 && button->GetSelected() != 0; ++i) {
        PumpMessages();
        ::Sleep(5);
    }
    EXPECT_EQ(0, button->GetSelected());
    // Exactly one fade is expected, over the button's own rectangle.
    ASSERT_EQ(1u, animation->GetFades().size());
    EXPECT_EQ(button->GetRect(), animation->GetFades()[0]->m_rect);
    bar->SetAnimationEnabled(FALSE);
}

TEST(ButtonClasses, ClassRecordsCreateTheRealClasses)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* name;
        int type;
        DWORD flags;
    } cases[] = {
        {"CQTKControlButton", qtkControlButton, 0},
        {"CQTKControlCustom", qtkControlCustom, qtkFlagNoMovable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is looked up by class name through the runtime-class table. It must be a
        // control class that creates objects of its own class, carrying the type and flags a fresh
        // control has.
        CRuntimeClass* record = CRuntimeClass::FromName(c.name);
        ASSERT_NE(nullptr, record);
        EXPECT_TRUE(record->IsDerivedFrom(RUNTIME_CLASS(CQTKControl)));
        CObject* object = record->CreateObject();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(record, object->GetRuntimeClass());
        CQTKControl* control = static_cast<CQTKControl*>(object);
        EXPECT_EQ(c.type, control->GetType());
        EXPECT_EQ(c.flags, control->GetFlags());
        // Objects made here are freed through their reference count, not delete.
        control->InternalRelease();
    }
    // The custom control is expected to derive from the button class.
    EXPECT_TRUE(RUNTIME_CLASS(CQTKControlCustom)->IsDerivedFrom(RUNTIME_CLASS(CQTKControlButton)));
}

TEST(ButtonClasses, CopiesAndClonesKeepTheClassAndTheExtendedStyle)
{
    EnsureToolkitServices();
    CQTKControlButton* source = new CQTKControlButton;
    source->Id = 7;
    source->StyleEx = 0x30;
    // The clone is expected to be a button carrying both the id and the extended style.
    CQTKControl* clone = source->Clone();
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKControlButton, clone));
    EXPECT_EQ(0x30u, static_cast<CQTKControlButton*>(clone)->StyleEx);
    EXPECT_EQ(7, clone->GetID());

    // A plain control has no extended style to give: the target keeps its own.
    CQTKControl* plain = new CQTKControl;
    plain->Id = 9;
    // Copying from a plain control takes the base fields such as Id, 9 here. StyleEx, which only a
    // button has, stays at the clone's 0x30.
    static_cast<CQTKControlButton*>(clone)->Copy(plain);
    EXPECT_EQ(0x30u, static_cast<CQTKControlButton*>(clone)->StyleEx);
    EXPECT_EQ(9, clone->GetID());
    // Each of the three objects was made once, by new or Clone, and is released once.
    plain->InternalRelease();
    clone->InternalRelease();
    source->InternalRelease();
}
