// The image ribbon theme: its colours from the style ini, the state part each slot picks from the
// fixture pictures (each part a colour of its own), its fixed sizes, and that it draws nothing
// without a style ini chosen by name. Everything here draws into memory canvases.
#include <gtest/gtest.h>

#include <string>

#include "ribbon_theme_fixture.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"

using namespace ribbon_fixture;

namespace
{
// ---- Colours and metrics ----------------------------------------------------------------------

TEST(RibbonThemeResourceMetrics, ColoursAndMetricsComeFromTheStyle)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    ASSERT_TRUE(IsStyleIniLoaded());
    struct Row
    {
        const char* what;
        COLORREF actual;
        COLORREF expected;
    } rows[] = {
        {"RibbonFace", theme->RibbonFace, RGB(201, 203, 205)},
        {"RibbonInactiveFace", theme->RibbonInactiveFace, RGB(181, 183, 185)},
        {"GroupCaptionText", theme->GroupCaptionText, RGB(41, 43, 45)},
        {"MinimizedFrameEdgeHighLight", theme->MinimizedFrameEdgeHighLight, RGB(251, 253, 251)},
        {"MinimizedFrameEdgeShadow", theme->MinimizedFrameEdgeShadow, RGB(101, 103, 105)},
        {"RecentFileListEdgeShadow", theme->RecentFileListEdgeShadow, RGB(111, 113, 115)},
        {"RecentFileListEdgeHighLight", theme->RecentFileListEdgeHighLight, RGB(221, 223, 225)},
        {"FileButtonText", theme->FileButtonText, RGB(51, 53, 55)},
        {"tab text", theme->GetTabPaintManager()->GetColorSet()->Text, RGB(11, 13, 15)},
        {"tab text highlighted", theme->GetTabPaintManager()->GetColorSet()->TextHighlighted, RGB(21, 23, 25)},
        {"tab text selected", theme->GetTabPaintManager()->GetColorSet()->TextSelected, RGB(31, 33, 35)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, row.actual) << row.what;

    EXPECT_EQ(DpiScaleHorizontal(3), theme->GroupSpacing);
    EXPECT_TRUE(theme->FlatFrame);
    EXPECT_EQ(CRect(DpiScaleHorizontal(1), DpiScaleVertical(2), DpiScaleHorizontal(3), DpiScaleVertical(4)),
              theme->FileButtonMargin);
    EXPECT_EQ(7, theme->FileButtonImageCount);
}

TEST(RibbonThemeResourceMetrics, MissingKeysTakeTheirDefaults)
{
    // The second style has no flat frame, spacing or margin and a three-part file button.
    ThemeWithStyle theme(L"RIBBON_STYLE3_INI");
    ASSERT_TRUE(IsStyleIniLoaded());
    EXPECT_FALSE(theme->FlatFrame);
    EXPECT_EQ(DpiScaleHorizontal(2), theme->GroupSpacing);
    EXPECT_TRUE(theme->FileButtonMargin.IsRectNull());
    EXPECT_EQ(3, theme->FileButtonImageCount);
}

// Without a hooked flat frame the caption row is the system caption, three pixels (scaled) lower
// unless the quick-access toolbar sits above the ribbon; the style plays no part in it.
TEST(RibbonThemeResourceMetrics, CaptionHeightIsTheSystemCaptionLoweredUnlessQuickAccessSitsAbove)
{
    EnsureToolkitServices();
    const int h = ::GetSystemMetrics(SM_CYCAPTION);
    const struct
    {
        const char* what;
        int dpi;
        const wchar_t* ini;
        bool bar, shown, below;
        int expected;
    } rows[] = {
        {"quick access above", 96, L"RIBBON_STYLE_INI", true, true, false, h},
        {"quick access below", 96, L"RIBBON_STYLE_INI", true, true, true, h - 3},
        {"quick access hidden", 96, L"RIBBON_STYLE_INI", true, false, false, h - 3},
        {"hidden, below asked", 96, L"RIBBON_STYLE_INI", true, false, true, h - 3},
        {"no ribbon", 96, L"RIBBON_STYLE_INI", false, false, false, h - 3},
        {"no style", 96, nullptr, true, true, true, h - 3},
        {"above at 144 dpi", 144, L"RIBBON_STYLE_INI", true, true, false, h},
        {"below at 144 dpi (3 scaled, half up)", 144, L"RIBBON_STYLE_INI", true, true, true, h - 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedDpi dpi(row.dpi);
        ThemeWithStyle theme(row.ini);
        CQTKRibbonBar* pRibbon = row.bar ? new CQTKRibbonBar() : nullptr;
        if (pRibbon) {
            pRibbon->m_bQuickAccessShown = row.shown;
            pRibbon->m_bShowQuickAccessBelow = row.below;
        }
        EXPECT_EQ(row.expected, theme->GetRibbonCaptionHeight(pRibbon));
        if (pRibbon)
            pRibbon->InternalRelease();
    }
}

TEST(RibbonThemeResourceMetrics, WithoutAStyleTheColoursAreLeftAsTheBaseMadeThem)
{
    ThemeWithStyle theme(nullptr);
    ASSERT_FALSE(IsStyleIniLoaded());
    EXPECT_EQ(COLORREF(0), theme->RibbonFace);
    EXPECT_EQ(COLORREF(0), theme->GroupCaptionText);
    EXPECT_FALSE(theme->FlatFrame);
    EXPECT_EQ(3, theme->FileButtonImageCount);
    // The base's own metrics do not depend on a style.
    EXPECT_GT(theme->GroupCaptionHeight, 2);
}

TEST(RibbonThemeResourceMetrics, ContextColourNamesAreOnlyTheSevenColours)
{
    const struct
    {
        int color;
        const wchar_t* name;
    } rows[] = {{1, L"BLUE"},   {2, L"YELLOW"}, {3, L"GREEN"},  {4, L"RED"}, {5, L"PURPLE"},
                {6, L"CYAN"},   {7, L"ORANGE"}, {0, L""},       {8, L""},    {-1, L""},
                {INT_MIN, L""}, {INT_MAX, L""}, {0x10001, L""}};
    for (const auto& row : rows)
        EXPECT_EQ(std::wstring(row.name), std::wstring(CQTKRibbonThemeResource::ContextColorName(row.color)))
            << row.color;
}

// ---- Buttons by state ---------------------------------------------------------------------------

struct ButtonState
{
    const char* what;
    int enabled;
    int selected;
    int pressed;
    BOOL popupOpen;
};

// Draws one control with the slot into a fresh canvas and answers the colour at its centre and at
// its top-left corner (keyed pictures leave the corner as it was).
struct Drawn
{
    COLORREF centre;
    COLORREF corner;
};

template <typename Slot>
Drawn DrawControl(const ButtonState& state, const RECT& rc, Slot slot)
{
    DibCanvas canvas(80, 60, kBackground);
    StateControl* pControl = StateControl::Make(rc);
    ControlHolder holder(pControl);
    pControl->Enabled = state.enabled;
    pControl->Selected = state.selected;
    pControl->Pressed = state.pressed;
    pControl->m_bPopupOpen = state.popupOpen;
    slot(CDC::FromHandle(canvas.dc()), pControl);
    return {canvas.At((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), canvas.At(rc.left, rc.top)};
}

TEST(RibbonThemeResourceButtons, QuickAccessButtonsTakeTheirPartByState)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    const RECT rc = {10, 10, 30, 34};
    const struct
    {
        ButtonState state;
        int customizePart;
        int morePart;
    } rows[] = {
        {{"normal", 1, 0, 0, FALSE}, 0, 0},
        {{"highlighted", 1, 1, 0, FALSE}, 1, 1},
        {{"open", 1, 1, 0, TRUE}, 2, 2},
        {{"disabled, open and highlighted", 0, 1, 0, TRUE}, 4, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state.what);
        const Drawn customize = DrawControl(row.state, rc, [&](CDC* pDC, CQTKControl* pControl) {
            theme->DrawQuickAccessCustomizeButton(pDC, pControl);
        });
        EXPECT_EQ(Part(L"RIBBONQUICKACCESSBUTTON", row.customizePart), customize.centre);
        EXPECT_EQ(kBackground, customize.corner);
        const Drawn more = DrawControl(row.state, rc, [&](CDC* pDC, CQTKControl* pControl) {
            theme->DrawQuickAccessMoreButton(pDC, pControl);
        });
        EXPECT_EQ(Part(L"RIBBONQUICKACCESSMORE", row.morePart), more.centre);
        EXPECT_EQ(kBackground, more.corner);
    }
}

TEST(RibbonThemeResourceButtons, ScrollButtonsDrawTheirSideAndGlyphByState)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    // A tall button: the glyph sits in the middle, the button face shows above it.
    const RECT rc = {10, 5, 24, 45};
    const struct
    {
        ButtonState state;
        int part;
    } rows[] = {
        {{"normal", 1, 0, 0, FALSE}, 0},
        {{"highlighted", 1, 1, 0, FALSE}, 1},
        {{"pressed", 1, 1, 1, FALSE}, 2},
    };
    for (const auto& row : rows) {
        for (BOOL bLeft : {TRUE, FALSE}) {
            SCOPED_TRACE(std::string(row.state.what) + (bLeft ? " left" : " right"));
            DibCanvas canvas(80, 60, kBackground);
            StateControl* pControl = StateControl::Make(rc);
            ControlHolder holder(pControl);
            pControl->Selected = row.state.selected;
            pControl->Pressed = row.state.pressed;
            theme->DrawGroupsScrollButton(CDC::FromHandle(canvas.dc()), pControl, bLeft);
            const wchar_t* button = bLeft ? L"RIBBONGROUPSSCROLLLEFT" : L"RIBBONGROUPSSCROLLRIGHT";
            const wchar_t* glyph = bLeft ? L"RIBBONGROUPSSCROLLLEFTGLYPH" : L"RIBBONGROUPSSCROLLRIGHTGLYPH";
            EXPECT_EQ(Part(glyph, row.part), canvas.At(17, 25));
            EXPECT_EQ(Part(button, row.part), canvas.At(17, 12));
            EXPECT_EQ(kBackground, canvas.At(rc.left, rc.top)) << "keyed corner";
        }
    }
}

TEST(RibbonThemeResourceButtons, TheOptionButtonIsItsPictureCentredButAlwaysReports15By14)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    // The fixture picture is 10 x 8 per part; the control is larger, so the picture is centred.
    const RECT rc = {20, 20, 40, 36};
    const struct
    {
        ButtonState state;
        int part;
    } rows[] = {
        {{"normal", 1, 0, 0, FALSE}, 0},
        {{"highlighted", 1, 1, 0, FALSE}, 1},
        {{"pressed", 1, 1, 1, FALSE}, 2},
    };
    const CSize expectedSize(DpiScaleHorizontal(15), DpiScaleVertical(14));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state.what);
        DibCanvas canvas(80, 60, kBackground);
        StateControl* pControl = StateControl::Make(rc);
        ControlHolder holder(pControl);
        pControl->Selected = row.state.selected;
        pControl->Pressed = row.state.pressed;
        EXPECT_EQ(expectedSize, theme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), pControl, TRUE));
        const CSize picture(DpiScaleHorizontal(10), DpiScaleVertical(8));
        const int left = 20 + (20 - picture.cx) / 2, top = 20 + (16 - picture.cy) / 2;
        EXPECT_EQ(Part(L"RIBBONOPTIONBUTTON", row.part), canvas.At(left + picture.cx / 2, top + picture.cy / 2));
        EXPECT_EQ(kBackground, canvas.At(left - 1, top + picture.cy / 2)) << "nothing left of the picture";
        EXPECT_EQ(kBackground, canvas.At(left, top)) << "keyed corner";
    }
    // Measuring draws nothing and gives the same size; the unscaled picture size is asked apart.
    DibCanvas canvas(80, 60, kBackground);
    StateControl* pControl = StateControl::Make(rc);
    ControlHolder holder(pControl);
    EXPECT_EQ(expectedSize, theme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), pControl, FALSE));
    EXPECT_EQ(kBackground, canvas.At(30, 28));
    EXPECT_EQ(CSize(10, 8), theme->GetGroupOptionButtonSize());
}

// Caption text for a composited frame: drawn inside the rectangle it is given (the glow may reach
// 5 pixels past its sides), for a missing, a normal and a maximised frame alike; nothing else on
// the canvas changes.
TEST(RibbonThemeResourceCaption, CaptionTextOnGlassStaysInsideItsRectangleWidenedByFive)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    TestWindow normal;
    TestWindow maximised;
    ::ShowWindow(maximised.hwnd(), SW_MAXIMIZE);
    const struct
    {
        const char* what;
        HWND frame;
        BOOL active;
    } rows[] = {
        {"no frame", nullptr, TRUE},
        {"a frame, active", normal.hwnd(), TRUE},
        {"a frame, inactive", normal.hwnd(), FALSE},
        {"a maximised frame", maximised.hwnd(), TRUE},
    };
    const CRect rc(40, 10, 200, 34);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DibCanvas canvas(240, 50, RGB(250, 250, 250));
        CWnd* pFrame = row.frame ? CWnd::FromHandle(row.frame) : nullptr;
        theme->DrawCaptionTextOnGlass(CDC::FromHandle(canvas.dc()), rc, L"Document - Editor", pFrame, row.active);
        ::GdiFlush();
        int nInside = 0, nOutside = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const bool bChanged = canvas.At(x, y) != RGB(250, 250, 250);
                const bool bInside = x >= rc.left - 5 && x < rc.right + 5 && y >= rc.top && y < rc.bottom;
                (bInside ? nInside : nOutside) += bChanged;
            }
        EXPECT_GT(nInside, 0) << "no caption text";
        EXPECT_EQ(0, nOutside) << "drawn outside the caption rectangle";
    }
}

// A ribbon that draws its own caption (no frame hook): the top centre of the frame picture over
// the caption rectangle raised by one pixel, its inactive part unless asked for the active one (the
// ribbon itself asks for neither); nothing around it changes.
TEST(RibbonThemeResourceCaption, AnOwnCaptionIsTheFrameTopRaisedOnePixelAndInactiveUnlessAskedActive)
{
    ThemeWithStyle theme(L"RIBBON_STYLE_INI");
    CQTKRibbonBar* pRibbon = new CQTKRibbonBar();
    pRibbon->m_rcCaption = CRect(4, 6, 76, 30);
    const struct
    {
        BOOL active;
        int part;
    } rows[] = {{FALSE, 1}, {TRUE, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.active);
        DibCanvas canvas(80, 40, kBackground);
        theme->DrawRibbonCaption(CDC::FromHandle(canvas.dc()), pRibbon, row.active);
        const COLORREF part = Part(L"FRAMETOPCENTER", row.part);
        for (POINT inside : {POINT{40, 5}, POINT{40, 18}, POINT{4, 5}, POINT{75, 29}})
            EXPECT_EQ(part, canvas.At(inside.x, inside.y)) << inside.x << "," << inside.y;
        for (POINT outside : {POINT{40, 4}, POINT{40, 30}, POINT{3, 18}, POINT{76, 18}})
            EXPECT_EQ(kBackground, canvas.At(outside.x, outside.y)) << outside.x << "," << outside.y;
    }
    pRibbon->InternalRelease();
}

// ---- No style --------------------------------------------------------------------------------

TEST(RibbonThemeResourceWithoutStyle, NothingIsDrawnAndSizesAreZeroExceptTheOptionButton)
{
    // The pictures are still in the module: only the missing style keeps them off the canvas.
    ThemeWithStyle theme(nullptr);
    ASSERT_FALSE(IsStyleIniLoaded());
    ASSERT_NE(nullptr, CQTKRibbonPaintManager::ResourceImage(L"RIBBONQUICKACCESSBUTTON"));
    DibCanvas canvas(80, 60, kBackground);
    CDC* pDC = CDC::FromHandle(canvas.dc());
    StateControl* pControl = StateControl::Make(CRect(0, 0, 80, 60));
    ControlHolder holder(pControl);
    pControl->Selected = TRUE;

    theme->DrawQuickAccessCustomizeButton(pDC, pControl);
    theme->DrawQuickAccessMoreButton(pDC, pControl);
    theme->DrawGroupsScrollButton(pDC, pControl, TRUE);
    theme->DrawGroupsScrollButton(pDC, pControl, FALSE);
    EXPECT_EQ(CSize(0, 0), theme->DrawSystemPopupBarButton(pDC, pControl));
    EXPECT_EQ(CSize(DpiScaleHorizontal(15), DpiScaleVertical(14)), theme->DrawGroupOptionButton(pDC, pControl, TRUE));
    EXPECT_EQ(CSize(0, 0), theme->GetGroupOptionButtonSize());
    for (int y = 0; y < 60; y += 3)
        for (int x = 0; x < 80; x += 3)
            ASSERT_EQ(kBackground, canvas.At(x, y)) << x << "," << y;
}

// ---- Creation table --------------------------------------------------------------------------

TEST(RibbonThemeResourceCreators, TheRibbonLooksAreMadeByNameAndTheSystemColourLookIsTheDefaultWithoutARegistrationCall)
{
    // Nothing here registers: linking the ribbon library is enough.
    EnsureToolkitServices();
    CQTKPaintManager* pOwner = CQTKPaintManager::CreateTheme(0);
    const struct
    {
        const char* name;
        CRuntimeClass* pClass;
    } rows[] = {
        {"CQTKRibbonThemeResource", RUNTIME_CLASS(CQTKRibbonThemeResource)},
        {"CQTKRibbonThemeOffice2007System", RUNTIME_CLASS(CQTKRibbonMarkupTheme)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKRibbonPaintManager* pRibbon = QTKCreateRibbonPaintManager(row.name, pOwner);
        ASSERT_NE(nullptr, pRibbon);
        EXPECT_EQ(row.pClass, pRibbon->GetRuntimeClass());
        EXPECT_EQ(pOwner, pRibbon->m_pPaintManager);
        pRibbon->InternalRelease();
    }
    // A command-bar theme without a ribbon look of its own makes the default one on first request,
    // with its parts from the executable's style archive.
    CQTKRibbonPaintManager* pDefault = pOwner->GetRibbonPaintManager();
    ASSERT_NE(nullptr, pDefault);
    ASSERT_NE(nullptr, dynamic_cast<CQTKRibbonThemeOffice2007System*>(pDefault));
    EXPECT_TRUE(static_cast<CQTKRibbonMarkupTheme*>(pDefault)->ArePartsLoaded());
    pOwner->InternalRelease();

    // Calling the registration again changes nothing.
    QTKRegisterRibbonThemeCreators();
    CQTKRibbonPaintManager* pAgain = QTKCreateRibbonPaintManager("CQTKRibbonThemeResource", nullptr);
    ASSERT_NE(nullptr, pAgain);
    EXPECT_TRUE(pAgain->IsKindOf(RUNTIME_CLASS(CQTKRibbonThemeResource)));
    pAgain->InternalRelease();
}
}  // namespace
