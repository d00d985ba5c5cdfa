#pragma once
#include <windows.h>

#include "platform/gdi.h"
#include "platform/window.h"

// Off-screen buffer over the destination's area; drawing uses destination coordinates and the
// buffer is copied back once, when the object goes out of scope.
class CQTKBufferDC : public CDC
{
    DECLARE_DYNAMIC(CQTKBufferDC)
public:
    explicit CQTKBufferDC(CPaintDC& paintDC);
    CQTKBufferDC(HDC hDestDC, const RECT& rect);
    ~CQTKBufferDC() override;

    // Nothing is copied back at the end.
    void DropDestination() { m_hDestDC = nullptr; }
    HDC GetDestinationDC() const { return m_hDestDC; }
    HBITMAP GetBufferBitmap() const { return m_hBitmap; }
    const RECT& GetBufferRect() const { return m_rect; }

protected:
    void Create(bool clipToRect);

    HDC m_hDestDC;
    HBITMAP m_hBitmap;
    RECT m_rect;
    HGDIOBJ m_hOldBitmap;
};

// As CQTKBufferDC, with a bitmap of the rectangle's own size and a moved viewport origin.
class CQTKBufferDCEx : public CDC
{
    DECLARE_DYNAMIC(CQTKBufferDCEx)
public:
    CQTKBufferDCEx(HDC hDestDC, RECT rect);
    ~CQTKBufferDCEx() override;

    HBITMAP GetBufferBitmap() const { return m_hBitmap; }

protected:
    HDC m_hDestDC;
    HBITMAP m_hBitmap;
    RECT m_rect;
    HGDIOBJ m_hOldBitmap;
};

// A DC the caller creates or attaches; keeps track of the bitmap selected into it.
class CQTKBitmapDC : public CDC
{
public:
    CQTKBitmapDC();
    ~CQTKBitmapDC() override;
    void SelectBitmap(HBITMAP hBitmap);
    HBITMAP GetCurrentBitmapHandle() const { return m_hCurrentBitmap; }

protected:
    HGDIOBJ m_hOldBitmap;
    HBITMAP m_hCurrentBitmap;
};

// A memory DC compatible with a source (the screen when null) with a bitmap selected.
class CQTKCompatibleDC : public CDC
{
public:
    CQTKCompatibleDC(CDC* pSourceDC, HBITMAP hBitmap);
    CQTKCompatibleDC(CDC* pSourceDC, CBitmap* pBitmap);
    ~CQTKCompatibleDC() override;

protected:
    void Create(CDC* pSourceDC, HBITMAP hBitmap);
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
};

class CQTKPenDC
{
public:
    CQTKPenDC(HDC hDC, int style, int width, COLORREF color);
    CQTKPenDC(HDC hDC, COLORREF color);
    virtual ~CQTKPenDC();
    CQTKPenDC(const CQTKPenDC&) = delete;
    CQTKPenDC& operator=(const CQTKPenDC&) = delete;

    HGDIOBJ Recreate(HDC hDC, int style, int width, COLORREF color);
    void ChangeColor(COLORREF color) { Recreate(m_hDC, m_nStyle, m_nWidth, color); }
    COLORREF GetColor() const { return m_color; }

protected:
    CPen m_pen;
    HDC m_hDC;
    HGDIOBJ m_hOldPen;
    HPEN m_hPen;
    int m_nStyle;
    int m_nWidth;
    COLORREF m_color;
};

class CQTKBrushDC
{
public:
    CQTKBrushDC(HDC hDC, COLORREF color);
    virtual ~CQTKBrushDC();
    CQTKBrushDC(const CQTKBrushDC&) = delete;
    CQTKBrushDC& operator=(const CQTKBrushDC&) = delete;

protected:
    CBrush m_brush;
    HDC m_hDC;
    HGDIOBJ m_hOldBrush;
};

class CQTKFontDC
{
public:
    CQTKFontDC(CDC* pDC, CFont* pFont);
    virtual ~CQTKFontDC();
    CQTKFontDC(const CQTKFontDC&) = delete;
    CQTKFontDC& operator=(const CQTKFontDC&) = delete;

    void SelectFont(CFont* pFont);
    void RestoreFont();
    // Sets the text colour for the scope; the first call remembers the one to restore.
    void SetColor(COLORREF color);

protected:
    CDC* m_pDC;
    CFont* m_pOldFont;
    CFont* m_pFont;
    COLORREF m_clrOldText;
};

// A client DC of a window (the screen's without one) with a font selected, for measuring; the
// font goes back out and the DC is released at the end of the scope.
class CQTKMeasureDC
{
public:
    CQTKMeasureDC(HWND hWnd, HFONT hFont);
    ~CQTKMeasureDC();
    CQTKMeasureDC(const CQTKMeasureDC&) = delete;
    CQTKMeasureDC& operator=(const CQTKMeasureDC&) = delete;

    CDC* get() { return &m_dc; }

private:
    HWND m_hWnd;
    HDC m_hDC;
    CDC m_dc;
    HGDIOBJ m_hOldFont;
};

class CQTKDCSaveState
{
public:
    explicit CQTKDCSaveState(CDC* pDC);
    virtual ~CQTKDCSaveState();
    CQTKDCSaveState(const CQTKDCSaveState&) = delete;
    CQTKDCSaveState& operator=(const CQTKDCSaveState&) = delete;

protected:
    CDC* m_pDC;
    int m_nState;
};

// The window behind a buffer DC (through the DC it paints onto), or null when the DC is no
// buffer of ours or paints onto no window.
HWND QTKWindowOfBufferDC(HDC dc);
// For a buffer its owner keeps from paint to paint: the DC it paints onto now (null: none any
// more), so that QTKWindowOfBufferDC finds the window behind it as for the buffers above.
void QTKSetBufferDestination(HDC buffer, HDC destination);

// The window's client rectangle, or an empty one when the handle is not a live window.
RECT ClientAreaRect(HWND hWnd);
// The window's screen rectangle, or an empty one.
RECT WindowFrameRect(HWND hWnd);
RECT QTKEmptyRect();
inline RECT ClientAreaRect(const CWnd* pWnd)
{
    return ClientAreaRect(pWnd ? pWnd->GetSafeHwnd() : nullptr);
}
inline RECT WindowFrameRect(const CWnd* pWnd)
{
    return WindowFrameRect(pWnd ? pWnd->GetSafeHwnd() : nullptr);
}
