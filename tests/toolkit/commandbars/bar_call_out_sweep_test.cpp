// The call-out sweep over the command bars (see call_out_sweep.h): each public road runs on a fresh
// frame with the application acting at the k-th call-out the road makes, for every k the sweep
// runs. The call-outs are every message that reaches the frame (the bars' site and owner) and the
// application's windows that custom controls host on a tool bar and in a popup. The owner removes
// the road's control, removes its bar from the manager, lets a popup go (its last reference), or
// destroys the frame, whose manager goes with it as an application's does. Every bar, control,
// popup and the manager live in the deleted-object watch; the test holds no reference of its own.
// Afterwards nothing the bars keep names what went, and what stays lays out and paints.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/frame_wnd.h"
#include "tests/common/named_store.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "tests/toolkit/tabs_frames/call_out_sweep.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using deleted_watch::Watched;

namespace
{
enum Ids
{
    kAlpha = 501,
    kBeta,
    kCustom,
    kMenu,
    kOpen = 601,
    kPopupCustom,
    kGallery,
    kLoadedCustom = 701,
};
// The dialog id of the application's window a loaded layout names.
const int kLoadedWindowId = 0x3F1;

LPCWSTR FrameClass()
{
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}

// The application's own windows that custom controls host.
LPCWSTR AppWindowClass()
{
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"SweepApplicationWindow";
        return ::RegisterClassW(&wc);
    }();
    (void)atom;
    return L"SweepApplicationWindow";
}

HWND MakeAppWindow(HWND hParent, int nId)
{
    return ::CreateWindowExW(0, AppWindowClass(), L"application", WS_CHILD, 0, 0, 40, 20, hParent,
                             reinterpret_cast<HMENU>((UINT_PTR)nId), ::GetModuleHandleW(nullptr), nullptr);
}

class BarScene;
BarScene* g_scene = nullptr;

// A frame with a command-bars manager, the four dock bars and a view pane; a tool bar docked at the
// top holds two buttons, a custom control hosting an application window, and a popup control whose
// popup holds a button, a custom control hosting another application window, and a gallery.
class BarScene
{
public:
    BarScene()
    {
        EnsureToolkitServices();
        g_scene = this;
        manager = new CQTKCommandBars;
        options.ToolTips = FALSE;
        options.KeyboardTips = TRUE;
        options.PopupAnimation = 5;   // none: a popup is open as soon as it is asked to be
        options.DisableIfNoHandler = FALSE;
        manager->Options = &options;
        for (int side = 0; side < 4; ++side) {
            dockBars[side].CommandBars = manager;
            manager->DockBars[side] = &dockBars[side];
        }
        if (!frame.CreateEx(0, FrameClass(), L"Sweep frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 420,
                            nullptr, nullptr))
            return;
        hFrame = frame.m_hWnd;
        manager->SiteWindow = &frame;
        const DWORD alignments[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
        const UINT ids[4] = {0xE81B, 0xE81C, 0xE81D, 0xE81E};
        for (int side = 0; side < 4; ++side)
            if (!dockBars[side].Create(&frame, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | alignments[side],
                                       alignments[side], ids[side]))
                return;
        if (!pane.CreateEx(0, FrameClass(), L"view", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, hFrame,
                           reinterpret_cast<HMENU>((UINT_PTR)AFX_IDW_PANE_FIRST)))
            return;
        // The application's frame deletes its manager as it goes; the ear subclasses it later, above.
        m_framePrevious = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BarScene::FrameProc)));
        hosted = MakeAppWindow(hFrame, 0x3E0);
        popupHosted = MakeAppWindow(hFrame, 0x3E1);
        loadedHosted = MakeAppWindow(hFrame, kLoadedWindowId);

        toolBar = new Watched<CQTKToolBar>;
        toolBar->CommandBars = manager;
        toolBar->SiteWindow = &frame;
        toolBar->OwnerWindow = &frame;
        toolBar->Title = L"Tools";
        toolBar->BarID = 100;
        manager->Bars.Add(toolBar);   // the manager takes the creation reference
        if (!manager->DockCommandBar(toolBar, qtkBarTop))
            return;
        alpha = AddButton(toolBar, kAlpha, L"&Alpha");
        AddButton(toolBar, kBeta, L"&Beta");
        custom = new Watched<CQTKControlCustom>;
        toolBar->GetControls()->InsertWithId(custom, kCustom);
        custom->ControlSize = CSize(60, 20);
        custom->SetHostedWindow(hosted);
        menu = new Watched<CQTKControlPopup>;
        popup = new Watched<CQTKPopupBar>;
        popup->CommandBars = manager;
        popup->GetControls()->SetCommandBars(manager);
        menu->SetCommandBar(popup);
        popup->InternalRelease();   // the control holds the popup
        toolBar->GetControls()->InsertWithId(menu, kMenu);
        menu->AssignCaption(L"&Menu");
        AddButton(popup, kOpen, L"&Open");
        popupCustom = new Watched<CQTKControlCustom>;
        popup->GetControls()->InsertWithId(popupCustom, kPopupCustom);
        popupCustom->ControlSize = CSize(80, 20);
        popupCustom->SetHostedWindow(popupHosted);
        gallery = new Watched<CQTKControlGallery>;
        popup->GetControls()->InsertWithId(gallery, kGallery);
        gallery->Width = 4 * 24 + 4;
        gallery->Height = 24;
        gallery->ShowScrollBar = FALSE;
        auto* items = new CQTKControlGalleryItems;
        items->ItemSize = CSize(24, 24);
        for (int i = 0; i < 4; ++i)
            items->AddItem(i + 1, L"Item");
        CQTKControlAction* action = manager->EnsureAction(kGallery);
        action->SetGalleryItems(items);
        items->InternalRelease();
        gallery->SetAction(action);

        frame.ShowWindow(SW_SHOWNORMAL);
        toolBar->OnRecalcLayout();
        manager->RecalcFrameLayout(FALSE);
        frame.RecalcLayout();
        ::SetForegroundWindow(hFrame);
        ::SetFocus(hFrame);
        call_out_sweep::DispatchQueued();
        target = [this] { return custom; };
        m_ready = toolBar->m_hWnd && ::IsWindowVisible(hosted);
    }

    ~BarScene()
    {
        if (!m_managerDeleted) {
            CQTKCommandBars::CloseTrackedPopups(manager);
            manager->DestroyKeyboardTips();
            for (int i = 0; i < manager->GetCount(); ++i)
                if (auto* bar = dynamic_cast<CQTKToolBar*>(manager->GetAt(i)))
                    bar->DockBar = nullptr;
            for (int i = manager->GetCount() - 1; i >= 0; --i)
                if (manager->GetAt(i)->m_hWnd)
                    manager->GetAt(i)->DestroyWindow();
            manager->SiteWindow = nullptr;
            for (int side = 0; side < 4; ++side)
                manager->DockBars[side] = nullptr;
            delete manager;
        } else {
            CQTKCommandBars::CloseTrackedPopups(nullptr);
        }
        if (loose && !deleted_watch::IsDeleted(loose))
            loose->InternalRelease();
        for (int side = 0; side < 4; ++side)
            if (dockBars[side].m_hWnd)
                dockBars[side].DestroyWindow();
        if (pane.m_hWnd)
            pane.DestroyWindow();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        g_scene = nullptr;
    }
    BarScene(const BarScene&) = delete;
    BarScene& operator=(const BarScene&) = delete;

    bool Ready() const { return m_ready; }
    bool ManagerDeleted() const { return m_managerDeleted; }
    static bool Gone(const void* object) { return object && deleted_watch::IsDeleted(object); }

    void WatchCallOuts(call_out_sweep::Ear& ear)
    {
        ear.Watch(hFrame, "frame");
        ear.Watch(hosted, "hosted window");
        ear.Watch(popupHosted, "popup's hosted window");
        ear.Watch(loadedHosted, "loaded control's window");
    }

    // The owner destroys the frame; its manager goes in WM_DESTROY, with the bars.
    void DestroyFrame()
    {
        m_frameGoing = true;
        ::DestroyWindow(hFrame);
    }

    void CheckAfter()
    {
        for (const void* object : removed)
            EXPECT_TRUE(deleted_watch::IsDeleted(object)) << "what the owner removed is still held";
        if (m_frameGoing) {
            EXPECT_FALSE(::IsWindow(hFrame));
            EXPECT_TRUE(m_managerDeleted);
            EXPECT_TRUE(Gone(toolBar)) << "the tool bar outlived its frame and manager";
            EXPECT_TRUE(Gone(popup)) << "the popup outlived its frame and manager";
            return;
        }
        ASSERT_FALSE(m_managerDeleted);
        // Nothing the manager keeps names what went.
        for (int i = 0; i < manager->GetCount(); ++i) {
            CQTKCommandBar* bar = manager->GetAt(i);
            ASSERT_FALSE(Gone(bar)) << "the manager lists a bar that went";
            CheckBar(bar);
        }
        EXPECT_FALSE(Gone(manager->GetCustomizeSelectionObject())) << "the customise selection went";
        for (INT_PTR i = 0; i < manager->KeyboardTips.GetSize(); ++i)
            EXPECT_FALSE(Gone(manager->KeyboardTips[i]->Target)) << "a keyboard tip names what went";
        if (!Gone(popup)) {
            EXPECT_FALSE(Gone(popup->GetParentControl())) << "the popup names a parent control that went";
            CheckBar(popup);
        }
        if (loose && !Gone(loose)) {
            EXPECT_FALSE(Gone(loose->GetParentControl()));
        }
        // The application's windows are its own: alive, and off any bar that went.
        for (HWND hWnd : {hosted, popupHosted, loadedHosted}) {
            EXPECT_TRUE(::IsWindow(hWnd)) << "an application's window went with a bar";
            const HWND parent = ::GetParent(hWnd);
            CWnd* owner = CWnd::FromHandlePermanent(parent);
            EXPECT_TRUE(parent == hFrame || (owner && !Gone(owner))) << "an application's window is left on a bar that went";
        }
        // What stays lays out and paints, opens and closes.
        CQTKCommandBars::CloseTrackedPopups(manager);
        manager->DestroyKeyboardTips();
        for (int i = 0; i < manager->GetCount(); ++i)
            manager->GetAt(i)->OnRecalcLayout();
        manager->RecalcFrameLayout(FALSE);
        frame.RecalcLayout();
        ::RedrawWindow(hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (!Gone(menu) && !Gone(toolBar) && menu->GetParent() == toolBar && menu->GetCommandBar()) {
            menu->SetPopupOpen(TRUE);
            call_out_sweep::DispatchQueued();
            CQTKCommandBars::CloseTrackedPopups(manager);
        }
        call_out_sweep::DispatchQueued();
    }

    deleted_watch::WatchToolkitObjects armed;
    CommandBarsOptions options;
    CQTKCommandBars* manager = nullptr;
    CQTKDockBar dockBars[4];
    CFrameWnd frame;
    CWnd pane;
    HWND hFrame = nullptr;
    HWND hosted = nullptr;
    HWND popupHosted = nullptr;
    HWND loadedHosted = nullptr;
    // Raw pointers, never references: read only while the watch says they live.
    CQTKToolBar* toolBar = nullptr;
    CQTKControl* alpha = nullptr;
    CQTKControlCustom* custom = nullptr;
    CQTKControlPopup* menu = nullptr;
    CQTKPopupBar* popup = nullptr;
    CQTKControlCustom* popupCustom = nullptr;
    CQTKControlGallery* gallery = nullptr;
    // A popup of the manager's that no control opens (its creator's reference is the scene's
    // until the road lets it go).
    CQTKPopupBar* loose = nullptr;
    // The control the road is about.
    std::function<CQTKControl*()> target;
    std::vector<const void*> removed;
    std::shared_ptr<NamedStore::Values> saved;

private:
    CQTKControl* AddButton(CQTKCommandBar* bar, int nId, LPCWSTR caption)
    {
        CQTKControl* button = new Watched<CQTKControlButton>;
        bar->GetControls()->InsertWithId(button, nId);
        button->AssignCaption(caption);
        return button;
    }

    void CheckBar(CQTKCommandBar* bar)
    {
        for (int c = 0; c < bar->ControlCount(); ++c)
            EXPECT_FALSE(Gone(bar->ControlAt(c))) << "a bar lists a control that went";
        EXPECT_TRUE(bar->SelectedIndex < bar->ControlCount()) << "the selected control is past the bar's end";
        EXPECT_TRUE(bar->PopupIndex < bar->ControlCount()) << "the tracked popup control is past the bar's end";
        EXPECT_FALSE(Gone(bar->FocusedEdit));
    }

    static LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        BarScene* scene = g_scene;
        if (!scene)
            return ::DefWindowProcW(hWnd, message, wParam, lParam);
        const WNDPROC previous = scene->m_framePrevious;
        if (message == WM_DESTROY && scene->m_frameGoing && !scene->m_managerDeleted) {
            scene->m_managerDeleted = true;
            delete scene->manager;
        }
        return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
    }

    WNDPROC m_framePrevious = nullptr;
    bool m_frameGoing = false;
    bool m_managerDeleted = false;
    bool m_ready = false;
};

// --- acts ----------------------------------------------------------------------------------------

// The bar of the manager's that holds the control, directly or through a popup.
CQTKCommandBar* ManagerBarOf(BarScene& scene, CQTKControl* control)
{
    if (!control || BarScene::Gone(control))
        return nullptr;
    CQTKCommandBar* bar = control->GetParent();
    for (int guard = 0; bar && guard < 8; ++guard) {
        if (scene.manager->IndexOfBar(bar) >= 0)
            return bar;
        auto* popupBar = dynamic_cast<CQTKPopupBar*>(bar);
        CQTKControl* parent = popupBar ? popupBar->GetParentControl() : nullptr;
        bar = parent ? parent->GetParent() : nullptr;
    }
    return nullptr;
}

using Road = call_out_sweep::Road<BarScene>;
using Act = call_out_sweep::Act<BarScene>;

const std::vector<Act>& Acts()
{
    static const std::vector<Act> acts = {
        {"RemoveTheControl",
         [](BarScene& scene) {
             CQTKControl* control = scene.target();
             if (!control || BarScene::Gone(control) || !control->GetControls())
                 return;
             scene.removed.push_back(control);
             control->GetControls()->Remove(control);
         }},
        {"RemoveItsBar",
         [](BarScene& scene) {
             CQTKCommandBar* bar = ManagerBarOf(scene, scene.target());
             if (!bar && !BarScene::Gone(scene.toolBar) && scene.manager->IndexOfBar(scene.toolBar) >= 0)
                 bar = scene.toolBar;
             if (!bar)
                 return;
             scene.removed.push_back(bar);
             scene.manager->RemoveCommandBar(bar);
         }},
        {"ReleaseThePopup",
         [](BarScene& scene) {
             // The popup control lets its popup go: the popup's last reference outside the
             // toolkit's own holds.
             if (BarScene::Gone(scene.menu) || scene.menu->GetCommandBar() != scene.popup)
                 return;
             scene.removed.push_back(scene.popup);
             scene.menu->SetCommandBar(nullptr);
         }},
        {"TakeAndGiveBackAReference",
         [](BarScene& scene) {
             // Any client of a bar may take a reference and give it back, even while the bar goes.
             CQTKCommandBar* bar = scene.loose && !BarScene::Gone(scene.loose) ? scene.loose : nullptr;
             if (!bar)
                 return;
             bar->ExternalAddRef();
             bar->ExternalRelease();
         }},
        {"DestroyTheFrame", [](BarScene& scene) { scene.DestroyFrame(); }},
    };
    return acts;
}

// --- roads ---------------------------------------------------------------------------------------

bool OpenThePopup(BarScene& scene)
{
    scene.menu->SetPopupOpen(TRUE);
    call_out_sweep::DispatchQueued();
    return scene.popup->GetSafeHwnd() && ::IsWindowVisible(scene.popup->GetSafeHwnd()) &&
           ::IsWindowVisible(scene.popupHosted);
}

bool OpenThePopupAboutItsControl(BarScene& scene)
{
    scene.target = [&scene] { return scene.popupCustom; };
    return OpenThePopup(scene);
}

bool OpenThePopupAboutTheGallery(BarScene& scene)
{
    scene.target = [&scene] { return scene.gallery; };
    return OpenThePopup(scene);
}

// A popup no control opens, shown at a point, with a custom control hosting the popup's window;
// the scene holds the creator's reference until the road lets it go.
bool OpenALoosePopup(BarScene& scene)
{
    scene.loose = new Watched<CQTKPopupBar>;
    scene.loose->CommandBars = scene.manager;
    scene.loose->GetControls()->SetCommandBars(scene.manager);
    CQTKControl* open = new Watched<CQTKControlButton>;
    scene.loose->GetControls()->InsertWithId(open, kOpen);
    open->AssignCaption(L"&Open");
    // The popup's custom control moves to this popup: its window goes with it.
    scene.popup->GetControls()->Remove(scene.popupCustom);
    scene.popupCustom = new Watched<CQTKControlCustom>;
    scene.loose->GetControls()->InsertWithId(scene.popupCustom, kPopupCustom);
    scene.popupCustom->ControlSize = CSize(80, 20);
    scene.popupCustom->SetHostedWindow(scene.popupHosted);
    scene.target = [&scene] { return scene.popupCustom; };
    CRect rc;
    ::GetWindowRect(scene.hFrame, &rc);
    if (!scene.loose->PopupAt(rc.left + 60, rc.top + 120))
        return false;
    call_out_sweep::DispatchQueued();
    return scene.loose->GetSafeHwnd() && ::IsWindowVisible(scene.popupHosted);
}

bool TrackTheToolBar(BarScene& scene)
{
    scene.toolBar->SetTrackingMode(1, TRUE, TRUE);
    call_out_sweep::DispatchQueued();
    return scene.toolBar->GetTrackingMode() != 0;
}

bool TrackTheToolBarAboutBeta(BarScene& scene)
{
    scene.target = [&scene]() -> CQTKControl* {
        return BarScene::Gone(scene.toolBar) ? nullptr : scene.toolBar->GetControls()->FindById(kBeta);
    };
    return TrackTheToolBar(scene);
}

// A layout saved from a tool bar like the scene's, whose custom control names an application window
// by its dialog id.
bool SaveALayout(BarScene& scene)
{
    CQTKToolBar* source = new CQTKToolBar;
    source->BarID = 200;
    source->Title = L"Loaded";
    source->GetControls()->Add(qtkControlButton, kAlpha)->Caption = L"Alpha";
    auto* loadedCustom = new CQTKControlCustom;
    source->GetControls()->InsertWithId(loadedCustom, kLoadedCustom);
    loadedCustom->ControlSize = CSize(50, 20);
    loadedCustom->ControlId = kLoadedWindowId;
    scene.saved = std::make_shared<NamedStore::Values>();
    NamedStore* px = new NamedStore(scene.saved, L"S", FALSE);
    std::vector<CQTKCommandBar*> bars = {source};
    bar_host::SaveBars(px, bars, scene.manager);
    px->InternalRelease();
    bar_host::ReleaseBars(bars);
    scene.target = [&scene]() -> CQTKControl* {
        if (scene.ManagerDeleted())
            return nullptr;
        for (int i = 0; i < scene.manager->GetCount(); ++i)
            if (CQTKControl* found = scene.manager->GetAt(i)->GetControls()->FindById(kLoadedCustom))
                return found;
        return nullptr;
    };
    return !scene.saved->empty();
}

// The application loads the saved bars and puts them up: the manager takes each, docked at the top.
void LoadTheLayout(BarScene& scene)
{
    NamedStore* px = new NamedStore(scene.saved, L"S", TRUE);
    std::vector<CQTKCommandBar*> bars = bar_host::LoadBars(px, scene.manager);
    px->InternalRelease();
    for (CQTKCommandBar* bar : bars) {
        auto* toolBar = dynamic_cast<CQTKToolBar*>(bar);
        if (!toolBar || scene.ManagerDeleted()) {
            bar->InternalRelease();
            continue;
        }
        toolBar->CommandBars = scene.manager;
        toolBar->SiteWindow = &scene.frame;
        toolBar->OwnerWindow = &scene.frame;
        scene.manager->Bars.Add(toolBar);   // the load's reference
        scene.manager->DockCommandBar(toolBar, qtkBarTop);
    }
    if (!scene.ManagerDeleted())
        scene.manager->RecalcFrameLayout(FALSE);
}

const std::vector<std::string> kControlActs = {"RemoveTheControl", "RemoveItsBar", "DestroyTheFrame"};
const std::vector<std::string> kPopupActs = {"RemoveTheControl", "RemoveItsBar", "ReleaseThePopup", "DestroyTheFrame"};

const std::vector<Road>& Roads()
{
    static const std::vector<Road> roads = {
        {"ToolBarLayoutOnFrameResize", nullptr,
         [](BarScene& scene) {
             ::SetWindowPos(scene.hFrame, nullptr, 0, 0, 300, 360, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         kControlActs},
        {"ToolBarLayoutOnControlSize", nullptr,
         [](BarScene& scene) {
             scene.custom->ControlSize = CSize(120, 26);
             scene.toolBar->OnRecalcLayout();
         },
         kControlActs},
        {"PopupOpen", [](BarScene& scene) {
             scene.target = [&scene] { return scene.popupCustom; };
             return true;
         },
         [](BarScene& scene) { scene.menu->SetPopupOpen(TRUE); }, kPopupActs},
        {"PopupLayoutOnControlSize", OpenThePopupAboutItsControl,
         [](BarScene& scene) {
             scene.popupCustom->ControlSize = CSize(140, 30);
             scene.popup->OnRecalcLayout();
         },
         kPopupActs},
        {"PopupClose", OpenThePopupAboutItsControl,
         [](BarScene& scene) { CQTKCommandBars::CloseTrackedPopups(scene.manager); }, kPopupActs},
        {"PopupLastRelease", OpenALoosePopup,
         [](BarScene& scene) {
             CQTKPopupBar* loose = scene.loose;
             scene.removed.push_back(loose);
             loose->InternalRelease();
         },
         {"RemoveTheControl", "TakeAndGiveBackAReference", "DestroyTheFrame"}},
        {"RemoveCommandBar", nullptr, [](BarScene& scene) { scene.manager->RemoveCommandBar(scene.toolBar); },
         kControlActs},
        {"KeyTrackingArrow", TrackTheToolBar,
         [](BarScene& scene) {
             for (int i = 0; i < 3 && !BarScene::Gone(scene.toolBar) && scene.toolBar->GetTrackingMode(); ++i)
                 scene.toolBar->OnHookKeyDown(VK_RIGHT, 0);
         },
         kControlActs},
        {"KeyTrackingLetter", TrackTheToolBarAboutBeta,
         [](BarScene& scene) { scene.toolBar->OnHookKeyDown('B', 0); }, kControlActs},
        {"CustomizeDrop", nullptr,
         [](BarScene& scene) {
             // A copy of the first button dropped after the custom control, as a customise drag ends.
             CQTKControlButton dragged;
             dragged.Id = kAlpha;
             dragged.Caption = L"Alpha";
             DWORD effect = DROPEFFECT_COPY;
             const CRect rc = scene.custom->GetRect();
             scene.toolBar->CustomizeDrop(&dragged, effect, CPoint(rc.right - 2, rc.CenterPoint().y),
                                          CPoint(rc.right + 200, rc.CenterPoint().y + 200));
         },
         kControlActs},
        {"LoadSavedBars", SaveALayout, LoadTheLayout, kControlActs},
        {"KeyboardTips", TrackTheToolBarAboutBeta,
         [](BarScene& scene) {
             scene.manager->ShowKeyboardTips(scene.toolBar, 1);
             CString text;
             for (INT_PTR i = 0; i < scene.manager->KeyboardTips.GetSize(); ++i)
                 if (scene.manager->KeyboardTips[i]->Target == scene.target())
                     text = scene.manager->KeyboardTips[i]->TipText;
             for (int i = 0; i < text.GetLength() && !BarScene::Gone(scene.toolBar) && !scene.ManagerDeleted() &&
                             scene.manager->KeyboardTipBar == scene.toolBar;
                  ++i)
                 scene.toolBar->OnKeyboardTipKey(text[i]);
         },
         kControlActs},
        {"GallerySelection", OpenThePopupAboutTheGallery,
         [](BarScene& scene) {
             scene.gallery->SetHotItem(2);
             if (!BarScene::Gone(scene.gallery))
                 scene.gallery->SetHotItem(3);
         },
         kPopupActs},
    };
    return roads;
}

class BarCallOutSweep : public ::testing::TestWithParam<call_out_sweep::RowSet>
{
protected:
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_P(BarCallOutSweep, TheOwnerActsAtEachCallOut)
{
    call_out_sweep::Sweep(Roads()[GetParam().road], Acts()[GetParam().act]);
}

INSTANTIATE_TEST_SUITE_P(Roads, BarCallOutSweep, ::testing::ValuesIn(call_out_sweep::RowSets(Roads(), Acts())),
                         call_out_sweep::RowSetName);
} // namespace
