// The drawing of the markup ribbon theme: each piece renders the part of its state and draws its
// texts and glyphs over it with GDI.
#include "toolkit/ribbon/ribbon_theme_markup.h"

#include <algorithm>

#include "toolkit/base/display_facts.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Centred, single-line header captions for drawing off glass; the ellipsis cuts a caption that is
// wider than its header.
const UINT kHeaderTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
const int kSymbolDropDown = 104;
const int kSymbolMore = 83;
const int kSymbolScrollLeft = 74;
const int kSymbolScrollRight = 75;

// Returns null both for a null bar and for a bar that is not a ribbon, so callers test one pointer
// for both cases.
CQTKRibbonBar* RibbonOf(CQTKCommandBar* pBar)
{
    return pBar && pBar->IsRibbonBar() ? static_cast<CQTKRibbonBar*>(pBar) : nullptr;
}

// Height of the font now selected into the DC, or 0 when GetTextMetricsW fails.
int TextHeight(CDC* pDC)
{
    TEXTMETRICW tm = {};
    return ::GetTextMetricsW(pDC->GetSafeHdc(), &tm) ? tm.tmHeight : 0;
}

// A 16 by 16 box, DPI-scaled, centred on the rectangle. At 96 DPI a rectangle spanning x 0 to 30
// gives left 15 - 8 = 7 and right 23.
CRect SymbolBox(const CRect& rc)
{
    const int cx = DpiScaleHorizontal(16), cy = DpiScaleVertical(16);
    const int left = (rc.left + rc.right) / 2 - cx / 2, top = (rc.top + rc.bottom) / 2 - cy / 2;
    return CRect(left, top, left + cx, top + cy);
}

BOOL HasContextHeaders(CQTKRibbonBar* pRibbonBar)
{
    return pRibbonBar->m_pContextHeaders && pRibbonBar->m_pContextHeaders->GetSize() > 0;
}

// A one-pixel outline drawn inside the rectangle as four strips, with the corners painted twice;
// an empty rectangle draws nothing.
void FrameRect(CDC* pDC, const CRect& rc, COLORREF clr)
{
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, clr);
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, clr);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), clr);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), clr);
}

// Selected, hot and focused as a markup tab shows them.
struct TabLook
{
    // Only bFocused is changed after the look is built: it is set from the control tab's focus,
    // and a minimised ribbon with its popup open clears it together with bHighlighted.
    BOOL bSelected;
    BOOL bHighlighted;
    BOOL bFocused;
};
}  // namespace

// Reduced groups draw nothing here. With no archive loaded the group parts are null and the method
// returns before any work is done.
void CQTKRibbonMarkupTheme::DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup)
{
    if (!pGroup || pGroup->IsReduced())
        return;
    CQTKRibbonMarkupThemePartGroup* pPart = pGroup->IsHighlighted() ? m_pGroupHighlighted : m_pGroupNormal;
    if (!pPart)
        return;
    // Zeroed so that, when RibbonFont has no handle, an empty face name and a size of 0 are
    // pushed.
    LOGFONTW lf = {};
    if (RibbonFont.m_hObject)
        ::GetObjectW(RibbonFont.m_hObject, sizeof(lf), &lf);
    // One part serves every group: the font and colour stay the same from group to group, the
    // caption changes with each, and is pushed only when the part is rendered.
    pPart->SetCaptionTextFont(lf.lfFaceName);
    // Negated because the part takes the absolute height: an lfHeight of -12 pushes 12.
    pPart->SetCaptionTextInt(-lf.lfHeight);
    pPart->SetCaptionTextColor(m_clrGroupCaptionText);
    // Ampersands are stripped so mnemonic markers do not show in the caption.
    const CString strCaption = CQTKPaintManager::RemoveAmpersands(pGroup->Caption);
    // The key includes the caption, so a rendering kept for one group is never reused for a group
    // with another caption. The lambda holds strCaption by reference, which holds only because
    // DrawPart runs it before this method returns.
    DrawPart(pDC, pGroup->GetRect(), pPart, pPart->ValuesKeyWithCaptionTextText(strCaption),
             [pPart, &strCaption] { pPart->SetCaptionTextText(strCaption); });
}

// The whole groups area always gets the plain group-rectangle part, index 9. The tab argument is
// ignored, so the context-colour entries 10 to 16 are never used here.
void CQTKRibbonMarkupTheme::FillGroupsArea(CDC* pDC, CQTKRibbonTab*, CRect rcGroups)
{
    RenderThemePart(pDC, rcGroups, qtkRibbonPartGroupRect);
}

// Measures the button, and draws it when bDraw is set. Controls outside a ribbon group go to the
// general paint manager. The height is always three control rows. The width is at least 42 scaled
// pixels or 2 × text height - 3, and when measuring it grows to the caption width + 5.
CSize CQTKRibbonMarkupTheme::DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    if (!pControl || !m_pPaintManager)
        return CSize(0, 0);
    if (!pControl->RibbonGroup) {
        if (bDraw)
            m_pPaintManager->DrawControlEntry(pDC, pControl);
        return m_pPaintManager->DrawControlByType(pDC, pControl, bDraw);
    }
    const CRect rc = pControl->GetRect();
    if (bDraw) {
        // An open popup takes precedence over selection.
        CQTKRibbonMarkupThemePartGroup* pPart = pControl->IsPopupOpen()  ? m_pGroupPopupPopuped
                                                : pControl->GetSelected() ? m_pGroupPopupSelected
                                                                          : m_pGroupPopupNormal;
        if (pPart)
            DrawPart(pDC, rc, pPart);
    }

    CFont* pFont = m_pPaintManager->GetControlFont(pControl);
    // The control font is selected only when it has a handle; hOldFont stays null otherwise, so
    // the restore below is skipped.
    HGDIOBJ hOldFont = pFont && pFont->m_hObject ? ::SelectObject(pDC->GetSafeHdc(), pFont->m_hObject) : nullptr;
    const int nTextHeight = TextHeight(pDC);
    const int nHeight = 3 * GetControlRowHeight();
    // With a text height of 15 at 96 DPI, 2 × 15 - 3 = 27, so the 42 minimum wins.
    int nWidth = std::max(DpiScaleHorizontal(42), 2 * nTextHeight - DpiScaleHorizontal(3));
    if (bDraw) {
        // The icon size is the default icon size under auto sizing, otherwise the icon's own size,
        // and is then fitted to the control rectangle.
        if (CQTKImageManagerIcon* pIcon = pControl->GetImage(32)) {
            CSize szIcon = m_pPaintManager->m_bAutoIconSize ? m_pPaintManager->DefaultIconSize(TRUE)
                                                            : CSize(pIcon->GetWidth(), pIcon->GetHeight());
            szIcon = m_pPaintManager->FitControlIconSize(pIcon, szIcon.cx, szIcon.cy, pControl, rc.Width(),
                                                         rc.Height());
            int top = rc.top + DpiScaleVertical(4);
            // Icons narrower than 20 scaled pixels start 9 pixels lower, at top + 13 instead of
            // top + 4.
            if (szIcon.cx < DpiScaleHorizontal(20))
                top += DpiScaleVertical(9);
            m_pPaintManager->DrawImage(pDC, CPoint((rc.left + rc.right - szIcon.cx) / 2, top), szIcon, pIcon,
                                       pControl->GetSelected(), pControl->GetPressed(), pControl->ResolveEnabled(),
                                       pControl->ResolveChecked(), pControl->IsPopupOpen(), FALSE);
        }
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_pPaintManager->GetControlTextColor(pControl));
        CRect rcText = rc;
        // Two text lines that end 2 pixels above the group caption band.
        rcText.bottom = rc.bottom - GroupCaptionHeight - DpiScaleVertical(2);
        rcText.top = rcText.bottom - 2 * nTextHeight;
        m_pPaintManager->DrawTwoLineCaption(pDC, pControl, rcText, TRUE, FALSE, TRUE);
    } else {
        // Passing FALSE for drawing makes DrawTwoLineCaption only measure; the caption width + 5
        // can then widen the button.
        const CSize szCaption = m_pPaintManager->DrawTwoLineCaption(pDC, pControl, rc, FALSE, FALSE, TRUE);
        nWidth = std::max<int>(nWidth, szCaption.cx + DpiScaleHorizontal(5));
    }
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
    return CSize(nWidth, nHeight);
}

// With a frame hook, the frame's top border and the caption height are skipped, so the caption
// area is not overpainted. The tab band and the rest both get RibbonFace.
void CQTKRibbonMarkupTheme::FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar)
{
    if (!pRibbonBar)
        return;
    CRect rc;
    ::GetClientRect(pRibbonBar->GetSafeHwnd(), &rc);
    if (pRibbonBar->FrameHook())
        rc.top += pRibbonBar->FrameBorderTop() + GetRibbonCaptionHeight(pRibbonBar);
    pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.top + TabsHeightBase), RibbonFace);
    pDC->FillSolidRect(CRect(rc.left, rc.top + TabsHeightBase, rc.right, rc.bottom), RibbonFace);

    // Quick access below the ribbon gets a shadow outline. Otherwise a ribbon with hidden groups
    // ends in a shadow line over a highlight line at its bottom.
    if (pRibbonBar->m_bShowQuickAccessBelow) {
        FrameRect(pDC, pRibbonBar->m_rcQuickAccess, ::GetSysColor(COLOR_BTNSHADOW));
    } else if (!pRibbonBar->IsGroupsVisible()) {
        CQTKPaintManager::DrawHorizontalLine(pDC, rc.left, rc.bottom - DpiScaleVertical(2), rc.right,
                                             MinimizedFrameEdgeShadow);
        CQTKPaintManager::DrawHorizontalLine(pDC, rc.left, rc.bottom - DpiScaleVertical(1), rc.right,
                                             MinimizedFrameEdgeHighLight);
    }
}

// Returns 15 by 14 scaled in every case, including when not drawing or when pOption is null.
CSize CQTKRibbonMarkupTheme::DrawGroupOptionButton(CDC* pDC, CQTKControl* pOption, BOOL bDraw)
{
    if (bDraw && pOption) {
        const CRect rc = pOption->GetRect();
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, rc, pOption->GetSelected(), pOption->GetPressed(), TRUE, FALSE, FALSE,
                                           0, 0);
        // A square figure at the top of the box: a corner along its top and left edges, etched
        // with white inside, and an arrow head in the opposite corner, a right triangle whose legs
        // are half the side (equal legs, so that it points along the diagonal), with a white
        // pixel under its corner.
        const CSize sz(DpiScaleHorizontal(6), DpiScaleVertical(8));
        const int left = (rc.left + rc.right - sz.cx) / 2, top = (rc.top + rc.bottom - sz.cy) / 2;
        // The figure is side by side pixels, taken from the width only. At 96 DPI side is 6, right
        // = left + 5 and leg is 3, so the triangle runs from (right, bottom) up 3 pixels and left
        // 3 pixels.
        const int side = sz.cx, right = left + side - 1, bottom = top + side - 1, leg = side / 2;
        const COLORREF clr = m_clrOptionButtonGlyph, clrWhite = RGB(255, 255, 255);
        pDC->FillSolidRect(left, top, side, 1, clr);
        pDC->FillSolidRect(left, top, 1, side, clr);
        pDC->FillSolidRect(left + 1, top + 1, side - 1, 1, clrWhite);
        pDC->FillSolidRect(left + 1, top + 1, 1, side - 1, clrWhite);
        CQTKPaintManager::TriangleStatic(pDC, CPoint(right, bottom), CPoint(right, bottom - leg),
                                         CPoint(right - leg, bottom), clr);
        // The white pixel sits just below the triangle's right-angle corner.
        pDC->SetPixel(right, bottom + 1, clrWhite);
    }
    return CSize(DpiScaleHorizontal(15), DpiScaleVertical(14));
}

// Captions use the tab manager's normal font and its colour set's text colour. A header whose
// colour maps to no slot gets no background part, but its caption is still drawn.
void CQTKRibbonMarkupTheme::DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar,
                                               CQTKRibbonTabContextHeaders* pHeaders)
{
    if (!pHeaders)
        return;
    HGDIOBJ hOldFont = nullptr;
    HFONT hFont = m_pTabPaintManager ? static_cast<HFONT>(m_pTabPaintManager->m_fntNormal) : nullptr;
    if (hFont)
        hOldFont = ::SelectObject(pDC->GetSafeHdc(), hFont);
    pDC->SetBkMode(TRANSPARENT);
    if (CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr)
        pDC->SetTextColor(pColorSet->Text.GetEffective());

    CQTKCommandBarsFrameHook* pHook = pRibbonBar ? pRibbonBar->FrameHook() : nullptr;
    const BOOL bOnGlass = pRibbonBar && pRibbonBar->IsFrameHookEnabled();
    // Captions move down by the frame's top border less 2 scaled pixels; without a hook they move
    // 2 pixels up.
    const int nTopOffset = (pHook ? pHook->QueryFrameBorders().top : 0) - DpiScaleVertical(2);
    for (int i = 0; i < pHeaders->GetSize(); ++i) {
        CQTKRibbonTabContextHeader* pHeader = pHeaders->GetAt(i);
        const int nSlot = QTKRibbonMarkupColorSlot(pHeader->m_nColor);
        if (nSlot >= 0)
            RenderThemePart(pDC, pHeader->m_rcRect, qtkRibbonPartContextTab + nSlot);
        CRect rcText = pHeader->m_rcRect;
        rcText.top += nTopOffset;
        if (bOnGlass) {
            // On glass the text width is capped at the header width less 10 and centred. A
            // 100-pixel header with 120-pixel text gives 90, spanning the centre - 45 to the
            // centre + 45.
            const int cxText =
                std::min<int>(pDC->GetTextExtent(pHeader->m_strCaption).cx, rcText.Width() - DpiScaleHorizontal(10));
            rcText.left = rcText.CenterPoint().x - cxText / 2;
            rcText.right = rcText.left + cxText;
            DrawCaptionTextOnGlass(pDC, rcText, pHeader->m_strCaption, pRibbonBar->ResolveSiteWindow(),
                                   pRibbonBar->FrameHookActiveFlag());
        } else {
            pDC->DrawText(pHeader->m_strCaption, &rcText, kHeaderTextFormat);
        }
    }
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

void CQTKRibbonMarkupTheme::DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab)
{
    if (!pTab)
        return;
    CQTKTabManager* pManager = pTab->GetTabManager();
    CRect rc = pTab->GetRect();
    CQTKTabPaintManager::InflateRectByPosition(rc, 0, DpiScaleVertical(1), 0, -DpiScaleVertical(1),
                                               pManager ? pManager->GetPosition() : 0);
    // bFocused is filled in below, once the control tab is known.
    TabLook look = {pManager && pManager->GetSelectedItem() == pTab, pManager && pManager->GetHighlightedItem() == pTab,
                    FALSE};
    CQTKRibbonBar* pRibbon = pTab->GetRibbonBar();
    CQTKRibbonControlTab* pControlTab = pRibbon ? pRibbon->GetControlTab() : nullptr;
    // Only the selected tab can show focus, and only while the ribbon's control tab has the focus.
    look.bFocused = look.bSelected && pControlTab && pControlTab->HasFocus();

    // Unselected tabs get a part only while hot; plain ones leave the row beneath visible.
    if (!look.bSelected) {
        if (look.bHighlighted)
            RenderThemePart(pDC, rc, qtkRibbonPartTabHighlighted);
        return;
    }
    const BOOL bMinimized = pRibbon && pRibbon->IsRibbonMinimized();
    const BOOL bPopupOpen = pControlTab && pControlTab->IsTabPopupTracking();
    // A minimised ribbon whose tab popup is closed shows its selected tab only when hot, or when
    // it is focused while the control tab is selected.
    if (bMinimized && !bPopupOpen) {
        // A minimised ribbon shows no page: its selected tab is only a place for the keyboard.
        if (look.bHighlighted || (pControlTab && pControlTab->GetSelected() && look.bFocused))
            RenderThemePart(pDC, rc, qtkRibbonPartTabHighlighted);
        return;
    }
    // With the popup open on a minimised ribbon, the tab shows the plain selected look.
    if (bMinimized)
        look.bFocused = look.bHighlighted = FALSE;
    const int nSlot = QTKRibbonMarkupColorSlot(pTab->ContextColor);
    // Focus wins over highlight. States 0, 1 and 2 match TabSelected, TabSelectedFocused and
    // TabSelectedHighlighted (20 to 22). A context tab in slot 2 that has focus uses 30 + 3 × 2 +
    // 1 = 37.
    const int nState = look.bFocused ? 1 : look.bHighlighted ? 2 : 0;
    RenderThemePart(pDC, rc,
                    nSlot >= 0 ? qtkRibbonPartContextTabSelected + 3 * nSlot + nState : qtkRibbonPartTabSelected + nState);
}

// Draws nothing; the tab band already gets RibbonFace in FillRibbonBar.
void CQTKRibbonMarkupTheme::FillTabRow(CDC*, CQTKRibbonBar*, CRect)
{
}

// Transparent background mode, so text drawn afterwards keeps the face fill.
void CQTKRibbonMarkupTheme::FillGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup, CQTKCommandBar*)
{
    pDC->SetBkMode(TRANSPARENT);
    if (pGroup)
        pDC->FillSolidRect(pGroup->GetRect(), RibbonFace);
}

// The caption part is drawn only off glass, one pixel higher than the caption rectangle. The order
// (background, decoration, then headers) keeps the headers on top.
void CQTKRibbonMarkupTheme::DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive)
{
    if (!pRibbonBar)
        return;
    if (!pRibbonBar->IsFrameHookEnabled()) {
        CRect rc = pRibbonBar->m_rcCaption;
        rc.top -= 1;
        RenderThemePart(pDC, rc, bActive ? qtkRibbonPartCaptionActive : qtkRibbonPartCaptionInactive);
    }
    DrawCaptionDecoration(pDC, pRibbonBar);
    if (HasContextHeaders(pRibbonBar))
        DrawContextHeaders(pDC, pRibbonBar, pRibbonBar->m_pContextHeaders);
}

// The frame icon is drawn when there is no system button or when the button's style is 1. The
// title comes last so that it lies over the decoration and the headers.
void CQTKRibbonMarkupTheme::DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive)
{
    if (!pRibbonBar)
        return;
    const BOOL bOnGlass = pRibbonBar->IsFrameHookEnabled();
    if (!bOnGlass)
        RenderThemePart(pDC, pRibbonBar->m_rcCaption,
                        bFrameActive ? qtkRibbonPartCaptionActive : qtkRibbonPartCaptionInactive);

    CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
    CQTKCommandBarsFrameHook* pHook = pRibbonBar->FrameHook();
    CQTKControl* pSystemButton = pRibbonBar->GetSystemButton();
    if (pFrameTheme && pHook && (!pSystemButton || pSystemButton->ResolveStyle() == 1)) {
        CRect rcCaption = pRibbonBar->m_rcCaption;
        pFrameTheme->DrawFrameIcon(pDC, pHook, rcCaption);
    }
    DrawCaptionDecoration(pDC, pRibbonBar);
    if (HasContextHeaders(pRibbonBar))
        DrawContextHeaders(pDC, pRibbonBar, pRibbonBar->m_pContextHeaders);
    DrawCaptionTitle(pDC, pRibbonBar, bFrameActive);
}

// Returns without drawing when the ribbon has no site window.
void CQTKRibbonMarkupTheme::DrawCaptionTitle(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive)
{
    CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
    CQTKCommandBarsFrameHook* pHook = pRibbonBar->FrameHook();
    const BOOL bOnGlass = pRibbonBar->IsFrameHookEnabled();
    CWnd* pSite = pRibbonBar->ResolveSiteWindow();
    if (!pSite)
        return;
    CString strTitle;
    pSite->GetWindowText(strTitle);
    HGDIOBJ hOldFont = nullptr;
    if (pFrameTheme && pFrameTheme->m_fntCaptionFont.m_hObject)
        hOldFont = ::SelectObject(pDC->GetSafeHdc(), pFrameTheme->m_fntCaptionFont.m_hObject);
    // The layout has already moved the title clear of the contextual headers.
    CRect rcText = pRibbonBar->m_rcTitle;
    // A maximised window lowers the title by half the frame's top border: a border of 8 moves it 4
    // down.
    if (::IsZoomed(pSite->GetSafeHwnd()) && pHook)
        rcText.OffsetRect(0, pHook->QueryFrameBorders().top / 2);
    // Off glass the title needs a frame theme; with neither glass nor a frame theme it is not
    // drawn.
    if (bOnGlass)
        DrawCaptionTextOnGlass(pDC, rcText, strTitle, pSite, bFrameActive);
    else if (pFrameTheme)
        pFrameTheme->DrawCaptionTextEx(pDC, rcText, pSite, bFrameActive, pRibbonBar);
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

// Below the ribbon, or with no ribbon, a standard rectangle is drawn, and the glyph colour for
// quick access below is used only when a ribbon exists. In the caption only an enabled button gets
// a fill: pressed colour when pressed or popped up, hot colour when selected, none otherwise.
void CQTKRibbonMarkupTheme::DrawQuickAccessCustomizeButton(CDC* pDC, CQTKControl* pControl)
{
    if (!pControl)
        return;
    const CRect rc = pControl->GetRect();
    CQTKRibbonBar* pRibbon = RibbonOf(pControl->GetParent());
    const BOOL bPopuped = pControl->IsPopupOpen();
    COLORREF clrGlyph = m_clrQuickAccessGlyph;
    if (!pRibbon || pRibbon->m_bShowQuickAccessBelow) {
        if (m_pPaintManager)
            m_pPaintManager->DrawRectangle(pDC, rc, pControl->GetSelected(), pControl->GetPressed(), TRUE, FALSE,
                                           bPopuped, 0, 0);
        if (pRibbon)
            clrGlyph = m_clrQuickAccessGlyphBelow;
    } else if (pControl->ResolveEnabled()) {
        const BOOL bPressed = pControl->GetPressed() || bPopuped;
        COLORREF clrBack = COLORREF(-1);
        if (pControl->GetSelected())
            clrBack = bPressed ? m_clrQuickAccessPressedBack : m_clrQuickAccessHotBack;
        else if (bPressed)
            clrBack = m_clrQuickAccessPressedBack;
        // COLORREF(-1) marks the case where nothing is filled.
        if (clrBack != COLORREF(-1))
            pDC->FillSolidRect(rc, clrBack);
    }
    CQTKPaintManager::PaintSymbol(pDC, kSymbolDropDown, SymbolBox(rc), clrGlyph);
}

// The symbol is painted twice: in highlight colour in the full box, then in text colour in a box 2
// pixels smaller on each side, for an etched look.
void CQTKRibbonMarkupTheme::DrawQuickAccessMoreButton(CDC* pDC, CQTKControl* pControl)
{
    if (!pControl)
        return;
    const CRect rc = pControl->GetRect();
    if (m_pPaintManager)
        m_pPaintManager->DrawRectangle(pDC, rc, pControl->GetSelected(), pControl->GetPressed(), TRUE, FALSE,
                                       pControl->IsPopupOpen(), 0, 0);
    CRect rcBox = SymbolBox(rc);
    CQTKPaintManager::PaintSymbol(pDC, kSymbolMore, rcBox, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    rcBox.DeflateRect(DpiScaleHorizontal(2), DpiScaleVertical(2));
    CQTKPaintManager::PaintSymbol(pDC, kSymbolMore, rcBox, ::GetSysColor(COLOR_BTNTEXT));
}

// Without a caption, or with tabs hidden, the general paint manager draws the button. A negative
// top is kept in d while the rectangle is moved to 0; the icon paths add d back, so with a top of
// -5 the box is centred in the moved rectangle and then raised 5.
void CQTKRibbonMarkupTheme::DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc)
{
    if (!pButton)
        return;
    CQTKRibbonBar* pRibbon = RibbonOf(pButton->GetParent());
    const BOOL bCaption = pRibbon && pRibbon->HasCaption();
    if (!bCaption || !pRibbon->m_bTabsShown) {
        if (m_pPaintManager)
            m_pPaintManager->DrawControlByType(pDC, pButton, TRUE);
        return;
    }
    const BOOL bPopuped = pButton->IsPopupOpen();
    const int nSelected = pButton->GetSelected();
    int d = 0;
    if (rc.top < 0) {
        d = rc.top;
        rc.OffsetRect(0, -rc.top);
    }

    // In backstage mode an unset fill colour is skipped. The back part is 35 scaled pixels square,
    // 23 unscaled pixels from the left and 7 down.
    if (pButton->ResolveStyle() == 1) {
        if (pRibbon->m_bBackstageMode) {
            const COLORREF clrBack = nSelected ? m_clrBackstageButtonBackHot : m_clrBackstageButtonBack;
            if (clrBack != COLORREF(-1))
                pDC->FillSolidRect(rc, clrBack);
            const int cx = DpiScaleVertical(35);
            CRect rcBack(rc.left + 23, rc.top + DpiScaleVertical(7), rc.left + 23 + cx, rc.top + DpiScaleVertical(7) + cx);
            const DWORD dwLayout = ::GetLayout(pDC->GetSafeHdc());
            CQTKCaptionMarkupThemePart* pPart = m_pBackstageBackLeft;
            // Mirroring is switched off so the part is not flipped. The rectangle is mirrored by
            // hand and the right-hand part is used instead: with a client width of 800, 23..58
            // becomes 742..777. The layout is restored afterwards.
            if (dwLayout & LAYOUT_RTL) {
                ::SetLayout(pDC->GetSafeHdc(), 0);
                CRect rcClient;
                ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
                rcBack = CRect(rcClient.Width() - rcBack.right, rcBack.top, rcClient.Width() - rcBack.left,
                               rcBack.bottom);
                pPart = m_pBackstageBackRight;
            }
            if (pPart)
                DrawPart(pDC, rcBack, pPart);
            if (dwLayout & LAYOUT_RTL)
                ::SetLayout(pDC->GetSafeHdc(), dwLayout);
            return;
        }
        // Popped up wins over selected. The caption is pushed on every draw; pushing an unchanged
        // text leaves the element as it is.
        CQTKRibbonMarkupThemePartSystemMenu* pPart = bPopuped ? m_pSystemMenuPopuped
                                                     : nSelected ? m_pSystemMenuSelected
                                                                 : m_pSystemMenuNormal;
        if (pPart) {
            pPart->SetCaptionText(CQTKPaintManager::RemoveAmpersands(pButton->GetCaption()));
            DrawPart(pDC, rc, pPart);
        }
        return;
    }

    // Other styles centre a 46 by 45 box for the button part and the icon.
    const int cx = DpiScaleHorizontal(46), cy = DpiScaleVertical(45);
    const int left = (rc.left + rc.right - cx) / 2, top = (rc.top + rc.bottom - cy) / 2 + d;
    const CRect rcBox(left, top, left + cx, top + cy);
    CQTKImageManagerIcon* pIcon = pButton->GetImage(32);
    if (pIcon) {
        RenderThemePart(pDC, rcBox,
                        bPopuped    ? qtkRibbonPartSystemButtonPopuped
                        : nSelected ? qtkRibbonPartSystemButtonSelected
                                    : qtkRibbonPartSystemButtonNormal);
        // Vector icons take the system icon metrics; bitmaps keep their own size, scaled when the
        // ribbon uses DPI icon scaling.
        CSize size = pIcon->IsVector() ? CSize(DisplayFactsInstance()->GetMetric(SM_CXICON), DisplayFactsInstance()->GetMetric(SM_CYICON))
                                       : CSize(pIcon->GetWidth(), pIcon->GetHeight());
        if (!pIcon->IsVector() && CQTKPaintManager::UseDpiIconScaling(pRibbon))
            size = CSize(DpiScaleHorizontal(size.cx), DpiScaleVertical(size.cy));
        const CPoint pt((rc.left + rc.right - size.cx) / 2, (rc.top + rc.bottom - size.cy + DpiScaleVertical(1)) / 2 + d);
        // On glass plain GDI leaves the alpha empty: the icon is drawn the composited way for this
        // one drawing, since the same icon shows elsewhere off glass.
        pIcon->m_bDrawComposited = IsControlOnGlass(pButton);
        if (m_pPaintManager)
            m_pPaintManager->DrawImage(pDC, pt, size, pIcon, nSelected, bPopuped, pButton->ResolveEnabled(), FALSE,
                                       bPopuped, FALSE);
        pIcon->m_bDrawComposited = FALSE;
        return;
    }
    // Without an image, the frame window's icon is drawn at the system icon size, with no button
    // part behind it.
    CWnd* pSite = pRibbon->ResolveSiteWindow();
    HICON hIcon = pSite ? CQTKFramePaintManager::FrameIcon(pSite->GetSafeHwnd()) : nullptr;
    if (hIcon) {
        const int cxIcon = DisplayFactsInstance()->GetMetric(SM_CXICON), cyIcon = DisplayFactsInstance()->GetMetric(SM_CYICON);
        ::DrawIconEx(pDC->GetSafeHdc(), (rc.left + rc.right - cxIcon - 1) / 2, (rc.top + rc.bottom - cyIcon + 1) / 2 + d,
                     hIcon, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
    }
}

void CQTKRibbonMarkupTheme::DrawGroupsScrollButton(CDC* pDC, CQTKControl* pScroll, BOOL bLeft)
{
    if (!pScroll)
        return;
    const CRect rc = pScroll->GetRect();
    RenderThemePart(pDC, rc, bLeft ? qtkRibbonPartScrollLeft : qtkRibbonPartScrollRight);
    // In a mirrored DC the left and right glyphs are swapped, while the part still follows bLeft.
    BOOL bGlyphLeft = bLeft;
    if (::GetLayout(pDC->GetSafeHdc()) & LAYOUT_RTL)
        bGlyphLeft = !bGlyphLeft;
    CQTKPaintManager::PaintSymbol(pDC, bGlyphLeft ? kSymbolScrollLeft : kSymbolScrollRight, SymbolBox(rc),
                                  ::GetSysColor(COLOR_BTNTEXT));
}

void CQTKRibbonMarkupTheme::DrawMorePopupToolBarFrame(CDC* pDC, CQTKCommandBar* pBar)
{
    if (!pBar)
        return;
    CRect rc;
    ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    // A face fill framed in indexed colour 16.
    pDC->FillSolidRect(rc, RibbonFace);
    FrameRect(pDC, rc, GetIndexedColor(16));
}

void CQTKRibbonMarkupTheme::FillSystemPopupBar(CDC* pDC, CQTKPopupBar* pPopupBar)
{
    if (!pPopupBar)
        return;
    CRect rcClient;
    ::GetClientRect(pPopupBar->GetSafeHwnd(), &rcClient);
    // The entry part covers the whole popup, then the system button is drawn over it.
    DrawPart(pDC, rcClient, &m_partSystemPopupEntry);
    DrawSystemButtonOverPopup(pDC, pPopupBar, rcClient);
    CQTKControls* pControls = pPopupBar->GetControls();
    // Only the first wrapping control's row is filled; the loop stops there.
    for (int i = 0; pControls && i < pControls->GetCount(); ++i) {
        CQTKControl* pControl = pControls->ControlAt(i);
        if (pControl->Wrap) {
            // The column between the popup's borders: the bottom border keeps the entry part
            // under the command buttons that stand in it.
            pDC->FillSolidRect(pControl->RowRect, RibbonFace);
            break;
        }
    }
}

CSize CQTKRibbonMarkupTheme::DrawSystemPopupBarButton(CDC* pDC, CQTKControl* pControl)
{
    if (!pControl)
        return CSize(0, 0);
    // The part is drawn first, so the control's own drawing lies on top; the returned size comes
    // from the paint manager, or 0 without one.
    DrawPart(pDC, pControl->GetRect(),
             pControl->GetSelected() ? &m_partSystemPopupButtonSelected : &m_partSystemPopupButton);
    return m_pPaintManager ? m_pPaintManager->DrawControlByType(pDC, pControl, TRUE) : CSize(0, 0);
}

// Returns FALSE in every case, including after drawing a segment. Grouped controls that are not
// selected get a segment part chosen by their place in the run.
BOOL CQTKRibbonMarkupTheme::DrawSegmentedGroupButton(CDC* pDC, CQTKControl* pControl)
{
    CQTKRibbonGroup* pGroup = pControl ? pControl->RibbonGroup : nullptr;
    if (!pGroup || !pGroup->ControlsGrouping || pControl->GetSelected())
        return FALSE;
    const BOOL bFirst = pControl->GetBeginGroup() || pControl->Wrap;
    CQTKControl* pNext = nullptr;
    CQTKControls* pControls = pControl->GetControls();
    // Hidden controls are skipped when looking for the next one, so they never end a run.
    for (int i = pControl->GetIndex() + 1; pControls && i < pControls->GetCount(); ++i) {
        CQTKControl* pCandidate = pControls->ControlAt(i);
        if (pCandidate->IsVisible()) {
            pNext = pCandidate;
            break;
        }
    }
    // For A (begins a group), B, C, then D (begins a group): A gets Left, B the middle part, C
    // Right. A lone control gets LeftRight.
    const BOOL bLast = !pNext || pNext->GetBeginGroup() || pNext->Wrap;
    const int nPart = bFirst ? (bLast ? qtkRibbonPartControlEntryLeftRight : qtkRibbonPartControlEntryLeft)
                             : (bLast ? qtkRibbonPartControlEntryRight : qtkRibbonPartControlEntry);
    RenderThemePart(pDC, pControl->GetRect(), nPart);
    return FALSE;
}

void CQTKRibbonMarkupTheme::DrawGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup)
{
    if (!pGroup)
        return;
    // Order: face fill, then the toolbar part, then the group draws its controls on top.
    FillGroupPopupToolBar(pDC, pGroup, nullptr);
    if (m_pGroupPopupToolBar)
        DrawPart(pDC, pGroup->GetRect(), m_pGroupPopupToolBar);
    pGroup->Draw(pDC, pGroup->GetRect());
}

CSize CQTKRibbonMarkupTheme::GetGroupOptionButtonSize()
{
    // 8 by 8 scaled, which is not the 15 by 14 that DrawGroupOptionButton returns.
    return CSize(DpiScaleHorizontal(8), DpiScaleVertical(8));
}
