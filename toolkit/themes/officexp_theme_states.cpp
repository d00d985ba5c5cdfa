// The flat look's state rules: which border and fill a cell gets for its (selected, pressed,
// enabled, checked, popped-up) state, and the colour of its text.
#include "toolkit/themes/officexp_theme.h"

#include "toolkit/themes/officexp_theme_state_table.h"

namespace
{
using namespace QTKStateTable;

const int kPopupBar = 2;
const int kPopupPosition = 5;

struct EnabledRow
{
    Match checked, selected, pressed;
    int border, fill;  // -1: nothing drawn
};

// An enabled item that owns no open submenu.
const EnabledRow kEnabledStates[] = {
    {Any, Any, TwoOrThree, 50, 33},
    {Zero, Zero, Zero, -1, -1},
    {Zero, Zero, One, 32, 31},
    {Zero, NotZero, Zero, 32, 31},
    {Zero, NotZero, One, 50, 33},
    {One, Zero, Zero, 37, 36},
    {Two, Zero, Zero, 37, 51},
    {OneOrTwo, NotZero, ZeroOrOne, 50, 33},
    {OneOrTwo, Zero, One, 32, 31},
};

bool ByKeyboard(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}
}  // namespace

CQTKCommandBarsOfficeXPTheme::StateLook CQTKCommandBarsOfficeXPTheme::StateLookOf(int nSelected, int nPressed,
                                                                                  BOOL bEnabled, int nChecked,
                                                                                  BOOL bPopuped, int nBarPosition)
{
    const bool inMenu = nBarPosition == kPopupPosition;
    if (!bEnabled) {
        // Only the keyboard can rest on a disabled item; the mouse passing over it shows nothing.
        if (ByKeyboard(nSelected))
            return {32, inMenu ? 41 : (nChecked ? 33 : 31)};
        if (nChecked)
            return {58, inMenu ? -1 : 36};
        return {-1, -1};
    }
    // The item that owns an open submenu looks like a tab joined to it.
    if (bPopuped)
        return {43, 30};
    if (const EnabledRow* row = Find(kEnabledStates, nChecked, nSelected, nPressed))
        return {row->border, row->fill};
    return {-1, -1};
}

void CQTKCommandBarsOfficeXPTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                 BOOL bChecked, BOOL bPopuped, int /*nBarType*/, int nBarPosition)
{
    const StateLook look = StateLookOf(bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarPosition);
    if (look.border < 0 && look.fill < 0)
        return;
    RectangleByIndex(pDC, rc, look.border, look.fill);
}

int CQTKCommandBarsOfficeXPTheme::TextColorIndexOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked,
                                                   BOOL bPopuped, int nBarType, int nBarPosition)
{
    if (nBarType == kPopupBar) {
        if (!bEnabled)
            return 35;
        return nSelected ? 45 : 44;
    }
    if (!bEnabled)
        return 60;
    if (bPopuped)
        return 46;
    if (nChecked && !nSelected && !nPressed)
        return 45;
    if (nPressed == 2 || nPressed == 3)
        return 47;
    if (nSelected && nPressed)
        return 47;
    if (nSelected)
        return nChecked ? 47 : 45;
    if (nPressed == 1)
        return 45;
    return nBarPosition == kPopupPosition ? 44 : 46;
}

COLORREF CQTKCommandBarsOfficeXPTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                                             BOOL bChecked, BOOL bPopuped, int nBarType,
                                                             int nBarPosition)
{
    return LookupColor(TextColorIndexOf(bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, nBarPosition));
}
