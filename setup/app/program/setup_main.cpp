#include "platform/system_library.h"
#include "setup/app/setup_app.h"

namespace
{
// The one application object: its constructor claims the single-instance mutex before
// AfxWinMain runs.
Quelt::CSetupApp theApp;
}

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    // Before anything else can load a DLL: a planted copy beside the program must never load.
    RestrictDllSearchToSystem32();
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
