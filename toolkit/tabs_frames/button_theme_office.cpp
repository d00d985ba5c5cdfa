// The three office looks: Office 2000's single sunken or raised frame, Office XP's flat colours,
// and Office 2003's palettes and gradients for the visual-style colour schemes.
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"

// Three backgrounds built on the ultra-flat theme. CQTKButtonThemeOffice2000 draws a raised or
// sunken edge on the face colour. CQTKButtonThemeOfficeXP fills and frames each button from
// indexed toolkit colours. CQTKButtonThemeOffice2003 adds fixed palettes and gradients when the
// colour manager reports a system theme. Each DrawBackground applies HandledByBaseRules first, so
// idle flat-style buttons and visual-style buttons behave alike in all three looks, and every
// colour it uses comes from the matching RefreshMetrics.
IMPLEMENT_DYNAMIC(CQTKButtonThemeOffice2000, CQTKButtonThemeUltraFlat)
IMPLEMENT_DYNAMIC(CQTKButtonThemeOfficeXP, CQTKButtonThemeUltraFlat)
IMPLEMENT_DYNAMIC(CQTKButtonThemeOffice2003, CQTKButtonThemeOfficeXP)

namespace
{
// Base rules of every own background: an idle flat-style button shows no face, and the visual
// style draws when the button uses it. TRUE when nothing is left to draw.
BOOL HandledByBaseRules(CQTKButtonTheme* theme, CDC* pDC, CQTKButton* pButton)
{
    // An idle flat-style button returns TRUE without drawing, leaving the parent's background
    // showing.
    if (pButton->m_bFlatStyle && !pButton->IsHighlighted() && !pButton->IsPushed() && !pButton->GetChecked())
        return TRUE;
    if (theme->UsesVisualStyle(pButton)) {
        theme->DrawVisualStyleBackground(pDC, pButton);
        return TRUE;
    }
    return FALSE;
}

void FillAndFrame(CDC* pDC, const RECT& rc, COLORREF fill, COLORREF frame)
{
    pDC->FillSolidRect(&rc, fill);
    CQTKButtonTheme::Frame(pDC, rc, frame);
}
}  // namespace

// --- Office 2000 --------------------------------------------------------------------------------

CQTKButtonThemeOffice2000::CQTKButtonThemeOffice2000()
{
    // Look 3.
    m_nThemeId = 3;
    m_nFocusInset = DpiScaleHorizontal(2);
    // Glyph fills react to hot and pushed only when both hold together, and borders react to
    // either alone only on check boxes (see GetGlyphColors).
    m_bHighlightMarks = FALSE;
}

void CQTKButtonThemeOffice2000::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    if (HandledByBaseRules(this, pDC, pButton))
        return;
    const CRect rc = pButton->GetButtonRect();
    pDC->FillSolidRect(&rc, pButton->GetButtonBackColor());
    // Pushed or checked puts the shadow on the top-left and the highlight on the bottom-right, a
    // sunken edge; otherwise the colours are reversed, giving a raised edge.
    if (pButton->IsPushed() || pButton->GetChecked())
        pDC->Draw3dRect(&rc, m_clrShadow, m_clrHighlight);
    else
        pDC->Draw3dRect(&rc, m_clrHighlight, m_clrShadow);
}

// --- Office XP ----------------------------------------------------------------------------------

CQTKButtonThemeOfficeXP::CQTKButtonThemeOfficeXP()
{
    m_nThemeId = 4;
    m_nFocusInset = DpiScaleHorizontal(2);
    // Pushed content stays in place in this look and in CQTKButtonThemeOffice2003, which inherits
    // it.
    m_bOffsetPushedContent = FALSE;
    m_bHighlightMarks = TRUE;
}

void CQTKButtonThemeOfficeXP::RefreshMetrics(CQTKButton* pButton)
{
    CQTKButtonThemeUltraFlat::RefreshMetrics(pButton);
    // Every colour the ultra-flat palette built is replaced by an indexed toolkit colour, except
    // the check-mark colour, which stays unset.
    m_clrBack.SetStandardValue(GetIndexedColor(30));
    m_clrBackPushed.SetStandardValue(GetIndexedColor(33));
    m_clrBackHilite.SetStandardValue(GetIndexedColor(31));
    m_clrShadow.SetStandardValue(GetIndexedColor(16));
    m_clrBorderHilite.SetStandardValue(GetIndexedColor(32));
    m_clrText.SetStandardValue(GetIndexedColor(46));
    m_clrTextCheck.SetStandardValue(GetIndexedColor(46));
    m_clrTextHilite.SetStandardValue(GetIndexedColor(45));
    m_clrTextPushed.SetStandardValue(GetIndexedColor(47));
    m_clrBackChecked.SetStandardValue(GetIndexedColor(36));
}

void CQTKButtonThemeOfficeXP::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    if (HandledByBaseRules(this, pDC, pButton))
        return;
    const CRect rc = pButton->GetButtonRect();
    const BOOL pushed = pButton->IsPushed() != 0;
    const BOOL checked = pButton->GetChecked() != 0;
    // Without hover the order is pushed, then checked, then idle; with hover, pushed or checked
    // share the pushed look.
    if (!pButton->IsHighlighted()) {
        if (pushed)
            FillAndFrame(pDC, rc, m_clrBackPushed, m_clrBorderHilite);
        else if (checked)
            FillAndFrame(pDC, rc, m_clrBackChecked, m_clrBorderHilite);
        else
            FillAndFrame(pDC, rc, m_clrBack, m_clrShadow);
    } else if (pushed || checked) {
        FillAndFrame(pDC, rc, m_clrBackPushed, m_clrBorderHilite);
    } else {
        FillAndFrame(pDC, rc, m_clrBackHilite, m_clrBorderHilite);
    }
}

// --- Office 2003 --------------------------------------------------------------------------------

CQTKButtonThemeOffice2003::CQTKButtonThemeOffice2003()
{
    // Look 5; it inherits the XP look's focus inset, unmoved content and highlighted marks.
    m_nThemeId = 5;
}

void CQTKButtonThemeOffice2003::RefreshMetrics(CQTKButton* pButton)
{
    CQTKButtonThemeOfficeXP::RefreshMetrics(pButton);
    const int t = ColorManagerInstance()->GetEffectiveSystemTheme();
    // Read on every refresh, and DrawBackground relies on it, so the look follows a change of
    // system theme only after RefreshMetrics runs again.
    m_bLunaColors = t != 0;
    // With no system theme the XP colours stay, and DrawBackground draws the XP way.
    if (!m_bLunaColors)
        return;
    // The state fills and the black text are the same for every scheme; only the idle face and the
    // two frame colours differ by scheme below.
    m_clrBackHilite.SetStandardValue(RGB(255, 238, 194));
    m_clrBackPushed.SetStandardValue(RGB(254, 128, 62));
    m_clrBackChecked.SetStandardValue(RGB(255, 192, 111));
    for (CQTKPaintManagerColor* text : {&m_clrText, &m_clrTextCheck, &m_clrTextHilite, &m_clrTextPushed})
        text->SetStandardValue(RGB(0, 0, 0));
    switch (t) {
    case 2:   // homestead
        m_clrBack.SetStandardValue(RGB(197, 212, 159));
        m_clrShadow.SetStandardValue(RGB(164, 185, 127));
        m_clrBorderHilite.SetStandardValue(RGB(63, 93, 56));
        break;
    case 3:   // metallic
        m_clrBack.SetStandardValue(RGB(192, 192, 211));
        m_clrShadow.SetStandardValue(RGB(165, 172, 178));
        // The slate of the silver tab colours: a third component of 11 would frame hot, pushed and
        // checked buttons in dark olive.
        m_clrBorderHilite.SetStandardValue(RGB(75, 75, 111));
        break;
    default:   // normal colour, royale and aero
        m_clrBack.SetStandardValue(RGB(169, 199, 240));
        m_clrShadow.SetStandardValue(RGB(127, 157, 185));
        m_clrBorderHilite.SetStandardValue(RGB(0, 0, 128));
        break;
    }
}

void CQTKButtonThemeOffice2003::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    if (!m_bLunaColors) {
        CQTKButtonThemeOfficeXP::DrawBackground(pDC, pButton);
        return;
    }
    if (HandledByBaseRules(this, pDC, pButton))
        return;
    const CRect rc = pButton->GetButtonRect();
    const BOOL pushed = pButton->IsPushed() != 0;
    const BOOL checked = pButton->GetChecked() != 0;
    const CQTKColorManager* colors = ColorManagerInstance();
    const CQTKPaintManagerColorGradient* gradient = nullptr;
    // Gradients by state: unhovered pushed and unhovered checked each have one, hovered pushed
    // shares the unhovered pushed one, and any other hovered state has its own; an idle unhovered
    // button gets none.
    if (!pButton->IsHighlighted()) {
        if (pushed)
            gradient = &colors->GetGradient(8);
        else if (checked)
            gradient = &colors->GetGradient(7);
    } else {
        gradient = pushed ? &colors->GetGradient(8) : &colors->GetGradient(9);
    }
    // No gradient: plain face with the shadow frame.
    if (!gradient) {
        FillAndFrame(pDC, rc, m_clrBack, m_clrShadow);
        return;
    }
    CQTKDrawHelpers::FillGradient(pDC, &rc, *gradient, FALSE, nullptr);
    // Every gradient state is framed in the border highlight colour.
    Frame(pDC, rc, m_clrBorderHilite);
}
