// The flat modern looks: Office 2013 and its Visual Studio 2015 to 2022 and Windows 10 and 11
// children read "Controls.Button" of the style ini over compiled-in colours; Visual Studio 2012
// keeps its colours in code. None of them moves pushed content.
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"

// Flat modern looks that fill and frame each button in one colour pair chosen by its state and
// pass no pushed offset when drawing caption, image or drop-down arrow. CQTKButtonThemeOffice2013
// keeps seventeen state colours, covering back, border, text and mark in their plain, hot, pushed
// and disabled forms plus check-box text. ReadColors fills them from the style ini's
// Controls.Button section when one is loaded, else from a table of defaults.
// CQTKButtonThemeModern, whose subclasses shown here only set their id, reads the same keys over
// another table. CQTKButtonThemeVisualStudio2012 instead builds its colours in code on top of the
// ultra-flat palette and draws its glyphs the ultra-flat way. QTKCreateButtonTheme maps a look id
// to a new theme of the matching class.
IMPLEMENT_DYNAMIC(CQTKButtonThemeOffice2013, CQTKButtonThemeUltraFlat)
IMPLEMENT_DYNAMIC(CQTKButtonThemeVisualStudio2012, CQTKButtonThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKButtonThemeModern, CQTKButtonThemeOffice2013)

namespace
{
// The same rules as in the other theme file: idle flat-style buttons draw nothing, and
// visual-style buttons are drawn by the style.
BOOL HandledByBaseRules(CQTKButtonTheme* theme, CDC* pDC, CQTKButton* pButton)
{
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

// --- Office 2013 --------------------------------------------------------------------------------

const CQTKButtonThemeOffice2013::Defaults& CQTKButtonThemeOffice2013::Office2013Defaults()
{
    // Aggregate initialisation fills Defaults' members in declaration order, so each value's
    // position decides which colour it becomes; ReadColors passes each one as a row's fallback.
    static const Defaults d = {RGB(253, 253, 253), RGB(213, 225, 242), RGB(163, 189, 227), RGB(253, 253, 253),
                               RGB(171, 171, 171), RGB(163, 189, 227), RGB(43, 87, 154),   RGB(225, 225, 225),
                               RGB(68, 68, 68),    RGB(68, 68, 68),    RGB(68, 68, 68),    RGB(68, 68, 68),
                               RGB(152, 152, 152), RGB(139, 139, 139), RGB(67, 75, 80),    RGB(15, 20, 24),
                               RGB(198, 198, 198)};
    return d;
}

const CQTKButtonThemeOffice2013::Defaults& CQTKButtonThemeOffice2013::ModernDefaults()
{
    // Same layout as Office2013Defaults, used by the modern children.
    static const Defaults d = {RGB(238, 238, 242), RGB(201, 222, 245), RGB(0, 122, 204),   RGB(238, 238, 242),
                               RGB(204, 206, 219), RGB(0, 122, 204),   RGB(0, 122, 204),   RGB(204, 206, 219),
                               RGB(30, 30, 30),    RGB(30, 30, 30),    RGB(30, 30, 30),    RGB(255, 255, 255),
                               RGB(162, 164, 165), RGB(113, 113, 113), RGB(30, 30, 30),    RGB(255, 255, 255),
                               RGB(204, 206, 219)};
    return d;
}

CQTKButtonThemeOffice2013::CQTKButtonThemeOffice2013()
{
    // Look 12.
    m_nThemeId = 12;
    // A one-pixel focus inset, not scaled by DPI.
    m_nFocusInset = 1;
    // Set here, but DrawCaption, DrawButtonImage and DrawDropDownArrow below all pass FALSE for
    // the offset.
    m_bOffsetPushedContent = TRUE;
    m_bHighlightMarks = TRUE;
}

void CQTKButtonThemeOffice2013::ReadColors(const Defaults& d)
{
    // The base metrics are refreshed first, with no button, so colours outside the table keep
    // whatever that refresh gave them; each row then overwrites its own colour.
    CQTKButtonTheme::RefreshMetrics(nullptr);
    const struct
    {
        LPCWSTR key;
        CQTKPaintManagerColor* member;
        COLORREF fallback;
    } rows[] = {
        {L"Back", &m_clrBack, d.back},
        {L"BackHilite", &m_clrBackHilite, d.backHilite},
        {L"BackPushed", &m_clrBackPushed, d.backPushed},
        {L"BackDisabled", &m_clrBackDisabled, d.backDisabled},
        {L"Border", &m_clrBorder, d.border},
        {L"BorderHilite", &m_clrBorderHilite, d.borderHilite},
        {L"BorderPushed", &m_clrBorderPushed, d.borderPushed},
        {L"BorderDisabled", &m_clrBorderDisabled, d.borderDisabled},
        {L"Text", &m_clrText, d.text},
        {L"TextCheck", &m_clrTextCheck, d.textCheck},
        {L"TextHilite", &m_clrTextHilite, d.textHilite},
        {L"TextPushed", &m_clrTextPushed, d.textPushed},
        {L"TextDisabled", &m_clrTextDisabled, d.textDisabled},
        {L"Mark", &m_clrMark, d.mark},
        {L"MarkHilite", &m_clrMarkHilite, d.markHilite},
        {L"MarkPushed", &m_clrMarkPushed, d.markPushed},
        {L"MarkDisabled", &m_clrMarkDisabled, d.markDisabled},
    };
    // Checked once per refresh. With no style ini every row takes its default; otherwise the ini's
    // Controls.Button value for the row's key is asked for, with the default passed along.
    const BOOL loaded = IsStyleIniLoaded();
    for (const auto& row : rows)
        row.member->SetStandardValue(loaded ? GetResourceImagesColor(L"Controls.Button", row.key, row.fallback)
                                            : row.fallback);
}

void CQTKButtonThemeOffice2013::RefreshMetrics(CQTKButton*)
{
    ReadColors(Office2013Defaults());
}

void CQTKButtonThemeOffice2013::HotPair(CQTKButton* pButton, COLORREF& fill, COLORREF& frame)
{
    // A default button's hot look lies halfway between pushed and hot, for fill and frame alike,
    // so it stands apart from other hot buttons.
    if (IsDefaultButton(pButton)) {
        fill = CQTKColorManager::MixColors(m_clrBackPushed, m_clrBackHilite, 50);
        frame = CQTKColorManager::MixColors(m_clrBorderPushed, m_clrBorderHilite, 50);
    } else {
        fill = m_clrBackHilite;
        frame = m_clrBorderHilite;
    }
}

COLORREF CQTKButtonThemeOffice2013::BorderColor(BOOL enabled)
{
    // Used for the drop-down separator and the group box frame.
    return enabled ? COLORREF(m_clrBorder) : COLORREF(m_clrBorderDisabled);
}

void CQTKButtonThemeOffice2013::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    if (HandledByBaseRules(this, pDC, pButton))
        return;
    const CRect rc = pButton->GetButtonRect();
    const BOOL pushed = pButton->IsPushed() != 0;
    COLORREF fill, frame;
    // Disabled wins over every other state, including checked and default.
    if (!IsEnabled(pButton)) {
        fill = m_clrBackDisabled;
        frame = m_clrBorderDisabled;
    } else if (!pButton->IsHighlighted()) {
        // Unhovered: pushed looks like hot while m_bHighlightMarks is set, checked takes the plain
        // hot colours, and an idle default button keeps the plain face with the hot border.
        if (pushed && m_bHighlightMarks) {
            HotPair(pButton, fill, frame);
        } else if (pButton->GetChecked()) {
            fill = m_clrBackHilite;
            frame = m_clrBorderHilite;
        } else {
            fill = m_clrBack;
            frame = IsDefaultButton(pButton) ? COLORREF(m_clrBorderHilite) : COLORREF(m_clrBorder);
        }
    } else if (pushed) {
        fill = m_clrBackPushed;
        frame = m_clrBorderPushed;
    } else {
        HotPair(pButton, fill, frame);
    }
    FillAndFrame(pDC, rc, fill, frame);
}

COLORREF CQTKButtonThemeOffice2013::GetCaptionColor(CQTKButton* pButton)
{
    if (!IsEnabled(pButton))
        return m_clrTextDisabled;
    const COLORREF own = pButton->GetButtonTextColor();
    // -1 means the button has no text colour of its own; any other value is used as it is in every
    // enabled state.
    if (own != COLORREF(-1))
        return own;
    const UINT type = pButton->GetButtonType();
    // Check boxes and radio buttons keep one text colour whatever their hot or pushed state.
    if (IsCheckBoxType(type) || IsRadioType(type))
        return m_clrTextCheck;
    if (pButton->IsPushed())
        return m_clrTextPushed;
    if (pButton->IsHighlighted())
        return m_clrTextHilite;
    return m_clrText;
}

void CQTKButtonThemeOffice2013::DrawCaption(CDC* pDC, CQTKButton* pButton)
{
    DrawCaptionAt(pDC, pButton, FALSE);
}

void CQTKButtonThemeOffice2013::DrawButtonImage(CDC* pDC, CQTKButton* pButton)
{
    DrawButtonImageAt(pDC, pButton, FALSE, FALSE);
}

void CQTKButtonThemeOffice2013::DrawDropDownArrow(CDC* pDC, CQTKButton* pButton)
{
    CRect r, a;
    CalcDropDownRects(pButton, FALSE, r, a);
    const HDC hdc = pDC->GetSafeHdc();
    const COLORREF color = GetCaptionColor(pButton);
    // Styles 1 and 2 each draw an arrow symbol; style 3 draws its symbol two scaled units further
    // right and adds a separator; any other style draws no arrow.
    switch (pButton->m_nPushButtonStyle) {
    case 1:
        PrimitiveDrawerInstance()->PaintSymbol(hdc, 'M', a, color);
        break;
    case 2:
        PrimitiveDrawerInstance()->PaintSymbol(hdc, 'K', a, color);
        break;
    case 3: {
        a.OffsetRect(DpiScaleHorizontal(2), 0);
        PrimitiveDrawerInstance()->PaintSymbol(hdc, 'M', a, color);
        const BOOL pushed = pButton->IsPushed() != 0;
        // The separator follows the state: disabled border when disabled, hot border when hovered
        // or when pushed with highlighted marks, pushed border when hovered and pushed, else the
        // plain border. It never takes HotPair's mix for default buttons.
        COLORREF line;
        if (!IsEnabled(pButton))
            line = BorderColor(FALSE);
        else if (!pButton->IsHighlighted())
            line = (pushed && m_bHighlightMarks) ? COLORREF(m_clrBorderHilite) : BorderColor(TRUE);
        else
            line = pushed ? COLORREF(m_clrBorderPushed) : COLORREF(m_clrBorderHilite);
        // A one-pixel-wide line down the left edge of the drop-down part, at its full height.
        pDC->FillSolidRect(r.left, r.top, DpiScaleHorizontal(1), r.Height(), line);
        break;
    }
    default:
        break;
    }
}

void CQTKButtonThemeOffice2013::DrawCheckMark(CDC* pDC, CQTKButton* pButton)
{
    if (UsesVisualStyle(pButton)) {
        CQTKButtonTheme::DrawCheckMark(pDC, pButton);
        return;
    }
    CRect g;
    CalcRect(pDC, pButton, &g, 1);
    COLORREF fill, mark, border;
    // Fill, mark and border come from one call, so all three follow the same state.
    GlyphColors(pButton, fill, mark, border);
    pDC->FillSolidRect(&g, fill);
    Frame(pDC, g, border);
    const int check = pButton->GetChecked();
    // State 1 draws the check symbol, and state 2 fills a square inset three unscaled pixels from
    // the glyph edge (a 13-pixel glyph gets a 7 by 7 square); any other state leaves the box
    // empty.
    if (check == 1) {
        const int w = DpiScaleHorizontal(16), h = DpiScaleVertical(16);
        const int left = (g.left + g.right - w) / 2, top = (g.top + g.bottom - h) / 2;
        const RECT at = {left, top, left + w, top + h};
        const HDC hdc = pDC->GetSafeHdc();
        PrimitiveDrawerInstance()->PaintSymbol(hdc, IsDCLayoutRTL(hdc) ? 'H' : 'G', at, mark);
    } else if (check == 2) {
        CRect square = g;
        square.DeflateRect(3, 3);
        pDC->FillSolidRect(&square, mark);
    }
}

void CQTKButtonThemeOffice2013::DrawRadioMark(CDC* pDC, CQTKButton* pButton)
{
    if (UsesVisualStyle(pButton)) {
        CQTKButtonTheme::DrawRadioMark(pDC, pButton);
        return;
    }
    CRect g;
    CalcRect(pDC, pButton, &g, 2);
    COLORREF fill, mark, border;
    GlyphColors(pButton, fill, mark, border);
    DrawCircle(pDC, g, border, fill);
    if (pButton->GetChecked())
        DrawCircle(pDC, RadioDotRect(g), mark, mark);
}

void CQTKButtonThemeOffice2013::GlyphColors(CQTKButton* pButton, COLORREF& fill, COLORREF& mark, COLORREF& border)
{
    // Checked in this order: disabled, then hovered and pushed, then hovered or pushed with
    // highlighted marks, then idle. Unlike the background, checked and default states leave the
    // glyph colours unchanged.
    const BOOL hot = pButton->IsHighlighted();
    const BOOL pushed = pButton->IsPushed() != 0;
    if (!IsEnabled(pButton)) {
        fill = m_clrBackDisabled;
        mark = m_clrMarkDisabled;
        border = m_clrBorderDisabled;
    } else if (hot && pushed) {
        fill = m_clrBackPushed;
        mark = m_clrMarkPushed;
        border = m_clrBorderPushed;
    } else if (hot || (pushed && m_bHighlightMarks)) {
        fill = m_clrBackHilite;
        mark = m_clrMarkHilite;
        border = m_clrBorderHilite;
    } else {
        fill = m_clrBack;
        mark = m_clrMark;
        border = m_clrBorder;
    }
}

void CQTKButtonThemeOffice2013::DrawGroupBox(CDC* pDC, CQTKButton* pButton)
{
    if (UsesVisualStyle(pButton)) {
        CQTKButtonTheme::DrawGroupBox(pDC, pButton);
        return;
    }
    // A disabled group box draws its frame in the disabled border.
    const COLORREF color = BorderColor(IsEnabled(pButton));
    CRect f;
    ExcludeGroupCaption(pDC, pButton, &f);
    // Style 1 draws only a one-pixel top line, unscaled here; any other style draws a full frame.
    if (pButton->m_nGroupBoxStyle == 1)
        pDC->FillSolidRect(f.left, f.top, f.Width(), 1, color);
    else
        Frame(pDC, f, color);
    pDC->SelectClipRgn(nullptr);
}

// --- Visual Studio 2015 to 2022, Windows 10 and 11 ------------------------------------------------

void CQTKButtonThemeModern::RefreshMetrics(CQTKButton*)
{
    // Only the default table differs from CQTKButtonThemeOffice2013; the ini keys are the same.
    ReadColors(ModernDefaults());
}

// Each use defines the runtime class record and a constructor that only sets the look id;
// everything else comes from CQTKButtonThemeModern.
#define QTK_IMPLEMENT_MODERN_BUTTON_THEME(name, id)          \
    IMPLEMENT_DYNAMIC(name, CQTKButtonThemeModern)           \
    name::name() { m_nThemeId = id; }

QTK_IMPLEMENT_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2015, 16)
QTK_IMPLEMENT_MODERN_BUTTON_THEME(CQTKButtonThemeNativeWindows10, 17)
QTK_IMPLEMENT_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2017, 18)
QTK_IMPLEMENT_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2019, 19)
QTK_IMPLEMENT_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2022, 20)
QTK_IMPLEMENT_MODERN_BUTTON_THEME(CQTKButtonThemeNativeWindows11, 21)

// --- Visual Studio 2012 -------------------------------------------------------------------------

CQTKButtonThemeVisualStudio2012::CQTKButtonThemeVisualStudio2012(BOOL light) : m_bLight(light)
{
    // Light gives id 14 and dark 15; QTKCreateButtonTheme also builds the light one for id 13,
    // whose GetThemeId then answers 14.
    m_nThemeId = light ? 14 : 15;
    m_nFocusInset = DpiScaleHorizontal(2);
    m_bOffsetPushedContent = FALSE;
    m_bHighlightMarks = TRUE;
}

void CQTKButtonThemeVisualStudio2012::RefreshMetrics(CQTKButton* pButton)
{
    // Starts from the ultra-flat palette rather than ReadColors, so the style ini plays no part;
    // colours the lines below leave alone keep what that refresh gave them.
    CQTKButtonThemeUltraFlat::RefreshMetrics(pButton);
    const BOOL light = m_bLight;
    m_clrBack.SetStandardValue(light ? RGB(238, 238, 242) : RGB(45, 45, 48));
    m_clrBackHilite.SetStandardValue(light ? RGB(201, 222, 245) : RGB(31, 31, 32));
    // One accent colour serves the pushed face, the hot and pushed borders and the highlight.
    for (CQTKPaintManagerColor* accent : {&m_clrBackPushed, &m_clrBorderHilite, &m_clrHighlight, &m_clrBorderPushed})
        accent->SetStandardValue(RGB(0, 122, 204));
    m_clrShadow.SetStandardValue(light ? RGB(204, 206, 219) : RGB(67, 67, 70));
    m_clrDarkShadow.SetStandardValue(light ? RGB(204, 206, 219) : RGB(67, 67, 70));
    for (CQTKPaintManagerColor* text : {&m_clrText, &m_clrTextCheck, &m_clrTextHilite})
        text->SetStandardValue(light ? RGB(30, 30, 30) : RGB(241, 241, 241));
    m_clrTextPushed.SetStandardValue(RGB(255, 255, 255));
    m_clrTextDisabled.SetStandardValue(light ? RGB(162, 164, 165) : RGB(101, 101, 101));
    // A check-mark colour of its own, which the ultra-flat GetMarkColor then uses in every state.
    m_clrCheckMark.SetStandardValue(light ? RGB(113, 113, 113) : RGB(153, 153, 153));
}

COLORREF CQTKButtonThemeVisualStudio2012::BorderColor(BOOL)
{
    // Every border, enabled or not, is the shadow colour.
    return m_clrShadow;
}

void CQTKButtonThemeVisualStudio2012::DrawBackground(CDC* pDC, CQTKButton* pButton)
{
    if (HandledByBaseRules(this, pDC, pButton))
        return;
    const CRect rc = pButton->GetButtonRect();
    const BOOL pushed = pButton->IsPushed() != 0;
    COLORREF fill, frame;
    // Disabled keeps the idle colours; only GetCaptionColor's disabled text marks the state.
    if (!IsEnabled(pButton)) {
        fill = m_clrBack;
        frame = m_clrShadow;
    } else if (!pButton->IsHighlighted()) {
        if (pushed && m_bHighlightMarks) {
            HotPair(pButton, fill, frame);
        } else if (IsDefaultButton(pButton)) {
            fill = m_clrBackHilite;
            frame = m_clrBorderHilite;
        } else {
            // The checked state has no look of its own.
            fill = m_clrBack;
            frame = m_clrShadow;
        }
    } else if (pushed) {
        fill = m_clrBackPushed;
        frame = m_clrBorderPushed;
    } else {
        HotPair(pButton, fill, frame);
    }
    FillAndFrame(pDC, rc, fill, frame);
}

COLORREF CQTKButtonThemeVisualStudio2012::GetCaptionColor(CQTKButton* pButton)
{
    if (!IsEnabled(pButton))
        return m_clrTextDisabled;
    const COLORREF own = pButton->GetButtonTextColor();
    if (own != COLORREF(-1))
        return own;
    const UINT type = pButton->GetButtonType();
    if (IsCheckBoxType(type) || IsRadioType(type))
        return m_clrTextCheck;
    // Pushed captions turn white; hovered ones keep the plain text colour.
    return pButton->IsPushed() ? COLORREF(m_clrTextPushed) : COLORREF(m_clrText);
}

void CQTKButtonThemeVisualStudio2012::DrawCheckMark(CDC* pDC, CQTKButton* pButton)
{
    // Skips the CQTKButtonThemeOffice2013 glyphs for the ultra-flat ones, whose colours come from
    // GetGlyphColors and GetMarkColor.
    CQTKButtonThemeUltraFlat::DrawCheckMark(pDC, pButton);
}

void CQTKButtonThemeVisualStudio2012::DrawRadioMark(CDC* pDC, CQTKButton* pButton)
{
    CQTKButtonThemeUltraFlat::DrawRadioMark(pDC, pButton);
}

// --- creation by id -----------------------------------------------------------------------------

CQTKButtonTheme* QTKCreateButtonTheme(int themeId, BOOL* useVisualStyle)
{
    // useVisualStyle may be null; when given, it is set TRUE only for ids 0 and 6.
    BOOL style = FALSE;
    CQTKButtonTheme* theme = nullptr;
    switch (themeId) {
    case 0:
    case 6:
        theme = new CQTKButtonTheme();
        style = TRUE;
        break;
    case 1: theme = new CQTKButtonThemeFlat(); break;
    case 2: theme = new CQTKButtonThemeUltraFlat(); break;
    case 3: theme = new CQTKButtonThemeOffice2000(); break;
    case 4: theme = new CQTKButtonThemeOfficeXP(); break;
    case 5: theme = new CQTKButtonThemeOffice2003(); break;
    case 7: theme = new CQTKButtonThemeResource(); break;
    case 12: theme = new CQTKButtonThemeOffice2013(); break;
    case 13:
    // Ids 13 and 14 both build the light variant.
    case 14: theme = new CQTKButtonThemeVisualStudio2012(TRUE); break;
    case 15: theme = new CQTKButtonThemeVisualStudio2012(FALSE); break;
    case 16: theme = new CQTKButtonThemeVisualStudio2015(); break;
    case 17: theme = new CQTKButtonThemeNativeWindows10(); break;
    case 18: theme = new CQTKButtonThemeVisualStudio2017(); break;
    case 19: theme = new CQTKButtonThemeVisualStudio2019(); break;
    case 20: theme = new CQTKButtonThemeVisualStudio2022(); break;
    case 21: theme = new CQTKButtonThemeNativeWindows11(); break;
    // Unlisted ids get the base theme without the visual style.
    default:   // 8 to 11, above 21 and negative ids
        theme = new CQTKButtonTheme();
        break;
    }
    if (useVisualStyle)
        *useVisualStyle = style;
    // Every branch allocates, so a new theme is always returned.
    return theme;
}
