// The resource look: every colour from the generated style (each key a colour of its own), the
// gradient look's derived colours without one, the workspace picture and gradient, and the shared
// image cache emptied when the look ends. On DIB sections.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "family_test_support.h"
#include "flat_themes_test_support.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/resource_theme.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Background of each canvas; a pixel still this colour was not painted.
const COLORREF kBackdrop = RGB(0, 128, 0);
// The value LookupColor gives for a colour slot the style left without a value, as the tests below
// expect.
const COLORREF kNone = COLORREF(-1);

typedef ThemeUnderTest<CQTKResourceTheme> ThemeFive;

// Joins section and key as section/key in narrow text, used only to label failing rows.
std::string Name(LPCWSTR section, LPCWSTR key)
{
    return std::string(AfxW2A(section).GetString()) + "/" + AfxW2A(key).GetString();
}
}  // namespace

TEST(ResourceTheme, WithoutAStyleItIsTheGradientLookWithDerivedColours)
{
    // The style is unloaded first, so the look must behave exactly like the gradient look
    // ThemeTwo(0), in every colour slot and in the state rectangles.
    UnloadFixtureStyle();
    ThemeFive pm;
    ThemeTwo gradient(0);
    EXPECT_EQ(5, pm->BaseTheme());
    EXPECT_TRUE(pm->IsExtendedStyle());
    EXPECT_FALSE(gradient->IsExtendedStyle());
    // The scheme flag stays 0 without a style; the styled test below expects 1.
    EXPECT_EQ(0u, pm->m_bSchemeColors);
    for (int i = 0; i < CQTKPaintManager::ColorCount; ++i)
        EXPECT_EQ(Hex(gradient->LookupColor(i)), Hex(pm->LookupColor(i))) << "colour " << i;
    // Bar types 0, 1 and 2, the last with position 5 as a menu row uses it, each drawn hot
    // (selected 1, enabled) by both looks; the centre and the left edge must match.
    for (int barType : {0, 1, 2}) {
        DibCanvas a(40, 30, kBackdrop), b(40, 30, kBackdrop);
        pm->DrawRectangle(CanvasDc(a), CRect(2, 2, 36, 26), 1, 0, TRUE, 0, FALSE, barType, barType == 2 ? 5 : 0);
        gradient->DrawRectangle(CanvasDc(b), CRect(2, 2, 36, 26), 1, 0, TRUE, 0, FALSE, barType,
                                barType == 2 ? 5 : 0);
        EXPECT_EQ(Hex(b.At(20, 14)), Hex(a.At(20, 14))) << "bar type " << barType;
        EXPECT_EQ(Hex(b.At(2, 14)), Hex(a.At(2, 14))) << "bar type " << barType;
    }
    // Without a style the workspace fill leaves the canvas as it was at the top, middle and
    // bottom.
    DibCanvas workspace(80, 60, kBackdrop);
    pm->FillWorkspace(CanvasDc(workspace), CRect(0, 0, 80, 60));
    for (int y : {0, 5, 30, 59})
        EXPECT_EQ(Hex(kBackdrop), Hex(workspace.At(40, y)));
    // The families are the resource variants.
    EXPECT_TRUE(pm->m_pGalleryPaintManager->IsKindOf(RUNTIME_CLASS(CQTKControlGalleryResourceTheme)));
    EXPECT_TRUE(pm->m_pStatusBarPaintManager->IsKindOf(RUNTIME_CLASS(CQTKStatusBarThemeResource)));
    EXPECT_TRUE(pm->m_pMessageBarPaintManager->IsKindOf(RUNTIME_CLASS(CQTKMessageBarThemeResource)));
    EXPECT_NE(nullptr, dynamic_cast<CQTKSliderResourceTheme*>(pm->m_pSliderPaintManager));
    EXPECT_NE(nullptr, dynamic_cast<CQTKProgressResourceTheme*>(pm->m_pProgressPaintManager));
    EXPECT_NE(nullptr, dynamic_cast<CQTKScrollBarThemeResource*>(pm->m_pScrollBarPaintManager));
}

TEST(ResourceTheme, EveryStyleKeyReachesItsColour)
{
    FixtureStyle style;
    ThemeFive pm;
    // t(index) and the light and dark helpers return readers that run only when a row is checked;
    // light and dark keep a reference to the gradient member of pm.
    auto t = [&pm](int index) { return [&pm, index] { return pm->LookupColor(index); }; };
    auto light = [](const CQTKPaintManagerColorGradient& g) { return [&g] { return g.clrLight.GetEffective(); }; };
    auto dark = [](const CQTKPaintManagerColorGradient& g) { return [&g] { return g.clrDark.GetEffective(); }; };
    struct Row
    {
        LPCWSTR section, key;
        std::function<COLORREF()> read;
    };
    // Some keys feed more than one place: DockBarFace is both ends of the dock bar gradient,
    // ToolbarFaceShadow both the toolbar shadow and slot 52, and the popuped light and dark keys
    // also fill the bubble gradient.
    const Row rows[] = {
        {L"StatusBar", L"StatusBarShadow", [&] { return pm->m_clrStatusBarShadow; }},
        {L"StatusBar", L"StatusBarFaceTopLight", light(pm->m_grcStatusBarTop)},
        {L"StatusBar", L"StatusBarFaceTopDark", dark(pm->m_grcStatusBarTop)},
        {L"StatusBar", L"StatusBarFaceBottomLight", light(pm->m_grcStatusBarBottom)},
        {L"StatusBar", L"StatusBarFaceBottomDark", dark(pm->m_grcStatusBarBottom)},
        {L"Toolbar", L"DockBarFace", light(pm->m_grcDockBar)},
        {L"Toolbar", L"DockBarFace", dark(pm->m_grcDockBar)},
        {L"Toolbar", L"ToolbarFaceLight", light(pm->m_grcToolbarFace)},
        {L"Toolbar", L"ToolbarFaceDark", dark(pm->m_grcToolbarFace)},
        {L"Toolbar", L"ToolbarFaceShadow", [&] { return pm->m_clrToolbarShadow.GetEffective(); }},
        {L"Toolbar", L"ToolbarFaceShadow", t(52)},
        {L"Toolbar", L"ControlToolbarExpandLight", light(pm->m_grcExpandButton)},
        {L"Toolbar", L"ControlToolbarExpandDark", dark(pm->m_grcExpandButton)},
        {L"Toolbar", L"ControlHighlightPopupedLight", light(pm->m_grcPopuped)},
        {L"Toolbar", L"ControlHighlightPopupedDark", dark(pm->m_grcPopuped)},
        {L"Toolbar", L"ControlHighlightPopupedLight", light(pm->m_grcBubble)},
        {L"Toolbar", L"ControlHighlightPopupedDark", dark(pm->m_grcBubble)},
        {L"Toolbar", L"MenuPopupGripperLight", light(pm->m_grcIconColumn)},
        {L"Toolbar", L"MenuPopupGripperDark", dark(pm->m_grcIconColumn)},
        {L"Toolbar", L"MenuPopupExpandedGripperLight", light(pm->m_grcExpandedIconColumn)},
        {L"Toolbar", L"MenuPopupExpandedGripperDark", dark(pm->m_grcExpandedIconColumn)},
        {L"Toolbar", L"MenuPopupTearOffGripper", [&] { return pm->m_clrTearOff.GetEffective(); }},
        {L"Toolbar", L"MenuBarText", [&] { return pm->m_clrMenuBarText; }},
        {L"Toolbar", L"MenuPopupBorder", t(43)},
        {L"Toolbar", L"ToolbarGripper", t(38)},
        {L"Window", L"WindowFrame", t(54)},
        {L"Toolbar", L"FloatingBarGripper", [&] { return pm->m_clrCaptionBackColor.GetEffective(); }},
        {L"Toolbar", L"FloatingBarGripperText", [&] { return pm->m_clrCaptionTextColor.GetEffective(); }},
        {L"Toolbar", L"FloatingBarBorder", t(61)},
        {L"Workspace", L"AppWorkspace", t(12)},
        {L"Window", L"ButtonFace", t(51)},
        {L"Toolbar", L"ToolbarFace", t(30)},
        {L"Toolbar", L"ToolbarSeparator", t(39)},
        {L"Toolbar", L"ControlDisabledIcon", t(40)},
        {L"Workspace", L"WorkspaceClientTop", [&] { return pm->m_clrWorkspaceTop; }},
        {L"Workspace", L"WorkspaceClientMiddle", [&] { return pm->m_clrWorkspaceMiddle; }},
        {L"Workspace", L"WorkspaceClientBottom", [&] { return pm->m_clrWorkspaceBottom; }},
        {L"Window", L"HighlightSelected", t(31)},
        {L"Window", L"HighlightSelectedBorder", t(32)},
        {L"Window", L"HighlightPressed", t(33)},
        {L"Window", L"HighlightPressedBorder", t(50)},
        {L"Window", L"HighlightChecked", t(36)},
        {L"Window", L"HighlightCheckedBorder", t(37)},
        {L"Window", L"HighlightSelectedLight", light(pm->m_grcHot)},
        {L"Window", L"HighlightSelectedDark", dark(pm->m_grcHot)},
        {L"Window", L"HighlightCheckedLight", light(pm->m_grcChecked)},
        {L"Window", L"HighlightCheckedDark", dark(pm->m_grcChecked)},
        {L"Window", L"HighlightPressedLight", light(pm->m_grcPressed)},
        {L"Window", L"HighlightPressedDark", dark(pm->m_grcPressed)},
        {L"Toolbar", L"ControlLabel", t(56)},
        {L"Toolbar", L"ControlEditBorder", t(53)},
        {L"Toolbar", L"ControlDisabledIconLight", light(pm->m_grcDisabledIconGradient)},
        {L"Toolbar", L"ControlDisabledIconDark", dark(pm->m_grcDisabledIconGradient)},
        {L"MessageBar", L"MessageBarLight", light(pm->m_grcMessageBar)},
        {L"MessageBar", L"MessageBarDark", dark(pm->m_grcMessageBar)},
        {L"MessageBar", L"MessageBarFrame", [&] { return pm->m_clrMessageBarFrame; }},
        {L"MessageBar", L"MessageBarText", [&] { return pm->m_clrMessageBarTextColor; }},
        {L"MessageBar", L"MessageBar", [&] { return pm->m_clrMessageBarFace; }},
    };
    // Each row compares the style's own value for the key with what the look holds, and names the
    // row on failure.
    for (const Row& row : rows)
        EXPECT_EQ(Hex(FixtureKeyColor(row.section, row.key)), Hex(row.read())) << Name(row.section, row.key);
    // The fixed values and the flags.
    EXPECT_EQ(Hex(RGB(246, 246, 246)), Hex(pm->LookupColor(41)));
    for (int index : {44, 45, 46, 47})
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(pm->LookupColor(index))) << "colour " << index;
    for (int index : {35, 58, 60})
        EXPECT_EQ(Hex(RGB(141, 141, 141)), Hex(pm->LookupColor(index))) << "colour " << index;
    // With a style the scheme flag turns on, the shadow is black, the toolbar gradient uses a
    // factor of 0.75, and the message bar is 30 high with 70 x 22 default buttons.
    EXPECT_EQ(1u, pm->m_bSchemeColors);
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(pm->m_pShadowManager->m_clrShadow));
    EXPECT_FLOAT_EQ(0.75f, pm->m_grcToolbarFace.m_fGradientFactor);
    EXPECT_EQ(30, pm->m_nMessageBarHeight);
    EXPECT_EQ(CSize(70, 22), pm->m_szMessageBarDefaultButton);
    // The menu bar's idle items take its own text colour; a hot one does not.
    EXPECT_EQ(Hex(FixtureKeyColor(L"Toolbar", L"MenuBarText")),
              Hex(pm->GetRectangleTextColor(0, 0, TRUE, 0, FALSE, 0, 0)));
    // Only the first argument differs between the two calls, so it alone moves the item off the
    // menu bar's text colour.
    EXPECT_NE(Hex(FixtureKeyColor(L"Toolbar", L"MenuBarText")),
              Hex(pm->GetRectangleTextColor(1, 0, TRUE, 0, FALSE, 0, 0)));
}

TEST(ResourceTheme, AnApplicationColourSurvivesTheStyle)
{
    FixtureStyle style;
    ThemeFive pm;
    // A custom value set by the application, followed by a refresh, still wins in LookupColor,
    // while the style's value lands in the standard value underneath.
    pm->ColorEntry(31).SetCustomValue(RGB(1, 2, 3));
    pm->RefreshMetrics();
    EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(pm->LookupColor(31)));
    EXPECT_EQ(Hex(FixtureKeyColor(L"Window", L"HighlightSelected")), Hex(pm->ColorEntry(31).m_clrStandardValue));
}

TEST(ResourceTheme, AMissingKeyLeavesNoColourAndTheStatesSkipIt)
{
    // This style lacks the selection keys, so slots 31 and 32 stay kNone.
    FixtureStyle style(L"RESOURCEGAP_INI");
    ThemeFive pm;
    EXPECT_EQ(kNone, pm->LookupColor(31));
    EXPECT_EQ(kNone, pm->LookupColor(32));
    // A hot menu row has neither fill nor frame.
    DibCanvas menu(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(menu), CRect(2, 2, 36, 26), 1, 0, TRUE, 0, FALSE, 2, 5);
    // The left edge, centre and right side of the row are checked against the backdrop.
    for (int x : {2, 20, 35})
        EXPECT_EQ(Hex(kBackdrop), Hex(menu.At(x, 14)));
    // A hot toolbar button keeps its gradient but has no frame.
    DibCanvas button(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(button), CRect(2, 2, 36, 26), 1, 0, TRUE, 0, FALSE, 1, 0);
    const COLORREF first = FixtureKeyColor(L"Window", L"HighlightSelectedLight");
    EXPECT_NE(Hex(kBackdrop), Hex(button.At(20, 14)));
    // Near the gradient's light end within 12: with no frame colour, the edge pixel shows the
    // gradient itself.
    EXPECT_TRUE(ColorNear(first, button.At(2, 3), 12)) << Hex(button.At(2, 3));
    // The pressed state still has its frame.
    DibCanvas pressed(40, 30, kBackdrop);
    // The second argument set to 1 selects the pressed state, whose border colour this style has,
    // and it is found at the left edge.
    pm->DrawRectangle(CanvasDc(pressed), CRect(2, 2, 36, 26), 1, 1, TRUE, 0, FALSE, 1, 0);
    EXPECT_EQ(Hex(FixtureKeyColor(L"Window", L"HighlightPressedBorder")), Hex(pressed.At(2, 14)));
}

// A popup paints its frame, separators, label rows, icon columns and tear-off strip in every
// state: where the style names no colour for them they keep the gradient look's derived colour
// rather than none (which would paint black), while a key the style has still applies.
TEST(ResourceTheme, MissingPopupKeysKeepTheGradientLooksDerivedColours)
{
    // Order matters: derived is built before the gap style is loaded, so it holds the values the
    // look derives without a style, and pm is built after.
    UnloadFixtureStyle();
    ThemeFive derived;
    FixtureStyle style(L"RESOURCEPOPUPGAP_INI");
    ThemeFive pm;
    // Slot 30 proves the style really loaded, so equality with derived below cannot come from an
    // unloaded style.
    ASSERT_EQ(Hex(FixtureKeyColor(L"Toolbar", L"ToolbarFace")), Hex(pm->LookupColor(30))) << "the style is loaded";
    // Slots 39, 43 and 56 are the separator, popup border and label colours of the earlier table;
    // each must have a value and must match the unstyled one.
    for (int index : {39, 43, 56}) {
        EXPECT_NE(Hex(kNone), Hex(pm->LookupColor(index))) << "colour " << index;
        EXPECT_EQ(Hex(derived->LookupColor(index)), Hex(pm->LookupColor(index))) << "colour " << index;
    }
    EXPECT_EQ(Hex(derived->m_clrTearOff.GetEffective()), Hex(pm->m_clrTearOff.GetEffective()));
    struct Column
    {
        const char* name;
        // A pointer to member picks the same gradient in both looks, read through ->* on each.
        CQTKPaintManagerColorGradient CQTKResourceTheme::*gradient;
    } columns[] = {
        {"icon column", &CQTKResourceTheme::m_grcIconColumn},
        {"expanded icon column", &CQTKResourceTheme::m_grcExpandedIconColumn},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.name);
        const CQTKPaintManagerColorGradient& kept = pm.get()->*c.gradient;
        const CQTKPaintManagerColorGradient& before = derived.get()->*c.gradient;
        EXPECT_NE(Hex(kNone), Hex(kept.clrLight.GetEffective()));
        EXPECT_EQ(Hex(before.clrLight.GetEffective()), Hex(kept.clrLight.GetEffective()));
        EXPECT_EQ(Hex(before.clrDark.GetEffective()), Hex(kept.clrDark.GetEffective()));
    }
}

TEST(ResourceTheme, SetResourceImagesRefreshesAtOnce)
{
    UnloadFixtureStyle();
    ThemeFive pm;
    const COLORREF derived = pm->LookupColor(31);
    // Loading a style through SetResourceImages changes slot 31 at once, without a separate
    // RefreshMetrics call.
    pm->SetResourceImages(::GetModuleHandleW(nullptr), L"FAMILY_INI");
    EXPECT_EQ(Hex(FixtureKeyColor(L"Window", L"HighlightSelected")), Hex(pm->LookupColor(31)));
    EXPECT_NE(Hex(derived), Hex(pm->LookupColor(31)));
    // The style set here is unloaded again, so it is not left in place for later tests.
    UnloadFixtureStyle();
}

TEST(ResourceTheme, WorkspaceShowsThePictureThenTheGradient)
{
    FixtureStyle style;
    ThemeFive pm;
    // Picture size and band colour come from the fixture image, so the checks follow whatever size
    // it has.
    const SIZE picture = FixturePartSize(L"WORKSPACETOPLEFT");
    DibCanvas canvas(100, 12 + 90, kBackdrop);
    pm->FillWorkspace(CanvasDc(canvas), CRect(0, 0, 100, 12 + 90));
    const COLORREF band = FixtureImageColor(L"WORKSPACETOPLEFT", 0);
    EXPECT_EQ(Hex(band), Hex(canvas.At(10, 6)));
    // The picture is never wider than itself; beside it the band is left as it was.
    EXPECT_EQ(Hex(band), Hex(canvas.At(picture.cx - 1, 6)));
    // Twenty pixels right of the picture, still on its rows, the canvas keeps its backdrop.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(picture.cx + 20, 6)));
    // Two thirds down from the top colour to the middle one, then on to the bottom one.
    EXPECT_TRUE(ColorNear(pm->m_clrWorkspaceTop, canvas.At(50, picture.cy), 4)) << Hex(canvas.At(50, picture.cy));
    EXPECT_TRUE(ColorNear(pm->m_clrWorkspaceMiddle, canvas.At(50, picture.cy + 60), 4))
        << Hex(canvas.At(50, picture.cy + 60));
    EXPECT_TRUE(ColorNear(pm->m_clrWorkspaceBottom, canvas.At(50, picture.cy + 89), 6))
        << Hex(canvas.At(50, picture.cy + 89));
}

TEST(ResourceTheme, TheWorkspaceLeavesTheExclusionRectangleAlone)
{
    FixtureStyle style;
    ThemeFive pm;
    const SIZE picture = FixturePartSize(L"WORKSPACETOPLEFT");
    const int height = picture.cy + 90;
    const COLORREF band = FixtureImageColor(L"WORKSPACETOPLEFT", 0);
    // One hole over the picture, one over the gradient; the clip is given back afterwards.
    const CRect overPicture(2, 1, 8, picture.cy - 1), overGradient(40, picture.cy + 20, 70, picture.cy + 50);
    for (const CRect& hole : {overPicture, overGradient}) {
        DibCanvas canvas(100, height, kBackdrop);
        CDC* dc = CanvasDc(canvas);
        pm->FillWorkspace(dc, CRect(0, 0, 100, height), hole);
        // The top-left corner, bottom-right pixel and centre of the hole keep the backdrop.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(hole.left, hole.top)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(hole.right - 1, hole.bottom - 1)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(hole.CenterPoint().x, hole.CenterPoint().y)));
        EXPECT_EQ(Hex(band), Hex(canvas.At(picture.cx - 1, 0))) << "outside the hole the picture shows";
        EXPECT_TRUE(ColorNear(pm->m_clrWorkspaceBottom, canvas.At(50, height - 1), 6)) << Hex(canvas.At(50, height - 1));
        // GetClipRgn returns 0 when the DC has no clip region, so FillWorkspace must restore the
        // DC's clipping after excluding the hole.
        HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(0, ::GetClipRgn(canvas.dc(), clip)) << "no clip region is left behind";
        ::DeleteObject(clip);
    }
}

TEST(ResourceTheme, DestroyingTheLookEmptiesTheSharedImageCache)
{
    FixtureStyle style;
    CQTKResourceImages* images = ResourceImagesInstance();
    CQTKResourceImage* before = images->FindOrLoadImage(L"WORKSPACETOPLEFT");
    ASSERT_NE(nullptr, before);
    // A second lookup returns the same object, so the image is cached.
    ASSERT_EQ(before, images->FindOrLoadImage(L"WORKSPACETOPLEFT"));
    // The extra reference keeps the old image alive, so the pointer stays valid for the release
    // below and its memory cannot be reused by the next load, which would make the comparison
    // meaningless.
    before->InternalAddRef();
    {
        // Building and destroying the look is enough to empty the shared cache.
        ThemeFive pm;
    }
    CQTKResourceImage* after = images->FindOrLoadImage(L"WORKSPACETOPLEFT");
    // A new object shows that the cache was emptied and the image was loaded again.
    EXPECT_NE(before, after);
    before->InternalRelease();
}
