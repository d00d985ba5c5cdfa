/*
 * Routes CreateEnvironmentBlock from userenv.dll through Z7_LATE_IMPORT, with its parameters and
 * matching argument list.
 */
#include "platform/late_imports/late_import.h"

#include <userenv.h>

Z7_LATE_IMPORT(L"userenv.dll", BOOL, FALSE, CreateEnvironmentBlock, "CreateEnvironmentBlock@12",
               (LPVOID* environment, HANDLE token, BOOL inherit),
               (environment, token, inherit))
