// A tab strip whose host, for each notice the strip gives it, removes the tab the notice names,
// every tab, or the whole strip (with its window), reached by every input road that raises the
// notice: the call itself, a real click, a drag, a real key, the wheel, a tab's close button and a
// held arrow. The tabs, their buttons, the strip's buttons and the host live in the deleted-object
// watch and the test holds no reference of its own: any use of what went fails the row's test on the spot. Afterwards the strip
// that is left must hold no pointer to a tab it lost: it is laid out, painted and hot-tracked again.
// Run under WINEDEBUG=warn+heap as well (the toolkit_tabs_frames_heap test).
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"

using deleted_watch::Watched;

namespace
{
enum class Notice
{
    BeforeItemClick,
    SelectItem,
    SetSelectedItem,
    ItemsChanged,
    SwapItems,
    ItemMoved,
    NavigateButtonClick,
    ScrollByStep,
    TabRemoved,   // a tab's own OnRemoved, which this table's tabs pass on to the host
};

enum class Doom
{
    NamedTab,
    EveryTab,
    WholeStrip,
};

const char* NameOf(Notice notice)
{
    switch (notice) {
    case Notice::BeforeItemClick: return "before-click";
    case Notice::SelectItem: return "select";
    case Notice::SetSelectedItem: return "selection set";
    case Notice::ItemsChanged: return "items changed";
    case Notice::SwapItems: return "swap";
    case Notice::ItemMoved: return "moved";
    case Notice::NavigateButtonClick: return "navigate button";
    case Notice::ScrollByStep: return "scroll step";
    case Notice::TabRemoved: return "tab removed";
    }
    return "?";
}

const char* NameOf(Doom doom)
{
    switch (doom) {
    case Doom::NamedTab: return "the named tab";
    case Doom::EveryTab: return "every tab";
    case Doom::WholeStrip: return "the whole strip";
    }
    return "?";
}

// What the hostile host was told to do, and what it did; outside the host, which may go.
struct Orders
{
    Notice notice = Notice::SelectItem;
    Doom doom = Doom::NamedTab;
    bool armed = false;
    bool fired = false;
    CQTKTabManagerItem* removed = nullptr;
    int steps = 0;   // scroll steps the host heard, armed or not
};

// A host that, hearing the armed notice, removes what its orders say, as a real host would: a tab
// goes out of the strip and is released, or the strip is emptied, or the host deletes itself.
class HostileStrip : public TabHostWindow
{
public:
    HostileStrip(CQTKTabPaintManager* pPaintManager, Orders* pOrders)
        : TabHostWindow(pPaintManager, 300, 100), m_pOrders(pOrders)
    {
    }

    BOOL OnBeforeItemClick(CQTKTabManagerItem* pItem) override
    {
        Hear(Notice::BeforeItemClick, pItem);
        return TRUE;
    }
    void SelectItem(CQTKTabManagerItem* pItem) override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        TabHostWindow::SelectItem(pItem);
        if (self.IsAlive())
            Hear(Notice::SelectItem, pItem);
    }
    void SetSelectedItem(CQTKTabManagerItem* pItem) override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        TabHostWindow::SetSelectedItem(pItem);
        if (self.IsAlive())
            Hear(Notice::SetSelectedItem, pItem);
    }
    void OnItemsChanged() override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        TabHostWindow::OnItemsChanged();
        if (self.IsAlive())
            Hear(Notice::ItemsChanged, nullptr);
    }
    void OnSwapItems(CQTKTabManagerItem* pItem, CQTKTabManagerItem* pOther) override
    {
        TabHostWindow::OnSwapItems(pItem, pOther);
        Hear(Notice::SwapItems, pItem);
    }
    void OnItemMoved(CQTKTabManagerItem* pItem, int nOldIndex, int nNewIndex) override
    {
        TabHostWindow::OnItemMoved(pItem, nOldIndex, nNewIndex);
        Hear(Notice::ItemMoved, pItem);
    }
    void NavigateButtonClick(CQTKTabManagerNavigateButton* pButton) override
    {
        CQTKTabManagerItem* pItem = pButton->GetItem();
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        TabHostWindow::NavigateButtonClick(pButton);
        if (self.IsAlive())
            Hear(Notice::NavigateButtonClick, pItem);
    }
    void ScrollByStep(BOOL bForward) override
    {
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        TabHostWindow::ScrollByStep(bForward);
        if (self.IsAlive()) {
            ++m_pOrders->steps;
            Hear(Notice::ScrollByStep, nullptr);
        }
    }

    // A tab tells the host that it was removed (see HostileTab).
    void HearRemoved(CQTKTabManagerItem* pItem) { Hear(Notice::TabRemoved, pItem); }

    // Takes one tab out the way a host does (the strip has no removal of its own).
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
        // The tab's removal may reach this host's own orders, which may delete it.
        const CQTKLifetimeToken::CWatch self = GetLifetime().Watch();
        pItem->OnRemoved();
        if (pItem->m_pTabManager == this)
            pItem->m_pTabManager = nullptr;
        pItem->InternalRelease();
        if (self.IsAlive())
            OnItemsChanged();
    }

private:
    // May delete this host: nothing of it is used after.
    void Hear(Notice notice, CQTKTabManagerItem* pNamed)
    {
        Orders* orders = m_pOrders;
        if (!orders->armed || orders->fired || orders->notice != notice)
            return;
        orders->fired = true;
        switch (orders->doom) {
        case Doom::NamedTab:
            // A notice that names no tab stands for the selected one (or the first).
            if (!pNamed)
                pNamed = GetSelectedItem() ? GetSelectedItem() : GetItem(0);
            orders->removed = pNamed;
            RemoveTab(pNamed);
            break;
        case Doom::EveryTab:
            DeleteAllItems();
            break;
        case Doom::WholeStrip:
            delete this;
            break;
        }
    }

    Orders* m_pOrders;
};

// A tab that tells its host when it is removed, as an application's tab whose removal closes a
// document does. It reaches the host only until the orders were carried out (the host may be gone).
class HostileTab : public CQTKTabManagerItem
{
public:
    explicit HostileTab(Orders* pOrders) : m_pOrders(pOrders) {}
    void OnRemoved() override
    {
        CQTKTabManagerItem::OnRemoved();
        if (m_pOrders->armed && !m_pOrders->fired && host)
            host->HearRemoved(this);
    }
    HostileStrip* host = nullptr;

private:
    Orders* m_pOrders;
};

enum class Road
{
    CallClickItem,
    CallSelect,
    CallInsert,
    ClickSelectOnPress,
    ClickReleased,
    Drag,
    TabCloseButton,
    ArrowHeld,
    Key,
    Wheel,
    CallDeleteAll,
    CallRemoveTab,
};

struct RoadRow
{
    const char* name;
    Road road;
    std::vector<Notice> notices;
};

CPoint Centre(const CRect& rc)
{
    return rc.CenterPoint();
}

POINT OnScreen(HWND hwnd, CPoint pt)
{
    POINT screen = {pt.x, pt.y};
    ::ClientToScreen(hwnd, &screen);
    return screen;
}

// The arrow held: it is let go once it has scrolled a step and shows pressed, or once the order
// was carried out (the arrow may be gone then). Asked again at every tick of a timer, which the
// press loop dispatches, so the hold lasts as long as the machine needs, however busy.
struct ArrowHold
{
    const Orders* orders = nullptr;
    CQTKTabManagerNavigateButton* arrow = nullptr;
    bool released = false;
} g_arrowHold;

void CALLBACK LetTheArrowGoOnceHeld(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_arrowHold.orders->fired && !(g_arrowHold.orders->steps > 0 && g_arrowHold.arrow->IsPressed()))
        return;
    ::KillTimer(nullptr, id);
    g_arrowHold.released = true;
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
}

// Pumps until the order was carried out and a little after, or until the time is up.
void PumpUntilFired(const Orders& orders, DWORD most)
{
    const DWORD start = ::GetTickCount();
    while (!orders.fired && ::GetTickCount() - start < most)
        desktop_input::PumpFor(20);
    desktop_input::PumpFor(40);
}

class TabHostileOwner : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
    void TearDown() override
    {
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
        desktop_input::PumpFor(20);
        deleted_watch::ForgetAll();
    }
};

TEST_F(TabHostileOwner, AHostThatRemovesTabsOrTheStripFromAnyNoticeLeavesNothingUsedAfterItsRemoval)
{
    using N = Notice;
    const RoadRow roads[] = {
        {"ClickItem called", Road::CallClickItem, {N::BeforeItemClick, N::SelectItem, N::SetSelectedItem}},
        {"a tab's Select called", Road::CallSelect, {N::SelectItem, N::SetSelectedItem}},
        {"InsertItemAt called", Road::CallInsert, {N::ItemsChanged}},
        {"click, select on press", Road::ClickSelectOnPress, {N::BeforeItemClick, N::SelectItem, N::SetSelectedItem}},
        {"click, select on release", Road::ClickReleased, {N::BeforeItemClick, N::SelectItem, N::SetSelectedItem}},
        {"drag",
         Road::Drag,
         {N::BeforeItemClick, N::ItemsChanged, N::SwapItems, N::SelectItem, N::SetSelectedItem, N::ItemMoved}},
        {"a tab's close button clicked", Road::TabCloseButton, {N::NavigateButtonClick}},
        {"an arrow held and released", Road::ArrowHeld, {N::ScrollByStep, N::NavigateButtonClick}},
        {"right-arrow key", Road::Key, {N::BeforeItemClick, N::SelectItem, N::SetSelectedItem}},
        {"wheel", Road::Wheel, {N::BeforeItemClick, N::SelectItem, N::SetSelectedItem}},
        {"DeleteAllItems called", Road::CallDeleteAll, {N::TabRemoved, N::ItemsChanged}},
        {"the host's removal of a tab called", Road::CallRemoveTab, {N::TabRemoved, N::ItemsChanged}},
    };
    const Doom dooms[] = {Doom::NamedTab, Doom::EveryTab, Doom::WholeStrip};

    for (const RoadRow& road : roads) {
        for (Notice notice : road.notices) {
            for (Doom doom : dooms) {
                std::string name = std::string(road.name) + ", " + NameOf(notice) + " notice, host removes " +
                                   NameOf(doom);
                SCOPED_TRACE(name);
                // The strip's own buttons and the tabs' close buttons come from the watch too.
                deleted_watch::WatchToolkitObjects watchAll;
                Orders orders;
                orders.notice = notice;
                orders.doom = doom;

                FixturePaintManager* paint = new FixturePaintManager;
                paint->m_bHotTracking = TRUE;
                paint->m_bSelectOnButtonDown = road.road == Road::ClickSelectOnPress;
                HostileStrip* host = new Watched<HostileStrip>(paint, &orders);
                paint->InternalRelease();
                ASSERT_NE(nullptr, host->hwnd());
                const HWND hwnd = host->hwnd();
                host->SetAllowReorder(road.road == Road::Drag);
                host->SetCloseButtonMode(road.road == Road::TabCloseButton ? QTKTabNavigateButtonAlways : 0);
                std::vector<CQTKTabManagerItem*> tabs;
                for (int i = 0; i < 5; ++i) {
                    HostileTab* tab = new Watched<HostileTab>(&orders);
                    tab->host = host;
                    CQTKTabManagerItem* item = host->InsertItemAt(-1, tab);
                    item->m_nTag = 80;
                    tabs.push_back(item);
                }
                host->SelectItemAt(1);
                ::SetForegroundWindow(hwnd);
                ::SetActiveWindow(hwnd);
                ::SetFocus(hwnd);
                PumpMessages();
                host->Reposition();
                const CRect target = tabs[2]->GetRect();
                CQTKTabManagerNavigateButton* rightArrow = host->GetNavigateButtons()[1];
                ASSERT_FALSE(rightArrow->GetRect().IsRectEmpty()) << "the tabs do not overflow the strip";
                CQTKTabManagerItem* inserted = nullptr;
                bool insertedCall = false;

                orders.armed = true;
                switch (road.road) {
                case Road::CallClickItem:
                    host->ClickItem(tabs[2]);
                    break;
                case Road::CallSelect:
                    tabs[2]->Select();
                    break;
                case Road::CallInsert:
                    inserted = host->InsertItemAt(-1, new Watched<CQTKTabManagerItem>);
                    insertedCall = true;
                    break;
                case Road::ClickSelectOnPress:
                case Road::ClickReleased:
                    desktop_input::SendMouseMove(OnScreen(hwnd, Centre(target)));
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
                    break;
                case Road::Drag: {
                    const CRect from = tabs[1]->GetRect();
                    const CRect to = tabs[3]->GetRect();
                    desktop_input::SendMouseMove(OnScreen(hwnd, Centre(from)));
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                    desktop_input::SendMouseMove(OnScreen(hwnd, CPoint(to.left + 8, to.CenterPoint().y)));
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
                    break;
                }
                case Road::TabCloseButton: {
                    // The fixture's appearance places no close buttons on tabs: this one goes at the
                    // tab's end, where an appearance would draw it.
                    CQTKTabManagerNavigateButton* close = tabs[2]->GetNavigateButtons()[0];
                    close->SetButtonRect(target.right - 14, target.top + 2, target.right - 2, target.bottom - 2);
                    // Pressed and released at once: the release is queued before the press loop
                    // ever looks at the point, as a quick click on a busy machine has it.
                    desktop_input::SendMouseMove(OnScreen(hwnd, Centre(close->GetRect())));
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
                    break;
                }
                case Road::ArrowHeld:
                    desktop_input::SendMouseMove(OnScreen(hwnd, Centre(rightArrow->GetRect())));
                    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                    g_arrowHold = {&orders, rightArrow, false};
                    ::SetTimer(nullptr, 0, 10, &LetTheArrowGoOnceHeld);
                    break;
                case Road::Key:
                    desktop_input::SendKey(VK_RIGHT, FALSE);
                    desktop_input::SendKey(VK_RIGHT, TRUE);
                    break;
                case Road::CallDeleteAll:
                    host->DeleteAllItems();
                    break;
                case Road::CallRemoveTab:
                    host->RemoveTab(tabs[2]);
                    break;
                case Road::Wheel: {
                    desktop_input::SendMouseMove(OnScreen(hwnd, Centre(target)));
                    INPUT wheel = {};
                    wheel.type = INPUT_MOUSE;
                    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
                    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
                    ::SendInput(1, &wheel, sizeof(wheel));
                    break;
                }
                }
                PumpUntilFired(orders, 30000);
                orders.armed = false;
                if (road.road == Road::ArrowHeld) {
                    // The arrow is let go before the next row, whatever the notice did.
                    const DWORD start = ::GetTickCount();
                    while (!g_arrowHold.released && ::GetTickCount() - start < 30000)
                        desktop_input::PumpFor(20);
                    ASSERT_TRUE(g_arrowHold.released) << "the arrow was never let go";
                    desktop_input::PumpFor(40);
                }

                ASSERT_TRUE(orders.fired) << "the road never raised the notice";
                EXPECT_EQ(nullptr, ::GetCapture()) << "the mouse stayed captured";
                if (doom == Doom::WholeStrip) {
                    EXPECT_TRUE(deleted_watch::IsDeleted(host));
                    EXPECT_FALSE(::IsWindow(hwnd));
                    for (size_t i = 0; i < tabs.size(); ++i)
                        EXPECT_TRUE(deleted_watch::IsDeleted(tabs[i])) << "tab " << i << " outlived its strip";
                    if (insertedCall) {
                        EXPECT_EQ(nullptr, inserted) << "InsertItemAt answered a tab of a strip that is gone";
                    }
                    deleted_watch::ForgetAll();
                    continue;
                }
                ASSERT_FALSE(deleted_watch::IsDeleted(host));
                if (doom == Doom::EveryTab) {
                    EXPECT_EQ(0, host->GetItemCount());
                    for (size_t i = 0; i < tabs.size(); ++i)
                        EXPECT_TRUE(deleted_watch::IsDeleted(tabs[i])) << "tab " << i << " is still held";
                } else if (road.road == Road::CallDeleteAll && !orders.removed) {
                    // The strip was already empty when it told the host: no tab to name.
                    EXPECT_EQ(0, host->GetItemCount());
                } else {
                    ASSERT_NE(nullptr, orders.removed);
                    EXPECT_FALSE(host->HasItem(orders.removed));
                    EXPECT_TRUE(deleted_watch::IsDeleted(orders.removed)) << "the removed tab is still held";
                }
                if (insertedCall) {
                    EXPECT_TRUE(inserted == nullptr || host->HasItem(inserted))
                        << "InsertItemAt answered a tab its host had taken out";
                }
                for (CQTKTabManagerItem* kept : {host->GetSelectedItem(), host->GetHighlightedItem(), host->GetPressedItem()})
                    EXPECT_TRUE(kept == nullptr || host->HasItem(kept)) << "the strip still points at a tab it lost";
                // The strip that is left works on: laid out, painted and hot-tracked over every tab.
                host->Reposition();
                ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                for (int i = 0; i < host->GetItemCount(); ++i) {
                    const CPoint at = Centre(host->GetItem(i)->GetRect());
                    host->TrackHotItem(hwnd, at.x, at.y);
                }
                host->TrackHotItem(hwnd, -1, -1);
                delete host;
                deleted_watch::ForgetAll();
            }
        }
    }
}
} // namespace
