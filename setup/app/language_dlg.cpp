/*
 * Picks the UI language before the wizard. OnInitDialog takes the edition's offered languages and
 * drops any whose language group is not installed. It preselects one through preselectedLanguage
 * and applies it at once so the dialog's own texts follow it. OnOK applies the final choice. The
 * language groups are gathered through an enumeration callback that reaches OnInitDialog's set
 * only through g_installedGroups, which is set just for that call.
 */
#include "platform/winapp.h"
#include "setup/app/language_dlg.h"

#include <algorithm>
#include <set>

#include "setup/app/setup_resources.h"
#include "setup/app/welcome_dlg.h"
#include "setup/product/edition.h"
#include "setup/product/product_registry.h"
#include "setup/product/ui_language.h"
#include "toolkit/base/aux_data.h"

namespace Quelt {

namespace {

// Points at OnInitDialog's local set only while EnumSystemLanguageGroupsW runs, because the
// callback is given 0 as its last parameter.
std::set<LGRPID>* g_installedGroups = nullptr;

BOOL CALLBACK collectLanguageGroup(LGRPID group, LPWSTR, LPWSTR, DWORD flags, LONG_PTR)
{
    // Groups that are supported but not installed are left out; returning TRUE keeps the
    // enumeration going.
    if ((flags & LGRPID_INSTALLED) && g_installedGroups)
        g_installedGroups->insert(group);
    return TRUE;
}

} // namespace

// Any index not listed needs no group, so OnInitDialog never filters it out.
int languageGroupNeeded(int languageIndex)
{
    switch (languageIndex) {
    case 5:
    case 26:
        return 8;
    case 6:
    case 28:
        return 7;
    case 7:
        return 9;
    case 8:
        return 10;
    default:
        return 0;
    }
}

// A recorded language that is still offered wins. Next comes the system language, but only when
// the edition has no default of its own (0), the language is offered and it is not one of the
// group-bound indexes. Otherwise the edition's default is used. Example: recorded -1, oemDefault
// 0, system 6 offered; 6 is in kNeverFromSystem, so the result is 0.
int preselectedLanguage(int oemDefault, const std::vector<int>& offered, int recorded, int systemLanguage)
{
    auto isOffered = [&offered](int index) { return std::find(offered.begin(), offered.end(), index) != offered.end(); };
    if (recorded != -1 && isOffered(recorded))
        return recorded;
    if (oemDefault == 0 && isOffered(systemLanguage)) {
        static const int kNeverFromSystem[] = {5, 6, 7, 8, 26, 28};
        if (std::find(std::begin(kNeverFromSystem), std::end(kNeverFromSystem), systemLanguage) ==
            std::end(kNeverFromSystem))
            return systemLanguage;
    }
    return oemDefault;
}

void applyUiLanguage(int languageIndex, bool switchOffRtl)
{
    UiStrings::selectLanguage(languageIndex);
    UiLanguage::applyToProcess();
    const bool rtl = isRightToLeftLanguage(languageIndex);
    // The reading direction is changed only for a right-to-left language or when switchOffRtl asks
    // for it. OnInitDialog passes false, so a left-to-right preview keeps the current direction.
    if (rtl || switchOffRtl) {
        RtlReading::instance().set(rtl);
        if (CQTKAuxData* aux = AuxDataInstance())
            aux->SetRightToLeftText(rtl ? TRUE : FALSE);
    }
}

BEGIN_MESSAGE_MAP(LanguageSelectorDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

LanguageSelectorDlg::LanguageSelectorDlg(CWnd* parent) : CDialog(IDD_SETUP_LANGUAGE, parent) {}

BOOL LanguageSelectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_layoutScaler.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(IDD_SETUP_LANGUAGE), 96.0);
    HWND list = ::GetDlgItem(m_hWnd, IDC_SETUP_LANGUAGE_LIST);
    // The list keeps left-to-right reading even while the program reads right to left.
    if (RtlReading::instance().isOn())
        ::SetWindowLongW(list, GWL_EXSTYLE, ::GetWindowLongW(list, GWL_EXSTYLE) & ~WS_EX_RTLREADING);
    if (HICON icon = static_cast<HICON>(
            ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_SETUP_SMALL), IMAGE_ICON, 16, 16, LR_SHARED)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

    std::vector<int> offered;
    oemLanguageList(currentEdition.oemId, offered);
    AppReg::PARVO_Launcher launcher(true, currentEdition.productType == 4);
    // -1 tells preselectedLanguage that no language was recorded.
    const int recorded = launcher.isLoaded() ? launcher.languageIndex() : -1;
    const int system = languageIndexOf(PRIMARYLANGID(GetSystemDefaultLangID()));
    selectedLanguage = preselectedLanguage(oemLanguageIndex(currentEdition.oemId), offered, recorded, system);

    std::set<LGRPID> installed;
    g_installedGroups = &installed;
    EnumSystemLanguageGroupsW(collectLanguageGroup, LGRPID_SUPPORTED, 0);
    g_installedGroups = nullptr;
    for (int index : offered) {
        const int group = languageGroupNeeded(index);
        if (group != 0 && installed.find(static_cast<LGRPID>(group)) == installed.end())
            continue;
        const LRESULT item = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(languageDisplayName(index)));
        // A negative result (CB_ERR or CB_ERRSPACE) added no item, so nothing is tagged.
        if (item >= 0)
            ::SendMessageW(list, CB_SETITEMDATA, item, index);
    }
    const int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    int chosen = -1;
    // Items are found by their stored language index rather than by assuming they sit in the order
    // of offered.
    for (int item = count - 1; item >= 0; --item)
        if (static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, item, 0)) == selectedLanguage) {
            chosen = item;
            break;
        }
    // If the preselected language was filtered out, the code falls back to index 0. If that is
    // missing too, chosen stays -1 and CB_SETCURSEL leaves no selection.
    if (chosen < 0) {
        selectedLanguage = 0;
        for (int item = count - 1; item >= 0; --item)
            if (::SendMessageW(list, CB_GETITEMDATA, item, 0) == 0) {
                chosen = item;
                break;
            }
    }
    ::SendMessageW(list, CB_SETCURSEL, chosen, 0);
    // Applied now so that the title and button set below already come in the preselected language.
    applyUiLanguage(selectedLanguage, false);

    std::wstring title = UiStrings::text(102);
    // Every "%s" is removed and then spaces and tabs are trimmed from both ends, so " Setup %s "
    // would become "Setup".
    for (size_t at = title.find(L"%s"); at != std::wstring::npos; at = title.find(L"%s"))
        title.erase(at, 2);
    const size_t first = title.find_first_not_of(L" \t");
    const size_t last = title.find_last_not_of(L" \t");
    title = first == std::wstring::npos ? std::wstring() : title.substr(first, last - first + 1);
    ::SetWindowTextW(m_hWnd, title.c_str());
    ::SetDlgItemTextW(m_hWnd, IDOK, UiStrings::text(4));
    ::SendMessageW(list, CB_SETITEMHEIGHT, 0, 16);
    return TRUE;
}

void LanguageSelectorDlg::OnOK()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_SETUP_LANGUAGE_LIST);
    const LRESULT item = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    // With no selection (CB_ERR) the dialog stays open.
    if (item < 0)
        return;
    selectedLanguage = static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, item, 0));
    // true here, so that a left-to-right choice also turns right-to-left reading off after a
    // right-to-left preview.
    applyUiLanguage(selectedLanguage, true);
    EndDialog(IDOK);
}

int LanguageSelectorDlg::OnCreate(LPCREATESTRUCT create)
{
    // Attached before the base OnCreate and detached after the base OnDestroy, so the helper
    // covers the window's whole life.
    m_helper.attach(m_hWnd, true);
    return CDialog::OnCreate(create);
}

void LanguageSelectorDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_helper.detach();
    m_layoutScaler.release();
}

void LanguageSelectorDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Each time the dialog is shown, the cursor is centred on the OK button.
    if (show)
        centreCursorOn(::GetDlgItem(m_hWnd, IDOK));
}

} // namespace Quelt
