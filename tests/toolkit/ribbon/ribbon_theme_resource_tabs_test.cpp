// The tab row of the image ribbon theme: which look a tab has in each state of its strip and
// ribbon, which picture part that look takes (contextual pictures hold three or five parts by
// their height), the pixels a tab strip of plain and contextual tabs gets, and the headers above
// contextual runs.
#include <gtest/gtest.h>

#include "ribbon_theme_fixture.h"
#include "tests/common/tab_host.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

using namespace ribbon_fixture;

namespace
{
// ---- The rules ---------------------------------------------------------------------------------

TEST(RibbonThemeResourceTabRules, TheLookFollowsTheStripAndTheRibbon)
{
    const struct
    {
        const char* what;
        QTKRibbonTabState state;
        QTKRibbonTabLook look;
    } rows[] = {
        // selected, hot, pressed, strip focused, minimised, popup open, control selected, backstage
        {"idle", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {"hot", {0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0}},
        {"pressed and hot", {0, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 1}},
        {"selected", {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0}},
        {"selected in a focused strip", {1, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 1, 0}},
        {"a focused strip does not focus an unselected tab", {0, 1, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0}},
        {"minimised: the selection is not shown", {1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0}},
        {"minimised: the pointer still lights the selected tab", {1, 1, 0, 0, 1, 0, 0, 0}, {0, 1, 0, 0}},
        {"minimised: and any other tab", {0, 1, 0, 0, 1, 0, 0, 0}, {0, 1, 0, 0}},
        {"minimised, focused but the strip control not selected", {1, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 0}},
        {"minimised, keyboard on the strip: hot", {1, 0, 0, 1, 1, 0, 1, 0}, {0, 1, 0, 0}},
        {"minimised with its popup open: selected only", {1, 1, 0, 1, 1, 1, 1, 0}, {1, 0, 0, 0}},
        {"an open backstage hides the selection", {1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 1, 0}},
        {"and in a minimised ribbon's open popup", {1, 0, 0, 0, 1, 1, 0, 1}, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        const QTKRibbonTabLook look = QTKRibbonTabLookOf(row.state);
        EXPECT_EQ(!!row.look.bSelected, !!look.bSelected) << row.what;
        EXPECT_EQ(!!row.look.bHot, !!look.bHot) << row.what;
        EXPECT_EQ(!!row.look.bFocused, !!look.bFocused) << row.what;
        EXPECT_EQ(!!row.look.bPressed, !!look.bPressed) << row.what;
    }
}

TEST(RibbonThemeResourceTabRules, ThePictureAndPartFollowTheLookAndTheContextPictureHeight)
{
    // The contextual name keeps its `%s`, so these rows check the name pattern that is chosen, not
    // one filled in with a colour.
    const std::wstring none, ribbon = L"RIBBONTAB", context = L"CONTEXTTAB%s";
    const struct
    {
        const char* what;
        QTKRibbonTabLook look;  // selected, hot, focused, pressed
        // The tab's context colour. Here 0 is a plain tab, and 1, 3 and 4 are contextual colours
        // whose pictures are given as 69 high, 70 high or absent (height 0).
        int color;
        // The height of the contextual picture decides how many parts it is split into: 69 high
        // gives three, 70 gives five. A 70-high picture has no separate part for selected and hot
        // or selected and focused, so those looks fall back to plain part 5 of 6.
        int height;
        std::wstring name;
        int part;
        int parts;
    } rows[] = {
        {"idle tab: nothing", {0, 0, 0, 0}, 0, 0, none, 0, 0},
        {"pressed alone: nothing", {0, 0, 0, 1}, 0, 0, none, 0, 0},
        {"hot", {0, 1, 0, 0}, 0, 0, ribbon, 1, 6},
        {"hot and pressed", {0, 1, 0, 1}, 0, 0, ribbon, 2, 6},
        {"selected", {1, 0, 0, 0}, 0, 0, ribbon, 3, 6},
        {"selected and hot", {1, 1, 0, 0}, 0, 0, ribbon, 4, 6},
        {"selected and focused", {1, 1, 1, 0}, 0, 0, ribbon, 5, 6},
        {"69 high: hot", {0, 1, 0, 0}, 1, 69, context, 0, 3},
        {"69 high: selected", {1, 0, 0, 0}, 1, 69, context, 1, 3},
        {"69 high: selected and focused", {1, 0, 1, 0}, 1, 69, context, 2, 3},
        {"70 high: idle", {0, 0, 0, 0}, 3, 70, none, 0, 0},
        {"70 high: hot", {0, 1, 0, 0}, 3, 70, context, 1, 5},
        {"70 high: selected", {1, 0, 0, 0}, 3, 70, context, 3, 5},
        {"70 high: selected and hot takes the plain tab", {1, 1, 0, 0}, 3, 70, ribbon, 5, 6},
        {"70 high: selected and focused takes the plain tab", {1, 0, 1, 0}, 3, 70, ribbon, 5, 6},
        {"no contextual picture: selected takes the plain tab", {1, 0, 0, 0}, 4, 0, ribbon, 5, 6},
    };
    for (const auto& row : rows) {
        const QTKRibbonTabPicture picture = QTKRibbonTabPictureOf(row.look, row.color, row.height);
        // A null name is mapped to `none`, so the rows that expect no picture pass only when the
        // lookup returns no name.
        EXPECT_EQ(row.name, picture.lpszName ? std::wstring(picture.lpszName) : none) << row.what;
        // Part and count are checked only when a picture is named; rows with no picture leave them
        // at zero, and those zeros are never compared.
        if (picture.lpszName) {
            EXPECT_EQ(row.part, picture.nPart) << row.what;
            EXPECT_EQ(row.parts, picture.nParts) << row.what;
        }
    }
}

// ---- Pixels --------------------------------------------------------------------------------------

// A window-less strip whose keyboard focus the test sets.
class FocusStrip : public TabHostMemory
{
public:
    using TabHostMemory::TabHostMemory;
    // This lets each row switch the strip's keyboard focus through `m_bFocus` without creating a
    // window.
    BOOL HasFocus() const override { return m_bFocus; }
    BOOL m_bFocus = FALSE;
};

class RibbonThemeResourceTabPixels : public ::testing::Test
{
protected:
    RibbonThemeResourceTabPixels() : m_theme(L"RIBBON_STYLE_INI") {}
    void SetUp() override
    {
        // A 300 by 30 strip that uses the theme's tab paint manager, so tabs drawn by the theme
        // see the strip's selected, hot and focus state.
        m_pStrip = new FocusStrip(m_theme->GetTabPaintManager(), CRect(0, 0, 300, 30));
        // A plain tab, a blue one (69-pixel picture, three parts) and a green one (70, five).
        const int colors[] = {0, 1, 3};
        for (int i = 0; i < 3; ++i) {
            m_tabs[i] = new CQTKRibbonTab();
            m_tabs[i]->ContextColor = colors[i];
            m_pStrip->InsertItemAt(i, m_tabs[i]);
        }
        // Placed by hand after the last insertion, which lays the strip out again.
        for (int i = 0; i < 3; ++i) {
            // Tab i runs from x = 10+60i to 60+60i. For example, tab 1 covers 70..120 and 2..28,
            // so its centre is (95,15).
            m_tabs[i]->SetItemRect(10 + 60 * i, 2, 60 + 60 * i, 28);
            // Length and content length are both 50, the rectangle's width, so the tab is not
            // shrunk and no separator is drawn. The shrunk test raises the content length to 70.
            m_tabs[i]->m_nLength = m_tabs[i]->m_nContentLength = 50;
        }
    }
    void TearDown() override { delete m_pStrip; }

    // The colour in the middle of tab i after drawing it alone.
    COLORREF DrawTab(int i)
    {
        // A fresh canvas for every tab keeps an earlier tab's pixels out of this tab's sample.
        DibCanvas canvas(300, 30, kBackground);
        // Only the tab itself is drawn. A tab with no picture for its look leaves the centre at
        // kBackground.
        m_theme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), m_tabs[i]);
        const CRect rc = m_tabs[i]->GetRect();
        return canvas.At(rc.CenterPoint().x, rc.CenterPoint().y);
    }

    ThemeWithStyle m_theme;
    FocusStrip* m_pStrip = nullptr;
    CQTKRibbonTab* m_tabs[3] = {};
};

TEST_F(RibbonThemeResourceTabPixels, EachTabTakesThePartOfItsStateFromItsOwnPicture)
{
    const struct
    {
        const char* what;
        int selected;  // index or -1
        int hot;
        BOOL focus;
        COLORREF expected[3];
    } rows[] = {
        {"nothing selected or hot", -1, -1, FALSE, {kBackground, kBackground, kBackground}},
        {"first selected", 0, -1, FALSE, {Part(L"RIBBONTAB", 3), kBackground, kBackground}},
        {"first selected in a focused strip", 0, -1, TRUE, {Part(L"RIBBONTAB", 5), kBackground, kBackground}},
        {"first hot", -1, 0, FALSE, {Part(L"RIBBONTAB", 1), kBackground, kBackground}},
        {"blue selected", 1, -1, FALSE, {kBackground, Part(L"CONTEXTTABBLUE", 1), kBackground}},
        {"blue selected and focused", 1, -1, TRUE, {kBackground, Part(L"CONTEXTTABBLUE", 2), kBackground}},
        {"blue hot", -1, 1, FALSE, {kBackground, Part(L"CONTEXTTABBLUE", 0), kBackground}},
        {"green selected", 2, -1, FALSE, {kBackground, kBackground, Part(L"CONTEXTTABGREEN", 3)}},
        {"green hot", -1, 2, FALSE, {kBackground, kBackground, Part(L"CONTEXTTABGREEN", 1)}},
        {"green selected and focused", 2, -1, TRUE, {kBackground, kBackground, Part(L"RIBBONTAB", 5)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The selected and hot tabs are set by assigning the strip's pointers directly. -1 clears
        // them, so each row starts from just the state it lists.
        m_pStrip->m_pSelected = row.selected >= 0 ? m_tabs[row.selected] : nullptr;
        m_pStrip->m_pHighlighted = row.hot >= 0 ? m_tabs[row.hot] : nullptr;
        m_pStrip->m_bFocus = row.focus;
        // Every tab is checked in every row, so a state must change only its own tab. The last row
        // shows green selected and focused falling back to RIBBONTAB part 5, as in the rule table.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.expected[i], DrawTab(i)) << "tab " << i;
    }
}

TEST_F(RibbonThemeResourceTabPixels, AShrunkTabGetsASeparatorAtItsRightEdge)
{
    m_pStrip->m_pSelected = m_tabs[0];
    for (BOOL bShrunk : {FALSE, TRUE}) {
        SCOPED_TRACE(bShrunk ? "narrower than its content" : "at its content width");
        // A content length of 70 against a 50-pixel rectangle makes the tab narrower than its
        // content. 50 matches the rectangle, so it is not shrunk.
        m_tabs[0]->m_nContentLength = bShrunk ? 70 : 50;
        DibCanvas canvas(300, 30, kBackground);
        m_theme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), m_tabs[0]);
        // The tab is drawn one pixel narrower than its rectangle; the separator starts at its edge.
        const int right = m_tabs[0]->GetRect().right - 1;
        EXPECT_EQ(bShrunk ? Part(L"RIBBONTABSEPARATOR", 0) : kBackground, canvas.At(right, 15));
        // The column just inside the edge still shows the selected part, so the separator covers
        // only the last column.
        EXPECT_EQ(Part(L"RIBBONTAB", 3), canvas.At(right - 1, 15));
    }
}

TEST(RibbonThemeResourceHeaders, HeadersTakeTheirColoursPictureUntilOneIsMissing)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    CQTKRibbonTabContextHeaders headers;
    // Blue; a colour outside 1 to 7, which names the picture without a colour part; orange, which
    // the style lacks; and yellow after it, which is never reached.
    const int colors[] = {1, 9, 7, 2};
    for (int i = 0; i < 4; ++i) {
        CQTKRibbonTab tab;
        // The first and last tab are cleared, so the header keeps no pointer to `tab`, which ends
        // with this loop pass.
        CQTKRibbonTabContextHeader* pHeader = new CQTKRibbonTabContextHeader(&tab);
        pHeader->m_pFirstTab = pHeader->m_pLastTab = nullptr;
        pHeader->m_nColor = colors[i];
        // Header i spans x = 10+50i..50+50i. Samples at 12+50i fall just inside its left edge.
        pHeader->m_rcRect.SetRect(10 + 50 * i, 0, 50 + 50 * i, 20);
        headers.Add(pHeader);
    }
    DibCanvas canvas(300, 30, kBackground);
    // The second argument is null; only the header list is given.
    theme->DrawContextHeaders(CDC::FromHandle(canvas.dc()), nullptr, &headers);
    // Sampled near a corner, clear of the caption text.
    EXPECT_EQ(Part(L"CONTEXTTABBLUEHEADER", 0), canvas.At(12, 2));
    // Colour 9 names no colour part, so the header takes the picture named without one.
    EXPECT_EQ(Part(L"CONTEXTTABHEADER", 0), canvas.At(62, 2));
    // Orange (7) has no picture in this style, so its header draws nothing.
    EXPECT_EQ(kBackground, canvas.At(112, 2));
    // Yellow's picture exists, but drawing stops at the missing orange one, so the fourth header
    // stays blank.
    EXPECT_EQ(kBackground, canvas.At(162, 2)) << "the loop ended at the missing picture";
}

TEST(RibbonThemeResourceHeaders, NothingWithoutAStyle)
{
    // A null style name means no style ini is loaded, even though the pictures are still in the
    // module.
    ThemeWithStyle theme(nullptr);
    FocusStrip strip(theme->GetTabPaintManager(), CRect(0, 0, 100, 30));
    CQTKRibbonTab* pTab = new CQTKRibbonTab();
    pTab->ContextColor = 1;
    strip.InsertItemAt(0, pTab);
    pTab->SetItemRect(10, 2, 60, 28);
    // The tab is both selected and hot, a state that draws a part when a style is loaded, so a
    // blank canvas shows that the missing style alone blocks drawing.
    strip.m_pSelected = strip.m_pHighlighted = pTab;
    CQTKRibbonTabContextHeaders headers;
    CQTKRibbonTabContextHeader* pHeader = new CQTKRibbonTabContextHeader(pTab);
    pHeader->m_rcRect.SetRect(10, 0, 60, 20);
    headers.Add(pHeader);
    DibCanvas canvas(100, 30, kBackground);
    theme->DrawContextHeaders(CDC::FromHandle(canvas.dc()), nullptr, &headers);
    theme->DrawRibbonTab(CDC::FromHandle(canvas.dc()), pTab);
    // Every second pixel of the whole canvas is sampled, covering both the header and the tab
    // area.
    for (int x = 0; x < 100; x += 2)
        for (int y = 0; y < 30; y += 2)
            ASSERT_EQ(kBackground, canvas.At(x, y)) << x << "," << y;
    // The header list is emptied before it goes out of scope.
    headers.RemoveAll();
}
}  // namespace
