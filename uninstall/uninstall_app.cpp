/*
 * Runs the whole uninstaller inside InitInstance, which returns FALSE so the framework moves
 * straight to ExitInstance and its exit code. The constructor creates both named mutexes before
 * the entry point runs. runStartup then reads the switches, stops when a mutex shows another run,
 * reads the install root, edition and language, and checks administrator membership. It then loads
 * the style and drives CUninstallDlg to the end. ExitInstance undoes the dispatcher and style only
 * when they were set up.
 */
#include "uninstall/uninstall_app.h"

#include <commctrl.h>

#include "Z7Foundation/Z7Lock.h"
#include "platform/exceptions.h"
#include "platform/system_library.h"
#include "setup/product/recorded_language.h"
#include "setup/kit/alert_box.h"
#include "setup/kit/program_style.h"
#include "setup/kit/ui_fonts.h"
#include "setup/product/edition.h"
#include "setup/engine/registry_values.h"
#include "setup/engine/system_policies.h"
#include "setup/product/ui_language.h"
#include "toolkit/base/application.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/skin/skin_manager.h"
#include "uninstall/dialog_common.h"
#include "uninstall/uninstall_dlg.h"
#include "uninstall/uninstall_resources.h"
#include "utility/gr1/message_dispatcher.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"
#include "utility/gr1/registry.h"
#include "setup/product/product_names.h"

namespace Quelt {

namespace {

bool realIsAdministrator() { return isAdministratorsMember(); }

} // namespace

UninstallStartupSeams& uninstallStartupSeams()
{
    // A single shared table, made on first use, points at the real administrators check. Assigning
    // another function changes the check runStartup makes.
    static UninstallStartupSeams seams{&realIsAdministrator};
    return seams;
}

bool uninstallStartRefused(bool ownMutexExisted, bool setupMutexExisted, bool fromSetup)
{
    // Examples: a second uninstaller, whose own mutex already existed, is always refused. A
    // running setup refuses the start unless the fromSetup switch was given.
    return ownMutexExisted || (!fromSetup && setupMutexExisted);
}

CUninstallApp* uninstallApp()
{
    return dynamic_cast<CUninstallApp*>(AfxGetApp());
}

int drainMessages(HWND window, UINT flags)
{
    // Zero means PM_REMOVE, so the default call takes every waiting message off the queue. The
    // count of dispatched messages is returned.
    UINT options = flags == 0 ? PM_REMOVE : flags;
    int handled = 0;
    MSG message;
    while (::PeekMessageW(&message, window, 0, 0, options)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
        ++handled;
    }
    return handled;
}

CUninstallApp::CUninstallApp()
{
    m_ownMutex.reset(new SingleInstanceMutex(Z7String(kUninstallMutexName), true));
    m_setupMutex.reset(new SingleInstanceMutex(Z7String(kSetupMutexNameSeenByUninstall), true));
}

CUninstallApp::~CUninstallApp()
{
    m_setupMutex.reset();
    m_ownMutex.reset();
}

BOOL CUninstallApp::InitInstance()
{
    startProcessServices();

    std::vector<std::wstring> arguments;
    // Each argument after the program name is copied, and a null entry becomes the empty string.
    for (int i = 1; i < __argc; ++i)
        arguments.emplace_back(__wargv[i] ? __wargv[i] : L"");
    runStartup(arguments);
    return FALSE;
}

void CUninstallApp::runStartup(const std::vector<std::wstring>& arguments)
{
    UninstallOptions& options = uninstallOptions();
    for (const std::wstring& argument : arguments)
        applyUninstallSwitch(options, Z7String(argument));

    // The switches are applied first because fromSetup comes from them. A mutex object that was
    // never created counts as not existing.
    if (uninstallStartRefused(m_ownMutex && m_ownMutex->alreadyExists, m_setupMutex && m_setupMutex->alreadyExists,
                              options.fromSetup))
        return;

    ::SetPriorityClass(::GetCurrentProcess(), HIGH_PRIORITY_CLASS);

    // The same checked read as setup's: a value of another type or a text without its terminator
    // counts as no install root, so the removal leaves the folders alone rather than work on a
    // root made of stray bytes.
    gr1::tstring_ root;
    if (queryRegistryString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", root, 0))
        options.installRoot = Z7String(root.c_str());

    // oem starts at 52, which is what setEdition receives if the read leaves the value unchanged.
    DWORD oem = 52;
    readRegistryDword(L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"OEM", &oem, HKEY_LOCAL_MACHINE, kOwnRegistryView);
    currentEdition.setEdition(static_cast<int32_t>(oem), 7);

    int language = readRecordedLanguage(currentEdition.oemId);
    UiStrings::selectLanguage(language);
    UiLanguage::applyToProcess();
    setUiFontLanguage(languageIdOf(UiLanguage::index()));
    // The clean-up program and the client started by the removal read the edition from these.
    setEnvironmentValue(kOemIdVariable, std::to_wstring(currentEdition.oemId).c_str(), true);
    setEnvironmentValue(kProductTypeVariable, std::to_wstring(currentEdition.productType).c_str(), true);
    if (isRightToLeftLanguage(UiLanguage::index())) {
        RtlReading::instance().set(true);
        if (CQTKAuxData* aux = AuxDataInstance())
            aux->SetRightToLeftText(TRUE);
    }

    // Without administrator membership the run ends with exit code 1 before any policy, style or
    // dialog work. The alert appears only outside quiet mode.
    if (!uninstallStartupSeams().isAdministrator()) {
        if (!options.quiet) {
            showAlert(nullptr, nullptr, Z7String(currentProductName()), Z7String(UiStrings::text(104)),
                      Z7String(UiStrings::text(105)), 3, Z7String(UiStrings::text(4)), Z7String(), Z7String(), 0, 0,
                      nullptr, true, nullptr, false, nullptr);
        }
        m_exitCode = 1;
        return;
    }

    // A setup that was ended while the installer policy was raised left its record.
    recoverInstallerPolicy();

    // Safe mode and systems before Vista keep the plain look. ExitInstance checks safeMode again
    // before touching the style.
    if (!options.safeMode && gr1::os_version_info::instance().is_vista_or_later())
        loadStyle();

    m_dispatcherCreated = gr1::default_dispatcher().create(AfxGetInstanceHandle());

    CUninstallDlg driver(nullptr);
    // The driver dialog lives on this stack frame, so m_pMainWnd is cleared below, before the
    // frame ends.
    m_pMainWnd = &driver;
    if (driver.Create(IDD_UNINSTALL_DRIVER, nullptr)) {
        driver.runUninstall();
        // A removal the Windows Installer refused or that was cancelled must reach the caller.
        if (driver.removalFailed())
            m_exitCode = 1;
        // Messages still queued are dispatched while the driver window still exists, before it is
        // destroyed.
        drainMessages(nullptr, 0);
        driver.DestroyWindow();
    }
    m_pMainWnd = nullptr;
}

void CUninstallApp::loadStyle()
{
    fixFrameMetricsForStyle();
    openUninstallStyle(*SkinManagerInstance(), currentEdition.oemId);
}

bool openUninstallStyle(CQTKSkinManager& skin, int32_t oemId)
{
    // Before the exclusions: the hook reads the flag when it installs, and the open installs it.
    skin.m_bHookThreadCreation = FALSE;
    return openProgramStyle(skin, oemId);
}

int CUninstallApp::ExitInstance()
{
    if (m_dispatcherCreated)
        gr1::default_dispatcher().destroy();
    // Opening a null style and removing all skin objects undo what loadStyle set up. Both are
    // skipped in safe mode or when no style is loaded.
    if (!uninstallOptions().safeMode && SkinManagerInstance()->IsLoaded()) {
        SkinManagerInstance()->OpenSkinStyle(nullptr, nullptr);
        SkinManagerInstance()->RemoveAllSkinObjects(TRUE);
    }
    StopApplicationServices();
    CWinApp::ExitInstance();
    return m_exitCode;
}

} // namespace Quelt
