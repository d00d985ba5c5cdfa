// The ribbon's tab strip in the host frame: the tab switch as the owner window and an event hook
// see it, the stored tabs loaded into a real ribbon, and the strip as accessibility clients see
// it through the bar window.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/toolkit/ribbon/exchange_round_trip.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// What the owner window and the event hook saw, in order: "code 100" and "focus <child>".
std::vector<std::string> g_seen;
// The owner window's own procedure, saved when SetUp subclasses the owner; RecordingOwnerProc
// passes every message on to it, and TearDown puts it back.
WNDPROC g_ownerProc = nullptr;
// The ribbon bar's window; only focus events raised on it are recorded, so focus changes in other
// windows of the process stay out of g_seen.
HWND g_barWindow = nullptr;

// Notes the notification code of each QTK_WM_CONTROL_NOTIFY sent for the tab control id as "code
// N", then hands every message, recorded or not, to the saved procedure so the frame goes on
// behaving as before.
LRESULT CALLBACK RecordingOwnerProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == QTK_WM_CONTROL_NOTIFY && wParam == QTK_ID_RIBBON_TAB_CONTROL) {
        const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        g_seen.push_back("code " + std::to_string((int)pHeader->code));
    }
    return ::CallWindowProcW(g_ownerProc, hWnd, nMessage, wParam, lParam);
}

// Runs for focus events in this process and records the child id of those on the bar window; the
// child id is the tab index plus one, so selecting the tab at index 2 gives "focus 3".
void CALLBACK FocusEventProc(HWINEVENTHOOK, DWORD event, HWND hWnd, LONG, LONG idChild, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_FOCUS && hWnd == g_barWindow)
        g_seen.push_back("focus " + std::to_string(idChild));
}

class RibbonTabStripHostTest : public ::testing::Test
{
protected:
    // Three tabs are put straight into the strip, and the first is selected through the base
    // class's SetSelectedItem, called by name; only then are the recorders installed, so nothing
    // the setup raises reaches g_seen.
    void SetUp() override
    {
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 820, 520), FALSE));
        m_pRibbon = m_host.Ribbon();
        m_pStrip = m_pRibbon->GetControlTab();
        ASSERT_NE(nullptr, m_pStrip);
        // The '&' access-key marks stay in the stored captions; the accessibility test later
        // expects the names without them ("Home", "Insert", "View").
        for (const wchar_t* caption : {L"&Home", L"In&sert", L"&View"}) {
            CQTKRibbonTab* pTab = new CQTKRibbonTab();
            pTab->m_strCaption = caption;
            pTab->m_pRibbonBar = m_pRibbon;
            pTab->m_pParent = m_pRibbon;
            m_pStrip->InsertItemAt(m_pStrip->GetItemCount(), pTab);
        }
        m_pStrip->CQTKTabManager::SetSelectedItem(m_pStrip->ItemAt(0));
        m_host.Relayout();
        desktop_input::PumpFor(50);

        // The record is cleared here because the globals outlive each test, and the next lines
        // start the recording.
        g_seen.clear();
        g_barWindow = m_pRibbon->GetSafeHwnd();
        // The owner is subclassed by swapping its window procedure; the previous procedure is
        // returned and kept for forwarding and for TearDown.
        m_hOwner = m_pRibbon->ResolveOwnerWindow()->GetSafeHwnd();
        g_ownerProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_hOwner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingOwnerProc)));
        // One event type only, restricted to this process; an in-context hook needs the module
        // that holds the callback, hence the module handle.
        m_hHook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, ::GetModuleHandleW(nullptr),
                                    &FocusEventProc, ::GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
    }
    // Unhooking and restoring the owner's procedure happen here, before the fixture's members (and
    // with them the host windows) are destroyed.
    void TearDown() override
    {
        if (m_hHook)
            ::UnhookWinEvent(m_hHook);
        if (g_ownerProc)
            ::SetWindowLongPtrW(m_hOwner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
        g_ownerProc = nullptr;
        g_barWindow = nullptr;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlTab* m_pStrip = nullptr;
    HWND m_hOwner = nullptr;
    HWINEVENTHOOK m_hHook = nullptr;
};

TEST_F(RibbonTabStripHostTest, ATabSwitchTellsTheOwnerAndRaisesTheFocusEventOnce)
{
    // Without the hook the "focus" entries could never appear, so the expected sequences below
    // would fail for an unrelated reason.
    ASSERT_NE(nullptr, m_hHook);
    // A group with one button on the first and on the last tab.
    CQTKControl* buttons[3] = {};
    // Only the tabs at 0 and 2 get a group, so buttons[1] stays null and is never read.
    for (int i : {0, 2}) {
        CQTKRibbonGroups* pGroups = m_pStrip->ItemAt(i)->GetGroups();
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroups->InsertAt(0, pGroup);
        CQTKControlButton source;
        source.Id = 500 + i;
        buttons[i] = pGroup->InsertCopyAt(&source, -1);
        ASSERT_NE(nullptr, buttons[i]);
    }
    // Showing the first tab's groups marks the controls of every other tab with
    // QTK_RIBBON_HIDE_NOT_ON_TAB, which is what the two checks tell apart.
    m_pRibbon->ShowTabGroups(m_pStrip->ItemAt(0));
    EXPECT_EQ(0u, buttons[0]->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB);
    EXPECT_NE(0u, buttons[2]->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB);

    // A single Select on the tab does the whole switch: the flags move to the third tab's button
    // and the owner and hook see the events listed below.
    m_pStrip->ItemAt(2)->Select();
    // The groups shown follow the tab.
    EXPECT_NE(0u, buttons[0]->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB);
    EXPECT_EQ(0u, buttons[2]->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB);
    desktop_input::PumpFor(20);
    EXPECT_EQ(m_pStrip->ItemAt(2), m_pStrip->GetSelectedItem());
    // The vector comparison also fixes the order: two notifications (-552, then -551), then code
    // 100, then one focus event for child 3.
    EXPECT_EQ((std::vector<std::string>{"code -552", "code -551", "code 100", "focus 3"}), g_seen);
    // The layout lock is given back.
    EXPECT_EQ(0, m_pRibbon->RedrawLock);

    // Selecting the selected tab sends nothing.
    g_seen.clear();
    // Selecting the tab that is already selected raises neither a notification nor a focus event.
    m_pStrip->SetSelectedItem(m_pStrip->ItemAt(2));
    desktop_input::PumpFor(20);
    EXPECT_TRUE(g_seen.empty());

    // Reaching the strip from the keyboard raises the focus event for the selected tab and
    // focuses the strip; state 0 takes the focus away again.
    EXPECT_TRUE(m_pStrip->SetSelected(2));
    // The pump gives any event still on its way the chance to arrive; only the focus event for
    // child 3 comes, with no notification codes, because the selected tab does not change.
    desktop_input::PumpFor(20);
    EXPECT_TRUE(m_pStrip->IsFocused());
    EXPECT_EQ((std::vector<std::string>{"focus 3"}), g_seen);
    // A second request for the state the strip is already in returns FALSE; state 0 returns TRUE
    // and takes the focus away.
    EXPECT_FALSE(m_pStrip->SetSelected(2));
    EXPECT_TRUE(m_pStrip->SetSelected(0));
    EXPECT_FALSE(m_pStrip->IsFocused());
}

// m_bFocused is set directly so the strip handles the arrow keys without a focus call; under
// WS_EX_LAYOUTRTL the right arrow moves from index 1 to 0, stops there with FALSE, and the left
// arrow goes forward to 1.
TEST_F(RibbonTabStripHostTest, InARightToLeftRibbonTheRightArrowGoesBack)
{
    m_pStrip->CQTKTabManager::SetSelectedItem(m_pStrip->ItemAt(1));
    m_pStrip->m_bFocused = TRUE;
    m_pRibbon->ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    EXPECT_TRUE(m_pStrip->OnHookKeyDown(VK_RIGHT, 0));
    EXPECT_EQ(m_pStrip->ItemAt(0), m_pStrip->GetSelectedItem());
    EXPECT_FALSE(m_pStrip->OnHookKeyDown(VK_RIGHT, 0));
    EXPECT_TRUE(m_pStrip->OnHookKeyDown(VK_LEFT, 0));
    EXPECT_EQ(m_pStrip->ItemAt(1), m_pStrip->GetSelectedItem());
    m_pRibbon->ModifyStyleEx(WS_EX_LAYOUTRTL, 0);
}

// ---- accessibility --------------------------------------------------------------------------

VARIANT Child(long id)
{
    // A VT_I4 VARIANT holding a child id; it owns nothing, so callers need not clear it.
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The strip is reached through the bar window with its control id as the object id, as an
// accessibility client would reach it.
TEST_F(RibbonTabStripHostTest, ClientsSeeAPageTabListWithOnePageTabPerTab)
{
    IAccessible* pStrip = nullptr;
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(m_pRibbon->GetSafeHwnd(), QTK_ID_RIBBON_TAB_CONTROL,
                                                 IID_IAccessible, (void**)&pStrip));
    ASSERT_NE(nullptr, pStrip);
    // Tab 1 is hidden after the object is fetched: it still counts as a child and reports
    // STATE_SYSTEM_INVISIBLE.
    m_pStrip->ItemAt(1)->m_bVisible = FALSE;

    VARIANT role;
    ASSERT_EQ(S_OK, pStrip->get_accRole(Child(CHILDID_SELF), &role));
    EXPECT_EQ(ROLE_SYSTEM_PAGETABLIST, role.lVal);
    long count = 0;
    ASSERT_EQ(S_OK, pStrip->get_accChildCount(&count));
    EXPECT_EQ(3, count);

    // Child ids 1 to 3 stand for tabs 0 to 2; Home, selected in SetUp, is the only tab that is
    // selected and focused, and each state value is compared whole.
    const struct
    {
        long child;
        const wchar_t* name;
        long state;
    } tabs[] = {
        {1, L"Home", STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
        {2, L"Insert", STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE},
        {3, L"View", STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.child);
        ASSERT_EQ(S_OK, pStrip->get_accRole(Child(tab.child), &role));
        EXPECT_EQ(ROLE_SYSTEM_PAGETAB, role.lVal);
        BSTR name = nullptr;
        ASSERT_EQ(S_OK, pStrip->get_accName(Child(tab.child), &name));
        EXPECT_EQ(std::wstring(tab.name), std::wstring(name));
        ::SysFreeString(name);
        VARIANT state;
        ASSERT_EQ(S_OK, pStrip->get_accState(Child(tab.child), &state));
        EXPECT_EQ(tab.state, state.lVal);
        BSTR action = nullptr;
        ASSERT_EQ(S_OK, pStrip->get_accDefaultAction(Child(tab.child), &action));
        EXPECT_EQ(std::wstring(L"Switch"), std::wstring(action));
        ::SysFreeString(action);
    }

    // "Switch" selects.
    EXPECT_EQ(S_OK, pStrip->accDoDefaultAction(Child(3)));
    // Child 3's default action selects the tab at index 2; accSelect with SELFLAG_TAKESELECTION on
    // child 1 goes back to index 0.
    EXPECT_EQ(m_pStrip->ItemAt(2), m_pStrip->GetSelectedItem());
    EXPECT_EQ(S_OK, pStrip->accSelect(SELFLAG_TAKESELECTION, Child(1)));
    EXPECT_EQ(m_pStrip->ItemAt(0), m_pStrip->GetSelectedItem());

    // Ids outside the tabs.
    BSTR name = nullptr;
    // Child 4 lies past the three tabs and -1 is below them; both give E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, pStrip->get_accName(Child(4), &name));
    EXPECT_EQ(E_INVALIDARG, pStrip->get_accRole(Child(4), &role));
    EXPECT_EQ(E_INVALIDARG, pStrip->accDoDefaultAction(Child(4)));
    EXPECT_EQ(E_INVALIDARG, pStrip->get_accRole(Child(-1), &role));
    // Releases the reference AccessibleObjectFromWindow handed out.
    pStrip->Release();
}

TEST_F(RibbonTabStripHostTest, AHitTestNamesTheTabUnderThePoint)
{
    // The rectangles are set by hand so the rows below land at known places: tabs cover x 10–60,
    // 60–110 and 110–160, the strip x 0–400, all at y 30–52.
    m_pStrip->ItemAt(0)->SetItemRect(10, 30, 60, 52);
    m_pStrip->ItemAt(1)->SetItemRect(60, 30, 110, 52);
    m_pStrip->ItemAt(2)->SetItemRect(110, 30, 160, 52);
    m_pStrip->Rect = CRect(0, 30, 400, 52);
    m_pStrip->m_rcControl = m_pStrip->Rect;
    m_pStrip->m_rcHeaderRect = m_pStrip->Rect;
    CRect rcWindow;
    ::GetWindowRect(m_pRibbon->GetSafeHwnd(), &rcWindow);
    // The bar must be taller than 60 pixels, or the row at y 58 would fall outside the bar window
    // rather than inside it below the strip.
    ASSERT_GT(rcWindow.Height(), 60);
    // The rows are in bar client coordinates; the hit test takes screen coordinates, so this
    // origin is added to each of them.
    POINT origin = {0, 0};
    ::ClientToScreen(m_pRibbon->GetSafeHwnd(), &origin);

    const struct
    {
        const char* name;
        POINT client;
        HRESULT hr;
        VARTYPE vt;
        long child;
    } rows[] = {
        {"on the second tab", {70, 40}, S_OK, VT_I4, 2},
        {"on the strip but no tab", {300, 40}, S_OK, VT_I4, 0},
        {"in the bar, off the strip", {70, 58}, S_FALSE, VT_I4, 0},
        {"outside the bar window", {70, -200}, S_FALSE, VT_EMPTY, 0},
    };
    // (70,40) lies in the second tab and gives child 2; (300,40) is on the strip but on no tab and
    // gives 0, the strip itself; (70,58) is in the bar below the strip and gives S_FALSE with
    // VT_I4 0; a point above the window gives S_FALSE and VT_EMPTY.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VARIANT hit;
        EXPECT_EQ(row.hr, m_pStrip->AccessibleHitTest(origin.x + row.client.x, origin.y + row.client.y, &hit));
        EXPECT_EQ(row.vt, hit.vt);
        // lVal means something only for a VT_I4 result.
        if (hit.vt == VT_I4) {
            EXPECT_EQ(row.child, hit.lVal);
        }
    }
    EXPECT_EQ(E_INVALIDARG, m_pStrip->AccessibleHitTest(0, 0, nullptr));
}

// ---- the stored tabs in a real ribbon ---------------------------------------------------------

TEST_F(RibbonTabStripHostTest, TabsWithGroupsAndControlsRoundTripAndABrokenTabLeavesNoControlInTheBar)
{
    // Each tab gets one group with two buttons of their own ids.
    for (int i = 0; i < 3; ++i) {
        // Group ids are 100 + i and button ids 1000 + 10·i + k, so the third tab's buttons are
        // 1020 and 1021, the ids checked at the end.
        CQTKRibbonGroups* pGroups = m_pStrip->ItemAt(i)->GetGroups();
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroup->Id = 100 + i;
        pGroups->InsertAt(pGroups->GetCount(), pGroup);
        for (int k = 0; k < 2; ++k) {
            CQTKControlButton source;
            source.Id = 1000 + 10 * i + k;
            ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
        }
    }
    // Tab 1 carries context values and tab 2 is selected, so the stream holds both and the reload
    // must bring both back.
    m_pStrip->ItemAt(1)->ContextColor = 2;
    m_pStrip->ItemAt(1)->ContextCaption = L"Tools";
    m_pStrip->CQTKTabManager::SetSelectedItem(m_pStrip->ItemAt(2));
    const std::vector<BYTE> whole = SaveByExchange(m_pStrip);
    // The bar's control count before the reload; a reload that replaces the tabs rather than
    // adding to them leaves it the same.
    const int controlsBefore = m_pRibbon->ControlCount();

    // LoadByExchange gives -1 on success and otherwise the CArchiveException cause.
    ASSERT_EQ(-1, LoadByExchange(m_pStrip, whole));
    ASSERT_EQ(3, m_pStrip->GetItemCount());
    EXPECT_EQ(m_pStrip->ItemAt(2), m_pStrip->GetSelectedItem());
    EXPECT_EQ(2, m_pStrip->ItemAt(1)->ContextColor);
    EXPECT_EQ(CString(L"Tools"), m_pStrip->ItemAt(1)->ContextCaption);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CQTKRibbonTab* pTab = m_pStrip->ItemAt(i);
        EXPECT_EQ(m_pRibbon, pTab->GetRibbonBar());
        EXPECT_EQ(m_pRibbon, pTab->GetParent());
        ASSERT_NE(nullptr, pTab->FindGroup(100 + i));
        EXPECT_EQ(2, pTab->FindGroup(100 + i)->GetCount());
    }
    EXPECT_EQ(controlsBefore, m_pRibbon->ControlCount());
    // What the third tab put into the bar: its buttons and its group's own controls.
    int thirdTabControls = 0;
    // The third tab's share of the bar is its group's buttons plus the group's option and popup
    // controls, whichever of them are in the bar.
    for (int i = 0; i < m_pRibbon->ControlCount(); ++i) {
        CQTKControl* pControl = m_pRibbon->ControlAt(i);
        CQTKRibbonGroup* pThird = m_pStrip->ItemAt(2)->FindGroup(102);
        if (pThird->IndexOf(pControl) >= 0 || pControl == (CQTKControl*)pThird->GetControlGroupOption() ||
            pControl == (CQTKControl*)pThird->GetControlGroupPopup())
            ++thirdTabControls;
    }
    ASSERT_GE(thirdTabControls, 2);

    // Cut inside the last tab's controls: the two tabs before it stay, nothing of the third does.
    std::vector<BYTE> truncated = whole;
    // Dropping the last 6 bytes cuts the stream inside the third tab's controls, as the comment
    // above says.
    truncated.resize(truncated.size() - 6);
    // The load ends with endOfFile; the two whole tabs remain, there is no selection, and the bar
    // has lost exactly the third tab's controls.
    EXPECT_EQ(CArchiveException::endOfFile, LoadByExchange(m_pStrip, truncated));
    ASSERT_EQ(2, m_pStrip->GetItemCount());
    EXPECT_EQ(nullptr, m_pStrip->GetSelectedItem());
    EXPECT_EQ(controlsBefore - thirdTabControls, m_pRibbon->ControlCount());
    // No control with the half-read tab's ids, 1020 or 1021, may be left in the bar.
    for (int i = 0; i < m_pRibbon->ControlCount(); ++i) {
        const int id = m_pRibbon->ControlAt(i)->GetID();
        EXPECT_TRUE(id < 1020 || id > 1021) << "a control of the half-read tab stayed: " << id;
    }
}
} // namespace
