// The bar skin objects: tab parts and states with the selected tab drawn last and larger,
// toolbar button states with the parent's custom-draw answers and the disabled image on both
// sides of common controls 6, toolbars of shell bands, rebar grippers, status bars told to re-read
// their settings, and MDI clients linked to their frame and arranging skinned children.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/toolkit/skin/control_style_test_support.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object_bars.h"
#include "toolkit/skin/skin_object_tab_toolbar.h"

using namespace control_style;

namespace
{
// Returns the rectangle the tab control reports for one tab index, starting from a zeroed RECT so
// the result is empty if the message fills nothing.
RECT TabRect(HWND tab, int index)
{
    RECT r = {};
    SendMessageW(tab, TCM_GETITEMRECT, index, (LPARAM)&r);
    return r;
}

// Scans every part and state colour in kTab. The test uses it to show that a pixel just beyond the
// enlarged selected tab is none of the tab colours.
bool IsTabColour(COLORREF c)
{
    for (const auto& part : kTab)
        for (COLORREF state : part)
            if (state == c)
                return true;
    return false;
}
} // namespace

// Each case builds a fresh tab control, selects one tab, optionally makes one hot or gives the
// control focus, and prints it. It then checks every tab against the kTab entry for its expected
// part and state, and checks the selected tab's overhang.
TEST(BarObjectsTest, TabPartsAndStatesWithTheSelectedTabOnTop)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 240);
    // Row indices into kTab as the cases use them: the first tab takes Left, an unselected last
    // tab takes Right, and the others take Top. A selected last tab keeps Top.
    enum
    {
        Top = 0,
        Left = 1,
        Right = 2
    };
    // Column indices into kTab. The cases show that a selected tab which is also hot or focused is
    // drawn with Focused, not Selected.
    enum
    {
        Normal = 0,
        Hot = 1,
        Selected = 2,
        Focused = 3
    };
    struct Expect
    {
        int part, state;
    };
    struct Case
    {
        const char* name;
        int count, selected, hot;
        bool focus;
        std::vector<Expect> items;
    };
    // Each case holds a name, the tab count, the selected index, the hot index (-1 for none),
    // whether to focus, and one expected part and state for each tab; items must hold at least
    // count entries.
    const Case cases[] = {
        {"middle selected", 3, 1, -1, false, {{Left, Normal}, {Top, Selected}, {Right, Normal}}},
        {"last selected keeps the middle part", 3, 2, -1, false, {{Left, Normal}, {Top, Normal}, {Top, Selected}}},
        {"one tab is a left edge", 1, 0, -1, false, {{Left, Selected}}},
        {"selected under the mouse", 3, 1, 1, false, {{Left, Normal}, {Top, Focused}, {Right, Normal}}},
        {"hot last tab", 3, 0, 2, false, {{Left, Selected}, {Top, Normal}, {Right, Hot}}},
        {"focused last tab", 3, 2, -1, true, {{Left, Normal}, {Top, Normal}, {Top, Focused}}},
    };
    for (const Case& c : cases)
    {
        // A new control per case keeps hot and focus state from one case out of the next.
        HWND tab = CreateChild(host, WC_TABCONTROLW, WS_CLIPSIBLINGS, 10, 10, 400, 200, 3);
        ASSERT_NE(nullptr, tab) << c.name;
        for (int i = 0; i < c.count; ++i)
        {
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(L"Page");
            SendMessageW(tab, TCM_INSERTITEMW, i, (LPARAM)&item);
        }
        SendMessageW(tab, TCM_SETCURSEL, c.selected, 0);
        if (c.hot >= 0)
        {
            const RECT r = TabRect(tab, c.hot);
            // The mouse move is sent straight to the control, 5 pixels inside the tab, which makes
            // that tab hot without moving the real cursor.
            SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, r.top + 5));
        }
        if (c.focus)
        {
            // The host is brought to the foreground first so the tab can take focus.
            // WM_UPDATEUISTATE clears the hide-focus flag so focus cues are drawn, and the
            // assertion stops the case if focus did not land.
            SetForegroundWindow(host);
            SetFocus(tab);
            SendMessageW(tab, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
            ASSERT_EQ(tab, GetFocus()) << c.name;
        }
        auto canvas = PrintClient(tab, TRUE);
        if (c.focus)
            canvas->save(L"tab_focused.bmp");
        for (int i = 0; i < c.count; ++i)
        {
            const RECT r = TabRect(tab, i);
            const Expect& e = c.items[(size_t)i];
            // Each tab is sampled 3 pixels in from its top-left corner, inside the tab face and
            // clear of its edge.
            EXPECT_EQ(kTab[e.part][e.state], canvas->at(r.left + 3, r.top + 3)) << c.name << ", tab " << i;
        }
        // The selected tab is 2 pixels larger on each side and lies over its neighbours.
        const RECT s = TabRect(tab, c.selected);
        // With a reported rectangle spanning x 10 to 60, the selected tab covers 8 to 61, so right
        // + 1 = 61 still has the tab colour. right + 2 = 62 with top - 2 lies outside both the
        // widened tab and the raised top.
        const COLORREF selectedColour = canvas->at(s.left + 3, s.top + 3);
        EXPECT_EQ(selectedColour, canvas->at(s.right + 1, s.top + 3)) << c.name;
        EXPECT_EQ(selectedColour, canvas->at(s.left + 3, s.top - 2)) << c.name;
        EXPECT_FALSE(IsTabColour(canvas->at(s.right + 2, s.top - 2))) << c.name;
        // The left overhang is checked only when the selected tab is not the first.
        if (c.selected > 0)
        {
            EXPECT_EQ(selectedColour, canvas->at(s.left - 2, s.top + 3)) << c.name;
        }
        // Below the strip: the pane.
        EXPECT_EQ(kPane, canvas->at(200, 150)) << c.name;
        DestroyWindow(tab);
    }
    DestroyWindow(host);
}

namespace
{
// One WM_DRAWITEM call for a tab: the item index and whether ODS_SELECTED was set.
struct TabDraw
{
    UINT item;
    bool selected;
};

// A function-local static shared by the dialog procedure and the test; the test clears it right
// before painting.
std::vector<TabDraw>& TabDraws()
{
    static std::vector<TabDraw> draws;
    return draws;
}

// Host dialog procedure that records owner-drawn tab items and claims WM_DRAWITEM as handled. It
// returns TRUE for WM_INITDIALOG and FALSE for everything else, so other messages get default
// dialog handling.
INT_PTR CALLBACK TabOwnerHostProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_DRAWITEM)
    {
        const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (draw->CtlType == ODT_TAB)
            TabDraws().push_back({draw->itemID, (draw->itemState & ODS_SELECTED) != 0});
        return TRUE;
    }
    return message == WM_INITDIALOG;
}
} // namespace

// The skin paints each tab's background itself, and the parent still gets WM_DRAWITEM for every
// tab; the parent here draws nothing, so the skin colours stay visible.
TEST(BarObjectsTest, OwnerDrawnTabsGetTheSkinnedBackgroundAndDrawTheRest)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 240, &TabOwnerHostProc);
    HWND tab = CreateChild(host, WC_TABCONTROLW, TCS_OWNERDRAWFIXED, 10, 10, 400, 200, 3);
    for (int i = 0; i < 3; ++i)
    {
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"Page");
        SendMessageW(tab, TCM_INSERTITEMW, i, (LPARAM)&item);
    }
    SendMessageW(tab, TCM_SETCURSEL, 1, 0);
    // Cleared after the inserts and the selection change, so only the draws caused by this print
    // are counted.
    TabDraws().clear();
    auto canvas = PrintClient(tab, TRUE);
    // Every tab once in order, then the selected one again on top.
    ASSERT_EQ(4u, TabDraws().size());
    // With tab 1 of 3 selected, the order is 0, 1, 2 and then 1 again. Both entries for item 1
    // carry ODS_SELECTED.
    const UINT order[4] = {0, 1, 2, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(order[i], TabDraws()[i].item) << i;
        EXPECT_EQ(order[i] == 1, TabDraws()[i].selected) << i;
    }
    const RECT first = TabRect(tab, 0), selected = TabRect(tab, 1);
    // The first tab shows Left/Normal (kTab[1][0]) and the selected middle tab shows Top/Selected
    // (kTab[0][2]), painted under the parent's empty owner draw.
    EXPECT_EQ(kTab[1][0], canvas->at(first.left + 3, first.top + 3));
    EXPECT_EQ(kTab[0][2], canvas->at(selected.left + 3, selected.top + 3));
    DestroyWindow(host);
}

namespace
{
// Command id of the button whose item pre-paint the parent answers with CDRF_SKIPDEFAULT.
const int kSkipCommand = 6;

// One NM_CUSTOMDRAW notification: its draw stage and dwItemSpec, which for toolbar items is the
// command id.
struct DrawRecord
{
    DWORD stage;
    DWORD_PTR item;
};

std::vector<DrawRecord>& CustomDraws()
{
    static std::vector<DrawRecord> draws;
    return draws;
}

// Records every NM_CUSTOMDRAW and answers it. The pre-paint answer asks for item notifications and
// a post-paint. The item pre-paint for kSkipCommand skips default drawing but asks for an item
// post-paint. Every other stage gets CDRF_DODEFAULT.
INT_PTR CALLBACK CustomDrawHostProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CUSTOMDRAW)
    {
        const NMTBCUSTOMDRAW* draw = reinterpret_cast<NMTBCUSTOMDRAW*>(lParam);
        CustomDraws().push_back({draw->nmcd.dwDrawStage, draw->nmcd.dwItemSpec});
        LRESULT answer = CDRF_DODEFAULT;
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            answer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.dwItemSpec == kSkipCommand)
            answer = CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT;
        // A dialog procedure's return value only says whether it handled the message, so the
        // custom-draw answer has to go through DWLP_MSGRESULT.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// The CCS_NOPARENTALIGN and CCS_NORESIZE styles keep the toolbar at 0, 0 with size 400 x 40.
// TB_BUTTONSTRUCTSIZE has to be sent before any button is added.
HWND CreateToolBar(HWND parent, DWORD style = 0)
{
    HWND toolbar = CreateChild(parent, TOOLBARCLASSNAMEW,
                               CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_FLAT | style, 0, 0, 400, 40, 7);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return toolbar;
}

// Adds one button per call, with no image unless an index is given.
void AddButton(HWND toolbar, int command, BYTE state, BYTE buttonStyle = BTNS_BUTTON, int image = I_IMAGENONE)
{
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = state;
    button.fsStyle = buttonStyle;
    SendMessageW(toolbar, TB_ADDBUTTONSW, 1, (LPARAM)&button);
}

// Maps a command id to its index, then fetches that button's rectangle. Callers assert a positive
// width, so an empty rectangle stops the test.
RECT ButtonRect(HWND toolbar, int command)
{
    RECT r = {};
    const int index = (int)SendMessageW(toolbar, TB_COMMANDTOINDEX, command, 0);
    SendMessageW(toolbar, TB_GETITEMRECT, index, (LPARAM)&r);
    return r;
}

// The toolbar has no WM_PRINTCLIENT of the skin's: its WM_PAINT draws into a DC it is given.
std::unique_ptr<Canvas> PaintToCanvas(HWND hwnd)
{
    RECT client = {};
    GetClientRect(hwnd, &client);
    // The canvas is filled with RGB(1, 1, 1) first, so any pixel the toolbar leaves unpainted can
    // be told apart from the skin colours.
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom, RGB(1, 1, 1));
    // The toolbar takes the target DC from wParam of WM_PAINT and draws into it instead of into a
    // BeginPaint DC.
    SendMessageW(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(canvas->dc()), 0);
    // Pending batched GDI calls are flushed before the pixels are read back.
    GdiFlush();
    return canvas;
}
} // namespace

TEST(BarObjectsTest, ToolBarButtonStatesAndTheParentsCustomDrawAnswers)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 100, &CustomDrawHostProc);
    HWND toolbar = CreateToolBar(host);
    ASSERT_NE(nullptr, toolbar);
    // 40 x 30 buttons leave room to sample 2 pixels in from each corner.
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(40, 30));
    AddButton(toolbar, 1, TBSTATE_ENABLED);
    // A state of 0 has no TBSTATE_ENABLED, so button 2 is disabled.
    AddButton(toolbar, 2, 0);
    AddButton(toolbar, 3, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK);
    AddButton(toolbar, 4, TBSTATE_ENABLED | TBSTATE_PRESSED);
    // The separator is the fifth button added, index 4, which is the index the separator check
    // below reads.
    AddButton(toolbar, 0, 0, BTNS_SEP);
    AddButton(toolbar, kSkipCommand, TBSTATE_ENABLED);
    AddButton(toolbar, 8, TBSTATE_ENABLED);
    const int hotIndex = (int)SendMessageW(toolbar, TB_COMMANDTOINDEX, 8, 0);
    // The hot item is set by message, and the assertion confirms the toolbar accepted it before
    // painting.
    SendMessageW(toolbar, TB_SETHOTITEM, hotIndex, 0);
    ASSERT_EQ(hotIndex, (int)SendMessageW(toolbar, TB_GETHOTITEM, 0, 0));
    CustomDraws().clear();
    auto canvas = PaintToCanvas(toolbar);
    canvas->save(L"toolbar_states.bmp");
    struct Case
    {
        int command;
        COLORREF colour;
    };
    // Each button is sampled at both ends of its diagonal: 2 pixels in from top-left and 3 from
    // bottom-right, because right and bottom are exclusive.
    const Case cases[] = {
        {1, kToolNormal}, {2, kToolDisabled}, {3, kToolChecked}, {4, kToolPressed},
        {8, kToolHot},    {kSkipCommand, kFace},   // the parent skipped it: only the background
    };
    for (const Case& c : cases)
    {
        const RECT r = ButtonRect(toolbar, c.command);
        ASSERT_GT(r.right, r.left) << c.command;
        EXPECT_EQ(c.colour, canvas->at(r.left + 2, r.top + 2)) << c.command;
        EXPECT_EQ(c.colour, canvas->at(r.right - 3, r.bottom - 3)) << c.command;
    }
    RECT separator = {};
    SendMessageW(toolbar, TB_GETITEMRECT, 4, (LPARAM)&separator);
    EXPECT_EQ(kToolSeparator, canvas->at((separator.left + separator.right) / 2, (separator.top + separator.bottom) / 2));

    // The notifications: the paint, every button but the separator, and the post-paints asked for.
    ASSERT_FALSE(CustomDraws().empty());
    // The paint opens with CDDS_PREPAINT and, because the parent asked for it, ends with
    // CDDS_POSTPAINT.
    EXPECT_EQ((DWORD)CDDS_PREPAINT, CustomDraws().front().stage);
    EXPECT_EQ((DWORD)CDDS_POSTPAINT, CustomDraws().back().stage);
    std::vector<DWORD_PTR> items, postItems;
    for (const DrawRecord& d : CustomDraws())
    {
        if (d.stage == CDDS_ITEMPREPAINT)
            items.push_back(d.item);
        if (d.stage == CDDS_ITEMPOSTPAINT)
            postItems.push_back(d.item);
    }
    // The separator gets no item notification, the others come in button order, and only
    // kSkipCommand gets an item post-paint, because only its answer asked for one.
    EXPECT_EQ((std::vector<DWORD_PTR>{1, 2, 3, 4, kSkipCommand, 8}), items);
    EXPECT_EQ((std::vector<DWORD_PTR>{kSkipCommand}), postItems);
    DestroyWindow(host);
}

namespace
{
// A list of one 16 x 16 32-bit image: opaque red with a transparent border.
HIMAGELIST CreateAlphaImageList()
{
    // A 32-bit list without a mask, so transparency comes from the bitmap's alpha channel.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 16;
    // A negative height gives a top-down DIB, so row y starts at pixels[y * 16].
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[y * 16 + x] = (x < 2 || y < 2 || x > 13 || y > 13) ? 0u : 0xFFFF0000u;
    ImageList_Add(list, bitmap, nullptr);
    // ImageList_Add copies the bitmap into the list, so the bitmap can be deleted right away.
    DeleteObject(bitmap);
    return list;
}

struct PixelCount
{
    int red = 0, grey = 0, shadow = 0, highlight = 0;
};

// Counts the pixels of a rectangle by class. kShadow and kHighlight are tested first so they never
// fall into the grey count. Reddish pixels come next. Any other neutral grey counts as grey except
// kToolDisabled, the disabled button's own fill, so grey measures only the image.
PixelCount CountPixels(const Canvas& canvas, const RECT& r)
{
    PixelCount count;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const COLORREF c = canvas.at(x, y);
            if (c == kShadow)
                ++count.shadow;
            else if (c == kHighlight)
                ++count.highlight;
            else if (GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60)
                ++count.red;
            else if (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && c != kToolDisabled)
                ++count.grey;
        }
    return count;
}
} // namespace

// The same image on an enabled and a disabled button, painted once as comctl version 6 and once as
// an earlier version. The disabled image must lose all its red and turn grey in the first run and
// embossed in the second.
TEST(BarObjectsTest, DisabledImagesAreGreyFromVersion6AndEmbossedBefore)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 100);
    CQTKSkinManager* manager = style.manager();
    // The manager's version is overwritten for each case and restored at the end, so later tests
    // see the real value.
    const DWORD saved = manager->m_dwComCtlVersion;
    HIMAGELIST list = CreateAlphaImageList();
    struct Case
    {
        DWORD version;
        bool grey;
    };
    // 0x60000 is version 6.0; 0x50051 stands for a version below 6.
    for (const Case& c : {Case{0x60000, true}, Case{0x50051, false}})
    {
        // The version is set before the toolbar is created and painted.
        manager->m_dwComCtlVersion = c.version;
        HWND toolbar = CreateToolBar(host);
        SendMessageW(toolbar, TB_SETIMAGELIST, 0, (LPARAM)list);
        SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(40, 30));
        AddButton(toolbar, 1, TBSTATE_ENABLED, BTNS_BUTTON, 0);
        AddButton(toolbar, 2, 0, BTNS_BUTTON, 0);
        auto canvas = PaintToCanvas(toolbar);
        canvas->save(c.grey ? L"toolbar_disabled_grey.bmp" : L"toolbar_disabled_embossed.bmp");
        const PixelCount enabled = CountPixels(*canvas, ButtonRect(toolbar, 1));
        const PixelCount disabled = CountPixels(*canvas, ButtonRect(toolbar, 2));
        // More than 50 of the 144 red image pixels must survive on the enabled button.
        EXPECT_GT(enabled.red, 50) << std::hex << c.version;
        EXPECT_EQ(0, disabled.red) << std::hex << c.version;
        if (c.grey)
        {
            // Version 6 greys the image with no shadow pixels. The earlier version embosses it in
            // kShadow with no plain grey.
            EXPECT_GT(disabled.grey, 50);
            EXPECT_EQ(0, disabled.shadow);
        }
        else
        {
            EXPECT_GT(disabled.shadow, 50);
            EXPECT_EQ(0, disabled.grey);
        }
        CQTKSkinObjectToolBar* object =
            DYNAMIC_DOWNCAST(CQTKSkinObjectToolBar, manager->FindSkinObject(toolbar));
        ASSERT_NE(nullptr, object);
        // The alpha check is made once per list, and only on the version that uses it.
        EXPECT_EQ(c.grey ? 1 : 0, (int)object->m_mapAlphaLists.GetCount());
        DestroyWindow(toolbar);
    }
    manager->m_dwComCtlVersion = saved;
    ImageList_Destroy(list);
    DestroyWindow(host);
}

// A toolbar whose parent is a window of class TravelBand is put in band mode and draws its own
// buttons. The same toolbar under the dialog host is skinned with kToolNormal.
TEST(BarObjectsTest, ToolBarsOfShellBandsPaintThemselves)
{
    ControlStyle style;
    WNDCLASSW cls = {};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"TravelBand";
    RegisterClassW(&cls);
    HWND host = CreateControlHost(420, 100);
    // The band window is a plain DefWindowProcW child of the host, and it becomes the toolbar's
    // parent in the second pass.
    HWND band = CreateWindowExW(0, L"TravelBand", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 40, host, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    for (HWND parent : {host, band})
    {
        HWND toolbar = CreateToolBar(parent);
        SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(40, 30));
        AddButton(toolbar, 1, TBSTATE_ENABLED);
        auto canvas = PaintToCanvas(toolbar);
        const RECT r = ButtonRect(toolbar, 1);
        CQTKSkinObjectToolBar* object =
            DYNAMIC_DOWNCAST(CQTKSkinObjectToolBar, style.manager()->FindSkinObject(toolbar));
        ASSERT_NE(nullptr, object);
        if (parent == band)
        {
            // m_nBandMode is 1 under the band and 0 under the host, and the button pixel follows
            // it.
            EXPECT_EQ(1, object->m_nBandMode);
            EXPECT_NE(kToolNormal, canvas->at(r.left + 2, r.top + 2));
        }
        else
        {
            EXPECT_EQ(0, object->m_nBandMode);
            EXPECT_EQ(kToolNormal, canvas->at(r.left + 2, r.top + 2));
        }
        DestroyWindow(toolbar);
    }
    DestroyWindow(host);
}

namespace
{
// Builds a rebar with one band per given style. Each band holds a 40 x 24 STATIC child and is 150
// pixels wide, and index -1 appends it after the others.
HWND CreateReBar(HWND host, DWORD style, const std::vector<UINT>& bandStyles)
{
    HWND rebar = CreateChild(host, REBARCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | style, 0, 0,
                             400, 80, 9);
    for (UINT bandStyle : bandStyles)
    {
        REBARBANDINFOW band = {};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_CHILDSIZE | RBBIM_CHILD;
        band.fStyle = bandStyle;
        band.hwndChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 24, rebar, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
        band.cx = 150;
        band.cxMinChild = 40;
        band.cyMinChild = 24;
        SendMessageW(rebar, RB_INSERTBANDW, (WPARAM)-1, (LPARAM)&band);
    }
    return rebar;
}

// Counts the pixels of exactly one colour across the whole canvas.
int CountColour(const Canvas& canvas, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            n += canvas.at(x, y) == colour;
    return n;
}
} // namespace

// A gripper is sampled 2 pixels in from the band's left edge at its vertical middle. A lone band
// has none unless it has RBBS_GRIPPERALWAYS, two bands each get one unless a band has
// RBBS_NOGRIPPER, and a vertical rebar draws none.
TEST(BarObjectsTest, ReBarGrippersAndVerticalReBars)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 120);
    struct Case
    {
        const char* name;
        DWORD style;
        std::vector<UINT> bands;
        std::vector<bool> grippers;
    };
    const Case cases[] = {
        {"one band", 0, {0}, {false}},
        {"one band with a gripper always", 0, {RBBS_GRIPPERALWAYS}, {true}},
        {"two bands", 0, {0, 0}, {true, true}},
        {"two bands, the first without a gripper", 0, {RBBS_NOGRIPPER, 0}, {false, true}},
        {"vertical", CCS_VERT, {0, RBBS_GRIPPERALWAYS}, {false, false}},
    };
    for (const Case& c : cases)
    {
        HWND rebar = CreateReBar(host, c.style, c.bands);
        ASSERT_NE(nullptr, rebar) << c.name;
        auto canvas = PrintClient(rebar);
        for (size_t i = 0; i < c.bands.size(); ++i)
        {
            RECT r = {};
            // The band rectangles are asserted for vertical rebars too, before the per-band colour
            // check is skipped for them.
            ASSERT_TRUE(SendMessageW(rebar, RB_GETRECT, i, (LPARAM)&r)) << c.name;
            if (c.style & CCS_VERT)
                continue;
            EXPECT_EQ(c.grippers[i] ? kGripper : kRebar, canvas->at(r.left + 2, (r.top + r.bottom) / 2))
                << c.name << ", band " << i;
        }
        if (c.style & CCS_VERT)
        {
            canvas->save(L"rebar_vertical.bmp");
            // In the vertical case every pixel of the canvas must be kRebar, so neither a gripper
            // nor any other mark is drawn.
            EXPECT_EQ(canvas->width() * canvas->height(), CountColour(*canvas, kRebar)) << c.name;
        }
        DestroyWindow(rebar);
    }
    DestroyWindow(host);
}

// Without RBS_BANDBORDERS no shadow or highlight pixel appears anywhere. With it, a sunken line
// divides the two gripperless bands and a line runs under the last band.
TEST(BarObjectsTest, BandBordersSeparateTheBandsOfAReBar)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 120);
    for (DWORD rebarStyle : {(DWORD)0, (DWORD)RBS_BANDBORDERS})
    {
        HWND rebar = CreateReBar(host, rebarStyle, {RBBS_NOGRIPPER, RBBS_NOGRIPPER});
        RECT bands[2] = {};
        ASSERT_TRUE(SendMessageW(rebar, RB_GETRECT, 0, (LPARAM)&bands[0]));
        ASSERT_TRUE(SendMessageW(rebar, RB_GETRECT, 1, (LPARAM)&bands[1]));
        // Both bands must share a row for the point between them to fall on a vertical border.
        ASSERT_EQ(bands[0].top, bands[1].top);   // one row
        auto canvas = PrintClient(rebar);
        if (rebarStyle)
        {
            canvas->save(L"rebar_band_borders.bmp");
            // A sunken line of two columns between the bands, and a line under the last band.
            const int x = (bands[0].right + bands[1].left) / 2 - 1;
            const int y = (bands[1].top + bands[1].bottom) / 2;
            EXPECT_EQ(kShadow, canvas->at(x, y));
            EXPECT_EQ(kHighlight, canvas->at(x + 1, y));
            // The line under the last band lies in its bottom row, sampled 20 pixels in from its
            // left edge.
            EXPECT_EQ(kHighlight, canvas->at(bands[1].left + 20, bands[1].bottom - 1));
        }
        else
        {
            EXPECT_EQ(0, CountColour(*canvas, kShadow));
            EXPECT_EQ(0, CountColour(*canvas, kHighlight));
        }
        DestroyWindow(rebar);
    }
    DestroyWindow(host);
}

namespace
{
// Windows that received WM_WININICHANGE while the hook was installed, in order.
std::vector<HWND>& IniChanges()
{
    static std::vector<HWND> windows;
    return windows;
}

// A WH_CALLWNDPROC hook sees each sent message before the window procedure does. It records the
// target of every WM_WININICHANGE and passes the call on.
LRESULT CALLBACK RecordIniChange(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_WININICHANGE)
        IniChanges().push_back(message->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
} // namespace

TEST(BarObjectsTest, StatusBarsReReadTheirSettingsAtCreationAndOnStyleChanges)
{
    ControlStyle style;
    HWND host = CreateControlHost(420, 120);
    IniChanges().clear();
    // The hook is scoped to this thread and installed only around the status bar's creation.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &RecordIniChange, nullptr, GetCurrentThreadId());
    HWND status = CreateChild(host, STATUSCLASSNAMEW, 0, 0, 0, 400, 20, 4);
    UnhookWindowsHookEx(hook);
    ASSERT_NE(nullptr, status);
    // Exactly one WM_WININICHANGE arrives, and it goes to the status bar itself.
    EXPECT_EQ((std::vector<HWND>{status}), IniChanges());

    // Unloading and loading again each deliver one. (The system refuses to post this message, so
    // the object sends it.)
    for (int step = 0; step < 2; ++step)
    {
        // The recorder is attached around each Unload or Reload, and each step must deliver
        // exactly one WM_WININICHANGE.
        Recorder::Install(status);
        if (step == 0)
            style.Unload();
        else
            ASSERT_TRUE(style.Reload());
        Recorder::Remove(status);
        EXPECT_EQ(1u, Recorder::Of(WM_WININICHANGE).size()) << step;
    }
    DestroyWindow(host);
}

namespace
{
// MdiFrameProc passes g_mdiClient to DefFrameProcW, so it is set as soon as the client exists and
// cleared before the frame is destroyed.
HWND g_mdiClient = nullptr;
// -1 turns the child procedure's recording off. 0 records and sends one nested cascade, then
// becomes 1. 1 records without nesting.
int g_nestedArranges = 0;
// Every MDI child that received WM_NCCALCSIZE with wParam 0 while recording was on.
std::vector<HWND> g_calcSizeZero;

LRESULT CALLBACK MdiFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcW(hwnd, g_mdiClient, message, wParam, lParam);
}

LRESULT CALLBACK MdiChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Records each WM_NCCALCSIZE with wParam 0, and the first one starts a cascade from inside the
    // running arrangement. The counter is raised before the send so the nested call cannot nest
    // again.
    if (message == WM_NCCALCSIZE && wParam == 0 && g_nestedArranges >= 0)
    {
        g_calcSizeZero.push_back(hwnd);
        if (g_nestedArranges == 0)
        {
            // An arrange message while the client arranges: straight to the default procedure.
            ++g_nestedArranges;
            SendMessageW(g_mdiClient, WM_MDICASCADE, 0, 0);
        }
    }
    return DefMDIChildProcW(hwnd, message, wParam, lParam);
}

// One WNDCLASSW is registered twice, with the procedure and the name changed in between.
void RegisterMdiClasses()
{
    WNDCLASSW cls = {};
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.lpfnWndProc = MdiFrameProc;
    cls.lpszClassName = L"SkinTestMdiFrame";
    RegisterClassW(&cls);
    cls.lpfnWndProc = MdiChildProc;
    cls.lpszClassName = L"SkinTestMdiChild";
    RegisterClassW(&cls);
}

// Creates an MDI child through WM_MDICREATE, at 10, 10 with size 150 x 100, and returns the handle
// the client sends back.
HWND CreateMdiChild(HWND client)
{
    MDICREATESTRUCTW create = {};
    create.szClass = L"SkinTestMdiChild";
    create.szTitle = L"Child";
    create.hOwner = GetModuleHandleW(nullptr);
    create.x = create.y = 10;
    create.cx = 150;
    create.cy = 100;
    create.style = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX;
    return reinterpret_cast<HWND>(SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&create));
}
} // namespace

TEST(BarObjectsTest, MdiClientLinksItsFrameAndArrangesOnce)
{
    ControlStyle style;
    CQTKSkinManager* manager = style.manager();
    RegisterMdiClasses();
    HWND frame = CreateWindowExW(0, L"SkinTestMdiFrame", L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    CLIENTCREATESTRUCT clientCreate = {};
    clientCreate.idFirstChild = 1000;
    // The CLIENTCREATESTRUCT is passed as the creation parameter, and child ids start at 1000.
    g_mdiClient = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 360,
                                  frame, nullptr, GetModuleHandleW(nullptr), &clientCreate);
    ASSERT_NE(nullptr, g_mdiClient);
    CQTKSkinObjectMDIClient* client =
        DYNAMIC_DOWNCAST(CQTKSkinObjectMDIClient, manager->FindSkinObject(g_mdiClient));
    CQTKSkinObjectFrame* frameObject = DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, manager->FindSkinObject(frame));
    ASSERT_NE(nullptr, client);
    ASSERT_NE(nullptr, frameObject);
    // The client object subclasses the window and is linked both ways with the frame's skin
    // object.
    EXPECT_TRUE(client->m_bSubclassed);
    EXPECT_EQ(frameObject, client->m_pParentFrame);
    EXPECT_EQ(static_cast<CWnd*>(client), frameObject->m_pMDIClient);

    // Recording is off while the children are created, so their creation neither counts nor starts
    // an arrangement.
    g_nestedArranges = -1;
    HWND children[2] = {CreateMdiChild(g_mdiClient), CreateMdiChild(g_mdiClient)};
    ASSERT_TRUE(children[0] && children[1]);
    ASSERT_NE(nullptr, manager->FindSkinObject(children[0]));

    // Each skinned child is asked for its client area once, although the first of them asks for
    // another arrangement in the middle of it.
    g_nestedArranges = 0;
    g_calcSizeZero.clear();
    SendMessageW(g_mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    // The nested cascade was sent exactly once.
    EXPECT_EQ(1, g_nestedArranges);
    // Two entries means one per child: the nested cascade added none, and m_bArranging is down
    // again afterwards.
    EXPECT_EQ(2u, g_calcSizeZero.size());
    EXPECT_FALSE(client->m_bArranging);
    // The flag is down again: the next arrangement asks again.
    g_nestedArranges = 1;
    g_calcSizeZero.clear();
    SendMessageW(g_mdiClient, WM_MDICASCADE, 0, 0);
    EXPECT_EQ(2u, g_calcSizeZero.size());
    g_nestedArranges = -1;

    // A maximized skinned child is kept with its skinned borders outside the client.
    SendMessageW(g_mdiClient, WM_MDIMAXIMIZE, (WPARAM)children[1], 0);
    SendMessageW(g_mdiClient, WM_MDIACTIVATE, (WPARAM)children[1], 0);
    ASSERT_TRUE(IsZoomed(children[1]));
    CQTKSkinObjectFrame* child = DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, manager->FindSkinObject(children[1]));
    ASSERT_NE(nullptr, child);
    // m_rcBorders holds the skinned child's border widths on each side.
    const RECT b = child->m_rcBorders;
    // With 4-pixel borders on each side, the maximized child must sit at -4, -4 with size 308 x
    // 208 for a 300 x 200 client.
    SendMessageW(g_mdiClient, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    RECT placed = {};
    GetWindowRect(children[1], &placed);
    // The child's screen rectangle is mapped into client coordinates before it is compared with
    // the border offsets.
    MapWindowPoints(nullptr, g_mdiClient, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(-b.left, placed.left);
    EXPECT_EQ(-b.top, placed.top);
    EXPECT_EQ(300 + b.left + b.right, placed.right - placed.left);
    EXPECT_EQ(200 + b.top + b.bottom, placed.bottom - placed.top);

    // The link goes with the client's skin object.
    DestroyWindow(g_mdiClient);
    // Destroying the client's window removes its skin object, and with it the frame's m_pMDIClient
    // link.
    EXPECT_EQ(nullptr, frameObject->m_pMDIClient);
    // Cleared so the frame procedure does not pass the destroyed client's handle to DefFrameProcW
    // while the frame is being destroyed.
    g_mdiClient = nullptr;
    DestroyWindow(frame);
}
