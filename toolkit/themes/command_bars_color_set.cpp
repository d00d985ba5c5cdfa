// The two Visual Studio 2012 tables, one row per member in declaration order.
#include "toolkit/themes/command_bars_color_set.h"

namespace
{
// The all-ones COLORREF. WriteTable passes it to SetCustomValue like any other entry, and the
// header's contract is that -1 leaves the member unset. kDark uses it only for the two spare
// members; kLight uses it for the three edit-text members and the two spares.
const COLORREF kUnset = COLORREF(-1);

// Row i is written to Member(i), so this table must follow Member's order exactly. Its size is
// fixed at ColorCount: an extra entry fails to compile, but a missing one is zero-filled and
// silently becomes RGB(0, 0, 0) for the last member. The entries add up to
// 4+4+4+4+3+2+4+4+5+5+5+5+2+3 = 54.
const COLORREF kDark[CQTKCommandBarsColorSet::ColorCount] = {
    RGB(45, 45, 48),    RGB(45, 45, 48),    RGB(70, 70, 74),    RGB(241, 241, 241),  // Workspace..Text
    RGB(241, 241, 241), RGB(241, 241, 241), RGB(51, 51, 55),    RGB(27, 27, 28),     // MenuText..MenuBack
    RGB(62, 62, 64),    RGB(0, 122, 204),   RGB(50, 153, 255),  RGB(0, 122, 204),    // borders
    RGB(62, 62, 64),    RGB(1, 120, 208),   RGB(45, 45, 48),    RGB(0, 122, 204),    // backs
    RGB(255, 255, 255), RGB(153, 153, 153), RGB(255, 255, 255),                      // edit texts
    kUnset,             kUnset,                                                      // spare
    RGB(153, 153, 153), RGB(241, 241, 241), RGB(241, 241, 241), RGB(67, 67, 70),     // menu check borders
    RGB(45, 45, 48),    RGB(62, 62, 64),    RGB(62, 62, 64),    RGB(45, 45, 48),     // menu check backs
    RGB(67, 67, 70),    RGB(45, 45, 48),    RGB(45, 45, 48),    RGB(45, 45, 48),    RGB(67, 67, 70),    // disabled
    RGB(67, 67, 70),    RGB(51, 51, 55),    RGB(51, 51, 51),    RGB(51, 51, 51),    RGB(153, 153, 153), // normal
    RGB(67, 67, 70),    RGB(63, 63, 70),    RGB(0, 122, 204),   RGB(31, 31, 32),    RGB(0, 122, 204),   // highlighted
    RGB(67, 67, 70),    RGB(63, 63, 70),    RGB(63, 63, 70),    RGB(0, 122, 204),   RGB(255, 255, 255), // dropped
    RGB(35, 34, 36),    RGB(72, 71, 73),                                             // separator
    RGB(153, 153, 153), RGB(255, 255, 255), RGB(0, 122, 204),                        // glyphs
};

// Same order as kDark, so the trailing comments there name these rows too; the fifth and sixth
// rows hold the edit-text and spare members.
const COLORREF kLight[CQTKCommandBarsColorSet::ColorCount] = {
    RGB(239, 239, 242), RGB(239, 239, 242), RGB(153, 153, 153), RGB(30, 30, 30),
    RGB(30, 30, 30),    RGB(30, 30, 30),    RGB(204, 206, 219), RGB(231, 232, 236),
    RGB(254, 254, 254), RGB(0, 122, 204),   RGB(50, 153, 255),  RGB(0, 122, 204),
    RGB(254, 254, 254), RGB(0, 122, 204),   RGB(240, 239, 241), RGB(0, 122, 204),
    kUnset,             kUnset,             kUnset,
    kUnset,             kUnset,
    RGB(113, 113, 113), RGB(30, 30, 30),    RGB(30, 30, 30),    RGB(198, 198, 198),
    RGB(239, 239, 242), RGB(254, 254, 254), RGB(254, 254, 254), RGB(239, 239, 242),
    RGB(198, 198, 198), RGB(239, 239, 242), RGB(239, 239, 242), RGB(239, 239, 242), RGB(198, 198, 198),
    RGB(219, 221, 230), RGB(252, 252, 252), RGB(252, 252, 252), RGB(252, 252, 252), RGB(113, 113, 113),
    RGB(219, 221, 230), RGB(255, 255, 255), RGB(0, 122, 204),   RGB(222, 223, 232), RGB(0, 122, 204),
    RGB(219, 221, 230), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 122, 204),   RGB(255, 255, 255),
    RGB(205, 208, 214), RGB(247, 246, 248),
    RGB(113, 113, 113), RGB(255, 255, 255), RGB(0, 122, 204),
};
}  // namespace

// Maps a table index to its member by building the 54 addresses in declaration order on every
// call; the index-to-member pairing used by WriteTable rests on this list alone.
CQTKPaintManagerColor* CQTKCommandBarsColorSet::Member(int nIndex)
{
    // 8+4+4+3+2+4+4+5+5+5+5+2+3 = 54 entries, one per ColorCount slot; an added member needs a
    // slot here, in both tables and in ColorCount.
    CQTKPaintManagerColor* members[ColorCount] = {
        &Workspace, &Back, &Gripper, &Text, &MenuText, &CheckedText, &MenuBorder, &MenuBack,
        &HighlightBorder, &PushedBorder, &CheckedBorder, &PopupButtonBorder,
        &HighlightBack, &PushedBack, &CheckedBack, &PopupButtonBack,
        &EditText, &EditTextDisabled, &EditTextHighlight, &Spare1, &Spare2,
        &MenuCheckBorder, &MenuCheckBorderHighlight, &MenuCheckBorderPushed, &MenuCheckBorderDisabled,
        &MenuCheckBack, &MenuCheckBackHighlight, &MenuCheckBackPushed, &MenuCheckBackDisabled,
        &EditBorderDisabled, &EditBackDisabled, &EditSeparatorDisabled, &EditButtonBackDisabled, &EditGlyphDisabled,
        &EditBorder, &EditBack, &EditSeparator, &EditButtonBack, &EditGlyph,
        &EditBorderHighlight, &EditBackHighlight, &EditSeparatorHighlight, &EditButtonBackHighlight,
        &EditGlyphHighlight,
        &EditBorderDropped, &EditBackDropped, &EditSeparatorDropped, &EditButtonBackDropped, &EditGlyphDropped,
        &SeparatorDark, &SeparatorLight,
        &Glyph, &GlyphPushed, &GlyphHighlight,
    };
    // Indexes outside 0..53 (for example -1 or 54) give null instead of reading past the array.
    return nIndex >= 0 && nIndex < ColorCount ? members[nIndex] : nullptr;
}

void CQTKCommandBarsColorSet::WriteTable(const COLORREF (&table)[ColorCount])
{
    // i runs over 0..ColorCount-1 only, so Member never returns null here; each call rebuilds
    // Member's address array.
    for (int i = 0; i < ColorCount; ++i)
        Member(i)->SetCustomValue(table[i]);
}

void CQTKCommandBarsColorSetVisualStudio2012Dark::RefreshColors()
{
    // Every refresh rewrites all 54 custom values from the fixed table; nothing is read from the
    // style INI.
    WriteTable(kDark);
}

void CQTKCommandBarsColorSetVisualStudio2012Light::RefreshColors()
{
    // Same as the dark set, with the light table.
    WriteTable(kLight);
}
