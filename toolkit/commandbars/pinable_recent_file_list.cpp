/*
 * Keeps a record array beside the base list's paths, sized to the list when made, and shifts it
 * the way the base shifts paths, so record i belongs to path i while changes go through Add and
 * Remove.
 */
#include "toolkit/commandbars/pinable_recent_file_list.h"

CQTKPinableRecentFileList::CQTKPinableRecentFileList(UINT nStart, LPCWSTR lpszEntryFormat, int nSize,
                                                     int nMaxDispLen)
    : CRecentFileList(nStart, QTK_PINABLE_RECENT_FILE_LIST, lpszEntryFormat, nSize, nMaxDispLen),
      m_bPinningEnabled(TRUE)
{
    m_arrEntries.SetSize(m_nSize);
}

void CQTKPinableRecentFileList::Add(LPCWSTR lpszPathName)
{
    // A null or empty path changes neither the records nor the paths.
    if (!lpszPathName || !*lpszPathName)
        return;
    // The record moves with its path, as the base moves the path to the front.
    int nFrom = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].CompareNoCase(lpszPathName) == 0) {
            nFrom = i;
            break;
        }
    }
    // Checked again, because the loop leaves nFrom at the last place both when the path is there
    // and when it is not found.
    const BOOL bKnown = m_arrNames[nFrom].CompareNoCase(lpszPathName) == 0;
    const QTKRecentFileListEntry moved = bKnown ? m_arrEntries[nFrom] : QTKRecentFileListEntry();
    for (int i = nFrom; i > 0; --i)
        m_arrEntries[i] = m_arrEntries[i - 1];
    m_arrEntries[0] = moved;
    CRecentFileList::Add(lpszPathName);
}

void CQTKPinableRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrEntries[i] = m_arrEntries[i + 1];
    // The freed last place gets a blank record, matching the empty path the base leaves.
    m_arrEntries[m_nSize - 1] = QTKRecentFileListEntry();
    CRecentFileList::Remove(nIndex);
}

QTKRecentFileListEntry* CQTKPinableRecentFileList::EntryAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize || nIndex >= (int)m_arrEntries.GetSize())
        return nullptr;
    return &m_arrEntries.ElementAt(nIndex);
}

QTKRecentFileListEntry* QTKPinableRecentFileEntryAt(CRecentFileList* pList, int nIndex)
{
    // The real type decides, not the section name, so another list carrying the marker yields
    // null.
    CQTKPinableRecentFileList* pinable = dynamic_cast<CQTKPinableRecentFileList*>(pList);
    return pinable ? pinable->EntryAt(nIndex) : nullptr;
}
