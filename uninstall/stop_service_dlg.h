#pragma once
// "Preparing to Uninstall ...": runs the service stopper and closes itself once it has finished.
#include "platform/dialog.h"
#include "setup/kit/dialog_layout_scaler.h"
#include "uninstall/service_stopper.h"

namespace Quelt {

// Posted by the stopper's thread when it has finished.
constexpr UINT kStopperFinishedMessage = WM_USER + 71;

class StopServiceDlg : public CDialog, public ServiceStopperListener {
public:
    explicit StopServiceDlg(CWnd* parent);
    ~StopServiceDlg() override;
    BOOL OnInitDialog() override;
    void onServiceStopperFinished() override;

protected:
    // The dialog closes itself when the stopper is done; Escape must not leave the programs
    // running behind the removal.
    void OnCancel() override {}
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg LRESULT OnStopperFinished(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    DialogLayoutScaler scaler_;
    HICON icon_ = nullptr;
    ServiceStopper stopper_;
};

// Draws the icon centred over the erased client area of a minimized dialog; false when the
// dialog is not minimized and paints as usual.
bool paintMinimizedIcon(CWnd& dialog, HICON icon);

} // namespace Quelt
