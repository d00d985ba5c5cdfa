// The flat variant of the classic look and the ultra-flat look with its own glyphs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"

// Paints two looks derived from the classic one. CQTKButtonThemeFlat keeps the base theme's
// drawing and replaces only the background with a filled face inside thin window-frame and
// window-colour rings. CQTKButtonThemeUltraFlat builds its own palette in RefreshMetrics and draws
// backgrounds, check and radio glyphs and group boxes from it. Each of its drawing methods first
// hands over to the base theme when the button uses the visual style. Radio glyphs go through
// DrawCircle, which takes the circle's pixels from a per-thread list worked out once per size and
// colour pair, and blends the rim against what is already on the DC through a per-thread scratch
// bitmap.
IMPLEMENT_DYNAMIC(CQTKButtonThemeFlat, CQTKButtonTheme)
IMPLEMENT_DYNAMIC(CQTKButtonThemeUltraFlat, CQTKButtonTheme)

// --- Flat ---------------------------------------------------------------------------------------

CQTKButtonThemeFlat::CQTKButtonThemeFlat()
{
    // Look 1, the id QTKCreateButtonTheme maps to this class.
    m_nThemeId = 1;
    m_bFlatControls = TRUE;
}

void CQTKButtonThemeFlat::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    // Any non-zero checked state counts, so state 2 draws like state 1 here.
    const BOOL checked = pButton->GetChecked() != 0;
    // An idle flat-style button gets no face at all, and whatever lies under it shows through.
    if (pButton->m_bFlatStyle && !pButton->IsHighlighted() && !pButton->IsPushed() && !checked)
        return;
    if (UsesVisualStyle(pButton)) {
        DrawVisualStyleBackground(pDC, pButton);
        return;
    }
    CRect rc = pButton->GetButtonRect();
    pDC->FillSolidRect(&rc, pButton->GetButtonBackColor());
    const COLORREF frame = GetIndexedColor(COLOR_WINDOWFRAME);
    // Rings are drawn from the outside in: a default or checked button gets one extra window-frame
    // ring, then a window-frame ring and a window-colour ring inside it. For an 80 by 24 default
    // button that gives frame-coloured outlines at 80x24 and 78x22 and a window-coloured one at
    // 76x20, each step deflating one pixel per side.
    if (IsDefaultButton(pButton) || checked) {
        Frame(pDC, rc, frame);
        rc.DeflateRect(1, 1);
    }
    Frame(pDC, rc, frame);
    rc.DeflateRect(1, 1);
    Frame(pDC, rc, GetIndexedColor(COLOR_WINDOW));
}

// --- UltraFlat ----------------------------------------------------------------------------------

CQTKButtonThemeUltraFlat::CQTKButtonThemeUltraFlat()
{
    // Look 2; the Office looks derived from this class replace the id and most colours.
    m_nThemeId = 2;
    m_bFlatControls = TRUE;
    m_nFocusInset = DpiScaleHorizontal(3);
    // Glyphs take hot and pushed fills (see GetGlyphColors); subclasses set this again for their
    // own look.
    m_bHighlightMarks = TRUE;
}

void CQTKButtonThemeUltraFlat::RefreshMetrics(CQTKButton* pButton)
{
    // The base colours are taken first and then overwritten here, so any colour not set below
    // keeps the base theme's value.
    CQTKButtonTheme::RefreshMetrics(pButton);
    const COLORREF face = pButton->GetButtonBackColor();
    m_clrBack.SetStandardValue(face);
    const COLORREF window = GetIndexedColor(COLOR_WINDOW);
    // Pushed face: a half mix of the button-shadow colour and the face.
    m_clrBackPushed.SetStandardValue(CQTKColorManager::MixColors(GetIndexedColor(COLOR_BTNSHADOW), face, 50));
    const COLORREF hilite = CQTKColorManager::MixColors(face, window, 30);
    m_clrBackHilite.SetStandardValue(hilite);
    // The checked face blends the window colour, this indexed tone and the hot face 40:50:10 in
    // each channel.
    const COLORREF tone = GetIndexedColor(30);
    // Each of the three terms is truncated on its own.
    auto channel = [&](int shift) {
        // For window 255, tone 200 and hot 240 in one channel this gives 102 + 100 + 24 = 226; the
        // largest possible sum is 254, so a channel never overflows a byte.
        const int w = (window >> shift) & 0xFF, t = (tone >> shift) & 0xFF, h = (hilite >> shift) & 0xFF;
        return w * 40 / 100 + t * 50 / 100 + h * 10 / 100;
    };
    // A shift of 0 reads red, 8 green and 16 blue, matching COLORREF's byte order.
    m_clrBackChecked.SetStandardValue(RGB(channel(0), channel(8), channel(16)));
    m_clrShadow.SetStandardValue(GetIndexedColor(COLOR_BTNSHADOW));
    m_clrBorderHilite.SetStandardValue(GetIndexedColor(COLOR_BTNSHADOW));
    const COLORREF text = pButton->GetButtonTextColor();
    m_clrText.SetStandardValue(text);
    m_clrTextCheck.SetStandardValue(text);
    m_clrTextHilite.SetStandardValue(text);
    m_clrTextPushed.SetStandardValue(text);
    // -1 leaves the mark colour unset, so GetMarkColor picks it by state.
    m_clrCheckMark.SetStandardValue(COLORREF(-1));
}

void CQTKButtonThemeUltraFlat::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    const BOOL pushed = pButton->IsPushed() != 0;
    const BOOL hot = pButton->IsHighlighted();
    const BOOL checked = pButton->GetChecked() != 0;
    if (pButton->m_bFlatStyle && !hot && !pushed && !checked)
        return;
    if (UsesVisualStyle(pButton)) {
        DrawVisualStyleBackground(pDC, pButton);
        return;
    }
    CRect rc = pButton->GetButtonRect();
    // A default or checked button gets an outer ring in the shadow colour, and the fill starts one
    // pixel inside it.
    if (IsDefaultButton(pButton) || checked) {
        Frame(pDC, rc, m_clrShadow);
        rc.DeflateRect(1, 1);
    }
    // States take precedence in this order: pushed, then hot, then checked. A pushed button that
    // is also checked shows the pushed face.
    COLORREF fill, frame;
    if (pushed) {
        fill = m_clrBackPushed;
        frame = m_clrShadow;
    } else if (hot) {
        fill = m_clrBackHilite;
        frame = m_clrBorderHilite;
    } else if (checked) {
        fill = m_clrBackChecked;
        frame = m_clrBorderHilite;
    } else {
        fill = pButton->GetButtonBackColor();
        frame = m_clrShadow;
    }
    pDC->FillSolidRect(&rc, fill);
    Frame(pDC, rc, frame);
}

void CQTKButtonThemeUltraFlat::GetGlyphColors(CQTKButton* pButton, BOOL checkBox, COLORREF& fill, COLORREF& border)
{
    // Disabled glyphs take two fixed indexed colours, whatever their hot or pushed state.
    if (!IsEnabled(pButton)) {
        fill = GetIndexedColor(51);
        border = GetIndexedColor(35);
        return;
    }
    const BOOL hot = pButton->IsHighlighted();
    const BOOL pushed = pButton->IsPushed() != 0;
    // With highlighted marks, hot and pushed together give the pushed fill and either one alone
    // gives the hot fill, for both glyph kinds.
    if (m_bHighlightMarks) {
        if (hot && pushed) {
            fill = m_clrBackPushed;
            border = m_clrBorderHilite;
        } else if (hot || pushed) {
            fill = m_clrBackHilite;
            border = m_clrBorderHilite;
        } else {
            fill = m_clrBack;
            border = m_clrShadow;
        }
        return;
    }
    // Without highlighted marks only hot-and-pushed changes the fill, and only a check box's
    // border reacts to hot or pushed; a radio border stays the shadow colour.
    fill = (hot && pushed) ? COLORREF(m_clrBackPushed) : COLORREF(m_clrBack);
    border = (checkBox && (hot || pushed)) ? COLORREF(m_clrBorderHilite) : COLORREF(m_clrShadow);
}

COLORREF CQTKButtonThemeUltraFlat::GetMarkColor(CQTKButton* pButton)
{
    // A check-mark colour set by the theme wins over every state.
    if (m_clrCheckMark.GetEffective() != COLORREF(-1))
        return m_clrCheckMark;
    // Disabled buttons and checked state 2 share one dimmer indexed colour.
    if (!IsEnabled(pButton) || pButton->GetChecked() == 2)
        return GetIndexedColor(35);
    return GetIndexedColor(COLOR_BTNTEXT);
}

void CQTKButtonThemeUltraFlat::DrawCheckMark(CDC* pDC, CQTKButton* pButton)
{
    if (UsesVisualStyle(pButton)) {
        CQTKButtonTheme::DrawCheckMark(pDC, pButton);
        return;
    }
    CRect g;
    // Part 1 of CalcRect is the check glyph.
    CalcRect(pDC, pButton, &g, 1);
    COLORREF fill, border;
    GetGlyphColors(pButton, TRUE, fill, border);
    pDC->FillSolidRect(&g, fill);
    Frame(pDC, g, border);
    if (pButton->GetChecked()) {
        // The mark is a 16 by 16 scaled box centred on the glyph and may be larger than it. A 13
        // by 13 glyph at 0,0 gives left = (13 - 16) / 2 = -1, so the mark spans -1 to 15 and
        // overhangs the glyph.
        const int w = DpiScaleHorizontal(16), h = DpiScaleVertical(16);
        const RECT mark = {(g.left + g.right - w) / 2, (g.top + g.bottom - h) / 2, (g.left + g.right - w) / 2 + w,
                           (g.top + g.bottom - h) / 2 + h};
        const HDC hdc = pDC->GetSafeHdc();
        // One of two symbols is chosen by whether the DC's layout is right-to-left.
        PrimitiveDrawerInstance()->PaintSymbol(hdc, IsDCLayoutRTL(hdc) ? 'H' : 'G', mark, GetMarkColor(pButton));
    }
}

// The dot sits at a fixed scaled offset of 4 to 9 from the glyph's top-left corner, whatever the
// glyph's size.
RECT CQTKButtonThemeUltraFlat::RadioDotRect(const RECT& g)
{
    const RECT dot = {g.left + DpiScaleHorizontal(4), g.top + DpiScaleVertical(4), g.left + DpiScaleHorizontal(9),
                      g.top + DpiScaleVertical(9)};
    return dot;
}

void CQTKButtonThemeUltraFlat::DrawRadioMark(CDC* pDC, CQTKButton* pButton)
{
    if (UsesVisualStyle(pButton)) {
        CQTKButtonTheme::DrawRadioMark(pDC, pButton);
        return;
    }
    CRect g;
    CalcRect(pDC, pButton, &g, 2);
    COLORREF fill, border;
    GetGlyphColors(pButton, FALSE, fill, border);
    // Drawn as an anti-aliased circle; the checked dot is a second circle whose border and fill
    // are the same colour.
    DrawCircle(pDC, g, border, fill);
    if (pButton->GetChecked()) {
        const COLORREF mark = GetMarkColor(pButton);
        DrawCircle(pDC, RadioDotRect(g), mark, mark);
    }
}

void CQTKButtonThemeUltraFlat::DrawGroupBox(CDC* pDC, CQTKButton* pButton)
{
    if (UsesVisualStyle(pButton)) {
        CQTKButtonTheme::DrawGroupBox(pDC, pButton);
        return;
    }
    CRect f;
    // Takes the caption out of the clip so the frame stops short of it; the clip is reset on the
    // last line.
    ExcludeGroupCaption(pDC, pButton, &f);
    // Style 1 draws only the top edge as a line one scaled pixel tall; any other style draws the
    // whole frame.
    if (pButton->m_nGroupBoxStyle == 1)
        pDC->FillSolidRect(f.left, f.top, f.Width(), DpiScaleVertical(1), m_clrShadow);
    else
        Frame(pDC, f, m_clrShadow);
    pDC->SelectClipRgn(nullptr);
}

namespace
{
// One pixel of a drawn circle, relative to its box: a colour of its own, or the border colour
// blended with whatever lies under it by the pixel's distance from the rim.
struct CirclePixel
{
    int x, y;
    // When true, colour is unused and the pixel is blended with the DC at paint time; when false,
    // rimDistance is unused.
    bool overBackground;
    COLORREF colour;   // the pixel's colour (not over the background)
    double rimDistance;  // how far the pixel lies from the rim, 0 to 1 (over the background)
};

// One cache entry: its size and colours as the key, and the pixels worked out for them.
struct KeptCircle
{
    int width, height;
    COLORREF border, fill;
    std::vector<CirclePixel> pixels;
};

// The pixels of the circle of one size and colours, worked out once: a radio glyph of a dialog is
// drawn again and again in the same few sizes and colours.
const std::vector<CirclePixel>& CirclePixels(int width, int height, COLORREF border, COLORREF fill)
{
    // Each painting thread has its own list, so no locking is needed.
    thread_local std::vector<KeptCircle> kept;
    for (const KeptCircle& circle : kept)
        if (circle.width == width && circle.height == height && circle.border == border && circle.fill == fill)
            return circle.pixels;
    // A handful of sizes and colours is all a program shows; the oldest go when more appear.
    if (kept.size() >= 16)
        kept.erase(kept.begin());
    // The new entry's pixel vector is filled in place and returned by reference; the reference
    // holds only until the list next changes.
    kept.push_back({width, height, border, fill, {}});
    std::vector<CirclePixel>& pixels = kept.back().pixels;
    // rho is the rim radius, taken from the width alone and pulled in by a quarter pixel; cx and
    // cy are the box centre in pixel coordinates. For width 13: cx = 6 and rho = 5.75.
    const double rho = (width - 1) / 2.0 - 0.25;
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const int c[3] = {GetRValue(border), GetGValue(border), GetBValue(border)};
    const int f[3] = {GetRValue(fill), GetGValue(fill), GetBValue(fill)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // More than one pixel inside the rim: plain fill.
            if (d < rho - 1) {
                pixels.push_back({x, y, false, fill, 0});
                continue;
            }
            // More than one pixel outside the rim: nothing is stored and the pixel is left
            // untouched.
            if (d > rho + 1)
                continue;
            const double s = std::fabs(d - rho);
            // Outer band: blended at paint time with what lies under it, s being the weight of the
            // underlying colour. Pixel 6,0 of a 13-wide box lies at d = 6, so s = 0.25: three
            // quarters border, one quarter background.
            if (d >= rho) {
                pixels.push_back({x, y, true, 0, s});
                continue;
            }
            // Inner band: the border is mixed toward the fill by s, worked out now because both
            // colours are known. Pixel 6,1 lies at d = 5, so s = 0.75: a quarter border, three
            // quarters fill.
            int out[3];
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<int>(c[i] + (f[i] - c[i]) * s);
            pixels.push_back({x, y, false, RGB(out[0], out[1], out[2]), 0});
        }
    }
    return pixels;
}

// A 32-bit top-down scratch bitmap in a memory DC, kept per thread and grown when a larger one is
// asked for.
struct CircleScratch
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    // Points straight at the section's pixels; each row is width DWORDs long with no padding.
    DWORD* bits = nullptr;
    int width = 0, height = 0;

    ~CircleScratch() { Release(); }

    void Release()
    {
        // The old bitmap goes back into the DC before the DC and the section are deleted.
        if (dc) {
            ::SelectObject(dc, previous);
            ::DeleteDC(dc);
        }
        if (bitmap)
            ::DeleteObject(bitmap);
        dc = nullptr, bitmap = nullptr, previous = nullptr, bits = nullptr;
        width = height = 0;
    }

    bool Ensure(int cx, int cy)
    {
        // The scratch is kept as long as it is at least as large as asked; a smaller request
        // reuses the larger bitmap.
        if (dc && cx <= width && cy <= height)
            return true;
        Release();
        // Never smaller than 16 by 16, so the small glyph sizes share one allocation.
        width = std::max(cx, 16), height = std::max(cy, 16);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, so row y of the box is row y of bits.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* raw = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        // If the section or the DC cannot be made, the scratch is left empty and false is
        // returned.
        dc = bitmap ? ::CreateCompatibleDC(nullptr) : nullptr;
        if (!dc) {
            if (bitmap)
                ::DeleteObject(bitmap);
            bitmap = nullptr;
            width = height = 0;
            return false;
        }
        previous = ::SelectObject(dc, bitmap);
        bits = static_cast<DWORD*>(raw);
        return true;
    }
};

// A 32-bit DIB pixel holds blue in the low byte and red in bits 16 to 23, the reverse of COLORREF;
// the top byte stays zero.
DWORD DibPixel(COLORREF colour)
{
    return (DWORD)GetBValue(colour) | ((DWORD)GetGValue(colour) << 8) | ((DWORD)GetRValue(colour) << 16);
}

COLORREF FromDibPixel(DWORD pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
}  // namespace

void CQTKButtonThemeUltraFlat::DrawCircle(CDC* pDC, const RECT& rect, COLORREF border, COLORREF fill)
{
    const int l = rect.left, t = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An empty box or a missing DC draws nothing.
    if (w <= 0 || h <= 0 || !pDC || !pDC->m_hDC)
        return;
    const std::vector<CirclePixel>& pixels = CirclePixels(w, h, border, fill);
    // The box is read once, blended in memory and written back once: a pixel-by-pixel read and
    // write costs a call into the display driver for every pixel of the rim.
    thread_local CircleScratch scratch;
    // Without a scratch bitmap the circle is not drawn at all.
    if (!scratch.Ensure(w, h))
        return;
    ::BitBlt(scratch.dc, 0, 0, w, h, pDC->m_hDC, l, t, SRCCOPY);
    ::GdiFlush();
    // The box has just been copied from the DC, and GdiFlush makes sure that batched copy has
    // reached bits before they are read directly here.
    const int c[3] = {GetRValue(border), GetGValue(border), GetBValue(border)};
    for (const CirclePixel& p : pixels) {
        // Rows are indexed by the scratch's width, which may exceed the box's.
        DWORD& target = scratch.bits[p.y * scratch.width + p.x];
        if (!p.overBackground) {
            target = DibPixel(p.colour);
            continue;
        }
        // An outer rim pixel blends the border toward the pixel already on the DC by rimDistance.
        const COLORREF base = FromDibPixel(target);
        const int under[3] = {GetRValue(base), GetGValue(base), GetBValue(base)};
        int out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<int>(c[i] + (under[i] - c[i]) * p.rimDistance);
        target = DibPixel(RGB(out[0], out[1], out[2]));
    }
    ::BitBlt(pDC->m_hDC, l, t, w, h, scratch.dc, 0, 0, SRCCOPY);
}
