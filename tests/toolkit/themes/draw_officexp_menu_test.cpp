// The flat look's menu items and icons: the order of the five steps later looks override, check
// glyphs, label rows, icons in their states and the flat check boxes and radio buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flat_themes_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Every canvas in this file starts in this colour, so a pixel still showing it after a draw was
// left unpainted.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Writes the name of each of the five steps into a log and draws as the look does.
class RecordingFlatLook : public CQTKCommandBarsOfficeXPTheme
{
public:
    // Logs the step name first and then paints through the base look, so the canvas ends up as the
    // unrecorded look would leave it.
    void DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                               BOOL bPopuped, int nBarType, int nBarPosition, int nSpare) override
    {
        log.push_back("frame");
        CQTKCommandBarsOfficeXPTheme::DrawControlImageFrame(pDC, rc, bSelected, bPressed, bEnabled, bChecked,
                                                            bPopuped, nBarType, nBarPosition, nSpare);
    }
    // The log tells a radio glyph from a check glyph by bRadio alone, and the rectangle the look
    // passed in is kept in glyphBox.
    void DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled, BOOL bSelected) override
    {
        log.push_back(bRadio ? "radio glyph" : "check glyph");
        glyphBox = rc;
        CQTKCommandBarsOfficeXPTheme::DrawPopupCheckGlyph(pDC, rc, bRadio, bEnabled, bSelected);
    }
    void DrawPopupSplitLine(CDC* pDC, CQTKControl* pControl) override
    {
        log.push_back("split line");
        CQTKCommandBarsOfficeXPTheme::DrawPopupSplitLine(pDC, pControl);
    }
    void DrawPopupArrow(CDC* pDC, CQTKControl* pControl) override
    {
        log.push_back("arrow");
        CQTKCommandBarsOfficeXPTheme::DrawPopupArrow(pDC, pControl);
    }
    void FillPopupLabelEntry(CDC* pDC, CRect rc) override
    {
        log.push_back("label");
        CQTKCommandBarsOfficeXPTheme::FillPopupLabelEntry(pDC, rc);
    }
    // Step names in call order. Each test case clears it before drawing, so it only ever holds one
    // draw's steps.
    std::vector<std::string> log;
    CRect glyphBox;
};

// A 16 x 16 icon without alpha: white with a black square from (4, 4) to (12, 12).
HICON SquareIcon()
{
    return MakeOpaqueIcon(RGB(255, 255, 255), {{{4, 4, 12, 12}, RGB(0, 0, 0)}});
}

// A raster icon owning its image.
class SquareTestIcon
{
public:
    // icon is built before handle because that is the declaration order. The handle becomes the
    // icon's normal image only in the body, once both exist, and both live as long as this object.
    SquareTestIcon() : icon(1, 16, 16, nullptr), handle(SquareIcon(), FALSE) { icon.SetNormalImage(handle); }
    CQTKImageManagerIcon icon;
    CQTKImageManagerImageHandle handle;
};
}  // namespace

// Drawing each kind of menu item through DrawControlPopupParent must call exactly the recorded
// steps listed for it, in that order. A plain item calls none of them.
TEST(OfficeXPMenuItems, TheFiveStepsRunInTheirOrder)
{
    EnsureToolkitServices();
    SymbolRecorder symbols;
    // Made on the heap and given back with InternalRelease at the end of the test, not deleted.
    auto* pm = new RecordingFlatLook();
    // Fills the look's metrics before the first draw, since this look is built directly and not
    // through ThemeOne.
    pm->RefreshMetrics();
    // A menu-type bar (type 2 at position 5), as the other menu tests here use.
    TestBar menu(2, 5, 200, 60);
    struct Case
    {
        const char* name;
        int type;
        int checked;
        // Expected log in call order. For example, a checked split item logs the split line before
        // the frame, and its check glyph before the arrow.
        std::vector<std::string> steps;
    } cases[] = {
        {"checked split item without icon", 4, 1, {"split line", "frame", "check glyph", "arrow"}},
        {"checked radio item", 11, 1, {"frame", "radio glyph"}},
        {"submenu item", 2, 0, {"arrow"}},
        {"plain item", 1, 0, {}},
        {"label", 8, 0, {"label"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a fresh control of its type to the same menu, 200 x 22 at the top.
        CQTKControl* item = menu.Control(c.type, CRect(0, 0, 200, 22));
        item->Checked = c.checked;
        item->Caption = L"Item";
        pm->log.clear();
        DibCanvas canvas(200, 30, kBackdrop);
        // TRUE draws. The same call with FALSE below only measures.
        pm->DrawControlPopupParent(CanvasDc(canvas), item, TRUE);
        EXPECT_EQ(c.steps, pm->log);
        // Measuring paints nothing and calls none of them.
        pm->log.clear();
        pm->DrawControlPopupParent(CanvasDc(canvas), item, FALSE);
        EXPECT_TRUE(pm->log.empty());
    }
    // Releases the look made with new above.
    pm->InternalRelease();
}

// The check glyph is one symbol of code 71 in a box one pixel larger than the given one. Its ink
// is black on a light checked fill, white on a near-black fill, and colour 40 when disabled.
TEST(OfficeXPMenuItems, CheckGlyphInkTurnsWhiteOnADarkCheckedFill)
{
    ThemeOne pm;
    SymbolRecorder symbols;
    struct Case
    {
        const char* name;
        COLORREF checkedFill;
        BOOL enabled;
        COLORREF ink;
    } cases[] = {
        {"light fill: black", RGB(255, 220, 160), TRUE, RGB(0, 0, 0)},
        {"near-black fill: white", RGB(12, 12, 20), TRUE, RGB(255, 255, 255)},
        {"disabled: colour 40", RGB(255, 220, 160), FALSE, pm->LookupColor(40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 36 is the checked fill that the glyph's ink is chosen against. It is set anew for
        // each case.
        pm->ColorEntry(36).SetCustomValue(c.checkedFill);
        // Table entry 0 is not black here, so that black by index would show.
        pm->ColorEntry(0).SetCustomValue(RGB(1, 200, 3));
        symbols.clear();
        DibCanvas canvas(30, 30, kBackdrop);
        // bRadio is FALSE, so this draws the check glyph, not the radio one.
        pm->DrawPopupCheckGlyph(CanvasDc(canvas), CRect(4, 4, 18, 18), FALSE, c.enabled, FALSE);
        ASSERT_EQ(1u, symbols.symbols().size());
        EXPECT_EQ(71, symbols.symbols()[0].code);
        EXPECT_EQ(Hex(c.ink), Hex(symbols.symbols()[0].color));
        // The given box (4, 4, 18, 18) grown by one pixel on each side.
        EXPECT_EQ(CRect(3, 3, 19, 19), symbols.symbols()[0].box);
    }
}

// A checked item shows the glyph when it has no icon and only the icon when it has one. When the
// popup has two icon columns it shows both: the glyph in the first cell and the icon in the
// second.
TEST(OfficeXPMenuItems, CheckedItemsShowTheGlyphOrTheIconAndWithTwoColumnsBoth)
{
    ThemeOne pm;
    SymbolRecorder symbols;
    SquareTestIcon square;
    TestBar menu(2, 5, 200, 40);
    StagedControl* item = menu.Add(new StagedControl(), 1, CRect(0, 0, 200, 24));
    item->Checked = 1;
    item->Id = 100;
    item->Caption = L"Item";
    // Width of one icon cell: the larger of 16 and the row height, plus 4. For example, a row
    // height of 22 gives a cell of 26.
    const int cell = std::max(16, pm->m_nPopupRowHeight) + 4;
    struct Case
    {
        const char* name;
        bool icon, twoColumns;
        bool glyph;
        int iconCellLeft;  // where the icon's cell starts
    } cases[] = {
        {"no icon: the glyph", false, false, true, 0},
        {"icon: only the icon", true, false, false, 0},
        {"icon with the double gripper: glyph in the first cell, icon in the second", true, true, true, cell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same item is reused across cases. Only its image changes.
        item->image = c.icon ? &square.icon : nullptr;
        // Stages the facts the look reads for this popup: no opener, and the double gripper as the
        // case sets it. They last for this iteration only.
        StagedPopupFacts facts(nullptr, c.twoColumns);
        symbols.clear();
        DibCanvas canvas(200, 30, kBackdrop);
        pm->DrawControlPopupParent(CanvasDc(canvas), item, TRUE);
        std::vector<DrawnSymbol> glyphs;
        for (const DrawnSymbol& s : symbols.symbols()) {
            // Only symbols with the glyph's code count. Other symbols drawn for the row are
            // ignored.
            if (s.code == 71)
                glyphs.push_back(s);
        }
        ASSERT_EQ(c.glyph ? 1u : 0u, glyphs.size());
        if (c.glyph) {
            // Centred in the first cell.
            EXPECT_NEAR(cell / 2, glyphs[0].box.CenterPoint().x, 1);
        }
        if (c.icon) {
            // The square's black centre lies in the icon's cell.
            const int centre = c.iconCellLeft + cell / 2;
            // y 12 is the middle of the 24-pixel row, where the square's black lies when the icon
            // is centred in its cell.
            EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas.At(centre, 12)));
            if (c.twoColumns) {
                // With two columns the first cell holds the glyph, not the icon, so its centre
                // must not be black.
                EXPECT_NE(Hex(RGB(0, 0, 0)), Hex(canvas.At(cell / 2, 12)));
            }
        }
    }
}

// A label row fills with colour 56. With popup icons off the fill starts at the left edge. With
// them on, the icon column keeps the backdrop and only the rest is filled.
TEST(OfficeXPMenuItems, LabelRowsFillColour56AcrossTheColumnOnlyWithoutPopupIcons)
{
    ThemeOne pm;
    pm->ColorEntry(56).SetCustomValue(RGB(70, 80, 90));
    TestBar menu(2, 5, 200, 40);
    CQTKControl* label = menu.Control(8, CRect(0, 0, 200, 22));
    for (BOOL icons : {FALSE, TRUE}) {
        SCOPED_TRACE(icons ? "popup icons on" : "popup icons off");
        // The option is toggled on the shared look between the two passes, and each pass draws on
        // a fresh canvas.
        pm->m_bShowPopupIcons = icons;
        DibCanvas canvas(200, 30, kBackdrop);
        pm->DrawControlPopupParent(CanvasDc(canvas), label, TRUE);
        // (2, 2) lies in the icon column and (195, 2) at the far right of the label.
        EXPECT_EQ(Hex(icons ? kBackdrop : RGB(70, 80, 90)), Hex(canvas.At(2, 2)));
        EXPECT_EQ(Hex(RGB(70, 80, 90)), Hex(canvas.At(195, 2)));
    }
}

// Draws the split line and the arrow of a split item while idle, hot and open-and-hot. It checks
// the line's colour, the fill just right of it, and the arrow symbol's colour and place.
TEST(OfficeXPMenuItems, SplitLinesAndArrowsFollowTheItemState)
{
    ThemeOne pm;
    SymbolRecorder symbols;
    TestBar menu(2, 5, 200, 40);
    StagedControl* item = menu.Add(new StagedControl(), 4, CRect(0, 0, 200, 24));
    // Width of the arrow part at the right of the row. The line is drawn at x 200 less this width.
    const int split = pm->m_nPopupSplitWidth;
    struct Case
    {
        const char* name;
        BOOL open;
        int selected;
        COLORREF line, inside;
        COLORREF arrow;
    } cases[] = {
        {"idle", FALSE, 0, pm->LookupColor(16), kBackdrop, pm->LookupColor(44)},
        // The hot fill itself is the item's state rectangle, drawn before the line.
        {"hot", FALSE, 1, pm->LookupColor(32), kBackdrop, pm->LookupColor(45)},
        {"open and hot: the arrow part is pressed", TRUE, 1, pm->LookupColor(32), pm->LookupColor(33),
         pm->LookupColor(47)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item->open = c.open;
        item->Selected = c.selected;
        symbols.clear();
        DibCanvas canvas(200, 30, kBackdrop);
        pm->DrawPopupSplitLine(CanvasDc(canvas), item);
        pm->DrawPopupArrow(CanvasDc(canvas), item);
        EXPECT_EQ(Hex(c.line), Hex(canvas.At(200 - split, 12)));
        // Three pixels right of the line, inside the arrow part. It shows the pressed fill 33 only
        // when the item is open and hot.
        EXPECT_EQ(Hex(c.inside), Hex(canvas.At(200 - split + 3, 20)));
        ASSERT_EQ(1u, symbols.symbols().size());
        // Exactly one arrow symbol, code 75, whose colour follows the item's state.
        EXPECT_EQ(75, symbols.symbols()[0].code);
        EXPECT_EQ(Hex(c.arrow), Hex(symbols.symbols()[0].color));
        // The arrow stays in the split part, at most 4 pixels left of the line.
        EXPECT_GE(symbols.symbols()[0].box.left, 200 - split - 4);
    }
}

// A disabled opaque icon is drawn as a silhouette of its dark pixels in colour 40, unless faded
// disabled icons are on. An indeterminate icon becomes the silhouette either way.
TEST(OfficeXPMenuItems, DisabledPlainIconsBecomeASilhouetteUnlessFaded)
{
    ThemeOne pm;
    SquareTestIcon square;
    // The silhouette rule applies to a raster icon without alpha, and these two asserts confirm
    // the square is one.
    ASSERT_TRUE(square.icon.IsRaster());
    ASSERT_FALSE(square.icon.IsAlphaImage());
    const COLORREF silhouette = pm->LookupColor(40);
    for (BOOL faded : {FALSE, TRUE}) {
        SCOPED_TRACE(faded ? "faded" : "silhouette");
        pm->m_iconOptions.FadedDisabledIcons = faded;
        DibCanvas canvas(30, 30, kBackdrop);
        // The third argument is enabled and the fourth is checked, so this draws the icon disabled
        // and unchecked.
        pm->DrawImage(CanvasDc(canvas), CPoint(5, 5), CSize(16, 16), &square.icon, FALSE, FALSE, FALSE, FALSE, FALSE,
                      TRUE);
        if (!faded) {
            // The dark square in colour 40; the icon's white is left out of the silhouette.
            EXPECT_EQ(Hex(silhouette), Hex(canvas.At(5 + 8, 5 + 8)));
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5 + 1, 5 + 1)));
        } else {
            // Faded, the icon's white corner is painted, in neither the silhouette colour nor the
            // backdrop.
            EXPECT_NE(Hex(silhouette), Hex(canvas.At(5 + 1, 5 + 1)));
            EXPECT_NE(Hex(kBackdrop), Hex(canvas.At(5 + 1, 5 + 1)));
        }
        // (21, 13) is just past the icon's right edge, so nothing is drawn outside the 16 x 16
        // box.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5 + 16, 5 + 8)));
    }
    // Indeterminate icons become the silhouette whatever the option.
    DibCanvas canvas(30, 30, kBackdrop);
    // Enabled, with checked set to 2, the indeterminate state.
    pm->DrawImage(CanvasDc(canvas), CPoint(5, 5), CSize(16, 16), &square.icon, FALSE, FALSE, TRUE, 2, FALSE, TRUE);
    EXPECT_EQ(Hex(silhouette), Hex(canvas.At(5 + 8, 5 + 8)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5 + 1, 5 + 1)));
}

// A hot icon moves one pixel up and left and leaves a shadow behind it, but only with
// IconShadowOnHover set. A pressed or idle icon stays in place with no shadow.
TEST(OfficeXPMenuItems, HotIconsLiftOffTheirShadow)
{
    ThemeOne pm;
    SquareTestIcon square;
    struct Case
    {
        const char* name;
        BOOL shadowOnHover;
        int selected, pressed;
        int dx;  // where the square's corner moved
        bool shadow;
    } cases[] = {
        {"hot with the shadow", TRUE, 1, 0, -1, true},
        {"hot without the option", FALSE, 1, 0, 0, false},
        {"pressed under the mouse: in place", TRUE, 1, 1, 0, false},
        {"idle", TRUE, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pm->m_iconOptions.IconShadowOnHover = c.shadowOnHover;
        DibCanvas canvas(30, 30, kBackdrop);
        // Drawn enabled and unchecked. Only the selected and pressed arguments vary between cases.
        pm->DrawImage(CanvasDc(canvas), CPoint(5, 5), CSize(16, 16), &square.icon, c.selected, c.pressed, TRUE, FALSE,
                      FALSE, TRUE);
        // The black square's top-left corner is at (9, 9) in place.
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas.At(9 + c.dx, 9 + c.dx)));
        // The pixel diagonally before the corner is not black, so the corner sits exactly there.
        // For example, when lifted, (8, 8) is black and (7, 7) is not.
        EXPECT_NE(Hex(RGB(0, 0, 0)), Hex(canvas.At(8 + c.dx, 8 + c.dx)));
        // The shadow shows below and right of the lifted icon.
        if (c.shadow)
            EXPECT_NE(Hex(kBackdrop), Hex(canvas.At(5 + 16, 5 + 16)));
        else
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5 + 16, 5 + 16)));
    }
}

// A flat check box and radio button are both drawn for each state, and the frame, inner fill and
// mark colours are read from fixed pixels.
TEST(OfficeXPMenuItems, FlatCheckBoxesAndRadiosColourByState)
{
    ThemeOne pm;
    // Gives each index the cases name its own colour, so a swapped index shows. For example, index
    // 32 becomes RGB(160, 159, 72).
    for (int index : {5, 18, 31, 32, 33, 35, 51, 52})
        pm->ColorEntry(index).SetCustomValue(RGB(index * 5, 255 - index * 3, 40 + index));
    struct Case
    {
        const char* name;
        BOOL selected, pressed, enabled;
        int checked;
        int frame, fill, ink;  // -1: backdrop
    } cases[] = {
        {"idle", FALSE, FALSE, TRUE, 0, 52, 5, -1},
        {"hot", TRUE, FALSE, TRUE, 1, 32, 31, 18},
        {"pressed away", FALSE, TRUE, TRUE, 1, 32, 31, 18},
        {"pressed", TRUE, TRUE, TRUE, 1, 32, 33, 18},
        {"indeterminate", FALSE, FALSE, TRUE, 2, 52, 5, 35},
        {"disabled", FALSE, FALSE, FALSE, 1, 35, -1, 35},
    };
    // Maps a case's index to its table colour, and -1 to the backdrop.
    auto colour = [&](int index) { return index < 0 ? kBackdrop : pm->LookupColor(index); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect rc(2, 2, 15, 15);  // centre (8, 8)
        DibCanvas canvas(20, 20, kBackdrop);
        // Both marks report 13 x 13, the size of rc.
        EXPECT_EQ(CSize(13, 13),
                  pm->DrawCheckBoxMark(CanvasDc(canvas), rc, TRUE, c.selected, c.pressed, c.checked, c.enabled));
        // (2, 8) lies on rc's left edge, and (4, 12) is inside the box, clear of the mark.
        EXPECT_EQ(Hex(colour(c.frame)), Hex(canvas.At(2, 8)));
        EXPECT_EQ(Hex(colour(c.fill)), Hex(canvas.At(4, 12)));
        // The mark's elbow: the first stroke turns at (cx - 1, cy + 1).
        EXPECT_EQ(Hex(c.ink < 0 ? colour(c.fill) : colour(c.ink)), Hex(canvas.At(7, 9)));

        DibCanvas radio(20, 20, kBackdrop);
        EXPECT_EQ(CSize(13, 13),
                  pm->DrawRadioButtonMark(CanvasDc(radio), rc, TRUE, c.selected, c.pressed, c.checked, c.enabled));
        // Where no ink is drawn, the dot shows the inner colour. That is the fill when enabled and
        // colour 51 when disabled, because the disabled case has no fill (-1).
        const COLORREF dot = c.ink < 0 ? colour(c.enabled ? c.fill : 51) : colour(c.ink);
        EXPECT_EQ(Hex(dot), Hex(radio.At(8, 8)));
        // (8, 4) lies inside the circle, above the dot.
        EXPECT_EQ(Hex(colour(c.enabled ? c.fill : 51)), Hex(radio.At(8, 4)));
    }
}

// A command-list row is measured, and then drawn idle and selected, with the icon column, the
// highlight and the arrow checked.
TEST(OfficeXPMenuItems, CommandListRowsHaveTheIconColumnAndTheHighlight)
{
    ThemeOne pm;
    SymbolRecorder symbols;
    TestBar menu(2, 5, 10, 10);
    CQTKControl* item = menu.Control(2, CRect(0, 0, 10, 10));
    item->Caption = L"Tools";
    // Measuring needs no DC. The width is one icon cell (row height 22 gives 26), and the height
    // is the larger of the row height and 22.
    const CSize measured = pm->DrawListBoxControl(nullptr, item, CRect(0, 0, 0, 0), FALSE, FALSE, nullptr);
    EXPECT_EQ(std::max(16, pm->m_nPopupRowHeight) + 4, measured.cx);
    EXPECT_EQ(std::max(pm->m_nPopupRowHeight, 16 + 6), measured.cy);
    for (BOOL selected : {FALSE, TRUE}) {
        SCOPED_TRACE(selected ? "selected" : "idle");
        symbols.clear();
        DibCanvas canvas(200, 30, kBackdrop);
        pm->DrawListBoxControl(CanvasDc(canvas), item, CRect(0, 0, 200, 26), selected, TRUE, nullptr);
        // Idle, the icon column is colour 30 and the rest of the row 41. Selected, both are the
        // highlight 31.
        EXPECT_EQ(Hex(pm->LookupColor(selected ? 31 : 30)), Hex(canvas.At(measured.cx / 2, 13)));
        EXPECT_EQ(Hex(pm->LookupColor(selected ? 31 : 41)), Hex(canvas.At(150, 13)));
        ASSERT_EQ(1u, symbols.symbols().size());
        EXPECT_EQ(75, symbols.symbols()[0].code);
        // The row's single arrow symbol (code 75) is colour 44 idle and 45 selected.
        EXPECT_EQ(Hex(pm->LookupColor(selected ? 45 : 44)), Hex(symbols.symbols()[0].color));
    }
    DibCanvas canvas(200, 30, kBackdrop);
    // A null control measures as zero, yet the row is still filled with colour 41.
    EXPECT_EQ(CSize(0, 0), pm->DrawListBoxControl(CanvasDc(canvas), nullptr, CRect(0, 0, 200, 26), FALSE, TRUE, nullptr));
    EXPECT_EQ(Hex(pm->LookupColor(41)), Hex(canvas.At(150, 13)));
}

// A popup bar with a double gripper is laid out with two icon columns, as it is drawn.
TEST(OfficeXPMenuItems, ADoubleGripperPopupIsLaidOutWithTwoColumns)
{
    ThemeOne pm;
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(nullptr);
    ASSERT_NE(nullptr, popup);
    // The column width comes from the look itself, and it must be positive for the sums below to
    // tell one column from two.
    const int column = pm->GetPopupIconColumnSize(popup).cx;
    ASSERT_GT(column, 0);
    // The gripper width is one pixel more than its columns: 1 + column for one column, 1 + 2 ×
    // column with the double gripper.
    EXPECT_EQ(1 + column, pm->GetPopupBarGripperWidth(popup));
    popup->DoubleGripper = TRUE;
    EXPECT_EQ(1 + 2 * column, pm->GetPopupBarGripperWidth(popup));
    // A toolbar has no gripper column at all.
    TestBar toolbar(1, 0, 100, 26);
    EXPECT_EQ(0, pm->GetPopupBarGripperWidth(toolbar.bar));
    // Releases the popup made by CreatePopupBar.
    popup->InternalRelease();
}

// An edit control that shows an icon of its own fits it without the 2-px margins other controls
// keep: a 16-px icon stays 16 px in an 18-px box, where the margins shrink it.
TEST(OfficeXPMenuItems, AnEditShowingItsOwnIconFitsItWithoutMargins)
{
    ThemeOne pm;
    SquareTestIcon square;
    // The default DPI icon scaling is saved and turned off, so the fitted sizes are plain pixel
    // sizes. It is put back after the cases.
    const BOOL scaling = DpiScaler::GetDefaultDpiIconScaling();
    DpiScaler::SetDefaultDpiIconScaling(FALSE);
    // Both controls are heap objects released with InternalRelease at the end.
    CQTKControlEdit* edit = new CQTKControlEdit();
    CQTKControl* button = new CQTKControl();
    struct Case
    {
        const char* name;
        CQTKControl* control;
        int iconId;
        // Without its own icon, the 18-pixel box less 2-pixel margins on each side leaves 14 x 14.
        CSize fitted;
    } cases[] = {
        {"edit with its own icon", edit, 7, CSize(16, 16)},
        {"edit without one", edit, 0, CSize(14, 14)},
        {"a button", button, 0, CSize(14, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the edit's icon id changes between cases. The button case sets it too, which has no
        // effect on the button.
        edit->EditIconId = c.iconId;
        EXPECT_EQ(c.fitted, pm->FitControlIconSize(&square.icon, 16, 16, c.control, 18, 18));
    }
    DpiScaler::SetDefaultDpiIconScaling(scaling);
    edit->InternalRelease();
    button->InternalRelease();
}
