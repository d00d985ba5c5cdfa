/*
 * Implements the install-folder page and the helpers it checks with. OnInitDialog fills the box
 * with the given folder or a default under C:\, and locks it for an installed product; OnBrowse
 * replaces it from a folder picker. onNext checks the box in turn for emptiness, free space on its
 * drive, an optional Program Files (x86) rewrite on WOW64 and the system-folder refusal, then
 * stores the result in folder and ends the page through the base onNext. formatByteSize renders
 * the required size in the low-space alert.
 */
#include "setup/app/folder_dlg.h"

#include "setup/app/folder_refusal_text.h"

#include <cmath>
#include <cwctype>

#include "platform/folder_picker.h"
#include "setup/app/install_dlg.h"
#include "setup/app/setup_alert.h"
#include "setup/app/setup_resources.h"
#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"

namespace Quelt {

namespace {

std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return std::wstring();
    const size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::wstring formatByteSize(int64_t size)
{
    wchar_t buffer[64] = {};
    if (size <= 1023) {
        swprintf(buffer, 64, L"%lldB", static_cast<long long>(size));
        return buffer;
    }
    static const wchar_t kLetters[] = L"KMGTPE";
    int row = 15;
    // Row r picks unit k = r/3 (K, M, G, T, P) and j = r%3; the first row whose threshold
    // 10^(j+1)*1024^(k+1) exceeds size wins, so 5000 stops at row 0 (10240) and 200000 at row 2
    // (1024000). Sizes past every threshold take row 15, shown in E units.
    for (int r = 0; r < 15; ++r) {
        const int k = r / 3, j = r % 3;
        const double threshold = std::pow(10.0, j + 1) * std::pow(1024.0, k + 1);
        if (threshold > static_cast<double>(size)) {
            row = r;
            break;
        }
    }
    const int k = row / 3, j = row % 3;
    const int decimals = row == 15 ? 2 : 2 - j;
    double value;
    if (row <= 8) {
        const double divisor = std::pow(1024.0, k + 1) / std::pow(10.0, 2 - j);
        // The value is truncated, not rounded, to the row's decimals: 5000 / 10.24 floors to 488,
        // printed as "4.88KiB"; 200000 / 1024 floors to 195, printed as "195KiB".
        value = std::floor((static_cast<double>(size) + 0.00001) / divisor) / std::pow(10.0, decimals);
    } else {
        // From row 9 up the size is first reduced to whole mebibytes, and the divisor is smaller
        // by 1024 squared to match.
        const double mebibytes = static_cast<double>(size >> 20);
        const double divisor = row == 15 ? std::pow(1024.0, 4) / 100.0 : std::pow(1024.0, k - 1) / std::pow(10.0, 2 - j);
        value = std::floor((mebibytes + 0.001) / divisor) / std::pow(10.0, decimals);
    }
    const wchar_t letter = kLetters[row == 15 ? 5 : k];
    if (decimals == 0)
        swprintf(buffer, 64, L"%d%lciB", static_cast<int>(value), letter);
    else if (decimals == 1)
        swprintf(buffer, 64, L"%.1f%lciB", value, letter);
    else
        swprintf(buffer, 64, L"%.2f%lciB", value, letter);
    return buffer;
}

std::wstring moveToProgramFilesX86(const std::wstring& folder, const std::wstring& programFilesX86)
{
    const std::wstring lowered = lower(folder);
    // Nothing changes when the x86 folder is unknown or already in the path (ignoring case), or
    // when its name has no "(x86)" to remove.
    if (programFilesX86.empty() || lowered.find(lower(programFilesX86)) != std::wstring::npos)
        return folder;
    std::wstring native = programFilesX86;
    const size_t x86 = native.find(L"(x86)");
    if (x86 == std::wstring::npos)
        return folder;
    native.erase(x86, 5);
    // Removing "(x86)" leaves a trailing space, trimmed here: "C:\Program Files (x86)" gives
    // "C:\Program Files", so "c:\program files\App" becomes "C:\Program Files (x86)\App".
    native = trimmed(native);
    const std::wstring nativeLower = lower(native);
    std::wstring result = folder;
    for (size_t at = lower(result).find(nativeLower); at != std::wstring::npos;
         at = lower(result).find(nativeLower, at + programFilesX86.size()))
        result.replace(at, native.size(), programFilesX86);
    return result;
}

DiskSpaceDlg::DiskSpaceDlg(uint32_t programTypes, uint32_t selectedComponents, CWnd* parent)
    : m_programTypes(programTypes), m_selectedComponents(selectedComponents)
{
    (void)parent;
}

void DiskSpaceDlg::enumerateDrives()
{
    drives.clear();
    const DWORD mask = GetLogicalDrives();
    // Bit i of the mask stands for drive letter A+i; a drive whose free-space query fails is still
    // listed, with its byte counts left as DriveEntry sets them.
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        DriveEntry entry;
        entry.name = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":";
        entry.type = GetDriveTypeW(entry.name.c_str());
        ULARGE_INTEGER available = {}, total = {}, free = {};
        if (GetDiskFreeSpaceExW(entry.name.c_str(), &available, &total, &free)) {
            entry.totalBytes = total.QuadPart;
            entry.freeBytes = free.QuadPart;
        }
        drives.push_back(entry);
    }
}

bool folderHasEnoughSpace(const std::wstring& folderText)
{
    const std::wstring text = trimmed(folderText);
    const size_t colon = text.find(L':');
    if (text.empty() || colon == std::wstring::npos)
        return false;
    // Only the text up to the first colon counts, lowered to match names like "d:"; " D:\Apps"
    // checks drive D, and a path without a colon fails.
    const std::wstring drive = lower(text.substr(0, colon + 1));
    DiskSpaceDlg space(4096, 0x10000, nullptr);
    space.enumerateDrives();
    for (const DriveEntry& entry : space.drives)
        if (lower(entry.name) == drive && entry.freeBytes >= kRequiredInstallSpace)
            return true;
    return false;
}

BEGIN_MESSAGE_MAP(InstallFolderDlg, BaseInstallDlg)
    ON_BN_CLICKED(IDC_SETUP_BROWSE, OnBrowse)
END_MESSAGE_MAP()

InstallFolderDlg::InstallFolderDlg(bool installed, const std::wstring& initialFolder, uint32_t programTypes,
                                   uint32_t selectedComponents, UINT templateId)
    : BaseInstallDlg(templateId, nullptr),
      m_installed(installed),
      m_initialFolder(initialFolder),
      m_programTypes(programTypes),
      m_selectedComponents(selectedComponents)
{
}

std::wstring InstallFolderDlg::boxText() const
{
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(m_hWnd, IDC_SETUP_FOLDER_BOX, text, 1024);
    return text;
}

BOOL InstallFolderDlg::OnInitDialog()
{
    BaseInstallDlg::OnInitDialog();
    setItemText(IDC_SETUP_TITLE, UiStrings::text(29));
    setItemText(IDC_SETUP_MESSAGE, uiFill(UiStrings::text(24), {m_productName.c_str()}).c_str());
    setItemText(IDC_SETUP_GUIDE, uiFill(UiStrings::text(25), {m_productName.c_str()}).c_str());
    folder = m_initialFolder;
    // An empty initial folder falls back to the edition's install folder name directly under C:\.
    if (folder.empty()) {
        folder = uiFormat(L"C:\\%s", currentEdition.installFolderName().c_str());
    }
    setItemText(IDC_SETUP_FOLDER_LABEL, UiStrings::text(26));
    setItemText(IDC_SETUP_BROWSE, UiStrings::text(27));
    // For an installed product the folder is shown but cannot be edited or browsed; otherwise
    // typing is capped at 512 characters.
    if (m_installed) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SETUP_FOLDER_BOX), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SETUP_BROWSE), FALSE);
    } else {
        ::SendDlgItemMessageW(m_hWnd, IDC_SETUP_FOLDER_BOX, EM_LIMITTEXT, 512, 0);
    }
    setItemText(IDC_SETUP_FOLDER_BOX, folder.c_str());
    return FALSE;
}

void InstallFolderDlg::alert(int messageText, const std::wstring& detail)
{
    SetupAlert box;
    box.parent = this;
    box.title = m_productName.c_str();
    box.message = UiStrings::text(messageText);
    box.detail = detail.c_str();
    box.icon = kAlertWarning;
    box.firstButton = UiStrings::text(4);
    setupAlert(box);
}

void InstallFolderDlg::OnBrowse()
{
    // The class library's folder picker, opened on the folder the box holds now.
    const std::wstring current = trimmed(boxText());
    CFolderPickerDialog picker(current.empty() ? nullptr : current.c_str(), 0, this);
    picker.m_ofn.lpstrTitle = UiStrings::text(29);
    if (picker.DoModal() != IDOK)
        return;
    std::wstring result = picker.GetFolderPath().GetString();
    const std::wstring name = currentEdition.installFolderName().str();
    // A picked folder that already contains the box's text or the install folder name (ignoring
    // case) is kept; otherwise the name is appended, so picking "D:\Tools" gives "D:\Tools\" plus
    // the name.
    const bool keep = (!current.empty() && lower(result).find(lower(current)) != std::wstring::npos) ||
                      lower(result).find(lower(name)) != std::wstring::npos;
    if (!keep) {
        if (result.empty() || result.back() != L'\\')
            result += L'\\';
        result += name;
    }
    folder = result;
    setItemText(IDC_SETUP_FOLDER_BOX, folder.c_str());
}

bool InstallFolderDlg::hasEnoughSpace() { return folderHasEnoughSpace(boxText()); }

void InstallFolderDlg::onNext()
{
    const std::wstring text = trimmed(boxText());
    // An empty box shows the alert and opens the picker, but the page stays open even when a
    // folder is picked.
    if (text.empty()) {
        alert(29, std::wstring());
        OnBrowse();
        return;
    }
    if (!hasEnoughSpace()) {
        alert(28, uiFill(UiStrings::text(23), {formatByteSize(static_cast<int64_t>(kRequiredInstallSpace))}));
        return;
    }
    std::wstring result = text;
    if (gr1::os_version_info::instance().wow64())
        result = moveToProgramFilesX86(result, gr1::program_files_folder().str());
    // The install grants rights on the whole target tree: system places are refused here.
    const FolderRefusal refusal = m_installed ? FolderRefusal::none : targetFolderRefusal(result);
    // An already installed product skips the refusal check, as its folder cannot be changed on
    // this page.
    if (refusal != FolderRefusal::none) {
        alert(29, folderRefusalText(refusal, result));
        return;
    }
    folder = result;
    BaseInstallDlg::onNext();
}

} // namespace Quelt
