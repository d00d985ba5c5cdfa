/*
 * Implements five layout panels and the helpers they share. Each panel measures its children
 * against some available size and then arranges them from the desired sizes those children
 * recorded during measure. DockPanel and Canvas read attached properties stored on the children,
 * such as the dock side and the four canvas offsets. MarkupIntValue, EnumOf and the getters return
 * a fixed fallback when a value is unset or of another type. Automation entry points check element
 * arguments through MarkupElementArgument.
 */
#include "toolkit/markup/elements/layout_panels.h"

#include <cmath>

#include "platform/ole_exception.h"
#include "toolkit/markup/core/markup_keywords.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
typedef CQTKMarkupPropertyMetadata M;

int Max0(int x)
{
    // Used to keep the space left for later dock children from going negative.
    return x < 0 ? 0 : x;
}

// Products of cell sizes and counts near the 32-bit limit saturate instead of wrapping.
int Saturate(long long v)
{
    // For example 3 columns times a 1,000,000,000-wide cell gives 3,000,000,000, which becomes
    // 2147483647.
    return v > 2147483647LL ? 2147483647 : v < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(v);
}

CQTKMarkupUIElement* ChildAt(CQTKMarkupUIElementCollection* children, int index)
{
    // Callers skip a null result.
    return static_cast<CQTKMarkupUIElement*>(children->GetItem(index));
}

RECT Rect(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

CQTKMarkupObject* ConvertDock(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    // The order matters: Left, Top, Right and Bottom become 0 to 3, the values the dock panel's
    // switches test.
    const QTKMarkupKeyword keywords[] = {kwLeft, kwTop, kwRight, kwBottom};
    for (int i = 0; i < 4; ++i) {
        if (MatchesMarkupKeyword(text, keywords[i]))
            return CQTKMarkupEnum::CreateValue(i);
    }
    // Text that matches no keyword, or a value that is not a string, converts to null.
    return nullptr;
}

// A docked child changing sides re-lays out its dock panel.
void OnDockChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs*)
{
    // Dock is registered with flags 0, so this callback is the only thing that re-lays out the
    // panel when a child's side changes.
    if (!MarkupTypeCast<CQTKMarkupUIElement>(object))
        return;
    if (CQTKMarkupDockPanel* panel = MarkupTypeCast<CQTKMarkupDockPanel>(MarkupVisualParent(object)))
        panel->InvalidateMeasure();
}

int EnumOf(CQTKMarkupObject* value, int fallback)
{
    CQTKMarkupEnum* e = MarkupTypeCast<CQTKMarkupEnum>(value);
    // The fallback covers both an unset value and a value that is not an enum.
    return e ? e->m_nValue : fallback;
}
}  // namespace

CQTKMarkupUIElement* MarkupElementArgument(IDispatch* element)
{
    CQTKMarkupObject* object =
        element ? MarkupTypeCastFromDispatch(CQTKMarkupUIElement::GetClassType(), element, FALSE) : nullptr;
    // A null argument or one that is not a UI element raises E_INVALIDARG, so the automation
    // methods never work on a null element.
    if (!object)
        AfxThrowOleException(E_INVALIDARG);
    return static_cast<CQTKMarkupUIElement*>(object);
}

int MarkupIntValue(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property, int fallback)
{
    CQTKMarkupInt* value = object ? MarkupTypeCast<CQTKMarkupInt>(object->GetPropertyValue(property)) : nullptr;
    // The fallback is returned for a null object, an unset property or a value that is not an int.
    return value ? value->m_nValue : fallback;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupStackPanel

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupStackPanel, CQTKMarkupPanel, L"StackPanel")

CQTKMarkupDependencyProperty* CQTKMarkupStackPanel::m_pOrientationProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupStackPanel, CQTKMarkupPanel)
    DISP_PROPERTY_EX_ID(CQTKMarkupStackPanel, L"Orientation", 600, GetOrientation, SetOrientation, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupStackPanel::RegisterProperties()
{
    m_pOrientationProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Orientation", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(nullptr, &ConvertOrientation, M::AffectsMeasure));
}

long CQTKMarkupStackPanel::GetOrientation()
{
    // Unset reads as 1, and MeasureOverride treats any nonzero value as vertical, so an unset
    // StackPanel stacks vertically.
    return EnumOf(GetPropertyValue(m_pOrientationProperty), 1);
}

void CQTKMarkupStackPanel::SetOrientation(long value)
{
    SetPropertyValue(m_pOrientationProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

SIZE CQTKMarkupStackPanel::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    const BOOL vertical = GetOrientation() != 0;
    // The stacking axis is unbounded so that each child reports its full length there, while the
    // cross axis keeps the panel's limit.
    if (vertical)
        height = QTK_MARKUP_UNBOUNDED;
    else
        width = QTK_MARKUP_UNBOUNDED;
    SIZE desired = {0, 0};
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        child->MeasureDesiredSize(dc, width, height);
        const SIZE s = child->GetDesiredSize();
        if (vertical) {
            desired.cx = desired.cx > s.cx ? desired.cx : s.cx;
            // Vertical: the width is the widest child and the height is the sum; children of 50x20
            // and 80x30 give 80x50.
            desired.cy = MarkupLayoutAdd(desired.cy, s.cy);
        } else {
            desired.cx = MarkupLayoutAdd(desired.cx, s.cx);
            desired.cy = desired.cy > s.cy ? desired.cy : s.cy;
        }
    }
    return desired;
}

SIZE CQTKMarkupStackPanel::ArrangeOverride(int width, int height)
{
    const BOOL vertical = GetOrientation() != 0;
    int position = 0;
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        const SIZE s = child->GetDesiredSize();
        if (vertical) {
            const int next = MarkupLayoutAdd(position, s.cy);
            // Each child gets its desired length on the stacking axis, and a cross extent of the
            // panel's size or more, so a child wider than the panel keeps its width.
            child->ArrangeInRect(Rect(0, position, s.cx > width ? s.cx : width, next));
            position = next;
        } else {
            const int next = MarkupLayoutAdd(position, s.cx);
            child->ArrangeInRect(Rect(position, 0, next, s.cy > height ? s.cy : height));
            position = next;
        }
    }
    // The panel claims the full arranged size, whatever its children use.
    return SIZE{width, height};
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupDockPanel

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupDockPanel, CQTKMarkupPanel, L"DockPanel")

CQTKMarkupDependencyProperty* CQTKMarkupDockPanel::m_pLastChildFillProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupDockPanel::m_pDockProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupDockPanel, CQTKMarkupPanel)
    DISP_PROPERTY_EX_ID(CQTKMarkupDockPanel, L"LastChildFill", 600, GetLastChildFill, SetLastChildFill, VT_BOOL)
    DISP_FUNCTION_ID(CQTKMarkupDockPanel, L"GetDock", 601, GetDock)
    DISP_FUNCTION_ID(CQTKMarkupDockPanel, L"SetDock", 602, SetDock)
END_DISPATCH_MAP()

void CQTKMarkupDockPanel::RegisterProperties()
{
    m_pLastChildFillProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"LastChildFill", CQTKMarkupBool::GetClassType(), GetClassType(),
        new M(CQTKMarkupBool::CreateTrue(), M::AffectsArrange));
    m_pDockProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"Dock", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(CQTKMarkupEnum::CreateValue(0), &ConvertDock, &OnDockChanged, 0));
}

BOOL CQTKMarkupDockPanel::GetLastChildFill()
{
    CQTKMarkupBool* value = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pLastChildFillProperty));
    // The fallback matches the registered default.
    return value ? value->m_bValue : TRUE;
}

void CQTKMarkupDockPanel::SetLastChildFill(BOOL fill)
{
    SetPropertyValue(m_pLastChildFillProperty, CQTKMarkupBool::CreateValue(fill));
}

int CQTKMarkupDockPanel::GetDockOf(CQTKMarkupObject* child)
{
    // A null child reads as the left side.
    return child ? EnumOf(child->GetPropertyValue(m_pDockProperty), 0) : 0;
}

long CQTKMarkupDockPanel::GetDock(IDispatch* element)
{
    return GetDockOf(MarkupElementArgument(element));
}

void CQTKMarkupDockPanel::SetDock(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pDockProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

SIZE CQTKMarkupDockPanel::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    int usedWidth = 0, usedHeight = 0, needWidth = 0, needHeight = 0;
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        // Each child is measured in the space left after the earlier children have taken their
        // sides.
        child->MeasureDesiredSize(dc, Max0(MarkupLayoutSub(width, usedWidth)), Max0(MarkupLayoutSub(height, usedHeight)));
        const SIZE s = child->GetDesiredSize();
        switch (GetDockOf(child)) {
        case 0:
        case 2: {
            // Left and right children use up width; the height needed is the height used so far
            // plus this child's height.
            const int need = MarkupLayoutAdd(usedHeight, s.cy);
            needHeight = needHeight > need ? needHeight : need;
            usedWidth = MarkupLayoutAdd(usedWidth, s.cx);
            break;
        }
        case 1:
        case 3: {
            // Top and bottom children use up height in the same way; a child with another dock
            // value is measured but takes no space.
            const int need = MarkupLayoutAdd(usedWidth, s.cx);
            needWidth = needWidth > need ? needWidth : need;
            usedHeight = MarkupLayoutAdd(usedHeight, s.cy);
            break;
        }
        default:
            break;
        }
    }
    // In 500x500, a left child of 30x100 and then a top child of 200x20: usedWidth 30, needHeight
    // 100, needWidth 230, usedHeight 20, so the panel asks for 230x100.
    return SIZE{usedWidth > needWidth ? usedWidth : needWidth, usedHeight > needHeight ? usedHeight : needHeight};
}

SIZE CQTKMarkupDockPanel::ArrangeOverride(int width, int height)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    const int count = m_pChildren->GetCount();
    // With fill on, the last index receives the rest of the space; with zero children docked is -1
    // and the loop does not run.
    const int docked = GetLastChildFill() ? count - 1 : count;
    for (int i = 0; i < count; ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        RECT rest = Rect(left, top, MarkupLayoutSub(width, right), MarkupLayoutSub(height, bottom));
        // Rest is clamped so it never turns inside out when the docked sides add up to more than
        // the panel.
        if (rest.right < rest.left)
            rest.right = rest.left;
        if (rest.bottom < rest.top)
            rest.bottom = rest.top;
        RECT r = rest;
        // Children at or past docked, and children with an unknown dock value, get the whole
        // remaining rectangle.
        if (i < docked) {
            const SIZE s = child->GetDesiredSize();
            switch (GetDockOf(child)) {
            case 0:
                r = Rect(left, top, MarkupLayoutAdd(left, s.cx), rest.bottom);
                left = MarkupLayoutAdd(left, s.cx);
                break;
            case 1:
                r = Rect(left, top, rest.right, MarkupLayoutAdd(top, s.cy));
                top = MarkupLayoutAdd(top, s.cy);
                break;
            case 2: {
                right = MarkupLayoutAdd(right, s.cx);
                // The right edge grows first and the child sits just inside it: width 500 and a
                // 40-wide child give right 40 and x 460, so 460 to 500.
                const int x = Max0(MarkupLayoutSub(width, right));
                r = Rect(x, top, MarkupLayoutAdd(x, s.cx), rest.bottom);
                break;
            }
            case 3: {
                bottom = MarkupLayoutAdd(bottom, s.cy);
                // Bottom children stack upward from the bottom edge in the same way, and the
                // position never goes below 0.
                const int y = Max0(MarkupLayoutSub(height, bottom));
                r = Rect(left, y, rest.right, MarkupLayoutAdd(y, s.cy));
                break;
            }
            default:
                break;
            }
        }
        child->ArrangeInRect(r);
    }
    // The panel claims the full arranged size.
    return SIZE{width, height};
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupWrapPanel

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupWrapPanel, CQTKMarkupPanel, L"WrapPanel")

CQTKMarkupDependencyProperty* CQTKMarkupWrapPanel::m_pOrientationProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupWrapPanel::m_pItemHeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupWrapPanel::m_pItemWidthProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupWrapPanel, CQTKMarkupPanel)
    DISP_PROPERTY_EX_ID(CQTKMarkupWrapPanel, L"Orientation", 600, GetOrientation, SetOrientation, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupWrapPanel::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    m_pOrientationProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Orientation", CQTKMarkupEnum::GetClassType(), self, new M(nullptr, &ConvertOrientation, M::AffectsMeasure));
    m_pItemHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"ItemHeight", integer, self, new M(nullptr, M::AffectsMeasure | M::DpiScaleY));
    m_pItemWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"ItemWidth", integer, self, new M(nullptr, M::AffectsMeasure | M::DpiScaleX));
}

long CQTKMarkupWrapPanel::GetOrientation()
{
    return EnumOf(GetPropertyValue(m_pOrientationProperty), 0);
}

void CQTKMarkupWrapPanel::SetOrientation(long value)
{
    SetPropertyValue(m_pOrientationProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

void CQTKMarkupWrapPanel::ItemSize(CQTKMarkupUIElement* child, BOOL horizontal, int* main, int* cross)
{
    const SIZE s = child->GetDesiredSize();
    const int w = MarkupIntValue(this, m_pItemWidthProperty, s.cx);
    // An unset item size falls back to the child's desired size on that axis.
    const int h = MarkupIntValue(this, m_pItemHeightProperty, s.cy);
    *main = horizontal ? w : h;
    *cross = horizontal ? h : w;
}

SIZE CQTKMarkupWrapPanel::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    const BOOL horizontal = GetOrientation() == 0;
    // Children are measured at the item size when it is set, otherwise at the panel's available
    // size.
    const int itemWidth = MarkupIntValue(this, m_pItemWidthProperty, width);
    const int itemHeight = MarkupIntValue(this, m_pItemHeightProperty, height);
    const int available = horizontal ? width : height;
    int lineMain = 0, lineCross = 0, totalCross = 0, longest = 0;
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        child->MeasureDesiredSize(dc, itemWidth, itemHeight);
        int main = 0, cross = 0;
        ItemSize(child, horizontal, &main, &cross);
        // An item that does not fit on the current line starts a new one; the finished line adds
        // its thickness to totalCross and may become the longest.
        if (MarkupLayoutAdd(lineMain, main) > available) {
            totalCross = MarkupLayoutAdd(totalCross, lineCross);
            longest = longest > lineMain ? longest : lineMain;
            lineMain = main;
            lineCross = cross;
        } else {
            lineMain = MarkupLayoutAdd(lineMain, main);
            lineCross = lineCross > cross ? lineCross : cross;
        }
    }
    totalCross = MarkupLayoutAdd(totalCross, lineCross);
    longest = longest > lineMain ? longest : lineMain;
    // Available 100 with items 40, 40 and 40 whose thicknesses are 10, 20 and 15: the first line
    // is 80 by 20, the second 40 by 15, so the result is 80x35 when horizontal.
    return horizontal ? SIZE{longest, totalCross} : SIZE{totalCross, longest};
}

// Lays out children [first, end) from position 0 along the main axis, each one taking the full
// thickness of the line.
void CQTKMarkupWrapPanel::ArrangeLine(int first, int end, BOOL horizontal, int crossPosition, int crossSize)
{
    int position = 0;
    for (int i = first; i < end; ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        int main = 0, cross = 0;
        ItemSize(child, horizontal, &main, &cross);
        const int next = MarkupLayoutAdd(position, main);
        const int crossEnd = MarkupLayoutAdd(crossPosition, crossSize);
        child->ArrangeInRect(horizontal ? Rect(position, crossPosition, next, crossEnd)
                                        : Rect(crossPosition, position, crossEnd, next));
        position = next;
    }
}

SIZE CQTKMarkupWrapPanel::ArrangeOverride(int width, int height)
{
    const BOOL horizontal = GetOrientation() == 0;
    const int available = horizontal ? width : height;
    int lineStart = 0, lineMain = 0, lineCross = 0, crossPosition = 0;
    const int count = m_pChildren->GetCount();
    for (int i = 0; i < count; ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        int main = 0, cross = 0;
        ItemSize(child, horizontal, &main, &cross);
        // The wrap test is the one measure uses, applied to the arranged size, so lines can break
        // in other places than they did in measure.
        if (MarkupLayoutAdd(lineMain, main) > available) {
            // When the first item already overflows, this call gets an empty range and arranges
            // nothing.
            ArrangeLine(lineStart, i, horizontal, crossPosition, lineCross);
            crossPosition = MarkupLayoutAdd(crossPosition, lineCross);
            lineStart = i;
            lineMain = main;
            lineCross = cross;
        } else {
            lineMain = MarkupLayoutAdd(lineMain, main);
            lineCross = lineCross > cross ? lineCross : cross;
        }
    }
    // The last, still open line is laid out after the loop.
    ArrangeLine(lineStart, count, horizontal, crossPosition, lineCross);
    return SIZE{width, height};
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupUniformGrid

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupUniformGrid, CQTKMarkupPanel, L"UniformGrid")

CQTKMarkupDependencyProperty* CQTKMarkupUniformGrid::m_pFirstColumnProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUniformGrid::m_pColumnsProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUniformGrid::m_pRowsProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupUniformGrid, CQTKMarkupPanel)
    DISP_PROPERTY_EX_ID(CQTKMarkupUniformGrid, L"Columns", 600, GetColumnsProperty, SetColumnsProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupUniformGrid, L"Rows", 601, GetRowsProperty, SetRowsProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupUniformGrid, L"FirstColumn", 602, GetFirstColumnProperty, SetFirstColumnProperty,
                        VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupUniformGrid::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    m_pFirstColumnProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"FirstColumn", integer, self, new M(nullptr, M::AffectsMeasure));
    m_pColumnsProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Columns", integer, self, new M(nullptr, M::AffectsMeasure));
    m_pRowsProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Rows", integer, self, new M(nullptr, M::AffectsMeasure));
}

long CQTKMarkupUniformGrid::GetColumnsProperty()
{
    // Unset counts read as 0, which means automatic.
    return MarkupIntValue(this, m_pColumnsProperty, 0);
}

void CQTKMarkupUniformGrid::SetColumnsProperty(long value)
{
    SetPropertyValue(m_pColumnsProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

long CQTKMarkupUniformGrid::GetRowsProperty()
{
    return MarkupIntValue(this, m_pRowsProperty, 0);
}

void CQTKMarkupUniformGrid::SetRowsProperty(long value)
{
    SetPropertyValue(m_pRowsProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

long CQTKMarkupUniformGrid::GetFirstColumnProperty()
{
    return MarkupIntValue(this, m_pFirstColumnProperty, 0);
}

void CQTKMarkupUniformGrid::SetFirstColumnProperty(long value)
{
    SetPropertyValue(m_pFirstColumnProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupUniformGrid::UpdateComputedValues()
{
    // Negative counts mean "automatic" like 0: a count derived from them could be 0 and divide
    // the cell size by zero. A negative first column would put cells left of the panel.
    const int columnsValue = MarkupIntValue(this, m_pColumnsProperty, 0);
    const int rowsValue = MarkupIntValue(this, m_pRowsProperty, 0);
    const int firstValue = MarkupIntValue(this, m_pFirstColumnProperty, 0);
    long long columns = columnsValue < 0 ? 0 : columnsValue;
    long long rows = rowsValue < 0 ? 0 : rowsValue;
    // FirstColumn is kept only when it is positive and below the Columns value as set, so
    // automatic columns always start at column 0.
    m_nFirstColumn = firstValue < columnsValue && firstValue > 0 ? firstValue : 0;
    if (rows == 0 || columns == 0) {
        long long n = 0;
        for (int i = 0; i < m_pChildren->GetCount(); ++i) {
            CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
            // Only children whose visibility is not 2 take a cell.
            if (child && child->GetVisibility() != 2)
                ++n;
        }
        if (n == 0)
            n = 1;
        if (rows == 0) {
            if (columns <= 0) {
                long long r = static_cast<long long>(std::sqrt(static_cast<double>(n)));
                // The loops correct the floating-point root to the smallest r with r*r >= n: for
                // n=10, sqrt gives 3, 9<10 raises it to 4, and 3*3<10 keeps 4, so the grid is 4x4.
                while (r * r < n)
                    ++r;
                while (r > 1 && (r - 1) * (r - 1) >= n)
                    --r;
                rows = columns = r;
            } else {
                // The rows needed for the first-column offset plus n cells, rounded up: Columns 3,
                // FirstColumn 1 and 7 children give 10/3 = 3 rows.
                rows = (m_nFirstColumn + columns + n - 1) / columns;
            }
        }
        if (rows != 0 && columns == 0)
            columns = (rows + n - 1) / rows;
    }
    // Both counts end at least 1, so MeasureOverride and ArrangeOverride can divide by them.
    m_nColumns = Saturate(columns);
    m_nRows = Saturate(rows);
}

SIZE CQTKMarkupUniformGrid::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    UpdateComputedValues();
    // Each cell gets an equal share, with any remainder dropped: 301 wide over 3 columns gives
    // 100-wide cells.
    const int cellWidth = width / m_nColumns;
    const int cellHeight = height / m_nRows;
    // The counts are refreshed before this check, so an empty grid still has valid counts for
    // ArrangeOverride.
    if (m_pChildren->GetCount() == 0)
        return SIZE{0, 0};
    SIZE largest = {0, 0};
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        child->MeasureDesiredSize(dc, cellWidth, cellHeight);
        const SIZE s = child->GetDesiredSize();
        largest.cx = largest.cx > s.cx ? largest.cx : s.cx;
        largest.cy = largest.cy > s.cy ? largest.cy : s.cy;
    }
    // The grid asks for every cell to be as large as the largest child: 2 columns by 3 rows with a
    // largest child of 120x40 give 240x120.
    return SIZE{Saturate(static_cast<long long>(m_nColumns) * largest.cx),
                Saturate(static_cast<long long>(m_nRows) * largest.cy)};
}

SIZE CQTKMarkupUniformGrid::ArrangeOverride(int width, int height)
{
    // ArrangeOverride reads the counts UpdateComputedValues stored, so it relies on
    // MeasureOverride having run first.
    const int cellWidth = width / m_nColumns;
    const int cellHeight = height / m_nRows;
    // The first cell is shifted right by FirstColumn whole cells.
    const int x = Saturate(static_cast<long long>(cellWidth) * m_nFirstColumn);
    RECT cell = Rect(x, 0, MarkupLayoutAdd(x, cellWidth), cellHeight);
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        child->ArrangeInRect(cell);
        // A child with visibility 2 is still arranged into the current cell but does not move the
        // cursor.
        if (child->GetVisibility() == 2)
            continue;
        cell.left = cell.right;
        cell.right = MarkupLayoutAdd(cell.right, cellWidth);
        // The row wraps when the next cell would cross the panel's width: 300 wide with 100-wide
        // cells fills 0, 100 and 200, and the next cell, 300 to 400, starts a new row.
        if (cell.right > width)
            cell = Rect(0, cell.bottom, cellWidth, MarkupLayoutAdd(cell.bottom, cellHeight));
    }
    return SIZE{width, height};
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupCanvas

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupCanvas, CQTKMarkupPanel, L"Canvas")

CQTKMarkupDependencyProperty* CQTKMarkupCanvas::m_pTopProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupCanvas::m_pRightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupCanvas::m_pLeftProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupCanvas::m_pBottomProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupCanvas, CQTKMarkupPanel)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"SetLeft", 600, SetLeft)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"SetTop", 601, SetTop)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"SetRight", 602, SetRight)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"SetBottom", 603, SetBottom)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"GetLeft", 604, GetLeft)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"GetTop", 605, GetTop)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"GetRight", 606, GetRight)
    DISP_FUNCTION_ID(CQTKMarkupCanvas, L"GetBottom", 607, GetBottom)
END_DISPATCH_MAP()

void CQTKMarkupCanvas::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    // All four offsets are attached int properties stored on the children; left and right are
    // DPI-scaled along x, top and bottom along y.
    const DWORD common = M::AffectsMeasure | M::AffectsArrange | M::CanvasPosition | M::ImageSource;
    m_pTopProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"Top", integer, self,
                                                                           new M(nullptr, common | M::DpiScaleY));
    m_pRightProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"Right", integer, self,
                                                                             new M(nullptr, common | M::DpiScaleX));
    m_pLeftProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"Left", integer, self,
                                                                            new M(nullptr, common | M::DpiScaleX));
    m_pBottomProperty = CQTKMarkupDependencyProperty::RegisterAttachedProperty(L"Bottom", integer, self,
                                                                              new M(nullptr, common | M::DpiScaleY));
}

void CQTKMarkupCanvas::SetLeft(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pLeftProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupCanvas::SetTop(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pTopProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupCanvas::SetRight(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pRightProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

void CQTKMarkupCanvas::SetBottom(IDispatch* element, long value)
{
    MarkupElementArgument(element)->SetPropertyValue(m_pBottomProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

long CQTKMarkupCanvas::GetLeft(IDispatch* element)
{
    // An unset offset reads as 0, the same as one set to 0.
    return MarkupIntValue(MarkupElementArgument(element), m_pLeftProperty, 0);
}

long CQTKMarkupCanvas::GetTop(IDispatch* element)
{
    return MarkupIntValue(MarkupElementArgument(element), m_pTopProperty, 0);
}

long CQTKMarkupCanvas::GetRight(IDispatch* element)
{
    return MarkupIntValue(MarkupElementArgument(element), m_pRightProperty, 0);
}

long CQTKMarkupCanvas::GetBottom(IDispatch* element)
{
    return MarkupIntValue(MarkupElementArgument(element), m_pBottomProperty, 0);
}

SIZE CQTKMarkupCanvas::MeasureOverride(CQTKMarkupDrawingContext* dc, int, int)
{
    SIZE largest = {0, 0};
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        // Children are measured unbounded in both directions, and the panel asks for its largest
        // child's size without counting the offsets.
        child->MeasureDesiredSize(dc, QTK_MARKUP_UNBOUNDED, QTK_MARKUP_UNBOUNDED);
        const SIZE s = child->GetDesiredSize();
        largest.cx = largest.cx > s.cx ? largest.cx : s.cx;
        largest.cy = largest.cy > s.cy ? largest.cy : s.cy;
    }
    return largest;
}

SIZE CQTKMarkupCanvas::ArrangeOverride(int width, int height)
{
    for (int i = 0; i < m_pChildren->GetCount(); ++i) {
        CQTKMarkupUIElement* child = ChildAt(m_pChildren, i);
        if (!child)
            continue;
        const SIZE s = child->GetDesiredSize();
        CQTKMarkupInt* left = MarkupTypeCast<CQTKMarkupInt>(child->GetPropertyValue(m_pLeftProperty));
        CQTKMarkupInt* right = MarkupTypeCast<CQTKMarkupInt>(child->GetPropertyValue(m_pRightProperty));
        CQTKMarkupInt* top = MarkupTypeCast<CQTKMarkupInt>(child->GetPropertyValue(m_pTopProperty));
        CQTKMarkupInt* bottom = MarkupTypeCast<CQTKMarkupInt>(child->GetPropertyValue(m_pBottomProperty));
        // Left wins over Right and Top over Bottom; with only Right, a 100-wide child in a
        // 400-wide canvas with Right 20 starts at x 280, and with neither it starts at 0.
        const int x = left ? left->m_nValue
                           : right ? MarkupLayoutSub(MarkupLayoutSub(width, s.cx), right->m_nValue) : 0;
        const int y = top ? top->m_nValue
                          : bottom ? MarkupLayoutSub(MarkupLayoutSub(height, s.cy), bottom->m_nValue) : 0;
        // Each child always gets exactly its desired size at its computed position.
        child->ArrangeInRect(Rect(x, y, MarkupLayoutAdd(x, s.cx), MarkupLayoutAdd(y, s.cy)));
    }
    return SIZE{width, height};
}
