#pragma once
// The hidden host dialog of setup and the install flow it runs: language, prior-install check,
// wizard, then removal through Uninstall or installation through the progress page, the
// post-install steps, the completion page and the restart question or the client start.
#include <windows.h>
#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "setup/kit/busy_box.h"
#include "setup/kit/dialog_layout_scaler.h"
#include "setup/app/setup_resources.h"
#include "setup/app/system_places.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/system_policies.h"

namespace Quelt {

class UnpackAhead;

// How the flow restarts Windows; tests replace it, since no test may restart the machine.
struct RestartSeam {
    // True when the restart was started.
    bool (*restartWindows)();
};
RestartSeam& restartSeam();
// The real restart: enables the shutdown privilege, then asks for the restart.
bool restartWindowsNow();

// The work folder of an installation below the target folder.
std::wstring workFolderFor(const std::wstring& targetFolder);
// The default target folder of a quiet installation without an earlier one.
std::wstring defaultTargetFolder();
// Makes the work folder of an installation the program's own: the target's levels and its
// "Install" folder are no links (a missing "Install" folder is created, an existing one must
// belong to the administration and is closed to writes by users), what an earlier run left at
// the work folder's place is removed (a link there is refused), and the work folder is created
// new with the list that admits only SYSTEM and Administrators. Everything that runs elevated
// or goes to Windows Installer is unpacked there. False when any of this fails.
// When it fails on a folder it refuses, `refusal` and `refusedFolder` (if given) say why and which.
bool prepareWorkFolder(const std::wstring& targetFolder, const std::wstring& workFolder,
                       FolderRefusal* refusal = nullptr, std::wstring* refusedFolder = nullptr);
// Refuses targets whose permission grant would reach far beyond the product (drive roots, the
// Windows folder, Program Files itself, profile roots) and targets the worker cannot hold.
bool isAcceptableTargetFolder(const std::wstring& folder);
// The reason isAcceptableTargetFolder refuses a folder for, or none; the system places come from
// the cache given (setup's own when none is).
FolderRefusal targetFolderRefusal(const std::wstring& folder);
FolderRefusal targetFolderRefusal(const std::wstring& folder, SystemPlaceCache& systemPlaces);

class InstallDlg : public CDialog {
public:
    enum { IDD = IDD_SETUP_HOST };

    explicit InstallDlg(CWnd* parent);
    ~InstallDlg() override;

    bool runInstallFlow();

    bool safeMode = false;
    bool quiet = false;
    bool onVelmora = false;
    const uint32_t programTypes = 4096;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool runRemoveMode();
    bool runProgressPage(const std::wstring& targetFolder, const std::wstring& workFolder, UnpackAhead* unpackAhead,
                         bool& rebootNeeded);
    void raisePolicy();
    void restorePolicy();

    DialogLayoutScaler m_layoutScaler;
    InstallMessageBox m_busyBox;
    InstallerPolicyState m_savedPolicy;
    bool m_policyRaised = false;
    // Why the work folder could not be made, shown by the progress page when it fails for that.
    FolderRefusal m_workFolderRefusal = FolderRefusal::none;
    std::wstring m_refusedFolder;
};

} // namespace Quelt
