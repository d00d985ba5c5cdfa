#include <windows.h>

#include "platform/system_library.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    RestrictDllSearchToSystem32();
    return 0;
}
