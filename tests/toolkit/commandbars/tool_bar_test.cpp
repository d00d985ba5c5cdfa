// The toolbar without a manager: its window switching between child and popup, the docked layout
// with the chevron, the floating layout with the close button, loading and reset to the original
// controls, copies, and creation by class name.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_wnd.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const DWORD kDockedCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | 0x02 | QTKLayoutHideOverflow;

class ToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The owner window has to exist first: CreateToolBar takes it as parent, and SiteWindow
        // and OwnerWindow point at it. A fatal failure here makes gtest skip the test body, but
        // TearDown still runs.
        ASSERT_TRUE(owner.CreateOwner(40, 40, 600, 200));
        // The bar comes from its runtime class rather than from new, and it is let go through
        // InternalRelease in TearDown rather than delete, as every command bar in these tests is.
        bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
        bar->SiteWindow = &owner;
        bar->OwnerWindow = &owner;
        bar->Position = qtkBarTop;
        ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
        ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
        // Everything the owner recorded during creation and loading is dropped here. Later checks
        // with owner.Of then see only what the test's own steps raised; for example,
        // SetVisible(TRUE) on a fresh bar must leave no visibility notice.
        owner.Forget();
    }
    // Only the bar is released here. The owner is a member of the fixture and is torn down after
    // this.
    void TearDown() override { bar->InternalRelease(); }

    // Lists the IDs of the visible controls in bar order. Controls hidden by wrapping or
    // customization are skipped, so a comparison reflects what the bar shows, not everything it
    // holds.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (bar->ControlAt(i)->IsVisible())
                ids.push_back(bar->ControlAt(i)->GetID());
        return ids;
    }
    // The width of the docked bar when everything fits.
    int FullWidth() { return bar->CalcDockingLayout(32767, kDockedCommit).cx; }

    HostOwner owner;
    CQTKToolBar* bar = nullptr;
};
} // namespace

TEST_F(ToolBarTest, WindowSwitchesBetweenChildOfTheFrameAndOwnedPopup)
{
    // 32 wide characters leave room for the 10-character class name and its terminator. A longer
    // name would be cut off and fail the comparison.
    wchar_t className[32] = {};
    ::GetClassNameW(bar->m_hWnd, className, 32);
    EXPECT_STREQ(L"QTKToolBar", className);
    EXPECT_TRUE(::GetClassLongW(bar->m_hWnd, GCL_STYLE) & CS_DBLCLKS);

    struct Case
    {
        BOOL floating;
        DWORD present;
        DWORD absent;
    };
    // The cases run in order. Floating, then docked, then floating again checks the switch in both
    // directions. The last case requires only the style bits that must survive a second float.
    const Case cases[] = {
        {TRUE, WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x100, WS_CHILD},
        {FALSE, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x100, WS_POPUP},
        {TRUE, WS_POPUP | 0x100, WS_CHILD},
    };
    // The handle is captured once. Every later CreateToolBar call on an existing bar must reuse it
    // and only change its styles and parent.
    const HWND window = bar->m_hWnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floating ? "floating" : "docked");
        ASSERT_TRUE(bar->CreateToolBar(&owner, c.floating));
        EXPECT_EQ(window, bar->m_hWnd) << "the window is made once and switched";
        const DWORD style = ::GetWindowLongW(bar->m_hWnd, GWL_STYLE);
        EXPECT_EQ(c.present, style & c.present);
        EXPECT_EQ(0u, style & c.absent);
        // A floating bar is a top-level popup owned by the host, so its parent per GA_PARENT is
        // the desktop. A docked bar is a true child of the host.
        if (c.floating) {
            EXPECT_EQ(owner.m_hWnd, ::GetWindow(bar->m_hWnd, GW_OWNER));
            EXPECT_EQ(::GetDesktopWindow(), ::GetAncestor(bar->m_hWnd, GA_PARENT));
        } else {
            EXPECT_EQ(owner.m_hWnd, ::GetAncestor(bar->m_hWnd, GA_PARENT));
        }
    }
}

TEST_F(ToolBarTest, DockedBarShowsTheChevronOnlyWhenControlsDoNotFit)
{
    const int full = FullWidth();
    struct Case
    {
        const char* name;
        int length;
        bool chevron;
    };
    // The cases bracket the boundary. full+50 and exactly full must show no chevron. full-20 must
    // push at least one button out. 40 scaled pixels pushes out all but the narrowest layout.
    const Case cases[] = {
        {"room to spare", full + 50, false},
        {"exactly enough", full, false},
        {"one button short", full - 20, true},
        {"very narrow", DpiScaleHorizontal(40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CSize size = bar->CalcDockingLayout(c.length, kDockedCommit);
        CQTKToolBar::CControlButtonExpand* chevron = bar->FindExpandButton();
        // The chevron is made by the first docked layout even when nothing needs it.
        // FindExpandButton is therefore non-null in every case, and only its visibility changes.
        ASSERT_NE(nullptr, chevron) << "the chevron is made on the first docked layout";
        EXPECT_EQ(c.chevron, chevron->IsVisible() != FALSE);
        // HasHiddenControls must agree with visibility here, because no manager is attached whose
        // option could show the chevron on a bar that fits.
        EXPECT_EQ(c.chevron, chevron->HasHiddenControls() != FALSE);
        if (c.chevron) {
            // In the room reserved at the far end, and every button left of it.
            EXPECT_LE(chevron->GetRect().right, size.cx);
            // Worked example: at 100% scaling the chevron is at least 11 pixels wide. With size.cx
            // of 80, its right edge is at most 80 and its left at most 69, and each visible button
            // must end at or before that left edge.
            EXPECT_GE(chevron->GetRect().Width(), DpiScaleHorizontal(11));
            for (int i = 0; i < bar->ControlCount(); ++i) {
                CQTKControl* control = bar->ControlAt(i);
                if (control != chevron && control->IsVisible()) {
                    EXPECT_LE(control->GetRect().right, chevron->GetRect().left) << control->GetID();
                }
            }
        }
    }
}

TEST_F(ToolBarTest, MeasuringLeavesRoomForTheChevronBeyondTheOneButtonMinimum)
{
    // Clearing QTKLayoutCommit from the docked flags asks only for a size. Asking for length 1
    // yields the narrowest size the bar will report.
    const DWORD measuring = kDockedCommit & ~QTKLayoutCommit;
    const CSize narrow = bar->CalcDockingLayout(1, measuring);
    // The bare minimum: the collection's own layout for one pixel, without the chevron's room.
    CClientDC dc(bar);
    CSize minimum;
    // Mode is a named variable handed to CalcDynamicSize, and it is set back to the measuring
    // flags before the second call. Both calls then start from the same flags, whatever the first
    // call did to it.
    DWORD mode = measuring;
    bar->GetControls()->CalcDynamicSize(minimum, &dc, 1, mode, bar->GetBorders(), 0);
    // The bar's narrowest measured width must exceed the controls' own minimum by at least the
    // chevron's 11 scaled pixels.
    EXPECT_GE(narrow.cx, minimum.cx + DpiScaleHorizontal(11));

    // A bar of a single button needs no such room.
    while (bar->GetControls()->CountVisible() > 1)
        bar->GetControls()->Remove(bar->GetControls()->VisibleControlAt(0));
    CSize single;
    mode = measuring;
    bar->GetControls()->CalcDynamicSize(single, &dc, 1, mode, bar->GetBorders(), 0);
    // With a single visible button the bar's measurement must equal the collection's exactly, so
    // no chevron room is added.
    EXPECT_EQ(single.cx, bar->CalcDockingLayout(1, measuring).cx);
}

TEST_F(ToolBarTest, FloatingBarPutsTheCloseButtonInItsCaption)
{
    // The position is set before the bar is re-created as floating.
    bar->Position = qtkBarFloating;
    ASSERT_TRUE(bar->CreateToolBar(&owner, TRUE));
    CQTKPaintManager* paintManager = bar->ResolvePaintManager();
    // The caption height is the cy of the gripper size the paint manager computes for this bar.
    // The close button is expected to be a square of that side.
    const int caption = paintManager->CalcGripperSize(bar).cy;
    const int three = DpiScaleHorizontal(3), threeY = DpiScaleVertical(3);

    struct Case
    {
        BOOL closeable;
        int length;
    };
    // The cases cover a closeable bar at unlimited length, a closeable bar at length 1, where it
    // must still keep its caption button, and a bar that is not closeable.
    const Case cases[] = {{TRUE, 32767}, {TRUE, 1}, {FALSE, 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "closeable " << c.closeable << " length " << c.length);
        bar->Closeable = c.closeable;
        // A close button left visible by the previous case is hidden first. The next layout must
        // then show it on its own account, and the non-closeable case cannot pass on a leftover.
        CQTKToolBar::CControlButtonHide* old = bar->FindHideButton();
        if (old)
            old->SetHideFlags(qtkHideGeneric);
        const CSize size = bar->CalcDynamicLayout(c.length, QTKLayoutCommit | 0x02);
        CQTKToolBar::CControlButtonHide* hide = bar->FindHideButton();
        if (!c.closeable) {
            EXPECT_TRUE(!hide || !hide->IsVisible());
            continue;
        }
        ASSERT_NE(nullptr, hide);
        EXPECT_TRUE(hide->IsVisible());
        // Worked example at 100% scaling: if size.cx is 100 and caption is 14, then x is 97. The
        // expected rectangle is (83, 3, 97, 17), flush against the caption's top and right insets.
        const int x = size.cx - three;
        EXPECT_EQ(CRect(x - caption, threeY, x, threeY + caption), hide->GetRect());
        // The buttons start below the caption.
        for (int i = 0; i < bar->ControlCount(); ++i) {
            CQTKControl* control = bar->ControlAt(i);
            if (control != hide && control->IsVisible()) {
                EXPECT_GE(control->GetRect().top, threeY + caption) << control->GetID();
            }
        }
        // Without a manager there is no chevron to show beside it.
        CQTKToolBar::CControlButtonExpand* chevron = bar->FindExpandButton();
        EXPECT_TRUE(!chevron || !chevron->IsVisible());
    }
}

TEST_F(ToolBarTest, CloseButtonHidesTheBar)
{
    bar->Position = qtkBarFloating;
    ASSERT_TRUE(bar->CreateToolBar(&owner, TRUE));
    // A floating layout is needed first so that the close button exists and the window is shown.
    bar->CalcDynamicLayout(32767, QTKLayoutCommit | 0x02);
    ASSERT_TRUE(::IsWindowVisible(bar->m_hWnd));
    CQTKToolBar::CControlButtonHide* hide = bar->FindHideButton();
    ASSERT_NE(nullptr, hide);
    // Executing the close button must clear the bar's own visibility flag and hide its window
    // together.
    hide->Execute();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_FALSE(::IsWindowVisible(bar->m_hWnd));

    // SetVisible(TRUE) brings both back.
    bar->SetVisible(TRUE);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
}

TEST_F(ToolBarTest, ResetPutsTheOriginalControlsBackAndTellsTheSite)
{
    EXPECT_EQ((UINT)IDR_HOST_STANDARD, bar->BarID);
    EXPECT_FALSE(bar->IsCustomized());
    const std::vector<int> original = Ids();
    // The order comes from the IDR_HOST_STANDARD resource, and Reset must restore exactly this
    // order.
    ASSERT_EQ((std::vector<int>{ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE}), original);

    // Index 1 is ID_HOST_SAVE. Removing it and appending ID_HOST_NEW makes the bar count as
    // customized.
    bar->GetControls()->Remove(bar->ControlAt(1));
    bar->GetControls()->Add(qtkControlButton, ID_HOST_NEW);
    EXPECT_TRUE(bar->IsCustomized());

    // A bar the application did not define keeps what the user made of it.
    bar->BuiltIn = FALSE;
    // With BuiltIn FALSE, Reset must neither restore the controls nor send the owner a reset
    // notice.
    bar->Reset(FALSE);
    EXPECT_TRUE(bar->IsCustomized());
    EXPECT_TRUE(owner.Of(QTK_WM_TOOLBAR_RESET).empty());

    bar->BuiltIn = TRUE;
    bar->Reset(FALSE);
    EXPECT_EQ(original, Ids());
    EXPECT_FALSE(bar->IsCustomized());
    // Index 2 is ID_HOST_CUT in the restored order. It has to carry its group mark again after the
    // reset rebuilt the controls.
    EXPECT_EQ(1, bar->ControlAt(2)->GetBeginGroup() ? 1 : 0) << "group marks come back too";
    const std::vector<Received> resets = owner.Of(QTK_WM_TOOLBAR_RESET);
    ASSERT_EQ(1u, resets.size());
    // The single reset notice carries the bar's pointer in lParam, so the site can tell which bar
    // was reset.
    EXPECT_EQ((LPARAM)bar, resets[0].lParam);
}

TEST_F(ToolBarTest, LoadingWithoutBitmapKeepsTheIconSizeAndAMissingResourceFails)
{
    bar->IconSize = CSize(0, 0);
    // Loading with FALSE as the second argument leaves IconSize as it was. With TRUE, the same
    // resource sets it to 24 by 24.
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_WIDE, FALSE));
    EXPECT_EQ(CSize(0, 0), bar->IconSize);
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_WIDE, TRUE));
    EXPECT_EQ(CSize(24, 24), bar->IconSize);

    // A failed load still records the requested BarID and leaves the bar without controls. The
    // four controls loaded in SetUp are gone too.
    EXPECT_FALSE(bar->LoadToolBar(IDR_HOST_MISSING));
    EXPECT_EQ((UINT)IDR_HOST_MISSING, bar->BarID);
    EXPECT_EQ(0, bar->ControlCount());
}

TEST_F(ToolBarTest, CloneCopiesTheToolbarFieldsAndControls)
{
    // Each field is set away from its default, so the clone can only match by actually copying it.
    bar->BuiltIn = FALSE;
    bar->TearOff = TRUE;
    bar->Closeable = FALSE;
    bar->Title = L"Standard";
    CQTKCommandBar* copy = bar->Clone(FALSE);
    ASSERT_NE(nullptr, copy);
    // Clone returns a command bar pointer. DYNAMIC_DOWNCAST yields null unless the copy really is
    // a CQTKToolBar, so the class is checked as well.
    CQTKToolBar* clone = DYNAMIC_DOWNCAST(CQTKToolBar, copy);
    ASSERT_NE(nullptr, clone);
    EXPECT_FALSE(clone->BuiltIn);
    EXPECT_TRUE(clone->TearOff);
    EXPECT_FALSE(clone->Closeable);
    EXPECT_EQ(CString(L"Standard"), clone->Title);
    EXPECT_EQ(bar->ControlCount(), clone->ControlCount());

    // Copying a bar onto itself changes nothing.
    clone->Copy(clone);
    EXPECT_TRUE(clone->TearOff);
    // copy and clone are the same object, so it is released once.
    copy->InternalRelease();
}

TEST(ToolBarClassTest, ToolbarAndCustomizeEntryAreCreatedByClassName)
{
    for (const char* name : {"CQTKToolBar", "CControlButtonCustomize"}) {
        SCOPED_TRACE(name);
        // The static CreateObject overload looks the class up by its registered name and returns
        // null if no class of that name can be created dynamically.
        CObject* object = CRuntimeClass::CreateObject(name);
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ(name, object->GetRuntimeClass()->m_lpszClassName);
        // Each object made here is released through its CCmdTarget reference count, as the bars in
        // the other tests are.
        static_cast<CCmdTarget*>(object)->InternalRelease();
    }
    CObject* bar = CRuntimeClass::CreateObject("CQTKToolBar");
    CQTKToolBar* toolbar = DYNAMIC_DOWNCAST(CQTKToolBar, bar);
    ASSERT_NE(nullptr, toolbar);
    // A bar created by name, before any window exists, starts with flags 0x3F, closeable and
    // visible.
    EXPECT_EQ(0x3Fu, toolbar->GetFlags());
    EXPECT_TRUE(toolbar->Closeable);
    EXPECT_TRUE(toolbar->IsVisible());
    toolbar->InternalRelease();
}

namespace
{
// The same toolbar belonging to a manager whose site is the host owner.
class ManagedToolBarTest : public ToolBarTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has already created and loaded the bar. The manager is attached only
        // afterwards, so creation ran without one.
        ToolBarTest::SetUp();
        manager.SiteWindow = &owner;
        manager.Options = &options;
        bar->CommandBars = &manager;
    }
    void TearDown() override
    {
        // The links are undone before the base releases the bar. The manager and options members
        // outlive TearDown.
        bar->CommandBars = nullptr;
        manager.Options = nullptr;
        ToolBarTest::TearDown();
    }

    // The chevron's popup on a bar with room to spare, and its add-or-remove entries opened.
    struct AddOrRemoveEntries
    {
        CQTKToolBar::CControlButtonExpand* chevron = nullptr;
        CQTKCommandBar* popup = nullptr;
        CQTKControl* addOrRemove = nullptr;
        CQTKCommandBar* entries = nullptr;
    };
    // Every step uses ASSERT, so callers wrap this in ASSERT_NO_FATAL_FAILURE: a failure here
    // returns only from this helper. The layout gets room to spare, so the chevron popup holds no
    // pushed-out buttons, and control 9122 of that popup is the entry whose submenu is opened.
    void OpenAddOrRemoveEntries(AddOrRemoveEntries& open)
    {
        ::SetForegroundWindow(owner.m_hWnd);
        // CustomizeAllowed is set before the popup opens, so the popup is built with this setting
        // on.
        manager.CustomizeAllowed = TRUE;
        bar->CalcDockingLayout(FullWidth() + 100, kDockedCommit);
        open.chevron = bar->FindExpandButton();
        ASSERT_NE(nullptr, open.chevron);
        ASSERT_TRUE(open.chevron->SetPopupOpen(TRUE));
        open.popup = open.chevron->GetCommandBar();
        open.addOrRemove = open.popup->GetControls()->FindById(9122);
        ASSERT_NE(nullptr, open.addOrRemove);
        // Opening index addOrRemove's position in the popup brings up its submenu. entries is that
        // submenu's bar, and it must already have a window.
        ASSERT_TRUE(open.popup->SetPopupIndex(open.addOrRemove->GetIndex(), FALSE));
        open.entries = open.addOrRemove->GetCommandBar();
        ASSERT_TRUE(open.entries && open.entries->m_hWnd);
    }

    CommandBarsOptions options;
    CQTKCommandBars manager;
};
} // namespace

TEST_F(ManagedToolBarTest, ShowingAndHidingTellTheSiteAndMarkTheOptionsChanged)
{
    bar->SetVisible(TRUE);
    EXPECT_TRUE(owner.Of(QTK_WM_TOOLBAR_VISIBILITY).empty()) << "no change, no notice";

    // The bar starts visible, so FALSE comes first, and each iteration is a real change that must
    // raise exactly one notice.
    const BOOL states[] = {FALSE, TRUE};
    for (BOOL visible : states) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        owner.Forget();
        // Changed is cleared each time, so the check proves that this SetVisible call set it.
        options.Changed = FALSE;
        bar->SetVisible(visible);
        EXPECT_EQ(visible, ::IsWindowVisible(bar->m_hWnd));
        const std::vector<Received> notices = owner.Of(QTK_WM_TOOLBAR_VISIBILITY);
        ASSERT_EQ(1u, notices.size());
        // The notice carries the bar in wParam and the new state in lParam.
        EXPECT_EQ((WPARAM)bar, notices[0].wParam);
        EXPECT_EQ((LPARAM)visible, notices[0].lParam);
        EXPECT_TRUE(options.Changed);
    }
}

TEST_F(ManagedToolBarTest, AlwaysShowOptionPutsTheChevronOnABarThatFits)
{
    const int full = FullWidth();
    const BOOL settings[] = {FALSE, TRUE};
    for (BOOL always : settings) {
        SCOPED_TRACE(always ? "always shown" : "on demand");
        options.AlwaysShowChevron = always;
        // full+100 leaves every button in place, so only the option can make the chevron visible.
        bar->CalcDockingLayout(full + 100, kDockedCommit);
        CQTKToolBar::CControlButtonExpand* chevron = bar->FindExpandButton();
        ASSERT_NE(nullptr, chevron);
        EXPECT_EQ(always, chevron->IsVisible());
        EXPECT_FALSE(chevron->HasHiddenControls()) << "nothing was pushed out";
    }
}

TEST_F(ManagedToolBarTest, FloatingChevronNeedsTheOptionAndRoomLeftOfTheCloseButton)
{
    bar->Position = qtkBarFloating;
    ASSERT_TRUE(bar->CreateToolBar(&owner, TRUE));
    // Only the close button and one button: narrower than two caption buttons.
    while (bar->GetControls()->CountVisible() > 1)
        bar->GetControls()->Remove(bar->GetControls()->VisibleControlAt(1));
    struct Case
    {
        const char* name;
        BOOL always;
        int length;
        bool chevron;
    };
    // Both cases use unlimited length. With the single button left, the option must not matter.
    const Case cases[] = {
        {"one button, option on", TRUE, 32767, false},
        {"one button, option off", FALSE, 32767, false},
    };
    // A single 23-pixel button is narrower than two caption buttons: the chevron stays away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.AlwaysShowChevron = c.always;
        bar->CalcDynamicLayout(c.length, QTKLayoutCommit | 0x02);
        // The close button is expected by default, since a bar created this way starts closeable.
        ASSERT_NE(nullptr, bar->FindHideButton());
        EXPECT_TRUE(bar->FindHideButton()->IsVisible());
        ASSERT_NE(nullptr, bar->FindExpandButton());
        EXPECT_EQ(c.chevron, bar->FindExpandButton()->IsVisible() != FALSE);
    }

    // With all four buttons back there is room, and the option decides.
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
    options.AlwaysShowChevron = TRUE;
    const CSize size = bar->CalcDynamicLayout(32767, QTKLayoutCommit | 0x02);
    CQTKToolBar::CControlButtonExpand* chevron = bar->FindExpandButton();
    ASSERT_NE(nullptr, chevron);
    EXPECT_TRUE(chevron->IsVisible());
    // The chevron sits directly left of the close button, so its right edge equals the close
    // button's left edge.
    EXPECT_EQ(bar->FindHideButton()->GetRect().left, chevron->GetRect().right) << "left of the close button";
    EXPECT_GT(chevron->GetRect().left, 0);
    EXPECT_LT(chevron->GetRect().right, size.cx);
}

TEST_F(ManagedToolBarTest, AddOrRemoveEntryTogglesItsControl)
{
    CControlButtonCustomize* entry =
        static_cast<CControlButtonCustomize*>(RUNTIME_CLASS(CControlButtonCustomize)->CreateObject());
    // Index 1 is ID_HOST_SAVE, which starts shown, so the entry's first Execute hides it.
    CQTKControl* save = bar->ControlAt(1);
    entry->LinkedControl = save;
    // The entry lives on a bar of the same manager (the chevron's popup in real use).
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(&manager);
    popup->GetControls()->InsertControl(entry, -1);

    // Worked trace: the first Execute sets qtkHideCustomize on Save and the entry reads unchecked
    // (0). The second clears it (1). The third sets it again (0). Checked always means the control
    // is shown.
    const int expectedChecked[] = {0, 1, 0};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Changed is cleared before each step, so every toggle must mark the options changed on
        // its own.
        options.Changed = FALSE;
        entry->Execute();
        EXPECT_EQ(expectedChecked[step] == 1, (save->GetHideFlags() & qtkHideCustomize) == 0);
        EXPECT_EQ(expectedChecked[step], entry->GetChecked());
        EXPECT_TRUE(options.Changed);
    }
    popup->InternalRelease();
}

// The chevron's add-or-remove entries have no command of their own: the command-UI pass asks the
// owner about the control each one stands for, and an answer sets the entry's state.
TEST_F(ManagedToolBarTest, AddOrRemoveEntriesAskTheOwnerAboutTheControlsTheyStandFor)
{
    struct Asked
    {
        UINT id;
        CQTKControl* entry;
        CQTKControl* linked;
    };
    std::vector<Asked> asked;
    owner.route = [&](UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
        // Only real update calls with a payload are recorded. Calls carrying pHandlerInfo, which
        // in MFC's command routing only ask whether a handler exists, are declined.
        if (nCode != QTK_CN_UPDATE_CUSTOMIZE_ENTRY || !pExtra || pHandlerInfo)
            return false;
        auto* update = static_cast<QTK_CUSTOMIZE_ENTRY_UPDATE*>(pExtra);
        asked.push_back({nID, update->pEntry, update->pLinkedControl});
        // Only ID_HOST_SAVE gets an answer, and that answer unchecks and disables its entry. Every
        // other entry keeps its default state.
        if (nID != ID_HOST_SAVE)
            return false;
        update->pCmdUI->SetCheck(0);
        update->pCmdUI->Enable(FALSE);
        return true;
    };
    AddOrRemoveEntries open;
    ASSERT_NO_FATAL_FAILURE(OpenAddOrRemoveEntries(open));
    CQTKCommandBar* entries = open.entries;
    // Asks made while the popups were opening are discarded, so the counts below cover this one
    // idle pass only.
    asked.clear();
    entries->OnIdleUpdateCmdUI(FALSE);

    int linkedEntries = 0;
    for (int i = 0; i < entries->ControlCount(); ++i) {
        auto* entry = DYNAMIC_DOWNCAST(CControlButtonCustomize, entries->ControlAt(i));
        if (!entry || !entry->LinkedControl)
            continue;
        ++linkedEntries;
        const int id = entry->LinkedControl->GetID();
        SCOPED_TRACE(id);
        size_t times = 0;
        for (const Asked& a : asked)
            if (a.entry == entry) {
                ++times;
                EXPECT_EQ((UINT)id, a.id);
                EXPECT_EQ(entry->LinkedControl, a.linked);
            }
        // Each linked entry must be asked about exactly once, with its own linked control's ID and
        // pointer.
        EXPECT_EQ(1u, times);
        // Every button is shown: only the owner's answer takes a check mark away.
        EXPECT_EQ(id == ID_HOST_SAVE ? 0 : 1, entry->GetChecked());
        EXPECT_EQ(id == ID_HOST_SAVE ? 0 : 1, entry->ResolveEnabled());
    }
    EXPECT_EQ(4, linkedEntries);
    // Four linked entries, one per standard button, and four asks in all, so unlinked entries in
    // the popup are never passed to the owner.
    EXPECT_EQ(4u, asked.size());
    owner.route = nullptr;
    open.chevron->SetPopupOpen(FALSE);
}

// An owner that closes the add-or-remove popup and lets it go while answering for its first entry:
// the pass ends without touching the popup or its entries again. Run under WINEDEBUG=warn+heap.
TEST_F(ManagedToolBarTest, AnOwnerMayLetTheEntriesGoWhileAnsweringForOne)
{
    AddOrRemoveEntries open;
    ASSERT_NO_FATAL_FAILURE(OpenAddOrRemoveEntries(open));
    CQTKCommandBar* popup = open.popup;
    CQTKControl* addOrRemove = open.addOrRemove;
    CQTKCommandBar* entries = open.entries;
    int answers = 0;
    owner.route = [&](UINT, int nCode, void*, void* pHandlerInfo) {
        if (nCode != QTK_CN_UPDATE_CUSTOMIZE_ENTRY || pHandlerInfo)
            return false;
        // Only the first answer does the teardown. It closes the open submenu with index -1 and
        // then drops the entries popup from the add-or-remove control.
        if (++answers == 1) {
            popup->SetPopupIndex(-1, FALSE);
            // The last reference on the entries' popup.
            DYNAMIC_DOWNCAST(CQTKControlPopup, addOrRemove)->SetCommandBar(nullptr);
        }
        return true;
    };
    entries->OnIdleUpdateCmdUI(FALSE);
    owner.route = nullptr;
    // A second answer would mean the pass went on to the next entry of the popup that had just
    // been let go.
    EXPECT_EQ(1, answers) << "nothing more asked of a popup that went";
    EXPECT_EQ(nullptr, addOrRemove->GetCommandBar());
    open.chevron->SetPopupOpen(FALSE);
}

TEST_F(ToolBarTest, FloatingBarAnswersSizingEdgesWithinThreePixels)
{
    bar->Position = qtkBarFloating;
    ASSERT_TRUE(bar->CreateToolBar(&owner, TRUE));
    // The recalculation gives the floating window its size. Without it the window rectangle could
    // be empty and the edge points meaningless.
    bar->OnRecalcLayout();
    CRect rc;
    bar->GetWindowRect(&rc);
    ASSERT_FALSE(rc.IsRectEmpty());
    const int in = DpiScaleHorizontal(3);
    const CPoint middle = rc.CenterPoint();
    struct Case
    {
        const char* name;
        CPoint point;
        LRESULT hit;
    };
    // Worked example at 100% scaling, where in is 3: rc.left+2 is HTLEFT and rc.left+3 is
    // HTCLIENT, while rc.right-3 is HTRIGHT. A point near the top-left corner answers HTTOP, not a
    // corner code.
    const Case cases[] = {
        {"top edge", CPoint(middle.x, rc.top), HTTOP},
        {"top-left corner counts as top", CPoint(rc.left, rc.top + 1), HTTOP},
        {"bottom edge", CPoint(middle.x, rc.bottom - 1), HTBOTTOM},
        {"left edge", CPoint(rc.left + in - 1, middle.y), HTLEFT},
        {"right edge", CPoint(rc.right - in, middle.y), HTRIGHT},
        {"just inside", CPoint(rc.left + in, middle.y), HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hit, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)));
    }
    // Docked, the edges are the dock bar's business.
    bar->Position = qtkBarTop;
    // Re-created as docked, the same window must answer HTCLIENT even one pixel inside its corner.
    ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
    bar->SetWindowPos(nullptr, 0, 0, 200, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    bar->GetWindowRect(&rc);
    EXPECT_EQ(HTCLIENT, bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 1, rc.top + 1)));
}

TEST_F(ToolBarTest, FloatStatusFollowsTheFrameAndNeverActivates)
{
    bar->Position = qtkBarFloating;
    ASSERT_TRUE(bar->CreateToolBar(&owner, TRUE));
    bar->OnRecalcLayout();
    // Sent with wParam 0, the message is a query, and the bar answers 0x40. The steps below pass
    // the codes named in each step.
    const UINT kFloatStatus = 0x036D;
    EXPECT_EQ(0x40, bar->SendMessage(kFloatStatus, 0, 0)) << "answers that it follows the frame";
    EXPECT_EQ(MA_NOACTIVATE, bar->SendMessage(WM_MOUSEACTIVATE, (WPARAM)owner.m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));

    struct Step
    {
        const char* name;
        WPARAM code;
        bool visible;
        bool enabled;
    };
    // The steps run in order, each starting from the state the previous one left: hide then show,
    // disable then enable.
    const Step steps[] = {
        {"hide", 0x02, false, true},
        {"show", 0x01, true, true},
        {"disable", 0x20, true, false},
        {"enable", 0x10, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        bar->SendMessage(kFloatStatus, s.code, 0);
        EXPECT_EQ(s.visible, ::IsWindowVisible(bar->m_hWnd) != FALSE);
        EXPECT_EQ(s.enabled, ::IsWindowEnabled(bar->m_hWnd) != FALSE);
    }

    // The frame lost activation: the floating bar goes with it, and comes back when it returns.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 700, 40, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    ::SetActiveWindow(other);
    PumpMessages();
    // SetActiveWindow may fail to move activation, so the follow-the-frame checks run only when
    // the other window really became active.
    if (::GetActiveWindow() == other) {
        bar->SendMessage(kFloatStatus, 0x08, 0);
        EXPECT_FALSE(::IsWindowVisible(bar->m_hWnd));
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetActiveWindow(owner.m_hWnd);
        PumpMessages();
        bar->SendMessage(kFloatStatus, 0x04, 0);
        EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
    }
    ::DestroyWindow(other);

    // The system's close request leaves the window alone.
    bar->SendMessage(WM_CLOSE, 0, 0);
    // WM_CLOSE sent to the floating bar must not destroy its window.
    EXPECT_TRUE(::IsWindow(bar->m_hWnd));
}

TEST_F(ManagedToolBarTest, DockedBarDoesNotActivateInCustomizeMode)
{
    const LPARAM click = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    // In customize mode a click must not activate the docked bar. With the mode off, some other
    // answer is expected.
    manager.CustomizeMode = TRUE;
    EXPECT_EQ(MA_NOACTIVATE, bar->SendMessage(WM_MOUSEACTIVATE, (WPARAM)owner.m_hWnd, click));
    manager.CustomizeMode = FALSE;
    EXPECT_NE(MA_NOACTIVATE, bar->SendMessage(WM_MOUSEACTIVATE, (WPARAM)owner.m_hWnd, click));
}

TEST_F(ToolBarTest, ChevronPopupListsTheControlsThatDidNotFit)
{
    ::SetForegroundWindow(owner.m_hWnd);
    // The last button starts a group on the bar; in the popup its copy starts none.
    bar->ControlAt(bar->ControlCount() - 1)->SetBeginGroup(TRUE);
    const int full = FullWidth();
    // 30 pixels short of full width pushes out at least the last button, as the later ASSERT on
    // pushedOut confirms.
    bar->CalcDockingLayout(full - 30, kDockedCommit);
    bar->SetWindowPos(nullptr, 0, 0, full - 30, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<int> pushedOut;
    for (int i = 0; i < bar->ControlCount(); ++i)
        if (bar->ControlAt(i)->GetHideFlags() == qtkHideWrap)
            pushedOut.push_back(bar->ControlAt(i)->GetID());
    ASSERT_FALSE(pushedOut.empty());

    CQTKToolBar::CControlButtonExpand* chevron = bar->FindExpandButton();
    ASSERT_NE(nullptr, chevron);
    ASSERT_TRUE(chevron->SetPopupOpen(TRUE));
    CQTKCommandBar* popup = chevron->GetCommandBar();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(::IsWindowVisible(popup->m_hWnd));
    EXPECT_FALSE(popup->Customizable);
    std::vector<int> listed;
    for (int i = 0; i < popup->ControlCount(); ++i)
        listed.push_back(popup->ControlAt(i)->GetID());
    // ToolBarTest has no manager. The popup must list exactly the pushed-out IDs in bar order,
    // with nothing added after them.
    EXPECT_EQ(pushedOut, listed) << "without a dock context there is no add-or-remove entry";
    // The source control still has its group mark, so the check on separators below tests the copy
    // and not a mark that was lost.
    ASSERT_TRUE(bar->GetControls()->FindById(listed.back())->GetBeginGroup());
    for (int i = 0; i < popup->ControlCount(); ++i) {
        EXPECT_TRUE(popup->ControlAt(i)->IsVisible());
        EXPECT_FALSE(popup->ControlAt(i)->GetBeginGroup()) << "no separators in the list";
    }
    ASSERT_TRUE(chevron->SetPopupOpen(FALSE));
    EXPECT_FALSE(chevron->IsPopupOpen());
}

namespace
{
struct BogusSizeParent
{
    HWND target;
    // answer is written by the worker thread and read only after it has ended.
    LRESULT answer = -1;
};

DWORD WINAPI SendBogusSizeParent(void* context)
{
    BogusSizeParent* send = static_cast<BogusSizeParent*>(context);
    DWORD_PTR result = 0;
    // A pointer that means nothing in the receiver.
    ::SendMessageTimeoutW(send->target, WM_SIZEPARENT, 0, (LPARAM)0x00000010, SMTO_NORMAL, 5000, &result);
    send->answer = (LRESULT)result;
    return 0;
}
} // namespace

TEST_F(ToolBarTest, FrameLayoutPlacesTheBarOnlyWhenTheFrameAsks)
{
    CFrameWnd frameWnd;
    CFrameWnd* frame = &frameWnd;
    ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 500,
                                300, nullptr, nullptr));
    ::SetParent(bar->m_hWnd, frame->m_hWnd);
    bar->SiteWindow = frame;
    // The bar starts small and away from the top. A later placement by the frame therefore shows
    // up as a move to y 0 and a larger height.
    bar->SetWindowPos(nullptr, 0, 100, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);

    // Sent by hand, or from another thread with a pointer that means nothing: ignored.
    AFX_SIZEPARENTPARAMS forged = {};
    // A real deferral handle and rectangle are supplied. Had the bar used them, forged.rect.top
    // would have moved down by its height.
    forged.hDWP = ::BeginDeferWindowPos(1);
    forged.rect = CRect(0, 0, 500, 300);
    EXPECT_EQ(0, bar->SendMessage(WM_SIZEPARENT, 0, (LPARAM)&forged));
    ::EndDeferWindowPos(forged.hDWP);
    EXPECT_EQ(0, forged.rect.top);
    BogusSizeParent bogus{bar->m_hWnd};
    HANDLE thread = ::CreateThread(nullptr, 0, &SendBogusSizeParent, &bogus, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // WAIT_OBJECT_0+1 means input arrived, so messages are pumped to let the cross-thread send
    // through. The loop ends when the thread finishes or 5 seconds pass with nothing.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        PumpMessages();
    ::CloseHandle(thread);
    EXPECT_EQ(0, bogus.answer);

    // The frame's own layout: the bar takes its height off the top, at the frame's full width.
    frame->RecalcLayout(FALSE);
    CRect rc;
    bar->GetWindowRect(&rc);
    frame->ScreenToClient(&rc);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(0, rc.left);
    EXPECT_GT(rc.Height(), 10);
    // The bar spans at most the frame's client width, starting at the client's top-left corner.
    EXPECT_LE(rc.Width(), client.Width());

    // The bar goes back to the owner before the frame is destroyed. Child windows are destroyed
    // with their parent, and TearDown still needs the bar's window.
    bar->SetParent(&owner);
    frame->DestroyWindow();
}
