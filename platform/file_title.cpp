/*
 * Finds the display title of a path. The system is asked for the size first and then copies into a
 * buffer of that size; a path it refuses falls back to a plain scan for the last separator.
 */
#include "platform/file_title.h"

#include <commdlg.h>

#include <vector>

UINT AfxGetFileTitle(LPCWSTR lpszPathName, LPWSTR lpszTitle, UINT nMax)
{
    if (!lpszPathName)
        return (UINT)-1;
    // The system takes a 16-bit size; a larger buffer is offered as the largest it can take.
    const WORD size = nMax > 0xFFFF ? (WORD)0xFFFF : (WORD)nMax;
    const short result = ::GetFileTitleW(lpszPathName, lpszTitle, size);
    return result < 0 ? (UINT)-1 : (UINT)result;
}

CString AfxGetFileTitle(LPCWSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return CString();
    const UINT needed = AfxGetFileTitle(lpszPathName, nullptr, 0);
    // needed already counts the terminator; one spare character is allocated beyond it.
    if (needed != (UINT)-1 && needed > 0 && needed <= 0xFFFF) {
        std::vector<wchar_t> title(needed + 1, L'\0');
        if (AfxGetFileTitle(lpszPathName, title.data(), (UINT)title.size()) == 0)
            return CString(title.data());
    }
    const CString path(lpszPathName);
    // Example: for "C:\dir\a.txt" the last separator is at 6, so the title is "a.txt"; a path
    // ending in a separator gives an empty title.
    int last = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':')
            last = i;
    return path.Mid(last + 1);
}
