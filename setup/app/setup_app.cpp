/*
 * Runs setup's start-up. InitInstance sets the edition, UI language, fonts, reading direction and
 * the children's environment, then passes the arguments to runStartup. runStartup either starts
 * the installed uninstaller, or checks for another instance, the Windows version and administrator
 * rights before it runs the install dialog. Each refusal shows an error box unless quiet and sets
 * exit code 1, which ExitInstance returns. The Windows and administrator checks go through
 * setupStartupSeams.
 */
#include "setup/app/setup_app.h"

#include <commctrl.h>
#include <locale>
#include <stdlib.h>

#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7String.h"
#include "platform/exceptions.h"
#include "platform/system_library.h"
#include "setup/app/install_dlg.h"
#include "setup/app/setup_alert.h"
#include "setup/app/setup_startup.h"
#include "setup/kit/ui_fonts.h"
#include "setup/product/edition.h"
#include "setup/engine/system_policies.h"
#include "setup/product/ui_language.h"
#include "toolkit/base/application.h"
#include "toolkit/base/aux_data.h"
#include "utility/gr1/message_dispatcher.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/registry.h"

namespace Quelt {

namespace {

bool readRealWindows(OSVERSIONINFOEXW& version, bool& wow64, std::wstring& productName)
{
    const gr1::os_version_info& info = gr1::os_version_info::instance();
    version = info.version();
    wow64 = info.wow64();
    productName = info.product_name().str();
    return true;
}

bool realIsAdministrator() { return isAdministratorsMember(); }

// Names the current edition's product, so it is valid only after InitInstance has set the edition;
// it is both the window searched for and the title of refusals.
Z7String setupWindowName()
{
    return Z7String(uiFormat(L"%s", productNameOf(currentEdition.oemId, currentEdition.productType,
                                                  currentEdition.variantFlags)));
}

} // namespace

SetupStartupSeams& setupStartupSeams()
{
    // Function-local static, built on first use with the real queries, so a test can replace
    // either pointer before runStartup reads it.
    static SetupStartupSeams seams{&readRealWindows, &realIsAdministrator};
    return seams;
}

CSetupApp::CSetupApp()
{
    // Runs with the global application object, so the mutex is claimed before any start-up code;
    // runStartup only reads whether it already existed.
    m_mutex = std::make_unique<SingleInstanceMutex>(Z7String(kSetupMutexName), true);
}

CSetupApp::~CSetupApp()
{
    m_mutex.reset();
}

BOOL CSetupApp::InitInstance()
{
    startProcessServices();
    EnableTaskbarInteraction(TRUE);

    // Comes first because the language index, the environment variables and the window name all
    // derive from currentEdition.
    currentEdition.setEdition(kEditionOemCode, kEditionProductType);
    UiStrings::selectLanguage(oemLanguageIndex(currentEdition.oemId));
    UiLanguage::applyToProcess();
    setUiFontLanguage(languageIdOf(UiLanguage::index()));
    setEditionEnvironment(currentEdition.oemId, currentEdition.productType);
    if (isRightToLeftLanguage(UiLanguage::index())) {
        RtlReading::instance().set(true);
        if (CQTKAuxData* aux = AuxDataInstance())
            aux->SetRightToLeftText(TRUE);
    }

    std::vector<std::wstring> arguments;
    // Starts at 1 to skip the program name; a null entry becomes an empty argument, so the count
    // is kept.
    for (int i = 1; i < __argc; ++i)
        arguments.emplace_back(__wargv[i] ? __wargv[i] : L"");
    runStartup(arguments);
    // With FALSE, MFC runs no message loop and goes straight to ExitInstance, which returns
    // m_exitCode.
    return FALSE;
}

void CSetupApp::runStartup(const std::vector<std::wstring>& arguments)
{
    readSetupArguments(arguments, m_options);
    if (m_options.uninstall) {
        // No check runs first: the installed uninstaller has its own.
        if (!startInstalledUninstaller(m_options))
            m_exitCode = 1;
        return;
    }

    const Z7String windowName = setupWindowName();
    // A running setup's window is brought forward even when this process then refuses to run.
    if (HWND existing = FindWindowW(nullptr, windowName.c_str()))
        SetForegroundWindow(existing);
    if (m_mutex->alreadyExists) {
        refuse(windowName.c_str(), L"Another program is being installed.",
               L"Please wait until the installation is completed, and then try installing this software again.");
        return;
    }

    OSVERSIONINFOEXW version = {};
    bool wow64 = false;
    std::wstring osName;
    setupStartupSeams().readWindows(version, wow64, osName);
    // windowsRefusal returns only none, unsupportedWindows or not64BitWindows, so default covers
    // none.
    switch (windowsRefusal(version, wow64)) {
    case StartupRefusal::unsupportedWindows:
        refuse(osName.c_str(), UiStrings::text(100), UiStrings::text(101));
        return;
    case StartupRefusal::not64BitWindows:
        refuse(osName.c_str(), UiStrings::text(109), UiStrings::text(101));
        return;
    default:
        break;
    }
    if (!setupStartupSeams().isAdministrator()) {
        refuse(windowName.c_str(), UiStrings::text(104), UiStrings::text(105));
        return;
    }

    // An earlier run that was ended while the installer policy was raised left its record.
    recoverInstallerPolicy();
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    applyBonjourOption(m_options.bonjourOption);
    gr1::default_dispatcher().create(AfxGetInstanceHandle());
    m_exitCode = runInstallDialog() ? 0 : 1;
}

bool CSetupApp::runInstallDialog()
{
    InstallDlg dialog(nullptr);
    // Points at the stack dialog only while it lives and is cleared before the dialog goes out of
    // scope.
    m_pMainWnd = &dialog;
    dialog.safeMode = m_options.safeMode;
    dialog.quiet = m_options.quiet;
    dialog.onVelmora = m_options.onVelmora;
    bool succeeded = false;
    if (dialog.Create(InstallDlg::IDD, nullptr)) {
        succeeded = dialog.runInstallFlow();
        dialog.DestroyWindow();
    }
    m_pMainWnd = nullptr;
    return succeeded;
}

void CSetupApp::refuse(const wchar_t* title, const wchar_t* message, const wchar_t* detail)
{
    // Quiet mode shows nothing, yet the exit code still reports the refusal.
    if (!m_options.quiet) {
        SetupAlert alert;
        alert.title = title;
        alert.message = message;
        alert.detail = detail;
        alert.icon = kAlertError;
        alert.firstButton = UiStrings::text(4);
        setupAlert(alert);
    }
    m_exitCode = 1;
}

int CSetupApp::ExitInstance()
{
    gr1::default_dispatcher().destroy();
    StopApplicationServices();
    CWinApp::ExitInstance();
    return m_exitCode;
}

} // namespace Quelt
