/*
 * Builds three pages on the generic page template: the welcome page, the confirmation page and the
 * completion page. The welcome page creates its choice buttons at run time in OnInitDialog and
 * keeps them in m_buttons, keyed 0, 1 and 2. These keys equal kModeInstall, kModeRepair and
 * kModeRemove, so the process-wide wizardMode can look up its own button. The click handlers write
 * wizardMode back, and OnDestroy destroys the buttons. The completion page keeps its two check
 * boxes in step with the public startProgram and startBonjour fields, and shows whatever those
 * fields held when the page opened.
 */
#include "platform/winapp.h"
#include "setup/app/welcome_dlg.h"

#include "setup/app/wizard.h"
#include "setup/app/setup_alert.h"
#include "setup/product/ui_language.h"

namespace Quelt {

namespace {

// Shared by every WelcomeDlg in the process, so the pointer is centred only the first time a
// welcome page shows, not again when Back leads to a new one.
bool g_welcomeShownOnce = false;

// Passes the product name as the only fill value for the UI string with this id.
std::wstring formatWithProduct(int textId, const wchar_t* product)
{
    return uiFill(UiStrings::text(textId), {product});
}

// A control the template lacks is skipped without error, because GetDlgItem gives null for it.
void showItem(HWND dialog, int id, bool show)
{
    if (HWND item = ::GetDlgItem(dialog, id))
        ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void enableItem(HWND dialog, int id, bool enable)
{
    if (HWND item = ::GetDlgItem(dialog, id))
        ::EnableWindow(item, enable);
}

} // namespace

// The caption is read into 512 units, so a longer one is measured truncated. The control is
// resized, not moved, and keeps its z-order.
void fitButtonToText(HWND button)
{
    if (!button)
        return;
    // Measures the text with the button's own font, on one line, so the width matches what the
    // button will draw.
    wchar_t text[512] = {};
    ::GetWindowTextW(button, text, 512);
    RECT bounds = {0, 0, 0, 0};
    {
        const WindowDC dc(button, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
        ::DrawTextW(dc.get(), text, -1, &bounds, DT_CALCRECT | DT_SINGLELINE);
    }
    ::SetWindowPos(button, nullptr, 0, 0, bounds.right + 20, bounds.bottom + 2, SWP_NOMOVE | SWP_NOZORDER);
}

void centreCursorOn(HWND control)
{
    RECT r = {};
    // Skipped for a null control, a failed rect query or a zero-width control, which leaves the
    // pointer where it is.
    if (control && ::GetWindowRect(control, &r) && r.right > r.left)
        ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

BEGIN_MESSAGE_MAP(WelcomeDlg, BaseInstallDlg)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(WelcomeDlg::kInstallButton, OnInstallOption)
    ON_BN_CLICKED(WelcomeDlg::kRepairButton, OnRepairOption)
    ON_BN_CLICKED(WelcomeDlg::kRemoveButton, OnRemoveOption)
END_MESSAGE_MAP()

WelcomeDlg::WelcomeDlg(uint32_t options, uint32_t programTypes)
    : BaseInstallDlg(IDD_SETUP_GENERIC, nullptr), m_options(options), m_programTypes(programTypes)
{
}

WelcomeDlg::~WelcomeDlg() = default;

BOOL WelcomeDlg::OnInitDialog()
{
    // Base set-up runs first; the items below are looked up on the template it loaded.
    BaseInstallDlg::OnInitDialog();
    setItemText(IDC_SETUP_GUIDE, UiStrings::text(79));
    // The guide line's rect is taken in screen coordinates and mapped into this dialog's client
    // coordinates, because the buttons are placed relative to the dialog.
    RECT guide = {};
    HWND guideLine = ::GetDlgItem(m_hWnd, IDC_SETUP_GUIDE);
    ::GetWindowRect(guideLine, &guide);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&guide), 2);
    // The first button slot sits 16 pixels below the guide line, at x 20, 200 wide and 20 high.
    // For example, a guide bottom of 100 gives a slot top of 116.
    RECT slot = {20, guide.bottom + 16, 220, guide.bottom + 36};
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));

    // Each button is created in the current slot, then fitted to its text. The slot then moves
    // down by the fitted height plus 5: with a text height of 16 the button is 18 high, so the
    // next slot top goes from 116 to 139.
    auto addButton = [&](int key, int id, const std::wstring& caption) {
        HWND button = ::CreateWindowExW(RtlReading::instance().windowExStyle(), L"BUTTON", caption.c_str(),
                                        0x50000009, slot.left, slot.top, slot.right - slot.left,
                                        slot.bottom - slot.top, m_hWnd, reinterpret_cast<HMENU>(INT_PTR(id)),
                                        AfxGetInstanceHandle(), nullptr);
        // When creation fails the key is not recorded and the slot does not move, so the next
        // button takes this place.
        if (!button)
            return;
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        m_buttons[key] = button;
        fitButtonToText(button);
        RECT r = {};
        ::GetWindowRect(button, &r);
        const int height = r.bottom - r.top;
        ::OffsetRect(&slot, 0, height + 5);
    };
    // Install and upgrade share one button, key 0, which maps to kModeInstall. When both are
    // offered, the two captions are joined with a slash.
    const bool install = (m_options & kWelcomeInstall) != 0;
    const bool upgrade = (m_options & kWelcomeUpgrade) != 0;
    if (install || upgrade) {
        std::wstring caption;
        if (install && upgrade)
            caption = std::wstring(UiStrings::text(83)) + L"/" + UiStrings::text(86);
        else
            caption = UiStrings::text(install ? 83 : 86);
        addButton(0, kInstallButton, caption);
    }
    // 0x2 and 0x4 are the two bits of kWelcomeRepairRemove; the keys 1 and 2 match kModeRepair and
    // kModeRemove.
    if (m_options & 0x2)
        addButton(1, kRepairButton, UiStrings::text(85));
    if (m_options & 0x4)
        addButton(2, kRemoveButton, UiStrings::text(84));

    // wizardMode starts as kModeNotChosen, which has no key, and a mode chosen earlier may not be
    // offered now. In both cases the lowest offered key becomes the mode, so wizardMode is never
    // left on a missing button.
    if (!m_buttons.empty()) {
        if (m_buttons.find(wizardMode) == m_buttons.end())
            wizardMode = m_buttons.begin()->first;
        ::SendMessageW(m_buttons[wizardMode], BM_SETCHECK, BST_CHECKED, 0);
    }
    // With one choice there is nothing to pick: its button and the guide line are hidden, but
    // wizardMode was still set from it above.
    const bool single = m_buttons.size() == 1;
    if (single)
        ::ShowWindow(m_buttons.begin()->second, SW_HIDE);
    ::ShowWindow(guideLine, single ? SW_HIDE : SW_SHOW);

    setItemText(IDC_SETUP_TITLE, formatWithProduct(82, m_productName.c_str()).c_str());
    setItemText(IDC_SETUP_MESSAGE, formatWithProduct(81, m_productName.c_str()).c_str());
    setItemText(IDC_SETUP_NOTE, UiStrings::text(80));
    showItem(m_hWnd, IDC_SETUP_NOTE, true);
    enableItem(m_hWnd, IDC_SETUP_BACK, false);
    ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
    // FALSE because focus was set to OK by hand; TRUE would let the dialog move focus to its first
    // control.
    return FALSE;
}

// False for a key that has no button.
bool WelcomeDlg::isChecked(int key) const
{
    auto found = m_buttons.find(key);
    return found != m_buttons.end() && ::SendMessageW(found->second, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WelcomeDlg::OnInstallOption()
{
    // The option bit is checked again, so a click only sets a mode this page offered, and only
    // when its button ends up checked.
    if ((m_options & kWelcomeInstall) && isChecked(0))
        wizardMode = kModeInstall;
}

void WelcomeDlg::OnRepairOption()
{
    if ((m_options & 0x2) && isChecked(1))
        wizardMode = kModeRepair;
}

void WelcomeDlg::OnRemoveOption()
{
    if ((m_options & 0x4) && isChecked(2))
        wizardMode = kModeRemove;
}

// The base handler runs first.
void WelcomeDlg::OnShowWindow(BOOL show, UINT status)
{
    BaseInstallDlg::OnShowWindow(show, status);
    if (show && !g_welcomeShownOnce) {
        g_welcomeShownOnce = true;
        centreCursorOn(::GetDlgItem(m_hWnd, IDOK));
    }
}

void WelcomeDlg::OnDestroy()
{
    // Clears the map after destroying the buttons, so no handle to a destroyed window stays in it.
    for (auto& entry : m_buttons)
        ::DestroyWindow(entry.second);
    m_buttons.clear();
    BaseInstallDlg::OnDestroy();
}

ConfirmInstallationDlg::ConfirmInstallationDlg(uint32_t programTypes)
    : BaseInstallDlg(IDD_SETUP_GENERIC, nullptr), m_programTypes(programTypes)
{
}

// Unlike the welcome page, no controls are created here; the texts and the guide line come from
// the shared template.
BOOL ConfirmInstallationDlg::OnInitDialog()
{
    BaseInstallDlg::OnInitDialog();
    setItemText(IDC_SETUP_TITLE, UiStrings::text(16));
    setItemText(IDC_SETUP_MESSAGE, formatWithProduct(14, m_productName.c_str()).c_str());
    setItemText(IDC_SETUP_GUIDE, UiStrings::text(15));
    showItem(m_hWnd, IDC_SETUP_GUIDE, true);
    ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
    return FALSE;
}

BEGIN_MESSAGE_MAP(InstallationCompleteDlg, BaseInstallDlg)
    ON_WM_SYSCOMMAND()
    ON_BN_CLICKED(IDC_SETUP_CHECK1, OnStartProgram)
    ON_BN_CLICKED(IDC_SETUP_CHECK2, OnStartBonjour)
END_MESSAGE_MAP()

InstallationCompleteDlg::InstallationCompleteDlg() : BaseInstallDlg(IDD_SETUP_GENERIC, nullptr) {}

// Both check boxes are sized to their new texts, and their states come from the public fields, so
// values set before DoModal show.
BOOL InstallationCompleteDlg::OnInitDialog()
{
    BaseInstallDlg::OnInitDialog();
    setItemText(IDC_SETUP_TITLE, UiStrings::text(13));
    setItemText(IDC_SETUP_MESSAGE, formatWithProduct(11, m_productName.c_str()).c_str());
    setItemText(IDC_SETUP_GUIDE, UiStrings::text(12));
    setItemText(IDC_SETUP_CHECK1, formatWithProduct(103, m_productName.c_str()).c_str());
    setItemText(IDC_SETUP_CHECK2, UiStrings::text(106));
    for (int id : {IDC_SETUP_GUIDE, IDC_SETUP_CHECK1, IDC_SETUP_CHECK2})
        showItem(m_hWnd, id, true);
    fitButtonToText(::GetDlgItem(m_hWnd, IDC_SETUP_CHECK1));
    fitButtonToText(::GetDlgItem(m_hWnd, IDC_SETUP_CHECK2));
    ::CheckDlgButton(m_hWnd, IDC_SETUP_CHECK1, startProgram ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_SETUP_CHECK2, startBonjour ? BST_CHECKED : BST_UNCHECKED);
    setItemText(IDOK, UiStrings::text(2));
    enableItem(m_hWnd, IDCANCEL, false);
    enableItem(m_hWnd, IDC_SETUP_BACK, false);
    // When a reboot is needed, the first box is disabled but keeps its check state. Cancel and
    // Back are always disabled on this page.
    if (rebootNeeded)
        enableItem(m_hWnd, IDC_SETUP_CHECK1, false);
    // TRUE lets the dialog set the default focus itself.
    return TRUE;
}

void InstallationCompleteDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The low four bits of a system command are reserved by Windows, so they are masked off before
    // the comparison. Closing from the title bar or system menu ends the page as OK, the same as
    // the finish button.
    if ((id & 0xFFF0) == SC_CLOSE) {
        EndDialog(IDOK);
        return;
    }
    BaseInstallDlg::OnSysCommand(id, lParam);
}

// Keeps the field equal to the box after each click, so the field holds the final state when the
// dialog ends.
void InstallationCompleteDlg::OnStartProgram()
{
    startProgram = ::IsDlgButtonChecked(m_hWnd, IDC_SETUP_CHECK1) == BST_CHECKED;
}

void InstallationCompleteDlg::OnStartBonjour()
{
    startBonjour = ::IsDlgButtonChecked(m_hWnd, IDC_SETUP_CHECK2) == BST_CHECKED;
}

} // namespace Quelt
