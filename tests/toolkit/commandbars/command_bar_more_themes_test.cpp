// The host's toolbars under the visual-style, development-environment, resource and system-frame
// looks (themes 3, 4, 5, 7, 8, 9 and 11): idle, and with a hot, a checked and a pressed button.
// Pixel checks print the bar's client area into a DIB section, at the same points in every look,
// with the colours each look fixes; the screens are saved under
// build/artefacts/screens/commandbars/theme-<id> for looking at them.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
bool Between(COLORREF p, COLORREF a, COLORREF b)
{
    auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(GetRValue(p), GetRValue(a), GetRValue(b)) && in(GetGValue(p), GetGValue(a), GetGValue(b)) &&
           in(GetBValue(p), GetBValue(a), GetBValue(b));
}

class MoreThemesToolbarsTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(GetParam());
        // Wine's own visual style is detected as no scheme: the looks with schemes get the blue
        // one; the resource look keeps its own "none".
        CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
        if (GetParam() != 5) {
            pm->m_nSystemTheme = 1;
            pm->RefreshMetrics();
        }
        ASSERT_TRUE(CreateToolbarScene(owner, standard.bar, wide.bar));
    }
    void TearDown() override { CQTKPaintManager::SetTheme(0); }

    void Print(DibCanvas& canvas) { standard->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT); }

    void SaveScene(const wchar_t* scene)
    {
        for (HostBar* bar : {standard.bar, wide.bar})
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        PumpMessages();
        screen_shots::capture(owner.m_hWnd);
        const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
        ASSERT_FALSE(shot.empty());
        const std::wstring style = L"theme-" + std::to_wstring(GetParam());
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", style.c_str(), scene).empty());
    }

    COLORREF Colour(int index) const { return CQTKPaintManager::GlobalInstance()->LookupColor(index); }

    HostOwner owner;
    BarHolder standard;
    BarHolder wide;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Themes, MoreThemesToolbarsTest, ::testing::Values(3, 4, 5, 7, 8, 9, 11),
                         [](const ::testing::TestParamInfo<int>& info) { return "Theme" + std::to_string(info.param); });

TEST_P(MoreThemesToolbarsTest, HotButtonShowsTheLooksHighlight)
{
    EXPECT_EQ(GetParam(), CQTKPaintManager::GlobalInstance()->GetThemeId());
    CQTKControl* open = standard->ControlAt(0);
    const CRect rc = open->GetRect();
    DibCanvas idle(460, 40, RGB(0, 128, 0));
    Print(idle);
    SaveScene(L"toolbars-idle");
    ASSERT_TRUE(open->SetSelected(1));
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(canvas);
    const CPoint centre = rc.CenterPoint();
    const COLORREF edge = canvas.At(rc.left, centre.y), inside = canvas.At(rc.left + 1, rc.top + 1);
    switch (GetParam()) {
    case 3:
        // Wine's style draws the hot button; its art is not asserted.
        EXPECT_NE(idle.At(rc.left + 2, centre.y), canvas.At(rc.left + 2, centre.y));
        break;
    case 4:
    case 7:
        // The gradient look's blue scheme.
        EXPECT_EQ(RGB(0, 0, 128), edge);
        EXPECT_TRUE(Between(inside, RGB(255, 244, 200), RGB(255, 212, 151)));
        break;
    case 5:
        // No style loaded: the gradient look's derived, flat state colours.
        EXPECT_EQ(Colour(32), edge);
        EXPECT_EQ(Colour(31), inside);
        break;
    case 8:
        // The classic raised frame.
        EXPECT_EQ(Colour(20), edge);
        EXPECT_EQ(Colour(16), canvas.At(rc.right - 1, centre.y));
        break;
    case 9:
        EXPECT_EQ(RGB(231, 195, 99), edge);
        EXPECT_TRUE(Between(inside, RGB(255, 252, 242), RGB(255, 236, 181)));
        break;
    case 11:
        EXPECT_EQ(Colour(32), edge);
        EXPECT_EQ(Colour(31), inside);
        break;
    }
    SaveScene(L"toolbars-hot");
}

TEST_P(MoreThemesToolbarsTest, CheckedAndPressedButtons)
{
    DibCanvas idle(460, 40, RGB(0, 128, 0));
    Print(idle);
    CQTKControl* cut = standard->ControlAt(2);
    cut->SetChecked(TRUE);
    CQTKControl* paste = standard->ControlAt(3);
    paste->Pressed = 2;
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(canvas);
    const CRect checked = cut->GetRect(), pressed = paste->GetRect();
    const COLORREF checkedInside = canvas.At(checked.left + 1, checked.top + 1);
    const COLORREF pressedInside = canvas.At(pressed.left + 1, pressed.top + 1);
    switch (GetParam()) {
    case 4:
    case 7:
        EXPECT_TRUE(Between(checkedInside, RGB(255, 213, 140), RGB(255, 173, 85)));
        EXPECT_TRUE(Between(pressedInside, RGB(254, 142, 75), RGB(255, 209, 139)));
        break;
    case 9:
        EXPECT_TRUE(Between(checkedInside, RGB(255, 251, 241), RGB(255, 238, 190)));
        EXPECT_EQ(RGB(255, 232, 166), pressedInside);
        break;
    case 5:
    case 11:
        EXPECT_EQ(Colour(36), checkedInside);
        EXPECT_EQ(Colour(33), pressedInside);
        break;
    case 8:
        // Classic: the pressed button sinks (shadow at its top-left).
        EXPECT_EQ(Colour(16), canvas.At(pressed.left, pressed.CenterPoint().y));
        break;
    case 3:
    {
        // Wine's style draws both states over the idle bar, somewhere inside each button.
        auto changed = [&](const CRect& rc) {
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x)
                    if (idle.At(x, y) != canvas.At(x, y))
                        return true;
            return false;
        };
        EXPECT_TRUE(changed(checked));
        EXPECT_TRUE(changed(pressed));
        break;
    }
    }
    SaveScene(L"toolbars-checked-pressed");
}
