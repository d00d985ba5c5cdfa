// The growth of a shortened popup showing its hidden commands: the commands it showed keep their
// height in every frame while the hidden ones grow from nothing, walking from the edge the popup
// grows away from.
#include <gtest/gtest.h>
#include <vector>
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
BOOL RarelyUsedByCaption(CQTKControl* pControl)
{
    return pControl->Caption.Left(1) == L"~";
}

// Each frame of the animation: the destination column x = 10 read top to bottom.
HDC g_frameDC = nullptr;
int g_frameHeight = 0;
std::vector<std::vector<COLORREF>> g_frames;
void RecordFrame(DWORD)
{
    std::vector<COLORREF> column;
    for (int y = 0; y < g_frameHeight; ++y)
        column.push_back(::GetPixel(g_frameDC, 10, y));
    g_frames.push_back(column);
}
DWORD FrozenTicks()
{
    return 1000;
}

const COLORREF kBorder = RGB(255, 255, 255), kShown = RGB(255, 0, 0), kGrown = RGB(0, 160, 0), kLast = RGB(0, 0, 255);

// The first row at or after y with the colour, or -1.
int FirstRowOf(const std::vector<COLORREF>& column, COLORREF colour, int from = 0)
{
    for (int y = from; y < (int)column.size(); ++y)
        if (column[(size_t)y] == colour)
            return y;
    return -1;
}
} // namespace

TEST(PopupExpandAnimation, HiddenCommandsGrowWhileShownOnesKeepTheirHeight)
{
    EnsureToolkitServices();
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
    QTKManagerPopupOptions options;
    options.pfnIsRarelyUsed = &RarelyUsedByCaption;
    options.popupAnimation = qtkAnimateNone;
    QTKSetManagerPopupOptions(&options);
    CQTKCommandBarsOffice2000Theme* theme = new CQTKCommandBarsOffice2000Theme();
    theme->RefreshMetrics();
    theme->m_nAnimationSteps = 4;
    theme->m_nAnimationDuration = 40;
    CQTKPaintManager::AnimationClock saved = CQTKPaintManager::s_animationClock;
    CQTKPaintManager::s_animationClock.GetTickCount = &FrozenTicks;
    CQTKPaintManager::s_animationClock.Sleep = &RecordFrame;

    CQTKPopupBar* menu = CQTKPopupBar::CreatePopupBar(FakeManager());
    menu->OwnerWindow = &owner;
    menu->SiteWindow = &owner;
    menu->SetPaintManager(theme);
    for (const wchar_t* caption : {L"Open", L"~Export", L"Save"})
        menu->GetControls()->Add(qtkControlButton, 0)->Caption = caption;
    ASSERT_TRUE(menu->PopupAt(300, 100));
    menu->ExpandPopup();
    ASSERT_TRUE(menu->IsExpanded());
    CRect client;
    menu->GetClientRect(&client);
    const CRect open = menu->ControlAt(0)->GetRect(), grown = menu->ControlAt(1)->GetRect(),
                save = menu->ControlAt(2)->GetRect();
    ASSERT_TRUE(menu->ControlAt(1)->IsVisible());
    ASSERT_EQ(open.bottom, grown.top);
    ASSERT_EQ(grown.bottom, save.top);

    // The fully drawn popup: each command's rows in a colour of its own.
    DibCanvas source(client.Width(), client.Height()), dest(client.Width(), client.Height());
    CDC src, dst;
    src.Attach(source.dc());
    dst.Attach(dest.dc());
    ::FillRect(source.dc(), &client, reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    const std::pair<CRect, COLORREF> bands[] = {{open, kShown}, {grown, kGrown}, {save, kLast}};
    for (const auto& band : bands)
        src.FillSolidRect(CRect(0, band.first.top, client.Width(), band.first.bottom), band.second);
    g_frameDC = dest.dc();
    g_frameHeight = client.Height();

    for (BOOL down : {TRUE, FALSE}) {
        SCOPED_TRACE(down ? "growing down" : "growing up");
        g_frames.clear();
        dst.FillSolidRect(&client, RGB(1, 2, 3));
        theme->AnimateExpanding(menu, &dst, &src, down);
        ASSERT_EQ(4u, g_frames.size());
        for (size_t frame = 0; frame < g_frames.size(); ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<COLORREF>& column = g_frames[frame];
            const int grownRows = grown.Height() * (int)(frame + 1) / 4;
            // The shown commands keep their full height; the hidden one grows by a quarter a frame.
            const int top = down ? open.top : client.Height() - (client.Height() - save.bottom) - save.Height() -
                                                   grownRows - open.Height();
            EXPECT_EQ(top, FirstRowOf(column, kShown));
            EXPECT_EQ(top + open.Height(), FirstRowOf(column, kGrown, top));
            EXPECT_EQ(top + open.Height() + grownRows, FirstRowOf(column, kLast, top));
            EXPECT_EQ(kLast, column[(size_t)(top + open.Height() + grownRows + save.Height() - 1)]);
            if (down)
                EXPECT_EQ(kBorder, column[(size_t)(open.top - 1)]) << "the border above is copied first";
            else
                EXPECT_EQ(kBorder, column.back()) << "the border below is copied first";
        }
    }

    // Without hidden commands every band is copied at full height from the first frame on.
    menu->ControlAt(1)->SetHiddenCommand(FALSE);
    g_frames.clear();
    theme->AnimateExpanding(menu, &dst, &src, TRUE);
    ASSERT_EQ(4u, g_frames.size());
    EXPECT_EQ(grown.top, FirstRowOf(g_frames[0], kGrown));
    EXPECT_EQ(save.top, FirstRowOf(g_frames[0], kLast));

    src.Detach();
    dst.Detach();
    menu->SetTrackingMode(0, TRUE, FALSE);
    menu->InternalRelease();
    QTKThreadMouseManager()->CloseTrackedPopups();
    QTKSetManagerPopupOptions(nullptr);
    CQTKPaintManager::s_animationClock = saved;
    theme->InternalRelease();
    PumpMessages();
}
