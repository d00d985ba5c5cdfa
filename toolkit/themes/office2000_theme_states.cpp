// The classic look's state rules: which edge, fill and text colour a cell gets for its
// (selected, pressed, enabled, checked, popped-up) state, the checked pattern, the embossed
// disabled icons and the small popup grippers.
#include "toolkit/themes/office2000_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/draw_support.h"

namespace
{
// Colour indexes of the classic look.
enum : int {
    kActiveCaption = 2,
    kInactiveCaption = 3,
    kWindow = 5,
    kHighlight = 13,
    kHighlightText = 14,
    kFace = 15,
    kShadow = 16,
    kGrayText = 17,
    kButtonText = 18,
    kHighlight3d = 20,
    kGripperDot = 38,
};

// Compared with nBarType and with nBarPosition respectively.
const int kPopupBar = 2;
const int kPopupPosition = 5;

// BOOL is an int here, so state arguments carry 2 and 3 as well as 0 and 1; these two values mark
// a keyboard selection.
bool ByKeyboard(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}

// One dot of the resize gripper: a shadow square in the window colour under a dark one.
void GripperDot(CDC* pDC, CQTKPaintManager* pm, int x, int y)
{
    // The window-coloured square goes down first and the dark one overlaps it, so the light colour
    // shows only one pixel right of and below the dark square. At scale 1 from (10, 10), dark
    // covers 10 to 11 and light shows at column 12 and row 12.
    const int cx = DpiScaleHorizontal(2), cy = DpiScaleVertical(2);
    pDC->FillSolidRect(x + DpiScaleHorizontal(1), y + DpiScaleVertical(1), cx, cy, pm->LookupColor(kWindow));
    pDC->FillSolidRect(x, y, cx, cy, pm->LookupColor(kGripperDot));
}

// A raster icon without its own alpha channel: the only kind the one-colour silhouettes suit.
bool IsPlainBitmapIcon(CQTKImageManagerIcon* pIcon)
{
    // Used to gate lazy disabled-image creation, the monochrome silhouettes and the hover shadow.
    return pIcon->IsRaster() && !pIcon->IsAlphaImage();
}
}  // namespace

void QTKFillCheckedPattern(CDC* pDC, const CRect& rc, COLORREF clrBack, COLORREF clrFore)
{
    // Rows alternate 0x55 and 0xAA: a one-pixel checkerboard. In a monochrome pattern brush a
    // clear bit takes the text colour, a set bit the background colour.
    static const WORD kRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // Each scan line of a monochrome bitmap is padded to a WORD, so one WORD per row holds its
    // eight pixels.
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, kRows);
    // If the bitmap or the brush cannot be created, nothing is painted and the DC is left as it
    // was.
    if (!bitmap)
        return;
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    if (brush) {
        HDC dc = pDC->GetSafeHdc();
        const COLORREF oldBack = ::SetBkColor(dc, clrBack);
        const COLORREF oldText = ::SetTextColor(dc, clrFore);
        // The old brush, text colour and background colour are restored before the brush is
        // deleted, because a brush still selected into a DC must not be deleted.
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::PatBlt(dc, rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
        ::SelectObject(dc, oldBrush);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
        ::DeleteObject(brush);
    }
    ::DeleteObject(bitmap);
}

COLORREF CQTKCommandBarsOffice2000Theme::GetRectangleTextColor(BOOL bSelected, BOOL /*bPressed*/, BOOL bEnabled,
                                                               BOOL bChecked, BOOL /*bPopuped*/, int nBarType,
                                                               int nBarPosition)
{
    // A negative menu text index falls back to colour index 0.
    const int menuText = m_nMenuTextColorIndex < 0 ? 0 : m_nMenuTextColorIndex;
    if (!bEnabled)
        return LookupColor(kGrayText);
    // Disabled text is grey on every bar type. On a popup bar only a selected, unchecked item gets
    // the highlight text; a checked one keeps the menu colour.
    if (nBarType == kPopupBar)
        return LookupColor(bSelected && !bChecked ? kHighlightText : menuText);
    return LookupColor(nBarPosition == kPopupPosition ? menuText : kButtonText);
}

void CQTKCommandBarsOffice2000Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                   BOOL bChecked, BOOL bPopuped, int nBarType, int nBarPosition)
{
    // The lambdas capture rc by reference; sunken passes the shadow index first and the highlight
    // second, raised swaps them.
    auto sunken = [&] { Draw3dRectByIndex(pDC, rc, kShadow, kHighlight3d); };
    auto raised = [&] { Draw3dRectByIndex(pDC, rc, kHighlight3d, kShadow); };
    auto pattern = [&] { QTKFillCheckedPattern(pDC, rc, LookupColor(kFace), LookupColor(kHighlight3d)); };

    if (nBarType == kPopupBar) {
        // An unchecked item that is hot or pressed in a popup gets a solid highlight block and no
        // 3D edge.
        if (!bChecked && (bSelected || bPressed)) {
            RectangleByIndex(pDC, rc, kHighlight, kHighlight);
            return;
        }
        // In this mode an unchecked popup item draws nothing. Otherwise the popup item falls
        // through to the toolbar rules below.
        if (nBarPosition == kPopupPosition && m_bSunkenCheckedPopupItems) {
            if (bChecked) {
                pattern();
                sunken();
            }
            return;
        }
    }
    if (!bEnabled) {
        // A disabled item keeps a sunken edge only while checked or while the keyboard rests on
        // it.
        if (bChecked || ByKeyboard(bSelected))
            sunken();
        return;
    }
    if (bChecked) {
        // The checkerboard shows only when the checked item is neither hot nor pressed. The sunken
        // edge is drawn in every checked case.
        if (!bSelected && !bPressed)
            pattern();
        sunken();
        return;
    }
    // Pressed values 2 and 3 always sink, and selected with pressed 1 sinks. Selected 1 or 2 with
    // pressed 0 is raised, as is pressed 1 without selection. Selected 0 with pressed 0 draws
    // nothing.
    if (bPopuped || bPressed == 2 || bPressed == 3 || (bSelected && bPressed == 1))
        sunken();
    else if ((bSelected && !bPressed) || (!bSelected && bPressed == 1))
        raised();
}

CSize CQTKCommandBarsOffice2000Theme::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw)
{
    // The height is returned even when bDraw is FALSE, so callers can measure without painting.
    // The bottom pixel of rc is left unfilled.
    if (bDraw) {
        CRect bar = rc;
        bar.bottom -= DpiScaleVertical(1);
        pDC->FillSolidRect(bar, LookupColor(bSelected ? kActiveCaption : kInactiveCaption));
    }
    return CSize(0, DpiScaleVertical(8));
}

void CQTKCommandBarsOffice2000Theme::DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind)
{
    // Kind 2 is a row of four dots centred on rc. With dots 2 wide plus the 1-pixel shadow, it
    // spans from centre - 8 to centre + 7 at scale 1.
    if (nKind == 2) {
        const int centre = (rc.left + rc.right) / 2;
        const int y = rc.top + DpiScaleVertical(3);
        for (int offset : {-8, -4, 0, 4})
            GripperDot(pDC, this, centre + DpiScaleHorizontal(offset), y);
        return;
    }
    const int four = DpiScaleHorizontal(4), eight = DpiScaleHorizontal(8);
    const int fourY = DpiScaleVertical(4), eightY = DpiScaleVertical(8);
    // The other kinds place three dots in the bottom-right corner: two side by side and one above
    // the right one. With right 100 and bottom 50 at scale 1 they sit at (96, 46), (92, 46) and
    // (96, 42), and each shadow ends inside rc.
    GripperDot(pDC, this, rc.right - four, rc.bottom - fourY);
    GripperDot(pDC, this, rc.right - eight, rc.bottom - fourY);
    GripperDot(pDC, this, rc.right - four, rc.bottom - eightY);
}

void CQTKCommandBarsOffice2000Theme::DrawImage(CDC* pDC, CPoint pt, CSize sz, CQTKImageManagerIcon* pIcon,
                                               BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                               BOOL bPopuped, BOOL /*bToolBarImage*/)
{
    if (!pIcon)
        return;
    const int one = DpiScaleHorizontal(1), oneY = DpiScaleVertical(1);
    auto drawDisabledImage = [&] {
        // The disabled image is built once from the disabled-icon gradient, only for plain bitmaps
        // without one; later calls reuse it.
        if (m_iconOptions.ColorizeDisabledIcons && IsPlainBitmapIcon(pIcon) && !pIcon->HasDisabledImage())
            pIcon->CreateDisabledIcon(m_grcDisabledIconGradient.clrLight.GetEffective(),
                                      m_grcDisabledIconGradient.clrDark.GetEffective());
        pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_DISABLED, sz.cx, sz.cy);
    };

    if (!bEnabled) {
        // The embossed look is used unless faded icons are asked for or the icon has alpha or is
        // not raster; in those cases the disabled image is drawn.
        if (!m_iconOptions.FadedDisabledIcons && IsPlainBitmapIcon(pIcon)) {
            // The embossed look: a highlight silhouette one pixel down-right, the shadow on top.
            pIcon->DrawMonochrome(pDC, pt.x + one, pt.y + oneY, pIcon->GetNormalImage(), sz.cx, sz.cy,
                                  LookupColor(kHighlight3d));
            pIcon->DrawMonochrome(pDC, pt.x, pt.y, pIcon->GetNormalImage(), sz.cx, sz.cy, LookupColor(kShadow));
        } else {
            drawDisabledImage();
        }
        return;
    }
    // A checked value of 2 that is not pressed draws the checked image as a shadow-coloured
    // silhouette.
    if (bChecked == 2 && !bPressed) {
        if (IsPlainBitmapIcon(pIcon))
            pIcon->DrawMonochrome(pDC, pt.x, pt.y, pIcon->GetCheckedImage(), sz.cx, sz.cy, LookupColor(kShadow));
        else
            drawDisabledImage();
        return;
    }
    // Checked values other than 2, and checked 2 while pressed, draw without an offset.
    if (bPopuped || bChecked) {
        pIcon->Draw(pDC, pt.x, pt.y, bChecked ? QTK_IMAGESTATE_CHECKED : QTK_IMAGESTATE_NORMAL, sz.cx, sz.cy);
        return;
    }
    // Selected by the keyboard (2, 3) shows the pushed look too: the keyboard gives no hover.
    if (ByKeyboard(bSelected) || ByKeyboard(bPressed) || (bSelected && bPressed)) {
        pIcon->Draw(pDC, pt.x + one, pt.y + oneY, QTK_IMAGESTATE_PRESSED, sz.cx, sz.cy);
    } else if ((bSelected && !bPressed) || (!bSelected && bPressed == 1)) {
        CQTKImageManagerImageHandle* shadow = IsPlainBitmapIcon(pIcon) ? pIcon->GetShadowImage() : nullptr;
        // With a shadow, the shadow moves one pixel down-right and the icon one pixel up-left, a
        // two-pixel gap between them. Without one, the hot image stays in place.
        if (m_iconOptions.IconShadowOnHover && shadow && !shadow->IsEmpty()) {
            shadow->Draw(pDC, pt.x + one, pt.y + oneY, sz.cx, sz.cy, pIcon->m_bDrawComposited);
            pIcon->Draw(pDC, pt.x - one, pt.y - oneY, QTK_IMAGESTATE_HOT, sz.cx, sz.cy);
        } else {
            pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_HOT, sz.cx, sz.cy);
        }
    } else if (!bSelected && !bPressed) {
        pIcon->Draw(pDC, pt.x, pt.y, QTK_IMAGESTATE_NORMAL, sz.cx, sz.cy);
    }
}
