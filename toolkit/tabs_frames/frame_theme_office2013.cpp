// The Office 2013 frame theme, and how the family asks the ribbon library to reload its parts.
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

namespace
{
// Null until the ribbon library registers a callback; until then reload requests do nothing.
QTKRibbonThemePartsReload g_pfnThemePartsReload = nullptr;
}  // namespace

// ---- What the ribbon library answers ---------------------------------------------------------

void QTKSetRibbonThemePartsReload(QTKRibbonThemePartsReload pfnReload)
{
    // Replaces any earlier callback; passing null turns reloads off again.
    g_pfnThemePartsReload = pfnReload;
}

void QTKReloadRibbonThemeParts(CQTKRibbonPaintManager* pRibbonPaintManager, BOOL bForce)
{
    // Nothing happens without both a ribbon paint manager and a registered callback.
    if (pRibbonPaintManager && g_pfnThemePartsReload)
        g_pfnThemePartsReload(pRibbonPaintManager, bForce);
}

// ---- Office 2013 -----------------------------------------------------------------------------

CQTKFrameThemeOffice2013::CQTKFrameThemeOffice2013(CQTKPaintManager* pPaintManager)
    : CQTKFrameThemeModernUI(pPaintManager)
{
    // The flat looks always draw their own frame.
    QTKSetFrameDwmAllowed(FALSE);
}

CQTKFrameThemeOffice2013::~CQTKFrameThemeOffice2013() {}

LPCWSTR CQTKFrameThemeOffice2013::GetStyleResourceName()
{
    return L"XAML_STYLE";
}

CRect CQTKFrameThemeOffice2013::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    CRect borders = CQTKFrameThemeModernUI::GetFrameBorders(pHook);
    // A maximized MDI child's top border changes by the system caption height minus this theme's
    // caption height. For example, 23 and 26 give -3.
    if (IsMaximizedMdiChild(pHook))
        borders.top += ::GetSystemMetrics(SM_CYCAPTION) - m_nCaptionHeight;
    return borders;
}

void CQTKFrameThemeOffice2013::RefreshMetrics()
{
    // All of this theme's metrics come from the shared Office 2013 routine.
    RefreshOffice2013Metrics();
}

void CQTKFrameThemeOffice2013::RefreshOffice2013Metrics()
{
    // The frame paint manager's own refresh, not the ModernUI one: every value comes from here.
    CQTKFramePaintManager::RefreshMetrics();
    // Parts are reloaded without force before any style value is read.
    ReloadFrameParts(FALSE);

    DpiScaler* scaler = DpiScalerInstance();
    m_bFlatFrame = GetResourceImagesInt(kFrame, L"FlatFrame", 0);
    // The caption is 26 logical pixels unless the style says otherwise, then scaled for DPI.
    m_nCaptionHeight = scaler->ScaleVertical(GetResourceImagesInt(kFrame, L"CaptionHeight", 26));
    // The default is the current size unscaled, so a missing key keeps the size. At 150%, 24
    // unscales to 16 and scales back to 24.
    const SIZE child = GetResourceImagesSize(kFrame, L"MDIChildWindowCaptionButtonSize",
                                             CSize(scaler->UnscaleHorizontal(m_szChildCaptionButton.cx),
                                                   scaler->UnscaleVertical(m_szChildCaptionButton.cy)));
    m_szChildCaptionButton = CSize(scaler->ScaleHorizontal((int)child.cx), scaler->ScaleVertical((int)child.cy));

    m_clrActiveBorder.SetStandardValue(FrameColor(L"ActiveBorderColor", RGB(43, 87, 154)));
    m_clrInactiveBorder.SetStandardValue(FrameColor(L"InactiveBorderColor", RGB(131, 131, 131)));
    m_clrFrame[QTKFrameCaptionTextActive].SetStandardValue(FrameColor(L"ActiveFontColor", RGB(68, 68, 68)));
    m_clrFrame[QTKFrameCaptionTextInactive].SetStandardValue(FrameColor(L"InactiveFontColor", RGB(177, 177, 177)));
    m_clrCaptionBorder.SetStandardValue(FrameColor(L"CaptionBorder", RGB(255, 255, 255)));
    m_clrFrame[QTKFrameCaptionActive].SetStandardValue(FrameColor(L"ActiveCaptionColor", RGB(255, 255, 255)));
    m_clrFrame[QTKFrameCaptionInactive].SetStandardValue(FrameColor(L"InactiveCaptionColor", RGB(255, 255, 255)));
    m_clrFrame[QTKFrameBackstageTextActive].SetStandardValue(
        GetResourceImagesColor(kBackstage, L"FrameCaptionActiveText", RGB(68, 68, 68)));
    m_clrFrame[QTKFrameBackstageTextInactive].SetStandardValue(
        GetResourceImagesColor(kBackstage, L"FrameCaptionInactiveText", RGB(177, 177, 177)));
    // Title colours copy the caption text colours set just above, so these two lines must stay
    // after them.
    m_clrFrame[QTKFrameTitleTextActive].SetStandardValue(GetFrameColor(QTKFrameCaptionTextActive));
    m_clrFrame[QTKFrameBackstageTitleTextActive].SetStandardValue(GetFrameColor(QTKFrameBackstageTextActive));

    const COLORREF white = RGB(255, 255, 255);
    const COLORREF hotBack = RGB(213, 225, 242);
    const COLORREF pressedBack = RGB(163, 189, 227);
    // Each set reads border, fill and background keys with their defaults. Normal and inactive
    // buttons default to no background, while hot and pressed use their border colour as
    // background.
    ReadSet(m_csActive, kFrame, L"CaptionButtonActiveBorder", white, L"CaptionButtonActiveFillColor",
            RGB(119, 119, 119), L"CaptionButtonActiveBackgroundColor", kNone);
    ReadSet(m_csInactive, kFrame, L"CaptionButtonInactiveBorder", white, L"CaptionButtonInactiveFillColor",
            RGB(198, 198, 198), L"CaptionButtonInactiveBackgroundColor", kNone);
    ReadSet(m_csHot, kFrame, L"CaptionButtonHotBorder", hotBack, L"CaptionButtonHotFillColor", RGB(62, 109, 181),
            L"CaptionButtonHotBackgroundColor", hotBack);
    ReadSet(m_csPressed, kFrame, L"CaptionButtonPressedBorder", pressedBack, L"CaptionButtonPressedFillColor",
            RGB(25, 71, 138), L"CaptionButtonPressedBackgroundColor", pressedBack);
    // The close button's defaults are the same as the other caption buttons'; only the keys
    // differ.
    ReadSet(m_csCloseActive, kFrame, L"CloseButtonActiveBorder", white, L"CloseButtonActiveFillColor",
            RGB(119, 119, 119), L"CloseButtonActiveBackgroundColor", kNone);
    ReadSet(m_csCloseInactive, kFrame, L"CloseButtonInactiveBorder", white, L"CloseButtonInactiveFillColor",
            RGB(198, 198, 198), L"CloseButtonInactiveBackgroundColor", kNone);
    ReadSet(m_csCloseHot, kFrame, L"CloseButtonHotBorder", hotBack, L"CloseButtonHotFillColor", RGB(62, 109, 181),
            L"CloseButtonHotBackgroundColor", hotBack);
    ReadSet(m_csClosePressed, kFrame, L"CloseButtonPressedBorder", pressedBack, L"CloseButtonPressedFillColor",
            RGB(25, 71, 138), L"CloseButtonPressedBackgroundColor", pressedBack);

    const COLORREF black = RGB(0, 0, 0);
    // Backstage sets pass null for the border and background keys, so those take the black
    // default; close and caption sets read the same fill keys.
    ReadSet(m_csBackstageCloseActive, kBackstage, nullptr, black, L"FrameCaptionActiveText", black, nullptr, black);
    ReadSet(m_csBackstageCloseInactive, kBackstage, nullptr, black, L"FrameCaptionButtonInactiveFill", black, nullptr,
            black);
    ReadSet(m_csBackstageCaptionActive, kBackstage, nullptr, black, L"FrameCaptionActiveText", black, nullptr, black);
    ReadSet(m_csBackstageCaptionInactive, kBackstage, nullptr, black, L"FrameCaptionButtonInactiveFill", black,
            nullptr, black);
    ReadSet(m_csBackstageCaptionHot, kBackstage, L"FrameCaptionButtonHotBack", black, L"FrameCaptionButtonHotFill",
            black, L"FrameCaptionButtonHotBack", black);
    ReadSet(m_csBackstageCaptionPressed, kBackstage, L"FrameCaptionButtonPressedBack", black,
            L"FrameCaptionButtonPressedFill", black, L"FrameCaptionButtonPressedBack", black);

    // Defaults are size 12 and face "Segoe UI".
    ApplyCaptionFont(GetResourceImagesInt(kFrame, L"FontSize", 12),
                     GetResourceImagesString(kFrame, L"FontFace", L"Segoe UI"));
}

const CQTKColorSetCaptionButton& CQTKFrameThemeOffice2013::CaptionButtonColors(UINT nId, BOOL bSelected,
                                                                             BOOL bPressed, BOOL bActive,
                                                                             CQTKRibbonBar* pRibbonBar) const
{
    // Backstage changes every caption-button state but only the active and inactive close states.
    // Close pressed and hot always use the normal sets.
    const BOOL backstage = QTKIsRibbonBarInBackstage(pRibbonBar);
    if (nId == SC_CLOSE)
    {
        // Precedence is pressed, then hot, then active, then inactive.
        if (bPressed)
            return m_csClosePressed;
        if (bSelected)
            return m_csCloseHot;
        if (bActive)
            return backstage ? m_csBackstageCloseActive : m_csCloseActive;
        return backstage ? m_csBackstageCloseInactive : m_csCloseInactive;
    }
    if (bPressed)
        return backstage ? m_csBackstageCaptionPressed : m_csPressed;
    if (bSelected)
        return backstage ? m_csBackstageCaptionHot : m_csHot;
    if (bActive)
        return backstage ? m_csBackstageCaptionActive : m_csActive;
    return backstage ? m_csBackstageCaptionInactive : m_csInactive;
}

void CQTKFrameThemeOffice2013::RenderButton(CDC* pDC, const CRect& rc, CQTKModernUIFrameCaptionButton* pPart,
                                            const CQTKColorSetCaptionButton& colors)
{
    // A command without a part draws nothing.
    if (!pPart)
        return;
    // One part serves every state, so its colours are set before each render.
    pPart->SetCaptionButtonColors(colors);
    pPart->RenderPart(pDC, rc);
}

void CQTKFrameThemeOffice2013::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed,
                                                   BOOL bActive, CQTKRibbonBar* pRibbonBar)
{
    RenderButton(pDC, rc, CaptionButtonPart(nId), CaptionButtonColors(nId, bSelected, bPressed, bActive, pRibbonBar));
}

void CQTKFrameThemeOffice2013::DrawCaptionBackground(CDC* pDC, CRect rc, CWnd*, BOOL bActive)
{
    // Fills the caption, then a line of the caption border colour along its bottom, one scaled
    // pixel high.
    pDC->FillSolidRect(rc, GetFrameColor(bActive ? QTKFrameCaptionActive : QTKFrameCaptionInactive));
    CRect line = rc;
    line.top = line.bottom - DpiScaleVertical(1);
    pDC->FillSolidRect(line, m_clrCaptionBorder.GetEffective());
}

CQTKFrameShadow* CQTKFrameThemeOffice2013::CreateFrameShadow(CWnd* pFrame)
{
    // Uses a black shadow through the shared shadow helper.
    return EnableFrameShadow(pFrame, RGB(0, 0, 0), 5, 3);
}
