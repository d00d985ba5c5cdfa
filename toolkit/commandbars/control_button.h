// The plain command button of toolbars and menus (control type 1) and the base of the popup and
// custom controls. On a toolbar a press runs the click loop; in a popup menu the command runs on
// the release, unless the button repeats while held ("ExecuteOnPressInterval"), which needs the
// loop there too.
#pragma once

#include "toolkit/commandbars/control.h"

class CQTKControlButton : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKControlButton)
public:
    CQTKControlButton();

    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnLButtonUp(CPoint point) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;

    DWORD StyleEx = 0;   // "StyleEx": extended style the themes read
};
