// Visual-style parts drawn before at the same size, kept as pictures so that a repaint copies
// them instead of asking the style engine again. The engine tiles and stretches its images piece
// by piece on every call (a menu's background and borders cost tens of milliseconds under Wine),
// while a bar repaints the same few parts at the same sizes on every hover.
//
// Only a part whose picture cannot depend on what lies beneath it is kept. The first time a
// (style class, part, state, size) is asked for, the part is drawn twice into private 32-bit
// pictures, once over black and once over white (alpha included). Every pixel is then either
// covered (the same in both), untouched (still black and still white) or blended. Without blended
// pixels the part is kept: wholly covered, its picture is copied; partly covered (a border around
// an untouched centre, a keyed-out corner), it is copied through a region of its covered pixels;
// not covered at all, later calls draw nothing. A part with blended pixels, or one that fails, is
// drawn by the engine every time, as it is whenever a clip rectangle is given or the device
// context maps, transforms or mirrors its coordinates.
//
// Ownership: the cache owns its pictures and its memory DC. Pictures belong to a style handle;
// Clear() drops them, and the owner calls it whenever it opens its style classes again.
#pragma once

#include <windows.h>

#include <vector>

class CQTKWinThemeWrapper;

class CQTKThemePartCache
{
public:
    // What the cache knows of a part at a size.
    enum PartKind : int {
        PartUnknown,  // never drawn through the cache
        PartOpaque,   // kept as a picture
        PartMasked,   // kept as a picture and the region of the pixels it covers
        PartEmpty,    // draws nothing
        PartDirect,   // drawn by the engine on every call
    };

    // At most this many parts are kept; the oldest goes first.
    static const int kMaxEntries = 64;
    // Larger parts are always drawn by the engine.
    static const int kMaxPixels = 1 << 20;
    // A partly covered part whose covered pixels need more rectangles than this is drawn by the
    // engine.
    static const int kMaxRegionRects = 4096;

    CQTKThemePartCache();
    ~CQTKThemePartCache();
    CQTKThemePartCache(const CQTKThemePartCache&) = delete;
    CQTKThemePartCache& operator=(const CQTKThemePartCache&) = delete;

    // Draws as pTheme->DrawThemeBackground does, and answers what it would answer.
    HRESULT DrawThemeBackground(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect,
                                const RECT* clip);
    // What the cache holds for a part of an open style at a size.
    PartKind KindOf(CQTKWinThemeWrapper* pTheme, int part, int state, int cx, int cy) const;
    void Clear();

private:
    struct Entry
    {
        HTHEME theme;
        int part, state, cx, cy;
        PartKind kind;
        HRESULT result;   // what the engine answered when it drew the part
        HBITMAP picture;  // PartOpaque and PartMasked
        HRGN covered;     // PartMasked: the covered pixels, in picture coordinates
    };

    const Entry* Find(HTHEME theme, int part, int state, int cx, int cy) const;
    Entry Learn(CQTKWinThemeWrapper* pTheme, int part, int state, int cx, int cy, HRESULT* pResult);
    void Remember(const Entry& entry);
    static void Forget(const Entry& entry);
    HDC MemoryDc();

    std::vector<Entry> m_entries;  // oldest first
    HDC m_memoryDc;
    HGDIOBJ m_oldBitmap;
};
