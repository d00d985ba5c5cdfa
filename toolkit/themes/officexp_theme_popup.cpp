// The flat look of menu items and what sits in them: the icon column, check glyphs, split lines,
// submenu arrows and label rows; icons in their states; the flat check boxes and radio buttons;
// the command list of the customisation dialogs.
#include "toolkit/themes/officexp_theme.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/draw_support.h"
#include "toolkit/themes/mark_color.h"

namespace
{
// Colour indices handed to LookupColor, RectangleByIndex and LineByIndex; they must match the
// entries of the look's colour table that these calls read.
enum : int {
    kWindow = 5,
    kFace = 15,
    kShadow = 16,
    kInk = 18,
    kHotFill = 31,
    kHotBorder = 32,
    kPressedFill = 33,
    kDisabledFrame = 35,
    kCheckedFill = 36,
    kSilhouette = 40,
    kMenuFace = 41,
    kSelectedText = 45,
    kText = 46,
    kHighlightText = 47,
    kDisabledRadio = 51,
    kMarkFrame = 52,
    kLabelFace = 56,
};

// Bar type and position passed to DrawRectangle and GetRectangleTextColor so that items are shaded
// as in a popup bar; kPopupBar is also compared with a bar's own type to find popup bars.
const int kPopupBar = 2;
const int kPopupPosition = 5;

// Scales a design-size pixel count by the horizontal DPI factor, as Y does vertically; most
// offsets below go through them so the layout grows with the display.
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

// The three control types that open a submenu, and so get an arrow in menus and in the command
// list.
bool IsPopupType(int nType)
{
    return nType == qtkControlPopup || nType == qtkControlButtonPopup || nType == qtkControlSplitButtonPopup;
}

// The enabled state of a menu item: a split item whose drop-down part alone is enabled (5)
// counts as disabled.
BOOL MenuItemEnabled(CQTKControl* pControl)
{
    // ResolveEnabled can give values other than 0 and 1; apart from the split case every non-zero
    // value counts as enabled.
    const int enabled = pControl->ResolveEnabled();
    if (pControl->GetType() == qtkControlSplitButtonPopup && enabled == 5)
        return FALSE;
    return enabled != 0;
}

// A raster icon without its own alpha channel: the only kind the one-colour silhouettes suit.
bool IsPlainBitmapIcon(CQTKImageManagerIcon* pIcon)
{
    return pIcon->IsRaster() && !pIcon->IsAlphaImage();
}

// True when the control has a positive icon id or a non-zero command id, or its action has a
// positive icon id; a null action counts as none. Only then is an image looked up.
bool HasIconOrCommand(CQTKControl* pControl)
{
    if (pControl->GetIconId() > 0 || pControl->GetID() != 0)
        return true;
    CQTKControlAction* action = pControl->GetAction();
    return action && action->GetIconId() > 0;
}

// Border and fill of a flat check box or radio of an enabled control.
void MarkColours(BOOL bSelected, BOOL bPressed, int& nBorder, int& nFill)
{
    // Selected and pressed together take the pressed fill, either one alone takes the hot fill,
    // and neither keeps the plain mark frame on the window colour; both active cases share the hot
    // border.
    if (bSelected && bPressed) {
        nBorder = kHotBorder;
        nFill = kPressedFill;
    } else if (bSelected || bPressed) {
        nBorder = kHotBorder;
        nFill = kHotFill;
    } else {
        nBorder = kMarkFrame;
        nFill = kWindow;
    }
}
}  // namespace

// ---- Menu items -------------------------------------------------------------------------------

CSize CQTKCommandBarsOfficeXPTheme::DrawControlPopupParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    // The font scope covers both passes, so measuring and drawing use the same control font.
    QTKFontScope font(pDC, GetControlFont(pControl));
    if (!bDraw)
        return CQTKPaintManager::DrawControlPopupParent(pDC, pControl, FALSE);

    CQTKCommandBar* bar = pControl->GetParent();
    const int type = pControl->GetType();
    // Caption-only style hides the icon but still lets the check frame and glyph be drawn.
    const BOOL showImage = pControl->ResolveStyle() != qtkButtonCaption;
    const int selected = pControl->GetSelected();
    const BOOL enabled = MenuItemEnabled(pControl);
    const int checked = pControl->ResolveChecked();
    const BOOL barHasGripper = bar && bar->HasGripper();
    // The double gripper is read only from popup bars; a null bar gives neither gripper.
    const BOOL doubleGripper = bar && bar->GetType() == kPopupBar && PopupBarFactsOf(bar).bDoubleGripper;
    const CRect rc = pControl->GetRect();

    const CSize icon = ControlIconSize(pControl);
    // The check frame is the icon plus 4 scaled pixels each way, and the cell is the larger of
    // icon width and row height plus 4: a 16-pixel icon with a 22-pixel row at 100% gives a 20x20
    // frame in a 26-pixel cell.
    const CSize box(icon.cx + X(4), icon.cy + Y(4));
    const int cellWidth = Max(icon.cx, m_nPopupRowHeight) + X(4);
    const int columnWidth = GetPopupBarGripperWidth(bar);

    // pIcon can still be null when GetImage finds nothing, and later steps check for that.
    CQTKImageManagerIcon* pIcon = showImage && HasIconOrCommand(pControl) ? pControl->GetImage(icon.cx) : nullptr;

    // A rarely used command, shown because the menu was expanded, sits on the darker column.
    if (pControl->HiddenCommand && rc.left < columnWidth)
        FillPopupIconColumn(pDC, rc.left - 1, rc.top, columnWidth, rc.Height(), TRUE);

    // Exactly one background is painted: none for system popup buttons, the label face for labels,
    // the item rectangle for the rest.
    if (pControl->IsSystemPopupButton()) {
        // The look has painted this button's face already.
    } else if (type == qtkControlLabel) {
        CRect label = rc;
        // A label starts after the icon column only when popup icons are shown, the bar has a
        // gripper and the column reaches the item's left edge.
        if (m_bShowPopupIcons && barHasGripper && columnWidth >= rc.left)
            label.left += columnWidth;
        FillPopupLabelEntry(pDC, label);
    } else {
        DrawRectangle(pDC, rc, selected, FALSE, enabled, FALSE, FALSE, kPopupBar, kPopupPosition);
    }

    // The split divider is drawn after the background so the background does not paint over it.
    if (type == qtkControlSplitButtonPopup)
        DrawPopupSplitLine(pDC, pControl);

    CRect cell(rc.left, rc.top, rc.left + cellWidth, rc.bottom);
    // Without a gripper column the cell moves right by half the text gap.
    if (!barHasGripper)
        cell.OffsetRect(m_nPopupTextGap / 2, 0);
    // Centres the check frame in the cell: a 26x24 cell with a 20x20 frame puts the frame 3 pixels
    // in and 2 down.
    const CRect iconBox(CPoint(cell.left + (cell.Width() - box.cx) / 2, cell.top + (cell.Height() - box.cy) / 2),
                        box);
    // With the double gripper the check stays in the first cell and the icon moves to the second.
    CRect iconCell = cell;
    if (doubleGripper)
        iconCell.OffsetRect(cellWidth, 0);

    // The checked frame is drawn before the icon so the icon lands on top of it.
    if (checked)
        DrawControlImageFrame(pDC, iconBox, selected, FALSE, enabled, checked, FALSE, kPopupBar, kPopupPosition,
                              pControl->GetID());

    if (pIcon) {
        // Fits the icon into its cell, then centres it; the point may be moved again for
        // mirroring.
        const CSize size = FitControlIconSize(pIcon, icon.cx, icon.cy, pControl, iconCell.Width(), iconCell.Height());
        CPoint pt(iconCell.left + (iconCell.Width() - size.cx) / 2, iconCell.top + (iconCell.Height() - size.cy) / 2);
        const DWORD layout = ::GetLayout(pDC->GetSafeHdc());
        // Unmirroring needs all four conditions: an RTL layout, the look's option, a vector icon,
        // and a bar whose client width gives the mirror axis.
        const BOOL unmirror = (layout & LAYOUT_RTL) && m_bUnmirroredVectorIcons && pIcon->IsVector() && bar;
        if (unmirror) {
            // A vector icon would come out mirrored: draw it unmirrored at the mirrored place.
            CRect client(0, 0, 0, 0);
            ::GetClientRect(bar->GetSafeHwnd(), &client);
            // Mirrors x across the client: in a 200-pixel client a 16-pixel icon at x 10 is drawn
            // at 174.
            pt.x = client.right - pt.x - size.cx;
            ::SetLayout(pDC->GetSafeHdc(), 0);
        }
        DrawImage(pDC, pt, size, pIcon, selected, FALSE, enabled, checked, FALSE, FALSE);
        // Restores the saved layout so the glyph, arrow and caption that follow are still drawn
        // mirrored.
        if (unmirror)
            ::SetLayout(pDC->GetSafeHdc(), layout);
    }

    // The glyph shows the check when there is no icon to carry it, or when the double gripper has
    // moved the icon to the second cell; it sits 3 pixels inside the frame.
    if (checked && (!pIcon || doubleGripper)) {
        CRect glyph = iconBox;
        glyph.DeflateRect(X(3), Y(3));
        DrawPopupCheckGlyph(pDC, glyph, type == qtkControlRadioButton, enabled, selected);
    }

    // Text colour and transparent mode are set before the arrow and the base's caption, so both
    // use them.
    pDC->SetTextColor(GetControlTextColor(pControl));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (IsPopupType(type))
        DrawPopupArrow(pDC, pControl);

    // The base draws the caption and supplies the size this method returns.
    const CSize size = CQTKPaintManager::DrawControlPopupParent(pDC, pControl, TRUE);
    pDC->SetBkMode(oldMode);
    return size;
}

void CQTKCommandBarsOfficeXPTheme::DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled,
                                                       BOOL /*bSelected*/)
{
    // Disabled marks use the silhouette colour index whatever the item's state; the selected flag
    // is never read.
    if (!bEnabled) {
        if (bRadio)
            DrawBulletMark(pDC, rc, FALSE, kSilhouette);
        else
            DrawCheckMark(pDC, rc, FALSE, kSilhouette);
        return;
    }
    // Black ink unless the checked fill is too dark for it; handed to the look's own marks by value.
    const BOOL black = CQTKColorManager::HasContrast(LookupColor(kCheckedFill), RGB(0, 0, 0), TRUE, 50);
    const COLORREF ink = QTKMarkColorValue(black ? RGB(0, 0, 0) : RGB(255, 255, 255));
    if (bRadio)
        DrawBulletMark(pDC, rc, FALSE, ink);
    else
        DrawCheckMark(pDC, rc, FALSE, ink);
}

void CQTKCommandBarsOfficeXPTheme::DrawPopupSplitLine(CDC* pDC, CQTKControl* pControl)
{
    const CRect rc = pControl->GetRect();
    const int split = m_nPopupSplitWidth;
    const int selected = pControl->GetSelected();
    const BOOL enabled = MenuItemEnabled(pControl);
    // An open, selected, enabled split item gets its whole drop-down part, the split width at the
    // right edge, drawn as a pressed box instead of a line.
    if (pControl->IsPopupOpen() && selected && enabled) {
        RectangleByIndex(pDC, CRect(rc.right - split, rc.top, rc.right, rc.bottom), kHotBorder, kPressedFill);
        return;
    }
    // Otherwise a one-pixel line at the split's left edge, inset one pixel top and bottom: hot
    // border when selected, shadow when not, the item's text colour when disabled.
    const COLORREF line = enabled ? LookupColor(selected ? kHotBorder : kShadow) : GetControlTextColor(pControl);
    LineByColor(pDC, rc.right - split, rc.top + 1, rc.right - split, rc.bottom - 1, line);
}

void CQTKCommandBarsOfficeXPTheme::DrawPopupArrow(CDC* pDC, CQTKControl* pControl)
{
    const CRect rc = pControl->GetRect();
    const BOOL split = pControl->GetType() == qtkControlSplitButtonPopup;
    // The arrow square is the split width for split items and the row height otherwise, measured
    // from the right edge, then trimmed 4 pixels on the right and at the top: a 24-pixel row gives
    // a 20x20 square.
    const int width = split ? m_nPopupSplitWidth : rc.Height();
    CRect square(rc.right - width, rc.top, rc.right, rc.top + width);
    square.right -= X(4);
    square.top += Y(4);
    const BOOL rtl = (::GetLayout(pDC->GetSafeHdc()) & LAYOUT_RTL) != 0;
    const BOOL openSplit = split && MenuItemEnabled(pControl) && pControl->IsPopupOpen() && pControl->GetSelected();
    // The arrow of an open, selected split item takes the highlight text colour so it stands out
    // on the pressed box drawn by DrawPopupSplitLine.
    const COLORREF colour = openSplit ? LookupColor(kHighlightText) : GetControlTextColor(pControl);
    // The symbol id switches under an RTL layout; the symbol is centred in a 16x16 box inside the
    // square.
    PaintSymbol(pDC, rtl ? 74 : 75, CenteredSymbolBox(square, X(16), Y(16)), colour);
}

void CQTKCommandBarsOfficeXPTheme::FillPopupLabelEntry(CDC* pDC, CRect rc)
{
    pDC->FillSolidRect(rc, LookupColor(kLabelFace));
}

// ---- Icons ------------------------------------------------------------------------------------

void CQTKCommandBarsOfficeXPTheme::DrawImage(CDC* pDC, CPoint pt, CSize sz, CQTKImageManagerIcon* pIcon,
                                             BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                             BOOL bPopuped, BOOL /*bToolBarImage*/)
{
    // A null icon draws nothing.
    if (!pIcon)
        return;
    // Paints the normal image in the single silhouette colour.
    auto silhouette = [&] {
        pIcon->DrawMonochrome(pDC, pt.x, pt.y, pIcon->GetNormalImage(), sz.cx, sz.cy, LookupColor(kSilhouette));
    };
    // A tinted disabled image is built only when colourising is on and the icon has none yet; the
    // disabled state is drawn either way.
    auto disabledImage = [&] {
        if (m_iconOptions.ColorizeDisabledIcons && !pIcon->HasDisabledImage())
            pIcon->CreateDisabledIcon(m_grcDisabledIconGradient.clrLight.GetEffective(),
                                      m_grcDisabledIconGradient.clrDark.GetEffective());
        pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_DISABLED, sz.cx, sz.cy);
    };

    // The states are tested in order: disabled, check value 2 when not pressed, popped or checked,
    // idle, pressed, and finally hot.
    if (!bEnabled) {
        if (IsPlainBitmapIcon(pIcon) && !m_iconOptions.FadedDisabledIcons)
            silhouette();
        else
            disabledImage();
        return;
    }
    // Check value 2 draws like a disabled icon unless pressed; plain bitmaps get the silhouette
    // here whatever the faded option says.
    if (bChecked == 2 && !bPressed) {
        if (IsPlainBitmapIcon(pIcon))
            silhouette();
        else
            disabledImage();
        return;
    }
    if (bPopuped || bChecked) {
        pIcon->Draw(pDC, pt.x, pt.y, bChecked ? QTK_IMAGESTATE_CHECKED : QTK_IMAGESTATE_NORMAL, sz.cx, sz.cy);
        return;
    }
    if (!bSelected && !bPressed) {
        pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_NORMAL, sz.cx, sz.cy);
        return;
    }
    // Pressed values 2 and 3 count as pressed even without selection, and selection with any
    // pressed value does too; selection alone falls through to hot.
    if ((!bSelected && (bPressed == 2 || bPressed == 3)) || (bSelected && bPressed)) {
        pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_PRESSED, sz.cx, sz.cy);
        return;
    }
    // Hot: the icon lifts two pixels off its shadow.
    CQTKImageManagerImageHandle* shadow = pIcon->IsRaster() ? pIcon->GetShadowImage() : nullptr;
    // The shadow goes one pixel down-right and the icon one up-left; only raster icons with a
    // non-empty shadow and the hover option set get this.
    if (m_iconOptions.IconShadowOnHover && shadow && !shadow->IsEmpty()) {
        shadow->Draw(pDC, pt.x + X(1), pt.y + Y(1), sz.cx, sz.cy, pIcon->m_bDrawComposited);
        pIcon->Draw(pDC, pt.x - X(1), pt.y - Y(1), QTK_IMAGESTATE_HOT, sz.cx, sz.cy);
    } else {
        pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_HOT, sz.cx, sz.cy);
    }
}

// ---- Check boxes and radio buttons ------------------------------------------------------------

CSize CQTKCommandBarsOfficeXPTheme::DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                                     int nChecked, BOOL bEnabled)
{
    // With themed check boxes on and the theme open, the base both draws and measures the mark.
    if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen())
        return CQTKPaintManager::DrawCheckBoxMark(pDC, rc, bDraw, bSelected, bPressed, nChecked, bEnabled);
    if (bDraw) {
        if (bEnabled) {
            int border = 0, fill = 0;
            MarkColours(bSelected, bPressed, border, fill);
            RectangleByIndex(pDC, rc, border, fill);
        } else {
            RectangleByIndex(pDC, rc, kDisabledFrame, -1);
        }
        if (nChecked) {
            CPen pen;
            // A disabled control or a check value of 2 inks the tick in the disabled frame colour.
            pen.CreatePen(PS_SOLID, 1, LookupColor(!bEnabled || nChecked == 2 ? kDisabledFrame : kInk));
            CPen* old = pDC->SelectObject(&pen);
            const CPoint c = rc.CenterPoint();
            // The sign mirrors the tick's x offsets under an RTL layout.
            const int sign = (::GetLayout(pDC->GetSafeHdc()) & LAYOUT_RTL) ? -1 : 1;
            // Three strokes one scaled pixel apart thicken the tick; each runs from 3 left and 3
            // down of its start row to 1 left and 5 down, then up to 4 right on the start row.
            for (int t = c.y - Y(4); t <= c.y - Y(2); t += Y(1)) {
                pDC->MoveTo(c.x - sign * X(3), t + Y(3));
                pDC->LineTo(c.x - sign * X(1), t + Y(5));
                pDC->LineTo(c.x + sign * X(4), t);
            }
            pDC->SelectObject(old);
        }
    }
    // The flat mark is always 13 by 13 scaled pixels, whether drawn or only measured.
    return CSize(X(13), Y(13));
}

CSize CQTKCommandBarsOfficeXPTheme::DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected,
                                                        BOOL bPressed, int nChecked, BOOL bEnabled)
{
    if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen())
        return CQTKPaintManager::DrawRadioButtonMark(pDC, rc, bDraw, bSelected, bPressed, nChecked, bEnabled);
    if (bDraw) {
        // Disabled radios keep these colours; enabled ones take theirs from MarkColours.
        int border = kDisabledFrame, fill = kDisabledRadio;
        if (bEnabled)
            MarkColours(bSelected, bPressed, border, fill);
        AlphaEllipse(pDC, rc.left, rc.top, rc.right, rc.bottom, LookupColor(border), LookupColor(fill));
        if (nChecked) {
            const COLORREF dot = LookupColor(!bEnabled || nChecked == 2 ? kDisabledFrame : kInk);
            // The dot fills the square from 4 to 9 scaled pixels in, the middle of a 13-pixel
            // mark.
            AlphaEllipse(pDC, rc.left + X(4), rc.top + Y(4), rc.left + X(9), rc.top + Y(9), dot, dot);
        }
    }
    return CSize(X(13), Y(13));
}

// ---- The command list of the customisation dialogs -------------------------------------------

CSize CQTKCommandBarsOfficeXPTheme::DrawListBoxControl(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bSelected,
                                                       BOOL bDraw, CQTKCommandBars* pCommandBars)
{
    // Starts from the default small icon size and takes the manager's large or toolbar size only
    // when that size is positive both ways.
    CSize icon = DefaultIconSize(FALSE);
    if (pCommandBars) {
        const QTKManagerIconOptions options = QTKManagerIconSizes(pCommandBars);
        const CSize chosen = options.largeIcons ? options.largeIconSize : options.toolbarIconSize;
        if (chosen.cx > 0 && chosen.cy > 0)
            icon = chosen;
    }
    // The row is at least the popup row height, or the icon height plus 6: a 16-pixel icon with a
    // 22-pixel row keeps 22, a 32-pixel icon gives 38.
    const int itemHeight = Max(m_nPopupRowHeight, icon.cy + Y(6));
    const int columnWidth = Max(icon.cx, m_nPopupRowHeight) + X(4);
    if (!bDraw)
        return CSize(columnWidth, itemHeight);

    // Background and icon column are painted even when there is no control, so an empty row still
    // looks like part of the list.
    pDC->FillSolidRect(rc, LookupColor(kMenuFace));
    FillPopupIconColumn(pDC, rc.left, rc.top, columnWidth + 1, rc.Height(), FALSE);
    if (!pControl)
        return CSize(0, 0);

    const int type = pControl->GetType();
    const int style = pControl->ResolveStyle();
    const BOOL enabled = pControl->ResolveEnabled() != 0;
    if (bSelected)
        DrawRectangle(pDC, rc, bSelected, FALSE, enabled, FALSE, FALSE, kPopupBar, kPopupPosition);

    // Icons show for icon styles, and for the automatic style only on types that do not open a
    // submenu.
    const BOOL iconStyle = style == qtkButtonIcon || style == qtkButtonIconAndCaption ||
                           (style == qtkButtonAutomatic && !IsPopupType(type));
    if (iconStyle && HasIconOrCommand(pControl)) {
        if (CQTKImageManagerIcon* pIcon = pControl->GetImage(icon.cx)) {
            const CRect column(rc.left, rc.top, rc.left + columnWidth, rc.bottom);
            const CSize size = FitControlIconSize(pIcon, icon.cx, icon.cy, pControl, column.Width(), column.Height());
            // List icons are always drawn enabled, unpressed and unchecked; only the selection
            // varies.
            DrawImage(pDC,
                      CPoint(column.left + (column.Width() - size.cx) / 2, column.top + (column.Height() - size.cy) / 2),
                      size, pIcon, bSelected, FALSE, TRUE, FALSE, FALSE, FALSE);
        }
    }

    const COLORREF oldColor = pDC->SetTextColor(
        GetRectangleTextColor(bSelected, FALSE, enabled, FALSE, FALSE, kPopupBar, kPopupPosition));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    QTKFontScope font(pDC, m_fntRegularFont.GetFont());
    CString caption = RemoveAmpersands(pControl->GetCaption());
    CWnd* window = pDC->GetWindow();
    // The caption is adjusted for right-to-left only when the DC's window has the RTL layout
    // style.
    if (window && (::GetWindowLongW(window->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        AdjustRightToLeftCaption(caption);
    // The caption starts 8 scaled pixels after the icon column and runs to the right edge, ending
    // in an ellipsis if it is too long.
    CRect rcCaption(rc.left + columnWidth + X(8), rc.top, rc.right, rc.bottom);
    pDC->DrawText(caption, &rcCaption,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | g_nQTKDrawTextRTLFlags);

    if (IsPopupType(type)) {
        // Submenu types get the arrow in a square cell at the right, in the current text colour;
        // split items also get a divider 20 scaled pixels from the right edge.
        const CRect cell(rc.right - rc.Height(), rc.top, rc.right, rc.bottom);
        PaintSymbol(pDC, 75, CenteredSymbolBox(cell, X(16), Y(16)), pDC->GetTextColor());
        if (type == qtkControlSplitButtonPopup) {
            const int x = rc.right - X(20);
            LineByIndex(pDC, x, rc.top + 1, x, rc.bottom - 1, bSelected ? kHotBorder : kShadow);
        }
    } else if (type == qtkControlComboBox || type == qtkControlEdit) {
        // Edit and combo items draw their field 5 scaled pixels after the measured caption, out to
        // the right edge.
        CRect measured(0, 0, 0, 0);
        pDC->DrawText(caption, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        const CRect field(rcCaption.left + measured.Width() + X(5), rc.top, rc.right, rc.bottom);
        RectangleByIndex(pDC, field, bSelected ? kHotBorder : kFace, kWindow);
        if (type == qtkControlComboBox) {
            // The combo button is as wide as the height of a space in the current font plus 2, so
            // a 14-pixel line height gives 16 at 100%.
            const int buttonWidth = pDC->GetTextExtent(CString(L" ")).cy + X(2);
            CRect button(field.right - buttonWidth, field.top, field.right, field.bottom);
            // Selected, the button gets the hot rectangle; otherwise only a face fill inset 2
            // pixels, which leaves the field's frame showing.
            if (bSelected) {
                DrawRectangle(pDC, button, bSelected, FALSE, enabled, FALSE, FALSE, kPopupBar, kPopupPosition);
            } else {
                CRect face = button;
                face.DeflateRect(X(2), Y(2));
                pDC->FillSolidRect(face, LookupColor(kFace));
            }
            button.DeflateRect(1, 1);
            DrawComboExpandMark(pDC, button, bSelected ? kSelectedText : kText);
        }
    }
    // Restores the background mode and text colour saved before the caption was drawn.
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    return CSize(columnWidth, itemHeight);
}
