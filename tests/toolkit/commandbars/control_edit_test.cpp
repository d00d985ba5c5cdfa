// The edit control on a host toolbar: hint text, focus and Esc, spin arithmetic and the held spin
// button's steps, the owner's veto, the digits-only filter on both sides of the comctl32 gate and
// its clipboard check, read-only spin buttons, hiding on vertical bars, the edit commands and the
// IME rule, and the field's background in the classic theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const int kEditId = 700;

CQTKControlEdit* AddEdit(CQTKCommandBar* bar, int id)
{
    CQTKControl* added = bar->GetControls()->Add(qtkControlEdit, id);
    return DYNAMIC_DOWNCAST(CQTKControlEdit, added);
}

// Puts rich text (when given) and Unicode text (when given) on the clipboard: both, as a word
// processor would, or one alone.
void PutClipboard(const char* rtf, LPCWSTR text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    auto put = [](UINT format, const void* data, size_t bytes) {
        HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        memcpy(::GlobalLock(mem), data, bytes);
        ::GlobalUnlock(mem);
        ::SetClipboardData(format, mem);
    };
    if (rtf)
        put(::RegisterClipboardFormatW(L"Rich Text Format"), rtf, strlen(rtf) + 1);
    if (text)
        put(CF_UNICODETEXT, text, (wcslen(text) + 1) * sizeof(wchar_t));
    ::CloseClipboard();
}

void PutClipboardText(LPCWSTR text)
{
    PutClipboard(nullptr, text);
}

// Keeps the clipboard open from another thread, as another program would, until released.
class ClipboardHolder
{
public:
    ClipboardHolder()
    {
        m_thread = std::thread([this] {
            HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                            nullptr);
            ::OpenClipboard(window);
            ::SetEvent(m_opened);
            ::WaitForSingleObject(m_release, 10000);
            ::CloseClipboard();
            ::DestroyWindow(window);
        });
        ::WaitForSingleObject(m_opened, 10000);
    }
    ~ClipboardHolder()
    {
        ::SetEvent(m_release);
        m_thread.join();
        ::CloseHandle(m_opened);
        ::CloseHandle(m_release);
    }

private:
    HANDLE m_opened = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread m_thread;
};

DWORD s_seamVersion = 0;
DWORD SeamVersion()
{
    return s_seamVersion;
}

// A clock that answers the next value of a script on every read.
std::vector<DWORD> s_clockScript;
size_t s_clockReads = 0;
DWORD ScriptedClock()
{
    DWORD value = s_clockScript.empty() ? 0 : s_clockScript[(std::min)(s_clockReads, s_clockScript.size() - 1)];
    ++s_clockReads;
    return value;
}

CString WindowText(HWND hWnd)
{
    wchar_t buffer[256] = {};
    ::GetWindowTextW(hWnd, buffer, 256);
    return CString(buffer);
}

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        bar->OwnerWindow = &owner;
        owner.answer = [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != QTK_WM_CONTROL_NOTIFY)
                return false;
            const UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
            codes.push_back(code);
            if (code == vetoCode) {
                result = 1;
                return true;
            }
            return false;
        };
        edit = AddEdit(bar.bar, kEditId);
        ASSERT_NE(nullptr, edit);
    }

    void TearDown() override
    {
        CQTKControlEdit::SetComCtlVersionSeamForTests(nullptr);
        CQTKControlEdit::SetSpinClockForTests(nullptr);
        QTKUnhideAllForTests();
        owner.answer = nullptr;
        PumpMessages();
    }

    void LayOut()
    {
        bar->LayOutAsToolbar(400);
        PumpMessages();
        ASSERT_NE(nullptr, edit->GetEditHwnd());
    }

    void FocusEdit()
    {
        ::SetFocus(edit->GetEditHwnd());
        PumpMessages();
    }

    void FocusElsewhere()
    {
        ::SetFocus(owner.m_hWnd);
        PumpMessages();
    }

    bool Received(UINT code) const
    {
        for (UINT c : codes)
            if (c == code)
                return true;
        return false;
    }

    HostOwner owner;
    BarHolder bar;
    CQTKControlEdit* edit = nullptr;
    std::vector<UINT> codes;
    UINT vetoCode = 0;
};
}  // namespace

// ---- spin arithmetic ----

struct SpinCase
{
    const wchar_t* text;
    int step;
    int direction;
    int expected;
};

TEST(EditSpinValue, FollowsTheLeadingNumberAndWalksToTheNextMultipleInsideTheIntRange)
{
    const SpinCase cases[] = {
        {L"12", 1, +1, 13},
        {L"12", 5, +1, 20},
        {L"12", 5, -1, 5},
        {L"12", 20, +1, 40},
        {L"abc", 1, +1, 1},
        {L"", 1, -1, -1},
        {L"7 apples", 1, +1, 8},
        {L"-3", 5, -1, -10},
        // Near the ends of the range the step must not overflow.
        {L"2147483645", 5, +1, INT_MAX},
        {L"2147483647", 1, +1, INT_MAX},
        {L"-2147483646", 5, -1, INT_MIN},
        {L"99999999999999999999", 1, +1, INT_MAX},
    };
    for (const SpinCase& c : cases) {
        EXPECT_EQ(c.expected, CQTKControlEdit::ComputeSpinValue(CString(c.text), c.step, c.direction))
            << "text '" << CStringA(c.text).GetString() << "' step " << c.step << " direction " << c.direction;
    }
}

// ---- the clipboard check of the digits-only filter ----

TEST(EditClipboardCheck, PassesDigitsAndEmptyClipboardsAndRefusesLettersUncheckableDataAndAHeldClipboard)
{
    EnsureToolkitServices();
    struct Row
    {
        const wchar_t* text;  // null: no text at all on the clipboard
        BOOL expected;
    } rows[] = {{L"0123456789", TRUE}, {L"12a4", FALSE}, {L" 12", FALSE}, {nullptr, TRUE}};
    for (const Row& row : rows) {
        PutClipboardText(row.text);
        EXPECT_EQ(row.expected, CQTKControlEdit::ClipboardHoldsDigitsOnly(nullptr))
            << (row.text ? CStringA(row.text).GetString() : "(none)");
    }
    // Something on the clipboard that is not text cannot be checked.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(::GlobalLock(mem), "abc", 4);
    ::GlobalUnlock(mem);
    ::SetClipboardData(::RegisterClipboardFormatW(L"Rich Text Format"), mem);
    ::CloseClipboard();
    EXPECT_FALSE(CQTKControlEdit::ClipboardHoldsDigitsOnly(nullptr));
    PutClipboardText(L"123");
    {
        ClipboardHolder held;
        EXPECT_FALSE(CQTKControlEdit::ClipboardHoldsDigitsOnly(nullptr))
            << "a clipboard that cannot be opened must not count as digits only";
    }
}

// ---- hint, focus and Esc ----

TEST_F(EditTest, AnEmptyUnfocusedBoxShowsItsHintAndReadsEmpty)
{
    edit->SetEditHint(CString(L"Search"));
    LayOut();
    EXPECT_EQ(CString(L"Search"), WindowText(edit->GetEditHwnd()));
    EXPECT_TRUE(edit->GetEditText().IsEmpty());

    FocusEdit();
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_TRUE(WindowText(edit->GetEditHwnd()).IsEmpty()) << "the hint leaves when the box takes the focus";
    EXPECT_TRUE(Received(QTK_CN_EDIT_SETFOCUS));

    // Typing exactly the hint and leaving reads back as empty.
    ::SetWindowTextW(edit->GetEditHwnd(), L"Search");
    FocusElsewhere();
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_TRUE(Received(QTK_CN_EDIT_KILLFOCUS));
    EXPECT_TRUE(edit->GetEditText().IsEmpty());

    edit->SetEditText(CString(L"cats"));
    EXPECT_EQ(CString(L"cats"), edit->GetEditText());
    EXPECT_EQ(CString(L"cats"), WindowText(edit->GetEditHwnd()));
}

TEST_F(EditTest, AnEmptyTextSetWhileFocusedPutsTheHintIntoTheWindow)
{
    edit->SetEditHint(CString(L"Search"));
    edit->SetEditText(CString(L"dogs"));
    LayOut();
    FocusEdit();
    edit->SetEditText(CString());
    EXPECT_EQ(CString(L"Search"), WindowText(edit->GetEditHwnd()));
    EXPECT_TRUE(edit->GetEditText().IsEmpty());
}

TEST_F(EditTest, EscRestoresTheTextFromFocusTimeAndLeavesTheBox)
{
    edit->SetEditText(CString(L"first"));
    LayOut();
    FocusEdit();
    ::SetWindowTextW(edit->GetEditHwnd(), L"changed");
    EXPECT_EQ(CString(L"changed"), edit->GetEditText());
    edit->OnHookKeyDown(VK_ESCAPE, 0);
    PumpMessages();
    EXPECT_EQ(CString(L"first"), edit->GetEditText());
    EXPECT_EQ(CString(L"first"), WindowText(edit->GetEditHwnd()));
    EXPECT_FALSE(edit->IsFocused());
}

TEST_F(EditTest, TextSurvivesTheWindowBeingCreatedAgain)
{
    LayOut();
    ::SetWindowTextW(edit->GetEditHwnd(), L"kept");
    edit->RequestWindowReset();
    edit->LayoutDirty = TRUE;
    bar->LayOutAsToolbar(400);
    ASSERT_NE(nullptr, edit->GetEditHwnd());
    EXPECT_EQ(CString(L"kept"), WindowText(edit->GetEditHwnd()));
}

// A focused box removed from its bar leaves the focused state on its way out: the owner hears
// that the focus left, the bar forgets the box, the thread's hot-tracking lock comes back and the
// focus returns, so that the bar's next pointer move touches nothing that is gone (the removal
// deletes the box; run under warn+heap).
TEST(FocusedBoxRemoval, ABoxRemovedWhileFocusedLeavesNothingBehind)
{
    struct Row
    {
        const char* what;
        int type;
        BOOL editable;
        UINT lostFocus;
    } rows[] = {
        {"edit", qtkControlEdit, FALSE, QTK_CN_EDIT_KILLFOCUS},
        {"editable combo", qtkControlComboBox, TRUE, QTK_CBN_KILLFOCUS},
        {"list-only combo", qtkControlComboBox, FALSE, QTK_CBN_KILLFOCUS},
    };
    for (int road = 0; road < 2; ++road)
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.what << (road == 0 ? ", removed alone" : ", all controls removed"));
        HostOwner owner;
        ASSERT_TRUE(owner.CreateOwner());
        BarHolder bar;
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        bar->OwnerWindow = &owner;
        std::vector<UINT> codes;
        owner.answer = [&codes](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == QTK_WM_CONTROL_NOTIFY && lParam)
                codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            return false;
        };
        const int lockBefore = QTKMouseManagerLockCount();
        CQTKControl* control = bar->GetControls()->Add(row.type, kEditId);
        ASSERT_NE(nullptr, control);
        CQTKControlComboBox* combo = DYNAMIC_DOWNCAST(CQTKControlComboBox, control);
        if (combo)
            combo->SetEditable(row.editable);
        bar->LayOutAsToolbar(400);
        PumpMessages();
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetFocus(owner.m_hWnd);
        HWND box = combo ? (combo->GetEditCtrl() ? combo->GetEditCtrl()->GetSafeHwnd() : nullptr)
                         : static_cast<CQTKControlEdit*>(control)->GetEditHwnd();
        if (box)
            ::SetFocus(box);
        else
            control->SetFocused(TRUE);
        PumpMessages();
        ASSERT_TRUE(control->IsFocused());
        EXPECT_GT(QTKMouseManagerLockCount(), lockBefore);
        const CPoint where = control->GetRect().CenterPoint();

        codes.clear();
        if (road == 0)
            bar->GetControls()->Remove(control);
        else
            bar->GetControls()->RemoveAllControls();
        PumpMessages();
        EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), row.lostFocus)) << "the owner hears it";
        EXPECT_EQ(nullptr, bar->FocusedEdit);
        EXPECT_EQ(lockBefore, QTKMouseManagerLockCount());
        EXPECT_EQ(owner.m_hWnd, ::GetFocus());
        bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(where.x, where.y));
        PumpMessages();
        owner.answer = nullptr;
    }
}

namespace
{
// Counts the character-format requests a window receives.
WNDPROC s_formatPrevious = nullptr;
int s_formatRequests = 0;
LRESULT CALLBACK CountFormats(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_SETCHARFORMAT)
        ++s_formatRequests;
    return ::CallWindowProcW(s_formatPrevious, hWnd, message, wParam, lParam);
}
}  // namespace

// Real typing into a focused box tells the owner of every change (0x300); the format is applied
// when it changes (the hint's grey), not on every key: applying it touches the whole text, which
// made typing into a long text slow.
TEST_F(EditTest, TypingNotifiesEachChangeAndAppliesTheFormatOnlyWhenItChanges)
{
    edit->SetEditHint(CString(L"Search"));
    edit->SetEditText(CString(std::wstring(20000, L'x').c_str()));
    LayOut();
    HWND window = edit->GetEditHwnd();
    ::SetForegroundWindow(owner.m_hWnd);
    FocusEdit();
    ::SendMessageW(window, EM_SETSEL, -1, -1);
    s_formatRequests = 0;
    s_formatPrevious = (WNDPROC)::SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)&CountFormats);
    codes.clear();
    TypeText(L"abc");
    const auto changes = std::count(codes.begin(), codes.end(), QTK_CN_EDIT_CHANGED);
    EXPECT_EQ(3, changes) << "one notification per typed character";
    EXPECT_EQ(20003, edit->GetEditText().GetLength());
    EXPECT_EQ(0, s_formatRequests) << "the colours did not change";

    // Emptied and left, the box shows its hint in grey: the format changes once.
    ::SetWindowTextW(window, L"");
    FocusElsewhere();
    EXPECT_STREQ(L"Search", WindowText(window));
    EXPECT_GE(s_formatRequests, 1);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(CHARFORMATW);
    ::SendMessageW(window, EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
    EXPECT_EQ(GetIndexedColor(COLOR_GRAYTEXT), cf.crTextColor);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)s_formatPrevious);
}

// ---- layout, parts and copies ----

// The window sits inside the field: right of the label, left of the spin and buddy buttons, 3 px
// in from the top and bottom (one lower where the theme gives controls a fixed height).
TEST_F(EditTest, TheWindowSitsInTheFieldBesideTheLabelSpinAndBuddyButtons)
{
    struct Row
    {
        BOOL spin;
        int buddy;
        BOOL label;
    } rows[] = {{FALSE, 0, FALSE}, {TRUE, 0, FALSE}, {FALSE, 77, FALSE}, {TRUE, 77, TRUE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "spin " << row.spin << " buddy " << row.buddy << " label " << row.label);
        edit->SetShowSpinButtons(row.spin);
        edit->SetBuddyButtonId(row.buddy);
        edit->Caption = row.label ? L"Port" : L"";
        edit->SetHasLabel(row.label);
        edit->Width = 160;
        LayOut();
        const CRect rc = edit->GetRect();
        EXPECT_EQ(row.label, edit->LabelWidth > 0);
        CRect window;
        ::GetWindowRect(edit->GetEditHwnd(), &window);
        ::MapWindowPoints(nullptr, bar->m_hWnd, (POINT*)&window, 2);
        const int down = edit->ResolvePaintManager()->GetControlHeight() > 0 ? 1 : 0;
        EXPECT_EQ(rc.left + 4 + edit->LabelWidth, window.left);
        EXPECT_EQ(rc.right - 3 - (row.spin ? 17 : 0) - (row.buddy ? 18 : 0), window.right);
        EXPECT_EQ(rc.top + 3 + down, window.top);
        EXPECT_EQ(rc.bottom - 3 + down, window.bottom);
        EXPECT_TRUE(::IsWindowVisible(edit->GetEditHwnd()));
    }
}

// The pointer over the spin buttons and the buddy button makes that part hot (4 upper, 5 lower,
// 6 buddy) and the field itself again when it leaves them.
TEST_F(EditTest, ThePointerMakesTheSpinHalvesAndTheBuddyButtonHot)
{
    edit->SetShowSpinButtons(TRUE);
    edit->SetBuddyButtonId(77);
    edit->Width = 160;
    LayOut();
    ::SetForegroundWindow(owner.m_hWnd);
    PumpMessages();
    const CRect spin = edit->SpinButtonsRect();
    const CRect buddy = edit->BuddyButtonRect();
    ASSERT_FALSE(spin.IsRectEmpty());
    ASSERT_FALSE(buddy.IsRectEmpty());
    struct Step
    {
        const char* where;
        CPoint point;
        int selected;
    } steps[] = {
        {"on the field's frame", CPoint(edit->GetRect().left + 2, edit->GetRect().CenterPoint().y), qtkEditPartControl},
        {"upper spin half", CPoint(spin.CenterPoint().x, spin.top + 2), qtkEditPartSpinUp},
        {"lower spin half", CPoint(spin.CenterPoint().x, spin.bottom - 2), qtkEditPartSpinDown},
        {"buddy button", buddy.CenterPoint(), qtkEditPartBuddy},
        {"back on the frame", CPoint(edit->GetRect().left + 2, edit->GetRect().CenterPoint().y), qtkEditPartControl},
    };
    for (const Step& step : steps) {
        CPoint screen = step.point;
        ::ClientToScreen(bar->m_hWnd, &screen);
        SendMouseMove(screen);
        EXPECT_TRUE(PumpUntil([&] { return edit->GetSelected() == step.selected; }, 1500))
            << step.where << ": selected " << edit->GetSelected();
    }
}

// Pressing the buddy button tracks it: pressed and hot while the pointer is on it, only the
// field hot when the pointer leaves, and the owner hears of a release on the button alone.
TEST_F(EditTest, TheBuddyButtonTracksThePointerAndNotifiesOnAReleaseOnIt)
{
    edit->SetBuddyButtonId(77);
    edit->Width = 160;
    LayOut();
    ::SetForegroundWindow(owner.m_hWnd);
    PumpMessages();
    const CRect buddy = edit->BuddyButtonRect();
    CPoint on = buddy.CenterPoint(), off(edit->GetRect().left + 2, buddy.CenterPoint().y);
    ::ClientToScreen(bar->m_hWnd, &on);
    ::ClientToScreen(bar->m_hWnd, &off);
    for (BOOL releaseOn : {TRUE, FALSE}) {
        SCOPED_TRACE(releaseOn ? "released on the button" : "released beside it");
        SendMouseMove(on);
        PumpFor(60);
        codes.clear();
        std::vector<int> seen;
        RunSteps({
            [&] { seen.push_back(edit->GetPressed() * 10 + edit->GetSelected()); SendMouseMove(off); },
            [&] { seen.push_back(edit->GetPressed() * 10 + edit->GetSelected()); SendMouseMove(on); },
            [&] {
                seen.push_back(edit->GetPressed() * 10 + edit->GetSelected());
                if (!releaseOn)
                    SendMouseMove(off);
            },
            [&] { SendMouseButton(MOUSEEVENTF_LEFTUP); },
        });
        SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        PumpFor(900);
        StopSteps();
        EXPECT_EQ((std::vector<int>{66, 61, 66}), seen) << "pressed*10 + selected on, off, on the button";
        EXPECT_EQ(0, edit->GetPressed());
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(releaseOn ? 1 : 0, std::count(codes.begin(), codes.end(), QTK_CN_BUDDY_BUTTON));
    }
}

// A copy takes what the copy rules name and nothing else: the edit icon and the digits-only
// filter stay the source's own.
TEST(EditCopies, CopyAndCloneCarryTheNamedFieldsOnly)
{
    EnsureToolkitServices();
    CQTKControlEdit* source = new CQTKControlEdit();
    source->SetEditStyle(ES_NUMBER);
    source->SetEditText(CString(L"8080"));
    source->HasLabel = TRUE;
    source->SetReadOnly(TRUE);
    source->SetEditHint(CString(L"Port"));
    source->ShowSpinButtons = TRUE;
    source->TextLimit = 5;
    source->BuddyButtonId = 77;
    source->EditIconId = 12;
    source->EnableNumericFilter(TRUE);
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road == 0 ? "Clone" : "Copy");
        CQTKControlEdit* copy = nullptr;
        if (road == 0) {
            copy = DYNAMIC_DOWNCAST(CQTKControlEdit, source->Clone());
        } else {
            copy = new CQTKControlEdit();
            copy->Copy(source);
        }
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(static_cast<DWORD>(ES_NUMBER), copy->EditStyle);
        EXPECT_STREQ(L"8080", copy->GetEditText());
        EXPECT_TRUE(copy->HasLabel);
        EXPECT_TRUE(copy->ReadOnly);
        EXPECT_STREQ(L"Port", copy->GetEditHint());
        EXPECT_TRUE(copy->ShowSpinButtons);
        EXPECT_EQ(5, copy->TextLimit);
        EXPECT_EQ(77, copy->BuddyButtonId);
        EXPECT_EQ(0, copy->EditIconId) << "not copied";
        EXPECT_FALSE(copy->IsNumericFilterEnabled()) << "not copied";
        EXPECT_TRUE(copy->IsEqual(source));
        copy->InternalRelease();
    }
    source->InternalRelease();
}

// ---- spin buttons ----

TEST_F(EditTest, SpinStepsNotifyExecuteAndAnOwnerVetoBlocksTheStep)
{
    edit->SetShowSpinButtons(TRUE);
    edit->SetEditText(CString(L"12"));
    LayOut();

    edit->OnSpin(1, +1);
    EXPECT_EQ(CString(L"13"), edit->GetEditText());
    EXPECT_TRUE(Received(QTK_CN_SPIN_UP));
    EXPECT_TRUE(Received(QTK_CN_EXECUTE));

    codes.clear();
    vetoCode = QTK_CN_SPIN_UP;
    edit->OnSpin(1, +1);
    EXPECT_EQ(CString(L"13"), edit->GetEditText());
    EXPECT_FALSE(Received(QTK_CN_EXECUTE));

    // The veto of one direction leaves the other alone.
    edit->OnSpin(1, -1);
    EXPECT_EQ(CString(L"12"), edit->GetEditText());
}

TEST_F(EditTest, FocusedUpAndDownSpinUnlessReadOnly)
{
    edit->SetShowSpinButtons(TRUE);
    edit->SetEditText(CString(L"12"));
    LayOut();
    FocusEdit();
    EXPECT_EQ(qtkEditKeyHandled, edit->OnHookKeyDown(VK_UP, 0));
    EXPECT_EQ(CString(L"13"), edit->GetEditText());
    EXPECT_EQ(qtkEditKeyHandled, edit->OnHookKeyDown(VK_DOWN, 0));
    EXPECT_EQ(CString(L"12"), edit->GetEditText());

    edit->SetReadOnly(TRUE);
    edit->OnHookKeyDown(VK_UP, 0);
    EXPECT_EQ(CString(L"12"), edit->GetEditText()) << "a read-only box hands Up to its window";

    // A click on the spin buttons of a read-only box does nothing either.
    const CRect spin = edit->SpinButtonsRect();
    edit->OnClick(FALSE, CPoint(spin.CenterPoint().x, spin.top + 2));
    PumpMessages();
    EXPECT_EQ(CString(L"12"), edit->GetEditText());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(EditTest, AHeldSpinButtonGrowsItsStepsWithTheTimeHeld)
{
    edit->SetShowSpinButtons(TRUE);
    edit->SetEditText(CString(L"12"));
    LayOut();
    const CRect spin = edit->SpinButtonsRect();
    const CPoint upper(spin.CenterPoint().x, spin.top + 2);
    CPoint screen = upper;
    ::ClientToScreen(bar->m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    PumpMessages();

    // Press at 0; repeats read 530, 2100 and 5200 ms: steps of 1, 5 and 20.
    s_clockScript = {0, 530, 2100, 5200};
    s_clockReads = 0;
    CQTKControlEdit::SetSpinClockForTests(ScriptedClock);
    for (int i = 0; i < 3; ++i)
        ::PostMessageW(bar->m_hWnd, WM_TIMER, QTK_TIMER_SPIN_REPEAT, 0);
    ::PostMessageW(bar->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(upper.x, upper.y));
    edit->TrackSpinButtons(upper);

    // 12 -> 13 at the press, 14 after the first repeat, 20 (14 + 5 walked to a multiple of 5),
    // then 40.
    EXPECT_EQ(CString(L"40"), edit->GetEditText());
    EXPECT_EQ(0, edit->GetPressed());
    EXPECT_EQ(nullptr, ::GetCapture());
}

// An owner that takes the box off its bar when it hears of a spin step, while the held spin
// button's loop runs: the loop ends without touching the deleted box (run under warn+heap).
TEST_F(EditTest, AnOwnerMayRemoveTheBoxFromInsideTheSpinLoop)
{
    edit->SetShowSpinButtons(TRUE);
    edit->SetEditText(CString(L"12"));
    LayOut();
    ::SetForegroundWindow(owner.m_hWnd);
    PumpMessages();
    const CRect spin = edit->SpinButtonsRect();
    CPoint upper(spin.CenterPoint().x, spin.top + 2);
    ::ClientToScreen(bar->m_hWnd, &upper);
    int removals = 0;
    CQTKControlEdit* const box = edit;
    edit = nullptr;
    owner.answer = [&, box](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == QTK_WM_CONTROL_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == QTK_CN_SPIN_UP &&
            bar->ControlCount() > 0) {
            ++removals;
            bar->GetControls()->Remove(box);   // the collection's reference goes: the box is deleted
        }
        return false;
    };
    SendMouseMove(upper);
    PumpFor(60);
    RunSteps({[] {}, [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }});
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    PumpFor(600);
    StopSteps();
    EXPECT_EQ(1, removals);
    EXPECT_EQ(0, bar->ControlCount());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(EditTest, ASpinLoopLeavesOnAQuitRequestAndPassesItOn)
{
    edit->SetShowSpinButtons(TRUE);
    edit->SetEditText(CString(L"1"));
    LayOut();
    const CRect spin = edit->SpinButtonsRect();
    ::PostQuitMessage(7);
    edit->TrackSpinButtons(CPoint(spin.CenterPoint().x, spin.top + 2));
    EXPECT_EQ(nullptr, ::GetCapture());
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

// ---- the digits-only filter ----

TEST_F(EditTest, DigitsOnlyFilterInstalledWhereComCtl6Is)
{
    s_seamVersion = 6u << 16;
    CQTKControlEdit::SetComCtlVersionSeamForTests(SeamVersion);
    LayOut();
    ASSERT_TRUE(edit->EnableNumericFilter(TRUE));
    HWND window = edit->GetEditHwnd();
    FocusEdit();

    ::SendMessageW(window, WM_CHAR, L'4', 1);
    ::SendMessageW(window, WM_CHAR, L'x', 1);
    ::SendMessageW(window, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(CString(L"4"), WindowText(window)) << "letters and Backspace are discarded";

    ::SendMessageW(window, EM_SETSEL, 0, -1);
    PutClipboardText(L"12a");
    ::SendMessageW(window, WM_PASTE, 0, 0);
    EXPECT_EQ(CString(L"4"), WindowText(window)) << "a paste with a letter pastes nothing";

    PutClipboardText(L"12");
    {
        ClipboardHolder held;
        ::SendMessageW(window, WM_PASTE, 0, 0);
    }
    EXPECT_EQ(CString(L"4"), WindowText(window)) << "a held clipboard refuses the paste";

    ::SendMessageW(window, EM_SETSEL, 0, -1);
    ::SendMessageW(window, WM_PASTE, 0, 0);
    EXPECT_EQ(CString(L"12"), WindowText(window)) << "digits pass";

    // The gate closing later (here the seam taken away, as every test's end does; this comctl32
    // reports 5.81) stops only new filters: the one on this window keeps calling the subclass
    // functions it was put on with, up to its WM_NCDESTROY.
    CQTKControlEdit::SetComCtlVersionSeamForTests(nullptr);
    ::SendMessageW(window, WM_CHAR, L'5', 1);
    ::SendMessageW(window, WM_CHAR, L'y', 1);
    EXPECT_EQ(CString(L"125"), WindowText(window));

    // The filter dies with the window: a window made again has none until it is enabled again.
    EXPECT_TRUE(edit->IsNumericFilterEnabled());
    ::DestroyWindow(window);
    EXPECT_FALSE(edit->IsNumericFilterEnabled());
}

namespace
{
// Has the window's input method finish a composition with the text, as a user's typing through
// an input method would.
BOOL FinishComposition(HWND window, LPCWSTR text)
{
    HMODULE imm = ::LoadLibraryW(L"imm32.dll");
    auto getContext = (HIMC(WINAPI*)(HWND))::GetProcAddress(imm, "ImmGetContext");
    auto releaseContext = (BOOL(WINAPI*)(HWND, HIMC))::GetProcAddress(imm, "ImmReleaseContext");
    auto setOpen = (BOOL(WINAPI*)(HIMC, BOOL))::GetProcAddress(imm, "ImmSetOpenStatus");
    auto setString =
        (BOOL(WINAPI*)(HIMC, DWORD, LPVOID, DWORD, LPVOID, DWORD))::GetProcAddress(imm, "ImmSetCompositionStringW");
    auto notify = (BOOL(WINAPI*)(HIMC, DWORD, DWORD, DWORD))::GetProcAddress(imm, "ImmNotifyIME");
    if (!getContext || !releaseContext || !setOpen || !setString || !notify)
        return FALSE;
    HIMC context = getContext(window);
    if (!context)
        return FALSE;
    const BOOL done = setOpen(context, TRUE) &&
                      setString(context, SCS_SETSTR, (LPVOID)text, (DWORD)(wcslen(text) * sizeof(wchar_t)), nullptr, 0) &&
                      notify(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    releaseContext(window, context);
    return done;
}

void PressCtrlV()
{
    SendKey(VK_CONTROL, FALSE);
    SendKey('V', FALSE);
    SendKey('V', TRUE);
    SendKey(VK_CONTROL, TRUE);
    PumpFor(150);
}
}  // namespace

// Ctrl+V typed into a digits-only box: only text that was checked gets in. A clipboard holding
// something the check cannot read (rich text alone) is refused, not let through.
TEST_F(EditTest, DigitsOnlyBoxPastesOnlyCheckedTextFromTheClipboard)
{
    s_seamVersion = 6u << 16;
    CQTKControlEdit::SetComCtlVersionSeamForTests(SeamVersion);
    edit->SetEditText(CString(L"4"));
    LayOut();
    ASSERT_TRUE(edit->EnableNumericFilter(TRUE));
    HWND window = edit->GetEditHwnd();
    ::SetForegroundWindow(owner.m_hWnd);
    struct Row
    {
        const char* rtf;
        const wchar_t* text;
        const wchar_t* expected;
    } rows[] = {
        {"{\\rtf1\\ansi abc}", nullptr, L"4"},       // rich text alone cannot be checked
        {nullptr, L"1a", L"4"},                          // text with a letter
        {"{\\rtf1\\ansi abc}", L"123", L"123"},      // the checked text is what goes in
        {nullptr, L"56", L"56"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text ? CStringA(row.text).GetString() : "(rich text only)");
        ::SetWindowTextW(window, L"4");
        PutClipboard(row.rtf, row.text);
        FocusEdit();
        ::SendMessageW(window, EM_SETSEL, 0, -1);
        PressCtrlV();
        EXPECT_STREQ(row.expected, WindowText(window));
        FocusElsewhere();
    }

    // Characters an input method delivers one by one pass the same filter as typed ones.
    FocusEdit();
    ::SetWindowTextW(window, L"");
    ::SendMessageW(window, WM_IME_CHAR, L'x', 1);
    ::SendMessageW(window, WM_IME_CHAR, L'7', 1);
    PumpMessages();
    EXPECT_STREQ(L"7", WindowText(window));

    // A finished composition is inserted whole: refused unless it is all digits.
    struct Composition
    {
        const wchar_t* result;
        const wchar_t* expected;
    } compositions[] = {{L"ab12", L"7"}, {L"34", L"734"}};
    for (const Composition& composition : compositions) {
        ::SendMessageW(window, EM_SETSEL, -1, -1);
        ASSERT_TRUE(FinishComposition(window, composition.result));
        PumpMessages();
        EXPECT_STREQ(composition.expected, WindowText(window)) << CStringA(composition.result).GetString();
    }
}

TEST_F(EditTest, DigitsOnlyFilterStoresTheFlagAndInstallsNothingBelowComCtl6)
{
    LayOut();
    struct Side
    {
        DWORD version;
        const char* hiddenFunction;
    } sides[] = {{(5u << 16) | 81, nullptr}, {6u << 16, "SetWindowSubclass"}};
    for (const Side& side : sides) {
        QTKUnhideAllForTests();
        if (side.hiddenFunction)
            QTKHideSystemFunctionForTests(side.hiddenFunction);
        s_seamVersion = side.version;
        CQTKControlEdit::SetComCtlVersionSeamForTests(SeamVersion);
        EXPECT_FALSE(edit->EnableNumericFilter(TRUE));
        EXPECT_TRUE(edit->IsNumericFilterEnabled());
        ::SetWindowTextW(edit->GetEditHwnd(), L"");
        ::SendMessageW(edit->GetEditHwnd(), WM_CHAR, L'x', 1);
        EXPECT_EQ(CString(L"x"), WindowText(edit->GetEditHwnd())) << "no filter is installed";
    }
}

// ---- hiding, edit commands, IME ----

TEST_F(EditTest, AVerticalBarHidesTheBoxAndAHorizontalOneShowsItAgain)
{
    LayOut();
    EXPECT_TRUE(::IsWindowVisible(edit->GetEditHwnd()));
    edit->OnCalcDynamicSize(0x10);
    EXPECT_TRUE(edit->GetHideFlags() & qtkHideDock);
    EXPECT_FALSE(::IsWindowVisible(edit->GetEditHwnd()));
    edit->OnCalcDynamicSize(0);
    EXPECT_FALSE(edit->GetHideFlags() & qtkHideDock);
    EXPECT_TRUE(::IsWindowVisible(edit->GetEditHwnd()));
}

TEST_F(EditTest, EditCommandsFollowSelectionReadOnlyAndClipboard)
{
    edit->SetEditText(CString(L"hello"));
    LayOut();
    CQTKCommandBarEditCtrl* window = edit->GetEditWindow();
    PutClipboardText(L"x");

    window->SendMessage(EM_SETSEL, 0, 0);
    EXPECT_FALSE(window->UpdateEditCommandUI(QTK_ID_EDIT_COPY));
    EXPECT_FALSE(window->UpdateEditCommandUI(QTK_ID_EDIT_CUT));
    EXPECT_TRUE(window->UpdateEditCommandUI(QTK_ID_EDIT_PASTE));

    window->SendMessage(EM_SETSEL, 0, -1);
    EXPECT_TRUE(window->UpdateEditCommandUI(QTK_ID_EDIT_COPY));
    EXPECT_TRUE(window->UpdateEditCommandUI(QTK_ID_EDIT_CUT));

    edit->SetReadOnly(TRUE);
    EXPECT_TRUE(window->UpdateEditCommandUI(QTK_ID_EDIT_COPY));
    EXPECT_FALSE(window->UpdateEditCommandUI(QTK_ID_EDIT_CUT));
    EXPECT_FALSE(window->UpdateEditCommandUI(QTK_ID_EDIT_PASTE));

    // The window turns the commands into the edit messages.
    edit->SetReadOnly(FALSE);
    window->SendMessage(EM_SETSEL, 0, -1);
    window->SendMessage(WM_COMMAND, QTK_ID_EDIT_PASTE, 0);
    EXPECT_EQ(CString(L"x"), WindowText(window->m_hWnd));
}

TEST_F(EditTest, DuringAnImeCompositionEveryKeyReachesTheWindow)
{
    LayOut();
    FocusEdit();
    EXPECT_EQ(qtkEditKeyNotHandled, edit->OnHookKeyDown(VK_TAB, 0));
    ::SendMessageW(edit->GetEditHwnd(), WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_EQ(qtkEditKeyToWindow, edit->OnHookKeyDown(VK_TAB, 0));
    EXPECT_EQ(qtkEditKeyToWindow, edit->OnHookKeyDown(VK_ESCAPE, 0));
    ::SendMessageW(edit->GetEditHwnd(), WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(qtkEditKeyNotHandled, edit->OnHookKeyDown(VK_TAB, 0));
}

TEST_F(EditTest, TheRichEditWindowIsPlainTextWithOneUndoLevel)
{
    if (CQTKCommandBarEditCtrl::GetRichEditInfo().ClassName.IsEmpty())
        GTEST_SKIP() << "no rich-edit class on this system";
    LayOut();
    HWND window = edit->GetEditHwnd();
    const LRESULT mode = ::SendMessageW(window, EM_GETTEXTMODE, 0, 0);
    EXPECT_TRUE(mode & TM_PLAINTEXT);
    EXPECT_EQ(0, ::GetDlgCtrlID(window));

    // One undo level: two undoable edits, two undos, and the first edit is still there.
    ::SendMessageW(window, EM_REPLACESEL, TRUE, (LPARAM)L"a");
    ::SendMessageW(window, EM_SETSEL, 1, 1);
    ::SendMessageW(window, EM_REPLACESEL, TRUE, (LPARAM)L"b");
    ::SendMessageW(window, EM_UNDO, 0, 0);
    ::SendMessageW(window, EM_UNDO, 0, 0);
    EXPECT_FALSE(WindowText(window).IsEmpty()) << "mode " << mode;
}

// ---- drawing ----

TEST_F(EditTest, TheFieldBackgroundIsTheWindowColourWhenEnabledAndTheFaceWhenDisabled)
{
    LayOut();
    struct Row
    {
        int enabled;
        int colourIndex;
    } rows[] = {{1, COLOR_WINDOW}, {0, COLOR_BTNFACE}};
    for (const Row& row : rows) {
        edit->Enabled = row.enabled;
        CQTKPaintManager* paintManager = edit->ResolvePaintManager();
        ASSERT_NE(nullptr, paintManager);
        EXPECT_EQ(GetIndexedColor(row.colourIndex), paintManager->GetControlEditBackColor(edit));

        // The field is painted under the window: hide the window and paint the bar off screen.
        ::ShowWindow(edit->GetEditHwnd(), SW_HIDE);
        const CRect rc = edit->GetRect();
        CClientDC barDC(bar.bar);
        CDC memory;
        memory.CreateCompatibleDC(&barDC);
        CBitmap bitmap;
        CRect client;
        bar->GetClientRect(&client);
        bitmap.CreateCompatibleBitmap(&barDC, client.Width(), client.Height());
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(client, RGB(1, 2, 3));
        bar->DrawCommandBar(&memory, client);
        const COLORREF probe = memory.GetPixel(rc.left + edit->LabelWidth + 6, rc.CenterPoint().y);
        memory.SelectObject(old);
        EXPECT_TRUE(ColorNear(GetIndexedColor(row.colourIndex), probe, 2))
            << "enabled " << row.enabled << " probe " << std::hex << probe;
    }
}

// ---- screens ----

TEST(EditScreensTest, AToolbarWithAHintedEditAndASpinEditUnderTheClassicThemes)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 420, 120));
    ::SetForegroundWindow(owner.m_hWnd);
    for (int theme = 0; theme <= 2; ++theme) {
        CQTKPaintManager::SetTheme(theme);
        BarHolder bar;
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        bar->GetControls()->Add(qtkControlButton, ID_HOST_OPEN);
        CQTKControlEdit* hinted = AddEdit(bar.bar, kEditId);
        hinted->SetEditHint(CString(L"Search"));
        hinted->Width = 120;
        CQTKControlEdit* spin = AddEdit(bar.bar, kEditId + 1);
        spin->SetShowSpinButtons(TRUE);
        spin->SetEditText(CString(L"12"));
        spin->Width = 70;
        CQTKControlEdit* disabled = AddEdit(bar.bar, kEditId + 2);
        disabled->SetEditText(CString(L"off"));
        disabled->Width = 60;
        disabled->Enabled = 0;
        bar->LayOutAsToolbar(400);
        disabled->OnEnabledChanged();
        ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        PumpMessages();

        screen_shots::Shot shot = screen_shots::capture(owner.m_hWnd);
        ASSERT_FALSE(shot.empty());
        const std::wstring style = L"theme-" + std::to_wstring(theme);
        EXPECT_FALSE(screen_shots::save(shot, L"commandbars", style, L"edit-hint-spin").empty());

        EXPECT_EQ(CString(L"Search"), WindowText(hinted->GetEditHwnd()));
        CQTKPaintManager* paintManager = hinted->ResolvePaintManager();
        ASSERT_NE(nullptr, paintManager);
        // Inside each box, right of its short text, the box shows the edit background.
        for (CQTKControlEdit* edit : {hinted, spin, disabled}) {
            const RECT box = screen_shots::controlRect(shot, edit->GetEditHwnd());
            ASSERT_LT(box.left, box.right);
            const COLORREF expected = paintManager->GetControlEditBackColor(edit);
            const COLORREF seen = shot.at(box.right - 3, (box.top + box.bottom) / 2);
            EXPECT_TRUE(screen_shots::similar(expected, seen))
                << "theme " << theme << " edit " << edit->GetID() << " expected " << screen_shots::hex(expected)
                << " saw " << screen_shots::hex(seen);
        }
        if (theme == 0) {
            EXPECT_EQ(GetIndexedColor(COLOR_WINDOW), paintManager->GetControlEditBackColor(hinted));
            EXPECT_EQ(GetIndexedColor(COLOR_BTNFACE), paintManager->GetControlEditBackColor(disabled));
        }
    }
    CQTKPaintManager::SetTheme(0);
}

// ---- the context menu ----

namespace
{
struct MenuProbe
{
    HWND edit = nullptr;
    DWORD selStart = 1, selEnd = 0;
    bool popupShown = false;
    bool sawMenu = false;
};
MenuProbe s_menuProbe;

BOOL CALLBACK FindShownPopup(HWND hWnd, LPARAM lParam)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(hWnd) &&
        (::GetWindowLongW(hWnd, GWL_STYLE) & WS_POPUP) && hWnd != reinterpret_cast<HWND>(lParam))
        s_menuProbe.popupShown = true;
    return TRUE;
}

// Runs inside the menu's loop: notes the selection and the shown menu, then closes the menu.
void CALLBACK ProbeMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    s_menuProbe.sawMenu = true;
    ::SendMessageW(s_menuProbe.edit, EM_GETSEL, (WPARAM)&s_menuProbe.selStart, (LPARAM)&s_menuProbe.selEnd);
    ::EnumWindows(FindShownPopup, (LPARAM)::GetAncestor(s_menuProbe.edit, GA_ROOT));
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
}
}  // namespace

TEST_F(EditTest, ARightClickThatTakesTheFocusSelectsAllBeforeTheMenuShows)
{
    edit->SetEditText(CString(L"hello"));
    LayOut();
    ::SetForegroundWindow(owner.m_hWnd);
    FocusElsewhere();
    s_menuProbe = MenuProbe();
    s_menuProbe.edit = edit->GetEditHwnd();
    ::SetTimer(nullptr, 0, 300, ProbeMenu);
    ::SendMessageW(edit->GetEditHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    PumpMessages();
    ASSERT_TRUE(s_menuProbe.sawMenu) << "the menu's loop never ran";
    EXPECT_TRUE(s_menuProbe.popupShown);
    EXPECT_EQ(0u, s_menuProbe.selStart);
    // A rich edit counts its closing paragraph mark in a select-all.
    EXPECT_GE(s_menuProbe.selEnd, 5u) << "the whole text is selected";
    EXPECT_TRUE(edit->IsFocused());
}

TEST_F(EditTest, TheHintIsGreyAndTypedTextIsInTheWindowTextColour)
{
    CQTKPaintManager::SetTheme(0);
    edit->SetEditHint(CString(L"Search"));
    LayOut();
    struct Row
    {
        const wchar_t* text;  // empty: the hint shows
        int colourIndex;
    } rows[] = {{L"", COLOR_GRAYTEXT}, {L"cats", COLOR_WINDOWTEXT}, {L"", COLOR_GRAYTEXT}};
    for (const Row& row : rows) {
        edit->SetEditText(CString(row.text));
        edit->GetEditWindow()->UpdateCharFormat();
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(CHARFORMATW);
        ::SendMessageW(edit->GetEditHwnd(), EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
        EXPECT_EQ(GetIndexedColor(row.colourIndex), cf.crTextColor) << "text '" << CStringA(row.text).GetString() << "'";
    }
}
