/*
 * Helpers for tests of the import-table hook. HookedManager sets the legacy hook's factory on
 * CQTKSkinManager before it creates its manager, so GetApiHook returns that hook and hook() can
 * downcast it. ImportEntry and ImportTable share one walker that reads the live import address
 * table, so after patching they see the hook's addresses, while SystemExport asks the exporting
 * module directly. The probe helpers copy a library from beside the test program into a temp
 * folder for each process, and the Call wrappers each make their own call to a system function.
 */
#include "tests/toolkit/skin/api_hook_test_support.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"

HookedManager::HookedManager(DWORD options, bool load, const wchar_t* ini)
{
    EnsureToolkitServices();
    CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;
    m_manager.reset(new CQTKSkinManager());
    m_manager->SetSkinOptions(options);
    if (load)
        m_manager->OpenSkinStyle(FixtureFolder().c_str(), ini);
}

HookedManager::~HookedManager()
{
    reset();
}

void HookedManager::reset()
{
    m_manager.reset();
}

CQTKSkinManagerLegacyApiHook* HookedManager::hook() const
{
    return static_cast<CQTKSkinManagerLegacyApiHook*>(m_manager->GetApiHook());
}

namespace
{
// Reads the PE import directory: e_lfanew leads to the NT headers, and the descriptor array ends
// at an entry whose Name is zero. OriginalFirstThunk is the name table and FirstThunk the address
// table the loader fills; both advance together until a zero entry.
template <typename Visit>
void WalkImports(HMODULE module, Visit visit)
{
    BYTE* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // An image without an import directory has nothing to visit.
    if (!dir.VirtualAddress)
        return;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d)
    {
        if (!d->OriginalFirstThunk || !d->FirstThunk)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries)
        {
            // Ordinal imports have no name to report.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            // visit gets the dll name as written in the image, the function name, and the current
            // value of the address table slot, which a hook may have replaced.
            visit(reinterpret_cast<const char*>(base + d->Name), reinterpret_cast<const char*>(byName->Name),
                  reinterpret_cast<void*>(entries->u1.Function));
        }
    }
}
} // namespace

// The dll name is compared without case and the function name with case, and the first match wins;
// for example, USER32.dll with GetSysColor matches a request for user32.dll and GetSysColor.
void* ImportEntry(HMODULE module, const char* dll, const char* function)
{
    void* found = nullptr;
    WalkImports(module, [&](const char* d, const char* f, void* entry) {
        if (!found && ::lstrcmpiA(d, dll) == 0 && ::strcmp(f, function) == 0)
            found = entry;
    });
    return found;
}

std::map<std::string, void*> ImportTable(HMODULE module)
{
    std::map<std::string, void*> table;
    WalkImports(module, [&](const char* d, const char* f, void* entry) {
        // The dll part is upper-cased, so user32.dll and GetSysColor give the key
        // USER32.DLL!GetSysColor; when a key repeats, the last entry is kept.
        std::string key = d;
        for (char& c : key)
            c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
        table[key + "!" + f] = entry;
    });
    return table;
}

void* SystemExport(const char* dll, const char* function)
{
    HMODULE module = ::GetModuleHandleA(dll);
    // GetModuleHandleA does not load the library, so an unloaded dll or an unknown export gives
    // null.
    return module ? reinterpret_cast<void*>(::GetProcAddress(module, function)) : nullptr;
}

std::wstring ProbeLibraryPath()
{
    return TestProgramFolder() + L"\\skin_hook_probe.dll";
}

std::wstring ProbeCopy(const std::wstring& fileName)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id in the folder name keeps concurrent test processes apart; a CreateDirectoryW
    // failure because the folder already exists is ignored.
    std::wstring folder = std::wstring(temp) + L"hook_probe_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + L"\\" + fileName;
    ::CopyFileW(ProbeLibraryPath().c_str(), path.c_str(), FALSE);
    return path;
}

// This is a GCC/Clang attribute; the module list test uses CallGetSysColor's address as code
// inside the executable.
#define NOINLINE __attribute__((noinline))
NOINLINE DWORD CallGetSysColor(int index) { return ::GetSysColor(index); }
NOINLINE HBRUSH CallGetSysColorBrush(int index) { return ::GetSysColorBrush(index); }
NOINLINE int CallGetSystemMetrics(int index) { return ::GetSystemMetrics(index); }
NOINLINE BOOL CallSystemParametersInfoW(UINT action, UINT parameter, void* data, UINT update)
{
    return ::SystemParametersInfoW(action, parameter, data, update);
}
NOINLINE int CallFillRect(HDC dc, const RECT* rect, HBRUSH brush) { return ::FillRect(dc, rect, brush); }
NOINLINE BOOL CallDeleteObject(HGDIOBJ object) { return ::DeleteObject(object); }
NOINLINE HMODULE CallGetModuleHandleW(const wchar_t* name) { return ::GetModuleHandleW(name); }
NOINLINE BOOL CallGetModuleHandleExW(DWORD flags, const wchar_t* name, HMODULE* out)
{
    return ::GetModuleHandleExW(flags, name, out);
}
NOINLINE FARPROC CallGetProcAddress(HMODULE module, const char* name) { return ::GetProcAddress(module, name); }
NOINLINE HMODULE CallLoadLibraryW(const wchar_t* name) { return ::LoadLibraryW(name); }
NOINLINE BOOL CallFreeLibrary(HMODULE module) { return ::FreeLibrary(module); }
NOINLINE LRESULT CallDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
NOINLINE LRESULT CallCallWindowProcW(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
}
NOINLINE ATOM CallRegisterClassA(const WNDCLASSA* wc) { return ::RegisterClassA(wc); }
NOINLINE HANDLE CallCreateThread(SIZE_T stack, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags)
{
    return ::CreateThread(nullptr, stack, start, parameter, flags, nullptr);
}
NOINLINE BOOL CallAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    return ::AdjustWindowRectEx(rect, style, menu, exStyle);
}
