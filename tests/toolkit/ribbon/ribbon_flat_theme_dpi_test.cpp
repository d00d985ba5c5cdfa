// The flat ribbon look at several resolutions in the host frame: its tab band and its background
// picture end one pixel below the ribbon's tab row, as laid out by the ribbon itself. The tab row's
// height is measured from the scaled font, so it is in device pixels already.
#include <gtest/gtest.h>

#include <string>

#include "ribbon_flat_fixture_colors.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/ribbon/ribbon_flat_theme_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/themes/office2013_theme.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_flat_test;
namespace fx = ribbon_flat_fixture;

namespace
{
const COLORREF kFace = RGB(200, 201, 202);
const COLORREF kBand = RGB(90, 91, 92);

const struct DpiRow
{
    int dpi;
    const wchar_t* picture;
} kDpiRows[] = {
    {96, fx::kPictureName},
    {144, fx::kPictureNameMedium},
    {192, fx::kPictureNameMedium},
};
}  // namespace

TEST(FlatRibbonDpi, TheTabBandAndTheBackgroundPictureEndOnePixelBelowTheTabRow)
{
    EnsureToolkitServices();
    for (const DpiRow& row : kDpiRows) {
        SCOPED_TRACE(row.dpi);
        ScopedDpi dpi(row.dpi);
        FrameDwmScope dwm;
        StyleIniScope style(L"FLAT_STYLE_INI");
        ribbon_host::RibbonHost host(12);
        CQTKRibbonPaintManager* pRibbonTheme = host.m_host.m_pPaintManager->GetRibbonPaintManager();
        ASSERT_TRUE(pRibbonTheme && pRibbonTheme->IsKindOf(RUNTIME_CLASS(CQTKRibbonOffice2013Theme)));
        auto* pTheme = static_cast<CQTKRibbonOffice2013Theme*>(pRibbonTheme);
        pTheme->RefreshMetrics();
        ASSERT_TRUE(host.Create(CRect(30, 30, 830, 530)));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        CQTKRibbonTab* pHome = ribbon_host::AddTab(pRibbon, L"Home");
        ribbon_host::AddGroup(pHome, L"Clipboard");
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pHome);
        pRibbon->ShowTabGroups(pHome);
        host.Relayout();
        ASSERT_TRUE(pRibbon->IsGroupsVisible());

        CRect rcClient;
        ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
        const int nTabRowTop = pRibbon->m_rcGroups.top - pRibbon->GetTabsHeight();
        const int nBandBottom = pRibbon->m_rcGroups.top + DpiScaleVertical(1);
        ASSERT_GT(nTabRowTop, 0);
        ASSERT_LT(nBandBottom + 2, rcClient.bottom);

        // The caption above is the frame's; the band fills the tab row and one pixel more; the
        // face takes over below it.
        pTheme->RibbonFace = kFace;
        pTheme->RibbonInactiveFace = kBand;
        pTheme->RibbonInactiveFaceState = kBand;
        {
            DibCanvas canvas(rcClient.Width(), rcClient.Height(), kBackground);
            pTheme->FillRibbonBar(CDC::FromHandle(canvas.dc()), pRibbon);
            EXPECT_EQ(kBackground, canvas.At(10, nTabRowTop - 1));
            EXPECT_EQ(kBand, canvas.At(10, nTabRowTop));
            EXPECT_EQ(kBand, canvas.At(10, nBandBottom - 1));
            EXPECT_EQ(kFace, canvas.At(10, nBandBottom));
            EXPECT_EQ(kFace, canvas.At(10, nBandBottom + 2));
        }

        // The picture at the right end covers the caption and the same band, no lower.
        auto* pBarTheme = static_cast<CQTKCommandBarsOffice2013Theme*>(host.m_host.m_pPaintManager);
        ASSERT_TRUE(pBarTheme->SetRibbonBackImage(&host.Manager(), 4));
        EXPECT_EQ(std::wstring(row.picture), std::wstring(pTheme->GetBackgroundImageName()));
        {
            DibCanvas canvas(rcClient.Width(), rcClient.Height(), kBackground);
            pTheme->DrawBackgroundImage(CDC::FromHandle(canvas.dc()), pRibbon);
            const int right = rcClient.right;
            EXPECT_EQ(fx::kPictureRight, canvas.At(right - 1, 0));
            EXPECT_EQ(fx::kPictureRight, canvas.At(right - 1, nBandBottom - 1));
            EXPECT_EQ(kBackground, canvas.At(right - 1, nBandBottom));
        }
    }
}
