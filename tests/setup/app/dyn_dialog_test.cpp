/*
 * Tests CDynDialogEx, which collects controls and turns them into a dialog built in memory. The
 * first tests inspect the bookkeeping and the serialized template: the table between class names
 * and kind codes, id allocation, the growing bounds and default rows, and the byte layout read
 * back with small little-endian helpers. The others run the dialog. A ModalScript callback finds
 * the open dialog by a control id, reads and changes its controls, and clicks a button. The test
 * then checks what the dialog showed, what it wrote back to the caller's variables, the commands
 * its owner received, and the modeless lifetime.
 */
#include "setup/kit/dyn_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/controls.h"
#include "setup/kit/alert_box.h"
#include "setup/product/ui_language.h"
#include "test_support.h"

using namespace Quelt;
using setup_app_test::ModalScript;
using setup_app_test::findDialogWithItem;
using setup_app_test::windowText;

namespace {

// Little-endian WORD at a byte offset; at() throws past the end, so a template shorter than a
// check expects fails the test instead of reading beyond the buffer.
uint16_t wordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

uint32_t dwordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    return wordAt(bytes, offset) | (static_cast<uint32_t>(wordAt(bytes, offset + 2)) << 16);
}

// Reads a null-terminated UTF-16 string and moves offset past the terminator: "Go" consumes six
// bytes.
std::wstring textAt(const std::vector<BYTE>& bytes, size_t& offset)
{
    std::wstring text;
    for (;;) {
        const uint16_t unit = wordAt(bytes, offset);
        offset += 2;
        if (!unit)
            return text;
        text.push_back(static_cast<wchar_t>(unit));
    }
}

} // namespace

// Names match exactly and case matters: "Static" and "button" map to 0, as unknown and empty names
// do. Codes 0x80 to 0x85 are the standard template ordinals of the predefined classes; the table
// continues up to 0x92.
TEST(DynDialog, KindTableMatchesClassNamesExactly)
{
    const struct {
        const wchar_t* name;
        int kind;
    } rows[] = {
        {L"BUTTON", 0x80}, {L"EDIT", 0x81}, {L"STATIC", 0x82}, {L"LISTBOX", 0x83}, {L"SCROLLBAR", 0x84},
        {L"COMBOBOX", 0x85}, {L"msctls_updown32", 0x86}, {L"msctls_progress32", 0x87},
        {L"msctls_trackbar32", 0x88}, {L"msctls_hotkey32", 0x89}, {L"SysListView32", 0x8A},
        {L"SysTreeView32", 0x8B}, {L"SysTabControl32", 0x8C}, {L"SysAnimate32", 0x8D}, {L"RICHEDIT", 0x8E},
        {L"SysDateTimePick32", 0x8F}, {L"SysMonthCal32", 0x90}, {L"SysIPAddress32", 0x91},
        {L"ComboBoxEx32", 0x92}, {L"Static", 0}, {L"button", 0}, {L"MyCustomClass", 0}, {L"", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.kind, dynControlKindOf(row.name)) << std::string(row.name, row.name + wcslen(row.name));
        if (row.kind) {
            EXPECT_STREQ(row.name, dynControlClassOf(row.kind));
        }
    }
    // Codes just outside 0x80 to 0x92 give an empty name, not a null pointer.
    EXPECT_STREQ(L"", dynControlClassOf(0x93));
    EXPECT_STREQ(L"", dynControlClassOf(0x7F));
}

TEST(DynDialog, TemplateBoundsIdsAndLayout)
{
    CDynDialogEx dialog(nullptr);
    const RECT place{10, 10, 42, 42};
    // nextDialogItemId is shared by every CDynDialogEx, so the test reads it instead of assuming a
    // start; an id of 0 takes the next value and advances it.
    const int firstId = nextDialogItemId;
    const int a = dialog.addControl(L"STATIC", L"a", WS_CHILD | WS_VISIBLE, 0, &place, nullptr, 0);
    const int b = dialog.addControl(L"STATIC", L"b", WS_CHILD | WS_VISIBLE, 0, &place, nullptr, 0);
    EXPECT_EQ(firstId, a);
    EXPECT_EQ(firstId + 1, b);
    EXPECT_EQ(firstId + 2, nextDialogItemId);
    // The margin of 5 is added when the bounds first grow, not again.
    EXPECT_EQ(0, dialog.m_template.x);
    EXPECT_EQ(0, dialog.m_template.y);
    // 42 plus the margin of 5 gives 47 for both edges, while left and top stay at 0.
    EXPECT_EQ(47, dialog.m_template.cx);
    EXPECT_EQ(47, dialog.m_template.cy);
    // Default rectangles advance the row by 12, also when a rectangle was given.
    EXPECT_EQ(34, dialog.m_row);
    const int c = dialog.addControlOfKind(kDynKindEdit, L"", WS_CHILD, 0, nullptr, nullptr, 77);
    EXPECT_EQ(77, c);
    const RECT expectedRect{10, 34, 120, 46};
    EXPECT_EQ(expectedRect.right, dialog.control(77)->m_rect.right);
    EXPECT_EQ(expectedRect.top, dialog.control(77)->m_rect.top);
    EXPECT_EQ(L"EDIT", std::wstring(dialog.control(77)->m_className.GetString()));

    dialog.setCaption(L"100% sure");
    // Written as given, so the value appears unchanged in the bytes after the caption.
    dialog.m_fontSize = 0xFFF5;
    std::vector<BYTE> bytes = dialog.templateBytes();
    // The header follows the standard DLGTEMPLATE layout: style, extended style, item count at 8,
    // position and size, then the menu and class words at 18 and 20 (0 for none and for the
    // default), and the caption from 22.
    EXPECT_EQ(0x10C80040u, dwordAt(bytes, 0));
    EXPECT_EQ(1u, dwordAt(bytes, 4));
    // Controls from addControl are not template items: three were added and the count is still 0.
    EXPECT_EQ(0, wordAt(bytes, 8));
    EXPECT_EQ(0, wordAt(bytes, 18));
    EXPECT_EQ(0, wordAt(bytes, 20));
    size_t offset = 22;
    EXPECT_EQ(L"100% sure", textAt(bytes, offset));
    EXPECT_EQ(0xFFF5, wordAt(bytes, offset));
    offset += 2;
    EXPECT_EQ(L"MS Shell Dlg 2", textAt(bytes, offset));
    // Without template items the template ends right after the face.
    EXPECT_EQ(offset, bytes.size());

    const RECT units{5, 6, 55, 20};
    // Right and bottom of a template control's rectangle become its size: {5,6,55,20} gives x 5, y
    // 6, cx 50, cy 14.
    dialog.addTemplateControl(L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, &units, 300);
    dialog.addTemplateControl(L"Custom", L"", WS_CHILD, 0, nullptr, 301);
    bytes = dialog.templateBytes();
    EXPECT_EQ(2, wordAt(bytes, 8));
    // Each item starts on the next 4-byte boundary, as DLGITEMTEMPLATE records require.
    size_t item = (offset + 3) & ~size_t(3);
    EXPECT_EQ(static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON), dwordAt(bytes, item));
    EXPECT_EQ(5, wordAt(bytes, item + 8));
    EXPECT_EQ(6, wordAt(bytes, item + 10));
    EXPECT_EQ(50, wordAt(bytes, item + 12));
    EXPECT_EQ(14, wordAt(bytes, item + 14));
    EXPECT_EQ(300, wordAt(bytes, item + 16));
    // A known class is written as 0xFFFF followed by its kind, here 0x80 for BUTTON, instead of a
    // name.
    EXPECT_EQ(0xFFFF, wordAt(bytes, item + 18));
    EXPECT_EQ(0x80, wordAt(bytes, item + 20));
    size_t after = item + 22;
    EXPECT_EQ(L"Go", textAt(bytes, after));
    EXPECT_EQ(0, wordAt(bytes, after));
    after += 2;
    const size_t second = (after + 3) & ~size_t(3);
    EXPECT_EQ(301, wordAt(bytes, second + 16));
    // A class missing from the table is written with ordinal 0, so the record is 18 fixed bytes, 4
    // of class, 2 of empty title and 2 of creation data, and nothing follows it.
    EXPECT_EQ(0, wordAt(bytes, second + 20));
    EXPECT_EQ(second + 22 + 2 + 2, bytes.size());
}

namespace {

// A dialog built in memory whose controls exchange values with the caller's variables.
struct ExchangeValues {
    CString edit = L"first";
    int check = 1;
    int radio = 1;
    int scroll = 7;
    int slider = 12;
    COleDateTime date = COleDateTime(2024, 2, 29, 0, 0, 0);
    COleDateTime calendar = COleDateTime(2023, 11, 5, 0, 0, 0);
    CListBox list;
};

// A scroll bar control starts without a range: the caller gives it one before the exchange.
class RangedDialog : public CDynDialogEx {
protected:
    // The range 0 to 50 is set without redraw, so the exchanged position 7 and the later 3 both
    // lie inside it.
    BOOL OnInitDialog() override
    {
        ::SetScrollRange(::GetDlgItem(m_hWnd, 505), SB_CTL, 0, 50, FALSE);
        return CDynDialogEx::OnInitDialog();
    }
};

} // namespace

TEST(DynDialog, RunsWithSystemButtonsAndExchangesEveryRoute)
{
    ExchangeValues values;
    RangedDialog dialog;
    dialog.setCaption(L"Exchange");
    const RECT r1{10, 10, 200, 30};
    const RECT r2{10, 40, 200, 60};
    const RECT r3{10, 70, 100, 90};
    const RECT r4{110, 70, 200, 90};
    const RECT r5{10, 100, 200, 120};
    const RECT r6{10, 130, 200, 150};
    const RECT r7{10, 160, 200, 185};
    const RECT r8{210, 10, 480, 200};
    const RECT r9{10, 190, 200, 250};
    const RECT r10{210, 210, 300, 230};
    dialog.addControl(L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, &r1, &values.edit, 501);
    dialog.addControl(L"BUTTON", L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, &r2, &values.check, 502);
    // Only the group's first button, marked WS_GROUP, carries the radio variable: 1 selects the
    // second button, and the choice comes back as an index.
    dialog.addControl(L"BUTTON", L"One", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0, &r3, &values.radio, 503);
    dialog.addControl(L"BUTTON", L"Two", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, &r4, nullptr, 504);
    dialog.addControl(L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ | WS_GROUP, 0, &r5, &values.scroll, 505);
    dialog.addControl(L"msctls_trackbar32", L"", WS_CHILD | WS_VISIBLE, 0, &r6, &values.slider, 506);
    dialog.addControl(L"SysDateTimePick32", L"", WS_CHILD | WS_VISIBLE, 0, &r7, &values.date, 507);
    dialog.addControl(L"SysMonthCal32", L"", WS_CHILD | WS_VISIBLE, 0, &r8, &values.calendar, 508);
    dialog.addControl(L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, &r9, &values.list, 509);
    // Not in the kind table: not created, and no failure is reported.
    dialog.addControl(L"NoSuchClass", L"", WS_CHILD | WS_VISIBLE, 0, &r10, nullptr, 510);

    struct Seen {
        std::wstring edit, okText, cancelText, caption;
        LRESULT check = -1, radio2 = -1, slider = -1;
        int scroll = -1;
        SYSTEMTIME date{}, calendar{};
        // Each default fails its check, so a callback that never found the dialog cannot pass.
        bool listBound = false, unknownCreated = true, fontSet = false;
    } seen;
    ModalScript script([&] {
        // Returns false while the dialog is not yet up, and true once it has been read and driven.
        HWND box = findDialogWithItem(501);
        if (!box)
            return false;
        seen.caption = windowText(box);
        seen.edit = windowText(GetDlgItem(box, 501));
        seen.check = SendDlgItemMessageW(box, 502, BM_GETCHECK, 0, 0);
        seen.radio2 = SendDlgItemMessageW(box, 504, BM_GETCHECK, 0, 0);
        seen.scroll = GetScrollPos(GetDlgItem(box, 505), SB_CTL);
        seen.slider = SendDlgItemMessageW(box, 506, TBM_GETPOS, 0, 0);
        SendDlgItemMessageW(box, 507, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&seen.date));
        SendDlgItemMessageW(box, 508, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&seen.calendar));
        seen.listBound = values.list.GetSafeHwnd() == GetDlgItem(box, 509);
        seen.unknownCreated = GetDlgItem(box, 510) != nullptr;
        seen.okText = windowText(GetDlgItem(box, IDOK));
        seen.cancelText = windowText(GetDlgItem(box, IDCANCEL));
        seen.fontSet = SendDlgItemMessageW(box, 501, WM_GETFONT, 0, 0) != 0;
        // The user changes every value, then presses OK.
        SetDlgItemTextW(box, 501, L"changed");
        SendDlgItemMessageW(box, 502, BM_SETCHECK, BST_UNCHECKED, 0);
        // BM_SETCHECK does not clear the other radio button, so the test unchecks 504 itself; the
        // group then reads back as index 0.
        SendDlgItemMessageW(box, 503, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageW(box, 504, BM_SETCHECK, BST_UNCHECKED, 0);
        SetScrollPos(GetDlgItem(box, 505), SB_CTL, 3, FALSE);
        SendDlgItemMessageW(box, 506, TBM_SETPOS, TRUE, 20);
        SYSTEMTIME when{};
        when.wYear = 2025;
        when.wMonth = 7;
        when.wDay = 14;
        SendDlgItemMessageW(box, 507, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when));
        when.wDay = 15;
        SendDlgItemMessageW(box, 508, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&when));
        // Posted, so the dialog's own loop handles the click after the callback returns, and OK
        // runs the exchange back into values.
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return true;
    });
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"Exchange", seen.caption);
    EXPECT_EQ(L"first", seen.edit);
    EXPECT_EQ(BST_CHECKED, seen.check);
    EXPECT_EQ(BST_CHECKED, seen.radio2);
    EXPECT_EQ(7, seen.scroll);
    EXPECT_EQ(12, seen.slider);
    EXPECT_EQ(2024, seen.date.wYear);
    EXPECT_EQ(29, seen.date.wDay);
    EXPECT_EQ(2023, seen.calendar.wYear);
    EXPECT_EQ(5, seen.calendar.wDay);
    EXPECT_TRUE(seen.listBound);
    EXPECT_FALSE(seen.unknownCreated);
    EXPECT_TRUE(seen.fontSet);
    // The dialog adds OK and Cancel by itself; the test added neither.
    EXPECT_EQ(L"OK", seen.okText);
    EXPECT_EQ(L"Annuleren", seen.cancelText);

    EXPECT_EQ(L"changed", std::wstring(values.edit.GetString()));
    EXPECT_EQ(0, values.check);
    EXPECT_EQ(0, values.radio);
    EXPECT_EQ(3, values.scroll);
    EXPECT_EQ(20, values.slider);
    EXPECT_EQ(2025, values.date.GetYear());
    EXPECT_EQ(7, values.date.GetMonth());
    EXPECT_EQ(14, values.date.GetDay());
    EXPECT_EQ(15, values.calendar.GetDay());
}

namespace {
// An owner window that records the commands the kit forwards to it.
class CommandOwner : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};
} // namespace

TEST(DynDialog, ForwardsCommandsToTheOwnerAndReportsFailedControls)
{
    CommandOwner owner;
    // The owner needs a real window for the dialog to forward commands to.
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr));
    bool reported = false;
    std::wstring reportTitle;
    std::wstring reportMessage;
    bool stillOpenAfterReport = false;
    ModalScript script([&] {
        // First the report of the control that could not be created.
        HWND report = findDialogWithItem(kAlertMessage);
        // The report appears first, while the controls are created; clicking its first button
        // closes it, and false keeps the script going.
        if (report && !reported) {
            reported = true;
            reportTitle = windowText(report);
            reportMessage = windowText(GetDlgItem(report, kAlertMessage));
            PostMessageW(GetDlgItem(report, kAlertFirstButton), BM_CLICK, 0, 0);
            return false;
        }
        HWND box = findDialogWithItem(601);
        // Waits until the report is gone, which shows that the dialog stayed open after it.
        if (!box || report)
            return false;
        stillOpenAfterReport = true;
        // 601 is clicked before Cancel, so its command reaches the owner while the dialog is still
        // up.
        PostMessageW(GetDlgItem(box, 601), BM_CLICK, 0, 0);
        PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
        return true;
    });
    CDynDialogEx dialog(&owner);
    const RECT r1{10, 10, 100, 30};
    const RECT r2{10, 40, 100, 60};
    CButton pushButton;
    dialog.addControl(L"BUTTON", L"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, &r1, &pushButton, 601);
    // A class of the table that nobody registered: its window cannot be created.
    dialog.addControl(L"RICHEDIT", L"", WS_CHILD | WS_VISIBLE, 0, &r2, nullptr, 602);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(reported);
    // The report's title is UI string 0, and its message is fixed English text.
    EXPECT_EQ(std::wstring(UiStrings::text(0)), reportTitle);
    EXPECT_EQ(L"Failed to create DlgItem.", reportMessage);
    EXPECT_TRUE(stillOpenAfterReport);
    ASSERT_FALSE(owner.commands.empty());
    EXPECT_EQ(601u, owner.commands.front());
    owner.DestroyWindow();
}

TEST(DynDialog, ModelessDialogIsCreatedAndDestroyedByOk)
{
    CDynDialogEx dialog(nullptr);
    // Modeless: DoModal creates the window and returns TRUE while the window stays open.
    dialog.m_modeless = TRUE;
    dialog.setCaption(L"Modeless");
    ASSERT_EQ(TRUE, dialog.DoModal());
    ASSERT_NE(nullptr, dialog.GetSafeHwnd());
    EXPECT_NE(nullptr, GetDlgItem(dialog.GetSafeHwnd(), IDOK));
    // Sent directly, since no modal loop runs; OK on a modeless dialog destroys its window, so the
    // handle is null afterwards.
    SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
}
