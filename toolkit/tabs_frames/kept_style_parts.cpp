/*
 * Caches visual-style parts as bitmaps drawn once by the engine and copied on later paints. Draw
 * checks whether the DC and background allow a copy, then searches the entries by style handle,
 * part, state, size, background colour, bit depth and DPI. When nothing matches, Learn draws a new
 * picture through a shared memory DC and evicts the oldest entry. A process-wide generation
 * counter, bumped by DropEverywhere and checked by FollowGeneration at the start of Draw and
 * GetBlendedPixels, clears each keeper lazily. GetBlendedPixels keeps one region of blended
 * pixels, which LearnBlended finds by drawing the part over black and over white.
 */
#include "toolkit/tabs_frames/kept_style_parts.h"

#include <algorithm>

#include "toolkit/base/pixel_buffers.h"
#include "toolkit/base/win_theme_wrapper.h"

namespace
{
// Starts at 1 while each keeper starts at 0, so a keeper's first Draw runs Clear on its empty
// state and adopts the current generation.
volatile LONG g_styleGeneration = 1;

HRESULT EngineDrawsPart(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect)
{
    return pTheme->DrawThemeBackground(dc, part, state, rect, nullptr);
}

// A picture copied in device pixels lands where the engine would have drawn only while logical
// and device units agree and nothing mirrors or transforms them.
bool CopiesLandAsDrawn(HDC dc)
{
    return ::GetMapMode(dc) == MM_TEXT && ::GetGraphicsMode(dc) == GM_COMPATIBLE && ::GetLayout(dc) == 0;
}
}  // namespace

CQTKKeptStyleParts::EngineDraw CQTKKeptStyleParts::s_pfnEngineDraw = &EngineDrawsPart;
BOOL CQTKKeptStyleParts::s_bKeep = TRUE;

void CQTKKeptStyleParts::DropEverywhere()
{
    ::InterlockedIncrement(&g_styleGeneration);
}

CQTKKeptStyleParts::~CQTKKeptStyleParts()
{
    Clear();
    if (m_memoryDc)
        ::DeleteDC(m_memoryDc);
}

// m_oldBitmap holds the memory DC's original bitmap, taken the first time Draw selects a picture.
// Restoring it frees every picture for deletion.
void CQTKKeptStyleParts::Unselect()
{
    // A picture cannot be deleted while it sits in the memory DC.
    if (m_memoryDc && m_oldBitmap)
        ::SelectObject(m_memoryDc, m_oldBitmap);
    m_oldBitmap = nullptr;
}

void CQTKKeptStyleParts::Clear()
{
    Unselect();
    // Unselect runs first because a picture still selected in the memory DC could not be deleted.
    for (const Entry& entry : m_entries)
        ::DeleteObject(entry.picture);
    m_entries.clear();
    if (m_blended.pixels)
        ::DeleteObject(m_blended.pixels);
    m_blended.pixels = nullptr;
    m_blendedKnown = false;
}

void CQTKKeptStyleParts::FollowGeneration()
{
    // The counter is read once per call. A bump during a paint takes effect at this keeper's next
    // Draw or GetBlendedPixels.
    const LONG generation = g_styleGeneration;
    if (generation != m_generation) {
        Clear();
        m_generation = generation;
    }
}

HDC CQTKKeptStyleParts::MemoryDc(HDC like)
{
    if (!m_memoryDc)
        m_memoryDc = ::CreateCompatibleDC(like);
    return m_memoryDc;
}

HRESULT CQTKKeptStyleParts::Engine(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect)
{
    ++m_engineDraws;
    return s_pfnEngineDraw(pTheme, dc, part, state, rect);
}

const CQTKKeptStyleParts::Entry* CQTKKeptStyleParts::Learn(CQTKWinThemeWrapper* pTheme, HDC dc, const Entry& key)
{
    HDC memory = MemoryDc(dc);
    if (!memory)
        return nullptr;
    Unselect();
    // Compatible with the destination's bitmap: the same pixel format, so the same blending.
    HBITMAP picture = ::CreateCompatibleBitmap(dc, key.cx, key.cy);
    if (!picture)
        return nullptr;
    HGDIOBJ old = ::SelectObject(memory, picture);
    const RECT rc = {0, 0, key.cx, key.cy};
    // ExtTextOutW with ETO_OPAQUE and no text fills rc with the background colour. The engine then
    // blends the part's edges over exactly the colour named in the key.
    const COLORREF oldBack = ::SetBkColor(memory, key.under);
    ::ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(memory, oldBack);
    const HRESULT result = Engine(pTheme, memory, key.part, key.state, &rc);
    ::SelectObject(memory, old);
    if (FAILED(result)) {
        ::DeleteObject(picture);
        return nullptr;
    }
    // kMaxEntries is 12, so learning a 13th part deletes the oldest picture at the front first.
    if (static_cast<int>(m_entries.size()) >= kMaxEntries) {
        ::DeleteObject(m_entries.front().picture);
        m_entries.erase(m_entries.begin());
    }
    Entry entry = key;
    entry.result = result;
    entry.picture = picture;
    m_entries.push_back(entry);
    // The returned pointer stays valid until the vector changes again. Draw uses it at once,
    // before any further Learn.
    return &m_entries.back();
}

HRESULT CQTKKeptStyleParts::Draw(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT& rect,
                                 COLORREF under)
{
    if (!pTheme)
        return E_FAIL;
    FollowGeneration();
    const HTHEME theme = pTheme->GetTheme();
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // Palette indices and system-colour references have a high byte; only plain colours are keys.
    const bool plainBackground = under != CLR_INVALID && (under >> 24) == 0;
    // Comparing cx with kMaxPixels / cy avoids computing cx * cy. With kMaxPixels at 262144, a
    // 512x512 part is kept, while 513x512 goes to the engine because 513 exceeds 262144 / 512 =
    // 512.
    if (!s_bKeep || !plainBackground || !theme || !dc || pTheme->HasPrivateTable() || cx <= 0 || cy <= 0 ||
        cx > kMaxPixels / cy || !CopiesLandAsDrawn(dc))
        return Engine(pTheme, dc, part, state, &rect);
    // Bit depth counts bits per pixel times planes, so a planar device is measured by its whole
    // depth.
    const int bitsPerPixel = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    if (bitsPerPixel <= 8)
        return Engine(pTheme, dc, part, state, &rect);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);

    const Entry* found = nullptr;
    for (const Entry& entry : m_entries)
        if (entry.theme == theme && entry.part == part && entry.state == state && entry.cx == cx && entry.cy == cy &&
            entry.under == under && entry.bitsPerPixel == bitsPerPixel && entry.dpi == dpi) {
            found = &entry;
            break;
        }
    if (!found) {
        // The E_FAIL result and null picture are placeholders; Learn fills both with the engine's
        // result and the new bitmap.
        const Entry key = {theme, part, state, cx, cy, under, bitsPerPixel, dpi, E_FAIL, nullptr};
        found = Learn(pTheme, dc, key);
        if (!found)
            return Engine(pTheme, dc, part, state, &rect);
    }
    HDC memory = MemoryDc(dc);
    // The picture stays selected after the copy. m_oldBitmap keeps only the first bitmap replaced,
    // so Unselect later restores the DC's original bitmap.
    HGDIOBJ old = ::SelectObject(memory, found->picture);
    if (!m_oldBitmap)
        m_oldBitmap = old;
    // A copied part answers the HRESULT the engine gave when the picture was learned.
    if (::BitBlt(dc, rect.left, rect.top, cx, cy, memory, 0, 0, SRCCOPY))
        return found->result;
    // If the copy fails, the engine draws directly, so the paint still happens.
    return Engine(pTheme, dc, part, state, &rect);
}

HRGN CQTKKeptStyleParts::LearnBlended(CQTKWinThemeWrapper* pTheme, const Blended& key)
{
    // The part drawn over black and, below that, over white: a pixel it leaves alone comes out
    // black and white, one it covers the same on both, and one it blends anything else.
    void* bits = nullptr;
    // The DIB is the part's width by twice its height: the top half is painted black and the
    // bottom half white.
    HBITMAP dib = QTKCreateDibSection32(nullptr, key.cx, 2 * key.cy, true, &bits);
    if (!dib)
        return nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    if (!memory) {
        ::DeleteObject(dib);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(memory, dib);
    // Drawn as the destination lays it out, so a mirrored part is told by its mirrored pixels.
    ::SetLayout(memory, key.layout);
    ::PatBlt(memory, 0, 0, key.cx, key.cy, BLACKNESS);
    ::PatBlt(memory, 0, key.cy, key.cx, key.cy, WHITENESS);
    const RECT overBlack = {0, 0, key.cx, key.cy}, overWhite = {0, key.cy, key.cx, 2 * key.cy};
    const bool drawn = SUCCEEDED(Engine(pTheme, memory, key.part, key.state, &overBlack)) &&
                       SUCCEEDED(Engine(pTheme, memory, key.part, key.state, &overWhite));
    ::GdiFlush();
    std::vector<RECT> runs;
    if (drawn) {
        const DWORD* pixels = static_cast<const DWORD*>(bits);
        const size_t whiteRows = static_cast<size_t>(key.cx) * key.cy;
        for (int y = 0; y < key.cy; ++y) {
            int runStart = -1;
            // x runs one past the last column, so a run that reaches the right edge is closed
            // there.
            for (int x = 0; x <= key.cx; ++x) {
                bool blended = false;
                if (x < key.cx) {
                    const size_t at = static_cast<size_t>(y) * key.cx + x;
                    // The top byte is masked off, so only the colour channels are compared.
                    const DWORD black = pixels[at] & 0xFFFFFF, white = pixels[whiteRows + at] & 0xFFFFFF;
                    // Example: 0x000000 over black with 0xFFFFFF over white means the pixel was
                    // left alone. The same value on both means it was covered. A value such as
                    // 0x202020 over black with 0xE0E0E0 over white counts as blended.
                    blended = black != white && !(black == 0 && white == 0xFFFFFF);
                }
                if (blended && runStart < 0)
                    runStart = x;
                if (!blended && runStart >= 0) {
                    // Each run becomes a one-row rectangle in the part's own coordinates, with its
                    // right edge exclusive.
                    runs.push_back({runStart, y, x, y + 1});
                    runStart = -1;
                }
            }
        }
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    // Null stands for a part that blends no pixels. The caller stores it like any region, so the
    // same key is not learned again.
    if (runs.empty())
        return nullptr;
    // The region data is the header followed directly by the rectangles, which is the layout
    // ExtCreateRegion reads.
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    RGNDATAHEADER header = {};
    header.dwSize = sizeof(header);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(runs.size());
    header.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    header.rcBound = {0, 0, key.cx, key.cy};
    std::copy_n(reinterpret_cast<const BYTE*>(&header), sizeof(header), data.begin());
    std::copy_n(reinterpret_cast<const BYTE*>(runs.data()), runs.size() * sizeof(RECT), data.begin() + sizeof(header));
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

BOOL CQTKKeptStyleParts::GetBlendedPixels(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT& rect,
                                          HRGN pixels)
{
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // kMaxBlendedPixels is 2097152, and the division again avoids overflow. For example, 2048x1024
    // passes and 2049x1024 fails.
    if (!pTheme || !dc || !pixels || cx <= 0 || cy <= 0 || cx > kMaxBlendedPixels / cy)
        return FALSE;
    // Logical units must be device pixels, left to right or mirrored (a mirrored DC has its own
    // map mode under Wine): under any other scaling or a world transform the region would not lie
    // on the part's pixels.
    POINT steps[3] = {{0, 0}, {1, 0}, {0, 1}};
    // The origin and one-unit steps along x and y are mapped to device coordinates to measure how
    // logical units land.
    if (::GetGraphicsMode(dc) != GM_COMPATIBLE || !::LPtoDP(dc, steps, 3))
        return FALSE;
    const int stepX = steps[1].x - steps[0].x;
    // Only steps of exactly one device pixel are accepted: x may run either way, y must run
    // downward, and the axes must not shear.
    if ((stepX != 1 && stepX != -1) || steps[1].y != steps[0].y || steps[2].x != steps[0].x ||
        steps[2].y - steps[0].y != 1)
        return FALSE;
    FollowGeneration();
    const Blended key = {pTheme->GetTheme(), part, state, cx, cy, ::GetLayout(dc), nullptr};
    // One slot is kept. Any change of key relearns it, and m_blendedKnown separates a learned
    // empty result from nothing learned yet.
    if (!m_blendedKnown || key.theme != m_blended.theme || key.part != m_blended.part ||
        key.state != m_blended.state || key.cx != m_blended.cx || key.cy != m_blended.cy ||
        key.layout != m_blended.layout) {
        if (m_blended.pixels)
            ::DeleteObject(m_blended.pixels);
        m_blended = key;
        m_blended.pixels = LearnBlended(pTheme, key);
        m_blendedKnown = true;
    }
    // A learned empty result answers FALSE and leaves `pixels` untouched, as the header promises.
    if (!m_blended.pixels)
        return FALSE;
    // The part's first device pixel: its right edge under a mirrored layout.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right - 1, rect.bottom - 1}};
    ::LPtoDP(dc, corners, 2);
    ::CombineRgn(pixels, m_blended.pixels, nullptr, RGN_COPY);
    ::OffsetRgn(pixels, std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y));
    // The region is shifted to the part's top-left device pixel, the smaller of the two mapped
    // corners, which also covers a mirrored layout.
    return TRUE;
}
