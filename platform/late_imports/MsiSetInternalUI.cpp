/*
 * Late-bound MsiSetInternalUI from msi.dll; when it cannot be resolved, the call returns
 * INSTALLUILEVEL_NOCHANGE.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", INSTALLUILEVEL, INSTALLUILEVEL_NOCHANGE, MsiSetInternalUI, "MsiSetInternalUI@8",
               (INSTALLUILEVEL level, HWND* window),
               (level, window))
