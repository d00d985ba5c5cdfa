/*
 * Adjusts the 2005 look for the 2008 look. RefreshMetrics derives hot-item and icon-column colours
 * from looked-up colours and then replaces them per system theme value. The drawing overrides take
 * over only popup items at kPopupPosition, hot menu-bar items and opened items, and pass every
 * other case to the 2005 look. m_bSchemeColors, which RefreshMetrics sets for value 5, makes
 * DrawRectangle fill hot menu-bar items with m_grcHot instead of a flat colour.
 */
#include "toolkit/themes/vs2008_theme.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/soft_rounded_frame.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Colour indexes passed to LookupColor, LineByIndex and RectangleByIndex in this file.
enum : int {
    kWindow = 5,
    kHighlight = 13,
    kHighlightText = 14,
    kFace = 15,
    kHighlight3d = 20,
    kHotFill = 31,
    kHotBorder = 32,
    kSeparator = 39,
};

// Values compared with a bar's GetType and GetPosition.
const int kMenuBar = 0;
const int kPopupBar = 2;
const int kPopupPosition = 5;

// Only a popup bar at kPopupPosition counts; a popup bar anywhere else gets the 2005 look in the
// overrides that test this.
bool IsPopupItem(int nBarType, int nBarPosition)
{
    return nBarType == kPopupBar && nBarPosition == kPopupPosition;
}

// Thirteen index-colour pairs, matched by position and passed with their count to SetColors for
// system theme value 5.
const int kAeroIndexes[] = {38, 39, 40, 41, 43, 31, 32, 50, 37, 33, 36, 30, 47};
const COLORREF kAeroColors[] = {RGB(160, 160, 180), RGB(160, 160, 180), RGB(128, 128, 128), RGB(240, 240, 240),
                                RGB(160, 160, 160), RGB(182, 228, 247), RGB(41, 153, 255),  RGB(41, 153, 255),
                                RGB(48, 127, 177),  RGB(206, 237, 250), RGB(206, 237, 250), RGB(233, 236, 250),
                                RGB(0, 0, 0)};
}  // namespace

CQTKVisualStudio2008Theme::CQTKVisualStudio2008Theme()
{
    m_nPopupTextGap = DpiScaleHorizontal(10);
    // The shadow manager may be absent; when it is present, its flags gain FlagForceAndLight.
    if (m_pShadowManager)
        m_pShadowManager->m_dwFlags |= CQTKShadowManager::FlagForceAndLight;
}

CQTKVisualStudio2008Theme::~CQTKVisualStudio2008Theme() = default;

int CQTKVisualStudio2008Theme::BaseTheme()
{
    return 7;
}

void CQTKVisualStudio2008Theme::RefreshMetrics()
{
    // The 2005 refresh runs first, so everything not set below keeps its values.
    CQTKVisualStudio2005Theme::RefreshMetrics();

    // Defaults for every value: the icon column blends face toward window, and hot items use the
    // highlight colours. A value with no case below keeps these defaults.
    m_grcIconColumn.SetBaseColors(CQTKColorManager::MixColors(LookupColor(kFace), LookupColor(kWindow), 40),
                                  LookupColor(kFace), 0.5f);
    m_grcHotItem.SetBaseColor(LookupColor(kHighlight));
    m_clrHotItemBorder.SetStandardValue(LookupColor(kHighlight));
    m_clrHotItemText.SetStandardValue(LookupColor(kHighlightText));

    // Values 1 and 4 share one set of colours. Value 5 rewrites the most, including the toolbar,
    // dock, colour table and button gradients.
    switch (ColorManagerInstance()->GetEffectiveSystemTheme()) {
    case 1:
    case 4:
        m_clrHotItemBorder.SetStandardValue(RGB(152, 181, 226));
        m_grcHotItem.SetBaseColors(RGB(239, 243, 250), RGB(193, 210, 238), 0.5f);
        m_clrHotItemText.SetStandardValue(RGB(0, 0, 0));
        m_grcIconColumn.SetBaseColor(RGB(241, 241, 241));
        m_grcExpandedIconColumn.SetBaseColor(RGB(215, 227, 234));
        m_colors[56].SetStandardValue(RGB(221, 231, 238));
        break;
    case 2:
        m_clrHotItemBorder.SetStandardValue(RGB(147, 160, 112));
        m_grcHotItem.SetBaseColors(RGB(239, 242, 227), RGB(194, 207, 158), 0.5f);
        m_clrHotItemText.SetStandardValue(RGB(0, 0, 0));
        m_grcIconColumn.SetBaseColors(RGB(247, 246, 239), RGB(233, 230, 214), 0.5f);
        break;
    case 3:
        m_clrHotItemBorder.SetStandardValue(RGB(255, 192, 111));
        m_grcHotItem.SetBaseColors(RGB(255, 246, 204), RGB(255, 194, 115), 0.5f);
        m_clrHotItemText.SetStandardValue(RGB(0, 0, 0));
        m_grcIconColumn.SetBaseColors(RGB(232, 233, 242), RGB(193, 193, 211), 0.5f);
        m_colors[39].SetStandardValue(RGB(110, 109, 143));
        m_grcPopuped.SetBaseColors(RGB(232, 233, 241), RGB(192, 191, 209), 0.5f);
        break;
    case 5:
        m_clrHotItemBorder.SetStandardValue(RGB(150, 217, 249));
        m_grcHotItem.SetBaseColors(RGB(241, 248, 251), RGB(186, 228, 246), 0.5f);
        m_clrHotItemText.SetStandardValue(RGB(0, 0, 0));
        m_grcIconColumn.SetBaseColors(RGB(244, 247, 252), RGB(212, 216, 230), 0.5f);
        m_colors[39].SetStandardValue(RGB(160, 160, 180));
        m_grcDockBar.SetBaseColors(RGB(233, 236, 250), RGB(244, 247, 252), 0.5f);
        m_clrToolbarShadow.SetStandardValue(RGB(181, 190, 206));
        m_grcToolbarFace.SetBaseColors(RGB(250, 250, 253), RGB(196, 203, 219), 0.75f);
        m_clrCaptionBackColor.SetStandardValue(RGB(128, 128, 128));
        m_grcPopuped.SetBaseColors(RGB(255, 255, 255), RGB(118, 184, 219), 0.5f);
        m_grcExpandButton.SetBaseColors(RGB(195, 202, 218), RGB(233, 236, 250), 0.75f);
        // The status-bar paint manager and the shadow manager may each be absent, and are then
        // skipped.
        if (m_pStatusBarPaintManager)
            m_pStatusBarPaintManager->m_clrBackground.SetCustomValue(RGB(160, 160, 180));
        if (m_pShadowManager)
            m_pShadowManager->m_clrShadow = RGB(0, 0, 0);
        m_grcDisabledIconGradient.SetBaseColors(RGB(244, 247, 252), RGB(113, 124, 152), 0.5f);
        SetColors(13, kAeroIndexes, kAeroColors);
        m_colors[53].SetStandardValue(RGB(240, 240, 240));
        m_grcChecked.SetBaseColors(RGB(237, 248, 253), RGB(129, 192, 224), 0.5f);
        m_grcPressed.SetBaseColors(RGB(228, 245, 252), RGB(124, 177, 204), 0.5f);
        m_grcHot.SetBaseColors(RGB(237, 248, 253), RGB(129, 192, 224), 0.5f);
        // Read by DrawRectangle for hot menu-bar items; no other case here sets it.
        m_bSchemeColors = 1;
        break;
    default:
        break;
    }
}

COLORREF CQTKVisualStudio2008Theme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                          BOOL bChecked, BOOL bPopuped, int nBarType,
                                                          int nBarPosition)
{
    // An enabled, hot, unpressed popup item takes the hot-item text colour RefreshMetrics set.
    // That colour is black for values 1 to 5 and the highlight text colour otherwise.
    if (bEnabled && bSelected && !bPressed && IsPopupItem(nBarType, nBarPosition))
        return m_clrHotItemText.GetEffective();
    return CQTKVisualStudio2005Theme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped,
                                                            nBarType, nBarPosition);
}

void CQTKVisualStudio2008Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                              BOOL bChecked, BOOL bPopuped, int nBarType, int nBarPosition)
{
    // Hot popup items get a gradient inset by one pixel inside a soft rounded frame. Checked or
    // pressed ones fall through to the 2005 look.
    if (IsPopupItem(nBarType, nBarPosition) && bSelected && !bChecked && !bPressed) {
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        CQTKDrawHelpers::FillGradient(pDC, &inner, m_grcHotItem, FALSE);
        QTKDrawSoftRoundedFrame(pDC, rc.left, rc.top, rc.right, rc.bottom, m_clrHotItemBorder.GetEffective());
        return;
    }
    // Hot menu-bar item, for rc (0,0,20,10): the outer edge is drawn from x 1 to 18 and y 1 to 8
    // without its corners. The frame is (1,1,19,9), with its corner pixels (1,1), (18,1), (1,8)
    // and (18,8) set to the border-window blend, and (2,2,18,8) is filled.
    if (nBarType == kMenuBar && bSelected && bEnabled && !bChecked && !bPressed) {
        // The outer frame leaves its corner pixels out; the inner one softens its own corners.
        const COLORREF outer = LookupColor(kWindow), border = LookupColor(kHotBorder);
        pDC->FillSolidRect(rc.left + 1, rc.top, rc.Width() - 2, 1, outer);
        pDC->FillSolidRect(rc.left + 1, rc.bottom - 1, rc.Width() - 2, 1, outer);
        pDC->FillSolidRect(rc.left, rc.top + 1, 1, rc.Height() - 2, outer);
        pDC->FillSolidRect(rc.right - 1, rc.top + 1, 1, rc.Height() - 2, outer);
        CRect frame = rc;
        frame.DeflateRect(1, 1);
        RectangleByColor(pDC, frame, border, COLORREF(-1));
        const COLORREF corner = CQTKColorManager::MixColors(border, outer, 50);
        pDC->SetPixel(frame.left, frame.top, corner);
        pDC->SetPixel(frame.right - 1, frame.top, corner);
        pDC->SetPixel(frame.left, frame.bottom - 1, corner);
        pDC->SetPixel(frame.right - 1, frame.bottom - 1, corner);
        CRect inner = frame;
        inner.DeflateRect(1, 1);
        // Fill by priority: an opened item's gradient, then the scheme gradient when
        // m_bSchemeColors is set, else the flat hot fill.
        if (bPopuped)
            CQTKDrawHelpers::FillGradient(pDC, &inner, m_grcPopuped, FALSE);
        else if (m_bSchemeColors)
            CQTKDrawHelpers::FillGradient(pDC, &inner, m_grcHot, FALSE);
        else
            pDC->FillSolidRect(inner, LookupColor(kHotFill));
        return;
    }
    // An opened item on any bar except a popup bar gets the opened gradient and the hot border.
    if (nBarType != kPopupBar && bPopuped && bEnabled) {
        CQTKDrawHelpers::FillGradient(pDC, &rc, m_grcPopuped, FALSE);
        RectangleByIndex(pDC, rc, kHotBorder, -1);
        return;
    }
    CQTKVisualStudio2005Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType,
                                             nBarPosition);
}

CSize CQTKVisualStudio2008Theme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                         BOOL bDraw)
{
    // Only the drawing is this look's own: a menu's separators take the room the gradient look
    // measures for them.
    if (!bDraw || pBar->GetType() != kPopupBar || pBar->GetPosition() != kPopupPosition)
        return CQTKVisualStudio2005Theme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    // Drawing needs both a DC and a control; either way the call reports no size.
    if (pDC && pControl) {
        const CRect c = pControl->GetRect();
        const CRect row = pControl->RowRect;
        const int x1 = DpiScaleHorizontal(1), y1 = DpiScaleVertical(1);
        // A wrapping control gets a vertical pair to its left, spanning its row plus one scaled
        // pixel above and below. Any other control gets a horizontal pair two scaled pixels above
        // its top, running from past the gripper and text gap to just beyond its right edge.
        if (pControl->Wrap) {
            const int x = c.left - DpiScaleHorizontal(2);
            // Each separator is a separator-coloured line followed, one scaled pixel over, by a
            // highlight line.
            LineByIndex(pDC, x, row.top - y1, x, row.bottom + y1, kSeparator);
            LineByIndex(pDC, x + x1, row.top - y1, x + x1, row.bottom + y1, kHighlight3d);
        } else {
            const int x = c.left + GetPopupBarGripperWidth(pBar) + m_nPopupTextGap - x1;
            const int y = c.top - DpiScaleVertical(2);
            LineByIndex(pDC, x, y, c.right + x1, y, kSeparator);
            LineByIndex(pDC, x, y + y1, c.right + x1, y + y1, kHighlight3d);
        }
    }
    return CSize(0, 0);
}

void CQTKVisualStudio2008Theme::AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL /*bVertical*/)
{
    // Only menus widen the area a popup may not cover; toolbars keep it as it is.
    CQTKCommandBar* parent = pControl ? pControl->GetParent() : nullptr;
    // Widened by one scaled pixel on each side horizontally.
    if (parent && parent->GetType() == kPopupBar)
        rc.InflateRect(DpiScaleHorizontal(1), 0);
}

CRect CQTKVisualStudio2008Theme::GetCommandBarBorders(CQTKCommandBar* pBar)
{
    // Fixed scaled borders of 4 horizontally and 3 vertically, for popup bars at kPopupPosition
    // only.
    if (pBar && pBar->GetType() == kPopupBar && pBar->GetPosition() == kPopupPosition)
        return CRect(DpiScaleHorizontal(4), DpiScaleVertical(3), DpiScaleHorizontal(4), DpiScaleVertical(3));
    return CQTKVisualStudio2005Theme::GetCommandBarBorders(pBar);
}

void CQTKVisualStudio2008Theme::FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    const CRect rc(x, y, x + cx, y + cy);
    // The expanded state picks the expanded gradient. The column is then edged on its right by a
    // separator line and a highlight line, each one scaled pixel wide.
    CQTKDrawHelpers::FillGradient(pDC, &rc, bExpanded ? m_grcExpandedIconColumn : m_grcIconColumn, TRUE);
    const int line = DpiScaleHorizontal(1);
    pDC->FillSolidRect(x + cx, y, line, cy, LookupColor(kSeparator));
    pDC->FillSolidRect(x + cx + line, y, line, cy, LookupColor(kHighlight3d));
}
