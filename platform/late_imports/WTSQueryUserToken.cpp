/*
 * Late-bound WTSQueryUserToken from wtsapi32.dll; when it cannot be resolved, the call returns
 * FALSE and leaves the token untouched.
 */
#include "platform/late_imports/late_import.h"

#include <wtsapi32.h>

Z7_LATE_IMPORT(L"wtsapi32.dll", BOOL, FALSE, WTSQueryUserToken, "WTSQueryUserToken@8",
               (ULONG session, PHANDLE token),
               (session, token))
