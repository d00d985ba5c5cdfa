// The call-out sweep over the ribbon (see call_out_sweep.h): each public road runs on a fresh frame
// with the application acting at the k-th call-out the road makes, for every k the sweep runs. The
// call-outs are every message that reaches the frame (the ribbon's site and owner) and the
// application's windows that custom controls host in the ribbon's groups, and the virtuals the
// application's backstage pages override. The owner removes the road's control, takes its tab out,
// empties the strip, removes the ribbon from its manager, lets the backstage view or a template
// ribbon go (their last references), empties the template, or destroys the frame, whose manager
// goes with it as an application's does. Everything the ribbon makes lives in the deleted-object
// watch and the test holds no reference of its own. Afterwards nothing the ribbon keeps names what
// went, and what stays lays out, paints and switches tabs.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/property_page.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/platform/dialog_template_builder.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/tabs_frames/call_out_sweep.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_backstage_items.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"

using call_out_sweep::Heard;
using deleted_watch::Watched;

namespace
{
enum Ids
{
    kButton = 7000,   // + tab index: a button in each tab's group
    kCustom = 7010,   // + tab index: a custom control in the first two tabs' groups
    kGallery = 7020,
    kSystemButton = 7100,
};

// The application's own windows that custom controls host.
LPCWSTR AppWindowClass()
{
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"SweepRibbonApplicationWindow";
        return ::RegisterClassW(&wc);
    }();
    (void)atom;
    return L"SweepRibbonApplicationWindow";
}

// A page of the application's on a backstage tab: being left and being shown are call-outs.
class SweepPage : public CPropertyPage
{
public:
    BOOL OnKillActive() override
    {
        Heard("OnKillActive");
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        Heard("OnSetActive");
        return TRUE;
    }
};

class RibbonScene;
RibbonScene* g_scene = nullptr;

// A frame whose ribbon has three tabs, each with a group holding a button; the first two groups
// hold a custom control hosting an application window each, the first a gallery too. A system
// button opens a backstage view with a command and two tabs showing pages of the application's.
class RibbonScene
{
public:
    RibbonScene() : host(6)
    {
        g_scene = this;
        host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(host.m_host.m_pPaintManager));
        host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
        ribbon = new Watched<CQTKRibbonBar>();
        if (!host.Create(CRect(40, 40, 840, 520), TRUE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, ribbon))
            return;
        hFrame = host.FrameHwnd();
        // The application's frame deletes its manager as it goes; the ear subclasses it later, above.
        m_framePrevious = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RibbonScene::FrameProc)));
        host.Manager().Options->KeyboardTips = TRUE;
        host.Manager().Options->DisableIfNoHandler = FALSE;
        CQTKRibbonControlTab* strip = ribbon->GetControlTab();
        const wchar_t* captions[] = {L"&Home", L"&View", L"&Insert"};
        for (int i = 0; i < 3; ++i) {
            CQTKRibbonTab* tab = new Watched<CQTKRibbonTab>();
            tab->m_strCaption = captions[i];
            tab->m_pRibbonBar = ribbon;
            tab->m_pParent = ribbon;
            strip->InsertItemAt(i, tab);
            CQTKRibbonGroup* group = ribbon_host::AddGroup(tab, L"Group");
            CQTKControlButton button;
            button.Id = kButton + i;
            button.Caption = L"Button";
            group->InsertCopyAt(&button, -1);
            if (i < 2) {
                hosted[i] = ::CreateWindowExW(0, AppWindowClass(), L"application", WS_CHILD, 0, 0, 60, 22, hFrame,
                                              reinterpret_cast<HMENU>((UINT_PTR)(0x3E0 + i)),
                                              ::GetModuleHandleW(nullptr), nullptr);
                CQTKControlCustom source;
                source.Id = kCustom + i;
                source.ControlSize = CSize(60, 22);
                customs[i] = static_cast<CQTKControlCustom*>(group->InsertCopyAt(&source, -1));
                customs[i]->SetHostedWindow(hosted[i]);
            }
            if (i == 0) {
                CQTKControlGallery source;
                source.Id = kGallery;
                gallery = static_cast<CQTKControlGallery*>(group->InsertCopyAt(&source, -1));
                gallery->Width = 4 * 24 + 4;
                gallery->Height = 48;
                gallery->ShowScrollBar = FALSE;
                auto* items = new CQTKControlGalleryItems;
                items->ItemSize = CSize(24, 24);
                for (int item = 0; item < 4; ++item)
                    items->AddItem(item + 1, L"Item");
                CQTKControlAction* action = host.Manager().EnsureAction(kGallery);
                action->SetGalleryItems(items);
                items->InternalRelease();
                gallery->SetAction(action);
            }
            tabs.push_back(tab);
        }

        systemButton = new Watched<CQTKRibbonControlSystemButton>();
        systemButton->Caption = L"&File";
        ribbon->GetControls()->InsertWithId(systemButton, kSystemButton, L"", 0);
        ribbon->m_pSystemButton = systemButton;
        // The blank look gives the round button no size of its own.
        ribbon->m_szSystemButton = CSize(40, 36);
        view = new Watched<CQTKRibbonBackstageView>();
        view->CommandBars = &host.Manager();
        systemButton->SetCommandBar(view);
        view->InternalRelease();  // the button keeps it
        CQTKControl* open = new CQTKRibbonBackstageCommand();
        open->Caption = L"&Open";
        view->GetControls()->InsertControl(open, -1);
        for (const wchar_t* caption : {L"&Info", L"&Print"}) {
            CQTKRibbonBackstageTab* stageTab = new Watched<CQTKRibbonBackstageTab>();
            stageTab->Caption = caption;
            auto page = std::make_unique<SweepPage>();
            if (page->CreateIndirect(m_template.get(), CWnd::FromHandle(hFrame)))
                ::ShowWindow(page->GetSafeHwnd(), SW_HIDE);
            stageTab->SetPageWindow(page->GetSafeHwnd());
            pages.push_back(page->GetSafeHwnd());
            m_pages.push_back(std::move(page));
            view->GetControls()->InsertControl(stageTab, -1);
            stageTabs.push_back(stageTab);
        }
        stageTabs[0]->DefaultItem = TRUE;

        strip->CQTKTabManager::SetSelectedItem(tabs[0]);
        ribbon->ShowTabGroups(tabs[0]);
        host.Relayout();
        host.m_host.Activate();
        ::SetFocus(hFrame);
        call_out_sweep::DispatchQueued();
        target = [this]() -> CQTKControl* { return customs[0]; };
        targetTab = [this] { return tabs[0]; };
        m_ready = ::IsWindowVisible(hosted[0]) && !::IsWindowVisible(hosted[1]);
    }

    ~RibbonScene()
    {
        if (!host.m_host.IsManagerDeleted()) {
            CQTKCommandBars::CloseTrackedPopups(&host.Manager());
            host.Manager().DestroyKeyboardTips();
        } else {
            CQTKCommandBars::CloseTrackedPopups(nullptr);
        }
        if (templateRibbon && !Gone(templateRibbon))
            templateRibbon->InternalRelease();
        for (auto& page : m_pages)
            if (page->GetSafeHwnd())
                page->DestroyWindow();
        g_scene = nullptr;
    }
    RibbonScene(const RibbonScene&) = delete;
    RibbonScene& operator=(const RibbonScene&) = delete;

    bool Ready() const { return m_ready; }
    static bool Gone(const void* object) { return object && deleted_watch::IsDeleted(object); }
    bool RibbonGone() const { return Gone(ribbon); }
    CQTKRibbonControlTab* Strip() const { return RibbonGone() ? nullptr : ribbon->GetControlTab(); }

    void WatchCallOuts(call_out_sweep::Ear& ear)
    {
        ear.Watch(hFrame, "frame");
        ear.Watch(hosted[0], "first tab's hosted window");
        ear.Watch(hosted[1], "second tab's hosted window");
    }

    void DestroyFrame()
    {
        m_frameGoing = true;
        ::DestroyWindow(hFrame);
    }
    bool FrameGoing() const { return m_frameGoing; }

    void CheckAfter()
    {
        for (const void* object : removed)
            EXPECT_TRUE(deleted_watch::IsDeleted(object)) << "what the owner removed is still held";
        if (m_frameGoing) {
            EXPECT_FALSE(::IsWindow(hFrame));
            EXPECT_TRUE(host.m_host.IsManagerDeleted());
            EXPECT_TRUE(RibbonGone()) << "the ribbon outlived its frame and manager";
            for (CQTKRibbonTab* tab : tabs)
                EXPECT_TRUE(Gone(tab)) << "a tab outlived its frame";
            EXPECT_TRUE(Gone(view)) << "the backstage view outlived its frame";
            return;
        }
        // Nothing the ribbon keeps names what went.
        if (CQTKRibbonControlTab* strip = Strip()) {
            for (CQTKTabManagerItem* kept :
                 {strip->GetSelectedItem(), strip->GetHighlightedItem(), strip->GetPressedItem()})
                EXPECT_TRUE(kept == nullptr || strip->HasItem(kept)) << "the strip names a tab it lost";
            for (int i = 0; i < strip->GetItemCount(); ++i)
                EXPECT_FALSE(Gone(strip->GetItem(i))) << "the strip lists a tab that went";
            for (int i = 0; i < ribbon->ControlCount(); ++i) {
                CQTKControl* control = ribbon->ControlAt(i);
                EXPECT_FALSE(Gone(control)) << "the ribbon lists a control that went";
                EXPECT_FALSE(Gone(control->RibbonGroup)) << "a control names a group that went";
            }
            EXPECT_TRUE(ribbon->SelectedIndex < ribbon->ControlCount());
            EXPECT_TRUE(ribbon->PopupIndex < ribbon->ControlCount());
            for (INT_PTR i = 0; i < ribbon->m_arrPopupsOfRibbon.GetSize(); ++i)
                EXPECT_FALSE(Gone(ribbon->m_arrPopupsOfRibbon[i])) << "the ribbon lists a popup that went";
        }
        if (!host.m_host.IsManagerDeleted()) {
            CQTKCommandBars& manager = host.Manager();
            for (int i = 0; i < manager.GetCount(); ++i)
                EXPECT_FALSE(Gone(manager.GetAt(i))) << "the manager lists a bar that went";
            for (INT_PTR i = 0; i < manager.KeyboardTips.GetSize(); ++i)
                EXPECT_FALSE(Gone(manager.KeyboardTips[i]->Target)) << "a keyboard tip names what went";
            EXPECT_FALSE(Gone(manager.GetCustomizeSelectionObject()));
        }
        if (view && !Gone(view)) {
            for (const CQTKRibbonBackstageTab* tab : stageTabs) {
                if (!Gone(tab))
                    continue;
                const CQTKControl* removedTab = tab;
                EXPECT_NE(removedTab, view->GetActiveTab()) << "the view names a removed tab";
                EXPECT_NE(removedTab, view->GetFocusedControl());
                EXPECT_NE(removedTab, view->GetHotControl());
            }
        }
        // The application's windows stay its own: alive, and on the frame or a ribbon window
        // that lives.
        for (HWND hWnd : hosted) {
            EXPECT_TRUE(::IsWindow(hWnd)) << "an application's window went with the ribbon";
            EXPECT_TRUE(::GetParent(hWnd) == hFrame || (!RibbonGone() && ::IsChild(ribbon->GetSafeHwnd(), hWnd)) ||
                        ::GetParent(hWnd) == nullptr || CWnd::FromHandlePermanent(::GetParent(hWnd)))
                << "an application's window is left on a window that went";
        }
        // Whatever became of the view, once it is closed every page is the application's again.
        if (view && !Gone(view) && view->GetSafeHwnd())
            view->Close();
        for (HWND hPage : pages) {
            EXPECT_TRUE(::IsWindow(hPage)) << "a page went down with the view";
            EXPECT_EQ(hFrame, ::GetParent(hPage)) << "a page stayed on the view";
        }
        // What stays lays out, paints and switches tabs.
        if (CQTKRibbonControlTab* strip = Strip()) {
            CQTKCommandBars::CloseTrackedPopups(&host.Manager());
            host.Manager().DestroyKeyboardTips();
            if (ribbon->GetTrackingMode() != 0)
                ribbon->SetTrackingMode(0, TRUE, FALSE);
            host.Relayout();
            ::RedrawWindow(hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            if (strip->GetItemCount() > 0) {
                strip->SelectItemAt(strip->GetItemCount() - 1);
                EXPECT_EQ(strip->GetItem(strip->GetItemCount() - 1), strip->GetSelectedItem());
                strip->SelectItemAt(0);
            }
        }
        call_out_sweep::DispatchQueued();
    }

    // Declared first: armed before anything of the scene is made, and still while it goes.
    deleted_watch::WatchToolkitObjects armed;
    ribbon_host::RibbonHost host;
    HWND hFrame = nullptr;
    HWND hosted[2] = {nullptr, nullptr};
    // Raw pointers, never references: only compared or read while the watch says they live.
    CQTKRibbonBar* ribbon = nullptr;
    std::vector<CQTKRibbonTab*> tabs;
    CQTKControlCustom* customs[2] = {nullptr, nullptr};
    CQTKControlGallery* gallery = nullptr;
    CQTKRibbonControlSystemButton* systemButton = nullptr;
    CQTKRibbonBackstageView* view = nullptr;
    std::vector<CQTKRibbonBackstageTab*> stageTabs;
    std::vector<HWND> pages;
    // A template the application keeps (its reference is the scene's), for the copy roads.
    CQTKRibbonBar* templateRibbon = nullptr;
    // What the road is about.
    std::function<CQTKControl*()> target;
    std::function<CQTKRibbonTab*()> targetTab;
    std::vector<const void*> removed;

private:
    static LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        RibbonScene* scene = g_scene;
        if (!scene)
            return ::DefWindowProcW(hWnd, message, wParam, lParam);
        const WNDPROC previous = scene->m_framePrevious;
        // An application's frame deletes its command-bars manager as it goes; a child that hides
        // or goes then lays the frame out once more.
        if (message == WM_DESTROY && scene->m_frameGoing && !scene->host.m_host.IsManagerDeleted()) {
            scene->host.m_host.DeleteManager();
            scene->host.m_host.m_frame.RecalcLayout();
        }
        return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
    }

    WNDPROC m_framePrevious = nullptr;
    bool m_frameGoing = false;
    bool m_ready = false;
    TemplateBuilder m_template{DS_CONTROL | WS_CHILD, 120, 80, L""};
    std::vector<std::unique_ptr<SweepPage>> m_pages;
};

// --- acts ----------------------------------------------------------------------------------------

using Road = call_out_sweep::Road<RibbonScene>;
using Act = call_out_sweep::Act<RibbonScene>;

const std::vector<Act>& Acts()
{
    static const std::vector<Act> acts = {
        {"RemoveTheControl",
         [](RibbonScene& scene) {
             CQTKControl* control = scene.target();
             if (!control || RibbonScene::Gone(control))
                 return;
             scene.removed.push_back(control);
             if (CQTKRibbonGroup* group = control->RibbonGroup)
                 group->Remove(control);
             else if (control->GetControls())
                 control->GetControls()->Remove(control);
         }},
        {"TakeOutTheTab",
         [](RibbonScene& scene) {
             CQTKRibbonControlTab* strip = scene.Strip();
             CQTKRibbonTab* tab = scene.targetTab();
             if (!strip || !tab || RibbonScene::Gone(tab) || !strip->HasItem(tab))
                 return;
             scene.removed.push_back(tab);
             ribbon_host::TakeOutTab(strip, tab);
         }},
        {"EmptyTheStrip",
         [](RibbonScene& scene) {
             CQTKRibbonControlTab* strip = scene.Strip();
             if (!strip)
                 return;
             for (int i = 0; i < strip->GetItemCount(); ++i)
                 scene.removed.push_back(strip->GetItem(i));
             strip->DeleteAllItems();
         }},
        {"RemoveTheRibbon",
         [](RibbonScene& scene) {
             if (scene.RibbonGone() || scene.host.Manager().IndexOfBar(scene.ribbon) < 0)
                 return;
             scene.removed.push_back(scene.ribbon);
             scene.host.Manager().RemoveCommandBar(scene.ribbon);
         }},
        {"ReleaseTheView",
         [](RibbonScene& scene) {
             // The system button lets the backstage view go: its last reference outside the
             // toolkit's own holds.
             if (scene.RibbonGone() || RibbonScene::Gone(scene.systemButton) || RibbonScene::Gone(scene.view))
                 return;
             scene.removed.push_back(scene.view);
             scene.systemButton->SetCommandBar(nullptr);
         }},
        {"EmptyTheTemplate",
         [](RibbonScene& scene) {
             if (scene.templateRibbon && !RibbonScene::Gone(scene.templateRibbon))
                 scene.templateRibbon->GetControlTab()->DeleteAllItems();
         }},
        {"ReleaseTheTemplate",
         [](RibbonScene& scene) {
             if (!scene.templateRibbon || RibbonScene::Gone(scene.templateRibbon))
                 return;
             scene.removed.push_back(scene.templateRibbon);
             scene.templateRibbon->InternalRelease();
         }},
        {"DestroyTheFrame", [](RibbonScene& scene) { scene.DestroyFrame(); }},
    };
    return acts;
}

// --- roads ---------------------------------------------------------------------------------------

bool AboutTheSecondTab(RibbonScene& scene)
{
    scene.targetTab = [&scene] { return scene.tabs[1]; };
    return true;
}

// The application keeps a copy of the ribbon as its template: a customisable ribbon's clone,
// which names the ribbon's manager without being one of its bars.
bool KeepATemplate(RibbonScene& scene)
{
    scene.ribbon->Customizable = TRUE;
    scene.templateRibbon = static_cast<CQTKRibbonBar*>(scene.ribbon->Clone(FALSE));
    return scene.templateRibbon && scene.templateRibbon->GetControlTab()->GetItemCount() == 3;
}

// The popup of the first tab's group shows a copy of the group: its custom control's copy takes
// the application's window into the popup.
bool AboutTheGroupsHostedWindow(RibbonScene& scene)
{
    scene.target = [&scene]() -> CQTKControl* { return scene.customs[0]; };
    return scene.tabs[0]->GetGroups()->GetAt(0)->GetControlGroupPopup() != nullptr;
}

bool OpenTheBackstage(RibbonScene& scene)
{
    scene.systemButton->SetPopupOpen(TRUE);
    call_out_sweep::DispatchQueued();
    return scene.view->GetSafeHwnd() != nullptr;
}

bool TrackTheRibbon(RibbonScene& scene)
{
    scene.ribbon->SetTrackingMode(1, FALSE, TRUE);
    const int index = scene.customs[0]->GetIndex();
    scene.ribbon->SetSelected(index, 2);
    call_out_sweep::DispatchQueued();
    return scene.ribbon->GetTrackingMode() != 0 && scene.ribbon->SelectedIndex == index;
}

const std::vector<std::string> kTabActs = {"RemoveTheControl", "TakeOutTheTab", "EmptyTheStrip", "RemoveTheRibbon",
                                           "DestroyTheFrame"};
const std::vector<std::string> kCopyActs = {"TakeOutTheTab",   "EmptyTheStrip",      "RemoveTheRibbon",
                                            "EmptyTheTemplate", "ReleaseTheTemplate", "DestroyTheFrame"};
const std::vector<std::string> kBackstageActs = {"RemoveTheControl", "EmptyTheStrip", "RemoveTheRibbon",
                                                 "ReleaseTheView", "DestroyTheFrame"};

const std::vector<Road>& Roads()
{
    static const std::vector<Road> roads = {
        {"TabSwitch", AboutTheSecondTab,
         [](RibbonScene& scene) { scene.ribbon->GetControlTab()->SetSelectedItem(scene.tabs[1]); }, kTabActs},
        {"RibbonLayoutOnFrameResize", nullptr,
         [](RibbonScene& scene) {
             ::SetWindowPos(scene.hFrame, nullptr, 0, 0, 420, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         kTabActs},
        {"GroupLayoutOnControlSize", nullptr,
         [](RibbonScene& scene) {
             scene.customs[0]->ControlSize = CSize(140, 40);
             scene.ribbon->OnRecalcLayout();
         },
         kTabActs},
        {"GroupPopupOpen", AboutTheGroupsHostedWindow,
         [](RibbonScene& scene) { scene.tabs[0]->GetGroups()->GetAt(0)->GetControlGroupPopup()->SetPopupOpen(TRUE); },
         kTabActs},
        {"CopyStripFromTemplate", KeepATemplate,
         [](RibbonScene& scene) {
             scene.ribbon->GetControlTab()->Copy(scene.templateRibbon->GetControlTab(), FALSE);
         },
         kCopyActs},
        {"CopyRibbonFromTemplate", KeepATemplate,
         [](RibbonScene& scene) { scene.ribbon->Copy(scene.templateRibbon, FALSE); }, kCopyActs},
        {"RemoveCommandBar", nullptr,
         [](RibbonScene& scene) { scene.host.Manager().RemoveCommandBar(scene.ribbon); }, kTabActs},
        {"DeleteAllItems", nullptr, [](RibbonScene& scene) { scene.ribbon->GetControlTab()->DeleteAllItems(); },
         kTabActs},
        {"KeyTracking", TrackTheRibbon,
         [](RibbonScene& scene) {
             for (UINT key : {VK_RIGHT, VK_RIGHT, VK_LEFT})
                 if (!scene.RibbonGone() && scene.ribbon->GetTrackingMode() != 0)
                     scene.ribbon->OnHookKeyDown(key, 0);
         },
         kTabActs},
        {"KeyboardTips", AboutTheSecondTab,
         [](RibbonScene& scene) {
             scene.ribbon->OnSystemKey(VK_MENU);
             if (!scene.RibbonGone())
                 scene.ribbon->OnKeyboardTipKey('V');
         },
         kTabActs},
        {"BackstageShow", nullptr, [](RibbonScene& scene) { scene.systemButton->SetPopupOpen(TRUE); },
         kBackstageActs},
        {"BackstageHide", OpenTheBackstage, [](RibbonScene& scene) { scene.view->Close(); }, kBackstageActs},
        {"BackstageTabSwitch", OpenTheBackstage,
         [](RibbonScene& scene) { scene.view->SetActiveTab(scene.stageTabs[1]); }, kBackstageActs},
        {"GallerySelection",
         [](RibbonScene& scene) {
             scene.target = [&scene]() -> CQTKControl* { return scene.gallery; };
             return true;
         },
         [](RibbonScene& scene) {
             scene.gallery->SetHotItem(1);
             if (!RibbonScene::Gone(scene.gallery))
                 scene.gallery->SetHotItem(2);
         },
         kTabActs},
    };
    return roads;
}

class RibbonCallOutSweep : public ::testing::TestWithParam<call_out_sweep::RowSet>
{
protected:
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_P(RibbonCallOutSweep, TheOwnerActsAtEachCallOut)
{
    call_out_sweep::Sweep(Roads()[GetParam().road], Acts()[GetParam().act]);
}

INSTANTIATE_TEST_SUITE_P(Roads, RibbonCallOutSweep, ::testing::ValuesIn(call_out_sweep::RowSets(Roads(), Acts())),
                         call_out_sweep::RowSetName);
} // namespace
