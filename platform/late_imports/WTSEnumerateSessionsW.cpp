/*
 * Late-bound WTSEnumerateSessionsW from wtsapi32.dll; when it cannot be resolved, the call returns
 * FALSE with ERROR_PROC_NOT_FOUND and leaves sessions and count untouched.
 */
#include "platform/late_imports/late_import.h"

#include <wtsapi32.h>

Z7_LATE_IMPORT(L"wtsapi32.dll", BOOL, FALSE, WTSEnumerateSessionsW, "WTSEnumerateSessionsW@20",
               (HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOW* sessions, DWORD* count),
               (server, reserved, version, sessions, count))
