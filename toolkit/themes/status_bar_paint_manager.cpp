// The status-bar paint family: the base look and the members of the later themes.
#include "toolkit/themes/status_bar_paint_manager.h"

#include <algorithm>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

// The class records give each type its runtime base. Windows 10 derives from Office 2013, Windows
// 11 and Visual Studio 2015 from Windows 10, and Visual Studio 2017, 2019 and 2022 from 2015.
// Every other theme derives directly from the base paint manager.
IMPLEMENT_DYNAMIC(CQTKStatusBar, CWnd)
IMPLEMENT_DYNAMIC(CQTKStatusBarPaintManager, CObject)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeOfficeXP, CQTKStatusBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeOffice2003, CQTKStatusBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeResource, CQTKStatusBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeOffice2013, CQTKStatusBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeNativeWindows10, CQTKStatusBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeNativeWindows11, CQTKStatusBarThemeNativeWindows10)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeVisualStudio2015, CQTKStatusBarThemeNativeWindows10)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeVisualStudio2017, CQTKStatusBarThemeVisualStudio2015)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeVisualStudio2019, CQTKStatusBarThemeVisualStudio2015)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeVisualStudio2022, CQTKStatusBarThemeVisualStudio2015)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeVisualStudio2010, CQTKStatusBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKStatusBarThemeVisualStudio2012, CQTKStatusBarPaintManager)

namespace
{
// Bar type and position values passed to the paint manager's DrawRectangle and
// GetRectangleTextColor. Pane buttons use the bottom position and switch cells use the top one.
const int kBarTypeNormal = 1;
const int kBarPositionTop = 0;
const int kBarPositionBottom = 1;
// Transparency key for the gripper image drawn by the resource theme.
const COLORREF kMagenta = RGB(255, 0, 255);

// Shorthand for horizontal DPI scaling. Every horizontal pixel size in this file goes through it.
int SH(int v)
{
    return DpiScaleHorizontal(v);
}
// Shorthand for vertical DPI scaling.
int SV(int v)
{
    return DpiScaleVertical(v);
}

// A style counts as loaded when the resource images have an ini name. Without one, the resource
// theme draws no background, borders or gripper.
BOOL IsStyleLoaded()
{
    return !ResourceImagesInstance()->GetIniName().IsEmpty();
}

// Falls back to the global indexed colour when there is no paint manager, so the themes still get
// a colour with a null manager.
COLORREF Indexed(CQTKPaintManager* pm, int index)
{
    return pm ? pm->LookupColor(index) : GetIndexedColor(index);
}

// A pane is enabled whenever its disabled style bit is clear.
BOOL IsPaneEnabled(const CQTKStatusBarPane* pPane)
{
    return (pPane->style & QTK_SBPS_DISABLED) == 0;
}

// A null status bar means no pane is hot.
BOOL IsHotPane(const CQTKStatusBarPane* pPane, const CQTKStatusBar* pStatusBar)
{
    return pStatusBar && pStatusBar->m_pHotPane == pPane;
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(pDC->GetSafeHdc(), x1, y1, nullptr);
    ::LineTo(pDC->GetSafeHdc(), x2, y2);
}

// The size of an image fitted into a rectangle (vector images take the rectangle's size).
CSize FittedImageSize(CQTKPaintManager* pm, CQTKImageManagerIcon* pIcon, const CRect& rc, CQTKStatusBar* pStatusBar)
{
    // Vector images take the whole rectangle, while bitmaps start at their own size. The paint
    // manager, when present, then fits that size. Without a manager the unfitted size is returned.
    CSize size = pIcon->IsVector() ? CSize(rc.Width(), rc.Height()) : CSize(pIcon->GetImageSize());
    if (pm)
        size = pm->FitIconSize(pIcon, size.cx, size.cy, pStatusBar ? pStatusBar->m_pCommandBars : nullptr, rc.Width(),
                               rc.Height(), 0, 0);
    return size;
}
}  // namespace

// ---- The status bar's class record and pane helpers ---------------------------------------------

CQTKStatusBarPane* CQTKStatusBar::PaneAt(int nIndex) const
{
    // Returns null for an index out of range rather than asserting. StatusBarPaneIsShown accepts
    // that null.
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return nullptr;
    return m_panes[static_cast<size_t>(nIndex)];
}

CRect CQTKStatusBar::GetStatusBarClientRect() const
{
    // The stored m_rcClient is used only while the bar has no window. Otherwise the live client
    // rectangle replaces it.
    CRect rc = m_rcClient;
    if (HWND hwnd = GetSafeHwnd())
        ::GetClientRect(hwnd, &rc);
    return rc;
}

// Null and hidden panes are both treated as not shown by the resource background pass.
BOOL StatusBarPaneIsShown(const CQTKStatusBarPane* pPane)
{
    return pPane && !pPane->hidden;
}

// ---- Base ------------------------------------------------------------------------------------------

CQTKStatusBarPaintManager::CQTKStatusBarPaintManager(CQTKPaintManager* pPaintManager)
    : m_pPaintManager(pPaintManager)
{
}

void CQTKStatusBarPaintManager::RefreshMetrics()
{
    // Each colour is read from the style's StatusBar section, with a system colour as the
    // fallback. It is stored as the standard value, so the SetCustomValue calls made by the
    // derived themes after this call sit on top of it.
    m_clrBackground.SetStandardValue(GetResourceImagesColor(L"StatusBar", L"BackgroundColor", ::GetSysColor(COLOR_BTNFACE)));
    m_clrText.SetStandardValue(GetResourceImagesColor(L"StatusBar", L"TextColor", ::GetSysColor(COLOR_BTNTEXT)));
    m_clrGrayText.SetStandardValue(GetResourceImagesColor(L"StatusBar", L"TextGrayColor", ::GetSysColor(COLOR_GRAYTEXT)));
    m_clrGripperLite.SetStandardValue(GetResourceImagesColor(L"StatusBar", L"GripperLite", ::GetSysColor(COLOR_BTNHIGHLIGHT)));
    m_clrGripperDark.SetStandardValue(GetResourceImagesColor(L"StatusBar", L"GripperDark", ::GetSysColor(COLOR_BTNSHADOW)));
}

BOOL CQTKStatusBarPaintManager::IsThemed() const
{
    // All four conditions must hold. Every themed branch below dereferences m_pThemeStatus only
    // after this check.
    return m_pPaintManager && m_pPaintManager->m_bThemedStatusBar && m_pPaintManager->m_pThemeStatus &&
           m_pPaintManager->m_pThemeStatus->IsThemedAndOpen();
}

void CQTKStatusBarPaintManager::FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar)
{
    // A null DC or bar leaves the call without drawing.
    if (!pDC || !pStatusBar)
        return;
    const CRect client = pStatusBar->GetStatusBarClientRect();
    // Themed bars draw theme part 0 over the whole client area. Unthemed bars get a flat
    // button-face fill.
    if (IsThemed())
        m_pPaintManager->m_pThemeStatus->DrawThemeBackground(pDC->GetSafeHdc(), 0, 0, &client, nullptr);
    else
        pDC->FillSolidRect(&client, Indexed(m_pPaintManager, COLOR_BTNFACE));
}

void CQTKStatusBarPaintManager::DrawPaneEntry(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar)
{
    if (!pDC || !pPane)
        return;
    const BOOL enabled = IsPaneEnabled(pPane);
    // Disabled panes still draw their text when the bar asks for disabled text. Images and
    // backgrounds are drawn either way.
    const BOOL drawText = enabled || (pStatusBar && pStatusBar->m_bDrawDisabledText);

    // The value -1 means no custom background. Unless the pane has no borders, the fill is pulled
    // in one pixel on each side so the border drawn separately stays visible.
    if (pPane->backgroundColor != COLORREF(-1)) {
        CRect back = rc;
        if (!(pPane->style & QTK_SBPS_NOBORDERS))
            back.DeflateRect(1, 1);
        pDC->FillSolidRect(&back, pPane->backgroundColor);
    }
    // Button panes get their hot, pressed or popout face before any content, so text and image sit
    // on top of it.
    if (pPane->button)
        DrawButtonPaneBackground(pDC, rc, pPane, pStatusBar);

    // A font is selected only when the pane has one. The old font is put back at the end only in
    // that case.
    HGDIOBJ oldFont = pPane->font ? ::SelectObject(pDC->GetSafeHdc(), pPane->font) : nullptr;
    // Margins shrink the rectangle before alignment, so centring and right alignment work inside
    // the margins.
    rc.DeflateRect(&pPane->margins);

    COLORREF text;
    // An explicit pane colour (anything but -1) wins. Otherwise enabled panes ask the theme, which
    // may depend on hot or pressed state, and disabled panes use the gray text colour.
    if (enabled)
        text = pPane->textColor != COLORREF(-1) ? pPane->textColor : GetPaneTextColor(pPane, pStatusBar);
    else
        text = pPane->disabledTextColor != COLORREF(-1) ? pPane->disabledTextColor : m_clrGrayText.GetEffective();
    pDC->SetTextColor(text);
    // The markup's default font and colour must be set before the measuring below so the measured
    // width matches what is rendered.
    if (pPane->markup)
        SetMarkupDefaultFont(GetMarkupElementContext(pPane->markup), pPane->font, text);

    // Centre and right alignment move the content only when it fits.
    if (pPane->alignment == 1 || pPane->alignment == 2) {
        // Alignment 2 means right and 1 means centre. The width is markup or text plus the fitted
        // image. Example: rc 10..110 and width 40 gives left 70 for right alignment and
        // (10-40+110)/2=40 for centre.
        int width = 0;
        if (pPane->markup) {
            width = MeasureMarkupElement(pPane->markup, INT_MAX, INT_MAX).cx;
        } else if (!pPane->text.IsEmpty()) {
            SIZE extent = {0, 0};
            ::GetTextExtentPoint32W(pDC->GetSafeHdc(), pPane->text, pPane->text.GetLength(), &extent);
            width = extent.cx;
        }
        const int textWidth = width;
        // The two-pixel gap between image and text is counted only when there is text, matching
        // the gap added after the image below.
        if (pPane->image)
            width += FittedImageSize(m_pPaintManager, pPane->image, rc, pStatusBar).cx + (textWidth > 0 ? SH(2) : 0);
        // Content as wide as the rectangle or wider keeps the left edge.
        if (width < rc.Width())
            rc.left = pPane->alignment == 2 ? rc.right - width : (rc.left - width + rc.right) / 2;
    }

    if (pPane->image) {
        const CSize size = FittedImageSize(m_pPaintManager, pPane->image, rc, pStatusBar);
        // The image is skipped when it would overflow the right edge, but rc.left still advances
        // past it. Image state 1 is used for disabled panes.
        if (rc.left + size.cx <= rc.right)
            pPane->image->Draw(pDC, rc.left, rc.top + (rc.Height() - size.cy) / 2, enabled ? 0 : 1, size.cx, size.cy);
        rc.left += size.cx + SH(2);
    }

    if (drawText) {
        if (pPane->markup) {
            // The markup is measured again at the final rectangle size before rendering, replacing
            // the unbounded measure used for alignment.
            MeasureMarkupElement(pPane->markup, rc.Width(), rc.Height());
            RenderMarkupElement(pPane->markup, pDC->GetSafeHdc(), &rc);
        } else {
            // A transparent background mode keeps the pane background under the text. The old mode
            // is restored afterwards.
            const int oldMode = ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
            ::DrawTextW(pDC->GetSafeHdc(), pPane->text, pPane->text.GetLength(), &rc,
                        DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX | g_nQTKDrawTextRTLFlags);
            ::SetBkMode(pDC->GetSafeHdc(), oldMode);
        }
    }
    if (oldFont)
        ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

BOOL CQTKStatusBarPaintManager::DrawButtonPaneBackground(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane,
                                                         CQTKStatusBar* pStatusBar)
{
    // Returns FALSE, drawing nothing, when the pane is neither hot, pressed nor popout, or when
    // there is no paint manager. A popout pane is passed as checked.
    const BOOL hot = IsHotPane(pPane, pStatusBar);
    const BOOL popout = (pPane->style & QTK_SBPS_POPOUT) != 0;
    if (!(hot || pPane->pressed || popout) || !m_pPaintManager)
        return FALSE;
    m_pPaintManager->DrawRectangle(pDC, rc, hot, pPane->pressed, TRUE, popout, FALSE, kBarTypeNormal,
                                   kBarPositionBottom);
    return TRUE;
}

COLORREF CQTKStatusBarPaintManager::GetPaneTextColor(CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar)
{
    const BOOL hot = IsHotPane(pPane, pStatusBar);
    // Only button panes that are hot or pressed take the paint manager's rectangle text colour.
    // All other cases use the theme's text colour.
    if (pPane->button && (hot || pPane->pressed) && m_pPaintManager)
        return m_pPaintManager->GetRectangleTextColor(hot, pPane->pressed, IsPaneEnabled(pPane), FALSE, FALSE,
                                                      kBarTypeNormal, kBarPositionBottom);
    return m_clrText.GetEffective();
}

void CQTKStatusBarPaintManager::DrawSwitchImage(CDC* pDC, const CRect& rc, const QTKStatusBarSwitch& sw,
                                                BOOL bPaneEnabled, CQTKStatusBar* pStatusBar)
{
    // The command bars' own images first, then the application's.
    CQTKImageManager* images = pStatusBar ? QTKManagerImageManager(pStatusBar->m_pCommandBars) : nullptr;
    CQTKImageManagerIcon* icon = images ? images->GetImage(sw.id, 0) : nullptr;
    if (!icon)
        icon = ImageManagerInstance()->GetImage(sw.id, 0);
    if (!icon)
        return;
    const CSize size = FittedImageSize(m_pPaintManager, icon, rc, pStatusBar);
    // The pane and the switch must both be enabled. State 1 is used for disabled, 3 for checked
    // and enabled, and 0 otherwise. The image is centred in its cell.
    const BOOL enabled = bPaneEnabled && sw.enabled;
    icon->Draw(pDC, rc.left + (rc.Width() - size.cx) / 2, rc.top + (rc.Height() - size.cy) / 2,
               enabled ? (sw.checked ? 3 : 0) : 1, size.cx, size.cy);
}

int CQTKStatusBarPaintManager::DrawPaneSwitches(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane,
                                                CQTKStatusBar* pStatusBar)
{
    if (!pPane)
        return 0;
    // A null DC makes this a measuring pass. It stores SH(18) as each switch's width and returns
    // the sum, for example 54 for three switches when SH(18) is 18. The drawing pass returns 0 and
    // relies on widths stored by an earlier measuring pass.
    if (!pDC) {
        int total = 0;
        for (QTKStatusBarSwitch& sw : pPane->switches)
            total += (sw.width = SH(18));
        return total;
    }
    int x = rc.left;
    for (const QTKStatusBarSwitch& sw : pPane->switches) {
        // Cells run left to right from rc.left with the stored widths, without being clipped to
        // rc.right.
        const CRect cell(x, rc.top, x + sw.width, rc.bottom);
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, cell, sw.hot, sw.pressed, IsPaneEnabled(pPane) && sw.enabled, sw.checked,
                                           FALSE, kBarTypeNormal, kBarPositionTop);
        DrawSwitchImage(pDC, cell, sw, IsPaneEnabled(pPane), pStatusBar);
        x += sw.width;
    }
    return 0;
}

void CQTKStatusBarPaintManager::DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, BOOL bNextToGripper)
{
    // Theme part 2 is used for the pane beside the gripper and part 1 for the others.
    if (IsThemed()) {
        m_pPaintManager->m_pThemeStatus->DrawThemeBackground(pDC->GetSafeHdc(), bNextToGripper ? 2 : 1, 0, &rc, nullptr);
        return;
    }
    // Unthemed button panes get no border, because their look comes from DrawButtonPaneBackground.
    if (pPane && pPane->button)
        return;
    if (m_pPaintManager)
        m_pPaintManager->Draw3dRectByIndex(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

void CQTKStatusBarPaintManager::DrawPaneSeparator(CDC* pDC, CRect rc, CQTKStatusBarPane*)
{
    // The separator is a two-pixel-wide sunken strip just left of the pane.
    if (m_pPaintManager)
        m_pPaintManager->Draw3dRectByIndex(pDC, CRect(rc.left - SH(2), rc.top, rc.left, rc.bottom), COLOR_BTNSHADOW,
                                           COLOR_BTNHIGHLIGHT);
}

void CQTKStatusBarPaintManager::DrawGripper(CDC* pDC, CRect rc)
{
    if (IsThemed()) {
        // The themed gripper occupies the rightmost 18 scaled pixels at the bar's full height.
        const CRect grip(rc.right - SH(18), rc.top, rc.right, rc.bottom);
        m_pPaintManager->m_pThemeStatus->DrawThemeBackground(pDC->GetSafeHdc(), 3, 0, &grip, nullptr);
        return;
    }
    // Three diagonal strokes in the bar's own coordinates.
    const int w = rc.Width(), h = rc.Height(), s4 = SH(4), s1 = SH(1);
    {
        // The dark pen is scoped so it is released before the light pen is selected.
        CQTKPenDC pen(pDC->GetSafeHdc(), m_clrGripperDark);
        for (int k = 0; k < 3; ++k) {
            Line(pDC, w - k * s4 - 3, h - s1, w - s1, h - k * s4 - 3);
            Line(pDC, w - k * s4 - 4, h - s1, w - s1, h - k * s4 - 4);
        }
    }
    CQTKPenDC pen(pDC->GetSafeHdc(), m_clrGripperLite);
    for (int k = 0; k < 3; ++k)
        Line(pDC, w - k * s4 - 5, h - s1, w - s1, h - k * s4 - 5);
}

void CQTKStatusBarPaintManager::DrawDottedGripper(CDC* pDC, const CRect& rc)
{
    // The dark pass is drawn first. The light pass is shifted one pixel right and down, which
    // gives each dot a highlight. Each pass draws a triangle of 4+3+2+1=10 dots spaced two scaled
    // pixels apart and anchored six scaled pixels from the bottom-right corner.
    for (int pass = 0; pass < 2; ++pass) {
        const COLORREF clr = pass == 0 ? m_clrGripperDark.GetEffective() : m_clrGripperLite.GetEffective();
        const int ox = rc.right - SH(6) + pass, oy = rc.bottom - SV(6) + pass;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k <= 3 - i; ++k)
                pDC->FillSolidRect(ox - SH(2 * i), oy - SV(2 * k), SH(1), SV(1), clr);
    }
}

// ---- Office XP ---------------------------------------------------------------------------------

CQTKStatusBarThemeOfficeXP::CQTKStatusBarThemeOfficeXP(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarPaintManager(pPaintManager)
{
}

void CQTKStatusBarThemeOfficeXP::DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane*, BOOL)
{
    // Office XP draws a flat shadow-coloured frame round every pane, button panes and themed bars
    // included.
    if (m_pPaintManager)
        m_pPaintManager->Draw3dRectByIndex(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
}

void CQTKStatusBarThemeOfficeXP::DrawPaneSeparator(CDC* pDC, CRect rc, CQTKStatusBarPane*)
{
    // A single vertical line two scaled pixels left of the pane replaces the base's sunken strip.
    CQTKPaintManager::DrawVerticalLine(pDC, rc.left - SH(2), rc.top, rc.bottom, Indexed(m_pPaintManager, 39));
}

// ---- Office 2003 -------------------------------------------------------------------------------

CQTKStatusBarThemeOffice2003::CQTKStatusBarThemeOffice2003(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarPaintManager(pPaintManager)
{
}

void CQTKStatusBarThemeOffice2003::RefreshMetrics()
{
    CQTKStatusBarPaintManager::RefreshMetrics();
    // The default is a 70-weight mix of button face and window. System themes 3 and 1, 2, 4 and 5
    // replace it with fixed colours, and any other value keeps the mix.
    m_clrBackground.SetCustomValue(
        CQTKColorManager::MixColors(Indexed(m_pPaintManager, COLOR_BTNFACE), Indexed(m_pPaintManager, COLOR_WINDOW), 70));
    switch (m_pPaintManager ? m_pPaintManager->GetSystemTheme() : 0) {
    case 3:
        m_clrBackground.SetCustomValue(RGB(236, 234, 218));
        break;
    case 1:
    case 2:
    case 4:
    case 5:
        m_clrBackground.SetCustomValue(RGB(211, 211, 211));
        break;
    default:
        break;
    }
}

void CQTKStatusBarThemeOffice2003::DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, BOOL bNextToGripper)
{
    if (IsThemed()) {
        CQTKStatusBarPaintManager::DrawPaneBorder(pDC, rc, pPane, bNextToGripper);
        return;
    }
    // The unthemed border uses the background colour on all four sides, so the frame shows as
    // flat.
    pDC->Draw3dRect(&rc, m_clrBackground, m_clrBackground);
}

void CQTKStatusBarThemeOffice2003::DrawGripper(CDC* pDC, CRect rc)
{
    if (IsThemed()) {
        CQTKStatusBarPaintManager::DrawGripper(pDC, rc);
        return;
    }
    // Below 120 DPI there are 3 dark lines per group with spacing 5, leaving 5-3-1=1 light line.
    // From 120 DPI the spacing is 6, giving 2 light lines. From 144 DPI there are 4 dark lines
    // with spacing 7, giving 2 light lines.
    const int dpi = DpiScalerInstance()->GetDpiX();
    const int count = dpi >= 144 ? 4 : 3;
    const int spacing = 5 + (dpi >= 120 ? 1 : 0) + (dpi >= 144 ? 1 : 0);
    const int W = rc.Width() - 2, H = rc.Height() - 2;
    int y = H;
    // Each of the three groups draws its dark diagonals, then its light ones, each ending on the
    // right edge W. The next group starts spacing lines higher, which leaves one blank line
    // between groups.
    for (int group = 0; group < 3; ++group) {
        int yy = y;
        {
            CQTKPenDC pen(pDC->GetSafeHdc(), m_clrGripperDark);
            for (int i = 0; i < count; ++i) {
                --yy;
                Line(pDC, W - H + yy, H, W, yy);
            }
        }
        CQTKPenDC pen(pDC->GetSafeHdc(), m_clrGripperLite);
        for (int i = 0; i < spacing - count - 1; ++i) {
            --yy;
            Line(pDC, W - H + yy, H, W, yy);
        }
        y -= spacing;
    }
}

// ---- Resource ----------------------------------------------------------------------------------

CQTKStatusBarThemeResource::CQTKStatusBarThemeResource(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarPaintManager(pPaintManager)
{
}

void CQTKStatusBarThemeResource::RefreshMetrics()
{
    CQTKStatusBarPaintManager::RefreshMetrics();
    m_clrText.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"StatusBarText", ::GetSysColor(COLOR_BTNTEXT)));
    m_clrGrayText.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"StatusBarTextGray", ::GetSysColor(COLOR_GRAYTEXT)));
    m_clrGripperLite.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"GripperLite", RGB(255, 255, 255)));
    m_clrGripperDark.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"GripperDark", Indexed(m_pPaintManager, 39)));
}

void CQTKStatusBarThemeResource::FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar)
{
    // Without a loaded style nothing is filled, not even a plain colour.
    if (!pDC || !pStatusBar || !IsStyleLoaded())
        return;
    CQTKResourceImages* images = ResourceImagesInstance();
    const CRect client = pStatusBar->GetStatusBarClientRect();
    // The light image, part 0 of 1, is stretched over the whole client area as the base layer.
    if (CQTKResourceImage* light = images->FindOrLoadImage(L"STATUSBARLIGHT"))
        light->DrawImageNoMargins(pDC, client, light->GetPartRect(0, 1));
    // The last shown pane is found so that its dark strip, if it has one, runs to the client's
    // right edge instead of stopping at the pane.
    int lastShown = -1;
    for (int i = 0; i < pStatusBar->GetPaneCount(); ++i)
        if (StatusBarPaneIsShown(pStatusBar->PaneAt(i)))
            lastShown = i;
    CQTKResourceImage* dark = nullptr;
    for (int i = 0; i < pStatusBar->GetPaneCount(); ++i) {
        CQTKStatusBarPane* pane = pStatusBar->PaneAt(i);
        if (!StatusBarPaneIsShown(pane) || !pane->darkBackground)
            continue;
        // The dark image is loaded once, at the first dark pane. If it is missing, the routine
        // returns and the bar keeps only the light layer.
        if (!dark && !(dark = images->FindOrLoadImage(L"STATUSBARDARK")))
            return;
        const CRect rc(pane->rect.left, client.top, i == lastShown ? client.right : pane->rect.right, client.bottom);
        dark->DrawImageNoMargins(pDC, rc, dark->GetPartRect(0, 1));
    }
}

void CQTKStatusBarThemeResource::DrawPaneBorder(CDC* pDC, CRect rc, CQTKStatusBarPane*, BOOL bNextToGripper)
{
    // The pane beside the gripper gets no divider. Others get a dark column ending at the right
    // edge with a light column after it, shortened by two scaled pixels.
    if (!IsStyleLoaded() || bNextToGripper)
        return;
    const int h = rc.Height() - SV(2);
    pDC->FillSolidRect(rc.right - 1, rc.top, SH(1), h, m_clrGripperDark);
    pDC->FillSolidRect(rc.right, rc.top, SH(1), h, m_clrGripperLite);
}

void CQTKStatusBarThemeResource::DrawGripper(CDC* pDC, CRect rc)
{
    if (!IsStyleLoaded())
        return;
    CQTKResourceImage* gripper = ResourceImagesInstance()->FindOrLoadImage(L"STATUSBARGRIPPER");
    if (!gripper)
        return;
    // The destination size is the image size scaled for DPI, placed one scaled pixel from the
    // right and four from the bottom. The source is the whole unscaled image, with magenta drawn
    // as transparent.
    const int cx = SH(gripper->GetWidth()), cy = SV(gripper->GetHeight());
    const int right = rc.right - SH(1), bottom = rc.bottom - SV(4);
    const RECT none = {0, 0, 0, 0};
    gripper->DrawImageTransparent(pDC, CRect(right - cx, bottom - cy, right, bottom),
                                  CRect(0, 0, gripper->GetWidth(), gripper->GetHeight()), none, kMagenta);
}

// ---- Office 2013 family --------------------------------------------------------------------------

namespace
{
// Entry i is read into m_clrButton[i], so the order here has to match the Button index names used
// with that array.
const struct
{
    LPCWSTR key;
    COLORREF fallback;
} kButtonKeys[CQTKStatusBarThemeOffice2013::ButtonCount] = {
    {L"ButtonBack", RGB(43, 87, 154)},        {L"ButtonBackChecked", RGB(25, 71, 138)},
    {L"ButtonBackPushed", RGB(25, 71, 138)},  {L"ButtonBackHighlight", RGB(62, 109, 181)},
    {L"ButtonTextChecked", RGB(68, 68, 68)},  {L"ButtonTextPushed", RGB(68, 68, 68)},
    {L"ButtonTextHighlight", RGB(68, 68, 68)},
};
}  // namespace

CQTKStatusBarThemeOffice2013::CQTKStatusBarThemeOffice2013(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarPaintManager(pPaintManager)
{
}

void CQTKStatusBarThemeOffice2013::RefreshMetrics()
{
    LPCWSTR section = L"CommandBars.StatusBar";
    // The base refresh is not called, so every colour comes from the CommandBars.StatusBar
    // section.
    m_clrText.SetStandardValue(GetResourceImagesColor(section, L"TextColor", RGB(255, 255, 255)));
    m_clrGrayText.SetStandardValue(GetResourceImagesColor(section, L"TextGrayColor", RGB(43, 87, 154)));
    m_clrBackground.SetStandardValue(GetResourceImagesColor(section, L"BackgroundColor", RGB(43, 87, 154)));
    for (int i = 0; i < ButtonCount; ++i)
        m_clrButton[i].SetStandardValue(GetResourceImagesColor(section, kButtonKeys[i].key, kButtonKeys[i].fallback));
    // Both gripper tints equal the background, so the base gripper strokes inherited here blend
    // into the bar.
    m_clrGripperLite.SetStandardValue(m_clrBackground.GetEffective());
    m_clrGripperDark.SetStandardValue(m_clrBackground.GetEffective());
}

void CQTKStatusBarThemeOffice2013::FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar)
{
    if (!pDC || !pStatusBar)
        return;
    pDC->FillSolidRect(pStatusBar->GetStatusBarClientRect(), m_clrBackground);
}

BOOL CQTKStatusBarThemeOffice2013::DrawButtonPaneBackground(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane,
                                                            CQTKStatusBar* pStatusBar)
{
    // Pressed wins over hot, hot over popout, and popout over plain. The face is filled for idle
    // button panes too, and TRUE is always returned.
    const int face = pPane->pressed                     ? ButtonBackPushed
                     : IsHotPane(pPane, pStatusBar)     ? ButtonBackHighlight
                     : (pPane->style & QTK_SBPS_POPOUT) ? ButtonBackChecked
                                                        : ButtonBack;
    pDC->FillSolidRect(&rc, m_clrButton[face]);
    return TRUE;
}

COLORREF CQTKStatusBarThemeOffice2013::GetPaneTextColor(CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar)
{
    // The text order differs from the face order: pressed, then popout, then hot. A hot popout
    // pane therefore gets the highlight face with the checked text colour.
    if (pPane->pressed)
        return m_clrButton[ButtonTextPushed];
    if (pPane->style & QTK_SBPS_POPOUT)
        return m_clrButton[ButtonTextChecked];
    if (IsHotPane(pPane, pStatusBar))
        return m_clrButton[ButtonTextHighlight];
    return m_clrText.GetEffective();
}

int CQTKStatusBarThemeOffice2013::DrawPaneSwitches(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane,
                                                   CQTKStatusBar* pStatusBar)
{
    if (!pPane)
        return 0;
    // The measuring pass stores SH(38) per switch, wider than the base's SH(18). The drawing pass
    // again returns 0.
    if (!pDC) {
        int total = 0;
        for (QTKStatusBarSwitch& sw : pPane->switches)
            total += (sw.width = SH(38));
        return total;
    }
    int x = rc.left;
    for (const QTKStatusBarSwitch& sw : pPane->switches) {
        const CRect cell(x, rc.top, x + sw.width, rc.bottom);
        // Cells are flat fills chosen pressed, then hot, then checked, then plain, without the
        // paint manager's rectangle. The image goes on top through the shared helper.
        const int face = sw.pressed ? ButtonBackPushed : sw.hot ? ButtonBackHighlight : sw.checked ? ButtonBackChecked
                                                                                                   : ButtonBack;
        pDC->FillSolidRect(&cell, m_clrButton[face]);
        DrawSwitchImage(pDC, cell, sw, IsPaneEnabled(pPane), pStatusBar);
        x += sw.width;
    }
    return 0;
}

// ---- Native Windows 10 and 11 ----------------------------------------------------------------------

CQTKStatusBarThemeNativeWindows10::CQTKStatusBarThemeNativeWindows10(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarThemeOffice2013(pPaintManager)
{
}

void CQTKStatusBarThemeNativeWindows10::RefreshMetrics()
{
    CQTKStatusBarThemeOffice2013::RefreshMetrics();
    // The gripper tints are rederived from the refreshed background: a 50-weight mix with the
    // window colour for the light tint and a 75-weight mix with window text for the dark one. The
    // dotted gripper uses both.
    const COLORREF back = m_clrBackground.GetEffective();
    m_clrGripperLite.SetStandardValue(CQTKColorManager::MixColors(back, Indexed(m_pPaintManager, COLOR_WINDOW), 50));
    m_clrGripperDark.SetStandardValue(CQTKColorManager::MixColors(back, Indexed(m_pPaintManager, COLOR_WINDOWTEXT), 75));
}

void CQTKStatusBarThemeNativeWindows10::DrawGripper(CDC* pDC, CRect rc)
{
    DrawDottedGripper(pDC, rc);
}

// Gray text and the plain button face follow the new background as custom values.
void CQTKStatusBarThemeNativeWindows10::SetBackgroundColor(COLORREF clr)
{
    m_clrBackground.SetCustomValue(clr);
    m_clrGrayText.SetCustomValue(clr);
    m_clrButton[ButtonBack].SetCustomValue(clr);
    // Passing -1 sets every derived custom value to -1 as well, so nothing derived from a previous
    // colour is kept.
    if (clr == COLORREF(-1)) {
        m_clrGripperLite.SetCustomValue(COLORREF(-1));
        m_clrGripperDark.SetCustomValue(COLORREF(-1));
        m_clrButton[ButtonBackPushed].SetCustomValue(COLORREF(-1));
        m_clrButton[ButtonBackHighlight].SetCustomValue(COLORREF(-1));
        m_clrButton[ButtonBackChecked].SetCustomValue(COLORREF(-1));
        return;
    }
    // The tints are mixed the same way as in RefreshMetrics. Pushed and checked faces take the
    // dark tint and the highlight face takes the light one.
    m_clrGripperLite.SetCustomValue(CQTKColorManager::MixColors(clr, Indexed(m_pPaintManager, COLOR_WINDOW), 50));
    const COLORREF dark = CQTKColorManager::MixColors(clr, Indexed(m_pPaintManager, COLOR_WINDOWTEXT), 75);
    m_clrGripperDark.SetCustomValue(dark);
    m_clrButton[ButtonBackPushed].SetCustomValue(dark);
    m_clrButton[ButtonBackChecked].SetCustomValue(dark);
    m_clrButton[ButtonBackHighlight].SetCustomValue(m_clrGripperLite.m_clrCustomValue);
    // The faces' standard values are also copied from the gripper standard values set by
    // RefreshMetrics.
    m_clrButton[ButtonBackPushed].SetStandardValue(m_clrGripperDark.m_clrStandardValue);
    m_clrButton[ButtonBackChecked].SetStandardValue(m_clrGripperDark.m_clrStandardValue);
    m_clrButton[ButtonBackHighlight].SetStandardValue(m_clrGripperLite.m_clrStandardValue);
}

COLORREF CQTKStatusBarThemeNativeWindows10::GetUniformColor()
{
    // Returns the gray text colour when all seven colours match it, and -1 as soon as one differs.
    const COLORREF c = m_clrGrayText.GetEffective();
    const COLORREF parts[] = {m_clrBackground, m_clrButton[ButtonBack], m_clrGripperLite, m_clrGripperDark,
                              m_clrButton[ButtonBackPushed], m_clrButton[ButtonBackHighlight],
                              m_clrButton[ButtonBackChecked]};
    for (COLORREF p : parts)
        if (p != c)
            return COLORREF(-1);
    return c;
}

// ---- Visual Studio 2015 to 2022 --------------------------------------------------------------------

CQTKStatusBarThemeVisualStudio2015::CQTKStatusBarThemeVisualStudio2015(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarThemeNativeWindows10(pPaintManager), m_bFollowAmbient(TRUE)
{
    // The theme registers for ambient changes only if an application instance exists, and
    // unregisters in the destructor under the same check.
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->AddObserver(this);
}

CQTKStatusBarThemeVisualStudio2015::~CQTKStatusBarThemeVisualStudio2015()
{
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->RemoveObserver(this);
}

void CQTKStatusBarThemeVisualStudio2015::SetBackgroundColor(COLORREF clr)
{
    // An explicit colour stops ambient tracking, and -1 resumes it.
    m_bFollowAmbient = clr == COLORREF(-1);
    CQTKStatusBarThemeNativeWindows10::SetBackgroundColor(clr);
}

// While tracking, ambient value 1 is converted to a 32-bit integer and used as the background. A
// failed conversion yields -1, which clears the custom colours. The Windows 10 setter is called
// directly so m_bFollowAmbient is not changed.
void CQTKStatusBarThemeVisualStudio2015::ApplyAmbient()
{
    if (!m_bFollowAmbient)
        return;
    CQTKApplication* app = ApplicationInstanceUnchecked();
    if (!app)
        return;
    VARIANT value;
    ::VariantInit(&value);
    const COLORREF clr = SUCCEEDED(::VariantChangeType(&value, app->AmbientValueAt(1), 0, VT_I4))
                             ? static_cast<COLORREF>(value.lVal)
                             : COLORREF(-1);
    ::VariantClear(&value);
    CQTKStatusBarThemeNativeWindows10::SetBackgroundColor(clr);
}

void CQTKStatusBarThemeVisualStudio2015::RefreshMetrics()
{
    CQTKStatusBarThemeNativeWindows10::RefreshMetrics();
    // The ambient colour is applied after the standard values are refreshed, so the derived custom
    // values sit on top of the new ones.
    ApplyAmbient();
}

void CQTKStatusBarThemeVisualStudio2015::OnAmbientValueChanged(CQTKApplication*, int index)
{
    // Only ambient index 1 triggers a reapply.
    if (index == 1)
        ApplyAmbient();
}

// ---- Visual Studio 2010 and 2012 -------------------------------------------------------------------

CQTKStatusBarThemeVisualStudio2010::CQTKStatusBarThemeVisualStudio2010(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarPaintManager(pPaintManager)
{
}

void CQTKStatusBarThemeVisualStudio2010::RefreshMetrics()
{
    CQTKStatusBarPaintManager::RefreshMetrics();
    // Fixed custom colours sit on top of the system-based values of the base refresh.
    m_clrBackground.SetCustomValue(RGB(41, 57, 85));
    m_clrText.SetCustomValue(RGB(255, 255, 255));
}

void CQTKStatusBarThemeVisualStudio2010::FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar)
{
    if (pDC && pStatusBar)
        pDC->FillSolidRect(pStatusBar->GetStatusBarClientRect(), m_clrBackground);
}

void CQTKStatusBarThemeVisualStudio2010::DrawGripper(CDC* pDC, CRect rc)
{
    // Unthemed bars fall back to the base diagonal strokes. Themed bars get a triangle of
    // 4+3+2+1=10 two-by-two dots in fixed shades, spaced three scaled pixels apart from four
    // scaled pixels inside the corner.
    if (!IsThemed()) {
        CQTKStatusBarPaintManager::DrawGripper(pDC, rc);
        return;
    }
    for (int e = 0; e <= 3; ++e)
        for (int i = 0; i <= 3 - e; ++i) {
            const int x = rc.right - SH(3 * i + 4), y = rc.bottom - SV(3 * e + 4);
            ::SetPixel(pDC->GetSafeHdc(), x, y, RGB(248, 249, 250));
            ::SetPixel(pDC->GetSafeHdc(), x + 1, y, RGB(198, 206, 221));
            ::SetPixel(pDC->GetSafeHdc(), x, y + 1, RGB(227, 231, 238));
            ::SetPixel(pDC->GetSafeHdc(), x + 1, y + 1, RGB(170, 183, 205));
        }
}

CQTKStatusBarThemeVisualStudio2012::CQTKStatusBarThemeVisualStudio2012(CQTKPaintManager* pPaintManager)
    : CQTKStatusBarPaintManager(pPaintManager)
{
}

void CQTKStatusBarThemeVisualStudio2012::RefreshMetrics()
{
    CQTKStatusBarPaintManager::RefreshMetrics();
    // Gray text falls back to the background colour just read, so the style need not name it.
    m_clrBackground.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"BackgroundColor", RGB(1, 120, 208)));
    m_clrGrayText.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"TextGrayColor", m_clrBackground.GetEffective()));
    m_clrGripperLite.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"GripperLite", RGB(84, 191, 255)));
    m_clrGripperDark.SetCustomValue(GetResourceImagesColor(L"StatusBar", L"GripperDark", RGB(0, 91, 158)));
}

void CQTKStatusBarThemeVisualStudio2012::FillStatusBar(CDC* pDC, CQTKStatusBar* pStatusBar)
{
    if (pDC && pStatusBar)
        pDC->FillSolidRect(pStatusBar->GetStatusBarClientRect(), m_clrBackground);
}

void CQTKStatusBarThemeVisualStudio2012::DrawGripper(CDC* pDC, CRect rc)
{
    // The dotted triangle is drawn in this theme's own gripper tints.
    DrawDottedGripper(pDC, rc);
}
