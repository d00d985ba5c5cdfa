// Control layout through the classic theme: sizes of toolbar controls, the command part of split
// buttons, icons asked for or not, keyboard focus of check boxes and the rows of popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "themes_test_support.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Each canvas starts filled with this colour, so any pixel that still reads it back was not
// painted by the theme.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Wraps the canvas's HDC in the CDC pointer that the theme's drawing and measuring methods take.
// CDC::FromHandle gives a temporary MFC wrapper, so the tests call this each time instead of
// keeping the pointer.
CDC* Dc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}

// A control whose popup state is set by the test and whose icon requests are counted.
class ProbeControl : public CQTKControl
{
public:
    BOOL IsPopupOpen() const override { return open; }
    // Counts each request and returns no icon. The theme then draws as if the control had no
    // image, while the test can still see whether an icon was asked for.
    CQTKImageManagerIcon* GetImage(int) override
    {
        ++imageRequests;
        return nullptr;
    }
    BOOL open = FALSE;
    int imageRequests = 0;
};

// Compares pixel by pixel over a's width and height and stops at the first mismatch; b must be at
// least as large as a.
bool Differs(const DibCanvas& a, const DibCanvas& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return true;
    return false;
}
}  // namespace

TEST(ControlLayout, CaptionBelowButtonsTakeTheirHeightFromTheControlHeight)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 150);
    CQTKControl* button = bar.Control(qtkControlButton, CRect(0, 0, 0, 0));
    button->Style = qtkButtonIconAndCaptionBelow;
    button->Caption = L"Paste";
    DibCanvas canvas(10, 10, kBackdrop);

    // With a control height of 39, the measured button must be at least 2 * 39 - 4 = 74 wide and 3
    // * 39 = 117 high.
    pm->m_nControlHeight = 39;
    const CSize tall = pm->DrawControlByType(Dc(canvas), button, FALSE);
    EXPECT_GE(tall.cx, 2 * 39 - 4);
    EXPECT_GE(tall.cy, 3 * 39);

    // Without a control height: the drop-down part, 7 and the large icon, before the caption.
    pm->m_nControlHeight = 0;
    // Emptying the caption leaves only the drop-down part, the 7-pixel gap and the icon in the
    // expected height.
    button->Caption.Empty();
    const CSize icon = bar.bar->ResolveLargeIconSize(pm->m_bAutoIconSize);
    const CSize low = pm->DrawControlByType(Dc(canvas), button, FALSE);
    EXPECT_EQ(pm->GetSplitDropDownHeight() + 7 + icon.cy, low.cy);
    EXPECT_EQ(42, low.cx);
}

TEST(ControlLayout, AnExplicitWidthWinsOverTheCaption)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 40);
    DibCanvas canvas(10, 10, kBackdrop);
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    // One caption is shorter than 100 pixels and one is longer, so the explicit width must both
    // widen and narrow the button.
    for (const wchar_t* caption : {L"A", L"A much longer caption than a hundred pixels hold"}) {
        CQTKControl* button = bar.Control(qtkControlButton, CRect(0, 0, 0, 0));
        button->Caption = caption;
        button->Style = qtkButtonCaption;
        const CSize natural = pm->DrawControlByType(Dc(canvas), button, FALSE);
        // Guards the check below: if the natural width were already 100, setting Width could do
        // nothing and the test would still pass.
        EXPECT_NE(100, natural.cx);
        button->Width = 100;
        EXPECT_EQ(100, pm->DrawControlByType(Dc(canvas), button, FALSE).cx);
    }
}

TEST(ControlLayout, AnAutomaticStylePopupOnAToolbarAsksForNoIcon)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 40);
    DibCanvas canvas(300, 40, kBackdrop);
    struct Case
    {
        const char* name;
        int type, style;
        bool asks;
    } cases[] = {
        {"popup, automatic style", qtkControlPopup, qtkButtonAutomatic, false},
        {"popup, caption only", qtkControlPopup, qtkButtonCaption, false},
        {"popup, icon and caption", qtkControlPopup, qtkButtonIconAndCaption, true},
        {"button, automatic style", qtkControlButton, qtkButtonAutomatic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeControl* control = bar.Add(new ProbeControl(), c.type, CRect(0, 0, 60, 24));
        control->Id = 100;
        control->Style = c.style;
        control->Caption = L"File";
        // TRUE paints the control; the calls passing FALSE only measure it and return the size.
        pm->DrawControlByType(Dc(canvas), control, TRUE);
        // A case counts as asking when GetImage ran at least once during the paint.
        EXPECT_EQ(c.asks, control->imageRequests > 0);
    }
}

// A menu's title on a menu bar is read as a menu, not as a drop-down button: no glyph after the
// caption and no room kept for one. The same popup on a toolbar keeps both.
TEST(ControlLayout, PopupsShowTheDropDownGlyphOnToolbarsButNotOnTheMenuBar)
{
    struct Case
    {
        const char* name;
        int barType;
        bool glyph;
    } cases[] = {
        {"menu on a menu bar", qtkBarTypeMenuBar, false},
        {"drop-down on a toolbar", qtkBarTypeNormal, true},
    };
    ThemeZero pm;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.barType, 0, 300, 40);
        ProbeControl* popup = bar.Add(new ProbeControl(), qtkControlPopup, CRect(0, 0, 0, 0));
        popup->Caption = L"&File";
        DibCanvas canvas(120, 40, RGB(255, 255, 255));
        ::SelectObject(canvas.dc(), pm->GetControlFont(popup)->GetSafeHandle());
        // The expected width is built from the text without the ampersand, because the mnemonic
        // marker is not measured.
        const int text = Dc(canvas)->GetTextExtent(L"File").cx;

        const CSize size = pm->DrawControlByType(Dc(canvas), popup, FALSE);
        // If "File" is 20 pixels wide, the menu bar gives 20 + 6 = 26 and the toolbar gives 26 +
        // 12 = 38.
        EXPECT_EQ(text + 6 + (c.glyph ? 12 : 0), size.cx);

        // Puts the popup at a known left edge with its measured size, so the glyph position check
        // below has a fixed reference.
        popup->Rect = CRect(CPoint(10, 5), size);
        // Created just before the paint, so its list holds only the symbols drawn for this case.
        SymbolRecorder symbols;
        pm->DrawControlByType(Dc(canvas), popup, TRUE);
        // The glyph, when drawn, is the downward arrow right of the caption's extent.
        bool glyph = false;
        for (const DrawnSymbol& s : symbols.symbols())
            glyph = glyph || (s.code == 77 && s.box.CenterPoint().x > popup->Rect.left + text / 2);
        EXPECT_EQ(c.glyph, glyph);
    }
}

TEST(ControlLayout, SplitButtonsLoseTheirDropDownPartFromTheCommandRectangle)
{
    ThemeZero pm;
    // A command rectangle 100 wide and 40 high; each case trims one side of it.
    const CRect rc(10, 10, 110, 50);
    struct Case
    {
        const char* name;
        int barType, style;
        CRect expected;
    } cases[] = {
        {"in a popup: the arrow part", 2, qtkButtonAutomatic, CRect(10, 10, 110 - pm->m_nPopupSplitWidth, 50)},
        {"toolbar, caption below: the bottom part", 1, qtkButtonIconAndCaptionBelow,
         CRect(10, 10, 110, 50 - pm->GetSplitDropDownHeight())},
        {"toolbar: the drop-down width and one", 1, qtkButtonIconAndCaption,
         CRect(10, 10, 110 - pm->m_nSplitDropDownWidth - 1, 50)},
    };
    // Pins the popup split width at 20, so the first case expects (10, 10, 90, 50).
    EXPECT_EQ(20, pm->m_nPopupSplitWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Popup bars are built with 5 as the second argument, as in the other popup-row tests, and
        // toolbars with 0.
        TestBar bar(c.barType, c.barType == 2 ? 5 : 0, 200, 60);
        CQTKControl* split = bar.Control(qtkControlSplitButtonPopup, rc);
        split->Style = c.style;
        // For example, in the toolbar icon-and-caption case the right edge is 110 minus the
        // drop-down width minus one more pixel.
        EXPECT_EQ(c.expected, pm->GetSplitButtonCommandRect(split));
    }
}

TEST(ControlLayout, CheckBoxesShowAFocusRectangleOnlyWhenSelectedByKeyboard)
{
    ThemeZero pm;
    TestBar bar(1, 0, 200, 30);
    CQTKControl* box = bar.Control(qtkControlCheckBox, CRect(0, 0, 160, 26));
    box->Caption = L"Wrap lines";
    // Each render draws on a fresh canvas with Selected set to the given value. It returns the
    // canvas by unique_ptr so the three images outlive the lambda and can be compared.
    auto render = [&](int selected) {
        box->Selected = selected;
        auto canvas = std::make_unique<DibCanvas>(200, 30, kBackdrop);
        ::SelectObject(canvas->dc(), ::GetStockObject(DEFAULT_GUI_FONT));
        pm->DrawControlByType(Dc(*canvas), box, TRUE);
        return canvas;
    };
    const auto mouse = render(1), keyboard = render(2), keyboardSplit = render(3);
    // The mouse and the keyboard give the same raised edge; only the keyboard adds the focus.
    EXPECT_TRUE(Differs(*mouse, *keyboard));
    // Selected values 2 and 3 must paint identical pixels.
    EXPECT_FALSE(Differs(*keyboard, *keyboardSplit));
    const CSize size = pm->DrawControlByType(Dc(*mouse), box, FALSE);
    // 13 + 3 + 5 = 21; the measured width must exceed this, so the caption adds to the width.
    EXPECT_GT(size.cx, 13 + 3 + 5);
}

namespace
{
// The larger of the popup row height and the bar's icon width, plus 4. For example, a row height
// of 20 with 16-pixel icons gives 24.
int ColumnWidth(ThemeZero& pm, TestBar& bar)
{
    const CSize icon = bar.bar->GetIconSize();
    return (pm->m_nPopupRowHeight > icon.cx ? pm->m_nPopupRowHeight : icon.cx) + 4;
}
}  // namespace

TEST(Office2000PopupRows, CheckedRowsSinkTheirColumnWithThePatternOnlyInSunkenMode)
{
    ThemeZero pm;
    TestBar bar(2, 5, 220, 30);
    CQTKControl* row = bar.Control(qtkControlButton, CRect(0, 2, 200, 26));
    row->Caption = L"Ruler";
    row->Checked = 1;
    row->Selected = 1;
    // The right edge of the sunken column is read at column - 1.
    const int column = ColumnWidth(pm, bar);
    const COLORREF highlight = SysColor(COLOR_HIGHLIGHT), dark = SysColor(COLOR_BTNSHADOW),
                   light = SysColor(COLOR_BTNHIGHLIGHT), face = SysColor(COLOR_BTNFACE);
    for (BOOL sunken : {FALSE, TRUE}) {
        SCOPED_TRACE(sunken ? "sunken rows" : "plain rows");
        pm->m_bSunkenCheckedPopupItems = sunken;
        SymbolRecorder recorder;
        DibCanvas canvas(220, 30, kBackdrop);
        pm->DrawControlByType(Dc(canvas), row, TRUE);
        // The column's sunken edge.
        EXPECT_EQ(Hex(dark), Hex(canvas.At(0, 12)));
        EXPECT_EQ(Hex(light), Hex(canvas.At(column - 1, 12)));
        // Inside it: the checked pattern in sunken mode, the row's highlight otherwise.
        const COLORREF a = canvas.At(2, 4), b = canvas.At(3, 4);
        if (sunken) {
            // (2 + 4) is even, so the pattern puts the light colour at (2, 4); the next pixel, (3,
            // 4), must then differ.
            EXPECT_EQ(Hex((2 + 4) % 2 == 0 ? light : face), Hex(a));
            EXPECT_NE(a, b);
        } else {
            EXPECT_EQ(Hex(highlight), Hex(a));
            EXPECT_EQ(Hex(highlight), Hex(b));
        }
        // The rest of the row is highlighted in both.
        EXPECT_EQ(Hex(highlight), Hex(canvas.At(198, 4)));
        // The check mark in the column, in the menu text colour.
        ASSERT_FALSE(recorder.symbols().empty());
        // The check mark is expected as the first recorded symbol, drawn before the row's other
        // symbols.
        EXPECT_EQ(71, recorder.symbols()[0].code);
        EXPECT_EQ(Hex(SysColor(COLOR_BTNTEXT)), Hex(recorder.symbols()[0].color));
        // The check mark's box must end within the icon column and not spill into the caption
        // area.
        EXPECT_LE(recorder.symbols()[0].box.right, column);
    }
}

TEST(Office2000PopupRows, SplitRowsSinkTheirArrowPartOnlyWhileTheSubmenuIsOpen)
{
    ThemeZero pm;
    TestBar bar(2, 5, 220, 30);
    ProbeControl* split = bar.Add(new ProbeControl(), qtkControlSplitButtonPopup, CRect(0, 2, 200, 26));
    split->Caption = L"Send to";
    split->Selected = 1;
    const COLORREF highlight = SysColor(COLOR_HIGHLIGHT), dark = SysColor(COLOR_BTNSHADOW),
                   light = SysColor(COLOR_BTNHIGHLIGHT);
    for (BOOL open : {FALSE, TRUE}) {
        SCOPED_TRACE(open ? "open" : "closed");
        split->open = open;
        SymbolRecorder recorder;
        DibCanvas canvas(220, 30, kBackdrop);
        pm->DrawControlByType(Dc(canvas), split, TRUE);
        // The arrow part's top edge and its right edge.
        EXPECT_EQ(Hex(open ? dark : highlight), Hex(canvas.At(190, 2)));
        // (199, 14) is on the arrow part's last column, halfway down the 24-pixel-high row.
        EXPECT_EQ(Hex(open ? light : highlight), Hex(canvas.At(199, 14)));
        // The command part stays highlighted.
        EXPECT_EQ(Hex(highlight), Hex(canvas.At(100, 3)));
        // The submenu arrow.
        ASSERT_FALSE(recorder.symbols().empty());
        EXPECT_EQ(75, recorder.symbols().back().code);
    }
}

TEST(Office2000ListEntries, CommandListEntriesShowSelectionArrowAndFields)
{
    ThemeZero pm;
    TestBar bar(2, 5, 240, 30);
    const CSize small = pm->DefaultIconSize(FALSE);
    // Same rule as ColumnWidth, but with the theme's default small icon size and the 4 added
    // before comparing.
    const int column = pm->m_nPopupRowHeight > small.cx + 4 ? pm->m_nPopupRowHeight : small.cx + 4;
    DibCanvas canvas(240, 30, kBackdrop);
    // With no control, the call only returns the width of the arrow column and paints nothing, as
    // the backdrop check below confirms.
    const CSize size = pm->DrawListBoxControl(Dc(canvas), nullptr, CRect(0, 0, 240, 30), FALSE, FALSE, nullptr);
    EXPECT_EQ(column, size.cx);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5, 5)));

    CQTKControl* popup = bar.Control(qtkControlPopup, CRect(0, 0, 240, 22));
    popup->Caption = L"&Recent";
    for (BOOL selected : {FALSE, TRUE}) {
        SCOPED_TRACE(selected ? "selected" : "idle");
        SymbolRecorder recorder;
        DibCanvas entry(240, 30, kBackdrop);
        pm->DrawListBoxControl(Dc(entry), popup, CRect(0, 0, 240, 22), selected, TRUE, nullptr);
        EXPECT_EQ(Hex(SysColor(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE)), Hex(entry.At(2, 2)));
        // y = 25 is below the 22-pixel-high entry, so nothing may be painted there.
        EXPECT_EQ(Hex(kBackdrop), Hex(entry.At(2, 25)));
        ASSERT_EQ(1u, recorder.symbols().size());
        EXPECT_EQ(75, recorder.symbols()[0].code);
        EXPECT_EQ(Hex(SysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT)), Hex(recorder.symbols()[0].color));
        // The 12 x 12 box sits 11 pixels in from the right edge, at 240 - 11 = 229, and halfway
        // down the 22-pixel entry, at y = 11.
        EXPECT_EQ(CRect(223, 5, 235, 17), recorder.symbols()[0].box);   // centred on (229, 11)
    }
}

TEST(ControlLayout, CaptionLayoutsPlaceTheCaptionBesideOrCentred)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 40);
    CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 0, 0));
    control->Caption = L"&Find";
    DibCanvas canvas(10, 10, kBackdrop);
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    const CSize text = Dc(canvas)->GetTextExtent(CString(L"Find"));
    // Both sizes are 22 x 22, so the 22 in every expected width and height comes from them.
    const CSize a(22, 22), b(22, 22);
    struct Case
    {
        const char* name;
        BOOL wide, beside;
        CSize expected;
    } cases[] = {
        {"beside", FALSE, TRUE, CSize(22 + text.cx + 3, std::max(22, int(text.cy + 6)))},
        {"beside, wide spacing", TRUE, TRUE, CSize(22 + text.cx + 4, std::max(22, int(text.cy + 6)))},
        {"centred", FALSE, FALSE, CSize(text.cx + 8, std::max(22, int(text.cy + 6)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pm->m_bWideCaptionSpacing = c.wide;
        EXPECT_EQ(c.expected, pm->GetControlCaptionLayout(Dc(canvas), control, CRect(0, 0, 0, 0), FALSE, FALSE, a, b,
                                                          c.beside));
    }
    // Resets wide spacing so the glyph check below uses the 12-pixel figure.
    pm->m_bWideCaptionSpacing = FALSE;
    // The drop-down glyph adds 12 to the caption (10 with wide spacing).
    EXPECT_EQ(text.cx + 12, pm->DrawControlCaption(Dc(canvas), control, CRect(0, 0, 0, 0), FALSE, FALSE, FALSE, TRUE).cx);
    // Vertical text swaps the extent.
    EXPECT_EQ(CSize(text.cy, text.cx), pm->DrawControlCaption(Dc(canvas), control, CRect(0, 0, 0, 0), FALSE, TRUE,
                                                                FALSE, FALSE));
}

TEST(ControlLayout, ExplicitSizesOverrideAndSwapForVerticalText)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 40);
    CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 0, 0));
    // With no explicit Width or Height, the given 40 x 20 passes through.
    EXPECT_EQ(CSize(40, 20), pm->ControlSizeOverride(control, 40, 20, FALSE));
    control->Width = 70;
    EXPECT_EQ(CSize(70, 20), pm->ControlSizeOverride(control, 40, 20, FALSE));
    // With vertical text, Width goes to the height and the other value is swapped into cx.
    EXPECT_EQ(CSize(40, 70), pm->ControlSizeOverride(control, 40, 20, TRUE));
    control->Height = 30;
    EXPECT_EQ(CSize(30, 70), pm->ControlSizeOverride(control, 40, 20, TRUE));
    pm->m_nControlHeight = 12;
    // A control height of 12 gives a row height of 18, while 25 is returned as set.
    EXPECT_EQ(18, pm->ControlRowHeight());
    pm->m_nControlHeight = 25;
    EXPECT_EQ(25, pm->ControlRowHeight());
}

TEST(ControlLayout, PopupIconColumnAndGripperFollowTheRowHeightAndIconSize)
{
    ThemeZero pm;
    TestBar popup(2, 5, 200, 100), toolbar(1, 0, 200, 30);
    popup.bar->IconSize = CSize(24, 24);
    pm->m_nPopupRowHeight = 20;
    // Width: 4 + the larger of row height and icon width; height: the larger of row height and
    // icon height + 6.
    EXPECT_EQ(CSize(28, 30), pm->GetPopupIconColumnSize(popup.bar));
    // The gripper is one pixel wider than the icon column (28 + 1). The description test relies on
    // this when it subtracts 1.
    EXPECT_EQ(29, pm->GetPopupBarGripperWidth(popup.bar));
    // Only popup bars have the gripper; on a toolbar it is 0.
    EXPECT_EQ(0, pm->GetPopupBarGripperWidth(toolbar.bar));
    popup.bar->IconSize = CSize(16, 16);
    pm->m_nPopupRowHeight = 26;
    // max(26, 16) + 4 = 30 wide, and max(26, 16 + 6) = 26 high.
    EXPECT_EQ(CSize(30, 26), pm->GetPopupIconColumnSize(popup.bar));
}

TEST(ControlLayout, PopupRowsMeasureCaptionShortcutAndDescription)
{
    ThemeZero pm;
    TestBar popup(2, 5, 300, 100);
    pm->m_nPopupRowHeight = 20;
    popup.bar->IconSize = CSize(16, 16);
    DibCanvas canvas(10, 10, kBackdrop);
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CQTKControl* row = popup.Control(qtkControlButton, CRect(0, 0, 0, 0));
    row->Caption = L"&Open";
    const CSize caption = Dc(canvas)->GetTextExtent(CString(L"Open"));
    const int column = pm->GetPopupBarGripperWidth(popup.bar) - 1;
    // The qualified call runs CQTKPaintManager's own row measurement, even if the theme overrides
    // it.
    const CSize plain = pm->CQTKPaintManager::DrawControlPopupParent(Dc(canvas), row, FALSE);
    // The row is 32 pixels plus the text gap, the icon column and the caption without its
    // ampersand.
    EXPECT_EQ(32 + pm->m_nPopupTextGap + column + caption.cx, plain.cx);
    EXPECT_EQ(pm->GetPopupIconColumnSize(popup.bar).cy, plain.cy);

    row->ShortcutText = L"Ctrl+O";
    const CSize shortcut = Dc(canvas)->GetTextExtent(CString(L"Ctrl+O"));
    // A shortcut adds its own width plus 19 pixels.
    EXPECT_EQ(plain.cx + shortcut.cx + 19, pm->CQTKPaintManager::DrawControlPopupParent(Dc(canvas), row, FALSE).cx);
    // A popup control shows no shortcut.
    CQTKControl* sub = popup.Control(qtkControlPopup, CRect(0, 0, 0, 0));
    sub->Caption = L"&Open";
    sub->ShortcutText = L"Ctrl+O";
    EXPECT_EQ(plain.cx, pm->CQTKPaintManager::DrawControlPopupParent(Dc(canvas), sub, FALSE).cx);
    // Explicit sizes win.
    row->Width = 250;
    row->Height = 40;
    // Explicit Width and Height replace both measured dimensions.
    EXPECT_EQ(CSize(250, 40), pm->CQTKPaintManager::DrawControlPopupParent(Dc(canvas), row, FALSE));
}

namespace
{
// A control with a real 16 x 16 icon.
class IconControl : public CQTKControl
{
public:
    // Builds a 16 x 16 icon from a screen-compatible colour bitmap and a monochrome mask.
    // CreateIconIndirect copies both bitmaps, so they are deleted once the icon exists.
    IconControl() : icon(1, 16, 16, nullptr)
    {
        // The screen DC is used only to match the display's colour format and is released at once.
        HDC screen = ::GetDC(nullptr);
        HBITMAP colour = ::CreateCompatibleBitmap(screen, 16, 16);
        ::ReleaseDC(nullptr, screen);
        HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
        // The first member marks an icon rather than a cursor, so the hotspot zeros are not used.
        ICONINFO ii = {TRUE, 0, 0, mask, colour};
        CQTKImageManagerImageHandle handle(::CreateIconIndirect(&ii), FALSE);
        ::DeleteObject(colour);
        ::DeleteObject(mask);
        icon.SetNormalImage(handle);
    }
    CQTKImageManagerIcon* GetImage(int) override { return &icon; }
    CQTKImageManagerIcon icon;
};
}  // namespace

TEST(ControlLayout, CaptionsBelowIconsStackTheCaptionUnderTheButton)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 80);
    bar.bar->ShowTextBelowIcons = 1;
    bar.bar->ButtonSize = CSize(23, 22);
    DibCanvas canvas(10, 10, kBackdrop);
    IconControl* button = bar.Add(new IconControl(), qtkControlButton, CRect(0, 0, 0, 0));
    button->Id = 100;
    button->Style = qtkButtonIconAndCaption;
    button->Caption = L"Properties";
    // The caption is measured in the regular font.
    ::SelectObject(canvas.dc(), pm->m_fntRegularFont.GetFont()->GetSafeHandle());
    const CSize text = Dc(canvas)->GetTextExtent(CString(L"Properties"));
    ::SelectObject(canvas.dc(), ::GetStockObject(SYSTEM_FONT));
    const CSize size = pm->DrawControlByType(Dc(canvas), button, FALSE);
    // The 22-pixel button height plus one line of caption text.
    EXPECT_EQ(22 + text.cy, size.cy);
    // The width is the largest of the 23-pixel button width, the text plus 10, and the height.
    EXPECT_EQ(std::max(std::max(23, int(text.cx + 10)), int(size.cy)), size.cx);

    // A short caption: the width is raised to the height.
    button->Caption = L"A";
    const CSize narrow = pm->DrawControlByType(Dc(canvas), button, FALSE);
    // "A" is narrower than the height, so the width is raised to make the button square.
    EXPECT_EQ(narrow.cy, narrow.cx);
}

TEST(ControlLayout, TwoLineCaptionsSplitNearTheMiddleWhenWordWrapIsOn)
{
    ThemeZero pm;
    TestBar bar(1, 0, 300, 80);
    CQTKControl* button = bar.Control(qtkControlButton, CRect(0, 0, 0, 0));
    button->Caption = L"New Document Window";
    DibCanvas canvas(10, 10, kBackdrop);
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CDC* dc = Dc(canvas);
    const CSize first = dc->GetTextExtent(CString(L"New Document")), second = dc->GetTextExtent(CString(L"Window")),
                whole = dc->GetTextExtent(CString(L"New Document Window"));
    // The caption splits into "New Document" and "Window". The size is the wider line by the sum
    // of both line heights.
    EXPECT_EQ(CSize(std::max(first.cx, second.cx), first.cy + second.cy),
              pm->DrawTwoLineCaption(dc, button, CRect(0, 0, 0, 0), FALSE, FALSE, FALSE));
    // With the drop-down glyph after the second line: its 10 pixels are added to the wider line,
    // here the first.
    ASSERT_GT(first.cx, second.cx + 10);
    EXPECT_EQ(first.cx + 10, pm->DrawTwoLineCaption(dc, button, CRect(0, 0, 0, 0), FALSE, FALSE, TRUE).cx);
    pm->m_bWordWrapCaptions = FALSE;
    // With word wrap off, the caption stays on one line at its full width.
    EXPECT_EQ(whole.cx, pm->DrawTwoLineCaption(dc, button, CRect(0, 0, 0, 0), FALSE, FALSE, FALSE).cx);
}

TEST(ControlLayout, PopupRowsWithADescriptionGrowByTheDescriptionLines)
{
    ThemeZero pm;
    TestBar popup(2, 5, 300, 100);
    pm->m_nPopupRowHeight = 20;
    popup.bar->IconSize = CSize(16, 16);
    DibCanvas canvas(10, 10, kBackdrop);
    CQTKControl* row = popup.Control(qtkControlButton, CRect(0, 0, 0, 0));
    row->Caption = L"Compact";
    row->Style = qtkButtonCaptionAndDescription;
    const CSize cell = pm->GetPopupIconColumnSize(popup.bar);
    // Without a description the row is one cell high.
    EXPECT_EQ(cell.cy, pm->CQTKPaintManager::DrawControlPopupParent(Dc(canvas), row, FALSE).cy);
    row->DescriptionText = L"Removes the free space inside the file.";
    ::SelectObject(canvas.dc(), pm->m_fntBoldFont.GetFont()->GetSafeHandle());
    // The line height is measured in the bold font, the one the expected height below is built
    // from.
    const int line = Dc(canvas)->GetTextExtent(CString(L"Compact")).cy;
    // The bold caption line, two description lines and the 19 pixels around them.
    EXPECT_EQ(std::max(int(cell.cy), 3 * line + 19),
              pm->CQTKPaintManager::DrawControlPopupParent(Dc(canvas), row, FALSE).cy);
}

TEST(Office2000PopupRows, RarelyUsedCommandsSitOnTheLighterFace)
{
    ThemeZero pm;
    TestBar bar(2, 5, 220, 30);
    // The row starts at x = 3 and ends at y = 24, so (198, 3) is inside it and (198, 25) is below
    // it.
    CQTKControl* row = bar.Control(qtkControlButton, CRect(3, 2, 200, 24));
    row->Caption = L"Statistics";
    // Entry 22 of the table, the 3-D light colour as the colour manager's contrast rules leave it.
    const COLORREF light = pm->LookupColor(22);
    for (BOOL hidden : {FALSE, TRUE}) {
        row->HiddenCommand = hidden;
        DibCanvas canvas(220, 30, kBackdrop);
        pm->DrawControlByType(Dc(canvas), row, TRUE);
        // A hidden command paints the lighter face over the row; a regular row leaves the backdrop
        // there.
        EXPECT_EQ(Hex(hidden ? light : kBackdrop), Hex(canvas.At(198, 3))) << hidden;
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(198, 25)));
    }
}
