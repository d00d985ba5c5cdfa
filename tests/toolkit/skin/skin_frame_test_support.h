#pragma once
// The frame style of the window tests (a scratch folder with known colours for every frame part,
// caption button, scroll-bar part and the tab body), a loaded manager, and dialogs built from
// in-memory templates with user32's own dialog class and a plain dialog procedure.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_object_frame.h"

namespace frame_style
{
const COLORREF kCaption = RGB(0, 0, 160);
const COLORREF kSmallCaption = RGB(0, 128, 0);
const COLORREF kMinCaption = RGB(128, 0, 128);
const COLORREF kMaxCaption = RGB(0, 128, 128);
const COLORREF kLeft = RGB(160, 0, 0), kRight = RGB(161, 0, 0), kBottom = RGB(162, 0, 0);
const COLORREF kSmallLeft = RGB(170, 0, 0), kSmallRight = RGB(171, 0, 0), kSmallBottom = RGB(172, 0, 0);
const COLORREF kClose = RGB(255, 128, 0), kSmallClose = RGB(255, 160, 0), kMax = RGB(0, 200, 0);
const COLORREF kMin = RGB(0, 0, 200), kRestore = RGB(200, 200, 0), kHelp = RGB(0, 200, 200);
const COLORREF kFace = RGB(200, 201, 202), kWindow = RGB(250, 251, 252), kWindowText = RGB(1, 2, 3);
const COLORREF kButtonText = RGB(4, 5, 6);
const COLORREF kArrow = RGB(10, 20, 200), kThumb = RGB(10, 200, 20), kGripper = RGB(200, 10, 20);
const COLORREF kTrackBefore = RGB(90, 90, 90), kTrackAfter = RGB(120, 120, 120), kSizeBox = RGB(60, 60, 0);
const COLORREF kThumbHorz = RGB(11, 200, 21), kGripperHorz = RGB(201, 10, 21);
const COLORREF kTrackBeforeHorz = RGB(91, 90, 91), kTrackAfterHorz = RGB(121, 120, 121);
const COLORREF kTabA = RGB(30, 60, 90), kTabB = RGB(90, 60, 30);
const int kCornerKey = 3;   // transparent top corners of the captions, in pixels

// Caption buttons (8 states: normal, hot, pushed, disabled, then the same inactive) and scroll-bar
// parts (arrows 20 states, the others 4) are strips of state frames, each frame in a colour of its
// own: state 1 in the part's colour above, every further state shifted from it.
const int kCaptionButtonStates = 8, kArrowStates = 20, kScrollPartStates = 4;
inline COLORREF CaptionButtonColor(COLORREF base, int state)
{
    return RGB(GetRValue(base), GetGValue(base), (GetBValue(base) + 24 * (state - 1)) % 256);
}
inline COLORREF ScrollPartColor(COLORREF base, int state)
{
    return RGB(GetRValue(base), (GetGValue(base) + 10 * (state - 1)) % 256, GetBValue(base));
}
}

class FrameStyle
{
public:
    explicit FrameStyle(DWORD options = QTK_SKIN_APPLY_DEFAULT);
    ~FrameStyle();
    CQTKSkinManager* manager() { return m_manager.get(); }
    ScratchFolder& folder() { return m_folder; }

private:
    ScratchFolder m_folder;
    std::unique_ptr<CQTKSkinManager> m_manager;
};

// A dialog from a template; children are added with the builder's item calls.
struct DialogItem
{
    WORD classAtom;              // 0x80 button, 0x81 edit, 0x82 static, 0x83 list box
    const wchar_t* className;    // used when classAtom is 0
    WORD id;
    DWORD style;
    short x, y, cx, cy;
    const wchar_t* title;
};

HWND CreateTemplateDialog(DWORD style, DWORD exStyle, short cx, short cy, const std::vector<DialogItem>& items,
                          HWND parent = nullptr, DLGPROC proc = nullptr, LPARAM param = 0);
// The same dialog run modally (DialogBoxIndirectParam): the value its procedure ended it with.
INT_PTR RunTemplateDialog(DWORD style, short cx, short cy, DLGPROC proc, LPARAM param = 0);
// Renders the window's non-client and client areas through WM_PRINT into a 32-bit canvas of its
// window size.
class Canvas;
std::unique_ptr<Canvas> PrintWindowToCanvas(HWND hwnd, DWORD flags = PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
CQTKSkinObjectFrame* FrameOf(CQTKSkinManager* manager, HWND hwnd);
