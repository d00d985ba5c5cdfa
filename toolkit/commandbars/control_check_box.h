// A check box and a radio button on a bar: buttons whose click executes as any button's does.
// Neither changes its checked value itself (0, 1, or 2 for indeterminate); the application sets
// it through command-UI updates or the action.
#pragma once

#include "toolkit/commandbars/control_button.h"

class CQTKControlCheckBox : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlCheckBox)
public:
    CQTKControlCheckBox();
    // Focused while selected.
    BOOL IsFocused() const override;
    // The space bar clicks the control as from the keyboard.
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

class CQTKControlRadioButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlRadioButton)
public:
    CQTKControlRadioButton();
    BOOL IsFocused() const override;
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};
