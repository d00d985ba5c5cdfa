#pragma once
// The application object of Uninstall: all its work happens in InitInstance, which always returns
// FALSE, so the program ends with ExitInstance's exit code right after the removal.
#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "setup/kit/installer_app.h"
#include "setup/kit/program_style.h"
#include "setup/kit/single_instance_mutex.h"
#include "uninstall/uninstall_options.h"

namespace Quelt {

inline constexpr wchar_t kUninstallMutexName[] = L"Global\\Quelt.VYX.Uninstall";
inline constexpr wchar_t kSetupMutexNameSeenByUninstall[] = L"Global\\Quelt.VYX.Setup";

// Whether a start must end at once: another Uninstall runs, or setup runs and did not start
// this one.
bool uninstallStartRefused(bool ownMutexExisted, bool setupMutexExisted, bool fromSetup);

// The operations that tests of the start-up rules replace; they start as the real ones.
struct UninstallStartupSeams {
    bool (*isAdministrator)();
};
UninstallStartupSeams& uninstallStartupSeams();

class CUninstallApp : public InstallerApp {
public:
    CUninstallApp();
    ~CUninstallApp() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    int exitCode() const { return m_exitCode; }

    // The start-up after the process-wide settings: switches, single-instance rules, checks,
    // style and the removal sequence. Sets the exit code.
    void runStartup(const std::vector<std::wstring>& arguments);

private:
    void loadStyle();

    std::unique_ptr<SingleInstanceMutex> m_ownMutex;
    std::unique_ptr<SingleInstanceMutex> m_setupMutex;
    int32_t m_exitCode = 0;
    bool m_dispatcherCreated = false;
};

// Uninstall's style steps on a skin manager: thread creation is no longer hooked (the removal's
// worker threads stay unskinned; only the dialogs' thread gets the look), then the shared steps.
bool openUninstallStyle(CQTKSkinManager& skin, int32_t oemId);

// The running Uninstall application, null elsewhere (in the tests).
CUninstallApp* uninstallApp();

// Runs every waiting message of the window (null: of the thread); never waits.
int drainMessages(HWND window, UINT flags);

} // namespace Quelt
