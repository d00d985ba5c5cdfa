// The flat variant of the classic look and the ultra-flat look with its own glyphs.
#include <cmath>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"

IMPLEMENT_DYNAMIC(CQTKButtonThemeFlat, CQTKButtonTheme)
IMPLEMENT_DYNAMIC(CQTKButtonThemeUltraFlat, CQTKButtonTheme)

// --- Flat ---------------------------------------------------------------------------------------

CQTKButtonThemeFlat::CQTKButtonThemeFlat()
{
    m_nThemeId = 1;
    m_bFlatControls = TRUE;
}

void CQTKButtonThemeFlat::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    const BOOL checked = pButton->GetChecked() != 0;
    if (pButton->m_bFlatStyle && !pButton->IsHighlighted() && !pButton->IsPushed() && !checked)
        return;
    if (UsesVisualStyle(pButton)) {
        DrawVisualStyleBackground(pDC, pButton);
        return;
    }
    CRect rc = pButton->GetButtonRect();
    pDC->FillSolidRect(&rc, pButton->GetButtonBackColor());
    const COLORREF frame = GetIndexedColor(COLOR_WINDOWFRAME);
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
    m_nThemeId = 2;
    m_bFlatControls = TRUE;
    m_nFocusInset = DpiScaleHorizontal(3);
    m_bHighlightMarks = TRUE;
}

void CQTKButtonThemeUltraFlat::RefreshMetrics(CQTKButton* pButton)
{
    CQTKButtonTheme::RefreshMetrics(pButton);
    const COLORREF face = pButton->GetButtonBackColor();
    m_clrBack.SetStandardValue(face);
    const COLORREF window = GetIndexedColor(COLOR_WINDOW);
    m_clrBackPushed.SetStandardValue(CQTKColorManager::MixColors(GetIndexedColor(COLOR_BTNSHADOW), face, 50));
    const COLORREF hilite = CQTKColorManager::MixColors(face, window, 30);
    m_clrBackHilite.SetStandardValue(hilite);
    const COLORREF tone = GetIndexedColor(30);
    // Each of the three terms is truncated on its own.
    auto channel = [&](int shift) {
        const int w = (window >> shift) & 0xFF, t = (tone >> shift) & 0xFF, h = (hilite >> shift) & 0xFF;
        return w * 40 / 100 + t * 50 / 100 + h * 10 / 100;
    };
    m_clrBackChecked.SetStandardValue(RGB(channel(0), channel(8), channel(16)));
    m_clrShadow.SetStandardValue(GetIndexedColor(COLOR_BTNSHADOW));
    m_clrBorderHilite.SetStandardValue(GetIndexedColor(COLOR_BTNSHADOW));
    const COLORREF text = pButton->GetButtonTextColor();
    m_clrText.SetStandardValue(text);
    m_clrTextCheck.SetStandardValue(text);
    m_clrTextHilite.SetStandardValue(text);
    m_clrTextPushed.SetStandardValue(text);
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
    if (IsDefaultButton(pButton) || checked) {
        Frame(pDC, rc, m_clrShadow);
        rc.DeflateRect(1, 1);
    }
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
    if (!IsEnabled(pButton)) {
        fill = GetIndexedColor(51);
        border = GetIndexedColor(35);
        return;
    }
    const BOOL hot = pButton->IsHighlighted();
    const BOOL pushed = pButton->IsPushed() != 0;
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
    fill = (hot && pushed) ? COLORREF(m_clrBackPushed) : COLORREF(m_clrBack);
    border = (checkBox && (hot || pushed)) ? COLORREF(m_clrBorderHilite) : COLORREF(m_clrShadow);
}

COLORREF CQTKButtonThemeUltraFlat::GetMarkColor(CQTKButton* pButton)
{
    if (m_clrCheckMark.GetEffective() != COLORREF(-1))
        return m_clrCheckMark;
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
    CalcRect(pDC, pButton, &g, 1);
    COLORREF fill, border;
    GetGlyphColors(pButton, TRUE, fill, border);
    pDC->FillSolidRect(&g, fill);
    Frame(pDC, g, border);
    if (pButton->GetChecked()) {
        const int w = DpiScaleHorizontal(16), h = DpiScaleVertical(16);
        const RECT mark = {(g.left + g.right - w) / 2, (g.top + g.bottom - h) / 2, (g.left + g.right - w) / 2 + w,
                           (g.top + g.bottom - h) / 2 + h};
        const HDC hdc = pDC->GetSafeHdc();
        PrimitiveDrawerInstance()->PaintSymbol(hdc, IsDCLayoutRTL(hdc) ? 'H' : 'G', mark, GetMarkColor(pButton));
    }
}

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
    ExcludeGroupCaption(pDC, pButton, &f);
    if (pButton->m_nGroupBoxStyle == 1)
        pDC->FillSolidRect(f.left, f.top, f.Width(), DpiScaleVertical(1), m_clrShadow);
    else
        Frame(pDC, f, m_clrShadow);
    pDC->SelectClipRgn(nullptr);
}

void CQTKButtonThemeUltraFlat::DrawCircle(CDC* pDC, const RECT& rect, COLORREF border, COLORREF fill)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const double rho = (r - l - 1) / 2.0 - 0.25;
    const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    const int c[3] = {GetRValue(border), GetGValue(border), GetBValue(border)};
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            if (d < rho - 1) {
                pDC->SetPixel(x, y, fill);
                continue;
            }
            if (d > rho + 1)
                continue;
            const double s = std::fabs(d - rho);
            const COLORREF base = d >= rho ? pDC->GetPixel(x, y) : fill;
            const int under[3] = {GetRValue(base), GetGValue(base), GetBValue(base)};
            int out[3];
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<int>(c[i] + (under[i] - c[i]) * s);
            pDC->SetPixel(x, y, RGB(out[0], out[1], out[2]));
        }
    }
}
