// Path geometry as the shapes and the device contexts exchange it: figures of straight and cubic
// Bezier segments held as a point array and a parallel array of point types (the GDI+ path point
// types, so that the GDI+ back end passes the arrays on unchanged), with integer bounds.
#pragma once

#include <windows.h>

#include "toolkit/markup/core/markup_object.h"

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

// Path data ("Data"): reference counted like every markup object, never changed once built (a
// stretched form is a new object). Nested "PathGeometry" and "Figures" elements are stored but
// give no points: only path text does.
class CQTKMarkupPathData : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPathData)
public:
    // Empty path data (no points, empty bounds): what the "Data" tag makes.
    CQTKMarkupPathData();
    // Copies count points and types, then computes the bounds.
    CQTKMarkupPathData(const MARKUP_POINTF* points, const BYTE* types, int count);
    ~CQTKMarkupPathData() override;

    // A nested PathGeometry becomes the "PathGeometry" value; other content as for any object.
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    // Path text parsed into new path data; anything but a string gives none. Syntax errors throw
    // the builder's exception.
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    // Bounds of the points: floor of the smallest and ceil of the largest coordinates, saturated to
    // the 32-bit range; all 0 without points.
    void UpdateBounds();
    // New path data (one reference for the caller) with the points mapped from the bounds onto
    // 0..width x 0..height; an axis whose bounds have no extent keeps its coordinates.
    CQTKMarkupPathData* GetStretchedCopy(int width, int height) const;

    const MARKUP_POINTF* GetPoints() const { return m_pPoints; }
    const BYTE* GetTypes() const { return m_pTypes; }
    int GetCount() const { return m_nCount; }
    const RECT& GetBounds() const { return m_rcBounds; }
    int GetStrokePixelOffsetMode() const { return m_nStrokePixelOffsetMode; }
    void SetStrokePixelOffsetMode(int mode) { m_nStrokePixelOffsetMode = mode; }

    static CQTKMarkupDependencyProperty* m_pPathGeometryProperty;

protected:
    static void RegisterProperties();

private:
    MARKUP_POINTF* m_pPoints = nullptr;
    int m_nCount = 0;
    BYTE* m_pTypes = nullptr;
    RECT m_rcBounds = {0, 0, 0, 0};
    int m_nStrokePixelOffsetMode = 0;
};

// "PathGeometry": holds its "Figures" value only.
class CQTKMarkupPathGeometry : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPathGeometry)
public:
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;

    static CQTKMarkupDependencyProperty* m_pFiguresProperty;

protected:
    static void RegisterProperties();
};

// "Figures": stored, no geometry.
class CQTKMarkupPathGeometryFigures : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupPathGeometryFigures)
};

// Releases path data on every way out of a scope.
struct QTKPathDataRelease
{
    void operator()(CQTKMarkupPathData* data) const
    {
        if (data)
            data->Release();
    }
};
