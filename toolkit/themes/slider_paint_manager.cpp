// The slider paint family: the base metrics and the classic, image and flat looks.
#include "toolkit/themes/slider_paint_manager.h"

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKSliderPaintManager, CQTKScrollBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKSliderThemeOffice2007System, CQTKSliderPaintManager)
IMPLEMENT_DYNAMIC(CQTKSliderResourceTheme, CQTKSliderPaintManager)
IMPLEMENT_DYNAMIC(CQTKSliderThemeOffice2013, CQTKSliderPaintManager)
IMPLEMENT_DYNAMIC(CQTKSliderThemeNativeWindows10, CQTKSliderThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKSliderThemeNativeWindows11, CQTKSliderThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKSliderThemeVisualStudio2015, CQTKSliderThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKSliderThemeVisualStudio2017, CQTKSliderThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKSliderThemeVisualStudio2019, CQTKSliderThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKSliderThemeVisualStudio2022, CQTKSliderThemeOffice2013)

namespace
{
// SH and SV are short forms of the horizontal and vertical DPI scaling, used throughout the slider
// looks.
int SH(int v)
{
    return DpiScaleHorizontal(v);
}
int SV(int v)
{
    return DpiScaleVertical(v);
}

// A style counts as loaded when the resource images report a non-empty ini name. The resource look
// draws nothing otherwise.
BOOL IsStyleLoaded()
{
    return !ResourceImagesInstance()->GetIniName().IsEmpty();
}
}  // namespace

// The paint manager is kept only for AlphaEllipse in the 2007 system look, which checks it for
// null before each use.
CQTKSliderPaintManager::CQTKSliderPaintManager(CQTKPaintManager* pPaintManager) : m_pPaintManager(pPaintManager) {}

// The base slider draws nothing; each look overrides this.
void CQTKSliderPaintManager::DrawScrollBar(CDC*, CQTKScrollBase*) {}

void CQTKSliderPaintManager::RefreshMetrics()
{
    CQTKScrollBarPaintManager::RefreshMetrics();
    // These run after the base refresh, so the slider's sizes (16 scaled pixels for the arrow
    // cells, 11 for the thumb) are the final values.
    m_cyHScroll = SV(16);
    m_cxHScroll = SH(16);
    m_nFixedThumbLength = SH(11);
}

void CQTKSliderPaintManager::ComputeSliderLayout(CQTKScrollBase* pScrollBase, SliderLayout* pLayout) const
{
    // Parts are always laid out horizontally, which is why every look returns early for vertical
    // bars.
    ComputePartsHorz(pScrollBase, &pLayout->parts);
    pLayout->state = GetPartState(pScrollBase, TRUE);
    const CRect& bar = pLayout->parts.barRect;
    // The minus cell runs from the bar's left edge to the first arrow's end, and the plus cell
    // from the second arrow's start to the bar's right edge.
    pLayout->minusRect = CRect(bar.left, bar.top, pScrollBase->m_spi.pxFirstArrowEnd, bar.bottom);
    pLayout->plusRect = CRect(pScrollBase->m_spi.pxSecondArrowStart, bar.top, bar.right, bar.bottom);
}

int CQTKSliderPaintManager::TickOffset(double value, int minimum, int maximum, int spanWidth)
{
    if (maximum <= minimum)
        return -1;
    // This maps a value linearly onto the span. For example, value 25 in 0..100 over a 200-pixel
    // span gives 50. Casting maximum to double keeps the subtraction out of int overflow.
    const double px = (value - minimum) * spanWidth / (static_cast<double>(maximum) - minimum);
    // Values outside the span return -1, and so does NaN, because its comparisons fail. For
    // example, 150 in 0..100 over 200 maps to 300 and is rejected.
    if (!(px >= 0 && px <= spanWidth))
        return -1;
    return static_cast<int>(px);
}

// ---- Office 2007 system look ----------------------------------------------------------------

CQTKSliderThemeOffice2007System::CQTKSliderThemeOffice2007System(CQTKPaintManager* pPaintManager)
    : CQTKSliderPaintManager(pPaintManager)
{
}

void CQTKSliderThemeOffice2007System::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    if (!pDC || !pScrollBase || pScrollBase->m_bVertical)
        return;
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    if (spi.pxAcrossEnd - spi.pxAcrossStart <= 0)
        return;
    SliderLayout layout;
    ComputeSliderLayout(pScrollBase, &layout);
    const CRect& bar = layout.parts.barRect;
    const COLORREF face = GetIndexedColor(COLOR_BTNFACE);
    const COLORREF shadow = GetIndexedColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetIndexedColor(COLOR_BTNHIGHLIGHT);
    // The track runs between the end of the first arrow cell and the start of the second.
    const int trackLeft = spi.pxFirstArrowEnd, trackRight = spi.pxSecondArrowStart;

    // 1. The track line: shadow over highlight.
    const int y0 = (bar.top + bar.bottom - SV(2)) / 2;
    // y0 centres a 2-pixel line in the bar. For a bar from 0 to 16 with SV(2) = 2, y0 is 7, so the
    // shadow row is 7 and the highlight row is 8.
    pDC->FillSolidRect(trackLeft, y0, trackRight - trackLeft, SV(1), shadow);
    pDC->FillSolidRect(trackLeft, y0 + SV(1), trackRight - trackLeft, SV(1), highlight);

    // 2. Marks: one in the middle without ticks, else one per tick inside the range.
    auto mark = [&](int x, int y) {
        // Each mark is a shadow column with a one-pixel gap after its fourth row, plus a highlight
        // column one pixel to the right.
        pDC->FillSolidRect(x, y, SH(1), SV(4), shadow);
        pDC->FillSolidRect(x, y + SV(5), SH(1), SV(2), shadow);
        pDC->FillSolidRect(x + SH(1), y + SV(1), SH(1), SV(7), highlight);
    };
    int tickCount = 0;
    const double* ticks = pScrollBase->GetTickList(&tickCount);
    // With no ticks, or an empty value range, a single mark is drawn in the middle of the track.
    if (!ticks || tickCount <= 0 || spi.posMax <= spi.posMin) {
        mark((trackLeft + trackRight - 2) / 2, (y0 + (y0 + SV(2)) - 8) / 2);
    } else {
        // Ticks are spread over a span inset 6 pixels from each track end. With a scale of 1 and a
        // track from 20 to 220, the span is 26 to 214. Tick 50 in 0..100 maps to 94, and its mark
        // is drawn at x 119.
        const int spanLeft = trackLeft + SH(6), spanRight = trackRight - SH(6);
        for (int i = 0; i < tickCount; ++i) {
            const int px = TickOffset(ticks[i], spi.posMin, spi.posMax, spanRight - spanLeft);
            if (px >= 0)
                mark(px + spanLeft - SH(1), (y0 + (y0 + SV(2)) - SV(8)) / 2);
        }
    }

    // 3 and 4. The buttons: circles, then the minus and plus signs.
    auto button = [&](const CRect& rc, int code) {
        // A hot button is filled with the highlight colour. A pressed button loses its inner
        // highlight ring, so it looks sunken.
        const COLORREF fill = layout.state.hot == code ? highlight : face;
        if (m_pPaintManager)
            m_pPaintManager->AlphaEllipse(pDC, rc.left, rc.top, rc.right, rc.bottom, shadow, fill);
        if (layout.state.pressed != code && m_pPaintManager) {
            CRect inner = rc;
            inner.DeflateRect(1, 1);
            m_pPaintManager->AlphaEllipse(pDC, inner.left, inner.top, inner.right, inner.bottom, highlight, fill);
        }
        const CPoint c = rc.CenterPoint();
        // Both buttons get this horizontal bar. Only the plus button gets the vertical bar drawn
        // after the calls.
        pDC->FillSolidRect(c.x - SH(4), c.y - SV(1), SH(8), SV(2), shadow);
    };
    button(layout.minusRect, QTK_HTSCROLLUP);
    button(layout.plusRect, QTK_HTSCROLLDOWN);
    const CPoint plusCentre = layout.plusRect.CenterPoint();
    pDC->FillSolidRect(plusCentre.x - SH(1), plusCentre.y - SV(4), SH(2), SV(8), shadow);

    // 5. The thumb: a pointed shape centred on the thumb span.
    if (!layout.parts.enabled)
        return;
    // The thumb is drawn only when the parts are enabled.
    const int thumbStart = layout.parts.thumbRect.left, thumbLength = layout.parts.thumbRect.Width();
    // x0 = start + length / 2 - 4 centres the 8-wide shape on the thumb span. For example, start
    // 100 and length 11 give x0 101 and x1 109. yt centres the shape's 13-pixel height in the bar.
    const int x0 = (thumbLength + 2 * thumbStart - SH(8)) / 2, yt = (bar.top + bar.bottom - SV(13)) / 2;
    const int x1 = x0 + SH(8), y1 = yt + SV(13);
    // The outline is a pentagon pointing down: a flat top, sides down to 4 pixels above the
    // bottom, and a tip at x0 + 4. The last point repeats the first so that Polyline closes it.
    const POINT outline[6] = {{x0, yt}, {x1, yt}, {x1, y1 - SV(4)}, {x0 + SH(4), y1}, {x0, y1 - SV(4)}, {x0, yt}};
    {
        // The braces end the fill pen and brush objects before the shadow pen is created for the
        // outline.
        const COLORREF body = layout.state.hot == QTK_HTSCROLLTHUMB ? highlight : face;
        CQTKPenDC pen(pDC->GetSafeHdc(), body);
        CQTKBrushDC brush(pDC->GetSafeHdc(), body);
        pDC->Polygon(outline, 6);
    }
    {
        CQTKPenDC pen(pDC->GetSafeHdc(), shadow);
        ::Polyline(pDC->GetSafeHdc(), outline, 6);
    }
    // An inner highlight outline is drawn unless the thumb is pressed, which gives the same sunken
    // effect as the buttons.
    if (layout.state.pressed != QTK_HTSCROLLTHUMB) {
        const POINT inner[6] = {{x0 + SH(1), yt + SV(1)}, {x1 - SH(1), yt + SV(1)}, {x1 - SH(1), y1 - SV(4)},
                                {x0 + SH(4), y1 - SV(1)}, {x0 + SH(1), y1 - SV(4)}, {x0 + SH(1), yt + SV(1)}};
        CQTKPenDC pen(pDC->GetSafeHdc(), highlight);
        ::Polyline(pDC->GetSafeHdc(), inner, 6);
    }
}

// ---- Resource look ----------------------------------------------------------------------------

CQTKSliderResourceTheme::CQTKSliderResourceTheme(CQTKPaintManager* pPaintManager)
    : CQTKSliderPaintManager(pPaintManager)
{
}

void CQTKSliderResourceTheme::RefreshMetrics()
{
    CQTKSliderPaintManager::RefreshMetrics();
    // When SLIDERUP exists, the bar height comes from the rectangle GetPartRect(0, 3) returns and
    // the cell width from the whole image. Without it, the base sizes of 16 are kept.
    if (CQTKResourceImage* up = ResourceImagesInstance()->FindOrLoadImage(L"SLIDERUP")) {
        const CRect part = up->GetPartRect(0, 3);
        m_cyHScroll = SV(part.Height());
        m_cxHScroll = SH(up->GetWidth());
    }
    // The thumb length is always reset to 11 scaled pixels, whatever the images are.
    m_nFixedThumbLength = SH(11);
}

void CQTKSliderResourceTheme::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    // Without a loaded style, or on a vertical bar, nothing is drawn.
    if (!pDC || !pScrollBase || pScrollBase->m_bVertical || !IsStyleLoaded())
        return;
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    if (spi.pxAcrossEnd - spi.pxAcrossStart <= 0)
        return;
    CQTKResourceImages* images = ResourceImagesInstance();
    CQTKResourceImage* track = images->FindOrLoadImage(L"SLIDERTRACK");
    // Without a track image, nothing is drawn at all, not even the buttons or the thumb.
    if (!track)
        return;
    SliderLayout layout;
    ComputeSliderLayout(pScrollBase, &layout);
    const CRect& bar = layout.parts.barRect;
    // Magenta is passed as the colour argument of every DrawImageTransparent call in this look.
    const COLORREF magenta = RGB(255, 0, 255);
    const RECT none = {0, 0, 0, 0};

    // 1. The track image across the track span.
    const int trackHeight = SV(track->GetPartRect(0, 1).bottom - track->GetPartRect(0, 1).top);
    // ty centres the scaled track part vertically in the bar.
    const int ty = (bar.top + bar.bottom - trackHeight) / 2;
    const CRect trackRect(spi.pxFirstArrowEnd, ty, spi.pxSecondArrowStart, ty + trackHeight);
    track->DrawImageNoMargins(pDC, trackRect, track->GetPartRect(0, 1));

    // 2. Tick marks, the whole image at its size, centred on the tick.
    if (CQTKResourceImage* tick = images->FindOrLoadImage(L"SLIDERTICK")) {
        // The destination uses the scaled size, while the source is always the whole unscaled tick
        // image.
        const int cx = SH(tick->GetWidth()), cy = SV(tick->GetHeight());
        const CRect source(0, 0, tick->GetWidth(), tick->GetHeight());
        const int my = (trackRect.top + trackRect.bottom - cy) / 2;
        auto mark = [&](int x) {
            const CRect dest(x - cx / 2, my, x - cx / 2 + cx, my + cy);
            tick->DrawImageTransparent(pDC, dest, source, none, magenta);
        };
        int tickCount = 0;
        const double* ticks = pScrollBase->GetTickList(&tickCount);
        if (!ticks || tickCount <= 0 || spi.posMax <= spi.posMin) {
            mark((trackRect.left + trackRect.right) / 2);
        } else {
            // The span is inset 6 scaled pixels, as in the 2007 look, but each mark is centred on
            // its tick position with no one-pixel shift.
            const int spanLeft = trackRect.left + SH(6), spanRight = trackRect.right - SH(6);
            for (int i = 0; i < tickCount; ++i) {
                const int px = TickOffset(ticks[i], spi.posMin, spi.posMax, spanRight - spanLeft);
                if (px >= 0)
                    mark(px + spanLeft);
            }
        }
    }

    // 3. The buttons, stretched, in their state's cell.
    auto button = [&](LPCWSTR name, const CRect& rc, int code) {
        if (CQTKResourceImage* image = images->FindOrLoadImage(name)) {
            // Pressed selects cell 2 and hot cell 1, otherwise cell 0. A part that is both pressed
            // and hot uses cell 2.
            const int cell = layout.state.pressed == code ? 2 : (layout.state.hot == code ? 1 : 0);
            image->DrawImageTransparent(pDC, rc, image->GetPartRect(cell, 3), none, magenta);
        }
    };
    button(L"SLIDERUP", layout.minusRect, QTK_HTSCROLLUP);
    button(L"SLIDERDOWN", layout.plusRect, QTK_HTSCROLLDOWN);

    // 4. The thumb at its size, centred on the thumb span.
    if (!layout.parts.enabled)
        return;
    CQTKResourceImage* thumb = images->FindOrLoadImage(L"SLIDERTHUMB");
    if (!thumb)
        return;
    const ScrollBarPartState& s = layout.state;
    // The thumb lights up (cell 1) when the hot code compares at or above QTK_HTSCROLLUPPAGE, or
    // when either page is pressed. A pressed thumb takes cell 2 first.
    const bool pageOrThumb = s.hot >= QTK_HTSCROLLUPPAGE || s.pressed == QTK_HTSCROLLUPPAGE ||
                             s.pressed == QTK_HTSCROLLDOWNPAGE;
    const int cell = s.pressed == QTK_HTSCROLLTHUMB ? 2 : (pageOrThumb ? 1 : 0);
    const CRect source = thumb->GetPartRect(cell, 3);
    const int cx = SH(source.Width()), cy = SV(source.Height());
    const CRect& span = layout.parts.thumbRect;
    // The image is centred on the thumb span across and on the bar vertically, so its own size,
    // not the span's, sets the drawn size.
    const int left = (span.left + span.right - cx) / 2, top = (bar.top + bar.bottom - cy) / 2;
    thumb->DrawImageTransparent(pDC, CRect(left, top, left + cx, top + cy), source, none, magenta);
}

// ---- Office 2013 family -----------------------------------------------------------------------

CQTKSliderThemeOffice2013::CQTKSliderThemeOffice2013(CQTKPaintManager* pPaintManager)
    : CQTKSliderPaintManager(pPaintManager),
      m_clrSlider(RGB(171, 171, 171)),
      m_clrScrollBar(RGB(255, 255, 255)),
      m_clrHighlight(RGB(62, 109, 181))
{
}

void CQTKSliderThemeOffice2013::RefreshMetrics()
{
    CQTKSliderPaintManager::RefreshMetrics();
    // Each colour is read from "CommandBars.Slider", with the same fallback the constructor uses,
    // so a missing key leaves the colour unchanged.
    m_clrSlider.SetStandardValue(GetResourceImagesColor(L"CommandBars.Slider", L"Slider", RGB(171, 171, 171)));
    m_clrScrollBar.SetStandardValue(GetResourceImagesColor(L"CommandBars.Slider", L"ScrollBar", RGB(255, 255, 255)));
    m_clrHighlight.SetStandardValue(GetResourceImagesColor(L"CommandBars.Slider", L"Highlight", RGB(62, 109, 181)));
}

void CQTKSliderThemeOffice2013::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    if (!pDC || !pScrollBase || pScrollBase->m_bVertical)
        return;
    SliderLayout layout;
    ComputeSliderLayout(pScrollBase, &layout);
    const ScrollBarParts& parts = layout.parts;
    // A style value of 7 selects m_clrSlider for the track and signs; any other value selects
    // m_clrScrollBar.
    const COLORREF trackColor = pScrollBase->GetStyleValue() == 7 ? m_clrSlider : m_clrScrollBar;
    const COLORREF active = m_clrHighlight;
    // A part counts as active when it is either hot or pressed, so both states share the highlight
    // colour.
    auto isActive = [&](int code) { return layout.state.hot == code || layout.state.pressed == code; };
    const int lw = SV(2);

    // 1. Minus sign.
    CRect minus = parts.firstArrowRect;
    minus.DeflateRect(SH(5), 0);
    // The minus sign is a bar lw tall, centred vertically and inset 5 pixels at each side. With an
    // arrow cell from 0 to 16 and lw 2, it covers rows 7 to 9.
    minus.top = minus.top + minus.Height() / 2 - lw / 2;
    minus.bottom = minus.top + lw;
    pDC->FillSolidRect(&minus, isActive(QTK_HTSCROLLUP) ? active : trackColor);

    // 2. Plus sign.
    const COLORREF plusColor = isActive(QTK_HTSCROLLDOWN) ? active : trackColor;
    CRect plus = parts.secondArrowRect;
    // The plus bar is inset 4 pixels rather than 5, and its vertical stroke is inset 4 pixels top
    // and bottom.
    plus.DeflateRect(SH(4), 0);
    plus.top = plus.top + plus.Height() / 2 - lw / 2;
    plus.bottom = plus.top + lw;
    pDC->FillSolidRect(&plus, plusColor);
    const CRect& second = parts.secondArrowRect;
    const int vx = second.left + second.Width() / 2 - lw / 2;
    const CRect vertical(vx, second.top + SV(4), vx + lw, second.bottom - SV(4));
    pDC->FillSolidRect(&vertical, plusColor);

    // 3. Track line.
    CRect line = parts.trackRect;
    // A one-pixel line just above the middle of the track.
    line.top = line.top + line.Height() / 2 - SV(1);
    line.bottom = line.top + SV(1);
    pDC->FillSolidRect(&line, trackColor);

    // 4. Thumb.
    CRect thumb = parts.thumbRect;
    // The thumb is inset 4 pixels at each side, 2 at the top and 4 at the bottom. With a scale of
    // 1, an 11-wide thumb span becomes 3 wide.
    thumb.DeflateRect(SH(4), SV(2), SH(4), SV(4));
    if (!thumb.IsRectEmpty()) {
        // The thumb lights up when either page or the thumb itself is hot or pressed.
        const bool thumbActive = isActive(QTK_HTSCROLLUPPAGE) || isActive(QTK_HTSCROLLDOWNPAGE) ||
                                 isActive(QTK_HTSCROLLTHUMB);
        pDC->FillSolidRect(&thumb, thumbActive ? active : trackColor);
    }
}
