// The host's toolbars under the ribbon-image look (theme 6) with the generated style loaded:
// idle, and with a hot, a checked and a pressed button, and an open menu. The buttons' states are
// bands of the generated images, so the pixel checks compare with the image's own pixels. The
// screens are saved under build/artefacts/screens/commandbars/theme-6.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
// The colour in the middle of band `part` of the named image, read from the image itself.
COLORREF BandColour(LPCWSTR name, int part, int parts)
{
    CQTKResourceImage* image = ResourceImagesInstance()->FindOrLoadImage(name);
    if (!image || !image->m_pBits)
        return CLR_INVALID;
    const RECT band = image->GetPartRect(part, parts);
    const int x = (band.left + band.right) / 2, y = (band.top + band.bottom) / 2;
    const BYTE* px = image->m_pBits + (static_cast<size_t>(image->GetHeight() - 1 - y) * image->GetWidth() + x) * 4;
    return RGB(px[2], px[1], px[0]);
}

class RibbonThemeToolbarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ASSERT_TRUE(ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), L"FAMILY_INI", FALSE));
        CQTKPaintManager::SetTheme(6);
        ASSERT_TRUE(CreateToolbarScene(owner, standard.bar, wide.bar));
    }
    void TearDown() override
    {
        CQTKPaintManager::SetTheme(0);
        ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
    }

    void Print(DibCanvas& canvas) { standard->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT); }

    void SaveScene(const wchar_t* scene)
    {
        for (HostBar* bar : {standard.bar, wide.bar})
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        PumpMessages();
        const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
        ASSERT_FALSE(shot.empty());
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-6", scene).empty());
    }

    HostOwner owner;
    BarHolder standard;
    BarHolder wide;
};
}  // namespace

TEST_F(RibbonThemeToolbarsTest, TheBarFaceAndAHotButtonComeFromTheStyleImages)
{
    ASSERT_EQ(6, CQTKPaintManager::GlobalInstance()->BaseTheme());
    CQTKControl* open = standard->ControlAt(0);
    const CRect rc = open->GetRect();
    DibCanvas idle(460, 40, RGB(0, 128, 0));
    Print(idle);
    SaveScene(L"toolbars-idle");
    // Between the buttons the bar shows its face image.
    EXPECT_EQ(BandColour(L"TOOLBARFACEHORIZONTAL", 0, 1), idle.At(rc.right + 1, 1));
    ASSERT_TRUE(open->SetSelected(1));
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(canvas);
    LPCWSTR image = rc.Height() < 33 ? L"TOOLBARBUTTONS22" : L"TOOLBARBUTTONS50";
    EXPECT_EQ(BandColour(image, 0, 4), canvas.At(rc.left + 2, rc.top + 2));
    SaveScene(L"toolbars-hot");
}

TEST_F(RibbonThemeToolbarsTest, CheckedAndPressedButtonsShowTheirBands)
{
    CQTKControl* cut = standard->ControlAt(2);
    cut->SetChecked(TRUE);
    CQTKControl* paste = standard->ControlAt(3);
    paste->Pressed = 2;
    DibCanvas canvas(460, 40, RGB(0, 128, 0));
    Print(canvas);
    const CRect checked = cut->GetRect(), pressed = paste->GetRect();
    LPCWSTR image = checked.Height() < 33 ? L"TOOLBARBUTTONS22" : L"TOOLBARBUTTONS50";
    EXPECT_EQ(BandColour(image, 2, 4), canvas.At(checked.left + 2, checked.top + 2));
    EXPECT_EQ(BandColour(image, 1, 4), canvas.At(pressed.left + 2, pressed.top + 2));
    SaveScene(L"toolbars-checked-pressed");
}
