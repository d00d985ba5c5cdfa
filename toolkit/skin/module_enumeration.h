#pragma once
// Whether the modules of the process can be listed: through PSAPI when it loads, else through
// the tool-help snapshot. Without either the skin framework loads no style.
#include <windows.h>

#include <mutex>

#include "toolkit/base/module_handles.h"

struct QTKPsapiModule
{
    // Taken around the first load: two threads asking at once must not both load the library.
    std::mutex loading;
    CQTKModuleHandle module;
    BOOL tried = FALSE;
    BOOL available = FALSE;
};

QTKPsapiModule* PsapiModuleInstance();
// Loads PSAPI from System32 on the first call; its handle, null when it did not load.
HMODULE LoadPsapiOnce();
BOOL IsModuleEnumerationAvailable();
