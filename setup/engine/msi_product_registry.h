#pragma once
// Windows Installer product records: the packed product code under which Windows Installer keys
// its data, the cached copy of an installed package, and the product's source list.
#include <windows.h>
#include <string>

#include "utility/gr1/tstring.h"

namespace Quelt {

// The 32-character packed form of a product code ("{8-4-4-4-12}", braces and blanks optional, or
// 32 characters without hyphens). The destination changes only on success.
bool packGuid(const wchar_t* code, gr1::tstring_& packed);

// Path of the product's cached package ("LocalPackage" of its machine install properties).
bool readLocalPackage(const wchar_t* productCode, gr1::tstring_& path, REGSAM viewFlags);

// Points the product's source list at the cached package: its file name as "PackageName" and its
// folder (with a final "\") as network source "2".
bool setSourceFromLocalPackage(const wchar_t* productCode, const wchar_t* packagePath, REGSAM viewFlags);

// readLocalPackage, then setSourceFromLocalPackage with what it read.
bool repairSourceList(const wchar_t* productCode, REGSAM viewFlags);

} // namespace Quelt
