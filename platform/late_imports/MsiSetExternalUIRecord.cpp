/*
 * Late-bound MsiSetExternalUIRecord from msi.dll; when it cannot be resolved, the call returns
 * ERROR_PROC_NOT_FOUND and leaves the previous-handler output untouched.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", UINT, ERROR_PROC_NOT_FOUND, MsiSetExternalUIRecord, "MsiSetExternalUIRecord@16",
               (INSTALLUI_HANDLER_RECORD handler, DWORD filter, LPVOID context, PINSTALLUI_HANDLER_RECORD previous),
               (handler, filter, context, previous))
