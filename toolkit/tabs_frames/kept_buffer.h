// An off-screen buffer a window keeps from paint to paint. Making a memory DC compatible with a
// window's DC and a bitmap for it on every paint costs calls into the display driver (under Wine
// they reach the X server); a themed button repainted with its dialog paid more for that than for
// drawing. The DC and the bitmap are made once and again only when the window grows; each paint
// draws in the destination's coordinates and is copied back once.
//
// Ownership: the buffer owns its DC and bitmap. The state a paint leaves in the DC (fonts, clip,
// colours, layout) is taken back when the paint ends.
#pragma once

#include <windows.h>

class CQTKKeptBuffer
{
public:
    CQTKKeptBuffer() = default;
    ~CQTKKeptBuffer();
    CQTKKeptBuffer(const CQTKKeptBuffer&) = delete;
    CQTKKeptBuffer& operator=(const CQTKKeptBuffer&) = delete;

    // Starts a paint of the rectangle (destination coordinates, from the origin) onto the
    // destination; answers the buffer's DC, or null when none could be made (paint directly then).
    HDC Begin(HDC hDestination, const RECT& rect);
    // Copies the rectangle to the destination and ends the paint.
    void End();
    // Gives the DC and the bitmap back (the window goes, or its DPI changed).
    void Release();

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    SIZE m_size = {0, 0};
    HDC m_hDestination = nullptr;
    RECT m_rect = {0, 0, 0, 0};
    int m_nSavedState = 0;
};

// Paints through a kept buffer for the length of a scope; falls back to the destination itself
// when the buffer cannot be had.
class CQTKKeptBufferScope
{
public:
    CQTKKeptBufferScope(CQTKKeptBuffer& buffer, HDC hDestination, const RECT& rect)
        : m_buffer(buffer), m_hDC(buffer.Begin(hDestination, rect))
    {
        m_bBuffered = m_hDC != nullptr;
        if (!m_bBuffered)
            m_hDC = hDestination;
    }
    ~CQTKKeptBufferScope()
    {
        if (m_bBuffered)
            m_buffer.End();
    }
    CQTKKeptBufferScope(const CQTKKeptBufferScope&) = delete;
    CQTKKeptBufferScope& operator=(const CQTKKeptBufferScope&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

private:
    CQTKKeptBuffer& m_buffer;
    HDC m_hDC;
    BOOL m_bBuffered;
};
