// The ribbon's messages to its owner and site in the host frame: the tab-switch notifications of a
// click on a tab (with the owner's veto), the right button over the caption and over a control,
// customisation drops, the title the caption shows, and the group popup's drawing.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

// What the owner and the site heard, in order.
static std::vector<std::string> g_heard;

// A button that says when its right-button release reaches it.
class RibbonMessagesTestButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(RibbonMessagesTestButton)
public:
    // The dynamic-creation pair lets MFC construct this class from its runtime class; the
    // right-button test expects the buttons that SetUp copies from a RibbonMessagesTestButton
    // prototype to log their own releases through this handler.
    BOOL OnRButtonUp(CPoint) override
    {
        // Logs "control <id>" and reports the release as handled. The right-button test expects
        // this entry only when the site's answer is 0.
        g_heard.push_back("control " + std::to_string(GetID()));
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(RibbonMessagesTestButton, CQTKControlButton)

namespace
{
// The owner's answer to TCN_SELCHANGING.
LRESULT g_vetoAnswer = 0;
// The site's answer to a right-button release over a control.
LRESULT g_siteRButtonAnswer = 0;
// The window procedures that RecordingProc replaced. TearDown puts them back.
WNDPROC g_ownerProc = nullptr;
WNDPROC g_siteProc = nullptr;
// The owner and site handles that RecordingProc checks to tell the two windows apart. When both
// are the same window, the owner branches are checked first.
HWND g_owner = nullptr;
HWND g_site = nullptr;

// Narrows the caption by casting each character to char, so only plain ASCII captions read back as
// written. A null tab gives "none", and the loop condition keeps it from dereferencing null.
std::string TabName(const CQTKRibbonTab* pTab)
{
    std::string out;
    for (int i = 0; pTab && i < pTab->m_strCaption.GetLength(); ++i)
        out += (char)pTab->m_strCaption[i];
    return pTab ? out : "none";
}

// Subclass procedure installed on both the owner and the site. It logs what the tests check,
// answers some messages itself and passes everything else to the procedure it replaced.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // When the site is the owner, g_siteProc was set to g_ownerProc, so either branch reaches the
    // same original procedure.
    const WNDPROC next = hWnd == g_owner ? g_ownerProc : g_siteProc;
    // Only notifications from the ribbon's tab control are logged here. For example, a click on
    // Insert logs "-552 Insert" (TCN_SELCHANGING), then "-551 Insert" (TCN_SELCHANGE), and then
    // the bare code "100" from the branch below.
    if (hWnd == g_owner && nMessage == QTK_WM_CONTROL_NOTIFY && wParam == QTK_ID_RIBBON_TAB_CONTROL) {
        const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        const int code = (int)pHeader->code;
        if (code == (int)TCN_SELCHANGING || code == (int)TCN_SELCHANGE) {
            // The same lParam is read as the ribbon's tab record to get the tab that the
            // notification is about.
            const NMQTKRIBBONTAB* pRecord = reinterpret_cast<const NMQTKRIBBONTAB*>(lParam);
            g_heard.push_back(std::to_string(code) + " " + TabName(pRecord->pTab));
            // The answer to TCN_SELCHANGING is the veto: 1 makes the ribbon keep its current tab.
            // Neither code reaches the original procedure.
            if (code == (int)TCN_SELCHANGING)
                return g_vetoAnswer;
            return 0;
        }
        // Any other notification code from the tab control is logged as a bare number and then
        // forwarded.
        g_heard.push_back(std::to_string(code));
    }
    // Logs the hit-test code that the ribbon passes on in the low word, so the cursor test can
    // tell whether HTTOP reached the site.
    if (hWnd == g_site && nMessage == WM_SETCURSOR)
        g_heard.push_back("cursor " + std::to_string(LOWORD(lParam)));
    // Logged and forwarded. The hide test only checks that the frame asked for its non-client area
    // again.
    if (hWnd == g_site && nMessage == WM_NCCALCSIZE)
        g_heard.push_back("frame recalculated");
    // Swallowed, so no real system menu opens during the test.
    if (hWnd == g_site && nMessage == QTK_WM_POPUPSYSTEMMENU) {
        g_heard.push_back("system menu");
        return 0;
    }
    // lParam carries the control under the pointer. The site's answer goes back to the ribbon
    // without forwarding; a nonzero answer means the site handled it, and the control is then not
    // told.
    if (hWnd == g_site && nMessage == QTK_WM_RIBBON_CONTROL_RBUTTONUP) {
        g_heard.push_back("right button " + std::to_string(reinterpret_cast<CQTKControl*>(lParam)->GetID()));
        return g_siteRButtonAnswer;
    }
    // Everything not answered above goes to the replaced procedure, so the windows keep working
    // normally.
    return ::CallWindowProcW(next, hWnd, nMessage, wParam, lParam);
}


// A look that writes down the group popup's drawing steps.
class PopupRecordingLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    // Logs whether the bar it was given is the group's own parent, which the popup test expects.
    void FillGroupPopupToolBar(CDC*, CQTKRibbonGroup* pGroup, CQTKCommandBar* pBar) override
    {
        calls.push_back(pBar == pGroup->GetParent() ? "fill in the group's bar" : "fill elsewhere");
    }
    // Only logs that the group was drawn.
    void DrawGroup(CDC*, CQTKRibbonGroup*) override { calls.push_back("group"); }
    // A fixed caption height gives the caption hit-tests in these tests a known band to search.
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 24; }
    // The drawing steps in call order. Tests clear it before each drawing they check.
    std::vector<std::string> calls;
};

// Builds three tabs, Home, Insert and View. Each tab has one group with two
// RibbonMessagesTestButton copies. Home starts selected, and the owner and site windows are
// subclassed with RecordingProc.
class RibbonMessagesTest : public ::testing::Test
{
protected:
    // Resets the shared answers and log first, because the globals outlive each test.
    void SetUp() override
    {
        g_heard.clear();
        g_vetoAnswer = 0;
        g_siteRButtonAnswer = 0;
        // The look and the frame theme are installed before Create so the ribbon is laid out with
        // them from the start. m_pLook is kept only to read its call log.
        m_pLook = new PopupRecordingLook(m_host.m_host.m_pPaintManager);
        m_host.UseRibbonPaintManager(m_pLook);
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 920, 620)));
        m_pRibbon = m_host.Ribbon();
        m_pStrip = m_pRibbon->GetControlTab();
        for (const wchar_t* caption : {L"Home", L"Insert", L"View"}) {
            CQTKRibbonTab* pTab = new CQTKRibbonTab();
            pTab->m_strCaption = caption;
            pTab->m_pRibbonBar = m_pRibbon;
            pTab->m_pParent = m_pRibbon;
            // Appends the tab, so the tabs are indexed 0, 1 and 2 in caption order.
            m_pStrip->InsertItemAt(m_pStrip->GetItemCount(), pTab);
            CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
            pGroup->Caption = caption;
            pTab->GetGroups()->InsertAt(0, pGroup);
            for (int i = 0; i < 2; ++i) {
                // The stack button is only a prototype. InsertCopyAt puts a copy into the group.
                RibbonMessagesTestButton source;
                // The item count is read after the tab is inserted, so Home's buttons get 710 and
                // 711, Insert's 720 and 721, and View's 730 and 731.
                source.Id = 700 + 10 * m_pStrip->GetItemCount() + i;
                source.Caption = L"Button";
                pGroup->InsertCopyAt(&source, -1);
            }
        }
        // The qualified call bypasses any override in the ribbon's tab class. Home is selected
        // before the hooks exist, and ShowTabGroups then puts Home's groups on the tab.
        m_pStrip->CQTKTabManager::SetSelectedItem(m_pStrip->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pStrip->ItemAt(0));
        // Layout and a short pump give the tabs and buttons real rectangles before any test reads
        // them.
        m_host.Relayout();
        desktop_input::PumpFor(30);

        // Hooking is done last, so nothing from the setup above reaches the log.
        g_owner = m_pRibbon->ResolveOwnerWindow()->GetSafeHwnd();
        g_site = m_pRibbon->ResolveSiteWindow()->GetSafeHwnd();
        // SetWindowLongPtrW returns the previous procedure, which RecordingProc forwards to and
        // TearDown restores.
        g_ownerProc = (WNDPROC)::SetWindowLongPtrW(g_owner, GWLP_WNDPROC, (LONG_PTR)RecordingProc);
        // Subclassing the same window twice would make RecordingProc forward to itself, so a
        // shared window is hooked once.
        g_siteProc = g_site == g_owner ? g_ownerProc
                                       : (WNDPROC)::SetWindowLongPtrW(g_site, GWLP_WNDPROC, (LONG_PTR)RecordingProc);
    }
    // The site is restored first and only when it is a separate window; then the owner is
    // restored. Customise mode is switched off because one test turns it on.
    void TearDown() override
    {
        if (g_site != g_owner && g_siteProc)
            ::SetWindowLongPtrW(g_site, GWLP_WNDPROC, (LONG_PTR)g_siteProc);
        if (g_ownerProc)
            ::SetWindowLongPtrW(g_owner, GWLP_WNDPROC, (LONG_PTR)g_ownerProc);
        g_ownerProc = g_siteProc = nullptr;
        g_owner = g_site = nullptr;
        m_host.Manager().SetCustomizeMode(FALSE);
    }

    // A press and release at the point of the ribbon, posted and run.
    void Post(UINT nDown, UINT nUp, CPoint pt)
    {
        // The point is in ribbon client coordinates. Posting puts the press and release through
        // the message loop as ordinary input.
        const LPARAM at = MAKELPARAM(pt.x, pt.y);
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), nDown, nDown == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), nUp, 0, at);
        // The pump runs the posted messages. Closing tracked popups afterwards keeps a menu opened
        // by one row from catching the next row's input.
        desktop_input::PumpFor(150);
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
    }

    ribbon_host::RibbonHost m_host{6};
    PopupRecordingLook* m_pLook = nullptr;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlTab* m_pStrip = nullptr;
};

TEST_F(RibbonMessagesTest, AClickOnATabAsksTheOwnerFirstAndTellsItAfterwards)
{
    // Rows run in order and share state: each row starts from whatever tab the row before left
    // selected.
    CQTKRibbonTab* pInsert = m_pStrip->ItemAt(1);
    CQTKRibbonTab* pView = m_pStrip->ItemAt(2);
    struct Row
    {
        const char* name;
        CQTKRibbonTab* clicked;
        LRESULT veto;
        std::vector<std::string> heard;
        CQTKRibbonTab* selected;
    } rows[] = {
        {"a new tab", pInsert, 0, {"-552 Insert", "-551 Insert", "100"}, pInsert},
        {"the owner vetoes", pView, 1, {"-552 View"}, pInsert},
        {"the selected tab again", pInsert, 0, {}, pInsert},
        {"after a veto the next click goes through", pView, 0, {"-552 View", "-551 View", "100"}, pView},
    };
    // Row two is vetoed, so Insert stays selected. Row three clicks the already selected Insert
    // and expects nothing at all. Row four shows the veto did not stick.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_heard.clear();
        g_vetoAnswer = row.veto;
        // An empty rectangle would mean the tab is not laid out, and its centre would hit
        // something else.
        ASSERT_FALSE(row.clicked->GetRect().IsRectEmpty());
        Post(WM_LBUTTONDOWN, WM_LBUTTONUP, row.clicked->GetRect().CenterPoint());
        EXPECT_EQ(row.heard, g_heard);
        EXPECT_EQ(row.selected, m_pRibbon->GetSelectedTab());
    }
    // A vetoed switch shows no other tab's groups.
    EXPECT_EQ(0u, pView->GetGroups()->GetAt(0)->GetAt(0)->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB);
    // After the last row View is selected, so Insert's first button carries the hide flag and
    // View's does not.
    EXPECT_NE(0u, pInsert->GetGroups()->GetAt(0)->GetAt(0)->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB);
}

TEST_F(RibbonMessagesTest, TheRightButtonAsksTheSiteAboutAControlThenTheControl)
{
    // Home's second button, id 711, is a RibbonMessagesTestButton copy, so it logs its own
    // release.
    CQTKControl* pButton = m_pStrip->ItemAt(0)->GetGroups()->GetAt(0)->GetAt(1);
    ASSERT_TRUE(pButton->IsVisible());
    const std::string id = std::to_string(pButton->GetID());

    struct Row
    {
        const char* name;
        LRESULT siteAnswer;
        std::vector<std::string> heard;
    } rows[] = {
        {"the site leaves it to the control", 0, {"right button " + id, "control " + id}},
        {"the site handles it", 1, {"right button " + id}},
    };
    // With answer 0 the site logs first and the control logs after it. With answer 1 only the site
    // logs.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_heard.clear();
        g_siteRButtonAnswer = row.siteAnswer;
        Post(WM_RBUTTONDOWN, WM_RBUTTONUP, pButton->GetRect().CenterPoint());
        EXPECT_EQ(row.heard, g_heard);
    }

    // Over the caption the site's system menu opens.
    CPoint caption(-1, -1);
    // Scans x from 100 to 790 in steps of 10, and every y down to the caption's bottom, for the
    // first point the ribbon calls HTCAPTION. The x < 0 checks stop both loops at the first hit.
    for (int x = 100; x < 800 && caption.x < 0; x += 10)
        for (int y = 0; y < m_pRibbon->m_rcCaption.bottom && caption.x < 0; ++y)
            if (m_pRibbon->HitTestCaption(CPoint(x, y)) == HTCAPTION)
                caption = CPoint(x, y);
    // Without a caption point the right-button check below would test nothing.
    ASSERT_GE(caption.x, 0) << "the host ribbon lays out a caption";
    g_heard.clear();
    Post(WM_RBUTTONDOWN, WM_RBUTTONUP, caption);
    EXPECT_EQ((std::vector<std::string>{"system menu"}), g_heard);
}

TEST_F(RibbonMessagesTest, CustomizeDropsMoveGroupStartsAndPlaceCopies)
{
    // An application that lets its users arrange the ribbon.
    m_pRibbon->Customizable = TRUE;
    // Drops are made by calling CustomizeDrop directly, without dragging.
    m_host.Manager().SetCustomizeMode(TRUE);
    CQTKRibbonGroup* pGroup = m_pStrip->ItemAt(0)->GetGroups()->GetAt(0);
    CQTKControl* pSecond = pGroup->GetAt(1);
    const CRect rcSecond = pSecond->GetRect();
    ASSERT_FALSE(rcSecond.IsRectEmpty());
    // Precondition for the self-drop: the second button must not already begin a group.
    ASSERT_FALSE(pSecond->GetBeginGroup());

    // Onto itself, in its right half: only a real move (more than 4 px) starts a group there.
    DWORD effect = 0;
    // Two pixels inside the right edge, so the point lies in the control's right half.
    const CPoint right(rcSecond.right - 2, rcSecond.CenterPoint().y);
    {
        CRect rcMark;
        BOOL bAfter = FALSE;
        // The drop can only be a move onto itself if the insertion point is this control with
        // bAfter set. The failure message prints what was found instead.
        const int nIndex = m_pRibbon->FindInsertionPoint(pSecond, right, rcMark, bAfter);
        ASSERT_EQ(pSecond->GetIndex(), nIndex) << "found " << (m_pRibbon->ControlAt(nIndex) ? m_pRibbon->ControlAt(nIndex)->GetID() : -1)
            << " second at " << rcSecond.left << "," << rcSecond.top << "," << rcSecond.right << "," << rcSecond.bottom;
        ASSERT_TRUE(bAfter);
    }
    // The drag started 4 px to the left of the drop point, which is not more than 4, so no group
    // is begun. The effect value the ribbon reports is expected to be 5.
    m_pRibbon->CustomizeDrop(pSecond, effect, right, CPoint(right.x - 4, right.y));
    EXPECT_FALSE(pSecond->GetBeginGroup());
    EXPECT_EQ(5u, effect);
    // A 5 px move is a real move, so the second button now begins a group.
    m_pRibbon->CustomizeDrop(pSecond, effect, right, CPoint(right.x - 5, right.y));
    EXPECT_TRUE(pSecond->GetBeginGroup());
    // A control dropped onto itself is moved, not copied.
    EXPECT_EQ(2, pGroup->GetCount()) << "nothing was copied";

    // A copy dropped on the left half of the group's first control lands first in that group.
    CQTKControlButton source;
    // Dropping the stack button places a copy, so this object is only the source.
    source.Id = 990;
    source.Caption = L"Dropped";
    const CRect rcFirst = pGroup->GetAt(0)->GetRect();
    // One pixel inside the first control's left edge is its left half, so the copy goes in front
    // of it at index 0.
    m_pRibbon->CustomizeDrop(&source, effect, CPoint(rcFirst.left + 1, rcFirst.CenterPoint().y), CPoint(0, 0));
    ASSERT_EQ(3, pGroup->GetCount());
    CQTKControl* pCopy = pGroup->GetAt(0);
    EXPECT_EQ(990, pCopy->GetID());
    EXPECT_EQ(pGroup, pCopy->RibbonGroup);
    EXPECT_EQ(m_pRibbon, pCopy->GetParent());
    // The new copy becomes the customise selection, and the drop clears the insertion mark.
    EXPECT_EQ(pCopy, m_host.Manager().GetCustomizeSelection());
    EXPECT_TRUE(m_pRibbon->InsertionMark.IsRectEmpty());

    // Copies dropped by a plain control that follows the tab strip: the one that lands directly
    // behind the strip belongs to the tab row's right end, the one after it does not.
    CQTKControlButton help;
    help.Caption = L"Help";
    // Help goes into the ribbon's own controls, directly after the tab strip, not into any group.
    CQTKControl* pHelp = m_pRibbon->GetControls()->InsertWithId(help.Clone(), 980, L"", m_pStrip->GetIndex() + 1);
    ASSERT_NE(nullptr, pHelp);
    // Relayout gives Help a rectangle, which the drop points below are computed from.
    m_host.Relayout();
    const CRect rcHelp = pHelp->GetRect();
    ASSERT_FALSE(rcHelp.IsRectEmpty());
    struct Row
    {
        const char* name;
        int x;
        int id;
        int at;
        // A row with x of 0 uses Help's right half, measured when the row runs. At is the expected
        // index counted from the strip.
        DWORD flag;
    } rows[] = {
        {"left half: directly behind the strip", rcHelp.left + 1, 991, 1, QTK_RIBBON_CONTROL_RIGHT_ALIGNED},
        {"right half: behind the plain control", 0, 992, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Read again for each row, because the first drop places a control in front of Help.
        const CRect rc = pHelp->GetRect();
        source.Id = row.id;
        // The first drop lands at strip + 1 with the right-aligned flag. Help moves to strip + 2,
        // so the second drop, after Help, lands at strip + 3 without the flag.
        m_pRibbon->CustomizeDrop(&source, effect, CPoint(row.x ? row.x : rc.right - 1, rc.CenterPoint().y), CPoint(0, 0));
        CQTKControl* pDropped = m_pRibbon->ControlAt(m_pStrip->GetIndex() + row.at);
        ASSERT_NE(nullptr, pDropped);
        EXPECT_EQ(row.id, pDropped->GetID());
        // Dropped beside the tab strip, the copies belong to no group.
        EXPECT_EQ(nullptr, pDropped->RibbonGroup);
        EXPECT_EQ(row.flag, pDropped->GetFlags() & QTK_RIBBON_CONTROL_RIGHT_ALIGNED);
    }
}

TEST_F(RibbonMessagesTest, ANewWindowTitleRedrawsTheWholeRibbonAtTheNextLayout)
{
    // Without the frame hook the site's title does not go through the ribbon this way.
    ASSERT_TRUE(m_pRibbon->HasFrameHook());
    ::SetWindowTextW(g_site, L"First title");
    // This layout takes in the first title, so a row that repeats it counts as no change.
    m_host.Relayout();
    desktop_input::PumpFor(30);
    const struct
    {
        const wchar_t* title;
        bool redrawAll;
    } rows[] = {{L"First title", false}, {L"Second title", true}};
    for (const auto& row : rows) {
        // Cleared before each row, so only that row's title check can set it.
        m_pRibbon->UpdateFlags &= ~qtkUpdateRecalcLayout;
        // Past the frame hook, which lays the ribbon out again on a new title itself: here only
        // the ribbon's own check of the title may notice the change.
        ::DefWindowProcW(g_site, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.title));
        // The ribbon's check of the title runs here. The first row repeats the title and leaves
        // the flag clear; the second row changes it and sets the flag.
        m_pRibbon->UpdateMdiButtons();
        EXPECT_EQ(row.redrawAll, (m_pRibbon->UpdateFlags & qtkUpdateRecalcLayout) != 0);
    }
}

TEST_F(RibbonMessagesTest, HidingTheRibbonWindowRecalculatesTheHookedFrame)
{
    ASSERT_TRUE(m_pRibbon->HasFrameHook());
    // The hook recalculates the frame by asking for its non-client area again.
    g_heard.clear();
    // The pump lets the hook's frame recalculation reach the subclassed site, where RecordingProc
    // logs it.
    m_pRibbon->ShowWindow(SW_HIDE);
    desktop_input::PumpFor(30);
    EXPECT_NE(g_heard.end(), std::find(g_heard.begin(), g_heard.end(), std::string("frame recalculated")));
    // Shown again so later tests and TearDown find the ribbon visible.
    m_pRibbon->ShowWindow(SW_SHOW);
}

TEST_F(RibbonMessagesTest, TheGroupPopupIsFilledThenItsGroupDraws)
{
    CQTKRibbonGroup* pGroup = m_pStrip->ItemAt(0)->GetGroups()->GetAt(0);
    CClientDC dc(m_pRibbon);
    m_pLook->calls.clear();
    // With a group, the popup's bar is filled first and then the group is drawn.
    m_pRibbon->RibbonPaintManager()->DrawGroupPopupToolBar(&dc, pGroup);
    EXPECT_EQ((std::vector<std::string>{"fill in the group's bar", "group"}), m_pLook->calls);
    m_pLook->calls.clear();
    // With no group nothing is drawn at all.
    m_pRibbon->RibbonPaintManager()->DrawGroupPopupToolBar(&dc, nullptr);
    EXPECT_TRUE(m_pLook->calls.empty());
}

TEST_F(RibbonMessagesTest, OverTheFramesSizingEdgeTheFrameChoosesTheCursor)
{
    CPoint edge(-1, -1);
    // Scans the top eight rows at x = 400 for the point the ribbon reports as the frame's top
    // sizing edge.
    for (int y = 0; y < 8 && edge.x < 0; ++y)
        if (m_pRibbon->HitTestCaption(CPoint(400, y)) == HTTOP)
            edge = CPoint(400, y);
    ASSERT_GE(edge.x, 0) << "the host ribbon's caption reaches the frame's top edge";
    struct Row
    {
        const char* name;
        CPoint at;
        std::string heard;
    } rows[] = {
        {"on the top edge", edge, "cursor " + std::to_string(HTTOP)},
        {"on a group", m_pStrip->ItemAt(0)->GetGroups()->GetAt(0)->GetAt(0)->GetRect().CenterPoint(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The message below always carries HTCLIENT, so the ribbon can find the edge only from the
        // real pointer position. The pointer is therefore moved there first, in screen
        // coordinates.
        CPoint screen = row.at;
        m_pRibbon->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        g_heard.clear();
        ::SendMessageW(m_pRibbon->GetSafeHwnd(), WM_SETCURSOR, (WPARAM)m_pRibbon->GetSafeHwnd(),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // Only an HTTOP entry counts, so other cursor requests that reach the site don't decide
        // the row.
        const bool heard = std::find(g_heard.begin(), g_heard.end(), "cursor " + std::to_string(HTTOP)) != g_heard.end();
        EXPECT_EQ(!row.heard.empty(), heard);
    }
}

TEST_F(RibbonMessagesTest, WhileCustomisingTheSelectedControlIsFramedAndTheDropMarkShown)
{
    CQTKControl* pButton = m_pStrip->ItemAt(0)->GetGroups()->GetAt(0)->GetAt(0);
    const CRect rc = pButton->GetRect();
    // A positive left edge keeps the pixel at rc.left - 1 inside the canvas.
    ASSERT_GT(rc.left, 0);
    // A 6 px wide mark 10 px to the right of the button, so it does not overlap the frame.
    const CRect rcMark(rc.right + 10, rc.top, rc.right + 16, rc.bottom);
    CRect client;
    m_pRibbon->GetClientRect(&client);
    const COLORREF kPaper = RGB(250, 250, 250);

    struct Row
    {
        const char* name;
        BOOL customizing;
        bool framed;
        bool marked;
    } rows[] = {{"customising", TRUE, true, true}, {"not customising", FALSE, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The selection and the mark are set in both rows. Only the mode differs, so the mode
        // alone decides what is drawn.
        m_host.Manager().SetCustomizeMode(row.customizing);
        m_host.Manager().SetCustomizeSelection(pButton);
        m_pRibbon->InsertionMark = rcMark;
        // A fresh canvas filled with the paper colour for each row, so the paper colour shows
        // wherever nothing was drawn.
        DibCanvas canvas(client.Width(), client.Height(), kPaper);
        m_pRibbon->DrawCommandBar(CDC::FromHandle(canvas.dc()), client);
        // Two nested one-pixel black rectangles on the control's edge, nothing outside it.
        EXPECT_EQ(row.framed, canvas.At(rc.left, rc.CenterPoint().y) == RGB(0, 0, 0));
        EXPECT_EQ(row.framed, canvas.At(rc.left + 1, rc.CenterPoint().y) == RGB(0, 0, 0));
        EXPECT_EQ(row.framed, canvas.At(rc.CenterPoint().x, rc.bottom - 2) == RGB(0, 0, 0));
        // In both rows the pixel just outside the control keeps the paper colour.
        EXPECT_EQ(kPaper, canvas.At(rc.left - 1, rc.CenterPoint().y));
        // The mark inverts what is under it.
        EXPECT_EQ(row.marked, canvas.At(rcMark.left + 2, rcMark.CenterPoint().y) != kPaper);
        m_pRibbon->InsertionMark.SetRectEmpty();
    }
    // Cleared so the selection does not point into a ribbon that TearDown and the next test
    // outlive.
    m_host.Manager().SetCustomizeSelection(nullptr);
}
} // namespace

namespace
{
class RibbonWheelTest : public RibbonMessagesTest
{
protected:
    // Selects a tab the same way SetUp does, without notifications, and lays out again so the
    // pointer positions hold.
    void Select(int nTab)
    {
        m_pStrip->CQTKTabManager::SetSelectedItem(m_pStrip->ItemAt(nTab));
        m_pRibbon->ShowTabGroups(m_pStrip->ItemAt(nTab));
        m_host.Relayout();
        desktop_input::PumpFor(20);
    }
    // The strip index of the ribbon's selected tab, or -1 when no tab matches.
    int SelectedIndex()
    {
        for (int i = 0; i < m_pStrip->GetItemCount(); ++i)
            if (m_pStrip->ItemAt(i) == m_pRibbon->GetSelectedTab())
                return i;
        return -1;
    }
    // Places the signed delta in the high word of wParam. For example, -120 becomes 0xFF88 there,
    // and the low word of key states stays 0.
    static WPARAM Wheel(int nDelta) { return MAKEWPARAM(0, (WORD)(short)nDelta); }
};

// The wheel over the ribbon steps through the tabs, towards the user to the next one; with the
// pointer elsewhere, or the frame disabled, it is not the ribbon's.
TEST_F(RibbonWheelTest, TheWheelOverTheRibbonStepsThroughTheTabs)
{
    // Converted to screen coordinates, which is what WM_MOUSEWHEEL carries in lParam.
    CPoint overTabs = m_pStrip->ItemAt(0)->GetRect().CenterPoint();
    ::ClientToScreen(m_pRibbon->GetSafeHwnd(), &overTabs);
    CRect rcFrame;
    ::GetWindowRect(m_host.FrameHwnd(), &rcFrame);
    // 30 px to the right of the frame, outside both the ribbon and the frame.
    const CPoint besideFrame(rcFrame.right + 30, rcFrame.CenterPoint().y);
    const struct
    {
        const char* name;
        CPoint pointer;
        int delta;
        bool disableSite;
        int before, after;
        LRESULT handled;
    } rows[] = {
        {"towards the user: the next tab", overTabs, -WHEEL_DELTA, false, 0, 1, TRUE},
        {"again", overTabs, -WHEEL_DELTA, false, 1, 2, TRUE},
        {"away from the user: the tab before", overTabs, WHEEL_DELTA, false, 2, 1, TRUE},
        {"the pointer beside the frame", besideFrame, -WHEEL_DELTA, false, 1, 1, FALSE},
        {"the frame disabled", overTabs, -WHEEL_DELTA, true, 1, 1, FALSE},
    };
    // Each row selects its starting tab first, so rows do not depend on one another.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Select(row.before);
        // The real pointer is moved too, so the ribbon sees it where lParam says.
        desktop_input::SendMouseMove(row.pointer);
        desktop_input::PumpFor(30);
        // The site is disabled only around the send and re-enabled right after, so the following
        // rows and tests find it enabled.
        if (row.disableSite)
            ::EnableWindow(g_site, FALSE);
        const LRESULT handled = ::SendMessageW(m_pRibbon->GetSafeHwnd(), WM_MOUSEWHEEL, Wheel(row.delta),
                                               MAKELPARAM(row.pointer.x, row.pointer.y));
        desktop_input::PumpFor(30);
        if (row.disableSite)
            ::EnableWindow(g_site, TRUE);
        EXPECT_EQ(row.handled, handled != 0);
        EXPECT_EQ(row.after, SelectedIndex());
    }
}

// While the keyboard tracks the ribbon, the site's wheel messages step through the tabs, and F10
// ends the tracking.
TEST_F(RibbonWheelTest, WhileTrackingTheWheelStepsTheTabsAndF10EndsTheTracking)
{
    const struct
    {
        const char* name;
        int before;
        int delta;
        int after;
    } rows[] = {
        {"towards the user", 0, -WHEEL_DELTA, 1},
        {"away from the user", 2, WHEEL_DELTA, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Select(row.before);
        // Keyboard tracking is entered and checked before the wheel message is given to the hook
        // handler.
        m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
        ASSERT_NE(0, m_pRibbon->GetTrackingMode());
        WPARAM wParam = Wheel(row.delta);
        LPARAM lParam = 0;
        LRESULT lResult = 0;
        // The hook handler is called directly with the site as the window, as the frame hook would
        // call it.
        EXPECT_EQ(CQTKHookManagerHookAble::HookHandled,
                  m_pRibbon->OnHookMessage(g_site, WM_MOUSEWHEEL, wParam, lParam, lResult));
        EXPECT_EQ(row.after, SelectedIndex());

        // Tracking is entered again so that F10 is tested from a known tracking state.
        m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
        ASSERT_NE(0, m_pRibbon->GetTrackingMode());
        WPARAM f10 = VK_F10;
        EXPECT_EQ(CQTKHookManagerHookAble::HookHandled, m_pRibbon->OnHookMessage(g_site, WM_KEYDOWN, f10, lParam, lResult));
        // F10 is handled and leaves tracking mode at 0.
        EXPECT_EQ(0, m_pRibbon->GetTrackingMode());
        desktop_input::PumpFor(20);
    }
}
} // namespace
