/*
 * Implements the shared frame each wizard page derives from. OnInitDialog scales the template,
 * loads the logo, sets icon and caption, fills Cancel, Back and Next through buttonCaptions,
 * styles the title and fills the version label through versionLabel. The three command handlers
 * reach the virtual onNext, onCancelPage and onBack, which record m_answer before ending the modal
 * loop, so derived pages override them and call back into the base to close. m_helper is bound
 * from OnCreate to OnDestroy, and the brush made in the constructor switches the separator
 * colouring in both OnInitDialog and OnCtlColor.
 */
#include "platform/winapp.h"
#include "setup/app/base_install_dlg.h"

#include "setup/app/setup_resources.h"
#include "setup/app/setup_alert.h"
#include "setup/kit/program_style.h"
#include "setup/kit/ui_fonts.h"
#include "setup/product/edition.h"
#include "setup/product/product_registry.h"
#include "setup/product/ui_language.h"

namespace Quelt {

BEGIN_MESSAGE_MAP(BaseInstallDlg, CDialog)
    ON_COMMAND(IDOK, OnNextCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_COMMAND(IDC_SETUP_BACK, OnBackCommand)
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BaseInstallDlg::BaseInstallDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent),
      m_templateId(templateId),
      m_productName(productNameOf(currentEdition.oemId, currentEdition.productType, currentEdition.variantFlags))
{
    // Only this OEM id gets a brush; whether m_separatorBrush has a handle is what OnInitDialog
    // and OnCtlColor test before recolouring the separator lines.
    if (currentEdition.oemId == 43)
        m_separatorBrush.CreateSolidBrush(RGB(75, 141, 168));
}

BaseInstallDlg::~BaseInstallDlg() = default;

// Right-to-left is checked first, so it wins over the language: with "Back" and "Next",
// right-to-left gives "Back >" and "< Next", a non-English language gives "< Back" and "Next >",
// and English gives "< &Back" and "&Next >", whose ampersands make the first letters keyboard
// mnemonics.
void BaseInstallDlg::buttonCaptions(int languageIndex, bool rightToLeft, const wchar_t* back, const wchar_t* next,
                                    std::wstring& backCaption, std::wstring& nextCaption)
{
    if (rightToLeft) {
        backCaption = std::wstring(back) + L" >";
        nextCaption = L"< " + std::wstring(next);
    } else if (languageIndex != kUiLanguageEnglish) {
        backCaption = L"< " + std::wstring(back);
        nextCaption = std::wstring(next) + L" >";
    } else {
        backCaption = L"< &" + std::wstring(back);
        nextCaption = L"&" + std::wstring(next) + L" >";
    }
}

std::wstring BaseInstallDlg::versionLabel(int32_t oemId, const std::wstring& displayText, const std::wstring& suffix)
{
    std::wstring text = displayText;
    auto replaceAll = [&text](const std::wstring& what, const std::wstring& with) {
        // Each search resumes just past the inserted text, so a replacement is never rescanned;
        // with a suffix holding "BETA", "X 1.2BETA" becomes "X 1.2B".
        for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
    };
    if (oemId == 50)
        replaceAll(L"VYX", L"QJW");
    if (suffix.find(L"BETA") != std::wstring::npos)
        replaceAll(L"BETA", L"B");
    return text;
}

void BaseInstallDlg::setItemText(int id, const wchar_t* text)
{
    // A control missing from a page's template is skipped silently, so derived pages can make this
    // call with templates that lack it.
    if (HWND item = ::GetDlgItem(m_hWnd, id))
        ::SetWindowTextW(item, text);
}

BOOL BaseInstallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Lays the page out for the UI font at 96 dpi, right-to-left for those languages.
    m_layoutScaler.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(m_templateId), 96.0);
    // The logo is loaded only when the template has the control and subclassing it succeeds;
    // otherwise the page shows without it.
    if (::GetDlgItem(m_hWnd, IDC_SETUP_LOGO) && m_logo.SubclassDlgItem(IDC_SETUP_LOGO, this)) {
        m_logo.SetNaturalSize(false);
        m_logo.LoadLogo(logoBandForOem(currentEdition.oemId));
    }
    if (m_separatorBrush.GetSafeHandle()) {
        // Clearing SS_GRAYRECT takes the lines off their fixed grey fill so the brush OnCtlColor
        // returns for them can colour them.
        for (int id : {IDC_SETUP_LINE_BOTTOM, IDC_SETUP_LINE_TOP})
            if (HWND line = ::GetDlgItem(m_hWnd, id))
                ::SetWindowLongW(line, GWL_STYLE, ::GetWindowLongW(line, GWL_STYLE) & ~SS_GRAYRECT);
    }
    if (HICON icon = static_cast<HICON>(
            ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_SETUP_SMALL), IMAGE_ICON, 16, 16, LR_SHARED)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SetWindowTextW(m_hWnd, m_productName.c_str());
    setItemText(IDCANCEL, UiStrings::text(1));

    std::wstring back, next;
    buttonCaptions(UiLanguage::index(), RtlReading::instance().isOn(), UiStrings::text(8), UiStrings::text(7), back,
                   next);
    setItemText(IDC_SETUP_BACK, back.c_str());
    setItemText(IDOK, next.c_str());

    if (HWND title = ::GetDlgItem(m_hWnd, IDC_SETUP_TITLE)) {
        // The title font starts as a copy of the dialog's font, or of the stock GUI font when the
        // dialog reports none, then is set to height 20 and bold.
        LOGFONTW font = {};
        HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
        ::GetObjectW(dialogFont ? dialogFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        font.lfHeight = 20;
        font.lfWeight = FW_BOLD;
        font.lfQuality = CLEARTYPE_NATURAL_QUALITY;
        // English titles take the optional family when the system has it.
        const UiFontNames& faces = UiFontNames::instance();
        if (UiLanguage::index() == kUiLanguageEnglish && faces.hasRoboto) {
            lstrcpynW(font.lfFaceName, faces.robotoFace.c_str(), LF_FACESIZE);
            font.lfHeight = 22;
            font.lfWeight = FW_NORMAL;
            font.lfCharSet = DEFAULT_CHARSET;
            font.lfOutPrecision = 0;
            font.lfClipPrecision = 0;
            font.lfQuality = CLEARTYPE_QUALITY;
            font.lfPitchAndFamily = 0;
        }
        // CreateFontIndirect needs an empty CFont, so any font from an earlier call is released
        // first.
        m_titleFont.DeleteObject();
        m_titleFont.CreateFontIndirect(&font);
        ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont.GetSafeHandle()), TRUE);
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        ::MoveWindow(title, 10, 10, client.right - 20, 40, TRUE);
    }

    ProductVersion version(currentEdition);
    // With product code "X", version "1.2" and version code "BETA", the label reads "X 1.2BETA"
    // before versionLabel shortens it.
    const std::wstring display =
        uiFormat(L"%s %s%s", version.productCode().c_str(), version.version().c_str(), version.versionCode().c_str());
    setItemText(IDC_SETUP_VERSION, versionLabel(currentEdition.oemId, display, version.versionCode().str()).c_str());

    if (HWND nextButton = ::GetDlgItem(m_hWnd, IDOK))
        ::SetFocus(nextButton);
    // FALSE keeps the focus set on Next above; TRUE would let the dialog manager move it to the
    // first control.
    return FALSE;
}

int BaseInstallDlg::OnCreate(LPCREATESTRUCT create)
{
    m_helper.attach(m_hWnd, true);
    return CDialog::OnCreate(create);
}

void BaseInstallDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // Calls still posted for the page are dropped from here on.
    m_helper.detach();
    m_layoutScaler.release();
}

void BaseInstallDlg::onNext()
{
    m_answer = 2;
    OnOK();
}

void BaseInstallDlg::onCancelPage()
{
    m_answer = 0;
    OnCancel();
}

void BaseInstallDlg::onBack()
{
    // Back also ends through OnCancel, so the modal result cannot tell Back from Cancel; m_answer,
    // read through answer(), separates the three endings: 2 for Next, 1 for Back, 0 for Cancel.
    m_answer = 1;
    OnCancel();
}

void BaseInstallDlg::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
{
    CDialog::OnInitMenuPopup(popup, index, systemMenu);
    // Repeated each time the system menu opens, so Restore, Size and Maximize always show greyed
    // for the page.
    if (systemMenu) {
        HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MAXIMIZE})
            ::EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED);
    }
}

HBRUSH BaseInstallDlg::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, window, controlType);
    // A null window or device context gives id 0 or no hdc, which falls through to the base
    // class's brush.
    const int id = window ? ::GetDlgCtrlID(window->GetSafeHwnd()) : 0;
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (id == IDC_SETUP_TITLE && hdc) {
        ::SetBkMode(hdc, TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    if (id == IDC_SETUP_VERSION && hdc) {
        ::SetTextColor(hdc, RGB(200, 200, 200));
        return brush;
    }
    if ((id == IDC_SETUP_LINE_BOTTOM || id == IDC_SETUP_LINE_TOP) && m_separatorBrush.GetSafeHandle())
        return m_separatorBrush;
    return brush;
}

} // namespace Quelt
