// Control layout: how big a control is on a toolbar or in a popup, where its icon, caption,
// shortcut and marks go, and in which colours its text and background are drawn.
#include "toolkit/themes/paint_manager.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/themes/draw_support.h"

namespace
{
// Converts a horizontal length in pixels to the current DPI scale; Y below does the same
// vertically.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

int Max(int a, int b)
{
    return a > b ? a : b;
}

// The ribbon's look backs the controls of a ribbon (those in its groups, on the ribbon or in a
// group's popup, and those on the bar itself) when it can: the buttons of a grouped group are one
// joined strip there. TRUE when that is all the background the control gets.
BOOL RibbonDrewControlBackground(CQTKRibbonPaintManager* pRibbon, CDC* pDC, CQTKControl* pControl)
{
    // FALSE when there is no ribbon look; the caller then draws the background itself.
    if (!pRibbon)
        return FALSE;
    CQTKCommandBar* bar = pControl->GetParent();
    if (!pControl->RibbonGroup && !(bar && bar->IsRibbonBar()))
        return FALSE;
    return pRibbon->DrawSegmentedGroupButton(pDC, pControl);
}

// A control with no parent bar is treated as being on a normal bar; BarPosition below then falls
// back to the top.
int BarType(CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl->GetParent();
    return bar ? bar->GetType() : qtkBarTypeNormal;
}

int BarPosition(CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl->GetParent();
    return bar ? bar->GetPosition() : qtkBarTop;
}

bool IsPopupType(int nType)
{
    return nType == qtkControlPopup || nType == qtkControlButtonPopup || nType == qtkControlSplitButtonPopup;
}

// A menu's title on a menu bar opens its menu like any popup, but users read it as a menu, not as
// a drop-down button: it carries no drop-down glyph there (nor room for one).
bool ShowsDropDownGlyph(CQTKControl* pControl)
{
    return IsPopupType(pControl->GetType()) && BarType(pControl) != qtkBarTypeMenuBar;
}

// The custom shortcut chain: the control's own custom text, its action's, else the text after the
// tab of the caption.
CString CustomShortcutText(CQTKControl* pControl)
{
    if (!pControl->CustomShortcutText.IsEmpty())
        return pControl->CustomShortcutText;
    if (CQTKControlAction* action = pControl->GetAction()) {
        if (!action->GetCustomShortcutText().IsEmpty())
            return action->GetCustomShortcutText();
    }
    // Falls back to the text taken from the caption, which may be empty; callers then resolve the
    // shortcut another way.
    return pControl->ShortcutTextAuto;
}

// The enabled state of a split button popup's command part: 5 disables only the drop-down part.
BOOL CommandPartEnabled(CQTKControl* pControl)
{
    // Any other nonzero value counts as enabled and 0 as disabled.
    const int enabled = pControl->ResolveEnabled();
    if (pControl->GetType() == qtkControlSplitButtonPopup && enabled == 5)
        return TRUE;
    return enabled != 0;
}
}  // namespace

COLORREF CQTKPaintManager::GetControlTextColor(CQTKControl* pControl)
{
    int enabled = pControl->ResolveEnabled();
    // For split button popups, one resolved value colours the text as disabled: 4 with the
    // caption-below style, else 5. Every other value collapses to 0 or 1.
    if (pControl->GetType() == qtkControlSplitButtonPopup) {
        const int disabledValue = pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow ? 4 : 5;
        enabled = enabled == disabledValue ? 0 : (enabled != 0);
    }
    const int barType = BarType(pControl), position = BarPosition(pControl);
    const int type = pControl->GetType();
    // Outside popups, check boxes and radio buttons get plain enabled or disabled text, ignoring
    // the selected, pressed, checked and open states.
    if ((type == qtkControlCheckBox || type == qtkControlRadioButton) && barType != qtkBarTypePopup)
        return GetRectangleTextColor(FALSE, FALSE, enabled != 0, FALSE, FALSE, barType, position);
    return GetRectangleTextColor(pControl->GetSelected(), pControl->GetPressed(), enabled != 0,
                                 pControl->ResolveChecked(), pControl->IsPopupOpen(), barType, position);
}

// The ribbon look is tried first, then the custom background hook; only if neither drew does the
// standard state rectangle get painted.
void CQTKPaintManager::DrawControlEntry(CDC* pDC, CQTKControl* pControl)
{
    if (RibbonDrewControlBackground(m_pRibbonPaintManager, pDC, pControl))
        return;
    if (DrawCustomControlBackground(pDC, pControl))
        return;
    DrawRectangle(pDC, pControl->GetRect(), pControl->GetSelected(), pControl->GetPressed(),
                  pControl->ResolveEnabled() != 0, pControl->ResolveChecked(), pControl->IsPopupOpen(),
                  BarType(pControl), BarPosition(pControl));
}

COLORREF CQTKPaintManager::GetControlEditBackColor(CQTKControl* pControl)
{
    // Chooses one of two palette entries by the enabled state.
    return LookupColor(pControl->ResolveEnabled() ? 5 : 15);
}

// Takes the command part of a split button by cutting the drop-down part off its rect. In popups
// this is the right strip; with captions below it is the bottom strip, or the left strip for
// vertical text; otherwise it is the right strip plus one pixel.
CRect CQTKPaintManager::GetSplitButtonCommandRect(CQTKControl* pControl)
{
    CRect rc = pControl->GetRect();
    if (BarType(pControl) == qtkBarTypePopup) {
        rc.right -= m_nPopupSplitWidth;
    } else if (pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow) {
        if (GetControlTextOrientation(pControl) == 1)
            rc.left += GetSplitDropDownHeight();
        else
            rc.bottom -= GetSplitDropDownHeight();
    } else {
        rc.right -= m_nSplitDropDownWidth + 1;
    }
    return rc;
}

CSize CQTKPaintManager::GetPopupIconColumnSize(CQTKCommandBar* pBar)
{
    const CSize icon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    // With a row height of 22 and 16 × 16 icons at 100%: width 4 + 22 = 26, height Max(22, 22) =
    // 22.
    return CSize(X(4) + Max(m_nPopupRowHeight, icon.cx), Max(m_nPopupRowHeight, icon.cy + Y(6)));
}

int CQTKPaintManager::GetPopupBarGripperWidth(CQTKCommandBar* pBar)
{
    // Only popup bars have a gripper column.
    if (!pBar || pBar->GetType() != qtkBarTypePopup)
        return 0;
    // A double-gripper popup shows a check column beside the icon column.
    const BOOL doubleGripper =
        pBar->IsKindOf(RUNTIME_CLASS(CQTKPopupBar)) && static_cast<CQTKPopupBar*>(pBar)->DoubleGripper;
    // One scaled pixel plus one or two icon columns: a 26-pixel column gives 27, or 53 for a
    // double gripper.
    return X(1) + (doubleGripper ? 2 : 1) * GetPopupIconColumnSize(pBar).cx;
}

// A positive Width or Height on the control overrides the computed size. On vertical bars the axes
// swap, so Height sets x and Width sets y. Example: Width 80, computed (24, 60), vertical → (24,
// 80).
CSize CQTKPaintManager::ControlSizeOverride(CQTKControl* pControl, int cx, int cy, BOOL bVertical)
{
    const int width = pControl->Width, height = pControl->Height;
    if (!bVertical)
        return CSize(width > 0 ? width : cx, height > 0 ? height : cy);
    return CSize(height > 0 ? height : cx, width > 0 ? width : cy);
}

CSize CQTKPaintManager::ControlIconSize(CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl->GetParent();
    // Caption-below buttons outside popups use the bar's large icon size; all others use the
    // control's own icon size.
    if (bar && bar->GetType() != qtkBarTypePopup && pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow)
        return bar->ResolveLargeIconSize(m_bAutoIconSize);
    return pControl->GetIconSize();
}

int CQTKPaintManager::ControlRowHeight()
{
    return Max(m_nControlHeight, 18);
}

CSize CQTKPaintManager::DrawControlByType(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    // The combo-box and edit classes derive from the control as their only base, so the control
    // pointer is theirs too.
    if (pControl->GetType() == qtkControlEdit)
        return DrawControlEdit(pDC, reinterpret_cast<CQTKControlEdit*>(pControl), bDraw);
    if (pControl->GetType() == qtkControlComboBox)
        return DrawControlComboBox(pDC, reinterpret_cast<CQTKControlComboBox*>(pControl), bDraw);
    // Other controls are laid out as popup rows or as toolbar buttons, according to their bar.
    if (BarType(pControl) == qtkBarTypePopup)
        return DrawControlPopupParent(pDC, pControl, bDraw);
    return DrawControlToolBarParent(pDC, pControl, bDraw);
}

// szA.cx is the width of the icon cell and szB.cy its height. When bBeside is set, the caption
// goes after the cell horizontally or below it vertically. Example, horizontal, beside, narrow
// spacing: cell 22, caption 40 × 15 → (22 + 40 + 3, Max(22, 21)) = (65, 22).
CSize CQTKPaintManager::GetControlCaptionLayout(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw,
                                                BOOL bDropDown, CSize szA, CSize szB, BOOL bBeside)
{
    const int a = szA.cx, b = szB.cy;
    const BOOL vertical = GetControlTextOrientation(pControl) == 1;
    CRect rcCaption = rc;
    if (!vertical) {
        if (bBeside)
            rcCaption.left += m_bWideCaptionSpacing ? a : a - X(1);
        const CSize caption = DrawControlCaption(pDC, pControl, rcCaption, bDraw, FALSE, !bBeside, bDropDown);
        const int height = Max(b, caption.cy + Y(6));
        if (bBeside)
            return CSize(a + caption.cx + X(m_bWideCaptionSpacing ? 4 : 3), height);
        // Without an icon beside it, the caption gets 4 pixels of padding on each side.
        return CSize(caption.cx + X(8), height);
    }
    if (bBeside)
        rcCaption.top += b;
    const CSize caption = DrawControlCaption(pDC, pControl, rcCaption, bDraw, TRUE, !bBeside, bDropDown);
    const int width = Max(a, caption.cx + X(6));
    if (bBeside)
        return CSize(width, caption.cy + Y(3) + a);
    return CSize(width, caption.cy + Y(8));
}

// Measures the control with bDraw FALSE, or measures and draws it with bDraw TRUE. When measuring,
// rc is empty, so the positions worked out are never used and only the returned size counts.
CSize CQTKPaintManager::DrawControlToolBarParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    QTKFontScope font(pDC, GetControlFont(pControl));
    const CRect rc = bDraw ? pControl->GetRect() : CRect(0, 0, 0, 0);
    const BOOL vertical = GetControlTextOrientation(pControl) == 1;
    CQTKCommandBar* bar = pControl->GetParent();
    const int type = pControl->GetType();
    const int style = pControl->ResolveStyle();

    const CSize icon = ControlIconSize(pControl);
    CSize button;
    if (style == qtkButtonIconAndCaptionBelow) {
        // Caption-below buttons are sized from their large icon, or from three control heights
        // when a fixed height is set. Example: fixed height 22 → cy 66, cx Max(42, 40) = 42.
        button.cy = m_nControlHeight < 1 ? GetSplitDropDownHeight() + Y(7) + icon.cy : 3 * m_nControlHeight;
        button.cx = Max(X(42), X(2 * Max(m_nControlHeight, 18) - 4));
    } else if (pControl->Width > 0 || pControl->Height > 0) {
        // An explicit control size, swapped on vertical bars to match ControlSizeOverride.
        button = vertical ? CSize(pControl->Height, pControl->Width) : CSize(pControl->Width, pControl->Height);
    } else if (bar && (bar->ButtonSize.cx != 0 || bar->ButtonSize.cy != 0)) {
        button = bar->ButtonSize;
    } else {
        button = pControl->GetButtonSize();
    }

    // No icon for the caption-only style, or for an automatic-style popup. An icon also needs an
    // icon ID or a command ID.
    BOOL wantsIcon = style != qtkButtonCaption && !(style == qtkButtonAutomatic && type == qtkControlPopup);
    wantsIcon = wantsIcon && (pControl->GetIconId() != 0 || pControl->GetID() != 0);
    CQTKImageManagerIcon* pIcon = wantsIcon ? pControl->GetImage(icon.cx) : nullptr;
    const CSize iconSize = pIcon ? FitControlIconSize(pIcon, icon.cx, icon.cy, pControl, button.cx, button.cy)
                                 : CSize(0, 0);

    const int selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    const BOOL enabled = CommandPartEnabled(pControl), checked = pControl->ResolveChecked(),
               popuped = pControl->IsPopupOpen();
    // The background goes down before any icon or caption, and the text colour is set once for the
    // captions drawn after it.
    if (bDraw) {
        if (pControl->IsSystemPopupButton()) {
            // The look has painted this button's face already.
        } else if (type != qtkControlSplitButtonPopup) {
            DrawControlEntry(pDC, pControl);
        } else if (!RibbonDrewControlBackground(m_pRibbonPaintManager, pDC, pControl)) {
            DrawSplitButtonFrame(pDC, pControl, rc);
        }
        pDC->SetTextColor(GetControlTextColor(pControl));
    }
    const BOOL hasCaption = pControl->IsCaptionVisible() && !pControl->GetCaption().IsEmpty();

    // Captions below the icons, as the bar asks.
    if (bar && bar->ResolveTextBelowIcons() && pIcon && style != qtkButtonIconAndCaptionBelow) {
        QTKFontScope regular(pDC, m_fntRegularFont.GetFont());
        CRect rcCaption = rc;
        // Leaves out the split drop-down strip, so the icon centres over the command part only.
        if (type == qtkControlSplitButtonPopup)
            rcCaption.right -= m_nSplitDropDownWidth;
        if (bDraw) {
            const CPoint pt((rcCaption.left + rcCaption.right - iconSize.cx) / 2, rc.top + Y(4));
            DrawImage(pDC, pt, iconSize, pIcon, selected, pressed, enabled, checked, popuped, TRUE);
            // The caption starts just under the icon; when measuring, only the caption's size is
            // used.
            rcCaption.top = pt.y + iconSize.cy;
        }
        const CSize caption =
            DrawControlCaption(pDC, pControl, rcCaption, bDraw, FALSE, TRUE, ShowsDropDownGlyph(pControl));
        // Example: button 23 × 22 and caption 30 × 15 → height 37, width Max(23, 40) = 40. A split
        // button would add 11, and the width never falls below the height.
        int height = button.cy + caption.cy;
        int width = Max(button.cx, caption.cx + X(10));
        if (type == qtkControlSplitButtonPopup)
            width += X(11);
        if (width < height)
            width = height;
        return ControlSizeOverride(pControl, width, height, FALSE);
    }

    // A large icon with its caption below it.
    if (style == qtkButtonIconAndCaptionBelow) {
        if (bDraw && pIcon)
            DrawImage(pDC, CPoint((rc.left + rc.right - iconSize.cx) / 2, rc.top + Y(3)), iconSize, pIcon, selected,
                      pressed, enabled, checked, popuped, TRUE);
        CRect rcCaption = rc;
        rcCaption.top += Y(3) + iconSize.cy;
        if (type == qtkControlSplitButtonPopup)
            rcCaption.bottom = rc.bottom;
        const CSize caption = hasCaption ? DrawTwoLineCaption(pDC, pControl, rcCaption, bDraw, vertical,
                                                              ShowsDropDownGlyph(pControl))
                                         : CSize(0, 0);
        const int width = Max(button.cx, caption.cx + X(8));
        // Example: 32-pixel icon with a 30-pixel two-line caption → Max(button.cy, 3 + 32 + 30 +
        // 6) = 71 high.
        const int height = Max(button.cy, Y(3) + iconSize.cy + caption.cy + Y(6));
        return ControlSizeOverride(pControl, width, height, vertical);
    }

    if (bDraw && pIcon) {
        CPoint pt;
        if (vertical)
            pt = CPoint((rc.left + rc.right - iconSize.cx) / 2, rc.top + Y(3));
        else
            pt = CPoint(rc.left + X(3), (rc.top + rc.bottom - iconSize.cy) / 2);
        // A button showing only its icon centres it in both directions.
        if ((type == qtkControlButton || type == qtkControlButtonPopup) && !hasCaption)
            pt = CPoint((rc.left + rc.right - iconSize.cx) / 2, (rc.top + rc.bottom - iconSize.cy) / 2);
        DrawImage(pDC, pt, iconSize, pIcon, selected, pressed, enabled, checked, popuped, TRUE);
    }
    // The icon's cell: 3 pixels of space on each side along the text.
    const CSize cell = pIcon ? (vertical ? CSize(button.cx, iconSize.cy + Y(6)) : CSize(iconSize.cx + X(6), button.cy))
                             : CSize(0, 0);
    // Captions sit beside the icon except in popup bars.
    const BOOL beside = !bar || bar->GetType() != qtkBarTypePopup;
    CSize size;
    switch (type) {
    case qtkControlPopup:
        if (pIcon) {
            if (hasCaption) {
                size = GetControlCaptionLayout(pDC, pControl, rc, bDraw, ShowsDropDownGlyph(pControl), cell, cell,
                                               beside);
            } else if (!ShowsDropDownGlyph(pControl)) {
                // On a menu bar there is no glyph, so the icon cell alone is the size.
                size = cell;
            } else {
                if (bDraw) {
                    const CPoint pt = vertical ? CPoint(rc.CenterPoint().x, rc.bottom - Y(7))
                                               : CPoint(rc.right - X(7), rc.CenterPoint().y);
                    DrawDropDownGlyph(pDC, pControl, pt, selected, popuped, enabled, vertical);
                }
                // Adds 7 pixels along the text direction for the drop-down glyph.
                size = vertical ? CSize(cell.cx, cell.cy + Y(7)) : CSize(cell.cx + X(7), cell.cy);
            }
        } else {
            const CSize caption =
                DrawControlCaption(pDC, pControl, rc, bDraw, vertical, TRUE, ShowsDropDownGlyph(pControl));
            // One command ID gets wider padding: 14 and 10 pixels instead of 6 and 6.
            size = pControl->GetID() == 9122 ? CSize(caption.cx + X(14), caption.cy + Y(10))
                                             : CSize(caption.cx + X(6), caption.cy + Y(6));
        }
        break;
    case qtkControlSplitButtonPopup:
        if (hasCaption) {
            CRect command = rc;
            command.right -= m_nSplitDropDownWidth;
            // The caption is laid out in the command part only; the drop-down width is added back
            // below for every split button.
            size = GetControlCaptionLayout(pDC, pControl, command, bDraw, FALSE, cell, cell, beside);
        } else {
            size = pIcon ? cell : CSize(X(18), Y(18));
        }
        size.cx += m_nSplitDropDownWidth;
        break;
    case qtkControlComboBox:
    case qtkControlEdit:
    case qtkControlCustom:
        // These report no size here; combo boxes and edits are routed to their own routines by
        // DrawControlByType. A positive Width or Height can still apply through
        // ControlSizeOverride.
        size = CSize(0, 0);
        break;
    case qtkControlCheckBox:
    case qtkControlRadioButton: {
        const BOOL radio = type == qtkControlRadioButton;
        // Calling the mark routines with an empty rect and no drawing only returns the mark's
        // size.
        const CSize mark = radio ? DrawRadioButtonMark(pDC, CRect(0, 0, 0, 0), FALSE, FALSE, FALSE, 0, TRUE)
                                 : DrawControlCheckBoxMark(pDC, pControl, CRect(0, 0, 0, 0), FALSE);
        CRect box = vertical ? CRect(CPoint((rc.left + rc.right - mark.cx) / 2, rc.top + Y(3)), mark)
                             : CRect(CPoint(rc.left + X(3), (rc.top + rc.bottom - mark.cy) / 2), mark);
        if (bDraw) {
            if (radio)
                DrawRadioButtonMark(pDC, box, TRUE, selected, pressed, checked, pControl->ResolveEnabled() != 0);
            else
                DrawControlCheckBoxMark(pDC, pControl, box, TRUE);
        }
        // The caption starts after the mark, with 3 pixels before it and 5 after it.
        const CSize offset = vertical ? CSize(0, Y(3) + mark.cy + Y(5)) : CSize(X(3) + mark.cx + X(5), 0);
        CRect rcCaption = rc;
        rcCaption.left += offset.cx;
        rcCaption.top += offset.cy;
        const CSize caption =
            GetControlCaptionLayout(pDC, pControl, rcCaption, bDraw, FALSE, CSize(0, 0), CSize(0, 0), TRUE);
        if (bDraw && (selected == 2 || selected == 3)) {
            // The keyboard's focus: the caption's area, dotted in the text colour.
            const COLORREF oldText = pDC->SetTextColor(LookupColor(18));
            const COLORREF oldBack = pDC->SetBkColor(LookupColor(15));
            CRect focus = rcCaption;
            if (vertical)
                focus.bottom = focus.top + caption.cy;
            else
                focus.right = focus.left + caption.cx;
            ::DrawFocusRect(pDC->GetSafeHdc(), &focus);
            // Restores the colours so that later drawing keeps the control's text colour.
            pDC->SetBkColor(oldBack);
            pDC->SetTextColor(oldText);
        }
        size = vertical ? CSize(Max(mark.cx, caption.cx), offset.cy + caption.cy)
                        : CSize(offset.cx + caption.cx, Max(mark.cy, caption.cy));
        break;
    }
    default:
        if (hasCaption && pIcon) {
            size = GetControlCaptionLayout(pDC, pControl, rc, bDraw, FALSE, cell, cell, beside);
        } else if (hasCaption) {
            // No icon to sit beside: the caption is centred in the button, which keeps at least
            // the 18 x 18 of an empty cell and the bar's button height.
            const CSize empty(X(18), Max(Y(18), vertical ? button.cx : button.cy));
            size = GetControlCaptionLayout(pDC, pControl, rc, bDraw, FALSE, empty, empty, FALSE);
        } else
            size = pIcon ? cell : button;
        break;
    }
    return ControlSizeOverride(pControl, size.cx, size.cy, vertical);
}

// Lays out one popup row. It reserves the icon column, draws a right-aligned shortcut, caps the
// caption before the shortcut or the submenu/split area, and draws the caption with an optional
// wrapped description. It returns the row size, or the control's explicit Width/Height.
CSize CQTKPaintManager::DrawControlPopupParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    CQTKCommandBar* bar = pControl->GetParent();
    const CRect rc = bDraw ? pControl->GetRect() : CRect(0, 0, 0, 0);
    const int type = pControl->GetType();
    const CSize cell = GetPopupIconColumnSize(bar);
    int column = GetPopupBarGripperWidth(bar) - X(1);
    // A label with no image loses the icon column when popup icons are hidden.
    if (type == qtkControlLabel && !m_bShowPopupIcons && !pControl->GetImage(0))
        column = 0;
    CRect rcCaption(rc.left + column + m_nPopupTextGap, rc.top, rc.right, rc.bottom);
    CRect rcShortcut(rc.left + column + X(8), rc.top, rc.right - X(19), rc.bottom);
    const BOOL cues = QTKKeyboardCuesShown(this, pControl);
    const int selected = pControl->GetSelected();
    const BOOL enabled = pControl->ResolveEnabled() != 0;

    int shortcutWidth = 0;
    if (type == qtkControlButton || type == qtkControlCheckBox) {
        // Only buttons and check boxes show a shortcut: the custom chain first, then the resolved
        // shortcut text.
        CString shortcut = CustomShortcutText(pControl);
        if (shortcut.IsEmpty())
            shortcut = pControl->ResolveShortcutText();
        if (!shortcut.IsEmpty()) {
            CRect measured(0, 0, 0, 0);
            // Measured first with an empty rect to get the width. The caption then stops 19 pixels
            // before the shortcut's start, and those 19 pixels count in the row width.
            shortcutWidth = DrawControlText(pDC, shortcut, measured, DT_RIGHT, FALSE, selected, enabled).cx;
            if (bDraw)
                DrawControlText(pDC, shortcut, rcShortcut, DT_RIGHT, TRUE, selected, enabled);
            rcCaption.right = rcShortcut.right - shortcutWidth - X(19);
            shortcutWidth += X(19);
        }
    } else if (type == qtkControlPopup || type == qtkControlButtonPopup) {
        // Submenu entries keep a cell-wide strip at the right, free of the caption.
        rcCaption.right = rc.right - cell.cx;
    } else if (type == qtkControlSplitButtonPopup) {
        rcCaption.right = rc.right - m_nPopupSplitWidth;
    }

    CString caption = pControl->GetCaption();
    if (bar && bar->IsRightToLeft())
        AdjustRightToLeftCaption(caption);
    // With keyboard cues hidden, ampersands are stripped and DT_NOPREFIX is set, so no mnemonic
    // underline appears.
    if (!cues)
        caption = RemoveAmpersands(caption);
    UINT format = DT_END_ELLIPSIS | (cues ? 0 : DT_NOPREFIX);
    // A combo box in a popup shows its label as disabled.
    const BOOL captionEnabled = type == qtkControlComboBox ? FALSE : enabled;
    CSize text(0, 0);
    const CString description = pControl->GetDescription();
    if (pControl->ResolveStyle() == qtkButtonCaptionAndDescription && !description.IsEmpty()) {
        CSize line(0, 0), lines(0, 0);
        {
            // Scoped so the bold font is restored before the description is drawn.
            QTKFontScope bold(pDC, m_fntBoldFont.GetFont());
            CRect measured(0, 0, 0, 0);
            line = DrawControlText(pDC, caption, measured, format, FALSE, selected, captionEnabled);
            if (bDraw) {
                CRect first(rcCaption.left, rc.top + Y(5), rcCaption.right, rc.top + Y(5) + line.cy);
                DrawControlText(pDC, caption, first, format, TRUE, selected, captionEnabled);
            }
        }
        // The description wraps below the caption over two lines, up to 10 pixels before the edge.
        if (bDraw) {
            // The description box is two caption lines tall, starting under the caption's line.
            CRect body(rcCaption.left, rc.top + Y(5) + line.cy, rc.right - X(10), rc.top + Y(5) + 3 * line.cy);
            CString plain = description;
            pDC->DrawText(plain, &body, DT_WORDBREAK | DT_NOPREFIX | g_nQTKDrawTextRTLFlags);
        }
        // The description always counts as two caption lines high and adds nothing to the width.
        lines = CSize(0, 2 * line.cy);
        text = CSize(Max(line.cx, lines.cx), line.cy + lines.cy);
    } else {
        CRect measured(0, 0, 0, 0);
        text = DrawControlText(pDC, caption, measured, format, FALSE, selected, captionEnabled);
        if (bDraw)
            DrawControlText(pDC, caption, rcCaption, format, TRUE, selected, captionEnabled);
    }

    // Example: 32 + gap 10 + column 26 + caption 60 + shortcut 50 = 178 pixels.
    int width = X(32) + m_nPopupTextGap + column + text.cx + shortcutWidth;
    int height = cell.cy;
    if (pControl->ResolveStyle() == qtkButtonCaptionAndDescription && !description.IsEmpty())
        height = Max(height, text.cy + Y(19));
    // Explicit sizes are used as they are, never swapped, since popup rows are not vertical.
    return CSize(pControl->Width > 0 ? pControl->Width : width, pControl->Height > 0 ? pControl->Height : height);
}
