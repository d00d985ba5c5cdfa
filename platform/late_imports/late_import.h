#pragma once
// System functions from DLLs that are not among Windows' known DLLs.
//
// An ordinary import of such a DLL is resolved by the loader before any of our code runs, and the
// loader looks beside the program first: a msi.dll planted in the download folder would load into
// the elevated installer. Instead, the files in this folder define the import slots that the
// compiler calls through (the "__imp_" symbols an import library would supply), one function per
// file so that the linker takes exactly the slots a program uses. Each slot starts at a resolver
// that loads the DLL from System32 only, binds the real function into the slot and calls it; later
// calls go straight to the system function. Code keeps calling the functions by their names, and
// the programs' import tables never name these DLLs.
#include <windows.h>

#include "platform/system_library.h"

inline FARPROC ResolveSystemFunction(const wchar_t* dll, const char* name)
{
    HMODULE module = LoadSystemLibrary(dll);   // kept loaded for the life of the process
    return module ? ::GetProcAddress(module, name) : nullptr;
}

// The slot under the import library's symbol name, and a resolver with the function's own
// signature. Without the function the call fails with `fail` and ERROR_PROC_NOT_FOUND, as a
// caller of an optional function expects.
#define Z7_LATE_IMPORT(dll, ret, fail, name, symbol, params, args)                                  \
    static ret WINAPI late_##name params;                                                           \
    extern "C" void* slot_##name asm("__imp__" symbol);                                             \
    void* slot_##name = reinterpret_cast<void*>(&late_##name);                                      \
    static ret WINAPI late_##name params                                                            \
    {                                                                                               \
        auto fn = reinterpret_cast<decltype(&::name)>(                                              \
            reinterpret_cast<void*>(ResolveSystemFunction(dll, #name)));                            \
        if (!fn)                                                                                    \
        {                                                                                           \
            ::SetLastError(ERROR_PROC_NOT_FOUND);                                                   \
            return fail;                                                                            \
        }                                                                                           \
        ::InterlockedExchangePointer(&slot_##name, reinterpret_cast<void*>(fn));                    \
        return fn args;                                                                             \
    }
