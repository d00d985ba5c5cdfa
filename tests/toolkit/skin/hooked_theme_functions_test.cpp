// The hooked visual-style and scroll-bar functions through a loaded style: one table of theme
// calls with the style's answers, stale handles of an unloaded style, the scroll functions on a
// skinned window and on one without an object, and an unload while other threads call in.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/api_hook_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/api_hook_skin_bridge.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_object.h"

namespace
{
// Drives the theme and scroll-bar entry points a program would call, resolved by name through the
// hook layer, against a scratch style that HookedThemeStyle writes and loads. ThemeFunctions
// fetches the replacements once, and each test compares their answers with values fixed in kStyle
// and its bitmap. After an unload, the handles that OpenThemeData returned must be answered
// without touching the freed class. ScrollRecordingBridge stands in for the skin objects, so the
// scroll test can see which bars are asked to redraw. The last test races unloads and loads
// against three calling threads.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// Both match the style text: Window = 250 251 252 under SysMetrics, and TextColor = 40 50 60 under
// Button.
const COLORREF kStyleWindow = RGB(250, 251, 252), kStyleText = RGB(40, 50, 60);
const int kCheckBox = 3;   // BP_CHECKBOX

// ImageLayout stacks the frames of three.bmp vertically, so with ImageCount 3 a 4 x 12 bitmap
// gives three 4 x 4 frames; BorderSize 5 and FlatMenus True are the values the int and bool cases
// expect.
const char kStyle[] =
    "[SysMetrics]\r\n"
    "Window = 250 251 252\r\n"
    "BtnFace = 200 201 202\r\n"
    "FlatMenus = True\r\n"
    "[Button]\r\n"
    "TextColor = 40 50 60\r\n"
    "[Button.CheckBox]\r\n"
    "ImageFile = T\\three.bmp\r\n"
    "ImageCount = 3\r\n"
    "ImageLayout = Vertical\r\n"
    "BorderSize = 5\r\n";

// Signatures of the uxtheme entry points, so the resolved addresses can be called directly.
typedef HTHEME(WINAPI* OpenFn)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* CloseFn)(HTHEME);
typedef HRESULT(WINAPI* ColorFn)(HTHEME, int, int, int, COLORREF*);
typedef HRESULT(WINAPI* IntFn)(HTHEME, int, int, int, int*);
typedef HRESULT(WINAPI* DrawFn)(HTHEME, HDC, int, int, const RECT*, const RECT*);
typedef HRESULT(WINAPI* PartSizeFn)(HTHEME, HDC, int, int, LPCRECT, THEMESIZE, SIZE*);
typedef BOOL(WINAPI* SysBoolFn)(HTHEME, int);
typedef COLORREF(WINAPI* SysColorFn)(HTHEME, int);

// The theme functions as a program finds them by name in the visual-styles module while a style
// is loaded: the replacements.
struct ThemeFunctions
{
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    ColorFn color = nullptr;
    IntFn getInt = nullptr;
    DrawFn draw = nullptr;
    PartSizeFn partSize = nullptr;
    SysBoolFn sysBool = nullptr;
    SysColorFn sysColor = nullptr;

    // Resolves all eight through CallGetModuleHandleW and CallGetProcAddress rather than the plain
    // calls, and returns true only when every one was found, so a test that asserts on it stops
    // before calling a null pointer.
    bool Load()
    {
        HMODULE module = CallGetModuleHandleW(L"uxtheme.dll");
        open = By<OpenFn>(module, "OpenThemeData");
        close = By<CloseFn>(module, "CloseThemeData");
        color = By<ColorFn>(module, "GetThemeColor");
        getInt = By<IntFn>(module, "GetThemeInt");
        draw = By<DrawFn>(module, "DrawThemeBackground");
        partSize = By<PartSizeFn>(module, "GetThemePartSize");
        sysBool = By<SysBoolFn>(module, "GetThemeSysBool");
        sysColor = By<SysColorFn>(module, "GetThemeSysColor");
        return open && close && color && getInt && draw && partSize && sysBool && sysColor;
    }

    template <typename Fn>
    static Fn By(HMODULE module, const char* name)
    {
        // GetProcAddress gives a FARPROC; going through void* converts it to the wanted
        // function-pointer type.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(CallGetProcAddress(module, name)));
    }
};

// A scratch style with a three-frame check box and an int property, loaded by a manager with the
// real import-table hook and every apply option (memory DCs follow the style too).
struct HookedThemeStyle
{
    explicit HookedThemeStyle(DWORD options = QTK_SKIN_APPLY_DEFAULT)
    {
        folder.Write(L"theme.ini", kStyle);
        // Rows 0-3 are red, 4-7 green and 8-11 blue, so frame 1 is red, frame 2 green and frame 3
        // blue.
        folder.Write(L"T\\three.bmp", BitmapFileBytes(4, 12, [](int, int y) {
            return Argb(y < 4 ? kRed : y < 8 ? kGreen : kBlue);
        }, FALSE));
        EnsureToolkitServices();
        // Set before the manager is made, so the manager built on the next line has this hook
        // factory in place.
        CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;
        manager.reset(new CQTKSkinManager());
        manager->SetSkinOptions(options);
        // The result is not checked here; the tests that depend on it assert IsLoaded themselves.
        Load();
    }
    ~HookedThemeStyle()
    {
        // Objects a test left attached are removed before the manager itself is destroyed.
        if (manager)
            manager->RemoveAllSkinObjects(TRUE);
    }
    BOOL Load() { return manager->OpenSkinStyle(folder.path().c_str(), L"theme.ini"); }
    // Opening a null folder and file unloads the style; the tests confirm this through IsLoaded.
    BOOL Unload() { return manager->OpenSkinStyle(nullptr, nullptr); }

    ScratchFolder folder;
    std::unique_ptr<CQTKSkinManager> manager;
};
} // namespace

TEST(HookedThemeFunctionsTest, AnswersOfTheStyleThroughTheHookedFunctions)
{
    HookedThemeStyle style;
    ASSERT_TRUE(style.manager->IsLoaded());
    ThemeFunctions fn;
    ASSERT_TRUE(fn.Load());
    HTHEME theme = fn.open(nullptr, L"BUTTON");
    // The replacement hands out the manager's own class for BUTTON as the theme handle.
    ASSERT_EQ(reinterpret_cast<HTHEME>(style.manager->GetSkinClass(nullptr, L"BUTTON")), theme);
    EXPECT_TRUE(CQTKSkinManagerClass::IsClassAddress(theme));
    // Filled with RGB(1, 1, 1), a colour the style never draws, so untouched pixels can be told
    // apart.
    Canvas canvas(20, 20, RGB(1, 1, 1));
    const RECT cell = {0, 0, 20, 20};

    // Each case fills detail with what it saw, so a failure prints its values, and EXPECT rather
    // than ASSERT lets every case run.
    struct Case
    {
        const char* what;
        std::function<bool(std::string& detail)> check;
    } cases[] = {
        {"GetThemeInt of a present int", [&](std::string& d) {
             int value = -1;
             // The 5 expected is the BorderSize that the Button.CheckBox section sets.
             const HRESULT hr = fn.getInt(theme, kCheckBox, 1, 2403, &value);
             d = std::to_string(hr) + " " + std::to_string(value);
             return hr == S_OK && value == 5;
         }},
        {"GetThemeInt of the image count", [&](std::string& d) {
             int value = -1;
             const HRESULT hr = fn.getInt(theme, kCheckBox, 2, 2401, &value);
             d = std::to_string(value);
             return hr == S_OK && value == 3;
         }},
        {"GetThemeColor of the class", [&](std::string& d) {
             COLORREF value = 0;
             // Asked for part 1, state 1, the answer expected is the Button section's TextColor,
             // kStyleText, not anything from Button.CheckBox.
             const HRESULT hr = fn.color(theme, 1, 1, 3803, &value);
             d = std::to_string(value);
             return hr == S_OK && value == kStyleText;
         }},
        {"GetThemePartSize true size of one frame", [&](std::string& d) {
             SIZE size = {-1, -1};
             // TS_TRUE asks for one frame's own size: 4 pixels wide and 12 / 3 = 4 high.
             const HRESULT hr = fn.partSize(theme, canvas.dc(), kCheckBox, 1, &cell, TS_TRUE, &size);
             d = std::to_string(size.cx) + " x " + std::to_string(size.cy);
             return hr == S_OK && size.cx == 4 && size.cy == 4;
         }},
        {"DrawThemeBackground state 2 draws the second frame", [&](std::string& d) {
             // Refilled before each draw so that pixels from an earlier case cannot satisfy the
             // check.
             canvas.fill(RGB(1, 1, 1));
             // The 4 x 4 green frame is stretched over the 20 x 20 cell, so its centre (10, 10)
             // must be green.
             const HRESULT hr = fn.draw(theme, canvas.dc(), kCheckBox, 2, &cell, nullptr);
             d = std::to_string(canvas.at(10, 10));
             return hr == S_OK && canvas.at(10, 10) == kGreen;
         }},
        {"DrawThemeBackground keeps to the clip", [&](std::string& d) {
             canvas.fill(RGB(1, 1, 1));
             const RECT clip = {0, 0, 10, 20};
             // Frame 3 is blue and the clip covers x 0-9 only, so x = 5 turns blue while x = 15
             // keeps the fill colour.
             const HRESULT hr = fn.draw(theme, canvas.dc(), kCheckBox, 3, &cell, &clip);
             d = std::to_string(canvas.at(5, 10)) + " " + std::to_string(canvas.at(15, 10));
             return hr == S_OK && canvas.at(5, 10) == kBlue && canvas.at(15, 10) == RGB(1, 1, 1);
         }},
        {"GetThemeSysBool of the style", [&](std::string& d) { return fn.sysBool(theme, 1001) == TRUE; }},
        {"GetThemeSysBool of an int is FALSE", [&](std::string& d) { return fn.sysBool(theme, 1205) == FALSE; }},
        {"GetThemeSysColor of the style", [&](std::string& d) {
             // The expected value is the SysMetrics Window colour, kStyleWindow, not the system's.
             const COLORREF value = fn.sysColor(theme, 1601 + COLOR_WINDOW);
             d = std::to_string(value);
             return value == kStyleWindow;
         }},
        {"CloseThemeData of a class closes nothing", [&](std::string& d) {
             // Closing a class handle returns S_OK but leaves the class in the manager, where
             // FindSkinClass still finds it.
             return fn.close(theme) == S_OK && style.manager->FindSkinClass(theme) != nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        std::string detail;
        EXPECT_TRUE(c.check(detail)) << c.what << ": " << detail;
    }
}

TEST(HookedThemeFunctionsTest, HandlesOfAnUnloadedStyleNeverReachTheSystem)
{
    HookedThemeStyle style;
    ThemeFunctions fn;
    ASSERT_TRUE(fn.Load());
    HTHEME stale = fn.open(nullptr, L"BUTTON");
    ASSERT_TRUE(CQTKSkinManagerClass::IsClassAddress(stale));
    // A stack address and a heap address are both refused, so the check is not simply true of any
    // readable pointer.
    EXPECT_FALSE(CQTKSkinManagerClass::IsClassAddress(&fn));
    std::unique_ptr<int> heapObject(new int(3));
    EXPECT_FALSE(CQTKSkinManagerClass::IsClassAddress(heapObject.get()));
    // The class behind stale is freed here, while the handle value itself is kept.
    style.Unload();
    ASSERT_FALSE(style.manager->IsLoaded());
    Canvas canvas(8, 8, RGB(1, 1, 1));
    const RECT cell = {0, 0, 8, 8};
    // The out values start at 7, so a call that writes nothing can be seen.
    COLORREF color = 7;
    int value = 7;
    SIZE size = {7, 7};
    // The freed class's memory would be read as a system theme: each call answers by itself.
    EXPECT_EQ(E_HANDLE, fn.color(stale, 1, 1, 3803, &color));
    // E_HANDLE together with the untouched 7 shows the call returned before reading through the
    // handle.
    EXPECT_EQ(7u, color);
    EXPECT_EQ(E_HANDLE, fn.getInt(stale, kCheckBox, 1, 2403, &value));
    EXPECT_EQ(E_HANDLE, fn.partSize(stale, canvas.dc(), kCheckBox, 1, &cell, TS_TRUE, &size));
    EXPECT_EQ(E_HANDLE, fn.draw(stale, canvas.dc(), kCheckBox, 1, &cell, nullptr));
    // The failed draw left the canvas at its fill colour.
    EXPECT_EQ(RGB(1, 1, 1), canvas.at(4, 4));
    EXPECT_FALSE(fn.sysBool(stale, 1001));
    // With no class to answer, the system's own colour comes back instead of the style's.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), fn.sysColor(stale, 1601 + COLOR_WINDOW));
    EXPECT_EQ(S_OK, fn.close(stale));
    // A handle of the system still reaches the system.
    HTHEME system = fn.open(nullptr, L"BUTTON");
    if (system)
    {
        EXPECT_FALSE(CQTKSkinManagerClass::IsClassAddress(system));
        // Any result except E_HANDLE shows this handle was not mistaken for a stale class.
        EXPECT_NE(E_HANDLE, fn.getInt(system, kCheckBox, 1, 2403, &value));
        fn.close(system);
    }
}

namespace
{
// Records the scroll bars the replacements ask the skin objects to redraw, and answers a
// tracking position.
class ScrollRecordingBridge : public CQTKSkinApiHookBridge
{
public:
    // Registers itself as the bridge in the constructor and unregisters in the destructor, so
    // recording stops when the object goes out of scope.
    ScrollRecordingBridge() { SetSkinApiHookBridge(this); }
    ~ScrollRecordingBridge() override { SetSkinApiHookBridge(nullptr); }
    void RedrawScrollBar(CQTKSkinManager*, HWND, int bar) override { redrawn.push_back(bar); }
    BOOL GetScrollTrackPos(CQTKSkinManager*, HWND, int bar, int* position) override
    {
        // Only the vertical bar reports a tracking position, always 77; any other bar gets FALSE.
        if (bar != SB_VERT)
            return FALSE;
        *position = 77;
        return TRUE;
    }
    std::vector<int> redrawn;
};

HWND CreateScrolled(const wchar_t* className)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    // The result is ignored; the window is created with whatever class is registered under the
    // name.
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"scrolled", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 10, 10, 200,
                           150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}
} // namespace

TEST(HookedThemeFunctionsTest, ScrollFunctionsOfASkinnedWindowRedrawThroughItsObject)
{
    HookedThemeStyle style;
    HWND skinned = CreateScrolled(L"HookedScrollSkinned");
    HWND plain = CreateScrolled(L"HookedScrollPlain");
    ASSERT_TRUE(skinned && plain);
    // The skinned window gets an object explicitly and the plain one has any object removed, so
    // the two windows differ only in that.
    style.manager->AttachSkinObject(skinned, L"HookedScrollSkinned", nullptr, TRUE);
    style.manager->RemoveSkinObject(plain, TRUE);
    ASSERT_NE(nullptr, style.manager->FindSkinObject(skinned));
    ASSERT_EQ(nullptr, style.manager->FindSkinObject(plain));
    // Made after the setup, so only redraws caused by the cases below are recorded.
    ScrollRecordingBridge bridge;
    // cbSize, mask, range 0-100, page 10 and position 40.
    SCROLLINFO range = {sizeof(range), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 40, 0};

    struct Case
    {
        const char* what;
        std::function<void(HWND)> call;
        std::vector<int> redrawn;   // on the skinned window; the plain one never redraws
    } cases[] = {
        {"SetScrollInfo with redraw", [&](HWND h) { SetScrollInfo(h, SB_VERT, &range, TRUE); }, {SB_VERT}},
        {"SetScrollInfo without redraw", [&](HWND h) { SetScrollInfo(h, SB_HORZ, &range, FALSE); }, {}},
        {"SetScrollPos with redraw", [&](HWND h) { SetScrollPos(h, SB_HORZ, 20, TRUE); }, {SB_HORZ}},
        {"SetScrollPos without redraw", [&](HWND h) { SetScrollPos(h, SB_VERT, 30, FALSE); }, {}},
        {"EnableScrollBar of both", [&](HWND h) { EnableScrollBar(h, SB_BOTH, ESB_ENABLE_BOTH); },
         {SB_HORZ, SB_VERT}},
        {"EnableScrollBar of one", [&](HWND h) { EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH); }, {SB_VERT}},
    };
    // Each case runs on the skinned window and then on the plain one, with the record cleared
    // before each.
    for (const Case& c : cases)
    {
        bridge.redrawn.clear();
        c.call(skinned);
        EXPECT_EQ(c.redrawn, bridge.redrawn) << c.what;
        bridge.redrawn.clear();
        c.call(plain);
        EXPECT_TRUE(bridge.redrawn.empty()) << c.what << " on a window without an object";
    }
    // The positions reach the system on both windows.
    EXPECT_EQ(20, GetScrollPos(skinned, SB_HORZ));
    EXPECT_EQ(30, GetScrollPos(skinned, SB_VERT));
    EXPECT_EQ(20, GetScrollPos(plain, SB_HORZ));
    // The tracking position comes from the skin object while it tracks.
    SCROLLINFO track = {sizeof(track), SIF_TRACKPOS};
    // For the skinned window, the bridge's 77 replaces the system's tracking position.
    EXPECT_TRUE(GetScrollInfo(skinned, SB_VERT, &track));
    EXPECT_EQ(77, track.nTrackPos);
    track.nTrackPos = -1;
    // Reset to -1 first, the plain window gets the system's answer, which is expected not to be
    // the bridge's 77.
    EXPECT_TRUE(GetScrollInfo(plain, SB_VERT, &track));
    EXPECT_NE(77, track.nTrackPos);
    // The object is removed before its window is destroyed.
    style.manager->RemoveSkinObject(skinned, TRUE);
    DestroyWindow(skinned);
    DestroyWindow(plain);
}

// Threads keep calling the theme functions with handles they open themselves while the style is
// unloaded and loaded again. Run under WINEDEBUG=warn+heap, a read of a freed class or schema is
// reported, and freed memory is filled so that a use of it crashes. A class address freed by one
// load may be a class again after the next, so the answers themselves are not compared; what each
// thread checks is that a handle it holds is always either a live class or one known as gone.
TEST(HookedThemeFunctionsTest, UnloadWhileOtherThreadsCallIn)
{
    HookedThemeStyle style;
    ThemeFunctions fn;
    ASSERT_TRUE(fn.Load());
    std::atomic<bool> stop(false);
    std::atomic<int> calls(0), skinCalls(0), lost(0);
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
    {
        // Each thread keeps its own canvas and DC; only fn and the counters are shared.
        callers.emplace_back([&] {
            Canvas canvas(8, 8, RGB(1, 1, 1));
            const RECT cell = {0, 0, 8, 8};
            HDC dc = canvas.dc();
            while (!stop)
            {
                HTHEME theme = fn.open(nullptr, L"BUTTON");
                // When no handle comes back this round, the loop goes round and tests stop again.
                if (!theme)
                    continue;
                // Whether the handle was a style class when it was opened decides which counters
                // it adds to.
                const bool skin = CQTKSkinManagerClass::IsClassAddress(theme) != FALSE;
                COLORREF color = 0;
                fn.color(theme, 1, 1, 3803, &color);
                int value = 0;
                fn.getInt(theme, kCheckBox, 1, 2403, &value);
                SIZE size = {};
                fn.partSize(theme, dc, kCheckBox, 1, &cell, TS_TRUE, &size);
                fn.draw(theme, dc, kCheckBox, 2, &cell, nullptr);
                fn.sysBool(theme, 1001);
                fn.sysColor(theme, 1601 + COLOR_WINDOW);
                // A handle that was a class when opened but is no longer one after the calls
                // counts as lost.
                if (skin && !CQTKSkinManagerClass::IsClassAddress(theme))
                    ++lost;
                fn.close(theme);
                ++calls;
                if (skin)
                    ++skinCalls;
            }
        });
    }
    // Waits up to about 10 s for three calls in all, so the threads are already calling before the
    // first unload.
    for (DWORD waited = 0; calls.load() < 3 && waited < 10000; waited += 10)
        Sleep(10);
    const DWORD start = GetTickCount();
    int rounds = 0;
    // Runs at most 30 unload-load rounds or 8 s; each round ends with a load, so the style is
    // loaded when the threads stop.
    for (; rounds < 30 && GetTickCount() - start < 8000; ++rounds)
    {
        style.Unload();
        Sleep(1);
        style.Load();
        Sleep(1);
    }
    stop = true;
    for (auto& t : callers)
        t.join();
    // More than 5 rounds must fit in the time allowed, so the unloads really overlapped the calls.
    EXPECT_GT(rounds, 5);
    EXPECT_GT(skinCalls.load(), 0) << "the threads used handles of the style";
    EXPECT_EQ(0, lost.load());
    EXPECT_TRUE(style.manager->IsLoaded());
}
