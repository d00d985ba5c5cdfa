/*
 * Late-bound MsiConfigureProductExW from msi.dll; when msi.dll or the function cannot be resolved,
 * the call returns ERROR_PROC_NOT_FOUND.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", UINT, ERROR_PROC_NOT_FOUND, MsiConfigureProductExW, "MsiConfigureProductExW@16",
               (LPCWSTR product, int level, INSTALLSTATE state, LPCWSTR commandLine),
               (product, level, state, commandLine))
