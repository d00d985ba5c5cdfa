// The swatch sheets of the control families: every member of each family side by side in a few
// states, painted into one DIB per family with the generated style loaded and saved under
// build/artefacts/screens/themes/families/ for looking at. The symbols are drawn for real, from
// the test executable's own vector pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "family_test_support.h"
#include "tests/common/screen_shots.h"
#include "themes_test_support.h"
#include "toolkit/images/svg_image.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Pixels are appended row by row, left to right, so pixels[y * width + x] holds the canvas pixel
// at (x, y).
screen_shots::Shot ShotOf(const DibCanvas& canvas)
{
    screen_shots::Shot shot;
    shot.width = canvas.width();
    shot.height = canvas.height();
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(canvas.At(x, y));
    return shot;
}

// Uses the BT.601 luma weights in integer arithmetic on 0-255; for example, RGB(255, 0, 0) gives
// 299 * 255 / 1000 = 76.
int Lightness(COLORREF c)
{
    return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
}

// How far the lightest or darkest pixel of the area stands from the area's commonest colour (its
// face): the text drawn there, on 0-255.
int TextContrast(const DibCanvas& canvas, const CRect& area)
{
    std::map<COLORREF, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ++counts[canvas.At(x, y)];
    // Strict > keeps the first colour with the highest count, and the map iterates in ascending
    // COLORREF order, so ties go to the lower value.
    COLORREF face = 0;
    int most = 0;
    for (const auto& entry : counts)
        if (entry.second > most) {
            most = entry.second;
            face = entry.first;
        }
    // An area of a single colour gives 0; black text on a white face gives 255.
    int contrast = 0;
    for (const auto& entry : counts)
        contrast = std::max(contrast, std::abs(Lightness(entry.first) - Lightness(face)));
    return contrast;
}

// Saves the sheet and checks that every member's column holds something besides the backdrop.
void SaveSheet(const DibCanvas& canvas, const wchar_t* page, const std::vector<CRect>& columns, COLORREF backdrop)
{
    // Each column scan stops at the first pixel that differs from the backdrop; an empty rectangle
    // counts as nothing drawn.
    for (size_t i = 0; i < columns.size(); ++i) {
        bool drawn = false;
        for (int y = columns[i].top; y < columns[i].bottom && !drawn; ++y)
            for (int x = columns[i].left; x < columns[i].right && !drawn; ++x)
                drawn = canvas.At(x, y) != backdrop;
        EXPECT_TRUE(drawn) << "member " << i << " drew nothing";
    }
    // The check below only requires save to return a non-empty path.
    const std::wstring path = screen_shots::save(ShotOf(canvas), L"themes", L"families", page);
    EXPECT_FALSE(path.empty());
}
}  // namespace

// Five scroll-bar members are drawn in three states each, then three sliders and three progress
// bars; each member's area is recorded so SaveSheet can check it drew something.
TEST(FamilySwatchSheet, ScrollBarsSlidersAndProgressBarsOfEveryMember)
{
    ThemeZero pm;
    QTKUseSvgSymbolImages();
    FixtureStyle style;
    const COLORREF backdrop = RGB(250, 250, 250);
    std::vector<std::unique_ptr<CQTKScrollBarPaintManager>> scrollBars;
    scrollBars.emplace_back(new CQTKScrollBarThemeWindowsUx());
    scrollBars.emplace_back(new CQTKScrollBarThemeOffice2013());
    scrollBars.emplace_back(new CQTKScrollBarThemeResource());
    scrollBars.emplace_back(new CQTKScrollBarThemeVisualStudio2012());
    scrollBars.emplace_back(new CQTKScrollBarThemeVisualStudio2022());
    // Width 40 * 5 * 3 + 10 = 610 fits five members of three 40 px states plus margins; height 430
    // fits the scroll bars (to 232), three slider strips from 245 at 28 px (to 329) and three
    // progress strips at 20 px (ending at 389).
    DibCanvas canvas(40 * 5 * 3 + 10, 430, backdrop);
    std::vector<CRect> columns;
    int x = 5;
    // x advances 40 per state, so each member's three states span 120 px.
    for (auto& member : scrollBars) {
        member->RefreshMetrics();
        // Idle, first arrow hot, thumb pressed (dark style 9 / 6 for the members that read it).
        for (int state = 0; state < 3; ++state) {
            FakeScrollBase sb;
            sb.SetStyleValue(state == 2 ? 9 : 0);
            // The vertical bar is 17 px wide and 200 px tall; the horizontal one below it is 36 px
            // wide.
            sb.Layout(RECT{x, 5, x + 17, 205}, 0, 99, 20, 30);
            sb.m_spi.ht = state == 1 ? 60 : state == 2 ? 64 : 0;
            sb.tracking = state == 2;
            sb.trackingView = {TRUE, TRUE, 0};
            member->DrawScrollBar(CanvasDC(canvas), &sb);
            FakeScrollBase h;
            h.Layout(RECT{x, 215, x + 36, 232}, 0, 99, 20, 60);
            member->DrawScrollBar(CanvasDC(canvas), &h);
            x += 40;
        }
        // For the first member x runs from 5 to 125, giving CRect(5, 5, 125, 232), which covers
        // the vertical bars and the horizontal bars below them.
        columns.push_back(CRect(x - 120, 5, x, 232));
    }
    // Sliders and progress bars below.
    std::vector<std::unique_ptr<CQTKSliderPaintManager>> sliders;
    sliders.emplace_back(new CQTKSliderThemeOffice2007System(pm.get()));
    sliders.emplace_back(new CQTKSliderResourceTheme(pm.get()));
    sliders.emplace_back(new CQTKSliderThemeOffice2013(pm.get()));
    int y = 245;
    for (auto& slider : sliders) {
        slider->RefreshMetrics();
        FakeScrollBase sb;
        // The slider's own metrics are copied in before Layout, so the layout uses that slider's
        // sizes.
        sb.metrics = slider->GetScrollMetrics();
        sb.Layout(RECT{5, y, 205, y + 22}, 0, 100, 0, 40);
        // Ticks at quarter steps across the 0-100 range passed to Layout.
        const double ticks[] = {0, 25, 50, 75, 100};
        sb.SetTickList(ticks, 5);
        slider->DrawScrollBar(CanvasDC(canvas), &sb);
        columns.push_back(CRect(5, y, 205, y + 22));
        y += 28;
    }
    std::vector<std::unique_ptr<CQTKProgressPaintManager>> bars;
    bars.emplace_back(new CQTKProgressPaintManager(pm.get()));
    bars.emplace_back(new CQTKProgressResourceTheme(pm.get()));
    bars.emplace_back(new CQTKProgressThemeOffice2013(pm.get()));
    // A minimal progress source: a fixed rectangle, no redraw and a null paint manager, which
    // works here because each bar is called directly with the source.
    struct Progress : CQTKProgressBase
    {
        CRect rc;
        CRect GetProgressRect() override { return rc; }
        void RedrawProgress() override {}
        CQTKProgressPaintManager* GetProgressPaintManager() override { return nullptr; }
    };
    for (auto& bar : bars) {
        bar->RefreshMetrics();
        Progress progress;
        progress.rc = CRect(5, y, 205, y + 14);
        progress.m_nPos = 60;
        bar->DrawProgress(CanvasDC(canvas), &progress);
        columns.push_back(progress.rc);
        y += 20;
    }
    SaveSheet(canvas, L"scroll-slider-progress", columns, backdrop);
}

// Five message bars are drawn straight onto the sheet at a 30 px pitch, then eight status bars,
// each drawn in its own canvas, checked for readable text and copied below.
TEST(FamilySwatchSheet, MessageAndStatusBarsOfEveryMember)
{
    ThemeZero pm;
    QTKUseSvgSymbolImages();
    // Text keys light, faces dark: the plain generated colours put some texts on faces of their
    // own lightness.
    FixtureStyle style(L"READABLE_INI");
    const COLORREF backdrop = RGB(250, 250, 250);
    // 30 * 9 + 40 * 8 = 590 px of height; the message bars take y 5 to 155 and the eight status
    // bars follow at 30 px each.
    DibCanvas canvas(420, 30 * 9 + 40 * 8, backdrop);
    std::vector<CRect> rows;
    // A minimal message-bar source: the client rectangle and buttons are set per row, and it
    // reports no command-bar paint manager.
    struct Bar : IQTKMessageBarSource
    {
        CRect client;
        std::vector<QTKMessageBarButton> buttons;
        CRect GetMessageBarClientRect() const override { return client; }
        int GetMessageBarButtonCount() const override { return static_cast<int>(buttons.size()); }
        const QTKMessageBarButton* GetMessageBarButton(int i) const override { return &buttons[i]; }
        CQTKPaintManager* GetCommandBarsPaintManager() const override { return nullptr; }
    };
    std::vector<std::unique_ptr<CQTKMessageBarPaintManager>> messageBars;
    messageBars.emplace_back(new CQTKMessageBarPaintManager(pm.get()));
    messageBars.emplace_back(new CQTKMessageBarThemeOffice2003(pm.get()));
    messageBars.emplace_back(new CQTKMessageBarThemeResource(pm.get()));
    messageBars.emplace_back(new CQTKMessageBarThemeOffice2010(pm.get()));
    messageBars.emplace_back(new CQTKMessageBarThemeOffice2013(pm.get()));
    int y = 5;
    for (auto& member : messageBars) {
        member->RefreshMetrics();
        Bar bar;
        bar.client = CRect(5, y, 405, y + 28);
        bar.buttons = {{CRect(200, y + 4, 280, y + 24), FALSE, FALSE, 1},
                       {CRect(290, y + 4, 370, y + 24), FALSE, TRUE, 2},
                       {member->GetCloseButtonRect(405, 0, 28) + CPoint(0, y), FALSE, FALSE, SC_CLOSE}};
        member->FillMessageBar(CanvasDC(canvas), &bar);
        for (const QTKMessageBarButton& b : bar.buttons)
            member->DrawMessageBarButton(CanvasDC(canvas), &b);
        rows.push_back(bar.client);
        y += 30;
    }
    // Each member with the look it belongs to, whose hot face and text a button pane takes.
    struct Look
    {
        CQTKPaintManager* pm;
        // Look owns one CreateTheme reference and releases it in its destructor; copying is
        // deleted so the same instance is never released twice.
        explicit Look(int id) : pm(CQTKPaintManager::CreateTheme(id))
        {
            // Wine's own visual style is detected as none: the looks with schemes take the blue one.
            pm->m_nSystemTheme = 1;
            pm->RefreshMetrics();
        }
        ~Look() { pm->InternalRelease(); }
        Look(const Look&) = delete;
        Look& operator=(const Look&) = delete;
    };
    // Each id is paired below with the status-bar class that id installs in
    // EachThemeIdInstallsItsOwnMembers, for example 1 with CQTKStatusBarThemeOfficeXP and 9 with
    // CQTKStatusBarThemeVisualStudio2010.
    Look classic(0), xp(1), office2003(2), resource(5), office2013(12), windows10(17), vs2010(9), vs2012(13);
    std::vector<std::unique_ptr<CQTKStatusBarPaintManager>> statusBars;
    statusBars.emplace_back(new CQTKStatusBarPaintManager(classic.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeOfficeXP(xp.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeOffice2003(office2003.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeResource(resource.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeOffice2013(office2013.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeNativeWindows10(windows10.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeVisualStudio2010(vs2010.pm));
    statusBars.emplace_back(new CQTKStatusBarThemeVisualStudio2012(vs2012.pm));
    for (auto& member : statusBars) {
        member->RefreshMetrics();
        // The status bar's own coordinates start at the origin: draw it in a canvas of its own.
        DibCanvas bar(400, 24, backdrop);
        CQTKStatusBar statusBar;
        statusBar.m_rcClient = CRect(0, 0, 400, 24);
        CQTKStatusBarPane text, button, dark;
        text.rect = CRect(2, 2, 150, 22);
        text.text = L"Ready";
        button.rect = CRect(154, 2, 250, 22);
        button.text = L"Button";
        button.button = TRUE;
        dark.rect = CRect(254, 2, 380, 22);
        dark.text = L"Disabled";
        dark.style = QTK_SBPS_DISABLED;
        dark.darkBackground = TRUE;
        statusBar.m_panes = {&text, &button, &dark};
        // Making the button pane hot means the button is drawn with its hot face and text, which
        // the contrast check then reads.
        statusBar.m_pHotPane = &button;
        member->FillStatusBar(CanvasDC(bar), &statusBar);
        for (CQTKStatusBarPane* pane : statusBar.m_panes) {
            // The last argument is true only for the dark pane.
            member->DrawPaneBorder(CanvasDC(bar), pane->rect, pane, pane == &dark);
            member->DrawPaneEntry(CanvasDC(bar), pane->rect, pane, &statusBar);
        }
        member->DrawPaneSeparator(CanvasDC(bar), button.rect, &button);
        member->DrawGripper(CanvasDC(bar), statusBar.m_rcClient);
        // The disabled pane is left out of the contrast check; for "Ready" the checked area is
        // CRect(5, 5, 147, 19).
        for (CQTKStatusBarPane* pane : {&text, &button}) {
            CRect inside = pane->rect;
            inside.DeflateRect(3, 3);
            // rows is pushed after this check, so rows.size() minus the message-bar count is the
            // index of the current status bar.
            EXPECT_GE(TextContrast(bar, inside), 80)
                << "member " << rows.size() - messageBars.size() << ": \"" << AfxW2A(pane->text).GetString()
                << "\" hard to read";
        }
        ::BitBlt(canvas.dc(), 5, y, 400, 24, bar.dc(), 0, 0, SRCCOPY);
        rows.push_back(CRect(5, y, 405, y + 24));
        y += 30;
    }
    SaveSheet(canvas, L"message-status", rows, backdrop);
}
