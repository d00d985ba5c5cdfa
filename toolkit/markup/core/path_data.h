// Path geometry as the shapes and the device contexts exchange it: figures of straight and cubic
// Bezier segments held as a point array and a parallel array of point types (the GDI+ path point
// types, so that the GDI+ back end passes the arrays on unchanged), with integer bounds.
#pragma once

#include <windows.h>

struct MARKUP_POINTF
{
    float x;
    float y;
};

enum : BYTE
{
    MarkupPathPointStart = 0,   // first point of a figure
    MarkupPathPointLine = 1,    // end of a straight line from the previous point
    MarkupPathPointBezier = 3,  // one of three points of a cubic segment
    MarkupPathPointTypeMask = 7,
    MarkupPathPointClose = 0x80 // the figure closes after this point
};

// The GDI+ pixel offset mode of half-pixel offsets, which the rounded outlines ask for.
const int MarkupPathPixelOffsetHalf = 4;

class CQTKMarkupPathData
{
public:
    // Empty path data (no points, empty bounds).
    CQTKMarkupPathData();
    // Copies count points and types, then computes the bounds.
    CQTKMarkupPathData(const MARKUP_POINTF* points, const BYTE* types, int count);
    virtual ~CQTKMarkupPathData();
    CQTKMarkupPathData(const CQTKMarkupPathData&) = delete;
    CQTKMarkupPathData& operator=(const CQTKMarkupPathData&) = delete;

    // Bounds of the points: floor of the smallest and ceil of the largest coordinates, saturated to
    // the 32-bit range; all 0 without points.
    void UpdateBounds();
    // New path data (owned by the caller) with the points mapped from the bounds onto
    // 0..width x 0..height; an axis whose bounds have no extent keeps its coordinates.
    CQTKMarkupPathData* GetStretchedCopy(int width, int height) const;

    const MARKUP_POINTF* GetPoints() const { return m_pPoints; }
    const BYTE* GetTypes() const { return m_pTypes; }
    int GetCount() const { return m_nCount; }
    const RECT& GetBounds() const { return m_rcBounds; }
    int GetStrokePixelOffsetMode() const { return m_nStrokePixelOffsetMode; }
    void SetStrokePixelOffsetMode(int mode) { m_nStrokePixelOffsetMode = mode; }

private:
    MARKUP_POINTF* m_pPoints = nullptr;
    int m_nCount = 0;
    BYTE* m_pTypes = nullptr;
    RECT m_rcBounds = {0, 0, 0, 0};
    int m_nStrokePixelOffsetMode = 0;
};
