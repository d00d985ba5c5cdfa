// A resource module for the frame-theme tests: it carries only the style resources of its
// resource script and is loaded as data, so no code of it ever runs.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
