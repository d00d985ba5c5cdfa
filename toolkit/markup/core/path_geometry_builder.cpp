/*
 * Parses path text (moves, lines, horizontal and vertical lines, cubic, smooth, quadratic and
 * elliptical arc commands, closes, and an optional leading fill rule) into a point array and a
 * parallel type array, and turns it into path data. ParseText resets the builder, requires the
 * first command to be a move, and hands each command letter to RunCommand, which reads numbers
 * through ReadNumber and keeps repeating a command while more numbers follow. The current point,
 * figure start, last control point and previous command are shared between commands so relative
 * coordinates and the smooth curves can refer to what came before. Any syntax error throws a
 * ParseError that ParseText turns into a returned position, and ParseMarkupPathData turns that
 * position into a builder exception.
 */
#include "toolkit/markup/core/path_geometry_builder.h"

#include <cfloat>
#include <cmath>
#include <cwchar>

#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"

namespace
{
// Path text may hold numbers of any length: keep every read value finite, so that no later
// conversion to an integer meets an infinity.
float SaturateFloat(double v)
{
    if (v != v)
        return 0.0f;
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(v);
}

bool IsPathWhiteSpace(WCHAR c)
{
    return c == L'\t' || c == L'\n' || c == L'\r' || c == L' ';
}

// Exponent digits beyond this change nothing (10^n is beyond single precision long before), and
// stopping here keeps the count from overflowing.
const int MaxExponent = 100000;
} // namespace

CQTKMarkupPathGeometryBuilder::CQTKMarkupPathGeometryBuilder() {}

CQTKMarkupPathGeometryBuilder::~CQTKMarkupPathGeometryBuilder() {}

void CQTKMarkupPathGeometryBuilder::StartFigure(float x, float y)
{
    // A start point directly after another start point replaces it, also clearing any close flag
    // it had, so "M 1 1 M 2 2" leaves a single start at (2, 2).
    if (!m_types.empty() && (m_types.back() & MarkupPathPointTypeMask) == MarkupPathPointStart)
    {
        m_points.back() = MARKUP_POINTF{x, y};
        m_types.back() = MarkupPathPointStart;
        return;
    }
    m_points.push_back(MARKUP_POINTF{x, y});
    m_types.push_back(MarkupPathPointStart);
}

void CQTKMarkupPathGeometryBuilder::LineTo(float x, float y)
{
    m_points.push_back(MARKUP_POINTF{x, y});
    m_types.push_back(MarkupPathPointLine);
}

void CQTKMarkupPathGeometryBuilder::CubicTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    m_points.push_back(MARKUP_POINTF{x1, y1});
    m_points.push_back(MARKUP_POINTF{x2, y2});
    m_points.push_back(MARKUP_POINTF{x3, y3});
    m_types.insert(m_types.end(), 3, MarkupPathPointBezier);
}

void CQTKMarkupPathGeometryBuilder::CurveTo(float cx, float cy, float x, float y)
{
    // The control point becomes the first cubic control and the end point is given as both the
    // second control and the end.
    CubicTo(cx, cy, x, y, x, y);
}

void CQTKMarkupPathGeometryBuilder::ArcTo(float xf, float yf, float angle, float rxf, float ryf, BOOL largeArc,
                                          BOOL sweep)
{
    // The arc always starts at the current point; zero radii give a straight line.
    const double x0 = m_ptCurrent.x, y0 = m_ptCurrent.y, x = xf, y = yf;
    double rx = std::fabs(static_cast<double>(rxf)), ry = std::fabs(static_cast<double>(ryf));
    if (rx == 0 || ry == 0)
    {
        LineTo(xf, yf);
        return;
    }
    // Degrees to radians.
    const double phi = angle * 0.017453292519943295;
    const double s = std::sin(phi), c = std::cos(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    const double xp = c * dx + s * dy, yp = c * dy - s * dx;
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    // When the radii are too small to reach from start to end, both are scaled up by the same
    // factor until they just do.
    if (lambda > 1)
    {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Start and end in a space where the ellipse is the unit circle: rotated back by the angle,
    // then divided by the radii.
    const double us = (c * x0 + s * y0) / rx, vs = (c * y0 - s * x0) / ry;
    const double ue = (c * x + s * y) / rx, ve = (c * y - s * x) / ry;
    const double d2 = (ue - us) * (ue - us) + (ve - vs) * (ve - vs);
    // Equal start and end give no arc and no points.
    if (d2 == 0)
        return;
    // Distance of the circle centre from the chord's midpoint; its side of the chord is picked
    // from the two flags.
    double f = std::sqrt(std::max(0.0, 1 / d2 - 0.25));
    if ((sweep != FALSE) == (largeArc != FALSE))
        f = -f;
    const double uc = (us + ue) / 2 - f * (ve - vs), vc = (vs + ve) / 2 + f * (ue - us);
    const double ts = std::atan2(vs - vc, us - uc), te = std::atan2(ve - vc, ue - uc);
    // The angular span is turned so its sign follows the sweep flag: positive when sweep is set,
    // negative otherwise.
    double delta = te - ts;
    if (delta < 0 && sweep)
        delta += 6.283185307179586;
    else if (delta > 0 && !sweep)
        delta -= 6.283185307179586;
    const double quarters = std::ceil(std::fabs(delta / 1.5717963267948964));
    // At most four cubic pieces; a span of zero gives none.
    const int n = quarters > 4 ? 4 : static_cast<int>(quarters);
    // Maps a unit-circle point back: scaled by the radii, then rotated by the angle.
    auto map = [&](double u, double v, float* px, float* py) {
        *px = static_cast<float>(c * rx * u - s * ry * v);
        *py = static_cast<float>(s * rx * u + c * ry * v);
    };
    for (int i = 0; i < n; ++i)
    {
        const double a1 = ts + i * delta / n, a2 = ts + (i + 1) * delta / n;
        const double half = std::sin((a2 - a1) / 4);
        // The handle length of one piece, (8/3)·sin²(θ/4)/sin(θ/2) = (4/3)·tan(θ/4); for a quarter
        // turn that is about 0.5523.
        const double k = (8.0 / 3.0) * half * half / std::sin((a2 - a1) / 2);
        float p[6];
        map(uc + std::cos(a1) - k * std::sin(a1), vc + std::sin(a1) + k * std::cos(a1), &p[0], &p[1]);
        map(uc + std::cos(a2) + k * std::sin(a2), vc + std::sin(a2) - k * std::cos(a2), &p[2], &p[3]);
        map(uc + std::cos(a2), vc + std::sin(a2), &p[4], &p[5]);
        CubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
    }
}

void CQTKMarkupPathGeometryBuilder::CloseFigure()
{
    // The close flag goes on the figure's last point; with no points nothing is marked.
    if (!m_types.empty())
        m_types.back() |= MarkupPathPointClose;
}

CQTKMarkupPathData* CQTKMarkupPathGeometryBuilder::CreatePathData() const
{
    // Each call makes a new object from the current arrays; the builder keeps its own.
    return new CQTKMarkupPathData(m_points.data(), m_types.data(), static_cast<int>(m_points.size()));
}

float CQTKMarkupPathGeometryBuilder::ScaleX(float v) const
{
    // Coordinates pass through unchanged when no scale function is set.
    return m_scale.horizontal ? m_scale.horizontal(m_scale.context, v) : v;
}

float CQTKMarkupPathGeometryBuilder::ScaleY(float v) const
{
    return m_scale.vertical ? m_scale.vertical(m_scale.context, v) : v;
}

void CQTKMarkupPathGeometryBuilder::SkipWhiteSpace(bool allowComma)
{
    // Between two tokens at most one comma may stand, and only where allowComma is set: "1 , 2" is
    // read, "1,,2" throws at the second comma.
    bool commaSeen = false;
    while (m_nPos < m_nLength)
    {
        const WCHAR c = m_pszText[m_nPos];
        if (c == L',')
        {
            if (!allowComma || commaSeen)
                throw ParseError{m_nPos};
            commaSeen = true;
        }
        else if (!IsPathWhiteSpace(c))
            break;
        ++m_nPos;
    }
}

bool CQTKMarkupPathGeometryBuilder::IsNumberStart(WCHAR c)
{
    return c == L'+' || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9');
}

float CQTKMarkupPathGeometryBuilder::ReadNumber(bool allowComma)
{
    SkipWhiteSpace(allowComma);
    // The error position is the first character that cannot begin a number.
    if (m_nPos >= m_nLength || !IsNumberStart(m_pszText[m_nPos]))
        throw ParseError{m_nPos};
    auto digit = [this]() { return m_nPos < m_nLength && m_pszText[m_nPos] >= L'0' && m_pszText[m_nPos] <= L'9'; };
    bool negative = false;
    if (m_pszText[m_nPos] == L'+' || m_pszText[m_nPos] == L'-')
        negative = m_pszText[m_nPos++] == L'-';
    float value = 0.0f;
    // Each step stays finite, however long the run of digits.
    for (; digit(); ++m_nPos)
        value = SaturateFloat(static_cast<double>(value * 10.0f) + (m_pszText[m_nPos] - L'0'));
    if (m_nPos < m_nLength && m_pszText[m_nPos] == L'.')
    {
        ++m_nPos;
        float scale = 0.1f;
        for (; digit(); ++m_nPos)
        {
            // Each fraction digit counts a tenth of the previous one: "12.5" gives 12 + 5 × 0.1.
            value += (m_pszText[m_nPos] - L'0') * scale;
            scale /= 10.0f;
        }
        if (m_nPos < m_nLength && (m_pszText[m_nPos] == L'e' || m_pszText[m_nPos] == L'E'))
        {
            ++m_nPos;
            bool negativeExponent = false;
            if (m_nPos < m_nLength && m_pszText[m_nPos] == L'-')
            {
                negativeExponent = true;
                ++m_nPos;
            }
            int exponent = 0;
            for (; digit(); ++m_nPos)
                exponent = exponent >= MaxExponent ? MaxExponent : exponent * 10 + (m_pszText[m_nPos] - L'0');
            if (negativeExponent)
                value = SaturateFloat(value * static_cast<float>(std::pow(static_cast<double>(0.1f), exponent)));
            else
                value = SaturateFloat(value * std::pow(10.0, exponent));
        }
    }
    return negative ? -value : value;
}

bool CQTKMarkupPathGeometryBuilder::MoreNumbersFollow()
{
    const int before = m_nPos;
    SkipWhiteSpace(true);
    // Whether a comma was passed matters: a comma must be followed by a number, so "L 1 2, Z"
    // throws at the Z.
    const bool comma = std::wmemchr(m_pszText + before, L',', m_nPos - before) != nullptr;
    if (m_nPos < m_nLength && IsNumberStart(m_pszText[m_nPos]))
        return true;
    if (comma)
        throw ParseError{m_nPos};
    return false;
}

void CQTKMarkupPathGeometryBuilder::RunCommand(WCHAR command)
{
    // Lowercase letters mean coordinates relative to the current point; subtracting 32 gives the
    // uppercase letter.
    const bool relative = command >= L'a';
    const WCHAR upper = relative ? static_cast<WCHAR>(command - 32) : command;
    auto abs = [&](float v, float base) { return relative ? v + base : v; };
    if (upper == L'Z')
    {
        // After a close, the current point returns to the figure start, and the next drawing
        // command opens a new figure there (see ParseText).
        CloseFigure();
        m_ptCurrent = m_ptFigureStart;
        m_bFigureOpen = false;
        m_chPrevious = 0;
        return;
    }
    // Only the first number of a repeated coordinate set may have a comma before it.
    bool first = true;
    do
    {
        // Every relative number in one set is measured from the point where that set began.
        const MARKUP_POINTF at = m_ptCurrent;
        switch (upper)
        {
        case L'M': {
            const float x = abs(ReadX(!first), at.x), y = abs(ReadY(true), at.y);
            if (first)
            {
                StartFigure(x, y);
                m_bFigureOpen = true;
                m_ptFigureStart = MARKUP_POINTF{x, y};
            }
            else
                LineTo(x, y);
            m_ptCurrent = MARKUP_POINTF{x, y};
            m_chPrevious = 0;
            break;
        }
        case L'L': {
            const float x = abs(ReadX(!first), at.x), y = abs(ReadY(true), at.y);
            LineTo(x, y);
            m_ptCurrent = MARKUP_POINTF{x, y};
            m_chPrevious = 0;
            break;
        }
        case L'H': {
            const float x = abs(ReadX(!first), at.x);
            LineTo(x, at.y);
            m_ptCurrent.x = x;
            m_chPrevious = 0;
            break;
        }
        case L'V': {
            const float y = abs(ReadY(!first), at.y);
            LineTo(at.x, y);
            m_ptCurrent.y = y;
            m_chPrevious = 0;
            break;
        }
        case L'C': {
            const float x1 = abs(ReadX(!first), at.x), y1 = abs(ReadY(true), at.y);
            const float x2 = abs(ReadX(true), at.x), y2 = abs(ReadY(true), at.y);
            const float x = abs(ReadX(true), at.x), y = abs(ReadY(true), at.y);
            CubicTo(x1, y1, x2, y2, x, y);
            m_ptLastControl = MARKUP_POINTF{x2, y2};
            m_ptCurrent = MARKUP_POINTF{x, y};
            m_chPrevious = L'C';
            break;
        }
        case L'S': {
            const float x2 = abs(ReadX(!first), at.x), y2 = abs(ReadY(true), at.y);
            const float x = abs(ReadX(true), at.x), y = abs(ReadY(true), at.y);
            MARKUP_POINTF c1 = at;
            // The first control mirrors the previous second control through the current point only
            // after C or S: last control (2, 2) at current point (4, 4) gives (6, 6); otherwise it
            // is the current point.
            if (m_chPrevious == L'C')
                c1 = MARKUP_POINTF{2 * at.x - m_ptLastControl.x, 2 * at.y - m_ptLastControl.y};
            CubicTo(c1.x, c1.y, x2, y2, x, y);
            m_ptLastControl = MARKUP_POINTF{x2, y2};
            m_ptCurrent = MARKUP_POINTF{x, y};
            m_chPrevious = L'C';
            break;
        }
        case L'Q': {
            const float x1 = abs(ReadX(true), at.x), y1 = abs(ReadY(true), at.y);
            // No comma before the end point's x.
            const float x = abs(ReadX(false), at.x), y = abs(ReadY(true), at.y);
            CurveTo(x1, y1, x, y);
            m_ptLastControl = MARKUP_POINTF{x1, y1};
            m_ptCurrent = MARKUP_POINTF{x, y};
            // Marked as 'T' so that a following T mirrors this control point; Q reads one set and
            // returns without repeating.
            m_chPrevious = L'T';
            return;
        }
        case L'T': {
            const float x = abs(ReadX(!first), at.x), y = abs(ReadY(true), at.y);
            MARKUP_POINTF control = at;
            if (m_chPrevious == L'T')
                control = MARKUP_POINTF{2 * at.x - m_ptLastControl.x, 2 * at.y - m_ptLastControl.y};
            m_ptLastControl = control;
            CurveTo(control.x, control.y, x, y);
            m_ptCurrent = MARKUP_POINTF{x, y};
            m_chPrevious = L'T';
            break;
        }
        case L'A': {
            // Radii, angle and flags are never made relative; any nonzero flag counts as set, and
            // one set is read without repeating.
            const float rx = ReadX(true), ry = ReadY(true);
            const float angle = ReadNumber(true);
            const BOOL large = ReadNumber(true) != 0.0f;
            const BOOL sweep = ReadNumber(true) != 0.0f;
            const float x = abs(ReadX(true), at.x), y = abs(ReadY(true), at.y);
            if (rx == 0.0f || ry == 0.0f)
                LineTo(x, y);
            else
                ArcTo(x, y, angle, rx, ry, large, sweep);
            m_ptCurrent = MARKUP_POINTF{x, y};
            m_chPrevious = 0;
            return;
        }
        }
        // Further numbers after a full set repeat the same command.
        first = false;
    } while (MoreNumbersFollow());
}

int CQTKMarkupPathGeometryBuilder::ParseText(LPCWSTR text, int length, const QTKPathCoordinateScale& scale)
{
    m_pszText = text;
    // A null text or a negative length parses as empty text.
    m_nLength = text ? (length < 0 ? 0 : length) : 0;
    m_nPos = 0;
    m_scale = scale;
    m_points.clear();
    m_types.clear();
    // All parse state is reset, so one builder can parse several texts.
    m_ptCurrent = m_ptFigureStart = m_ptLastControl = MARKUP_POINTF{0, 0};
    m_bFigureOpen = false;
    m_chPrevious = 0;
    try
    {
        bool commandSeen = false;
        for (;;)
        {
            // Commas are not allowed between commands.
            SkipWhiteSpace(false);
            if (m_nPos >= m_nLength)
                break;
            const WCHAR command = m_pszText[m_nPos++];
            if (!commandSeen)
            {
                // A fill rule before the first command must be the digit 0 or 1; it is passed over
                // and not recorded.
                if (command == L'F')
                {
                    SkipWhiteSpace(false);
                    if (m_nPos >= m_nLength || (m_pszText[m_nPos] != L'0' && m_pszText[m_nPos] != L'1'))
                        throw ParseError{m_nPos};
                    ++m_nPos;
                    continue;
                }
                // The reported position is one past the offending letter, e.g. "L 1 2" gives 1.
                if (command != L'M' && command != L'm')
                    throw ParseError{m_nPos};
                commandSeen = true;
            }
            if (command < L'A' || command > L'z' || !std::wcschr(L"MmLlHhVvCcSsQqTtAaZz", command))
                throw ParseError{m_nPos};
            // A drawing command after a close starts a new figure at the previous figure start.
            if (command != L'M' && command != L'm' && !m_bFigureOpen)
            {
                StartFigure(m_ptFigureStart.x, m_ptFigureStart.y);
                m_bFigureOpen = true;
            }
            RunCommand(command);
        }
    }
    catch (const ParseError& error)
    {
        // The points read before the error stay in the builder.
        return error.position;
    }
    // Start points with nothing drawn after them are dropped: "M 1 1 L 2 2 M 5 5" keeps two
    // points.
    while (!m_types.empty() && (m_types.back() & MarkupPathPointTypeMask) == MarkupPathPointStart)
    {
        m_types.pop_back();
        m_points.pop_back();
    }
    // -1 means the whole text was read.
    return -1;
}

void FormatUnexpectedToken(int position, LPWSTR buffer, int bufferLength)
{
    if (buffer && bufferLength > 0)
        _snwprintf(buffer, bufferLength - 1, L"Unexpected token encountered at position '%i'", position);
    if (buffer && bufferLength > 0)
        buffer[bufferLength - 1] = 0;
}

namespace
{
float ScaleHorizontally(void* context, float value)
{
    // Adapters that give the builder's plain function pointers the context's scale services.
    return MarkupContextServices().pfnScaleHorizontalFloat(static_cast<CQTKMarkupContext*>(context), value);
}

float ScaleVertically(void* context, float value)
{
    return MarkupContextServices().pfnScaleVerticalFloat(static_cast<CQTKMarkupContext*>(context), value);
}
} // namespace

void ThrowUnexpectedToken(int position)
{
    WCHAR message[96];
    FormatUnexpectedToken(position, message, 96);
    ThrowMarkupBuilderException(message);
}

void ParseMarkupPathData(CQTKMarkupPathGeometryBuilder* path, CQTKMarkupBuilder* builder, LPCWSTR text, int length)
{
    QTKPathCoordinateScale scale;
    CQTKMarkupContext* context = MarkupBuilderContext(builder);
    // Scaling is set up only when there is a context and both service functions exist; otherwise
    // the default scale is passed.
    if (context && MarkupContextServices().pfnScaleHorizontalFloat && MarkupContextServices().pfnScaleVerticalFloat)
    {
        scale.context = context;
        scale.horizontal = &ScaleHorizontally;
        scale.vertical = &ScaleVertically;
    }
    const int error = path->ParseText(text, length, scale);
    // Any non-negative result is an error position and becomes a builder exception.
    if (error >= 0)
        ThrowUnexpectedToken(error);
}
