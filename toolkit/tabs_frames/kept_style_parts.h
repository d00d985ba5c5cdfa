// Visual-style parts a button theme drew before, kept as pictures and copied on later paints.
// The system's style engine tiles, stretches and blends its images on every call, and a dialog's
// buttons repaint the same few parts at the same sizes: under Wine that drawing was most of what a
// visual-style button cost beyond the system's own buttons.
//
// A part's rounded corners and edges are blended over whatever lies beneath them, so a picture is
// right only over the background it was drawn on. A part is kept per background colour, and the
// kept road is taken only where the caller vouches that the part's rectangle holds that one colour
// and nothing else yet. The picture is made in the destination's own pixel format, so the engine
// blends exactly as it would have on the destination. Everything else that changes the part's
// pixels is in the key: the style handle, the part, its state and size, the destination's bits per
// pixel and resolution. A DC that maps, transforms or mirrors its coordinates, a depth of 8 bits
// or less (solid colours dither there), a wrapper with a private table of entry points (the skin
// framework draws through those) and parts over kMaxPixels go to the engine every time.
//
// Pictures are dropped when the system's theme, colours or settings change (DropEverywhere, called
// when one of those messages reaches a themed button, drops the pictures of every keeper), when
// the owner opens its style again (Clear), and the oldest first beyond kMaxEntries.
//
// A keeper also tells which pixels of a part the engine blends (for a part that is drawn straight
// onto what its window's parent painted, where no picture can be kept): it keeps them for the last
// part, state and size asked, and drops them as it drops its pictures.
//
// Ownership: a keeper owns its pictures and its memory DC; it is used on its owner's thread.
#pragma once

#include <windows.h>

#include <vector>

class CQTKWinThemeWrapper;

class CQTKKeptStyleParts
{
public:
    static const int kMaxEntries = 12;
    static const int kMaxPixels = 1 << 18;
    // Blended pixels are told for parts up to this size: a group box may frame a whole page. Telling
    // them takes a picture of twice the part's pixels for a moment, once per size.
    static const int kMaxBlendedPixels = 1 << 21;

    // Seams: how the engine draws a part (the wrapper's DrawThemeBackground with no clip), and
    // whether parts are kept at all. Tests replace the one to count or restyle the engine's
    // drawing, and clear the other to paint the direct road for comparison.
    typedef HRESULT (*EngineDraw)(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect);
    static EngineDraw s_pfnEngineDraw;
    static BOOL s_bKeep;

    CQTKKeptStyleParts() = default;
    ~CQTKKeptStyleParts();
    CQTKKeptStyleParts(const CQTKKeptStyleParts&) = delete;
    CQTKKeptStyleParts& operator=(const CQTKKeptStyleParts&) = delete;

    // Draws the part as the engine would. `under` is the one colour the rectangle holds before the
    // part is drawn, or CLR_INVALID when that is not known (the engine draws then).
    HRESULT Draw(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT& rect, COLORREF under);
    void Clear();
    // Sets `pixels` (an existing region) to the pixels that the part drawn over `rect` blends with
    // what lies beneath it, neither covering them outright nor leaving them alone, in the DC's
    // device coordinates. FALSE, with the region untouched, when there are none or they cannot be
    // told for this DC (its units are not device pixels).
    BOOL GetBlendedPixels(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT& rect, HRGN pixels);

    // Parts kept now, and how many times the engine was asked to draw through this keeper.
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    LONG GetEngineDraws() const { return m_engineDraws; }

    // The system's theme, colours or settings changed: every keeper drops its pictures before it
    // draws next. Safe from any window procedure.
    static void DropEverywhere();

private:
    struct Entry
    {
        HTHEME theme;
        int part, state, cx, cy;
        COLORREF under;
        int bitsPerPixel, dpi;
        HRESULT result;
        HBITMAP picture;
    };

    struct Blended
    {
        HTHEME theme;
        int part, state, cx, cy;
        DWORD layout;
        HRGN pixels;  // relative to the part's corner; null when it blends none
    };

    HRESULT Engine(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect);
    void FollowGeneration();
    HRGN LearnBlended(CQTKWinThemeWrapper* pTheme, const Blended& key);
    const Entry* Learn(CQTKWinThemeWrapper* pTheme, HDC dc, const Entry& key);
    HDC MemoryDc(HDC like);
    void Unselect();

    std::vector<Entry> m_entries;  // oldest first
    Blended m_blended = {nullptr, 0, 0, 0, 0, 0, nullptr};
    bool m_blendedKnown = false;
    HDC m_memoryDc = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    LONG m_generation = 0;
    LONG m_engineDraws = 0;
};
