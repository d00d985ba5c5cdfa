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
#include "toolkit/tabs_frames/saved_clip.h"

namespace
{
const wchar_t kFrame[] = L"CommandBars.Frame";
const wchar_t kBackstage[] = L"CommandBars.Ribbon.Backstage";
const COLORREF kNone = COLORREF(-1);

QTKRibbonThemePartsReload g_pfnThemePartsReload = nullptr;

COLORREF FrameColor(LPCWSTR key, COLORREF clrDefault)
{
    return GetResourceImagesColor(kFrame, key, clrDefault);
}

// One caption-button set from three keys of a section; a null key leaves that colour unset.
void ReadSet(CQTKColorSetCaptionButton& set, LPCWSTR section, LPCWSTR border, COLORREF clrBorder, LPCWSTR fill,
             COLORREF clrFill, LPCWSTR back, COLORREF clrBack)
{
    set.m_clrBorder.SetStandardValue(border ? GetResourceImagesColor(section, border, clrBorder) : kNone);
    set.m_clrFill.SetStandardValue(fill ? GetResourceImagesColor(section, fill, clrFill) : kNone);
    set.m_clrBackground.SetStandardValue(back ? GetResourceImagesColor(section, back, clrBack) : kNone);
}

BOOL IsMaximizedMdiChild(CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    return hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_MAXIMIZE) &&
           (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

CQTKFrameShadow* EnableFrameShadow(CWnd* pFrame, COLORREF clr, int nSize, int nRadius)
{
    CQTKFrameShadowManager* manager = FrameShadowManagerInstance();
    return manager ? manager->EnableShadow(pFrame, clr, DpiScaleVertical(nSize), DpiScaleVertical(nRadius), 0, 0, 128)
                   : nullptr;
}

void RegisterObserver(IQTKApplicationEvents* observer)
{
    try
    {
        ApplicationInstance()->AddObserver(observer);
    }
    catch (...)
    {
        // After the application's shut-down the theme simply does not follow ambient changes.
    }
}

void UnregisterObserver(IQTKApplicationEvents* observer)
{
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->RemoveObserver(observer);
}
}  // namespace

// ---- What the ribbon library answers ---------------------------------------------------------

void QTKSetRibbonThemePartsReload(QTKRibbonThemePartsReload pfnReload)
{
    g_pfnThemePartsReload = pfnReload;
}

void QTKReloadRibbonThemeParts(CQTKRibbonPaintManager* pRibbonPaintManager, BOOL bForce)
{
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
    if (IsMaximizedMdiChild(pHook))
        borders.top += ::GetSystemMetrics(SM_CYCAPTION) - m_nCaptionHeight;
    return borders;
}

void CQTKFrameThemeOffice2013::RefreshMetrics()
{
    RefreshOffice2013Metrics();
}

void CQTKFrameThemeOffice2013::RefreshOffice2013Metrics()
{
    // The frame paint manager's own refresh, not the ModernUI one: every value comes from here.
    CQTKFramePaintManager::RefreshMetrics();
    ReloadFrameParts(FALSE);

    DpiScaler* scaler = DpiScalerInstance();
    m_bFlatFrame = GetResourceImagesInt(kFrame, L"FlatFrame", 0);
    m_nCaptionHeight = scaler->ScaleVertical(GetResourceImagesInt(kFrame, L"CaptionHeight", 26));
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
    m_clrFrame[QTKFrameTitleTextActive].SetStandardValue(GetFrameColor(QTKFrameCaptionTextActive));
    m_clrFrame[QTKFrameBackstageTitleTextActive].SetStandardValue(GetFrameColor(QTKFrameBackstageTextActive));

    const COLORREF white = RGB(255, 255, 255);
    const COLORREF hotBack = RGB(213, 225, 242);
    const COLORREF pressedBack = RGB(163, 189, 227);
    ReadSet(m_csActive, kFrame, L"CaptionButtonActiveBorder", white, L"CaptionButtonActiveFillColor",
            RGB(119, 119, 119), L"CaptionButtonActiveBackgroundColor", kNone);
    ReadSet(m_csInactive, kFrame, L"CaptionButtonInactiveBorder", white, L"CaptionButtonInactiveFillColor",
            RGB(198, 198, 198), L"CaptionButtonInactiveBackgroundColor", kNone);
    ReadSet(m_csHot, kFrame, L"CaptionButtonHotBorder", hotBack, L"CaptionButtonHotFillColor", RGB(62, 109, 181),
            L"CaptionButtonHotBackgroundColor", hotBack);
    ReadSet(m_csPressed, kFrame, L"CaptionButtonPressedBorder", pressedBack, L"CaptionButtonPressedFillColor",
            RGB(25, 71, 138), L"CaptionButtonPressedBackgroundColor", pressedBack);
    ReadSet(m_csCloseActive, kFrame, L"CloseButtonActiveBorder", white, L"CloseButtonActiveFillColor",
            RGB(119, 119, 119), L"CloseButtonActiveBackgroundColor", kNone);
    ReadSet(m_csCloseInactive, kFrame, L"CloseButtonInactiveBorder", white, L"CloseButtonInactiveFillColor",
            RGB(198, 198, 198), L"CloseButtonInactiveBackgroundColor", kNone);
    ReadSet(m_csCloseHot, kFrame, L"CloseButtonHotBorder", hotBack, L"CloseButtonHotFillColor", RGB(62, 109, 181),
            L"CloseButtonHotBackgroundColor", hotBack);
    ReadSet(m_csClosePressed, kFrame, L"CloseButtonPressedBorder", pressedBack, L"CloseButtonPressedFillColor",
            RGB(25, 71, 138), L"CloseButtonPressedBackgroundColor", pressedBack);

    const COLORREF black = RGB(0, 0, 0);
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

    ApplyCaptionFont(GetResourceImagesInt(kFrame, L"FontSize", 12),
                     GetResourceImagesString(kFrame, L"FontFace", L"Segoe UI"));
}

const CQTKColorSetCaptionButton& CQTKFrameThemeOffice2013::CaptionButtonColors(UINT nId, BOOL bSelected,
                                                                             BOOL bPressed, BOOL bActive,
                                                                             CQTKRibbonBar* pRibbonBar) const
{
    const BOOL backstage = QTKIsRibbonBarInBackstage(pRibbonBar);
    if (nId == SC_CLOSE)
    {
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
    if (!pPart)
        return;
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
    pDC->FillSolidRect(rc, GetFrameColor(bActive ? QTKFrameCaptionActive : QTKFrameCaptionInactive));
    CRect line = rc;
    line.top = line.bottom - DpiScaleVertical(1);
    pDC->FillSolidRect(line, m_clrCaptionBorder.GetEffective());
}

CQTKFrameShadow* CQTKFrameThemeOffice2013::CreateFrameShadow(CWnd* pFrame)
{
    return EnableFrameShadow(pFrame, RGB(0, 0, 0), 5, 3);
}

// ---- Windows 10 ------------------------------------------------------------------------------

CQTKFrameThemeNativeWindows10::CQTKFrameThemeNativeWindows10(CQTKPaintManager* pPaintManager)
    : CQTKFrameThemeOffice2013(pPaintManager),
      m_clrActiveShadow(kNone),
      m_clrInactiveShadow(kNone),
      m_pRestoreActive(new CQTKModernUIFrameCaptionButton()),
      m_pRestoreInactive(new CQTKModernUIFrameCaptionButton()),
      m_pRestorePressed(new CQTKModernUIFrameCaptionButton()),
      m_pRestoreHot(new CQTKModernUIFrameCaptionButton())
{
    RegisterObserver(this);
}

CQTKFrameThemeNativeWindows10::~CQTKFrameThemeNativeWindows10()
{
    UnregisterObserver(this);
    delete m_pRestoreActive;
    delete m_pRestoreInactive;
    delete m_pRestorePressed;
    delete m_pRestoreHot;
}

void CQTKFrameThemeNativeWindows10::ReadShadowColors()
{
    m_clrActiveShadow = FrameColor(L"ActiveShadowColor", RGB(0, 122, 204));
    m_clrInactiveShadow = FrameColor(L"InactiveShadowColor", RGB(48, 48, 48));
}

void CQTKFrameThemeNativeWindows10::RefreshMetrics()
{
    RefreshOffice2013Metrics();
    ReadShadowColors();
    const COLORREF accent = AccentColorVariant(0);
    const COLORREF text = AccentColorVariant(4);
    m_clrActiveBorder.SetStandardValue(accent);
    m_clrFrame[QTKFrameCaptionActive].SetStandardValue(accent);
    m_csActive.m_clrBackground.SetStandardValue(accent);
    m_csCloseActive.m_clrBackground.SetStandardValue(accent);
    m_clrFrame[QTKFrameCaptionTextActive].SetStandardValue(text);
    m_clrFrame[QTKFrameBackstageTextActive].SetStandardValue(text);
    m_csActive.m_clrFill.SetStandardValue(text);
    m_csCloseActive.m_clrFill.SetStandardValue(text);
}

CQTKModernUIFrameCaptionButton* CQTKFrameThemeNativeWindows10::RestorePart(BOOL bSelected, BOOL bPressed,
                                                                          BOOL bActive) const
{
    if (bPressed)
        return m_pRestorePressed;
    if (bSelected)
        return m_pRestoreHot;
    return bActive ? m_pRestoreActive : m_pRestoreInactive;
}

void CQTKFrameThemeNativeWindows10::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed,
                                                        BOOL bActive, CQTKRibbonBar* pRibbonBar)
{
    CQTKModernUIFrameCaptionButton* part =
        nId == SC_RESTORE ? RestorePart(bSelected, bPressed, bActive) : CaptionButtonPart(nId);
    RenderButton(pDC, rc, part, CaptionButtonColors(nId, bSelected, bPressed, bActive, pRibbonBar));
}

CQTKFrameShadow* CQTKFrameThemeNativeWindows10::CreateFrameShadow(CWnd* pFrame)
{
    return EnableFrameShadow(pFrame, m_clrActiveShadow, 5, 3);
}

void CQTKFrameThemeNativeWindows10::OnFrameActivate(BOOL bActive, CWnd*, CQTKFrameShadow* pShadow)
{
    if (pShadow)
        pShadow->SetColor(bActive ? m_clrActiveShadow : m_clrInactiveShadow);
}

void CQTKFrameThemeNativeWindows10::AddFrameBrushes(CQTKMarkupContext* pContext)
{
    CQTKMarkupStaticExtension* root = pContext ? pContext->GetExtensionRoot() : nullptr;
    if (!root)
        return;
    CQTKMarkupStaticExtension* theme = new CQTKMarkupStaticExtension(L"Theme");
    CQTKMarkupStaticExtension* colors = new CQTKMarkupStaticExtension(L"Colors");
    CQTKMarkupStaticExtension* frame = new CQTKMarkupStaticExtension(L"Frame");
    frame->AddChild(new CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty(L"ButtonRestoreActiveBrush", 0,
                                                                                   this),
                    FALSE);
    frame->AddChild(new CQTKMarkupStaticExtensionBrushProperty(
                        L"ButtonRestoreInactiveBrush", FrameColor(L"InactiveCaptionColor", RGB(255, 255, 255))),
                    FALSE);
    frame->AddChild(new CQTKMarkupStaticExtensionBrushProperty(
                        L"ButtonRestoreHotBrush", FrameColor(L"CaptionButtonHotBackgroundColor", RGB(213, 225, 242))),
                    FALSE);
    frame->AddChild(new CQTKMarkupStaticExtensionBrushProperty(
                        L"ButtonRestorePressedBrush",
                        FrameColor(L"CaptionButtonPressedBackgroundColor", RGB(163, 189, 227))),
                    FALSE);
    colors->AddChild(frame, FALSE);
    theme->AddChild(colors, FALSE);
    if (!root->AddChild(theme, TRUE))
        delete theme;
}

void CQTKFrameThemeNativeWindows10::LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    if (m_bFramePartsLoaded || !pZip)
        return;
    AddFrameBrushes(pContext);
    m_bFramePartsLoaded = TRUE;
    LoadCommonParts(pZip, pContext);
    m_pRestoreActive->LoadFromZip(pZip, L"Frame/ButtonRestoreActive.xaml", pContext);
    m_pRestoreInactive->LoadFromZip(pZip, L"Frame/ButtonRestoreInactive.xaml", pContext);
    m_pRestoreHot->LoadFromZip(pZip, L"Frame/ButtonRestoreHot.xaml", pContext);
    m_pRestorePressed->LoadFromZip(pZip, L"Frame/ButtonRestorePressed.xaml", pContext);
    m_pButtonClose->LoadFromZip(pZip, L"Frame/ButtonClose.xaml", pContext);
}

COLORREF CQTKFrameThemeNativeWindows10::GetCustomColor(int)
{
    return kNone;
}

void CQTKFrameThemeNativeWindows10::SetCustomAccentColor(COLORREF clrAccent)
{
    m_clrActiveBorder.SetCustomValue(clrAccent);
}

COLORREF CQTKFrameThemeNativeWindows10::GetCustomAccentColor()
{
    return m_clrActiveBorder.GetEffective();
}

void CQTKFrameThemeNativeWindows10::OnAccentChanged()
{
    QTKReloadRibbonThemeParts(m_pPaintManager ? m_pPaintManager->GetRibbonPaintManager() : nullptr, TRUE);
    ReloadFrameParts(TRUE);
}

void CQTKFrameThemeNativeWindows10::OnAmbientValueChanged(CQTKApplication*, int nIndex)
{
    if (nIndex != 0)
        return;
    // Called from the application's notification loop: nothing may leave.
    try
    {
        OnAccentChanged();
        if (m_pPaintManager)
            m_pPaintManager->RefreshMetrics();
    }
    catch (...)
    {
    }
}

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

// ---- Visual Studio 2015 to 2022 --------------------------------------------------------------

CQTKFrameThemeVisualStudio2015::CQTKFrameThemeVisualStudio2015(CQTKPaintManager* pPaintManager, int nMdiTopShrink)
    : CQTKFrameThemeOffice2013(pPaintManager),
      m_bFollowAmbientAccent(1),
      m_clrActiveShadow(kNone),
      m_clrInactiveShadow(kNone),
      m_nMdiTopShrink(nMdiTopShrink)
{
    RegisterObserver(this);
}

CQTKFrameThemeVisualStudio2015::~CQTKFrameThemeVisualStudio2015()
{
    UnregisterObserver(this);
}

CRect CQTKFrameThemeVisualStudio2015::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    CRect borders = CQTKFrameThemeModernUI::GetFrameBorders(pHook);
    if (IsMaximizedMdiChild(pHook))
        borders.top -= DpiScaleVertical(m_nMdiTopShrink);
    return borders;
}

void CQTKFrameThemeVisualStudio2015::RefreshMetrics()
{
    RefreshOffice2013Metrics();
    m_clrActiveShadow = FrameColor(L"ActiveShadowColor", RGB(0, 122, 204));
    m_clrInactiveShadow = FrameColor(L"InactiveShadowColor", RGB(48, 48, 48));
    ApplyAmbientAccent();
}

void CQTKFrameThemeVisualStudio2015::ApplyAmbientAccent()
{
    if (!m_bFollowAmbientAccent)
        return;
    SetCustomAccentColor((COLORREF)MarkupAmbientInteger(1));
    m_bFollowAmbientAccent = 1;
}

void CQTKFrameThemeVisualStudio2015::SetCustomAccentColor(COLORREF clrAccent)
{
    m_clrActiveBorder.SetCustomValue(clrAccent);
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
    CQTKFrameThemeOffice2013::DrawCaptionButtonEx(pDC, rc, nId, bSelected, bPressed, bActive, nullptr);
    if (!bSelected && !bPressed)
        return;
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
    pDC->SelectObject(oldPen);
}

CQTKFrameShadow* CQTKFrameThemeVisualStudio2015::CreateFrameShadow(CWnd* pFrame)
{
    return EnableFrameShadow(pFrame, m_clrActiveShadow, 5, 3);
}

void CQTKFrameThemeVisualStudio2015::OnFrameActivate(BOOL bActive, CWnd*, CQTKFrameShadow* pShadow)
{
    if (pShadow)
        pShadow->SetColor(bActive ? m_clrActiveShadow : m_clrInactiveShadow);
}

// ---- Visual Studio 2012 ----------------------------------------------------------------------

CQTKFrameThemeVisualStudio2012::CQTKFrameThemeVisualStudio2012(CQTKPaintManager* pPaintManager, COLORREF clrCaption)
    : CQTKFrameThemeModernUI(pPaintManager)
{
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
    if (IsMaximizedMdiChild(pHook))
        borders.top -= DpiScaleVertical(4);
    return borders;
}

CSize CQTKFrameThemeVisualStudio2012::GetCaptionButtonSize(UINT, CWnd*)
{
    return DpiScalerInstance()->ScalePoint(SIZE{34, 26});
}

CSize CQTKFrameThemeVisualStudio2012::GetDefaultCaptionButtonSize(UINT)
{
    return DpiScalerInstance()->ScalePoint(SIZE{34, 26});
}

CQTKFrameShadow* CQTKFrameThemeVisualStudio2012::CreateFrameShadow(CWnd* pFrame)
{
    return EnableFrameShadow(pFrame, RGB(0, 122, 204), 5, 3);
}

void CQTKFrameThemeVisualStudio2012::OnFrameActivate(BOOL bActive, CWnd*, CQTKFrameShadow* pShadow)
{
    if (pShadow)
        pShadow->SetColor(bActive ? RGB(0, 122, 204) : RGB(48, 48, 48));
}

void CQTKFrameThemeVisualStudio2012::LoadCaptionColors(CQTKResourceImages*)
{
    m_clrFrame[QTKFrameCaptionActive].SetCustomValue(
        GetResourceImagesColor(L"Frame.Active", L"CaptionColor", RGB(239, 239, 242)));
    m_clrFrame[QTKFrameCaptionInactive].SetCustomValue(
        GetResourceImagesColor(L"Frame.Inactive", L"CaptionColor", RGB(239, 239, 242)));
}
