// Colour records of the style-driven looks: the colours of one kind of element grouped by state
// (normal, highlighted, pushed, disabled, checked, checked and highlighted, dropped), each filled
// from the style INI of the global resource images with a built-in default per key.
//
// Every member is a CQTKPaintManagerColor. RefreshColors writes the standard value only, so a
// custom value an application set on a member survives every refresh. A separator is a gradient
// whose light and dark colours are the two lines. No constructor reads the INI: the owning theme
// calls RefreshColors from its RefreshMetrics. The records are embedded by value in the theme.
#pragma once

#include <windows.h>

#include "toolkit/base/cmd_target.h"
#include "toolkit/base/color_manager.h"

// Where a state set's member lives and how it is read: one row per INI key, in reading order.
struct QTKColorSetKey
{
    LPCWSTR lpszKey;
    CQTKPaintManagerColor* pMember;
    COLORREF clrDefault;
};

class CQTKColorSetStateButton : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKColorSetStateButton)
public:
    CQTKColorSetStateButton() = default;
    virtual void RefreshColors() = 0;

    CQTKPaintManagerColor ButtonText, ButtonTextHighlight, ButtonTextPushed, ButtonTextDisabled, ButtonTextChecked,
        ButtonTextCheckedHighlight;
    CQTKPaintManagerColor ButtonBack, ButtonBackHighlight, ButtonBackPushed, ButtonBackDisabled, ButtonBackChecked,
        ButtonBackCheckedHighlight;
    CQTKPaintManagerColor ButtonBorder, ButtonBorderHighlight, ButtonBorderPushed, ButtonBorderDisabled,
        ButtonBorderChecked, ButtonBorderCheckedHighlight;

protected:
    // The 18 button keys of a section, with the defaults of the two columns that differ between
    // sections (the checked-and-highlighted fill and border).
    void RefreshButtonColors(LPCWSTR lpszSection, COLORREF clrBackCheckedHighlight,
                             COLORREF clrBorderCheckedHighlight);
};

class CQTKColorSetStateMenu : public CQTKColorSetStateButton
{
    DECLARE_DYNAMIC(CQTKColorSetStateMenu)
public:
    void RefreshColors() override;

    CQTKPaintManagerColor Back, Border, Gripper;
    CQTKPaintManagerColorGradient Separator;
};

class CQTKColorSetStateMenuTitleBar : public CQTKColorSetStateButton
{
    DECLARE_DYNAMIC(CQTKColorSetStateMenuTitleBar)
public:
    // Reads its four caption keys only; the button members stay unset.
    void RefreshColors() override;

    CQTKPaintManagerColor Text, TextInactive, TextBack, TextBackInactive;
};

class CQTKColorSetStateRibbon : public CQTKColorSetStateButton
{
    DECLARE_DYNAMIC(CQTKColorSetStateRibbon)
public:
    void RefreshColors() override;

    CQTKPaintManagerColor TabTextInactive, TabBackInactive;
};

class CQTKColorSetStateToolbar : public CQTKColorSetStateButton
{
    DECLARE_DYNAMIC(CQTKColorSetStateToolbar)
public:
    void RefreshColors() override;

    CQTKPaintManagerColor Back, ActiveBack, InactiveBack, Border, ActiveBorder, InactiveBorder, BorderEdit, Gripper,
        DisabledIcon;
    CQTKPaintManagerColorGradient Separator;
};

class CQTKColorSetStateCheckMark
{
public:
    virtual ~CQTKColorSetStateCheckMark() {}
    virtual void RefreshColors();

    CQTKPaintManagerColor CheckMark, CheckMarkHighlight, CheckMarkPushed, CheckMarkDisabled;
    CQTKPaintManagerColor CheckMarkBack, CheckMarkBackHighlight, CheckMarkBackPushed, CheckMarkBackDisabled;
};

class CQTKColorSetStateComboBox
{
public:
    virtual ~CQTKColorSetStateComboBox() {}
    virtual void RefreshColors();

    CQTKPaintManagerColor ComboBoxBack, ComboBoxBackHighlight, ComboBoxBackDropped, ComboBoxBackDisabled;
    CQTKPaintManagerColor ComboBoxBorder, ComboBoxBorderHighlight, ComboBoxBorderDropped, ComboBoxBorderDisabled;
    CQTKPaintManagerColor DropDownBack, DropDownBackHighlight, DropDownBackDropped, DropDownBackDisabled;
    CQTKPaintManagerColor DropDownBorder, DropDownBorderHighlight, DropDownBorderDropped, DropDownBorderDisabled;
    CQTKPaintManagerColor DropDownMarker, DropDownMarkerHighlight, DropDownMarkerDropped, DropDownMarkerDisabled;
};

class CQTKColorSetStateCheckBox
{
public:
    virtual ~CQTKColorSetStateCheckBox() {}
    virtual void RefreshColors();

    CQTKPaintManagerColor Mark, MarkPushed, MarkHighlight, MarkDisabled;
    CQTKPaintManagerColor Back, BackHighlight, BackPushed, BackDisabled;
    CQTKPaintManagerColor Border, BorderPushed, BorderHighlight, BorderDisabled;
};

// Reads each row's key of the section into the row's member (standard value).
void QTKReadColorSetKeys(LPCWSTR lpszSection, const QTKColorSetKey* pKeys, int nCount);
