#include "setup/app/setup_options.h"

#include <locale>

#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7String.h"

namespace Quelt {

namespace {

std::wstring upperCased(const std::wstring& argument)
{
    // The conversion lock also guards the global locale that start-up replaced.
    Z7RecursiveMutexHolder lock(Z7String::conversionMutex());
    std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
    std::wstring upper = argument;
    for (wchar_t& c : upper)
        c = ctype.toupper(c);
    return upper;
}

} // namespace

void readSetupArguments(const std::vector<std::wstring>& arguments, SetupOptions& options)
{
    for (const std::wstring& argument : arguments) {
        const std::wstring upper = upperCased(argument);
        auto has = [&](const wchar_t* word) { return upper.find(word) != std::wstring::npos; };
        if (has(L"/ONVELMORA")) {
            options.onVelmora = true;
        } else if (has(L"/QUIET")) {
            options.quiet = true;
            options.safeMode = true;
        } else if (has(L"/SAFEMODE")) {
            options.safeMode = true;
        } else if (has(L"/UNINSTALL")) {
            options.uninstall = true;
        } else if (has(L"/REMOVEALL")) {
            options.uninstall = true;
            options.removeAll = true;
        } else if (has(L"/BONJOURON")) {
            options.bonjourOption = 1;
        } else if (has(L"/BONJOUROFF")) {
            options.bonjourOption = 0;
        } else if (has(L"/EXCLUDE_VNCVIEWER")) {
            setEnvironmentValue(kExcludeViewerVariable, L"True", true);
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
