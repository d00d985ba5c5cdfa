/*
 * Late-bound MsiRecordGetInteger from msi.dll; when it cannot be resolved, the call returns
 * MSI_NULL_INTEGER.
 */
#include "platform/late_imports/late_import.h"

#include <msi.h>
#include <msiquery.h>

Z7_LATE_IMPORT(L"msi.dll", int, MSI_NULL_INTEGER, MsiRecordGetInteger, "MsiRecordGetInteger@8",
               (MSIHANDLE record, UINT field),
               (record, field))
