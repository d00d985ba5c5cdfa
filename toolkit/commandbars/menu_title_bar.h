// The menu bar that is also the frame's caption: one row with the application icon, the menu, the
// window title centred in the free space and the frame's own caption buttons (minimise, maximise or
// restore, close), which the frame theme draws. The empty part moves the frame, a double click
// maximises or restores it and a right click opens its window menu.
//
// Ownership: the icon, caption and caption-button controls are temporary controls of the bar. The
// icon control holds the image manager's icon without a reference (the image manager keeps it for
// its own lifetime) and owns the icon handle it loads itself.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/menu_bar.h"

class CQTKFramePaintManager;
class CQTKImageManagerIcon;

// Ids of the title bar's own controls.
const UINT QTK_ID_MENU_TITLE_ICON = 9248;
const UINT QTK_ID_MENU_TITLE_CAPTION = 9249;

// The application icon, first control of the bar.
class CQTKMenuTitleBarIcon : public CQTKControl
{
public:
    CQTKMenuTitleBarIcon();
    ~CQTKMenuTitleBarIcon() override;
    void Draw(CDC* pDC) override;

    CQTKImageManagerIcon* Icon = nullptr; // not referenced
    HICON IconHandle = nullptr;           // owned, loaded on first use without an image-manager icon
};

// The window title, centred between the menu and the caption buttons.
class CQTKMenuTitleBarCaption : public CQTKControl
{
public:
    CQTKMenuTitleBarCaption();
    void Draw(CDC* pDC) override;

    int TextWidth = 0;
};

// One caption button of the frame (its id is the system command).
class CQTKMenuTitleBarControlCaptionButton : public CQTKControlButton
{
public:
    CQTKMenuTitleBarControlCaptionButton();
    void Draw(CDC* pDC) override;
    void Execute() override;
};

class CQTKMenuTitleBar : public CQTKMenuBar
{
    DECLARE_DYNCREATE(CQTKMenuTitleBar)
public:
    CQTKMenuTitleBar();

    BOOL IsMenuTitleBar() const override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    CSize CalcDockingLayout(int nLength, DWORD dwMode, int nExtra = 0) override;
    BOOL LoadMenuBar(UINT nIDResource) override;
    void UpdateMdiButtons() override;

    // Creates, places or removes the frame's caption buttons for a bar of that size (only while the
    // manager hooks the frame).
    void UpdateCaptionButtons(int cx, int cy);
    void UpdateCaptionButton(UINT nSysCommand, BOOL bShow, BOOL bEnabled, CRect& rcLayout);

    // The frame paint manager in force for the site frame, or null.
    CQTKFramePaintManager* ResolveFramePaintManager() const;
    // Whether the manager's frame hook reports an active frame.
    BOOL IsFrameActive() const;

    CRect CaptionButtonRect = CRect(0, 0, 0, 0);
    int Reserved[4] = {0, 0, 0, 0};
    CString TitleText;
    int TitleIconId = -1;

protected:
    // Whether a point (client coordinates) lies on no control, on the icon or on the caption; with
    // bButtons also on a caption button.
    BOOL IsCaptionArea(CPoint point, BOOL bButtons) const;
    // Closes the tracked popups and repaints the bar before the frame takes over.
    void LeaveForFrame();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
