#pragma once
// The process-wide settings of the uninstaller: its command-line switches and the install root.
// Start-up writes them before any dialog or worker thread exists; afterwards they are only read.
#include "Z7Foundation/Z7String.h"

namespace Quelt {

struct UninstallOptions {
    bool quiet = false;     // no dialog anywhere
    bool removeAll = false; // passed on to the clean-up program
    bool safeMode = false;  // no look-and-feel style
    bool fromSetup = false; // run even while setup holds its mutex
    Z7String installRoot;   // empty when it could not be read
};

UninstallOptions& uninstallOptions();

// Applies one command-line argument: it is upper-cased and searched for the switches in a fixed
// order; the first one found decides. False when it holds none.
bool applyUninstallSwitch(UninstallOptions& options, const Z7String& argument);

} // namespace Quelt
