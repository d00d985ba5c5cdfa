/*
 * Computes scroll bar geometry without touching any window. QTKLayoutScrollBar turns a rectangle
 * and a SCROLLINFO into arrow, track and thumb pixel coordinates along the bar's axis.
 * QTKHitTestScrollBar classifies a point against those fields, and ScrollPosFromTrackPixel turns a
 * thumb pixel back into a scroll position. Both read only fields that the layout writes, so the
 * layout must run first.
 */
#include "toolkit/skin/skin_scroll_bar.h"

#include <algorithm>
#include <cstdint>

namespace
{
int CapToInt(int64_t value)
{
    // Clamps 64-bit counts for MulDiv: a range from INT_MIN to INT_MAX, which is 2^32, becomes
    // 0x7FFFFFFF.
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : (int)value;
}
} // namespace

void QTKLayoutScrollBar(const RECT& rect, QTK_SKIN_SCROLLBAR& bar, const SCROLLINFO& info, int arrowSize, int minThumb)
{
    bar.rc = rect;
    if (bar.vertical)
    {
        bar.start = rect.top;
        bar.end = rect.bottom;
        bar.crossStart = rect.left;
        bar.crossEnd = rect.right;
    }
    else
    {
        bar.start = rect.left;
        bar.end = rect.right;
        bar.crossStart = rect.top;
        bar.crossEnd = rect.bottom;
    }
    bar.thumbSize = arrowSize;
    bar.nMin = info.nMin;
    bar.nMax = info.nMax;
    bar.nPos = info.nPos;
    bar.nPage = info.nPage > 0x7FFFFFFF ? 0x7FFFFFFF : (int)info.nPage;
    const int64_t range = (int64_t)bar.nMax - bar.nMin + 1;

    // When the bar is shorter than two arrows, each arrow takes half of it and the track shrinks
    // to zero or one pixel.
    const int arrow = std::min((bar.end - bar.start) / 2, arrowSize);
    bar.firstArrowEnd = bar.start + arrow;
    bar.secondArrowStart = bar.end - arrow;
    if (bar.nPage != 0 && range != 0)
    {
        // Thumb length is track length times page over range: a track of 100, page 10 and range 50
        // gives 20. That result is then raised to at least half an arrow and to minThumb.
        bar.thumbSize = ::MulDiv(bar.secondArrowStart - bar.firstArrowEnd, bar.nPage, CapToInt(range));
        bar.thumbSize = std::max(bar.thumbSize, std::max(arrowSize / 2, minThumb));
    }
    bar.trackStart = bar.firstArrowEnd;
    bar.trackLength = std::max(0, bar.secondArrowStart - bar.firstArrowEnd - bar.thumbSize);
    // The thumb offset scales nPos - nMin by the free track over range minus page: an offset of
    // 20, a free track of 80 and a divisor of 40 put the thumb 40 pixels in. When the divisor is
    // 0, the thumb starts one pixel before the track.
    const int divisor = CapToInt(range - (bar.nPage != 0 ? bar.nPage : 1));
    if (divisor != 0)
        bar.thumbStart = bar.trackStart + ::MulDiv(bar.nPos - bar.nMin, bar.trackLength, divisor);
    else
        bar.thumbStart = bar.trackStart - 1;
    bar.thumbEnd = bar.thumbStart + bar.thumbSize;
}

int QTKHitTestScrollBar(const QTK_SKIN_SCROLLBAR& bar, POINT point)
{
    if (!bar.visible || !::PtInRect(&bar.rc, point))
        return 0;
    const int c = bar.vertical ? point.y : point.x;
    if (c < bar.firstArrowEnd)
        return QTK_SBHT_FIRSTARROW;
    if (c >= bar.secondArrowStart)
        return QTK_SBHT_SECONDARROW;
    if (c < bar.thumbStart)
        return QTK_SBHT_PAGEBEFORE;
    if (c < bar.thumbEnd)
        return QTK_SBHT_THUMB;
    return QTK_SBHT_PAGEAFTER;
}

int ScrollPosFromTrackPixel(const QTK_SKIN_SCROLLBAR& bar, int pixel)
{
    // The reverse of the layout: pixels before the track give nMin, and pixels at or past its end
    // give nMax - (nPage - 1).
    const int lastPage = bar.nPage > 0 ? bar.nPage - 1 : 0;
    if (pixel < bar.trackStart)
        return bar.nMin;
    if (pixel < bar.trackStart + bar.trackLength)
    {
        if (bar.trackLength == 0)
            return bar.nMin - 1;
        return bar.nMin + ::MulDiv(bar.nMax - lastPage - bar.nMin, pixel - bar.trackStart, bar.trackLength);
    }
    return bar.nMax - lastPage;
}
