/*
 * Maps setup's switches onto SetupOptions and onto environment values its children read, and
 * builds the argument line for a direct start of the installed uninstaller; environment values are
 * written at once, not kept in the options.
 */
#include "setup/app/setup_options.h"

#include "Z7Foundation/Z7String.h"
#include "setup/engine/command_lines.h"

namespace Quelt {

void readSetupArguments(const std::vector<std::wstring>& arguments, SetupOptions& options)
{
    // The enum order must match the switch list below, since firstSwitchIn's result is compared
    // with these values; any other result is ignored.
    enum { kOnVelmora, kQuiet, kSafeMode, kUninstall, kRemoveAll, kBonjourOn, kBonjourOff, kExcludeViewer };
    for (const std::wstring& argument : arguments) {
        switch (firstSwitchIn(argument, {L"/ONVELMORA", L"/QUIET", L"/SAFEMODE", L"/UNINSTALL", L"/REMOVEALL",
                                         L"/BONJOURON", L"/BONJOUROFF", L"/EXCLUDE_VNCVIEWER"})) {
        case kOnVelmora:
            options.onVelmora = true;
            break;
        case kQuiet:
            // Quiet implies safe mode, so "/QUIET" alone yields "/setup /quiet /safemode" for the
            // uninstaller.
            options.quiet = true;
            options.safeMode = true;
            break;
        case kSafeMode:
            options.safeMode = true;
            break;
        case kUninstall:
            options.uninstall = true;
            break;
        case kRemoveAll:
            // Remove-all also sets uninstall, so runStartup takes the uninstaller path.
            options.uninstall = true;
            options.removeAll = true;
            break;
        case kBonjourOn:
            // Later switches overwrite earlier ones: "/BONJOURON /BONJOUROFF" leaves 0.
            options.bonjourOption = 1;
            break;
        case kBonjourOff:
            options.bonjourOption = 0;
            break;
        case kExcludeViewer:
            setEnvironmentValue(kExcludeViewerVariable, L"True", true);
            break;
        default:
            break;
        }
    }
}

void setEditionEnvironment(int32_t oemId, uint32_t productType)
{
    setEnvironmentValue(kOemIdVariable, std::to_wstring(oemId).c_str(), true);
    setEnvironmentValue(kProductTypeVariable, std::to_wstring(productType).c_str(), true);
}

std::wstring directUninstallArguments(const SetupOptions& options)
{
    std::wstring arguments = L"/setup";
    if (options.quiet)
        arguments += L" /quiet";
    if (options.safeMode)
        arguments += L" /safemode";
    if (options.removeAll)
        arguments += L" /all";
    return arguments;
}

} // namespace Quelt
