/*
 * Measures and paints a tab control for the tab paint manager. The base appearance turns margins,
 * row metrics and the tab position into header and client rectangles. DrawFrameArea then paints
 * the background, the virtual FillTabControl, every row of tabs and the navigation buttons, in
 * that order. Rows go through DrawRow, which asks the virtual DrawTabItem for each visible tab
 * that meets the clip; the flat and rounded property-page appearances here override those two
 * hooks. Most methods use m_pPaintManager without a check, so it must be set first, and
 * m_nRowHeight holds whatever RefreshMetrics last measured.
 */
#include "toolkit/tabs_frames/tab_appearance.h"

#include <algorithm>
#include <vector>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/tabs_frames/saved_clip.h"
#include "toolkit/tabs_frames/tab_manager.h"

// Applies four margins as if the tabs sat at position 0 and moves them to other sides for the
// other positions. For position 1 the top margin goes to the left side, left to top, bottom to
// right and right to bottom. Example: margins (1, 0, 1, 1) at position 2 add 1 to left and 1 to
// top, take 1 from right and 0 from bottom. Unknown positions leave the rect as it is.
void DeflateRectByPosition(RECT& rect, int left, int top, int right, int bottom, int position)
{
    switch (position) {
    case 0:
        rect.left += left, rect.top += top, rect.right -= right, rect.bottom -= bottom;
        break;
    case 1:
        rect.left += top, rect.top += left, rect.right -= bottom, rect.bottom -= right;
        break;
    case 2:
        rect.left += left, rect.top += bottom, rect.right -= right, rect.bottom -= top;
        break;
    case 3:
        rect.left += bottom, rect.top += left, rect.right -= top, rect.bottom -= right;
        break;
    default:
        break;
    }
}

// Rows start out overlapping by 2 pixels (negative spacing) and 18 pixels high until
// RefreshMetrics measures the font.
CQTKTabPaintManagerTheme::CQTKTabPaintManagerTheme()
    : m_nRowSpacing(-2), m_nRowHeight(18), m_pPaintManager(nullptr), m_nDrawOrder(0)
{
}

CQTKTabPaintManagerTheme::~CQTKTabPaintManagerTheme() {}

// Null when no paint manager is attached.
CQTKTabPaintManagerColorSet* CQTKTabPaintManagerTheme::GetColorSet() const
{
    return m_pPaintManager ? m_pPaintManager->GetColorSet() : nullptr;
}

void CQTKTabPaintManagerTheme::RefreshMetrics()
{
    // Measures one space on the screen DC in the manager's normal font; without a font the DC's
    // current font is measured. The old object goes back before the DC is released.
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ old = nullptr;
    CFont* pFont = m_pPaintManager ? m_pPaintManager->GetFont(FALSE) : nullptr;
    if (pFont && pFont->m_hObject)
        old = ::SelectObject(hdc, pFont->m_hObject);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(hdc, L" ", 1, &size);
    if (old)
        ::SelectObject(hdc, old);
    ::ReleaseDC(nullptr, hdc);
    // Row height is the text height plus 3 and never below 18: a 16-pixel font gives 19, a
    // 13-pixel one gives 16 and so 18.
    m_nRowHeight = std::max(static_cast<int>(size.cy) + 3, 18);
}

CRect CQTKTabPaintManagerTheme::GetHeaderRect(CRect rcControl, CQTKTabManager* pTabManager)
{
    // Header thickness across the strip; it stays zero when tabs are hidden, so the header
    // collapses onto one edge of rcControl.
    int depth = 0;
    if (m_pPaintManager->m_bShowTabs) {
        const CRect margin = GetHeaderMargin();
        // At least one row is counted, even with no row indexer or zero rows, so an empty control
        // still gets a header.
        const int rows = pTabManager->GetRowIndexer() ? std::max(1, pTabManager->GetRowIndexer()->GetRowCount()) : 1;
        int rowsTerm = rows * GetRowHeight(pTabManager);
        // Rotated tabs run their text across the strip, so the strip must be as deep as the
        // longest item length.
        if (m_pPaintManager->GetLayout() == QTKTabLayoutRotated) {
            for (int i = 0; i < pTabManager->GetItemCount(); ++i)
                rowsTerm = std::max(rowsTerm, pTabManager->GetItem(i)->m_nLength);
        }
        // Example: margins top 2 and bottom 0, two rows of 20 and spacing -2 give 2 + 0 + 40 - 2 =
        // 40.
        depth = margin.top + margin.bottom + rowsTerm + (rows - 1) * m_nRowSpacing;
    }
    CRect rc = rcControl;
    // The depth is measured in from the side the tabs sit on; any position not listed takes the
    // top case.
    switch (pTabManager->GetPosition()) {
    case QTKTabPositionLeft:
        rc.right = rc.left + depth;
        break;
    case QTKTabPositionBottom:
        rc.top = rc.bottom - depth;
        break;
    case QTKTabPositionRight:
        rc.left = rc.right - depth;
        break;
    default:
        rc.bottom = rc.top + depth;
        break;
    }
    return rc;
}

// The visible part of the manager's stored header rect. It is empty when the DC's clip box misses
// it, and DrawFrameArea then draws no rows.
CRect CQTKTabPaintManagerTheme::GetHeaderClipBox(CDC* pDC, CQTKTabManager* pTabManager)
{
    CRect clip;
    pDC->GetClipBox(clip);
    const CRect header = pTabManager->GetHeaderRect();
    CRect result;
    result.IntersectRect(clip, header);
    return result;
}

CRect CQTKTabPaintManagerTheme::GetClientArea(CRect rcControl, CQTKTabManager* pTabManager)
{
    // With tabs hidden the whole control is client area.
    if (!m_pPaintManager->m_bShowTabs)
        return rcControl;
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    CRect rc = rcControl;
    // The client overlaps the header by one pixel, so the page border and the strip share a line;
    // a header bottom of 40 gives a client top of 39.
    switch (pTabManager->GetPosition()) {
    case QTKTabPositionLeft:
        rc.left = header.right - 1;
        break;
    case QTKTabPositionBottom:
        rc.bottom = header.top + 1;
        break;
    case QTKTabPositionRight:
        rc.right = header.left + 1;
        break;
    default:
        rc.top = header.bottom - 1;
        break;
    }
    return rc;
}

CRect CQTKTabPaintManagerTheme::GetHeaderMargin() { return m_rcHeaderMargin; }

CRect CQTKTabPaintManagerTheme::GetClientMargin() { return m_pPaintManager->m_rcClientMargin; }

int CQTKTabPaintManagerTheme::GetItemLength(CDC* pDC, CQTKTabManagerItem* pItem)
{
    // Returns what DrawItemContent reports for an empty rect with FALSE as its last argument.
    return m_pPaintManager->DrawItemContent(pDC, pItem, CRect(), FALSE);
}

int CQTKTabPaintManagerTheme::GetRowHeight(CQTKTabManager* pTabManager)
{
    const CRect& inner = m_pPaintManager->m_rcButtonMargin;
    CSize minimum(0, 0);
    pTabManager->GetItemMetrics(nullptr, &minimum, nullptr);
    // Row height is the largest of the manager's minimum item height, the text row plus button
    // margins, and, with icons on, the icon's larger side plus the margins and 4. Example: a row
    // of 18 with margins 2 and 2 gives 22, and a 16 by 16 icon gives 24, so 24.
    int height = std::max(static_cast<int>(minimum.cy), static_cast<int>(m_nRowHeight + inner.top + inner.bottom));
    if (m_pPaintManager->m_bShowIcons) {
        CSize icon = m_pPaintManager->m_szIcon;
        pTabManager->DrawIcon(nullptr, CPoint(0, 0), nullptr, FALSE, icon);
        height = std::max(height, static_cast<int>(inner.top + inner.bottom + 4 + std::max(icon.cx, icon.cy)));
    }
    return height;
}

CRect CQTKTabPaintManagerTheme::GetItemDrawRect(CQTKTabManagerItem* pItem)
{
    // The area a tab may paint beyond its layout rect, 2 pixels each way here. DrawRow tests it
    // against the clip, so appearances whose tabs reach further widen it.
    CRect rc = pItem->GetRect();
    rc.InflateRect(2, 2);
    return rc;
}

namespace
{
// Draws one row of tabs in the order the appearance asks for; the selected tab comes last so that
// its frame lies over its neighbours'.
void DrawRow(CQTKTabPaintManagerTheme* pAppearance, CQTKTabManager* pTabManager, CDC* pDC, const CRect& clip,
             int nRow)
{
    CQTKTabManagerRowIndexer* pRows = pTabManager->GetRowIndexer();
    // Nothing is drawn without an indexer, or for a row past its count.
    if (!pRows || nRow >= pRows->GetRowCount())
        return;
    // first and last bound the row; both scans also stop at the first item that is missing or
    // assigned to another row.
    const int first = pRows->GetRow(nRow).nFirst;
    const int last = pRows->GetRow(nRow).nLast;
    CQTKTabManagerItem* pSelected = pTabManager->GetSelectedItem();

    // A tab is drawn only when visible and when its draw rect meets the clip.
    auto wanted = [&](CQTKTabManagerItem* pItem) {
        CRect rc;
        const CRect draw = pAppearance->GetItemDrawRect(pItem);
        return pItem->IsVisible() && rc.IntersectRect(draw, clip);
    };
    // Last to first down to (and including) index stop; the selected one is drawn after the rest.
    auto scanBackwards = [&](int stop) {
        CQTKTabManagerItem* pSelectedToDraw = nullptr;
        for (int i = last; i >= stop; --i) {
            CQTKTabManagerItem* pItem = pTabManager->GetItem(i);
            if (!pItem || pItem->m_nRow != nRow)
                break;
            if (!wanted(pItem))
                continue;
            // Holding the selected tab back lets it be painted over both neighbours.
            if (pItem == pSelected)
                pSelectedToDraw = pItem;
            else
                pAppearance->DrawTabItem(pDC, pItem);
        }
        if (pSelectedToDraw)
            pAppearance->DrawTabItem(pDC, pSelectedToDraw);
    };

    // Order 0 scans the whole row from last to first. Any other order draws forwards up to the
    // selected tab, then from the last tab down to the selected index, with the selected tab last.
    // Example: items 0 to 4 with 2 selected are drawn 0, 1, 4, 3, 2.
    if (!pAppearance->m_nDrawOrder) {
        scanBackwards(first);
        return;
    }
    // A row without the selected tab is drawn by this loop alone, first to last.
    for (int i = first; i <= last; ++i) {
        CQTKTabManagerItem* pItem = pTabManager->GetItem(i);
        if (!pItem || pItem->m_nRow != nRow)
            return;
        if (pItem == pSelected) {
            scanBackwards(i);
            return;
        }
        if (wanted(pItem))
            pAppearance->DrawTabItem(pDC, pItem);
    }
}
} // namespace

void CQTKTabPaintManagerTheme::DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManager* pm = m_pPaintManager;
    CQTKTabPaintManagerColorSet* pColors = GetColorSet();
    const int position = pTabManager->GetPosition();
    CRect rc = rcControl;

    // A static frame takes a border line and a face-coloured line, then one more pixel on three
    // sides, leaving the side that DeflateRectByPosition gives the top margin.
    if (pTabManager->HasStaticFrame()) {
        pDC->Draw3dRect(rc, pColors->FrameBorder, pColors->FrameBorder);
        rc.DeflateRect(1, 1, 1, 1);
        pDC->Draw3dRect(rc, pColors->ControlFace, pColors->ControlFace);
        DeflateRectByPosition(rc, 1, 0, 1, 1, position);
    }
    // The background fill covers the area before the control margin is taken off; FillTabControl
    // gets only the inner part.
    if (pm->m_bFillBackground)
        pDC->FillSolidRect(rc, pColors->ControlFace);
    DeflateRectByPosition(rc, pm->m_rcControlMargin, position);
    pDC->SetBkMode(TRANSPARENT);
    if (pm->m_bFillBackground)
        FillTabControl(pTabManager, pDC, rc);

    // A clip box in logical units, limited to the header only when m_bClipHeader is set.
    CRect clip;
    if (pm->m_bClipHeader)
        clip = GetHeaderClipBox(pDC, pTabManager);
    else
        pDC->GetClipBox(clip);
    if (!clip.IsRectEmpty()) {
        // savedClip puts the DC's clip back when this block ends, so the navigation buttons below
        // are not limited to the header.
        const CQTKSavedClip savedClip(pDC->m_hDC);
        if (pm->m_bClipHeader) {
            // The box is logical, and the window origin is taken off to move it into the device
            // units a clip region uses. With an existing clip the box narrows it; otherwise the
            // box becomes the clip.
            POINT org = {0, 0};
            ::GetWindowOrgEx(pDC->m_hDC, &org);
            CRect region = clip;
            region.OffsetRect(-org.x, -org.y);
            CRgn rgn;
            rgn.CreateRectRgnIndirect(region);
            pDC->SelectClipRgn(&rgn, savedClip.HadClip() ? RGN_AND : RGN_COPY);
            pColors->ExcludeFrameCorner(pDC, rc, pTabManager);
        }
        // Rows are drawn from the last to the first, so row 0 is painted over the others.
        const int rows = pTabManager->GetRowIndexer() ? pTabManager->GetRowIndexer()->GetRowCount() : 0;
        for (int row = rows - 1; row >= 0; --row)
            DrawRow(this, pTabManager, pDC, clip, row);
    }

    CQTKTabManagerNavigateButtons& buttons = pTabManager->GetNavigateButtons();
    // Buttons are drawn from the last index down, after all the tabs.
    for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i)
        buttons[i]->DrawButton(pDC);
}

// The base draws no control background and returns an empty rect.
CRect CQTKTabPaintManagerTheme::FillTabControl(CQTKTabManager*, CDC*, CRect) { return CRect(); }

void CQTKTabPaintManagerTheme::AdjustClientRect(CQTKTabManager* pTabManager, CRect& rcClient)
{
    const int position = pTabManager->GetPosition();
    DeflateRectByPosition(rcClient, m_pPaintManager->m_rcControlMargin, position);
    rcClient = GetClientArea(rcClient, pTabManager);
    DeflateRectByPosition(rcClient, GetClientMargin(), position);
    if (m_pPaintManager->m_nClientFrame == 0)
        rcClient.DeflateRect(2, 2, 2, 2);
    else if (m_pPaintManager->m_nClientFrame == 1)
        DeflateRectByPosition(rcClient, 0, 2, 0, 0, position);
}

void CQTKTabPaintManagerTheme::DrawTabItem(CDC*, CQTKTabManagerItem*) {}

void CQTKTabPaintManagerTheme::FillClientPart(CDC* pDC, CRect& rc, int nPart)
{
    CQTKTabPaintManagerColorSet* pColors = GetColorSet();
    const int px = DpiScaleHorizontal(1);
    const int py = DpiScaleVertical(1);
    if (!m_pPaintManager->m_bStaticFrame) {
        switch (nPart) {
        case 1:
            rc.InflateRect(DpiScaleHorizontal(2), DpiScaleVertical(2));
            break;
        case 2:
        case 3:
            pDC->FillSolidRect(rc, pColors->HeaderFace.clrLight);
            break;
        case 4:
            pDC->FillSolidRect(rc, pColors->TabClientBack);
            break;
        default:
            break;
        }
        return;
    }
    // With a static frame, part 0 draws at (0, 0) and uses only rc's size: first an inner frame
    // inset one scaled pixel at the sides and bottom, then the border over the outer edge.
    switch (nPart) {
    case 0:
        pDC->Draw3dRect(px, 0, rc.Width() - 2 * px, rc.Height() - py, GetIndexedColor(15), GetIndexedColor(15));
        pDC->Draw3dRect(0, 0, rc.Width(), rc.Height(), pColors->FrameBorder, pColors->FrameBorder);
        break;
    case 1:
        // Part 1 reaches one scaled pixel further up.
        rc.top -= py;
        break;
    case 2:
        pDC->FillSolidRect(rc, pColors->ControlFace);
        // Parts 2 and 3 add a border line on the last column or the last row.
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), pColors->FrameBorder);
        break;
    case 3:
        pDC->FillSolidRect(rc, pColors->ControlFace);
        pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, pColors->FrameBorder);
        break;
    case 4:
        pDC->FillSolidRect(rc, pColors->TabClientBack);
        break;
    default:
        break;
    }
}

int CQTKTabPaintManagerTheme::GetThemeValue() { return -1; }

int CQTKTabPaintManagerTheme::GetDefaultColorSet() { return 1; }

void CQTKTabPaintManagerTheme::DrawItemText(CDC* pDC, CQTKTabManager*, const CString& strText, LPRECT lpRect,
                                            UINT nFormat)
{
    // Adds the global right-to-left flags to every format.
    pDC->DrawText(strText, lpRect, nFormat | g_nQTKDrawTextRTLFlags);
}

void CQTKTabPaintManagerTheme::DrawPolyline(CDC* pDC, COLORREF clr, const POINT* pts, int nCount)
{
    // Points after the first are offsets from the previous point, not positions. Example: (10,
    // 10), (5, 0), (0, 3) draws to (15, 10) and then to (15, 13). A count of zero or less draws
    // nothing.
    if (nCount <= 0)
        return;
    CQTKPenDC pen(pDC->m_hDC, clr);
    POINT pt = pts[0];
    pDC->MoveTo(pt);
    for (int i = 1; i < nCount; ++i) {
        pt.x += pts[i].x;
        pt.y += pts[i].y;
        pDC->LineTo(pt);
    }
}

void CQTKTabPaintManagerTheme::DrawPositionEdge(CDC* pDC, int left, int top, int right, int bottom, int nPosition,
                                                COLORREF clr1, COLORREF clr2)
{
    // Draws one edge of the rect: position 0 its top and 1 its left in clr1, 2 its bottom and 3
    // its right in clr2. COLORREF(-1) skips the line.
    switch (nPosition) {
    case 0:
        if (clr1 != COLORREF(-1))
            pDC->FillSolidRect(left, top, right - left, 1, clr1);
        break;
    case 1:
        if (clr1 != COLORREF(-1))
            pDC->FillSolidRect(left, top, 1, bottom - top, clr1);
        break;
    case 2:
        if (clr2 != COLORREF(-1))
            pDC->FillSolidRect(left, bottom - 1, right - left, 1, clr2);
        break;
    case 3:
        if (clr2 != COLORREF(-1))
            pDC->FillSolidRect(right - 1, top, 1, bottom - top, clr2);
        break;
    default:
        break;
    }
}

COLORREF CQTKTabPaintManagerTheme::FillItemPolygon(CDC* pDC, CQTKTabManagerItem* pItem, const POINT* pts, int nCount,
                                                   CQTKTabManager*, BOOL bAbsolute)
{
    // Fills a tab shape by clipping the DC to the polygon and letting the colour set fill the
    // polygon's bounding box. Relative points are summed first, as DrawPolyline reads them.
    // Returns FillTab's colour, or COLORREF(-1) when nothing is filled.
    if (nCount <= 0)
        return COLORREF(-1);
    std::vector<POINT> points(pts, pts + nCount);
    if (!bAbsolute)
        for (int i = 1; i < nCount; ++i) {
            points[i].x += points[i - 1].x;
            points[i].y += points[i - 1].y;
        }

    // The outline is in logical units, a clip region in device units.
    std::vector<POINT> device(points);
    ::LPtoDP(pDC->m_hDC, device.data(), nCount);
    // saved is taken before the polygon's clip is selected, so its destructor puts the old clip
    // back after FillTab has run.
    const CQTKSavedClip saved(pDC->m_hDC);
    CRgn polygon;
    polygon.CreatePolygonRgn(device.data(), nCount, ALTERNATE);
    // Intersect with the clip the DC has; a DC without a clip region takes the polygon alone.
    pDC->SelectClipRgn(&polygon, saved.HadClip() ? RGN_AND : RGN_COPY);

    // The region box is in device units; DPtoLP brings it back, and NormalizeRect reorders corners
    // that a flipping mapping may swap.
    CRect box;
    polygon.GetRgnBox(box);
    ::DPtoLP(pDC->m_hDC, reinterpret_cast<POINT*>(&box), 2);
    box.NormalizeRect();
    // The tab is filled on the DC itself, inside the polygon's clip: a DC and a bitmap of its own
    // per tab cost calls into the display driver for every tab of every paint.
    COLORREF result = COLORREF(-1);
    if (!box.IsRectEmpty())
        result = GetColorSet()->FillTab(pDC, box, pItem);
    return result;
}

void CQTKTabPaintManagerTheme::BlendPixel(CDC* pDC, int x, int y, COLORREF clr, int nAlpha)
{
    // nAlpha runs from 0 to 255 and becomes a 0-to-1 weight between clr and the pixel already
    // there; 120 gives about 0.47.
    const COLORREF under = pDC->GetPixel(x, y);
    pDC->SetPixel(x, y, WeightedColorMix(clr, under, nAlpha / 255.0));
}

// Softens both ends of a tab's strip by mixing five pixels into each corner. Position 1 works on
// the left edge, 2 on the bottom, 3 on the right, and every other value on the top.
void CQTKTabPaintManagerTheme::BlendCorners(CDC* pDC, int left, int top, int right, int bottom, COLORREF clrOuter,
                                           COLORREF clrBorder, int nPosition)
{
    // The corner pattern as (steps along the strip from the corner, steps in from the outer edge);
    // it is the same for both corners and symmetric in its two axes.
    struct Dot
    {
        int a, b;
        bool outer;
        int alpha;
    };
    // The two outer dots take clrOuter and the three inner ones clrBorder.
    static const Dot kDots[] = {
        {0, 1, true, 120}, {1, 0, true, 120}, {1, 1, false, 180}, {2, 1, false, 60}, {1, 2, false, 60},
    };
    for (const Dot& d : kDots) {
        const COLORREF clr = d.outer ? clrOuter : clrBorder;
        POINT p[2];
        // Each dot lands at both ends of the strip. Example, default case with left 10, top 5,
        // right 50: dot (1, 1) blends (11, 6) and (48, 6).
        switch (nPosition) {
        case 1:
            p[0] = {left + d.b, top + d.a};
            p[1] = {left + d.b, bottom - 1 - d.a};
            break;
        case 2:
            p[0] = {left + d.a, bottom - 1 - d.b};
            p[1] = {right - 1 - d.a, bottom - 1 - d.b};
            break;
        case 3:
            p[0] = {right - 1 - d.b, top + d.a};
            p[1] = {right - 1 - d.b, bottom - 1 - d.a};
            break;
        default:
            p[0] = {left + d.a, top + d.b};
            p[1] = {right - 1 - d.a, top + d.b};
            break;
        }
        BlendPixel(pDC, p[0].x, p[0].y, clr, d.alpha);
        BlendPixel(pDC, p[1].x, p[1].y, clr, d.alpha);
    }
}

// ---------------------------------------------------------------------------------------------

CQTKTabThemeFlat::CQTKTabThemeFlat() { m_rcHeaderMargin.SetRect(2, 2, 4, 0); }

CRect CQTKTabThemeFlat::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // The header is filled first. Client frame style 0 then fills and frames the page, style 1
    // fills it and draws the one edge DrawPositionEdge picks for the position, and other styles
    // leave the page unpainted.
    CQTKTabPaintManagerColorSet* pColors = GetColorSet();
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    pColors->FillHeader(pDC, header, pTabManager);
    const CRect client = GetClientArea(rcControl, pTabManager);
    switch (m_pPaintManager->m_nClientFrame) {
    case 0:
        pColors->FillClient(pDC, client, pTabManager);
        pDC->Draw3dRect(client, pColors->FrameBorder, pColors->FrameBorder);
        break;
    case 1:
        pColors->FillClient(pDC, client, pTabManager);
        DrawPositionEdge(pDC, client, pTabManager->GetPosition(), pColors->FrameBorder, pColors->FrameBorder);
        break;
    default:
        break;
    }
    return header;
}

void CQTKTabThemeFlat::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* pColors = GetColorSet();
    const int position = pItem->GetTabManager()->GetPosition();
    // Fill and frame use a rect grown with InflateRectByPosition; the selected tab's frame gets
    // one more step, while the content keeps the layout rect.
    CRect rc = pItem->GetRect();
    CQTKTabPaintManager::InflateRectByPosition(rc, 0, 0, 1, 0, position);
    pColors->FillTab(pDC, rc, pItem);
    if (pItem->IsSelected())
        CQTKTabPaintManager::InflateRectByPosition(rc, 0, 0, 0, 1, position);
    pDC->Draw3dRect(rc, pColors->FrameBorder, pColors->FrameBorder);
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------------------------

CAppearanceSetPropertyPageFlat::CAppearanceSetPropertyPageFlat()
    : m_bBlendCorners(TRUE), m_bSeparatorsOnly(FALSE), m_bFrameEveryTab(TRUE)
{
    // Corners are blended, frames are full and every tab is framed unless these flags change.
    m_rcHeaderMargin.SetRect(2, 2, 4, 0);
}

namespace
{
void OutlineRound(CDC* pDC, const CRect& rc, COLORREF clr)
{
    // Only the outline is drawn: a hollow brush is selected for RoundRect and the old brush is put
    // back. Corners use 6 by 6 ellipses.
    CQTKPenDC pen(pDC->m_hDC, clr);
    HGDIOBJ oldBrush = ::SelectObject(pDC->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, 6, 6);
    ::SelectObject(pDC->m_hDC, oldBrush);
}
} // namespace

void CAppearanceSetPropertyPageFlat::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* pColors = GetColorSet();
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    const int position = pTabManager->GetPosition();
    const BOOL selected = pItem->IsSelected();
    const BOOL hot = pItem->IsHighlighted();

    // r1 is the fill and frame rect, r0 is one step larger and has its corners excluded, and r2 is
    // r1 shrunk for the fill.
    CRect r1 = pItem->GetRect();
    CQTKTabPaintManager::InflateRectByPosition(r1, 0, 0, 1, 0, position);
    CRect r0 = r1;
    CQTKTabPaintManager::InflateRectByPosition(r0, 0, 0, 0, 1, position);
    // saved is taken before ExcludeRectCorners changes the clip, so Restore can undo that change.
    const CQTKSavedClip saved(pDC->m_hDC);
    ExcludeRectCorners(pDC, r0.left, r0.top, r0.right, r0.bottom, FALSE);
    CRect r2 = r1;
    DeflateRectByPosition(r2, 1, 1, 1, 0, position);

    // With m_bFrameEveryTab off, a tab that is neither selected nor hot gets only its content.
    if (!m_bFrameEveryTab && !selected && !hot) {
        saved.Restore();
        m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
        return;
    }

    const COLORREF hotBorder = pColors->ButtonHighlightedBorder;
    // The hot border colour is used only for a hot, unselected tab, and only when the colour set
    // defines one.
    const COLORREF border = (hot && !selected && hotBorder != COLORREF(-1)) ? hotBorder : pColors->FrameBorder.GetEffective();

    if (!m_bSeparatorsOnly) {
        pColors->FillTab(pDC, r2, pItem);
        // Without corner blending the tab is rounded. Unless the client frame style is 2 or the
        // tab is selected, a line goes on the edge opposite the position; then the rect grows two
        // steps and takes a rounded outline.
        if (!m_bBlendCorners) {
            if (m_pPaintManager->m_nClientFrame != 2 && !selected)
                DrawPositionEdge(pDC, r1, (position + 2) % 4, border, border);
            CQTKTabPaintManager::InflateRectByPosition(r1, 0, 0, 0, 2, position);
            OutlineRound(pDC, r1, border);
        } else {
            // With blending the frame is square, the selected one step larger, and the corners are
            // softened after the clip is restored.
            if (selected)
                CQTKTabPaintManager::InflateRectByPosition(r1, 0, 0, 0, 1, position);
            pDC->Draw3dRect(r1, border, border);
        }
    } else if (!selected) {
        // In separators-only mode a plain tab gets a one-pixel line on its trailing edge, 3 pixels
        // short of each end; the last tab gets none.
        if (pItem->GetIndex() < pTabManager->GetItemCount() - 1) {
            if (pTabManager->IsHorizontal())
                pDC->FillSolidRect(r1.right - 1, r1.top + 3, 1, r1.Height() - 6, border);
            else
                pDC->FillSolidRect(r1.left + 3, r1.bottom - 1, r1.Width() - 6, 1, border);
        }
    } else {
        // In separators-only mode the selected tab still gets a fill and a rounded outline.
        pColors->FillTab(pDC, r2, pItem);
        CQTKTabPaintManager::InflateRectByPosition(r1, 0, 0, 0, 2, position);
        OutlineRound(pDC, r1, border);
    }

    // The clip is restored first so that BlendCorners can reach the pixels of the excluded
    // corners.
    saved.Restore();
    if (m_bBlendCorners)
        BlendCorners(pDC, r0, pColors->HeaderFace.clrDark, border, position);
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}
