// The control collection: creation by type and id (with the interim classes), strings from the
// prompt resources, keyboard order searches, removal, and the layouts run through a bar with a
// paint-manager double of fixed separator size and controls of fixed size.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/themes/office2000_theme.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
// The classic theme with a separator of a fixed size, so that layouts do not depend on metrics.
class FixedSeparatorTheme : public CQTKCommandBarsOffice2000Theme
{
public:
    CSize DrawCommandBarSeparator(CDC*, CQTKCommandBar*, CQTKControl*, BOOL) override { return CSize(6, 8); }
};

// A control of a fixed measured size.
class FixedControl : public CQTKControl
{
public:
    explicit FixedControl(CSize size) : m_size(size) {}
    CSize MeasureSize(CDC*) override { return m_size; }
    CSize m_size;
};

class ControlsTest : public ::testing::Test
{
protected:
    ControlsTest()
    {
        EnsureToolkitServices();
        bar = new CQTKCommandBar();
        theme = new FixedSeparatorTheme();
        bar->SetPaintManager(theme);
        theme->InternalRelease();
        controls = bar->GetControls();
    }
    ~ControlsTest() override { bar->InternalRelease(); }

    FixedControl* AddFixed(int id, int cx, int cy, bool group = false)
    {
        FixedControl* control = new FixedControl(CSize(cx, cy));
        control->Type = qtkControlButton;
        controls->InsertWithId(control, id);
        control->SetBeginGroup(group);
        return control;
    }

    CQTKCommandBar* bar = nullptr;
    FixedSeparatorTheme* theme = nullptr;
    CQTKControls* controls = nullptr;
};
} // namespace

TEST_F(ControlsTest, AddMakesTheClassOfEachType)
{
    struct Case
    {
        int type;
        int id;
        BOOL temporary;
        CRuntimeClass* made;   // null: nothing made
    };
    // Buttons, popups, combo boxes, edits, custom controls, labels, check boxes and radio buttons
    // have their classes; the reserved list ids make their placeholders (a temporary recent-file
    // id is a button); types outside 1..11 never make one.
    const Case cases[] = {
        {1, 35003, TRUE, RUNTIME_CLASS(CQTKControlButton)}, {1, 35003, FALSE, RUNTIME_CLASS(CQTKControlRecentFileList)},
        {1, 35000, FALSE, RUNTIME_CLASS(CQTKControlWindowList)},
        {1, 35002, FALSE, RUNTIME_CLASS(CQTKControlWorkspaceActions)}, {1, 35001, FALSE, RUNTIME_CLASS(CQTKControlButton)},
        {1, 59392, FALSE, RUNTIME_CLASS(CQTKControlToolbars)}, {1, 200, FALSE, RUNTIME_CLASS(CQTKControlButton)},
        {8, 200, FALSE, RUNTIME_CLASS(CQTKControlLabel)}, {9, 200, FALSE, RUNTIME_CLASS(CQTKControlCheckBox)},
        {11, 200, FALSE, RUNTIME_CLASS(CQTKControlRadioButton)},
        {2, 200, FALSE, RUNTIME_CLASS(CQTKControlPopup)},   {3, 200, FALSE, RUNTIME_CLASS(CQTKControlPopup)},
        {4, 0, FALSE, RUNTIME_CLASS(CQTKControlPopup)},     {7, 200, FALSE, RUNTIME_CLASS(CQTKControlCustom)},
        {5, 200, FALSE, RUNTIME_CLASS(CQTKControlComboBox)}, {6, 200, FALSE, RUNTIME_CLASS(CQTKControlEdit)},
        {0, 200, FALSE, nullptr},
        {12, 200, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.id);
        const int before = controls->GetCount();
        CQTKControl* control = controls->Add(c.type, c.id, L"param", -1, c.temporary);
        EXPECT_EQ(c.made != nullptr, control != nullptr);
        if (!control) {
            EXPECT_EQ(before, controls->GetCount());
            continue;
        }
        EXPECT_EQ(c.made, control->GetRuntimeClass());
        EXPECT_EQ(c.type, control->GetType());
        EXPECT_EQ(c.id, control->GetID());
        EXPECT_EQ(c.temporary, control->Temporary);
        EXPECT_EQ(CString(L"param"), control->Parameter);
        EXPECT_EQ(bar, control->GetParent());
        EXPECT_EQ(before, control->GetIndex());
    }
}

TEST_F(ControlsTest, InsertWithIdTakesTheTextsOfThePromptString)
{
    CQTKControl* open = controls->InsertWithId(new CQTKControl(), ID_HOST_OPEN, L"", 0);
    EXPECT_EQ(CString(L"Opens an existing document"), open->GetDescription());
    EXPECT_EQ(CString(L"Open"), open->GetTooltip());
    EXPECT_EQ(CString(L"&Open"), open->GetCaption());
    // Without a newline the text is tool tip and description at once.
    CQTKControl* save = controls->InsertWithId(new CQTKControl(), ID_HOST_SAVE, L"", 0);
    EXPECT_EQ(CString(L"Save the document"), save->GetTooltip());
    EXPECT_EQ(CString(L"Save the document"), save->GetDescription());
    // An empty caption takes the tool tip.
    CQTKControl* cut = controls->InsertWithId(new CQTKControl(), ID_HOST_CUT);
    EXPECT_EQ(CString(L"Cut"), cut->GetCaption());
    // A reserved bar-part id gets no action either way.
    CQTKControl* expand = controls->InsertWithId(new CQTKControl(), 9150);
    EXPECT_EQ(nullptr, expand->GetAction());
    // Insertion before index 0 puts the later ones first.
    EXPECT_EQ(save, controls->ControlAt(0));
    EXPECT_EQ(open, controls->ControlAt(1));
    EXPECT_EQ(cut, controls->ControlAt(2));
    EXPECT_EQ(cut, controls->FindById(ID_HOST_CUT));
    EXPECT_EQ(save, controls->FindById(-1));
    EXPECT_EQ(nullptr, controls->FindById(4242));
}

TEST_F(ControlsTest, NextVisibleIndexWrapsOnceAndSkipsWhatItIsTold)
{
    for (int i = 0; i < 5; ++i)
        AddFixed(300 + i, 10, 10);
    controls->ControlAt(1)->SetFlags(qtkFlagNoFocus);
    controls->ControlAt(3)->SetHideFlags(qtkHideGeneric);
    controls->ControlAt(4)->Temporary = TRUE;
    struct Case
    {
        int start, direction;
        BOOL skipNoFocus, skipTemporary;
        int expected;
    };
    const Case cases[] = {
        {-1, 1, TRUE, FALSE, 0},  {0, 1, TRUE, FALSE, 2},  {2, 1, TRUE, FALSE, 4},  {2, 1, TRUE, TRUE, 0},
        {0, 1, FALSE, FALSE, 1},  {-1, -1, TRUE, FALSE, 4}, {-1, -1, TRUE, TRUE, 2}, {0, -1, TRUE, TRUE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.direction << " " << c.skipNoFocus << c.skipTemporary);
        EXPECT_EQ(c.expected, controls->FindNextVisibleIndex(c.start, c.direction, c.skipNoFocus, c.skipTemporary));
    }
    // An empty collection has no next control.
    CQTKControls single;
    EXPECT_EQ(-1, single.FindNextVisibleIndex(-1, 1));
}

TEST_F(ControlsTest, RemovalUnbindsAndReleases)
{
    FixedControl* kept = AddFixed(1, 10, 10);
    FixedControl* removed = AddFixed(2, 10, 10);
    removed->InternalAddRef();
    controls->Remove(removed);
    EXPECT_EQ(1, controls->GetCount());
    EXPECT_EQ(nullptr, removed->GetParent());
    EXPECT_EQ(nullptr, removed->GetControls());
    EXPECT_EQ(1, removed->GetRefCount());
    // Removing it again, or a control of no collection, does nothing.
    controls->Remove(removed);
    EXPECT_EQ(1, controls->GetCount());
    removed->InternalRelease();
    EXPECT_EQ(0, kept->GetIndex());
}

TEST_F(ControlsTest, LayoutThroughTheBarCommitsRectanglesAndOverflow)
{
    // 20+20+(6+20)+20 fits 86; the fifth does not.
    AddFixed(1, 20, 22);
    AddFixed(2, 20, 22);
    AddFixed(3, 20, 22, true);
    AddFixed(4, 20, 22);
    AddFixed(5, 20, 22);
    CSize size;
    DWORD mode = QTKLayoutHorizontalDock | QTKLayoutCommit;
    const CRect margins(2, 2, 2, 2);
    controls->CalcDynamicSize(size, nullptr, 100 + 4, mode, margins, 0);
    EXPECT_EQ(CSize(104, 2 + 22 + 8 + 22 + 2), size);
    EXPECT_TRUE(controls->ControlAt(2)->Wrap);
    EXPECT_EQ(CRect(2, 2, 22, 24), controls->ControlAt(0)->GetRect());
    EXPECT_EQ(CRect(2, 32, 22, 54), controls->ControlAt(2)->GetRect());

    mode = QTKLayoutHorizontalDock | QTKLayoutCommit | QTKLayoutHideOverflow;
    controls->CalcDynamicSize(size, nullptr, 100 + 4, mode, margins, 0);
    EXPECT_EQ(0u, controls->ControlAt(3)->GetHideFlags());
    EXPECT_EQ((DWORD)qtkHideWrap, controls->ControlAt(4)->GetHideFlags());
    EXPECT_EQ(QTKLayoutStretch, (int)(mode & QTKLayoutStretch));
    // The overflow flag is taken back once there is room again.
    mode = QTKLayoutHorizontalDock | QTKLayoutCommit | QTKLayoutHideOverflow;
    controls->CalcDynamicSize(size, nullptr, 500, mode, margins, 0);
    EXPECT_EQ(0u, controls->ControlAt(4)->GetHideFlags());

    // No visible control: the empty size plus the margins.
    for (int i = 0; i < controls->GetCount(); ++i)
        controls->ControlAt(i)->SetHideFlags(qtkHideGeneric);
    mode = QTKLayoutHorizontalDock;
    EXPECT_EQ(CSize(23 + 4, 22 + 4), controls->CalcDynamicSize(size, nullptr, 500, mode, margins, 0));
}

TEST_F(ControlsTest, LayoutThroughTheClassicThemeUsesItsSeparator)
{
    // The same row as above with the global classic theme, whose toolbar separator is 6 x 6.
    bar->SetPaintManager(nullptr);
    CQTKPaintManager::SetTheme(0);
    AddFixed(1, 20, 22);
    AddFixed(2, 20, 22);
    AddFixed(3, 20, 22, true);
    AddFixed(4, 20, 22);
    AddFixed(5, 20, 22);
    CSize size;
    DWORD mode = QTKLayoutHorizontalDock | QTKLayoutCommit;
    controls->CalcDynamicSize(size, nullptr, 100 + 4, mode, CRect(2, 2, 2, 2), 0);
    EXPECT_EQ(CSize(104, 2 + 22 + 6 + 22 + 2), size);
    EXPECT_TRUE(controls->ControlAt(2)->Wrap);
    EXPECT_EQ(CRect(2, 30, 22, 52), controls->ControlAt(2)->GetRect());
}

TEST_F(ControlsTest, PopupLayoutReportsWrappedColumns)
{
    bar->Type = qtkBarTypePopup;
    for (int i = 0; i < 4; ++i)
        AddFixed(10 + i, 80, 20);
    CSize size;
    const CRect borders(3, 3, 3, 3);
    controls->CalcPopupSize(size, nullptr, 3 + 60 + 3, 0, borders);
    EXPECT_TRUE(bar->Wrapped);
    EXPECT_TRUE(controls->ControlAt(3)->Wrap);
    EXPECT_EQ(CRect(83, 3, 163, 23), controls->ControlAt(3)->GetRect());
    EXPECT_EQ(CSize(3 + 160 + 3, 3 + 60 + 3), size);

    controls->CalcPopupSize(size, nullptr, 0, 0, borders);
    EXPECT_FALSE(bar->Wrapped);
    EXPECT_EQ(CSize(3 + 80 + 3, 3 + 80 + 3), size);
}

TEST_F(ControlsTest, SavedCopyTellsWhetherTheControlsWereCustomized)
{
    EXPECT_TRUE(controls->IsCustomized());
    controls->Add(qtkControlButton, ID_HOST_OPEN);
    controls->Add(qtkControlButton, ID_HOST_SAVE);
    controls->CreateOriginalControls();
    ASSERT_NE(nullptr, controls->GetOriginalControls());
    EXPECT_TRUE(controls->GetOriginalControls()->IsOriginal);
    EXPECT_EQ(2, controls->GetOriginalControls()->GetCount());
    EXPECT_FALSE(controls->IsCustomized());

    // Temporary controls do not count; a changed or added control does.
    controls->Add(qtkControlButton, ID_HOST_CUT, L"", -1, TRUE);
    EXPECT_FALSE(controls->IsCustomized());
    controls->ControlAt(1)->SetBeginGroup(TRUE);
    EXPECT_TRUE(controls->IsCustomized());
    controls->ControlAt(1)->SetBeginGroup(FALSE);
    controls->Add(qtkControlButton, ID_HOST_PASTE);
    EXPECT_TRUE(controls->IsCustomized());

    // A duplicate carries the non-temporary controls and its own copy of the saved controls.
    CQTKControls* copy = controls->Duplicate(TRUE);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3, copy->GetCount());
    ASSERT_NE(nullptr, copy->GetOriginalControls());
    EXPECT_NE(controls->GetOriginalControls(), copy->GetOriginalControls());
    EXPECT_TRUE(copy->IsEqual(controls));
    copy->InternalRelease();
}

namespace
{
// A bar of a real manager, which owns the actions its controls share.
class ManagerActionsTest : public ::testing::Test
{
protected:
    ManagerActionsTest()
    {
        EnsureToolkitServices();
        manager = new CQTKCommandBars();
        manager->ActionsEnabled = TRUE;
        bar = CQTKPopupBar::CreatePopupBar(manager);
    }
    ~ManagerActionsTest() override
    {
        if (bar)
            bar->InternalRelease();
        delete manager;
    }

    CQTKCommandBars* manager = nullptr;
    CQTKPopupBar* bar = nullptr;
};
} // namespace

TEST_F(ManagerActionsTest, InsertedControlsShareTheActionOfTheirCommand)
{
    struct Case
    {
        const char* name;
        BOOL actionsEnabled;
        int id;
        bool actionMadeBefore;
        bool bound;
    } cases[] = {
        {"command", TRUE, ID_HOST_OPEN, false, true},
        {"bar part", TRUE, 9150, false, false},
        {"placeholder list", TRUE, 35001, false, false},
        {"no command", TRUE, 0, false, false},
        {"actions off", FALSE, ID_HOST_CUT, false, false},
        {"actions off, the command has one", FALSE, ID_HOST_PASTE, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ActionsEnabled = c.actionsEnabled;
        CQTKControlAction* before = c.actionMadeBefore ? manager->EnsureAction(c.id) : nullptr;
        CQTKControl* first = bar->GetControls()->Add(qtkControlButton, c.id);
        CQTKControl* second = bar->GetControls()->Add(qtkControlButton, c.id);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(c.id, first->GetID());
        if (!c.bound) {
            EXPECT_EQ(nullptr, first->GetAction());
            EXPECT_EQ(nullptr, manager->FindAction(c.id));
            continue;
        }
        CQTKControlAction* action = first->GetAction();
        ASSERT_NE(nullptr, action);
        EXPECT_EQ(manager->FindAction(c.id), action);
        if (before) {
            EXPECT_EQ(before, action);
        }
        EXPECT_EQ(action, second->GetAction()) << "one action per command";
        EXPECT_EQ(2, action->GetCount());
        // The texts are the action's, filled from the command's prompt string.
        EXPECT_TRUE(first->Caption.IsEmpty());
        EXPECT_EQ(action->GetCaption(), first->GetCaption());
        EXPECT_FALSE(first->GetCaption().IsEmpty());
        // Disabling the command disables every control that shows it.
        action->SetEnabled(FALSE);
        EXPECT_FALSE(first->ResolveEnabled());
        EXPECT_FALSE(second->ResolveEnabled());
        action->SetEnabled(TRUE);
    }
    EXPECT_EQ(CString(L"&Open"), manager->FindAction(ID_HOST_OPEN)->GetCaption());
}

TEST_F(ManagerActionsTest, AMenuLoadedIntoABarBindsItsCommandsAndGivesEmptyActionsTheMenuText)
{
    HMENU resource = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_HOST_MENU));
    ASSERT_NE(nullptr, resource);
    CMenu file;
    file.Attach(::GetSubMenu(resource, 0));
    ASSERT_TRUE(bar->LoadMenu(&file));
    file.Detach();
    ::DestroyMenu(resource);

    struct Case
    {
        int id;
        const wchar_t* caption;
    } cases[] = {
        // The prompt strings give no caption for these: the menu's text is taken, without the
        // shortcut after the tab.
        {ID_HOST_NEW, L"&New"},
        {ID_HOST_OPEN_MENU, L"&Open"},
        {ID_HOST_CLOSE, L"&Close"},
        {ID_HOST_EXIT, L"E&xit"},
        {ID_HOST_PRINT, L"&Print"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CQTKControl* control = bar->GetControls()->FindById(c.id);
        ASSERT_NE(nullptr, control);
        ASSERT_NE(nullptr, control->GetAction());
        EXPECT_EQ(manager->FindAction(c.id), control->GetAction());
        EXPECT_EQ(CString(c.caption), control->GetAction()->GetCaption());
        EXPECT_EQ(CString(c.caption), control->GetCaption());
    }
    EXPECT_EQ(CString(L"Ctrl+O"), bar->GetControls()->FindById(ID_HOST_OPEN_MENU)->ShortcutTextAuto);
}

// Bars may outlive their manager in their creator's hands: their controls are let go by the
// manager's actions, and what the manager held goes first. Run under WINEDEBUG=warn+heap.
TEST_F(ManagerActionsTest, ControlsOfBarsThatOutliveTheManagerAreUnlinkedFromItsActions)
{
    CQTKControl* kept = bar->GetControls()->Add(qtkControlButton, ID_HOST_OPEN);
    CQTKToolBar* held = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    held->CommandBars = manager;
    manager->Bars.Add(held);   // the manager's reference
    held->InternalAddRef();    // the creator's
    CQTKControl* shared = held->GetControls()->Add(qtkControlButton, ID_HOST_OPEN);
    CQTKToolBar* owned = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    owned->CommandBars = manager;
    manager->Bars.Add(owned);
    owned->GetControls()->Add(qtkControlButton, ID_HOST_OPEN);
    CQTKControlAction* action = manager->FindAction(ID_HOST_OPEN);
    ASSERT_NE(nullptr, action);
    ASSERT_EQ(3, action->GetCount());
    action->SetEnabled(FALSE);

    delete manager;
    manager = nullptr;
    for (CQTKControl* control : {kept, shared}) {
        EXPECT_EQ(nullptr, control->GetAction());
        EXPECT_EQ(1, control->ResolveEnabled()) << "back to its own enabled value";
    }
    EXPECT_EQ(nullptr, held->CommandBars);
    held->InternalRelease();
}
