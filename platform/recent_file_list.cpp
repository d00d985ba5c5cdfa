#include "platform/recent_file_list.h"

namespace
{
// The file-name part of a path (after the last backslash or slash).
CString FileNamePart(const CString& path)
{
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            cut = i;
    return path.Mid(cut + 1);
}

// Shortens a path to at most nMax characters by dropping middle folders ("C:\...\name"); never
// below the file name when bAtLeastName.
CString Abbreviate(const CString& path, int nMax, BOOL bAtLeastName)
{
    if (nMax <= 0 || path.GetLength() <= nMax)
        return path;
    const CString name = FileNamePart(path);
    const int firstSep = path.FindOneOf(L"\\/");
    if (firstSep >= 0) {
        const CString shortened = path.Left(firstSep + 1) + L"...\\" + name;
        if (shortened.GetLength() <= nMax)
            return shortened;
    }
    if (bAtLeastName || name.GetLength() <= nMax)
        return name;
    return name.Left(nMax);
}
}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen),
      m_strSectionName(lpszSection ? lpszSection : L""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : L""),
      m_nSize(nSize < 1 ? 1 : nSize)
{
    m_arrNames.SetSize(m_nSize);
}

CRecentFileList::~CRecentFileList() {}

void CRecentFileList::Add(LPCWSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return;
    // Where the name already is, or the last place (whose name falls off).
    int from = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].CompareNoCase(lpszPathName) == 0) {
            from = i;
            break;
        }
    }
    for (int i = from; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = lpszPathName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCWSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[nIndex];
    strName = path;
    // Only a whole folder prefix counts: the directory ends in a backslash and the entry goes on
    // below it.
    if (lpszCurDir && nCurDir > 0 && path.GetLength() > nCurDir &&
        ::CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, nCurDir, lpszCurDir, nCurDir) == CSTR_EQUAL &&
        (lpszCurDir[nCurDir - 1] == L'\\' || lpszCurDir[nCurDir - 1] == L'/'))
        strName = path.Mid(nCurDir);
    strName = Abbreviate(strName, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}
