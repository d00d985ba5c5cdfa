/*
 * Checks that the manager's hidden session listener window turns WM_WTSSESSION_CHANGE codes into a
 * connect state and a disabled-options mask, and that observers hear only real changes of that
 * mask. A table of session codes is sent in order, so each row's expectations build on the state
 * left by the rows before it. The listener's window is also checked to appear on Register, vanish
 * on Unregister, come back on a second Register, and go away with its manager.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"

namespace
{
// Records each (old mask, new mask) pair in arrival order, so a row can expect exactly one
// notification or none.
struct OptionsProbe : IQTKFrameShadowManagerEvents
{
    std::vector<std::pair<int, int>> changes;
    void OnShadowOptionsChanged(CQTKFrameShadowManager*, int oldMask, int newMask) override
    {
        changes.push_back({oldMask, newMask});
    }
};

const wchar_t kListenerTitle[] = L"CQTKFrameShadowManager::CWtsEventListener";
} // namespace

TEST(FrameShadowSession, ListenerTurnsSessionChangesIntoTheMask)
{
    // The table expects to start from connect state 0 and an empty mask.
    if (::GetSystemMetrics(SM_REMOTESESSION))
        GTEST_SKIP() << "runs only in a local session";
    EnsureToolkitServices();
    CQTKFrameShadowManager manager;
    EXPECT_EQ(QTK_SHADOW_OPTION_DEFAULT, manager.GetOptionFlags());
    EXPECT_EQ(0, manager.GetDisabledMask());
    OptionsProbe probe;
    manager.AddObserver(&probe);

    CQTKFrameShadowManager::CWtsEventListener* listener = manager.GetWtsListener();
    ASSERT_NE(nullptr, listener);
    listener->Register();
    ASSERT_TRUE(listener->IsRegistered());
    const HWND window = listener->m_hWnd;
    ASSERT_TRUE(::IsWindow(window));
    // The lookup by title only finds this window if no other listener window exists at the same
    // time.
    EXPECT_EQ(window, ::FindWindowW(nullptr, kListenerTitle));
    EXPECT_FALSE(::IsWindowVisible(window));
    // Messages other than the session change keep their default handling.
    EXPECT_EQ(static_cast<LRESULT>(std::wstring(kListenerTitle).size()), ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));

    // Order matters: the lock and repeated-state rows expect no notification because the mask they
    // leave equals the one already set.
    const struct
    {
        const char* name;
        WPARAM code;
        int state;
        int mask;
        std::vector<std::pair<int, int>> changes;
    } rows[] = {
        {"remote connect turns everything off", WTS_REMOTE_CONNECT, 1, 7, {{0, 7}}},
        {"a lock changes nothing", WTS_SESSION_LOCK, 1, 7, {}},
        {"the same state again is not news", WTS_CONSOLE_CONNECT, 1, 7, {}},
        {"disconnect turns it back on", WTS_REMOTE_DISCONNECT, 0, 0, {{7, 0}}},
        {"console disconnect again is not news", WTS_CONSOLE_DISCONNECT, 0, 0, {}},
        {"console connect counts as a connect", WTS_CONSOLE_CONNECT, 1, 7, {{0, 7}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        probe.changes.clear();
        // The handler returns 1 for every code here, including the lock it otherwise ignores.
        EXPECT_EQ(1, ::SendMessageW(window, WM_WTSSESSION_CHANGE, r.code, 0));
        EXPECT_EQ(r.state, manager.GetConnectState());
        EXPECT_EQ(r.mask, manager.GetDisabledMask());
        EXPECT_EQ(r.changes, probe.changes);
    }

    listener->Unregister();
    EXPECT_FALSE(listener->IsRegistered());
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, kListenerTitle));
    // Registering again works after an unregister.
    listener->Register();
    EXPECT_TRUE(listener->IsRegistered());
    EXPECT_TRUE(::IsWindow(listener->m_hWnd));
    manager.RemoveObserver(&probe);
}

// The manager's destruction at the end of the inner scope must destroy the listener window, seen
// through the saved handle.
TEST(FrameShadowSession, DeletingTheManagerTakesTheListenerWindowAway)
{
    EnsureToolkitServices();
    HWND window = nullptr;
    {
        CQTKFrameShadowManager manager;
        manager.GetWtsListener()->Register();
        window = manager.GetWtsListener()->m_hWnd;
        ASSERT_TRUE(::IsWindow(window));
    }
    EXPECT_FALSE(::IsWindow(window));
}
