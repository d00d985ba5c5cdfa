// The round application button of the image look shows the frame's large icon when the button
// has no image of its own: the window's big icon, drawn at the system's large-icon size over the
// button's picture, never its small one stretched up.
#include <gtest/gtest.h>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

using namespace ribbon_fixture;

namespace
{
TEST(RibbonRoundSystemButton, WithoutAnImageTheButtonShowsTheFramesLargeIcon)
{
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    {
        ribbon_host::RibbonHost host(6);
        CQTKRibbonThemeResource* pLook = new CQTKRibbonThemeResource(host.m_host.m_pPaintManager);
        host.UseRibbonPaintManager(pLook);
        ASSERT_TRUE(host.Create(CRect(30, 30, 830, 630)));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        ribbon_host::AddTab(pRibbon, L"Home");
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
        CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
        pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
        pRibbon->m_pSystemButton = pButton;
        host.Relayout();
        ASSERT_EQ(0, pButton->ResolveStyle()) << "the round button";

        // Plain colours, so that the icons are told apart wherever they are stretched.
        const COLORREF kLarge = RGB(200, 20, 20);
        const COLORREF kSmall = RGB(20, 20, 200);
        HICON hLarge = MakeOpaqueIcon(kLarge, {});
        HICON hSmall = MakeOpaqueIcon(kSmall, {});
        const HWND hFrame = host.FrameHwnd();
        ::SendMessageW(hFrame, WM_SETICON, ICON_BIG, (LPARAM)hLarge);
        ::SendMessageW(hFrame, WM_SETICON, ICON_SMALL, (LPARAM)hSmall);

        // Under 54 x 54, so that the button takes its ordinary picture.
        const CRect rc(0, 0, 50, 50);
        DibCanvas canvas(rc.Width(), rc.Height(), kBackground);
        pLook->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, rc);
        ::GdiFlush();
        // The button's picture (40 x 40 at 5, 5), then the icon at 32 x 32 from (8, 9) over it.
        EXPECT_EQ(Part(L"FRAMESYSTEMBUTTON", 0), canvas.At(6, 6));
        EXPECT_EQ(kLarge, canvas.At(24, 25));
        EXPECT_EQ(kLarge, canvas.At(9, 10));
        EXPECT_EQ(kLarge, canvas.At(39, 40));
        EXPECT_EQ(Part(L"FRAMESYSTEMBUTTON", 0), canvas.At(42, 43));

        ::SendMessageW(hFrame, WM_SETICON, ICON_BIG, 0);
        ::SendMessageW(hFrame, WM_SETICON, ICON_SMALL, 0);
        ::DestroyIcon(hLarge);
        ::DestroyIcon(hSmall);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}
}  // namespace
