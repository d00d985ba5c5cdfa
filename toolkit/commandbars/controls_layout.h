// Geometry of a control collection's toolbar and popup layouts over plain records: wrapping into
// rows or columns, fitting to a length, the squarest search, row alignment, right alignment and
// stretching, and the popup columns. The collection measures its controls into records, runs the
// layout and writes the results back (controls.cpp); keeping the geometry apart lets it be checked
// with fixed sizes, independent of fonts and themes.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/geometry.h"

// Layout mode bits of CalcDynamicSize.
enum : int
{
    QTKLayoutStretch = 0x01,         // stretch to the length; on return: controls were wrapped or hidden
    QTKLayoutUseMRUWidth = 0x04,
    QTKLayoutHorizontalDock = 0x08,
    QTKLayoutVertical = 0x10,        // controls in columns
    QTKLayoutLengthIsHeight = 0x20,
    QTKLayoutCommit = 0x40,
    QTKLayoutHideOverflow = 0x80,
    QTKLayoutGroupRows = 0x100,      // a new row at every group start
};

// One control as the layouts see it. The inputs come from the control; the outputs are written
// by the layouts and copied back by the collection.
struct QTKLayoutItem
{
    // inputs
    CSize size;
    BOOL visible = TRUE;
    BOOL beginGroup = FALSE;
    BOOL forceWrap = FALSE;    // control flag 0x80: always starts a new row or column
    BOOL rightAlign = FALSE;   // control flag 0x01
    BOOL stretch = FALSE;      // control flag 0x20
    // outputs
    BOOL wrap = FALSE;
    BOOL hidden = FALSE;       // did not fit (mode 0x80)
    CRect rect;
    CRect rowRect;
};

// The toolbar layout of one pass. The gaps are the separator size (between controls split by a
// group start) and the bar's control spacing (between all others).
class CQTKToolbarLayout
{
public:
    CQTKToolbarLayout(std::vector<QTKLayoutItem>& items, CSize separator, CSize spacing, int mode);

    // Wraps the visible items at the width (a height in column mode); the number of rows.
    int WrapControls(int width);
    // Places the wrapped items (columns from right to left in column mode); the extent.
    CSize SizeControls();
    // Wraps at the narrowest width that keeps what the length allows (see the .cpp).
    void FitLength(int length);
    // Mode 0x100: wraps at the MRU width, then looks for the squarest layout when that comes out
    // tall and narrow and no MRU width is kept; the extent.
    CSize WrapSquarest(int mruWidth);
    // Gives each item its row rectangle and, unless told not to, centres it across its row.
    void AlignRows(const CRect& margins, CSize total, BOOL centre);
    // Packs trailing right-aligned items to the end of the last row and shares each row's free
    // space among its stretching items (horizontal rows only).
    void AlignRightAndStretch(int rowEnd);

    int Mode() const { return m_mode; }
    BOOL IsColumns() const { return (m_mode & QTKLayoutVertical) != 0; }

private:
    int Along(const QTKLayoutItem& item) const { return IsColumns() ? item.size.cy : item.size.cx; }
    int Across(const QTKLayoutItem& item) const { return IsColumns() ? item.size.cx : item.size.cy; }
    int GapAlong(const QTKLayoutItem& item) const;
    int GapAcross(const QTKLayoutItem& item) const;
    bool StartsLine(int index, int firstVisible) const;

    std::vector<QTKLayoutItem>& m_items;
    CSize m_separator;
    CSize m_spacing;
    int m_mode;
};

// The whole toolbar layout of CalcDynamicSize except the reducing group layout: fills the items'
// outputs (with commit) and returns the size including the margins. `mode` receives bit 0x01 when
// controls were wrapped or hidden. `emptySize` is the size of a bar without visible controls.
CSize QTKLayoutToolbar(std::vector<QTKLayoutItem>& items, CSize separator, CSize spacing, int length, int& mode,
                       const CRect& margins, int minimum, int mruWidth, CSize emptySize, const CRect& alignMargins,
                       BOOL centreInRows);

// Inputs of the popup-menu layout besides the items.
struct QTKPopupLayoutParams
{
    int workAreaRight = 0;       // right coordinate of the work area (a third of it caps widths)
    CSize separator;
    int maximumHeight = 0;       // 0: no column break by height
    int width = 0;               // 1..29999: fixes the last column's width
    CRect borders;
    BOOL hasResizeGripper = FALSE;
    CSize minimumContent;        // content size of an empty popup (24 x 22 at 96 dpi)
};

// Lays the items out in columns; `wrapped` tells whether more than one column came out.
CSize QTKLayoutPopup(std::vector<QTKLayoutItem>& items, const QTKPopupLayoutParams& params, BOOL& wrapped);

// One control of the reducing group layout: its button style and its size in that style.
struct QTKGroupLayoutItem
{
    BOOL visible = TRUE;
    BOOL beginGroup = FALSE;
    BOOL hasLargeIcon = FALSE;
    int style = 3;
    CSize size;              // measured in `style`
    BOOL measured = FALSE;   // `size` belongs to `style`
    // outputs
    BOOL hidden = FALSE;
    CRect rect;
};

// Places the items in columns of the given height (style 4 and group starts open new columns,
// a group start 6 px further on); the total length and height (at least the column height).
CSize QTKMeasureGroupLayout(std::vector<QTKGroupLayoutItem>& items, int columnHeight);

// Measures an item in its current style (called only when the style changed since the last time).
typedef CSize (*QTKGroupMeasure)(void* context, int index, int style);

// The reducing group layout: large buttons where a large icon exists, then runs of three large
// buttons made small, then runs of three equal small buttons made icon-only, until the length
// fits; with mode 0x80 whatever still does not fit is hidden. Returns the extent.
CSize QTKLayoutReducingGroups(std::vector<QTKGroupLayoutItem>& items, int available, int columnHeight, int& mode,
                              QTKGroupMeasure measure, void* context);
