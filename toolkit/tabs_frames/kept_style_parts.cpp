#include "toolkit/tabs_frames/kept_style_parts.h"

#include "toolkit/base/win_theme_wrapper.h"

namespace
{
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
    for (const Entry& entry : m_entries)
        ::DeleteObject(entry.picture);
    m_entries.clear();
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
    const COLORREF oldBack = ::SetBkColor(memory, key.under);
    ::ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(memory, oldBack);
    const HRESULT result = Engine(pTheme, memory, key.part, key.state, &rc);
    ::SelectObject(memory, old);
    if (FAILED(result)) {
        ::DeleteObject(picture);
        return nullptr;
    }
    if (static_cast<int>(m_entries.size()) >= kMaxEntries) {
        ::DeleteObject(m_entries.front().picture);
        m_entries.erase(m_entries.begin());
    }
    Entry entry = key;
    entry.result = result;
    entry.picture = picture;
    m_entries.push_back(entry);
    return &m_entries.back();
}

HRESULT CQTKKeptStyleParts::Draw(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT& rect,
                                 COLORREF under)
{
    if (!pTheme)
        return E_FAIL;
    const LONG generation = g_styleGeneration;
    if (generation != m_generation) {
        Clear();
        m_generation = generation;
    }
    const HTHEME theme = pTheme->GetTheme();
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // Palette indices and system-colour references have a high byte; only plain colours are keys.
    const bool plainBackground = under != CLR_INVALID && (under >> 24) == 0;
    if (!s_bKeep || !plainBackground || !theme || !dc || pTheme->HasPrivateTable() || cx <= 0 || cy <= 0 ||
        cx > kMaxPixels / cy || !CopiesLandAsDrawn(dc))
        return Engine(pTheme, dc, part, state, &rect);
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
        const Entry key = {theme, part, state, cx, cy, under, bitsPerPixel, dpi, E_FAIL, nullptr};
        found = Learn(pTheme, dc, key);
        if (!found)
            return Engine(pTheme, dc, part, state, &rect);
    }
    HDC memory = MemoryDc(dc);
    HGDIOBJ old = ::SelectObject(memory, found->picture);
    if (!m_oldBitmap)
        m_oldBitmap = old;
    if (::BitBlt(dc, rect.left, rect.top, cx, cy, memory, 0, 0, SRCCOPY))
        return found->result;
    return Engine(pTheme, dc, part, state, &rect);
}
