#include "setup/engine/msi_installer.h"

#include <msiquery.h>
#include <shlobj.h>

#include <climits>
#include <cwchar>
#include <cwctype>

#include "setup/engine/registry_values.h"
#include "utility/gr1/paths.h"

namespace Quelt {

namespace {

constexpr int kInstallLevelDefault = 0xFFFF;
constexpr DWORD kVerboseLogMode = 0x1000;

int WINAPI systemMessageBoxEx(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language)
{
    return MessageBoxExW(owner, text, caption, style, language);
}

BOOL WINAPI systemMessageBeep(UINT type)
{
    return MessageBeep(type);
}

const wchar_t* productKeyPath(uint32_t productType)
{
    return productType == 9 ? L"SOFTWARE\\PARVO.YOP" : L"SOFTWARE\\PARVO";
}

int negated(int value)
{
    return value == INT_MIN ? INT_MAX : -value;
}

// The sub-message types of a progress message and the last field each one needs.
int lastFieldOf(int type)
{
    switch (type) {
    case 0:
        return 4; // reset: total, direction, script flag
    case 1:
        return 3; // action info: ticks per action data, enable flag
    case 2:
    case 3:
        return 2; // report progress / extend: ticks
    default:
        return 1;
    }
}

bool isClassicDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

} // namespace

MsiMessageBoxApi& msiMessageBoxApi()
{
    static MsiMessageBoxApi api{&systemMessageBoxEx, &systemMessageBeep};
    return api;
}

MsiInstaller::MsiInstaller(const OemEdition& edition)
    : packageName_(edition.packageName()), productType_(edition.productType)
{
    resetProgressState();
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MsiSetExternalUIW(&MsiInstaller::msiExternalUiHandler, kMsiMessageFilter, this);
}

MsiInstaller::~MsiInstaller()
{
    MsiSetExternalUIW(nullptr, 0, nullptr);
}

void MsiInstaller::resetProgressState()
{
    commonDataType_ = 0;
    commonDataValue_ = 0;
    messageLanguage_ = 0;
    for (int& field : fields_)
        field = 0;
    totalTicks_ = 0;
    position_ = 0;
    forward_ = 1;
    scriptPhase_ = 0;
    actionDataEnabled_ = 1;
    resetSeen_ = false;
}

std::wstring MsiInstaller::logPathOf(const wchar_t* targetFolder)
{
    return std::wstring(targetFolder ? targetFolder : L"") + L"\\Install\\Install.log";
}

bool MsiInstaller::buildCommandLine(const wchar_t* targetFolder, bool systemComponent, const wchar_t* logPath,
                                    std::wstring& commandLine)
{
    if (!targetFolder || !logPath || wcschr(targetFolder, L'"') || wcschr(logPath, L'"'))
        return false;
    commandLine = L"TARGETDIR=\"";
    commandLine += targetFolder;
    commandLine += L"\" ";
    commandLine += systemComponent ? L"ARPSYSTEMCOMPONENT=1" : L"";
    commandLine += L" UILevel=2 MsiLogging=v MsiLogFileLocation=\"";
    commandLine += logPath;
    commandLine += L"\" REBOOT=\"ReallySuppress\"";

    wchar_t exclude[8] = L"";
    const DWORD length = GetEnvironmentVariableW(kExcludeViewerVariable, exclude, 8);
    if (length == 4 && wcscmp(exclude, L"True") == 0)
        commandLine += L" EXCLUDE_VNCVIEWER=1";
    return true;
}

UINT MsiInstaller::installMsiPackage(const wchar_t* workFolder, const wchar_t* targetFolder,
                                     const wchar_t* packageFileName, const wchar_t* componentName,
                                     bool systemComponent)
{
    (void)componentName;
    if (!workFolder || !targetFolder || !packageFileName)
        return ERROR_INVALID_PARAMETER;
    const std::wstring logPath = logPathOf(targetFolder);
    std::wstring commandLine;
    if (!buildCommandLine(targetFolder, systemComponent, logPath.c_str(), commandLine))
        return ERROR_INVALID_PARAMETER;
    // The installer opens its log before it creates any folder of the product, and writes no log
    // at all when the log's folder is missing (as it is on a first installation).
    const std::wstring logFolder = std::wstring(targetFolder) + L"\\Install";
    // The installer writes its log with system rights and follows whatever stands at its name:
    // the old log goes first (a link is removed itself, not its target), and a folder that is a
    // link, or is reached through one, gets no log at all.
    const bool logFolderFit = gr1::create_folders_without_links(logFolder);
    if (logFolderFit && gr1::delete_file_without_link(logPath))
        MsiEnableLogW(kVerboseLogMode, logPath.c_str(), 0);
    else
        MsiEnableLogW(0, nullptr, 0);

    std::wstring packagePath(workFolder);
    packagePath += L"\\";
    packagePath += packageName_.str();
    packagePath += L"\\";
    packagePath += packageFileName;
    packagePath += L".msi";

    resetProgressState();
    return MsiInstallProductW(packagePath.c_str(), commandLine.c_str());
}

UINT MsiInstaller::installOrUpgradeMsiPackage(const wchar_t* workFolder, const wchar_t* targetFolder,
                                              const wchar_t* packageFileName, const wchar_t* componentName,
                                              bool systemComponent, DWORD reinstallMode)
{
    std::wstring code;
    if (!readProductVersionCode(productKeyPath(productType_), componentName, code) || code.empty()) {
        if (listener_)
            listener_->onMsiInstall();
        return installMsiPackage(workFolder, targetFolder, packageFileName, componentName, systemComponent);
    }

    resetProgressState();
    if (reinstallMode == kMsiReinstallRepair)
        return MsiReinstallProductW(code.c_str(), kMsiReinstallRepair);

    if (listener_)
        listener_->onMsiRemoveForReinstall();
    // The install that follows decides; a product that is already gone is no reason to stop.
    MsiConfigureProductExW(code.c_str(), kInstallLevelDefault, INSTALLSTATE_ABSENT, L"REBOOT=\"ReallySuppress\"");
    if (listener_)
        listener_->onMsiInstall();
    return installMsiPackage(workFolder, targetFolder, packageFileName, componentName, systemComponent);
}

int WINAPI MsiInstaller::msiExternalUiHandler(LPVOID context, UINT messageType, LPCWSTR message)
{
    if (!context || !message)
        return 0;
    // Called by Windows Installer: nothing may be thrown back into it.
    try {
        return static_cast<MsiInstaller*>(context)->handleMessage(messageType, message);
    } catch (...) {
        return 0;
    }
}

int MsiInstaller::handleMessage(UINT messageType, const wchar_t* message)
{
    const UINT type = messageType >> 24;
    const UINT flags = messageType & 0x00FFFFFF;
    MsiMessageBoxApi& boxes = msiMessageBoxApi();
    switch (type) {
    case 0x00:
        return boxes.messageBoxEx(nullptr, message, L"FatalError", flags, 0);
    case 0x01:
        boxes.messageBeep(flags & 0xF0);
        return boxes.messageBoxEx(nullptr, message, L"Error", flags, messageLanguage_);
    case 0x02:
        return boxes.messageBoxEx(nullptr, message, L"Warning", flags, 0);
    case 0x03:
    case 0x04:
    case 0x07:
    case 0x08:
        return 1;
    case 0x05:
    case 0x06:
        return 0;
    case 0x09:
        if (totalTicks_ != 0 && actionDataEnabled_ && listener_)
            listener_->onMsiActionData();
        return 1;
    case 0x0A:
        handleProgress(message);
        return 1;
    case 0x0B:
        handleCommonData(message);
        return 1;
    case 0x0C:
    case 0x0D:
    case 0x0E:
        return 1;
    default:
        return 0;
    }
}

void MsiInstaller::handleProgress(const wchar_t* message)
{
    if (!parseProgressFields(message))
        return;
    const int type = fields_[0];
    if (type != 0 && !resetSeen_)
        return;
    switch (type) {
    case 0: {
        resetSeen_ = true;
        totalTicks_ = fields_[1];
        if (fields_[2] == 0) {
            forward_ = 1;
            position_ = 0;
        } else {
            forward_ = 0;
            position_ = totalTicks_;
        }
        // The phase after the script creation, and a backward phase, get their real total; a
        // forward phase that follows no script creation reports 0, which the page ignores.
        if (listener_)
            listener_->onMsiProgressReset(0, scriptPhase_ ? totalTicks_ : position_);
        scriptPhase_ = fields_[3] == 1 ? 1 : 0;
        break;
    }
    case 1:
        if (fields_[2] != 0) {
            if (listener_)
                listener_->onMsiActionDataTicks(forward_ ? fields_[1] : negated(fields_[1]));
            actionDataEnabled_ = 1;
        } else {
            actionDataEnabled_ = 0;
        }
        break;
    case 2:
        if (totalTicks_ != 0 && listener_)
            listener_->onMsiProgress(forward_ ? fields_[1] : negated(fields_[1]));
        break;
    default:
        break;
    }
}

int MsiInstaller::parseLeadingInteger(const wchar_t*& position)
{
    const wchar_t* start = position;
    while (*position && *position != L' ')
        ++position;
    const std::wstring digits(start, position);
    long value = wcstol(digits.c_str(), nullptr, 10);
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return static_cast<int>(value);
}

bool MsiInstaller::parseProgressFields(const wchar_t* text)
{
    if (!text || !*text)
        return false;
    // Parsed into a copy: a message that fails leaves the fields of the last good one.
    int parsed[4] = {0, 0, 0, 0};
    int expected = 1;
    int lastNeeded = 4;
    const wchar_t* p = text;
    for (;;) {
        // A group is "<digit>: <value>"; every field must come, in order, up to the last one
        // the sub-message needs.
        if (p[0] == 0 || p[1] != L':' || p[2] != L' ')
            return false;
        const int n = p[0] - L'0';
        if (n != expected)
            return false;
        p += 3;
        if (n == 1) {
            if (!isClassicDigit(*p))
                return false;
            parsed[0] = *p - L'0';
            lastNeeded = lastFieldOf(parsed[0]);
            ++p;
            if (*p != 0 && *p != L' ')
                return false;
        } else {
            if (*p == 0 || *p == L' ')
                return false;
            parsed[n - 1] = parseLeadingInteger(p);
        }
        if (n >= lastNeeded) {
            for (int i = 0; i < 4; ++i) {
                if (i < n)
                    fields_[i] = parsed[i];
            }
            return true;
        }
        if (*p == 0)
            return false; // the text ends before the sub-message has all its fields
        ++p;              // the blank between groups
        ++expected;
        if (expected > 4)
            return false;
    }
}

void MsiInstaller::handleCommonData(const wchar_t* message)
{
    const wchar_t* p = message;
    if (!*p)
        return;
    for (;;) {
        if (p[0] == 0 || p[1] != L':' || p[2] != L' ')
            break;
        const wchar_t n = p[0];
        p += 3;
        if (n == L'1') {
            if (!isClassicDigit(*p))
                return;
            commonDataType_ = *p - L'0';
            if (commonDataType_ == 1)
                return;
            ++p;
            if (*p == 0)
                break;
            ++p;
        } else if (n == L'2') {
            commonDataValue_ = parseLeadingInteger(p);
            break;
        } else {
            return;
        }
    }
    if (commonDataType_ == 0)
        messageLanguage_ = static_cast<WORD>(commonDataValue_ & 0xFFFF);
}

} // namespace Quelt
