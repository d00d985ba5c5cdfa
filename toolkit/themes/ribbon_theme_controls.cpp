// The ribbon-image look of split buttons, combo boxes and edit fields on bars.
#include "toolkit/themes/ribbon_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/themes/edit_field_parts.h"

namespace
{
// Returns true only for selection codes 2 and 3. Callers use it to pick the focused combo state
// and the active border on disabled fields.
bool ByKeyboard(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}

// A colour of COLORREF(-1) means "none": nothing is drawn. Passing the same colour for both edges
// of Draw3dRect gives a plain one-pixel border.
void Frame(CDC* pDC, const CRect& rc, COLORREF clr)
{
    if (clr == COLORREF(-1))
        return;
    pDC->Draw3dRect(rc, clr, clr);
}

// Uses the same COLORREF(-1) "none" rule as Frame, so a missing theme colour leaves the background
// untouched.
void Fill(CDC* pDC, const CRect& rc, COLORREF clr)
{
    if (clr != COLORREF(-1))
        pDC->FillSolidRect(rc, clr);
}

// The control that follows pControl among the visible ones of its collection, or null.
CQTKControl* NextVisible(CQTKControl* pControl)
{
    CQTKControls* controls = pControl->GetControls();
    if (!controls)
        return nullptr;
    // Scans from the start of the collection. It returns null when pControl is not in it, or when
    // no visible non-null control comes after it.
    const int count = controls->GetCount();
    bool found = false;
    for (int i = 0; i < count; ++i) {
        CQTKControl* control = controls->ControlAt(i);
        if (control == pControl) {
            found = true;
            continue;
        }
        if (found && control && control->IsVisible())
            return control;
    }
    return nullptr;
}
}  // namespace

// ---- Split buttons ----------------------------------------------------------------------------

void CQTKRibbonTheme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    CQTKCommandBar* bar = pControl->GetParent();
    const RibbonFacts facts = RibbonFactsOf(bar, pControl);
    // Grouped ribbon buttons use the joined image set. The tall layout is chosen only for
    // standalone buttons whose resolved style puts the caption below the icon.
    const BOOL joined = facts.bInRibbonGroup && facts.bControlsGrouping;
    const BOOL large = !joined && pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow;
    LPCWSTR command, dropDown;
    int offset = 0;
    if (joined) {
        // A button that begins a group or wraps starts a new run, so it takes the left-edge piece;
        // otherwise the centre piece.
        command = (pControl->GetBeginGroup() || pControl->Wrap) ? L"TOOLBARBUTTONSSPECIALSPLITLEFT"
                                                                : L"TOOLBARBUTTONSSPECIALSPLITCENTER";
        CQTKControl* next = NextVisible(pControl);
        // The drop-down half closes the run (right-edge piece) when nothing visible follows, or
        // when the next control starts a group or wraps.
        const BOOL last = !next || next->GetBeginGroup() || next->Wrap;
        dropDown = last ? L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT" : L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER";
        // These images carry one extra band at the top.
        offset = 1;
    } else if (large) {
        command = L"TOOLBARBUTTONSSPLIT50";
        dropDown = L"TOOLBARBUTTONSSPLITDROPDOWN50";
    } else {
        command = L"TOOLBARBUTTONSSPLIT22";
        dropDown = L"TOOLBARBUTTONSSPLITDROPDOWN22";
    }
    const int enabled = pControl->ResolveEnabled();
    // The text colour and mode are set before the image check. They stay on the DC even when the
    // style images are missing and the function returns early.
    pDC->SetTextColor(enabled ? RGB(21, 66, 139) : RGB(141, 141, 141));
    pDC->SetBkMode(TRANSPARENT);
    if (!IsStyleLoaded() || !LoadImage(command) || !LoadImage(dropDown))
        return;

    CRect commandRect = rc, dropRect = rc;
    // Tall buttons put the drop-down strip under the command part. Other buttons put it at the
    // right. Example: rc spanning x 0..40 with m_nSplitDropDownWidth 12 gives a command part of
    // 0..28 and a drop part of 28..40.
    if (large) {
        commandRect.bottom -= GetSplitDropDownHeight();
        dropRect.top = commandRect.bottom;
    } else {
        commandRect.right -= m_nSplitDropDownWidth;
        dropRect.left = commandRect.right;
    }
    const int selected = pControl->GetSelected();
    const BOOL popuped = pControl->IsPopupOpen();
    int s1 = -1, s2 = -1;
    // SplitButtonParts writes an image part index for each half; a value left at -1 means that
    // half is not drawn.
    SplitButtonParts(enabled, selected, pControl->GetPressed(), pControl->ResolveChecked(), popuped, m_bCompact, &s1,
                     &s2);
    // The joined images hold one more part than the standalone ones, which is the extra top band
    // skipped by offset. So the part counts are 7/6 versus 6/5.
    const int commandParts = joined ? 7 : 6, dropParts = joined ? 6 : 5;
    if (s1 >= 0)
        DrawNamedImage(pDC, command, commandRect, s1 + offset, commandParts, 2, TRUE, IsGlass(bar, commandRect));
    if (s2 >= 0)
        DrawNamedImage(pDC, dropDown, dropRect, s2 + offset, dropParts, 2, TRUE, IsGlass(bar, dropRect));
    // Only the side-by-side layouts draw the arrow here. It is centred in the drop-down strip and
    // moved one scaled pixel left. An enabled value of 4 reaches the glyph as 0.
    if (!large)
        DrawDropDownGlyph(pDC, pControl,
                          CPoint(rc.right - m_nSplitDropDownWidth / 2 - DpiScaleHorizontal(1), rc.CenterPoint().y),
                          selected, popuped, enabled == 4 ? 0 : enabled, FALSE);
}

// ---- Combo boxes ------------------------------------------------------------------------------

CSize CQTKRibbonTheme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    // The measuring pass is left entirely to the base manager.
    if (!bDraw)
        return CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
    // The icon font stays selected for the base drawing and the combo text. It is restored on
    // every path before returning.
    CFont* oldFont = pDC->SelectObject(&m_fntIconFont);
    CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, TRUE);
    if (IsStyleLoaded() && LoadImage(L"TOOLBARBUTTONSCOMBODROPDOWN")) {
        CRect field = pComboBox->GetRect();
        // The framed field excludes the label. The button occupies the rightmost
        // GetDropDownButtonWidth pixels of that field.
        field.left += pComboBox->GetLabelWidth();
        CRect button = field;
        button.left = field.right - pComboBox->GetDropDownButtonWidth();
        const COLORREF face = GetControlEditBackColor(pComboBox);
        CQTKCommandBar* bar = pComboBox->GetParent();
        const BOOL onPopup = bar && bar->GetPosition() == qtkBarPopup;
        const int selected = pComboBox->GetSelected();
        const BOOL enabled = pComboBox->ResolveEnabled() != 0;
        int state;
        // The open popup is tested before selection, so a selected combo with its list open still
        // gets state 3. The states index the five parts of the drop-down image.
        if (enabled && pComboBox->IsPopupOpen()) {
            Fill(pDC, field, face);
            Frame(pDC, field, LookupColor(53));
            state = 3;
        } else if (enabled && selected) {
            Fill(pDC, field, face);
            Frame(pDC, field, LookupColor(53));
            if (!pComboBox->IsEditable())
                state = 2;
            else
                state = (pComboBox->IsFocused() || ByKeyboard(selected)) ? 2 : 1;
        } else if (enabled) {
            // On popup bars an idle enabled field is not filled, so the menu background shows
            // through inside the frame.
            if (!onPopup)
                Fill(pDC, field, face);
            Frame(pDC, field, LookupColor(53));
            state = 0;
        } else {
            Fill(pDC, field, LookupColor(15));
            Frame(pDC, field, ByKeyboard(selected) ? LookupColor(53) : m_clrEditBorderDisabled);
            state = 4;
        }
        DrawNamedImage(pDC, L"TOOLBARBUTTONSCOMBODROPDOWN", button, state, 5, 2, FALSE);
        // The text is inset 3 scaled pixels from the left and 1 from top and bottom, and it stops
        // at the button's left edge.
        pComboBox->DrawComboText(pDC, CRect(field.left + DpiScaleHorizontal(3), field.top + DpiScaleVertical(1),
                                            button.left, field.bottom - DpiScaleVertical(1)));
        DrawDropDownGlyph(pDC, pComboBox, button.CenterPoint(), selected, pComboBox->IsPopupOpen(), enabled, FALSE);
        // The alpha fill runs last and covers the whole control rectangle, label included, so
        // everything drawn above is kept on glass.
        if (RibbonFactsOf(bar, pComboBox).bControlOnGlass)
            FillCompositeAlpha(pDC, pComboBox->GetRect());
    }
    pDC->SelectObject(oldFont);
    // A zero size is returned for the drawing pass; only the measuring pass reports a size.
    return CSize(0, 0);
}

// ---- Edit fields ------------------------------------------------------------------------------

CSize CQTKRibbonTheme::DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw)
{
    if (!bDraw)
        return CQTKPaintManager::DrawControlEdit(pDC, pEdit, bDraw);
    CQTKCommandBar* bar = pEdit->GetParent();
    const BOOL onPopup = bar && bar->GetPosition() == qtkBarPopup;
    const int selected = pEdit->GetSelected();
    const BOOL enabled = pEdit->ResolveEnabled() != 0;
    // The text colour is chosen before the base manager draws, so the base text uses it. Popup
    // bars have their own disabled, selected and normal colours.
    if (onPopup)
        pDC->SetTextColor(LookupColor(!enabled ? 35 : selected ? 45 : 44));
    else
        pDC->SetTextColor(LookupColor(enabled ? 46 : 60));
    CQTKPaintManager::DrawControlEdit(pDC, pEdit, TRUE);
    CRect field = QTKEditFieldRect(pEdit);
    const COLORREF face = GetControlEditBackColor(pEdit);
    if (enabled) {
        // The field is filled unless the edit is unselected on a popup bar. That case shows the
        // menu background inside the frame.
        if (selected || !onPopup)
            Fill(pDC, field, face);
        Frame(pDC, field, LookupColor(53));
    } else {
        // A disabled field is narrowed by one scaled pixel on the left before it is filled and
        // framed.
        field.left += DpiScaleHorizontal(1);
        Fill(pDC, field, face);
        Frame(pDC, field, ByKeyboard(selected) ? LookupColor(53) : m_clrEditBorderDisabled);
    }
    if (pEdit->ShowSpinButtons && IsStyleLoaded() && LoadImage(L"TOOLBARBUTTONSPINARROWSVERTICAL")) {
        // The spin column spans from 18 to 1 scaled pixels left of the field's right edge. It is
        // split at the vertical middle and inset 1 pixel top and bottom. Example: top 0 and bottom
        // 22 give up 1..11 and down 11..21.
        const int middle = (field.top + field.bottom) / 2;
        const int left = field.right - DpiScaleHorizontal(18), right = field.right - DpiScaleHorizontal(1);
        const CRect up(left, field.top + DpiScaleVertical(1), right, middle);
        const CRect down(left, middle, right, field.bottom - DpiScaleVertical(1));
        const int pressed = pEdit->GetPressed();
        // Parts 0–4 are the up half and 5–9 the down half. Press or selection code 4 targets the
        // up half and 5 the down half. Each half goes disabled → idle → pressed → its own code →
        // other selection.
        const int upPart = !enabled ? 4 : !selected ? 0 : pressed == 4 ? 3 : selected == 4 ? 2 : 1;
        const int downPart = !enabled ? 9 : !selected ? 5 : pressed == 5 ? 8 : selected == 5 ? 7 : 6;
        DrawNamedImage(pDC, L"TOOLBARBUTTONSPINARROWSVERTICAL", up, upPart, 10, 0, TRUE);
        DrawNamedImage(pDC, L"TOOLBARBUTTONSPINARROWSVERTICAL", down, downPart, 10, 0, TRUE);
        // Spin halves larger than the small arrows take the gallery's larger ones. The arrows are
        // drawn at their images' own size, which no resolution changes: the measure is in device
        // pixels, not scaled.
        const BOOL big = up.Width() > 12 && up.Height() > 12;
        LPCWSTR glyphs = big ? L"CONTROLGALLERYSCROLLARROWGLYPHS" : L"TOOLBARBUTTONSPINARROWGLYPHS";
        // The glyph image has 16 parts. Up arrows use 0–3 and down arrows add 4, each as normal,
        // selected, over and disabled.
        const CSize size = NamedPartSize(glyphs, 16);
        auto arrow = [&](bool over) {
            if (!enabled)
                return 3;
            if (over)
                return 2;
            return selected ? 1 : 0;
        };
        const int upArrow = arrow(selected == 4 || pressed == 4);
        const int downArrow = 4 + arrow(selected == 5 || pressed == 5);
        // The glyph keeps its image size and is centred in the half. Example: a 17×10 half with a
        // 7×4 glyph gives x = left+5 and y = top+3.
        auto centred = [&size](const CRect& rc) {
            const int x = rc.left + (rc.Width() - size.cx) / 2, y = rc.top + (rc.Height() - size.cy) / 2;
            return CRect(x, y, x + size.cx, y + size.cy);
        };
        DrawNamedImage(pDC, glyphs, centred(up), upArrow, 16, 0, TRUE);
        DrawNamedImage(pDC, glyphs, centred(down), downArrow, 16, 0, TRUE);
    }
    // The buddy button is drawn before the glass alpha fill, so that fill covers it as well.
    QTKDrawEditBuddyButton(this, pDC, pEdit);
    if (RibbonFactsOf(bar, pEdit).bControlOnGlass)
        FillCompositeAlpha(pDC, pEdit->GetRect());
    return CSize(0, 0);
}
