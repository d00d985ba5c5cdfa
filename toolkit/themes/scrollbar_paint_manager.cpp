// The scroll-bar family's base: metrics, the parts record and the order of the part routines.
#include "toolkit/themes/scrollbar_paint_manager.h"

#include <algorithm>

#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/themes/paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKScrollBarPaintManager, CObject)

CQTKScrollBarPaintManager::CQTKScrollBarPaintManager()
    : m_cxHScroll(::GetSystemMetrics(SM_CXHSCROLL)),
      m_cyHScroll(::GetSystemMetrics(SM_CYHSCROLL)),
      m_cxVScroll(::GetSystemMetrics(SM_CXVSCROLL)),
      m_cyVScroll(::GetSystemMetrics(SM_CYVSCROLL)),
      m_nFixedThumbLength(0),
      m_clrSlots{0, 0, 0, 0, 0}
{
}

CQTKScrollBarPaintManager::~CQTKScrollBarPaintManager() = default;

// Toolkit colours are refreshed first, so GetIndexedColor reads the current values. Then the
// system scroll-bar metrics are read again.
void CQTKScrollBarPaintManager::RefreshMetrics()
{
    RefreshToolkitColors(FALSE);
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    // Each colour slot takes the system colour index at the same position.
    static const int kSlotIndexes[5] = {COLOR_BTNFACE, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNSHADOW, COLOR_BTNFACE};
    for (int i = 0; i < 5; ++i)
        m_clrSlots[i] = GetIndexedColor(kSlotIndexes[i]);
}

QTKScrollMetrics CQTKScrollBarPaintManager::GetScrollMetrics() const
{
    // The fields are packed in this order: m_cxHScroll, m_cyVScroll, then the fixed thumb length.
    QTKScrollMetrics metrics = {m_cxHScroll, m_cyVScroll, m_nFixedThumbLength};
    return metrics;
}

BOOL CQTKScrollBarPaintManager::IsPartsEnabled(const CQTKScrollBase* pScrollBase)
{
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    // The range is computed in long long so extreme int positions cannot overflow. Example: min 0,
    // max 99 with page 100 gives 0 and disables the parts; page 10 gives 90.
    const long long scrollable = static_cast<long long>(spi.posMax) - spi.posMin - spi.page + 1;
    return scrollable > 0 && pScrollBase->IsScrollBarEnabled();
}

ScrollBarPartState CQTKScrollBarPaintManager::GetPartState(const CQTKScrollBase* pScrollBase, BOOL bStrict)
{
    ScrollBarPartState state = {0, 0};
    int selected = pScrollBase->m_spi.ht;
    // Hit codes outside the arrow-to-thumb range count as no part (0).
    if (selected < QTK_HTSCROLLUP || selected > QTK_HTSCROLLTHUMB)
        selected = 0;
    QTKScrollTrackingView view = {};
    // While tracking, only the pressed part is reported, and in strict mode only once a press or
    // drag is under way. Hot is reported only when not tracking.
    if (pScrollBase->GetTrackingView(&view)) {
        if (!bStrict || view.pressed || view.dragging)
            state.pressed = selected;
    } else {
        state.hot = selected;
    }
    return state;
}

namespace
{
// Along-axis spans of the parts record: the thumb collapses onto the first arrow's end when the
// bar is disabled or the thumb would pass the second arrow.
struct AxisSpans
{
    // Positions along the bar's axis, in the same coordinates as the bar rectangle.
    int firstArrowEnd, secondArrowStart, thumbStart, thumbEnd;
};

AxisSpans SpansOf(const CQTKScrollBase* pScrollBase, BOOL bEnabled)
{
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    AxisSpans spans = {spi.pxFirstArrowEnd, spi.pxSecondArrowStart, spi.pxThumbStart, spi.pxThumbEnd};
    // After the collapse, the page-before span is empty and page-after covers the whole track.
    // Example: firstArrowEnd 17 makes the thumb 17..17.
    if (!bEnabled || spans.thumbEnd > spans.secondArrowStart) {
        spans.thumbStart = spans.firstArrowEnd;
        spans.thumbEnd = spans.firstArrowEnd;
    }
    return spans;
}
}  // namespace

// The axis spans become x ranges, and every part takes the bar's full height.
void CQTKScrollBarPaintManager::ComputePartsHorz(CQTKScrollBase* pScrollBase, ScrollBarParts* pParts) const
{
    const CRect bar(pScrollBase->m_spi.rc);
    pParts->enabled = IsPartsEnabled(pScrollBase);
    const AxisSpans s = SpansOf(pScrollBase, pParts->enabled);
    pParts->barRect = bar;
    pParts->firstArrowRect = CRect(bar.left, bar.top, s.firstArrowEnd, bar.bottom);
    pParts->secondArrowRect = CRect(s.secondArrowStart, bar.top, bar.right, bar.bottom);
    pParts->trackRect = CRect(s.firstArrowEnd, bar.top, s.secondArrowStart, bar.bottom);
    pParts->pageBeforeRect = CRect(s.firstArrowEnd, bar.top, s.thumbStart, bar.bottom);
    pParts->thumbRect = CRect(s.thumbStart, bar.top, s.thumbEnd, bar.bottom);
    pParts->pageAfterRect = CRect(s.thumbEnd, bar.top, s.secondArrowStart, bar.bottom);
}

// The same spans become y ranges, and every part takes the bar's full width.
void CQTKScrollBarPaintManager::ComputePartsVert(CQTKScrollBase* pScrollBase, ScrollBarParts* pParts) const
{
    const CRect bar(pScrollBase->m_spi.rc);
    pParts->enabled = IsPartsEnabled(pScrollBase);
    const AxisSpans s = SpansOf(pScrollBase, pParts->enabled);
    pParts->barRect = bar;
    pParts->firstArrowRect = CRect(bar.left, bar.top, bar.right, s.firstArrowEnd);
    pParts->secondArrowRect = CRect(bar.left, s.secondArrowStart, bar.right, bar.bottom);
    pParts->trackRect = CRect(bar.left, s.firstArrowEnd, bar.right, s.secondArrowStart);
    pParts->pageBeforeRect = CRect(bar.left, s.firstArrowEnd, bar.right, s.thumbStart);
    pParts->thumbRect = CRect(bar.left, s.thumbStart, bar.right, s.thumbEnd);
    pParts->pageAfterRect = CRect(bar.left, s.thumbEnd, bar.right, s.secondArrowStart);
}

void CQTKScrollBarPaintManager::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    if (!pDC || !pScrollBase)
        return;
    // A size box is drawn on its own, and no parts are computed for it.
    if (pScrollBase->m_bSizeBox) {
        DrawSizeBox(pDC, pScrollBase);
        return;
    }
    ScrollBarParts parts;
    if (pScrollBase->m_bVertical) {
        // The parts are computed once and shared by each routine. Later routines paint over
        // earlier ones, so the thumb ends up on top of the track, glyphs and background.
        ComputePartsVert(pScrollBase, &parts);
        DrawBackgroundVert(pDC, pScrollBase, parts);
        DrawArrowButtonsVert(pDC, pScrollBase, parts);
        DrawArrowGlyphsVert(pDC, pScrollBase, parts);
        DrawTrackVert(pDC, pScrollBase, parts);
        DrawThumbVert(pDC, pScrollBase, parts);
    } else {
        ComputePartsHorz(pScrollBase, &parts);
        DrawBackgroundHorz(pDC, pScrollBase, parts);
        DrawArrowButtonsHorz(pDC, pScrollBase, parts);
        DrawArrowGlyphsHorz(pDC, pScrollBase, parts);
        DrawTrackHorz(pDC, pScrollBase, parts);
        DrawThumbHorz(pDC, pScrollBase, parts);
    }
}

// These routines draw nothing here; a themed manager overrides them to paint each part.
void CQTKScrollBarPaintManager::DrawBackgroundHorz(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawBackgroundVert(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawArrowButtonsHorz(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawArrowButtonsVert(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawArrowGlyphsHorz(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawArrowGlyphsVert(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawTrackHorz(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawTrackVert(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawThumbHorz(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawThumbVert(CDC*, CQTKScrollBase*, const ScrollBarParts&) {}
void CQTKScrollBarPaintManager::DrawSizeBox(CDC*, CQTKScrollBase*) {}

void CQTKScrollBarPaintManager::DrawArrowGlyph(CDC* pDC, const CRect& rc, int nDirection, BOOL bEnabled,
                                               COLORREF clr)
{
    // Glyphs are skipped when the smaller side is under 6 pixels, scaled vertically for both
    // sides.
    if (std::min(rc.Width(), rc.Height()) < DpiScaleVertical(6))
        return;
    if (clr == COLORREF(-1))
        clr = bEnabled ? RGB(0, 0, 0) : ::GetSysColor(COLOR_BTNSHADOW);
    static const int kSymbols[4] = {74, 75, 76, 77};
    // Directions 0–3 select a symbol; any other direction passes -1 to PaintSymbol.
    const int symbol = (nDirection >= 0 && nDirection < 4) ? kSymbols[nDirection] : -1;
    CQTKPaintManager::PaintSymbol(pDC, symbol, rc, clr);
}
