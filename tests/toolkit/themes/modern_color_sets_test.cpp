// The state colour sets and the Visual Studio 2012 tables: every key's default and reading, the
// colour syntax, overrides across refreshes, and the two fixed tables.
#include <gtest/gtest.h>

#include "modern_test_support.h"
#include "toolkit/themes/command_bars_color_set.h"
#include "toolkit/themes/office2013_theme.h"

namespace
{
// Every row names a member of this theme class.
typedef CQTKCommandBarsOffice2013Theme Theme;
// Returns a reference to one colour member of a theme, so a table row can name any member, however
// deeply nested, through a plain function pointer.
typedef CQTKPaintManagerColor& (*Member)(Theme&);

// One style key: its section and key name, the theme member it fills, and that member's value when
// no style is loaded.
struct KeyRow
{
    LPCWSTR section, key;
    Member member;
    COLORREF byDefault;
};

// Wraps a member path in a lambda with no captures, which converts implicitly to the Member
// function-pointer type; both macros are undefined right after the table.
#define M(expr) [](Theme& t) -> CQTKPaintManagerColor& { return t.expr; }
// The 18 button keys; only the checked-and-highlighted fill and border differ between sections.
#define BUTTON_ROWS(set, sec, backCheckedHot, borderCheckedHot)                                   \
    {sec, L"ButtonText", M(set.ButtonText), RGB(68, 68, 68)},                                     \
    {sec, L"ButtonTextHighlight", M(set.ButtonTextHighlight), RGB(68, 68, 68)},                   \
    {sec, L"ButtonTextPushed", M(set.ButtonTextPushed), RGB(68, 68, 68)},                         \
    {sec, L"ButtonTextChecked", M(set.ButtonTextChecked), RGB(68, 68, 68)},                       \
    {sec, L"ButtonTextCheckedHighlight", M(set.ButtonTextCheckedHighlight), RGB(68, 68, 68)},     \
    {sec, L"ButtonTextDisabled", M(set.ButtonTextDisabled), RGB(177, 177, 177)},                  \
    {sec, L"ButtonBack", M(set.ButtonBack), RGB(255, 255, 255)},                                  \
    {sec, L"ButtonBackHighlight", M(set.ButtonBackHighlight), RGB(213, 225, 242)},                \
    {sec, L"ButtonBackPushed", M(set.ButtonBackPushed), RGB(163, 189, 227)},                      \
    {sec, L"ButtonBackChecked", M(set.ButtonBackChecked), RGB(194, 213, 242)},                    \
    {sec, L"ButtonBackCheckedHighlight", M(set.ButtonBackCheckedHighlight), backCheckedHot},      \
    {sec, L"ButtonBackDisabled", M(set.ButtonBackDisabled), RGB(238, 238, 238)},                  \
    {sec, L"ButtonBorder", M(set.ButtonBorder), RGB(255, 255, 255)},                              \
    {sec, L"ButtonBorderHighlight", M(set.ButtonBorderHighlight), RGB(213, 225, 242)},            \
    {sec, L"ButtonBorderPushed", M(set.ButtonBorderPushed), RGB(163, 189, 227)},                  \
    {sec, L"ButtonBorderChecked", M(set.ButtonBorderChecked), RGB(194, 213, 242)},                \
    {sec, L"ButtonBorderCheckedHighlight", M(set.ButtonBorderCheckedHighlight), borderCheckedHot}, \
    {sec, L"ButtonBorderDisabled", M(set.ButtonBorderDisabled), RGB(192, 193, 194)}

// The Menu section passes RGB(194, 213, 242) for both checked-and-highlighted slots while Ribbon
// and Toolbar pass RGB(213, 225, 242) and RGB(163, 189, 227); key names such as Back recur across
// sections, so a row is told apart by section and key together, and the two GripperFloating rows
// fill theme-level caption members rather than members of m_csToolbar.
const KeyRow kRows[] = {
    BUTTON_ROWS(m_csMenu, L"CommandBars.Menu", RGB(194, 213, 242), RGB(194, 213, 242)),
    {L"CommandBars.Menu", L"Back", M(m_csMenu.Back), RGB(255, 255, 255)},
    {L"CommandBars.Menu", L"Border", M(m_csMenu.Border), RGB(212, 212, 212)},
    {L"CommandBars.Menu", L"Gripper", M(m_csMenu.Gripper), RGB(255, 255, 255)},
    {L"CommandBars.Menu", L"SeparatorDark", M(m_csMenu.Separator.clrDark), RGB(225, 225, 225)},
    {L"CommandBars.Menu", L"SeparatorLight", M(m_csMenu.Separator.clrLight), RGB(255, 255, 255)},
    BUTTON_ROWS(m_csRibbon, L"CommandBars.Ribbon", RGB(213, 225, 242), RGB(163, 189, 227)),
    {L"CommandBars.Ribbon", L"TabTextInactive", M(m_csRibbon.TabTextInactive), RGB(68, 68, 68)},
    {L"CommandBars.Ribbon", L"TabBackInactive", M(m_csRibbon.TabBackInactive), RGB(255, 255, 255)},
    BUTTON_ROWS(m_csToolbar, L"CommandBars.Toolbar", RGB(213, 225, 242), RGB(163, 189, 227)),
    {L"CommandBars.Toolbar", L"Back", M(m_csToolbar.Back), RGB(255, 255, 255)},
    {L"CommandBars.Toolbar", L"Border", M(m_csToolbar.Border), RGB(225, 225, 225)},
    {L"CommandBars.Toolbar", L"BorderEdit", M(m_csToolbar.BorderEdit), RGB(166, 172, 181)},
    {L"CommandBars.Toolbar", L"Gripper", M(m_csToolbar.Gripper), RGB(166, 172, 181)},
    {L"CommandBars.Toolbar", L"DisabledIcon", M(m_csToolbar.DisabledIcon), RGB(212, 212, 212)},
    {L"CommandBars.Toolbar", L"SeparatorDark", M(m_csToolbar.Separator.clrDark), RGB(225, 225, 225)},
    {L"CommandBars.Toolbar", L"SeparatorLight", M(m_csToolbar.Separator.clrLight), RGB(255, 255, 255)},
    {L"CommandBars.Toolbar", L"ActiveBack", M(m_csToolbar.ActiveBack), RGB(239, 244, 249)},
    {L"CommandBars.Toolbar", L"InactiveBack", M(m_csToolbar.InactiveBack), RGB(243, 243, 243)},
    {L"CommandBars.Toolbar", L"ActiveBorder", M(m_csToolbar.ActiveBorder), RGB(239, 244, 249)},
    {L"CommandBars.Toolbar", L"InactiveBorder", M(m_csToolbar.InactiveBorder), RGB(243, 243, 243)},
    {L"CommandBars.Toolbar", L"GripperFloating", M(m_clrCaptionBackColor), RGB(255, 255, 255)},
    {L"CommandBars.Toolbar", L"GripperFloatingText", M(m_clrCaptionTextColor), RGB(68, 68, 68)},
    {L"CommandBars.MenuTitleBar", L"Text", M(m_csMenuTitleBar.Text), RGB(64, 86, 141)},
    {L"CommandBars.MenuTitleBar", L"TextInactive", M(m_csMenuTitleBar.TextInactive), RGB(163, 171, 202)},
    {L"CommandBars.MenuTitleBar", L"TextBack", M(m_csMenuTitleBar.TextBack), RGB(217, 224, 248)},
    {L"CommandBars.MenuTitleBar", L"TextBackInactive", M(m_csMenuTitleBar.TextBackInactive), RGB(217, 224, 248)},
    {L"CommandBars", L"CheckMark", M(m_csCheckMark.CheckMark), RGB(68, 68, 68)},
    {L"CommandBars", L"CheckMarkHighlight", M(m_csCheckMark.CheckMarkHighlight), RGB(68, 68, 68)},
    {L"CommandBars", L"CheckMarkPushed", M(m_csCheckMark.CheckMarkPushed), RGB(68, 68, 68)},
    {L"CommandBars", L"CheckMarkDisabled", M(m_csCheckMark.CheckMarkDisabled), RGB(177, 177, 177)},
    {L"CommandBars", L"CheckMarkBack", M(m_csCheckMark.CheckMarkBack), RGB(255, 255, 255)},
    {L"CommandBars", L"CheckMarkBackHighlight", M(m_csCheckMark.CheckMarkBackHighlight), RGB(213, 225, 242)},
    {L"CommandBars", L"CheckMarkBackPushed", M(m_csCheckMark.CheckMarkBackPushed), RGB(163, 189, 227)},
    {L"CommandBars", L"CheckMarkBackDisabled", M(m_csCheckMark.CheckMarkBackDisabled), RGB(238, 238, 238)},
    {L"CommandBars", L"ComboBoxBack", M(m_csComboBox.ComboBoxBack), RGB(255, 255, 255)},
    {L"CommandBars", L"ComboBoxBackHighlight", M(m_csComboBox.ComboBoxBackHighlight), RGB(255, 255, 255)},
    {L"CommandBars", L"ComboBoxBackDropped", M(m_csComboBox.ComboBoxBackDropped), RGB(255, 255, 255)},
    {L"CommandBars", L"ComboBoxBackDisabled", M(m_csComboBox.ComboBoxBackDisabled), RGB(255, 255, 255)},
    {L"CommandBars", L"ComboBoxBorder", M(m_csComboBox.ComboBoxBorder), RGB(171, 171, 171)},
    {L"CommandBars", L"ComboBoxBorderHighlight", M(m_csComboBox.ComboBoxBorderHighlight), RGB(163, 189, 227)},
    {L"CommandBars", L"ComboBoxBorderDropped", M(m_csComboBox.ComboBoxBorderDropped), RGB(163, 189, 227)},
    {L"CommandBars", L"ComboBoxBorderDisabled", M(m_csComboBox.ComboBoxBorderDisabled), RGB(225, 225, 225)},
    {L"CommandBars", L"DropDownBack", M(m_csComboBox.DropDownBack), RGB(255, 255, 255)},
    {L"CommandBars", L"DropDownBackHighlight", M(m_csComboBox.DropDownBackHighlight), RGB(213, 225, 242)},
    {L"CommandBars", L"DropDownBackDropped", M(m_csComboBox.DropDownBackDropped), RGB(163, 189, 227)},
    {L"CommandBars", L"DropDownBackDisabled", M(m_csComboBox.DropDownBackDisabled), RGB(253, 253, 253)},
    {L"CommandBars", L"DropDownBorder", M(m_csComboBox.DropDownBorder), RGB(255, 255, 255)},
    {L"CommandBars", L"DropDownBorderHighlight", M(m_csComboBox.DropDownBorderHighlight), RGB(163, 189, 227)},
    {L"CommandBars", L"DropDownBorderDropped", M(m_csComboBox.DropDownBorderDropped), RGB(163, 189, 227)},
    {L"CommandBars", L"DropDownBorderDisabled", M(m_csComboBox.DropDownBorderDisabled), RGB(255, 255, 255)},
    {L"CommandBars", L"DropDownMarker", M(m_csComboBox.DropDownMarker), RGB(119, 119, 119)},
    {L"CommandBars", L"DropDownMarkerHighlight", M(m_csComboBox.DropDownMarkerHighlight), RGB(68, 68, 68)},
    {L"CommandBars", L"DropDownMarkerDropped", M(m_csComboBox.DropDownMarkerDropped), RGB(68, 68, 68)},
    {L"CommandBars", L"DropDownMarkerDisabled", M(m_csComboBox.DropDownMarkerDisabled), RGB(198, 198, 198)},
    {L"CommandBars.CheckBox", L"Mark", M(m_csCheckBox.Mark), RGB(139, 139, 139)},
    {L"CommandBars.CheckBox", L"MarkPushed", M(m_csCheckBox.MarkPushed), RGB(15, 20, 24)},
    {L"CommandBars.CheckBox", L"MarkHighlight", M(m_csCheckBox.MarkHighlight), RGB(67, 75, 80)},
    {L"CommandBars.CheckBox", L"MarkDisabled", M(m_csCheckBox.MarkDisabled), RGB(198, 198, 198)},
    {L"CommandBars.CheckBox", L"Back", M(m_csCheckBox.Back), RGB(253, 253, 253)},
    {L"CommandBars.CheckBox", L"BackPushed", M(m_csCheckBox.BackPushed), RGB(163, 189, 227)},
    {L"CommandBars.CheckBox", L"BackHighlight", M(m_csCheckBox.BackHighlight), RGB(213, 225, 242)},
    {L"CommandBars.CheckBox", L"BackDisabled", M(m_csCheckBox.BackDisabled), RGB(253, 253, 253)},
    {L"CommandBars.CheckBox", L"Border", M(m_csCheckBox.Border), RGB(171, 171, 171)},
    {L"CommandBars.CheckBox", L"BorderPushed", M(m_csCheckBox.BorderPushed), RGB(163, 189, 227)},
    {L"CommandBars.CheckBox", L"BorderHighlight", M(m_csCheckBox.BorderHighlight), RGB(163, 189, 227)},
    {L"CommandBars.CheckBox", L"BorderDisabled", M(m_csCheckBox.BorderDisabled), RGB(225, 225, 225)},
    {L"CommandBars", L"Back", M(m_clrBack), RGB(255, 255, 255)},
    {L"CommandBars", L"WorkspaceDark", M(m_grcWorkspace.clrDark), RGB(240, 240, 240)},
    {L"CommandBars", L"WorkspaceLight", M(m_grcWorkspace.clrLight), RGB(255, 255, 255)},
    {L"CommandBars", L"Glyph", M(m_clrGlyph), RGB(119, 119, 119)},
    {L"CommandBars", L"GlyphHighlight", M(m_clrGlyphHighlight), RGB(68, 68, 68)},
    {L"CommandBars", L"GlyphPushed", M(m_clrGlyphPushed), RGB(68, 68, 68)},
    {L"CommandBars", L"GlyphDisabled", M(m_clrGlyphDisabled), RGB(177, 177, 177)},
    {L"CommandBars", L"EditText", M(m_clrEditTextColor), RGB(0, 0, 0)},
    {L"CommandBars", L"EditTextHighlight", M(m_clrEditTextHighlightColor), RGB(0, 0, 0)},
    {L"CommandBars", L"EditTextDisabled", M(m_clrEditTextDisabledColor), RGB(152, 152, 152)},
};
#undef BUTTON_ROWS
#undef M

// Builds "section/key" in narrow characters for SCOPED_TRACE, so a failing row is named; AfxW2A
// converts the wide names.
std::string Name(const KeyRow& row)
{
    return std::string(AfxW2A(row.section).GetString()) + "/" + AfxW2A(row.key).GetString();
}
}  // namespace

TEST(StateColorSets, WithoutAStyleEveryMemberHoldsItsDefault)
{
    // No style is loaded here, so only built-in defaults can reach the members; release takes pm
    // right after creation.
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    for (const KeyRow& row : kRows) {
        SCOPED_TRACE(Name(row));
        // The standard value and the effective colour both equal the default, so no custom value
        // masks the default after creation.
        EXPECT_EQ(Hex(row.byDefault), Hex(row.member(*pm).m_clrStandardValue));
        EXPECT_EQ(Hex(row.byDefault), Hex(row.member(*pm)));
    }
    // The frame font and caption-button colours have no row in kRows and are checked here against
    // their own defaults.
    EXPECT_EQ(Hex(RGB(38, 38, 38)), Hex(pm->m_clrActiveFontColor));
    EXPECT_EQ(Hex(RGB(38, 38, 38)), Hex(pm->m_clrInactiveFontColor));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(pm->m_clrCaptionButtonHotBackgroundColor));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(pm->m_clrCaptionButtonPressedBackgroundColor));
}

TEST(StateColorSets, EveryKeyFillsTheMemberOfItsNameFromTheStyle)
{
    // The style is loaded before the theme exists, so creation alone must read it.
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    for (const KeyRow& row : kRows) {
        SCOPED_TRACE(Name(row));
        EXPECT_EQ(Hex(ModernKeyColor(row.section, row.key)), Hex(row.member(*pm)));
        // -1 marks an unset custom value; loading the style writes only standard values.
        EXPECT_EQ(COLORREF(-1), row.member(*pm).m_clrCustomValue) << "the style writes the standard value only";
    }
    // These four come from the CommandBars.Frame section, which no row of kRows covers.
    EXPECT_EQ(Hex(ModernKeyColor(L"CommandBars.Frame", L"ActiveFontColor")), Hex(pm->m_clrActiveFontColor));
    EXPECT_EQ(Hex(ModernKeyColor(L"CommandBars.Frame", L"InactiveFontColor")), Hex(pm->m_clrInactiveFontColor));
    EXPECT_EQ(Hex(ModernKeyColor(L"CommandBars.Frame", L"CaptionButtonHotBackgroundColor")),
              Hex(pm->m_clrCaptionButtonHotBackgroundColor));
    EXPECT_EQ(Hex(ModernKeyColor(L"CommandBars.Frame", L"CaptionButtonPressedBackgroundColor")),
              Hex(pm->m_clrCaptionButtonPressedBackgroundColor));
}

TEST(StateColorSets, ValueTextsFollowTheColourSyntax)
{
    struct Case
    {
        // ini names the fixture for one case; text is only the trace label for the ButtonText
        // value it holds.
        LPCWSTR ini;
        const char* text;
        COLORREF expected;
    } cases[] = {
        {L"PARSE0_INI", "0 128 255", RGB(0, 128, 255)},
        {L"PARSE1_INI", "0x10 0 010", RGB(16, 0, 8)},
        {L"PARSE2_INI", "256 0 0 (low 8 bits)", RGB(0, 0, 0)},
        {L"PARSE3_INI", "two numbers", RGB(0, 0, 0)},
        {L"PARSE4_INI", "three numbers and trailing text", RGB(0, 0, 0)},
        {L"PARSE5_INI", "empty: the default", RGB(68, 68, 68)},
        {L"PARSE6_INI", "-1: no colour", COLORREF(-1)},
    };
    // "0x10 0 010" gives 16, 0, 8, so hex and leading-zero octal forms are read; 256 keeps its low
    // 8 bits, 256 & 0xFF = 0; two numbers or trailing text give black, not the default; only an
    // empty value keeps the default 68, 68, 68; "-1" yields COLORREF(-1), no colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ModernStyle style(c.ini);
        // A bare toolbar set rather than a whole theme, refreshed once the case's style is loaded;
        // ButtonText is the key each fixture varies.
        CQTKColorSetStateToolbar toolbar;
        toolbar.RefreshColors();
        EXPECT_EQ(Hex(c.expected), Hex(toolbar.ButtonText));
        // The other keys of the section are missing from this style: their defaults hold.
        EXPECT_EQ(Hex(RGB(213, 225, 242)), Hex(toolbar.ButtonBackHighlight));
    }
}

TEST(StateColorSets, AnOverrideSurvivesARefreshWithAnotherStyle)
{
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    // Overrides set while no style is loaded, before the refresh that reads one.
    pm->m_csToolbar.ButtonBackHighlight.SetCustomValue(RGB(1, 200, 3));
    pm->m_csCheckBox.Mark.SetCustomValue(RGB(4, 5, 200));
    ModernStyle style;
    // The refresh rewrites standard values from the style but leaves custom values, so the toolbar
    // override stays effective while its standard value follows the style.
    pm->RefreshMetrics();
    EXPECT_EQ(Hex(RGB(1, 200, 3)), Hex(pm->m_csToolbar.ButtonBackHighlight));
    EXPECT_EQ(Hex(ModernKeyColor(L"CommandBars.Toolbar", L"ButtonBackHighlight")),
              Hex(pm->m_csToolbar.ButtonBackHighlight.m_clrStandardValue));
    EXPECT_EQ(Hex(RGB(4, 5, 200)), Hex(pm->m_csCheckBox.Mark));
    // ...and reaches the colour table, which draws the highlight of the inherited operations.
    EXPECT_EQ(Hex(RGB(1, 200, 3)), Hex(pm->LookupColor(31)));
}

TEST(StateColorSets, TheMenuTitleBarLeavesItsButtonColoursUnset)
{
    ModernStyle style;
    // Refreshed with the style loaded, yet all 18 button colours stay -1 in standard and custom
    // value alike, while the title-bar keys such as Text are read.
    CQTKColorSetStateMenuTitleBar set;
    set.RefreshColors();
    const CQTKPaintManagerColor* buttons[] = {
        &set.ButtonText, &set.ButtonTextHighlight, &set.ButtonTextPushed, &set.ButtonTextDisabled,
        &set.ButtonTextChecked, &set.ButtonTextCheckedHighlight, &set.ButtonBack, &set.ButtonBackHighlight,
        &set.ButtonBackPushed, &set.ButtonBackDisabled, &set.ButtonBackChecked, &set.ButtonBackCheckedHighlight,
        &set.ButtonBorder, &set.ButtonBorderHighlight, &set.ButtonBorderPushed, &set.ButtonBorderDisabled,
        &set.ButtonBorderChecked, &set.ButtonBorderCheckedHighlight,
    };
    for (const CQTKPaintManagerColor* c : buttons) {
        EXPECT_EQ(COLORREF(-1), c->m_clrStandardValue);
        EXPECT_EQ(COLORREF(-1), c->m_clrCustomValue);
    }
    EXPECT_EQ(Hex(ModernKeyColor(L"CommandBars.MenuTitleBar", L"Text")), Hex(set.Text));
    // MFC runtime-class checks: the set counts as a CQTKColorSetStateButton but not as a
    // CQTKColorSetStateMenu.
    EXPECT_TRUE(set.IsKindOf(RUNTIME_CLASS(CQTKColorSetStateButton)));
    EXPECT_FALSE(set.IsKindOf(RUNTIME_CLASS(CQTKColorSetStateMenu)));
}

TEST(CommandBarsColorSet, TheTwoVisualStudio2012TablesHoldTheirColoursAsOverrides)
{
    // No style is loaded in this test, so the colours checked come from the classes' own tables.
    CQTKCommandBarsColorSetVisualStudio2012Dark dark;
    CQTKCommandBarsColorSetVisualStudio2012Light light;
    CQTKCommandBarsColorSet plain;
    dark.RefreshColors();
    light.RefreshColors();
    plain.RefreshColors();
    // A sample typed from the tables.
    struct Sample
    {
        const char* name;
        // References bound to the same-named member in each set, so the checks read what each
        // refresh wrote.
        CQTKPaintManagerColor &d, &l;
        COLORREF dark, light;
    } samples[] = {
        {"Workspace", dark.Workspace, light.Workspace, RGB(45, 45, 48), RGB(239, 239, 242)},
        {"MenuBack", dark.MenuBack, light.MenuBack, RGB(27, 27, 28), RGB(231, 232, 236)},
        {"PushedBack", dark.PushedBack, light.PushedBack, RGB(1, 120, 208), RGB(0, 122, 204)},
        {"CheckedBack", dark.CheckedBack, light.CheckedBack, RGB(45, 45, 48), RGB(240, 239, 241)},
        {"EditTextDisabled", dark.EditTextDisabled, light.EditTextDisabled, RGB(153, 153, 153), COLORREF(-1)},
        {"MenuCheckBorderDisabled", dark.MenuCheckBorderDisabled, light.MenuCheckBorderDisabled, RGB(67, 67, 70),
         RGB(198, 198, 198)},
        {"EditButtonBackHighlight", dark.EditButtonBackHighlight, light.EditButtonBackHighlight, RGB(31, 31, 32),
         RGB(222, 223, 232)},
        {"EditGlyphDropped", dark.EditGlyphDropped, light.EditGlyphDropped, RGB(255, 255, 255), RGB(255, 255, 255)},
        {"SeparatorLight", dark.SeparatorLight, light.SeparatorLight, RGB(72, 71, 73), RGB(247, 246, 248)},
        {"GlyphHighlight", dark.GlyphHighlight, light.GlyphHighlight, RGB(0, 122, 204), RGB(0, 122, 204)},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Hex(s.dark), Hex(s.d));
        EXPECT_EQ(Hex(s.light), Hex(s.l));
    }
    // Light leaves the three edit texts unset; the spares are unset in both; the base writes none.
    EXPECT_EQ(COLORREF(-1), light.EditText.GetEffective());
    EXPECT_EQ(COLORREF(-1), light.EditTextDisabled.GetEffective());
    EXPECT_EQ(COLORREF(-1), light.EditTextHighlight.GetEffective());
    // Dark does write EditText, as white, while light leaves all three edit texts unset.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(dark.EditText));
    int darkUnset = 0, lightUnset = 0;
    // Member(i) walks every colour slot by index, 0 to ColorCount − 1.
    for (int i = 0; i < CQTKCommandBarsColorSet::ColorCount; ++i) {
        SCOPED_TRACE(i);
        // Dark's standard values stay -1 for every slot, so each colour in its table is held as a
        // custom value.
        EXPECT_EQ(COLORREF(-1), dark.Member(i)->m_clrStandardValue) << "written as overrides";
        EXPECT_EQ(COLORREF(-1), plain.Member(i)->GetEffective());
        // Each comparison adds 1 when the slot's effective colour is unset and 0 otherwise.
        darkUnset += dark.Member(i)->GetEffective() == COLORREF(-1);
        lightUnset += light.Member(i)->GetEffective() == COLORREF(-1);
    }
    EXPECT_EQ(2, darkUnset) << "only the spares";
    EXPECT_EQ(5, lightUnset) << "the spares and the three edit texts";
    // An index equal to ColorCount is one past the last slot and gives nullptr rather than a
    // member.
    EXPECT_EQ(nullptr, dark.Member(CQTKCommandBarsColorSet::ColorCount));
}
