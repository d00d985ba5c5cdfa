/* Stand-in for a system tool (netsh, icacls, net, sc): records how it was started and exits
   with the code in Z7_STANDIN_EXIT (0 when unset). Wine's own tools do nothing observable. */
#include "standin_record.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    standin_record();
    return standin_env_int(L"Z7_STANDIN_EXIT", 0);
}
