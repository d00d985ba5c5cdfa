// Screens of a docked toolbar with a hot, a checked and a pressed button under the style-driven,
// Windows and Visual Studio 2012 to 2022 looks (ids 12 to 21), saved under each id; pixel checks
// at the same points use the colours those looks fix without a style.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const DWORD kDockedCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | 0x02 | QTKLayoutHideOverflow;

struct Look
{
    int id;
    COLORREF face, hot, checked, pressed;
};

// The docked toolbar's face and the hot, checked and pressed fills, typed from each look (a host
// without a frame hook counts as an inactive frame for the Windows 11 face).
const Look kLooks[] = {
    {12, RGB(255, 255, 255), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
    {13, RGB(239, 239, 242), RGB(254, 254, 254), RGB(240, 239, 241), RGB(0, 122, 204)},
    {14, RGB(239, 239, 242), RGB(254, 254, 254), RGB(240, 239, 241), RGB(0, 122, 204)},
    {15, RGB(45, 45, 48), RGB(62, 62, 64), RGB(45, 45, 48), RGB(1, 120, 208)},
    {16, RGB(255, 255, 255), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
    {17, RGB(255, 255, 255), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
    {18, RGB(255, 255, 255), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
    {19, RGB(255, 255, 255), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
    {20, RGB(255, 255, 255), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
    {21, RGB(243, 243, 243), RGB(213, 225, 242), RGB(194, 213, 242), RGB(163, 189, 227)},
};

std::string Hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}
}  // namespace

TEST(ModernThemeScreens, ADockedToolbarWithHotCheckedAndPressedButtonsUnderEveryModernLook)
{
    for (const Look& look : kLooks) {
        SCOPED_TRACE("theme " + std::to_string(look.id));
        HostOwner owner;
        ASSERT_TRUE(owner.CreateOwner(40, 40, 420, 120));
        CQTKPaintManager::SetTheme(look.id);
        CQTKToolBar* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
        bar->SiteWindow = &owner;
        bar->OwnerWindow = &owner;
        bar->Position = qtkBarTop;
        ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
        ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
        const CSize size = bar->CalcDockingLayout(32767, kDockedCommit);
        bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        CQTKControls* controls = bar->GetControls();
        ASSERT_GE(controls->GetCount(), 4);
        CQTKControl* hot = controls->ControlAt(0);
        CQTKControl* checked = controls->ControlAt(1);
        CQTKControl* pressed = controls->ControlAt(2);
        hot->Selected = 1;
        checked->Checked = 1;
        pressed->Pressed = 2;

        ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        PumpMessages();
        const screen_shots::Shot shot = screen_shots::capture(bar->m_hWnd);
        ASSERT_FALSE(shot.empty());
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-" + std::to_wstring(look.id), L"toolbar-states")
                         .empty());
        auto inside = [&](CQTKControl* control) {
            const CRect rc = control->GetRect();
            return shot.at(rc.left + 2, rc.top + 2);
        };
        EXPECT_EQ(Hex(look.hot), Hex(inside(hot))) << "hot button";
        EXPECT_EQ(Hex(look.checked), Hex(inside(checked))) << "checked button";
        EXPECT_EQ(Hex(look.pressed), Hex(inside(pressed))) << "pressed button";
        // Above the buttons, inside the bar's one-pixel frame, the face shows.
        EXPECT_EQ(Hex(look.face), Hex(shot.at(hot->GetRect().CenterPoint().x, 1))) << "bar face";
        bar->InternalRelease();
    }
    CQTKPaintManager::SetTheme(0);
}
