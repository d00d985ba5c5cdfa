// The small controls: menu item numbering, the toolbar list placeholder, the hyperlink (which
// only ever hands web and mail addresses to the shell), check boxes, radio buttons and labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_hyperlink.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

namespace
{
// Records one intercepted shell call; parametersEmpty is true only when both the parameters and
// the directory arguments were null.
struct ShellCall
{
    std::wstring verb;
    std::wstring file;
    bool parametersEmpty;
    int show;
};
// Cleared before each hyperlink row, so a row's calls are counted on their own.
std::vector<ShellCall> g_shellCalls;

// Installed through QTKSetHyperlinkShellExecuteForTests, so a click records its arguments instead
// of launching anything; null verb or file pointers are stored as empty strings.
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show)
{
    g_shellCalls.push_back({verb ? verb : L"", file ? file : L"", !parameters && !directory, show});
    // ShellExecute reports success with any value above 32, so 33 is the smallest result that
    // counts as success.
    return reinterpret_cast<HINSTANCE>(33);
}

// Replaces Execute with a counter, so a test can see whether a key press or entry ran the control
// without the base behaviour running.
template <typename Base>
class CountingControl : public Base
{
public:
    void Execute() override { ++executed; }
    int executed = 0;
};
}  // namespace

// Numbers 1 to 9 get a "&n " mnemonic prefix and 10 puts the mnemonic on its zero ("1&0 ").
// Numbers from 11 get a plain prefix, and 0 gets none. Every ampersand in the caption is doubled,
// so "a&&b" becomes "a&&&&b".
TEST(MenuItemText, NumbersGiveMnemonicsAndAmpersandsAreDoubled)
{
    struct Row
    {
        int number;
        const wchar_t* expected;
    } rows[] = {
        {0, L"Save && Close"},     {1, L"&1 Save && Close"},  {3, L"&3 Save && Close"}, {9, L"&9 Save && Close"},
        {10, L"1&0 Save && Close"}, {11, L"11 Save && Close"}, {12, L"12 Save && Close"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CString(row.expected), FormatMenuItemText(L"Save & Close", row.number)) << row.number;
    EXPECT_EQ(CString(L"&2 a&&&&b"), FormatMenuItemText(L"a&&b", 2));
}

// Each row's address is set as the hyperlink's tooltip text and clicked. Only well-formed http,
// https and mailto addresses may produce exactly one "open" call. Paths, file URLs, network
// shares, bare words, script URLs, empty hosts and addresses with spaces produce none.
TEST(Hyperlink, OnlyWebAndMailAddressesReachTheShell)
{
    EnsureToolkitServices();
    QTKSetHyperlinkShellExecuteForTests(&RecordShellExecute);
    struct Row
    {
        const wchar_t* address;
        bool opened;
    } rows[] = {
        {L"https://example.com/help?topic=3", true},
        {L"HTTP://EXAMPLE.COM", true},
        {L"mailto:support@example.com", true},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"C:\\Program Files\\x.exe", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"\\\\server\\share\\run.exe", false},
        {L"calc", false},
        {L"javascript:alert(1)", false},
        {L"https://", false},
        {L"https:///C:/x.exe", false},
        {L"https://example.com/a b.exe", false},
        {L"mailto:", false},
        {L"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.address));
        g_shellCalls.clear();
        CQTKControlHyperlink* link = new CQTKControlHyperlink();
        link->TooltipText = row.address;
        // A click with no key modifier is what sends the address to the shell.
        link->OnClick(FALSE, CPoint(1, 1));
        if (row.opened) {
            ASSERT_EQ(1u, g_shellCalls.size());
            EXPECT_EQ(L"open", g_shellCalls[0].verb);
            EXPECT_EQ(row.address, g_shellCalls[0].file);
            // The address goes to the shell with no parameters and no working directory.
            EXPECT_TRUE(g_shellCalls[0].parametersEmpty);
            EXPECT_EQ(SW_SHOW, g_shellCalls[0].show);
        } else {
            EXPECT_TRUE(g_shellCalls.empty());
        }
        link->InternalRelease();
    }
    // Restores the default shell call, so later tests do not record into g_shellCalls.
    QTKSetHyperlinkShellExecuteForTests(nullptr);
}

TEST(CheckAndRadio, SpaceClicksFromTheKeyboardAndFocusFollowsSelection)
{
    EnsureToolkitServices();
    CountingControl<CQTKControlCheckBox>* check = new CountingControl<CQTKControlCheckBox>();
    CountingControl<CQTKControlRadioButton>* radio = new CountingControl<CQTKControlRadioButton>();
    EXPECT_EQ(qtkControlCheckBox, check->GetType());
    EXPECT_EQ(qtkControlRadioButton, radio->GetType());
    for (CQTKControl* control : std::vector<CQTKControl*>{check, radio}) {
        // Only the space bar counts as a keyboard click: Enter and letters return false and do not
        // execute the control.
        EXPECT_FALSE(control->OnHookKeyDown(VK_RETURN, 0));
        EXPECT_FALSE(control->OnHookKeyDown('A', 0));
        EXPECT_TRUE(control->OnHookKeyDown(VK_SPACE, 0));
        // Focus follows Selected: the control reports no focus until Selected is set.
        EXPECT_FALSE(control->IsFocused());
        control->Selected = 1;
        EXPECT_TRUE(control->IsFocused());
        // Neither changes its own checked value when executed.
        EXPECT_EQ(0, control->GetChecked());
    }
    // Each control executed exactly once, from its space press.
    EXPECT_EQ(1, check->executed);
    EXPECT_EQ(1, radio->executed);
    check->InternalRelease();
    radio->InternalRelease();
}

TEST(Labels, TakeNoFocusAreNotUpdatedAndCannotBeMoved)
{
    EnsureToolkitServices();
    // A bitmap control reports the same label type and flags as a plain label.
    for (CQTKControl* label : std::vector<CQTKControl*>{new CQTKControlLabel(), new CQTKControlBitmap()}) {
        EXPECT_EQ(qtkControlLabel, label->GetType());
        EXPECT_EQ((DWORD)0x1A, label->GetFlags());
        // Cloning keeps the concrete class and the flags, so a bitmap copy stays a bitmap.
        CQTKControl* clone = label->Clone();
        EXPECT_EQ(label->GetRuntimeClass(), clone->GetRuntimeClass());
        EXPECT_EQ((DWORD)0x1A, clone->GetFlags());
        clone->InternalRelease();
        label->InternalRelease();
    }
}

// Of the four bars, "Fixed" is not closeable and "Hidden from menus" has no context menu. That
// leaves two entries: Standard at manager index 0 and "Tools & more" at index 3.
TEST(ToolbarList, ListsCloseableToolbarsOnceAndTogglesThem)
{
    EnsureToolkitServices();
    CQTKCommandBars manager;
    struct Bar
    {
        const wchar_t* title;
        BOOL closeable;
        BOOL contextMenu;
        BOOL visible;
    } bars[] = {{L"Standard", TRUE, TRUE, TRUE},
                {L"Fixed", FALSE, TRUE, TRUE},
                {L"Hidden from menus", TRUE, FALSE, TRUE},
                {L"Tools & more", TRUE, TRUE, FALSE}};
    for (const Bar& b : bars) {
        CQTKToolBar* bar = new CQTKToolBar();
        bar->Title = b.title;
        bar->Closeable = b.closeable;
        bar->ContextMenuPresent = b.contextMenu;
        bar->Visible = b.visible;
        bar->CommandBars = &manager;
        manager.Bars.Add(bar);
    }
    CQTKPopupBar* popup = new CQTKPopupBar();
    popup->CommandBars = &manager;
    CQTKControls* controls = popup->GetControls();
    controls->Add(qtkControlButton, 100);
    // Adding a button with QTK_ID_TOOLBAR_LIST yields the CQTKControlToolbars placeholder rather
    // than an ordinary button.
    CQTKControl* placeholder = controls->Add(qtkControlButton, QTK_ID_TOOLBAR_LIST);
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKControlToolbars, placeholder));
    placeholder->SetBeginGroup(TRUE);
    controls->Add(qtkControlButton, 101);

    // Calculating the size twice shows that the second pass replaces the generated entries rather
    // than adding more, so the count stays at 5.
    for (int layout = 0; layout < 2; ++layout) {
        SCOPED_TRACE(layout);
        placeholder->OnCalcDynamicSize(0);
        ASSERT_EQ(5, controls->GetCount());   // 100, placeholder, two entries, 101
        // In normal mode the placeholder hides itself and shows generated entries in its place.
        EXPECT_TRUE(placeholder->GetHideFlags() & qtkHideGeneric);
        CQTKControl* first = controls->ControlAt(2);
        CQTKControl* second = controls->ControlAt(3);
        ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKControlToolbars::CQTKControlToolbar, first));
        EXPECT_EQ(CString(L"Standard"), first->Caption);
        // Tag holds the bar's index in the manager, and Checked mirrors the bar's visibility.
        EXPECT_EQ(0, (int)first->Tag);
        EXPECT_EQ(1, first->GetChecked());
        // The first entry takes over the placeholder's group separator.
        EXPECT_TRUE(first->GetBeginGroup());
        EXPECT_TRUE(first->Temporary);
        EXPECT_TRUE(first->GetFlags() & qtkFlagManualUpdate);
        // Ampersands in bar titles are doubled, so they are not read as mnemonics.
        EXPECT_EQ(CString(L"Tools && more"), second->Caption);
        EXPECT_EQ(3, (int)second->Tag);
        EXPECT_EQ(0, second->GetChecked());
        EXPECT_FALSE(second->GetBeginGroup());
        EXPECT_EQ(101, controls->ControlAt(4)->GetID());
    }
    // An entry shows or hides its bar.
    CQTKToolBar* tools = static_cast<CQTKToolBar*>(manager.GetAt(3));
    // Executing the entry for the hidden bar at index 3 makes that bar visible.
    controls->ControlAt(3)->Execute();
    EXPECT_TRUE(tools->Visible);

    // In customise mode the placeholder shows itself and generates nothing.
    manager.SetCustomizeMode(TRUE);
    placeholder->OnCalcDynamicSize(0);
    manager.SetCustomizeMode(FALSE);
    // Leaving only 100, the placeholder and 101: the temporary entries were removed and the
    // placeholder's hide flags were cleared.
    EXPECT_EQ(3, controls->GetCount());
    EXPECT_EQ(0u, placeholder->GetHideFlags());
    popup->InternalRelease();
}
