// What the toolbar and its add-or-remove entries ask of the manager: options, frame layout,
// docking and floating, and the notices of shown, hidden and torn-off bars.
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/commandbars/target_reference.h"

BOOL CQTKToolBar::ChevronAlwaysShown(BOOL bWithoutManager) const
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager)
        return bWithoutManager;
    return manager->GetCommandBarsOptions() && manager->GetCommandBarsOptions()->AlwaysShowChevron;
}

BOOL CQTKToolBar::RecalcManagerFrame()
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager)
        return FALSE;
    manager->RecalcFrameLayout(FALSE);
    return TRUE;
}

void CQTKToolBar::NotifyManagerOfVisibility()
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager)
        return;
    // The site may let the bar go, or take it from the manager, while it hears of it.
    CQTKTargetReference keep(this);
    if (CWnd* site = manager->GetSite())
        if (site->GetSafeHwnd())
            ::SendMessageW(site->GetSafeHwnd(), QTK_WM_TOOLBAR_VISIBILITY, (WPARAM)this, Visible);
    if (CommandBarsOptions* options = manager->GetCommandBarsOptions())
        options->Changed = TRUE;
    // Last: forgetting a torn-off bar may release it.
    if (TearOff && !Visible)
        manager->RemoveCommandBar(this);
}

BOOL CQTKToolBar::SetPosition(int nPosition)
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager)
        return FALSE;
    if (nPosition >= qtkBarTop && nPosition <= qtkBarRight)
        return manager->DockCommandBar(this, nPosition);
    if (nPosition == qtkBarFloating)
        return manager->FloatCommandBar(this);
    return FALSE;
}

void CControlButtonCustomize::Execute()
{
    CQTKCommandBars* manager = Parent ? Parent->FindCommandBars() : nullptr;
    if (!manager)
        return;
    if (CommandBarsOptions* options = manager->GetCommandBarsOptions())
        options->Changed = TRUE;
    // The site's layout and the closing of the popups may let the toolbar go, and with it the
    // chevron popup this entry sits in: the entry and what it links to live to the end.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdControl(LinkedControl);
    CQTKTargetReference holdToolBar(LinkedToolBar);
    if (LinkedControl) {
        LinkedControl->SetHideFlags(LinkedControl->GetHideFlags() ^ qtkHideCustomize);
        SetChecked((LinkedControl->GetHideFlags() & qtkHideCustomize) ? 0 : 1);
        if (CQTKCommandBar* bar = LinkedControl->GetParent())
            bar->OnRecalcLayout();
        if (Parent)
            Parent->OnRecalcLayout();
    } else if (LinkedToolBar) {
        CQTKCommandBars::CloseTrackedPopups(manager);
        LinkedToolBar->Reset(TRUE);
    }
}
