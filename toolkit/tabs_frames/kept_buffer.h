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

#include <memory>

#include "platform/gdi.h"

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

// A DC over a kept buffer for the length of a scope: drawing uses the destination's coordinates
// and is copied to the destination when the scope ends. When the kept buffer is busy (a paint
// further up the stack uses it), a buffer of the scope's own stands in.
class CQTKKeptBufferDC : public CDC
{
public:
    CQTKKeptBufferDC(CQTKKeptBuffer& kept, HDC hDestination, const RECT& rect);
    ~CQTKKeptBufferDC() override;
    CQTKKeptBufferDC(const CQTKKeptBufferDC&) = delete;
    CQTKKeptBufferDC& operator=(const CQTKKeptBufferDC&) = delete;

private:
    CQTKKeptBuffer* m_pUsed = nullptr;
    std::unique_ptr<CQTKKeptBuffer> m_pOwn;
};
