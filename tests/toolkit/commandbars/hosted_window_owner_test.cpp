// Bars that host a window of the application (a custom control), against an owner that subclasses
// that window and acts as Windows tells it that it moves or shows while a bar lays out: a tool
// bar that takes the window in, one whose control changes its size, one laid out in groups, and a
// popup that takes the window in as it opens. And copies of controls whose class tells the owner
// as it copies (an overridable the application's class overrides), from a template bar the
// application keeps. The owner takes away the control, its bar (from the manager, which held the
// only reference) or the whole manager with every bar; in the copies, the control being copied,
// every control of the template or the template itself. Bars, controls, popup bars and the manager
// live in memory that records any use after their deletion; the test holds no reference of its
// own. Run under WINEDEBUG=warn+heap as well.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/frame_wnd.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/hostile_scene.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using namespace bar_host;

// A button whose copy tells the site first, as an application's class may do: the site hears
// kCopyingMessage with the control being copied.
const UINT kCopyingMessage = WM_APP + 0x51;
class ButtonTellingItsCopy : public CQTKControlButton
{
    DECLARE_DYNCREATE(ButtonTellingItsCopy)
public:
    void Copy(CQTKControl* pSource, BOOL bRecursive) override
    {
        if (s_site)
            ::SendMessageW(s_site, kCopyingMessage, 0, reinterpret_cast<LPARAM>(pSource));
        CQTKControlButton::Copy(pSource, bRecursive);
    }
    static HWND s_site;
};
HWND ButtonTellingItsCopy::s_site = nullptr;
IMPLEMENT_DYNCREATE(ButtonTellingItsCopy, CQTKControlButton)

namespace
{
const int kHostedId = 950;

LPCWSTR HostedClass()
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}

// What the owner takes away.
enum class Act
{
    RemoveControl,     // the control the message is about leaves its bar
    RemoveBar,         // its bar leaves the manager (a popup's: the bar its popup control sits on)
    DeleteManager,     // the manager goes with every bar, as when the application's frame goes
    EmptyTemplate,     // every control of the template being copied
    ReleaseTemplate,   // the application lets its template go
};

const char* ActName(Act act)
{
    switch (act) {
    case Act::RemoveControl: return "RemovesTheControl";
    case Act::RemoveBar: return "RemovesItsBar";
    case Act::DeleteManager: return "DeletesTheManager";
    case Act::EmptyTemplate: return "EmptiesTheTemplate";
    case Act::ReleaseTemplate: return "ReleasesTheTemplate";
    }
    return "";
}

// The scene of the hostile-owner table with a window of the application, a pop-up the site owns
// (a control taken out of a dialog), and a template bar the application keeps.
struct Stage
{
    HostileScene scene;
    HWND hosted = nullptr;
    CQTKControlCustom* custom = nullptr;
    // The template's creation reference is the application's (the stage's) until it lets it go.
    CQTKToolBar* templ = nullptr;
    std::vector<CQTKControl*> templateControls;
    // What a copy made (Duplicate's collection), released with the stage.
    CQTKControls* duplicate = nullptr;

    Stage()
    {
        hosted = ::CreateWindowExW(0, HostedClass(), L"hosted", WS_POPUP, 0, 0, 60, 20, scene.owner.m_hWnd, nullptr,
                                   nullptr, nullptr);
    }
    ~Stage()
    {
        ButtonTellingItsCopy::s_site = nullptr;
        if (duplicate)
            duplicate->InternalRelease();
        if (templ)
            templ->InternalRelease();
        scene.Settle();
        if (::IsWindow(hosted))
            ::DestroyWindow(hosted);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void AddCustom(CQTKCommandBar* pBar)
    {
        custom = new CQTKControlCustom();
        pBar->GetControls()->InsertWithId(custom, kHostedId);
        custom->ControlSize = CSize(80, 20);
        custom->SetHostedWindow(hosted);
    }
    BOOL Hosts(CQTKCommandBar* pBar) const
    {
        return ::GetParent(hosted) == pBar->GetSafeHwnd() && ::IsWindowVisible(hosted);
    }
    void MakeTemplate()
    {
        templ = new CQTKToolBar();
        for (int i = 0; i < 3; ++i) {
            CQTKControl* control = new ButtonTellingItsCopy();
            templ->GetControls()->InsertWithId(control, 960 + i);
            control->AssignCaption(L"Template");
            templateControls.push_back(control);
        }
        ButtonTellingItsCopy::s_site = scene.owner.m_hWnd;
    }
};

struct Road
{
    const char* name;
    // The message at which the owner acts: heard by the hosted window, or kCopyingMessage by the
    // site.
    UINT message;
    // Brings the stage to where the road starts; FALSE when it could not.
    std::function<bool(Stage&)> prepare;
    std::function<void(Stage&)> run;
    std::vector<Act> acts;
};

bool ToolBarGetsTheControl(Stage& stage)
{
    stage.AddCustom(stage.scene.toolBar);
    return true;
}

// The site lays its bars out itself, as a frame's layout does (the manager's call for it lays them
// out the same way).
void LayOutTheSite(Stage& stage)
{
    stage.scene.owner.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

bool ToolBarHostsTheWindow(Stage& stage)
{
    stage.AddCustom(stage.scene.toolBar);
    LayOutTheSite(stage);
    PumpMessages();
    return stage.Hosts(stage.scene.toolBar);
}

bool GroupedToolBarHostsTheWindow(Stage& stage)
{
    stage.scene.toolBar->Flags |= QTK_BAR_FLAG_GROUP_LAYOUT;
    return ToolBarHostsTheWindow(stage);
}

bool PopupGetsTheControl(Stage& stage)
{
    stage.AddCustom(stage.scene.editPopup);
    return true;
}

void GrowTheControl(Stage& stage)
{
    stage.custom->ControlSize = CSize(130, 24);
    LayOutTheSite(stage);
}

// A click on "Edit": the menu opens from the menu bar's own message.
void ClickEdit(Stage& stage)
{
    SendMouseMove(ScreenCentreOf(stage.scene.edit));
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    SendMouseButton(MOUSEEVENTF_LEFTUP);
}

bool TemplateReady(Stage& stage)
{
    stage.MakeTemplate();
    return true;
}

const std::vector<Act> kLayoutActs = {Act::RemoveControl, Act::RemoveBar, Act::DeleteManager};
const std::vector<Act> kCopyActs = {Act::RemoveControl, Act::EmptyTemplate, Act::ReleaseTemplate};

const std::vector<Road>& Roads()
{
    static const std::vector<Road> roads = {
        {"ToolBarLayoutTakesTheWindowIn", WM_WINDOWPOSCHANGED, ToolBarGetsTheControl, LayOutTheSite, kLayoutActs},
        {"ToolBarLayoutMovesTheWindow", WM_WINDOWPOSCHANGED, ToolBarHostsTheWindow, GrowTheControl, kLayoutActs},
        {"GroupLayoutMovesTheWindow", WM_WINDOWPOSCHANGED, GroupedToolBarHostsTheWindow, GrowTheControl,
         kLayoutActs},
        {"PopupLayoutTakesTheWindowIn", WM_WINDOWPOSCHANGED, PopupGetsTheControl, ClickEdit, kLayoutActs},
        {"ControlsCopiedFromATemplate", kCopyingMessage, TemplateReady,
         [](Stage& stage) { stage.scene.toolBar->GetControls()->Copy(stage.templ->GetControls(), FALSE); },
         kCopyActs},
        {"ControlsOfATemplateDuplicated", kCopyingMessage, TemplateReady,
         [](Stage& stage) { stage.duplicate = stage.templ->GetControls()->Duplicate(FALSE); }, kCopyActs},
        {"ControlOfATemplateInsertedAsACopy", kCopyingMessage, TemplateReady,
         [](Stage& stage) {
             stage.scene.toolBar->GetControls()->InsertCopy(stage.templateControls[0], -1, FALSE);
         },
         kCopyActs},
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

// The owner of the hosted window: acts once, at the first message of the row while the road runs.
struct HostedOwner
{
    std::function<void()> act;
    UINT message = 0;
    WNDPROC previous = nullptr;
};
HostedOwner g_hosted;

LRESULT CALLBACK HostedWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = g_hosted.previous;
    if (g_hosted.act && message == g_hosted.message) {
        std::function<void()> act;
        act.swap(g_hosted.act);
        act();
    }
    return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
}

// Takes away what the act names; answers what must be gone once the road has run.
std::vector<const void*> Carry(Stage& stage, Act act, CQTKControl* control)
{
    HostileScene& scene = stage.scene;
    std::vector<const void*> gone;
    switch (act) {
    case Act::RemoveControl:
        gone.push_back(control);
        control->GetControls()->Remove(control);
        break;
    case Act::RemoveBar: {
        CQTKCommandBar* bar = scene.ManagerBarOf(control->GetParent());
        gone.push_back(bar);
        gone.push_back(control);
        scene.manager.RemoveCommandBar(bar);
        break;
    }
    case Act::DeleteManager:
        for (int i = 0; i < scene.manager.GetCount(); ++i)
            gone.push_back(scene.manager.GetAt(i));
        gone.push_back(control);
        scene.DeleteManager();
        break;
    case Act::EmptyTemplate:
        for (CQTKControl* one : stage.templateControls)
            gone.push_back(one);
        stage.templ->GetControls()->RemoveAllControls();
        break;
    case Act::ReleaseTemplate: {
        for (CQTKControl* one : stage.templateControls)
            gone.push_back(one);
        gone.push_back(stage.templ);
        CQTKToolBar* templ = stage.templ;
        stage.templ = nullptr;
        templ->InternalRelease();
        break;
    }
    }
    return gone;
}

class HostedWindowOwner : public ::testing::TestWithParam<Row>
{
protected:
    void TearDown() override
    {
        g_hosted = HostedOwner();
        deleted_watch::ForgetAll();
    }
};

TEST_P(HostedWindowOwner, TouchesNothingItTookAway)
{
    const Road& road = Roads()[GetParam().road];
    const Act act = GetParam().act;
    std::vector<HostileScene::Made> made;
    {
        Stage stage;
        ASSERT_TRUE(stage.scene.IsReady());
        ASSERT_NE(nullptr, stage.hosted);
        stage.scene.Activate();
        ASSERT_TRUE(road.prepare(stage)) << "the road could not start";

        int heard = 0;
        std::vector<const void*> gone;
        if (road.message == kCopyingMessage) {
            stage.scene.owner.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
                if (message != kCopyingMessage || heard > 0)
                    return false;
                ++heard;
                gone = Carry(stage, act, reinterpret_cast<CQTKControl*>(lParam));
                return false;
            };
        } else {
            g_hosted.message = road.message;
            g_hosted.act = [&] {
                ++heard;
                gone = Carry(stage, act, stage.custom);
            };
            g_hosted.previous = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(stage.hosted, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostedWindow)));
        }
        road.run(stage);
        PumpUntil([&] { return heard > 0; }, 3000);
        PumpMessages();
        stage.scene.owner.answer = nullptr;
        g_hosted.act = nullptr;
        if (g_hosted.previous)
            ::SetWindowLongPtrW(stage.hosted, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hosted.previous));
        ASSERT_EQ(1, heard) << "the owner never heard the message: the row proves nothing";

        for (const void* object : gone)
            EXPECT_TRUE(deleted_watch::IsDeleted(object)) << "what the owner took away is still alive";
        if (road.message != kCopyingMessage) {
            // The application's window outlives its control and is the application's again, hidden:
            // a pop-up as it was, or (a popup bar that goes hands its children over) the site's.
            EXPECT_TRUE(::IsWindow(stage.hosted));
            const HWND parent = ::GetAncestor(stage.hosted, GA_PARENT);
            EXPECT_TRUE(parent == ::GetDesktopWindow() || parent == stage.scene.owner.m_hWnd)
                << "the window stayed in a bar";
            EXPECT_FALSE(::IsWindowVisible(stage.hosted));
        }
        made = stage.scene.AllMade();
        // What stays still lays out.
        LayOutTheSite(stage);
    }
    PumpMessages();
    for (const HostileScene::Made& one : made)
        EXPECT_TRUE(deleted_watch::IsDeleted(one.object)) << one.name << " outlived the scene";
}

INSTANTIATE_TEST_SUITE_P(Rows, HostedWindowOwner, ::testing::ValuesIn(Rows()), RowName);
} // namespace
