// The bar as a drop target of customisation: where a dragged control would land, the insertion
// mark that shows it, and the drop that copies the control into the bar.
#include "toolkit/commandbars/command_bar.h"

#include <cstdlib>

#include "platform/gdi.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"

namespace
{
const DWORD QTK_DROPEFFECT_NO_PREFERENCE = static_cast<DWORD>(-1);
const DWORD QTK_DROPEFFECT_CANCEL = 5;
} // namespace

int CQTKCommandBar::FindInsertionPoint(CQTKControl* pDragged, CPoint point, CRect& rcMark, BOOL& bAfter)
{
    const bool vertical = Position == qtkBarLeft || Position == qtkBarRight || Type == qtkBarTypePopup;
    const int markWidth = DpiScaleHorizontal(6);
    const int markHeight = DpiScaleVertical(6);
    // Along the layout: x for rows, y for columns.
    const int along = vertical ? point.y : point.x;

    int winner = -1;
    int bestDistance = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        if (!control->IsVisible() || !control->IsCustomizeMovable())
            continue;
        const CRect r = control->GetRect();
        if (Wrapped) {
            // Only the row (or column) that holds the point.
            const bool inLine = vertical ? (point.x >= r.left && point.x < r.right)
                                         : (point.y >= r.top && point.y < r.bottom);
            if (!inLine)
                continue;
        } else if (control->Wrap && (vertical ? point.x < r.left : point.y < r.top)) {
            break;
        }
        const int centre = vertical ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
        const int distance = std::abs(centre - along);
        if (winner == -1 || distance < bestDistance) {
            winner = i;
            bestDistance = distance;
        }
    }

    if (winner == -1) {
        bAfter = TRUE;
        InsertionMarkVertical = FALSE;
        if (IsRibbonBar()) {
            rcMark.SetRectEmpty();
        } else {
            CRect client(0, 0, 0, 0);
            if (m_hWnd)
                ::GetClientRect(m_hWnd, &client);
            rcMark.SetRect(DpiScaleHorizontal(2), client.top + DpiScaleVertical(2), DpiScaleHorizontal(8),
                           client.bottom - DpiScaleVertical(2));
        }
        return -1;
    }

    CQTKControl* control = ControlAt(winner);
    const CRect r = control->GetRect();
    const int centre = vertical ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
    bAfter = centre < along;
    CQTKControl* next = ControlAt(winner + 1);
    if (!vertical) {
        // After a control the mark sits in the gap to the next one, unless a group or a new row
        // starts there: then it stays inside the control.
        const bool outside = !next || (!next->GetBeginGroup() && !next->Wrap);
        if (bAfter)
            rcMark.SetRect(outside ? r.right : r.right - markWidth, r.top, outside ? r.right + markWidth : r.right,
                           r.bottom);
        else
            rcMark.SetRect(r.left, r.top, r.left + markWidth, r.bottom);
    } else {
        const bool outside = !next || !next->GetBeginGroup();
        if (bAfter)
            rcMark.SetRect(r.left, outside ? r.bottom : r.bottom - markHeight, r.right,
                           outside ? r.bottom + markHeight : r.bottom);
        else
            rcMark.SetRect(r.left, r.top, r.right, r.top + markHeight);
    }
    InsertionMarkVertical = vertical;
    if (control == pDragged)
        rcMark.SetRectEmpty();
    return winner;
}

void CQTKCommandBar::DrawInsertionMark(CDC* pDC)
{
    if (!pDC || !pDC->m_hDC || InsertionMark.IsRectEmpty())
        return;
    const HDC dc = pDC->m_hDC;
    const HBRUSH brush = ::GetSysColorBrush(COLOR_3DFACE);
    const HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    const CRect& r = InsertionMark;
    const int two = InsertionMarkVertical ? DpiScaleVertical(2) : DpiScaleHorizontal(2);
    if (!InsertionMarkVertical) {
        // A vertical I-beam: short bars across the top and bottom, a 2-px stem between them.
        const int endLength = DpiScaleHorizontal(4);
        const int inset = DpiScaleHorizontal(1);
        const int oneHigh = DpiScaleVertical(1);
        ::PatBlt(dc, r.left + inset, r.top, endLength, oneHigh, PATINVERT);
        ::PatBlt(dc, r.left + inset, r.bottom - oneHigh, endLength, oneHigh, PATINVERT);
        ::PatBlt(dc, r.left + two, r.top + oneHigh, two, r.Height() - 2 * oneHigh, PATINVERT);
    } else {
        // The same turned on its side for columns.
        const int endLength = DpiScaleVertical(4);
        const int inset = DpiScaleVertical(1);
        const int oneWide = DpiScaleHorizontal(1);
        ::PatBlt(dc, r.left, r.top + inset, oneWide, endLength, PATINVERT);
        ::PatBlt(dc, r.right - oneWide, r.top + inset, oneWide, endLength, PATINVERT);
        ::PatBlt(dc, r.left + oneWide, r.top + two, r.Width() - 2 * oneWide, two, PATINVERT);
    }
    ::SelectObject(dc, oldBrush);
}

DWORD CQTKCommandBar::CustomizeDragEnter(CQTKControl* pDataObject, CPoint point)
{
    InsertionMark.SetRectEmpty();
    return CustomizeDragOver(pDataObject, point);
}

DWORD CQTKCommandBar::CustomizeDragOver(CQTKControl* pDataObject, CPoint point)
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager || pDataObject == nullptr)
        return DROPEFFECT_NONE;
    if (!IsCustomizable() && !QTKManagerIsCustomizeAllowedEverywhere(manager))
        return DROPEFFECT_NONE;
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return DROPEFFECT_NONE;

    // Closing popups and opening the one under the point tell the site, which may take the control
    // or this bar away meanwhile.
    CQTKTargetReference keep(this);
    DWORD effect = QTK_DROPEFFECT_NO_PREFERENCE;
    CRect mark;
    BOOL after = FALSE;
    FindInsertionPoint(pDataObject, point, mark, after);
    if (CQTKControl* under = Controls->ControlFromPoint(point.x, point.y)) {
        CQTKTargetReference holdUnder(under);
        // A top-level bar whose open popup belongs to another control closes the whole chain
        // before the control under the point opens its own.
        if (GetParentCommandBar() == nullptr && PopupIndex != -1 && PopupIndex != under->GetIndex())
            QTKMouseManagerCloseTrackedPopups();
        under->OnCustomizeDragOver(pDataObject, point, effect);
    }
    if (!pDataObject->IsCustomizeDragOverAvail(this, point, effect)) {
        // A refusing bar shows no mark, not the one of an earlier point.
        if (!InsertionMark.IsRectEmpty()) {
            InsertionMark.SetRectEmpty();
            Redraw(nullptr, FALSE);
        }
        return DROPEFFECT_NONE;
    }
    if (mark != InsertionMark) {
        InsertionMark = mark;
        Redraw(nullptr, FALSE);
    }
    return effect;
}

void CQTKCommandBar::CustomizeDragLeave()
{
    if (InsertionMark.IsRectEmpty())
        return;
    InsertionMark.SetRectEmpty();
    Redraw(nullptr, FALSE);
}

void CQTKCommandBar::CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart)
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager || pDataObject == nullptr)
        return;
    CRect mark;
    BOOL after = FALSE;
    int index = FindInsertionPoint(pDataObject, point, mark, after);

    if (index >= 0 && ControlAt(index) == pDataObject) {
        // Dropped on itself: a real move toggles the group start in front of it instead of moving.
        if (std::abs(point.x - ptDragStart.x) > DpiScaleHorizontal(4) ||
            std::abs(point.y - ptDragStart.y) > DpiScaleVertical(4)) {
            pDataObject->SetBeginGroup(after && pDataObject->GetIndex() != 0);
            OnRecalcLayout();
        }
        dropEffect = QTK_DROPEFFECT_CANCEL;
        CustomizeDragLeave();
        return;
    }

    if (after)
        ++index;
    // Closing the popup, the selection and the new customise selection tell the site, which may
    // let this bar go meanwhile.
    CQTKTargetReference keep(this);
    if (PopupIndex != -1)
        SetPopupIndex(-1, FALSE);
    SetSelected(-1);
    // Inserted in front of a group's first control, the new control starts the group.
    BOOL takesGroup = FALSE;
    if (CQTKControl* next = ControlAt(index)) {
        if (next->GetBeginGroup()) {
            next->SetBeginGroup(FALSE);
            takesGroup = TRUE;
        }
    }
    CQTKControl* copy = Controls->InsertCopy(pDataObject, index);
    if (copy && takesGroup)
        copy->SetBeginGroup(TRUE);
    QTKManagerSetCustomizeSelection(manager, copy);
    InsertionMark.SetRectEmpty();
    OnRecalcLayout();
    Redraw(nullptr, FALSE);
}
