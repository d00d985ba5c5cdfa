/*
 * Tests the logo static control, which loads a bitmap resource into a subclassed STATIC child,
 * paints it stretched to fit or clipped at natural size, optionally inside a one-pixel frame, and
 * posts a command to its parent when clicked. All tests share one visible popup host with a white
 * background. Each test builds a fresh control at the host's top-left corner, forces a synchronous
 * repaint and reads pixels back through the host's device context. The bitmap's four flat-coloured
 * quadrants make misplaced or wrongly scaled drawing show up at fixed probe points.
 */
#include <gtest/gtest.h>

#include "platform/window.h"
#include "utility/kiss/K2LogoStatic.h"

using Quelt::kiss::K2LogoStatic;

namespace {

const UINT kLogoBitmap = 132;  // 200 x 50: red | blue over green | yellow
const UINT kLogoId = 1033;
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0), kYellow = RGB(255, 255, 0);
const COLORREF kWhite = RGB(255, 255, 255), kFrame = RGB(255, 0, 255);

// A top-level window with a white background that records the commands its children send.
class Host : public CWnd {
public:
    // Each WM_COMMAND received, as its wParam and lParam, in arrival order.
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.emplace_back(wParam, lParam);
        // Returning TRUE marks the command as handled.
        return TRUE;
    }
};

void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class LogoStatic : public ::testing::Test {
protected:
    // One visible host for the whole suite: without a window manager, every hidden or destroyed
    // top-level window costs Wine a long wait for the unmapping.
    static void SetUpTestSuite()
    {
        host = new Host;
        LPCWSTR cls = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW),
                                          static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // If creation fails the host is dropped, and every test then fails in SetUp instead of
        // using a null host.
        if (!host->CreateEx(0, cls, L"logo host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr)) {
            delete host;
            host = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        if (host)
            host->DestroyWindow();
        delete host;
        host = nullptr;
        pump();
    }
    void SetUp() override
    {
        ASSERT_NE(host, nullptr) << "no host window";
        host->commands.clear();
    }
    void TearDown() override
    {
        if (logo.m_hWnd)
            logo.DestroyWindow();
        pump();
    }

    // A plain static control of the given size, then subclassed as the wizard pages do.
    void make_logo(int width, int height, bool natural, COLORREF frame = COLORREF(-1))
    {
        // The control sits at the host's origin, so the host coordinates pixel reads match control
        // coordinates; its ID is what a click reports in the command's wParam.
        HWND control = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                       host->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kLogoId)), GetModuleHandleW(nullptr),
                                       nullptr);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(logo.SubclassWindow(control));
        EXPECT_EQ(logo.client_rect().right, width);
        EXPECT_EQ(logo.client_rect().bottom, height);
        logo.set_frame_colour(frame);
        logo.SetNaturalSize(natural);
        ASSERT_TRUE(logo.LoadLogo(kLogoBitmap));
        repaint();
    }

    void repaint()
    {
        // RDW_UPDATENOW with RDW_ALLCHILDREN paints the host and the control before returning;
        // GdiFlush then empties GDI's batch so GetPixel sees the finished drawing.
        RedrawWindow(host->m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump();
        GdiFlush();
    }

    COLORREF pixel(int x, int y)
    {
        // Reads through the host's DC, so a point outside the control gives the host's white
        // background.
        HDC dc = GetDC(host->m_hWnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(host->m_hWnd, dc);
        return c;
    }

    struct probe {
        int x, y;
        COLORREF colour;
    };
    void expect_pixels(std::initializer_list<probe> probes)
    {
        for (const probe& p : probes)
            EXPECT_EQ(pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }

    static Host* host;
    K2LogoStatic logo;
};

Host* LogoStatic::host = nullptr;

} // namespace

TEST_F(LogoStatic, SameSizeIsCopiedOneToOne)
{
    make_logo(200, 50, false);
    EXPECT_EQ(logo.bitmap_header().bmWidth, 200);
    EXPECT_EQ(logo.bitmap_header().bmHeight, 50);
    // The 200 x 50 bitmap splits into 100 x 25 quadrants, so x 99/100 and y 24/25 straddle the
    // boundaries, while x 200 and y 50 lie just outside the control.
    expect_pixels({{0, 0, kRed}, {99, 24, kRed}, {100, 0, kBlue}, {199, 24, kBlue},
                   {0, 25, kGreen}, {99, 49, kGreen}, {100, 25, kYellow}, {199, 49, kYellow},
                   {200, 10, kWhite}, {10, 50, kWhite}});
}

TEST_F(LogoStatic, SmallerControlStretchesWhenFitted)
{
    make_logo(100, 25, false);
    // Each quadrant is now 50 x 12.5 pixels; look at their middles.
    expect_pixels({{25, 6, kRed}, {75, 6, kBlue}, {25, 19, kGreen}, {75, 19, kYellow}, {150, 10, kWhite}});
}

TEST_F(LogoStatic, NaturalSizeClipsInsteadOfStretching)
{
    make_logo(100, 25, true);
    // Only the red top-left quadrant fits.
    expect_pixels({{0, 0, kRed}, {25, 6, kRed}, {75, 6, kRed}, {25, 19, kRed}, {99, 24, kRed}, {150, 10, kWhite}});
}

TEST_F(LogoStatic, FrameAndTransparentSurroundings)
{
    // With a frame the bitmap starts at 1,1, so 150,30 is bitmap pixel 149,29, in the yellow
    // quadrant; 250,40 lies past the bitmap's right edge and 100,70 below its bottom.
    make_logo(300, 80, true, kFrame);
    expect_pixels({{0, 0, kFrame}, {299, 0, kFrame}, {0, 79, kFrame}, {299, 79, kFrame}, {150, 0, kFrame},
                   {1, 1, kRed}, {150, 30, kYellow},
                   {250, 40, kWhite}, {100, 70, kWhite}});  // the host's background shows around the bitmap
    // The reflected colour request answers the hollow brush.
    HDC dc = GetDC(logo.m_hWnd);
    // WM_CTLCOLORSTATIC sent to the host is reflected to the control, which is expected to answer
    // the stock null brush so the host's background shows through.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageW(host->m_hWnd, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(logo.m_hWnd))),
              static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    ReleaseDC(logo.m_hWnd, dc);
    EXPECT_EQ(logo.background_colour(), GetSysColor(COLOR_BTNFACE));
}

TEST_F(LogoStatic, ResizeRefreshesTheClientArea)
{
    make_logo(200, 50, false);
    // Shrinking to 100 x 25 must update client_rect and give the half-size stretch seen in
    // SmallerControlStretchesWhenFitted.
    SetWindowPos(logo.m_hWnd, nullptr, 0, 0, 100, 25, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(logo.client_rect().right, 100);
    EXPECT_EQ(logo.client_rect().bottom, 25);
    repaint();
    expect_pixels({{25, 6, kRed}, {75, 6, kBlue}, {25, 19, kGreen}, {75, 19, kYellow}});
}

TEST_F(LogoStatic, NaturalSizeRepaintsOnlyOnChange)
{
    make_logo(100, 25, false);
    // Validating first means any update region seen next comes from SetNaturalSize alone.
    ValidateRect(logo.m_hWnd, nullptr);
    RECT r;
    logo.SetNaturalSize(false);
    // Setting the value the control already has must not invalidate it; changing the value must.
    EXPECT_FALSE(GetUpdateRect(logo.m_hWnd, &r, FALSE));
    logo.SetNaturalSize(true);
    EXPECT_TRUE(logo.natural_size());
    EXPECT_TRUE(GetUpdateRect(logo.m_hWnd, &r, FALSE));
    repaint();
    // Natural size clips to the red quadrant, so this point, yellow when stretched, is now red.
    expect_pixels({{75, 19, kRed}});
}

TEST_F(LogoStatic, ClickPostsOneCommandToTheParent)
{
    make_logo(200, 50, false);
    pump();
    host->commands.clear();
    // Sent straight to the control: a static without SS_NOTIFY lets real clicks fall through.
    SendMessageW(logo.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(logo.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(host->commands.empty());  // posted, not sent
    pump();
    ASSERT_EQ(host->commands.size(), 1u);
    // wParam is the control ID with a zero notification code in its high word, and lParam is the
    // control's handle.
    EXPECT_EQ(host->commands[0].first, WPARAM(kLogoId));
    EXPECT_EQ(host->commands[0].second, LPARAM(logo.m_hWnd));
}

TEST_F(LogoStatic, MissingBitmapAndDestruction)
{
    make_logo(200, 50, false, kFrame);
    // 9999 names no bitmap resource, so the load returns false.
    EXPECT_FALSE(logo.LoadLogo(9999));
    EXPECT_FALSE(logo.has_bitmap());  // the previous one is gone too
    repaint();
    // With no bitmap, painting leaves only the frame, with the host's white inside it.
    expect_pixels({{0, 0, kFrame}, {199, 49, kFrame}, {50, 12, kWhite}});  // only the frame

    ASSERT_TRUE(logo.LoadLogo(kLogoBitmap));
    EXPECT_TRUE(logo.has_bitmap());
    logo.DestroyWindow();
    // Destroying the window releases the loaded bitmap.
    EXPECT_FALSE(logo.has_bitmap());
}
