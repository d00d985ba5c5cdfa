/*
 * Shows the completion page after the removal, with the edition's logo, localized texts and
 * separator lines coloured like the progress page. It holds no logic beyond its set-up and
 * closing. Closing from the window frame ends it with IDOK, just like OK.
 */
#include "uninstall/uninstallation_complete_dlg.h"

#include "platform/winapp.h"
#include "setup/kit/program_style.h"
#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "uninstall/dialog_common.h"
#include "uninstall/uninstall_resources.h"

namespace Quelt {

BEGIN_MESSAGE_MAP(UninstallationCompleteDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SYSCOMMAND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

UninstallationCompleteDlg::UninstallationCompleteDlg(CWnd* parent) : CDialog(IDD_UNINSTALL_COMPLETE, parent)
{
    // Made before the window exists; OnInitDialog uses it only when creation gave it a handle.
    createSeparatorBrush(separatorBrush_);
}

UninstallationCompleteDlg::~UninstallationCompleteDlg()
{
}

BOOL UninstallationCompleteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Layout scaling runs before the controls are subclassed and their texts are set.
    scaler_.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(IDD_UNINSTALL_COMPLETE), 96.0);

    logo_.SubclassDlgItem(IDC_UNINSTALL_LOGO, this);
    logo_.SetNaturalSize(false);
    logo_.LoadLogo(logoBandForOem(currentEdition.oemId));
    title_.SubclassDlgItem(IDC_UNINSTALL_TITLE, this);
    guide_.SubclassDlgItem(IDC_UNINSTALL_GUIDE, this);

    // With a separator brush, the lines lose their gray-rect style so that OnCtlColor can colour
    // them.
    if (separatorBrush_.GetSafeHandle()) {
        for (int id : {IDC_UNINSTALL_LINE_BOTTOM, IDC_UNINSTALL_LINE_TOP}) {
            HWND line = ::GetDlgItem(m_hWnd, id);
            ::SetWindowLongW(line, GWL_STYLE, ::GetWindowLongW(line, GWL_STYLE) & ~SS_GRAYRECT);
        }
    }

    HICON smallIcon = static_cast<HICON>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_UNINSTALL), IMAGE_ICON, 16, 16, LR_SHARED));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

    ::SetWindowTextW(m_hWnd, currentProductName());
    applyTitleFont(*this, IDC_UNINSTALL_TITLE, titleFont_);
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_TITLE, UiStrings::text(98));
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_GUIDE, UiStrings::text(12));
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_DONE_MESSAGE, productText(94).c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_BACK, UiStrings::text(8));
    ::SetDlgItemTextW(m_hWnd, IDOK, UiStrings::text(2));
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, UiStrings::text(1));
    return TRUE;
}

void UninstallationCompleteDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // The scaler is released once the window is gone.
    scaler_.release();
}

void UninstallationCompleteDlg::OnSysCommand(UINT command, LPARAM lParam)
{
    // The low four bits of a system command are masked off before comparing, as the system uses
    // them internally.
    if ((command & 0xFFF0) == SC_CLOSE) {
        // Closing from the frame counts as OK.
        EndDialog(IDOK);
        return;
    }
    CDialog::OnSysCommand(command, lParam);
}

HBRUSH UninstallationCompleteDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH given = CDialog::OnCtlColor(dc, control, kind);
    // The title and both lines are passed so that the shared helper can colour them.
    return uninstallControlColour(dc, control, given, separatorBrush_, IDC_UNINSTALL_TITLE, IDC_UNINSTALL_LINE_BOTTOM,
                                  IDC_UNINSTALL_LINE_TOP);
}

} // namespace Quelt
