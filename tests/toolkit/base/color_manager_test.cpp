/*
 * Checks the colour manager's arithmetic helpers and the colour table it builds, with the system
 * colour, desktop depth and theme queries replaced by fakes. The fixture swaps the static hooks of
 * the display facts and the colour manager in SetUp, and fills a 30-entry fake palette. TearDown
 * restores the hooks and refreshes the shared display facts so later tests see the real depth.
 * Rebuild points one manager's own system colour hook at the palette before rebuilding. Each test
 * therefore sets the fakes before it builds and rebuilds a manager, because the rebuild reads them
 * at that point.
 */
#include "toolkit/base/color_manager.h"

#include "platform/archive.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/display_facts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Fake system palette, indexed by system colour number 0 to 29; SetUp refills every entry before
// each fixture test.
COLORREF g_sys[30];

// Replaces a manager's system colour query once Rebuild installs it; returns the palette entry as
// stored.
COLORREF FakeSystemColor(int index)
{
    return g_sys[index];
}

// Desktop bit depth reported to the display facts: 32 by default, 8 in the low colour test.
int g_bits = 32;
int FakeBits()
{
    return g_bits;
}

// Counts theme colour reads, so tests can tell whether a rebuild consulted the theme: once on a 32
// bit desktop, never at 8 bits.
int g_themeColorCalls = 0;
// Ignores the theme, part, state and property arguments and always succeeds with RGB(1, 2, 3), the
// value NormalSchemeRules expects in colour 57.
BOOL FakeThemeColor(const wchar_t*, int, int, int, COLORREF* out)
{
    ++g_themeColorCalls;
    *out = RGB(1, 2, 3);
    return TRUE;
}

// An empty file name makes FakeThemeName fail, so by default no visual theme is detected.
const wchar_t* g_themeFile = L"";
const wchar_t* g_themeScheme = L"";
// Copies at most cch - 1 characters of the configured file and scheme names and clears the size
// name; the test names are short enough that each copy includes its terminator.
BOOL FakeThemeName(wchar_t* file, wchar_t* scheme, wchar_t* size, int cch)
{
    if (!*g_themeFile)
        return FALSE;
    wcsncpy(file, g_themeFile, cch - 1);
    wcsncpy(scheme, g_themeScheme, cch - 1);
    size[0] = 0;
    return TRUE;
}

// Manager fed with a fixed set of system colours through the provider, on a simulated display.
class ColorManagerTest : public ::testing::Test
{
protected:
    // Saves the real hooks before installing the fakes so TearDown can restore them, and resets
    // the fake globals, which outlive the previous test. The loop gives every entry a distinct
    // value, e.g. entry 1 becomes RGB(8, 247, 37); the named entries then get the fixed values the
    // expectations are computed from.
    void SetUp() override
    {
        m_savedBits = CQTKDisplayFacts::s_pfnDesktopBits;
        m_savedName = CQTKColorManager::s_pfnThemeName;
        m_savedColor = CQTKColorManager::s_pfnThemeColor;
        CQTKDisplayFacts::s_pfnDesktopBits = &FakeBits;
        CQTKColorManager::s_pfnThemeName = &FakeThemeName;
        CQTKColorManager::s_pfnThemeColor = &FakeThemeColor;
        g_bits = 32;
        g_themeFile = L"";
        g_themeColorCalls = 0;
        for (int i = 0; i < 30; ++i)
            g_sys[i] = RGB(i * 8, 255 - i * 8, (i * 37) & 0xFF);
        g_sys[5] = RGB(255, 255, 255);   // window
        g_sys[13] = RGB(51, 153, 255);   // highlight
        g_sys[14] = RGB(255, 255, 255);  // highlight text
        g_sys[15] = RGB(240, 240, 240);  // button face
        g_sys[16] = RGB(160, 160, 160);  // button shadow
        g_sys[17] = RGB(109, 109, 109);  // grey text
        g_sys[18] = RGB(0, 0, 0);        // button text
    }
    // The depth hook is restored first and the shared display facts refreshed, so they stop
    // caching the fake 32 or 8 bits; the theme hooks follow.
    void TearDown() override
    {
        CQTKDisplayFacts::s_pfnDesktopBits = m_savedBits;
        DisplayFactsInstance()->Refresh();
        CQTKColorManager::s_pfnThemeName = m_savedName;
        CQTKColorManager::s_pfnThemeColor = m_savedColor;
    }
    // The system colour hook is a member of each manager, so it must be set before
    // RebuildColorTable(TRUE) reads the palette; TRUE also clears overrides, as NormalSchemeRules
    // shows.
    void Rebuild(CQTKColorManager& m)
    {
        m.m_pfnSystemColor = &FakeSystemColor;
        m.RebuildColorTable(TRUE);
    }

    // One saved value for each static hook that SetUp replaces.
    CQTKDisplayFacts::DesktopBitsSource m_savedBits;
    CQTKColorManager::ThemeNameQuery m_savedName;
    CQTKColorManager::ThemeColorQuery m_savedColor;
};
} // namespace

// Amount 0 gives b unchanged and 1000 gives a unchanged. Amount 30 weights white by 30 percent:
// 255 * 0.3 = 76.5, expected 77. Amount 165 gives 42, so amounts above 100 are not read as
// percentages.
TEST(ColorArithmeticTest, MixColorsTable)
{
    struct Case
    {
        COLORREF a, b;
        int amount;
        COLORREF expected;
    } cases[] = {
        {RGB(255, 255, 255), RGB(0, 0, 0), 30, RGB(77, 77, 77)},
        {RGB(255, 255, 255), RGB(0, 0, 0), 165, RGB(42, 42, 42)},
        {RGB(255, 0, 0), RGB(0, 0, 255), 50, RGB(128, 0, 128)},
        {RGB(10, 20, 30), RGB(200, 100, 0), 0, RGB(200, 100, 0)},
        {RGB(10, 20, 30), RGB(200, 100, 0), 1000, RGB(10, 20, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CQTKColorManager::MixColors(c.a, c.b, c.amount)) << c.amount;
}

TEST(ColorArithmeticTest, WeightedDistanceBrightnessAndThreshold)
{
    // These values fix the channel weighting: pure green is 390 away from black, and white has
    // brightness 440.
    EXPECT_FLOAT_EQ(390.0f * 390.0f, ColorDistanceSquared(RGB(0, 255, 0), RGB(0, 0, 0)));
    EXPECT_EQ(440, ColorBrightness(RGB(255, 255, 255)));
    EXPECT_DOUBLE_EQ(70.0, ContrastThreshold(RGB(0, 0, 0), 35.7));  // twice x for black, x truncated
    EXPECT_DOUBLE_EQ(35.0, ContrastThreshold(RGB(255, 255, 255), 35));
    EXPECT_TRUE(CQTKColorManager::HasContrast(RGB(0, 0, 0), RGB(255, 255, 255), TRUE, 100));
    EXPECT_FALSE(CQTKColorManager::HasContrast(RGB(0, 0, 0), RGB(10, 10, 10), TRUE, 30));
}

// Both helpers must return a colour whose distance from the reference a is within a few units of
// ContrastThreshold; the 2.5 and 3.0 tolerances absorb per-channel rounding.
TEST(ColorArithmeticTest, LimitAndEnsureLandAtTheThresholdDistance)
{
    struct Case
    {
        COLORREF a, b;
        double distance;
    } limits[] = {{RGB(240, 240, 240), RGB(0, 0, 0), 35}, {RGB(255, 255, 255), RGB(0, 0, 128), 145}};
    for (const auto& c : limits)
    {
        COLORREF r = CQTKColorManager::LimitColorDistance(c.a, c.b, c.distance);
        double d = std::sqrt(ColorDistanceSquared(c.a, r));
        EXPECT_NEAR(ContrastThreshold(c.a, c.distance), d, 2.5);
    }
    struct Ensure
    {
        COLORREF a, b;
        double distance;
    } ensures[] = {
        {RGB(240, 240, 240), RGB(230, 230, 230), 50},  // light reference: made darker
        {RGB(20, 20, 60), RGB(30, 30, 70), 80},        // dark reference: made lighter
    };
    for (const auto& c : ensures)
    {
        COLORREF r = CQTKColorManager::EnsureContrast(c.a, c.b, c.distance);
        double d = std::sqrt(ColorDistanceSquared(c.a, r));
        EXPECT_NEAR(ContrastThreshold(c.a, c.distance), d, 3.0) << std::hex << r;
    }
    // From a light 240 grey reference, EnsureContrast moves the 230 grey darker rather than
    // lighter.
    EXPECT_LT(ColorBrightness(CQTKColorManager::EnsureContrast(RGB(240, 240, 240), RGB(230, 230, 230), 50)),
              ColorBrightness(RGB(230, 230, 230)));
}

// The expected values show scheme names choosing 1, 2 or 3 for the Luna files, in any letter case.
// Royale gives 4 and Aero gives 5 only when their detection flag is TRUE. Any other scheme or file
// gives 0.
TEST(ColorArithmeticTest, ThemeClassification)
{
    struct Case
    {
        const wchar_t *file, *scheme;
        BOOL royale, aero;
        int expected;
    } cases[] = {
        {L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor", TRUE, TRUE, 1},
        {L"x\\LUNA.MSSTYLES", L"HomeStead", TRUE, TRUE, 2},
        {L"x\\winxp.luna.qnstyles", L"Metallic", TRUE, TRUE, 3},
        {L"x\\luna.msstyles", L"other", TRUE, TRUE, 0},
        {L"x\\Royale.msstyles", L"NormalColor", TRUE, TRUE, 4},
        {L"x\\Royale.msstyles", L"NormalColor", FALSE, TRUE, 0},
        {L"x\\Aero.msstyles", L"NormalColor", TRUE, TRUE, 5},
        {L"x\\Aero.msstyles", L"NormalColor", TRUE, FALSE, 0},
        {L"x\\light.msstyles", L"", TRUE, TRUE, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CQTKColorManager::ClassifyTheme(c.file, c.scheme, c.royale, c.aero)) << c.file;
}

TEST(ColorArithmeticTest, IndexedColorLiteralsAndAccentVariants)
{
    EnsureToolkitServices();
    // A negative index yields 0x7FFFFFFF, a value that is already an RGB colour comes back as
    // given, and a system colour index gives the live system colour.
    EXPECT_EQ(COLORREF(0x7FFFFFFF), GetIndexedColor(-5));
    EXPECT_EQ(RGB(0, 255, 0), GetIndexedColor(RGB(0, 255, 0)));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), GetIndexedColor(COLOR_WINDOW));
    struct Case
    {
        COLORREF accent;
        int variant;
        COLORREF expected;
    } cases[] = {
        {RGB(248, 248, 248), 3, RGB(255, 255, 255)}, {RGB(10, 100, 239), 3, RGB(26, 116, 255)},
        {RGB(16, 17, 100), 1, RGB(0, 1, 84)},        {RGB(32, 33, 100), 2, RGB(0, 1, 68)},
        {RGB(250, 250, 250), 4, RGB(0, 0, 0)},       {RGB(10, 10, 10), 6, RGB(255, 255, 255)},
        {RGB(1, 2, 3), 9, RGB(1, 2, 3)},
    };
    // Variant 3 adds 16 per channel, clamped (10 becomes 26, 248 becomes 255). Variant 1 subtracts
    // 16 (17 becomes 1) and variant 2 subtracts 32. Variant 4 turns a light accent black and
    // variant 6 turns a dark one white. Variant 9 leaves the accent unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, AccentColorVariantOf(c.accent, c.variant)) << c.variant;
    // Wine has no desktop composition: the accent falls back to the active caption colour.
    EXPECT_EQ(GetIndexedColor(COLOR_ACTIVECAPTION), AccentColorVariant(0));
}

TEST(PaintManagerColorTest, EffectiveValueRules)
{
    CQTKPaintManagerColor unset;
    // COLORREF(-1) marks a slot as unset, and an unset colour's effective value is -1 too.
    EXPECT_EQ(COLORREF(-1), unset.m_clrStandardValue);
    EXPECT_EQ(COLORREF(-1), unset.GetEffective());
    struct Case
    {
        COLORREF standard, custom, effective;
    } cases[] = {{RGB(1, 2, 3), COLORREF(-1), RGB(1, 2, 3)}, {RGB(1, 2, 3), RGB(9, 9, 9), RGB(9, 9, 9)},
                 {COLORREF(-1), RGB(0, 0, 0), RGB(0, 0, 0)}};
    for (const auto& c : cases)
    {
        CQTKPaintManagerColor color(c.standard);
        EXPECT_EQ(COLORREF(-1), color.m_clrCustomValue);
        // A custom value of -1 leaves the standard colour in effect; any other custom value wins,
        // even over an unset standard.
        color.SetCustomValue(c.custom);
        EXPECT_EQ(c.effective, static_cast<COLORREF>(color));
    }
    CQTKPaintManagerColorGradient g;
    EXPECT_FLOAT_EQ(0.5f, g.m_fGradientFactor);
    g.SetBaseColors(RGB(1, 1, 1), RGB(2, 2, 2), 0.3f);
    g.clrDark.SetCustomValue(RGB(7, 7, 7));
    CQTKPaintManagerColorGradient copy(RGB(5, 5, 5));
    EXPECT_EQ(RGB(5, 5, 5), copy.clrDark.m_clrStandardValue);
    // Takes g's effective colours as copy's standard values, so g's custom dark 7 becomes copy's
    // standard dark; the factor 0.3 is copied as well.
    copy.CopyEffectiveAsBase(g);
    EXPECT_EQ(RGB(1, 1, 1), copy.clrLight.m_clrStandardValue);
    EXPECT_EQ(RGB(7, 7, 7), copy.clrDark.m_clrStandardValue);
    EXPECT_FLOAT_EQ(0.3f, copy.m_fGradientFactor);
    // The single-colour setter writes the dark slot and resets the factor to its default of 0.5.
    copy.SetBaseColor(RGB(4, 4, 4));
    EXPECT_EQ(RGB(4, 4, 4), copy.clrDark.m_clrStandardValue);
    EXPECT_FLOAT_EQ(0.5f, copy.m_fGradientFactor);
}

TEST_F(ColorManagerTest, ConstructionDefaultsAndButtonGradients)
{
    // A new manager has configured theme 6, both detection flags on, theme colours enabled and
    // every override unset; button gradients 7 to 9 hold fixed colours before any rebuild.
    CQTKColorManager m;
    EXPECT_EQ(6, m.m_nConfiguredTheme);
    EXPECT_TRUE(m.m_bRoyaleDetection);
    EXPECT_TRUE(m.m_bAeroDetection);
    EXPECT_FALSE(m.m_bThemeColorsOff);
    for (int i = 0; i < QTK_COLOR_COUNT; ++i)
        EXPECT_EQ(COLORREF(-1), m.m_overrides[i]);
    EXPECT_EQ(RGB(255, 213, 140), m.GetGradient(7).clrLight.m_clrStandardValue);
    EXPECT_EQ(RGB(255, 173, 85), m.GetGradient(7).clrDark.m_clrStandardValue);
    EXPECT_EQ(RGB(254, 142, 75), m.GetGradient(8).clrLight.m_clrStandardValue);
    EXPECT_EQ(RGB(255, 212, 151), m.GetGradient(9).clrDark.m_clrStandardValue);
}

TEST_F(ColorManagerTest, NormalSchemeRules)
{
    CQTKColorManager m;
    g_themeColorCalls = 0;
    Rebuild(m);
    // Every row from 1 to 29 is a straight copy of the fake palette, with one exception.
    for (int i = 1; i <= 29; ++i) {
        if (i != 22) {  // 22 (3D light) is replaced by the button face lightened by 15
            EXPECT_EQ(g_sys[i], m.LookupColor(i)) << i;
        }
    }
    // Rows 0, 59 and 62 read as 0 after a normal rebuild.
    EXPECT_EQ(0u, m.LookupColor(0));
    EXPECT_EQ(0u, m.LookupColor(62));
    EXPECT_EQ(0u, m.LookupColor(59));
    // Table B results before contrast repair (these rows are not touched afterwards).
    EXPECT_EQ(CQTKColorManager::MixColors(g_sys[15], g_sys[16], 90), m.LookupColor(42));
    // Several rows copy others: 53 copies 30, and 58 and 60 copy 40.
    EXPECT_EQ(m.LookupColor(30), m.LookupColor(53));
    EXPECT_EQ(m.LookupColor(40), m.LookupColor(58));
    EXPECT_EQ(m.LookupColor(40), m.LookupColor(60));
    // Colour 36 = E30/2 + E5*40/100 + E13/10 per channel.
    COLORREF e30 = m.LookupColor(30);
    // With the window white and the highlight RGB(51, 153, 255), the added terms are 102 per
    // channel plus 5, 15 and 25.
    EXPECT_EQ(RGB(GetRValue(e30) / 2 + 255 * 40 / 100 + 51 / 10, GetGValue(e30) / 2 + 102 + 153 / 10,
                  GetBValue(e30) / 2 + 102 + 255 / 10),
              m.LookupColor(36));
    // 48: E15 brightened so its largest channel gains up to 35.
    EXPECT_EQ(RGB(255, 255, 255), m.LookupColor(48));
    // 49: E16 darkened by 43 on its largest channel.
    EXPECT_EQ(RGB(117, 117, 117), m.LookupColor(49));
    // Button face 240 lightened by 15 reaches 255.
    EXPECT_EQ(RGB(255, 255, 255), m.LookupColor(22));
    COLORREF e31 = m.LookupColor(31);
    // Colour 34 is colour 31 scaled to three quarters, with each channel truncated.
    EXPECT_EQ(RGB(int(GetRValue(e31) * 0.75), int(GetGValue(e31) * 0.75), int(GetBValue(e31) * 0.75)),
              m.LookupColor(34));
    EXPECT_EQ(RGB(1, 2, 3), m.LookupColor(57));  // from the tree-view style's border colour
    // A 32 bit rebuild reads the theme colour exactly once.
    EXPECT_EQ(1, g_themeColorCalls);
    // Classic gradients (theme 0).
    EXPECT_EQ(g_sys[16], m.GetGradient(0).clrLight.m_clrStandardValue);
    // Window white and button face 240 mixed 157 to 43 with rounding: (40035 + 10320 + 100) / 200
    // = 252.
    EXPECT_EQ(RGB((255 * 157 + 240 * 43 + 100) / 200, (255 * 157 + 240 * 43 + 100) / 200,
                  (255 * 157 + 240 * 43 + 100) / 200),
              m.GetGradient(1).clrDark.m_clrStandardValue);
    // Overrides win over the table and survive a rebuild without reset.
    m.SetColorOverride(31, RGB(9, 8, 7));
    EXPECT_EQ(RGB(9, 8, 7), m.LookupColor(31));
    // A rebuild with FALSE keeps overrides; the TRUE rebuild that follows clears them, so colour
    // 31 returns to its table value.
    m.RebuildColorTable(FALSE);
    EXPECT_EQ(RGB(9, 8, 7), m.LookupColor(31));
    m.RebuildColorTable(TRUE);
    EXPECT_NE(RGB(9, 8, 7), m.LookupColor(31));
}

TEST_F(ColorManagerTest, HighContrastSkipsTableB)
{
    // Black button face with white button text is the case the test name calls high contrast. The
    // rows below then hold plain system colours or fixed greys instead of the table B mixes.
    g_sys[15] = RGB(0, 0, 0);
    g_sys[18] = RGB(255, 255, 255);
    CQTKColorManager m;
    Rebuild(m);
    EXPECT_EQ(g_sys[13], m.LookupColor(50));
    EXPECT_EQ(RGB(127, 127, 127), m.LookupColor(49));
    EXPECT_EQ(RGB(35, 35, 35), m.LookupColor(48));
    EXPECT_EQ(g_sys[14], m.LookupColor(45));
    EXPECT_NE(CQTKColorManager::MixColors(g_sys[15], g_sys[16], 90), m.LookupColor(42));
    EXPECT_EQ(g_sys[16], m.LookupColor(42));
}

TEST_F(ColorManagerTest, LowColorDesktopStopsAfterTableA)
{
    // Set before the manager exists so that its rebuild sees an 8 bit desktop.
    g_bits = 8;
    CQTKColorManager m;
    Rebuild(m);
    struct Copy
    {
        int target, source;
    } copies[] = {{30, 15}, {51, 15}, {31, 5}, {41, 5}, {32, 13}, {50, 13}, {34, 16}, {57, 16},
                  {61, 16}, {35, 17}, {58, 17}, {44, 8},  {45, 7},  {46, 18}, {47, 14}, {49, 14}};
    // At 8 bits each row is a plain copy of one palette entry, e.g. 30 and 51 both take the button
    // face, and nothing is mixed.
    for (const auto& c : copies)
        EXPECT_EQ(g_sys[c.source], m.LookupColor(c.target)) << c.target;
    EXPECT_EQ(0u, m.LookupColor(59));
    // The theme is never read, so the detected theme stays 0 and gradients 1 and 3 are flat button
    // face.
    EXPECT_EQ(0, g_themeColorCalls);
    EXPECT_EQ(0, m.GetDetectedSystemTheme());
    EXPECT_EQ(g_sys[15], m.GetGradient(1).clrLight.m_clrStandardValue);
    EXPECT_EQ(g_sys[15], m.GetGradient(3).clrDark.m_clrStandardValue);
    // With the fake depth of 8, the low colour check reports TRUE even without a device context.
    EXPECT_TRUE(CQTKColorManager::IsLowColor(nullptr));
}

TEST_F(ColorManagerTest, DetectedThemesSelectFixedGradients)
{
    struct Case
    {
        const wchar_t *file, *scheme;
        int theme;
        COLORREF c54;
        COLORREF grad3First;
        float grad3Factor;
    } cases[] = {
        {L"luna.msstyles", L"normalcolor", 1, RGB(0, 45, 150), RGB(221, 236, 254), 0.75f},
        {L"luna.msstyles", L"homestead", 2, RGB(96, 128, 88), RGB(244, 247, 222), 0.3f},
        {L"luna.msstyles", L"metallic", 3, RGB(124, 124, 148), RGB(249, 249, 255), 0.75f},
        {L"aero.msstyles", L"", 5, RGB(0, 45, 150), RGB(221, 236, 254), 0.75f},
    };
    for (const auto& c : cases)
    {
        // Set before Rebuild, which queries the theme name; the file name alone decides Aero, with
        // an empty scheme.
        g_themeFile = c.file;
        g_themeScheme = c.scheme;
        CQTKColorManager m;
        Rebuild(m);
        EXPECT_EQ(c.theme, m.GetEffectiveSystemTheme());
        EXPECT_EQ(c.c54, m.LookupColor(54));
        EXPECT_EQ(c.grad3First, m.GetGradient(3).clrLight.m_clrStandardValue);
        EXPECT_FLOAT_EQ(c.grad3Factor, m.GetGradient(3).m_fGradientFactor);
        // With theme colours off, a rebuild without reset brings gradient 0 back to the classic
        // button shadow start.
        m.m_bThemeColorsOff = TRUE;
        m.RebuildColorTable(FALSE);
        EXPECT_EQ(g_sys[16], m.GetGradient(0).clrLight.m_clrStandardValue);
        // Once the configured theme is set to 2, the effective theme is 2, whatever was detected.
        m.SetConfiguredTheme(2);
        EXPECT_EQ(2, m.GetEffectiveSystemTheme());
    }
}

TEST(PaintManagerColorTest, ArchiveForm)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CQTKPaintManagerColor color(RGB(1, 2, 3));
        color.SetCustomValue(RGB(4, 5, 6));
        color.Serialize(ar);
        CQTKPaintManagerColorGradient g;
        g.SetBaseColors(RGB(7, 8, 9), RGB(10, 11, 12), 0.25f);
        g.Serialize(ar);
        // Close flushes the store archive's buffer into the memory file before its length is read.
        ar.Close();
    }
    // The colour takes the first 8 bytes, the two words checked below, and the gradient the
    // remaining 20.
    EXPECT_EQ(8u + 20u, static_cast<unsigned>(file.GetLength()));
    file.SeekToBegin();
    DWORD words[2] = {};
    file.Read(words, 8);
    EXPECT_EQ(static_cast<DWORD>(RGB(1, 2, 3)), words[0]);
    EXPECT_EQ(static_cast<DWORD>(RGB(4, 5, 6)), words[1]);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CQTKPaintManagerColor color;
    color.Serialize(ar);
    EXPECT_EQ(RGB(4, 5, 6), color.GetEffective());
    EXPECT_EQ(RGB(1, 2, 3), color.m_clrStandardValue);
    CQTKPaintManagerColorGradient g;
    g.Serialize(ar);
    EXPECT_EQ(RGB(7, 8, 9), g.clrLight.m_clrStandardValue);
    // The gradient was stored without custom values, so the loaded dark slot stays unset.
    EXPECT_EQ(COLORREF(-1), g.clrDark.m_clrCustomValue);
    EXPECT_FLOAT_EQ(0.25f, g.m_fGradientFactor);
    // Nothing more to read: the archive's end-of-file error.
    bool endOfFile = false;
    // No data remains, so the loading archive throws a heap-allocated CArchiveException that the
    // handler must Delete.
    try
    {
        color.Serialize(ar);
    }
    catch (CArchiveException* e)
    {
        endOfFile = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(endOfFile);
    // Abort closes the loading archive without raising again after the earlier exception.
    ar.Abort();
}

TEST(HueLuminanceSaturation, PackedConversionsBothWays)
{
    struct Case
    {
        COLORREF rgb;
        int hue, saturation, luminance;
    } cases[] = {
        {RGB(255, 0, 0), 0, 240, 120},     {RGB(0, 255, 0), 80, 240, 120},  {RGB(0, 0, 255), 160, 240, 120},
        {RGB(255, 255, 255), 160, 0, 240}, {RGB(0, 0, 0), 160, 0, 0},       {RGB(128, 128, 128), 160, 0, 120},
        {RGB(255, 255, 0), 40, 240, 120},  {RGB(128, 0, 0), 0, 240, 60},
    };
    for (const Case& c : cases) {
        // Hue sits in bits 0 to 7, saturation in 8 to 15 and luminance in 16 to 23, on a 0 to 240
        // scale. Greys report hue 160 and saturation 0, as white, black and mid grey show.
        const DWORD hls = RgbToHls(c.rgb);
        EXPECT_EQ(c.hue, static_cast<int>(hls & 0xFF)) << std::hex << c.rgb;
        EXPECT_EQ(c.saturation, static_cast<int>((hls >> 8) & 0xFF)) << std::hex << c.rgb;
        EXPECT_EQ(c.luminance, static_cast<int>((hls >> 16) & 0xFF)) << std::hex << c.rgb;
        EXPECT_EQ(0u, hls >> 24);
    }
    struct Back
    {
        DWORD hls;
        COLORREF rgb;
    } backs[] = {
        {0u | (240u << 8) | (120u << 16), RGB(255, 0, 0)},
        {80u | (240u << 8) | (120u << 16), RGB(0, 255, 0)},
        {77u | (0u << 8) | (240u << 16), RGB(255, 255, 255)},   // no saturation: the hue does not count
        {12u | (0u << 8) | (120u << 16), RGB(127, 127, 127)},
    };
    // Luminance 120 of 240 converts to grey 127, not 128.
    for (const Back& b : backs)
        EXPECT_EQ(b.rgb, HlsToRgb(b.hls)) << std::hex << b.hls;
    // Saturated colours survive the round trip within a step of the scale.
    for (COLORREF rgb : {RGB(200, 40, 90), RGB(10, 120, 250), RGB(90, 200, 30)}) {
        const COLORREF back = HlsToRgb(RgbToHls(rgb));
        EXPECT_NEAR(GetRValue(rgb), GetRValue(back), 3);
        EXPECT_NEAR(GetGValue(rgb), GetGValue(back), 3);
        EXPECT_NEAR(GetBValue(rgb), GetBValue(back), 3);
    }
}
