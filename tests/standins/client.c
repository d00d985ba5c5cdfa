/* Stand-in for the client program.
   "/stop" or "--stop-all": signal the running instances to end, then end.
   "--exit N": end at once with code N.  "--sleep MS": end after MS milliseconds.
   "--linger MS": run until signalled, at most MS milliseconds.
   Otherwise: run until signalled (at most two minutes). */
#include "standin_record.h"

static const wchar_t kStopEvent[] = L"Z7StandinClientStop";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    standin_record();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    DWORD linger = 120000;
    for (int i = 1; argv && i < argc; ++i) {
        if (!wcscmp(argv[i], L"/stop") || !wcscmp(argv[i], L"--stop-all")) {
            HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, kStopEvent);
            if (stop) {
                SetEvent(stop);
                CloseHandle(stop);
            }
            return 0;
        }
        if (!wcscmp(argv[i], L"--exit") && i + 1 < argc)
            return _wtoi(argv[i + 1]);
        if (!wcscmp(argv[i], L"--sleep") && i + 1 < argc) {
            Sleep((DWORD)_wtoi(argv[i + 1]));
            return 0;
        }
        if (!wcscmp(argv[i], L"--linger") && i + 1 < argc)
            linger = (DWORD)_wtoi(argv[++i]);
    }
    HANDLE stop = CreateEventW(NULL, TRUE, FALSE, kStopEvent);
    WaitForSingleObject(stop, linger);
    return 0;
}
