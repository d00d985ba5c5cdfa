/* Stand-in for a system tool (netsh, icacls, net, sc): records how it was started and exits
   with the code in Z7_STANDIN_TOOL_EXIT (0 when unset; Z7_STANDIN_EXIT belongs to the runtime
   installer stand-in). With Z7_STANDIN_TOOL_WAIT it first waits that many milliseconds. Wine's
   own tools do nothing observable. */
#include "standin_record.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    int wait = standin_env_int(L"Z7_STANDIN_TOOL_WAIT", 0);
    if (wait > 0)
        Sleep((DWORD)wait);
    standin_record();
    return standin_env_int(L"Z7_STANDIN_TOOL_EXIT", 0);
}
