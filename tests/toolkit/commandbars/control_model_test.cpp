// The control's model: captions and prompt strings, effective values, copies, customisation
// equality, caption visibility, actions and their sorted list, and creation by class name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"

namespace
{
// Converts a CString to std::wstring so that EXPECT_EQ can compare it with wide literals and print
// both sides when a case fails.
std::wstring S(const CString& s)
{
    return std::wstring(s.GetString());
}

// Releases a command target at the end of a test.
template <class T>
struct Held
{
    // This pointer must be non-null because the destructor calls InternalRelease on it with no
    // check.
    T* p;
    explicit Held(T* object) : p(object) {}
    // The reference is dropped with InternalRelease instead of delete. This is how every control
    // and bar these tests create is handed back.
    ~Held() { p->InternalRelease(); }
    T* operator->() const { return p; }
    T* get() const { return p; }
};

// Controls and bars hold the global paint manager, which needs the toolkit's services.
class ControlModel : public ::testing::Test
{
protected:
    // Runs before each test, so that controls and bars built in the test find the services the
    // global paint manager needs.
    void SetUp() override { EnsureToolkitServices(); }
};
using ControlActions = ControlModel;
using ControlRegistration = ControlModel;

// Only the first tab splits the text. "Print\tCtrl+P\tmore" keeps "Ctrl+P\tmore" as the shortcut,
// text without a tab leaves the shortcut empty, and a leading tab gives an empty caption.
TEST_F(ControlModel, CaptionsSplitOffTheAutomaticShortcutAtTheFirstTab)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* caption;
        const wchar_t* shortcut;
    } cases[] = {
        {L"Open\tCtrl+O", L"Open", L"Ctrl+O"},
        {L"&Save", L"&Save", L""},
        {L"Print\tCtrl+P\tmore", L"Print", L"Ctrl+P\tmore"},
        {L"\tF5", L"", L"F5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.text));
        Held<CQTKControl> control(new CQTKControl);
        control->AssignCaption(c.text);
        EXPECT_EQ(std::wstring(c.caption), S(control->Caption));
        EXPECT_EQ(std::wstring(c.shortcut), S(control->ShortcutTextAuto));
        // ShortcutText is never set here, so ResolveShortcutText must give back the automatic
        // part.
        EXPECT_EQ(std::wstring(c.shortcut), S(control->ResolveShortcutText()));
    }
}

// SetPrompt splits at newlines into description, tool tip, caption and keyboard tip, in that
// order. For "Closes it\nClose\n\nC" the third field is empty, so the caption takes the tool tip
// "Close". A text with no newline fills the first three fields alike.
TEST_F(ControlModel, PromptStringsFillDescriptionTooltipCaptionAndKeyboardTip)
{
    struct Case
    {
        const char* name;
        const wchar_t* presetCaption;
        const wchar_t* prompt;
        const wchar_t* description;
        const wchar_t* tooltip;
        const wchar_t* caption;
        const wchar_t* keyboardTip;
    } cases[] = {
        {"four fields", L"", L"Opens a document\nOpen\n&Open...\nO", L"Opens a document", L"Open", L"&Open...", L"O"},
        {"no newline: tool tip, description and caption alike", L"", L"Refresh", L"Refresh", L"Refresh", L"Refresh",
         L""},
        {"empty caption field takes the tool tip", L"", L"Closes it\nClose\n\nC", L"Closes it", L"Close", L"Close",
         L"C"},
        {"two fields only", L"", L"Saves it\nSave", L"Saves it", L"Save", L"Save", L""},
        {"a caption already set stays", L"Mine", L"Prints\nPrint\nP&rint", L"Prints", L"Print", L"Mine", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<CQTKControl> control(new CQTKControl);
        // This is empty in all but the last case. The "Mine" case shows that SetPrompt leaves a
        // caption that was already set in place.
        control->Caption = c.presetCaption;
        control->SetPrompt(c.prompt);
        EXPECT_EQ(std::wstring(c.description), S(control->DescriptionText));
        EXPECT_EQ(std::wstring(c.tooltip), S(control->TooltipText));
        EXPECT_EQ(std::wstring(c.caption), S(control->Caption));
        EXPECT_EQ(std::wstring(c.keyboardTip), S(control->KeyboardTip));
    }
}

TEST_F(ControlModel, AnIdWithoutPromptStringIsStillAssigned)
{
    Held<CQTKControl> control(new CQTKControl);
    control->Caption = L"Kept";
    // The id has no prompt string, yet Id is still set. The caption set beforehand survives and
    // the tool tip stays empty.
    control->AssignCommandId(31999);
    EXPECT_EQ(31999, control->Id);
    EXPECT_EQ(L"Kept", S(control->Caption));
    EXPECT_EQ(L"", S(control->TooltipText));
}

TEST_F(ControlModel, EffectiveValuesFollowTheActionOnlyWhenAskedTo)
{
    Held<CQTKControl> control(new CQTKControl);
    // The value -1 is stored and returned unchanged while no action is linked.
    control->Enabled = -1;
    control->Checked = -1;
    EXPECT_EQ(-1, control->ResolveEnabled());
    EXPECT_EQ(-1, control->ResolveChecked());

    ControlActionList list;
    // EnsureAction returns the list's action for id 200.
    CQTKControlAction* action = list.EnsureAction(200);
    control->Caption = L"own";
    // Linking copies the action's id into the control, clears the control's caption and leaves
    // Enabled at -1, so the resolved values come from the action.
    control->SetAction(action);
    // Linking hands texts and states to the action.
    EXPECT_EQ(200, control->Id);
    EXPECT_EQ(L"", S(control->Caption));
    EXPECT_EQ(-1, control->Enabled);
    action->AssignCaption(L"From action\tCtrl+A");
    action->SetTooltip(L"Tip of the action");
    action->SetEnabled(FALSE);
    action->SetChecked(TRUE);
    // The action's AssignCaption drops the part after the tab, just as the control's AssignCaption
    // does.
    EXPECT_EQ(L"From action", S(control->GetCaption()));
    EXPECT_EQ(L"Tip of the action", S(control->GetTooltip()));
    EXPECT_EQ(0, control->ResolveEnabled());
    EXPECT_EQ(1, control->ResolveChecked());
    // Once the control's own Enabled is no longer -1, ResolveEnabled returns it instead of the
    // action's FALSE.
    control->Enabled = 1;
    EXPECT_EQ(1, control->ResolveEnabled());

    // Unlinking puts the control's own states back.
    control->SetAction(nullptr);
    // After unlinking, Enabled keeps the 1 set on the control, while Checked goes back to 0
    // instead of the action's 1. The action's count falls to 0.
    EXPECT_EQ(1, control->Enabled);
    EXPECT_EQ(0, control->Checked);
    EXPECT_EQ(0, action->GetCount());
}

// Copy clears the bits 0x02, 0x04, 0x08 and 0x20 of HideFlags and keeps 0x01, 0x10 and 0x40. For
// example, 0x7F becomes 0x51, which is 0x01 | 0x10 | 0x40.
TEST_F(ControlModel, ACopyLeavesThePlacementHideBitsBehind)
{
    struct Case
    {
        DWORD source;
        DWORD copied;
    } cases[] = {
        {0x01, 0x01}, {0x02, 0x00}, {0x04, 0x00}, {0x08, 0x00}, {0x10, 0x10},
        {0x20, 0x00}, {0x40, 0x40}, {0x7F, 0x51},
    };
    for (const Case& c : cases) {
        // Prints the source value, so that a failing case can be told apart from the others.
        SCOPED_TRACE(c.source);
        Held<CQTKControl> source(new CQTKControl);
        source->HideFlags = c.source;
        Held<CQTKControl> copy(new CQTKControl);
        copy->Copy(source.get());
        EXPECT_EQ(c.copied, copy->HideFlags);
    }
}

// Clone gives an object of exactly CQTKControl that carries the id, type, texts, tag, help id,
// width, press interval, submenu flag, checked state and document-template map. IsEqual with the
// source then holds.
TEST_F(ControlModel, ACopyCarriesTheCustomisableState)
{
    Held<CQTKControl> source(new CQTKControl);
    source->Id = 42;
    source->Type = qtkControlButton;
    source->Caption = L"Cut";
    source->ShortcutTextAuto = L"Ctrl+X";
    source->Tag = 77;
    source->HelpId = 9;
    source->Width = 120;
    source->ExecuteOnPressInterval = 100;
    source->CloseSubMenuOnClick = FALSE;
    source->Checked = 1;
    source->DocTemplatesAssigned[5] = TRUE;
    // The clone goes into Held, so the test gives it back with InternalRelease like any control it
    // creates.
    Held<CQTKControl> clone(source->Clone());
    EXPECT_EQ(RUNTIME_CLASS(CQTKControl), clone->GetRuntimeClass());
    EXPECT_EQ(42, clone->Id);
    EXPECT_EQ(L"Cut", S(clone->Caption));
    EXPECT_EQ(L"Ctrl+X", S(clone->ShortcutTextAuto));
    EXPECT_EQ(77, clone->Tag);
    EXPECT_EQ(9, clone->HelpId);
    EXPECT_EQ(120, clone->Width);
    EXPECT_EQ(100, clone->ExecuteOnPressInterval);
    EXPECT_FALSE(clone->CloseSubMenuOnClick);
    EXPECT_EQ(1, clone->Checked);
    BOOL assigned = FALSE;
    // Lookup must find key 5, which shows the entry was copied into the clone's map and was not
    // merely read as a default.
    EXPECT_TRUE(clone->DocTemplatesAssigned.Lookup(5, assigned));
    EXPECT_TRUE(assigned);
    EXPECT_TRUE(clone->IsEqual(source.get()));
}

// Two controls share id, type and caption, and each case changes one field of the second. Tag,
// help id, ShortcutText, keyboard tip, category and hide bit 0x01 keep IsEqual true. Caption, tool
// tip, parameter, hide bit 0x10, width, style, icon id and BeginGroup make it false.
TEST_F(ControlModel, EqualityForCustomisationIgnoresTagHelpIdAndTheUnlistedTexts)
{
    struct Case
    {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*change)(CQTKControl*);
        bool equal;
    } cases[] = {
        {"tag", [](CQTKControl* c) { c->Tag = 5; }, true},
        {"help id", [](CQTKControl* c) { c->HelpId = 5; }, true},
        {"shortcut", [](CQTKControl* c) { c->ShortcutText = L"F2"; }, true},
        {"keyboard tip", [](CQTKControl* c) { c->KeyboardTip = L"K"; }, true},
        {"category", [](CQTKControl* c) { c->Category = L"Edit"; }, true},
        {"hidden by the application", [](CQTKControl* c) { c->HideFlags = 0x01; }, true},
        {"caption", [](CQTKControl* c) { c->Caption = L"Other"; }, false},
        {"tool tip", [](CQTKControl* c) { c->TooltipText = L"Other"; }, false},
        {"parameter", [](CQTKControl* c) { c->Parameter = L"p"; }, false},
        {"hidden by the user", [](CQTKControl* c) { c->HideFlags = 0x10; }, false},
        {"width", [](CQTKControl* c) { c->Width = 30; }, false},
        {"style", [](CQTKControl* c) { c->Style = 2; }, false},
        {"icon id", [](CQTKControl* c) { c->IconId = 3; }, false},
        {"group start", [](CQTKControl* c) { c->BeginGroup = TRUE; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<CQTKControl> a(new CQTKControl);
        Held<CQTKControl> b(new CQTKControl);
        a->Id = b->Id = 10;
        a->Type = b->Type = qtkControlButton;
        a->Caption = b->Caption = L"Same";
        c.change(b.get());
        // IsEqual returns BOOL, so it is turned into bool before it is compared with the
        // expectation.
        EXPECT_EQ(c.equal, a->IsEqual(b.get()) != FALSE);
    }
}

// In a popup bar the caption counts as visible for an icon-only style, even when it is empty. In a
// normal bar, qtkButtonIcon hides it, and an empty caption hides it even with the icon-and-caption
// style.
TEST_F(ControlModel, APopupBarShowsEveryCaptionAToolbarFollowsTheStyle)
{
    struct Case
    {
        int barType;
        int style;
        const wchar_t* caption;
        bool visible;
    } cases[] = {
        {qtkBarTypePopup, qtkButtonIcon, L"Open", true},
        {qtkBarTypePopup, qtkButtonIcon, L"", true},
        {qtkBarTypeNormal, qtkButtonIcon, L"Open", false},
        {qtkBarTypeNormal, qtkButtonCaption, L"Open", true},
        {qtkBarTypeNormal, qtkButtonIconAndCaption, L"", false},
        {qtkBarTypeNormal, qtkButtonIconAndCaptionBelow, L"Open", true},
    };
    for (const Case& c : cases) {
        // Labels each case by bar type and style packed into one number.
        SCOPED_TRACE(c.barType * 10 + c.style);
        Held<CQTKCommandBar> bar(new CQTKCommandBar);
        bar->Type = c.barType;
        Held<CQTKControl> control(new CQTKControl);
        control->Type = qtkControlButton;
        control->Style = c.style;
        control->Caption = c.caption;
        control->SetParent(bar.get());
        EXPECT_EQ(c.visible, control->IsCaptionVisible() != FALSE);
        // Detaches the control, so that it no longer refers to the bar when both Held objects
        // release at the end of the iteration.
        control->SetParent(nullptr);
    }
}

// ResolveStyle ranks CustomStyle first, then Style, then ClassStyle, then the parent bar's
// DefaultButtonStyle. With none of these set and no parent it gives 0. Each step sets a
// higher-ranked value and sees it win: 0, 4, 3, 1, 2.
TEST_F(ControlModel, StyleResolvesFromCustomOwnClassAndBarDefaults)
{
    Held<CQTKCommandBar> bar(new CQTKCommandBar);
    bar->DefaultButtonStyle = 4;
    Held<CQTKControl> control(new CQTKControl);
    EXPECT_EQ(0, control->ResolveStyle());
    control->SetParent(bar.get());
    EXPECT_EQ(4, control->ResolveStyle());
    control->ClassStyle = 3;
    EXPECT_EQ(3, control->ResolveStyle());
    control->Style = 1;
    EXPECT_EQ(1, control->ResolveStyle());
    control->CustomStyle = 2;
    EXPECT_EQ(2, control->ResolveStyle());
    control->SetParent(nullptr);
}

// A control that counts the action's notifications.
class CountingControl : public CQTKControl
{
public:
    int changing = 0;
    int changed = 0;
    // Only notifications whose property number is 3 are counted; other properties leave both
    // counters alone.
    void OnActionChanging(int nProperty) override { changing += nProperty == 3; }
    void OnActionChanged(int nProperty) override { changed += nProperty == 3; }
};

// The action's AssignCaption keeps "Find" and tells the linked control once before and once after
// the change. "Find\tF3" cuts to the same "Find", so no further notification arrives.
TEST_F(ControlActions, CaptionsAreCutAtTheTabAndAnUnchangedCaptionNotifiesNobody)
{
    ControlActionList list;
    CQTKControlAction* action = list.EnsureAction(300);
    Held<CountingControl> control(new CountingControl);
    control->SetAction(action);
    action->AssignCaption(L"Find\tCtrl+F");
    EXPECT_EQ(L"Find", S(action->GetCaption()));
    EXPECT_EQ(1, control->changing);
    EXPECT_EQ(1, control->changed);
    action->AssignCaption(L"Find\tF3");
    EXPECT_EQ(1, control->changed);
    // Unlinks the control from the action before the control and the list are released at the end
    // of the scope.
    control->SetAction(nullptr);
}

// A prompt without a newline becomes both tool tip and description, and the caption set before
// stays. An empty prompt afterwards leaves the tool tip unchanged.
TEST_F(ControlActions, APromptWithoutLineFeedKeepsACaptionAlreadySet)
{
    CQTKControlAction action;
    action.AssignCaption(L"Mine");
    action.SetPrompt(L"Whole text");
    EXPECT_EQ(L"Whole text", S(action.GetTooltip()));
    EXPECT_EQ(L"Whole text", S(action.GetDescription()));
    EXPECT_EQ(L"Mine", S(action.GetCaption()));
    action.SetPrompt(L"");
    EXPECT_EQ(L"Whole text", S(action.GetTooltip()));
}

TEST_F(ControlActions, TheListStaysSortedAndEqualIdsKeepTheirOrder)
{
    ControlActionList list;
    // AddAction keeps the list sorted by id and puts an equal id after the ones already there, so
    // the second 5 lands at index 2.
    CQTKControlAction* first5 = list.AddAction(5, new CQTKControlAction);
    CQTKControlAction* three = list.AddAction(3, new CQTKControlAction);
    CQTKControlAction* second5 = list.AddAction(5, new CQTKControlAction);
    // ASSERT stops the test before GetAt reads indexes that a shorter list would not have.
    ASSERT_EQ(3, list.GetCount());
    EXPECT_EQ(three, list.GetAt(0));
    EXPECT_EQ(first5, list.GetAt(1));
    EXPECT_EQ(second5, list.GetAt(2));
    EXPECT_EQ(three, list.FindAction(3));
    // Only the id is checked, because FindAction(5) may return either of the two actions stored
    // under 5.
    EXPECT_EQ(5, list.FindAction(5)->GetId());
    EXPECT_EQ(nullptr, list.FindAction(4));
}

// Sizes 0 to 9 cover the empty list, a single entry and both odd and even lengths. The ids are 10,
// 20 and so on. Each one is found, while the id plus 5 between neighbours and 5 below the first
// are never found.
TEST_F(ControlActions, BinarySearchFindsEveryIdOfListsOfEverySize)
{
    for (int size = 0; size <= 9; ++size) {
        ControlActionList list;
        for (int i = 0; i < size; ++i)
            list.EnsureAction(10 * (i + 1));
        for (int i = 0; i < size; ++i) {
            SCOPED_TRACE(size * 100 + i);
            CQTKControlAction* found = list.FindAction(10 * (i + 1));
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(10 * (i + 1), found->GetId());
            EXPECT_EQ(nullptr, list.FindAction(10 * (i + 1) + 5));
        }
        EXPECT_EQ(nullptr, list.FindAction(5));
        EXPECT_EQ(size, list.GetCount());
    }
}

// For 0, -4 and 0xFFFFFFF, FindAction gives null, and each EnsureAction call returns a new action
// instead of a stored one. 0xFFFFFFE, in contrast, is kept, so the second EnsureAction returns the
// first.
TEST_F(ControlActions, IdsOutsideTheSharedRangeAreNeverFoundAndAlwaysNew)
{
    ControlActionList list;
    for (int id : {0, -4, 0xFFFFFFF}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(nullptr, list.FindAction(id));
        CQTKControlAction* a = list.EnsureAction(id);
        CQTKControlAction* b = list.EnsureAction(id);
        EXPECT_NE(a, b);
        EXPECT_EQ(nullptr, list.FindAction(id));
    }
    CQTKControlAction* top = list.EnsureAction(0xFFFFFFE);
    EXPECT_EQ(top, list.EnsureAction(0xFFFFFFE));
}

TEST_F(ControlRegistration, TheControlIsCreatedByItsClassName)
{
    // FromName looks the class up by its name string in the class registry.
    CRuntimeClass* record = CRuntimeClass::FromName("CQTKControl");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(QTK_SERIAL_SCHEMA, record->m_wSchema);
    CObject* object = record->CreateObject();
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CQTKControl)));
    // Casts back to CQTKControl to release the object with InternalRelease, the same way Held
    // does.
    static_cast<CQTKControl*>(object)->InternalRelease();
}
} // namespace
