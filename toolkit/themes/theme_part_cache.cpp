/*
 * Backs CQTKThemePartCache. DrawThemeBackground either hands a call straight to the style engine
 * or looks up the entry for its (style handle, part, state, size), learning it on first sight.
 * Learn draws the part over an all-zero and an all-one picture and sorts the result with
 * CoveredRegion; Remember appends the entry and drops the oldest once kMaxEntries are held.
 * Learning and copying share one memory DC, and m_oldBitmap holds the bitmap that DC started with,
 * so a cached picture can be deselected before it is deleted or replaced.
 */
#include "toolkit/themes/theme_part_cache.h"

#include <cstring>
#include <vector>

#include "toolkit/base/win_theme_wrapper.h"

namespace
{
// A top-down 32-bit picture whose every pixel (alpha included) holds one value.
HBITMAP CreateFilledPicture(int cx, int cy, DWORD value, DWORD** ppBits)
{
    // A negative height makes the picture top-down, so row y starts at pixel y * cx, which is the
    // indexing CoveredRegion uses.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture)
        return nullptr;
    DWORD* pixels = static_cast<DWORD*>(bits);
    // Both sizes are widened to size_t before multiplying. DrawThemeBackground already keeps cx *
    // cy at most kMaxPixels. *ppBits is written only on success, so a failed call leaves the
    // caller's null in place.
    const size_t count = static_cast<size_t>(cx) * static_cast<size_t>(cy);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = value;
    *ppBits = pixels;
    return picture;
}

// The covered pixels (equal in both pictures) as a region, or null when some pixel is blended
// (neither covered nor untouched) or the region would be too fragmented. *pCovered counts them.
HRGN CoveredRegion(const DWORD* black, const DWORD* white, int cx, int cy, size_t* pCovered)
{
    std::vector<RECT> runs;
    *pCovered = 0;
    for (int y = 0; y < cy; ++y) {
        const DWORD* b = black + static_cast<size_t>(y) * cx;
        const DWORD* w = white + static_cast<size_t>(y) * cx;
        int start = -1;
        // x runs one past the row's end as a sentinel that never counts as covered, so a run that
        // reaches the right edge is closed too. For a row of four pixels (covered, covered,
        // untouched, covered) the runs are [0,2) and [3,4), and *pCovered grows by 3.
        for (int x = 0; x <= cx; ++x) {
            const bool covered = x < cx && b[x] == w[x];
            // A pixel that differs between the two pictures and is not exactly black over black
            // and white over white was blended, so the whole part is refused.
            if (x < cx && !covered && !(b[x] == 0x00000000 && w[x] == 0xFFFFFFFF))
                return nullptr;
            if (covered && start < 0)
                start = x;
            if (!covered && start >= 0) {
                if (static_cast<int>(runs.size()) >= CQTKThemePartCache::kMaxRegionRects)
                    return nullptr;
                runs.push_back(RECT{start, y, x, y + 1});
                *pCovered += static_cast<size_t>(x - start);
                start = -1;
            }
        }
    }
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(runs.size());
    region->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    region->rdh.rcBound = RECT{0, 0, cx, cy};
    if (!runs.empty())
        std::memcpy(region->Buffer, runs.data(), runs.size() * sizeof(RECT));
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
}

// A picture copied in device pixels lands where the engine would have drawn only while logical
// and device units agree and nothing mirrors or transforms them.
bool CopiesLandAsDrawn(HDC dc)
{
    return ::GetMapMode(dc) == MM_TEXT && ::GetGraphicsMode(dc) == GM_COMPATIBLE && ::GetLayout(dc) == 0 &&
           ::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}
}  // namespace

CQTKThemePartCache::CQTKThemePartCache() : m_memoryDc(nullptr), m_oldBitmap(nullptr)
{
}

CQTKThemePartCache::~CQTKThemePartCache()
{
    Clear();
    if (m_memoryDc)
        ::DeleteDC(m_memoryDc);
}

// Reselects the DC's own bitmap first, because a picture that is still selected could not be
// deleted. The memory DC itself stays for later use.
void CQTKThemePartCache::Clear()
{
    if (m_memoryDc && m_oldBitmap)
        ::SelectObject(m_memoryDc, m_oldBitmap);
    m_oldBitmap = nullptr;
    for (const Entry& entry : m_entries)
        Forget(entry);
    m_entries.clear();
}

// Created on first use; a null result makes Learn give up, and the part is then drawn directly.
HDC CQTKThemePartCache::MemoryDc()
{
    if (!m_memoryDc)
        m_memoryDc = ::CreateCompatibleDC(nullptr);
    return m_memoryDc;
}

// Linear search over at most kMaxEntries entries. All five fields must match, so the same part at
// a new size is a separate entry.
const CQTKThemePartCache::Entry* CQTKThemePartCache::Find(HTHEME theme, int part, int state, int cx, int cy) const
{
    for (const Entry& entry : m_entries)
        if (entry.theme == theme && entry.part == part && entry.state == state && entry.cx == cx && entry.cy == cy)
            return &entry;
    return nullptr;
}

CQTKThemePartCache::PartKind CQTKThemePartCache::KindOf(CQTKWinThemeWrapper* pTheme, int part, int state, int cx,
                                                        int cy) const
{
    const Entry* entry = pTheme ? Find(pTheme->GetTheme(), part, state, cx, cy) : nullptr;
    return entry ? entry->kind : PartUnknown;
}

void CQTKThemePartCache::Forget(const Entry& entry)
{
    if (entry.picture)
        ::DeleteObject(entry.picture);
    if (entry.covered)
        ::DeleteObject(entry.covered);
}

void CQTKThemePartCache::Remember(const Entry& entry)
{
    // First in, first out: once kMaxEntries are held, the oldest entry is freed and dropped before
    // the new one is appended.
    if (static_cast<int>(m_entries.size()) >= kMaxEntries) {
        // The picture may still sit in the memory DC; it cannot be deleted while selected.
        if (m_memoryDc && m_oldBitmap) {
            ::SelectObject(m_memoryDc, m_oldBitmap);
            m_oldBitmap = nullptr;
        }
        Forget(m_entries.front());
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back(entry);
}

CQTKThemePartCache::Entry CQTKThemePartCache::Learn(CQTKWinThemeWrapper* pTheme, int part, int state, int cx, int cy,
                                                    HRESULT* pResult)
{
    // Starts as PartDirect with E_FAIL, which is the outcome of every path below that cannot keep
    // the part.
    Entry entry = {pTheme->GetTheme(), part, state, cx, cy, PartDirect, E_FAIL, nullptr, nullptr};
    HDC dc = MemoryDc();
    if (!dc)
        return entry;
    // Puts the DC's own bitmap back, so the selection below returns it as old and m_oldBitmap
    // stays accurate.
    if (m_oldBitmap) {
        ::SelectObject(dc, m_oldBitmap);
        m_oldBitmap = nullptr;
    }
    DWORD* black = nullptr;
    DWORD* white = nullptr;
    HBITMAP overBlack = CreateFilledPicture(cx, cy, 0x00000000, &black);
    HBITMAP overWhite = overBlack ? CreateFilledPicture(cx, cy, 0xFFFFFFFF, &white) : nullptr;
    if (overBlack && overWhite) {
        const RECT rc = {0, 0, cx, cy};
        HGDIOBJ old = ::SelectObject(dc, overBlack);
        const HRESULT first = pTheme->DrawThemeBackground(dc, part, state, &rc, nullptr);
        ::SelectObject(dc, overWhite);
        const HRESULT second = pTheme->DrawThemeBackground(dc, part, state, &rc, nullptr);
        ::SelectObject(dc, old);
        ::GdiFlush();
        *pResult = first;
        entry.result = first;
        const size_t count = static_cast<size_t>(cx) * static_cast<size_t>(cy);
        // Both draws must succeed with the same answer; otherwise the entry stays PartDirect.
        if (SUCCEEDED(first) && first == second) {
            if (std::memcmp(black, white, count * sizeof(DWORD)) == 0) {
                entry.kind = PartOpaque;
                entry.picture = overBlack;
                overBlack = nullptr;
            } else {
                size_t covered = 0;
                HRGN region = CoveredRegion(black, white, cx, cy, &covered);
                // A region with no covered pixels means every pixel stayed untouched, so the part
                // draws nothing. A null region (blending or too many runs) leaves the part
                // PartDirect.
                if (region && covered == 0) {
                    ::DeleteObject(region);
                    entry.kind = PartEmpty;
                } else if (region) {
                    entry.kind = PartMasked;
                    entry.covered = region;
                    entry.picture = overBlack;
                    overBlack = nullptr;
                }
            }
        }
    }
    if (overBlack)
        ::DeleteObject(overBlack);
    if (overWhite)
        ::DeleteObject(overWhite);
    return entry;
}

HRESULT CQTKThemePartCache::DrawThemeBackground(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state,
                                                const RECT* rect, const RECT* clip)
{
    if (!pTheme)
        return E_FAIL;
    HTHEME theme = pTheme->GetTheme();
    const int cx = rect ? rect->right - rect->left : 0;
    const int cy = rect ? rect->bottom - rect->top : 0;
    // Cases the cache cannot reproduce go to the engine: a clip, an empty or inverted rectangle, a
    // null style or DC, or a DC whose copies would land elsewhere. Dividing instead of multiplying
    // keeps cx * cy from overflowing; with cy = 1024 the widest part that can be cached is 1024
    // pixels.
    if (!theme || !dc || clip || cx <= 0 || cy <= 0 || cx > kMaxPixels / cy || !CopiesLandAsDrawn(dc))
        return pTheme->DrawThemeBackground(dc, part, state, rect, clip);

    const Entry* entry = Find(theme, part, state, cx, cy);
    if (!entry) {
        HRESULT learned = E_FAIL;
        // Even a part that cannot be kept is remembered, as PartDirect, so it is not learned again
        // on the next call.
        Remember(Learn(pTheme, part, state, cx, cy, &learned));
        // Remember appended the entry, so it is the last one even after an eviction.
        entry = &m_entries.back();
    }
    switch (entry->kind) {
    case PartOpaque: {
        HDC source = MemoryDc();
        HGDIOBJ old = ::SelectObject(source, entry->picture);
        // Only the first selection records the DC's own bitmap; any later one would record a
        // cached picture instead.
        if (!m_oldBitmap)
            m_oldBitmap = old;
        // A failed copy falls through to the engine.
        if (::BitBlt(dc, rect->left, rect->top, cx, cy, source, 0, 0, SRCCOPY))
            return entry->result;
        break;
    }
    case PartMasked: {
        // The clip region is in device units: the part's corner is found through the DC's origins.
        POINT corner = {rect->left, rect->top};
        // The cached region is copied before it is moved, so the region kept with the picture
        // stays at its origin.
        HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
        if (!clip || !::LPtoDP(dc, &corner, 1) || ::CombineRgn(clip, entry->covered, nullptr, RGN_COPY) == ERROR) {
            if (clip)
                ::DeleteObject(clip);
            break;
        }
        ::OffsetRgn(clip, corner.x, corner.y);
        HDC source = MemoryDc();
        HGDIOBJ old = ::SelectObject(source, entry->picture);
        if (!m_oldBitmap)
            m_oldBitmap = old;
        // RGN_AND narrows the caller's own clip, and RestoreDC brings that clip back afterwards.
        const int saved = ::SaveDC(dc);
        const bool copied = saved && ::ExtSelectClipRgn(dc, clip, RGN_AND) != ERROR &&
                            ::BitBlt(dc, rect->left, rect->top, cx, cy, source, 0, 0, SRCCOPY);
        if (saved)
            ::RestoreDC(dc, saved);
        ::DeleteObject(clip);
        if (copied)
            return entry->result;
        break;
    }
    case PartEmpty:
        return entry->result;
    default:
        break;
    }
    return pTheme->DrawThemeBackground(dc, part, state, rect, clip);
}
