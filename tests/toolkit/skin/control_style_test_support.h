#pragma once
// The style of the list, view and bar tests: solid images of known colours for every part and
// state the header, tab, toolbar and rebar objects draw, a loaded manager, and a client-area
// print into a 32-bit canvas.
#include <windows.h>

#include <memory>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"

namespace control_style
{
const COLORREF kFace = RGB(200, 201, 202), kWindow = RGB(250, 251, 252), kWindowText = RGB(1, 2, 3);
const COLORREF kButtonText = RGB(4, 5, 6), kGrayText = RGB(7, 8, 9);
const COLORREF kShadow = RGB(0, 0, 128), kHighlight = RGB(255, 255, 0);
// Header.
const COLORREF kHeaderRest = RGB(20, 20, 20), kHeaderNormal = RGB(40, 80, 120), kHeaderHot = RGB(40, 160, 40),
               kHeaderPressed = RGB(160, 40, 40);
// Tab: pane, and the three item parts in the normal, hot, selected and focused states.
const COLORREF kPane = RGB(90, 90, 30);
const COLORREF kTab[3][4] = {
    {RGB(10, 100, 10), RGB(10, 110, 10), RGB(10, 120, 10), RGB(10, 130, 10)},   // top tab item
    {RGB(100, 10, 10), RGB(110, 10, 10), RGB(120, 10, 10), RGB(130, 10, 10)},   // left edge
    {RGB(10, 10, 100), RGB(10, 10, 110), RGB(10, 10, 120), RGB(10, 10, 130)},   // right edge
};
// Toolbar buttons by state 1..5, and separators.
const COLORREF kToolNormal = RGB(60, 0, 60), kToolHot = RGB(70, 0, 70), kToolPressed = RGB(80, 0, 80),
               kToolDisabled = RGB(90, 0, 90), kToolChecked = RGB(100, 0, 100), kToolSeparator = RGB(0, 60, 60);
// Rebar.
const COLORREF kRebar = RGB(30, 30, 90), kGripper = RGB(230, 30, 30), kChevron = RGB(30, 230, 30);
}

class ControlStyle
{
public:
    explicit ControlStyle(DWORD options = QTK_SKIN_APPLY_DEFAULT);
    ~ControlStyle();
    CQTKSkinManager* manager() { return m_manager.get(); }
    BOOL Reload();
    void Unload();

private:
    ScratchFolder m_folder;
    std::unique_ptr<CQTKSkinManager> m_manager;
};

// A visible popup parent for the controls, with a dialog procedure the test may give.
HWND CreateControlHost(int width, int height, DLGPROC proc = nullptr);
// A visible child control with the given id.
HWND CreateChild(HWND parent, const wchar_t* className, DWORD style, int x, int y, int cx, int cy, int id = 100);
// WM_PRINTCLIENT (PRF_CLIENT) into a canvas of the client size filled with fill; with erase the
// window's WM_ERASEBKGND paints first.
std::unique_ptr<Canvas> PrintClient(HWND hwnd, BOOL erase = FALSE, COLORREF fill = RGB(1, 1, 1));

// A procedure placed over the skin's: records the messages the skin object sends to its own
// window, then passes them on.
struct Recorder
{
    static std::vector<MSG>& Messages()
    {
        static std::vector<MSG> messages;
        return messages;
    }
    static WNDPROC& Previous()
    {
        static WNDPROC previous = nullptr;
        return previous;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Messages().push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
        return CallWindowProcW(Previous(), hwnd, message, wParam, lParam);
    }
    static void Install(HWND hwnd)
    {
        Messages().clear();
        Previous() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::Proc)));
    }
    static void Remove(HWND hwnd) { SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Previous())); }
    static std::vector<MSG> Of(UINT message)
    {
        std::vector<MSG> found;
        for (const MSG& m : Messages())
            if (m.message == message)
                found.push_back(m);
        return found;
    }
};
