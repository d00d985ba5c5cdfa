// The border: an optional background and a per-side frame with optional rounded corners, its
// child laid out inside the frame and the padding.
#pragma once

#include "toolkit/markup/elements/decorator.h"

// A decorator holding at most one child (m_pChild) and drawing a background and a frame around it,
// with the frame's four sides and corner radii given as thicknesses.
class CQTKMarkupBorder : public CQTKMarkupDecorator
{
    DECLARE_MARKUP_CLASS(CQTKMarkupBorder)
public:
    CQTKMarkupBorder() = default;
    // Fills the five static property pointers below; until it runs they are null.
    static void RegisterProperties();

    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    // Returns this element only when a background brush is set.
    CQTKMarkupInputElement* InputHitTestCore(int x, int y) override;

    // The typed getters return null when a property holds no value of their type.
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

    // These are shared by every border and are set once by RegisterProperties.
    static CQTKMarkupDependencyProperty* m_pBackgroundProperty;
    static CQTKMarkupDependencyProperty* m_pPaddingProperty;
    static CQTKMarkupDependencyProperty* m_pBorderThicknessProperty;
    static CQTKMarkupDependencyProperty* m_pBorderBrushProperty;
    static CQTKMarkupDependencyProperty* m_pCornerRadiusProperty;

    DECLARE_DISPATCH_MAP()
};
