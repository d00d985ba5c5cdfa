// The application button's popup menu and the page a command of it opens.
#include "toolkit/ribbon/ribbon_system_popup.h"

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
    GetBorders();
    SetGripperStyle(FALSE);
}

CRect CQTKRibbonSystemPopupBar::GetBorders()
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    const BOOL bModern = pPaintManager && pPaintManager->GetThemeId() >= 12;
    PopupBorders = bModern ? CRect(DpiScaleHorizontal(2), DpiScaleVertical(2), DpiScaleHorizontal(2), DpiScaleVertical(2))
                           : CRect(DpiScaleHorizontal(6), DpiScaleVertical(18), DpiScaleHorizontal(6),
                                   DpiScaleVertical(29));
    return PopupBorders;
}

void CQTKRibbonSystemPopupBar::DrawBackground(CDC* pDC)
{
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager())
        pRibbonPaintManager->FillSystemPopupBar(pDC, this);
}

CSize CQTKRibbonSystemPopupBar::CalcLayoutSize(int nLength, DWORD dwMode)
{
    std::vector<CQTKControl*> buttons;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarButton, pControl)) {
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
    const CRect rcBorders = PopupBorders;
    int x = size.cx + DpiScaleHorizontal(1) - rcBorders.right;
    const int nTop = size.cy - rcBorders.bottom + DpiScaleVertical(4);
    const int nBottom = size.cy - DpiScaleVertical(3);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        CQTKControl* pButton = *it;
        pButton->HideFlags &= ~kHideBottomButton;
        const CSize szButton = pButton->MeasureSize(dc.get());
        pButton->SetRect(CRect(x - szButton.cx, nTop, x, nBottom));
        x -= szButton.cx + DpiScaleHorizontal(6);
    }
    return size;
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
    return ParentControl ? DYNAMIC_DOWNCAST(CQTKRibbonSystemPopupBar, ParentControl->GetParent()) : nullptr;
}

CSize CQTKRibbonSystemPopupBarPage::CalcLayoutSize(int nLength, DWORD dwMode)
{
    CQTKRibbonSystemPopupBar* pSystemPopup = GetSystemPopup();
    if (pSystemPopup && pSystemPopup->GetSafeHwnd()) {
        CRect rcClient;
        pSystemPopup->GetClientRect(&rcClient);
        const CRect rcBorders = pSystemPopup->GetBorders();
        MaxHeight = rcClient.Height() - rcBorders.top - rcBorders.bottom - DpiScaleVertical(2);
    }
    CSize size = CQTKPopupBar::CalcLayoutSize(nLength, dwMode);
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
    rc.top = pSystemPopup->GetBorders().top + DpiScaleVertical(1);
    rc.right += DpiScaleHorizontal(1);
}
