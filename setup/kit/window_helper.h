#pragma once
// Everyday operations on a dialog's child controls, each a single call that quietly does
// nothing when the dialog or the control does not exist, and the dialog's UI-thread runner.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "utility/gr1/tstring.h"

class CWnd;

namespace Quelt {

using gr1::tstring_;

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A rectangle of a window, in screen coordinates.
struct WindowRect {
    RECT rect{};
    HWND window = nullptr;

    bool fromClient(HWND hwnd);
    bool fromWindow(HWND hwnd);
};

class WindowHelper {
public:
    explicit WindowHelper(HWND window = nullptr) : window_(window) {}
    ~WindowHelper();
    WindowHelper(const WindowHelper&) = delete;
    WindowHelper& operator=(const WindowHelper&) = delete;

    void attach(HWND window, bool takeTicket);
    void detach();
    HWND window() const { return window_; }
    uint64_t ticket() const { return ticket_.load(); }

    // Runs the callable later on the UI thread, unless the dialog has gone by then. Callable
    // from any thread; false (and the callable dropped) when no live ticket is held.
    bool runOnUiThread(std::function<void()> callable);

    bool hasDlgItem(int id) const;
    bool dlgItemExists(int id) const;
    HWND getDlgItem(int id) const;
    LRESULT sendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const;
    bool postDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const;
    bool enableDlgItem(int id, bool enable) const;
    bool showDlgItem(int id, bool show) const;
    bool isDlgItemVisible(int id) const;
    bool isDlgItemChecked(int id) const;
    void setDlgItemCheck(int id, bool checked) const;
    tstring_ getDlgItemText(int id) const;
    bool setDlgItemText(int id, const tstring_& text) const;
    bool setDlgItemTextOrEmpty(int id, const wchar_t* text) const;
    bool setDlgItemTextFormat(int id, const wchar_t* format, ...) const;
    bool setWindowText(const tstring_& text) const;
    void setDlgItemFont(int id, HFONT font, bool redraw) const;
    void setDlgItemTextLimit(int id, int limit) const;
    void selectDlgItemText(int id, bool scroll) const;
    HWND focusDlgItem(int id) const;
    int32_t getComboSelectedData(int id) const;
    bool selectComboByData(int id, LPARAM data) const;
    bool setComboItemHeight(int id, int height, int index) const;
    RECT getClientRect() const;
    RECT getDlgItemRect(int id) const;
    RECT getDlgItemScreenRect(int id) const;
    WindowSize getDlgItemSize(int id) const;
    bool moveDlgItem(int id, int x, int y, bool redraw) const;
    bool moveDlgItemTo(int id, POINT point, bool redraw) const;
    bool setDlgItemRect(int id, const RECT& rect, UINT flags) const;
    bool resizeDlgItem(int id, int width, int height, bool redraw) const;
    bool fitDlgItemToTextPadded(int id, POINT padding, UINT drawFlags) const;
    bool fitDlgItemToText(int id, UINT drawFlags) const;

    POINT textPadding{20, 2};

private:
    // The child of that id when both it and the helper's window are windows.
    HWND child(int id) const;

    HWND window_ = nullptr;
    // Read by runOnUiThread on any thread while the UI thread attaches and detaches.
    std::atomic<uint64_t> ticket_{0};
};

// A window's device context held for a short piece of measuring or drawing, with a font selected
// into it: the font is put back and the context released on every path out of the scope. A null
// window stands for the screen.
class WindowDC {
public:
    enum Area { kClientArea, kWholeWindow };
    explicit WindowDC(HWND window, HGDIOBJ font = nullptr, Area area = kClientArea);
    ~WindowDC() { release(); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    // Null when the window had no context to give.
    HDC get() const { return dc_; }
    // Gives the context back now; the destructor then does nothing.
    void release();

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ oldFont_ = nullptr;
};

tstring_ getWindowText(HWND window);
bool adjustWindowRectFor(HWND window, RECT& rect, bool hasMenu);
bool setWindowZOrder(HWND window, HWND insertAfter, UINT flags);
bool setWindowSize(HWND window, WindowSize size, UINT flags);
bool screenRectToClient(HWND window, RECT& rect);
WindowSize measureWindowText(HWND window, DWORD style, const tstring_& text, UINT drawFlags, POINT padding);
bool moveCursorTo(int x, int y);
// Registers a window class (an empty name generates one) and creates a top-level pop-up window
// for the window object, destroying a window it already has.
bool createPopupWindow(const tstring_& className, const tstring_& windowName, CWnd* windowObject, CWnd* parent,
                       DWORD style, DWORD exStyle, const RECT& rect, UINT id, bool clipChildren);

} // namespace Quelt
