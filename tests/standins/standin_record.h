/* Shared by the stand-in programs: appends one line per start to the file named by the
   environment variable Z7_STANDIN_LOG (UTF-8): program path, current folder and command
   line, separated by tabs. Without the variable nothing is recorded. */
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

static void standin_append_utf8(HANDLE file, const wchar_t* text)
{
    char buffer[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof(buffer), NULL, NULL);
    DWORD written;
    if (n > 1)
        WriteFile(file, buffer, (DWORD)(n - 1), &written, NULL);
}

static void standin_record(void)
{
    wchar_t log[MAX_PATH], self[MAX_PATH], folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"Z7_STANDIN_LOG", log, MAX_PATH))
        return;
    if (!GetModuleFileNameW(NULL, self, MAX_PATH))
        self[0] = 0;
    if (!GetCurrentDirectoryW(MAX_PATH, folder))
        folder[0] = 0;
    /* Several stand-ins may run at once: retry while another one holds the file. */
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 200 && file == INVALID_HANDLE_VALUE; ++i) {
        file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE)
        return;
    standin_append_utf8(file, self);
    standin_append_utf8(file, L"\t");
    standin_append_utf8(file, folder);
    standin_append_utf8(file, L"\t");
    standin_append_utf8(file, GetCommandLineW());
    standin_append_utf8(file, L"\r\n");
    CloseHandle(file);
}

__attribute__((unused)) static int standin_env_int(const wchar_t* name, int fallback)
{
    wchar_t text[32];
    if (!GetEnvironmentVariableW(name, text, 32))
        return fallback;
    return _wtoi(text);
}
