// The markup-drawn frame of the Office 2007 system look, with the fixture archive whose 24 parts
// each paint their own colour: which part lands where, its borders and region, the glyph sets of
// its caption buttons, what is left without the archive, and how often the parts are loaded.
#include <gtest/gtest.h>

#include "platform/winapp.h"
#include "tests/common/frame_host.h"
#include "tests/toolkit/tabs_frames/frame_theme_fixture.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"

using namespace frame_fixture;
using System = CQTKFrameThemeOffice2007System;

namespace
{
// Starting colour of every DIB; a pixel still holding it was not painted.
const COLORREF kFill = RGB(1, 2, 3);

// The theme with no resource module carrying the archive while it is constructed.
class ScopedNoStyleModule
{
public:
    // For the object's lifetime the class library's resource handle points at kernel32.dll, so
    // archive lookups made meanwhile fail. The destructor puts the previous handle back.
    ScopedNoStyleModule() : m_before(AfxGetResourceHandle()) { AfxSetResourceHandle(::GetModuleHandleW(L"kernel32.dll")); }
    ~ScopedNoStyleModule() { AfxSetResourceHandle(m_before); }

private:
    HINSTANCE m_before;
};

// Counts the loads that go through the virtual slot after construction.
class CountingSystemTheme : public System
{
public:
    // Passes no paint manager. Loads made inside System's constructor reach
    // System::LoadFrameParts, not this override, because the derived part is not built yet; so
    // m_loads starts at 0.
    CountingSystemTheme() : System(nullptr) {}
    // Counts every call, including ones that leave the parts as they were, then defers to System.
    void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) override
    {
        ++m_loads;
        System::LoadFrameParts(pZip, pContext);
    }
    int m_loads = 0;
};

class Office2007SystemFrame : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

// True only when each of the PartCount parts has an element; it stops at the first part without
// one.
bool AllPartsLoaded(const System& theme)
{
    for (int i = 0; i < System::PartCount; ++i)
    {
        if (!theme.GetPart(i)->GetElement())
            return false;
    }
    return true;
}
}  // namespace

TEST_F(Office2007SystemFrame, EveryPartLoadsFromItsEntryAndDrawsItsOwnColour)
{
    System theme(nullptr);
    ASSERT_TRUE(theme.m_bFramePartsLoaded);
    for (int i = 0; i < System::PartCount; ++i)
    {
        SCOPED_TRACE(i);
        CQTKMarkupThemePart* part = theme.GetPart(i);
        // On failure the message names the archive entry the part is read from.
        ASSERT_NE(nullptr, part->GetElement()) << ::testing::PrintToString(std::wstring(System::PartEntryName(i)));
        DibCanvas canvas(12, 12, kFill);
        CDC dc;
        dc.Attach(canvas.dc());
        part->RenderPart(&dc, CRect(0, 0, 12, 12));
        // Detached before the DIB goes, so the CDC does not delete its DC.
        dc.Detach();
        EXPECT_EQ(MarkupPart(i), canvas.At(6, 6));
    }
}

TEST_F(Office2007SystemFrame, BordersAreFourPixelsUnlessMaximisedOrComposited)
{
    System theme(nullptr);
    // A thin-bordered window, whose own frame is not 4 pixels wide.
    InsetFrame frame(300, 200, {4, 30, 4, 4}, WS_POPUP | WS_BORDER);
    ASSERT_TRUE(frame.hwnd());
    ThemeHook hook(frame.hwnd(), &theme);
    // The theme's fixed border of 4 holds even though this window's own frame is thinner.
    EXPECT_EQ(CRect(4, 4, 4, 4), theme.GetFrameBorders(&hook));

    // The system's own frame for both exceptions: what AdjustWindowRectEx grows the window by.
    CRect grown(0, 0, 0, 0);
    ::AdjustWindowRectEx(&grown, (DWORD)::GetWindowLongW(frame.hwnd(), GWL_STYLE), FALSE, 0);
    const CRect system(-grown.left, -grown.left, -grown.left, -grown.left);
    // Without this, a system frame of 4 would let both exceptions pass unnoticed.
    ASSERT_NE(CRect(4, 4, 4, 4), system);
    hook.m_bDwmEnabled = TRUE;
    // With composition on, the border is the system frame width instead of 4.
    EXPECT_EQ(system, theme.GetFrameBorders(&hook));
    hook.m_bDwmEnabled = FALSE;
    ::SetWindowLongW(frame.hwnd(), GWL_STYLE, ::GetWindowLongW(frame.hwnd(), GWL_STYLE) | WS_MAXIMIZE);
    // Maximised gives the same system width, and no region.
    EXPECT_EQ(system, theme.GetFrameBorders(&hook));
    EXPECT_EQ(nullptr, theme.GetFrameRegion(&hook, 300, 200));
}

TEST_F(Office2007SystemFrame, ABorderPartPaintsEachBandOfTheFrameByActivation)
{
    System theme(nullptr);
    InsetFrame frame(300, 200, {4, 30, 4, 4});
    ASSERT_TRUE(frame.hwnd());
    ThemeHook hook(frame.hwnd(), &theme);
    const int cy = ::GetSystemMetrics(SM_CYCAPTION);
    struct Probe
    {
        const char* where;
        int x, y;
        int activePart;
    };
    // Each probe names the active part. The inactive part is the next id, so the loop adds 1 when
    // inactive. The side borders have separate parts beside the caption and below it.
    const Probe probes[] = {
        {"top border", 150, 1, System::PartBorderTopActive},
        {"left beside the caption", 1, 30 + cy / 2, System::PartBorderLeftCaptionActive},
        {"left", 1, 150, System::PartBorderLeftActive},
        {"right beside the caption", 298, 30 + cy / 2, System::PartBorderRightCaptionActive},
        {"right", 298, 150, System::PartBorderRightActive},
        {"bottom", 150, 198, System::PartBorderBottomActive},
        {"caption background", 200, 15, System::PartCaptionActive},
    };
    for (BOOL active : {TRUE, FALSE})
    {
        hook.m_bActive = active;
        DibCanvas canvas(300, 200, kFill);
        CDC dc;
        dc.Attach(canvas.dc());
        theme.DrawFrame(&dc, &hook);
        dc.Detach();
        for (const Probe& probe : probes)
        {
            SCOPED_TRACE(std::string(probe.where) + (active ? " active" : " inactive"));
            EXPECT_EQ(MarkupPart(probe.activePart + (active ? 0 : 1)), canvas.At(probe.x, probe.y));
        }
    }
}

TEST_F(Office2007SystemFrame, CaptionButtonsPickTheGlyphSetByWidthAndTheBackgroundByState)
{
    System theme(nullptr);
    struct Case
    {
        const char* name;
        UINT id;
        int width;
        BOOL selected, pressed;
        int glyph;       // -1: none
        int background;  // -1: none
    };
    // Width 20 picks the 9 glyph set and 21 the 11 set. Selected gives the Selected background and
    // pressed the Pressed one, even with the cursor away. An unlisted command gets the background
    // but no glyph.
    const Case cases[] = {
        {"close 20", SC_CLOSE, 20, FALSE, FALSE, System::PartGlyphClose9, -1},
        {"close 21", SC_CLOSE, 21, FALSE, FALSE, System::PartGlyphClose11, -1},
        {"minimize 20", SC_MINIMIZE, 20, FALSE, FALSE, System::PartGlyphMinimize9, -1},
        {"maximize 21", SC_MAXIMIZE, 21, FALSE, FALSE, System::PartGlyphMaximize11, -1},
        {"restore 20", SC_RESTORE, 20, FALSE, FALSE, System::PartGlyphRestore9, -1},
        {"restore 30", SC_RESTORE, 30, FALSE, FALSE, System::PartGlyphRestore11, -1},
        {"hot", SC_CLOSE, 24, TRUE, FALSE, System::PartGlyphClose11, System::PartCaptionButtonSelected},
        {"pressed", SC_CLOSE, 24, TRUE, TRUE, System::PartGlyphClose11, System::PartCaptionButtonPressed},
        {"pressed, cursor away", SC_MINIMIZE, 24, FALSE, TRUE, System::PartGlyphMinimize11,
         System::PartCaptionButtonPressed},
        {"another command", SC_KEYMENU, 24, TRUE, FALSE, -1, System::PartCaptionButtonSelected},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        DibCanvas canvas(60, 40, kFill);
        CDC dc;
        dc.Attach(canvas.dc());
        // A 22-pixel-tall button whose top-left corner is at (10,5).
        const CRect rc(10, 5, 10 + row.width, 5 + 22);
        // The inactive state changes nothing in this look.
        theme.DrawCaptionButtonEx(&dc, rc, row.id, row.selected, row.pressed, FALSE, nullptr);
        dc.Detach();
        const CPoint centre = rc.CenterPoint();
        const COLORREF background = row.background < 0 ? kFill : MarkupPart(row.background);
        // The centre shows the glyph's colour, or the background where no glyph is drawn.
        EXPECT_EQ(row.glyph < 0 ? background : MarkupPart(row.glyph), canvas.At(centre.x, centre.y));
        // Near a corner: only the background.
        EXPECT_EQ(background, canvas.At(rc.left + 1, rc.top + 1));
        // (rc.right, rc.top) lies just outside the button, so it stays kFill.
        EXPECT_EQ(kFill, canvas.At(rc.right, rc.top));
    }
}

TEST_F(Office2007SystemFrame, RegionStepsTheBottomCornersOnlyWhenAskedTo)
{
    System theme(nullptr);
    InsetFrame frame(300, 200, {4, 30, 4, 4});
    ASSERT_TRUE(frame.hwnd());
    ThemeHook hook(frame.hwnd(), &theme);
    for (BOOL rounded : {FALSE, TRUE})
    {
        SCOPED_TRACE(rounded ? "rounded" : "square");
        theme.SetRoundedBottom(rounded);
        HRGN region = theme.GetFrameRegion(&hook, 300, 200);
        ASSERT_NE(nullptr, region);
        // The three steps of the bottom-left and bottom-right corners.
        const struct
        {
            int x, y;
            bool inSquare, inRounded;
        } points[] = {
            {0, 195, true, true},   {0, 196, true, false},  {1, 196, true, true},   {1, 198, true, false},
            {2, 198, true, true},   {3, 199, true, false},  {4, 199, true, true},   {295, 199, true, true},
            {296, 199, true, false}, {297, 198, true, true}, {298, 197, true, true}, {299, 196, true, false},
            {299, 199, true, false}, {150, 199, true, true}, {300, 100, false, false},
        };
        for (const auto& p : points)
            EXPECT_EQ(rounded ? p.inRounded : p.inSquare, ::PtInRegion(region, p.x, p.y) != FALSE) << p.x << "," << p.y;
        ::DeleteObject(region);
    }
}

TEST_F(Office2007SystemFrame, WithoutTheArchiveOnlyTheCaptionTextAndIconAreDrawn)
{
    std::unique_ptr<System> theme;
    {
        ScopedNoStyleModule noStyle;
        // Built while the archive cannot be found; the handle is restored before drawing.
        theme.reset(new System(nullptr));
    }
    EXPECT_FALSE(theme->m_bFramePartsLoaded);
    for (int i = 0; i < System::PartCount; ++i)
        EXPECT_EQ(nullptr, theme->GetPart(i)->GetElement()) << i;

    InsetFrame frame(300, 200, {4, 30, 4, 4}, WS_OVERLAPPEDWINDOW, L"MMMMMMMM");
    ASSERT_TRUE(frame.hwnd());
    ThemeHook hook(frame.hwnd(), theme.get());
    DibCanvas canvas(300, 200, kFill);
    CDC dc;
    dc.Attach(canvas.dc());
    theme->DrawFrame(&dc, &hook);
    dc.Detach();
    // No part draws the borders, so each border probe stays kFill.
    for (const CPoint& border : {CPoint(150, 1), CPoint(1, 150), CPoint(298, 150), CPoint(150, 198)})
        EXPECT_EQ(kFill, canvas.At(border.x, border.y)) << border.x << "," << border.y;
    // The caption is drawn through a buffer: past the text, what was there shows through.
    int keptPixels = 0;
    // Rows 4 to 29 by columns 220 to 295 make 26 x 76 = 1976 pixels, all expected to keep kFill.
    for (int y = 4; y < 30; ++y)
    {
        for (int x = 220; x < 296; ++x)
            keptPixels += canvas.At(x, y) == kFill;
    }
    EXPECT_EQ(26 * 76, keptPixels) << "the caption without its part is not what was under it";
    // The icon at the caption's left and the text after it are drawn.
    int iconPixels = 0, textPixels = 0;
    for (int y = 5; y < 29; ++y)
    {
        // The icon is looked for in columns 4 to 23 and the title in columns 30 to 199; any
        // changed pixel counts.
        for (int x = 4; x < 24; ++x)
            iconPixels += canvas.At(x, y) != kFill;
        for (int x = 30; x < 200; ++x)
            textPixels += canvas.At(x, y) != kFill;
    }
    EXPECT_GT(iconPixels, 0);
    EXPECT_GT(textPixels, 0);
}

TEST_F(Office2007SystemFrame, PartsLoadOnceUntilAForcedReload)
{
    // Made while the archive cannot be found: nothing loaded, and an unforced reload then loads.
    std::unique_ptr<CountingSystemTheme> theme;
    {
        ScopedNoStyleModule noStyle;
        theme.reset(new CountingSystemTheme());
    }
    ASSERT_FALSE(AllPartsLoaded(*theme));
    // Nothing is loaded yet, so an unforced reload calls LoadFrameParts once.
    theme->ReloadFrameParts(FALSE);
    EXPECT_EQ(1, theme->m_loads);
    EXPECT_TRUE(theme->m_bFramePartsLoaded);
    EXPECT_TRUE(AllPartsLoaded(*theme));

    // Loaded: neither an unforced reload nor a direct load touches the parts.
    CQTKMarkupUIElement* before = theme->GetPart(System::PartCaptionActive)->GetElement();
    // Already loaded, so the unforced reload does not call LoadFrameParts at all.
    theme->ReloadFrameParts(FALSE);
    EXPECT_EQ(1, theme->m_loads);
    // A direct call is counted but, with no archive and no context, leaves the part elements as
    // they were.
    theme->LoadFrameParts(nullptr, nullptr);
    EXPECT_EQ(2, theme->m_loads);
    EXPECT_EQ(before, theme->GetPart(System::PartCaptionActive)->GetElement());

    // Forced: loaded again from the resource.
    theme->ReloadFrameParts(TRUE);
    // The forced reload goes through LoadFrameParts again, bringing the count to 3.
    EXPECT_EQ(3, theme->m_loads);
    EXPECT_TRUE(theme->m_bFramePartsLoaded);
    EXPECT_TRUE(AllPartsLoaded(*theme));

    // Forced while the archive is gone: the flag is clear and the old parts stay.
    {
        ScopedNoStyleModule noStyle;
        theme->ReloadFrameParts(TRUE);
    }
    // The count stays 3: with the archive gone, the forced reload never reaches LoadFrameParts,
    // yet it clears the flag.
    EXPECT_EQ(3, theme->m_loads);
    EXPECT_FALSE(theme->m_bFramePartsLoaded);
}

TEST_F(Office2007SystemFrame, RefreshTakesTheSystemCaptionAndThePaintManagersFont)
{
    System theme(nullptr);
    // Set by hand so the refresh can be seen to reset it.
    theme.m_bFlatFrame = TRUE;
    theme.RefreshMetrics();
    EXPECT_FALSE(theme.m_bFlatFrame);
    // The caption height is the system caption height less one border.
    EXPECT_EQ(::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYBORDER), theme.GetCaptionHeight());
    LOGFONTW expected = {}, actual = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(expected), &expected);
    ASSERT_TRUE(theme.m_fntCaptionFont.m_hObject);
    ::GetObjectW(theme.m_fntCaptionFont.m_hObject, sizeof(actual), &actual);
    // Without a paint manager, the caption font copies the face and height of DEFAULT_GUI_FONT.
    EXPECT_STREQ(expected.lfFaceName, actual.lfFaceName);
    EXPECT_EQ(expected.lfHeight, actual.lfHeight);

    // With a paint manager: its regular font.
    CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(ThemeOffice2000);
    ASSERT_TRUE(pm);
    // The paint manager's metrics are refreshed first so its regular font exists to compare
    // against.
    pm->RefreshMetrics();
    LOGFONTW regular = {};
    ASSERT_TRUE(::GetObjectW((HFONT)pm->m_fntRegularFont, sizeof(regular), &regular));
    {
        // Scoped so this theme is gone before pm is released.
        System owned(pm);
        owned.RefreshMetrics();
        ::GetObjectW(owned.m_fntCaptionFont.m_hObject, sizeof(actual), &actual);
        EXPECT_STREQ(regular.lfFaceName, actual.lfFaceName);
        EXPECT_EQ(regular.lfHeight, actual.lfHeight);
        EXPECT_EQ(regular.lfWeight, actual.lfWeight);
    }
    pm->InternalRelease();
}

// No registration call anywhere: linking the frame library is enough.
TEST_F(Office2007SystemFrame, CreatorsAnswerTheLooksRequestsWithBothThemes)
{
    struct Row
    {
        int themeId;
        bool image;
    };
    // ThemeOffice2000 gets the markup System theme, while ThemeResource and ThemeRibbon get the
    // image theme. Each frame paint manager points back to the paint manager that made it.
    for (const Row& row : {Row{ThemeOffice2000, false}, Row{ThemeResource, true}, Row{ThemeRibbon, true}})
    {
        SCOPED_TRACE(row.themeId);
        CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(row.themeId);
        ASSERT_TRUE(pm);
        CQTKFramePaintManager* frame = pm->GetFramePaintManager();
        ASSERT_TRUE(frame);
        EXPECT_EQ(pm, frame->m_pPaintManager);
        if (row.image)
        {
            EXPECT_NE(nullptr, dynamic_cast<CQTKRibbonOffice2007FrameTheme*>(frame));
            // The image theme reports CQTKFramePaintManager as its runtime class and System
            // reports CQTKRibbonMarkupFrameTheme, so dynamic_cast, not the runtime class, tells
            // them apart.
            EXPECT_EQ(RUNTIME_CLASS(CQTKFramePaintManager), frame->GetRuntimeClass());
        }
        else
        {
            EXPECT_NE(nullptr, dynamic_cast<System*>(frame));
            EXPECT_EQ(RUNTIME_CLASS(CQTKRibbonMarkupFrameTheme), frame->GetRuntimeClass());
        }
        pm->InternalRelease();
    }

    // A program's road: frame theming switched on through its command bars.
    frame_host::HostFrame host(ThemeOffice2000);
    ASSERT_TRUE(host.Create(CRect(40, 40, 360, 280)));
    ASSERT_TRUE(host.EnableFrameTheme(TRUE));
    // Once frame theming is switched on through the host's command bars, the frame hook resolves
    // to the System theme for ThemeOffice2000.
    EXPECT_NE(nullptr, dynamic_cast<System*>(CQTKCommandBarsFrameHook::ResolveFramePaintManager(host.Hook())));
}
