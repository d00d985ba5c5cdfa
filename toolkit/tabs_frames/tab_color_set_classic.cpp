// The classic colour sets: default, Visual Studio 2003/2005/2008/2010, Office 2003/2007/Access.
#include "toolkit/tabs_frames/tab_color_set.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/tab_manager.h"

namespace
{
// Short alias for GetIndexedColor, used all through this file.
COLORREF C(int index) { return GetIndexedColor(index); }

// A glyph cell holding COLORREF(-1) means "use the DC's current text colour". The glyph then
// follows the SetTextColor call each button method makes just before it.
COLORREF GlyphColor(CDC* pDC, const CQTKPaintManagerColor& glyph)
{
    const COLORREF clr = glyph;
    return clr == COLORREF(-1) ? pDC->GetTextColor() : clr;
}

void DrawGlyph(CDC* pDC, CQTKTabManagerNavigateButton* pButton, const CRect& rc, COLORREF clr)
{
    // Passes the button's own enabled flag, so a disabled glyph is drawn the same way in every
    // set.
    pButton->DrawSymbol(pDC, rc.left, rc.top, rc.right, rc.bottom, clr, pButton->IsEnabled());
}

// The theme code here selects the Office palette (1 to 5) and the Visual Studio 2008 rows.
int ThemeCode() { return ColorManagerInstance()->GetEffectiveSystemTheme(); }

// One Office 2003 palette (base values).
struct OfficePalette
{
    // Each field feeds one or two colour cells; ApplyOfficePalette shows the mapping.
    COLORREF frameBorder;
    COLORREF darkShadow;
    COLORREF shadow;
    COLORREF innerShade;
    COLORREF stateFace;
    COLORREF stateBorder;
    COLORREF headerFirst, headerSecond;
    COLORREF autoHideFirst, autoHideSecond;
    COLORREF buttonNormal;
    COLORREF buttonSelected;
    COLORREF buttonHighlighted;
    COLORREF navigateBorder;
};
// Blue (theme codes 1, 4, 5), olive (2), silver (3).
const OfficePalette kOfficePalettes[3] = {
    {RGB(59, 97, 156), RGB(0, 53, 154), RGB(117, 166, 241), RGB(255, 255, 255), RGB(255, 192, 111), RGB(0, 0, 128),
     RGB(196, 218, 250), RGB(252, 253, 254), RGB(158, 190, 245), RGB(196, 218, 250), RGB(162, 192, 246),
     RGB(255, 194, 115), RGB(255, 240, 201), RGB(0, 0, 128)},
    {RGB(96, 128, 88), RGB(96, 119, 107), RGB(176, 194, 140), RGB(255, 255, 255), RGB(255, 192, 111),
     RGB(63, 93, 56), RGB(242, 241, 228), RGB(252, 254, 254), RGB(217, 217, 167), RGB(242, 241, 228),
     RGB(208, 222, 170), RGB(255, 194, 115), RGB(255, 240, 199), RGB(63, 93, 56)},
    {RGB(124, 124, 148), RGB(118, 116, 146), RGB(186, 185, 206), RGB(255, 255, 255), RGB(255, 192, 111),
     RGB(75, 75, 111), RGB(243, 243, 247), RGB(252, 254, 254), RGB(215, 215, 229), RGB(243, 243, 247),
     RGB(217, 217, 230), RGB(255, 194, 115), RGB(255, 238, 194), RGB(75, 75, 111)},
};

// Visual Studio 2008 palette by theme code: selected, highlighted, frame, normal (-1 unchanged).
struct Vs2008Row
{
    int code;
    COLORREF selected, highlighted, frame, normal;
};
// Codes 1 and 4 share values. Only code 5 sets a normal face; the others keep -1, which
// RefreshColors skips.
const Vs2008Row kVs2008Palette[] = {
    {1, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226), COLORREF(-1)},
    {2, RGB(182, 198, 141), RGB(175, 175, 142), RGB(147, 160, 112), COLORREF(-1)},
    {3, RGB(225, 226, 236), RGB(255, 201, 128), RGB(147, 145, 176), COLORREF(-1)},
    {4, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226), COLORREF(-1)},
    {5, RGB(210, 230, 250), RGB(129, 208, 241), RGB(105, 161, 191), RGB(152, 180, 210)},
};
} // namespace

// Entries are listed as COLORREF and repacked into pixel order by the Visual Studio 2010
// constructor.
const COLORREF g_arrQTKTabVisualStudio2010Pattern[4][4] = {
#define A RGB(41, 57, 86)
#define B RGB(45, 63, 92)
#define CC RGB(53, 73, 106)
    {B, B, CC, B},
    {B, B, A, B},
    {CC, B, B, B},
    {A, B, B, B},
#undef A
#undef B
#undef CC
};

// ---------------------------------------------------------------------------------------------
// Default set.

void CQTKTabColorSetDefault::RefreshColors()
{
    // Base values first; then the header gets the -2 marker, which makes FillGradient draw the
    // checker pattern instead of a gradient.
    CQTKTabPaintManagerColorSet::RefreshColors();
    HeaderFace.SetBaseColors(COLORREF(-2), COLORREF(-2), HeaderFace.m_fGradientFactor);
    StateButtonBorder.SetBaseColors(C(16), C(20), 0.5f);
    // Selected edges take indexed colours per slot. The normal edges copy them, then clear slots 3
    // to 5 to -1.
    const int edges[6] = {18, 18, 18, 5, 16, 16};
    for (int i = 0; i < 6; ++i)
        ExcelSelectedEdge[i].SetStandardValue(C(edges[i]));
    for (int i = 0; i < 6; ++i)
        ExcelNormalEdge[i] = ExcelSelectedEdge[i];
    for (int i = 3; i < 6; ++i)
        ExcelNormalEdge[i].SetStandardValue(COLORREF(-1));
    // Appearance 7 swaps the selected and normal faces and darkens the frame, overriding the
    // base's appearance-7 step.
    if (m_pPaintManager && m_pPaintManager->GetAppearanceId() == 7) {
        ButtonSelected.SetStandardValue(C(15));
        ButtonNormal.SetStandardValue(C(5));
        FrameBorder.SetStandardValue(C(18));
    }
}

void CQTKTabColorSetDefault::DrawClassicNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc,
                                                       int nPressedTopLeft, int nPressedBottomRight, int nTextColor)
{
    // Works on a copy, so the caller's rc is unchanged even when a pressed glyph is shifted.
    CRect r = rc;
    if (pButton->IsEnabled() && pButton->IsPressed()) {
        // Pressed draws a sunken frame and moves the glyph 1 pixel right and down. Hot draws the
        // same two colours swapped, a raised frame. Disabled buttons get no frame.
        pDC->Draw3dRect(r, C(nPressedTopLeft), C(nPressedBottomRight));
        r.OffsetRect(1, 1);
    } else if (pButton->IsEnabled() && pButton->IsHighlighted()) {
        pDC->Draw3dRect(r, C(nPressedBottomRight), C(nPressedTopLeft));
    }
    pDC->SetTextColor(C(nTextColor));
    // The text colour is set first so that a glyph colour of -1 resolves to nTextColor.
    DrawGlyph(pDC, pButton, r, GlyphColor(pDC, ActiveFilesGlyph));
}

void CQTKTabColorSetDefault::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    // Sunken edges from indexed 16 and 20, glyph text from 18.
    DrawClassicNavigateButton(pDC, pButton, rc, 16, 20, 18);
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2003.

void CColorSetVisualStudio2003::RefreshColors()
{
    // Skips the Default set's refresh, so no checker header and no Default edge colours apply
    // here.
    CQTKTabPaintManagerColorSet::RefreshColors();
    const int appearance = m_pPaintManager ? m_pPaintManager->GetAppearanceId() : 0;
    // Appearances 7 and 4 keep the base header; all others get a flat header from indexed 48.
    if (appearance != 7 && appearance != 4)
        HeaderFace.SetBaseColors(C(48), C(48), HeaderFace.m_fGradientFactor);
    if (appearance == 5) {
        Text.SetStandardValue(C(49));
        TextSelectedHighlighted.SetStandardValue(C(49));
    }
    // In low-colour mode auto-hide uses indexed 15; otherwise it takes the header's dark end, as
    // set just above.
    if (CQTKColorManager::IsLowColor(nullptr))
        AutoHideFace.SetBaseColors(C(15), C(15), AutoHideFace.m_fGradientFactor);
    else
        AutoHideFace.SetBaseColors(HeaderFace.clrDark, HeaderFace.clrDark, AutoHideFace.m_fGradientFactor);
    // Set as a custom value, unlike the standard values around it.
    ButtonSelectedHighlighted.SetCustomValue(C(48));
}

void CColorSetVisualStudio2003::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    const int appearance = m_pPaintManager ? m_pPaintManager->GetAppearanceId() : 0;
    // Appearances 7 and 4 fall back to the Default button, matching the header choice in
    // RefreshColors.
    if (appearance == 7 || appearance == 4)
        CQTKTabColorSetDefault::DrawNavigateButton(pDC, pButton, rc);
    else
        DrawClassicNavigateButton(pDC, pButton, rc, 18, 15, 49);
}

// ---------------------------------------------------------------------------------------------
// Office 2003.

CQTKTabColorSetOffice2003::CQTKTabColorSetOffice2003() : PaletteActive(FALSE) {}

void CQTKTabColorSetOffice2003::ApplyOfficePalette(int nTheme)
{
    // Maps theme 2 to olive and 3 to silver; every other code, 1, 4 and 5 included, gets the blue
    // row.
    const OfficePalette& p = kOfficePalettes[nTheme == 2 ? 1 : nTheme == 3 ? 2 : 0];
    // Page outlines and bevels share palette values with the frame, so each palette keeps them in
    // step.
    FrameBorder.SetStandardValue(p.frameBorder);
    PageOutlineSelected.SetStandardValue(p.frameBorder);
    BevelDarkShadow.SetStandardValue(p.darkShadow);
    PageOutline.SetStandardValue(p.darkShadow);
    BevelShadow.SetStandardValue(p.shadow);
    PageInnerLight.SetStandardValue(p.shadow);
    PageInnerShade.SetStandardValue(p.innerShade);
    StateButtonFace.SetBaseColors(p.stateFace, p.stateFace, StateButtonFace.m_fGradientFactor);
    StateButtonBorder.SetBaseColors(p.stateBorder, p.stateBorder, StateButtonBorder.m_fGradientFactor);
    HeaderFace.SetBaseColors(p.headerFirst, p.headerSecond, 0.5f);
    AutoHideFace.SetBaseColors(p.autoHideFirst, p.autoHideSecond, 0.5f);
    ButtonNormal.SetStandardValue(p.buttonNormal);
    ButtonSelected.SetStandardValue(p.buttonSelected);
    ButtonHighlighted.SetStandardValue(p.buttonHighlighted);
    NavigateButtonBorder.SetStandardValue(p.navigateBorder);
}

void CQTKTabColorSetOffice2003::RefreshColors()
{
    CQTKTabPaintManagerColorSet::RefreshColors();
    // The header blends from indexed 15 into a mix of 15 and 5. Stock indexed values come first,
    // and the palette may replace them below.
    HeaderFace.SetBaseColors(C(15), CQTKColorManager::MixColors(C(15), C(5), 205), 0.5f);
    StateButtonFace.SetBaseColors(C(36), C(36), StateButtonFace.m_fGradientFactor);
    StateButtonBorder.SetBaseColors(C(37), C(37), StateButtonBorder.m_fGradientFactor);
    ButtonHighlighted.SetStandardValue(C(36));
    ButtonPressed.SetStandardValue(C(33));
    TextHighlighted.SetStandardValue(C(18));
    AutoHideFace = HeaderFace;
    // Cleared on each refresh so a stale palette flag never outlives a theme change.
    PaletteActive = FALSE;

    // With the switch on, neither the palette nor the indexed selected colour applies, and
    // ButtonSelected keeps its base value.
    const BOOL switchOn = m_pPaintManager && m_pPaintManager->IsOfficePaletteSwitchOn();
    const int theme = ThemeCode();
    if (!switchOn) {
        // Only theme codes 1 to 5 have a palette; any other code gets only the indexed selected
        // face.
        if (theme >= 1 && theme <= 5) {
            ApplyOfficePalette(theme);
            PaletteActive = TRUE;
        } else {
            ButtonSelected.SetStandardValue(C(36));
        }
    }
    // The fixed pressed colour goes with the palette, replacing indexed 33 from above.
    if (PaletteActive)
        ButtonPressed.SetStandardValue(RGB(254, 142, 75));

    // Read after the palette step, so the Excel edges follow whichever frame colour won.
    const COLORREF frame = FrameBorder;
    for (int i = 0; i < 3; ++i)
        ExcelSelectedEdge[i].SetStandardValue(frame);
    for (int i = 3; i < 6; ++i)
        ExcelSelectedEdge[i].SetStandardValue(COLORREF(-1));
    // The normal edges take the frame as standard value plus the selected edges' custom values;
    // slot 2 is copied whole.
    for (int i = 0; i < 2; ++i) {
        ExcelNormalEdge[i].SetStandardValue(frame);
        ExcelNormalEdge[i].SetCustomValue(ExcelSelectedEdge[i].m_clrCustomValue);
    }
    ExcelNormalEdge[2] = ExcelSelectedEdge[2];
    for (int i = 3; i < 6; ++i) {
        ExcelNormalEdge[i].SetStandardValue(COLORREF(-1));
        ExcelNormalEdge[i].SetCustomValue(ExcelSelectedEdge[i].m_clrCustomValue);
    }

    // Appearance 4 flattens header and auto-hide to indexed 15, overriding any palette gradient.
    if (m_pPaintManager && m_pPaintManager->GetAppearanceId() == 4) {
        HeaderFace.SetBaseColors(C(15), C(15), HeaderFace.m_fGradientFactor);
        AutoHideFace.SetBaseColors(C(15), C(15), AutoHideFace.m_fGradientFactor);
    }
}

COLORREF CQTKTabColorSetOffice2003::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    // Pressed beats hot, and both replace the item colour. The gradient starts from a white-mixed
    // version of that colour and ends at the colour itself.
    COLORREF clr = GetItemColor(pItem);
    if (pItem->IsPressed())
        clr = ButtonPressed;
    else if (pItem->IsHighlighted())
        clr = ButtonHighlighted;
    const int position = pItem->GetTabManager() ? pItem->GetTabManager()->GetPosition() : 0;
    FillGradient(pDC, rc, CQTKColorManager::MixColors(clr, RGB(255, 255, 255), 300), clr, position);
    // Returns the unmixed colour, not the lightened end.
    return clr;
}

void CQTKTabColorSetOffice2003::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    const BOOL enabled = pButton->IsEnabled();
    const BOOL hot = pButton->IsHighlighted();
    const BOOL pressed = pButton->IsPressed();
    COLORREF first = COLORREF(-1), second = COLORREF(-1);
    int fill = 0, frame = 0, text = 18;
    // Hot and pressed together pick the stronger set; either one alone picks the lighter set. fill
    // stays 0 when disabled or idle, so no background is drawn.
    if (enabled && hot && pressed) {
        first = RGB(254, 142, 75), second = RGB(255, 207, 139), fill = 33, frame = 50, text = 47;
    } else if (enabled && (hot || pressed)) {
        first = RGB(255, 242, 200), second = RGB(255, 212, 151), fill = 31, frame = 32, text = 45;
    }
    if (fill) {
        // Palette mode draws the fixed gradient with the palette's border and resets the glyph
        // text to indexed 18. Otherwise the indexed fill, frame and text chosen above apply.
        if (PaletteActive) {
            CQTKDrawHelpers::FillGradientColors(pDC, &rc, first, second, FALSE);
            pDC->Draw3dRect(rc, NavigateButtonBorder, NavigateButtonBorder);
            text = 18;
        } else {
            pDC->FillSolidRect(rc, C(fill));
            pDC->Draw3dRect(rc, C(frame), C(frame));
        }
    }
    pDC->SetTextColor(C(text));
    DrawGlyph(pDC, pButton, rc, GlyphColor(pDC, ActiveFilesGlyph));
}

// ---------------------------------------------------------------------------------------------
// Office 2007.

void CQTKTabColorSetOffice2007::RefreshColors()
{
    // Starts from the full Office 2003 refresh, palette included, then overwrites most cells.
    CQTKTabColorSetOffice2003::RefreshColors();
    // Puts back indexed 33, replacing the palette's fixed pressed colour.
    ButtonPressed.SetStandardValue(C(33));
    StateButtonFace.SetBaseColors(RGB(255, 192, 111), RGB(255, 192, 111), StateButtonFace.m_fGradientFactor);
    StateButtonBorder.SetBaseColors(RGB(0, 0, 128), RGB(0, 0, 128), StateButtonBorder.m_fGradientFactor);
    NavigateButtonBorder.SetStandardValue(RGB(0, 0, 128));

    const BOOL ini = IsStyleIniLoaded();
    // Reads a style ini value when the ini is loaded, else uses the default given. The same
    // defaults apply either way.
    auto read = [ini](LPCWSTR section, LPCWSTR key, COLORREF def) {
        return ini ? GetResourceImagesColor(section, key, def) : def;
    };
    FrameBorder.SetStandardValue(read(L"TabManager", L"FrameBorder", RGB(59, 97, 156)));
    // Each paired cell copies the effective value just set, so frame, outlines and bevels stay in
    // step.
    PageOutlineSelected.SetStandardValue(FrameBorder);
    BevelDarkShadow.SetStandardValue(read(L"TabManager", L"DarkShadow", RGB(0, 53, 154)));
    PageOutline.SetStandardValue(BevelDarkShadow);
    BevelShadow.SetStandardValue(read(L"TabManager", L"LightShadow", RGB(117, 166, 241)));
    PageInnerLight.SetStandardValue(BevelShadow);
    PageInnerShade.SetStandardValue(RGB(255, 255, 255));
    // With the ini, the header is flat in the ribbon face and auto-hide copies its effective
    // colours. Without it, both use fixed two-colour gradients.
    if (ini) {
        const COLORREF face = GetResourceImagesColor(L"Ribbon", L"RibbonFace", RGB(196, 218, 250));
        HeaderFace.SetBaseColors(face, face, 0.5f);
        AutoHideFace.CopyEffectiveAsBase(HeaderFace);
    } else {
        HeaderFace.SetBaseColors(RGB(196, 218, 250), RGB(252, 253, 254), 0.5f);
        AutoHideFace.SetBaseColors(RGB(158, 190, 245), RGB(196, 218, 250), 0.5f);
    }
    ButtonNormal.SetStandardValue(read(L"Window", L"ButtonFace", RGB(162, 192, 246)));
    ButtonSelected.SetStandardValue(read(L"Window", L"HighlightChecked", RGB(255, 194, 115)));
    ButtonHighlighted.SetStandardValue(read(L"Window", L"HighlightSelected", RGB(255, 240, 201)));
    // Without the ini this is fixed; with it, a missing key yields -1.
    NavigateButtonBorder.SetStandardValue(ini ? GetResourceImagesColor(L"Window", L"WindowFrame", COLORREF(-1))
                                              : RGB(0, 0, 128));
    const COLORREF normalText = read(L"Ribbon", L"TabNormalText", RGB(21, 66, 139));
    Text.SetStandardValue(normalText);
    TextHighlighted.SetStandardValue(normalText);
    TextSelected.SetStandardValue(read(L"Ribbon", L"TabSelectedText", RGB(21, 66, 139)));

    // Copied after Text is set, so it carries the ini or default tab text colour.
    NavigateButtonText.SetStandardValue(Text);
    // Always TRUE for this set, whatever the ini state.
    PaletteActive = TRUE;
}

void CQTKTabColorSetOffice2007::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    // Without the ini there are no images, so the Default set's classic button is drawn.
    if (!IsStyleIniLoaded()) {
        CQTKTabColorSetDefault::DrawNavigateButton(pDC, pButton, rc);
        return;
    }
    if (pButton->IsHeaderButton())
        pDC->SetTextColor(NavigateButtonText);
    if (pButton->IsEnabled() && (pButton->IsPressed() || pButton->IsHighlighted())) {
        // If the image can't be found or loaded, the method returns without drawing the glyph.
        CQTKResourceImage* pImage = ResourceImagesInstance()->FindOrLoadImage(L"TOOLBARBUTTONS22");
        if (!pImage)
            return;
        // Takes part 1 when pressed and part 0 when only hot, drawn into rc with 8-pixel margins.
        // The glyph then turns black over it.
        const RECT source = pImage->GetPartRect(pButton->IsPressed() ? 1 : 0, 4);
        const RECT margins = {8, 8, 8, 8};
        pImage->DrawImage(pDC, rc, source, margins);
        pDC->SetTextColor(RGB(0, 0, 0));
    }
    DrawGlyph(pDC, pButton, rc, GlyphColor(pDC, ActiveFilesGlyph));
}

void CQTKTabColorSetOffice2007Access::RefreshColors()
{
    CQTKTabColorSetOffice2007::RefreshColors();
    // Without the ini this set is identical to Office 2007.
    if (!IsStyleIniLoaded())
        return;
    // Tab texts become black (0); border, header, auto-hide and header-button text come from
    // Access-specific ini keys.
    TextSelected.SetStandardValue(0);
    Text.SetStandardValue(0);
    TextHighlighted.SetStandardValue(0);
    FrameBorder.SetStandardValue(GetResourceImagesColor(L"TabManager", L"AccessBorder", COLORREF(-1)));
    PageOutlineSelected.SetStandardValue(FrameBorder);
    const COLORREF header = GetResourceImagesColor(L"TabManager", L"AccessHeader", RGB(196, 218, 250));
    HeaderFace.SetBaseColors(header, header, HeaderFace.m_fGradientFactor);
    AutoHideFace.CopyEffectiveAsBase(HeaderFace);
    NavigateButtonText.SetStandardValue(GetResourceImagesColor(L"Ribbon", L"TabNormalText", COLORREF(-1)));
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2005 and 2008.

CColorSetVisualStudio2005::CColorSetVisualStudio2005() : OwnPalette(FALSE) {}

namespace
{
// Step 1 shared by the 2005 and 2008 sets.
void RefreshVisualStudioBase(CQTKTabPaintManagerColorSet* p, BOOL& paletteActive, BOOL& ownPalette)
{
    // The qualified call runs the base body directly, not the virtual override, so the caller's
    // refresh isn't re-entered.
    p->CQTKTabPaintManagerColorSet::RefreshColors();
    p->ButtonSelected.SetStandardValue(C(5));
    p->TextSelected.SetStandardValue(C(8));
    // Both flags reset here, so only the theme branches that follow can set them again.
    paletteActive = FALSE;
    ownPalette = FALSE;
    p->ButtonHighlighted.SetStandardValue(C(36));
    p->ButtonPressed.SetStandardValue(C(33));
    p->TextHighlighted.SetStandardValue(C(18));
}

void CopyInactiveLook(CQTKTabPaintManagerColorSet* p)
{
    // An inactive manager's selected tab uses these two cells (see the base GetItemColor and
    // SetItemTextColor), so inactive selections look like normal tabs.
    p->TextSelectedHighlighted = p->Text;
    p->ButtonSelectedHighlighted = p->ButtonNormal;
}
} // namespace

void CColorSetVisualStudio2005::RefreshColors()
{
    RefreshVisualStudioBase(this, PaletteActive, OwnPalette);
    // With the switch on, themes 1 and 2 share one flat header and theme 3 also gets a lighter
    // normal face. Any other code leaves OwnPalette FALSE, and the frame gets indexed 57 for every
    // code.
    if (m_pPaintManager && m_pPaintManager->IsOfficePaletteSwitchOn()) {
        const int theme = ThemeCode();
        if (theme == 1 || theme == 2) {
            HeaderFace.SetBaseColors(RGB(228, 226, 213), RGB(228, 226, 213), HeaderFace.m_fGradientFactor);
            OwnPalette = TRUE;
        } else if (theme == 3) {
            ButtonNormal.SetStandardValue(RGB(245, 245, 248));
            HeaderFace.SetBaseColors(RGB(238, 238, 238), RGB(238, 238, 238), HeaderFace.m_fGradientFactor);
            OwnPalette = TRUE;
        }
        PageOutlineSelected.SetStandardValue(C(57));
        FrameBorder.SetStandardValue(C(57));
    } else {
        // Switch off runs the full Office 2003 refresh, which overwrites the values set by the
        // shared step.
        CQTKTabColorSetOffice2003::RefreshColors();
    }
    // Applied in both branches, after all faces are final.
    CopyInactiveLook(this);
}

COLORREF CColorSetVisualStudio2005::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    COLORREF clr = GetItemColor(pItem);
    // Hot beats the state colour, even for the selected tab.
    if (pItem->IsHighlighted())
        clr = ButtonHighlighted;
    // Only an own palette gets the white-mixed gradient; Office-derived values fill flat.
    if (OwnPalette) {
        const int position = pItem->GetTabManager() ? pItem->GetTabManager()->GetPosition() : 0;
        FillGradient(pDC, rc, CQTKColorManager::MixColors(clr, RGB(255, 255, 255), 300), clr, position);
    } else {
        pDC->FillSolidRect(rc, clr);
    }
    return clr;
}

CQTKTabColorSetVisualStudio2008::CQTKTabColorSetVisualStudio2008() : OwnPalette(FALSE) {}

void CQTKTabColorSetVisualStudio2008::RefreshColors()
{
    RefreshVisualStudioBase(this, PaletteActive, OwnPalette);
    // Defaults first: flat indexed faces and frame 57. The table or the Office refresh may replace
    // them.
    TextHighlighted.SetStandardValue(C(18));
    PageOutlineSelected.SetStandardValue(C(57));
    FrameBorder.SetStandardValue(C(57));
    ButtonSelected.SetStandardValue(C(15));
    ButtonHighlighted.SetStandardValue(C(5));
    ButtonNormal.SetStandardValue(C(15));
    HeaderFace.SetBaseColors(C(15), C(15), HeaderFace.m_fGradientFactor);
    if (m_pPaintManager && m_pPaintManager->IsOfficePaletteSwitchOn()) {
        const int theme = ThemeCode();
        // Codes are unique, so at most one row applies. Example: theme 5 also replaces
        // ButtonNormal; themes 1 to 4 keep indexed 15.
        for (const Vs2008Row& row : kVs2008Palette) {
            if (row.code != theme)
                continue;
            ButtonSelected.SetStandardValue(row.selected);
            ButtonHighlighted.SetStandardValue(row.highlighted);
            FrameBorder.SetStandardValue(row.frame);
            if (row.normal != COLORREF(-1))
                ButtonNormal.SetStandardValue(row.normal);
            // Re-copied after the row sets the frame, so the selected outline matches it.
            PageOutlineSelected.SetStandardValue(FrameBorder);
            OwnPalette = TRUE;
        }
    } else {
        // Switch off runs the Office 2003 refresh, which overwrites the defaults above.
        CQTKTabColorSetOffice2003::RefreshColors();
    }
    CopyInactiveLook(this);
}

COLORREF CQTKTabColorSetVisualStudio2008::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    COLORREF clr = GetItemColor(pItem);
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    const BOOL active = pTabManager ? pTabManager->IsActive() : TRUE;
    // Hot applies unless the tab is selected in an active manager, so the active selection keeps
    // its own face.
    if (pItem->IsHighlighted() && (!pItem->IsSelected() || !active))
        clr = ButtonHighlighted;
    // Gradient from near-white for an own palette or an active selection; flat fill otherwise.
    if (OwnPalette || (pItem->IsSelected() && active))
        FillGradient(pDC, rc, RGB(253, 253, 253), clr, pTabManager ? pTabManager->GetPosition() : 0);
    else
        pDC->FillSolidRect(rc, clr);
    return clr;
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2010.

CQTKTabColorSetVisualStudio2010::CQTKTabColorSetVisualStudio2010(BOOL bWhiteSelection)
    : WhiteSelection(bWhiteSelection)
{
    // Repacks each COLORREF into 0x00RRGGBB. Example: RGB(45, 63, 92) becomes 0x002D3F5C.
    DWORD pixels[16];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const COLORREF c = g_arrQTKTabVisualStudio2010Pattern[y][x];
            pixels[y * 4 + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    // A 32-bit bitmap: rows as listed, top to bottom.
    CBitmap bitmap;
    bitmap.Attach(::CreateBitmap(4, 4, 1, 32, pixels));
    // The brush takes its pattern from the bitmap while the local CBitmap is still in scope.
    HeaderBrush.AcquirePattern(&bitmap);
}

CQTKTabColorSetVisualStudio2010::~CQTKTabColorSetVisualStudio2010() {}

void CQTKTabColorSetVisualStudio2010::RefreshColors()
{
    // Skips the Office 2003 and 2008 steps: only the base refresh runs before these fixed values.
    CQTKTabPaintManagerColorSet::RefreshColors();
    // Decides which face colours apply and whether FillTab draws the gloss.
    PaletteActive = OsVersionInstance()->IsVistaOrLater();

    TextSelected.SetStandardValue(RGB(0, 0, 0));
    TextHighlighted.SetStandardValue(RGB(255, 255, 255));
    Text.SetStandardValue(RGB(255, 255, 255));
    TextSelectedHighlighted.SetStandardValue(RGB(206, 212, 221));
    TextDisabled.SetStandardValue(RGB(206, 212, 221));
    ButtonNormal.SetStandardValue(RGB(74, 93, 128));
    ButtonSelected.SetStandardValue(RGB(255, 232, 166));
    ButtonHighlighted.SetStandardValue(RGB(95, 107, 117));
    ButtonPressed.SetStandardValue(RGB(255, 232, 166));
    ButtonSelectedHighlighted.SetCustomValue(RGB(74, 93, 128));

    HeaderFace.SetBaseColors(RGB(45, 63, 92), RGB(45, 63, 92), HeaderFace.m_fGradientFactor);
    AutoHideFace.SetBaseColors(RGB(45, 63, 92), RGB(45, 63, 92), AutoHideFace.m_fGradientFactor);
    NavigateButtonBorder.SetCustomValue(RGB(229, 195, 101));
    FrameBorder.SetStandardValue(RGB(47, 65, 95));
    PageOutlineSelected.SetStandardValue(RGB(47, 65, 95));
    ButtonHighlightedBorder.SetStandardValue(RGB(155, 167, 183));
    PageOutline.SetStandardValue(RGB(155, 167, 183));
    PageInnerLight.SetStandardValue(RGB(41, 58, 86));
    PageInnerShade.SetStandardValue(RGB(41, 58, 86));

    // Before Vista, three faces get alternative values.
    if (!PaletteActive) {
        ButtonHighlighted.SetStandardValue(RGB(74, 93, 115));
        ButtonNormal.SetStandardValue(RGB(57, 81, 115));
        ButtonSelected.SetStandardValue(RGB(255, 243, 206));
    }
    // Applied last, so a white selection overrides both the Vista and the pre-Vista selected face.
    if (WhiteSelection)
        ButtonSelected.SetStandardValue(RGB(255, 255, 255));
}

COLORREF CQTKTabColorSetVisualStudio2010::SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    COLORREF clr;
    // Unlike the base, an inactive manager changes only the selected item's text. Unselected items
    // keep their hot or normal colour.
    if (!pItem->IsEnabled())
        clr = TextDisabled;
    else if (pItem->IsSelected())
        clr = (!pTabManager || pTabManager->IsActive()) ? TextSelected : TextSelectedHighlighted;
    else if (pItem->IsHighlighted())
        clr = TextHighlighted;
    else
        clr = Text;
    return pDC->SetTextColor(clr);
}

void CQTKTabColorSetVisualStudio2010::FillHeader(CDC* pDC, CRect rc, CQTKTabManager*)
{
    // Uses the 4 x 4 pattern brush; if it holds no handle, a flat fill with the header's dark
    // colour is drawn instead.
    HBRUSH brush = HeaderBrush;
    if (brush)
        ::FillRect(pDC->m_hDC, &rc, brush);
    else
        pDC->FillSolidRect(rc, HeaderFace.clrDark);
}

COLORREF CQTKTabColorSetVisualStudio2010::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    const BOOL active = !pTabManager || pTabManager->IsActive();
    const int position = pTabManager ? pTabManager->GetPosition() : 0;
    // An active selection is filled solid. With the Vista palette and no white selection, the half
    // toward the strip's outer edge gets a gloss gradient. Example: Top with rc height 20 glosses
    // only the top 10 rows.
    if (pItem->IsSelected() && active) {
        pDC->FillSolidRect(rc, ButtonSelected);
        if (PaletteActive && !WhiteSelection) {
            CRect outer = rc;
            switch (position) {
            case QTKTabPositionLeft:
                outer.right = outer.left + rc.Width() / 2;
                break;
            case QTKTabPositionBottom:
                outer.top = outer.bottom - rc.Height() / 2;
                break;
            case QTKTabPositionRight:
                outer.left = outer.right - rc.Width() / 2;
                break;
            default:
                outer.bottom = outer.top + rc.Height() / 2;
                break;
            }
            FillGradient(pDC, outer, RGB(255, 252, 242), RGB(255, 243, 207), position);
        }
        // This branch returns ButtonHighlighted, not the face colour it drew.
        return ButtonHighlighted;
    }
    // A selected tab in an inactive manager that isn't hot gets no fill here; only its colour is
    // returned.
    if (pItem->IsSelected() && !pItem->IsHighlighted())
        return GetItemColor(pItem);
    // Hot tabs get a gradient ending in ButtonHighlighted; every other tab is filled flat with its
    // item colour.
    if (pItem->IsHighlighted()) {
        FillGradient(pDC, rc, RGB(109, 117, 118), ButtonHighlighted, position);
        return ButtonHighlighted;
    }
    const COLORREF clr = GetItemColor(pItem);
    pDC->FillSolidRect(rc, clr);
    return clr;
}

void CQTKTabColorSetVisualStudio2010::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    COLORREF text;
    // Glyph colour depends on what the button sits on: a selected item, the header or a hot item,
    // or a normal item.
    if (!pButton->IsHeaderButton() && pButton->IsItemSelected())
        text = RGB(117, 99, 61);
    else if (pButton->IsHeaderButton() || pButton->IsItemHighlighted())
        text = RGB(206, 212, 221);
    else
        text = RGB(41, 56, 82);
    pDC->SetTextColor(text);
    // Hot and pressed together use the selection face, either alone a paler one. Both get the gold
    // border, and the glyph turns black over it.
    if (pButton->IsEnabled() && (pButton->IsHighlighted() || pButton->IsPressed())) {
        const BOOL both = pButton->IsHighlighted() && pButton->IsPressed();
        pDC->FillSolidRect(rc, both ? RGB(255, 232, 166) : RGB(255, 252, 244));
        pDC->Draw3dRect(rc, NavigateButtonBorder, NavigateButtonBorder);
        pDC->SetTextColor(RGB(0, 0, 0));
    }
    DrawGlyph(pDC, pButton, rc, GlyphColor(pDC, ActiveFilesGlyph));
}
