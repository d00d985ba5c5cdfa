/*
 * Tests the modal alert box shown by showAlert. A ModalScript callback from the test support runs
 * while the box's modal loop is active. It finds the box by its first button id, records what it
 * sees and then ends the box by clicking, by posting keys or by closing it. The results checked
 * are: the zero-based index of the pressed button, 1 for Escape or the close box, 3 when the time
 * runs out, -1 when the dialog cannot be built, and 2 when a hook declines to show it. The layout
 * tests compare child rectangles against fixed margins, and smaller tests cover text measuring and
 * the icon id table.
 */
#include "setup/kit/alert_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "setup/product/ui_language.h"
#include "test_support.h"

using namespace Quelt;
using setup_app_test::ModalScript;
using setup_app_test::childRect;
using setup_app_test::clickButton;
using setup_app_test::findDialogWithItem;
using setup_app_test::windowText;

namespace {

// The numeric ids are only passed through to UiStrings. The tests compare captions against the
// same ids rather than against literal words.
Z7String text(int id)
{
    return Z7String(UiStrings::text(id));
}

// What the test saw of a box before it ended it.
struct SeenBox {
    HWND window = nullptr;
    RECT client{};
    std::vector<int> presentButtons;
    std::vector<std::wstring> buttonTexts;
    DWORD exStyle = 0;
    DWORD style = 0;
};

// Records the client rect and the styles, then the id and caption of each existing control from
// kAlertFirstButton through kAlertThirdButton in id order, so that buttonTexts[0] belongs to the
// first button.
void observe(HWND box, SeenBox& seen)
{
    seen.window = box;
    GetClientRect(box, &seen.client);
    seen.style = static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE));
    seen.exStyle = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
    for (int id = kAlertFirstButton; id <= kAlertThirdButton; ++id) {
        if (HWND button = GetDlgItem(box, id)) {
            seen.presentButtons.push_back(id);
            seen.buttonTexts.push_back(windowText(button));
        }
    }
}

// Shows a box with the given buttons and lets the action end it once it is up.
int32_t runBox(const Z7String& message, const Z7String& detail, const Z7String& first, const Z7String& second,
               const Z7String& third, int defaultIndex, const std::function<void(HWND)>& action, SeenBox* seen = nullptr,
               bool cancelBlocked = false, uint32_t timeout = 0, AlertCheckBox* checkBox = nullptr,
               AlertInput* input = nullptr, AlertCountdown* countdown = nullptr)
{
    // observe runs only the first time the box is found, while the action runs on every call that
    // finds it.
    bool acted = false;
    // The callback reports false until the box exists and true once it has acted on it.
    ModalScript script([&] {
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        if (seen && !acted)
            observe(box, *seen);
        acted = true;
        action(box);
        return true;
    });
    // No hook is passed, so the box is shown without being asked about. Each optional part stays
    // null unless the caller supplies it.
    return showAlert(nullptr, nullptr, text(0), message, detail, 1, first, second, third, defaultIndex, timeout,
                     checkBox, true, countdown, cancelBlocked, input);
}

// A hook that lets the box show and counts the calls.
class CountingHook : public AlertHook {
public:
    // Allows the box and counts both callbacks, so a test can check that each ran exactly once.
    bool willShow(AlertDlg&) override { ++asked; return true; }
    void didClose(AlertDlg&) override { ++closed; }
    int asked = 0;
    int closed = 0;
};

} // namespace

TEST(AlertBox, ButtonsOrderTextsAndResults)
{
    struct Case {
        int buttons;
        int pressed;
        int32_t expected;
    };
    // The result is the zero-based index of the pressed button: with three buttons, pressing the
    // third gives 2.
    const Case cases[] = {
        {1, kAlertFirstButton, 0},
        {2, kAlertFirstButton, 0},
        {2, kAlertSecondButton, 1},
        {3, kAlertFirstButton, 0},
        {3, kAlertSecondButton, 1},
        {3, kAlertThirdButton, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons, pressing " << c.pressed);
        // A one-button box uses its own caption for that button.
        const Z7String first = c.buttons == 1 ? text(4) : text(107);
        const Z7String second = c.buttons >= 2 ? text(108) : Z7String();
        const Z7String third = c.buttons == 3 ? text(1) : Z7String();
        SeenBox seen;
        const int32_t result = runBox(Z7String(L"Continue?"), Z7String(), first, second, third, 0,
                                      [&](HWND box) { clickButton(box, c.pressed); }, &seen);
        EXPECT_EQ(c.expected, result);
        // Empty captions leave their buttons out, so the number of present buttons equals the
        // number of captions given.
        ASSERT_EQ(static_cast<size_t>(c.buttons), seen.presentButtons.size());
        EXPECT_EQ(first.str(), seen.buttonTexts[0]);
        if (c.buttons >= 2) {
            EXPECT_EQ(second.str(), seen.buttonTexts[1]);
        }
        if (c.buttons == 3) {
            EXPECT_EQ(third.str(), seen.buttonTexts[2]);
        }
    }
}

TEST(AlertBox, GeometryFollowsTheTextsAndAlignsTheButtons)
{
    struct Layout {
        RECT client, message, detail, first, second, third, icon;
        bool detailVisible;
    };
    // All rectangles are read in client coordinates before the first button ends the box.
    auto capture = [](const Z7String& message, const Z7String& detail, int buttons) {
        Layout layout{};
        runBox(message, detail, text(107), buttons >= 2 ? text(108) : Z7String(), buttons == 3 ? text(1) : Z7String(), 0,
               [&](HWND box) {
                   GetClientRect(box, &layout.client);
                   layout.message = childRect(box, kAlertMessage);
                   layout.detail = childRect(box, kAlertDetail);
                   layout.first = childRect(box, kAlertFirstButton);
                   layout.icon = childRect(box, kAlertIcon);
                   if (buttons >= 2)
                       layout.second = childRect(box, kAlertSecondButton);
                   if (buttons == 3)
                       layout.third = childRect(box, kAlertThirdButton);
                   layout.detailVisible = IsWindowVisible(GetDlgItem(box, kAlertDetail)) != FALSE;
                   clickButton(box, kAlertFirstButton);
               });
        return layout;
    };

    // One button, no detail: the button at the right edge, the detail hidden, height from the icon row.
    const Layout one = capture(Z7String(L"Short"), Z7String(), 1);
    const int width = one.client.right;
    const int w1 = one.first.right - one.first.left;
    // The only button sits 10 pixels in from the right edge.
    EXPECT_EQ(width - w1 - 10, one.first.left);
    EXPECT_GE(w1, 80);
    EXPECT_EQ(24, one.first.bottom - one.first.top);
    EXPECT_FALSE(one.detailVisible);
    const int mh = one.message.bottom - one.message.top;
    // The height is the larger of the message height and the 32-pixel icon, plus 64 and 3. A
    // 16-pixel message gives 32 + 67 = 99.
    EXPECT_EQ(std::max(mh, 32) + 64 + 3, one.client.bottom);
    EXPECT_EQ(52, one.message.left);
    if (mh < 32) {
        // A short message is centred on the icon row: 10 + 32 / 2 = 26, so a 16-pixel message
        // starts at 18.
        EXPECT_EQ(26 - mh / 2, one.message.top);
    }
    EXPECT_GE(width, w1 + 60);
    // The width must hold the message plus 62 pixels, and the button plus 60.
    EXPECT_GE(width, (one.message.right - one.message.left) + 62);
    // The program's question icon, 32 x 32 at (10, 10).
    EXPECT_EQ((RECT{10, 10, 42, 42}.left), one.icon.left);
    EXPECT_EQ(32, one.icon.right - one.icon.left);
    EXPECT_EQ(32, one.icon.bottom - one.icon.top);

    // Three buttons: first left of the second, second at the right edge, third at the left edge.
    const Layout three = capture(Z7String(L"Short"), Z7String(L"Some detail text"), 3);
    const int w2 = three.second.right - three.second.left;
    const int w3 = three.third.right - three.third.left;
    const int w1b = three.first.right - three.first.left;
    EXPECT_EQ(three.client.right - w2 - 10, three.second.left);
    // The first button sits left of the second with 10 pixels between them, and the second keeps
    // 10 pixels to the right edge.
    EXPECT_EQ(three.client.right - w2 - w1b - 20, three.first.left);
    EXPECT_EQ(10, three.third.left);
    EXPECT_EQ(three.first.top, three.second.top);
    EXPECT_EQ(three.first.top, three.third.top);
    EXPECT_GE(three.client.right, w1b + w2 + w3 + 60);
    EXPECT_TRUE(three.detailVisible);
    EXPECT_EQ(52, three.detail.left);
    EXPECT_GT(three.detail.top, three.message.bottom);
    // The buttons sit 10 pixels below the detail.
    EXPECT_EQ(three.detail.bottom + 10 + 10, three.first.top);

    // A long message grows the box up to the wrap width, then wraps onto more lines.
    std::wstring longText;
    // Forty words make a message wider than the wrap width, so it has to wrap.
    for (int i = 0; i < 40; ++i)
        longText += L"word" + std::to_wstring(i) + L" ";
    const Layout wide = capture(Z7String(longText), Z7String(), 1);
    EXPECT_GT(wide.client.right, one.client.right);
    // The message is never wider than 638 plus the 20 pixels of padding that measureAlertText
    // adds.
    EXPECT_LE(wide.message.right - wide.message.left, 638 + 20);
    EXPECT_GT(wide.message.bottom - wide.message.top, mh);
    EXPECT_GT(wide.client.bottom, one.client.bottom);
}

TEST(AlertBox, EscapeCloseBoxAndEnterEndTheBoxAsSpecified)
{
    // The key goes to the focused control, as a real key press would, and falls back to the box
    // when nothing has focus.
    auto pressEscape = [](HWND box) {
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : box, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    auto closeBox = [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); };
    auto pressEnter = [](HWND box) {
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : box, WM_KEYDOWN, VK_RETURN, 0);
    };
    // With cancelling allowed, Escape and the close box both end the box with 1.
    EXPECT_EQ(1, runBox(Z7String(L"Esc"), Z7String(), text(107), text(108), Z7String(), 0, pressEscape));
    EXPECT_EQ(1, runBox(Z7String(L"Close"), Z7String(), text(107), text(108), Z7String(), 0, closeBox));
    // Enter presses the default button; with none, the kit's OK ends the box with 1.
    EXPECT_EQ(0, runBox(Z7String(L"Enter"), Z7String(), text(107), text(108), Z7String(), 0, pressEnter));
    EXPECT_EQ(1, runBox(Z7String(L"Enter"), Z7String(), text(107), text(108), Z7String(), 1, pressEnter));
    EXPECT_EQ(1, runBox(Z7String(L"Enter"), Z7String(), text(107), text(108), Z7String(), 7, pressEnter));

    // With cancelling blocked, Esc and the close box change nothing: only a button ends the box.
    int ticks = 0;
    bool stillThere = false;
    ModalScript script([&] {
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        // Ticks are counted only once the box exists.
        ++ticks;
        // The box is closed on the first tick and sent Escape on the second. The idle ticks after
        // that give the posted messages time to be handled before the sixth tick checks that the
        // box survived.
        if (ticks == 1)
            closeBox(box);
        else if (ticks == 2)
            pressEscape(box);
        else if (ticks == 6) {
            stillThere = IsWindowVisible(box) != FALSE;
            clickButton(box, kAlertSecondButton);
            return true;
        }
        return false;
    });
    CountingHook hook;
    // The hook is passed and cancelling is blocked, so only the second button can end this box.
    const int32_t result = showAlert(&hook, nullptr, text(0), Z7String(L"Blocked"), Z7String(), 2, text(107),
                                     text(108), Z7String(), 0, 0, nullptr, true, nullptr, true, nullptr);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(1, result);
    // The hook is asked once before showing and told once after closing.
    EXPECT_EQ(1, hook.asked);
    EXPECT_EQ(1, hook.closed);
}

TEST(AlertBox, TimeOutEndsWithThreeWhileTheCountdownCounts)
{
    std::vector<std::wstring> captions;
    std::vector<bool> enabled;
    bool sysMenuAtStart = true;
    bool sysMenuAfter = false;
    ModalScript script([&] {
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        if (captions.empty())
            sysMenuAtStart = (GetWindowLongW(box, GWL_STYLE) & WS_SYSMENU) != 0;
        HWND delayed = GetDlgItem(box, kAlertSecondButton);
        const std::wstring caption = windowText(delayed);
        // A caption is recorded only when it changes, so the list holds the distinct captions in
        // the order they appeared.
        if (captions.empty() || captions.back() != caption) {
            captions.push_back(caption);
            enabled.push_back(IsWindowEnabled(delayed) != FALSE);
        }
        sysMenuAfter = (GetWindowLongW(box, GWL_STYLE) & WS_SYSMENU) != 0;
        return false;
    }, 50);
    // The countdown runs on the second button, for 2 seconds, with the close box blocked.
    AlertCountdown countdown;
    countdown.buttonIndex = 1;
    countdown.seconds = 2;
    countdown.closeBlocked = true;
    const auto start = std::chrono::steady_clock::now();
    // The 3600 timeout is passed with no button pressed. The box must end by itself, with 3, no
    // sooner than 3400 ms after the start.
    const int32_t result = showAlert(nullptr, nullptr, text(0), Z7String(L"Wait"), Z7String(), 2, text(107), text(108),
                                     Z7String(), 0, 3600, nullptr, true, &countdown, false, nullptr);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(3, result);
    EXPECT_GE(elapsed, std::chrono::milliseconds(3400));
    const std::wstring no = UiStrings::text(108);
    // The caption starts plain, then shows a counter, and ends plain again when the countdown is
    // over.
    const std::vector<std::wstring> expected = {no, no + L" (1)", no + L" (2)", no};
    EXPECT_EQ(expected, captions);
    ASSERT_EQ(4u, enabled.size());
    // The button is disabled while counting and enabled once the countdown is over.
    EXPECT_FALSE(enabled[0]);
    EXPECT_FALSE(enabled[2]);
    EXPECT_TRUE(enabled[3]);
    // The system menu is gone while closing is blocked and comes back afterwards.
    EXPECT_FALSE(sysMenuAtStart);
    EXPECT_TRUE(sysMenuAfter);
}

TEST(AlertBox, CheckBoxAndInputValuesComeBack)
{
    AlertCheckBox check;
    check.text = Z7String(L"Do not ask again");
    AlertInput input;
    input.initialText = Z7String(L"C:\\Program Files");
    input.flag = true;
    input.lengthLimit = 40;
    RECT checkRect{}, firstRect{}, inputRect{}, firstOnScreen{};
    bool inputFocused = false;
    std::wstring initialShown;
    POINT cursor{};
    COLORREF separator = CLR_INVALID;
    // The global asks the box to put the cursor on the first button. It is reset after the run so
    // later boxes leave the cursor alone.
    alertCursorItem = kAlertFirstButton;
    const int32_t result = runBox(Z7String(L"Where?"), Z7String(), text(4), text(1), Z7String(), 0, [&](HWND box) {
        GetCursorPos(&cursor);
        GetWindowRect(GetDlgItem(box, kAlertFirstButton), &firstOnScreen);
        checkRect = childRect(box, kAlertCheckBox);
        // The separator line above the check box.
        RedrawWindow(box, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW);
        HDC dc = GetDC(box);
        // The pixel 11 rows above the check box is read only after a forced redraw, so the
        // separator line has been painted.
        separator = GetPixel(dc, 20, checkRect.top - 11);
        ReleaseDC(box, dc);
        firstRect = childRect(box, kAlertFirstButton);
        inputRect = childRect(box, kAlertInput);
        inputFocused = GetFocus() == GetDlgItem(box, kAlertInput);
        initialShown = windowText(GetDlgItem(box, kAlertInput));
        // BM_CLICK toggles the check box as a user click would, so check.checked comes back true.
        SendMessageW(GetDlgItem(box, kAlertCheckBox), BM_CLICK, 0, 0);
        SetWindowTextW(GetDlgItem(box, kAlertInput), L"D:\\Elsewhere");
        clickButton(box, kAlertFirstButton);
    }, nullptr, false, 0, &check, &input);
    alertCursorItem = 0;
    EXPECT_EQ(0, result);
    EXPECT_TRUE(check.checked);
    // The cursor was moved onto the first button when the box was shown.
    EXPECT_EQ((firstOnScreen.left + firstOnScreen.right) / 2, cursor.x);
    EXPECT_EQ((firstOnScreen.top + firstOnScreen.bottom) / 2, cursor.y);
    EXPECT_EQ(RGB(0x76, 0x76, 0x76), separator);
    EXPECT_EQ(L"D:\\Elsewhere", input.result.str());
    EXPECT_FALSE(input.flag);
    EXPECT_EQ(L"C:\\Program Files", initialShown);
    EXPECT_TRUE(inputFocused);
    // The check box sits 22 pixels below the first button, and the input field 10 pixels above it.
    EXPECT_EQ(10, checkRect.left);
    EXPECT_EQ(firstRect.bottom + 22, checkRect.top);
    EXPECT_EQ(10, inputRect.left);
    EXPECT_EQ(21, inputRect.bottom - inputRect.top);
    EXPECT_EQ(inputRect.bottom + 10, firstRect.top);
}

namespace {
// The replacements fail the allocation and the lock steps, so the dialog template cannot be built.
HLOCAL WINAPI failingAlloc(UINT, SIZE_T) { return nullptr; }
LPVOID WINAPI failingLock(HLOCAL) { return nullptr; }

class DecliningHook : public AlertHook {
public:
    bool willShow(AlertDlg&) override { ++asked; return false; }
    void didClose(AlertDlg&) override { ++closed; }
    int asked = 0;
    int closed = 0;
};
} // namespace

TEST(AlertBox, ABoxThatCannotBeBuiltGivesMinusOne)
{
    // The saved table is restored after each failure, so the next case and later tests get working
    // memory.
    DynDialogMemory saved = dynDialogMemory();
    bool shown = false;
    // If any box appears, it is clicked away and recorded. The test expects none to appear.
    ModalScript script([&] {
        if (findDialogWithItem(kAlertFirstButton)) {
            shown = true;
            clickButton(findDialogWithItem(kAlertFirstButton), kAlertFirstButton);
        }
        return false;
    });
    dynDialogMemory().allocate = &failingAlloc;
    EXPECT_EQ(-1, showAlert(nullptr, nullptr, text(0), Z7String(L"x"), Z7String(), 3, text(4), Z7String(), Z7String(), 0,
                            0, nullptr, true, nullptr, false, nullptr));
    dynDialogMemory() = saved;
    dynDialogMemory().lock = &failingLock;
    EXPECT_EQ(-1, showAlert(nullptr, nullptr, text(0), Z7String(L"x"), Z7String(), 3, text(4), Z7String(), Z7String(), 0,
                            0, nullptr, true, nullptr, false, nullptr));
    dynDialogMemory() = saved;
    // The kit's own failure report cannot be built either: nothing was shown, nothing recursed.
    EXPECT_FALSE(shown);

    // A declining hook stops the box before it shows, so didClose is never called and the result
    // is 2.
    DecliningHook hook;
    EXPECT_EQ(2, showAlert(&hook, nullptr, text(0), Z7String(L"x"), Z7String(), 3, text(4), Z7String(), Z7String(), 0, 0,
                           nullptr, true, nullptr, false, nullptr));
    EXPECT_EQ(1, hook.asked);
    EXPECT_EQ(0, hook.closed);
}

TEST(AlertBox, MeasuresTextsOnOneLineOrWrapped)
{
    // A memory DC with the default GUI font gives reproducible extents for the expected values.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE ab{};
    GetTextExtentPoint32W(dc, L"ab", 2, &ab);
    // Empty text measures 0 x 0 even with a 300-pixel minimum.
    EXPECT_EQ(0, measureAlertText(dc, Z7String(), 300, 638).width);
    EXPECT_EQ(0, measureAlertText(dc, Z7String(), 300, 638).height);
    // Short texts get 20 pixels of padding and never go below the minimum.
    EXPECT_EQ(300, measureAlertText(dc, Z7String(L"ab"), 300, 638).width);
    EXPECT_EQ(ab.cx + 20, measureAlertText(dc, Z7String(L"ab"), 0, 638).width);
    // A line feed always wraps, and a wrapped text has no minimum.
    const AlertTextSize twoLines = measureAlertText(dc, Z7String(L"ab\nab"), 300, 638);
    EXPECT_LT(twoLines.width, 300);
    EXPECT_GT(twoLines.height, measureAlertText(dc, Z7String(L"ab"), 0, 638).height);
    // A text wider than the maximum wraps at the maximum.
    std::wstring many;
    for (int i = 0; i < 60; ++i)
        many += L"abcd ";
    // Sixty words of five characters exceed the 200-pixel maximum, so the text wraps within 200
    // plus 20 of padding.
    const AlertTextSize wrapped = measureAlertText(dc, Z7String(many), 0, 200);
    EXPECT_LE(wrapped.width, 220);
    EXPECT_GT(wrapped.height, twoLines.height);
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST(AlertBox, IconKindsMapToSystemIconIds)
{
    // The kinds 7 and -1 fall outside the table and get the same id as kind 0.
    const int expected[][2] = {{0, 32516}, {1, 32514}, {2, 32515}, {3, 32513}, {4, 32518},
                               {5, 32512}, {6, 32517}, {7, 32516}, {-1, 32516}};
    for (const auto& row : expected)
        EXPECT_EQ(row[1], alertIconId(row[0])) << "kind " << row[0];
}

TEST(AlertBox, RightToLeftReadingWithArabic)
{
    // Switches the interface language for the scope of the object.
    setup_app_test::ArabicInterface arabic;
    struct Seen {
        DWORD frame = 0;
        std::vector<DWORD> controls;
        RECT client{}, first{}, second{};
        std::wstring firstText;
    } seen;
    const int32_t result = runBox(Z7String(L"\x0645\x0631\x062D\x0628\x0627"), Z7String(L"detail"), text(107), text(108),
                                  Z7String(), 0, [&](HWND box) {
        seen.frame = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
        // Five controls are read, from kAlertMessage through kAlertSecondButton, and each must
        // carry right-to-left reading.
        for (int id = kAlertMessage; id <= kAlertSecondButton; ++id)
            seen.controls.push_back(static_cast<DWORD>(GetWindowLongW(GetDlgItem(box, id), GWL_EXSTYLE)));
        GetClientRect(box, &seen.client);
        seen.first = childRect(box, kAlertFirstButton);
        seen.second = childRect(box, kAlertSecondButton);
        seen.firstText = windowText(GetDlgItem(box, kAlertFirstButton));
        clickButton(box, kAlertSecondButton);
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ(std::wstring(UiStrings::text(107)), seen.firstText);
    EXPECT_NE(std::wstring(L"Yes"), seen.firstText);
    // The frame itself does not get right-to-left reading, only the controls.
    EXPECT_FALSE(seen.frame & WS_EX_RTLREADING);
    ASSERT_EQ(5u, seen.controls.size());
    for (DWORD exStyle : seen.controls)
        EXPECT_TRUE(exStyle & WS_EX_RTLREADING);
    // Reading order only: the buttons stay at the right edge.
    EXPECT_EQ(seen.client.right - 10, seen.second.right);
    EXPECT_LT(seen.first.right, seen.second.left);
}
