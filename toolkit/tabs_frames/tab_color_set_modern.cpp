// The flat colour sets: Visual Studio 2012 light and dark, Office 2013, Windows 10/11 and the
// Visual Studio 2015 family. All write overrides; all but the two 2012 sets read the style ini,
// whose every key has the compiled-in default of the tables below.
#include "toolkit/tabs_frames/tab_color_set.h"

#include <cstdio>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/tab_manager.h"

namespace
{
// Fills the tab colour sets' cells from compiled-in palettes and style ini values, then picks
// colours and draws tab fills and navigation buttons from those cells according to item and button
// state. Each RefreshColors first calls CQTKTabPaintManagerColorSet::RefreshColors and only then
// writes overrides. Several reads take an earlier cell as their default, so the order of steps
// inside each refresh matters. The drawing methods take their colours only from the cells, so they
// show whatever the last refresh left. kUnset, the all-ones COLORREF, marks a cell that has no
// colour; CQTKTabColorSetVisualStudio2012::DrawNavigateButton skips its frame when the hot border
// holds that value.
const COLORREF kUnset = COLORREF(-1);

// Stores value as the cell's override through SetCustomValue, with no ini lookup; the fixed
// palettes use this.
void Set(CQTKPaintManagerColor& cell, COLORREF value) { cell.SetCustomValue(value); }

// Reads key from the given section and stores the result as the override, using def when the key
// is absent. Several callers pass a cell as def, which converts to that cell's current colour, so
// that cell must already hold its final value.
void ReadCell(CQTKPaintManagerColor& cell, LPCWSTR section, LPCWSTR key, COLORREF def)
{
    cell.SetCustomValue(GetResourceImagesColor(section, key, def));
}

// Copies both values of one cell into another (base and override), and of a gradient's colours.
void CopyCell(CQTKPaintManagerColor& to, const CQTKPaintManagerColor& from) { to = from; }
// Sets both ends of the gradient from one cell, which gives a flat gradient in that cell's colour.
// Call it only after from holds its final value.
void CopyGradient(CQTKPaintManagerColorGradient& to, const CQTKPaintManagerColor& from)
{
    to.clrLight = from;
    to.clrDark = from;
}

// Draws the button's symbol over the whole rect in clr, greyed or not according to the button's
// own enabled state.
void DrawGlyph(CDC* pDC, CQTKTabManagerNavigateButton* pButton, const CRect& rc, COLORREF clr)
{
    pButton->DrawSymbol(pDC, rc.left, rc.top, rc.right, rc.bottom, clr, pButton->IsEnabled());
}

// True only for a non-null item whose tab manager exists and is not active. A null item, or an
// item with no manager, counts as active, so callers fall through to the active cells.
BOOL ManagerInactive(CQTKTabManagerItem* pItem)
{
    return pItem && pItem->GetTabManager() && !pItem->GetTabManager()->IsActive();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Visual Studio 2012.

void CQTKTabColorSetVisualStudio2012::ApplyFixedPalette(BOOL bDark)
{
    // Runs the base refresh first, so the fixed values below land on top of it and are not
    // replaced by it.
    CQTKTabPaintManagerColorSet::RefreshColors();
    if (!bDark) {
        Set(ButtonNormal, RGB(238, 238, 242));
        Set(ButtonPressed, RGB(14, 97, 152));
        Set(ButtonHighlighted, RGB(28, 151, 234));
        Set(ButtonHighlightedClose, RGB(82, 176, 239));
        Set(ButtonSelected, RGB(0, 122, 204));
        Set(ButtonSelectedPressed, RGB(14, 97, 152));
        Set(ButtonSelectedHighlighted, RGB(28, 151, 234));
        Set(ButtonBorderHot, kUnset);
        Set(Text, RGB(30, 30, 30));
        // In the light palette five text states are white, and TextSelectedHighlighted is set to
        // black just after; the dark palette puts all six in its loop.
        for (CQTKPaintManagerColor* p : {&TextPressed, &TextHighlighted, &TextHighlightedClose, &TextSelected,
                                         &TextSelectedPressed})
            Set(*p, RGB(255, 255, 255));
        Set(TextSelectedHighlighted, RGB(0, 0, 0));
        Set(ActiveFilesGlyph, RGB(113, 113, 113));
        Set(ActiveFilesGlyphPressed, RGB(255, 255, 255));
        Set(ActiveFilesGlyphHighlighted, RGB(0, 122, 204));
        Set(ActiveFilesBack, RGB(238, 238, 242));
        Set(ActiveFilesBackPressed, RGB(0, 122, 204));
        Set(ActiveFilesBackHighlighted, RGB(201, 222, 245));
        Set(FrameBorder, RGB(238, 238, 242));
        Set(SeparatorLight, RGB(238, 238, 242));
        // The light palette writes the state-button gradient ends directly, each end the same
        // colour, so both gradients are flat.
        StateButtonFace.clrLight.SetCustomValue(RGB(0, 122, 204));
        StateButtonFace.clrDark.SetCustomValue(RGB(0, 122, 204));
        StateButtonBorder.clrLight.SetCustomValue(RGB(238, 238, 242));
        StateButtonBorder.clrDark.SetCustomValue(RGB(238, 238, 242));
        Set(NonActiveButtonSelected, RGB(204, 206, 219));
        Set(NonActiveButtonSelectedPressed, RGB(183, 185, 197));
        Set(NonActiveButtonSelectedHighlighted, RGB(230, 231, 237));
        Set(NonActiveTextSelected, RGB(109, 109, 112));
        Set(NonActiveTextSelectedPressed, RGB(45, 45, 45));
        Set(NonActiveTextSelectedHighlighted, RGB(113, 113, 113));
    } else {
        Set(ButtonNormal, RGB(45, 45, 48));
        Set(ButtonPressed, RGB(14, 97, 152));
        Set(ButtonHighlighted, RGB(28, 151, 234));
        Set(ButtonHighlightedClose, RGB(82, 176, 239));
        Set(ButtonSelected, RGB(0, 122, 204));
        Set(ButtonSelectedPressed, RGB(14, 97, 152));
        Set(ButtonSelectedHighlighted, RGB(82, 176, 239));
        Set(ButtonBorderHot, kUnset);
        Set(Text, RGB(241, 241, 241));
        for (CQTKPaintManagerColor* p : {&TextPressed, &TextHighlighted, &TextHighlightedClose, &TextSelected,
                                         &TextSelectedPressed, &TextSelectedHighlighted})
            Set(*p, RGB(255, 255, 255));
        Set(ActiveFilesGlyph, RGB(241, 241, 241));
        Set(ActiveFilesGlyphPressed, RGB(255, 255, 255));
        Set(ActiveFilesGlyphHighlighted, RGB(0, 122, 204));
        Set(ActiveFilesBack, RGB(45, 45, 48));
        Set(ActiveFilesBackPressed, RGB(0, 122, 204));
        Set(ActiveFilesBackHighlighted, RGB(62, 62, 64));
        Set(FrameBorder, RGB(45, 45, 48));
        Set(SeparatorLight, RGB(45, 45, 48));
        // Copied only after ButtonSelected and FrameBorder are written above, so the flat state
        // gradients take this palette's values.
        CopyGradient(StateButtonFace, ButtonSelected);
        CopyGradient(StateButtonBorder, FrameBorder);
        Set(NonActiveButtonSelected, RGB(63, 63, 70));
        Set(NonActiveButtonSelectedPressed, RGB(27, 27, 28));
        Set(NonActiveButtonSelectedHighlighted, RGB(85, 85, 85));
        Set(NonActiveTextSelected, RGB(109, 109, 112));
        Set(NonActiveTextSelectedPressed, RGB(241, 241, 241));
        Set(NonActiveTextSelectedHighlighted, RGB(241, 241, 241));
    }
    // The header, auto-hide and tab-client defaults share one face colour: (45, 45, 48) for dark
    // and (238, 238, 242) for light.
    const COLORREF face = bDark ? RGB(45, 45, 48) : RGB(238, 238, 242);
    // Resetting to a default gradient before SetBaseColors drops whatever the base refresh left in
    // it. Both ends then get face with factor 0.5, so the header is flat.
    HeaderFace = CQTKPaintManagerColorGradient();
    HeaderFace.SetBaseColors(face, face, 0.5f);
    // The auto-hide face copies the whole header gradient, factor included.
    AutoHideFace = HeaderFace;
    // Unlike the cells above, the tab client colours and the pane face come from the ini, with
    // face as the default.
    ReadCell(TabClientBack, L"TabClient", L"Back", face);
    ReadCell(TabClientBorder, L"TabClient", L"Border", face);
    // PaneFace defaults to TabClientBack as just read, so this line must stay after that read;
    // with no keys present, all three become face.
    ReadCell(PaneFace, L"TabManager", L"PaneFace", TabClientBack);
}

// The light and dark sets differ only in the flag they pass.
void CQTKTabColorSetVisualStudio2012::RefreshColors() { ApplyFixedPalette(FALSE); }

void CQTKTabColorSetVisualStudio2012Dark::RefreshColors() { ApplyFixedPalette(TRUE); }

// The client area of every manager, active or not, uses PaneFace.
COLORREF CQTKTabColorSetVisualStudio2012::GetClientColor(CQTKTabManager*) { return PaneFace; }

// Selected wins over pressed, and pressed over hot: a tab that is selected, pressed and hot gets
// ButtonSelected, or NonActiveButtonSelected when its manager is inactive. Only the selected state
// has an inactive variant here.
COLORREF CQTKTabColorSetVisualStudio2012::GetItemColor(CQTKTabManagerItem* pItem)
{
    if (pItem->IsSelected())
        return ManagerInactive(pItem) ? NonActiveButtonSelected : ButtonSelected;
    if (pItem->IsPressed())
        return ButtonPressed;
    if (pItem->IsHighlighted())
        return ButtonHighlighted;
    return ButtonNormal;
}

// Picks a fill and a glyph colour from three groups of cells. Header buttons use the ActiveFiles
// cells, buttons on a selected tab use the selected cells with an inactive-manager variant, and
// buttons on other tabs use the plain cells. The rect is filled, the glyph is drawn on it, and a
// frame is added last only for a pressed or hot button.
void CQTKTabColorSetVisualStudio2012::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    // A pressed button counts as pressed even when it is also hot.
    const BOOL pressed = pButton->IsPressed();
    const BOOL hot = !pressed && pButton->IsHighlighted();
    // Only buttons on a selected tab use this; header buttons and buttons on unselected tabs
    // ignore whether the manager is active.
    const BOOL inactive = !pButton->IsManagerActive();
    COLORREF fill, glyph;
    BOOL framed = pressed || hot;
    if (pButton->IsHeaderButton()) {
        fill = pressed ? ActiveFilesBackPressed : hot ? ActiveFilesBackHighlighted : ActiveFilesBack;
        glyph = pressed ? ActiveFilesGlyphPressed : hot ? ActiveFilesGlyphHighlighted : ActiveFilesGlyph;
    } else if (pButton->IsItemSelected()) {
        if (pressed) {
            fill = inactive ? NonActiveButtonSelectedPressed : ButtonSelectedPressed;
            glyph = inactive ? NonActiveTextSelectedPressed : TextSelectedPressed;
        } else if (hot) {
            fill = inactive ? NonActiveButtonSelectedHighlighted : ButtonSelectedHighlighted;
            glyph = inactive ? NonActiveTextSelectedHighlighted : TextSelectedHighlighted;
        } else {
            fill = inactive ? NonActiveButtonSelected : ButtonSelected;
            glyph = inactive ? NonActiveTextSelected : TextSelected;
        }
    } else if (pressed) {
        fill = ButtonPressed;
        glyph = TextPressed;
    } else if (hot) {
        // A hot button on an unselected tab uses the close cells, not ButtonHighlighted.
        fill = ButtonHighlightedClose;
        glyph = TextHighlightedClose;
    } else {
        // When the button is neither pressed nor hot, the fill follows whether the tab under it is
        // hot: ButtonHighlighted if so, ButtonNormal otherwise.
        const BOOL itemHot = pButton->IsItemHighlighted();
        fill = itemHot ? ButtonHighlighted : ButtonNormal;
        glyph = itemHot ? TextHighlighted : ButtonNormal;
    }
    pDC->FillSolidRect(rc, fill);
    DrawGlyph(pDC, pButton, rc, glyph);
    // Both palettes set ButtonBorderHot to kUnset, so after ApplyFixedPalette no frame is drawn
    // until something else writes that cell.
    const COLORREF border = ButtonBorderHot;
    if (framed && border != kUnset)
        pDC->Draw3dRect(rc, border, border);
}

// ---------------------------------------------------------------------------------------------
// Office 2013.

void CQTKTabColorSetOffice2013::RefreshColors()
{
    // Runs the base refresh first; every cell read below then overrides it with the ini value or
    // the default in its row.
    CQTKTabPaintManagerColorSet::RefreshColors();
    const LPCWSTR s = L"TabManager";
    // Holds one ini key and its compiled-in default per cell, all in the TabManager section; rows
    // are read in table order.
    struct Row
    {
        CQTKPaintManagerColor* cell;
        LPCWSTR key;
        COLORREF def;
    };
    const Row before[] = {
        {&ButtonNormal, L"Button", RGB(255, 255, 255)},
        {&ButtonPressed, L"ButtonPressed", RGB(62, 109, 181)},
        {&ButtonHighlighted, L"ButtonHighlighted", RGB(213, 225, 242)},
        {&ButtonHighlightedClose, L"ButtonHighlightedClose", RGB(163, 189, 227)},
        {&ButtonSelected, L"ButtonSelected", RGB(43, 87, 154)},
        {&ButtonSelectedPressed, L"ButtonSelectedPressed", RGB(43, 87, 154)},
        {&ButtonSelectedHighlighted, L"ButtonSelectedHighlighted", RGB(43, 87, 154)},
        {&ButtonBorderHot, L"ButtonBorderHot", kUnset},
        {&Text, L"Text", RGB(119, 119, 119)},
        {&TextPressed, L"TextPressed", RGB(62, 109, 181)},
        {&TextHighlighted, L"TextHighlighted", RGB(213, 225, 242)},
        {&TextHighlightedClose, L"TextHighlightedClose", RGB(25, 71, 138)},
        {&TextSelected, L"TextSelected", RGB(43, 87, 154)},
        {&TextSelectedPressed, L"TextSelectedPressed", RGB(43, 87, 154)},
        {&TextSelectedHighlighted, L"TextSelectedHighlighted", RGB(43, 87, 154)},
        {&ActiveFilesGlyph, L"ActiveFilesGlyph", RGB(119, 119, 119)},
        {&ActiveFilesGlyphPressed, L"ActiveFilesGlyphPressed", RGB(25, 71, 138)},
        {&ActiveFilesGlyphHighlighted, L"ActiveFilesGlyphHighlighted", RGB(62, 109, 181)},
        {&ActiveFilesBack, L"ActiveFilesBack", RGB(255, 255, 255)},
        {&ActiveFilesBackPressed, L"ActiveFilesBackPressed", RGB(163, 189, 227)},
        {&ActiveFilesBackHighlighted, L"ActiveFilesBackHighlighted", RGB(213, 225, 242)},
        {&FrameBorder, L"FrameBorder", RGB(255, 255, 255)},
    };
    for (const Row& r : before)
        ReadCell(*r.cell, s, r.key, r.def);
    // The auto-hide and header gradients take one colour for both ends and keep their current
    // gradient factor, so they come out flat.
    const COLORREF autoHide = GetResourceImagesColor(s, L"AutoHideFace", RGB(255, 255, 255));
    AutoHideFace.SetBaseColors(autoHide, autoHide, AutoHideFace.m_fGradientFactor);
    const COLORREF header = GetResourceImagesColor(s, L"HeaderFace", RGB(230, 230, 230));
    HeaderFace.SetBaseColors(header, header, HeaderFace.m_fGradientFactor);
    // These copies run after the first table so they take FrameBorder and ButtonSelected as read;
    // placed above it, they would copy the base values instead.
    CopyCell(SeparatorLight, FrameBorder);
    CopyGradient(StateButtonFace, ButtonSelected);
    CopyGradient(StateButtonBorder, FrameBorder);
    ReadCell(TabClientBack, L"TabClient", L"Back", RGB(255, 255, 255));
    ReadCell(TabClientBorder, L"TabClient", L"Border", RGB(171, 171, 171));
    // PaneFace defaults to TabClientBack as read one line earlier, which is white when neither key
    // exists.
    ReadCell(PaneFace, s, L"PaneFace", TabClientBack);
    // The inactive-manager cells and the two separator colours that FillTab uses. Their defaults
    // are constants, so their place after the other reads carries no order rule.
    const Row after[] = {
        {&NonActiveButton, L"NonActiveButton", RGB(255, 255, 255)},
        {&NonActiveButtonHighlighted, L"NonActiveButtonHighlighted", RGB(200, 200, 200)},
        {&NonActiveButtonSelected, L"NonActiveButtonSelected", RGB(150, 150, 150)},
        {&NonActiveButtonSelectedPressed, L"NonActiveButtonSelectedPressed", RGB(150, 150, 150)},
        {&NonActiveButtonSelectedHighlighted, L"NonActiveButtonSelectedHighlighted", RGB(150, 150, 150)},
        {&NonActiveText, L"NonActiveText", RGB(119, 119, 119)},
        {&NonActiveTextHighlighted, L"NonActiveTextHighlighted", RGB(200, 200, 200)},
        {&NonActiveTextSelected, L"NonActiveTextSelected", RGB(150, 150, 150)},
        {&NonActiveTextSelectedPressed, L"NonActiveTextSelectedPressed", RGB(150, 150, 150)},
        {&NonActiveTextSelectedHighlighted, L"NonActiveTextSelectedHighlighted", RGB(150, 150, 150)},
        {&ButtonSeparator, L"ButtonSeparator", RGB(153, 153, 153)},
        {&NonActiveButtonSeparator, L"NonActiveButtonSeparator", RGB(153, 153, 153)},
    };
    for (const Row& r : after)
        ReadCell(*r.cell, s, r.key, r.def);
}

COLORREF CQTKTabColorSetOffice2013::GetItemColor(CQTKTabManagerItem* pItem)
{
    // Hot is tested before pressed. An inactive pressed, unselected tab reads the two cells that no
    // key fills, as the look was specified.
    const BOOL inactive = ManagerInactive(pItem);
    // A tab that is selected, hot and pressed returns the selected-highlighted cell from the first
    // test. An unselected tab that is hot and pressed gets ButtonHighlighted, or
    // NonActiveButtonHighlighted when its manager is inactive.
    const BOOL selected = pItem->IsSelected(), hot = pItem->IsHighlighted(), pressed = pItem->IsPressed();
    if (selected && hot)
        return inactive ? NonActiveButtonSelectedHighlighted : ButtonSelectedHighlighted;
    if (selected && pressed)
        return inactive ? NonActiveButtonSelectedPressed : ButtonSelectedPressed;
    if (selected)
        return inactive ? NonActiveButtonSelected : ButtonSelected;
    if (hot)
        return inactive ? NonActiveButtonHighlighted : ButtonHighlighted;
    if (pressed)
        return inactive ? NonActiveButtonPressed : ButtonPressed;
    return inactive ? NonActiveButton : ButtonNormal;
}

// Uses the same state order as GetItemColor, but for text; a disabled item takes TextDisabled
// before any state or manager test. Returns the DC's previous text colour, as CDC::SetTextColor
// does, not the colour chosen.
COLORREF CQTKTabColorSetOffice2013::SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem)
{
    COLORREF clr;
    const BOOL inactive = ManagerInactive(pItem);
    const BOOL selected = pItem->IsSelected(), hot = pItem->IsHighlighted(), pressed = pItem->IsPressed();
    if (!pItem->IsEnabled())
        clr = TextDisabled;
    else if (selected && hot)
        clr = inactive ? NonActiveTextSelectedHighlighted : TextSelectedHighlighted;
    else if (selected && pressed)
        clr = inactive ? NonActiveTextSelectedPressed : TextSelectedPressed;
    else if (selected)
        clr = inactive ? NonActiveTextSelected : TextSelected;
    else if (hot)
        clr = inactive ? NonActiveTextHighlighted : TextHighlighted;
    else if (pressed)
        clr = inactive ? NonActiveTextPressed : TextPressed;
    else
        clr = inactive ? NonActiveText : Text;
    return pDC->SetTextColor(clr);
}

// Draws a bar along one edge chosen by the tab position and one-pixel separators at the tab's
// leading and trailing ends. The selected tab gets a ButtonNormal background with the bar in its
// state colour; other tabs get no background fill, only a separator. Returns the state colour from
// GetItemColor in both cases.
COLORREF CQTKTabColorSetOffice2013::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    const COLORREF clr = GetItemColor(pItem);
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    // A tab with no manager is laid out as the default case, the same as any position not listed
    // in the switch.
    const int position = pTabManager ? pTabManager->GetPosition() : 0;
    const int bar = DpiScaleVertical(2);
    const int px = DpiScaleHorizontal(1);
    // Separators of unselected tabs stop short by 3 scaled pixels at the edge opposite the bar.
    // With a scale of 1 and a top tab rc (0,0,100,24): bar (0,0,100,2), lead (0,0,1,21), trail
    // (99,0,100,21).
    const int shortBy = pItem->IsSelected() ? 0 : DpiScaleHorizontal(3);

    // The bar along the outer edge; the leading and trailing strips across the row.
    CRect rcBar = rc, rcLead = rc, rcTrail = rc;
    switch (position) {
    case QTKTabPositionLeft:
        rcBar.right = rc.left + bar;
        rcLead.bottom = rc.top + px, rcLead.right -= shortBy;
        rcTrail.top = rc.bottom - px, rcTrail.right -= shortBy;
        break;
    case QTKTabPositionBottom:
        rcBar.top = rc.bottom - bar;
        rcLead.right = rc.left + px, rcLead.top += shortBy;
        rcTrail.left = rc.right - px, rcTrail.top += shortBy;
        break;
    case QTKTabPositionRight:
        rcBar.left = rc.right - bar;
        rcLead.bottom = rc.top + px, rcLead.left += shortBy;
        rcTrail.top = rc.bottom - px, rcTrail.left += shortBy;
        break;
    default:
        rcBar.bottom = rc.top + bar;
        rcLead.right = rc.left + px, rcLead.bottom -= shortBy;
        rcTrail.left = rc.right - px, rcTrail.bottom -= shortBy;
        break;
    }

    // Order matters: background first, then both separators, then the bar, so the bar covers the
    // separators where they overlap.
    if (pItem->IsSelected()) {
        pDC->FillSolidRect(rc, ButtonNormal);
        pDC->FillSolidRect(rcLead, ButtonSeparator);
        pDC->FillSolidRect(rcTrail, ButtonSeparator);
        pDC->FillSolidRect(rcBar, clr);
        return clr;
    }
    // The separators face away from the selected tab (from the first tab when none is selected).
    const CQTKTabManagerItem* pSelected = pTabManager ? pTabManager->GetSelectedItem() : nullptr;
    // With no selection first is 0, so tab 0 draws no separator and every later tab draws its
    // trailing one. With tab 2 selected, tabs 0 and 1 draw leading separators and tabs 3 onward
    // draw trailing ones.
    const int first = pSelected ? pSelected->GetIndex() : 0;
    const int index = pItem->GetIndex();
    if (index < first)
        pDC->FillSolidRect(rcLead, ButtonSeparator);
    else if (index > first)
        pDC->FillSolidRect(rcTrail, ButtonSeparator);
    return clr;
}

// Unlike CQTKTabColorSetVisualStudio2012, this method does not clear hot when the button is
// pressed, and it never draws a frame.
void CQTKTabColorSetOffice2013::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    const BOOL pressed = pButton->IsPressed();
    const BOOL hot = pButton->IsHighlighted();
    COLORREF fill = kUnset, glyph = kUnset;
    if (pButton->IsHeaderButton()) {
        fill = pressed ? ActiveFilesBackPressed : hot ? ActiveFilesBackHighlighted : ActiveFilesBack;
        glyph = pressed ? ActiveFilesGlyphPressed : hot ? ActiveFilesGlyphHighlighted : ActiveFilesGlyph;
    } else {
        const BOOL inactive = !pButton->IsManagerActive();
        const BOOL selected = pButton->IsItemSelected();
        // A button on a tab that is neither hot nor selected draws nothing, which leaves the tab's
        // own fill in place.
        if (!pButton->IsItemHighlighted()) {
            if (!selected)
                return;
            // Selected but not hot: the face fill, with the selected text colour as the glyph.
            fill = inactive ? NonActiveButton : ButtonNormal;
            glyph = inactive ? NonActiveTextSelected : TextSelected;
        } else {
            const COLORREF face = inactive ? NonActiveButton : ButtonNormal;
            const COLORREF mark = selected ? (inactive ? NonActiveTextSelectedHighlighted : TextSelectedHighlighted)
                                           : (inactive ? NonActiveTextHighlighted : TextHighlighted);
            // On a hot tab the button shows face with a mark-coloured glyph. Only pressed and hot
            // together swap them, so the fill turns to the mark colour and the glyph to the face.
            if (pressed && hot)
                fill = mark, glyph = face;
            else
                fill = face, glyph = mark;
        }
    }
    pDC->FillSolidRect(rc, fill);
    DrawGlyph(pDC, pButton, rc, glyph);
}

// ---------------------------------------------------------------------------------------------
// Windows 10 and 11.

namespace
{
// The keys of the Windows 10 list from "Button" to "HeaderFace", shared with the 2015 family.
void ReadWindows10Cells(CQTKTabPaintManagerColorSet* p)
{
    const LPCWSTR s = L"TabManager";
    struct Row
    {
        CQTKPaintManagerColor* cell;
        LPCWSTR key;
        COLORREF def;
    };
    // Each row is read in order into p's cells. Both callers run the base refresh before this
    // call, so these reads override it.
    const Row rows[] = {
        {&p->ButtonNormal, L"Button", RGB(238, 238, 242)},
        {&p->ButtonPressed, L"ButtonPressed", RGB(14, 97, 152)},
        {&p->ButtonHighlighted, L"ButtonHighlighted", RGB(28, 151, 234)},
        {&p->ButtonHighlightedClose, L"ButtonHighlightedClose", RGB(82, 176, 239)},
        {&p->ButtonSelected, L"ButtonSelected", RGB(0, 122, 204)},
        {&p->ButtonSelectedPressed, L"ButtonSelectedPressed", RGB(14, 97, 152)},
        {&p->ButtonSelectedHighlighted, L"ButtonSelectedHighlighted", RGB(28, 151, 234)},
        {&p->ButtonBorderHot, L"ButtonBorderHot", kUnset},
        {&p->Text, L"Text", RGB(30, 30, 30)},
        {&p->TextPressed, L"TextPressed", RGB(255, 255, 255)},
        {&p->TextHighlighted, L"TextHighlighted", RGB(255, 255, 255)},
        {&p->TextHighlightedClose, L"TextHighlightedClose", RGB(255, 255, 255)},
        {&p->TextSelected, L"TextSelected", RGB(255, 255, 255)},
        {&p->TextSelectedPressed, L"TextSelectedPressed", RGB(255, 255, 255)},
        {&p->TextSelectedHighlighted, L"TextSelectedHighlighted", RGB(0, 0, 0)},
        {&p->ActiveFilesGlyph, L"ActiveFilesGlyph", RGB(113, 113, 113)},
        {&p->ActiveFilesGlyphPressed, L"ActiveFilesGlyphPressed", RGB(255, 255, 255)},
        {&p->ActiveFilesGlyphHighlighted, L"ActiveFilesGlyphHighlighted", RGB(0, 122, 204)},
        {&p->ActiveFilesBack, L"ActiveFilesBack", RGB(238, 238, 242)},
        {&p->ActiveFilesBackPressed, L"ActiveFilesBackPressed", RGB(0, 122, 204)},
        {&p->ActiveFilesBackHighlighted, L"ActiveFilesBackHighlighted", RGB(255, 255, 255)},
    };
    for (const Row& r : rows)
        ReadCell(*r.cell, s, r.key, r.def);
    // One key feeds both FrameBorder and SeparatorLight, so the two match after this call.
    const COLORREF frame = GetResourceImagesColor(s, L"FrameBorder", RGB(238, 238, 242));
    p->FrameBorder.SetCustomValue(frame);
    p->SeparatorLight.SetCustomValue(frame);
    const COLORREF autoHide = GetResourceImagesColor(s, L"AutoHideFace", RGB(238, 238, 242));
    p->AutoHideFace.SetBaseColors(autoHide, autoHide, p->AutoHideFace.m_fGradientFactor);
    const COLORREF header = GetResourceImagesColor(s, L"HeaderFace", RGB(238, 238, 242));
    p->HeaderFace.SetBaseColors(header, header, p->HeaderFace.m_fGradientFactor);
    // Copied after FrameBorder and ButtonSelected are read, so the flat state gradients match
    // them.
    CopyGradient(p->StateButtonFace, p->ButtonSelected);
    CopyGradient(p->StateButtonBorder, p->FrameBorder);
}
} // namespace

// Reuses the shared reads, then adds the inactive selected cells with their own defaults; no other
// NonActive cell and no PaneFace is read here.
void CQTKTabColorSetNativeWindows10::RefreshColors()
{
    CQTKTabPaintManagerColorSet::RefreshColors();
    ReadWindows10Cells(this);
    const LPCWSTR s = L"TabManager";
    ReadCell(NonActiveButtonSelected, s, L"NonActiveButtonSelected", RGB(204, 206, 219));
    ReadCell(NonActiveButtonSelectedPressed, s, L"NonActiveButtonSelectedPressed", RGB(183, 185, 197));
    ReadCell(NonActiveButtonSelectedHighlighted, s, L"NonActiveButtonSelectedHighlighted", RGB(230, 231, 237));
    ReadCell(NonActiveTextSelected, s, L"NonActiveTextSelected", RGB(109, 109, 112));
    ReadCell(NonActiveTextSelectedPressed, s, L"NonActiveTextSelectedPressed", RGB(45, 45, 45));
    ReadCell(NonActiveTextSelectedHighlighted, s, L"NonActiveTextSelectedHighlighted", RGB(113, 113, 113));
    // The default is the cell's own current colour, left by the base refresh, so a missing key
    // keeps that colour rather than a fixed one.
    ReadCell(TabClientBack, L"TabClient", L"Back", TabClientBack);
    ReadCell(TabClientBorder, L"TabClient", L"Border", TabClientBorder);
}

// ---------------------------------------------------------------------------------------------
// Visual Studio 2015 family.

namespace
{
// Fallback back, border and text colours for one navigation button look.
struct ButtonDefaults
{
    COLORREF back, border, text;
};
// Fallbacks for one tab state: its ini section, the tab's back, border and text, and the looks of
// normal, hot and pressed buttons on such a tab.
struct StateDefaults
{
    LPCWSTR section;
    COLORREF back, border, text;
    ButtonDefaults normal, highlighted, pressed;
};
// The buttons of normal tabs use this; this file's DrawNavigateButton reads only the selected and
// highlighted states.
const ButtonDefaults kBlack = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
const ButtonDefaults kHotButton = {RGB(255, 252, 244), RGB(229, 195, 101), RGB(0, 0, 0)};
const ButtonDefaults kPressedButton = {RGB(253, 244, 191), RGB(229, 195, 101), RGB(0, 0, 0)};
// Order must match the states array in RefreshColors: active normal, highlighted and selected,
// then the inactive three. Entry i fills states[i].
const StateDefaults kStateDefaults[6] = {
    {L"TabManager.Active.TabButton.Normal", RGB(54, 78, 111), RGB(0, 0, 0), RGB(255, 255, 255), kBlack, kBlack,
     kBlack},
    {L"TabManager.Active.TabButton.Highlighted", RGB(91, 113, 153), RGB(0, 0, 0), RGB(255, 255, 255),
     {RGB(91, 113, 153), RGB(91, 113, 153), RGB(206, 212, 221)}, kHotButton, kPressedButton},
    {L"TabManager.Active.TabButton.Selected", RGB(255, 242, 157), RGB(0, 0, 0), RGB(0, 0, 0),
     {RGB(255, 242, 157), RGB(255, 242, 157), RGB(117, 99, 61)}, kHotButton, kPressedButton},
    {L"TabManager.Inactive.TabButton.Normal", RGB(54, 78, 111), RGB(0, 0, 0), RGB(255, 255, 255), kBlack, kBlack,
     kBlack},
    {L"TabManager.Inactive.TabButton.Highlighted", RGB(91, 113, 153), RGB(0, 0, 0), RGB(255, 255, 255),
     {RGB(91, 113, 153), RGB(91, 113, 153), RGB(206, 212, 221)}, kHotButton, kPressedButton},
    {L"TabManager.Inactive.TabButton.Selected", RGB(77, 96, 130), RGB(0, 0, 0), RGB(255, 255, 255),
     {RGB(77, 96, 130), RGB(77, 96, 130), RGB(206, 212, 221)}, kHotButton, kPressedButton},
};

// Keys are prefix followed by Back, Border and Text in section; an empty prefix reads the plain
// Back, Border and Text keys.
void ReadButton(QTKTabButtonColors& colors, LPCWSTR section, const CString& prefix, const ButtonDefaults& def)
{
    ReadCell(colors.Back, section, prefix + L"Back", def.back);
    ReadCell(colors.Border, section, prefix + L"Border", def.border);
    ReadCell(colors.Text, section, prefix + L"Text", def.text);
}

// "%i %i %i %i" as four integers; anything that does not parse completely gives zeros.
CRect ReadMargin(LPCWSTR section, LPCWSTR key)
{
    const CString text = GetResourceImagesString(section, key, L"0 0 0 0");
    int v[4] = {0, 0, 0, 0};
    int consumed = 0;
    // %n stores how many characters were consumed and does not count as a conversion, so the
    // result must be exactly 4 and the count must equal the length. "1 2 3 4" keeps its values. "1
    // 2 3", "1 2 3 4 x" and "1 2 3 4 " with a trailing space all give zeros. %i also accepts 0x
    // hex and leading-zero octal, so "010" reads as 8.
    if (swscanf(text, L"%i %i %i %i%n", &v[0], &v[1], &v[2], &v[3], &consumed) != 4 ||
        consumed != text.GetLength())
        v[0] = v[1] = v[2] = v[3] = 0;
    // The four values map in order to left, top, right and bottom, and are scaled for DPI only
    // after parsing.
    RECT rc = {v[0], v[1], v[2], v[3]};
    DpiScalerInstance()->ScaleRect(rc);
    return CRect(rc);
}

void ReadState(QTKTabStateColors& state, const StateDefaults& def)
{
    ReadCell(state.Back, def.section, L"Back", def.back);
    ReadCell(state.Border, def.section, L"Border", def.border);
    // The margin falls back to zeros, and with a zero margin FillTab's inner fill covers the
    // border completely.
    state.BorderMargin = ReadMargin(def.section, L"BorderMargin");
    ReadCell(state.Text, def.section, L"Text", def.text);
    ReadButton(state.NavigateButtonNormal, def.section, L"NavigateButtonNormal", def.normal);
    ReadButton(state.NavigateButtonHighlighted, def.section, L"NavigateButtonHighlighted", def.highlighted);
    ReadButton(state.NavigateButtonPressed, def.section, L"NavigateButtonPressed", def.pressed);
}
} // namespace

void CQTKTabColorSetVisualStudio2015::RefreshColors()
{
    CQTKTabPaintManagerColorSet::RefreshColors();
    ReadWindows10Cells(this);
    ReadCell(TabClientBack, L"TabClient", L"Back", RGB(53, 73, 106));
    ReadCell(TabClientBorder, L"TabClient", L"Border", RGB(53, 73, 106));
    ReadCell(PaneFace, L"TabManager", L"PaneFace", RGB(214, 219, 233));
    // Without a style ini the two client colours are pure red and pure yellow, as specified.
    ReadCell(ActiveClientBack, L"TabManager.Active", L"ClientBack", RGB(255, 0, 0));
    ReadCell(InactiveClientBack, L"TabManager.Inactive", L"ClientBack", RGB(255, 255, 0));
    // Header navigation buttons read the plain Back, Border and Text keys, each state from its own
    // section.
    ReadButton(NavigationButtonNormal, L"TabManager.NavigationButton.Normal", L"",
               {RGB(41, 57, 86), RGB(41, 57, 86), RGB(206, 212, 221)});
    ReadButton(NavigationButtonHighlighted, L"TabManager.NavigationButton.Highlighted", L"", kHotButton);
    ReadButton(NavigationButtonPressed, L"TabManager.NavigationButton.Pressed", L"",
               {RGB(255, 232, 166), RGB(229, 195, 101), RGB(0, 0, 0)});
    QTKTabStateColors* states[6] = {&Active.Normal, &Active.Highlighted, &Active.Selected,
                                    &Inactive.Normal, &Inactive.Highlighted, &Inactive.Selected};
    for (int i = 0; i < 6; ++i)
        ReadState(*states[i], kStateDefaults[i]);
}

// Picks the active or inactive palette from the manager, then selected over highlighted. Pressed
// has no state of its own and shows as selected, highlighted or normal.
QTKTabStateColors& CQTKTabColorSetVisualStudio2015::GetItemState(CQTKTabManagerItem* pItem)
{
    QTKTabPaletteColors& palette = ManagerInactive(pItem) ? Inactive : Active;
    if (pItem->IsSelected())
        return palette.Selected;
    if (pItem->IsHighlighted())
        return palette.Highlighted;
    return palette.Normal;
}

// Item colour, border, margin and text all come from the same state, so they agree for any one
// item.
COLORREF CQTKTabColorSetVisualStudio2015::GetItemColor(CQTKTabManagerItem* pItem) { return GetItemState(pItem).Back; }

COLORREF CQTKTabColorSetVisualStudio2015::GetItemBorderColor(CQTKTabManagerItem* pItem)
{
    return GetItemState(pItem).Border;
}

CRect CQTKTabColorSetVisualStudio2015::GetItemBorderMargin(CQTKTabManagerItem* pItem)
{
    return GetItemState(pItem).BorderMargin;
}

// Returns the DC's previous text colour.
COLORREF CQTKTabColorSetVisualStudio2015::SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem)
{
    return pDC->SetTextColor(GetItemState(pItem).Text);
}

// A null manager counts as active.
COLORREF CQTKTabColorSetVisualStudio2015::GetClientColor(CQTKTabManager* pTabManager)
{
    return (!pTabManager || pTabManager->IsActive()) ? ActiveClientBack : InactiveClientBack;
}

// Fills the whole tab with the border colour, then the inner rect with the back colour, so the
// border is the margin band left showing; returns the back colour.
COLORREF CQTKTabColorSetVisualStudio2015::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    const QTKTabStateColors& state = GetItemState(pItem);
    pDC->FillSolidRect(rc, state.Border);
    const CRect& m = state.BorderMargin;
    const int position = pItem->GetTabManager() ? pItem->GetTabManager()->GetPosition() : 0;
    CRect inner = rc;
    // The margin is stored as for a top tab and turned with the position, so its top value lands
    // on the left edge for left tabs, on the bottom for bottom tabs and on the right for right
    // tabs. For example, at a scale of 1, the margin "0 2 0 0" gives a 2-pixel border at the top
    // of top tabs and at the bottom of bottom tabs.
    switch (position) {
    case QTKTabPositionLeft:
        inner.DeflateRect(m.top, m.right, m.bottom, m.left);
        break;
    case QTKTabPositionBottom:
        inner.DeflateRect(m.left, m.bottom, m.right, m.top);
        break;
    case QTKTabPositionRight:
        inner.DeflateRect(m.bottom, m.left, m.top, m.right);
        break;
    default:
        inner.DeflateRect(m.left, m.top, m.right, m.bottom);
        break;
    }
    const COLORREF back = state.Back;
    pDC->FillSolidRect(inner, back);
    return back;
}

// Header buttons use the three NavigationButton looks. Buttons on tabs use the looks stored in the
// tab's state, and buttons on tabs that are neither selected nor highlighted draw nothing. Pressed
// wins over hot in both cases.
void CQTKTabColorSetVisualStudio2015::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    const QTKTabButtonColors* colors = nullptr;
    const BOOL pressed = pButton->IsPressed();
    const BOOL hot = pButton->IsHighlighted();
    if (pButton->IsHeaderButton()) {
        colors = pressed ? &NavigationButtonPressed : hot ? &NavigationButtonHighlighted : &NavigationButtonNormal;
    } else {
        QTKTabPaletteColors& palette = pButton->IsManagerActive() ? Active : Inactive;
        const QTKTabStateColors* state = pButton->IsItemSelected()      ? &palette.Selected
                                         : pButton->IsItemHighlighted() ? &palette.Highlighted
                                                                        : nullptr;
        if (!state)
            return;
        colors = pressed ? &state->NavigateButtonPressed
                 : hot   ? &state->NavigateButtonHighlighted
                         : &state->NavigateButtonNormal;
    }
    // Fills the border colour over the whole rect first, then the back colour over the rect shrunk
    // by one scaled pixel per side, which leaves a one-pixel frame. The glyph is drawn over the
    // full rect.
    pDC->FillSolidRect(rc, colors->Border);
    CRect inner = rc;
    inner.DeflateRect(DpiScaleHorizontal(1), DpiScaleVertical(1));
    pDC->FillSolidRect(inner, colors->Back);
    DrawGlyph(pDC, pButton, rc, colors->Text);
}
