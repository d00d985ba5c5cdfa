/*
 * Builds and tears down the hostile-owner scene. Make allocates every object as
 * deleted_watch::Watched<T> and records it with a name in m_made, so tests can later check each
 * one was deleted. The constructor makes the owner window, sets the options, builds the menu bar
 * with two popups, the tool bar and the field bar, lays them out and sets m_ready. The manager
 * lives on the heap behind a reference so DeleteManager can delete it early; m_managerDeleted then
 * guards every later use of manager in the destructor, FindById, ManagerBarOf and Settle.
 */
#include "tests/toolkit/commandbars/host/hostile_scene.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/control_selector.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

namespace bar_host
{
template <class T> T* HostileScene::Make(const char* name)
{
    // The scene keeps only this raw pointer and takes no reference; whoever it is inserted into
    // holds the object.
    T* object = new deleted_watch::Watched<T>;
    m_made.push_back({object, name});
    return object;
}

// The manager is created with new and bound to the reference; the scene deletes it unless
// DeleteManager already did.
HostileScene::HostileScene() : manager(*new CQTKCommandBars)
{
    // If the owner window cannot be made, no bar exists and m_ready stays FALSE.
    if (!owner.CreateOwner(40, 40, 560, 260))
        return;
    options.KeyboardTips = TRUE;
    options.PopupAnimation = 5;   // none: a popup is open as soon as it is asked to be
    // The site handles none of the scene's commands: they stay enabled all the same.
    options.DisableIfNoHandler = FALSE;
    manager.Options = &options;
    manager.SiteWindow = &owner;

    menuBar = Make<CQTKMenuBar>("menu bar");
    AddBar(menuBar, L"Menu Bar", 1);
    file = AddPopup(menuBar, kHostileFile, L"&File", filePopup, "File", "File popup");
    open = AddButton(filePopup, kHostileOpen, L"&Open", "Open");
    AddButton(filePopup, kHostileClose, L"&Close", "Close");
    // Torn off, the menu floats the tool bar again (the manager's bar with that id).
    filePopup->TearOffPopup = TRUE;
    // 2 is the BarID AddBar gives the tool bar further down.
    filePopup->TearOffId = 2;
    filePopup->TearOffCaption = L"Tools";
    edit = AddPopup(menuBar, kHostileEdit, L"&Edit", editPopup, "Edit", "Edit popup");
    AddButton(editPopup, kHostileCopy, L"Cop&y", "Copy");
    gallery = Make<CQTKControlGallery>("gallery");
    editPopup->GetControls()->InsertWithId(gallery, kHostileGallery);
    // Six 30-px items across plus 4 px, two rows high: 184 by 60.
    gallery->Width = 6 * 30 + 4;
    gallery->Height = 2 * 30;
    gallery->ShowScrollBar = FALSE;
    // The item collection is reference counted; the scene drops its creation reference once the
    // action has it.
    auto* items = new CQTKControlGalleryItems;
    items->ItemSize = CSize(30, 30);
    for (int i = 0; i < 6; ++i)
        items->AddItem(i + 1, L"Item");
    // The action is looked up or made by the gallery's id, so the gallery and its items meet
    // through the manager.
    CQTKControlAction* action = manager.EnsureAction(kHostileGallery);
    action->SetGalleryItems(items);
    items->InternalRelease();
    gallery->SetAction(action);
    selector = Make<CQTKControlSelector>("selector");
    selector->ItemSize = CSize(16, 16);
    editPopup->GetControls()->InsertWithId(selector, kHostileSelector);

    toolBar = Make<CQTKToolBar>("tool bar");
    AddBar(toolBar, L"Tools", 2);
    alpha = AddButton(toolBar, kHostileAlpha, L"&Alpha", "Alpha");
    beta = AddButton(toolBar, kHostileBeta, L"&Beta", "Beta");
    AddButton(toolBar, kHostileGamma, L"&Gamma", "Gamma");

    fieldBar = Make<CQTKToolBar>("field bar");
    AddBar(fieldBar, L"Inputs", 3);
    field = Make<CQTKControlEdit>("edit box");
    fieldBar->GetControls()->InsertWithId(field, kHostileField);
    field->Width = 120;
    combo = Make<CQTKControlComboBox>("combo box");
    fieldBar->GetControls()->InsertWithId(combo, kHostileCombo);
    combo->Width = 140;
    // When the combo's command bar is not a combo list the combo simply gets no strings.
    if (auto* list = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, combo->GetCommandBar()))
        for (LPCWSTR item : {L"North", L"South", L"East", L"West"})
            list->AddString(item);

    // The menu bar takes the site's menu keys; the site lays the bars out along its top.
    if (!menuBar->LoadMenuBar(0))
        return;
    manager.RecalcFrameLayout(FALSE);
    PumpMessages();
    // Ready only when all three bars have windows and the tool bar is visible after layout.
    m_ready = menuBar->m_hWnd && toolBar->m_hWnd && fieldBar->m_hWnd && ::IsWindowVisible(toolBar->m_hWnd);
}

HostileScene::~HostileScene()
{
    // Settle runs while the manager may still be alive, before it is deleted.
    Settle();
    // The owner's hooks are cleared so nothing calls a test's lambdas while the scene goes.
    owner.answer = nullptr;
    owner.route = nullptr;
    if (!m_managerDeleted)
        delete &manager;
}

void HostileScene::DeleteManager()
{
    // A second call does nothing, so the manager is deleted once at most.
    if (m_managerDeleted)
        return;
    m_managerDeleted = TRUE;
    delete &manager;
}

// Wires the bar to the manager and the owner, places it at the top, hands it to the manager, then
// creates its window on the owner; answers the same bar.
CQTKToolBar* HostileScene::AddBar(CQTKToolBar* pBar, LPCWSTR lpszTitle, UINT nId)
{
    pBar->CommandBars = &manager;
    pBar->SiteWindow = &owner;
    pBar->OwnerWindow = &owner;
    pBar->Title = lpszTitle;
    pBar->BarID = nId;
    pBar->Position = qtkBarTop;
    manager.Bars.Add(pBar);   // the manager takes the creation reference
    pBar->CreateToolBar(&owner, FALSE);
    return pBar;
}

// Inserted before the caption is assigned; the bar's controls hold the button.
CQTKControl* HostileScene::AddButton(CQTKCommandBar* pBar, int nId, LPCWSTR lpszCaption, const char* name)
{
    CQTKControl* button = Make<CQTKControlButton>(name);
    pBar->GetControls()->InsertWithId(button, nId);
    button->AssignCaption(lpszCaption);
    return button;
}

// The popup bar is watched too and is handed to the control, which keeps it alive after the
// release below.
CQTKControlPopup* HostileScene::AddPopup(CQTKCommandBar* pBar, int nId, LPCWSTR lpszCaption, CQTKPopupBar*& pPopup,
                                         const char* name, const char* popupName)
{
    CQTKControlPopup* control = Make<CQTKControlPopup>(name);
    pPopup = Make<CQTKPopupBar>(popupName);
    pPopup->CommandBars = &manager;
    // The popup's control collection is pointed at the manager as well as the popup bar itself.
    pPopup->GetControls()->SetCommandBars(&manager);
    control->SetCommandBar(pPopup);
    pPopup->InternalRelease();   // the control holds the popup bar
    pBar->GetControls()->InsertWithId(control, nId);
    control->AssignCaption(lpszCaption);
    return control;
}

CQTKControl* HostileScene::MakeButton()
{
    return Make<CQTKControlButton>("supplied button");
}

void HostileScene::Activate()
{
    ::SetForegroundWindow(owner.m_hWnd);
    ::SetFocus(owner.m_hWnd);
    PumpMessages();
}

// Searches two levels only: each manager bar's controls and the controls of the bar directly under
// each control; popups nested deeper are not searched. After DeleteManager it answers null.
CQTKControl* HostileScene::FindById(int nId) const
{
    if (m_managerDeleted)
        return nullptr;
    for (int i = 0; i < manager.GetCount(); ++i) {
        CQTKCommandBar* bar = manager.GetAt(i);
        for (int c = 0; c < bar->ControlCount(); ++c) {
            CQTKControl* control = bar->ControlAt(c);
            if (control->GetID() == nId)
                return control;
            CQTKCommandBar* popup = control->GetCommandBar();
            for (int p = 0; popup && p < popup->ControlCount(); ++p)
                if (popup->ControlAt(p)->GetID() == nId)
                    return popup->ControlAt(p);
        }
    }
    return nullptr;
}

// Also one level deep; a bar not found, or any bar once the manager is deleted, answers itself.
CQTKCommandBar* HostileScene::ManagerBarOf(CQTKCommandBar* pBar) const
{
    if (m_managerDeleted)
        return pBar;
    for (int i = 0; i < manager.GetCount(); ++i) {
        CQTKCommandBar* bar = manager.GetAt(i);
        if (bar == pBar)
            return bar;
        for (int c = 0; c < bar->ControlCount(); ++c)
            if (bar->ControlAt(c)->GetCommandBar() == pBar)
                return bar;
    }
    return pBar;
}

BOOL HostileScene::IsGone(const void* pObject) const
{
    // Null is never counted as gone.
    return pObject && deleted_watch::IsDeleted(pObject);
}

// Releases the mouse capture, closes the thread's tracked popups if a mouse manager exists, ends
// tracking on each bar still tracking and removes keyboard tips, then gives the owner focus and
// pumps.
void HostileScene::Settle()
{
    if (::GetCapture())
        ::ReleaseCapture();
    if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
        mouse->CloseTrackedPopups();
    if (!m_managerDeleted) {
        for (int i = 0; i < manager.GetCount(); ++i)
            if (manager.GetAt(i)->GetTrackingMode() != 0)
                manager.GetAt(i)->SetTrackingMode(0, TRUE, FALSE);
        manager.DestroyKeyboardTips();
    }
    ::SetFocus(owner.m_hWnd);
    PumpMessages();
}
} // namespace bar_host
