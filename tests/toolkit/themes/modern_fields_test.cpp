// The modern looks' own combo-box and edit fields and their triangle glyph: the field, button,
// spin and arrow colours for each state, read from the generated style (every key a colour of
// its own) or the development-environment tables, on DIB sections. Arrows are checked through
// the symbols asked for; the themes' test program has no symbol font to paint them.
#include <gtest/gtest.h>

#include "modern_test_support.h"
#include "themes_test_support.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/themes/office2013_theme.h"
#include "toolkit/themes/vs2012_theme.h"
#include "toolkit/themes/windows10_theme.h"

namespace
{
// The flat look whose combo and edit drawing these tests check; it also holds the static
// caption-control hook that CaptionStage swaps.
typedef CQTKCommandBarsOffice2013Theme Theme;
// Every canvas starts filled with this green, so a pixel the drawing never touches reads back as
// exactly this value.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Reads from the "CommandBars" section, where all the combo, drop-down and glyph keys used here
// live; frame caption colours are read with ModernKeyColor directly.
COLORREF Key(LPCWSTR key)
{
    return ModernKeyColor(L"CommandBars", key);
}

// A combo box whose list state the test decides, remembering where it was asked to write its text.
class StagedCombo : public CQTKControlComboBox
{
public:
    // Lets the test pick the dropped state through `dropped` without opening a real list.
    BOOL IsPopupOpen() const override { return dropped; }
    // Records the rectangle instead of painting, so the text area the theme works out can be
    // checked without a font.
    void DrawComboText(CDC*, CRect rc) override { textRect = rc; }
    // FALSE by default, so a new combo draws closed; textRect stays empty until the theme calls
    // DrawComboText.
    BOOL dropped = FALSE;
    CRect textRect{0, 0, 0, 0};
};

// Exactly the given control counts as a quick-access control in the frame caption.
class CaptionStage
{
public:
    // Stores the control in the shared static and installs Answer as the theme's hook, keeping the
    // previous hook. The destructor puts that hook back, so the staging lasts as long as the
    // object's scope.
    explicit CaptionStage(CQTKControl* control)
    {
        s_control = control;
        m_old = Theme::s_pfnCaptionControl;
        Theme::s_pfnCaptionControl = &Answer;
    }
    ~CaptionStage() { Theme::s_pfnCaptionControl = m_old; }
    // Copying is deleted so the saved hook is restored only once.
    CaptionStage(const CaptionStage&) = delete;
    CaptionStage& operator=(const CaptionStage&) = delete;

private:
    // Compares pointers, so only that exact object is a caption control. Because s_control is a
    // single static, the stage built most recently decides the answer.
    static BOOL Answer(CQTKControl* control) { return control == s_control; }
    static inline CQTKControl* s_control = nullptr;
    // The hook that was installed before construction; the destructor writes it back.
    Theme::CaptionControlQuery m_old = nullptr;
};

// The combo's geometry in these tests: a 20-px label, a 15-px button.
const CRect kComboRect(10, 2, 130, 24);
// With kComboRect these put the field's left edge at 10 + 20 = 30 and the button's left line at
// 130 - 1 - 15 = 114.
const int kLabel = 20, kButton = 15;

// Each test case calls this on a fresh TestBar, so no state from one case carries into the next.
StagedCombo* AddCombo(TestBar& bar)
{
    StagedCombo* combo = bar.Add(new StagedCombo(), qtkControlComboBox, kComboRect);
    combo->SetLabelWidth(kLabel);
    combo->SetDropDownButtonWidth(kButton);
    combo->Caption = L"";
    return combo;
}

// Points of the drawn combo: field border and fill, button fill, the button's left line.
struct ComboPixels
{
    // arrow holds the colour of the single recorded symbol with code 77, or 0xFEFEFEFE when the
    // recording is anything else. That way a missing or extra arrow fails the colour comparison
    // instead of reading past the vector.
    COLORREF fieldBorder, fieldBack, buttonBack, buttonLine, arrow;
};

// Draws onto a fresh 140x30 canvas and samples row 12, near the middle of the combo's rows 2..24.
// For the geometry above, the samples are: field border at x=30, field fill at x=38, button fill
// at (116, 4), button line at x=114.
ComboPixels DrawCombo(CQTKPaintManager* pm, StagedCombo* combo)
{
    DibCanvas canvas(140, 30, kBackdrop);
    // Created before the draw so that it captures the symbols requested during
    // DrawControlComboBox.
    SymbolRecorder symbols;
    pm->DrawControlComboBox(CanvasDc(canvas), combo, TRUE);
    const int fieldLeft = kComboRect.left + kLabel;
    const int buttonLeft = kComboRect.right - 1 - kButton;
    ComboPixels p;
    p.fieldBorder = canvas.At(fieldLeft, 12);
    p.fieldBack = canvas.At(fieldLeft + 8, 12);
    p.buttonBack = canvas.At(buttonLeft + 2, kComboRect.top + 2);
    p.buttonLine = canvas.At(buttonLeft, 12);
    // Exactly one symbol is needed; no arrow, or two arrows, gives the sentinel.
    p.arrow = symbols.symbols().size() == 1 && symbols.symbols()[0].code == 77 ? symbols.symbols()[0].color
                                                                               : COLORREF(0xFEFEFEFE);
    return p;
}
}  // namespace

// Every case also checks that the theme gives DrawComboText the same text rectangle, whatever the
// state.
TEST(ModernFields, ComboBoxesTakeTheComboBoxSetForTheirState)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    struct Case
    {
        const char* name;
        int selected, enabled;
        BOOL dropped;
        LPCWSTR back, border, buttonBack, buttonBorder, marker;
    } cases[] = {
        {"normal", 0, 1, FALSE, L"ComboBoxBack", L"ComboBoxBorder", L"DropDownBack", L"DropDownBorder",
         L"DropDownMarker"},
        {"hot", 1, 1, FALSE, L"ComboBoxBackHighlight", L"ComboBoxBorderHighlight", L"DropDownBackHighlight",
         L"DropDownBorderHighlight", L"DropDownMarkerHighlight"},
        {"dropped", 1, 1, TRUE, L"ComboBoxBackDropped", L"ComboBoxBorderDropped", L"DropDownBackDropped",
         L"DropDownBorderDropped", L"DropDownMarkerDropped"},
        {"disabled", 1, 0, TRUE, L"ComboBoxBackDisabled", L"ComboBoxBorderDisabled", L"DropDownBackDisabled",
         nullptr, L"DropDownMarkerDisabled"},
    };
    // The disabled case keeps selected and dropped set yet expects the Disabled keys, so the
    // enabled state overrides both hot and dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(1, 0, 140, 30);
        StagedCombo* combo = AddCombo(bar);
        combo->Selected = c.selected;
        combo->Enabled = c.enabled;
        combo->dropped = c.dropped;
        const ComboPixels p = DrawCombo(pm, combo);
        EXPECT_EQ(Hex(Key(c.border)), Hex(p.fieldBorder));
        EXPECT_EQ(Hex(Key(c.back)), Hex(p.fieldBack));
        EXPECT_EQ(Hex(Key(c.buttonBack)), Hex(p.buttonBack));
        // A disabled button has no line along its left edge.
        EXPECT_EQ(Hex(c.buttonBorder ? Key(c.buttonBorder) : Key(c.buttonBack)), Hex(p.buttonLine));
        EXPECT_EQ(Hex(Key(c.marker)), Hex(p.arrow));
        // For kComboRect this is (33, 3, 115, 23): 3 px right of the label, 1 px inside top and
        // bottom, and one pixel past the button's left line.
        EXPECT_EQ(CRect(kComboRect.left + kLabel + 3, kComboRect.top + 1, kComboRect.right - 1 - kButton + 1,
                        kComboRect.bottom - 1),
                  combo->textRect);
    }
}

// While the combo is staged as a caption control, the flat look uses the frame's caption colours
// for the border and button. The Windows 10 look, with the same hook still installed, keeps the
// combo keys.
TEST(ModernFields, ACaptionComboTakesTheCaptionButtonColoursButNotUnderWindows10)
{
    ModernStyle style;
    Theme* office = MakeTheme<Theme>();
    ThemeRelease releaseOffice{office};
    CQTKCommandBarsNativeWindows10Theme* windows10 = MakeTheme<CQTKCommandBarsNativeWindows10Theme>();
    ThemeRelease releaseWindows10{windows10};
    TestBar bar(1, 0, 140, 30);
    StagedCombo* combo = AddCombo(bar);
    // Lives to the end of the test, so the Windows 10 draw also runs with the hook answering TRUE
    // for this combo.
    CaptionStage caption(combo);
    const COLORREF hot = ModernKeyColor(L"CommandBars.Frame", L"CaptionButtonHotBackgroundColor");
    const COLORREF pressed = ModernKeyColor(L"CommandBars.Frame", L"CaptionButtonPressedBackgroundColor");
    const COLORREF font = ModernKeyColor(L"CommandBars.Frame", L"ActiveFontColor");
    combo->Selected = 1;
    // Hot only: the border and button take the caption hot colour, while the field fill and arrow
    // follow other keys.
    ComboPixels p = DrawCombo(office, combo);
    EXPECT_EQ(Hex(hot), Hex(p.fieldBorder));
    EXPECT_EQ(Hex(hot), Hex(p.buttonBack));
    EXPECT_EQ(Hex(Key(L"ComboBoxBackHighlight")), Hex(p.fieldBack)) << "the field keeps its own fill";
    EXPECT_EQ(Hex(font), Hex(p.arrow));
    // Selected stays 1; setting dropped switches the border and the button line to the caption
    // pressed colour.
    combo->dropped = TRUE;
    p = DrawCombo(office, combo);
    EXPECT_EQ(Hex(pressed), Hex(p.fieldBorder));
    EXPECT_EQ(Hex(pressed), Hex(p.buttonLine));
    // Same combo, same hook: any difference from the flat look comes from the Windows 10 look
    // itself.
    p = DrawCombo(windows10, combo);
    EXPECT_EQ(Hex(Key(L"ComboBoxBorderDropped")), Hex(p.fieldBorder));
    EXPECT_EQ(Hex(Key(L"DropDownBackDropped")), Hex(p.buttonBack));
    EXPECT_EQ(Hex(Key(L"DropDownMarkerDropped")), Hex(p.arrow));
}

TEST(ModernFields, VisualStudio2012CombosTakeTheTablesEditBlocks)
{
    // No ModernStyle is set up here; every expected value below is read from the theme's own
    // colour set, so the test checks which member is used rather than fixed colours.
    CQTKCommandBarsVisualStudio2012Theme* pm = MakeTheme<CQTKCommandBarsVisualStudio2012Theme>(15);
    ThemeRelease release{pm};
    const CQTKCommandBarsColorSet& s = *pm->m_pColorSet;
    struct Case
    {
        const char* name;
        int selected, enabled;
        BOOL dropped;
        COLORREF border, back, separator, buttonBack, glyph;
    } cases[] = {
        {"normal", 0, 1, FALSE, s.EditBorder, s.EditBack, s.EditSeparator, s.EditButtonBack, s.EditGlyph},
        {"hot", 1, 1, FALSE, s.EditBorderHighlight, s.EditBackHighlight, s.EditSeparatorHighlight,
         s.EditButtonBackHighlight, s.EditGlyphHighlight},
        {"dropped", 1, 1, TRUE, s.EditBorderDropped, s.EditBackDropped, s.EditSeparatorDropped,
         s.EditButtonBackDropped, s.EditGlyphDropped},
        {"disabled", 0, 0, FALSE, s.EditBorderDisabled, s.EditBackDisabled, s.EditButtonBackDisabled,
         s.EditButtonBackDisabled, s.EditGlyphDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(1, 0, 140, 30);
        StagedCombo* combo = AddCombo(bar);
        combo->Selected = c.selected;
        combo->Enabled = c.enabled;
        combo->dropped = c.dropped;
        const ComboPixels p = DrawCombo(pm, combo);
        EXPECT_EQ(Hex(c.border), Hex(p.fieldBorder));
        EXPECT_EQ(Hex(c.back), Hex(p.fieldBack));
        // The button lies inside the field's frame: from the field's right edge, one pixel in.
        DibCanvas canvas(140, 30, kBackdrop);
        pm->DrawControlComboBox(CanvasDc(canvas), combo, TRUE);
        // This second draw is needed because DrawCombo samples at the flat look's button position.
        // Here the button fill is checked at (117, 4) and the separator at x=115.
        EXPECT_EQ(Hex(c.buttonBack), Hex(canvas.At(kComboRect.right - kButton + 2, kComboRect.top + 2)));
        EXPECT_EQ(Hex(c.separator), Hex(canvas.At(kComboRect.right - kButton, 12)));
        // The glyph colour comes from the first draw's recorder, held in p.
        EXPECT_EQ(Hex(c.glyph), Hex(p.arrow));
    }
    // The dark table's fields are not the light table's: the look reads its own table.
    EXPECT_EQ(Hex(RGB(51, 51, 55)), Hex(COLORREF(s.EditBack)));
}

// The spin halves take colours independently. Selected 4 expects the upper half hot and the lower
// half at rest; selected 5 with pressed 5 expects the lower half dropped. Disabled wins over
// selected 2 for the fills and arrows, but the border still goes to highlight.
TEST(ModernFields, EditFieldsAndTheirSpinButtonsFollowTheEditsState)
{
    ModernStyle style;
    Theme* pm = MakeTheme<Theme>();
    ThemeRelease release{pm};
    const CRect rc(10, 2, 130, 24);
    struct Case
    {
        const char* name;
        int selected, pressed, enabled;
        LPCWSTR border, back, upFill, downFill, upArrow, downArrow;
    } cases[] = {
        {"normal", 0, 0, 1, L"ComboBoxBorder", L"ComboBoxBack", L"ComboBoxBack", L"ComboBoxBack", L"DropDownMarker",
         L"DropDownMarker"},
        {"upper button hot", 4, 0, 1, L"ComboBoxBorderHighlight", L"ComboBoxBackHighlight", L"DropDownBackHighlight",
         L"ComboBoxBackHighlight", L"DropDownMarkerHighlight", L"DropDownMarker"},
        {"lower button pressed", 5, 5, 1, L"ComboBoxBorderHighlight", L"ComboBoxBackHighlight",
         L"ComboBoxBackHighlight", L"DropDownBackDropped", L"DropDownMarker", L"DropDownMarkerDropped"},
        {"pressed, not selected", 0, 1, 1, L"ComboBoxBorderDropped", L"ComboBoxBack", L"ComboBoxBack",
         L"ComboBoxBack", L"DropDownMarker", L"DropDownMarker"},
        {"disabled", 0, 0, 0, L"ComboBoxBorderDisabled", L"ComboBoxBackDisabled", L"ComboBoxBackDisabled",
         L"ComboBoxBackDisabled", L"DropDownMarkerDisabled", L"DropDownMarkerDisabled"},
        {"disabled, keyboard", 2, 0, 0, L"ComboBoxBorderHighlight", L"ComboBoxBackDisabled", L"ComboBoxBackDisabled",
         L"ComboBoxBackDisabled", L"DropDownMarkerDisabled", L"DropDownMarkerDisabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(1, 0, 140, 30);
        CQTKControlEdit* edit = bar.Add(new CQTKControlEdit(), qtkControlEdit, rc);
        edit->LabelWidth = 20;
        edit->ShowSpinButtons = TRUE;
        edit->Selected = c.selected;
        edit->Pressed = c.pressed;
        edit->Enabled = c.enabled;
        // The sample points come from the edit's own layout, after LabelWidth and ShowSpinButtons
        // are set, rather than from constants in the test.
        const CRect spin = edit->SpinButtonsRect();
        DibCanvas canvas(140, 30, kBackdrop);
        SymbolRecorder symbols;
        pm->DrawControlEdit(CanvasDc(canvas), edit, TRUE);
        // A disabled edit's left border is one pixel further right: x=30 when enabled, x=31 when
        // disabled.
        const int fieldLeft = rc.left + 20 + (c.enabled ? 0 : 1);
        EXPECT_EQ(Hex(Key(c.border)), Hex(canvas.At(fieldLeft, 12)));
        // The right border is checked in the last column of rc, x=129.
        EXPECT_EQ(Hex(Key(c.border)), Hex(canvas.At(rc.right - 1, 12)));
        EXPECT_EQ(Hex(Key(c.back)), Hex(canvas.At(fieldLeft + 8, 12)));
        // The upper fill is read 2 px in from the right and 1 px below the top; the lower fill is
        // read 2 px above the bottom.
        EXPECT_EQ(Hex(Key(c.upFill)), Hex(canvas.At(spin.right - 2, spin.top + 1)));
        EXPECT_EQ(Hex(Key(c.downFill)), Hex(canvas.At(spin.right - 2, spin.bottom - 2)));
        // ASSERT ends the case if the count is not two, so the indexed reads below stay inside the
        // vector.
        ASSERT_EQ(2u, symbols.symbols().size());
        EXPECT_EQ(76, symbols.symbols()[0].code);
        EXPECT_EQ(Hex(Key(c.upArrow)), Hex(symbols.symbols()[0].color));
        EXPECT_EQ(77, symbols.symbols()[1].code);
        EXPECT_EQ(Hex(Key(c.downArrow)), Hex(symbols.symbols()[1].color));
        // Each arrow sits in its half, moved one pixel right.
        const int middle = (spin.top + spin.bottom) / 2;
        EXPECT_EQ(CRect(spin.left, spin.top, spin.right, middle).CenterPoint().x + 1,
                  symbols.symbols()[0].box.CenterPoint().x);
        EXPECT_LT(symbols.symbols()[0].box.CenterPoint().y, middle);
        EXPECT_GT(symbols.symbols()[1].box.CenterPoint().y, middle);
    }
}

// With a control, the control's state picks the colour and the colour passed in is ignored. The
// looks that take the control's glyph colour also draw a one-row bar above the triangle.
TEST(ModernFields, TrianglesTakeTheControlsGlyphColourWithABarAbove)
{
    ModernStyle style;
    Theme* office = MakeTheme<Theme>();
    ThemeRelease releaseOffice{office};
    CQTKCommandBarsVisualStudio2012Theme* vs = MakeTheme<CQTKCommandBarsVisualStudio2012Theme>(15);
    ThemeRelease releaseVs{vs};
    ThemeZero plain;
    TestBar bar(1, 0, 40, 30);
    StagedControl* control = bar.Add(new StagedControl(), 1, CRect(2, 2, 30, 28));
    // a and b lie on row 12 and c lies below at y=16, so (12, 13) is inside the triangle. The bar
    // row is 12 - 3 = 9, covering x = 10..16, and x = 9 and x = 17 stay backdrop.
    const CPoint a(8, 12), b(16, 12), c(12, 16);
    struct Case
    {
        const char* name;
        CQTKPaintManager* pm;
        int selected;
        BOOL open;
        COLORREF expected;
    } cases[] = {
        {"flat look, hot", office, 1, FALSE, Key(L"GlyphHighlight")},
        {"flat look, open", office, 0, TRUE, Key(L"GlyphPushed")},
        {"flat look, idle", office, 0, FALSE, Key(L"Glyph")},
        {"dark table, open", vs, 1, TRUE, vs->m_pColorSet->GlyphPushed},
        {"dark table, hot", vs, 1, FALSE, vs->m_pColorSet->GlyphHighlight},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        control->Selected = k.selected;
        control->open = k.open;
        DibCanvas canvas(40, 30, kBackdrop);
        // RGB(1, 2, 3) matches no case's expected value, so any case that used the colour passed
        // in would fail.
        k.pm->Triangle(CanvasDc(canvas), control, a, b, c, RGB(1, 2, 3));
        EXPECT_EQ(Hex(k.expected), Hex(canvas.At(12, 13))) << "inside the triangle";
        // The bar three pixels above the first point, from the third point's x - 2 to the
        // second's x + 1.
        EXPECT_EQ(Hex(k.expected), Hex(canvas.At(c.x - 2, a.y - 3)));
        EXPECT_EQ(Hex(k.expected), Hex(canvas.At(b.x, a.y - 3)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(b.x + 1, a.y - 3)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(c.x - 3, a.y - 3)));
        // Row 10 at x=12 stays backdrop, so the bar is one pixel high and separate from the
        // triangle.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(12, a.y - 2)));
    }
    // Without a control the colour given is used, by value even in the index range.
    DibCanvas canvas(40, 30, kBackdrop);
    office->Triangle(CanvasDc(canvas), a, b, c, RGB(12, 0, 0));
    EXPECT_EQ(Hex(RGB(12, 0, 0)), Hex(canvas.At(12, 13)));
    // The plain look draws the triangle alone, in the colour given, whatever the control.
    DibCanvas plainCanvas(40, 30, kBackdrop);
    plain->Triangle(CanvasDc(plainCanvas), control, a, b, c, RGB(200, 10, 10));
    EXPECT_EQ(Hex(RGB(200, 10, 10)), Hex(plainCanvas.At(12, 13)));
    EXPECT_EQ(Hex(kBackdrop), Hex(plainCanvas.At(12, a.y - 3)));
}
