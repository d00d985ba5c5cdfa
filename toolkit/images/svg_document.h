#pragma once
// The SVG document model: what the parser produces from SVG text and what the rasteriser draws.
// Colours are 32-bit values with red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31.

#include <cstdint>

enum SvgPaintKind
{
    SVG_PAINT_UNDECIDED = -1,  // a gradient reference not resolved yet
    SVG_PAINT_NONE = 0,
    SVG_PAINT_COLOR = 1,
    SVG_PAINT_LINEAR = 2,
    SVG_PAINT_RADIAL = 3,
};

enum SvgLineJoin
{
    SVG_JOIN_MITER = 0,
    SVG_JOIN_ROUND = 1,
    SVG_JOIN_BEVEL = 2,
};

enum SvgLineCap
{
    SVG_CAP_BUTT = 0,
    SVG_CAP_ROUND = 1,
    SVG_CAP_SQUARE = 2,
};

enum SvgFillRule
{
    SVG_FILL_NONZERO = 0,
    SVG_FILL_EVENODD = 1,
};

const unsigned char SVG_SHAPE_VISIBLE = 1;

struct SvgGradientStop
{
    uint32_t color;  // alpha = stop opacity
    float offset;
};

struct SvgGradient
{
    float transform[6];  // output pixels to gradient space once the document is fitted
    char spread;         // 0 pad, 1 reflect, 2 repeat (read, not applied)
    float focalX, focalY;
    int stopCount;
    SvgGradientStop stops[1];  // stopCount entries, stored inline
};

struct SvgPaint
{
    signed char kind;  // SvgPaintKind
    union
    {
        uint32_t color;
        SvgGradient* gradient;  // owned, for the linear and radial kinds
    };
};

struct SvgPath
{
    float* points;   // x, y pairs: a start point, then three points per cubic segment
    int pointCount;  // always 1 + 3n
    char closed;
    float bounds[4];
    SvgPath* next;
};

struct SvgShape
{
    char id[64];
    SvgPaint fill;
    SvgPaint stroke;
    float opacity;
    float strokeWidth;
    float dashOffset;
    float dashArray[8];
    char dashCount;
    char lineJoin;
    char lineCap;
    float miterLimit;
    char fillRule;
    unsigned char flags;
    float bounds[4];
    char fillGradient[64];
    char strokeGradient[64];
    float transform[6];
    SvgPath* paths;
    SvgShape* next;
};

struct SvgDocument
{
    float width;
    float height;
    SvgShape* shapes;
};

// Parses NUL-terminated SVG text (modified in place) into a document expressed in the given unit
// ("px", "pt", ... or "" for user units) at the given dots per inch. Null only when memory for
// the parser or the document is missing; any other text gives a document.
SvgDocument* SvgParseDocument(char* text, const char* units, float dpi);
void SvgDeleteDocument(SvgDocument* document);

// Hostile-input bounds of the parser: points kept per document, and the magnitude any number
// read from the text saturates to before it becomes a float.
const int SVG_MAX_DOCUMENT_POINTS = 1000000;

// Value readers, exposed for their tests.
float SvgParseFloat(const char* text);
const char* SvgParseNumberToken(const char* text, char* buffer);  // buffer of 64 bytes
uint32_t SvgParseColor(const char* text);
int SvgParseUnits(const char* text);
void SvgParseTransform(float* transform, const char* text);
void SvgMultiplyTransform(float* t, const float* s);
void SvgPremultiplyTransform(float* t, const float* s);
void SvgInvertTransform(float* inverse, const float* t);
