// The viewbox: arranges its child at the child's own size, then scales and centres it through a
// world transform to fit the space it was given.
#pragma once

#include "toolkit/markup/elements/decorator.h"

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
