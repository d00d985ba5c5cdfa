// The picture-drawn frame of the image looks over the fixture style, whose pictures and bands each
// have their own colour: border bands column by column, the caption strips (or only their border
// pieces when a bar owns the caption), the joined status bar's pieces, the keyed bottom corners,
// the caption buttons' pictures by width and state, and what is read from the style.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/tabs_frames/frame_theme_fixture.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/themes/status_bar_paint_manager.h"

using namespace frame_fixture;
using ImageTheme = CQTKRibbonOffice2007FrameTheme;

namespace
{
// Every canvas starts filled with this colour, so a pixel that still holds it after drawing was
// left untouched by the theme.
const COLORREF kFill = RGB(1, 2, 3);
const int kWidth = 300;
const int kHeight = 200;
// Left and right borders of 6, bottom 5: wide enough for every band and the corner pictures.
const RECT kInsets = {6, 40, 6, 5};
// L and B repeat the side and bottom insets of kInsets, so a probe at L - 1 lands on the innermost
// left border column and one at kHeight - B on the first bottom-border row.
const int L = 6;
const int B = 5;
// Height of the static child that JoinedStatusBar places along the client area's bottom; the
// status-bar probe row is taken at its middle.
const int kStatusHeight = 20;

// A kWidth x kHeight DIB filled with kFill, wrapped in a CDC so the theme can draw into it and the
// test can read pixels back through At.
class Canvas
{
public:
    // m_dib is declared before m_dc, so the DIB and its DC already exist when the constructor body
    // attaches them.
    Canvas() : m_dib(kWidth, kHeight, kFill) { m_dc.Attach(m_dib.dc()); }
    // Detaching first means that destroying the CDC does not delete the DC taken from m_dib.
    ~Canvas() { m_dc.Detach(); }
    CDC* dc() { return &m_dc; }
    COLORREF At(int x, int y) const { return m_dib.At(x, y); }

private:
    DibCanvas m_dib;
    CDC m_dc;
};

// The image theme of a paint manager that themes status bars, over the fixture style.
class Office2007ImageFrame : public ::testing::Test
{
protected:
    // Order matters here. The style is in place before the theme is built, so RefreshMetrics reads
    // it. m_bThemedStatusBar is set before the paint manager is handed to the theme. Last, the
    // hook joins the frame window to both the theme and the paint manager.
    void SetUp() override
    {
        m_style.reset(new ScopedFrameStyle(L"FRAME_STYLE_INI"));
        ASSERT_TRUE(m_style->loaded());
        m_pm = CQTKPaintManager::CreateTheme(ThemeOffice2000);
        ASSERT_TRUE(m_pm);
        m_pm->m_bThemedStatusBar = TRUE;
        m_theme.reset(new ImageTheme(m_pm));
        m_theme->RefreshMetrics();
        m_frame.reset(new InsetFrame(kWidth, kHeight, kInsets));
        ASSERT_TRUE(m_frame->hwnd());
        m_hook.reset(new ThemeHook(m_frame->hwnd(), m_theme.get()));
        m_hook->SetPaintManager(m_pm);
    }
    // Torn down in reverse order. The hook goes before the frame and the theme it refers to. The
    // paint manager is released after the theme made from it, and the style ends last.
    void TearDown() override
    {
        m_hook.reset();
        m_frame.reset();
        m_theme.reset();
        if (m_pm)
            m_pm->InternalRelease();
        m_style.reset();
    }

    // The old scoped style ends before the flat one starts, so the two never overlap.
    // RefreshMetrics then rereads the bands and flags, and the switch holds for the rest of the
    // test.
    void UseFlatStyle()
    {
        m_style.reset();
        m_style.reset(new ScopedFrameStyle(L"FRAME_FLAT_STYLE_INI"));
        m_theme->RefreshMetrics();
    }

    // The caption's bottom: top border 4 plus the caption height the style gives.
    int CaptionBottom() const { return 4 + m_theme->GetCaptionHeight(); }

    // Paints the whole non-client frame of m_frame, as seen through m_hook, onto the canvas.
    void Draw(Canvas& canvas) { m_theme->DrawFrame(canvas.dc(), m_hook.get()); }

    std::unique_ptr<ScopedFrameStyle> m_style;
    CQTKPaintManager* m_pm = nullptr;
    std::unique_ptr<ImageTheme> m_theme;
    std::unique_ptr<InsetFrame> m_frame;
    std::unique_ptr<ThemeHook> m_hook;
};

// A visible status-bar child at the bottom of the client area, with the class library's id and
// the status-bar object whose panes choose the corner pieces.
class JoinedStatusBar
{
public:
    // Builds a full-width STATIC child, kStatusHeight tall, along the client area's bottom. It
    // attaches a CQTKStatusBar to it and gives that bar pointers to this object's own copies of
    // the panes.
    JoinedStatusBar(HWND hFrame, std::vector<CQTKStatusBarPane> panes) : m_panes(std::move(panes))
    {
        // A status bar counts only while it is really visible, so the frame is shown.
        ::ShowWindow(hFrame, SW_SHOWNOACTIVATE);
        RECT rc;
        ::GetClientRect(hFrame, &rc);
        m_hwnd = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, rc.bottom - kStatusHeight, rc.right,
                                   kStatusHeight, hFrame, (HMENU)(UINT_PTR)0xE801, ::GetModuleHandleW(nullptr),
                                   nullptr);
        m_bar.Attach(m_hwnd);
        // The pointers refer into m_panes, which is never resized after this loop, so they stay
        // valid while the bar object lives.
        for (CQTKStatusBarPane& pane : m_panes)
            m_bar.m_panes.push_back(&pane);
    }
    // The bar is detached before the window is destroyed, so the bar object no longer refers to
    // it.
    ~JoinedStatusBar()
    {
        m_bar.Detach();
        ::DestroyWindow(m_hwnd);
    }
    HWND hwnd() const { return m_hwnd; }

private:
    std::vector<CQTKStatusBarPane> m_panes;
    CQTKStatusBar m_bar;
    HWND m_hwnd = nullptr;
};

// The dark flag picks the dark or light joining piece. The hidden flag makes the theme pass over
// the pane when it looks for the first and last shown pane.
CQTKStatusBarPane Pane(BOOL dark, BOOL hidden = FALSE)
{
    CQTKStatusBarPane pane;
    pane.darkBackground = dark;
    pane.hidden = hidden;
    return pane;
}

// Declared here so the metrics test can pass it to EnumFontFamiliesExW; its body sits at the end
// of the file.
int EnumFirstFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM lParam);
}  // namespace

// ---------------------------------------------------------------------------------------------
// Borders

TEST_F(Office2007ImageFrame, SideAndBottomBandsColumnByColumn)
{
    // Expected band per border column, where 0 is the outermost band. Across the six-pixel left
    // border the normal style runs 0,1,2,3,3,3 and the flat style 0,1,2,2,2,3. The right border
    // mirrors both from x = 299 inward.
    struct Column
    {
        int x;
        int normalBand;
        int flatBand;
    };
    const Column columns[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 2}, {4, 3, 2}, {5, 3, 3},
        {299, 0, 0}, {298, 1, 1}, {297, 2, 2}, {296, 3, 2}, {295, 3, 2}, {294, 3, 3},
    };
    struct Row
    {
        int y;
        int normalBand;
        int flatBand;
    };
    // Bottom rows from y = 199 upward: band 0 on the outer row, then band 3 (normal) or 2 (flat).
    // At y = 195, the border's inner row, both styles show band 3.
    const Row rows[] = {{199, 0, 0}, {198, 3, 2}, {196, 3, 2}, {195, 3, 3}};

    // The flat style is switched on once, after the normal pass, and stays on, so the second pass
    // sees only the flat metrics.
    for (BOOL flat : {FALSE, TRUE})
    {
        if (flat)
            UseFlatStyle();
        // Confirms the refreshed theme picked up the flat flag before any pixel is judged.
        ASSERT_EQ(flat, m_theme->IsFlatFrame());
        for (BOOL active : {TRUE, FALSE})
        {
            SCOPED_TRACE(std::string(flat ? "flat" : "normal") + (active ? " active" : " inactive"));
            m_hook->m_bActive = active;
            // A fresh canvas for each pass, so pixels left by the previous activation state cannot
            // pass for this one.
            Canvas canvas;
            Draw(canvas);
            for (const Column& c : columns)
            {
                const int band = flat ? c.flatBand : c.normalBand;
                EXPECT_EQ(Band(active, band), canvas.At(c.x, 100)) << "column " << c.x;
                // The bands also run beside the caption's bottom row, not only down the middle of
                // the side.
                EXPECT_EQ(Band(active, band), canvas.At(c.x, CaptionBottom())) << "column " << c.x << " at the caption";
            }
            for (const Row& r : rows)
                EXPECT_EQ(Band(active, flat ? r.flatBand : r.normalBand), canvas.At(150, r.y)) << "row " << r.y;
            // The client area is not painted.
            EXPECT_EQ(kFill, canvas.At(150, 100));
        }
    }
}

// A maximised frame draws its bottom row in the active inner band even while inactive. It gets no
// region, and it reports the system's own border width on all four sides instead of the theme's.
TEST_F(Office2007ImageFrame, MaximisedFrameEndsInTheActiveInnerBandWithoutARegion)
{
    // A thin-bordered window, whose own frame is not 4 pixels wide.
    ::SetWindowLongW(m_frame->hwnd(), GWL_STYLE, WS_POPUP | WS_BORDER | WS_MAXIMIZE);
    m_hook->m_bActive = FALSE;
    Canvas canvas;
    Draw(canvas);
    EXPECT_EQ(Band(TRUE, 3), canvas.At(150, 199));
    EXPECT_EQ(nullptr, m_theme->GetFrameRegion(m_hook.get(), kWidth, kHeight));
    // Adjusting an empty rectangle moves its left edge out by the system frame width, so
    // -grown.left is that width, used for every side.
    CRect grown(0, 0, 0, 0);
    ::AdjustWindowRectEx(&grown, (DWORD)::GetWindowLongW(m_frame->hwnd(), GWL_STYLE), FALSE, 0);
    EXPECT_EQ(CRect(-grown.left, -grown.left, -grown.left, -grown.left), m_theme->GetFrameBorders(m_hook.get()));
}

// A thin-bordered normal frame reports borders of 4, or 1 with composition on. The region's bottom
// corners are stepped only for a rounded bottom, or for a shown status bar with the join flag set.
TEST_F(Office2007ImageFrame, BordersAndRegionOfANormalFrame)
{
    {
        InsetFrame thin(kWidth, kHeight, kInsets, WS_POPUP | WS_BORDER);
        ThemeHook hook(thin.hwnd(), m_theme.get());
        EXPECT_EQ(CRect(4, 4, 4, 4), m_theme->GetFrameBorders(&hook));
        hook.m_bDwmEnabled = TRUE;
        EXPECT_EQ(CRect(1, 1, 1, 1), m_theme->GetFrameBorders(&hook));
    }

    struct Case
    {
        const char* name;
        BOOL rounded;
        BOOL statusBar;
        BOOL joinFlag;
        bool cut;
    };
    // The square case sets the join flag with no bar, and the last case has a bar without the
    // flag. Neither is cut, so a joined cut needs both the bar and the flag.
    const Case cases[] = {
        {"square", FALSE, FALSE, TRUE, false},
        {"rounded", TRUE, FALSE, FALSE, true},
        {"joined status bar", FALSE, TRUE, TRUE, true},
        {"status bar that does not join", FALSE, TRUE, FALSE, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        m_theme->SetRoundedBottom(row.rounded);
        m_theme->SetStatusBarJoinsFrame(row.joinFlag);
        // The bar lives only for its case and is destroyed before the next case's region is taken.
        std::unique_ptr<JoinedStatusBar> bar;
        if (row.statusBar)
            bar.reset(new JoinedStatusBar(m_frame->hwnd(), {Pane(FALSE)}));
        HRGN region = m_theme->GetFrameRegion(m_hook.get(), kWidth, kHeight);
        ASSERT_NE(nullptr, region);
        // In a cut case the points marked cutOut fall outside the region and the others stay
        // inside. For example, in the rounded case (0,196) is outside and (1,196) inside; in an
        // uncut case every point is inside.
        const struct
        {
            int x, y;
            bool cutOut;
        } corners[] = {{0, 196, true}, {1, 196, false}, {1, 198, true}, {2, 198, false}, {3, 199, true},
                       {4, 199, false}, {296, 199, true}, {297, 198, false}, {299, 196, true}};
        for (const auto& p : corners)
            EXPECT_EQ(!(row.cut && p.cutOut), ::PtInRegion(region, p.x, p.y) != FALSE) << p.x << "," << p.y;
        // The row just above the steps stays inside in every case.
        EXPECT_TRUE(::PtInRegion(region, 0, 195));
        ::DeleteObject(region);
    }
}

// ---------------------------------------------------------------------------------------------
// Caption

TEST_F(Office2007ImageFrame, CaptionStripsByActivationAndTheFlatFramesLine)
{
    // The caption height follows the system caption height but never drops below 17.
    EXPECT_EQ(std::max(::GetSystemMetrics(SM_CYCAPTION), 17), m_theme->GetCaptionHeight());
    for (BOOL flat : {FALSE, TRUE})
    {
        if (flat)
            UseFlatStyle();
        for (BOOL active : {TRUE, FALSE})
        {
            SCOPED_TRACE(std::string(flat ? "flat" : "normal") + (active ? " active" : " inactive"));
            m_hook->m_bActive = active;
            Canvas canvas;
            Draw(canvas);
            // Row 2 of the top border, probed in the left picture, the right picture and the
            // centre strip.
            EXPECT_EQ(TopLeft(active), canvas.At(2, 2));
            EXPECT_EQ(TopRight(active), canvas.At(297, 2));
            EXPECT_EQ(TopCenter(active), canvas.At(150, 2));
            // The left strip reaches down to the caption's last row at x = 3.
            EXPECT_EQ(TopLeft(active), canvas.At(L - 3, CaptionBottom() - 1));
            // On that last caption row, the flat style shows band 3 in the middle where the normal
            // style keeps the centre strip.
            EXPECT_EQ(flat ? Band(active, 3) : TopCenter(active), canvas.At(150, CaptionBottom() - 1));
            // Below the caption, outside the borders, nothing.
            EXPECT_EQ(kFill, canvas.At(150, CaptionBottom() + 2));
        }
    }
}

// With the caption hidden, only the top border rows and the side strips are painted. For example,
// x = 1 and x = 5 get the left picture and x = 294 the right one, while x = 6 and x = 293 stay
// kFill.
TEST_F(Office2007ImageFrame, ABarOwningTheCaptionLeavesOnlyTheStripsOverTheBorders)
{
    m_hook->m_bCaptionVisible = FALSE;
    Canvas canvas;
    Draw(canvas);
    EXPECT_EQ(TopLeft(TRUE), canvas.At(1, 10));
    EXPECT_EQ(TopLeft(TRUE), canvas.At(L - 1, CaptionBottom() - 1));
    EXPECT_EQ(TopRight(TRUE), canvas.At(kWidth - L, 10));
    EXPECT_EQ(TopCenter(TRUE), canvas.At(150, 3));
    // Where the caption would be: untouched, for the bar to draw.
    EXPECT_EQ(kFill, canvas.At(L, 10));
    EXPECT_EQ(kFill, canvas.At(150, 4));
    EXPECT_EQ(kFill, canvas.At(kWidth - L - 1, 10));
}

TEST_F(Office2007ImageFrame, AMissingPictureLeavesItsPieceAsItWas)
{
    m_style.reset();
    m_style.reset(new ScopedFrameStyle(L"FRAME_MISSING_STYLE_INI"));
    ASSERT_TRUE(m_style->loaded());
    // RefreshMetrics rereads the pictures from the style with the gaps; the corner pictures still
    // draw, but row 2 in the middle keeps kFill.
    m_theme->RefreshMetrics();
    Canvas canvas;
    Draw(canvas);
    EXPECT_EQ(TopLeft(TRUE), canvas.At(2, 2));
    EXPECT_EQ(TopRight(TRUE), canvas.At(297, 2));
    EXPECT_EQ(kFill, canvas.At(150, 2));

    // The close glyph of a 20-pixel button is gone; its hot background still draws.
    Canvas button;
    const CRect rc(10, 5, 30, 25);
    // A hot, active close button. Its centre pixel shows the close background because no glyph
    // covers it.
    m_theme->DrawCaptionButtonEx(button.dc(), rc, SC_CLOSE, TRUE, FALSE, TRUE, nullptr);
    EXPECT_EQ(CloseButton(0), button.At(19, 14));
    // An idle minimize button still takes its glyph, size class 1 in state 0, from the style.
    m_theme->DrawCaptionButtonEx(button.dc(), CRect(40, 5, 60, 25), SC_MINIMIZE, FALSE, FALSE, TRUE, nullptr);
    EXPECT_EQ(Glyph(0, 1, 0), button.At(49, 14));
}

// ---------------------------------------------------------------------------------------------
// Joined status bar and bottom corners

TEST_F(Office2007ImageFrame, JoinedStatusBarPiecesFollowTheFirstAndLastShownPane)
{
    // Middle row of the status bar: 200 - 5 - 10 = 185.
    const int y = kHeight - B - kStatusHeight / 2;
    struct Case
    {
        const char* name;
        std::vector<CQTKStatusBarPane> panes;
        BOOL join;
        COLORREF left, right;
    };
    // The first shown pane sets the left piece and the last shown pane the right, skipping hidden
    // panes. In the first case the hidden dark third pane is passed over, so the light second pane
    // sets the right piece. Without the join flag both probes keep band 3.
    const Case cases[] = {
        {"dark first, light last", {Pane(TRUE), Pane(FALSE), Pane(TRUE, TRUE)}, TRUE, kStatusDark, kStatusLight},
        {"light first, dark last", {Pane(TRUE, TRUE), Pane(FALSE), Pane(TRUE)}, TRUE, kStatusLight, kStatusDark},
        {"no join flag", {Pane(TRUE)}, FALSE, Band(TRUE, 3), Band(TRUE, 3)},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        m_theme->SetStatusBarJoinsFrame(row.join);
        JoinedStatusBar bar(m_frame->hwnd(), row.panes);
        Canvas canvas;
        Draw(canvas);
        // x = 3 and x = 296 carry band 3 in the plain normal border, so a picture colour there
        // shows the join.
        EXPECT_EQ(row.left, canvas.At(3, y));
        EXPECT_EQ(row.right, canvas.At(kWidth - 4, y));
        // The outer column keeps its band either way.
        EXPECT_EQ(Band(TRUE, 0), canvas.At(0, y));
    }

    // Flat: bands instead of pictures.
    UseFlatStyle();
    // In the flat style the bar's row keeps the flat column bands: band 2 at x = 3 and x = 297,
    // band 3 at x = 5 and x = 294.
    m_theme->SetStatusBarJoinsFrame(TRUE);
    JoinedStatusBar bar(m_frame->hwnd(), {Pane(TRUE)});
    Canvas canvas;
    Draw(canvas);
    EXPECT_EQ(Band(TRUE, 2), canvas.At(3, y));
    EXPECT_EQ(Band(TRUE, 3), canvas.At(L - 1, y));
    EXPECT_EQ(Band(TRUE, 3), canvas.At(kWidth - L, y));
    EXPECT_EQ(Band(TRUE, 2), canvas.At(kWidth - 3, y));
}

TEST_F(Office2007ImageFrame, BottomCornersKeepTheBordersUnderTheirKeyPixels)
{
    for (BOOL rounded : {FALSE, TRUE})
    {
        for (BOOL active : {TRUE, FALSE})
        {
            SCOPED_TRACE(std::string(rounded ? "rounded" : "square") + (active ? " active" : " inactive"));
            // Corner pictures are drawn only for a rounded bottom; a square bottom shows the bands
            // there.
            m_theme->SetRoundedBottom(rounded);
            m_hook->m_bActive = active;
            Canvas canvas;
            Draw(canvas);
            // Inside the pictures, off their keyed 2 x 2 outer corners.
            EXPECT_EQ(rounded ? BottomLeft(active) : Band(active, 3), canvas.At(4, kHeight - 4));
            EXPECT_EQ(rounded ? BottomRight(active) : Band(active, 3), canvas.At(kWidth - 5, kHeight - 4));
            // On the outer column at kBottomCorner rows up, a rounded bottom shows its picture and
            // a square one band 0.
            EXPECT_EQ(rounded ? BottomLeft(active) : Band(active, 0), canvas.At(0, kHeight - kBottomCorner));
            // The key pixels show the bands drawn before.
            EXPECT_EQ(Band(active, 0), canvas.At(0, kHeight - 1));
            EXPECT_EQ(Band(active, 3), canvas.At(1, kHeight - 2));
            EXPECT_EQ(Band(active, 0), canvas.At(kWidth - 1, kHeight - 1));
            EXPECT_EQ(Band(active, 3), canvas.At(kWidth - 2, kHeight - 2));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Caption buttons

TEST_F(Office2007ImageFrame, GlyphSizeClassFollowsTheButtonWidth)
{
    // Glyph size class by button width: below 15 is class 0, 15 to 26 class 1, and 27 and up class
    // 2, each checked at its boundary.
    const struct
    {
        int width;
        int sizeClass;  // index: 13, 17, 23
    } cases[] = {{14, 0}, {15, 1}, {26, 1}, {27, 2}, {40, 2}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.width);
        Canvas canvas;
        const CRect rc(10, 5, 10 + row.width, 30);
        // Not hot, not pressed and active, so the glyph is drawn in state 0 over no background.
        m_theme->DrawCaptionButtonEx(canvas.dc(), rc, SC_CLOSE, FALSE, FALSE, TRUE, nullptr);
        const CPoint centre = rc.CenterPoint();
        EXPECT_EQ(Glyph(3, row.sizeClass, 0), canvas.At(centre.x, centre.y));
    }
}

TEST_F(Office2007ImageFrame, GlyphPartAndBackgroundFollowTheButtonState)
{
    // Glyph states are 0 normal, 1 hot, 2 pressed and 3 inactive. Background parts are 0 hot and 1
    // pressed.
    struct Case
    {
        const char* name;
        BOOL selected, pressed, active;
        int glyphState;
        int backgroundPart;  // -1: none
    };
    // A press counts as pressed only while selected; pressed with the cursor away falls back to
    // hot. An inactive button keeps glyph state 3 yet still takes the pressed background.
    const Case cases[] = {
        {"normal", FALSE, FALSE, TRUE, 0, -1},
        {"hot", TRUE, FALSE, TRUE, 1, 0},
        {"pressed", TRUE, TRUE, TRUE, 2, 1},
        {"pressed, cursor away", FALSE, TRUE, TRUE, 1, 0},
        {"inactive", FALSE, FALSE, FALSE, 3, -1},
        {"inactive pressed", TRUE, TRUE, FALSE, 3, 1},
    };
    // name indexes the glyph set: close 3, minimize 0, maximize 1, restore 2. Only close has its
    // own background pictures; the rest share one set.
    const struct
    {
        UINT id;
        int name;
        bool ownBackground;
    } buttons[] = {{SC_CLOSE, 3, true}, {SC_MINIMIZE, 0, false}, {SC_MAXIMIZE, 1, false}, {SC_RESTORE, 2, false}};
    const CRect rc(10, 5, 30, 25);  // 20 wide: size class 17, a 9 x 9 glyph at (15, 10)
    for (const auto& button : buttons)
    {
        for (const Case& row : cases)
        {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(button.id));
            Canvas canvas;
            m_theme->DrawCaptionButtonEx(canvas.dc(), rc, button.id, row.selected, row.pressed, row.active, nullptr);
            // Expected background pixel: kFill when none is drawn, otherwise the close or shared
            // picture for that part.
            const COLORREF background = row.backgroundPart < 0 ? kFill
                                        : button.ownBackground ? CloseButton(row.backgroundPart)
                                                               : AnyButton(row.backgroundPart);
            EXPECT_EQ(Glyph(button.name, 1, row.glyphState), canvas.At(19, 14));
            // (13,8) is inside the button but off the glyph, so it shows the background alone.
            EXPECT_EQ(background, canvas.At(13, 8));
            // Keyed: the background's corner and the glyph's corner.
            EXPECT_EQ(kFill, canvas.At(10, 5));
            EXPECT_EQ(background, canvas.At(15, 10));
        }
    }
    // Any other command draws nothing at all.
    Canvas canvas;
    // Even selected and pressed, an unlisted command gets neither a glyph nor a background.
    m_theme->DrawCaptionButtonEx(canvas.dc(), rc, SC_KEYMENU, TRUE, TRUE, TRUE, nullptr);
    EXPECT_EQ(kFill, canvas.At(19, 14));
    EXPECT_EQ(kFill, canvas.At(13, 8));
}

// ---------------------------------------------------------------------------------------------
// Metrics

TEST_F(Office2007ImageFrame, StyleGivesBandsCaptionColoursAndTheCaptionFontRules)
{
    for (int i = 0; i < 4; ++i)
    {
        // Each of the four band colours, for either activation, comes straight from the style.
        EXPECT_EQ(Band(TRUE, i), m_theme->GetBorderColor(TRUE, i));
        EXPECT_EQ(Band(FALSE, i), m_theme->GetBorderColor(FALSE, i));
    }
    EXPECT_EQ(RGB(1, 2, 3), m_theme->GetFrameColor(QTKFrameCaptionTextActive));
    EXPECT_EQ(RGB(4, 5, 6), m_theme->GetFrameColor(QTKFrameCaptionTextInactive));
    EXPECT_EQ(RGB(7, 8, 9), m_theme->GetFrameColor(QTKFrameTitleTextActive));
    EXPECT_FALSE(m_theme->m_clrFrame[QTKFrameTitleTextActive].IsDefaultValue());
    EXPECT_TRUE(m_theme->m_bCaptionCenterAligned);

    LOGFONTW lf = {};
    ASSERT_TRUE(::GetObjectW(m_theme->m_fntCaptionFont.m_hObject, sizeof(lf), &lf));
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    // A negative height is a character height, so -11 or lower means characters at least 11 pixels
    // tall.
    EXPECT_LE(lf.lfHeight, -11);
    EXPECT_EQ(ResourceManagerInstance()->GetFontCharSet(), lf.lfCharSet);
    NONCLIENTMETRICSW ncm = {sizeof(ncm)};
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    // With no usable face from the paint manager, the face follows the system's caption font.
    EXPECT_STREQ(ncm.lfCaptionFont.lfFaceName, lf.lfFaceName);

    // The paint manager's face is taken only when it is installed.
    m_pm->m_strFontFace = L"No Such Face Anywhere";
    m_theme->RefreshMetrics();
    ::GetObjectW(m_theme->m_fntCaptionFont.m_hObject, sizeof(lf), &lf);
    EXPECT_STREQ(ncm.lfCaptionFont.lfFaceName, lf.lfFaceName);

    std::wstring installed;
    HDC screen = ::GetDC(nullptr);
    LOGFONTW any = {};
    any.lfCharSet = DEFAULT_CHARSET;
    // The search skips the caption face itself, so a match with the face found proves the paint
    // manager's face was taken.
    std::pair<std::wstring*, const wchar_t*> search(&installed, ncm.lfCaptionFont.lfFaceName);
    ::EnumFontFamiliesExW(screen, &any, (FONTENUMPROCW)&EnumFirstFace, (LPARAM)&search, 0);
    ::ReleaseDC(nullptr, screen);
    // Needs at least one installed face other than the caption face.
    ASSERT_FALSE(installed.empty());
    m_pm->m_strFontFace = installed.c_str();
    m_theme->RefreshMetrics();
    ::GetObjectW(m_theme->m_fntCaptionFont.m_hObject, sizeof(lf), &lf);
    EXPECT_EQ(installed, std::wstring(lf.lfFaceName));
}

// Without a style the theme keeps its base values: caption height 22, every border and caption
// colour COLORREF(-1), and not flat.
TEST_F(Office2007ImageFrame, WithoutAStyleTheBaseMetricsStand)
{
    m_style.reset(new ScopedFrameStyle(nullptr));
    ASSERT_FALSE(m_style->loaded());
    ImageTheme theme(m_pm);
    theme.RefreshMetrics();
    EXPECT_EQ(22, theme.GetCaptionHeight());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(COLORREF(-1), theme.GetBorderColor(TRUE, i));
        EXPECT_EQ(COLORREF(-1), theme.GetBorderColor(FALSE, i));
    }
    for (int index : {QTKFrameCaptionTextActive, QTKFrameCaptionTextInactive, QTKFrameTitleTextActive})
        EXPECT_EQ(COLORREF(-1), theme.GetFrameColor(index)) << index;
    EXPECT_FALSE(theme.IsFlatFrame());

    // The caption text then takes the system's caption colours, and no band is painted.
    InsetFrame frame(kWidth, kHeight, kInsets, WS_OVERLAPPEDWINDOW, L"MMMMMMMMMMMM");
    ThemeHook hook(frame.hwnd(), &theme);
    Canvas canvas;
    theme.DrawFrame(canvas.dc(), &hook);
    EXPECT_EQ(kFill, canvas.At(0, 100));
    EXPECT_EQ(kFill, canvas.At(150, 199));
    const COLORREF text = ::GetSysColor(COLOR_CAPTIONTEXT);
    // Counts pixels in the system caption-text colour over caption rows 4 to 25 and columns 40 to
    // 259; any hit shows the title was drawn in that colour.
    int textPixels = 0;
    for (int y = 4; y < 4 + 22; ++y)
        for (int x = 40; x < 260; ++x)
            textPixels += canvas.At(x, y) == text;
    EXPECT_GT(textPixels, 0);
}

namespace
{
// Returns 1 to go on past vertical faces (those starting with '@') and the face named in
// search->second. The first other face is copied into *search->first, and returning 0 ends the
// enumeration.
int EnumFirstFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    auto* search = reinterpret_cast<std::pair<std::wstring*, const wchar_t*>*>(lParam);
    if (lf->lfFaceName[0] == L'@' || ::lstrcmpiW(lf->lfFaceName, search->second) == 0)
        return 1;
    *search->first = lf->lfFaceName;
    return 0;
}
}  // namespace
