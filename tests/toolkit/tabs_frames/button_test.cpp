// The themed button on real "BUTTON" windows of a dialog: the theme-id table and its message,
// the pressed state, the four drop-down variants, the dialog codes, check states, hot tracking,
// caption alignment, tool tips, images and markup captions (including captions sent from another
// thread, which stay plain text).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "button_test_support.h"
#include "tests/common/classic_look.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/tabs_frames/button_theme.h"
#include "toolkit/tabs_frames/button_themes.h"

namespace
{
// Gives the midpoint of the window's client area in client coordinates. For a client area of 90 by
// 24 that is (45, 12). The tests use it both as a pixel probe and as a mouse target.
POINT Centre(HWND window)
{
    RECT rc = {};
    ::GetClientRect(window, &rc);
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return pt;
}

// Packs client coordinates the way mouse messages carry them: x in the low word and y in the high
// word, each cut to 16 bits by MAKELPARAM.
LPARAM PointParam(POINT pt)
{
    return MAKELPARAM(pt.x, pt.y);
}
}  // namespace

// Each id, sent through WM_QTK_SETBUTTONTHEME and again through SetThemeById, must give the theme
// class, the m_bUseVisualStyle value and the reported theme id in the table. Only ids 0 and 6 turn
// the visual style on. Ids 8 to 11, 22, -1 and 0x7FFFFFFF fall back to the base class with it off.
// Id 13 reports 14.
TEST(ThemedButton, ThemeIdsGiveTheirThemeAndVisualStyleChoice)
{
    // id is what is sent, kind the expected runtime class, useVisualStyle the expected field
    // value, and themeId what GetThemeId must answer.
    struct Case {
        int id;
        CRuntimeClass* kind;
        BOOL useVisualStyle;
        int themeId;
    } cases[] = {
        {0, RUNTIME_CLASS(CQTKButtonTheme), TRUE, 0},
        {1, RUNTIME_CLASS(CQTKButtonThemeFlat), FALSE, 1},
        {2, RUNTIME_CLASS(CQTKButtonThemeUltraFlat), FALSE, 2},
        {3, RUNTIME_CLASS(CQTKButtonThemeOffice2000), FALSE, 3},
        {4, RUNTIME_CLASS(CQTKButtonThemeOfficeXP), FALSE, 4},
        {5, RUNTIME_CLASS(CQTKButtonThemeOffice2003), FALSE, 5},
        {6, RUNTIME_CLASS(CQTKButtonTheme), TRUE, 0},
        {7, RUNTIME_CLASS(CQTKButtonThemeResource), FALSE, 7},
        {8, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
        {9, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
        {10, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
        {11, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
        {12, RUNTIME_CLASS(CQTKButtonThemeOffice2013), FALSE, 12},
        {13, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2012), FALSE, 14},
        {14, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2012), FALSE, 14},
        {15, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2012), FALSE, 15},
        {16, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2015), FALSE, 16},
        {17, RUNTIME_CLASS(CQTKButtonThemeNativeWindows10), FALSE, 17},
        {18, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2017), FALSE, 18},
        {19, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2019), FALSE, 19},
        {20, RUNTIME_CLASS(CQTKButtonThemeVisualStudio2022), FALSE, 20},
        {21, RUNTIME_CLASS(CQTKButtonThemeNativeWindows11), FALSE, 21},
        {22, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
        {-1, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
        {0x7FFFFFFF, RUNTIME_CLASS(CQTKButtonTheme), FALSE, 0},
    };
    ButtonDialog dialog(12);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    for (const Case& c : cases) {
        // Start from the other visual-style choice, so that the message must set it.
        button.m_bUseVisualStyle = !c.useVisualStyle;
        // The message answers 0 for every id in the table, including those outside the known
        // range.
        EXPECT_EQ(0, ::SendMessageW(button.m_hWnd, WM_QTK_SETBUTTONTHEME, static_cast<WPARAM>(c.id), 0)) << c.id;
        CQTKButtonTheme* theme = button.GetButtonTheme();
        ASSERT_NE(nullptr, theme) << c.id;
        EXPECT_EQ(c.kind, theme->GetRuntimeClass()) << c.id;
        EXPECT_EQ(c.useVisualStyle, button.m_bUseVisualStyle) << c.id;
        EXPECT_EQ(c.themeId, theme->GetThemeId()) << c.id;
        // The direct call returns TRUE for every id, unknown ones included, and must pick the same
        // class as the message did.
        EXPECT_TRUE(button.SetThemeById(c.id)) << c.id;
        EXPECT_EQ(c.kind, button.GetButtonTheme()->GetRuntimeClass()) << c.id;
    }
    // The comma expression first sets the theme, then reads it. The cast to the Visual Studio 2012
    // class rests on the table above having checked that ids 13 and 15 give it. Ids 13 and 14
    // share a reported id, so only m_bLight tells 13 apart as the light one.
    auto* light = static_cast<CQTKButtonThemeVisualStudio2012*>((button.SetThemeById(13), button.GetButtonTheme()));
    EXPECT_TRUE(light->m_bLight);
    auto* dark = static_cast<CQTKButtonThemeVisualStudio2012*>((button.SetThemeById(15), button.GetButtonTheme()));
    EXPECT_FALSE(dark->m_bLight);
}

// Before the message the face is the system button face. Afterwards it is the Office 2013 colours.
// Printing with RGB(1, 2, 3) as the background makes a face left in the background colour show up
// as a mismatch. The answer of 1 is what PrintButton reports back from the print.
TEST(ThemedButton, TheThemeMessageRepaintsTheFaceInTheNewTheme)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    const HWND push = dialog.item(kPush);
    LRESULT answer = 0;
    auto classic = PrintButton(push, RGB(1, 2, 3), &answer);
    EXPECT_EQ(1, answer);
    // x = 4 lies inside the frame and left of the centred caption, so it samples the face rather
    // than the border or the text.
    const POINT probe = {4, Centre(push).y};
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), classic->At(probe.x, probe.y));
    ::SendMessageW(push, WM_QTK_SETBUTTONTHEME, 12, 0);
    auto flat = PrintButton(push);
    EXPECT_EQ(RGB(253, 253, 253), flat->At(probe.x, probe.y));   // Office 2013's face without a style ini
    EXPECT_EQ(RGB(171, 171, 171), flat->At(0, probe.y));          // and its border
}

// The top-left pixel tells raised from sunken. BM_SETSTATE TRUE must set IsPushed to 1 and draw
// the dark sunken edge; FALSE must bring back 0 and the raised edge.
TEST(ThemedButton, SetStatePressesTheFaceExceptWhileADropDownRuns)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    // The two edge colours come from the system, so the expectations follow the classic look's
    // current colours.
    const COLORREF raisedEdge = ::GetSysColor(COLOR_BTNHIGHLIGHT), sunkenEdge = ::GetSysColor(COLOR_3DDKSHADOW);
    EXPECT_EQ(raisedEdge, PrintButton(button.m_hWnd)->At(0, 0));
    EXPECT_EQ(0, ::SendMessageW(button.m_hWnd, BM_SETSTATE, TRUE, 0));
    EXPECT_EQ(1, button.IsPushed());
    EXPECT_EQ(sunkenEdge, PrintButton(button.m_hWnd)->At(0, 0));
    ::SendMessageW(button.m_hWnd, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(0, button.IsPushed());
    EXPECT_EQ(raisedEdge, PrintButton(button.m_hWnd)->At(0, 0));

    // Inside the parent's drop-down handler the state belongs to the drop-down.
    button.SetPushButtonStyle(1);
    // Records IsPushed three times inside the drop-down handler. The expected {2, 2, 2} shows that
    // neither BM_SETSTATE made there changes the drop-down's push state of 2. Exactly one
    // drop-down notification shows the nested TRUE did not open it again, and the final 0 shows
    // the state was cleared once the handler returned.
    std::vector<int> seen;
    dialog.onCommand = [&](const ButtonDialog::Command& c) {
        if (c.code != QTK_BN_DROPDOWN)
            return;
        seen.push_back(button.IsPushed());
        ::SendMessageW(button.m_hWnd, BM_SETSTATE, FALSE, 0);
        seen.push_back(button.IsPushed());
        ::SendMessageW(button.m_hWnd, BM_SETSTATE, TRUE, 0);   // would open it again
        seen.push_back(button.IsPushed());
    };
    ::SendMessageW(button.m_hWnd, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ((std::vector<int>{2, 2, 2}), seen);
    EXPECT_EQ(1, dialog.Count(kPush, QTK_BN_DROPDOWN));
    EXPECT_EQ(0, button.IsPushed());
}

// Styles 0 to 4 are plain, drop-down, second arrow, split and whole button. Each case counts
// drop-down and click notifications after the input. Enter opens styles 1 and 2 but neither split
// (3) nor whole (4), which matches the dialog-code table in the next test. For the mouse on styles
// 1 and 4, clicks are not checked.
TEST(ThemedButton, DropDownStylesOpenFromTheirInputsOnly)
{
    enum Input { Mouse, MouseOnArrowPart, DoubleClickOnArrowPart, Space, Enter };
    struct Case {
        const char* name;
        int style;
        Input input;
        int dropDowns;
        int clicks;   // -1: not checked
    } cases[] = {
        {"plain, mouse", 0, Mouse, 0, 1},
        {"plain, space", 0, Space, 0, 1},
        {"plain, enter", 0, Enter, 0, 0},
        {"drop-down, mouse", 1, Mouse, 1, -1},
        {"drop-down, space", 1, Space, 1, 0},
        {"drop-down, enter", 1, Enter, 1, 0},
        {"second arrow, space", 2, Space, 1, 0},
        {"second arrow, enter", 2, Enter, 1, 0},
        {"split, mouse beside the arrow part", 3, Mouse, 0, 1},
        {"split, mouse on the arrow part", 3, MouseOnArrowPart, 1, 0},
        {"split, double click on the arrow part", 3, DoubleClickOnArrowPart, 2, 0},
        {"split, space", 3, Space, 1, 0},
        {"split, enter", 3, Enter, 0, 0},
        {"whole button, mouse", 4, Mouse, 1, -1},
        {"whole button, space", 4, Space, 1, 0},
        {"whole button, enter", 4, Enter, 0, 0},
    };
    for (const Case& c : cases) {
        ButtonDialog dialog(8);
        ASSERT_NE(nullptr, dialog.hwnd());
        CQTKButton& button = dialog.button(kPush);
        button.SetPushButtonStyle(c.style);
        const HWND hwnd = button.m_hWnd;
        RECT client = {};
        ::GetClientRect(hwnd, &client);
        // Six pixels in from the left at mid-height, which is beside the arrow part on a split
        // button.
        POINT at = {client.left + 6, (client.top + client.bottom) / 2};
        if (c.input == MouseOnArrowPart || c.input == DoubleClickOnArrowPart)
            at.x = client.right - button.m_nBorderGap - DpiScaleHorizontal(16) + 2;
        // The input is posted, not sent, so it only runs in PumpMessages, through the loop that
        // also makes the WM_CHAR messages. The key lParams carry a repeat count of 1 and the key's
        // scan code in bits 16 to 23; key-ups also set bits 30 and 31.
        switch (c.input) {
        case Mouse:
        case MouseOnArrowPart:
            ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(at));
            break;
        // The second press of a double click comes as WM_LBUTTONDBLCLK.
        case DoubleClickOnArrowPart:
            ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(at));
            ::PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(at));
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(at));
            break;
        // The message loop's TranslateMessage makes the WM_CHAR of each key-down.
        case Space:
            ::PostMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0x00390001);
            ::PostMessageW(hwnd, WM_KEYUP, VK_SPACE, 0xC0390001);
            break;
        case Enter:
            ::PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            ::PostMessageW(hwnd, WM_KEYUP, VK_RETURN, 0xC01C0001);
            break;
        }
        // Delivers every posted message before the counts are read.
        PumpMessages();
        EXPECT_EQ(c.dropDowns, dialog.Count(kPush, QTK_BN_DROPDOWN)) << c.name;
        if (c.clicks >= 0) {
            EXPECT_EQ(c.clicks, dialog.Count(kPush, BN_CLICKED)) << c.name;
        }
        // Every drop-down notification must name the button's own window as its sender.
        for (const ButtonDialog::Command& command : dialog.commands)
            if (command.code == QTK_BN_DROPDOWN) {
                EXPECT_EQ(hwnd, command.from) << c.name;
            }
        // No input sequence may leave the button pushed, whichever notifications it made.
        EXPECT_EQ(0, button.IsPushed()) << c.name;
    }
}

// The derived button throws from NotifyDropDown. A space sent to a whole-button drop-down (style
// 4) reaches that override, and SendMessageW must still return, with the push state reset to 0.
TEST(ThemedButton, AnExceptionInTheDropDownHandlerStaysInside)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    button.SetPushButtonStyle(4);
    // The override replaces only the notify step, so the rest of the press sequence runs as in any
    // CQTKButton.
    struct Throwing : CQTKButton {
        void NotifyDropDown() override { throw 1; }
    };
    Throwing other;
    const HWND second = ::CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 20,
                                          dialog.hwnd(), reinterpret_cast<HMENU>(400), nullptr, nullptr);
    ASSERT_TRUE(other.SubclassWindow(second));
    other.SetPushButtonStyle(4);
    ::SendMessageW(second, WM_CHAR, L' ', 0);
    EXPECT_EQ(0, other.IsPushed());   // the sequence finished
    ::DestroyWindow(second);
}

// Each case deletes the button inside the handler of the notification its input causes, then
// checks that the deletion happened and that the window is gone. BS_NOTIFY is needed in the focus
// case because a standard button sends BN_SETFOCUS only with that style.
TEST(ThemedButton, AButtonDeletedByItsParentInsideANotificationIsNotTouchedAgain)
{
    // The parent deletes the button (and so its window) in the handler of the notification the
    // input makes; the button's memory records any use after that.
    enum Input { Space, MouseOnArrowPart, SetState, Focus };
    struct Case {
        const char* name;
        int style;
        DWORD extraStyle;
        Input input;
        WORD code;   // the notification whose handler deletes the button
    } cases[] = {
        {"drop-down by space", 1, 0, Space, QTK_BN_DROPDOWN},
        {"split button, mouse on the arrow part", 3, 0, MouseOnArrowPart, QTK_BN_DROPDOWN},
        {"whole-button drop-down by the pressed state", 4, 0, SetState, QTK_BN_DROPDOWN},
        {"focus of a notifying button", 0, BS_NOTIFY, Focus, BN_SETFOCUS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonDialog dialog(8);
        ASSERT_NE(nullptr, dialog.hwnd());
        const HWND hwnd = ::CreateWindowExW(0, L"BUTTON", L"Doomed", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | c.extraStyle,
                                            0, 0, 90, 24, dialog.hwnd(), reinterpret_cast<HMENU>(401), nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        // Allocated with new because the handler deletes it. The Watched wrapper lets IsDeleted
        // confirm later that the delete really ran.
        CQTKButton* button = new deleted_watch::Watched<CQTKButton>();
        ASSERT_TRUE(button->SubclassWindow(hwnd));
        button->SetThemeById(8);
        button->SetPushButtonStyle(c.style);
        const WORD code = c.code;
        // The lambda captures the pointer by reference and clears it before deleting. A repeated
        // notification with the same code then finds null and deletes nothing twice, and the
        // cleanup below sees whether the handler ran.
        dialog.onCommand = [&button, code](const ButtonDialog::Command& command) {
            if (command.id == 401 && command.code == code && button) {
                CQTKButton* doomed = button;
                button = nullptr;
                delete doomed;
            }
        };
        // Keeps the address after button is cleared. It is used for IsDeleted and, before any
        // input, to read m_nBorderGap.
        CQTKButton* watched = button;
        RECT client = {};
        ::GetClientRect(hwnd, &client);
        switch (c.input) {
        case Space:
            ::SendMessageW(hwnd, WM_CHAR, L' ', 0);
            break;
        case MouseOnArrowPart: {
            // m_nBorderGap is read before the press, while the object still exists.
            const POINT at = {client.right - watched->m_nBorderGap - DpiScaleHorizontal(16) + 2, client.bottom / 2};
            ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
            break;
        }
        case SetState:
            ::SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
            break;
        case Focus:
            ::SetFocus(hwnd);
            break;
        }
        PumpMessages();
        EXPECT_TRUE(deleted_watch::IsDeleted(watched)) << "the handler never ran";
        EXPECT_FALSE(::IsWindow(hwnd));
        // Removes the handler, which refers to this iteration's local pointer, before that pointer
        // goes out of scope.
        dialog.onCommand = nullptr;
        // Reached with a live button only when the handler never deleted it.
        if (button)
            delete button;
    }
    // Drops the records of watched deletions once all cases have been checked.
    deleted_watch::ForgetAll();
}

// For the same message record, WM_GETDLGCODE with a drop-down style must equal the plain style's
// code plus exactly the added bits, and the plain code must not have had them. Space as WM_CHAR is
// wanted by styles 1, 3 and 4; space as a key-down adds nothing. Enter is wanted only by styles 1
// and 2.
TEST(ThemedButton, DialogCodesAddTheDropDownKeys)
{
    struct Case {
        int style;
        UINT message;
        WPARAM key;
        LRESULT added;
    } cases[] = {
        {0, WM_CHAR, L' ', 0},
        {1, WM_CHAR, L' ', DLGC_WANTCHARS},
        {3, WM_CHAR, L' ', DLGC_WANTCHARS},
        {4, WM_CHAR, L' ', DLGC_WANTCHARS},
        {1, WM_KEYDOWN, VK_SPACE, 0},
        {1, WM_KEYDOWN, VK_RETURN, DLGC_WANTALLKEYS},
        {2, WM_CHAR, L'\r', DLGC_WANTALLKEYS},
        {3, WM_KEYDOWN, VK_RETURN, 0},
        {4, WM_KEYDOWN, VK_RETURN, 0},
        {4, WM_CHAR, L'\r', 0},
    };
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    for (const Case& c : cases) {
        // The record is passed in lParam, as the dialog manager does, with the key also in wParam.
        MSG msg = {button.m_hWnd, c.message, c.key, 0, 0, {0, 0}};
        button.SetPushButtonStyle(0);
        const LRESULT plain = ::SendMessageW(button.m_hWnd, WM_GETDLGCODE, c.key, reinterpret_cast<LPARAM>(&msg));
        button.SetPushButtonStyle(c.style);
        const LRESULT code = ::SendMessageW(button.m_hWnd, WM_GETDLGCODE, c.key, reinterpret_cast<LPARAM>(&msg));
        EXPECT_EQ(plain | c.added, code) << c.style << " " << c.message << " " << c.key;
        EXPECT_EQ(0, plain & c.added) << "the default code had the bit already";
    }
    // With lParam 0 there is no message record. The drop-down button must then answer like the
    // dialog's default button once the default and non-default push bits are masked out.
    button.SetPushButtonStyle(1);
    EXPECT_EQ(::SendMessageW(dialog.item(kDefault), WM_GETDLGCODE, 0, 0) & ~DLGC_DEFPUSHBUTTON & ~DLGC_UNDEFPUSHBUTTON,
              ::SendMessageW(button.m_hWnd, WM_GETDLGCODE, 0, 0) & ~DLGC_DEFPUSHBUTTON & ~DLGC_UNDEFPUSHBUTTON)
        << "without a message record nothing is added";
}

// BM_SETCHECK must answer 0 and set m_bChecked, GetChecked and BM_GETCHECK as in the table.
// BST_INDETERMINATE gives 2 only on a three-state box. A two-state box takes it as checked, and a
// push-like box unchecks to 0.
TEST(ThemedButton, CheckStatesOfPushTypeAndOtherButtons)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    struct Case {
        WORD id;
        WPARAM set;
        // A getCheck of -1 skips the BM_GETCHECK comparison, which is used only for the plain push
        // button.
        BOOL checkedField;
        int checked;
        LRESULT getCheck;
    } cases[] = {
        {kThreeState, BST_INDETERMINATE, FALSE, 2, BST_INDETERMINATE},
        {kThreeState, BST_CHECKED, TRUE, 1, BST_CHECKED},
        {kCheck, BST_CHECKED, TRUE, 1, BST_CHECKED},
        {kCheck, BST_INDETERMINATE, FALSE, 1, BST_CHECKED},   // a two-state box takes it as checked
        {kPushLike, BST_CHECKED, TRUE, 1, BST_CHECKED},
        {kPushLike, BST_UNCHECKED, FALSE, 0, BST_UNCHECKED},
        {kPush, BST_CHECKED, TRUE, 1, -1},
    };
    for (const Case& c : cases) {
        CQTKButton& button = dialog.button(c.id);
        EXPECT_EQ(0, ::SendMessageW(button.m_hWnd, BM_SETCHECK, c.set, 0)) << c.id;
        EXPECT_EQ(c.checkedField, button.m_bChecked) << c.id << " " << c.set;
        EXPECT_EQ(c.checked, button.GetChecked()) << c.id << " " << c.set;
        if (c.getCheck >= 0) {
            EXPECT_EQ(c.getCheck, ::SendMessageW(button.m_hWnd, BM_GETCHECK, 0, 0)) << c.id;
        }
        // BM_SETCHECK must leave WS_VISIBLE set on every kind of button.
        EXPECT_TRUE(::GetWindowLongW(button.m_hWnd, GWL_STYLE) & WS_VISIBLE) << "the style bit is put back";
    }
}

namespace
{
// Holds the procedure that CountingGroupBoxProc replaced, so every message can be passed on to it.
WNDPROC g_groupBoxProc = nullptr;
int g_groupBoxMoves = 0;
// Counts mouse moves that reach this level and forwards every message unchanged.
LRESULT CALLBACK CountingGroupBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        ++g_groupBoxMoves;
    return ::CallWindowProcW(g_groupBoxProc, hwnd, message, wParam, lParam);
}
}  // namespace

// A move over the button must set m_bHot and IsHighlighted, repaint the button in the hot face,
// and be undone by WM_MOUSELEAVE. A group box must neither turn hot nor pass the move down.
TEST(ThemedButton, HotTrackingFollowsTheMouseButNotOverAGroupBox)
{
    ButtonDialog dialog(12);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    POINT centre = Centre(button.m_hWnd);
    // The cursor is put on the button so that the leave tracking the move asks for does not report
    // at once.
    POINT screen = centre;
    ::ClientToScreen(button.m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::UpdateWindow(button.m_hWnd);
    ::SendMessageW(button.m_hWnd, WM_MOUSEMOVE, 0, PointParam(centre));
    EXPECT_TRUE(button.m_bHot);
    EXPECT_TRUE(button.IsHighlighted());
    RECT update = {};
    EXPECT_TRUE(::GetUpdateRect(button.m_hWnd, &update, FALSE)) << "becoming hot repaints";
    EXPECT_EQ(RGB(213, 225, 242), PrintButton(button.m_hWnd)->At(4, centre.y)) << "the hot face";
    ::SendMessageW(button.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.m_bHot);

    // The real leave: the cursor goes, the tracking the move asked for reports it.
    ::SendMessageW(button.m_hWnd, WM_MOUSEMOVE, 0, PointParam(centre));
    ASSERT_TRUE(button.m_bHot);
    ::SetCursorPos(screen.x + 500, screen.y + 400);
    EXPECT_TRUE(WaitFor([&] { return !button.m_bHot; })) << "WM_MOUSELEAVE clears Hot";

    // A group box: no hot state and the standard procedure never sees the move.
    const HWND group = ::CreateWindowExW(0, L"BUTTON", L"Box", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 120, 60,
                                         dialog.hwnd(), reinterpret_cast<HMENU>(401), nullptr, nullptr);
    // The counter is installed before the button subclasses the window, so it sits beneath the
    // button's procedure. It sees only the moves the button passes on.
    g_groupBoxProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(group, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingGroupBoxProc)));
    CQTKButton box;
    ASSERT_TRUE(box.SubclassWindow(group));
    g_groupBoxMoves = 0;
    ::SendMessageW(group, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_FALSE(box.m_bHot);
    EXPECT_EQ(0, g_groupBoxMoves);
    // The counter works: a push button's move reaches its procedure.
    ::SetWindowLongW(group, GWL_STYLE, (::GetWindowLongW(group, GWL_STYLE) & ~BS_TYPEMASK) | BS_PUSHBUTTON);
    ::SendMessageW(group, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(1, g_groupBoxMoves);
    ::DestroyWindow(group);
}

namespace
{
// A snapshot of one moment of a press: whether the button holds the mouse capture, whether it is
// highlighted, its push state, and the face colour at x = 4 on the centre line. The equality
// operator compares all four, so the two runs can be compared step by step.
struct PressState
{
    bool captured, highlighted;
    int pushed;
    COLORREF face;
    bool operator==(const PressState& o) const
    {
        return captured == o.captured && highlighted == o.highlighted && pushed == o.pushed && face == o.face;
    }
};

// Double clicks the thread's queue handed to the watched window.
HWND g_doubleClickWindow = nullptr;
int g_doubleClicks = 0;
// A WH_GETMESSAGE hook. It counts only double clicks taken off the queue with PM_REMOVE, so a
// message that is only peeked at is not counted twice.
LRESULT CALLBACK CountDoubleClicks(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_LBUTTONDBLCLK &&
        msg->hwnd == g_doubleClickWindow)
        ++g_doubleClicks;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Lets gtest print a PressState in failure messages. The face is shown in hex and the stream is
// set back to decimal.
std::ostream& operator<<(std::ostream& out, const PressState& s)
{
    return out << "{captured " << s.captured << ", highlighted " << s.highlighted << ", pushed " << s.pushed
               << ", face " << std::hex << s.face << std::dec << "}";
}
}  // namespace

// The second press of a double click is a press: the standard control takes the mouse on it as on
// a single press, and the button follows that capture the same way. Pressed, moved off while held
// (no longer pushed, still highlighted: it holds the mouse), moved back, released, through the
// system's input queue, the double click's second press goes as a single press does.
TEST(ThemedButton, TheSecondPressOfADoubleClickFollowsTheCaptureAsASinglePressDoes)
{
    ButtonDialog dialog(12);
    ASSERT_NE(nullptr, dialog.hwnd());
    ::SetForegroundWindow(dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    const POINT centre = Centre(button.m_hWnd);
    // A screen point 60 pixels below the centre, outside the button.
    POINT off = {centre.x, centre.y + 60};
    ::ClientToScreen(button.m_hWnd, &off);
    // Pumps for 40 ms so the input is handled, then takes a snapshot.
    const auto state = [&] {
        desktop_input::PumpFor(40);
        return PressState{::GetCapture() == button.m_hWnd, button.IsHighlighted() != FALSE, button.IsPushed(),
                          PrintButton(button.m_hWnd)->At(4, centre.y)};
    };
    g_doubleClickWindow = button.m_hWnd;
    g_doubleClicks = 0;
    // The hook is installed for this thread only.
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountDoubleClicks, nullptr, ::GetCurrentThreadId());
    enum Step { Held, MovedOff, MovedBack, Released, Steps };
    const char* const stepNames[Steps] = {"held", "moved off", "moved back", "released"};
    PressState single[Steps], second[Steps];
    for (PressState* road : {single, second}) {
        // The two roads press at places further apart than a double click may stray, so that the
        // single press and the double click's first click never pair.
        POINT on = {centre.x + (road == single ? -12 : 12), centre.y};
        ::ClientToScreen(button.m_hWnd, &on);
        desktop_input::SendMouseMove(on);
        desktop_input::PumpFor(40);
        // On the second run a full click comes first, so the next press arrives as
        // WM_LBUTTONDBLCLK.
        if (road == second) {
            desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
            desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
            desktop_input::PumpFor(40);
        }
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        road[Held] = state();
        desktop_input::SendMouseMove(off);
        road[MovedOff] = state();
        desktop_input::SendMouseMove(on);
        road[MovedBack] = state();
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
        road[Released] = state();
        // The count is cumulative: 0 after the single run and 1 after the double-click run.
        EXPECT_EQ(road == second ? 1 : 0, g_doubleClicks) << "the input made a double click";
    }
    ::UnhookWindowsHookEx(hook);
    // Moved off while held, the button keeps the capture and the highlight but is no longer
    // pushed.
    EXPECT_TRUE(single[MovedOff].captured && single[MovedOff].highlighted && single[MovedOff].pushed == 0)
        << single[MovedOff];
    EXPECT_EQ(RGB(213, 225, 242), single[MovedOff].face) << "the hot face while the mouse is held off the button";
    // Each step of the double click's second press must match the same step of the single press.
    for (int step = Held; step < Steps; ++step)
        EXPECT_EQ(single[step], second[step]) << stepNames[step];
    // Three clicks: one from the single press and two from the double-click run.
    EXPECT_EQ(3, dialog.Count(kPush, BN_CLICKED)) << "the single click and both clicks of the double click";
}

// A missing horizontal part is filled with centre for push-type buttons and left for check boxes,
// radio buttons and group boxes. A missing vertical part is filled with vertical centre. Given
// parts are kept.
TEST(ThemedButton, TextAlignmentFillsTheMissingParts)
{
    struct Case {
        WORD id;
        DWORD bits;
        DWORD expected;
    } cases[] = {
        {kPush, 0, BS_CENTER | BS_VCENTER},
        {kPush, BS_LEFT, BS_LEFT | BS_VCENTER},
        {kPush, BS_TOP, BS_CENTER | BS_TOP},
        {kPush, BS_RIGHT | BS_BOTTOM, BS_RIGHT | BS_BOTTOM},
        {kPushLike, 0, BS_CENTER | BS_VCENTER},
        {kOwnerDraw, BS_BOTTOM, BS_CENTER | BS_BOTTOM},
        {kCheck, 0, BS_LEFT | BS_VCENTER},
        {kCheck, BS_BOTTOM, BS_LEFT | BS_BOTTOM},
        {kCheck, BS_CENTER, BS_CENTER | BS_VCENTER},
        {kRadio, BS_RIGHT | BS_TOP, BS_RIGHT | BS_TOP},
        {kGroup, 0, BS_LEFT | BS_VCENTER},
    };
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    for (const Case& c : cases) {
        CQTKButton& button = dialog.button(c.id);
        // 0xF00 covers the standard horizontal and vertical alignment style bits. The original
        // style is restored after each case so the cases do not affect one another.
        const LONG style = ::GetWindowLongW(button.m_hWnd, GWL_STYLE) & ~0xF00;
        ::SetWindowLongW(button.m_hWnd, GWL_STYLE, style | c.bits);
        EXPECT_EQ(c.expected, button.GetTextAlignment()) << c.id << " " << c.bits;
        ::SetWindowLongW(button.m_hWnd, GWL_STYLE, style);
    }
}

// A hit answers 1 only when tip text is set and the point lies inside the client area inset by 2
// pixels. An empty text never hits.
TEST(ThemedButton, ToolHitTestAnswersInsideTheInsetRectangleWithText)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    RECT client = {};
    ::GetClientRect(button.m_hWnd, &client);
    // RECT right and bottom are exclusive, so a point at client.right - 2 falls outside this
    // rectangle.
    const RECT inset = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    struct Case {
        const wchar_t* text;
        POINT at;
        INT_PTR expected;
    } cases[] = {
        {L"", {client.right / 2, client.bottom / 2}, -1},
        {L"Tip", {1, 1}, -1},
        {L"Tip", {client.right - 2, client.bottom / 2}, -1},
        {L"Tip", {2, 2}, 1},
        {L"Tip", {client.right / 2, client.bottom / 2}, 1},
    };
    for (const Case& c : cases) {
        button.SetTooltipText(c.text);
        TOOLINFOW info = {};
        info.cbSize = sizeof(info);
        EXPECT_EQ(c.expected, button.OnToolHitTest(CPoint(c.at.x, c.at.y), &info)) << c.at.x << "," << c.at.y;
        // On a miss no text is handed out.
        if (c.expected != 1) {
            EXPECT_EQ(nullptr, info.lpszText);
            continue;
        }
        // A hit fills in id 1, the button's window, the inset rectangle and a copy of the text.
        // The copy is the caller's to release with free.
        EXPECT_EQ(1u, info.uId);
        EXPECT_EQ(button.m_hWnd, info.hwnd);
        EXPECT_TRUE(::EqualRect(&inset, &info.rect));
        ASSERT_NE(nullptr, info.lpszText);
        EXPECT_STREQ(c.text, info.lpszText);
        free(info.lpszText);
    }
    // The extended record carries the tip as its title and the caption as its description.
    button.SetTooltipText(L"Tip");
    // With the extended size, lParam points to the extension record. The tip becomes the title and
    // the caption "Push" the description; all three strings are freed here.
    QTK_TOOLINFO_EXTENSION extension = {};
    TOOLINFOW info = {};
    info.cbSize = QTK_TOOLINFO_SIZE_EXTENDED;
    info.lParam = reinterpret_cast<LPARAM>(&extension);
    EXPECT_EQ(1, button.OnToolHitTest(CPoint(client.right / 2, client.bottom / 2), &info));
    ASSERT_NE(nullptr, extension.lpszTitle);
    ASSERT_NE(nullptr, extension.lpszDescription);
    EXPECT_STREQ(L"Tip", extension.lpszTitle);
    EXPECT_STREQ(L"Push", extension.lpszDescription);
    free(extension.lpszTitle);
    free(extension.lpszDescription);
    free(info.lpszText);
}

// The caption is emptied so the centre pixel shows the image. A size of 0 by 0 with a handle takes
// the icon's own 16 by 16.
TEST(ThemedButton, IconsFromHandlesResourcesAndBitmaps)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    ::SetWindowTextW(button.m_hWnd, L"");
    const POINT centre = Centre(button.m_hWnd);

    HICON red = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"BTNICON", IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(nullptr, red);
    EXPECT_TRUE(button.SetIcon(0, 0, red, static_cast<HICON>(nullptr)));
    ::DestroyIcon(red);   // the button keeps its own copy
    EXPECT_EQ(16, button.GetImageSize().cx);
    EXPECT_EQ(16, button.GetImageSize().cy);
    EXPECT_EQ(RGB(255, 0, 0), PrintButton(button.m_hWnd)->At(centre.x, centre.y));

    struct Case {
        const char* name;
        std::function<BOOL()> set;
        BOOL result;
        // Each setter must return the expected result. On failure m_pIcon must stay the same
        // object; on success it must be a new one whose normal and hot pictures show at the
        // centre.
        COLORREF normal, hot;   // CLR_INVALID: the icon must not have changed
    } cases[] = {
        {"by name with a hot icon", [&] { return button.SetIcon(16, 16, L"BTNICON", L"BTNICONHOT"); }, TRUE,
         RGB(255, 0, 0), RGB(0, 255, 0)},
        {"by name, missing hot icon", [&] { return button.SetIcon(16, 16, L"BTNICON", L"NO_SUCH_ICON"); }, FALSE,
         CLR_INVALID, CLR_INVALID},
        {"by name, missing icon", [&] { return button.SetIcon(16, 16, L"NO_SUCH_ICON"); }, FALSE, CLR_INVALID,
         CLR_INVALID},
        {"by id with a hot icon", [&] { return button.SetIcon(16, 16, 201u, 202u); }, TRUE, RGB(0, 0, 255),
         RGB(0, 255, 0)},
        {"by id, missing hot icon", [&] { return button.SetIcon(16, 16, 201u, 999u); }, FALSE, CLR_INVALID,
         CLR_INVALID},
        {"bitmap with a key colour", [&] { return button.SetBitmap(16, 16, 301); }, TRUE, RGB(0, 0, 255),
         RGB(0, 0, 255)},
        {"missing bitmap", [&] { return button.SetBitmap(16, 16, 999); }, FALSE, CLR_INVALID, CLR_INVALID},
    };
    for (const Case& c : cases) {
        CQTKImageManagerIcon* before = button.m_pIcon;
        EXPECT_EQ(c.result, c.set()) << c.name;
        if (c.normal == CLR_INVALID) {
            EXPECT_EQ(before, button.m_pIcon) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, button.m_pIcon) << c.name;
        EXPECT_NE(before, button.m_pIcon) << c.name;
        // m_bHot is switched directly to print the normal picture and then the hot one. The bitmap
        // case has no hot picture, so both colours are the same blue.
        button.m_bHot = FALSE;
        EXPECT_EQ(c.normal, PrintButton(button.m_hWnd)->At(centre.x, centre.y)) << c.name;
        button.m_bHot = TRUE;
        EXPECT_EQ(c.hot, PrintButton(button.m_hWnd)->At(centre.x, centre.y)) << c.name;
        button.m_bHot = FALSE;
    }

    // The keyed bitmap is transparent where its top-left colour was: the face shows there.
    ASSERT_TRUE(button.SetBitmap(16, 16, 301));
    auto keyed = PrintButton(button.m_hWnd);
    // Six pixels up and left of the centre is inside the bitmap's keyed area.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), keyed->At(centre.x - 6, centre.y - 6));
    EXPECT_EQ(RGB(0, 0, 255), keyed->At(centre.x, centre.y));
    // An alpha bitmap is used as it is: its transparent half shows the face.
    ASSERT_TRUE(button.SetBitmap(16, 16, 302));
    auto alpha = PrintButton(button.m_hWnd);
    // The left half of the alpha bitmap is opaque yellow; its right half lets the face through.
    EXPECT_EQ(RGB(255, 255, 0), alpha->At(centre.x - 4, centre.y));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), alpha->At(centre.x + 4, centre.y));
}

// At 144 dpi a 16-pixel image becomes 16 * 144 / 96 = 24 when icon scaling applies. A per-button
// setting overrides the process default. Clearing m_bDpiIconScalingSet makes the default apply
// again.
TEST(ThemedButton, ImageSizeScalesAt144DpiOnlyWithIconScaling)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    ASSERT_TRUE(button.SetIcon(16, 16, L"BTNICON"));
    DpiScaler* scaler = DpiScalerInstance();
    const int oldX = scaler->GetDpiX(), oldY = scaler->GetDpiY();
    const BOOL oldDefault = DpiScaler::GetDefaultDpiIconScaling();
    // Switching to 144 dpi changes a shared scaler. The old values and the default are restored
    // afterwards, and the last check confirms the default is back off.
    scaler->Remeasure(144, 144, TRUE);
    struct Case {
        const char* name;
        int perButton;   // -1 not set
        BOOL processDefault;
        LONG expected;
    } cases[] = {
        {"default off", -1, FALSE, 16},
        {"default on", -1, TRUE, 24},
        {"button on, default off", 1, FALSE, 24},
        {"button off, default on", 0, TRUE, 16},
    };
    for (const Case& c : cases) {
        DpiScaler::SetDefaultDpiIconScaling(c.processDefault);
        button.m_bDpiIconScalingSet = FALSE;
        if (c.perButton >= 0)
            button.SetUseDpiIconScaling(c.perButton);
        EXPECT_EQ(c.expected, button.GetImageSize().cx) << c.name;
        EXPECT_EQ(c.expected, button.GetImageSize().cy) << c.name;
    }
    scaler->Remeasure(oldX, oldY, TRUE);
    DpiScaler::SetDefaultDpiIconScaling(oldDefault);
    EXPECT_FALSE(DpiScaler::GetDefaultDpiIconScaling()) << "the programs' default";
}

// On a mirrored DC the picture's position is mirrored but its content is not reversed: the red bar
// stays on the picture's own left.
TEST(ThemedButton, AVectorIconOnARightToLeftDCLandsMirroredButUnreversed)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    // A red bar on the left quarter of the picture.
    const char svg[] = "<svg width=\"16\" height=\"16\"><rect x=\"0\" y=\"0\" width=\"4\" height=\"16\" "
                       "fill=\"#FF0000\"/></svg>";
    // The SVG is copied without its terminating zero. Passing TRUE to CreateStreamOnHGlobal hands
    // the memory to the stream, which frees it on its last release.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(svg) - 1);
    memcpy(::GlobalLock(memory), svg, sizeof(svg) - 1);
    ::GlobalUnlock(memory);
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(memory, TRUE, &stream));
    CQTKImageManagerIcon* icon = new CQTKImageManagerIcon(0, nullptr);
    ASSERT_TRUE(icon->SetVectorImage(CQTKImageManagerVectorImageHandle(stream), 0));
    stream->Release();
    ASSERT_TRUE(icon->IsVector());
    // The button's old icon reference is released before the vector icon is put in its place
    // directly.
    if (button.m_pIcon)
        button.m_pIcon->InternalRelease();
    button.m_pIcon = icon;
    button.m_szIcon = {16, 16};
    EXPECT_EQ(16, button.GetImageSize().cx);

    RECT client = {};
    ::GetClientRect(button.m_hWnd, &client);
    const int w = client.right;
    DibCanvas canvas(w, client.bottom, RGB(255, 255, 255));
    ::SetLayout(canvas.dc(), LAYOUT_RTL);
    CDC* dc = CDC::FromHandle(canvas.dc());
    button.DrawImage(dc, CRect(2, 2, 18, 18));
    // DrawImage must leave the DC in right-to-left layout when it returns.
    EXPECT_EQ(static_cast<DWORD>(LAYOUT_RTL), ::GetLayout(canvas.dc()) & LAYOUT_RTL) << "the layout is put back";
    ::GdiFlush();
    // Logical 2..18 is device w-18..w-2; the bar stays on the picture's left there.
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(w - 16, 10));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(w - 4, 10));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(4, 10));
}

namespace
{
const wchar_t kRedCaption[] = L"<Border Background='#FF0000' Width='20' Height='10'/>";
}

// Text set on the button's own thread becomes a markup element. The same text sent from another
// thread stays plain text, even on a later refresh, until the own thread sets it again. Removing
// the markup context drops the element.
TEST(ThemedButton, MarkupCaptionsParseOnlyForTextsSetOnTheButtonsThread)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    ASSERT_NE(nullptr, context);
    button.SetMarkupContext(context);   // the button keeps a reference of its own
    ReleaseMarkupContextReference(context);
    const POINT centre = Centre(button.m_hWnd);

    ::SetWindowTextW(button.m_hWnd, kRedCaption);
    ASSERT_NE(nullptr, button.m_pMarkupElement);
    EXPECT_EQ(RGB(255, 0, 0), PrintButton(button.m_hWnd)->At(centre.x, centre.y));

    // The same text sent from another thread (as any process on the desktop can) stays text.
    bool sent = false;
    std::thread other([&] {
        ::SendMessageW(button.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRedCaption));
        sent = true;
    });
    // sent is set only once the worker's SendMessageW has returned, after this thread has handled
    // WM_SETTEXT.
    EXPECT_TRUE(WaitFor([&] { return sent; }));
    other.join();
    EXPECT_EQ(nullptr, button.m_pMarkupElement);
    EXPECT_EQ(CString(kRedCaption), button.GetButtonText());
    EXPECT_NE(RGB(255, 0, 0), PrintButton(button.m_hWnd)->At(centre.x, centre.y));
    button.UpdateMarkupCaption();
    EXPECT_EQ(nullptr, button.m_pMarkupElement) << "a later refresh does not parse it either";

    // Our own thread sets it again: markup again.
    ::SetWindowTextW(button.m_hWnd, kRedCaption);
    EXPECT_NE(nullptr, button.m_pMarkupElement);
    button.SetMarkupContext(nullptr);
    EXPECT_EQ(nullptr, button.m_pMarkupElement);
}

// The provider interface must lead back to the button itself as a CCmdTarget. SetButtonTheme keeps
// the caller's reference, so the count stays 1. The visual style is on only for the base theme.
TEST(ThemedButton, HandsItselfOutAsCommandTargetAndTakesThemesOver)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    IUnknown* unknown = reinterpret_cast<IUnknown*>(button.GetInterface(&IID_IQTKCmdTargetProvider));
    ASSERT_NE(nullptr, unknown);
    EXPECT_EQ(static_cast<CCmdTarget*>(&button), CmdTargetFromUnknown(unknown));

    // SetButtonTheme keeps the caller's reference and chooses the visual style by the theme's id.
    struct Case {
        CQTKButtonTheme* theme;
        BOOL useVisualStyle;
    } cases[] = {{new CQTKButtonThemeFlat(), FALSE}, {new CQTKButtonTheme(), TRUE}, {new CQTKButtonThemeOffice2013(), FALSE}};
    for (const Case& c : cases) {
        button.SetButtonTheme(c.theme);
        EXPECT_EQ(c.theme, button.GetButtonTheme());
        EXPECT_EQ(1, c.theme->GetRefCount());
        EXPECT_EQ(c.useVisualStyle, button.m_bUseVisualStyle) << c.theme->GetThemeId();
    }
    // Handing the held theme over again (with a new reference) keeps one reference, not two.
    CQTKButtonTheme* held = button.GetButtonTheme();
    // The button must drop the extra reference on a theme it already holds, so the count stays at
    // 1 rather than 2.
    held->InternalAddRef();
    button.SetButtonTheme(held);
    EXPECT_EQ(1, held->GetRefCount());

    // A system colour change makes the theme read its colours again.
    CQTKButtonTheme* theme = button.GetButtonTheme();
    // The colour is overwritten by hand. Both WM_SYSCOLORCHANGE and WM_SETTINGCHANGE must make the
    // theme read the Office 2013 face (253, 253, 253) again, since that theme was set last.
    theme->m_clrBack.SetStandardValue(RGB(1, 2, 3));
    ::SendMessageW(button.m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(RGB(253, 253, 253), theme->m_clrBack.GetEffective());
    theme->m_clrBack.SetStandardValue(RGB(1, 2, 3));
    ::SendMessageW(button.m_hWnd, WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(RGB(253, 253, 253), theme->m_clrBack.GetEffective());
}

// With the toolbar look the button picks the picture itself: the hot icon for hot, checked and
// pushed states, and the normal one otherwise.
TEST(ThemedButton, TheToolbarLookDrawsTheIconsStateImagesItself)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& button = dialog.button(kPush);
    ::SetWindowTextW(button.m_hWnd, L"");
    ASSERT_TRUE(button.SetIcon(16, 16, L"BTNICON", L"BTNICONHOT"));
    button.GetButtonTheme()->m_bToolbarLook = TRUE;
    const POINT centre = Centre(button.m_hWnd);
    struct Case {
        const char* name;
        BOOL hot, checked;
        int pushed;
        COLORREF expected;
    } cases[] = {
        {"normal", FALSE, FALSE, 0, RGB(255, 0, 0)},
        {"hot", TRUE, FALSE, 0, RGB(0, 255, 0)},
        {"checked", FALSE, TRUE, 0, RGB(0, 255, 0)},
        // No pressed picture: a pushed button falls back to the hot one, not the normal one.
        {"pushed", FALSE, FALSE, 1, RGB(0, 255, 0)},
    };
    for (const Case& c : cases) {
        button.m_bHot = c.hot;
        button.m_bChecked = c.checked;
        button.m_nPushState = c.pushed;
        // Checked and pushed pictures are drawn one pixel to the right, and pushed ones also one
        // pixel down, so the probe follows that offset.
        const int shift = c.checked || c.pushed ? 1 : 0;
        EXPECT_EQ(c.expected, PrintButton(button.m_hWnd)->At(centre.x + shift, centre.y + (c.pushed ? 1 : 0)))
            << c.name;
    }
    // The state fields are set back so the button is left unpressed, unchecked and not hot.
    button.m_bHot = FALSE;
    button.m_bChecked = FALSE;
    button.m_nPushState = 0;
}
