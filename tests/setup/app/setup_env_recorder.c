/* Test helper standing in for programs that setup starts: appends its command line and the
   edition variables it inherited to the file named by Z7_STANDIN_LOG (UTF-8, one line per
   start, fields separated by tabs) and exits with the code in Z7_STANDIN_EXIT. */
#include <windows.h>
#include <stdlib.h>

static void append(HANDLE file, const wchar_t* text)
{
    char buffer[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof(buffer), NULL, NULL);
    DWORD written;
    if (n > 1)
        WriteFile(file, buffer, (DWORD)(n - 1), &written, NULL);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    static const wchar_t* const names[] = {L"Z7Client.E2617D652788A473", L"Z7Client.3DEB7456519697EC",
                                           L"Z7Client.0776EFBF545305B2"};
    wchar_t log[MAX_PATH], value[256], code[32];
    if (GetEnvironmentVariableW(L"Z7_STANDIN_LOG", log, MAX_PATH)) {
        HANDLE file = INVALID_HANDLE_VALUE;
        for (int i = 0; i < 200 && file == INVALID_HANDLE_VALUE; ++i) {
            file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (file == INVALID_HANDLE_VALUE)
                Sleep(10);
        }
        if (file != INVALID_HANDLE_VALUE) {
            append(file, GetCommandLineW());
            for (int i = 0; i < 3; ++i) {
                append(file, L"\t");
                if (GetEnvironmentVariableW(names[i], value, 256))
                    append(file, value);
                else
                    append(file, L"-");
            }
            append(file, L"\n");
            CloseHandle(file);
        }
    }
    if (GetEnvironmentVariableW(L"Z7_STANDIN_EXIT", code, 32))
        return _wtoi(code);
    return 0;
}
