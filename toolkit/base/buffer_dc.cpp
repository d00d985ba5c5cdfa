/*
 * Keeps a lock-guarded map from each buffer DC to the DC it paints onto, and builds on that map
 * off-screen DCs that draw into a memory bitmap and copy it to their destination when they are
 * destroyed. Buffers register themselves when created and unregister first thing in their
 * destructors, so QTKWindowOfBufferDC can walk from a buffer, through any buffers it paints onto,
 * to the window underneath. The remaining classes select a pen, brush, font, bitmap or saved state
 * into a DC for one scope and put back what was there before. The rectangle helpers answer with an
 * empty rectangle for handles that are not live windows.
 */
#include "toolkit/base/buffer_dc.h"

#include <map>

#include "toolkit/base/locks.h"

namespace
{
// Buffer DC -> the DC it paints onto, so that the window behind a buffer can be found.
CriticalSectionWrapper& BufferRegistryLock()
{
    // Function-local statics are built on first use, so the lock and the map exist before any
    // buffer registers, whatever the order of static initialisation.
    static CriticalSectionWrapper lock;
    return lock;
}

std::map<HDC, HDC>& BufferRegistry()
{
    static std::map<HDC, HDC> registry;
    return registry;
}

// A null buffer is ignored; registering the same buffer again replaces its destination.
void RegisterBuffer(HDC buffer, HDC destination)
{
    if (!buffer)
        return;
    CriticalSectionScope scope(BufferRegistryLock());
    BufferRegistry()[buffer] = destination;
}

void UnregisterBuffer(HDC buffer)
{
    if (!buffer)
        return;
    CriticalSectionScope scope(BufferRegistryLock());
    BufferRegistry().erase(buffer);
}
} // namespace

// A null destination removes the entry, so a kept buffer that no longer paints anywhere stops
// resolving to a window.
void QTKSetBufferDestination(HDC buffer, HDC destination)
{
    if (destination)
        RegisterBuffer(buffer, destination);
    else
        UnregisterBuffer(buffer);
}

// Follows the chain of destinations for at most eight hops. A buffer B1 that paints onto buffer
// B2, which paints onto window DC W, finds W on the second hop. The first DC missing from the
// registry ends the walk with null, so a plain window DC passed in yields null.
HWND QTKWindowOfBufferDC(HDC dc)
{
    for (int depth = 0; dc && depth < 8; ++depth)
    {
        HDC destination = nullptr;
        {
            // The lock is held only for the lookup; WindowFromDC runs after it is released.
            CriticalSectionScope scope(BufferRegistryLock());
            auto found = BufferRegistry().find(dc);
            if (found == BufferRegistry().end())
                return nullptr;
            destination = found->second;
        }
        // A memory DC has no window, so the walk goes on with its destination.
        if (HWND hwnd = destination ? ::WindowFromDC(destination) : nullptr)
            return hwnd;
        dc = destination;
    }
    return nullptr;
}

IMPLEMENT_DYNAMIC(CQTKBufferDC, CDC)
IMPLEMENT_DYNAMIC(CQTKBufferDCEx, CDC)

// ---------------------------------------------------------------- buffered DCs

CQTKBufferDC::CQTKBufferDC(CPaintDC& paintDC)
    : m_hDestDC(paintDC.GetSafeHdc()), m_hBitmap(nullptr), m_rect(paintDC.m_ps.rcPaint), m_hOldBitmap(nullptr)
{
    // Uses the paint DC's update rectangle and clips to it, so drawing outside that rectangle is
    // discarded.
    Create(true);
}

CQTKBufferDC::CQTKBufferDC(HDC hDestDC, const RECT& rect)
    : m_hDestDC(hDestDC), m_hBitmap(nullptr), m_rect(rect), m_hOldBitmap(nullptr)
{
    Create(false);
}

void CQTKBufferDC::Create(bool clipToRect)
{
    HDC mem = ::CreateCompatibleDC(m_hDestDC);
    if (!mem)
        return;
    Attach(mem);
    RegisterBuffer(mem, m_hDestDC);
    // The bitmap starts at the destination's origin, so drawing needs no translation.
    m_hBitmap = ::CreateCompatibleBitmap(m_hDestDC ? m_hDestDC : mem, m_rect.right, m_rect.bottom);
    if (!m_hBitmap)
        return;
    // For a rectangle of (100,50)-(300,150) the bitmap is 300 by 150, and the destructor copies
    // back only the 200 by 100 part at (100,50).
    m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    if (clipToRect)
    {
        // SelectClipRgn keeps its own copy of the region, so the handle can be deleted at once.
        HRGN rgn = ::CreateRectRgnIndirect(&m_rect);
        ::SelectClipRgn(m_hDC, rgn);
        ::DeleteObject(rgn);
    }
}

CQTKBufferDC::~CQTKBufferDC()
{
    // Unregistered first, so lookups no longer find this DC while it is torn down.
    UnregisterBuffer(m_hDC);
    if (m_hBitmap)
    {
        if (m_hDC)
        {
            if (m_hDestDC)
                ::BitBlt(m_hDestDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                         m_hDC, m_rect.left, m_rect.top, SRCCOPY);
            // The original bitmap goes back in before the DC and the bitmap are deleted, because a
            // bitmap still selected into a DC cannot be deleted.
            if (m_hOldBitmap)
                ::SelectObject(m_hDC, m_hOldBitmap);
        }
        DeleteDC();
        ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}

CQTKBufferDCEx::CQTKBufferDCEx(HDC hDestDC, RECT rect)
    : m_hDestDC(hDestDC), m_hBitmap(nullptr), m_rect(rect), m_hOldBitmap(nullptr)
{
    HDC mem = ::CreateCompatibleDC(m_hDestDC);
    if (!mem)
        return;
    Attach(mem);
    RegisterBuffer(mem, m_hDestDC);
    m_hBitmap =
        ::CreateCompatibleBitmap(m_hDestDC ? m_hDestDC : mem, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    if (!m_hBitmap)
        return;
    // The viewport origin then moves by minus the rectangle's corner, so callers draw in
    // destination coordinates. For (100,50)-(300,150), the point (100,50) lands at the bitmap's
    // (0,0), and the bitmap is only 200 by 100.
    m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    ::SetViewportOrgEx(m_hDC, -m_rect.left, -m_rect.top, nullptr);
}

CQTKBufferDCEx::~CQTKBufferDCEx()
{
    UnregisterBuffer(m_hDC);
    if (m_hBitmap)
    {
        // The origin is reset before the copy because BitBlt reads its source position in logical
        // units, and the drawn content starts at device (0,0).
        if (m_hDC)
        {
            ::SetViewportOrgEx(m_hDC, 0, 0, nullptr);
            if (m_hDestDC)
                ::BitBlt(m_hDestDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                         m_hDC, 0, 0, SRCCOPY);
            if (m_hOldBitmap)
                ::SelectObject(m_hDC, m_hOldBitmap);
        }
        DeleteDC();
        ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}

// ---------------------------------------------------------------- bitmap DCs

CQTKBitmapDC::CQTKBitmapDC() : m_hOldBitmap(nullptr), m_hCurrentBitmap(nullptr)
{
}

CQTKBitmapDC::~CQTKBitmapDC()
{
    if (m_hOldBitmap && m_hDC)
        ::SelectObject(m_hDC, m_hOldBitmap);
    m_hOldBitmap = nullptr;
    m_hCurrentBitmap = nullptr;
}

void CQTKBitmapDC::SelectBitmap(HBITMAP hBitmap)
{
    // The DC's original bitmap goes back in first, so m_hOldBitmap always holds the bitmap the DC
    // had before this class selected any. A null bitmap only restores that original.
    if (m_hOldBitmap && m_hDC)
        ::SelectObject(m_hDC, m_hOldBitmap);
    m_hOldBitmap = nullptr;
    m_hCurrentBitmap = nullptr;
    if (m_hDC && hBitmap)
    {
        m_hOldBitmap = ::SelectObject(m_hDC, hBitmap);
        m_hCurrentBitmap = hBitmap;
    }
}

CQTKCompatibleDC::CQTKCompatibleDC(CDC* pSourceDC, HBITMAP hBitmap) : m_hBitmap(nullptr), m_hOldBitmap(nullptr)
{
    Create(pSourceDC, hBitmap);
}

CQTKCompatibleDC::CQTKCompatibleDC(CDC* pSourceDC, CBitmap* pBitmap) : m_hBitmap(nullptr), m_hOldBitmap(nullptr)
{
    Create(pSourceDC, pBitmap ? static_cast<HBITMAP>(pBitmap->GetSafeHandle()) : nullptr);
}

void CQTKCompatibleDC::Create(CDC* pSourceDC, HBITMAP hBitmap)
{
    HDC mem = ::CreateCompatibleDC(pSourceDC ? pSourceDC->GetSafeHdc() : nullptr);
    if (!mem)
        return;
    Attach(mem);
    // The bitmap is only borrowed: the destructor restores the old one and deletes the DC, never
    // the bitmap.
    m_hBitmap = hBitmap;
    m_hOldBitmap = ::SelectObject(m_hDC, hBitmap);
}

CQTKCompatibleDC::~CQTKCompatibleDC()
{
    if (m_hDC)
    {
        if (m_hOldBitmap)
            ::SelectObject(m_hDC, m_hOldBitmap);
        DeleteDC();
    }
}

// ---------------------------------------------------------------- selectors

CQTKPenDC::CQTKPenDC(HDC hDC, int style, int width, COLORREF color)
    : m_hDC(hDC), m_hOldPen(nullptr), m_hPen(nullptr), m_nStyle(style), m_nWidth(width), m_color(color)
{
    m_pen.CreatePen(style, width, color);
    m_hPen = static_cast<HPEN>(m_pen.GetSafeHandle());
    m_hOldPen = ::SelectObject(m_hDC, m_hPen);
}

CQTKPenDC::CQTKPenDC(HDC hDC, COLORREF color) : CQTKPenDC(hDC, PS_SOLID, 1, color)
{
}

CQTKPenDC::~CQTKPenDC()
{
    if (m_hOldPen && m_hDC)
        ::SelectObject(m_hDC, m_hOldPen);
    m_hOldPen = nullptr;
    m_hPen = nullptr;
    if (m_pen.GetSafeHandle())
        m_pen.DeleteObject();
}

// Puts the original pen back into the current DC before deleting ours, and returns that original.
// On the same DC, the new m_hOldPen is that original again, so ChangeColor can be called
// repeatedly without losing it.
HGDIOBJ CQTKPenDC::Recreate(HDC hDC, int style, int width, COLORREF color)
{
    HGDIOBJ previous = m_hOldPen;
    if (m_hOldPen && m_hDC)
        ::SelectObject(m_hDC, m_hOldPen);
    if (m_pen.GetSafeHandle())
        m_pen.DeleteObject();
    m_hDC = hDC;
    m_nStyle = style;
    m_nWidth = width;
    m_color = color;
    m_pen.CreatePen(style, width, color);
    m_hPen = static_cast<HPEN>(m_pen.GetSafeHandle());
    m_hOldPen = ::SelectObject(m_hDC, m_hPen);
    return previous;
}

CQTKBrushDC::CQTKBrushDC(HDC hDC, COLORREF color) : m_hDC(hDC), m_hOldBrush(nullptr)
{
    m_brush.CreateSolidBrush(color);
    m_hOldBrush = ::SelectObject(m_hDC, m_brush.GetSafeHandle());
}

CQTKBrushDC::~CQTKBrushDC()
{
    if (m_hDC && m_hOldBrush)
        ::SelectObject(m_hDC, m_hOldBrush);
    if (m_brush.GetSafeHandle())
        m_brush.DeleteObject();
}

CQTKMeasureDC::CQTKMeasureDC(HWND hWnd, HFONT hFont) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd)), m_hOldFont(nullptr)
{
    m_dc.Attach(m_hDC);
    if (hFont)
        m_hOldFont = ::SelectObject(m_hDC, hFont);
}

CQTKMeasureDC::~CQTKMeasureDC()
{
    if (m_hOldFont)
        ::SelectObject(m_hDC, m_hOldFont);
    // Detached before release, so the wrapper's own cleanup does not act on a handle that
    // ReleaseDC has already given back.
    m_dc.Detach();
    ::ReleaseDC(m_hWnd, m_hDC);
}

CQTKFontDC::CQTKFontDC(CDC* pDC, CFont* pFont)
    : m_pDC(pDC), m_pOldFont(nullptr), m_pFont(nullptr), m_clrOldText(COLORREF(-1))
{
    if (pFont && m_pDC)
    {
        m_pOldFont = m_pDC->SelectObject(pFont);
        m_pFont = pFont;
    }
}

CQTKFontDC::~CQTKFontDC()
{
    RestoreFont();
    if (m_clrOldText != COLORREF(-1) && m_pDC)
    {
        m_pDC->SetTextColor(m_clrOldText);
        m_clrOldText = COLORREF(-1);
    }
}

void CQTKFontDC::SelectFont(CFont* pFont)
{
    RestoreFont();
    if (pFont && m_pDC)
    {
        m_pOldFont = m_pDC->SelectObject(pFont);
        m_pFont = pFont;
    }
}

// Clears both pointers, so a second call, or the destructor after a restore, changes nothing.
void CQTKFontDC::RestoreFont()
{
    if (m_pOldFont && m_pDC)
        m_pDC->SelectObject(m_pOldFont);
    m_pOldFont = nullptr;
    m_pFont = nullptr;
}

void CQTKFontDC::SetColor(COLORREF color)
{
    if (!m_pDC)
        return;
    COLORREF previous = m_pDC->SetTextColor(color);
    if (m_clrOldText == COLORREF(-1))
        m_clrOldText = previous;
}

CQTKDCSaveState::CQTKDCSaveState(CDC* pDC) : m_pDC(pDC), m_nState(0)
{
    if (m_pDC)
        m_nState = m_pDC->SaveDC();
}

CQTKDCSaveState::~CQTKDCSaveState()
{
    if (m_pDC)
        m_pDC->RestoreDC(m_nState);
}

// ---------------------------------------------------------------- rectangles

RECT QTKEmptyRect()
{
    RECT rc;
    ::SetRectEmpty(&rc);
    return rc;
}

RECT ClientAreaRect(HWND hWnd)
{
    RECT rc = QTKEmptyRect();
    if (hWnd && ::IsWindow(hWnd))
        ::GetClientRect(hWnd, &rc);
    return rc;
}

RECT WindowFrameRect(HWND hWnd)
{
    RECT rc = QTKEmptyRect();
    if (hWnd && ::IsWindow(hWnd))
        ::GetWindowRect(hWnd, &rc);
    return rc;
}
