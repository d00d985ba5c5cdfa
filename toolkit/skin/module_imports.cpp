// Whether a module belongs to the application: the executable, the instance module, or a module
// reached through their import tables.
#include "toolkit/skin/skin_manager.h"

#include <string>

namespace
{
// The search is linear and ignores case, so an import name spelt in a different case counts as the
// same module.
BOOL WasVisited(const CStringArray& visited, LPCWSTR name)
{
    for (INT_PTR i = 0; i < visited.GetSize(); ++i)
        if (visited[i].CompareNoCase(name) == 0)
            return TRUE;
    return FALSE;
}
} // namespace

// Searches import tables depth first from base, following only modules already loaded. The visited
// list is shared by every level of the recursion, so each name is checked once and import cycles
// end.
BOOL WalkImportsForModule(HMODULE base, HMODULE target, CStringArray& visited)
{
    const BYTE* image = reinterpret_cast<const BYTE*>(base);
    if (!image)
        return FALSE;
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return FALSE;
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return FALSE;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress || !directory.Size)
        return FALSE;
    // The descriptor array ends with an all-zero entry, and a Name of 0 marks it.
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image + directory.VirtualAddress);
         import->Name != 0; ++import)
    {
        const char* narrow = reinterpret_cast<const char*>(image + import->Name);
        CString name(narrow);
        if (WasVisited(visited, name))
            continue;
        // The name is recorded before the module is looked up, so an import that is not loaded is
        // still never tried again in this walk.
        visited.Add(name);
        // GetModuleHandleA loads nothing, so only imports already mapped into the process are
        // followed.
        HMODULE imported = ::GetModuleHandleA(narrow);
        if (!imported)
            continue;
        if (imported == target)
            return TRUE;
        if (WalkImportsForModule(imported, target, visited))
            return TRUE;
    }
    return FALSE;
}

BOOL CQTKSkinManager::IsModuleOfApplication(HMODULE module)
{
    HMODULE executable = ::GetModuleHandleW(nullptr);
    if (module == m_hModuleState || module == executable)
        return TRUE;
    {
        // A module asked about before is answered from the cache, with its negative or positive
        // result, under a read lock only.
        ReadLockScope lock(m_importCacheLock);
        for (INT_PTR i = 0; i < m_arrImportCache.GetSize(); ++i)
            if (m_arrImportCache[i].hModule == module)
                return m_arrImportCache[i].bResult;
    }
    CStringArray visited;
    BOOL result = WalkImportsForModule(m_hModuleState, module, visited);
    // The executable is walked only when it differs from the instance module. A fresh list lets
    // this walk recheck names the first walk already visited.
    if (!result && executable != m_hModuleState)
    {
        CStringArray fresh;
        result = WalkImportsForModule(executable, module, fresh);
    }
    // Negative results are cached too, so a module that was not found is never walked again.
    WriteLockScope lock(m_importCacheLock);
    m_arrImportCache.Add(PERSISTENT_IMPORT_INFO{module, result});
    return result;
}
