#include "toolkit/markup/core/markup_thread_state.h"

#include "platform/thread_local.h"
#include "toolkit/markup/core/markup_blocks.h"

DWORD g_qtkMarkupThreadSlot = TLS_OUT_OF_INDEXES;

namespace
{
// Owns one thread's state for the platform's per-thread slot, which deletes it when the thread
// ends; the fast slot is cleared then, so a later use on the same thread makes a new one.
class StateHolder : public CNoTrackObject
{
public:
    StateHolder() { m_state.blocks.handedOverAtThreadEnd = TRUE; }
    ~StateHolder() override
    {
        if (g_qtkMarkupThreadSlot != TLS_OUT_OF_INDEXES && ::TlsGetValue(g_qtkMarkupThreadSlot) == &m_state)
            ::TlsSetValue(g_qtkMarkupThreadSlot, nullptr);
        QTKMarkupReleaseThreadBlocks(m_state.blocks);
    }
    QTKMarkupThreadState m_state = {};
};

BOOL CALLBACK AllocateSlot(PINIT_ONCE, PVOID, PVOID*)
{
    g_qtkMarkupThreadSlot = ::TlsAlloc();
    return TRUE;
}

// Never destroyed: markup may still be used by other globals' destructors at exit, and the
// main thread's state is then simply left to the process's end.
CThreadLocal<StateHolder>& Holders()
{
    static CThreadLocal<StateHolder>* holders = new CThreadLocal<StateHolder>();
    return *holders;
}

// For a thread that can have no slot at all (the process ran out of them): one state per thread
// the slow way. Nothing tells it its thread ended, so it keeps no blocks (see markup_blocks.cpp).
thread_local QTKMarkupThreadState t_stateWithoutSlot = {};

volatile BOOL g_refuseSlotsForTests;
}  // namespace

void QTKMarkupRefuseThreadSlotsForTests(BOOL refuse)
{
    g_refuseSlotsForTests = refuse;
}

QTKMarkupThreadState* QTKMarkupFindThreadStateSlow()
{
    const DWORD index = g_qtkMarkupThreadSlot;
    if (index == TLS_OUT_OF_INDEXES)
        return nullptr;
    // TlsGetValue clears the last error, which a caller of operator delete does not expect.
    const DWORD error = ::GetLastError();
    void* state = ::TlsGetValue(index);
    ::SetLastError(error);
    return static_cast<QTKMarkupThreadState*>(state);
}

QTKMarkupThreadState& QTKMarkupThreadStateSlow()
{
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    ::InitOnceExecuteOnce(&once, &AllocateSlot, nullptr, nullptr);
    const DWORD index = g_qtkMarkupThreadSlot;
    if (index == TLS_OUT_OF_INDEXES)
        return t_stateWithoutSlot;
    if (void* state = ::TlsGetValue(index))
        return *static_cast<QTKMarkupThreadState*>(state);
    StateHolder* holder = g_refuseSlotsForTests ? nullptr : Holders().GetData();
    if (!holder)
        return t_stateWithoutSlot;
    ::TlsSetValue(index, &holder->m_state);
    return holder->m_state;
}
