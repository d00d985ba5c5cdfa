// The button theme family: face and border colours of push buttons per state and theme, the
// ultra-flat glyphs and their antialiased circle, the Office 2003 palettes, the resource look from
// the fixture style's pictures, the Office 2013 family's ini colours and the Visual Studio 2012
// looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "button_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/button_theme.h"
#include "toolkit/tabs_frames/button_themes.h"

// The toolkit's colour table exists only once its services run.
class ButtonThemes : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

namespace
{
// Sentinel for a FaceCase column that is not compared; ExpectFaces skips any column equal to it,
// so a case checks only the columns it names plus the face at x = 5.
const COLORREF kAny = CLR_INVALID;

// The enumerators index kStateNames, so both lists must keep the same order. Default means the
// dialog's default button drawn in its plain state, not a flag on the push button.
enum State { Normal, Hot, Pushed, HotPushed, Checked, Disabled, Default };
const char* const kStateNames[] = {"normal", "hot", "pushed", "hot+pushed", "checked", "disabled", "default"};

// Puts the dialog's push button (or its default button) into a state; returns the one to draw.
CQTKButton& Prepare(ButtonDialog& dialog, State state)
{
    // Both buttons are reset on every call because callers reuse one dialog across cases; without
    // this, a Hot or Checked set by the previous case would still be active when the next state is
    // drawn.
    for (WORD id : {kPush, kDefault}) {
        CQTKButton& b = dialog.button(id);
        b.m_bHot = FALSE;
        b.m_nPushState = 0;
        b.m_bChecked = FALSE;
        ::EnableWindow(b.m_hWnd, TRUE);
        // Which dialog holds the focus depends on the order of creation: no focus rectangles here.
        b.m_bShowFocus = FALSE;
    }
    // Only Default switches to the kDefault button; every other state is applied to kPush.
    CQTKButton& button = dialog.button(state == Default ? kDefault : kPush);
    switch (state) {
    case Hot: button.m_bHot = TRUE; break;
    case Pushed: button.m_nPushState = 1; break;
    // The comma operator sets both flags in one statement, so this state is hot and pushed at
    // once.
    case HotPushed: button.m_bHot = TRUE, button.m_nPushState = 1; break;
    case Checked: button.m_bChecked = TRUE; break;
    // Disabled is the window's enable state, not a member flag; the reset loop above re-enables it
    // on the next call.
    case Disabled: ::EnableWindow(button.m_hWnd, FALSE); break;
    // Normal and Default need nothing beyond the reset.
    default: break;
    }
    return button;
}

// One expected row of a theme: the state to apply, the first three pixels of the middle row (outer
// frame first) and the face colour further in.
struct FaceCase
{
    State state;
    COLORREF columns[3];   // colours at x = 0, 1, 2 of the middle row (kAny: not checked)
    COLORREF face;         // at x = 5
};

// Builds one dialog in the given theme, then for each case applies the state, prints the chosen
// button and samples its middle row. Failures carry the label and state name. The final Prepare
// leaves both buttons in their reset state.
void ExpectFaces(int themeId, const std::vector<FaceCase>& cases, const char* label)
{
    ButtonDialog dialog(themeId);
    ASSERT_NE(nullptr, dialog.hwnd());
    for (const FaceCase& c : cases) {
        CQTKButton& button = Prepare(dialog, c.state);
        auto canvas = PrintButton(button.m_hWnd);
        // The middle row keeps the samples clear of the top and bottom edges; a 23-pixel-high
        // button gives y = 11.
        const int y = canvas->height() / 2;
        for (int x = 0; x < 3; ++x)
            if (c.columns[x] != kAny) {
                EXPECT_EQ(c.columns[x], canvas->At(x, y)) << label << ", " << kStateNames[c.state] << ", x " << x;
            }
        EXPECT_EQ(c.face, canvas->At(5, y)) << label << ", " << kStateNames[c.state] << ", face";
    }
    Prepare(dialog, Normal);
}

// Reads a colour member through a pointer-to-member on the button's theme. The static_cast does
// not check the type, so the theme object must really be a CQTKButtonThemeUltraFlat or derived
// from it; callers pass dialogs of themes 2 and 5.
CQTKPaintManagerColor& Member(CQTKButton& button, CQTKPaintManagerColor CQTKButtonThemeUltraFlat::*member)
{
    return static_cast<CQTKButtonThemeUltraFlat*>(button.GetButtonTheme())->*member;
}
}  // namespace

// Theme 1: the frame sits at x = 0. Checked and default buttons draw a second frame column, which
// pushes the window colour from x = 1 to x = 2.
TEST_F(ButtonThemes, FlatFramesInTheWindowFrameColour)
{
    const COLORREF w = GetIndexedColor(COLOR_WINDOWFRAME), window = GetIndexedColor(COLOR_WINDOW),
                   face = ::GetSysColor(COLOR_BTNFACE);
    ExpectFaces(1,
                {{Normal, {w, window, face}, face},
                 {Hot, {w, window, face}, face},
                 {Pushed, {w, window, face}, face},
                 {Checked, {w, w, window}, face},
                 {Disabled, {w, window, face}, face},
                 {Default, {w, w, window}, face}},
                "flat");
}

TEST_F(ButtonThemes, UltraFlatColoursAndFaces)
{
    ButtonDialog probe(2);
    ASSERT_NE(nullptr, probe.hwnd());
    CQTKButton& b = probe.button(kPush);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), window = GetIndexedColor(COLOR_WINDOW);
    // The expected colours are recomputed here from the system and indexed colours, so the test
    // holds under any colour scheme rather than against fixed RGB values.
    const COLORREF pushed = CQTKColorManager::MixColors(GetIndexedColor(COLOR_BTNSHADOW), face, 50);
    const COLORREF hilite = CQTKColorManager::MixColors(face, window, 30);
    // Weighted per-channel blend, truncated term by term: 40% window, 50% indexed colour 30, 10%
    // hilite. For channel values 255, 200 and 240 that gives 102 + 100 + 24 = 226.
    auto mix = [&](int shift) {
        return ((window >> shift) & 0xFF) * 40 / 100 + ((GetIndexedColor(30) >> shift) & 0xFF) * 50 / 100 +
               ((hilite >> shift) & 0xFF) * 10 / 100;
    };
    // The shifts 0, 8 and 16 pick red, green and blue out of the COLORREF layout 0x00BBGGRR.
    const COLORREF checked = RGB(mix(0), mix(8), mix(16));
    // GetEffective is the colour the theme resolved, checked before any drawing.
    EXPECT_EQ(pushed, Member(b, &CQTKButtonThemeUltraFlat::m_clrBackPushed).GetEffective());
    EXPECT_EQ(hilite, Member(b, &CQTKButtonThemeUltraFlat::m_clrBackHilite).GetEffective());
    EXPECT_EQ(checked, Member(b, &CQTKButtonThemeUltraFlat::m_clrBackChecked).GetEffective());
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), Member(b, &CQTKButtonThemeUltraFlat::m_clrTextPushed).GetEffective());

    const COLORREF shadow = GetIndexedColor(COLOR_BTNSHADOW);
    // The outer frame is the shadow colour in every state. Checked and default add a second shadow
    // column, and the face then starts at x = 2.
    ExpectFaces(2,
                {{Normal, {shadow, face, kAny}, face},
                 {Hot, {shadow, hilite, kAny}, hilite},
                 {Pushed, {shadow, pushed, kAny}, pushed},
                 {Checked, {shadow, shadow, checked}, checked},
                 {Disabled, {shadow, face, kAny}, face},
                 {Default, {shadow, shadow, face}, face}},
                "ultra-flat");
}

// Theme 3 marks pushed and checked buttons by swapping the outer column from highlight to shadow;
// the face itself stays the button face.
TEST_F(ButtonThemes, OfficeLooksOf2000AndXP)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), hi = GetIndexedColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetIndexedColor(COLOR_BTNSHADOW);
    ExpectFaces(3,
                {{Normal, {hi, face, kAny}, face},
                 {Hot, {hi, face, kAny}, face},
                 {Pushed, {shadow, face, kAny}, face},
                 {Checked, {shadow, face, kAny}, face},
                 {Default, {hi, face, kAny}, face}},
                "office 2000");
    // Theme 4 draws from indexed colours 30 to 33 and 36. Pushed and hot+pushed share one look.
    const COLORREF back = GetIndexedColor(30), hilite = GetIndexedColor(31), pushed = GetIndexedColor(33),
                   border = GetIndexedColor(32), checked = GetIndexedColor(36);
    ExpectFaces(4,
                {{Normal, {shadow, back, kAny}, back},
                 {Hot, {border, hilite, kAny}, hilite},
                 {Pushed, {border, pushed, kAny}, pushed},
                 {HotPushed, {border, pushed, kAny}, pushed},
                 {Checked, {border, checked, kAny}, checked},
                 {Disabled, {shadow, back, kAny}, back},
                 {Default, {shadow, back, kAny}, back}},
                "office xp");
}

namespace
{
// The colour manager's configured theme code for the scope.
struct ConfiguredTheme
{
    // The destructor restores code 6, so a later test sees the same configuration even when an
    // ASSERT leaves this test early, because the destructor still runs on that return.
    explicit ConfiguredTheme(int code) { ColorManagerInstance()->SetConfiguredTheme(code); }
    ~ConfiguredTheme() { ColorManagerInstance()->SetConfiguredTheme(6); }
};
}  // namespace

// With scheme code 0 the Office 2003 theme (5) must draw every state pixel for pixel like Office
// XP (4), and it reports that it uses no Luna colours.
TEST_F(ButtonThemes, Office2003WithoutASchemeLooksExactlyLikeOfficeXP)
{
    // Constructed before the dialogs, so the code is already set when they are built and drawn.
    ConfiguredTheme none(0);
    ButtonDialog xp(4), office2003(5);
    ASSERT_NE(nullptr, xp.hwnd());
    ASSERT_NE(nullptr, office2003.hwnd());
    for (State state : {Normal, Hot, Pushed, HotPushed, Checked, Disabled, Default}) {
        auto a = PrintButton(Prepare(xp, state).m_hWnd);
        auto b = PrintButton(Prepare(office2003, state).m_hWnd);
        EXPECT_TRUE(SamePixels(*a, *b)) << kStateNames[state];
    }
    EXPECT_FALSE(static_cast<CQTKButtonThemeOffice2003*>(office2003.button(kPush).GetButtonTheme())->m_bLunaColors);
}

TEST_F(ButtonThemes, Office2003PalettesAndGradientsPerScheme)
{
    // Codes 1, 4 and 5 expect the same palette; only codes 2 and 3 differ.
    struct Palette {
        int code;
        COLORREF back, shadow, border;
    } palettes[] = {
        {1, RGB(169, 199, 240), RGB(127, 157, 185), RGB(0, 0, 128)},
        {2, RGB(197, 212, 159), RGB(164, 185, 127), RGB(63, 93, 56)},
        // The silver scheme frames in the dark slate of its tab colours, not a dark olive.
        {3, RGB(192, 192, 211), RGB(165, 172, 178), RGB(75, 75, 111)},
        {4, RGB(169, 199, 240), RGB(127, 157, 185), RGB(0, 0, 128)},
        {5, RGB(169, 199, 240), RGB(127, 157, 185), RGB(0, 0, 128)},
    };
    for (const Palette& p : palettes) {
        // Scoped to one iteration: the destructor resets the code to 6 before the next palette
        // sets its own.
        ConfiguredTheme scheme(p.code);
        ButtonDialog dialog(5);
        ASSERT_NE(nullptr, dialog.hwnd());
        ExpectFaces(5, {{Normal, {p.shadow, p.back, kAny}, p.back}, {Default, {p.shadow, p.back, kAny}, p.back}},
                    "office 2003");
        // The gradient ends are sampled at y = 1 and y = h - 2, inside the frame, with a tolerance
        // of 12 because the painted rows are interpolated. The pushed gradients run dark to light,
        // the reverse of checked and hot.
        struct Gradient {
            State state;
            COLORREF top, bottom;
        } gradients[] = {
            {Checked, RGB(255, 213, 140), RGB(255, 173, 85)},
            {Pushed, RGB(254, 142, 75), RGB(255, 207, 139)},
            {HotPushed, RGB(254, 142, 75), RGB(255, 207, 139)},
            {Hot, RGB(255, 242, 200), RGB(255, 212, 151)},
        };
        for (const Gradient& g : gradients) {
            auto canvas = PrintButton(Prepare(dialog, g.state).m_hWnd);
            const int h = canvas->height();
            // In these four states the outer column is the scheme's border colour rather than the
            // shadow seen for normal buttons.
            EXPECT_EQ(p.border, canvas->At(0, h / 2)) << p.code << " " << kStateNames[g.state];
            EXPECT_TRUE(ColorNear(g.top, canvas->At(5, 1), 12))
                << p.code << " " << kStateNames[g.state] << " top " << std::hex << canvas->At(5, 1);
            EXPECT_TRUE(ColorNear(g.bottom, canvas->At(5, h - 2), 12))
                << p.code << " " << kStateNames[g.state] << " bottom " << std::hex << canvas->At(5, h - 2);
        }
        // Theme 5 is read through the ultra-flat cast; its hot text colour resolves to black under
        // each scheme.
        CQTKButton& button = dialog.button(kPush);
        EXPECT_EQ(RGB(0, 0, 0), Member(button, &CQTKButtonThemeUltraFlat::m_clrTextHilite).GetEffective());
    }
}

// Theme 2 draws a disabled check box in indexed colour 35 for the glyph's border and 51 for its
// inside.
TEST_F(ButtonThemes, UltraFlatGlyphsOfADisabledCheckBox)
{
    ButtonDialog dialog(2);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& box = dialog.button(kCheck);
    ::EnableWindow(box.m_hWnd, FALSE);
    auto canvas = PrintButton(box.m_hWnd);
    DibCanvas measure(10, 10);
    // The measuring DC gets the button's own font, so CalcRect is given the same font the button
    // is printed with.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(box.m_hWnd, WM_GETFONT, 0, 0));
    ::SelectObject(measure.dc(), font);
    RECT g = {};
    // Part 1 is the check glyph, the same part number the resource look test maps to check
    // pictures.
    box.GetButtonTheme()->CalcRect(CDC::FromHandle(measure.dc()), &box, &g, 1);
    EXPECT_EQ(GetIndexedColor(35), canvas->At(g.left, (g.top + g.bottom) / 2)) << "border";
    EXPECT_EQ(GetIndexedColor(51), canvas->At((g.left + g.right) / 2, (g.top + g.bottom) / 2)) << "face";
}

TEST_F(ButtonThemes, DrawCircleBlendsItsRimPixelByPixel)
{
    // A 13 × 13 white canvas, so untouched pixels read back as white and the blend toward the
    // background can be measured.
    DibCanvas canvas(13, 13, RGB(255, 255, 255));
    const RECT rc = {0, 0, 13, 13};
    CQTKButtonThemeUltraFlat::DrawCircle(CDC::FromHandle(canvas.dc()), rc, RGB(0, 0, 0), RGB(255, 0, 0));
    ::GdiFlush();
    // Radius 5.75 around (6, 6).
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(6, 6)) << "inside: the fill";
    // (0, 0) lies about 8.49 from the centre, more than a pixel past the rim, so nothing is drawn
    // there.
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(0, 0)) << "beyond the rim: untouched";
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(12, 12));
    // A quarter of 255 is 63.75, and the expected 63 means the blend truncates rather than rounds.
    EXPECT_EQ(RGB(63, 63, 63), canvas.At(6, 0)) << "d 6: a quarter of the way from black to the white under it";
    // Three quarters of 255 is 191.25, truncated to 191 in the red channel; green and blue blend
    // from 0 to 0.
    EXPECT_EQ(RGB(191, 0, 0), canvas.At(6, 1)) << "d 5: three quarters of the way from black to the fill";
}

// Theme 7 with the fixture style loaded takes each push-button colour from one of the style's
// state pictures. A checked button maps to the pushed picture (2) unless it is hot only, which
// keeps the hot picture (1).
TEST_F(ButtonThemes, ResourceLookFromTheStylePictures)
{
    FixtureStyle style;
    ASSERT_TRUE(style.loaded());
    ButtonDialog dialog(7);
    ASSERT_NE(nullptr, dialog.hwnd());
    struct PushCase {
        State state;
        BOOL checked;
        int picture;
    } pushes[] = {
        {Normal, FALSE, 0}, {Hot, FALSE, 1}, {Pushed, FALSE, 2}, {HotPushed, FALSE, 2}, {Disabled, FALSE, 3},
        {Default, FALSE, 4}, {Normal, TRUE, 2}, {Hot, TRUE, 1}, {HotPushed, TRUE, 2},
    };
    for (const PushCase& c : pushes) {
        CQTKButton& button = Prepare(dialog, c.state);
        // Set after Prepare, because Prepare clears m_bChecked on both buttons.
        button.m_bChecked = c.checked;
        auto canvas = PrintButton(button.m_hWnd);
        // FixturePushState(picture) is the colour of that picture at the sampled point; x = 6 is
        // inside the frame.
        EXPECT_EQ(FixturePushState(c.picture), canvas->At(6, canvas->height() / 2))
            << kStateNames[c.state] << (c.checked ? ", checked" : "");
        button.m_bChecked = FALSE;
    }
    Prepare(dialog, Normal);

    DibCanvas measure(10, 10);
    ::SelectObject(measure.dc(), reinterpret_cast<HFONT>(::SendMessageW(dialog.item(kCheck), WM_GETFONT, 0, 0)));
    CDC* dc = CDC::FromHandle(measure.dc());
    // Pictures come in blocks of four per check value (unchecked 0, checked 4, indeterminate 8),
    // offset by normal +0, hot +1, hot+pushed +2 and disabled +3. For example, a checked radio
    // that is disabled is 4 + 3 = 7.
    struct GlyphCase {
        WORD id;
        int part;
        WPARAM check;
        BOOL hot, pushed, disabled;
        int picture;
    } glyphs[] = {
        {kThreeState, 1, 0, FALSE, FALSE, FALSE, 0},  {kThreeState, 1, 0, TRUE, FALSE, FALSE, 1},
        {kThreeState, 1, 0, TRUE, TRUE, FALSE, 2},    {kThreeState, 1, 0, FALSE, FALSE, TRUE, 3},
        {kThreeState, 1, 1, FALSE, FALSE, FALSE, 4},  {kThreeState, 1, 1, TRUE, TRUE, FALSE, 6},
        {kThreeState, 1, 2, FALSE, FALSE, FALSE, 8},  {kThreeState, 1, 2, FALSE, FALSE, TRUE, 11},
        {kRadio, 2, 0, FALSE, FALSE, FALSE, 0},       {kRadio, 2, 0, TRUE, FALSE, FALSE, 1},
        {kRadio, 2, 1, FALSE, FALSE, FALSE, 4},       {kRadio, 2, 1, TRUE, TRUE, FALSE, 6},
        {kRadio, 2, 1, FALSE, FALSE, TRUE, 7},
    };
    for (const GlyphCase& c : glyphs) {
        CQTKButton& button = dialog.button(c.id);
        ::SendMessageW(button.m_hWnd, BM_SETCHECK, c.check, 0);
        button.m_bHot = c.hot;
        button.m_nPushState = c.pushed;
        ::EnableWindow(button.m_hWnd, !c.disabled);
        RECT g = {};
        // The glyph rectangle comes from the theme's own layout, so the centre sample lands inside
        // the picture whatever the font size.
        button.GetButtonTheme()->CalcRect(dc, &button, &g, c.part);
        auto canvas = PrintButton(button.m_hWnd);
        const COLORREF expected = c.part == 1 ? FixtureCheckState(c.picture) : FixtureRadioState(c.picture);
        EXPECT_EQ(expected, canvas->At((g.left + g.right) / 2, (g.top + g.bottom) / 2))
            << (c.part == 1 ? "check picture " : "radio picture ") << c.picture;
        button.m_bHot = FALSE;
        button.m_nPushState = 0;
        ::EnableWindow(button.m_hWnd, TRUE);
    }

    // The group box frame at x = 0 takes its colour from the fixture style, not from a system
    // colour.
    auto group = PrintButton(dialog.item(kGroup));
    EXPECT_EQ(RGB(200, 0, 100), group->At(0, group->height() / 2)) << "the group box frame of the style";
}

// Theme 7 without a loaded style falls back to the classic raised edges: highlight on top, outer
// dark shadow on the last row and inner shadow one row above it.
TEST_F(ButtonThemes, ResourceLookWithoutAStyleIsTheClassicFace)
{
    ButtonDialog dialog(7);
    ASSERT_NE(nullptr, dialog.hwnd());
    // These checks rely on no style ini being loaded at this point, so no FixtureStyle may be
    // alive.
    ASSERT_FALSE(IsStyleIniLoaded());
    auto canvas = PrintButton(dialog.item(kPush));
    const int w = canvas->width(), h = canvas->height();
    EXPECT_EQ(GetIndexedColor(COLOR_BTNHIGHLIGHT), canvas->At(w / 2, 0));
    EXPECT_EQ(GetIndexedColor(COLOR_3DDKSHADOW), canvas->At(w / 2, h - 1));
    EXPECT_EQ(GetIndexedColor(COLOR_BTNSHADOW), canvas->At(w / 2, h - 2));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas->At(5, h / 2));
}

namespace
{
struct ModernRow
{
    COLORREF back, backHilite, backPushed, border, borderHilite, borderPushed, backDisabled, borderDisabled;
};
// Pushed alone and Checked draw with the hot pair; only hot+pushed uses the pushed pair. Default
// keeps the normal face but takes the hot border.
void ExpectModernFaces(int themeId, const ModernRow& r, const char* label)
{
    // The expected pixels for a hot default button are 50% mixes of the pushed and hot colours.
    const COLORREF mixedBack = CQTKColorManager::MixColors(r.backPushed, r.backHilite, 50);
    const COLORREF mixedBorder = CQTKColorManager::MixColors(r.borderPushed, r.borderHilite, 50);
    ExpectFaces(themeId,
                {{Normal, {r.border, r.back, kAny}, r.back},
                 {Hot, {r.borderHilite, r.backHilite, kAny}, r.backHilite},
                 {Pushed, {r.borderHilite, r.backHilite, kAny}, r.backHilite},
                 {HotPushed, {r.borderPushed, r.backPushed, kAny}, r.backPushed},
                 {Checked, {r.borderHilite, r.backHilite, kAny}, r.backHilite},
                 {Disabled, {r.borderDisabled, r.backDisabled, kAny}, r.backDisabled},
                 {Default, {r.borderHilite, r.back, kAny}, r.back}},
                label);
    // A hot default button mixes the pushed and hot pairs.
    ButtonDialog dialog(themeId);
    // The dialog is fresh, so setting m_bHot directly is enough to make the button hot; Prepare is
    // not needed here.
    CQTKButton& button = dialog.button(kDefault);
    button.m_bHot = TRUE;
    auto canvas = PrintButton(button.m_hWnd);
    EXPECT_EQ(mixedBorder, canvas->At(0, canvas->height() / 2)) << label;
    EXPECT_EQ(mixedBack, canvas->At(5, canvas->height() / 2)) << label;
}
}  // namespace

TEST_F(ButtonThemes, Office2013FamilyDefaultsAndStyleColours)
{
    // No style may be loaded here, so the compiled-in defaults are what gets drawn.
    ASSERT_FALSE(IsStyleIniLoaded());
    const ModernRow office2013 = {RGB(253, 253, 253), RGB(213, 225, 242), RGB(163, 189, 227), RGB(171, 171, 171),
                                  RGB(163, 189, 227), RGB(43, 87, 154),   RGB(253, 253, 253), RGB(225, 225, 225)};
    ExpectModernFaces(12, office2013, "office 2013");
    const ModernRow modern = {RGB(238, 238, 242), RGB(201, 222, 245), RGB(0, 122, 204),   RGB(204, 206, 219),
                              RGB(0, 122, 204),   RGB(0, 122, 204),   RGB(238, 238, 242), RGB(204, 206, 219)};
    // Ids 16 to 21 all share one row of defaults.
    for (int id : {16, 17, 18, 19, 20, 21})
        ExpectModernFaces(id, modern, ("modern " + std::to_string(id)).c_str());

    FixtureStyle style;
    ASSERT_TRUE(style.loaded());
    // The ini gives some keys; the others keep their compiled-in defaults.
    const ModernRow fromIni = {RGB(11, 22, 33),    RGB(44, 55, 66),     RGB(77, 88, 99),     RGB(101, 102, 103),
                               RGB(104, 105, 106), RGB(107, 108, 109),  RGB(253, 253, 253),  RGB(225, 225, 225)};
    ExpectModernFaces(12, fromIni, "office 2013 with the style");
    const ModernRow modernFromIni = {RGB(11, 22, 33),    RGB(44, 55, 66),    RGB(77, 88, 99),    RGB(101, 102, 103),
                                     RGB(104, 105, 106), RGB(107, 108, 109), RGB(238, 238, 242), RGB(204, 206, 219)};
    ExpectModernFaces(17, modernFromIni, "windows 10 with the style");
}

// An indeterminate check box in theme 12: a 171-grey border at g.left, face at g.left + 2, then a
// 139-grey square from g.left + 3 to g.right - 4, with face again at g.right - 3.
TEST_F(ButtonThemes, Office2013MixedCheckBoxShowsASquareInsideTheGlyph)
{
    ButtonDialog dialog(12);
    ASSERT_NE(nullptr, dialog.hwnd());
    CQTKButton& box = dialog.button(kThreeState);
    ::SendMessageW(box.m_hWnd, BM_SETCHECK, BST_INDETERMINATE, 0);
    DibCanvas measure(10, 10);
    ::SelectObject(measure.dc(), reinterpret_cast<HFONT>(::SendMessageW(box.m_hWnd, WM_GETFONT, 0, 0)));
    RECT g = {};
    box.GetButtonTheme()->CalcRect(CDC::FromHandle(measure.dc()), &box, &g, 1);
    auto canvas = PrintButton(box.m_hWnd);
    const int y = (g.top + g.bottom) / 2;
    EXPECT_EQ(RGB(171, 171, 171), canvas->At(g.left, y)) << "border";
    EXPECT_EQ(RGB(253, 253, 253), canvas->At(g.left + 2, y)) << "face between border and square";
    EXPECT_EQ(RGB(139, 139, 139), canvas->At(g.left + 3, y)) << "the square";
    EXPECT_EQ(RGB(139, 139, 139), canvas->At(g.right - 4, g.bottom - 4));
    EXPECT_EQ(RGB(253, 253, 253), canvas->At(g.right - 3, y));
}

// Themes 14 (light) and 15 (dark) share one accent. Hot+pushed fills both the frame and the face
// with it, and the default button looks like a hot one.
TEST_F(ButtonThemes, VisualStudio2012LightAndDark)
{
    struct Look {
        int id;
        COLORREF back, backHilite, shadow;
    } looks[] = {
        {14, RGB(238, 238, 242), RGB(201, 222, 245), RGB(204, 206, 219)},
        {15, RGB(45, 45, 48), RGB(31, 31, 32), RGB(67, 67, 70)},
    };
    const COLORREF accent = RGB(0, 122, 204);
    for (const Look& l : looks) {
        const std::string label = "visual studio 2012 id " + std::to_string(l.id);
        ExpectFaces(l.id,
                    {{Normal, {l.shadow, l.back, kAny}, l.back},
                     {Hot, {accent, l.backHilite, kAny}, l.backHilite},
                     {HotPushed, {accent, accent, kAny}, accent},
                     {Disabled, {l.shadow, l.back, kAny}, l.back},
                     {Default, {accent, l.backHilite, kAny}, l.backHilite}},
                    label.c_str());
        ButtonDialog dialog(l.id);
        ASSERT_NE(nullptr, dialog.hwnd());
        // A checked button that is neither hot nor pushed has no look of its own.
        auto plain = PrintButton(Prepare(dialog, Normal).m_hWnd);
        auto checked = PrintButton(Prepare(dialog, Checked).m_hWnd);
        EXPECT_TRUE(SamePixels(*plain, *checked)) << label;
        Prepare(dialog, Normal);
        // The group box and the split separator take the theme's own border colour.
        auto group = PrintButton(dialog.item(kGroup));
        EXPECT_EQ(l.shadow, group->At(0, group->height() / 2)) << label;
        CQTKButton& split = dialog.button(kPush);
        // Style 3 makes the push button a split button, and CalcDropDownRects then yields the part
        // rectangle whose left column is the separator.
        split.SetPushButtonStyle(3);
        RECT part = {}, arrow = {};
        split.GetButtonTheme()->CalcDropDownRects(&split, FALSE, part, arrow);
        auto canvas = PrintButton(split.m_hWnd);
        EXPECT_EQ(l.shadow, canvas->At(part.left, canvas->height() / 2)) << label;
        // Restores the plain style before this iteration's dialog is destroyed.
        split.SetPushButtonStyle(0);
    }
    // Office 2013 draws the same separator in its border colour.
    ButtonDialog office(12);
    CQTKButton& split = office.button(kPush);
    split.SetPushButtonStyle(3);
    RECT part = {}, arrow = {};
    split.GetButtonTheme()->CalcDropDownRects(&split, FALSE, part, arrow);
    auto canvas = PrintButton(split.m_hWnd);
    // 171 grey is Office 2013's default border colour, the same as the border in its ModernRow
    // above.
    EXPECT_EQ(RGB(171, 171, 171), canvas->At(part.left, canvas->height() / 2));
}
