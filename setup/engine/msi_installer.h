#pragma once
// The Windows Installer driver: installs the product's packages with the installer's own user
// interface switched off, a verbose log in the product's "Install" folder and a fixed property
// string, removes a recorded product of the same component first, and turns the installer's
// progress messages into calls on an MsiExternalUIListener.
#include <windows.h>
#include <msi.h>

#include <string>

#include "Z7Foundation/Z7String.h"
#include "setup/product/edition.h"
#include "setup/engine/install_listeners.h"
#include "setup/product/product_names.h"

namespace Quelt {

// Reinstall modes of installOrUpgradeMsiPackage: 0x3A0 repairs the recorded product in place;
// any other (the install steps pass 0x7C0) removes it and installs the package anew.
constexpr DWORD kMsiReinstallRepair = 0x3A0;
constexpr DWORD kMsiReinstallReplace = 0x7C0;
// Fatal-exit, error and progress messages.
constexpr DWORD kMsiMessageFilter = 0x403;

// Results that mean the package is installed: plain success, and success that needs a restart
// (3010 when the restart is left to us, 1641 when the installer asked for it itself).
inline bool msiResultSucceeded(UINT result)
{
    return result == ERROR_SUCCESS || result == ERROR_SUCCESS_REBOOT_REQUIRED || result == ERROR_SUCCESS_REBOOT_INITIATED;
}
inline bool msiResultNeedsReboot(UINT result)
{
    return result == ERROR_SUCCESS_REBOOT_REQUIRED || result == ERROR_SUCCESS_REBOOT_INITIATED;
}

// The message boxes and the beep of the handler: they block the worker thread until answered,
// so headless tests answer them through this table.
struct MsiMessageBoxApi {
    int(WINAPI* messageBoxEx)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language);
    BOOL(WINAPI* messageBeep)(UINT type);
};
MsiMessageBoxApi& msiMessageBoxApi();

class MsiInstaller {
public:
    // Switches the process's Windows Installer user interface off and installs the handler.
    explicit MsiInstaller(const OemEdition& edition = currentEdition);
    // Removes the handler; the internal user-interface level stays off.
    ~MsiInstaller();
    MsiInstaller(const MsiInstaller&) = delete;
    MsiInstaller& operator=(const MsiInstaller&) = delete;

    void setListener(MsiExternalUIListener* listener) { listener_ = listener; }
    MsiExternalUIListener* listener() const { return listener_; }

    // Installs "<work folder>\<package name>\<package file name>.msi" into the target folder.
    // The component name plays no part here.
    UINT installMsiPackage(const wchar_t* workFolder, const wchar_t* targetFolder, const wchar_t* packageFileName,
                           const wchar_t* componentName, bool systemComponent);
    // As installMsiPackage, after the product recorded under "<component>VersionCode" has been
    // removed (or, with kMsiReinstallRepair, repaired instead of installing).
    UINT installOrUpgradeMsiPackage(const wchar_t* workFolder, const wchar_t* targetFolder,
                                    const wchar_t* packageFileName, const wchar_t* componentName,
                                    bool systemComponent, DWORD reinstallMode);

    // The property string of an installation; false when the target folder or the log path
    // cannot be quoted (a '"' in them would end the value and start properties of its own).
    static bool buildCommandLine(const wchar_t* targetFolder, bool systemComponent, const wchar_t* logPath,
                                 std::wstring& commandLine);
    static std::wstring logPathOf(const wchar_t* targetFolder);

    static int WINAPI msiExternalUiHandler(LPVOID context, UINT messageType, LPCWSTR message);

    // Fills progress fields 1 to 4 from a progress message; on failure they keep their values.
    bool parseProgressFields(const wchar_t* text);
    // Reads a decimal integer from `position` up to the next blank or the end, and leaves the
    // position there.
    static int parseLeadingInteger(const wchar_t*& position);

    // Back to the initial progress state (the listener stays).
    void resetProgressState();

    // Progress state, for the tests of the handler.
    int progressField(int index) const { return index >= 1 && index <= 4 ? fields_[index - 1] : 0; }
    int totalTicks() const { return totalTicks_; }
    bool forward() const { return forward_ != 0; }
    bool scriptPhase() const { return scriptPhase_ != 0; }
    bool actionDataEnabled() const { return actionDataEnabled_ != 0; }
    WORD messageLanguage() const { return messageLanguage_; }

private:
    int handleMessage(UINT messageType, const wchar_t* message);
    void handleProgress(const wchar_t* message);
    void handleCommonData(const wchar_t* message);

    MsiExternalUIListener* listener_ = nullptr;
    int commonDataType_ = 0;
    int commonDataValue_ = 0;
    WORD messageLanguage_ = 0;
    int fields_[4] = {0, 0, 0, 0};
    int totalTicks_ = 0;
    int position_ = 0;
    int forward_ = 1;
    int scriptPhase_ = 0;
    int actionDataEnabled_ = 1;
    // Sub-messages 1 to 3 mean nothing before a reset has given the phase its total.
    bool resetSeen_ = false;

    Z7String packageName_;
    uint32_t productType_;
};

} // namespace Quelt
