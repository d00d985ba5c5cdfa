/*
 * Drives the application entry point through a test application object that records what the
 * framework passed to its start and exit hooks. AfxWinMain calls InitInstance. A FALSE result
 * skips the message loop and returns ExitInstance's value. A TRUE result makes a main window that
 * posts itself WM_CLOSE, so the loop ends at once. Further tests cover the nested wait cursor
 * counter and the taskbar list kept by the application, and the first test checks that no
 * application is registered before or after its TestApp lives.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

namespace
{
// An application object for one test: the class library allows one at a time.
class TestApp : public CWinApp
{
public:
    BOOL initResult = FALSE;
    int exitResult = 0;
    bool useBaseExit = false;
    int initCalls = 0;
    int exitCalls = 0;
    bool sawItself = false;
    HINSTANCE seenInstance = nullptr;

    BOOL InitInstance() override
    {
        ++initCalls;
        sawItself = AfxGetApp() == this;
        seenInstance = AfxGetInstanceHandle();
        // A main window is made only on success, because a FALSE result expects no message loop to
        // run.
        if (initResult)
        {
            // A main window whose destruction ends the message loop.
            auto* main = new SelfDeletingWnd;
            main->CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr);
            m_pMainWnd = main;
            // The close is posted rather than sent, so it is handled inside Run's loop. The
            // window's destruction ends that loop, and PostNcDestroy frees the object.
            main->PostMessage(WM_CLOSE);
        }
        return initResult;
    }
    int ExitInstance() override
    {
        ++exitCalls;
        // useBaseExit lets a test see the code the base class returns, which is 0 in the second
        // test, instead of the preset exitResult.
        return useBaseExit ? CWinApp::ExitInstance() : exitResult;
    }

private:
    class SelfDeletingWnd : public CWnd
    {
        void PostNcDestroy() override { delete this; }
    };
};
}

TEST(Application, InitInstanceFalseSkipsTheLoopAndExitsWithExitInstance)
{
    ASSERT_EQ(AfxGetApp(), nullptr);
    {
        TestApp app;
        app.initResult = FALSE;
        app.exitResult = 17;
        HINSTANCE module = GetModuleHandleW(nullptr);
        WCHAR commandLine[] = L"/x";
        // The 17 comes straight from exitResult, which shows that ExitInstance's return value
        // becomes the entry point's result.
        EXPECT_EQ(AfxWinMain(module, nullptr, commandLine, SW_SHOW), 17);
        EXPECT_EQ(app.initCalls, 1);
        EXPECT_EQ(app.exitCalls, 1);
        EXPECT_TRUE(app.sawItself);
        EXPECT_EQ(app.seenInstance, module);
        EXPECT_EQ(AfxGetResourceHandle(), module);
        EXPECT_STREQ(app.m_lpCmdLine, L"/x");
        EXPECT_STREQ(app.m_pszExeName, L"test_platform");
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "no loop, so no quit message";
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(Application, RunEndsWhenTheMainWindowIsDestroyed)
{
    TestApp app;
    app.initResult = TRUE;
    app.useBaseExit = true;
    WCHAR commandLine[] = L"";
    EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW), 0);
    EXPECT_EQ(app.exitCalls, 1);
    // After Run, m_pMainWnd no longer points at the window that deleted itself.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(Application, WaitCursorCountsNestedWaits)
{
    TestApp app;
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    app.DoWaitCursor(1);
    app.DoWaitCursor(1);
    EXPECT_EQ(app.m_nWaitCursorCount, 2);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    app.DoWaitCursor(-1);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    app.DoWaitCursor(-1);
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
    EXPECT_EQ(GetCursor(), arrow);
    app.DoWaitCursor(-1);   // never below zero
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

TEST(Application, TaskbarListOnlyWhileInteractionIsEnabled)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        TestApp app;
        EXPECT_EQ(app.GetITaskbarList3(), nullptr);
        app.EnableTaskbarInteraction(TRUE);
        ITaskbarList3* list = app.GetITaskbarList3();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(app.GetITaskbarList3(), list);   // created once, kept by the application
        app.EnableTaskbarInteraction(FALSE);
        EXPECT_EQ(app.GetITaskbarList3(), nullptr);
        app.EnableTaskbarInteraction(TRUE);
        EXPECT_NE(app.GetITaskbarList3(), nullptr);
        // This is called directly because no entry point ran in this test. It sits before
        // CoUninitialize so that any teardown of the list happens while COM is still initialized.
        app.ExitInstance();
    }
    CoUninitialize();
}
