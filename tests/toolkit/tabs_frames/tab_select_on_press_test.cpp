// The strip's select-on-press road (a press selects at once, without a loop) against a host that
// tells its owner of the selection and then reads the tab, as hosts do. The owner answers by
// emptying the strip, or by deleting the whole host with its strip. The tab lives through the call
// that selects it, and the press tells its caller when it cost the strip its life. The tabs and the
// host live in memory that records any use after their deletion; the test holds no reference.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"

using deleted_watch::Watched;

namespace
{
// What the host read of the tab after its owner answered.
int g_indexSeen = -2;

class NotifyingHost : public TabHostWindow
{
public:
    using TabHostWindow::TabHostWindow;
    std::function<void()> owner;

    void SelectItem(CQTKTabManagerItem* pItem) override
    {
        TabHostWindow::SelectItem(pItem);
        if (owner)
            owner();
        // The host goes on with the tab it was given; it may itself be gone (it touches nothing
        // of its own), the tab must not be.
        g_indexSeen = pItem->GetIndex();
    }
};

class TabSelectOnPressTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_F(TabSelectOnPressTest, APressWhoseSelectionCostsTheTabsOrTheStripTouchesNeitherAndSaysSo)
{
    enum Doom
    {
        EmptyTheStrip,
        DeleteTheHost
    };
    const struct
    {
        const char* name;
        Doom doom;
        BOOL answer;
    } cases[] = {
        {"the owner empties the strip", EmptyTheStrip, TRUE},
        {"the owner deletes the host", DeleteTheHost, QTKTabClickStripGone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixturePaintManager* paint = new FixturePaintManager;
        paint->m_bSelectOnButtonDown = TRUE;
        auto* host = new Watched<NotifyingHost>(paint, 300, 100);
        paint->InternalRelease();
        ASSERT_NE(nullptr, host->hwnd());
        host->SetAllowReorder(FALSE);
        std::vector<CQTKTabManagerItem*> tabs;
        for (int i = 0; i < 3; ++i) {
            CQTKTabManagerItem* item = host->InsertItemAt(-1, new Watched<CQTKTabManagerItem>);
            item->m_nTag = 80;
            tabs.push_back(item);
        }
        host->Reposition();
        if (c.doom == EmptyTheStrip)
            host->owner = [host] { host->DeleteAllItems(); };
        else
            host->owner = [host] { delete host; };
        g_indexSeen = -2;

        const CRect rc = tabs[1]->GetRect();
        const BOOL answer = host->OnLButtonDown(host->hwnd(), rc.CenterPoint().x, rc.CenterPoint().y, FALSE);

        EXPECT_EQ(c.answer, answer) << "the press does not tell its caller what became of the strip";
        EXPECT_EQ(1, g_indexSeen) << "the host read the tab it selected";
        for (size_t i = 0; i < tabs.size(); ++i) {
            EXPECT_TRUE(deleted_watch::IsDeleted(tabs[i])) << "tab " << i << " outlived its strip";
        }
        if (c.doom == DeleteTheHost) {
            EXPECT_TRUE(deleted_watch::IsDeleted(host)) << "the owner's deletion of the strip did not happen";
        } else {
            EXPECT_EQ(nullptr, host->GetSelectedItem());
            delete host;
        }
    }
}
} // namespace
