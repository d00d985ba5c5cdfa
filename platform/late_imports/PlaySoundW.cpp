/*
 * Late-bound PlaySoundW from winmm.dll; when it cannot be resolved, the call returns FALSE with
 * ERROR_PROC_NOT_FOUND.
 */
#include "platform/late_imports/late_import.h"

#include <mmsystem.h>

Z7_LATE_IMPORT(L"winmm.dll", BOOL, FALSE, PlaySoundW, "PlaySoundW@12",
               (LPCWSTR sound, HMODULE module, DWORD flags),
               (sound, module, flags))
