// Uninstall's style steps against setup's, in this process on the toolkit's real skin manager
// and import-table hook: a window made on a thread started after the load is skinned only when
// thread creation stays hooked, as setup leaves it; Uninstall switches it off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "setup/kit/program_style.h"
#include "tests/uninstall/testbed.h"
#include "toolkit/base/application.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/skin_manager.h"
#include "uninstall/uninstall_app.h"
#include "utility/gr1/paths.h"

using namespace Quelt;
using namespace uninstall_test;

namespace {

const wchar_t kProbeClass[] = L"UninstallStyleProbeWindow";

void registerProbeClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kProbeClass;
    ::RegisterClassW(&wc);
}

// Creates a captioned top-level window, asks the manager whether it got a skin object, and
// destroys it again; the answer is 1 (object) or 2 (none), 0 when the window failed.
DWORD probeWindow(CQTKSkinManager* manager)
{
    HWND window = ::CreateWindowExW(0, kProbeClass, L"probe", WS_OVERLAPPEDWINDOW, 10, 10, 200, 120, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 0;
    const DWORD answer = manager->FindSkinObject(window) ? 1 : 2;
    ::DestroyWindow(window);
    return answer;
}

struct ThreadProbe {
    CQTKSkinManager* manager;
    DWORD answer;
};

DWORD WINAPI probeOnThread(void* parameter)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(parameter);
    probe->answer = probeWindow(probe->manager);
    return 0;
}

// Through this program's import table, which the hook patches when thread creation is hooked.
__attribute__((noinline)) HANDLE startThread(ThreadProbe* probe)
{
    return ::CreateThread(nullptr, 0, &probeOnThread, probe, 0, nullptr);
}

DWORD probeOnNewThread(CQTKSkinManager* manager)
{
    ThreadProbe probe = {manager, 0};
    HANDLE thread = startThread(&probe);
    if (!thread)
        return 0;
    ::WaitForSingleObject(thread, 10000);
    ::CloseHandle(thread);
    return probe.answer;
}

} // namespace

TEST(UninstallStyle, OnlySetupsStepsSkinWindowsOfThreadsStartedAfterTheLoad)
{
    StartApplicationServices(0);
    registerProbeClass();
    const gr1::tstring_ savedProgram = gr1::process_paths::instance().program_path;
    gr1::process_paths::instance().program_path = uninstallProgramPath();
    CQTKSkinManager::ApiHookFactory savedFactory = CQTKSkinManager::s_pfnCreateApiHook;
    CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;

    struct Case {
        const char* program;
        bool (*open)(CQTKSkinManager&, int32_t);
        BOOL threadHooking;
        DWORD newThread;
    } cases[] = {{"setup", &openProgramStyle, TRUE, 1}, {"Uninstall", &openUninstallStyle, FALSE, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::unique_ptr<CQTKSkinManager> manager(new CQTKSkinManager());
        ASSERT_TRUE(c.open(*manager, 52));
        EXPECT_EQ(manager->m_bHookThreadCreation, c.threadHooking);
        // The loading thread's own windows are skinned either way.
        EXPECT_EQ(probeWindow(manager.get()), 1u);
        EXPECT_EQ(probeOnNewThread(manager.get()), c.newThread);
        // The unload and release of ExitInstance and of setup's host dialog.
        manager->OpenSkinStyle(nullptr, nullptr);
        manager->RemoveAllSkinObjects(TRUE);
        EXPECT_FALSE(manager->IsLoaded());
    }

    CQTKSkinManager::s_pfnCreateApiHook = savedFactory;
    gr1::process_paths::instance().program_path = savedProgram;
    gr1::process_paths::instance().skin_loaded = false;
}
