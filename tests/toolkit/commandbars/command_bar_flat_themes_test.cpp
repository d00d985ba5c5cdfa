// The host's two toolbars under the flat look (theme 1) and the gradient look (theme 2): idle,
// with a hot, a checked and a pressed button. Pixel checks print the bar's client area
// (WM_PRINTCLIENT) into a DIB section; the screens are saved for looking at them under
// build/artefacts/screens/commandbars/theme-1 and theme-2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/office2003_theme.h"

using namespace bar_host;

namespace
{
class FlatThemeToolbarsTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The theme is set before CreateToolbarScene builds the bars, so they are created under
        // the look being tested.
        CQTKPaintManager::SetTheme(GetParam());
        // Wine's own visual style is detected as no scheme: pin the blue one.
        CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
        pm->m_nSystemTheme = 1;
        // RefreshMetrics runs after the system theme is pinned, so the metrics are recomputed with
        // that value.
        pm->RefreshMetrics();
        // A failed ASSERT here stops the test before its body runs.
        ASSERT_TRUE(CreateToolbarScene(owner, standard.bar, wide.bar));
    }
    // Theme 0 is restored so later tests do not inherit this look.
    void TearDown() override { CQTKPaintManager::SetTheme(0); }

    // PRF_CLIENT prints only the client area, so canvas pixels use the same client coordinates
    // that the controls' GetRect returns.
    void Print(HostBar* bar, DibCanvas& canvas) { bar->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT); }

    void SaveScene(const wchar_t* scene)
    {
        // The first grab after a state change can still show the screen as it was: warm up first.
        for (HostBar* bar : {standard.bar, wide.bar})
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        PumpMessages();
        // This first capture is thrown away as the warm-up; only the second one is checked and
        // saved.
        screen_shots::capture(owner.m_hWnd);
        const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
        ASSERT_FALSE(shot.empty());
        // The folder is named after the parameter, for example theme-2.
        const std::wstring style = L"theme-" + std::to_wstring(GetParam());
        // An empty result from save means nothing was written.
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", style.c_str(), scene).empty());
    }

    // Looks up a colour index in the global paint manager's table for the current theme.
    COLORREF Colour(int index) const { return CQTKPaintManager::GlobalInstance()->LookupColor(index); }

    HostOwner owner;
    BarHolder standard;
    BarHolder wide;
};

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each channel may differ by at most tolerance, inclusive. With 16, a red of 100 against 116
    // passes and against 117 fails.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool Between(COLORREF p, COLORREF a, COLORREF b)
{
    // Each channel must lie in the closed range between the two ends, in either order. For
    // example, a red of 150 lies between 221 and 129.
    auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(GetRValue(p), GetRValue(a), GetRValue(b)) && in(GetGValue(p), GetGValue(a), GetGValue(b)) &&
           in(GetBValue(p), GetBValue(a), GetBValue(b));
}
}  // namespace

// Runs every test once with theme 1 and once with theme 2, named Theme1 and Theme2.
INSTANTIATE_TEST_SUITE_P(Themes, FlatThemeToolbarsTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Theme" + std::to_string(info.param); });

TEST_P(FlatThemeToolbarsTest, IdleToolbarsShowTheirFace)
{
    ASSERT_EQ(4, standard->ControlCount());
    // Control 1's rectangle anchors the probe into the gap to its right.
    const CRect save = standard->ControlAt(1)->GetRect();
    CRect client;
    standard->GetClientRect(&client);
    // The canvas starts green, so pixels the bar does not print stay visibly green.
    DibCanvas canvas(client.Width(), client.Height(), RGB(0, 128, 0));
    Print(standard.bar, canvas);
    // One pixel right of control 1, on its middle row, should show the bar's own face rather than
    // a button.
    const COLORREF between = canvas.At(save.right + 1, save.CenterPoint().y);
    if (GetParam() == 1) {
        EXPECT_EQ(Colour(30), between);
        // The one-pixel frame in the button face with rounded corners.
        EXPECT_EQ(Colour(15), canvas.At(client.Width() / 2, 0));
        EXPECT_EQ(Colour(15), canvas.At(1, 1));
    } else {
        // The blue strip: its face between the gradient's ends, and the shadow line at the bottom.
        EXPECT_TRUE(Between(between, RGB(221, 236, 254), RGB(129, 169, 226)));
        EXPECT_EQ(RGB(59, 97, 156), canvas.At(client.Width() / 2, client.Height() - 1));
    }
    SaveScene(L"toolbars-idle");
}

TEST_P(FlatThemeToolbarsTest, HotButtonShowsTheHighlight)
{
    CQTKControl* open = standard->ControlAt(0);
    // SetSelected(1) makes the control hot; the ASSERT requires it to report success.
    ASSERT_TRUE(open->SetSelected(1));
    const CRect rc = open->GetRect();
    // The canvas has a fixed 460 by 40 size, so anything the bar prints outside that area is lost.
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(standard.bar, canvas);
    const CPoint centre = rc.CenterPoint();
    // The edge is the leftmost column on the middle row; inside is the pixel one step in from the
    // top-left corner.
    const COLORREF edge = canvas.At(rc.left, centre.y), inside = canvas.At(rc.left + 1, rc.top + 1);
    if (GetParam() == 1) {
        EXPECT_EQ(Colour(32), edge);
        EXPECT_EQ(Colour(31), inside);
        // The colour manager's hot fill starts as 30% highlight and 70% window.
        const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), window = ::GetSysColor(COLOR_WINDOW);
        // Adding 50 before dividing rounds to nearest. With a highlight of 0 and a window of 255,
        // the result is (0 + 17850 + 50) / 100 = 179.
        auto mix = [](int h, int w) { return (h * 30 + w * 70 + 50) / 100; };
        const COLORREF rule = RGB(mix(GetRValue(highlight), GetRValue(window)),
                                  mix(GetGValue(highlight), GetGValue(window)),
                                  mix(GetBValue(highlight), GetBValue(window)));
        // Up to 16 per channel of difference from the computed mix is accepted; on failure both
        // values print in hex.
        EXPECT_TRUE(Near(inside, rule, 16)) << std::hex << inside << " against " << rule;
        // Together with the first check, this requires that colour 32 is the system highlight
        // colour.
        EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), edge);
    } else {
        EXPECT_EQ(RGB(0, 0, 128), edge);
        EXPECT_TRUE(Between(inside, RGB(255, 244, 200), RGB(255, 212, 151)));
    }
    SaveScene(L"toolbars-hot");
}

TEST_P(FlatThemeToolbarsTest, CheckedAndPressedButtons)
{
    CQTKControl* cut = standard->ControlAt(2);
    cut->SetChecked(TRUE);
    CQTKControl* paste = standard->ControlAt(3);
    paste->Pressed = 2;
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(standard.bar, canvas);
    // Both buttons are probed at their left column on the middle row and one pixel in from the
    // top-left corner.
    const CRect checked = cut->GetRect(), pressed = paste->GetRect();
    const COLORREF checkedInside = canvas.At(checked.left + 1, checked.top + 1);
    const COLORREF pressedInside = canvas.At(pressed.left + 1, pressed.top + 1);
    if (GetParam() == 1) {
        EXPECT_EQ(Colour(37), canvas.At(checked.left, checked.CenterPoint().y));
        EXPECT_EQ(Colour(36), checkedInside);
        EXPECT_EQ(Colour(50), canvas.At(pressed.left, pressed.CenterPoint().y));
        EXPECT_EQ(Colour(33), pressedInside);
    } else {
        EXPECT_TRUE(Between(checkedInside, RGB(255, 213, 140), RGB(255, 173, 85)));
        EXPECT_TRUE(Between(pressedInside, RGB(254, 142, 75), RGB(255, 209, 139)));
    }
    SaveScene(L"toolbars-checked-pressed");
}

namespace
{
// The client area of a bar window printed by the bar itself into a DIB section.
void PrintInto(CQTKCommandBar* bar, DibCanvas& canvas)
{
    // Does the same as the fixture's Print, but works for any command bar, popup bars included.
    bar->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT);
}

screen_shots::Shot ShotOf(const DibCanvas& canvas)
{
    // Copies the canvas row by row, so pixel (x, y) ends up at index y * width + x.
    screen_shots::Shot shot;
    shot.width = canvas.width();
    shot.height = canvas.height();
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(canvas.At(x, y));
    return shot;
}

// Builds its menus in the test; each popup bar made by Menu is kept in popups and released in
// TearDown.
class FlatThemeMenuTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(GetParam());
        CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
        pm->m_nSystemTheme = 1;
        pm->RefreshMetrics();
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 260));
        ::SetForegroundWindow(owner.m_hWnd);
    }
    void TearDown() override
    {
        // The submenu is closed before its parent; controls that were never created or opened are
        // skipped.
        for (CQTKControlPopup* control : {sub, file}) {
            if (control && control->IsPopupOpen())
                control->SetPopupOpen(FALSE);
        }
        // Pending messages from closing are handled before the popup bars they refer to are
        // released.
        PumpMessages();
        for (CQTKCommandBar* bar : popups)
            bar->InternalRelease();
        CQTKPaintManager::SetTheme(0);
    }

    CQTKPopupBar* Menu(std::initializer_list<const wchar_t*> captions, int firstId)
    {
        // Owner and site are both the host owner. Captions get consecutive ids from firstId, so
        // 300 with two captions gives 300 and 301.
        CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(nullptr);
        bar->OwnerWindow = &owner;
        bar->SiteWindow = &owner;
        int id = firstId;
        for (const wchar_t* caption : captions)
            bar->GetControls()->Add(qtkControlButton, id++)->Caption = caption;
        popups.push_back(bar);
        return bar;
    }

    CQTKControlPopup* PopupOn(CQTKCommandBar* bar, const wchar_t* caption, CQTKCommandBar* opens)
    {
        // Adds a popup control with the given caption, which opens the given bar. A null bar gives
        // an item with nothing to open, as the Edit item has.
        auto* control = new CQTKControlPopup();
        bar->GetControls()->InsertWithId(control, 0);
        control->Type = qtkControlPopup;
        control->Caption = caption;
        control->SetCommandBar(opens);
        return control;
    }

    HostOwner owner;
    BarHolder menuBar;
    std::vector<CQTKCommandBar*> popups;
    CQTKControlPopup* file = nullptr;
    CQTKControlPopup* sub = nullptr;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Themes, FlatThemeMenuTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Theme" + std::to_string(info.param); });

TEST_P(FlatThemeMenuTest, AnOpenMenuAndItsSubmenuJoinTheirItems)
{
    CQTKPopupBar* recent = Menu({L"First.txt", L"Second.txt"}, 300);
    CQTKPopupBar* fileMenu = Menu({L"&Open", L"&Save", L"&Ruler"}, 200);
    fileMenu->ControlAt(2)->Checked = 1;
    sub = PopupOn(fileMenu, L"Recent &files", recent);
    menuBar->Type = qtkBarTypeMenuBar;
    file = PopupOn(menuBar.bar, L"&File", fileMenu);
    PopupOn(menuBar.bar, L"&Edit", nullptr);
    // The menu bar's window is created only after its controls are in place; it is then laid out
    // for a width of 460.
    ASSERT_TRUE(menuBar->CreateChild(&owner, CRect(0, 0, 460, 26)));
    menuBar->Position = qtkBarTop;
    menuBar->LayOutAsToolbar(460);
    PumpMessages();

    // File is made hot before its menu opens; sub is treated the same way below.
    file->Selected = 1;
    ASSERT_TRUE(file->SetPopupOpen(TRUE));
    PumpMessages();
    // Checking visibility confirms that the popup window really opened, not just that SetPopupOpen
    // returned true.
    ASSERT_TRUE(fileMenu->m_hWnd && ::IsWindowVisible(fileMenu->m_hWnd));
    sub->Selected = 1;
    ASSERT_TRUE(sub->SetPopupOpen(TRUE));
    PumpMessages();
    ASSERT_TRUE(recent->m_hWnd && ::IsWindowVisible(recent->m_hWnd));

    // One scene: the owner's client area with each open window printed where it is.
    POINT origin = {0, 0};
    ::ClientToScreen(owner.m_hWnd, &origin);
    DibCanvas scene(480, 260, RGB(128, 128, 128));
    CQTKPaintManager* pm = CQTKPaintManager::GlobalInstance();
    const COLORREF frame = pm->LookupColor(43);
    // Where the menu meets the File item, its top row is expected in colour 30 under theme 1 and
    // colour 41 under theme 2.
    const COLORREF join = pm->LookupColor(GetParam() == 1 ? 30 : 41);
    for (CQTKCommandBar* bar : {static_cast<CQTKCommandBar*>(menuBar.bar), static_cast<CQTKCommandBar*>(fileMenu),
                                static_cast<CQTKCommandBar*>(recent)}) {
        CRect window;
        ::GetWindowRect(bar->m_hWnd, &window);
        // Magenta marks any pixel the bar does not print.
        DibCanvas part(window.Width(), window.Height(), RGB(255, 0, 255));
        PrintInto(bar, part);
        ::BitBlt(scene.dc(), window.left - origin.x, window.top - origin.y, window.Width(), window.Height(), part.dc(),
                 0, 0, SRCCOPY);
        if (bar != fileMenu)
            continue;
        // The menu's top edge opens where it meets the File item.
        CRect item = file->GetRect();
        // The item is moved into screen coordinates so it can be compared with window.left + x.
        menuBar->ClientToScreen(&item);
        const int y = 0;
        int gap = 0, framed = 0;
        for (int x = 0; x < window.Width(); ++x) {
            const int screenX = window.left + x;
            const COLORREF c = part.At(x, y);
            // Join pixels are counted strictly inside the item's span, and only when the menu's
            // top lies above the item's bottom. Frame pixels are counted from item.right + 1
            // onward, so item.right - 1 and item.right fall in neither group.
            if (screenX > item.left && screenX < item.right - 1 && window.top < item.bottom)
                gap += c == join;
            else if (screenX >= item.right + 1)
                framed += c == frame;
        }
        // More than half of the item's width must show the join colour.
        EXPECT_GT(gap, item.Width() / 2) << "the join along the item";
        // Every column from item.right + 1 to window.right - 1 must be framed. With window.right
        // 200 and item.right 50, that is columns 51 to 199: 149 = 200 - 50 - 1.
        EXPECT_EQ(window.right - item.right - 1, framed) << "the frame beside it";
    }
    const std::wstring style = L"theme-" + std::to_wstring(GetParam());
    // The composed scene, not a screen grab, is saved as menu-open-with-submenu.
    EXPECT_FALSE(screen_shots::save(ShotOf(scene), L"commandbars", style.c_str(), L"menu-open-with-submenu").empty());
}
