#pragma once
// The message that names a refused folder and the reason it was refused for.

#include <string>

#include "setup/engine/folder_permissions.h"

namespace Quelt {

// The language-table text of a reason, or 0 for none; a code the engine does not know (it came
// through a listener as a plain integer) has no text either.
int folderRefusalTextId(int reasonCode);
// The text of the reason, filled with the folder; empty for none.
std::wstring folderRefusalText(FolderRefusal reason, const std::wstring& folder);

} // namespace Quelt
