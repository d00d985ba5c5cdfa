// The Visual Studio 2012 frame themes (light and dark) of the Office 2013 family.
#include "toolkit/tabs_frames/frame_theme_office2013.h"
#include "toolkit/themes/frame_dwm_permission.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/static_extension.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"
#include "toolkit/tabs_frames/frame_theme_family_support.h"
#include "toolkit/tabs_frames/saved_clip.h"

using namespace frame_theme_family;

// ---- Visual Studio 2012 ----------------------------------------------------------------------

CQTKFrameThemeVisualStudio2012::CQTKFrameThemeVisualStudio2012(CQTKPaintManager* pPaintManager, COLORREF clrCaption)
    : CQTKFrameThemeModernUI(pPaintManager)
{
    // The icon gets a margin of 12 scaled pixels on each side. Both caption states start from the
    // constructor's colour as a custom value, until LoadCaptionColors sets them again.
    m_rcIconMargin = CRect(DpiScaleHorizontal(12), 0, DpiScaleHorizontal(12), 0);
    m_clrFrame[QTKFrameCaptionActive].SetCustomValue(clrCaption);
    m_clrFrame[QTKFrameCaptionInactive].SetCustomValue(clrCaption);
}

LPCWSTR CQTKFrameThemeVisualStudio2012::GetStyleResourceName()
{
    return L"QTK_IDR_VS2012_STYLE";
}

void CQTKFrameThemeVisualStudio2012::LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    CQTKFrameThemeModernUI::LoadFrameParts(pZip, pContext);
}

CRect CQTKFrameThemeVisualStudio2012::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    CRect borders = CQTKFrameThemeModernUI::GetFrameBorders(pHook);
    // A maximised MDI child's top border loses 4 scaled rows. Only the ModernUI borders are used,
    // not the Office 2013 ones.
    if (IsMaximizedMdiChild(pHook))
        borders.top -= DpiScaleVertical(4);
    return borders;
}

CSize CQTKFrameThemeVisualStudio2012::GetCaptionButtonSize(UINT, CWnd*)
{
    // Every caption button is 34 x 26 before DPI scaling, whatever the command or frame, and the
    // default size is the same.
    return DpiScalerInstance()->ScalePoint(SIZE{34, 26});
}

CSize CQTKFrameThemeVisualStudio2012::GetDefaultCaptionButtonSize(UINT)
{
    return DpiScalerInstance()->ScalePoint(SIZE{34, 26});
}

CQTKFrameShadow* CQTKFrameThemeVisualStudio2012::CreateFrameShadow(CWnd* pFrame)
{
    // The shadow is created in the blue that OnFrameActivate uses for an active frame.
    return EnableFrameShadow(pFrame, RGB(0, 122, 204), 5, 3);
}

void CQTKFrameThemeVisualStudio2012::OnFrameActivate(BOOL bActive, CWnd*, CQTKFrameShadow* pShadow)
{
    // With no shadow there is nothing to recolour. Otherwise the shadow switches between the blue
    // and a dark grey.
    if (pShadow)
        pShadow->SetColor(bActive ? RGB(0, 122, 204) : RGB(48, 48, 48));
}

void CQTKFrameThemeVisualStudio2012::LoadCaptionColors(CQTKResourceImages*)
{
    // These custom values overwrite the constructor's colour. Both states give RGB(239, 239, 242),
    // the light variant's caption colour, as the value when nothing is found, and this holds for
    // the dark variant too.
    m_clrFrame[QTKFrameCaptionActive].SetCustomValue(
        GetResourceImagesColor(L"Frame.Active", L"CaptionColor", RGB(239, 239, 242)));
    m_clrFrame[QTKFrameCaptionInactive].SetCustomValue(
        GetResourceImagesColor(L"Frame.Inactive", L"CaptionColor", RGB(239, 239, 242)));
}
