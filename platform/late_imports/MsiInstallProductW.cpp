/*
 * Late-bound MsiInstallProductW from msi.dll; when it cannot be resolved, the call returns
 * ERROR_PROC_NOT_FOUND.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", UINT, ERROR_PROC_NOT_FOUND, MsiInstallProductW, "MsiInstallProductW@8",
               (LPCWSTR package, LPCWSTR commandLine),
               (package, commandLine))
