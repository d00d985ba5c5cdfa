// The strip's modal loops (click, drag, and the press of a tab's close button or of an arrow)
// against the ends of what they hold: a message they dispatch empties the strip, or deletes the
// whole host with its strip. The tabs and the host live in memory that records any use after their
// deletion, the test holds no reference of its own; run under WINEDEBUG=warn+heap as well.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/lifetime_helpers.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"

using deleted_watch::Watched;

namespace
{
LPARAM Point(CPoint pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

CPoint Centre(const CRect& rc)
{
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

class TabLoopLifetime : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_F(TabLoopLifetime, ALoopWhoseTabsOrStripGoAwayTouchesNeitherAgain)
{
    enum Loop
    {
        Click,
        Drag,
        TabClose,
        Arrow
    };
    enum Doom
    {
        EmptyTheStrip,
        DeleteTheHost
    };
    struct Case
    {
        const char* name;
        Loop loop;
        Doom doom;
    } cases[] = {
        {"click, strip emptied", Click, EmptyTheStrip},
        {"click, host deleted", Click, DeleteTheHost},
        {"drag, strip emptied", Drag, EmptyTheStrip},
        {"drag, host deleted", Drag, DeleteTheHost},
        {"tab close press, strip emptied", TabClose, EmptyTheStrip},
        {"tab close press, host deleted", TabClose, DeleteTheHost},
        {"arrow press, strip emptied", Arrow, EmptyTheStrip},
        {"arrow press, host deleted", Arrow, DeleteTheHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixturePaintManager* paint = new FixturePaintManager;
        paint->m_bHotTracking = TRUE;
        paint->m_bSelectOnButtonDown = FALSE;
        auto* host = new Watched<TabHostWindow>(paint, 300, 100);
        paint->InternalRelease();
        ASSERT_NE(nullptr, host->hwnd());
        const HWND hwnd = host->hwnd();
        host->SetAllowReorder(c.loop == Drag);
        host->SetCloseButtonMode(c.loop == TabClose ? QTKTabNavigateButtonAlways : 0);
        std::vector<CQTKTabManagerItem*> tabs;
        for (int i = 0; i < 5; ++i) {
            CQTKTabManagerItem* item = host->InsertItemAt(-1, new Watched<CQTKTabManagerItem>);
            item->m_nTag = 80;
            tabs.push_back(item);
        }
        ::SetForegroundWindow(hwnd);
        ::SetActiveWindow(hwnd);
        PumpMessages();
        host->Reposition();

        CPoint press = Centre(tabs[1]->GetRect());
        if (c.loop == TabClose) {
            host->SelectItemAt(1);
            host->Reposition();
            // A tab's close button is placed where the appearance draws it; the fixture's
            // appearance draws nothing, so the button is put at the tab's end here.
            const CRect tab = tabs[1]->GetRect();
            tabs[1]->GetNavigateButtons()[0]->SetButtonRect(tab.right - 14, tab.top + 2, tab.right - 2, tab.bottom - 2);
            const CRect close = tabs[1]->GetNavigateButtons()[0]->GetRect();
            ASSERT_FALSE(close.IsRectEmpty());
            press = Centre(close);
        } else if (c.loop == Arrow) {
            CQTKTabManagerNavigateButton* right = host->GetNavigateButtons()[1];
            ASSERT_FALSE(right->GetRect().IsRectEmpty());
            press = Centre(right->GetRect());
        }
        const CPoint elsewhere = Centre(tabs[3]->GetRect());

        // The first message the loop dispatches ends the strip's tabs or the strip itself; the
        // moves and the release behind it would then be read against what is gone.
        lifetime::Courier courier;
        if (c.doom == EmptyTheStrip)
            courier.Post([host] { host->DeleteAllItems(); });
        else
            courier.Post([host] { delete host; });
        ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, Point(elsewhere));
        ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, Point(press));
        ::PostMessageW(hwnd, WM_LBUTTONUP, 0, Point(press));
        host->OnLButtonDown(hwnd, press.x, press.y, FALSE);
        PumpMessages();

        for (size_t i = 0; i < tabs.size(); ++i) {
            EXPECT_TRUE(deleted_watch::IsDeleted(tabs[i])) << "tab " << i << " outlived its strip";
        }
        EXPECT_EQ(nullptr, ::GetCapture());
        if (c.doom == DeleteTheHost) {
            EXPECT_TRUE(deleted_watch::IsDeleted(host));
        } else {
            EXPECT_FALSE(deleted_watch::IsDeleted(host));
            EXPECT_EQ(nullptr, host->GetSelectedItem()) << "a deleted tab was selected";
            EXPECT_EQ(nullptr, host->GetHighlightedItem());
            EXPECT_EQ(nullptr, host->GetPressedItem());
            if (c.loop == TabClose) {
                EXPECT_TRUE(host->buttonClicks.empty()) << "the close button of a deleted tab clicked";
            }
            delete host;
        }
    }
}
} // namespace
