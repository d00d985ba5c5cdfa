/*
 * Keeps one counted reference on the customise dialog's context popup bar and tracks it as a
 * nested popup. The destructor releases it by setting none.
 */
#include "toolkit/commandbars/customize_dialog.h"

#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"

IMPLEMENT_DYNAMIC(CQTKCustomizeDialog, CWnd)

CQTKCustomizeDialog::~CQTKCustomizeDialog()
{
    SetContextPopup(nullptr);
}

void CQTKCustomizeDialog::SetContextPopup(CQTKPopupBar* pPopup)
{
    // The new popup is referenced before the old one is released, so passing the current popup
    // again cannot drop its last reference.
    if (pPopup)
        pPopup->InternalAddRef();
    if (m_pContextPopup)
        m_pContextPopup->InternalRelease();
    m_pContextPopup = pPopup;
}

int CQTKCustomizeDialog::ShowCustomizeContextPopup(int x, int y)
{
    if (!m_pContextPopup)
        return 0;
    QTKManagerPopupOptions options;
    QTKManagerPopupOptionsOf(CommandBars, options);
    // TPM_RECURSE lets the popup open while other popups are tracked; right-to-left layouts align
    // it to the right of the point.
    const UINT flags = TPM_RECURSE | (options.rightToLeftLayout ? TPM_RIGHTALIGN : 0);
    // The popup may be replaced from a command it runs; it stays alive until its loop returns.
    CQTKPopupBar* popup = m_pContextPopup;
    CQTKTargetReference keep(popup);
    return TrackPopupBar(popup, flags, x, y, QTKManagerSiteWindow(CommandBars), nullptr, this);
}
