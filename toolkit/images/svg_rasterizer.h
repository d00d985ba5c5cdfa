#pragma once
// Scan conversion of an SvgDocument into 32-bit premultiplied BGRA pixels: five sub-scanlines per
// row, edge positions in 10-bit fixed point, solid, linear and radial paint through a 256-entry
// colour table, and stroke outlines with joins, caps and dashes.

#include "toolkit/images/svg_document.h"

struct SvgEdge
{
    float x0, y0, x1, y1;
    int direction;
};

struct SvgActiveEdge
{
    int x;    // pixel position x 1024
    int dx;   // change of x per sub-scanline x 1024
    float endY;
    int direction;
    SvgActiveEdge* next;
};

struct SvgMemoryPage
{
    unsigned char memory[1024];
    int used;
    SvgMemoryPage* next;
};

enum SvgPointFlags
{
    SVG_PT_CORNER = 0x01,
    SVG_PT_BEVEL = 0x02,
    SVG_PT_LEFT = 0x04,
};

struct SvgStrokePoint
{
    float x, y;
    float dx, dy;
    float length;
    float dmx, dmy;
    unsigned char flags;
};

struct SvgRasterizer
{
    float flatnessTolerance;
    float mergeDistance;

    SvgEdge* edges;
    int edgeCount;
    int edgeCapacity;

    SvgStrokePoint* points;
    int pointCount;
    int pointCapacity;

    SvgStrokePoint* dashPoints;
    int dashPointCount;
    int dashPointCapacity;

    SvgActiveEdge* freeEdges;
    SvgMemoryPage* pages;
    SvgMemoryPage* currentPage;

    unsigned char* scanline;
    int scanlineCapacity;

    unsigned char* destination;
    int width;
    int height;
    int stride;
};

// Per-document bounds for hostile input: edges and flattened points beyond these are dropped.
const int SVG_MAX_EDGES = 1000000;
const int SVG_MAX_FLAT_POINTS = 1000000;
// Dashes expanded per subpath before the rest of it is stroked solid.
const int SVG_MAX_DASHES_PER_SUBPATH = 65536;

SvgRasterizer* SvgCreateRasterizer();
void SvgDeleteRasterizer(SvgRasterizer* r);

// Draws the visible shapes, each coordinate mapped to x * scale + tx, y * scale + ty, over the
// destination (source-over, premultiplied). Returns false when the row buffer could not be
// allocated and nothing was drawn.
bool SvgRasterize(SvgRasterizer* r, const SvgDocument* document, float tx, float ty, float scale,
                  unsigned char* destination, int width, int height, int stride);

// How the pixels of one span are blended: 0 a plain loop, any other value the toolkit's parallel
// loop (whose mode and thread limit the measurements set).
void SvgSetSpanWorkers(int workers);
int SvgGetSpanWorkers();

// Shared by the fill and the stroke outlines.
void SvgAddPathPoint(SvgRasterizer* r, float x, float y, int flags);
void SvgFlattenCubic(SvgRasterizer* r, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4, int level, int flags);
void SvgAddEdge(SvgRasterizer* r, float x0, float y0, float x1, float y1);
void SvgFlattenShapeStroke(SvgRasterizer* r, const SvgShape* shape, float scale);
int SvgCurveDivisions(float radius, float arc, float tolerance);
