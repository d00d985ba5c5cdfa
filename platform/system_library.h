#pragma once
#include <windows.h>

// The programs run elevated, often from a download folder: a DLL planted beside them must never
// load. Every system DLL that the code loads at run time goes through this function, which
// loads it from the System32 folder only (the 32-bit one under WOW64, by redirection).
HMODULE LoadSystemLibrary(LPCWSTR name);

// Process start: restrict the default DLL search to System32 before anything else loads.
// Returns false when the restriction could not be set.
bool RestrictDllSearchToSystem32();
