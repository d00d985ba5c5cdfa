// What the replacement functions answer while the fixture style is loaded, called through the
// executable's own import table or through addresses looked up by name; and the mended cases of
// the stand-in visual-styles handle, failed thread creation and concurrent install and removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/api_hook_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/api_hook_replacements.h"
#include "toolkit/skin/api_hook_skin_bridge.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_object.h"

namespace
{
// The colour the fixture style gives COLOR_WINDOW, which the tests below expect from GetSysColor,
// FillRect and the style brushes while the style is loaded.
const COLORREF kStyleWindow = RGB(250, 251, 252);

// Records what reaches the skin objects and answers frame borders.
class RecordingBridge : public CQTKSkinApiHookBridge
{
public:
    // Registering in the constructor and clearing in the destructor ties the bridge to its own
    // scope, so an object declared inside a block stops receiving calls when the block ends.
    RecordingBridge() { SetSkinApiHookBridge(this); }
    ~RecordingBridge() override { SetSkinApiHookBridge(nullptr); }
    // Only WM_NULL calls are recorded, so the test can send a message no window acts on and read
    // which kinds of route reached the bridge; answering FALSE leaves each message unhandled by
    // the bridge.
    BOOL RouteDefaultProc(CQTKSkinManager*, HWND hwnd, void*, int kind, LONG_PTR, UINT message, WPARAM*, LPARAM*,
                          LRESULT*) override
    {
        if (message == WM_NULL)
            routed.push_back(kind);
        return FALSE;
    }
    // Fixed borders of 3, 30, 4 and 5 for left, top, right and bottom, whatever the styles; the
    // AdjustWindowRectEx check below expects exactly these.
    BOOL CalcFrameBorders(CQTKSkinManager*, DWORD, DWORD, RECT* borders) override
    {
        *borders = RECT{3, 30, 4, 5};
        return TRUE;
    }
    std::vector<int> routed;
};

// Looks the name up through CallGetProcAddress, like the other calls here, so a lookup in the
// visual-styles handle yields the replacements, then casts through void* to the caller's function
// type.
template <typename Fn>
Fn ByName(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(CallGetProcAddress(module, name)));
}
} // namespace

TEST(ApiHookAnswersTest, MetricsAndSystemParametersFollowTheStyleOnlyWithAllThreeOptions)
{
    // Taken before the manager exists, so these are the system's own answers and the baseline for
    // the checks that expect no change.
    const int systemCaption = CallGetSystemMetrics(SM_CYCAPTION);
    const int systemIndex7 = CallGetSystemMetrics(7);
    NONCLIENTMETRICSW system500 = {};
    // NONCLIENTMETRICSW is 504 bytes with iPaddedBorderWidth and 500 without it; both sizes are
    // asked so each can be compared with the answer of the same size under the style.
    system500.cbSize = 500;
    ASSERT_TRUE(CallSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &system500, 0));
    NONCLIENTMETRICSW system504 = {};
    system504.cbSize = 504;
    ASSERT_TRUE(CallSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &system504, 0));

    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    // With options 15 the caption height, small icon size, small caption height and scroll-bar
    // height come from the style.
    EXPECT_EQ(24, CallGetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(16, CallGetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(16, CallGetSystemMetrics(SM_CYSMICON));
    EXPECT_EQ(17, CallGetSystemMetrics(SM_CYSMCAPTION));
    EXPECT_EQ(15, CallGetSystemMetrics(SM_CYHSCROLL));
    // Index 7 is not one the style answers: it must match the value read before the load.
    EXPECT_EQ(systemIndex7, CallGetSystemMetrics(7));

    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = 500;
    ASSERT_TRUE(CallSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &ncm, 0));
    EXPECT_EQ(0, std::memcmp(&system500, &ncm, 500)) << "a structure without the padded width keeps the system's";
    ncm = {};
    ncm.cbSize = 504;
    ASSERT_TRUE(CallSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &ncm, 0));
    // Only the 504-byte request is filled from the style: caption height, caption width, border
    // width and menu font height change, while the padded border width and caption font face stay
    // the system's.
    EXPECT_EQ(21, ncm.iCaptionHeight);
    EXPECT_EQ(35, ncm.iCaptionWidth);
    EXPECT_EQ(5, ncm.iBorderWidth);
    EXPECT_EQ(-12, ncm.lfMenuFont.lfHeight);
    EXPECT_EQ(system504.iPaddedBorderWidth, ncm.iPaddedBorderWidth);
    EXPECT_STREQ(system504.lfCaptionFont.lfFaceName, ncm.lfCaptionFont.lfFaceName);

    // Dropping to options 13 makes both the metric and the structure answer the system's values
    // again.
    manager->SetSkinOptions(13);
    EXPECT_EQ(systemCaption, CallGetSystemMetrics(SM_CYCAPTION));
    ncm = {};
    ncm.cbSize = 504;
    ASSERT_TRUE(CallSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &ncm, 0));
    EXPECT_EQ(system504.iCaptionHeight, ncm.iCaptionHeight);
}

TEST(ApiHookAnswersTest, ColoursBrushesAndFillsComeFromTheStyle)
{
    // Read before the load, so it is the system's menu-bar colour.
    const COLORREF systemMenuBar = CallGetSysColor(COLOR_MENUBAR);
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    CQTKSkinManagerMetrics* metrics = manager->GetSkinMetrics();
    ASSERT_NE(nullptr, metrics);
    EXPECT_EQ(kStyleWindow, CallGetSysColor(COLOR_WINDOW));

    DibCanvas canvas(20, 10, RGB(1, 1, 1));
    RECT left = {0, 0, 10, 10}, right = {10, 0, 20, 10};
    // Win32 accepts a system colour index plus one in place of a brush handle; the left half asks
    // for COLOR_WINDOW that way and must get the style's colour.
    CallFillRect(canvas.dc(), &left, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1)));
    // The raw value 31 on the right half is expected to paint the system's menu-bar colour, not a
    // style colour.
    CallFillRect(canvas.dc(), &right, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(31)));
    EXPECT_EQ(kStyleWindow, canvas.At(5, 5));
    EXPECT_EQ(systemMenuBar, canvas.At(15, 5));

    HBRUSH menuBar = CallGetSysColorBrush(COLOR_MENUBAR);
    ASSERT_NE(nullptr, menuBar);
    // GetSysColorBrush hands out the brush the style's metrics own rather than a system brush.
    EXPECT_EQ(metrics->GetBrush(COLOR_MENUBAR), menuBar);
    HBRUSH window = CallGetSysColorBrush(COLOR_WINDOW);
    // DeleteObject on a style brush answers FALSE, and the fill that follows shows the handle
    // still paints the style colour.
    EXPECT_FALSE(CallDeleteObject(window));
    CallFillRect(canvas.dc(), &right, window);
    EXPECT_EQ(kStyleWindow, canvas.At(15, 5)) << "the brush survived the refused delete";

    // Opening no style unloads it, and COLOR_WINDOW stops answering the style's value.
    manager->OpenSkinStyle(nullptr, nullptr);
    EXPECT_NE(kStyleWindow, CallGetSysColor(COLOR_WINDOW));
}

TEST(ApiHookAnswersTest, VisualStylesModuleStandInAndItsFunctions)
{
    // Loaded before the hook, so the real OpenThemeData address is known and can be compared later
    // with what a lookup in the real handle returns.
    HMODULE realUxTheme = ::LoadLibraryW(L"uxtheme.dll");
    ASSERT_NE(nullptr, realUxTheme);
    void* realOpen = reinterpret_cast<void*>(::GetProcAddress(realUxTheme, "OpenThemeData"));
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());

    // While loaded, asking for the visual-styles module by name answers SkinThemeModuleHandle
    // instead of the real module; the Ex form matches the name regardless of case.
    HMODULE standIn = CallGetModuleHandleW(L"uxtheme.dll");
    EXPECT_EQ(SkinThemeModuleHandle, standIn);
    HMODULE out = nullptr;
    EXPECT_TRUE(CallGetModuleHandleExW(0, L"UXTHEME.DLL", &out));
    EXPECT_EQ(SkinThemeModuleHandle, out);
    // Lookups in that handle answer the replacement for a hooked name, nothing for an ordinal, and
    // nothing with ERROR_PROC_NOT_FOUND for a name without a replacement; the last error is
    // cleared first so the check shows the lookup set it.
    EXPECT_EQ(reinterpret_cast<FARPROC>(&HookedOpenThemeData), CallGetProcAddress(standIn, "OpenThemeData"));
    EXPECT_EQ(nullptr, CallGetProcAddress(standIn, MAKEINTRESOURCEA(1)));
    ::SetLastError(0);
    EXPECT_EQ(nullptr, CallGetProcAddress(standIn, "GetThemeFont"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), ::GetLastError());
    EXPECT_TRUE(CallFreeLibrary(standIn));
    EXPECT_EQ(SkinThemeModuleHandle, CallGetModuleHandleW(L"uxtheme.dll")) << "freeing the stand-in changed nothing";
    // Lookups in the real module still return its real address.
    EXPECT_EQ(realOpen, reinterpret_cast<void*>(CallGetProcAddress(realUxTheme, "OpenThemeData")));
    // Other system functions looked up by name yield their replacements.
    EXPECT_EQ(reinterpret_cast<FARPROC>(&HookedGetSysColor),
              CallGetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetSysColor"));

    // Each function is fetched from the visual-styles handle, so the calls below reach the
    // replacements.
    auto open = ByName<HTHEME(WINAPI*)(HWND, LPCWSTR)>(standIn, "OpenThemeData");
    auto color = ByName<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(standIn, "GetThemeColor");
    auto close = ByName<HRESULT(WINAPI*)(HTHEME)>(standIn, "CloseThemeData");
    auto name = ByName<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(standIn, "GetCurrentThemeName");
    ASSERT_TRUE(open && color && close && name);
    HTHEME theme = open(nullptr, L"BUTTON");
    ASSERT_NE(nullptr, theme);
    // The theme handle is the manager's skin class for BUTTON, cast to HTHEME.
    EXPECT_EQ(reinterpret_cast<HTHEME>(manager->GetSkinClass(nullptr, L"BUTTON")), theme);
    COLORREF text = 0;
    // Property 3803 of that class answers the fixture's RGB(40, 50, 60).
    EXPECT_EQ(S_OK, color(theme, 0, 0, 3803, &text));
    EXPECT_EQ(RGB(40, 50, 60), text);
    EXPECT_EQ(S_OK, close(theme));

    wchar_t small[3] = {L'x', L'y', 0};
    wchar_t big[64] = {};
    wchar_t file[MAX_PATH] = {};
    // GetCurrentThemeName takes the file, colour and size buffers, each with its length; a
    // 3-character colour buffer is too short for the 15-character name, so it keeps "xy", while
    // the file buffer still receives the fixture folder.
    EXPECT_EQ(S_OK, name(file, MAX_PATH, small, 3, nullptr, 0));
    EXPECT_STREQ(L"xy", small);
    // With 64 characters the colour buffer receives the style file name in upper case.
    EXPECT_EQ(S_OK, name(nullptr, 0, big, 64, nullptr, 0));
    EXPECT_STREQ(L"SKINFIXTURE.INI", big);
    EXPECT_EQ(FixtureFolder(), std::wstring(file));
    ::FreeLibrary(realUxTheme);
}

TEST(ApiHookAnswersTest, ProductStyleNameIsNotCopiedIntoAShortColourBuffer)
{
    HookedManager manager(15, false);
    // The style comes from a folder under the programs folder with another file, and the
    // 3-character colour buffer must come back untouched.
    ASSERT_TRUE(manager->OpenSkinStyle((ProgramsFolder() + L"\\setup.exe").c_str(), L"RunnerQUELT.ini"));
    auto name = ByName<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(CallGetModuleHandleW(L"uxtheme.dll"),
                                                                              "GetCurrentThemeName");
    ASSERT_NE(nullptr, name);
    wchar_t colour[3] = {L'a', L'b', 0};
    EXPECT_EQ(S_OK, name(nullptr, 0, colour, 3, nullptr, 0));
    EXPECT_STREQ(L"ab", colour);
}

TEST(ApiHookAnswersTest, DefaultProceduresClassesDwmAndFrameBorders)
{
    // Computed before the bridge and manager exist, so this is the system's own adjustment, the
    // reference for the real call at the end.
    RECT systemRect = {100, 100, 200, 200};
    ASSERT_TRUE(CallAdjustWindowRectEx(&systemRect, WS_OVERLAPPEDWINDOW, FALSE, 0));
    RecordingBridge bridge;
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    TestWindow window;
    ASSERT_NE(nullptr, window.hwnd());

    CallDefWindowProcW(window.hwnd(), WM_NULL, 0, 0);
    CallCallWindowProcW(nullptr, window.hwnd(), WM_NULL, 0, 0);
    CallCallWindowProcW(TestWindow::OriginalProc(), window.hwnd(), WM_NULL, 0, 0);
    // DefWindowProc is kind 2; CallWindowProc without a previous procedure is not routed, with the
    // window's procedure it is (kind 1), and that procedure's own DefWindowProc call again.
    EXPECT_EQ((std::vector<int>{2, 1, 2}), bridge.routed);

    // Another thread's window is never routed.
    bridge.routed.clear();
    std::thread other([&] { CallDefWindowProcW(window.hwnd(), WM_NULL, 0, 0); });
    other.join();
    EXPECT_TRUE(bridge.routed.empty());

    // The class is registered through CallRegisterClassA with the replacement as its procedure;
    // the class the system stores must hold slot 116's real function in its place.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = reinterpret_cast<WNDPROC>(&HookedDefMDIChildProcA);
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = "ApiHookMdiChildClass";
    ASSERT_NE(0, CallRegisterClassA(&wc));
    WNDCLASSA registered = {};
    ASSERT_TRUE(::GetClassInfoA(wc.hInstance, wc.lpszClassName, &registered));
    EXPECT_EQ(manager.hook()->GetRealFunction(116), reinterpret_cast<void*>(registered.lpfnWndProc));
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);

    // Only checked where slot 134 has a real function on this system.
    if (auto real = reinterpret_cast<HRESULT(WINAPI*)(HWND, const void*)>(manager.hook()->GetRealFunction(134)))
    {
        int margins[4] = {1, 1, 1, 1};
        // For a skinned top-level window the replacement answers E_NOTIMPL.
        ASSERT_NE(nullptr, manager->FindSkinObject(window.hwnd())) << "the top-level window is skinned";
        EXPECT_EQ(E_NOTIMPL, HookedDwmExtendFrameIntoClientArea(window.hwnd(), margins));
        // Switching m_bSkinNewWindows off only around the construction of plain gives an unskinned
        // window; it is switched back at once so later windows are skinned again.
        manager->m_bSkinNewWindows = FALSE;
        TestWindow plain;
        manager->m_bSkinNewWindows = TRUE;
        ASSERT_EQ(nullptr, manager->FindSkinObject(plain.hwnd()));
        // For the unskinned window the replacement must answer exactly as the real function does.
        const HRESULT direct = real(plain.hwnd(), margins);
        EXPECT_EQ(direct, HookedDwmExtendFrameIntoClientArea(plain.hwnd(), margins));
    }

    RECT rect = {100, 100, 200, 200};
    EXPECT_TRUE(CallAdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0));
    // The bridge's borders of 3, 30, 4 and 5 grow {100, 100, 200, 200} to {97, 70, 204, 205}; the
    // menu flag is FALSE, so the skin's answer is used.
    const RECT expected = {97, 70, 204, 205};
    EXPECT_TRUE(::EqualRect(&expected, &rect)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    RECT real = {100, 100, 200, 200};
    // The real call still yields the system's rectangle computed at the start.
    EXPECT_TRUE(manager.hook()->CallRealAdjustWindowRectEx(&real, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_TRUE(::EqualRect(&systemRect, &real));
    RECT withMenu = {100, 100, 200, 200};
    EXPECT_TRUE(CallAdjustWindowRectEx(&withMenu, WS_OVERLAPPEDWINDOW, TRUE, 0));
    EXPECT_FALSE(::EqualRect(&rect, &withMenu)) << "a menu leaves the answer to the system";
}

// --- threads ---------------------------------------------------------------------------------------

namespace
{
// Records the thread of each window of the test window class the manager is offered, and returns
// nullptr so none of them is skinned.
class ThreadRecordingManager : public CQTKSkinManager
{
public:
    CQTKSkinObject* AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW*, BOOL) override
    {
        if (className && std::wstring(className) == L"ToolkitBaseTestWindow")
            threads.push_back(::GetWindowThreadProcessId(hwnd, nullptr));
        return nullptr;
    }
    std::vector<DWORD> threads;
};

// Runs on the started thread, making a window there; the exit code says whether the window was
// made.
DWORD WINAPI MakeWindowThread(LPVOID)
{
    TestWindow window;
    return window.hwnd() ? 1 : 0;
}

// Does nothing; used where only the creation call matters.
DWORD WINAPI NothingThread(LPVOID)
{
    return 7;
}

void RunThread(DWORD* threadId)
{
    // Created suspended so its id can be read before it runs, then resumed and awaited for up to
    // ten seconds.
    HANDLE thread = CallCreateThread(0, &MakeWindowThread, nullptr, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    *threadId = ::GetThreadId(thread);
    ::ResumeThread(thread);
    ::WaitForSingleObject(thread, 10000);
    ::CloseHandle(thread);
}
} // namespace

TEST(ApiHookAnswersTest, ThreadsStartedAfterTheLoadGetTheWindowHookUnlessSwitchedOff)
{
    EnsureToolkitServices();
    // The same steps run with thread creation hooking on and then off, and s_pfnCreateApiHook is
    // pointed at CQTKSkinManagerLegacyApiHook::Create before each manager is made.
    for (BOOL hookThreads : {TRUE, FALSE})
    {
        CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;
        std::unique_ptr<ThreadRecordingManager> manager(new ThreadRecordingManager());
        manager->m_bHookThreadCreation = hookThreads;
        manager->SetSkinOptions(15);
        ASSERT_TRUE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
        DWORD threadId = 0;
        RunThread(&threadId);
        // The new thread's window must reach AttachSkinObject only when creation is hooked; in
        // both cases no thread record may remain once the thread has ended.
        const bool offered =
            std::find(manager->threads.begin(), manager->threads.end(), threadId) != manager->threads.end();
        EXPECT_EQ(hookThreads != FALSE, offered) << "thread creation hooking " << hookThreads;
        EXPECT_EQ(0, QTKSkinThreadRecordsAlive());
    }
}

TEST(ApiHookAnswersTest, FailedThreadCreationLeavesNoRecord)
{
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    // An oversized stack reservation is asked so creation fails; if the system still makes the
    // thread, the failed path cannot be checked and the test is skipped.
    HANDLE thread = CallCreateThread(static_cast<SIZE_T>(0x7FF00000), &NothingThread, nullptr, 0);
    if (thread)
    {
        ::WaitForSingleObject(thread, 10000);
        ::CloseHandle(thread);
        GTEST_SKIP() << "the system made a thread with that stack";
    }
    EXPECT_EQ(0, QTKSkinThreadRecordsAlive());
}

TEST(ApiHookAnswersTest, CallsDuringRepeatedInstallAndRemovalAnswerEitherWay)
{
    // System answers read before the load; each concurrent call must yield either these or the
    // style's 24 and kStyleWindow.
    const COLORREF systemWindow = CallGetSysColor(COLOR_WINDOW);
    const int systemCaption = CallGetSystemMetrics(SM_CYCAPTION);
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    std::atomic<bool> stop(false);
    std::atomic<int> wrong(0), calls(0);
    std::vector<std::thread> callers;
    // Four threads call both functions until stopped, counting calls and any answer that is
    // neither the style's nor the system's.
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&] {
            while (!stop)
            {
                COLORREF c = CallGetSysColor(COLOR_WINDOW);
                int m = CallGetSystemMetrics(SM_CYCAPTION);
                if ((c != kStyleWindow && c != systemWindow) || (m != 24 && m != systemCaption))
                    ++wrong;
                ++calls;
            }
        });
    // The callers start through the hooked thread creation; let each make its first call before
    // the installs and removals begin.
    for (DWORD waited = 0; calls.load() < 4 && waited < 10000; waited += 10)
        ::Sleep(10);
    const DWORD start = ::GetTickCount();
    // At most 40 switches, stopped after 8 seconds; even i gives 0x10 and odd i gives 15, so i = 0
    // switches to 0x10 and i = 39 ends at 15.
    for (int i = 0; i < 40 && ::GetTickCount() - start < 8000; ++i)
        manager->SetSkinOptions(i % 2 ? 15 : 0x10);
    stop = true;
    for (auto& t : callers)
        t.join();
    // No answer may be mixed, and at least one call must have been made.
    EXPECT_EQ(0, wrong.load());
    EXPECT_GT(calls.load(), 0);
}

// --- the default-procedure road ------------------------------------------------------------------

namespace
{
// The window's non-client area as WM_PRINT draws it.
void PrintFrame(HWND hwnd, DibCanvas& canvas)
{
    ::SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_NONCLIENT);
    ::GdiFlush();
}
} // namespace

TEST(ApiHookAnswersTest, UnsubclassedWindowIsSkinnedThroughItsDefaultProcedure)
{
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    TestWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(nullptr, window.hwnd());
    CQTKSkinObject* object = manager->FindSkinObject(window.hwnd());
    ASSERT_NE(nullptr, object);
    // Skinning must leave the window procedure in place; the skin reaches the window through its
    // default procedure instead.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TestWindow::OriginalProc()), ::GetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC))
        << "the window keeps its own procedure";

    RECT frame = {};
    ::GetWindowRect(window.hwnd(), &frame);
    // Both canvases start in RGB(1, 2, 3), so a pixel still of that colour was not painted.
    DibCanvas skinned(frame.right - frame.left, frame.bottom - frame.top, RGB(1, 2, 3));
    PrintFrame(window.hwnd(), skinned);
    DibCanvas system(frame.right - frame.left, frame.bottom - frame.top, RGB(1, 2, 3));
    {
        RecordingBridge unrouted;   // routes nothing: the system paints the frame
        PrintFrame(window.hwnd(), system);
    }
    // Every fourth column across the top 20 rows is compared; more than 10 differing pixels show
    // the skinned caption differs from the system's.
    int differing = 0;
    for (int x = 0; x < skinned.width(); x += 4)
        for (int y = 0; y < 20; ++y)
            differing += skinned.At(x, y) != system.At(x, y);
    EXPECT_GT(differing, 10) << "the skin painted the caption the system would have painted";
    EXPECT_NE(RGB(1, 2, 3), skinned.At(skinned.width() / 2, 5)) << "the caption was painted";

    const HWND hwnd = window.hwnd();
    window.Destroy();
    EXPECT_EQ(nullptr, manager->FindSkinObject(hwnd)) << "WM_NCDESTROY dropped the object";
}
