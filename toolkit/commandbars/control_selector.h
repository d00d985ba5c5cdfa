// A grid picker (as used to choose a table size): the user highlights columns and rows from the
// top-left and can drag the grid larger, up to its maximum; a release executes with the chosen
// size. The owner hears notification 4102 whenever the highlight or grid changes.
#pragma once

#include "toolkit/commandbars/control.h"

const UINT QTK_CN_SELECTOR_CHANGED = 4102;
// The most columns (and rows) a loaded selector keeps: far more than a screen shows cells for.
const int QTK_SELECTOR_MAX_CELLS = 256;

class CQTKControlSelector : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKControlSelector)
public:
    CQTKControlSelector();

    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnCalcDynamicSize(DWORD dwMode) override;
    void OnMouseMove(CPoint point) override;
    BOOL SetSelected(int nSelected) override;
    void OnLButtonUp(CPoint point) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // Draws the content of one cell; the base draws nothing.
    virtual void DrawItem(CDC* pDC, CRect rcItem, COLORREF clrText);

    // The highlight for a point in bar coordinates: the cells whose left (top) edge lies before it.
    CSize HighlightAt(CPoint point) const;
    // The grid a drag to the point (bar coordinates) asks for, limited by the maximum; the grid
    // itself when the point lies neither right of nor below the control.
    CSize GrowthAt(CPoint point) const;
    // Grows the grid towards the point as a drag past the edge does; TRUE when it grew.
    BOOL GrowTo(CPoint point);

    CSize ItemsCount = CSize(5, 4);     // "ItemsCount"
    CSize ItemsMax = CSize(12, 12);     // "ItemsMax"
    CSize Highlighted = CSize(0, 0);
    CSize ItemSize;                     // "ItemSize"
    CSize Chosen = CSize(0, 0);
    CSize Grid = CSize(5, 4);
    BOOL Growing = FALSE;

private:
    void SetHighlight(CSize highlight);
    // The first and the one-past-last column and row whose cells meet the rectangle.
    void CellRange(const CRect& rc, int& firstColumn, int& endColumn, int& firstRow, int& endRow) const;
};
