// Tool tips of controls in popups: a popup bar answers the tip machinery only where the manager
// asks for tips in popups or the control asks for its own tip.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"

using namespace bar_host;

TEST(PopupToolTipsTest, PopupBarsGiveTipsWhereTheManagerOrTheControlAsks)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(60, 60, 400, 120));
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 380, 40)));
    const UINT ids[] = {ID_HOST_OPEN};
    ASSERT_TRUE(bar->SetButtons(ids, 1));
    bar->LayOutAsToolbar(380);
    bar->Type = qtkBarTypePopup;
    CQTKControl* open = bar->ControlAt(0);
    const CPoint point = open->GetRect().CenterPoint();

    QTKManagerStandIn standIn;
    CQTKCommandBars* manager = QTKManagerRegisterStandIn(&standIn);
    struct Case
    {
        const char* name;
        bool withManager;
        BOOL toolTips;
        BOOL inPopups;
        DWORD flags;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"no manager, a plain control", false, TRUE, FALSE, 0, -1},
        {"no manager, the control asks for its tip", false, TRUE, FALSE, qtkFlagShowPopupBarToolTip, ID_HOST_OPEN},
        {"the manager asks for tips in popups", true, TRUE, TRUE, 0, ID_HOST_OPEN},
        {"the manager does not", true, TRUE, FALSE, 0, -1},
        {"the manager shows no tips at all", true, FALSE, TRUE, qtkFlagShowPopupBarToolTip, -1},
        {"the control asks under a manager", true, TRUE, FALSE, qtkFlagShowPopupBarToolTip, ID_HOST_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->CommandBars = c.withManager ? manager : nullptr;
        standIn.toolTips.toolTips = c.toolTips;
        standIn.toolTips.toolTipsInPopups = c.inPopups;
        open->SetFlags(c.flags);
        EXPECT_EQ(c.expected, bar->OnToolHitTest(point, nullptr));
    }
    bar->CommandBars = nullptr;
    QTKManagerUnregisterStandIn(&standIn);
}
