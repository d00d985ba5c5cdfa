// A real click through the part of the application button that its open popup covers: the system
// delivers it to the ribbon at the button, not to the popup, because the popup answers
// HTTRANSPARENT there; a click elsewhere on the popup stays the popup's.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// The mouse-button messages this thread takes from its queue, with the window each was queued for.
std::vector<MSG> g_taken;
HHOOK g_hook = nullptr;

LRESULT CALLBACK RecordTaken(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == PM_REMOVE && lParam) {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP || pMsg->message == WM_NCLBUTTONDOWN ||
            pMsg->message == WM_NCLBUTTONUP)
            g_taken.push_back(*pMsg);
    }
    return ::CallNextHookEx(g_hook, nCode, wParam, lParam);
}

class RibbonSystemButtonClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Create(CRect(40, 40, 940, 640)));
        m_pRibbon = m_host.Ribbon();
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = L"Home";
        m_pRibbon->GetControlTab()->InsertItemAt(0, pTab);
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        m_pButton = new CQTKRibbonControlSystemButton();
        m_pRibbon->GetControls()->InsertWithId(m_pButton, 5100, L"", 0);
        m_pRibbon->m_pSystemButton = m_pButton;
        m_pPopup = new CQTKRibbonSystemPopupBar();
        m_pPopup->CommandBars = &m_host.Manager();
        m_pPopup->GetControls()->SetCommandBars(&m_host.Manager());
        m_pPopup->GetControls()->Add(qtkControlButton, 5001)->AssignCaption(L"&Open");
        m_pPopup->GetControls()->Add(qtkControlButton, 5002)->AssignCaption(L"&Print");
        m_pButton->SetCommandBar(m_pPopup);
        m_pPopup->InternalRelease();  // the button keeps its own reference
        m_host.Relayout();
        g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &RecordTaken, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(nullptr, g_hook);
    }
    void TearDown() override
    {
        if (g_hook)
            ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        g_taken.clear();
        if (m_pButton && m_pButton->IsPopupOpen())
            m_pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }

    // Opens the popup as a press on the button does, with the pointer parked away from both.
    void OpenPopup()
    {
        desktop_input::SendMouseMove(CPoint(900, 700));
        desktop_input::PumpFor(30);
        m_pButton->Selected = 1;
        ASSERT_TRUE(m_pButton->SetPopupOpen(TRUE));
        desktop_input::PumpFor(60);
        ASSERT_TRUE(m_pPopup->m_hWnd && ::IsWindowVisible(m_pPopup->m_hWnd));
    }

    // A press and release at a screen point, through the system's input queue.
    void ClickAt(CPoint screen)
    {
        g_taken.clear();
        desktop_input::SendMouseMove(screen);
        desktop_input::PumpFor(40);
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        desktop_input::PumpFor(40);
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
        desktop_input::PumpFor(60);
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlSystemButton* m_pButton = nullptr;
    CQTKRibbonSystemPopupBar* m_pPopup = nullptr;
};

TEST_F(RibbonSystemButtonClickTest, AClickOnTheCoveredPartReachesTheRibbonAtTheButton)
{
    OpenPopup();
    CRect rcButton = m_pButton->GetRect();
    m_pRibbon->ClientToScreen(&rcButton);
    CRect rcPopup;
    ::GetWindowRect(m_pPopup->m_hWnd, &rcPopup);
    const CPoint covered(rcButton.CenterPoint().x, rcButton.bottom - DpiScaleVertical(4));
    ASSERT_TRUE(rcPopup.PtInRect(covered)) << "the popup covers the button's bottom";

    ClickAt(covered);
    ASSERT_FALSE(g_taken.empty()) << "no press arrived";
    const MSG& press = g_taken.front();
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), press.message);
    EXPECT_EQ(m_pRibbon->m_hWnd, press.hwnd) << "the press went to the popup, not the ribbon";
    const CPoint atRibbon(static_cast<short>(LOWORD(press.lParam)), static_cast<short>(HIWORD(press.lParam)));
    EXPECT_TRUE(m_pButton->GetRect().PtInRect(atRibbon)) << atRibbon.x << ", " << atRibbon.y;
    for (const MSG& taken : g_taken)
        EXPECT_NE(m_pPopup->m_hWnd, taken.hwnd) << "message " << taken.message;
    // The button took the press as a click on itself: its open popup closed.
    EXPECT_FALSE(m_pButton->IsPopupOpen());
}

TEST_F(RibbonSystemButtonClickTest, AClickOnTheRestOfThePopupStaysThePopups)
{
    OpenPopup();
    CRect rcPopup;
    ::GetWindowRect(m_pPopup->m_hWnd, &rcPopup);
    // The bottom border, clear of the button and of any command.
    const CPoint inside(rcPopup.right - 10, rcPopup.bottom - 10);
    ClickAt(inside);
    ASSERT_FALSE(g_taken.empty()) << "no press arrived";
    EXPECT_EQ(m_pPopup->m_hWnd, g_taken.front().hwnd);
    EXPECT_TRUE(m_pButton->IsPopupOpen()) << "a click on the popup's own border keeps it open";
}
} // namespace
