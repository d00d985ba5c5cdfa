// What the looks keep between two paints instead of making it again on every hover: gradient
// strips and the MDI buttons' symbol font. A kept object must paint what the uncached call
// painted, and must follow a change of colours, theme or resolution instead of showing the old one.
#include <gtest/gtest.h>

#include <string>

#include "flat_themes_test_support.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/base/gradient_strips.h"
#include "toolkit/themes/draw_support.h"

namespace
{
const COLORREF kBackdrop = RGB(0, 128, 0);

// The system's own gradient fill of rc, the picture a strip must reproduce.
void SystemGradient(HDC dc, const RECT& rc, COLORREF from, COLORREF to, BOOL horizontal)
{
    TRIVERTEX v[2] = {{rc.left, rc.top, static_cast<COLOR16>(GetRValue(from) << 8),
                       static_cast<COLOR16>(GetGValue(from) << 8), static_cast<COLOR16>(GetBValue(from) << 8), 0},
                      {rc.right, rc.bottom, static_cast<COLOR16>(GetRValue(to) << 8),
                       static_cast<COLOR16>(GetGValue(to) << 8), static_cast<COLOR16>(GetBValue(to) << 8), 0}};
    GRADIENT_RECT mesh = {0, 1};
    ASSERT_NE(nullptr, DrawHelpersInstance()->m_pfnGradientFill);
    DrawHelpersInstance()->m_pfnGradientFill(dc, v, 2, &mesh, 1,
                                               horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}
}  // namespace

// Each case paints through the drawing helpers (which take a strip) and compares every pixel
// with the system's fill of the whole rectangle, cut to the clip; outside it the backdrop stays.
TEST(GradientStrips, PaintTheSystemsGradientPixelForPixel)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* name;
        BOOL horizontal;
        RECT rc;
        bool clipped;
        RECT clip;
        POINT viewport;  // the DC's viewport origin: strips are aligned in device units
    } cases[] = {
        {"vertical, whole", FALSE, {4, 3, 60, 45}, false, {}, {0, 0}},
        {"horizontal, whole", TRUE, {2, 5, 70, 30}, false, {}, {0, 0}},
        {"vertical, a hot button's cut", FALSE, {0, 2, 80, 42}, true, {20, 10, 44, 30}, {0, 0}},
        {"horizontal, cut at both ends", TRUE, {-30, 0, 90, 40}, true, {10, 4, 50, 36}, {0, 0}},
        {"vertical, shifted viewport", FALSE, {0, 0, 50, 37}, true, {5, 6, 45, 33}, {9, -7}},
        {"horizontal, shifted viewport", TRUE, {-5, 0, 60, 20}, false, {}, {-13, 11}},
    };
    const COLORREF from = RGB(221, 236, 254), to = RGB(129, 169, 226);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas painted(80, 50, kBackdrop), expected(80, 50, kBackdrop);
        for (HDC dc : {painted.dc(), expected.dc()})
            ::SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
        const LONG madeBefore = GradientStripsInstance()->GetMadeCount();
        CQTKDrawHelpers::FillGradientClipped(painted.dc(), &c.rc, from, to, c.horizontal,
                                             c.clipped ? &c.clip : nullptr);
        EXPECT_EQ(madeBefore + 1, GradientStripsInstance()->GetMadeCount()) << "no strip stood in";
        if (c.clipped)
            ::IntersectClipRect(expected.dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        SystemGradient(expected.dc(), c.rc, from, to, c.horizontal);
        ::GdiFlush();
        int wrong = 0;
        for (int y = 0; y < 50 && wrong < 5; ++y)
            for (int x = 0; x < 80 && wrong < 5; ++x)
                if (painted.At(x, y) != expected.At(x, y)) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << Hex(painted.At(x, y)) << " instead of "
                                  << Hex(expected.At(x, y));
                }
        // The strip is kept: a repaint of the same gradient makes none.
        const LONG made = GradientStripsInstance()->GetMadeCount();
        CQTKDrawHelpers::FillGradientClipped(painted.dc(), &c.rc, from, to, c.horizontal,
                                             c.clipped ? &c.clip : nullptr);
        EXPECT_EQ(made, GradientStripsInstance()->GetMadeCount());
        GradientStripsInstance()->Clear();
    }
}

TEST(GradientStrips, MirroredDcsKeepTheSystemsFillAndLongStripsAreRefused)
{
    EnsureToolkitServices();
    DibCanvas canvas(40, 40, kBackdrop);
    const RECT rc = {0, 0, 40, 40};
    ::SetLayout(canvas.dc(), LAYOUT_RTL);
    EXPECT_FALSE(GradientStripsInstance()->Fill(canvas.dc(), rc, RGB(255, 0, 0), RGB(0, 0, 255), TRUE, nullptr));
    ::SetLayout(canvas.dc(), 0);
    // Nothing was painted by the refusal.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5, 5)));
    const RECT huge = {0, 0, CQTKGradientStrips::MaxLength + 1, 40};
    EXPECT_FALSE(GradientStripsInstance()->Fill(canvas.dc(), huge, RGB(255, 0, 0), RGB(0, 0, 255), TRUE, nullptr));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5, 5)));
}

TEST(GradientStrips, OldStripsMakeRoomForNewOnes)
{
    EnsureToolkitServices();
    GradientStripsInstance()->Clear();
    DibCanvas canvas(40, 40, kBackdrop);
    const RECT rc = {0, 0, 40, 40};
    for (int i = 0; i < CQTKGradientStrips::MaxStrips + 10; ++i)
        ASSERT_TRUE(GradientStripsInstance()->Fill(canvas.dc(), rc, RGB(i, 0, 0), RGB(0, 0, 255), FALSE, nullptr));
    EXPECT_EQ(CQTKGradientStrips::MaxStrips, GradientStripsInstance()->GetCount());
    // The last gradient is still kept, and still paints its own colours.
    const LONG made = GradientStripsInstance()->GetMadeCount();
    const int last = CQTKGradientStrips::MaxStrips + 9;
    ASSERT_TRUE(GradientStripsInstance()->Fill(canvas.dc(), rc, RGB(last, 0, 0), RGB(0, 0, 255), FALSE, nullptr));
    EXPECT_EQ(made, GradientStripsInstance()->GetMadeCount());
    EXPECT_EQ(Hex(RGB(last, 0, 0)), Hex(canvas.At(20, 0)));
    GradientStripsInstance()->Clear();
}

namespace
{
// A memory DC drawing into a bitmap of a given depth, filled with the backdrop.
class DepthSurface
{
public:
    enum Kind
    {
        kSection,           // a DIB section of the depth
        kCompatibleBitmap,  // a bitmap made compatible with a DC that draws into such a section
    };
    DepthSurface(int width, int height, int bits, Kind kind) : m_width(width), m_height(height)
    {
        struct
        {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info = {};
        info.header.biSize = sizeof(info.header);
        info.header.biWidth = width;
        info.header.biHeight = -height;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bits);
        info.header.biCompression = BI_RGB;
        if (bits <= 8) {
            info.header.biClrUsed = 1u << bits;
            for (int i = 0; i < (1 << bits); ++i)  // a colour cube: red, green and blue in 8, 8, 4 steps
                info.colours[i] = RGBQUAD{static_cast<BYTE>((i & 3) * 85), static_cast<BYTE>(((i >> 2) & 7) * 36),
                                          static_cast<BYTE>((i >> 5) * 36), 0};
        }
        void* pixels = nullptr;
        m_section = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels,
                                       nullptr, 0);
        m_sectionDc = ::CreateCompatibleDC(nullptr);
        m_sectionOld = ::SelectObject(m_sectionDc, m_section);
        if (kind == kSection) {
            m_dc = m_sectionDc;
        } else {
            m_compatible = ::CreateCompatibleBitmap(m_sectionDc, width, height);
            m_dc = ::CreateCompatibleDC(m_sectionDc);
            m_compatibleOld = ::SelectObject(m_dc, m_compatible);
        }
        const RECT all = {0, 0, width, height};
        HBRUSH backdrop = ::CreateSolidBrush(kBackdrop);
        ::FillRect(m_dc, &all, backdrop);
        ::DeleteObject(backdrop);
    }
    ~DepthSurface()
    {
        if (m_compatible) {
            ::SelectObject(m_dc, m_compatibleOld);
            ::DeleteDC(m_dc);
            ::DeleteObject(m_compatible);
        }
        ::SelectObject(m_sectionDc, m_sectionOld);
        ::DeleteDC(m_sectionDc);
        ::DeleteObject(m_section);
    }
    DepthSurface(const DepthSurface&) = delete;
    DepthSurface& operator=(const DepthSurface&) = delete;

    HDC dc() const { return m_dc; }
    // The bitmap's depth as the DC's bitmap reports it.
    int Bits() const
    {
        BITMAP bm = {};
        ::GetObjectW(::GetCurrentObject(m_dc, OBJ_BITMAP), sizeof(bm), &bm);
        return bm.bmBitsPixel;
    }
    // How many pixels differ from another surface's, both read back at 32 bits.
    int Differing(const DepthSurface& other) const
    {
        DibCanvas mine(m_width, m_height), theirs(m_width, m_height);
        ::BitBlt(mine.dc(), 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
        ::BitBlt(theirs.dc(), 0, 0, m_width, m_height, other.m_dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        int differing = 0;
        for (int i = 0; i < m_width * m_height; ++i)
            differing += (mine.Bits()[i] & 0xFFFFFF) != (theirs.Bits()[i] & 0xFFFFFF);
        return differing;
    }

private:
    int m_width, m_height;
    HBITMAP m_section = nullptr, m_compatible = nullptr;
    HDC m_sectionDc = nullptr, m_dc = nullptr;
    HGDIOBJ m_sectionOld = nullptr, m_compatibleOld = nullptr;
};
}  // namespace

// A memory DC answers the screen's depth whatever bitmap it draws into; where that bitmap has
// fewer than 24 bits the system's fill dithers and a strip cannot stand in: the drawing helpers
// paint exactly the system's fill there. At 24 bits and over a strip still stands in.
TEST(GradientStrips, BitmapsUnder24BitsGetTheSystemsDitheredFill)
{
    EnsureToolkitServices();
    const struct
    {
        const char* name;
        int bits;
        DepthSurface::Kind kind;
        bool strip;
    } rows[] = {
        {"16-bit section", 16, DepthSurface::kSection, false},
        {"16-bit compatible bitmap", 16, DepthSurface::kCompatibleBitmap, false},
        {"8-bit section", 8, DepthSurface::kSection, false},
        {"24-bit section", 24, DepthSurface::kSection, true},
        {"32-bit compatible bitmap", 32, DepthSurface::kCompatibleBitmap, true},
    };
    const COLORREF from = RGB(221, 236, 254), to = RGB(129, 169, 226);
    const RECT rc = {0, 0, 64, 40};
    for (const auto& row : rows) {
        for (BOOL horizontal : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(row.name) + (horizontal ? ", left to right" : ", top to bottom"));
            DepthSurface painted(64, 40, row.bits, row.kind), expected(64, 40, row.bits, row.kind);
            ASSERT_EQ(row.bits, painted.Bits());
            GradientStripsInstance()->Clear();
            const LONG made = GradientStripsInstance()->GetMadeCount();
            CQTKDrawHelpers::FillGradientColors(painted.dc(), &rc, from, to, horizontal);
            EXPECT_EQ(made + (row.strip ? 1 : 0), GradientStripsInstance()->GetMadeCount());
            SystemGradient(expected.dc(), rc, from, to, horizontal);
            EXPECT_EQ(0, painted.Differing(expected)) << "pixels of 2,560 differ from the system's fill";
        }
    }
    GradientStripsInstance()->Clear();
}

// Top-to-bottom strips as long as strips get take 512 KB each: the strips keep no more memory than
// their byte budget however few they are, the ones used last stay, and each still paints its own.
TEST(GradientStrips, LongStripsAreKeptWithinAByteBudget)
{
    EnsureToolkitServices();
    GradientStripsInstance()->Clear();
    DibCanvas canvas(40, 40, kBackdrop);
    const RECT tall = {0, 0, 40, CQTKGradientStrips::MaxLength};
    const int kStrips = 10;
    size_t oneStrip = 0;
    for (int i = 0; i < kStrips; ++i) {
        ASSERT_TRUE(GradientStripsInstance()->Fill(canvas.dc(), tall, RGB(i, 0, 0), RGB(0, 0, 255), FALSE, nullptr));
        if (i == 0)
            oneStrip = GradientStripsInstance()->GetBytes();
        EXPECT_LE(GradientStripsInstance()->GetBytes(), CQTKGradientStrips::MaxBytes) << "after strip " << i;
    }
    EXPECT_GE(oneStrip, static_cast<size_t>(CQTKGradientStrips::MaxLength) * 16 * 4);
    const int kept = GradientStripsInstance()->GetCount();
    EXPECT_LT(kept, kStrips);
    EXPECT_EQ(static_cast<size_t>(kept) * oneStrip, GradientStripsInstance()->GetBytes());
    EXPECT_GT(GradientStripsInstance()->GetBytes() + oneStrip, CQTKGradientStrips::MaxBytes)
        << "more strips went than the budget needed";
    // The last one is kept and paints its colours; the first had to go.
    LONG made = GradientStripsInstance()->GetMadeCount();
    ASSERT_TRUE(GradientStripsInstance()->Fill(canvas.dc(), tall, RGB(kStrips - 1, 0, 0), RGB(0, 0, 255), FALSE,
                                               nullptr));
    EXPECT_EQ(made, GradientStripsInstance()->GetMadeCount());
    EXPECT_EQ(Hex(RGB(kStrips - 1, 0, 0)), Hex(canvas.At(20, 0)));
    ASSERT_TRUE(GradientStripsInstance()->Fill(canvas.dc(), tall, RGB(0, 0, 0), RGB(0, 0, 255), FALSE, nullptr));
    EXPECT_EQ(made + 1, GradientStripsInstance()->GetMadeCount());
    GradientStripsInstance()->Clear();
    EXPECT_EQ(0u, GradientStripsInstance()->GetBytes());
}

// A kept face gradient follows the look's colours: after the scheme changes, the bar face starts
// with the new scheme's colour, not with the strip the old one left.
TEST(GradientStrips, ABarFaceFollowsASchemeChange)
{
    ThemeTwo pm(1);
    TestBar bar(1, 0, 100, 26);
    DibCanvas canvas(100, 26, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), bar.bar);
    // The face gradient's first row, under the blue scheme.
    EXPECT_EQ(Hex(RGB(221, 236, 254)), Hex(canvas.At(50, 1)));
    pm->FillCommandBarEntry(CanvasDc(canvas), bar.bar);
    EXPECT_EQ(Hex(RGB(221, 236, 254)), Hex(canvas.At(50, 1)));
    pm->m_nSystemTheme = 2;  // olive
    pm->RefreshMetrics();
    pm->FillCommandBarEntry(CanvasDc(canvas), bar.bar);
    EXPECT_EQ(Hex(RGB(244, 247, 222)), Hex(canvas.At(50, 1)));
}

// The MDI buttons' symbol font is kept between paints, and a DC of another resolution gets the
// font of its own size.
TEST(MdiButtonSymbols, TheFontIsKeptAndFollowsTheDcsResolution)
{
    EnsureToolkitServices();
    DibCanvas canvas(100, 26, kBackdrop);
    const HFONT first = QTKKeptMDISymbolFont(CanvasDc(canvas));
    ASSERT_NE(nullptr, first);
    LOGFONTW lf = {};
    ASSERT_NE(0, ::GetObjectW(first, sizeof(lf), &lf));
    EXPECT_EQ(0, _wcsicmp(L"Marlett", lf.lfFaceName));
    // 8 points at the DC's resolution, in whole pixels.
    const int height = ::GetDeviceCaps(canvas.dc(), LOGPIXELSY) * 80 / 720;
    EXPECT_EQ(-height, lf.lfHeight);
    const size_t fonts = FontCacheInstance()->GetCount();
    EXPECT_EQ(first, QTKKeptMDISymbolFont(CanvasDc(canvas)));
    EXPECT_EQ(fonts, FontCacheInstance()->GetCount());

    // Twice the device units per logical unit: the first DC's font would be twice too big.
    DibCanvas scaled(200, 52, kBackdrop);
    ::SetMapMode(scaled.dc(), MM_ISOTROPIC);
    ::SetWindowExtEx(scaled.dc(), 1, 1, nullptr);
    ::SetViewportExtEx(scaled.dc(), 2, 2, nullptr);
    const HFONT second = QTKKeptMDISymbolFont(CanvasDc(scaled));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    ASSERT_NE(0, ::GetObjectW(second, sizeof(lf), &lf));
    EXPECT_EQ(-height / 2, lf.lfHeight);
    EXPECT_EQ(first, QTKKeptMDISymbolFont(CanvasDc(canvas)));
}

// Both MDI button paths draw the caption's glyph in the button, for every look family that
// draws it (the base paint manager's and the 2013 look's), and leave the DC's font as it was.
TEST(MdiButtonSymbols, TheButtonsDrawTheirGlyphAndRestoreTheFont)
{
    EnsureToolkitServices();
    for (int id : {1, 12}) {
        SCOPED_TRACE(id);
        CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(id);
        pm->RefreshMetrics();
        {
            TestBar bar(2, 0, 100, 26);
            CQTKControl* button = bar.Control(1, CRect(10, 4, 26, 20));
            button->Caption = L"r";
            DibCanvas canvas(100, 26, kBackdrop);
            const HGDIOBJ before = ::GetCurrentObject(canvas.dc(), OBJ_FONT);
            pm->DrawControlMDIButton(CanvasDc(canvas), button);
            EXPECT_EQ(before, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
            int inked = 0;
            for (int y = 4; y < 20; ++y)
                for (int x = 10; x < 26; ++x)
                    inked += canvas.At(x, y) != kBackdrop;
            EXPECT_GT(inked, 0);
        }
        pm->InternalRelease();
    }
}
