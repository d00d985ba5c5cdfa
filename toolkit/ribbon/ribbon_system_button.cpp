// The ribbon's application button and the command buttons of its popup's bottom border.
#include "toolkit/ribbon/ribbon_system_button.h"

#include <algorithm>

#include "platform/window.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonControlSystemButton, CQTKControlPopup, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonControlSystemPopupBarButton, CQTKControlButton, QTK_SERIAL_SCHEMA)

CQTKRibbonControlSystemButton::CQTKRibbonControlSystemButton() : m_bCloseOnDblClick(TRUE)
{
    Flags = 0x18;
    EnableAutomation();
}

CString CQTKRibbonControlSystemButton::GetCaption() const
{
    // The base caption is returned unchanged when there is no parent, no command bars or no
    // options.
    CString strCaption = CQTKControlPopup::GetCaption();
    CQTKCommandBars* pCommandBars = Parent ? Parent->FindCommandBars() : nullptr;
    CommandBarsOptions* pOptions = pCommandBars ? pCommandBars->GetCommandBarsOptions() : nullptr;
    if (pOptions && pOptions->UpperCaseMenuCaptions)
        strCaption.MakeUpper();
    return strCaption;
}

CSize CQTKRibbonControlSystemButton::MeasureSize(CDC* pDC)
{
    CSize size = CQTKControl::MeasureSize(pDC);
    // A nonzero style gives a minimum size: at 100% a measured 40x20 becomes 56x23.
    if (ResolveStyle() != 0) {
        size.cx = std::max<LONG>(size.cx, DpiScaleHorizontal(56));
        size.cy = std::max<LONG>(size.cy, DpiScaleVertical(23));
    }
    return size;
}

void CQTKRibbonControlSystemButton::Draw(CDC* pDC)
{
    CQTKRibbonPaintManager* pRibbonPaintManager = Parent ? Parent->RibbonPaintManager() : nullptr;
    if (pRibbonPaintManager)
        pRibbonPaintManager->DrawSystemButton(pDC, this, Rect);
}

BOOL CQTKRibbonControlSystemButton::OnLButtonDblClk(CPoint)
{
    // The popups that close tell the site, which may take the ribbon away with this button.
    CQTKTargetReference keepButton(this);
    CQTKCommandBars::CloseTrackedPopups(GetCommandBars());
    // Closing the popups can take the button off its bar; the double click is then consumed
    // without further action.
    if (!Parent)
        return TRUE;
    CWnd* pSite = Parent ? Parent->ResolveSiteWindow() : nullptr;
    const BOOL bTopLevel = pSite && pSite->GetSafeHwnd() && (pSite->GetStyle() & WS_CHILD) == 0;
    // A top-level site gets the system command only for the default style with m_bCloseOnDblClick
    // set; every other case runs the button's normal command.
    if (ResolveStyle() == 0 && bTopLevel && m_bCloseOnDblClick)
        pSite->SendMessage(WM_SYSCOMMAND, QTK_SYSTEM_BUTTON_DBLCLK_COMMAND, QTK_SYSTEM_BUTTON_DBLCLK_PARAM);
    else
        Execute();
    return TRUE;
}

CQTKControl* CQTKRibbonControlSystemButton::Clone(BOOL bRecursive)
{
    CQTKRibbonControlSystemButton* pClone = new CQTKRibbonControlSystemButton();
    pClone->Copy(this, bRecursive);
    return pClone;
}

BOOL CQTKRibbonControlSystemButton::CanOpenCommandBar(CQTKCommandBar* pBar) const
{
    // Beyond what the base popup control opens, the backstage view is accepted as well.
    return CQTKControlPopup::CanOpenCommandBar(pBar) ||
           (pBar && pBar->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageView)));
}

void CQTKRibbonControlSystemButton::AdjustExcludeRect(CRect& rc, BOOL bVertical)
{
    CQTKRibbonBar* pRibbon = DYNAMIC_DOWNCAST(CQTKRibbonBar, Parent);
    if (pRibbon) {
        // On a ribbon, a button-style button leaves the rectangle unchanged and skips the base
        // adjustment.
        if (ResolveStyle() != 0)
            return;
        if (pRibbon->HasCaption() && pRibbon->m_bTabsShown && DYNAMIC_DOWNCAST(CQTKRibbonSystemPopupBar, CommandBar)) {
            // With a caption, shown tabs and the system popup bar, the exclusion's bottom moves up
            // by 18 scaled pixels in place of the base adjustment.
            rc.bottom -= DpiScaleVertical(18);
            return;
        }
    }
    CQTKControlPopup::AdjustExcludeRect(rc, bVertical);
}

BOOL CQTKRibbonControlSystemButton::HasButtonStyle() const
{
    return ResolveStyle() != 0;
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonControlSystemPopupBarButton::CQTKRibbonControlSystemPopupBarButton() = default;

BOOL CQTKRibbonControlSystemPopupBarButton::IsSystemPopupButton() const
{
    // The special measuring and drawing apply only when the parent is the ribbon's system popup
    // bar.
    return DYNAMIC_DOWNCAST(CQTKRibbonSystemPopupBar, Parent) != nullptr;
}

CSize CQTKRibbonControlSystemPopupBarButton::MeasureSize(CDC* pDC)
{
    if (!IsSystemPopupButton())
        return CQTKControlButton::MeasureSize(pDC);
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    // The base size is used when there is no paint manager.
    return pPaintManager ? pPaintManager->DrawControlByType(pDC, this, FALSE) : CQTKControlButton::MeasureSize(pDC);
}

void CQTKRibbonControlSystemPopupBarButton::Draw(CDC* pDC)
{
    // Parent is dereferenced only after IsSystemPopupButton has confirmed that a parent exists.
    CQTKRibbonPaintManager* pRibbonPaintManager = IsSystemPopupButton() ? Parent->RibbonPaintManager() : nullptr;
    if (pRibbonPaintManager)
        pRibbonPaintManager->DrawSystemPopupBarButton(pDC, this);
    else
        CQTKControlButton::Draw(pDC);
}

CSize CQTKRibbonControlSystemPopupBarButton::GetButtonSize() const
{
    return CSize(DpiScaleHorizontal(22), DpiScaleVertical(22));
}

CSize CQTKRibbonControlSystemPopupBarButton::GetIconSize() const
{
    // The icon size is fixed, unlike the DPI-scaled button size above.
    return CSize(16, 16);
}

CQTKControl* CQTKRibbonControlSystemPopupBarButton::Clone(BOOL bRecursive)
{
    CQTKRibbonControlSystemPopupBarButton* pClone = new CQTKRibbonControlSystemPopupBarButton();
    pClone->Copy(this, bRecursive);
    return pClone;
}
