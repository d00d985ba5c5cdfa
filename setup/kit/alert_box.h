#pragma once
// The one message box of the programs: a self-sizing dialog built in memory with an icon, a
// message, an optional detail, one to three buttons and optional extras.
#include <windows.h>

#include <cstdint>

#include "Z7Foundation/Z7String.h"
#include "Z7Foundation/Z7Time.h"
#include "setup/kit/dyn_dialog.h"
#include "setup/kit/window_helper.h"

namespace Quelt {

class AlertDlg;

// Control ids of the box.
enum AlertItem : int {
    kAlertMessage = 100,
    kAlertDetail = 101,
    kAlertIcon = 102,
    kAlertFirstButton = 103,
    kAlertSecondButton = 104,
    kAlertThirdButton = 105,
    kAlertCheckBox = 106,
    kAlertInput = 107,
};

// Results of showAlert.
enum AlertResult : int32_t {
    kAlertFailed = -1,
    kAlertFirst = 0,
    kAlertSecond = 1,
    kAlertThird = 2,
    kAlertTimedOut = 3,
};

struct AlertCheckBox {
    Z7String text;
    bool checked = false;
};

struct AlertCountdown {
    int32_t buttonIndex = 0;   // 1: second button, 2: third, anything else: first
    int32_t seconds = 0;
    int32_t reserved = 0;
    bool closeBlocked = false;
};

struct AlertInput {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int32_t lengthLimit = 0;
    bool flag = false;
    Z7String initialText;
    Z7String result;
};

class AlertHook {
public:
    virtual ~AlertHook() = default;
    // False keeps the box from being shown at all (showAlert then answers 2).
    virtual bool willShow(AlertDlg& box) = 0;
    virtual void didClose(AlertDlg& box) = 0;
};

// While not 0, every alert box moves the mouse cursor to the centre of its control of this id.
extern int32_t alertCursorItem;

// The system icon id of an icon kind (0 information, 1 question, 2 warning, 3 error, 4 shield,
// 5 application, 6 logo; anything else information).
int alertIconId(int iconKind);

struct AlertTextSize {
    int32_t width = 0;
    int32_t height = 0;
};
// The box's measure of a text in the DC's font: one line when it fits below the maximum (never
// narrower than the minimum), else wrapped at the maximum.
AlertTextSize measureAlertText(HDC dc, const Z7String& text, int minimum, int maximum);

int32_t showAlert(AlertHook* hook, CWnd* parent, const Z7String& title, const Z7String& message,
                  const Z7String& detail, int iconKind, const Z7String& firstText, const Z7String& secondText,
                  const Z7String& thirdText, int defaultIndex, uint32_t timeoutMs, AlertCheckBox* checkBox,
                  bool topmost, AlertCountdown* countdown, bool cancelBlocked, AlertInput* input);

class AlertDlg : public CDynDialogEx {
public:
    AlertDlg(const Z7String& title, const Z7String& message, const Z7String& detail, int iconKind,
             const Z7String& firstText, const Z7String& secondText, const Z7String& thirdText, int defaultIndex,
             uint32_t timeoutMs, CWnd* parent, bool cancelBlocked);
    ~AlertDlg() override;

    void setTopmost(bool topmost) { m_topmost = topmost; }
    void applyCountdown(int buttonId, const Z7String& caption, int seconds, bool closeBlocked);
    void setCheckBox(AlertCheckBox* checkBox);
    void setInput(AlertInput* input);

    const Z7Time& shownAt() const { return m_shownAt; }
    const WindowHelper& helper() const { return m_helper; }

    HWND m_ownerWindow = nullptr;
    bool m_topmost = false;
    AlertCheckBox* m_checkBox = nullptr;
    AlertInput* m_input = nullptr;
    Z7String m_title;
    Z7String m_message;
    Z7String m_detail;
    int32_t m_iconKind = 0;
    Z7String m_firstText;
    Z7String m_secondText;
    Z7String m_thirdText;
    Z7Time m_shownAt;
    int32_t m_defaultIndex = 0;
    int32_t m_cancelResult = 1;
    uint32_t m_timeout = 0;
    int32_t m_countdownItem = -1;
    int32_t m_countdownSeconds = 0;
    int32_t m_countdownTicks = 0;
    bool m_closeBlocked = false;
    Z7String m_countdownCaption;
    bool m_cancelBlocked = false;
    CFont m_messageFont;
    CFont m_detailFont;
    CFont m_buttonFont;
    CFont m_dialogFont;
    WindowHelper m_helper;
    COLORREF m_separatorColour = 0x767676;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnDragBody(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnFirstButton();
    afx_msg void OnSecondButton();
    afx_msg void OnThirdButton();
    afx_msg void OnCheckBoxClicked();

    DECLARE_MESSAGE_MAP()

private:
    void setSystemMenu(bool on);
};

} // namespace Quelt
