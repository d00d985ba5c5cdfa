// Shared by the frame-theme tests: the colours fixtures/make_frame_fixtures.py draws into the
// image look's pictures and the markup look's parts, a hidden frame window whose client area
// sits at chosen insets, and a hook over it answering the theme under test.
#pragma once

#include <windows.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

namespace frame_fixture
{
// ---- Image look ------------------------------------------------------------------------------
inline COLORREF Band(BOOL active, int i) { return active ? RGB(200, 10 + 20 * i, 30) : RGB(30, 10 + 20 * i, 200); }
inline COLORREF TopLeft(BOOL active) { return active ? RGB(250, 200, 10) : RGB(250, 200, 110); }
inline COLORREF TopRight(BOOL active) { return active ? RGB(10, 250, 200) : RGB(110, 250, 200); }
inline COLORREF TopCenter(BOOL active) { return active ? RGB(200, 10, 250) : RGB(200, 110, 250); }
inline COLORREF BottomLeft(BOOL active) { return active ? RGB(60, 60, 220) : RGB(160, 160, 220); }
inline COLORREF BottomRight(BOOL active) { return active ? RGB(60, 220, 60) : RGB(160, 220, 160); }
const COLORREF kStatusDark = RGB(40, 40, 40);
const COLORREF kStatusLight = RGB(220, 220, 220);
// FRAMECAPTIONBUTTON and FRAMECAPTIONCLOSEBUTTON: part 0 hot, part 1 pressed.
inline COLORREF AnyButton(int part) { return part == 0 ? RGB(255, 128, 0) : RGB(128, 64, 0); }
inline COLORREF CloseButton(int part) { return part == 0 ? RGB(255, 0, 0) : RGB(128, 0, 0); }
// Glyph pictures: names MINIMIZE, MAXIMIZE, RESTORE, CLOSE (0 to 3), size classes 13, 17, 23 (0 to 2).
inline COLORREF Glyph(int name, int sizeClass, int state)
{
    return RGB(20 + 50 * name, 30 + 60 * sizeClass, 10 + 50 * state);
}
const int kBottomCorner = 8;

// ---- Markup look -----------------------------------------------------------------------------
inline COLORREF MarkupPart(int index) { return RGB(10 * index + 5, 200 - 5 * index, 40 + 8 * index); }

// The style ini of the image look, chosen by name for one scope (null: none at all).
class ScopedFrameStyle
{
public:
    explicit ScopedFrameStyle(LPCWSTR iniName)
    {
        EnsureToolkitServices();
        m_loaded = ResourceImagesInstance()->SetIni(iniName ? iniName : L"NO_FRAME_STYLE_INI") && IsStyleIniLoaded();
    }
    ~ScopedFrameStyle() { ResourceImagesInstance()->SetIni(L"NO_FRAME_STYLE_INI"); }
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// A hidden frame window whose client rectangle lies at the given insets from its window edges.
class InsetFrame
{
public:
    InsetFrame(int cx, int cy, RECT insets, DWORD style = WS_OVERLAPPEDWINDOW, LPCWSTR title = L"");
    ~InsetFrame();
    InsetFrame(const InsetFrame&) = delete;
    InsetFrame& operator=(const InsetFrame&) = delete;
    HWND hwnd() const { return m_hwnd; }

private:
    RECT m_insets;
    HWND m_hwnd = nullptr;
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
};

// A hook over a window, answering the given theme; the caption may belong to a bar.
class ThemeHook : public CQTKCommandBarsFrameHook
{
public:
    // The caption buttons start hidden: nothing laid them out, and the probes of the caption
    // must not meet them.
    ThemeHook(HWND hWnd, CQTKFramePaintManager* pTheme) : m_pTheme(pTheme)
    {
        m_hwndFrame = hWnd;
        for (int i = 0; m_pCaptionButtons && i < m_pCaptionButtons->GetCount(); ++i)
            m_pCaptionButtons->ControlAt(i)->SetHideFlags(qtkHideGeneric);
    }
    BOOL IsCaptionVisible() override { return m_bCaptionVisible; }
    BOOL m_bCaptionVisible = TRUE;

protected:
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return m_pTheme; }

private:
    CQTKFramePaintManager* m_pTheme;
};

inline LRESULT CALLBACK InsetFrame::Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
    {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    if (msg == WM_NCCALCSIZE)
    {
        const RECT* insets = reinterpret_cast<const RECT*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (insets)
        {
            RECT* rc = reinterpret_cast<RECT*>(lParam);
            rc->left += insets->left;
            rc->top += insets->top;
            rc->right -= insets->right;
            rc->bottom -= insets->bottom;
            return 0;
        }
    }
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

inline InsetFrame::InsetFrame(int cx, int cy, RECT insets, DWORD style, LPCWSTR title) : m_insets(insets)
{
    static ATOM atom = 0;
    if (!atom)
    {
        WNDCLASSEXW wc = {sizeof(wc)};
        wc.lpfnWndProc = &InsetFrame::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QTKFrameThemeTestFrame";
        atom = ::RegisterClassExW(&wc);
    }
    m_hwnd = ::CreateWindowExW(0, L"QTKFrameThemeTestFrame", title, style & ~WS_VISIBLE, 30, 30, cx, cy, nullptr,
                               nullptr, ::GetModuleHandleW(nullptr), &m_insets);
}

inline InsetFrame::~InsetFrame()
{
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
}
}  // namespace frame_fixture
