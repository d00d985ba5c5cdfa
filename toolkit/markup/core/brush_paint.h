// What the back ends paint with, read from a markup brush once per drawing call, and the stroke
// record that shapes hand to the drawing context.
#pragma once

#include <vector>

#include "toolkit/markup/core/device_context.h"

class CQTKMarkupBrush;
class CQTKMarkupDoubleCollection;

// A stroke for one call (built by the caller, not owned by the drawing context); nothing is
// stroked without a brush or with a thickness of 0 or less.
struct CQTKMarkupStrokeStyle
{
    int thickness = 0;
    CQTKMarkupBrush* brush = nullptr;
    // Dash and gap lengths in pen widths; null: solid.
    CQTKMarkupDoubleCollection* dashArray = nullptr;
    int startCap = 0; // 0 flat, 1 square, 2 round, 3 triangle; 0 keeps the default
    int endCap = 0;
    int lineJoin = 0; // 0 miter, 1 bevel, 2 round; 0 keeps the default
};

// The paint of a brush: a solid colour brush (by its reported type) with its Color; a linear
// gradient with its stops in collection order, its points and mapping mode; none for anything
// else, for a solid brush without Color and for null.
QTKMarkupPaint MarkupPaintFromBrush(CQTKMarkupBrush* brush);

// A stroke record resolved into the back ends' form; lives for one call.
class QTKResolvedStroke
{
public:
    explicit QTKResolvedStroke(const CQTKMarkupStrokeStyle* style);
    QTKResolvedStroke(const QTKResolvedStroke&) = delete;
    QTKResolvedStroke& operator=(const QTKResolvedStroke&) = delete;
    // Null for a null style.
    const QTKMarkupStroke* Get() const { return m_bPresent ? &m_stroke : nullptr; }

private:
    BOOL m_bPresent = FALSE;
    QTKMarkupPaint m_paint;
    std::vector<double> m_dashes;
    QTKMarkupStroke m_stroke;
};

// A brush's paint for one call; a null brush gives a null paint.
class QTKResolvedPaint
{
public:
    explicit QTKResolvedPaint(CQTKMarkupBrush* brush);
    QTKResolvedPaint(const QTKResolvedPaint&) = delete;
    QTKResolvedPaint& operator=(const QTKResolvedPaint&) = delete;
    const QTKMarkupPaint* Get() const { return m_bPresent ? &m_paint : nullptr; }

private:
    BOOL m_bPresent = FALSE;
    QTKMarkupPaint m_paint;
};
