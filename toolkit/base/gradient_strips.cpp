#include "toolkit/base/gradient_strips.h"

#include "toolkit/base/display_facts.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/singletons.h"

#include <cstring>

namespace
{
// Width of a strip across a top-to-bottom gradient: a pattern row of one pixel would be copied
// pixel by pixel across the rectangle.
const int kAcross = 16;

int Wrap(int value, int period)
{
    const int r = value % period;
    return r < 0 ? r + period : r;
}

// Below this depth the system's gradient fill dithers, and a strip (one line, copied across) cannot
// reproduce the pattern.
const int kLeastBitsPerPixel = 24;

// Only a DC that draws on the screen or a bitmap like it, in device units one to one, maps a
// pattern's pixels where the system's gradient fill would put them; a mirrored, scaled or
// transformed DC, a printer, a metafile or a depth that dithers gradients keeps the system's fill.
bool TakesStrips(HDC hdc)
{
    const DWORD type = ::GetObjectType(hdc);
    if (type != OBJ_MEMDC && !(type == OBJ_DC && ::WindowFromDC(hdc)))
        return false;
    if (::GetMapMode(hdc) != MM_TEXT || ::GetGraphicsMode(hdc) != GM_COMPATIBLE || ::GetLayout(hdc) != 0)
        return false;
    if (type == OBJ_MEMDC) {
        // A memory DC answers the depth of the device it was made for, whatever bitmap it draws
        // into: only the bitmap tells (a 16-bit section, a compatible bitmap made for a 16-bit DC).
        BITMAP bm = {};
        if (!::GetObjectW(::GetCurrentObject(hdc, OBJ_BITMAP), sizeof(bm), &bm))
            return false;
        return bm.bmBitsPixel * bm.bmPlanes >= kLeastBitsPerPixel;
    }
    return DisplayFactsInstance()->GetBitsPerPixel() >= kLeastBitsPerPixel;
}

// What a strip keeps: the packed bitmap the pattern brush copies.
size_t StripBytes(BOOL horizontal, int length)
{
    return static_cast<size_t>(horizontal ? 1 : kAcross) * length * 4 + sizeof(BITMAPINFOHEADER);
}

void InitVertex(TRIVERTEX& v, LONG x, LONG y, COLORREF color)
{
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(GetRValue(color) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(color) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
    v.Alpha = 0;
}
} // namespace

CQTKGradientStrips::~CQTKGradientStrips()
{
    Clear();
}

HBRUSH CQTKGradientStrips::Make(COLORREF start, COLORREF end, BOOL horizontal, int length)
{
    PFNQTKGRADIENTFILL gradientFill = DrawHelpersInstance()->m_pfnGradientFill;
    if (!gradientFill)
        return nullptr;
    const int width = horizontal ? length : kAcross, height = horizontal ? 1 : length;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
    if (!dib || !bits) {
        if (dib)
            ::DeleteObject(dib);
        return nullptr;
    }
    HBRUSH brush = nullptr;
    if (HDC mem = ::CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = ::SelectObject(mem, dib);
        // The system's own fill makes the strip, so a strip's pixels are the ones a direct fill of
        // the whole rectangle would have painted.
        TRIVERTEX v[2];
        InitVertex(v[0], 0, 0, start);
        InitVertex(v[1], width, height, end);
        GRADIENT_RECT mesh = {0, 1};
        if (gradientFill(mem, v, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V)) {
            ::GdiFlush();
            // The brush gets a packed copy: the system copies it, so the section can go now.
            const size_t pixels = static_cast<size_t>(width) * height * 4;
            std::vector<BYTE> packed(sizeof(header) + pixels);
            std::memcpy(packed.data(), &header, sizeof(header));
            reinterpret_cast<BITMAPINFOHEADER*>(packed.data())->biHeight = height;  // bottom-up
            const BYTE* src = static_cast<const BYTE*>(bits);
            BYTE* dst = packed.data() + sizeof(header);
            const size_t row = static_cast<size_t>(width) * 4;
            for (int y = 0; y < height; ++y)
                std::memcpy(dst + row * (height - 1 - y), src + row * y, row);
            brush = ::CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
        }
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::DeleteObject(dib);
    return brush;
}

HBRUSH CQTKGradientStrips::Find(COLORREF start, COLORREF end, BOOL horizontal, int length)
{
    ++m_clock;
    horizontal = horizontal ? TRUE : FALSE;
    for (Strip& strip : m_strips) {
        if (strip.start == start && strip.end == end && strip.horizontal == horizontal && strip.length == length) {
            strip.lastUse = m_clock;
            return strip.brush;
        }
    }
    HBRUSH brush = Make(start, end, horizontal, length);
    if (!brush)
        return nullptr;
    ::InterlockedIncrement(&m_made);
    const size_t bytes = StripBytes(horizontal, length);
    while (!m_strips.empty() &&
           (static_cast<int>(m_strips.size()) >= MaxStrips || m_bytes + bytes > MaxBytes)) {
        size_t oldest = 0;
        for (size_t i = 1; i < m_strips.size(); ++i)
            if (m_clock - m_strips[i].lastUse > m_clock - m_strips[oldest].lastUse)
                oldest = i;
        ::DeleteObject(m_strips[oldest].brush);
        m_bytes -= m_strips[oldest].bytes;
        m_strips[oldest] = m_strips.back();
        m_strips.pop_back();
    }
    m_strips.push_back(Strip{start, end, horizontal, length, bytes, brush, m_clock});
    m_bytes += bytes;
    return brush;
}

BOOL CQTKGradientStrips::Fill(HDC hdc, const RECT& rc, COLORREF start, COLORREF end, BOOL horizontal,
                              const RECT* clip)
{
    return FillAreas(hdc, rc, start, end, horizontal, clip ? clip : &rc, 1);
}

BOOL CQTKGradientStrips::FillAreas(HDC hdc, const RECT& rc, COLORREF start, COLORREF end, BOOL horizontal,
                                   const RECT* areas, int count)
{
    const int length = horizontal ? rc.right - rc.left : rc.bottom - rc.top;
    if (!hdc || rc.right <= rc.left || rc.bottom <= rc.top || length > MaxLength || !areas || count < 0)
        return FALSE;
    if (!TakesStrips(hdc))
        return FALSE;
    // A face has a handful of gaps; more parts than that are painted in several calls.
    RECT parts[8];
    int visible = 0;
    for (int i = 0; i < count && i < 8; ++i)
        if (::IntersectRect(&parts[visible], &rc, &areas[i]))
            ++visible;
    if (count > 8 && !FillAreas(hdc, rc, start, end, horizontal, areas + 8, count - 8))
        return FALSE;
    if (visible == 0)
        return TRUE;  // nothing of the gradient is to be painted

    CriticalSectionScope lock(m_lock);
    HBRUSH brush = Find(start, end, horizontal, length);
    if (!brush)
        return FALSE;
    // The pattern starts where the gradient does; brush origins are in device units.
    POINT origin = {rc.left, rc.top};
    ::LPtoDP(hdc, &origin, 1);
    POINT oldOrigin = {};
    ::SetBrushOrgEx(hdc, horizontal ? Wrap(origin.x, length) : 0, horizontal ? 0 : Wrap(origin.y, length),
                    &oldOrigin);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    for (int i = 0; i < visible; ++i)
        ::PatBlt(hdc, parts[i].left, parts[i].top, parts[i].right - parts[i].left, parts[i].bottom - parts[i].top,
                 PATCOPY);
    ::SelectObject(hdc, oldBrush);
    ::SetBrushOrgEx(hdc, oldOrigin.x, oldOrigin.y, nullptr);
    return TRUE;
}

void CQTKGradientStrips::Clear()
{
    CriticalSectionScope lock(m_lock);
    for (Strip& strip : m_strips)
        ::DeleteObject(strip.brush);
    m_strips.clear();
    m_bytes = 0;
}

int CQTKGradientStrips::GetCount()
{
    CriticalSectionScope lock(m_lock);
    return static_cast<int>(m_strips.size());
}

size_t CQTKGradientStrips::GetBytes()
{
    CriticalSectionScope lock(m_lock);
    return m_bytes;
}

namespace
{
// The strips are made with the drawing helpers and ask the display facts: those are created
// first, so they are destroyed after the strips.
void CreateStripDependencies(CQTKSingletonPointer*)
{
    DrawHelpersInstance();
    DisplayFactsInstance();
}
} // namespace

CQTKGradientStrips* GradientStripsInstance()
{
    return QTKSingletonInstance<CQTKGradientStrips, &CreateStripDependencies>();
}
