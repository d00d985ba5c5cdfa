/*
 * Routes the toolkit's run-time loading of system libraries and functions through a list of hidden
 * names that tests fill. Each lookup checks that list first and reports a hidden name as missing;
 * otherwise it calls the real loader.
 */
#include "toolkit/base/system_loader.h"

#include <string>
#include <vector>

#include "platform/system_library.h"
#include "toolkit/base/locks.h"

namespace
{
struct HiddenNames
{
    CriticalSectionWrapper cs;
    std::vector<std::wstring> libraries;
    std::vector<std::string> functions;
    // Raised by either hide call and cleared by unhide. Lookups read it without the lock, so while
    // nothing is hidden they skip both the lock and the list scan.
    volatile LONG any = 0;
};

HiddenNames& Hidden()
{
    static HiddenNames hidden;
    return hidden;
}

// Keeps only the lowercased file name and adds ".dll" when there is no dot, so
// "C:\Windows\System32\UxTheme" becomes "uxtheme.dll".
std::wstring BareLower(LPCWSTR name)
{
    std::wstring s(name ? name : L"");
    size_t slash = s.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        s.erase(0, slash + 1);
    for (auto& c : s)
        c = static_cast<wchar_t>(towlower(c));
    if (s.find(L'.') == std::wstring::npos)
        s += L".dll";
    return s;
}

bool IsLibraryHidden(LPCWSTR name)
{
    HiddenNames& h = Hidden();
    if (!h.any)
        return false;
    std::wstring wanted = BareLower(name);
    CriticalSectionScope scope(h.cs);
    for (const auto& lib : h.libraries) {
        if (lib == wanted)
            return true;
    }
    return false;
}

bool IsFunctionHidden(LPCSTR name)
{
    HiddenNames& h = Hidden();
    // Ordinals, passed as small integers rather than text, are never hidden.
    if (!h.any || IS_INTRESOURCE(name))
        return false;
    CriticalSectionScope scope(h.cs);
    for (const auto& fn : h.functions) {
        if (lstrcmpiA(fn.c_str(), name) == 0)
            return true;
    }
    return false;
}
}  // namespace

HMODULE QTKLoadSystemLibrary(LPCWSTR name)
{
    if (IsLibraryHidden(name))
        return nullptr;
    return LoadSystemLibrary(name);
}

HMODULE QTKGetLoadedModule(LPCWSTR name)
{
    if (IsLibraryHidden(name))
        return nullptr;
    return ::GetModuleHandleW(name);
}

FARPROC QTKGetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || IsFunctionHidden(name))
        return nullptr;
    return ::GetProcAddress(module, name);
}

void QTKHideSystemLibraryForTests(LPCWSTR name)
{
    HiddenNames& h = Hidden();
    CriticalSectionScope scope(h.cs);
    h.libraries.push_back(BareLower(name));
    h.any = 1;
}

void QTKHideSystemFunctionForTests(LPCSTR name)
{
    HiddenNames& h = Hidden();
    CriticalSectionScope scope(h.cs);
    h.functions.push_back(name);
    h.any = 1;
}

void QTKUnhideAllForTests()
{
    HiddenNames& h = Hidden();
    CriticalSectionScope scope(h.cs);
    h.libraries.clear();
    h.functions.clear();
    h.any = 0;
}
