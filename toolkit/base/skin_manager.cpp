#include "toolkit/base/skin_manager.h"

CQTKSkinManager::CQTKSkinManager() = default;

void CQTKSkinManager::SkipModuleForHooks(LPCWSTR moduleName)
{
    if (moduleName)
        m_skippedModules.emplace_back(moduleName);
}

void CQTKSkinManager::SetSkinOptions(DWORD options)
{
    m_dwSkinOptions = options;
}

void* CQTKSkinManager::OpenSkinStyle(LPCWSTR stylePath, LPCWSTR styleName)
{
    m_lastStylePath = stylePath ? stylePath : L"";
    m_lastStyleName = styleName ? styleName : L"";
    // No style engine: a request to load is refused, a request to unload leaves nothing loaded.
    m_bStyleLoaded = FALSE;
    return nullptr;
}

CQTKSkinManagerMetrics* CQTKSkinManager::GetSkinMetrics()
{
    return nullptr;
}

void CQTKSkinManager::RemoveAllSkinObjects(BOOL)
{
}

CQTKSkinManager* SkinManagerInstance()
{
    static CQTKSkinManager manager;
    return &manager;
}
