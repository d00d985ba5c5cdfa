// The ribbon's application button at the left end of its tab row, and the command buttons that
// sit in the bottom border of its popup menu. Without a style the button is drawn as the round
// button of the older looks; with one it is a captioned "File" button. Its popup is a system
// popup (ribbon_system_popup.h) or a backstage view, which the application gives it.
//
// Ownership: the system button holds one reference on its popup bar, as every popup control does;
// the ribbon's control collection holds the button.
#pragma once

#include <windows.h>

#include "platform/geometry.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"

// What a double-click on the round button sends to a top-level site window: the system menu's
// close command with the low bits a double-click on the window's icon sets, and the lParam that
// goes with it.
const WPARAM QTK_SYSTEM_BUTTON_DBLCLK_COMMAND = 0xF063;
const LPARAM QTK_SYSTEM_BUTTON_DBLCLK_PARAM = 0x1D15;

class CQTKRibbonControlSystemButton : public CQTKControlPopup
{
    DECLARE_DYNCREATE(CQTKRibbonControlSystemButton)
public:
    CQTKRibbonControlSystemButton();

    // Upper case when the manager asks for upper-case captions (as the ribbon's tabs do).
    CString GetCaption() const override;
    // The base size; a styled (captioned) button is at least 56 x 23.
    CSize MeasureSize(CDC* pDC) override;
    // Drawn by the ribbon paint manager.
    void Draw(CDC* pDC) override;
    // The round button of a top-level frame closes the frame, as a double-click on a window's
    // icon does (unless closing on double-click is off); otherwise the button executes.
    BOOL OnLButtonDblClk(CPoint point) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    // The system popup of a round button in a ribbon with a caption overlaps the lower part of the
    // button; every other case takes the popup control's own adjustment.
    void AdjustExcludeRect(CRect& rc, BOOL bVertical) override;
    // A popup bar, or a backstage view, which is a bar of its own kind.
    BOOL CanOpenCommandBar(CQTKCommandBar* pBar) const override;

    // A captioned button rather than the round one.
    BOOL HasButtonStyle() const;

    BOOL m_bCloseOnDblClick;
};

// A command button of the system popup's bottom border: 22 x 22 with a 16 x 16 icon, drawn by the
// ribbon paint manager while it sits in a system popup, and like any button elsewhere.
class CQTKRibbonControlSystemPopupBarButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKRibbonControlSystemPopupBarButton)
public:
    CQTKRibbonControlSystemPopupBarButton();

    // Whether the parent bar is a system popup.
    BOOL IsSystemPopupButton() const override;
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CSize GetButtonSize() const override;
    CSize GetIconSize() const override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};
