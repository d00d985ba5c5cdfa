#include "platform/ole_init.h"

#include <ole2.h>

#include <cstdlib>

namespace
{
// 0 untried, 1 initialised, 2 failed, 3 ended
volatile LONG g_oleState = 0;
DWORD g_oleThread = 0;

void TermAtExit()
{
    AfxOleTerm(FALSE);
}
}  // namespace

BOOL AfxOleInit()
{
    if (g_oleState != 0)
        return g_oleState == 1 || g_oleState == 3 ? (g_oleState == 1) : FALSE;
    HRESULT hr = ::OleInitialize(nullptr);
    if (FAILED(hr)) {
        g_oleState = 2;
        return FALSE;
    }
    g_oleThread = ::GetCurrentThreadId();
    g_oleState = 1;
    std::atexit(&TermAtExit);
    return TRUE;
}

void AfxOleTerm(BOOL justRevoke)
{
    if (g_oleState != 1)
        return;
    g_oleState = 3;
    if (justRevoke)
        return;
    // OLE is per thread: only the thread that started it can end it. At process exit that is the
    // main thread in the programs; other callers leave the count to the system.
    if (::GetCurrentThreadId() == g_oleThread)
        ::OleUninitialize();
}

BOOL AfxOleIsInitialized()
{
    return g_oleState == 1;
}
