// The toolkit's kind of the application's recent-file list: besides the paths, each place has a
// pinned flag, an icon id and a caption that replaces the file title when not empty. Its section
// name is the marker by which the menus' and the ribbon's recent-file lists know it.
//
// Ownership: the list owns its records, which move with their paths; the application object owns
// the list, as it owns any recent-file list.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/recent_file_list.h"

// The section name that marks the toolkit's pinnable recent-file list.
const wchar_t QTK_PINABLE_RECENT_FILE_LIST[] = L"PinableRecentFileList";

struct QTKRecentFileListEntry
{
    BOOL bPinned = FALSE;
    int nIconId = 0;
    CString strCaption;
};

class CQTKPinableRecentFileList : public CRecentFileList
{
public:
    CQTKPinableRecentFileList(UINT nStart, LPCWSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);

    void Add(LPCWSTR lpszPathName) override;
    void Remove(int nIndex) override;

    // The record of a place; null outside the list.
    QTKRecentFileListEntry* EntryAt(int nIndex);

    BOOL m_bPinningEnabled;
    CArray<QTKRecentFileListEntry, const QTKRecentFileListEntry&> m_arrEntries;
};

// The record of a place of the toolkit's pinnable list; null for an index outside it and for any
// other list, whatever its section name says (an application's own list may carry the marker
// without having records).
QTKRecentFileListEntry* QTKPinableRecentFileEntryAt(CRecentFileList* pList, int nIndex);
