// The strip layout over the fixed appearance: tabs as long as their tags, rows 20 high, header
// margin (2, 3, 4, 1), row spacing -2, navigate buttons 14 x 15.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"
#include "toolkit/tabs_frames/tab_layout.h"

namespace
{
// Collects every tab's rectangle in index order, hidden tabs included, so a case can compare the
// whole strip in one EXPECT_EQ.
std::vector<CRect> ItemRects(const CQTKTabManager& tm)
{
    std::vector<CRect> rects;
    for (int i = 0; i < tm.GetItemCount(); ++i)
        rects.push_back(tm.GetItem(i)->GetRect());
    return rects;
}

// First and last tab index of one row, both inclusive. The equality and stream operators let gtest
// compare and print row lists.
struct Range
{
    int first, last;
    bool operator==(const Range& o) const { return first == o.first && last == o.last; }
};
std::ostream& operator<<(std::ostream& os, const Range& r)
{
    return os << "(" << r.first << ", " << r.last << ")";
}

// Lists the rows as the indexer holds them after a layout, row 0 first.
std::vector<Range> Rows(const CQTKTabManager& tm)
{
    std::vector<Range> rows;
    const CQTKTabManagerRowIndexer* pRows = tm.GetRowIndexer();
    for (int i = 0; i < pRows->GetRowCount(); ++i)
        rows.push_back({pRows->GetRow(i).nFirst, pRows->GetRow(i).nLast});
    return rows;
}
} // namespace

// Defined in the global namespace, where CRect is declared, so gtest's printer finds it by
// argument-dependent lookup and failures show all four edges.
std::ostream& operator<<(std::ostream& os, const CRect& rc)
{
    return os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

TEST(TabLayout, ShrinkItemsKeepsShortTabsAndSharesTheRest)
{
    EnsureToolkitServices();
    struct Case
    {
        std::vector<int> lengths;
        int available;
        std::vector<int> expected;
    };
    // ShrinkItems keeps tabs at or under the share and lets the rest split what remains. For {40,
    // 60, 200} in 210: the share 70 keeps 40, 85 then keeps 60, and the last tab takes 110. In
    // 120: the share 40 keeps 40, and 60 and 200 split 80. In 100 over three equal tabs, the
    // leftover pixel goes to the last tab (33, 33, 34). If the tabs already fit, nothing changes.
    const Case cases[] = {
        {{40, 60, 200}, 210, {40, 60, 110}},
        {{40, 60, 200}, 120, {40, 40, 40}},
        {{200, 40, 60}, 210, {110, 40, 60}},
        {{300}, 150, {150}},
        {{40, 60, 200}, 300, {40, 60, 200}},  // fits: unchanged
        {{50, 50, 50}, 100, {33, 33, 34}},
    };
    for (const Case& c : cases)
    {
        StripFixture strip;
        for (int length : c.lengths)
            strip.Add(length)->m_nLength = length;
        // The layout object is a temporary over the fixed appearance and the host, and only
        // ShrinkItems runs, so no rectangles are recomputed.
        CQTKTabStripLayout(strip.paint->Fixed(), &strip.host, nullptr).ShrinkItems(c.available);
        std::vector<int> got;
        for (int i = 0; i < strip.host.GetItemCount(); ++i)
            got.push_back(strip.Item(i)->m_nLength);
        EXPECT_EQ(c.expected, got) << "room " << c.available;
    }
}

TEST(TabLayout, SingleRowsByPositionAndRotation)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        int position, layout;
        CRect header;
        std::vector<CRect> items;
    };
    // Tabs 40 and 60 in a 300 x 200 control.
    const Case cases[] = {
        {"top", 0, 0, {0, 0, 300, 24}, {{2, 3, 42, 23}, {42, 3, 102, 23}}},
        {"bottom", 2, 0, {0, 176, 300, 200}, {{2, 177, 42, 197}, {42, 177, 102, 197}}},
        {"left", 1, 0, {0, 0, 24, 200}, {{3, 2, 23, 42}, {3, 42, 23, 102}}},
        {"right", 3, 0, {276, 0, 300, 200}, {{277, 2, 297, 42}, {277, 42, 297, 102}}},
        {"rotated top", 0, 5, {0, 0, 300, 64}, {{2, 23, 22, 63}, {22, 3, 42, 63}}},
        {"rotated bottom", 2, 5, {0, 136, 300, 200}, {{2, 137, 22, 177}, {22, 137, 42, 197}}},
        {"rotated left", 1, 5, {0, 0, 64, 200}, {{23, 2, 63, 22}, {3, 22, 63, 42}}},
        {"rotated right", 3, 5, {236, 0, 300, 200}, {{237, 2, 277, 22}, {237, 22, 297, 42}}},
    };
    // Top: header 3 + 20 + 1 = 24 deep, tabs from x = 2 at y 3..23. Bottom mirrors this, with
    // header 176..200 and tabs 177..197. Rotated layouts make each tab 20 across and as deep as
    // its length. The header then needs 3 + 60 + 1 = 64, and each tab is anchored on the client
    // side, so the top strip's 40 tab spans y 23..63.
    for (const Case& c : cases)
    {
        StripFixture strip({40, 60}, {0, 0, 300, 200});
        strip.paint->SetGeometry(c.position, c.layout);
        strip.host.Reposition();
        EXPECT_EQ(c.header, strip.host.GetHeaderRect()) << c.what;
        EXPECT_EQ(c.items, ItemRects(strip.host)) << c.what;
        // Whatever the position or rotation, the control rectangle stays the full 300 x 200.
        EXPECT_EQ(CRect(0, 0, 300, 200), strip.host.GetControlRect()) << c.what;
    }
}

TEST(TabLayout, HiddenTabsTakeNoRoomAndShowTabsOffEmptiesEverything)
{
    EnsureToolkitServices();
    StripFixture strip({40, 60, 30}, {0, 0, 300, 200});
    strip.Item(1)->SetVisible(FALSE);
    // The hidden middle tab gets a zero-width rectangle at x = 42, which is where the third tab
    // starts.
    EXPECT_EQ((std::vector<CRect>{{2, 3, 42, 23}, {42, 3, 42, 23}, {42, 3, 72, 23}}), ItemRects(strip.host));

    strip.paint->m_bShowTabs = FALSE;
    strip.paint->m_nClientFrame = 0;
    // Arrows forced always-visible and a selection made before layout must still end up with empty
    // rectangles once tabs are off.
    for (int i = 0; i < 3; ++i)
        strip.Button(i)->SetMode(QTKTabNavigateButtonAlways);
    strip.host.SelectItemAt(0);
    strip.host.Reposition();
    for (const CRect& rc : ItemRects(strip.host))
        EXPECT_EQ(CRect(0, 0, 0, 0), rc);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CRect(0, 0, 0, 0), strip.Button(i)->GetRect()) << "button " << i;
    EXPECT_TRUE(strip.host.GetHeaderRect().IsRectEmpty());
    // Expected client area: the control inset by 2 on every side.
    EXPECT_EQ(CRect(2, 2, 298, 198), strip.host.GetClientRect()) << "the control less the client frame";
}

TEST(TabLayout, ANegativeOffsetIsPulledBackWhenTheTabsEndEarly)
{
    EnsureToolkitServices();
    struct Case
    {
        std::vector<int> lengths;
        int offset;
        int expected;
    };
    // With the arrows hidden the header is the whole 300-pixel band: W = 300 - 2 - 4 = 294.
    const Case cases[] = {
        {{91, 91, 91, 91}, -100, -70},  // 364 - 100 ends 30 before 294
        {{50, 50, 50, 50}, -100, 0},    // 200 fits
        {{100, 100, 100, 100}, -100, -100},
        {{100, 100, 100, 100}, -20, -20},
    };
    for (const Case& c : cases)
    {
        StripFixture strip({}, {0, 0, 300, 100});
        strip.Button(0)->SetMode(QTKTabNavigateButtonHidden);
        strip.Button(1)->SetMode(QTKTabNavigateButtonHidden);
        for (int length : c.lengths)
            strip.Add(length);
        // SetScrollOffset pulls back an offset that would leave the tabs ending short of W. For
        // 364 tabs at -100 they would end at 264, 30 short of 294, so the offset is raised to -70.
        // Content that fits (200) resets to 0. Offsets whose tabs still reach W stay as given.
        strip.host.SetScrollOffset(c.offset);
        EXPECT_EQ(c.expected, strip.host.GetScrollOffset()) << c.offset;
        // The first tab's left edge is the left margin 2 shifted by the stored offset.
        EXPECT_EQ(2 + c.expected, strip.Item(0)->GetRect().left);
    }
}

TEST(TabLayout, SelectingScrollsTheTabIntoView)
{
    EnsureToolkitServices();
    StripFixture strip({80, 80, 80, 80, 80}, {0, 0, 300, 100});
    strip.Button(0)->SetMode(QTKTabNavigateButtonHidden);
    strip.Button(1)->SetMode(QTKTabNavigateButtonHidden);
    strip.host.Reposition();
    strip.host.SelectItemAt(4);
    // Five 80 tabs total 400, and tab 4's right edge is 2 + 400 + offset. Bringing it to 298 needs
    // an offset of -104.
    EXPECT_EQ(-104, strip.host.GetScrollOffset());
    EXPECT_EQ(strip.host.GetHeaderRect().right - 2, strip.Item(4)->GetRect().right);
    strip.host.SelectItemAt(0);
    // Selecting tab 0 scrolls back just far enough to show it whole, which is offset 0 here.
    EXPECT_EQ(0, strip.host.GetScrollOffset());
    EXPECT_EQ(2, strip.Item(0)->GetRect().left) << "the tab starts after the left margin";

    // The compressed layout never scrolls.
    StripFixture compressed({80, 80, 80, 80, 80}, {0, 0, 300, 100});
    compressed.paint->SetGeometry(0, QTKTabLayoutCompressed);
    compressed.host.SelectItemAt(4);
    EXPECT_EQ(0, compressed.host.GetScrollOffset());
}

TEST(TabNavigateButtons, VisibilityAndEnablingByModeLayoutAndOffset)
{
    EnsureToolkitServices();
    struct Case
    {
        int mode, layout, offset;
        bool leftShown, leftEnabled, rightShown, rightEnabled;
        int finalOffset;
    };
    // Five 80-pixel tabs (400) in a 300-pixel strip; the close button stays hidden.
    const Case cases[] = {
        {0, 0, 0, false, false, false, false, 0},
        {0, 0, -20, false, false, false, false, -20},
        {1, 0, 0, true, false, true, true, 0},
        {1, 0, -20, true, true, true, true, -20},
        {2, 0, 0, true, false, true, true, 0},
        {2, 0, -20, true, true, true, true, -20},
        {0, 1, 0, false, false, false, false, 0},
        {0, 1, -20, false, false, false, false, 0},
        {1, 1, 0, false, false, false, false, 0},
        {1, 1, -20, false, false, false, false, 0},
        // Mode-2 arrows take their room first: the tabs shrink to 266, and the pulled-back
        // offset of -1 leaves the right arrow with nothing to scroll.
        {2, 1, 0, true, false, true, true, 0},
        {2, 1, -20, true, true, true, false, -1},
        {0, 4, 0, false, false, false, false, 0},
        {1, 4, -20, false, false, false, false, 0},
        {2, 4, 0, false, false, false, false, 0},
        {2, 4, -20, false, false, false, false, 0},
    };
    // Left arrow enabled only at a negative offset; right arrow enabled while tabs still run past
    // the strip. Layout 4, and mode 0 in any layout, shows neither arrow. Where the arrows stay
    // hidden in layout 1, the -20 offset is pulled back to 0.
    for (const Case& c : cases)
    {
        const std::string what = "mode " + std::to_string(c.mode) + " layout " + std::to_string(c.layout) +
                                 " offset " + std::to_string(c.offset);
        StripFixture strip({80, 80, 80, 80, 80}, {0, 0, 300, 100});
        strip.paint->SetGeometry(0, c.layout);
        strip.Button(0)->SetMode(c.mode);
        strip.Button(1)->SetMode(c.mode);
        // Written to the field directly, bypassing SetScrollOffset's clamp, so finalOffset shows
        // what Reposition alone makes of it.
        strip.host.m_nScrollOffset = c.offset;
        strip.host.Reposition();
        CQTKTabManagerNavigateButton* pLeft = strip.Button(0);
        CQTKTabManagerNavigateButton* pRight = strip.Button(1);
        // A button counts as shown when its rectangle is non-empty. Enabling is checked only for
        // shown buttons.
        EXPECT_EQ(c.leftShown, !pLeft->GetRect().IsRectEmpty()) << what;
        EXPECT_EQ(c.rightShown, !pRight->GetRect().IsRectEmpty()) << what;
        if (c.leftShown) {
            EXPECT_EQ(c.leftEnabled, !!pLeft->IsEnabled()) << what;
        }
        if (c.rightShown) {
            EXPECT_EQ(c.rightEnabled, !!pRight->IsEnabled()) << what;
        }
        EXPECT_EQ(c.finalOffset, strip.host.GetScrollOffset()) << what;
        // In the compressed layout with arrows shown, the last tab must end at or before the left
        // arrow's left edge.
        if (c.leftShown && c.layout == QTKTabLayoutCompressed) {
            EXPECT_LE(strip.Item(4)->GetRect().right, pLeft->GetRect().left) << what << ": tabs end before the arrows";
        }
    }
}

TEST(TabNavigateButtons, StripButtonsLineUpAtTheEnd)
{
    EnsureToolkitServices();
    StripFixture strip({80, 80, 80, 80, 80}, {0, 0, 300, 100});
    strip.Button(2)->SetMode(QTKTabNavigateButtonAlways);
    strip.host.Reposition();
    // Buttons are 14 wide, packed right to left from x = 299: close 285..299, right arrow
    // 271..285, left arrow 257..271. y 4..19 centres their 15 pixels on the 24-deep band.
    const CRect left = strip.Button(0)->GetRect();
    const CRect right = strip.Button(1)->GetRect();
    const CRect close = strip.Button(2)->GetRect();
    // Header band (0, 0, 300, 24), buttons 14 x 15 centred on y = 12.
    EXPECT_EQ(CRect(285, 4, 299, 19), close);
    EXPECT_EQ(CRect(271, 4, 285, 19), right);
    EXPECT_EQ(CRect(257, 4, 271, 19), left);
    EXPECT_EQ(CRect(0, 0, 257, 24), strip.host.GetHeaderRect()) << "the tab area ends where the buttons begin";

    // A vertical strip stacks them at the bottom, centred across.
    StripFixture vertical({80, 80, 80, 80, 80}, {0, 0, 100, 300});
    vertical.paint->SetGeometry(QTKTabPositionLeft, 0);
    vertical.Button(2)->SetMode(QTKTabNavigateButtonAlways);
    vertical.host.Reposition();
    // Across the 24 band, x 5..19 centres the 14 pixels. The buttons stack upward from y = 299 in
    // 15-pixel steps: close, then right arrow, then left arrow.
    EXPECT_EQ(CRect(5, 284, 19, 299), vertical.Button(2)->GetRect());
    EXPECT_EQ(CRect(5, 269, 19, 284), vertical.Button(1)->GetRect());
    EXPECT_EQ(CRect(5, 254, 19, 269), vertical.Button(0)->GetRect());
}

TEST(TabNavigateButtons, TheStripCloseButtonFollowsTheSelectedTab)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        int selected;
        bool closable;
        int mode;
        bool shown;
    };
    const Case cases[] = {
        {"mode 1, no selection", -1, true, 1, false},
        {"mode 1, selected but not closable", 0, false, 1, false},
        {"mode 1, selected and closable", 0, true, 1, true},
        {"mode 2 without selection", -1, true, 2, true},
        {"mode 0", 0, true, 0, false},
    };
    // Mode 1 shows the strip's close button only with a selected, closable tab; mode 2 shows it
    // even with no selection; mode 0 never shows it.
    for (const Case& c : cases)
    {
        StripFixture strip({40, 40}, {0, 0, 300, 100});
        strip.Button(2)->SetMode(c.mode);
        strip.Item(0)->m_bClosable = c.closable;
        // A selected value of -1 leaves the strip without a selection.
        if (c.selected >= 0)
            strip.host.SelectItemAt(c.selected);
        strip.host.Reposition();
        EXPECT_EQ(c.shown, !strip.Button(2)->GetRect().IsRectEmpty()) << c.what;
    }
    // A tab's own close button: mode 2 shows on closable tabs only, mode 1 on the selected one.
    StripFixture tabs;
    // Each tab added after this is expected to carry exactly one close button of its own, 12 x 12,
    // whose GetItem leads back to that tab.
    tabs.host.SetCloseButtonMode(QTKTabNavigateButtonAutomatic);
    CQTKTabManagerItem* pFirst = tabs.Add(40);
    CQTKTabManagerItem* pSecond = tabs.Add(40);
    ASSERT_EQ(1, pFirst->GetNavigateButtons().GetSize());
    CQTKTabManagerNavigateButton* pTabClose = pFirst->GetNavigateButtons()[0];
    EXPECT_EQ(CSize(12, 12), pTabClose->GetSize());
    EXPECT_EQ(pFirst, pTabClose->GetItem());
    tabs.host.SelectItemAt(1);
    // In automatic mode, with tab 1 selected, only tab 1's close button is visible.
    EXPECT_FALSE(tabs.host.IsNavigateButtonVisible(pTabClose));
    EXPECT_TRUE(tabs.host.IsNavigateButtonVisible(pSecond->GetNavigateButtons()[0]));
    pTabClose->SetMode(QTKTabNavigateButtonAlways);
    EXPECT_TRUE(tabs.host.IsNavigateButtonVisible(pTabClose));
    // A tab that is not closable hides its close button even when the button's mode is always.
    pFirst->m_bClosable = FALSE;
    EXPECT_FALSE(tabs.host.IsNavigateButtonVisible(pTabClose));
    // Setting the tab's rectangle empties its buttons' rectangles.
    pTabClose->SetButtonRect(1, 2, 3, 4);
    pFirst->SetItemRect(0, 0, 40, 20);
    EXPECT_TRUE(pTabClose->GetRect().IsRectEmpty());
}

// ---------------------------------------------------------------------------------------------
// Multiple rows

namespace
{
// Seven 30-pixel tabs in a header whose width leaves W = 100.
StripFixture* MakeRows(std::vector<int> lengths, int width = 100)
{
    // The extra 6 pays for the left margin 2 and the right margin 4, so W equals width. The caller
    // owns the returned fixture, and each test wraps it in unique_ptr.
    StripFixture* strip = new StripFixture({}, {0, 0, width + 6, 200});
    strip->paint->SetGeometry(0, QTKTabLayoutMultiRow);
    for (int length : lengths)
        strip->Add(length);
    return strip;
}
} // namespace

TEST(TabMultiRow, RowsOfTheBacktrackingAndTheGreedyFill)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        bool backtracking;
        bool keepOrder;
        int selected;
        std::vector<Range> rows;
    };
    // W = 100 fits at most three 30 tabs per row, so seven tabs need three rows. Backtracking
    // balances them into 2, 2, 3 and lists the first tabs in row 0, unless a selection pulls its
    // row inward. The greedy fill gives the same sizes with row order reversed, whatever is
    // selected.
    const Case cases[] = {
        {"backtracking, balanced from the client outwards", true, false, -1, {{0, 1}, {2, 3}, {4, 6}}},
        {"backtracking, the selected tab's row moves next to the client", true, false, 5, {{4, 6}, {2, 3}, {0, 1}}},
        {"backtracking, keep row order", true, true, 5, {{0, 1}, {2, 3}, {4, 6}}},
        {"greedy trial fill: the first tabs lie farthest out", false, false, -1, {{4, 6}, {2, 3}, {0, 1}}},
        {"greedy fill: the selection moves nothing", false, false, 0, {{4, 6}, {2, 3}, {0, 1}}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<StripFixture> strip(MakeRows({30, 30, 30, 30, 30, 30, 30}));
        strip->paint->m_bBacktrackingRowFill = c.backtracking;
        strip->paint->m_bMultiRowFixedSelection = c.keepOrder;
        if (c.selected >= 0)
            strip->host.SelectItemAt(c.selected);
        strip->host.Reposition();
        EXPECT_EQ(c.rows, Rows(strip->host)) << c.what;
        // Row 0 sits next to the client: top = 3 + 2 x 18 for three rows.
        const Range row0 = Rows(strip->host)[0];
        // Rows are 20 deep with spacing -2, so they step 18 apart. Row 0 lies deepest, next to the
        // client: 3 + 2 x 18 = 39.
        EXPECT_EQ(39, strip->Item(row0.first)->GetRect().top) << c.what;
        EXPECT_EQ(0, strip->Item(row0.first)->m_nRow) << c.what;
    }
}

TEST(TabMultiRow, BalancedRowsSpanTheHeader)
{
    EnsureToolkitServices();
    struct Case
    {
        std::vector<int> lengths;
        std::vector<CRect> items;
    };
    // Justified rows stretch to W = 100. Two 30 tabs become 50 each (2..52, 52..102), and three
    // become 33, 33, 34 (2..35, 35..68, 68..102).
    const Case cases[] = {
        {{30, 30, 30, 30, 30, 30, 30},
         {{2, 39, 52, 59}, {52, 39, 102, 59}, {2, 21, 52, 41}, {52, 21, 102, 41}, {2, 3, 35, 23}, {35, 3, 68, 23},
          {68, 3, 102, 23}}},
        // A row of one tab is stretched too.
        {{95, 50, 50}, {{2, 21, 102, 41}, {2, 3, 52, 23}, {52, 3, 102, 23}}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<StripFixture> strip(MakeRows(c.lengths));
        strip->host.Reposition();
        EXPECT_EQ(c.items, ItemRects(strip->host));
    }
    // Without balancing the rows keep the natural lengths.
    std::unique_ptr<StripFixture> plain(MakeRows({95, 50, 50}));
    plain->paint->m_bMultiRowJustified = FALSE;
    plain->host.Reposition();
    // Unjustified, the 95 tab keeps 2..97 while its row stays alone.
    EXPECT_EQ((std::vector<CRect>{{2, 21, 97, 41}, {2, 3, 52, 23}, {52, 3, 102, 23}}), ItemRects(plain->host));
}

TEST(TabMultiRow, PositionsStackRowsAwayFromTheClient)
{
    EnsureToolkitServices();
    struct Case
    {
        int position;
        CRect first, last;  // tab 0 (row 0 after the fill) and tab 6 (row 2)
    };
    // Control 106 x 200 (top, bottom) or 200 x 106 (left, right); rows overlap by 2.
    const Case cases[] = {
        {QTKTabPositionTop, {2, 39, 52, 59}, {68, 3, 102, 23}},
        {QTKTabPositionBottom, {2, 141, 52, 161}, {68, 177, 102, 197}},
        {QTKTabPositionLeft, {39, 2, 59, 52}, {3, 68, 23, 102}},
        {QTKTabPositionRight, {141, 2, 161, 52}, {177, 68, 197, 102}},
    };
    for (const Case& c : cases)
    {
        const bool vertical = c.position == QTKTabPositionLeft || c.position == QTKTabPositionRight;
        // Left and right strips swap the control's sides, so the header width, and with it W,
        // stays 100.
        StripFixture strip({}, vertical ? RECT{0, 0, 200, 106} : RECT{0, 0, 106, 200});
        strip.paint->SetGeometry(c.position, QTKTabLayoutMultiRow);
        for (int i = 0; i < 7; ++i)
            strip.Add(30);
        // Each position puts row 0 on the client side. For the bottom strip, rows sit at y 141,
        // 159 and 177, moving away from the client.
        strip.host.Reposition();
        EXPECT_EQ(c.first, strip.Item(0)->GetRect()) << "position " << c.position;
        EXPECT_EQ(c.last, strip.Item(6)->GetRect()) << "position " << c.position;
    }
}

TEST(TabMultiRow, ALongStripWithManyRowsLaysOut)
{
    EnsureToolkitServices();
    // Mixed lengths in a narrow strip: dozens of rows, where retrying every (row, first tab) pair
    // anew would never finish.
    std::vector<int> lengths;
    for (int i = 0; i < 400; ++i)
        lengths.push_back(30 + (i * 37) % 53);
    std::unique_ptr<StripFixture> strip(MakeRows(lengths, 300));
    strip->host.Reposition();
    const std::vector<Range> rows = Rows(strip->host);
    ASSERT_GT(rows.size(), 20u);
    // Every tab is in exactly one row, rows are contiguous, and each row fits the width.
    std::vector<int> seen(400, 0);
    for (const Range& r : rows)
    {
        int sum = 0;
        for (int i = r.first; i <= r.last; ++i)
        {
            ++seen[i];
            sum += strip->Item(i)->m_nLength;
        }
        // Each row's natural lengths must add up to no more than W = 300.
        EXPECT_LE(sum, 300);
    }
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(1, seen[i]) << "tab " << i;
}

namespace
{
// A memory host that lays out only when asked: filling it tab by tab stays linear.
class QuietHost : public TabHostMemory
{
public:
    using TabHostMemory::TabHostMemory;
    // While quiet, layout is skipped, so inserting thousands of tabs does not repeat a full layout
    // after each insert. The test clears the flag for one final Reposition.
    void Reposition() override
    {
        if (!quiet)
            TabHostMemory::Reposition();
    }
    bool quiet = true;
};
} // namespace

TEST(TabMultiRow, AStripNarrowerThanOneTabTakesARowPerTabHoweverManyTabs)
{
    EnsureToolkitServices();
    // Width 0 leaves every tab a row of its own: twenty thousand rows.
    const int count = 20000;
    FixturePaintManager* paint = new FixturePaintManager;
    paint->SetGeometry(0, QTKTabLayoutMultiRow);
    // Width 6 leaves W = 0 after the 2 and 4 margins, narrower than any tab.
    QuietHost host(paint, RECT{0, 0, 6, 200});
    // The test drops its own reference once the host has been built over the paint manager.
    paint->InternalRelease();
    for (int i = 0; i < count; ++i) {
        CQTKTabManagerItem* item = host.InsertItemAt(-1, new CQTKTabManagerItem);
        // The fixed appearance sizes tabs by their tag, so each tab is 30..36 long and cannot
        // share a row.
        item->m_nTag = 30 + i % 7;
    }
    host.quiet = false;
    host.Reposition();
    const std::vector<Range> rows = Rows(host);
    ASSERT_EQ(static_cast<size_t>(count), rows.size());
    for (int r = 0; r < count; ++r) {
        ASSERT_EQ(rows[r].first, rows[r].last) << "row " << r;
        // Every row holds one tab, and that tab's m_nRow equals the row's index, so rows are
        // numbered in order.
        ASSERT_EQ(r, host.GetItem(rows[r].first)->m_nRow) << "row " << r;
    }
    // Tabs are deleted explicitly while the host is still alive.
    host.DeleteAllItems();
}
