// Where the ribbon's screen tips stand: the tip of a control inside a group is anchored to the
// whole groups row (on the ribbon and in a minimised ribbon's tab popup), so it opens below the
// groups instead of over the neighbouring controls; any other tool keeps the bar's own answer.
// The hit tests are asked with the TOOLINFO forms the toolkit's tooltip context uses: 44 bytes
// with its record for screen tips, 40 bytes for plain tips.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
const int kGroupButtonId = 710;
const int kTabRowButtonId = 720;

// One hit test of a bar at a point, with the TOOLINFO form given; the record starts zeroed.
struct HitResult
{
    INT_PTR id = -1;
    CRect toolRect;
    CRect anchor;
    CQTKControl* pControl = nullptr;
};

HitResult HitTest(const CQTKCommandBar* pBar, CPoint point, UINT cbSize)
{
    QTK_TOOLINFO_EXTENSION record = {};
    TOOLINFOW ti;
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = cbSize;
    ti.lParam = reinterpret_cast<LPARAM>(&record);
    HitResult result;
    result.id = pBar->OnToolHitTest(point, &ti);
    result.toolRect = ti.rect;
    result.anchor = record.rcAnchor;
    result.pControl = record.pControl;
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(ti.lpszText))
        free(ti.lpszText);
    free(record.lpszTitle);
    free(record.lpszDescription);
    return result;
}

// The manager's tooltip context, which its bars take when their windows are made. The manager
// never lets it go itself: the holder outlives the host and its bars.
struct ToolTipContextHolder
{
    ~ToolTipContextHolder()
    {
        if (m_pContext)
            m_pContext->InternalRelease();
    }
    CQTKToolTipContext* m_pContext = nullptr;
};

class RibbonToolTipAnchorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tips.m_pContext = new CQTKToolTipContext();
        m_host.Manager().ToolTipContext = m_tips.m_pContext;
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(40, 40, 840, 540)));
        m_pRibbon = m_host.Ribbon();
        m_host.Manager().Options->ToolTips = TRUE;
        m_host.Manager().Options->ToolTipsInPopups = TRUE;
        m_host.Manager().Options->DisableIfNoHandler = FALSE;

        CQTKRibbonTab* pTab = ribbon_host::AddTab(m_pRibbon, L"Home");
        CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, L"Clipboard");
        CQTKControlButton source;
        source.Id = kGroupButtonId;
        source.Caption = L"Paste";
        source.TooltipText = L"Paste from the clipboard";
        m_pGroupButton = pGroup->InsertCopyAt(&source, -1);

        CQTKControlButton* pTabRowButton = new CQTKControlButton();
        m_pRibbon->GetControls()->InsertWithId(pTabRowButton, kTabRowButtonId, L"Help", -1, FALSE);
        pTabRowButton->TooltipText = L"Help";
        m_pTabRowButton = pTabRowButton;

        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pRibbon->GetControlTab()->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pRibbon->GetSelectedTab());
        m_host.Relayout();
        desktop_input::PumpFor(30);
        ASSERT_TRUE(m_pGroupButton->IsVisible());
        ASSERT_TRUE(m_pTabRowButton->IsVisible());
        ASSERT_EQ(m_tips.m_pContext, m_pRibbon->ToolTipContext);
    }
    void TearDown() override
    {
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon && m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        desktop_input::PumpFor(30);
    }

    ToolTipContextHolder m_tips;
    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKControl* m_pGroupButton = nullptr;
    CQTKControl* m_pTabRowButton = nullptr;
};

TEST_F(RibbonToolTipAnchorTest, AGroupControlsScreenTipStandsBelowTheGroupsRow)
{
    const struct
    {
        const char* name;
        BOOL groupButton;
        UINT cbSize;
        // The record's anchor: the groups row, or left empty.
        BOOL anchoredToGroups;
    } rows[] = {
        {"group control, screen tip", TRUE, QTK_TOOLINFO_SIZE_EXTENDED, TRUE},
        {"group control, plain tip", TRUE, QTK_TOOLINFO_SIZE, FALSE},
        {"tab-row control, screen tip", FALSE, QTK_TOOLINFO_SIZE_EXTENDED, FALSE},
        {"tab-row control, plain tip", FALSE, QTK_TOOLINFO_SIZE, FALSE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKControl* pControl = row.groupButton ? m_pGroupButton : m_pTabRowButton;
        const HitResult hit = HitTest(m_pRibbon, pControl->GetRect().CenterPoint(), row.cbSize);
        ASSERT_NE(-1, hit.id);
        // The hover area is the control's own: moving to a neighbour changes the tip.
        EXPECT_EQ(pControl->GetRect(), hit.toolRect);
        EXPECT_EQ(row.cbSize == QTK_TOOLINFO_SIZE_EXTENDED ? pControl : nullptr, hit.pControl);
        EXPECT_EQ(row.anchoredToGroups ? m_pRibbon->GetGroupsRect() : CRect(0, 0, 0, 0), hit.anchor);
    }
    // Nothing under the point: no tool, nothing anchored.
    const CRect groups = m_pRibbon->GetGroupsRect();
    const HitResult none = HitTest(m_pRibbon, CPoint(groups.right - 3, groups.top + 3), QTK_TOOLINFO_SIZE_EXTENDED);
    EXPECT_EQ(-1, none.id);
    EXPECT_EQ(CRect(0, 0, 0, 0), none.anchor);
}

TEST_F(RibbonToolTipAnchorTest, InAMinimisedRibbonsTabPopupTheTipStandsBelowThePopupsGroups)
{
    // A second tab, whose click opens the popup with its group.
    CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(ribbon_host::AddTab(m_pRibbon, L"View"), L"Window");
    CQTKControlButton source;
    source.Id = kGroupButtonId + 1;
    source.Caption = L"Split";
    source.TooltipText = L"Split the window";
    CQTKControl* pSource = pGroup->InsertCopyAt(&source, -1);
    m_pRibbon->SetRibbonMinimized(TRUE);
    m_host.Relayout();
    CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
    const CPoint tab = pStrip->ItemAt(1)->GetRect().CenterPoint();
    ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tab.x, tab.y));
    ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(tab.x, tab.y));
    desktop_input::PumpFor(150);
    CQTKRibbonTabPopupToolBar* pPopup = DYNAMIC_DOWNCAST(CQTKRibbonTabPopupToolBar, pStrip->GetCommandBar());
    ASSERT_NE(nullptr, pPopup);
    ASSERT_TRUE(pPopup->GetSafeHwnd() && ::IsWindowVisible(pPopup->GetSafeHwnd()));

    // The popup shows a copy of the group: its own button, with the source's id.
    CQTKControl* pCopy = pPopup->GetControls()->FindById(kGroupButtonId + 1);
    ASSERT_NE(nullptr, pCopy);
    ASSERT_NE(pSource, pCopy);
    ASSERT_EQ(m_tips.m_pContext, pPopup->ToolTipContext);
    ASSERT_NE(nullptr, pCopy->RibbonGroup);
    for (UINT cbSize : {QTK_TOOLINFO_SIZE_EXTENDED, QTK_TOOLINFO_SIZE}) {
        SCOPED_TRACE(cbSize);
        const HitResult hit = HitTest(pPopup, pCopy->GetRect().CenterPoint(), cbSize);
        ASSERT_NE(-1, hit.id);
        EXPECT_EQ(pCopy->GetRect(), hit.toolRect);
        EXPECT_EQ(cbSize == QTK_TOOLINFO_SIZE_EXTENDED ? pPopup->m_rcGroups : CRect(0, 0, 0, 0), hit.anchor);
    }
}
} // namespace
