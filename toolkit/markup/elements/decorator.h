// The single-child elements: the decorator base, the border (background, per-side border,
// rounded corners, padding) and the viewbox (scales its child to fit through a world transform).
#pragma once

#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"

// Owns at most one child, its only visual and logical child. Not a markup type of its own: it
// reports the framework element's type.
class CQTKMarkupDecorator : public CQTKMarkupFrameworkElement
{
    DECLARE_DYNAMIC(CQTKMarkupDecorator)
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupFrameworkElement)
public:
    CQTKMarkupDecorator() = default;
    ~CQTKMarkupDecorator() override;

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return m_pChild != nullptr; }
    int GetVisualChildrenCount() override { return m_pChild ? 1 : 0; }
    CQTKMarkupVisual* GetVisualChild(int index) override { return index == 0 ? m_pChild : nullptr; }

    // Takes over the caller's reference to element; the previous child is detached and released.
    void SetChild(CQTKMarkupUIElement* element);
    CQTKMarkupUIElement* GetChild() const { return m_pChild; }

    // Automation members.
    IDispatch* GetChildProperty();
    void SetChildProperty(IDispatch* element);

protected:
    // With a child: the child measured with the available size, and its desired size.
    SIZE MeasureSingleChild(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight);

    CQTKMarkupUIElement* m_pChild = nullptr;
};

class CQTKMarkupBorder : public CQTKMarkupDecorator
{
    DECLARE_MARKUP_CLASS(CQTKMarkupBorder)
public:
    CQTKMarkupBorder() = default;
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    CQTKMarkupInputElement* InputHitTestCore(int x, int y) override;

    CQTKMarkupBrush* GetBackground();
    CQTKMarkupBrush* GetBorderBrush();
    CQTKMarkupThickness* GetBorderThickness();
    CQTKMarkupThickness* GetPadding();
    CQTKMarkupThickness* GetCornerRadius();

    // Automation members.
    IDispatch* GetBackgroundProperty();
    void SetBackgroundProperty(IDispatch* value);
    IDispatch* GetBorderThicknessProperty();
    void SetBorderThicknessProperty(IDispatch* value);
    IDispatch* GetPaddingProperty();
    void SetPaddingProperty(IDispatch* value);
    IDispatch* GetBorderBrushProperty();
    void SetBorderBrushProperty(IDispatch* value);
    IDispatch* GetCornerRadiusProperty();
    void SetCornerRadiusProperty(IDispatch* value);

    static CQTKMarkupDependencyProperty* m_pBackgroundProperty;
    static CQTKMarkupDependencyProperty* m_pPaddingProperty;
    static CQTKMarkupDependencyProperty* m_pBorderThicknessProperty;
    static CQTKMarkupDependencyProperty* m_pBorderBrushProperty;
    static CQTKMarkupDependencyProperty* m_pCornerRadiusProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupViewbox : public CQTKMarkupDecorator
{
    DECLARE_MARKUP_CLASS(CQTKMarkupViewbox)
public:
    CQTKMarkupViewbox() = default;
    static void RegisterProperties();

    RenderTransformState PushRenderTransform(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    // 0 None, 1 Fill, 2 Uniform (unset), 3 UniformToFill.
    long GetStretch();
    void SetStretch(long value);

    static CQTKMarkupDependencyProperty* m_pStretchProperty;

    // Set by every arrange pass that arranges the child.
    float m_fScaleX = 0;
    float m_fScaleY = 0;
    float m_fOffsetX = 0;
    float m_fOffsetY = 0;

    DECLARE_DISPATCH_MAP()

private:
    // The explicit Width and Height when both are set.
    BOOL GetExplicitSize(CQTKMarkupFrameworkElement* element, SIZE* size);
};
