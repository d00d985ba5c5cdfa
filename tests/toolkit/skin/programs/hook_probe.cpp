// A library for the import-table hook tests: it imports functions the hook redirects and calls
// them on request, so that a test sees what the library's own import table answers.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD WINAPI ProbeGetSysColor(int index)
{
    return ::GetSysColor(index);
}

extern "C" __declspec(dllexport) int WINAPI ProbeGetSystemMetrics(int index)
{
    return ::GetSystemMetrics(index);
}

extern "C" __declspec(dllexport) LRESULT WINAPI ProbeDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam,
                                                                    LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
