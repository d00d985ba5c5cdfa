// Popups as the user sees them under theme 0, photographed from the screen with the windows
// around them: an open menu with an open submenu, a context menu opened near the bottom of the
// work area, a split button's popup and a rounded popup. Each shot is saved under
// build/artefacts/screens/commandbars/theme-0/ and checked at the frame, the selected row and the
// corners.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
class RoundingTheme : public CQTKCommandBarsOffice2000Theme
{
public:
    BOOL GetRoundedCornerSize(CSize& sz) override
    {
        // Only the width decides. A corner such as 0 x 12 still counts as no rounding, and sz is
        // left untouched.
        if (corner.cx == 0)
            return FALSE;
        sz = corner;
        return TRUE;
    }
    // Only ASplitButtonsPopupAndARoundedPopup changes this, to 12 x 12. Every other popup here is
    // square.
    CSize corner = CSize(0, 0);
};

// Screen coordinates of the whole window, frame included. The captured shots are measured against
// these.
CRect WindowRectOf(CWnd* wnd)
{
    CRect rc;
    wnd->GetWindowRect(&rc);
    return rc;
}

// A theme whose rounded-corner answer can be switched. It starts square, and a test rounds it by
// setting corner before it opens a popup.
class PopupScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        ::SetCursorPos(1000, 10);
        // Shared by every bar of the test. TearDown releases it after the bars, so it outlives
        // each of them.
        theme = new RoundingTheme();
        theme->RefreshMetrics();
    }
    void TearDown() override
    {
        QTKThreadMouseManager()->CloseTrackedPopups();
        // The mouse manager's popups are closed first. Then any bar still tracking is taken out of
        // tracking before its release.
        for (CQTKCommandBar* bar : bars) {
            if (bar->GetTrackingMode() != 0)
                bar->SetTrackingMode(0, TRUE, FALSE);
            bar->InternalRelease();
        }
        theme->InternalRelease();
        PumpMessages();
    }
    // One button per caption, with ids counting up from firstId. For example, {New, Open..., Save,
    // Exit} with 800 gives ids 800 to 803.
    CQTKPopupBar* Menu(std::initializer_list<const wchar_t*> captions, int firstId)
    {
        CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(nullptr);
        bar->OwnerWindow = &owner;
        bar->SiteWindow = &owner;
        bar->SetPaintManager(theme);
        int id = firstId;
        for (const wchar_t* caption : captions)
            bar->GetControls()->Add(qtkControlButton, id++)->Caption = caption;
        bars.push_back(bar);
        return bar;
    }
    // before is passed on as the insert position. The first test relies on 3 putting Recent files
    // at index 3, ahead of Exit.
    CQTKControlPopup* PopupControl(CQTKCommandBar* bar, int type, const wchar_t* caption, CQTKCommandBar* sub,
                                   int before = -1)
    {
        CQTKControlPopup* control = new CQTKControlPopup();
        bar->GetControls()->InsertWithId(control, 0, L"", before);
        control->Type = type;
        control->Caption = caption;
        control->SetCommandBar(sub);
        return control;
    }
    // The bar is not created as a window here; each test calls CreateChild on it itself.
    HostBar* Bar(int type)
    {
        HostBar* bar = new HostBar();
        bar->Type = type;
        bar->SetPaintManager(theme);
        bars.push_back(bar);
        return bar;
    }

    // The popup's frame: face and dark shadow outside, highlight and shadow inside.
    void ExpectRaisedFrame(const screen_shots::Shot& shot, CQTKPopupBar* popup)
    {
        CRect rc = WindowRectOf(popup);
        // The shot's pixel (0,0) is shot.window's top-left corner, so the window rect is moved by
        // that much.
        rc.OffsetRect(-shot.window.left, -shot.window.top);
        const int y = rc.CenterPoint().y;
        const int x = rc.CenterPoint().x;
        // Each side is sampled at its middle, away from the corners.
        struct Edge
        {
            const char* name;
            int x, y, colour;
        } edges[] = {
            {"left outer", rc.left, y, 15},       {"left inner", rc.left + 1, y, 20},
            {"top inner", x, rc.top + 1, 20},     {"right inner", rc.right - 2, y, 16},
            {"bottom inner", x, rc.bottom - 2, 16}, {"right outer", rc.right - 1, y, 21},
        };
        // Each sample must be within 8 of the theme colour named for that edge. A failure prints
        // the pixel that was found.
        for (const Edge& edge : edges)
            EXPECT_TRUE(screen_shots::similar(theme->LookupColor(edge.colour), shot.at(edge.x, edge.y), 8))
                << edge.name << ": " << screen_shots::hex(shot.at(edge.x, edge.y));
    }
    // The selected row of the popup is filled with the selection colour.
    void ExpectSelectedRow(const screen_shots::Shot& shot, CQTKPopupBar* popup, int index)
    {
        CRect row = popup->ControlAt(index)->GetRect();
        // Control rects are in the popup's client coordinates. They go to the screen first, then
        // into the shot.
        popup->ClientToScreen(&row);
        row.OffsetRect(-shot.window.left, -shot.window.top);
        // More than half of the row must match, which leaves room for the caption text drawn over
        // the fill.
        EXPECT_GT(screen_shots::share(shot, row, theme->LookupColor(13), 8), 0.5)
            << screen_shots::hex(screen_shots::dominant(shot, row));
    }

    HostOwner owner;
    RoundingTheme* theme = nullptr;
    std::vector<CQTKCommandBar*> bars;
};
} // namespace

TEST_F(PopupScreens, AnOpenMenuWithASubmenu)
{
    HostBar* menuBar = Bar(qtkBarTypeMenuBar);
    CQTKPopupBar* file = Menu({L"&New", L"&Open...", L"&Save", L"E&xit"}, 800);
    CQTKPopupBar* recent = Menu({L"1 report.txt", L"2 cameras.cfg", L"3 notes.txt"}, 900);
    // Inserted at index 3, ahead of Exit. That is why index 3 gets the group line and opens the
    // submenu below.
    PopupControl(file, qtkControlPopup, L"&Recent files", recent, 3);
    file->ControlAt(3)->SetBeginGroup(TRUE);
    PopupControl(menuBar, qtkControlPopup, L"&File", file);
    PopupControl(menuBar, qtkControlPopup, L"&Edit", Menu({L"Cu&t", L"&Copy"}, 850));
    ASSERT_TRUE(menuBar->CreateChild(&owner, CRect(0, 0, 480, 24)));
    menuBar->LayOutAsToolbar(480);

    // The menu bar tracks as it would after a click. File, and then Recent files inside it, are
    // opened without any mouse input.
    menuBar->SetTrackingMode(1, FALSE, TRUE);
    ASSERT_TRUE(menuBar->SetPopupIndex(0, TRUE));
    ASSERT_TRUE(file->SetPopupIndex(3, TRUE));
    ASSERT_NE(nullptr, recent->m_hWnd);
    recent->SetSelected(1, 2);

    // The capture covers the owner and both popups with an 8-pixel margin, so each outer frame
    // line lies inside the shot.
    CRect area = WindowRectOf(&owner);
    area.UnionRect(area, WindowRectOf(file));
    area.UnionRect(area, WindowRectOf(recent));
    area.InflateRect(8, 8);
    const screen_shots::Shot shot = screen_shots::captureThreadArea(area);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", L"popup-menu-with-submenu").empty());

    // The submenu opens to the right of its item, level with it.
    const CRect item = [&] {
        CRect rc = file->ControlAt(3)->GetRect();
        file->ClientToScreen(&rc);
        return rc;
    }();
    // Up to 4 pixels of overlap with the item's right edge and 4 pixels of vertical offset are
    // allowed.
    EXPECT_GE(WindowRectOf(recent).left, item.right - 4);
    EXPECT_LE(std::abs(WindowRectOf(recent).top - item.top), 4);
    ExpectRaisedFrame(shot, file);
    ExpectRaisedFrame(shot, recent);
    // Row 3 of File is expected to be selected, since its submenu is the one open.
    ExpectSelectedRow(shot, file, 3);
    ExpectSelectedRow(shot, recent, 1);
}

TEST_F(PopupScreens, AContextMenuNearTheBottomOpensUpward)
{
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CQTKPopupBar* context = Menu({L"Cu&t", L"&Copy", L"&Paste", L"&Delete", L"P&roperties"}, 950);
    const int x = 300;
    // Only 30 pixels are left below the point, which is too little room for five items.
    const int y = work.bottom - 30;

    // Tracked the way a program opens it: bottom-aligned at the point.
    CRect tracked;
    // TrackPopupBar does not return while the popup is tracked. The timer step runs meanwhile: it
    // records where the popup was placed and ends tracking, so the call comes back.
    const UINT_PTR timer = RunSteps({[&] {
                                        tracked = WindowRectOf(context);
                                        context->SetTrackingMode(0, TRUE, FALSE);
                                    }},
                                    200);
    TrackPopupBar(context, TPM_BOTTOMALIGN | TPM_RETURNCMD, x, y);
    ::KillTimer(nullptr, timer);
    // With TPM_BOTTOMALIGN the popup's bottom edge lands on y, and its left edge stays on x.
    EXPECT_EQ(y, tracked.bottom);
    EXPECT_EQ(x, tracked.left);

    // The same popup opened again with the flags TrackPopupBar gave it, for the picture.
    ASSERT_TRUE(context->PopupAt(x, y));
    context->SetSelected(2, 2);
    const CRect placed = WindowRectOf(context);
    // Opening again with PopupAt must reproduce the rect of the tracked opening exactly.
    EXPECT_EQ(tracked, placed);
    CRect area = placed;
    area.InflateRect(20, 20);
    // Clipped to the work area, because the popup sits close to its bottom edge.
    area.IntersectRect(area, CRect(work));
    const screen_shots::Shot shot = screen_shots::captureThreadArea(area);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", L"popup-context-menu-near-bottom").empty());
    ExpectRaisedFrame(shot, context);
    ExpectSelectedRow(shot, context, 2);
}

TEST_F(PopupScreens, ASplitButtonsPopupAndARoundedPopup)
{
    HostBar* toolbar = Bar(qtkBarTypeNormal);
    CQTKPopupBar* choices = Menu({L"&Live view", L"&Playback", L"&Export clip"}, 980);
    CQTKControlPopup* split = PopupControl(toolbar, qtkControlSplitButtonPopup, L"View", choices);
    // The split control gets its own id, 979, next to Record's 978 and the choices' 980 to 982.
    split->Id = 979;
    toolbar->GetControls()->Add(qtkControlButton, 978)->Caption = L"Record";
    ASSERT_TRUE(toolbar->CreateChild(&owner, CRect(0, 0, 480, 30)));
    toolbar->LayOutAsToolbar(480);
    // The split control was inserted before Record was added, so it is index 0. Opening it drops
    // the choices popup.
    ASSERT_TRUE(toolbar->SetPopupIndex(0, TRUE));
    ASSERT_NE(nullptr, choices->m_hWnd);

    CRect area = WindowRectOf(&owner);
    area.UnionRect(area, WindowRectOf(choices));
    area.InflateRect(8, 8);
    const screen_shots::Shot shot = screen_shots::captureThreadArea(area);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", L"popup-split-button").empty());
    CRect button = split->GetRect();
    toolbar->ClientToScreen(&button);
    // The popup's top-left must be within 3 pixels of the button's bottom-left corner.
    EXPECT_LE(std::abs(WindowRectOf(choices).top - button.bottom), 3) << "drops down below the button";
    EXPECT_LE(std::abs(WindowRectOf(choices).left - button.left), 3);
    ExpectRaisedFrame(shot, choices);
    // The first choice is expected to be selected right after SetPopupIndex(0, TRUE) opens the
    // popup.
    ExpectSelectedRow(shot, choices, 0);
    // The split popup is closed and tracking is ended, so the rounded popup is the only one on
    // screen.
    toolbar->SetPopupIndex(-1, FALSE);
    toolbar->SetTrackingMode(0, TRUE, FALSE);

    // Rounded: nothing of the popup is painted outside its region.
    theme->corner = CSize(12, 12);
    // Built and opened after the corner is set, so the theme answers 12 x 12 for it.
    CQTKPopupBar* rounded = Menu({L"One", L"Two", L"Three"}, 990);
    ASSERT_TRUE(rounded->PopupAt(640, 300));
    CRect placed = WindowRectOf(rounded);
    CRect roundArea = placed;
    // With the 4-pixel margin, (1,1) lies outside the window, and (4,4) is the window's own
    // top-left pixel, which the 12 x 12 rounding cuts away.
    roundArea.InflateRect(4, 4);
    const screen_shots::Shot round = screen_shots::captureThreadArea(roundArea);
    EXPECT_FALSE(screen_shots::save(round, L"commandbars", L"theme-0", L"popup-rounded").empty());
    const COLORREF outside = round.at(1, 1);
    EXPECT_TRUE(screen_shots::similar(outside, round.at(4, 4), 4)) << "the corner shows what lies behind";
    // width - 5 and height - 5 is the window's last pixel in each direction: 4 + placed.Width() -
    // 1 across, and likewise down.
    EXPECT_TRUE(screen_shots::similar(outside, round.at(round.width - 5, round.height - 5), 4));
    // 4 + half the width is the middle of the window's top row, far from both rounded corners.
    EXPECT_TRUE(screen_shots::similar(theme->LookupColor(15), round.at(4 + placed.Width() / 2, 4), 8))
        << "the top edge is painted between the corners";
}
