// The command bar in the test host: buttons from toolbar resources and id lists with the owner's
// creation messages, menu import, icon and button metrics, help hit tests, the command-UI update
// at idle time, manager resolution without managers, theme switches and creation by class name.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "platform/frame_wnd.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
class CommandBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        owner.Forget();
    }

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int i = 0; i < bar->ControlCount(); ++i)
            ids.push_back(bar->ControlAt(i)->GetID());
        return ids;
    }
    std::vector<int> Groups() const
    {
        std::vector<int> groups;
        for (int i = 0; i < bar->ControlCount(); ++i)
            groups.push_back(bar->ControlAt(i)->GetBeginGroup() ? 1 : 0);
        return groups;
    }

    HostOwner owner;
    BarHolder bar;
};

// A control the owner supplies instead of the one the bar would make.
CQTKControl* g_supplied = nullptr;
} // namespace

TEST_F(CommandBarTest, ToolbarResourceMakesButtonsWithGroupMarksAndIcons)
{
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
    // 0, 100, 101, 0, 102, 103: the leading 0 marks nothing, the inner one only the next button.
    EXPECT_EQ((std::vector<int>{ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE}), Ids());
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), Groups());
    EXPECT_EQ(CSize(0, 0), bar->IconSize);
    EXPECT_TRUE(ImageManagerInstance()->HasImage(ID_HOST_CUT, 16));

    // The owner heard of each button before and after it was made, with its index in the list.
    const std::vector<Received> before = owner.Of(QTK_WM_CONTROL_CREATING);
    const std::vector<Received> after = owner.Of(QTK_WM_CONTROL_CREATED);
    ASSERT_EQ(4u, before.size());
    ASSERT_EQ(4u, after.size());
    const int indexes[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((UINT)bar->ControlAt(i)->GetID(), before[i].record.nId);
        EXPECT_EQ(nullptr, before[i].record.pControl);
        EXPECT_EQ(indexes[i], before[i].record.nIndex);
        EXPECT_EQ(1, before[i].record.nType);
        EXPECT_EQ(bar.bar, before[i].record.pBar);
        EXPECT_EQ(bar->ControlAt(i), after[i].record.pControl);
    }

    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_WIDE));
    EXPECT_EQ(CSize(24, 24), bar->IconSize);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Groups());

    // A missing resource fails with the bar emptied.
    EXPECT_FALSE(bar->LoadToolBar(IDR_HOST_MISSING));
    EXPECT_EQ(0, bar->ControlCount());
    EXPECT_FALSE(bar->LoadToolBar(0));
}

TEST_F(CommandBarTest, OwnerMaySupplyItsOwnControlOrChangeTheId)
{
    owner.answer = [](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != QTK_WM_CONTROL_CREATING)
            return false;
        QTK_CONTROL_CREATION* record = reinterpret_cast<QTK_CONTROL_CREATION*>(lParam);
        if (record->nId == ID_HOST_SAVE) {
            g_supplied = new CQTKControl();
            g_supplied->Type = qtkControlButton;
            record->pControl = g_supplied;
        } else if (record->nId == ID_HOST_CUT) {
            record->nId = 555;
            record->nStyle = qtkButtonCaption;
        }
        result = 1;
        return true;
    };
    const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT};
    ASSERT_TRUE(bar->SetButtons(ids, 3));
    EXPECT_EQ((std::vector<int>{ID_HOST_OPEN, ID_HOST_SAVE, 555}), Ids());
    EXPECT_EQ(g_supplied, bar->ControlAt(1));
    EXPECT_EQ(qtkButtonCaption, bar->ControlAt(2)->Style);
    EXPECT_EQ(bar.bar, bar->ControlAt(1)->GetParent());
}

TEST_F(CommandBarTest, MenuImportMakesGroupsColumnsAndStates)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_HOST_MENU));
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, file);
    ASSERT_TRUE(bar->LoadMenu(file));

    // Separator, New, Open, separator, separator, Close (bar break), Exit (break), Print.
    EXPECT_EQ((std::vector<int>{ID_HOST_NEW, ID_HOST_OPEN_MENU, ID_HOST_CLOSE, ID_HOST_EXIT, ID_HOST_PRINT}), Ids());
    // No group for the leading separator, one for the pair, one more for the bar break only.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), Groups());
    const DWORD wrap[] = {0, 0, qtkFlagWrapRow, qtkFlagWrapRow, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(wrap[i], bar->ControlAt(i)->GetFlags() & qtkFlagWrapRow) << i;
    EXPECT_EQ(1, bar->ControlAt(3)->GetChecked());
    EXPECT_EQ(0, bar->ControlAt(4)->GetEnabled());
    EXPECT_EQ(1, bar->ControlAt(0)->GetEnabled());

    const std::vector<Received> before = owner.Of(QTK_WM_CONTROL_CREATING);
    const std::vector<Received> after = owner.Of(QTK_WM_CONTROL_CREATED);
    ASSERT_EQ(5u, before.size());
    ASSERT_EQ(5u, after.size());
    EXPECT_EQ((UINT)ID_HOST_OPEN_MENU, before[1].record.nId);
    EXPECT_EQ(1, before[1].record.nType);
    EXPECT_EQ(file, before[1].record.pMenu);
    EXPECT_EQ(2, before[1].record.nPosition);
    EXPECT_EQ(CString(L"&Open\tCtrl+O"), before[1].record.strCaption);
    EXPECT_EQ(bar.bar, before[1].record.pBar);
    EXPECT_EQ(bar->ControlAt(1), after[1].record.pControl);

    EXPECT_FALSE(bar->LoadMenu(nullptr));
}

TEST_F(CommandBarTest, IconAndButtonSizesWithoutManager)
{
    FrameMetrics* metrics = FrameMetricsInstance();
    struct Case
    {
        const char* name;
        CSize icon, button;
        CSize expectIcon, expectButton;
    };
    const CSize small(metrics->cxSmallIcon, metrics->cySmallIcon);
    const Case cases[] = {
        {"one dimension is enough", CSize(16, 0), CSize(0, 0), CSize(16, 0), CSize(22, 6)},
        {"system small icon", CSize(0, 0), CSize(0, 0), small, CSize(small.cx + 6, small.cy + 6)},
        {"own button size", CSize(20, 20), CSize(30, 0), CSize(20, 20), CSize(30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->IconSize = c.icon;
        bar->ButtonSize = c.button;
        EXPECT_EQ(c.expectIcon, bar->GetIconSize());
        EXPECT_EQ(c.expectButton, bar->GetButtonSize());
    }
    bar->IconSize = CSize(0, 0);
    EXPECT_EQ(CSize(metrics->cxIcon, metrics->cyIcon), bar->ResolveLargeIconSize(FALSE));
    bar->IconSize = CSize(16, 16);
    EXPECT_EQ(CSize(32, 32), bar->ResolveLargeIconSize(FALSE));
}

TEST_F(CommandBarTest, HelpHitTestAnswersTheControlOrTheWindow)
{
    const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE};
    ASSERT_TRUE(bar->SetButtons(ids, 2));
    bar->ControlAt(0)->SetRect(CRect(2, 2, 24, 24));
    bar->ControlAt(1)->SetRect(CRect(24, 2, 46, 24));
    bar->ControlAt(1)->HelpId = 0;
    EXPECT_EQ(0x10000 + ID_HOST_SAVE, bar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(30, 10)));
    bar->ControlAt(1)->HelpId = 77;
    EXPECT_EQ(0x10000 + 77, bar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(30, 10)));
    EXPECT_EQ(0, bar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(300, 10)));
    bar->SetDlgCtrlID(0x55);
    EXPECT_EQ(0x50055, bar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(300, 10)));
}

namespace
{
// A 44- or 48-byte tool record with its extension, freed like the library's filter frees it.
struct ToolRecord
{
    explicit ToolRecord(UINT size)
    {
        info.cbSize = size;
        info.lParam = (LPARAM)&extension;
    }
    ~ToolRecord()
    {
        free(info.lpszText);
        free(extension.lpszTitle);
        free(extension.lpszDescription);
    }
    TOOLINFOW info = {};
    QTK_TOOLINFO_EXTENSION extension = {};
};
} // namespace

TEST_F(CommandBarTest, ToolHitTestDescribesTheControlUnderThePoint)
{
    const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE};
    ASSERT_TRUE(bar->SetButtons(ids, 2));
    CQTKControl* open = bar->ControlAt(0);
    open->SetRect(CRect(2, 2, 24, 24));
    bar->ControlAt(1)->SetRect(CRect(24, 2, 46, 24));
    // Without a manager the shortcuts option is off: the shortcut stays out of the tip.
    open->ShortcutText = L"Ctrl+O";

    {
        ToolRecord record(QTK_TOOLINFO_SIZE_EXTENDED);
        // "IconId" 0 and no action: the tool id is the command id.
        EXPECT_EQ(ID_HOST_OPEN, bar->OnToolHitTest(CPoint(10, 10), &record.info));
        EXPECT_EQ(bar->m_hWnd, record.info.hwnd);
        EXPECT_EQ(CRect(2, 2, 24, 24), CRect(record.info.rect));
        EXPECT_STREQ(L"Open", record.info.lpszText);
        EXPECT_EQ(open, record.extension.pControl);
        EXPECT_STREQ(L"Opens an existing document", record.extension.lpszDescription);
        EXPECT_EQ(ImageManagerInstance(), record.extension.pImageManager);
    }
    {
        // Only the 44-byte form carries the extension.
        ToolRecord record(sizeof(TOOLINFOW));
        EXPECT_EQ(ID_HOST_SAVE, bar->OnToolHitTest(CPoint(30, 10), &record.info));
        EXPECT_EQ(nullptr, record.extension.pControl);
    }
    open->IconId = 4711;
    EXPECT_EQ(4711, bar->OnToolHitTest(CPoint(10, 10), nullptr));
    open->IconId = 0;

    struct Case
    {
        const char* name;
        void (*arrange)(CQTKCommandBar* bar);
        void (*restore)(CQTKCommandBar* bar);
    };
    const Case refusals[] = {
        {"no control there", [](CQTKCommandBar*) {}, [](CQTKCommandBar*) {}},
        {"a popup is open", [](CQTKCommandBar* b) { b->PopupIndex = 1; }, [](CQTKCommandBar* b) { b->PopupIndex = -1; }},
        {"a control is pressed", [](CQTKCommandBar* b) { b->ControlAt(1)->Pressed = 1; },
         [](CQTKCommandBar* b) { b->ControlAt(1)->Pressed = 0; }},
        {"tracking with a popup", [](CQTKCommandBar* b) { b->TrackingMode = 2; },
         [](CQTKCommandBar* b) { b->TrackingMode = 0; }},
        {"a popup bar without manager", [](CQTKCommandBar* b) { b->Type = qtkBarTypePopup; },
         [](CQTKCommandBar* b) { b->Type = qtkBarTypeNormal; }},
        {"no tip text", [](CQTKCommandBar* b) { b->ControlAt(0)->TooltipText = L""; b->ControlAt(0)->SetAction(nullptr); },
         [](CQTKCommandBar* b) { b->ControlAt(0)->TooltipText = L"Open"; }},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        c.arrange(bar.bar);
        const CPoint point = std::string(c.name) == "no control there" ? CPoint(300, 10) : CPoint(10, 10);
        EXPECT_EQ(-1, bar->OnToolHitTest(point, nullptr));
        c.restore(bar.bar);
        EXPECT_NE(-1, bar->OnToolHitTest(CPoint(10, 10), nullptr));
    }
}

TEST_F(CommandBarTest, AccessibilityClientsReachControlsByCommandId)
{
    const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE};
    ASSERT_TRUE(bar->SetButtons(ids, 2));
    // The thread may already be initialised; either way the balancing call below is right.
    const HRESULT com = ::CoInitialize(nullptr);

    IAccessible* control = nullptr;
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(bar->m_hWnd, ID_HOST_SAVE, IID_IAccessible, (void**)&control));
    ASSERT_NE(nullptr, control);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(S_OK, control->get_accName(self, &name));
    EXPECT_STREQ(L"Save the document", name);
    ::SysFreeString(name);
    control->Release();

    IAccessible* client = nullptr;
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(bar->m_hWnd, (DWORD)OBJID_CLIENT, IID_IAccessible, (void**)&client));
    ASSERT_NE(nullptr, client);
    client->Release();

    // A command id without control fails; ids beyond the command range go to the default handler.
    EXPECT_EQ((LRESULT)E_FAIL, bar->SendMessage(WM_GETOBJECT, 0, 4242));
    EXPECT_EQ(0, bar->SendMessage(WM_GETOBJECT, 0, 0x1000000));
    if (SUCCEEDED(com))
        ::CoUninitialize();
}

TEST_F(CommandBarTest, IdleUpdateAsksTheOwnersUpdateHandlers)
{
    const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE};
    ASSERT_TRUE(bar->SetButtons(ids, 2));
    CQTKControl* open = bar->ControlAt(0);

    owner.m_bDisableOpen = TRUE;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(0, open->GetEnabled());
    EXPECT_EQ(1, owner.m_nOpenUpdates);
    owner.m_bDisableOpen = FALSE;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(1, open->GetEnabled());
    // Without a manager the disable-if-no-handler option reads FALSE: Save stays as it is.
    EXPECT_EQ(1, bar->ControlAt(1)->GetEnabled());

    // Manual update is left alone.
    owner.m_bDisableOpen = TRUE;
    open->SetFlags(open->GetFlags() | qtkFlagManualUpdate);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(1, open->GetEnabled());
    open->SetFlags(open->GetFlags() & ~qtkFlagManualUpdate);

    // A bar that asks for no command update skips its controls, but its child windows are still
    // updated through the owner.
    HWND child = ::CreateWindowExW(0, L"BUTTON", L"Open", WS_CHILD | WS_VISIBLE, 200, 2, 60, 20, bar->m_hWnd,
                                   (HMENU)(UINT_PTR)ID_HOST_OPEN, nullptr, nullptr);
    ASSERT_NE(nullptr, child);
    bar->NoCommandUIUpdate = TRUE;
    const int updates = owner.m_nOpenUpdates;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(updates + 1, owner.m_nOpenUpdates);
    EXPECT_EQ(1, open->GetEnabled());
    EXPECT_FALSE(::IsWindowEnabled(child));
    ::DestroyWindow(child);
    bar->NoCommandUIUpdate = FALSE;

    // A control with an action is disabled with 0 and enabled again with -1, so that it follows
    // the action once more.
    ControlActionList actions;
    CQTKControlAction* action = actions.AddAction(ID_HOST_OPEN, new CQTKControlAction(&actions));
    open->SetAction(action);
    ASSERT_EQ(ID_HOST_OPEN, open->GetID());
    owner.m_bDisableOpen = TRUE;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(0, open->GetEnabled());
    owner.m_bDisableOpen = FALSE;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(-1, open->GetEnabled());
    open->SetAction(nullptr);
    open->SetEnabled(1);

    // A hidden bar is not updated at all.
    owner.m_bDisableOpen = TRUE;
    bar->ShowWindow(SW_HIDE);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(1, open->GetEnabled());
    bar->ShowWindow(SW_SHOW);
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(0, open->GetEnabled());
}

TEST_F(CommandBarTest, WithoutManagersTheGlobalInstancesServe)
{
    EXPECT_EQ(nullptr, bar->FindCommandBars());
    EXPECT_EQ(CQTKPaintManager::GlobalInstance(), bar->ResolvePaintManager());
    EXPECT_EQ(ImageManagerInstance(), bar->ResolveImageManager());
    // A child bar without owner reports to its parent window.
    EXPECT_EQ(owner.m_hWnd, bar->ResolveOwnerWindow()->m_hWnd);
    EXPECT_EQ(owner.m_hWnd, bar->ResolveSiteWindow()->m_hWnd);
    CWnd other;
    bar->OwnerWindow = &other;
    EXPECT_EQ(&other, bar->ResolveOwnerWindow());
    bar->OwnerWindow = nullptr;

    // The bar's own paint manager wins, and is dropped when the theme switch destroys it.
    CQTKPaintManager* own = CQTKPaintManager::CreateTheme(0);
    bar->SetPaintManager(own);
    own->InternalRelease();
    EXPECT_EQ(own, bar->ResolvePaintManager());
    bar->SetPaintManager(nullptr);
    EXPECT_EQ(CQTKPaintManager::GlobalInstance(), bar->ResolvePaintManager());
}

TEST_F(CommandBarTest, ThemeSwitchLeavesBarsOnTheNewInstance)
{
    CQTKPaintManager* before = CQTKPaintManager::GlobalInstance();
    CQTKPaintManager::SetTheme(0);
    CQTKPaintManager* after = CQTKPaintManager::GlobalInstance();
    EXPECT_NE(nullptr, after);
    EXPECT_EQ(after, bar->ResolvePaintManager());
    (void)before;
    // The next paint uses the new instance without touching the old one.
    DibCanvas canvas(400, 40);
    EXPECT_EQ(1, bar->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT));
}

namespace
{
// A control whose drawing switches the theme once, as a handler run from inside a paint may.
class ThemeSwitchingControl : public CQTKControl
{
public:
    void Draw(CDC* pDC) override
    {
        if (!switched) {
            switched = true;
            CQTKPaintManager::SetTheme(0);
        }
        CQTKControl::Draw(pDC);
    }
    bool switched = false;
};
} // namespace

TEST_F(CommandBarTest, ThemeSwitchFromInsideAControlsDrawingLeavesThePaintWhole)
{
    ThemeSwitchingControl* control = new ThemeSwitchingControl();
    control->Type = qtkControlButton;
    bar->GetControls()->InsertWithId(control, ID_HOST_OPEN);
    control->SetRect(CRect(2, 2, 24, 24));
    // A second control after a group start: the bar draws its separator with the paint manager
    // it resolved before the switch.
    CQTKControl* next = bar->GetControls()->Add(qtkControlButton, ID_HOST_SAVE);
    next->SetBeginGroup(TRUE);
    next->SetRect(CRect(30, 2, 52, 24));
    CQTKPaintManager* before = CQTKPaintManager::GlobalInstance();
    DibCanvas canvas(400, 40);
    EXPECT_EQ(1, bar->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT));
    EXPECT_TRUE(control->switched);
    EXPECT_NE(before, CQTKPaintManager::GlobalInstance());
    EXPECT_EQ(CQTKPaintManager::GlobalInstance(), bar->ResolvePaintManager());
}

TEST(CommandBarHelpModeTest, NonClientHitTestFollowsTheFramesHelpMode)
{
    HostOwner services;   // not shown: only starts the toolkit's services
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_POPUP | WS_VISIBLE, 80, 80, 300, 100, nullptr,
                               nullptr));
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&frame, CRect(0, 0, 280, 30)));
    const UINT ids[] = {ID_HOST_OPEN, ID_HOST_SAVE};
    ASSERT_TRUE(bar->SetButtons(ids, 2));
    bar->ControlAt(0)->SetRect(CRect(2, 2, 24, 24));
    bar->ControlAt(1)->SetRect(CRect(24, 2, 46, 24));
    // A popup-type control without a command of its own.
    bar->ControlAt(1)->Type = qtkControlPopup;
    bar->ControlAt(1)->Id = 0;
    auto hitAt = [&](int x, int y) {
        POINT p = {x, y};
        ::ClientToScreen(bar->m_hWnd, &p);
        return bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(frame.m_hWnd, bar->GetSiteFrame()->m_hWnd);
    EXPECT_EQ(HTCLIENT, hitAt(30, 10));
    frame.m_bHelpMode = TRUE;
    EXPECT_EQ(HTMENU, hitAt(30, 10));
    EXPECT_EQ(HTCLIENT, hitAt(10, 10));
    EXPECT_EQ(HTCLIENT, hitAt(200, 10));
    frame.m_bHelpMode = FALSE;
    bar->DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(CommandBarTest, ScreenPointsInsideTheWindowAndItsRegion)
{
    CRect rc;
    bar->GetWindowRect(&rc);
    EXPECT_TRUE(bar->ContainsScreenPoint(rc.left + 1, rc.top + 1));
    EXPECT_FALSE(bar->ContainsScreenPoint(rc.right + 1, rc.top + 1));
    // Only a popup's window region narrows it.
    bar->SetWindowRgn(::CreateRectRgn(10, 0, 20, 10), FALSE);
    EXPECT_TRUE(bar->ContainsScreenPoint(rc.left + 1, rc.top + 1));
    bar->Position = qtkBarPopup;
    EXPECT_FALSE(bar->ContainsScreenPoint(rc.left + 1, rc.top + 1));
    EXPECT_TRUE(bar->ContainsScreenPoint(rc.left + 15, rc.top + 5));
    bar->Position = qtkBarNone;
}

TEST(CommandBarClassTest, BarsAndControlsAreCreatedByClassName)
{
    EnsureToolkitServices();
    CObject* object = CRuntimeClass::CreateObject("CQTKCommandBar");
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CQTKCommandBar)));
    static_cast<CQTKCommandBar*>(object)->InternalRelease();

    object = CRuntimeClass::CreateObject("CQTKControl");
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CQTKControl)));
    static_cast<CQTKControl*>(object)->InternalRelease();
}

TEST(CommandBarClassTest, CloneCopiesTheBarAndItsControls)
{
    EnsureToolkitServices();
    CQTKCommandBar* source = new CQTKCommandBar();
    source->Title = L"Standard";
    source->BarID = 9;
    source->IconSize = CSize(20, 20);
    source->GetControls()->Add(qtkControlButton, ID_HOST_OPEN);
    source->GetControls()->Add(qtkControlButton, ID_HOST_SAVE, L"", -1, TRUE);
    CQTKCommandBar* copy = source->Clone(TRUE);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(CString(L"Standard"), copy->Title);
    EXPECT_EQ(9u, copy->BarID);
    EXPECT_EQ(CSize(20, 20), copy->IconSize);
    // Temporary controls are not copied.
    ASSERT_EQ(1, copy->ControlCount());
    EXPECT_EQ(copy, copy->ControlAt(0)->GetParent());
    copy->InternalRelease();
    source->InternalRelease();
}
