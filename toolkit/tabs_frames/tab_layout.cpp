/*
 * Lays out a tab strip: the paint manager resets the tab manager's header, control and client
 * rectangles and its rows, lets its appearance place the items, then adjusts the client rect. The
 * theme appearance does this through a short-lived CQTKTabStripLayout, whose Reposition handles
 * hidden tabs, the single-line layouts (plain, compressed, rotated) and the scroll offset, and
 * hands the multi-row layout to RepositionMultiRow. That path splits the items into rows with
 * AssignRows, using either a balanced greedy fill or the backtracking FillRows, may stretch rows
 * to full width, and places each row. Item lengths are measured again on each layout with tabs
 * shown and then shrunk or stretched in place.
 */
#include "toolkit/tabs_frames/tab_layout.h"

#include <algorithm>

#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

// ---------------------------------------------------------------------------------------------
// The entries of the paint manager and of the appearance base

void CQTKTabPaintManager::RepositionTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // Everything is reset to one row, with every item on row 0 and the client equal to the
    // control, so an appearance that leaves rows alone still gets a consistent state.
    pTabManager->m_rcHeaderRect.SetRectEmpty();
    pTabManager->m_rcControl = rcControl;
    pTabManager->m_rcClient = rcControl;
    pTabManager->m_pRowIndexer->SetRowCount(1);
    for (int i = 0; i < pTabManager->GetItemCount(); ++i)
        pTabManager->GetItem(i)->m_nRow = 0;
    if (m_pAppearance)
        m_pAppearance->RepositionTabControl(pTabManager, pDC, rcControl);
    // This adjusts whatever client rect the appearance left.
    AdjustClientRect(pTabManager, pTabManager->m_rcClient);
}

void CQTKTabPaintManagerTheme::RepositionTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    CQTKTabStripLayout(this, pTabManager, pDC).Reposition(rcControl);
}

void CQTKTabPaintManager::EnsureVisible(CQTKTabManager* pTabManager, CQTKTabManagerItem* pItem)
{
    const CRect header = pTabManager->m_rcHeaderRect;
    const CRect rcItem = pItem->GetRect();
    // Nothing scrolls when either rect is empty or in the compressed layout.
    if (header.IsRectEmpty() || rcItem.IsRectEmpty() || m_nLayout == QTKTabLayoutCompressed)
        return;
    const CRect margin = m_pAppearance ? m_pAppearance->GetHeaderMargin() : CRect(0, 0, 0, 0);
    const int offset = pTabManager->GetScrollOffset();
    if (pTabManager->IsHorizontal())
    {
        // Changing the offset by some amount moves every item by that amount, so an item starting
        // before the header is brought to sit margin.left past its start, and one running past the
        // end is brought to end 2 pixels inside it. With header.left 0, margin.left 4, offset -50
        // and item left -10, the new offset is -36, which puts the item at x = 4. The vertical
        // case uses the same rule on top and bottom.
        if (rcItem.left < header.left)
            pTabManager->SetScrollOffset(offset - rcItem.left + margin.left + header.left);
        else if (rcItem.right > header.right)
            pTabManager->SetScrollOffset(offset - rcItem.right + header.right - 2);
    }
    else
    {
        if (rcItem.top < header.top)
            pTabManager->SetScrollOffset(offset - rcItem.top + margin.left + header.top);
        else if (rcItem.bottom > header.bottom)
            pTabManager->SetScrollOffset(offset - rcItem.bottom + header.bottom - 2);
    }
}

// ---------------------------------------------------------------------------------------------
// CQTKTabStripLayout

CQTKTabStripLayout::CQTKTabStripLayout(CQTKTabPaintManagerTheme* pAppearance, CQTKTabManager* pTabManager, CDC* pDC)
    : m_pAppearance(pAppearance), m_pPaintManager(pAppearance->GetPaintManager()), m_pTabManager(pTabManager),
      m_pDC(pDC)
{
}

int CQTKTabStripLayout::RowCount() const
{
    return m_pTabManager->GetRowIndexer()->GetRowCount();
}

CRect CQTKTabStripLayout::HeaderWithButtons(CRect rcControl)
{
    const CRect header = m_pAppearance->GetHeaderRect(rcControl, m_pTabManager);
    // The far edge is trimmed by one pixel, then the buttons are placed from last to first, each
    // taking room from rc. If none changed rc, the untrimmed header is returned, so the trim only
    // stays when buttons took space.
    CRect rc = header;
    if (m_pTabManager->IsHorizontal())
        rc.right -= 1;
    else
        rc.bottom -= 1;
    const CRect before = rc;
    CQTKTabManagerNavigateButtons& buttons = m_pTabManager->GetNavigateButtons();
    for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i)
        buttons[i]->PlaceInHeader(rc);
    return rc == before ? header : rc;
}

void CQTKTabStripLayout::ShrinkItems(int nAvailable)
{
    const int count = m_pTabManager->GetItemCount();
    if (count == 0 || nAvailable >= m_pTabManager->GetItemsLength())
        return;
    // A single item takes all the available length.
    if (count == 1)
    {
        m_pTabManager->GetItem(0)->m_nLength = nAvailable;
        return;
    }
    // The shortest items keep their length while it stays under an even share of what is left, and
    // the rest split the remainder evenly. For lengths 20, 50 and 60 in 90, the 20 stays (3*20 <
    // 90, leaving 70), then the 50 and the 60 each get 35.
    std::vector<CQTKTabManagerItem*> sorted;
    for (int i = 0; i < count; ++i)
        sorted.push_back(m_pTabManager->GetItem(i));
    std::stable_sort(sorted.begin(), sorted.end(), [](const CQTKTabManagerItem* a, const CQTKTabManagerItem* b) {
        return a->m_nLength < b->m_nLength;
    });
    int left = nAvailable;
    int d = count;
    size_t i = 0;
    while (i < sorted.size() && d * sorted[i]->m_nLength < left)
    {
        left -= sorted[i]->m_nLength;
        --d;
        ++i;
    }
    for (; i < sorted.size(); ++i)
    {
        // Integer remainders pass on to the later, longer items, so the shares add up to exactly
        // what was left.
        const int share = left / d;
        sorted[i]->m_nLength = share;
        left -= share;
        --d;
    }
}

void CQTKTabStripLayout::Reposition(CRect rc)
{
    CQTKTabManager* T = m_pTabManager;
    const int position = T->GetPosition();
    const int layout = T->GetLayout();
    if (T->HasStaticFrame())
        DeflateRectByPosition(rc, 2, 1, 2, 2, position);
    DeflateRectByPosition(rc, m_pPaintManager->m_rcControlMargin, position);

    const int count = T->GetItemCount();
    if (!m_pPaintManager->m_bShowTabs)
    {
        for (int i = 0; i < count; ++i)
            T->GetItem(i)->SetItemRect(0, 0, 0, 0);
        CQTKTabManagerNavigateButtons& buttons = T->GetNavigateButtons();
        for (INT_PTR i = 0; i < buttons.GetSize(); ++i)
            buttons[i]->SetButtonRect(0, 0, 0, 0);
        T->m_rcHeaderRect.SetRectEmpty();
        return;
    }
    if (layout == QTKTabLayoutMultiRow)
    {
        RepositionMultiRow(rc);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        CQTKTabManagerItem* pItem = T->GetItem(i);
        // Hidden items get length 0. Visible ones get their measured length in both fields, with
        // item spacing added only to m_nLength, so m_nContentLength stays the bare content.
        const int length = pItem->m_bVisible ? m_pAppearance->GetItemLength(m_pDC, pItem) : 0;
        pItem->m_nLength = pItem->m_nContentLength = length;
        if (pItem->m_bVisible)
            pItem->m_nLength += m_pPaintManager->m_nItemSpacing;
    }
    T->m_rcHeaderRect = m_pAppearance->GetHeaderRect(rc, T);
    // With no items, only the header and its buttons are set.
    if (count == 0)
    {
        T->m_rcHeaderRect = HeaderWithButtons(rc);
        return;
    }

    const CRect M = m_pAppearance->GetHeaderMargin();
    const int H = m_pAppearance->GetRowHeight(T);
    const BOOL horizontal = T->IsHorizontal();
    CQTKTabManagerNavigateButtons& buttons = T->GetNavigateButtons();

    if (layout == QTKTabLayoutCompressed)
    {
        // The compressed length runs along the strip minus both header margins; the buttons adjust
        // it, last to first, before the items are shrunk into it.
        int available = horizontal ? rc.Width() - M.left - M.right : rc.Height() - M.left - M.right;
        for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i)
            buttons[i]->AdjustLength(available);
        ShrinkItems(available);
    }
    CRect header = HeaderWithButtons(rc);
    T->m_rcHeaderRect = header;
    // A negative offset is reconsidered when the tabs, shifted by it, would end short of the
    // usable header length, and the header is then built again for the new offset.
    if (T->m_nScrollOffset < 0)
    {
        const int L = T->GetItemsLength();
        const int W = horizontal ? header.Width() - M.left - M.right : header.Height() - M.left - M.right;
        if (L + T->m_nScrollOffset < W)
        {
            T->m_nScrollOffset = W - L < 1 ? W - L : 0;
            header = HeaderWithButtons(rc);
            T->m_rcHeaderRect = header;
        }
    }

    if (horizontal)
    {
        // The row is measured from rc.bottom for a bottom strip and from rc.top otherwise.
        const int top = position == QTKTabPositionBottom ? rc.bottom - M.top - H : rc.top + M.top;
        const int bottom = top + H;
        int x = header.left + T->m_nScrollOffset + M.left;
        for (int i = 0; i < count; ++i)
        {
            CQTKTabManagerItem* pItem = T->GetItem(i);
            const int length = pItem->m_nLength;
            // Rotated tabs take H along the strip and their length across it, anchored M.bottom
            // inside the header's top for a bottom strip and its bottom otherwise. Hidden items
            // are skipped and keep their old rects.
            if (layout == QTKTabLayoutRotated)
            {
                if (!pItem->m_bVisible)
                    continue;
                if (position == QTKTabPositionBottom)
                {
                    const int t0 = header.top + M.bottom;
                    pItem->SetItemRect(x, t0, x + H, t0 + length);
                }
                else
                {
                    const int b = header.bottom - M.bottom;
                    pItem->SetItemRect(x, b - length, x + H, b);
                }
                x += H;
            }
            else
            {
                // Hidden items have length 0, so they get empty rects at the current x.
                pItem->SetItemRect(x, top, x + length, bottom);
                x += length;
            }
        }
    }
    else
    {
        // This is the same placement on the other axis, measured from rc.right for a right strip
        // and from rc.left otherwise.
        const int left = position == QTKTabPositionRight ? rc.right - M.top - H : rc.left + M.top;
        const int right = left + H;
        int y = header.top + T->m_nScrollOffset + M.left;
        for (int i = 0; i < count; ++i)
        {
            CQTKTabManagerItem* pItem = T->GetItem(i);
            const int length = pItem->m_nLength;
            if (layout == QTKTabLayoutRotated)
            {
                if (!pItem->m_bVisible)
                    continue;
                if (position == QTKTabPositionRight)
                {
                    const int l0 = header.left + M.bottom;
                    pItem->SetItemRect(l0, y, l0 + length, y + H);
                }
                else
                {
                    const int rt = header.right - M.bottom;
                    pItem->SetItemRect(rt - length, y, rt, y + H);
                }
                y += H;
            }
            else
            {
                pItem->SetItemRect(left, y, right, y + length);
                y += length;
            }
        }
    }
}

void CQTKTabStripLayout::RepositionMultiRow(CRect rc)
{
    CQTKTabManager* T = m_pTabManager;
    T->m_rcHeaderRect = HeaderWithButtons(rc);
    T->m_nScrollOffset = 0;
    const int count = T->GetItemCount();
    if (count == 0)
        return;
    const int position = T->GetPosition();
    const BOOL horizontal = T->IsHorizontal();
    const CRect M = m_pAppearance->GetHeaderMargin();
    const int H = m_pAppearance->GetRowHeight(T);
    const int S = m_pAppearance->m_nRowSpacing;
    const CRect header = T->m_rcHeaderRect;
    // A header narrower than its margins has no room for any tab, not less than none: balanced
    // rows stretched to a negative width would turn their tabs inside out.
    const int W = std::max(0, static_cast<int>(horizontal ? header.Width() - M.right - M.left
                                                          : header.Height() - M.right - M.left));
    // AssignRows also measures every item again before any justification.
    const int n = AssignRows(W);
    CQTKTabManagerRowIndexer* pRows = T->GetRowIndexer();

    // Justification applies only with two or more rows: each item gets an even part of its row's
    // slack on top of its length. For row lengths 30 and 20 in W 100, the first becomes
    // (100-50)/2+30 = 55 and the second (45-20)/1+20 = 45, filling all 100.
    if (n >= 2 && m_pPaintManager->m_bMultiRowJustified)
    {
        for (int row = 0; row < n; ++row)
        {
            const CQTKTabManagerRowIndexer::Row& range = pRows->GetRow(row);
            int sum = 0;
            for (int i = range.nFirst; i <= range.nLast; ++i)
                sum += T->GetItem(i)->m_nLength;
            int width = W;
            int k = range.nLast - range.nFirst + 1;
            for (int i = range.nFirst; i <= range.nLast; ++i, --k)
            {
                CQTKTabManagerItem* pItem = T->GetItem(i);
                const int length = pItem->m_nLength;
                pItem->m_nLength = (width - sum) / k + length;
                width -= pItem->m_nLength;
                sum -= length;
            }
        }
    }

    for (int row = 0; row < n; ++row)
    {
        const CQTKTabManagerRowIndexer::Row& range = pRows->GetRow(row);
        int across;  // the row's edge across the strip
        // Row 0 lies farthest from the edge the strip is measured from. Top tabs with n 3, H 20, S
        // 2 and rc.top + M.top at 0 put rows 0, 1 and 2 at 44, 22 and 0.
        switch (position)
        {
        case QTKTabPositionBottom:
            across = rc.bottom - M.top - n * H - (n - 1) * S + row * (S + H);
            break;
        case QTKTabPositionRight:
            across = rc.right - (n - 1) * S - n * H - M.top + row * (S + H);
            break;
        case QTKTabPositionLeft:
            across = rc.left + M.top + (n - 1) * (S + H) - row * (S + H);
            break;
        default:
            across = rc.top + M.top + (n - 1) * (S + H) - row * (S + H);
            break;
        }
        int along = (horizontal ? header.left : header.top) + M.left;
        for (int i = range.nFirst; i <= range.nLast; ++i)
        {
            CQTKTabManagerItem* pItem = T->GetItem(i);
            const int length = pItem->m_nLength;
            if (horizontal)
                pItem->SetItemRect(along, across, along + length, across + H);
            else
                pItem->SetItemRect(across, along, across + H, along + length);
            // Rows are written to the items here, after AssignRows may have swapped them.
            pItem->m_nRow = row;
            along += length;
        }
    }
    T->m_rcHeaderRect = HeaderWithButtons(rc);
}

namespace
{
// The most items a crossing row may take in the balanced fills.
int CrossingLimit(int count, int rows)
{
    // One row allows no crossing. Otherwise k starts at 1 and grows while m, which starts at count
    // - rows + 1 and drops by rows - 1 per step, still exceeds k, with k never passing rows - 1.
    // For count 10 and rows 3, m goes 8 to 6 and k ends at 2.
    if (rows <= 1)
        return 0;
    int k = 1;
    int m = count - rows + 1;
    while (m > k && k + 1 < rows)
    {
        m -= rows - 1;
        ++k;
    }
    return k;
}
} // namespace

int CQTKTabStripLayout::AssignRows(int nWidth)
{
    CQTKTabManager* T = m_pTabManager;
    const int count = T->GetItemCount();
    // The first pass measures every item and counts rows greedily. An item opens a new row only
    // when the current row is not empty and would overflow, so an item longer than nWidth still
    // gets a row. Lengths 60, 50 and 30 in width 100 give 2 rows and a total of 140.
    int n = 1;
    int sum = 0;
    int total = 0;
    std::vector<int> lengths(count);
    for (int i = 0; i < count; ++i)
    {
        CQTKTabManagerItem* pItem = T->GetItem(i);
        const int length = pItem->m_bVisible ? m_pAppearance->GetItemLength(m_pDC, pItem) : 0;
        pItem->m_nLength = pItem->m_nContentLength = length;
        lengths[i] = length;
        if (sum > 0 && sum + length > nWidth)
        {
            ++n;
            sum = length;
        }
        else
            sum += length;
        total += length;
    }
    const BOOL balance = m_pPaintManager->m_bMultiRowJustified;
    const BOOL backtracking = m_pPaintManager->m_bBacktrackingRowFill;

    // The trial fill counts passes from n down to 0 against the target. Within a pass, a row
    // holding fewer than k items may also take the item that crosses the target, except on the
    // pass where r is 0. When the items run out with r passes to spare, n drops by r.
    if (!backtracking && n > 1)
    {
        // A trial fill against the balanced width: fewer rows may do.
        const int target = balance ? std::min(total / n, nWidth) : nWidth;
        const int k = CrossingLimit(count, n);
        int start = 0;
        for (int r = n; r >= 0; --r)
        {
            if (start >= count)
            {
                if (r != 0)
                    n -= r;
                break;
            }
            int rowSum = 0;
            int inRow = 0;
            int i = start;
            while (i < count)
            {
                rowSum += lengths[i];
                if (rowSum > target)
                {
                    if (r != 0 && inRow < k)
                        ++i;
                    break;
                }
                ++i;
                ++inRow;
            }
            start = i;
        }
    }

    CQTKTabManagerRowIndexer* pRows = T->GetRowIndexer();
    pRows->SetRowCount(n);
    if (n == 1)
        return 1;
    // Row 0 starts as [0,0], and FillRows reads that nLast as the first item of row 0.
    pRows->GetRow(0).nFirst = 0;
    pRows->GetRow(0).nLast = 0;

    // Rows n-1 down to 1 are filled in item order, each stopping at the width and taking the
    // crossing item only while it holds fewer than k items; row 0 gets every item left, even past
    // the width. For 60, 50 and 30 with width 70 and k 1, row 1 is item 0 and row 0 holds items 1
    // and 2, totalling 80.
    if (!backtracking)
    {
        const int width = balance && total / n < nWidth ? total / n : nWidth;
        const int k = CrossingLimit(count, n);
        int next = 0;
        for (int row = n - 1; row >= 1; --row)
        {
            CQTKTabManagerRowIndexer::Row& range = pRows->GetRow(row);
            range.nFirst = next;
            int rowSum = 0;
            int inRow = 0;
            while (next < count)
            {
                if (rowSum + lengths[next] > width)
                {
                    if (inRow < k)
                    {
                        rowSum += lengths[next];
                        ++next;
                        ++inRow;
                    }
                    break;
                }
                rowSum += lengths[next];
                ++next;
                ++inRow;
            }
            range.nLast = next - 1;
        }
        pRows->GetRow(0).nFirst = next;
        pRows->GetRow(0).nLast = count - 1;
    }
    else
    {
        // The memo of failed row starts belongs to one fill, so it is cleared before each.
        m_failed.clear();
        FillRows(nWidth, 0, total);
    }

    CQTKTabManagerItem* pSelected = T->GetSelectedItem();
    // Unless the selection's row is fixed, the row recorded on the selected item is swapped into
    // row 0.
    if (!m_pPaintManager->m_bMultiRowFixedSelection && pSelected)
    {
        const int row = pSelected->m_nRow;
        if (row > 0 && row < n)
            std::swap(pRows->GetRow(0), pRows->GetRow(row));
    }
    return n;
}

BOOL CQTKTabStripLayout::FillRows(int nWidth, int nDepth, int nRemaining)
{
    CQTKTabManager* T = m_pTabManager;
    CQTKTabManagerRowIndexer* pRows = T->GetRowIndexer();
    const int n = pRows->GetRowCount();
    const int count = T->GetItemCount();
    const BOOL justified = m_pPaintManager->m_bMultiRowJustified;

    // One frame per row being filled: where its walk stands, what it holds and what was left for
    // it and the rows after it.
    struct Frame
    {
        int depth;
        int i;
        int sum;
        int remaining;
        int target;
    };
    // When justified, a row's target is an even share of what is left across the remaining rows,
    // capped at nWidth; 140 left over 2 rows gives 70. Its walk starts at the row's nLast, which
    // the caller or the parent row set to its first item.
    auto makeFrame = [&](int depth, int remaining) {
        const int target = justified ? std::min(remaining / (n - depth), nWidth) : nWidth;
        return Frame{depth, pRows->GetRow(depth).nLast, 0, remaining, target};
    };
    // Each key stands for a (row, first item) pair; since first runs from 0 to count,
    // depth*(count+1)+first is unique.
    auto failedKey = [count](int depth, int first) { return static_cast<long long>(depth) * (count + 1) + first; };

    std::vector<Frame> stack;
    stack.push_back(makeFrame(nDepth, nRemaining));
    // Set when the row above it returns to a frame: the row that started at the frame's tab failed.
    bool childFailed = false;
    while (!stack.empty())
    {
        Frame& f = stack.back();
        if (childFailed)
        {
            childFailed = false;
            m_failed.insert(failedKey(f.depth + 1, f.i));
            // The tab that would have started the next row joins this one, when it fits at all.
            if (f.sum + T->GetItem(f.i)->m_nLength > nWidth)
            {
                stack.pop_back();
                childFailed = true;
                continue;
            }
            pRows->GetRow(f.depth).nLast = f.i;
            T->GetItem(f.i)->m_nRow = f.depth;
            f.sum += T->GetItem(f.i)->m_nLength;
            ++f.i;
        }
        bool descended = false;
        bool failed = false;
        for (; f.i < count; ++f.i)
        {
            CQTKTabManagerItem* pItem = T->GetItem(f.i);
            const int length = pItem->m_nLength;
            // Zero-length items and a row's first item always join; only a later item that would
            // pass the target forces a choice.
            if (length > 0 && f.sum > 0 && f.sum + length > f.target)
            {
                // The last row cannot hand items on, so crossing its target fails it.
                if (f.depth == n - 1)
                {
                    failed = true;
                    break;
                }
                if (m_failed.find(failedKey(f.depth + 1, f.i)) == m_failed.end())
                {
                    // Try the next row from this tab on; its answer comes back to this frame.
                    CQTKTabManagerRowIndexer::Row& next = pRows->GetRow(f.depth + 1);
                    next.nFirst = next.nLast = f.i;
                    const Frame child = makeFrame(f.depth + 1, f.remaining - f.sum);
                    // The loop breaks right after push_back, because the push may reallocate the
                    // stack and leave f dangling.
                    stack.push_back(child);
                    descended = true;
                    break;
                }
                // When that split is already known to fail, the item stays in this row if it fits
                // within nWidth, even past the target; otherwise this row fails too.
                if (f.sum + length > nWidth)
                {
                    failed = true;
                    break;
                }
            }
            pRows->GetRow(f.depth).nLast = f.i;
            pItem->m_nRow = f.depth;
            f.sum += length;
        }
        if (descended)
            continue;
        // A failed frame is popped, and on the next turn its parent records the failure and tries
        // to take the item itself.
        if (failed)
        {
            stack.pop_back();
            childFailed = true;
            continue;
        }
        // The rest fitted before the last row: the rows after this one hold nothing, and every
        // row below it has its tabs.
        for (int row = f.depth + 1; row < n; ++row)
        {
            pRows->GetRow(row).nFirst = count;
            pRows->GetRow(row).nLast = count - 1;
        }
        return TRUE;
    }
    // An empty stack means row 0 failed as well, so no split fits.
    return FALSE;
}
