#pragma once
// Shared pieces of the style-driven looks' tests: the generated style's key colours, a style
// loaded into the global resource images for one scope, a frame hook and manager whose frame
// activation the test sets, and a frame theme double that records the accent colour and the
// style archive it was handed.
#include <windows.h>

#include <string>

#include "flat_themes_test_support.h"
#include "toolkit/base/accent_color_provider.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/vs2012_theme.h"

struct ModernFixtureKey
{
    LPCWSTR section, key;
    COLORREF colour;
};

// The colour the generated style gives a key (fails the test when the key is not generated).
COLORREF ModernKeyColor(LPCWSTR section, LPCWSTR key);

// Loads a generated style INI ("MODERN_INI", "PARSE3_INI", ...) into the global resource images
// for the scope; afterwards no style is loaded.
class ModernStyle
{
public:
    explicit ModernStyle(LPCWSTR ini = L"MODERN_INI");
    ~ModernStyle();
    ModernStyle(const ModernStyle&) = delete;
    ModernStyle& operator=(const ModernStyle&) = delete;
};

// A frame hook whose activation the test sets, inside a manager that bars can point at.
class ActivationStage
{
public:
    ActivationStage();
    ~ActivationStage();
    ActivationStage(const ActivationStage&) = delete;
    ActivationStage& operator=(const ActivationStage&) = delete;
    void SetActive(BOOL active) { m_hook.m_bActive = active; }
    CQTKCommandBars* bars;

private:
    class Hook : public CQTKCommandBarsFrameHook
    {
    protected:
        CQTKFramePaintManager* GetFramePaintManagerInForce() override { return nullptr; }
    };
    Hook m_hook;
};

// The frame theme the creation table hands the looks while a FrameThemeStage lives.
class FrameThemeDouble : public CQTKFramePaintManager,
                         public IQTKPaintManagerCustomAccentColorProvider,
                         public IQTKFrameStyleArchiveLoader
{
public:
    explicit FrameThemeDouble(CQTKPaintManager* pm) : CQTKFramePaintManager(pm) {}
    void RefreshMetrics() override { ++refreshes; }
    CSize GetCaptionButtonSize(UINT, CWnd*) override { return CSize(0, 0); }
    CRect GetCaptionButtonMargins() override { return CRect(0, 0, 0, 0); }
    void DrawCaptionButton(CDC*, CRect, UINT, BOOL, BOOL, BOOL) override {}
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    COLORREF GetCustomColor(int) override { return COLORREF(-1); }
    void SetCustomAccentColor(COLORREF clr) override { accentOverride = clr; }
    COLORREF GetCustomAccentColor() override { return accentOverride != COLORREF(-1) ? accentOverride : accentBase; }
    void LoadFrameParts(ZipArchiveHandle* archive, CQTKMarkupContext* context) override;
    void LoadCaptionColors(CQTKResourceImages* images) override
    {
        captionColorsFrom = images;
    }

    COLORREF accentBase = RGB(0, 120, 215);
    COLORREF accentOverride = COLORREF(-1);
    int refreshes = 0;
    // What LoadFrameParts found: the names of the archive's entries it could read, in order.
    std::wstring partsRead;
    bool partsLoaded = false;
    CQTKResourceImages* captionColorsFrom = nullptr;
};

// Registers the double as every frame theme of the looks for the scope; `last` is the most
// recent one made.
class FrameThemeStage
{
public:
    FrameThemeStage();
    ~FrameThemeStage();
    FrameThemeStage(const FrameThemeStage&) = delete;
    FrameThemeStage& operator=(const FrameThemeStage&) = delete;
    static FrameThemeDouble* last;
};

// A theme made and refreshed for one test (with no style loaded unless a ModernStyle lives).
template <class T, class... Args>
T* MakeTheme(Args... args)
{
    EnsureToolkitServices();
    T* pm = new T(args...);
    pm->RefreshMetrics();
    return pm;
}

// Releases a paint manager at the end of the scope.
struct ThemeRelease
{
    CQTKPaintManager* pm;
    ~ThemeRelease() { pm->InternalRelease(); }
};
