// The ribbon and a window of the application it hosts (a custom control in a group of the first
// tab), against an owner that subclasses that window and acts in what Windows sends it while the
// ribbon works: the window hides as the tab switches, moves as the ribbon lays out, is disabled
// and enabled again as the backstage view opens and closes. And against an owner that acts as the
// frame is asked for its title while the ribbon copies the tabs of a template the application
// keeps. The owner takes away the control, its tab, the tab being selected, every tab, the ribbon
// or the whole frame with its manager; in the copies, the template's tabs, the tab being copied or
// the template itself. Every object the libraries make lives in memory that records any touch
// after its deletion, and the test holds no reference of its own; the table runs once more under
// WINEDEBUG=warn+heap. Afterwards nothing names what went, the window is the application's again,
// and what stays still lays out, paints and switches tabs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_backstage_items.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"

using deleted_watch::Watched;

namespace
{
const int kHostedId = 7050;

LPCWSTR HostedClass()
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}

// A frame whose ribbon has three tabs with a group and a button each; the first tab's group also
// holds the custom control with the application's window. A system button opens a backstage view
// with one command. Every ribbon object lives in watched memory.
class Scene
{
public:
    Scene() : host(6)
    {
        host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(host.m_host.m_pPaintManager));
        host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
        ribbon = new Watched<CQTKRibbonBar>();
        if (!host.Create(CRect(40, 40, 840, 520), TRUE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, ribbon))
            return;
        host.Manager().Options->DisableIfNoHandler = FALSE;
        // The application's window: a hidden child of the frame, as a control of its dialog is
        // before the ribbon takes it.
        hosted = ::CreateWindowExW(0, HostedClass(), L"hosted", WS_CHILD, 0, 0, 60, 20, host.FrameHwnd(), nullptr,
                                   nullptr, nullptr);
        CQTKRibbonControlTab* strip = ribbon->GetControlTab();
        const wchar_t* captions[] = {L"&Home", L"&View", L"&Insert"};
        for (int i = 0; i < 3; ++i) {
            CQTKRibbonTab* tab = new Watched<CQTKRibbonTab>();
            tab->m_strCaption = captions[i];
            tab->m_pRibbonBar = ribbon;
            tab->m_pParent = ribbon;
            strip->InsertItemAt(i, tab);
            CQTKRibbonGroup* group = ribbon_host::AddGroup(tab, L"Group");
            CQTKControlButton source;
            source.Id = 7000 + i;
            source.Caption = L"Button";
            group->InsertCopyAt(&source, -1);
            tabs.push_back(tab);
        }
        {
            CQTKControlCustom source;
            source.Id = kHostedId;
            source.ControlSize = CSize(80, 22);
            source.SetHostedWindow(hosted);
            custom = tabs[0]->GetGroups()->GetAt(0)->InsertCopyAt(&source, -1);
        }

        button = new Watched<CQTKRibbonControlSystemButton>();
        button->Caption = L"&File";
        ribbon->GetControls()->InsertWithId(button, 7100, L"", 0);
        ribbon->m_pSystemButton = button;
        ribbon->m_szSystemButton = CSize(40, 36);
        view = new Watched<CQTKRibbonBackstageView>();
        view->CommandBars = &host.Manager();
        button->SetCommandBar(view);
        view->InternalRelease();  // the button keeps it
        CQTKControl* open = new CQTKRibbonBackstageCommand();
        open->Caption = L"&Open";
        view->GetControls()->InsertControl(open, -1);

        strip->CQTKTabManager::SetSelectedItem(tabs[0]);
        ribbon->ShowTabGroups(tabs[0]);
        host.Relayout();
        desktop_input::SendMouseMove(POINT{1000, 700});
        host.m_host.Activate();
        ready = hosted && custom && ::GetParent(hosted) == ribbon->GetSafeHwnd() && ::IsWindowVisible(hosted);
    }
    ~Scene()
    {
        if (!host.m_host.IsManagerDeleted())
            CQTKCommandBars::CloseTrackedPopups(&host.Manager());
        else
            CQTKCommandBars::CloseTrackedPopups(nullptr);
        if (templ)
            templ->InternalRelease();
        if (::IsWindow(hosted))
            ::DestroyWindow(hosted);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    CQTKRibbonControlTab* TemplateStrip() const { return templ->GetControlTab(); }

    // Declared first: armed before anything of the scene is made, and still while it goes.
    deleted_watch::WatchToolkitObjects armed;
    ribbon_host::RibbonHost host;
    BOOL ready = FALSE;
    HWND hosted = nullptr;
    // A copy of the ribbon the application keeps as a template (the scene holds its creation
    // reference), for the roads that copy from it.
    CQTKRibbonBar* templ = nullptr;
    std::vector<CQTKRibbonTab*> templateTabs;
    // Raw pointers, never references: only compared or read while the watch says they live.
    CQTKRibbonBar* ribbon = nullptr;
    std::vector<CQTKRibbonTab*> tabs;
    CQTKControl* custom = nullptr;
    CQTKRibbonControlSystemButton* button = nullptr;
    CQTKRibbonBackstageView* view = nullptr;
};

// --- the owner ----------------------------------------------------------------------------------

enum class Act
{
    RemoveControl,     // the custom control leaves the ribbon
    TakeOutItsTab,     // the tab whose group holds it
    TakeOutNewTab,     // the tab the strip is switching to
    EmptyStrip,
    RemoveRibbon,      // the ribbon leaves its manager
    DestroyFrame,      // the frame is destroyed and its manager deleted with it, as an application does
    EmptyTemplate,     // every tab of the template the copy reads
    TakeOutCopiedTab,  // the template's tab being copied
    ReleaseTemplate,   // the application lets its template go
};

const char* ActName(Act act)
{
    switch (act) {
    case Act::RemoveControl: return "RemovesTheControl";
    case Act::TakeOutItsTab: return "TakesOutItsTab";
    case Act::TakeOutNewTab: return "TakesOutTheNewTab";
    case Act::EmptyStrip: return "EmptiesTheStrip";
    case Act::RemoveRibbon: return "RemovesTheRibbon";
    case Act::DestroyFrame: return "DestroysTheFrame";
    case Act::EmptyTemplate: return "EmptiesTheTemplate";
    case Act::TakeOutCopiedTab: return "TakesOutTheCopiedTab";
    case Act::ReleaseTemplate: return "ReleasesTheTemplate";
    }
    return "";
}

struct Owner
{
    Scene* scene = nullptr;
    Act act = Act::RemoveControl;
    // Heard by the hosted window; WM_GETTEXTLENGTH by the frame.
    UINT message = 0;
    bool armed = false;  // the road runs
    int acted = 0;
    bool frameGoing = false;
    WNDPROC hostedPrevious = nullptr;
    WNDPROC framePrevious = nullptr;
};
Owner g_owner;

void Carry(Scene& scene)
{
    ++g_owner.acted;
    CQTKRibbonControlTab* strip = scene.ribbon->GetControlTab();
    switch (g_owner.act) {
    case Act::RemoveControl:
        scene.ribbon->GetControls()->Remove(scene.custom);
        break;
    case Act::TakeOutItsTab:
        ribbon_host::TakeOutTab(strip, scene.tabs[0]);
        break;
    case Act::TakeOutNewTab:
        ribbon_host::TakeOutTab(strip, scene.tabs[1]);
        break;
    case Act::EmptyStrip:
        strip->DeleteAllItems();
        break;
    case Act::RemoveRibbon:
        scene.host.Manager().RemoveCommandBar(scene.ribbon);
        break;
    case Act::DestroyFrame:
        g_owner.frameGoing = true;
        ::DestroyWindow(scene.host.FrameHwnd());
        break;
    case Act::EmptyTemplate:
        scene.TemplateStrip()->DeleteAllItems();
        break;
    case Act::TakeOutCopiedTab:
        // The copy asks for the title right after it inserted its first tab.
        ribbon_host::TakeOutTab(scene.TemplateStrip(), scene.TemplateStrip()->GetItem(0));
        break;
    case Act::ReleaseTemplate: {
        CQTKRibbonBar* templ = scene.templ;
        scene.templ = nullptr;
        templ->InternalRelease();
        break;
    }
    }
}

bool IsSceneTab(const Scene& scene, const CQTKTabManagerItem* item)
{
    for (const CQTKRibbonTab* tab : scene.tabs)
        if (tab == item)
            return true;
    return false;
}

LRESULT CALLBACK HostedWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = g_owner.hostedPrevious;
    if (g_owner.scene && g_owner.armed && g_owner.acted == 0 && message == g_owner.message)
        Carry(*g_owner.scene);
    return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK Frame(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = g_owner.framePrevious;
    Scene* scene = g_owner.scene;
    // An application's frame deletes its command-bars manager as it goes; a child that goes with
    // it lays the frame out once more.
    if (message == WM_DESTROY && g_owner.frameGoing && scene && hWnd == scene->host.FrameHwnd()) {
        scene->host.m_host.DeleteManager();
        scene->host.m_host.m_frame.RecalcLayout();
    }
    // Asked while the ribbon's strip holds a copied tab: the copy inserted it and has not filled
    // it yet.
    if (scene && g_owner.armed && g_owner.acted == 0 && g_owner.message == WM_GETTEXTLENGTH &&
        message == WM_GETTEXTLENGTH && !deleted_watch::IsDeleted(scene->ribbon)) {
        CQTKRibbonControlTab* strip = scene->ribbon->GetControlTab();
        const int count = strip->GetItemCount();
        if (count > 0 && !IsSceneTab(*scene, strip->GetItem(count - 1)))
            Carry(*scene);
    }
    return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
}

class HostileOwner
{
public:
    HostileOwner(Scene& scene, Act act, UINT message) : m_hHosted(scene.hosted), m_hFrame(scene.host.FrameHwnd())
    {
        g_owner = Owner();
        g_owner.scene = &scene;
        g_owner.act = act;
        g_owner.message = message;
        g_owner.hostedPrevious = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_hHosted, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostedWindow)));
        g_owner.framePrevious = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Frame)));
        g_owner.armed = true;
    }
    ~HostileOwner()
    {
        g_owner.armed = false;
        if (::IsWindow(m_hHosted))
            ::SetWindowLongPtrW(m_hHosted, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_owner.hostedPrevious));
        if (::IsWindow(m_hFrame))
            ::SetWindowLongPtrW(m_hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_owner.framePrevious));
        g_owner.scene = nullptr;
    }
    HostileOwner(const HostileOwner&) = delete;
    HostileOwner& operator=(const HostileOwner&) = delete;

private:
    HWND m_hHosted;
    HWND m_hFrame;
};

// --- roads --------------------------------------------------------------------------------------

bool OpenBackstage(Scene& scene)
{
    scene.button->SetPopupOpen(TRUE);
    PumpMessages();
    return scene.view->GetSafeHwnd() && !::IsWindowEnabled(scene.hosted);
}

// The template: a copy of the customisable ribbon, named the way the scene's tabs are.
bool CloneTheRibbon(Scene& scene)
{
    scene.ribbon->Customizable = TRUE;
    scene.templ = static_cast<CQTKRibbonBar*>(scene.ribbon->Clone(FALSE));
    for (int i = 0; i < scene.TemplateStrip()->GetItemCount(); ++i)
        scene.templateTabs.push_back(scene.TemplateStrip()->ItemAt(i));
    return scene.templateTabs.size() == 3;
}

struct Road
{
    const char* name;
    UINT message;
    std::function<bool(Scene&)> prepare;
    std::function<void(Scene&)> run;
    std::vector<Act> acts;
};

const std::vector<Road>& Roads()
{
    static const std::vector<Road> roads = {
        {"TabSwitchHidesTheWindow", WM_WINDOWPOSCHANGED, nullptr,
         [](Scene& scene) { scene.ribbon->GetControlTab()->SetSelectedItem(scene.tabs[1]); },
         {Act::RemoveControl, Act::TakeOutItsTab, Act::TakeOutNewTab, Act::EmptyStrip, Act::RemoveRibbon,
          Act::DestroyFrame}},
        {"LayoutMovesTheWindow", WM_WINDOWPOSCHANGED, nullptr,
         [](Scene& scene) {
             static_cast<CQTKControlCustom*>(scene.custom)->ControlSize = CSize(120, 22);
             scene.ribbon->OnRecalcLayout();
         },
         {Act::RemoveControl, Act::TakeOutItsTab, Act::EmptyStrip, Act::RemoveRibbon, Act::DestroyFrame}},
        {"BackstageOpeningDisablesTheWindow", WM_ENABLE, nullptr,
         [](Scene& scene) { scene.button->SetPopupOpen(TRUE); },
         {Act::RemoveControl, Act::TakeOutItsTab, Act::EmptyStrip, Act::RemoveRibbon, Act::DestroyFrame}},
        {"BackstageClosingEnablesTheWindow", WM_ENABLE, OpenBackstage, [](Scene& scene) { scene.view->Close(); },
         {Act::RemoveControl, Act::TakeOutItsTab, Act::EmptyStrip, Act::RemoveRibbon, Act::DestroyFrame}},
        {"StripCopiedFromATemplate", WM_GETTEXTLENGTH, CloneTheRibbon,
         [](Scene& scene) { scene.ribbon->GetControlTab()->Copy(scene.TemplateStrip(), FALSE); },
         {Act::EmptyTemplate, Act::TakeOutCopiedTab, Act::ReleaseTemplate}},
        {"RibbonCopiedFromATemplate", WM_GETTEXTLENGTH, CloneTheRibbon,
         [](Scene& scene) { scene.ribbon->Copy(scene.templ, FALSE); },
         {Act::EmptyTemplate, Act::TakeOutCopiedTab, Act::ReleaseTemplate}},
    };
    return roads;
}

struct Row
{
    size_t road;
    Act act;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (size_t i = 0; i < Roads().size(); ++i)
        for (Act act : Roads()[i].acts)
            rows.push_back({i, act});
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::string(Roads()[info.param.road].name) + "_" + ActName(info.param.act);
}

// --- the checks ---------------------------------------------------------------------------------

void ExpectGone(const void* object, const char* what)
{
    EXPECT_TRUE(deleted_watch::IsDeleted(object)) << what << " outlived its removal";
}

// The application's window, once its control went: alive, on the frame again, hidden.
void ExpectWindowGivenBack(const Scene& scene)
{
    EXPECT_TRUE(::IsWindow(scene.hosted)) << "the application's window went with its control";
    EXPECT_EQ(scene.host.FrameHwnd(), ::GetParent(scene.hosted)) << "the window stayed in the ribbon";
    EXPECT_FALSE(::IsWindowVisible(scene.hosted));
}

void CheckAftermath(Scene& scene, const Road& road, Act act)
{
    ASSERT_EQ(1, g_owner.acted) << "the owner never heard the message: the row proves nothing";
    switch (act) {
    case Act::RemoveControl:
        ExpectGone(scene.custom, "the control");
        ExpectWindowGivenBack(scene);
        break;
    case Act::TakeOutItsTab:
        ExpectGone(scene.tabs[0], "the control's tab");
        ExpectGone(scene.custom, "the control of a removed tab");
        ExpectWindowGivenBack(scene);
        break;
    case Act::TakeOutNewTab:
        ExpectGone(scene.tabs[1], "the tab being selected");
        // The switch did not happen: the first tab stays selected and shows its window again.
        EXPECT_EQ(scene.tabs[0], scene.ribbon->GetControlTab()->GetSelectedItem());
        EXPECT_EQ(scene.ribbon->GetSafeHwnd(), ::GetParent(scene.hosted));
        EXPECT_TRUE(::IsWindowVisible(scene.hosted)) << "the selected tab's window stays hidden";
        break;
    case Act::EmptyStrip:
        for (CQTKRibbonTab* tab : scene.tabs)
            ExpectGone(tab, "a tab");
        ExpectGone(scene.custom, "the control of a removed tab");
        ExpectWindowGivenBack(scene);
        break;
    case Act::RemoveRibbon:
        ExpectGone(scene.ribbon, "the ribbon");
        for (CQTKRibbonTab* tab : scene.tabs)
            ExpectGone(tab, "a tab of the removed ribbon");
        ExpectGone(scene.custom, "the control of the removed ribbon");
        ExpectWindowGivenBack(scene);
        EXPECT_EQ(nullptr, scene.host.Manager().GetMenuBar());
        break;
    case Act::DestroyFrame:
        EXPECT_FALSE(::IsWindow(scene.host.FrameHwnd()));
        EXPECT_TRUE(scene.host.m_host.IsManagerDeleted());
        ExpectGone(scene.ribbon, "the ribbon of the destroyed frame");
        for (CQTKRibbonTab* tab : scene.tabs)
            ExpectGone(tab, "a tab of the destroyed frame");
        ExpectGone(scene.custom, "the control of the destroyed frame");
        return;
    case Act::EmptyTemplate:
        for (CQTKRibbonTab* tab : scene.templateTabs)
            ExpectGone(tab, "a tab of the emptied template");
        break;
    case Act::TakeOutCopiedTab:
        ExpectGone(scene.templateTabs[0], "the template's tab taken out");
        break;
    case Act::ReleaseTemplate:
        // The copy from the ribbon's template finished before the template went.
        EXPECT_EQ(nullptr, scene.templ);
        break;
    }

    if (deleted_watch::IsDeleted(scene.ribbon))
        return;
    // What stays never names what went, lays out, paints and still switches tabs.
    CQTKRibbonControlTab* strip = scene.ribbon->GetControlTab();
    CQTKTabManagerItem* selected = strip->GetSelectedItem();
    EXPECT_TRUE(selected == nullptr || strip->HasItem(selected)) << "the strip selects a removed tab";
    EXPECT_TRUE(strip->GetHighlightedItem() == nullptr || strip->HasItem(strip->GetHighlightedItem()));
    if (road.message == WM_GETTEXTLENGTH) {
        // The copies name their own tab, not the template's.
        ASSERT_GT(strip->GetItemCount(), 0);
        EXPECT_EQ(CString(L"&Home"), strip->ItemAt(0)->m_strCaption);
        for (int i = 0; i < strip->GetItemCount(); ++i) {
            CQTKRibbonTab* tab = strip->ItemAt(i);
            for (int g = 0; g < tab->GetGroups()->GetCount(); ++g)
                EXPECT_EQ(tab, tab->GetGroups()->GetAt(g)->GetTab());
        }
    }
    CQTKCommandBars::CloseTrackedPopups(&scene.host.Manager());
    scene.host.Relayout();
    ::RedrawWindow(scene.ribbon->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (strip->GetItemCount() > 0) {
        strip->SelectItemAt(strip->GetItemCount() - 1);
        EXPECT_EQ(strip->GetItem(strip->GetItemCount() - 1), strip->GetSelectedItem());
    }
}

class RibbonHostedWindowOwnerTest : public ::testing::TestWithParam<Row>
{
protected:
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_P(RibbonHostedWindowOwnerTest, TouchesNothingTheOwnerTookAway)
{
    const Road& road = Roads()[GetParam().road];
    const Act act = GetParam().act;
    auto scene = std::make_unique<Scene>();
    ASSERT_TRUE(scene->ready) << "the ribbon does not host the window";
    if (road.prepare) {
        ASSERT_TRUE(road.prepare(*scene)) << "the road could not start";
    }
    {
        HostileOwner owner(*scene, act, road.message);
        // Every road calls out at once: the owner has acted by the time the call returns.
        road.run(*scene);
        PumpMessages();
    }
    CheckAftermath(*scene, road, act);
    scene.reset();
}

INSTANTIATE_TEST_SUITE_P(Rows, RibbonHostedWindowOwnerTest, ::testing::ValuesIn(Rows()), RowName);
} // namespace
