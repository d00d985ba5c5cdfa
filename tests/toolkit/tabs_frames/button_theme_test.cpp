// The base button theme: the classic push-button frames, the visual-style part states (recorded
// from the wrapper's table), the content layout of image and caption, the glyph, label and caption
// rectangles, check boxes, group boxes and labels; the visual-style parts kept as pictures
// against the engine's own drawing, and what drops them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "button_test_support.h"
#include "tests/common/screen_shots.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/tabs_frames/button_theme.h"
#include "toolkit/tabs_frames/button_themes.h"
#include "toolkit/tabs_frames/kept_style_parts.h"

namespace
{
// A button whose check state a test sets (two-state boxes cannot hold state 2).
struct StateButton : CQTKButton
{
    // -1 keeps the real check state, while 0, 1 or 2 force what the theme reads, so even a
    // two-state box can report state 2.
    int check = -1;
    int GetChecked() override { return check >= 0 ? check : CQTKButton::GetChecked(); }
};

// Renders a button as painting would, with the window's font selected.
struct FontDC
{
    // Selects the button's own font, or DEFAULT_GUI_FONT when WM_GETFONT gives null, so
    // measurements match the painted text. The object it replaces is kept in old for the
    // destructor.
    explicit FontDC(HWND button, int width = 200, int height = 60) : canvas(width, height)
    {
        HFONT font = reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0));
        old = ::SelectObject(canvas.dc(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    }
    ~FontDC() { ::SelectObject(canvas.dc(), old); }
    CDC* dc() { return CDC::FromHandle(canvas.dc()); }
    // DT_CALCRECT only measures, giving one line's extent in the selected font; the tests use
    // Measure(L" ").cy as the line height.
    SIZE Measure(LPCWSTR text)
    {
        RECT rc = {0, 0, 0, 0};
        ::DrawTextW(canvas.dc(), text, -1, &rc, DT_SINGLELINE | DT_CALCRECT);
        SIZE size = {rc.right - rc.left, rc.bottom - rc.top};
        return size;
    }
    DibCanvas canvas;
    HGDIOBJ old;
};

// A standalone button of a known client size inside the dialog, owned by the test.
struct LooseButton
{
    // Every loose button gets control id 500 and the dialog's font. Subclassing comes before
    // SetThemeById, so the theme is set on the subclassed object.
    LooseButton(HWND parent, DWORD style, int cx, int cy, LPCWSTR text, int themeId = 8)
    {
        hwnd = ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | style, 0, 0, cx, cy, parent,
                                 reinterpret_cast<HMENU>(500), nullptr, nullptr);
        ::SendMessageW(hwnd, WM_SETFONT, ::SendMessageW(parent, WM_GETFONT, 0, 0), FALSE);
        button.SubclassWindow(hwnd);
        button.SetThemeById(themeId);
    }
    // The destructor body runs before the member button is destroyed, so the window goes while its
    // subclass object still exists.
    ~LooseButton() { ::DestroyWindow(hwnd); }
    HWND hwnd;
    StateButton button;
};

struct Recorded
{
    // The part and state passed to one DrawThemeBackground call; the tests compare only the first
    // record.
    int part, state;
};
std::vector<Recorded> g_drawn;
// Has the signature of DrawThemeBackground; it records the call and returns S_OK without drawing.
HRESULT WINAPI RecordDrawThemeBackground(HTHEME, HDC, int part, int state, const RECT*, const RECT*)
{
    g_drawn.push_back({part, state});
    return S_OK;
}

// The wrapper of the button's theme draws into the record instead of drawing (a private table,
// so that no other wrapper is touched).
void RecordThemeDrawing(CQTKButton& button)
{
    CQTKWinThemeWrapper* wrapper = button.GetButtonTheme()->GetThemeWrapper();
    // The private table keeps the change local to this wrapper; entry 0 then receives the
    // recorder.
    wrapper->CreatePrivateTable();
    wrapper->SetTableEntry(0, reinterpret_cast<void*>(&RecordDrawThemeBackground));
    // Cleared after installing, so only paints from here on are recorded.
    g_drawn.clear();
}
}  // namespace

TEST(ButtonTheme, ClassicPushButtonFramesSwapWhenDown)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // light is the button face; the expected colours below place it on the inner top and left
    // edges of a button that is up.
    const COLORREF hi = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_3DDKSHADOW),
                   shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNFACE);
    // outer and inner hold the expected colours at the midpoints of the top, left, bottom and
    // right edges.
    struct Case {
        const char* name;
        WORD id;
        std::function<void(CQTKButton&)> state;
        // top, left, bottom, right of the outer frame; then of the inner frame
        COLORREF outer[4], inner[4];
        int inset;   // where the outer frame starts
    } cases[] = {
        {"normal", kPush, [](CQTKButton&) {}, {hi, hi, dark, dark}, {light, light, shadow, shadow}, 0},
        {"pushed", kPush, [](CQTKButton& b) { b.m_nPushState = 1; }, {dark, dark, hi, hi},
         {shadow, shadow, light, light}, 0},
        {"checked", kPush, [](CQTKButton& b) { b.m_bChecked = TRUE; }, {dark, dark, hi, hi},
         {shadow, shadow, light, light}, 0},
        {"default", kDefault, [](CQTKButton&) {}, {hi, hi, dark, dark}, {light, light, shadow, shadow}, 1},
    };
    for (const Case& c : cases) {
        CQTKButton& button = dialog.button(c.id);
        // All cases share the dialog's buttons, so push and check state are reset before each case
        // and again after it.
        button.m_nPushState = 0;
        button.m_bChecked = FALSE;
        c.state(button);
        auto canvas = PrintButton(button.m_hWnd);
        const int w = canvas->width(), h = canvas->height(), i = c.inset;
        // The default button has an extra dark frame around everything, so its other frames sit
        // one pixel further in.
        if (i) {
            EXPECT_EQ(dark, canvas->At(w / 2, 0)) << c.name << ": the default button's extra frame";
            EXPECT_EQ(dark, canvas->At(0, h / 2)) << c.name;
        }
        // Example with w = 100, h = 24 and i = 0: the outer probes are (50,0), (0,12), (50,23) and
        // (99,12), and the inner ones sit one pixel further in.
        const POINT outer[4] = {{w / 2, i}, {i, h / 2}, {w / 2, h - 1 - i}, {w - 1 - i, h / 2}};
        const POINT inner[4] = {{w / 2, i + 1}, {i + 1, h / 2}, {w / 2, h - 2 - i}, {w - 2 - i, h / 2}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c.outer[k], canvas->At(outer[k].x, outer[k].y)) << c.name << " outer " << k;
            EXPECT_EQ(c.inner[k], canvas->At(inner[k].x, inner[k].y)) << c.name << " inner " << k;
        }
        button.m_nPushState = 0;
        button.m_bChecked = FALSE;
    }
}

TEST(ButtonTheme, AFlatStyleButtonWithOnlyTheFocusShowsNoFaceButItsContent)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // The green brush answered for WM_CTLCOLORBTN shows wherever the flat button paints nothing.
    dialog.ctlColorBrush = ::CreateSolidBrush(RGB(0, 200, 0));
    CQTKButton& button = dialog.button(kPush);
    ASSERT_TRUE(button.SetIcon(16, 16, L"BTNICON"));
    ::SetFocus(button.m_hWnd);
    ::SendMessageW(button.m_hWnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    // Clearing the UI-state flags lets the focus rectangle be drawn; the assertion confirms that
    // the button holds the focus.
    ASSERT_EQ(button.m_hWnd, ::GetFocus());
    button.SetFlatStyle(TRUE);
    auto canvas = PrintButton(button.m_hWnd);
    const int w = canvas->width(), h = canvas->height();
    EXPECT_EQ(RGB(0, 200, 0), canvas->At(0, h / 2)) << "no frame: the parent's brush shows";
    EXPECT_EQ(RGB(0, 200, 0), canvas->At(w / 2, 1));

    FontDC dc(button.m_hWnd);
    RECT text = {}, image = {};
    // The theme's own layout says where the image and the caption belong; the format is not needed
    // here.
    button.GetButtonTheme()->CalcContentRects(dc.dc(), &button, &text, nullptr, &image);
    // Expects red at the middle of the 16 x 16 image.
    EXPECT_EQ(RGB(255, 0, 0), canvas->At(image.left + 8, image.top + 8)) << "the image";
    bool caption = false;
    // Any non-green pixel inside the caption rectangle counts as caption.
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            caption = caption || canvas->At(x, y) != RGB(0, 200, 0);
    EXPECT_TRUE(caption) << "the caption";
    // The focus rectangle: dotted, inset by the focus inset.
    const int inset = button.GetButtonTheme()->m_nFocusInset;
    // Scans the row at the focus inset, between the two insets; more than two non-green pixels
    // there count as the dotted line.
    int dots = 0;
    for (int x = inset; x < w - inset; ++x)
        dots += canvas->At(x, inset) != RGB(0, 200, 0);
    EXPECT_GT(dots, 2) << "the focus rectangle";
    ::DeleteObject(dialog.ctlColorBrush);
    dialog.ctlColorBrush = nullptr;
}

TEST(ButtonTheme, VisualStyleStatesOfPushButtonsAndGlyphs)
{
    // Theme 0 draws with the visual style, which the assertion in the loop checks for each button.
    ButtonDialog dialog(0);
    ASSERT_NE(nullptr, dialog.hwnd());
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(StateButton&)> state;
        BOOL toolbarLook;
        int part, expected;
    } cases[] = {
        {"push normal", BS_PUSHBUTTON, [](StateButton&) {}, FALSE, 1, 1},
        {"push disabled", BS_PUSHBUTTON, [](StateButton& b) { ::EnableWindow(b.m_hWnd, FALSE); }, FALSE, 1, 4},
        {"push pushed", BS_PUSHBUTTON, [](StateButton& b) { b.m_nPushState = 1; }, FALSE, 1, 3},
        {"push hot", BS_PUSHBUTTON, [](StateButton& b) { b.m_bHot = TRUE; }, FALSE, 1, 2},
        {"push checked", BS_PUSHBUTTON, [](StateButton& b) { b.check = 1; }, FALSE, 1, 3},
        {"default", BS_DEFPUSHBUTTON, [](StateButton&) {}, FALSE, 1, 5},
        {"default, toolbar look", BS_DEFPUSHBUTTON, [](StateButton&) {}, TRUE, 1, 1},
        {"check box", BS_AUTOCHECKBOX, [](StateButton&) {}, FALSE, 3, 1},
        {"check box checked", BS_AUTOCHECKBOX, [](StateButton& b) { b.check = 1; }, FALSE, 3, 5},
        {"check box hot, checked", BS_AUTOCHECKBOX, [](StateButton& b) { b.m_bHot = TRUE, b.check = 1; }, FALSE, 3, 6},
        {"plain box in state 2", BS_AUTOCHECKBOX, [](StateButton& b) { b.check = 2; }, FALSE, 3, 5},
        {"3-state box in state 2", BS_AUTO3STATE, [](StateButton& b) { b.check = 2; }, FALSE, 3, 9},
        {"3-state pushed, state 2", BS_AUTO3STATE, [](StateButton& b) { b.m_nPushState = 1, b.check = 2; }, FALSE, 3,
         11},
        {"check box disabled", BS_AUTOCHECKBOX, [](StateButton& b) { ::EnableWindow(b.m_hWnd, FALSE); }, FALSE, 3, 4},
        {"radio", BS_AUTORADIOBUTTON, [](StateButton&) {}, FALSE, 2, 1},
        {"radio checked, pushed", BS_AUTORADIOBUTTON, [](StateButton& b) { b.check = 1, b.m_nPushState = 1; },
         FALSE, 2, 7},
    };
    for (const Case& c : cases) {
        // A fresh button for each case keeps a disabled window or a forced state from carrying
        // over to the next case.
        LooseButton loose(dialog.hwnd(), c.style, 120, 30, L"Text", 0);
        ASSERT_TRUE(loose.button.GetButtonTheme()->UsesVisualStyle(&loose.button)) << "Wine's style is active";
        // With the toolbar look, the default button reports state 1 instead of 5, as the matching
        // case expects.
        loose.button.GetButtonTheme()->m_bToolbarLook = c.toolbarLook;
        c.state(loose.button);
        // Recording starts after the state is set, and the part and state of the first call are
        // compared.
        RecordThemeDrawing(loose.button);
        PrintButton(loose.hwnd);
        ASSERT_FALSE(g_drawn.empty()) << c.name;
        EXPECT_EQ(c.part, g_drawn.front().part) << c.name;
        EXPECT_EQ(c.expected, g_drawn.front().state) << c.name;
    }
}

TEST(ButtonTheme, ContentRectanglesOfImageAndCaption)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // Classic theme; a border gap of 4 makes the content rectangle (4, 4, 116, 36).
    LooseButton loose(dialog.hwnd(), BS_PUSHBUTTON, 120, 40, L"Ab");
    CQTKButton& button = loose.button;
    ASSERT_TRUE(button.SetIcon(16, 16, L"BTNICON"));
    button.SetBorderGap(4);
    button.SetImageGap(3);
    FontDC dc(loose.hwnd);
    // The caption is measured in the button's font, as CalcContentRects measures it.
    const SIZE t = dc.Measure(L"Ab");
    const int tw = t.cx, th = t.cy;
    // Content rectangle (4, 4, 116, 36); image 16 x 16, gap 3.
    const DWORD centre = BS_CENTER | BS_VCENTER;
    struct Case {
        const char* name;
        // relation is 0 for independent, 1 for above, 2 for below, 3 for before and 4 for after,
        // as the case names and the check after the loop show.
        int relation;
        DWORD imageAlign;
        const wchar_t* caption;
        RECT image, text;
    } cases[] = {
        {"independent, centred", 0, centre, L"Ab", {52, 12, 68, 28},
         {(120 - tw) / 2, (40 - th) / 2, (120 - tw) / 2 + tw, (40 - th) / 2 + th}},
        {"independent, right bottom", 0, BS_RIGHT | BS_BOTTOM, L"Ab", {100, 20, 116, 36},
         {(120 - tw) / 2, (40 - th) / 2, (120 - tw) / 2 + tw, (40 - th) / 2 + th}},
        {"before, centred", 3, centre, L"Ab",
         {(120 - tw - 19) / 2, 12, (120 - tw - 19) / 2 + 19, 28},
         {std::max((120 - tw) / 2, (120 - tw - 19) / 2 + 19), (40 - th) / 2,
          std::max((120 - tw) / 2, (120 - tw - 19) / 2 + 19) + tw, (40 - th) / 2 + th}},
        {"before, left", 3, BS_LEFT | BS_VCENTER, L"Ab", {4, 12, 23, 28},
         {std::max((120 - tw) / 2, 23), (40 - th) / 2, std::max((120 - tw) / 2, 23) + tw, (40 - th) / 2 + th}},
        {"before, empty caption, left", 3, BS_LEFT | BS_VCENTER, L"", {4, 12, 20, 28}, {60, 20, 60, 20}},
        {"before, empty caption, right", 3, BS_RIGHT | BS_TOP, L"", {100, 4, 116, 20}, {60, 20, 60, 20}},
        {"above, centred", 1, centre, L"Ab",
         {52, (40 - th - 19) / 2, 68, (40 - th - 19) / 2 + 19},
         {(120 - tw) / 2, std::max((40 - th) / 2, (40 - th - 19) / 2 + 19), (120 - tw) / 2 + tw,
          std::max((40 - th) / 2, (40 - th - 19) / 2 + 19) + th}},
        {"after, centred", 4, centre, L"Ab",
         {(120 + tw - 19) / 2 + 3, 12, (120 + tw - 19) / 2 + 3 + 19, 28},
         {(120 + tw - 19) / 2 - tw, (40 - th) / 2, (120 + tw - 19) / 2, (40 - th) / 2 + th}},
    };
    // Worked numbers with tw = 14. In "before, centred", image plus gap (19) and text form one
    // block: the image runs from (120 - 14 - 19) / 2 = 43 to 62, and the text starts at max(53,
    // 62) = 62. With an empty caption the image drops the gap (4 to 20), and the text rectangle
    // collapses to the content centre (60, 20).
    for (const Case& c : cases) {
        ::SetWindowTextW(loose.hwnd, c.caption);
        button.SetTextImageRelation(c.relation);
        button.SetImageAlignment(c.imageAlign);
        RECT text = {}, image = {};
        UINT format = 0;
        // One call gives the image, the text and the format; the format must be DT_SINGLELINE |
        // DT_CENTER in every case.
        button.GetButtonTheme()->CalcContentRects(dc.dc(), &button, &text, &format, &image);
        EXPECT_TRUE(::EqualRect(&c.image, &image))
            << c.name << ": image " << image.left << "," << image.top << "," << image.right << "," << image.bottom;
        EXPECT_TRUE(::EqualRect(&c.text, &text))
            << c.name << ": text " << text.left << "," << text.top << "," << text.right << "," << text.bottom;
        EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE | DT_CENTER), format) << c.name;
    }
    // Relation 2 (below): the caption moves up so that the image fits under it.
    ::SetWindowTextW(loose.hwnd, L"Ab");
    button.SetTextImageRelation(2);
    button.SetImageAlignment(centre);
    RECT text = {}, image = {};
    button.GetButtonTheme()->CalcContentRects(dc.dc(), &button, &text, nullptr, &image);
    // Text and image stack around the content's vertical centre. With th = 13, below = (40 + 13 -
    // 19) / 2 = 17, so the image starts at 20 and the text at 4, ending at 17, which leaves the
    // gap of 3.
    const int below = (4 + 36 + th - 19) / 2;
    EXPECT_EQ(below + 3, image.top);
    EXPECT_EQ(below - th, text.top);
    EXPECT_LE(text.bottom + 3, image.top);

    // Multi-line and right-to-left reading choose the format.
    ::SetWindowLongW(loose.hwnd, GWL_STYLE, ::GetWindowLongW(loose.hwnd, GWL_STYLE) | BS_MULTILINE);
    ::SetWindowLongW(loose.hwnd, GWL_EXSTYLE, ::GetWindowLongW(loose.hwnd, GWL_EXSTYLE) | WS_EX_RTLREADING);
    // Only the format is wanted, so null text and image pointers are passed.
    UINT format = 0;
    button.GetButtonTheme()->CalcContentRects(dc.dc(), &button, nullptr, &format, nullptr);
    EXPECT_EQ(static_cast<UINT>(DT_WORDBREAK | DT_EDITCONTROL | DT_RTLREADING | DT_CENTER), format);
}

TEST(ButtonTheme, TheArrowIsCentredWhenTheButtonHasNeitherCaptionNorImage)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // 100 x 30 with a border gap of 4 gives the content rectangle (4, 4, 96, 26).
    LooseButton loose(dialog.hwnd(), BS_PUSHBUTTON, 100, 30, L"Menu");
    loose.button.SetPushButtonStyle(1);
    loose.button.SetBorderGap(4);
    CQTKButtonTheme* probe = loose.button.GetButtonTheme();
    RECT part = {}, arrow = {};
    // With a caption, the arrow part takes the rightmost 16 pixels: left = 96 - 16 = 80.
    probe->CalcDropDownRects(&loose.button, FALSE, part, arrow);
    EXPECT_EQ(96 - 16, part.left) << "with a caption the arrow keeps to the right";
    ::SetWindowTextW(loose.hwnd, L"");
    // Without caption or image, the part covers the whole content, and the 16-wide arrow centres
    // on (50, 15): left 42, top 7.
    probe->CalcDropDownRects(&loose.button, FALSE, part, arrow);
    const RECT content = {4, 4, 96, 26};
    EXPECT_TRUE(::EqualRect(&content, &part));
    EXPECT_EQ(50 - 8, arrow.left);
    EXPECT_EQ(15 - 8, arrow.top);
    EXPECT_EQ(16, arrow.right - arrow.left);
}

TEST(ButtonTheme, PushedContentMovesOnlyWithoutTheVisualStyle)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // shift is the expected offset of the pushed image in both directions; only the classic theme
    // 8 moves it.
    struct Case {
        int themeId;
        int pushState;
        int shift;
    } cases[] = {{8, 0, 0}, {8, 1, 1}, {0, 0, 0}, {0, 1, 0}, {4, 1, 0} /* Office XP never moves it */};
    for (const Case& c : cases) {
        // With an empty caption the icon sits alone at the centre: (60 - 16) / 2 = 22 and (30 -
        // 16) / 2 = 7.
        LooseButton loose(dialog.hwnd(), BS_PUSHBUTTON, 60, 30, L"", c.themeId);
        ASSERT_TRUE(loose.button.SetIcon(16, 16, L"BTNICON"));
        loose.button.m_nPushState = c.pushState;
        auto canvas = PrintButton(loose.hwnd);
        // The image sits centred at (22, 7); its first red pixel shows the shift.
        const int x = 22 + c.shift, y = 7 + c.shift;
        EXPECT_EQ(RGB(255, 0, 0), canvas->At(x, y)) << c.themeId << "/" << c.pushState;
        // The pixel up and to the left of the shifted corner must not be red, which tells a shift
        // of 1 apart from an image that stayed at (22, 7).
        if (c.shift) {
            EXPECT_NE(RGB(255, 0, 0), canvas->At(x - 1, y - 1)) << c.themeId;
        }
    }
}

TEST(ButtonTheme, GlyphLabelCaptionAndFrameRectangles)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // Edge and border metrics come from the system, so the expected rectangles are built from
    // them.
    const int ex = ::GetSystemMetrics(SM_CXEDGE), ey = ::GetSystemMetrics(SM_CYEDGE),
              bx = ::GetSystemMetrics(SM_CXBORDER);
    struct Case {
        const char* name;
        DWORD style;
        int groupStyle;
        int part;
        // expected receives the size of one space, used as the line height, and the size of the
        // caption without its prefix marker.
        std::function<RECT(SIZE space, SIZE caption)> expected;
    } cases[] = {
        {"check glyph", BS_AUTOCHECKBOX, 0, 1, [](SIZE, SIZE) { return RECT{0, 13, 13, 26}; }},
        {"check glyph, text left", BS_AUTOCHECKBOX | BS_LEFTTEXT, 0, 1,
         [](SIZE, SIZE) { return RECT{107, 13, 120, 26}; }},
        {"check glyph, top", BS_AUTOCHECKBOX | BS_TOP, 0, 1,
         [](SIZE s, SIZE) {
             // Example with s.cy = 13: line = 13 + 3 = 16, so top = (16 - 13) / 2 = 1.
             const int line = s.cy + s.cy / 4, top = (line - 13) / 2;
             return RECT{0, top, 13, top + 13};
         }},
        {"check glyph, bottom", BS_AUTOCHECKBOX | BS_BOTTOM, 0, 1,
         [](SIZE s, SIZE) {
             // The same line of 16 at the bottom of 40 pixels gives top = 40 - 16 + 1 = 25.
             const int line = s.cy + s.cy / 4, top = 40 - line + (line - 13) / 2;
             return RECT{0, top, 13, top + 13};
         }},
        {"radio glyph", BS_AUTORADIOBUTTON, 0, 2, [](SIZE, SIZE) { return RECT{0, 13, 13, 26}; }},
        {"check label", BS_AUTOCHECKBOX, 0, 3, [](SIZE, SIZE) { return RECT{16, 0, 120, 40}; }},
        {"check label, text left", BS_AUTOCHECKBOX | BS_LEFTTEXT, 0, 3, [](SIZE, SIZE) { return RECT{0, 0, 104, 40}; }},
        {"radio label", BS_AUTORADIOBUTTON, 0, 4, [](SIZE, SIZE) { return RECT{16, 0, 120, 40}; }},
        {"group caption", BS_GROUPBOX, 0, 5,
         [=](SIZE, SIZE c) { return RECT{8 + bx, 0, 8 + bx + c.cx + 2 * ex, c.cy}; }},
        {"group caption, right", BS_GROUPBOX | BS_RIGHT, 0, 5,
         [=](SIZE, SIZE c) { return RECT{120 - 6 - bx - c.cx - 2 * ex, 0, 120 - 6 - bx, c.cy}; }},
        {"group caption, centre goes right", BS_GROUPBOX | BS_CENTER, 0, 5,
         [=](SIZE, SIZE c) { return RECT{120 - 6 - bx - c.cx - 2 * ex, 0, 120 - 6 - bx, c.cy}; }},
        {"header caption", BS_GROUPBOX, 1, 5, [=](SIZE, SIZE c) { return RECT{0, 0, c.cx + 2 * ex, c.cy}; }},
        {"header caption, right", BS_GROUPBOX | BS_RIGHT, 1, 5,
         [=](SIZE, SIZE c) { return RECT{120 - c.cx - 2 * ex, 0, 120, c.cy}; }},
        {"group frame", BS_GROUPBOX, 0, 6, [](SIZE s, SIZE) { return RECT{0, s.cy / 2, 120, 40}; }},
        {"push content", BS_PUSHBUTTON, 0, 7, [=](SIZE, SIZE) { return RECT{ex, ey, 120 - ex, 40 - ey}; }},
        {"other part", BS_PUSHBUTTON, 0, 9, [](SIZE, SIZE) { return RECT{0, 0, 120, 40}; }},
    };
    // Glyphs centred in 40 pixels start at (40 - 13) / 2 = 13, hence the fixed rows 13 to 26.
    for (const Case& c : cases) {
        LooseButton loose(dialog.hwnd(), c.style, 120, 40, L"Gr&oup");
        // Group box style 0 everywhere except the header captions, which use 1.
        loose.button.SetGroupBoxStyle(c.groupStyle);
        FontDC dc(loose.hwnd);
        RECT rc = {};
        loose.button.GetButtonTheme()->CalcRect(dc.dc(), &loose.button, &rc, c.part);
        const RECT expected = c.expected(dc.Measure(L" "), dc.Measure(L"Group"));
        EXPECT_TRUE(::EqualRect(&expected, &rc)) << c.name << ": " << rc.left << "," << rc.top << "," << rc.right
                                                 << "," << rc.bottom << " expected " << expected.left << ","
                                                 << expected.top << "," << expected.right << "," << expected.bottom;
    }
    // A caption made only of the prefix marker leaves no text to measure.
    LooseButton empty(dialog.hwnd(), BS_GROUPBOX, 120, 40, L"&");
    FontDC dc(empty.hwnd);
    RECT rc = {1, 1, 1, 1};
    empty.button.GetButtonTheme()->CalcRect(dc.dc(), &empty.button, &rc, 5);
    EXPECT_TRUE(::IsRectEmpty(&rc)) << "a caption of markers only has no rectangle";
}

TEST(ButtonTheme, ClassicCheckBoxesDrawTheMixedGlyphOnlyForThreeStateBoxes)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    // Each render destroys its button when the lambda returns, while the canvas it returns stays
    // with the caller.
    auto render = [&](DWORD style, int check) {
        LooseButton loose(dialog.hwnd(), style, 80, 20, L"");
        loose.button.check = check;
        return PrintButton(loose.hwnd);
    };
    // check forces the state read by the theme, so a two-state box can be asked to draw state 2.
    auto plainChecked = render(BS_AUTOCHECKBOX, 1), plainMixed = render(BS_AUTOCHECKBOX, 2);
    auto threeChecked = render(BS_AUTO3STATE, 1), threeMixed = render(BS_AUTO3STATE, 2);
    auto unchecked = render(BS_AUTOCHECKBOX, 0);
    EXPECT_TRUE(SamePixels(*plainChecked, *plainMixed)) << "a plain box in state 2 draws as checked";
    EXPECT_TRUE(SamePixels(*plainChecked, *threeChecked));
    EXPECT_FALSE(SamePixels(*threeChecked, *threeMixed)) << "the mixed glyph";
    EXPECT_FALSE(SamePixels(*unchecked, *plainChecked));
}

TEST(ButtonTheme, GroupBoxStyles)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& group = dialog.button(kGroup);
    const COLORREF fill = RGB(7, 8, 9), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    FontDC dc(group.m_hWnd);
    // The frame's top line runs half a line below the top, through the middle of the caption.
    const int frameTop = dc.Measure(L" ").cy / 2;

    // Style 2 draws nothing, style 1 only the header line and style 0 the full frame, as the
    // checks below show.
    group.SetGroupBoxStyle(2);
    auto nothing = PrintButton(group.m_hWnd, fill);
    DibCanvas untouched(nothing->width(), nothing->height(), fill);
    EXPECT_TRUE(SamePixels(untouched, *nothing)) << "style 2 paints nothing, not even the caption";

    group.SetGroupBoxStyle(1);
    auto header = PrintButton(group.m_hWnd, fill);
    const int w = header->width(), h = header->height();
    // Probes near the right end of the top line, away from the caption.
    EXPECT_EQ(shadow, header->At(w - 10, frameTop)) << "the header line";
    EXPECT_EQ(fill, header->At(0, h / 2)) << "no side";
    EXPECT_EQ(fill, header->At(w / 2, h - 1)) << "no bottom";

    group.SetGroupBoxStyle(0);
    auto frame = PrintButton(group.m_hWnd, fill);
    EXPECT_EQ(shadow, frame->At(w - 10, frameTop));
    EXPECT_EQ(shadow, frame->At(0, h / 2));
    EXPECT_NE(fill, frame->At(w / 2, h - 1));
    // The caption's place is cut out of the frame.
    RECT caption = {};
    group.GetButtonTheme()->CalcRect(dc.dc(), &group, &caption, 5);
    // A point on the top line just inside the left end of the caption's gap must keep the fill
    // colour.
    EXPECT_EQ(fill, frame->At(caption.left - ::GetSystemMetrics(SM_CXEDGE) + 1, frameTop));
}

namespace
{
// The window's pixels as its last paints left them, read through its own DC (under Wine that reads
// the window's surface, which reaches the screen only at the next flush), without making anything
// repaint.
screen_shots::Shot PaintedPixelsOf(HWND window)
{
    // GetWindowDC covers the non-client area as well, so the client rectangle is set to the full
    // window size.
    screen_shots::Shot shot;
    ::GetWindowRect(window, &shot.window);
    shot.width = shot.window.right - shot.window.left;
    shot.height = shot.window.bottom - shot.window.top;
    shot.client = {0, 0, shot.width, shot.height};
    DibCanvas canvas(shot.width, shot.height);
    HDC dc = ::GetWindowDC(window);
    ::BitBlt(canvas.dc(), 0, 0, shot.width, shot.height, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(window, dc);
    ::GdiFlush();
    // Pixels are stored row by row, from top to bottom.
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(canvas.At(x, y));
    return shot;
}

int DifferingPixels(const screen_shots::Shot& a, const screen_shots::Shot& b)
{
    // Returns -1 when the sizes differ, which fails any EXPECT_EQ(0, ...).
    if (a.width != b.width || a.height != b.height)
        return -1;
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i];
    return differing;
}
}  // namespace

// A group box paints straight onto the screen without clearing its inside, so that the controls
// in it stay. Repainted alone (its caption or state changed, or the dialog repainted without
// erasing), it must show the picture of its first paint: the visual style blends its frame's
// corners over what lies beneath, which after the first paint is that frame itself. Also mirrored,
// and under a parent whose button brush is not its own background. The check box inside keeps its
// pixels through every repaint.
TEST(ButtonTheme, AGroupBoxRepaintedAloneShowsTheSamePixelsEachTime)
{
    // One brush serves the tinted case and is deleted after the loop.
    HBRUSH tinted = ::CreateSolidBrush(RGB(200, 180, 120));
    struct Case {
        int themeId;
        bool mirrored;
        HBRUSH brush;
        bool large;   // a box around a whole page
    } cases[] = {{0, false, nullptr, false}, {0, true, nullptr, false}, {0, false, tinted, false},
                 {0, false, nullptr, true},  {8, false, nullptr, false}, {2, false, nullptr, false},
                 {12, false, nullptr, false}};
    for (const Case& c : cases) {
        const int themeId = c.themeId;
        ButtonDialog dialog(themeId);
        ASSERT_NE(nullptr, dialog.hwnd());
        dialog.ctlColorBrush = c.brush;
        // Grows the dialog to 760 x 600 and the group box to 720 x 520.
        if (c.large) {
            ::SetWindowPos(dialog.hwnd(), nullptr, 0, 0, 760, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowPos(dialog.item(kGroup), nullptr, 4, 4, 720, 520, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        CQTKButton& group = dialog.button(kGroup);
        if (c.mirrored)
            ::SetWindowLongW(group.m_hWnd, GWL_EXSTYLE, ::GetWindowLongW(group.m_hWnd, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
        // The group's screen rectangle, mapped into dialog client coordinates, places the check
        // box 20 right and 18 down inside it.
        RECT box = {};
        ::GetWindowRect(group.m_hWnd, &box);
        ::MapWindowPoints(nullptr, dialog.hwnd(), reinterpret_cast<POINT*>(&box), 2);
        const HWND inside = ::CreateWindowExW(0, L"BUTTON", L"In", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                              box.left + 20, box.top + 18, 60, 14, dialog.hwnd(),
                                              reinterpret_cast<HMENU>(600), nullptr, nullptr);
        CQTKButton insideButton;
        insideButton.SubclassWindow(inside);
        insideButton.SetThemeById(themeId);
        ::RedrawWindow(dialog.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const screen_shots::Shot first = PaintedPixelsOf(group.m_hWnd);
        ASSERT_FALSE(first.empty());
        screen_shots::Shot last;
        // Four repaints without erasing; each must equal the first capture pixel for pixel.
        for (int i = 1; i <= 4; ++i) {
            ::InvalidateRect(group.m_hWnd, nullptr, FALSE);
            ::UpdateWindow(group.m_hWnd);
            last = PaintedPixelsOf(group.m_hWnd);
            EXPECT_EQ(0, DifferingPixels(first, last))
                << "theme " << themeId << (c.mirrored ? ", mirrored" : "") << (c.brush ? ", tinted brush" : "")
                << (c.large ? ", large" : "") << ", repaint " << i;
        }
        const std::wstring name = L"theme_" + std::to_wstring(themeId) + (c.mirrored ? L"_mirrored" : L"") +
                                  (c.brush ? L"_tinted" : L"") + (c.large ? L"_large" : L"");
        screen_shots::save(first, L"buttons", L"group_box", name + L"_first");
        screen_shots::save(last, L"buttons", L"group_box", name + L"_repainted");
        ::DestroyWindow(inside);
        // Clears the dialog's handle to the shared brush before the next case.
        dialog.ctlColorBrush = nullptr;
    }
    ::DeleteObject(tinted);
}

TEST(ButtonTheme, LabelsWithoutTheirBitmapOrIconDrawNothing)
{
    ButtonDialog dialog(8);
    ASSERT_NE(nullptr, dialog.hwnd());
    const COLORREF fill = RGB(0, 200, 0);
    // The green fill shows wherever the label paints nothing.
    dialog.ctlColorBrush = ::CreateSolidBrush(fill);
    struct Case {
        const char* name;
        DWORD extra;
        bool label;
    } cases[] = {{"text", 0, true}, {"bitmap, none set", BS_BITMAP, false}, {"icon, none set", BS_ICON, false}};
    for (const Case& c : cases) {
        // The focus is set and shown in every case. Even so, BS_BITMAP and BS_ICON with no image
        // set are expected to draw nothing to the right of x = 20, not even a focus rectangle.
        LooseButton loose(dialog.hwnd(), BS_AUTOCHECKBOX | c.extra, 100, 24, L"Label");
        ::SetFocus(loose.hwnd);
        ::SendMessageW(loose.hwnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        auto canvas = PrintButton(loose.hwnd);
        int changed = 0;
        // Columns from 20 on skip the check glyph at the left.
        for (int y = 0; y < canvas->height(); ++y)
            for (int x = 20; x < canvas->width(); ++x)
                changed += canvas->At(x, y) != fill;
        EXPECT_EQ(c.label, changed > 0) << c.name << ": " << changed << " pixels of label or focus";
    }
    ::DeleteObject(dialog.ctlColorBrush);
    dialog.ctlColorBrush = nullptr;
}

namespace
{
// The style engine as the tests see it: the real drawing, and after a simulated change of the
// system's theme the same drawing inverted, so that a picture kept from before the change shows.
BOOL g_restyled = FALSE;
// The real engine draws first. When g_restyled is set, DSTINVERT inverts the rectangle, so a
// picture kept from before differs from the new drawing.
HRESULT RestyledEngine(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect)
{
    const HRESULT result = pTheme->DrawThemeBackground(dc, part, state, rect, nullptr);
    if (g_restyled)
        ::PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
    return result;
}

// Puts the restyling engine in force for the scope and leaves the kept road on afterwards.
struct EngineScope
{
    // Saves the engine function in force, installs RestyledEngine and starts unrestyled; the
    // destructor puts the function back, turns keeping on and clears the restyle flag.
    EngineScope() : old(CQTKKeptStyleParts::s_pfnEngineDraw)
    {
        CQTKKeptStyleParts::s_pfnEngineDraw = &RestyledEngine;
        g_restyled = FALSE;
    }
    ~EngineScope()
    {
        CQTKKeptStyleParts::s_pfnEngineDraw = old;
        CQTKKeptStyleParts::s_bKeep = TRUE;
        g_restyled = FALSE;
    }
    CQTKKeptStyleParts::EngineDraw old;
};

std::unique_ptr<DibCanvas> PrintByRoad(HWND button, BOOL keep)
{
    // TRUE paints through the kept pictures and FALSE straight through the engine; the flag
    // returns to TRUE after each print.
    CQTKKeptStyleParts::s_bKeep = keep;
    auto canvas = PrintButton(button);
    CQTKKeptStyleParts::s_bKeep = TRUE;
    return canvas;
}

CQTKKeptStyleParts& KeptPartsOf(CQTKButton& button)
{
    return button.GetButtonTheme()->GetKeptStyleParts();
}
}  // namespace

// Every part and state the dialogs' visual-style buttons draw comes out of the kept picture pixel
// for pixel as the engine draws it, over the dialog's own background and over a brush of the
// parent's; after a theme change the kept road shows the new theme, not the old pictures.
TEST(ButtonTheme, KeptStylePartsPaintAsTheEngineDrawsThemAndFollowAThemeChange)
{
    // Installed before the dialog exists, so every paint of its buttons goes through
    // RestyledEngine.
    EngineScope engine;
    ButtonDialog dialog(0);
    ASSERT_NE(nullptr, dialog.hwnd());
    HBRUSH tinted = ::CreateSolidBrush(RGB(200, 180, 120));
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(StateButton&)> state;
    } cases[] = {
        {"push", BS_PUSHBUTTON, [](StateButton&) {}},
        {"push hot", BS_PUSHBUTTON, [](StateButton& b) { b.m_bHot = TRUE; }},
        {"push pushed", BS_PUSHBUTTON, [](StateButton& b) { b.m_nPushState = 1; }},
        {"push disabled", BS_PUSHBUTTON, [](StateButton& b) { ::EnableWindow(b.m_hWnd, FALSE); }},
        {"default", BS_DEFPUSHBUTTON, [](StateButton&) {}},
        {"check box", BS_AUTOCHECKBOX, [](StateButton&) {}},
        {"check box checked, hot", BS_AUTOCHECKBOX, [](StateButton& b) { b.check = 1, b.m_bHot = TRUE; }},
        {"3-state in state 2", BS_AUTO3STATE, [](StateButton& b) { b.check = 2; }},
        {"radio", BS_AUTORADIOBUTTON, [](StateButton&) {}},
        {"radio checked, disabled", BS_AUTORADIOBUTTON,
         [](StateButton& b) { b.check = 1, ::EnableWindow(b.m_hWnd, FALSE); }},
    };
    // The cases run twice: over the dialog's own background and over a tinted WM_CTLCOLORBTN
    // brush.
    for (HBRUSH brush : {HBRUSH(nullptr), tinted}) {
        dialog.ctlColorBrush = brush;
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (brush ? ", tinted brush" : "");
            LooseButton loose(dialog.hwnd(), c.style, 120, 30, L"Text", 0);
            ASSERT_TRUE(loose.button.GetButtonTheme()->UsesVisualStyle(&loose.button)) << "Wine's style is active";
            c.state(loose.button);
            CQTKKeptStyleParts& kept = KeptPartsOf(loose.button);
            // The first paint asks the engine and keeps its picture.
            PrintByRoad(loose.hwnd, TRUE);
            const LONG learned = kept.GetEngineDraws();
            // A second paint that adds no engine draw came from the kept picture; exactly one part
            // must be kept.
            auto fromKept = PrintByRoad(loose.hwnd, TRUE);
            EXPECT_EQ(learned, kept.GetEngineDraws()) << name << ": the second paint copies the kept part";
            EXPECT_EQ(1, kept.GetCount()) << name;
            // The engine's own drawing must match the kept one pixel for pixel.
            auto direct = PrintByRoad(loose.hwnd, FALSE);
            EXPECT_TRUE(SamePixels(*direct, *fromKept)) << name;

            // Inverting the engine's drawing and announcing a theme change must drop the kept
            // picture, so the kept road then shows the inverted drawing.
            g_restyled = TRUE;
            ::SendMessageW(loose.hwnd, WM_THEMECHANGED, 0, 0);
            auto keptAfter = PrintByRoad(loose.hwnd, TRUE);
            auto directAfter = PrintByRoad(loose.hwnd, FALSE);
            EXPECT_TRUE(SamePixels(*directAfter, *keptAfter)) << name << ": after the theme change";
            EXPECT_FALSE(SamePixels(*fromKept, *keptAfter)) << name << ": the new theme shows";
            // The restyle is undone and announced again, so no inverted picture stays kept for the
            // cases that follow.
            g_restyled = FALSE;
            ::SendMessageW(loose.hwnd, WM_THEMECHANGED, 0, 0);
        }
    }
    dialog.ctlColorBrush = nullptr;
    ::DeleteObject(tinted);
}

// Over a brush that is not one colour the kept picture would show wrong corners: the engine draws
// every time, and only the kept parts of buttons over plain colours are taken.
TEST(ButtonTheme, PartsOverAPatternBrushAreDrawnByTheEngineEveryTime)
{
    ButtonDialog dialog(0);
    ASSERT_NE(nullptr, dialog.hwnd());
    // A hatch brush is not one colour, so nothing may be kept over it.
    HBRUSH hatched = ::CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
    dialog.ctlColorBrush = hatched;
    LooseButton loose(dialog.hwnd(), BS_PUSHBUTTON, 120, 30, L"Text", 0);
    CQTKKeptStyleParts& kept = KeptPartsOf(loose.button);
    const LONG before = kept.GetEngineDraws();
    auto first = PrintByRoad(loose.hwnd, TRUE);
    auto second = PrintByRoad(loose.hwnd, TRUE);
    // Two paints must give two engine draws and no kept part, and the two pictures must still
    // match.
    EXPECT_EQ(before + 2, kept.GetEngineDraws());
    EXPECT_EQ(0, kept.GetCount());
    EXPECT_TRUE(SamePixels(*first, *second));
    dialog.ctlColorBrush = nullptr;
    ::DeleteObject(hatched);
}

// A change of the system's theme, colours or settings that reaches any themed button drops what
// every button kept: the next paint asks the engine again. Other messages keep the pictures.
TEST(ButtonTheme, SystemChangesDropTheKeptPartsOfEveryButton)
{
    ButtonDialog dialog(0);
    ASSERT_NE(nullptr, dialog.hwnd());
    struct Case {
        const char* name;
        UINT message;
        bool drops;
    } cases[] = {
        {"theme changed", WM_THEMECHANGED, true},
        {"system colours changed", WM_SYSCOLORCHANGE, true},
        {"settings changed", WM_SETTINGCHANGE, true},
        {"no change", WM_NULL, false},
    };
    for (const Case& c : cases) {
        // painted holds the kept part; told is a second button that only receives the message.
        LooseButton painted(dialog.hwnd(), BS_AUTORADIOBUTTON, 120, 30, L"Text", 0);
        LooseButton told(dialog.hwnd(), BS_PUSHBUTTON, 120, 30, L"Other", 0);
        CQTKKeptStyleParts& kept = KeptPartsOf(painted.button);
        // The first paint learns the part and the second copies it.
        PrintButton(painted.hwnd);
        PrintButton(painted.hwnd);
        const LONG draws = kept.GetEngineDraws();
        ASSERT_EQ(1, kept.GetCount()) << c.name;
        ::SendMessageW(told.hwnd, c.message, 0, 0);
        PrintButton(painted.hwnd);
        EXPECT_EQ(draws + (c.drops ? 1 : 0), kept.GetEngineDraws()) << c.name;
        // After relearning there is again exactly one kept part.
        EXPECT_EQ(1, kept.GetCount()) << c.name;
    }
}

namespace
{
// Sets one system colour for the scope and puts the old one back at its end.
class SystemColorScope
{
public:
    // SetSysColors changes the colour for the whole system and broadcasts WM_SYSCOLORCHANGE to
    // top-level windows; the old value is read first for the destructor.
    SystemColorScope(int index, COLORREF value) : m_index(index), m_old(::GetSysColor(index))
    {
        ::SetSysColors(1, &m_index, &value);
    }
    ~SystemColorScope() { ::SetSysColors(1, &m_index, &m_old); }
    SystemColorScope(const SystemColorScope&) = delete;
    SystemColorScope& operator=(const SystemColorScope&) = delete;

private:
    // An int, because SetSysColors takes an array of INT indices.
    int m_index;
    COLORREF m_old;
};

// The pixel a real paint of the button leaves at the point.
COLORREF RepaintedPixel(HWND button, POINT at)
{
    ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const screen_shots::Shot shot = PaintedPixelsOf(button);
    // CLR_INVALID when the capture came back empty.
    return shot.empty() ? CLR_INVALID : shot.at(at.x, at.y);
}
}  // namespace

// A dialog passes no colour change on to its controls, so no themed button in it hears of one:
// after the system's button face changes, the buttons already there and the ones made afterwards
// paint the new face (the classic look's inner edge, the Office XP face mixed from it), and the
// old face again once it is back.
TEST(ButtonTheme, ButtonsInADialogPaintTheNewSystemColoursAfterAChange)
{
    const COLORREF newFace = RGB(200, 40, 160);
    struct Case {
        const char* name;
        int themeId;
        POINT probe;
        // A function, so the expected colour is read only after the system colour has changed.
        COLORREF (*expected)();
    } cases[] = {
        {"classic inner edge", 8, {1, 1}, [] { return ::GetSysColor(COLOR_BTNFACE); }},
        {"Office XP face", 4, {3, 12}, [] { return GetIndexedColor(30); }},
    };
    for (const Case& c : cases) {
        ButtonDialog dialog(c.themeId);
        ASSERT_NE(nullptr, dialog.hwnd());
        const HWND existing = dialog.item(kPush);
        // The reference pixel, painted with the original face.
        const COLORREF before = RepaintedPixel(existing, c.probe);
        {
            SystemColorScope face(COLOR_BTNFACE, newFace);
            // Lets the broadcast colour change be handled before the repaint.
            PumpMessages();
            EXPECT_EQ(c.expected(), RepaintedPixel(existing, c.probe)) << c.name << ": the button already there";
            LooseButton fresh(dialog.hwnd(), BS_PUSHBUTTON, 120, 30, L"Text", c.themeId);
            EXPECT_EQ(c.expected(), RepaintedPixel(fresh.hwnd, c.probe)) << c.name << ": a new button";
            // The toolkit's colour table must report the new face at COLOR_BTNFACE.
            EXPECT_EQ(newFace, GetIndexedColor(COLOR_BTNFACE)) << c.name << ": the toolkit's table follows";
            // Guards against a case that would pass without any visible change.
            EXPECT_NE(before, c.expected()) << c.name << ": the change shows";
        }
        // The scope has restored the face; pumping lets that change arrive too.
        PumpMessages();
        EXPECT_EQ(before, RepaintedPixel(existing, c.probe)) << c.name << ": the old face is back";
    }
}

// The dialog as the screen shows it after real paints (the buffer then has the display's format):
// the kept road and the engine's give the same picture. The group box, drawn by the engine on both
// roads straight onto the screen over its own previous paint, looks the same in every capture.
TEST(ButtonTheme, AVisualStyleDialogOnScreenLooksTheSameFromKeptParts)
{
    ButtonDialog dialog(0);
    ASSERT_NE(nullptr, dialog.hwnd());
    // The first capture makes the buttons paint and keep their parts; the second paints from the
    // kept pictures.
    screen_shots::capture(dialog.hwnd());
    const screen_shots::Shot kept = screen_shots::capture(dialog.hwnd());
    // With keeping off, the same capture comes straight from the engine; the flag is set back
    // right after.
    CQTKKeptStyleParts::s_bKeep = FALSE;
    const screen_shots::Shot direct = screen_shots::capture(dialog.hwnd());
    CQTKKeptStyleParts::s_bKeep = TRUE;
    ASSERT_FALSE(kept.empty());
    screen_shots::save(kept, L"buttons", L"visual_style", L"kept_parts");
    ASSERT_EQ(direct.width, kept.width);
    ASSERT_EQ(direct.height, kept.height);
    // Any differing pixel fails; the sizes were asserted equal above.
    int differing = 0;
    for (size_t i = 0; i < kept.pixels.size(); ++i)
        differing += kept.pixels[i] != direct.pixels[i];
    EXPECT_EQ(0, differing);
    // The push button, the check box and the radio button must each have kept at least one part.
    for (WORD id : {kPush, kCheck, kRadio})
        EXPECT_GT(KeptPartsOf(dialog.button(id)).GetCount(), 0) << id;
}
