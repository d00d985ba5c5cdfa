// The look-and-feel loading steps that setup and Uninstall share, on the toolkit's real skin
// manager: which style each brand opens from the program's module, the module exclusions and
// options passed before it, the metrics both programs' dialogs are laid out for, and which
// threads get skinned windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "setup/kit/program_style.h"
#include "setup/kit/ui_fonts.h"
#include "skin_style_colors.h"
#include "tests/setup/app/setup_programs_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_resource_file.h"
#include "utility/gr1/paths.h"

namespace {

// Patches nothing and records the modules it is told to leave alone.
class ExclusionRecordingHook : public CQTKSkinManagerInactiveApiHook {
public:
    void ExcludeModule(LPCWSTR name, BOOL win9xOnly) override
    {
        if (!win9xOnly)
            excluded().push_back(name ? name : L"");
    }
    static std::vector<std::wstring>& excluded()
    {
        static std::vector<std::wstring> names;
        return names;
    }
    static CQTKSkinManagerApiHookBase* create(CQTKSkinManager*) { return new ExclusionRecordingHook(); }
};

// A manager of its own for one test, with the given import-table hook, and the process record's
// program path pointing at setup.exe (the module that carries the product styles).
class StyleManager {
public:
    explicit StyleManager(CQTKSkinManager::ApiHookFactory hook)
    {
        StartApplicationServices(0);
        m_savedProgram = Quelt::gr1::process_paths::instance().program_path;
        Quelt::gr1::process_paths::instance().program_path = setup_test::setupProgram();
        m_savedFactory = CQTKSkinManager::s_pfnCreateApiHook;
        CQTKSkinManager::s_pfnCreateApiHook = hook;
        ExclusionRecordingHook::excluded().clear();
        m_manager.reset(new CQTKSkinManager());
    }
    ~StyleManager()
    {
        m_manager.reset();
        CQTKSkinManager::s_pfnCreateApiHook = m_savedFactory;
        Quelt::gr1::process_paths::instance().program_path = m_savedProgram;
        Quelt::gr1::process_paths::instance().skin_loaded = false;
    }
    CQTKSkinManager& operator*() const { return *m_manager; }
    CQTKSkinManager* operator->() const { return m_manager.get(); }

private:
    std::unique_ptr<CQTKSkinManager> m_manager;
    CQTKSkinManager::ApiHookFactory m_savedFactory = nullptr;
    Quelt::gr1::tstring_ m_savedProgram;
};

COLORREF captionColourOf(const wchar_t* style)
{
    for (const QTKStyleKeyColors& colours : kQTKStyleKeyColors)
        if (std::wstring(colours.style) == style)
            return colours.caption;
    return CLR_INVALID;
}

__attribute__((noinline)) int systemMetric(int index)
{
    return ::GetSystemMetrics(index);
}

TEST(ProgramStyle, EachBrandOpensItsStyleFromTheProgramAfterTheExclusionsAndOptions)
{
    struct Case {
        int32_t oem;
        const wchar_t* style;
    } cases[] = {{41, L"RunnerQUELT"},   {42, L"RunnerQUELT"},  {47, L"RunnerQUELT"},  {52, L"RunnerQUELT"},
                 {54, L"RunnerQUELT"},   {1012, L"RunnerQUELT"}, {1013, L"RunnerQUELT"}, {1016, L"RunnerQUELT"},
                 {1022, L"RunnerQUELT"}, {43, L"RunnerTORVA"},  {51, L"RunnerBRAMLO"}, {0, L"RunnerTYPE1"},
                 {44, L"RunnerTYPE1"},   {1014, L"RunnerTYPE1"}, {-1, L"RunnerTYPE1"}};

    const std::vector<const wchar_t*>& expected = Quelt::skinHookExclusions();
    ASSERT_EQ(expected.size(), 82u);
    const std::vector<std::wstring> expectedModules(expected.begin(), expected.end());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.oem);
        StyleManager skin(&ExclusionRecordingHook::create);
        Quelt::gr1::process_paths::instance().skin_loaded = false;

        ASSERT_TRUE(Quelt::openProgramStyle(*skin, c.oem));
        EXPECT_TRUE(Quelt::gr1::process_paths::instance().skin_loaded);
        EXPECT_TRUE(skin->IsLoaded());
        EXPECT_EQ(ExclusionRecordingHook::excluded(), expectedModules);
        EXPECT_EQ(skin->GetSkinOptions(), 15u);
        // Opened by its text's name from the program file, and it is that brand's style.
        EXPECT_TRUE(skin->GetResourceFile()->IsModuleMode());
        EXPECT_EQ(std::wstring(skin->GetResourceFile()->GetIniFileName().GetString()), std::wstring(c.style) + L".ini");
        ASSERT_NE(skin->GetSkinMetrics(), nullptr);
        EXPECT_EQ(skin->GetSkinMetrics()->GetColor(COLOR_ACTIVECAPTION), captionColourOf(c.style));
        // Only Uninstall turns thread skinning off; the shared steps leave it on.
        EXPECT_TRUE(skin->m_bHookThreadCreation);
    }
}

// The centre pixel of the part as the style draws it into a 200 x 30 DIB section.
COLORREF drawnPart(CQTKSkinManagerClass& cls, int part, int state)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 200;
    bmi.bmiHeader.biHeight = -30;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT rect = {0, 0, 200, 30};
    cls.DrawThemeBackground(dc, part, state, &rect);
    ::GdiFlush();
    const DWORD pixel = static_cast<const DWORD*>(bits)[15 * 200 + 100];
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The window class of every product style is a border fill (dialog backgrounds, frames without
// a caption); its caption part is an image and must be drawn as one, in the style's colour.
TEST(ProgramStyle, CaptionsOfEveryBrandAreDrawnFromTheirImages)
{
    struct Case {
        int32_t oem;
        const wchar_t* style;
    } cases[] = {{52, L"RunnerQUELT"}, {43, L"RunnerTORVA"}, {51, L"RunnerBRAMLO"}, {0, L"RunnerTYPE1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oem);
        StyleManager skin(&ExclusionRecordingHook::create);
        ASSERT_TRUE(Quelt::openProgramStyle(*skin, c.oem));
        CQTKSkinManagerClass* window = skin->GetSkinClass(nullptr, L"WINDOW");
        ASSERT_NE(window, nullptr);
        const COLORREF fill = skin->GetSkinMetrics()->GetColor(COLOR_BTNFACE);
        EXPECT_EQ(drawnPart(*window, 1 /* caption */, 1 /* active */), captionColourOf(c.style));
        const COLORREF inactive = drawnPart(*window, 1, 2);
        EXPECT_NE(inactive, captionColourOf(c.style));
        EXPECT_NE(inactive, fill);
    }
}

TEST(ProgramStyle, ARefusedStyleIsRecordedAsNotLoadedAndNothingIsAdjusted)
{
    StyleManager skin(&ExclusionRecordingHook::create);
    // A program file without the product styles (this test program) refuses every brand's style.
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    Quelt::gr1::process_paths::instance().program_path = self;
    Quelt::gr1::process_paths::instance().skin_loaded = true;
    EXPECT_FALSE(Quelt::openProgramStyle(*skin, 52));
    EXPECT_FALSE(Quelt::gr1::process_paths::instance().skin_loaded);
    EXPECT_FALSE(skin->IsLoaded());
    EXPECT_EQ(skin->GetSkinMetrics(), nullptr);
    // The adjustment alone is harmless without metrics.
    Quelt::adjustSkinMetricsForStyle(*skin);
}

TEST(ProgramStyle, MetricsAdjustmentGivesTheDialogsTheirSizesAndFaces)
{
    StyleManager skin(&ExclusionRecordingHook::create);
    ASSERT_TRUE(Quelt::openProgramStyle(*skin, 52));
    CQTKSkinManagerMetrics* metrics = skin->GetSkinMetrics();
    ASSERT_NE(metrics, nullptr);

    struct Field {
        const char* name;
        int value, expected;
    } fields[] = {{"caption", metrics->m_cyCaption, 24},
                  {"caption copy", metrics->m_cyOsCaption, 24},
                  {"small caption", metrics->m_cySmallCaption, 19},
                  {"small caption copy", metrics->m_cyOsSmallCaption, 19},
                  {"border width", metrics->m_nBorder, 1},
                  {"SM_CXBORDER", metrics->m_cxBorder, 1},
                  {"SM_CYBORDER", metrics->m_cyBorder, 1},
                  {"SM_CXEDGE", metrics->m_cxEdge, 2},
                  {"SM_CYEDGE", metrics->m_cyEdge, 2},
                  {"SM_CXHSCROLL", metrics->m_cxHScroll, 17},
                  {"SM_CYHSCROLL", metrics->m_cyHScroll, 17},
                  {"SM_CXVSCROLL", metrics->m_cxVScroll, 17},
                  {"SM_CYVSCROLL", metrics->m_cyVScroll, 17},
                  {"vertical scroll width copy", metrics->m_cxOsVScroll, 17}};
    for (const Field& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;

    const Quelt::UiFontNames& faces = Quelt::uiFontNames();
    struct Font {
        const char* name;
        CQTKFont& font;
        std::wstring face;
        LONG height;
    } fonts[] = {{"caption", metrics->m_fntCaption, faces.dialogFace.c_str(), -12},
                 {"small caption", metrics->m_fntSmCaption, faces.dialogFace.c_str(), -11},
                 {"menu", metrics->m_fntMenu, faces.shellFace.c_str(), -12}};
    for (const Font& f : fonts) {
        LOGFONTW description = {};
        ASSERT_NE(f.font.QueryLogFont(&description), 0) << f.name;
        // The font cache keeps faces in lower case; GDI compares them without case.
        EXPECT_EQ(_wcsicmp(description.lfFaceName, f.face.c_str()), 0) << f.name;
        EXPECT_EQ(description.lfHeight, f.height) << f.name;
        EXPECT_EQ(description.lfWeight, FW_NORMAL) << f.name;
        EXPECT_EQ(description.lfQuality, CLEARTYPE_QUALITY) << f.name;
        // The metrics know their own font, so a hooked DeleteObject leaves it alone.
        EXPECT_TRUE(metrics->IsMetricObject(static_cast<HFONT>(f.font))) << f.name;
    }

    // Unloading drops the metrics with the style.
    EXPECT_FALSE(skin->OpenSkinStyle(nullptr, nullptr));
    EXPECT_EQ(skin->GetSkinMetrics(), nullptr);
}

TEST(ProgramStyle, TheHookedCaptionHeightIsTheAdjustedOneWhileTheStyleIsLoaded)
{
    const int systemCaption = systemMetric(SM_CYCAPTION);
    {
        StyleManager skin(&CQTKSkinManagerLegacyApiHook::Create);
        ASSERT_TRUE(Quelt::openProgramStyle(*skin, 52));
        EXPECT_EQ(systemMetric(SM_CYCAPTION), 24);
        EXPECT_EQ(systemMetric(SM_CYSMCAPTION), 19);
        EXPECT_EQ(systemMetric(SM_CXVSCROLL), 17);
        EXPECT_EQ(systemMetric(SM_CXEDGE), 2);
        skin->OpenSkinStyle(nullptr, nullptr);
        EXPECT_EQ(systemMetric(SM_CYCAPTION), systemCaption);
    }
    EXPECT_EQ(systemMetric(SM_CYCAPTION), systemCaption);
}

} // namespace
