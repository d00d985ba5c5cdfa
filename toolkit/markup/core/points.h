// Points and point lists as markup values (polygon and polyline vertices).
#pragma once

#include <gdiplus.h>

#include <vector>

#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupPoint : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPoint)
public:
    CQTKMarkupPoint() = default;
    CQTKMarkupPoint(double x, double y)
    {
        m_x = x;
        m_y = y;
    }

    // "x,y" or "x y"; DPI-scaled by the converting property's flags.
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    double m_x = 0;
    double m_y = 0;
};

class CQTKMarkupPointCollection : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPointCollection)
public:
    CQTKMarkupPointCollection() = default;
    // Copies the points and computes their bounds.
    explicit CQTKMarkupPointCollection(const std::vector<Gdiplus::PointF>& points);

    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    const std::vector<Gdiplus::PointF>& GetPoints() const { return m_arrPoints; }
    const RECT& GetBounds() const { return m_rcBounds; }
    // The points mapped from the bounds onto a width x height box (an axis without extent is
    // copied unchanged).
    void GetStretchedPoints(std::vector<Gdiplus::PointF>* points, int width, int height) const;
    // Parses a point list into points, x scaled horizontally and y vertically by the context;
    // FALSE at the first malformed number (points read before it stay).
    static BOOL ParsePoints(CQTKMarkupContext* context, LPCWSTR text, std::vector<Gdiplus::PointF>* points);

    std::vector<Gdiplus::PointF> m_arrPoints;
    RECT m_rcBounds = {0, 0, 0, 0};
};
