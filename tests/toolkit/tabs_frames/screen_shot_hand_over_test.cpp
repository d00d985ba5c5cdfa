// The screen-shot helper photographs a window only once all it painted is on the display: Wine
// hands a process's painting over on its own schedule, and a paint can reach the display part-way
// (the frame test's stand-in status bar showed its face without its text). The windows here hand
// their face over in the middle of each paint and paint their mark after it, in this process and
// in another program that then stays busy; the shot must show the mark.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/tabs_frames/shot_painter.h"

namespace
{
LRESULT CALLBACK OwnPainterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hWnd, &paint);
        shot_painter::PaintParts(hWnd, dc, ::GetWindowLongPtrW(hWnd, GWLP_USERDATA) != 0);
        ::EndPaint(hWnd, &paint);
        return 0;
    }
    if (message == shot_painter::kMark) {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 1);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// The painter window of this process, at a screen point.
class OwnPainter
{
public:
    explicit OwnPainter(POINT at)
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = OwnPainterProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Z7OwnShotPainter";
        ::RegisterClassW(&windowClass);
        m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, at.x, at.y,
                                   shot_painter::kWidth, shot_painter::kHeight, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
    }
    ~OwnPainter()
    {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
        desktop_input::PumpFor(20);
    }
    HWND Hwnd() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

// The painter program (shot_painter.exe beside the test program), ended when the test is done.
class OtherPainter
{
public:
    explicit OtherPainter(POINT at)
    {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring program = path;
        program = program.substr(0, program.find_last_of(L'\\')) + L"\\shot_painter.exe";
        std::wstring line = L"\"" + program + L"\" " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y);
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        if (::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process))
            ::CloseHandle(m_process.hThread);
    }
    ~OtherPainter()
    {
        if (!m_process.hProcess)
            return;
        ::TerminateProcess(m_process.hProcess, 0);
        ::WaitForSingleObject(m_process.hProcess, 30000);
        ::CloseHandle(m_process.hProcess);
    }
    // Its window once shown; null when the program ended or showed none within the time.
    HWND WaitForWindow(DWORD timeoutMs) const
    {
        const DWORD begin = ::GetTickCount();
        while (m_process.hProcess && ::WaitForSingleObject(m_process.hProcess, 10) == WAIT_TIMEOUT) {
            HWND found = ::FindWindowW(shot_painter::kClassName, nullptr);
            if (found && ::IsWindowVisible(found))
                return found;
            if (::GetTickCount() - begin > timeoutMs)
                break;
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION m_process = {};
};

struct Painter
{
    const char* name;
    bool otherProgram;
};

class ScreenShotHandOver : public ::testing::TestWithParam<Painter>
{
};

TEST_P(ScreenShotHandOver, TheShotShowsAllTheWindowPainted)
{
    const POINT at = {900, 700};
    std::unique_ptr<OwnPainter> own;
    std::unique_ptr<OtherPainter> other;
    HWND painter = nullptr;
    if (GetParam().otherProgram) {
        other.reset(new OtherPainter(at));
        painter = other->WaitForWindow(60000);
    } else {
        own.reset(new OwnPainter(at));
        painter = own->Hwnd();
    }
    ASSERT_NE(nullptr, painter);
    // Shown and on the display with its face alone, then marked: the shot's repaint is the first
    // one with the mark.
    desktop_input::PumpFor(50);
    DWORD_PTR answer = 0;
    ASSERT_NE(0, ::SendMessageTimeoutW(painter, shot_painter::kMark, 0, 0, SMTO_NORMAL, 30000, &answer));

    const screen_shots::Shot shot = screen_shots::capture(painter);
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(screen_shots::save(shot, L"screen_shots", L"hand_over", GetParam().otherProgram ? L"other" : L"own")
                     .empty());
    const RECT mark = shot_painter::MarkRect();
    const POINT middle = {(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    EXPECT_EQ(screen_shots::hex(shot_painter::kFace), screen_shots::hex(shot.at(3, 3))) << "face";
    EXPECT_EQ(screen_shots::hex(shot_painter::kMarkColour), screen_shots::hex(shot.at(middle.x, middle.y)))
        << "the mark painted after the face";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShotHandOver,
                         ::testing::Values(Painter{"ThisProcess", false}, Painter{"AnotherProgram", true}),
                         [](const ::testing::TestParamInfo<Painter>& info) { return std::string(info.param.name); });
} // namespace
