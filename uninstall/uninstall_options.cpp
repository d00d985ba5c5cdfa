#include "uninstall/uninstall_options.h"

#include "Z7Foundation/Z7Lock.h"

namespace Quelt {

UninstallOptions& uninstallOptions()
{
    static UninstallOptions options;
    return options;
}

bool applyUninstallSwitch(UninstallOptions& options, const Z7String& argument)
{
    Z7String upper(argument);
    {
        Z7RecursiveMutexHolder hold(Z7String::conversionMutex());
        const auto& ctype = std::use_facet<std::ctype<wchar_t>>(Z7String::utf8Locale());
        for (uint32_t i = 0; i < upper.length(); ++i)
            upper.at(i) = ctype.toupper(upper.at(i));
    }
    if (upper.find(L"/QUIET") != Z7String::npos) {
        options.quiet = true;
        options.safeMode = true;
    } else if (upper.find(L"/ALL") != Z7String::npos) {
        options.removeAll = true;
    } else if (upper.find(L"/SAFEMODE") != Z7String::npos) {
        options.safeMode = true;
    } else if (upper.find(L"/SETUP") != Z7String::npos) {
        options.fromSetup = true;
    } else {
        return false;
    }
    return true;
}

} // namespace Quelt
