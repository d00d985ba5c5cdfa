// The manager: the compatibility layer, the low-colour refusal, unloading, the apply options
// with frame suspension, the shutdown notification and the application's import closure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/menu_sounds.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// Tests the skin manager's life cycle: defaults at creation, the refusal of styles when the
// program's compatibility layer is exactly DISABLETHEMES or the desktop has 8 bits per pixel,
// unloading through OpenSkinStyle(nullptr, nullptr), re-hooking when options change on a loaded
// style, nested frame suspension, the shutdown notice and the import closure of modules. Each test
// creates its own TestSkinManager. Its hook calls are read in order from
// RecordingApiHook::Calls(), and its load reports collect in m->changes, each with previous and
// loaded flags. LayerValue writes the per-user layer value for this executable before the manager
// of its block is created, and deletes it when the block ends.
const wchar_t kLayers[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

// The compatibility layer value under this program's path, removed at the end.
class LayerValue
{
public:
    // Uses the executable's full path as the value name and writes the layer string as REG_SZ. The
    // byte count includes the terminating null, so the 13 characters of DISABLETHEMES become (13 +
    // 1) * 2 = 28 bytes.
    explicit LayerValue(const wchar_t* layers)
    {
        ::GetModuleFileNameW(nullptr, m_program, MAX_PATH);
        HKEY key = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kLayers, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        ::RegSetValueExW(key, m_program, 0, REG_SZ, reinterpret_cast<const BYTE*>(layers),
                         (DWORD)((wcslen(layers) + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    // Deletes only the value named by this program's path and leaves the Layers key and other
    // programs' entries alone. If the key cannot be opened, nothing is removed.
    ~LayerValue()
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kLayers, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS)
        {
            ::RegDeleteValueW(key, m_program);
            ::RegCloseKey(key);
        }
    }

private:
    // Filled once by GetModuleFileNameW, so the value that is written and the value that is
    // deleted carry the same name.
    wchar_t m_program[MAX_PATH] = {};
};

} // namespace

// A fresh manager stores QTK_SKIN_APPLY_DEFAULT and a 199-bucket window map, and skins new windows
// and threads. It registers itself as the instance and installs this thread's window-creation
// hook, with no style loaded.
TEST(SkinManagerTest, ConstructionSetsTheDefaults)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    EXPECT_EQ(QTK_SKIN_APPLY_DEFAULT, m->GetSkinOptions());
    EXPECT_EQ(199u, m->GetWindowMapHashSize());
    EXPECT_TRUE(m->m_bSkinNewWindows);
    EXPECT_TRUE(m->m_bSkinNewThreads);
    EXPECT_TRUE(m->m_bHookThreadCreation);
    EXPECT_FALSE(m->IsLoaded());
    EXPECT_EQ(m.get(), SkinManagerInstanceOrNull());
    EXPECT_NE(nullptr, QTKSkinManagerThreadState()->m_hHookWindowCreate);
    EXPECT_EQ(nullptr, m->GetSkinMetrics());
    // Reports FALSE under the default options and TRUE after the options are set to 0x3F, with no
    // style loaded in either case.
    EXPECT_EQ(FALSE, m->AllowsFrameSkinUnderFrameHook());
    m->SetSkinOptions(0x3F);
    EXPECT_TRUE(m->AllowsFrameSkinUnderFrameHook());
}

// Only the exact layer string disables styling. DISABLETHEMES alone refuses every open, including
// the unload form. DISABLETHEMES combined with another layer, or written in lower case, leaves the
// manager working normally.
TEST(SkinManagerTest, ExactlyDisableThemesRefusesEveryOpenWithoutTouchingTheHook)
{
    {
        LayerValue layer(L"DISABLETHEMES");
        std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
        EXPECT_TRUE(m->IsCompatibilityDisabled());
        EXPECT_FALSE(m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
        EXPECT_FALSE(m->OpenSkinStyle(nullptr, nullptr));
        // No remove call is recorded either, although an ordinary unload records one, so the
        // refusal comes before the hook is touched.
        EXPECT_TRUE(RecordingApiHook::Calls().empty());
        EXPECT_TRUE(m->changes.empty());
    }
    {
        LayerValue layer(L"DISABLETHEMES HIGHDPIAWARE");
        std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
        EXPECT_FALSE(m->IsCompatibilityDisabled());
        EXPECT_TRUE(m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
    }
    {
        LayerValue layer(L"disablethemes");
        std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
        EXPECT_FALSE(m->IsCompatibilityDisabled());
    }
}

TEST(SkinManagerTest, LowColorDisplayRefusesTheStyle)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    BOOL loaded;
    {
        // The 8-bit depth is reported only inside this block, so the open after it sees the normal
        // depth.
        ScopedDesktopBits bits(8);
        loaded = m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini");
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(nullptr, m->GetSkinMetrics());
    // The same style loads on the true-colour screen.
    EXPECT_TRUE(m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
}

// An unload with nothing loaded returns FALSE. It still stops a playing menu sound, removes the
// hooks once and reports a change from not loaded to not loaded.
TEST(SkinManagerTest, UnloadWithNothingLoadedStillRemovesHooksStopsSoundsAndReports)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    MenuSoundPlayer* sounds = MenuSoundPlayerInstance();
    sounds->m_bEnabled = TRUE;
    sounds->m_bSoundsEnabled = TRUE;
    // Play starts the sound thread, and the ASSERT makes sure the unload has a thread to stop.
    sounds->Play(MenuSoundPlayer::SoundMenuPopup);
    ASSERT_NE(nullptr, sounds->GetThreadHandle());

    EXPECT_FALSE(m->OpenSkinStyle(nullptr, nullptr));
    EXPECT_EQ(nullptr, sounds->GetThreadHandle());
    EXPECT_EQ(std::vector<std::string>{"remove"}, RecordingApiHook::Calls());
    ASSERT_EQ(1u, m->changes.size());
    EXPECT_FALSE(m->changes[0].previous);
    EXPECT_FALSE(m->changes[0].loaded);
}

TEST(SkinManagerTest, LoadAndUnloadHookTheStyleAndReportTheChanges)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    ASSERT_TRUE(m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
    EXPECT_TRUE(m->IsLoaded());
    EXPECT_NE(nullptr, m->GetSkinMetrics());
    // A load removes any hooks first and then installs them, so both calls appear even when
    // nothing was loaded before.
    EXPECT_EQ((std::vector<std::string>{"remove", "install"}), RecordingApiHook::Calls());
    // A failed open unloads: hooks off, metrics gone.
    RecordingApiHook::Calls().clear();
    // A missing ini makes the open fail, and the failed open unloads the style that was loaded.
    // Only remove is recorded, and the second change goes from loaded to not loaded.
    EXPECT_FALSE(m->OpenSkinStyle(FixtureFolder().c_str(), L"Missing.ini"));
    EXPECT_EQ(nullptr, m->GetSkinMetrics());
    EXPECT_EQ(std::vector<std::string>{"remove"}, RecordingApiHook::Calls());
    ASSERT_EQ(2u, m->changes.size());
    EXPECT_TRUE(!m->changes[0].previous && m->changes[0].loaded);
    EXPECT_TRUE(m->changes[1].previous && !m->changes[1].loaded);
}

TEST(SkinManagerTest, SuspendedFrameSkinComesBackAfterTheLastResume)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    // The first suspend saves the options and sets 29. Options set while suspended are kept aside
    // and return only when the count falls back to zero.
    m->SuspendFrameSkin();
    EXPECT_EQ(29u, m->GetSkinOptions());
    m->SuspendFrameSkin();   // nested: the saved options stay those of the first call
    m->SetSkinOptions(31);
    EXPECT_EQ(29u, m->GetSkinOptions());
    m->ResumeFrameSkin();
    EXPECT_EQ(29u, m->GetSkinOptions());
    m->ResumeFrameSkin();
    EXPECT_EQ(31u, m->GetSkinOptions());
    EXPECT_EQ(0, m->GetFrameSuspensionCount());

    // A resume without a suspend leaves the count alone, so the next pair still works.
    m->ResumeFrameSkin();
    EXPECT_EQ(0, m->GetFrameSuspensionCount());
    m->SuspendFrameSkin();
    EXPECT_EQ(29u, m->GetSkinOptions());
    m->ResumeFrameSkin();
    EXPECT_EQ(31u, m->GetSkinOptions());
}

TEST(SkinManagerTest, OptionsWhileLoadedReHookAndRefreshTheMetrics)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    ASSERT_TRUE(m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
    CQTKSkinManagerMetrics* metrics = m->GetSkinMetrics();
    metrics->m_cyCaption = 99;   // as the programs overwrite it
    RecordingApiHook::Calls().clear();
    m->changes.clear();
    // On a loaded style, SetSkinOptions removes and reinstalls the hooks and refreshes the
    // metrics. The overwritten caption height of 99 returns to 24, and one change from loaded to
    // loaded is reported.
    m->SetSkinOptions(31);
    EXPECT_EQ((std::vector<std::string>{"remove", "install"}), RecordingApiHook::Calls());
    EXPECT_EQ(24, metrics->m_cyCaption);
    ASSERT_EQ(1u, m->changes.size());
    EXPECT_TRUE(m->changes[0].previous && m->changes[0].loaded);
    // Not loaded: the options are only stored.
    m->OpenSkinStyle(nullptr, nullptr);
    RecordingApiHook::Calls().clear();
    m->SetSkinOptions(15);
    EXPECT_TRUE(RecordingApiHook::Calls().empty());
    EXPECT_EQ(15u, m->GetSkinOptions());
}

TEST(SkinManagerTest, SkippedModulesGoToTheHook)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    // The module pattern is passed on to the hook as a single exclude call.
    m->SkipModuleForHooks(L"SetupAPI*");
    EXPECT_EQ(std::vector<std::string>{"exclude"}, RecordingApiHook::Calls());
}

TEST(SkinManagerTest, ToolkitShutdownUnloadsALoadedStyle)
{
    // The shutdown ends the toolkit for the whole process: it runs in a child.
    EXPECT_EXIT(
        {
            struct Watcher : IQTKApplicationEvents
            {
                void OnShutdownPhase1(CQTKApplication*) override
                {
                    CQTKSkinManager* m = SkinManagerInstanceOrNull();
                    // A manager that is already gone counts as not unloaded.
                    unloaded = m && !m->IsLoaded();
                }
                bool unloaded = false;
            };
            static Watcher watcher;
            EnsureToolkitServices();
            ApplicationInstance()->AddObserver(&watcher);   // told after the manager
            CQTKSkinManager* m = SkinManagerInstance();
            bool loaded = m->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini") && m->IsLoaded();
            StopApplicationServices();
            ::ExitProcess(loaded && watcher.unloaded ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

// The executable and the modules in the closure of its imports belong to the application. A
// library loaded afterwards with LoadLibraryW does not.
TEST(SkinManagerTest, ModulesOfTheApplicationAreTheImportClosure)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    EXPECT_TRUE(m->IsModuleOfApplication(::GetModuleHandleW(nullptr)));
    EXPECT_TRUE(m->IsModuleOfApplication(::GetModuleHandleW(L"user32.dll")));
    EXPECT_TRUE(m->IsModuleOfApplication(::GetModuleHandleW(L"kernel32.dll")));   // through the cache too
    EXPECT_TRUE(m->IsModuleOfApplication(::GetModuleHandleW(L"kernel32.dll")));
    HMODULE later = ::LoadLibraryW(L"mapi32.dll");
    ASSERT_NE(nullptr, later);
    EXPECT_FALSE(m->IsModuleOfApplication(later));
    ::FreeLibrary(later);
    CStringArray visited;
    // The address of a local array is passed as the first module argument. That address is no
    // loaded image, and the walk returns FALSE.
    EXPECT_FALSE(WalkImportsForModule(reinterpret_cast<HMODULE>(&visited), ::GetModuleHandleW(L"user32.dll"), visited));
}

// The creation hook installed at construction offers each new window of this thread to the
// manager, with its create struct and the attach flag. While m_bSkinNewWindows is FALSE, the
// second window adds no entry.
TEST(SkinManagerTest, NewWindowsOfTheConstructingThreadAreOfferedToTheManager)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    {
        TestWindow window;
        ASSERT_EQ(1u, m->attached.size());
        EXPECT_EQ(window.hwnd(), m->attached[0].hwnd);
        EXPECT_TRUE(m->attached[0].withCreateStruct);
        EXPECT_TRUE(m->attached[0].attach);
    }
    // While the manager does not skin new windows the hook passes them by.
    m->m_bSkinNewWindows = FALSE;
    {
        TestWindow window;
        EXPECT_EQ(1u, m->attached.size());
    }
}
