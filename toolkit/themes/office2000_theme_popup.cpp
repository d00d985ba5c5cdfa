// The classic look of popup rows: highlight, icon column, check marks and submenu arrows; the
// caption and shortcut are the base layout's.
#include "toolkit/themes/office2000_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/image_manager.h"

namespace
{
enum : int {
    kShadow = 16,
    kGrayText = 17,
    kHighlight3d = 20,
    kLight3d = 22,
};

const int kPopupBar = 2;
const int kPopupPosition = 5;

int Max(int a, int b)
{
    return a > b ? a : b;
}
}  // namespace

CSize CQTKCommandBarsOffice2000Theme::DrawControlPopupParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    if (!bDraw)
        return CQTKPaintManager::DrawControlPopupParent(pDC, pControl, FALSE);

    CFont* font = GetControlFont(pControl);
    // The control's font is selected only when it has a handle; otherwise the DC keeps its current
    // font and nothing is restored at the end.
    HGDIOBJ oldFont = font && font->GetSafeHandle() ? ::SelectObject(pDC->GetSafeHdc(), font->GetSafeHandle()) : nullptr;
    const int type = pControl->GetType();
    const BOOL iconAllowed = pControl->ResolveStyle() != qtkButtonCaption;
    const int enabledValue = pControl->ResolveEnabled();
    // For split button popups the enabled value 5 counts as disabled; for other types any nonzero
    // value enables.
    const BOOL enabled = type == qtkControlSplitButtonPopup ? (enabledValue != 0 && enabledValue != 5) : enabledValue != 0;
    const int selected = pControl->GetSelected();
    const BOOL checked = pControl->ResolveChecked();
    const BOOL popuped = pControl->IsPopupOpen();
    const BOOL sunkenRows = m_bSunkenCheckedPopupItems;
    const int menuText = m_nMenuTextColorIndex < 0 ? 0 : m_nMenuTextColorIndex;
    const CRect rc = pControl->GetRect();

    const CSize icon = ControlIconSize(pControl);
    // The icon column is the larger of row height and icon width, plus 4: a row height of 22 and a
    // 16-pixel icon give 26.
    const int columnWidth = Max(m_nPopupRowHeight, icon.cx) + DpiScaleHorizontal(4);
    const CRect column(rc.left, rc.top, rc.left + columnWidth, rc.bottom);

    // A rarely used command, shown because the popup was expanded, sits on the lighter face.
    if (pControl->HiddenCommand) {
        pDC->FillSolidRect(rc, LookupColor(kLight3d));
        CQTKCommandBar* bar = pControl->GetParent();
        // The column is repainted only when the row starts inside the bar's gripper width,
        // beginning one pixel left of the row.
        if (rc.left < GetPopupBarGripperWidth(bar))
            FillPopupIconColumn(pDC, rc.left - 1, rc.top, columnWidth + 1, rc.Height(), TRUE);
    }

    // The text colour depends only on the hot and enabled states of a popup row; pressed, checked
    // and open are not passed.
    const COLORREF textColor =
        GetRectangleTextColor(selected, FALSE, enabled, FALSE, FALSE, kPopupBar, kPopupPosition);
    pDC->SetTextColor(textColor);

    // The row's highlight comes first, so that the icon column and the marks stay on top of it.
    const int split = DpiScaleHorizontal(20);
    // System popup buttons get no highlight here. With sunken rows a hot row is drawn as enabled;
    // otherwise a hot split button that is open and enabled highlights only the part left of the
    // 20-pixel arrow area, and one that is open but disabled gets no highlight.
    if (pControl->IsSystemPopupButton()) {
        // The look has painted this button's face already.
    } else if (sunkenRows && selected) {
        DrawRectangle(pDC, rc, selected, FALSE, TRUE, FALSE, FALSE, kPopupBar, kPopupPosition);
    } else if (!sunkenRows && selected) {
        if (type == qtkControlSplitButtonPopup && popuped && enabled)
            DrawRectangle(pDC, CRect(rc.left, rc.top, rc.right - split, rc.bottom), selected, FALSE, enabled, FALSE,
                          FALSE, kPopupBar, kPopupPosition);
        else if (type != qtkControlSplitButtonPopup || !popuped)
            DrawRectangle(pDC, rc, selected, FALSE, enabled, FALSE, FALSE, kPopupBar, kPopupPosition);
    }

    // A checked row gets the checked face on its icon column, over the row highlight.
    if (checked)
        DrawRectangle(pDC, column, selected, FALSE, enabled, checked, FALSE, kPopupBar, kPopupPosition);

    CQTKImageManagerIcon* pIcon = iconAllowed ? pControl->GetImage(icon.cx) : nullptr;
    // The icon is fitted to the column; without sunken rows the column first gets a face drawn
    // with bar type 1.
    if (pIcon) {
        const CSize size = FitControlIconSize(pIcon, icon.cx, icon.cy, pControl, column.Width(), column.Height());
        if (!sunkenRows)
            DrawRectangle(pDC, column, selected, FALSE, enabled, checked, FALSE, 1, kPopupPosition);
        // Centring: a column from x 0 to 26 with a 16-pixel icon puts the icon at x 5.
        const CPoint pt((column.left + column.right - size.cx) / 2, (column.top + column.bottom - size.cy) / 2);
        DrawImage(pDC, pt, size, pIcon, selected, FALSE, enabled, checked, FALSE, FALSE);
    } else if (checked) {
        // A checked row without an icon shows a bullet for radio buttons, a check mark otherwise,
        // in a 20-pixel box centred in the column and inset 3, in the menu text or gray text
        // colour.
        CRect box = CenteredSymbolBox(column, DpiScaleHorizontal(20), DpiScaleVertical(20));
        box.DeflateRect(DpiScaleHorizontal(3), DpiScaleVertical(3));
        const int colour = enabled ? menuText : kGrayText;
        if (type == qtkControlRadioButton)
            DrawBulletMark(pDC, box, FALSE, colour);
        else
            DrawCheckMark(pDC, box, FALSE, colour);
    }
    // Transparent mode keeps later drawing from filling boxes over the highlight; the previous
    // mode is restored after the base call.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);

    if (type == qtkControlPopup || type == qtkControlButtonPopup || type == qtkControlSplitButtonPopup) {
        // Split button popups get a divider 20 pixels from the right and, while hot and open, a
        // sunken edge round the arrow part; the divider takes the text colour when disabled, the
        // shadow when hot, else the menu text colour.
        if (type == qtkControlSplitButtonPopup) {
            if (selected && popuped && enabled)
                Draw3dRectByIndex(pDC, CRect(rc.right - split, rc.top, rc.right, rc.bottom), kShadow, kHighlight3d);
            const COLORREF line = !enabled ? textColor : LookupColor(selected ? kShadow : menuText);
            LineByColor(pDC, rc.right - split, rc.top + 1, rc.right - split, rc.bottom - 1, line);
        }
        // The submenu arrow sits in a square cell, as wide as the row is tall, at the right end,
        // inset 4 and centred in a 16-pixel box; it takes the menu text colour while hot and open
        // without sunken rows, otherwise the row's text colour.
        CRect cell(rc.right - rc.Height(), rc.top, rc.right, rc.bottom);
        cell.DeflateRect(DpiScaleHorizontal(4), DpiScaleVertical(4));
        const COLORREF arrow = selected && popuped && !sunkenRows ? LookupColor(menuText) : textColor;
        PaintSymbol(pDC, 75, CenteredSymbolBox(cell, DpiScaleHorizontal(16), DpiScaleVertical(16)), arrow);
    }

    // The base drawing runs last, over the highlight and marks, and its size is returned.
    const CSize size = CQTKPaintManager::DrawControlPopupParent(pDC, pControl, TRUE);
    pDC->SetBkMode(oldMode);
    if (oldFont)
        ::SelectObject(pDC->GetSafeHdc(), oldFont);
    return size;
}

CSize CQTKCommandBarsOffice2000Theme::DrawListBoxControl(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bSelected,
                                                         BOOL bDraw, CQTKCommandBars* /*pCommandBars*/)
{
    // The manager's own icon-size option is not readable from here yet: the small default size.
    const CSize icon = DefaultIconSize(FALSE);
    // Entry height is the larger of row height and icon height plus 4, and column width the larger
    // of row height and icon width plus 4: row 22 with a 16 by 16 icon gives 22 by 22, which
    // measuring returns.
    const int entryHeight = Max(m_nPopupRowHeight, icon.cy + DpiScaleVertical(4));
    const int columnWidth = Max(m_nPopupRowHeight, icon.cx + DpiScaleHorizontal(4));
    const CSize result(columnWidth, entryHeight);
    if (!bDraw)
        return result;
    // The fill comes before the null check, so a null control leaves a face-coloured rectangle and
    // returns zero size.
    pDC->FillSolidRect(rc, LookupColor(15));
    if (!pControl)
        return CSize(0, 0);

    const int type = pControl->GetType();
    const int style = pControl->ResolveStyle();
    const BOOL enabled = pControl->ResolveEnabled() != 0;
    CRect text = rc;
    // Icons appear for the two icon styles, and for the automatic style except on popup-type
    // controls.
    const BOOL iconStyle = style == qtkButtonIcon || style == qtkButtonIconAndCaption ||
                           (style == qtkButtonAutomatic && type != qtkControlPopup && type != qtkControlButtonPopup &&
                            type != qtkControlSplitButtonPopup);
    // When an icon is drawn, the selection rectangle starts one pixel right of its column; without
    // one it covers the whole entry.
    if (iconStyle) {
        if (CQTKImageManagerIcon* pIcon = pControl->GetImage(icon.cx)) {
            const CRect column(rc.left, rc.top, rc.left + columnWidth, rc.bottom);
            DrawRectangle(pDC, column, bSelected, FALSE, enabled, FALSE, FALSE, 1, kPopupPosition);
            const CSize size = FitControlIconSize(pIcon, icon.cx, icon.cy, pControl, column.Width(), column.Height());
            DrawImage(pDC, CPoint((column.left + column.right - size.cx) / 2, (column.top + column.bottom - size.cy) / 2),
                      size, pIcon, bSelected, FALSE, enabled, FALSE, FALSE, FALSE);
            text.left = column.right + 1;
        }
    }
    if (bSelected)
        RectangleByIndex(pDC, text, 13, 13);
    const int textIndex = bSelected ? 14 : 18;
    const COLORREF oldColor = pDC->SetTextColor(LookupColor(textIndex));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* regular = m_fntRegularFont.GetFont();
    HGDIOBJ oldFont = regular && regular->GetSafeHandle() ? ::SelectObject(pDC->GetSafeHdc(), regular->GetSafeHandle())
                                                          : nullptr;
    CString caption = RemoveAmpersands(pControl->GetCaption());
    CWnd* window = pDC->GetWindow();
    if (window && (::GetWindowLongW(window->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        AdjustRightToLeftCaption(caption);
    // The caption always starts 4 pixels past the column width, whether or not an icon was drawn,
    // and is cut with an ellipsis at the right edge.
    CRect rcCaption(rc.left + columnWidth + DpiScaleHorizontal(4), rc.top, rc.right, rc.bottom);
    pDC->DrawText(caption, &rcCaption, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);

    // Popup types get a 12-pixel submenu arrow in a square cell at the right end, and split button
    // popups also a divider 20 pixels from the right, both in the entry's text colour.
    if (type == qtkControlPopup || type == qtkControlButtonPopup || type == qtkControlSplitButtonPopup) {
        const CRect cell(rc.right - rc.Height(), rc.top, rc.right, rc.bottom);
        PaintSymbol(pDC, 75, CenteredSymbolBox(cell, DpiScaleHorizontal(12), DpiScaleVertical(12)),
                    LookupColor(textIndex));
        if (type == qtkControlSplitButtonPopup) {
            const int x = rc.right - DpiScaleHorizontal(20);
            LineByIndex(pDC, x, rc.top + 1, x, rc.bottom - 1, textIndex);
        }
    } else if (type == qtkControlComboBox || type == qtkControlEdit) {
        // Edit and combo entries get a field that starts 9 pixels past the caption's measured
        // width and runs to the entry's right edge.
        CRect measured(0, 0, 0, 0);
        pDC->DrawText(caption, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        CRect field(rcCaption.left + measured.Width() + DpiScaleHorizontal(5 + 4), rc.top, rc.right, rc.bottom);
        RectangleByIndex(pDC, field, bSelected ? 13 : 15, 5);
        if (type == qtkControlComboBox) {
            // The combo button is as wide as the height of a space in the current font plus 2; its
            // frame follows selection, and the arrow sits one pixel inside.
            const int buttonWidth = pDC->GetTextExtent(CString(L" ")).cy + DpiScaleHorizontal(2);
            CRect button(field.right - buttonWidth, field.top, field.right, field.bottom);
            if (bSelected)
                RectangleByIndex(pDC, button, 13, 15);
            else
                RectangleByIndex(pDC, button, 5, 15);
            button.DeflateRect(1, 1);
            DrawComboExpandMark(pDC, button, 18);
        }
    }
    // State is restored as font, background mode, then text colour, and the measured size is
    // returned after drawing as well.
    if (oldFont)
        ::SelectObject(pDC->GetSafeHdc(), oldFont);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    return result;
}
