/*
 * Late-bound MsiEnableLogW from msi.dll; when it cannot be resolved, the call returns
 * ERROR_PROC_NOT_FOUND.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", UINT, ERROR_PROC_NOT_FOUND, MsiEnableLogW, "MsiEnableLogW@12",
               (DWORD mode, LPCWSTR file, DWORD attributes),
               (mode, file, attributes))
