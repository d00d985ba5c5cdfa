#include "toolkit/skin/module_enumeration.h"

#include "toolkit/base/singletons.h"

QTKPsapiModule* PsapiModuleInstance()
{
    return QTKSingletonInstance<QTKPsapiModule>();
}

BOOL IsModuleEnumerationAvailable()
{
    QTKPsapiModule* psapi = PsapiModuleInstance();
    if (!psapi->tried)
    {
        psapi->tried = TRUE;
        if (psapi->module.LoadOwnedModule(L"PSAPI.DLL"))
            psapi->available = TRUE;
        else
            psapi->available = ToolHelpApiInstance()->m_available;
    }
    return psapi->available;
}
