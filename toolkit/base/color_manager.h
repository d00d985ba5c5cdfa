#pragma once
#include <windows.h>

#include "toolkit/base/cmd_target.h"

class CArchive;

// A colour a paint manager computes (standard) that the application may override (custom).
class CQTKPaintManagerColor
{
public:
    CQTKPaintManagerColor() : m_clrStandardValue(COLORREF(-1)), m_clrCustomValue(COLORREF(-1)) {}
    CQTKPaintManagerColor(COLORREF value) : m_clrStandardValue(value), m_clrCustomValue(COLORREF(-1)) {}
    virtual ~CQTKPaintManagerColor() {}
    virtual void Serialize(CArchive& ar);

    COLORREF GetEffective() const { return m_clrCustomValue != COLORREF(-1) ? m_clrCustomValue : m_clrStandardValue; }
    operator COLORREF() const { return GetEffective(); }
    BOOL IsDefaultValue() const { return m_clrCustomValue == COLORREF(-1); }
    void SetStandardValue(COLORREF value) { m_clrStandardValue = value; }
    void SetCustomValue(COLORREF value) { m_clrCustomValue = value; }

    COLORREF m_clrStandardValue;
    COLORREF m_clrCustomValue;
};

class CQTKPaintManagerColorGradient
{
public:
    CQTKPaintManagerColorGradient() : m_fGradientFactor(0.5f) {}
    CQTKPaintManagerColorGradient(COLORREF value) : clrLight(value), clrDark(value), m_fGradientFactor(0.5f) {}
    virtual ~CQTKPaintManagerColorGradient() {}
    virtual void Serialize(CArchive& ar);

    void SetBaseColor(COLORREF value);
    void SetBaseColors(COLORREF first, COLORREF second, float factor = 0.5f);
    void CopyEffectiveAsBase(const CQTKPaintManagerColorGradient& other);

    CQTKPaintManagerColor clrLight;
    CQTKPaintManagerColor clrDark;
    float m_fGradientFactor;
};

// Colour arithmetic in the weighted space where green counts most (used for contrast rules).
float ColorDistanceSquared(COLORREF a, COLORREF b);
int ColorBrightness(COLORREF c);
double ContrastThreshold(COLORREF reference, double distance);

// Hue, saturation and luminance on the system's 0..240 scale, packed as hue (0..239) in bits 0-7,
// saturation (0..240) in bits 8-15 and luminance (0..240) in bits 16-23.
DWORD RgbToHls(COLORREF color);
// The inverse of RgbToHls for a packed value; a saturation of 0 gives the grey of the luminance.
COLORREF HlsToRgb(DWORD hls);

// Number of colours the manager keeps: 1..29 are system colours, 30..62 derived ones.
const int QTK_COLOR_COUNT = 63;

class CQTKColorManager : public CQTKCmdTarget
{
public:
    typedef COLORREF (*SystemColorProvider)(int index);
    // Seams: the desktop's bits per pixel and the visual-style name query, replaceable by
    // tests; initialised to the real system calls.
    typedef int (*DesktopBitsProvider)();
    typedef BOOL (*ThemeNameQuery)(wchar_t* file, wchar_t* scheme, wchar_t* size, int cch);
    typedef BOOL (*ThemeColorQuery)(const wchar_t* classList, int part, int state, int prop, COLORREF* out);

    CQTKColorManager();
    ~CQTKColorManager() override;

    COLORREF LookupColor(int index) const;
    void RebuildColorTable(BOOL resetOverrides);
    void ResetOverrides();
    void ClearOverrides() { ResetOverrides(); }
    COLORREF GetColor(int index) const { return LookupColor(index); }
    BOOL IsThemeColorsDisabled() const { return m_bThemeColorsOff; }
    void SetColorOverride(int index, COLORREF value);

    int GetEffectiveSystemTheme() const;
    int GetDetectedSystemTheme() const { return m_nDetectedTheme; }
    void SetConfiguredTheme(int theme) { m_nConfiguredTheme = theme; }
    int DetectSystemTheme();

    static BOOL IsLowColor(HDC hdc);
    static COLORREF MixColors(COLORREF a, COLORREF b, int amount);
    static BOOL HasContrast(COLORREF a, COLORREF b, BOOL adjust, int minimum);
    static COLORREF LimitColorDistance(COLORREF reference, COLORREF color, double distance);
    static COLORREF EnsureContrast(COLORREF reference, COLORREF color, double distance);
    // Theme code for a visual-style file and colour-scheme name (pure rule of DetectSystemTheme).
    static int ClassifyTheme(const wchar_t* file, const wchar_t* scheme, BOOL royale, BOOL aero);

    const CQTKPaintManagerColorGradient& GetGradient(int i) const { return m_grc[i]; }

    CQTKPaintManagerColorGradient m_grc[10];
    BOOL m_bRoyaleDetection;
    BOOL m_bAeroDetection;
    BOOL m_bThemeColorsOff;
    COLORREF m_colors[QTK_COLOR_COUNT];
    COLORREF m_overrides[QTK_COLOR_COUNT];
    SystemColorProvider m_pfnSystemColor;
    int m_nConfiguredTheme;
    int m_nDetectedTheme;

    static DesktopBitsProvider s_pfnDesktopBits;
    static ThemeNameQuery s_pfnThemeName;
    static ThemeColorQuery s_pfnThemeColor;

private:
    COLORREF E(int i) const;
    void RefreshGradients(bool lowColor);
};

CQTKColorManager* ColorManagerInstance();
COLORREF GetIndexedColor(int index);
void RefreshToolkitColors(BOOL resetOverrides);
COLORREF AccentColorVariant(int variant);
// The accent rule once the accent itself is known (variants 1..6, else the accent).
COLORREF AccentColorVariantOf(COLORREF accent, int variant);
