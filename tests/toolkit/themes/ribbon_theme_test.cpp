// The ribbon-image look: the style's colours, the state rectangles and marks drawn from the
// generated images (a pixel names the image and band drawn), the glass branches of a top bar on a
// composited frame, split buttons, the popup region and the status-bar parts. On DIB sections.
#include <gtest/gtest.h>

#include <string>

#include "family_test_support.h"
#include "flat_themes_test_support.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/resource_theme.h"
#include "toolkit/themes/ribbon_theme.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
const COLORREF kBackdrop = RGB(0, 128, 0);

typedef ThemeUnderTest<CQTKRibbonTheme> ThemeSix;

std::string Drawn(COLORREF pixel)
{
    return std::string(AfxW2A(FixtureImageAt(pixel)).GetString());
}

std::string Band(LPCWSTR name, int part)
{
    CString text;
    text.Format(L"%s#%d", name, part);
    return std::string(AfxW2A(text).GetString());
}

// A frame hook that says the frame is drawn with desktop composition.
class GlassFrameHook : public CQTKCommandBarsFrameHook
{
public:
    GlassFrameHook()
    {
        m_bDwmEnabled = TRUE;
        m_bFrameDrawing = TRUE;
    }

protected:
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return nullptr; }
};

// A top bar of a manager whose frame is composited.
class GlassBar
{
public:
    GlassBar(int cx, int cy) : bar(qtkBarTypeNormal, qtkBarTop, cx, cy)
    {
        manager.FrameHook = &hook;
        bar.bar->CommandBars = &manager;
    }
    ~GlassBar()
    {
        bar.bar->CommandBars = nullptr;
        manager.FrameHook = nullptr;
    }
    CQTKCommandBars manager;
    GlassFrameHook hook;
    TestBar bar;
};

// The look with the expand button's glyph drawing open to the test.
class ExposedRibbonTheme : public CQTKRibbonTheme
{
public:
    using CQTKCommandBarsOffice2003Theme::DrawExpandGlyphs;
};

// A combo box that remembers where it was asked to write its text.
class StagedCombo : public CQTKControlComboBox
{
public:
    void DrawComboText(CDC*, CRect rc) override { textRect = rc; }
    CRect textRect{0, 0, 0, 0};
};

// A square icon of one colour without alpha, larger than any switch button, so that it is always
// fitted into the button's room. The caller destroys it.
HICON MakeSquareIcon(int size, COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size, size);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HBRUSH brush = ::CreateSolidBrush(colour);
    const RECT all = {0, 0, size, size};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info = {TRUE, 0, 0, mask, bitmap};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(bitmap);
    ::DeleteObject(mask);
    return icon;
}

// A status bar whose command bars keep their own image manager, holding the switch icon
// kSwitchIcon: red normally, blue in its checked picture, green in its disabled one.
class SwitchStatusBar
{
public:
    static constexpr UINT kSwitchIcon = 64711;
    static constexpr COLORREF kNormal = RGB(200, 0, 0);
    static constexpr COLORREF kChecked = RGB(0, 0, 200);
    static constexpr COLORREF kDisabled = RGB(0, 200, 0);

    explicit SwitchStatusBar(int iconSize = 48)
    {
        icons[0] = MakeSquareIcon(iconSize, kNormal);
        icons[1] = MakeSquareIcon(iconSize, kChecked);
        icons[2] = MakeSquareIcon(iconSize, kDisabled);
        EXPECT_TRUE(images.SetIcon(CQTKImageManagerImageHandle(icons[0], TRUE), kSwitchIcon, iconSize, iconSize,
                                   QTK_IMAGESTATE_NORMAL));
        EXPECT_TRUE(images.SetIcon(CQTKImageManagerImageHandle(icons[1], TRUE), kSwitchIcon, iconSize, iconSize,
                                   QTK_IMAGESTATE_CHECKED));
        EXPECT_TRUE(images.SetIcon(CQTKImageManagerImageHandle(icons[2], TRUE), kSwitchIcon, iconSize, iconSize,
                                   QTK_IMAGESTATE_DISABLED));
        manager.ImageManager = &images;
        bar.m_pCommandBars = &manager;
    }
    ~SwitchStatusBar()
    {
        bar.m_pCommandBars = nullptr;
        manager.ImageManager = nullptr;
        images.RemoveAll();
        for (HICON icon : icons)
            ::DestroyIcon(icon);
    }
    // A pane of one switch showing the icon.
    static CQTKStatusBarPane OneSwitch(BOOL checked, BOOL hot, BOOL pressed, BOOL enabled)
    {
        CQTKStatusBarPane pane;
        pane.switches = {{kSwitchIcon, 0, checked, hot, pressed, enabled}};
        return pane;
    }

    HICON icons[3] = {};
    CQTKImageManager images;
    CQTKCommandBars manager;
    CQTKStatusBar bar;
};
}  // namespace

// ---- Without a style ----------------------------------------------------------------------------

TEST(RibbonTheme, WithoutAStyleButtonsGetNoStateAndMarksMeasureButDrawNothing)
{
    UnloadFixtureStyle();
    ThemeSix pm;
    EXPECT_EQ(6, pm->BaseTheme());
    EXPECT_TRUE(pm->IsExtendedStyle());
    struct State
    {
        int selected, pressed;
        BOOL enabled;
        int checked;
        BOOL popuped;
    };
    const State states[] = {{1, 0, TRUE, 0, FALSE}, {1, 1, TRUE, 0, FALSE}, {0, 0, TRUE, 1, FALSE},
                            {0, 0, TRUE, 0, TRUE},  {2, 0, FALSE, 0, FALSE}};
    for (const State& s : states) {
        DibCanvas canvas(40, 30, kBackdrop);
        pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 38, 26), s.selected, s.pressed, s.enabled, s.checked,
                          s.popuped, qtkBarTypeNormal, qtkBarTop);
        for (int x : {2, 20, 37})
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(x, 14))) << "selected " << s.selected << " pressed " << s.pressed;
    }
    // A hot menu row has no image to show; a popup bar away from the popup position still gets
    // the gradient look's hot rectangle.
    DibCanvas menu(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(menu), CRect(2, 2, 38, 26), 1, 0, TRUE, 0, FALSE, qtkBarTypePopup, qtkBarPopup);
    EXPECT_EQ(Hex(kBackdrop), Hex(menu.At(20, 14)));
    pm->DrawRectangle(CanvasDc(menu), CRect(2, 2, 38, 26), 1, 0, TRUE, 0, FALSE, qtkBarTypePopup, qtkBarFloating);
    EXPECT_NE(Hex(kBackdrop), Hex(menu.At(20, 14)));

    EXPECT_EQ(CSize(13, 13), pm->DrawCheckBoxMark(nullptr, CRect(0, 0, 13, 13), FALSE, 0, 0, 1, TRUE));
    EXPECT_EQ(CSize(13, 13), pm->DrawRadioButtonMark(nullptr, CRect(0, 0, 13, 13), FALSE, 0, 0, 1, TRUE));
    DibCanvas mark(20, 20, kBackdrop);
    EXPECT_EQ(CSize(0, 0), pm->DrawCheckBoxMark(CanvasDc(mark), CRect(2, 2, 15, 15), TRUE, 1, 0, 1, TRUE));
    EXPECT_EQ(CSize(0, 0), pm->DrawRadioButtonMark(CanvasDc(mark), CRect(2, 2, 15, 15), TRUE, 1, 0, 1, TRUE));
    for (int y : {2, 8, 14})
        EXPECT_EQ(Hex(kBackdrop), Hex(mark.At(8, y)));
}

// ---- Colours --------------------------------------------------------------------------------

TEST(RibbonTheme, EveryRibbonKeyReachesItsColour)
{
    FixtureStyle style;
    ThemeSix pm;
    auto key = [](LPCWSTR section, LPCWSTR name) { return Hex(FixtureKeyColor(section, name)); };
    EXPECT_EQ(key(L"Ribbon", L"GroupClientText"), Hex(pm->LookupColor(46)));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupText"), Hex(pm->LookupColor(44)));
    EXPECT_EQ(key(L"Ribbon", L"ControlHighlightText"), Hex(pm->LookupColor(45)));
    EXPECT_EQ(key(L"Ribbon", L"ControlEditNormal"), Hex(pm->m_clrEditFace));
    EXPECT_EQ(key(L"Ribbon", L"ControlEditSelected"), Hex(pm->m_clrEditFaceSelected));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupGripper"), Hex(pm->m_grcIconColumn.clrLight.GetEffective()));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupGripper"), Hex(pm->m_grcIconColumn.clrDark.GetEffective()));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupExpandedGripperLight"),
              Hex(pm->m_grcExpandedIconColumn.clrLight.GetEffective()));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupExpandedGripperDark"), Hex(pm->m_grcExpandedIconColumn.clrDark.GetEffective()));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupSeparator"), Hex(pm->m_clrMenuSeparator));
    EXPECT_EQ(key(L"Ribbon", L"RibbonText"), Hex(pm->m_clrRibbonText));
    EXPECT_EQ(key(L"Ribbon", L"RibbonGrayText"), Hex(pm->m_clrRibbonGrayText));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupGripperShadow"), Hex(pm->m_clrIconColumnShadow));
    EXPECT_EQ(key(L"Toolbar", L"ControlEditDisabledBorder"), Hex(pm->m_clrEditBorderDisabled));
    // Fixed values, typed here.
    EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(pm->LookupColor(60)));
    EXPECT_EQ(Hex(RGB(167, 167, 167)), Hex(pm->LookupColor(35)));
    EXPECT_EQ(Hex(RGB(134, 134, 134)), Hex(pm->LookupColor(43)));
    EXPECT_EQ(Hex(RGB(250, 250, 250)), Hex(pm->LookupColor(41)));
    EXPECT_EQ(Hex(RGB(233, 238, 238)), Hex(pm->m_grcBubble.clrLight.GetEffective()));
    EXPECT_EQ(0u, pm->m_bCompact);
    // The text of states: menu bar idle items, popups and other bars.
    EXPECT_EQ(key(L"Toolbar", L"MenuBarText"), Hex(pm->GetRectangleTextColor(0, 0, TRUE, 0, FALSE, 0, 0)));
    EXPECT_EQ(key(L"Ribbon", L"MenuPopupText"), Hex(pm->GetRectangleTextColor(1, 0, TRUE, 0, FALSE, 2, 5)));
    EXPECT_EQ(Hex(RGB(167, 167, 167)), Hex(pm->GetRectangleTextColor(1, 0, FALSE, 0, FALSE, 2, 5)));
    EXPECT_EQ(key(L"Ribbon", L"GroupClientText"), Hex(pm->GetRectangleTextColor(1, 1, TRUE, 0, FALSE, 1, 0)));
    EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(pm->GetRectangleTextColor(0, 0, FALSE, 0, FALSE, 1, 0)));
}

TEST(RibbonTheme, DefaultsStandInForMissingRibbonKeysAndTheCompactStyleIsRead)
{
    {
        FixtureStyle style(L"RIBBONBARE_INI");
        ThemeSix pm;
        EXPECT_EQ(Hex(RGB(197, 197, 197)), Hex(pm->m_clrMenuSeparator));
        EXPECT_EQ(Hex(RGB(197, 197, 197)), Hex(pm->m_clrIconColumnShadow));
        EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(pm->m_clrEditFaceSelected));
        EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(pm->m_clrRibbonGrayText));
        EXPECT_EQ(Hex(FixtureKeyColor(L"Toolbar", L"ControlEditBorder")), Hex(pm->m_clrEditBorderDisabled));
        EXPECT_EQ(Hex(COLORREF(-1)), Hex(pm->m_clrRibbonText));
        EXPECT_EQ(Hex(COLORREF(-1)), Hex(pm->m_clrEditFace));
        EXPECT_EQ(Hex(COLORREF(-1)), Hex(pm->LookupColor(46)));
        EXPECT_EQ(0u, pm->m_bCompact);
    }
    FixtureStyle compact(L"RIBBONCOMPACT_INI");
    ThemeSix pm;
    EXPECT_EQ(1u, pm->m_bCompact);
}

// ---- State rectangles -------------------------------------------------------------------------

TEST(RibbonTheme, ToolbarStatesPickTheirBandAndTheHeightPicksTheImage)
{
    FixtureStyle style;
    ThemeSix pm;
    struct Row
    {
        int selected, pressed;
        BOOL enabled;
        int checked;
        BOOL popuped;
        int part;  // -1: nothing drawn
    };
    const Row rows[] = {
        {0, 0, TRUE, 0, TRUE, 2},   {1, 0, TRUE, 1, FALSE, 3},  {0, 0, TRUE, 1, FALSE, 2},
        {0, 2, TRUE, 0, FALSE, 1},  {1, 0, TRUE, 0, FALSE, 0},  {1, 1, TRUE, 0, FALSE, 1},
        {0, 1, TRUE, 0, FALSE, 0},  {0, 0, TRUE, 0, FALSE, -1}, {2, 0, FALSE, 0, FALSE, 0},
        {1, 0, FALSE, 0, FALSE, -1}, {1, 1, TRUE, 1, FALSE, 1},
    };
    for (int height : {22, 32, 33, 50}) {
        LPCWSTR image = height < 33 ? L"TOOLBARBUTTONS22" : L"TOOLBARBUTTONS50";
        for (const Row& r : rows) {
            DibCanvas canvas(60, 60, kBackdrop);
            pm->DrawRectangle(CanvasDc(canvas), CRect(0, 0, 50, height), r.selected, r.pressed, r.enabled, r.checked,
                              r.popuped, qtkBarTypeNormal, qtkBarTop);
            const COLORREF centre = canvas.At(25, height / 2);
            if (r.part < 0)
                EXPECT_EQ(Hex(kBackdrop), Hex(centre)) << "height " << height << " selected " << r.selected;
            else
                EXPECT_EQ(Band(image, r.part), Drawn(centre)) << "height " << height << " selected " << r.selected
                                                              << " pressed " << r.pressed << " checked " << r.checked;
        }
    }
}

TEST(RibbonTheme, MenuRowsUseTheSelectionImageOfTheirHeight)
{
    FixtureStyle style;
    ThemeSix pm;
    struct Row
    {
        int height, selected;
        BOOL enabled, checked;
        const char* drawn;  // "" leaves the row as it was
    };
    const Row rows[] = {
        {22, 1, TRUE, FALSE, "MENUSELECTEDITEM22#0"},
        {32, 1, TRUE, FALSE, "MENUSELECTEDITEM22#0"},
        {33, 1, TRUE, FALSE, "MENUSELECTEDITEM54#0"},
        {40, 2, FALSE, FALSE, "MENUSELECTEDDISABLEDITEM54#0"},
        {22, 3, FALSE, FALSE, "MENUSELECTEDDISABLEDITEM22#0"},
        {22, 1, FALSE, FALSE, ""},
        {22, 0, TRUE, TRUE, "MENUCHECKEDITEM#0"},
        {22, 1, FALSE, TRUE, "MENUCHECKEDITEM#1"},
    };
    for (const Row& r : rows) {
        DibCanvas canvas(60, 60, kBackdrop);
        pm->DrawRectangle(CanvasDc(canvas), CRect(0, 0, 50, r.height), r.selected, 0, r.enabled, r.checked, FALSE,
                          qtkBarTypePopup, qtkBarPopup);
        const COLORREF centre = canvas.At(25, r.height / 2);
        if (!*r.drawn)
            EXPECT_EQ(Hex(kBackdrop), Hex(centre)) << "height " << r.height;
        else
            EXPECT_EQ(r.drawn, Drawn(centre)) << "height " << r.height << " selected " << r.selected;
    }
}

// ---- Split buttons ----------------------------------------------------------------------------

TEST(RibbonTheme, SplitButtonPartsFollowTheStateTable)
{
    struct Row
    {
        int enabled, selected, pressed, checked;
        BOOL popuped, compact;
        int command, dropDown;
    };
    const Row rows[] = {
        {0, 2, 0, 0, FALSE, FALSE, 5, 4},  {0, 1, 0, 0, FALSE, FALSE, -1, -1}, {0, 0, 0, 0, FALSE, FALSE, -1, -1},
        {1, 0, 0, 0, TRUE, FALSE, 5, 2},   {1, 0, 0, 0, TRUE, TRUE, 1, 2},     {5, 1, 0, 0, FALSE, FALSE, 4, 4},
        {4, 1, 0, 0, FALSE, FALSE, 5, 3},  {1, 0, 0, 1, FALSE, FALSE, 2, 2},   {1, 1, 0, 1, FALSE, FALSE, 3, 4},
        {1, 5, 0, 1, FALSE, FALSE, 3, 0},  {1, 1, 0, 1, FALSE, TRUE, 3, 2},    {1, 0, 2, 1, FALSE, FALSE, 1, 0},
        {1, 0, 1, 1, FALSE, FALSE, 2, 4},  {1, 0, 1, 1, FALSE, TRUE, 2, 2},    {1, 1, 1, 1, FALSE, FALSE, 1, 0},
        {1, 0, 3, 0, FALSE, FALSE, 1, 0},  {1, 0, 3, 0, FALSE, TRUE, 1, 4},    {1, 0, 0, 0, FALSE, FALSE, -1, -1},
        {1, 0, 1, 0, FALSE, FALSE, 5, 4},  {1, 4, 0, 0, FALSE, FALSE, 0, 4},   {1, 5, 0, 0, FALSE, FALSE, 5, 0},
        {1, 1, 0, 0, FALSE, FALSE, 5, 4},  {1, 1, 1, 0, FALSE, FALSE, 1, 0},   {1, 1, 1, 0, FALSE, TRUE, 1, 4},
    };
    for (const Row& r : rows) {
        int command = -9, dropDown = -9;
        CQTKRibbonTheme::SplitButtonParts(r.enabled, r.selected, r.pressed, r.checked, r.popuped, r.compact, &command,
                                          &dropDown);
        EXPECT_EQ(r.command, command) << "E" << r.enabled << " S" << r.selected << " P" << r.pressed << " C"
                                      << r.checked << " O" << r.popuped << " K" << r.compact;
        EXPECT_EQ(r.dropDown, dropDown) << "E" << r.enabled << " S" << r.selected << " P" << r.pressed << " C"
                                        << r.checked << " O" << r.popuped << " K" << r.compact;
    }
}

TEST(RibbonTheme, ASplitButtonDrawsItsTwoBandsFromTheImages)
{
    struct Case
    {
        LPCWSTR ini;
        int enabled, selected;
        BOOL popuped;
        const char *command, *dropDown;  // "" leaves the part as it was
    };
    const Case cases[] = {
        {L"FAMILY_INI", 0, 2, FALSE, "TOOLBARBUTTONSSPLIT22#5", "TOOLBARBUTTONSSPLITDROPDOWN22#4"},
        {L"FAMILY_INI", 0, 0, FALSE, "", ""},
        {L"FAMILY_INI", 1, 0, TRUE, "TOOLBARBUTTONSSPLIT22#5", "TOOLBARBUTTONSSPLITDROPDOWN22#2"},
        {L"RIBBONCOMPACT_INI", 1, 0, TRUE, "TOOLBARBUTTONSSPLIT22#1", "TOOLBARBUTTONSSPLITDROPDOWN22#2"},
    };
    for (const Case& c : cases) {
        FixtureStyle style(c.ini);
        ThemeSix pm;
        TestBar bar(qtkBarTypeNormal, qtkBarTop, 100, 40);
        StagedControl* control = bar.Add(new StagedControl(), qtkControlSplitButtonPopup, CRect(0, 0, 40, 22));
        control->Enabled = c.enabled;
        control->Selected = c.selected;
        control->open = c.popuped;
        DibCanvas canvas(60, 30, kBackdrop);
        pm->DrawSplitButtonFrame(CanvasDc(canvas), control, CRect(0, 0, 40, 22));
        // The command part is the button less the 12-px drop-down strip at the right.
        const COLORREF command = canvas.At(14, 11), dropDown = canvas.At(35, 4);
        if (*c.command)
            EXPECT_EQ(c.command, Drawn(command)) << AfxW2A(c.ini).GetString() << " E" << c.enabled;
        else
            EXPECT_EQ(Hex(kBackdrop), Hex(command));
        if (*c.dropDown)
            EXPECT_EQ(c.dropDown, Drawn(dropDown)) << AfxW2A(c.ini).GetString() << " E" << c.enabled;
        else
            EXPECT_EQ(Hex(kBackdrop), Hex(dropDown));
    }
}

// ---- Glass ----------------------------------------------------------------------------------

TEST(RibbonTheme, ATopBarOnAComposedFrameIsDrawnForGlass)
{
    FixtureStyle style;
    ThemeSix pm;
    GlassBar glass(200, 26);
    CQTKCommandBar* bar = glass.bar.bar;
    ASSERT_TRUE(bar->IsOnDwmFrame());

    DibCanvas canvas(200, 26, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), bar);
    for (int x : {0, 100, 199})
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas.At(x, 13)));

    // Gripper dots: opaque squares of the gripper colour with their highlight beside them.
    DibCanvas gripper(20, 26, RGB(0, 0, 0));
    EXPECT_EQ(CSize(0, 0), pm->DrawCommandBarGripper(CanvasDc(gripper), bar, TRUE));
    EXPECT_EQ(Hex(FixtureKeyColor(L"Toolbar", L"ToolbarGripper")), Hex(gripper.At(6, 5)));
    EXPECT_EQ(255, gripper.AlphaAt(6, 5));
    EXPECT_EQ(Hex(pm->LookupColor(5)), Hex(gripper.At(8, 7)));
    EXPECT_EQ(255, gripper.AlphaAt(8, 7));

    // The separator before a control is the glass separator image.
    CQTKControl* control = glass.bar.Control(qtkControlButton, CRect(40, 2, 62, 24));
    control->RowRect = CRect(0, 2, 200, 24);
    DibCanvas separator(200, 26, kBackdrop);
    EXPECT_EQ(CSize(0, 0), pm->DrawCommandBarSeparator(CanvasDc(separator), bar, control, TRUE));
    EXPECT_EQ("SYSTEMICONSEPARATOR#0", Drawn(separator.At(37, 12)));

    // The expand button is the quick-access button at its own size, centred.
    StagedControl* expand = glass.bar.Add(new StagedControl(), qtkControlButton, CRect(188, 0, 200, 26));
    DibCanvas button(200, 26, kBackdrop);
    pm->DrawSpecialControl(CanvasDc(button), SpecialExpandButton, expand, bar, TRUE, nullptr);
    EXPECT_EQ("RIBBONQUICKACCESSBUTTON#0", Drawn(button.At(194, 13)));
    expand->open = TRUE;
    pm->DrawSpecialControl(CanvasDc(button), SpecialExpandButton, expand, bar, TRUE, nullptr);
    EXPECT_EQ("RIBBONQUICKACCESSBUTTON#2", Drawn(button.At(194, 13)));
    // Its top and bottom are outside the 16-px image.
    EXPECT_EQ(Hex(kBackdrop), Hex(button.At(194, 2)));
}

TEST(RibbonTheme, OffGlassBarsUseTheirFaceImagesAndExpandButtons)
{
    FixtureStyle style;
    ThemeSix pm;
    TestBar top(qtkBarTypeNormal, qtkBarTop, 200, 26);
    ASSERT_FALSE(top.bar->IsOnDwmFrame());
    DibCanvas canvas(200, 26, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), top.bar);
    EXPECT_EQ("TOOLBARFACEHORIZONTAL#0", Drawn(canvas.At(100, 13)));

    TestBar popup(qtkBarTypePopup, qtkBarPopup, 120, 80);
    DibCanvas menu(120, 80, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(menu), popup.bar);
    EXPECT_EQ("POPUPBARFRAME#0", Drawn(menu.At(60, 40)));

    StagedControl* expand = top.Add(new StagedControl(), qtkControlButton, CRect(188, 0, 200, 26));
    expand->Selected = 1;
    DibCanvas button(200, 26, kBackdrop);
    pm->DrawSpecialControl(CanvasDc(button), SpecialExpandButton, expand, top.bar, TRUE, nullptr);
    EXPECT_EQ("TOOLBAREXPANDBUTTONHORIZONTAL#1", Drawn(button.At(190, 3)));
}

TEST(RibbonTheme, WithoutTheFaceImagesBarsFallBackToTheGradientLook)
{
    FixtureStyle style(L"RIBBONNOFRAMES_INI");
    ThemeSix pm;
    TestBar top(qtkBarTypeNormal, qtkBarTop, 200, 26);
    DibCanvas canvas(200, 26, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), top.bar);
    const COLORREF face = canvas.At(100, 13);
    EXPECT_EQ("", Drawn(face));
    EXPECT_NE(Hex(kBackdrop), Hex(face));
}

// ---- Popup region, marks and glyphs ------------------------------------------------------------

TEST(RibbonTheme, APopupLosesItsFourCornerPixels)
{
    UnloadFixtureStyle();
    ThemeSix pm;
    TestBar popup(qtkBarTypePopup, qtkBarPopup, 50, 40);
    pm->SetCommandBarRegion(popup.bar);
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(popup.bar->GetSafeHwnd(), rgn));
    for (POINT corner : {POINT{0, 0}, POINT{49, 0}, POINT{0, 39}, POINT{49, 39}})
        EXPECT_FALSE(::PtInRegion(rgn, corner.x, corner.y)) << corner.x << "," << corner.y;
    for (POINT inside : {POINT{1, 0}, POINT{0, 1}, POINT{48, 39}, POINT{49, 38}, POINT{25, 20}})
        EXPECT_TRUE(::PtInRegion(rgn, inside.x, inside.y)) << inside.x << "," << inside.y;
    ::DeleteObject(rgn);
    // Other bars keep their window shape.
    TestBar top(qtkBarTypeNormal, qtkBarTop, 50, 40);
    pm->SetCommandBarRegion(top.bar);
    HRGN none = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ERROR, ::GetWindowRgn(top.bar->GetSafeHwnd(), none));
    ::DeleteObject(none);
}

TEST(RibbonTheme, MarksPickTheirBands)
{
    FixtureStyle style;
    ThemeSix pm;
    struct Row
    {
        BOOL radio, selected, pressed;
        int checked;
        BOOL enabled;
        const char* drawn;
    };
    const Row rows[] = {
        {FALSE, 0, 0, 0, TRUE, "TOOLBARBUTTONCHECKBOX#0"},  {FALSE, 1, 0, 1, TRUE, "TOOLBARBUTTONCHECKBOX#5"},
        {FALSE, 1, 1, 2, TRUE, "TOOLBARBUTTONCHECKBOX#10"}, {FALSE, 1, 1, 1, FALSE, "TOOLBARBUTTONCHECKBOX#7"},
        {TRUE, 0, 0, 1, TRUE, "TOOLBARBUTTONRADIOBUTTON#4"}, {TRUE, 1, 1, 0, TRUE, "TOOLBARBUTTONRADIOBUTTON#2"},
        {TRUE, 0, 0, 0, FALSE, "TOOLBARBUTTONRADIOBUTTON#3"},
    };
    for (const Row& r : rows) {
        DibCanvas canvas(20, 20, kBackdrop);
        const CSize size = r.radio ? pm->DrawRadioButtonMark(CanvasDc(canvas), CRect(2, 2, 15, 15), TRUE, r.selected,
                                                             r.pressed, r.checked, r.enabled)
                                   : pm->DrawCheckBoxMark(CanvasDc(canvas), CRect(2, 2, 15, 15), TRUE, r.selected,
                                                          r.pressed, r.checked, r.enabled);
        EXPECT_EQ(CSize(13, 13), size);
        EXPECT_EQ(r.drawn, Drawn(canvas.At(8, 8)));
    }
    // Menu check marks at their own size, keyed; a disabled item asks with the silhouette index.
    DibCanvas check(30, 30, kBackdrop);
    pm->DrawCheckMark(CanvasDc(check), CRect(0, 0, 30, 30), FALSE, RGB(0, 0, 0));
    EXPECT_EQ("MENUCHECKEDITEMMARK#0", Drawn(check.At(15, 15)));
    EXPECT_EQ(Hex(kBackdrop), Hex(check.At(7, 7)));  // the key pixel of the band stays out
    EXPECT_EQ(Hex(kBackdrop), Hex(check.At(3, 15)));
    pm->DrawBulletMark(CanvasDc(check), CRect(0, 0, 30, 30), FALSE, 40);
    EXPECT_EQ("MENUCHECKEDITEMMARK#3", Drawn(check.At(15, 15)));
}

TEST(RibbonTheme, TheIconColumnAndLabelsUseTheStyleColours)
{
    FixtureStyle style(L"RIBBONNOFRAMES_INI");
    ThemeSix pm;
    DibCanvas canvas(40, 30, kBackdrop);
    pm->FillPopupIconColumn(CanvasDc(canvas), 0, 0, 20, 30, FALSE);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(0, 10)));
    EXPECT_EQ(Hex(FixtureKeyColor(L"Ribbon", L"MenuPopupGripper")), Hex(canvas.At(10, 10)));
    EXPECT_EQ(Hex(FixtureKeyColor(L"Ribbon", L"MenuPopupGripperShadow")), Hex(canvas.At(19, 10)));
    EXPECT_EQ(Hex(RGB(245, 245, 245)), Hex(canvas.At(20, 10)));

    DibCanvas label(40, 20, kBackdrop);
    pm->FillPopupLabelEntry(CanvasDc(label), CRect(0, 0, 40, 20));
    EXPECT_EQ(Hex(FixtureKeyColor(L"Toolbar", L"ControlLabel")), Hex(label.At(20, 10)));
    EXPECT_EQ(Hex(RGB(197, 197, 197)), Hex(label.At(20, 19)));
}

TEST(RibbonTheme, MenuGlyphsAndSplitItemsPickTheirBands)
{
    FixtureStyle style;
    ThemeSix pm;
    TestBar menu(qtkBarTypePopup, qtkBarPopup, 200, 80);
    // A tall split item, the mouse over its command part: the command image shows its third band,
    // the drop-down strip (the 26 px at the right) its hot band.
    StagedControl* item = menu.Add(new StagedControl(), qtkControlSplitButtonPopup, CRect(0, 0, 150, 40));
    item->Selected = 4;
    DibCanvas canvas(200, 80, kBackdrop);
    pm->DrawPopupSplitLine(CanvasDc(canvas), item);
    EXPECT_EQ("MENUSPLITITEM#2", Drawn(canvas.At(60, 20)));
    EXPECT_EQ("MENUSPLITDROPDOWN#1", Drawn(canvas.At(137, 20)));
    // Open, the strip shows its popped-up band; a short item has no command image.
    item->open = TRUE;
    item->Rect = CRect(0, 50, 150, 72);
    pm->DrawPopupSplitLine(CanvasDc(canvas), item);
    EXPECT_EQ("MENUSPLITDROPDOWN#2", Drawn(canvas.At(137, 60)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(60, 60)));

    // The submenu arrow: its own size, left edge 14 px from the right, the disabled band.
    StagedControl* sub = menu.Add(new StagedControl(), qtkControlPopup, CRect(0, 0, 100, 22));
    sub->Enabled = 0;
    DibCanvas arrow(120, 30, kBackdrop);
    pm->DrawPopupArrow(CanvasDc(arrow), sub);
    EXPECT_EQ("MENUPOPUPGLYPH#1", Drawn(arrow.At(90, 11)));
    EXPECT_EQ(Hex(kBackdrop), Hex(arrow.At(85, 11)));
    EXPECT_EQ(Hex(kBackdrop), Hex(arrow.At(94, 11)));

    // The drop-down glyph of a selected control, around the given point.
    DibCanvas glyph(20, 20, kBackdrop);
    pm->DrawDropDownGlyph(CanvasDc(glyph), sub, CPoint(10, 10), TRUE, FALSE, TRUE, FALSE);
    EXPECT_EQ("TOOLBARBUTTONDROPDOWNGLYPH#1", Drawn(glyph.At(10, 10)));
    EXPECT_EQ(Hex(kBackdrop), Hex(glyph.At(10, 13)));

    // The resize grip: the face over the strip, the width mark in the bottom-right corner.
    DibCanvas grip(60, 10, kBackdrop);
    pm->DrawPopupResizeGripper(CanvasDc(grip), CRect(0, 0, 60, 10), 1);
    EXPECT_EQ("POPUPBARRESIZEGRIPPERFACE#0", Drawn(grip.At(20, 5)));
    EXPECT_EQ("POPUPBARRESIZEGRIPPERWIDTH#0", Drawn(grip.At(57, 7)));
    pm->DrawPopupResizeGripper(CanvasDc(grip), CRect(0, 0, 60, 10), 2);
    EXPECT_EQ("POPUPBARRESIZEGRIPPERHEIGHT#0", Drawn(grip.At(30, 8)));
}

// ---- Key tips ---------------------------------------------------------------------------------

namespace
{
// A key tip with a plain window of the given size.
class TipWindow
{
public:
    TipWindow(int cx, int cy)
    {
        m_window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, cx, cy, nullptr, nullptr, nullptr, nullptr);
        tip.Attach(m_window);
        tip.TipText = L"K";
    }
    ~TipWindow()
    {
        tip.Detach();
        ::DestroyWindow(m_window);
    }
    CQTKKeyboardTip tip;

private:
    HWND m_window;
};
}  // namespace

TEST(RibbonTheme, KeyTipsTakeTheStyleGradientAndFrameAndTheMenuShape)
{
    {
        FixtureStyle style;
        ThemeSix pm;
        TipWindow window(30, 20);
        DibCanvas canvas(30, 20, kBackdrop);
        pm->DrawKeyboardTip(CanvasDc(canvas), &window.tip, FALSE);
        EXPECT_EQ("TOOLTIPFRAME#0", Drawn(canvas.At(1, 10)));
        EXPECT_EQ("TOOLTIPFRAME#0", Drawn(canvas.At(15, 1)));
        // The region flag only shapes the window.
        DibCanvas untouched(30, 20, kBackdrop);
        pm->DrawKeyboardTip(CanvasDc(untouched), &window.tip, TRUE);
        EXPECT_EQ(Hex(kBackdrop), Hex(untouched.At(15, 10)));
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, ::GetWindowRgn(window.tip.m_hWnd, rgn));
        EXPECT_FALSE(::PtInRegion(rgn, 0, 0));
        EXPECT_FALSE(::PtInRegion(rgn, 29, 19));
        EXPECT_TRUE(::PtInRegion(rgn, 1, 0));
        ::DeleteObject(rgn);
    }
    FixtureStyle style(L"RIBBONNOFRAMES_INI");
    ThemeSix pm;
    TipWindow window(30, 20);
    DibCanvas canvas(30, 20, kBackdrop);
    pm->DrawKeyboardTip(CanvasDc(canvas), &window.tip, FALSE);
    EXPECT_EQ(Hex(FixtureKeyColor(L"Window", L"TooltipBorder")), Hex(canvas.At(0, 10)));
    EXPECT_EQ(Hex(FixtureKeyColor(L"Window", L"TooltipBorder")), Hex(canvas.At(29, 10)));
    // Top to bottom from the light to the dark colour (the text stays in the middle).
    EXPECT_TRUE(ColorNear(FixtureKeyColor(L"Window", L"TooltipLight"), canvas.At(3, 1), 12)) << Hex(canvas.At(3, 1));
    EXPECT_TRUE(ColorNear(FixtureKeyColor(L"Window", L"TooltipDark"), canvas.At(3, 18), 12)) << Hex(canvas.At(3, 18));
}

// ---- Status bar -------------------------------------------------------------------------------

TEST(RibbonTheme, TheStatusBarShowsLightDividerAndDarkParts)
{
    FixtureStyle style;
    ThemeSix pm;
    const CRect panes[] = {CRect(0, 2, 80, 20), CRect(82, 2, 120, 20), CRect(0, 0, 0, 0), CRect(150, 2, 200, 20)};
    CQTKRibbonTheme::StatusBarFacts facts{CRect(0, 0, 240, 22), 1, 4, panes};
    DibCanvas canvas(240, 22, kBackdrop);
    pm->DrawStatusBarBackground(CanvasDc(canvas), facts);
    // Light up to the first shown pane after n (index 3, left 150) less 3, less 3 again.
    EXPECT_EQ("STATUSBARLIGHT#0", Drawn(canvas.At(100, 11)));
    EXPECT_EQ("STATUSBARLIGHT#0", Drawn(canvas.At(143, 11)));
    EXPECT_EQ("STATUSBARDEVIDER#0", Drawn(canvas.At(145, 11)));
    EXPECT_EQ("STATUSBARDARK#0", Drawn(canvas.At(149, 11)));
    EXPECT_EQ("STATUSBARDARK#0", Drawn(canvas.At(239, 11)));

    DibCanvas separators(240, 22, kBackdrop);
    pm->DrawStatusBarPaneSeparator(CanvasDc(separators), CRect(10, 4, 60, 20), 0);
    pm->DrawStatusBarPaneSeparatorLeft(CanvasDc(separators), CRect(100, 4, 160, 20), 2);
    EXPECT_EQ("STATUSBARSEPARATOR#0", Drawn(separators.At(59, 12)));
    EXPECT_EQ("STATUSBARSEPARATOR#0", Drawn(separators.At(98, 12)));
    EXPECT_EQ(Hex(kBackdrop), Hex(separators.At(60, 12)));
    EXPECT_EQ(Hex(kBackdrop), Hex(separators.At(100, 12)));

    DibCanvas gripper(60, 40, kBackdrop);
    pm->DrawStatusBarGripper(CanvasDc(gripper), 0, 0, 60, 40);
    EXPECT_EQ("STATUSBARGRIPPER#0", Drawn(gripper.At(59, 35)));
    EXPECT_EQ(Hex(kBackdrop), Hex(gripper.At(59, 37)));
    EXPECT_EQ(Hex(kBackdrop), Hex(gripper.At(47, 30)));
}

TEST(RibbonTheme, StatusSwitchesMeasureAndPickTheirBandsAndColumns)
{
    FixtureStyle style;
    ThemeSix pm;
    CQTKStatusBarPane pane;
    pane.switches = {
        // Command ids no image manager of the test knows: only the button faces show.
        {64701, 0, TRUE, FALSE, FALSE, TRUE},   // checked
        {64702, 0, FALSE, TRUE, TRUE, TRUE},    // pressed and hot
        {64703, 0, FALSE, TRUE, FALSE, FALSE},  // disabled
    };
    EXPECT_EQ(19 + 18 + 19, pm->DrawStatusBarSwitches(nullptr, CRect(), &pane, nullptr));
    EXPECT_EQ(19, pane.switches[0].width);
    EXPECT_EQ(18, pane.switches[1].width);
    EXPECT_EQ(19, pane.switches[2].width);
    CQTKStatusBarPane single;
    single.switches = {pane.switches[0]};
    EXPECT_EQ(19, pm->DrawStatusBarSwitches(nullptr, CRect(), &single, nullptr));
    EXPECT_EQ(0, pm->DrawStatusBarSwitches(nullptr, CRect(), nullptr, nullptr));
    DibCanvas canvas(80, 20, kBackdrop);
    EXPECT_EQ(56, pm->DrawStatusBarSwitches(CanvasDc(canvas), CRect(0, 0, 56, 18), &pane, nullptr));
    EXPECT_EQ("STATUSBARSWITCHES#2", Drawn(canvas.At(9, 9)));
    EXPECT_EQ("STATUSBARSWITCHES#4", Drawn(canvas.At(28, 9)));
    EXPECT_EQ("STATUSBARSWITCHES#5", Drawn(canvas.At(46, 9)));
    // A disabled pane shows every button disabled.
    pane.style = QTK_SBPS_DISABLED;
    DibCanvas off(80, 20, kBackdrop);
    pm->DrawStatusBarSwitches(CanvasDc(off), CRect(0, 0, 56, 18), &pane, nullptr);
    EXPECT_EQ("STATUSBARSWITCHES#5", Drawn(off.At(9, 9)));
}

// ---- Construction, whole menu items and the switches' icons ----------------------------------

// Checked menu items take the style's mark pictures in every state, black ink included: the
// marks go through the look's own check and bullet operations.
TEST(RibbonTheme, AWholeCheckedMenuItemShowsThePictureMark)
{
    FixtureStyle style;
    ThemeSix pm;
    // Light checked fill, so that the ink is black (colour value 0, also the first table index).
    pm->ColorEntry(36).SetCustomValue(RGB(255, 220, 160));
    SymbolRecorder symbols(true);
    TestBar menu(qtkBarTypePopup, qtkBarPopup, 200, 40);
    struct Case
    {
        int type;
        BOOL enabled;
        const char* drawn;
    } cases[] = {
        {qtkControlButton, TRUE, "MENUCHECKEDITEMMARK#0"},
        {qtkControlRadioButton, TRUE, "MENUCHECKEDITEMMARK#2"},
        {qtkControlButton, FALSE, "MENUCHECKEDITEMMARK#1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        StagedControl* item = menu.Add(new StagedControl(), c.type, CRect(0, 0, 200, 24));
        item->Checked = 1;
        item->Enabled = c.enabled;
        item->Caption = L"Item";
        symbols.clear();
        DibCanvas canvas(200, 30, kBackdrop);
        pm->DrawControlPopupParent(CanvasDc(canvas), item, TRUE);
        bool found = false;
        for (int y = 0; y < 24 && !found; ++y)
            for (int x = 0; x < 40 && !found; ++x)
                found = Drawn(canvas.At(x, y)) == c.drawn;
        EXPECT_TRUE(found);
        for (const DrawnSymbol& s : symbols.symbols())
            EXPECT_TRUE(s.code != 71 && s.code != 72 && s.code != 73) << "vector mark " << s.code;
    }
}

// A switch button too low for its icon draws no icon, where a size of 0 or less would have let
// the system draw the icon at its own size over the neighbours.
TEST(RibbonTheme, AnIconNeverSpillsOutOfALowSwitchButton)
{
    FixtureStyle style;
    ThemeSix pm;
    SwitchStatusBar status(16);
    CQTKStatusBarPane pane = SwitchStatusBar::OneSwitch(FALSE, FALSE, FALSE, TRUE);
    for (int height : {2, 3, 4}) {
        SCOPED_TRACE(height);
        DibCanvas canvas(40, 30, kBackdrop);
        pm->DrawStatusBarSwitches(CanvasDc(canvas), CRect(0, 0, 19, height), &pane, &status.bar);
        for (int y = height; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(Hex(kBackdrop), Hex(canvas.At(x, y))) << x << ", " << y;
    }
    // A roomy button still shows it, fitted inside.
    DibCanvas canvas(40, 30, kBackdrop);
    pm->DrawStatusBarSwitches(CanvasDc(canvas), CRect(0, 0, 19, 18), &pane, &status.bar);
    EXPECT_EQ(Hex(SwitchStatusBar::kNormal), Hex(canvas.At(9, 9)));
}

// The icon is the one the status bar's image manager keeps for the switch's command id: the
// image manager of the status bar's command bars; a status bar without command bars asks the
// global image manager, which does not know the test's id.
TEST(RibbonTheme, ASwitchIconComesFromTheStatusBarsImageManager)
{
    FixtureStyle style;
    ThemeSix pm;
    SwitchStatusBar status;
    CQTKStatusBarPane pane = SwitchStatusBar::OneSwitch(FALSE, FALSE, FALSE, TRUE);
    ASSERT_EQ(nullptr, ImageManagerInstance()->GetImage(SwitchStatusBar::kSwitchIcon, 0));
    DibCanvas managed(40, 30, kBackdrop);
    pm->DrawStatusBarSwitches(CanvasDc(managed), CRect(0, 0, 19, 19), &pane, &status.bar);
    EXPECT_EQ(Hex(SwitchStatusBar::kNormal), Hex(managed.At(9, 9)));
    CQTKStatusBar plain;
    DibCanvas global(40, 30, kBackdrop);
    pm->DrawStatusBarSwitches(CanvasDc(global), CRect(0, 0, 19, 19), &pane, &plain);
    EXPECT_EQ("STATUSBARSWITCHES#0", Drawn(global.At(9, 9)));
}

// A switch's icon is fitted into its button less 2 pixels on each side and centred, at every
// resolution; a pressed switch shows the icon's checked picture in place (it is not pushed a
// pixel), a disabled one its disabled picture.
TEST(RibbonTheme, ASwitchIconSitsInItsScaledRoomInTheStateOfItsButton)
{
    FixtureStyle style;
    const COLORREF normal = SwitchStatusBar::kNormal, checked = SwitchStatusBar::kChecked,
                   disabled = SwitchStatusBar::kDisabled;
    struct Case
    {
        const char* name;
        int dpi;
        BOOL pressed, enabled;
        COLORREF shown;
    } cases[] = {
        {"plain at 96 dpi", 96, FALSE, TRUE, normal},      {"pressed at 96 dpi", 96, TRUE, TRUE, checked},
        {"disabled at 96 dpi", 96, FALSE, FALSE, disabled}, {"plain at 192 dpi", 192, FALSE, TRUE, normal},
        {"pressed at 192 dpi", 192, TRUE, TRUE, checked},   {"disabled at 192 dpi", 192, FALSE, FALSE, disabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDpi dpi(c.dpi);
        ThemeSix pm;
        SwitchStatusBar status;
        CQTKStatusBarPane pane = SwitchStatusBar::OneSwitch(FALSE, c.pressed, c.pressed, c.enabled);
        // A single switch is 19 pixels wide at 96 dpi; a square button has the same room both ways.
        const int scale = c.dpi / 96, side = 19 * scale;
        DibCanvas canvas(side + 10, side + 10, kBackdrop);
        pm->DrawStatusBarSwitches(CanvasDc(canvas), CRect(0, 0, side, side), &pane, &status.bar);
        const int first = 2 * scale, last = side - 2 * scale - 1;
        EXPECT_EQ(Hex(c.shown), Hex(canvas.At(first, first)));
        EXPECT_EQ(Hex(c.shown), Hex(canvas.At(last, last)));
        EXPECT_EQ(Hex(c.shown), Hex(canvas.At(side / 2, side / 2)));
        for (COLORREF icon : {normal, checked, disabled}) {
            EXPECT_NE(Hex(icon), Hex(canvas.At(first - 1, first - 1))) << "outside the room, top left";
            EXPECT_NE(Hex(icon), Hex(canvas.At(last + 1, last + 1))) << "outside the room, bottom right";
        }
    }
}

TEST(RibbonTheme, ConstructionAndRefreshSetTheFrameOptionsAndTheShadowStyle)
{
    EnsureToolkitServices();
    {
        FixtureStyle style;
        // Before any refresh: the frame theme exists with the status bar joining it.
        CQTKRibbonTheme* fresh = new CQTKRibbonTheme();
        ASSERT_NE(nullptr, fresh->m_pFramePaintManager);
        EXPECT_TRUE(fresh->m_pFramePaintManager->IsStatusBarJoinsFrame());
        EXPECT_EQ(1u, fresh->m_pShadowManager->m_dwFlags);
        fresh->InternalRelease();
        CQTKResourceTheme* resource = new CQTKResourceTheme();
        EXPECT_EQ(3u, resource->m_pShadowManager->m_dwFlags);
        resource->InternalRelease();

        ThemeSix pm;
        EXPECT_TRUE(pm->m_pFramePaintManager->IsStatusBarJoinsFrame());
        EXPECT_FALSE(pm->m_pFramePaintManager->IsRoundedBottom());
    }
    FixtureStyle compact(L"RIBBONCOMPACT_INI");
    ThemeSix pm;
    EXPECT_FALSE(pm->m_pFramePaintManager->IsStatusBarJoinsFrame());
    EXPECT_TRUE(pm->m_pFramePaintManager->IsRoundedBottom());
}

// Where the style names no colour for the popup text and the icon columns, they keep what the
// resource look gave them instead of -1 (which would paint black).
TEST(RibbonTheme, MissingPopupKeysKeepTheDerivedColours)
{
    FixtureStyle style(L"RIBBONBARE_INI");
    ThemeSix pm;
    EXPECT_NE(Hex(COLORREF(-1)), Hex(pm->LookupColor(44)));
    for (const CQTKPaintManagerColorGradient* grc : {&pm->m_grcIconColumn, &pm->m_grcExpandedIconColumn}) {
        EXPECT_NE(Hex(COLORREF(-1)), Hex(grc->clrLight.GetEffective()));
        EXPECT_NE(Hex(COLORREF(-1)), Hex(grc->clrDark.GetEffective()));
    }
}

// The field of an edit: disabled takes colour 15 wherever it sits, selected the style's selected
// face, on a popup colour 41, elsewhere the style's face.
TEST(RibbonTheme, EditBackColoursFollowStateThenTheBar)
{
    FixtureStyle style;
    ThemeSix pm;
    struct Case
    {
        const char* name;
        int barType, position;
        int selected, enabled;
        COLORREF expected;
    } cases[] = {
        {"toolbar, normal", qtkBarTypeNormal, qtkBarTop, 0, 1, FixtureKeyColor(L"Ribbon", L"ControlEditNormal")},
        {"toolbar, selected", qtkBarTypeNormal, qtkBarTop, 1, 1, FixtureKeyColor(L"Ribbon", L"ControlEditSelected")},
        {"toolbar, disabled and selected", qtkBarTypeNormal, qtkBarTop, 1, 0, pm->LookupColor(15)},
        {"popup, normal", qtkBarTypePopup, qtkBarPopup, 0, 1, pm->LookupColor(41)},
        {"popup, selected", qtkBarTypePopup, qtkBarPopup, 1, 1, FixtureKeyColor(L"Ribbon", L"ControlEditSelected")},
        {"popup, disabled", qtkBarTypePopup, qtkBarPopup, 0, 0, pm->LookupColor(15)},
    };
    // Each source differs from the others, so a swapped branch shows.
    ASSERT_NE(Hex(cases[0].expected), Hex(cases[1].expected));
    ASSERT_NE(Hex(cases[2].expected), Hex(cases[3].expected));
    ASSERT_NE(Hex(cases[0].expected), Hex(cases[3].expected));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.barType, c.position, 140, 30);
        CQTKControl* edit = bar.Control(qtkControlEdit, CRect(4, 4, 120, 26));
        edit->Selected = c.selected;
        edit->Enabled = c.enabled;
        EXPECT_EQ(Hex(c.expected), Hex(pm->GetControlEditBackColor(edit)));
    }
}

// The expand button of a bar with hidden controls shows the hidden-controls glyph as the
// gradient look does, and the look's lengths follow the DPI scaler.
TEST(RibbonTheme, TheExpandButtonShowsHiddenControlsAndLengthsScale)
{
    FixtureStyle style;
    SymbolRecorder symbols;
    {
        ThemeSix pm;
        TestBar top(qtkBarTypeNormal, qtkBarTop, 200, 26);
        StagedControl* expand = top.Add(new StagedControl(), qtkControlButton, CRect(188, 0, 200, 26));
        int hidden = 1;
        DibCanvas button(200, 26, kBackdrop);
        pm->DrawSpecialControl(CanvasDc(button), SpecialExpandButton, expand, top.bar, TRUE, &hidden);
        int arrows = 0, more = 0;
        for (const DrawnSymbol& s : symbols.symbols()) {
            arrows += s.code == 104;
            more += s.code == 83;
        }
        EXPECT_EQ(2, arrows);
        EXPECT_EQ(2, more);
    }
    ScopedDpi dpi(192);
    ThemeSix pm;
    EXPECT_EQ(52, pm->m_nPopupSplitWidth);
    TestBar top(qtkBarTypeNormal, qtkBarTop, 200, 26);
    StagedControl* expand = top.Add(new StagedControl(), qtkControlButton, CRect(0, 0, 0, 0));
    CSize bar(200, 26);
    pm->DrawSpecialControl(nullptr, SpecialExpandButton, expand, top.bar, FALSE, &bar);
    EXPECT_EQ(CRect(176, 0, 200, 26), expand->GetRect());
    CQTKStatusBarPane pane;
    pane.switches.resize(3);
    EXPECT_EQ(2 * (19 + 18 + 19), pm->DrawStatusBarSwitches(nullptr, CRect(), &pane, nullptr));
}

// At 192 dpi every length of the look doubles, the bars' parts and marks: check and radio marks
// measure 26, popup separators take 14 and sit 8 above their control, glass gripper dots are 4
// pixels square from (12, 10), the glass separator sits 8 to 2 pixels left of its control inside
// the doubled inset, the expand glyphs move 2 pixels, the submenu arrow starts 28 pixels from the
// right, the icon column's lines and the label's bottom line are 2 pixels.
TEST(RibbonTheme, BarPartsAndMarksScaleWithTheResolution)
{
    FixtureStyle style;
    ScopedDpi dpi(192);
    ThemeUnderTest<ExposedRibbonTheme> pm;

    EXPECT_EQ(CSize(26, 26), pm->DrawCheckBoxMark(nullptr, CRect(0, 0, 26, 26), FALSE, 0, 0, 1, TRUE));
    EXPECT_EQ(CSize(26, 26), pm->DrawRadioButtonMark(nullptr, CRect(0, 0, 26, 26), FALSE, 0, 0, 1, TRUE));

    {
        SCOPED_TRACE("popup separators");
        TestBar popup(qtkBarTypePopup, qtkBarPopup, 200, 100);
        CQTKControl* control = popup.Control(qtkControlButton, CRect(10, 40, 150, 60));
        control->RowRect = CRect(10, 40, 150, 60);
        const COLORREF line = pm->m_clrMenuSeparator;
        DibCanvas canvas(200, 100, kBackdrop);
        EXPECT_EQ(CSize(14, 14), pm->DrawCommandBarSeparator(CanvasDc(canvas), popup.bar, control, TRUE));
        EXPECT_EQ(Hex(line), Hex(canvas.At(120, 32)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(120, 36)));
        control->Wrap = TRUE;
        DibCanvas column(200, 100, kBackdrop);
        pm->DrawCommandBarSeparator(CanvasDc(column), popup.bar, control, TRUE);
        EXPECT_EQ(Hex(line), Hex(column.At(6, 50)));
        EXPECT_EQ(Hex(line), Hex(column.At(6, 61)));
        EXPECT_EQ(Hex(kBackdrop), Hex(column.At(8, 50)));
    }
    {
        SCOPED_TRACE("glass");
        GlassBar glass(200, 52);
        CQTKCommandBar* bar = glass.bar.bar;
        DibCanvas gripper(40, 52, RGB(0, 0, 0));
        pm->DrawCommandBarGripper(CanvasDc(gripper), bar, TRUE);
        const COLORREF dark = pm->LookupColor(38), light = pm->LookupColor(5);
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(gripper.At(6, 5)));
        for (int y : {10, 18, 26, 34}) {
            EXPECT_EQ(Hex(dark), Hex(gripper.At(12, y))) << y;
            EXPECT_EQ(Hex(dark), Hex(gripper.At(15, y + 3))) << y;
            EXPECT_EQ(Hex(light), Hex(gripper.At(17, y + 5))) << y;
        }
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(gripper.At(12, 42)));

        CQTKControl* control = glass.bar.Control(qtkControlButton, CRect(80, 4, 124, 48));
        control->RowRect = CRect(0, 4, 200, 48);
        DibCanvas separator(200, 52, kBackdrop);
        pm->DrawCommandBarSeparator(CanvasDc(separator), bar, control, TRUE);
        // The gradient look's inset of 4 becomes 8: the image spans y 14 to 42, x 72 to 78.
        EXPECT_EQ("SYSTEMICONSEPARATOR#0", Drawn(separator.At(73, 28)));
        EXPECT_EQ("SYSTEMICONSEPARATOR#0", Drawn(separator.At(77, 41)));
        EXPECT_EQ(Hex(kBackdrop), Hex(separator.At(78, 28)));
        EXPECT_EQ(Hex(kBackdrop), Hex(separator.At(74, 12)));
    }
    {
        SCOPED_TRACE("expand button");
        TestBar top(qtkBarTypeNormal, qtkBarTop, 200, 52);
        StagedControl* expand = top.Add(new StagedControl(), qtkControlButton, CRect(176, 0, 200, 52));
        SymbolRecorder symbols;
        DibCanvas button(200, 52, kBackdrop);
        pm->DrawSpecialControl(CanvasDc(button), SpecialExpandButton, expand, top.bar, TRUE, nullptr);
        const std::vector<DrawnSymbol> drawn = symbols.symbols();
        ASSERT_FALSE(drawn.empty());
        symbols.clear();
        pm->DrawExpandGlyphs(CanvasDc(button), CRect(174, 0, 198, 52), FALSE, FALSE, pm->LookupColor(20),
                             pm->LookupColor(46));
        EXPECT_EQ(symbols.symbols(), drawn);
    }
    {
        SCOPED_TRACE("submenu arrow");
        TestBar menu(qtkBarTypePopup, qtkBarPopup, 200, 60);
        StagedControl* sub = menu.Add(new StagedControl(), qtkControlPopup, CRect(0, 0, 200, 44));
        DibCanvas arrow(200, 44, kBackdrop);
        pm->DrawPopupArrow(CanvasDc(arrow), sub);
        EXPECT_EQ("MENUPOPUPGLYPH#0", Drawn(arrow.At(174, 22)));
        EXPECT_EQ(Hex(kBackdrop), Hex(arrow.At(171, 22)));
    }
    {
        SCOPED_TRACE("icon column and labels");
        DibCanvas column(40, 30, kBackdrop);
        pm->FillPopupIconColumn(CanvasDc(column), 0, 0, 20, 30, FALSE);
        EXPECT_EQ(Hex(kBackdrop), Hex(column.At(1, 10)));
        EXPECT_EQ(Hex(FixtureKeyColor(L"Ribbon", L"MenuPopupGripper")), Hex(column.At(10, 10)));
        EXPECT_EQ(Hex(FixtureKeyColor(L"Ribbon", L"MenuPopupGripperShadow")), Hex(column.At(18, 10)));
        EXPECT_EQ(Hex(RGB(245, 245, 245)), Hex(column.At(21, 10)));
        EXPECT_EQ(Hex(kBackdrop), Hex(column.At(22, 10)));
        DibCanvas label(40, 20, kBackdrop);
        pm->FillPopupLabelEntry(CanvasDc(label), CRect(0, 0, 40, 20));
        EXPECT_EQ(Hex(RGB(197, 197, 197)), Hex(label.At(20, 18)));
        EXPECT_NE(Hex(RGB(197, 197, 197)), Hex(label.At(20, 17)));
    }
}

// At 192 dpi the heights that choose an image are doubled too: a 44-pixel menu row or toolbar
// button is the 22-pixel one of 96 dpi; a 60-pixel split item is short.
TEST(RibbonTheme, RowHeightsChooseTheirImagesAtTheScaledHeight)
{
    FixtureStyle style;
    ScopedDpi dpi(192);
    ThemeSix pm;
    struct Row
    {
        int height;
        const char *menu, *toolbar;
    } rows[] = {
        {44, "MENUSELECTEDITEM22#0", "TOOLBARBUTTONS22#0"},
        {65, "MENUSELECTEDITEM22#0", "TOOLBARBUTTONS22#0"},
        {66, "MENUSELECTEDITEM54#0", "TOOLBARBUTTONS50#0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("height " + std::to_string(r.height));
        DibCanvas menu(60, 80, kBackdrop);
        pm->DrawRectangle(CanvasDc(menu), CRect(0, 0, 50, r.height), 1, 0, TRUE, 0, FALSE, qtkBarTypePopup,
                          qtkBarPopup);
        EXPECT_EQ(r.menu, Drawn(menu.At(25, r.height / 2)));
        DibCanvas toolbar(60, 80, kBackdrop);
        pm->DrawRectangle(CanvasDc(toolbar), CRect(0, 0, 50, r.height), 1, 0, TRUE, 0, FALSE, qtkBarTypeNormal,
                          qtkBarTop);
        EXPECT_EQ(r.toolbar, Drawn(toolbar.At(25, r.height / 2)));
    }
    TestBar menu(qtkBarTypePopup, qtkBarPopup, 300, 160);
    StagedControl* item = menu.Add(new StagedControl(), qtkControlSplitButtonPopup, CRect(0, 0, 250, 60));
    item->Selected = 4;
    DibCanvas canvas(300, 160, kBackdrop);
    pm->DrawPopupSplitLine(CanvasDc(canvas), item);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(60, 30)));
    item->Rect = CRect(0, 80, 250, 150);
    pm->DrawPopupSplitLine(CanvasDc(canvas), item);
    EXPECT_EQ("MENUSPLITITEM#2", Drawn(canvas.At(60, 115)));
}

// At 192 dpi the fields' lengths double: the combo's text 6 and 2 pixels in, the spin halves 36
// pixels wide and 2 in from the field's edges, the drop-down glyph 10 x 8 about its point, the
// split button's glyph 2 more pixels left. The spin halves' measure against the small arrows stays
// in device pixels: a 14-pixel-high half takes the larger arrows.
TEST(RibbonTheme, FieldsAndGlyphsScaleWithTheResolutionButNotTheArrowMeasure)
{
    FixtureStyle style;
    ScopedDpi dpi(192);
    ThemeSix pm;
    TestBar bar(qtkBarTypeNormal, qtkBarTop, 200, 52);
    {
        SCOPED_TRACE("combo text");
        StagedCombo* combo = bar.Add(new StagedCombo(), qtkControlComboBox, CRect(10, 2, 130, 34));
        combo->SetLabelWidth(20);
        combo->SetDropDownButtonWidth(30);
        combo->Caption = L"";
        DibCanvas canvas(200, 52, kBackdrop);
        pm->DrawControlComboBox(CanvasDc(canvas), combo, TRUE);
        EXPECT_EQ(CRect(36, 4, 100, 32), combo->textRect);
    }
    {
        SCOPED_TRACE("spin buttons");
        CQTKControlEdit* edit = bar.Add(new CQTKControlEdit(), qtkControlEdit, CRect(10, 2, 130, 34));
        edit->LabelWidth = 20;
        edit->ShowSpinButtons = TRUE;
        edit->Enabled = TRUE;
        DibCanvas canvas(200, 52, kBackdrop);
        pm->DrawControlEdit(CanvasDc(canvas), edit, TRUE);
        // The up half is (94, 4, 128, 18), the down half (94, 18, 128, 32).
        EXPECT_EQ("TOOLBARBUTTONSPINARROWSVERTICAL#0", Drawn(canvas.At(100, 8)));
        EXPECT_EQ("TOOLBARBUTTONSPINARROWSVERTICAL#5", Drawn(canvas.At(100, 28)));
        EXPECT_EQ(Hex(pm->m_clrEditFace), Hex(canvas.At(128, 10)));
        EXPECT_EQ(Hex(pm->m_clrEditFace), Hex(canvas.At(92, 10)));
        EXPECT_EQ("CONTROLGALLERYSCROLLARROWGLYPHS#0", Drawn(canvas.At(110, 10)));
        EXPECT_EQ("CONTROLGALLERYSCROLLARROWGLYPHS#4", Drawn(canvas.At(110, 24)));
        // Disabled, the field starts 2 pixels right of its label.
        edit->Enabled = FALSE;
        DibCanvas disabled(200, 52, kBackdrop);
        pm->DrawControlEdit(CanvasDc(disabled), edit, TRUE);
        EXPECT_EQ(Hex(kBackdrop), Hex(disabled.At(31, 10)));
        EXPECT_EQ(Hex(pm->m_clrEditBorderDisabled), Hex(disabled.At(32, 10)));
    }
    {
        SCOPED_TRACE("drop-down glyph");
        CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 40, 40));
        DibCanvas glyph(40, 40, kBackdrop);
        pm->DrawDropDownGlyph(CanvasDc(glyph), control, CPoint(20, 20), TRUE, FALSE, TRUE, FALSE);
        // The band is stretched over (16, 16, 26, 24); its keyed first pixel covers (16, 16)-(18, 18).
        EXPECT_EQ("TOOLBARBUTTONDROPDOWNGLYPH#1", Drawn(glyph.At(18, 18)));
        EXPECT_EQ("TOOLBARBUTTONDROPDOWNGLYPH#1", Drawn(glyph.At(25, 23)));
        EXPECT_EQ(Hex(kBackdrop), Hex(glyph.At(26, 20)));
        EXPECT_EQ(Hex(kBackdrop), Hex(glyph.At(20, 24)));
    }
    {
        SCOPED_TRACE("split button glyph");
        StagedControl* split = bar.Add(new StagedControl(), qtkControlSplitButtonPopup, CRect(0, 0, 100, 44));
        split->Selected = 1;
        split->Enabled = 1;
        DibCanvas canvas(100, 44, kBackdrop);
        pm->DrawSplitButtonFrame(CanvasDc(canvas), split, CRect(0, 0, 100, 44));
        // The glyph's point is 2 pixels left of the drop-down strip's middle; the glyph spans
        // 4 pixels left of it to 6 right.
        const int x = 100 - pm->m_nSplitDropDownWidth / 2 - 2;
        EXPECT_EQ("TOOLBARBUTTONDROPDOWNGLYPH#1", Drawn(canvas.At(x - 4, 22)));
        EXPECT_EQ("TOOLBARBUTTONDROPDOWNGLYPH#1", Drawn(canvas.At(x + 5, 22)));
        EXPECT_EQ("TOOLBARBUTTONSSPLITDROPDOWN22#4", Drawn(canvas.At(x + 6, 22)));
    }
}

// At 192 dpi the status bar's parts double their lengths: the light part ends 6 and 6 pixels
// before the first dark pane, separators are 4 pixels wide from 4 above the pane, the gripper
// stands 8 pixels above the bottom.
TEST(RibbonTheme, StatusPartsScaleWithTheResolution)
{
    FixtureStyle style;
    ScopedDpi dpi(192);
    ThemeSix pm;
    const CRect panes[] = {CRect(0, 2, 80, 20), CRect(82, 2, 120, 20), CRect(0, 0, 0, 0), CRect(150, 2, 200, 20)};
    CQTKRibbonTheme::StatusBarFacts facts{CRect(0, 0, 240, 22), 1, 4, panes};
    DibCanvas canvas(240, 22, kBackdrop);
    pm->DrawStatusBarBackground(CanvasDc(canvas), facts);
    EXPECT_EQ("STATUSBARLIGHT#0", Drawn(canvas.At(137, 11)));
    EXPECT_EQ("STATUSBARDEVIDER#0", Drawn(canvas.At(138, 11)));

    DibCanvas separators(240, 22, kBackdrop);
    pm->DrawStatusBarPaneSeparator(CanvasDc(separators), CRect(10, 4, 60, 20), 0);
    pm->DrawStatusBarPaneSeparatorLeft(CanvasDc(separators), CRect(100, 6, 160, 20), 2);
    EXPECT_EQ("STATUSBARSEPARATOR#0", Drawn(separators.At(56, 12)));
    EXPECT_EQ("STATUSBARSEPARATOR#0", Drawn(separators.At(59, 1)));
    EXPECT_EQ(Hex(kBackdrop), Hex(separators.At(55, 12)));
    EXPECT_EQ("STATUSBARSEPARATOR#0", Drawn(separators.At(96, 12)));
    EXPECT_EQ("STATUSBARSEPARATOR#0", Drawn(separators.At(99, 3)));
    EXPECT_EQ(Hex(kBackdrop), Hex(separators.At(95, 12)));

    DibCanvas gripper(60, 40, kBackdrop);
    pm->DrawStatusBarGripper(CanvasDc(gripper), 0, 0, 60, 40);
    // The 12-pixel image at its own size, its bottom-right corner at (60, 32).
    EXPECT_EQ("STATUSBARGRIPPER#0", Drawn(gripper.At(59, 31)));
    EXPECT_EQ("STATUSBARGRIPPER#0", Drawn(gripper.At(50, 22)));
    EXPECT_EQ(Hex(kBackdrop), Hex(gripper.At(59, 33)));
}
