/*
 * Shows the removal's progress and owns the removal thread. OnInitDialog sets up the controls,
 * then starts the thread with the dialog as its listener. The thread's callbacks only post
 * messages or queue work on the UI thread through helper_. The handlers of those messages move the
 * progress bar and the taskbar button, and end the dialog with IDOK at the thread's end. OnDestroy
 * and the destructor both wait for the thread.
 */
#include "uninstall/uninstall_program_dlg.h"

#include <shobjidl.h>

#include "platform/winapp.h"
#include "setup/kit/program_style.h"
#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "uninstall/dialog_common.h"
#include "uninstall/uninstall_options.h"
#include "uninstall/uninstall_resources.h"

namespace Quelt {

BEGIN_MESSAGE_MAP(UninstallProgramDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_MESSAGE(kRemovalProgressMessage, OnRemovalProgress)
    ON_MESSAGE(kRemovalFinishedMessage, OnRemovalFinished)
END_MESSAGE_MAP()

UninstallProgramDlg::UninstallProgramDlg(CWnd* parent) : CDialog(IDD_UNINSTALL_PROGRESS, parent)
{
    // Created before the window exists; OnInitDialog uses it only when it has a handle.
    createSeparatorBrush(separatorBrush_);
}

UninstallProgramDlg::~UninstallProgramDlg()
{
    // The thread's callbacks use this object, so it waits before any member goes.
    removal_.waitUntilFinished();
}

BOOL UninstallProgramDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    scaler_.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(IDD_UNINSTALL_PROGRESS), 96.0);

    logo_.SubclassDlgItem(IDC_UNINSTALL_LOGO, this);
    logo_.SetNaturalSize(false);
    logo_.LoadLogo(logoBandForOem(currentEdition.oemId));
    title_.SubclassDlgItem(IDC_UNINSTALL_TITLE, this);
    status_.SubclassDlgItem(IDC_UNINSTALL_STATUS, this);

    // Without the gray-rect style, the separator lines are left to OnCtlColor, which receives the
    // separator brush.
    if (separatorBrush_.GetSafeHandle()) {
        for (int id : {IDC_UNINSTALL_LINE_BOTTOM, IDC_UNINSTALL_LINE_TOP}) {
            HWND line = ::GetDlgItem(m_hWnd, id);
            LONG style = ::GetWindowLongW(line, GWL_STYLE);
            ::SetWindowLongW(line, GWL_STYLE, style & ~SS_GRAYRECT);
        }
    }

    HICON smallIcon = static_cast<HICON>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_UNINSTALL), IMAGE_ICON, 16, 16, LR_SHARED));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

    ::SetWindowTextW(m_hWnd, currentProductName());
    applyTitleFont(*this, IDC_UNINSTALL_TITLE, titleFont_);
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_TITLE, productText(95).c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_MESSAGE, productText(96).c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_STATUS, UiStrings::text(9));
    ::SendDlgItemMessageW(m_hWnd, IDC_UNINSTALL_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_BACK, UiStrings::text(8));
    ::SetDlgItemTextW(m_hWnd, IDOK, UiStrings::text(7));
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, UiStrings::text(1));

    // Started last, once every control it updates exists.
    removal_.start(this);
    return TRUE;
}

BOOL UninstallProgramDlg::PreTranslateMessage(MSG* message)
{
    // No key may end the dialog while the removal runs.
    if (message->message == WM_KEYDOWN)
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

// Called on the worker thread: posting leaves every control update to the UI thread.
void UninstallProgramDlg::onUninstallProgramProgress(int percent)
{
    ::PostMessageW(m_hWnd, kRemovalProgressMessage, static_cast<WPARAM>(percent), 0);
}

void UninstallProgramDlg::onUninstallProgramBegin()
{
    if (uninstallOptions().quiet)
        return;
    // The wait cursor is begun on the UI thread, not on the worker.
    helper_.runOnUiThread([] {
        if (CWinApp* app = AfxGetApp())
            app->BeginWaitCursor();
    });
}

void UninstallProgramDlg::onUninstallProgramFinished(int)
{
    ::PostMessageW(m_hWnd, kRemovalFinishedMessage, 0, 0);
}

int UninstallProgramDlg::OnCreate(LPCREATESTRUCT create)
{
    // Attached on WM_CREATE, before OnInitDialog starts the thread that queues work through it.
    helper_.attach(m_hWnd, true);
    return CDialog::OnCreate(create);
}

void UninstallProgramDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // Matches the quiet test in onUninstallProgramBegin, which begins the wait cursor only when
    // the run is not quiet.
    if (!uninstallOptions().quiet) {
        if (CWinApp* app = AfxGetApp())
            app->EndWaitCursor();
    }
    helper_.detach();
    scaler_.release();
    // The thread is asked to stop and is awaited before OnDestroy returns.
    removal_.requestStop();
    removal_.waitUntilFinished();
}

void UninstallProgramDlg::OnWindowPosChanging(WINDOWPOS* position)
{
    CDialog::OnWindowPosChanging(position);
    // Applied after the default handling, so it has the last word on the position.
    hideWhenQuiet(position);
}

HBRUSH UninstallProgramDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH given = CDialog::OnCtlColor(dc, control, kind);
    return uninstallControlColour(dc, control, given, separatorBrush_, IDC_UNINSTALL_TITLE, IDC_UNINSTALL_LINE_BOTTOM,
                                  IDC_UNINSTALL_LINE_TOP);
}

BOOL UninstallProgramDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // While the wait cursor shows, the default handler must not set another cursor.
    if (waitCursorShown())
        return TRUE;
    return CDialog::OnSetCursor(window, hitTest, message);
}

LRESULT UninstallProgramDlg::OnRemovalProgress(WPARAM percent, LPARAM)
{
    ::SendDlgItemMessageW(m_hWnd, IDC_UNINSTALL_PROGRESS, PBM_SETPOS, percent, 0);
    // The taskbar button shows the same percentage when a taskbar list is available.
    if (CWinApp* app = AfxGetApp()) {
        if (ITaskbarList3* taskbar = app->GetITaskbarList3()) {
            taskbar->SetProgressState(m_hWnd, TBPF_NORMAL);
            taskbar->SetProgressValue(m_hWnd, percent, 100);
        }
    }
    return 1;
}

LRESULT UninstallProgramDlg::OnRemovalFinished(WPARAM, LPARAM)
{
    if (!uninstallOptions().quiet) {
        if (CWinApp* app = AfxGetApp())
            app->EndWaitCursor();
    }
    ::PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
    return 1;
}

} // namespace Quelt
