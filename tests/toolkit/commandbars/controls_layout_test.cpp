// The toolbar and popup layouts with fixed control sizes: wrapping with group preference, hiding
// the overflow, fitting to a length, the squarest search, column placement, row centring, right
// alignment, stretching and the popup columns.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/commandbars/controls_layout.h"

namespace
{
// One control of a fixture row: size and the flags the layouts read.
struct ItemShape
{
    int cx, cy;
    // Copied to beginGroup: the control starts a group, and in the cases below a group start that
    // is not at the row start adds the separator's 6 pixels before it.
    bool group = false;
    // Copied to forceWrap: the row or column breaks before this control whatever room is left.
    bool forceWrap = false;
    bool rightAlign = false;
    bool stretch = false;
    // Defaults to shown, so a fixture that hides a control must spell out every flag before this
    // one, as the hidden-control case does.
    bool visible = true;
};

// Builds one layout item per shape in order, so indices in the expected results are the fixture's
// own indices.
std::vector<QTKLayoutItem> Items(const std::vector<ItemShape>& shapes)
{
    std::vector<QTKLayoutItem> items;
    for (const ItemShape& s : shapes) {
        QTKLayoutItem item;
        item.size = CSize(s.cx, s.cy);
        item.beginGroup = s.group;
        item.forceWrap = s.forceWrap;
        item.rightAlign = s.rightAlign;
        item.stretch = s.stretch;
        item.visible = s.visible;
        items.push_back(item);
    }
    return items;
}

// Count identical controls with default flags, e.g. Uniform(6, 20, 10) gives six shown 20 x 10
// controls with no group start and no forced break.
std::vector<QTKLayoutItem> Uniform(int count, int cx, int cy)
{
    return Items(std::vector<ItemShape>(count, ItemShape{cx, cy}));
}

// Collects the indices whose wrap flag the layout set, in ascending order; an unwrapped layout
// gives an empty vector, which the cases write as {}.
std::vector<int> WrapMarks(const std::vector<QTKLayoutItem>& items)
{
    std::vector<int> marks;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].wrap)
            marks.push_back((int)i);
    return marks;
}

// Width 6 sits before a group start within a row; height 8 lies between rows, as the commit test's
// second row starting at 3 + 20 + 8 = 31 shows.
const CSize kSeparator(6, 8);
const CSize kNoSpacing(0, 0);
const CRect kNoMargins(0, 0, 0, 0);
// The size given when no control is shown, before margins: with margins 2, 3, 4, 5 it becomes 23 +
// 2 + 4 = 29 by 22 + 3 + 5 = 30.
const CSize kEmpty(23, 22);
} // namespace

TEST(ToolbarWrapTest, RowsBreakBeforeTheStartOfTheCurrentGroup)
{
    struct Case
    {
        const char* name;
        std::vector<ItemShape> shapes;
        int width;
        int rows;
        std::vector<int> wraps;
    };
    const Case cases[] = {
        // 20+20+(6+20)+20 = 86 fits 100; the fifth would reach 106: the group of the third moves.
        {"group start in the row",
         {{20, 20}, {20, 20}, {20, 20, true}, {20, 20}, {20, 20}}, 100, 2, {2}},
        {"no group start in the row", {{20, 20}, {20, 20}, {20, 20}, {20, 20}, {20, 20}}, 90, 2, {4}},
        {"the overflowing control begins the group", {{20, 20}, {20, 20}, {20, 20, true}}, 60, 2, {2}},
        {"a group start at the row start is no break point",
         {{20, 20}, {20, 20, true}, {20, 20}, {20, 20}, {20, 20}}, 60, 3, {1, 4}},
        {"forced break", {{20, 20}, {20, 20, false, true}, {20, 20}}, 1000, 2, {1}},
        {"hidden controls take no room", {{20, 20}, {500, 20, false, false, false, false, false}, {20, 20}}, 40, 1, {}},
        {"everything fits", {{20, 20}, {20, 20, true}, {20, 20}}, 66, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QTKLayoutItem> items = Items(c.shapes);
        // The layout writes its wrap marks into items, which WrapMarks reads afterwards; mode 0
        // asks for no group rows.
        CQTKToolbarLayout layout(items, kSeparator, kNoSpacing, 0);
        EXPECT_EQ(c.rows, layout.WrapControls(c.width));
        EXPECT_EQ(c.wraps, WrapMarks(items));
        // A width-driven wrap sets the stretch bit; the forced-break case, whose second shape is
        // the forced one, and the one-row cases leave it clear.
        EXPECT_EQ(c.rows > 1 && !c.shapes[1].forceWrap ? QTKLayoutStretch : 0, layout.Mode() & QTKLayoutStretch);
    }
}

TEST(ToolbarWrapTest, GroupRowsModeBreaksAtEveryGroupStart)
{
    std::vector<QTKLayoutItem> items = Items({{20, 20}, {20, 20, true}, {20, 20}, {20, 20, true}});
    CQTKToolbarLayout layout(items, kSeparator, kNoSpacing, QTKLayoutGroupRows);
    // The width is no limit here: the group starts at 1 and 3 each begin a row, giving three rows.
    EXPECT_EQ(3, layout.WrapControls(10000));
    EXPECT_EQ((std::vector<int>{1, 3}), WrapMarks(items));
}

TEST(ToolbarWrapTest, HideOverflowHidesUpToTheNextForcedBreak)
{
    std::vector<QTKLayoutItem> items =
        Items({{20, 20}, {20, 20}, {20, 20}, {20, 20, true}, {20, 20, false, true}, {20, 20}});
    int mode = QTKLayoutHorizontalDock | QTKLayoutHideOverflow | QTKLayoutCommit;
    // Controls 0 and 1 take 40 of the 45 pixels; control 2 would end at 60, so hiding starts there
    // and runs up to the forced break at control 4.
    QTKLayoutToolbar(items, kSeparator, kNoSpacing, 45, mode, kNoMargins, 0, 32767, kEmpty, kNoMargins, TRUE);
    const bool hidden[] = {false, false, true, true, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hidden[i], items[i].hidden != FALSE) << "control " << i;
    EXPECT_TRUE(items[4].wrap);
    EXPECT_EQ(QTKLayoutStretch, mode & QTKLayoutStretch);
}

TEST(ToolbarLayoutTest, NoVisibleControlGivesTheEmptySizePlusMargins)
{
    std::vector<QTKLayoutItem> items = Items({{40, 40, false, false, false, false, false}});
    const CRect margins(2, 3, 4, 5);
    // Mode is reset before each call because QTKLayoutToolbar writes back into it.
    int mode = 0;
    EXPECT_EQ(CSize(29, 30), QTKLayoutToolbar(items, kSeparator, kNoSpacing, 500, mode, margins, 0, 32767, kEmpty,
                                              margins, TRUE));
    mode = 0;
    // The 50 after the margins raises the width from 29 to 50 without a dock flag; with
    // QTKLayoutHorizontalDock it raises the height instead.
    EXPECT_EQ(CSize(50, 30), QTKLayoutToolbar(items, kSeparator, kNoSpacing, 500, mode, margins, 50, 32767, kEmpty,
                                              margins, TRUE));
    mode = QTKLayoutHorizontalDock;
    EXPECT_EQ(CSize(29, 50), QTKLayoutToolbar(items, kSeparator, kNoSpacing, 500, mode, margins, 50, 32767, kEmpty,
                                              margins, TRUE));
}

TEST(ToolbarLayoutTest, FittingFindsTheNarrowestWidthWithTheSameRows)
{
    struct Case
    {
        const char* name;
        int mode;
        int length;
        CSize size;
        std::vector<int> wraps;
    };
    const Case cases[] = {
        // Six 20 x 10 controls: at 100 they need two rows, which three per row already give; a
        // wrapped bar then reaches over the whole length.
        {"by width", 0, 100, CSize(100, 20), {3}},
        {"by width, one row", 0, 200, CSize(120, 10), {}},
        // Length as a height: 20 px allow two rows, which needs 60 px of width.
        {"by height", QTKLayoutLengthIsHeight, 20, CSize(60, 20), {3}},
        {"by height, one row", QTKLayoutLengthIsHeight, 15, CSize(120, 10), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh items for each case, since the previous run left its wrap marks in them.
        std::vector<QTKLayoutItem> items = Uniform(6, 20, 10);
        int mode = c.mode;
        EXPECT_EQ(c.size, QTKLayoutToolbar(items, kSeparator, kNoSpacing, c.length, mode, kNoMargins, 0, 32767, kEmpty,
                                           kNoMargins, TRUE));
        EXPECT_EQ(c.wraps, WrapMarks(items));
    }
}

TEST(ToolbarLayoutTest, SquarestSearchEndsSquareOrWhenNothingChanges)
{
    struct Case
    {
        int count;
        CSize size;
    };
    // 16 squares settle at 4 x 4 and 4 at 2 x 2; 5 can never be square and stop at 30 x 20; 3 in
    // one column are not tall enough (3 x 10 is not below 30) to start the search.
    const Case cases[] = {{16, CSize(40, 40)}, {4, CSize(20, 20)}, {5, CSize(30, 20)}, {3, CSize(10, 30)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<QTKLayoutItem> items = Uniform(c.count, 10, 10);
        int mode = QTKLayoutGroupRows;
        EXPECT_EQ(c.size, QTKLayoutToolbar(items, kSeparator, kNoSpacing, 0, mode, kNoMargins, 0, 0, kEmpty,
                                           kNoMargins, TRUE));
    }
    // A kept MRU width forbids the search: one control per row stays.
    std::vector<QTKLayoutItem> items = Uniform(16, 10, 10);
    // Same call as the loop but 5 instead of 0 after the minimum, so sixteen 10-pixel controls
    // stay in one column, 16 x 10 = 160 tall.
    int mode = QTKLayoutGroupRows;
    EXPECT_EQ(CSize(10, 160),
              QTKLayoutToolbar(items, kSeparator, kNoSpacing, 0, mode, kNoMargins, 0, 5, kEmpty, kNoMargins, TRUE));
}

TEST(ToolbarLayoutTest, CommitOffsetsByMarginsAndCentresInRows)
{
    std::vector<QTKLayoutItem> items = Items({{20, 10}, {20, 20}, {20, 20, true}, {20, 16}});
    const CRect margins(2, 3, 4, 5);
    int mode = QTKLayoutHorizontalDock | QTKLayoutCommit;
    // 20+20 = 40 fits; the third (6 + 20) does not: two rows, the second a separator height lower.
    const CSize size =
        QTKLayoutToolbar(items, kSeparator, kNoSpacing, 2 + 50 + 4, mode, margins, 0, 32767, kEmpty, margins, TRUE);
    // Width is the full length; height is top margin 3, row 20, separator 8, row 20 and bottom
    // margin 5.
    EXPECT_EQ(CSize(2 + 50 + 4, 3 + 20 + 8 + 20 + 5), size);
    // The first row is 20 tall from y = 3, so the 10-high control is centred at 3 + (20 - 10) / 2
    // = 8.
    EXPECT_EQ(CRect(2, 3 + 5, 22, 3 + 15), items[0].rect);
    EXPECT_EQ(CRect(22, 3, 42, 23), items[1].rect);
    EXPECT_EQ(CRect(2, 31, 22, 51), items[2].rect);
    // The 16-high control is centred in the second row 31..51, at 31 + 2 = 33.
    EXPECT_EQ(CRect(22, 33, 42, 49), items[3].rect);
    // The row rectangle spans the length between the margins, 2 to 56 - 4 = 52.
    EXPECT_EQ(CRect(2, 3, 52, 23), items[0].rowRect);
    EXPECT_EQ(CRect(2, 31, 52, 51), items[3].rowRect);
}

TEST(ToolbarLayoutTest, StretchSharesTheFreeSpaceInOrder)
{
    std::vector<QTKLayoutItem> items =
        Items({{20, 10, false, false, false, true}, {20, 10}, {20, 10, false, false, false, true}});
    int mode = QTKLayoutHorizontalDock | QTKLayoutCommit | QTKLayoutStretch;
    // Controls take 60 of 71, leaving 11: the first stretching control gets 11 / 2 = 5, the last
    // the remaining 6.
    QTKLayoutToolbar(items, kSeparator, kNoSpacing, 71, mode, kNoMargins, 0, 32767, kEmpty, kNoMargins, TRUE);
    EXPECT_EQ(CRect(0, 0, 25, 10), items[0].rect);
    EXPECT_EQ(CRect(25, 0, 45, 10), items[1].rect);
    EXPECT_EQ(CRect(45, 0, 71, 10), items[2].rect);
}

TEST(ToolbarLayoutTest, RightAlignedControlsPackAgainstTheRowEnd)
{
    std::vector<QTKLayoutItem> items =
        Items({{20, 10, false, false, false, true}, {20, 10}, {10, 10, false, false, true}, {15, 10, false, false, true}});
    int mode = QTKLayoutHorizontalDock | QTKLayoutCommit | QTKLayoutStretch;
    QTKLayoutToolbar(items, kSeparator, kNoSpacing, 100, mode, kNoMargins, 0, 32767, kEmpty, kNoMargins, TRUE);
    // Right-aligned controls pack from the end backwards: the last ends at 100, the one before it
    // at 85.
    EXPECT_EQ(CRect(85, 0, 100, 10), items[3].rect);
    EXPECT_EQ(CRect(75, 0, 85, 10), items[2].rect);
    // The stretching control takes the room up to the right-aligned tail.
    EXPECT_EQ(CRect(0, 0, 55, 10), items[0].rect);
    EXPECT_EQ(CRect(55, 0, 75, 10), items[1].rect);
}

TEST(ToolbarLayoutTest, ColumnsRunFromRightToLeft)
{
    std::vector<QTKLayoutItem> items = Items({{10, 20}, {16, 20}, {10, 20}});
    // In vertical mode the length 40 is a column height: two 20-high controls fill it and the
    // third starts a new column.
    int mode = QTKLayoutVertical | QTKLayoutCommit;
    const CSize size =
        QTKLayoutToolbar(items, kSeparator, kNoSpacing, 40, mode, kNoMargins, 0, 32767, kEmpty, kNoMargins, TRUE);
    EXPECT_EQ(CSize(26, 40), size);
    EXPECT_TRUE(items[2].wrap);
    // The first column (16 wide) lies at the right, its narrow control centred in it.
    EXPECT_EQ(CRect(13, 0, 23, 20), items[0].rect);
    EXPECT_EQ(CRect(10, 20, 26, 40), items[1].rect);
    EXPECT_EQ(CRect(0, 0, 10, 20), items[2].rect);
    EXPECT_EQ(CRect(10, 0, 26, 40), items[0].rowRect);
}

TEST(PopupLayoutTest, ColumnsBreakAtTheMaximumHeightAndAtForcedBreaks)
{
    QTKPopupLayoutParams params;
    params.workAreaRight = 1200;
    params.separator = kSeparator;
    params.borders = CRect(2, 2, 2, 2);
    params.minimumContent = CSize(24, 22);

    struct Case
    {
        const char* name;
        std::vector<ItemShape> shapes;
        int maximumHeight;
        BOOL wrapped;
        std::vector<int> wraps;
        CSize size;
    };
    const Case cases[] = {
        // 2 + 20 + 20 = 42 fits 50 - 2; the third would end at 62.
        {"height", {{50, 20}, {60, 20}, {40, 20}}, 50, TRUE, {2}, CSize(2 + 60 + 40 + 2, 2 + 40 + 2)},
        {"menu break", {{50, 20}, {60, 20, false, true}}, 0, TRUE, {1}, CSize(2 + 110 + 2, 2 + 20 + 2)},
        {"menu bar break adds the separator", {{50, 20}, {60, 20, true, true}}, 0, TRUE, {1},
         CSize(2 + 116 + 2, 2 + 20 + 2)},
        {"group start in a column", {{50, 20}, {60, 20, true}}, 0, FALSE, {}, CSize(2 + 60 + 2, 2 + 48 + 2)},
        {"empty", {}, 0, FALSE, {}, CSize(2 + 24 + 2, 2 + 22 + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QTKLayoutItem> items = Items(c.shapes);
        params.maximumHeight = c.maximumHeight;
        // Starts at 99 so each case shows that QTKLayoutPopup wrote the flag, FALSE included.
        BOOL wrapped = 99;
        EXPECT_EQ(c.size, QTKLayoutPopup(items, params, wrapped));
        EXPECT_EQ(c.wrapped, wrapped);
        EXPECT_EQ(c.wraps, WrapMarks(items));
        // Every control of a column takes the column's width and the tallest column's height.
        for (const QTKLayoutItem& item : items)
            EXPECT_EQ(c.size.cy - 4, item.rowRect.Height());
    }
}

TEST(PopupLayoutTest, WideControlsAreCutToAThirdOfTheWorkAreaUnlessResizable)
{
    QTKPopupLayoutParams params;
    params.workAreaRight = 900;
    params.minimumContent = CSize(24, 22);
    std::vector<QTKLayoutItem> items = Items({{500, 20}, {100, 20}});
    BOOL wrapped = FALSE;
    // 900 x 0.3333333333333333 is just below 300.
    EXPECT_EQ(CSize(299, 40), QTKLayoutPopup(items, params, wrapped));
    EXPECT_EQ(CRect(0, 0, 299, 20), items[0].rect);
    EXPECT_EQ(CRect(0, 20, 299, 40), items[1].rect);

    // With a resize gripper the 500-wide control keeps its width.
    params.hasResizeGripper = TRUE;
    EXPECT_EQ(CSize(500, 40), QTKLayoutPopup(items, params, wrapped));

    // A given width fixes the last column.
    params.width = 250;
    params.borders = CRect(3, 1, 7, 1);
    QTKLayoutPopup(items, params, wrapped);
    // 250 minus the left and right borders 3 and 7 leaves 240 for the control of the last column.
    EXPECT_EQ(240, items[1].rect.Width());
}

namespace
{
// Sizes by style: large button (4) 40 x 60, small with caption (3) 60 x 20, icon only (2) 20 x 20.
struct StyleSizes
{
    int calls = 0;
    // Callback given to QTKLayoutReducingGroups with &sizes as context; counts every call so a
    // test can check how often styles are measured, and ignores the index argument.
    static CSize Measure(void* context, int, int style)
    {
        ++static_cast<StyleSizes*>(context)->calls;
        switch (style) {
        case 4:
            return CSize(40, 60);
        case 3:
            return CSize(60, 20);
        default:
            return CSize(20, 20);
        }
    }
};

// Every item has a large icon; only the item at groupStart begins a group, and the default -1
// matches no index.
std::vector<QTKGroupLayoutItem> GroupItems(int count, int groupStart = -1)
{
    std::vector<QTKGroupLayoutItem> items(count);
    for (int i = 0; i < count; ++i) {
        items[i].hasLargeIcon = TRUE;
        items[i].beginGroup = i == groupStart;
    }
    return items;
}

// A hidden item's style is negated, so a hidden icon-only button reads as -2.
std::vector<int> Styles(const std::vector<QTKGroupLayoutItem>& items)
{
    std::vector<int> styles;
    for (const QTKGroupLayoutItem& item : items)
        styles.push_back(item.hidden ? -item.style : item.style);
    return styles;
}
} // namespace

TEST(GroupLayoutTest, LargeButtonsGiveWayInRunsOfThreeUntilTheLengthFits)
{
    struct Case
    {
        const char* name;
        int available;
        int mode;
        int groupStart;
        std::vector<int> styles;   // negative: hidden
        int length;
    };
    const Case cases[] = {
        {"everything large", 200, 0, -1, {4, 4, 4, 4}, 160},
        // The last three large buttons become small ones stacked in one column.
        {"three made small", 120, 0, -1, {4, 3, 3, 3}, 100},
        {"then three icons only", 90, 0, -1, {4, 2, 2, 2}, 60},
        {"nothing more to give", 30, 0, -1, {4, 2, 2, 2}, 60},
        {"the rest hidden", 30, QTKLayoutHideOverflow, -1, {4, -2, -2, -2}, 40},
        // A group start inside the only run of three keeps them large.
        {"group start blocks the run", 120, 0, 2, {4, 4, 4, 4}, 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QTKGroupLayoutItem> items = GroupItems(4, c.groupStart);
        StyleSizes sizes;
        int mode = c.mode;
        // The 66 passed is the height the groups fill; it comes back unchanged as the size's
        // height.
        const CSize size = QTKLayoutReducingGroups(items, c.available, 66, mode, &StyleSizes::Measure, &sizes);
        EXPECT_EQ(c.styles, Styles(items));
        EXPECT_EQ(c.length, size.cx);
        EXPECT_EQ(66, size.cy);
        // In these cases the stretch bit is set only when hiding the overflow was asked for.
        EXPECT_EQ((c.mode & QTKLayoutHideOverflow) ? QTKLayoutStretch : 0, mode & QTKLayoutStretch);
    }
}

TEST(GroupLayoutTest, SmallButtonsStackInColumnsAndAreMeasuredOncePerStyle)
{
    std::vector<QTKGroupLayoutItem> items = GroupItems(4);
    items[0].hasLargeIcon = FALSE;
    StyleSizes sizes;
    int mode = 0;
    // 0 small, 1..3 large: the three large ones become small and all four share columns of 66.
    const CSize size = QTKLayoutReducingGroups(items, 140, 66, mode, &StyleSizes::Measure, &sizes);
    EXPECT_EQ((std::vector<int>{3, 3, 3, 3}), Styles(items));
    EXPECT_EQ(CRect(0, 0, 60, 20), items[0].rect);
    // The third button is stacked below two others at y 40..60; a fourth would end at 80, beyond
    // 66, so it opens a column at x 60.
    EXPECT_EQ(CRect(0, 40, 60, 60), items[2].rect);
    EXPECT_EQ(CRect(60, 0, 120, 20), items[3].rect);
    EXPECT_EQ(CSize(120, 66), size);
    // Four first measures, then three after the one change of style.
    EXPECT_EQ(7, sizes.calls);
}
