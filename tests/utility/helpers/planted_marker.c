/* Stands in for a program planted at the first word of a path with blanks: it leaves a marker
   file (named by Z7_PLANTED_MARKER) so a test can tell that it ran. */
#include <windows.h>

int main(void)
{
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"Z7_PLANTED_MARKER", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    return 99;
}
