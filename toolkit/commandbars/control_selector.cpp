#include "toolkit/commandbars/control_selector.h"

#include <algorithm>

#include "platform/gdi.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlSelector, CQTKControl, QTK_SERIAL_SCHEMA)

CQTKControlSelector::CQTKControlSelector()
    : ItemSize(DpiScaleHorizontal(28), DpiScaleVertical(28))
{
    Type = 0;
}

CSize CQTKControlSelector::MeasureSize(CDC*)
{
    return CSize(Grid.cx * ItemSize.cx, Grid.cy * ItemSize.cy);
}

void CQTKControlSelector::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    const int inset = DpiScaleHorizontal(1);
    for (int i = 0; i < Grid.cx; ++i) {
        for (int j = 0; j < Grid.cy; ++j) {
            CRect cell(Rect.left + i * ItemSize.cx, Rect.top + j * ItemSize.cy, Rect.left + (i + 1) * ItemSize.cx,
                       Rect.top + (j + 1) * ItemSize.cy);
            cell.DeflateRect(inset, inset);
            const bool highlighted = i < Highlighted.cx && j < Highlighted.cy;
            const COLORREF fill = GetIndexedColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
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
    if (highlight == Highlighted)
        return;
    Highlighted = highlight;
    RedrawInParent();
    NotifyOwner(QTK_CN_SELECTOR_CHANGED);
}

void CQTKControlSelector::OnCalcDynamicSize(DWORD)
{
    if (Growing)
        return;
    Highlighted = CSize(0, 0);
    Grid = ItemsCount;
    RedrawInParent();
    NotifyOwner(QTK_CN_SELECTOR_CHANGED);
}

CSize CQTKControlSelector::HighlightAt(CPoint point) const
{
    CSize highlight(0, 0);
    for (int i = 0; i < Grid.cx; ++i)
        if (Rect.left + i * ItemSize.cx < point.x)
            highlight.cx = i + 1;
    for (int j = 0; j < Grid.cy; ++j)
        if (Rect.top + j * ItemSize.cy < point.y)
            highlight.cy = j + 1;
    return highlight;
}

void CQTKControlSelector::OnMouseMove(CPoint point)
{
    SetHighlight(HighlightAt(point));
}

CSize CQTKControlSelector::GrowthAt(CPoint point) const
{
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
    // The bar lays out again around the larger grid; the flag keeps the layout from resetting it.
    Growing = TRUE;
    if (Parent)
        Parent->OnRecalcLayout();
    Growing = FALSE;
    OnMouseMove(point);
    return TRUE;
}

BOOL CQTKControlSelector::SetSelected(int nSelected)
{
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
}

void CQTKControlSelector::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControl::Copy(pSource, bRecursive);
    if (CQTKControlSelector* source = DYNAMIC_DOWNCAST(CQTKControlSelector, pSource)) {
        ItemsCount = source->ItemsCount;
        ItemsMax = source->ItemsMax;
        ItemSize = source->ItemSize;
    }
}

CQTKControl* CQTKControlSelector::Clone(BOOL bRecursive)
{
    CQTKControlSelector* copy = new CQTKControlSelector;
    copy->Copy(this, bRecursive);
    return copy;
}
