// The call-out sweep over a tab strip (see call_out_sweep.h): each public road of the strip runs on
// a fresh scene with its host acting at the k-th call-out the road makes, for every k the sweep
// runs: the host takes the road's tab out, empties the strip, or deletes the strip with its window.
// The call-outs are the host's window messages and every overridable the host and its tabs
// override. The strip, its tabs and buttons live in the deleted-object watch; the test holds no
// reference of its own. What is left must name no tab it lost, and still lay out, paint and track.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/call_out_sweep.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"

using call_out_sweep::Heard;
using deleted_watch::Watched;

namespace
{
// An application's strip: each overridable it overrides is a call-out. The act may delete the
// strip inside any of them: nothing of it is touched after Heard unless it still lives.
class SweepStrip : public TabHostWindow
{
public:
    explicit SweepStrip(CQTKTabPaintManager* pPaintManager) : TabHostWindow(pPaintManager, 300, 100) {}

    void Reposition() override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        Heard("Reposition");
        if (self.IsAlive())
            TabHostWindow::Reposition();
    }
    void RedrawControl(LPCRECT lpRect, BOOL bAnimate) override
    {
        const CRect rc = lpRect ? CRect(*lpRect) : CRect();
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        Heard("RedrawControl");
        if (self.IsAlive())
            TabHostWindow::RedrawControl(lpRect ? &rc : nullptr, bAnimate);
    }
    void SelectItem(CQTKTabManagerItem* pItem) override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        Heard("SelectItem");
        // A host that took the tab out while it heard of it does not pass it on.
        if (self.IsAlive() && (!pItem || HasItem(pItem)))
            TabHostWindow::SelectItem(pItem);
    }
    void OnItemsChanged() override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        Heard("OnItemsChanged");
        if (self.IsAlive())
            TabHostWindow::OnItemsChanged();
    }
    BOOL OnBeforeItemClick(CQTKTabManagerItem*) override
    {
        Heard("OnBeforeItemClick");
        return TRUE;
    }
    void OnItemMoved(CQTKTabManagerItem* pItem, int nOldIndex, int nNewIndex) override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        Heard("OnItemMoved");
        if (self.IsAlive())
            TabHostWindow::OnItemMoved(pItem, nOldIndex, nNewIndex);
    }

    // Takes one tab out as a host does (the strip has no removal of its own for one tab).
    void RemoveTab(CQTKTabManagerItem* pItem)
    {
        if (!HasItem(pItem))
            return;
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
            if (m_arrItems[i] == pItem) {
                m_arrItems.RemoveAt(i);
                break;
            }
        if (m_pSelected == pItem)
            m_pSelected = nullptr;
        if (m_pHighlighted == pItem)
            m_pHighlighted = nullptr;
        if (m_pPressed == pItem)
            m_pPressed = nullptr;
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        pItem->OnRemoved();
        if (pItem->m_pTabManager == this)
            pItem->m_pTabManager = nullptr;
        pItem->InternalRelease();
        if (self.IsAlive())
            OnItemsChanged();
    }
};

// An application's tab: its removal and its visibility are heard.
class SweepTab : public CQTKTabManagerItem
{
public:
    void OnRemoved() override
    {
        Heard("OnRemoved");
        CQTKTabManagerItem::OnRemoved();
    }
    void SetVisible(BOOL bVisible) override
    {
        Heard("SetVisible");
        CQTKTabManagerItem::SetVisible(bVisible);
    }
};

// A strip of five tabs, more than it shows, the second selected.
class TabScene
{
public:
    TabScene()
    {
        EnsureToolkitServices();
        FixturePaintManager* paint = new FixturePaintManager;
        paint->m_bHotTracking = TRUE;
        strip = new Watched<SweepStrip>(paint);
        paint->InternalRelease();
        hWnd = strip->hwnd();
        if (!hWnd)
            return;
        for (int i = 0; i < 5; ++i) {
            CQTKTabManagerItem* tab = strip->InsertItemAt(-1, new Watched<SweepTab>);
            tab->m_nTag = 80;
            tab->m_strCaption = L"tab";
            tabs.push_back(tab);
        }
        strip->SelectItemAt(1);
        ::SetForegroundWindow(hWnd);
        ::SetFocus(hWnd);
        strip->Reposition();
        target = tabs[2];
    }
    ~TabScene()
    {
        if (!StripGone())
            delete strip;
    }
    TabScene(const TabScene&) = delete;
    TabScene& operator=(const TabScene&) = delete;

    bool Ready() const { return hWnd != nullptr; }
    bool StripGone() const { return deleted_watch::IsDeleted(strip); }
    void WatchCallOuts(call_out_sweep::Ear& ear) { ear.Watch(hWnd, "strip window"); }

    void CheckAfter()
    {
        for (const void* gone : removed)
            EXPECT_TRUE(deleted_watch::IsDeleted(gone)) << "what the host removed is still held";
        if (StripGone()) {
            EXPECT_FALSE(::IsWindow(hWnd));
            for (size_t i = 0; i < tabs.size(); ++i)
                EXPECT_TRUE(deleted_watch::IsDeleted(tabs[i])) << "tab " << i << " outlived its strip";
            return;
        }
        for (CQTKTabManagerItem* kept : {strip->GetSelectedItem(), strip->GetHighlightedItem(), strip->GetPressedItem()})
            EXPECT_TRUE(kept == nullptr || strip->HasItem(kept)) << "the strip names a tab it lost";
        for (int i = 0; i < strip->GetItemCount(); ++i)
            EXPECT_FALSE(deleted_watch::IsDeleted(strip->GetItem(i)));
        strip->Reposition();
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        for (int i = 0; i < strip->GetItemCount(); ++i) {
            const CPoint at = strip->GetItem(i)->GetRect().CenterPoint();
            strip->TrackHotItem(hWnd, at.x, at.y);
        }
        strip->TrackHotItem(hWnd, -1, -1);
    }

    // First: the strip's buttons and whatever it makes are watched too.
    deleted_watch::WatchToolkitObjects armed;
    SweepStrip* strip = nullptr;
    HWND hWnd = nullptr;
    std::vector<CQTKTabManagerItem*> tabs;
    // The tab the road is about.
    CQTKTabManagerItem* target = nullptr;
    std::vector<const void*> removed;
};

using Road = call_out_sweep::Road<TabScene>;
using Act = call_out_sweep::Act<TabScene>;

const std::vector<Act>& Acts()
{
    static const std::vector<Act> acts = {
        {"TakeOutTheTab",
         [](TabScene& scene) {
             // The road's tab while the strip has it, else the selected one.
             CQTKTabManagerItem* tab = scene.strip->HasItem(scene.target) ? scene.target : scene.strip->GetSelectedItem();
             if (!tab)
                 tab = scene.strip->GetItem(0);
             if (!tab)
                 return;
             scene.removed.push_back(tab);
             scene.strip->RemoveTab(tab);
         }},
        {"EmptyTheStrip",
         [](TabScene& scene) {
             for (int i = 0; i < scene.strip->GetItemCount(); ++i)
                 scene.removed.push_back(scene.strip->GetItem(i));
             scene.strip->DeleteAllItems();
         }},
        {"DeleteTheStrip",
         [](TabScene& scene) {
             scene.removed.push_back(scene.strip);
             delete scene.strip;
         }},
    };
    return acts;
}

const std::vector<std::string> kAllActs = {"TakeOutTheTab", "EmptyTheStrip", "DeleteTheStrip"};

const std::vector<Road>& Roads()
{
    static const std::vector<Road> roads = {
        {"SetSelectedItem", nullptr, [](TabScene& scene) { scene.strip->SetSelectedItem(scene.target); }, kAllActs},
        {"ClickItem", nullptr, [](TabScene& scene) { scene.strip->ClickItem(scene.target); }, kAllActs},
        {"ArrowKey", nullptr,
         [](TabScene& scene) { ::SendMessageW(scene.hWnd, WM_KEYDOWN, VK_RIGHT, 0); }, kAllActs},
        {"InsertItemAt", nullptr,
         [](TabScene& scene) {
             scene.target = new Watched<SweepTab>;
             scene.target->m_nTag = 80;
             scene.tabs.push_back(scene.target);
             scene.strip->InsertItemAt(0, scene.target);
         },
         kAllActs},
        {"DeleteAllItems", nullptr, [](TabScene& scene) { scene.strip->DeleteAllItems(); }, kAllActs},
        {"Layout",
         nullptr,
         [](TabScene& scene) {
             scene.strip->SetBounds(CRect(0, 0, 200, 80));
             scene.strip->Reposition();
         },
         kAllActs},
        {"ScrollByStep", nullptr, [](TabScene& scene) { scene.strip->ScrollByStep(TRUE); }, kAllActs},
    };
    return roads;
}

class TabCallOutSweep : public ::testing::TestWithParam<call_out_sweep::RowSet>
{
protected:
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_P(TabCallOutSweep, TheHostActsAtEachCallOut)
{
    call_out_sweep::Sweep(Roads()[GetParam().road], Acts()[GetParam().act]);
}

INSTANTIATE_TEST_SUITE_P(Roads, TabCallOutSweep, ::testing::ValuesIn(call_out_sweep::RowSets(Roads(), Acts())),
                         call_out_sweep::RowSetName);
} // namespace
