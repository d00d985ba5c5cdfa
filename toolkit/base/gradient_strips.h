// Two-colour gradients kept as pattern brushes. A bar face, a button's state and a popup's icon
// column are shaded again on every hover, and the system's gradient fill computes every pixel
// each time; a kept strip of the same gradient (one line along its axis) paints the same pixels
// as a pattern fill, which costs about what a solid fill does.
//
// A strip is found by its colours, its direction and its length, so a look that changes its
// colours (a theme, a system colour, a DPI or settings change that resizes a bar) asks for other
// strips and never paints an old one; strips not asked for lately make room for new ones.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/base/locks.h"

class CQTKGradientStrips
{
public:
    // Strips kept at most, the most memory they keep together (a top-to-bottom strip as long as
    // MaxLength keeps 512 KB), and the longest strip made: longer gradients (no screen holds them)
    // are left to the caller's own fill.
    static constexpr int MaxStrips = 48;
    static constexpr size_t MaxBytes = 2u << 20;
    static constexpr int MaxLength = 8192;

    CQTKGradientStrips() = default;
    ~CQTKGradientStrips();
    CQTKGradientStrips(const CQTKGradientStrips&) = delete;
    CQTKGradientStrips& operator=(const CQTKGradientStrips&) = delete;

    // Paints rc with the gradient from start (left or top) to end (right or bottom), only where
    // rc meets clip (nullptr: all of rc) and the DC's own clipping; the pixels are those of the
    // system's gradient fill over the whole of rc. Returns FALSE, having painted nothing, where a
    // strip cannot stand in for it: a DC that is not a screen-like one in plain text mapping
    // (mirrored, scaled or transformed, a printer or a metafile), a screen or a memory DC's bitmap
    // of fewer than 24 bits per pixel (the system's fill dithers there), a rectangle longer than
    // MaxLength, or no strip could be made.
    BOOL Fill(HDC hdc, const RECT& rc, COLORREF start, COLORREF end, BOOL horizontal, const RECT* clip);
    // The same for several parts of one gradient: each area is painted where it meets rc, with
    // the pixels the whole gradient has there, and the strip and brush origin are set up once.
    // A face whose gradient shows through a few gaps paints those gaps without clipping.
    BOOL FillAreas(HDC hdc, const RECT& rc, COLORREF start, COLORREF end, BOOL horizontal, const RECT* areas,
                   int count);

    // Lets every strip go.
    void Clear();
    int GetCount();
    // Bytes the kept strips' bitmaps take.
    size_t GetBytes();
    // Strips made so far (tests tell a kept strip from a new one with it).
    LONG GetMadeCount() const { return m_made; }

private:
    struct Strip
    {
        COLORREF start;
        COLORREF end;
        BOOL horizontal;
        int length;
        size_t bytes;
        HBRUSH brush;
        DWORD lastUse;
    };

    HBRUSH Find(COLORREF start, COLORREF end, BOOL horizontal, int length);
    static HBRUSH Make(COLORREF start, COLORREF end, BOOL horizontal, int length);

    CriticalSectionWrapper m_lock;
    std::vector<Strip> m_strips;
    size_t m_bytes = 0;
    DWORD m_clock = 0;
    volatile LONG m_made = 0;
};

class CQTKPaintManagerColorGradient;

// Paints the parts of a look's gradient over rect that lie in areas, each with the pixels the
// whole gradient has there, through the strips and without touching the DC's clipping. Returns
// FALSE where only the system's fill will do (a low-colour, mirrored, scaled or transformed DC, a
// printer or metafile): the caller paints another way, and may find some areas already painted.
BOOL FillGradientAreas(HDC hdc, const RECT* rect, const CQTKPaintManagerColorGradient& gradient, BOOL horizontal,
                       const RECT* areas, int count);

// The process-wide strips, created on first use and destroyed with the toolkit's singletons.
CQTKGradientStrips* GradientStripsInstance();
