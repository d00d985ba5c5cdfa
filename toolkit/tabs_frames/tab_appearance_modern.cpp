// The picture appearances (property page 2007, Access 2007) and the flat Visual Studio 2010 and
// 2012 line.
#include "toolkit/tabs_frames/tab_appearance.h"

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/tab_color_set.h"
#include "toolkit/tabs_frames/tab_manager.h"

namespace
{
// Color key passed to DrawImageTransparent, so pixels of this exact color in a picture are left
// unpainted.
const COLORREF kMagenta = RGB(255, 0, 255);

// Asks the image for cell `part` of `count` through GetPartRect and draws that cell into rc with
// the given margins, keyed on magenta when transparent is set.
void DrawPicturePart(CDC* pDC, CQTKResourceImage* pImage, const CRect& rc, int part, int count, const RECT& margins,
                     BOOL transparent)
{
    const RECT source = pImage->GetPartRect(part, count);
    if (transparent)
        pImage->DrawImageTransparent(pDC, rc, source, margins, kMagenta);
    else
        pImage->DrawImage(pDC, rc, source, margins);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Property page 2007.

CAppearanceSetPropertyPage2007::CAppearanceSetPropertyPage2007() { m_rcHeaderMargin.SetRect(4, 1, 0, 0); }

void CAppearanceSetPropertyPage2007::DrawTabImage(CDC* pDC, CQTKTabManagerItem* pItem, CRect rc)
{
    CQTKResourceImage* pImage = ResourceImagesInstance()->FindOrLoadImage(L"RIBBONTAB");
    if (!pImage) {
        GetColorSet()->FillTab(pDC, rc, pItem);
        return;
    }
    // States are tested in priority order, so a selected, hovered tab whose manager has focus gets
    // part 5, not 4. A pressed tab that is also selected never reaches part 2.
    int part = 0;
    if (pItem->IsSelected() && pItem->GetTabManager()->HasFocus())
        part = 5;
    else if (pItem->IsSelected() && pItem->IsHighlighted())
        part = 4;
    else if (pItem->IsSelected())
        part = 3;
    else if (pItem->IsPressed())
        part = 2;
    else if (pItem->IsHighlighted())
        part = 1;
    const RECT margins = {5, 5, 5, 5};
    DrawPicturePart(pDC, pImage, rc, part, 6, margins, TRUE);
}

// Draws the tab into an off-screen 32-bit DIB in the upright orientation, remaps the pixels with
// pfnPost into the real orientation, and paints the result at rc. With bExchange a 20x80 left-side
// rect is rendered as an 80x20 tab and then transposed.
void CAppearanceSetPropertyPage2007::DrawTransformed(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem, BOOL bExchange,
                                                     PixelCopy pfnPre, PixelCopy pfnPost)
{
    const int width = rc.Width(), height = rc.Height();
    // An empty or inverted rect returns before any bitmap is created.
    if (width <= 0 || height <= 0)
        return;
    const int srcWidth = bExchange ? height : width;
    const int srcHeight = bExchange ? width : height;
    BYTE* srcBits = nullptr;
    BYTE* dstBits = nullptr;
    HBITMAP src = CQTKImageManager::Create32BitDIBSection(pDC->m_hDC, srcWidth, srcHeight, &srcBits);
    HBITMAP dst = CQTKImageManager::Create32BitDIBSection(pDC->m_hDC, width, height, &dstBits);
    if (src && dst && srcBits && dstBits) {
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        // With pfnPre, the screen pixels under rc are first copied into dst and mapped back into
        // the upright source, so the tab picture blends over the real background rather than over
        // a flat fill.
        if (pfnPre) {
            HGDIOBJ old = ::SelectObject(memDC.m_hDC, dst);
            ::BitBlt(memDC.m_hDC, 0, 0, width, height, pDC->m_hDC, rc.left, rc.top, SRCCOPY);
            ::SelectObject(memDC.m_hDC, old);
            ::GdiFlush();
            pfnPre(srcWidth, srcHeight, reinterpret_cast<const DWORD*>(dstBits), reinterpret_cast<DWORD*>(srcBits));
        }
        HGDIOBJ old = ::SelectObject(memDC.m_hDC, src);
        // Without pfnPre the source starts as the header's light color.
        if (!pfnPre)
            memDC.FillSolidRect(0, 0, srcWidth, srcHeight, GetColorSet()->HeaderFace.clrLight);
        DrawTabImage(&memDC, pItem, CRect(0, 0, srcWidth, srcHeight));
        ::SelectObject(memDC.m_hDC, old);
        ::GdiFlush();
        pfnPost(width, height, reinterpret_cast<const DWORD*>(srcBits), reinterpret_cast<DWORD*>(dstBits));
        ::DrawStateW(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(dst), 0, rc.left, rc.top, width, height,
                     DST_BITMAP);
    }
    // Both bitmaps are released whether or not drawing happened; each is already deselected from
    // memDC by this point.
    if (src)
        ::DeleteObject(src);
    if (dst)
        ::DeleteObject(dst);
}

void CAppearanceSetPropertyPage2007::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    const CRect rc = pItem->GetRect();
    // Only selected or hovered tabs get a picture background. Other tabs show just their content
    // over the header fill.
    if (pItem->IsSelected() || pItem->IsHighlighted()) {
        switch (pItem->GetTabManager()->GetPosition()) {
        case QTKTabPositionLeft:
            DrawTransformed(pDC, rc, pItem, TRUE, nullptr, &TransposeReversePixels);
            break;
        case QTKTabPositionBottom:
            DrawTransformed(pDC, rc, pItem, FALSE, nullptr, &FlipRowsPixels);
            break;
        case QTKTabPositionRight:
            DrawTransformed(pDC, rc, pItem, TRUE, nullptr, &TransposeRowsPixels);
            break;
        default:
            DrawTabImage(pDC, pItem, rc);
            break;
        }
    }
    // Content is drawn for every tab, after any background, so text and icons stay upright
    // whichever transform was used.
    m_pPaintManager->DrawItemContent(pDC, pItem, rc, TRUE);
}

CRect CAppearanceSetPropertyPage2007::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    pDC->FillSolidRect(header, c->HeaderFace.clrLight);
    const CRect client = GetClientArea(rcControl, pTabManager);
    // Client frame mode 0 draws a page picture and falls back to RIBBONGROUPS if TABCONTROLPAGE is
    // absent. Mode 1 draws only the edge facing the tabs. Any other mode leaves the client
    // unpainted.
    if (m_pPaintManager->m_nClientFrame == 0) {
        CQTKResourceImage* pImage = ResourceImagesInstance()->FindOrLoadImage(L"TABCONTROLPAGE");
        if (!pImage)
            pImage = ResourceImagesInstance()->FindOrLoadImage(L"RIBBONGROUPS");
        if (pImage) {
            const RECT margins = {8, 8, 8, 8};
            DrawPicturePart(pDC, pImage, client, 0, 1, margins, FALSE);
        }
    } else if (m_pPaintManager->m_nClientFrame == 1) {
        DrawPositionEdge(pDC, client, pTabManager->GetPosition(), c->BevelShadow, c->BevelShadow);
    }
    return header;
}

// ---------------------------------------------------------------------------------------------
// Access 2007.

void CAppearanceSetPropertyPageAccess2007::RefreshMetrics()
{
    CAppearanceSetPropertyPage2007::RefreshMetrics();
    // Any height under 25 becomes 24: 18 becomes 24, while 24 and 30 stay as they are.
    if (m_nRowHeight < 25)
        m_nRowHeight = 24;
}

CRect CAppearanceSetPropertyPageAccess2007::GetHeaderMargin()
{
    CRect margin = m_rcHeaderMargin;
    // Reserves half a row of extra space at the right, for example 12 pixels for a 24-pixel row,
    // so the last tab's extension has room.
    margin.right += m_nRowHeight / 2;
    return margin;
}

CRect CAppearanceSetPropertyPageAccess2007::GetItemDrawRect(CQTKTabManagerItem* pItem)
{
    // The drawn area runs half a row past the item along the tab strip, bottom for vertical strips
    // and right for horizontal ones.
    CRect rc = pItem->GetRect();
    if (pItem->GetTabManager()->IsHorizontal())
        rc.right += m_nRowHeight / 2;
    else
        rc.bottom += m_nRowHeight / 2;
    return rc;
}

void CAppearanceSetPropertyPageAccess2007::DrawTabImage(CDC* pDC, CQTKTabManagerItem* pItem, CRect rc)
{
    CQTKResourceImage* pImage = ResourceImagesInstance()->FindOrLoadImage(L"ACCESSTAB");
    if (!pImage) {
        // The plain fallback trims 10 pixels from the right before filling.
        CRect fill = rc;
        fill.right -= 10;
        GetColorSet()->FillTab(pDC, fill, pItem);
        return;
    }
    // Pressed state is not considered here. Only the selected and hovered flags pick among the
    // four cells.
    int part = 0;
    if (pItem->IsSelected() && pItem->IsHighlighted())
        part = 3;
    else if (pItem->IsSelected())
        part = 2;
    else if (pItem->IsHighlighted())
        part = 1;
    const RECT margins = {5, 10, 22, 10};
    DrawPicturePart(pDC, pImage, rc, part, 4, margins, TRUE);
}

void CAppearanceSetPropertyPageAccess2007::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    // Without a style ini this look draws no tabs at all, as it was specified.
    if (!IsStyleIniLoaded())
        return;
    CRect rc = pItem->GetRect();
    const int extra = m_nRowHeight / 2 - 1;
    switch (pItem->GetTabManager()->GetPosition()) {
    case QTKTabPositionLeft:
        rc.bottom += extra;
        // Both a pre and a post mapping are given, so the Access tab always composites over the
        // copied background.
        DrawTransformed(pDC, rc, pItem, TRUE, &TransposeReversePixels, &TransposeReversePixels);
        break;
    case QTKTabPositionBottom:
        rc.right += extra;
        DrawTransformed(pDC, rc, pItem, FALSE, &FlipRowsPixels, &FlipRowsPixels);
        break;
    case QTKTabPositionRight:
        rc.bottom += extra;
        // Right-side tabs use a different mapping on the way in than on the way out, so the copied
        // background and the rendered tab line up after the final transform.
        DrawTransformed(pDC, rc, pItem, TRUE, &TransposePixels, &TransposeRowsPixels);
        break;
    default:
        rc.right += extra;
        DrawTabImage(pDC, pItem, rc);
        break;
    }
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

CRect CAppearanceSetPropertyPageAccess2007::FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const CRect header = GetHeaderRect(rcControl, pTabManager);
    pDC->FillSolidRect(header, c->HeaderFace.clrLight);
    const CRect client = GetClientArea(rcControl, pTabManager);
    // Mode 0 frames the whole client area. Mode 1 draws only the edge on the tab side. Other modes
    // leave the client unpainted.
    if (m_pPaintManager->m_nClientFrame == 0) {
        c->FillClient(pDC, client, pTabManager);
        pDC->Draw3dRect(client, c->FrameBorder, c->FrameBorder);
    } else if (m_pPaintManager->m_nClientFrame == 1) {
        c->FillClient(pDC, client, pTabManager);
        DrawPositionEdge(pDC, client, pTabManager->GetPosition(), c->FrameBorder, c->FrameBorder);
    }
    return header;
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2010.

CQTKTabThemeVisualStudio2010::CQTKTabThemeVisualStudio2010()
{
    // Corners are blended, and only selected or hovered tabs get a frame unless m_bFrameEveryTab
    // is set.
    m_rcHeaderMargin.SetRect(2, 2, 4, 0);
    m_bBlendCorners = TRUE;
    m_bSeparatorsOnly = FALSE;
    m_bFrameEveryTab = FALSE;
}

void CQTKTabThemeVisualStudio2010::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const int position = pItem->GetTabManager()->GetPosition();
    const BOOL selected = pItem->IsSelected(), hot = pItem->IsHighlighted();
    CRect s = pItem->GetRect();
    // Grows the frame rect s by one pixel, oriented by the tab position, and clips its corners out
    // before anything is painted.
    CQTKTabPaintManager::InflateRectByPosition(s, 0, 0, 0, 1, position);
    ExcludeRectCorners(pDC, s.left, s.top, s.right, s.bottom, TRUE);
    // Tabs that are neither selected nor hovered are skipped unless every tab is framed, leaving
    // only their content.
    if (m_bFrameEveryTab || selected || hot) {
        const COLORREF hotBorder = c->ButtonHighlightedBorder;
        // COLORREF(-1) marks an unset hovered border. In that case, and for selected tabs, the
        // effective frame border is used.
        const COLORREF border = (hot && !selected && hotBorder != COLORREF(-1)) ? hotBorder : c->FrameBorder.GetEffective();
        c->FillTab(pDC, pItem->GetRect(), pItem);
        // A selected tab draws a frame only when no hovered border color is set. Otherwise s
        // widens by one pixel on the left, top and right, so the corner blend covers the fill
        // edge.
        if (!selected || hotBorder == COLORREF(-1))
            pDC->Draw3dRect(s, border, border);
        else
            s.InflateRect(1, 1, 1, 0);
        if (m_bBlendCorners)
            BlendCorners(pDC, s, c->HeaderFace.clrDark, border, position);
    }
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2012 line.

void CQTKTabThemeVisualStudio2012::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    // This line draws no border or corner work: a fill, then content.
    GetColorSet()->FillTab(pDC, pItem->GetRect(), pItem);
    m_pPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

// nPart selects which client piece is painted. Part 1 paints nothing and only adjusts rc, which
// the caller sees through the reference. px and py are one pixel scaled for DPI.
void CQTKTabThemeVisualStudio2012::FillClientPart(CDC* pDC, CRect& rc, int nPart)
{
    CQTKTabPaintManagerColorSet* c = GetColorSet();
    const int px = DpiScaleHorizontal(1), py = DpiScaleVertical(1);
    switch (nPart) {
    case 0: {
        // Two nested one-pixel rings in the client back color, then a bottom line in the border
        // color drawn over the outer ring.
        pDC->Draw3dRect(rc, c->TabClientBack, c->TabClientBack);
        CRect inner = rc;
        inner.DeflateRect(px, py);
        pDC->Draw3dRect(inner, c->TabClientBack, c->TabClientBack);
        pDC->FillSolidRect(rc.left, rc.bottom - py, rc.Width(), py, c->TabClientBorder);
        break;
    }
    case 1:
        // A static frame pulls the top edge up one pixel. Otherwise rc grows by two scaled pixels
        // on every side.
        if (m_pPaintManager->m_bStaticFrame)
            rc.top -= py;
        else
            rc.InflateRect(2 * px, 2 * py);
        break;
    case 2:
        pDC->FillSolidRect(rc, c->HeaderFace.clrLight);
        // Header fill with a one-pixel border line down its right edge. Part 3 below does the same
        // along the bottom edge.
        pDC->FillSolidRect(rc.right - px, rc.top, px, rc.Height(), c->FrameBorder);
        break;
    case 3:
        pDC->FillSolidRect(rc, c->HeaderFace.clrLight);
        pDC->FillSolidRect(rc.left, rc.bottom - py, rc.Width(), py, c->FrameBorder);
        break;
    case 4:
        pDC->FillSolidRect(rc, c->TabClientBack);
        break;
    // Unknown part values draw nothing and leave rc unchanged.
    default:
        break;
    }
}

// No header margin on any side, so the tabs start at the control's edge.
CQTKTabThemeVisualStudio2015::CQTKTabThemeVisualStudio2015() { m_rcHeaderMargin.SetRect(0, 0, 0, 0); }
