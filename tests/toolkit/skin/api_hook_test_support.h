#pragma once
// Shared pieces of the import-table hook tests: a skin manager with the real hook, readers of
// import address tables, and calls of hooked functions that always go through the table.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/skin_manager.h"

// A manager with the real import-table hook; optionally loads the fixture style with options.
class HookedManager
{
public:
    explicit HookedManager(DWORD options = 15, bool load = true, const wchar_t* ini = L"SkinFixture.ini");
    ~HookedManager();
    CQTKSkinManager* operator->() const { return m_manager.get(); }
    CQTKSkinManager* get() const { return m_manager.get(); }
    CQTKSkinManagerLegacyApiHook* hook() const;
    // Deletes the manager now (the hook goes with it).
    void reset();

private:
    std::unique_ptr<CQTKSkinManager> m_manager;
};

// The import address table entry of function (imported by name from dll, compared without case)
// in module; null when the module does not import it.
void* ImportEntry(HMODULE module, const char* dll, const char* function);
// Every import address table entry of a module, keyed by "dll!function".
std::map<std::string, void*> ImportTable(HMODULE module);
// The system's own address of a function, asked before any hook is installed.
void* SystemExport(const char* dll, const char* function);

// The probe library beside the test executable, copied under another name when asked.
std::wstring ProbeLibraryPath();
std::wstring ProbeCopy(const std::wstring& fileName);

// Calls made through the executable's own import table (never inlined, so that a patched entry
// is read anew on every call).
DWORD CallGetSysColor(int index);
HBRUSH CallGetSysColorBrush(int index);
int CallGetSystemMetrics(int index);
BOOL CallSystemParametersInfoW(UINT action, UINT parameter, void* data, UINT update);
int CallFillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL CallDeleteObject(HGDIOBJ object);
HMODULE CallGetModuleHandleW(const wchar_t* name);
BOOL CallGetModuleHandleExW(DWORD flags, const wchar_t* name, HMODULE* out);
FARPROC CallGetProcAddress(HMODULE module, const char* name);
HMODULE CallLoadLibraryW(const wchar_t* name);
BOOL CallFreeLibrary(HMODULE module);
LRESULT CallDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallCallWindowProcW(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
ATOM CallRegisterClassA(const WNDCLASSA* wc);
HANDLE CallCreateThread(SIZE_T stack, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags);
BOOL CallAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
