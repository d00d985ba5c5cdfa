#pragma once
// The welcome page (choice of install, repair or remove), the confirmation page and the
// completion page, all on the generic page template.
#include <map>
#include <memory>

#include "setup/app/base_install_dlg.h"
#include "setup/app/setup_resources.h"

namespace Quelt {

class WelcomeDlg : public BaseInstallDlg {
public:
    enum { kInstallButton = 2060, kRepairButton = 2061, kRemoveButton = 2062 };
    WelcomeDlg(uint32_t options, uint32_t programTypes);
    ~WelcomeDlg() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnInstallOption();
    afx_msg void OnRepairOption();
    afx_msg void OnRemoveOption();
    DECLARE_MESSAGE_MAP()

private:
    bool isChecked(int key) const;

    uint32_t m_options;
    uint32_t m_programTypes;
    std::map<int, HWND> m_buttons;
};

class ConfirmInstallationDlg : public BaseInstallDlg {
public:
    explicit ConfirmInstallationDlg(uint32_t programTypes);

protected:
    BOOL OnInitDialog() override;

private:
    uint32_t m_programTypes;
};

class InstallationCompleteDlg : public BaseInstallDlg {
public:
    InstallationCompleteDlg();

    bool rebootNeeded = false;
    bool startProgram = true;
    bool startBonjour = true;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnStartProgram();
    afx_msg void OnStartBonjour();
    DECLARE_MESSAGE_MAP()
};

// Sizes a button to its text plus 20 by 2 pixels.
void fitButtonToText(HWND button);
// Moves the mouse pointer to the centre of a control.
void centreCursorOn(HWND control);

} // namespace Quelt
