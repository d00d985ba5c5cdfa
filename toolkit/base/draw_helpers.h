/*
 * Declares the toolkit's drawing helpers. CQTKDrawHelpers holds the msimg32 function pointers and
 * the static gradient fills, and free functions cover colour mixing and HSL packing, shapes, fonts
 * and text, layout direction and window text. Inline overloads that take the class library's CDC
 * convert it to an HDC and forward to the HDC versions.
 */
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/gdi.h"

class CQTKPaintManagerColorGradient;

// Pointer types matching the AlphaBlend, TransparentBlt and GradientFill exports of msimg32.
typedef BOOL(WINAPI* PFNQTKALPHABLEND)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* PFNQTKTRANSPARENTBLT)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
typedef BOOL(WINAPI* PFNQTKGRADIENTFILL)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// Binds the blending functions of msimg32 once per process and offers the toolkit's
// stateless drawing, colour, font and right-to-left helpers.
class CQTKDrawHelpers
{
public:
    CQTKDrawHelpers();
    virtual ~CQTKDrawHelpers();

    static void FillGradientColors(HDC hdc, const RECT* rect, COLORREF start, COLORREF end, BOOL horizontal);
    static void FillGradientClipped(HDC hdc, const RECT* rect, COLORREF start, COLORREF end, BOOL horizontal,
                                    const RECT* clip);
    static void FillGradient(HDC hdc, const RECT* rect, const CQTKPaintManagerColorGradient& gradient,
                             BOOL horizontal, const RECT* clip = nullptr);
    // The same through the class library's device context.
    static void FillGradientColors(CDC* pDC, const RECT* rect, COLORREF start, COLORREF end, BOOL horizontal)
    {
        FillGradientColors(SafeHdc(pDC), rect, start, end, horizontal);
    }
    static void FillGradientClipped(CDC* pDC, const RECT* rect, COLORREF start, COLORREF end, BOOL horizontal,
                                    const RECT* clip)
    {
        FillGradientClipped(SafeHdc(pDC), rect, start, end, horizontal, clip);
    }
    static void FillGradient(CDC* pDC, const RECT* rect, const CQTKPaintManagerColorGradient& gradient,
                             BOOL horizontal, const RECT* clip = nullptr)
    {
        FillGradient(SafeHdc(pDC), rect, gradient, horizontal, clip);
    }
    // The default fill COLORREF(-1) paints the inside in the outline colour.
    static void Triangle(CDC* pDC, POINT a, POINT b, POINT c, COLORREF outline, COLORREF fill = COLORREF(-1));

    // Each pointer is null when msimg32 or its export could not be found. Of the three,
    // draw_helpers.cpp calls only m_pfnGradientFill.
    PFNQTKALPHABLEND m_pfnAlphaBlend;
    PFNQTKTRANSPARENTBLT m_pfnTransparentBlt;
    PFNQTKGRADIENTFILL m_pfnGradientFill;
    // Stays loaded for the life of the process, because the destructor does not free it.
    HMODULE m_hMsImg32;
};

CQTKDrawHelpers* DrawHelpersInstance();

// w is the weight of a: 1 gives a, 0 gives b, and results are clamped to 0..255 per channel.
COLORREF WeightedColorMix(COLORREF a, COLORREF b, double w);
// Hue, saturation and luminance sit in bytes 0, 1 and 2, on 0..239, 0..240 and 0..240.
DWORD ColorToHueSatLum(COLORREF color);
COLORREF HueSatLumToColor(DWORD hsl);

// A negative cx or cy fills toward smaller coordinates.
void FillSolidRectHdc(HDC hdc, int x, int y, int cx, int cy, COLORREF color);
void ExcludeRectCorners(HDC hdc, int left, int top, int right, int bottom, BOOL topOnly);
int DrawColoredLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color);
void DrawFilledTriangle(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, COLORREF outline,
                        COLORREF fill = COLORREF(-1));
void FillRectWithBorder(HDC hdc, const RECT& rect, COLORREF border, COLORREF fill);
BOOL DrawImageListIcon(HDC hdc, int left, int top, int right, int bottom, HIMAGELIST list, int index);
HICON MakeIconFromBitmap(HBITMAP bitmap);
// Returns the cell height that fits the text to rect, or 0 when none does or the inputs are null.
int FitFontHeight(HDC hdc, const wchar_t* text, int length, const RECT& rect, HFONT font);
int DrawTextInFont(HDC hdc, HFONT font, const wchar_t* text, int length, RECT* rect, UINT format,
                   COLORREF textColor = COLORREF(-1), COLORREF backColor = COLORREF(-1));
// pointSize is in tenths of a point; 0 fits the text to rect and draws it centred on one line,
// ignoring format.
int DrawTextWithFace(HDC hdc, const wchar_t* face, int pointSize, const wchar_t* text, int length, RECT* rect,
                     UINT format, COLORREF textColor = COLORREF(-1), COLORREF backColor = COLORREF(-1));
BOOL IsFontFamilyInstalled(const wchar_t* face);
void GetDefaultGuiFontFace(std::wstring& face, BOOL preferTahoma);
BOOL GetIconTitleLogFont(LOGFONTW* lf);
// Character set of the toolkit's resource language (for the fonts the toolkit creates).
BYTE QTKResourceFontCharSet();

DWORD LayoutOfDC(HDC hdc);
BOOL IsDCLayoutRTL(HDC hdc);
void SetDCLayout(HDC hdc, DWORD layout);
BOOL IsWindowLayoutRTL(HWND hwnd);
BOOL IsRtlOrLeftScrollBar(HWND hwnd);
void MirrorArrowKey(HWND hwnd, UINT& key);
void ScreenPointToFrameOffset(HWND hwnd, POINT& pt);
BOOL IsOwnerChainActive(HWND hwnd);
// Returns 0 when a WM_QUIT was found and posted again, otherwise 1 once no paint messages remain.
int FlushPaintMessages(HWND hwnd);
BOOL RegisterToolkitWindowClass(HINSTANCE instance, const wchar_t* className, UINT style, HICON icon,
                                HBRUSH background);
void GetWindowTextDefault(HWND hwnd, std::wstring& text);
void RemoveAmpersandMarkers(std::wstring& text);
void StripAmpersandsInPlace(wchar_t* text);
// The same on a zero-terminated buffer; null and LPSTR_TEXTCALLBACK are left alone.
void RemoveAmpersandMarkersInPlace(wchar_t* text);
BOOL MonitorScaleRatio(HWND hwnd, double* ratioX, double* ratioY);
BOOL IsLowColorDisplay(HDC hdc);

inline void ExcludeRectCorners(CDC* pDC, int left, int top, int right, int bottom, BOOL topOnly)
{
    ExcludeRectCorners(SafeHdc(pDC), left, top, right, bottom, topOnly);
}
inline int DrawColoredLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF color)
{
    // A null pDC becomes a null HDC, for which the HDC version draws nothing and returns 0.
    return DrawColoredLine(pDC ? pDC->GetSafeHdc() : nullptr, x1, y1, x2, y2, color);
}
inline void FillRectWithBorder(CDC* pDC, const RECT& rect, COLORREF border, COLORREF fill)
{
    FillRectWithBorder(SafeHdc(pDC), rect, border, fill);
}
inline BOOL IsDCLayoutRTL(CDC* pDC)
{
    // A null pDC counts as left-to-right.
    return pDC ? IsDCLayoutRTL(pDC->GetSafeHdc()) : FALSE;
}
inline void SetDCLayout(CDC* pDC, DWORD layout)
{
    SetDCLayout(pDC ? pDC->GetSafeHdc() : nullptr, layout);
}
