// Combo boxes on a host bar: the drop-down list's size and its rows under the mouse, the confirm
// and cancel notifications, the keys of a focused combo, the selection model over other popups,
// the drop-down button's hot state, the field drawn by the classic and flat themes, and the shell
// auto-complete window (its library and the watch for the suggestion window).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <shlwapi.h>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "platform/archive.h"
#include "platform/memfile.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_combo_auto_complete.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
// Command id given to every combo the fixture adds.
const int kComboId = 300;

// A real click at a screen point: move, press, release, with pauses so the bar's hooks and the
// list's tracking see each step as separate input.
void ClickAt(POINT screen)
{
    SendMouseMove(screen);
    PumpFor(60);
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    PumpFor(40);
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    PumpFor(120);
}

// A combo popup over a plain vector of texts, standing for the gallery and plain combo popups
// whose list interface the combo uses when its popup is not the list.
class VectorPopup : public CQTKControlComboBoxPopupBar
{
public:
    // Rows served through the list interface. GetLBText gives an empty string for any index out of
    // range, including -1.
    std::vector<CString> items;
    // -1 means no selection, as in a list box.
    int selection = -1;

    int GetCurSel() const override { return selection; }
    void SetCurSel(int nIndex) override { selection = nIndex; }
    int GetCount() const override { return (int)items.size(); }
    void GetLBText(int nIndex, CString& strText) const override
    {
        strText = (nIndex >= 0 && nIndex < (int)items.size()) ? items[nIndex] : CString();
    }
};

class ComboTest : public ::testing::Test
{
protected:
    // Each test starts on theme 0. The owner records the code of every control notification that
    // carries an NMHDR in lParam, and returns false so the notification is still handled normally.
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(0);
        // An owner of 480x300 at 40,40 leaves room below the 40-px bar for the dropped list.
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 300));
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        owner.answer = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == QTK_WM_CONTROL_NOTIFY && lParam)
                codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            return false;
        };
    }

    void TearDown() override
    {
        // Returns null when no mouse manager exists, so none is made just to close popups. Closing
        // here keeps a list left open from reaching the next test.
        if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
            mouse->CloseTrackedPopups();
        PumpMessages();
        // The recorder captures this, so it is cleared before the fixture goes.
        owner.answer = nullptr;
        CQTKPaintManager::SetTheme(0);
    }

    CQTKControlComboBox* AddCombo(std::initializer_list<LPCWSTR> items)
    {
        // The cast evaluates its argument more than once.
        CQTKControl* added = bar->GetControls()->Add(qtkControlComboBox, kComboId);
        // Gives null when the added control is no combo. EXPECT is used because a fatal ASSERT
        // cannot sit in a helper that returns a value.
        CQTKControlComboBox* combo = DYNAMIC_DOWNCAST(CQTKControlComboBox, added);
        EXPECT_NE(nullptr, combo);
        CQTKControlComboBoxList* list = ListOf(combo);
        EXPECT_NE(nullptr, list);
        for (LPCWSTR item : items)
            list->AddString(item);
        bar->LayOutAsToolbar(400);
        // Expects exactly one control on the bar, so tests that add another combo first remove all
        // controls.
        EXPECT_EQ(1, bar->ControlCount());
        EXPECT_EQ(combo->Width, combo->GetRect().Width());
        return combo;
    }

    static CQTKControlComboBoxList* ListOf(CQTKControlComboBox* combo)
    {
        // The combo's popup bar is its list only when it is a CQTKControlComboBoxList; after
        // SetCommandBar with another popup this gives null.
        return DYNAMIC_DOWNCAST(CQTKControlComboBoxList, combo->GetCommandBar());
    }

    void Open(CQTKControlComboBox* combo)
    {
        // Opens the combo's popup through the bar, by index, as a click on it would.
        bar->SetPopupIndex(combo->GetIndex(), FALSE);
        // The list shows through posted messages; a loaded machine may need more than one pass.
        PumpUntil([&] { return combo->IsPopupOpen() && ::IsWindowVisible(ListOf(combo)->m_hWnd); }, 2000);
        ASSERT_TRUE(combo->IsPopupOpen());
        ASSERT_TRUE(::IsWindowVisible(ListOf(combo)->m_hWnd));
    }

    // The screen point in the middle of a row of the open list.
    static POINT RowCentre(CQTKControlComboBoxList* list, int row)
    {
        // LB_GETITEMRECT gives the row in the list's client coordinates. For example, a row of
        // 0,16,120,32 gives the point 60,24 before it is turned to screen coordinates.
        RECT rc = {};
        ::SendMessageW(list->m_hWnd, LB_GETITEMRECT, (WPARAM)row, (LPARAM)&rc);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::ClientToScreen(list->m_hWnd, &pt);
        return pt;
    }

    // Whether the code arrived since the codes were last cleared.
    bool Sent(UINT code) const
    {
        for (UINT c : codes)
            if (c == code)
                return true;
        return false;
    }

    // Index of the code's first arrival, or -1 when it never came; tests compare two of these to
    // check order.
    int Position(UINT code) const
    {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code)
                return (int)i;
        return -1;
    }

    HostOwner owner;
    BarHolder bar;
    // Notification codes in order of arrival. Tests clear it to look at one step alone.
    std::vector<UINT> codes;
};

// ---- the drop-down list ---------------------------------------------------------------------

TEST_F(ComboTest, OpenListIsAsHighAsItsRowsUpToTheDropDownItemCount)
{
    struct Case
    {
        int items;
        int dropDownItemCount;
        int expectedRows;
    };
    const Case cases[] = {
        {3, 12, 3},   // fewer items than rows: the list shrinks to them
        {0, 12, 1},   // an empty list still shows one row
        {20, 12, 12}, // more items: the row count caps the height
        {5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.dropDownItemCount << " rows");
        // Removes the previous case's combo, since AddCombo expects the bar to hold one control.
        bar->GetControls()->RemoveAllControls();
        CQTKControlComboBox* combo = AddCombo({});
        CQTKControlComboBoxList* list = ListOf(combo);
        for (int i = 0; i < c.items; ++i)
            list->AddString(L"item");
        combo->DropDownItemCount = c.dropDownItemCount;
        Open(combo);
        const int rowHeight = (int)::SendMessageW(list->m_hWnd, LB_GETITEMHEIGHT, 0, 0);
        ASSERT_GT(rowHeight, 0);
        CRect window;
        ::GetWindowRect(list->m_hWnd, &window);
        // The height is a 4-pixel frame plus the rows. For example, 3 items with 16-pixel rows
        // give 4 + 48 = 52; 20 items capped at 12 rows give 4 + 192 = 196.
        EXPECT_EQ(4 + c.expectedRows * rowHeight, window.Height());
        // The open list is as wide as the combo.
        EXPECT_EQ(combo->GetRect().Width(), window.Width());
        combo->CloseList();
        PumpMessages();
        // Closing hides the list; its window lives on for the next opening.
        EXPECT_FALSE(combo->IsPopupOpen());
        EXPECT_TRUE(::IsWindow(list->m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(list->m_hWnd));
    }
}

namespace
{
// Counts the windows this thread creates while it lives.
class WindowCreations
{
public:
    // Installs a CBT hook on this thread only. The hook and the count are static because the hook
    // procedure gets no object pointer, so only one instance may live at a time.
    WindowCreations() { s_hook = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId()); }
    ~WindowCreations() { ::UnhookWindowsHookEx(s_hook); }
    // Returns the creations since the last Take and starts counting again from zero.
    int Take()
    {
        const int count = s_count;
        s_count = 0;
        return count;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND)
            ++s_count;
        // Hands the event on so other hooks still see it; the window is still created.
        return ::CallNextHookEx(s_hook, code, wParam, lParam);
    }
    static HHOOK s_hook;
    static int s_count;
};
HHOOK WindowCreations::s_hook = nullptr;
int WindowCreations::s_count = 0;
} // namespace

// A combo's list window costs a window per combo: it is made when the list is first filled or
// opened, not when the combo is made or loaded empty.
TEST_F(ComboTest, TheListWindowIsMadeWhenTheListIsFirstFilledOrOpened)
{
    WindowCreations windows;
    // A bar made with new and never given a window, so its combos sit on no site.
    CQTKToolBar* saved = new CQTKToolBar();
    saved->BarID = 200;
    CQTKControlComboBox* empty = DYNAMIC_DOWNCAST(CQTKControlComboBox, saved->GetControls()->Add(qtkControlComboBox, 1));
    CQTKControlComboBox* filled = DYNAMIC_DOWNCAST(CQTKControlComboBox, saved->GetControls()->Add(qtkControlComboBox, 2));
    ASSERT_TRUE(empty && filled);
    EXPECT_EQ(0, windows.Take()) << "combos made in code";
    EXPECT_EQ(nullptr, ListOf(empty)->m_hWnd);
    ListOf(filled)->AddString(L"north");
    ListOf(filled)->AddString(L"south");
    // Exactly one: the first row makes the list's window, and the second row uses the same one.
    EXPECT_EQ(1, windows.Take()) << "the first row makes the window";

    // The archive road: the empty combo's list comes back without a window, the filled one with
    // its rows.
    CMemFile file(1024);
    {
        // Releasing the exchange and closing the archive before the buffer is read makes sure
        // everything stored has reached the memory file.
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        SaveBars(px, {saved}, nullptr);
        px->InternalRelease();
        ar.Close();
    }
    // The bytes are copied so the load reads from a memory file of its own, apart from the one
    // that was written.
    std::vector<BYTE> bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    std::vector<CQTKCommandBar*> loaded;
    {
        // The file reads straight from the vector's buffer, which outlives it by living in the
        // enclosing scope.
        CMemFile in(bytes.data(), (UINT)bytes.size());
        CArchive ar(&in, CArchive::load);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        loaded = LoadBars(px, nullptr);
        px->InternalRelease();
    }
    ASSERT_FALSE(loaded.empty());
    // Loading makes one window: the filled list's. The empty one stays without a window.
    EXPECT_EQ(1, windows.Take()) << "only the list with rows has a window after loading";
    CQTKControlComboBox* loadedEmpty = DYNAMIC_DOWNCAST(CQTKControlComboBox, loaded[0]->ControlAt(0));
    CQTKControlComboBox* loadedFilled = DYNAMIC_DOWNCAST(CQTKControlComboBox, loaded[0]->ControlAt(1));
    ASSERT_TRUE(loadedEmpty && loadedFilled);
    EXPECT_EQ(nullptr, ListOf(loadedEmpty)->m_hWnd);
    EXPECT_EQ(2, ListOf(loadedFilled)->GetListCount());
    // The loaded bars and the saved one are released separately, each by whoever made it.
    ReleaseBars(loaded);
    saved->InternalRelease();

    // Opening an empty list makes its window, owned by the bar's site and one row high; a list
    // filled before its combo sat on a bar gets that owner when it opens.
    CQTKControlComboBox* combo = AddCombo({});
    windows.Take();
    Open(combo);
    CQTKControlComboBoxList* list = ListOf(combo);
    ASSERT_NE(nullptr, list->m_hWnd);
    // The opened list's window belongs to the host owner, the bar's site.
    EXPECT_EQ(owner.m_hWnd, ::GetWindow(list->m_hWnd, GW_OWNER));
    CRect window;
    ::GetWindowRect(list->m_hWnd, &window);
    // An empty list opens one row high: the 4-pixel frame plus a single row.
    EXPECT_EQ(4 + (int)::SendMessageW(list->m_hWnd, LB_GETITEMHEIGHT, 0, 0), window.Height());
    combo->CloseList();
    PumpMessages();

    // A combo made off any bar; its first row makes its list window at once, before there is an
    // owner to give it.
    CQTKControlComboBox* early = new CQTKControlComboBox();
    ListOf(early)->AddString(L"east");
    ASSERT_NE(nullptr, ListOf(early)->m_hWnd);
    bar->GetControls()->RemoveAllControls();
    bar->GetControls()->AppendControl(early);   // the collection takes the reference
    bar->LayOutAsToolbar(400);
    Open(early);
    // The owner is set at opening, after the combo has joined the bar.
    EXPECT_EQ(owner.m_hWnd, ::GetWindow(ListOf(early)->m_hWnd, GW_OWNER));
}

TEST_F(ComboTest, HoverSelectsWithoutExecutingAndReleaseChoosesTheRow)
{
    CQTKControlComboBox* combo = AddCombo({L"apple", L"banana", L"cherry"});
    CQTKControlComboBoxList* list = ListOf(combo);
    Open(combo);
    // Opening sends the drop-down notification.
    EXPECT_TRUE(Sent(QTK_CBN_DROPDOWN));

    // The hover moves the list's own current row to 1 but neither closes the list nor confirms.
    SendMouseMove(RowCentre(list, 1));
    ASSERT_TRUE(PumpUntil([&] { return list->GetCurSel() == 1; }, 2000));
    PumpFor(100);
    EXPECT_TRUE(combo->IsPopupOpen());
    EXPECT_FALSE(Sent(QTK_CBN_SELENDOK));

    // Cleared so the positions below count from the click.
    codes.clear();
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    PumpFor(40);
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsPopupOpen(); }, 2000));
    // Choosing: the selection change first, then the confirmation, and no cancel.
    ASSERT_NE(-1, Position(QTK_CBN_SELCHANGE));
    ASSERT_NE(-1, Position(QTK_CBN_SELENDOK));
    EXPECT_LT(Position(QTK_CBN_SELCHANGE), Position(QTK_CBN_SELENDOK));
    EXPECT_FALSE(Sent(QTK_CBN_SELENDCANCEL));
    EXPECT_TRUE(Sent(QTK_CBN_CLOSEUP));
    // The chosen row's text becomes the combo's text.
    EXPECT_EQ(CString(L"banana"), combo->GetText());
    EXPECT_FALSE(::IsWindowVisible(list->m_hWnd));
}

TEST_F(ComboTest, ClosingTheListByClickingElsewhereCancels)
{
    CQTKControlComboBox* combo = AddCombo({L"apple", L"banana"});
    // A selection made before opening shows that cancelling leaves it as it was.
    combo->SetCurSel(0);
    Open(combo);
    codes.clear();
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    // A click 20 px inside the owner's bottom-right corner, off both the bar and the dropped list.
    ClickAt(POINT{ownerRect.right - 20, ownerRect.bottom - 20});
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsPopupOpen(); }, 2000));
    EXPECT_TRUE(Sent(QTK_CBN_CLOSEUP));
    EXPECT_TRUE(Sent(QTK_CBN_SELENDCANCEL));
    EXPECT_FALSE(Sent(QTK_CBN_SELENDOK));
    EXPECT_EQ(0, combo->GetCurSel());
}

// A copy of a combo takes its edit settings, its editable state and its list's rows.
TEST(ComboCopies, CopyAndCloneCarryTheSettingsEditableStateAndRows)
{
    EnsureToolkitServices();
    CQTKControlComboBox* source = new CQTKControlComboBox();
    source->EditStyle = ES_UPPERCASE;
    source->ComboStyle = 1;
    source->SetEditable(TRUE);
    source->SetEditText(CString(L"north"));
    source->SetEditHint(L"Camera");
    source->AutoComplete = TRUE;
    source->EditIconId = 9;
    source->DropDownItemCount = 4;
    source->TextLimit = 30;
    auto* sourceList = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, source->GetCommandBar());
    ASSERT_NE(nullptr, sourceList);
    sourceList->AddString(L"north");
    sourceList->AddString(L"south");
    // A plain copy shares the source's list, as every popup control shares its popup bar; a
    // recursive one gets a list of its own with the same rows.
    for (int road = 0; road < 2; ++road) {
        // Road 0 takes Clone; road 1 makes a new combo and copies into it with the recursive flag.
        const BOOL recursive = road == 1;
        SCOPED_TRACE(road == 0 ? "Clone" : "recursive Copy");
        CQTKControlComboBox* copy = nullptr;
        if (road == 0) {
            copy = DYNAMIC_DOWNCAST(CQTKControlComboBox, source->Clone());
        } else {
            copy = new CQTKControlComboBox();
            copy->Copy(source, TRUE);
        }
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(static_cast<DWORD>(ES_UPPERCASE), copy->EditStyle);
        EXPECT_EQ(1, copy->ComboStyle);
        EXPECT_TRUE(copy->IsEditable());
        // Editable, so the copy needs an edit control of its own.
        EXPECT_NE(nullptr, copy->GetEditCtrl());
        EXPECT_STREQ(L"north", copy->GetEditText());
        EXPECT_STREQ(L"Camera", copy->GetEditHint());
        EXPECT_TRUE(copy->AutoComplete);
        EXPECT_EQ(9, copy->EditIconId);
        EXPECT_EQ(4, copy->DropDownItemCount);
        EXPECT_EQ(30, copy->TextLimit);
        auto* list = DYNAMIC_DOWNCAST(CQTKControlComboBoxList, copy->GetCommandBar());
        ASSERT_NE(nullptr, list);
        // The copy's list differs from the source's only on the recursive road.
        EXPECT_EQ(recursive, list != sourceList);
        ASSERT_EQ(2, list->GetListCount());
        CString row;
        list->GetLBText(1, row);
        EXPECT_STREQ(L"south", row);
        copy->InternalRelease();
    }
    source->InternalRelease();
}

// ---- the wheel ------------------------------------------------------------------------------

// A wheel notch over a focused combo moves its selection while the list is closed, and scrolls
// the list while it is open; the notch reaches the bar through the thread's hooks, as keys do.
TEST_F(ComboTest, TheWheelMovesAFocusedCombosSelectionAndScrollsItsOpenList)
{
    // Runs once list-only and once editable, since the two take the focus differently.
    for (BOOL editable : {FALSE, TRUE}) {
        SCOPED_TRACE(editable ? "editable" : "list only");
        bar->GetControls()->RemoveAllControls();
        CQTKControlComboBox* combo = AddCombo({L"apple", L"banana", L"cherry"});
        combo->SetEditable(editable);
        bar->LayOutAsToolbar(400);
        combo->SetCurSel(0);
        ::SetForegroundWindow(owner.m_hWnd);
        if (editable) {
            // An editable combo is focused through its real edit window; a list-only one is told
            // directly while the owner holds the focus.
            ASSERT_NE(nullptr, combo->GetEditCtrl()->GetSafeHwnd());
            ::SetFocus(combo->GetEditCtrl()->GetSafeHwnd());
        } else {
            ::SetFocus(owner.m_hWnd);
            combo->SetFocused(TRUE);
        }
        // The user's pointer rests on the combo while the wheel turns.
        POINT over = combo->GetRect().CenterPoint();
        ::ClientToScreen(bar->m_hWnd, &over);
        SendMouseMove(over);
        PumpFor(60);
        ASSERT_TRUE(combo->IsFocused());

        // A negative delta is a notch toward the user, which moves the selection one row down: 0
        // to 1, then back up to 0.
        Wheel(-WHEEL_DELTA);
        EXPECT_TRUE(PumpUntil([&] { return combo->GetCurSel() == 1; }, 2000)) << "down a notch";
        Wheel(WHEEL_DELTA);
        EXPECT_TRUE(PumpUntil([&] { return combo->GetCurSel() == 0; }, 2000)) << "up a notch";
        EXPECT_FALSE(combo->IsPopupOpen());
        combo->SetFocused(FALSE);
        PumpMessages();
    }

    // An open list scrolls by the wheel and stays open.
    bar->GetControls()->RemoveAllControls();
    CQTKControlComboBox* combo = AddCombo({});
    CQTKControlComboBoxList* list = ListOf(combo);
    // 30 rows with 5 shown, so the open list has room to scroll.
    for (int i = 0; i < 30; ++i)
        list->AddString(L"row");
    combo->DropDownItemCount = 5;
    combo->SetCurSel(0);
    Open(combo);
    // The list starts at its top row, so a top index above 0 afterwards shows it scrolled.
    ASSERT_EQ(0, (int)::SendMessageW(list->m_hWnd, LB_GETTOPINDEX, 0, 0));
    POINT overList = RowCentre(list, 1);
    SendMouseMove(overList);
    PumpFor(60);
    Wheel(-WHEEL_DELTA);
    EXPECT_TRUE(PumpUntil([&] { return ::SendMessageW(list->m_hWnd, LB_GETTOPINDEX, 0, 0) > 0; }, 2000));
    EXPECT_TRUE(combo->IsPopupOpen());
}

// ---- keys of a focused combo ----------------------------------------------------------------

TEST_F(ComboTest, ArrowsMoveTheSelectionOfAClosedListOnlyComboAndF4OpensIt)
{
    CQTKControlComboBox* combo = AddCombo({L"apple", L"banana", L"cherry"});
    combo->SetCurSel(0);
    combo->SetFocused(TRUE);
    // Taking the focus sends the set-focus notification.
    EXPECT_TRUE(Sent(QTK_CBN_SETFOCUS));

    codes.clear();
    // Down on a closed list-only combo moves the selection by one, sends the change and does not
    // open the list.
    EXPECT_EQ(1, combo->OnHookKeyDown(VK_DOWN, 0));
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_EQ(CString(L"banana"), combo->GetText());
    EXPECT_TRUE(Sent(QTK_CBN_SELCHANGE));
    EXPECT_FALSE(combo->IsPopupOpen());

    EXPECT_EQ(1, combo->OnHookKeyDown(VK_DOWN, 0));
    EXPECT_EQ(2, combo->GetCurSel());

    // F4 opens the list; opening goes through posted messages, hence the pump.
    EXPECT_EQ(1, combo->OnHookKeyDown(VK_F4, 0));
    PumpFor(50);
    EXPECT_TRUE(combo->IsPopupOpen());
}

TEST_F(ComboTest, EscapeRestoresTheSelectionFromWhenTheComboGotTheFocus)
{
    CQTKControlComboBox* combo = AddCombo({L"apple", L"banana", L"cherry"});
    combo->SetCurSel(0);
    // The focus is taken at row 0, the selection Escape is expected to return to.
    combo->SetFocused(TRUE);
    combo->OnHookKeyDown(VK_DOWN, 0);
    combo->OnHookKeyDown(VK_DOWN, 0);
    ASSERT_EQ(2, combo->GetCurSel());

    // Escape restores row 0 and its text, drops the focus and sends the kill-focus notification.
    combo->OnHookKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(0, combo->GetCurSel());
    EXPECT_EQ(CString(L"apple"), combo->GetText());
    EXPECT_FALSE(combo->IsFocused());
    EXPECT_TRUE(Sent(QTK_CBN_KILLFOCUS));
}

TEST_F(ComboTest, TabIsSwallowedUnlessShellAutoCompleteUsesIt)
{
    struct Case
    {
        const char* name;
        bool autoComplete;
        int flags;
        bool swallowed;
    };
    // Tab is expected to be passed on only when an auto-complete window is set and its flags
    // include SHACF_USETAB.
    const Case cases[] = {
        {"no auto-complete", false, 0, true},
        {"auto-complete without Tab", true, SHACF_FILESYSTEM, true},
        {"auto-complete with Tab", true, SHACF_FILESYSTEM | SHACF_USETAB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->GetControls()->RemoveAllControls();
        CQTKControlComboBox* combo = AddCombo({L"apple"});
        combo->SetEditable(TRUE);
        combo->ShellAutoCompleteFlags = c.flags;
        if (c.autoComplete)
            combo->AutoCompleteWnd = new CQTKControlComboBoxAutoCompleteWnd;
        combo->SetFocused(TRUE);
        // 1 means the combo kept the key for itself.
        const BOOL result = combo->OnHookKeyDown(VK_TAB, 0);
        EXPECT_EQ(c.swallowed, result == 1);
        combo->SetFocused(FALSE);
    }
}

// ---- the selection model over other popups --------------------------------------------------

TEST_F(ComboTest, UpFromTheSecondItemOfAPlainComboPopupStays)
{
    CQTKControlComboBox* combo = AddCombo({});
    VectorPopup* popup = new VectorPopup;
    popup->items = {L"one", L"two", L"three", L"four"};
    // The vector popup replaces the list. The test goes on using popup after releasing its own
    // reference, relying on the combo's reference to keep it alive.
    combo->SetCommandBar(popup);
    popup->InternalRelease();
    combo->SetEditable(TRUE);

    struct Case
    {
        int from;
        UINT key;
        int expected;
    };
    const Case cases[] = {
        {1, VK_UP, 1},   // the first row is never reached by Up
        {2, VK_UP, 1},
        {2, VK_DOWN, 3},
        {3, VK_DOWN, 3}, // the last row stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
        popup->selection = c.from;
        // Returns true when the key is handled. The cases show Up never reaching row 0 and Down
        // stopping at row 3, the last of four.
        EXPECT_TRUE(popup->OnListKey(combo, c.key, 0));
        EXPECT_EQ(c.expected, combo->GetCurSel());
    }
}

TEST_F(ComboTest, APopupThatIsNoComboPopupKeepsTheSelectionInTheCombo)
{
    CQTKControlComboBox* combo = AddCombo({});
    // A plain popup bar offers no list interface, so the combo keeps the selection itself: it
    // returns the 3 that was set, with no row text.
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(nullptr);
    combo->SetCommandBar(popup);
    popup->InternalRelease();

    combo->SetCurSel(3);
    EXPECT_EQ(3, combo->GetCurSel());
    EXPECT_TRUE(combo->GetListText().IsEmpty());
    EXPECT_TRUE(Sent(QTK_CBN_SELCHANGE));
}

// ---- the drop-down button -------------------------------------------------------------------

TEST_F(ComboTest, DropDownButtonTurnsHotUnderThePointer)
{
    CQTKControlComboBox* combo = AddCombo({L"apple"});
    // The button needs a width for its rectangle to be hit at all.
    ASSERT_GT(combo->GetDropDownButtonWidth(), 0);
    combo->SetSelected(1);
    const CRect button = combo->GetDropDownButtonRect();
    const CRect rc = combo->GetRect();

    // Calls the handler directly with points in bar coordinates, without real input. Over the
    // button the selected state takes the drop-down value; 3 px inside the left edge it goes back
    // to 1.
    combo->OnMouseMove(button.CenterPoint());
    EXPECT_EQ(QTK_COMBO_SELECTED_DROPDOWN, combo->GetSelected());
    combo->OnMouseMove(CPoint(rc.left + 3, rc.CenterPoint().y));
    EXPECT_EQ(1, combo->GetSelected());
}

// ---- drawing --------------------------------------------------------------------------------

// Renders the bar into a 32-bit DIB and reads pixels back.
struct BarPixels
{
    // Draws the bar's client area into a 32-bit DIB the size of the bar and keeps the bits for
    // reading. Its DC stays open so a test can draw over the picture.
    explicit BarPixels(CQTKCommandBar* bar)
    {
        CRect client;
        bar->GetClientRect(&client);
        width = client.Width();
        height = client.Height();
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 is the top and pixel (x, y) sits at
        // y*width + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // The section hands back a pointer to its bits, which at() reads directly.
        bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, bitmap);
        CDC cdc;
        cdc.Attach(dc);
        bar->DrawCommandBar(&cdc, client);
        // The DC is borrowed through a CDC and detached so the CDC does not delete it. The
        // destructor deletes it, and flushing makes sure batched drawing has reached the bits
        // before they are read.
        cdc.Detach();
        ::GdiFlush();
    }
    // The old bitmap is selected back first, since a bitmap still selected into a DC should not be
    // deleted.
    ~BarPixels()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    COLORREF at(int x, int y) const
    {
        const DWORD pixel = static_cast<const DWORD*>(bits)[y * width + x];
        // A 32-bit DIB pixel reads as 0x00RRGGBB, while COLORREF is 0x00BBGGRR, so the channels
        // are swapped. For example, 0x00FF8000 gives RGB(255,128,0).
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    int width = 0;
    int height = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
};

TEST_F(ComboTest, FieldBackgroundIsTheEditBackColourEnabledAndDisabled)
{
    for (int theme : {0, 1, 2}) {
        CQTKPaintManager::SetTheme(theme);
        for (BOOL enabled : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << "theme " << theme << (enabled ? " enabled" : " disabled"));
            bar->GetControls()->RemoveAllControls();
            CQTKControlComboBox* combo = AddCombo({L"apple"});
            combo->SetEnabled(enabled);
            CQTKPaintManager* paintManager = combo->ResolvePaintManager();
            ASSERT_NE(nullptr, paintManager);
            // The field is expected in the window colour when enabled and the button face when
            // disabled. Checking the paint manager's own answer first tells a wrong lookup apart
            // from a wrong drawing.
            const COLORREF expected = paintManager->LookupColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
            ASSERT_EQ(expected, paintManager->GetControlEditBackColor(combo));
            BarPixels pixels(bar.bar);
            const CRect rc = combo->GetRect();
            // Inside the field, left of the drop-down button and clear of the frame; an empty
            // combo shows no text there.
            const CPoint probe(rc.left + combo->GetLabelWidth() + 6, rc.CenterPoint().y);
            // Compares with a tolerance of 2 and prints both colours in hex when they differ.
            EXPECT_TRUE(screen_shots::similar(expected, pixels.at(probe.x, probe.y), 2))
                << screen_shots::hex(pixels.at(probe.x, probe.y)) << " for " << screen_shots::hex(expected);
        }
    }
}

TEST_F(ComboTest, FlatThemeDrawsTheOpenDropDownButtonInItsPressedColours)
{
    CQTKPaintManager::SetTheme(1);
    CQTKControlComboBox* combo = AddCombo({L"apple"});
    CQTKPaintManager* paintManager = combo->ResolvePaintManager();
    combo->SetSelected(1);
    const CRect button = combo->GetDropDownButtonRect();
    // A corner of the button, clear of the expand mark.
    const CPoint probe(button.left + 2, button.top + 2);

    // The theme's own rectangle for a selected, pressed button at the same place.
    BarPixels reference(bar.bar);
    {
        CDC cdc;
        cdc.Attach(reference.dc);
        // Draws the theme's selected, pressed rectangle over the rendered bar at the button's
        // place, so the probe pixel shows what the open button should look like.
        paintManager->DrawRectangle(&cdc, button, TRUE, TRUE, TRUE, FALSE, FALSE, qtkBarTypeNormal,
                                    bar->GetPosition());
        cdc.Detach();
        ::GdiFlush();
    }
    const COLORREF pressed = reference.at(probe.x, probe.y);

    // Only the open flag is set, without opening a list, so the drawing alone is compared.
    combo->PopupOpen = TRUE;   // drawn as dropped
    BarPixels dropped(bar.bar);
    combo->PopupOpen = FALSE;
    BarPixels closed(bar.bar);

    EXPECT_TRUE(screen_shots::similar(pressed, dropped.at(probe.x, probe.y), 2))
        << screen_shots::hex(dropped.at(probe.x, probe.y)) << " for " << screen_shots::hex(pressed);
    // The closed button must differ from the pressed colour, or the open check above would prove
    // nothing.
    EXPECT_FALSE(screen_shots::similar(pressed, closed.at(probe.x, probe.y), 2));
}

TEST_F(ComboTest, OpenListScreens)
{
    for (int theme : {0, 1, 2}) {
        CQTKPaintManager::SetTheme(theme);
        bar->GetControls()->RemoveAllControls();
        CQTKControlComboBox* combo = AddCombo({L"apple", L"apricot", L"banana", L"cherry"});
        combo->SetCurSel(1);
        Open(combo);
        CQTKControlComboBoxList* list = ListOf(combo);
        SendMouseMove(RowCentre(list, 2));
        // The pointer rests on row 2 so the shot shows a hot row as well as the selected row 1.
        PumpUntil([&] { return list->GetCurSel() == 2; }, 2000);
        PumpFor(100);
        // The owner's rectangle holds the bar and the list dropped below it.
        const screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
        const std::wstring style = theme == 0 ? L"theme-0" : theme == 1 ? L"theme-1" : L"theme-2";
        // An empty result from save counts as a failure to write the shot.
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", style, L"combo-list-open").empty());
        combo->CloseList();
        PumpMessages();
    }
}

// ---- shell auto-complete --------------------------------------------------------------------

class AutoCompleteTest : public ComboTest
{
protected:
    void SetUp() override
    {
        ComboTest::SetUp();
        // A plain edit below the bar, to attach the shell auto-complete to.
        edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 100, 120, 20, owner.m_hWnd, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, edit);
    }
    void TearDown() override
    {
        // Undoes any hiding, so later tests find the library again.
        QTKUnhideAllForTests();
        if (suggestions && ::IsWindow(suggestions))
            ::DestroyWindow(suggestions);
        if (::IsWindow(edit))
            ::DestroyWindow(edit);
        ComboTest::TearDown();
    }

    // A window of the shell's suggestion class, made in this process as the shell would.
    HWND MakeSuggestionWindow(LPCWSTR className)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        ::RegisterClassW(&wc);
        // A topmost tool popup owned by the host, shaped like the shell's suggestion list.
        return ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className, L"", WS_POPUP | WS_BORDER, 60, 170, 160,
                                 60, owner.m_hWnd, nullptr, wc.hInstance, nullptr);
    }

    bool ShownMessagePosted()
    {
        MSG msg;
        // Removes one pending shown message for the edit and reports whether there was one, so a
        // later check does not see an old one.
        return ::PeekMessageW(&msg, edit, QTK_WM_AUTOCOMPLETE_SHOWN, QTK_WM_AUTOCOMPLETE_SHOWN, PM_REMOVE) != FALSE;
    }

    HWND edit = nullptr;
    HWND suggestions = nullptr;
};

TEST_F(AutoCompleteTest, TheShellLibraryComesFromTheSystemFolderLoader)
{
    CQTKControlComboBoxAutoCompleteWnd autoComplete;
    // The loader's seam hides the library: a name resolved any other way would still be found.
    QTKHideSystemLibraryForTests(L"shlwapi.dll");
    // Attach fails with E_FAIL both when the library is hidden and when only the function is.
    EXPECT_EQ(E_FAIL, autoComplete.Attach(edit, SHACF_FILESYSTEM));
    QTKUnhideAllForTests();
    QTKHideSystemFunctionForTests("SHAutoComplete");
    EXPECT_EQ(E_FAIL, autoComplete.Attach(edit, SHACF_FILESYSTEM));
    QTKUnhideAllForTests();
    // S_FALSE under Wine, which counts as success.
    EXPECT_TRUE(SUCCEEDED(autoComplete.Attach(edit, SHACF_FILESYSTEM)));
    // After a successful Attach the library is loaded in the process.
    EXPECT_NE(nullptr, ::GetModuleHandleW(L"shlwapi.dll"));
}

TEST_F(AutoCompleteTest, TheSuggestionWindowIsWatchedWhileTheBoxIsActive)
{
    // Made with new so the test can delete it and check that the deletion removes the hook.
    CQTKControlComboBoxAutoCompleteWnd* autoComplete = new CQTKControlComboBoxAutoCompleteWnd;
    ASSERT_TRUE(SUCCEEDED(autoComplete->Attach(edit, SHACF_FILESYSTEM)));
    autoComplete->SetActive(TRUE);
    EXPECT_EQ(autoComplete, CQTKControlComboBoxAutoCompleteWnd::ActiveWindow());
    ASSERT_NE(nullptr, CQTKControlComboBoxAutoCompleteWnd::ActiveHook());
    // A second box becoming active while the hook exists installs no other.
    CQTKControlComboBoxAutoCompleteWnd second;
    // The second box's activation changes neither the active box nor the hook.
    second.SetActive(TRUE);
    EXPECT_EQ(autoComplete, CQTKControlComboBoxAutoCompleteWnd::ActiveWindow());

    // A window of another class being shown is not taken for the suggestions.
    HWND other = MakeSuggestionWindow(L"NotTheSuggestions");
    ::ShowWindow(other, SW_SHOWNA);
    PumpFor(30);
    EXPECT_EQ(nullptr, autoComplete->GetSuggestionWindow());
    ::DestroyWindow(other);
    // Drops any shown message the other window caused, so the next check sees only the real one.
    ShownMessagePosted();

    suggestions = MakeSuggestionWindow(CQTKControlComboBoxAutoCompleteWnd::SuggestionWindowClass());
    ::ShowWindow(suggestions, SW_SHOWNA);
    // Checked straight after ShowWindow, without pumping, so the watch must notice the show as it
    // happens. The notice to the edit is posted for later.
    EXPECT_EQ(suggestions, autoComplete->GetSuggestionWindow());
    EXPECT_TRUE(ShownMessagePosted());

    ::ShowWindow(suggestions, SW_HIDE);
    // Hiding the window clears the watched suggestion window.
    EXPECT_EQ(nullptr, autoComplete->GetSuggestionWindow());

    delete autoComplete;
    // Deleting the active box takes the hook away and clears the active box.
    EXPECT_EQ(nullptr, CQTKControlComboBoxAutoCompleteWnd::ActiveHook());
    EXPECT_EQ(nullptr, CQTKControlComboBoxAutoCompleteWnd::ActiveWindow());
}

TEST_F(AutoCompleteTest, AClickOnShownSuggestionsKeepsTheListTracking)
{
    CQTKControlComboBox* combo = AddCombo({L"apple", L"banana"});
    CQTKControlComboBoxAutoCompleteWnd autoComplete;
    ASSERT_TRUE(SUCCEEDED(autoComplete.Attach(edit, SHACF_FILESYSTEM)));
    autoComplete.SetActive(TRUE);
    suggestions = MakeSuggestionWindow(CQTKControlComboBoxAutoCompleteWnd::SuggestionWindowClass());
    ::ShowWindow(suggestions, SW_SHOWNA);
    ASSERT_EQ(suggestions, autoComplete.GetSuggestionWindow());

    Open(combo);
    CRect rc;
    ::GetWindowRect(suggestions, &rc);
    ClickAt(rc.CenterPoint());
    EXPECT_TRUE(combo->IsPopupOpen());
    // A non-zero tracking mode means the list still tracks input after the click on the
    // suggestions.
    EXPECT_NE(0, ListOf(combo)->GetTrackingMode());

    // The same click elsewhere closes the list.
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    ClickAt(POINT{ownerRect.right - 20, ownerRect.bottom - 20});
    EXPECT_TRUE(PumpUntil([&] { return !combo->IsPopupOpen(); }, 2000));
    // Deactivated before the local box is destroyed at the end of the test.
    autoComplete.SetActive(FALSE);
}
} // namespace

// ---- typing into an editable combo ----------------------------------------------------------

namespace
{
// One key press and release, then 60 ms for the edit and the combo's completion to handle it.
void TypeKey(WORD vk)
{
    Key(vk);
    PumpFor(60);
}

// Text and selection of an edit; start equal to end means a plain caret with nothing selected.
struct EditState
{
    CString text;
    DWORD start = 0;
    DWORD end = 0;
};

EditState ReadEdit(HWND edit)
{
    EditState state;
    wchar_t buffer[64] = {};
    ::GetWindowTextW(edit, buffer, 63);
    state.text = buffer;
    ::SendMessageW(edit, EM_GETSEL, (WPARAM)&state.start, (LPARAM)&state.end);
    return state;
}

class EditableComboTest : public ComboTest
{
protected:
    // Makes the combo editable with completion as asked, lays it out again so its edit window
    // exists, and gives that real window the focus. It returns null when there is none, so callers
    // can ASSERT on it.
    HWND FocusEditableCombo(std::initializer_list<LPCWSTR> items, BOOL bAutoComplete = TRUE)
    {
        combo = AddCombo(items);
        combo->SetEditable(TRUE);
        combo->AutoComplete = bAutoComplete;
        combo->SetRect(CRect(0, 0, 0, 0));
        bar->LayOutAsToolbar(400);
        HWND edit = combo->GetEditCtrl() ? combo->GetEditCtrl()->GetSafeHwnd() : nullptr;
        EXPECT_NE(nullptr, edit);
        if (!edit)
            return nullptr;
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetFocus(edit);
        PumpFor(80);
        EXPECT_TRUE(combo->IsFocused());
        return edit;
    }

    CQTKControlComboBox* combo = nullptr;
};
} // namespace

TEST_F(EditableComboTest, TypingCompletesFromTheListAndBackspaceDoesNotCompleteAgain)
{
    HWND edit = FocusEditableCombo({L"apple", L"apricot", L"banana"});
    ASSERT_NE(nullptr, edit);
    // Virtual-key codes without Shift type lower case: "ap". This completes to "apple", the first
    // match in list order, ahead of "apricot".
    TypeKey('A');
    TypeKey('P');
    EditState state = ReadEdit(edit);
    EXPECT_EQ(CString(L"apple"), state.text);
    // The completed tail is selected, the caret stays after what was typed.
    EXPECT_EQ(2u, std::min(state.start, state.end));
    EXPECT_EQ(5u, std::max(state.start, state.end));
    EXPECT_TRUE(Sent(QTK_CBN_EDITCHANGE));
    // The exact text selects its row.
    EXPECT_EQ(0, combo->GetCurSel());

    // Backspace removes the selected tail and leaves "ap" with the caret at 2. No new completion
    // follows, so no row matches exactly.
    TypeKey(VK_BACK);
    state = ReadEdit(edit);
    EXPECT_EQ(CString(L"ap"), state.text);
    EXPECT_EQ(state.start, state.end);
    EXPECT_EQ(-1, combo->GetCurSel());
}

// Typing an item's text in another case selects that item but keeps what the user typed, and
// the caret where it was: the next letter goes after it.
TEST_F(EditableComboTest, TypingAnItemsTextSelectsItAndKeepsTheTypedTextAndCaret)
{
    struct Row
    {
        const wchar_t* typed;  // matches item 1 but for the case
        const wchar_t* more;
    } rows[] = {{L"apple", L"s"}, {L"\u00e9t\u00e9", L"s"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(CStringA(row.typed).GetString());
        bar->GetControls()->RemoveAllControls();
        // Completion is off so the text stays exactly as typed.
        HWND edit = FocusEditableCombo({L"Banana", L"Apple", L"\u00c9T\u00c9"}, FALSE);
        ASSERT_NE(nullptr, edit);
        // "apple" matches item 1, "Apple"; the accented text matches item 2.
        const int item = row.typed[0] == L'a' ? 1 : 2;
        TypeText(row.typed);
        const DWORD typedLength = (DWORD)wcslen(row.typed);
        EditState state = ReadEdit(edit);
        EXPECT_STREQ(row.typed, state.text);
        // The caret stays right after the typed text with nothing selected: 5 for "apple".
        EXPECT_EQ(typedLength, state.start);
        EXPECT_EQ(typedLength, state.end);
        EXPECT_EQ(item, combo->GetCurSel()) << "the matching item is selected";
        EXPECT_TRUE(Sent(QTK_CBN_SELCHANGE));

        TypeText(row.more);
        state = ReadEdit(edit);
        EXPECT_STREQ(CString(row.typed) + row.more, state.text);
        EXPECT_EQ(typedLength + 1, state.start);
        EXPECT_STREQ(CString(row.typed) + row.more, combo->GetEditText());
    }
}

TEST_F(EditableComboTest, TypingInTheMiddleOfTheTextNeverCompletes)
{
    HWND edit = FocusEditableCombo({L"apple", L"apricot", L"banana"});
    ASSERT_NE(nullptr, edit);
    // 'B' completes to "banana" with "anana" selected; Delete removes that selection.
    TypeKey('B');
    TypeKey(VK_DELETE);   // drops the completed tail: "b"
    ASSERT_EQ(CString(L"b"), ReadEdit(edit).text);
    // Home then 'A' puts the letter before "b", with the caret at 1 and no completion, since the
    // caret is not at the end.
    TypeKey(VK_HOME);
    TypeKey('A');
    const EditState state = ReadEdit(edit);
    EXPECT_EQ(CString(L"ab"), state.text);
    EXPECT_EQ(1u, state.start);
    EXPECT_EQ(1u, state.end);
}

TEST_F(EditableComboTest, EscapeRestoresTheTextFromWhenTheBoxGotTheFocus)
{
    HWND edit = FocusEditableCombo({L"apple", L"banana"});
    ASSERT_NE(nullptr, edit);
    // 'X' matches no row, so nothing completes and the text is "x".
    TypeKey('X');
    ASSERT_EQ(CString(L"x"), ReadEdit(edit).text);
    TypeKey(VK_ESCAPE);
    // The text at the time the box got the focus was empty.
    EXPECT_EQ(CString(L""), ReadEdit(edit).text);
    EXPECT_TRUE(combo->GetEditText().IsEmpty());
    EXPECT_FALSE(combo->IsFocused());
}

// Leaving the box gives the focus back to the window it came from, each time anew: the bar must
// not keep the first such window for every later visit.
TEST_F(EditableComboTest, LeavingTheBoxReturnsTheFocusWhereItCameFromEachTime)
{
    HWND edit = FocusEditableCombo({L"apple", L"banana"});
    ASSERT_NE(nullptr, edit);
    TypeKey(VK_ESCAPE);
    ASSERT_FALSE(combo->IsFocused());
    // Two plain edits in the owner, to take the focus from.
    HWND first = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 60, 80, 20, owner.m_hWnd, nullptr,
                                   nullptr, nullptr);
    HWND second = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 100, 60, 80, 20, owner.m_hWnd, nullptr,
                                    nullptr, nullptr);
    ASSERT_TRUE(first && second);
    // The third visit, from the first window again, checks that the second visit's window was not
    // kept.
    for (HWND from : {first, second, first}) {
        ::SetFocus(from);
        PumpFor(40);
        ::SetFocus(edit);
        PumpFor(80);
        ASSERT_TRUE(combo->IsFocused());
        TypeKey(VK_ESCAPE);
        EXPECT_EQ(from, ::GetFocus()) << (from == first ? "first" : "second");
    }
    ::DestroyWindow(first);
    ::DestroyWindow(second);
}

TEST_F(EditableComboTest, ShownSuggestionsCloseTheCombosOwnList)
{
    HWND edit = FocusEditableCombo({L"apple", L"banana"});
    ASSERT_NE(nullptr, edit);
    Open(combo);
    ::PostMessageW(edit, QTK_WM_AUTOCOMPLETE_SHOWN, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !combo->IsPopupOpen(); }, 2000));
    EXPECT_FALSE(::IsWindowVisible(ListOf(combo)->m_hWnd));
}
