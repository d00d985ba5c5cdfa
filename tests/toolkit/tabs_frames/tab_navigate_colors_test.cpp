// How each colour set draws a navigate button, row by row of its table: the fill (or nothing),
// the frame, and the colour the glyph is asked in, for a strip button and for the close buttons
// of the selected and of another tab, by the button's and the tab's states and the strip's
// activity. Every colour cell a table names gets a colour of its own first, so a row that reads
// the wrong cell shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/tabs_frames/tab_paint_fixture.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/tabs_frames/tab_color_set.h"

namespace
{
// The background every canvas starts with; a pixel still at kBack shows that nothing was drawn
// there. It differs from the DC text colour RGB(2,2,2) set in Draw and from every colour
// Distinguish gives.
const COLORREF kBack = RGB(1, 1, 1);
// COLORREF(-2) has a non-zero high byte, which the RGB macro never produces, so it cannot equal a
// drawn pixel or a cell colour. Glyph() returns it when no glyph was asked for, and the rows use
// it to mean that no fill is expected.
const COLORREF kNothing = COLORREF(-2);
// Shorthand for an entry of the indexed colour table, so rows can name expected colours by index.
COLORREF C(int index) { return GetIndexedColor(index); }

// The cells of the Visual Studio 2012 family (the Office 2013 set is one of it), its own and the common ones.
typedef CQTKPaintManagerColor CQTKTabColorSetVisualStudio2012::*Cell;

// A close button that records the colour its glyph is asked in, and where.
class RecordingButton : public CQTKTabManagerNavigateButton
{
public:
    // A close button that is always shown; a null item makes it a strip button, as Draw passes for
    // Header.
    RecordingButton(CQTKTabManager* pManager, CQTKTabManagerItem* pItem)
        : CQTKTabManagerNavigateButton(pManager, QTKTabNavigateButtonClose, QTKTabNavigateButtonAlways, pItem)
    {
    }
    // Writes m_bPressed directly, which puts the button in its pressed state without any mouse
    // input.
    void SetPressed(BOOL pressed) { m_bPressed = pressed; }
    // Records instead of drawing, so the canvas holds only the fill and the frame. Only the colour
    // and the origin are kept; the size and the enabled flag are ignored.
    void DrawSymbol(CDC*, int left, int top, int, int, COLORREF clr, BOOL) override
    {
        // Every call is appended, and Glyph() reads the last one.
        glyphs.push_back(clr);
        // Only the last origin is kept; the VisualStudio2003 test compares it with (0,0) or (1,1)
        // to see whether the glyph was moved.
        glyphAt = CPoint(left, top);
    }
    std::vector<COLORREF> glyphs;
    CPoint glyphAt;
};

// Which button is drawn: Header is a strip button with no tab, OnSelected is the close button of
// tab 0 (the selected one) and OnOther is the close button of tab 1.
enum Where
{
    Header,
    OnSelected,
    OnOther,
};

// One drawing case. Rows fill it in field order, so {Header, TRUE, TRUE, FALSE, FALSE, TRUE} is an
// active, pressed, enabled strip button.
struct Button
{
    Where where;
    // active is the strip's activity and hot makes this button the strip's highlighted navigate
    // button. itemHot makes its tab the highlighted tab, and it has no effect for Header.
    BOOL active, pressed, hot, itemHot, enabled;
};

// The strip of three tabs (tab 0 selected) and the button drawn into a 20 x 20 canvas.
struct NavigateFixture : PaintFixture
{
    NavigateFixture()
    {
        strip->autoLayout = FALSE;
        for (int i = 0; i < 3; ++i)
            strip->Add(L"");
        // The selection is written directly, so tab 0 is the selected tab and tab 1 is not.
        strip->m_pSelected = strip->GetItem(0);
    }
    template <class T>
    T* install(int id)
    {
        // Switches the paint manager to the set with this id. The cast returns null if the
        // installed set is not a T.
        pm->SetColor(id);
        return dynamic_cast<T*>(pm->GetColorSet());
    }
    // Draws the button; the canvas and the recorded glyphs are left for the checks.
    void Draw(const Button& b)
    {
        // Header gets no item, so the button is a strip button.
        CQTKTabManagerItem* item = b.where == Header ? nullptr : strip->GetItem(b.where == OnSelected ? 0 : 1);
        // A fresh button for each draw, so the recorded glyphs hold only this draw's calls.
        button.reset(new RecordingButton(strip.get(), item));
        button->SetPressed(b.pressed);
        button->SetEnabled(b.enabled);
        strip->SetActive(b.active);
        // A highlighted tab is set only when the case asks for one and the button sits on a tab.
        strip->m_pHighlighted = b.itemHot && item ? item : nullptr;
        strip->m_pHighlightedNavigateButton = b.hot ? button.get() : nullptr;
        // A new canvas filled with kBack, so nothing from an earlier row is left in it.
        canvas.reset(new DibCanvas(20, 20, kBack));
        CanvasDC dc(*canvas);
        // A text colour that matches no expected cell, so a glyph drawn in the DC's own text
        // colour fails every check.
        dc.SetTextColor(RGB(2, 2, 2));
        CRect rc(0, 0, 20, 20);
        // The whole 20 x 20 canvas is the button rectangle, so (0,0) is its corner and (10,5) and
        // (10,10) lie inside it.
        pm->GetColorSet()->DrawNavigateButton(&dc, button.get(), rc);
        ::GdiFlush();
    }
    // The single glyph colour, or kNothing when no glyph was drawn.
    COLORREF Glyph() const { return button->glyphs.empty() ? kNothing : button->glyphs.back(); }

    // Kept after Draw for the checks and replaced on the next Draw.
    std::unique_ptr<RecordingButton> button;
    std::unique_ptr<DibCanvas> canvas;
};

// Gives each named cell a colour no other one has.
void Distinguish(CQTKTabColorSetVisualStudio2012* set, const std::vector<Cell>& cells)
{
    // n is raised before use, so the first cell gets RGB(25,197,42) and the second RGB(30,194,44).
    // Red grows by 5 each time, so even the 26th cell, RGB(150,122,92), still differs from all the
    // others.
    int n = 0;
    for (Cell cell : cells) {
        ++n;
        (set->*cell).SetStandardValue(RGB(20 + n * 5, 200 - n * 3, 40 + n * 2));
        (set->*cell).SetCustomValue(COLORREF(-1));
    }
}

// Builds the failure message. For example, "header pressed" with {Header, TRUE, TRUE, FALSE,
// FALSE, TRUE} gives "header pressed (header, active, pressed)".
std::string Describe(const char* name, const Button& b)
{
    // Indexed by Where, so its order must follow the enum.
    static const char* places[] = {"header", "on the selected tab", "on another tab"};
    return std::string(name) + " (" + places[b.where] + (b.active ? ", active" : ", inactive") +
           (b.pressed ? ", pressed" : "") + (b.hot ? ", hot" : "") + (b.itemHot ? ", tab hot" : "") +
           (b.enabled ? "" : ", disabled") + ")";
}

using Set = CQTKTabColorSetVisualStudio2012;

TEST(TabNavigateColors, VisualStudio2012ByItsTable)
{
    NavigateFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2012>(0x200);
    // Every cell any row expects, plus ButtonBorderHot, gets a colour of its own.
    Distinguish(set, {&Set::ActiveFilesBack, &Set::ActiveFilesGlyph, &Set::ActiveFilesBackPressed,
                      &Set::ActiveFilesGlyphPressed, &Set::ActiveFilesBackHighlighted, &Set::ActiveFilesGlyphHighlighted,
                      &Set::ButtonSelected, &Set::TextSelected, &Set::NonActiveButtonSelected, &Set::NonActiveTextSelected,
                      &Set::ButtonSelectedPressed, &Set::TextSelectedPressed, &Set::NonActiveButtonSelectedPressed,
                      &Set::NonActiveTextSelectedPressed, &Set::ButtonSelectedHighlighted, &Set::TextSelectedHighlighted,
                      &Set::NonActiveButtonSelectedHighlighted, &Set::NonActiveTextSelectedHighlighted,
                      &Set::ButtonHighlighted, &Set::TextHighlighted, &Set::ButtonNormal, &Set::ButtonPressed,
                      &Set::TextPressed, &Set::ButtonHighlightedClose, &Set::TextHighlightedClose, &Set::ButtonBorderHot});
    // The cells a case must fill with and ask the glyph in, and whether a ButtonBorderHot frame
    // surrounds the fill.
    struct Row
    {
        const char* name;
        Button button;
        Cell fill, glyph;
        bool framed;
    } rows[] = {
        {"header idle", {Header, TRUE, FALSE, FALSE, FALSE, TRUE}, &Set::ActiveFilesBack, &Set::ActiveFilesGlyph, false},
        {"header pressed", {Header, TRUE, TRUE, FALSE, FALSE, TRUE}, &Set::ActiveFilesBackPressed,
         &Set::ActiveFilesGlyphPressed, true},
        {"header hot", {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, &Set::ActiveFilesBackHighlighted,
         &Set::ActiveFilesGlyphHighlighted, true},
        {"selected idle", {OnSelected, TRUE, FALSE, FALSE, FALSE, TRUE}, &Set::ButtonSelected, &Set::TextSelected, false},
        {"selected idle, inactive", {OnSelected, FALSE, FALSE, FALSE, FALSE, TRUE}, &Set::NonActiveButtonSelected,
         &Set::NonActiveTextSelected, false},
        {"selected pressed", {OnSelected, TRUE, TRUE, FALSE, FALSE, TRUE}, &Set::ButtonSelectedPressed,
         &Set::TextSelectedPressed, true},
        {"selected pressed, inactive", {OnSelected, FALSE, TRUE, FALSE, FALSE, TRUE},
         &Set::NonActiveButtonSelectedPressed, &Set::NonActiveTextSelectedPressed, true},
        {"selected hot", {OnSelected, TRUE, FALSE, TRUE, FALSE, TRUE}, &Set::ButtonSelectedHighlighted,
         &Set::TextSelectedHighlighted, true},
        {"selected hot, inactive", {OnSelected, FALSE, FALSE, TRUE, FALSE, TRUE},
         &Set::NonActiveButtonSelectedHighlighted, &Set::NonActiveTextSelectedHighlighted, true},
        {"other idle, tab hot", {OnOther, TRUE, FALSE, FALSE, TRUE, TRUE}, &Set::ButtonHighlighted,
         &Set::TextHighlighted, false},
        {"other idle", {OnOther, TRUE, FALSE, FALSE, FALSE, TRUE}, &Set::ButtonNormal, &Set::ButtonNormal, false},
        {"other pressed", {OnOther, TRUE, TRUE, FALSE, FALSE, TRUE}, &Set::ButtonPressed, &Set::TextPressed, true},
        {"other pressed and hot", {OnOther, TRUE, TRUE, TRUE, FALSE, TRUE}, &Set::ButtonPressed, &Set::TextPressed,
         true},
        {"other hot", {OnOther, TRUE, FALSE, TRUE, FALSE, TRUE}, &Set::ButtonHighlightedClose,
         &Set::TextHighlightedClose, true},
    };
    // Read after Distinguish, so it is the border's own distinct colour.
    const COLORREF border = set->ButtonBorderHot.GetEffective();
    for (const Row& row : rows) {
        f.Draw(row.button);
        const std::string what = Describe(row.name, row.button);
        // (10,5) is inside the button and away from its edge, so it shows the fill.
        EXPECT_EQ((set->*row.fill).GetEffective(), f.canvas->At(10, 5)) << what;
        // The corner shows the frame on framed rows; otherwise the fill reaches the corner.
        EXPECT_EQ(row.framed ? border : (set->*row.fill).GetEffective(), f.canvas->At(0, 0)) << what;
        // On "other idle" the fill and the glyph are both ButtonNormal, so that row passes only if
        // both read that cell.
        EXPECT_EQ((set->*row.glyph).GetEffective(), f.Glyph()) << what;
    }
    // Without a hot border the framed rows are not framed.
    set->ButtonBorderHot.SetStandardValue(COLORREF(-1));
    // Header pressed was a framed row in the table; now its corner must show the fill instead.
    f.Draw({Header, TRUE, TRUE, FALSE, FALSE, TRUE});
    EXPECT_EQ(set->ActiveFilesBackPressed.GetEffective(), f.canvas->At(0, 0));
}

TEST(TabNavigateColors, Office2013ByItsTable)
{
    NavigateFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2013>(0x800);
    // The Office 2013 set is used through the Visual Studio 2012 cells, so the same member
    // pointers name its colours.
    Distinguish(set, {&Set::ActiveFilesBack, &Set::ActiveFilesGlyph, &Set::ActiveFilesBackPressed,
                      &Set::ActiveFilesGlyphPressed, &Set::ActiveFilesBackHighlighted, &Set::ActiveFilesGlyphHighlighted,
                      &Set::ButtonNormal, &Set::TextSelected, &Set::TextSelectedHighlighted, &Set::TextHighlighted,
                      &Set::NonActiveButton, &Set::NonActiveTextSelected, &Set::NonActiveTextSelectedHighlighted,
                      &Set::NonActiveTextHighlighted});
    // Unlike the 2012 table, there is no framed flag: these rows are never framed.
    struct Row
    {
        const char* name;
        Button button;
        Cell fill, glyph;   // fill null: nothing drawn at all
    } rows[] = {
        {"header pressed", {Header, TRUE, TRUE, FALSE, FALSE, TRUE}, &Set::ActiveFilesBackPressed,
         &Set::ActiveFilesGlyphPressed},
        {"header hot", {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, &Set::ActiveFilesBackHighlighted,
         &Set::ActiveFilesGlyphHighlighted},
        {"header idle", {Header, TRUE, FALSE, FALSE, FALSE, TRUE}, &Set::ActiveFilesBack, &Set::ActiveFilesGlyph},
        {"selected, tab not hot", {OnSelected, TRUE, FALSE, FALSE, FALSE, TRUE}, &Set::ButtonNormal, &Set::TextSelected},
        {"selected, tab hot, pressed and hot", {OnSelected, TRUE, TRUE, TRUE, TRUE, TRUE}, &Set::TextSelectedHighlighted,
         &Set::ButtonNormal},
        {"selected, tab hot", {OnSelected, TRUE, FALSE, TRUE, TRUE, TRUE}, &Set::ButtonNormal,
         &Set::TextSelectedHighlighted},
        {"other, tab not hot", {OnOther, TRUE, FALSE, TRUE, FALSE, TRUE}, nullptr, nullptr},
        {"other, tab hot, pressed and hot", {OnOther, TRUE, TRUE, TRUE, TRUE, TRUE}, &Set::TextHighlighted,
         &Set::ButtonNormal},
        {"other, tab hot", {OnOther, TRUE, TRUE, FALSE, TRUE, TRUE}, &Set::ButtonNormal, &Set::TextHighlighted},
        {"selected inactive, tab not hot", {OnSelected, FALSE, FALSE, FALSE, FALSE, TRUE}, &Set::NonActiveButton,
         &Set::NonActiveTextSelected},
        {"selected inactive, tab hot, pressed and hot", {OnSelected, FALSE, TRUE, TRUE, TRUE, TRUE},
         &Set::NonActiveTextSelectedHighlighted, &Set::NonActiveButton},
        {"selected inactive, tab hot", {OnSelected, FALSE, FALSE, FALSE, TRUE, TRUE}, &Set::NonActiveButton,
         &Set::NonActiveTextSelectedHighlighted},
        {"other inactive, tab not hot", {OnOther, FALSE, TRUE, TRUE, FALSE, TRUE}, nullptr, nullptr},
        {"other inactive, tab hot, pressed and hot", {OnOther, FALSE, TRUE, TRUE, TRUE, TRUE},
         &Set::NonActiveTextHighlighted, &Set::NonActiveButton},
        {"other inactive, tab hot", {OnOther, FALSE, FALSE, TRUE, TRUE, TRUE}, &Set::NonActiveButton,
         &Set::NonActiveTextHighlighted},
    };
    // Rows show that pressed together with hot on a hot tab swaps the roles: the fill takes the
    // text cell and the glyph takes the button cell. Pressed without hot draws as the plain case,
    // and a button on an unselected tab that is not hot draws nothing, even when the button itself
    // is hot.
    for (const Row& row : rows) {
        f.Draw(row.button);
        const std::string what = Describe(row.name, row.button);
        // For a null fill the corner must stay kBack and no glyph may be asked for.
        if (!row.fill) {
            EXPECT_EQ(kBack, f.canvas->At(0, 0)) << what;
            EXPECT_EQ(kNothing, f.Glyph()) << what;
            continue;
        }
        // Never framed: the corner has the fill too.
        EXPECT_EQ((set->*row.fill).GetEffective(), f.canvas->At(0, 0)) << what;
        // The centre must match the corner, which confirms the fill covers the whole button.
        EXPECT_EQ((set->*row.fill).GetEffective(), f.canvas->At(10, 5)) << what;
        EXPECT_EQ((set->*row.glyph).GetEffective(), f.Glyph()) << what;
    }
}

TEST(TabNavigateColors, VisualStudio2015ByPaletteGroupAndState)
{
    NavigateFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2015>(0x1000);
    // Every triplet a colour of its own.
    int n = 0;
    // Each triplet gets its own red, 10 + n * 4, while green tells Back (20), Border (120) and
    // Text (220) apart. The 21 triplets run from red 14 to red 94.
    auto paint = [&n](QTKTabButtonColors& c) {
        ++n;
        c.Back.SetStandardValue(RGB(10 + n * 4, 20, 30));
        c.Border.SetStandardValue(RGB(10 + n * 4, 120, 30));
        c.Text.SetStandardValue(RGB(10 + n * 4, 220, 30));
        c.Back.SetCustomValue(COLORREF(-1));
        c.Border.SetCustomValue(COLORREF(-1));
        c.Text.SetCustomValue(COLORREF(-1));
    };
    // Indexed by the state s: 0 normal, 1 highlighted, 2 pressed, the same order triplet uses.
    QTKTabButtonColors* header[3] = {&set->NavigationButtonNormal, &set->NavigationButtonHighlighted,
                                     &set->NavigationButtonPressed};
    for (QTKTabButtonColors* c : header)
        paint(*c);
    // The palette Normal triplets also get colours, although no case below expects them.
    for (QTKTabPaletteColors* palette : {&set->Active, &set->Inactive})
        for (QTKTabStateColors* state : {&palette->Normal, &palette->Highlighted, &palette->Selected})
            for (QTKTabButtonColors* c :
                 {&state->NavigateButtonNormal, &state->NavigateButtonHighlighted, &state->NavigateButtonPressed})
                paint(*c);
    auto triplet = [](QTKTabStateColors& state, int s) -> QTKTabButtonColors& {
        return s == 2 ? state.NavigateButtonPressed : s == 1 ? state.NavigateButtonHighlighted : state.NavigateButtonNormal;
    };
    // There are 3 states × 3 places × 2 activities × 2 tab-hot values, so 36 draws in all.
    for (int s = 0; s < 3; ++s) {
        const BOOL pressed = s == 2, hot = s >= 1;   // pressed wins over hot
        for (int where = Header; where <= OnOther; ++where) {
            for (int active = 0; active < 2; ++active) {
                for (int itemHot = 0; itemHot < 2; ++itemHot) {
                    const Button b = {static_cast<Where>(where), active, pressed, hot, itemHot, TRUE};
                    f.Draw(b);
                    const std::string what = Describe("navigate button", b) + " state " + std::to_string(s);
                    // Header ignores activity and tab hot. The selected tab uses the Selected
                    // triplet of the active or inactive palette. Another tab uses Highlighted only
                    // when its tab is hot, and otherwise expects nothing drawn.
                    const QTKTabButtonColors* expected = nullptr;
                    if (where == Header) {
                        expected = header[s];
                    } else {
                        QTKTabPaletteColors& palette = active ? set->Active : set->Inactive;
                        if (where == OnSelected)
                            expected = &triplet(palette.Selected, s);
                        else if (itemHot)
                            expected = &triplet(palette.Highlighted, s);
                    }
                    if (!expected) {
                        EXPECT_EQ(kBack, f.canvas->At(0, 0)) << what;
                        EXPECT_EQ(kNothing, f.Glyph()) << what;
                        continue;
                    }
                    // The border sits at the corner, and (1,1) already shows the back, so the
                    // frame is one pixel wide.
                    EXPECT_EQ(expected->Border.GetEffective(), f.canvas->At(0, 0)) << what;
                    EXPECT_EQ(expected->Back.GetEffective(), f.canvas->At(1, 1)) << what;
                    EXPECT_EQ(expected->Back.GetEffective(), f.canvas->At(10, 10)) << what;
                    EXPECT_EQ(expected->Text.GetEffective(), f.Glyph()) << what;
                }
            }
        }
    }
}

TEST(TabNavigateColors, VisualStudio2010GlyphColoursFillsAndFrame)
{
    NavigateFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2010>(0x100);
    // Without a glyph colour of the set's own the glyph takes the text colour the rules chose.
    set->ActiveFilesGlyph.SetStandardValue(COLORREF(-1));
    set->ActiveFilesGlyph.SetCustomValue(COLORREF(-1));
    // Only the standard value is set, so the check compares against GetEffective rather than the
    // literal.
    set->NavigateButtonBorder.SetStandardValue(RGB(90, 10, 10));
    const COLORREF frame = set->NavigateButtonBorder.GetEffective();
    struct Row
    {
        const char* name;
        Button button;
        COLORREF fill;   // kNothing: nothing behind the glyph
        COLORREF glyph;
    } rows[] = {
        {"selected tab", {OnSelected, TRUE, FALSE, FALSE, FALSE, TRUE}, kNothing, RGB(117, 99, 61)},
        {"header", {Header, TRUE, FALSE, FALSE, FALSE, TRUE}, kNothing, RGB(206, 212, 221)},
        {"hot tab", {OnOther, TRUE, FALSE, FALSE, TRUE, TRUE}, kNothing, RGB(206, 212, 221)},
        {"other tab", {OnOther, TRUE, FALSE, FALSE, FALSE, TRUE}, kNothing, RGB(41, 56, 82)},
        {"hot and pressed", {OnOther, TRUE, TRUE, TRUE, FALSE, TRUE}, RGB(255, 232, 166), RGB(0, 0, 0)},
        {"hot", {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, RGB(255, 252, 244), RGB(0, 0, 0)},
        {"pressed", {OnSelected, TRUE, TRUE, FALSE, FALSE, TRUE}, RGB(255, 252, 244), RGB(0, 0, 0)},
        {"hot but disabled", {OnOther, TRUE, FALSE, TRUE, FALSE, FALSE}, kNothing, RGB(41, 56, 82)},
    };
    // A hot button that is disabled draws like an idle button on another tab. A pressed button on
    // the selected tab gets the same fill as a hot strip button.
    for (const Row& row : rows) {
        f.Draw(row.button);
        const std::string what = Describe(row.name, row.button);
        // Unfilled rows leave the centre and the corner at kBack; filled rows are framed in
        // NavigateButtonBorder.
        EXPECT_EQ(row.fill == kNothing ? kBack : row.fill, f.canvas->At(10, 10)) << what;
        EXPECT_EQ(row.fill == kNothing ? kBack : frame, f.canvas->At(0, 0)) << what;
        EXPECT_EQ(row.glyph, f.Glyph()) << what;
    }
}

TEST(TabNavigateColors, Office2003SolidAndPaletteFaces)
{
    NavigateFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2003>(0x4);
    set->ActiveFilesGlyph.SetStandardValue(COLORREF(-1));
    set->ActiveFilesGlyph.SetCustomValue(COLORREF(-1));
    set->NavigateButtonBorder.SetStandardValue(RGB(90, 10, 10));
    struct Row
    {
        const char* name;
        Button button;
        BOOL palette;
        // frame is checked only when top is set, so a row that expects a fill also expects a
        // frame.
        COLORREF top, frame, glyph;   // top kNothing: nothing behind the glyph
    } rows[] = {
        {"hot and pressed", {OnOther, TRUE, TRUE, TRUE, FALSE, TRUE}, FALSE, C(33), C(50), C(47)},
        {"hot", {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, FALSE, C(31), C(32), C(45)},
        {"pressed", {OnSelected, TRUE, TRUE, FALSE, FALSE, TRUE}, FALSE, C(31), C(32), C(45)},
        {"idle", {Header, TRUE, FALSE, FALSE, FALSE, TRUE}, FALSE, kNothing, kNothing, C(18)},
        {"hot but disabled", {Header, TRUE, FALSE, TRUE, FALSE, FALSE}, FALSE, kNothing, kNothing, C(18)},
        {"palette, hot and pressed", {OnOther, TRUE, TRUE, TRUE, FALSE, TRUE}, TRUE, RGB(254, 142, 75),
         RGB(90, 10, 10), C(18)},
        {"palette, hot", {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, TRUE, RGB(255, 242, 200), RGB(90, 10, 10), C(18)},
        {"palette, idle", {Header, TRUE, FALSE, FALSE, FALSE, TRUE}, TRUE, kNothing, kNothing, C(18)},
    };
    for (const Row& row : rows) {
        // Set before each draw, so every row picks between the solid face and the palette face
        // regardless of the row before it.
        set->PaletteActive = row.palette;
        f.Draw(row.button);
        const std::string what = Describe(row.name, row.button);
        if (row.top == kNothing) {
            // (10,1) is one pixel in from the top, below the frame row.
            EXPECT_EQ(kBack, f.canvas->At(10, 1)) << what;
            EXPECT_EQ(kBack, f.canvas->At(0, 0)) << what;
        } else {
            const COLORREF top = f.canvas->At(10, 1);
            // A gradient row starts at its first colour: one step of rounding either way.
            EXPECT_NEAR(GetRValue(row.top), GetRValue(top), 4) << what;
            EXPECT_NEAR(GetGValue(row.top), GetGValue(top), 4) << what;
            EXPECT_NEAR(GetBValue(row.top), GetBValue(top), 4) << what;
            EXPECT_EQ(row.frame, f.canvas->At(0, 0)) << what;
        }
        // Palette rows ask for the glyph in C(18) whether the button is hot, pressed or idle.
        EXPECT_EQ(row.glyph, f.Glyph()) << what;
    }
}

TEST(TabNavigateColors, VisualStudio2003AndDefaultEdges)
{
    struct Row
    {
        const char* name;
        int set;
        int appearance;
        Button button;
        COLORREF topLeft, bottomRight;   // kNothing: no edge
        COLORREF glyph;
        bool moved;   // the glyph moves by one pixel
    } rows[] = {
        {"2003 pressed", 0x2, 0, {Header, TRUE, TRUE, FALSE, FALSE, TRUE}, C(18), C(15), C(49), true},
        {"2003 hot", 0x2, 0, {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, C(15), C(18), C(49), false},
        {"2003 idle", 0x2, 0, {Header, TRUE, FALSE, FALSE, FALSE, TRUE}, kNothing, kNothing, C(49), false},
        {"2003 in appearance 4 as the default set", 0x2, 4, {Header, TRUE, TRUE, FALSE, FALSE, TRUE}, C(16), C(20),
         C(18), true},
        {"default pressed", 0x1, 0, {Header, TRUE, TRUE, FALSE, FALSE, TRUE}, C(16), C(20), C(18), true},
        {"default hot", 0x1, 0, {Header, TRUE, FALSE, TRUE, FALSE, TRUE}, C(20), C(16), C(18), false},
        {"default pressed but disabled", 0x1, 0, {Header, TRUE, TRUE, FALSE, FALSE, FALSE}, kNothing, kNothing, C(18),
         false},
    };
    for (const Row& row : rows) {
        // A new fixture for each row, because rows use different sets and appearances.
        NavigateFixture f;
        // The appearance is applied before the set is chosen. The "appearance 4" row then expects
        // exactly what the default set's pressed row expects.
        if (row.appearance)
            f.pm->SetAppearance(row.appearance);
        f.pm->SetColor(row.set);
        CQTKTabPaintManagerColorSet* set = f.pm->GetColorSet();
        set->ActiveFilesGlyph.SetStandardValue(COLORREF(-1));
        set->ActiveFilesGlyph.SetCustomValue(COLORREF(-1));
        f.Draw(row.button);
        const std::string what = Describe(row.name, row.button);
        // (0,5) reads the left edge and (19,5) the right edge; pressed and hot swap which edge
        // takes which colour.
        EXPECT_EQ(row.topLeft == kNothing ? kBack : row.topLeft, f.canvas->At(0, 5)) << what;
        EXPECT_EQ(row.bottomRight == kNothing ? kBack : row.bottomRight, f.canvas->At(19, 5)) << what;
        EXPECT_EQ(row.glyph, f.Glyph()) << what;
        // Only a pressed, enabled button moves its glyph by one pixel right and down.
        EXPECT_EQ(row.moved ? CPoint(1, 1) : CPoint(0, 0), f.button->glyphAt) << what;
    }
}
} // namespace
