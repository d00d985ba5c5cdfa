// The margins the image ribbon theme keeps when it stretches the pictures behind and under the
// groups: 8 on every side, and at the sides only 1 (groups area) or 2 (collapsed-group popup) for
// a narrow contextual picture. The banded fixture pictures carry an edge band narrower than the
// margin, so a row across the drawing shows the band at its own width only with the right margin:
// a narrower margin stretches the band inwards, a wider one than the picture holds loses the
// middle. The memory canvases check each slot; the host frame checks the ribbon's own drawing of
// the groups area on the screen (screens under build/artefacts/screens/ribbon/banded/).
#include <gtest/gtest.h>

#include <memory>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"

using namespace ribbon_fixture;

namespace
{
// One sample of a drawing: where, and whether the band or the picture's middle belongs there.
struct Sample
{
    const char* where;
    int x, y;
    bool band;
};

// The band of the named banded picture at its own width round rc, the picture's middle inside:
// a row across rc's middle and a column down it, each with the band's first and last pixel and
// the first pixel past it at both ends, and the middle of rc.
void ExpectBandedPicture(const DibCanvas& canvas, const CRect& rc, const wchar_t* name)
{
    const PictureEdge edge = Edge(name);
    const COLORREF middle = Part(name, 0);
    const int cx = rc.CenterPoint().x, cy = rc.CenterPoint().y;
    const Sample samples[] = {
        {"left edge", rc.left, cy, true},
        {"last column of the left band", rc.left + edge.columns - 1, cy, true},
        {"first column past the left band", rc.left + edge.columns, cy, false},
        {"middle", cx, cy, false},
        {"first column before the right band", rc.right - 1 - edge.columns, cy, false},
        {"first column of the right band", rc.right - edge.columns, cy, true},
        {"right edge", rc.right - 1, cy, true},
        {"top edge", cx, rc.top, true},
        {"last row of the top band", cx, rc.top + edge.rows - 1, true},
        {"first row past the top band", cx, rc.top + edge.rows, false},
        {"first row before the bottom band", cx, rc.bottom - 1 - edge.rows, false},
        {"first row of the bottom band", cx, rc.bottom - edge.rows, true},
        {"bottom edge", cx, rc.bottom - 1, true},
    };
    for (const Sample& sample : samples)
        EXPECT_EQ(sample.band ? edge.colour : middle, canvas.At(sample.x, sample.y))
            << sample.where << " (" << sample.x << ", " << sample.y << ")";
}

TEST(RibbonThemeResourceMargins, TheGroupsAreaKeepsMarginsOf8OrOf1AtTheSidesOfAPictureAtMost4Wide)
{
    ThemeWithStyle theme(L"RIBBON_BANDED_INI");
    ASSERT_TRUE(IsStyleIniLoaded());
    const struct
    {
        const char* what;
        int color;
        const wchar_t* picture;
    } rows[] = {
        {"plain tab, 20 wide: 8", 0, L"BANDEDGROUPS"},
        {"blue tab, 20 wide: 8", 1, L"BANDEDBLUECLIENT"},
        {"green tab, 4 wide: 1 at the sides, 8 at top and bottom", 3, L"BANDEDGREENCLIENT"},
    };
    const CRect rc(10, 6, 150, 106);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->ContextColor = row.color;
        DibCanvas canvas(160, 112, kBackground);
        theme->FillGroupsArea(CDC::FromHandle(canvas.dc()), pTab, rc);
        pTab->InternalRelease();
        ExpectBandedPicture(canvas, rc, row.picture);
        EXPECT_EQ(kBackground, canvas.At(rc.left - 1, rc.top - 1)) << "nothing outside the area";
        EXPECT_EQ(kBackground, canvas.At(rc.right, rc.bottom)) << "nothing outside the area";
    }
}

TEST(RibbonThemeResourceMargins, TheGroupPopupKeepsMarginsOf8OrOf2AtTheSidesOfAPictureAtMost7Wide)
{
    const struct
    {
        const char* what;
        const wchar_t* ini;
        int color;
        const wchar_t* picture;
        bool grown;  // a fallback to the groups area, drawn 3 pixels round the group
    } rows[] = {
        {"plain tab, its own picture 20 wide: 8", L"RIBBON_BANDED_INI", 0, L"BANDEDGROUPPOPUPBACKGROUND", false},
        {"blue tab, its own picture 6 wide: 2 at the sides", L"RIBBON_BANDED_INI", 1,
         L"BANDEDBLUEGROUPPOPUPBACKGROUND", false},
        // The groups area itself keeps 8 for a picture 6 wide; its stand-in in the popup does not.
        {"red tab, no picture of its own: its groups area 6 wide, 2 at the sides", L"RIBBON_BANDED_INI", 4,
         L"BANDEDREDCLIENT", true},
        {"plain tab without a popup picture: the groups area 20 wide, 8", L"RIBBON_BANDED_FALLBACK_INI", 0,
         L"BANDEDGROUPS", true},
    };
    const CRect rcGroup(20, 20, 120, 100);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ThemeWithStyle theme(row.ini);
        ASSERT_TRUE(IsStyleIniLoaded());
        GroupOnTab holder(row.color);
        holder.group()->m_rcGroup = rcGroup;
        DibCanvas canvas(140, 120, kBackground);
        theme->FillGroupPopupToolBar(CDC::FromHandle(canvas.dc()), holder.group(), nullptr);
        CRect rc = rcGroup;
        if (row.grown)
            rc.InflateRect(3, 3);
        ExpectBandedPicture(canvas, rc, row.picture);
        EXPECT_EQ(kBackground, canvas.At(rc.left - 1, rc.top - 1)) << "nothing outside the picture";
    }
}
// The ribbon draws the groups area of the selected tab through the slot: on the screen, right of
// its one group, the band keeps its width at the area's right end, top and bottom.
TEST(RibbonThemeResourceMarginsHost, TheSelectedTabsGroupsAreaShowsItsBandAtItsOwnWidth)
{
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"RIBBON_BANDED_INI");
    const struct
    {
        const char* what;
        int color;
        const wchar_t* picture;
        const wchar_t* page;
    } rows[] = {
        {"plain tab", 0, L"BANDEDGROUPS", L"plain"},
        {"blue tab", 1, L"BANDEDBLUECLIENT", L"blue"},
        {"green tab, a picture 4 wide", 3, L"BANDEDGREENCLIENT", L"green"},
    };
    std::unique_ptr<ribbon_host::RibbonHost> host(new ribbon_host::RibbonHost(6));
    ASSERT_TRUE(host->Create(CRect(40, 40, 640, 360)));
    CQTKRibbonBar* pRibbon = host->Ribbon();
    host->m_host.m_pPaintManager->RefreshMetrics();
    pRibbon->GetRibbonPaintManager()->RefreshMetrics();
    desktop_input::SendMouseMove(POINT{2, 2});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CQTKRibbonTab* pTab = ribbon_host::AddTab(pRibbon, row.page);
        pTab->ContextColor = row.color;
        pTab->ContextCaption = row.color ? L"Tools" : L"";
        ribbon_host::AddGroup(pTab, L"Group");
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        pRibbon->ShowTabGroups(pTab);
        host->Relayout();
        const screen_shots::Shot shot = screen_shots::capture(host->FrameHwnd());
        ASSERT_FALSE(shot.empty());
        ribbon_host::SaveCheckedShot(shot, L"banded", row.page);

        CRect rc = pRibbon->m_rcGroups;
        ASSERT_GT(rc.Width(), 200);
        ::MapWindowPoints(pRibbon->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
        rc.OffsetRect(-shot.window.left, -shot.window.top);
        const PictureEdge edge = Edge(row.picture);
        const COLORREF middle = Part(row.picture, 0);
        // Right of the group: a row across the area's right end and a column down it.
        const int x = rc.right - 40, y = rc.CenterPoint().y;
        const Sample samples[] = {
            {"right edge", rc.right - 1, y, true},
            {"first column of the right band", rc.right - edge.columns, y, true},
            {"first column before the right band", rc.right - 1 - edge.columns, y, false},
            {"top edge", x, rc.top, true},
            {"last row of the top band", x, rc.top + edge.rows - 1, true},
            {"first row past the top band", x, rc.top + edge.rows, false},
            {"first row before the bottom band", x, rc.bottom - 1 - edge.rows, false},
            {"bottom edge", x, rc.bottom - 1, true},
        };
        for (const Sample& sample : samples)
            EXPECT_EQ(screen_shots::hex(sample.band ? edge.colour : middle),
                      screen_shots::hex(shot.at(sample.x, sample.y)))
                << sample.where << " (" << sample.x << ", " << sample.y << ")";
    }
    host.reset();
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}
}  // namespace
