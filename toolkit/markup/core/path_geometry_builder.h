// The path mini-language ("M 0 0 L 10 0 L 10 10 Z") and the builder that collects its figures.
// The rounded-rectangle operations of the device contexts use the builder without the parser.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/markup/core/path_data.h"

// How coordinates are scaled from 96 dpi while they are read: x values horizontally, y values
// vertically. Null functions leave values unchanged.
struct QTKPathCoordinateScale
{
    void* context = nullptr;
    float (*horizontal)(void* context, float value) = nullptr;
    float (*vertical)(void* context, float value) = nullptr;
};

class CQTKMarkupPathGeometryBuilder
{
public:
    CQTKMarkupPathGeometryBuilder();
    ~CQTKMarkupPathGeometryBuilder();

    void StartFigure(float x, float y);
    void LineTo(float x, float y);
    void CubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // A cubic whose second control point is its end point.
    void CurveTo(float cx, float cy, float x, float y);
    // The elliptical arc from the current parse point to (x, y) as at most four cubic segments.
    // The current point does not move.
    void ArcTo(float x, float y, float angle, float rx, float ry, BOOL largeArc, BOOL sweep);
    void CloseFigure();
    // New path data (owned by the caller) holding copies of the points and types.
    CQTKMarkupPathData* CreatePathData() const;

    // Reads path text into the builder (arrays emptied first). Answers -1 when the whole text was
    // read, else the 0-based position of the unexpected token.
    int ParseText(LPCWSTR text, int length, const QTKPathCoordinateScale& scale);

    const std::vector<MARKUP_POINTF>& Points() const { return m_points; }
    const std::vector<BYTE>& Types() const { return m_types; }

private:
    struct ParseError
    {
        int position;
    };

    // Parsing (each throws ParseError at an unexpected token).
    void SkipWhiteSpace(bool allowComma);
    static bool IsNumberStart(WCHAR c);
    float ReadNumber(bool allowComma);
    float ReadX(bool allowComma) { return ScaleX(ReadNumber(allowComma)); }
    float ReadY(bool allowComma) { return ScaleY(ReadNumber(allowComma)); }
    float ScaleX(float v) const;
    float ScaleY(float v) const;
    // After one run of a repeating command: whether more numbers continue it.
    bool MoreNumbersFollow();
    void RunCommand(WCHAR command);

    std::vector<MARKUP_POINTF> m_points;
    std::vector<BYTE> m_types;

    LPCWSTR m_pszText = nullptr;
    int m_nLength = 0;
    int m_nPos = 0;
    QTKPathCoordinateScale m_scale;
    bool m_bFigureOpen = false;
    MARKUP_POINTF m_ptCurrent = {0, 0};
    MARKUP_POINTF m_ptFigureStart = {0, 0};
    MARKUP_POINTF m_ptLastControl = {0, 0};
    // 'C' after cubic commands, 'T' after quadratic ones, 0 after the others.
    WCHAR m_chPrevious = 0;
};

// Reads path text into the builder, coordinates scaled by the DPI helpers of the markup builder's
// context; a syntax error throws the builder's exception with the message below.
void ParseMarkupPathData(CQTKMarkupPathGeometryBuilder* path, CQTKMarkupBuilder* builder, LPCWSTR text, int length);
[[noreturn]] void ThrowUnexpectedToken(int position);

// The message of a path syntax error at position: "Unexpected token encountered at position '%i'".
void FormatUnexpectedToken(int position, LPWSTR buffer, int bufferLength);
