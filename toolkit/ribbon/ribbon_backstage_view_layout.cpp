// The backstage view's layout, scrolling and painting: the menu's items from the top, the page
// of the active tab beside them, the scroll bar of a menu taller than the view. Nothing here
// dispatches: it reads the view's own controls and the active tab's page window.
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include <algorithm>

#include "toolkit/base/display_facts.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view_internal.h"
#include "toolkit/ribbon/ribbon_bar.h"

using qtk_backstage::TabOf;

namespace
{
// Unscaled pixel values: the menu's least width and the top margins of the first item and of the
// page. Each goes through the DPI scaler before use.
const int kMinimumMenuWidth = 132;
const int kMenuTop = 7;
const int kPageTop = 2;
}  // namespace

// The order matters. The view is sized first, then the menu width is measured and the items are
// placed. Next the scroll state is settled from their total height, and only then is the page
// placed, since it needs both the menu width and the scroll position.
void CQTKRibbonBackstageView::RecalcLayout()
{
    CWnd* pSite = ResolveSiteWindow();
    // Nothing to place once closing has begun: the window is on its way out.
    if (!m_hWnd || TrackingMode == 0 || !pSite || !pSite->GetSafeHwnd())
        return;

    int nTop = 0;
    CQTKRibbonBar* pRibbon = FindRibbonBar();
    if (pRibbon && pRibbon->IsWindowShownWithArea()) {
        // Below a shown ribbon, the view starts at one scaled pixel plus the tabs height, caption
        // height and top frame border; otherwise it covers the site's whole client area.
        nTop = DpiScaleVertical(1) + pRibbon->GetTabsHeight() + pRibbon->CaptionHeight() + pRibbon->FrameBorderTop();
    }
    CRect rcView;
    ::GetClientRect(pSite->GetSafeHwnd(), &rcView);
    rcView.top += nTop;
    // A site shorter than that offset gives a zero-height view, never a negative one.
    if (rcView.bottom < rcView.top)
        rcView.bottom = rcView.top;
    ::SetWindowPos(m_hWnd, HWND_TOP, rcView.left, rcView.top, rcView.Width(), rcView.Height(), SWP_SHOWWINDOW);
    const int nViewHeight = rcView.Height();
    const int nViewWidth = rcView.Width();

    // Menu width: the widest item, never below the minimum.
    CQTKRibbonBackstagePaintManager* pm = m_pPaintManager;
    // Example at 100% scaling: text 100 wide, indent 10 and margin 4 give 100+10+8+6 = 124. A
    // 16-pixel icon with a gap of 4 adds 20, so 144 replaces the 132 minimum.
    m_nMenuWidth = DpiScaleHorizontal(kMinimumMenuWidth);
    {
        CQTKMeasureDC commandDC(m_hWnd, m_fntCommand);
        CQTKMeasureDC tabDC(m_hWnd, m_fntTab);
        CQTKImageManager* pImages = ResolveImageManager();
        for (int i = 0; i < ControlCount(); ++i) {
            CQTKControl* pControl = ControlAt(i);
            if (!pControl || !pControl->IsVisible())
                continue;
            // Commands are measured in the command font, tabs and separators in the tab font.
            CDC* pDC = IsBackstageCommand(pControl) ? commandDC.get() : tabDC.get();
            const CString caption = pControl->GetCaption();
            CSize szText(0, 0);
            ::GetTextExtentPoint32W(pDC->GetSafeHdc(), caption, caption.GetLength(), &szText);
            int nWidth = szText.cx + pm->GetTextIndent() + 2 * pm->GetCommandMargin() + DpiScaleVertical(6);
            CQTKImageManagerIcon* pIcon = pImages ? pImages->GetImage(pControl->GetIconId(), 16) : nullptr;
            // An icon whose width reads zero is counted as 16 wide.
            if (pIcon)
                nWidth += DpiScaleHorizontal(pIcon->GetWidth() > 0 ? pIcon->GetWidth() : 16) + pm->GetIconGap();
            m_nMenuWidth = std::max(m_nMenuWidth, nWidth);
        }
    }

    // Items from the top, moved by the scroll position.
    int y = DpiScaleVertical(kMenuTop);
    // The last visible item gets no gap below it, so the content height ends at its bottom.
    int nLastVisible = -1;
    for (int i = 0; i < ControlCount(); ++i)
        if (ControlAt(i) && ControlAt(i)->IsVisible())
            nLastVisible = i;
    // Rectangles are built already shifted by the current scroll position, so a relayout keeps the
    // menu where it was scrolled.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl || !pControl->IsVisible())
            continue;
        const BOOL bLast = i == nLastVisible;
        if (IsBackstageCommand(pControl)) {
            pControl->SetRect(CRect(pm->GetCommandMargin(), y - m_nScrollPos, m_nMenuWidth - pm->GetCommandMargin(),
                                    y + pm->GetCommandHeight() - m_nScrollPos));
            y += pm->GetCommandHeight() + (bLast ? 0 : pm->GetCommandGap());
        } else if (IsBackstageSeparator(pControl)) {
            // A separator of zero height gets an empty rectangle and adds neither height nor gap.
            const int nHeight = pm->GetSeparatorHeight();
            if (nHeight >= 1) {
                pControl->SetRect(CRect(0, y - m_nScrollPos, m_nMenuWidth, y + nHeight - m_nScrollPos));
                y += nHeight + (bLast ? 0 : pm->GetTabGap());
            } else {
                pControl->SetRect(CRect(0, y - m_nScrollPos, m_nMenuWidth, y - m_nScrollPos));
            }
        } else {
            pControl->SetRect(
                CRect(0, y - m_nScrollPos, m_nMenuWidth, y + pm->GetTabHeight() - m_nScrollPos));
            y += pm->GetTabHeight() + (bLast ? 0 : pm->GetTabGap());
        }
    }

    // The content height includes the top margin and is measured from the unscrolled top.
    const int nContentHeight = y;
    if (nContentHeight > nViewHeight) {
        if (m_nScrollPos != 0) {
            // The bottom of the menu stays where it was when the view grows or shrinks.
            int nPosition = m_nScrollPos + m_nPageHeight - nViewHeight;
            nPosition = std::min(nPosition, nContentHeight - nViewHeight);
            nPosition = std::max(nPosition, 0);
            const int nDelta = nPosition - m_nScrollPos;
            if (nDelta != 0)
                for (int i = 0; i < ControlCount(); ++i)
                    if (CQTKControl* pControl = ControlAt(i)) {
                        CRect rc = pControl->GetRect();
                        rc.OffsetRect(0, -nDelta);
                        pControl->SetRect(rc);
                    }
            m_nScrollPos = nPosition;
        }
        m_nPageHeight = nViewHeight;
        m_nContentHeight = nContentHeight;
        m_bScrolling = TRUE;
        if (m_wndScrollBar.GetSafeHwnd()) {
            // The scroll bar takes the system's vertical scroll-bar width at the view's right
            // edge, over its full height.
            const int cx = DisplayFactsInstance()->GetMetric(SM_CXVSCROLL);
            ::SetWindowPos(m_wndScrollBar.GetSafeHwnd(), nullptr, nViewWidth - cx, 0, cx, nViewHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    } else {
        // When the menu fits, the offset is undone so the items sit at their unscrolled places,
        // and the scroll bar is hidden.
        if (m_nScrollPos != 0)
            for (int i = 0; i < ControlCount(); ++i)
                if (CQTKControl* pControl = ControlAt(i)) {
                    CRect rc = pControl->GetRect();
                    rc.OffsetRect(0, m_nScrollPos);
                    pControl->SetRect(rc);
                }
        m_nScrollPos = 0;
        m_nPageHeight = nViewHeight;
        m_nContentHeight = nContentHeight;
        m_bScrolling = FALSE;
        if (m_wndScrollBar.GetSafeHwnd())
            ::ShowWindow(m_wndScrollBar.GetSafeHwnd(), SW_HIDE);
    }

    // TRUE sends the page to the bottom of the z-order among the view's child windows.
    PlaceActivePage(TRUE);
    if (m_bScrolling)
        UpdateScrollInfo();
    Invalidate(FALSE);
}

void CQTKRibbonBackstageView::PlaceActivePage(BOOL bZOrder)
{
    // The page sits right of the menu and is at least the tab's minimum page width and height, so
    // it may reach past the client area. While scrolling, it is narrowed by the scroll-bar width.
    // Without a live page window, m_rcPage is emptied.
    CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab);
    const HWND hPage = pTab ? pTab->GetLivePageWindow() : nullptr;
    if (!hPage || !m_hWnd) {
        m_rcPage.SetRectEmpty();
        return;
    }
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    int nRight = std::max((int)rcClient.right, m_nMenuWidth + pTab->GetMinimumPageWidth());
    if (m_bScrolling)
        nRight -= DisplayFactsInstance()->GetMetric(SM_CXVSCROLL);
    const int nBottom = std::max((int)rcClient.Height(), pTab->GetMinimumPageHeight() + 2);
    const int nTop = DpiScaleVertical(kPageTop) - m_nScrollPos;
    int nHeight = nBottom - 2;
    // Example at 100% scaling, scrolled 10 in a 300-high client: nTop is -8 and the height is
    // 298+8 = 306, so the window's bottom lands at 298.
    if (nTop < 0)
        nHeight += -nTop;
    // Without bZOrder the page keeps its place in the z-order.
    const UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW | (bZOrder ? 0 : SWP_NOZORDER);
    ::SetWindowPos(hPage, bZOrder ? HWND_BOTTOM : nullptr, m_nMenuWidth, nTop, nRight - m_nMenuWidth, nHeight, flags);
    m_rcPage.SetRect(m_nMenuWidth, nTop, nRight, nBottom - m_nScrollPos);
}

void CQTKRibbonBackstageView::UpdateScrollInfo()
{
    if (!m_wndScrollBar.GetSafeHwnd())
        return;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    // The range runs from 0 to the content height, with the view height as the page; a negative
    // page height is sent as 0.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = m_nContentHeight;
    si.nPage = (UINT)std::max(m_nPageHeight, 0);
    si.nPos = m_nScrollPos;
    ::SetScrollInfo(m_wndScrollBar.GetSafeHwnd(), SB_CTL, &si, TRUE);
}

void CQTKRibbonBackstageView::ScrollTo(int nPosition)
{
    // The maximum is applied after the minimum, so content shorter than the page clamps to 0.
    // Example: with content 500 and page 300, a request for 250 becomes 200 and one for -20
    // becomes 0.
    nPosition = std::min(nPosition, m_nContentHeight - m_nPageHeight);
    nPosition = std::max(nPosition, 0);
    if (nPosition == m_nScrollPos)
        return;
    // The items move by the difference instead of being laid out again. The page moves without a
    // z-order change, and the whole view is invalidated with erase.
    const int nDelta = nPosition - m_nScrollPos;
    for (int i = 0; i < ControlCount(); ++i)
        if (CQTKControl* pControl = ControlAt(i)) {
            CRect rc = pControl->GetRect();
            rc.OffsetRect(0, -nDelta);
            pControl->SetRect(rc);
        }
    m_nScrollPos = nPosition;
    PlaceActivePage(FALSE);
    UpdateScrollInfo();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CQTKRibbonBackstageView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int nPosition = m_nScrollPos;
    switch (nSBCode) {
    case SB_LINEUP: nPosition -= m_nLineStep; break;
    case SB_LINEDOWN: nPosition += m_nLineStep; break;
    case SB_PAGEUP: nPosition -= m_nPageHeight; break;
    case SB_PAGEDOWN: nPosition += m_nPageHeight; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries 16 bits: a position that reads negative was past their range.
        const int nGiven = (int)(short)(nPos & 0xFFFF);
        nPosition = nGiven < 0 ? m_nContentHeight : nGiven;
        break;
    }
    case SB_TOP: nPosition = 0; break;
    // For content shorter than the page this is negative, and ScrollTo clamps it to 0.
    case SB_BOTTOM: nPosition = m_nContentHeight - m_nPageHeight; break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default: return;
    }
    ScrollTo(nPosition);
}

BOOL CQTKRibbonBackstageView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!m_bScrolling) {
        Default();
        return FALSE;
    }
    // Each wheel message moves one line step, down for a negative delta, whatever the delta's
    // size. Without scrolling, the message gets default handling.
    ScrollTo(m_nScrollPos + (zDelta < 0 ? m_nLineStep : -m_nLineStep));
    return TRUE;
}

// --- painting -------------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::OnPaint()
{
    // Controls paint in collection order, each followed by its tip. Tips show only in the states
    // from AltHeld to FirstTyped and never on separators. After a first character, they show only
    // on tips that begin with it.
    CPaintDC paintDC(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CQTKBufferDC dc(paintDC.GetSafeHdc(), rcClient);
    m_pPaintManager->FillBackground(&dc, this);
    CQTKPaintManager* pCommandBarPaintManager = ResolvePaintManager();
    const BOOL bTips = m_nKeyboardTipState >= qtkBackstageTipsAltHeld &&
                       m_nKeyboardTipState <= qtkBackstageTipsFirstTyped;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        m_pPaintManager->DrawControl(&dc, this, pControl);
        if (!bTips || IsBackstageSeparator(pControl))
            continue;
        const CString tip = pControl->ResolveKeyboardTip();
        if (m_nKeyboardTipState == qtkBackstageTipsFirstTyped &&
            (tip.IsEmpty() || towupper(tip[0]) != towupper(m_chTypedTip)))
            continue;
        m_pPaintManager->DrawKeyboardTip(&dc, pCommandBarPaintManager, pControl);
    }
}
