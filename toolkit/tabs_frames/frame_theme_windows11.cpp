// The Windows 11 frame theme of the Office 2013 family.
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

// ---- Windows 11 ------------------------------------------------------------------------------

CQTKFrameThemeNativeWindows11::CQTKFrameThemeNativeWindows11(CQTKPaintManager* pPaintManager)
    : CQTKFrameThemeNativeWindows10(pPaintManager),
      m_clrActiveCaptionBorder(kNone),
      m_clrInactiveCaptionBorder(kNone),
      m_clrAccentText(kNone),
      m_szCorner(DpiScalerInstance()->ScalePoint(SIZE{16, 16}))
{
}

BOOL CQTKFrameThemeNativeWindows11::IsAccentMode() const
{
    return IsAmbientValue2Set();
}

void CQTKFrameThemeNativeWindows11::ApplyAccentColors()
{
    const COLORREF accent = AccentColorVariant(0);
    const COLORREF dark = AccentColorVariant(2);
    const COLORREF light = AccentColorVariant(3);
    m_csCloseActiveAccent.m_clrBackground.SetCustomValue(accent);
    m_csCaptionActiveAccent.m_clrBackground.SetCustomValue(accent);
    if (dark != kNone)
    {
        m_csCaptionHotAccent.m_clrBackground.SetCustomValue(dark);
        const COLORREF closeHot = m_csCloseHot.m_clrBackground.GetEffective();
        m_csCloseHotAccent.m_clrBackground.SetCustomValue(closeHot != kNone ? closeHot : dark);
    }
    else
    {
        m_csCaptionHotAccent.m_clrBackground.SetCustomValue(kNone);
        m_csCloseHotAccent.m_clrBackground = m_csCloseHot.m_clrBackground;
    }
    if (light != kNone)
    {
        m_csCaptionPressedAccent.m_clrBackground.SetStandardValue(light);
        const COLORREF closePressed = m_csClosePressed.m_clrBackground.GetEffective();
        m_csClosePressedAccent.m_clrBackground.SetCustomValue(closePressed != kNone ? closePressed : light);
    }
    else
    {
        m_csCaptionPressedAccent.m_clrBackground.SetCustomValue(kNone);
        m_csClosePressedAccent.m_clrBackground = m_csClosePressed.m_clrBackground;
    }
    m_clrAccentText = AccentColorVariant(4);
}

void CQTKFrameThemeNativeWindows11::RefreshMetrics()
{
    RefreshOffice2013Metrics();
    ApplyAccentColors();
    ReadShadowColors();
    m_clrActiveCaptionBorder = FrameColor(L"ActiveCaptionBorder", RGB(239, 244, 249));
    m_clrInactiveCaptionBorder = FrameColor(L"InactiveCaptionBorder", RGB(243, 243, 243));
}

void CQTKFrameThemeNativeWindows11::OnAccentChanged()
{
    QTKReloadRibbonThemeParts(m_pPaintManager ? m_pPaintManager->GetRibbonPaintManager() : nullptr, TRUE);
    ApplyAccentColors();
    ReloadFrameParts(TRUE);
}

HRGN CQTKFrameThemeNativeWindows11::GetFrameRegion(CQTKCommandBarsFrameHook*, int cx, int cy)
{
    return ::CreateRoundRectRgn(0, 0, cx + DpiScaleHorizontal(1), cy + DpiScaleVertical(1), m_szCorner.cx,
                                m_szCorner.cy);
}

COLORREF CQTKFrameThemeNativeWindows11::GetCaptionTextColor(BOOL bActive)
{
    return IsAccentMode() && bActive ? m_clrAccentText : kNone;
}

COLORREF CQTKFrameThemeNativeWindows11::GetCustomColor(int nColorIndex)
{
    return nColorIndex == 0 ? GetFrameColor(QTKFrameCaptionActive) : kNone;
}

CQTKFrameShadow* CQTKFrameThemeNativeWindows11::CreateFrameShadow(CWnd* pFrame)
{
    CQTKFrameShadow* shadow = EnableFrameShadow(pFrame, m_clrActiveShadow, 5, 8);
    if (shadow)
        shadow->SetClipToOwner(FALSE);
    return shadow;
}

void CQTKFrameThemeNativeWindows11::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed,
                                                        BOOL bActive, CQTKRibbonBar* pRibbonBar)
{
    const BOOL close = nId == SC_CLOSE;
    const CQTKColorSetCaptionButton* accent = nullptr;
    if (IsAccentMode())
    {
        if (bPressed)
            accent = close ? &m_csClosePressedAccent : &m_csCaptionPressedAccent;
        else if (bSelected)
            accent = close ? &m_csCloseHotAccent : &m_csCaptionHotAccent;
        else if (bActive)
            accent = close ? &m_csCloseActiveAccent : &m_csCaptionActiveAccent;
    }
    if (!accent)
    {
        CQTKFrameThemeNativeWindows10::DrawCaptionButtonEx(pDC, rc, nId, bSelected, bPressed, bActive, pRibbonBar);
        return;
    }
    CQTKModernUIFrameCaptionButton* part =
        nId == SC_RESTORE ? RestorePart(bSelected, bPressed, bActive) : CaptionButtonPart(nId);
    RenderButton(pDC, rc, part, *accent);
}

void CQTKFrameThemeNativeWindows11::DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    if (!hWnd)
        return;
    const CString compatibility = GetResourceImagesString(L"Theme", L"Compatibility", L"");
    if (!StyleAllowsMarkupFrame(m_pPaintManager ? m_pPaintManager->GetThemeId() : -1, compatibility))
        return;
    if (!pHook->IsCaptionVisible())
    {
        DrawFrameBorders(pDC, pHook);
        return;
    }

    CRect rcCaption = GetCaptionRect(pHook);
    const int widen =
        (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD) ? ::GetSystemMetrics(SM_CXFRAME) - 1 : 0;
    CRect rcWindow;
    ::GetWindowRect(hWnd, &rcWindow);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);

    // The frame's outline: square below the top corners, rounded at them.
    auto outline = [&](int w) {
        HRGN hRegion = ::CreateRectRgn(rcWindow.left - w, rcWindow.top + DpiScaleHorizontal(16), rcWindow.right + w,
                                       rcWindow.bottom);
        HRGN hRound = ::CreateRoundRectRgn(rcWindow.left - w, rcWindow.top, rcWindow.right + w + DpiScaleHorizontal(1),
                                           rcWindow.bottom + DpiScaleVertical(1), m_szCorner.cx, m_szCorner.cy);
        ::CombineRgn(hRegion, hRegion, hRound, RGN_OR);
        ::DeleteObject(hRound);
        return hRegion;
    };

    CQTKSavedClip savedClip(pDC->m_hDC);
    HRGN hClipA = outline(0);
    ::ExtSelectClipRgn(pDC->m_hDC, hClipA, savedClip.HadClip() ? RGN_AND : RGN_COPY);
    ::DeleteObject(hClipA);
    DrawFrameBorders(pDC, pHook);
    savedClip.Restore();

    HRGN hClipB = outline(widen);
    ::ExtSelectClipRgn(pDC->m_hDC, hClipB, savedClip.HadClip() ? RGN_AND : RGN_COPY);
    const BOOL active = pHook->IsActive();
    if (!pHook->IsDwmEnabled())
    {
        COLORREF fill = GetFrameColor(active ? QTKFrameCaptionActive : QTKFrameCaptionInactive);
        COLORREF line = active ? m_clrActiveCaptionBorder : m_clrInactiveCaptionBorder;
        const COLORREF accent = AccentColorVariant(0);
        if (active && IsAccentMode() && accent != kNone)
            fill = line = accent;
        // The fill covers the caption, widened like the clip: filling the whole outline would
        // paint over the borders just drawn.
        HRGN hFillRegion = ::CreateRectRgn(rcCaption.left - widen, rcCaption.top, rcCaption.right + widen,
                                           rcCaption.bottom);
        ::CombineRgn(hFillRegion, hFillRegion, hClipB, RGN_AND);
        HBRUSH hFill = ::CreateSolidBrush(fill);
        ::FillRgn(pDC->m_hDC, hFillRegion, hFill);
        ::DeleteObject(hFill);
        ::DeleteObject(hFillRegion);
        CRect rcLine = rcCaption;
        rcLine.top = rcLine.bottom - DpiScaleVertical(1);
        pDC->FillSolidRect(rcLine, line);
    }
    ::DeleteObject(hClipB);

    CWnd* frame = CWnd::FromHandle(hWnd);
    DrawFrameIcon(pDC, pHook, rcCaption);
    DrawCaptionButtons(pDC, pHook, rcCaption);
    rcCaption.left += pHook->QueryFrameBorders().left;
    DrawCaptionTextEx(pDC, rcCaption, frame, active, pHook->m_pRibbonBar);
}
