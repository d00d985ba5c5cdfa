// Linked only into the test build of setup (setup_restart_probe.exe, the real program otherwise):
// its restart is replaced before the program starts, so that a test can choose "restart" on the
// real restart question. The replacement writes "restart asked" to the file named by
// Z7_RESTART_PROBE_LOG and reports the restart as started when Z7_RESTART_PROBE_STARTS is "1".
#include <windows.h>

#include "setup/app/install_dlg.h"

namespace {

bool recordRestart()
{
    wchar_t log[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"Z7_RESTART_PROBE_LOG", log, MAX_PATH) - 1 < MAX_PATH - 1) {
        HANDLE file = CreateFileW(log, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, "restart asked", 13, &written, nullptr);
            CloseHandle(file);
        }
    }
    wchar_t starts[4] = {};
    return GetEnvironmentVariableW(L"Z7_RESTART_PROBE_STARTS", starts, 4) == 1 && starts[0] == L'1';
}

struct ProbeInstaller {
    ProbeInstaller() { Quelt::restartSeam().restartWindows = &recordRestart; }
} probeInstaller;

} // namespace
