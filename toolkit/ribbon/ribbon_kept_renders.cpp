// Rendered markup parts kept as pixels (see ribbon_kept_renders.h).
#include "toolkit/ribbon/ribbon_kept_renders.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace
{
// Larger rectangles are rendered each time: nothing in a ribbon is that large, and a kept copy of
// it would take much of the budget.
const long long kMaxPixels = 1 << 19;

bool IsPlainPixelSurface(HDC hdc)
{
    // A metafile DC answers its reference device's technology: ask what kind of DC it is first.
    const DWORD type = hdc ? ::GetObjectType(hdc) : 0;
    if ((type != OBJ_DC && type != OBJ_MEMDC) || ::GetDeviceCaps(hdc, TECHNOLOGY) != DT_RASDISPLAY)
        return false;
    const DWORD layout = ::GetLayout(hdc);
    return layout != GDI_ERROR && !(layout & LAYOUT_RTL) && ::GetMapMode(hdc) == MM_TEXT &&
           ::GetGraphicsMode(hdc) == GM_COMPATIBLE;
}

// The font, text colour and background mode of the DC, as text.
std::wstring TextSettingsKey(HDC hdc)
{
    LOGFONTW lf = {};
    ::GetObjectW(::GetCurrentObject(hdc, OBJ_FONT), sizeof(lf), &lf);
    // The face name's buffer past its end holds whatever the font was made with: two fonts made
    // alike must give the same key.
    const size_t nFace = wcsnlen(lf.lfFaceName, LF_FACESIZE);
    std::fill(lf.lfFaceName + nFace, lf.lfFaceName + LF_FACESIZE, L'\0');
    std::wstring key(reinterpret_cast<const wchar_t*>(&lf), sizeof(lf) / sizeof(wchar_t));
    key += std::to_wstring(::GetTextColor(hdc) & 0x00FFFFFF);
    key += L',';
    key += std::to_wstring(::GetBkMode(hdc));
    return key;
}

enum Opacity
{
    kOpacityUnknown,
    kOpaque,
    kSeeThrough,
};
} // namespace

struct CQTKRibbonKeptRenders::Entry
{
    const void* part;
    const void* element;
    std::wstring values;
    int width, height;
    // The pixels it was rendered over, rows top-down.
    std::vector<uint32_t> background;
    Surface result;
    int opacity;
    unsigned lastUse;
    size_t Bytes() const { return static_cast<size_t>(width) * height * 8; }
};

CQTKRibbonKeptRenders::Surface::~Surface()
{
    Release();
}

void CQTKRibbonKeptRenders::Surface::Release()
{
    if (dc) {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    old = nullptr;
    bits = nullptr;
    width = height = 0;
}

bool CQTKRibbonKeptRenders::Surface::Make(int cx, int cy, bool bExact)
{
    if (dc && (bExact ? (width == cx && height == cy) : (width >= cx && height >= cy)))
        return true;
    if (!bExact) {
        cx = std::max(cx, width);
        cy = std::max(cy, height);
    }
    Release();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    dc = bitmap ? ::CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        if (bitmap)
            ::DeleteObject(bitmap);
        bitmap = nullptr;
        return false;
    }
    old = ::SelectObject(dc, bitmap);
    bits = static_cast<uint32_t*>(pBits);
    width = cx;
    height = cy;
    return true;
}

CQTKRibbonKeptRenders::CQTKRibbonKeptRenders(size_t nBudgetBytes) : m_nBudget(nBudgetBytes)
{
}

CQTKRibbonKeptRenders::~CQTKRibbonKeptRenders() = default;

void CQTKRibbonKeptRenders::Clear()
{
    m_entries.clear();
    m_nBytes = 0;
}

void CQTKRibbonKeptRenders::Evict()
{
    while (m_nBytes > m_nBudget && !m_entries.empty()) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
                                           return a->lastUse < b->lastUse;
                                       });
        m_nBytes -= (*oldest)->Bytes();
        m_entries.erase(oldest);
    }
}

bool CQTKRibbonKeptRenders::SameBackground(const Entry& entry) const
{
    for (int y = 0; y < entry.height; ++y)
        if (std::memcmp(&entry.background[static_cast<size_t>(y) * entry.width],
                        m_scratch.bits + static_cast<size_t>(y) * m_scratch.width,
                        static_cast<size_t>(entry.width) * 4) != 0)
            return false;
    return true;
}

void CQTKRibbonKeptRenders::RenderOver(Surface& surface, const uint32_t* pBackground, HDC hdcDest, const RECT& rc,
                                       const std::function<void(CDC*, const RECT&)>& render)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    for (int y = 0; y < cy; ++y)
        std::memcpy(surface.bits + static_cast<size_t>(y) * surface.width, pBackground + static_cast<size_t>(y) * cx,
                    static_cast<size_t>(cx) * 4);
    POINT oldOrigin = {};
    ::SetViewportOrgEx(surface.dc, -rc.left, -rc.top, &oldOrigin);
    // The destination's font and text settings, which a part's own texts may fall back on.
    const HGDIOBJ hOldFont = ::SelectObject(surface.dc, ::GetCurrentObject(hdcDest, OBJ_FONT));
    ::SetBkMode(surface.dc, ::GetBkMode(hdcDest));
    ::SetTextColor(surface.dc, ::GetTextColor(hdcDest));
    ++m_nRenders;
    render(CDC::FromHandle(surface.dc), rc);
    ::GdiFlush();
    ::SetViewportOrgEx(surface.dc, oldOrigin.x, oldOrigin.y, nullptr);
    ::SelectObject(surface.dc, hOldFont);
}

// Used a second time: worth two renderings to learn whether the part shows any of the pixels under
// it. Over pixels near mid-grey their inverse lies a step away, and a part that blends with what
// lies under it may round both alike; black and white differ in every bit, so a part that lets as
// much as a step of them through renders differently over each.
int CQTKRibbonKeptRenders::JudgeOpacity(const Entry& entry, HDC hdcDest, const RECT& rc,
                                        const std::function<void(CDC*, const RECT&)>& render)
{
    const int cx = entry.width, cy = entry.height;
    const size_t pixels = static_cast<size_t>(cx) * cy;
    Surface probe;
    if (!probe.Make(cx, cy))
        return kOpacityUnknown;
    for (const uint32_t under : {0x00000000u, 0xFFFFFFFFu}) {
        const std::vector<uint32_t> background(pixels, under);
        RenderOver(probe, background.data(), hdcDest, rc, render);
        if (std::memcmp(probe.bits, entry.result.bits, pixels * 4) != 0)
            return kSeeThrough;
    }
    return kOpaque;
}

void CQTKRibbonKeptRenders::Draw(CDC* pDC, const RECT& rc, const void* pPart, const void* pElement,
                                 const std::wstring& strValues, const std::function<void(CDC*, const RECT&)>& render)
{
    HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0 || static_cast<long long>(cx) * cy > kMaxPixels || !IsPlainPixelSurface(hdc) ||
        !m_scratch.Make(cx, cy, false)) {
        ++m_nRenders;
        render(pDC, rc);
        return;
    }
    // The destination's font and text settings are rendered with (a part's texts may fall back on
    // them), so they belong to what a rendering was made of.
    const std::wstring strKey = strValues + L'\x1E' + TextSettingsKey(hdc);
    auto sameKey = [&](const Entry& entry) {
        return entry.part == pPart && entry.element == pElement && entry.width == cx && entry.height == cy &&
               entry.values == strKey;
    };
    // An opaque rendering covers whatever lies under it.
    for (const std::unique_ptr<Entry>& entry : m_entries)
        if (entry->opacity == kOpaque && sameKey(*entry)) {
            entry->lastUse = ++m_nClock;
            ::BitBlt(hdc, rc.left, rc.top, cx, cy, entry->result.dc, 0, 0, SRCCOPY);
            return;
        }

    // The pixels the part would be drawn over.
    ::BitBlt(m_scratch.dc, 0, 0, cx, cy, hdc, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    Entry* pSame = nullptr;
    for (const std::unique_ptr<Entry>& entry : m_entries) {
        if (!sameKey(*entry))
            continue;
        if (!SameBackground(*entry)) {
            pSame = entry.get();
            continue;
        }
        entry->lastUse = ++m_nClock;
        if (entry->opacity == kOpacityUnknown)
            entry->opacity = JudgeOpacity(*entry, hdc, rc, render);
        ::BitBlt(hdc, rc.left, rc.top, cx, cy, entry->result.dc, 0, 0, SRCCOPY);
        return;
    }

    // Rendered over a copy of those pixels, then copied there.
    std::unique_ptr<Entry> made(new Entry{pPart, pElement, strKey, cx, cy, {}, {}, kOpacityUnknown, 0});
    if (!made->result.Make(cx, cy)) {
        ++m_nRenders;
        render(pDC, rc);
        return;
    }
    made->background.resize(static_cast<size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y)
        std::memcpy(&made->background[static_cast<size_t>(y) * cx], m_scratch.bits + static_cast<size_t>(y) * m_scratch.width,
                    static_cast<size_t>(cx) * 4);
    RenderOver(made->result, made->background.data(), hdc, rc, render);
    ::BitBlt(hdc, rc.left, rc.top, cx, cy, made->result.dc, 0, 0, SRCCOPY);

    // One rendering per part, values and size: the one over other pixels gives way.
    if (pSame) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->get() == pSame) {
                m_nBytes -= pSame->Bytes();
                m_entries.erase(it);
                break;
            }
    }
    made->lastUse = ++m_nClock;
    m_nBytes += made->Bytes();
    m_entries.push_back(std::move(made));
    Evict();
}
