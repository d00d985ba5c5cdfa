// The placeholder for the verbs of the embedded object selected in the site's active document.
#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"

QTK_IMPLEMENT_SERIAL(CQTKControlOleItems, CQTKControlButton, QTK_SERIAL_SCHEMA)

namespace
{
// Marks the popup this placeholder inserts, so that the next layout can find and remove it.
const wchar_t kVerbPopupParameter[] = L"OLEMENUPOPUP";
const int kVerbCaptionLimit = 1024;
// Static items are pictures: they offer no verbs.
const int kStaticItemType = 3;

CFrameWnd* SiteFrame(const CQTKControl* pControl)
{
    // The parent bar's site window, or the manager's when the control has no parent; a window that
    // is not a frame gives null.
    CWnd* site = pControl->GetParent() ? pControl->GetParent()->ResolveSiteWindow()
                                       : QTKManagerSiteWindow(pControl->GetCommandBars());
    return DYNAMIC_DOWNCAST(CFrameWnd, site);
}
} // namespace

CQTKControlOleItems::CQTKControlOleItems() = default;

void CQTKControlOleItems::OnCalcDynamicSize(DWORD)
{
    CQTKControls* controls = GetControls();
    if (!controls)
        return;
    // Only the one control right after the placeholder is checked, and it is removed only when its
    // parameter matches exactly.
    if (CQTKControl* next = controls->ControlAt(Index + 1))
        if (next->Parameter == kVerbPopupParameter)
            controls->Remove(next);
    // While customising, only the placeholder shows, so that it can be moved.
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        return;
    }
    SetHideFlags(HideFlags | qtkHideGeneric);

    CFrameWnd* frame = SiteFrame(this);
    COleDocument* document = frame ? DYNAMIC_DOWNCAST(COleDocument, frame->GetActiveDocument()) : nullptr;
    COleClientItem* item = document ? document->GetPrimarySelectedItem(frame) : nullptr;
    // No frame, no OLE document, no selected item or a static item leaves no popup.
    if (!item || item->GetItemType() == kStaticItemType)
        return;

    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    AfxOleSetEditMenu(item, &menu, 0, QTK_ID_OLE_VERB_FIRST, QTK_ID_OLE_VERB_LAST, 0);
    // The verbs are used only when the edit menu comes back as a single entry holding a submenu.
    HMENU verbs = menu.GetMenuItemCount() == 1 ? ::GetSubMenu(menu.m_hMenu, 0) : nullptr;
    if (!verbs)
        return;
    // The buffer holds the limit plus a terminator and starts zeroed.
    wchar_t text[kVerbCaptionLimit + 1] = {};
    ::GetMenuStringW(menu.m_hMenu, 0, text, kVerbCaptionLimit + 1, MF_BYPOSITION);

    CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(GetCommandBars());
    if (!bar)
        return;
    bar->LoadMenu(CMenu::FromHandle(verbs), TRUE);
    CQTKControlPopup* popup = new CQTKControlPopup();
    // Inserted right after the placeholder with id 0 and the marker parameter, which is what the
    // removal above looks for.
    controls->InsertWithId(popup, 0, kVerbPopupParameter, Index + 1, TRUE);
    popup->SetCommandBar(bar);
    // The bar is handed to the popup before the reference from CreatePopupBar is released.
    bar->InternalRelease();
    // The popup takes the caption of the verb entry from the edit menu.
    popup->AssignCaption(text);
}

CQTKControl* CQTKControlOleItems::Clone(BOOL bRecursive)
{
    CQTKControlOleItems* copy = new CQTKControlOleItems;
    copy->Copy(this, bRecursive);
    return copy;
}
