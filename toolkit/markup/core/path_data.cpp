/*
 * Holds path data as copied point and type arrays with integer bounds, and lets nested
 * "PathGeometry" and "Figures" elements be kept as property values. Path text reaches the geometry
 * only through ConvertFrom, which has the path geometry builder parse it into a new object.
 * UpdateBounds runs after every construction, and again on each stretched copy once its points are
 * mapped, so GetBounds always describes the current points. Copies made here share the source's
 * markup context, each with its own reference.
 */
#include "toolkit/markup/core/path_data.h"

#include <climits>
#include <cmath>

#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/path_geometry_builder.h"
#include "toolkit/markup/core/value_objects.h"

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupPathData, CQTKMarkupObject, L"Data")
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupPathGeometry, CQTKMarkupObject, L"PathGeometry")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupPathGeometryFigures, CQTKMarkupObject, L"Figures")

CQTKMarkupDependencyProperty* CQTKMarkupPathData::m_pPathGeometryProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupPathGeometry::m_pFiguresProperty = nullptr;

namespace
{
// A rounded coordinate as an integer, saturated to the 32-bit range (NaN gives 0): path text may
// hold values far beyond what a pixel coordinate can be.
int SaturatedCoordinate(double v)
{
    // The comparison fails only for NaN.
    if (v != v)
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

CQTKMarkupPathData::CQTKMarkupPathData() {}

CQTKMarkupPathData::CQTKMarkupPathData(const MARKUP_POINTF* points, const BYTE* types, int count)
{
    if (count > 0 && points && types)
    {
        m_pPoints = new MARKUP_POINTF[count];
        m_pTypes = new BYTE[count];
        memcpy(m_pPoints, points, sizeof(MARKUP_POINTF) * count);
        memcpy(m_pTypes, types, count);
        m_nCount = count;
    }
    UpdateBounds();
}

CQTKMarkupPathData::~CQTKMarkupPathData()
{
    delete[] m_pPoints;
    delete[] m_pTypes;
}

void CQTKMarkupPathData::UpdateBounds()
{
    if (m_nCount <= 0)
    {
        SetRectEmpty(&m_rcBounds);
        return;
    }
    // The start values lose to any first point, so the first point sets all four edges, e.g.
    // points (1.5, -2.2) and (3.0, 4.7) give left 1, top -3, right 3, bottom 5.
    RECT r = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    for (int i = 0; i < m_nCount; ++i)
    {
        const float x = m_pPoints[i].x, y = m_pPoints[i].y;
        if (x > static_cast<float>(r.right))
            r.right = SaturatedCoordinate(std::ceil(x));
        if (y > static_cast<float>(r.bottom))
            r.bottom = SaturatedCoordinate(std::ceil(y));
        if (x < static_cast<float>(r.left))
            r.left = SaturatedCoordinate(std::floor(x));
        if (y < static_cast<float>(r.top))
            r.top = SaturatedCoordinate(std::floor(y));
    }
    m_rcBounds = r;
}

CQTKMarkupPathData* CQTKMarkupPathData::GetStretchedCopy(int width, int height) const
{
    // The copy is built from the original points and carries no bounds of its own until
    // UpdateBounds runs below; with no points the loop does nothing and the bounds stay empty.
    CQTKMarkupPathData* copy = new CQTKMarkupPathData(m_pPoints, m_pTypes, m_nCount);
    // Every object that names a context holds a reference on it (given back at its final release).
    copy->m_pMarkupContext = m_pMarkupContext;
    if (m_pMarkupContext)
        m_pMarkupContext->AddRef();
    copy->m_nStrokePixelOffsetMode = m_nStrokePixelOffsetMode;
    // Extents in floats: the difference of two saturated bounds does not fit an int.
    const float left = static_cast<float>(m_rcBounds.left), top = static_cast<float>(m_rcBounds.top);
    const float spanX = static_cast<float>(m_rcBounds.right) - left;
    const float spanY = static_cast<float>(m_rcBounds.bottom) - top;
    // Example: bounds {0, 0, 10, 20} stretched to 100 x 50 move (5, 10) to (50, 25); bounds whose
    // left equals right leave every x unchanged, which avoids dividing by a zero span.
    for (int i = 0; i < copy->m_nCount; ++i)
    {
        MARKUP_POINTF& p = copy->m_pPoints[i];
        if (m_rcBounds.right != m_rcBounds.left)
            p.x = (p.x - left) * static_cast<float>(width) / spanX;
        if (m_rcBounds.bottom != m_rcBounds.top)
            p.y = (p.y - top) * static_cast<float>(height) / spanY;
    }
    copy->UpdateBounds();
    return copy;
}

void CQTKMarkupPathData::RegisterProperties()
{
    // Registered with no default value; a new geometry changes both measure and arrange.
    m_pPathGeometryProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"PathGeometry", CQTKMarkupPathGeometry::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsMeasure |
                                                    CQTKMarkupPropertyMetadata::AffectsArrange));
}

void CQTKMarkupPathData::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // The value is given its own reference before it is stored, so the builder's reference to the
    // content stays with the builder.
    if (MarkupTypeCast<CQTKMarkupPathGeometry>(content))
    {
        content->AddRef();
        SetPropertyValue(m_pPathGeometryProperty, content);
        return;
    }
    CQTKMarkupObject::SetContentObject(builder, content);
}

CQTKMarkupObject* CQTKMarkupPathData::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    CQTKMarkupPathGeometryBuilder path;
    const LPCWSTR chars = text->GetText();
    // A syntax error throws from here, so no path data is created for bad text.
    ParseMarkupPathData(&path, builder, chars, static_cast<int>(wcslen(chars)));
    CQTKMarkupPathData* data = path.CreatePathData();
    // The new object starts with one reference for the caller and takes its own reference on this
    // object's context.
    data->m_pMarkupContext = m_pMarkupContext;
    if (m_pMarkupContext)
        m_pMarkupContext->AddRef();
    return data;
}

void CQTKMarkupPathGeometry::RegisterProperties()
{
    // Registered like "PathGeometry", with no default and with effects on measure and arrange.
    m_pFiguresProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Figures", CQTKMarkupPathGeometryFigures::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsMeasure |
                                                    CQTKMarkupPropertyMetadata::AffectsArrange));
}

void CQTKMarkupPathGeometry::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    if (MarkupTypeCast<CQTKMarkupPathGeometryFigures>(content))
    {
        // As with PathGeometry content, the figures get a reference of their own before they
        // become the value.
        content->AddRef();
        SetPropertyValue(m_pFiguresProperty, content);
        return;
    }
    CQTKMarkupObject::SetContentObject(builder, content);
}
