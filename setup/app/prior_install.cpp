/*
 * Finds what an earlier installation left and decides whether setup may go on. priorInstallStatus
 * turns installed-version comparisons and the recorded PARVO path into a status.
 * decidePriorInstallation maps that status to installed, upgrade and folder results, asking or
 * refusing through an alert callback that tests can replace. checkPriorInstallation joins the two
 * for the real UI. ComponentsProbe compares every component name, then records which are
 * installed, how fully a program type's components are present and the lowest status among them;
 * componentsProbe hands out one shared instance.
 */
#include "setup/app/prior_install.h"

#include <mutex>
#include <vector>

#include "setup/product/edition.h"
#include "setup/engine/package_installer.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/registry.h"

namespace Quelt {

namespace {

const wchar_t* const kComponentNames[ComponentsProbe::kComponentCount] = {
    L"Parvo",
    L"AdministrationService",
    L"RecordingService",
    L"ParvoClient",
    L"MonitoringService",
    L"FederationService",
    L"BackupService",
    L"StreamingService",
    L"AdminFailoverService",
    L"RecordingFailoverService",
    L"RecordingRedundantService",
    L"UpdateService",
    L"MonitoringFailoverService",
    L"VideoAnalyticsService",
    L"VideoWallService",
    L"VideoWallAgent",
    L"iTEV",
};

// Builds an error alert titled with the edition's product name, with text 4 on its only button;
// callers change the icon and buttons when they need a question.
SetupAlert refusal(CWnd* parent, int messageText, int detailText)
{
    SetupAlert alert;
    alert.parent = parent;
    alert.title = productNameOf(currentEdition.oemId, currentEdition.productType, currentEdition.variantFlags);
    alert.message = UiStrings::text(messageText);
    alert.detail = UiStrings::text(detailText);
    alert.icon = kAlertError;
    alert.firstButton = UiStrings::text(4);
    return alert;
}

} // namespace

// On failure path is left as it was, and callers start from an empty string, so empty means
// nothing was found.
bool readInstallPath(const wchar_t* key, std::wstring& path)
{
    gr1::tstring_ text;
    if (!queryRegistryString(HKEY_LOCAL_MACHINE, key, L"Path", text, 0))
        return false;
    path = text.str();
    return true;
}

int priorInstallStatus(const PackageInstaller& installer)
{
    // A nonzero result for any of these siblings ends with kOtherProductInstalled before iTEV is
    // looked at.
    for (const wchar_t* sibling : {L"CommonPrograms", L"UpdateService", L"LanguageSelector", L"Parvo"}) {
        int result = 0;
        installer.compareInstalledVersion(sibling, result);
        if (result != 0)
            return kOtherProductInstalled;
    }
    int status = 0;
    installer.compareInstalledVersion(L"iTEV", status);
    std::wstring path;
    // No iTEV version but a recorded PARVO path gives status 5, which later takes the same path
    // lookup as an accepted upgrade.
    if (status == kNoVersionInstalled && readInstallPath(L"SOFTWARE\\PARVO", path))
        status = 5;
    return status;
}

bool decidePriorInstallation(int status, bool quiet, CWnd* parent, PriorInstallation& result,
                             const std::function<int(const SetupAlert&)>& alert)
{
    // upgrade is always reset. installed and foundFolder keep the caller's values on every path
    // that returns false.
    result.upgrade = false;
    switch (status) {
    case kNoVersionInstalled: {
        result.installed = false;
        std::wstring path;
        // The first of the three keys with a Path supplies the suggested folder; with none,
        // foundFolder becomes empty.
        for (const wchar_t* key : {L"SOFTWARE\\PARVO", L"SOFTWARE\\PARVO.VYX", L"SOFTWARE\\iTEV"}) {
            path.clear();
            readInstallPath(key, path);
            if (!path.empty())
                break;
        }
        result.foundFolder = path;
        return true;
    }
    case kInstalledOlder:
        result.upgrade = true;
        if (!quiet) {
            SetupAlert question = refusal(parent, 42, 43);
            question.icon = kAlertQuestion;
            question.secondButton = UiStrings::text(1);
            question.defaultButton = 0;
            // alertCursorItem is 103 only while this question is shown.
            alertCursorItem = 103;
            const int answer = alert(question);
            alertCursorItem = 0;
            // Any answer other than the first button (0) cancels setup. In quiet mode no question
            // is asked and the upgrade goes on.
            if (answer != 0)
                return false;
        }
        break; // continues as a damaged installation: the recorded path decides
    case kInstalledSame: {
        result.installed = true;
        std::wstring path;
        readInstallPath(L"SOFTWARE\\PARVO", path);
        result.foundFolder = path;
        return true;
    }
    case kInstalledNewer:
        alert(refusal(parent, 40, 41));
        return false;
    case kOtherProductInstalled: {
        SetupAlert other = refusal(parent, 34, 35);
        const int language = UiLanguage::index();
        // Only for edition 34 with kUiLanguageKorean or kUiLanguageKoreanOem is the detail
        // replaced by a text naming both the current and the recorded product. The recorded
        // edition comes from the launcher's OEM and TYPE values, which stay 0xFFFFFFFF when
        // missing.
        if (currentEdition.oemId == 34 && (language == kUiLanguageKorean || language == kUiLanguageKoreanOem)) {
            uint32_t oem = 0xFFFFFFFFu;
            uint32_t type = 0xFFFFFFFFu;
            queryRegistryDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"OEM", oem, 0);
            queryRegistryDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"TYPE", type, 0);
            OemEdition recorded(0, 1);
            recorded.setEdition(static_cast<int32_t>(oem), static_cast<int32_t>(type));
            other.detail = uiFormat(L"%s \uC124\uCE58\uB97C \uC9C4\uD589\uD560 \uC218 \uC5C6\uC2B5\uB2C8\uB2E4.\r\n"
                                L"\uAE30\uC874\uC5D0 \uC124\uCE58\uB41C %s \uB97C \uBA3C\uC800 \uC81C\uAC70\uD558\uC5EC "
                                L"\uC8FC\uC2ED\uC2DC\uC624.",
                                currentEdition.productName().c_str(), recorded.productName().c_str()).c_str();
        }
        alert(other);
        return false;
    }
    case kOldInstallWithoutCode:
        alert(refusal(parent, 36, 37));
        return false;
    case 5:
        break;
    default:
        return false;
    }
    // Reached from the accepted upgrade and from status 5. With a PARVO path the installation
    // counts as present in that folder; without one, alert 38/39 refuses.
    std::wstring path;
    if (readInstallPath(L"SOFTWARE\\PARVO", path)) {
        result.installed = true;
        result.foundFolder = path;
        return true;
    }
    alert(refusal(parent, 38, 39));
    return false;
}

bool checkPriorInstallation(bool quiet, CWnd* parent, bool& installed, bool& upgrade, std::wstring& foundFolder)
{
    PriorInstallation result;
    // Preset from the caller, so the paths that do not set installed or foundFolder hand the old
    // values back.
    result.installed = installed;
    result.foundFolder = foundFolder;
    const bool proceed =
        decidePriorInstallation(priorInstallStatus(PackageInstaller(currentEdition)), quiet, parent, result,
                                [](const SetupAlert& alert) { return setupAlert(alert); });
    installed = result.installed;
    upgrade = result.upgrade;
    foundFolder = result.foundFolder;
    return proceed;
}

// Only single-bit values match: 0x8 gives ParvoClient, while 0x9 or 0 gives nullptr.
const wchar_t* componentNameOfBit(uint32_t bit)
{
    for (int i = 0; i < ComponentsProbe::kComponentCount; ++i)
        if (bit == (1u << i))
            return kComponentNames[i];
    return nullptr;
}

void ComponentsProbe::compute(uint32_t types)
{
    // Zeroed, so a result that compareInstalledVersion leaves unset stays 0 and counts as not
    // installed.
    int results[kComponentCount] = {};
    PackageInstaller installer(currentEdition);
    for (int i = 0; i < kComponentCount; ++i)
        installer.compareInstalledVersion(kComponentNames[i], results[i]);
    computeFromResults(types, results);
}

void ComponentsProbe::computeFromResults(uint32_t types, const int (&results)[kComponentCount])
{
    programTypes = types;
    // Maps a program type to the component bits it needs. Type 2 leaves out 0x2000 when
    // productType is 4, and an unlisted type gets mask 0.
    maskTable = {{0, 0xFFFFFFFFu}, {1, 0x1},     {2, currentEdition.productType == 4 ? 0x9Eu : 0x209Eu},
                 {4, 0x38},        {8, 0x48},    {16, 0x108},
                 {32, 0x208},      {64, 0x408},  {128, 0x800},
                 {512, 0x88},      {1024, 0x4000}, {2048, 0x8000},
                 {4096, 0x10000}};
    statusByBit.clear();
    installedComponents = 0;
    for (int i = 0; i < kComponentCount; ++i) {
        componentResults[i] = results[i];
        if (results[i] != 0)
            installedComponents |= 1u << i;
    }
    const auto found = maskTable.find(types);
    const uint32_t mask = found == maskTable.end() ? 0 : found->second;
    // Example: type 4 gives mask 0x38 (bits 3 to 5). With only bit 3 installed the state is 1;
    // with all three it is 2. Mask 0 always yields state 2.
    if ((installedComponents & mask) == mask)
        installedState = 2;
    else
        installedState = (installedComponents & mask) != 0 ? 1 : 0;
    // Starts at 6, so with no component counted lowestStatus stays 6.
    lowestStatus = 6;
    for (int i = 0; i < kComponentCount; ++i) {
        const uint32_t bit = 1u << i;
        // The client's own bit records nothing in the status map.
        if (!(mask & bit) || bit == 0x10000)
            continue;
        // Only masked components other than bit 0x10000 get an entry; results are stored as they
        // are.
        statusByBit[bit] = results[i];
        if (results[i] < lowestStatus)
            lowestStatus = results[i];
    }
}

ComponentsProbe& componentsProbe()
{
    // One instance for the whole process, built on first use and filled only by later compute
    // calls.
    static ComponentsProbe probe;
    return probe;
}

} // namespace Quelt
