/*
 * Shows a small waiting dialog while the service stopper runs. OnInitDialog starts the stopper
 * with the dialog as its listener, and the stopper's thread posts kStopperFinishedMessage. The
 * handler, on the dialog's thread, posts IDOK so the dialog ends through the normal OK path. Both
 * OnDestroy and the destructor wait for the stopper's thread, so it has finished before the window
 * or the object goes.
 */
#include "uninstall/stop_service_dlg.h"

#include "platform/gdi.h"
#include "platform/winapp.h"
#include "setup/product/ui_language.h"
#include "uninstall/dialog_common.h"
#include "uninstall/uninstall_resources.h"

namespace Quelt {

BEGIN_MESSAGE_MAP(StopServiceDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(kStopperFinishedMessage, OnStopperFinished)
END_MESSAGE_MAP()

bool paintMinimizedIcon(CWnd& dialog, HICON icon)
{
    if (!::IsIconic(dialog.m_hWnd))
        return false;
    CPaintDC dc(&dialog);
    ::SendMessageW(dialog.m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    RECT client = {};
    ::GetClientRect(dialog.m_hWnd, &client);
    // Example: a 37-pixel width and a 32-pixel icon give (37 - 32 + 1) / 2 = 3; the +1 rounds an
    // odd spare width up.
    int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.m_hDC, x, y, icon);
    return true;
}

StopServiceDlg::StopServiceDlg(CWnd* parent) : CDialog(IDD_UNINSTALL_STOPPER, parent)
{
    icon_ = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_UNINSTALL));
}

StopServiceDlg::~StopServiceDlg()
{
    // The stopper tells this object when it ends: it must have ended before the object goes.
    stopper_.waitUntilFinished();
}

BOOL StopServiceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The layout is scaled from the 96-DPI template right after the base class has created the
    // controls, before any text or icon is set.
    scaler_.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(IDD_UNINSTALL_STOPPER), 96.0);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    ::SetWindowTextW(m_hWnd, UiStrings::text(5));
    ::SetDlgItemTextW(m_hWnd, IDC_UNINSTALL_PREPARING, UiStrings::text(97));
    // The stopper starts last, once every control is ready to be closed by its message.
    stopper_.start(this);
    return TRUE;
}

void StopServiceDlg::onServiceStopperFinished()
{
    ::PostMessageW(m_hWnd, kStopperFinishedMessage, 0, 0);
}

LRESULT StopServiceDlg::OnStopperFinished(WPARAM, LPARAM)
{
    ::Sleep(100);
    ::PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
    return 1;
}

void StopServiceDlg::OnDestroy()
{
    CDialog::OnDestroy();
    scaler_.release();
    // However the dialog ends, the stopper's thread has finished before the window is gone.
    stopper_.waitUntilFinished();
}

void StopServiceDlg::OnPaint()
{
    if (!paintMinimizedIcon(*this, icon_))
        CDialog::OnPaint();
}

HCURSOR StopServiceDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(icon_);
}

void StopServiceDlg::OnWindowPosChanging(WINDOWPOS* position)
{
    CDialog::OnWindowPosChanging(position);
    hideWhenQuiet(position);
}

} // namespace Quelt
