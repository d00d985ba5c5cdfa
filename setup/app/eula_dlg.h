#pragma once
// The licence page: the licence text from "bin\EULA.txt" beside setup or the built-in one, and
// Next only after the acceptance box is ticked.
#include <string>
#include <vector>

#include "setup/app/base_install_dlg.h"

namespace Quelt {

#define IDC_SETUP_EULA_TEXT 1042
#define IDC_SETUP_EULA_ACCEPT 1043

// Survives leaving the page with Back and coming back.
extern bool eulaAccepted;

// Text of licence bytes: a leading byte-order mark of the table is skipped, the rest is UTF-8.
std::wstring licenceTextFromResourceBytes(const std::vector<unsigned char>& bytes);
// Text of the licence file's bytes: a leading UTF-8 mark is skipped.
std::wstring licenceTextFromFileBytes(const std::vector<unsigned char>& bytes);

class InstallEulaDlg : public BaseInstallDlg {
public:
    InstallEulaDlg();
    ~InstallEulaDlg() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnAccept();
    DECLARE_MESSAGE_MAP()

private:
    CFont m_licenceFont;
};

} // namespace Quelt
