// Colour sets: the refresh tables per set and theme code, the tab and text colour decisions, the
// header fills and the per-set tab, button and client drawing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/classic_look.h"
#include "tests/toolkit/tabs_frames/tab_paint_fixture.h"
#include "toolkit/base/color_manager.h"

namespace
{
// Tests each colour set a paint manager can install. They cover base refresh values against custom
// overrides, the choice of face and text colour from tab and strip state, and header fills. They
// also cover per-set tab, header and client drawing, probed pixel by pixel on canvases cleared to
// kBack. SetFixture provides three captionless tabs with automatic layout off, and install picks a
// set by id and casts it to the expected class. ThemeCode, the palette switch and the appearance
// change what a set computes, so tests set them before installing or call RefreshColors again. C
// returns the colour manager's indexed colour, which expectations use in place of fixed RGB
// values.
const COLORREF kBack = RGB(0, 0, 0);
COLORREF C(int index) { return GetIndexedColor(index); }

// The base set with a navigate-button drawing of its own (the base leaves it to every set).
class BaseSet : public CQTKTabPaintManagerColorSet
{
public:
    // Draws nothing, so tests of the base set never depend on button pictures.
    void DrawNavigateButton(CDC*, CQTKTabManagerNavigateButton*, CRect&) override {}
};

// Sets the colour manager's theme code for one scope.
class ThemeCode
{
public:
    // The saved code is restored in the destructor, which also runs when an ASSERT leaves the test
    // early or a loop iteration ends.
    explicit ThemeCode(int code) : m_saved(ColorManagerInstance()->m_nConfiguredTheme)
    {
        ColorManagerInstance()->SetConfiguredTheme(code);
    }
    ~ThemeCode() { ColorManagerInstance()->SetConfiguredTheme(m_saved); }

private:
    int m_saved;
};

// Same shape as the ini tests' fixture. The item accessor reads tabs 0 to 2.
struct SetFixture : PaintFixture
{
    SetFixture()
    {
        strip->autoLayout = FALSE;
        for (int i = 0; i < 3; ++i)
            strip->Add(L"");
    }
    CQTKTabManagerItem* item(int i) { return strip->GetItem(i); }
    template <class T>
    T* install(int id)
    {
        pm->SetColor(id);
        return dynamic_cast<T*>(pm->GetColorSet());
    }
};

TEST(TabColorSetBase, RefreshWritesBaseValuesAndKeepsOverrides)
{
    SetFixture f;
    // The custom value is set before SetColorSet. The test never deletes the set it hands over.
    BaseSet* set = new BaseSet;
    set->ButtonNormal.SetCustomValue(RGB(1, 2, 3));
    f.pm->SetColorSet(set);
    EXPECT_EQ(set->ButtonNormal.GetEffective(), RGB(1, 2, 3));
    // The override and the refreshed standard value coexist: GetEffective returns the custom
    // colour, while m_clrStandardValue still holds indexed colour 15.
    EXPECT_EQ(set->ButtonNormal.m_clrStandardValue, C(15));
    EXPECT_EQ(set->HeaderFace.clrLight.GetEffective(), C(15));
    EXPECT_EQ(set->HeaderFace.clrDark.GetEffective(), C(15));
    EXPECT_EQ(set->FrameBorder.GetEffective(), C(16));
    EXPECT_EQ(set->TextHighlighted.GetEffective(), RGB(0, 0, 128));
    EXPECT_EQ(set->TextDisabled.GetEffective(), C(17));
    EXPECT_EQ(set->TabClientBack.GetEffective(), C(12));
    EXPECT_EQ(set->BevelDarkShadow.GetEffective(), C(21));
    EXPECT_EQ(set->StateButtonBorder.clrLight.GetEffective(), C(13));
    EXPECT_EQ(set->ExcelSelectedEdge[0].GetEffective(), C(18));
    EXPECT_EQ(set->ExcelSelectedEdge[3].GetEffective(), COLORREF(-1));
    EXPECT_EQ(set->ExcelNormalEdge[2].GetEffective(), C(18));
    EXPECT_EQ(set->ExcelNormalEdge[3].GetEffective(), C(5));
    EXPECT_EQ(set->ExcelNormalEdge[4].GetEffective(), C(16));
    EXPECT_EQ(set->ButtonHighlightedClose.GetEffective(), COLORREF(-1));
    EXPECT_EQ(set->ButtonSelected.GetEffective(), C(15));
    EXPECT_EQ(set->AutoHideFace.clrLight.GetEffective(), set->HeaderFace.clrLight.GetEffective());
    // Under the Excel appearance the selected tab is window-coloured.
    f.pm->SetAppearance(7);
    set = new BaseSet;
    f.pm->SetColorSet(set);
    EXPECT_EQ(set->ButtonSelected.GetEffective(), C(5));
}

// Which face and caption colour a tab gets, by its state and its strip's.
TEST(TabColorSetBase, ItemAndTextColoursByState)
{
    SetFixture f;
    BaseSet* set = new BaseSet;
    f.pm->SetColorSet(set);
    set->ButtonSelected.SetCustomValue(RGB(1, 0, 0));
    set->ButtonSelectedHighlighted.SetCustomValue(RGB(2, 0, 0));
    set->ButtonPressed.SetCustomValue(RGB(3, 0, 0));
    set->ButtonHighlighted.SetCustomValue(RGB(4, 0, 0));
    set->ButtonNormal.SetCustomValue(RGB(5, 0, 0));
    set->TextDisabled.SetCustomValue(RGB(0, 1, 0));
    set->TextSelected.SetCustomValue(RGB(0, 2, 0));
    set->TextHighlighted.SetCustomValue(RGB(0, 3, 0));
    set->Text.SetCustomValue(RGB(0, 4, 0));
    set->TextSelectedHighlighted.SetCustomValue(RGB(0, 5, 0));
    // The selected, hot and pressed fields are tab indices, with -1 for none. The probe is always
    // tab 0, so each row varies how that tab relates to the strip's state.
    struct Row
    {
        int selected, hot, pressed;
        BOOL enabled, active;
        COLORREF face, text;
    };
    // Each field uses a unique channel value, so a mismatch names the branch taken. Take the third
    // row: tab 1 is selected and tab 0 is hot and pressed, so tab 0 gets the pressed face (3, 0,
    // 0) with the highlighted text. The fourth row drops pressed, and the hot face (4, 0, 0) wins.
    const Row rows[] = {
        {0, -1, -1, TRUE, TRUE, RGB(1, 0, 0), RGB(0, 2, 0)},
        {0, 0, 0, TRUE, TRUE, RGB(1, 0, 0), RGB(0, 2, 0)},
        {1, 0, 0, TRUE, TRUE, RGB(3, 0, 0), RGB(0, 3, 0)},
        {1, 0, -1, TRUE, TRUE, RGB(4, 0, 0), RGB(0, 3, 0)},
        {1, -1, -1, TRUE, TRUE, RGB(5, 0, 0), RGB(0, 4, 0)},
        {0, -1, -1, FALSE, TRUE, RGB(1, 0, 0), RGB(0, 1, 0)},  // disabled wins over selected
        {0, -1, -1, TRUE, FALSE, RGB(2, 0, 0), RGB(0, 5, 0)},  // inactive strip
        {1, -1, -1, TRUE, FALSE, RGB(5, 0, 0), RGB(0, 5, 0)},
        {1, -1, -1, FALSE, FALSE, RGB(5, 0, 0), RGB(0, 1, 0)},
    };
    DibCanvas canvas(4, 4);
    CanvasDC dc(canvas);
    for (const Row& row : rows) {
        f.strip->m_pSelected = f.item(row.selected);
        f.strip->m_pHighlighted = row.hot >= 0 ? f.item(row.hot) : nullptr;
        f.strip->m_pPressed = row.pressed >= 0 ? f.item(row.pressed) : nullptr;
        f.strip->SetActive(row.active);
        CQTKTabManagerItem* pItem = f.item(0);
        pItem->m_bEnabled = row.enabled;
        EXPECT_EQ(set->GetItemColor(pItem), row.face);
        set->SetItemTextColor(&dc, pItem);
        EXPECT_EQ(dc.GetTextColor(), row.text);
        // Tab 0 is re-enabled after each row, so a disabled row does not carry into the next.
        pItem->m_bEnabled = TRUE;
    }
    // With the item-colour option every tab shows its own (automatic) colour.
    f.pm->m_bItemColors = TRUE;
    // With the item-colour option on, the face comes from the strip's ItemColor. The client colour
    // follows the selected tab's item colour. With the option off and nothing selected, the client
    // falls back to ButtonSelected's custom value.
    EXPECT_EQ(set->GetItemColor(f.item(0)), f.strip->ItemColor(f.item(0)));
    EXPECT_EQ(set->GetClientColor(f.strip.get()), f.strip->ItemColor(f.strip->m_pSelected));
    f.pm->m_bItemColors = FALSE;
    f.strip->m_pSelected = nullptr;
    EXPECT_EQ(set->GetClientColor(f.strip.get()), RGB(1, 0, 0));
}

// -2 is an exact 8 x 8 checkerboard of the face and highlight colours.
TEST(TabColorSetFills, DitheredHeader)
{
    SetFixture f;
    DibCanvas canvas(16, 16, kBack);
    CanvasDC dc(canvas);
    f.pm->GetColorSet()->FillGradient(&dc, CRect(0, 0, 16, 16), COLORREF(-2), COLORREF(-2), 0);
    int face = 0, light = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = canvas.At(x, y);
            // Only indexed colours 15 and 20 may appear. Every horizontal and vertical neighbour
            // differs, and the pattern repeats every 8 columns.
            ASSERT_TRUE(c == C(15) || c == C(20)) << x << "," << y;
            (c == C(15) ? face : light)++;
            ASSERT_NE(c, canvas.At(x ^ 1, y));
            ASSERT_NE(c, canvas.At(x, y ^ 1));
            ASSERT_EQ(c, canvas.At((x + 8) % 16, y));
        }
    // 256 pixels split evenly, 128 of each.
    EXPECT_EQ(face, 128);
    EXPECT_EQ(light, 128);
}

// The first colour lies at the outer edge of the header for every side; the reversal option swaps.
TEST(TabColorSetFills, GradientOuterEdgeBySideAndReversal)
{
    const COLORREF first = RGB(250, 0, 0), second = RGB(0, 0, 250);
    struct Row
    {
        int position;
        POINT outer, inner;
    };
    // The probes lie on opposite edges of the 40 x 40 rectangle. Position 0 has its outer edge at
    // the top row, 1 at the left column, 2 at the bottom row and 3 at the right column.
    const Row rows[] = {
        {0, {20, 0}, {20, 39}}, {1, {0, 20}, {39, 20}}, {2, {20, 39}, {20, 0}}, {3, {39, 20}, {0, 20}},
    };
    SetFixture f;
    for (BOOL reverse : {FALSE, TRUE}) {
        f.pm->m_bReverseGradient = reverse;
        for (const Row& row : rows) {
            DibCanvas canvas(40, 40, kBack);
            CanvasDC dc(canvas);
            f.pm->GetColorSet()->FillGradient(&dc, CRect(0, 0, 40, 40), first, second, row.position);
            const COLORREF outer = canvas.At(row.outer.x, row.outer.y);
            const COLORREF inner = canvas.At(row.inner.x, row.inner.y);
            // The tolerance of 8 allows for the gradient's end rows not reaching the exact end
            // colours.
            EXPECT_TRUE(ColorNear(outer, reverse ? second : first, 8)) << row.position << " " << reverse;
            EXPECT_TRUE(ColorNear(inner, reverse ? first : second, 8)) << row.position << " " << reverse;
        }
    }
}

// Two face colours let the host paint its parent's background first; any other pair is a gradient.
TEST(TabColorSetFills, PlainHeaderAsksTheHostFirst)
{
    SetFixture f;
    BaseSet* set = new BaseSet;
    f.pm->SetColorSet(set);
    // The expectations show parentBackgrounds counting the strip's background requests and
    // parentColor being what the strip paints for them.
    f.strip->parentColor = RGB(7, 77, 177);
    DibCanvas canvas(40, 20, kBack);
    CanvasDC dc(canvas);
    set->FillHeader(&dc, CRect(0, 0, 40, 20), f.strip.get());
    EXPECT_EQ(f.strip->parentBackgrounds, 1);
    EXPECT_EQ(canvas.At(20, 10), RGB(7, 77, 177));

    // Unequal ends make a gradient, so the host is not asked again and the count stays 1. The
    // bottom row comes out near the dark end.
    set->HeaderFace.clrDark.SetCustomValue(RGB(0, 200, 0));
    set->FillHeader(&dc, CRect(0, 0, 40, 20), f.strip.get());
    EXPECT_EQ(f.strip->parentBackgrounds, 1);
    EXPECT_TRUE(ColorNear(canvas.At(20, 19), RGB(0, 200, 0), 12));

    // A host that paints nothing gets the plain fill.
    set->HeaderFace.clrDark.SetCustomValue(COLORREF(-1));
    f.strip->parentColor = COLORREF(-1);
    set->FillHeader(&dc, CRect(0, 0, 40, 20), f.strip.get());
    EXPECT_EQ(f.strip->parentBackgrounds, 2);
    EXPECT_EQ(canvas.At(20, 10), C(15));
}

TEST(TabColorSetClassic, DefaultSetDithersAndVisualStudio2003NeverDoes)
{
    SetFixture f;
    // The default set's header light end is -2, the value FillGradient turns into the
    // checkerboard.
    CQTKTabPaintManagerColorSet* set = f.install<CQTKTabColorSetDefault>(1);
    EXPECT_EQ(set->HeaderFace.clrLight.GetEffective(), COLORREF(-2));
    EXPECT_EQ(set->StateButtonBorder.clrLight.GetEffective(), C(16));
    EXPECT_EQ(set->StateButtonBorder.clrDark.GetEffective(), C(20));
    EXPECT_EQ(set->ExcelNormalEdge[3].GetEffective(), COLORREF(-1));
    set = f.install<CColorSetVisualStudio2003>(2);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->HeaderFace.clrLight.GetEffective(), C(48));
    EXPECT_EQ(set->ButtonSelectedHighlighted.GetEffective(), C(48));
}

// The Office 2003 palettes by theme code, with the palette switch off and on.
TEST(TabColorSetClassic, Office2003PalettesByThemeCode)
{
    struct Row
    {
        int code;
        BOOL switchOn;
        COLORREF normal, selected, frame;
        BOOL palette;
    };
    const COLORREF classicSelected = C(36);
    // With the switch off, codes 1 to 5 give palettes, and codes 4 and 5 repeat code 1's. Code 0
    // falls back to indexed colours. With the switch on, the palette is dropped even for codes 1
    // and 3.
    const Row rows[] = {
        {1, FALSE, RGB(162, 192, 246), RGB(255, 194, 115), RGB(59, 97, 156), TRUE},
        {2, FALSE, RGB(208, 222, 170), RGB(255, 194, 115), RGB(96, 128, 88), TRUE},
        {3, FALSE, RGB(217, 217, 230), RGB(255, 194, 115), RGB(124, 124, 148), TRUE},
        {4, FALSE, RGB(162, 192, 246), RGB(255, 194, 115), RGB(59, 97, 156), TRUE},
        {5, FALSE, RGB(162, 192, 246), RGB(255, 194, 115), RGB(59, 97, 156), TRUE},
        {0, FALSE, C(15), classicSelected, C(16), FALSE},
        {3, TRUE, C(15), C(15), C(16), FALSE},
        {1, TRUE, C(15), C(15), C(16), FALSE},
    };
    SetFixture f;
    for (const Row& row : rows) {
        // The trace value is code times ten plus the switch, so 31 means code 3 with the switch
        // on.
        SCOPED_TRACE(row.code * 10 + row.switchOn);
        ThemeCode theme(row.code);
        f.pm->m_bOfficePaletteSwitch = row.switchOn;
        auto* set = f.install<CQTKTabColorSetOffice2003>(4);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->ButtonNormal.GetEffective(), row.normal);
        EXPECT_EQ(set->ButtonSelected.GetEffective(), row.selected);
        EXPECT_EQ(set->FrameBorder.GetEffective(), row.frame);
        EXPECT_EQ(set->PaletteActive, row.palette);
        // The pressed colour also follows the palette: a fixed orange with it, indexed colour 33
        // without.
        EXPECT_EQ(set->ButtonPressed.GetEffective(), row.palette ? RGB(254, 142, 75) : C(33));
        EXPECT_EQ(set->ExcelSelectedEdge[0].GetEffective(), row.frame);
    }
}

// A tab both pressed and hot takes the pressed colour; the gradient's light end is outside.
TEST(TabColorSetClassic, Office2003PressedWinsOverHot)
{
    SetFixture f;
    ThemeCode theme(1);
    auto* set = f.install<CQTKTabColorSetOffice2003>(4);
    f.strip->m_pPressed = f.strip->m_pHighlighted = f.item(1);
    DibCanvas canvas(20, 20, kBack);
    CanvasDC dc(canvas);
    EXPECT_EQ(set->FillTab(&dc, CRect(0, 0, 20, 20), f.item(1)), RGB(254, 142, 75));
    EXPECT_TRUE(ColorNear(canvas.At(10, 19), RGB(254, 142, 75), 10));
    f.strip->m_pPressed = nullptr;
    // With pressed cleared the tab is only hot, and FillTab returns the highlighted colour.
    EXPECT_EQ(set->FillTab(&dc, CRect(0, 0, 20, 20), f.item(1)), RGB(255, 240, 201));
}

TEST(TabColorSetClassic, VisualStudio2005And2008ByThemeCode)
{
    SetFixture f;
    {
        ThemeCode theme(3);
        f.pm->m_bOfficePaletteSwitch = TRUE;
        auto* vs5 = f.install<CColorSetVisualStudio2005>(0x10);
        EXPECT_EQ(vs5->HeaderFace.clrLight.GetEffective(), RGB(238, 238, 238));
        EXPECT_EQ(vs5->ButtonNormal.GetEffective(), RGB(245, 245, 248));
        EXPECT_TRUE(vs5->OwnPalette);
        EXPECT_EQ(vs5->ButtonSelectedHighlighted.GetEffective(), vs5->ButtonNormal.GetEffective());
        f.pm->m_bOfficePaletteSwitch = FALSE;
        // Refreshing the same set re-reads the switch. With it off, the set loses its own palette
        // and takes the values the comment names.
        vs5->RefreshColors();
        EXPECT_EQ(vs5->ButtonNormal.GetEffective(), RGB(217, 217, 230));  // the Office 2003 look
        EXPECT_FALSE(vs5->OwnPalette);
    }
    struct Row
    {
        int code;
        COLORREF selected, highlighted, frame, normal;
    };
    const Row rows[] = {
        {1, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226), C(15)},
        {2, RGB(182, 198, 141), RGB(175, 175, 142), RGB(147, 160, 112), C(15)},
        {5, RGB(210, 230, 250), RGB(129, 208, 241), RGB(105, 161, 191), RGB(152, 180, 210)},
    };
    // Codes 1 and 2 leave ButtonNormal at indexed colour 15; only code 5 gives it a palette value.
    // The frame colour also feeds PageOutlineSelected.
    f.pm->m_bOfficePaletteSwitch = TRUE;
    for (const Row& row : rows) {
        ThemeCode theme(row.code);
        auto* vs8 = f.install<CQTKTabColorSetVisualStudio2008>(0x40);
        EXPECT_EQ(vs8->ButtonSelected.GetEffective(), row.selected) << row.code;
        EXPECT_EQ(vs8->ButtonHighlighted.GetEffective(), row.highlighted) << row.code;
        EXPECT_EQ(vs8->FrameBorder.GetEffective(), row.frame) << row.code;
        EXPECT_EQ(vs8->PageOutlineSelected.GetEffective(), row.frame) << row.code;
        EXPECT_EQ(vs8->ButtonNormal.GetEffective(), row.normal) << row.code;
    }
}

// Visual Studio 2010: the gold selected tab with a light outer half, and the patterned header.
TEST(TabColorSetClassic, VisualStudio2010SelectedTabAndHeaderPattern)
{
    SetFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2010>(0x100);
    ASSERT_TRUE(set->PaletteActive);  // the test bed reports Windows 10
    f.strip->m_pSelected = f.item(0);
    DibCanvas canvas(40, 40, kBack);
    CanvasDC dc(canvas);
    // The selected tab's fill returns ButtonHighlighted. Its lower rows are solid, and its upper
    // rows run from near-white at the top to a deeper shade by row 9.
    EXPECT_EQ(set->FillTab(&dc, CRect(0, 0, 40, 20), f.item(0)), set->ButtonHighlighted.GetEffective());
    EXPECT_EQ(canvas.At(20, 15), RGB(255, 232, 166));
    EXPECT_TRUE(ColorNear(canvas.At(20, 0), RGB(255, 252, 242), 3));
    EXPECT_TRUE(ColorNear(canvas.At(20, 9), RGB(255, 243, 207), 3));

    DibCanvas header(12, 12, kBack);
    CanvasDC hdc(header);
    set->FillHeader(&hdc, CRect(0, 0, 12, 12), f.strip.get());
    // The header repeats a 4 x 4 pattern, indexed by row and then column.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(header.At(x, y), g_arrQTKTabVisualStudio2010Pattern[y % 4][x % 4]) << x << "," << y;
    EXPECT_EQ(g_arrQTKTabVisualStudio2010Pattern[0][2], RGB(53, 73, 106));
    EXPECT_EQ(g_arrQTKTabVisualStudio2010Pattern[3][0], RGB(41, 57, 86));
}

TEST(TabColorSetClassic, Office2007WithoutIniUsesItsDefaults)
{
    SetFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2007>(0x20);
    EXPECT_EQ(set->FrameBorder.GetEffective(), RGB(59, 97, 156));
    EXPECT_EQ(set->PageOutline.GetEffective(), RGB(0, 53, 154));
    EXPECT_EQ(set->HeaderFace.clrLight.GetEffective(), RGB(196, 218, 250));
    EXPECT_EQ(set->HeaderFace.clrDark.GetEffective(), RGB(252, 253, 254));
    EXPECT_EQ(set->AutoHideFace.clrLight.GetEffective(), RGB(158, 190, 245));
    EXPECT_EQ(set->ButtonNormal.GetEffective(), RGB(162, 192, 246));
    EXPECT_EQ(set->NavigateButtonBorder.GetEffective(), RGB(0, 0, 128));
    EXPECT_EQ(set->TextSelected.GetEffective(), RGB(21, 66, 139));
    EXPECT_EQ(set->NavigateButtonText.GetEffective(), RGB(21, 66, 139));
    EXPECT_TRUE(set->PaletteActive);
    auto* access = f.install<CQTKTabColorSetOffice2007Access>(0x80);
    // Without an ini the Access set's text matches the Office 2007 set's selected text.
    EXPECT_EQ(access->Text.GetEffective(), RGB(21, 66, 139));  // the Access keys need an ini
}

// The pixel copies by their index formulas, on a 3 x 2 array.
TEST(TabColorSetNative, PixelCopyFunctions)
{
    // Each value equals its index, so each output cell shows which input cell was copied there.
    const DWORD from[6] = {0, 1, 2, 3, 4, 5};
    struct Row
    {
        QTKPixelCopyFunction fn;
        int count, n;
        DWORD expected[6];
    };
    // FlipRowsPixels swaps the two rows of three, which fits to[(n-1-i)*count + k] = from[i*count
    // + k]. For example, from[0] lands at to[3].
    const Row rows[] = {
        {&FlipRowsPixels, 3, 2, {3, 4, 5, 0, 1, 2}},
        // to[count*n-1-(i*count+k)] = from[i + k*n], count 3, n 2.
        {&TransposeReversePixels, 3, 2, {5, 3, 1, 4, 2, 0}},
        // to[(n-1-i)*count + j] = from[j*n + i].
        {&TransposeRowsPixels, 3, 2, {1, 3, 5, 0, 2, 4}},
        // to[j*count + (count-1-i)] = from[i*n + j].
        {&TransposePixels, 3, 2, {4, 2, 0, 5, 3, 1}},
    };
    for (const Row& row : rows) {
        DWORD to[6] = {99, 99, 99, 99, 99, 99};
        row.fn(row.count, row.n, from, to);
        EXPECT_EQ(std::vector<DWORD>(to, to + 6), std::vector<DWORD>(row.expected, row.expected + 6));
    }
}

// With visual styles off every operation of the native set is the default set's.
TEST(TabColorSetNative, StylesOffBehavesAsTheDefaultSet)
{
    SetFixture f;
    f.pm->SetColor(1);
    CQTKTabPaintManagerColorSet* def = f.pm->GetColorSet();
    // The colours are converted to plain COLORREF values now, so the comparisons below do not read
    // the default set after another one is installed.
    const COLORREF defFrame = def->FrameBorder, defBevel = def->BevelLight, defText = def->Text;
    DibCanvas expected(60, 30, kBack);
    {
        CanvasDC dc(expected);
        def->FillTab(&dc, CRect(0, 0, 30, 30), f.item(1));
        def->FillClient(&dc, CRect(30, 0, 60, 30), f.strip.get());
    }
    auto* native = f.install<CColorSetWinNative>(0x8);
    ASSERT_TRUE(native->IsThemed()) << "Wine's visual style is expected to be on";
    // Both theme handles are given the classic look, and after the refresh IsThemed reports false.
    classic_look::UseClassicLook(native->TabTheme);
    classic_look::UseClassicLook(native->ToolbarTheme);
    native->RefreshColors();
    EXPECT_FALSE(native->IsThemed());
    EXPECT_EQ(native->FrameBorder.GetEffective(), defFrame);
    EXPECT_EQ(native->BevelLight.GetEffective(), defBevel);
    EXPECT_EQ(native->Text.GetEffective(), defText);
    DibCanvas actual(60, 30, kBack);
    CanvasDC dc(actual);
    // The unthemed native set returns indexed colour 15 as the default set does.
    EXPECT_EQ(native->FillTab(&dc, CRect(0, 0, 30, 30), f.item(1)), C(15));
    native->FillClient(&dc, CRect(30, 0, 60, 30), f.strip.get());
    // Every second pixel in each direction is compared, a quarter of the canvas.
    for (int y = 0; y < 30; y += 2)
        for (int x = 0; x < 60; x += 2)
            ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << x << "," << y;
}

// The style's tab picture turned to each side: a painter that marks the outer edge (top row) and
// the leading edge (left column) of what it is asked to draw shows where they end up.
const COLORREF kMarkFill = RGB(10, 10, 10), kMarkOuter = RGB(250, 0, 0), kMarkLead = RGB(0, 250, 0);
std::vector<int> g_parts;
// Installed as DrawThemeBackground below. It records the part, fills the rectangle, then marks its
// left column and its top row. The top row is drawn last, so the corner pixel carries the outer
// colour.
HRESULT WINAPI MarkerPainter(HTHEME, HDC hdc, int part, int, const RECT* rc, const RECT*)
{
    g_parts.push_back(part);
    HBRUSH fill = ::CreateSolidBrush(kMarkFill);
    ::FillRect(hdc, rc, fill);
    ::DeleteObject(fill);
    HBRUSH lead = ::CreateSolidBrush(kMarkLead);
    RECT left = {rc->left, rc->top, rc->left + 1, rc->bottom};
    ::FillRect(hdc, &left, lead);
    ::DeleteObject(lead);
    HBRUSH outer = ::CreateSolidBrush(kMarkOuter);
    RECT top = {rc->left, rc->top, rc->right, rc->top + 1};
    ::FillRect(hdc, &top, outer);
    ::DeleteObject(outer);
    return S_OK;
}

TEST(TabColorSetNative, ThemedTabsTurnedToTheirSide)
{
    SetFixture f;
    auto* native = f.install<CColorSetWinNative>(0x8);
    ASSERT_TRUE(native->IsThemed());
    // Theme drawing goes to MarkerPainter until this object leaves scope.
    classic_look::SharedThemeEntry marker("DrawThemeBackground", reinterpret_cast<void*>(&MarkerPainter));
    struct Row
    {
        int position;
        POINT outer, lead, middle;
    };
    // Tab (20, 20, 60, 40), unselected; drawn area per side as the set widens it.
    const Row rows[] = {
        {0, {40, 19}, {19, 30}, {40, 30}},
        {2, {40, 41}, {19, 30}, {40, 30}},
        {1, {19, 30}, {40, 19}, {40, 30}},
        {3, {61, 30}, {40, 19}, {40, 30}},
    };
    // For the top side, the outer mark at y 19 is one row above the tab, so the drawn area is
    // wider than the tab. For left and right, the picture's top row lands at x 19 or x 61 and its
    // left column at y 19.
    for (const Row& row : rows) {
        f.pm->SetPosition(row.position);
        DibCanvas canvas(100, 80, kBack);
        CanvasDC dc(canvas);
        g_parts.clear();
        // A themed tab returns -1 as its colour, and each call draws part 5 once for the middle
        // unselected tab.
        EXPECT_EQ(native->FillTab(&dc, CRect(20, 20, 60, 40), f.item(1)), COLORREF(-1));
        EXPECT_EQ(canvas.At(row.outer.x, row.outer.y), kMarkOuter) << row.position;
        EXPECT_EQ(canvas.At(row.lead.x, row.lead.y), kMarkLead) << row.position;
        EXPECT_EQ(canvas.At(row.middle.x, row.middle.y), kMarkFill) << row.position;
        EXPECT_EQ(g_parts, std::vector<int>{5}) << row.position;
    }
    // Parts: the first tab has its left-edge picture, the last unselected one its right-edge one.
    f.pm->SetPosition(0);
    DibCanvas canvas(100, 80, kBack);
    CanvasDC dc(canvas);
    g_parts.clear();
    native->FillTab(&dc, CRect(20, 20, 60, 40), f.item(0));
    native->FillTab(&dc, CRect(20, 20, 60, 40), f.item(2));
    f.strip->m_pSelected = f.item(2);
    native->FillTab(&dc, CRect(20, 20, 60, 40), f.item(2));
    // Tab 0 gives part 6 and unselected tab 2 part 7. Once tab 2 is selected it gives part 5.
    EXPECT_EQ(g_parts, (std::vector<int>{6, 7, 5}));
}

// Visual Studio 2012: the inactive palette.
TEST(TabColorSetModern, VisualStudio2012InactiveStrip)
{
    SetFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2012>(0x200);
    f.strip->m_pSelected = f.item(0);
    f.strip->SetActive(FALSE);
    EXPECT_EQ(set->GetItemColor(f.item(0)), RGB(204, 206, 219));
    DibCanvas canvas(4, 4);
    CanvasDC dc(canvas);
    // In an inactive strip every tab's caption is black, selected or not.
    for (int i = 0; i < 3; ++i) {
        set->SetItemTextColor(&dc, f.item(i));
        EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0)) << i;
    }
    f.strip->SetActive(TRUE);
    EXPECT_EQ(set->GetItemColor(f.item(0)), RGB(0, 122, 204));
    EXPECT_EQ(set->GetClientColor(f.strip.get()), set->PaneFace.GetEffective());
    EXPECT_EQ(set->PaneFace.GetEffective(), RGB(238, 238, 242));
    // The dark set fills the client with the same colour as its normal tabs.
    auto* dark = f.install<CQTKTabColorSetVisualStudio2012Dark>(0x400);
    EXPECT_EQ(dark->ButtonNormal.GetEffective(), RGB(45, 45, 48));
    EXPECT_EQ(dark->StateButtonFace.clrLight.GetEffective(), RGB(0, 122, 204));
    EXPECT_EQ(dark->TabClientBack.GetEffective(), RGB(45, 45, 48));
}

// Office 2013: separators towards the selected tab and a 2-pixel bar on it.
TEST(TabColorSetModern, Office2013Separators)
{
    SetFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2013>(0x800);
    const COLORREF sep = RGB(153, 153, 153), bar = RGB(43, 87, 154), face = RGB(255, 255, 255);
    struct Probe
    {
        int x, y;
        COLORREF colour;
    };
    struct Row
    {
        int selected;
        int item;
        std::vector<Probe> probes;
    };
    // Tab (10, 10, 50, 30) on a black canvas.
    const Row rows[] = {
        {1, 0, {{10, 20, sep}, {49, 20, kBack}, {10, 28, kBack}, {30, 20, kBack}}},
        {1, 2, {{49, 20, sep}, {10, 20, kBack}, {49, 28, kBack}}},
        {1, 1, {{10, 20, sep}, {49, 20, sep}, {10, 29, sep}, {30, 10, bar}, {30, 11, bar}, {30, 12, face}}},
        {-1, 0, {{10, 20, kBack}, {49, 20, kBack}}},
        {-1, 2, {{49, 20, sep}, {10, 20, kBack}}},
    };
    for (const Row& row : rows) {
        f.strip->m_pSelected = row.selected >= 0 ? f.item(row.selected) : nullptr;
        DibCanvas canvas(60, 40, kBack);
        CanvasDC dc(canvas);
        set->FillTab(&dc, CRect(10, 10, 50, 30), f.item(row.item));
        for (const Probe& p : row.probes)
            EXPECT_EQ(canvas.At(p.x, p.y), p.colour)
                << "selected " << row.selected << " item " << row.item << " at " << p.x << "," << p.y;
    }
}

// An inactive strip's pressed, unselected tab reads the two cells nothing fills.
TEST(TabColorSetModern, Office2013InactivePressedTabUsesUnsetCells)
{
    SetFixture f;
    auto* set = f.install<CQTKTabColorSetOffice2013>(0x800);
    f.strip->m_pSelected = f.item(0);
    f.strip->m_pPressed = f.item(1);
    f.strip->SetActive(FALSE);
    // An inactive strip's pressed, unselected tab gets -1 as its face colour. Once the strip is
    // active, the same tab gets the pressed colour.
    EXPECT_EQ(set->GetItemColor(f.item(1)), COLORREF(-1));
    DibCanvas canvas(4, 4);
    CanvasDC dc(canvas);
    dc.SetTextColor(RGB(1, 2, 3));
    set->SetItemTextColor(&dc, f.item(1));
    EXPECT_EQ(set->NonActiveTextPressed.GetEffective(), COLORREF(-1));
    f.strip->SetActive(TRUE);
    EXPECT_EQ(set->GetItemColor(f.item(1)), RGB(62, 109, 181));
    f.strip->m_pHighlighted = f.item(1);  // hot is tested before pressed
    EXPECT_EQ(set->GetItemColor(f.item(1)), RGB(213, 225, 242));
}

TEST(TabColorSetModern, VisualStudio2015GroupsMarginsAndClient)
{
    SetFixture f;
    auto* set = f.install<CQTKTabColorSetVisualStudio2015>(0x1000);
    // Without a style ini the client of an active strip is pure red, of an inactive one yellow.
    EXPECT_EQ(set->GetClientColor(f.strip.get()), RGB(255, 0, 0));
    f.strip->SetActive(FALSE);
    EXPECT_EQ(set->GetClientColor(f.strip.get()), RGB(255, 255, 0));
    f.strip->SetActive(TRUE);

    f.strip->m_pSelected = f.strip->m_pHighlighted = f.item(0);
    // A tab both selected and hot takes the selected hot colour of the active group.
    EXPECT_EQ(set->GetItemColor(f.item(0)), RGB(255, 242, 157));
    f.strip->m_pHighlighted = nullptr;
    f.strip->m_pPressed = f.item(1);
    EXPECT_EQ(set->GetItemColor(f.item(1)), RGB(54, 78, 111));  // pressed has no group: Normal
    f.strip->m_pHighlighted = f.item(1);
    EXPECT_EQ(set->GetItemColor(f.item(1)), RGB(91, 113, 153));

    // Margins (1, 2, 3, 4) on a left tab: 2 off the left, 3 off the top, 4 off the right, 1 off
    // the bottom.
    set->Active.Normal.BorderMargin.SetRect(1, 2, 3, 4);
    set->Active.Normal.Border.SetCustomValue(RGB(200, 0, 0));
    f.pm->SetPosition(QTKTabPositionLeft);
    DibCanvas canvas(40, 40, kBack);
    CanvasDC dc(canvas);
    // Here the margins act as border widths. Columns 10 and 11, rows 10 to 12, columns 26 to 29
    // and row 29 hold the border, and the face lies between them. FillTab returns the face colour.
    EXPECT_EQ(set->FillTab(&dc, CRect(10, 10, 30, 30), f.item(2)), RGB(54, 78, 111));
    EXPECT_EQ(canvas.At(11, 20), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(12, 20), RGB(54, 78, 111));
    EXPECT_EQ(canvas.At(20, 12), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(20, 13), RGB(54, 78, 111));
    EXPECT_EQ(canvas.At(25, 20), RGB(54, 78, 111));
    EXPECT_EQ(canvas.At(26, 20), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(20, 28), RGB(54, 78, 111));
    EXPECT_EQ(canvas.At(20, 29), RGB(200, 0, 0));
    // Three more ids install the same class, and without an ini each gives the same red active
    // client.
    for (int id : {0x4000, 0x8000, 0x10000}) {
        auto* child = f.install<CQTKTabColorSetVisualStudio2015>(id);
        ASSERT_TRUE(child) << id;
        EXPECT_EQ(child->GetClientColor(f.strip.get()), RGB(255, 0, 0));
    }
}

// Windows 10 and 11 read the Visual Studio 2012 light values as defaults.
TEST(TabColorSetModern, Windows10DefaultsWithoutIni)
{
    SetFixture f;
    // Both ids install the same class and must give identical defaults, including indexed colour
    // 15 for the pane face.
    for (int id : {0x2000, 0x20000}) {
        auto* set = f.install<CQTKTabColorSetNativeWindows10>(id);
        ASSERT_TRUE(set) << id;
        EXPECT_EQ(set->ButtonNormal.GetEffective(), RGB(238, 238, 242));
        EXPECT_EQ(set->ActiveFilesBackHighlighted.GetEffective(), RGB(255, 255, 255));
        EXPECT_EQ(set->SeparatorLight.GetEffective(), RGB(238, 238, 242));
        EXPECT_EQ(set->NonActiveTextSelectedPressed.GetEffective(), RGB(45, 45, 45));
        EXPECT_EQ(set->PaneFace.GetEffective(), C(15));
        EXPECT_EQ(set->StateButtonFace.clrDark.GetEffective(), RGB(0, 122, 204));
    }
}
} // namespace
