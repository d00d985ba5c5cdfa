// A button-shaped control that hosts a window of the application on a bar (control type 7): the
// window is re-parented into the bar window as a child and moved over the control's rectangle
// less "Borders". While the window shows, the control only measures ("ControlSize" plus
// "Borders"); on a vertically docked bar "VerticalOptions" hides the control (0), keeps the
// window (1) or hides the window and shows an ordinary button (2).
//
// Ownership: the hosted window belongs to the application. The control re-parents, moves, shows,
// hides and enables it, and gives it back (its own parent or owner and its pop-up style) when the
// control is removed from its bar or the bar window goes away, so that the window never dies
// with the bar. The control watches the hosted window (mouse moves keep the bar's hot tracking)
// and the bar window (its destruction) through the hook manager.
#pragma once

#include "toolkit/base/hook_manager.h"
#include "toolkit/commandbars/control_button.h"

class CQTKControlCustom : public CQTKControlButton, public CQTKHookManagerHookAble
{
    DECLARE_DYNCREATE(CQTKControlCustom)
public:
    // Values of "VerticalOptions".
    enum
    {
        VerticalHideControl = 0,
        VerticalKeepWindow = 1,
        VerticalShowButton = 2,
    };

    CQTKControlCustom();
    ~CQTKControlCustom() override;

    void OnEnabledChanged() override;
    void SetRect(CRect rc) override;
    void SetHideFlags(DWORD dwFlags) override;
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnCalcDynamicSize(DWORD dwMode) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    BOOL IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect) override;
    void OnRemoved() override;
    void OnActionChanged(int nProperty) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;

    // The window to host (null: none). A window hosted before is given back first.
    void SetHostedWindow(HWND hWnd);
    HWND GetHostedWindow() const { return m_hHosted; }
    // Shows or hides the hosted window as the control's visibility and `ShowWindow` say.
    void UpdateWindowVisibility();

    CRect Borders = CRect(0, 0, 0, 0);   // "Borders": margins around the hosted window
    BOOL ShowWindow = TRUE;              // the hosted window shows in the current orientation
    CSize ControlSize = CSize(0, 0);     // "ControlSize": size of the hosted window
    int VerticalOptions = VerticalHideControl;  // "VerticalOptions"
    int ControlId = 0;                   // "ControlId": dialog id of the hosted window

private:
    // TRUE when the hosted window is a child of the parent bar's window.
    BOOL IsHostedInBar() const;
    // Makes the hosted window a child of the bar window, remembering where it came from. FALSE
    // when the control left its bar meanwhile (the window is the application's again).
    BOOL HostInBar();
    // Hides the hosted window and returns it to the parent or owner and style it had.
    void GiveBackWindow();
    void WatchBarWindow(HWND hBar);

    HWND m_hHosted = nullptr;
    // Where the hosted window came from: its parent (child windows) or owner (pop-ups), and
    // whether it was a child.
    HWND m_hOriginalParent = nullptr;
    BOOL m_bOriginalChild = FALSE;
    BOOL m_bRemembered = FALSE;
    HWND m_hWatchedBar = nullptr;
};
