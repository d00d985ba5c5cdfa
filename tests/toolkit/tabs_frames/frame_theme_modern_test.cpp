// The flat frame theme's own behaviour, with the fixture archives whose parts paint their own
// colours: borders and region, which part each border kind takes and how it is coloured, the
// colour set of each caption-button state and what each named shape takes from it, loading and
// reloading the parts (module order, missing and broken archives), and the refresh from the
// "Frame" sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/winapp.h"
#include "tests/toolkit/tabs_frames/frame_theme_modern_fixture.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/layout_panels.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/shapes.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"

using namespace frame_fixture;
using namespace modern_fixture;

namespace
{
// The flat frame on a style resource of the test's choice, counting the loads that reach it.
class TestModernTheme : public CQTKFrameThemeModernUI
{
public:
    // Passes a null owner to the base and keeps the style name that GetStyleResourceName hands to
    // the loader, so a test can point the theme at a missing or broken resource.
    explicit TestModernTheme(LPCWSTR lpszStyle = L"XAML_STYLE") : CQTKFrameThemeModernUI(nullptr), m_style(lpszStyle) {}
    LPCWSTR GetStyleResourceName() override { return m_style; }
    // Counts each call that reaches the loader before it delegates, so a test can tell a real load
    // from a skipped one.
    void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) override
    {
        ++m_loads;
        CQTKFrameThemeModernUI::LoadFrameParts(pZip, pContext);
    }
    LPCWSTR m_style;
    // RefreshMetrics and ReloadFrameParts raise this only when they actually reach LoadFrameParts.
    int m_loads = 0;
};

class ModernFrame : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

// Every part of the theme, in the order of the fixture's entries.
std::vector<CQTKColoredMarkupThemePart*> AllParts(const CQTKFrameThemeModernUI& theme)
{
    // The order matches the fixture's entries 0 to 7, so index i renders Part(0, i) when loaded
    // from the executable's archive.
    return {theme.m_pBorderLeft,     theme.m_pBorderTop,      theme.m_pBorderRight,   theme.m_pBorderBottom,
            theme.m_pButtonMinimize, theme.m_pButtonMaximize, theme.m_pButtonRestore, theme.m_pButtonClose};
}

// Builds a caption-button colour set from standard values; a -1 passed here stays an unset colour,
// which the unset-background test relies on.
CQTKColorSetCaptionButton MakeSet(COLORREF back, COLORREF border, COLORREF fill)
{
    CQTKColorSetCaptionButton set;
    set.m_clrBackground.SetStandardValue(back);
    set.m_clrBorder.SetStandardValue(border);
    set.m_clrFill.SetStandardValue(fill);
    return set;
}
}  // namespace

// ---- Markup elements the themes rely on ------------------------------------------------------

TEST_F(ModernFrame, TheElementTypesTakeThePropertiesTheThemesSet)
{
    TestModernTheme theme;
    // On a fresh theme, a non-forced reload performs the first load.
    theme.ReloadFrameParts(FALSE);
    CQTKMarkupUIElement* root = theme.m_pButtonClose->GetElement();
    ASSERT_NE(nullptr, root);
    // Border: Background and BorderBrush take brushes, null clears the local value.
    CQTKMarkupBorder* border = MarkupTypeCast<CQTKMarkupBorder>(root->FindByName(L"Border"));
    ASSERT_NE(nullptr, border);
    border->SetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(RGB(9, 8, 7)));
    CQTKMarkupSolidColorBrush* back =
        MarkupTypeCast<CQTKMarkupSolidColorBrush>(border->GetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(RGB(9, 8, 7), back->GetColor());
    // Setting null removes the local value, so the getter then returns null rather than a brush.
    border->SetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty, nullptr);
    EXPECT_EQ(nullptr, border->GetPropertyValue(CQTKMarkupBorder::m_pBackgroundProperty));

    // Canvas: its children are walked through the child collection; every one is a Shape.
    CQTKMarkupCanvas* canvas = MarkupTypeCast<CQTKMarkupCanvas>(root->FindByName(L"Canvas"));
    ASSERT_NE(nullptr, canvas);
    ASSERT_NE(nullptr, canvas->GetChildren());
    std::wstring names;
    // The fixture's canvas holds four shapes in document order; each name is followed by a space
    // so that one comparison covers them all.
    for (int i = 0; i < canvas->GetChildren()->GetCount(); ++i)
    {
        CQTKMarkupShape* shape = MarkupTypeCast<CQTKMarkupShape>(canvas->GetChildren()->GetItem(i));
        ASSERT_NE(nullptr, shape) << i;
        names += std::wstring(shape->GetName()) + L" ";
    }
    EXPECT_EQ(L"Outline Stroke fill Other ", names);
    // A Border is not a Canvas nor a Shape.
    EXPECT_EQ(nullptr, MarkupTypeCast<CQTKMarkupCanvas>(static_cast<CQTKMarkupObject*>(border)));
    EXPECT_EQ(nullptr, MarkupTypeCast<CQTKMarkupShape>(static_cast<CQTKMarkupObject*>(border)));
}

TEST_F(ModernFrame, ATextBlockTakesTextFontAndForeground)
{
    // Built on its own rather than taken from a part, and released at the end.
    CQTKMarkupTextBlock* text = new CQTKMarkupTextBlock();
    text->SetPropertyValue(CQTKMarkupTextBlock::m_pTextProperty, CQTKMarkupString::CreateValue(L"Caption"));
    text->SetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty, CQTKMarkupString::CreateValue(L"Tahoma"));
    text->SetPropertyValue(CQTKMarkupTextElement::m_pFontSizeProperty, new CQTKMarkupInt(17));
    text->SetPropertyValue(CQTKMarkupTextElement::m_pForegroundProperty, new CQTKMarkupSolidColorBrush(RGB(3, 4, 5)));
    CQTKMarkupString* value =
        MarkupTypeCast<CQTKMarkupString>(text->GetPropertyValue(CQTKMarkupTextBlock::m_pTextProperty));
    ASSERT_NE(nullptr, value);
    EXPECT_STREQ(L"Caption", value->GetText());
    CQTKMarkupString* face =
        MarkupTypeCast<CQTKMarkupString>(text->GetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty));
    ASSERT_NE(nullptr, face);
    EXPECT_STREQ(L"Tahoma", face->GetText());
    // FontSize is an integer property.
    CQTKMarkupInt* size =
        MarkupTypeCast<CQTKMarkupInt>(text->GetPropertyValue(CQTKMarkupTextElement::m_pFontSizeProperty));
    ASSERT_NE(nullptr, size);
    // The property keeps the raw value 17 as it was set.
    EXPECT_EQ(17, size->m_nValue);
    CQTKMarkupSolidColorBrush* fore = MarkupTypeCast<CQTKMarkupSolidColorBrush>(
        text->GetPropertyValue(CQTKMarkupTextElement::m_pForegroundProperty));
    ASSERT_NE(nullptr, fore);
    EXPECT_EQ(RGB(3, 4, 5), fore->GetColor());
    text->Release();
}

// ---- Borders and region ----------------------------------------------------------------------

TEST_F(ModernFrame, BordersAreOnePixelExceptForMdiChildrenAndTheSystemsCases)
{
    // No parts are loaded: the borders and the region depend only on the window's styles and the
    // hook.
    TestModernTheme theme;
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    const int cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    struct Row
    {
        const char* what;
        DWORD style;
        DWORD exStyle;
        CRect expected;
    };
    // Top-level frames and popups without a caption get one pixel on each side. MDI children get
    // the system's sizing frame, with a DPI-scaled one-pixel top only when they carry a caption or
    // a dialog frame.
    const Row rows[] = {
        {"top-level frame", WS_OVERLAPPEDWINDOW, 0, CRect(1, 1, 1, 1)},
        {"popup without a caption", WS_POPUP | WS_THICKFRAME, 0, CRect(1, 1, 1, 1)},
        {"MDI child with a caption", WS_OVERLAPPEDWINDOW, WS_EX_MDICHILD,
         CRect(cxFrame, DpiScaleVertical(1), cxFrame, cyFrame)},
        {"MDI child with a dialog frame only", WS_POPUP | WS_DLGFRAME, WS_EX_MDICHILD,
         CRect(cxFrame, DpiScaleVertical(1), cxFrame, cyFrame)},
        {"MDI child without a caption", WS_POPUP | WS_THICKFRAME, WS_EX_MDICHILD, CRect(cxFrame, cyFrame, cxFrame, cyFrame)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        InsetFrame frame(300, 200, {4, 30, 4, 4}, row.style);
        ASSERT_TRUE(frame.hwnd());
        ::SetWindowLongW(frame.hwnd(), GWL_EXSTYLE, (LONG)row.exStyle);
        ThemeHook hook(frame.hwnd(), &theme);
        EXPECT_EQ(row.expected, theme.GetFrameBorders(&hook));
        // The region is always one rectangle covering the whole 300 x 200 window.
        HRGN region = theme.GetFrameRegion(&hook, 300, 200);
        ASSERT_NE(nullptr, region);
        CRect box;
        EXPECT_EQ(SIMPLEREGION, ::GetRgnBox(region, &box));
        EXPECT_EQ(CRect(0, 0, 300, 200), box);
        ::DeleteObject(region);
    }

    // A maximised or composited frame keeps the system's frame.
    InsetFrame frame(300, 200, {4, 30, 4, 4}, WS_POPUP | WS_BORDER);
    ThemeHook hook(frame.hwnd(), &theme);
    CRect grown(0, 0, 0, 0);
    ::AdjustWindowRectEx(&grown, (DWORD)::GetWindowLongW(frame.hwnd(), GWL_STYLE), FALSE, 0);
    // The system frame is the left inset that AdjustWindowRectEx adds for this style, applied to
    // all four sides; an inset of 1 gives CRect(1, 1, 1, 1).
    const CRect system(-grown.left, -grown.left, -grown.left, -grown.left);
    // With DWM on for the hook, the theme returns the system frame instead of its one-pixel
    // border.
    hook.m_bDwmEnabled = TRUE;
    EXPECT_EQ(system, theme.GetFrameBorders(&hook));
    hook.m_bDwmEnabled = FALSE;
    ::SetWindowLongW(frame.hwnd(), GWL_STYLE, ::GetWindowLongW(frame.hwnd(), GWL_STYLE) | WS_MAXIMIZE);
    EXPECT_EQ(system, theme.GetFrameBorders(&hook));
}

// ---- Border parts ----------------------------------------------------------------------------

TEST_F(ModernFrame, EachBorderKindTakesItsPartColouredByActivation)
{
    TestModernTheme theme;
    theme.ReloadFrameParts(FALSE);
    // Four distinct colours show whether each part took the active or inactive border colour and
    // caption colour.
    theme.m_clrActiveBorder.SetStandardValue(RGB(200, 0, 0));
    theme.m_clrInactiveBorder.SetStandardValue(RGB(0, 200, 0));
    theme.m_clrFrame[QTKFrameCaptionActive].SetStandardValue(RGB(0, 0, 200));
    theme.m_clrFrame[QTKFrameCaptionInactive].SetStandardValue(RGB(200, 200, 0));
    struct Row
    {
        int kind;
        CQTKModernUIFrameBorder* part;
    };
    // The left and right caption kinds share the plain side parts; GetFramePart returns the
    // theme's own part object.
    const Row rows[] = {
        {CQTKRibbonMarkupFrameTheme::FramePartTop, theme.m_pBorderTop},
        {CQTKRibbonMarkupFrameTheme::FramePartLeft, theme.m_pBorderLeft},
        {CQTKRibbonMarkupFrameTheme::FramePartLeftCaption, theme.m_pBorderLeft},
        {CQTKRibbonMarkupFrameTheme::FramePartRight, theme.m_pBorderRight},
        {CQTKRibbonMarkupFrameTheme::FramePartRightCaption, theme.m_pBorderRight},
        {CQTKRibbonMarkupFrameTheme::FramePartBottom, theme.m_pBorderBottom},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        for (BOOL active : {TRUE, FALSE})
        {
            CQTKMarkupThemePart* part = theme.GetFramePart(row.kind, active);
            ASSERT_EQ(row.part, part);
            Rendered pixels(part, 10, 10);
            // Column 0 of a 10 x 10 render is the part's edge, in the border colour; the centre
            // (5, 5) takes the caption colour of the same activation.
            EXPECT_EQ(active ? RGB(200, 0, 0) : RGB(0, 200, 0), pixels.At(0, 5)) << "edge";
            EXPECT_EQ(active ? RGB(0, 0, 200) : RGB(200, 200, 0), pixels.At(5, 5)) << "inside";
        }
    }
    // Kinds outside the six listed, here 6 and -1, return no part.
    EXPECT_EQ(nullptr, theme.GetFramePart(6, TRUE));
    EXPECT_EQ(nullptr, theme.GetFramePart(-1, FALSE));
}

TEST_F(ModernFrame, AnUnsetColourPaintsOpaqueWhite)
{
    TestModernTheme theme;
    theme.ReloadFrameParts(FALSE);
    // Nothing set at all: both brushes are made from -1.
    Rendered pixels(theme.GetFramePart(CQTKRibbonMarkupFrameTheme::FramePartTop, TRUE), 10, 10);
    EXPECT_EQ(RGB(255, 255, 255), pixels.At(0, 5));
    EXPECT_EQ(RGB(255, 255, 255), pixels.At(5, 5));
}

// ---- Caption buttons -------------------------------------------------------------------------

TEST_F(ModernFrame, EachButtonStateTakesItsColourSet)
{
    TestModernTheme theme;
    theme.ReloadFrameParts(FALSE);
    // Set n has background 10n, border 10n + 1 and fill 10n + 2 in red, so a single reading
    // identifies the set.
    theme.m_csInactive = MakeSet(RGB(10, 0, 0), RGB(11, 0, 0), RGB(12, 0, 0));
    theme.m_csActive = MakeSet(RGB(20, 0, 0), RGB(21, 0, 0), RGB(22, 0, 0));
    theme.m_csHot = MakeSet(RGB(30, 0, 0), RGB(31, 0, 0), RGB(32, 0, 0));
    theme.m_csPressed = MakeSet(RGB(40, 0, 0), RGB(41, 0, 0), RGB(42, 0, 0));
    struct Row
    {
        const char* what;
        BOOL selected, pressed, active;
        int set;  // 1 inactive, 2 active, 3 hot, 4 pressed
    };
    // Pressed wins over every other flag, and selected wins over activation even in an inactive
    // window. Only a button that is neither pressed nor selected depends on activation.
    const Row rows[] = {
        {"pressed and selected", TRUE, TRUE, TRUE, 4},
        {"pressed in an inactive window", FALSE, TRUE, FALSE, 4},
        {"selected in an inactive window", TRUE, FALSE, FALSE, 3},
        {"selected", TRUE, FALSE, TRUE, 3},
        {"active", FALSE, FALSE, TRUE, 2},
        {"inactive", FALSE, FALSE, FALSE, 1},
    };
    const UINT commands[] = {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE};
    for (const Row& row : rows)
    {
        for (UINT id : commands)
        {
            SCOPED_TRACE(::testing::Message() << row.what << ", command " << std::hex << id);
            DibCanvas canvas(20, 20, kCanvasFill);
            CDC dc;
            dc.Attach(canvas.dc());
            theme.DrawCaptionButtonEx(&dc, CRect(0, 0, 20, 20), id, row.selected, row.pressed, row.active, nullptr);
            dc.Detach();
            // For the hot set 3, the background reads RGB(30, 0, 0), the outline RGB(31, 0, 0) and
            // the fill RGB(32, 0, 0), at the fixture's fixed spots.
            EXPECT_EQ(RGB(10 * row.set, 0, 0), canvas.At(kBackgroundSpot.x, kBackgroundSpot.y));
            EXPECT_EQ(RGB(10 * row.set + 1, 0, 0), canvas.At(kOutlineSpot.x, kOutlineSpot.y));
            EXPECT_EQ(RGB(10 * row.set + 2, 0, 0), canvas.At(kFillSpot.x, kFillSpot.y));
        }
    }
    // Another command draws nothing.
    DibCanvas canvas(20, 20, kCanvasFill);
    CDC dc;
    dc.Attach(canvas.dc());
    // SC_CONTEXTHELP has no part, so the canvas keeps its fill.
    theme.DrawCaptionButtonEx(&dc, CRect(0, 0, 20, 20), SC_CONTEXTHELP, FALSE, FALSE, TRUE, nullptr);
    dc.Detach();
    EXPECT_EQ(kCanvasFill, canvas.At(kBackgroundSpot.x, kBackgroundSpot.y));
}

TEST_F(ModernFrame, NamedShapesTakeTheirColoursAndOthersKeepTheirs)
{
    TestModernTheme theme;
    theme.ReloadFrameParts(FALSE);
    CQTKModernUIFrameCaptionButton* part = theme.m_pButtonMaximize;
    // Entry 5 of archive 0 is the maximize button's own colour: RGB(20 + 30, 230 - 35, 40 + 45) =
    // RGB(50, 195, 85).
    const COLORREF own = Part(0, 5);
    {
        Rendered before(part);
        EXPECT_EQ(own, before.At(kOutlineSpot));
        EXPECT_EQ(own, before.At(kFillSpot));
        EXPECT_EQ(kOther, before.At(kOtherSpot));
    }
    // The background goes to the element named Border, the border colour to Outline, and the fill
    // colour to Stroke and to fill; a shape of any other name keeps its colour.
    part->SetCaptionButtonColors(MakeSet(RGB(50, 60, 70), RGB(80, 90, 100), RGB(110, 120, 130)));
    Rendered after(part);
    EXPECT_EQ(RGB(50, 60, 70), after.At(kBackgroundSpot)) << "Border background";
    EXPECT_EQ(RGB(80, 90, 100), after.At(kOutlineSpot)) << "Outline takes the border colour";
    EXPECT_EQ(RGB(110, 120, 130), after.At(kStrokeSpot)) << "Stroke takes the fill colour";
    EXPECT_EQ(RGB(110, 120, 130), after.At(kFillSpot)) << "fill, in lower case, takes the fill colour";
    EXPECT_EQ(kOther, after.At(kOtherSpot)) << "a shape of another name";
    // The fill also became the stroke of "fill": its square grew by the stroke's half width.
    CQTKMarkupShape* fill = MarkupTypeCast<CQTKMarkupShape>(part->GetElement()->FindByName(L"fill"));
    ASSERT_NE(nullptr, fill);
    CQTKMarkupSolidColorBrush* stroke =
        MarkupTypeCast<CQTKMarkupSolidColorBrush>(fill->GetPropertyValue(CQTKMarkupShape::m_pStrokeProperty));
    ASSERT_NE(nullptr, stroke);
    EXPECT_EQ(RGB(110, 120, 130), stroke->GetColor());
}

TEST_F(ModernFrame, AnUnsetBackgroundLeavesThePartsOwnColour)
{
    TestModernTheme theme;
    theme.ReloadFrameParts(FALSE);
    CQTKModernUIFrameCaptionButton* part = theme.m_pButtonMinimize;
    part->SetCaptionButtonColors(MakeSet(RGB(50, 60, 70), RGB(1, 2, 3), RGB(4, 5, 6)));
    EXPECT_EQ(RGB(50, 60, 70), Rendered(part).At(kBackgroundSpot));
    // Unset: the named Border has no background and the part's outer colour shows through, not
    // a painted white or black.
    part->SetCaptionButtonColors(MakeSet(COLORREF(-1), RGB(1, 2, 3), RGB(4, 5, 6)));
    // With the background unset, the Border gets none, so the part's outer colour Part(0, 4) =
    // RGB(44, 202, 76) shows at the background spot.
    EXPECT_EQ(Part(0, 4), Rendered(part).At(kBackgroundSpot));
}

// ---- Loading ---------------------------------------------------------------------------------

TEST_F(ModernFrame, PartsLoadOnceUnlessForced)
{
    TestModernTheme theme;
    // A new theme has nothing loaded until RefreshMetrics runs.
    EXPECT_FALSE(theme.m_bFramePartsLoaded);
    theme.RefreshMetrics();
    ASSERT_TRUE(theme.m_bFramePartsLoaded);
    EXPECT_EQ(1, theme.m_loads);
    const std::vector<CQTKColoredMarkupThemePart*> parts = AllParts(theme);
    const COLORREF marked = RGB(1, 2, 3);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        ASSERT_NE(nullptr, parts[i]->GetElement()) << i;
        EXPECT_EQ(Part(0, (int)i), Rendered(parts[i], 10, 10).At(5, 5)) << i;
        // A mark on the loaded element, which only a new load takes away.
        parts[i]->SetBorderColors(marked, marked);
        parts[i]->SetCaptionButtonColors(MakeSet(marked, marked, marked));
        EXPECT_EQ(marked, Rendered(parts[i], 10, 10).At(5, 5)) << i;
    }

    // Once the parts are loaded, neither a non-forced reload nor another refresh loads them again,
    // so the count stays 1 and the marks survive.
    theme.ReloadFrameParts(FALSE);
    theme.RefreshMetrics();
    EXPECT_EQ(1, theme.m_loads);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(marked, Rendered(parts[i], 10, 10).At(5, 5)) << i;

    // A forced reload loads again, and each part shows its archive colour once more.
    theme.ReloadFrameParts(TRUE);
    EXPECT_EQ(2, theme.m_loads);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(Part(0, (int)i), Rendered(parts[i], 10, 10).At(5, 5)) << i;
}

TEST_F(ModernFrame, WithoutTheArchiveBordersAndButtonsDrawNothingButTheCaptionDoes)
{
    // No resource has this name, so the archive is missing, while the ini still supplies the
    // colours.
    TestModernTheme theme(L"NO_SUCH_STYLE");
    ScopedFrameStyle style(L"MODERN_SECTIONS_INI");
    ASSERT_TRUE(style.loaded());
    theme.RefreshMetrics();
    EXPECT_FALSE(theme.m_bFramePartsLoaded);
    theme.m_clrFrame[QTKFrameCaptionActive].SetStandardValue(RGB(90, 80, 70));

    InsetFrame frame(200, 120, {1, 31, 1, 1}, WS_OVERLAPPEDWINDOW, L"");
    ASSERT_TRUE(frame.hwnd());
    ThemeHook hook(frame.hwnd(), &theme);
    hook.m_bActive = TRUE;
    DibCanvas canvas(200, 120, kCanvasFill);
    CDC dc;
    dc.Attach(canvas.dc());
    // Without parts, drawing the frame still fills the caption, but both borders keep the canvas
    // fill.
    theme.DrawFrame(&dc, &hook);
    theme.DrawCaptionButtonEx(&dc, CRect(150, 5, 170, 25), SC_CLOSE, FALSE, FALSE, TRUE, nullptr);
    dc.Detach();
    EXPECT_EQ(kCanvasFill, canvas.At(0, 60)) << "left border";
    EXPECT_EQ(kCanvasFill, canvas.At(100, 119)) << "bottom border";
    // (155, 20) lies inside the close button's rect (150, 5)-(170, 25); the button draws nothing,
    // so the caption colour from DrawFrame stays.
    EXPECT_EQ(RGB(90, 80, 70), canvas.At(155, 20)) << "the close button leaves the caption as it was";
    EXPECT_EQ(RGB(90, 80, 70), canvas.At(100, 10)) << "caption background";
}

TEST_F(ModernFrame, TheStyleModuleComesFirstThenTheApplicationsThenTheExecutables)
{
    StyleModule module;
    ASSERT_NE(nullptr, module.get());
    {
        ScopedStyleModule scope(module.get());
        // While the scope lasts, the theme's style module is the one handed to the resource
        // images.
        EXPECT_EQ(module.get(), CQTKFrameThemeModernUI::StyleModule());
        TestModernTheme theme;
        theme.RefreshMetrics();
        ASSERT_TRUE(theme.m_bFramePartsLoaded);
        // Entry 0 of archive 2 is RGB(20 + 160, 230 - 100, 40 + 60) = RGB(180, 130, 100).
        EXPECT_EQ(Part(2, 0), Rendered(theme.m_pBorderLeft, 10, 10).At(5, 5)) << "the module's copy";
    }
    // A theme created after the scope ends falls back to the executable's archive 0.
    TestModernTheme theme;
    theme.RefreshMetrics();
    EXPECT_EQ(Part(0, 0), Rendered(theme.m_pBorderLeft, 10, 10).At(5, 5)) << "the executable's copy";
}

TEST_F(ModernFrame, ABrokenArchiveLeavesThePartsUnloadedAndALaterOneLoads)
{
    StyleModule module;
    ASSERT_NE(nullptr, module.get());
    // The module's "QTK_IDR_VS2012_STYLE" starts like a zip but is none.
    TestModernTheme theme(L"QTK_IDR_VS2012_STYLE");
    {
        ScopedStyleModule scope(module.get());
        theme.RefreshMetrics();
        // The failed load leaves the flag clear and the parts without elements.
        EXPECT_FALSE(theme.m_bFramePartsLoaded);
        EXPECT_EQ(nullptr, theme.m_pBorderLeft->GetElement());
    }
    // Back on the executable, whose archive is sound: the next refresh loads it.
    theme.RefreshMetrics();
    // The same theme object loads on a later refresh once the name resolves to a sound archive;
    // the earlier failure is not remembered.
    EXPECT_TRUE(theme.m_bFramePartsLoaded);
    // Part(1, 0) = RGB(100, 180, 70) comes from archive 1, the executable's QTK_IDR_VS2012_STYLE.
    EXPECT_EQ(Part(1, 0), Rendered(theme.m_pBorderLeft, 10, 10).At(5, 5));
}

TEST_F(ModernFrame, LoadingFromNoArchiveChangesNothing)
{
    TestModernTheme theme;
    // A null archive leaves the parts unloaded.
    theme.LoadFrameParts(nullptr, theme.GetPartsContext());
    EXPECT_FALSE(theme.m_bFramePartsLoaded);
    CQTKMarkupThemePart part;
    // LoadFromZip reports FALSE for a null archive, whatever the entry path.
    EXPECT_FALSE(part.LoadFromZip(nullptr, L"Frame/BorderLeft.xaml", theme.GetPartsContext()));
}

// ---- Refresh ---------------------------------------------------------------------------------

TEST_F(ModernFrame, TheRefreshReadsTheFrameSections)
{
    // This ini holds the "Frame" sections that RefreshMetrics reads.
    ScopedFrameStyle style(L"MODERN_SECTIONS_INI");
    ASSERT_TRUE(style.loaded());
    TestModernTheme theme;
    theme.RefreshMetrics();
    // The caption height read from the ini is scaled on the vertical DPI axis.
    EXPECT_EQ(DpiScaleVertical(27), theme.GetCaptionHeight());
    EXPECT_EQ(RGB(60, 61, 62), theme.m_clrActiveBorder.GetEffective());
    EXPECT_EQ(RGB(70, 71, 72), theme.m_clrInactiveBorder.GetEffective());
    // The active text colour serves both the caption text and the title text.
    EXPECT_EQ(RGB(63, 64, 65), theme.GetFrameColor(QTKFrameCaptionTextActive));
    EXPECT_EQ(RGB(63, 64, 65), theme.GetFrameColor(QTKFrameTitleTextActive));
    EXPECT_EQ(RGB(73, 74, 75), theme.GetFrameColor(QTKFrameCaptionTextInactive));
    struct Row
    {
        const char* what;
        const CQTKColorSetCaptionButton* set;
        int first;
    };
    // Each state's nine values run on from its first one: for hot, the border is RGB(100, 101,
    // 102), the fill RGB(103, 104, 105) and the background RGB(106, 107, 108).
    const Row rows[] = {{"inactive", &theme.m_csInactive, 80},
                        {"active", &theme.m_csActive, 90},
                        {"hot", &theme.m_csHot, 100},
                        {"pressed", &theme.m_csPressed, 110}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const int n = row.first;
        EXPECT_EQ(RGB(n, n + 1, n + 2), row.set->m_clrBorder.GetEffective());
        EXPECT_EQ(RGB(n + 3, n + 4, n + 5), row.set->m_clrFill.GetEffective());
        EXPECT_EQ(RGB(n + 6, n + 7, n + 8), row.set->m_clrBackground.GetEffective());
    }
    LOGFONTW lf = {};
    ASSERT_TRUE(::GetObjectW(theme.m_fntCaptionFont.m_hObject, sizeof(lf), &lf));
    // The font size becomes a negative, DPI-scaled character height.
    EXPECT_EQ(-DpiScaleVertical(17), lf.lfHeight);
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    // LOGFONTW's face buffer holds 32 characters including the terminator, so a longer name keeps
    // 31.
    EXPECT_EQ(std::wstring(31, L'F'), std::wstring(lf.lfFaceName)) << "a 40-character face is cut to 31";
}

TEST_F(ModernFrame, ARefreshWithoutStyleKeepsTheBaseCaptionAndTheSystemColours)
{
    struct Row
    {
        const char* what;
        LPCWSTR ini;
    };
    const Row rows[] = {{"no style ini", nullptr}, {"an ini without the keys", L"MODERN_BARE_INI"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ScopedFrameStyle style(row.ini);
        // Each row gets a new theme, so nothing from the previous ini carries over.
        TestModernTheme theme;
        theme.RefreshMetrics();
        // The caption keeps the frame paint manager's height, so the frame keeps a caption.
        EXPECT_EQ(22, theme.GetCaptionHeight());
        LOGFONTW lf = {};
        ASSERT_TRUE(::GetObjectW(theme.m_fntCaptionFont.m_hObject, sizeof(lf), &lf));
        NonClientMetrics metrics;
        // Only the magnitude is compared, because the system font may carry either sign of height.
        EXPECT_EQ(std::abs(metrics.lfCaptionFont.lfHeight), std::abs(lf.lfHeight));
        // The border colour stays unset (-1), which paints white.
        EXPECT_EQ(COLORREF(-1), theme.m_clrActiveBorder.GetEffective());
        // The hot set falls back to the system's button colours.
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), theme.m_csHot.m_clrBorder.GetEffective());
        EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), theme.m_csHot.m_clrFill.GetEffective());
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), theme.m_csHot.m_clrBackground.GetEffective());
    }
}
