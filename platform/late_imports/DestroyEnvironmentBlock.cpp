/*
 * Routes DestroyEnvironmentBlock from userenv.dll through Z7_LATE_IMPORT, forwarding its one
 * argument.
 */
#include "platform/late_imports/late_import.h"

#include <userenv.h>

Z7_LATE_IMPORT(L"userenv.dll", BOOL, FALSE, DestroyEnvironmentBlock, "DestroyEnvironmentBlock@4",
               (LPVOID environment),
               (environment))
