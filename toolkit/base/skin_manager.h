#pragma once
// The skin manager as both programs use it. The look-and-feel engine is not part of these
// programs yet: this manager accepts the calls, keeps the settings it is given and loads no
// style, so every dialog keeps the system look and every "style loaded" test answers no.
#include <windows.h>
#include <string>
#include <vector>

struct CQTKSkinManagerMetrics;

class CQTKSkinManager
{
public:
    CQTKSkinManager();
    // Adds a module name (a trailing "*" matches any rest) to the modules the API hook leaves alone.
    void SkipModuleForHooks(LPCWSTR moduleName);
    void SetSkinOptions(DWORD options);
    // Non-null when the style was loaded; both names empty unload the current style.
    void* OpenSkinStyle(LPCWSTR stylePath, LPCWSTR styleName);
    CQTKSkinManagerMetrics* GetSkinMetrics();
    void RemoveAllSkinObjects(BOOL detach);

    BOOL m_bHookThreadCreation = TRUE;
    BOOL m_bStyleLoaded = FALSE;
    DWORD m_dwSkinOptions = 0;
    std::vector<std::wstring> m_skippedModules;
    std::wstring m_lastStylePath;
    std::wstring m_lastStyleName;
};

// The process-wide manager. A plain static rather than a toolkit singleton: dialogs read its
// style-loaded flag while they paint, also in processes that never start the toolkit's services.
CQTKSkinManager* SkinManagerInstance();
