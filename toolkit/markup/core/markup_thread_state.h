// What the markup engine keeps per thread and reads on its hottest paths: the type objects of the
// classes asked for last (every type test), the trigger-chain state (every trigger update) and
// the resource memo of the element being built (every resource look-up). One object per thread
// holds it all, reached through a platform TLS slot read straight from the thread's information
// block, as the platform's own TlsGetValue reads it: no call, no lock. (A C++ thread_local costs
// a keyed look-up under a lock with this toolchain, which the building of markup paid several
// times per attribute.)
#pragma once

#include <windows.h>
#include <winternl.h>

struct CQTKMarkupClassStatics;
class CQTKMarkupType;
class CQTKMarkupInputElement;
class CQTKMarkupResourceMemo;

struct QTKMarkupTypeCacheSlot
{
    const CQTKMarkupClassStatics* statics;
    CQTKMarkupType* type;
    LONG generation;
};

struct QTKMarkupThreadState
{
    enum { TypeCacheBits = 8 };
    QTKMarkupTypeCacheSlot typeCache[1u << TypeCacheBits];
    int triggerDepth;
    CQTKMarkupInputElement* triggersHeld;
    BOOL triggersCut;
    CQTKMarkupResourceMemo* parentMemo;
};

// The slot's index, TLS_OUT_OF_INDEXES until the first thread asks (constant-initialised, so
// it is right even for code that runs before the module's constructors).
extern DWORD g_qtkMarkupThreadSlot;

// The calling thread's state, made zero-filled on its first use and freed when the thread ends.
QTKMarkupThreadState& QTKMarkupThreadStateSlow();

inline QTKMarkupThreadState& GetMarkupThreadState()
{
    const DWORD index = g_qtkMarkupThreadSlot;
    if (index < 64) {
        if (void* state = NtCurrentTeb()->TlsSlots[index])
            return *static_cast<QTKMarkupThreadState*>(state);
    }
    return QTKMarkupThreadStateSlow();
}
