// The development-environment looks built on the classic and gradient looks: the two-bar
// gripper, the 2005 schemes, the 2008 highlights and the 2010 plates, and the soft rounded frame
// they share; on DIB sections. Colours are typed from the looks' tables; the variant of the system's
// visual style is set through the colour manager, where the 2005 and 2008 looks read it, because
// Wine's own visual style is detected as none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flat_themes_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/themes/soft_rounded_frame.h"
#include "toolkit/themes/status_bar_paint_manager.h"
#include "toolkit/themes/vs2005_theme.h"
#include "toolkit/themes/vs2008_theme.h"
#include "toolkit/themes/vs2010_theme.h"
#include "toolkit/themes/vs6_theme.h"

namespace
{
const COLORREF kBackdrop = RGB(0, 128, 0);

typedef ThemeUnderTest<CQTKVisualStudio6Theme> ThemeEight;
typedef ThemeUnderTest<CQTKVisualStudio2005Theme> ThemeFour;
typedef ThemeUnderTest<CQTKVisualStudio2008Theme> ThemeSeven;
typedef ThemeUnderTest<CQTKVisualStudio2010Theme> ThemeNine;

bool Between(COLORREF p, COLORREF a, COLORREF b)
{
    auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(GetRValue(p), GetRValue(a), GetRValue(b)) && in(GetGValue(p), GetGValue(a), GetGValue(b)) &&
           in(GetBValue(p), GetBValue(a), GetBValue(b));
}

// weight/255 of the colour over the existing pixel, each channel truncated.
COLORREF Blend(COLORREF clr, COLORREF existing, int weight)
{
    auto ch = [weight](int c, int e) { return static_cast<int>(c * (weight / 255.0) + e * (1.0 - weight / 255.0)); };
    return RGB(ch(GetRValue(clr), GetRValue(existing)), ch(GetGValue(clr), GetGValue(existing)),
               ch(GetBValue(clr), GetBValue(existing)));
}

// The colour manager's system-theme code for the length of a scope.
class SchemeCode
{
public:
    explicit SchemeCode(int code) : m_saved((EnsureToolkitServices(), ColorManagerInstance()->m_nConfiguredTheme))
    {
        ColorManagerInstance()->SetConfiguredTheme(code);
    }
    ~SchemeCode()
    {
        ColorManagerInstance()->SetConfiguredTheme(m_saved);
        RefreshToolkitColors(FALSE);
    }
    SchemeCode(const SchemeCode&) = delete;
    SchemeCode& operator=(const SchemeCode&) = delete;

private:
    int m_saved;
};

// The answer the 2010 look gets to "Vista or later", for the length of a scope.
class VistaAnswer
{
public:
    explicit VistaAnswer(bool vista)
    {
        m_old = CQTKVisualStudio2010Theme::s_pfnIsVistaOrLater;
        CQTKVisualStudio2010Theme::s_pfnIsVistaOrLater = vista ? &Yes : &No;
    }
    ~VistaAnswer() { CQTKVisualStudio2010Theme::s_pfnIsVistaOrLater = m_old; }

private:
    static BOOL Yes() { return TRUE; }
    static BOOL No() { return FALSE; }
    BOOL (*m_old)();
};
}  // namespace

TEST(VisualStudioThemes, BaseThemeAndRunTimeClass)
{
    EXPECT_EQ(0, ThemeEight()->BaseTheme());
    EXPECT_EQ(4, ThemeFour()->BaseTheme());
    EXPECT_EQ(7, ThemeSeven()->BaseTheme());
    EXPECT_EQ(9, ThemeNine()->BaseTheme());
    // The 2008 look answers to the 2005 class, the 2010 look to the gradient look's, the 2-bar
    // gripper look to the classic one.
    EXPECT_EQ(RUNTIME_CLASS(CQTKCommandBarsOffice2000Theme), ThemeEight()->GetRuntimeClass());
    EXPECT_EQ(RUNTIME_CLASS(CQTKVisualStudio2005Theme), ThemeFour()->GetRuntimeClass());
    EXPECT_EQ(RUNTIME_CLASS(CQTKVisualStudio2005Theme), ThemeSeven()->GetRuntimeClass());
    EXPECT_EQ(RUNTIME_CLASS(CQTKCommandBarsOffice2003Theme), ThemeNine()->GetRuntimeClass());
}

// What each look's construction sets, before any refresh, against the gradient look it builds on.
TEST(VisualStudioThemes, ConstructionSetsTheLooksOwnOptions)
{
    EnsureToolkitServices();
    struct Row
    {
        const char* name;
        CQTKCommandBarsOffice2003Theme* pm;
        int gap, systemTheme;
        DWORD noSeparatorHighlight, noGripperHighlight;
        int separatorInset;
        DWORD shadowStyle;
    } rows[] = {
        // Every one keeps the flat look's shadows, always and light, with the opening control's.
        {"gradient look", new CQTKCommandBarsOffice2003Theme(), 8, 7, 0, 0, 4, 3},
        {"2005", new CQTKVisualStudio2005Theme(), 8, 0, 1, 0, 4, 3},
        {"2008", new CQTKVisualStudio2008Theme(), 10, 0, 1, 0, 4, 3},
        {"2010", new CQTKVisualStudio2010Theme(), 10, 7, 1, 1, 2, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.gap, r.pm->m_nPopupTextGap);
        EXPECT_EQ(r.systemTheme, r.pm->m_nSystemTheme);
        EXPECT_EQ(r.noSeparatorHighlight, r.pm->m_bNoSeparatorHighlight);
        EXPECT_EQ(r.noGripperHighlight, r.pm->m_bNoGripperHighlight);
        EXPECT_EQ(r.separatorInset, r.pm->m_nSeparatorInset);
        ASSERT_NE(nullptr, r.pm->m_pShadowManager);
        EXPECT_EQ(r.shadowStyle, r.pm->m_pShadowManager->m_dwFlags);
        EXPECT_TRUE(r.pm->m_bThemedStatusBar);
        r.pm->InternalRelease();
    }
    // The 2010 look's own status bar: dark blue with white text once refreshed.
    ThemeNine vs2010;
    CQTKStatusBarPaintManager* status = vs2010->GetStatusBarPaintManager();
    ASSERT_TRUE(status->IsKindOf(RUNTIME_CLASS(CQTKStatusBarThemeVisualStudio2010)));
    EXPECT_EQ(Hex(RGB(41, 57, 85)), Hex(status->m_clrBackground.GetEffective()));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(status->m_clrText.GetEffective()));
}

TEST(VisualStudioThemes, TwoBarGripperByDockSide)
{
    struct Case
    {
        int position;
        CSize size;
        // Pixels of the two raised bars: light edge, dark edge, and the gap between them.
        CPoint light1, dark1, light2, dark2, gap;
    } cases[] = {
        {0, CSize(10, 0), CPoint(3, 12), CPoint(5, 12), CPoint(7, 12), CPoint(9, 12), CPoint(6, 12)},
        {1, CSize(10, 0), CPoint(3, 12), CPoint(5, 12), CPoint(7, 12), CPoint(9, 12), CPoint(6, 12)},
        {2, CSize(0, 10), CPoint(12, 3), CPoint(12, 5), CPoint(12, 7), CPoint(12, 9), CPoint(12, 6)},
        {3, CSize(0, 10), CPoint(12, 3), CPoint(12, 5), CPoint(12, 7), CPoint(12, 9), CPoint(12, 6)},
    };
    ThemeEight pm;
    const COLORREF light = pm->LookupColor(20), dark = pm->LookupColor(16);
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        TestBar bar(1, c.position, 30, 30);
        DibCanvas canvas(30, 30, kBackdrop);
        EXPECT_EQ(c.size, pm->DrawCommandBarGripper(CanvasDc(canvas), bar.bar, TRUE));
        EXPECT_EQ(Hex(light), Hex(canvas.At(c.light1.x, c.light1.y)));
        EXPECT_EQ(Hex(dark), Hex(canvas.At(c.dark1.x, c.dark1.y)));
        EXPECT_EQ(Hex(light), Hex(canvas.At(c.light2.x, c.light2.y)));
        EXPECT_EQ(Hex(dark), Hex(canvas.At(c.dark2.x, c.dark2.y)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(c.gap.x, c.gap.y)));
        // Measuring draws nothing.
        DibCanvas measured(30, 30, kBackdrop);
        EXPECT_EQ(c.size, pm->DrawCommandBarGripper(CanvasDc(measured), bar.bar, FALSE));
        EXPECT_EQ(Hex(kBackdrop), Hex(measured.At(c.light1.x, c.light1.y)));
    }
    // A floating bar keeps the classic gripper.
    ThemeZero classic;
    TestBar floating(1, 4, 60, 30);
    EXPECT_EQ(classic->DrawCommandBarGripper(nullptr, floating.bar, FALSE),
              pm->DrawCommandBarGripper(nullptr, floating.bar, FALSE));
}

TEST(VisualStudioThemes, Vs2005SchemesOverTheGradientLook)
{
    {
        SCOPED_TRACE("silver");
        SchemeCode code(3);
        ThemeFour pm;
        EXPECT_EQ(Hex(RGB(254, 128, 62)), Hex(pm->LookupColor(33)));
        EXPECT_EQ(Hex(RGB(75, 75, 111)), Hex(pm->LookupColor(32)));
        EXPECT_EQ(Hex(RGB(219, 218, 228)), Hex(pm->LookupColor(30)));
        EXPECT_EQ(Hex(RGB(110, 109, 143)), Hex(pm->LookupColor(39)));
        EXPECT_EQ(Hex(RGB(122, 121, 153)), Hex(pm->LookupColor(61)));
        EXPECT_EQ(Hex(RGB(243, 244, 250)), Hex(pm->m_grcToolbarFace.clrLight.GetEffective()));
        EXPECT_EQ(Hex(RGB(153, 151, 181)), Hex(pm->m_grcToolbarFace.clrDark.GetEffective()));
        EXPECT_FLOAT_EQ(0.75f, pm->m_grcToolbarFace.m_fGradientFactor);
        EXPECT_EQ(Hex(RGB(232, 232, 241)), Hex(pm->m_grcBubble.clrLight.GetEffective()));
        EXPECT_EQ(Hex(RGB(192, 192, 211)), Hex(pm->m_clrTearOff.GetEffective()));
        EXPECT_EQ(Hex(RGB(124, 124, 148)), Hex(pm->m_clrToolbarShadow.GetEffective()));
        // The menu's icon column follows the new face.
        EXPECT_EQ(Hex(RGB(243, 244, 250)), Hex(pm->m_grcIconColumn.clrLight.GetEffective()));
    }
    {
        SCOPED_TRACE("blue");
        SchemeCode code(1);
        ThemeFour pm;
        EXPECT_EQ(Hex(RGB(250, 249, 245)), Hex(pm->m_grcToolbarFace.clrLight.GetEffective()));
        EXPECT_EQ(Hex(RGB(152, 152, 126)), Hex(pm->m_grcExpandButton.clrDark.GetEffective()));
        EXPECT_EQ(Hex(RGB(244, 241, 231)), Hex(pm->m_grcDockBar.clrDark.GetEffective()));
        EXPECT_EQ(Hex(RGB(163, 163, 124)), Hex(pm->m_clrToolbarShadow.GetEffective()));
        // The bubble takes the face's colours; the gradient look's own blue table stays off, as
        // the look's constructor wants.
        EXPECT_EQ(Hex(RGB(192, 192, 168)), Hex(pm->m_grcBubble.clrDark.GetEffective()));
        ThemeTwo gradient(0);
        EXPECT_EQ(Hex(gradient->LookupColor(43)), Hex(pm->LookupColor(43)));
        EXPECT_EQ(0u, pm->m_bSchemeColors);
    }
    {
        SCOPED_TRACE("olive");
        SchemeCode code(2);
        ThemeFour pm;
        EXPECT_EQ(Hex(RGB(182, 198, 141)), Hex(pm->LookupColor(31)));
        EXPECT_EQ(Hex(RGB(147, 160, 112)), Hex(pm->LookupColor(33)));
        EXPECT_EQ(Hex(RGB(182, 198, 141)), Hex(pm->LookupColor(36)));
        EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(pm->LookupColor(47)));
        EXPECT_EQ(Hex(RGB(176, 172, 158)), Hex(pm->m_grcExpandButton.clrDark.GetEffective()));
        EXPECT_EQ(Hex(RGB(236, 233, 216)), Hex(pm->m_grcDisabledIconGradient.clrLight.GetEffective()));
    }
}

// The variant comes from the colour manager's code, whatever the paint manager's own setting
// (which the look's constructor leaves at 0): one row per code, with members that tell the
// variants apart; royale and aero have no table of this look.
TEST(VisualStudioThemes, Vs2005TakesItsVariantFromTheColourManager)
{
    const COLORREF none = COLORREF(-1);
    struct Row
    {
        int code;
        COLORREF faceLight, expandDark, colour33;  // none: the gradient look's value under code 0
    } rows[] = {
        {0, none, none, none},
        {1, RGB(250, 249, 245), RGB(152, 152, 126), none},
        {2, RGB(250, 249, 245), RGB(176, 172, 158), RGB(147, 160, 112)},
        {3, RGB(243, 244, 250), RGB(118, 116, 146), RGB(254, 128, 62)},
        {4, none, none, none},
        {5, none, none, none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code));
        SchemeCode code(r.code);
        ThemeFour pm;
        ASSERT_EQ(0, pm->m_nSystemTheme);
        // Without a table: the face of the gradient look, the expand button down to colour 16.
        ThemeTwo gradient(0);
        const COLORREF faceLight = r.faceLight != none ? r.faceLight : gradient->m_grcToolbarFace.clrLight.GetEffective();
        const COLORREF expandDark = r.expandDark != none ? r.expandDark : pm->LookupColor(16);
        const COLORREF colour33 = r.colour33 != none ? r.colour33 : gradient->LookupColor(33);
        EXPECT_EQ(Hex(faceLight), Hex(pm->m_grcToolbarFace.clrLight.GetEffective()));
        EXPECT_EQ(Hex(faceLight), Hex(pm->m_grcIconColumn.clrLight.GetEffective()));
        EXPECT_EQ(Hex(expandDark), Hex(pm->m_grcExpandButton.clrDark.GetEffective()));
        EXPECT_EQ(Hex(colour33), Hex(pm->LookupColor(33)));
    }
}

TEST(VisualStudioThemes, Vs2005WithoutASchemeChangesOnlyTheExpandButton)
{
    SchemeCode code(0);
    ThemeFour pm;
    ThemeTwo gradient(0);
    for (int i = 0; i < CQTKPaintManager::ColorCount; ++i)
        EXPECT_EQ(Hex(gradient->LookupColor(i)), Hex(pm->LookupColor(i))) << "colour " << i;
    auto same = [](const CQTKPaintManagerColorGradient& a, const CQTKPaintManagerColorGradient& b) {
        return a.clrLight.GetEffective() == b.clrLight.GetEffective() &&
               a.clrDark.GetEffective() == b.clrDark.GetEffective();
    };
    EXPECT_TRUE(same(gradient->m_grcToolbarFace, pm->m_grcToolbarFace));
    EXPECT_TRUE(same(gradient->m_grcDockBar, pm->m_grcDockBar));
    EXPECT_TRUE(same(gradient->m_grcBubble, pm->m_grcBubble));
    EXPECT_TRUE(same(gradient->m_grcIconColumn, pm->m_grcIconColumn));
    // 55 % window with 45 % face, down to the shadow colour.
    const COLORREF c5 = pm->LookupColor(5), c15 = pm->LookupColor(15);
    auto ch = [](int a, int b) { return (a * 550 + b * 450 + 500) / 1000; };
    const COLORREF first = RGB(ch(GetRValue(c5), GetRValue(c15)), ch(GetGValue(c5), GetGValue(c15)),
                               ch(GetBValue(c5), GetBValue(c15)));
    EXPECT_EQ(Hex(first), Hex(pm->m_grcExpandButton.clrLight.GetEffective()));
    EXPECT_EQ(Hex(pm->LookupColor(16)), Hex(pm->m_grcExpandButton.clrDark.GetEffective()));
    EXPECT_FALSE(same(gradient->m_grcExpandButton, pm->m_grcExpandButton));
}

TEST(VisualStudioThemes, SoftRoundedFrameBlendsFourPixelsPerCornerAndSkipsTheCorner)
{
    const COLORREF clr = RGB(200, 40, 90);
    DibCanvas canvas(30, 20, kBackdrop);
    QTKDrawSoftRoundedFrame(CanvasDc(canvas), 2, 3, 22, 15, clr);
    struct Corner
    {
        int x, y, dx, dy;
    } corners[] = {{2, 3, 1, 1}, {21, 3, -1, 1}, {2, 14, 1, -1}, {21, 14, -1, -1}};
    for (const Corner& c : corners) {
        SCOPED_TRACE("corner " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(c.x, c.y)));
        EXPECT_EQ(Hex(clr), Hex(canvas.At(c.x + c.dx, c.y + c.dy)));
        EXPECT_EQ(Hex(Blend(clr, kBackdrop, 60)), Hex(canvas.At(c.x + c.dx, c.y)));
        EXPECT_EQ(Hex(Blend(clr, kBackdrop, 60)), Hex(canvas.At(c.x, c.y + c.dy)));
        EXPECT_EQ(Hex(Blend(clr, kBackdrop, 120)), Hex(canvas.At(c.x + 2 * c.dx, c.y)));
        EXPECT_EQ(Hex(Blend(clr, kBackdrop, 120)), Hex(canvas.At(c.x, c.y + 2 * c.dy)));
        EXPECT_EQ(Hex(clr), Hex(canvas.At(c.x + 3 * c.dx, c.y)));
        EXPECT_EQ(Hex(clr), Hex(canvas.At(c.x, c.y + 3 * c.dy)));
        // Inside stays as it was.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(c.x + 2 * c.dx, c.y + 2 * c.dy)));
    }
    // Nothing outside the rectangle.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(22, 8)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 15)));
}

TEST(VisualStudioThemes, Vs2008UnderAeroHasBlackHotTextAndItsOwnHighlights)
{
    SchemeCode code(5);
    ThemeSeven pm;
    EXPECT_EQ(Hex(RGB(41, 153, 255)), Hex(pm->LookupColor(32)));
    EXPECT_EQ(Hex(RGB(240, 240, 240)), Hex(pm->LookupColor(53)));
    EXPECT_EQ(Hex(RGB(233, 236, 250)), Hex(pm->LookupColor(30)));
    EXPECT_EQ(Hex(RGB(160, 160, 180)), Hex(pm->LookupColor(39)));
    EXPECT_EQ(1u, pm->m_bSchemeColors);
    EXPECT_EQ(Hex(RGB(160, 160, 180)), Hex(pm->m_pStatusBarPaintManager->m_clrBackground.GetEffective()));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(pm->m_pShadowManager->m_clrShadow));
    // A highlighted menu row: black text (the system's highlight text is white).
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(pm->GetRectangleTextColor(1, 0, TRUE, 0, FALSE, 2, 5)));
    EXPECT_NE(Hex(RGB(0, 0, 0)), Hex(pm->LookupColor(14)));

    // The row: the hot-item gradient inside a soft frame in the hot-item border colour.
    DibCanvas canvas(60, 40, kBackdrop);
    pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 50, 32), 1, 0, TRUE, 0, FALSE, 2, 5);
    EXPECT_EQ(Hex(RGB(150, 217, 249)), Hex(canvas.At(20, 2)));
    EXPECT_EQ(Hex(RGB(150, 217, 249)), Hex(canvas.At(2, 16)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(2, 2)));
    EXPECT_TRUE(Between(canvas.At(20, 4), RGB(241, 248, 251), RGB(186, 228, 246))) << Hex(canvas.At(20, 4));
    EXPECT_TRUE(Between(canvas.At(20, 29), RGB(241, 248, 251), RGB(186, 228, 246))) << Hex(canvas.At(20, 29));
    EXPECT_NE(canvas.At(20, 4), canvas.At(20, 29));
}

// The 2008 highlights by the colour manager's code: blue and royale share a table, aero alone
// turns the scheme colours on; without a variant the hot item takes the system's highlight.
TEST(VisualStudioThemes, Vs2008TakesItsHighlightsFromTheColourManager)
{
    const COLORREF system = COLORREF(-1);
    struct Row
    {
        int code;
        COLORREF hotBorder, hotLight, hotText, colour32;  // system: the system colour (13, 14 or the gradient look's 32)
        DWORD scheme;
    } rows[] = {
        {0, system, system, system, system, 0},
        {1, RGB(152, 181, 226), RGB(239, 243, 250), RGB(0, 0, 0), system, 0},
        {2, RGB(147, 160, 112), RGB(239, 242, 227), RGB(0, 0, 0), system, 0},
        {3, RGB(255, 192, 111), RGB(255, 246, 204), RGB(0, 0, 0), RGB(75, 75, 111), 0},
        {4, RGB(152, 181, 226), RGB(239, 243, 250), RGB(0, 0, 0), system, 0},
        {5, RGB(150, 217, 249), RGB(241, 248, 251), RGB(0, 0, 0), RGB(41, 153, 255), 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code));
        SchemeCode code(r.code);
        ThemeSeven pm;
        ThemeTwo gradient(0);
        const COLORREF highlight = pm->LookupColor(13);
        EXPECT_EQ(Hex(r.hotBorder != system ? r.hotBorder : highlight), Hex(pm->m_clrHotItemBorder.GetEffective()));
        EXPECT_EQ(Hex(r.hotLight != system ? r.hotLight : highlight), Hex(pm->m_grcHotItem.clrLight.GetEffective()));
        EXPECT_EQ(Hex(r.hotText != system ? r.hotText : pm->LookupColor(14)),
                  Hex(pm->GetRectangleTextColor(1, 0, TRUE, 0, FALSE, 2, 5)));
        EXPECT_EQ(Hex(r.colour32 != system ? r.colour32 : gradient->LookupColor(32)), Hex(pm->LookupColor(32)));
        EXPECT_EQ(r.scheme, pm->m_bSchemeColors);
    }
}

TEST(VisualStudioThemes, Vs2008MenuBarItemHasADoubleFrameWithSoftenedInnerCorners)
{
    ThemeSeven pm(1);
    const COLORREF outer = pm->LookupColor(5), border = pm->LookupColor(32);
    DibCanvas canvas(60, 40, kBackdrop);
    pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 50, 32), 1, 0, TRUE, 0, FALSE, 0, 0);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(2, 2)));
    EXPECT_EQ(Hex(outer), Hex(canvas.At(20, 2)));
    EXPECT_EQ(Hex(border), Hex(canvas.At(20, 3)));
    EXPECT_EQ(Hex(CQTKColorManager::MixColors(border, outer, 50)), Hex(canvas.At(3, 3)));
    // Scheme colours on: the hot gradient, which is the gradient look's warm one under blue.
    EXPECT_TRUE(Between(canvas.At(20, 16), RGB(255, 244, 200), RGB(255, 212, 151))) << Hex(canvas.At(20, 16));
}

TEST(VisualStudioThemes, Vs2010BeforeAndAfterVista)
{
    {
        SCOPED_TRACE("before Vista");
        VistaAnswer answer(false);
        ThemeNine pm;
        EXPECT_EQ(0u, pm->m_bSchemeColors);
        EXPECT_EQ(Hex(RGB(24, 40, 57)), Hex(pm->LookupColor(46)));
        EXPECT_EQ(Hex(RGB(189, 199, 222)), Hex(pm->m_grcToolbarFace.clrDark.GetEffective()));
        EXPECT_EQ(Hex(RGB(189, 195, 206)), Hex(pm->m_clrPopupSeparator.GetEffective()));
        DibCanvas canvas(60, 40, kBackdrop);
        pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 50, 32), 1, 0, TRUE, 0, FALSE, 2, 5);
        EXPECT_EQ(Hex(RGB(255, 243, 206)), Hex(canvas.At(20, 4)));
        EXPECT_EQ(Hex(RGB(255, 243, 206)), Hex(canvas.At(20, 29)));
        EXPECT_EQ(Hex(RGB(231, 195, 99)), Hex(canvas.At(20, 2)));
    }
    {
        SCOPED_TRACE("Vista or later");
        VistaAnswer answer(true);
        ThemeNine pm;
        EXPECT_EQ(1u, pm->m_bSchemeColors);
        EXPECT_EQ(Hex(RGB(28, 42, 63)), Hex(pm->LookupColor(46)));
        EXPECT_EQ(Hex(RGB(188, 199, 216)), Hex(pm->m_grcToolbarFace.clrDark.GetEffective()));
        DibCanvas canvas(60, 40, kBackdrop);
        pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 50, 32), 1, 0, TRUE, 0, FALSE, 2, 5);
        // Top to bottom from RGB(255, 252, 242) to RGB(255, 236, 181).
        EXPECT_TRUE(ColorNear(RGB(255, 252, 242), canvas.At(20, 3), 3)) << Hex(canvas.At(20, 3));
        EXPECT_TRUE(ColorNear(RGB(255, 236, 181), canvas.At(20, 30), 3)) << Hex(canvas.At(20, 30));
        EXPECT_EQ(Hex(RGB(231, 195, 99)), Hex(canvas.At(20, 2)));
    }
}

TEST(VisualStudioThemes, Vs2010MenuBarItemKeepsItsSoftCorners)
{
    VistaAnswer answer(false);
    ThemeNine pm;
    DibCanvas canvas(60, 40, kBackdrop);
    pm->DrawRectangle(CanvasDc(canvas), CRect(2, 2, 50, 32), 1, 0, TRUE, 0, FALSE, 0, 0);
    EXPECT_EQ(Hex(RGB(231, 195, 99)), Hex(canvas.At(20, 2)));
    EXPECT_EQ(Hex(RGB(255, 243, 206)), Hex(canvas.At(20, 16)));
    // The fill leaves the inner rectangle's corner pixels to the frame.
    EXPECT_EQ(Hex(RGB(231, 195, 99)), Hex(canvas.At(3, 3)));
    EXPECT_EQ(Hex(RGB(231, 195, 99)), Hex(canvas.At(48, 30)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(49, 31)));
    EXPECT_EQ(Hex(RGB(255, 243, 206)), Hex(canvas.At(4, 4)));
    // Popped up: the gradient look's popped-up shading instead.
    DibCanvas popped(60, 40, kBackdrop);
    pm->DrawRectangle(CanvasDc(popped), CRect(2, 2, 50, 32), 1, 0, TRUE, 0, TRUE, 0, 0);
    EXPECT_EQ(Hex(RGB(233, 236, 238)), Hex(popped.At(20, 16)));
}

TEST(VisualStudioThemes, PopupBordersAndSeparators)
{
    ThemeSeven vs2008(1);
    VistaAnswer answer(true);
    ThemeNine vs2010;
    TestBar popup(2, 5, 200, 100);
    EXPECT_EQ(CRect(4, 3, 4, 3), vs2008->GetCommandBarBorders(popup.bar));
    EXPECT_EQ(CRect(3, 3, 3, 3), vs2010->GetCommandBarBorders(popup.bar));
    // A toolbar keeps the gradient look's borders.
    ThemeTwo gradient(1);
    TestBar toolbar(1, 0, 200, 30);
    EXPECT_EQ(gradient->GetCommandBarBorders(toolbar.bar), vs2008->GetCommandBarBorders(toolbar.bar));
    // A menu's separators take the room the gradient look measures: only their drawing differs.
    EXPECT_EQ(CSize(3, 3), gradient->DrawCommandBarSeparator(nullptr, popup.bar, nullptr, FALSE));
    EXPECT_EQ(CSize(3, 3), vs2008->DrawCommandBarSeparator(nullptr, popup.bar, nullptr, FALSE));
    EXPECT_EQ(CSize(3, 3), vs2010->DrawCommandBarSeparator(nullptr, popup.bar, nullptr, FALSE));

    CQTKControl* control = popup.Control(1, CRect(10, 40, 150, 60));
    control->RowRect = CRect(10, 40, 150, 60);
    // Both looks set a text gap of 10 in their constructors.
    const int start = 10 + vs2008->GetPopupBarGripperWidth(popup.bar) + 10 - 1;
    DibCanvas canvas(200, 100, kBackdrop);
    EXPECT_EQ(CSize(0, 0), vs2008->DrawCommandBarSeparator(CanvasDc(canvas), popup.bar, control, TRUE));
    EXPECT_EQ(Hex(vs2008->LookupColor(39)), Hex(canvas.At(start, 38)));
    EXPECT_EQ(Hex(vs2008->LookupColor(20)), Hex(canvas.At(start, 39)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(start - 1, 38)));
    EXPECT_EQ(Hex(vs2008->LookupColor(39)), Hex(canvas.At(150, 38)));

    DibCanvas single(200, 100, kBackdrop);
    vs2010->DrawCommandBarSeparator(CanvasDc(single), popup.bar, control, TRUE);
    const int start2010 = 10 + vs2010->GetPopupBarGripperWidth(popup.bar) + 10 - 1;
    EXPECT_EQ(Hex(RGB(190, 195, 203)), Hex(single.At(start2010, 38)));
    EXPECT_EQ(Hex(kBackdrop), Hex(single.At(start2010, 39)));
}

TEST(VisualStudioThemes, Vs2008IconColumnEndsInTwoLines)
{
    SchemeCode code(3);
    ThemeSeven pm;
    DibCanvas canvas(40, 30, kBackdrop);
    pm->FillPopupIconColumn(CanvasDc(canvas), 2, 0, 24, 30, FALSE);
    EXPECT_TRUE(ColorNear(RGB(232, 233, 242), canvas.At(2, 10), 3)) << Hex(canvas.At(2, 10));
    EXPECT_EQ(Hex(RGB(110, 109, 143)), Hex(canvas.At(26, 10)));
    EXPECT_EQ(Hex(pm->LookupColor(20)), Hex(canvas.At(27, 10)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(28, 10)));
}

TEST(VisualStudioThemes, Vs2010ToolbarIsASoftPlateOverTheDockShading)
{
    VistaAnswer answer(true);
    ThemeNine pm;
    // The bar sits in a dock area, whose shading it continues behind the plate.
    HWND area = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 26, nullptr, nullptr, nullptr, nullptr);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 20, 0, 120, 26, area, nullptr, nullptr, nullptr);
    CQTKCommandBar* bar = new CQTKCommandBar();
    bar->Type = 1;
    bar->Position = 0;
    bar->Attach(window);
    DibCanvas canvas(120, 26, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), bar);
    bar->Detach();
    bar->InternalRelease();
    ::DestroyWindow(area);
    const COLORREF face = RGB(188, 199, 216), shadow = RGB(201, 210, 225);
    // The plate starts two pixels in and one down; its frame is the shadow colour.
    EXPECT_EQ(Hex(shadow), Hex(canvas.At(2, 12)));
    EXPECT_EQ(Hex(shadow), Hex(canvas.At(40, 1)));
    EXPECT_EQ(Hex(shadow), Hex(canvas.At(40, 25)));
    EXPECT_EQ(Hex(face), Hex(canvas.At(40, 12)));
    // Left of the plate the dock colour shows (one flat colour on this look).
    EXPECT_EQ(Hex(RGB(156, 170, 193)), Hex(canvas.At(0, 12)));
    EXPECT_EQ(Hex(RGB(156, 170, 193)), Hex(canvas.At(40, 0)));
}

// At 192 dpi the 2008 and 2010 looks double their lengths: popup borders, separators and their
// highlight lines, the widening of a menu item's exclusion, the 2008 icon column's closing strips
// and the offset of the 2010 toolbar plate. The soft frame stays a pattern of single pixels.
TEST(VisualStudioThemes, LengthsScaleWithTheResolution)
{
    EnsureToolkitServices();
    ScopedDpi dpi(192);
    ThemeSeven vs2008;
    VistaAnswer answer(true);
    ThemeNine vs2010;
    TestBar popup(2, 5, 300, 200);
    EXPECT_EQ(CRect(8, 6, 8, 6), vs2008->GetCommandBarBorders(popup.bar));
    EXPECT_EQ(CRect(6, 6, 6, 6), vs2010->GetCommandBarBorders(popup.bar));

    CQTKControl* control = popup.Control(1, CRect(20, 80, 250, 120));
    control->RowRect = CRect(20, 80, 250, 120);
    CRect exclude = control->GetRect();
    vs2008->AdjustExcludeRect(exclude, control, FALSE);
    EXPECT_EQ(CRect(18, 80, 252, 120), exclude);

    {
        SCOPED_TRACE("2008 separators");
        const int start = 20 + vs2008->GetPopupBarGripperWidth(popup.bar) + 20 - 2;
        const COLORREF dark = vs2008->LookupColor(39), light = vs2008->LookupColor(20);
        DibCanvas canvas(300, 200, kBackdrop);
        vs2008->DrawCommandBarSeparator(CanvasDc(canvas), popup.bar, control, TRUE);
        EXPECT_EQ(Hex(dark), Hex(canvas.At(start, 76)));
        EXPECT_EQ(Hex(dark), Hex(canvas.At(251, 76)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(start, 77)));
        EXPECT_EQ(Hex(light), Hex(canvas.At(start, 78)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(start - 1, 76)));
        control->Wrap = TRUE;
        DibCanvas column(300, 200, kBackdrop);
        vs2008->DrawCommandBarSeparator(CanvasDc(column), popup.bar, control, TRUE);
        EXPECT_EQ(Hex(dark), Hex(column.At(16, 78)));
        EXPECT_EQ(Hex(dark), Hex(column.At(16, 121)));
        EXPECT_EQ(Hex(kBackdrop), Hex(column.At(17, 100)));
        EXPECT_EQ(Hex(light), Hex(column.At(18, 100)));
        control->Wrap = FALSE;
    }
    {
        SCOPED_TRACE("2010 separator");
        const int start = 20 + vs2010->GetPopupBarGripperWidth(popup.bar) + 20 - 2;
        DibCanvas canvas(300, 200, kBackdrop);
        vs2010->DrawCommandBarSeparator(CanvasDc(canvas), popup.bar, control, TRUE);
        EXPECT_EQ(Hex(RGB(190, 195, 203)), Hex(canvas.At(start, 76)));
        EXPECT_EQ(Hex(RGB(190, 195, 203)), Hex(canvas.At(251, 76)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(start, 78)));
    }
    {
        SCOPED_TRACE("2008 icon column");
        DibCanvas canvas(40, 30, kBackdrop);
        vs2008->FillPopupIconColumn(CanvasDc(canvas), 2, 0, 24, 30, FALSE);
        EXPECT_EQ(Hex(vs2008->LookupColor(39)), Hex(canvas.At(27, 10)));
        EXPECT_EQ(Hex(vs2008->LookupColor(20)), Hex(canvas.At(29, 10)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(30, 10)));
    }
    {
        SCOPED_TRACE("2010 toolbar plate");
        HWND area = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 52, nullptr, nullptr, nullptr, nullptr);
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 20, 0, 120, 52, area, nullptr, nullptr, nullptr);
        CQTKCommandBar* bar = new CQTKCommandBar();
        bar->Type = 1;
        bar->Position = 0;
        bar->Attach(window);
        DibCanvas canvas(120, 52, kBackdrop);
        vs2010->FillCommandBarEntry(CanvasDc(canvas), bar);
        bar->Detach();
        bar->InternalRelease();
        ::DestroyWindow(area);
        const COLORREF shadow = RGB(201, 210, 225), dock = RGB(156, 170, 193);
        // The plate starts four pixels in and two down.
        EXPECT_EQ(Hex(shadow), Hex(canvas.At(4, 26)));
        EXPECT_EQ(Hex(shadow), Hex(canvas.At(40, 2)));
        EXPECT_EQ(Hex(dock), Hex(canvas.At(2, 26)));
        EXPECT_EQ(Hex(dock), Hex(canvas.At(40, 1)));
    }
}
