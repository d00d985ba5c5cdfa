#pragma once
// The hidden owner of the removal: asks once, then runs the fixed sequence of stopping, removal,
// firewall clean-up and completion.
#include "platform/dialog.h"
#include <vector>
#include "Z7Foundation/Z7String.h"
#include "setup/kit/dialog_layout_scaler.h"

namespace Quelt {

class CUninstallDlg : public CDialog {
public:
    explicit CUninstallDlg(CWnd* parent = nullptr);
    ~CUninstallDlg() override;
    BOOL OnInitDialog() override;

    void runUninstall();

    // The confirmation was declined: nothing was changed.
    bool declined() const { return declined_; }
    // The Windows Installer refused or cancelled the package removal.
    bool removalFailed() const { return removalFailed_; }

protected:
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    DECLARE_MESSAGE_MAP()

private:
    DialogLayoutScaler scaler_;
    HICON icon_ = nullptr;
    bool declined_ = false;
    bool removalFailed_ = false;
};

// The firewall rule deletions of the sequence for an edition, in order: for every server and
// then client program the rule of its relative path and the rule of its name, then the legacy
// rules of the programs that were absent at the start.
std::vector<Z7String> firewallRulesToDelete(int32_t oemId, bool hdPlayerPresent, bool mdnsPresent);

} // namespace Quelt
