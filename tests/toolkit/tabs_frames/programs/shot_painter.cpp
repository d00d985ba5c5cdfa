// Another program for the screen-shot helper's test: a window at the screen point given on the
// command line ("x y") that paints its face, lets that much reach the display, and then paints
// its mark, as the stand-in status bar's paint did with its face and its text. Once marked (the
// message kMark), every paint is followed by a few seconds of work without waiting for messages,
// so the mark reaches the display only when the program gets to its messages again.
#include <windows.h>

#include <cwchar>

#include "tests/toolkit/tabs_frames/shot_painter.h"

namespace
{
bool marked = false;

LRESULT CALLBACK PainterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hWnd, &paint);
        shot_painter::PaintParts(hWnd, dc, marked);
        ::EndPaint(hWnd, &paint);
        if (marked)
            ::PostMessageW(hWnd, shot_painter::kBusy, 0, 0);
        return 0;
    }
    case shot_painter::kMark:
        marked = true;
        return 0;
    case shot_painter::kBusy:
        ::Sleep(shot_painter::kBusyMs);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    int x = 0, y = 0;
    if (std::swscanf(commandLine, L"%d %d", &x, &y) != 2)
        return 2;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PainterProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = shot_painter::kClassName;
    if (!::RegisterClassW(&windowClass))
        return 3;
    if (!::CreateWindowExW(WS_EX_TOPMOST, shot_painter::kClassName, L"", WS_POPUP | WS_VISIBLE, x, y,
                           shot_painter::kWidth, shot_painter::kHeight, nullptr, nullptr, instance, nullptr))
        return 4;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
