// The flat ribbon look over the fixtures of fixtures/make_ribbon_flat_fixtures.py: its colours
// with and without a style ini, the context colour table, the "Theme.Colors" brushes, the
// backstage legibility rule, the background picture's name and placement, and the GDI-drawn tabs,
// tab row, contextual headers, caption and system button.
#include <gtest/gtest.h>

#include <string>

#include "ribbon_flat_fixture_colors.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/ribbon_flat_theme_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_flat_test;

namespace
{
// A reader of one colour from a look; each row of kColourRows fills it with a captureless lambda,
// which converts to this plain function pointer, so a row carries its own way of reaching a field,
// a table cell or a tab colour cell.
typedef COLORREF (*FieldOf)(CQTKRibbonOffice2013Theme* pTheme);

// Takes a pointer to one CQTKPaintManagerColor member of the tab colour set and returns that
// cell's effective colour, so the colour rows can check the cells the look overrides the same way
// they check the look's own fields.
COLORREF TabCell(CQTKRibbonOffice2013Theme* pTheme, CQTKPaintManagerColor CQTKTabPaintManagerColorSet::*cell)
{
    // The colour set is fetched from the tab paint manager at each call, so a row reads whatever
    // the tab strip holds at that moment, including after its own refresh later in the test.
    return (pTheme->GetTabPaintManager()->GetColorSet()->*cell).GetEffective();
}

// Every colour the look reads, with its default, as the look keeps it.
const struct ColourRow
{
    // The ini section and key that IniColor reads for the value the look must show when it is made
    // under the fixture style ini.
    const wchar_t* section;
    // One key may feed more than one field: ButtonBackNormal is expected both in the backstage
    // left colour and in the backstage button back.
    const wchar_t* key;
    // The colour the look must hold when it is made with no style ini at all.
    COLORREF clrDefault;
    // The accessor that returns the look's own copy of the colour.
    FieldOf field;
} kColourRows[] = {
    {L"CommandBars.Ribbon", L"RibbonFace", RGB(243, 243, 243), [](CQTKRibbonOffice2013Theme* t) { return t->RibbonFace; }},
    {L"CommandBars.Ribbon", L"RibbonBorder", RGB(171, 171, 171), [](CQTKRibbonOffice2013Theme* t) { return t->RibbonBorder; }},
    {L"CommandBars.Ribbon", L"RibbonInactiveFace", RGB(222, 222, 222),
     [](CQTKRibbonOffice2013Theme* t) { return t->RibbonInactiveFace; }},
    {L"CommandBars.Ribbon", L"RibbonInactiveFaceState", RGB(222, 222, 222),
     [](CQTKRibbonOffice2013Theme* t) { return t->RibbonInactiveFaceState; }},
    {L"CommandBars.Ribbon", L"MinimizedFrameEdgeShadow", RGB(243, 243, 243),
     [](CQTKRibbonOffice2013Theme* t) { return t->MinimizedFrameEdgeShadow; }},
    {L"CommandBars.Ribbon", L"MinimizedFrameEdgeHighLight", RGB(243, 243, 243),
     [](CQTKRibbonOffice2013Theme* t) { return t->MinimizedFrameEdgeHighLight; }},
    {L"CommandBars.Ribbon", L"ControlGroupOption", RGB(119, 119, 119),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrOptionButtonGlyph; }},
    {L"CommandBars.Ribbon", L"GroupCaption", RGB(119, 119, 119),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrGroupCaptionText; }},
    {L"CommandBars.Ribbon", L"TabBackInactiveState", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->TabBackInactiveState; }},
    {L"CommandBars.Toolbar", L"ButtonText", RGB(38, 38, 38),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrQuickAccessGlyphBelow; }},
    {L"CommandBars.Frame", L"ActiveFontColor", RGB(38, 38, 38),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrQuickAccessGlyph; }},
    {L"CommandBars.Frame", L"InactiveFontColor", RGB(38, 38, 38),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrInactiveText; }},
    {L"CommandBars.Frame", L"CaptionButtonHotBackgroundColor", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrQuickAccessHotBack; }},
    {L"CommandBars.Frame", L"CaptionButtonPressedBackgroundColor", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrQuickAccessPressedBack; }},
    {L"CommandBars.Ribbon.Backstage", L"ButtonBackNormal", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrBackstageLeft; }},
    {L"CommandBars.Ribbon.Backstage", L"ButtonBackNormal", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrBackstageButtonBack; }},
    {L"CommandBars.Ribbon.Backstage", L"PageBackground", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrBackstagePage; }},
    {L"CommandBars.Ribbon.Backstage", L"ButtonBackHighlighted", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_clrBackstageButtonBackHot; }},
    {L"CommandBars.Ribbon", L"RibbonTabDelimeter", RGB(225, 225, 225),
     [](CQTKRibbonOffice2013Theme* t) { return t->RibbonTabDelimeter; }},
    // The tab colour set's cells.
    {L"CommandBars.Ribbon", L"TabBackInactive", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return TabCell(t, &CQTKTabPaintManagerColorSet::ButtonNormal); }},
    {L"CommandBars.Ribbon", L"TabBackHighlighted", RGB(255, 255, 255),
     [](CQTKRibbonOffice2013Theme* t) { return TabCell(t, &CQTKTabPaintManagerColorSet::ButtonHighlighted); }},
    {L"CommandBars.Ribbon", L"TabTextInactive", RGB(38, 38, 38),
     [](CQTKRibbonOffice2013Theme* t) { return TabCell(t, &CQTKTabPaintManagerColorSet::Text); }},
    {L"CommandBars.Ribbon", L"TabTextHighlighted", RGB(0, 114, 198),
     [](CQTKRibbonOffice2013Theme* t) { return TabCell(t, &CQTKTabPaintManagerColorSet::TextHighlighted); }},
    {L"CommandBars.Ribbon", L"TabTextSelected", RGB(0, 114, 198),
     [](CQTKRibbonOffice2013Theme* t) { return TabCell(t, &CQTKTabPaintManagerColorSet::TextSelected); }},
    // Two entries of the context table.
    {L"CommandBars.Ribbon.TabContext", L"ColorNoneBack", RGB(243, 243, 243),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_contextColors[0].clrBack; }},
    {L"CommandBars.Ribbon.TabContext", L"ColorRedBorder", RGB(226, 101, 102),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_contextColors[4].clrBorder; }},
    {L"CommandBars.Ribbon.TabContext", L"ColorRedBack", RGB(248, 212, 212),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_contextColors[4].clrBack; }},
    {L"CommandBars.Ribbon.TabContext", L"ColorRedText", RGB(202, 90, 92),
     [](CQTKRibbonOffice2013Theme* t) { return t->m_contextColors[4].clrText; }},
};

// The cast yields null when the tab paint manager's colour set is not the ribbon's kind; the
// caller asserts against null before reading BackstageHidesSelection or Text.
CQTKRibbonTabColorSet* RibbonColorSet(CQTKRibbonOffice2013Theme* pTheme)
{
    return dynamic_cast<CQTKRibbonTabColorSet*>(pTheme->GetTabPaintManager()->GetColorSet());
}

// Resolves "Theme.Colors." plus the leaf name from the root of the look's markup extension, as
// markup would, and returns the brush colour only when the value is a solid colour brush.
COLORREF LeafColor(CQTKRibbonMarkupTheme* pTheme, const std::wstring& strLeaf)
{
    CQTKMarkupObject* pValue = pTheme->m_pMarkupContext->GetExtensionRoot()->ResolveValue(
        (L"Theme.Colors." + strLeaf).c_str());
    CQTKMarkupSolidColorBrush* pBrush = MarkupTypeCast<CQTKMarkupSolidColorBrush>(pValue);
    // The mask keeps the three RGB bytes, so a brush colour with its top byte set still equals an
    // RGB() value; COLORREF(-1) has its top byte set and so never equals a masked colour, which
    // makes it a clear answer for a missing or non-solid value.
    const COLORREF clr = pBrush ? (pBrush->GetColor() & 0x00FFFFFF) : COLORREF(-1);
    // The value is released whether or not the cast found a brush; the colour has already been
    // copied out by then.
    if (pValue)
        pValue->Release();
    return clr;
}
}  // namespace

// ---- Colours -----------------------------------------------------------------------------------

TEST_F(FlatThemeTest, ColoursAreTheDefaultsWithoutAnIniAndTheIniValuesWithOne)
{
    // The same rows are checked against two looks: one made with no style ini and one made under
    // the fixture ini.
    CQTKRibbonOffice2013Theme* pBare = MakeTheme(nullptr);
    CQTKRibbonOffice2013Theme* pStyled = MakeTheme(L"FLAT_STYLE_INI");
    // Each row must give its default on the bare look and the ini's value on the styled look, both
    // read through the same accessor.
    for (const ColourRow& row : kColourRows) {
        EXPECT_EQ(row.clrDefault, row.field(pBare)) << std::wstring(row.key).c_str() << " without an ini";
        EXPECT_EQ(IniColor(row.section, row.key), row.field(pStyled)) << std::wstring(row.key).c_str() << " with one";
    }
    // The caption height is 28 with no ini and the fixture's value with one; the null ribbon shows
    // the answer does not depend on a ribbon.
    EXPECT_EQ(28, pBare->GetRibbonCaptionHeight(nullptr));
    EXPECT_EQ(ribbon_flat_fixture::kIniCaptionHeight, pStyled->GetRibbonCaptionHeight(nullptr));
    // The bare look leaves the backstage image prefixes empty; the styled look reads both prefixes
    // from its ini.
    EXPECT_EQ(L"", pBare->m_strBackstageImagePrefixHot);
    EXPECT_EQ(L"HOTPREFIX", pStyled->m_strBackstageImagePrefixHot);
    EXPECT_EQ(L"NORMALPREFIX", pStyled->m_strBackstageImagePrefix);

    // The tab colours are the look's overrides: the tab strip refreshing its own colour set (which
    // writes the set's base values) leaves them as the look put them.
    pStyled->GetTabPaintManager()->RefreshMetrics();
    // The same rows again, after the tab strip's own RefreshMetrics: the tab cells must still hold
    // the ini values, so the look's overrides have to survive that refresh rather than being set
    // once and then overwritten.
    for (const ColourRow& row : kColourRows)
        EXPECT_EQ(IniColor(row.section, row.key), row.field(pStyled))
            << std::wstring(row.key).c_str() << " after the tab strip's own refresh";
}

// Checks ContextColors against every filled entry, two never-written entries and numbers outside
// the table.
TEST_F(FlatThemeTest, TheContextTableHoldsSevenColoursAndNoContextForAnyOtherNumber)
{
    // Made with no ini, so the expected table entries are the built-in defaults.
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    const struct
    {
        // The context number passed to ContextColors, the same number a tab keeps in ContextColor.
        int number;
        // The border, back and text colours, in that order, matching how the expected values are
        // compared below.
        QTKRibbonContextColors colors;
    } rows[] = {
        {0, {RGB(243, 243, 243), RGB(243, 243, 243), RGB(102, 102, 102)}},
        {1, {RGB(43, 87, 154), RGB(213, 225, 242), RGB(62, 109, 181)}},
        {2, {RGB(242, 203, 29), RGB(255, 251, 230), RGB(152, 119, 21)}},
        {3, {RGB(73, 163, 73), RGB(230, 243, 230), RGB(73, 138, 73)}},
        {4, {RGB(226, 101, 102), RGB(248, 212, 212), RGB(202, 90, 92)}},
        {5, {RGB(201, 89, 156), RGB(252, 240, 247), RGB(161, 64, 122)}},
        {6, {RGB(153, 200, 233), RGB(205, 230, 247), RGB(1, 89, 138)}},
        {7, {RGB(255, 157, 0), RGB(255, 248, 237), RGB(207, 92, 10)}},
        // Entries 8 to 23 are never written.
        {8, {0, 0, 0}},
        {23, {0, 0, 0}},
        // Outside the table: no context.
        {-1, {RGB(243, 243, 243), RGB(243, 243, 243), RGB(102, 102, 102)}},
        {24, {RGB(243, 243, 243), RGB(243, 243, 243), RGB(102, 102, 102)}},
        {1000, {RGB(243, 243, 243), RGB(243, 243, 243), RGB(102, 102, 102)}},
    };
    // Per the rows, entries 0 to 7 hold colours, 8 to 23 are zero because nothing writes them, and
    // -1, 24 and 1000 all answer with entry 0's colours, the no-context entry.
    for (const auto& row : rows) {
        // ContextColors returns a reference, so the comparisons read the table's storage directly.
        const QTKRibbonContextColors& colors = pTheme->ContextColors(row.number);
        EXPECT_EQ(row.colors.clrBorder, colors.clrBorder) << row.number;
        // Back and text are compared separately from border so a failure names the wrong colour
        // and the context number.
        EXPECT_EQ(row.colors.clrBack, colors.clrBack) << row.number;
        EXPECT_EQ(row.colors.clrText, colors.clrText) << row.number;
    }
}

TEST_F(FlatThemeTest, TheThemeBrushesResolveFromMarkupAndKeepTheirFirstColours)
{
    // Filled in by GetLeaves with the length of the returned leaf table.
    int nLeaves = 0;
    const CQTKRibbonOffice2013Theme::CThemeStaticExtension::Leaf* pLeaves =
        CQTKRibbonOffice2013Theme::CThemeStaticExtension::GetLeaves(&nLeaves);
    // The leaf table must hold exactly 31 brushes; adding or dropping one changes this count.
    ASSERT_EQ(31, nLeaves);
    CQTKRibbonOffice2013Theme* pBare = MakeTheme(nullptr);
    // Without an ini, each leaf must resolve through markup to the default colour kept in its
    // table entry.
    for (int i = 0; i < nLeaves; ++i)
        EXPECT_EQ(pLeaves[i].clrDefault, LeafColor(pBare, pLeaves[i].lpszName)) << std::wstring(pLeaves[i].lpszName).c_str();
    // The TabNormalBrush leaf resolves to pure red on the bare look.
    EXPECT_EQ(RGB(255, 0, 0), LeafColor(pBare, L"TabNormalBrush")) << "a forgotten key shows in red";
    // A name with no leaf gives the -1 answer from LeafColor, not a colour.
    EXPECT_EQ(COLORREF(-1), LeafColor(pBare, L"NoSuchBrush"));

    // Leaves read from another section than their own name's.
    CQTKRibbonOffice2013Theme* pStyled = MakeTheme(L"FLAT_STYLE_INI");
    // Leaves whose styled colour comes from a section and key unlike their own name, so a plain
    // name lookup would not find them.
    const struct
    {
        const wchar_t* leaf;
        const wchar_t* section;
        const wchar_t* key;
    } keyed[] = {
        {L"FrameCaptionActiveBackBrush", L"CommandBars.Frame", L"ActiveCaptionColor"},
        {L"FrameCaptionInactiveBackBrush", L"CommandBars.Frame", L"InactiveCaptionColor"},
        {L"FrameCaptionBackstageLeftBrush", L"CommandBars.Ribbon.Backstage", L"ButtonBackNormal"},
        {L"FrameCaptionBackstageRightBrush", L"CommandBars.Ribbon.Backstage", L"PageBackground"},
        {L"TabNormalBrush", L"CommandBars.Ribbon.Xaml", L"TabNormalBrush"},
        {L"GroupHighlightedBrush", L"CommandBars.Ribbon.Xaml", L"GroupHighlightedBrush"},
    };
    // Under the fixture ini, each such leaf must resolve to the colour its section and key give.
    for (const auto& row : keyed)
        EXPECT_EQ(IniColor(row.section, row.key), LeafColor(pStyled, row.leaf)) << std::wstring(row.leaf).c_str();

    // A part of the archive bound to a brush paints the brush's colour.
    for (const auto& bound : ribbon_flat_fixture::kBoundParts) {
        // A small rectangle away from the canvas edges, where the sampled part colour is read.
        const CRect rc(2, 2, 30, 20);
        // SampleEntry gives the colour the archive entry paints in the rectangle, which must match
        // the leaf it is bound to.
        const COLORREF clr = SampleEntry(pStyled, bound.entry, rc);
        EXPECT_EQ(LeafColor(pStyled, bound.leaf), clr) << std::wstring(bound.leaf).c_str();
    }

    // The brushes keep their construction-time colours across a style switch and refresh.
    {
        // The style ini is switched only for the duration of this refresh of the bare look.
        StyleIniScope style(L"FLAT_STYLE_INI");
        // Refreshing under the fixture ini must not recolour the bare look's brushes.
        pBare->RefreshMetrics();
    }
    // Still the construction-time red, although the ini now carries its own TabNormalBrush value.
    EXPECT_EQ(RGB(255, 0, 0), LeafColor(pBare, L"TabNormalBrush"));
    // The plain colour fields, unlike the brushes, follow the refresh and now hold the ini's
    // RibbonFace.
    EXPECT_EQ(IniColor(L"CommandBars.Ribbon", L"RibbonFace"), pBare->RibbonFace) << "while the colours follow";
}

// Checks BackstageHidesSelection: set on a fresh look, cleared once the tab text is lighter than
// the face, and left cleared after the text is dark again.
TEST_F(FlatThemeTest, WhiteTabTextClearsTheBackstageSelectionRuleForGood)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    CQTKRibbonTabColorSet* pSet = RibbonColorSet(pTheme);
    ASSERT_NE(nullptr, pSet);
    // Text lightness 38 against face lightness 243 sets the rule on a fresh look.
    EXPECT_TRUE(pSet->BackstageHidesSelection) << "lightness 38 against 243";
    {
        // The white-text ini gives tab text of lightness 255, above the face's 243.
        StyleIniScope style(L"FLAT_WHITE_TEXT_INI");
        pTheme->RefreshMetrics();
    }
    // The rule is cleared after the white-text refresh.
    EXPECT_FALSE(pSet->BackstageHidesSelection) << "lightness 255 against 243";
    // A refresh with no ini brings the text back to 38 but the rule stays cleared.
    pTheme->RefreshMetrics();
    EXPECT_EQ(RGB(38, 38, 38), pSet->Text.GetEffective());
    EXPECT_FALSE(pSet->BackstageHidesSelection) << "nothing sets it back";

    // Lightness is the mean of the largest and smallest of the three bytes, cut to an integer: (0,
    // 114, 198) gives (198 + 0) / 2 = 99 and (255, 0, 1) gives 255 / 2 = 127.
    const struct
    {
        COLORREF clr;
        int lightness;
    } rows[] = {{RGB(38, 38, 38), 38}, {RGB(243, 243, 243), 243}, {RGB(0, 114, 198), 99}, {RGB(255, 0, 1), 127}};
    for (const auto& row : rows)
        EXPECT_EQ(row.lightness, QTKRibbonColorLightness(row.clr));
}

// Checks that the look's parts load from the resource module and that a failed load is tried
// again.
TEST_F(FlatThemeTest, ThePartsLoadFromTheXamlStyleOfTheResourceModuleAndAMissingOneIsTriedAgain)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    // A look made by the fixture has its parts already loaded.
    ASSERT_TRUE(pTheme->ArePartsLoaded());
    const CRect rc(2, 2, 30, 20);
    // Five parts across the archive must each paint their fixture colour in the sample rectangle.
    for (int i : {0, 9, 20, 31, 52})
        EXPECT_EQ(ribbon_flat_fixture::kPartColors[i], SampleEntry(pTheme, i, rc)) << i;
    {
        // The scope points the resource images module at kernel32.dll, which holds none of the
        // look's parts, so both reload forms must leave the parts unloaded.
        ResourceImagesModuleScope scope(::GetModuleHandleW(L"kernel32.dll"));
        pTheme->ReloadThemeParts(TRUE);
        EXPECT_FALSE(pTheme->ArePartsLoaded());
        pTheme->ReloadThemeParts(FALSE);
        EXPECT_FALSE(pTheme->ArePartsLoaded());
    }
    // Once the scope has restored the module, a reload with FALSE loads the parts again: the
    // failed attempt was not kept as a final answer.
    pTheme->ReloadThemeParts(FALSE);
    EXPECT_TRUE(pTheme->ArePartsLoaded());
}

// ---- Background picture ------------------------------------------------------------------------

TEST_F(FlatThemeTest, TheBackgroundPictureNameIsMadeOfStyleShadeSizeAndKind)
{
    // The name is the style word and shade (only for a style named in upper case), then SMALL,
    // MEDIUM or LARGE by the DPI, then the kind word; kind 0 or no ini gives an empty name.
    const struct
    {
        const char* what;
        const wchar_t* styleIni;  // loaded while the parts load: gives the style name
        const wchar_t* iniName;   // the ini name at the time of asking; null: no ini
        // Per the rows, 96 DPI is small, 97 to 200 medium and 201 and above large; kinds 1 to 14
        // have a word, and 15 and -1 have none.
        int dpi, kind;
        const wchar_t* expected;
    } rows[] = {
        {"kind 0", L"FLAT_STYLE_INI", L"FLAT_STYLE_INI", 96, 0, L""},
        {"no ini", L"FLAT_STYLE_INI", nullptr, 96, 4, L""},
        {"2016, white", L"FLAT_STYLE_INI", L"FLAT_STYLE_INI", 96, 4, L"OFFICE2016WHITESMALLCLOUDS"},
        {"2016, dark gray, 144 dpi", L"FLAT_STYLE_INI", L"STYLE_DARKGRAY_INI", 144, 14,
         L"OFFICE2016DARKGRAYMEDIUMUNDERWATER"},
        {"2016, black before all", L"FLAT_STYLE_INI", L"DARKGRAY_INI_COLORFUL_INI_BLACK_INI", 96, 1,
         L"OFFICE2016BLACKSMALLCALLIGRAPHY"},
        {"2016, colourful", L"FLAT_STYLE_INI", L"X_COLORFUL_INI", 96, 2, L"OFFICE2016COLORFULSMALLCIRCLESANDSTRIPES"},
        {"2016, ini name in lower case", L"FLAT_STYLE_INI", L"x_darkgray_ini", 96, 3, L"OFFICE2016DARKGRAYSMALLCIRCUIT"},
        {"2013 by default, dark", L"FLAT_WHITE_TEXT_INI", L"X_DARK_INI", 96, 5, L"OFFICE2013DARKGRAYSMALLDOODLECIRCLES"},
        {"2013, light", L"FLAT_WHITE_TEXT_INI", L"X_LIGHT_INI", 96, 6, L"OFFICE2013LIGHTGRAYSMALLDOODLEDIAMONDS"},
        {"2013, dark gray is not dark", L"FLAT_WHITE_TEXT_INI", L"X_DARKGRAY_INI", 96, 7, L"OFFICE2013WHITESMALLGEOMETRY"},
        {"style in lower case: no style words", L"FLAT_LOWER_NAME_INI", L"X_DARK_INI", 96, 8, L"SMALLLUNCHBOX"},
        {"97 dpi", L"FLAT_LOWER_NAME_INI", L"X_INI", 97, 9, L"MEDIUMSCHOOLSUPPLIES"},
        {"200 dpi", L"FLAT_LOWER_NAME_INI", L"X_INI", 200, 10, L"MEDIUMSPRING"},
        {"201 dpi", L"FLAT_LOWER_NAME_INI", L"X_INI", 201, 11, L"LARGESTARS"},
        {"240 dpi", L"FLAT_LOWER_NAME_INI", L"X_INI", 240, 12, L"LARGESTRAWS"},
        {"kind 13", L"FLAT_LOWER_NAME_INI", L"X_INI", 96, 13, L"SMALLTREERINGS"},
        {"kind 15: no kind word", L"FLAT_LOWER_NAME_INI", L"X_INI", 96, 15, L"SMALL"},
        {"kind -1: no kind word", L"FLAT_LOWER_NAME_INI", L"X_INI", 96, -1, L"SMALL"},
    };
    // Each row builds a fresh look under its own style ini, because the style name is fixed when
    // the parts load.
    for (const auto& row : rows) {
        CQTKRibbonOffice2013Theme* pTheme = MakeTheme(row.styleIni);
        // The kind is stored as given, even for -1 and 15, which have no word.
        pTheme->SetBackgroundImage(row.kind);
        EXPECT_EQ(row.kind, pTheme->GetBackgroundImageKind());
        // The name ini and the DPI are set only after the look is made, so they affect the asking
        // and not the loading.
        StyleIniScope name(row.iniName);
        ScopedDpi dpi(row.dpi);
        EXPECT_EQ(std::wstring(row.expected), std::wstring(pTheme->GetBackgroundImageName())) << row.what;
    }
}

// ---- Tabs --------------------------------------------------------------------------------------

TEST_F(FlatThemeTest, ATabIsFilledByItsStateAndASelectedOneIsOutlined)
{
    // Made under the fixture ini, so every colour checked below comes from it.
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(L"FLAT_STYLE_INI");
    // The tab's rectangle on the ribbon, before the look adjusts it for drawing.
    const CRect rcTab(10, 4, 70, 28);
    // The drawn rectangle: one pixel in at the sides, one up at the top and at the bottom.
    const CRect rc(11, 3, 69, 27);
    // The selected tab is filled with the no-context back and outlined in the ribbon border; other
    // tabs get the inactive state back.
    const COLORREF clrBack = IniColor(L"CommandBars.Ribbon.TabContext", L"ColorNoneBack");
    const COLORREF clrBorder = IniColor(L"CommandBars.Ribbon", L"RibbonBorder");
    const COLORREF clrInactive = IniColor(L"CommandBars.Ribbon", L"TabBackInactiveState");
    // A selected tab on a minimised ribbon draws as not selected unless its popup is open.
    const struct
    {
        const char* what;
        bool selected, minimized, popupOpen;
        COLORREF inside, left, right, top;
    } rows[] = {
        {"not selected, no frame hook", false, false, false, clrInactive, clrInactive, clrInactive, clrInactive},
        {"selected", true, false, false, clrBack, clrBorder, clrBorder, clrBorder},
        {"selected on a minimised ribbon, popup closed", true, true, false, clrInactive, clrInactive, clrInactive,
         clrInactive},
        {"selected on a minimised ribbon, popup open", true, true, true, clrBack, clrBorder, clrBorder, clrBorder},
    };
    // A bare ribbon bar stands in as the tab control's popup; a TrackingMode of 1 marks it open.
    CQTKRibbonBar* pPopup = new CQTKRibbonBar();
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    // Each row starts from an empty tab control with a single tab, so nothing from the previous
    // row is drawn.
    for (const auto& row : rows) {
        pTabs->DeleteAllItems();
        CQTKRibbonTab* pTab = AddTab(0, rcTab);
        // The qualified call sets the selection through the tab manager's own method; a null
        // argument leaves nothing selected.
        pTabs->CQTKTabManager::SetSelectedItem(row.selected ? pTab : nullptr);
        // Minimised only for the rows that need it, and cleared after the loop.
        m_pRibbon->m_bMinimized = row.minimized;
        pPopup->TrackingMode = row.popupOpen ? 1 : 0;
        // No command bar at all when the popup is meant to be closed.
        pTabs->CommandBar = row.popupOpen ? pPopup : nullptr;
        DibCanvas canvas(90, 40, kBackground);
        pTheme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), pTab);
        // The middle of the tab, away from every edge.
        EXPECT_EQ(row.inside, canvas.At(40, 15)) << row.what;
        // The left edge column of the drawn rectangle: outline for a selected tab, fill otherwise.
        EXPECT_EQ(row.left, canvas.At(rc.left, 15)) << row.what;
        // The selected tab's right edge moves in by one and its line is drawn inside that.
        EXPECT_EQ(row.right, canvas.At(row.selected && row.inside == clrBack ? rc.right - 2 : rc.right - 1, 15))
            << row.what;
        // The top row of the drawn rectangle.
        EXPECT_EQ(row.top, canvas.At(40, rc.top)) << row.what;
        // One pixel outside the left and top of the drawn rectangle nothing is painted.
        EXPECT_EQ(kBackground, canvas.At(rc.left - 1, 15)) << row.what;
        EXPECT_EQ(kBackground, canvas.At(40, rc.top - 1)) << row.what;
        // The bottom: the selected tab reaches it, the others stop one pixel short.
        EXPECT_EQ(row.inside == clrBack ? clrBack : kBackground, canvas.At(40, rc.bottom - 1)) << row.what;
        // No tab is cut short: no delimiter.
        EXPECT_EQ(kBackground, canvas.At(rc.right, 15)) << row.what;
        // Two columns past the drawn right edge stay background as well.
        EXPECT_EQ(kBackground, canvas.At(rc.right + 1, 15)) << row.what;
    }
    // The popup link and the minimised flag are cleared before the popup is released, so the
    // shared ribbon is left as the fixture made it.
    pTabs->CommandBar = nullptr;
    m_pRibbon->m_bMinimized = FALSE;
    pPopup->InternalRelease();
}

// Checks that the delimiter line is drawn at a tab's right edge exactly when some tab is cut
// short, whichever tab is drawn.
TEST_F(FlatThemeTest, TheDelimiterShowsAfterEveryTabOnlyWhileOneIsCutShort)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(L"FLAT_STYLE_INI");
    const COLORREF clrDelimiter = IniColor(L"CommandBars.Ribbon", L"RibbonTabDelimeter");
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    // Two tabs side by side, the second starting where the first ends.
    CQTKRibbonTab* pFirst = AddTab(0, CRect(10, 4, 50, 28));
    CQTKRibbonTab* pSecond = AddTab(0, CRect(50, 4, 90, 28));
    // The first tab is selected, so both a selected and an unselected tab are drawn.
    pTabs->CQTKTabManager::SetSelectedItem(pFirst);
    const struct
    {
        const char* what;
        bool truncated;
        CQTKRibbonTab* tab;
        int x;  // where the delimiter lies: the inflated right edge
    } rows[] = {
        {"the selected tab, nothing cut", false, pFirst, 49},
        {"the other tab, nothing cut", false, pSecond, 89},
        {"the selected tab, the other cut", true, pFirst, 49},
        {"the other tab, itself cut", true, pSecond, 89},
    };
    // The second tab is cut short when its content length (40) is more than its length (30); equal
    // lengths mean nothing is cut.
    for (const auto& row : rows) {
        pSecond->m_nLength = 30;
        pSecond->m_nContentLength = row.truncated ? 40 : 30;
        DibCanvas canvas(120, 40, kBackground);
        // Only the row's tab is drawn, yet the cut second tab alone decides whether the delimiter
        // shows.
        pTheme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), row.tab);
        const COLORREF expected = row.truncated ? clrDelimiter : kBackground;
        // The drawn rectangle's top is 3, so row 6 is the first row of the delimiter, three pixels
        // down.
        EXPECT_EQ(expected, canvas.At(row.x, 3 + 3)) << row.what;
        EXPECT_EQ(expected, canvas.At(row.x, 26 - 3 - 1)) << row.what;
        // Three pixels short of the top.
        EXPECT_EQ(kBackground, canvas.At(row.x, 3 + 2)) << row.what;
        // The column right of the delimiter stays background: the line is one pixel wide.
        EXPECT_EQ(kBackground, canvas.At(row.x + 1, 15)) << row.what;
    }
}

// ---- Contextual headers ------------------------------------------------------------------------

TEST_F(FlatThemeTest, AHeaderShowsItsBorderBandAboveItsBackAndOtherNumbersDrawAsNoContext)
{
    // Made with no ini, so the expected colours are the built-in table entries.
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    const struct
    {
        int number, entry;
    } rows[] = {{4, 4}, {1, 1}, {7, 7}, {0, 0}, {-1, 0}, {24, 0}, {1000, 0}};
    for (const auto& row : rows) {
        // A tab with the row's context number below the header, which the header is built on.
        CQTKRibbonTab* pTab = AddTab(row.number, CRect(10, 24, 90, 44));
        CQTKRibbonTabContextHeaders headers;
        CQTKRibbonTabContextHeader* pHeader = new CQTKRibbonTabContextHeader(pTab);
        // The header spans x 10 to 90 and y 2 to 24.
        pHeader->m_rcRect = CRect(10, 2, 90, 24);
        pHeader->m_nColor = row.number;
        // An empty caption, so only the band and the back are painted where the pixels are
        // sampled.
        pHeader->m_strCaption = L"";
        headers.Add(pHeader);
        DibCanvas canvas(100, 30, kBackground);
        pTheme->DrawContextHeaders(CDC::FromHandle(canvas.dc()), m_pRibbon, &headers);
        const QTKRibbonContextColors& colors = pTheme->m_contextColors[row.entry];
        // The band: four pixels from the top; the back below; one pixel kept clear at each side.
        EXPECT_PRED3(Near, colors.clrBorder, canvas.At(40, 2), 1) << row.number;
        // One pixel in from the left, at row 5, is still band: the band takes rows 2 to 5.
        EXPECT_PRED3(Near, colors.clrBorder, canvas.At(11, 5), 1) << row.number;
        // Row 6 is the first row of the back.
        EXPECT_PRED3(Near, colors.clrBack, canvas.At(40, 6), 1) << row.number;
        EXPECT_PRED3(Near, colors.clrBack, canvas.At(88, 23), 1) << row.number;
        // Columns 10 and 89, the header's outermost columns, are left unpainted.
        EXPECT_EQ(kBackground, canvas.At(10, 10)) << row.number;
        EXPECT_EQ(kBackground, canvas.At(89, 10)) << row.number;
        // Row 24, just below the header, is left unpainted.
        EXPECT_EQ(kBackground, canvas.At(40, 24)) << row.number;
        // The header array and the tab control are emptied so the next row draws one header over
        // one tab.
        headers.RemoveAll();
        m_pRibbon->GetControlTab()->DeleteAllItems();
    }
}

// Checks that a caption is drawn in the header's text colour inside its back.
TEST_F(FlatThemeTest, AHeaderCaptionIsDrawnInItsTextColourWithinTheBack)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    CQTKRibbonTab* pTab = AddTab(4, CRect(10, 40, 170, 60));
    CQTKRibbonTabContextHeaders headers;
    CQTKRibbonTabContextHeader* pHeader = new CQTKRibbonTabContextHeader(pTab);
    // A header taller than the band, so the caption has room in the back below it.
    pHeader->m_rcRect = CRect(10, 2, 170, 36);
    pHeader->m_nColor = 4;
    pHeader->m_strCaption = L"MMMM";
    headers.Add(pHeader);
    DibCanvas canvas(180, 40, kBackground);
    pTheme->DrawContextHeaders(CDC::FromHandle(canvas.dc()), m_pRibbon, &headers);
    const QTKRibbonContextColors& colors = pTheme->m_contextColors[4];
    // Glyph pixels differ between font sets: only their presence and colour family is checked.
    int nText = 0;
    // The scan covers the back below the band and one pixel in from each side, counting pixels
    // within 40 of the red text colour.
    for (int y = 6; y < 36; ++y)
        for (int x = 11; x < 169; ++x)
            nText += Near(colors.clrText, canvas.At(x, y), 40) ? 1 : 0;
    EXPECT_GT(nText, 10) << "the caption shows in the red header's text colour";
    // Drawing leaves the header's caption string as it was.
    EXPECT_EQ(L"MMMM", pHeader->m_strCaption);
    headers.RemoveAll();
}

// ---- Caption and system button -----------------------------------------------------------------

TEST_F(FlatThemeTest, InBackstageModeTheCaptionShowsTheTwoBackstagePartsAtThePaneEdge)
{
    // Made with no ini, so the expected colours are the fixture's part colours.
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    m_pRibbon->m_rcCaption = CRect(0, 0, 200, 30);
    // Left of x 80 the caption shows the backstage left part, from 80 onward the right part.
    m_pRibbon->m_nBackstagePaneEdge = 80;
    const COLORREF clrLeft = ribbon_flat_fixture::kPartColors[qtkRibbonPartCaptionBackstageLeft];
    const COLORREF clrRight = ribbon_flat_fixture::kPartColors[qtkRibbonPartCaptionBackstageRight];
    const COLORREF clrInactive = ribbon_flat_fixture::kPartColors[qtkRibbonPartCaptionInactive];
    // Both drawing entry points are run, in and out of backstage mode, each with the inactive
    // flag.
    for (BOOL bBackstage : {TRUE, FALSE}) {
        m_pRibbon->m_bBackstageMode = bBackstage;
        for (int nOperation = 0; nOperation < 2; ++nOperation) {
            DibCanvas canvas(220, 40, kBackground);
            CDC* pDC = CDC::FromHandle(canvas.dc());
            if (nOperation == 0)
                pTheme->DrawRibbonCaption(pDC, m_pRibbon, FALSE);
            else
                pTheme->DrawFrameCaptionBar(pDC, m_pRibbon, FALSE);
            // Columns 79 and 80 are the two sides of the pane edge.
            EXPECT_EQ(bBackstage ? clrLeft : clrInactive, canvas.At(79, 20)) << bBackstage << nOperation;
            EXPECT_EQ(bBackstage ? clrRight : clrInactive, canvas.At(80, 20)) << bBackstage << nOperation;
            // Near the caption's ends, each side of the edge keeps its part across its whole
            // width.
            EXPECT_EQ(bBackstage ? clrLeft : clrInactive, canvas.At(2, 28)) << bBackstage << nOperation;
            EXPECT_EQ(bBackstage ? clrRight : clrInactive, canvas.At(197, 28)) << bBackstage << nOperation;
        }
    }
    // Backstage mode is cleared so the shared ribbon is left as the fixture made it.
    m_pRibbon->m_bBackstageMode = FALSE;
}

// Checks that the three system menu parts carry the ribbon font's face and size.
TEST_F(FlatThemeTest, TheSystemButtonGivesTheRibbonFontToItsThreeMenuParts)
{
    CQTKRibbonOffice2013Theme* pTheme = MakeTheme(nullptr);
    LOGFONTW lf = {};
    // The expected face and height come from the look's own RibbonFont.
    ASSERT_TRUE(::GetObjectW(pTheme->RibbonFont.m_hObject, sizeof(lf), &lf));
    DibCanvas canvas(60, 40, kBackground);
    // The parts are read only after one draw of the system button.
    pTheme->DrawSystemButton(CDC::FromHandle(canvas.dc()), nullptr, CRect(0, 0, 50, 30));
    // The normal, selected and popped-up parts must each hold the font.
    for (CQTKCaptionMarkupThemePart* pPart :
         {pTheme->m_pSystemMenuNormal, pTheme->m_pSystemMenuSelected, pTheme->m_pSystemMenuPopuped}) {
        const CaptionValues values = ReadCaption(pPart, L"Caption");
        ASSERT_TRUE(values.found);
        EXPECT_EQ(std::wstring(lf.lfFaceName), values.family);
        // A LOGFONT height may be negative, so its absolute value is compared with the part's
        // size.
        EXPECT_EQ(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, values.size);
        // The size must be positive for every part.
        EXPECT_GT(values.size, 0);
    }
}
