#pragma once
// The skinned scroll bar's record: its extent, arrows, track and thumb in pixels, laid out from
// the bar's SCROLLINFO; the hit codes of its parts; and the position under a track pixel.
#include <windows.h>

// Scroll hit codes.
enum
{
    QTK_SBHT_FIRSTARROW = 60,    // line up / left
    QTK_SBHT_SECONDARROW = 61,   // line down / right
    QTK_SBHT_PAGEBEFORE = 62,    // page area before the thumb
    QTK_SBHT_PAGEAFTER = 63,     // page area after the thumb
    QTK_SBHT_THUMB = 64,
};

struct QTK_SKIN_SCROLLBAR
{
    int nMin, nMax, nPage, nPos;
    int start, end;              // along the axis
    int crossStart, crossEnd;    // across it
    int thumbSize;
    int firstArrowEnd, secondArrowStart;
    int savedThumbStart;
    int thumbEnd, thumbStart;
    int trackLength, trackStart;
    RECT rc;
    int hotPart;
    BOOL vertical;
    int barType;                 // SB_HORZ, SB_VERT or SB_CTL
    BOOL visible;
    BOOL sizeBox;                // a size box or size grip control: drawn as the SIZEBOX part alone
};

// Lays the record out over rect; arrowSize is the arrow length along the axis, minThumb the
// smallest thumb (16 pixels at 96 dpi).
void QTKLayoutScrollBar(const RECT& rect, QTK_SKIN_SCROLLBAR& bar, const SCROLLINFO& info, int arrowSize, int minThumb);
int QTKHitTestScrollBar(const QTK_SKIN_SCROLLBAR& bar, POINT point);
int ScrollPosFromTrackPixel(const QTK_SKIN_SCROLLBAR& bar, int pixel);
