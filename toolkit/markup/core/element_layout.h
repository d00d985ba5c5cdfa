// The layout protocol of markup elements: two cached passes (measure, arrange), margins, size
// limits and alignment, invalidation by metadata flags, the layout clip, opacity, visibility and
// the render-transform hooks; and the thickness value with its text form.
#pragma once

#include "toolkit/markup/core/input_element.h"

// The length that stands for "unbounded".
const int QTK_MARKUP_UNBOUNDED = 2147483647;

// Layout arithmetic that saturates at the 32-bit range instead of wrapping (the top value
// already reads as unbounded).
inline int MarkupLayoutAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum > 2147483647LL ? 2147483647 : sum < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(sum);
}
inline int MarkupLayoutSub(int a, int b)
{
    const long long d = static_cast<long long>(a) - b;
    return d > 2147483647LL ? 2147483647 : d < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(d);
}

class CQTKMarkupThickness : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupThickness)
public:
    CQTKMarkupThickness() = default;
    explicit CQTKMarkupThickness(int all) : m_left(all), m_top(all), m_right(all), m_bottom(all) {}
    CQTKMarkupThickness(int horizontal, int vertical)
        : m_left(horizontal), m_top(vertical), m_right(horizontal), m_bottom(vertical)
    {
    }
    CQTKMarkupThickness(int left, int top, int right, int bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }
    static CQTKMarkupThickness* CreateZero() { return new CQTKMarkupThickness(); }

    BOOL IsEqual(CQTKMarkupObject* other) override;
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;
    // The text converter without a receiver: DPI scaling follows property's metadata.
    static CQTKMarkupThickness* ConvertText(CQTKMarkupBuilder* builder, LPCWSTR text,
                                            CQTKMarkupDependencyProperty* property);
    static RECT DeflateRect(const RECT& rect, const CQTKMarkupThickness* thickness);

    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupUIElement : public CQTKMarkupVisual
{
    DECLARE_MARKUP_CLASS(CQTKMarkupUIElement)
public:
    CQTKMarkupUIElement() = default;
    static void RegisterProperties();

    BOOL GetLayoutClip(RECT* rect) override;
    RenderTransformState PushRenderTransform(CQTKMarkupDrawingContext* dc) override;
    void PopRenderTransform(CQTKMarkupDrawingContext* dc, const RenderTransformState& state) override;
    double GetOpacity() override;
    BOOL IsVisible() override;

    virtual void InvalidateArrange();
    virtual void InvalidateVisual();
    virtual void InvalidateMeasure();
    virtual void ArrangeCore(const RECT& rect);
    virtual SIZE MeasureCore(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight);
    virtual void RefreshLayout(CQTKMarkupDrawingContext* dc);

    void MeasureDesiredSize(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight);
    void ArrangeInRect(const RECT& rect);
    // Moves an arranged element whose rectangle kept its size without arranging it again (the
    // offset alone depends on where the rectangle lies); FALSE when a new arrange is needed.
    BOOL MoveArrangement(const RECT& rect);
    SIZE GetDesiredSize() const { return m_szDesired; }
    SIZE GetRenderSize() const { return m_szRender; }
    const RECT& GetFinalRect() const { return m_rcFinal; }
    // 0 Visible, 1 Hidden, 2 Collapsed.
    int GetVisibility();

    // Automation members.
    BOOL GetClipToBoundsProperty();
    void SetClipToBoundsProperty(BOOL clip);
    long GetVisibilityProperty() { return GetVisibility(); }
    void SetVisibilityProperty(long visibility);
    BOOL GetFocusableProperty();
    void SetFocusableProperty(BOOL focusable);
    BOOL GetIsEnabledProperty();
    void SetIsEnabledProperty(BOOL enabled);
    IDispatch* GetRenderTransformProperty();
    double GetOpacityProperty() { return GetOpacity(); }
    void SetOpacityProperty(double opacity);

    static CQTKMarkupDependencyProperty* m_pClipToBoundsProperty;
    static CQTKMarkupDependencyProperty* m_pVisibilityProperty;
    static CQTKMarkupDependencyProperty* m_pFocusableProperty;
    static CQTKMarkupDependencyProperty* m_pIsEnabledProperty;
    static CQTKMarkupDependencyProperty* m_pRenderTransformProperty;
    static CQTKMarkupDependencyProperty* m_pRenderTransformOriginProperty;
    static CQTKMarkupDependencyProperty* m_pOpacityProperty;

    SIZE m_szDesired = {};
    RECT m_rcFinal = {};
    BOOL m_bMeasureForced = FALSE;
    BOOL m_bNeverMeasured = TRUE;
    SIZE m_szLastAvailable = {};
    BOOL m_bArrangeForced = FALSE;
    BOOL m_bNeverArranged = TRUE;
    BOOL m_bInArrange = FALSE;
    BOOL m_bInMeasure = FALSE;

    DECLARE_DISPATCH_MAP()
};

// Render transforms come with the transform classes; they install how one is applied.
struct QTKMarkupRenderTransformHooks
{
    // Whether value (a "RenderTransform" value) holds a transform.
    BOOL (*pfnHasTransform)(CQTKMarkupObject* value);
    // Sets the held transform's origin.
    void (*pfnSetOrigin)(CQTKMarkupObject* value, double x, double y);
    // A copy of saved with the held transform applied (owned by the caller), or null.
    CQTKMarkupTransformationMatrix* (*pfnApply)(CQTKMarkupObject* value, const CQTKMarkupTransformationMatrix* saved);
    // The transform's automation interface (with a reference), or null.
    IDispatch* (*pfnDispatch)(CQTKMarkupObject* value);
    // The (x, y) fractions of a "RenderTransformOrigin" value; FALSE when it is none.
    BOOL (*pfnOrigin)(CQTKMarkupObject* value, double* x, double* y);
    // The value type of "RenderTransform" (its class registers as a companion of the element).
    CQTKMarkupType* (*pfnTransformType)();
};
QTKMarkupRenderTransformHooks SetMarkupRenderTransformHooks(const QTKMarkupRenderTransformHooks& hooks);

class CQTKMarkupFrameworkElement : public CQTKMarkupUIElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupFrameworkElement)
public:
    CQTKMarkupFrameworkElement() = default;
    static void RegisterProperties();

    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;
    BOOL GetLayoutClip(RECT* rect) override;
    void ArrangeCore(const RECT& rect) override;
    SIZE MeasureCore(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight) override;

    virtual SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height);
    virtual SIZE ArrangeOverride(int width, int height);

    POINT ComputeAlignmentOffset(int clientWidth, int clientHeight, int contentWidth, int contentHeight);
    void UpdateMinMax();
    CQTKMarkupThickness* GetMargin();
    // 0 Left/Top, 1 Center, 2 Right/Bottom, 3 Stretch (unset).
    int GetHorizontalAlignment();
    int GetVerticalAlignment();
    BOOL NeedsClip() const { return m_bNeedsClip; }

    // Automation members.
    long GetMinWidthProperty();
    void SetMinWidthProperty(long value);
    long GetWidthProperty();
    void SetWidthProperty(long value);
    long GetMaxWidthProperty();
    void SetMaxWidthProperty(long value);
    long GetMinHeightProperty();
    void SetMinHeightProperty(long value);
    long GetHeightProperty();
    void SetHeightProperty(long value);
    long GetMaxHeightProperty();
    void SetMaxHeightProperty(long value);
    IDispatch* GetMarginProperty();
    void SetMarginProperty(IDispatch* margin);
    long GetHorizontalAlignmentProperty() { return GetHorizontalAlignment(); }
    void SetHorizontalAlignmentProperty(long value);
    long GetVerticalAlignmentProperty() { return GetVerticalAlignment(); }
    void SetVerticalAlignmentProperty(long value);

    static CQTKMarkupDependencyProperty* m_pMarginProperty;
    static CQTKMarkupDependencyProperty* m_pHorizontalAlignmentProperty;
    static CQTKMarkupDependencyProperty* m_pVerticalAlignmentProperty;
    static CQTKMarkupDependencyProperty* m_pWidthProperty;
    static CQTKMarkupDependencyProperty* m_pHeightProperty;
    static CQTKMarkupDependencyProperty* m_pMinWidthProperty;
    static CQTKMarkupDependencyProperty* m_pMinHeightProperty;
    static CQTKMarkupDependencyProperty* m_pMaxWidthProperty;
    static CQTKMarkupDependencyProperty* m_pMaxHeightProperty;
    static CQTKMarkupDependencyProperty* m_pTagProperty;

    BOOL m_bNeedsClip = FALSE;
    SIZE m_szUnclipped = {};
    BOOL m_bUnclippedValid = FALSE;
    int m_nMaxHeight = QTK_MARKUP_UNBOUNDED;
    int m_nMinHeight = 0;
    int m_nMaxWidth = QTK_MARKUP_UNBOUNDED;
    int m_nMinWidth = 0;

    DECLARE_DISPATCH_MAP()

private:
    int ReadInt(CQTKMarkupDependencyProperty* property, int fallback);
};
