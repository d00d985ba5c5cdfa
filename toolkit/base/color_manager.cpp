/*
 * Derives the toolkit's colour table and gradient pairs from the system colours, the active visual
 * style and the display depth, and supplies the colour arithmetic this needs. RebuildColorTable
 * reads the system colours and copies and mixes them into the derived slots. It then pulls pairs
 * together or apart in a weighted RGB space until they meet contrast thresholds, and ends with
 * RefreshGradients, which takes a fixed palette for a recognised style or mixes one from system
 * colours. Each read goes through E, so a per-slot override wins over the built value, even while
 * later slots are derived from it. Free functions reach the process-wide manager and convert
 * between RGB and integer hue, luminance and saturation.
 */
#include "toolkit/base/color_manager.h"

#include "platform/archive.h"
#include "toolkit/base/application.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/base/singletons.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

// ---------------------------------------------------------------- paint-manager colours

void CQTKPaintManagerColorGradient::SetBaseColor(COLORREF value)
{
    // One colour at both ends with an even factor gives a flat fill.
    clrLight.m_clrStandardValue = value;
    clrDark.m_clrStandardValue = value;
    m_fGradientFactor = 0.5f;
}

void CQTKPaintManagerColorGradient::SetBaseColors(COLORREF first, COLORREF second, float factor)
{
    clrLight.m_clrStandardValue = first;
    clrDark.m_clrStandardValue = second;
    m_fGradientFactor = factor;
}

// The other gradient's effective colours become this one's standard values; this gradient's custom
// values are left untouched.
void CQTKPaintManagerColorGradient::CopyEffectiveAsBase(const CQTKPaintManagerColorGradient& other)
{
    clrLight.m_clrStandardValue = other.clrLight.GetEffective();
    clrDark.m_clrStandardValue = other.clrDark.GetEffective();
    m_fGradientFactor = other.m_fGradientFactor;
}

// Stores the standard value and then the custom one as DWORDs; loading reads them in the same
// order, so the two branches must stay in step.
void CQTKPaintManagerColor::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << static_cast<DWORD>(m_clrStandardValue) << static_cast<DWORD>(m_clrCustomValue);
    else
    {
        DWORD standard = 0, custom = 0;
        ar >> standard >> custom;
        m_clrStandardValue = standard;
        m_clrCustomValue = custom;
    }
}

// Light, then dark, then the factor; the load order must match the store order.
void CQTKPaintManagerColorGradient::Serialize(CArchive& ar)
{
    clrLight.Serialize(ar);
    clrDark.Serialize(ar);
    if (ar.IsStoring())
        ar << m_fGradientFactor;
    else
        ar >> m_fGradientFactor;
}

// ---------------------------------------------------------------- weighted colour space

namespace
{
// Per-channel spans of the space used for distances: red 0 to 195, green 0 to 390, blue 0 to 65,
// so green differences weigh most. White lies about 441 from black, the root of 195² + 390² + 65².
const double kRange[3] = {195.0, 390.0, 65.0};

struct Vec3
{
    double v[3];
};

Vec3 MapColor(COLORREF c)
{
    return Vec3{{GetRValue(c) * 195.0 / 255.0, GetGValue(c) * 390.0 / 255.0, GetBValue(c) * 65.0 / 255.0}};
}

// Clamps each coordinate to its span and rounds back to 0 to 255, so points pushed past black or
// white come back as valid colours.
COLORREF UnmapColor(const Vec3& p)
{
    int ch[3];
    for (int i = 0; i < 3; ++i)
    {
        double c = std::min(std::max(p.v[i], 0.0), kRange[i]);
        double back = c * 255.0 / kRange[i] + 0.5;
        int n = static_cast<int>(back);
        ch[i] = std::min(std::max(n, 0), 255);
    }
    return RGB(ch[0], ch[1], ch[2]);
}

double Dot(const Vec3& a, const Vec3& b)
{
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

// Reflects through the centre of the space, swapping the places of black and white.
Vec3 Mirror(const Vec3& p)
{
    return Vec3{{kRange[0] - p.v[0], kRange[1] - p.v[1], kRange[2] - p.v[2]}};
}

// Index 0 is red, the low byte of a COLORREF, followed by green and blue.
BYTE ChannelAt(COLORREF c, int i)
{
    return static_cast<BYTE>((c >> (8 * i)) & 0xFF);
}

// Each channel is masked to eight bits, so callers must cap values above 255 before passing them.
COLORREF FromChannels(int r, int g, int b)
{
    return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

// (x * p + y * q + d / 2) / d per channel.
COLORREF Weighted(COLORREF x, int p, COLORREF y, int q, int d)
{
    int ch[3];
    for (int i = 0; i < 3; ++i)
        ch[i] = (ChannelAt(x, i) * p + ChannelAt(y, i) * q + d / 2) / d;
    return FromChannels(ch[0], ch[1], ch[2]);
}

int DesktopBitsPerPixel()
{
    HWND desktop = ::GetDesktopWindow();
    HDC hdc = ::GetDC(desktop);
    // Returns -1 when no screen DC can be had.
    if (!hdc)
        return -1;
    int bits = ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES);
    ::ReleaseDC(desktop, hdc);
    return bits;
}

BOOL SystemThemeName(wchar_t* file, wchar_t* scheme, wchar_t* size, int cch)
{
    CQTKWinThemeWrapper theme(TRUE);
    // False when no visual style is active; all three buffers share the one size cch.
    if (!theme.IsThemeActive())
        return FALSE;
    return SUCCEEDED(theme.GetCurrentThemeName(file, cch, scheme, cch, size, cch));
}

BOOL SystemThemeColor(const wchar_t* classList, int part, int state, int prop, COLORREF* out)
{
    CQTKWinThemeWrapper theme(TRUE);
    theme.OpenThemeData(nullptr, classList);
    BOOL ok = theme.IsAppThemed() && theme.GetTheme() && SUCCEEDED(theme.GetThemeColor(part, state, prop, out));
    // The theme data is closed whatever the query returned.
    theme.CloseThemeData();
    return ok;
}

std::wstring Lower(const wchar_t* s)
{
    // A null string lowers to an empty one.
    std::wstring out = s ? s : L"";
    for (auto& ch : out)
        ch = static_cast<wchar_t>(std::towlower(ch));
    return out;
}
} // namespace

// Squared distance in the weighted space; callers compare it with squared thresholds, so no root
// is taken.
float ColorDistanceSquared(COLORREF a, COLORREF b)
{
    Vec3 pa = MapColor(a), pb = MapColor(b);
    double d = 0;
    for (int i = 0; i < 3; ++i)
        d += (pa.v[i] - pb.v[i]) * (pa.v[i] - pb.v[i]);
    return static_cast<float>(d);
}

int ColorBrightness(COLORREF c)
{
    // Distance from black: 0 for black, about 440 for white.
    return static_cast<int>(std::sqrt(static_cast<double>(ColorDistanceSquared(c, RGB(0, 0, 0)))));
}

// Truncates the distance to an integer and scales it by a factor from 2 for a black reference down
// to 1 for any reference of brightness 220 or more. A distance of 35 becomes 70 against black, 35
// against white, and 52.5 against a reference of brightness 110.
double ContrastThreshold(COLORREF reference, double distance)
{
    int x = static_cast<int>(distance);
    int bright = std::min(ColorBrightness(reference), 220);
    return (2.0 - bright / 220.0) * x;
}

// ---------------------------------------------------------------- colour manager

CQTKColorManager::DesktopBitsProvider CQTKColorManager::s_pfnDesktopBits = &DesktopBitsPerPixel;
CQTKColorManager::ThemeNameQuery CQTKColorManager::s_pfnThemeName = &SystemThemeName;
CQTKColorManager::ThemeColorQuery CQTKColorManager::s_pfnThemeColor = &SystemThemeColor;

CQTKColorManager::CQTKColorManager()
    : m_bRoyaleDetection(TRUE), m_bAeroDetection(TRUE), m_bThemeColorsOff(FALSE), m_pfnSystemColor(nullptr),
      m_nConfiguredTheme(6), m_nDetectedTheme(0)
{
    for (auto& g : m_grc)
    {
        g.clrLight = CQTKPaintManagerColor();
        g.clrDark = CQTKPaintManagerColor();
        g.m_fGradientFactor = 0.5f;
    }
    for (int i = 0; i < QTK_COLOR_COUNT; ++i)
    {
        m_colors[i] = 0;
        m_overrides[i] = COLORREF(-1);
    }
    // The table is built before the fixed pairs in slots 7 to 9 are set. RefreshGradients writes
    // only slots 0 to 6, so these three keep their values through later rebuilds.
    RebuildColorTable(TRUE);
    m_grc[7].SetBaseColors(RGB(255, 213, 140), RGB(255, 173, 85), 0.5f);
    m_grc[8].SetBaseColors(RGB(254, 142, 75), RGB(255, 207, 139), 0.5f);
    m_grc[9].SetBaseColors(RGB(255, 242, 200), RGB(255, 212, 151), 0.5f);
}

CQTKColorManager::~CQTKColorManager()
{
}

// Negative indices yield 0x7FFFFFFF, indices past the table come back unchanged as a colour value,
// and an override of -1 means none is set.
COLORREF CQTKColorManager::E(int i) const
{
    if (i < 0)
        return COLORREF(0x7FFFFFFF);
    if (i >= QTK_COLOR_COUNT)
        return static_cast<COLORREF>(i);
    return m_overrides[i] != COLORREF(-1) ? m_overrides[i] : m_colors[i];
}

COLORREF CQTKColorManager::LookupColor(int index) const
{
    return E(index);
}

void CQTKColorManager::ResetOverrides()
{
    for (auto& o : m_overrides)
        o = COLORREF(-1);
}

void CQTKColorManager::SetColorOverride(int index, COLORREF value)
{
    if (index >= 0 && index < QTK_COLOR_COUNT)
        m_overrides[index] = value;
}

int CQTKColorManager::GetEffectiveSystemTheme() const
{
    // A configured value of 6 or 7 follows the detected theme; any other value is used as it
    // stands.
    return (m_nConfiguredTheme == 6 || m_nConfiguredTheme == 7) ? m_nDetectedTheme : m_nConfiguredTheme;
}

BOOL CQTKColorManager::IsLowColor(HDC hdc)
{
    if (!hdc)
        return DisplayFactsInstance()->IsLowColor();
    // Asking a DC for its depth is a round trip to the display driver, and the gradient paths ask
    // for every face they fill. A window DC has the screen's depth, and a memory DC reports the
    // depth of the device it was made compatible with, not its selected bitmap's (an 8-bit or
    // monochrome bitmap still answers the screen's): in the toolkit that device is the screen,
    // so the kept facts answer the same. A memory DC made for a printer would get the screen's
    // answer too; the toolkit makes none, and the worst outcome is a gradient where a solid fill
    // was due. DCs of their own device (printers, a DC made for a device by name, metafiles,
    // information contexts) can differ from the screen: they are asked.
    const DWORD type = ::GetObjectType(hdc);
    if (type == OBJ_MEMDC || (type == OBJ_DC && ::WindowFromDC(hdc)))
        return DisplayFactsInstance()->IsLowColor();
    const int bits = ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES);
    // A depth of 1 to 8 bits counts as low colour; a device that reports 0 does not.
    return bits >= 1 && bits <= 8;
}

COLORREF CQTKColorManager::MixColors(COLORREF a, COLORREF b, int amount)
{
    // Amounts under 100 are percentages of a, larger ones per-mille. MixColors(a, b, 30) is 30% a
    // and 70% b, while 165 gives 16.5% a and 83.5% b.
    const int d = amount < 100 ? 100 : 1000;
    int ch[3];
    for (int i = 0; i < 3; ++i)
        ch[i] = (ChannelAt(a, i) * amount + ChannelAt(b, i) * (d - amount) + d / 2) / d;
    return FromChannels(ch[0], ch[1], ch[2]);
}

BOOL CQTKColorManager::HasContrast(COLORREF a, COLORREF b, BOOL adjust, int minimum)
{
    double m = adjust ? ContrastThreshold(a, minimum) : minimum;
    // The distance must exceed the threshold strictly; with adjust, the threshold grows for a dark
    // a as ContrastThreshold sets out.
    return m * m < ColorDistanceSquared(a, b);
}

COLORREF CQTKColorManager::LimitColorDistance(COLORREF reference, COLORREF color, double distance)
{
    // Moves color along the straight line towards reference until it lies exactly at the threshold
    // distance m. The new point is color plus (r - m)/r of the way to reference, so its distance
    // becomes m. Identical colours are returned unchanged.
    double r = std::sqrt(static_cast<double>(ColorDistanceSquared(reference, color)));
    if (r <= 0.0)
        return color;
    double m = ContrastThreshold(reference, distance);
    Vec3 a = MapColor(reference), b = MapColor(color), out;
    for (int i = 0; i < 3; ++i)
        out.v[i] = b.v[i] + (a.v[i] - b.v[i]) * (r - m) / r;
    return UnmapColor(out);
}

COLORREF CQTKColorManager::EnsureContrast(COLORREF reference, COLORREF color, double distance)
{
    const double m = ContrastThreshold(reference, distance);
    const double fa = ColorBrightness(reference);
    const double fb = ColorBrightness(color);
    // Chooses whether to push color towards black or towards white. When color is the brighter of
    // the two, it darkens only if reference lies within m of white (442 is about white's
    // brightness). Otherwise it darkens when reference is more than m above black.
    const bool darken = fa < fb ? (fa > 442.0 - m) : (fa > m);
    Vec3 A = MapColor(reference), B = MapColor(color);
    // Lightening is done as darkening in the mirrored space, where white sits at the origin.
    if (!darken)
    {
        A = Mirror(A);
        B = Mirror(B);
    }
    // Solves for the point on the ray from the origin through color that lies at distance m from
    // reference; t picks the intersection nearer the origin. L is kept above zero, so a black
    // color causes no division by zero.
    const double L = std::max(std::sqrt(Dot(B, B)), 0.001);
    const double ab = Dot(A, B);
    Vec3 perp;
    for (int i = 0; i < 3; ++i)
        perp.v[i] = A.v[i] - B.v[i] * ab / (L * L);
    // A negative radicand means the ray never comes within m of reference, and black is returned.
    const double radicand = m * m - Dot(perp, perp);
    if (radicand < 0.0)
        return RGB(0, 0, 0);
    const double t = ab / L - std::sqrt(radicand);
    Vec3 out;
    for (int i = 0; i < 3; ++i)
        out.v[i] = B.v[i] * t / L;
    if (!darken)
        out = Mirror(out);
    return UnmapColor(out);
}

// File names match by lower-cased substring, so a full path to the style file matches; scheme
// names must match exactly after lowering. A Luna file with another scheme, a Royale file with
// royale off, or an Aero file with aero off all give 0.
int CQTKColorManager::ClassifyTheme(const wchar_t* file, const wchar_t* scheme, BOOL royale, BOOL aero)
{
    std::wstring f = Lower(file);
    if (f.find(L"luna.msstyles") != std::wstring::npos || f.find(L"winxp.luna.qnstyles") != std::wstring::npos)
    {
        std::wstring s = Lower(scheme);
        if (s == L"normalcolor")
            return 1;
        if (s == L"homestead")
            return 2;
        if (s == L"metallic")
            return 3;
    }
    if (royale && (f.find(L"royale.msstyles") != std::wstring::npos ||
                   f.find(L"winxp.royale.qnstyles") != std::wstring::npos))
        return 4;
    if (aero && f.find(L"aero.msstyles") != std::wstring::npos)
        return 5;
    return 0;
}

int CQTKColorManager::DetectSystemTheme()
{
    // A low-colour display counts as unthemed, as does a missing or failed name query.
    if (IsLowColor(nullptr))
        return 0;
    wchar_t file[MAX_PATH] = {}, scheme[MAX_PATH] = {}, size[MAX_PATH] = {};
    if (!s_pfnThemeName || !s_pfnThemeName(file, scheme, size, MAX_PATH))
        return 0;
    return ClassifyTheme(file, scheme, m_bRoyaleDetection, m_bAeroDetection);
}

void CQTKColorManager::RebuildColorTable(BOOL resetOverrides)
{
    // The table is rebuilt when the system's colours or settings change, and the display may
    // have changed with them: read the display facts again before asking them.
    DisplayFactsInstance()->Refresh();
    m_nDetectedTheme = DetectSystemTheme();
    const bool lowColor = IsLowColor(nullptr) != FALSE;
    // When asked, overrides are cleared before any slot is read, so the derivation below sees only
    // built values.
    if (resetOverrides)
        ResetOverrides();
    for (auto& c : m_colors)
        c = 0;
    // Slots 1 to 29 take the system colour of the same index, or the installed provider's colour
    // when one is set; slot 0 stays 0.
    for (int i = 1; i <= 29; ++i)
        m_colors[i] = m_pfnSystemColor ? m_pfnSystemColor(i) : ::GetSysColor(i);

    struct Copy
    {
        int target, source;
    };
    static const Copy tableA[] = {
        {30, 15}, {51, 15}, {53, 15}, {55, 15}, {56, 15}, {31, 5},  {36, 5},  {41, 5},  {32, 13}, {33, 13},
        {37, 13}, {50, 13}, {34, 16}, {38, 16}, {39, 16}, {40, 16}, {42, 16}, {43, 16}, {48, 16}, {52, 16},
        {54, 16}, {57, 16}, {60, 16}, {61, 16}, {35, 17}, {58, 17}, {44, 8},  {45, 7},  {46, 18}, {47, 14},
        {49, 14},
    };
    // Each derived slot starts as a copy of a system slot, read through E so that an override on
    // the source carries over.
    for (const auto& row : tableA)
        m_colors[row.target] = E(row.source);
    m_colors[59] = 0;

    // On a low-colour display the copies stand and the gradients are flattened; none of the mixing
    // below is done.
    if (lowColor)
    {
        RefreshGradients(true);
        return;
    }

    const COLORREF white = RGB(255, 255, 255);
    // A black and white pair in slots 15 and 18, either way round, is taken as a high-contrast
    // scheme, and slots are then copied rather than mixed.
    const bool highContrast = (E(15) == 0 && E(18) == white) || (E(15) == white && E(18) == 0);
    if (highContrast)
    {
        m_colors[31] = m_colors[36] = E(13);
        m_colors[45] = E(14);
        m_colors[32] = m_colors[37] = m_colors[43] = m_colors[38] = E(18);
        m_colors[50] = E(13);
    }
    else
    {
        struct Mix
        {
            int target, a, b, amount;
        };
        static const Mix tableB[] = {
            {30, 5, 15, 165}, {31, 13, 5, 30},  {33, 13, 5, 50},  {41, 15, 5, 143}, {35, 17, 5, 70},  {38, 16, 5, 75},
            {39, 16, 5, 70},  {43, 46, 16, 20}, {61, 46, 16, 15}, {40, 16, 5, 90},  {42, 15, 16, 90},
        };
        // For example, {31, 13, 5, 30} sets slot 31 to 30% of slot 13 and 70% of slot 5.
        for (const auto& row : tableB)
            m_colors[row.target] = MixColors(E(row.a), E(row.b), row.amount);
    }

    // Slot 30 may drift from slot 15 by at most the threshold for 35, and is pulled back along the
    // line when it goes further.
    if (ColorDistanceSquared(E(15), E(30)) > std::pow(ContrastThreshold(E(15), 35), 2))
        m_colors[30] = LimitColorDistance(E(15), E(30), 35);

    struct Contrast
    {
        int target, reference, color, distance;
    };
    static const Contrast tableC[] = {
        {31, 30, 31, 50},  {32, 30, 13, 100}, {33, 30, 33, 30},  {35, 41, 35, 80},  {37, 33, 37, 100},
        {38, 30, 38, 85},  {39, 30, 39, 50},  {43, 41, 43, 100}, {61, 30, 61, 100}, {40, 30, 40, 80},
        {44, 41, 44, 180}, {45, 31, 45, 180}, {46, 30, 46, 180}, {47, 33, 47, 180},
    };
    // Rows run in order and read the table as it stands at that point: {45, 31, 45, 180} measures
    // against slot 31 after the first row may have changed it. A pair exactly at the threshold
    // counts as too close; a pair farther apart is left as it is.
    for (const auto& row : tableC)
    {
        COLORREF ref = E(row.reference), col = E(row.color);
        double th = ContrastThreshold(ref, row.distance);
        if (ColorDistanceSquared(ref, col) <= th * th)
            m_colors[row.target] = EnsureContrast(ref, col, row.distance);
    }

    // Slot 35 is then held within the threshold for 145 of slot 41, after the contrast step may
    // have pushed it away.
    if (ColorDistanceSquared(E(41), E(35)) > std::pow(ContrastThreshold(E(41), 145), 2))
        m_colors[35] = LimitColorDistance(E(41), E(35), 145);

    if (!highContrast)
    {
        int ch[3];
        // Half of slot 30, 40% of slot 5 and a tenth of slot 13, each truncated before summing.
        for (int i = 0; i < 3; ++i)
            ch[i] = ChannelAt(E(30), i) / 2 + ChannelAt(E(5), i) * 40 / 100 + ChannelAt(E(13), i) / 10;
        m_colors[36] = FromChannels(std::min(ch[0], 255), std::min(ch[1], 255), std::min(ch[2], 255));
    }

    {
        COLORREF c15 = E(15);
        // Scales slot 15 up so that its largest channel rises by 35, or to 255 if that is nearer:
        // RGB(200, 100, 50) becomes RGB(235, 117, 58). Pure black has nothing to scale and gets
        // RGB(35, 35, 35).
        int M = std::max({GetRValue(c15), GetGValue(c15), GetBValue(c15)});
        if (M > 0)
        {
            int S = M + std::min(255 - M, 35);
            m_colors[48] = RGB(GetRValue(c15) * S / M, GetGValue(c15) * S / M, GetBValue(c15) * S / M);
        }
        else
            m_colors[48] = RGB(35, 35, 35);
    }
    {
        // A black slot 15 gives a fixed mid-grey in slot 49.
        if (E(15) == 0)
            m_colors[49] = RGB(127, 127, 127);
        else
        {
            COLORREF c16 = E(16);
            // Scales slot 16 down so that its largest channel drops by 43, but not below 0:
            // RGB(128, 128, 128) becomes RGB(85, 85, 85).
            int M = std::max({GetRValue(c16), GetGValue(c16), GetBValue(c16)});
            if (M > 0)
            {
                int f = std::max(M - 43, 0);
                m_colors[49] = RGB(GetRValue(c16) * f / M, GetGValue(c16) * f / M, GetBValue(c16) * f / M);
            }
            else
                m_colors[49] = 0;
        }
    }
    {
        COLORREF c31 = E(31);
        // Slot 34 is three quarters of slot 31 in each channel, truncated.
        m_colors[34] = RGB(static_cast<int>(GetRValue(c31) * 0.75), static_cast<int>(GetGValue(c31) * 0.75),
                           static_cast<int>(GetBValue(c31) * 0.75));
        COLORREF c15 = E(15);
        // Slot 22 is slot 15 lightened by 15 in each channel, capped at 255; it replaces the
        // system value read into slot 22 above.
        m_colors[22] = RGB(std::min(GetRValue(c15) + 15, 255), std::min(GetGValue(c15) + 15, 255),
                           std::min(GetBValue(c15) + 15, 255));
    }
    m_colors[53] = E(30);
    m_colors[58] = E(40);
    // Slot 60 copies the stored value of slot 40 and ignores an override on it, whereas slot 58
    // takes the effective value.
    m_colors[60] = m_colors[40];

    RefreshGradients(false);

    COLORREF border = 0;
    // Slot 57 keeps its copy of slot 16 unless the hook returns a tree-view theme colour.
    if (s_pfnThemeColor && s_pfnThemeColor(L"TREEVIEW", 0, 0, 3801, &border))
        m_colors[57] = border;
}

void CQTKColorManager::RefreshGradients(bool lowColor)
{
    // Same choice as GetEffectiveSystemTheme; turning theme colours off forces the mixed palette.
    int theme = (m_nConfiguredTheme == 6 || m_nConfiguredTheme == 7) ? m_nDetectedTheme : m_nConfiguredTheme;
    if (m_bThemeColorsOff)
        theme = 0;

    struct Fixed
    {
        COLORREF first, second;
        float factor;
    };
    static const Fixed blue[7] = {
        {RGB(89, 135, 214), RGB(0, 45, 150), 0.5f},    {RGB(158, 190, 245), RGB(196, 218, 250), 0.5f},
        {RGB(89, 135, 214), RGB(0, 45, 150), 0.5f},    {RGB(221, 236, 254), RGB(129, 169, 226), 0.75f},
        {RGB(227, 239, 255), RGB(135, 173, 228), 0.5f}, {RGB(203, 221, 246), RGB(121, 161, 220), 0.5f},
        {RGB(227, 239, 255), RGB(147, 181, 231), 0.5f},
    };
    static const Fixed olive[7] = {
        {RGB(175, 192, 130), RGB(99, 122, 68), 0.5f},   {RGB(217, 217, 167), RGB(242, 241, 228), 0.5f},
        {RGB(120, 142, 111), RGB(73, 91, 67), 0.5f},    {RGB(244, 247, 222), RGB(183, 198, 145), 0.3f},
        {RGB(255, 255, 237), RGB(184, 199, 146), 0.3f}, {RGB(230, 230, 209), RGB(164, 180, 120), 0.3f},
        {RGB(236, 240, 213), RGB(194, 206, 159), 0.5f},
    };
    static const Fixed silver[7] = {
        {RGB(168, 167, 191), RGB(112, 111, 145), 0.5f}, {RGB(215, 215, 229), RGB(243, 243, 247), 0.5f},
        {RGB(168, 167, 191), RGB(119, 118, 151), 0.5f}, {RGB(249, 249, 255), RGB(156, 155, 183), 0.75f},
        {RGB(249, 249, 255), RGB(159, 157, 185), 0.75f}, {RGB(215, 215, 226), RGB(128, 126, 158), 0.75f},
        {RGB(233, 231, 241), RGB(186, 185, 205), 0.5f},
    };
    const Fixed* fixed = nullptr;
    // Themes 1, 4 and 5 share the blue palette. Any other theme, including 0, falls through to
    // colours mixed from slots 5, 15 and 16, and slot 54 then keeps the copy RebuildColorTable
    // made.
    if (theme == 1 || theme == 4 || theme == 5)
    {
        fixed = blue;
        m_colors[54] = RGB(0, 45, 150);
    }
    else if (theme == 2)
    {
        fixed = olive;
        m_colors[54] = RGB(96, 128, 88);
    }
    else if (theme == 3)
    {
        fixed = silver;
        m_colors[54] = RGB(124, 124, 148);
    }
    if (fixed)
    {
        for (int i = 0; i < 7; ++i)
            m_grc[i].SetBaseColors(fixed[i].first, fixed[i].second, fixed[i].factor);
    }
    else
    {
        const COLORREF e5 = E(5), e15 = E(15), e16 = E(16);
        m_grc[0].SetBaseColors(e16, e16, 0.5f);
        m_grc[1].SetBaseColors(e15, Weighted(e5, 157, e15, 43, 200), 0.5f);
        m_grc[2].SetBaseColors(e15, e16, 0.5f);
        m_grc[3].SetBaseColors(Weighted(e5, 159, e15, 41, 200), e15, 0.5f);
        m_grc[4].SetBaseColors(Weighted(e5, 171, e15, 29, 200), Weighted(e5, 7, e15, 93, 100), 0.5f);
        m_grc[5].SetBaseColors(Weighted(e5, 6, e15, 4, 10), Weighted(e16, 1, e15, 19, 20), 0.5f);
        m_grc[6].SetBaseColors(Weighted(e5, 167, e15, 33, 200), Weighted(e5, 29, e15, 21, 50), 0.5f);
    }
    // On low colour, slots 1 and 3 become flat fills of slot 15 whatever palette was chosen above.
    if (lowColor || IsLowColor(nullptr))
    {
        m_grc[1].SetBaseColors(E(15), E(15), 0.5f);
        m_grc[3].SetBaseColors(E(15), E(15), 0.5f);
    }
}

// ---------------------------------------------------------------- process-wide accessors

COLORREF GetIndexedColor(int index)
{
    // Same out-of-range rules as E, checked before the manager is reached, so such values never
    // create the singleton.
    if (index < 0)
        return COLORREF(0x7FFFFFFF);
    if (index >= QTK_COLOR_COUNT)
        return static_cast<COLORREF>(index);
    return ColorManagerInstance()->LookupColor(index);
}

void RefreshToolkitColors(BOOL resetOverrides)
{
    ColorManagerInstance()->RebuildColorTable(resetOverrides);
}

COLORREF AccentColorVariantOf(COLORREF accent, int variant)
{
    int r = GetRValue(accent), g = GetGValue(accent), b = GetBValue(accent);
    // down subtracts limit - 1, or gives 0 when the channel is below limit: variant 1 turns 100
    // into 84 and 10 into 0. up adds 16 below 240 and gives 255 otherwise.
    auto down = [](int c, int limit) { return c < limit ? 0 : c - (limit - 1); };
    switch (variant)
    {
    case 1:
        return RGB(down(r, 17), down(g, 17), down(b, 17));
    case 2:
        return RGB(down(r, 33), down(g, 33), down(b, 33));
    case 3:
    {
        auto up = [](int c) { return c < 240 ? c + 16 : 255; };
        return RGB(up(r), up(g), up(b));
    }
    case 4:
    case 5:
    case 6:
        // Picks black on a light accent and white on a dark one by weighted luminance: RGB(0, 120,
        // 215) gives about 0.37, so white.
        return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0 > 0.5 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    default:
        return accent;
    }
}

namespace
{
// The colour manager asks the display facts while it is built: they are made first, so that they
// are destroyed after it.
void ObtainDisplayFacts(CQTKSingletonPointer*)
{
    DisplayFactsInstance();
}
} // namespace

CQTKColorManager* ColorManagerInstance()
{
    return QTKSingletonInstance<CQTKColorManager, &ObtainDisplayFacts>();
}

COLORREF AccentColorVariant(int variant)
{
    COLORREF accent = COLORREF(-1);
    // An application ambient value held as a four-byte integer wins. Failing that, on Windows 10
    // or later, the window manager's colorization colour is used, and last the active caption
    // colour from the table.
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
    {
        VARIANT* v = app->AmbientValueAt(0);
        if (v && v->vt == VT_I4)
            accent = static_cast<COLORREF>(v->lVal);
    }
    if (accent == COLORREF(-1) && OsVersionInstance()->IsWin10OrLater())
    {
        typedef HRESULT(WINAPI * PFN_DwmGetColorizationColor)(DWORD*, BOOL*);
        static CQTKModuleHandle dwm(L"dwmapi.dll");
        static PFN_DwmGetColorizationColor fn = nullptr;
        static bool bound = false;
        // The module and the function are bound once for the process and then reused.
        if (!bound)
        {
            dwm.GetProcChecked(&fn, "DwmGetColorizationColor");
            bound = true;
        }
        DWORD argb = 0;
        BOOL opaque = FALSE;
        if (fn && SUCCEEDED(fn(&argb, &opaque)))
            accent = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    if (accent == COLORREF(-1))
        accent = ColorManagerInstance()->LookupColor(COLOR_ACTIVECAPTION);
    return AccentColorVariantOf(accent, variant);
}

// ---------------------------------------------------------------------------------------------
// Hue, saturation and luminance in integer steps of 1/240, rounded as the system's colour dialog
// rounds them.

namespace
{
const int kHlsMax = 240;
const int kRgbMax = 255;
// Hue, saturation and luminance all run from 0 to 240; a grey's hue is fixed at 160.
const int kUndefinedHue = kHlsMax * 2 / 3;

// Wraps hue into 0 to 240, then the value climbs from n1 to n2 over the first sixth, holds n2 up
// to the half, falls back over the next sixth and holds n1 after that.
int HueToChannel(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
    return n1;
}

int ClampChannel(int value)
{
    return value < 0 ? 0 : (value > kRgbMax ? kRgbMax : value);
}
}  // namespace

DWORD RgbToHls(COLORREF color)
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int cMax = (std::max)(r, (std::max)(g, b));
    const int cMin = (std::min)(r, (std::min)(g, b));
    // Luminance rounds (max + min) / 510 to steps of 240: pure red has max 255 and min 0 and lands
    // on 120.
    const int lum = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    int hue = kUndefinedHue;
    int sat = 0;
    if (cMax != cMin) {
        const int spread = cMax - cMin;
        // Saturation divides the spread by max + min for the darker half and by its complement for
        // the lighter half, rounded: pure red gives 240.
        if (lum <= kHlsMax / 2)
            sat = (spread * kHlsMax + (cMax + cMin) / 2) / (cMax + cMin);
        else
            sat = (spread * kHlsMax + (2 * kRgbMax - cMax - cMin) / 2) / (2 * kRgbMax - cMax - cMin);
        const int rDelta = ((cMax - r) * (kHlsMax / 6) + spread / 2) / spread;
        const int gDelta = ((cMax - g) * (kHlsMax / 6) + spread / 2) / spread;
        const int bDelta = ((cMax - b) * (kHlsMax / 6) + spread / 2) / spread;
        // Hue is measured from the largest channel: for pure red the green and blue deltas are
        // both 40, giving hue 0.
        if (r == cMax)
            hue = bDelta - gDelta;
        else if (g == cMax)
            hue = kHlsMax / 3 + rDelta - bDelta;
        else
            hue = kHlsMax * 2 / 3 + gDelta - rDelta;
        if (hue < 0)
            hue += kHlsMax;
        if (hue >= kHlsMax)
            hue -= kHlsMax;
    }
    // Packs hue into the low byte, saturation into the next and luminance into the third, so pure
    // red is 0 | 240 << 8 | 120 << 16.
    return static_cast<DWORD>(hue) | (static_cast<DWORD>(sat) << 8) | (static_cast<DWORD>(lum) << 16);
}

COLORREF HlsToRgb(DWORD hls)
{
    const int hue = static_cast<int>(hls & 0xFF);
    const int sat = static_cast<int>((hls >> 8) & 0xFF);
    const int lum = static_cast<int>((hls >> 16) & 0xFF);
    // Zero saturation gives a grey of the luminance scaled to 255: luminance 120 gives 127.
    if (sat == 0) {
        const int grey = ClampChannel(lum * kRgbMax / kHlsMax);
        return RGB(grey, grey, grey);
    }
    int magic2;
    if (lum <= kHlsMax / 2)
        magic2 = (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax;
    else
        magic2 = lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
    // For hue 0, saturation 240 and luminance 120, magic2 is 240 and magic1 is 0. The red, green
    // and blue curves at hues 80, 0 and 160 give 255, 0 and 0, so pure red round-trips.
    const int magic1 = 2 * lum - magic2;
    const int r = (HueToChannel(magic1, magic2, hue + kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
    const int g = (HueToChannel(magic1, magic2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax;
    const int b = (HueToChannel(magic1, magic2, hue - kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
    return RGB(ClampChannel(r), ClampChannel(g), ClampChannel(b));
}
