// The Windows 10 frame theme of the Office 2013 family.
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
    // The theme registers as an observer here and unregisters in the destructor, so accent changes
    // reach it for its whole life.
    RegisterObserver(this);
}

CQTKFrameThemeNativeWindows10::~CQTKFrameThemeNativeWindows10()
{
    UnregisterObserver(this);
    // The theme creates the four restore parts in its constructor and owns them.
    delete m_pRestoreActive;
    delete m_pRestoreInactive;
    delete m_pRestorePressed;
    delete m_pRestoreHot;
}

void CQTKFrameThemeNativeWindows10::ReadShadowColors()
{
    // The same frame entries and defaults are used as in the Visual Studio 2015 themes: a blue for
    // the active shadow and a dark grey for the inactive one.
    m_clrActiveShadow = FrameColor(L"ActiveShadowColor", RGB(0, 122, 204));
    m_clrInactiveShadow = FrameColor(L"InactiveShadowColor", RGB(48, 48, 48));
}

void CQTKFrameThemeNativeWindows10::RefreshMetrics()
{
    RefreshOffice2013Metrics();
    ReadShadowColors();
    // Variant 0 paints the active border, the caption, and the backgrounds of the caption buttons
    // and close button. Variant 4 paints the caption and backstage text and the glyph fills. These
    // are standard values, so a custom colour set through SetCustomAccentColor is not overwritten
    // by a refresh.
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
    // Pressed wins over hot, and hot wins over activation: a button that is both pressed and
    // selected gets the pressed part.
    if (bPressed)
        return m_pRestorePressed;
    if (bSelected)
        return m_pRestoreHot;
    return bActive ? m_pRestoreActive : m_pRestoreInactive;
}

void CQTKFrameThemeNativeWindows10::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed,
                                                        BOOL bActive, CQTKRibbonBar* pRibbonBar)
{
    // Only restore uses this theme's parts by state; every other command uses the shared part for
    // its command. The colours come from the Office 2013 sets, and the bar is passed on, so
    // backstage sets can apply.
    CQTKModernUIFrameCaptionButton* part =
        nId == SC_RESTORE ? RestorePart(bSelected, bPressed, bActive) : CaptionButtonPart(nId);
    RenderButton(pDC, rc, part, CaptionButtonColors(nId, bSelected, bPressed, bActive, pRibbonBar));
}

CQTKFrameShadow* CQTKFrameThemeNativeWindows10::CreateFrameShadow(CWnd* pFrame)
{
    // The shadow takes the colour read at the last refresh, which is kNone before any refresh.
    // OnFrameActivate then switches between the two shadow colours.
    return EnableFrameShadow(pFrame, m_clrActiveShadow, 5, 3);
}

void CQTKFrameThemeNativeWindows10::OnFrameActivate(BOOL bActive, CWnd*, CQTKFrameShadow* pShadow)
{
    if (pShadow)
        pShadow->SetColor(bActive ? m_clrActiveShadow : m_clrInactiveShadow);
}

void CQTKFrameThemeNativeWindows10::AddFrameBrushes(CQTKMarkupContext* pContext)
{
    // Without a context or an extension root, no brushes are added.
    CQTKMarkupStaticExtension* root = pContext ? pContext->GetExtensionRoot() : nullptr;
    if (!root)
        return;
    CQTKMarkupStaticExtension* theme = new CQTKMarkupStaticExtension(L"Theme");
    CQTKMarkupStaticExtension* colors = new CQTKMarkupStaticExtension(L"Colors");
    CQTKMarkupStaticExtension* frame = new CQTKMarkupStaticExtension(L"Frame");
    // The active restore brush has no fixed colour: it is resolved through this object as
    // provider, with index 0.
    frame->AddChild(new CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty(L"ButtonRestoreActiveBrush", 0,
                                                                                   this),
                    FALSE);
    // The inactive, hot and pressed brushes take their frame colours when they are added. They
    // keep those values until the parts are loaded again.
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
    // Only the add to the root passes TRUE. If the root refuses the theme node, that node is
    // deleted here.
    colors->AddChild(frame, FALSE);
    theme->AddChild(colors, FALSE);
    if (!root->AddChild(theme, TRUE))
        delete theme;
}

void CQTKFrameThemeNativeWindows10::LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    // A null archive, or parts already loaded, returns at once. Otherwise the brushes are added
    // before any XAML is read, so they exist when the parts below load.
    if (m_bFramePartsLoaded || !pZip)
        return;
    AddFrameBrushes(pContext);
    m_bFramePartsLoaded = TRUE;
    // The common parts load first, then the four restore parts by state, then this theme's close
    // part.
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
    // Only the active border takes the colour. The caption and button backgrounds keep the accent
    // variant set by RefreshMetrics.
    m_clrActiveBorder.SetCustomValue(clrAccent);
}

COLORREF CQTKFrameThemeNativeWindows10::GetCustomAccentColor()
{
    return m_clrActiveBorder.GetEffective();
}

void CQTKFrameThemeNativeWindows10::OnAccentChanged()
{
    // The ribbon parts are force-reloaded through the registered hook, which does nothing when no
    // hook is registered. The owner's ribbon paint manager is passed, or null when there is no
    // owner. The frame parts are then forced to reload, rebuilding the parts that draw with the
    // active restore brush.
    QTKReloadRibbonThemeParts(m_pPaintManager ? m_pPaintManager->GetRibbonPaintManager() : nullptr, TRUE);
    ReloadFrameParts(TRUE);
}

void CQTKFrameThemeNativeWindows10::OnAmbientValueChanged(CQTKApplication*, int nIndex)
{
    // Only ambient index 0 is the accent here, while the Visual Studio 2015 themes watch index 1.
    if (nIndex != 0)
        return;
    // Called from the application's notification loop: nothing may leave.
    try
    {
        OnAccentChanged();
        // The owner's metrics are refreshed only after both reloads, and the refresh is skipped
        // when there is no owner.
        if (m_pPaintManager)
            m_pPaintManager->RefreshMetrics();
    }
    catch (...)
    {
    }
}
