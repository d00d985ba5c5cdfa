// The ribbon paint manager's own work: its font and metrics taken from its owner, the tab paint
// manager it makes for the tab row, the frame icon and the helpers every ribbon look shares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Each test gets a new owner theme, refreshed so its fonts exist, and TearDown releases it. The
// ribbon looks that tests make through MakeRibbon read this owner, so changes such as
// SetFontHeight stay inside one test.
class RibbonPaintManagerTest : public ::testing::Test
{
protected:
    // Before any member of a derived fixture: a frame hook or command-bars manager held by value
    // needs the toolkit's services while it is built.
    RibbonPaintManagerTest() { EnsureToolkitServices(); }

    void SetUp() override
    {
        EnsureToolkitServices();
        // The owner is released in TearDown with InternalRelease. Every look a test makes must be
        // released by that test before then.
        m_pOwner = CQTKPaintManager::CreateTheme(0);
        // As the command bars do before they first draw: the owner's fonts exist from here on.
        m_pOwner->RefreshMetrics();
    }
    void TearDown() override { m_pOwner->InternalRelease(); }

    // A ribbon look of the owner, refreshed as a paint manager refreshes it after making it.
    CQTKBlankRibbonPaintManager* MakeRibbon()
    {
        // The look reads the owner's fonts and metrics in RefreshMetrics and not at construction.
        // So a test that changes the owner calls MakeRibbon after the change, or refreshes the
        // look again.
        CQTKBlankRibbonPaintManager* pRibbon = new CQTKBlankRibbonPaintManager(m_pOwner);
        pRibbon->RefreshMetrics();
        return pRibbon;
    }

    LOGFONTW OwnerRegularLogFont()
    {
        // Zeroed first, so the fields a test reads are defined even if GetObjectW fills nothing.
        LOGFONTW lf = {};
        ::GetObjectW(static_cast<HFONT>(m_pOwner->m_fntRegularFont), sizeof(lf), &lf);
        return lf;
    }

    CQTKPaintManager* m_pOwner = nullptr;
};

// The height of "#" and the text height of the owner's regular font, measured on a display DC.
struct FontHeights
{
    int hash;
    int text;
};
// Measures on a display DC so the numbers match what the look sees on screen. The old font is
// selected back before the DC is deleted.
FontHeights MeasureFont(HFONT hFont)
{
    EXPECT_NE(nullptr, hFont) << "the owner has no regular font to measure";
    HDC hdc = ::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(hdc, L"#", 1, &size);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    // The extent height of "#" is the base of the group caption strip; tmHeight is the base of the
    // tab row.
    return {size.cy, tm.tmHeight};
}

// The font is set at 13 and then 24, with a new look made after each change. The caption strip
// must be 2 plus the "#" height and grow from the first pass to the second. The tab base must be
// the text height plus 4; for example, a text height of 16 gives a base of 20 and a tab row of 21.
TEST_F(RibbonPaintManagerTest, CaptionAndTabRowHeightsFollowTheOwnersFont)
{
    int previousCaption = 0;
    for (int nFontHeight : {13, 24}) {
        SCOPED_TRACE(nFontHeight);
        // Set before MakeRibbon, because the look copies the owner's font only when it refreshes.
        m_pOwner->SetFontHeight(nFontHeight);
        CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
        const FontHeights heights = MeasureFont(static_cast<HFONT>(m_pOwner->m_fntRegularFont));
        ASSERT_GT(heights.hash, 0);

        EXPECT_EQ(2 + heights.hash, pRibbon->GroupCaptionHeight);
        EXPECT_GT(pRibbon->GroupCaptionHeight, previousCaption);
        previousCaption = pRibbon->GroupCaptionHeight;
        EXPECT_EQ(heights.text + 4, pRibbon->TabsHeightBase);
        // The tab row is one pixel taller than the base the looks share.
        EXPECT_EQ(pRibbon->TabsHeightBase + 1,
                  pRibbon->GetTabPaintManager()->GetAppearance()->GetRowHeight(nullptr));

        // The ribbon font and the tab captions take the owner's font.
        LOGFONTW lfRibbon = {};
        ASSERT_TRUE(pRibbon->RibbonFont.GetLogFont(&lfRibbon));
        // A negative LOGFONT height is a character height, so height 13 reads back as -13.
        EXPECT_EQ(-nFontHeight, lfRibbon.lfHeight);
        LOGFONTW lfTabs = {};
        ASSERT_TRUE(pRibbon->GetTabPaintManager()->m_fntNormal.QueryLogFont(&lfTabs));
        EXPECT_EQ(-nFontHeight, lfTabs.lfHeight);
        pRibbon->InternalRelease();
    }
}

// A font set through SetCustomFont must outlive a refresh even after the owner's font changes to
// 15. SetStandardFont makes the next refresh follow the owner again, taking both its height and
// its weight.
TEST_F(RibbonPaintManagerTest, AnApplicationFontSurvivesTheRefreshAStandardOneFollowsTheOwner)
{
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    LOGFONTW lfApp = OwnerRegularLogFont();
    lfApp.lfHeight = -31;
    lfApp.lfWeight = FW_BOLD;
    ASSERT_TRUE(pRibbon->RibbonFont.SetCustomFont(&lfApp));

    m_pOwner->SetFontHeight(15);
    pRibbon->RefreshMetrics();
    LOGFONTW lf = {};
    ASSERT_TRUE(pRibbon->RibbonFont.GetLogFont(&lf));
    EXPECT_EQ(-31, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);

    pRibbon->RibbonFont.SetStandardFont();
    pRibbon->RefreshMetrics();
    ASSERT_TRUE(pRibbon->RibbonFont.GetLogFont(&lf));
    EXPECT_EQ(-15, lf.lfHeight);
    EXPECT_EQ(OwnerRegularLogFont().lfWeight, lf.lfWeight);
    pRibbon->InternalRelease();
}

// The row height is the owner's control height with a floor of 18: 0, 11, 17 and 18 give 18, while
// 19 and 34 pass through. The look is not refreshed between rows, so GetControlRowHeight reads the
// owner at each call.
TEST_F(RibbonPaintManagerTest, ControlRowHeightIsTheOwnersControlHeightAtLeast18)
{
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    const struct
    {
        int owner;
        int row;
    } rows[] = {{0, 18}, {11, 18}, {17, 18}, {18, 18}, {19, 19}, {34, 34}};
    for (const auto& row : rows) {
        // Changed on the owner only, after the look was made.
        m_pOwner->m_nControlHeight = row.owner;
        EXPECT_EQ(row.row, pRibbon->GetControlRowHeight()) << row.owner;
    }
    pRibbon->InternalRelease();

    // Without an owner the floor still holds.
    CQTKBlankRibbonPaintManager orphan(nullptr);
    // With no owner the look still refreshes. A caption strip above 2 shows that some font height
    // is still measured on top of the padding.
    orphan.RefreshMetrics();
    EXPECT_EQ(18, orphan.GetControlRowHeight());
    EXPECT_GT(orphan.GroupCaptionHeight, 2);
}

// At 144 dpi the scale is 1.5: 2 and 4 become 3 and 6. The 1 and 21 become 1.5 and 31.5, which the
// table expects as 2 and 32.
TEST_F(RibbonPaintManagerTest, TheTabRowIsDrawnByATabPaintManagerWithTheRibbonLook)
{
    // The lengths are written at 96 dpi and scale with the process-wide scaler.
    const struct
    {
        int dpi;
        BOOL clearType;
        int one, two, four, spacing;
    } rows[] = {
        {96, FALSE, 1, 2, 4, 21},
        {96, TRUE, 1, 2, 4, 21},
        {144, FALSE, 2, 3, 6, 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << " dpi, ClearType " << row.clearType);
        // The scaler is set for this row only, and the look is made inside its scope so that every
        // length is scaled at that dpi.
        ScopedDpi dpi(row.dpi);
        m_pOwner->m_bClearTypeFont = row.clearType;
        CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
        CQTKTabPaintManager* pTabs = pRibbon->GetTabPaintManager();
        ASSERT_NE(nullptr, pTabs);

        CQTKRibbonTabTheme* pTheme = dynamic_cast<CQTKRibbonTabTheme*>(pTabs->GetAppearance());
        ASSERT_NE(nullptr, pTheme);
        EXPECT_EQ(pRibbon, pTheme->m_pRibbonPaintManager);
        EXPECT_EQ(CRect(0, 1, 0, 0), pTheme->m_rcHeaderMargin);
        EXPECT_EQ(-2, pTheme->m_nRowSpacing);
        EXPECT_EQ(0, pTheme->m_nDrawOrder);
        EXPECT_TRUE(pTheme->m_bBlendCorners);
        EXPECT_FALSE(pTheme->m_bSeparatorsOnly);
        EXPECT_TRUE(pTheme->m_bFrameEveryTab);
        // The tab row is the shared base plus one scaled pixel: 1 at 96 dpi, 2 at 144.
        EXPECT_EQ(pRibbon->TabsHeightBase + row.one, pTheme->GetRowHeight(nullptr));

        CQTKRibbonTabColorSet* pColors = dynamic_cast<CQTKRibbonTabColorSet*>(pTabs->GetColorSet());
        ASSERT_NE(nullptr, pColors);
        EXPECT_TRUE(pColors->BackstageHidesSelection);

        EXPECT_EQ(1, pTabs->GetLayout());
        EXPECT_FALSE(pTabs->m_bFillBackground);
        EXPECT_TRUE(pTabs->m_bHotTracking);
        EXPECT_EQ(1, pTabs->m_nClientFrame);
        EXPECT_FALSE(pTabs->m_bShowFocusRect);
        EXPECT_EQ(CRect(0, row.two, 0, row.two), pTabs->m_rcButtonMargin);
        EXPECT_EQ(CRect(row.four, 0, row.four, 0), pTabs->m_rcTextMargin);
        EXPECT_EQ(row.spacing, pTabs->m_nItemSpacing);
        EXPECT_FALSE(pTabs->m_bDrawTextEndEllipsis);
        EXPECT_FALSE(pTabs->m_bDrawTextNoPrefix);
        EXPECT_EQ(2, pTabs->m_nToolTipMode);
        EXPECT_EQ(row.clearType, pTabs->m_bClearTypeText);
        EXPECT_FALSE(pTabs->m_bClipHeader);

        const FontHeights heights = MeasureFont(static_cast<HFONT>(m_pOwner->m_fntRegularFont));
        // The caption padding scales too: 2 pixels at 96 dpi, 4 at 144, on top of the "#" height.
        EXPECT_EQ(2 * row.one + heights.hash, pRibbon->GroupCaptionHeight);
        EXPECT_EQ(heights.text + row.four, pRibbon->TabsHeightBase);
        pRibbon->InternalRelease();
    }
}

// The look holds exactly one reference to its tab paint manager, so our AddRef returns 2. After
// the look is released, our release brings the count to 0.
TEST_F(RibbonPaintManagerTest, TheTabPaintManagerIsReleasedWithTheRibbonNotDeleted)
{
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    CQTKTabPaintManager* pTabs = pRibbon->GetTabPaintManager();
    EXPECT_EQ(2u, pTabs->InternalAddRef());
    pRibbon->InternalRelease();
    // Our reference is the last one now.
    EXPECT_EQ(0u, pTabs->InternalRelease());
}

// Measuring a caption never draws; drawing one does.
TEST_F(RibbonPaintManagerTest, TabCaptionsAreMeasuredWithoutDrawing)
{
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    CQTKTabPaintManagerTheme* pTheme = pRibbon->GetTabPaintManager()->GetAppearance();
    // A white canvas, so any non-white pixel counted by inkedPixels is ink from the text.
    DibCanvas canvas(120, 30, RGB(255, 255, 255));
    CDC* pDC = CDC::FromHandle(canvas.dc());
    HGDIOBJ hOld = ::SelectObject(canvas.dc(), static_cast<HFONT>(m_pOwner->m_fntRegularFont));
    ::SetTextColor(canvas.dc(), RGB(0, 0, 0));
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    auto inkedPixels = [&] {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                n += canvas.At(x, y) != RGB(255, 255, 255);
        return n;
    };

    // An empty rectangle at (4, 4). DT_CALCRECT grows it to the text's size, which the next two
    // checks require to be non-zero.
    CRect rc(4, 4, 4, 4);
    pTheme->DrawItemText(pDC, nullptr, CString(L"Home"), &rc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(rc.Width(), 0);
    EXPECT_GT(rc.Height(), 0);
    // Measuring must leave every pixel white.
    EXPECT_EQ(0, inkedPixels());

    CRect rcDraw(4, 4, 116, 26);
    pTheme->DrawItemText(pDC, nullptr, CString(L"Home"), &rcDraw, DT_SINGLELINE | DT_VCENTER);
    EXPECT_GT(inkedPixels(), 0);
    ::SelectObject(canvas.dc(), hOld);
    pRibbon->InternalRelease();
}

// ---- Frame icon and the composited-frame helpers ----------------------------------------------

class TestFrameHook : public CQTKCommandBarsFrameHook
{
protected:
    // No frame paint manager is in force for these tests.
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return nullptr; }
};

// Counts how often the look calls whichever query a test installs in s_pfnIsAlphaIcon.
int g_alphaQueries = 0;
BOOL CountingNoAlpha(HICON)
{
    ++g_alphaQueries;
    return FALSE;
}
BOOL CountingAlpha(HICON)
{
    ++g_alphaQueries;
    return TRUE;
}

// A solid icon of one colour, fully opaque through its mask.
HICON MakeSolidIcon(COLORREF clr, int size)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, size, size);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hColor);
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    RECT rc = {0, 0, size, size};
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hScreen);
    // A monochrome mask filled with BLACKNESS is all zero bits, so every pixel of the icon is
    // opaque.
    HBITMAP hMask = ::CreateBitmap(size, size, 1, 1, nullptr);
    HDC hMaskDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMask);
    ::PatBlt(hMaskDC, 0, 0, size, size, BLACKNESS);
    ::SelectObject(hMaskDC, hOldMask);
    ::DeleteDC(hMaskDC);
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    // CreateIconIndirect makes its own copies of both bitmaps, so they are deleted right after.
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// Links the bar to the command bars and the command bars to the frame hook, so DrawFrameIcon can
// reach the hook's composition flag. The alpha query is a static shared by the whole process, so
// it is saved here and restored in TearDown.
class RibbonFrameIconTest : public RibbonPaintManagerTest
{
protected:
    void SetUp() override
    {
        RibbonPaintManagerTest::SetUp();
        m_manager.FrameHook = &m_hook;
        m_bar.CommandBars = &m_manager;
        g_alphaQueries = 0;
        m_pfnSaved = CQTKRibbonPaintManager::s_pfnIsAlphaIcon;
    }
    void TearDown() override
    {
        CQTKRibbonPaintManager::s_pfnIsAlphaIcon = m_pfnSaved;
        m_bar.CommandBars = nullptr;
        m_manager.FrameHook = nullptr;
        RibbonPaintManagerTest::TearDown();
    }

    TestFrameHook m_hook;
    CQTKCommandBars m_manager;
    CQTKCommandBar m_bar;
    CQTKRibbonPaintManager::IconAlphaQuery m_pfnSaved = nullptr;
};

// On a composited frame the look remembers only the last handle it asked about. Red then red costs
// one query, blue adds a second, and going back to red adds a third.
TEST_F(RibbonFrameIconTest, AnIconsAlphaIsAskedOncePerHandleOnACompositedFrame)
{
    CQTKRibbonPaintManager::s_pfnIsAlphaIcon = &CountingNoAlpha;
    m_hook.m_bDwmEnabled = TRUE;
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    HICON hRed = MakeSolidIcon(RGB(200, 0, 0), 16);
    HICON hBlue = MakeSolidIcon(RGB(0, 0, 200), 16);
    DibCanvas canvas(40, 40, RGB(255, 255, 255));
    CDC* pDC = CDC::FromHandle(canvas.dc());

    pRibbon->DrawFrameIcon(pDC, &m_bar, 4, 4, 20, 20, hRed);
    pRibbon->DrawFrameIcon(pDC, &m_bar, 4, 4, 20, 20, hRed);
    EXPECT_EQ(1, g_alphaQueries);
    // Drawn through the alpha-correct road: opaque colour pixels inside, nothing outside.
    EXPECT_TRUE(ColorNear(RGB(200, 0, 0), canvas.At(10, 10), 2));
    // The alpha channel is written fully opaque, so the icon is drawn with its alpha kept.
    EXPECT_EQ(255, canvas.AlphaAt(10, 10));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(22, 10));

    pRibbon->DrawFrameIcon(pDC, &m_bar, 4, 4, 20, 20, hBlue);
    EXPECT_EQ(2, g_alphaQueries);
    EXPECT_TRUE(ColorNear(RGB(0, 0, 200), canvas.At(10, 10), 2));
    pRibbon->DrawFrameIcon(pDC, &m_bar, 4, 4, 20, 20, hRed);
    EXPECT_EQ(3, g_alphaQueries);

    ::DestroyIcon(hRed);
    ::DestroyIcon(hBlue);
    pRibbon->InternalRelease();
}

// Neither with no hook nor with a hook whose composition is off is the query ever called. The
// point at (8, 12) lies left of the icon drawn at x 10 and stays white.
TEST_F(RibbonFrameIconTest, WithoutCompositionTheIconIsDrawnPlainAndNeverQueried)
{
    CQTKRibbonPaintManager::s_pfnIsAlphaIcon = &CountingAlpha;
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    HICON hGreen = MakeSolidIcon(RGB(0, 160, 0), 16);
    DibCanvas canvas(40, 40, RGB(255, 255, 255));
    CDC* pDC = CDC::FromHandle(canvas.dc());

    for (BOOL bHook : {FALSE, TRUE}) {
        m_manager.FrameHook = bHook ? &m_hook : nullptr;
        m_hook.m_bDwmEnabled = FALSE;
        pRibbon->DrawFrameIcon(pDC, &m_bar, 10, 10, 26, 26, hGreen);
    }
    EXPECT_EQ(0, g_alphaQueries);
    EXPECT_TRUE(ColorNear(RGB(0, 160, 0), canvas.At(12, 12), 2));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(8, 12));

    // An icon with alpha on a composited frame is queried and then drawn the plain way too.
    m_manager.FrameHook = &m_hook;
    m_hook.m_bDwmEnabled = TRUE;
    // Two draws of one handle cost one query, even when the answer is that the icon has alpha.
    pRibbon->DrawFrameIcon(pDC, &m_bar, 10, 10, 26, 26, hGreen);
    pRibbon->DrawFrameIcon(pDC, &m_bar, 10, 10, 26, 26, hGreen);
    EXPECT_EQ(1, g_alphaQueries);
    EXPECT_TRUE(ColorNear(RGB(0, 160, 0), canvas.At(12, 12), 2));
    ::DestroyIcon(hGreen);
    pRibbon->InternalRelease();
}

// A plain command bar never has a ribbon caption area, even with composition, frame drawing and a
// flat frame turned on and a rectangle that covers everything.
TEST_F(RibbonFrameIconTest, OnlyARibbonBarHasACaptionAreaAControlWithoutBarIsNeverOnGlass)
{
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    m_hook.m_bDwmEnabled = TRUE;
    m_hook.m_bFrameDrawing = TRUE;
    pRibbon->FlatFrame = TRUE;
    EXPECT_FALSE(pRibbon->IsInRibbonCaptionArea(&m_bar, CRect(0, 0, 2000, 2000)));
    EXPECT_FALSE(pRibbon->IsInRibbonCaptionArea(nullptr, CRect(0, 0, 2000, 2000)));

    // A control with no parent bar is never on glass, and neither is a null control.
    CQTKControl* pLoose = new CQTKControl();
    EXPECT_FALSE(pRibbon->IsControlOnGlass(pLoose));
    EXPECT_FALSE(pRibbon->IsControlOnGlass(nullptr));

    // A plain bar is on glass exactly when it sits at the top of a composited frame.
    pLoose->SetParent(&m_bar);
    // Parented to the bar at the top of a composited frame, the control is on glass; turning
    // composition off takes it off glass.
    m_bar.Position = qtkBarTop;
    EXPECT_TRUE(pRibbon->IsControlOnGlass(pLoose));
    m_hook.m_bDwmEnabled = FALSE;
    EXPECT_FALSE(pRibbon->IsControlOnGlass(pLoose));
    pLoose->SetParent(nullptr);
    pLoose->InternalRelease();
    pRibbon->InternalRelease();
}

class RecordingControl : public CQTKControl
{
public:
    // Records the DC of each draw, so the test can see how many draws happened and on which DC.
    void Draw(CDC* pDC) override { m_drawnOn.push_back(pDC); }
    std::vector<CDC*> m_drawnOn;
};

TEST_F(RibbonPaintManagerTest, ARibbonControlDrawsItself)
{
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    RecordingControl* pControl = new RecordingControl();
    DibCanvas canvas(8, 8);
    CDC* pDC = CDC::FromHandle(canvas.dc());
    int unused = 0;
    // Whether the second argument is a pointer or null, both calls must reach the control's own
    // Draw with the same DC.
    pRibbon->DrawRibbonControl(pDC, &unused, pControl);
    pRibbon->DrawRibbonControl(pDC, nullptr, pControl);
    EXPECT_EQ((std::vector<CDC*>{pDC, pDC}), pControl->m_drawnOn);
    pControl->InternalRelease();
    pRibbon->InternalRelease();
}
} // namespace

namespace
{
TEST_F(RibbonPaintManagerTest, TheTabPopupIsFilledWithTheRibbonFaceOverItsClientArea)
{
    // A real popup owner, because FillTabPopupToolBar reads the bar's window and the bar needs a
    // parent to be created.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"ribbon popup host", WS_POPUP, 100, 100, 200, 100, nullptr,
                               nullptr));
    CQTKCommandBar* pBar = new CQTKCommandBar;
    // The bar's client area is 50 x 20, smaller than the 60 x 30 canvas, so the fill's edges can
    // be checked.
    ASSERT_TRUE(pBar->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &owner, 1));
    CQTKBlankRibbonPaintManager* pRibbon = MakeRibbon();
    pRibbon->RibbonFace = RGB(10, 120, 230);
    DibCanvas canvas(60, 30, RGB(255, 255, 255));

    pRibbon->FillTabPopupToolBar(CDC::FromHandle(canvas.dc()), pBar);
    // The four corners of the client area, from (0, 0) to (49, 19), and its middle must all take
    // RibbonFace.
    for (POINT pt : {POINT{0, 0}, POINT{49, 0}, POINT{0, 19}, POINT{49, 19}, POINT{25, 10}})
        EXPECT_EQ(RGB(10, 120, 230), canvas.At(pt.x, pt.y)) << pt.x << "," << pt.y;
    // The pixels just past the client area, at x 50 and y 20, and the far corner of the canvas
    // must stay white.
    for (POINT pt : {POINT{50, 0}, POINT{0, 20}, POINT{59, 29}})
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(pt.x, pt.y)) << pt.x << "," << pt.y;

    pRibbon->InternalRelease();
    // The bar is released before its owner window is destroyed.
    pBar->InternalRelease();
    owner.DestroyWindow();
}
} // namespace
