// The look of the system's visual style under Wine's own style: where Wine draws a part the look
// differs from the classic one, and with the application unthemed (the wrappers' "IsAppThemed"
// entry answering FALSE) every operation draws exactly as the classic look. No pixel of Wine's art
// is asserted, only where it lands and what stays the classic look's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <vssym32.h>

#include "flat_themes_test_support.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/themes/nativexp_theme.h"

namespace
{
// Compares the look built on the system's visual style with the classic look by drawing both onto
// same-sized DIB canvases filled with kBackdrop and checking the pixels. Painted looks for any
// pixel that is not the backdrop, so kBackdrop has to be a colour neither look draws. SameCanvas
// reports the first pixel where two canvases differ. The kStates table drives both the themed
// comparison and the styles-off one. In the styles-off test, a StylesOff object swaps the
// IsAppThemed entry for the length of the test and puts the old one back when it is destroyed.
// Some tests build the expected picture by drawing through the look's own theme wrappers.
const COLORREF kBackdrop = RGB(0, 128, 0);

typedef ThemeUnderTest<CQTKCommandBarsNativeXPTheme> ThemeThree;

// Scans the wrapper's entry table by name and returns the first matching index, or -1 when no
// entry has that name. Null entry names are skipped before strcmp sees them.
int EntryOf(const char* name)
{
    for (int i = 0; i < CQTKWinThemeWrapper::EntryCount; ++i) {
        LPCSTR entry = QTKThemeEntryName(i);
        if (entry && std::strcmp(entry, name) == 0)
            return i;
    }
    return -1;
}

// While it lives, every reloading wrapper (the look's six) hears "not themed" from the system.
class StylesOff
{
public:
    // m_wrapper is declared before m_entry, so it is built before the entry lookup runs. The old
    // table entry is saved before the swap so the destructor can restore it whatever the test did
    // in between.
    StylesOff() : m_entry(EntryOf("IsAppThemed"))
    {
        m_old = m_wrapper.GetFunctionTable()[m_entry];
        m_wrapper.SetTableEntry(m_entry, reinterpret_cast<void*>(&NotThemed));
    }
    ~StylesOff() { m_wrapper.SetTableEntry(m_entry, m_old); }

private:
    // Matches the parameterless IsAppThemed signature, so any call that goes through the swapped
    // table entry gets FALSE.
    static BOOL WINAPI NotThemed() { return FALSE; }
    CQTKWinThemeWrapper m_wrapper{TRUE};
    int m_entry;
    void* m_old;
};

::testing::AssertionResult SameCanvas(const DibCanvas& a, const DibCanvas& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return ::testing::AssertionFailure() << "differs at " << x << "," << y << ": " << Hex(a.At(x, y))
                                                     << " against " << Hex(b.At(x, y));
    return ::testing::AssertionSuccess();
}

bool Painted(const DibCanvas& canvas, const CRect& rc)
{
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (canvas.At(x, y) != kBackdrop)
                return true;
    return false;
}

// The toolbar button states a bar and a menu meet, with what Wine's style draws for them.
struct StateCase
{
    // The fields after name follow DrawRectangle's argument order, so each case is passed straight
    // through, field by field, to both looks.
    const char* name;
    int selected, pressed;
    BOOL enabled;
    int checked;
    BOOL popuped;
    int barType, position;
    // Wine's style paints a hot menu row in the same solid highlight the classic look uses.
    bool differsFromClassic;
};

// Every case must paint inside the rectangle, and every case but the last must differ from the
// classic drawing. The last case pairs bar type 2 with position 5, the same pairing the idle and
// checked menu-row draws below use.
const StateCase kStates[] = {
    {"hot button", 1, 0, TRUE, 0, FALSE, 1, 0, true},
    {"pressed button", 1, 1, TRUE, 0, FALSE, 1, 0, true},
    {"clicked button", 0, 2, TRUE, 0, FALSE, 1, 0, true},
    {"checked button", 0, 0, TRUE, 1, FALSE, 1, 0, true},
    {"hot checked button", 1, 0, TRUE, 1, FALSE, 1, 0, true},
    {"popped-up title", 0, 0, TRUE, 0, TRUE, 0, 0, true},
    {"hot menu row", 1, 0, TRUE, 0, FALSE, 2, 5, false},
};
}  // namespace

TEST(NativeXPTheme, WineStyleDrawsTheButtonStatesAndMenuRows)
{
    // These asserts are preconditions: without the style and its toolbar and menu parts open, the
    // differences checked below would prove nothing.
    ThemeThree pm;
    ASSERT_TRUE(pm->IsThemed());
    ASSERT_TRUE(pm->m_pThemeToolbar->IsThemedAndOpen());
    ASSERT_TRUE(pm->m_pThemeMenu->IsThemedAndOpen());
    ThemeZero classic;
    EXPECT_EQ(3, pm->BaseTheme());
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        // Both canvases start as plain backdrop, so any difference between them comes from the two
        // drawings alone.
        DibCanvas styled(40, 30, kBackdrop), plain(40, 30, kBackdrop);
        const CRect rc(2, 2, 36, 26);
        pm->DrawRectangle(CanvasDc(styled), rc, c.selected, c.pressed, c.enabled, c.checked, c.popuped, c.barType,
                          c.position);
        classic->DrawRectangle(CanvasDc(plain), rc, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                               c.barType, c.position);
        EXPECT_TRUE(Painted(styled, rc));
        if (c.differsFromClassic) {
            // Only whether some pixel differs matters here; SameCanvas's failure message is not
            // needed for the themed case.
            EXPECT_FALSE(SameCanvas(styled, plain));
        }
        // Only inside the rectangle.
        EXPECT_FALSE(Painted(styled, CRect(37, 0, 40, 30)));
    }
    // An idle menu row draws nothing; a checked one in a styled menu shows only its glyph.
    DibCanvas idle(40, 30, kBackdrop);
    // Both rows go onto one canvas, first the idle row and then a selected checked one, so the
    // single Painted check covers both draws.
    pm->DrawRectangle(CanvasDc(idle), CRect(2, 2, 36, 26), 0, 0, TRUE, 0, FALSE, 2, 5);
    pm->DrawRectangle(CanvasDc(idle), CRect(2, 2, 36, 26), 1, 0, TRUE, 1, FALSE, 2, 5);
    EXPECT_FALSE(Painted(idle, CRect(0, 0, 40, 30)));
}

// StylesOff is made after both looks and so is destroyed first, which restores the entry while
// they still exist. The look was built before the swap yet must answer not themed, so the test
// expects IsThemed to consult the table at call time.
TEST(NativeXPTheme, WithStylesOffEveryOperationIsTheClassicLooks)
{
    ThemeThree pm;
    ThemeZero classic;
    StylesOff off;
    ASSERT_FALSE(pm->IsThemed());
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        DibCanvas styled(40, 30, kBackdrop), plain(40, 30, kBackdrop);
        pm->DrawRectangle(CanvasDc(styled), CRect(2, 2, 36, 26), c.selected, c.pressed, c.enabled, c.checked,
                          c.popuped, c.barType, c.position);
        classic->DrawRectangle(CanvasDc(plain), CRect(2, 2, 36, 26), c.selected, c.pressed, c.enabled, c.checked,
                               c.popuped, c.barType, c.position);
        EXPECT_TRUE(SameCanvas(styled, plain));
    }
    for (int type : {0, 1, 2}) {
        for (int position : {0, 1, 2, 4, 5}) {
            // Keeps bar type 2 only at positions 4 and 5, and the other types only at 0, 1 and 2.
            // For example, type 0 at position 4 is skipped, and so is type 2 at position 1. That
            // leaves eight bars: six for types 0 and 1, two for type 2.
            if ((type == 2) != (position == 5 || position == 4))
                continue;
            SCOPED_TRACE("bar type " + std::to_string(type) + ", position " + std::to_string(position));
            // One control at 30..60 on a row spanning the bar's full width gives the separator and
            // the exclude rectangle something to act on.
            TestBar bar(type, position, 90, 40);
            CQTKControl* control = bar.Control(1, CRect(30, 10, 60, 30));
            control->RowRect = CRect(0, 10, 90, 30);
            DibCanvas styled(90, 40, kBackdrop), plain(90, 40, kBackdrop);
            // The fill and the three gripper and separator drawings all go onto one pair of
            // canvases, which are compared once at the end; each call's return value must also
            // match.
            pm->FillCommandBarEntry(CanvasDc(styled), bar.bar);
            classic->FillCommandBarEntry(CanvasDc(plain), bar.bar);
            EXPECT_EQ(classic->DrawCommandBarGripper(CanvasDc(plain), bar.bar, TRUE),
                      pm->DrawCommandBarGripper(CanvasDc(styled), bar.bar, TRUE));
            EXPECT_EQ(classic->DrawCommandBarSeparator(CanvasDc(plain), bar.bar, control, TRUE),
                      pm->DrawCommandBarSeparator(CanvasDc(styled), bar.bar, control, TRUE));
            EXPECT_EQ(classic->DrawCommandBarSideGripper(CanvasDc(plain), bar.bar, TRUE),
                      pm->DrawCommandBarSideGripper(CanvasDc(styled), bar.bar, TRUE));
            EXPECT_TRUE(SameCanvas(styled, plain));
            // Both copies start equal; AdjustExcludeRect may change them, and the styled and
            // classic results must agree.
            CRect a(30, 10, 60, 30), b = a;
            pm->AdjustExcludeRect(a, control, FALSE);
            classic->AdjustExcludeRect(b, control, FALSE);
            EXPECT_EQ(b, a);
            // The text colour is compared unselected and selected for every bar type and position
            // kept above.
            for (BOOL selected : {FALSE, TRUE}) {
                EXPECT_EQ(classic->GetRectangleTextColor(selected, FALSE, TRUE, FALSE, FALSE, type, position),
                          pm->GetRectangleTextColor(selected, FALSE, TRUE, FALSE, FALSE, type, position));
            }
        }
    }
    {
        TestBar bar(1, 0, 140, 30);
        CQTKControlEdit* edit = bar.Add(new CQTKControlEdit(), qtkControlEdit, CRect(10, 2, 130, 24));
        edit->ShowSpinButtons = TRUE;
        // The spin buttons are drawn with Selected at 0 and at 4, and each time the two canvases
        // must match.
        for (int selected : {0, 4}) {
            edit->Selected = selected;
            DibCanvas styled(140, 30, kBackdrop), plain(140, 30, kBackdrop);
            pm->DrawControlEditSpin(CanvasDc(styled), edit);
            classic->DrawControlEditSpin(CanvasDc(plain), edit);
            EXPECT_TRUE(SameCanvas(styled, plain)) << "spin buttons, selected " << selected;
        }
    }
    // The edit frame at x 2..40 and the combo-box button at x 40..58 share one canvas pair and are
    // compared together.
    DibCanvas styled(60, 30, kBackdrop), plain(60, 30, kBackdrop);
    pm->DrawControlEditFrame(CanvasDc(styled), CRect(2, 2, 40, 24), TRUE, TRUE);
    classic->DrawControlEditFrame(CanvasDc(plain), CRect(2, 2, 40, 24), TRUE, TRUE);
    pm->DrawControlComboBoxButton(CanvasDc(styled), CRect(40, 2, 58, 24), TRUE, TRUE, FALSE);
    classic->DrawControlComboBoxButton(CanvasDc(plain), CRect(40, 2, 58, 24), TRUE, TRUE, FALSE);
    EXPECT_TRUE(SameCanvas(styled, plain));
}

TEST(NativeXPTheme, ClassicMenusHighlightInTheSelectionColour)
{
    // The current flat-menu setting is saved here and written back at the end. Only EXPECTs come
    // in between, so the restore always runs.
    BOOL flat = FALSE;
    ::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    ::SystemParametersInfoW(SPI_SETFLATMENU, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(FALSE)), 0);
    {
        // Each look is built inside its own scope after the setting changes, so its construction
        // sees the value just written.
        ThemeThree pm;
        // With the system setting off, the style may still report flat menus, so both outcomes are
        // accepted.
        if (pm->m_bFlatMenus == 0) {
            EXPECT_EQ(Hex(pm->LookupColor(13)), Hex(pm->LookupColor(29)));
        } else {
            // The style says its menus are flat: the menu highlight keeps the system's colour.
            EXPECT_EQ(Hex(::GetSysColor(COLOR_MENUHILIGHT)), Hex(pm->LookupColor(29)));
        }
    }
    ::SystemParametersInfoW(SPI_SETFLATMENU, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(TRUE)), 0);
    {
        ThemeThree pm;
        // With the system setting on, the look must report flat menus, and colour 29 must then
        // follow COLOR_MENUHILIGHT.
        EXPECT_EQ(1u, pm->m_bFlatMenus);
        EXPECT_EQ(Hex(::GetSysColor(COLOR_MENUHILIGHT)), Hex(pm->LookupColor(29)));
    }
    ::SystemParametersInfoW(SPI_SETFLATMENU, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(flat)), 0);
}

TEST(NativeXPTheme, MenuTextBeforeWindows11StaysTheMenuTextColour)
{
    // The expected colours hold only with the menu style open and before Windows 11, which the two
    // asserts make preconditions.
    ThemeThree pm;
    ASSERT_TRUE(pm->m_pThemeMenu->IsThemedAndOpen());
    ASSERT_FALSE(OsVersionInstance()->IsWin11OrLater());
    // Bar type 2 at position 5 is the menu row. Changing only the enabled argument switches the
    // colour from the menu text colour to the grey text colour.
    EXPECT_EQ(Hex(::GetSysColor(COLOR_MENUTEXT)), Hex(pm->GetRectangleTextColor(1, 0, TRUE, 0, FALSE, 2, 5)));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_GRAYTEXT)), Hex(pm->GetRectangleTextColor(1, 0, FALSE, 0, FALSE, 2, 5)));
    // On a bar: the toolbar's hot, pressed and idle text.
    EXPECT_EQ(Hex(pm->m_clrHotButtonTextColor), Hex(pm->GetRectangleTextColor(1, 0, TRUE, 0, FALSE, 1, 0)));
    EXPECT_EQ(Hex(pm->m_clrPressedButtonTextColor), Hex(pm->GetRectangleTextColor(1, 1, TRUE, 0, FALSE, 1, 0)));
    // A button that is neither selected nor pressed takes colour 18 of the look's table.
    EXPECT_EQ(Hex(pm->LookupColor(18)), Hex(pm->GetRectangleTextColor(0, 0, TRUE, 0, FALSE, 1, 0)));
}

TEST(NativeXPTheme, FlatMenuBarOpenItemIsHighlighted)
{
    ThemeThree pm;
    TestBar bar(0, 0, 120, 24);
    // Setting the 0x80 style bit is what the next assert needs for IsFlatCommandBar to answer
    // TRUE.
    bar.bar->Style |= 0x80;
    ASSERT_TRUE(pm->IsFlatCommandBar(bar.bar));
    // The title spans 10..60 by 2..22, so the probe at (30, 12) lies inside it. Only its open
    // field changes between the two draws.
    StagedControl* title = bar.Add(new StagedControl(), 2, CRect(10, 2, 60, 22));
    title->open = TRUE;
    DibCanvas canvas(120, 24, kBackdrop);
    pm->DrawControlEntry(CanvasDc(canvas), title);
    EXPECT_EQ(Hex(::GetSysColor(COLOR_HIGHLIGHT)), Hex(canvas.At(30, 12)));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_HIGHLIGHTTEXT)), Hex(pm->GetControlTextColor(title)));
    // Closed and idle: no background, the plain text colour.
    title->open = FALSE;
    DibCanvas idle(120, 24, kBackdrop);
    pm->DrawControlEntry(CanvasDc(idle), title);
    EXPECT_EQ(Hex(kBackdrop), Hex(idle.At(30, 12)));
    EXPECT_NE(Hex(::GetSysColor(COLOR_HIGHLIGHTTEXT)), Hex(pm->GetControlTextColor(title)));
}

TEST(NativeXPTheme, TopBarsContinueOneRebarAcrossTheirParent)
{
    ThemeThree pm;
    // Two 100-wide children tile the 200-wide parent, so each child's fill must reproduce its own
    // half of one band drawn over the parent.
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 26, nullptr, nullptr, nullptr, nullptr);
    HWND left = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 100, 26, parent, nullptr, nullptr, nullptr);
    HWND right = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 100, 0, 100, 26, parent, nullptr, nullptr, nullptr);
    // The whole band, as the rebar class draws it over the parent.
    DibCanvas whole(200, 26, kBackdrop);
    const CRect all(0, 0, 200, 26);
    // The expected band is drawn straight through the look's rebar wrapper, with part and state 0,
    // over the parent's full rectangle.
    pm->m_pThemeRebar->DrawThemeBackground(whole.dc(), 0, 0, &all, nullptr);
    for (HWND window : {left, right}) {
        // The CWnd is attached only for the call and detached before it goes out of scope, so the
        // window outlives it. Destroying the parent later removes both children.
        CWnd wnd;
        wnd.Attach(window);
        DibCanvas canvas(100, 26, kBackdrop);
        pm->FillRebarBackground(CanvasDc(canvas), &wnd);
        wnd.Detach();
        // The right child starts at parent x 100, so its x 0 is compared with the whole band's x
        // 100.
        const int offset = window == right ? 100 : 0;
        for (int x : {0, 50, 99})
            for (int y : {0, 13, 25})
                EXPECT_EQ(Hex(whole.At(offset + x, y)), Hex(canvas.At(x, y))) << "x " << offset + x << ", y " << y;
    }
    ::DestroyWindow(parent);
    // The band itself must be something Wine paints, or the rows above prove nothing.
    EXPECT_TRUE(Painted(whole, all));
}

// The spin buttons of an edit: each half is the style's SPIN part in the state its own part
// number gives (hot under the mouse, pressed while held), the same picture the engine draws there.
TEST(NativeXPTheme, SpinButtonsTakeTheStateOfTheirOwnHalf)
{
    ThemeThree pm;
    // Without the spin part of the style open, the expected picture could not be drawn.
    ASSERT_TRUE(pm->m_pThemeSpin->IsThemedAndOpen());
    struct SpinCase
    {
        const char* name;
        int selected, pressed, enabled;
        int upState, downState;
    };
    // States 1 to 4 are the normal, hot, pressed and disabled values of the vssym32 spin-part
    // states. A half shows pressed only when both Selected and Pressed name it. In "held, mouse
    // gone", Pressed names the upper half but Selected is 0, so both halves draw normal. Disabled
    // gives both halves state 4 whatever is selected.
    const SpinCase cases[] = {
        {"idle", 0, 0, 1, 1, 1},
        {"mouse over the upper half", qtkEditPartSpinUp, 0, 1, 2, 1},
        {"mouse over the lower half", qtkEditPartSpinDown, 0, 1, 1, 2},
        {"upper half held", qtkEditPartSpinUp, qtkEditPartSpinUp, 1, 3, 1},
        {"lower half held", qtkEditPartSpinDown, qtkEditPartSpinDown, 1, 1, 3},
        {"held, mouse gone", 0, qtkEditPartSpinUp, 1, 1, 1},
        {"disabled", qtkEditPartSpinUp, 0, 0, 4, 4},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh bar and edit, so no state carries over from the previous case.
        TestBar bar(1, 0, 140, 30);
        CQTKControlEdit* edit = bar.Add(new CQTKControlEdit(), qtkControlEdit, CRect(10, 2, 130, 24));
        edit->ShowSpinButtons = TRUE;
        edit->Selected = c.selected;
        edit->Pressed = c.pressed;
        edit->Enabled = c.enabled;
        const CRect spin = edit->SpinButtonsRect();
        ASSERT_FALSE(spin.IsRectEmpty());
        // The halves meet at the integer midpoint. For example, a rectangle from y 2 to 24 splits
        // at 13, giving 2..13 up and 13..24 down, and the expected picture uses the same split.
        const int middle = (spin.top + spin.bottom) / 2;
        const CRect up(spin.left, spin.top, spin.right, middle), down(spin.left, middle, spin.right, spin.bottom);
        DibCanvas drawn(140, 30, kBackdrop), expected(140, 30, kBackdrop);
        pm->DrawControlEditSpin(CanvasDc(drawn), edit);
        pm->m_pThemeSpin->DrawThemeBackground(expected.dc(), SPNP_UP, c.upState, &up, nullptr);
        pm->m_pThemeSpin->DrawThemeBackground(expected.dc(), SPNP_DOWN, c.downState, &down, nullptr);
        // Painted rules out both pictures being bare backdrop, which SameCanvas alone would accept
        // as equal.
        EXPECT_TRUE(Painted(drawn, spin));
        EXPECT_TRUE(SameCanvas(drawn, expected));
    }
}
