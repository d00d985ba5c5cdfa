// The Office 2013 frame family: the "CommandBars.Frame" values with and without a style, the
// caption background and its line, the caption-button sets by state and backstage mode, the
// shadows, the accent colours of Windows 10 and 11 and of Visual Studio 2015 to 2022, the
// restore parts and brushes of Windows 10, the rounded frame of Windows 11, the fixed buttons and
// caption colours of Visual Studio 2012, and the creators in the creation table.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "tests/toolkit/tabs_frames/frame_shadow_fixture.h"
#include "tests/toolkit/tabs_frames/frame_theme_modern_fixture.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/static_extension.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"
#include "toolkit/tabs_frames/frame_theme_creators.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"
#include "toolkit/themes/frame_dwm_permission.h"
#include "toolkit/themes/frame_ribbon_factory.h"

using namespace frame_fixture;
using namespace modern_fixture;

namespace
{
// kNone is the all-ones COLORREF. The tests use it both as the value read back for an unset colour
// and as the value written to clear one, as with the button backgrounds and
// SetCustomAccentColor(kNone) below.
const COLORREF kNone = COLORREF(-1);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Every test leaves the toolkit's composition permission as it found it.
class Office2013Frame : public ::testing::Test
{
protected:
    // EnsureToolkitServices runs before FrameDwmAllowed is read, so the saved permission is the
    // one in force once services exist. TearDown writes it back after tests such as
    // ConstructionForbidsCompositedFrames change it.
    void SetUp() override
    {
        EnsureToolkitServices();
        m_dwmAllowed = CQTKPaintManager::FrameDwmAllowed();
    }
    // Besides the permission, TearDown clears the backstage query, so the AnswerBackstage hook
    // installed by the button-set test cannot reach a later test's drawing.
    void TearDown() override
    {
        QTKSetFrameDwmAllowed(m_dwmAllowed);
        QTKSetRibbonBackstageQuery(nullptr);
    }

    // Holds the permission read in SetUp; its FALSE start value is replaced before any test body
    // runs.
    BOOL m_dwmAllowed = FALSE;
};

// Stands for a ribbon bar in backstage mode: the ribbon library answers through the query.
CQTKRibbonBar* const kBackstageBar = reinterpret_cast<CQTKRibbonBar*>(0x1000);
// Has the shape of the ribbon backstage query. It answers TRUE only for the exact kBackstageBar
// address and ignores the int pointer, so nullptr or any other bar reads as not backstage.
BOOL AnswerBackstage(CQTKRibbonBar* pRibbonBar, int*)
{
    return pRibbonBar == kBackstageBar;
}

// Draws one caption button into a fresh 20x20 canvas prefilled with kCanvasFill and returns the
// pixel at kFillSpot. With MarkSets applied, that pixel's red channel less 100 gives the index of
// the colour set the theme chose. The DC is detached before return so the CDC destructor does not
// delete the canvas's handle.
COLORREF DrawnButtonFill(CQTKFrameThemeModernUI& theme, UINT id, BOOL selected, BOOL pressed, BOOL active,
                         CQTKRibbonBar* bar)
{
    DibCanvas canvas(20, 20, kCanvasFill);
    CDC dc;
    dc.Attach(canvas.dc());
    theme.DrawCaptionButtonEx(&dc, CRect(0, 0, 20, 20), id, selected, pressed, active, bar);
    dc.Detach();
    return canvas.At(kFillSpot.x, kFillSpot.y);
}

// Marks every set of the theme with its own fill, so the fill drawn names the set.
void MarkSets(CQTKFrameThemeOffice2013& theme)
{
    // The order of this array fixes each set's index and so its mark: index i gets RGB(100 + i, 0,
    // 0), so close pressed at index 7 fills with RGB(107, 0, 0). The 14 marks run from 100 to 113
    // and stay distinct.
    CQTKColorSetCaptionButton* sets[] = {
        &theme.m_csInactive,          &theme.m_csActive,         &theme.m_csHot,
        &theme.m_csPressed,           &theme.m_csCloseActive,    &theme.m_csCloseInactive,
        &theme.m_csCloseHot,          &theme.m_csClosePressed,   &theme.m_csBackstageCloseActive,
        &theme.m_csBackstageCloseInactive, &theme.m_csBackstageCaptionInactive, &theme.m_csBackstageCaptionActive,
        &theme.m_csBackstageCaptionHot, &theme.m_csBackstageCaptionPressed};
    for (int i = 0; i < (int)(sizeof(sets) / sizeof(sets[0])); ++i)
        sets[i]->m_clrFill.SetStandardValue(RGB(100 + i, 0, 0));
}

// A black or white text colour by the accent's luminance, independent of the toolkit's rule.
COLORREF ExpectedTextOn(COLORREF accent)
{
    // Integer luma with weights 299, 587 and 114 per thousand. For RGB(0x20, 0x40, 0x80) it gives
    // (9568 + 37568 + 14592) / 1000 = 61, so white text; for RGB(0xF0, 0xE0, 0xA0) it gives (71760
    // + 131488 + 18240) / 1000 = 221, so black.
    const int luminance = (GetRValue(accent) * 299 + GetGValue(accent) * 587 + GetBValue(accent) * 114) / 1000;
    // A luminance of exactly 128 still yields white; only values above it pick black.
    return luminance > 128 ? kBlack : kWhite;
}
}  // namespace

// ---- Office 2013 -----------------------------------------------------------------------------

TEST_F(Office2013Frame, TheFrameValuesHaveDefaultsAndComeFromTheStyle)
{
    // Each row pairs a reader with the value expected with no style loaded and with the
    // MODERN_OFFICE2013_INI style. The readers are capture-less lambdas, so they convert to the
    // plain function pointer.
    struct Row
    {
        const char* what;
        COLORREF (*read)(CQTKFrameThemeOffice2013&);
        COLORREF withoutIni;
        COLORREF withIni;
    };
    const Row rows[] = {
        {"active border", [](CQTKFrameThemeOffice2013& t) { return t.m_clrActiveBorder.GetEffective(); },
         RGB(43, 87, 154), RGB(0, 114, 198)},
        {"inactive border", [](CQTKFrameThemeOffice2013& t) { return t.m_clrInactiveBorder.GetEffective(); },
         RGB(131, 131, 131), RGB(150, 150, 150)},
        {"active caption text", [](CQTKFrameThemeOffice2013& t) { return t.GetFrameColor(QTKFrameCaptionTextActive); },
         RGB(68, 68, 68), RGB(40, 40, 40)},
        {"active title text follows it", [](CQTKFrameThemeOffice2013& t) { return t.GetFrameColor(QTKFrameTitleTextActive); },
         RGB(68, 68, 68), RGB(40, 40, 40)},
        {"inactive caption text",
         [](CQTKFrameThemeOffice2013& t) { return t.GetFrameColor(QTKFrameCaptionTextInactive); }, RGB(177, 177, 177),
         RGB(160, 160, 160)},
        {"caption border", [](CQTKFrameThemeOffice2013& t) { return t.m_clrCaptionBorder.GetEffective(); }, kWhite,
         RGB(220, 220, 220)},
        {"active caption", [](CQTKFrameThemeOffice2013& t) { return t.GetFrameColor(QTKFrameCaptionActive); }, kWhite,
         RGB(250, 250, 250)},
        {"backstage title text follows backstage text",
         [](CQTKFrameThemeOffice2013& t) { return t.GetFrameColor(QTKFrameBackstageTitleTextActive); }, RGB(68, 68, 68),
         RGB(250, 250, 250)},
        {"backstage inactive text",
         [](CQTKFrameThemeOffice2013& t) { return t.GetFrameColor(QTKFrameBackstageTextInactive); }, RGB(177, 177, 177),
         RGB(200, 200, 200)},
        {"hot fill", [](CQTKFrameThemeOffice2013& t) { return t.m_csHot.m_clrFill.GetEffective(); }, RGB(62, 109, 181),
         RGB(0, 90, 160)},
        {"active button background", [](CQTKFrameThemeOffice2013& t) { return t.m_csActive.m_clrBackground.GetEffective(); },
         kNone, kNone},
        {"close hot background",
         [](CQTKFrameThemeOffice2013& t) { return t.m_csCloseHot.m_clrBackground.GetEffective(); }, RGB(213, 225, 242),
         RGB(232, 17, 35)},
        {"close pressed fill", [](CQTKFrameThemeOffice2013& t) { return t.m_csClosePressed.m_clrFill.GetEffective(); },
         RGB(25, 71, 138), RGB(25, 71, 138)},
        {"backstage close inactive fill",
         [](CQTKFrameThemeOffice2013& t) { return t.m_csBackstageCloseInactive.m_clrFill.GetEffective(); }, kBlack,
         RGB(190, 190, 190)},
        {"backstage close inactive border, never read",
         [](CQTKFrameThemeOffice2013& t) { return t.m_csBackstageCloseInactive.m_clrBorder.GetEffective(); }, kNone,
         kNone},
        {"backstage caption hot background",
         [](CQTKFrameThemeOffice2013& t) { return t.m_csBackstageCaptionHot.m_clrBackground.GetEffective(); }, kBlack,
         RGB(60, 120, 200)},
    };
    // The same rows run twice. The theme is rebuilt inside the loop, so each pass reads metrics
    // refreshed under that pass's style; the nullptr style is checked through loaded() to be not
    // loaded.
    for (BOOL withIni : {FALSE, TRUE})
    {
        ScopedFrameStyle style(withIni ? L"MODERN_OFFICE2013_INI" : nullptr);
        ASSERT_EQ(withIni != FALSE, style.loaded());
        CQTKFrameThemeOffice2013 theme(nullptr);
        // RefreshMetrics fills the colours, caption height and font that are read below, so every
        // check comes after it.
        theme.RefreshMetrics();
        for (const Row& row : rows)
            EXPECT_EQ(withIni ? row.withIni : row.withoutIni, row.read(theme)) << row.what << (withIni ? " (ini)" : "");
        // The caption and font heights go through DpiScaleVertical, so at 100% scaling the caption
        // is expected to be 26 pixels without the style and 30 with it.
        EXPECT_EQ(DpiScaleVertical(withIni ? 30 : 26), theme.GetCaptionHeight());
        LOGFONTW lf = {};
        ASSERT_TRUE(::GetObjectW(theme.m_fntCaptionFont.m_hObject, sizeof(lf), &lf));
        // A negative lfHeight in a LOGFONT gives character height rather than cell height, so the
        // font is expected at -12 or -14 scaled pixels.
        EXPECT_EQ(-DpiScaleVertical(withIni ? 14 : 12), lf.lfHeight);
        EXPECT_STREQ(withIni ? L"Tahoma" : L"Segoe UI", lf.lfFaceName);
    }
}

// The permission is switched on first, so reading FALSE afterwards can only come from the theme's
// constructor; TearDown then restores the saved value.
TEST_F(Office2013Frame, ConstructionForbidsCompositedFrames)
{
    QTKSetFrameDwmAllowed(TRUE);
    CQTKFrameThemeOffice2013 theme(nullptr);
    EXPECT_FALSE(CQTKPaintManager::FrameDwmAllowed());
}

TEST_F(Office2013Frame, TheCaptionBackgroundEndsInTheCaptionBorderLine)
{
    // The caption active, caption inactive and caption border colours are distinct, so each probed
    // pixel shows which of them drew it.
    CQTKFrameThemeOffice2013 theme(nullptr);
    theme.m_clrFrame[QTKFrameCaptionActive].SetStandardValue(RGB(10, 20, 30));
    theme.m_clrFrame[QTKFrameCaptionInactive].SetStandardValue(RGB(40, 50, 60));
    theme.m_clrCaptionBorder.SetStandardValue(RGB(70, 80, 90));
    for (BOOL active : {TRUE, FALSE})
    {
        DibCanvas canvas(40, 20, kCanvasFill);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawCaptionBackground(&dc, CRect(0, 0, 40, 20), nullptr, active);
        dc.Detach();
        const COLORREF fill = active ? RGB(10, 20, 30) : RGB(40, 50, 60);
        EXPECT_EQ(fill, canvas.At(20, 0));
        // The fill must reach the last row above the line: with DpiScaleVertical(1) equal to 1,
        // that is row 18 of the 20-row rect. Row 19, at both the centre and the left edge, holds
        // the border colour, so the line spans the width.
        EXPECT_EQ(fill, canvas.At(20, 20 - DpiScaleVertical(1) - 1));
        EXPECT_EQ(RGB(70, 80, 90), canvas.At(20, 19));
        EXPECT_EQ(RGB(70, 80, 90), canvas.At(0, 19));
    }
}

TEST_F(Office2013Frame, EachButtonTakesItsSetByStateAndBackstageMode)
{
    // ReloadFrameParts(FALSE) runs before MarkSets, so the marks written afterwards are the values
    // in force when drawing.
    CQTKFrameThemeOffice2013 theme(nullptr);
    theme.ReloadFrameParts(FALSE);
    MarkSets(theme);
    // From here the backstage query answers through AnswerBackstage, so a row's backstage flag
    // only decides whether kBackstageBar or nullptr is passed.
    QTKSetRibbonBackstageQuery(&AnswerBackstage);
    // The set index of MarkSets: 0 inactive, 1 active, 2 hot, 3 pressed, 4 close active,
    // 5 close inactive, 6 close hot, 7 close pressed, 8 backstage close active, 9 backstage close
    // inactive, 10 backstage caption inactive, 11 backstage caption active, 12 backstage caption
    // hot, 13 backstage caption pressed.
    struct Row
    {
        const char* what;
        UINT id;
        BOOL selected, pressed, active, backstage;
        int set;
    };
    // Pressed and selected close buttons keep sets 7 and 6 in backstage mode, while the other
    // close states and every caption-button row switch to a backstage set. For example, an active
    // close goes from set 4 to 8 and an inactive minimize from 0 to 10. The pressed rows also set
    // selected, so pressed wins over selected.
    const Row rows[] = {
        {"close pressed", SC_CLOSE, TRUE, TRUE, TRUE, FALSE, 7},
        {"close pressed, backstage", SC_CLOSE, TRUE, TRUE, TRUE, TRUE, 7},
        {"close selected", SC_CLOSE, TRUE, FALSE, TRUE, FALSE, 6},
        {"close selected, backstage", SC_CLOSE, TRUE, FALSE, FALSE, TRUE, 6},
        {"close active", SC_CLOSE, FALSE, FALSE, TRUE, FALSE, 4},
        {"close active, backstage", SC_CLOSE, FALSE, FALSE, TRUE, TRUE, 8},
        {"close inactive", SC_CLOSE, FALSE, FALSE, FALSE, FALSE, 5},
        {"close inactive, backstage", SC_CLOSE, FALSE, FALSE, FALSE, TRUE, 9},
        {"minimize pressed", SC_MINIMIZE, TRUE, TRUE, TRUE, FALSE, 3},
        {"minimize pressed, backstage", SC_MINIMIZE, TRUE, TRUE, TRUE, TRUE, 13},
        {"maximize selected", SC_MAXIMIZE, TRUE, FALSE, TRUE, FALSE, 2},
        {"maximize selected, backstage", SC_MAXIMIZE, TRUE, FALSE, TRUE, TRUE, 12},
        {"restore active", SC_RESTORE, FALSE, FALSE, TRUE, FALSE, 1},
        {"restore active, backstage", SC_RESTORE, FALSE, FALSE, TRUE, TRUE, 11},
        {"minimize inactive", SC_MINIMIZE, FALSE, FALSE, FALSE, FALSE, 0},
        {"minimize inactive, backstage", SC_MINIMIZE, FALSE, FALSE, FALSE, TRUE, 10},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(RGB(100 + row.set, 0, 0), DrawnButtonFill(theme, row.id, row.selected, row.pressed, row.active,
                                                            row.backstage ? kBackstageBar : nullptr))
            << row.what;
    }
    // Without a ribbon bar there is no backstage, whatever the ribbon library answers.
    EXPECT_EQ(RGB(100 + 5, 0, 0), DrawnButtonFill(theme, SC_CLOSE, FALSE, FALSE, FALSE, nullptr));
}

TEST_F(Office2013Frame, TheShadowsAreMadeThroughTheShadowManager)
{
    ScopedFrameStyle style(L"MODERN_NATIVEWINDOWS10_INI");
    ASSERT_TRUE(style.loaded());
    // Each ShadowFrame below is built on this manager, so it must exist before the loop.
    CQTKFrameShadowManager* manager = FrameShadowManagerInstance();
    ASSERT_NE(nullptr, manager);
    struct Row
    {
        const char* what;
        std::unique_ptr<CQTKFramePaintManager> theme;
        COLORREF active;
        COLORREF inactive;  // kNone: the colour stays
        int radius;
        BOOL clip;
    };
    Row rows[4];
    // Radius is in unscaled pixels and clip is the expected GetClipToOwner. Only Windows 11 uses
    // radius 8 without clipping, and only Office 2013 has kNone as its inactive colour, keeping
    // black.
    rows[0] = {"Office 2013", std::make_unique<CQTKFrameThemeOffice2013>(nullptr), kBlack, kNone, 3, TRUE};
    rows[1] = {"Windows 10", std::make_unique<CQTKFrameThemeNativeWindows10>(nullptr), RGB(0, 100, 180),
               RGB(60, 60, 60), 3, TRUE};
    rows[2] = {"Windows 11", std::make_unique<CQTKFrameThemeNativeWindows11>(nullptr), RGB(0, 100, 180),
               RGB(60, 60, 60), 8, FALSE};
    rows[3] = {"Visual Studio 2012", std::make_unique<CQTKFrameThemeVisualStudio2012Dark>(nullptr), RGB(0, 122, 204),
               RGB(48, 48, 48), 3, TRUE};
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.theme->RefreshMetrics();
        // A fresh shadow frame per row gives each theme its own window, and DisableShadow at the
        // end of the iteration takes that window's shadow off the manager before the next row.
        shadow_tests::ShadowFrame frame(manager);
        CWnd* window = CWnd::FromHandle(frame.hwnd());
        CQTKFrameShadow* shadow = row.theme->CreateFrameShadow(window);
        ASSERT_NE(nullptr, shadow);
        // Every theme is expected to give a 5-pixel shadow at alpha 128 with no offset; only
        // colour, corner radius and clipping differ by row.
        EXPECT_EQ(row.active, shadow->GetColor());
        EXPECT_EQ(DpiScaleVertical(5), shadow->GetShadowSize());
        EXPECT_EQ(DpiScaleVertical(row.radius), shadow->GetCornerRadius());
        EXPECT_EQ(0, shadow->GetOffsetX());
        EXPECT_EQ(0, shadow->GetOffsetY());
        EXPECT_EQ(128, shadow->GetAlpha());
        EXPECT_EQ(row.clip, shadow->GetClipToOwner());
        // Deactivation then reactivation checks that the colour moves to the inactive value and
        // back again; for Office 2013 both reads are black.
        row.theme->OnFrameActivate(FALSE, window, shadow);
        EXPECT_EQ(row.inactive == kNone ? row.active : row.inactive, shadow->GetColor());
        row.theme->OnFrameActivate(TRUE, window, shadow);
        EXPECT_EQ(row.active, shadow->GetColor());
        manager->DisableShadow(frame.hwnd());
    }
}

// ---- Windows 10 ------------------------------------------------------------------------------

TEST_F(Office2013Frame, Windows10TakesTheAccentAndItsTextColour)
{
    // The two accents fall on either side of ExpectedTextOn's threshold (luminance 61 and 221), so
    // one pass expects white text and the other black.
    const COLORREF accents[] = {RGB(0x20, 0x40, 0x80), RGB(0xF0, 0xE0, 0xA0)};
    for (COLORREF accent : accents)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << accent);
        // Ambient slot 0 carries the accent. The assertion on AccentColorVariant(0) confirms the
        // value took before the theme is built and refreshed.
        AmbientScope ambient;
        ambient.Set(0, (long)accent);
        ASSERT_EQ(accent, AccentColorVariant(0));
        CQTKFrameThemeNativeWindows10 theme(nullptr);
        theme.RefreshMetrics();
        const COLORREF text = ExpectedTextOn(accent);
        // The accent colours the active border, the active caption and both active button
        // backgrounds. The luminance-chosen colour serves for caption text, backstage text and the
        // active button fills.
        EXPECT_EQ(accent, theme.m_clrActiveBorder.GetEffective());
        EXPECT_EQ(accent, theme.GetFrameColor(QTKFrameCaptionActive));
        EXPECT_EQ(accent, theme.m_csActive.m_clrBackground.GetEffective());
        EXPECT_EQ(accent, theme.m_csCloseActive.m_clrBackground.GetEffective());
        EXPECT_EQ(text, theme.GetFrameColor(QTKFrameCaptionTextActive));
        EXPECT_EQ(text, theme.GetFrameColor(QTKFrameBackstageTextActive));
        EXPECT_EQ(text, theme.m_csActive.m_clrFill.GetEffective());
        EXPECT_EQ(text, theme.m_csCloseActive.m_clrFill.GetEffective());
        // An explicit accent overrides the border only.
        theme.SetCustomAccentColor(RGB(9, 9, 9));
        // The getter returns the explicit value, but the active caption keeps the ambient accent
        // without a refresh, and custom colour 0 reads as kNone.
        EXPECT_EQ(RGB(9, 9, 9), theme.GetCustomAccentColor());
        EXPECT_EQ(accent, theme.GetFrameColor(QTKFrameCaptionActive));
        EXPECT_EQ(kNone, theme.GetCustomColor(0));
    }
}

TEST_F(Office2013Frame, Windows10PicksTheRestorePartByStateWithItsBrush)
{
    // The style and accent are set before the theme is built, so RefreshMetrics loads the frame
    // parts under them. m_bFramePartsLoaded is asserted before any drawing.
    ScopedFrameStyle style(L"MODERN_NATIVEWINDOWS10_INI");
    ASSERT_TRUE(style.loaded());
    AmbientScope ambient;
    ambient.Set(0, (long)RGB(0x30, 0x60, 0x90));
    CQTKFrameThemeNativeWindows10 theme(nullptr);
    theme.RefreshMetrics();
    ASSERT_TRUE(theme.m_bFramePartsLoaded);
    EXPECT_EQ(nullptr, theme.m_pButtonRestore->GetElement()) << "the generic restore part stays empty";
    // Unset backgrounds let each part's own colour show.
    for (CQTKColorSetCaptionButton* set : {&theme.m_csActive, &theme.m_csInactive, &theme.m_csHot, &theme.m_csPressed})
        set->m_clrBackground.SetStandardValue(kNone);
    struct Row
    {
        const char* what;
        BOOL selected, pressed, active;
        int entry;
        COLORREF brush;
    };
    // Each state draws its own part entry (11 pressed, 10 selected, 8 active, 9 inactive) and its
    // own brush. The active brush equals the ambient accent set above, RGB(0x30, 0x60, 0x90).
    const Row rows[] = {
        {"pressed", TRUE, TRUE, TRUE, 11, RGB(163, 189, 227)},
        {"selected", TRUE, FALSE, FALSE, 10, RGB(213, 225, 242)},
        {"active", FALSE, FALSE, TRUE, 8, RGB(0x30, 0x60, 0x90)},
        {"inactive", FALSE, FALSE, FALSE, 9, RGB(240, 240, 240)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        DibCanvas canvas(20, 20, kCanvasFill);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawCaptionButtonEx(&dc, CRect(0, 0, 20, 20), SC_RESTORE, row.selected, row.pressed, row.active, nullptr);
        dc.Detach();
        // kBackgroundSpot shows the chosen part's own colour, Part(0, entry), which shows only
        // because the set backgrounds were cleared; kBrushSpot shows the brush that part paints.
        EXPECT_EQ(Part(0, row.entry), canvas.At(kBackgroundSpot.x, kBackgroundSpot.y));
        EXPECT_EQ(row.brush, canvas.At(kBrushSpot.x, kBrushSpot.y)) << "the Theme.Colors.Frame brush";
    }
}

TEST_F(Office2013Frame, TheFrameBrushesResolveUnderTheContextsTheme)
{
    CQTKFrameThemeNativeWindows10 theme(nullptr);
    // Only the parts are loaded, with no RefreshMetrics, and the brush leaves are resolved through
    // the parts context's extension root.
    theme.ReloadFrameParts(FALSE);
    CQTKMarkupStaticExtension* root = theme.GetPartsContext()->GetExtensionRoot();
    const LPCWSTR leaves[] = {L"Theme.Colors.Frame.ButtonRestoreActiveBrush",
                              L"Theme.Colors.Frame.ButtonRestoreInactiveBrush",
                              L"Theme.Colors.Frame.ButtonRestoreHotBrush",
                              L"Theme.Colors.Frame.ButtonRestorePressedBrush"};
    // The colours follow the leaves' order. Active is the accent as read at run time, inactive is
    // white, and hot and pressed are the fixed blues of the selected and pressed rows in the
    // previous test.
    const COLORREF colours[] = {AccentColorVariant(0), kWhite, RGB(213, 225, 242), RGB(163, 189, 227)};
    for (int i = 0; i < 4; ++i)
    {
        // The test releases the resolved value after reading its colour; the cast brush is not
        // released separately.
        CQTKMarkupObject* value = root->ResolveValue(leaves[i]);
        CQTKMarkupSolidColorBrush* brush = MarkupTypeCast<CQTKMarkupSolidColorBrush>(value);
        ASSERT_NE(nullptr, brush) << i;
        EXPECT_EQ(colours[i], brush->GetColor()) << i;
        value->Release();
    }
}

TEST_F(Office2013Frame, AnAccentChangeReloadsThePartsAndRefreshesTheOwner)
{
    // Creators are registered before CreateTheme, and the dynamic_cast then confirms that the
    // owner's frame paint manager is the Windows 10 frame.
    QTKRegisterFrameThemeCreators();
    ScopedFrameStyle style(L"MODERN_NATIVEWINDOWS10_INI");
    AmbientScope ambient;
    ambient.Set(0, (long)RGB(0x10, 0x20, 0x30));
    CQTKPaintManager* owner = CQTKPaintManager::CreateTheme(ThemeNativeWindows10);
    ASSERT_NE(nullptr, owner);
    auto* frame = dynamic_cast<CQTKFrameThemeNativeWindows10*>(owner->m_pFramePaintManager);
    ASSERT_NE(nullptr, frame);
    frame->RefreshMetrics();
    ASSERT_TRUE(frame->m_bFramePartsLoaded);
    // The close part's element address serves as the marker for whether the parts were rebuilt.
    CQTKMarkupUIElement* before = frame->m_pButtonClose->GetElement();
    ASSERT_NE(nullptr, before);
    // Held, so that the reloaded part cannot be built in the memory the old one leaves.
    before->AddRef();
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), frame->GetFrameColor(QTKFrameCaptionActive));

    // Only ambient slot 0 changes, with no call on the theme. Both the close element and the
    // active caption colour are expected to change, so the accent change alone drives the reload
    // and the owner's refresh.
    ambient.Set(0, (long)RGB(0x70, 0x60, 0x50));
    EXPECT_NE(before, frame->m_pButtonClose->GetElement()) << "reloaded with force";
    before->Release();
    EXPECT_EQ(RGB(0x70, 0x60, 0x50), frame->GetFrameColor(QTKFrameCaptionActive)) << "the owner refreshed";
    // Another ambient value does nothing to the parts.
    CQTKMarkupUIElement* after = frame->m_pButtonClose->GetElement();
    // Slot 1 changes and the close element must stay the same pointer, so only the accent slot
    // triggers a reload.
    ambient.Set(1, (long)RGB(1, 1, 1));
    EXPECT_EQ(after, frame->m_pButtonClose->GetElement());
    // The owner from CreateTheme is released with InternalRelease; frame was reached through it
    // and is not used afterwards.
    owner->InternalRelease();
}

// ---- Windows 11 ------------------------------------------------------------------------------

TEST_F(Office2013Frame, Windows11RoundsTheFrameAtItsCorners)
{
    CQTKFrameThemeNativeWindows11 theme(nullptr);
    // The region is built for a 300 by 200 frame with no window; the test owns it and deletes it
    // at the end.
    HRGN region = theme.GetFrameRegion(nullptr, 300, 200);
    ASSERT_NE(nullptr, region);
    const int corner = theme.m_szCorner.cx;
    EXPECT_EQ(DpiScaleHorizontal(16), corner);
    // The four extreme corners fall in the rounded cut-outs. With a 16-pixel corner at 100%
    // scaling, (16, 16) and (283, 16) lie inside, as do the mid points of the top and left edges,
    // so only the corners are trimmed.
    const POINT outside[] = {{0, 0}, {299, 0}, {0, 199}, {299, 199}};
    for (const POINT& pt : outside)
        EXPECT_FALSE(::PtInRegion(region, pt.x, pt.y)) << pt.x << "," << pt.y;
    const POINT inside[] = {{corner, corner}, {299 - corner, corner}, {corner, 199 - corner}, {150, 0}, {0, 100}};
    for (const POINT& pt : inside)
        EXPECT_TRUE(::PtInRegion(region, pt.x, pt.y)) << pt.x << "," << pt.y;
    ::DeleteObject(region);
}

TEST_F(Office2013Frame, Windows11WidensAnMdiChildsCaptionFillButNotItsBorders)
{
    ScopedFrameStyle style(L"MODERN_NATIVEWINDOWS11_INI");
    // In accent mode the caption is filled with the accent while the top border part keeps the
    // caption colour as its background, so the two can be told apart.
    AmbientScope ambient;
    const COLORREF accent = RGB(0, 0, 200);
    ambient.Set(0, (long)accent);
    // Ambient slot 2 set to 1 turns accent mode on, as the accent-mode test below checks through
    // IsAccentMode.
    ambient.Set(2, 1);
    CQTKFrameThemeNativeWindows11 theme(nullptr);
    theme.RefreshMetrics();
    ASSERT_TRUE(theme.m_bFramePartsLoaded);
    // The active border and active caption get colours that differ from the accent and from each
    // other. This way a probe tells the accent fill, the border part and the caption-colour
    // background apart.
    theme.m_clrActiveBorder.SetStandardValue(RGB(200, 0, 0));
    theme.m_clrFrame[QTKFrameCaptionActive].SetStandardValue(RGB(0, 200, 200));
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    // The MDI row probes column cxFrame - 1; a value of at least 2 keeps that column right of
    // column 0, which the border draws in both rows.
    ASSERT_GE(cxFrame, 2) << "the widening is SM_CXFRAME - 1";
    struct Row
    {
        const char* what;
        DWORD exStyle;
        int side;
        COLORREF besideCaption;
    };
    const Row rows[] = {
        // The pixel just left of the caption: reached by the widened fill.
        {"MDI child", WS_EX_MDICHILD, cxFrame, accent},
        // The same pixel of a top-level frame is its border's edge.
        {"top-level frame", 0, 1, RGB(200, 0, 0)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        InsetFrame frame(300, 200, {row.side, 40, row.side, row.side}, WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(frame.hwnd());
        ::SetWindowLongW(frame.hwnd(), GWL_EXSTYLE, (LONG)row.exStyle);
        // ThemeHook binds the window to the theme, and m_bActive makes DrawFrame use the active
        // colours.
        ThemeHook hook(frame.hwnd(), &theme);
        hook.m_bActive = TRUE;
        DibCanvas canvas(300, 200, kCanvasFill);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawFrame(&dc, &hook);
        dc.Detach();
        // For the MDI child, column side - 1 = SM_CXFRAME - 1 is reached by the accent fill. For
        // the top-level row side is 1, so the same probe is column 0, the border's red edge.
        EXPECT_EQ(row.besideCaption, canvas.At(row.side - 1, 30));
        EXPECT_EQ(accent, canvas.At(150, 30)) << "the caption itself";
        // The left border below the rounding is drawn by its part.
        EXPECT_EQ(RGB(200, 0, 0), canvas.At(0, 100));
        // The window's very corner is outside both clips.
        EXPECT_EQ(kCanvasFill, canvas.At(0, 0));
    }
}

TEST_F(Office2013Frame, Windows11AccentModeDrawsActiveButtonsInTheAccentOnly)
{
    AmbientScope ambient;
    const COLORREF accent = RGB(0x10, 0x50, 0x90);
    ambient.Set(0, (long)accent);
    CQTKFrameThemeNativeWindows11 theme(nullptr);
    theme.RefreshMetrics();
    theme.m_csInactive.m_clrBackground.SetStandardValue(RGB(1, 100, 1));
    theme.m_csCloseInactive.m_clrBackground.SetStandardValue(RGB(2, 100, 2));
    // The helper draws an idle button, neither selected nor pressed, and reads kBackgroundSpot, so
    // only the active flag and accent mode decide the colour.
    auto background = [&](UINT id, BOOL active) {
        DibCanvas canvas(20, 20, kCanvasFill);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawCaptionButtonEx(&dc, CRect(0, 0, 20, 20), id, FALSE, FALSE, active, nullptr);
        dc.Detach();
        return canvas.At(kBackgroundSpot.x, kBackgroundSpot.y);
    };
    // Slot 2 toggles accent mode live on the same theme, with no refresh: set to 0, IsAccentMode
    // is FALSE and no active caption text colour is given; set to 1, it turns TRUE.
    ambient.Set(2, 0);
    EXPECT_FALSE(theme.IsAccentMode());
    EXPECT_EQ(kNone, theme.GetCaptionTextColor(TRUE));
    ambient.Set(2, 1);
    ASSERT_TRUE(theme.IsAccentMode());
    EXPECT_EQ(accent, background(SC_MINIMIZE, TRUE));
    EXPECT_EQ(accent, background(SC_CLOSE, TRUE));
    EXPECT_EQ(RGB(1, 100, 1), background(SC_MINIMIZE, FALSE)) << "an inactive window keeps the ordinary set";
    EXPECT_EQ(RGB(2, 100, 2), background(SC_CLOSE, FALSE));
    // In accent mode the active caption text is the black-or-white pick for the accent: (16*299 +
    // 80*587 + 144*114) / 1000 = 68, so white. Inactive stays kNone.
    EXPECT_EQ(ExpectedTextOn(accent), theme.GetCaptionTextColor(TRUE));
    EXPECT_EQ(kNone, theme.GetCaptionTextColor(FALSE));
    // The provider answers the active caption for colour 0 only.
    EXPECT_EQ(theme.GetFrameColor(QTKFrameCaptionActive), theme.GetCustomColor(0));
    EXPECT_EQ(kNone, theme.GetCustomColor(1));
}

// ---- Visual Studio 2015 to 2022 --------------------------------------------------------------

TEST_F(Office2013Frame, VisualStudioFollowsAmbientValueOneUntilAColourIsSet)
{
    AmbientScope ambient;
    // Ambient slot 1, not slot 0, feeds the Visual Studio accent. The second read follows the
    // change without a refresh, so GetCustomAccentColor reads it live.
    ambient.Set(1, (long)RGB(11, 22, 33));
    CQTKFrameThemeVisualStudio2015 theme(nullptr);
    theme.RefreshMetrics();
    EXPECT_EQ(RGB(11, 22, 33), theme.GetCustomAccentColor());
    ambient.Set(1, (long)RGB(44, 55, 66));
    EXPECT_EQ(RGB(44, 55, 66), theme.GetCustomAccentColor()) << "follows a change";

    // Once an explicit colour is set, a later slot 1 change followed by a refresh leaves it in
    // place.
    theme.SetCustomAccentColor(RGB(7, 7, 7));
    ambient.Set(1, (long)RGB(77, 88, 99));
    theme.RefreshMetrics();
    EXPECT_EQ(RGB(7, 7, 7), theme.GetCustomAccentColor()) << "an explicit colour stays";

    // kNone clears the explicit colour. Until the next RefreshMetrics the getter gives RGB(43, 87,
    // 154), the Office 2013 active border default; after the refresh it follows slot 1 again,
    // RGB(77, 88, 99).
    theme.SetCustomAccentColor(kNone);
    EXPECT_EQ(RGB(43, 87, 154), theme.GetCustomAccentColor()) << "the style's border until the next refresh";
    theme.RefreshMetrics();
    EXPECT_EQ(RGB(77, 88, 99), theme.GetCustomAccentColor());
}

TEST_F(Office2013Frame, AMaximisedMdiChildsTopBorderDependsOnTheTheme)
{
    struct Row
    {
        const char* what;
        std::unique_ptr<CQTKFrameThemeModernUI> theme;
        // Deltas are unscaled pixels added to an MDI child's top border. INT_MIN marks the Office
        // 2013 row, whose delta is SM_CYCAPTION less the theme's caption height: with a system
        // caption of 23 and a theme caption of 26, the top shrinks by 3.
        int delta;  // INT_MIN: grows by the system caption less the theme's
    };
    Row rows[6];
    rows[0] = {"Office 2013", std::make_unique<CQTKFrameThemeOffice2013>(nullptr), INT_MIN};
    rows[1] = {"Visual Studio 2015", std::make_unique<CQTKFrameThemeVisualStudio2015>(nullptr), -4};
    rows[2] = {"Visual Studio 2017", std::make_unique<CQTKFrameThemeVisualStudio2017>(nullptr), -4};
    rows[3] = {"Visual Studio 2019", std::make_unique<CQTKFrameThemeVisualStudio2019>(nullptr), -9};
    rows[4] = {"Visual Studio 2022", std::make_unique<CQTKFrameThemeVisualStudio2022>(nullptr), -9};
    rows[5] = {"Visual Studio 2012", std::make_unique<CQTKFrameThemeVisualStudio2012Light>(nullptr), -4};
    // One maximised window serves all six rows, and the WS_MAXIMIZE bit is also ORed into the
    // style after creation so the themes see it set.
    InsetFrame frame(300, 200, {4, 30, 4, 4}, WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
    ASSERT_TRUE(frame.hwnd());
    ::SetWindowLongW(frame.hwnd(), GWL_STYLE, ::GetWindowLongW(frame.hwnd(), GWL_STYLE) | WS_MAXIMIZE);
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.theme->RefreshMetrics();
        ThemeHook hook(frame.hwnd(), row.theme.get());
        ::SetWindowLongW(frame.hwnd(), GWL_EXSTYLE, 0);
        // The extended style is switched between the two reads on the same hook, so plain and
        // child differ only by WS_EX_MDICHILD. Left and bottom are expected equal; only the top
        // moves.
        const CRect plain = row.theme->GetFrameBorders(&hook);
        ::SetWindowLongW(frame.hwnd(), GWL_EXSTYLE, WS_EX_MDICHILD);
        const CRect child = row.theme->GetFrameBorders(&hook);
        const int delta = row.delta == INT_MIN ? ::GetSystemMetrics(SM_CYCAPTION) - row.theme->GetCaptionHeight()
                                               : DpiScaleVertical(row.delta);
        EXPECT_EQ(plain.top + delta, child.top);
        EXPECT_EQ(plain.left, child.left);
        EXPECT_EQ(plain.bottom, child.bottom);
    }
}

TEST_F(Office2013Frame, VisualStudioOutlinesAHotOrPressedButton)
{
    CQTKFrameThemeVisualStudio2015 theme(nullptr);
    theme.ReloadFrameParts(FALSE);
    // The hot and pressed borders are set after the parts load, so the drawn outlines take these
    // colours.
    theme.m_csHot.m_clrBorder.SetStandardValue(RGB(0, 200, 0));
    theme.m_csPressed.m_clrBorder.SetStandardValue(RGB(0, 0, 200));
    struct Row
    {
        const char* what;
        UINT id;
        BOOL selected, pressed;
        COLORREF line;  // kCanvasFill: no line
        BOOL rightLine;
    };
    // Selected alone counts as hot, and selected with pressed counts as pressed. Close gets no
    // right line, and an idle button is expected to show no hot outline at its left edge.
    const Row rows[] = {
        {"hot minimize", SC_MINIMIZE, TRUE, FALSE, RGB(0, 200, 0), TRUE},
        {"pressed maximize", SC_MAXIMIZE, TRUE, TRUE, RGB(0, 0, 200), TRUE},
        {"hot close", SC_CLOSE, TRUE, FALSE, RGB(0, 200, 0), FALSE},
        {"idle minimize", SC_MINIMIZE, FALSE, FALSE, kCanvasFill, FALSE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The button drawn into the middle of a larger canvas, so the lines' ends show.
        DibCanvas canvas(40, 40, kCanvasFill);
        CDC dc;
        dc.Attach(canvas.dc());
        // The button covers 10..29 of the 40x40 canvas. Column 10 is its left edge, row 29 its
        // bottom and column 29 its right, while (30, 29) lies just past the bottom-right and must
        // keep the canvas fill.
        theme.DrawCaptionButtonEx(&dc, CRect(10, 10, 30, 30), row.id, row.selected, row.pressed, TRUE, kBackstageBar);
        dc.Detach();
        if (row.line == kCanvasFill)
        {
            EXPECT_NE(RGB(0, 200, 0), canvas.At(10, 20));
            continue;
        }
        EXPECT_EQ(row.line, canvas.At(10, 20)) << "left";
        EXPECT_EQ(row.line, canvas.At(20, 29)) << "bottom";
        EXPECT_EQ(row.line, canvas.At(10, 10)) << "left line starts at the top";
        EXPECT_EQ(kCanvasFill, canvas.At(30, 29)) << "the bottom line ends before the right edge";
        if (row.rightLine)
            EXPECT_EQ(row.line, canvas.At(29, 20)) << "right";
        else
            EXPECT_NE(row.line, canvas.At(29, 20)) << "no right line on close";
    }
}

// ---- Visual Studio 2012 ----------------------------------------------------------------------

TEST_F(Office2013Frame, VisualStudio2012KeepsItsButtonsAndCaptionColours)
{
    ScopedFrameStyle style(L"MODERN_VISUALSTUDIO2012_INI");
    ASSERT_TRUE(style.loaded());
    // ScalePoint turns 34 by 26 into the fixed button size at the current DPI, 34 by 26 at 100%.
    const CSize fixed = DpiScalerInstance()->ScalePoint(SIZE{34, 26});
    CQTKFrameThemeVisualStudio2012Dark dark(nullptr);
    CQTKFrameThemeVisualStudio2012Light light(nullptr);
    // The dark and light classes are both checked through their shared
    // CQTKFrameThemeVisualStudio2012 base.
    for (CQTKFrameThemeVisualStudio2012* theme : {(CQTKFrameThemeVisualStudio2012*)&dark,
                                                  (CQTKFrameThemeVisualStudio2012*)&light})
    {
        theme->RefreshMetrics();
        // The ini's "CaptionButtonSize" is 50 x 40.
        EXPECT_EQ(fixed, theme->GetCaptionButtonSize(SC_CLOSE, nullptr));
        EXPECT_EQ(fixed, theme->GetDefaultCaptionButtonSize(0));
        // The icon margin is 12 scaled pixels on the left and right, and zero on the top and
        // bottom.
        EXPECT_EQ(CRect(DpiScaleHorizontal(12), 0, DpiScaleHorizontal(12), 0), theme->m_rcIconMargin);
        EXPECT_STREQ(L"QTK_IDR_VS2012_STYLE", theme->GetStyleResourceName());
    }
    // Dark uses one colour for both active and inactive captions, while light's active caption is
    // RGB(239, 239, 242).
    EXPECT_EQ(RGB(45, 45, 48), dark.GetFrameColor(QTKFrameCaptionActive));
    EXPECT_EQ(RGB(45, 45, 48), dark.GetFrameColor(QTKFrameCaptionInactive));
    EXPECT_EQ(RGB(239, 239, 242), light.GetFrameColor(QTKFrameCaptionActive));

    ScopedFrameStyle sections(L"MODERN_SECTIONS_INI");
    // LoadCaptionColors reloads the captions under the style now in scope: with
    // MODERN_SECTIONS_INI the dark theme gets RGB(66, 67, 68) active and RGB(76, 77, 78) inactive.
    dark.LoadCaptionColors(ResourceImagesInstance());
    EXPECT_EQ(RGB(66, 67, 68), dark.GetFrameColor(QTKFrameCaptionActive));
    EXPECT_EQ(RGB(76, 77, 78), dark.GetFrameColor(QTKFrameCaptionInactive));
    ScopedFrameStyle none(nullptr);
    // With the nullptr style in scope, the dark theme's active caption is expected to read
    // RGB(239, 239, 242), the same value the light theme shows above.
    dark.LoadCaptionColors(ResourceImagesInstance());
    EXPECT_EQ(RGB(239, 239, 242), dark.GetFrameColor(QTKFrameCaptionActive));
}

// ---- Creation table --------------------------------------------------------------------------

TEST_F(Office2013Frame, TheCreationTableMakesEveryFrameOfTheFamily)
{
    // Frames are created by class-name string once the creators are registered, and each
    // unique_ptr deletes its object at the end of its iteration.
    QTKRegisterFrameThemeCreators();
    struct Row
    {
        const char* name;
        bool (*is)(CQTKFramePaintManager*);
    };
    // The Office 2013 row uses dynamic_cast and so accepts a derived class. Every other row
    // demands that exact dynamic type through typeid.
    const Row rows[] = {
        {"CQTKFrameThemeOffice2013", [](CQTKFramePaintManager* p) { return dynamic_cast<CQTKFrameThemeOffice2013*>(p) != nullptr; }},
        {"CQTKFrameThemeNativeWindows10",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeNativeWindows10); }},
        {"CQTKFrameThemeNativeWindows11",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeNativeWindows11); }},
        {"CQTKFrameThemeVisualStudio2012Dark",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeVisualStudio2012Dark); }},
        {"CQTKFrameThemeVisualStudio2012Light",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeVisualStudio2012Light); }},
        {"CQTKFrameThemeVisualStudio2015",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeVisualStudio2015); }},
        {"CQTKFrameThemeVisualStudio2017",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeVisualStudio2017); }},
        {"CQTKFrameThemeVisualStudio2019",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeVisualStudio2019); }},
        {"CQTKFrameThemeVisualStudio2022",
         [](CQTKFramePaintManager* p) { return typeid(*p) == typeid(CQTKFrameThemeVisualStudio2022); }},
    };
    for (const Row& row : rows)
    {
        std::unique_ptr<CQTKFramePaintManager> made(QTKCreateFramePaintManager(row.name, nullptr));
        ASSERT_NE(nullptr, made) << row.name;
        EXPECT_TRUE(row.is(made.get())) << row.name;
        // They all keep the run-time class of the flat frame.
        EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CQTKFrameThemeModernUI))) << row.name;
        // IsKindOf and the class-name string show that each object reports CQTKFrameThemeModernUI
        // as its MFC run-time class, whatever C++ type the row's check found.
        EXPECT_STREQ("CQTKFrameThemeModernUI", made->GetRuntimeClass()->m_lpszClassName) << row.name;
    }
}
