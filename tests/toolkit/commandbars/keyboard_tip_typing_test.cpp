// Typing into the keyboard tips shown for a tracking bar, with a stand-in for the manager's tip
// list: a completed tip activates its target, a partial one narrows the tips, a disabled or
// unmatched key changes nothing; keys reach the tips before mnemonics; Escape steps back a
// level; the posted tip timer shows the tips of the innermost tracked bar once. Keys are typed
// with SendInput where they must pass the thread's keyboard hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_tip_list.h"

using namespace bar_host;

namespace
{
// The manager's tip list as the bars see it; records what the bars ask of it.
class FakeTipList : public IQTKKeyboardTipList
{
public:
    struct Tip
    {
        CString text;
        BOOL enabled;
    };

    void Set(std::initializer_list<Tip> tips)
    {
        m_tips.clear();
        for (const Tip& tip : tips)
            m_tips.push_back(std::make_unique<Tip>(tip));
        typed = 0;
    }
    CQTKKeyboardTip* Token(const CString& text) const
    {
        for (const auto& tip : m_tips)
            if (tip->text == text)
                return reinterpret_cast<CQTKKeyboardTip*>(tip.get());
        return nullptr;
    }
    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& tip : m_tips)
            texts.push_back((LPCWSTR)tip->text);
        return texts;
    }

    CQTKCommandBar* GetTipBar() const override { return bar; }
    int GetLevel() const override { return level; }
    void ShowTips(CQTKCommandBar* pBar, int nLevel) override
    {
        shows.emplace_back(pBar, nLevel);
        bar = pBar;
        level = nLevel;
        typed = 0;
    }
    int GetTypedCount() const override { return typed; }
    void SetTypedCount(int nCount) override { typed = nCount; }
    int GetTipCount() const override { return (int)m_tips.size(); }
    CString GetTipText(int nIndex) const override { return m_tips[nIndex]->text; }
    BOOL IsTipEnabled(int nIndex) const override { return m_tips[nIndex]->enabled; }
    CQTKKeyboardTip* GetTip(int nIndex) const override
    {
        return reinterpret_cast<CQTKKeyboardTip*>(m_tips[nIndex].get());
    }
    void RemoveTip(int nIndex) override
    {
        removed.push_back((LPCWSTR)m_tips[nIndex]->text);
        m_tips.erase(m_tips.begin() + nIndex);
    }

    CQTKCommandBar* bar = nullptr;
    int level = 0;
    int typed = 0;
    std::vector<std::pair<CQTKCommandBar*, int>> shows;
    std::vector<std::wstring> removed;

private:
    std::vector<std::unique_ptr<Tip>> m_tips;
};

// A bar that records the tips it is asked to activate.
class TipBar : public HostBar
{
public:
    void OnKeyboardTip(CQTKKeyboardTip* pTip) override { activated.push_back(pTip); }
    std::vector<CQTKKeyboardTip*> activated;
};

struct TipBarHolder
{
    TipBar* bar = new TipBar;
    ~TipBarHolder() { bar->InternalRelease(); }
    TipBar* operator->() const { return bar; }
};

// The manager does not exist yet: any non-null manager stands for one, and the installed list
// answers for it.
CQTKCommandBars* StandInManager()
{
    static int token;
    return reinterpret_cast<CQTKCommandBars*>(&token);
}

// Presses the key with the modifiers held, through the thread's keyboard hook as a user would.
void TypeKeys(std::initializer_list<WORD> modifiers, WORD key)
{
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD vk, DWORD flags) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (WORD modifier : modifiers)
        add(modifier, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    for (WORD modifier : modifiers)
        add(modifier, KEYEVENTF_KEYUP);
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    for (int i = 0; i < 10; ++i) {
        PumpMessages();
        ::Sleep(10);
    }
}

class KeyboardTipTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        bar->CommandBars = StandInManager();
        QTKSetKeyboardTipList(&tips);
        tips.Set({{L"FA", TRUE}, {L"X", FALSE}, {L"FB", TRUE}, {L"O", TRUE}});
        tips.ShowTips(bar.bar, 1);
        tips.shows.clear();
    }

    void TearDown() override
    {
        if (bar->GetTrackingMode() != 0)
            bar->SetTrackingMode(0, TRUE, FALSE);
        QTKSetKeyboardTipList(nullptr);
        bar->CommandBars = nullptr;
    }

    HostOwner owner;
    TipBarHolder bar;
    FakeTipList tips;
};
} // namespace

TEST_F(KeyboardTipTyping, KeysCompleteNarrowOrLeaveTheTips)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> keys;
        std::vector<std::wstring> activated;   // tip texts, in order
        std::vector<std::wstring> left;
        int typed;
    } cases[] = {
        {"a one-letter tip completes at once", {'O'}, {L"O"}, {L"FA", L"X", L"FB", L"O"}, 0},
        {"a first letter keeps the tips that begin with it", {'F'}, {}, {L"FA", L"FB"}, 1},
        {"the second letter completes among them", {'F', 'B'}, {L"FB"}, {L"FA", L"FB"}, 1},
        {"a disabled tip cannot be activated", {'X'}, {}, {L"FA", L"X", L"FB", L"O"}, 0},
        {"an unmatched key changes nothing", {'Q'}, {}, {L"FA", L"X", L"FB", L"O"}, 0},
        {"after narrowing, a key of another tip matches nothing", {'F', 'O'}, {}, {L"FA", L"FB"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tips.Set({{L"FA", TRUE}, {L"X", FALSE}, {L"FB", TRUE}, {L"O", TRUE}});
        std::vector<CQTKKeyboardTip*> expected;
        for (const std::wstring& text : c.activated)
            expected.push_back(tips.Token(text.c_str()));
        bar->activated.clear();
        for (UINT key : c.keys)
            bar->OnKeyboardTipKey(key);
        EXPECT_EQ(expected, bar->activated);
        EXPECT_EQ(c.left, tips.Texts());
        EXPECT_EQ(c.typed, tips.typed);
    }
}

TEST_F(KeyboardTipTyping, NarrowingRemovesFromTheLastTipToTheFirst)
{
    bar->OnKeyboardTipKey('F');
    EXPECT_EQ((std::vector<std::wstring>{L"O", L"X"}), tips.removed);
}

TEST_F(KeyboardTipTyping, WithoutAManagerNothingHappens)
{
    bar->CommandBars = nullptr;
    bar->OnKeyboardTipKey('O');
    bar->OnKeyboardTipKey('F');
    EXPECT_TRUE(bar->activated.empty());
    EXPECT_EQ(4u, tips.Texts().size());
    EXPECT_EQ(0, tips.typed);
}

TEST_F(KeyboardTipTyping, WhileTipsShowTypedKeysGoToThemBeforeMnemonics)
{
    CQTKControl* first = bar->GetControls()->Add(qtkControlButton, 100);
    first->AssignCaption(L"&Find");
    first->Rect = CRect(0, 0, 60, 22);
    CQTKControl* second = bar->GetControls()->Add(qtkControlButton, 101);
    second->AssignCaption(L"F&ormat");
    second->Rect = CRect(60, 0, 120, 22);
    ::SetForegroundWindow(owner.m_hWnd);
    ASSERT_TRUE(bar->SetTrackingMode(1, FALSE, TRUE));

    // Ctrl held: neither the tips nor the mnemonics take the key.
    TypeKeys({VK_CONTROL}, 'F');
    EXPECT_EQ(4u, tips.Texts().size());
    EXPECT_EQ(-1, bar->SelectedIndex);

    TypeKeys({}, 'F');
    EXPECT_EQ(-1, bar->SelectedIndex) << "the mnemonic took the key";
    EXPECT_EQ((std::vector<std::wstring>{L"FA", L"FB"}), tips.Texts());

    // Tips of another bar leave the mnemonics alone: the single match runs at once, and the
    // executed command closes the menus.
    tips.bar = nullptr;
    owner.Forget();
    TypeKeys({}, 'O');
    int formatCommands = 0;
    for (const Received& received : owner.Of(WM_COMMAND))
        formatCommands += LOWORD(received.wParam) == second->GetID() ? 1 : 0;
    EXPECT_EQ(1, formatCommands);
    EXPECT_EQ(0, bar->GetTrackingMode());
    EXPECT_TRUE(bar->activated.empty());
}

TEST_F(KeyboardTipTyping, EscapeStepsBackALevelAndLeavesAtTheFirst)
{
    ASSERT_TRUE(bar->SetTrackingMode(1, FALSE, TRUE));
    tips.level = 2;
    EXPECT_TRUE(bar->NavigateControls(4));
    EXPECT_EQ(1, bar->GetTrackingMode());
    ASSERT_EQ(1u, tips.shows.size());
    EXPECT_EQ(std::make_pair(static_cast<CQTKCommandBar*>(bar.bar), 1), tips.shows[0]);

    EXPECT_TRUE(bar->NavigateControls(4));
    EXPECT_EQ(0, bar->GetTrackingMode());
}

TEST_F(KeyboardTipTyping, ThePostedTipTimerShowsTheInnermostBarsTipsOnce)
{
    TipBarHolder inner;
    ASSERT_TRUE(inner->CreateChild(&owner, CRect(0, 50, 200, 80)));
    inner->CommandBars = StandInManager();
    tips.ShowTips(nullptr, 0);
    tips.shows.clear();

    ASSERT_TRUE(bar->SetTrackingMode(1, FALSE, TRUE));
    ASSERT_TRUE(inner->SetTrackingMode(1, FALSE, TRUE));
    // The outer bar is no longer the innermost: its timer shows nothing.
    bar->SendMessage(WM_TIMER, QTK_TIMER_BAR_KEYBOARD_TIPS, 0);
    EXPECT_TRUE(tips.shows.empty());

    inner->SendMessage(WM_TIMER, QTK_TIMER_BAR_KEYBOARD_TIPS, 0);
    inner->SendMessage(WM_TIMER, QTK_TIMER_BAR_KEYBOARD_TIPS, 0);
    ASSERT_EQ(1u, tips.shows.size());
    EXPECT_EQ(std::make_pair(static_cast<CQTKCommandBar*>(inner.bar), 1), tips.shows[0]);
    inner->SetTrackingMode(0, TRUE, FALSE);
    inner->CommandBars = nullptr;
}
