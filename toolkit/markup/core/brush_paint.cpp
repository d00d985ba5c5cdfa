/*
 * Turns markup brushes into plain QTKMarkupPaint values, and wraps brushes and stroke styles into
 * resolved objects that hold the converted data. A solid brush yields its colour, and a linear
 * gradient yields its stops, end points and mapping mode. A null brush or any other brush type
 * yields a default paint.
 */
#include "toolkit/markup/core/brush_paint.h"

#include "toolkit/markup/core/brushes.h"

QTKMarkupPaint MarkupPaintFromBrush(CQTKMarkupBrush* brush)
{
    QTKMarkupPaint paint;
    if (!brush)
        return paint;
    if (brush->HasType(CQTKMarkupSolidColorBrush::GetClassType()))
    {
        CQTKMarkupColor* color =
            MarkupTypeCast<CQTKMarkupColor>(brush->GetPropertyValue(CQTKMarkupSolidColorBrush::m_pColorProperty));
        // A solid brush without a colour value keeps the default paint kind.
        if (color)
        {
            paint.kind = QTKMarkupPaint::Solid;
            paint.color = color->m_nValue;
        }
        return paint;
    }
    if (!brush->HasType(CQTKMarkupLinearGradientBrush::GetClassType()))
        return paint;
    // The HasType check above comes before this downcast.
    CQTKMarkupLinearGradientBrush* linear = static_cast<CQTKMarkupLinearGradientBrush*>(brush);
    paint.kind = QTKMarkupPaint::LinearGradient;
    if (CQTKMarkupGradientStops* stops = linear->GetGradientStops())
    {
        for (int i = 0; i < stops->GetCount(); ++i)
        {
            CQTKMarkupGradientStop* stop = MarkupTypeCast<CQTKMarkupGradientStop>(stops->GetItem(i));
            // Items that are not gradient stops are skipped; the rest keep their order.
            if (stop)
                paint.stops.push_back(QTKMarkupGradientStop{stop->GetStopColor(), stop->GetOffset()});
        }
    }
    linear->GetStartPoint(&paint.startX, &paint.startY);
    linear->GetEndPoint(&paint.endX, &paint.endY);
    paint.mappingMode = linear->GetMappingMode();
    return paint;
}

QTKResolvedPaint::QTKResolvedPaint(CQTKMarkupBrush* brush)
{
    // A brush of an unknown type still counts as present, holding the default paint.
    if (brush)
    {
        m_bPresent = TRUE;
        m_paint = MarkupPaintFromBrush(brush);
    }
}

QTKResolvedStroke::QTKResolvedStroke(const CQTKMarkupStrokeStyle* style)
{
    if (!style)
        return;
    m_bPresent = TRUE;
    m_stroke.thickness = style->thickness;
    if (style->brush)
    {
        m_paint = MarkupPaintFromBrush(style->brush);
        // m_stroke.brush and m_stroke.dashArray point at this object's own members, so they stay
        // valid only while this object lives.
        m_stroke.brush = &m_paint;
    }
    if (style->dashArray)
    {
        for (int i = 0; i < style->dashArray->GetCount(); ++i)
            m_dashes.push_back(style->dashArray->GetAt(i));
        m_stroke.dashArray = &m_dashes;
    }
    m_stroke.startCap = style->startCap;
    m_stroke.endCap = style->endCap;
    m_stroke.lineJoin = style->lineJoin;
}
