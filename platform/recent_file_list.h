// The application's list of most recently used files, as far as the command-bar layer reads it:
// its size, its entries (full paths, most recent first), a display name shortened relative to a
// directory, and the name of the registry section it is kept under.
//
// Ownership: the list owns its names. The application object may hold one list; it owns it.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"

class CRecentFileList
{
public:
    // nStart: first command id of the entries; nSize: the most names kept (at least 1).
    CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);
    virtual ~CRecentFileList();
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    // The number of places (not of used ones): unused places hold empty names.
    int GetSize() const { return m_nSize; }
    // The entry at an index inside 0..GetSize()-1 (the array accessor refuses other indexes).
    CString& operator[](int nIndex) { return m_arrNames.ElementAt(nIndex); }
    const CString& operator[](int nIndex) const { return m_arrNames.ElementAt(nIndex); }

    // Puts a path at the front (moving it there when it is already in the list); the oldest
    // name falls off when the list is full. An empty path is ignored.
    virtual void Add(LPCWSTR lpszPathName);
    virtual void Remove(int nIndex);

    // The name to show for an entry: relative to lpszCurDir (nCurDir characters, ending in a
    // backslash) when the entry lies below it, else the full path; shortened to the display
    // length (at least the file name when bAtLeastName). FALSE for an index outside the list or
    // an empty entry.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCWSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;

    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strSectionName;
    CString m_strEntryFormat;
    // The names, most recent first; m_nSize places, unused ones empty.
    CStringArray m_arrNames;
    int m_nSize;
};
