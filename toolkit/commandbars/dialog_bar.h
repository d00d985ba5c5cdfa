// A toolbar hosting one child window (typically a dialog) instead of buttons. It docks and floats
// like any toolbar, keeps separate client sizes for the docked and the floating state, can be
// resized from its inner edges, and shows an optional caption strip with a caption button that
// opens a popup and a close button.
//
// Ownership: the bar owns its caption popup bar (one reference, released in the destructor). The
// hosted child window belongs to the application; the bar only positions it.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

// Command id of the caption button.
const UINT QTK_ID_DIALOG_BAR_CAPTION = 9147;

class CQTKDialogBar : public CQTKToolBar
{
    DECLARE_DYNCREATE(CQTKDialogBar)
public:
    // The caption button's popup: opens below the button, right-aligned with it.
    class CCaptionPopupBar : public CQTKPopupBar
    {
    public:
        CCaptionPopupBar();
        void UpdateExcludeRect() override;
    };

    // The caption button: shows the caption and, when its popup has controls, opens it.
    class CControlCaptionPopup : public CQTKControlPopup
    {
    public:
        CControlCaptionPopup();
        BOOL SetPopupOpen(BOOL bOpen) override;
        void AdjustExcludeRect(CRect& rc, BOOL bVertical) override;
        void Draw(CDC* pDC) override;

        BOOL HasPopup = FALSE;
    };

    // The close button of the caption strip.
    class CControlButtonHide : public CQTKControlButton
    {
    public:
        CControlButtonHide();
        void Execute() override;
        void Draw(CDC* pDC) override;
    };

    CQTKDialogBar();
    ~CQTKDialogBar() override;

    // --- inherited operations ---
    BOOL IsDialogBar() const override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    BOOL ContainsScreenPoint(int x, int y) const override;
    void OnIdleUpdateCmdUI(BOOL bDisableIfNoHandler = FALSE) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    CSize CalcDockingLayout(int nLength, DWORD dwMode, int nExtra = 0) override;

    // --- own operations ---
    // The outer size for a client of (cx, cy), placing the caption button and close button.
    CSize CalcSize(int nLength, DWORD dwMode, int cx, int cy);
    // The dock context's resize drag: the new window rectangle and the edge being dragged.
    void OnResize(int left, int top, int right, int bottom, int nHitTest);
    // Places the hosted window inside the margins below the caption.
    void RepositionChild(int left, int top, int right, int bottom);

    // Hosts the window; once the bar has its window, the child is placed at once rather than at
    // the bar's next size change.
    void SetChild(HWND hWnd);
    HWND GetChild() const { return ChildWindow; }
    CControlCaptionPopup* FindCaptionButton() const;
    CControlButtonHide* FindHideButton() const;
    CCaptionPopupBar* GetCaptionPopupBar() const { return CaptionPopupBar; }

    // --- data ---
    CRect Margins;
    BOOL Resizable = TRUE;
    CSize MinimumSize;
    BOOL ShowCaption = TRUE;
    BOOL CaptionPopupEnabled = TRUE;
    int CaptionHeight = 0;
    CSize DockedSize;
    CSize FloatingSize;
    HWND ChildWindow = nullptr;
    CString CaptionText;
    CCaptionPopupBar* CaptionPopupBar = nullptr;
    BOOL Active = FALSE;

protected:
    afx_msg LRESULT OnNcHitTestMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
