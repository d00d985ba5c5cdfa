/* Stand-in for a runtime redistributable installer: records how it was started and ends with
   the code in Z7_STANDIN_EXIT (0, 3010 for "restart needed", or a failure code). With "/T:<folder>"
   it also leaves a file in that folder, as the self-extracting installers unpack there. With
   Z7_STANDIN_SLEEP it first waits that many milliseconds (a long-running installer). */
#include "standin_record.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    standin_record();
    Sleep((DWORD)standin_env_int(L"Z7_STANDIN_SLEEP", 0));
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) {
        if (!wcsncmp(argv[i], L"/T:", 3)) {
            wchar_t file[MAX_PATH];
            _snwprintf(file, MAX_PATH, L"%s\\vcredist.msi", argv[i] + 3);
            file[MAX_PATH - 1] = 0;
            HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (h == INVALID_HANDLE_VALUE)
                return 1;
            CloseHandle(h);
        }
    }
    return standin_env_int(L"Z7_STANDIN_EXIT", 0);
}
