#pragma once
// The progress dialog of the removal: runs the removal thread, shows its percentage (also on
// the taskbar button) and closes itself when the thread has finished.
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "setup/kit/dialog_layout_scaler.h"
#include "setup/kit/window_helper.h"
#include "uninstall/uninstall_program.h"
#include "utility/kiss/K2LogoStatic.h"

namespace Quelt {

constexpr UINT kRemovalProgressMessage = WM_USER + 100;
constexpr UINT kRemovalFinishedMessage = WM_USER + 101;

class UninstallProgramDlg : public CDialog, public UninstallProgramListener {
public:
    explicit UninstallProgramDlg(CWnd* parent);
    ~UninstallProgramDlg() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    void onUninstallProgramProgress(int percent) override;
    void onUninstallProgramBegin() override;
    void onUninstallProgramFinished(int completionValue) override;

    // Read after the dialog has ended (the thread has finished by then).
    bool removalFailed() const { return removal_.removalFailed(); }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg LRESULT OnRemovalProgress(WPARAM percent, LPARAM);
    afx_msg LRESULT OnRemovalFinished(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    WindowHelper helper_;
    DialogLayoutScaler scaler_;
    kiss::K2LogoStatic logo_;
    CStatic title_;
    CStatic status_;
    CFont titleFont_;
    CBrush separatorBrush_;
    UninstallProgram removal_;
};

} // namespace Quelt
