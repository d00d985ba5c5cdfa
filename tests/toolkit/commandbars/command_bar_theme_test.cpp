// The host's two toolbars under theme 0: laid out from their toolbar resources and painted by the
// bar, idle, with a hot button and with a checked one. Pixel checks print the bar's client area
// (WM_PRINTCLIENT) into a DIB section; the screens are saved for looking at them under
// build/artefacts/screens/commandbars/theme-0.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
class ThemeZeroToolbarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(0);
        ASSERT_TRUE(CreateToolbarScene(owner, standard.bar, wide.bar));
    }

    // The bar's client area as the bar paints it.
    void Print(HostBar* bar, DibCanvas& canvas)
    {
        bar->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT);
    }

    void SaveScene(const wchar_t* scene)
    {
        // The first grab after a state change can still show the screen as it was (measured): a
        // warm-up grab goes first.
        PumpMessages();
        screen_shots::capture(owner.m_hWnd);
        const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
        ASSERT_FALSE(shot.empty());
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", scene).empty());
    }

    COLORREF Colour(int index) const { return CQTKPaintManager::GlobalInstance()->LookupColor(index); }

    HostOwner owner;
    BarHolder standard;
    BarHolder wide;
};
} // namespace

TEST_F(ThemeZeroToolbarsTest, IdleBarShowsTheFaceBetweenButtons)
{
    ASSERT_EQ(4, standard->ControlCount());
    const CRect save = standard->ControlAt(1)->GetRect();
    const CRect cut = standard->ControlAt(2)->GetRect();
    // The group start leaves a separator's width between Save and Cut.
    ASSERT_GE(cut.left - save.right, 6);
    EXPECT_EQ(save.right, standard->ControlAt(1)->GetRect().right);
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(standard.bar, canvas);
    const int middle = save.CenterPoint().y;
    EXPECT_EQ(Colour(COLOR_BTNFACE), canvas.At(save.right + 1, middle));
    EXPECT_EQ(Colour(COLOR_BTNFACE), canvas.At(save.CenterPoint().x, save.top + 1));
    SaveScene(L"toolbars-idle");
}

TEST_F(ThemeZeroToolbarsTest, HotButtonIsRaised)
{
    CQTKControl* open = standard->ControlAt(0);
    ASSERT_TRUE(open->SetSelected(1));
    const CRect rc = open->GetRect();
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(standard.bar, canvas);
    const CPoint centre = rc.CenterPoint();
    EXPECT_EQ(Colour(COLOR_3DHIGHLIGHT), canvas.At(centre.x, rc.top));
    EXPECT_EQ(Colour(COLOR_3DHIGHLIGHT), canvas.At(rc.left, centre.y));
    EXPECT_EQ(Colour(COLOR_3DSHADOW), canvas.At(centre.x, rc.bottom - 1));
    EXPECT_EQ(Colour(COLOR_3DSHADOW), canvas.At(rc.right - 1, centre.y));
    // Its neighbour stays flat.
    const CRect save = standard->ControlAt(1)->GetRect();
    EXPECT_EQ(Colour(COLOR_BTNFACE), canvas.At(save.CenterPoint().x, save.top));
    SaveScene(L"toolbars-hot");
}

TEST_F(ThemeZeroToolbarsTest, CheckedButtonShowsTheCheckerboard)
{
    CQTKControl* cut = standard->ControlAt(2);
    cut->SetChecked(TRUE);
    const CRect rc = cut->GetRect();
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(standard.bar, canvas);
    const COLORREF face = Colour(COLOR_BTNFACE);
    const COLORREF light = Colour(COLOR_3DHIGHLIGHT);
    const COLORREF a = canvas.At(rc.left + 1, rc.top + 1);
    const COLORREF b = canvas.At(rc.left + 2, rc.top + 1);
    const COLORREF c = canvas.At(rc.left + 1, rc.top + 2);
    EXPECT_TRUE((a == face && b == light) || (a == light && b == face));
    EXPECT_EQ(b, c);
    EXPECT_EQ(a, canvas.At(rc.left + 2, rc.top + 2));
    // Sunken: shadow on the top edge, highlight on the bottom.
    EXPECT_EQ(Colour(COLOR_3DSHADOW), canvas.At(rc.CenterPoint().x, rc.top));
    EXPECT_EQ(Colour(COLOR_3DHIGHLIGHT), canvas.At(rc.CenterPoint().x, rc.bottom - 1));
    SaveScene(L"toolbars-checked");
}
