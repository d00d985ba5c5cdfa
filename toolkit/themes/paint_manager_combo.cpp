// The paint manager's measuring of combo boxes and its drawing of their icon and label; the
// themes draw the field and the drop-down button over it.
#include "toolkit/themes/paint_manager.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/images/image_manager.h"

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

// Measures text in the font currently selected into pDC; if the measurement fails, the zeroed size
// gives 0.
int TextHeight(CDC* pDC, LPCWSTR text)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(pDC->m_hDC, text, lstrlenW(text), &size);
    return size.cy;
}

int TextWidth(CDC* pDC, const CString& text)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(pDC->m_hDC, text, text.GetLength(), &size);
    return size.cx;
}

// The icon a combo shows beside its field: in a popup bar whenever it has one, elsewhere with the
// icon styles only.
CQTKImageManagerIcon* ComboIconShown(CQTKControlComboBox* pComboBox)
{
    // Popup bars show the combo's icon whatever its style; other bars show it only for the two
    // icon styles.
    CQTKCommandBar* bar = pComboBox->GetParent();
    if (bar && bar->GetType() == qtkBarTypePopup)
        return pComboBox->GetImage(0);
    const int style = pComboBox->ResolveStyle();
    if (style != qtkButtonIcon && style != qtkButtonIconAndCaption)
        return nullptr;
    return pComboBox->GetImage(0);
}
} // namespace

// Runs in two passes. With bDraw FALSE it measures, and stores the drop-down button width and the
// label width on the combo. With bDraw TRUE it draws the icon and label inside GetRect(), using
// the stored label width, and returns an empty size.
CSize CQTKPaintManager::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    CQTKCommandBar* bar = pComboBox->GetParent();
    const BOOL onPopup = bar && bar->GetType() == qtkBarTypePopup;
    const CRect rc = pComboBox->GetRect();

    if (bDraw) {
        if (onPopup) {
            // In a popup the popup-row routine draws the label, in the column layout that the
            // measuring pass set.
            DrawControlPopupParent(pDC, pComboBox, TRUE);
            return CSize(0, 0);
        }
        int left = rc.left;
        if (CQTKImageManagerIcon* icon = ComboIconShown(pComboBox)) {
            const CSize size = FitControlIconSize(icon, 0, 0, pComboBox, rc.Height(), rc.Height());
            // The icon sits 3 scaled pixels in from the left and is centred vertically: a 22-pixel
            // rect with a 16-pixel icon puts it at top + 3.
            const CPoint at(rc.left + X(3), rc.top + (rc.Height() - size.cy) / 2);
            DrawImage(pDC, at, size, icon, FALSE, FALSE, TRUE, FALSE, FALSE, FALSE);
            // Moves past the icon with 3 pixels on each side, matching the offset that the
            // measuring pass adds.
            left += size.cx + 2 * X(3);
        }
        if (pComboBox->IsCaptionVisible()) {
            HGDIOBJ font = static_cast<HFONT>(m_fntRegularFont) ? (HGDIOBJ) static_cast<HFONT>(m_fntRegularFont)
                                                                  : ::GetStockObject(DEFAULT_GUI_FONT);
            HGDIOBJ oldFont = ::SelectObject(pDC->m_hDC, font);
            const int oldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
            ::SetTextColor(pDC->m_hDC, GetRectangleTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, bar ? bar->GetType() : 1,
                                                             bar ? bar->GetPosition() : qtkBarTop));
            // The label ends where the stored label width ends, and that width already includes
            // the icon's offset.
            const CRect label(left, rc.top, rc.left + pComboBox->GetLabelWidth(), rc.bottom);
            DrawControlCaption(pDC, pComboBox, label, TRUE, FALSE, FALSE, FALSE);
            ::SetBkMode(pDC->m_hDC, oldMode);
            ::SelectObject(pDC->m_hDC, oldFont);
        }
        return CSize(0, 0);
    }

    // The height is measured in the icon font and the label width in the regular font; the old
    // font is restored afterwards.
    HGDIOBJ oldFont = ::SelectObject(pDC->m_hDC, m_fntIconFont.GetSafeHandle());
    // With no fixed control height, at 100% scaling and a 16-pixel line: Max(20, 16 + 7) = 23.
    int height = m_nControlHeight != 0 ? m_nControlHeight : Max(Y(20), TextHeight(pDC, L" ") + Y(7));
    // The button is about 9/14 of the height plus 1, and at least 15 wide: a height of 23 gives
    // MulDiv 15 (rounded), + 1 = 16.
    pComboBox->SetDropDownButtonWidth(Max(X(15), ::MulDiv(height, X(9), X(14)) + 1));
    ::SelectObject(pDC->m_hDC, static_cast<HFONT>(m_fntRegularFont));
    int labelWidth = 0;
    if (pComboBox->IsCaptionVisible()) {
        if (m_nControlHeight == 0)
            height = Max(height, TextHeight(pDC, L" ") + Y(7));
        // The label is the caption's width without its ampersands plus 5 pixels.
        labelWidth = TextWidth(pDC, RemoveAmpersands(pComboBox->GetCaption())) + X(5);
    }
    ::SelectObject(pDC->m_hDC, oldFont);

    if (onPopup) {
        const int gripper = GetPopupBarGripperWidth(bar);
        // In a popup the label width also spans the gripper column and the text gap.
        pComboBox->SetLabelWidth(gripper + m_nPopupTextGap + labelWidth);
        return CSize(gripper + pComboBox->Width, height);
    }
    int offset = labelWidth;
    if (CQTKImageManagerIcon* icon = ComboIconShown(pComboBox)) {
        // The icon is fitted into a height × height square, plus 3 pixels on each side, the same
        // as in the draw pass.
        offset += FitControlIconSize(icon, 0, 0, pComboBox, height, height).cx + 2 * X(3);
        if (bar)
            height = Max(height, bar->GetButtonSize().cy);
    }
    pComboBox->SetLabelWidth(offset);
    return CSize(pComboBox->Width, height);
}
