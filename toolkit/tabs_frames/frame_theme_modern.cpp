/*
 * Draws the frames of the flat looks from small markup parts: two borders and two caption buttons,
 * each a part, plus the other four. RefreshMetrics reads the caption height, colours and font from
 * the style and loads the parts once from the zipped resource. At draw time GetFramePart and
 * DrawCaptionButtonEx recolour one shared part for the active, inactive, hot or pressed state just
 * before it renders. The parts live in the owning look's markup context when it has one, else in a
 * context the theme makes and later releases.
 */
#include "toolkit/tabs_frames/frame_theme_modern.h"

#include <cwchar>

#include "platform/winapp.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/layout_panels.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/shapes.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/modern_ui_theme.h"

IMPLEMENT_DYNAMIC(CQTKFrameThemeModernUI, CQTKRibbonMarkupFrameTheme)

namespace
{
// Section for CaptionHeight, FontSize and FontFace; the colours come from the dotted "Frame."
// sections.
const wchar_t kFrame[] = L"Frame";

// A new opaque brush; the caller's reference passes to whoever takes it.
CQTKMarkupSolidColorBrush* OpaqueBrush(COLORREF clr)
{
    // The high byte is masked off and alpha forced to 255, so an unset colour of -1 (0xFFFFFFFF)
    // becomes opaque white 0x00FFFFFF.
    return new CQTKMarkupSolidColorBrush((BYTE)0xFF, clr & 0x00FFFFFF);
}

CQTKMarkupObject* Named(CQTKMarkupThemePart* part, LPCWSTR name)
{
    CQTKMarkupUIElement* element = part->GetElement();
    // Null before the part is loaded (no element) or when no element carries the name.
    return element ? element->FindByName(name) : nullptr;
}

template <typename T>
void DeletePart(T*& part)
{
    delete part;
    // The member is left null, so nothing later sees a deleted part.
    part = nullptr;
}
}  // namespace

// ---- Colour sets and coloured parts ----------------------------------------------------------

void CQTKColorSetCaptionButton::RefreshColors(LPCWSTR lpszSection)
{
    m_clrBorder.SetStandardValue(GetResourceImagesColor(lpszSection, L"Border", ::GetSysColor(COLOR_BTNSHADOW)));
    m_clrFill.SetStandardValue(GetResourceImagesColor(lpszSection, L"FillColor", ::GetSysColor(COLOR_BTNTEXT)));
    m_clrBackground.SetStandardValue(
        GetResourceImagesColor(lpszSection, L"BackgroundColor", ::GetSysColor(COLOR_BTNFACE)));
}

void CQTKColoredMarkupThemePart::SetBorderColors(COLORREF clrBorder, COLORREF clrBackground)
{
    CQTKMarkupBorder* border = MarkupTypeCast<CQTKMarkupBorder>(Named(this, L"Border"));
    if (!border)
        return;
    border->SetPropertyValue(CQTKMarkupBorder::m_pBorderBrushProperty, OpaqueBrush(clrBorder));
    border->SetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty, OpaqueBrush(clrBackground));
}

void CQTKColoredMarkupThemePart::SetCaptionButtonColors(const CQTKColorSetCaptionButton& colors)
{
    if (CQTKMarkupBorder* border = MarkupTypeCast<CQTKMarkupBorder>(Named(this, L"Border")))
    {
        const COLORREF back = colors.m_clrBackground.GetEffective();
        // Unlike SetBorderColors, an unset background (-1) clears the brush instead of painting
        // white, so the frame shows through behind the button.
        border->SetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty,
                                 back == COLORREF(-1) ? nullptr : OpaqueBrush(back));
    }
    CQTKMarkupCanvas* canvas = MarkupTypeCast<CQTKMarkupCanvas>(Named(this, L"Canvas"));
    CQTKMarkupUIElementCollection* children = canvas ? canvas->GetChildren() : nullptr;
    if (!children)
        return;
    // Only direct children of the canvas are visited; shapes with other names or no name keep the
    // colours from the markup.
    for (int i = 0; i < children->GetCount(); ++i)
    {
        CQTKMarkupShape* shape = MarkupTypeCast<CQTKMarkupShape>(children->GetItem(i));
        LPCWSTR name = shape ? shape->GetName() : nullptr;
        if (!name)
            continue;
        if (::_wcsicmp(name, L"Outline") == 0)
        {
            shape->SetPropertyValue(CQTKMarkupShape::m_pStrokeProperty, OpaqueBrush(colors.m_clrBorder.GetEffective()));
        }
        else if (::_wcsicmp(name, L"Stroke") == 0)
        {
            shape->SetPropertyValue(CQTKMarkupShape::m_pStrokeProperty, OpaqueBrush(colors.m_clrFill.GetEffective()));
        }
        else if (::_wcsicmp(name, L"Fill") == 0)
        {
            // A "Fill" shape gets the fill colour for both stroke and fill, so its edge does not
            // stand out from its body.
            shape->SetPropertyValue(CQTKMarkupShape::m_pStrokeProperty, OpaqueBrush(colors.m_clrFill.GetEffective()));
            shape->SetPropertyValue(CQTKMarkupShape::m_pFillProperty, OpaqueBrush(colors.m_clrFill.GetEffective()));
        }
    }
}

// ---- The theme -------------------------------------------------------------------------------

CQTKFrameThemeModernUI::CQTKFrameThemeModernUI(CQTKPaintManager* pPaintManager)
    : CQTKRibbonMarkupFrameTheme(pPaintManager),
      m_pBorderLeft(new CQTKModernUIFrameBorder()),
      m_pBorderTop(new CQTKModernUIFrameBorder()),
      m_pBorderRight(new CQTKModernUIFrameBorder()),
      m_pBorderBottom(new CQTKModernUIFrameBorder()),
      m_pButtonMinimize(new CQTKModernUIFrameCaptionButton()),
      m_pButtonMaximize(new CQTKModernUIFrameCaptionButton()),
      m_pButtonRestore(new CQTKModernUIFrameCaptionButton()),
      m_pButtonClose(new CQTKModernUIFrameCaptionButton()),
      m_pOwnContext(nullptr)
{
}

CQTKFrameThemeModernUI::~CQTKFrameThemeModernUI()
{
    DeletePart(m_pBorderLeft);
    DeletePart(m_pBorderTop);
    DeletePart(m_pBorderRight);
    DeletePart(m_pBorderBottom);
    DeletePart(m_pButtonMinimize);
    DeletePart(m_pButtonMaximize);
    DeletePart(m_pButtonRestore);
    DeletePart(m_pButtonClose);
    // Only a context made by GetPartsContext is released; one borrowed from the owning look is
    // not.
    if (m_pOwnContext)
        ReleaseMarkupContext(m_pOwnContext, TRUE);
}

CQTKMarkupContext* CQTKFrameThemeModernUI::GetPartsContext()
{
    CObject* owner = m_pPaintManager;
    // The look's context is asked for on every call, so a look that gains a context later is used
    // from then on; the theme's own context is made at most once and kept.
    if (owner && owner->IsKindOf(RUNTIME_CLASS(CQTKCommandBarsModernUITheme)))
    {
        if (CQTKMarkupContext* context = static_cast<CQTKCommandBarsModernUITheme*>(owner)->GetMarkupContext())
            return context;
    }
    if (!m_pOwnContext)
        m_pOwnContext = CreateMarkupContext(nullptr, TRUE);
    return m_pOwnContext;
}

CRect CQTKFrameThemeModernUI::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    if (!hWnd)
        return CQTKRibbonMarkupFrameTheme::GetFrameBorders(pHook);
    const DWORD style = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(hWnd, GWL_EXSTYLE);
    // Maximized windows and windows under DWM composition keep the base borders; only
    // non-maximized frames without DWM get the thin borders below.
    if ((style & WS_MAXIMIZE) || pHook->IsDwmEnabled())
        return CQTKRibbonMarkupFrameTheme::GetFrameBorders(pHook);
    if (exStyle & WS_EX_MDICHILD)
    {
        const int cx = ::GetSystemMetrics(SM_CXFRAME);
        const int cy = ::GetSystemMetrics(SM_CYFRAME);
        // WS_BORDER or WS_DLGFRAME (together WS_CAPTION) puts a caption above, so the top shrinks
        // to one scaled pixel. For example, with an SM_CXFRAME and SM_CYFRAME of 4, a captioned
        // MDI child gets (4, 1 scaled, 4, 4).
        const int top = (style & (WS_BORDER | WS_DLGFRAME)) ? DpiScaleVertical(1) : cy;
        return CRect(cx, top, cx, cy);
    }
    // Top-level frames get one unscaled pixel on each side.
    return CRect(1, 1, 1, 1);
}

HRGN CQTKFrameThemeModernUI::GetFrameRegion(CQTKCommandBarsFrameHook*, int cx, int cy)
{
    // A plain rectangle of the whole window, with no rounded corners; each call returns a new
    // region.
    return ::CreateRectRgn(0, 0, cx, cy);
}

void CQTKFrameThemeModernUI::DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook)
{
    CQTKRibbonMarkupFrameTheme::DrawFrame(pDC, pHook);
}

CQTKModernUIFrameCaptionButton* CQTKFrameThemeModernUI::CaptionButtonPart(UINT nId) const
{
    switch (nId)
    {
    case SC_MINIMIZE:
        return m_pButtonMinimize;
    case SC_MAXIMIZE:
        return m_pButtonMaximize;
    case SC_RESTORE:
        return m_pButtonRestore;
    case SC_CLOSE:
        return m_pButtonClose;
    default:
        return nullptr;
    }
}

void CQTKFrameThemeModernUI::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed,
                                                 BOOL bActive, CQTKRibbonBar*)
{
    CQTKModernUIFrameCaptionButton* part = CaptionButtonPart(nId);
    if (!part)
        return;
    // Pressed wins over hot, hot over active: a pressed button in an inactive window still takes
    // the pressed colours.
    const CQTKColorSetCaptionButton& colors =
        bPressed ? m_csPressed : bSelected ? m_csHot : bActive ? m_csActive : m_csInactive;
    // One part serves every state, so it must be recoloured before each render or it keeps the
    // last state's colours.
    part->SetCaptionButtonColors(colors);
    part->RenderPart(pDC, rc);
}

void CQTKFrameThemeModernUI::DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected,
                                               BOOL bActive)
{
    // The two methods take bPressed and bSelected in opposite orders; passing them by name here
    // swaps them into place.
    DrawCaptionButtonEx(pDC, rc, nSysCommand, bSelected, bPressed, bActive, nullptr);
}

void CQTKFrameThemeModernUI::ApplyCaptionFont(int nHeight, LPCWSTR lpszFace)
{
    NonClientMetrics metrics;
    // Other fields of the system caption font are kept; only weight, height and face are replaced.
    LOGFONTW lf = metrics.lfCaptionFont;
    lf.lfWeight = FW_NORMAL;
    // The negative height asks for a character height rather than a cell height.
    lf.lfHeight = -DpiScaleVertical(nHeight);
    // The face holds 31 characters at most; a longer name is cut, never overrun.
    ::lstrcpynW(lf.lfFaceName, lpszFace ? lpszFace : L"", 32);
    m_fntCaptionFont.ApplyDefaultFont(&lf);
}

void CQTKFrameThemeModernUI::RefreshMetrics()
{
    CQTKRibbonMarkupFrameTheme::RefreshMetrics();
    // FALSE loads the parts only if they are not loaded yet; base metrics come first so that the
    // style's values below override them.
    ReloadFrameParts(FALSE);

    // A style without a caption height or font size keeps what the base gave: a height of -1
    // would leave the frame with no caption to move it by and no reachable buttons.
    const int captionHeight = GetResourceImagesInt(kFrame, L"CaptionHeight", -1);
    if (captionHeight != -1)
        m_nCaptionHeight = DpiScaleVertical(captionHeight);
    m_clrInactiveBorder.SetStandardValue(GetResourceImagesColor(L"Frame.Inactive", L"BorderColor", COLORREF(-1)));
    m_clrActiveBorder.SetStandardValue(GetResourceImagesColor(L"Frame.Active", L"BorderColor", COLORREF(-1)));
    m_clrFrame[QTKFrameCaptionTextInactive].SetCustomValue(
        GetResourceImagesColor(L"Frame.Inactive", L"FontColor", COLORREF(-1)));
    const COLORREF activeText = GetResourceImagesColor(L"Frame.Active", L"FontColor", COLORREF(-1));
    m_clrFrame[QTKFrameCaptionTextActive].SetCustomValue(activeText);
    // The active title text takes the caption text's standard value and the same custom colour, so
    // both read alike.
    m_clrFrame[QTKFrameTitleTextActive].SetStandardValue(m_clrFrame[QTKFrameCaptionTextActive].m_clrStandardValue);
    m_clrFrame[QTKFrameTitleTextActive].SetCustomValue(activeText);

    m_csInactive.RefreshColors(L"Frame.CaptionButton.Inactive");
    m_csActive.RefreshColors(L"Frame.CaptionButton.Active");
    m_csHot.RefreshColors(L"Frame.CaptionButton.Hot");
    m_csPressed.RefreshColors(L"Frame.CaptionButton.Pressed");

    NonClientMetrics metrics;
    const int fontSize = GetResourceImagesInt(kFrame, L"FontSize", -1);
    // The system's height is in scaled pixels, so it is made positive and unscaled;
    // ApplyCaptionFont scales it again, and without the unscaling it would be scaled twice.
    const int height = fontSize != -1 ? fontSize : DpiScalerInstance()->UnscaleVertical(
                                                        metrics.lfCaptionFont.lfHeight < 0 ? -metrics.lfCaptionFont.lfHeight
                                                                                           : metrics.lfCaptionFont.lfHeight);
    ApplyCaptionFont(height, GetResourceImagesString(kFrame, L"FontFace", L""));
}

CQTKMarkupThemePart* CQTKFrameThemeModernUI::GetFramePart(int nKind, BOOL bActive)
{
    CQTKModernUIFrameBorder* part = nullptr;
    switch (nKind)
    {
    // The caption rows of the left and right sides reuse the plain side parts.
    case FramePartTop:
        part = m_pBorderTop;
        break;
    case FramePartLeft:
    case FramePartLeftCaption:
        part = m_pBorderLeft;
        break;
    case FramePartRight:
    case FramePartRightCaption:
        part = m_pBorderRight;
        break;
    case FramePartBottom:
        part = m_pBorderBottom;
        break;
    default:
        return nullptr;
    }
    if (!part)
        return nullptr;
    // Borders are recoloured on every request, since one part serves both the active and the
    // inactive frame.
    if (bActive)
        part->SetBorderColors(m_clrActiveBorder.GetEffective(), GetFrameColor(QTKFrameCaptionActive));
    else
        part->SetBorderColors(m_clrInactiveBorder.GetEffective(), GetFrameColor(QTKFrameCaptionInactive));
    return part;
}

HMODULE CQTKFrameThemeModernUI::StyleModule()
{
    CQTKResourceImages* images = ResourceImagesInstance();
    HMODULE module = images ? images->GetResourceHandle() : nullptr;
    if (!module)
        module = AfxGetResourceHandle();
    if (!module)
        module = ::GetModuleHandleW(nullptr);
    return module;
}

void CQTKFrameThemeModernUI::ReloadFrameParts(BOOL bForce)
{
    if (bForce)
        m_bFramePartsLoaded = FALSE;
    else if (m_bFramePartsLoaded)
        return;
    CQTKResource resource;
    if (!resource.Load(StyleModule(), GetStyleResourceName(), L"STYLE") || !resource.m_pData)
        return;
    // The archive reads straight from the resource's memory and is closed before the resource
    // leaves scope.
    ZipArchiveHandle* zip = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    if (!zip)
        return;
    LoadFrameParts(zip, GetPartsContext());
    CloseZipArchive(zip);
}

void CQTKFrameThemeModernUI::LoadCommonParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    m_pBorderLeft->LoadFromZip(pZip, L"Frame/BorderLeft.xaml", pContext);
    m_pBorderTop->LoadFromZip(pZip, L"Frame/BorderTop.xaml", pContext);
    m_pBorderRight->LoadFromZip(pZip, L"Frame/BorderRight.xaml", pContext);
    m_pBorderBottom->LoadFromZip(pZip, L"Frame/BorderBottom.xaml", pContext);
    m_pButtonMinimize->LoadFromZip(pZip, L"Frame/ButtonMinimize.xaml", pContext);
    m_pButtonMaximize->LoadFromZip(pZip, L"Frame/ButtonMaximize.xaml", pContext);
}

void CQTKFrameThemeModernUI::LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    if (m_bFramePartsLoaded || !pZip)
        return;
    // The flag is set before loading, so parts that fail to load still count as loaded until a
    // forced reload.
    m_bFramePartsLoaded = TRUE;
    LoadCommonParts(pZip, pContext);
    // Restore and close are loaded here, beside the six common parts.
    m_pButtonRestore->LoadFromZip(pZip, L"Frame/ButtonRestore.xaml", pContext);
    m_pButtonClose->LoadFromZip(pZip, L"Frame/ButtonClose.xaml", pContext);
}
