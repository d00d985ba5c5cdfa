/*
 * Lays out measured control records as toolbar rows or columns, popup-menu columns and reducing
 * ribbon-like groups, writing rectangles and wrap and hidden flags back into the caller's vectors.
 * For a toolbar, QTKLayoutToolbar builds a CQTKToolbarLayout over the items. It picks the wrap
 * points with WrapControls (directly, through FitLength or through WrapSquarest), places the items
 * with SizeControls, and with commit moves them by the margins before AlignRows and
 * AlignRightAndStretch adjust them. The Stretch bit of the layout's mode is shared state:
 * WrapControls sets it whenever it wraps or hides an item, and QTKLayoutToolbar reports it back to
 * the caller. The group layout repeatedly lowers button styles, measures them through a callback
 * and re-places them until the length fits.
 */
#include "toolkit/commandbars/controls_layout.h"

#include <algorithm>

namespace
{
// Upper bound of the width searches in FitLength and WrapSquarest; it is the largest signed 16-bit
// value.
const int MaximumWrapWidth = 32767;
}

CQTKToolbarLayout::CQTKToolbarLayout(std::vector<QTKLayoutItem>& items, CSize separator, CSize spacing, int mode)
    : m_items(items), m_separator(separator), m_spacing(spacing), m_mode(mode)
{
}

// A group start is preceded by the separator size, any other item by the spacing. In column mode
// the along axis is vertical, so the cy parts are used.
int CQTKToolbarLayout::GapAlong(const QTKLayoutItem& item) const
{
    if (IsColumns())
        return item.beginGroup ? m_separator.cy : m_spacing.cy;
    return item.beginGroup ? m_separator.cx : m_spacing.cx;
}

int CQTKToolbarLayout::GapAcross(const QTKLayoutItem& item) const
{
    if (IsColumns())
        return item.beginGroup ? m_separator.cx : m_spacing.cx;
    return item.beginGroup ? m_separator.cy : m_spacing.cy;
}

// The first visible item always opens a line even without its wrap flag, because WrapControls
// never sets wrap on the first item.
bool CQTKToolbarLayout::StartsLine(int index, int firstVisible) const
{
    return index == firstVisible || m_items[index].wrap;
}

// Answers the number of rows (columns in column mode), which is 0 when no item is visible. An item
// wider than the width still gets a row of its own, because the first item of a row is always
// accepted.
int CQTKToolbarLayout::WrapControls(int width)
{
    const int count = (int)m_items.size();
    for (QTKLayoutItem& item : m_items) {
        // All outputs are recomputed on every call, so probing calls from FitLength and
        // WrapSquarest leave no stale flags behind.
        item.wrap = FALSE;
        item.hidden = FALSE;
    }
    int rows = 0;
    int x = 0;
    int rowStart = -1;
    bool hiding = false;
    for (int i = 0; i < count; ++i) {
        QTKLayoutItem& item = m_items[i];
        if (!item.visible)
            continue;
        if (hiding) {
            // Everything after an overflow stays hidden up to the next forced break.
            if (!item.forceWrap) {
                item.hidden = TRUE;
                continue;
            }
            hiding = false;
        }
        // A forced break opens a new row at once, even when the item would still fit; the wrap
        // flag is not set on the first row's item.
        if (rowStart < 0 || item.forceWrap) {
            if (rowStart >= 0)
                item.wrap = TRUE;
            ++rows;
            rowStart = i;
            x = Along(item);
            continue;
        }
        // Example: spacing 2, three items 30 wide, width 70: the second item gives 30+2+30=62 and
        // stays; the third gives 94 and breaks, starting row two at x=30.
        const int next = x + GapAlong(item) + Along(item);
        // In group-rows mode every group start after a row's first item breaks the row, whatever
        // space is left.
        const bool groupRow = (m_mode & QTKLayoutGroupRows) && item.beginGroup;
        if (next <= width && !groupRow) {
            x = next;
            continue;
        }
        // Stretch is only ever set here, never cleared, so callers that probe several widths must
        // clear it themselves.
        m_mode |= QTKLayoutStretch;
        if (m_mode & QTKLayoutHideOverflow) {
            item.hidden = TRUE;
            hiding = true;
            continue;
        }
        // Break before the start of the current group when the row has one, so that a group
        // moves to the next row whole.
        int breakAt = i;
        // Only group starts after the row's first item count, so a row that begins with its group
        // is split at the overflowing item instead. For an overflowing group start itself, k
        // starts at i and breakAt stays i.
        for (int k = i; k > rowStart; --k) {
            if (m_items[k].visible && m_items[k].beginGroup) {
                breakAt = k;
                break;
            }
        }
        m_items[breakAt].wrap = TRUE;
        ++rows;
        rowStart = breakAt;
        x = 0;
        // The new row's length is rebuilt from the items moved into it; the break item gets no
        // leading gap, because it now starts the row.
        for (int k = breakAt; k <= i; ++k) {
            if (!m_items[k].visible)
                continue;
            x += (k == breakAt ? 0 : GapAlong(m_items[k])) + Along(m_items[k]);
        }
    }
    return rows;
}

// Requires WrapControls to have run. Rows grow downward from y=0. Columns grow leftward, with the
// first column's right edge at x=0, so column rectangles have negative x until QTKLayoutToolbar
// shifts them by the width. Returns (0,0) when nothing is placed.
CSize CQTKToolbarLayout::SizeControls()
{
    const int count = (int)m_items.size();
    int firstVisible = -1;
    for (int i = 0; i < count && firstVisible < 0; ++i)
        if (m_items[i].visible && !m_items[i].hidden)
            firstVisible = i;
    if (firstVisible < 0)
        return CSize(0, 0);

    int lineStart = 0;       // position of the current line across the layout
    int along = 0;           // position of the next item along the current line
    int thickness = 0;       // tallest item of the current line (widest in columns)
    int maxAlong = 0;
    int lineFirst = firstVisible;
    // In columns each line's items are placed once its width is known.
    auto placeColumn = [&](int from, int to, int right, int width) {
        for (int k = from; k < to; ++k) {
            QTKLayoutItem& item = m_items[k];
            if (!item.visible || item.hidden)
                continue;
            item.rect.SetRect(right - width, item.rect.top, right - width + item.size.cx, item.rect.bottom);
        }
    };
    for (int i = firstVisible; i < count; ++i) {
        QTKLayoutItem& item = m_items[i];
        if (!item.visible || item.hidden)
            continue;
        if (i != firstVisible && item.wrap) {
            if (IsColumns()) {
                placeColumn(lineFirst, i, lineStart, thickness);
                // Example: first column 20 wide, next item a group start with separator cx 4: the
                // first column spans -20..0 and the next column's right edge becomes -24.
                lineStart -= thickness + GapAcross(item);
            } else {
                // The gap between rows is taken from the item that starts the new row, so a row
                // opened by a group start is separated by the separator height.
                lineStart += thickness + GapAcross(item);
            }
            along = 0;
            thickness = 0;
            lineFirst = i;
        } else if (i != firstVisible) {
            along += GapAlong(item);
        }
        if (IsColumns())
            item.rect.SetRect(0, along, 0, along + item.size.cy);
        else
            item.rect.SetRect(along, lineStart, along + item.size.cx, lineStart + item.size.cy);
        along += Along(item);
        thickness = std::max(thickness, Across(item));
        maxAlong = std::max(maxAlong, along);
    }
    if (IsColumns()) {
        placeColumn(lineFirst, count, lineStart, thickness);
        // lineStart is the right edge of the last column, so the width is its distance back to 0:
        // with columns 20 and 30 and gap 4, -(-24-30)=54.
        return CSize(-(lineStart - thickness), maxAlong);
    }
    return CSize(maxAlong, lineStart + thickness);
}

// Leaves the items wrapped but not placed. Each search probe calls WrapControls, so the result
// needs a final WrapControls at the chosen width.
void CQTKToolbarLayout::FitLength(int length)
{
    if (m_mode & QTKLayoutHideOverflow) {
        // Shrinking would never add a row here, only hide more: keep the length as it is.
        WrapControls(length);
        return;
    }
    int low = 0;
    int high;
    if (m_mode & QTKLayoutLengthIsHeight) {
        // The narrowest width whose rows still fit into the height.
        high = MaximumWrapWidth;
        // Finds the smallest width in 0..32767 whose placed height is at most the length; when
        // none fits, high stays at 32767.
        while (low < high) {
            const int middle = low + (high - low) / 2;
            WrapControls(middle);
            if (SizeControls().cy <= length)
                high = middle;
            else
                low = middle + 1;
        }
    } else {
        // The narrowest width that needs no more rows than the length itself.
        const int rows = WrapControls(length);
        high = std::max(length, 0);
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (WrapControls(middle) <= rows)
                high = middle;
            else
                low = middle + 1;
        }
    }
    // The probes above leave their marks in the mode; only the final wrap decides.
    const int keep = m_mode & ~QTKLayoutStretch;
    // keep has no Stretch bit, so after the final wrap the mode's Stretch bit is set exactly when
    // that wrap broke or hid an item.
    m_mode &= ~QTKLayoutStretch;
    WrapControls(high);
    m_mode |= keep;
}

// A first layout at the MRU width is kept, after rewrapping at the width it came out at, unless it
// is more than three times taller than wide and the MRU width is below 1. Example: MRU width 0
// with items 10 wide gives one item per row; 3*10 < height triggers the search.
CSize CQTKToolbarLayout::WrapSquarest(int mruWidth)
{
    WrapControls(mruWidth);
    CSize size = SizeControls();
    if (!(3 * size.cx < size.cy && mruWidth < 1)) {
        WrapControls(size.cx);
        return SizeControls();
    }
    WrapControls(0);
    SizeControls();
    WrapControls(MaximumWrapWidth);
    SizeControls();
    // Bisection on the width: a layout narrower than high raises the lower bound, a wider one
    // lowers the upper bound, until it is square or the bounds meet.
    int low = 0;
    int high = MaximumWrapWidth;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        WrapControls(middle);
        size = SizeControls();
        // An exact square ends the search early with the items already wrapped and placed at that
        // width.
        if (size.cx == size.cy)
            return size;
        if (size.cx < size.cy)
            low = middle + 1;
        else
            high = middle;
    }
    // When no width gives a square, the items are rewrapped and placed at the final upper bound.
    WrapControls(high);
    return SizeControls();
}

// Lines run from a placed item up to the next placed item that has its wrap flag. Each line's
// extent is the union of its items' rectangles, taken before any centring moves them.
void CQTKToolbarLayout::AlignRows(const CRect& margins, CSize total, BOOL centre)
{
    const int count = (int)m_items.size();
    int i = 0;
    while (i < count) {
        if (!m_items[i].visible || m_items[i].hidden) {
            ++i;
            continue;
        }
        // One row (or column): from this item up to the next wrap.
        int end = i + 1;
        while (end < count && !(m_items[end].visible && !m_items[end].hidden && m_items[end].wrap))
            ++end;
        CRect line;
        bool any = false;
        for (int k = i; k < end; ++k) {
            const QTKLayoutItem& item = m_items[k];
            if (!item.visible || item.hidden)
                continue;
            if (!any)
                line = item.rect;
            else
                ::UnionRect(&line, &line, &item.rect);
            any = true;
        }
        // The row rectangle spans the whole content length along the layout and the line's own
        // extent across it.
        CRect rowRect = IsColumns() ? CRect(line.left, margins.top, line.right, margins.top + total.cy)
                                    : CRect(margins.left, line.top, margins.left + total.cx, line.bottom);
        for (int k = i; k < end; ++k) {
            QTKLayoutItem& item = m_items[k];
            if (!item.visible || item.hidden)
                continue;
            item.rowRect = rowRect;
            if (!centre)
                continue;
            // Example: a row 22 high starting at 10 and an item 16 high at 10 moves by
            // 10+(22-16)/2-10=3 pixels.
            if (IsColumns())
                ::OffsetRect(&item.rect, rowRect.left + (rowRect.Width() - item.rect.Width()) / 2 - item.rect.left, 0);
            else
                ::OffsetRect(&item.rect, 0, rowRect.top + (rowRect.Height() - item.rect.Height()) / 2 - item.rect.top);
        }
        i = end;
    }
}

// Needs AlignRows first, since the right packing stops at each item's rowRect.left. Does nothing
// in column mode or with no placed item.
void CQTKToolbarLayout::AlignRightAndStretch(int rowEnd)
{
    if (IsColumns())
        return;
    const int count = (int)m_items.size();
    int firstVisible = -1;
    for (int i = 0; i < count && firstVisible < 0; ++i)
        if (m_items[i].visible && !m_items[i].hidden)
            firstVisible = i;
    if (firstVisible < 0)
        return;
    auto placed = [&](int k) { return m_items[k].visible && !m_items[k].hidden; };

    // Right alignment: trailing items with the flag, packed against the end of the last row.
    int right = rowEnd;
    // The last row starts at the last placed item carrying a wrap flag, or at the first visible
    // item.
    int lastRowStart = firstVisible;
    for (int k = firstVisible; k < count; ++k)
        if (placed(k) && m_items[k].wrap)
            lastRowStart = k;
    // Walks back from the end and packs only the unbroken right-aligned tail of the last row. It
    // stops at the first item without the flag, at an item that would pass its row's left edge
    // (items already moved stay moved), or at the row's first item. Example: row end 200 and tail
    // widths 30 and 20 give 150..180 and 180..200.
    for (int k = count - 1; k >= lastRowStart; --k) {
        if (!placed(k))
            continue;
        QTKLayoutItem& item = m_items[k];
        if (!item.rightAlign)
            break;
        const int left = right - item.rect.Width();
        if (left < item.rowRect.left)
            break;
        ::OffsetRect(&item.rect, left - item.rect.left, 0);
        right = left;
        if (StartsLine(k, firstVisible))
            break;
    }

    // Stretching, row by row from the last.
    int rowLast = count - 1;
    while (rowLast >= firstVisible) {
        int rowFirst = rowLast;
        // Scans back to the row's first placed line start; rowFirst may land on an unplaced index
        // only when it reaches firstVisible.
        while (rowFirst > firstVisible && !(placed(rowFirst) && StartsLine(rowFirst, firstVisible)))
            --rowFirst;
        // The free space ends at the last item before the right-aligned tail.
        int tailStart = rowLast + 1;
        for (int k = rowLast; k >= rowFirst; --k) {
            if (!placed(k))
                continue;
            if (!m_items[k].rightAlign)
                break;
            tailStart = k;
        }
        int contentEnd = -1;
        int stretchers = 0;
        for (int k = rowFirst; k < tailStart; ++k) {
            if (!placed(k))
                continue;
            contentEnd = std::max(contentEnd, (int)m_items[k].rect.right);
            if (m_items[k].stretch)
                ++stretchers;
        }
        // The free space ends at the leftmost tail item, or at the row end when the row has no
        // right-aligned tail.
        int end = rowEnd;
        for (int k = tailStart; k <= rowLast; ++k)
            if (placed(k))
                end = std::min(end, (int)m_items[k].rect.left);
        int free = end - contentEnd;
        // Rows without stretchers, without placed content before the tail, or without room are
        // left as they are.
        if (stretchers > 0 && contentEnd >= 0 && free > 0) {
            int shift = 0;
            for (int k = rowFirst; k < tailStart; ++k) {
                if (!placed(k))
                    continue;
                QTKLayoutItem& item = m_items[k];
                ::OffsetRect(&item.rect, shift, 0);
                if (item.stretch) {
                    // The remaining space is divided by the remaining stretchers, so the rounding
                    // remainder goes to the later ones: free 10 over three gives 3, 3, 4. Items
                    // after a stretcher move right by everything added before them.
                    const int add = free / stretchers;
                    item.rect.right += add;
                    shift += add;
                    free -= add;
                    --stretchers;
                }
            }
        }
        rowLast = rowFirst - 1;
    }
}

// Returns the size including the margins, and writes the items' geometry in every case. Only with
// QTKLayoutCommit are the items moved into the bar and aligned within their rows.
CSize QTKLayoutToolbar(std::vector<QTKLayoutItem>& items, CSize separator, CSize spacing, int length, int& mode,
                       const CRect& margins, int minimum, int mruWidth, CSize emptySize, const CRect& alignMargins,
                       BOOL centreInRows)
{
    const int marginsX = margins.left + margins.right;
    const int marginsY = margins.top + margins.bottom;
    bool anyVisible = false;
    for (const QTKLayoutItem& item : items)
        anyVisible = anyVisible || item.visible;
    // A bar with no visible item skips the layout; the minimum applies across the dock direction,
    // that is to the height when docked horizontally and to the width otherwise.
    if (!anyVisible) {
        CSize size(emptySize.cx + marginsX, emptySize.cy + marginsY);
        if (mode & QTKLayoutHorizontalDock)
            size.cy = std::max((int)size.cy, minimum);
        else
            size.cx = std::max((int)size.cx, minimum);
        return size;
    }

    // The layout starts without Stretch, so its Stretch bit afterwards means only that something
    // was wrapped or hidden; given keeps the caller's own request.
    CQTKToolbarLayout layout(items, separator, spacing, mode & ~QTKLayoutStretch);
    const int given = mode & QTKLayoutStretch;
    CSize size;
    if (mode & QTKLayoutGroupRows) {
        size = layout.WrapSquarest(mruWidth);
    } else {
        // Docked bars wrap straight at the length minus the margins on that axis; only floating
        // bars search for the narrowest fitting width.
        if (mode & QTKLayoutHorizontalDock)
            layout.WrapControls(length - marginsX);
        else if (mode & QTKLayoutVertical)
            layout.WrapControls(length - marginsY);
        else
            layout.FitLength(length - ((mode & QTKLayoutLengthIsHeight) ? marginsY : marginsX));
        size = layout.SizeControls();
    }
    // On return Stretch is set when the caller asked for it or the layout wrapped or hid a
    // control.
    mode = (mode & ~QTKLayoutStretch) | given | (layout.Mode() & QTKLayoutStretch);

    if (mode & QTKLayoutHorizontalDock)
        size.cy = std::max((int)size.cy, minimum - marginsY);
    else
        size.cx = std::max((int)size.cx, minimum - marginsX);
    // Because wrapping also sets Stretch, a wrapped bar is always lengthened to the full length
    // minus the margins.
    if (mode & QTKLayoutStretch) {
        if (layout.IsColumns())
            size.cy = std::max((int)size.cy, length - marginsY);
        else
            size.cx = std::max((int)size.cx, length - marginsX);
    }

    if (!(mode & QTKLayoutCommit))
        return CSize(size.cx + marginsX, size.cy + marginsY);

    // Columns were placed with negative x, so adding the content width moves the first column's
    // right edge to the right margin.
    const int offsetX = margins.left + (layout.IsColumns() ? size.cx : 0);
    for (QTKLayoutItem& item : items)
        if (item.visible && !item.hidden)
            ::OffsetRect(&item.rect, offsetX, margins.top);
    layout.AlignRows(alignMargins, size, centreInRows);
    // Right alignment and stretching run only when rows are centred.
    if (centreInRows)
        layout.AlignRightAndStretch(alignMargins.left + size.cx);
    return CSize(size.cx + marginsX, size.cy + marginsY);
}

// Places each visible item top-down in columns starting at the top-left border. A column closes
// when the item forces a wrap or would pass the maximum height, and every item of a closed column
// is widened to the column's widest item. Returns the size including the borders.
CSize QTKLayoutPopup(std::vector<QTKLayoutItem>& items, const QTKPopupLayoutParams& params, BOOL& wrapped)
{
    const CRect& borders = params.borders;
    wrapped = FALSE;
    int x = borders.left;
    int y = borders.top;
    int columnWidth = 0;
    int columnFirst = 0;
    int tallest = 0;
    bool first = true;
    const int count = (int)items.size();
    // Without a resize gripper, no item is wider than a third of the work area's right coordinate:
    // 1920 caps widths at 640.
    const int widthCap = (int)(params.workAreaRight * 0.3333333333333333);

    auto closeColumn = [&](int from, int to, int width) {
        for (int k = from; k < to; ++k)
            if (items[k].visible)
                items[k].rect.right = items[k].rect.left + width;
    };
    for (int i = 0; i < count; ++i) {
        QTKLayoutItem& item = items[i];
        item.wrap = FALSE;
        item.hidden = FALSE;
        if (!item.visible)
            continue;
        int width = item.size.cx;
        if (!params.hasResizeGripper)
            width = std::min(width, widthCap);
        // Example: maximum height 400 and bottom border 2: an item 22 high at y=380 ends at 402 >
        // 398 and starts the next column.
        const bool byHeight =
            params.maximumHeight > 0 && y + item.size.cy > params.maximumHeight - borders.bottom;
        if (!first && (item.forceWrap || byHeight)) {
            closeColumn(columnFirst, i, columnWidth);
            // A group start that opens a column adds the separator width before it instead of the
            // separator height above it.
            x += columnWidth + (item.beginGroup ? params.separator.cx : 0);
            y = borders.top;
            columnWidth = 0;
            columnFirst = i;
            item.wrap = TRUE;
            wrapped = TRUE;
        } else if (!first && item.beginGroup) {
            y += params.separator.cy;
        }
        item.rect.SetRect(x, y, x + width, y + item.size.cy);
        columnWidth = std::max(columnWidth, width);
        y += item.size.cy;
        tallest = std::max(tallest, y - (int)borders.top);
        first = false;
    }
    // A width in 1..29999 overrides the last column's measured width, net of the side borders.
    if (params.width > 0 && params.width < 30000)
        columnWidth = params.width - borders.left - borders.right;
    closeColumn(columnFirst, count, columnWidth);
    // With no visible item the content width is 0, so the minimum content size decides the result.
    const int totalWidth = first ? 0 : x + columnWidth - borders.left;
    for (QTKLayoutItem& item : items)
        if (item.visible)
            item.rowRect.SetRect(item.rect.left, borders.top, item.rect.right, borders.top + tallest);
    return CSize(borders.left + borders.right + std::max(totalWidth, (int)params.minimumContent.cx),
                 borders.top + borders.bottom + (tallest ? tallest : params.minimumContent.cy));
}

namespace
{
// A group start moves the next column this far on (a fixed gap, not scaled).
const int kGroupGap = 6;

// Calls the measure callback only for visible items whose size does not already belong to their
// current style.
void MeasureIfNeeded(std::vector<QTKGroupLayoutItem>& items, QTKGroupMeasure measure, void* context)
{
    for (size_t i = 0; i < items.size(); ++i) {
        QTKGroupLayoutItem& item = items[i];
        if (item.visible && !item.measured) {
            item.size = measure(context, (int)i, item.style);
            item.measured = TRUE;
        }
    }
}

void SetStyle(QTKGroupLayoutItem& item, int style)
{
    // Only a real style change drops the cached size, so setting the same style again costs no
    // measurement.
    if (item.style != style) {
        item.style = style;
        item.measured = FALSE;
    }
}

// The start of the last run of three consecutive visible items of the style, of which only the
// first may begin a group (and, when asked, of equal length); -1 when there is none.
int LastRunOfThree(const std::vector<QTKGroupLayoutItem>& items, int style, bool equalLength)
{
    std::vector<int> visible;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].visible && !items[i].hidden)
            visible.push_back((int)i);
    // Scanning from the end finds the last run; with fewer than three placed items the loop never
    // runs.
    for (int k = (int)visible.size() - 3; k >= 0; --k) {
        const QTKGroupLayoutItem& a = items[visible[k]];
        const QTKGroupLayoutItem& b = items[visible[k + 1]];
        const QTKGroupLayoutItem& c = items[visible[k + 2]];
        if (a.style != style || b.style != style || c.style != style || b.beginGroup || c.beginGroup)
            continue;
        if (equalLength && !(a.size.cx == b.size.cx && b.size.cx == c.size.cx))
            continue;
        return visible[k];
    }
    return -1;
}
} // namespace

// Columns start at x=0 and fill from y=0; the first placed item never opens a column.
CSize QTKMeasureGroupLayout(std::vector<QTKGroupLayoutItem>& items, int columnHeight)
{
    int columnLeft = 0;    // left edge of the current column
    int columnWidth = 0;   // widest item of the current column
    int y = 0;             // bottom of the last item in the current column
    int height = columnHeight;
    bool first = true;
    for (QTKGroupLayoutItem& item : items) {
        if (!item.visible || item.hidden)
            continue;
        // An item goes under the previous one only if it neither starts a group nor has style 4
        // and its bottom stays within the column height; otherwise it opens a new column, so every
        // style-4 item stands alone at the top of a column.
        const bool fitsUnder = !first && !item.beginGroup && item.style != 4 && y + item.size.cy <= columnHeight;
        if (!fitsUnder && !first) {
            columnLeft += columnWidth + (item.beginGroup ? kGroupGap : 0);
            columnWidth = 0;
            y = 0;
        }
        item.rect.SetRect(columnLeft, y, columnLeft + item.size.cx, y + item.size.cy);
        y += item.size.cy;
        columnWidth = std::max(columnWidth, (int)item.size.cx);
        height = std::max(height, y);
        first = false;
    }
    return CSize(columnLeft + columnWidth, height);
}

// Every call starts from large buttons (style 4) where a large icon exists and style 3 elsewhere,
// with nothing hidden. Sizes are remeasured only for items whose style changed.
CSize QTKLayoutReducingGroups(std::vector<QTKGroupLayoutItem>& items, int available, int columnHeight, int& mode,
                              QTKGroupMeasure measure, void* context)
{
    for (QTKGroupLayoutItem& item : items) {
        item.hidden = FALSE;
        if (item.visible)
            SetStyle(item, item.hasLargeIcon ? 4 : 3);
    }
    MeasureIfNeeded(items, measure, context);
    CSize size = QTKMeasureGroupLayout(items, columnHeight);
    if (size.cx <= available)
        return size;

    // Large runs are reduced before small runs. Each pass lowers the style of up to three items (4
    // to 3 or 3 to 2), so the loop ends when no qualifying run remains.
    while (size.cx >= available) {
        int run = LastRunOfThree(items, 4, false);
        int newStyle = 3;
        if (run < 0) {
            run = LastRunOfThree(items, 3, true);
            newStyle = 2;
        }
        if (run < 0)
            break;
        int changed = 0;
        // Changes the run's first three placed items starting at its index, skipping items that
        // are not placed.
        for (size_t i = (size_t)run; i < items.size() && changed < 3; ++i) {
            if (!items[i].visible || items[i].hidden)
                continue;
            SetStyle(items[i], newStyle);
            ++changed;
        }
        MeasureIfNeeded(items, measure, context);
        size = QTKMeasureGroupLayout(items, columnHeight);
    }

    // Hiding uses the rectangles of the last layout; the first visible item is never hidden, and
    // the others that end past the length are set to style 2 and left out of the final layout,
    // which sets Stretch.
    if (size.cx > available && (mode & QTKLayoutHideOverflow)) {
        bool first = true;
        for (QTKGroupLayoutItem& item : items) {
            if (!item.visible)
                continue;
            if (!first && item.rect.right > available) {
                SetStyle(item, 2);
                item.hidden = TRUE;
            }
            first = false;
        }
        MeasureIfNeeded(items, measure, context);
        size = QTKMeasureGroupLayout(items, columnHeight);
        mode |= QTKLayoutStretch;
    }
    return size;
}
