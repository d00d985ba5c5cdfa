// Scrolling of ribbon group rows and the placement rules of the ribbon's popups: where the
// scroll buttons go, how far a span is scrolled into view, where a tab popup opens, and the
// scroll buttons' repeat loop driven by real mouse input.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_scrollable_bar.h"

namespace
{
typedef CQTKRibbonScrollableBar::CControlGroupsScroll GroupsScroll;

// --- pure rules -----------------------------------------------------------------------------

struct SpanCase
{
    const char* name;
    int applied;
    int left;
    int right;
    BOOL leftVisible;
    BOOL rightVisible;
    int expected;
};

TEST(RibbonGroupsScrollRules, ScrollPosToShowBringsTheSpanPastTheButtons)
{
    EnsureToolkitServices();
    // Row (10, 0, 410, 90): 400 wide, right edge 410.
    const CRect row(10, 0, 410, 90);
    const SpanCase cases[] = {
        {"span already inside", 80, 50, 200, TRUE, TRUE, 80},
        {"left under the left button", 80, 5, 60, TRUE, TRUE, 73},
        {"left under a hidden left button", 80, 5, 60, FALSE, TRUE, 80},
        {"never below zero", 3, -40, 20, TRUE, TRUE, 0},
        {"right past the row", 0, 300, 450, TRUE, TRUE, 62},
        {"right past the row, right button hidden", 0, 300, 450, TRUE, FALSE, 0},
        {"left rule wins over right", 40, 2, 500, TRUE, TRUE, 30},
    };
    for (const SpanCase& c : cases)
        EXPECT_EQ(c.expected, CQTKRibbonScrollableBar::ScrollPosToShow(c.applied, c.left, c.right, row, c.leftVisible,
                                                                        c.rightVisible))
            << c.name;
}

struct PlaceCase
{
    const char* name;
    CRect ribbon;
    CRect exclude;
    int height;
    CRect expected;
};

TEST(RibbonTabPopupPlacement, StaysInTheWorkAreaAndFlipsAboveTheStrip)
{
    const CRect work(0, 0, 1280, 1000);
    const PlaceCase cases[] = {
        {"under the strip", CRect(100, 50, 900, 200), CRect(100, 70, 900, 95), 120, CRect(100, 95, 900, 215)},
        {"past the left edge: narrower by the overlap", CRect(-150, 50, 650, 200), CRect(-150, 70, 650, 95), 120,
         CRect(0, 95, 650, 215)},
        {"past the right edge: up to 4 short of it", CRect(600, 50, 1400, 200), CRect(600, 70, 1400, 95), 120,
         CRect(600, 95, 1276, 215)},
        {"near the bottom: above the strip", CRect(100, 800, 900, 950), CRect(100, 900, 900, 925), 120,
         CRect(100, 780, 900, 900)},
        {"fits exactly at the bottom", CRect(100, 800, 900, 950), CRect(100, 855, 900, 880), 120,
         CRect(100, 880, 900, 1000)},
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(c.expected, CQTKRibbonTabPopupToolBar::PlaceInWorkArea(c.ribbon, c.exclude, work, c.height))
            << c.name;
}

// --- a bar that embeds the scrolling mix-in ----------------------------------------------------

// A plain command bar with a group row; it records each scroll step and the time it came.
class ScrollHostBar : public CQTKCommandBar, public CQTKRibbonScrollableBar
{
public:
    BOOL IsVisible() const override { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    void Scroll(int nDirection) override
    {
        steps.push_back(nDirection);
        ticks.push_back(::GetTickCount());
        if (onStep)
            onStep((int)steps.size());
    }
    CRect GetGroupsRect() const override { return row; }
    CQTKRibbonGroup* HitTestGroup(CPoint) const override { return nullptr; }

    CRect row = CRect(20, 4, 380, 56);
    std::vector<int> steps;
    std::vector<DWORD> ticks;
    void (*onStep)(int nStep) = nullptr;
};

LPCWSTR ScrollHostClass()
{
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    return name;
}

void SendButton(DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof(input));
}

void MoveCursorTo(POINT screen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = (LONG)((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    ::SendInput(1, &input, sizeof(input));
}

// Pumps until the predicate holds or the time is up; the repeat loop runs inside the dispatch.
template <class Pred>
bool PumpUntil(Pred done, DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    MSG msg;
    while (!done()) {
        if ((LONG)(end - ::GetTickCount()) <= 0)
            return false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                return done();
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    }
    return true;
}

class ScrollButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_savedDoubleClick = ::GetDoubleClickTime();
        m_pBar = new ScrollHostBar();
        ASSERT_TRUE(m_pBar->CreateEx(WS_EX_TOPMOST, ScrollHostClass(), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 160),
                                     nullptr, 0));
        m_pBar->InitScrollButtons(m_pBar);
        ::SetForegroundWindow(m_pBar->m_hWnd);
        PumpUntil([] { return false; }, 50);
        s_pBar = m_pBar;
    }
    void TearDown() override
    {
        s_pBar = nullptr;
        ::SetDoubleClickTime(m_savedDoubleClick);
        if (::GetKeyState(VK_LBUTTON) < 0)
            SendButton(MOUSEEVENTF_LEFTUP);
        m_pBar->DestroyWindow();
        m_pBar->InternalRelease();
    }

    GroupsScroll* Left() const { return m_pBar->m_pControlScrollGroupsLeft; }
    GroupsScroll* Right() const { return m_pBar->m_pControlScrollGroupsRight; }

    // Presses the left button on the centre of the right scroll button.
    void PressRightButton()
    {
        m_pBar->ShowScrollButtons(TRUE, TRUE);
        CPoint centre = Right()->GetRect().CenterPoint();
        m_pBar->ClientToScreen(&centre);
        MoveCursorTo(centre);
        SendButton(MOUSEEVENTF_LEFTDOWN);
    }

    static ScrollHostBar* s_pBar;
    ScrollHostBar* m_pBar = nullptr;
    UINT m_savedDoubleClick = 0;
};
ScrollHostBar* ScrollButtonsTest::s_pBar = nullptr;

TEST_F(ScrollButtonsTest, ButtonsAreAppendedRightThenLeftAndNeverDragged)
{
    CQTKControls* pControls = m_pBar->GetControls();
    ASSERT_EQ(2, pControls->GetCount());
    EXPECT_EQ(Right(), m_pBar->ControlAt(0));
    EXPECT_EQ(Left(), m_pBar->ControlAt(1));
    EXPECT_FALSE(Right()->m_bScrollLeft);
    EXPECT_TRUE(Left()->m_bScrollLeft);
    for (GroupsScroll* pButton : {Left(), Right()}) {
        EXPECT_EQ(0x12u, pButton->GetFlags());
        EXPECT_FALSE(pButton->IsCustomizeMovable());
        EXPECT_EQ(m_pBar, pButton->GetParent());
        // The button reports the plain button's class.
        EXPECT_EQ(RUNTIME_CLASS(CQTKControlButton), pButton->GetRuntimeClass());
    }
    EXPECT_EQ(m_pBar, m_pBar->GetOwnerBar());
    EXPECT_EQ(0, m_pBar->GetGroupsScrollPos());
}

TEST_F(ScrollButtonsTest, ShowScrollButtonsPlacesOrHidesEachAtItsEdge)
{
    struct Case
    {
        BOOL left, right;
    } cases[] = {{TRUE, TRUE}, {TRUE, FALSE}, {FALSE, TRUE}, {FALSE, FALSE}};
    const CRect row = m_pBar->row;
    for (const Case& c : cases) {
        // From the opposite state, so that every flag really has to change.
        m_pBar->ShowScrollButtons(!c.left, !c.right);
        m_pBar->ShowScrollButtons(c.left, c.right);
        EXPECT_EQ(c.left ? 0u : 8u, Left()->GetHideFlags() & 8u) << c.left << c.right;
        EXPECT_EQ(c.right ? 0u : 8u, Right()->GetHideFlags() & 8u) << c.left << c.right;
        if (c.left) {
            EXPECT_EQ(CRect(row.left - 1, row.top, row.left + 12, row.bottom), Left()->GetRect());
        }
        if (c.right) {
            EXPECT_EQ(CRect(row.right - 12, row.top, row.right + 1, row.bottom), Right()->GetRect());
        }
    }
}

TEST_F(ScrollButtonsTest, FromBarFindsThePartOnlyInBarsThatEmbedIt)
{
    EXPECT_EQ(static_cast<CQTKRibbonScrollableBar*>(m_pBar), CQTKRibbonScrollableBar::FromBar(m_pBar));
    CQTKToolBar* pPlain = new CQTKToolBar();
    EXPECT_EQ(nullptr, CQTKRibbonScrollableBar::FromBar(pPlain));
    pPlain->InternalRelease();
    CQTKRibbonGroupPopupToolBar* pGroupPopup = new CQTKRibbonGroupPopupToolBar();
    EXPECT_EQ(static_cast<CQTKRibbonScrollableBar*>(pGroupPopup), CQTKRibbonScrollableBar::FromBar(pGroupPopup));
    // A group popup has no scroll buttons, and asking it to scroll changes nothing.
    EXPECT_EQ(nullptr, pGroupPopup->m_pControlScrollGroupsLeft);
    pGroupPopup->ShowScrollButtons(TRUE, TRUE);
    pGroupPopup->Scroll(0);
    EXPECT_EQ(0, pGroupPopup->GetGroupsScrollPos());
    pGroupPopup->InternalRelease();
}

TEST_F(ScrollButtonsTest, AClickScrollsOnceInTheButtonsDirection)
{
    PressRightButton();
    SendButton(MOUSEEVENTF_LEFTUP);
    PumpUntil([this] { return !m_pBar->steps.empty() && ::GetCapture() != m_pBar->m_hWnd; }, 5000);
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(1u, m_pBar->steps.size());
    EXPECT_EQ(0, m_pBar->steps[0]);
    EXPECT_NE(m_pBar->m_hWnd, ::GetCapture());
    EXPECT_EQ(0, Right()->GetPressed());
    // The loop took its timer down.
    EXPECT_FALSE(::KillTimer(m_pBar->m_hWnd, QTK_TIMER_RIBBON_GROUPS_SCROLL));
}

TEST_F(ScrollButtonsTest, HeldItRepeatsAfterFourFifthsThenEveryTenthOfTheDoubleClickTime)
{
    ::SetDoubleClickTime(1000);
    // The fifth step moves the cursor off the bar and lets go: the loop holds the capture and
    // still ends there.
    m_pBar->onStep = [](int nStep) {
        if (nStep == 5) {
            MoveCursorTo(CPoint(20, 700));
            SendButton(MOUSEEVENTF_LEFTUP);
        }
    };
    PressRightButton();
    ASSERT_TRUE(PumpUntil([this] { return m_pBar->steps.size() >= 5 && ::GetCapture() != m_pBar->m_hWnd; }, 30000));
    PumpUntil([] { return false; }, 300);

    ASSERT_EQ(5u, m_pBar->steps.size());
    const std::vector<DWORD>& t = m_pBar->ticks;
    // Timers fire no earlier than asked (allowing the clock's granularity); the first wait is the
    // long one, the following ones the short ones. The short timer repeats on its own clock, so a
    // step handled late is followed by a shorter gap: count the short steps from the first one.
    EXPECT_GE(t[1] - t[0], 800u - 20u);
    for (size_t i = 2; i < t.size(); ++i) {
        EXPECT_GE(t[i] - t[1], (i - 1) * 100u - 20u) << i;
        EXPECT_LT(t[i] - t[i - 1], t[1] - t[0]) << i;
    }
    EXPECT_NE(m_pBar->m_hWnd, ::GetCapture());
}

TEST_F(ScrollButtonsTest, AQuitRequestEndsTheLoopAndStaysQueued)
{
    ::SetDoubleClickTime(500);
    m_pBar->onStep = [](int nStep) {
        if (nStep == 2)
            ::PostQuitMessage(7);
    };
    PressRightButton();
    bool quitSeen = false;
    int quitCode = 0;
    const DWORD end = ::GetTickCount() + 20000;
    MSG msg;
    while (!quitSeen && (LONG)(end - ::GetTickCount()) > 0) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitSeen = true;
                quitCode = (int)msg.wParam;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    }
    SendButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(quitSeen);
    EXPECT_EQ(7, quitCode);
    EXPECT_EQ(2u, m_pBar->steps.size());
    EXPECT_NE(m_pBar->m_hWnd, ::GetCapture());
}

// --- the tab popup's own scrolling step ------------------------------------------------------

TEST(RibbonTabPopupScroll, StepsFortyFromTheAppliedOffsetAndStopsAtZero)
{
    EnsureToolkitServices();
    CQTKRibbonTabPopupToolBar* pPopup = new CQTKRibbonTabPopupToolBar(nullptr);
    // Its own two scroll buttons, as the ribbon has.
    ASSERT_EQ(2, pPopup->GetControls()->GetCount());
    EXPECT_EQ(pPopup, pPopup->GetOwnerBar());
    pPopup->Scroll(0);
    EXPECT_EQ(40, pPopup->GetGroupsScrollPos());
    pPopup->Scroll(1);
    EXPECT_EQ(0, pPopup->GetGroupsScrollPos());
    // Its placement is the computed rectangle as it stands.
    EXPECT_EQ(CRect(-30, 2000, 170, 2100), pPopup->CalcPopupRect(-30, 2000, 200, 100));
    EXPECT_EQ(QTK_BAR_FLAG_GROUP_LAYOUT, pPopup->GetFlags() & QTK_BAR_FLAG_GROUP_LAYOUT);
    EXPECT_FALSE(pPopup->HoverTimerEnabled);
    pPopup->InternalRelease();
}

TEST(RibbonGroupPopup, IsCreatedByNameAndClonesToItsClass)
{
    EnsureToolkitServices();
    CRuntimeClass* pClass = CRuntimeClass::FromName("CQTKRibbonGroupPopupToolBar");
    ASSERT_NE(nullptr, pClass);
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(nullptr, pObject);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CQTKRibbonGroupPopupToolBar)));
    CQTKRibbonGroupPopupToolBar* pPopup = static_cast<CQTKRibbonGroupPopupToolBar*>(pObject);
    EXPECT_EQ(nullptr, pPopup->GetRibbonGroup());
    CQTKCommandBar* pClone = pPopup->Clone();
    EXPECT_TRUE(pClone->IsKindOf(RUNTIME_CLASS(CQTKRibbonGroupPopupToolBar)));
    pClone->InternalRelease();
    pPopup->InternalRelease();
}
} // namespace
