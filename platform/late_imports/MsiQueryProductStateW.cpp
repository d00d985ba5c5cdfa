/*
 * Late-bound MsiQueryProductStateW from msi.dll; when it cannot be resolved, the call returns
 * INSTALLSTATE_UNKNOWN.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>

Z7_LATE_IMPORT(L"msi.dll", INSTALLSTATE, INSTALLSTATE_UNKNOWN, MsiQueryProductStateW, "MsiQueryProductStateW@4",
               (LPCWSTR product),
               (product))
