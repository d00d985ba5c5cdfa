#pragma once
// The system's folder picker as the class library presents it.
#include "platform/cstring.h"
#include "platform/object.h"

#include <commdlg.h>

class CWnd;

class CFolderPickerDialog : public CObject
{
    DECLARE_DYNAMIC(CFolderPickerDialog)
public:
    // lpszFolder: the folder shown first (none: the system's choice).
    explicit CFolderPickerDialog(LPCWSTR lpszFolder = nullptr, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                                 DWORD dwSize = 0, BOOL fNonFileSystemFolders = FALSE);

    // IDOK when the user picked a folder, IDCANCEL otherwise (also when the picker is unavailable).
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_strPath; }
    CString GetFolderPath() const { return m_strPath; }

    // lpstrTitle (the picker's caption) and lpstrInitialDir are honoured.
    OPENFILENAMEW m_ofn;

private:
    CWnd* m_pParentWnd;
    BOOL m_bNonFileSystemFolders;
    CString m_strInitialFolder;
    CString m_strPath;
};
