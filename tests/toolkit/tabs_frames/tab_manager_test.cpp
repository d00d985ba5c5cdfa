/*
 * Checks the tab manager's bookkeeping apart from detailed layout: where inserts land and what a
 * default tab looks like, how automatic colours cycle and resolve, how scrolling and selection are
 * clamped, and what searches, hit tests, keys, tooltips and icon drawing return. Each case builds
 * its own StripFixture, so no state carries over between cases; EnsureToolkitServices runs first
 * in every test. The Tags helper also checks that each tab's stored index matches its position, so
 * any reorder that leaves stale indexes fails there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Reads the tags in strip order; a tab whose GetIndex disagrees with its slot is reported at once,
// inside the helper.
std::vector<int> Tags(const CQTKTabManager& tm)
{
    std::vector<int> tags;
    for (int i = 0; i < tm.GetItemCount(); ++i)
    {
        tags.push_back(tm.GetItem(i)->m_nTag);
        EXPECT_EQ(i, tm.GetItem(i)->GetIndex()) << "indexes follow the order";
    }
    return tags;
}
} // namespace

TEST(TabManagerModel, InsertingOutsideTheRangeAppends)
{
    EnsureToolkitServices();
    struct Case
    {
        int index;
        std::vector<int> expected;
    };
    // Start from tabs 10, 20; insert tab 99 at the index.
    const Case cases[] = {
        {-1, {10, 20, 99}}, {2, {10, 20, 99}}, {7, {10, 20, 99}}, {0, {99, 10, 20}}, {1, {10, 99, 20}},
    };
    for (const Case& c : cases)
    {
        StripFixture strip({10, 20});
        CQTKTabManagerItem* pItem = new CQTKTabManagerItem;
        pItem->m_nTag = 99;
        // InsertItemAt returns the tab it stored and attaches it to this manager.
        EXPECT_EQ(pItem, strip.host.InsertItemAt(c.index, pItem));
        EXPECT_EQ(c.expected, Tags(strip.host)) << "index " << c.index;
        EXPECT_EQ(&strip.host, pItem->GetTabManager());
    }
    // A null item gets a default one.
    StripFixture strip;
    // A null item is replaced by a fresh default tab: no image (-1), enabled, visible, closable.
    CQTKTabManagerItem* pDefault = strip.host.InsertItemAt(-1, nullptr);
    ASSERT_NE(nullptr, pDefault);
    EXPECT_EQ(-1, pDefault->m_nImageId);
    EXPECT_TRUE(pDefault->IsEnabled());
    EXPECT_TRUE(pDefault->IsVisible());
    EXPECT_TRUE(pDefault->m_bClosable);
    EXPECT_TRUE(pDefault->IsKindOf(RUNTIME_CLASS(CQTKTabManagerItem)));
}

TEST(TabManagerModel, AutomaticColoursCycleOverThePaintManagersInsertions)
{
    EnsureToolkitServices();
    StripFixture strip;
    for (int i = 0; i < 9; ++i)
        strip.Add(10);
    // Each insertion takes the next of eight automatic colours in turn, so tab 8 wraps back to the
    // first one.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(QTK_TAB_AUTOMATIC_COLOR + COLORREF(i % 8), strip.Item(i)->m_clrItem) << i;
    // The counter lives in the paint manager and keeps running past 8 (9 after nine inserts); it
    // is not reduced modulo the palette size.
    EXPECT_EQ(9, strip.paint->m_nAutomaticColorIndex);

    // The palette resolves automatic values only.
    struct Case
    {
        COLORREF stored;
        COLORREF resolved;
    };
    // Only stored values the palette covers are mapped to real colours; the value just past them
    // and plain RGB values, white included, come back unchanged.
    const Case cases[] = {
        {0x1000000, RGB(138, 168, 228)}, {0x1000003, RGB(240, 158, 159)}, {0x1000007, RGB(216, 171, 192)},
        {0x1000008, 0x1000008},          {RGB(1, 2, 3), RGB(1, 2, 3)},    {0xFFFFFF, 0xFFFFFF},
    };
    CQTKTabManagerItem* pItem = strip.Item(0);
    for (const Case& c : cases)
    {
        pItem->m_clrItem = c.stored;
        // ItemColor on the manager and GetColor on the tab must agree for every stored value.
        EXPECT_EQ(c.resolved, strip.host.ItemColor(pItem)) << std::hex << c.stored;
        EXPECT_EQ(c.resolved, pItem->GetColor());
    }
}

TEST(TabManagerModel, ScrollingByStepsStaysAtOrBelowZero)
{
    EnsureToolkitServices();
    StripFixture strip({100, 100, 100, 100, 100});
    const int before = strip.host.repositions;
    // Stepping back from offset 0 has nowhere to go, so the offset stays 0 and no layout runs.
    strip.host.ScrollByStep(FALSE);
    EXPECT_EQ(0, strip.host.GetScrollOffset());
    EXPECT_EQ(before, strip.host.repositions) << "nothing changed, no layout";
    // A forward step moves the offset by -20 and triggers exactly one layout.
    strip.host.ScrollByStep(TRUE);
    EXPECT_EQ(-20, strip.host.GetScrollOffset());
    EXPECT_EQ(before + 1, strip.host.repositions);
    // SetScrollOffset keeps offsets at or below zero, so 15 is stored as 0.
    strip.host.SetScrollOffset(15);
    EXPECT_EQ(0, strip.host.GetScrollOffset()) << "a positive offset is stored as 0";
}

TEST(TabManagerModel, SelectionClampsAndDeletingClearsEveryPointer)
{
    EnsureToolkitServices();
    StripFixture strip({10, 20, 30});
    // Out-of-range selection indexes are clamped: 9 becomes the last tab (2) and -4 becomes the
    // first (0).
    strip.host.SelectItemAt(9);
    EXPECT_EQ(2, strip.host.SelectedIndex());
    strip.host.SelectItemAt(-4);
    EXPECT_EQ(0, strip.host.SelectedIndex());
    strip.host.m_pHighlighted = strip.Item(1);
    // Deleting all tabs must also clear the selected and highlighted pointers, otherwise they
    // would point at freed tabs.
    strip.host.DeleteAllItems();
    EXPECT_EQ(0, strip.host.GetItemCount());
    EXPECT_EQ(nullptr, strip.host.GetSelectedItem());
    EXPECT_EQ(nullptr, strip.host.GetHighlightedItem());
    // On an empty strip nothing can be selected, and SelectedIndex reports -1.
    strip.host.SelectItemAt(0);
    EXPECT_EQ(-1, strip.host.SelectedIndex());
}

TEST(TabManagerModel, FindNextVisibleItemSkipsHiddenAndDisabledTabs)
{
    EnsureToolkitServices();
    StripFixture strip({10, 10, 10, 10, 10});
    strip.Item(1)->m_bVisible = FALSE;
    strip.Item(2)->m_bEnabled = FALSE;
    struct Case
    {
        int index, step, expected;
    };
    // Tab 1 is hidden and tab 2 disabled, so both are skipped. Trace: from 0 forward gives 3; from
    // 3 back gives 0; -1 forward starts at 0; 5 back starts at 4. Stepping past either end gives
    // none (-1).
    const Case cases[] = {{0, 1, 3}, {-1, 1, 0}, {4, -1, 3}, {3, -1, 0}, {4, 1, -1}, {0, -1, -1}, {5, -1, 4}};
    for (const Case& c : cases)
    {
        CQTKTabManagerItem* pItem = strip.host.FindNextVisibleItem(c.index, c.step);
        EXPECT_EQ(c.expected, pItem ? pItem->GetIndex() : -1) << c.index << " by " << c.step;
    }
    // The handle is only compared against each tab's m_hWnd, never used as a window. No tab
    // matches until tab 3 is given the same value.
    EXPECT_EQ(nullptr, strip.host.TabWorkspaceFindItem(reinterpret_cast<HWND>(0x1234)));
    strip.Item(3)->m_hWnd = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(strip.Item(3), strip.host.TabWorkspaceFindItem(reinterpret_cast<HWND>(0x1234)));
}

TEST(TabManagerModel, HitTestsAnswerOnlyEnabledVisibleTargets)
{
    EnsureToolkitServices();
    StripFixture strip({50, 50, 50});
    strip.host.Reposition();
    // Header (0, 0, 400, 24); tabs from x = 2 at y 3..23.
    ASSERT_EQ(CRect(2, 3, 52, 23), strip.Item(0)->GetRect());
    strip.Item(1)->m_bEnabled = FALSE;
    struct Case
    {
        int x, y;
        int expected;
    };
    // x = 60 lands on the disabled tab 1 and finds nothing. (10, 30) lies below the tab band, and
    // (-1, -1) and x = 500 lie outside the strip.
    const Case cases[] = {{10, 10, 0}, {60, 10, -1}, {110, 10, 2}, {-1, -1, -1}, {10, 30, -1}, {500, 10, -1}};
    for (const Case& c : cases)
    {
        CQTKTabManagerItem* pItem = strip.host.ItemFromPoint(c.x, c.y);
        EXPECT_EQ(c.expected, pItem ? pItem->GetIndex() : -1) << c.x << "," << c.y;
    }
    // A disabled tab is not consumed.
    EXPECT_FALSE(strip.host.OnLButtonDown(nullptr, 60, 10, FALSE));

    // A disabled header button: not found, and not consumed.
    CQTKTabManagerNavigateButton* pLeft = strip.Button(0);
    pLeft->SetButtonRect(300, 5, 314, 20);
    pLeft->SetEnabled(FALSE);
    // A disabled button is neither found nor consumed. Once enabled it is found, and its index
    // among the strip's buttons (0 for the left arrow) is written to the out parameter.
    EXPECT_EQ(nullptr, strip.host.NavigateButtonFromPoint(305, 10, TRUE, nullptr));
    EXPECT_FALSE(strip.host.OnLButtonDown(nullptr, 305, 10, FALSE));
    pLeft->SetEnabled(TRUE);
    int index = -1;
    EXPECT_EQ(pLeft, strip.host.NavigateButtonFromPoint(305, 10, TRUE, &index));
    EXPECT_EQ(0, index);
}

TEST(TabManagerModel, KeysMoveTheSelectionByOrientationAndReadingOrder)
{
    EnsureToolkitServices();
    TestWindow ltr;
    TestWindow rtl(WS_OVERLAPPEDWINDOW, WS_EX_LAYOUTRTL);
    struct Case
    {
        const char* what;
        int position;
        bool rtlWindow;
        int hidden;  // index of a hidden tab, -1 none
        int selected;
        UINT key;
        BOOL handled;
        int expected;
    };
    // Only the arrows along the strip move the selection: left/right on top and bottom strips,
    // up/down on left and right strips. Cross-axis arrows still return TRUE and leave the
    // selection alone. In a right-to-left window, left moves forward. Home and End go to the first
    // and last visible tabs, and the move stops at the ends.
    const Case cases[] = {
        {"right on a top strip", 0, false, -1, 1, VK_RIGHT, TRUE, 2},
        {"left on a top strip", 0, false, -1, 1, VK_LEFT, TRUE, 0},
        {"right on a left strip does nothing", 1, false, -1, 1, VK_RIGHT, TRUE, 1},
        {"down on a left strip", 1, false, -1, 1, VK_DOWN, TRUE, 2},
        {"up on a bottom strip does nothing", 2, false, -1, 1, VK_UP, TRUE, 1},
        {"home with the first tab hidden", 0, false, 0, 3, VK_HOME, TRUE, 1},
        {"end", 0, false, -1, 0, VK_END, TRUE, 3},
        {"left goes forward right to left", 0, true, -1, 1, VK_LEFT, TRUE, 2},
        {"right goes back right to left", 0, true, -1, 1, VK_RIGHT, TRUE, 0},
        {"right at the end stays", 0, false, -1, 3, VK_RIGHT, TRUE, 3},
        {"other keys are not handled", 0, false, -1, 1, VK_TAB, FALSE, 1},
    };
    for (const Case& c : cases)
    {
        StripFixture strip({30, 30, 30, 30});
        strip.paint->SetGeometry(c.position, 0);
        if (c.hidden >= 0)
            strip.Item(c.hidden)->m_bVisible = FALSE;
        strip.host.SelectItemAt(c.selected);
        // The window is used only for its reading direction; the key is fed straight to
        // PerformKeyDown, without any message.
        EXPECT_EQ(c.handled, strip.host.PerformKeyDown(c.rtlWindow ? rtl.hwnd() : ltr.hwnd(), c.key)) << c.what;
        EXPECT_EQ(c.expected, strip.host.SelectedIndex()) << c.what;
    }
    StripFixture empty;
    // With no tabs, even Home is not handled.
    EXPECT_FALSE(empty.host.PerformKeyDown(ltr.hwnd(), VK_HOME));
}

TEST(TabManagerModel, TooltipsFollowTheModeAndTruncation)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        int mode;
        int layout;
        int available;  // bounds width
        std::vector<bool> tips;
    };
    // Tabs 40, 60, 200: in a 216-wide strip the margins leave 210, the compressed fit shrinks the
    // third to 110.
    const Case cases[] = {
        {"mode 0: none", 0, 0, 400, {false, false, false}},
        {"mode 1: all", 1, 0, 400, {true, true, true}},
        {"mode 2, everything fits", 2, 0, 400, {false, false, false}},
        {"mode 2, compressed: the shrunk tab only", 2, 1, 216, {false, false, true}},
    };
    for (const Case& c : cases)
    {
        StripFixture strip({40, 60, 200}, {0, 0, c.available, 100});
        strip.paint->m_nToolTipMode = c.mode;
        strip.paint->SetGeometry(0, c.layout);
        for (int i = 0; i < 3; ++i)
        {
            strip.Item(i)->m_strToolTip.Format(L"tip %d", i);
            strip.Item(i)->m_strCaption.Format(L"caption %d", i);
        }
        strip.host.Reposition();
        for (int i = 0; i < 3; ++i)
        {
            CQTKTabManagerItem* pItem = strip.Item(i);
            const CRect rc = pItem->GetRect();
            TOOLINFOW ti = {};
            ti.cbSize = sizeof(ti);
            // Probing one pixel inside the tab's corner must return the tab index as the tool id.
            // The given window and the tab's rectangle are copied into the TOOLINFO.
            const INT_PTR id = strip.host.ToolHitTest(reinterpret_cast<HWND>(0x10), rc.left + 1, rc.top + 1, &ti);
            if (!c.tips[i])
            {
                EXPECT_EQ(-1, id) << c.what << " tab " << i;
                continue;
            }
            EXPECT_EQ(i, id) << c.what << " tab " << i;
            EXPECT_EQ(reinterpret_cast<HWND>(0x10), ti.hwnd);
            EXPECT_EQ(rc, CRect(ti.rect));
            ASSERT_NE(nullptr, ti.lpszText);
            EXPECT_EQ(std::wstring(pItem->m_strToolTip), std::wstring(ti.lpszText));
            // The tooltip text is allocated for the caller, who releases it with free().
            free(ti.lpszText);
        }
    }
    // An empty tooltip text gives none even in mode 1.
    StripFixture strip({40});
    strip.paint->m_nToolTipMode = 1;
    strip.host.Reposition();
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    // Mode 1 still gives no tip when m_strToolTip is empty.
    EXPECT_EQ(-1, strip.host.ToolHitTest(nullptr, 5, 5, &ti));
}

TEST(TabManagerItem, SquareIconsOfVerticalStripsTurnAQuarterWhenAsked)
{
    EnsureToolkitServices();
    // A white icon with a red top-left quarter: where the red lands tells the turn.
    HICON icon = MakeOpaqueIcon(RGB(255, 255, 255), {{{0, 0, 8, 8}, RGB(255, 0, 0)}});
    ASSERT_NE(nullptr, icon);
    CQTKImageManager* pImages = new CQTKImageManager;
    // The 16 x 16 icon is stored under id 7, so GetImage(7, 16) retrieves it.
    ASSERT_TRUE(pImages->SetIcon(CQTKImageManagerImageHandle(icon, TRUE), 7, 16, 16, 0));
    CQTKImageManagerIcon* pIcon = pImages->GetImage(7, 16);
    ASSERT_NE(nullptr, pIcon);
    struct Case
    {
        const char* what;
        int position;
        BOOL rotate;
        int boxHeight;
        bool turned;
    };
    const Case cases[] = {
        {"top strip", 0, TRUE, 16, false},
        {"left strip, turning asked", 1, TRUE, 16, true},
        {"right strip, turning asked", 3, TRUE, 16, true},
        {"left strip, turning not asked", 1, FALSE, 16, false},
        {"left strip, box not square", 1, TRUE, 15, false},
    };
    for (const Case& c : cases)
    {
        StripFixture strip({40});
        strip.paint->SetGeometry(c.position, 0);
        strip.paint->m_bRotateImageOnVerticalDraw = c.rotate;
        DibCanvas canvas(24, 24, RGB(0, 0, 255));
        // The box is 4..20 across and 4..(4 + boxHeight) down. A 15-high box is not square and so
        // is never turned.
        strip.Item(0)->DrawImage(CDC::FromHandle(canvas.dc()), 4, 4, 20, 4 + c.boxHeight, pIcon);
        // Upright the red quarter is the box's top left; turned it is the bottom left.
        EXPECT_EQ(c.turned ? RGB(255, 255, 255) : RGB(255, 0, 0), canvas.At(4 + 2, 4 + 2)) << c.what;
        // Probe points (6, 6) and (6, 17) sit in the top-left and bottom-left quarters of the 16
        // box.
        EXPECT_EQ(c.turned ? RGB(255, 0, 0) : RGB(255, 255, 255), canvas.At(4 + 2, 4 + 13)) << c.what;
        EXPECT_EQ(RGB(0, 0, 255), canvas.At(2, 2)) << c.what << ": nothing outside the box";
    }
    // The image manager is released before the icon handle is destroyed.
    pImages->InternalRelease();
    ::DestroyIcon(icon);
}
