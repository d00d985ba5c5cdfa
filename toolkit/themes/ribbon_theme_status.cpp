// The ribbon-image look of key tips and of the status-bar parts its status bar asks for: the
// light and dark background, the gripper, pane separators and the switch buttons.
#include "toolkit/themes/ribbon_theme.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// The colour passed to DrawImageTransparent as the key for the switch image.
const COLORREF kKey = RGB(255, 0, 255);
}  // namespace

// ---- Key tips ---------------------------------------------------------------------------------

void CQTKRibbonTheme::DrawKeyboardTip(CDC* pDC, CQTKKeyboardTip* pTip, BOOL bSetRegion)
{
    if (!pTip || !pTip->m_hWnd)
        return;
    // The region pass only shapes the window and paints nothing; painting happens in a separate
    // call.
    if (bSetRegion) {
        SetCornerlessRegion(pTip->m_hWnd);
        return;
    }
    if (!pDC || !IsStyleLoaded())
        return;
    CRect rc;
    ::GetClientRect(pTip->m_hWnd, &rc);
    CFont* oldFont = pDC->SelectObject(&m_fntStatusFont);
    CQTKResourceImages* style = m_pResourceImages;
    // The light and dark colours come from the style's Window section, with COLORREF(-1) as the
    // fallback when a key is absent.
    CQTKDrawHelpers::FillGradientColors(pDC, &rc, style->GetColor(L"Window", L"TooltipLight", COLORREF(-1)),
                                        style->GetColor(L"Window", L"TooltipDark", COLORREF(-1)), FALSE);
    // When the frame image cannot be drawn, a one-pixel border in the style's border colour takes
    // its place.
    if (!DrawNamedImage(pDC, L"TOOLTIPFRAME", rc, 0, 1, 3, TRUE)) {
        const COLORREF border = style->GetColor(L"Window", L"TooltipBorder", COLORREF(-1));
        pDC->Draw3dRect(rc, border, border);
    }
    // The mode, colour and font are each restored, so the DC leaves in the state it arrived in.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(LookupColor(pTip->Enabled ? 18 : 17));
    pDC->DrawText(pTip->TipText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | g_nQTKDrawTextRTLFlags);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}

// ---- Status bar -------------------------------------------------------------------------------

void CQTKRibbonTheme::DrawStatusBarBackground(CDC* pDC, const StatusBarFacts& bar)
{
    const CRect& rc = bar.rcClient;
    CQTKDisplayFacts* facts = DisplayFactsInstance();
    // With no usable panes, the light area spans the client width less two borders and one
    // vertical scroll bar width.
    int light = rc.Width() - 2 * facts->GetMetric(SM_CXBORDER) - facts->GetMetric(SM_CXVSCROLL);
    if (bar.nPaneCount > 0 && bar.pPaneRects) {
        // The light area ends at the first non-empty pane after nLightPaneIndex. The start index
        // is clamped into 0..nPaneCount-1. Example: 4 panes with nLightPaneIndex 1 try pane 2
        // first, then pane 3.
        int first = bar.nLightPaneIndex + 1;
        if (first > bar.nPaneCount - 1)
            first = bar.nPaneCount - 1;
        for (int i = first < 0 ? 0 : first; i < bar.nPaneCount; ++i) {
            if (!bar.pPaneRects[i].IsRectEmpty()) {
                light = bar.pPaneRects[i].left - DpiScaleHorizontal(3);
                break;
            }
        }
    }
    // Together with the 3 pixels taken above, the light image stops 6 scaled pixels before the
    // pane. Example: pane left 300 at 100% scale with rc.left 0 gives a light rectangle ending at
    // 294. The divider image follows at its own width, and the dark image fills the rest.
    const CRect lightRect(rc.left, rc.top, rc.left + light - DpiScaleHorizontal(3), rc.bottom);
    DrawNamedImage(pDC, L"STATUSBARLIGHT", lightRect, 0, 1, 0, FALSE);
    const int divider = NamedPartSize(L"STATUSBARDEVIDER", 1).cx;
    DrawNamedImage(pDC, L"STATUSBARDEVIDER", CRect(lightRect.right, rc.top, lightRect.right + divider, rc.bottom), 0,
                   1, 0, FALSE);
    DrawNamedImage(pDC, L"STATUSBARDARK", CRect(lightRect.right + divider, rc.top, rc.right, rc.bottom), 0, 1, 0,
                   FALSE);
}

// The gripper is anchored to the given right edge at its own image size and sits 4 scaled pixels
// above nBottom; the first two arguments are not read.
void CQTKRibbonTheme::DrawStatusBarGripper(CDC* pDC, int /*nIgnored1*/, int /*nIgnored2*/, int nRight, int nBottom)
{
    const CSize size = NamedPartSize(L"STATUSBARGRIPPER", 1);
    const int bottom = nBottom - DpiScaleVertical(4);
    DrawNamedImage(pDC, L"STATUSBARGRIPPER", CRect(nRight - size.cx, bottom - size.cy, nRight, bottom), 0, 1, 0, TRUE);
}

void CQTKRibbonTheme::DrawStatusBarPaneSeparator(CDC* pDC, CRect rc, int /*nPane*/)
{
    CQTKResourceImage* image = IsStyleLoaded() ? LoadImage(L"STATUSBARSEPARATOR") : nullptr;
    if (!image)
        return;
    const RECT margins = {0, 2, 0, 2};
    // A strip 2 scaled pixels wide at the pane's right edge, reaching 2 scaled pixels above it.
    // The image's first part is drawn with 2-pixel top and bottom margins.
    const CRect dest(rc.right - DpiScaleHorizontal(2), rc.top - DpiScaleVertical(2), rc.right, rc.bottom);
    image->DrawImage(pDC, dest, image->GetPartRect(0, 1), margins);
}

void CQTKRibbonTheme::DrawStatusBarPaneSeparatorLeft(CDC* pDC, CRect rc, int /*nPane*/)
{
    CQTKResourceImage* image = IsStyleLoaded() ? LoadImage(L"STATUSBARSEPARATOR") : nullptr;
    if (!image)
        return;
    const RECT margins = {0, 2, 0, 2};
    // The same strip as the right separator, placed just outside the pane's left edge.
    const CRect dest(rc.left - DpiScaleHorizontal(2), rc.top - DpiScaleVertical(2), rc.left, rc.bottom);
    image->DrawImage(pDC, dest, image->GetPartRect(0, 1), margins);
}

// The checks run in priority order: a disabled pane or switch wins over checked, checked over
// pressed, and pressed with hot over pressed alone. This yields one of the six rows of the switch
// image.
int CQTKRibbonTheme::StatusSwitchPart(const QTKStatusBarSwitch& sw, BOOL bPaneEnabled)
{
    if (!bPaneEnabled || !sw.enabled)
        return 5;
    if (sw.checked)
        return 2;
    if (sw.pressed && sw.hot)
        return 4;
    if (sw.pressed)
        return 3;
    return sw.hot ? 1 : 0;
}

namespace
{
// The status bar's image manager: its command bars' own, else the global one.
CQTKImageManager* StatusBarImages(CQTKStatusBar* pStatusBar)
{
    CQTKImageManager* images = pStatusBar ? QTKManagerImageManager(pStatusBar->m_pCommandBars) : nullptr;
    // Falls back to the global image manager when there is no status bar or its command bars
    // supply none.
    return images ? images : ImageManagerInstance();
}

BOOL IsLaidOutRightToLeft(CQTKStatusBar* pStatusBar)
{
    const HWND hwnd = pStatusBar ? pStatusBar->GetSafeHwnd() : nullptr;
    return hwnd && (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}
}  // namespace

int CQTKRibbonTheme::DrawStatusBarSwitches(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar)
{
    if (!pPane)
        return 0;
    const int nCount = static_cast<int>(pPane->switches.size());
    // The end switches are 19 scaled pixels wide and inner ones 18. Example: three switches at
    // 100% measure 19 + 18 + 19 = 56.
    auto widthOf = [nCount](int i) { return DpiScaleHorizontal((i == 0 || i == nCount - 1) ? 19 : 18); };
    // With no DC this is a measuring pass: each switch's width is stored in the pane and the sum
    // is returned.
    if (!pDC) {
        int total = 0;
        for (int i = 0; i < nCount; ++i)
            total += (pPane->switches[static_cast<size_t>(i)].width = widthOf(i));
        return total;
    }
    const BOOL bPaneEnabled = (pPane->style & QTK_SBPS_DISABLED) == 0;
    const BOOL bRightToLeft = IsLaidOutRightToLeft(pStatusBar);
    CQTKImageManager* images = StatusBarImages(pStatusBar);
    CQTKResourceImage* image = IsStyleLoaded() ? LoadImage(L"STATUSBARSWITCHES") : nullptr;
    int x = rc.left, total = 0;
    for (int i = 0; i < nCount; ++i) {
        const QTKStatusBarSwitch& sw = pPane->switches[static_cast<size_t>(i)];
        const CRect button(x, rc.top, x + widthOf(i), rc.bottom);
        x = button.right;
        total += button.Width();
        if (image) {
            // Columns: first, middle, last, single; mirrored right to left.
            int column = nCount == 1 ? 3 : i == 0 ? 0 : i == nCount - 1 ? 2 : 1;
            // Right-to-left swaps the first and last columns (0 and 2); the middle and single
            // columns stay.
            if (bRightToLeft && column != 1 && column != 3)
                column = 2 - column;
            const RECT band = image->GetPartRect(StatusSwitchPart(sw, bPaneEnabled), 6);
            // Each state row holds four equal cells side by side, and integer division gives the
            // cell width.
            const int cell = (band.right - band.left) / 4;
            const RECT source = {band.left + column * cell, band.top, band.left + (column + 1) * cell, band.bottom};
            const RECT margins = {2, 2, 2, 2};
            image->DrawImageTransparent(pDC, button, source, margins, kKey);
        } else if (bPaneEnabled && sw.enabled && (sw.hot || sw.pressed || sw.checked)) {
            DrawRectangle(pDC, button, sw.hot, sw.pressed, TRUE, sw.checked, FALSE, qtkBarTypeNormal, qtkBarTop);
        }
        CQTKImageManagerIcon* icon = images->GetImage(sw.id, 0);
        if (!icon)
            continue;
        // Fitted into the button less 2 px (scaled) on each side; a button with no room left
        // shows no icon (a size of 0 would draw it at its own size over the neighbours).
        const int cxMargin = DpiScaleHorizontal(2), cyMargin = DpiScaleVertical(2);
        const int cxRoom = button.Width() - 2 * cxMargin, cyRoom = button.Height() - 2 * cyMargin;
        if (cxRoom <= 0 || cyRoom <= 0)
            continue;
        // Vector icons are requested at the full room available. Bitmaps start from their own
        // size, and FitIconSize then adjusts for the button and margins.
        const CSize own = icon->IsVector() ? CSize(cxRoom, cyRoom) : CSize(icon->GetImageSize());
        const CSize size = FitIconSize(icon, own.cx, own.cy, pStatusBar ? pStatusBar->m_pCommandBars : nullptr,
                                       button.Width(), button.Height(), cxMargin, cyMargin);
        if (size.cx <= 0 || size.cy <= 0)
            continue;
        // A pressed switch draws its icon in the checked image state. A switch that is only
        // checked keeps the normal icon and shows its state through the background part.
        const int state = !bPaneEnabled || !sw.enabled ? QTK_IMAGESTATE_DISABLED
                          : sw.pressed                  ? QTK_IMAGESTATE_CHECKED
                                                        : QTK_IMAGESTATE_NORMAL;
        icon->Draw(pDC, button.left + (button.Width() - size.cx) / 2, button.top + (button.Height() - size.cy) / 2,
                   state, size.cx, size.cy);
    }
    return total;
}
