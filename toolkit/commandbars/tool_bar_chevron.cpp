// The chevron's popup: the controls that did not fit, and on docked bars of a manager that allows
// it, the add-or-remove entry whose own popup shows or hides each control and resets the bar.
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"

namespace
{
// Copies of the bar's controls that the last layout pushed out, in order.
void AddControlsThatDidNotFit(CQTKCommandBar* pBar, CQTKCommandBar* pPopup)
{
    CQTKControls* controls = pBar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
        CQTKControl* control = controls->ControlAt(i);
        if (control->GetHideFlags() != qtkHideWrap)
            continue;
        CQTKControl* copy = pPopup->GetControls()->InsertCopy(control, -1, FALSE);
        if (copy) {
            // The popup lists what did not fit as one run: the bar's separators mean nothing there.
            copy->SetHideFlags(qtkHideNone);
            copy->SetBeginGroup(FALSE);
        }
    }
}

// One entry per ordinary control of the bar (checked while it shows), then the reset entry.
void AddCustomizeEntries(CQTKToolBar* pBar, CQTKCommandBar* pPopup)
{
    CQTKControls* controls = pBar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
        CQTKControl* control = controls->ControlAt(i);
        if (control->Id == (int)QTK_ID_TOOLBAR_EXPAND || control->Id == (int)QTK_ID_TOOLBAR_HIDE)
            continue;
        auto* entry = static_cast<CControlButtonCustomize*>(RUNTIME_CLASS(CControlButtonCustomize)->CreateObject());
        entry->LinkedControl = control;
        entry->Caption = control->GetCaption();
        entry->IconId = control->Id;
        entry->SetChecked((control->GetHideFlags() & qtkHideCustomize) ? 0 : 1);
        pPopup->GetControls()->InsertWithId(entry, 0, L"", -1, TRUE);
    }
    auto* reset = static_cast<CControlButtonCustomize*>(RUNTIME_CLASS(CControlButtonCustomize)->CreateObject());
    reset->LinkedToolBar = pBar;
    reset->Caption = L"Reset Toolbar";
    pPopup->GetControls()->InsertWithId(reset, 0, L"", -1, TRUE);
    reset->SetBeginGroup(TRUE);
}
} // namespace

BOOL CQTKToolBar::CControlButtonExpand::SetPopupOpen(BOOL bOpen)
{
    CQTKToolBar* bar = DYNAMIC_DOWNCAST(CQTKToolBar, Parent);
    if (!bar || !bar->m_hWnd)
        return FALSE;
    // The site is asked for the popup and hears of its opening and closing: it may let the bar or
    // this chevron go meanwhile.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdBar(bar);
    if (!bOpen) {
        PopupOpen = FALSE;
        if (CommandBar)
            CommandBar->SetTrackingMode(0, TRUE, FALSE);
        RedrawInParent(TRUE);
        return TRUE;
    }

    CQTKCommandBars* manager = bar->FindCommandBars();
    SetCommandBar(nullptr);
    // The application may supply the popup.
    QTK_POPUP_BAR_REQUEST request = {};
    request.nReserved1 = 0;
    request.nConstant = 1;
    CQTKCommandBar* popup = nullptr;
    CWnd* site = bar->ResolveSiteWindow();
    if (site && site->GetSafeHwnd() &&
        ::SendMessageW(site->GetSafeHwnd(), QTK_WM_POPUP_BAR_REQUEST, 0, (LPARAM)&request) && request.pBar &&
        DYNAMIC_DOWNCAST(CQTKPopupBar, request.pBar))
        popup = request.pBar;
    else
        popup = CQTKPopupToolBar::CreatePopupToolBar(manager);
    SetCommandBar(popup);
    popup->InternalRelease();
    popup->Customizable = FALSE;

    AddControlsThatDidNotFit(bar, popup);
    CommandBarsOptions* options = manager ? manager->GetCommandBarsOptions() : nullptr;
    if (manager && bar->GetDockContext() &&
        ((options && options->AlwaysShowChevron) || manager->CustomizeAllowed)) {
        const BOOL group = popup->GetControls()->GetCount() > 1;
        CQTKControl* addOrRemove = popup->GetControls()->Add(qtkControlPopup, QTK_ID_CHEVRON_CUSTOMIZE, L"", -1, FALSE);
        if (addOrRemove) {
            addOrRemove->Flags |= qtkFlagManualUpdate;
            if (group)
                addOrRemove->SetBeginGroup(TRUE);
            if (CQTKCommandBar* entries = addOrRemove->GetCommandBar())
                AddCustomizeEntries(bar, entries);
        }
    }

    PopupOpen = TRUE;
    const BOOL selectFirst = Selected == 2 || Selected == 3;
    CQTKTargetReference holdPopup(popup);
    const BOOL opened = popup->Popup(this, selectFirst);
    RedrawInParent(TRUE);
    if (!opened)
        PopupOpen = FALSE;
    return opened;
}
