// The painting shared by the screen-shot helper's test window and its other program: the face,
// then a message wait that lets Wine hand the process's painting to the display (what happened
// part-way through the stand-in status bar's paint, between its face and its text), then the mark.
#pragma once

#include <windows.h>

namespace shot_painter
{
const wchar_t kClassName[] = L"Z7ShotPainter";
const UINT kMark = WM_APP + 1;
const UINT kBusy = WM_APP + 2;
const DWORD kBusyMs = 3000;
const int kWidth = 160;
const int kHeight = 100;
const COLORREF kFace = RGB(236, 236, 236);
const COLORREF kMarkColour = RGB(200, 30, 120);

// The mark fills the middle third of the window.
inline RECT MarkRect() { return RECT{kWidth / 3, kHeight / 3, 2 * kWidth / 3, 2 * kHeight / 3}; }

inline void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

inline void PaintParts(HWND hWnd, HDC dc, bool marked)
{
    RECT client = {};
    ::GetClientRect(hWnd, &client);
    Fill(dc, client, kFace);
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    if (marked)
        Fill(dc, MarkRect(), kMarkColour);
}
} // namespace shot_painter
