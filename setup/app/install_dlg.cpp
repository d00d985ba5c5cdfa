#include "setup/app/install_dlg.h"

#include "setup/app/folder_refusal_text.h"

#include "platform/winapp.h"

#include <cwctype>
#include <memory>

#include "setup/app/language_dlg.h"
#include "setup/app/post_install.h"
#include "setup/app/prior_install.h"
#include "setup/kit/program_style.h"
#include "setup/app/setup_alert.h"
#include "setup/app/setup_startup.h"
#include "setup/app/system_places.h"
#include "setup/app/welcome_dlg.h"
#include "setup/app/wizard.h"
#include "setup/product/edition.h"
#include "setup/app/install_service_dlg.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/install_worker.h"
#include "setup/engine/processes.h"
#include "setup/product/product_registry.h"
#include "setup/engine/program_instruction.h"
#include "setup/product/ui_language.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/skin/skin_manager.h"
#include "utility/gr1/paths.h"
#include "utility/gr1/registry.h"

namespace Quelt {

namespace {

// True when the lower-cased full path lies strictly below the folder (compared without case).
bool isInside(const std::wstring& path, const std::wstring& folder)
{
    const std::wstring prefix = lowerCased(withoutTrailingSeparators(folder)) + L"\\";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

std::wstring setupModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    const size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

SetupAlert flowAlert(CWnd* parent, const wchar_t* message, const wchar_t* detail, int icon)
{
    SetupAlert alert;
    alert.parent = parent;
    alert.title = productNameOf(currentEdition.oemId, currentEdition.productType, currentEdition.variantFlags);
    alert.message = message;
    alert.detail = detail;
    alert.icon = icon;
    alert.firstButton = UiStrings::text(4);
    return alert;
}

void applyLanguage(int index)
{
    UiStrings::selectLanguage(index);
    UiLanguage::applyToProcess();
    if (isRightToLeftLanguage(index)) {
        RtlReading::instance().set(true);
        if (CQTKAuxData* aux = AuxDataInstance())
            aux->SetRightToLeftText(TRUE);
    }
}

} // namespace

RestartSeam& restartSeam()
{
    static RestartSeam seam{&restartWindowsNow};
    return seam;
}

bool restartWindowsNow()
{
    // Without the shutdown privilege the request is refused; check both steps, so that a
    // restart that cannot happen is treated as no restart and the client still starts.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
                   AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                   GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    if (!enabled)
        return false;
    return InitiateSystemShutdownExW(nullptr, nullptr, 2, TRUE, TRUE, 0x80030002) != FALSE;
}

std::wstring workFolderFor(const std::wstring& targetFolder)
{
    ProductVersion version(currentEdition);
    return uiFormat(L"%s\\Install\\%s(%s%s)", targetFolder.c_str(), version.productCode().c_str(),
                    version.version().c_str(), version.versionCode().c_str());
}

std::wstring defaultTargetFolder()
{
    if (currentEdition.productType != 0)
        return uiFormat(L"C:\\%s", currentEdition.installFolderName().c_str());
    return uiFormat(L"C:\\%s %s",
                    productNameOf(currentEdition.oemId, currentEdition.productType, currentEdition.variantFlags),
                    currentEdition.editionSuffix());
}

bool prepareWorkFolder(const std::wstring& targetFolder, const std::wstring& workFolder, FolderRefusal* refusal,
                       std::wstring* refusedFolder)
{
    FolderRefusal ignored = FolderRefusal::none;
    FolderRefusal& reason = refusal ? *refusal : ignored;
    reason = FolderRefusal::none;
    std::wstring ignoredFolder;
    std::wstring& where = refusedFolder ? *refusedFolder : ignoredFolder;
    const std::wstring installFolder = targetFolder + L"\\Install";
    if (!gr1::create_folders_without_links(targetFolder)) {
        reason = gr1::passes_through_link(targetFolder) ? FolderRefusal::link : FolderRefusal::none;
        where = targetFolder;
        return false;
    }
    const DWORD installAttributes = GetFileAttributesW(installFolder.c_str());
    if (installAttributes == INVALID_FILE_ATTRIBUTES) {
        if (createRunOnlyFolder(installFolder) != ERROR_SUCCESS)
            return false;
    } else if (!(installAttributes & FILE_ATTRIBUTE_DIRECTORY) || !isFitForElevatedStart(installFolder) ||
               !setRunOnlyAccessRule(installFolder)) {
        // A file in the folder's place was put there by someone else as much as a foreign folder.
        reason = elevatedStartRefusal(installFolder);
        where = installFolder;
        if (reason == FolderRefusal::none)
            reason = (installAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FolderRefusal::none : FolderRefusal::otherOwner;
        return false;
    }
    const DWORD attributes = GetFileAttributesW(workFolder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            reason = FolderRefusal::link;
            where = workFolder;
            return false;
        }
        // What an earlier run left (a failed installation keeps its work folder) goes first. Its
        // deletion refuses a name of dots and spaces alone apart from a link (ERROR_INVALID_NAME),
        // so the user is told which of the two stands in the way.
        if (!gr1::delete_tree_without_links(workFolder)) {
            reason = GetLastError() == ERROR_INVALID_NAME ? FolderRefusal::unaddressableName : FolderRefusal::link;
            where = workFolder;
            return false;
        }
    }
    return createProtectedFolder(workFolder) == ERROR_SUCCESS;
}

FolderRefusal targetFolderRefusal(const std::wstring& folder)
{
    return targetFolderRefusal(folder, systemPlaceCache());
}

FolderRefusal targetFolderRefusal(const std::wstring& folder, SystemPlaceCache& systemPlaces)
{
    // The work folder below the target must fit the worker's fixed buffers as well.
    if (folder.empty())
        return FolderRefusal::pathForm;
    if (workFolderFor(folder).size() > InstallWorker::kFolderChars)
        return FolderRefusal::tooLong;
    // Only a plain drive path: device, "\\?\", "\\.\", UNC and NT forms reach places that the
    // comparisons below would not recognise by their spelling.
    if (!isPlainDrivePath(folder))
        return FolderRefusal::pathForm;
    wchar_t full[MAX_PATH + 1] = {};
    const DWORD length = GetFullPathNameW(folder.c_str(), MAX_PATH + 1, full, nullptr);
    // A reserved device name anywhere in the path comes back as "\\.\NUL" and the like.
    if (length == 0 || length > MAX_PATH || !isPlainDrivePath(full))
        return FolderRefusal::pathForm;
    // A drive root ("C:" or "C:\").
    if (withoutTrailingSeparators(full).size() <= 3)
        return FolderRefusal::pathForm;
    // A link on the way would carry the grant and the elevated writes elsewhere.
    if (gr1::passes_through_link(full))
        return FolderRefusal::link;
    // Compared by what the folders are, not by how they are spelled: another drive letter, a
    // mounted folder, a short name or a mapped root all resolve to the same final path and file.
    ResolvedFolder target;
    if (!resolveFolder(full, target))
        return FolderRefusal::pathForm;
    const std::wstring path = lowerCased(target.path);
    if (path.size() <= 3)
        return FolderRefusal::pathForm;

    const SystemPlaces places = systemPlaces.places();
    // A place that could not be resolved could be the target under another name: refused, with
    // the reason said, until the place resolves (it is asked again each time).
    if (!places.unresolved.empty())
        return FolderRefusal::systemPlaceUnknown;
    for (const ResolvedFolder& place : places.forbidden)
        if (path == place.path || target.sameObjectAs(place))
            return FolderRefusal::systemFolder;
    // Nothing below the Windows folder: the grant would open system files to every user.
    for (const ResolvedFolder& root : places.systemRoots)
        if (isInside(path, root.path))
            return FolderRefusal::systemFolder;
    // Nothing inside another user's profile: the grant would hand that user's files to everyone,
    // and that user could steer what the elevated installer writes there.
    if (places.profilesKnown && isInside(path, places.profiles.path) &&
        (!places.ownKnown || !isInside(path, places.own.path)))
        return FolderRefusal::systemFolder;
    return FolderRefusal::none;
}

bool isAcceptableTargetFolder(const std::wstring& folder)
{
    return targetFolderRefusal(folder) == FolderRefusal::none;
}

BEGIN_MESSAGE_MAP(InstallDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

InstallDlg::InstallDlg(CWnd* parent) : CDialog(IDD_SETUP_HOST, parent) {}

InstallDlg::~InstallDlg() { restorePolicy(); }

BOOL InstallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_layoutScaler.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(IDD_SETUP_HOST), 96.0);
    if (!safeMode) {
        fixFrameMetricsForStyle();
        openProgramStyle(*SkinManagerInstance(), currentEdition.oemId);
    }
    ::SetWindowTextW(m_hWnd,
                     productNameOf(currentEdition.oemId, currentEdition.productType, currentEdition.variantFlags));
    ::ShowWindow(m_hWnd, SW_SHOWMINIMIZED);
    ::PostMessageW(m_hWnd, WM_SHOWWINDOW, 0, 4);
    m_busyBox.show(this);
    componentsProbe().compute(programTypes);
    wizardMode = kModeNotChosen;
    return TRUE;
}

BOOL InstallDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void InstallDlg::OnDestroy()
{
    restorePolicy();
    if (!safeMode && SkinManagerInstance()->IsLoaded()) {
        SkinManagerInstance()->OpenSkinStyle(nullptr, nullptr);
        SkinManagerInstance()->RemoveAllSkinObjects(TRUE);
    }
    CDialog::OnDestroy();
    m_layoutScaler.release();
}

void InstallDlg::raisePolicy()
{
    if (m_policyRaised)
        return;
    m_savedPolicy = InstallerPolicyState();
    enableAlwaysInstallElevated(m_savedPolicy);
    m_policyRaised = true;
}

void InstallDlg::restorePolicy()
{
    if (!m_policyRaised)
        return;
    restoreAlwaysInstallElevated(m_savedPolicy);
    m_policyRaised = false;
}

bool InstallDlg::runRemoveMode()
{
    const std::wstring folder = setupModuleFolder();
    const std::wstring commandLine = L"\"" + folder + L"\\bin\\Uninstall.exe\" /setup";
    DWORD exitCode = 1;
    const DWORD error = runProcess(commandLine.c_str(), folder.c_str(), SW_HIDE, kWaitForExit, INFINITE, &exitCode);
    if (error != 0) {
        setupAlert(flowAlert(this, UiStrings::text(30), UiStrings::text(31), kAlertError));
        return false;
    }
    // A failed removal is no success: the uninstaller's own verdict decides.
    return exitCode == 0;
}

bool InstallDlg::runProgressPage(const std::wstring& targetFolder, const std::wstring& workFolder,
                                 UnpackAhead* unpackAhead, bool& rebootNeeded)
{
    // The policy is raised only while the Windows Installer runs, and put back right after.
    raisePolicy();
    INT_PTR result = IDCANCEL;
    {
        InstallServiceDlg page(targetFolder.c_str(), workFolder.c_str(), IDD_SETUP_PROGRESS);
        page.hidden = quiet;
        page.workFolderRefusal = m_workFolderRefusal;
        page.refusedFolder = m_refusedFolder;
        page.unpackAhead = unpackAhead;
        result = page.DoModal();
        rebootNeeded = page.rebootRequired();
    }
    restorePolicy();
    return result == IDOK;
}

bool InstallDlg::runInstallFlow()
{
    sharedProgramInstruction = std::make_shared<ProgramInstructionVyx>(currentEdition.oemId);

    const int recorded = readRecordedLanguage(currentEdition.oemId);
    applyLanguage(recorded);
    if (!quiet && !(oemLanguageIndex(currentEdition.oemId) == kUiLanguageKorean && recorded == kUiLanguageKorean)) {
        LanguageSelectorDlg languagePage(nullptr);
        languagePage.DoModal();
    }

    bool installed = false;
    bool upgrade = false;
    std::wstring foundFolder;
    if (!checkPriorInstallation(quiet, this, installed, upgrade, foundFolder))
        return false;

    std::wstring targetFolder;
    if (quiet)
        targetFolder = foundFolder.empty() ? defaultTargetFolder() : foundFolder;

    uint32_t selectedComponents = 0;
    if (!runWizardPages(installed, foundFolder, selectedComponents, targetFolder, upgrade, quiet))
        return false;

    uint32_t startProgram = 1;
    uint32_t startBonjour = 1;
    queryRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartAppValue, startProgram, 0);
    queryRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartBonjourValue, startBonjour, 0);

    if (wizardMode == kModeRemove)
        return runRemoveMode();

    // The install grants rights on the whole target tree: a target that is a system place,
    // or one too long for the worker to hold, is refused (the folder page refuses it too).
    const FolderRefusal refusal = targetFolderRefusal(targetFolder);
    if (refusal != FolderRefusal::none) {
        const std::wstring detail = folderRefusalText(refusal, targetFolder);
        setupAlert(flowAlert(this, UiStrings::text(48), detail.c_str(), kAlertError));
        return false;
    }

    std::wstring workFolder;
    if (wizardMode == kModeInstall || wizardMode == kModeRepair) {
        workFolder = workFolderFor(targetFolder);
        // Without its own fresh folder the installation must not go on: the progress page then
        // ends with the work folder's failure.
        if (!prepareWorkFolder(targetFolder, workFolder, &m_workFolderRefusal, &m_refusedFolder))
            workFolder.clear();
    }
    sharedProgramInstruction->setInstallRoot(Z7String(targetFolder));

    bool rebootNeeded = false;
    {
        // The packages unpack while the progress page is being made; its worker takes them over.
        // Awaited before the page's verdict is acted on, so nothing later meets a half-written folder.
        std::unique_ptr<UnpackAhead> unpackAhead;
        if (!workFolder.empty())
            unpackAhead.reset(new UnpackAhead(workFolder.c_str(), currentEdition));
        if (!runProgressPage(targetFolder, workFolder, unpackAhead.get(), rebootNeeded))
            return false;
    }

    applyPostInstallSettings();
    if (wizardMode == kModeInstall || wizardMode == kModeRepair)
        installProfileFiles(setupModuleFolder(), targetFolder);
    installHdPlayerService(targetFolder);

    if (quiet) {
        startProgram = 0;
    } else {
        InstallationCompleteDlg complete;
        complete.rebootNeeded = rebootNeeded;
        complete.startProgram = startProgram == 1;
        complete.startBonjour = startBonjour != 0;
        complete.DoModal();
        startProgram = complete.startProgram ? 1 : 0;
        startBonjour = complete.startBonjour ? 1 : 0;
        setRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartAppValue, startProgram, 0);
        setRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartBonjourValue, startBonjour, 0);
    }

    if (wizardMode == kModeInstall || wizardMode == kModeRepair) {
        if (!workFolder.empty())
            gr1::delete_tree_without_links(workFolder);
        if (startBonjour)
            installBonjourService(targetFolder);
    }

    bool restarting = false;
    if (rebootNeeded && !quiet) {
        Z7String message(uiFill(UiStrings::text(112), {productNameOf(currentEdition.oemId, currentEdition.productType,
                                                                      currentEdition.variantFlags)}));
        message.append(L"\n");
        message.append(UiStrings::text(113));
        SetupAlert question = flowAlert(this, message.c_str(), UiStrings::text(114), kAlertQuestion);
        question.firstButton = UiStrings::text(115);
        question.secondButton = UiStrings::text(1);
        question.defaultButton = 1;
        if (setupAlert(question) == 0)
            restarting = restartSeam().restartWindows();
    }
    if (!restarting && startProgram)
        startClientProgram(targetFolder, selectedComponents, quiet, onVelmora);
    return true;
}

} // namespace Quelt
