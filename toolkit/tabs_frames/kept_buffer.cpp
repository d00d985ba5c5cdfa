/*
 * Keeps a memory DC and its bitmap alive across paints. Begin makes the DC once and grows the
 * bitmap when needed, saves the DC's state and marks the buffer busy by storing the destination.
 * End restores that state, copies the rectangle back and clears the busy mark. Release frees
 * everything. CQTKKeptBufferDC pairs Begin and End over a scope, and uses a buffer of its own when
 * the kept one is busy or cannot begin.
 */
#include "toolkit/tabs_frames/kept_buffer.h"

#include "toolkit/base/buffer_dc.h"

CQTKKeptBuffer::~CQTKKeptBuffer()
{
    Release();
}

void CQTKKeptBuffer::Release()
{
    if (m_hDC) {
        // The buffer DC is detached from its destination before it is deleted, so no destination
        // stays recorded for a deleted DC.
        QTKSetBufferDestination(m_hDC, nullptr);
        if (m_hOldBitmap)
            ::SelectObject(m_hDC, m_hOldBitmap);
        ::DeleteDC(m_hDC);
    }
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_size = {0, 0};
}

HDC CQTKKeptBuffer::Begin(HDC hDestination, const RECT& rect)
{
    // A stored destination means a paint is in progress, so a nested Begin gets null here.
    // CQTKKeptBufferDC relies on that to switch to its own buffer.
    if (!hDestination || rect.right <= 0 || rect.bottom <= 0 || m_hDestination)
        return nullptr;
    if (!m_hDC) {
        m_hDC = ::CreateCompatibleDC(hDestination);
        if (!m_hDC)
            return nullptr;
    }
    // The bitmap only ever grows in each dimension. For example, a 300x200 bitmap asked for a
    // rectangle reaching 400 right and 150 bottom becomes 400x200.
    if (!m_hBitmap || rect.right > m_size.cx || rect.bottom > m_size.cy) {
        if (m_hBitmap) {
            ::SelectObject(m_hDC, m_hOldBitmap);
            ::DeleteObject(m_hBitmap);
        }
        // Grown only: a window that shrinks and grows back keeps its bitmap.
        const SIZE size = {rect.right > m_size.cx ? rect.right : m_size.cx, rect.bottom > m_size.cy ? rect.bottom : m_size.cy};
        m_hBitmap = ::CreateCompatibleBitmap(hDestination, size.cx, size.cy);
        if (!m_hBitmap) {
            m_size = {0, 0};
            return nullptr;
        }
        m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
        m_size = size;
    }
    // The state is saved after the bitmap is selected, so RestoreDC in End rolls back the paint's
    // fonts, clip and colours but keeps the bitmap in the DC.
    m_nSavedState = ::SaveDC(m_hDC);
    m_hDestination = hDestination;
    m_rect = rect;
    QTKSetBufferDestination(m_hDC, hDestination);
    return m_hDC;
}

void CQTKKeptBuffer::End()
{
    if (!m_hDestination)
        return;
    if (m_nSavedState)
        ::RestoreDC(m_hDC, m_nSavedState);
    m_nSavedState = 0;
    ::BitBlt(m_hDestination, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_hDC,
             m_rect.left, m_rect.top, SRCCOPY);
    QTKSetBufferDestination(m_hDC, nullptr);
    m_hDestination = nullptr;
}

CQTKKeptBufferDC::CQTKKeptBufferDC(CQTKKeptBuffer& kept, HDC hDestination, const RECT& rect)
{
    HDC dc = kept.Begin(hDestination, rect);
    m_pUsed = &kept;
    // A fresh buffer of the scope's own is tried once. If that also fails, no DC is attached and
    // m_pUsed stays null, so the destructor copies nothing.
    if (!dc) {
        m_pOwn = std::make_unique<CQTKKeptBuffer>();
        dc = m_pOwn->Begin(hDestination, rect);
        m_pUsed = m_pOwn.get();
    }
    if (dc)
        Attach(dc);
    else
        m_pUsed = nullptr;
}

CQTKKeptBufferDC::~CQTKKeptBufferDC()
{
    // The handle is detached before End so the CDC does not treat the buffer's DC as its own. End
    // then copies the drawing to the destination.
    if (m_hDC)
        Detach();
    if (m_pUsed)
        m_pUsed->End();
}
