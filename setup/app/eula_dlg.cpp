/*
 * Builds the licence page. OnInitDialog loads the text from bin\EULA.txt in the running
 * executable's folder and, when that yields nothing, from the TXT_EULA resource, then sets the
 * box's font, width and text. The global eulaAccepted carries the acceptance tick between page
 * instances: OnInitDialog restores the tick from it, OnAccept updates it on each click, and Next
 * stays disabled while it is false. The two licenceText functions differ only in which leading
 * marks they strip before the UTF-8 decode.
 */
#include "platform/winapp.h"
#include "setup/app/eula_dlg.h"

#include "setup/app/setup_resources.h"
#include "setup/kit/ui_fonts.h"
#include "setup/app/welcome_dlg.h"
#include "setup/product/ui_language.h"

namespace Quelt {

bool eulaAccepted = false;

namespace {

std::wstring fromUtf8(const unsigned char* bytes, size_t count)
{
    if (count == 0)
        return std::wstring();
    // The first pass only measures; with MB_ERR_INVALID_CHARS any malformed sequence makes it
    // return 0, so the whole text comes back empty rather than partly decoded.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                                          static_cast<int>(count), nullptr, 0);
    if (units <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes), static_cast<int>(count),
                        &text[0], units);
    return text;
}

std::vector<unsigned char> readLicenceFile(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    unsigned char block[4096];
    DWORD read = 0;
    // A read shorter than the block is taken as end of file; a missing or unopenable file yields
    // an empty vector.
    while (ReadFile(file, block, sizeof(block), &read, nullptr) && read > 0) {
        bytes.insert(bytes.end(), block, block + read);
        if (read < sizeof(block))
            break;
    }
    CloseHandle(file);
    return bytes;
}

} // namespace

std::wstring licenceTextFromFileBytes(const std::vector<unsigned char>& bytes)
{
    const bool mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    const size_t skip = mark ? 3 : 0;
    return fromUtf8(bytes.data() + skip, bytes.size() - skip);
}

std::wstring licenceTextFromResourceBytes(const std::vector<unsigned char>& bytes)
{
    static const struct {
        unsigned char mark[4];
        size_t length;
    } kMarks[] = {{{0xEF, 0xBB, 0xBF}, 3}, {{0xFF, 0xFE}, 2}, {{0xFE, 0xFF}, 2}, {{0xFF, 0xFE, 0, 0}, 4},
                  {{0, 0, 0xFE, 0xFF}, 4}};
    size_t skip = 0;
    // Entries are tried in table order and only the first match is skipped; whichever mark
    // matched, the remaining bytes are still decoded as UTF-8.
    for (const auto& mark : kMarks) {
        if (bytes.size() >= mark.length && std::equal(mark.mark, mark.mark + mark.length, bytes.begin())) {
            skip = mark.length;
            break;
        }
    }
    return fromUtf8(bytes.data() + skip, bytes.size() - skip);
}

BEGIN_MESSAGE_MAP(InstallEulaDlg, BaseInstallDlg)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_SETUP_EULA_ACCEPT, OnAccept)
END_MESSAGE_MAP()

InstallEulaDlg::InstallEulaDlg() : BaseInstallDlg(IDD_SETUP_EULA, nullptr) {}

InstallEulaDlg::~InstallEulaDlg()
{
}

BOOL InstallEulaDlg::OnInitDialog()
{
    BaseInstallDlg::OnInitDialog();
    setItemText(IDC_SETUP_TITLE, UiStrings::text(110));

    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder = module;
    folder.erase(folder.find_last_of(L'\\'));
    std::wstring text = licenceTextFromFileBytes(readLicenceFile(folder + L"\\bin\\EULA.txt"));
    // An empty result covers a missing file, an empty one and one that is not valid UTF-8; all of
    // them fall back to the built-in resource.
    if (text.empty()) {
        HMODULE self = AfxGetResourceHandle();
        if (HRSRC resource = FindResourceW(self, L"TXT_EULA", RT_RCDATA)) {
            HGLOBAL data = LoadResource(self, resource);
            const unsigned char* p = data ? static_cast<const unsigned char*>(LockResource(data)) : nullptr;
            if (p)
                text = licenceTextFromResourceBytes(std::vector<unsigned char>(p, p + SizeofResource(self, resource)));
        }
    }

    LOGFONTW font = {};
    HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    ::GetObjectW(dialogFont ? dialogFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A negative height asks for a character height rather than a cell height, unlike the positive
    // title height the base page uses.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfQuality = CLEARTYPE_NATURAL_QUALITY;
    const UiFontNames& faces = UiFontNames::instance();
    if (faces.hasRoboto) {
        lstrcpynW(font.lfFaceName, faces.robotoFace.c_str(), LF_FACESIZE);
        font.lfHeight = -13;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfOutPrecision = 0;
        font.lfClipPrecision = 0;
        font.lfPitchAndFamily = 0;
    }
    HWND box = ::GetDlgItem(m_hWnd, IDC_SETUP_EULA_TEXT);
    RECT client = {}, boxRect = {};
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(box, &boxRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&boxRect), 2);
    // The licence box is only ever widened, out to the dialog's right edge, never narrowed.
    if (client.right > boxRect.right)
        ::MoveWindow(box, boxRect.left, boxRect.top, client.right - boxRect.left, boxRect.bottom - boxRect.top, TRUE);
    m_licenceFont.DeleteObject();
    m_licenceFont.CreateFontIndirect(&font);
    if (HWND version = ::GetDlgItem(m_hWnd, IDC_SETUP_VERSION))
        ::ShowWindow(version, SW_HIDE);
    ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(m_licenceFont.GetSafeHandle()), TRUE);
    ::SetWindowTextW(box, text.c_str());

    // The tick and Next are restored from eulaAccepted, so coming back via Back to an accepted
    // page keeps Next usable.
    HWND accept = ::GetDlgItem(m_hWnd, IDC_SETUP_EULA_ACCEPT);
    ::SetWindowTextW(accept, UiStrings::text(111));
    fitButtonToText(accept);
    ::CheckDlgButton(m_hWnd, IDC_SETUP_EULA_ACCEPT, eulaAccepted ? BST_CHECKED : BST_UNCHECKED);
    ::SetFocus(accept);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), eulaAccepted);
    return FALSE;
}

void InstallEulaDlg::OnAccept()
{
    eulaAccepted = ::IsDlgButtonChecked(m_hWnd, IDC_SETUP_EULA_ACCEPT) == BST_CHECKED;
    HWND next = ::GetDlgItem(m_hWnd, IDOK);
    ::EnableWindow(next, eulaAccepted);
    // After a tick the cursor is moved onto Next; unticking only disables Next again.
    if (eulaAccepted)
        centreCursorOn(next);
}

void InstallEulaDlg::OnShowWindow(BOOL show, UINT status)
{
    BaseInstallDlg::OnShowWindow(show, status);
    RECT r = {};
    // Only while the licence is not yet accepted is the cursor placed 6 pixels inside the
    // acceptance box's top-left corner.
    if (show && !eulaAccepted && ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SETUP_EULA_ACCEPT), &r))
        ::SetCursorPos(r.left + 6, r.top + 6);
}

} // namespace Quelt
