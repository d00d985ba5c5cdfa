// The frame skin object on template dialogs: painted frames through WM_PRINT, caption parts of
// tool, minimised and maximised windows, client edges, the caption-button table, hit tests,
// caption-button clicks, window regions, the caption icon's fallbacks, and control colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_frame_test_support.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_schema.h"

using namespace frame_style;

namespace
{
// This is the style of every dialog below unless a case adds bits. A captioned popup with a system
// menu and modal frame, it gets a caption and a close button.
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The integer midpoint is used to sample a caption button away from its edges.
POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Caption-button rectangles are relative to the window's top-left corner. Adding the window
// rectangle's origin gives the screen coordinates that WM_NCHITTEST and the cursor need.
POINT FrameToScreen(HWND hwnd, POINT p)
{
    RECT window = {};
    GetWindowRect(hwnd, &window);
    return POINT{window.left + p.x, window.top + p.y};
}

void RepaintFrame(HWND hwnd)
{
    // wParam 1 asks for the whole frame. The tests send it because caption buttons are built, or
    // rebuilt after a style change, during non-client painting.
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
}

std::vector<UINT>& SysCommands()
{
    // These are shared static storage filled by CommandDialogProc. Tests clear them before each
    // step they check.
    static std::vector<UINT> commands;
    return commands;
}

INT_PTR CALLBACK CommandDialogProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_SYSCOMMAND)
    {
        // The system uses the low four bits of a system command, so they are masked off before
        // comparing with SC_ values.
        SysCommands().push_back((UINT)wParam & 0xFFF0);
        return TRUE;   // the dialog stays open
    }
    // Returning TRUE for WM_INITDIALOG lets the dialog manager set the default focus. Everything
    // else goes to default dialog handling.
    return message == WM_INITDIALOG;
}
} // namespace

TEST(FrameObjectTest, PrintShowsTheStyleFrameAtItsPositions)
{
    FrameStyle style;
    HWND dialog = CreateTemplateDialog(kDialog, 0, 200, 100, {{0x82, nullptr, 10, SS_LEFT, 5, 5, 80, 10, L"Label"}});
    ASSERT_NE(nullptr, dialog);
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    ASSERT_NE(nullptr, frame);
    CQTKSkinManagerMetrics* metrics = style.manager()->GetSkinMetrics();
    const RECT b = frame->m_rcBorders;
    // Caption: the style's height (23 + 1) plus the border widths of a modal frame.
    const int n = style.manager()->GetSchema()->GetWindowBorderWidth(GetWindowLongW(dialog, GWL_STYLE),
                                                                      GetWindowLongW(dialog, GWL_EXSTYLE));
    EXPECT_EQ(24, metrics->m_cyCaption);
    // The top border is the caption height plus the frame's border width n, and the left border is
    // n alone.
    EXPECT_EQ(24 + n, b.top);
    EXPECT_EQ(n, b.left);
    // The client area keeps its size under the skinned borders.
    RECT client = {}, window = {};
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &window);
    // Window size minus the skinned borders must equal the client size. This shows the non-client
    // calculation reserved exactly m_rcBorders.
    EXPECT_EQ(window.right - window.left - b.left - b.right, client.right);
    EXPECT_EQ(window.bottom - window.top - b.top - b.bottom, client.bottom);

    RepaintFrame(dialog);   // the caption buttons are made at the first non-client paint
    // Activating the frame makes the close button paint in state 1. An inactive frame would show
    // the inactive state instead.
    SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
    auto canvas = PrintWindowToCanvas(dialog);
    canvas->save(L"frame_dialog.bmp");
    const int W = canvas->width(), H = canvas->height();
    // y 2 lies in the caption, column 0 and the last column lie in the side parts, and the last
    // row lies in the bottom part. Column b.left − 1 checks that the left part spans the whole
    // border.
    EXPECT_EQ(kCaption, canvas->at(W / 2, 2));
    EXPECT_EQ(kLeft, canvas->at(0, H / 2));
    EXPECT_EQ(kLeft, canvas->at(b.left - 1, H / 2));
    EXPECT_EQ(kRight, canvas->at(W - 1, H / 2));
    EXPECT_EQ(kBottom, canvas->at(W / 2, H - 1));
    // One close button, in the style's colour, right-aligned in the caption.
    ASSERT_EQ(1u, frame->m_arrButtons.size());
    const RECT close = frame->m_arrButtons[0]->m_rc;
    EXPECT_EQ(CaptionButtonColor(kClose, 1), canvas->at(Centre(close).x, Centre(close).y));
    // The close button must end inside the right border and start in the right half of the window.
    EXPECT_LT(close.right, W - b.right + 1);
    EXPECT_GT(close.left, W / 2);
    // The client area is erased in the style's face colour (the dialog's WM_CTLCOLORDLG answer).
    Canvas clientCanvas(client.right, client.bottom, RGB(1, 1, 1));
    // The dialog erases into a separate client-sized canvas, so the check reads the erase alone,
    // not the print.
    SendMessageW(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(clientCanvas.dc()), 0);
    EXPECT_EQ(kFace, clientCanvas.at(client.right / 2, client.bottom / 2));
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, CaptionPartsOfToolMinimisedAndMaximisedWindows)
{
    FrameStyle style;
    CQTKSkinManagerMetrics* metrics = style.manager()->GetSkinMetrics();
    // A tool window uses the small caption height and the small caption and border images.
    HWND tool = CreateTemplateDialog(kDialog, WS_EX_TOOLWINDOW, 150, 80, {});
    CQTKSkinObjectFrame* toolFrame = FrameOf(style.manager(), tool);
    ASSERT_NE(nullptr, toolFrame);
    const int n = style.manager()->GetSchema()->GetWindowBorderWidth(GetWindowLongW(tool, GWL_STYLE),
                                                                      GetWindowLongW(tool, GWL_EXSTYLE));
    EXPECT_EQ(metrics->m_cySmallCaption + n, toolFrame->m_rcBorders.top);
    auto canvas = PrintWindowToCanvas(tool);
    EXPECT_EQ(kSmallCaption, canvas->at(canvas->width() / 2, 2));
    EXPECT_EQ(kSmallLeft, canvas->at(0, canvas->height() / 2));
    EXPECT_EQ(kSmallBottom, canvas->at(canvas->width() / 2, canvas->height() - 1));
    canvas->save(L"frame_tool_window.bmp");
    DestroyWindow(tool);

    HWND dialog = CreateTemplateDialog(kDialog | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, 150, 80, {});
    const LONG style0 = GetWindowLongW(dialog, GWL_STYLE);
    // WS_MAXIMIZE is set directly, without resizing, so only the caption image choice changes. The
    // original style is restored before the normal print.
    SetWindowLongW(dialog, GWL_STYLE, style0 | WS_MAXIMIZE);
    auto maximised = PrintWindowToCanvas(dialog);
    EXPECT_EQ(kMaxCaption, maximised->at(maximised->width() / 2, 2));
    SetWindowLongW(dialog, GWL_STYLE, style0);
    auto normal = PrintWindowToCanvas(dialog);
    EXPECT_EQ(kCaption, normal->at(normal->width() / 2, 2));
    // Last: the system keeps WS_MINIMIZE once it is set.
    SetWindowLongW(dialog, GWL_STYLE, style0 | WS_MINIMIZE);
    auto minimised = PrintWindowToCanvas(dialog);
    EXPECT_EQ(kMinCaption, minimised->at(minimised->width() / 2, 2));
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, ClientEdgeMakesTheFrameThinnerWithASunkenEdgeInside)
{
    FrameStyle style;
    CQTKSkinManagerMetrics* metrics = style.manager()->GetSkinMetrics();
    HWND plain = CreateTemplateDialog(kDialog, 0, 150, 80, {});
    HWND edged = CreateTemplateDialog(kDialog, WS_EX_CLIENTEDGE, 150, 80, {});
    CQTKSkinObjectFrame* plainFrame = FrameOf(style.manager(), plain);
    CQTKSkinObjectFrame* edgedFrame = FrameOf(style.manager(), edged);
    ASSERT_TRUE(plainFrame && edgedFrame);
    // WS_EX_CLIENTEDGE adds two pixels to the left and top borders, and the next checks show the
    // same on the right.
    EXPECT_EQ(plainFrame->m_rcBorders.left + 2, edgedFrame->m_rcBorders.left);
    EXPECT_EQ(plainFrame->m_rcBorders.top + 2, edgedFrame->m_rcBorders.top);
    auto canvas = PrintWindowToCanvas(edged);
    canvas->save(L"frame_client_edge.bmp");
    const int left = edgedFrame->m_rcBorders.left, H = canvas->height();
    // The skinned left part ends two pixels early; the sunken edge fills those two columns.
    EXPECT_EQ(kLeft, canvas->at(left - 3, H / 2));
    EXPECT_EQ(metrics->m_clrEdgeShadow, canvas->at(left - 2, H / 2));
    EXPECT_EQ(metrics->m_clrEdgeDkShadow, canvas->at(left - 1, H / 2));
    const int right = canvas->width() - edgedFrame->m_rcBorders.right;
    // On the right, the sunken edge's highlight takes column right + 1, and the skinned part
    // resumes at right + 2.
    EXPECT_EQ(metrics->m_clrEdgeHighLight, canvas->at(right + 1, H / 2));
    EXPECT_EQ(kRight, canvas->at(right + 2, H / 2));
    // The caption is two pixels lower as well: its last two rows are the top of the sunken edge
    // (in the middle, clear of the title and the buttons).
    const int top = edgedFrame->m_rcBorders.top, x = canvas->width() / 2;
    EXPECT_EQ(kCaption, canvas->at(x, top - 3));
    EXPECT_EQ(metrics->m_clrEdgeShadow, canvas->at(x, top - 2));
    EXPECT_EQ(metrics->m_clrEdgeDkShadow, canvas->at(x, top - 1));
    DestroyWindow(plain);
    DestroyWindow(edged);
}

TEST(FrameObjectTest, CaptionButtonTable)
{
    FrameStyle style;
    struct Case
    {
        const char* what;
        DWORD style, exStyle;
        std::vector<int> hits;
        std::vector<UINT> commands;
        std::vector<BOOL> enabled;
        std::vector<int> parts;
    } cases[] = {
        {"system menu alone", kDialog, 0, {HTCLOSE}, {SC_CLOSE}, {TRUE}, {18}},
        {"minimize box alone", kDialog | WS_MINIMIZEBOX, 0, {HTCLOSE, HTMAXBUTTON, HTMINBUTTON},
         {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}, {TRUE, FALSE, TRUE}, {18, 17, 15}},
        {"tool window", kDialog | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW, {HTCLOSE}, {SC_CLOSE}, {TRUE}, {19}},
        {"help", kDialog, WS_EX_CONTEXTHELP, {HTCLOSE, HTHELP}, {SC_CLOSE, SC_CONTEXTHELP}, {TRUE, TRUE}, {18, 23}},
        {"no caption", WS_POPUP | WS_BORDER | WS_SYSMENU, 0, {}, {}, {}, {}},
    };
    // Each case builds a dialog and paints its frame once so the buttons exist. It then checks
    // every button's hit code, command, enabled flag and part in array order. With a minimize box
    // alone, a maximize button is still made, but disabled.
    for (const Case& c : cases)
    {
        HWND dialog = CreateTemplateDialog(c.style, c.exStyle, 150, 80, {});
        CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
        ASSERT_NE(nullptr, frame) << c.what;
        RepaintFrame(dialog);
        ASSERT_EQ(c.hits.size(), frame->m_arrButtons.size()) << c.what;
        for (size_t i = 0; i < c.hits.size(); ++i)
        {
            EXPECT_EQ(c.hits[i], frame->m_arrButtons[i]->m_nHit) << c.what << i;
            EXPECT_EQ(c.commands[i], frame->m_arrButtons[i]->m_nCommand) << c.what << i;
            EXPECT_EQ(c.enabled[i], frame->m_arrButtons[i]->m_bEnabled) << c.what << i;
            EXPECT_EQ(c.parts[i], frame->m_arrButtons[i]->m_nPart) << c.what << i;
        }
        DestroyWindow(dialog);
    }

    // An unchanged style keeps the buttons; a change of WS_EX_CONTEXTHELP rebuilds them at the
    // next WM_NCPAINT; a grayed SC_CLOSE disables the close button.
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80, {});
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    RepaintFrame(dialog);
    // The first button's address is kept to prove that a repaint with an unchanged style reuses
    // the same button object.
    CQTKSkinObjectFrame::CCaptionButton* first = frame->m_arrButtons[0];
    RepaintFrame(dialog);
    EXPECT_EQ(first, frame->m_arrButtons[0]);
    SetWindowLongW(dialog, GWL_EXSTYLE, GetWindowLongW(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    // Changing the extended style alone does not touch the buttons. The help button appears only
    // at the next WM_NCPAINT.
    EXPECT_EQ(1u, frame->m_arrButtons.size());
    RepaintFrame(dialog);
    EXPECT_EQ(2u, frame->m_arrButtons.size());
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // Graying SC_CLOSE in the system menu reaches the close button only through OnMenuChanged
    // followed by a repaint.
    frame->OnMenuChanged();
    RepaintFrame(dialog);
    EXPECT_FALSE(frame->m_arrButtons[0]->m_bEnabled);
    SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
    auto canvas = PrintWindowToCanvas(dialog);
    canvas->save(L"frame_help_button.bmp");
    EXPECT_EQ(CaptionButtonColor(kHelp, 1),
              canvas->at(Centre(frame->m_arrButtons[1]->m_rc).x, Centre(frame->m_arrButtons[1]->m_rc).y));
    EXPECT_EQ(CaptionButtonColor(kClose, 4),   // the grayed close button shows its disabled state
              canvas->at(Centre(frame->m_arrButtons[0]->m_rc).x, Centre(frame->m_arrButtons[0]->m_rc).y));
    DestroyWindow(dialog);

    // A minimised window shows the restore button with the minimize hit code.
    dialog = CreateTemplateDialog(kDialog | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, 150, 80, {});
    frame = FrameOf(style.manager(), dialog);
    // WS_MINIMIZE is set before the first paint, so the buttons are built for a minimised window.
    SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) | WS_MINIMIZE);
    RepaintFrame(dialog);
    ASSERT_EQ(3u, frame->m_arrButtons.size());
    EXPECT_EQ(HTMINBUTTON, frame->m_arrButtons[2]->m_nHit);
    EXPECT_EQ((UINT)SC_RESTORE, frame->m_arrButtons[2]->m_nCommand);
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, CaptionButtonStatesFollowHotPressedEnabledAndActive)
{
    FrameStyle style;
    // Close, maximize (disabled: no maximize box) and minimize.
    HWND dialog = CreateTemplateDialog(kDialog | WS_MINIMIZEBOX, 0, 150, 80, {});
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    ASSERT_NE(nullptr, frame);
    RepaintFrame(dialog);
    ASSERT_EQ(3u, frame->m_arrButtons.size());
    // Base colours are indexed in button order: close, maximize, minimize.
    const COLORREF bases[3] = {kClose, kMax, kMin};
    const int none = -1;
    struct Case
    {
        const char* what;
        BOOL active;
        int hot, pressed;   // button indexes
        // Active buttons show 1 normal, 2 hot, 3 pressed and 4 disabled, and inactive states add
        // 4. A hot button stays normal while a different button is pressed, and the disabled
        // maximize ignores being hot.
        int states[3];
    } cases[] = {
        {"normal", TRUE, none, none, {1, 4, 1}},
        {"close hot", TRUE, 0, none, {2, 4, 1}},
        {"close pushed", TRUE, 0, 0, {3, 4, 1}},
        {"close hot while minimize is held", TRUE, 0, 2, {1, 4, 1}},
        {"minimize pushed", TRUE, 2, 2, {1, 4, 3}},
        {"disabled maximize stays disabled when hot", TRUE, 1, none, {1, 4, 1}},
        {"inactive", FALSE, none, none, {5, 8, 5}},
        {"inactive, minimize hot", FALSE, 2, none, {5, 8, 6}},
        {"inactive, close pushed", FALSE, 0, 0, {7, 8, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Hot, pressed and active are set directly, with no mouse. The non-client print draws
        // whatever these fields hold.
        frame->m_bActive = c.active;
        frame->m_pHotButton = c.hot == none ? nullptr : frame->m_arrButtons[(size_t)c.hot];
        frame->m_pPressedButton = c.pressed == none ? nullptr : frame->m_arrButtons[(size_t)c.pressed];
        auto canvas = PrintWindowToCanvas(dialog, PRF_NONCLIENT);
        for (int i = 0; i < 3; ++i)
        {
            const POINT p = Centre(frame->m_arrButtons[(size_t)i]->m_rc);
            EXPECT_EQ(CaptionButtonColor(bases[i], c.states[i]), canvas->at(p.x, p.y)) << i;
        }
    }
    // The hot and pressed pointers are cleared before the dialog and its buttons are destroyed.
    frame->m_pHotButton = frame->m_pPressedButton = nullptr;
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, HitTestsAndClicksOnTheCloseButton)
{
    FrameStyle style;
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80, {}, nullptr, &CommandDialogProc);
    // SW_SHOWNA makes the dialog visible without activating it, for the cursor-driven hit tests
    // and clicks.
    ShowWindow(dialog, SW_SHOWNA);
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    RepaintFrame(dialog);
    ASSERT_EQ(1u, frame->m_arrButtons.size());
    const RECT close = frame->m_arrButtons[0]->m_rc;
    const POINT closeScreen = FrameToScreen(dialog, Centre(close));
    EXPECT_EQ(HTCLOSE, SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(closeScreen.x, closeScreen.y)));
    // Where the system would put a maximize button, the skin has none: caption.
    const int width = close.right - close.left;
    const POINT beside = FrameToScreen(dialog, POINT{Centre(close).x - width - 2, Centre(close).y});
    // The point one button width plus 2 pixels left of the close button's centre falls in the
    // caption.
    EXPECT_EQ(HTCAPTION, SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(beside.x, beside.y)));

    // A click: hot by the mouse, pressed, released on the button.
    SysCommands().clear();
    SetCursorPos(closeScreen.x, closeScreen.y);
    EXPECT_TRUE(frame->HandleNcMouseMove(closeScreen.x, closeScreen.y));
    // The release is queued before the button-down is sent. The frame's press handling must
    // consume it before SendMessageW returns, because SysCommands is checked immediately after and
    // must hold SC_CLOSE, with capture released.
    PostMessageW(dialog, WM_LBUTTONUP, 0, 0);
    SendMessageW(dialog, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(closeScreen.x, closeScreen.y));
    ASSERT_EQ(1u, SysCommands().size());
    EXPECT_EQ((UINT)SC_CLOSE, SysCommands()[0]);
    EXPECT_EQ(nullptr, GetCapture());

    // Pressed, moved away, released outside: nothing.
    SysCommands().clear();
    frame->HandleNcMouseMove(closeScreen.x, closeScreen.y);
    // The cursor moves 60 pixels left and 40 down, off the button. The posted WM_MOUSEMOVE lets
    // the press handling see that position before the queued release, so no command is sent and
    // the pressed button clears.
    SetCursorPos(closeScreen.x - 60, closeScreen.y + 40);
    PostMessageW(dialog, WM_MOUSEMOVE, 0, 0);
    PostMessageW(dialog, WM_LBUTTONUP, 0, 0);
    SendMessageW(dialog, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(closeScreen.x, closeScreen.y));
    EXPECT_TRUE(SysCommands().empty());
    EXPECT_EQ(nullptr, frame->m_pPressedButton);
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, WindowRegions)
{
    FrameStyle style;
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80, {});
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    // The region is set when the skin attaches, before any paint.
    ASSERT_TRUE(frame->m_bRegionSet);
    RECT window = {};
    GetWindowRect(dialog, &window);
    const int W = window.right - window.left, H = window.bottom - window.top;
    // This empty region is only a target that GetWindowRgn copies the window's region into.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(dialog, region));
    // The colour-keyed triangles of the caption's top corners are cut out, nothing else.
    const struct
    {
        int x, y;
        BOOL inside;
    } points[] = {{0, 0, FALSE}, {2, 0, FALSE}, {3, 0, TRUE}, {0, 2, FALSE}, {0, 3, TRUE}, {1, 1, FALSE},
                  {2, 1, TRUE},  {W - 1, 0, FALSE}, {W - 3, 0, FALSE}, {W - 4, 0, TRUE}, {W - 1, 3, TRUE},
                  {0, H - 1, TRUE}, {W - 1, H - 1, TRUE}, {W / 2, 0, TRUE}};
    for (const auto& p : points)
        EXPECT_EQ(p.inside, PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
    DeleteObject(region);

    // A width below the caption's margins (8 + 8) builds a temporary record, not cached.
    CQTKSkinManagerSchema* schema = style.manager()->GetSchema();
    const INT_PTR cached = schema->GetFrameRegionCount();
    EXPECT_GE(cached, 1);
    // Width 12 is below the 16 pixels of caption margins. The region still loses corner (0,0) and
    // keeps (6,5), and the cache count does not change.
    HRGN narrow = schema->CalcFrameRegion(frame, 12, H);
    ASSERT_NE(nullptr, narrow);
    EXPECT_EQ(cached, schema->GetFrameRegionCount());
    EXPECT_FALSE(PtInRegion(narrow, 0, 0));
    EXPECT_TRUE(PtInRegion(narrow, 6, 5));
    DeleteObject(narrow);

    // A maximised top-level window: the rectangle inset by the border width.
    SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) | WS_MAXIMIZE);
    // Only the style bit changed. CalcFrameRegion is called directly, so the window's own region
    // is not touched.
    HRGN maximised = schema->CalcFrameRegion(frame, W, H);
    RECT box = {};
    GetRgnBox(maximised, &box);
    // For a maximised window the expected region is the window rectangle inset by the left border
    // width on all four sides.
    const int b = frame->m_rcBorders.left;
    EXPECT_EQ(b, box.left);
    EXPECT_EQ(b, box.top);
    EXPECT_EQ(W - b, box.right);
    EXPECT_EQ(H - b, box.bottom);
    DeleteObject(maximised);
    DestroyWindow(dialog);
}

namespace
{
std::vector<UINT>& IconQueries()
{
    // This records the order of icon queries: 1 for WM_GETICON ICON_SMALL, 2 for any other
    // WM_GETICON, and 3 for WM_QUERYDRAGICON.
    static std::vector<UINT> queries;
    return queries;
}
HICON g_dragIcon = nullptr;

LRESULT CALLBACK IconProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETICON)
    {
        IconQueries().push_back(wParam == ICON_SMALL ? 1 : 2);
        // Answering 0 to both WM_GETICON queries forces GetWindowSmallIcon onto its later
        // fallbacks.
        return 0;
    }
    if (message == WM_QUERYDRAGICON)
    {
        IconQueries().push_back(3);
        return reinterpret_cast<LRESULT>(g_dragIcon);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(FrameObjectTest, CaptionIconFallbackOrder)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &IconProc;
    wc.lpszClassName = L"SkinTestIcons";
    // The class is registered with no icons, so it gives nothing to fall back on either.
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"SkinTestIcons", L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 50, nullptr,
                                nullptr, nullptr, nullptr);
    IconQueries().clear();
    g_dragIcon = nullptr;
    // With every query unanswered, the result is the IDI_WINLOGO system icon, after asking small,
    // then big, then drag icon.
    EXPECT_EQ(LoadIconW(nullptr, IDI_WINLOGO), GetWindowSmallIcon(hwnd));
    EXPECT_EQ((std::vector<UINT>{1, 2, 3}), IconQueries());
    IconQueries().clear();
    g_dragIcon = LoadIconW(nullptr, IDI_QUESTION);
    EXPECT_EQ(g_dragIcon, GetWindowSmallIcon(hwnd));
    // A dialog frame without a border does not ask for a drag icon.
    IconQueries().clear();
    // This replaces the extended style with WS_EX_DLGMODALFRAME. The drag-icon query is then
    // skipped and IDI_WINLOGO follows the two WM_GETICON calls.
    SetWindowLongW(hwnd, GWL_EXSTYLE, WS_EX_DLGMODALFRAME);
    EXPECT_EQ(LoadIconW(nullptr, IDI_WINLOGO), GetWindowSmallIcon(hwnd));
    EXPECT_EQ((std::vector<UINT>{1, 2}), IconQueries());
    DestroyWindow(hwnd);
}

TEST(FrameObjectTest, ControlColoursOfDialogChildren)
{
    FrameStyle style;
    CQTKSkinManagerMetrics* metrics = style.manager()->GetSkinMetrics();
    // 0x82, 0x81 and 0x83 are the predefined dialog-template class atoms for static, edit and list
    // box.
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80,
                                       {{0x82, nullptr, 10, SS_LEFT, 5, 5, 80, 10, L"Label"},
                                        {0x82, nullptr, 11, SS_LEFT, 5, 20, 80, 10, L"Own colours"},
                                        {0x81, nullptr, 12, 0, 5, 35, 80, 12, L""},
                                        {0x83, nullptr, 13, 0, 90, 5, 50, 40, L""}});
    HDC dc = CreateCompatibleDC(nullptr);
    // The text colour is preset to 77,77,77 so each check shows whether the handler replaced it.
    SetTextColor(dc, RGB(77, 77, 77));
    LRESULT brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)GetDlgItem(dialog, 10));
    EXPECT_EQ((LRESULT)(HBRUSH)metrics->m_brushFace, brush);
    EXPECT_EQ(kButtonText, GetTextColor(dc));
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    for (int id : {12, 13})
    {
        SetTextColor(dc, RGB(77, 77, 77));
        brush = SendMessageW(dialog, id == 12 ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, (WPARAM)dc,
                             (LPARAM)GetDlgItem(dialog, id));
        EXPECT_EQ((LRESULT)(HBRUSH)metrics->m_brushWindow, brush) << id;
        EXPECT_EQ(kWindowText, GetTextColor(dc)) << id;
        EXPECT_EQ(kWindow, GetBkColor(dc)) << id;
    }
    // A child that asks to keep the system's colours is left to the dialog's own answer.
    SetWindowLongPtrW(GetDlgItem(dialog, 11), GWLP_USERDATA, 0x11D15);
    SetTextColor(dc, RGB(77, 77, 77));
    brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)GetDlgItem(dialog, 11));
    EXPECT_NE((LRESULT)(HBRUSH)metrics->m_brushFace, brush);
    EXPECT_NE(kButtonText, GetTextColor(dc));
    DeleteDC(dc);
    DestroyWindow(dialog);
}

namespace
{
INT_PTR CALLBACK TabbedSheetProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        // The dialog keeps its creation parameter, the record pointer below, in DWLP_USER.
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    if (message == 0x400 + 116)   // PSM_GETTABCONTROL
    {
        // The sheet names itself as its tab control. A dialog procedure's return value only says
        // the message was handled, so the result goes in DWLP_MSGRESULT.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(hwnd));
        return TRUE;
    }
    return FALSE;
}
} // namespace

TEST(FrameObjectTest, TabbedPageBackgroundIsTheTabBodyPattern)
{
    FrameStyle style;
    // record is passed to the sheet at creation and stored by TabbedSheetProc. Its first slot gets
    // the sheet handle once that exists, before the page is made as the sheet's child.
    static DWORD_PTR record[3];
    HWND sheet = CreateTemplateDialog(kDialog, 0, 200, 120, {}, nullptr, &TabbedSheetProc,
                                      reinterpret_cast<LPARAM>(record));
    record[0] = reinterpret_cast<DWORD_PTR>(sheet);
    HWND page = CreateTemplateDialog(WS_CHILD | DS_CONTROL, 0, 100, 60,
                                     {{0x82, nullptr, 10, SS_LEFT, 5, 5, 80, 10, L"On the page"}}, sheet);
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), page);
    ASSERT_EQ(6, frame->m_nDialogKind);
    Canvas canvas(16, 16);
    SendMessageW(page, WM_ERASEBKGND, (WPARAM)canvas.dc(), 0);
    // Four sample points on the 16×16 canvas alternate between the pattern's two colours.
    EXPECT_EQ(kTabA, canvas.at(0, 0));
    EXPECT_EQ(kTabB, canvas.at(2, 0));
    EXPECT_EQ(kTabA, canvas.at(2, 2));
    EXPECT_EQ(kTabB, canvas.at(0, 3));
    // Its statics take the pattern too, with a transparent background.
    HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT brush = SendMessageW(page, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)GetDlgItem(page, 10));
    EXPECT_EQ((LRESULT)(HBRUSH)style.manager()->GetSkinMetrics()->m_brushPattern, brush);
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    DeleteDC(dc);
    // Destroying the sheet also destroys the page, which is its child.
    DestroyWindow(sheet);
}

namespace
{
std::vector<UINT>& TopCommands()
{
    static std::vector<UINT> commands;
    return commands;
}

INT_PTR CALLBACK MenuDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
    {
        // A one-item menu bar gives the dialog a menu for a lone Alt to open.
        HMENU menu = CreateMenu();
        AppendMenuW(menu, MF_STRING, 100, L"File");
        SetMenu(hwnd, menu);
        return TRUE;
    }
    if (message == WM_SYSCOMMAND)
    {
        TopCommands().push_back((UINT)wParam & 0xFFF0);
        return TRUE;
    }
    return FALSE;
}
} // namespace

TEST(FrameObjectTest, AltAloneOpensTheMenuAndMouseButtonsCancelIt)
{
    // Without skinned menus the keyboard-menu command reaches the dialog itself.
    FrameStyle style(QTK_SKIN_APPLY_DEFAULT & ~QTK_SKIN_APPLY_MENUS);
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80, {}, nullptr, &MenuDialogProc);
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    ASSERT_NE(nullptr, frame);
    // AltAloneFlag is a shared static flag. It is reset here so earlier tests cannot leave it set.
    BOOL* flag = CQTKSkinObjectFrame::AltAloneFlag();
    ASSERT_NE(nullptr, flag);
    *flag = FALSE;
    TopCommands().clear();
    // lParam bit 29 marks Alt held on the down message. The up message also sets bits 30 and 31,
    // the previous-state and transition bits.
    SendMessageW(dialog, WM_SYSKEYDOWN, VK_MENU, 0x20000000);
    EXPECT_TRUE(*flag);
    SendMessageW(dialog, WM_SYSKEYUP, VK_MENU, 0xC0000000);
    EXPECT_FALSE(*flag);
    ASSERT_EQ(1u, TopCommands().size());
    EXPECT_EQ((UINT)SC_KEYMENU, TopCommands()[0]);
    // A repeat does not count; a mouse button between press and release cancels.
    SendMessageW(dialog, WM_SYSKEYDOWN, VK_MENU, 0x20000000);
    // A mouse button between Alt down and Alt up clears the flag, so the release must not send
    // SC_KEYMENU.
    SendMessageW(dialog, WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(*flag);
    TopCommands().clear();
    SendMessageW(dialog, WM_SYSKEYUP, VK_MENU, 0xC0000000);
    EXPECT_TRUE(TopCommands().empty() || TopCommands()[0] != (UINT)SC_KEYMENU);
    // With menus skinned, the frame's own handling swallows the mouse menu command and keyboard
    // menus of top-level windows too (the application frame runs the skinned menu bar for them);
    // without the menu option nothing is.
    EXPECT_FALSE(frame->CQTKSkinObjectFrame::HandleSysCommand(SC_MOUSEMENU, 0));
    // Turning menu skinning on through SetSkinOptions affects the already attached frame, with no
    // new dialog.
    style.manager()->SetSkinOptions(QTK_SKIN_APPLY_DEFAULT);
    EXPECT_TRUE(frame->CQTKSkinObjectFrame::HandleSysCommand(SC_MOUSEMENU, 0));
    EXPECT_TRUE(frame->CQTKSkinObjectFrame::HandleSysCommand(SC_KEYMENU, 0));
    EXPECT_FALSE(frame->CQTKSkinObjectFrame::HandleSysCommand(SC_CLOSE, 0));
    // The dialog's skinned menu bar takes the keyboard menu (Escape, queued ahead, leaves it).
    TopCommands().clear();
    // Escape is queued first so the skinned menu bar finds it and leaves. SC_KEYMENU is taken by
    // the frame and never reaches MenuDialogProc.
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageW(dialog, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_TRUE(TopCommands().empty());
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, WithoutFrameSkinningNonClientMessagesPassBy)
{
    FrameStyle style(QTK_SKIN_APPLY_DEFAULT & ~QTK_SKIN_APPLY_FRAME);
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80, {});
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    ASSERT_NE(nullptr, frame);
    // With frame skinning off, every one of these non-client and print messages is ignored by the
    // frame, while control colours are still handled.
    for (UINT message : {(UINT)WM_NCCALCSIZE, (UINT)WM_NCHITTEST, (UINT)WM_NCPAINT, (UINT)WM_NCACTIVATE,
                         (UINT)WM_NCMOUSEMOVE, (UINT)WM_NCLBUTTONDOWN, (UINT)WM_PRINT, (UINT)WM_WINDOWPOSCHANGED})
        EXPECT_TRUE(frame->IgnoresMessage(message)) << message;
    EXPECT_FALSE(frame->IgnoresMessage(WM_CTLCOLORSTATIC));
    // No skinned borders were reserved and no region was set.
    EXPECT_FALSE(frame->m_bRegionSet);
    RECT window = {}, client = {};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    RECT expected = client;
    // The window has exactly the system's size for its client area and style, so no skinned
    // borders were reserved.
    AdjustWindowRectEx(&expected, GetWindowLongW(dialog, GWL_STYLE), FALSE, GetWindowLongW(dialog, GWL_EXSTYLE));
    EXPECT_EQ(expected.right - expected.left, window.right - window.left);
    DestroyWindow(dialog);
}

TEST(FrameObjectTest, AlphaCaptionCornersOfToolWindowsAreCutFromTheRegion)
{
    FrameStyle style;
    HWND tool = CreateTemplateDialog(kDialog, WS_EX_TOOLWINDOW, 150, 80, {});
    RECT window = {};
    GetWindowRect(tool, &window);
    const int W = window.right - window.left;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(tool, region));
    // Both top corners of the tool window are cut from the region, while (3,0) and the caption's
    // middle stay in.
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, W - 1, 0));
    EXPECT_TRUE(PtInRegion(region, 3, 0));
    EXPECT_TRUE(PtInRegion(region, W / 2, 5));
    DeleteObject(region);
    DestroyWindow(tool);
}

TEST(FrameObjectTest, HotCaptionButtonStartsTheTrackingTimerAndLeavingClearsIt)
{
    FrameStyle style;
    HWND dialog = CreateTemplateDialog(kDialog, 0, 150, 80, {});
    ShowWindow(dialog, SW_SHOWNA);
    CQTKSkinObjectFrame* frame = FrameOf(style.manager(), dialog);
    RepaintFrame(dialog);
    ASSERT_EQ(1u, frame->m_arrButtons.size());
    const POINT close = FrameToScreen(dialog, Centre(frame->m_arrButtons[0]->m_rc));
    SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
    // HandleNcMouseMove takes screen coordinates and returns TRUE when it makes the close button
    // hot.
    EXPECT_TRUE(frame->HandleNcMouseMove(close.x, close.y));
    EXPECT_EQ(frame->m_arrButtons[0], frame->m_pHotButton);
    // The hot button is drawn in its hot state.
    auto canvas = PrintWindowToCanvas(dialog, PRF_NONCLIENT);
    EXPECT_EQ(CaptionButtonColor(kClose, 2),
              canvas->at(Centre(frame->m_arrButtons[0]->m_rc).x, Centre(frame->m_arrButtons[0]->m_rc).y));
    // The timer runs while the button is hot; the cursor outside the window ends it.
    SetCursorPos(close.x + 500, close.y + 500);
    const DWORD start = GetTickCount();
    while (frame->m_pHotButton && GetTickCount() - start < 2000)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
    EXPECT_EQ(nullptr, frame->m_pHotButton);
    // KillTimer returning FALSE shows the timer had already been stopped once the hot button
    // cleared.
    EXPECT_FALSE(KillTimer(dialog, QTK_FRAME_TIMER_HOT));
    DestroyWindow(dialog);
}
