// The combo box, date-time and month-calendar skin objects: the drop-down button's states and
// side, the frame the skin takes over, the drop-down list's colours, the date-time picker's check
// box, its frame on both sides of the common-controls version, its calendar opened from the
// skinned button, and the calendar colours.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

#include "tests/toolkit/skin/skin_control_test_support.h"
#include "tests/toolkit/skin/skin_frame_test_support.h"
#include "toolkit/skin/skin_object_combo.h"
#include "toolkit/skin/skin_object_lists.h"

using namespace skin_controls;

namespace
{
// Part numbers for StateColor: the combo background or frame, its drop-down button, and the check
// box part of the button class.
const int kBackground = 0, kDropButton = 1, kCheck = 3;

// Sets the left mouse button in this thread's keyboard state, which GetKeyState reads, so painting
// sees the button held. Callers must set it back to false.
void SetLeftButton(bool down)
{
    // The whole state is read first so that only VK_LBUTTON changes. 0x80 is the key-down bit.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

HWND CreateCombo(SkinControlHost& host, DWORD style, DWORD exStyle = 0)
{
    // WS_VSCROLL is always added. The three items give the list something to show.
    HWND combo = host.Create(L"ComboBox", style | WS_VSCROLL, 10, 10, 160, 200, L"", exStyle);
    for (LPCWSTR item : {L"One", L"Two", L"Three"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return combo;
}

// A function-local static, shared by every test. Callers clear it before use.
std::vector<std::pair<UINT, WPARAM>>& PickerMessages()
{
    static std::vector<std::pair<UINT, WPARAM>> messages;
    return messages;
}
// Holds the procedure the skin object would have called, so RecordingPickerProc can pass each
// message on to it.
WNDPROC g_pickerProc = nullptr;

// Sits below the skin's subclass: sees what the skin object passes to the control's procedure.
LRESULT CALLBACK RecordingPickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only these two messages are recorded, enough to tell whether the key or the click reached
    // the control first.
    if (message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN)
        PickerMessages().push_back({message, wParam});
    return CallWindowProcW(g_pickerProc, hwnd, message, wParam, lParam);
}

// SeamVersion returns this value in place of the common-controls version while a VersionSeam is
// alive.
DWORD g_version = 0;
DWORD SeamVersion()
{
    return g_version;
}

// Points the objects' version query at SeamVersion for its lifetime and clears the hook on
// destruction, so it must outlive the control it governs.
struct VersionSeam
{
    explicit VersionSeam(DWORD version)
    {
        g_version = version;
        CQTKSkinObjectUser32Control::s_pfnComCtlVersion = &SeamVersion;
    }
    ~VersionSeam() { CQTKSkinObjectUser32Control::s_pfnComCtlVersion = nullptr; }
};
} // namespace

TEST(ComboObjectTest, DropDownButtonStatesAndSide)
{
    SkinControlStyle style;
    SkinControlHost host;
    struct Case
    {
        const char* name;
        DWORD exStyle;
        bool hot, dropped, disabled;
        int state;
    } cases[] = {
        {"normal", 0, false, false, false, 1},
        {"hot", 0, true, false, false, 2},
        {"dropped with the button held", 0, false, true, false, 3},
        {"disabled", 0, true, false, true, 4},
        {"button on the left", WS_EX_RIGHT, false, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HWND combo = CreateCombo(host, CBS_DROPDOWNLIST, c.exStyle);
        auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectComboBox, SkinObjectOf(style.manager(), combo));
        ASSERT_NE(nullptr, object);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        // The disabled case also moves the mouse, showing that disabled (4) wins over hot.
        if (c.hot)
            SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        if (c.disabled)
            EnableWindow(combo, FALSE);
        // The pressed state needs both an open list and a held left button, so both are set up
        // before printing.
        if (c.dropped)
        {
            SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
            ASSERT_TRUE(object->IsDropped());
            SetLeftButton(true);
        }
        auto canvas = PrintControlClient(combo);
        // The key state is reset straight after printing, so no later case or test sees the button
        // held.
        SetLeftButton(false);
        if (c.dropped)
            SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        const int W = canvas->width(), H = canvas->height();
        const int w = object->GetButtonWidth();
        const bool left = c.exStyle & WS_EX_RIGHT;
        // For W 160 and a 17-wide button on the right, the probes are button x 157, frame x 0 and
        // beside x 141. On the left they are 2, 159 and 18.
        const int buttonX = left ? 2 : W - 3, frameX = left ? W - 1 : 0, beside = left ? w + 1 : W - w - 2;
        EXPECT_EQ(StateColor(kComboBox, kDropButton, c.state), canvas->at(buttonX, H / 2));
        // The far edge, the top middle and the pixel beside the button all show the background in
        // the case's state, so the frame follows the state too.
        EXPECT_EQ(StateColor(kComboBox, kBackground, c.state), canvas->at(frameX, H / 2));
        EXPECT_EQ(StateColor(kComboBox, kBackground, c.state), canvas->at(W / 2, 0));
        EXPECT_EQ(StateColor(kComboBox, kBackground, c.state), canvas->at(beside, 1));
        if (c.state == 1)
            canvas->save(left ? L"combo_left.bmp" : L"combo.bmp");
        DestroyWindow(combo);
    }
}

TEST(ComboObjectTest, BorderAndClientEdgeGoUnderTheSkin)
{
    SkinControlStyle style;
    SkinControlHost host;
    for (DWORD type : {(DWORD)CBS_DROPDOWNLIST, (DWORD)CBS_DROPDOWN})
    {
        // All three border styles are given, so the test can show the skin strips each one.
        HWND combo = CreateCombo(host, type | WS_BORDER, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
        ASSERT_NE(nullptr, SkinObjectOf(style.manager(), combo));
        EXPECT_EQ(0, GetWindowLongW(combo, GWL_STYLE) & WS_BORDER) << type;
        EXPECT_EQ(0, GetWindowLongW(combo, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) << type;
        RECT window = {}, client = {};
        GetWindowRect(combo, &window);
        GetClientRect(combo, &client);
        // With no non-client border left, the client area is as wide as the window.
        EXPECT_EQ(window.right - window.left, client.right) << type;
        DestroyWindow(combo);
    }
}

TEST(ComboObjectTest, DropDownListGetsTheListBoxColours)
{
    SkinControlStyle style;
    HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0, 160, 120,
                                       {{0, L"ComboBox", 10, CBS_DROPDOWNLIST | WS_VSCROLL, 5, 5, 100, 80, nullptr}});
    ASSERT_NE(nullptr, dialog);
    HWND combo = GetDlgItem(dialog, 10);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Only"));
    // Dropping the list down makes its window visible before it is looked up.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    ASSERT_NE(nullptr, info.hwndList);
    // The combo's list window gets a list box skin object of its own.
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKSkinObjectListBox, SkinObjectOf(style.manager(), info.hwndList)));
    // The list's empty area: the style's window colour, reached through the combo and the dialog.
    auto canvas = PrintControlClient(info.hwndList, PRF_CLIENT | PRF_ERASEBKGND);
    canvas->save(L"combo_list.bmp");
    // Three rows above the bottom, in the middle, lies below the single item, in the list's empty
    // area.
    EXPECT_EQ(kWindow, canvas->at(canvas->width() / 2, canvas->height() - 3));
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(dialog);
}

TEST(DateTimeObjectTest, CheckBoxShowsWhetherADateIsSet)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    struct Case
    {
        const char* name;
        bool dated, disabled;
        int state;
    } cases[] = {
        {"no date", false, false, 1},
        {"a date", true, false, 5},
        {"no date, disabled", false, true, 4},
        {"a date, disabled", true, true, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // DTS_SHOWNONE gives the picker its check box.
        HWND picker = host.Create(DATETIMEPICK_CLASSW, DTS_SHOWNONE, 10, 10, 160, 24);
        ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKSkinObjectDateTime, SkinObjectOf(style.manager(), picker)));
        SYSTEMTIME time = {2026, 12, 6, 12, 10, 0, 0, 0};
        // GDT_NONE clears the check box. GDT_VALID sets the given time and checks the box.
        SendMessageW(picker, DTM_SETSYSTEMTIME, c.dated ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(&time));
        if (c.disabled)
            EnableWindow(picker, FALSE);
        auto canvas = PrintControlClient(picker);
        const int H = canvas->height();
        // For example, H 20 gives a side of 18 and a probe at (10, 10), the centre of the square.
        const int side = H - 2;   // the square inside a one-pixel margin
        // The states number like a button check box: 1 and 5 for clear and checked, 4 and 8 when
        // disabled.
        EXPECT_EQ(StateColor(kButton, kCheck, c.state), canvas->at(1 + side / 2, H / 2));
        DestroyWindow(picker);
    }
}

TEST(DateTimeObjectTest, FrameDrawnByTheSkinOnlyFromVersionFiveFiftyTwoOrSixTen)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    struct Case
    {
        DWORD version;
        bool skinFrame;
    } cases[] = {{0x50051, true}, {0x50034, true}, {0x50033, false}, {0x60000, false}, {0x6000A, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        VersionSeam seam(c.version);
        HWND picker = host.Create(DATETIMEPICK_CLASSW, 0, 10, 10, 160, 24);
        auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectDateTime, SkinObjectOf(style.manager(), picker));
        ASSERT_NE(nullptr, object);
        // The client edge is removed and SWP_FRAMECHANGED applies it, because with an edge the
        // skin leaves the frame to the control, as the block below shows.
        SetWindowLongW(picker, GWL_EXSTYLE, GetWindowLongW(picker, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
        SetWindowPos(picker, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        EXPECT_EQ(c.skinFrame, !!object->SkinDrawsFrame());
        auto canvas = PrintControlClient(picker);
        const int W = canvas->width(), H = canvas->height();
        // The skin's frame, or else the skin's drop-down button at the right edge.
        EXPECT_EQ(c.skinFrame, StateColor(kComboBox, kBackground, 1) == canvas->at(0, H / 2));
        EXPECT_EQ(!c.skinFrame, StateColor(kComboBox, kDropButton, 1) == canvas->at(W - 4, H / 2));
        DestroyWindow(picker);
    }
    // A client edge keeps the frame to the control (and the non-client painting).
    VersionSeam seam(0x50051);
    HWND edged = host.Create(DATETIMEPICK_CLASSW, 0, 10, 10, 160, 24, L"", WS_EX_CLIENTEDGE);
    auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectDateTime, SkinObjectOf(style.manager(), edged));
    ASSERT_NE(nullptr, object);
    EXPECT_FALSE(object->SkinDrawsFrame());
    auto window = PrintControlWindow(edged, PRF_NONCLIENT);
    // With a client edge, the non-client print still shows the frame colour in both outer columns.
    EXPECT_EQ(StateColor(kComboBox, kBackground, 1), window->at(0, window->height() / 2));
    EXPECT_EQ(StateColor(kComboBox, kBackground, 1), window->at(1, window->height() / 2));
}

TEST(DateTimeObjectTest, ClickInTheDropDownAreaOpensTheCalendar)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    HWND picker = host.Create(DATETIMEPICK_CLASSW, 0, 10, 10, 160, 24);
    CQTKSkinObject* object = SkinObjectOf(style.manager(), picker);
    ASSERT_NE(nullptr, object);
    // The saved procedure is swapped so RecordingPickerProc sits between the skin object and the
    // control. It is restored before the window is destroyed.
    g_pickerProc = object->m_pfnSavedWndProc;
    object->m_pfnSavedWndProc = &RecordingPickerProc;
    PickerMessages().clear();
    RECT client = {};
    GetClientRect(picker, &client);
    // The calendar (kept by the control while closed, or made when it opens) shows after the click.
    auto shown = [&]() {
        HWND calendar = (HWND)SendMessageW(picker, DTM_GETMONTHCAL, 0, 0);
        return calendar && IsWindowVisible(calendar);
    };
    EXPECT_FALSE(shown());
    // Three pixels in from the right edge falls in the drop-down area.
    SendMessageW(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 3, client.bottom / 2));
    EXPECT_TRUE(shown());
    // The control was asked the keyboard's way first (Alt+Down); a control that does not open on
    // it (Wine's) was given the click as well.
    ASSERT_FALSE(PickerMessages().empty());
    EXPECT_EQ(WM_SYSKEYDOWN, PickerMessages().front().first);
    EXPECT_EQ((WPARAM)VK_DOWN, PickerMessages().front().second);
    // Focus went to the picker, and from there into its open calendar.
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == picker || focus == (HWND)SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
    // Releases the click at the same point it was pressed.
    SendMessageW(picker, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 3, client.bottom / 2));
    object->m_pfnSavedWndProc = g_pickerProc;
    DestroyWindow(picker);
}

TEST(MonthCalObjectTest, CalendarsTakeTheSkinColours)
{
    SkinControlStyle style;
    SkinControlHost host;
    // ICC_DATE_CLASSES registers both the month-calendar and the date-time picker classes.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_DATE_CLASSES};
    InitCommonControlsEx(&init);
    HWND calendar = host.Create(MONTHCAL_CLASSW, 0, 10, 10, 200, 160);
    auto* object = DYNAMIC_DOWNCAST(CQTKSkinObjectMonthCal, SkinObjectOf(style.manager(), calendar));
    ASSERT_NE(nullptr, object);
    // Called directly so the skin colours are in place before they are read back through
    // MCM_GETCOLOR.
    object->RefreshSkinState();
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(calendar, MCM_GETCOLOR, MCSC_BACKGROUND, 0));
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(calendar, MCM_GETCOLOR, MCSC_MONTHBK, 0));
    EXPECT_EQ(kWindowText, (COLORREF)SendMessageW(calendar, MCM_GETCOLOR, MCSC_TEXT, 0));
    EXPECT_EQ(kGrayText, (COLORREF)SendMessageW(calendar, MCM_GETCOLOR, MCSC_TRAILINGTEXT, 0));
    // The title background is compared with the object's own colour for COLOR_ACTIVECAPTION, not
    // with a fixed constant.
    EXPECT_EQ(object->GetColor(COLOR_ACTIVECAPTION), (COLORREF)SendMessageW(calendar, MCM_GETCOLOR, MCSC_TITLEBK, 0));
    // The date-time picker passes the same colours on to its drop-down calendar.
    HWND picker = host.Create(DATETIMEPICK_CLASSW, 0, 10, 180, 160, 24);
    auto* pickerObject = DYNAMIC_DOWNCAST(CQTKSkinObjectDateTime, SkinObjectOf(style.manager(), picker));
    ASSERT_NE(nullptr, pickerObject);
    pickerObject->RefreshSkinState();
    // DTM_GETMCCOLOR reads the colours the picker holds for the calendar it drops down.
    EXPECT_EQ(kWindowText, (COLORREF)SendMessageW(picker, DTM_GETMCCOLOR, MCSC_TEXT, 0));
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(picker, DTM_GETMCCOLOR, MCSC_MONTHBK, 0));
}
