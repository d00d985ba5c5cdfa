// A hostile owner: for each notice the bars send their owner, an owner that answers it by taking
// away the control the notice names, every control of that bar, the whole bar (from the manager,
// which held the only reference) or, on some roads, the whole manager with every bar, reached by every road that raises the notice: the call
// itself, real clicks, real keys (Enter, letters while tracking, Alt and the chord with a letter),
// keyboard tips and the wheel, and the application's own removal of the selected control. Bars, controls, popup bars, the manager and every
// object the bars make live in memory that records any use after their deletion; the test holds
// no reference of its own. Each row checks that the notice
// came, that what it took away is gone once the road has run, and that nothing the scene made was
// touched after its deletion or left alive at the end. Run under WINEDEBUG=warn+heap as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "tests/toolkit/commandbars/host/hostile_scene.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/control_selector.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using namespace bar_host;

namespace
{
// The site messages whose numbers only the bars' own files name.
const UINT kControlSelected = 0x2856;
const UINT kCustomizeSelection = 0x2857;
const UINT kMenuBarTracking = 0x2858;
const UINT kRightRelease = 0x2859;
const UINT kTrackingKey = 0x285A;

// What the owner takes away when it hears the notice.
enum Doom
{
    TheNamedControl,
    EveryControl,
    TheWholeBar,
    TheWholeManager,
};

// The row's code of kControlSelected for the notice that the selection went (wParam 0), which names
// no control: the control that was selected, on the tool bar.
const UINT kDeselected = 1;

// The bar a notice comes from and the control it names (either may be null).
struct Target
{
    CQTKCommandBar* bar = nullptr;
    CQTKControl* control = nullptr;
};

Target TargetOf(HostileScene& scene, UINT message, WPARAM wParam, LPARAM lParam)
{
    Target target;
    switch (message) {
    case QTK_WM_CONTROL_NOTIFY:
        target.control = reinterpret_cast<NMQTKCONTROL*>(lParam)->pControl;
        break;
    case WM_COMMAND:
        target.control = scene.FindById(LOWORD(wParam));
        break;
    case kControlSelected:
        target.control = reinterpret_cast<CQTKControl*>(wParam);
        // The selection that went: Beta, on the tool bar, while the bar still has it.
        if (!wParam) {
            target.bar = scene.toolBar;
            target.control = scene.toolBar->GetControls()->FindById(kHostileBeta);
        }
        break;
    case kRightRelease:
        target.control = reinterpret_cast<CQTKControl*>(lParam);
        break;
    case kTrackingKey:
    case kMenuBarTracking:
    case QTK_WM_TOOLBAR_VISIBILITY:
    case QTK_WM_POPUP_TORN_OFF: {
        target.bar = reinterpret_cast<CQTKCommandBar*>(message == kTrackingKey ? lParam : wParam);
        const int selected = target.bar->SelectedIndex;
        target.control = target.bar->ControlAt(selected >= 0 ? selected : 0);
        break;
    }
    case QTK_WM_POPUP_OPENING:
    case QTK_WM_POPUP_CLOSED: {
        // A popup names the control it hangs from; the bar is the one that control sits on.
        CQTKPopupBar* popup = reinterpret_cast<CQTKPopupBar*>(lParam);
        target.control = popup->GetParentControl();
        if (!target.control)
            target.bar = popup;
        break;
    }
    case QTK_WM_CONTROL_CREATING:
    case QTK_WM_CONTROL_CREATED: {
        const QTK_CONTROL_CREATION* record = reinterpret_cast<QTK_CONTROL_CREATION*>(lParam);
        target.bar = record->pBar;
        target.control = message == QTK_WM_CONTROL_CREATED ? record->pControl : nullptr;
        break;
    }
    case QTK_WM_POPUP_BAR_REQUEST:
        target.bar = scene.toolBar;   // the only bar the rows add popup controls to
        break;
    case kCustomizeSelection:
        target.control = scene.manager.GetCustomizeSelection();
        break;
    default:
        break;
    }
    if (target.control && !target.bar)
        target.bar = target.control->GetParent();
    return target;
}

// Takes away what the doom names; answers the scene's objects that must be gone once the road
// has run.
std::vector<const void*> Carry(HostileScene& scene, Doom doom, const Target& target)
{
    std::vector<const void*> gone;
    switch (doom) {
    case TheNamedControl:
        gone.push_back(target.control);
        target.control->GetControls()->Remove(target.control);
        break;
    case EveryControl: {
        CQTKControls* controls = target.bar->GetControls();
        for (int i = 0; i < controls->GetCount(); ++i)
            gone.push_back(controls->ControlAt(i));
        controls->RemoveAllControls();
        break;
    }
    case TheWholeBar: {
        CQTKCommandBar* top = scene.ManagerBarOf(target.bar);
        gone.push_back(top);
        scene.manager.RemoveCommandBar(top);
        break;
    }
    case TheWholeManager:
        for (int i = 0; i < scene.manager.GetCount(); ++i)
            gone.push_back(scene.manager.GetAt(i));
        scene.DeleteManager();
        break;
    }
    return gone;
}

// --- real input ---------------------------------------------------------------------------------

// Moves the pointer and waits until it is there: a press sent before the move is applied lands
// where the pointer was.
void PointAt(POINT screen)
{
    SendMouseMove(screen);
    PumpUntil(
        [&] {
            POINT now = {};
            ::GetCursorPos(&now);
            return now.x == screen.x && now.y == screen.y;
        },
        500);
    PumpFor(20);
}

void ClickAt(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP)
{
    PointAt(screen);
    // Both at once: a press starts a click loop that waits for the release in the queue.
    SendMouseButton(down);
    SendMouseButton(up);
    PumpFor(60);
}

void Click(CQTKControl* control)
{
    ClickAt(ScreenCentreOf(control));
}

POINT EmptySitePoint(HostileScene& scene)
{
    CRect client;
    scene.owner.GetClientRect(&client);
    POINT point = {client.right - 20, client.bottom - 20};
    scene.owner.ClientToScreen(&point);
    return point;
}

int IndexOf(CQTKControl* control)
{
    return control->GetIndex();
}

// --- roads: a preparation the owner does not yet answer, then the step that raises the notice ----

typedef void (*Step)(HostileScene&);

void Nothing(HostileScene&) {}

void AlphaExecutes(HostileScene& scene) { scene.alpha->Execute(); }
void ClickAlpha(HostileScene& scene) { Click(scene.alpha); }
void RightClickOpen(HostileScene& scene) { ClickAt(ScreenCentreOf(scene.open), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
void HoverAlpha(HostileScene& scene)
{
    PointAt(EmptySitePoint(scene));
    PointAt(ScreenCentreOf(scene.alpha));
    PumpFor(40);
}
void SelectBeta(HostileScene& scene) { scene.toolBar->SetSelected(IndexOf(scene.beta), 0); }
void ToolBarTakesKeys(HostileScene& scene) { scene.manager.ActivateBar(scene.toolBar, 0); }
void ToolBarShowsTips(HostileScene& scene)
{
    scene.manager.ActivateBar(scene.toolBar, 0);
    scene.manager.ShowKeyboardTips(scene.toolBar, 1);
}
void PressEnter(HostileScene&) { Key(VK_RETURN); PumpFor(80); }
void PressRight(HostileScene&) { Key(VK_RIGHT); PumpFor(80); }
void PressDown(HostileScene&) { Key(VK_DOWN); PumpFor(80); }
void PressEscape(HostileScene&) { Key(VK_ESCAPE); PumpFor(80); }
void PressB(HostileScene&) { Key('B'); PumpFor(80); }
void PressF(HostileScene&) { Key('F'); PumpFor(80); }
void PressF4(HostileScene&) { Key(VK_F4); PumpFor(120); }
void WheelDown(HostileScene&) { Wheel(-WHEEL_DELTA); PumpFor(80); }
void AltAlone(HostileScene&) { Key(VK_MENU); PumpFor(120); }
void AltThenFThenO(HostileScene&)
{
    Key(VK_MENU);
    PumpFor(120);
    Key('F');
    PumpFor(120);
    Key('O');
    PumpFor(120);
}
void AltFChordThenO(HostileScene&)
{
    SendKey(VK_MENU, FALSE);
    SendKey('F', FALSE);
    SendKey('F', TRUE);
    SendKey(VK_MENU, TRUE);
    PumpFor(150);
    Key('O');
    PumpFor(120);
}
void AltThenF(HostileScene&)
{
    Key(VK_MENU);
    PumpFor(120);
    Key('F');
    PumpFor(120);
}
void MenuBarTracks(HostileScene& scene) { scene.menuBar->SetTrackingMode(1, TRUE, TRUE); }
void MenuBarTakesKeys(HostileScene& scene) { scene.manager.ActivateBar(scene.menuBar, 0); }
void MenuBarShowsTips(HostileScene& scene)
{
    scene.manager.ActivateBar(scene.menuBar, 0);
    scene.manager.ShowKeyboardTips(scene.menuBar, 1);
}
void OpenFile(HostileScene& scene)
{
    scene.menuBar->SetPopupIndex(IndexOf(scene.file), TRUE);
    PumpUntil([&] { return scene.IsGone(scene.file) || scene.file->IsPopupOpen(); }, 1000);
}
void ClickFile(HostileScene& scene)
{
    Click(scene.file);
    PumpUntil([&] { return scene.IsGone(scene.file) || scene.file->IsPopupOpen(); }, 1000);
}
void ClickOpen(HostileScene& scene) { Click(scene.open); }
void ClickOutside(HostileScene& scene) { ClickAt(EmptySitePoint(scene)); }
void CloseTrackedPopups(HostileScene&) { QTKThreadMouseManager()->CloseTrackedPopups(); }
void OpenEdit(HostileScene& scene)
{
    scene.menuBar->SetPopupIndex(IndexOf(scene.edit), FALSE);
    PumpUntil([&] { return scene.IsGone(scene.edit) || scene.edit->IsPopupOpen(); }, 1000);
    PumpFor(60);
}
// The pointer first rests on the popup's first item: a move onto a point it already rests on is
// no move (a row before may have left it there).
void PointAtFirstItemOf(CQTKCommandBar* popup)
{
    PointAt(ScreenCentreOf(popup->ControlAt(0)));
}

void HoverGallery(HostileScene& scene)
{
    // Everything the moves need is read first: the first move may already take the gallery.
    CRect item = scene.gallery->GetItemRect(1);
    scene.editPopup->ClientToScreen(&item);
    PointAtFirstItemOf(scene.editPopup);
    PointAt(item.CenterPoint());
    PumpFor(60);
}
void OpenEditAndHoverGallery(HostileScene& scene)
{
    OpenEdit(scene);
    HoverGallery(scene);
}
void ClickGallery(HostileScene& scene)
{
    CRect item = scene.gallery->GetItemRect(1);
    scene.editPopup->ClientToScreen(&item);
    ClickAt(item.CenterPoint());
}
void HoverSelector(HostileScene& scene)
{
    CRect cells = scene.selector->GetRect();
    scene.editPopup->ClientToScreen(&cells);
    PointAtFirstItemOf(scene.editPopup);
    PointAt(CPoint(cells.left + 20, cells.top + 20));
    PumpFor(60);
}
void HideToolBar(HostileScene& scene) { scene.toolBar->SetVisible(FALSE); }
void LoadMenuIntoToolBar(HostileScene& scene)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, kHostileGamma + 10, L"&One");
    ::AppendMenuW(menu, MF_STRING, kHostileGamma + 11, L"&Two");
    ::AppendMenuW(menu, MF_STRING, kHostileGamma + 12, L"T&hree");
    scene.toolBar->LoadMenu(CMenu::FromHandle(menu), TRUE);
    ::DestroyMenu(menu);
}
void TearOffFile(HostileScene& scene)
{
    CRect gripper = scene.filePopup->TearOffGripperRect;
    scene.filePopup->ClientToScreen(&gripper);
    const CPoint from = gripper.CenterPoint();
    PointAt(from);
    // The drag loop runs from the press: the moves and the release come from its own dispatching.
    RunSteps({[=] { MoveTo({from.x + 60, from.y + 80}); }, [=] { MoveTo({from.x + 90, from.y + 120}); },
              [] { Mouse(MOUSEEVENTF_LEFTUP); }},
             60);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    PumpFor(400);
    StopSteps();
}
void LoadToolBarResource(HostileScene& scene) { scene.toolBar->LoadToolBar(IDR_HOST_STANDARD, FALSE); }
void AddPopupControl(HostileScene& scene) { scene.toolBar->GetControls()->Add(qtkControlPopup, 0); }
void ClickIntoField(HostileScene& scene)
{
    Click(scene.field);
    PumpUntil([&] { return scene.IsGone(scene.field) || scene.field->IsFocused(); }, 1000);
}
void TypeX(HostileScene&) { TypeText(L"x"); PumpFor(60); }
void FocusCombo(HostileScene& scene) { scene.combo->SetFocused(TRUE); PumpFor(30); }
// The wheel reaches the windows of the process only with the pointer over one of them.
void FocusComboUnderPointer(HostileScene& scene)
{
    PointAt(ScreenCentreOf(scene.combo));
    FocusCombo(scene);
}
void FocusComboAndOpen(HostileScene& scene)
{
    FocusCombo(scene);
    scene.fieldBar->SetPopupIndex(IndexOf(scene.combo), FALSE);
    PumpUntil([&] { return scene.IsGone(scene.combo) || scene.combo->IsPopupOpen(); }, 1000);
}
void ClickComboButton(HostileScene& scene)
{
    CRect button = scene.combo->GetDropDownButtonRect();
    scene.fieldBar->ClientToScreen(&button);
    ClickAt(button.CenterPoint());
}
void DownThenEnter(HostileScene&)
{
    Key(VK_DOWN);
    PumpFor(80);
    Key(VK_RETURN);
    PumpFor(80);
}
void AllowAltDrag(HostileScene& scene) { scene.manager.CustomizeAllowed = TRUE; }
void RemoveBeta(HostileScene& scene) { scene.toolBar->GetControls()->Remove(scene.beta); }
void AltDragAlpha(HostileScene& scene)
{
    const POINT from = ScreenCentreOf(scene.alpha);
    SendMouseMove(from);
    PumpFor(30);
    SendKey(VK_MENU, FALSE);
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    SendMouseMove({from.x + 6, from.y + 40});
    SendMouseMove({from.x + 12, from.y + 80});
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    SendKey(VK_MENU, TRUE);
    PumpFor(200);
}

// The notices the site heard, for the message of a row whose road raised none of its own.
std::string NoticesHeard(const HostOwner& owner, const std::vector<UINT>& codes)
{
    std::string text;
    for (UINT message = 0x2855; message <= 0x2867; ++message)
        if (size_t count = owner.Of(message).size())
            text += " 0x" + std::to_string(message - 0x2800) + " (" + std::to_string(count) + ")";
    for (UINT code : codes)
        text += " code " + std::to_string(code);
    return text;
}

struct Row
{
    const char* name;
    UINT message;
    UINT code;   // the notification code of QTK_WM_CONTROL_NOTIFY, kDeselected, else 0
    Doom doom;
    Step prepare;
    Step road;
};

// One row per doom for each notice and road.
std::vector<Row> Rows()
{
    struct Road
    {
        const char* name;
        UINT message;
        UINT code;
        Step prepare;
        Step road;
    } roads[] = {
        {"ExecuteCall", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, Nothing, AlphaExecutes},
        {"ExecuteClick", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, Nothing, ClickAlpha},
        {"ExecuteEnter", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, ToolBarTakesKeys, PressEnter},
        {"ExecuteLetter", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, ToolBarTakesKeys, PressB},
        {"ExecuteKeyTip", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, ToolBarShowsTips, PressB},
        {"ExecuteAltLetters", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, Nothing, AltThenFThenO},
        {"ExecuteAltChord", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, Nothing, AltFChordThenO},
        {"ExecuteMenuClick", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, ClickFile, ClickOpen},
        {"ExecuteFieldEnter", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, ClickIntoField, PressEnter},
        {"ExecuteGalleryClick", QTK_WM_CONTROL_NOTIFY, QTK_CN_EXECUTE, OpenEditAndHoverGallery, ClickGallery},
        {"CommandCall", WM_COMMAND, 0, Nothing, AlphaExecutes},
        {"CommandClick", WM_COMMAND, 0, Nothing, ClickAlpha},
        {"CommandAltLetters", WM_COMMAND, 0, Nothing, AltThenFThenO},
        {"SelectedCall", kControlSelected, 0, Nothing, SelectBeta},
        {"SelectedHover", kControlSelected, 0, Nothing, HoverAlpha},
        {"SelectedArrow", kControlSelected, 0, ToolBarTakesKeys, PressRight},
        {"TrackingKeyArrow", kTrackingKey, 0, ToolBarTakesKeys, PressRight},
        {"TrackingKeyTip", kTrackingKey, 0, ToolBarShowsTips, PressB},
        {"MenuTrackingCall", kMenuBarTracking, 0, Nothing, MenuBarTracks},
        {"MenuTrackingAlt", kMenuBarTracking, 0, Nothing, AltAlone},
        {"MenuTrackingClick", kMenuBarTracking, 0, Nothing, ClickFile},
        {"RightReleaseClick", kRightRelease, 0, OpenFile, RightClickOpen},
        {"PopupOpeningCall", QTK_WM_POPUP_OPENING, 0, Nothing, OpenFile},
        {"PopupOpeningClick", QTK_WM_POPUP_OPENING, 0, Nothing, ClickFile},
        {"PopupOpeningAltLetter", QTK_WM_POPUP_OPENING, 0, Nothing, AltThenF},
        {"PopupOpeningKeyTip", QTK_WM_POPUP_OPENING, 0, MenuBarShowsTips, PressF},
        {"PopupOpeningDown", QTK_WM_POPUP_OPENING, 0, MenuBarTakesKeys, PressDown},
        {"PopupClosedEscape", QTK_WM_POPUP_CLOSED, 0, OpenFile, PressEscape},
        {"PopupClosedClickOutside", QTK_WM_POPUP_CLOSED, 0, OpenFile, ClickOutside},
        {"PopupClosedCall", QTK_WM_POPUP_CLOSED, 0, OpenFile, CloseTrackedPopups},
        {"VisibilityCall", QTK_WM_TOOLBAR_VISIBILITY, 0, Nothing, HideToolBar},
        {"CreatedLoad", QTK_WM_CONTROL_CREATED, 0, Nothing, LoadToolBarResource},
        {"CreatedMenu", QTK_WM_CONTROL_CREATED, 0, Nothing, LoadMenuIntoToolBar},
        {"TornOffDrag", QTK_WM_POPUP_TORN_OFF, 0, OpenFile, TearOffFile},
        {"FieldSetFocusClick", QTK_WM_CONTROL_NOTIFY, QTK_CN_EDIT_SETFOCUS, Nothing, ClickIntoField},
        {"FieldChangedTyping", QTK_WM_CONTROL_NOTIFY, QTK_CN_EDIT_CHANGED, ClickIntoField, TypeX},
        {"FieldKillFocusEscape", QTK_WM_CONTROL_NOTIFY, QTK_CN_EDIT_KILLFOCUS, ClickIntoField, PressEscape},
        {"ComboSelChangeWheel", QTK_WM_CONTROL_NOTIFY, QTK_CBN_SELCHANGE, FocusComboUnderPointer, WheelDown},
        {"ComboSelChangeDown", QTK_WM_CONTROL_NOTIFY, QTK_CBN_SELCHANGE, FocusCombo, PressDown},
        {"ComboDropDownF4", QTK_WM_CONTROL_NOTIFY, QTK_CBN_DROPDOWN, FocusCombo, PressF4},
        {"ComboDropDownClick", QTK_WM_CONTROL_NOTIFY, QTK_CBN_DROPDOWN, Nothing, ClickComboButton},
        {"ComboCloseUpEscape", QTK_WM_CONTROL_NOTIFY, QTK_CBN_CLOSEUP, FocusComboAndOpen, PressEscape},
        {"ComboSelEndOkEnter", QTK_WM_CONTROL_NOTIFY, QTK_CBN_SELENDOK, FocusComboAndOpen, DownThenEnter},
        {"ComboKillFocusEscape", QTK_WM_CONTROL_NOTIFY, QTK_CBN_KILLFOCUS, FocusCombo, PressEscape},
        {"GalleryHotItemHover", QTK_WM_CONTROL_NOTIFY, QTK_GN_SELCHANGE, OpenEdit, HoverGallery},
        {"SelectorHover", QTK_WM_CONTROL_NOTIFY, QTK_CN_SELECTOR_CHANGED, OpenEdit, HoverSelector},
        {"CustomizeSelectionAltDrag", kCustomizeSelection, 0, AllowAltDrag, AltDragAlpha},
        // The application's own call, with the tool bar's Beta selected (hot): the selection goes
        // with it. (Emptying, copying over or loading the bar announce no selection.)
        {"RemoveSelectedCall", kControlSelected, kDeselected, SelectBeta, RemoveBeta},
    };
    // Notices that name no control yet take away only the bar's controls or the bar.
    struct Unnamed
    {
        const char* name;
        UINT message;
        Step road;
    } unnamed[] = {
        {"CreatingLoad", QTK_WM_CONTROL_CREATING, LoadToolBarResource},
        {"CreatingMenu", QTK_WM_CONTROL_CREATING, LoadMenuIntoToolBar},
        {"PopupBarRequestAdd", QTK_WM_POPUP_BAR_REQUEST, AddPopupControl},
    };
    // The roads whose owner also deletes the whole manager (as its frame goes).
    const char* const managerRoads[] = {"ExecuteClick", "ExecuteKeyTip", "ExecuteMenuClick", "SelectedHover",
                                        "TrackingKeyArrow", "MenuTrackingClick", "PopupOpeningClick",
                                        "PopupClosedEscape", "FieldKillFocusEscape", "ComboDropDownClick",
                                        "GalleryHotItemHover", "TornOffDrag", "RemoveSelectedCall"};
    auto withManager = [&](const char* name) {
        for (const char* one : managerRoads)
            if (std::string(one) == name)
                return true;
        return false;
    };
    std::vector<Row> rows;
    for (const Road& road : roads) {
        for (Doom doom : {TheNamedControl, EveryControl, TheWholeBar})
            rows.push_back({road.name, road.message, road.code, doom, road.prepare, road.road});
        if (withManager(road.name))
            rows.push_back({road.name, road.message, road.code, TheWholeManager, road.prepare, road.road});
    }
    for (const Unnamed& road : unnamed)
        for (Doom doom : {EveryControl, TheWholeBar})
            rows.push_back({road.name, road.message, 0, doom, Nothing, road.road});
    return rows;
}

std::string RowName(const testing::TestParamInfo<Row>& info)
{
    static const char* const dooms[] = {"RemovesTheControl", "RemovesEveryControl", "RemovesTheBar",
                                        "DeletesTheManager"};
    return std::string(info.param.name) + dooms[info.param.doom];
}

class HostileOwner : public ::testing::TestWithParam<Row>
{
protected:
    void TearDown() override { deleted_watch::ForgetAll(); }
};

TEST_P(HostileOwner, TouchesNothingItTookAway)
{
    const Row& row = GetParam();
    std::vector<HostileScene::Made> made;
    {
        HostileScene scene;
        ASSERT_TRUE(scene.IsReady());
        scene.Activate();
        row.prepare(scene);
        PumpFor(30);

        scene.owner.Forget();
        bool heard = false;
        std::vector<const void*> gone;
        std::vector<UINT> codes;
        scene.owner.answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (message == QTK_WM_CONTROL_NOTIFY && lParam)
                codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            // The owner supplies the controls a bar makes, so that they too are watched.
            if (message == QTK_WM_CONTROL_CREATING && row.message == QTK_WM_CONTROL_CREATED) {
                reinterpret_cast<QTK_CONTROL_CREATION*>(lParam)->pControl = scene.MakeButton();
                result = 1;
                return true;
            }
            if (heard || message != row.message)
                return false;
            if (message == QTK_WM_CONTROL_NOTIFY && (!lParam || reinterpret_cast<NMHDR*>(lParam)->code != row.code))
                return false;
            // The selection notice names a control only when one is selected; the rows of the
            // selection that went hear the notice with none.
            if (message == kControlSelected && (wParam == 0) != (row.code == kDeselected))
                return false;
            if (message == kControlSelected && wParam == 0 && scene.IsGone(scene.toolBar))
                return false;
            const Target target = TargetOf(scene, message, wParam, lParam);
            if ((row.doom == TheNamedControl && !target.control) || !target.bar)
                return false;
            heard = true;
            gone = Carry(scene, row.doom, target);
            return false;
        };
        row.road(scene);
        PumpUntil([&] { return heard; }, 1500);
        PumpFor(60);
        scene.owner.answer = nullptr;
        EXPECT_TRUE(heard) << "the road did not raise the notice; the site heard:" << NoticesHeard(scene.owner, codes);
        made = scene.AllMade();
        for (const void* object : gone)
            for (const HostileScene::Made& one : made)
                if (one.object == object) {
                    EXPECT_TRUE(deleted_watch::IsDeleted(object)) << one.name << " is still alive";
                }
        scene.Settle();
    }
    PumpMessages();
    for (const HostileScene::Made& one : made) {
        EXPECT_TRUE(deleted_watch::IsDeleted(one.object)) << one.name << " outlived the scene";
    }
}

INSTANTIATE_TEST_SUITE_P(Notices, HostileOwner, testing::ValuesIn(Rows()), RowName);

// The tool bar shows its keyboard tips, among them one for each other bar of the manager; the site
// takes one of those bars away when it hears the key that is that bar's tip. The tip of a bar that
// left goes with it: the key activates nothing.
TEST(HostileOwnerTips, TheTipOfABarTheSiteTookAwayActivatesNothing)
{
    std::vector<HostileScene::Made> made;
    {
        HostileScene scene;
        ASSERT_TRUE(scene.IsReady());
        scene.Activate();
        ToolBarShowsTips(scene);
        CQTKKeyboardTip* fieldTip = nullptr;
        for (INT_PTR i = 0; i < scene.manager.KeyboardTips.GetSize(); ++i)
            if (scene.manager.KeyboardTips[i]->Target == scene.fieldBar)
                fieldTip = scene.manager.KeyboardTips[i];
        ASSERT_NE(nullptr, fieldTip);
        ASSERT_EQ(CString(L"I"), fieldTip->TipText);
        int taken = 0;
        scene.owner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message == kTrackingKey && !taken++)
                scene.manager.RemoveCommandBar(scene.fieldBar);
            return false;
        };
        Key('I');
        PumpFor(120);
        scene.owner.answer = nullptr;
        EXPECT_EQ(1, taken);
        EXPECT_TRUE(deleted_watch::IsDeleted(scene.fieldBar));
        EXPECT_EQ(1, scene.toolBar->GetTrackingMode()) << "the tool bar keeps the keyboard";
        made = scene.AllMade();
        scene.Settle();
    }
    PumpMessages();
    for (const HostileScene::Made& one : made)
        EXPECT_TRUE(deleted_watch::IsDeleted(one.object)) << one.name << " outlived the scene";
    deleted_watch::ForgetAll();
}
} // namespace
