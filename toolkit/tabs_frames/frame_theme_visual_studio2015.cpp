// The Visual Studio 2015 to 2022 frame themes of the Office 2013 family.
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

// ---- Visual Studio 2015 to 2022 --------------------------------------------------------------

CQTKFrameThemeVisualStudio2015::CQTKFrameThemeVisualStudio2015(CQTKPaintManager* pPaintManager, int nMdiTopShrink)
    : CQTKFrameThemeOffice2013(pPaintManager),
      m_bFollowAmbientAccent(1),
      m_clrActiveShadow(kNone),
      m_clrInactiveShadow(kNone),
      m_nMdiTopShrink(nMdiTopShrink)
{
    // The theme registers here and unregisters in the destructor, so ambient changes reach it for
    // its whole life.
    RegisterObserver(this);
}

CQTKFrameThemeVisualStudio2015::~CQTKFrameThemeVisualStudio2015()
{
    UnregisterObserver(this);
}

CRect CQTKFrameThemeVisualStudio2015::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    // The borders start from the ModernUI ones, not from the Office 2013 override. A maximised MDI
    // child then loses m_nMdiTopShrink scaled rows at the top: 4 for 2015 and 2017, 9 for 2019 and
    // 2022.
    CRect borders = CQTKFrameThemeModernUI::GetFrameBorders(pHook);
    if (IsMaximizedMdiChild(pHook))
        borders.top -= DpiScaleVertical(m_nMdiTopShrink);
    return borders;
}

void CQTKFrameThemeVisualStudio2015::RefreshMetrics()
{
    // The shadow colours are read after the Office 2013 refresh, and the ambient accent comes
    // last. So, while the theme is following, each refresh sets the active border from ambient
    // value 1.
    RefreshOffice2013Metrics();
    m_clrActiveShadow = FrameColor(L"ActiveShadowColor", RGB(0, 122, 204));
    m_clrInactiveShadow = FrameColor(L"InactiveShadowColor", RGB(48, 48, 48));
    ApplyAmbientAccent();
}

void CQTKFrameThemeVisualStudio2015::ApplyAmbientAccent()
{
    // Once a colour has been set explicitly, refreshes and ambient changes leave the border alone.
    if (!m_bFollowAmbientAccent)
        return;
    // SetCustomAccentColor clears the follow flag for any colour but kNone, so the flag is set
    // again here to keep following.
    SetCustomAccentColor((COLORREF)MarkupAmbientInteger(1));
    m_bFollowAmbientAccent = 1;
}

void CQTKFrameThemeVisualStudio2015::SetCustomAccentColor(COLORREF clrAccent)
{
    m_clrActiveBorder.SetCustomValue(clrAccent);
    // kNone is still stored as the border's custom value, and it also turns following back on.
    m_bFollowAmbientAccent = clrAccent == kNone ? 1 : 0;
}

COLORREF CQTKFrameThemeVisualStudio2015::GetCustomAccentColor()
{
    return m_clrActiveBorder.GetEffective();
}

COLORREF CQTKFrameThemeVisualStudio2015::GetCustomColor(int)
{
    return kNone;
}

void CQTKFrameThemeVisualStudio2015::OnAmbientValueChanged(CQTKApplication*, int nIndex)
{
    if (nIndex != 1)
        return;
    // No exception may leave the application's notification, so any thrown here is swallowed.
    try
    {
        ApplyAmbientAccent();
    }
    catch (...)
    {
    }
}

void CQTKFrameThemeVisualStudio2015::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed,
                                                         BOOL bActive, CQTKRibbonBar*)
{
    // The bar is passed as null, so the base drawing never picks the backstage colour sets for
    // these themes.
    CQTKFrameThemeOffice2013::DrawCaptionButtonEx(pDC, rc, nId, bSelected, bPressed, bActive, nullptr);
    if (!bSelected && !bPressed)
        return;
    // A hot or pressed button gets an outline in its set's border colour along the left and bottom
    // edges. Minimise, maximise and restore also get a right edge, but close does not.
    const COLORREF clr = (bPressed ? m_csPressed : m_csHot).m_clrBorder.GetEffective();
    CPen pen(PS_SOLID, 1, clr);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.left, rc.bottom - 1);
    pDC->LineTo(rc.right, rc.bottom - 1);
    if (nId == SC_MINIMIZE || nId == SC_MAXIMIZE || nId == SC_RESTORE)
    {
        pDC->MoveTo(rc.right - 1, rc.top);
        pDC->LineTo(rc.right - 1, rc.bottom - 1);
    }
    // The old pen is selected back before pen is destroyed at the end of the scope.
    pDC->SelectObject(oldPen);
}

CQTKFrameShadow* CQTKFrameThemeVisualStudio2015::CreateFrameShadow(CWnd* pFrame)
{
    // The shadow takes the colour read at the last refresh, which is kNone before any refresh.
    return EnableFrameShadow(pFrame, m_clrActiveShadow, 5, 3);
}

void CQTKFrameThemeVisualStudio2015::OnFrameActivate(BOOL bActive, CWnd*, CQTKFrameShadow* pShadow)
{
    if (pShadow)
        pShadow->SetColor(bActive ? m_clrActiveShadow : m_clrInactiveShadow);
}
