// Screens of the small controls under the classic, flat and gradient looks: the grid picker in
// its popup after a drag grew it to 6 x 4, and a bar with a label, a check box and a radio
// button. Saved under build/artefacts/screens/commandbars/theme-<id>/.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/control_selector.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    do {
        PumpMessages();
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}

std::wstring StyleOf(int theme)
{
    return L"theme-" + std::to_wstring(theme);
}

// The screen rectangle of a rectangle in a window's client coordinates, relative to a shot.
RECT InShot(const screen_shots::Shot& shot, HWND window, const CRect& client)
{
    POINT corner = {client.left, client.top};
    ::ClientToScreen(window, &corner);
    RECT rc = {corner.x - shot.window.left, corner.y - shot.window.top, 0, 0};
    rc.right = rc.left + client.Width();
    rc.bottom = rc.top + client.Height();
    return rc;
}

POINT CentreOf(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class ControlScreens : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(GetParam());
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 360));
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
    }

    void TearDown() override
    {
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
        CQTKPaintManager::SetTheme(0);
    }

    HostOwner owner;
    BarHolder bar;
};
} // namespace

TEST_P(ControlScreens, ASelectorGrownToSixByFour)
{
    CQTKControlPopup* table = static_cast<CQTKControlPopup*>(bar->GetControls()->Add(qtkControlPopup, 420));
    table->Caption = L"Table";
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(nullptr);
    CQTKControlSelector* selector = new CQTKControlSelector;
    popup->GetControls()->InsertWithId(selector, 421);
    selector->ItemSize = CSize(20, 20);
    table->SetCommandBar(popup);
    popup->InternalRelease();
    bar->LayOutAsToolbar(400);
    bar->SetPopupIndex(table->GetIndex(), FALSE);
    PumpFor(100);
    ASSERT_TRUE(popup->GetSafeHwnd() && ::IsWindowVisible(popup->GetSafeHwnd()));
    ASSERT_EQ(CSize(5, 4), selector->Grid);

    // A drag past the right edge into the sixth column grows the grid; then the pointer rests
    // over three columns and two rows.
    const CRect cells = selector->GetRect();
    ASSERT_TRUE(selector->GrowTo(CPoint(cells.left + 5 * 20 + 10, cells.top + 3 * 20 + 10)));
    ASSERT_EQ(CSize(6, 4), selector->Grid);
    selector->OnMouseMove(CPoint(cells.left + 2 * 20 + 10, cells.top + 20 + 10));
    ASSERT_EQ(CSize(3, 2), selector->Highlighted);
    PumpFor(100);

    const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", StyleOf(GetParam()), L"selector-grown").empty());

    // The popup grew with the grid: the sixth column is drawn, highlighted cells in the highlight
    // colour, the others in the window colour.
    const CRect grown = selector->GetRect();
    EXPECT_EQ(6 * 20, grown.Width());
    EXPECT_EQ(4 * 20, grown.Height());
    struct Cell
    {
        int column, row;
        int colour;
    };
    const Cell probes[] = {{0, 0, COLOR_HIGHLIGHT}, {2, 1, COLOR_HIGHLIGHT}, {3, 1, COLOR_WINDOW},
                           {2, 2, COLOR_WINDOW},    {5, 3, COLOR_WINDOW},    {5, 0, COLOR_WINDOW}};
    for (const Cell& probe : probes) {
        SCOPED_TRACE(testing::Message() << "cell " << probe.column << "," << probe.row);
        const CRect cell(grown.left + probe.column * 20 + 4, grown.top + probe.row * 20 + 4,
                         grown.left + probe.column * 20 + 16, grown.top + probe.row * 20 + 16);
        const POINT at = CentreOf(InShot(shot, popup->GetSafeHwnd(), cell));
        EXPECT_TRUE(screen_shots::similar(GetIndexedColor(probe.colour), shot.at(at.x, at.y)))
            << screen_shots::hex(shot.at(at.x, at.y));
    }
}

TEST_P(ControlScreens, ALabelACheckBoxAndARadioButton)
{
    bar->GetControls()->Add(qtkControlLabel, 0)->Caption = L"Show:";
    CQTKControl* check = bar->GetControls()->Add(qtkControlCheckBox, 431);
    check->Caption = L"Grid lines";
    check->Checked = 1;
    CQTKControl* unchecked = bar->GetControls()->Add(qtkControlCheckBox, 432);
    unchecked->Caption = L"Rulers";
    CQTKControl* radio = bar->GetControls()->Add(qtkControlRadioButton, 433);
    radio->Caption = L"Inches";
    radio->Checked = 1;
    bar->GetControls()->Add(qtkControlRadioButton, 434)->Caption = L"Centimetres";
    bar->LayOutAsToolbar(460);
    bar->Invalidate();
    PumpFor(100);

    const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", StyleOf(GetParam()), L"label-check-radio").empty());

    // Each control is drawn: its area holds more than the bar's background, and a checked box or
    // radio button differs from its unchecked neighbour's mark.
    const HWND window = bar->GetSafeHwnd();
    const RECT barArea = InShot(shot, window, CRect(0, 0, 460, 8));
    const COLORREF background = screen_shots::dominant(shot, barArea);
    for (int i = 0; i < bar->ControlCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "control " << i);
        const CRect rc = bar->ControlAt(i)->GetRect();
        ASSERT_GT(rc.Width(), 0);
        EXPECT_LT(screen_shots::share(shot, InShot(shot, window, rc), background), 0.995);
    }
    auto markOf = [&](CQTKControl* control) {
        const CRect rc = control->GetRect();
        return InShot(shot, window, CRect(rc.left, rc.top, rc.left + rc.Height(), rc.bottom));
    };
    EXPECT_NE(screen_shots::share(shot, markOf(check), background),
              screen_shots::share(shot, markOf(unchecked), background));
}

INSTANTIATE_TEST_SUITE_P(Themes, ControlScreens, ::testing::Values(0, 1, 2));
