/*
 * Late-bound GetFileTitleW from comdlg32.dll; when it cannot be resolved, the call sets
 * ERROR_PROC_NOT_FOUND and returns -1.
 */
#include "platform/late_imports/late_import.h"

#include <commdlg.h>

Z7_LATE_IMPORT(L"comdlg32.dll", short, -1, GetFileTitleW, "GetFileTitleW@12",
               (LPCWSTR file, LPWSTR title, WORD size),
               (file, title, size))
