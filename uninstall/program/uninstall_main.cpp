#include "platform/system_library.h"
#include "platform/winapp.h"
#include "uninstall/uninstall_app.h"

namespace
{
// The one application object: constructed before the entry runs, so both named mutexes are
// created before anything else happens.
Quelt::CUninstallApp theApp;
}

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    // Before anything else can load a DLL: a planted copy beside the program must never load.
    RestrictDllSearchToSystem32();
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
