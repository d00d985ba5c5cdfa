// The vector-drawing elements: the shape base with its fill and stroke settings, and the six
// geometries (path data, polygon, polyline, line, ellipse, rounded rectangle) that measure
// themselves, stretch onto their render size and draw through the drawing context.
#pragma once

#include <gdiplus.h>

#include <vector>

#include "toolkit/markup/core/brush_paint.h"
#include "toolkit/markup/core/element_layout.h"

class CQTKMarkupBrush;
class CQTKMarkupDoubleCollection;
class CQTKMarkupPathData;
class CQTKMarkupPointCollection;

class CQTKMarkupShape : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupShape)
public:
    static void RegisterProperties();

    CQTKMarkupBrush* GetFill();
    CQTKMarkupBrush* GetStroke();
    // 1 when unset.
    int GetStrokeThickness();
    // 0 None, 1 Fill, 2 Uniform, 3 UniformToFill.
    int GetStretch();
    int GetSmoothingMode();
    // The stroke record of one drawing call (no references held).
    void GetStrokeStyle(CQTKMarkupStrokeStyle* stroke);

    // Automation members.
    IDispatch* GetFillProperty();
    void SetFillProperty(IDispatch* brush);
    IDispatch* GetStrokeProperty();
    void SetStrokeProperty(IDispatch* brush);
    long GetStrokeThicknessProperty() { return GetStrokeThickness(); }
    void SetStrokeThicknessProperty(long thickness);
    long GetStrokeStartLineCapProperty();
    void SetStrokeStartLineCapProperty(long cap);
    long GetStrokeEndLineCapProperty();
    void SetStrokeEndLineCapProperty(long cap);
    long GetStrokeLineJoinProperty();
    void SetStrokeLineJoinProperty(long join);
    IDispatch* GetStrokeDashArrayProperty();
    void SetStrokeDashArrayProperty(IDispatch* dashes);

    static CQTKMarkupDependencyProperty* m_pStrokeMiterLimitProperty;
    static CQTKMarkupDependencyProperty* m_pFillProperty;
    static CQTKMarkupDependencyProperty* m_pStrokeProperty;
    static CQTKMarkupDependencyProperty* m_pStrokeThicknessProperty;
    static CQTKMarkupDependencyProperty* m_pStretchProperty;
    static CQTKMarkupDependencyProperty* m_pStrokeDashArrayProperty;
    static CQTKMarkupDependencyProperty* m_pStrokeStartLineCapProperty;
    static CQTKMarkupDependencyProperty* m_pStrokeEndLineCapProperty;
    static CQTKMarkupDependencyProperty* m_pStrokeLineJoinProperty;
    static CQTKMarkupDependencyProperty* m_pSmoothingModeProperty;

    DECLARE_DISPATCH_MAP()

protected:
    int ReadInt(CQTKMarkupDependencyProperty* property, int fallback);
    int ReadEnum(CQTKMarkupDependencyProperty* property);
    // The last rule of every shape's measure: a stretched shape asks for the whole bounded
    // available size.
    SIZE ApplyStretchToMeasure(SIZE size, int availableWidth, int availableHeight);
};

class CQTKMarkupPath : public CQTKMarkupShape
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPath)
public:
    static void RegisterProperties();

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;

    CQTKMarkupPathData* GetData();

    static CQTKMarkupDependencyProperty* m_pDataProperty;
};

class CQTKMarkupPolygon : public CQTKMarkupShape
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPolygon)
public:
    static void RegisterProperties();

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;

    CQTKMarkupPointCollection* GetPoints();
    // Automation members: the points as "x y, x y" text.
    BSTR GetPointsProperty();
    void SetPointsProperty(LPCWSTR text);

    static CQTKMarkupDependencyProperty* m_pPointsProperty;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupPolyline : public CQTKMarkupShape
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPolyline)
public:
    static void RegisterProperties();

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;

    CQTKMarkupPointCollection* GetPoints();

    static CQTKMarkupDependencyProperty* m_pPointsProperty;
};

class CQTKMarkupLine : public CQTKMarkupShape
{
    DECLARE_MARKUP_CLASS(CQTKMarkupLine)
public:
    static void RegisterProperties();

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    CQTKMarkupInputElement* InputHitTestCore(int x, int y) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;

    // The four coordinates, stretched onto the render size when "Stretch" is not None.
    void GetLinePoints(int* x1, int* y1, int* x2, int* y2);

    // Automation members.
    long GetX1Property() { return ReadInt(m_pX1Property, 0); }
    void SetX1Property(long value);
    long GetX2Property() { return ReadInt(m_pX2Property, 0); }
    void SetX2Property(long value);
    long GetY1Property() { return ReadInt(m_pY1Property, 0); }
    void SetY1Property(long value);
    long GetY2Property() { return ReadInt(m_pY2Property, 0); }
    void SetY2Property(long value);

    static CQTKMarkupDependencyProperty* m_pX1Property;
    static CQTKMarkupDependencyProperty* m_pY1Property;
    static CQTKMarkupDependencyProperty* m_pX2Property;
    static CQTKMarkupDependencyProperty* m_pY2Property;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupEllipse : public CQTKMarkupShape
{
    DECLARE_MARKUP_CLASS(CQTKMarkupEllipse)
public:
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    CQTKMarkupInputElement* InputHitTestCore(int x, int y) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
};

class CQTKMarkupRectangle : public CQTKMarkupShape
{
    DECLARE_MARKUP_CLASS(CQTKMarkupRectangle)
public:
    static void RegisterProperties();

    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;

    // Automation members.
    long GetRadiusXProperty() { return ReadInt(m_pRadiusXProperty, 0); }
    void SetRadiusXProperty(long value);
    long GetRadiusYProperty() { return ReadInt(m_pRadiusYProperty, 0); }
    void SetRadiusYProperty(long value);

    static CQTKMarkupDependencyProperty* m_pRadiusXProperty;
    static CQTKMarkupDependencyProperty* m_pRadiusYProperty;

    DECLARE_DISPATCH_MAP()
};

// The corner radii a rectangle of width x height with outline thickness t draws with: the radii
// clamped down to half of the size less the outline. FALSE (square corners) unless both stay
// above 0; radii[0] is the horizontal and radii[1] the vertical radius.
BOOL MarkupRectangleCornerRadii(int width, int height, int thickness, int radiusX, int radiusY, double radii[2]);
// Whether (x, y) lies within half the thickness of the segment (x1, y1)-(x2, y2).
BOOL MarkupLineHitTest(int x1, int y1, int x2, int y2, int thickness, int x, int y);
// Whether (x, y) lies in the ellipse filling 0, 0, width, height.
BOOL MarkupEllipseHitTest(int width, int height, int x, int y);
