#pragma once
// Parser state shared by the two halves of the SVG parser (values and XML in svg_parser.cpp,
// geometry, gradients and fitting in svg_geometry.cpp). Not for use outside the parser.

#include "toolkit/images/svg_document.h"

const int SVG_STYLE_STACK_DEPTH = 128;
const int SVG_MAX_ATTRIBUTE_SLOTS = 253;  // name and value slots read per element
const int SVG_MAX_GRADIENT_REFERENCES = 32;

struct SvgStyleState
{
    char id[64];
    float transform[6];
    uint32_t fillColor;
    uint32_t strokeColor;
    float opacity;
    float fillOpacity;
    float strokeOpacity;
    char fillGradient[64];
    char strokeGradient[64];
    float strokeWidth;
    float dashOffset;
    float dashArray[8];
    int dashCount;
    char lineJoin;
    char lineCap;
    float miterLimit;
    char fillRule;
    float fontSize;
    uint32_t stopColor;
    float stopOpacity;
    float stopOffset;
    char fillKind;    // 0 none, 1 colour, 2 gradient reference
    char strokeKind;
    char visible;
};

struct SvgCoordinate
{
    float value;
    int units;
};

struct SvgGradientDefinition
{
    char id[64];
    char reference[64];
    char kind;  // SVG_PAINT_LINEAR or SVG_PAINT_RADIAL
    SvgCoordinate coords[5];  // x1/cx, y1/cy, x2/r, y2/fx, fy
    char spread;
    char units;  // 1 object bounding box, 0 user space
    float transform[6];
    int stopCount;
    int stopCapacity;
    SvgGradientStop* stops;  // document order until the gradients are resolved, then offset order
    SvgGradientDefinition* next;
};

struct SvgParser
{
    SvgStyleState styles[SVG_STYLE_STACK_DEPTH];
    int styleIndex;
    float* points;
    int pointCount;  // pairs
    int pointCapacity;
    long long documentPoints;  // points committed to paths so far
    SvgPath* paths;
    SvgDocument* document;
    SvgGradientDefinition* gradients;
    SvgShape* lastShape;
    float viewMinX, viewMinY, viewWidth, viewHeight;
    int alignX, alignY, alignKind;
    float dpi;
    char inDefs;
};

inline SvgStyleState* SvgCurrentStyle(SvgParser* p)
{
    return &p->styles[p->styleIndex];
}

// Value readers (svg_parser.cpp).
int SvgParseAttribute(SvgParser* p, const char* name, const char* value);
void SvgParseAttributeList(SvgParser* p, const char** attributes);
float SvgConvertToPixels(SvgParser* p, float value, int units, float origin, float length);
float SvgParseCoordinate(SvgParser* p, const char* text, float origin, float length);
float SvgActualLength(SvgParser* p);
bool SvgIsWhiteSpace(char c);

// Geometry, gradients and fitting (svg_geometry.cpp).
void SvgParsePath(SvgParser* p, const char** attributes);
void SvgParseRect(SvgParser* p, const char** attributes);
void SvgParseCircle(SvgParser* p, const char** attributes);
void SvgParseEllipse(SvgParser* p, const char** attributes);
void SvgParseLine(SvgParser* p, const char** attributes);
void SvgParsePoly(SvgParser* p, const char** attributes, int closed);
void SvgParseSvgElement(SvgParser* p, const char** attributes);
void SvgParseGradient(SvgParser* p, const char** attributes, char kind);
void SvgParseGradientStop(SvgParser* p, const char** attributes);
void SvgResolveGradients(SvgParser* p);
// Orders stops collected in document order by ascending offset, equal offsets in document order.
void SvgOrderGradientStops(SvgGradientStop* stops, int count);
void SvgFitToViewBox(SvgParser* p, const char* units);
void SvgFreePathList(SvgPath* path);
void SvgFreeGradientDefinitions(SvgGradientDefinition* definition);
