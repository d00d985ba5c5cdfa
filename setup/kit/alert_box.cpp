/*
 * Builds and runs a message box whose layout is computed at run time from its texts. showAlert
 * creates an AlertDlg and adds the optional countdown, check box and edit field before DoModal; a
 * hook can veto or observe the box. The constructor and setters add controls to the in-memory
 * template at placeholder positions. OnInitDialog then measures each text with the box's fonts,
 * sizes the window and places every control. Timers end the box after a timeout or run a button's
 * countdown, and the check box and input write their state back into structures the caller owns.
 */
#include "setup/kit/alert_box.h"

#include <algorithm>
#include <string>

#include "setup/kit/icon_cache.h"
#include "setup/kit/ui_fonts.h"
#include "setup/product/ui_language.h"

namespace Quelt {

// Read by every box as it is shown; 0 turns the cursor move off.
int32_t alertCursorItem = 0;

namespace {

const UINT_PTR kTimeoutTimer = 100;
const UINT_PTR kCountdownTimer = 101;
// Posted by a click on the body, so the move starts after the click's own handling.
const UINT kDragBodyMessage = WM_USER + 100;
const DWORD kTextStyle = 0x50000080;     // child, visible, no prefix
const DWORD kIconStyle = 0x50000003;     // child, visible, icon
const DWORD kButtonStyle = 0x50010000;   // child, visible, tab stop

// Starts from the default UI font, so any field not set here keeps the shared UI look. The size is
// given in points and scaled against the 96-dpi reference.
void createAlertFont(CFont& font, const gr1::tstring_& face, float points, LONG weight, BYTE quality)
{
    LOGFONTW logFont = defaultUiLogFont();
    setLogFontFace(logFont, face.c_str(), points, kFontPointsAt96Dpi);
    logFont.lfWeight = weight;
    logFont.lfQuality = quality;
    font.CreateFontIndirect(&logFont);
}

// For example, caption OK and value 3 give OK (3).
std::wstring countdownText(const Z7String& caption, int value)
{
    return caption.str() + L" (" + std::to_wstring(value) + L")";
}

} // namespace

// Kinds 1 to 6 each pick their own system icon id; any other kind, including 0 and negatives, gets
// the default id.
int alertIconId(int iconKind)
{
    switch (iconKind) {
    case 1: return 32514;
    case 2: return 32515;
    case 3: return 32513;
    case 4: return 32518;
    case 5: return 32512;
    case 6: return 32517;
    default: return 32516;
    }
}

AlertTextSize measureAlertText(HDC dc, const Z7String& text, int minimum, int maximum)
{
    // Empty text measures 0 by 0, so an absent detail adds nothing to the layout.
    if (text.isEmpty())
        return {};
    const UINT rtl = RtlReading::instance().drawTextFlags();
    RECT line{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.length()), &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | rtl);
    // Twenty pixels of padding are added to the single-line width. For example, 250 px of text
    // with minimum 300 and maximum 638 gives 270, which is raised to 300.
    const int width = (line.right - line.left) + 20;
    if (text.find(L"\n") == Z7String::npos && width < maximum)
        return {std::max(width, minimum), line.bottom - line.top};
    // Text with a line break, or too wide for one line, is wrapped at the maximum. The padding is
    // added again, so the result can be up to 20 px wider than the maximum.
    RECT wrapped{0, 0, maximum, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.length()), &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | rtl);
    return {(wrapped.right - wrapped.left) + 20, wrapped.bottom - wrapped.top};
}

int32_t showAlert(AlertHook* hook, CWnd* parent, const Z7String& title, const Z7String& message,
                  const Z7String& detail, int iconKind, const Z7String& firstText, const Z7String& secondText,
                  const Z7String& thirdText, int defaultIndex, uint32_t timeoutMs, AlertCheckBox* checkBox,
                  bool topmost, AlertCountdown* countdown, bool cancelBlocked, AlertInput* input)
{
    AlertDlg box(title, message, detail, iconKind, firstText, secondText, thirdText, defaultIndex, timeoutMs, parent,
                 cancelBlocked);
    box.setTopmost(topmost);
    if (countdown) {
        // Any buttonIndex other than 1 or 2 counts down on the first button.
        int buttonId = kAlertFirstButton;
        const Z7String* caption = &firstText;
        if (countdown->buttonIndex == 1) {
            buttonId = kAlertSecondButton;
            caption = &secondText;
        } else if (countdown->buttonIndex == 2) {
            buttonId = kAlertThirdButton;
            caption = &thirdText;
        }
        box.applyCountdown(buttonId, *caption, countdown->seconds, countdown->closeBlocked);
    }
    // The check box and input add controls to the template, so they must be set before DoModal
    // creates the dialog.
    if (checkBox)
        box.setCheckBox(checkBox);
    if (input)
        box.setInput(input);
    if (hook) {
        // A veto returns kAlertThird without ever creating the window. didClose runs only after a
        // shown box has closed.
        if (!hook->willShow(box))
            return kAlertThird;
        const int32_t result = static_cast<int32_t>(box.DoModal());
        hook->didClose(box);
        return result;
    }
    return static_cast<int32_t>(box.DoModal());
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(AlertDlg, CDynDialogEx)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(kDragBodyMessage, OnDragBody)
    ON_WM_SHOWWINDOW()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_BN_CLICKED(kAlertFirstButton, OnFirstButton)
    ON_BN_CLICKED(kAlertSecondButton, OnSecondButton)
    ON_BN_CLICKED(kAlertThirdButton, OnThirdButton)
    ON_BN_CLICKED(kAlertCheckBox, OnCheckBoxClicked)
END_MESSAGE_MAP()

AlertDlg::AlertDlg(const Z7String& title, const Z7String& message, const Z7String& detail, int iconKind,
                   const Z7String& firstText, const Z7String& secondText, const Z7String& thirdText,
                   int defaultIndex, uint32_t timeoutMs, CWnd* parent, bool cancelBlocked)
    : CDynDialogEx(parent),
      m_ownerWindow(parent ? parent->GetSafeHwnd() : nullptr),
      m_title(title),
      m_message(message),
      m_detail(detail),
      m_iconKind(iconKind),
      m_firstText(firstText),
      m_secondText(secondText),
      m_thirdText(thirdText),
      m_defaultIndex(defaultIndex),
      m_timeout(timeoutMs),
      m_cancelBlocked(cancelBlocked)
{
    // The box brings itself to the foreground when created and gets no extra system buttons.
    m_template.style |= DS_SETFOREGROUND;
    m_addSystemButtons = FALSE;
    setCaption(title.c_str());

    const UiFontNames& faces = uiFontNames();
    createAlertFont(m_dialogFont, faces.shellFace, 8, FW_NORMAL, CLEARTYPE_QUALITY);
    createAlertFont(m_messageFont, faces.shellFace, 9, FW_SEMIBOLD, CLEARTYPE_NATURAL_QUALITY);
    createAlertFont(m_detailFont, faces.dialogFace, 8, FW_NORMAL, CLEARTYPE_NATURAL_QUALITY);
    createAlertFont(m_buttonFont, faces.shellFace, 8, FW_NORMAL, CLEARTYPE_QUALITY);
    setFont(&m_dialogFont);

    // Every control starts at the same placeholder rectangle; OnInitDialog gives each its real
    // place once the texts are measured.
    const RECT place{10, 10, 42, 42};
    addControl(L"STATIC", message.c_str(), kTextStyle, 0, &place, nullptr, kAlertMessage);
    addControl(L"STATIC", detail.c_str(), kTextStyle, 0, &place, nullptr, kAlertDetail);
    addControl(L"STATIC", L"", kIconStyle, 0, &place, nullptr, kAlertIcon);
    addControl(L"BUTTON", firstText.c_str(), kButtonStyle, 0, &place, nullptr, kAlertFirstButton);
    // The second and third buttons exist only when they have text. The layout and the
    // default-button choice later rely on this to tell whether they are present.
    if (!secondText.isEmpty())
        addControl(L"BUTTON", secondText.c_str(), kButtonStyle, 0, &place, nullptr, kAlertSecondButton);
    if (!thirdText.isEmpty())
        addControl(L"BUTTON", thirdText.c_str(), kButtonStyle, 0, &place, nullptr, kAlertThirdButton);
}

AlertDlg::~AlertDlg()
{
    // Runs before the member fonts are destroyed, so the helper is detached and the dialog font
    // pointer dropped first.
    m_helper.detach();
    setFont(nullptr);
}

void AlertDlg::applyCountdown(int buttonId, const Z7String& caption, int seconds, bool closeBlocked)
{
    // Only records the countdown. OnInitDialog disables the button and starts the timer once the
    // dialog exists.
    m_countdownItem = buttonId;
    m_countdownCaption = caption;
    m_countdownSeconds = seconds;
    m_closeBlocked = closeBlocked;
}

void AlertDlg::setCheckBox(AlertCheckBox* checkBox)
{
    m_checkBox = checkBox;
    if (!checkBox)
        return;
    const RECT none{0, 0, 0, 0};
    addControl(L"BUTTON", checkBox->text.c_str(), 0x50030003, 0, &none, nullptr, kAlertCheckBox);
}

void AlertDlg::setInput(AlertInput* input)
{
    m_input = input;
    if (!input)
        return;
    input->flag = false;
    const RECT none{0, 0, 0, 0};
    addControl(L"EDIT", input->initialText.c_str(), input->style | 0x50010080, input->exStyle | WS_EX_CLIENTEDGE |
               WS_EX_NOPARENTNOTIFY, &none, nullptr, kAlertInput);
}

int AlertDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The helper is attached before the base creation, so it works on this window for the rest of
    // the dialog's life.
    m_helper.attach(m_hWnd, false);
    const int result = CDynDialogEx::OnCreate(lpCreateStruct);
    if (m_input)
        m_input->flag = false;
    return result;
}

void AlertDlg::OnDestroy()
{
    CDynDialogEx::OnDestroy();
    // Child windows still exist while the parent handles WM_DESTROY, so the edit's text can be
    // copied out here, before the helper is detached.
    if (m_input)
        m_input->result = Z7String(m_helper.getDlgItemText(kAlertInput).str());
    m_helper.detach();
}

BOOL AlertDlg::OnInitDialog()
{
    CDynDialogEx::OnInitDialog();
    const WindowHelper& h = m_helper;

    // When the icon loads, it is set and placed in the 32-by-32 square at 10,10.
    if (HICON icon = IconCache::instance().get(alertIconId(m_iconKind), 32)) {
        h.sendDlgItemMessage(kAlertIcon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        h.setDlgItemRect(kAlertIcon, RECT{10, 10, 42, 42}, 0);
    }

    // The window's DC for measuring: its first font is put back and the DC released on every
    // path out of the layout.
    WindowDC measuring(m_hWnd, m_buttonFont.GetSafeHandle());
    const HDC dc = measuring.get();
    const HFONT buttonFont = static_cast<HFONT>(m_buttonFont.GetSafeHandle());
    h.setDlgItemFont(kAlertFirstButton, buttonFont, true);
    h.setDlgItemFont(kAlertSecondButton, buttonFont, true);
    h.setDlgItemFont(kAlertThirdButton, buttonFont, true);

    // Buttons that were never added measure 0. A countdown button is measured with its highest
    // count appended, so it does not have to grow while counting. Widths are at least 80, and
    // anything wider gains another 20: a text measuring 100 gives 120.
    auto buttonWidth = [&](int id) {
        if (!h.hasDlgItem(id))
            return 0;
        Z7String text(h.getDlgItemText(id).str());
        if (id == m_countdownItem)
            text = Z7String(countdownText(text, m_countdownSeconds));
        int width = measureAlertText(dc, text, 80, 10000).width;
        if (width > 80)
            width += 20;
        return width;
    };
    const int w1 = buttonWidth(kAlertFirstButton);
    const int w2 = buttonWidth(kAlertSecondButton);
    const int w3 = buttonWidth(kAlertThirdButton);
    // Sixty pixels cover the margins and gaps of the button row.
    const int buttons = w1 + w2 + w3 + 60;

    ::SelectObject(dc, m_messageFont.GetSafeHandle());
    // Texts may grow as wide as the button row before wrapping, but the limit is never below 638.
    const int maximum = std::max(buttons, 638);
    const AlertTextSize messageSize = measureAlertText(dc, m_message, 300, maximum);
    // The first row is at least as tall as the 32-pixel icon.
    const int iconRow = std::max(messageSize.height, 32);
    h.setDlgItemFont(kAlertMessage, static_cast<HFONT>(m_messageFont.GetSafeHandle()), true);
    h.setDlgItemFont(kAlertDetail, static_cast<HFONT>(m_detailFont.GetSafeHandle()), true);

    ::SelectObject(dc, m_detailFont.GetSafeHandle());
    const AlertTextSize detailSize = measureAlertText(dc, m_detail, 300, maximum);
    const int textWidth = std::max(messageSize.width, detailSize.width);
    const int gap = m_detail.isEmpty() ? 0 : 10;
    // The height so far: the detail and its gap, the icon row, and 64 for the margins and the
    // button row.
    int height = gap + detailSize.height + iconRow + 64;

    const int mh = messageSize.height;
    // A message shorter than the icon is centred on the icon's middle at 26, and the detail starts
    // 10 below the icon. For mh 16, the message top is 18 and the detail top is 18 + 8 + 16 + 10 =
    // 52. Taller messages start at 10, with the detail 10 below them.
    const int messageTop = mh < 32 ? 26 - mh / 2 : 10;
    const int detailTop = messageTop + (mh < 32 ? 16 - mh / 2 : 0) + mh + 10;
    if (m_detail.isEmpty())
        h.showDlgItem(kAlertDetail, false);

    // Sixty-two is the text's left edge at 52 plus a right margin of 10.
    int width = std::max(textWidth + 62, buttons);
    if (m_checkBox) {
        // The check box is measured with its own font, asked from the control.
        HGDIOBJ checkFont = reinterpret_cast<HGDIOBJ>(h.sendDlgItemMessage(kAlertCheckBox, WM_GETFONT, 0, 0));
        ::SelectObject(dc, checkFont);
        const int checkWidth = measureAlertText(dc, m_checkBox->text, 0, 10000).width;
        width = std::max(width, checkWidth + 20);
    }
    // The measuring DC is given back before the controls are resized.
    measuring.release();

    if (m_input) {
        h.resizeDlgItem(kAlertInput, width - 20, 21, true);
        height += h.getDlgItemSize(kAlertInput).height + 10;
    }
    // A check box row adds its own height plus 22 for the separator gap and margin.
    int clientHeight = height + 3;
    if (m_checkBox) {
        h.fitDlgItemToTextPadded(kAlertCheckBox, POINT{20, 2}, 0);
        clientHeight = height + h.getDlgItemSize(kAlertCheckBox).height + 22;
    }

    // The client size computed above is turned into a frame size for the window's current styles.
    // Only the size changes here; CenterWindow below sets the position.
    RECT frame{0, 0, width, clientHeight};
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);

    // The button row sits 10 below the detail, and also below the input when there is one.
    int y = gap + detailTop + detailSize.height + 10;
    if (m_input) {
        h.moveDlgItem(kAlertInput, 10, y, true);
        y += h.getDlgItemSize(kAlertInput).height + 10;
    }
    h.setDlgItemRect(kAlertMessage, RECT{52, messageTop, 52 + messageSize.width, messageTop + mh}, 0);
    h.setDlgItemRect(kAlertDetail, RECT{52, detailTop, 52 + detailSize.width, detailTop + detailSize.height}, 0);
    // With a second button, the first stands to its left with a 10 px gap, both against the right
    // edge; alone, it is right-aligned. The third button is always at the left edge.
    const int firstX = h.hasDlgItem(kAlertSecondButton) ? width - w2 - w1 - 20 : width - w1 - 10;
    h.setDlgItemRect(kAlertFirstButton, RECT{firstX, y, firstX + w1, y + 24}, 0);
    h.setDlgItemRect(kAlertSecondButton, RECT{width - w2 - 10, y, width - 10, y + 24}, 0);
    h.setDlgItemRect(kAlertThirdButton, RECT{10, y, 10 + w3, y + 24}, 0);
    if (m_checkBox) {
        const RECT first = h.getDlgItemRect(kAlertFirstButton);
        // The check box sits 22 below the button row, leaving room for the separator that
        // OnEraseBkgnd draws 10 to 12 px above it.
        h.moveDlgItem(kAlertCheckBox, 10, first.bottom + 22, true);
        h.setDlgItemCheck(kAlertCheckBox, m_checkBox->checked);
    }

    // Index 0 always means the first button; 1 and 2 only count when that button exists, and
    // otherwise no button is default. Both the button style and DM_SETDEFID are set, so the button
    // is drawn as default and answers Enter.
    int defaultId = 0;
    if (m_defaultIndex == 0)
        defaultId = kAlertFirstButton;
    else if (m_defaultIndex == 1 && h.hasDlgItem(kAlertSecondButton))
        defaultId = kAlertSecondButton;
    else if (m_defaultIndex == 2 && h.hasDlgItem(kAlertThirdButton))
        defaultId = kAlertThirdButton;
    if (defaultId) {
        HWND button = h.getDlgItem(defaultId);
        ::SendMessageW(button, BM_SETSTYLE, static_cast<DWORD>(::GetWindowLongW(button, GWL_STYLE)) | BS_DEFPUSHBUTTON,
                       TRUE);
        h.focusDlgItem(defaultId);
        ::SendMessageW(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
    }

    if (m_topmost)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOOWNERZORDER);

    if (m_ownerWindow && ::IsWindow(m_ownerWindow))
        CenterWindow(CWnd::FromHandle(m_ownerWindow));
    else
        CenterWindow();

    if (m_timeout != 0)
        SetTimer(kTimeoutTimer, m_timeout);
    if (m_countdownItem >= 0 && m_countdownSeconds > 0) {
        h.enableDlgItem(m_countdownItem, false);
        SetTimer(kCountdownTimer, 1000);
    }
    if (m_closeBlocked)
        setSystemMenu(false);

    // The input is set up last, so it takes the focus from the default button; its initial text is
    // fully selected.
    if (m_input) {
        if (m_input->lengthLimit != 0)
            h.setDlgItemTextLimit(kAlertInput, m_input->lengthLimit);
        if (!m_input->initialText.isEmpty()) {
            h.setDlgItemText(kAlertInput, gr1::tstring_(m_input->initialText.str()));
            h.selectDlgItemText(kAlertInput, true);
        }
        h.focusDlgItem(kAlertInput);
    }

    m_shownAt = Z7Time();
    // FALSE keeps the system from moving away any focus set above.
    return FALSE;
}

void AlertDlg::setSystemMenu(bool on)
{
    // Removing WS_SYSMENU also removes the caption's close box; SWP_FRAMECHANGED makes the frame
    // redraw.
    ModifyStyle(on ? 0 : WS_SYSMENU, on ? WS_SYSMENU : 0, SWP_FRAMECHANGED);
}

void AlertDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimeoutTimer) {
        // The timer is killed before ending, so it cannot fire again.
        KillTimer(kTimeoutTimer);
        EndDialog(kAlertTimedOut);
        return;
    }
    if (nIDEvent == kCountdownTimer) {
        // The count goes up from 1. With 3 seconds the button shows (1), (2) and (3); the fourth
        // tick restores the plain caption, enables the button, stops the timer and gives back the
        // close box if it was taken.
        ++m_countdownTicks;
        if (m_countdownTicks <= m_countdownSeconds) {
            m_helper.setDlgItemText(m_countdownItem, gr1::tstring_(countdownText(m_countdownCaption, m_countdownTicks)));
            return;
        }
        m_helper.setDlgItemText(m_countdownItem, gr1::tstring_(m_countdownCaption.str()));
        m_helper.enableDlgItem(m_countdownItem, true);
        KillTimer(kCountdownTimer);
        if (m_closeBlocked) {
            m_closeBlocked = false;
            setSystemMenu(true);
        }
        return;
    }
    CDynDialogEx::OnTimer(nIDEvent);
}

void AlertDlg::OnCancel()
{
    // With cancel blocked, Escape and the close command end nothing. Otherwise the result is
    // m_cancelResult, which starts as 1 (kAlertSecond).
    if (m_cancelBlocked)
        return;
    EndDialog(m_cancelResult);
}

BOOL AlertDlg::PreTranslateMessage(MSG* pMsg)
{
    // While closing is blocked, Enter and Escape are swallowed, so neither the default button nor
    // cancel can end the box.
    if (m_closeBlocked && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDynDialogEx::PreTranslateMessage(pMsg);
}

void AlertDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system uses the low four bits of a system command, so they are masked before the
    // compare.
    if ((nID & 0xFFF0) == SC_CLOSE && m_closeBlocked)
        return;
    CDynDialogEx::OnSysCommand(nID, lParam);
}

void AlertDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDynDialogEx::OnLButtonDown(nFlags, point);
    // Posting lets the base click handling finish first. OnDragBody then sends a caption click, so
    // a press anywhere on the body drags the window.
    PostMessage(kDragBodyMessage, 0, MAKELPARAM(point.x, point.y));
}

LRESULT AlertDlg::OnDragBody(WPARAM, LPARAM lParam)
{
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
    return 0;
}

void AlertDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDynDialogEx::OnShowWindow(bShow, nStatus);
    // Nothing happens when the box is being hidden, no item is chosen, or the item is hidden or
    // has an empty rectangle.
    if (!bShow || alertCursorItem == 0 || !m_helper.isDlgItemVisible(alertCursorItem))
        return;
    const RECT rect = m_helper.getDlgItemScreenRect(alertCursorItem);
    if (IsRectEmpty(&rect))
        return;
    moveCursorTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

BOOL AlertDlg::OnEraseBkgnd(CDC* pDC)
{
    const BOOL erased = CDynDialogEx::OnEraseBkgnd(pDC);
    if (m_helper.hasDlgItem(kAlertCheckBox) && pDC) {
        const RECT check = m_helper.getDlgItemRect(kAlertCheckBox);
        const RECT client = m_helper.getClientRect();
        // A 2-pixel line in m_separatorColour, 10 to 12 px above the check box and inset 10 px
        // from each side.
        RECT line{10, check.top - 12, client.right - 10, check.top - 10};
        const CBrush brush(m_separatorColour);
        ::FillRect(pDC->GetSafeHdc(), &line, brush);
    }
    return erased;
}

void AlertDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CDynDialogEx::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void AlertDlg::OnFirstButton() { EndDialog(kAlertFirst); }
void AlertDlg::OnSecondButton() { EndDialog(kAlertSecond); }
void AlertDlg::OnThirdButton() { EndDialog(kAlertThird); }

void AlertDlg::OnCheckBoxClicked()
{
    // The state is copied on every click, so the caller's structure holds the last state when the
    // box closes.
    if (m_checkBox)
        m_checkBox->checked = m_helper.isDlgItemChecked(kAlertCheckBox);
}

} // namespace Quelt
