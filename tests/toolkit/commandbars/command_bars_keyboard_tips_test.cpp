// The manager's keyboard tips: labels, windows, placement and reaching each tip by typing, with a
// real manager behind a bar of the test host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"

using namespace bar_host;

namespace
{
// Labels one bare tip per caption, pre-setting the text at the same index as the tip's own label,
// and returns the labels in array order after QTKLabelKeyboardTips. The labeller can drop tips:
// the empty-caption row expects two labels for three captions. So results are read from the array
// afterwards rather than by caption index, and only the tips still in it are deleted here.
std::vector<std::wstring> Label(std::vector<const wchar_t*> captions, std::vector<const wchar_t*> texts = {})
{
    CArray<CQTKKeyboardTip*, CQTKKeyboardTip*> tips;
    for (size_t i = 0; i < captions.size(); ++i) {
        CQTKKeyboardTip* tip = new CQTKCommandBarKeyboardTip(nullptr, nullptr, captions[i], 0, 0, 0, TRUE);
        // A null entry, or a texts vector shorter than the captions, leaves that tip to be
        // labelled from its caption alone.
        if (i < texts.size() && texts[i])
            tip->TipText = texts[i];
        tips.Add(tip);
    }
    QTKLabelKeyboardTips(tips);
    std::vector<std::wstring> result;
    for (INT_PTR i = 0; i < tips.GetSize(); ++i) {
        result.push_back((LPCWSTR)tips[i]->TipText);
        delete tips[i];
    }
    return result;
}

// Twelve tips with one caption, the case where single letters run out.
std::vector<std::wstring> Twelve(const wchar_t* caption)
{
    return Label(std::vector<const wchar_t*>(12, caption));
}
} // namespace

TEST(KeyboardTipLabels, CaptionsGiveMnemonicsAndGroupsGetDistinctSecondCharacters)
{
    // Each row pins a labelling rule. In the first row all three captions start with S, so each
    // needs a second character: Save As takes A from the word after its space, Settings its E, and
    // Save, with A taken, gets V. In the counter row three captions of just X leave no second
    // letter, so X1, X2 and X3 follow.
    struct Row
    {
        const char* name;
        std::vector<const wchar_t*> captions;
        std::vector<const wchar_t*> texts;
        std::vector<std::wstring> expected;
    } rows[] = {
        {"word after a space first", {L"Save", L"Save As", L"Settings"}, {}, {L"SV", L"SA", L"SE"}},
        {"mnemonic and first letter", {L"E&xit", L"open"}, {}, {L"X", L"O"}},
        {"own text kept and reserved", {L"Format", L"File"}, {L"FI", nullptr}, {L"FI", L"FL"}},
        {"empty caption removed", {L"Open", L"", L"Close"}, {}, {L"O", L"C"}},
        {"own text with empty caption stays", {L""}, {L"Q"}, {L"Q"}},
        {"counter when no letter is free", {L"X", L"X", L"X"}, {}, {L"X1", L"X2", L"X3"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, Label(row.captions, row.texts)) << row.name;
}

TEST(KeyboardTipLabels, TwelveAlikeTipsAreAllDistinct)
{
    // Single-letter, repeated-letter and spaced captions all leave too few letters for twelve
    // tips. A plain counter would reach X10, three characters, which the size check rules out;
    // every label must still be two characters and unique.
    for (const wchar_t* caption : {L"X", L"XX", L"X 1"}) {
        const std::vector<std::wstring> labels = Twelve(caption);
        ASSERT_EQ(12u, labels.size());
        const std::set<std::wstring> distinct(labels.begin(), labels.end());
        EXPECT_EQ(12u, distinct.size()) << testing::PrintToString(labels);
        for (const std::wstring& label : labels)
            EXPECT_EQ(2u, label.size()) << testing::PrintToString(labels);
    }
}

namespace
{
// A bar that records the tips it is asked to activate.
class TipTargetBar : public HostBar
{
public:
    // Records the target instead of acting on it, so a test sees which object a typed tip reached;
    // the base handler is called explicitly where its effect matters.
    void OnKeyboardTip(CQTKKeyboardTip* pTip) override { activated.push_back(pTip->Target); }
    std::vector<CObject*> activated;
};

// Wires a manager to the options and to the owner as its site, and makes the bar a menu bar
// pointing at that manager. The bar is not in the manager's Bars list unless a test adds it, in
// which case the test also takes an extra reference with InternalAddRef.
class ManagerKeyboardTips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        // Tips are on for every test here; NoTipsWhenTheOptionIsOff turns them off after set-up.
        options.KeyboardTips = TRUE;
        manager.Options = &options;
        manager.SiteWindow = &owner;
        bar->CommandBars = &manager;
        bar->Type = qtkBarTypeMenuBar;
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 460, 30)));
    }
    // Tips are destroyed while the bar they point at still exists, and the bar's link to the
    // stack-held manager is cleared before its last fixture reference is dropped.
    void TearDown() override
    {
        manager.DestroyKeyboardTips();
        bar->CommandBars = nullptr;
        bar->InternalRelease();
    }
    CQTKControl* AddButton(const wchar_t* caption)
    {
        // Ids run 0x7100, 0x7101, … in insertion order, so each button has its own command.
        CQTKControl* control = bar->GetControls()->Add(qtkControlButton, 0x7100 + bar->ControlCount());
        control->AssignCaption(caption);
        return control;
    }
    // Linear search by target; null when a control got no tip, as an empty-caption one does.
    CQTKKeyboardTip* TipOf(CObject* target)
    {
        for (INT_PTR i = 0; i < manager.KeyboardTips.GetSize(); ++i)
            if (manager.KeyboardTips[i]->Target == target)
                return manager.KeyboardTips[i];
        return nullptr;
    }
    // Feeds the characters one by one, in order, as keystrokes would arrive.
    void Type(const CString& text)
    {
        for (int i = 0; i < text.GetLength(); ++i)
            bar->OnKeyboardTipKey(text[i]);
    }

    HostOwner owner;
    CommandBarsOptions options;
    CQTKCommandBars manager;
    // Heap-allocated and ended by InternalRelease in TearDown, never by delete.
    TipTargetBar* bar = new TipTargetBar;
};
} // namespace

TEST_F(ManagerKeyboardTips, TwelveSameInitialTipsAreEachReachableByTyping)
{
    std::vector<CQTKControl*> controls;
    for (int i = 0; i < 12; ++i)
        controls.push_back(AddButton(L"X"));
    bar->LayOutAsToolbar(460);
    manager.ShowKeyboardTips(bar, 1);
    ASSERT_EQ(12, (int)manager.KeyboardTips.GetSize());
    // Labels are collected from the first showing and reused; the loop relies on each later
    // showing giving every control the same label.
    std::vector<CString> texts;
    for (CQTKControl* control : controls)
        texts.push_back(TipOf(control)->TipText);
    for (size_t i = 0; i < controls.size(); ++i) {
        // Each typing starts from freshly shown tips and a cleared record, so a label is typed
        // from its first character and exactly one activation belongs to it.
        manager.ShowKeyboardTips(bar, 1);
        bar->activated.clear();
        Type(texts[i]);
        ASSERT_EQ(1u, bar->activated.size()) << (LPCWSTR)texts[i];
        EXPECT_EQ(controls[i], bar->activated[0]) << (LPCWSTR)texts[i];
    }
}

TEST_F(ManagerKeyboardTips, TipsSitAtTheirAnchorsAndDisabledOnesAreTranslucent)
{
    CQTKControl* open = AddButton(L"&Open");
    CQTKControl* close = AddButton(L"&Close");
    close->SetEnabled(FALSE);
    // A control with an empty caption gets no tip, which leaves two.
    AddButton(L"");
    bar->LayOutAsToolbar(460);
    std::vector<HWND> shown;
    // Both reading orders are checked on the same controls. The handles from both passes collect
    // in shown, four in all, and every one must be gone after DestroyKeyboardTips.
    for (BOOL rightToLeft : {FALSE, TRUE}) {
        manager.RightToLeft = rightToLeft;
        manager.ShowKeyboardTips(bar, 1);
        EXPECT_EQ(2, (int)manager.KeyboardTips.GetSize()) << "the tip without caption is removed";
        EXPECT_EQ(bar, manager.KeyboardTipBar);
        EXPECT_EQ(1, bar->KeyboardTipState());
        for (CQTKControl* control : {open, close}) {
            CQTKKeyboardTip* tip = TipOf(control);
            ASSERT_NE(nullptr, tip);
            ASSERT_TRUE(::IsWindowVisible(tip->m_hWnd));
            // The anchor is 12 px in from the control's left and 11 px up from its bottom, in
            // client coordinates: a control at (0,0,60,22) gives (12,11). The tip's top sits on
            // the anchor, with its left edge there, or its right edge in right-to-left.
            CPoint anchor(control->GetRect().left + 12, control->GetRect().bottom - 11);
            bar->ClientToScreen(&anchor);
            CRect rc;
            ::GetWindowRect(tip->m_hWnd, &rc);
            EXPECT_EQ(anchor.y, rc.top);
            EXPECT_EQ(anchor.x, rightToLeft ? rc.right : rc.left) << "right-to-left " << rightToLeft;
            EXPECT_GE(rc.Width(), 16);
            EXPECT_GE(rc.Height(), 15);
            // A tool window owned by the bar's window, its messages routed to the tip from the
            // start: a click on it falls through to what lies under it.
            EXPECT_EQ(tip, CWnd::FromHandlePermanent(tip->m_hWnd));
            EXPECT_EQ(::GetAncestor(bar->m_hWnd, GA_ROOT), ::GetWindow(tip->m_hWnd, GW_OWNER));
            EXPECT_TRUE(::GetWindowLongW(tip->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
            EXPECT_TRUE(::GetClassLongW(tip->m_hWnd, GCL_STYLE) & CS_SAVEBITS);
            // HTTRANSPARENT makes a click on the tip go to the window beneath it.
            EXPECT_EQ(HTTRANSPARENT, ::SendMessageW(tip->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 1, rc.top + 1)));
            shown.push_back(tip->m_hWnd);
        }
        BYTE alpha = 0;
        DWORD flags = 0;
        const HWND disabled = TipOf(close)->m_hWnd;
        // Only the disabled tip is layered, at a constant alpha of 150 out of 255; the enabled one
        // is opaque and not layered.
        ASSERT_TRUE(::GetWindowLongW(disabled, GWL_EXSTYLE) & WS_EX_LAYERED);
        ASSERT_TRUE(::GetLayeredWindowAttributes(disabled, nullptr, &alpha, &flags));
        EXPECT_EQ(150, alpha);
        EXPECT_EQ((DWORD)LWA_ALPHA, flags);
        EXPECT_FALSE(::GetWindowLongW(TipOf(open)->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    }

    // The tips from the right-to-left pass are still up. C belongs to the disabled Close and
    // activates nothing; O reaches Open.
    bar->activated.clear();
    Type(L"C");
    EXPECT_TRUE(bar->activated.empty()) << "a disabled tip only beeps";
    Type(L"O");
    ASSERT_EQ(1u, bar->activated.size());
    EXPECT_EQ(open, bar->activated[0]);

    // Destruction removes the windows and their CWnd mapping, and the bar's tip state returns to
    // 0.
    manager.DestroyKeyboardTips();
    EXPECT_EQ(0, (int)manager.KeyboardTips.GetSize());
    EXPECT_EQ(0, bar->KeyboardTipState());
    for (HWND window : shown) {
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(window));
    }
}

TEST_F(ManagerKeyboardTips, TipsArePaintedInInfoColoursInsideAShadowFrame)
{
    CQTKControl* open = AddButton(L"&Open");
    CQTKControl* close = AddButton(L"&Close");
    close->SetEnabled(FALSE);
    bar->LayOutAsToolbar(460);
    manager.ShowKeyboardTips(bar, 1);
    // Lets the tips paint before their pixels are captured.
    PumpMessages();
    const COLORREF frame = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF back = ::GetSysColor(COLOR_INFOBK);
    struct Row
    {
        const char* name;
        CQTKControl* target;
        COLORREF text, notText;
    } rows[] = {
        {"enabled", open, ::GetSysColor(COLOR_INFOTEXT), ::GetSysColor(COLOR_GRAYTEXT)},
        {"disabled", close, ::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_INFOTEXT)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKKeyboardTip* tip = TipOf(row.target);
        ASSERT_NE(nullptr, tip);
        const screen_shots::Shot shot = screen_shots::capture(tip->m_hWnd);
        ASSERT_FALSE(shot.empty());
        const int w = shot.width, h = shot.height;
        // The four corners and the top middle must be the button-shadow frame colour. Inside the
        // one-pixel frame, the info background must dominate, with some label pixels in the
        // state's text colour and none in the other state's.
        for (POINT corner : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}, POINT{w / 2, 0}})
            EXPECT_TRUE(screen_shots::similar(frame, shot.at(corner.x, corner.y)))
                << corner.x << "," << corner.y << " " << screen_shots::hex(shot.at(corner.x, corner.y));
        EXPECT_TRUE(screen_shots::similar(back, shot.at(1, 1))) << screen_shots::hex(shot.at(1, 1));
        const RECT inner = {1, 1, w - 1, h - 1};
        EXPECT_EQ(back, screen_shots::dominant(shot, inner));
        EXPECT_GT(screen_shots::share(shot, inner, row.text, 8), 0.0) << "the label in its state's colour";
        EXPECT_EQ(0.0, screen_shots::share(shot, inner, row.notText, 8));
    }
}

TEST_F(ManagerKeyboardTips, NoTipsWhenTheOptionIsOff)
{
    AddButton(L"&Open");
    bar->LayOutAsToolbar(460);
    // Turned off after set-up; showing must then create nothing and leave no tip bar set.
    options.KeyboardTips = FALSE;
    manager.ShowKeyboardTips(bar, 1);
    EXPECT_EQ(0, (int)manager.KeyboardTips.GetSize());
    EXPECT_EQ(nullptr, manager.KeyboardTipBar);
}

TEST_F(ManagerKeyboardTips, CustomiseModeKeepsKeyboardCuesOn)
{
    // Customise mode forces cues on even though they are marked hidden and even against
    // ShowKeyboardCues(FALSE), and it marks the options as changed. After leaving, cues follow
    // KeyboardCuesShown again. With KeyboardCuesSwitching off, ShowKeyboardCues(TRUE) has no
    // effect.
    manager.KeyboardCuesShown = FALSE;
    manager.SetCustomizeMode(TRUE);
    EXPECT_TRUE(manager.IsKeyboardCuesVisible());
    EXPECT_TRUE(options.Changed);
    manager.ShowKeyboardCues(FALSE);
    EXPECT_TRUE(manager.IsKeyboardCuesVisible());
    manager.SetCustomizeMode(FALSE);
    EXPECT_FALSE(manager.IsKeyboardCuesVisible());
    manager.KeyboardCuesSwitching = FALSE;
    manager.ShowKeyboardCues(TRUE);
    EXPECT_FALSE(manager.IsKeyboardCuesVisible());
}

TEST_F(ManagerKeyboardTips, SameMnemonicTwiceSelectsInTurnWithoutExecuting)
{
    // The manager's list gets its own reference, separate from the one TearDown releases.
    manager.Bars.Add(bar);
    bar->InternalAddRef();
    CQTKControl* first = AddButton(L"&Save");
    AddButton(L"&Open");
    CQTKControl* second = AddButton(L"&Settings");
    bar->LayOutAsToolbar(460);
    owner.Forget();

    // S matches Save and Settings, so each press only selects the next match and no WM_COMMAND
    // reaches the owner. Q matches nothing. O is unique and runs its command, which arrives only
    // after pumping.
    ASSERT_TRUE(manager.ProcessMnemonic('S'));
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(first->GetIndex(), bar->SelectedIndex);
    ASSERT_TRUE(manager.ProcessMnemonic('S'));
    EXPECT_EQ(second->GetIndex(), bar->SelectedIndex);
    EXPECT_TRUE(owner.Of(WM_COMMAND).empty()) << "an ambiguous mnemonic only selects";
    EXPECT_TRUE(manager.IsKeyboardCuesVisible());
    EXPECT_FALSE(manager.ProcessMnemonic('Q'));
    ASSERT_TRUE(manager.ProcessMnemonic('O'));
    PumpMessages();
    EXPECT_FALSE(owner.Of(WM_COMMAND).empty()) << "a single match executes";

    // With KeyboardMode 2 the same unique key is no longer handled.
    options.KeyboardMode = 2;
    EXPECT_FALSE(manager.ProcessMnemonic('O'));
    // Leaves tracking so TearDown releases a bar that is not tracking.
    bar->SetTrackingMode(0, TRUE, FALSE);
}

namespace
{
// Thrown by a control that a mnemonic search has looked at far more often than any search over
// these bars can need: the search is running in circles.
struct RunawaySearch
{
};

// A button whose caption check counts visits and throws past 10000. That is far more than any
// search over these few controls needs, so an endless search becomes a failed row instead of a
// hang.
class CountedButton : public CQTKControlButton
{
public:
    BOOL IsCaptionVisible() const override
    {
        if (++s_visits > 10000)
            throw RunawaySearch();
        return CQTKControlButton::IsCaptionVisible();
    }
    // Shared by every counted button and reset before each search.
    static int s_visits;
};
int CountedButton::s_visits = 0;

CQTKControl* AddCounted(CQTKCommandBar* target, const wchar_t* caption)
{
    CQTKControl* control = target->GetControls()->InsertWithId(new CountedButton, 0x7300 + target->ControlCount());
    control->AssignCaption(caption);
    // The owner handles none of these commands: an update pass would disable them.
    control->Flags |= qtkFlagManualUpdate;
    return control;
}
} // namespace

// With the keyboard mode that searches every bar, a search that starts in a tracking bar the walk
// over the visible bars never comes back to (hidden, outside the manager's list, or empty) still
// ends: it finds the control that answers the key, or nothing.
TEST_F(ManagerKeyboardTips, MnemonicSearchesFromABarTheWalkNeverReturnsToEnd)
{
    // Five bars. The menu bar, in the list, holds Gamma, Delta and Omega, and Omega has no
    // mnemonic. Tools, in the list, holds Theta. Hidden is in the list but not shown. Foreign is
    // outside the list. Empty has no controls. The last three are each marked tracking.
    manager.Bars.Add(bar);
    bar->InternalAddRef();
    CQTKControl* gamma = AddCounted(bar, L"&Gamma");
    AddCounted(bar, L"&Delta");
    CQTKControl* omega = AddCounted(bar, L"Omega");
    bar->LayOutAsToolbar(460);
    HostBar* tools = new HostBar;
    tools->CommandBars = &manager;
    ASSERT_TRUE(tools->CreateChild(&owner, CRect(0, 40, 460, 70)));
    manager.Bars.Add(tools);
    CQTKControl* theta = AddCounted(tools, L"&Theta");
    tools->LayOutAsToolbar(460);

    HostBar* hidden = new HostBar;
    hidden->CommandBars = &manager;
    ASSERT_TRUE(hidden->CreateChild(&owner, CRect(0, 80, 460, 110)));
    manager.Bars.Add(hidden);
    CQTKControl* alpha = AddCounted(hidden, L"&Alpha");
    AddCounted(hidden, L"&Beta");
    hidden->LayOutAsToolbar(460);
    hidden->ShowWindow(SW_HIDE);
    // Tracking is set as a field rather than through SetTrackingMode, and cleared the same way at
    // the end.
    hidden->TrackingMode = 1;
    BarHolder foreign;   // tracking, but not one of the manager's bars
    foreign->CommandBars = &manager;
    ASSERT_TRUE(foreign->CreateChild(&owner, CRect(0, 120, 460, 150)));
    CQTKControl* epsilon = AddCounted(foreign.bar, L"&Epsilon");
    foreign->LayOutAsToolbar(460);
    foreign->TrackingMode = 1;
    BarHolder empty;
    empty->CommandBars = &manager;
    ASSERT_TRUE(empty->CreateChild(&owner, CRect(0, 160, 460, 190)));
    empty->TrackingMode = 1;

    struct Row
    {
        const char* start;
        CQTKCommandBar* bar;
        int mode;
        UINT key;
        CQTKControl* expected;
    } rows[] = {
        {"hidden", hidden, 0x1, 'G', gamma},   {"hidden", hidden, 0x1, 'T', theta},
        {"hidden", hidden, 0x1, 'O', omega},   {"hidden", hidden, 0x5, 'O', nullptr},
        {"hidden", hidden, 0x1, 'Z', nullptr}, {"hidden", hidden, 0x5, 'Z', nullptr},
        {"hidden", hidden, 0x4, 'A', alpha},   {"hidden", hidden, 0x4, 'G', nullptr},
        {"foreign", foreign.bar, 0x1, 'T', theta}, {"foreign", foreign.bar, 0x1, 'Z', nullptr},
        {"foreign", foreign.bar, 0x5, 'E', epsilon}, {"empty", empty.bar, 0x1, 'G', gamma},
        {"empty", empty.bar, 0x5, 'Z', nullptr},
    };
    // The expected control for each mode value is taken as given. Every row must return, rather
    // than throw, and must clear ambiguous.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " bar, mode " << row.mode << ", key " << char(row.key));
        options.KeyboardMode = row.mode;
        CountedButton::s_visits = 0;
        // Starts TRUE so that the later check proves the search wrote FALSE.
        BOOL ambiguous = TRUE;
        CQTKControl* found = nullptr;
        try {
            found = manager.FindMnemonicControl(row.bar, row.key, ambiguous);
        } catch (const RunawaySearch&) {
            ADD_FAILURE() << "the search never ended";
            // Skips the result checks for a row whose search was cut off.
            continue;
        }
        EXPECT_EQ(row.expected, found);
        EXPECT_FALSE(ambiguous) << "each key matches one control at most";
    }

    // Through the manager: the hidden bar is the tracking one; the key that matches runs Theta.
    for (int mode : {0x1, 0x5}) {
        options.KeyboardMode = mode;
        CountedButton::s_visits = 0;
        // Hidden is marked tracking again before each pass, so both passes start from the same
        // tracking bar; owner.Forget lets the command count cover this pass only.
        hidden->TrackingMode = 1;
        owner.Forget();
        try {
            EXPECT_FALSE(manager.ProcessMnemonic('Z')) << "mode " << mode;
            EXPECT_TRUE(manager.ProcessMnemonic('T')) << "mode " << mode;
        } catch (const RunawaySearch&) {
            ADD_FAILURE() << "the search never ended, mode " << mode;
        }
        PumpMessages();
        const std::vector<Received> commands = owner.Of(WM_COMMAND);
        // Exactly one command, with Theta's id in its low word.
        ASSERT_EQ(1u, commands.size()) << "mode " << mode;
        EXPECT_EQ(theta->GetID(), (int)LOWORD(commands[0].wParam));
        // The T that ran Theta leaves the tools bar tracking; it is reset for the next pass.
        tools->SetTrackingMode(0, TRUE, FALSE);
    }
    hidden->TrackingMode = 0;
    foreign->TrackingMode = 0;
    empty->TrackingMode = 0;
}

TEST_F(ManagerKeyboardTips, LookupsAnswerNullOrMinusOneOutsideTheBars)
{
    // With no bars the walk finds nothing.
    EXPECT_EQ(-1, manager.FindNextVisibleBar(-1, +1)) << "no bar";
    HostBar* hidden = new HostBar;
    manager.Bars.Add(bar);
    bar->InternalAddRef();
    // Hidden never gets a window, so the walk treats it as invisible. From -1 forward gives 0, and
    // backward gives 2. From 0 forward skips 1 to reach 2. From 2 forward wraps to 0, and 0
    // backward wraps to 2.
    manager.Bars.Add(hidden);
    HostBar* shown = new HostBar;
    manager.Bars.Add(shown);
    ASSERT_TRUE(shown->CreateChild(&owner, CRect(0, 40, 200, 70)));
    struct Row
    {
        int index, direction, expected;
    } rows[] = {{-1, +1, 0}, {-1, -1, 2}, {0, +1, 2}, {2, +1, 0}, {0, -1, 2}, {2, -1, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, manager.FindNextVisibleBar(row.index, row.direction)) << row.index << " " << row.direction;
    EXPECT_EQ(nullptr, manager.GetAt(-1));
    EXPECT_EQ(nullptr, manager.GetAt(3));
    EXPECT_EQ(hidden, manager.GetAt(1));
    // The fixture's bar is the menu-bar type and the first in the list.
    EXPECT_EQ(bar, manager.GetMenuBar());
    EXPECT_EQ(1, manager.IndexOfBar(hidden));
    hidden->BarID = 7;
    EXPECT_EQ(hidden, manager.FindCommandBar(7));
    EXPECT_EQ(nullptr, manager.FindCommandBar(0));
}

TEST_F(ManagerKeyboardTips, RemovingABarHidesItAndLetsItGo)
{
    manager.Bars.Add(bar);
    bar->InternalAddRef();
    CQTKCommandBars other;
    HostBar* foreign = new HostBar;
    other.Bars.Add(foreign);
    // A bar of another manager and a null pointer leave both lists untouched.
    manager.RemoveCommandBar(foreign);
    manager.RemoveCommandBar(nullptr);
    EXPECT_EQ(1, manager.GetCount());
    EXPECT_EQ(1, other.GetCount());

    ASSERT_TRUE(::IsWindowVisible(bar->m_hWnd));
    // Removal hides the bar, unlinks it from the manager and drops the manager's reference taken
    // above.
    manager.RemoveCommandBar(bar);
    EXPECT_EQ(0, manager.GetCount());
    EXPECT_FALSE(::IsWindowVisible(bar->m_hWnd));
    EXPECT_EQ(nullptr, bar->FindCommandBars());
    bar->CommandBars = &manager;  // the fixture lets go of its own reference
}

// Typing a control's whole tip runs what its mnemonic runs; a bar's tip takes the keyboard into
// that bar.
TEST_F(ManagerKeyboardTips, ATypedTipActivatesItsControlOrBar)
{
    // A plain HostBar keeps the real OnKeyboardTip, unlike the recording fixture bar.
    HostBar* plain = new HostBar;
    plain->CommandBars = &manager;
    plain->Type = qtkBarTypeMenuBar;
    ASSERT_TRUE(plain->CreateChild(&owner, CRect(0, 40, 460, 70)));
    manager.Bars.Add(plain);
    CQTKControl* open = plain->GetControls()->Add(qtkControlButton, 0x7200);
    open->AssignCaption(L"&Open");
    CQTKControl* save = plain->GetControls()->Add(qtkControlButton, 0x7201);
    save->AssignCaption(L"&Save");
    plain->LayOutAsToolbar(460);
    owner.Forget();

    manager.ShowKeyboardTips(plain, 1);
    CQTKKeyboardTip* tip = nullptr;
    for (INT_PTR i = 0; i < manager.KeyboardTips.GetSize(); ++i)
        if (manager.KeyboardTips[i]->Target == save)
            tip = manager.KeyboardTips[i];
    ASSERT_NE(nullptr, tip);
    // The whole label is typed; the command is posted, so it is checked after pumping.
    const CString text = tip->TipText;
    for (int i = 0; i < text.GetLength(); ++i)
        plain->OnKeyboardTipKey(text[i]);
    PumpMessages();
    bool saved = false;
    for (const auto& m : owner.Of(WM_COMMAND))
        saved = saved || LOWORD(m.wParam) == 0x7201;
    EXPECT_TRUE(saved) << "the Save tip ran Save";
    // Leaves tracking and clears the tips before the bar-target part.
    plain->SetTrackingMode(0, TRUE, FALSE);
    manager.DestroyKeyboardTips();

    // A tip whose target is another bar.
    CQTKKeyboardTip barTip;
    barTip.Target = plain;
    EXPECT_EQ(0, plain->GetTrackingMode());
    // Calls the base handler directly, bypassing the recording override. A tip whose target is a
    // bar takes that bar into tracking mode 1.
    bar->CQTKCommandBar::OnKeyboardTip(&barTip);
    EXPECT_EQ(1, plain->GetTrackingMode());
    plain->SetTrackingMode(0, TRUE, FALSE);
    // Taken out of the manager again before the fixture ends.
    manager.RemoveCommandBar(plain);
}
