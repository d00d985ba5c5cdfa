/*
 * Late-bound WTSFreeMemory, written out by hand because it returns nothing: the slot starts at a
 * resolver that binds wtsapi32.dll's function into the slot and forwards the pointer.
 */
#include "platform/late_imports/late_import.h"

#include <wtsapi32.h>

// Returns nothing, so it cannot go through the common failure path.
static VOID WINAPI late_WTSFreeMemory(PVOID memory);
extern "C" void* slot_WTSFreeMemory asm("__imp__WTSFreeMemory@4");
void* slot_WTSFreeMemory = reinterpret_cast<void*>(&late_WTSFreeMemory);
static VOID WINAPI late_WTSFreeMemory(PVOID memory)
{
    auto fn = reinterpret_cast<decltype(&::WTSFreeMemory)>(
        reinterpret_cast<void*>(ResolveSystemFunction(L"wtsapi32.dll", "WTSFreeMemory")));
    // Without the function the memory stays allocated and no error code is set.
    if (!fn)
        return;
    ::InterlockedExchangePointer(&slot_WTSFreeMemory, reinterpret_cast<void*>(fn));
    fn(memory);
}
