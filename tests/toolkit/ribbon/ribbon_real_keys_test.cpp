// The ribbon's keyboard access on the road a user's keys take: Alt reaches the host frame's
// message loop (as posted system keys, or as keyboard input), the frame's menu key goes to the
// ribbon, whose tips come up at level 1; a second key typed into the tips runs what it names: a
// tab, or the system button. Also where the system button's own tip stands and what it says.
//
// Keyboard input goes through SendInput, which the thread's keyboard hook sees as a user's keys;
// under Xvfb the keyboard is the X server's US layout, which the tip letters below rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
const int kSystemButtonId = 5100;

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += (char)text[i];
    return out;
}

// How Alt reaches the frame.
enum class AltRoad
{
    // WM_SYSKEYDOWN and WM_SYSKEYUP posted to the frame, as the system posts a lone Alt.
    PostedSystemKeys,
    // A press and release through the keyboard input queue.
    KeyboardInput,
};

class RibbonRealKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(60, 60, 960, 560)));
        m_pRibbon = m_host.Ribbon();
        m_host.Manager().Options->KeyboardTips = TRUE;
        m_host.Manager().Options->DisableIfNoHandler = FALSE;

        m_pHome = ribbon_host::AddTab(m_pRibbon, L"&Home");
        m_pView = ribbon_host::AddTab(m_pRibbon, L"&View");
        CQTKRibbonGroup* pZoom = ribbon_host::AddGroup(m_pView, L"Zoom");
        CQTKControlButton source;
        source.Id = 720;
        source.Caption = L"Mag&nify";
        m_pMagnify = pZoom->InsertCopyAt(&source, -1);
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pHome);
        m_pRibbon->ShowTabGroups(m_pHome);
        m_host.Relayout();
    }
    void TearDown() override
    {
        if (m_pButton && m_pButton->IsPopupOpen())
            m_pButton->SetPopupOpen(FALSE);
        m_host.Manager().DestroyKeyboardTips();
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon && m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        desktop_input::PumpFor(30);
    }

    // The application button at index 0 of the ribbon's controls, with a popup of two commands.
    CQTKRibbonControlSystemButton* AddSystemButton(const wchar_t* caption)
    {
        m_pButton = new CQTKRibbonControlSystemButton();
        m_pButton->Caption = caption;
        m_pRibbon->GetControls()->InsertWithId(m_pButton, kSystemButtonId, L"", 0);
        m_pRibbon->m_pSystemButton = m_pButton;
        // The blank look gives the round button no size of its own: the ribbon's explicit one.
        m_pRibbon->m_szSystemButton = CSize(40, 36);
        CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
        pPopup->CommandBars = &m_host.Manager();
        pPopup->GetControls()->SetCommandBars(&m_host.Manager());
        pPopup->GetControls()->Add(qtkControlButton, 5101)->AssignCaption(L"&Open");
        pPopup->GetControls()->Add(qtkControlButton, 5102)->AssignCaption(L"&Print");
        m_pButton->SetCommandBar(pPopup);
        pPopup->InternalRelease();  // the button keeps its own reference
        m_host.Relayout();
        return m_pButton;
    }

    void FocusFrame()
    {
        m_host.m_host.Activate();
        ::SetFocus(m_host.FrameHwnd());
        desktop_input::PumpFor(50);
    }
    void PressAlt(AltRoad road)
    {
        if (road == AltRoad::PostedSystemKeys) {
            // Repeat count 1, the Alt key's scan code, the context bit (Alt is down); the release
            // adds the previous-state and transition bits.
            ::PostMessageW(m_host.FrameHwnd(), WM_SYSKEYDOWN, VK_MENU, 0x20380001);
            ::PostMessageW(m_host.FrameHwnd(), WM_SYSKEYUP, VK_MENU, (LPARAM)0xC0380001);
        } else {
            desktop_input::SendKey(VK_MENU, FALSE);
            desktop_input::SendKey(VK_MENU, TRUE);
        }
        desktop_input::PumpFor(200);
    }
    static void TypeKey(WORD vk)
    {
        desktop_input::SendKey(vk, FALSE);
        desktop_input::SendKey(vk, TRUE);
        desktop_input::PumpFor(200);
    }
    // The shown tip windows, by target.
    std::vector<CQTKKeyboardTip*> ShownTipsFor(CObject* pTarget)
    {
        std::vector<CQTKKeyboardTip*> found;
        for (INT_PTR i = 0; i < m_host.Manager().KeyboardTips.GetSize(); ++i) {
            CQTKKeyboardTip* pTip = m_host.Manager().KeyboardTips[i];
            if (pTip->Target == pTarget && pTip->GetSafeHwnd() && ::IsWindowVisible(pTip->GetSafeHwnd()))
                found.push_back(pTip);
        }
        return found;
    }
    // The screen centre of a control of the ribbon.
    CPoint ScreenCentre(CQTKControl* pControl)
    {
        CPoint pt = pControl->GetRect().CenterPoint();
        m_pRibbon->ClientToScreen(&pt);
        return pt;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonTab* m_pHome = nullptr;
    CQTKRibbonTab* m_pView = nullptr;
    CQTKControl* m_pMagnify = nullptr;
    CQTKRibbonControlSystemButton* m_pButton = nullptr;
};

// Alt, by either road, puts the ribbon into tracking with its tab strip focused and shows the
// level-1 tips as windows over the tabs; the tab's tip letter then selects that tab and brings up
// the tips of its groups.
TEST_F(RibbonRealKeysTest, AltShowsTheTipsAndATabsLetterOpensThatTab)
{
    struct Row
    {
        const char* name;
        AltRoad road;
    } rows[] = {
        {"Alt posted as system keys", AltRoad::PostedSystemKeys},
        {"Alt as keyboard input", AltRoad::KeyboardInput},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FocusFrame();
        PressAlt(row.road);
        EXPECT_EQ(1, m_pRibbon->GetTrackingMode());
        EXPECT_TRUE(m_pRibbon->GetControlTab()->IsFocused());
        EXPECT_EQ(m_pRibbon, m_host.Manager().KeyboardTipBar);
        EXPECT_EQ(1, m_host.Manager().KeyboardTipLevel);
        const std::vector<CQTKKeyboardTip*> home = ShownTipsFor(m_pHome);
        const std::vector<CQTKKeyboardTip*> view = ShownTipsFor(m_pView);
        ASSERT_EQ(1u, home.size());
        ASSERT_EQ(1u, view.size());
        EXPECT_EQ("H", Narrow(home[0]->TipText));
        EXPECT_EQ("V", Narrow(view[0]->TipText));
        // The tip window stands centred under the middle of its tab.
        CRect rcTab = m_pView->GetRect();
        m_pRibbon->ClientToScreen(&rcTab);
        CRect rcTip;
        ::GetWindowRect(view[0]->GetSafeHwnd(), &rcTip);
        EXPECT_LE(std::abs(rcTip.CenterPoint().x - rcTab.CenterPoint().x), 1);
        EXPECT_TRUE(ShownTipsFor(m_pMagnify).empty()) << "group tips wait for level 2";

        TypeKey('V');
        EXPECT_EQ(m_pView, m_pRibbon->GetSelectedTab());
        EXPECT_EQ(2, m_host.Manager().KeyboardTipLevel);
        const std::vector<CQTKKeyboardTip*> magnify = ShownTipsFor(m_pMagnify);
        ASSERT_EQ(1u, magnify.size());
        EXPECT_EQ("N", Narrow(magnify[0]->TipText));
        EXPECT_TRUE(ShownTipsFor(m_pView).empty());

        // Back to the start for the next row.
        m_host.Manager().DestroyKeyboardTips();
        m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        m_pRibbon->GetControlTab()->SetFocused(FALSE);
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pHome);
        m_pRibbon->ShowTabGroups(m_pHome);
        m_host.Relayout();
    }
}

// The system button's level-1 tip: its caption's letter unless it has a tip text of its own, a
// window centred on the button, shown dimmed when the button is disabled; typing it opens the
// button's popup, and a disabled button's tip runs nothing.
TEST_F(RibbonRealKeysTest, TheSystemButtonsTipSitsOnItsCentreAndOpensItsPopup)
{
    struct Row
    {
        const char* name;
        const wchar_t* caption;
        const wchar_t* keyboardTip;
        BOOL enabled;
        const char* text;
        WORD key;
    } rows[] = {
        {"the caption's mnemonic", L"&File", L"", TRUE, "F", 'F'},
        {"the caption's first letter", L"Menu", L"", TRUE, "M", 'M'},
        {"its own tip text wins", L"&File", L"Q", TRUE, "Q", 'Q'},
        {"disabled: shown dimmed, runs nothing", L"&File", L"", FALSE, "F", 'F'},
    };
    AddSystemButton(L"&File");
    ASSERT_FALSE(m_pButton->GetRect().IsRectEmpty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_pButton->Caption = row.caption;
        m_pButton->KeyboardTip = row.keyboardTip;
        m_pButton->Enabled = row.enabled;
        FocusFrame();
        PressAlt(AltRoad::KeyboardInput);
        ASSERT_EQ(m_pRibbon, m_host.Manager().KeyboardTipBar);

        const std::vector<CQTKKeyboardTip*> tips = ShownTipsFor(m_pButton);
        ASSERT_EQ(1u, tips.size());
        CQTKKeyboardTip* pTip = tips[0];
        EXPECT_EQ(row.text, Narrow(pTip->TipText));
        EXPECT_EQ(row.enabled, pTip->Enabled);
        EXPECT_EQ(QTK_TIP_ALIGN_CENTER | QTK_TIP_ALIGN_VCENTER, pTip->Align);
        CRect rcTip;
        ::GetWindowRect(pTip->GetSafeHwnd(), &rcTip);
        const CPoint centre = ScreenCentre(m_pButton);
        EXPECT_LE(std::abs(rcTip.CenterPoint().x - centre.x), 1);
        EXPECT_LE(std::abs(rcTip.CenterPoint().y - centre.y), 1);
        // A disabled tip is a see-through window.
        EXPECT_EQ(!row.enabled, (::GetWindowLongW(pTip->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0);

        TypeKey(row.key);
        EXPECT_EQ(row.enabled, m_pButton->IsPopupOpen());

        // Back to the start for the next row.
        m_pButton->SetPopupOpen(FALSE);
        m_host.Manager().DestroyKeyboardTips();
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        m_pRibbon->GetControlTab()->SetFocused(FALSE);
        desktop_input::PumpFor(50);
    }
}
} // namespace
