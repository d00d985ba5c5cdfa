#pragma once
// The application object of setup: all its work happens in InitInstance, which always returns
// FALSE, so the program ends with ExitInstance's exit code right after the install flow.
#include <windows.h>
#include <cstdint>
#include <memory>

#include "setup/kit/installer_app.h"
#include "setup/app/setup_options.h"
#include "setup/kit/single_instance_mutex.h"

namespace Quelt {

inline constexpr wchar_t kSetupMutexName[] = L"Global\\Quelt.VYX.Setup";

// The operations that tests of the start-up rules replace; they start as the real ones.
struct SetupStartupSeams {
    // Version record and WOW64 state of the running Windows.
    bool (*readWindows)(OSVERSIONINFOEXW& version, bool& wow64, std::wstring& productName);
    bool (*isAdministrator)();
};
SetupStartupSeams& setupStartupSeams();

class CSetupApp : public InstallerApp {
public:
    CSetupApp();
    ~CSetupApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    int exitCode() const { return m_exitCode; }
    const SetupOptions& options() const { return m_options; }

    // The start-up work after the process-wide settings: switches, uninstaller start, checks,
    // priority, Bonjour option and the install flow. Sets the exit code.
    void runStartup(const std::vector<std::wstring>& arguments);

protected:
    // Runs the install flow in the host dialog; true when it succeeded.
    virtual bool runInstallDialog();

private:
    void refuse(const wchar_t* title, const wchar_t* message, const wchar_t* detail);

    std::unique_ptr<SingleInstanceMutex> m_mutex;
    int32_t m_exitCode = 0;
    SetupOptions m_options;
};

} // namespace Quelt
