// The round application button of the image look: without an image of its own it shows the
// frame's large icon, the window's big icon drawn at the system's large-icon size over the
// button's picture, never its small one stretched up; with an image wider than 32 pixels that
// image stands alone, without the picture; on a composited frame the button's image keeps its
// alpha.
#include <gtest/gtest.h>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

using namespace ribbon_fixture;

namespace
{
// A square icon of one colour inside a transparent ring of the given width.
HICON MakeRingedIcon(int size, int ring, COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP hColour = ::CreateCompatibleBitmap(screen, size, size);
    HBITMAP hMask = ::CreateBitmap(size, size, 1, 1, nullptr);
    const RECT all = {0, 0, size, size};
    const RECT inner = {ring, ring, size - ring, size - ring};
    HGDIOBJ hOld = ::SelectObject(dc, hColour);
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    HBRUSH hBrush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &inner, hBrush);
    ::DeleteObject(hBrush);
    // Mask: set (transparent) in the ring, clear (opaque) inside.
    ::SelectObject(dc, hMask);
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::FillRect(dc, &inner, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    ::SelectObject(dc, hOld);
    ICONINFO info = {TRUE, 0, 0, hMask, hColour};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColour);
    ::DeleteObject(hMask);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return hIcon;
}

// An application button whose image at every size is the one it was given.
class ImageSystemButton : public CQTKRibbonControlSystemButton
{
public:
    CQTKImageManagerIcon* GetImage(int) override { return m_pIcon; }
    CQTKImageManagerIcon* m_pIcon = nullptr;
};

// Composition entries of the system: composition on, nothing handled by the caption buttons,
// no glass to extend.
HRESULT WINAPI HandleNothing(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}
HRESULT WINAPI AnswerCompositionOn(BOOL* pEnabled)
{
    *pEnabled = TRUE;
    return S_OK;
}
HRESULT WINAPI ExtendNothing(HWND, const MARGINS*)
{
    return S_OK;
}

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
        // The whole ribbon as it draws itself, the button in its caption corner.
        const screen_shots::Shot shot = ribbon_host::DrawBarClient(pRibbon);
        ASSERT_FALSE(shot.empty());
        ribbon_host::SaveCheckedShot(shot, L"system", L"round-button-frame-icon");

        ::SendMessageW(hFrame, WM_SETICON, ICON_BIG, 0);
        ::SendMessageW(hFrame, WM_SETICON, ICON_SMALL, 0);
        ::DestroyIcon(hLarge);
        ::DestroyIcon(hSmall);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}
TEST(RibbonRoundSystemButton, AnImageWiderThan32PixelsStandsAloneWithoutThePicture)
{
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    const COLORREF kImage = RGB(20, 160, 20);
    HICON hIcon = MakeRingedIcon(48, 12, kImage);
    CQTKImageManagerIcon* pIcon = new CQTKImageManagerIcon(1, 48, 48, nullptr);
    ASSERT_TRUE(pIcon->SetNormalImage(CQTKImageManagerImageHandle(hIcon, TRUE)));
    {
        ribbon_host::RibbonHost host(6);
        CQTKRibbonThemeResource* pLook = new CQTKRibbonThemeResource(host.m_host.m_pPaintManager);
        host.UseRibbonPaintManager(pLook);
        ASSERT_TRUE(host.Create(CRect(30, 30, 830, 630)));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        ribbon_host::AddTab(pRibbon, L"Home");
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
        ImageSystemButton* pButton = new ImageSystemButton();
        pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
        pRibbon->m_pSystemButton = pButton;
        host.Relayout();
        ASSERT_EQ(0, pButton->ResolveStyle()) << "the round button";

        const struct
        {
            const char* name;
            CQTKImageManagerIcon* icon;
            // A pixel the picture covers and the image's transparent ring leaves alone.
            COLORREF ringPixel;
        } rows[] = {
            {"no image: the picture", nullptr, Part(L"FRAMESYSTEMBUTTON", 0)},
            {"an image 48 pixels wide: the image alone", pIcon, kBackground},
        };
        const CRect rc(0, 0, 50, 50);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            pButton->m_pIcon = row.icon;
            DibCanvas canvas(rc.Width(), rc.Height(), kBackground);
            pLook->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, rc);
            ::GdiFlush();
            EXPECT_EQ(row.ringPixel, canvas.At(8, 8));
            if (row.icon) {
                EXPECT_EQ(kImage, canvas.At(25, 25)) << "the image is drawn, centred";
            }
        }
        pButton->m_pIcon = nullptr;
    }
    pIcon->InternalRelease();
    ::DestroyIcon(hIcon);
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}
TEST(RibbonRoundSystemButton, OnAComposedFrameTheButtonsImageKeepsItsAlpha)
{
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    const COLORREF kImage = RGB(20, 160, 20);
    HICON hIcon = MakeRingedIcon(32, 0, kImage);
    CQTKImageManagerIcon* pIcon = new CQTKImageManagerIcon(1, 32, 32, nullptr);
    ASSERT_TRUE(pIcon->SetNormalImage(CQTKImageManagerImageHandle(hIcon, TRUE)));
    {
        ribbon_host::RibbonHost host(6);
        const QTKDwmFunctionTable composed = {&HandleNothing, &AnswerCompositionOn, &ExtendNothing};
        struct Restore
        {
            QTKDwmFunctionTable previous;
            ~Restore() { QTKSetDwmFunctions(previous); }
        } restore{QTKSetDwmFunctions(composed)};
        CQTKRibbonThemeResource* pLook = new CQTKRibbonThemeResource(host.m_host.m_pPaintManager);
        host.UseRibbonPaintManager(pLook);
        ASSERT_TRUE(host.Create(CRect(30, 30, 830, 630)));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        ribbon_host::AddTab(pRibbon, L"Home");
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
        ImageSystemButton* pButton = new ImageSystemButton();
        pButton->m_pIcon = pIcon;
        pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
        pRibbon->m_pSystemButton = pButton;
        host.Relayout();
        ASSERT_TRUE(pRibbon->IsFrameHookEnabled());
        ASSERT_TRUE(pLook->IsControlOnGlass(pButton)) << "the button lies in the caption on glass";

        const CRect rc(0, 0, 50, 50);
        DibCanvas canvas(rc.Width(), rc.Height(), kBackground);
        pLook->DrawSystemButton(CDC::FromHandle(canvas.dc()), pButton, rc);
        ::GdiFlush();
        EXPECT_EQ(kImage, canvas.At(25, 25));
        EXPECT_EQ(255, canvas.AlphaAt(25, 25)) << "the image is drawn alpha-preserving on glass";
        EXPECT_FALSE(pIcon->m_bDrawComposited) << "only for the call";
        pButton->m_pIcon = nullptr;
    }
    pIcon->InternalRelease();
    ::DestroyIcon(hIcon);
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}
}  // namespace
