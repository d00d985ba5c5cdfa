// Lifetimes and threads of the skin objects: a second object attached to a window, a handler that
// throws, the change notice that reaches subclassed windows of another thread (the status bar then
// reads its settings again), and an owner that measures menu items at the edge of int.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <thread>

#include "tests/toolkit/skin/skin_frame_test_support.h"
#include "tests/toolkit/skin/skin_menu_test_support.h"
#include "toolkit/base/registrations.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_menu_tracker.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_object_bars.h"
#include "toolkit/skin/skin_popup_menu.h"

LRESULT CALLBACK SkinObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace
{
const UINT kProbe = WM_APP + 17;
const UINT kThrowing = WM_APP + 18;

std::atomic<int> g_probes{0};

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe || message == kThrowing)
    {
        ++g_probes;
        return 1234;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateCounting(const wchar_t* className)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"counting", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

BOOL EverythingIsSystem(WNDPROC)
{
    return TRUE;
}

// Makes every procedure count as a system one, so that objects take the subclass road.
class SubclassEverything
{
public:
    SubclassEverything() : m_saved(CQTKSkinObject::s_pfnIsSystemProcedure)
    {
        CQTKSkinObject::s_pfnIsSystemProcedure = &EverythingIsSystem;
    }
    ~SubclassEverything() { CQTKSkinObject::s_pfnIsSystemProcedure = m_saved; }

private:
    CQTKSkinObject::SystemProcedureQuery m_saved;
};

// An object whose handler fails on one message.
class ThrowingObject : public CQTKSkinObject
{
public:
    BOOL HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result) override
    {
        if (message == kThrowing)
            throw 7;
        return CQTKSkinObject::HandleHookedMessage(message, wParam, lParam, result);
    }
};
} // namespace

TEST(SkinObjectLifetimeTest, ASecondObjectOnAWindowKeepsTheWindowsOwnProcedure)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    SubclassEverything subclass;
    HWND hwnd = CreateCounting(L"SkinLifetimeTwice");
    ASSERT_NE(nullptr, hwnd);
    CQTKSkinObject* first = manager->FindSkinObject(hwnd);
    ASSERT_NE(nullptr, first) << "attached at creation";
    ASSERT_TRUE(first->m_bSubclassed);
    // Attaching again replaces the object; before the mend the new one saved the shared skin
    // procedure as the window's own and every message recursed until the stack ended.
    for (int round = 0; round < 2; ++round)
    {
        CQTKSkinObject* again = manager->AttachSkinObject(hwnd, L"SkinLifetimeTwice", nullptr, TRUE);
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(again, manager->FindSkinObject(hwnd));
        EXPECT_EQ(reinterpret_cast<WNDPROC>(&CountingProc), again->m_pfnSavedWndProc) << "round " << round;
        EXPECT_EQ(reinterpret_cast<LONG_PTR>(&SkinObjectWindowProc), GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
        g_probes = 0;
        EXPECT_EQ(1234, SendMessageW(hwnd, kProbe, 0, 0));
        EXPECT_EQ(1, g_probes.load()) << "the window's own procedure ran once";
    }
    manager->RemoveSkinObject(hwnd, TRUE);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&CountingProc), GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    DestroyWindow(hwnd);
}

TEST(SkinObjectLifetimeTest, AThrowingHandlerLeavesTheMessageToTheWindowAndNoReference)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    HWND hwnd = CreateCounting(L"SkinLifetimeThrow");
    ASSERT_NE(nullptr, hwnd);
    manager->RemoveSkinObject(hwnd, TRUE);
    ThrowingObject* object = new ThrowingObject();
    object->m_bForceSubclass = TRUE;
    object->m_pSkinManager = manager;
    {
        WriteLockScope lock(manager);
        manager->m_mapWindows.SetAt(hwnd, object);
    }
    object->AttachHook(hwnd, nullptr, TRUE);
    ASSERT_TRUE(object->m_bSubclassed);
    object->InternalAddRef();   // the test's own, so that the count can be read at the end
    const LONG before = object->GetRefCount();
    struct Case
    {
        const char* what;
        UINT message;
    } cases[] = {{"handled normally", kProbe}, {"handler throws", kThrowing}, {"throws again", kThrowing}};
    for (const Case& c : cases)
    {
        g_probes = 0;
        EXPECT_EQ(1234, SendMessageW(hwnd, c.message, 0, 0)) << c.what;
        EXPECT_EQ(1, g_probes.load()) << c.what << ": the window's own procedure got the message";
        EXPECT_EQ(before, object->GetRefCount()) << c.what << ": no reference left behind";
        EXPECT_EQ(0u, object->GetDescriptorDepth()) << c.what;
    }
    manager->RemoveSkinObject(hwnd, TRUE);
    EXPECT_EQ(before - 1, object->GetRefCount());
    object->InternalRelease();
    DestroyWindow(hwnd);
}

namespace
{
struct StatusBarThread
{
    std::atomic<HWND> statusBar{nullptr};
    std::atomic<CQTKSkinObject*> object{nullptr};
    std::atomic<int> settingsReads{0};
    std::atomic<bool> quit{false};
    WNDPROC next = nullptr;
};
StatusBarThread* g_statusThread = nullptr;

// Put in front of the status bar's procedure by the test: counts the settings reads.
LRESULT CALLBACK StatusBarSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WININICHANGE && g_statusThread)
        ++g_statusThread->settingsReads;
    return CallWindowProcW(g_statusThread->next, hwnd, message, wParam, lParam);
}
} // namespace

TEST(SkinObjectLifetimeTest, StatusBarOfAnotherThreadReadsItsSettingsAgainAfterAStyleChange)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    StatusBarThread record;
    g_statusThread = &record;
    std::thread worker([&]() {
        manager->EnsureThreadHook();
        HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION, 0, 160, 90, {});
        HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"ready", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        CQTKSkinObject* object = manager->FindSkinObject(bar);
        if (object && object->m_bSubclassed)
        {
            record.next = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StatusBarSpy)));
            record.object = object;
        }
        record.statusBar = bar ? bar : HWND(-1);
        MSG msg;
        while (!record.quit)
        {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(5);
        }
        if (record.next)
            SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.next));
        manager->RemoveSkinObject(bar, TRUE);
        manager->RemoveSkinObject(dialog, TRUE);
        DestroyWindow(dialog);
        QTKRemoveSkinCreationHook();
    });
    while (!record.statusBar)
        Sleep(5);
    ASSERT_NE(nullptr, record.object.load()) << "the status bar has a subclassing skin object";
    EXPECT_TRUE(DYNAMIC_DOWNCAST(CQTKSkinObjectStatusBar, record.object.load()) != nullptr);
    record.settingsReads = 0;
    manager->SetSkinOptions(manager->GetSkinOptions());
    for (int i = 0; i < 300 && record.settingsReads == 0; ++i)
        Sleep(10);
    EXPECT_GT(record.settingsReads.load(), 0) << "WM_WININICHANGE after the change notice";
    record.quit = true;
    worker.join();
    g_statusThread = nullptr;
}

namespace
{
struct MeasureAnswer
{
    UINT width, height;
};
MeasureAnswer g_measure = {0, 0};

LRESULT CALLBACK MeasuringOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM)
    {
        MEASUREITEMSTRUCT* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mis->itemWidth = g_measure.width;
        mis->itemHeight = g_measure.height;
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(SkinPopupMenuLayoutTest, OwnerMeasuresNearTheEdgeOfIntDoNotWrapTheLayout)
{
    MenuStyle style;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &MeasuringOwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinMeasuringOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_OWNERDRAW, 1, nullptr);
    AppendMenuW(menu, MF_OWNERDRAW, 2, nullptr);
    AppendMenuW(menu, MF_OWNERDRAW | MF_MENUBREAK, 3, nullptr);
    AppendMenuW(menu, MF_OWNERDRAW, 4, nullptr);
    const MeasureAnswer answers[] = {
        {(UINT)INT_MAX, (UINT)INT_MAX},           // the largest positive answer
        {(UINT)INT_MAX - 5, (UINT)INT_MAX - 1},   // plus the 12 of the layout it passes INT_MAX
        {0x80000000u, 0xFFFFFFFFu},               // negative: as large as it gets
        {50, 30},                                 // an ordinary answer keeps its size
    };
    for (const MeasureAnswer& answer : answers)
    {
        g_measure = answer;
        CQTKSkinMenuTracker tracker(owner);
        CQTKSkinPopupMenu* popup = new CQTKSkinPopupMenu();
        popup->m_pTracker = &tracker;
        popup->CreatePopupWindow(owner);
        popup->m_hMenu = menu;
        popup->m_hWndOwner = owner;
        const SIZE size = popup->CalcSize();
        const std::string what = std::to_string(answer.width) + " x " + std::to_string(answer.height);
        EXPECT_GT(size.cx, 0) << what;
        EXPECT_GT(size.cy, 0) << what;
        ASSERT_EQ(4u, popup->m_arrItems.size());
        for (size_t i = 0; i < popup->m_arrItems.size(); ++i)
        {
            const RECT r = popup->m_arrItems[i]->m_rc;
            EXPECT_GT(r.right, r.left) << what << " item " << i;
            EXPECT_GT(r.bottom, r.top) << what << " item " << i;
            EXPECT_LE(r.right, size.cx) << what << " item " << i << " inside the popup";
        }
        // The second item is below the first; the third starts a column to the right.
        EXPECT_GE(popup->m_arrItems[1]->m_rc.top, popup->m_arrItems[0]->m_rc.bottom) << what;
        EXPECT_GT(popup->m_arrItems[2]->m_rc.left, popup->m_arrItems[0]->m_rc.left) << what;
        EXPECT_EQ(popup->m_arrItems[0]->m_rc.top, popup->m_arrItems[2]->m_rc.top) << what;
        if (answer.width == 50)
        {
            EXPECT_EQ(30, popup->m_arrItems[0]->m_rc.bottom - popup->m_arrItems[0]->m_rc.top);
        }
        popup->DestroyWindow();
        popup->InternalRelease();
    }
    DestroyMenu(menu);
    DestroyWindow(owner);
}

namespace
{
// Ends the process when a test that can deadlock has not finished in time: a deadlock would
// otherwise hang the whole run instead of failing this test.
class DeadlockWatchdog
{
public:
    explicit DeadlockWatchdog(DWORD ms) : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, ms]() {
            if (WaitForSingleObject(m_done, ms) == WAIT_TIMEOUT)
            {
                fprintf(stderr, "DEADLOCK: the skin locks were taken in opposite orders\n");
                fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
        });
    }
    ~DeadlockWatchdog()
    {
        SetEvent(m_done);
        m_thread.join();
        CloseHandle(m_done);
    }

private:
    HANDLE m_done;
    std::thread m_thread;
};
} // namespace

// One thread resizes a skinned frame (its region is computed under the schema lock, asking the
// manager for classes) while another changes the options (manager, then schema). With the two
// orders opposite the threads deadlocked within a few rounds.
TEST(SkinLockOrderTest, FrameRegionsAndOptionChangesOnTwoThreads)
{
    FrameStyle style;
    CQTKSkinManager* manager = style.manager();
    // The style's hook is a recording stand-in: the frame's messages reach its object on the
    // subclass road only.
    SubclassEverything subclass;
    DeadlockWatchdog watchdog(60000);
    std::atomic<bool> stop(false), ready(false), subclassed(false);
    std::atomic<int> regions(0);
    std::thread worker([&]() {
        manager->EnsureThreadHook();
        HWND frame = CreateCounting(L"SkinLockOrderFrame");
        CQTKSkinObject* object = manager->FindSkinObject(frame);
        subclassed = object && object->m_bSubclassed;
        ready = true;
        int width = 150;
        while (!stop)
        {
            width = width >= 300 ? 150 : width + 1;
            SetWindowPos(frame, nullptr, 0, 0, width, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            if (GetWindowRgn(frame, region) != ERROR)
                ++regions;
            DeleteObject(region);
        }
        manager->RemoveSkinObject(frame, TRUE);
        DestroyWindow(frame);
        QTKRemoveSkinCreationHook();
    });
    while (!ready)
        Sleep(5);
    EXPECT_TRUE(subclassed.load());
    const DWORD start = GetTickCount();
    int changes = 0;
    while (GetTickCount() - start < 4000)
    {
        // Each change drops the cached regions, so the worker's next resize computes one again;
        // the pause lets it be inside that computation when the next change starts.
        manager->SetSkinOptions(QTK_SKIN_APPLY_DEFAULT);
        ++changes;
        Sleep(changes % 3);
    }
    stop = true;
    worker.join();
    EXPECT_GT(changes, 0);
    EXPECT_GT(regions.load(), 0) << "the frame got skinned regions";
}
