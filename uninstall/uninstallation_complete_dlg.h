/*
 * Declares the dialog shown when an interactive removal has finished. It wires initialisation,
 * teardown, system commands and control colouring through the class library's message map. The
 * title font and separator brush are members, so they live as long as the dialog object.
 */
#pragma once
// The last dialog of an interactive removal.
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "setup/kit/dialog_layout_scaler.h"
#include "utility/kiss/K2LogoStatic.h"

namespace Quelt {

class UninstallationCompleteDlg : public CDialog {
public:
    explicit UninstallationCompleteDlg(CWnd* parent);
    ~UninstallationCompleteDlg() override;
    BOOL OnInitDialog() override;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnSysCommand(UINT command, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    DECLARE_MESSAGE_MAP()

private:
    DialogLayoutScaler scaler_;
    kiss::K2LogoStatic logo_;
    CStatic title_;
    CStatic guide_;
    CFont titleFont_;
    CBrush separatorBrush_;
};

} // namespace Quelt
