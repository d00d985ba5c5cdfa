// The button and edit skin objects through WM_PRINTCLIENT and WM_PRINT: the part and state every
// kind of button draws, what owner-draw buttons and command links are left with, focus
// rectangles, group-box caption gaps, glyph sides, transparent parents, and the control-colour
// message an edit asks its parent with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/toolkit/skin/skin_control_test_support.h"
#include "toolkit/skin/skin_object_button.h"

using namespace skin_controls;

namespace
{
const int kPush = 1, kRadio = 2, kCheck = 3, kGroup = 4;

struct ButtonCase
{
    const char* name;
    DWORD style;
    WPARAM check;
    bool disabled, hot, pushed;
    int part, state;
};

// A pixel of the part: push buttons fill the client area, glyphs sit at the left, vertically
// centred; a group box's frame reaches the bottom.
POINT ProbeOf(int part, const RECT& client)
{
    if (part == kCheck || part == kRadio)
        return POINT{6, client.bottom / 2};
    if (part == kGroup)
        return POINT{1, client.bottom - 2};
    return POINT{1, 1};
}

int TextHeight(HDC dc, LPCWSTR text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cy;
}

int TextWidth(HDC dc, LPCWSTR text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cx;
}
} // namespace

// Each case makes a fresh 120x30 button, applies its check, hot, pushed and disabled settings, and
// checks two things: the part and state the object reports, and the pixel colour it prints at that
// part.
TEST(ButtonObjectTest, ButtonsDrawThePartAndStateOfTheirKindAndState)
{
    // States come in blocks of four (normal, hot, pushed, disabled), with checked at 5 to 8 and
    // indeterminate at 9 to 12. Disabled wins over hot and pushed. A default push button shows 5
    // only when idle. A push-like box that is checked reports pushed (3). A two-state box given
    // BST_INDETERMINATE counts as checked, so only 3-state styles reach 9 to 12.
    const ButtonCase cases[] = {
        {"push", BS_PUSHBUTTON, 0, false, false, false, kPush, 1},
        {"push hot", BS_PUSHBUTTON, 0, false, true, false, kPush, 2},
        {"push pushed", BS_PUSHBUTTON, 0, false, false, true, kPush, 3},
        {"default push", BS_DEFPUSHBUTTON, 0, false, false, false, kPush, 5},
        {"default push hot", BS_DEFPUSHBUTTON, 0, false, true, false, kPush, 2},
        {"default push disabled wins", BS_DEFPUSHBUTTON, 0, true, true, true, kPush, 4},
        {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, BST_UNCHECKED, false, false, false, kPush, 1},
        {"push-like check box checked", BS_AUTOCHECKBOX | BS_PUSHLIKE, BST_CHECKED, false, false, false, kPush, 3},
        {"check box", BS_CHECKBOX, BST_UNCHECKED, false, false, false, kCheck, 1},
        {"check box hot", BS_CHECKBOX, BST_UNCHECKED, false, true, false, kCheck, 2},
        {"check box checked", BS_CHECKBOX, BST_CHECKED, false, false, false, kCheck, 5},
        {"check box checked pushed", BS_CHECKBOX, BST_CHECKED, false, false, true, kCheck, 7},
        {"check box checked disabled", BS_CHECKBOX, BST_CHECKED, true, false, false, kCheck, 8},
        {"two-state box with check 2", BS_AUTOCHECKBOX, BST_INDETERMINATE, false, false, false, kCheck, 5},
        {"two-state box with check 2 disabled", BS_AUTOCHECKBOX, BST_INDETERMINATE, true, false, false, kCheck, 8},
        {"three-state indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, false, false, false, kCheck, 9},
        {"three-state indeterminate hot", BS_3STATE, BST_INDETERMINATE, false, true, false, kCheck, 10},
        {"three-state indeterminate pushed", BS_AUTO3STATE, BST_INDETERMINATE, false, false, true, kCheck, 11},
        {"three-state indeterminate disabled", BS_AUTO3STATE, BST_INDETERMINATE, true, false, false, kCheck, 12},
        {"three-state checked", BS_AUTO3STATE, BST_CHECKED, false, false, false, kCheck, 5},
        {"radio", BS_AUTORADIOBUTTON, BST_UNCHECKED, false, false, false, kRadio, 1},
        {"radio checked", BS_RADIOBUTTON, BST_CHECKED, false, false, false, kRadio, 5},
        {"radio checked hot", BS_RADIOBUTTON, BST_CHECKED, false, true, false, kRadio, 6},
        {"radio disabled", BS_RADIOBUTTON, BST_UNCHECKED, true, false, false, kRadio, 4},
        {"group box", BS_GROUPBOX, 0, false, false, false, kGroup, 1},
        {"group box disabled", BS_GROUPBOX, 0, true, false, false, kGroup, 2},
    };
    // Controls the host creates are looked up in this style's manager, and SkinObjectOf finds the
    // object attached to each window.
    SkinControlStyle style;
    SkinControlHost host;
    for (const ButtonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HWND button = host.Create(L"Button", c.style, 10, 10, 120, 30, L"Caption");
        auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectButton, SkinObjectOf(style.manager(), button));
        ASSERT_NE(nullptr, object);
        // The check state is set first and disabling comes last, so the disabled rows show that
        // disabling overrides the hot and pushed settings already applied.
        SendMessageW(button, BM_SETCHECK, c.check, 0);
        // (5, 5) lies inside the 120x30 client area, so this move alone should make the object
        // hot.
        if (c.hot)
            SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        if (c.pushed)
            SendMessageW(button, BM_SETSTATE, TRUE, 0);
        if (c.disabled)
            EnableWindow(button, FALSE);
        int part = 0, state = 0;
        // The reported part and state are checked apart from the pixels, so a failure shows
        // whether the choice or the drawing went wrong.
        object->GetButtonPartState(part, state);
        EXPECT_EQ(c.part, part);
        EXPECT_EQ(c.state, state);
        auto canvas = PrintControlClient(button);
        RECT client = {};
        GetClientRect(button, &client);
        // For a 30-high client, ProbeOf gives (6, 15) for check boxes and radios, (1, 28) for a
        // group box, and (1, 1) for push parts.
        const POINT probe = ProbeOf(c.part, client);
        EXPECT_EQ(StateColor(kButton, c.part, c.state), canvas->at(probe.x, probe.y));
        // Each case destroys its button, so the next case starts with a new window and default
        // check, hot and pushed state.
        DestroyWindow(button);
    }
}

// Hot tracking is checked on the object's m_bHot flag and also on the colour printed at (1, 1).
TEST(ButtonObjectTest, HotTrackingFollowsTheMouseAndTheLeaveMessage)
{
    SkinControlStyle style;
    SkinControlHost host;
    HWND button = host.Create(L"Button", BS_PUSHBUTTON, 10, 10, 100, 30, L"Go");
    auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectButton, SkinObjectOf(style.manager(), button));
    ASSERT_NE(nullptr, object);
    // (50, 15) is inside the 100x30 client area.
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(50, 15));
    EXPECT_TRUE(object->m_bHot);
    EXPECT_EQ(StateColor(kButton, kPush, 2), PrintControlClient(button)->at(1, 1));
    // x 150 lies past the 100-wide client, so the object must clear hot on a move alone, without a
    // leave message.
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(150, 15));   // outside the client area
    EXPECT_FALSE(object->m_bHot);
    // The button is made hot again first, so the check after WM_MOUSELEAVE proves that the leave
    // message by itself clears the flag.
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(50, 15));
    SendMessageW(button, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(object->m_bHot);
    // Once hot is cleared, the print falls back to the normal push state, 1.
    EXPECT_EQ(StateColor(kButton, kPush, 1), PrintControlClient(button)->at(1, 1));
    // Group boxes never become hot.
    HWND group = host.Create(L"Button", BS_GROUPBOX, 10, 50, 100, 60, L"Group");
    auto* groupObject = DYNAMIC_DOWNCAST(CQTKSkinObjectButton, SkinObjectOf(style.manager(), group));
    ASSERT_NE(nullptr, groupObject);
    // (20, 20) is well inside the 100x60 group box, so it would count as hot if group boxes
    // tracked the mouse.
    SendMessageW(group, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_FALSE(groupObject->m_bHot);
}

TEST(ButtonObjectTest, OwnerDrawButtonsAndCommandLinksAreLeftToTheControl)
{
    SkinControlStyle style;
    SkinControlHost host;
    // Owner-drawn: the parent draws the item, the skin nothing.
    HWND owner = host.Create(L"Button", BS_OWNERDRAW, 10, 10, 100, 30, L"Owner");
    ASSERT_NE(nullptr, SkinObjectOf(style.manager(), owner));
    // The recorded notifications are cleared so the count covers only this print: exactly one
    // WM_DRAWITEM shows the print reached the parent once.
    host.notifications().clear();
    auto canvas = PrintControlClient(owner);
    EXPECT_EQ(1u, std::count(host.notifications().begin(), host.notifications().end(), (UINT)WM_DRAWITEM));
    // (50, 15) is the centre of the 100x30 button. The host's owner-drawn colour must still be
    // there, meaning the skin painted nothing over it.
    EXPECT_EQ(host.kOwnerDrawn, canvas->at(50, 15));
    // Neither the owner-drawn button nor a command link shows any state of the push part.
    HWND link = host.Create(L"Button", 14 /* command link */, 10, 50, 100, 30, L"Link");
    // Every third pixel in each direction is compared with all five push states. ASSERT stops at
    // the first match instead of reporting hundreds.
    for (HWND button : {owner, link})
    {
        auto print = PrintControlClient(button);
        for (int y = 0; y < print->height(); y += 3)
            for (int x = 0; x < print->width(); x += 3)
                for (int s = 1; s <= 5; ++s)
                    ASSERT_NE(StateColor(kButton, kPush, s), print->at(x, y)) << x << "," << y;
    }
}

TEST(ButtonObjectTest, FocusRectangleOnlyAroundACaption)
{
    SkinControlStyle style;
    SkinControlHost host;
    // The normal push face. Any pixel in the sampled column that differs from it counts as a dot
    // of the focus rectangle.
    const COLORREF face = StateColor(kButton, kPush, 1);
    for (LPCWSTR caption : {L"Caption", L""})
    {
        SCOPED_TRACE(caption[0] ? "with caption" : "empty caption");
        HWND button = host.Create(L"Button", BS_PUSHBUTTON, 10, 10, 100, 30, caption);
        SetFocus(button);
        ASSERT_EQ(button, GetFocus());
        // Clearing UISF_HIDEFOCUS makes focus cues visible. Otherwise the control may hide its
        // focus rectangle until the keyboard is used.
        SendMessageW(button, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        auto canvas = PrintControlClient(button);
        canvas->save(caption[0] ? L"button_focus.bmp" : L"button_focus_empty.bmp");
        // The focus rectangle is dotted, 3 pixels in (edge and border); count its dots on the left.
        int dots = 0;
        // Rows 4 to 25 of column 3 stay inside the 30-high button's border. A caption gives more
        // than five dots; an empty caption must give none at all.
        for (int y = 4; y < 26; ++y)
            dots += canvas->at(3, y) != face;
        if (caption[0])
            EXPECT_GT(dots, 5);
        else
            EXPECT_EQ(0, dots);
        DestroyWindow(button);
    }
}

TEST(ButtonObjectTest, GroupBoxCaptionGapFollowsTheAlignment)
{
    SkinControlStyle style;
    SkinControlHost host;
    // The host answers WM_CTLCOLORBTN with a brush of kHostButton, so the caption gap shows that
    // colour rather than the line.
    host.Answer(WM_CTLCOLORBTN, kHostButton);
    const COLORREF line = StateColor(kButton, kGroup, 1);
    struct Case
    {
        const char* name;
        DWORD align;
        LPCWSTR caption;
    } cases[] = {
        {"left", 0, L"Group"}, {"right", BS_RIGHT, L"Group"}, {"centre", BS_CENTER, L"Group"}, {"empty", 0, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HWND group = host.Create(L"Button", BS_GROUPBOX | c.align, 10, 10, 200, 80, c.caption);
        auto canvas = PrintControlClient(group);
        const int W = canvas->width();
        // The frame line runs half a text height down, plus one. For example, a 16-pixel-high
        // space puts it at y 9.
        const int lineY = TextHeight(canvas->dc(), L" ") / 2 + 1;
        const int w = TextWidth(canvas->dc(), c.caption) + 4;   // text and two edges
        // For W 200 and w 40, the gap starts at column 7 when left-aligned, 151 when right-aligned
        // (200 - 7 - 40 - 2), and 79 when centred ((200 - 40) / 2 + 1 - 2).
        int gapLeft;                                           // first column of the gap
        if (c.align == BS_RIGHT)
            gapLeft = W - 7 - w - 2;
        else if (c.align == BS_CENTER)
            gapLeft = (W - w) / 2 + 1 - 2;
        else
            gapLeft = 9 - 2;
        if (c.caption[0])
        {
            // The gap shows the parent's background before the text; the line runs on outside it.
            EXPECT_EQ(kHostButton, canvas->at(gapLeft + 1, lineY));
            EXPECT_EQ(line, canvas->at(gapLeft - 2, lineY));
            EXPECT_EQ(line, canvas->at(gapLeft + w + 4, lineY));
        }
        else
        {
            // With no caption there is no gap, so every column of the line row must be the line
            // colour.
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(line, canvas->at(x, lineY)) << x;
        }
        const std::string name = std::string("group_") + c.name + ".bmp";
        canvas->save(std::wstring(name.begin(), name.end()));
        DestroyWindow(group);
    }
}

TEST(ButtonObjectTest, LeftTextPutsTheGlyphOnTheRight)
{
    SkinControlStyle style;
    SkinControlHost host;
    const COLORREF glyph = StateColor(kButton, kCheck, 1);
    // The same check box is printed once without and once with BS_LEFTTEXT.
    for (DWORD leftText : {0ul, (DWORD)BS_LEFTTEXT})
    {
        SCOPED_TRACE(leftText ? "left text" : "plain");
        HWND box = host.Create(L"Button", BS_CHECKBOX | leftText, 10, 10, 120, 20, L"Text");
        auto canvas = PrintControlClient(box);
        const int W = canvas->width(), y = canvas->height() / 2;
        // BS_LEFTTEXT moves the glyph to W - 7, the mirror of x 6. In a 120-wide client that is
        // column 113.
        EXPECT_EQ(glyph, canvas->at(leftText ? W - 7 : 6, y));
        // The opposite side must not show the glyph colour, which rules out a glyph drawn on both
        // sides.
        EXPECT_NE(glyph, canvas->at(leftText ? 6 : W - 7, y));
        DestroyWindow(box);
    }
}

TEST(ButtonObjectTest, NullBrushParentGetsNoBufferAndShowsThrough)
{
    SkinControlStyle style;
    SkinControlHost host;
    const COLORREF glyph = StateColor(kButton, kCheck, 1);
    HWND box = host.Create(L"Button", BS_CHECKBOX, 10, 10, 120, 24, L"Text");
    // A solid answer fills the client area (through the buffer).
    host.Answer(WM_CTLCOLORBTN, kHostButton);
    auto solid = PrintControlClient(box);
    // (W - 2, 1) is the top-right corner, clear of both the glyph and the text.
    EXPECT_EQ(kHostButton, solid->at(solid->width() - 2, 1));
    EXPECT_EQ(glyph, solid->at(6, solid->height() / 2));
    // NULL_BRUSH: nothing is filled, what was there stays, and the glyph is drawn straight on.
    host.AnswerNullBrush(WM_CTLCOLORBTN);
    auto clear = PrintControlClient(box);
    // kSentinel is the canvas content from before the print. It survives at both top corners, so
    // nothing was filled.
    EXPECT_EQ(kSentinel, clear->at(clear->width() - 2, 1));
    EXPECT_EQ(kSentinel, clear->at(1, 1));
    EXPECT_EQ(glyph, clear->at(6, clear->height() / 2));
}

TEST(EditObjectTest, DisabledAndReadOnlyEditsAskForTheStaticColour)
{
    SkinControlStyle style;
    SkinControlHost host;
    // Each message gets a distinct colour, so the ring's colour shows which message the edit sent.
    host.Answer(WM_CTLCOLOREDIT, kHostEdit);
    host.Answer(WM_CTLCOLORSTATIC, kHostStatic);
    struct Case
    {
        const char* name;
        DWORD style;
        bool disabled;
        UINT message;
        COLORREF ring;
    } cases[] = {
        {"normal", 0, false, WM_CTLCOLOREDIT, kHostEdit},
        {"read-only", ES_READONLY, false, WM_CTLCOLORSTATIC, kHostStatic},
        {"disabled", 0, true, WM_CTLCOLORSTATIC, kHostStatic},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // WS_EX_CLIENTEDGE gives the edit a non-client edge for the PRF_NONCLIENT print to draw.
        HWND edit = host.Create(L"Edit", c.style, 10, 10, 120, 24, L"text", WS_EX_CLIENTEDGE);
        auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectEdit, SkinObjectOf(style.manager(), edit));
        ASSERT_NE(nullptr, object);
        if (c.disabled)
            EnableWindow(edit, FALSE);
        // Read-only and disabled edits must choose WM_CTLCOLORSTATIC, while a normal edit keeps
        // WM_CTLCOLOREDIT.
        EXPECT_EQ(c.message, object->GetCtlColorMessage());
        // The client edge: the style's border line, then a ring in the parent's brush.
        host.asked().clear();
        auto canvas = PrintControlWindow(edit, PRF_NONCLIENT);
        ASSERT_FALSE(host.asked().empty());
        EXPECT_EQ(c.message, host.asked().back().first);
        EXPECT_EQ(edit, host.asked().back().second);
        // Column 0 holds the style's border line, and column 1 the ring painted with the parent's
        // answer.
        EXPECT_EQ(kEditBorder, canvas->at(0, canvas->height() / 2));
        EXPECT_EQ(c.ring, canvas->at(1, canvas->height() / 2));
        DestroyWindow(edit);
    }
}
