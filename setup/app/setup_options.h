#pragma once
// The command line of setup and the environment it leaves for its children.
#include <cstdint>
#include <string>
#include <vector>

#include "setup/product/product_names.h"

namespace Quelt {

struct SetupOptions {
    bool onVelmora = false;
    bool quiet = false;
    bool safeMode = false;
    bool uninstall = false;
    bool removeAll = false;
    // -1 not given, 0 off, 1 on.
    int8_t bonjourOption = -1;
};


// Applies the arguments after the program name. Each argument is upper-cased and the first
// switch it contains decides its effect; "/EXCLUDE_VNCVIEWER" sets its variable at once.
void readSetupArguments(const std::vector<std::wstring>& arguments, SetupOptions& options);

// Sets the OEM id and product type variables for the children.
void setEditionEnvironment(int32_t oemId, uint32_t productType);

// The arguments of Uninstall for a direct start: "/setup" and the switches that follow it.
std::wstring directUninstallArguments(const SetupOptions& options);

} // namespace Quelt
