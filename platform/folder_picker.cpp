/*
 * Shows the shell's folder-open dialog and keeps the picked folder's file-system path. The
 * constructor copies the initial folder into a member string and points m_ofn.lpstrInitialDir at
 * it. DoModal reads that and the caption from m_ofn and runs the dialog inside a COM apartment it
 * opens for the call. It leaves m_strPath empty unless a path came back.
 */
#include "platform/folder_picker.h"

#include "platform/winapp.h"
#include "platform/window.h"

#include <shobjidl.h>

IMPLEMENT_DYNAMIC(CFolderPickerDialog, CObject)

namespace
{
template <class T>
struct ComPtr
{
    // Owns one reference, released by the destructor; out() hands the slot to a creating call, so
    // each holder is filled once while still empty.
    T* p = nullptr;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};
}

CFolderPickerDialog::CFolderPickerDialog(LPCWSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd, DWORD, BOOL fNonFileSystemFolders)
    : m_ofn(), m_pParentWnd(pParentWnd), m_bNonFileSystemFolders(fNonFileSystemFolders), m_strInitialFolder(lpszFolder)
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.Flags = dwFlags;
    // The pointer stays valid only while m_strInitialFolder is neither changed nor destroyed; an
    // empty folder leaves the first folder to the system.
    m_ofn.lpstrInitialDir = m_strInitialFolder.IsEmpty() ? nullptr : m_strInitialFolder.GetString();
}

INT_PTR CFolderPickerDialog::DoModal()
{
    // Cleared first so a cancelled or failed pick leaves no stale path.
    m_strPath.Empty();
    // The owner falls back from the given parent to the main window and then to the active window.
    HWND owner = SafeHwnd(m_pParentWnd);
    if (owner == nullptr)
        owner = SafeHwnd(AfxGetMainWnd());
    if (owner == nullptr)
        owner = ::GetActiveWindow();

    // S_FALSE (already initialised on this thread) still needs the matching CoUninitialize; a
    // failure, such as a thread in another apartment mode, skips it below.
    HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool picked = false;
    {
        ComPtr<IFileOpenDialog> dialog;
        if (SUCCEEDED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                         reinterpret_cast<void**>(dialog.out()))))
        {
            FILEOPENDIALOGOPTIONS options = 0;
            dialog->GetOptions(&options);
            options |= FOS_PICKFOLDERS | FOS_PATHMUSTEXIST;
            if (!m_bNonFileSystemFolders)
                options |= FOS_FORCEFILESYSTEM;
            dialog->SetOptions(options);
            if (m_ofn.lpstrTitle != nullptr)
                dialog->SetTitle(m_ofn.lpstrTitle);
            if (m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir)
            {
                ComPtr<IShellItem> folder;
                if (SUCCEEDED(::SHCreateItemFromParsingName(m_ofn.lpstrInitialDir, nullptr, IID_IShellItem,
                                                             reinterpret_cast<void**>(folder.out()))))
                    dialog->SetFolder(folder.p);
            }
            ComPtr<IShellItem> result;
            LPWSTR path = nullptr;
            // Show answers a failure code when the user cancels, so only S_OK counts; the path
            // string from GetDisplayName is the caller's to free, whether or not it was kept.
            if (dialog->Show(owner) == S_OK && SUCCEEDED(dialog->GetResult(result.out())) &&
                SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path != nullptr)
            {
                m_strPath = path;
                picked = true;
            }
            if (path)
                ::CoTaskMemFree(path);
        }
    }
    if (SUCCEEDED(init))
        ::CoUninitialize();
    return picked ? IDOK : IDCANCEL;
}
