/*
 * Tests the theme wrapper, which calls uxtheme and desktop composition functions through a table
 * of pointers bound on first use. The table is either shared by wrappers of the same reload mode
 * or private to one wrapper, in which case a test can patch it slot by slot. Fake functions
 * patched into slots 1, 4, 9 and 19 count opens and closes or throw. Hiding a library, undone by
 * SeamReset, exposes the failure values. The composition tests cover the process-wide override and
 * the replaceable DWM function table, which DwmFunctionsRestore puts back.
 */
#include <gtest/gtest.h>

#include "toolkit/base/module_handles.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/base/win_theme_wrapper.h"

#include <vssym32.h>

namespace
{
struct SeamReset
{
    // Undoes every library hiding done by the test, even when an assertion returns early.
    ~SeamReset() { QTKUnhideAllForTests(); }
};

int g_fakeOpenCalls = 0;
HTHEME WINAPI FakeOpenThemeData(HWND, LPCWSTR)
{
    ++g_fakeOpenCalls;
    // FakeCloseThemeData counts only this handle, so a close that reaches it with any other handle
    // is not counted.
    return reinterpret_cast<HTHEME>(0x1234);
}

int g_fakeCloseCalls = 0;
HRESULT WINAPI FakeCloseThemeData(HTHEME theme)
{
    if (theme == reinterpret_cast<HTHEME>(0x1234))
        ++g_fakeCloseCalls;
    return S_OK;
}

BOOL WINAPI FakeIsAppThemed()
{
    return TRUE;
}

COLORREF WINAPI ThrowingSysColor(HTHEME, int)
{
    throw 1;
}
}  // namespace

TEST(WinThemeWrapper, SystemThemeFunctionsBind)
{
    CQTKWinThemeWrapper wrapper;
    // The first call binds the shared table. The module entry then holds uxtheme's handle, and the
    // version entry holds GetComCtlVersion's value as a pointer-sized integer.
    wrapper.GetFunctionTable();   // the shared table loads the library on first use
    HMODULE uxtheme = ::GetModuleHandleW(L"uxtheme.dll");
    ASSERT_NE(nullptr, uxtheme);
    EXPECT_EQ(uxtheme, static_cast<HMODULE>(wrapper.GetFunctionTable()[CQTKWinThemeWrapper::ModuleEntry]));
    EXPECT_EQ(GetComCtlVersion(), static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(
                                      wrapper.GetFunctionTable()[CQTKWinThemeWrapper::ComCtlVersionEntry])));
    // Each function's slot is filled by its first call: IsAppThemed goes in slot 9, OpenThemeData
    // in 4 and GetThemeColor in 34.
    wrapper.IsAppThemed();
    EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(uxtheme, "IsAppThemed")), wrapper.GetFunctionTable()[9]);
    wrapper.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(uxtheme, "OpenThemeData")), wrapper.GetFunctionTable()[4]);
    COLORREF color = 0;
    wrapper.GetThemeColor(BP_PUSHBUTTON, PBS_NORMAL, TMT_TEXTCOLOR, &color);
    EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(uxtheme, "GetThemeColor")), wrapper.GetFunctionTable()[34]);
    wrapper.CloseThemeData();
    EXPECT_EQ(nullptr, wrapper.GetTheme());
    EXPECT_FALSE(wrapper.IsThemedAndOpen());
}

TEST(WinThemeWrapper, MissingLibraryGivesFailureValues)
{
    SeamReset reset;
    // The library is hidden before the wrapper exists, so the private table below never finds it.
    QTKHideSystemLibraryForTests(L"uxtheme.dll");
    CQTKWinThemeWrapper wrapper;
    wrapper.CreatePrivateTable();   // initialised like a shared table, without the library
    EXPECT_EQ(nullptr, wrapper.GetFunctionTable()[CQTKWinThemeWrapper::ModuleEntry]);
    wrapper.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(nullptr, wrapper.GetTheme());
    EXPECT_FALSE(wrapper.IsThemeActive());
    EXPECT_FALSE(wrapper.IsAppThemed());
    EXPECT_FALSE(wrapper.IsThemedAndOpen());
    EXPECT_FALSE(wrapper.IsModernThemeActive());
    RECT rc = {0, 0, 10, 10};
    EXPECT_EQ(E_FAIL, wrapper.DrawThemeBackground(nullptr, 1, 1, &rc, nullptr));
    COLORREF color = 7;
    // A failed call leaves the output untouched, so color keeps its 7.
    EXPECT_EQ(E_FAIL, wrapper.GetThemeColor(1, 1, TMT_TEXTCOLOR, &color));
    EXPECT_EQ(7u, color);
    SIZE size = {};
    EXPECT_EQ(E_FAIL, wrapper.GetThemePartSize(nullptr, 1, 1, &rc, TS_TRUE, &size));
    EXPECT_EQ(static_cast<COLORREF>(-1), wrapper.GetThemeSysColor(COLOR_WINDOW));
    EXPECT_FALSE(wrapper.GetThemeSysBool(TMT_FLATMENUS));
    EXPECT_EQ(E_FAIL, wrapper.DrawThemeTextEx(nullptr, 1, 1, L"x", 1, 0, &rc, nullptr));
    HDC dc = nullptr;
    // BeginBufferedPaint gives a null buffer handle, and that null is then passed to
    // EndBufferedPaint.
    EXPECT_EQ(nullptr, wrapper.BeginBufferedPaint(nullptr, &rc, BPBF_COMPATIBLEBITMAP, nullptr, &dc));
    wrapper.EndBufferedPaint(nullptr, TRUE);
}

TEST(WinThemeWrapper, PrivateTableReplacementsAndThrowingEntries)
{
    CQTKWinThemeWrapper wrapper;
    wrapper.CreatePrivateTable();
    ASSERT_TRUE(wrapper.HasPrivateTable());
    // The patched slots are 4 for open, 1 for close, 9 for IsAppThemed and 19 for
    // GetThemeSysColor.
    wrapper.SetTableEntry(4, reinterpret_cast<void*>(&FakeOpenThemeData));
    wrapper.SetTableEntry(1, reinterpret_cast<void*>(&FakeCloseThemeData));
    wrapper.SetTableEntry(9, reinterpret_cast<void*>(&FakeIsAppThemed));
    wrapper.SetTableEntry(19, reinterpret_cast<void*>(&ThrowingSysColor));
    g_fakeOpenCalls = g_fakeCloseCalls = 0;
    wrapper.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(1, g_fakeOpenCalls);
    EXPECT_TRUE(wrapper.IsThemedAndOpen());
    // A replacement that throws gives the failure value instead of escaping.
    EXPECT_EQ(static_cast<COLORREF>(-1), wrapper.GetThemeSysColor(COLOR_WINDOW));
    wrapper.OpenThemeData(nullptr, L"EDIT");   // closes the previous theme first
    // The first handle went through the patched close slot before the second open.
    EXPECT_EQ(1, g_fakeCloseCalls);
    EXPECT_EQ(2, g_fakeOpenCalls);

    // A wrapper without a private table still uses the system's functions.
    CQTKWinThemeWrapper other;
    other.OpenThemeData(nullptr, L"BUTTON");
    // The patches live only in the private table, so the shared-table wrapper calls the system and
    // the open count stays at 2.
    EXPECT_EQ(2, g_fakeOpenCalls);
    other.CloseThemeData();
}

TEST(WinThemeWrapper, SharedTableEntriesAreSharedWithinAMode)
{
    CQTKWinThemeWrapper first(FALSE), second(FALSE), reloading(TRUE);
    void* saved = first.GetFunctionTable()[9];
    // Writing through one FALSE-mode wrapper changes the table every FALSE-mode wrapper reads,
    // while the TRUE-mode wrapper reads its own table. The saved entry is written back so that
    // later tests see the system function.
    first.SetTableEntry(9, reinterpret_cast<void*>(&FakeIsAppThemed));
    EXPECT_EQ(reinterpret_cast<void*>(&FakeIsAppThemed), second.GetFunctionTable()[9]);
    EXPECT_NE(reinterpret_cast<void*>(&FakeIsAppThemed), reloading.GetFunctionTable()[9]);
    first.SetTableEntry(9, saved);
}

TEST(WinThemeWrapper, ReloadModeLooksEverythingUpAgainWhenTheModuleChanges)
{
    CQTKWinThemeWrapper wrapper(TRUE);
    wrapper.CreatePrivateTable();
    HMODULE uxtheme = ::GetModuleHandleA("UXTHEME.DLL");
    ASSERT_NE(nullptr, uxtheme);
    wrapper.SetTableEntry(4, reinterpret_cast<void*>(&FakeOpenThemeData));
    wrapper.SetTableEntry(1, reinterpret_cast<void*>(&FakeCloseThemeData));
    g_fakeOpenCalls = 0;
    // The module entry still matches the loaded uxtheme, so the patched slot is kept and the fake
    // counts the call.
    wrapper.OpenThemeData(nullptr, L"BUTTON");   // same module: the replacement stays
    EXPECT_EQ(1, g_fakeOpenCalls);
    // The stand-in's handle goes back through the stand-in: the system's CloseThemeData must never
    // see it after the reload below.
    wrapper.CloseThemeData();

    // Pretend the table was filled from an earlier load of the library at another address.
    wrapper.SetTableEntry(CQTKWinThemeWrapper::ModuleEntry, reinterpret_cast<void*>(0x10000));
    // With the module entry no longer matching the loaded library, the reload-mode wrapper looks
    // up every entry again. The fake is replaced by the system's OpenThemeData, the count stays at
    // 1 and the module entry holds uxtheme's handle again.
    wrapper.SetTableEntry(4, reinterpret_cast<void*>(&FakeOpenThemeData));
    wrapper.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(1, g_fakeOpenCalls);
    EXPECT_EQ(uxtheme, static_cast<HMODULE>(wrapper.GetFunctionTable()[CQTKWinThemeWrapper::ModuleEntry]));
    EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(uxtheme, "OpenThemeData")), wrapper.GetFunctionTable()[4]);
    wrapper.CloseThemeData();

    // Without reload mode the table is never re-checked.
    CQTKWinThemeWrapper plain(FALSE);
    plain.CreatePrivateTable();
    plain.SetTableEntry(CQTKWinThemeWrapper::ModuleEntry, reinterpret_cast<void*>(0x10000));
    plain.SetTableEntry(4, reinterpret_cast<void*>(&FakeOpenThemeData));
    // The FALSE-mode table keeps both patched entries, so the fake runs and the count reaches 2.
    plain.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(2, g_fakeOpenCalls);
}

TEST(WinThemeWrapper, ModernThemeRules)
{
    CQTKWinThemeWrapper wrapper;
    wrapper.CreatePrivateTable();
    wrapper.SetTableEntry(9, reinterpret_cast<void*>(&FakeIsAppThemed));
    wrapper.SetTableEntry(8, reinterpret_cast<void*>(&FakeIsAppThemed));   // theme active
    wrapper.SetTableEntry(CQTKWinThemeWrapper::ComCtlVersionEntry, reinterpret_cast<void*>(0x50051));
    // With both theme checks answering TRUE, the version entry alone decides: the first value
    // gives FALSE and the second gives TRUE.
    EXPECT_FALSE(wrapper.IsModernThemeActive());
    wrapper.SetTableEntry(CQTKWinThemeWrapper::ComCtlVersionEntry, reinterpret_cast<void*>(0x60010));
    EXPECT_TRUE(wrapper.IsModernThemeActive());
    wrapper.SetTableEntry(CQTKWinThemeWrapper::ComCtlVersionEntry, reinterpret_cast<void*>(0x50051));
    // The pseudo-module value in the module entry makes the answer TRUE even with the version
    // value that gave FALSE.
    wrapper.SetTableEntry(CQTKWinThemeWrapper::ModuleEntry,
                          reinterpret_cast<void*>(CQTKWinThemeWrapper::SkinPseudoModule));
    EXPECT_TRUE(wrapper.IsModernThemeActive());
}

TEST(WinThemeWrapper, DesktopCompositionAnswersAsTheSystemOrFalse)
{
    CQTKWinThemeWrapper wrapper;
    HMODULE dwm = ::GetModuleHandleW(L"dwmapi.dll");
    // The first call loads dwmapi.dll, so the module handle is taken only after it.
    wrapper.DwmIsCompositionEnabled();
    dwm = ::GetModuleHandleW(L"dwmapi.dll");
    ASSERT_NE(nullptr, dwm);
    auto direct = reinterpret_cast<HRESULT(WINAPI*)(BOOL*)>(::GetProcAddress(dwm, "DwmIsCompositionEnabled"));
    ASSERT_NE(nullptr, direct);
    BOOL enabled = FALSE;
    // The wrapper answers as the system does, or FALSE when the system call fails.
    BOOL expected = SUCCEEDED(direct(&enabled)) ? enabled : FALSE;
    EXPECT_EQ(expected, wrapper.DwmIsCompositionEnabled());
}

TEST(WinThemeWrapper, DesktopCompositionOverrideAnswersForEveryWrapperUntilCleared)
{
    CQTKWinThemeWrapper wrapper;
    const BOOL system = wrapper.DwmIsCompositionEnabled();
    for (int forced : {0, 1}) {
        SCOPED_TRACE(forced);
        // -1 means no override, and that is what each pass finds before setting one.
        const int before = QTKSetCompositionOverride(forced);
        EXPECT_EQ(-1, before);
        CQTKWinThemeWrapper other(TRUE);
        // A forced value answers for every wrapper, reload mode included. Clearing it with -1
        // returns the forced value and brings back the system's answer.
        EXPECT_EQ(forced, wrapper.DwmIsCompositionEnabled());
        EXPECT_EQ(forced, other.DwmIsCompositionEnabled());
        EXPECT_EQ(forced, QTKSetCompositionOverride(-1));
        EXPECT_EQ(system, wrapper.DwmIsCompositionEnabled());
    }
}

// The child's exit code carries every check: each composition call must give its failure value and
// leave result at 9.
TEST(WinThemeWrapper, DesktopCompositionWithoutTheLibrary)
{
    // A fresh process, where the composition functions are bound for the first time.
    EXPECT_EXIT(
        {
            QTKHideSystemLibraryForTests(L"dwmapi.dll");
            CQTKWinThemeWrapper missing;
            LRESULT result = 9;
            bool ok = !missing.DwmIsCompositionEnabled() &&
                      missing.DwmDefWindowProc(nullptr, WM_NCHITTEST, 0, 0, &result) == E_FAIL && result == 9 &&
                      missing.DwmExtendFrameIntoClientArea(nullptr, 1, 1, 1, 1) == E_FAIL;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{
// Records the composition calls a frame makes, answering as a composited system would.
struct DwmRecord
{
    HWND extendedWindow = nullptr;
    // The margins start at -9, so a call that never reached the recorder can be told apart from
    // recorded values.
    MARGINS margins = {-9, -9, -9, -9};
    UINT offeredMessage = 0;
    LPARAM offeredPoint = 0;
} g_dwm;

HRESULT WINAPI RecordingExtendFrame(HWND wnd, const MARGINS* margins)
{
    g_dwm.extendedWindow = wnd;
    g_dwm.margins = *margins;
    return S_OK;
}

HRESULT WINAPI RecordingDefWindowProc(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    g_dwm.offeredMessage = message;
    g_dwm.offeredPoint = lParam;
    *result = HTCLOSE;
    // TRUE here is the "handled" value, which the wrapper must pass through unchanged.
    return TRUE;
}

HRESULT WINAPI CompositionOff(BOOL* enabled)
{
    *enabled = FALSE;
    return S_OK;
}

struct DwmFunctionsRestore
{
    // Saved when the guard is built, before the test replaces the table, and set back however the
    // test exits.
    QTKDwmFunctionTable saved = QTKGetDwmFunctions();
    ~DwmFunctionsRestore() { QTKSetDwmFunctions(saved); }
};
} // namespace

TEST(WinThemeWrapper, DesktopCompositionEntriesCanBeReplacedForEveryWrapper)
{
    DwmFunctionsRestore restore;
    g_dwm = DwmRecord();
    const QTKDwmFunctionTable recording = {&RecordingDefWindowProc, &CompositionOff, &RecordingExtendFrame};
    // QTKSetDwmFunctions returns the table it replaces, which must equal the one saved beforehand.
    const QTKDwmFunctionTable system = QTKSetDwmFunctions(recording);
    EXPECT_EQ(restore.saved.extendFrame, system.extendFrame);

    CQTKWinThemeWrapper wrapper;
    wrapper.CreatePrivateTable();   // the composition entries are not part of a private table
    // CompositionOff answers even for a wrapper with a private table, because the composition
    // entries come from the process-wide table.
    EXPECT_FALSE(wrapper.DwmIsCompositionEnabled());

    // The wrapper's argument order is left, right, top, bottom: the order of MARGINS itself.
    const HWND frame = reinterpret_cast<HWND>(0x5150);
    // The recording functions only store the window handle, so no real window is needed.
    EXPECT_EQ(S_OK, wrapper.DwmExtendFrameIntoClientArea(frame, 1, 2, 3, 4));
    EXPECT_EQ(frame, g_dwm.extendedWindow);
    EXPECT_EQ(1, g_dwm.margins.cxLeftWidth);
    EXPECT_EQ(2, g_dwm.margins.cxRightWidth);
    EXPECT_EQ(3, g_dwm.margins.cyTopHeight);
    EXPECT_EQ(4, g_dwm.margins.cyBottomHeight);

    // "Handled" is the system function's TRUE passed through, exactly 1.
    LRESULT result = 0;
    // A temporary wrapper gets the same result, because the replacement applies to every wrapper.
    EXPECT_EQ(1, CQTKWinThemeWrapper().DwmDefWindowProc(frame, WM_NCHITTEST, 0, MAKELPARAM(40, 7), &result));
    EXPECT_EQ(HTCLOSE, result);
    EXPECT_EQ(static_cast<UINT>(WM_NCHITTEST), g_dwm.offeredMessage);
    EXPECT_EQ(MAKELPARAM(40, 7), g_dwm.offeredPoint);

    // The composition override still answers before the table.
    const int before = QTKSetCompositionOverride(1);
    EXPECT_TRUE(wrapper.DwmIsCompositionEnabled());
    QTKSetCompositionOverride(before);

    // Null entries behave as a system without desktop composition.
    QTKSetDwmFunctions(QTKDwmFunctionTable{});
    result = 5;
    // With null entries, calls give E_FAIL and leave result at its earlier 5.
    EXPECT_EQ(E_FAIL, wrapper.DwmDefWindowProc(frame, WM_NCHITTEST, 0, 0, &result));
    EXPECT_EQ(5, result);
    EXPECT_EQ(E_FAIL, wrapper.DwmExtendFrameIntoClientArea(frame, 0, 0, 0, 0));

    // Giving the replaced entries back restores the system's.
    QTKSetDwmFunctions(system);
    EXPECT_EQ(system.isCompositionEnabled, QTKGetDwmFunctions().isCompositionEnabled);
}
