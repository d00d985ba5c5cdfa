/*
 * Late-bound MsiSetExternalUIW from msi.dll; when it cannot be resolved, the call reports a null
 * previous handler and sets ERROR_PROC_NOT_FOUND.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", INSTALLUI_HANDLERW, nullptr, MsiSetExternalUIW, "MsiSetExternalUIW@12",
               (INSTALLUI_HANDLERW handler, DWORD filter, LPVOID context),
               (handler, filter, context))
