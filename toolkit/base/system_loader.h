// How the toolkit reaches the optional system libraries and functions it binds at run time.
// Libraries load from System32 only. One seam lets tests make a library or a function look
// missing, so that every fallback path can be driven on a system that has everything.
#pragma once

#include <windows.h>

// Loads a system library by bare file name from System32; null when hidden or missing.
HMODULE QTKLoadSystemLibrary(LPCWSTR name);
// GetModuleHandleW, except that a hidden library is reported as not loaded.
HMODULE QTKGetLoadedModule(LPCWSTR name);
// GetProcAddress, except that a hidden function is reported as missing.
FARPROC QTKGetProcAddress(HMODULE module, LPCSTR name);

template <typename Fn>
bool QTKBindProc(HMODULE module, LPCSTR name, Fn& out)
{
    out = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(QTKGetProcAddress(module, name))) : nullptr;
    return out != nullptr;
}

// Test seam. Names compare without case; a library name is the bare file name ("uxtheme.dll").
void QTKHideSystemLibraryForTests(LPCWSTR name);
void QTKHideSystemFunctionForTests(LPCSTR name);
void QTKUnhideAllForTests();
