/*
 * Holds the process-wide uninstall options and maps each command-line switch onto them.
 */
#include "uninstall/uninstall_options.h"

#include "setup/engine/command_lines.h"

namespace Quelt {

UninstallOptions& uninstallOptions()
{
    static UninstallOptions options;
    return options;
}

bool applyUninstallSwitch(UninstallOptions& options, const Z7String& argument)
{
    enum { kQuiet, kAll, kSafeMode, kSetup };
    switch (firstSwitchIn(argument.str(), {L"/QUIET", L"/ALL", L"/SAFEMODE", L"/SETUP"})) {
    case kQuiet:
        // Quiet also sets safe mode, so a quiet run passes both /quiet and /safemode to the
        // clean-up program.
        options.quiet = true;
        options.safeMode = true;
        return true;
    case kAll:
        options.removeAll = true;
        return true;
    case kSafeMode:
        options.safeMode = true;
        return true;
    case kSetup:
        options.fromSetup = true;
        return true;
    default:
        return false;
    }
}

} // namespace Quelt
