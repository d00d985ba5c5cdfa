// What an owner does from inside a notice that a bar or control sends halfway through an operation
// of its own: it takes the control off its bar (the operation goes on without a parent), empties the
// bar while the bar removes one of its controls, or takes a bar from the manager while the manager
// takes it away. Everything the owner takes lives in memory that records any use after its
// deletion; the test holds no reference of its own. Run under WINEDEBUG=warn+heap as well.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using deleted_watch::Watched;
using namespace bar_host;

namespace
{
const UINT kControlSelected = 0x2856;
const UINT kMenuBarTracking = 0x2858;
const UINT kTrackingKey = 0x285A;

class OwnerReentry : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 200)); }
    void TearDown() override
    {
        owner.answer = nullptr;
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
        deleted_watch::ForgetAll();
    }

    template <class T> T* Watch(T* object)
    {
        watched.push_back(object);
        return object;
    }

    // Every object watched was deleted and none was used after its deletion.
    void ExpectAllGoneUntouched()
    {
        for (const void* object : watched)
            EXPECT_TRUE(deleted_watch::IsDeleted(object));
    }

    HostOwner owner;
    std::vector<const void*> watched;
};

// The bar removes its selected control; the selection that goes is announced, and the owner empties
// the bar in its answer. The control is looked up again afterwards, not removed by the index it had.
TEST_F(OwnerReentry, AControlRemovedWhileSelectedWhoseDeselectionEmptiesTheBarIsReleasedOnce)
{
    auto* bar = Watch(new Watched<HostBar>);
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
    std::vector<CQTKControl*> buttons;
    for (LPCWSTR caption : {L"One", L"Two", L"Three"}) {
        CQTKControl* button = Watch(new Watched<CQTKControlButton>);
        bar->GetControls()->InsertWithId(button, 600 + bar->ControlCount());
        button->AssignCaption(caption);
        buttons.push_back(button);
    }
    bar->LayOutAsToolbar(400);
    bar->SetSelected(1, 0);
    ASSERT_EQ(1, bar->SelectedIndex);
    int emptied = 0;
    owner.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == kControlSelected && wParam == 0 && bar->ControlCount() > 0) {
            ++emptied;
            bar->GetControls()->RemoveAllControls();
        }
        return false;
    };
    bar->GetControls()->Remove(buttons[1]);
    owner.answer = nullptr;
    EXPECT_EQ(1, emptied);
    EXPECT_EQ(0, bar->ControlCount());
    for (CQTKControl* button : buttons)
        EXPECT_TRUE(deleted_watch::IsDeleted(button));
    bar->InternalRelease();
    ExpectAllGoneUntouched();
}

// The manager takes a docked toolbar away; laying the site out again lets the site's size handling
// run, and the site takes the same bar from the manager there.
TEST_F(OwnerReentry, ABarTheSiteTakesFromTheManagerWhileTheManagerTakesItIsReleasedOnce)
{
    CommandBarsOptions options;
    CQTKCommandBars manager;
    manager.Options = &options;
    manager.SiteWindow = &owner;
    auto* bar = Watch(new Watched<CQTKToolBar>);
    bar->CommandBars = &manager;
    bar->Position = qtkBarTop;
    manager.Bars.Add(bar);
    ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
    bar->GetControls()->InsertWithId(Watch(new Watched<CQTKControlButton>), 610);
    manager.RecalcFrameLayout(FALSE);
    int again = 0;
    owner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_SIZE && manager.IndexOfBar(bar) >= 0 && again == 0) {
            ++again;
            manager.RemoveCommandBar(bar);
        }
        return false;
    };
    manager.RemoveCommandBar(bar);
    owner.answer = nullptr;
    EXPECT_EQ(1, again) << "the site's size handling ran inside the removal";
    EXPECT_EQ(0, manager.GetCount());
    ExpectAllGoneUntouched();
}

// The pointer leaves a bar over its frame: the selection that goes is announced, and the site lets
// the bar go in its answer; the message's default handling does not run on a bar that is gone.
TEST_F(OwnerReentry, ABarLetGoWhenThePointerLeavesOverItsFrameIsNotTouchedAgain)
{
    auto* bar = Watch(new Watched<HostBar>);
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
    bar->GetControls()->InsertWithId(Watch(new Watched<CQTKControlButton>), 640)->AssignCaption(L"One");
    bar->LayOutAsToolbar(400);
    bar->SetSelected(0, 0);
    ASSERT_EQ(0, bar->SelectedIndex);
    const HWND hWnd = bar->m_hWnd;
    int released = 0;
    owner.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == kControlSelected && wParam == 0 && !released++)
            bar->InternalRelease();
        return false;
    };
    ::SendMessageW(hWnd, WM_NCMOUSEMOVE, HTBORDER, 0);
    owner.answer = nullptr;
    EXPECT_EQ(1, released);
    EXPECT_FALSE(::IsWindow(hWnd));
    ExpectAllGoneUntouched();
}

// A popup control is added to a bar whose owner, asked for the control's popup bar, lets the bar go:
// the caller gets nothing back rather than a control that went with the bar.
TEST_F(OwnerReentry, APopupControlAddedToABarLetGoWhileItsPopupIsAskedForIsNotHandedBack)
{
    auto* bar = Watch(new Watched<HostBar>);
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
    bar->OwnerWindow = &owner;
    int asked = 0;
    owner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == QTK_WM_POPUP_BAR_REQUEST && !asked++)
            bar->InternalRelease();
        return false;
    };
    CQTKControl* added = bar->GetControls()->Add(qtkControlPopup, 0);
    owner.answer = nullptr;
    EXPECT_EQ(1, asked);
    EXPECT_EQ(nullptr, added);
    ExpectAllGoneUntouched();
}

// A popup control is added to the menu bar's controls; asked for its popup bar, the owner switches to
// another document's menu, so that the menu bar lets the collection go into its per-document map,
// which keeps it. Nothing was taken away: the control is added and handed back, and it is there
// when the first document's menu comes back.
TEST_F(OwnerReentry, APopupControlAddedWhileTheOwnerSwitchesDocumentMenusStaysInTheMenuItWasAddedTo)
{
    CommandBarsOptions options;
    CQTKCommandBars manager;
    manager.Options = &options;
    manager.SiteWindow = &owner;
    manager.CustomizeAllowed = TRUE;
    auto* menuBar = Watch(new Watched<CQTKMenuBar>);
    menuBar->CommandBars = &manager;
    menuBar->SiteWindow = &owner;
    menuBar->OwnerWindow = &owner;
    manager.Bars.Add(menuBar);
    menuBar->CurrentMenuId = 100;
    menuBar->GetControls()->InsertWithId(Watch(new Watched<CQTKControlButton>), 650)->AssignCaption(L"One");
    CQTKControls* first = menuBar->GetControls();
    CMenu other;
    other.CreatePopupMenu();
    other.AppendMenu(MF_STRING, 660, L"Other");
    // Both documents were shown once: the map keeps the first document's controls as well.
    menuBar->SwitchMDIMenu(200, &other);
    menuBar->SwitchMDIMenu(100, nullptr);
    ASSERT_EQ(first, menuBar->GetControls());
    int asked = 0;
    owner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == QTK_WM_POPUP_BAR_REQUEST && !asked++)
            menuBar->SwitchMDIMenu(200, &other);
        return false;
    };
    CQTKControl* added = first->Add(qtkControlPopup, 651);
    owner.answer = nullptr;
    EXPECT_EQ(1, asked);
    ASSERT_NE(nullptr, added) << "the control went although its collection stayed in the menu map";
    EXPECT_NE(first, menuBar->GetControls()) << "the second document's menu is shown";
    menuBar->SwitchMDIMenu(100, nullptr);
    ASSERT_EQ(first, menuBar->GetControls());
    EXPECT_EQ(added, first->FindById(651));
    manager.RemoveCommandBar(menuBar);
    ExpectAllGoneUntouched();
}

// An owner window that goes, window and object, when it hears that a control ran, without answering
// the notice: the control does not route the command through the object that went.
class OwnerThatGoes : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QTK_WM_CONTROL_NOTIFY && !going) {
            going = true;
            DestroyWindow();
            delete this;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool going = false;
};

TEST_F(OwnerReentry, AControlWhoseOwnerGoesInTheExecuteNoticeRoutesNothingThroughIt)
{
    auto* goes = Watch(new Watched<OwnerThatGoes>);
    ASSERT_TRUE(goes->CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE, 40, 300, 400, 60, nullptr,
                               nullptr));
    const HWND hGoes = goes->m_hWnd;
    // The bar sits on its owner and loses its window with it; the test keeps the bar object.
    auto* bar = Watch(new Watched<HostBar>);
    ASSERT_TRUE(bar->CreateChild(goes, CRect(0, 0, 400, 30)));
    bar->OwnerWindow = goes;
    CQTKControl* button = bar->GetControls()->InsertWithId(Watch(new Watched<CQTKControlButton>), 660);
    button->Execute();
    EXPECT_TRUE(deleted_watch::IsDeleted(goes));
    EXPECT_FALSE(::IsWindow(hGoes));
    bar->OwnerWindow = nullptr;
    bar->InternalRelease();
    ExpectAllGoneUntouched();
}

// A letter typed while a toolbar tracks finds its control; the selection notice makes the owner take
// another control away, so that the letter's index names a different one: the control found runs,
// not the one now at its place.
TEST_F(OwnerReentry, ALetterRunsTheControlItFoundWhenTheSelectionNoticeMovesIt)
{
    auto* bar = Watch(new Watched<HostBar>);
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
    bar->OwnerWindow = &owner;
    std::vector<CQTKControl*> buttons;
    for (LPCWSTR caption : {L"&Alpha", L"&Beta", L"&Gamma"}) {
        CQTKControl* button = Watch(new Watched<CQTKControlButton>);
        bar->GetControls()->InsertWithId(button, 630 + bar->ControlCount());
        button->AssignCaption(caption);
        buttons.push_back(button);
    }
    bar->LayOutAsToolbar(400);
    ::SetForegroundWindow(owner.m_hWnd);
    ::SetFocus(owner.m_hWnd);
    PumpMessages();
    ASSERT_TRUE(bar->SetTrackingMode(1, TRUE, TRUE));
    owner.Forget();
    int taken = 0;
    owner.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == kControlSelected && wParam == (WPARAM)buttons[1] && !taken++)
            bar->GetControls()->Remove(buttons[0]);
        return false;
    };
    Key('B');
    PumpFor(150);
    owner.answer = nullptr;
    EXPECT_EQ(1, taken);
    std::vector<int> commands;
    for (const Received& received : owner.Of(WM_COMMAND))
        commands.push_back(LOWORD(received.wParam));
    EXPECT_EQ(std::vector<int>{631}, commands) << "Beta runs, not Gamma that took its place";
    bar->SetTrackingMode(0, TRUE, FALSE);
    bar->InternalRelease();
    PumpMessages();
    ExpectAllGoneUntouched();
}

// A letter typed while a toolbar tracks goes to the site first (0x285A), with the bar held. The site
// lets go of a reference there: an extra one the application kept of its own leaves the bar to its
// creator, still shown and tracking, and the key is answered (Beta's letter runs Beta); the
// creator's only one leaves nothing but the library's holds, the bar has gone with the key, which
// runs no command, and the bar is deleted once they end.
TEST_F(OwnerReentry, AKeyIsAnsweredUnlessTheSiteLetsGoOfTheTrackingBarsLastReference)
{
    const struct
    {
        const char* name;
        bool extraReference;   // the application holds one of its own besides the creator's
        std::vector<int> commands;
    } cases[] = {
        {"an extra reference of the application's", true, {641}},
        {"the creator's only reference", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        watched.clear();
        auto* bar = Watch(new Watched<HostBar>);
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
        bar->OwnerWindow = &owner;
        for (LPCWSTR caption : {L"&Alpha", L"&Beta", L"&Gamma"})
            bar->GetControls()->InsertWithId(Watch(new Watched<CQTKControlButton>), 640 + bar->ControlCount())
                ->AssignCaption(caption);
        bar->LayOutAsToolbar(400);
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetFocus(owner.m_hWnd);
        PumpMessages();
        ASSERT_TRUE(bar->SetTrackingMode(1, TRUE, TRUE));
        if (c.extraReference)
            bar->InternalAddRef();
        owner.Forget();
        int released = 0;
        owner.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == kTrackingKey && lParam == (LPARAM)bar && !released++)
                bar->InternalRelease();
            return false;
        };
        Key('B');
        // The key is answered inside the dispatch that reached the site.
        EXPECT_TRUE(PumpUntil([&] { return released > 0; }, 5000));
        owner.answer = nullptr;
        EXPECT_EQ(1, released);
        std::vector<int> commands;
        for (const Received& received : owner.Of(WM_COMMAND))
            commands.push_back(LOWORD(received.wParam));
        EXPECT_EQ(c.commands, commands);
        if (c.extraReference) {
            ASSERT_FALSE(deleted_watch::IsDeleted(bar));
            bar->SetTrackingMode(0, TRUE, FALSE);
            bar->InternalRelease();
        }
        PumpMessages();
        ExpectAllGoneUntouched();
        deleted_watch::ForgetAll();
    }
}

// A press, a hover or a selection whose first notice makes the owner take the control off its bar:
// the rest of the operation finds no parent and stops, without touching the control once it goes.
TEST_F(OwnerReentry, AControlTakenOffItsBarAtTheFirstNoticeOfAnOperationStopsThere)
{
    enum Subject
    {
        Button,
        Edit,
        Gallery
    };
    struct Case
    {
        const char* name;
        Subject subject;
        BOOL openPopup;     // the bar's popup is open when the operation starts
        BOOL menuBar;       // the bar is a menu bar (its tracking is announced)
        UINT notice;        // the notice at which the owner takes the control away
        std::function<void(CQTKControl*, CQTKCommandBar*)> operation;
    } cases[] = {
        {"the hover closing another control's popup", Button, TRUE, FALSE, QTK_WM_POPUP_CLOSED,
         [](CQTKControl* control, CQTKCommandBar*) { control->OnMouseHover(); }},
        {"a drag over it closing another control's popup", Button, TRUE, FALSE, QTK_WM_POPUP_CLOSED,
         [](CQTKControl* control, CQTKCommandBar*) {
             DROPEFFECT effect = DROPEFFECT_NONE;
             control->OnCustomizeDragOver(control, control->GetRect().CenterPoint(), effect);
         }},
        {"a customise drag closing another control's popup", Button, TRUE, FALSE, QTK_WM_POPUP_CLOSED,
         [](CQTKControl* control, CQTKCommandBar*) { control->CustomizeStartDrag(control->GetRect().CenterPoint()); }},
        {"accessibility selecting it on a menu bar", Button, FALSE, TRUE, kMenuBarTracking,
         [](CQTKControl* control, CQTKCommandBar*) {
             VARIANT self;
             self.vt = VT_I4;
             self.lVal = CHILDID_SELF;
             control->AccessibleSelect(SELFLAG_TAKEFOCUS, self);
         }},
        {"a press on the gallery closing another control's popup", Gallery, TRUE, FALSE, QTK_WM_POPUP_CLOSED,
         [](CQTKControl* control, CQTKCommandBar*) {
             control->OnClick(FALSE, control->GetRect().TopLeft() + CPoint(10, 10));
         }},
        {"a press on the box's buddy button", Edit, FALSE, FALSE, kControlSelected,
         [](CQTKControl* control, CQTKCommandBar*) {
             auto* box = static_cast<CQTKControlEdit*>(control);
             box->OnClick(FALSE, box->BuddyButtonRect().CenterPoint());
         }},
        {"a press on the box's spin buttons", Edit, FALSE, FALSE, kControlSelected,
         [](CQTKControl* control, CQTKCommandBar*) {
             auto* box = static_cast<CQTKControlEdit*>(control);
             box->OnClick(FALSE, box->SpinButtonsRect().TopLeft() + CPoint(2, 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watched.clear();
        auto* bar = Watch(new Watched<HostBar>);
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 460, 40)));
        bar->Type = c.menuBar ? qtkBarTypeMenuBar : qtkBarTypeNormal;
        // First another control with a popup, then the subject.
        auto* menu = Watch(new Watched<CQTKControlPopup>);
        auto* popup = Watch(new Watched<CQTKPopupBar>);
        menu->SetCommandBar(popup);
        popup->InternalRelease();
        popup->GetControls()->InsertWithId(Watch(new Watched<CQTKControlButton>), 621)->AssignCaption(L"Item");
        bar->GetControls()->InsertWithId(menu, 620);
        menu->AssignCaption(L"Menu");
        CQTKControl* subject = nullptr;
        CQTKControlGalleryItems* items = nullptr;
        ControlActionList actions;
        switch (c.subject) {
        case Button:
            subject = Watch(new Watched<CQTKControlButton>);
            break;
        case Edit: {
            auto* box = Watch(new Watched<CQTKControlEdit>);
            box->Width = 140;
            box->SetShowSpinButtons(TRUE);
            box->SetBuddyButtonId(623);
            subject = box;
            break;
        }
        case Gallery: {
            auto* gallery = Watch(new Watched<CQTKControlGallery>);
            gallery->Width = 4 * 30 + 4;
            gallery->Height = 30;
            gallery->ShowScrollBar = FALSE;
            items = new CQTKControlGalleryItems;
            items->ItemSize = CSize(30, 30);
            for (int i = 0; i < 4; ++i)
                items->AddItem(i + 1, L"Item");
            CQTKControlAction* action = actions.AddAction(622, new CQTKControlAction(&actions));
            action->SetGalleryItems(items);
            items->InternalRelease();
            gallery->SetAction(action);
            subject = gallery;
            break;
        }
        }
        bar->GetControls()->InsertWithId(subject, 622);
        subject->AssignCaption(L"Subject");
        bar->LayOutAsToolbar(460);
        if (c.openPopup) {
            ASSERT_TRUE(bar->SetPopupIndex(0, FALSE));
            ASSERT_TRUE(menu->IsPopupOpen());
        }
        int taken = 0;
        owner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (!taken && message == c.notice && subject->GetControls()) {
                ++taken;
                subject->GetControls()->Remove(subject);
            }
            return false;
        };
        c.operation(subject, bar);
        owner.answer = nullptr;
        EXPECT_EQ(1, taken) << "the operation sent the notice";
        EXPECT_TRUE(deleted_watch::IsDeleted(subject));
        if (::GetCapture())
            ::ReleaseCapture();
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        bar->SetTrackingMode(0, TRUE, FALSE);
        bar->InternalRelease();
        PumpMessages();
        ExpectAllGoneUntouched();
        deleted_watch::ForgetAll();
    }
}
} // namespace
