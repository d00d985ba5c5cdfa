/*
 * Provides GDI helpers for edges, frame controls, text and icon sizes. They paint with the loaded
 * style's colours and border sizes when a skin manager has metrics, and with system colours and
 * metrics otherwise. Every rectangle fill goes through SkinFillRect, which paints with an opaque
 * ExtTextOut instead of a brush. Edge and diagonal drawing read their colours once per call
 * through CurrentEdgeColors. Frame-control scroll parts are drawn by the style's SCROLLBAR class
 * when one exists.
 */
#include "toolkit/skin/skin_draw_tools.h"

#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"

namespace
{
// The style's colours and border sizes, or the system's while no style is loaded.
struct EdgeColors
{
    COLORREF light3d, highlight, shadow, darkShadow;
    COLORREF face, window, windowFrame;
    int cxBorder, cyBorder;
};

EdgeColors CurrentEdgeColors()
{
    EdgeColors c;
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    CQTKSkinManagerMetrics* metrics = manager ? manager->GetSkinMetrics() : nullptr;
    if (metrics)
    {
        // The metrics are copied out under their read lock, so no lock is held while drawing.
        ReadLockScope lock(metrics);
        c.light3d = metrics->GetColor(COLOR_3DLIGHT);
        c.highlight = metrics->m_clrEdgeHighLight;
        c.shadow = metrics->m_clrEdgeShadow;
        c.darkShadow = metrics->m_clrEdgeDkShadow;
        c.face = metrics->GetColor(COLOR_BTNFACE);
        c.window = metrics->GetColor(COLOR_WINDOW);
        c.windowFrame = metrics->GetColor(COLOR_WINDOWFRAME);
        c.cxBorder = metrics->m_cxBorder;
        c.cyBorder = metrics->m_cyBorder;
        return c;
    }
    c.light3d = ::GetSysColor(COLOR_3DLIGHT);
    c.highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    c.shadow = ::GetSysColor(COLOR_BTNSHADOW);
    c.darkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    c.face = ::GetSysColor(COLOR_BTNFACE);
    c.window = ::GetSysColor(COLOR_WINDOW);
    c.windowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    c.cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    c.cyBorder = ::GetSystemMetrics(SM_CYBORDER);
    return c;
}

CQTKSkinManagerClass* ScrollBarClass()
{
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    return manager ? manager->GetSkinClass(nullptr, L"SCROLLBAR") : nullptr;
}
} // namespace

// ETO_OPAQUE with no text fills the rectangle in the background colour without a brush, then
// restores the previous background colour. Always TRUE.
BOOL SkinFillRect(HDC dc, int x, int y, int width, int height, COLORREF color)
{
    const COLORREF previous = ::SetBkColor(dc, color);
    RECT r = {x, y, x + width, y + height};
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, previous);
    return TRUE;
}

void SkinFrameRect(HDC dc, const RECT* rect, int cx, int cy, COLORREF color)
{
    const RECT& r = *rect;
    // The four strips cover a border cx wide and cy high. For rect (0,0,10,6) with cx = cy = 1:
    // top is 9×1 at (0,0), left 1×5, right 1×6 at (9,0), and bottom 10×1 at (0,5).
    SkinFillRect(dc, r.left, r.top, r.right - cx - r.left, cy, color);
    SkinFillRect(dc, r.left, r.top, cx, r.bottom - cy - r.top, color);
    SkinFillRect(dc, r.right - cx, r.top, cx, r.bottom - r.top, color);
    SkinFillRect(dc, r.left, r.bottom - cy, r.right - r.left, cy, color);
}

void SkinFrameRectEven(HDC dc, const RECT* rect, int thickness, COLORREF color)
{
    SkinFrameRect(dc, rect, thickness, thickness, color);
}

// Uses the same strip layout as SkinFrameRect but fills with a brush. Only the last FillRect's
// result is returned.
int SkinFrameRectBrush(HDC dc, const RECT* rect, int thickness, HBRUSH brush)
{
    const RECT& r = *rect;
    const RECT strips[4] = {{r.left, r.top, r.right - thickness, r.top + thickness},
                            {r.left, r.top, r.left + thickness, r.bottom - thickness},
                            {r.right - thickness, r.top, r.right, r.bottom},
                            {r.left, r.bottom - thickness, r.right, r.bottom}};
    int result = 0;
    for (const RECT& strip : strips)
        result = ::FillRect(dc, &strip, brush);
    return result;
}

// Draws a staircase of equal cells along the rectangle's diagonal and returns the cell width in
// the low word and the cell height in the high word, or 0 when nothing fits. For example, w = 12,
// h = 4, one line, border 1 and nonzero flags give stepX 3 and a 3×1 cell. With direction > 0 it
// starts at the bottom left and climbs right for 4 cells.
DWORD SkinDrawDiagonal(HDC dc, const RECT* rect, int direction, int lineCount, UINT flags, COLORREF color)
{
    const EdgeColors c = CurrentEdgeColors();
    int w = rect->right - rect->left;
    int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0)
        return 0;
    // With zero flags and a non-square rectangle, the height shrinks by one border per extra line
    // so that thicker strokes stay inside.
    if (flags == 0 && h != w)
        h -= c.cyBorder * (lineCount - 1);
    if (h <= 0)
        return 0;
    int cellW, cellH, stepX, stepY;
    if (h < w)
    {
        cellW = (lineCount - 1 + w / h) * c.cyBorder;
        cellH = c.cyBorder;
        stepX = w / h;
        stepY = c.cyBorder;
    }
    else
    {
        cellW = c.cxBorder;
        cellH = (lineCount - 1 + h / w) * c.cyBorder;
        stepX = c.cxBorder;
        stepY = h / w;
    }
    int x = rect->left;
    int y = direction > 0 ? rect->bottom - cellH : rect->top;
    // The step test stops the loop when zero border sizes would give no movement.
    while (x <= rect->right - cellW && y >= rect->top && y <= rect->bottom - cellH && (stepX > 0 || stepY > 0))
    {
        SkinFillRect(dc, x, y, cellW, cellH, color);
        x += stepX;
        y += direction > 0 ? -stepY : stepY;
    }
    // Only the low 16 bits of each size are kept.
    return (DWORD)(cellW & 0xFFFF) | ((DWORD)(cellH & 0xFFFF) << 16);
}

// Draws the outer edge bits in the first pass and the inner bits in the second. Each pass is one
// border thick and shrinks r inward, and BF_MONO implies BF_FLAT.
BOOL SkinDrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (!rect)
        return FALSE;
    if (flags & BF_MONO)
        flags |= BF_FLAT;
    const EdgeColors c = CurrentEdgeColors();
    RECT r = *rect;
    // Outer bits are 1 and 2 and inner bits are 4 and 8. A pass with both raised and sunken set
    // falls to the default case.
    const UINT passes[2] = {edge & 3, edge & 0xC};
    for (int pass = 0; pass < 2; ++pass)
    {
        const UINT bits = passes[pass];
        if (!bits)
            continue;
        COLORREF topLeft, bottomRight;
        // Mono uses the window-frame colour outside and the window colour inside; flat uses the
        // shadow colour outside and the face colour inside.
        if (flags & BF_MONO)
            topLeft = bottomRight = pass == 0 ? c.windowFrame : c.window;
        else if (flags & BF_FLAT)
            topLeft = bottomRight = pass == 0 ? c.shadow : c.face;
        else
        {
            const BOOL soft = (flags & BF_SOFT) != 0;
            switch (bits)
            {
            case BDR_RAISEDOUTER:
                topLeft = soft ? c.highlight : c.light3d;
                bottomRight = c.darkShadow;
                break;
            case BDR_SUNKENOUTER:
                topLeft = soft ? c.darkShadow : c.shadow;
                bottomRight = c.highlight;
                break;
            case BDR_RAISEDINNER:
                topLeft = soft ? c.light3d : c.highlight;
                bottomRight = c.shadow;
                break;
            case BDR_SUNKENINNER:
                topLeft = soft ? c.shadow : c.darkShadow;
                bottomRight = c.light3d;
                break;
            default:
                // Raised and sunken at once is no edge.
                return FALSE;
            }
        }
        if (!(flags & BF_DIAGONAL))
        {
            // Right and bottom are painted first on the larger rectangle, so the top-right and
            // bottom-left corner cells take the bottom-right colour.
            if (flags & BF_RIGHT)
            {
                SkinFillRect(dc, r.right - c.cxBorder, r.top, c.cxBorder, r.bottom - r.top, bottomRight);
                r.right -= c.cxBorder;
            }
            if (flags & BF_BOTTOM)
            {
                SkinFillRect(dc, r.left, r.bottom - c.cyBorder, r.right - r.left, c.cyBorder, bottomRight);
                r.bottom -= c.cyBorder;
            }
            if (flags & BF_LEFT)
            {
                SkinFillRect(dc, r.left, r.top, c.cxBorder, r.bottom - r.top, topLeft);
                r.left += c.cxBorder;
            }
            if (flags & BF_TOP)
            {
                SkinFillRect(dc, r.left, r.top, r.right - r.left, c.cyBorder, topLeft);
                r.top += c.cyBorder;
            }
        }
        else
        {
            // The low five bits choose the diagonal. Ending at top-left or bottom-right runs
            // downward from left to right (direction -1); the others run upward.
            const UINT kind = flags & 0x1F;
            const int direction = (kind == BF_DIAGONAL_ENDTOPLEFT || kind == BF_DIAGONAL_ENDBOTTOMRIGHT) ? -1 : 1;
            const COLORREF color = (flags & BF_BOTTOM) ? bottomRight : topLeft;
            const DWORD cell = SkinDrawDiagonal(dc, &r, direction, 1, flags & ~BF_MIDDLE, color);
            const int cellW = LOWORD(cell), cellH = HIWORD(cell);
            // The returned cell size moves r inward: by the cell width from the left or right, and
            // by the cell height from the top or bottom, according to the side bits.
            if (flags & BF_TOP)
                r.left += cellW;
            else
                r.right -= cellW;
            if (flags & BF_RIGHT)
                r.top += cellH;
            else
                r.bottom -= cellH;
        }
    }
    if (flags & BF_MIDDLE)
    {
        // A diagonal with BF_MIDDLE returns FALSE after its edges are drawn, without filling the
        // middle.
        if (flags & BF_DIAGONAL)
            return FALSE;
        SkinFillRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, (flags & BF_MONO) ? c.window : c.face);
    }
    // Only BF_ADJUST writes the shrunk rectangle back to the caller.
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

// Handles only the size grip, plain push buttons and the four scroll arrows. Every other type and
// state returns FALSE and draws nothing.
BOOL SkinDrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (!rect)
        return FALSE;
    const EdgeColors c = CurrentEdgeColors();
    if (type == DFC_SCROLL && state == DFCS_SCROLLSIZEGRIP)
    {
        SkinFillRect(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, c.face);
        // The style's scroll-bar class paints over the face fill when a style is loaded; otherwise
        // only the face is drawn.
        if (CQTKSkinManagerClass* scrollBar = ScrollBarClass())
            scrollBar->DrawThemeBackground(dc, 10, 1, rect);
        return TRUE;
    }
    if (type == DFC_BUTTON)
    {
        // Accepts only DFCS_BUTTONPUSH, optionally with adjust and pushed.
        if ((state & ~(UINT)(DFCS_ADJUSTRECT | DFCS_PUSHED)) != DFCS_BUTTONPUSH)
            return FALSE;
        RECT r = *rect;
        // The edge is drawn on a copy and the inside filled with the face colour. The shrunk
        // rectangle reaches the caller only with DFCS_ADJUSTRECT.
        SkinDrawEdge(dc, &r, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        SkinFillRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, c.face);
        if (state & DFCS_ADJUSTRECT)
            *rect = r;
        return TRUE;
    }
    if (type == DFC_SCROLL)
    {
        const UINT kind = state & 0xF;
        // Only the arrow kinds 0 to 3 are drawn; other scroll kinds return FALSE.
        if (kind > DFCS_SCROLLRIGHT)
            return FALSE;
        // The state index is kind * 4 + shade, with inactive taking precedence over pushed. For
        // example, down (1) while pushed gives 1 * 4 + 3 = 7.
        const int shade = (state & DFCS_INACTIVE) ? 4 : (state & DFCS_PUSHED) ? 3 : 1;
        if (CQTKSkinManagerClass* scrollBar = ScrollBarClass())
            scrollBar->DrawThemeBackground(dc, 1, (int)kind * 4 + shade, rect);
        return TRUE;
    }
    return FALSE;
}

// Only an ANSI_CHARSET font is substituted: the given font when it is ANSI, else the DC's selected
// font. Any other font, or a failed query, draws directly.
int SkinDrawText(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format, const LOGFONTW* font)
{
    LOGFONTW lf;
    if (font && font->lfCharSet == ANSI_CHARSET)
        lf = *font;
    else
    {
        HGDIOBJ current = ::GetCurrentObject(dc, OBJ_FONT);
        if (!current || ::GetObjectW(current, sizeof(lf), &lf) != (int)sizeof(lf) || lf.lfCharSet != ANSI_CHARSET)
            return ::DrawTextW(dc, text, length, rect, format);
    }
    // An ANSI font cannot show characters outside its code page; the default character set lets
    // the font mapper pick a face that can.
    lf.lfCharSet = DEFAULT_CHARSET;
    HFONT substitute = ::CreateFontIndirectW(&lf);
    // If the substitute font cannot be created, the call returns 0 and draws nothing.
    if (!substitute)
        return 0;
    // The previous font is selected back before the substitute is deleted, because a font still
    // selected in a DC must not be deleted.
    HGDIOBJ previous = ::SelectObject(dc, substitute);
    const int result = ::DrawTextW(dc, text, length, rect, format);
    ::SelectObject(dc, previous);
    ::DeleteObject(substitute);
    return result;
}

// Falls back to 32×32 when there is no icon or GetIconInfo fails. GetIconInfo hands back bitmaps
// that this function deletes after reading the mask size.
void GetSkinIconSize(HICON icon, int* cx, int* cy)
{
    int width = 32, height = 32;
    ICONINFO info = {};
    if (icon && ::GetIconInfo(icon, &info))
    {
        BITMAP mask = {};
        if (info.hbmMask && ::GetObjectW(info.hbmMask, sizeof(mask), &mask))
        {
            width = mask.bmWidth;
            // A monochrome icon's mask stacks two halves, so its height is halved: a 32×64 mask
            // gives 32×32.
            height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
        }
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
    }
    if (cx)
        *cx = width;
    if (cy)
        *cy = height;
}
