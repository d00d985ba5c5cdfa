// The round application button on a composited caption, under the markup look and the image look:
// its icon is drawn the glass way (opaque alpha written with its colours, which plain GDI leaves
// empty and a composited frame would show as holes) while the button lies on glass, and the plain
// way otherwise; the icon is left as it was found.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
const COLORREF kBackground = RGB(1, 2, 3);
const COLORREF kPink = RGB(255, 0, 255);
const COLORREF kBlue = RGB(0, 0, 200);
const int kIconId = 4711;

// A hook that owns no frame: the test decides whether it composites.
class GlassTestHook : public CQTKCommandBarsFrameHook
{
protected:
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return nullptr; }
};

// A 32-pixel icon, opaque through its mask: the left half pink, the right half blue.
HICON MakeTwoColourIcon()
{
    const int size = 32;
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, size, size);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hColor);
    const RECT rcLeft = {0, 0, size / 2, size}, rcRight = {size / 2, 0, size, size};
    HBRUSH hPink = ::CreateSolidBrush(kPink), hBlue = ::CreateSolidBrush(kBlue);
    ::FillRect(hdc, &rcLeft, hPink);
    ::FillRect(hdc, &rcRight, hBlue);
    ::DeleteObject(hPink);
    ::DeleteObject(hBlue);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    HBITMAP hMask = ::CreateBitmap(size, size, 1, 1, nullptr);
    HDC hMaskDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMask);
    ::PatBlt(hMaskDC, 0, 0, size, size, BLACKNESS);
    ::SelectObject(hMaskDC, hOldMask);
    ::DeleteDC(hMaskDC);
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// A ribbon look, with the style its pictures come from (null: it needs none).
struct Look
{
    const char* name;
    LPCWSTR lpszIni;
    CQTKRibbonPaintManager* (*make)(CQTKPaintManager* pOwner);
};

const Look kLooks[] = {
    {"Markup", nullptr, [](CQTKPaintManager* p) -> CQTKRibbonPaintManager* {
         return new CQTKRibbonThemeOffice2007System(p);
     }},
    {"Image", L"RIBBON_STYLE_INI", [](CQTKPaintManager* p) -> CQTKRibbonPaintManager* {
         return new CQTKRibbonThemeResource(p);
     }},
};

void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.name;
}

class SystemButtonGlass : public ::testing::TestWithParam<Look>
{
};

TEST_P(SystemButtonGlass, TheRoundButtonsIconIsDrawnTheGlassWayExactlyWhileTheButtonIsOnGlass)
{
    EnsureToolkitServices();
    const Look& look = GetParam();
    ResourceImagesInstance()->SetIni(look.lpszIni ? look.lpszIni : L"NO_RIBBON_STYLE_INI");
    CQTKPaintManager* pOwner = CQTKPaintManager::CreateTheme(0);
    pOwner->RefreshMetrics();
    CQTKRibbonPaintManager* pTheme = look.make(pOwner);
    pTheme->RefreshMetrics();

    GlassTestHook hook;
    hook.m_bFrameDrawing = TRUE;
    CQTKCommandBars manager;
    manager.FrameHook = &hook;
    CQTKRibbonBar* pRibbon = new CQTKRibbonBar();
    pRibbon->CommandBars = &manager;
    pRibbon->m_bCaptionBarShown = TRUE;
    pRibbon->m_bTabsShown = TRUE;

    CQTKImageManager* pImages = new CQTKImageManager();
    HICON hIcon = MakeTwoColourIcon();
    ASSERT_TRUE(pImages->SetIcon(CQTKImageManagerImageHandle(hIcon, TRUE), kIconId, 32, 32, 0));
    pRibbon->SetImageManager(pImages);
    CQTKControl* pButton =
        pRibbon->GetControls()->InsertWithId(new CQTKRibbonControlSystemButton(), kIconId, L"", -1, FALSE);
    ASSERT_EQ(0, pButton->ResolveStyle());
    CQTKImageManagerIcon* pIcon = pButton->GetImage(32);
    ASSERT_NE(nullptr, pIcon);

    // The button lies in the caption, which is on glass only while the hook composites.
    const CRect rc(0, 0, 60, 60);
    pButton->SetRect(rc);
    pRibbon->m_rcCaption = CRect(0, 0, 200, 30);
    // Icon columns 8 (pink half) and 24 (blue half), drawn centred in the button.
    const int x0 = (rc.left + rc.right - 32) / 2, y = (rc.top + rc.bottom) / 2;

    const struct
    {
        const char* what;
        BOOL dwm;
        bool onGlass;
    } rows[] = {{"plain frame", FALSE, false}, {"composited frame", TRUE, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        hook.m_bDwmEnabled = row.dwm;
        ASSERT_EQ(row.onGlass ? TRUE : FALSE, pTheme->IsControlOnGlass(pButton));
        DibCanvas canvas(rc.Width(), rc.Height(), kBackground);
        pTheme->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, rc);
        // The colours are the icon's either way; the glass way makes them opaque.
        EXPECT_EQ(kPink, canvas.At(x0 + 8, y));
        EXPECT_EQ(kBlue, canvas.At(x0 + 24, y));
        if (row.onGlass) {
            EXPECT_EQ(255, canvas.AlphaAt(x0 + 8, y));
            EXPECT_EQ(255, canvas.AlphaAt(x0 + 24, y));
        }
        EXPECT_FALSE(pIcon->m_bDrawComposited) << "the icon is left as it was found";
    }

    pRibbon->SetImageManager(nullptr);
    pImages->InternalRelease();
    pRibbon->CommandBars = nullptr;
    manager.FrameHook = nullptr;
    pRibbon->InternalRelease();
    pTheme->InternalRelease();
    pOwner->InternalRelease();
    ::DestroyIcon(hIcon);
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}

INSTANTIATE_TEST_SUITE_P(Looks, SystemButtonGlass, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });
}  // namespace
