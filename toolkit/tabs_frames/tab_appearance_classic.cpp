// The drawn appearances: Office 2000 bevels, property pages (selected, 2003), Visual Studio 2003 and
// 2005, state buttons, Excel trapezoids and Visio's stacked pages.
#include "toolkit/tabs_frames/saved_clip.h"
#include "toolkit/tabs_frames/tab_appearance.h"

#include <algorithm>
#include <vector>

#include "toolkit/base/color_manager.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/tabs_frames/tab_manager.h"

namespace
{
// A colour value meaning unset; each helper below draws nothing for it.
const COLORREF kNone = COLORREF(-1);

// A solid rectangle, drawn only when the colour is set.
void Line(CDC* pDC, int x, int y, int w, int h, COLORREF clr)
{
    if (clr != kNone)
        pDC->FillSolidRect(x, y, w, h, clr);
}

void Pixel(CDC* pDC, int x, int y, COLORREF clr)
{
    if (clr != kNone)
        pDC->SetPixel(x, y, clr);
}

// DrawPolyline through absolute points (it takes offsets after the first).
void PolylineThrough(CDC* pDC, COLORREF clr, const std::vector<POINT>& pts)
{
    // Turns absolute points into a first point plus steps. Example: (5, 5), (9, 5), (9, 8) becomes
    // (5, 5), (4, 0), (0, 3). An empty list or an unset colour draws nothing.
    if (pts.empty() || clr == kNone)
        return;
    std::vector<POINT> steps(pts.size());
    steps[0] = pts[0];
    for (size_t i = 1; i < pts.size(); ++i)
        steps[i] = {pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y};
    CQTKTabPaintManagerTheme::DrawPolyline(pDC, clr, steps.data(), static_cast<int>(steps.size()));
}

// A 1-pixel pen line from one point to another, only when the colour is set.
void PenLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF clr)
{
    // LineTo stops before its end point, so the last pixel stays undrawn.
    if (clr == kNone)
        return;
    CQTKPenDC pen(pDC->m_hDC, clr);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

int PositionOf(CQTKTabManagerItem* pItem) { return pItem->GetTabManager()->GetPosition(); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Office 2000.

CQTKTabThemeOffice2000::CQTKTabThemeOffice2000() { m_rcHeaderMargin.SetRect(2, 3, 6, 0); }

// For bottom and right tabs the header clip reaches one pixel further towards the page; other
// positions use the plain header.
CRect CQTKTabThemeOffice2000::GetHeaderClipBox(CDC* pDC, CQTKTabManager* pTabManager)
{
    CRect clip;
    pDC->GetClipBox(clip);
    CRect header = pTabManager->GetHeaderRect();
    const int position = pTabManager->GetPosition();
    if (position == QTKTabPositionBottom)
        header.top -= 1;
    else if (position == QTKTabPositionRight)
        header.left -= 1;
    CRect result;
    result.IntersectRect(clip, header);
    return result;
}

CRect CQTKTabThemeOffice2000::GetClientMargin()
{
    // With a themed colour set and client frame style 0, the margin grows 2 pixels on the right,
    // and on the bottom for top and left tabs. The position comes from the paint manager, not from
    // a tab manager.
    CRect margin = m_pPaintManager->m_rcClientMargin;
    if (GetColorSet()->IsThemed() && m_pPaintManager->m_nClientFrame == 0) {
        margin.right += 2;
        const int position = m_pPaintManager->GetPosition();
        if (position == QTKTabPositionTop || position == QTKTabPositionLeft)
            margin.bottom += 2;
    }
    return margin;
}

CRect CQTKTabThemeOffice2000::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const int position = pTabManager->GetPosition();
    CRect header = GetHeaderRect(rcControl, pTabManager);
    // The header is grown one step before it is filled, and the grown rect is what this returns.
    CQTKTabPaintManager::InflateRectByPosition(header, 0, 0, 0, 1, position);
    c->FillHeader(pDC, header, pTabManager);
    const CRect client = GetClientArea(rcControl, pTabManager);
    if (m_pPaintManager->m_nClientFrame == 0) {
        c->FillClient(pDC, client, pTabManager);
        // The outer bevel needs both colours set, while Line skips an unset shadow on its own.
        if (c->BevelLight != kNone && c->BevelDarkShadow != kNone)
            pDC->Draw3dRect(client, c->BevelLight, c->BevelDarkShadow);
        // An inner shadow one pixel in along the bottom and right.
        Line(pDC, client.left + 1, client.bottom - 2, client.Width() - 2, 1, c->BevelShadow);
        Line(pDC, client.right - 2, client.top + 1, 1, client.Height() - 2, c->BevelShadow);
    } else if (m_pPaintManager->m_nClientFrame == 1) {
        // Style 1 draws only the page edge next to the tabs: a light line for left tabs and for
        // the top (any other position), a dark and a shadow line for bottom and right tabs.
        switch (position) {
        case QTKTabPositionLeft:
            Line(pDC, client.left, client.top, 1, client.Height(), c->BevelLight);
            break;
        case QTKTabPositionBottom:
            Line(pDC, client.left, client.bottom - 1, client.Width(), 1, c->BevelDarkShadow);
            Line(pDC, client.left, client.bottom - 2, client.Width(), 1, c->BevelShadow);
            break;
        case QTKTabPositionRight:
            Line(pDC, client.right - 1, client.top, 1, client.Height(), c->BevelDarkShadow);
            Line(pDC, client.right - 2, client.top, 1, client.Height(), c->BevelShadow);
            break;
        default:
            Line(pDC, client.left, client.top, client.Width(), 1, c->BevelLight);
            break;
        }
    }
    return header;
}

void CQTKTabThemeOffice2000::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const int position = PositionOf(pItem);
    const BOOL selected = pItem->IsSelected();
    CRect rc = pItem->GetRect();
    // Selected tabs grow by 2: left tabs on their left, top and bottom; bottom and right tabs on
    // every side; others stay as laid out.
    if (selected) {
        if (position == QTKTabPositionLeft)
            rc.InflateRect(2, 2, 0, 2);
        else if (position == QTKTabPositionBottom || position == QTKTabPositionRight)
            rc.InflateRect(2, 2);
    }
    int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const COLORREF fill = c->FillTab(pDC, CRect(L + 1, T + 1, R - 1, B - 1), pItem);
    // A selected tab in row 0 joins the page. A line in its fill colour covers the edge on the
    // page side, and for bottom and right tabs the content rect grows 2 pixels that way.
    const BOOL join = selected && pItem->m_nRow == 0;
    const COLORREF light = c->BevelLight, shadow = c->BevelShadow, dark = c->BevelDarkShadow;
    // Light lines run on the top and left, shadow and dark ones on the bottom and right, and
    // single pixels cut each rounded corner.
    switch (position) {
    case QTKTabPositionLeft:
        Line(pDC, L + 2, T, R - L - 2, 1, light);
        Pixel(pDC, L + 1, T + 1, light);
        Line(pDC, L, T + 2, 1, B - T - 4, light);
        Line(pDC, L + 1, B - 2, R - L - 2, 1, shadow);
        Line(pDC, L + 2, B - 1, R - L - 3, 1, dark);
        Pixel(pDC, L + 2, B - 2, dark);
        Pixel(pDC, L + 2, B - 1, shadow);
        if (join)
            Line(pDC, R - 1, T + 1, 1, B - T - 3, fill);
        break;
    case QTKTabPositionBottom:
        Line(pDC, L, T + 1, 1, B - T - 2, light);
        Pixel(pDC, L + 1, B - 1, light);
        Line(pDC, L + 2, B - 1, R - L - 4, 1, shadow);
        Line(pDC, L + 2, B, R - L - 4, 1, dark);
        Pixel(pDC, R - 2, B - 1, dark);
        Line(pDC, R - 1, T + 1, 1, B - T - 2, dark);
        Line(pDC, R - 2, T + 1, 1, B - T - 2, shadow);
        if (join) {
            Line(pDC, L + 1, T + 1, R - L - 1, 1, fill);
            B += 2;
        }
        break;
    case QTKTabPositionRight:
        Line(pDC, L + 1, T, R - L - 2, 1, light);
        Pixel(pDC, R - 1, T + 1, light);
        Line(pDC, R - 1, T + 2, 1, B - T - 4, shadow);
        Line(pDC, R, T + 2, 1, B - T - 4, dark);
        Pixel(pDC, R - 1, B - 2, dark);
        Line(pDC, L + 1, B - 2, R - L - 2, 1, shadow);
        Line(pDC, L + 1, B - 1, R - L - 2, 1, dark);
        if (join) {
            Line(pDC, L + 1, T + 1, 1, B - T - 1, fill);
            R += 2;
        }
        break;
    // Example: rc 10, 0, 60, 20 gives a light edge at x 10 from y 2 down 18 pixels, a top line
    // from x 12 for 46 pixels and a dark edge at x 59.
    default:
        Line(pDC, L, T + 2, 1, B - T - 2, light);
        Pixel(pDC, L + 1, T + 1, light);
        Line(pDC, L + 2, T, R - L - 4, 1, light);
        Pixel(pDC, R - 2, T + 1, dark);
        Line(pDC, R - 1, T + 2, 1, B - T - 3, dark);
        Line(pDC, R - 2, T + 2, 1, B - T - 3, shadow);
        if (join)
            Line(pDC, L + 1, B - 1, R - L - 3, 1, fill);
        break;
    }
    m_pPaintManager->DrawItemContent(pDC, pItem, CRect(L, T, R, B), TRUE);
}

void CAppearanceSetPropertyPageSelected::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    // Only selected or hot tabs get the raised frame; the rest get only content.
    if (pItem->IsSelected() || pItem->IsHighlighted())
        CQTKTabThemeOffice2000::DrawTabItem(pDC, pItem);
    else
        m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------------------------
// Property page 2003.

CAppearanceSetPropertyPage2003::CAppearanceSetPropertyPage2003() : HotOutline(FALSE)
{
    m_rcHeaderMargin.SetRect(2, 3, 6, 0);
}

CRect CAppearanceSetPropertyPage2003::GetHeaderMargin()
{
    // Adds a full row height on the left for the first tab's slant, since GetItemDrawRect reaches
    // back by the tab's height; a row of 18 and a margin of 2 give 20.
    CRect margin = m_rcHeaderMargin;
    margin.left += m_nRowHeight;
    return margin;
}

CRect CAppearanceSetPropertyPage2003::GetItemDrawRect(CQTKTabManagerItem* pItem)
{
    // Horizontal tabs reach back by their height for the slant and 2 pixels past their right edge;
    // vertical ones reach up by their width and 2 pixels down.
    const CRect rc = pItem->GetRect();
    if (!pItem->GetTabManager()->IsHorizontal())
        return CRect(rc.left, rc.top - rc.Width(), rc.right, rc.bottom + 2);
    return CRect(rc.left - rc.Height(), rc.top, rc.right + 2, rc.bottom);
}

CRect CAppearanceSetPropertyPage2003::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    c->FillHeader(pDC, header, pTabManager);
    const CRect client = GetClientArea(rcControl, pTabManager);
    // Style 0 fills and frames the page in the selected outline colour, style 1 draws one edge in
    // it, and other styles draw nothing.
    if (m_pPaintManager->m_nClientFrame == 0) {
        c->FillClient(pDC, client, pTabManager);
        pDC->Draw3dRect(client, c->PageOutlineSelected, c->PageOutlineSelected);
    } else if (m_pPaintManager->m_nClientFrame == 1) {
        DrawPositionEdge(pDC, client, pTabManager->GetPosition(), c->PageOutlineSelected, c->PageOutlineSelected);
    }
    return header;
}

void CAppearanceSetPropertyPage2003::GetLineColors(CQTKTabManagerItem* pItem, BOOL bHotVariant, COLORREF& clrOutline,
                                                   COLORREF& clrLine1, COLORREF& clrLine2)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    clrOutline = c->PageOutline;
    clrLine1 = c->PageInnerLight;
    clrLine2 = c->PageInnerShade;
    // A selected tab gets the selected outline and white inner lines. A hot tab gets the state
    // button border's dark colour for all three, but only with bHotVariant and HotOutline set.
    // Otherwise the page colours stay.
    if (pItem->IsSelected()) {
        clrOutline = c->PageOutlineSelected;
        clrLine1 = clrLine2 = RGB(255, 255, 255);
    } else if (bHotVariant && pItem->IsHighlighted() && HotOutline) {
        clrOutline = clrLine1 = clrLine2 = c->StateButtonBorder.clrDark;
    }
}

void CAppearanceSetPropertyPage2003::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    COLORREF outline, line1, line2;
    GetLineColors(pItem, TRUE, outline, line1, line2);
    const CRect rc = pItem->GetRect();
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int h = B - T, w = R - L;
    std::vector<POINT> polygon, outlinePts, l1, l2;
    RECT join;
    // Each position gets absolute points for a fill polygon, an outline, two inner lines and a
    // join rect, with the slanted side reaching back by the tab's thickness. The fill comes first,
    // then the lines over it, then the join.
    switch (PositionOf(pItem)) {
    case QTKTabPositionLeft:
        polygon = {{R - 1, B - 1}, {L + 2, B - 1}, {L + 2, T + 4}, {R - 1, T + 7 - w}};
        outlinePts = {{R - 2, B}, {L + 2, B}, {L, B - 2}, {L, T + 7}, {L + 2, T + 2}, {R - 2, T + 6 - w},
                      {R - 2, T + 4 - w}};
        l1 = {{R - 2, B - 1}, {L + 2, B - 1}, {L, B - 3}};
        l2 = {{L + 1, B - 3}, {L + 1, T + 6}, {L + 4, T + 1}, {R - 1, T + 6 - w}};
        join = {R - 1, T + 5 - w, R, T + 5 - w + h + w - 4};
        break;
    case QTKTabPositionBottom:
        polygon = {{R - 1, T}, {R - 1, B - 1}, {L + 4, B - 1}, {L + 7 - h, T + 1}};
        outlinePts = {{R, T + 1}, {R, B - 2}, {R - 2, B}, {L + 7, B}, {L + 2, B - 2}, {L + 5 - h, T + 1},
                      {L + 3 - h, T + 1}};
        l1 = {{R - 1, T + 1}, {R - 1, B - 2}, {R - 3, B}};
        l2 = {{R - 3, B - 1}, {L + 6, B - 1}, {L + 1, B - 4}, {L + 5 - h, T}};
        join = {L + 4 - h, T, L + 4 - h + w + h - 3, T + 1};
        break;
    case QTKTabPositionRight:
        polygon = {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T + 4}, {L + 1, T + 6 - w}};
        outlinePts = {{L + 1, B}, {R - 2, B}, {R, B - 2}, {R, T + 7}, {R - 2, T + 2}, {L + 1, T + 5 - w},
                      {L + 1, T + 3 - w}};
        l1 = {{L + 1, B - 1}, {R - 2, B - 1}, {R, B - 3}};
        l2 = {{R - 1, B - 3}, {R - 1, T + 6}, {R - 4, T + 1}, {L, T + 5 - w}};
        join = {L, T + 4 - w, L + 1, T + 4 - w + h + w - 3};
        break;
    // Example: rc 100, 0, 160, 20 (h 20, w 60) gives the polygon (159, 19), (159, 2), (104, 2),
    // (88, 18), its slant ending 12 pixels left of L. The join is row 19 from x 85 to 161.
    default:
        polygon = {{R - 1, B - 1}, {R - 1, T + 2}, {L + 4, T + 2}, {L + 8 - h, B - 2}};
        outlinePts = {{R, B - 2}, {R, T + 2}, {R - 2, T}, {L + 7, T}, {L + 2, T + 2}, {L + 6 - h, B - 2},
                      {L + 4 - h, B - 2}};
        l1 = {{R - 1, B - 2}, {R - 1, T + 2}, {R - 3, T}};
        l2 = {{R - 3, T + 1}, {L + 6, T + 1}, {L + 1, T + 4}, {L + 6 - h, B - 1}};
        join = {L + 5 - h, B - 1, L + 5 - h + w + h - 4, B};
        break;
    }
    const COLORREF fill = FillItemPolygon(pDC, pItem, polygon.data(), static_cast<int>(polygon.size()),
                                          pItem->GetTabManager(), TRUE);
    PolylineThrough(pDC, outline, outlinePts);
    PolylineThrough(pDC, line1, l1);
    PolylineThrough(pDC, line2, l2);
    // For a selected tab the join, in the tab's fill colour, covers the page line under it, so tab
    // and page read as one shape.
    if (pItem->IsSelected() && fill != kNone)
        pDC->FillSolidRect(&join, fill);
    m_pPaintManager->DrawItemContent(pDC, pItem, rc, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2005.

CAppearanceSetVisualStudio2005::CAppearanceSetVisualStudio2005() { m_nDrawOrder = 1; }

CRect CAppearanceSetVisualStudio2005::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    // Half a row goes on the left, as the slant reaches back half the tab's thickness.
    margin.left += m_nRowHeight / 2;
    return margin;
}

CRect CAppearanceSetVisualStudio2005::GetItemDrawRect(CQTKTabManagerItem* pItem)
{
    const CRect rc = pItem->GetRect();
    // Both sides slant, so the draw rect grows by half the thickness each way.
    if (pItem->GetTabManager()->IsHorizontal())
        return CRect(rc.left - rc.Height() / 2, rc.top, rc.right + rc.Height() / 2, rc.bottom);
    return CRect(rc.left, rc.top - rc.Width() / 2, rc.right, rc.bottom + rc.Width() / 2);
}

void CAppearanceSetVisualStudio2005::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    COLORREF outline, line1, line2;
    GetLineColors(pItem, FALSE, outline, line1, line2);
    const CRect rc = pItem->GetRect();
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int position = PositionOf(pItem);
    // k is half the tab's thickness, and the outline o is also the fill polygon, reaching k - 4
    // past each side. Example, default case with T 0, B 20: k is 10 and the outline runs from (R +
    // 6, 19) to (L - 6, 20) with its top at y 0. GetLineColors gets FALSE, so hot tabs are not
    // outlined. The constructor sets m_nDrawOrder to 1, so DrawRow paints from both ends and the
    // selected tab last.
    const int k = (position == QTKTabPositionTop || position == QTKTabPositionBottom) ? (B - T) / 2 : (R - L) / 2;
    std::vector<POINT> o, l1, l2;
    switch (position) {
    case QTKTabPositionLeft:
        o = {{R - 1, B + k - 4}, {R + 5 - 2 * k, B - 1}, {R + 1 - 2 * k, B - 5}, {R - 2 * k, B - 8},
             {R - 2 * k, T + 8}, {R + 1 - 2 * k, T + 5}, {R + 4 - 2 * k, T + 2}, {R, T + 4 - k}};
        l1 = {{R - 1, B + k - 5}, {R + 5 - 2 * k, B - 2}, {R + 2 - 2 * k, B - 5}, {R + 1 - 2 * k, B - 8}};
        l2 = {{R + 1 - 2 * k, B - 8}, {R + 1 - 2 * k, T + 8}, {R + 2 - 2 * k, T + 5}, {R + 4 - 2 * k, T + 3},
              {R, T + 5 - k}};
        break;
    case QTKTabPositionBottom:
        o = {{R + k - 4, T}, {R - 1, T + 2 * k - 6}, {R - 5, T + 2 * k - 2}, {R - 7, T + 2 * k - 1},
             {L + 7, T + 2 * k - 1}, {L + 5, T + 2 * k - 2}, {L + 2, T + 2 * k - 5}, {L + 4 - k, T - 1}};
        l1 = {{R + k - 5, T}, {R - 2, T + 2 * k - 6}, {R - 5, T + 2 * k - 3}, {R - 7, T + 2 * k - 2}};
        l2 = {{L + 7, T + 2 * k - 2}, {L + 5, T + 2 * k - 3}, {L + 3, T + 2 * k - 5}, {L + 5 - k, T - 1}};
        break;
    case QTKTabPositionRight:
        o = {{L, B + k - 4}, {L + 2 * k - 5, B - 1}, {L + 2 * k - 1, B - 5}, {L + 2 * k, B - 8},
             {L + 2 * k, T + 8}, {L + 2 * k - 1, T + 5}, {L + 2 * k - 4, T + 2}, {L, T + 4 - k}};
        l1 = {{L, B + k - 5}, {L + 2 * k - 5, B - 2}, {L + 2 * k - 2, B - 5}, {L + 2 * k - 1, B - 8},
              {L + 2 * k - 1, T + 6}};
        l2 = {{L + 2 * k - 2, T + 5}, {L + 2 * k - 4, T + 3}, {L, T + 5 - k}};
        break;
    default:
        o = {{R + k - 4, B - 1}, {R - 1, B + 5 - 2 * k}, {R - 5, B + 1 - 2 * k}, {R - 8, B - 2 * k},
             {L + 8, B - 2 * k}, {L + 5, B + 1 - 2 * k}, {L + 2, B + 4 - 2 * k}, {L + 4 - k, B}};
        l1 = {{R + k - 5, B - 1}, {R - 2, B + 5 - 2 * k}, {R - 5, B + 2 - 2 * k}, {R - 8, B + 1 - 2 * k}};
        l2 = {{R - 7, B + 1 - 2 * k}, {L + 8, B + 1 - 2 * k}, {L + 5, B + 2 - 2 * k}, {L + 3, B + 4 - 2 * k},
              {L + 5 - k, B}};
        break;
    }
    FillItemPolygon(pDC, pItem, o.data(), static_cast<int>(o.size()), pItem->GetTabManager(), TRUE);
    PolylineThrough(pDC, outline, o);
    PolylineThrough(pDC, line1, l1);
    PolylineThrough(pDC, line2, l2);
    m_pPaintManager->DrawItemContent(pDC, pItem, rc, TRUE);
}

// ---------------------------------------------------------------------------------------------
// State buttons.

CAppearanceSetStateButtons::CAppearanceSetStateButtons()
{
    m_rcHeaderMargin.SetRect(2, 2, 4, 2);
    // Row spacing 0, so rows of buttons neither overlap nor leave a gap.
    m_nRowSpacing = 0;
}

CRect CAppearanceSetStateButtons::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    // The header is filled flat in the button colour, and no page frame is drawn.
    pDC->FillSolidRect(header, GetColorSet()->ButtonNormal);
    return header;
}

void CAppearanceSetStateButtons::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    // The colour set paints the whole button, and the content goes on top.
    GetColorSet()->FillStateButton(pDC, pItem->GetRect(), pItem);
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2003.

CQTKTabThemeVisualStudio2003::CQTKTabThemeVisualStudio2003() { m_rcHeaderMargin.SetRect(4, 2, 4, 0); }

CRect CQTKTabThemeVisualStudio2003::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    c->FillHeader(pDC, header, pTabManager);
    const CRect client = GetClientArea(rcControl, pTabManager);
    // A raised page frame: LightEdge on the top and left, TextSelected on the bottom and right.
    if (m_pPaintManager->m_nClientFrame == 0) {
        c->FillClient(pDC, client, pTabManager);
        pDC->Draw3dRect(client, c->LightEdge, c->TextSelected);
    } else if (m_pPaintManager->m_nClientFrame == 1) {
        DrawPositionEdge(pDC, client, pTabManager->GetPosition(), c->LightEdge, c->TextSelected);
    }
    return header;
}

void CQTKTabThemeVisualStudio2003::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const CRect rcItem = pItem->GetRect();
    // Only the selected tab gets a fill and a frame, the frame one step larger. Any other tab gets
    // only a separator one pixel past its trailing edge, inset 2 at each end.
    if (pItem->IsSelected()) {
        CRect rc = rcItem;
        c->FillTab(pDC, rc, pItem);
        CQTKTabPaintManager::InflateRectByPosition(rc, 0, 0, 0, 1, PositionOf(pItem));
        pDC->Draw3dRect(rc, c->LightEdge, c->TextSelected);
    } else if (pItem->GetTabManager()->IsHorizontal()) {
        Line(pDC, rcItem.right, rcItem.top + 2, 1, rcItem.Height() - 4, c->FrameBorder);
    } else {
        Line(pDC, rcItem.left + 2, rcItem.bottom, rcItem.Width() - 4, 1, c->FrameBorder);
    }
    m_pPaintManager->DrawItemContent(pDC, pItem, rcItem, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Excel 2003.

CQTKTabThemeExcel2003::CQTKTabThemeExcel2003() { m_rcHeaderMargin.SetRect(2, 3, 2, 0); }

CRect CQTKTabThemeExcel2003::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    // Half a row on each side leaves room for the two slants.
    margin.left += m_nRowHeight / 2;
    margin.right += m_nRowHeight / 2;
    return margin;
}

CRect CQTKTabThemeExcel2003::GetItemDrawRect(CQTKTabManagerItem* pItem)
{
    const CRect rc = pItem->GetRect();
    if (pItem->GetTabManager()->IsHorizontal())
        return CRect(rc.left - rc.Height() / 2, rc.top, rc.right + rc.Height() / 2, rc.bottom);
    return CRect(rc.left, rc.top - rc.Width() / 2, rc.right, rc.bottom + rc.Width() / 2);
}

void CQTKTabThemeExcel2003::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const BOOL selected = pItem->IsSelected();
    // edge is read 1-based through EdgeLine::edge, up to index 6, so both edge colour arrays need
    // at least six entries.
    const CQTKPaintManagerColor* edge = selected ? c->ExcelSelectedEdge : c->ExcelNormalEdge;
    const int position = PositionOf(pItem);
    CRect rc = pItem->GetRect();
    int half;
    // rc is shrunk by one across the strip and shifted back a quarter of its thickness, so the
    // trapezoid spreads evenly around the layout rect. Example, top tab 100, 0, 160, 21: bottom
    // 20, half 10, shift -5, so L 95 and R 155, and the trapezoid is (95, 20), (105, 0), (155, 0),
    // (165, 20).
    if (position == QTKTabPositionTop || position == QTKTabPositionBottom) {
        rc.bottom -= 1;
        half = rc.Height() / 2;
        rc.OffsetRect(-rc.Height() / 4, 0);
    } else {
        rc.right -= 1;
        half = rc.Width() / 2;
        rc.OffsetRect(0, -rc.Width() / 4);
    }
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    struct EdgeLine
    {
        int edge, x1, y1, x2, y2;
    };
    std::vector<POINT> trapezoid;
    std::vector<EdgeLine> lines;
    RECT join;
    switch (position) {
    case QTKTabPositionLeft:
        trapezoid = {{R, T}, {R - 2 * half, T + half}, {R - 2 * half, B}, {R, B + half}};
        lines = {{4, R - 1, T + 1, L, T + half + 1}, {4, L + 1, T + half, L + 1, B}, {5, L, B - 1, R, B + half - 1},
                 {1, R - 1, T, L, T + half},         {1, L, T + half, L, B},         {3, L, B, R, B + half}};
        join = {R, T, R + 1, T + half + B - T};
        break;
    case QTKTabPositionBottom:
        trapezoid = {{L, T + 1}, {L + half, T + 1 + 2 * half}, {R, T + 1 + 2 * half}, {R + half, T + 1}};
        lines = {{4, L + 1, T + 1, L + half + 1, B}, {6, L + half, B - 1, R, B - 1}, {5, R - 1, B, R + half - 1, T},
                 {1, L, T + 1, L + half, B},         {2, L + half, B, R, B},         {3, R, B, R + half, T}};
        join = {L, T, L + half + R - L, T + 1};
        break;
    case QTKTabPositionRight:
        trapezoid = {{L + 1, T}, {L + 1 + 2 * half, T + half}, {L + 1 + 2 * half, B}, {L + 1, B + half}};
        lines = {{4, L + 1, T + 1, R, T + half + 1}, {4, R - 1, T + half, R - 1, B}, {5, R, B - 1, L, B + half - 1},
                 {1, L + 1, T, R, T + half},         {1, R, T + half, R, B},         {3, R, B, L, B + half}};
        join = {L, T, L + 1, T + half + B - T};
        break;
    default:
        trapezoid = {{L, B}, {L + half, B - 2 * half}, {R, B - 2 * half}, {R + half, B}};
        lines = {{4, L + 1, B - 1, L + half + 1, T}, {4, L + half, T + 1, R, T + 1}, {5, R - 1, T, R + half - 1, B},
                 {1, L, B - 1, L + half, T},         {1, L + half, T, R, T},         {3, R, T, R + half, B}};
        join = {L, B, L + R + half - L, B + 1};
        break;
    }
    const COLORREF fill = FillItemPolygon(pDC, pItem, trapezoid.data(), static_cast<int>(trapezoid.size()),
                                          pItem->GetTabManager(), TRUE);
    // The edge lines are drawn after the fill, in the listed order.
    for (const EdgeLine& line : lines)
        PenLine(pDC, line.x1, line.y1, line.x2, line.y2, edge[line.edge - 1]);
    // A selected tab's join, in its fill colour, covers the base line under it.
    if (selected && fill != kNone)
        pDC->FillSolidRect(&join, fill);
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------------------------
// Visio.

CAppearanceSetVisio::CAppearanceSetVisio() { m_rcHeaderMargin.SetRect(0, 0, 0, 0); }

// There is no header strip; tabs are full-width bars placed by RepositionTabControl.
CRect CAppearanceSetVisio::GetHeaderRect(CRect, CQTKTabManager*) { return CRect(0, 0, 0, 0); }

CRect CAppearanceSetVisio::GetClientArea(CRect rcControl, CQTKTabManager* pTabManager)
{
    CRect rc = rcControl;
    const int c = GetRowHeight(pTabManager);
    const int n = pTabManager->GetItemCount();
    const int style = m_pPaintManager->m_nClientFrame;
    CQTKTabManagerItem* pSelected = pTabManager->GetSelectedItem();
    // The page lies between the selected bar and the bars after it, and is at least one row high.
    // Example: top 0, bottom 200, rows of 20, three tabs, the second selected: top 41, bottom
    // max(180, 61) = 180. A selected last tab takes one pixel off the bottom unless the style is
    // 2.
    if (pSelected) {
        const int i = pSelected->GetIndex();
        rc.top = rcControl.top + 1 + c * (i + 1);
        rc.bottom = std::max(static_cast<int>(rcControl.bottom) - c * (n - i - 1), static_cast<int>(rc.top) + c);
        if (i == n - 1 && style != 2)
            rc.bottom -= 1;
    }
    // Sides are inset one pixel for the frame unless the style is 2.
    if (style != 2) {
        rc.left += 1;
        rc.right -= 1;
    }
    return rc;
}

void CAppearanceSetVisio::RepositionTabControl(CQTKTabManager* pTabManager, CDC*, CRect rcControl)
{
    CRect rc = rcControl;
    DeflateRectByPosition(rc, m_pPaintManager->m_rcControlMargin, pTabManager->GetPosition());
    const int c = GetRowHeight(pTabManager);
    const int n = pTabManager->GetItemCount();
    const int x = rc.left + (m_pPaintManager->m_nClientFrame != 2 ? 1 : 0);
    // A strip with no width left gives its tabs none, not a negative one.
    const int right = std::max(x, static_cast<int>(rc.right));
    // Bars up to and including the selected one stack from the top; after it y jumps, so the later
    // bars sit at the bottom. Same example: 1 to 21, 21 to 41, then y = max(41, min(180, 199)) =
    // 180, and the last bar spans 180 to 200, matching the page from GetClientArea.
    int y = rc.top + 1;
    for (int i = 0; i < n; ++i) {
        CQTKTabManagerItem* pItem = pTabManager->GetItem(i);
        pItem->SetItemRect(x, y, right, y + c);
        y += c;
        if (pItem->IsSelected()) {
            // low leaves at least one row of page below the selected bar, and the min keeps the
            // jump above rc.bottom - 1.
            const int low = std::max(static_cast<int>(rc.bottom) - (n - i - 1) * c, static_cast<int>(rc.top) + 1 + 2 * c);
            y = std::max(y, std::min(low, static_cast<int>(rc.bottom) - 1));
        }
    }
}

void CAppearanceSetVisio::AdjustClientRect(CQTKTabManager* pTabManager, CRect& rcClient)
{
    // Unlike the base, no client frame is taken off here.
    const int position = pTabManager->GetPosition();
    DeflateRectByPosition(rcClient, m_pPaintManager->m_rcControlMargin, position);
    rcClient = GetClientArea(rcClient, pTabManager);
    DeflateRectByPosition(rcClient, GetClientMargin(), position);
}

void CAppearanceSetVisio::DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    // The whole control gets the face colour; the clip is then limited to the margin rect until
    // saved restores it at the end.
    pDC->FillSolidRect(rcControl, c->ControlFace);
    CRect rc = rcControl;
    DeflateRectByPosition(rc, m_pPaintManager->m_rcControlMargin, pTabManager->GetPosition());
    const CQTKSavedClip saved(pDC->m_hDC);
    pDC->IntersectClipRect(rc);
    // Style 2 draws only a top line, and only when there are tabs.
    if (m_pPaintManager->m_nClientFrame != 2)
        pDC->Draw3dRect(rc, c->FrameBorder, c->FrameBorder);
    else if (pTabManager->GetItemCount() > 0)
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, c->FrameBorder);
    pDC->SetBkMode(TRANSPARENT);
    // Bars are drawn from last to first, skipping empty rects and those outside the margin rect.
    for (int i = pTabManager->GetItemCount() - 1; i >= 0; --i) {
        CQTKTabManagerItem* pItem = pTabManager->GetItem(i);
        CRect meet;
        if (!pItem->GetRect().IsRectEmpty() && meet.IntersectRect(pItem->GetRect(), rc))
            DrawTabItem(pDC, pItem);
    }
}

void CAppearanceSetVisio::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    CRect rc = pItem->GetRect();
    c->FillTab(pDC, rc, pItem);
    pDC->Draw3dRect(rc, c->LightEdge, c->FrameBorder);
    // The grip is a column of 3 by 1 dashes every 2 pixels, 7 pixels in from the right. Example:
    // top 0, bottom 20 gives dashes at y 4, 6, 8 up to 16, seven in all. The content rect loses
    // those 7 pixels so the text stays clear of the grip.
    const COLORREF grip = GetIndexedColor(38);
    for (int y = rc.top + 4; y < rc.bottom - 3; y += 2)
        pDC->FillSolidRect(rc.right - 7, y, 3, 1, grip);
    rc.right -= 7;
    m_pPaintManager->DrawItemContent(pDC, pItem, rc, TRUE);
}
