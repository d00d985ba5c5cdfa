/*
 * Check boxes and radio buttons on a bar: buttons that set their control type when built, count as
 * focused while selected, and click themselves from the keyboard when the space bar reaches their
 * key hook. Clone makes a new object of the same class and copies the source into it.
 */
#include "toolkit/commandbars/control_check_box.h"

#include "toolkit/base/registrations.h"

QTK_IMPLEMENT_SERIAL(CQTKControlCheckBox, CQTKControlButton, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKControlRadioButton, CQTKControlButton, QTK_SERIAL_SCHEMA)

namespace
{
// Only the space bar is handled; any other key returns FALSE, so the key is not consumed here.
BOOL ClickOnSpace(CQTKControl* pControl, UINT nChar)
{
    if (nChar != VK_SPACE)
        return FALSE;
    pControl->OnClick(TRUE);
    return TRUE;
}
}  // namespace

CQTKControlCheckBox::CQTKControlCheckBox()
{
    Type = qtkControlCheckBox;
}

BOOL CQTKControlCheckBox::IsFocused() const
{
    return GetSelected() != 0;
}

BOOL CQTKControlCheckBox::OnHookKeyDown(UINT nChar, LPARAM)
{
    return ClickOnSpace(this, nChar);
}

CQTKControl* CQTKControlCheckBox::Clone(BOOL bRecursive)
{
    CQTKControlCheckBox* copy = new CQTKControlCheckBox;
    copy->Copy(this, bRecursive);
    return copy;
}

CQTKControlRadioButton::CQTKControlRadioButton()
{
    Type = qtkControlRadioButton;
}

BOOL CQTKControlRadioButton::IsFocused() const
{
    return GetSelected() != 0;
}

BOOL CQTKControlRadioButton::OnHookKeyDown(UINT nChar, LPARAM)
{
    return ClickOnSpace(this, nChar);
}

CQTKControl* CQTKControlRadioButton::Clone(BOOL bRecursive)
{
    CQTKControlRadioButton* copy = new CQTKControlRadioButton;
    copy->Copy(this, bRecursive);
    return copy;
}
