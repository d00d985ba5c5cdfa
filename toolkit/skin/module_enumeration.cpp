/*
 * Loads PSAPI at most once per process under a mutex, using the tool-help flag for availability
 * when PSAPI does not load. Whether modules can be listed is answered from the module-list
 * system's own state.
 */
#include "toolkit/skin/module_enumeration.h"

#include "toolkit/base/singletons.h"
#include "toolkit/skin/api_hook_module_list.h"

QTKPsapiModule* PsapiModuleInstance()
{
    return QTKSingletonInstance<QTKPsapiModule>();
}

HMODULE LoadPsapiOnce()
{
    QTKPsapiModule* psapi = PsapiModuleInstance();
    std::lock_guard<std::mutex> hold(psapi->loading);
    if (!psapi->tried)
    {
        psapi->tried = TRUE;
        if (psapi->module.LoadOwnedModule(L"PSAPI.DLL"))
            psapi->available = TRUE;
        else
            psapi->available = ToolHelpApiInstance()->m_available;
    }
    return psapi->module.GetModule();
}

BOOL IsModuleEnumerationAvailable()
{
    QTKModuleListSystem& system = ModuleListSystem();
    return system.psapiModule() != nullptr || system.toolHelpAvailable();
}
