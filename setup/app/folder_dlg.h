#pragma once
// The folder page with its room check, and the drive enumeration of the disk-space page.
#include <cstdint>
#include <string>
#include <vector>

#include "setup/app/base_install_dlg.h"

namespace Quelt {

#define IDC_SETUP_FOLDER_BOX 1001
#define IDC_SETUP_BROWSE 1002
#define IDC_SETUP_FOLDER_LABEL 1039

constexpr uint64_t kRequiredInstallSpace = 0x80000000ull;

std::wstring formatByteSize(int64_t size);

// "C:\Program Files\X" under the 32-bit folder when the 64-bit one was named.
std::wstring moveToProgramFilesX86(const std::wstring& folder, const std::wstring& programFilesX86);

struct DriveEntry {
    std::wstring name;
    UINT type = 0;
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
};

class DiskSpaceDlg {
public:
    DiskSpaceDlg(uint32_t programTypes, uint32_t selectedComponents, CWnd* parent);
    void enumerateDrives();
    std::vector<DriveEntry> drives;

private:
    uint32_t m_programTypes;
    uint32_t m_selectedComponents;
};

// True when the drive of the folder text has the required room.
bool folderHasEnoughSpace(const std::wstring& folderText);

class InstallFolderDlg : public BaseInstallDlg {
public:
    InstallFolderDlg(bool installed, const std::wstring& initialFolder, uint32_t programTypes,
                     uint32_t selectedComponents, UINT templateId);

    bool hasEnoughSpace();
    std::wstring folder;

protected:
    BOOL OnInitDialog() override;
    void onNext() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    std::wstring boxText() const;
    void alert(int messageText, const std::wstring& detail);

    bool m_installed;
    std::wstring m_initialFolder;
    uint32_t m_programTypes;
    uint32_t m_selectedComponents;
};

} // namespace Quelt
