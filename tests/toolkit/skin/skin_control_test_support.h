#pragma once
// The control style of the control skin object tests: every part of the controls under test is a
// strip of solid state frames, so one pixel tells which part and state was drawn; a host window
// with its own procedure that answers the control-colour messages as a test asks and records them;
// and WM_PRINTCLIENT renderings into 32-bit canvases.
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_object_frame.h"

namespace skin_controls
{
// Visual-style classes of the style, numbered for the colour scheme.
enum StyleClass
{
    kButton = 1,
    kEdit = 2,
    kProgress = 3,
    kSpin = 4,
    kTrackBar = 5,
    kScrollBar = 6,
    kComboBox = 7,
    kDatePicker = 8,
    kListBox = 9,
};
// The colour of a state frame: distinct for every class, part and state of the style.
inline COLORREF StateColor(int styleClass, int part, int state)
{
    return RGB(styleClass * 20 + 5, part * 16 + 3, state * 12 + 7);
}
const COLORREF kFace = RGB(200, 201, 202), kWindow = RGB(250, 251, 252), kWindowText = RGB(1, 2, 3);
const COLORREF kButtonText = RGB(4, 5, 6), kGrayText = RGB(7, 8, 9), kShadow = RGB(11, 12, 13);
const COLORREF kHighlight = RGB(14, 15, 16);
const COLORREF kEditBorder = RGB(21, 22, 23);
const COLORREF kSentinel = RGB(1, 1, 1);
const COLORREF kTics = RGB(33, 44, 55), kTicsVert = RGB(33, 44, 56);
// The host's control-colour brushes.
const COLORREF kHostButton = RGB(90, 30, 30), kHostEdit = RGB(30, 90, 30), kHostStatic = RGB(30, 30, 90);
const COLORREF kHostListBox = RGB(60, 60, 30);
// The size box's right-aligned state has an image of its own, so a drawing in state 1 differs
// from one in state 0 (the part's own image).
const COLORREF kSizeBoxRightAlign = RGB(99, 88, 77);
} // namespace skin_controls

class SkinControlStyle
{
public:
    // progressSizes, when given, replaces the lines of the [Progress] section (chunk and space).
    explicit SkinControlStyle(DWORD options = QTK_SKIN_APPLY_DEFAULT, const char* progressSizes = nullptr);
    ~SkinControlStyle();
    CQTKSkinManager* manager() { return m_manager.get(); }

private:
    ScratchFolder m_folder;
    std::unique_ptr<CQTKSkinManager> m_manager;
};

// A top-level window with its own procedure (so it is not subclassed, and the test's answers reach
// the controls): it answers the control-colour messages with the brush set for each, records the
// control-colour messages and their windows, and fills owner-drawn items.
class SkinControlHost
{
public:
    SkinControlHost(int width = 400, int height = 300);
    ~SkinControlHost();
    HWND hwnd() const { return m_hwnd; }
    // A child control of the class at the rectangle.
    HWND Create(LPCWSTR className, DWORD style, int x, int y, int cx, int cy, LPCWSTR text = L"",
                DWORD exStyle = 0, UINT id = 100);
    // The brush answered for a control-colour message: a solid colour (a handle with its top bit
    // set), the stock NULL_BRUSH, or (no entry) the default procedure's answer.
    void Answer(UINT message, COLORREF color);
    void AnswerNullBrush(UINT message);
    std::vector<std::pair<UINT, HWND>>& asked() { return m_asked; }
    std::vector<UINT>& notifications() { return m_notifications; }
    // Scroll notices from controls: the code, the position the notice carries, and the track
    // position SBM_GETSCROLLINFO reported while the notice was handled.
    struct ScrollNotice
    {
        int code, position, trackPos;
    };
    std::vector<ScrollNotice>& scrolls() { return m_scrolls; }
    const COLORREF kOwnerDrawn = RGB(77, 66, 55);

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hwnd;
    CWnd m_wrapper;   // a permanent class-library object, as dialogs of the programs have
    std::map<UINT, HBRUSH> m_brushes;
    std::vector<std::pair<UINT, HWND>> m_asked;
    std::vector<UINT> m_notifications;
    std::vector<ScrollNotice> m_scrolls;
};

// The client area through WM_PRINTCLIENT (PRF_CLIENT) into a canvas of the client size, filled
// with the sentinel colour first.
std::unique_ptr<Canvas> PrintControlClient(HWND hwnd, DWORD flags = PRF_CLIENT);
// The whole window through WM_PRINT.
std::unique_ptr<Canvas> PrintControlWindow(HWND hwnd, DWORD flags);
CQTKSkinObject* SkinObjectOf(CQTKSkinManager* manager, HWND hwnd);
