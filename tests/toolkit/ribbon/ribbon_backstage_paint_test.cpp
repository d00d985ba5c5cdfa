// The backstage paint manager: its metrics at 96 and 144 dpi, the keyboard-tip box, and the image
// theme's page, menu items, text colours and icon sizes, drawn into DIBs with and without the
// fixture style.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstring>
#include <memory>
#include <string>

#include "backstage_fixture_colors.h"
#include "platform/gdi.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
using Theme = CQTKRibbonBackstageViewThemeResource;
using State = Theme::ItemState;

const COLORREF kBackground = RGB(1, 2, 3);
const COLORREF kWhite = RGB(255, 255, 255);

COLORREF Part(const wchar_t* name, int part)
{
    for (const auto& picture : backstage_fixture::kPictures)
        if (std::wcscmp(picture.name, name) == 0 && part >= 0 && part < picture.count)
            return picture.parts[part];
    ADD_FAILURE() << "no fixture picture part " << part;
    return RGB(255, 0, 255);
}

class ScopedStyle
{
public:
    explicit ScopedStyle(LPCWSTR ini)
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(ini ? ini : L"NO_BACKSTAGE_STYLE_INI");
    }
    ~ScopedStyle() { ResourceImagesInstance()->SetIni(L"NO_BACKSTAGE_STYLE_INI"); }
};

// A font without antialiasing, so that text pixels carry exactly the text colour.
class SharpFont : public CFont
{
public:
    SharpFont() { CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Arial"); }
};

int CountColour(const DibCanvas& canvas, const RECT& rc, COLORREF colour)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += canvas.At(x, y) == colour;
    return n;
}
}  // namespace

TEST(BackstagePaintManager, MetricsAreKeptAt96DpiAndScaledOnTheWayOut)
{
    EnsureToolkitServices();
    CQTKRibbonBackstagePaintManager pm;
    struct Row
    {
        int dpi;
        int commandHeight, tabHeight, commandMargin, commandGap, tabGap, textIndent, iconGap, separator;
    };
    // 144 dpi: one and a half times, halves rounded up (37 -> 56, 15 -> 23, 7 -> 11, 1 -> 2).
    const Row rows[] = {
        {96, 26, 37, 6, 2, 1, 15, 7, 0},
        {144, 39, 56, 9, 3, 2, 23, 11, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dpi);
        ScopedDpi dpi(row.dpi);
        EXPECT_EQ(pm.GetCommandHeight(), row.commandHeight);
        EXPECT_EQ(pm.GetTabHeight(), row.tabHeight);
        EXPECT_EQ(pm.GetCommandMargin(), row.commandMargin);
        EXPECT_EQ(pm.GetCommandGap(), row.commandGap);
        EXPECT_EQ(pm.GetTabGap(), row.tabGap);
        EXPECT_EQ(pm.GetTextIndent(), row.textIndent);
        EXPECT_EQ(pm.GetIconGap(), row.iconGap);
        EXPECT_EQ(pm.GetSeparatorHeight(), row.separator);
    }
    // The view's line step: a tab and its gap (38) beat a command and its gap (28).
    ScopedDpi dpi(96);
    EXPECT_EQ(std::max(pm.GetTabHeight() + pm.GetTabGap(), pm.GetCommandHeight() + pm.GetCommandGap()), 38);
}

TEST(BackstagePaintManager, KeyboardTipBoxIsAtLeast16By15)
{
    ScopedDpi dpi(96);
    const struct
    {
        SIZE text;
        RECT box;
    } rows[] = {
        {{5, 10}, {3, 4, 19, 19}},    // one narrow letter: the minimum
        {{10, 13}, {3, 4, 19, 19}},   // exactly the minimum
        {{11, 14}, {3, 4, 20, 20}},   // one pixel over in each direction
        {{30, 20}, {3, 4, 39, 26}},   // text + 6 by text + 2
    };
    for (const auto& row : rows) {
        const CRect box = CQTKRibbonBackstagePaintManager::KeyboardTipRect(POINT{3, 4}, row.text);
        EXPECT_EQ(box, CRect(row.box)) << row.text.cx << " x " << row.text.cy;
    }
}

TEST(BackstagePaintManager, KeyboardTipIsDrawnAtTheControlsCornerUnlessHidden)
{
    EnsureToolkitServices();
    CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(0);
    pm->RefreshMetrics();
    CQTKRibbonBackstagePaintManager backstage;
    CQTKControl* control = new CQTKControl();
    control->Rect = CRect(10, 10, 90, 40);
    control->KeyboardTip = L"A";

    {
        DibCanvas canvas(100, 60, kBackground);
        backstage.DrawKeyboardTip(CDC::FromHandle(canvas.dc()), pm, control);
        ::GdiFlush();
        const COLORREF frame = ::GetSysColor(COLOR_BTNSHADOW);
        EXPECT_EQ(canvas.At(10, 10), frame);
        EXPECT_EQ(canvas.At(11, 11), pm->LookupColor(COLOR_INFOBK));
        // A one-letter tip still gets the whole 16 x 15 box.
        EXPECT_NE(canvas.At(25, 24), kBackground);
        EXPECT_EQ(canvas.At(10, 24), frame);
        EXPECT_EQ(canvas.At(9, 10), kBackground);
        EXPECT_EQ(canvas.At(10, 9), kBackground);
    }
    {
        control->HideFlags = 1;
        DibCanvas canvas(100, 60, kBackground);
        backstage.DrawKeyboardTip(CDC::FromHandle(canvas.dc()), pm, control);
        backstage.DrawKeyboardTip(CDC::FromHandle(canvas.dc()), nullptr, control);
        ::GdiFlush();
        EXPECT_EQ(CountColour(canvas, RECT{0, 0, 100, 60}, kBackground), 100 * 60);
    }
    control->InternalRelease();
    pm->InternalRelease();
}

// The tip of a control that cannot run says so by its text: grey, where an enabled one's is the
// tip text colour. Both roads: the box as a backstage button draws it, and a control's tip.
TEST(BackstagePaintManager, KeyboardTipTextIsGreyOnlyForADisabledControl)
{
    EnsureToolkitServices();
    CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(0);
    pm->RefreshMetrics();
    const COLORREF text = GetIndexedColor(COLOR_INFOTEXT), grey = GetIndexedColor(COLOR_GRAYTEXT);
    ASSERT_NE(text, grey);
    SharpFont font;
    CQTKRibbonBackstagePaintManager backstage;
    CQTKControl* control = new CQTKControl();
    control->Rect = CRect(10, 10, 90, 40);
    control->KeyboardTip = L"WM";
    const struct
    {
        const char* road;
        BOOL enabled;
    } rows[] = {{"box", TRUE}, {"box", FALSE}, {"control", TRUE}, {"control", FALSE}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.road) + (row.enabled ? ", enabled" : ", disabled"));
        DibCanvas canvas(100, 60, kBackground);
        CDC* dc = CDC::FromHandle(canvas.dc());
        if (std::strcmp(row.road, "box") == 0) {
            CQTKRibbonBackstagePaintManager::DrawKeyboardTipBox(dc, POINT{10, 10}, L"WM", &font, kWhite, row.enabled);
        } else {
            control->Enabled = row.enabled;
            backstage.DrawKeyboardTip(dc, pm, control);
        }
        ::GdiFlush();
        // Inside the box's frame, whose shadow colour may be the grey of disabled text.
        CFont* pFont = row.road[0] == 'b' ? static_cast<CFont*>(&font) : &pm->m_fntStatusFont;
        CFont* pOld = dc->SelectObject(pFont);
        SIZE extent = {};
        ::GetTextExtentPoint32W(canvas.dc(), L"WM", 2, &extent);
        dc->SelectObject(pOld);
        RECT inside = CQTKRibbonBackstagePaintManager::KeyboardTipRect(POINT{10, 10}, extent);
        ::InflateRect(&inside, -1, -1);
        EXPECT_GT(CountColour(canvas, inside, row.enabled ? text : grey), 0) << "no text in the expected colour";
        EXPECT_EQ(CountColour(canvas, inside, row.enabled ? grey : text), 0) << "text in the other state's colour";
    }
    control->InternalRelease();
    pm->InternalRelease();
}

TEST(BackstageThemeResource, PageIsWhiteWithTheStylesStripAndMenuPane)
{
    for (bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "fixture style" : "no style");
        ScopedStyle style(styled ? L"BACKSTAGE_STYLE_INI" : nullptr);
        Theme theme;
        DibCanvas canvas(300, 200, kBackground);
        CDC* dc = CDC::FromHandle(canvas.dc());
        dc->SetTextColor(RGB(7, 9, 11));
        theme.FillViewBackground(dc, RECT{0, 0, 300, 200}, 120);
        ::GdiFlush();
        const COLORREF strip = styled ? Part(L"BACKSTAGETOPBORDER", 0) : kWhite;
        const COLORREF menu = styled ? Part(L"BACKSTAGEMENUBACKGROUND", 0) : kWhite;
        EXPECT_EQ(canvas.At(5, 0), strip);
        EXPECT_EQ(canvas.At(250, 1), strip);
        EXPECT_EQ(canvas.At(5, 2), menu);
        EXPECT_EQ(canvas.At(119, 199), menu);
        EXPECT_EQ(canvas.At(120, 100), kWhite);
        EXPECT_EQ(canvas.At(299, 199), kWhite);
        // The style's menu text colour is set for the items; without one the DC's stays.
        EXPECT_EQ(::GetTextColor(canvas.dc()), styled ? backstage_fixture::kMenuText : RGB(7, 9, 11));
    }
}

// Menu items over a white page: the highlight picture part at a point clear of the text, the
// selection glyph of the active tab, and the colour the caption's pixels come out in.
TEST(BackstageThemeResource, ItemsDrawTheirHighlightGlyphAndTextColour)
{
    ScopedStyle style(L"BACKSTAGE_STYLE_INI");
    ScopedDpi dpi(96);
    const COLORREF disabledText = GetIndexedColor(35);
    const COLORREF menuText = backstage_fixture::kMenuText;
    struct Row
    {
        const char* name;
        State::Kind kind;
        BOOL enabled, active, hot, focused;
        COLORREF highlight;  // at (left + 4, top + 4); white: none
        bool glyph;
        COLORREF text;       // kBackground: nothing written at all
    };
    const COLORREF none = kWhite;
    const Row rows[] = {
        {"plain command", State::Command, TRUE, FALSE, FALSE, FALSE, none, false, menuText},
        {"hot command", State::Command, TRUE, FALSE, TRUE, FALSE, Part(L"BACKSTAGEMENUCOMMAND", 0), false, menuText},
        {"focused command", State::Command, TRUE, FALSE, FALSE, TRUE, Part(L"BACKSTAGEMENUCOMMAND", 0), false,
         menuText},
        {"focused disabled command", State::Command, FALSE, FALSE, FALSE, TRUE, Part(L"BACKSTAGEMENUCOMMAND", 2),
         false, disabledText},
        {"plain tab", State::Tab, TRUE, FALSE, FALSE, FALSE, none, false, menuText},
        {"hot tab", State::Tab, TRUE, FALSE, TRUE, FALSE, Part(L"BACKSTAGEMENUPAGE", 0), false, menuText},
        {"active tab: white text whatever the style says", State::Tab, TRUE, TRUE, FALSE, FALSE,
         Part(L"BACKSTAGEMENUPAGE", 1), true, kWhite},
        {"hot active tab", State::Tab, TRUE, TRUE, TRUE, FALSE, Part(L"BACKSTAGEMENUPAGE", 1), true, kWhite},
        {"hot disabled tab", State::Tab, FALSE, FALSE, TRUE, FALSE, Part(L"BACKSTAGEMENUPAGE", 3), false,
         disabledText},
        {"hot separator", State::Separator, TRUE, FALSE, TRUE, FALSE, none, false, kBackground},
    };
    SharpFont font;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Theme theme;
        DibCanvas canvas(220, 60, kWhite);
        CDC* dc = CDC::FromHandle(canvas.dc());
        dc->SetTextColor(RGB(7, 9, 11));
        Theme::Item item;
        item.state.kind = row.kind;
        item.state.enabled = row.enabled;
        item.state.active = row.active;
        item.state.hot = row.hot;
        item.state.focused = row.focused;
        item.rect = CRect(0, 10, 200, 47);
        item.caption = L"HHHH";
        item.font = &font;
        theme.DrawItem(dc, item);
        ::GdiFlush();
        EXPECT_EQ(canvas.At(4, 14), row.highlight);
        const COLORREF glyph = Part(L"BACKSTAGEMENUPAGEGLYPH", 0);
        EXPECT_EQ(canvas.At(196, 28) == glyph, row.glyph);
        const RECT text = {15, 12, 120, 45};
        if (row.text == kBackground) {
            EXPECT_EQ(CountColour(canvas, RECT{0, 0, 220, 60}, kWhite), 220 * 60);
            continue;
        }
        EXPECT_GT(CountColour(canvas, text, row.text), 20);
        for (COLORREF other : {menuText, kWhite == row.text ? menuText : kWhite, disabledText, RGB(7, 9, 11)})
            if (other != row.text && other != kWhite) {
                EXPECT_EQ(CountColour(canvas, text, other), 0);
            }
        // The caption leaves the text colour of the DC as it found it.
        EXPECT_EQ(::GetTextColor(canvas.dc()), RGB(7, 9, 11));
    }
}

TEST(BackstageThemeResource, WithoutAStyleOnlyTheTextsAreDrawn)
{
    ScopedStyle style(nullptr);
    SharpFont font;
    for (State::Kind kind : {State::Command, State::Tab}) {
        Theme theme;
        DibCanvas canvas(220, 60, kWhite);
        CDC* dc = CDC::FromHandle(canvas.dc());
        dc->SetTextColor(RGB(7, 9, 11));
        Theme::Item item;
        item.state.kind = kind;
        item.state.hot = TRUE;
        item.state.focused = TRUE;
        item.rect = CRect(0, 10, 200, 47);
        item.caption = L"HHHH";
        item.font = &font;
        theme.DrawItem(dc, item);
        ::GdiFlush();
        EXPECT_EQ(canvas.At(4, 14), kWhite);
        EXPECT_EQ(canvas.At(196, 28), kWhite);
        // No menu text colour: the DC's own.
        EXPECT_GT(CountColour(canvas, RECT{0, 0, 220, 60}, RGB(7, 9, 11)), 20);
    }
}

// Command icons scale only above 120 dpi; tab icons follow the view's icon-scaling option.
TEST(BackstageThemeResource, IconSizesAndTheCommandIconAt144Dpi)
{
    ScopedStyle style(nullptr);
    CQTKImageManager images;
    const COLORREF iconColour = RGB(40, 160, 80);
    HICON hicon = MakeOpaqueIcon(iconColour, {});
    CQTKImageManagerImageHandle handle(hicon, FALSE);
    ASSERT_TRUE(images.SetIcon(handle, 77, 16, 16, 0));
    CQTKImageManagerIcon* icon = images.GetImage(77, 0);
    ASSERT_NE(icon, nullptr);

    const struct
    {
        int dpi;
        int command;        // drawn width of a command's 16-pixel icon
        int tab, tabScaled;  // a tab's, without and with the view's icon scaling
        int indent;         // where the icon starts: the scaled text indent
    } rows[] = {
        {96, 16, 16, 16, 15},
        {120, 16, 16, 20, 19},
        {144, 24, 16, 24, 23},
    };
    SharpFont font;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        ScopedDpi dpi(row.dpi);
        EXPECT_EQ(Theme::CommandIconSize(icon).cx, row.command);
        EXPECT_EQ(Theme::CommandIconSize(icon).cy, row.command);
        EXPECT_EQ(Theme::TabIconSize(icon, FALSE).cx, row.tab);
        EXPECT_EQ(Theme::TabIconSize(icon, TRUE).cx, row.tabScaled);
        EXPECT_EQ(Theme::CommandIconSize(nullptr).cx, 0);

        Theme theme;
        DibCanvas canvas(300, 80, kWhite);
        Theme::Item item;
        item.state.kind = State::Command;
        item.rect = CRect(0, 10, 280, 60);
        item.caption = L"H";
        item.font = &font;
        item.icon = icon;
        item.iconSize = Theme::CommandIconSize(icon);
        theme.DrawItem(CDC::FromHandle(canvas.dc()), item);
        ::GdiFlush();
        const int y = 35;
        EXPECT_EQ(canvas.At(row.indent, y), iconColour);
        EXPECT_EQ(canvas.At(row.indent + row.command - 1, y), iconColour);
        EXPECT_NE(canvas.At(row.indent + row.command, y), iconColour);
        EXPECT_NE(canvas.At(row.indent - 1, y), iconColour);
    }
}

// A vector icon has no size of its own: on a tab it takes the system's small-icon size whatever the
// resolution or the view's icon scaling, while a command scales that size above 120 dpi.
TEST(BackstageThemeResource, AVectorTabIconTakesTheSmallIconSizeAtAnyResolution)
{
    ScopedStyle style(nullptr);
    CQTKImageManager images;
    const COLORREF iconColour = RGB(0x28, 0xA0, 0x50);
    const char markup[] = "<Border Background='#28A050'/>";
    IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(markup), sizeof(markup) - 1);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(images.SetVectorIconFromStream(stream, 78, 0, QTK_IMAGESTATE_NORMAL));
    stream->Release();
    CQTKImageManagerIcon* icon = images.GetImage(78, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->IsVector());
    const SIZE small = {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};

    const struct
    {
        int dpi;
        int command;  // a command's vector icon: the small-icon width scaled above 120 dpi
    } rows[] = {
        {96, small.cx},
        {120, small.cx},
        {144, small.cx * 3 / 2},
    };
    SharpFont font;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        ScopedDpi dpi(row.dpi);
        for (BOOL scaling : {FALSE, TRUE}) {
            const SIZE tab = Theme::TabIconSize(icon, scaling);
            EXPECT_EQ(small.cx, tab.cx) << "scaling " << scaling;
            EXPECT_EQ(small.cy, tab.cy) << "scaling " << scaling;
        }
        EXPECT_EQ(row.command, Theme::CommandIconSize(icon).cx);

        // Drawn on a tab with the view's icon scaling on: one small icon's width of its colour.
        Theme theme;
        DibCanvas canvas(300, 80, kWhite);
        Theme::Item item;
        item.state.kind = State::Tab;
        item.rect = CRect(0, 10, 280, 60);
        item.caption = L"H";
        item.font = &font;
        item.icon = icon;
        item.iconSize = Theme::TabIconSize(icon, TRUE);
        theme.DrawItem(CDC::FromHandle(canvas.dc()), item);
        ::GdiFlush();
        EXPECT_EQ(small.cx, CountColour(canvas, RECT{0, 35, 300, 36}, iconColour));
        EXPECT_EQ(small.cx * small.cy, CountColour(canvas, RECT{0, 0, 300, 80}, iconColour));
    }
}
