/*
 * Support code for skinned popup menu tests: it builds a skin style folder of one-colour bitmaps
 * plus an ini, drives modal menu loops with posted keys and timer messages, and records what the
 * owner window receives. MenuStyle writes the skin, creates the skin manager and clears the shared
 * record. A test then makes an owner with CreateMenuOwner and posts probes and keys. The menu loop
 * dispatches these to MenuOwnerProc, which appends to the one MenuRecord returned by Record().
 * MenuLoopGuard runs a watcher thread that breaks a stuck loop or ends the process, and
 * MenuStyle's destructor checks that this never happened.
 */
#include "tests/toolkit/skin/skin_menu_test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/skin_popup_menu.h"

using namespace menu_style;

namespace
{
// Formats the channels as decimal "R G B", for example RGB(255,0,16) gives "255 0 16", the form
// the ini values use.
std::string Rgb(COLORREF c)
{
    return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " + std::to_string(GetBValue(c));
}

// The image counts and layouts must match the bitmaps MenuStyle writes: item.bmp is 8x32 with
// ImageCount 4 vertical, so each state is one 8-row band.
std::string StyleText(BOOL themed)
{
    std::string s = "[SysMetrics]\r\n";
    s += "Menu = " + Rgb(kMenu) + "\r\nMenuText = " + Rgb(kMenuText) + "\r\nHighlight = " + Rgb(kHighlight) +
         "\r\nHighlightText = " + Rgb(kHighlightText) + "\r\nGrayText = " + Rgb(kGrayText) +
         "\r\nBtnShadow = " + Rgb(kShadow) + "\r\nBtnHighlight = " + Rgb(kLight) + "\r\nBtnFace = " + Rgb(kFace) +
         "\r\nWindow = " + Rgb(kWindow) + "\r\nCaptionBarHeight = 22\r\n";
    s += "[Menu.PopupBackground]\r\nBgType = BorderFill\r\nBorderColor = " + Rgb(kBorders) +
         "\r\nFillColor = " + Rgb(kFill) + "\r\n";
    // Only the themed variant sets a border size on the popup background.
    if (themed)
        s += "BorderSize = 1\r\n";
    s += "[Menu.PopupBorders]\r\nImageFile = M\\borders.bmp\r\n"
         "[Menu.PopupGutter]\r\nImageFile = M\\gutter.bmp\r\n"
         "[Menu.PopupItem]\r\nImageFile = M\\item.bmp\r\nImageCount = 4\r\nImageLayout = Vertical\r\n"
         "[Menu.PopupSeparator]\r\nImageFile = M\\separator.bmp\r\n"
         "[Menu.PopupCheckBackground]\r\nImageFile = M\\checkback.bmp\r\nImageCount = 2\r\nImageLayout = Vertical\r\n"
         "[Menu.PopupCheck]\r\nImageFile = M\\check.bmp\r\nImageCount = 4\r\nImageLayout = Vertical\r\n"
         "[Menu.PopupSubmenu]\r\nImageFile = M\\arrow.bmp\r\nImageCount = 2\r\nImageLayout = Vertical\r\n";
    return s;
}

// The "M\" prefix matches the ImageFile paths in StyleText, so every pixel of each named image is
// colour c.
void Solid(const ScratchFolder& folder, const wchar_t* name, int w, int h, COLORREF c)
{
    folder.Write(std::wstring(L"M\\") + name, BitmapFileBytes(w, h, [c](int, int) { return Argb(c); }, FALSE));
}

} // namespace

LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MenuRecord& r = Record();
    switch (message)
    {
    case WM_ENTERMENULOOP:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_UNINITMENUPOPUP:
    case WM_EXITMENULOOP:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MENUCOMMAND:
        r.notes.push_back(MenuNote{message, wParam, lParam});
        if (message == WM_SYSCOMMAND)
        {
            // The low four bits of a system command are used by the system, so they are masked
            // before comparing with the SC_ codes.
            const UINT command = (UINT)wParam & 0xFFF0;
            // The tests look at commands, they do not want the window closed or resized.
            if (command == SC_CLOSE || command == SC_MAXIMIZE || command == SC_MINIMIZE || command == SC_RESTORE ||
                command == SC_MOVE || command == SC_SIZE)
                return 0;
        }
        // Recorded menu messages still reach DefWindowProcW, so the menu keeps its normal
        // handling.
        break;
    case WM_MENUCHAR:
        r.notes.push_back(MenuNote{message, wParam, lParam});
        // After Clear this is 0, which tells the menu to discard the character.
        return r.menuCharAnswer;
    case WM_MEASUREITEM:
        r.notes.push_back(MenuNote{message, wParam, lParam});
        // With measureAnswer nonzero the item gets measureSize, 50x30 after Clear; with zero the
        // struct is left untouched.
        if (r.measureAnswer)
        {
            MEASUREITEMSTRUCT* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mis->itemWidth = static_cast<UINT>(r.measureSize.cx);
            mis->itemHeight = static_cast<UINT>(r.measureSize.cy);
        }
        return r.measureAnswer;
    case WM_DRAWITEM:
        // Owner-drawn items are only counted, never painted.
        ++r.drawItemCalls;
        return TRUE;
    case WM_LBUTTONDOWN:
        // The short casts keep negative client coordinates negative.
        r.clicks.push_back(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        return 0;
    case WM_TIMER:
        // PostProbeAndKeys posts this timer message directly, so it runs once, when the menu loop
        // dispatches it; probedMenus and probedRects stay parallel, one rect per window found.
        if (wParam == kProbeTimer)
        {
            for (HWND menu : FindMenuWindows())
            {
                RECT rc = {};
                GetWindowRect(menu, &rc);
                r.probedMenus.push_back(menu);
                r.probedRects.push_back(rc);
            }
            if (r.onProbe)
                r.onProbe(hwnd);
            return 0;
        }
        if (wParam == kTickTimer)
        {
            if (r.onTick)
                r.onTick(hwnd);
            return 0;
        }
        if (wParam == kWatchdogTimer)
        {
            // A menu still open here is a failure; taking the capture away ends its loop.
            KillTimer(hwnd, kWatchdogTimer);
            r.notes.push_back(MenuNote{WM_TIMER, kWatchdogTimer, 0});
            ReleaseCapture();
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace
{
// EnumWindows callback: it keeps visible windows of this process whose class is the skin menu
// class, and always returns TRUE so enumeration continues.
BOOL CALLBACK CollectMenuWindow(HWND hwnd, LPARAM out)
{
    wchar_t name[64] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() && GetClassNameW(hwnd, name, 64) && wcscmp(name, L"QTKSkinManagerMenu") == 0 &&
        IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return TRUE;
}
} // namespace

// GetCurrentThread gives a pseudo handle that means "the calling thread", so a real handle is
// duplicated for the watcher to use. The event is manual-reset and starts unsignalled, and the
// watcher starts only if both handles exist.
MenuLoopGuard::MenuLoopGuard() : m_done(nullptr), m_testThread(nullptr), m_thread(nullptr), m_poked(0)
{
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        m_testName = std::string(test->test_suite_name()) + "." + test->name();
    m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &m_testThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    if (m_done && m_testThread)
        m_thread = CreateThread(nullptr, 0, &MenuLoopGuard::Watch, this, 0, nullptr);
}

// The event is set and the watcher joined before any handle is closed, so Watch never uses a
// closed handle or a dead this.
MenuLoopGuard::~MenuLoopGuard()
{
    if (m_thread)
    {
        SetEvent(m_done);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    if (m_testThread)
        CloseHandle(m_testThread);
    if (m_done)
        CloseHandle(m_done);
}

namespace
{
// The return addresses on a stopped thread's stack, as module and offset (addr2line takes the
// address): enough to see what the thread waits in.
void PrintStack(HANDLE thread)
{
    CONTEXT context = {};
    // Only the control registers are needed: instruction and stack pointers, read here as the
    // 32-bit Eip and Esp.
    context.ContextFlags = CONTEXT_CONTROL;
    // If the thread cannot be suspended its context would be unreliable, so nothing is printed.
    if (SuspendThread(thread) == (DWORD)-1)
        return;
    if (GetThreadContext(thread, &context))
    {
        fprintf(stderr, "[menu guard] test thread at %p, stack:\n", reinterpret_cast<void*>(context.Eip));
        MEMORY_BASIC_INFORMATION stack = {};
        // The region holding Esp ends at the top of the stack, which bounds the scan.
        VirtualQuery(reinterpret_cast<void*>(context.Esp), &stack, sizeof(stack));
        const DWORD* p = reinterpret_cast<const DWORD*>(context.Esp);
        const DWORD* end =
            reinterpret_cast<const DWORD*>(static_cast<const char*>(stack.BaseAddress) + stack.RegionSize);
        for (int shown = 0; p < end && shown < 48; ++p)
        {
            MEMORY_BASIC_INFORMATION code = {};
            // A stack word is shown only when it points into executable pages of a loaded image,
            // which is how return addresses are told apart from data; stale values can still pass.
            if (!VirtualQuery(reinterpret_cast<void*>(*p), &code, sizeof(code)) || code.Type != MEM_IMAGE ||
                !(code.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE)))
                continue;
            char module[MAX_PATH] = {};
            GetModuleFileNameA(static_cast<HMODULE>(code.AllocationBase), module, MAX_PATH);
            const char* name = strrchr(module, '\\');
            fprintf(stderr, "[menu guard]   %08lx %s+0x%lx\n", (unsigned long)*p, name ? name + 1 : module,
                    (unsigned long)(*p - reinterpret_cast<DWORD>(code.AllocationBase)));
            ++shown;
        }
    }
    // Every successful SuspendThread is balanced here, even when the context read fails.
    ResumeThread(thread);
}
} // namespace

// Runs on its own thread. If m_done is set within kGraceMs, the watcher exits quietly. Otherwise
// it reports, marks the guard poked and tries to end the menu. If the test thread still has not
// finished after kLastGraceMs more, it kills the process with exit code 3.
DWORD WINAPI MenuLoopGuard::Watch(void* param)
{
    MenuLoopGuard* self = static_cast<MenuLoopGuard*>(param);
    if (WaitForSingleObject(self->m_done, kGraceMs) != WAIT_TIMEOUT)
        return 0;
    const DWORD testThreadId = GetThreadId(self->m_testThread);
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    const HWND capture = GetGUIThreadInfo(testThreadId, &info) ? info.hwndCapture : nullptr;
    fprintf(stderr, "[menu guard] %s still runs after %lu s (capture %p): ending its menu\n", self->m_testName.c_str(),
            kGraceMs / 1000, static_cast<void*>(capture));
    PrintStack(self->m_testThread);
    fflush(stderr);
    // Interlocked because the test thread reads the flag through Poked().
    InterlockedExchange(&self->m_poked, 1);
    // The default procedure answers WM_CANCELMODE by giving up the capture, which ends the loop;
    // the thread message wakes a loop that waits for messages even without a capture window.
    if (capture)
        PostMessageW(capture, WM_CANCELMODE, 0, 0);
    PostThreadMessageW(testThreadId, WM_NULL, 0, 0);
    if (WaitForSingleObject(self->m_done, kLastGraceMs) != WAIT_TIMEOUT)
        return 0;
    fprintf(stderr, "[menu guard] %s: the test thread does not come back; ending the process\n",
            self->m_testName.c_str());
    PrintStack(self->m_testThread);
    fflush(stderr);
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return 0;
}

// m_savedDelay starts at 400 so the destructor restores that value if reading the current delay
// fails.
MenuStyle::MenuStyle(DWORD options, BOOL themed, UINT showDelay) : m_savedDelay(400)
{
    m_folder.Write(L"menu.ini", StyleText(themed));
    Solid(m_folder, L"borders.bmp", 8, 8, kBorders);
    Solid(m_folder, L"gutter.bmp", 4, 8, kGutter);
    // y / 8 maps rows 0-7, 8-15, 16-23 and 24-31 to bands 0-3, so only the second image state has
    // kItemHot.
    m_folder.Write(L"M\\item.bmp", BitmapFileBytes(8, 32, [](int, int y) {
        const COLORREF bands[4] = {RGB(1, 1, 1), kItemHot, RGB(2, 2, 2), RGB(3, 3, 3)};
        return Argb(bands[y / 8]);
    }, FALSE));
    Solid(m_folder, L"separator.bmp", 8, 3, kSeparator);
    Solid(m_folder, L"checkback.bmp", 8, 16, kCheckBack);
    Solid(m_folder, L"check.bmp", 8, 32, kCheck);
    Solid(m_folder, L"arrow.bmp", 8, 16, kArrow);
    // The system menu show delay is global, so the old value is saved before the test's value is
    // set.
    SystemParametersInfoW(SPI_GETMENUSHOWDELAY, 0, &m_savedDelay, 0);
    SystemParametersInfoW(SPI_SETMENUSHOWDELAY, showDelay, nullptr, 0);
    EnsureToolkitServices();
    // The factory is swapped only around the construction, so just this manager gets the legacy
    // API hook and later managers use the previous factory.
    CQTKSkinManager::ApiHookFactory previous = CQTKSkinManager::s_pfnCreateApiHook;
    CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;
    m_manager.reset(new CQTKSkinManager());
    CQTKSkinManager::s_pfnCreateApiHook = previous;
    // Options are set before the style is opened.
    m_manager->SetSkinOptions(options);
    m_manager->OpenSkinStyle(m_folder.path().c_str(), L"menu.ini");
    // Cleared last so messages from the setup are not in the record the test reads.
    Record().Clear();
}

MenuStyle::~MenuStyle()
{
    // Pending messages are dispatched while the manager still exists; the skin is then removed
    // before the manager is destroyed.
    FlushQueue();
    m_manager->RemoveAllSkinObjects(TRUE);
    m_manager.reset();
    SystemParametersInfoW(SPI_SETMENUSHOWDELAY, m_savedDelay, nullptr, 0);
    Record().Clear();
    // m_guard is destroyed only after this body, so its watcher keeps watching during the
    // teardown.
    EXPECT_FALSE(m_guard.Poked()) << "a menu loop of the test had to be ended from outside";
}

// Resets every field to its default, including the callbacks, so no handler from one test runs in
// the next.
void MenuRecord::Clear()
{
    notes.clear();
    menuCharAnswer = 0;
    measureAnswer = 0;
    measureSize = SIZE{50, 30};
    drawItemCalls = 0;
    probedMenus.clear();
    probedRects.clear();
    clicks.clear();
    onTick = nullptr;
    onProbe = nullptr;
}

// A filtered copy of the notes, in the order they arrived.
std::vector<MenuNote> MenuRecord::Of(UINT message) const
{
    std::vector<MenuNote> out;
    for (const MenuNote& n : notes)
        if (n.message == message)
            out.push_back(n);
    return out;
}

// Index of the first note with this message, or -1 when there is none.
int MenuRecord::IndexOf(UINT message) const
{
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].message == message)
            return (int)i;
    return -1;
}

// A function-local static, so MenuOwnerProc and the test code share one record for the whole
// process.
MenuRecord& Record()
{
    static MenuRecord record;
    return record;
}

HWND CreateMenuOwner(DWORD exStyle, DWORD style, HMENU menuBar)
{
    // The class is registered once; if registration fails, atom stays 0 and the next call tries
    // again.
    static ATOM atom = 0;
    if (!atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &MenuOwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"SkinMenuTestOwner";
        atom = RegisterClassW(&wc);
    }
    // WS_VISIBLE is always added; UpdateWindow then paints the window before the caller continues.
    HWND hwnd = CreateWindowExW(exStyle, L"SkinMenuTestOwner", L"Menu owner", style | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, menuBar, GetModuleHandleW(nullptr), nullptr);
    if (hwnd)
        UpdateWindow(hwnd);
    return hwnd;
}

void PostProbeAndKeys(HWND owner, const std::vector<UINT>& keys)
{
    // The probe is queued ahead of the keys, so it sees the menu before any key acts on it.
    PostMessageW(owner, WM_TIMER, kProbeTimer, 0);
    for (UINT key : keys)
    {
        // A key flagged with kChar is posted as WM_CHAR with its low 16 bits as the character;
        // lParam 1 is a repeat count of one.
        if (key & kChar)
            PostMessageW(owner, WM_CHAR, key & 0xFFFF, 1);
        else
            PostKey(owner, key);
    }
}

void PostKey(HWND owner, UINT key)
{
    // The menu drops a key message equal to the last one, time included: keys pressed one after
    // another never share their time.
    Sleep(20);
    PostMessageW(owner, WM_KEYDOWN, key, 1);
}

void StartTicks(HWND owner, UINT interval)
{
    SetTimer(owner, kTickTimer, interval, nullptr);
    // The watchdog fires once after 5 s, and MenuOwnerProc kills it on the first tick.
    SetTimer(owner, kWatchdogTimer, 5000, nullptr);
}

void StopTicks(HWND owner)
{
    KillTimer(owner, kTickTimer);
    KillTimer(owner, kWatchdogTimer);
}

// Key and character messages are removed without being dispatched, so none left over reaches a
// later menu; nothing is translated.
void FlushQueue()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR)
            continue;
        DispatchMessageW(&msg);
    }
}

std::vector<HWND> FindMenuWindows()
{
    std::vector<HWND> out;
    EnumWindows(&CollectMenuWindow, reinterpret_cast<LPARAM>(&out));
    return out;
}

CQTKSkinPopupMenu* PopupOf(HWND hwnd)
{
    // Null for handles without a permanent CWnd, or whose object is not a skinned popup menu.
    return dynamic_cast<CQTKSkinPopupMenu*>(CWnd::FromHandlePermanent(hwnd));
}

std::unique_ptr<Canvas> CaptureScreen(const RECT& rect)
{
    // The canvas is pre-filled with RGB(1,1,1), then overwritten with the screen contents at rect.
    auto canvas = std::make_unique<Canvas>(rect.right - rect.left, rect.bottom - rect.top, RGB(1, 1, 1));
    HDC screen = GetDC(nullptr);
    BitBlt(canvas->dc(), 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // Makes sure the batched blit has finished before the caller reads pixels.
    GdiFlush();
    return canvas;
}

namespace
{
// libpng reports errors through longjmp: nothing here may need destruction.
void WritePngRows(FILE* f, const Canvas& canvas, png_byte* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On a libpng error, control returns to this setjmp with a nonzero value, the writing is
    // skipped and only the cleanup runs.
    if (png && info && !setjmp(png_jmpbuf(png)))
    {
        png_init_io(png, f);
        png_set_IHDR(png, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < canvas.height(); ++y)
        {
            for (int x = 0; x < canvas.width(); ++x)
            {
                const COLORREF c = canvas.at(x, y);
                // Each row is packed as R, G, B bytes, three per pixel, in the buffer the caller
                // sized.
                row[x * 3] = GetRValue(c);
                row[x * 3 + 1] = GetGValue(c);
                row[x * 3 + 2] = GetBValue(c);
            }
            png_write_row(png, row);
        }
        png_write_end(png, nullptr);
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
}
} // namespace

void SaveArtefactPng(const Canvas& canvas, const std::wstring& folder, const std::wstring& name)
{
    // build\tests\toolkit\skin -> build\artefacts
    std::wstring dir = TestProgramFolder() + L"\\..\\..\\..\\artefacts";
    // CreateDirectoryW also fails when the folder already exists, so its result is ignored; if the
    // folder is truly missing, _wfopen fails and nothing is written.
    CreateDirectoryW(dir.c_str(), nullptr);
    dir += L"\\" + folder;
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + name + L".png";
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    // Three bytes per pixel: a canvas 10 pixels wide needs a 30-byte row.
    std::vector<png_byte> row((size_t)canvas.width() * 3);
    WritePngRows(f, canvas, row.data());
    fclose(f);
}

// Each channel must be within tolerance on its own: RGB(10,20,30) and RGB(12,20,27) differ by 2, 0
// and 3, so they match at tolerance 3 but not at 2.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
