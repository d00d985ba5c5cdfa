#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/themes/office2003_theme.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One bar of a row: where it asked to be, its length and the length it may shrink to.
struct RowBar
{
    int preferred;
    int length;
    int minLength;
};

struct Placed
{
    int left;
    int right;
};

// Builds the records in stored order, arranges them and answers the places in stored order.
BOOL Arrange(const std::vector<RowBar>& bars, int nLength, std::vector<Placed>& placed, int& overflow)
{
    CQTKDockBar::CDockInfoArray infos;
    for (int i = 0; i < (int)bars.size(); ++i) {
        CQTKDockBar::DOCK_INFO d = {};
        d.rcBar = CRect(bars[i].preferred, 0, bars[i].preferred + bars[i].length, 22);
        d.rcPreferred = d.rcBar;
        d.nOrder = i;
        d.nMinLength = bars[i].minLength;
        infos.Add(d);
    }
    overflow = -1;
    const BOOL fits = CQTKDockBar::ArrangeRow(infos, nLength, &overflow);
    placed.assign(bars.size(), Placed{0, 0});
    for (int i = 0; i < (int)infos.GetSize(); ++i)
        placed[infos[i].nOrder] = Placed{infos[i].rcBar.left, infos[i].rcBar.right};
    return fits;
}
} // namespace

TEST(DockBarRow, PushPullAndSqueezeKeepBarsApartInsideTheRow)
{
    struct Case
    {
        const char* name;
        std::vector<RowBar> bars;
        int length;
        std::vector<Placed> expected;
    } cases[] = {
        {"overlaps pushed right", {{0, 100, 100}, {50, 100, 100}, {300, 100, 100}}, 400, {{0, 100}, {100, 200}, {300, 400}}},
        {"past the end pulled back", {{300, 150, 150}, {0, 150, 150}}, 400, {{250, 400}, {0, 150}}},
        // The bar docked first keeps its place; the later one gives way to the left.
        {"earlier bar keeps its place", {{150, 100, 100}, {100, 100, 100}}, 400, {{150, 250}, {50, 150}}},
        {"shrinkable bars squeezed", {{0, 150, 60}, {0, 150, 60}, {0, 150, 60}}, 400, {{0, 150}, {150, 300}, {300, 400}}},
        {"one bar longer than the row", {{0, 500, 500}}, 400, {{0, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placed> placed;
        int overflow = 0;
        EXPECT_TRUE(Arrange(c.bars, c.length, placed, overflow));
        EXPECT_EQ(overflow, -1);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].left, c.expected[i].left) << "bar " << i;
            EXPECT_EQ(placed[i].right, c.expected[i].right) << "bar " << i;
        }
    }
}

TEST(DockBarRow, TheLastBarOverflowsWhenMinimumsDoNotFit)
{
    struct Case
    {
        const char* name;
        std::vector<RowBar> bars;
        int expectedOverflow;
    } cases[] = {
        {"bars that may not shrink", {{0, 150, 150}, {0, 150, 150}, {0, 150, 150}}, 2},
        {"minimums too long", {{0, 150, 140}, {0, 150, 140}, {0, 150, 140}}, 2},
        // Sorted by place, the bar stored first is the last in the row.
        {"last in the row, not in storage", {{300, 150, 150}, {0, 150, 150}, {100, 150, 150}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placed> placed;
        int overflow = -1;
        EXPECT_FALSE(Arrange(c.bars, 400, placed, overflow));
        EXPECT_EQ(overflow, c.expectedOverflow);
    }
}

TEST(DockBar, SideComesFromTheDockStyle)
{
    struct Case { DWORD style; int side; BOOL horizontal; } cases[] = {
        {CBRS_ALIGN_TOP, 0, TRUE},
        {CBRS_BORDER_BOTTOM, 0, FALSE},
        {CBRS_ALIGN_BOTTOM, 1, TRUE},
        {CBRS_BORDER_TOP, 1, FALSE},
        {CBRS_ALIGN_LEFT, 2, FALSE},
        {CBRS_BORDER_RIGHT, 2, FALSE},
        {CBRS_ALIGN_RIGHT, 3, FALSE},
        {0, 3, FALSE},
        {CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT, 0, TRUE},
    };
    for (const Case& c : cases) {
        CQTKDockBar bar;
        bar.DockStyle = c.style;
        EXPECT_EQ(bar.DockPosition(), c.side) << std::hex << c.style;
        EXPECT_EQ(bar.IsHorizontal(), c.horizontal) << std::hex << c.style;
    }
}

TEST(DockBar, EntriesAreRowsEndedByNull)
{
    CQTKDockBar bar;
    ASSERT_EQ(bar.GetEntryCount(), 1);
    EXPECT_EQ(bar.GetEntry(0), nullptr);
    EXPECT_EQ(bar.FindBar(nullptr), 0);
    EXPECT_EQ(bar.FindBar(nullptr, 0), -1);
    EXPECT_THROW(bar.GetEntry(1), CInvalidArgException*);
}

// The gradient look paints a dock area from what the dock bar tells it.
TEST(DockBar, TellsTheGradientLookItsSideStyleAndArea)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CQTKDockBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM, CBRS_ALIGN_BOTTOM, 0xE81B));
    ::MoveWindow(bar.m_hWnd, 0, 150, 280, 26, FALSE);
    ASSERT_NE(CQTKCommandBarsOffice2003Theme::s_pfnDockBarFacts, nullptr);
    CQTKCommandBarsOffice2003Theme::DockAreaFacts facts = {};
    ASSERT_TRUE(CQTKCommandBarsOffice2003Theme::s_pfnDockBarFacts(&bar, &facts));
    EXPECT_EQ(facts.nDockPosition, 1);
    EXPECT_EQ(facts.dwStyle & (CBRS_ALIGN_ANY | WS_CLIPSIBLINGS), DWORD(CBRS_ALIGN_BOTTOM | WS_CLIPSIBLINGS));
    EXPECT_EQ(facts.rcClient, CRect(0, 0, 280, 26));
    EXPECT_FALSE(facts.bDwmFrame);
    char className[32] = {};
    ::GetClassNameA(bar.m_hWnd, className, sizeof(className));
    EXPECT_STREQ(className, "QTKDockBar");
    bar.DestroyWindow();
    parent.DestroyWindow();
}
