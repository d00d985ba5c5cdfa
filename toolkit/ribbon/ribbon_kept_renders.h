// Rendered markup parts kept as pixels. Rendering a part measures, arranges and draws its element
// tree: for a group's caption strip or a caption band that costs more than the rest of a ribbon
// paint together, while between two paints nothing it depends on usually changes. A kept
// rendering is used again when it is of the same part and element, with the same values pushed
// into the part, at the same size, over the same pixels (a part may leave some of the pixels under
// it showing, so they are part of what it draws). Anything else renders anew and is kept in turn.
// A rendering used a second time is tried once over black and once over white: one that covers
// both alike is opaque, and from then on is used without looking at what lies under it.
//
// Ownership: the renderings and their bitmaps are the object's own, kept within a byte budget (the
// least recently used go first). The part and element pointers are only compared, never followed:
// whoever replaces elements or changes what they show without pushing values (a reload, new
// colours) calls Clear.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"

class CQTKRibbonKeptRenders
{
public:
    explicit CQTKRibbonKeptRenders(size_t nBudgetBytes = 8u << 20);
    ~CQTKRibbonKeptRenders();
    CQTKRibbonKeptRenders(const CQTKRibbonKeptRenders&) = delete;
    CQTKRibbonKeptRenders& operator=(const CQTKRibbonKeptRenders&) = delete;

    // Draws into the rectangle what render draws there. render is called with a device context and
    // the rectangle, in the destination's coordinates, when nothing kept fits; a destination that
    // is not a plain pixel surface (a printer, a metafile, a transformed or mirrored one) gets it
    // directly.
    void Draw(CDC* pDC, const RECT& rc, const void* pPart, const void* pElement, const std::wstring& strValues,
              const std::function<void(CDC*, const RECT&)>& render);
    void Clear();

    // How many renderings are kept, and how many draws rendered rather than used one (tests).
    int GetCount() const { return (int)m_entries.size(); }
    LONG GetRenderCount() const { return m_nRenders; }

private:
    struct Entry;
    // A 32-bit top-down DIB with its own memory DC.
    struct Surface
    {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        uint32_t* bits = nullptr;
        int width = 0, height = 0;
        Surface() = default;
        Surface(const Surface&) = delete;
        Surface& operator=(const Surface&) = delete;
        ~Surface();
        // A surface at least cx x cy (bExact: exactly); its contents are not kept.
        bool Make(int cx, int cy, bool bExact = true);
        void Release();
    };

    void Evict();
    // Whether the rectangle's pixels in the scratch surface are those kept with the entry.
    bool SameBackground(const Entry& entry) const;
    // kOpaque when the part covers whatever lies under it, judged by rendering it again.
    int JudgeOpacity(const Entry& entry, HDC hdcDest, const RECT& rc,
                     const std::function<void(CDC*, const RECT&)>& render);
    // Renders into the surface's top-left corner over the given pixels (w x h, rows top-down), in
    // the destination's coordinates, with the destination's font and text settings.
    void RenderOver(Surface& surface, const uint32_t* pBackground, HDC hdcDest, const RECT& rc,
                    const std::function<void(CDC*, const RECT&)>& render);

    size_t m_nBudget;
    size_t m_nBytes = 0;
    unsigned m_nClock = 0;
    LONG m_nRenders = 0;
    // What lies under the rectangle being drawn, in its top-left corner; grown, never shrunk.
    Surface m_scratch;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
