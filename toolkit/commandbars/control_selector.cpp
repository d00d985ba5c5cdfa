/*
 * Paints and drives a grid picker whose cells sit ItemSize apart from the control's top-left
 * corner. A layout pass resets Grid to ItemsCount and clears Highlighted, unless GrowTo is
 * running, which it marks with Growing. Mouse moves turn a point into a highlighted top-left block
 * through CellsBefore. Losing the selection while the left button is down grows Grid towards the
 * cursor, up to ItemsMax, and lays out the parent bar again. A button release copies the highlight
 * into Chosen and executes; highlight changes and layout resets redraw and notify the owner with
 * QTK_CN_SELECTOR_CHANGED.
 */
#include "toolkit/commandbars/control_selector.h"

#include <algorithm>

#include "platform/gdi.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlSelector, CQTKControl, QTK_SERIAL_SCHEMA)

CQTKControlSelector::CQTKControlSelector()
    : ItemSize(DpiScaleHorizontal(28), DpiScaleVertical(28))
{
    Type = 0;
}

namespace
{
// Cells times cell size in 64 bits, held to what a screen can show.
int GridExtent(LONG cells, LONG size)
{
    // Negative counts or sizes count as zero and the 64-bit product is capped at
    // QTK_PERSIST_MAX_EXTENT before narrowing, so 5 cells of 28 give 140 while a huge loaded grid
    // stays bounded.
    const long long extent = static_cast<long long>(std::max<LONG>(cells, 0)) * std::max<LONG>(size, 0);
    return static_cast<int>(std::min<long long>(extent, QTK_PERSIST_MAX_EXTENT));
}

// The count of cells of the size, from origin on, whose leading edge lies before limit.
int CellsBefore(LONG origin, LONG size, LONG cells, LONG limit)
{
    if (cells <= 0 || limit <= origin)
        return 0;
    if (size <= 0)
        return cells;
    // A ceiling division: origin 0, size 28 and limit 30 give (30 + 27) / 28 = 2, the cells
    // starting at 0 and 28; the result never exceeds cells, and a size of zero or less counts
    // every cell.
    const long long count = (static_cast<long long>(limit) - origin + size - 1) / size;
    return static_cast<int>(std::min<long long>(count, cells));
}
} // namespace

CSize CQTKControlSelector::MeasureSize(CDC*)
{
    return CSize(GridExtent(Grid.cx, ItemSize.cx), GridExtent(Grid.cy, ItemSize.cy));
}

void CQTKControlSelector::CellRange(const CRect& rc, int& firstColumn, int& endColumn, int& firstRow,
                                    int& endRow) const
{
    // A cell starting before the rectangle's left edge may still reach into it: step back one.
    firstColumn = std::max(0, CellsBefore(Rect.left, ItemSize.cx, Grid.cx, rc.left) - 1);
    // Right and bottom edges are exclusive, so the end counts only cells that start before them.
    endColumn = CellsBefore(Rect.left, ItemSize.cx, Grid.cx, rc.right);
    firstRow = std::max(0, CellsBefore(Rect.top, ItemSize.cy, Grid.cy, rc.top) - 1);
    endRow = CellsBefore(Rect.top, ItemSize.cy, Grid.cy, rc.bottom);
}

void CQTKControlSelector::Draw(CDC* pDC)
{
    // Cells without a size show nothing, however many there are.
    if (!pDC || ItemSize.cx <= 0 || ItemSize.cy <= 0)
        return;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    const int inset = DpiScaleHorizontal(1);
    // Only the cells the paint can show: a grid may hold far more than its bar's window.
    CRect clip;
    // A failed or empty clip box draws the whole control; either way the area is then cut to Rect
    // before cells are chosen.
    if (pDC->GetClipBox(&clip) == ERROR || clip.IsRectEmpty())
        clip = Rect;
    clip.IntersectRect(&clip, &Rect);
    int firstColumn, endColumn, firstRow, endRow;
    CellRange(clip, firstColumn, endColumn, firstRow, endRow);
    for (int i = firstColumn; i < endColumn; ++i) {
        for (int j = firstRow; j < endRow; ++j) {
            CRect cell(Rect.left + i * ItemSize.cx, Rect.top + j * ItemSize.cy, Rect.left + (i + 1) * ItemSize.cx,
                       Rect.top + (j + 1) * ItemSize.cy);
            cell.DeflateRect(inset, inset);
            // The highlight is the top-left block: Highlighted (2, 3) lights columns 0 and 1 of
            // rows 0 to 2.
            const bool highlighted = i < Highlighted.cx && j < Highlighted.cy;
            const COLORREF fill = GetIndexedColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
            // Without a paint manager, text and frame fall back to system colours.
            const COLORREF text = highlighted ? GetIndexedColor(COLOR_HIGHLIGHTTEXT)
                                              : (paintManager ? paintManager->LookupColor(46) : GetIndexedColor(COLOR_WINDOWTEXT));
            pDC->FillSolidRect(cell, fill);
            const COLORREF frame = paintManager ? paintManager->LookupColor(43) : GetIndexedColor(COLOR_3DSHADOW);
            pDC->Draw3dRect(cell, frame, frame);
            DrawItem(pDC, cell, text);
        }
    }
}

void CQTKControlSelector::DrawItem(CDC*, CRect, COLORREF) {}

void CQTKControlSelector::SetHighlight(CSize highlight)
{
    // Equal highlights return early, so repeated moves within one cell neither redraw nor notify
    // the owner.
    if (highlight == Highlighted)
        return;
    Highlighted = highlight;
    RedrawInParent();
    NotifyOwner(QTK_CN_SELECTOR_CHANGED);
}

void CQTKControlSelector::OnCalcDynamicSize(DWORD)
{
    // GrowTo sets Growing around its relayout; without this return the layout would shrink the
    // grid back to ItemsCount and undo the drag.
    if (Growing)
        return;
    Highlighted = CSize(0, 0);
    Grid = ItemsCount;
    RedrawInParent();
    NotifyOwner(QTK_CN_SELECTOR_CHANGED);
}

CSize CQTKControlSelector::HighlightAt(CPoint point) const
{
    // With Rect.left 0 and cells of 28, x = 30 gives 2 columns; a point on or before the left edge
    // gives 0, and neither count passes Grid.
    return CSize(CellsBefore(Rect.left, ItemSize.cx, Grid.cx, point.x), CellsBefore(Rect.top, ItemSize.cy, Grid.cy, point.y));
}

void CQTKControlSelector::OnMouseMove(CPoint point)
{
    SetHighlight(HighlightAt(point));
}

CSize CQTKControlSelector::GrowthAt(CPoint point) const
{
    // Inside the control the grid stays; otherwise each axis becomes the cell under the point plus
    // one, e.g. x 150 with cells of 28 gives 150 / 28 + 1 = 6, capped by ItemsMax and never below
    // the current Grid.
    if (point.x < Rect.right && point.y < Rect.bottom)
        return Grid;
    CSize grown = Grid;
    if (ItemSize.cx > 0)
        grown.cx = std::max<LONG>(Grid.cx, std::min<LONG>((point.x - Rect.left) / ItemSize.cx + 1, ItemsMax.cx));
    if (ItemSize.cy > 0)
        grown.cy = std::max<LONG>(Grid.cy, std::min<LONG>((point.y - Rect.top) / ItemSize.cy + 1, ItemsMax.cy));
    return grown;
}

BOOL CQTKControlSelector::GrowTo(CPoint point)
{
    const CSize grown = GrowthAt(point);
    if (grown == Grid)
        return FALSE;
    Grid = grown;
    // The layout and the highlight tell the owner, which may remove this selector meanwhile.
    CQTKTargetReference keep(this);
    // The bar lays out again around the larger grid; the flag keeps the layout from resetting it.
    Growing = TRUE;
    if (Parent)
        Parent->OnRecalcLayout();
    Growing = FALSE;
    // Highlighting again after the relayout uses the enlarged grid, so the new cell under the
    // point lights up.
    OnMouseMove(point);
    return TRUE;
}

BOOL CQTKControlSelector::SetSelected(int nSelected)
{
    // Growing and the highlight tell the owner, which may remove this selector before its
    // selection changes.
    CQTKTargetReference keep(this);
    // Losing the selection while the left button is still down means the drag left the control:
    // the cursor, in the parent's client coordinates, grows the grid, and when it cannot grow the
    // highlight is cleared.
    if (nSelected == 0 && Parent && Parent->GetSafeHwnd() && ::GetKeyState(VK_LBUTTON) < 0) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ::ScreenToClient(Parent->GetSafeHwnd(), &cursor);
        if (!GrowTo(cursor))
            SetHighlight(CSize(0, 0));
    }
    return CQTKControl::SetSelected(nSelected);
}

void CQTKControlSelector::OnLButtonUp(CPoint)
{
    // A release with nothing highlighted executes nothing and leaves the previous Chosen.
    if (Highlighted.cx == 0 && Highlighted.cy == 0)
        return;
    Chosen = Highlighted;
    Execute();
}

void CQTKControlSelector::DoPropExchange(CQTKPropExchange* pPX)
{
    CQTKControl::DoPropExchange(pPX);
    ExchangeSizeProperty(pPX, L"ItemsCount", &ItemsCount, 0, 0);
    ExchangeSizeProperty(pPX, L"ItemsMax", &ItemsMax, 0, 0);
    ExchangeDpiSizeProperty(pPX, L"ItemSize", &ItemSize, 0, 0);
    // Loaded counts are clamped to 0..QTK_SELECTOR_MAX_CELLS so a file cannot ask for a huge grid;
    // ItemSize goes through ClampLoadedSize.
    if (pPX->IsLoading()) {
        for (CSize* cells : {&ItemsCount, &ItemsMax}) {
            cells->cx = std::max<LONG>(0, std::min<LONG>(cells->cx, QTK_SELECTOR_MAX_CELLS));
            cells->cy = std::max<LONG>(0, std::min<LONG>(cells->cy, QTK_SELECTOR_MAX_CELLS));
        }
        ClampLoadedSize(ItemSize);
    }
}

void CQTKControlSelector::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControl::Copy(pSource, bRecursive);
    // Only the persisted sizes follow the source; Grid, Highlighted and Chosen keep the copy's own
    // values until the next layout pass resets Grid and the highlight.
    if (CQTKControlSelector* source = DYNAMIC_DOWNCAST(CQTKControlSelector, pSource)) {
        ItemsCount = source->ItemsCount;
        ItemsMax = source->ItemsMax;
        ItemSize = source->ItemSize;
    }
}

CQTKControl* CQTKControlSelector::Clone(BOOL bRecursive)
{
    // A fresh selector filled by Copy, recursively when bRecursive is set, and returned to the
    // caller.
    CQTKControlSelector* copy = new CQTKControlSelector;
    copy->Copy(this, bRecursive);
    return copy;
}
