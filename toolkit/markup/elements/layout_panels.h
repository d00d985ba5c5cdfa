// The simple layout panels: stacking, docking to the sides, wrapping into lines, a grid of equal
// cells and absolute placement. Each adds only its own properties and its two layout passes to
// the panel base.
#pragma once

#include "toolkit/markup/elements/panel.h"

class CQTKMarkupStackPanel : public CQTKMarkupPanel
{
    DECLARE_MARKUP_CLASS(CQTKMarkupStackPanel)
public:
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    // 0 Horizontal, 1 Vertical (unset).
    long GetOrientation();
    void SetOrientation(long value);

    static CQTKMarkupDependencyProperty* m_pOrientationProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupDockPanel : public CQTKMarkupPanel
{
    DECLARE_MARKUP_CLASS(CQTKMarkupDockPanel)
public:
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    BOOL GetLastChildFill();
    void SetLastChildFill(BOOL fill);
    // 0 Left (unset), 1 Top, 2 Right, 3 Bottom.
    static int GetDockOf(CQTKMarkupObject* child);
    long GetDock(IDispatch* element);
    void SetDock(IDispatch* element, long value);

    static CQTKMarkupDependencyProperty* m_pLastChildFillProperty;
    static CQTKMarkupDependencyProperty* m_pDockProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupWrapPanel : public CQTKMarkupPanel
{
    DECLARE_MARKUP_CLASS(CQTKMarkupWrapPanel)
public:
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    // 0 Horizontal (unset), 1 Vertical.
    long GetOrientation();
    void SetOrientation(long value);

    static CQTKMarkupDependencyProperty* m_pOrientationProperty;
    static CQTKMarkupDependencyProperty* m_pItemHeightProperty;
    static CQTKMarkupDependencyProperty* m_pItemWidthProperty;

    DECLARE_DISPATCH_MAP()

private:
    // The child's size along the line (main) and across it, ItemWidth/ItemHeight winning.
    void ItemSize(CQTKMarkupUIElement* child, BOOL horizontal, int* main, int* cross);
    void ArrangeLine(int first, int end, BOOL horizontal, int crossPosition, int crossSize);
};

class CQTKMarkupUniformGrid : public CQTKMarkupPanel
{
    DECLARE_MARKUP_CLASS(CQTKMarkupUniformGrid)
public:
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    long GetColumnsProperty();
    void SetColumnsProperty(long value);
    long GetRowsProperty();
    void SetRowsProperty(long value);
    long GetFirstColumnProperty();
    void SetFirstColumnProperty(long value);

    static CQTKMarkupDependencyProperty* m_pFirstColumnProperty;
    static CQTKMarkupDependencyProperty* m_pColumnsProperty;
    static CQTKMarkupDependencyProperty* m_pRowsProperty;

    // Computed by every measure, used by the next arrange; never 0.
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nFirstColumn = 0;

    DECLARE_DISPATCH_MAP()

private:
    void UpdateComputedValues();
};

class CQTKMarkupCanvas : public CQTKMarkupPanel
{
    DECLARE_MARKUP_CLASS(CQTKMarkupCanvas)
public:
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    void SetLeft(IDispatch* element, long value);
    void SetTop(IDispatch* element, long value);
    void SetRight(IDispatch* element, long value);
    void SetBottom(IDispatch* element, long value);
    long GetLeft(IDispatch* element);
    long GetTop(IDispatch* element);
    long GetRight(IDispatch* element);
    long GetBottom(IDispatch* element);

    static CQTKMarkupDependencyProperty* m_pTopProperty;
    static CQTKMarkupDependencyProperty* m_pRightProperty;
    static CQTKMarkupDependencyProperty* m_pLeftProperty;
    static CQTKMarkupDependencyProperty* m_pBottomProperty;

    DECLARE_DISPATCH_MAP()
};

// The UI element behind an automation argument (no reference added); E_INVALIDARG otherwise.
CQTKMarkupUIElement* MarkupElementArgument(IDispatch* element);
// The integer value of property on object, or fallback when it holds none.
int MarkupIntValue(CQTKMarkupObject* object, CQTKMarkupDependencyProperty* property, int fallback);
