/*
 * Implements the markup shapes: a base class that reads fill, stroke, thickness, stretch, dash
 * array, caps, join and smoothing mode from dependency properties, and the Path, Polygon,
 * Polyline, Line, Ellipse and Rectangle elements built on it. Each shape measures from the bounds
 * of its geometry, or from zero, and then lets a non-zero stretch take the available size on each
 * bounded axis. Rendering reads the stroke style once and scales the geometry to the render size
 * when stretched. For the point- and path-based shapes, coordinates are saturated before they
 * reach the drawing context. Every shape but Path sets its smoothing mode only for the duration of
 * its draw. Dispatch maps expose the properties to automation, free functions hold the
 * corner-radius and hit-test rules, and a static object enters the shape classes into the markup
 * class table.
 */
#include "toolkit/markup/elements/shapes.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "platform/ole_exception.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/path_data.h"
#include "toolkit/markup/core/points.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Short name for the property metadata type that every RegisterProperties below constructs.
typedef CQTKMarkupPropertyMetadata M;

// Coordinates handed to the back ends saturate at about a million pixels, NaN read as 0: no
// surface reaches that far (GDI stops at 2^27, windows at 32767), and GDI+ fills and widens in
// time that grows with the extent of the geometry, not of the clip (minutes at the 32-bit limit).
const float kCoordinateLimit = 1048576.0f;
// Pens wider than this cover any surface from any outline near it; wider ones only cost time.
const int kThicknessLimit = 32768;

// value != value holds only for NaN, which becomes 0; infinities saturate like any large value, so
// 2e6 gives 1048576, -5e6 gives -1048576 and 12.5 passes through unchanged.
float SaturateCoordinate(float value)
{
    if (value != value)
        return 0.0f;
    return value > kCoordinateLimit ? kCoordinateLimit : value < -kCoordinateLimit ? -kCoordinateLimit : value;
}

// The output has the same length and order as the input, so index i still names the same vertex;
// an empty input gives an empty result.
std::vector<MARKUP_POINTF> DrawablePoints(const std::vector<Gdiplus::PointF>& points)
{
    std::vector<MARKUP_POINTF> out(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = MARKUP_POINTF{SaturateCoordinate(points[i].X), SaturateCoordinate(points[i].Y)};
    return out;
}

// Path data whose points all have an integer; otherwise a copy that saturates them (the caller
// releases what it gets either way).
CQTKMarkupPathData* DrawablePath(CQTKMarkupPathData* data)
{
    const MARKUP_POINTF* points = data->GetPoints();
    const int count = data->GetCount();
    bool clean = true;
    // A point counts as clean when saturating leaves it equal. A NaN never compares equal, so any
    // NaN forces the copy, and the scan stops at the first point that needs it.
    for (int i = 0; i < count && clean; ++i)
        clean = SaturateCoordinate(points[i].x) == points[i].x && SaturateCoordinate(points[i].y) == points[i].y;
    if (clean) {
        // The extra reference makes the clean branch match the copy branch, so the caller releases
        // exactly once either way.
        data->AddRef();
        return data;
    }
    std::vector<MARKUP_POINTF> copy(points, points + count);
    for (MARKUP_POINTF& p : copy)
        p = MARKUP_POINTF{SaturateCoordinate(p.x), SaturateCoordinate(p.y)};
    // The copy keeps the source's point types, count and stroke pixel offset mode, so only the
    // coordinates differ from the original.
    CQTKMarkupPathData* result = new CQTKMarkupPathData(copy.data(), data->GetTypes(), count);
    result->SetStrokePixelOffsetMode(data->GetStrokePixelOffsetMode());
    return result;
}

// Half the pen, rounded up, that a straight outline needs beside its geometry; nothing for a
// pen that draws nothing.
int PenRoom(int thickness)
{
    // Zero or negative thickness draws no outline and so reserves no room.
    if (thickness <= 0)
        return 0;
    // Widening to long long keeps thickness + 1 from overflowing at INT_MAX; thickness 5 gives 3,
    // 4 gives 2, 1 gives 1.
    return static_cast<int>((static_cast<long long>(thickness) + 1) / 2);
}

inline int Max(int a, int b)
{
    return a > b ? a : b;
}

// Geometry is drawn from the element's origin: bounds at a positive offset count the offset,
// bounds reaching into negative coordinates only their extent.
SIZE SizeOfBounds(const RECT& bounds)
{
    // Bounds {10,20,50,60} give {50,60}, counting the offset from the origin; bounds
    // {-30,-10,20,40} give {max(20,50), max(40,50)} = {50,50}, the extent.
    return SIZE{Max(bounds.right, MarkupLayoutSub(bounds.right, bounds.left)),
                Max(bounds.bottom, MarkupLayoutSub(bounds.bottom, bounds.top))};
}

// Callers treat a null result as a value that is not text, and convert nothing.
CQTKMarkupString* TextOf(CQTKMarkupObject* value)
{
    return MarkupTypeCast<CQTKMarkupString>(value);
}

// Only the first entry whose length matches is compared, case-insensitively. "round" matches Round
// and gives 2, while "Rounds" has length 6, fails against Square and returns null without trying
// any other entry.
CQTKMarkupObject* ConvertLineCap(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = TextOf(value);
    if (!text)
        return nullptr;
    // The length picks the one keyword the text can be.
    static const struct
    {
        size_t length;
        LPCWSTR keyword;
        int value;
    } kCaps[] = {{4, L"Flat", 0}, {6, L"Square", 1}, {5, L"Round", 2}, {8, L"Triangle", 3}};
    const size_t length = ::wcslen(text->GetText());
    for (const auto& cap : kCaps) {
        if (cap.length == length)
            return ::_wcsicmp(text->GetText(), cap.keyword) == 0 ? new CQTKMarkupEnum(cap.value) : nullptr;
    }
    return nullptr;
}

// All three keywords have five letters, so any other length fails at once; the table index is the
// value: Miter 0, Bevel 1, Round 2.
CQTKMarkupObject* ConvertLineJoin(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = TextOf(value);
    if (!text || ::wcslen(text->GetText()) != 5)
        return nullptr;
    static const LPCWSTR kJoins[] = {L"Miter", L"Bevel", L"Round"};
    for (int i = 0; i < 3; ++i) {
        if (::_wcsicmp(text->GetText(), kJoins[i]) == 0)
            return new CQTKMarkupEnum(i);
    }
    return nullptr;
}

// Case-insensitive; the table index is the value, Default 0 through AntiAlias 4. Unknown text and
// non-text values give null.
CQTKMarkupObject* ConvertSmoothingMode(CQTKMarkupBuilder*, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    CQTKMarkupString* text = TextOf(value);
    if (!text)
        return nullptr;
    static const LPCWSTR kModes[] = {L"Default", L"None", L"HighSpeed", L"HighQuality", L"AntiAlias"};
    for (int i = 0; i < 5; ++i) {
        if (::_wcsicmp(text->GetText(), kModes[i]) == 0)
            return new CQTKMarkupEnum(i);
    }
    return nullptr;
}

// An unset property gives null to automation rather than an empty object.
IDispatch* ObjectPropertyDispatch(CQTKMarkupObject* owner, CQTKMarkupDependencyProperty* property)
{
    CQTKMarkupObject* value = owner->GetPropertyValue(property);
    return value ? value->GetIDispatch(TRUE) : nullptr;
}

// Null clears the local value; an automation object that is no markup object of the property's
// type is refused with E_INVALIDARG.
void PutObjectPropertyDispatch(CQTKMarkupObject* owner, CQTKMarkupDependencyProperty* property, IDispatch* value)
{
    CQTKMarkupObject* object = nullptr;
    if (value) {
        // Automation may pass any object; the cast yields a markup object only when it has the
        // property's value type.
        object = MarkupTypeCastFromDispatch(property->m_pValueType, value, FALSE);
        if (!object)
            AfxThrowOleException(E_INVALIDARG);
        // The stored object is given its own reference first, the same way SetContentObject stores
        // path data.
        object->AddRef();
    }
    owner->SetPropertyValue(property, object);
}

// Restores the smoothing mode a shape set for its drawing, on every way out.
class SmoothingScope
{
public:
    // The previous mode is taken from the same call that sets the new one, and the destructor puts
    // it back. Copying is deleted so that the mode is restored exactly once.
    SmoothingScope(CQTKMarkupDrawingContext* dc, int mode) : m_dc(dc), m_previous(dc->SetSmoothingMode(mode)) {}
    ~SmoothingScope() { m_dc->SetSmoothingMode(m_previous); }
    SmoothingScope(const SmoothingScope&) = delete;
    SmoothingScope& operator=(const SmoothingScope&) = delete;

private:
    CQTKMarkupDrawingContext* m_dc;
    int m_previous;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Pure rules

BOOL MarkupRectangleCornerRadii(int width, int height, int thickness, int radiusX, int radiusY, double radii[2])
{
    // Each radius is capped at half the side minus the pen. For w 100, h 40, t 4 and radii 30/30,
    // the caps are 48 and 18, giving 30 and 18 and TRUE.
    double rx = radiusX, ry = radiusY;
    const double maxX = (static_cast<double>(width) - thickness) * 0.5;
    const double maxY = (static_cast<double>(height) - thickness) * 0.5;
    rx = rx > maxX ? maxX : rx;
    ry = ry > maxY ? maxY : ry;
    radii[0] = rx;
    radii[1] = ry;
    // Zero, negative or fully capped radii, as when a side is no longer than the pen, return
    // FALSE, and the caller then draws square corners.
    return rx > 0 && ry > 0;
}

BOOL MarkupLineHitTest(int x1, int y1, int x2, int y2, int thickness, int x, int y)
{
    // A pen of zero or negative width covers no point.
    if (thickness <= 0)
        return FALSE;
    const double h = thickness * 0.5;
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    const double ex = static_cast<double>(x) - x1, ey = static_cast<double>(y) - y1;
    // First rejects points outside the segment's bounding box widened by half the pen on every
    // side, which also trims the infinite-line test below to the segment's ends.
    if ((dx < 0 ? dx : 0) > ex + h || ex - h > (dx > 0 ? dx : 0) || (dy < 0 ? dy : 0) > ey + h ||
        ey - h > (dy > 0 ? dy : 0))
        return FALSE;
    // For a vertical segment, only the horizontal distance from the line matters.
    if (dx == 0)
        return std::fabs(ex) <= h;
    // h / cos(atan(slope)) is the vertical half-height of the pen band. For (0,0)-(10,10) with
    // thickness 2 it is about 1.414, so (5,6), at vertical distance 1, hits and (5,7), at 2,
    // misses.
    return std::fabs(h / std::cos(std::atan(dy / dx))) >= std::fabs(ex * dy / dx - ey);
}

BOOL MarkupEllipseHitTest(int width, int height, int x, int y)
{
    // A shape with no width or height takes every point.
    if (width < 1 || height < 1)
        return TRUE;
    // The integer halving happens before conversion, so width 10 and height 6 give a=5, b=3 with
    // the centre at (5,3): (10,3) sums to 1 and hits, while (0,0) sums to 2 and misses.
    const double a = width / 2, b = height / 2;
    // A half axis of 0 (a width or height of 1) holds no point.
    if (a == 0 || b == 0)
        return FALSE;
    const double px = x - a, py = y - b;
    return px * px / (a * a) + py * py / (b * b) <= 1.0;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupShape

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupShape, CQTKMarkupFrameworkElement, L"Shape")

CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeMiterLimitProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pFillProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeThicknessProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStretchProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeDashArrayProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeStartLineCapProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeEndLineCapProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pStrokeLineJoinProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupShape::m_pSmoothingModeProperty = nullptr;

// Seven shape properties are reachable from automation under ids 500 to 506; stretch, miter limit
// and smoothing mode have no entry here.
BEGIN_DISPATCH_MAP(CQTKMarkupShape, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"Fill", 500, GetFillProperty, SetFillProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"Stroke", 501, GetStrokeProperty, SetStrokeProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"StrokeThickness", 502, GetStrokeThicknessProperty,
                        SetStrokeThicknessProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"StrokeStartLineCap", 503, GetStrokeStartLineCapProperty,
                        SetStrokeStartLineCapProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"StrokeEndLineCap", 504, GetStrokeEndLineCapProperty,
                        SetStrokeEndLineCapProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"StrokeLineJoin", 505, GetStrokeLineJoinProperty,
                        SetStrokeLineJoinProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupShape, L"StrokeDashArray", 506, GetStrokeDashArrayProperty,
                        SetStrokeDashArrayProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupShape::RegisterProperties()
{
    // The static property pointers stay null until this runs. Enum properties default to 0 and
    // convert keywords from markup text; the dash array affects measure, the rest affect only
    // render, and thickness scales with horizontal DPI.
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* brush = CQTKMarkupBrush::GetClassType();
    CQTKMarkupType* enumeration = CQTKMarkupEnum::GetClassType();
    m_pStrokeMiterLimitProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StrokeMiterLimit", CQTKMarkupDouble::GetClassType(), self, new M(nullptr, M::AffectsRender));
    m_pFillProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Fill", brush, self,
                                                                     new M(nullptr, M::AffectsRender));
    m_pStrokeProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Stroke", brush, self,
                                                                       new M(nullptr, M::AffectsRender));
    m_pStrokeThicknessProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StrokeThickness", CQTKMarkupInt::GetClassType(), self, new M(nullptr, M::AffectsRender | M::DpiScaleX));
    m_pStretchProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Stretch", enumeration, self, new M(new CQTKMarkupEnum(0), &ConvertStretch, M::AffectsRender));
    m_pStrokeDashArrayProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StrokeDashArray", CQTKMarkupDoubleCollection::GetClassType(), self, new M(nullptr, M::AffectsMeasure));
    m_pStrokeStartLineCapProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StrokeStartLineCap", enumeration, self, new M(new CQTKMarkupEnum(0), &ConvertLineCap, M::AffectsRender));
    m_pStrokeEndLineCapProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StrokeEndLineCap", enumeration, self, new M(new CQTKMarkupEnum(0), &ConvertLineCap, M::AffectsRender));
    m_pStrokeLineJoinProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StrokeLineJoin", enumeration, self, new M(new CQTKMarkupEnum(0), &ConvertLineJoin, M::AffectsRender));
    m_pSmoothingModeProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"SmoothingMode", enumeration, self, new M(new CQTKMarkupEnum(0), &ConvertSmoothingMode, M::AffectsRender));
}

// The fallback covers both an unset property and a value that is not an integer.
int CQTKMarkupShape::ReadInt(CQTKMarkupDependencyProperty* property, int fallback)
{
    CQTKMarkupInt* value = MarkupTypeCast<CQTKMarkupInt>(GetPropertyValue(property));
    return value ? value->m_nValue : fallback;
}

// 0 for an unset value, the same value the enum properties register as their default.
int CQTKMarkupShape::ReadEnum(CQTKMarkupDependencyProperty* property)
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(property));
    return value ? value->m_nValue : 0;
}

CQTKMarkupBrush* CQTKMarkupShape::GetFill()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(m_pFillProperty));
}

CQTKMarkupBrush* CQTKMarkupShape::GetStroke()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(m_pStrokeProperty));
}

// A stroke brush with no thickness set draws one pixel wide.
int CQTKMarkupShape::GetStrokeThickness()
{
    return ReadInt(m_pStrokeThicknessProperty, 1);
}

int CQTKMarkupShape::GetStretch()
{
    return ReadEnum(m_pStretchProperty);
}

int CQTKMarkupShape::GetSmoothingMode()
{
    return ReadEnum(m_pSmoothingModeProperty);
}

void CQTKMarkupShape::GetStrokeStyle(CQTKMarkupStrokeStyle* stroke)
{
    stroke->brush = GetStroke();
    // Without a stroke brush the thickness is 0, so callers that test only the thickness still
    // skip the outline.
    const int thickness = stroke->brush ? GetStrokeThickness() : 0;
    // Caps large pens, so 100000 becomes 32768; the value is otherwise kept as read.
    stroke->thickness = thickness > kThicknessLimit ? kThicknessLimit : thickness;
    stroke->dashArray = MarkupTypeCast<CQTKMarkupDoubleCollection>(GetPropertyValue(m_pStrokeDashArrayProperty));
    stroke->startCap = ReadEnum(m_pStrokeStartLineCapProperty);
    stroke->endCap = ReadEnum(m_pStrokeEndLineCapProperty);
    stroke->lineJoin = ReadEnum(m_pStrokeLineJoinProperty);
}

// Any non-zero stretch takes the available size on each bounded axis, while unbounded axes keep
// the geometry's size: geometry 50x60 with 200 by unbounded gives 200x60.
SIZE CQTKMarkupShape::ApplyStretchToMeasure(SIZE size, int availableWidth, int availableHeight)
{
    if (GetStretch() != 0) {
        if (availableWidth != QTK_MARKUP_UNBOUNDED)
            size.cx = availableWidth;
        if (availableHeight != QTK_MARKUP_UNBOUNDED)
            size.cy = availableHeight;
    }
    return size;
}

IDispatch* CQTKMarkupShape::GetFillProperty()
{
    return ObjectPropertyDispatch(this, m_pFillProperty);
}

void CQTKMarkupShape::SetFillProperty(IDispatch* brush)
{
    PutObjectPropertyDispatch(this, m_pFillProperty, brush);
}

IDispatch* CQTKMarkupShape::GetStrokeProperty()
{
    return ObjectPropertyDispatch(this, m_pStrokeProperty);
}

void CQTKMarkupShape::SetStrokeProperty(IDispatch* brush)
{
    PutObjectPropertyDispatch(this, m_pStrokeProperty, brush);
}

// Stored as given; GetStrokeStyle caps the width only when drawing.
void CQTKMarkupShape::SetStrokeThicknessProperty(long thickness)
{
    SetPropertyValue(m_pStrokeThicknessProperty, new CQTKMarkupInt(thickness));
}

long CQTKMarkupShape::GetStrokeStartLineCapProperty()
{
    return ReadEnum(m_pStrokeStartLineCapProperty);
}

void CQTKMarkupShape::SetStrokeStartLineCapProperty(long cap)
{
    // Stored as given; ReadEnum hands the same number back to the getter and to drawing.
    SetPropertyValue(m_pStrokeStartLineCapProperty, new CQTKMarkupEnum(cap));
}

long CQTKMarkupShape::GetStrokeEndLineCapProperty()
{
    return ReadEnum(m_pStrokeEndLineCapProperty);
}

void CQTKMarkupShape::SetStrokeEndLineCapProperty(long cap)
{
    SetPropertyValue(m_pStrokeEndLineCapProperty, new CQTKMarkupEnum(cap));
}

long CQTKMarkupShape::GetStrokeLineJoinProperty()
{
    return ReadEnum(m_pStrokeLineJoinProperty);
}

void CQTKMarkupShape::SetStrokeLineJoinProperty(long join)
{
    SetPropertyValue(m_pStrokeLineJoinProperty, new CQTKMarkupEnum(join));
}

IDispatch* CQTKMarkupShape::GetStrokeDashArrayProperty()
{
    return ObjectPropertyDispatch(this, m_pStrokeDashArrayProperty);
}

void CQTKMarkupShape::SetStrokeDashArrayProperty(IDispatch* dashes)
{
    PutObjectPropertyDispatch(this, m_pStrokeDashArrayProperty, dashes);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupPath

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupPath, CQTKMarkupShape, L"Path")

CQTKMarkupDependencyProperty* CQTKMarkupPath::m_pDataProperty = nullptr;

void CQTKMarkupPath::RegisterProperties()
{
    // Data affects measure because its bounds decide the path's desired size.
    m_pDataProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Data", CQTKMarkupPathData::GetClassType(), GetClassType(), new M(nullptr, M::AffectsMeasure));
}

CQTKMarkupPathData* CQTKMarkupPath::GetData()
{
    return MarkupTypeCast<CQTKMarkupPathData>(GetPropertyValue(m_pDataProperty));
}

void CQTKMarkupPath::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // Path data given as element content becomes the Data property; any other content goes to the
    // base class.
    if (MarkupTypeCast<CQTKMarkupPathData>(content)) {
        // The property keeps the content object, so it takes its own reference before the store.
        content->AddRef();
        SetPropertyValue(m_pDataProperty, content);
        return;
    }
    CQTKMarkupShape::SetContentObject(builder, content);
}

SIZE CQTKMarkupPath::MeasureOverride(CQTKMarkupDrawingContext*, int width, int height)
{
    CQTKMarkupPathData* data = GetData();
    // Without data the path asks for no room of its own, only what stretch grants.
    const SIZE size = data ? SizeOfBounds(data->GetBounds()) : SIZE{0, 0};
    return ApplyStretchToMeasure(size, width, height);
}

void CQTKMarkupPath::OnRender(CQTKMarkupDrawingContext* dc)
{
    CQTKMarkupStrokeStyle stroke;
    GetStrokeStyle(&stroke);
    CQTKMarkupBrush* fill = GetFill();
    CQTKMarkupPathData* data = GetData();
    // Nothing is drawn without data, or when there is neither a stroke brush nor a fill.
    if ((!stroke.brush && !fill) || !data)
        return;
    // Either a stretched copy sized to the render size or the data itself with an added reference,
    // so the deleter releases it exactly once either way.
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> drawn(
        GetStretch() != 0 ? data->GetStretchedCopy(m_szRender.cx, m_szRender.cy) : (data->AddRef(), data));
    // DrawablePath returns its own reference, held separately from the one in drawn; both are
    // released on exit.
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> safe(DrawablePath(drawn.get()));
    // Unlike the other shapes, the path draws with whatever smoothing mode the context already
    // has.
    dc->DrawPath(safe.get(), &stroke, fill);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupPolygon

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupPolygon, CQTKMarkupShape, L"Polygon")

CQTKMarkupDependencyProperty* CQTKMarkupPolygon::m_pPointsProperty = nullptr;

// The points travel to and from automation as text.
BEGIN_DISPATCH_MAP(CQTKMarkupPolygon, CQTKMarkupShape)
    DISP_PROPERTY_EX_ID(CQTKMarkupPolygon, L"Points", 600, GetPointsProperty, SetPointsProperty, VT_BSTR)
END_DISPATCH_MAP()

void CQTKMarkupPolygon::RegisterProperties()
{
    // Changing the points redoes both measure and arrange.
    m_pPointsProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Points", CQTKMarkupPointCollection::GetClassType(), GetClassType(),
        new M(nullptr, M::AffectsMeasure | M::AffectsArrange));
}

CQTKMarkupPointCollection* CQTKMarkupPolygon::GetPoints()
{
    return MarkupTypeCast<CQTKMarkupPointCollection>(GetPropertyValue(m_pPointsProperty));
}

SIZE CQTKMarkupPolygon::MeasureOverride(CQTKMarkupDrawingContext*, int width, int height)
{
    CQTKMarkupPointCollection* points = GetPoints();
    const SIZE size = points ? SizeOfBounds(points->GetBounds()) : SIZE{0, 0};
    return ApplyStretchToMeasure(size, width, height);
}

void CQTKMarkupPolygon::OnRender(CQTKMarkupDrawingContext* dc)
{
    CQTKMarkupStrokeStyle stroke;
    GetStrokeStyle(&stroke);
    CQTKMarkupBrush* fill = GetFill();
    CQTKMarkupPointCollection* points = GetPoints();
    if ((!stroke.brush && !fill) || !points)
        return;
    std::vector<Gdiplus::PointF> stretched;
    if (GetStretch() != 0)
        points->GetStretchedPoints(&stretched, m_szRender.cx, m_szRender.cy);
    // Uses the stretched points only when stretching, and saturates whichever set is drawn.
    const std::vector<MARKUP_POINTF> drawn = DrawablePoints(GetStretch() != 0 ? stretched : points->GetPoints());
    SmoothingScope smoothing(dc, GetSmoothingMode());
    // A null stroke style when no stroke brush is set makes the polygon fill only.
    dc->DrawPolygon(drawn.data(), static_cast<int>(drawn.size()), stroke.brush ? &stroke : nullptr, fill);
}

BSTR CQTKMarkupPolygon::GetPointsProperty()
{
    CQTKMarkupPointCollection* points = GetPoints();
    std::wstring text;
    if (points) {
        for (const Gdiplus::PointF& p : points->GetPoints()) {
            wchar_t one[96];
            // Each point is formatted as "%g %g", and points are joined with ", ", so (1,2.5) and
            // (3,4) give "1 2.5, 3 4". Unset or empty points give an empty string.
            std::swprintf(one, 96, L"%g %g", static_cast<double>(p.X), static_cast<double>(p.Y));
            if (!text.empty())
                text += L", ";
            text += one;
        }
    }
    // The returned BSTR belongs to the automation caller.
    return ::SysAllocString(text.c_str());
}

void CQTKMarkupPolygon::SetPointsProperty(LPCWSTR text)
{
    std::vector<Gdiplus::PointF> points;
    // Null text parses as empty. A parse failure throws E_INVALIDARG before anything is stored, so
    // the old points remain.
    if (!CQTKMarkupPointCollection::ParsePoints(GetMarkupContext(), text ? text : L"", &points))
        AfxThrowOleException(E_INVALIDARG);
    SetPropertyValue(m_pPointsProperty, new CQTKMarkupPointCollection(points));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupPolyline

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupPolyline, CQTKMarkupShape, L"Polyline")

CQTKMarkupDependencyProperty* CQTKMarkupPolyline::m_pPointsProperty = nullptr;

void CQTKMarkupPolyline::RegisterProperties()
{
    m_pPointsProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Points", CQTKMarkupPointCollection::GetClassType(), GetClassType(),
        new M(nullptr, M::AffectsMeasure | M::AffectsArrange));
}

CQTKMarkupPointCollection* CQTKMarkupPolyline::GetPoints()
{
    return MarkupTypeCast<CQTKMarkupPointCollection>(GetPropertyValue(m_pPointsProperty));
}

SIZE CQTKMarkupPolyline::MeasureOverride(CQTKMarkupDrawingContext*, int width, int height)
{
    CQTKMarkupPointCollection* points = GetPoints();
    SIZE size = points ? SizeOfBounds(points->GetBounds()) : SIZE{0, 0};
    // Applies only with points and a stroke brush. Points (0,0) and (40,0) with thickness 3
    // measure {40,0}, and the flat axis then becomes 2.
    if (points && GetStroke()) {
        // A straight horizontal or vertical polyline keeps room for its pen.
        const int room = PenRoom(GetStrokeThickness());
        if (size.cx == 0)
            size.cx = room;
        if (size.cy == 0)
            size.cy = room;
    }
    return ApplyStretchToMeasure(size, width, height);
}

void CQTKMarkupPolyline::OnRender(CQTKMarkupDrawingContext* dc)
{
    CQTKMarkupStrokeStyle stroke;
    GetStrokeStyle(&stroke);
    CQTKMarkupBrush* fill = GetFill();
    CQTKMarkupPointCollection* points = GetPoints();
    // This tests the thickness, not the brush, but GetStrokeStyle makes the thickness 0 when no
    // brush is set.
    if ((stroke.thickness <= 0 && !fill) || !points)
        return;
    std::vector<Gdiplus::PointF> stretched;
    if (GetStretch() != 0)
        points->GetStretchedPoints(&stretched, m_szRender.cx, m_szRender.cy);
    const std::vector<MARKUP_POINTF> drawn = DrawablePoints(GetStretch() != 0 ? stretched : points->GetPoints());
    const int count = static_cast<int>(drawn.size());
    SmoothingScope smoothing(dc, GetSmoothingMode());
    if (stroke.thickness > 0)
        dc->DrawPolyline(drawn.data(), count, &stroke);
    // The fill goes over the outline and covers its inner half.
    if (fill)
        dc->DrawPolygon(drawn.data(), count, static_cast<const CQTKMarkupStrokeStyle*>(nullptr), fill);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupLine

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupLine, CQTKMarkupShape, L"Line")

CQTKMarkupDependencyProperty* CQTKMarkupLine::m_pX1Property = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupLine::m_pY1Property = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupLine::m_pX2Property = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupLine::m_pY2Property = nullptr;

// The ids run X1, X2, Y1, Y2 from 600 to 603.
BEGIN_DISPATCH_MAP(CQTKMarkupLine, CQTKMarkupShape)
    DISP_PROPERTY_EX_ID(CQTKMarkupLine, L"X1", 600, GetX1Property, SetX1Property, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupLine, L"X2", 601, GetX2Property, SetX2Property, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupLine, L"Y1", 602, GetY1Property, SetY1Property, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupLine, L"Y2", 603, GetY2Property, SetY2Property, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupLine::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    // X coordinates scale with horizontal DPI and Y coordinates with vertical DPI; each change
    // redoes measure.
    m_pX1Property = CQTKMarkupDependencyProperty::RegisterProperty(L"X1", integer, self,
                                                                   new M(nullptr, M::AffectsMeasure | M::DpiScaleX));
    m_pY1Property = CQTKMarkupDependencyProperty::RegisterProperty(L"Y1", integer, self,
                                                                   new M(nullptr, M::AffectsMeasure | M::DpiScaleY));
    m_pX2Property = CQTKMarkupDependencyProperty::RegisterProperty(L"X2", integer, self,
                                                                   new M(nullptr, M::AffectsMeasure | M::DpiScaleX));
    m_pY2Property = CQTKMarkupDependencyProperty::RegisterProperty(L"Y2", integer, self,
                                                                   new M(nullptr, M::AffectsMeasure | M::DpiScaleY));
}

void CQTKMarkupLine::SetX1Property(long value)
{
    SetPropertyValue(m_pX1Property, new CQTKMarkupInt(value));
}

void CQTKMarkupLine::SetX2Property(long value)
{
    SetPropertyValue(m_pX2Property, new CQTKMarkupInt(value));
}

void CQTKMarkupLine::SetY1Property(long value)
{
    SetPropertyValue(m_pY1Property, new CQTKMarkupInt(value));
}

void CQTKMarkupLine::SetY2Property(long value)
{
    SetPropertyValue(m_pY2Property, new CQTKMarkupInt(value));
}

// Unset coordinates read as 0.
void CQTKMarkupLine::GetLinePoints(int* x1, int* y1, int* x2, int* y2)
{
    *x1 = ReadInt(m_pX1Property, 0);
    *y1 = ReadInt(m_pY1Property, 0);
    *x2 = ReadInt(m_pX2Property, 0);
    *y2 = ReadInt(m_pY2Property, 0);
    // With stretch, each axis spans the render size but keeps its direction, and equal coordinates
    // centre. For 100x50, (10,40)-(30,5) becomes (0,50)-(100,0).
    if (GetStretch() == 0)
        return;
    const int w = m_szRender.cx, h = m_szRender.cy;
    if (*x1 == *x2)
        *x1 = *x2 = w / 2;
    else if (*x1 > *x2)
        *x1 = w, *x2 = 0;
    else
        *x1 = 0, *x2 = w;
    if (*y1 == *y2)
        *y1 = *y2 = h / 2;
    else if (*y1 > *y2)
        *y1 = h, *y2 = 0;
    else
        *y1 = 0, *y2 = h;
}

SIZE CQTKMarkupLine::MeasureOverride(CQTKMarkupDrawingContext*, int width, int height)
{
    const int x1 = ReadInt(m_pX1Property, 0), y1 = ReadInt(m_pY1Property, 0);
    const int x2 = ReadInt(m_pX2Property, 0), y2 = ReadInt(m_pY2Property, 0);
    // The line is measured from the origin to its farthest coordinate, using the unstretched
    // values.
    SIZE size = {Max(x1, x2), Max(y1, y2)};
    if (GetStroke()) {
        const int room = PenRoom(GetStrokeThickness());
        // A vertical or horizontal line gets half its pen on the flat axis: (20,0)-(20,80) with
        // thickness 4 measures {22,80}.
        if (x1 == x2)
            size.cx = MarkupLayoutAdd(size.cx, room);
        if (y1 == y2)
            size.cy = MarkupLayoutAdd(size.cy, room);
    }
    return ApplyStretchToMeasure(size, width, height);
}

void CQTKMarkupLine::OnRender(CQTKMarkupDrawingContext* dc)
{
    CQTKMarkupStrokeStyle stroke;
    GetStrokeStyle(&stroke);
    // Covers both a missing stroke brush and a non-positive thickness.
    if (stroke.thickness <= 0)
        return;
    int x1, y1, x2, y2;
    GetLinePoints(&x1, &y1, &x2, &y2);
    // A line whose endpoints are all 0, as when nothing is set and there is no stretch, draws
    // nothing.
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0)
        return;
    SmoothingScope smoothing(dc, GetSmoothingMode());
    dc->DrawLine(x1, y1, x2, y2, &stroke);
}

CQTKMarkupInputElement* CQTKMarkupLine::InputHitTestCore(int x, int y)
{
    if (!GetStroke())
        return nullptr;
    int x1, y1, x2, y2;
    GetLinePoints(&x1, &y1, &x2, &y2);
    // The test uses the thickness as read, without the cap GetStrokeThickness's callers apply when
    // drawing, and gives null outside the pen band.
    return MarkupLineHitTest(x1, y1, x2, y2, GetStrokeThickness(), x, y) ? this : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupEllipse

IMPLEMENT_MARKUP_CLASS(CQTKMarkupEllipse, CQTKMarkupShape, L"Ellipse")

SIZE CQTKMarkupEllipse::MeasureOverride(CQTKMarkupDrawingContext*, int width, int height)
{
    // An ellipse has no size of its own; only stretch gives it room.
    return ApplyStretchToMeasure(SIZE{0, 0}, width, height);
}

void CQTKMarkupEllipse::OnRender(CQTKMarkupDrawingContext* dc)
{
    CQTKMarkupStrokeStyle stroke;
    GetStrokeStyle(&stroke);
    CQTKMarkupBrush* fill = GetFill();
    if (!stroke.brush && !fill)
        return;
    SmoothingScope smoothing(dc, GetSmoothingMode());
    // The ellipse is inscribed in the whole render size.
    const RECT rect = {0, 0, m_szRender.cx, m_szRender.cy};
    dc->DrawEllipse(rect, &stroke, fill);
}

CQTKMarkupInputElement* CQTKMarkupEllipse::InputHitTestCore(int x, int y)
{
    return MarkupEllipseHitTest(m_szRender.cx, m_szRender.cy, x, y) ? this : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupRectangle

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupRectangle, CQTKMarkupShape, L"Rectangle")

CQTKMarkupDependencyProperty* CQTKMarkupRectangle::m_pRadiusXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRectangle::m_pRadiusYProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupRectangle, CQTKMarkupShape)
    DISP_PROPERTY_EX_ID(CQTKMarkupRectangle, L"RadiusX", 600, GetRadiusXProperty, SetRadiusXProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupRectangle, L"RadiusY", 601, GetRadiusYProperty, SetRadiusYProperty, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupRectangle::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    m_pRadiusXProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"RadiusX", integer, self, new M(nullptr, M::AffectsRender | M::DpiScaleX));
    m_pRadiusYProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"RadiusY", integer, self, new M(nullptr, M::AffectsRender | M::DpiScaleY));
}

void CQTKMarkupRectangle::SetRadiusXProperty(long value)
{
    SetPropertyValue(m_pRadiusXProperty, new CQTKMarkupInt(value));
}

void CQTKMarkupRectangle::SetRadiusYProperty(long value)
{
    SetPropertyValue(m_pRadiusYProperty, new CQTKMarkupInt(value));
}

SIZE CQTKMarkupRectangle::MeasureOverride(CQTKMarkupDrawingContext*, int width, int height)
{
    return ApplyStretchToMeasure(SIZE{0, 0}, width, height);
}

void CQTKMarkupRectangle::OnRender(CQTKMarkupDrawingContext* dc)
{
    CQTKMarkupStrokeStyle stroke;
    GetStrokeStyle(&stroke);
    CQTKMarkupBrush* fill = GetFill();
    if (!stroke.brush && !fill)
        return;
    const int t = stroke.brush ? stroke.thickness : 0;
    const int w = m_szRender.cx, h = m_szRender.cy;
    // A zero-size rectangle is skipped before the radii are computed.
    if (w == 0 || h == 0)
        return;
    double pair[2];
    // Unset radii read as 0, which makes rounded FALSE and the corners square.
    const BOOL rounded = MarkupRectangleCornerRadii(w, h, t, ReadInt(m_pRadiusXProperty, 0),
                                                    ReadInt(m_pRadiusYProperty, 0), pair);
    // Every corner takes the same pair, in the order a rounded outline meets them.
    const double radii[8] = {pair[1], pair[0], pair[0], pair[1], pair[1], pair[0], pair[0], pair[1]};
    SmoothingScope smoothing(dc, GetSmoothingMode());
    const RECT all = {0, 0, w, h};
    if (fill) {
        // The fill is inset by half the pen so that the frame covers its edge: t=5 on 100x40 gives
        // {2,2,98,38}.
        const int inset = t > 0 ? t / 2 : 0;
        const RECT inner = {all.left + inset, all.top + inset, MarkupLayoutSub(all.right, inset),
                            MarkupLayoutSub(all.bottom, inset)};
        dc->FillRectangle(inner, fill, rounded ? radii : nullptr);
    }
    if (t > 0) {
        const QTKMarkupThickness thickness = {t, t, t, t};
        // The frame uses the pen thickness on all four sides and shares the radii with the fill.
        dc->DrawBorderFrame(all, stroke.brush, &thickness, rounded ? radii : nullptr);
    }
}

namespace
{
// The shapes' rows of the markup class table.
struct ShapeRows
{
    // g_shapeRows is constructed during static initialization, which puts each shape's one-time
    // type registration into its row of the markup class table.
    ShapeRows()
    {
        SetMarkupClassRow(37, &CQTKMarkupEllipse::RegisterTypeOnce);
        SetMarkupClassRow(38, &CQTKMarkupLine::RegisterTypeOnce);
        SetMarkupClassRow(39, &CQTKMarkupPath::RegisterTypeOnce);
        SetMarkupClassRow(43, &CQTKMarkupPolygon::RegisterTypeOnce);
        SetMarkupClassRow(44, &CQTKMarkupPolyline::RegisterTypeOnce);
        SetMarkupClassRow(45, &CQTKMarkupRectangle::RegisterTypeOnce);
        SetMarkupClassRow(46, &CQTKMarkupShape::RegisterTypeOnce);
    }
} g_shapeRows;
}  // namespace
