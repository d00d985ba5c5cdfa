// The list-control skin objects: the class table's kinds, list-view and tree-view colours that
// follow loading and unloading, the Windows 9x thumb scroll of list views, and headers painted
// in display order with hot and pressed tracking and the filter row on both sides of 5.79.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/toolkit/skin/control_style_test_support.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_object_bars.h"
#include "toolkit/skin/skin_object_lists.h"
#include "toolkit/skin/skin_object_tab_toolbar.h"

using namespace control_style;

// Checks that the skin manager attaches the right object kind to each list and bar control, that
// list-view and tree-view colours follow loads and unloads, that a list view turns a Windows 9x
// thumb scroll into an LVM_SCROLL of whole items, and how headers paint. ControlStyle supplies a
// loaded style and its colours, and CreateControlHost and CreateChild make the windows.
// PrintClient captures a control's painting for pixel checks, and Recorder logs the messages a
// control receives. Some tests change manager fields such as m_bWin9x or m_dwComCtlVersion and put
// the saved value back at the end.
TEST(ListObjectsTest, ClassTableAttachesTheListAndBarObjects)
{
    ControlStyle style;
    HWND host = CreateControlHost(400, 300);
    struct Case
    {
        const wchar_t* className;
        CRuntimeClass* kind;
        DWORD style;
    };
    // Toolbar and rebar get CCS_NOPARENTALIGN | CCS_NORESIZE so they keep the given rectangle; the
    // list view is in report view.
    const Case cases[] = {
        {L"ListBox", RUNTIME_CLASS(CQTKSkinObjectListBox), 0},
        {WC_LISTVIEWW, RUNTIME_CLASS(CQTKSkinObjectListView), LVS_REPORT},
        {WC_TREEVIEWW, RUNTIME_CLASS(CQTKSkinObjectTreeView), 0},
        {WC_HEADERW, RUNTIME_CLASS(CQTKSkinObjectHeader), 0},
        {WC_TABCONTROLW, RUNTIME_CLASS(CQTKSkinObjectTab), 0},
        {TOOLBARCLASSNAMEW, RUNTIME_CLASS(CQTKSkinObjectToolBar), CCS_NOPARENTALIGN | CCS_NORESIZE},
        {REBARCLASSNAMEW, RUNTIME_CLASS(CQTKSkinObjectReBar), CCS_NOPARENTALIGN | CCS_NORESIZE},
        {STATUSCLASSNAMEW, RUNTIME_CLASS(CQTKSkinObjectStatusBar), 0},
    };
    for (const Case& c : cases)
    {
        HWND control = CreateChild(host, c.className, c.style, 10, 10, 200, 100);
        ASSERT_NE(nullptr, control) << c.className;
        CQTKSkinObject* object = style.manager()->FindSkinObject(control);
        ASSERT_NE(nullptr, object) << c.className;
        // Kinds are compared by runtime class name, read from the object the manager attached to
        // the new control.
        EXPECT_STREQ(c.kind->m_lpszClassName, object->GetRuntimeClass()->m_lpszClassName) << c.className;
        DestroyWindow(control);
    }
    // The combo box's drop-down list is a list box to the skin.
    CQTKSkinObjectClassInfo* info = style.manager()->GetClassMap()->Lookup(L"ComboLBox");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(RUNTIME_CLASS(CQTKSkinObjectListBox), info->m_pRuntimeClass);
    CQTKSkinObjectListBox* listBox = DYNAMIC_DOWNCAST(CQTKSkinObjectListBox, info->CreateObject(L"ComboLBox", nullptr));
    ASSERT_NE(nullptr, listBox);
    // As a list box, it answers the list-box colour message.
    EXPECT_EQ((UINT)WM_CTLCOLORLISTBOX, listBox->GetCtlColorMessage());
    // Releases the object that CreateObject made, since no window owns it.
    listBox->InternalRelease();
    DestroyWindow(host);
}

TEST(ListObjectsTest, ViewColoursFollowTheStyleAndAnUnloadResetsThem)
{
    ControlStyle style;
    HWND host = CreateControlHost(400, 300);
    HWND list = CreateChild(host, WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 100, 1);
    HWND tree = CreateChild(host, WC_TREEVIEWW, TVS_HASLINES, 200, 0, 200, 100, 2);
    ASSERT_TRUE(list && tree);
    // Created while the style is loaded.
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
    EXPECT_EQ(kWindowText, (COLORREF)SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0));
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(tree, TVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ(kWindowText, (COLORREF)SendMessageW(tree, TVM_GETTEXTCOLOR, 0, 0));

    // Unloaded: the list view takes the system colours, the tree view its own defaults.
    style.Unload();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), (COLORREF)SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), (COLORREF)SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), (COLORREF)SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0));
    // The tree view reports -1 for colours it is left to choose itself, and CLR_DEFAULT for its
    // line colour.
    EXPECT_EQ((COLORREF)-1, (COLORREF)SendMessageW(tree, TVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ((COLORREF)-1, (COLORREF)SendMessageW(tree, TVM_GETTEXTCOLOR, 0, 0));
    EXPECT_EQ(CLR_DEFAULT, (COLORREF)SendMessageW(tree, TVM_GETLINECOLOR, 0, 0));

    // Loaded again: the style's colours, the tree's lines in the grey text colour.
    ASSERT_TRUE(style.Reload());
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ(kWindowText, (COLORREF)SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0));
    EXPECT_EQ(kWindow, (COLORREF)SendMessageW(tree, TVM_GETBKCOLOR, 0, 0));
    EXPECT_EQ(kGrayText, (COLORREF)SendMessageW(tree, TVM_GETLINECOLOR, 0, 0));
    DestroyWindow(host);
}

TEST(ListObjectsTest, ThumbScrollOfWindows9xScrollsByItems)
{
    ControlStyle style;
    HWND host = CreateControlHost(300, 200);
    HWND list = CreateChild(host, WC_LISTVIEWW, LVS_LIST, 0, 0, 200, 100, 1);
    ASSERT_NE(nullptr, list);
    // wParam 1 asks for small-icon spacing: LOWORD is the horizontal step and HIWORD the vertical
    // one.
    const DWORD spacing = (DWORD)SendMessageW(list, LVM_GETITEMSPACING, 1, 0);
    struct Case
    {
        BOOL win9x;
        UINT message;
        int code;
        LPARAM lParam;
        bool scrolled;
    };
    // A scroll is expected only for a thumb code, from the list's own bar (lParam 0), with
    // m_bWin9x set.
    const Case cases[] = {
        {TRUE, WM_VSCROLL, SB_THUMBPOSITION, 0, true},
        {TRUE, WM_HSCROLL, SB_THUMBTRACK, 0, true},
        {TRUE, WM_VSCROLL, SB_LINEDOWN, 0, false},
        {TRUE, WM_VSCROLL, SB_THUMBPOSITION, 1, false},   // from a scroll-bar control, not its own bar
        {FALSE, WM_VSCROLL, SB_THUMBPOSITION, 0, false},
    };
    CQTKSkinManager* manager = style.manager();
    // m_bWin9x is set per case and restored after the loop.
    const BOOL saved = manager->m_bWin9x;
    for (const Case& c : cases)
    {
        manager->m_bWin9x = c.win9x;
        const int bar = c.message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        // Three positions ahead, so the expected scroll is three items; with an item height of 16,
        // for example, a vertical scroll of 48.
        const int target = GetScrollPos(list, bar) + 3;
        Recorder::Install(list);
        // The target goes in the high word of wParam, as it does for a thumb message.
        SendMessageW(list, c.message, MAKEWPARAM(c.code, target), c.lParam);
        Recorder::Remove(list);
        const std::vector<MSG> scrolls = Recorder::Of(LVM_SCROLL);
        ASSERT_EQ(c.scrolled ? 1u : 0u, scrolls.size()) << c.message << " " << c.code;
        if (c.scrolled)
        {
            if (c.message == WM_VSCROLL)
            {
                // A vertical scroll moves by dy in lParam only; a horizontal one moves by dx in
                // wParam only.
                EXPECT_EQ(0, (int)scrolls[0].wParam);
                EXPECT_EQ(3 * (int)HIWORD(spacing), (int)scrolls[0].lParam);
            }
            else
            {
                EXPECT_EQ(3 * (int)LOWORD(spacing), (int)scrolls[0].wParam);
                EXPECT_EQ(0, (int)scrolls[0].lParam);
            }
        }
    }
    manager->m_bWin9x = saved;
    DestroyWindow(host);
}

namespace
{
// Item IDs in the order the host received WM_DRAWITEM, kept in a function-local static so the
// dialog procedure can reach them.
std::vector<UINT>& DrawnItems()
{
    static std::vector<UINT> items;
    return items;
}

INT_PTR CALLBACK OwnerDrawHostProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_DRAWITEM)
    {
        const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        DrawnItems().push_back(draw->itemID);
        // As a dialog procedure, it puts the result in DWLP_MSGRESULT and returns TRUE to mark the
        // message handled.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    // TRUE for WM_INITDIALOG and FALSE for anything else, which leaves that message to the default
    // handling.
    return message == WM_INITDIALOG;
}

HWND CreateHeader(HWND host, DWORD style, const std::vector<int>& widths, int fmt = HDF_STRING | HDF_LEFT)
{
    // Fixed at 400 x 24 at the origin with control ID 5; items are appended in the order of
    // widths.
    HWND header = CreateChild(host, WC_HEADERW, style, 0, 0, 400, 24, 5);
    int i = 0;
    for (int width : widths)
    {
        wchar_t text[16];
        wsprintfW(text, L"Column %d", i);
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.cxy = width;
        item.pszText = text;
        item.fmt = fmt;
        SendMessageW(header, HDM_INSERTITEMW, i++, (LPARAM)&item);
    }
    return header;
}

RECT ItemRect(HWND header, int index)
{
    RECT r = {};
    SendMessageW(header, HDM_GETITEMRECT, index, (LPARAM)&r);
    return r;
}

// A point well inside the item, away from its caption (the text starts 9 pixels in).
POINT ItemPoint(HWND header, int index)
{
    const RECT r = ItemRect(header, index);
    return POINT{r.right - 3, r.bottom - 3};
}

LPARAM ItemLParam(HWND header, int index)
{
    const RECT r = ItemRect(header, index);
    // The item's centre, packed as client coordinates in the form that mouse messages carry.
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
} // namespace

TEST(ListObjectsTest, HeaderItemsArePaintedInDisplayOrder)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 100, &OwnerDrawHostProc);
    HWND header = CreateHeader(host, 0, {60, 80, 100}, HDF_OWNERDRAW);
    ASSERT_NE(nullptr, header);
    // Display order 2, 0, 1: item 2 is drawn first and placed at x = 0.
    int order[3] = {2, 0, 1};
    ASSERT_TRUE(SendMessageW(header, HDM_SETORDERARRAY, 3, (LPARAM)order));
    DrawnItems().clear();
    auto canvas = PrintClient(header);
    canvas->save(L"header_display_order.bmp");
    // The owner-draw calls arrive in display order, not in index order.
    EXPECT_EQ((std::vector<UINT>{2, 0, 1}), DrawnItems());
    // Every item has the normal background; what is left of the header is the header's own part.
    for (int i = 0; i < 3; ++i)
    {
        const POINT p = ItemPoint(header, i);
        EXPECT_EQ(kHeaderNormal, canvas->at(p.x, p.y)) << i;
    }
    EXPECT_EQ(ItemRect(header, 2).left, 0);
    // The items end at 60 + 80 + 100 = 240, so x = 300 lies past them.
    EXPECT_EQ(kHeaderRest, canvas->at(300, 12));
    DestroyWindow(host);
}

TEST(ListObjectsTest, HeaderTracksTheHotAndThePressedItem)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 100);
    HWND header = CreateHeader(host, HDS_BUTTONS, {80, 80, 80});
    ASSERT_NE(nullptr, header);
    CQTKSkinObjectHeader* object = DYNAMIC_DOWNCAST(CQTKSkinObjectHeader, style.manager()->FindSkinObject(header));
    ASSERT_NE(nullptr, object);
    struct Step
    {
        const char* name;
        UINT message;
        int item;   // -1: a point right of the items
        COLORREF expected[3];
    };
    // Each step sends one mouse message and then checks all three items; the pressed look follows
    // the cursor while dragging, and a release leaves the item under it hot.
    const Step steps[] = {
        {"nothing yet", 0, 0, {kHeaderNormal, kHeaderNormal, kHeaderNormal}},
        {"mouse over 1", WM_MOUSEMOVE, 1, {kHeaderNormal, kHeaderHot, kHeaderNormal}},
        {"pressed on 1", WM_LBUTTONDOWN, 1, {kHeaderNormal, kHeaderPressed, kHeaderNormal}},
        {"dragged to 2", WM_MOUSEMOVE, 2, {kHeaderNormal, kHeaderNormal, kHeaderPressed}},
        {"released on 2", WM_LBUTTONUP, 2, {kHeaderNormal, kHeaderNormal, kHeaderHot}},
        {"left the header", WM_MOUSELEAVE, 0, {kHeaderNormal, kHeaderNormal, kHeaderNormal}},
        {"pressed beside the items", WM_LBUTTONDOWN, -1, {kHeaderNormal, kHeaderNormal, kHeaderNormal}},
        {"then over 0", WM_MOUSEMOVE, 0, {kHeaderHot, kHeaderNormal, kHeaderNormal}},
    };
    for (const Step& step : steps)
    {
        if (step.message == WM_MOUSELEAVE)
            SendMessageW(header, WM_MOUSELEAVE, 0, 0);
        else if (step.message)
        {
            // The items span 0-240, so (350, 10) hits none of them.
            const LPARAM point = step.item >= 0 ? ItemLParam(header, step.item) : MAKELPARAM(350, 10);
            SendMessageW(header, step.message, step.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, point);
        }
        // After a release, or after a press that hit no item, capture is dropped and the object
        // must not be pressed.
        if (step.message == WM_LBUTTONUP || (step.message == WM_LBUTTONDOWN && step.item < 0))
        {
            ReleaseCapture();
            EXPECT_FALSE(object->m_bPressed) << step.name;
        }
        auto canvas = PrintClient(header);
        for (int i = 0; i < 3; ++i)
        {
            const POINT p = ItemPoint(header, i);
            EXPECT_EQ(step.expected[i], canvas->at(p.x, p.y)) << step.name << ", item " << i;
        }
    }
    ReleaseCapture();
    DestroyWindow(host);
}

TEST(ListObjectsTest, HeaderWithoutItemsAndTheFilterRowOnBothSidesOfVersion579)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 120);
    // No items: all of it is the header's own part.
    HWND empty = CreateHeader(host, 0, {});
    auto canvas = PrintClient(empty);
    EXPECT_EQ(kHeaderRest, canvas->at(1, 1));
    EXPECT_EQ(kHeaderRest, canvas->at(398, 22));
    DestroyWindow(empty);

    CQTKSkinManager* manager = style.manager();
    // Saved here and restored at the end, since each case overwrites it.
    const DWORD saved = manager->m_dwComCtlVersion;
    struct Case
    {
        DWORD version;
        bool splitRow;
    };
    // 0x5004F is version 5.79 (5 in the high word, 0x4F = 79 in the low word), which still paints
    // the item over its full height; 5.81 and 6.0 split off a filter row.
    for (const Case& c : {Case{0x5004F, false}, Case{0x50051, true}, Case{0x60000, true}})
    {
        manager->m_dwComCtlVersion = c.version;
        HWND header = CreateHeader(host, HDS_FILTERBAR, {100, 100});
        // Made 40 pixels high, so there is room for a filter row below the half line.
        SetWindowPos(header, nullptr, 0, 0, 400, 40, SWP_NOZORDER | SWP_NOMOVE);
        auto print = PrintClient(header);
        print->save(c.splitRow ? L"header_filter_row.bmp" : L"header_no_filter_row.bmp");
        const RECT r = ItemRect(header, 0);
        // (40 - 1) / 2 = 19.
        const int half = (40 - 1) / 2;
        EXPECT_EQ(kHeaderNormal, print->at(r.right - 3, 2)) << std::hex << c.version;
        // Below the half line the item is drawn only without the filter row.
        const int lower = std::min((int)r.bottom, 40) - 2;
        ASSERT_GT(lower, half);
        if (c.splitRow)
        {
            EXPECT_NE(kHeaderNormal, print->at(r.right - 3, lower)) << std::hex << c.version;
        }
        else
        {
            EXPECT_EQ(kHeaderNormal, print->at(r.right - 3, lower)) << std::hex << c.version;
        }
        DestroyWindow(header);
    }
    manager->m_dwComCtlVersion = saved;
    DestroyWindow(host);
}
