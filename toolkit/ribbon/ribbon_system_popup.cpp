// The application button's popup menu and the page a command of it opens.
#include "toolkit/ribbon/ribbon_system_popup.h"

#include <algorithm>
#include <vector>

#include "platform/window.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonSystemPopupBar, CQTKPopupBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonSystemPopupBarPage, CQTKPopupBar, QTK_SERIAL_SCHEMA)

namespace
{
// The hide bit that keeps the bottom-border buttons out of the menu column while it lays out.
const DWORD kHideBottomButton = 0x4;
} // namespace

BEGIN_MESSAGE_MAP(CQTKRibbonSystemPopupBar, CQTKPopupBar)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CQTKRibbonSystemPopupBar::CQTKRibbonSystemPopupBar()
{
    // This fills PopupBorders before any layout, since CalcLayoutSize reads that field rather than
    // calling GetBorders.
    GetBorders();
    SetGripperStyle(FALSE);
}

CRect CQTKRibbonSystemPopupBar::GetBorders()
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    // Theme ids from 12 on get the thin 2-pixel frame; every other look, and a bar with no paint
    // manager, gets the wide frame with its 29-pixel bottom.
    const BOOL bModern = pPaintManager && pPaintManager->GetThemeId() >= 12;
    PopupBorders = bModern ? CRect(DpiScaleHorizontal(2), DpiScaleVertical(2), DpiScaleHorizontal(2), DpiScaleVertical(2))
                           : CRect(DpiScaleHorizontal(6), DpiScaleVertical(18), DpiScaleHorizontal(6),
                                   DpiScaleVertical(29));
    return PopupBorders;
}

void CQTKRibbonSystemPopupBar::DrawBackground(CDC* pDC)
{
    // A look without a ribbon paint manager still fills the popup as any menu.
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager())
        pRibbonPaintManager->FillSystemPopupBar(pDC, this);
    else
        CQTKPopupBar::DrawBackground(pDC);
}

CSize CQTKRibbonSystemPopupBar::CalcLayoutSize(int nLength, DWORD dwMode)
{
    std::vector<CQTKControl*> buttons;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarButton, pControl)) {
            // The hide bit keeps each bottom-border button out of the base layout, so only the
            // menu columns are sized; the bit is cleared again once the base size is known.
            pControl->HideFlags |= kHideBottomButton;
            buttons.push_back(pControl);
        }
    }
    const CSize size = CQTKPopupBar::CalcLayoutSize(nLength, dwMode);
    if (buttons.empty())
        return size;

    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    CFont* pFont = pPaintManager ? pPaintManager->GetCommandBarFont(this) : nullptr;
    CQTKMeasureDC dc(m_hWnd, pFont ? (HFONT)pFont->m_hObject : nullptr);
    std::vector<CSize> sizes;
    int nRow = 0;
    for (CQTKControl* pButton : buttons) {
        // The bit is cleared before measuring, so each button is visible again and reports its own
        // size.
        pButton->HideFlags &= ~kHideBottomButton;
        sizes.push_back(pButton->MeasureSize(dc.get()));
        nRow = std::max<int>(nRow, sizes.back().cy);
    }
    // The row stands in the bottom border, 4 pixels below its top edge and 3 above the popup's
    // bottom. The older looks' border is made for that row; the flat looks' is 2 pixels thin, so
    // the popup grows by what the row lacks rather than putting the buttons outside its window.
    const CRect rcBorders = PopupBorders;
    // At 100% scaling with 22-high buttons the row needs 4 + 22 + 3 = 29: the older looks'
    // 29-pixel border holds it and the popup keeps its size, while under the 2-pixel border nBand
    // becomes 29 and the popup grows 27 taller.
    const int nBand = std::max<int>(rcBorders.bottom, DpiScaleVertical(4) + nRow + DpiScaleVertical(3));
    const CSize result(size.cx, size.cy + nBand - rcBorders.bottom);
    // The row is filled from its right end: the last button's right edge sits 1 pixel past the
    // inner edge of the right border, and each earlier button goes 6 pixels further left, so the
    // buttons read left to right in collection order.
    int x = result.cx + DpiScaleHorizontal(1) - rcBorders.right;
    const int nTop = result.cy - nBand + DpiScaleVertical(4);
    const int nBottom = result.cy - DpiScaleVertical(3);
    for (size_t i = buttons.size(); i-- > 0;) {
        buttons[i]->SetRect(CRect(x - sizes[i].cx, nTop, x, nBottom));
        x -= sizes[i].cx + DpiScaleHorizontal(6);
    }
    return result;
}

int CQTKRibbonSystemPopupBar::GetBottomBand()
{
    // Calling GetBorders also refreshes PopupBorders for the current look; the button heights come
    // from the rectangles the last CalcLayoutSize set, so before any layout only the border
    // counts.
    int nBand = GetBorders().bottom;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarButton, pControl)) {
            const CRect rc = pControl->GetRect();
            nBand = std::max<int>(nBand, DpiScaleVertical(4) + rc.Height() + DpiScaleVertical(3));
        }
    }
    return nBand;
}

CQTKCommandBar* CQTKRibbonSystemPopupBar::Clone(BOOL bRecursive)
{
    CQTKRibbonSystemPopupBar* pClone = new CQTKRibbonSystemPopupBar();
    pClone->Copy(this, bRecursive);
    return pClone;
}

CQTKRibbonControlSystemButton* CQTKRibbonSystemPopupBar::GetSystemButton() const
{
    return DYNAMIC_DOWNCAST(CQTKRibbonControlSystemButton, ParentControl);
}

LRESULT CQTKRibbonSystemPopupBar::OnNcHitTest(CPoint point)
{
    CQTKRibbonControlSystemButton* pButton = GetSystemButton();
    CQTKCommandBar* pButtonBar = pButton ? pButton->GetParent() : nullptr;
    // WM_NCHITTEST carries screen coordinates, so the button's rectangle is moved from its bar's
    // client space to the screen before the test; HTTRANSPARENT hands the hit to the window
    // beneath.
    if (pButtonBar && pButtonBar->GetSafeHwnd()) {
        CRect rcButton = pButton->GetRect();
        pButtonBar->ClientToScreen(&rcButton);
        if (rcButton.PtInRect(point))
            return HTTRANSPARENT;
    }
    return CQTKPopupBar::OnNcHitTest(point);
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonSystemPopupBarPage::CQTKRibbonSystemPopupBarPage() = default;

CQTKRibbonSystemPopupBar* CQTKRibbonSystemPopupBarPage::GetSystemPopup() const
{
    // The page's opener is a control whose parent bar is the system popup; any other opener gives
    // null, and the page then lays out and places itself as a plain popup.
    return ParentControl ? DYNAMIC_DOWNCAST(CQTKRibbonSystemPopupBar, ParentControl->GetParent()) : nullptr;
}

CSize CQTKRibbonSystemPopupBarPage::CalcLayoutSize(int nLength, DWORD dwMode)
{
    CQTKRibbonSystemPopupBar* pSystemPopup = GetSystemPopup();
    if (pSystemPopup && pSystemPopup->GetSafeHwnd()) {
        CRect rcClient;
        pSystemPopup->GetClientRect(&rcClient);
        // Down to the row of command buttons, which the page must not cover.
        const CRect rcBorders = pSystemPopup->GetBorders();
        // For example, a 400-high client with an 18-pixel top border and a 29-pixel band gives 400
        // - 18 - 29 - 2 = 351. Without a popup window, MaxHeight keeps whatever value it held
        // before.
        MaxHeight = rcClient.Height() - rcBorders.top - pSystemPopup->GetBottomBand() - DpiScaleVertical(2);
    }
    CSize size = CQTKPopupBar::CalcLayoutSize(nLength, dwMode);
    // The page is only made taller here: a shorter layout is padded to the content height, and a
    // taller one is returned as the base layout gave it.
    if (pSystemPopup && MaxHeight > 0 && size.cy < MaxHeight)
        size.cy = MaxHeight;
    return size;
}

CQTKCommandBar* CQTKRibbonSystemPopupBarPage::Clone(BOOL bRecursive)
{
    CQTKRibbonSystemPopupBarPage* pClone = new CQTKRibbonSystemPopupBarPage();
    pClone->Copy(this, bRecursive);
    return pClone;
}

void CQTKRibbonSystemPopupBarPage::AdjustExcludeRect(CRect& rc, BOOL bVertical)
{
    CQTKRibbonSystemPopupBar* pSystemPopup = GetSystemPopup();
    if (!pSystemPopup) {
        CQTKPopupBar::AdjustExcludeRect(rc, bVertical);
        return;
    }
    // The top is set outright rather than offset, so the page lines up with the popup's content
    // top whichever row opened it; the right edge moves 1 pixel out.
    rc.top = pSystemPopup->GetBorders().top + DpiScaleVertical(1);
    rc.right += DpiScaleHorizontal(1);
}
