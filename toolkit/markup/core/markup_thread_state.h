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

struct QTKMarkupBlockOwner;

// A thread's free blocks of markup memory and the slabs it carves new ones from, by block size
// (see markup_blocks.h): a block is taken and freed on one thread without a lock.
struct QTKMarkupBlockLists
{
    enum { Sizes = 32 };
    void* free[Sizes];
    BYTE* carve[Sizes];
    BYTE* end[Sizes];
    // Whose slabs the thread carves, and takes back blocks for; found on its first take.
    QTKMarkupBlockOwner* owner;
    // Set for a state freed at its thread's end, the only time its blocks can be handed over: a
    // state without it takes no blocks from the slabs.
    BOOL handedOverAtThreadEnd;
};

struct QTKMarkupThreadState
{
    enum { TypeCacheBits = 8 };
    QTKMarkupTypeCacheSlot typeCache[1u << TypeCacheBits];
    int triggerDepth;
    CQTKMarkupInputElement* triggersHeld;
    BOOL triggersCut;
    CQTKMarkupResourceMemo* parentMemo;
    QTKMarkupBlockLists blocks;
};

// The slot's index, TLS_OUT_OF_INDEXES until the first thread asks (constant-initialised, so
// it is right even for code that runs before the module's constructors).
extern DWORD g_qtkMarkupThreadSlot;

// The calling thread's state, made zero-filled on its first use and freed when the thread ends
// (its free blocks then go to the other threads).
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

// The calling thread's state, or null when it has none yet; never makes one (for the road that
// frees, which must not fail and may run while the thread ends).
QTKMarkupThreadState* QTKMarkupFindThreadStateSlow();

inline QTKMarkupThreadState* FindMarkupThreadState()
{
    const DWORD index = g_qtkMarkupThreadSlot;
    if (index < 64)
        return static_cast<QTKMarkupThreadState*>(NtCurrentTeb()->TlsSlots[index]);
    return QTKMarkupFindThreadStateSlow();
}

// Test seam: while set, a thread that has no state yet is given the one for threads that can
// have no slot, as when the process has run out of slots.
void QTKMarkupRefuseThreadSlotsForTests(BOOL refuse);

// A slot of the type cache counts while its generation is the current one.
extern volatile LONG g_qtkMarkupTypeCacheGeneration;

inline QTKMarkupTypeCacheSlot& QTKMarkupTypeCacheSlotOf(const CQTKMarkupClassStatics& statics)
{
    const UINT32 address = static_cast<UINT32>(reinterpret_cast<UINT_PTR>(&statics) >> 2);
    return GetMarkupThreadState().typeCache[(address * 2654435761u) >> (32 - QTKMarkupThreadState::TypeCacheBits)];
}
