#include "platform/system_library.h"
#include "platform/winapp.h"

namespace
{
// The uninstall application. Its work is not built yet: it ends at once with exit code 0.
class CUninstallApp : public CWinApp
{
public:
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return 0; }
};

CUninstallApp theApp;
}

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    // Before anything else can load a DLL: a planted copy beside the program must never load.
    RestrictDllSearchToSystem32();
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
