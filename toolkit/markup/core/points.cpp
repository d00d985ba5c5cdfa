/*
 * Turns markup strings into a single point or a point list and fits a point list into a box. A
 * point is two numbers, DPI-scaled by the flags of the property being converted. A point list is
 * read pair by pair with ReadListNumber, and each pair is scaled whenever the builder has a
 * context. The list's constructor stores rounded integer bounds, which GetStretchedPoints later
 * uses to map every point onto a width by height box. Either conversion answers null on malformed
 * text, so the caller gets no half-read value.
 */
#include "toolkit/markup/core/points.h"

#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/value_converters.h"

IMPLEMENT_MARKUP_CLASS(CQTKMarkupPoint, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupPointCollection, CQTKMarkupObject, nullptr)

CQTKMarkupObject* CQTKMarkupPoint::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    // Only string values convert; any other markup object gives null.
    if (!text)
        return nullptr;
    LPCWSTR position = text->GetText();
    double x = 0, y = 0;
    // Both numbers must parse, or no point is made.
    if (!ParseMarkupNumber(&position, &x, L',', FALSE) || !ParseMarkupNumber(&position, &y, 0, TRUE))
        return nullptr;
    // Without a converting property the flags are 0, so nothing is scaled; scaling also needs the
    // builder to have a context.
    const DWORD flags = m_pConversionProperty ? m_pConversionProperty->GetFlags() : 0;
    if (CQTKMarkupContext* context = MarkupBuilderContext(builder)) {
        if (flags & CQTKMarkupPropertyMetadata::DpiScaleX)
            x = MarkupContextServices().pfnScaleHorizontalReal(context, x);
        if (flags & CQTKMarkupPropertyMetadata::DpiScaleY)
            y = MarkupContextServices().pfnScaleVerticalReal(context, y);
    }
    return new CQTKMarkupPoint(x, y);
}

namespace
{
// One number of a point list: spaces, an optional '-', digits with at most one '.'; a space or
// a comma ends it and is consumed, as does the end of the text.
bool ReadListNumber(LPCWSTR& p, float* out)
{
    while (*p == L' ')
        ++p;
    // any records that a '-', a digit or a '.' was seen, so a separator or the end of the text
    // with nothing before it fails the number.
    bool negative = false, any = false, point = false;
    float value = 0.0f, scale = 0.1f;
    if (*p == L'-') {
        negative = true;
        any = true;
        ++p;
    }
    for (;;) {
        const WCHAR c = *p;
        if (c >= L'0' && c <= L'9') {
            any = true;
            if (point) {
                // Each digit after the point adds a tenth, then a hundredth, and so on: "1.25"
                // gives 1 + 0.2 + 0.05 = 1.25.
                value += static_cast<float>(c - L'0') * scale;
                scale *= 0.1f;
            } else {
                value = value * 10.0f + static_cast<float>(c - L'0');
            }
            ++p;
        } else if (c == L'.') {
            if (point)
                return false;
            point = true;
            any = true;
            ++p;
        } else if (c == L' ' || c == L',') {
            if (!any)
                return false;
            ++p;
            break;
        } else if (c == 0) {
            if (!any)
                return false;
            break;
        } else {
            return false;
        }
    }
    *out = negative ? -value : value;
    return true;
}

RECT BoundsOf(const std::vector<Gdiplus::PointF>& points)
{
    RECT bounds = {0, 0, 0, 0};
    // An empty list has the all-zero rectangle as its bounds.
    if (points.empty())
        return bounds;
    float left = points[0].X, top = points[0].Y, right = left, bottom = top;
    for (const Gdiplus::PointF& point : points) {
        left = point.X < left ? point.X : left;
        top = point.Y < top ? point.Y : top;
        right = point.X > right ? point.X : right;
        bottom = point.Y > bottom ? point.Y : bottom;
    }
    // Each edge is rounded separately: points (1.4, 2) and (3.6, -1) give left RoundToInt(1.4),
    // top RoundToInt(-1), right RoundToInt(3.6) and bottom RoundToInt(2).
    bounds.left = RoundToInt(left);
    bounds.top = RoundToInt(top);
    bounds.right = RoundToInt(right);
    bounds.bottom = RoundToInt(bottom);
    return bounds;
}
}  // namespace

CQTKMarkupPointCollection::CQTKMarkupPointCollection(const std::vector<Gdiplus::PointF>& points)
    : m_arrPoints(points)
{
    m_rcBounds = BoundsOf(m_arrPoints);
}

BOOL CQTKMarkupPointCollection::ParsePoints(CQTKMarkupContext* context, LPCWSTR text,
                                            std::vector<Gdiplus::PointF>* points)
{
    if (!text || !points)
        return FALSE;
    const QTKMarkupContextServices& services = MarkupContextServices();
    LPCWSTR p = text;
    while (*p) {
        float x = 0, y = 0;
        // Numbers are taken in pairs: with "1,2,3" the third number has no partner, so reading y
        // fails at the end of the text and the whole list is rejected.
        if (!ReadListNumber(p, &x) || !ReadListNumber(p, &y))
            return FALSE;
        // Trailing spaces are skipped here so that "1,2 " ends the loop instead of starting
        // another pair.
        while (*p == L' ')
            ++p;
        if (context) {
            x = services.pfnScaleHorizontalFloat(context, x);
            y = services.pfnScaleVerticalFloat(context, y);
        }
        points->push_back(Gdiplus::PointF(x, y));
    }
    return TRUE;
}

CQTKMarkupObject* CQTKMarkupPointCollection::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    // A local vector, so points read before a failure are dropped with it.
    std::vector<Gdiplus::PointF> points;
    if (!ParsePoints(MarkupBuilderContext(builder), text->GetText(), &points))
        return nullptr;
    return new CQTKMarkupPointCollection(points);
}

void CQTKMarkupPointCollection::GetStretchedPoints(std::vector<Gdiplus::PointF>* points, int width, int height) const
{
    *points = m_arrPoints;
    // Extents in floats: the difference of two saturated bounds does not fit an int.
    const float left = static_cast<float>(m_rcBounds.left), top = static_cast<float>(m_rcBounds.top);
    const float spanX = static_cast<float>(m_rcBounds.right) - left;
    const float spanY = static_cast<float>(m_rcBounds.bottom) - top;
    // A zero span would divide by zero; that axis keeps its original values.
    const bool stretchX = m_rcBounds.right != m_rcBounds.left, stretchY = m_rcBounds.bottom != m_rcBounds.top;
    for (Gdiplus::PointF& point : *points) {
        if (stretchX)
            point.X = (point.X - left) * static_cast<float>(width) / spanX;
        if (stretchY)
            point.Y = (point.Y - top) * static_cast<float>(height) / spanY;
    }
}
