// The look-and-feel loading steps that setup and Uninstall share: which style each brand opens
// from the program's own module, the module exclusions passed before it and the skin options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/kit/program_style.h"
#include "toolkit/base/skin_manager.h"
#include "utility/gr1/paths.h"

namespace {

std::wstring ownModulePath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(ProgramStyle, EachBrandOpensItsStyleFromTheProgramAfterTheExclusionsAndOptions)
{
    struct Case {
        int32_t oem;
        const wchar_t* style;
    } cases[] = {{41, L"RunnerQUELT.ini"},  {42, L"RunnerQUELT.ini"},  {47, L"RunnerQUELT.ini"},
                 {52, L"RunnerQUELT.ini"},  {54, L"RunnerQUELT.ini"},  {1012, L"RunnerQUELT.ini"},
                 {1013, L"RunnerQUELT.ini"}, {1016, L"RunnerQUELT.ini"}, {1022, L"RunnerQUELT.ini"},
                 {43, L"RunnerTORVA.ini"},  {51, L"RunnerBRAMLO.ini"}, {0, L"RunnerTYPE1.ini"},
                 {44, L"RunnerTYPE1.ini"},  {1014, L"RunnerTYPE1.ini"}, {-1, L"RunnerTYPE1.ini"}};

    const std::vector<const wchar_t*>& expected = Quelt::skinHookExclusions();
    ASSERT_EQ(expected.size(), 82u);
    std::vector<std::wstring> expectedModules(expected.begin(), expected.end());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.oem);
        CQTKSkinManager skin;
        Quelt::gr1::process_paths::instance().skin_loaded = true;

        // The stand-in engine refuses every style, and the process record must say so.
        EXPECT_FALSE(Quelt::openProgramStyle(skin, c.oem));
        EXPECT_FALSE(Quelt::gr1::process_paths::instance().skin_loaded);
        EXPECT_FALSE(skin.m_bStyleLoaded);

        EXPECT_EQ(skin.m_skippedModules, expectedModules);
        EXPECT_EQ(skin.m_skippedModules.front(), L"SetupAPI*");
        EXPECT_EQ(skin.m_dwSkinOptions, 15u);
        EXPECT_EQ(skin.m_lastStyleName, c.style);
        EXPECT_EQ(skin.m_lastStylePath, ownModulePath());
        // Only Uninstall turns thread skinning off; the shared steps leave it on.
        EXPECT_TRUE(skin.m_bHookThreadCreation);
    }
}

TEST(ProgramStyle, UnloadingLeavesNoStyleAndNoMetrics)
{
    CQTKSkinManager skin;
    Quelt::openProgramStyle(skin, 52);
    EXPECT_EQ(skin.OpenSkinStyle(nullptr, nullptr), nullptr);
    EXPECT_TRUE(skin.m_lastStylePath.empty());
    EXPECT_TRUE(skin.m_lastStyleName.empty());
    EXPECT_FALSE(skin.m_bStyleLoaded);
    EXPECT_EQ(skin.GetSkinMetrics(), nullptr);
}

} // namespace
