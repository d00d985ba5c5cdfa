// The state colour sets: which section and key fills each member, in reading order, and the
// colour in effect when no style is loaded or the key is missing.
#include "toolkit/themes/color_set_state.h"

#include "toolkit/images/resource_images.h"

// Registers the runtime class chain: the menu, title-bar, ribbon and toolbar sets are recorded as
// kinds of the button state set, which is recorded as a kind of command target.
IMPLEMENT_DYNAMIC(CQTKColorSetStateButton, CQTKCmdTarget)
IMPLEMENT_DYNAMIC(CQTKColorSetStateMenu, CQTKColorSetStateButton)
IMPLEMENT_DYNAMIC(CQTKColorSetStateMenuTitleBar, CQTKColorSetStateButton)
IMPLEMENT_DYNAMIC(CQTKColorSetStateRibbon, CQTKColorSetStateButton)
IMPLEMENT_DYNAMIC(CQTKColorSetStateToolbar, CQTKColorSetStateButton)

namespace
{
// Taking the array by reference lets N be deduced as the row count at compile time, so adding or
// removing a row in any table below needs no count to be edited.
template <int N>
void ReadKeys(LPCWSTR lpszSection, const QTKColorSetKey (&keys)[N])
{
    QTKReadColorSetKeys(lpszSection, keys, N);
}

// Defaults shared across tables: changing one changes the fallback of every key that uses it;
// kPushed, for example, is the default of ButtonBackPushed, ComboBoxBorderHighlight and
// BorderPushed alike.
const COLORREF kButtonText = RGB(68, 68, 68);
const COLORREF kHighlight = RGB(213, 225, 242);
const COLORREF kPushed = RGB(163, 189, 227);
const COLORREF kChecked = RGB(194, 213, 242);
const COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

// Each row is applied in table order through SetStandardValue, so a member listed twice would end
// with the later row's colour; a count of 0 reads nothing, and every row's member pointer must be
// valid.
void QTKReadColorSetKeys(LPCWSTR lpszSection, const QTKColorSetKey* pKeys, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pKeys[i].pMember->SetStandardValue(GetResourceImagesColor(lpszSection, pKeys[i].lpszKey, pKeys[i].clrDefault));
}

// The two parameters supply only the checked-highlight defaults, the values the callers differ in:
// the menu passes kChecked for both, while the ribbon and the toolbar pass kHighlight for the back
// and kPushed for the border.
void CQTKColorSetStateButton::RefreshButtonColors(LPCWSTR lpszSection, COLORREF clrBackCheckedHighlight,
                                                  COLORREF clrBorderCheckedHighlight)
{
    // The disabled keys of each group follow its two checked keys.
    const QTKColorSetKey keys[] = {
        {L"ButtonText", &ButtonText, kButtonText},
        {L"ButtonTextHighlight", &ButtonTextHighlight, kButtonText},
        {L"ButtonTextPushed", &ButtonTextPushed, kButtonText},
        {L"ButtonTextChecked", &ButtonTextChecked, kButtonText},
        {L"ButtonTextCheckedHighlight", &ButtonTextCheckedHighlight, kButtonText},
        {L"ButtonTextDisabled", &ButtonTextDisabled, RGB(177, 177, 177)},
        {L"ButtonBack", &ButtonBack, kWhite},
        {L"ButtonBackHighlight", &ButtonBackHighlight, kHighlight},
        {L"ButtonBackPushed", &ButtonBackPushed, kPushed},
        {L"ButtonBackChecked", &ButtonBackChecked, kChecked},
        {L"ButtonBackCheckedHighlight", &ButtonBackCheckedHighlight, clrBackCheckedHighlight},
        {L"ButtonBackDisabled", &ButtonBackDisabled, RGB(238, 238, 238)},
        {L"ButtonBorder", &ButtonBorder, kWhite},
        {L"ButtonBorderHighlight", &ButtonBorderHighlight, kHighlight},
        {L"ButtonBorderPushed", &ButtonBorderPushed, kPushed},
        {L"ButtonBorderChecked", &ButtonBorderChecked, kChecked},
        {L"ButtonBorderCheckedHighlight", &ButtonBorderCheckedHighlight, clrBorderCheckedHighlight},
        {L"ButtonBorderDisabled", &ButtonBorderDisabled, RGB(192, 193, 194)},
    };
    // The table holds pointers to this object's members, not copies, so the read writes straight
    // into the set.
    ReadKeys(lpszSection, keys);
}

void CQTKColorSetStateMenu::RefreshColors()
{
    // The shared button keys are read first, then the menu's own keys, both from the
    // "CommandBars.Menu" section, so Back or Border here never mix with the toolbar's keys of the
    // same name.
    RefreshButtonColors(L"CommandBars.Menu", kChecked, kChecked);
    const QTKColorSetKey keys[] = {
        {L"Back", &Back, kWhite},
        {L"Border", &Border, RGB(212, 212, 212)},
        {L"Gripper", &Gripper, kWhite},
        {L"SeparatorDark", &Separator.clrDark, RGB(225, 225, 225)},
        {L"SeparatorLight", &Separator.clrLight, kWhite},
    };
    ReadKeys(L"CommandBars.Menu", keys);
}

void CQTKColorSetStateMenuTitleBar::RefreshColors()
{
    // Both the active and the inactive text backgrounds default to RGB(217, 224, 248); the title
    // bar reads no button keys.
    const QTKColorSetKey keys[] = {
        {L"Text", &Text, RGB(64, 86, 141)},
        {L"TextInactive", &TextInactive, RGB(163, 171, 202)},
        {L"TextBack", &TextBack, RGB(217, 224, 248)},
        {L"TextBackInactive", &TextBackInactive, RGB(217, 224, 248)},
    };
    ReadKeys(L"CommandBars.MenuTitleBar", keys);
}

void CQTKColorSetStateRibbon::RefreshColors()
{
    // With kHighlight and kPushed passed in, the checked-highlight back defaults to RGB(213, 225,
    // 242) and the checked-highlight border to RGB(163, 189, 227).
    RefreshButtonColors(L"CommandBars.Ribbon", kHighlight, kPushed);
    const QTKColorSetKey keys[] = {
        {L"TabTextInactive", &TabTextInactive, kButtonText},
        {L"TabBackInactive", &TabBackInactive, kWhite},
    };
    ReadKeys(L"CommandBars.Ribbon", keys);
}

void CQTKColorSetStateToolbar::RefreshColors()
{
    RefreshButtonColors(L"CommandBars.Toolbar", kHighlight, kPushed);
    // The separator's dark and light halves are filled as two separate keys through pointers to
    // the Separator fields.
    const QTKColorSetKey keys[] = {
        {L"Back", &Back, kWhite},
        {L"Border", &Border, RGB(225, 225, 225)},
        {L"BorderEdit", &BorderEdit, RGB(166, 172, 181)},
        {L"Gripper", &Gripper, RGB(166, 172, 181)},
        {L"DisabledIcon", &DisabledIcon, RGB(212, 212, 212)},
        {L"SeparatorDark", &Separator.clrDark, RGB(225, 225, 225)},
        {L"SeparatorLight", &Separator.clrLight, kWhite},
        {L"ActiveBack", &ActiveBack, RGB(239, 244, 249)},
        {L"InactiveBack", &InactiveBack, RGB(243, 243, 243)},
        {L"ActiveBorder", &ActiveBorder, RGB(239, 244, 249)},
        {L"InactiveBorder", &InactiveBorder, RGB(243, 243, 243)},
    };
    ReadKeys(L"CommandBars.Toolbar", keys);
}

void CQTKColorSetStateCheckMark::RefreshColors()
{
    // Read from the plain "CommandBars" section, the same one the combo box uses; the distinct key
    // prefixes keep the two sets from reading each other's values.
    const QTKColorSetKey keys[] = {
        {L"CheckMark", &CheckMark, kButtonText},
        {L"CheckMarkHighlight", &CheckMarkHighlight, kButtonText},
        {L"CheckMarkPushed", &CheckMarkPushed, kButtonText},
        {L"CheckMarkDisabled", &CheckMarkDisabled, RGB(177, 177, 177)},
        {L"CheckMarkBack", &CheckMarkBack, kWhite},
        {L"CheckMarkBackHighlight", &CheckMarkBackHighlight, kHighlight},
        {L"CheckMarkBackPushed", &CheckMarkBackPushed, kPushed},
        {L"CheckMarkBackDisabled", &CheckMarkBackDisabled, RGB(238, 238, 238)},
    };
    ReadKeys(L"CommandBars", keys);
}

void CQTKColorSetStateComboBox::RefreshColors()
{
    const QTKColorSetKey keys[] = {
        {L"ComboBoxBack", &ComboBoxBack, kWhite},
        {L"ComboBoxBackHighlight", &ComboBoxBackHighlight, kWhite},
        {L"ComboBoxBackDropped", &ComboBoxBackDropped, kWhite},
        {L"ComboBoxBackDisabled", &ComboBoxBackDisabled, kWhite},
        {L"ComboBoxBorder", &ComboBoxBorder, RGB(171, 171, 171)},
        {L"ComboBoxBorderHighlight", &ComboBoxBorderHighlight, kPushed},
        {L"ComboBoxBorderDropped", &ComboBoxBorderDropped, kPushed},
        {L"ComboBoxBorderDisabled", &ComboBoxBorderDisabled, RGB(225, 225, 225)},
        {L"DropDownBack", &DropDownBack, kWhite},
        {L"DropDownBackHighlight", &DropDownBackHighlight, kHighlight},
        {L"DropDownBackDropped", &DropDownBackDropped, kPushed},
        {L"DropDownBackDisabled", &DropDownBackDisabled, RGB(253, 253, 253)},
        {L"DropDownBorder", &DropDownBorder, kWhite},
        {L"DropDownBorderHighlight", &DropDownBorderHighlight, kPushed},
        {L"DropDownBorderDropped", &DropDownBorderDropped, kPushed},
        {L"DropDownBorderDisabled", &DropDownBorderDisabled, kWhite},
        {L"DropDownMarker", &DropDownMarker, RGB(119, 119, 119)},
        {L"DropDownMarkerHighlight", &DropDownMarkerHighlight, kButtonText},
        {L"DropDownMarkerDropped", &DropDownMarkerDropped, kButtonText},
        {L"DropDownMarkerDisabled", &DropDownMarkerDisabled, RGB(198, 198, 198)},
    };
    ReadKeys(L"CommandBars", keys);
}

void CQTKColorSetStateCheckBox::RefreshColors()
{
    // Its own "CommandBars.CheckBox" section keeps these short key names, such as Back and Border,
    // apart from the menu's and the toolbar's keys of the same names.
    const QTKColorSetKey keys[] = {
        {L"Mark", &Mark, RGB(139, 139, 139)},
        {L"MarkPushed", &MarkPushed, RGB(15, 20, 24)},
        {L"MarkHighlight", &MarkHighlight, RGB(67, 75, 80)},
        {L"MarkDisabled", &MarkDisabled, RGB(198, 198, 198)},
        {L"Back", &Back, RGB(253, 253, 253)},
        {L"BackPushed", &BackPushed, kPushed},
        {L"BackHighlight", &BackHighlight, kHighlight},
        {L"BackDisabled", &BackDisabled, RGB(253, 253, 253)},
        {L"Border", &Border, RGB(171, 171, 171)},
        {L"BorderPushed", &BorderPushed, kPushed},
        {L"BorderHighlight", &BorderHighlight, kPushed},
        {L"BorderDisabled", &BorderDisabled, RGB(225, 225, 225)},
    };
    ReadKeys(L"CommandBars.CheckBox", keys);
}
