/*
 * Maps a folder refusal reason to its language-table text id, and fills that text with the refused
 * folder. A reason without text gives id 0 and an empty string.
 */
#include "setup/app/folder_refusal_text.h"

#include "setup/app/setup_alert.h"
#include "setup/product/ui_language.h"

namespace Quelt {

int folderRefusalTextId(int reasonCode)
{
    switch (static_cast<FolderRefusal>(reasonCode)) {
    case FolderRefusal::link:
        return 116;
    case FolderRefusal::otherOwner:
        return 117;
    case FolderRefusal::systemFolder:
        return 118;
    case FolderRefusal::pathForm:
        return 119;
    case FolderRefusal::tooLong:
        return 120;
    case FolderRefusal::systemPlaceUnknown:
        return 121;
    case FolderRefusal::unaddressableName:
        return 122;
    // None, and any integer that matches no enumerator after the cast, fall through to 0, which
    // callers test to mean there is no text.
    case FolderRefusal::none:
        break;
    }
    return 0;
}

std::wstring folderRefusalText(FolderRefusal reason, const std::wstring& folder)
{
    const int id = folderRefusalTextId(static_cast<int>(reason));
    return id == 0 ? std::wstring() : uiFill(UiStrings::text(id), {folder});
}

} // namespace Quelt
