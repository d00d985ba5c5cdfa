// Sheets of tab strips for a person to look at: one per appearance (its own colour set, the four
// sides) and one per colour set, written under build/artefacts/screens/tabs/. Each strip holds a
// selected, a hot, a disabled, an iconed and a truncated tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/tabs_frames/tab_paint_fixture.h"

namespace
{
const int kStripWidth = 320, kStripHeight = 140, kGap = 6;
const COLORREF kSheetBack = RGB(255, 255, 255);

// What a painted strip shows of its tabs: whether the icon's colour lies inside the iconed tab,
// and whether the selected tab looks different from a plain one of the same strip.
struct StripChecks
{
    bool iconInItsTab = false;
    bool selectedStandsOut = false;
};

// Lays out and paints one strip at the side into its own canvas and copies it into the sheet.
StripChecks PaintStrip(PaintFixture& f, int position, screen_shots::Shot& sheet, int originX, int originY,
                       std::set<COLORREF>& colours)
{
    f.pm->SetPosition(position);
    f.strip->bounds = CRect(0, 0, kStripWidth, kStripHeight);
    f.strip->Reposition();
    DibCanvas canvas(kStripWidth, kStripHeight, kSheetBack);
    CanvasDC dc(canvas);
    f.pm->DrawTabControl(f.strip.get(), &dc, f.strip->bounds);
    colours.clear();
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x) {
            const COLORREF c = canvas.At(x, y);
            colours.insert(c);
            sheet.pixels[static_cast<size_t>(originY + y) * sheet.width + originX + x] = c;
        }
    StripChecks checks;
    const CRect bounds(0, 0, kStripWidth, kStripHeight);
    CRect icon = f.strip->GetItem(3)->GetRect();
    icon &= bounds;
    for (int y = icon.top; y < icon.bottom && !checks.iconInItsTab; ++y)
        for (int x = icon.left; x < icon.right && !checks.iconInItsTab; ++x)
            checks.iconInItsTab = canvas.At(x, y) == kTestIconColor;
    // Tab 1 is selected, tab 4 plain: their common top-left part is compared.
    CRect selected = f.strip->GetItem(1)->GetRect(), plain = f.strip->GetItem(4)->GetRect();
    selected &= bounds;
    plain &= bounds;
    const int w = std::min(selected.Width(), plain.Width()), h = std::min(selected.Height(), plain.Height());
    for (int y = 0; y < h && !checks.selectedStandsOut; ++y)
        for (int x = 0; x < w && !checks.selectedStandsOut; ++x)
            checks.selectedStandsOut =
                canvas.At(selected.left + x, selected.top + y) != canvas.At(plain.left + x, plain.top + y);
    return checks;
}

void FillStrip(PaintFixture& f)
{
    f.strip->SetCloseButtonMode(QTKTabNavigateButtonHidden);
    f.strip->Add(L"Home");
    CQTKTabManagerItem* pSelected = f.strip->Add(L"Selected");
    CQTKTabManagerItem* pDisabled = f.strip->Add(L"Disabled");
    CQTKTabManagerItem* pIcon = f.strip->Add(L"Icon");
    f.strip->Add(L"A rather long caption that is cut");
    pIcon->m_nImageId = 0;
    pDisabled->m_bEnabled = FALSE;
    f.strip->SetSelectedItem(pSelected);
    f.strip->m_pHighlighted = f.strip->GetItem(0);
    f.pm->SetLayoutOption(QTKTabLayoutCompressed);
}

screen_shots::Shot NewSheet(int columns, int rows)
{
    screen_shots::Shot sheet;
    sheet.width = columns * (kStripWidth + kGap) + kGap;
    sheet.height = rows * (kStripHeight + kGap) + kGap;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, RGB(128, 128, 128));
    return sheet;
}

const wchar_t* const kAppearanceNames[21] = {
    L"00_office2000", L"01_page_selected", L"02_page_flat", L"03_page_2003", L"04_state_buttons",
    L"05_vs2003", L"06_flat", L"07_excel", L"08_visio", L"09_vs2005", L"10_page_2007",
    L"11_access_2007", L"12_vs2010", L"13_vs2012", L"14_office2013", L"15_vs2015",
    L"16_windows10", L"17_vs2017", L"18_vs2019", L"19_vs2022", L"20_windows11",
};

TEST(TabScreens, OneSheetPerAppearance)
{
    for (int id = 0; id <= 20; ++id) {
        PaintFixture f;
        f.pm->SetAppearance(id);
        FillStrip(f);
        screen_shots::Shot sheet = NewSheet(2, 2);
        std::set<COLORREF> colours;
        for (int position = 0; position < 4; ++position) {
            const StripChecks checks = PaintStrip(f, position, sheet, kGap + (position % 2) * (kStripWidth + kGap),
                                                  kGap + (position / 2) * (kStripHeight + kGap), colours);
            // Every strip paints more than a plain area: header, client and tabs differ.
            EXPECT_GE(colours.size(), 3u) << "appearance " << id << " position " << position;
            // The Access 2007 look draws no tabs at all without its style pictures; the Visio look
            // stacks its pages as full-width bars at every position, so the content laid out for a
            // left or right strip does not show in them.
            if (id == 11 || (id == 8 && (position == 1 || position == 3)))
                continue;
            EXPECT_TRUE(checks.iconInItsTab) << "appearance " << id << " position " << position
                                             << ": the icon is not in its tab";
            EXPECT_TRUE(checks.selectedStandsOut) << "appearance " << id << " position " << position
                                                  << ": the selected tab looks like a plain one";
        }
        EXPECT_FALSE(screen_shots::save(sheet, L"tabs", L"appearances", kAppearanceNames[id]).empty()) << id;
    }
}

TEST(TabScreens, OneSheetPerColourSet)
{
    struct Row
    {
        int colorSet;
        int appearance;
        const wchar_t* name;
    };
    const Row rows[] = {
        {0x1, 0, L"default"},           {0x2, 5, L"vs2003"},        {0x4, 3, L"office2003"},
        {0x8, 0, L"native_wine_style"}, {0x10, 9, L"vs2005"},       {0x20, 10, L"office2007"},
        {0x40, 6, L"vs2008"},           {0x80, 11, L"access2007"},  {0x100, 12, L"vs2010"},
        {0x200, 13, L"vs2012"},         {0x400, 13, L"vs2012dark"}, {0x800, 14, L"office2013"},
        {0x1000, 15, L"vs2015"},        {0x2000, 16, L"windows10"}, {0x4000, 17, L"vs2017"},
        {0x8000, 18, L"vs2019"},        {0x10000, 19, L"vs2022"},   {0x20000, 20, L"windows11"},
    };
    for (const Row& row : rows) {
        PaintFixture f;
        f.pm->SetAppearance(row.appearance);
        f.pm->SetColor(row.colorSet);
        FillStrip(f);
        screen_shots::Shot sheet = NewSheet(2, 1);
        std::set<COLORREF> colours;
        const StripChecks checks = PaintStrip(f, QTKTabPositionTop, sheet, kGap, kGap, colours);
        EXPECT_GE(colours.size(), 3u) << row.colorSet;
        if (row.appearance != 11) {
            EXPECT_TRUE(checks.iconInItsTab) << row.colorSet;
            EXPECT_TRUE(checks.selectedStandsOut) << row.colorSet;
        }
        // The inactive strip beside the active one shows the inactive palettes.
        f.strip->SetActive(FALSE);
        PaintStrip(f, QTKTabPositionBottom, sheet, 2 * kGap + kStripWidth, kGap, colours);
        EXPECT_FALSE(screen_shots::save(sheet, L"tabs", L"colour_sets", row.name).empty()) << row.colorSet;
    }
}
} // namespace
