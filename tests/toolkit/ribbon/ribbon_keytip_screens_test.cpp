// Screenshots of the ribbon's keyboard tips in the host frame, in the image theme with the
// fixture style: level 1 (quick access and tabs) and level 2 (the groups of the selected tab).
// Each shot is checked against one taken without tips: every shown tip window changes the
// screen where it stands, and nowhere lies outside the frame.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
class RibbonKeyTipScreens : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    }
    void TearDown() override { ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI"); }
};

void AddTabWithGroups(CQTKRibbonBar* pRibbon, const wchar_t* caption, int nFirstId)
{
    CQTKRibbonControlTab* pTabs = pRibbon->GetControlTab();
    CQTKRibbonTab* pTab = new CQTKRibbonTab();
    pTab->m_strCaption = caption;
    pTab->m_pRibbonBar = pRibbon;
    pTab->m_pParent = pRibbon;
    pTabs->InsertItemAt(pTabs->GetItemCount(), pTab);
    const wchar_t* groups[] = {L"Clipboard", L"Font", L"Editing"};
    const wchar_t* buttons[] = {L"Paste", L"Cut", L"Copy", L"Bold", L"Italic", L"Find", L"Replace"};
    int nButton = 0;
    for (int g = 0; g < 3; ++g) {
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroup->Caption = groups[g];
        pTab->GetGroups()->InsertAt(g, pGroup);
        for (int i = 0; i < (g == 1 ? 3 : 2); ++i) {
            CQTKControlButton source;
            source.Id = nFirstId + nButton;
            source.Caption = buttons[nButton++ % 7];
            pGroup->InsertCopyAt(&source, -1);
        }
    }
}

TEST_P(RibbonKeyTipScreens, EveryShownTipIsOnTheScreenOverTheRibbon)
{
    const int level = GetParam();
    ribbon_host::RibbonHost host(6);
    ASSERT_TRUE(host.Create(CRect(40, 40, 840, 440)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    ::SetWindowTextW(host.FrameHwnd(), L"Key tips");
    AddTabWithGroups(pRibbon, L"&Home", 1000);
    AddTabWithGroups(pRibbon, L"&Insert", 1100);
    AddTabWithGroups(pRibbon, L"&View", 1200);
    for (int i = 0; i < 3; ++i) {
        CQTKControlButton* pQuick = new CQTKControlButton();
        pQuick->Caption = L"Quick";
        pRibbon->GetQuickAccessControls()->InsertWithId(pQuick, 1300 + i);
    }
    pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
    pRibbon->ShowTabGroups(pRibbon->GetSelectedTab());
    host.Relayout();
    desktop_input::PumpFor(100);

    const screen_shots::Shot before = screen_shots::capture(host.FrameHwnd());
    ASSERT_FALSE(before.empty());

    CQTKCommandBars& manager = host.Manager();
    manager.Options->KeyboardTips = TRUE;
    ASSERT_TRUE(pRibbon->OnSystemKey(VK_MENU));
    manager.ShowKeyboardTips(pRibbon, level);
    desktop_input::PumpFor(100);
    ASSERT_GT(manager.KeyboardTips.GetSize(), 0);

    // The tips are windows of their own above the frame: the shot is taken from the screen
    // without repainting the frame over them.
    screen_shots::Shot after = screen_shots::capture(host.FrameHwnd());
    ASSERT_FALSE(after.empty());
    ribbon_host::SaveCheckedShot(after, L"keytips", level == 1 ? L"level1" : L"level2");

    int shown = 0;
    for (INT_PTR i = 0; i < manager.KeyboardTips.GetSize(); ++i) {
        CQTKKeyboardTip* pTip = manager.KeyboardTips[i];
        if (!pTip->Visible || pTip->GetSafeHwnd() == nullptr)
            continue;
        ++shown;
        std::string text;
        for (int c = 0; c < pTip->TipText.GetLength(); ++c)
            text += (char)pTip->TipText[c];
        SCOPED_TRACE(text);
        EXPECT_TRUE(::IsWindowVisible(pTip->GetSafeHwnd()));
        RECT rcTip;
        ::GetWindowRect(pTip->GetSafeHwnd(), &rcTip);
        const RECT inShot = {rcTip.left - after.window.left, rcTip.top - after.window.top,
                             rcTip.right - after.window.left, rcTip.bottom - after.window.top};
        ASSERT_GE(inShot.left, 0);
        ASSERT_GE(inShot.top, 0);
        ASSERT_LE(inShot.right, after.width);
        ASSERT_LE(inShot.bottom, after.height);
        int changed = 0;
        for (int y = inShot.top; y < inShot.bottom; ++y)
            for (int x = inShot.left; x < inShot.right; ++x)
                if (!screen_shots::similar(before.at(x, y), after.at(x, y), 0))
                    ++changed;
        EXPECT_GT(changed, 0) << "the tip window is not on the screen";
        // Drawn in the style's tooltip look: its border colour frames the tip.
        EXPECT_TRUE(screen_shots::similar(after.at(inShot.left, (inShot.top + inShot.bottom) / 2), RGB(101, 103, 105), 2))
            << screen_shots::hex(after.at(inShot.left, (inShot.top + inShot.bottom) / 2));
    }
    // Level 1: the three quick-access numbers and the three tabs; level 2: the seven buttons of
    // the selected tab's groups.
    EXPECT_EQ(level == 1 ? 6 : 7, shown);
    manager.DestroyKeyboardTips();
    pRibbon->SetTrackingMode(0, TRUE, FALSE);
}

INSTANTIATE_TEST_SUITE_P(Levels, RibbonKeyTipScreens, ::testing::Values(1, 2));
} // namespace
