/*
 * Wraps a dialog window handle and runs one Win32 call per child-control operation. Every child
 * operation first goes through child(), so a missing dialog or control yields a null, false, zero
 * or empty result instead of a call on a dead handle. The ticket from the default dispatcher is
 * what lets runOnUiThread post work back. attach takes it, and detach or the destructor gives it
 * back. Free functions cover measuring text with a font selected into a scoped device context,
 * converting rectangles between screen and client coordinates, and creating pop-up windows.
 */
#include "setup/kit/window_helper.h"

#include <cstdarg>

#include "platform/window.h"
#include "platform/winapp.h"
#include "utility/gr1/message_dispatcher.h"
#include "utility/gr1/window_class.h"

namespace Quelt {

// The rectangle and the window are both recorded even on failure. In that case the rectangle is
// zeroed, so callers never see stale coordinates.
bool WindowRect::fromClient(HWND hwnd)
{
    window = hwnd;
    if (IsWindow(hwnd) && GetClientRect(hwnd, &rect)) {
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        // A null target window maps the two client corners into screen coordinates.
        MapWindowPoints(hwnd, nullptr, corners, 2);
        rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        return true;
    }
    rect = {};
    return false;
}

bool WindowRect::fromWindow(HWND hwnd)
{
    window = hwnd;
    if (IsWindow(hwnd) && GetWindowRect(hwnd, &rect))
        return true;
    rect = {};
    return false;
}

WindowHelper::~WindowHelper()
{
    window_ = nullptr;
    uint64_t ticket = ticket_.exchange(0);
    if (ticket)
        gr1::default_dispatcher().release_ticket(ticket);
}

// With takeTicket false only the window changes, and any ticket already held stays in use.
void WindowHelper::attach(HWND window, bool takeTicket)
{
    window_ = window;
    if (takeTicket) {
        uint64_t ticket = 0;
        // The new ticket is stored before the old one is released, so runOnUiThread sees one
        // ticket or the other, never none. If registration fails, the previous ticket is kept.
        if (gr1::default_dispatcher().register_ticket(ticket)) {
            uint64_t previous = ticket_.exchange(ticket);
            if (previous)
                gr1::default_dispatcher().release_ticket(previous);
        }
    }
}

void WindowHelper::detach()
{
    window_ = nullptr;
    uint64_t ticket = ticket_.exchange(0);
    if (ticket)
        gr1::default_dispatcher().release_ticket(ticket);
}

bool WindowHelper::runOnUiThread(std::function<void()> callable)
{
    // The ticket is read once. A detach racing this call either makes it return false or leaves
    // the post to the dispatcher's own handling of a released ticket.
    const uint64_t ticket = ticket_.load();
    if (!ticket)
        return false;
    return gr1::default_dispatcher().post(ticket, std::move(callable));
}

HWND WindowHelper::child(int id) const
{
    // Both handles are checked with IsWindow on every call, because the dialog or control may have
    // been destroyed since the helper was attached.
    if (!window_ || !IsWindow(window_))
        return nullptr;
    HWND item = GetDlgItem(window_, id);
    return item && IsWindow(item) ? item : nullptr;
}

bool WindowHelper::hasDlgItem(int id) const { return child(id) != nullptr; }
bool WindowHelper::dlgItemExists(int id) const { return child(id) != nullptr; }
HWND WindowHelper::getDlgItem(int id) const { return child(id); }

LRESULT WindowHelper::sendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    HWND item = child(id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

bool WindowHelper::postDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    HWND item = child(id);
    return item ? gr1::post_message(item, message, wParam, lParam) : false;
}

bool WindowHelper::enableDlgItem(int id, bool enable) const
{
    HWND item = child(id);
    return item ? EnableWindow(item, enable) != 0 : false;
}

bool WindowHelper::showDlgItem(int id, bool show) const
{
    HWND item = child(id);
    return item ? ShowWindow(item, show ? SW_SHOW : SW_HIDE) != 0 : false;
}

bool WindowHelper::isDlgItemVisible(int id) const
{
    HWND item = child(id);
    return item ? (GetWindowLongW(item, GWL_STYLE) & WS_VISIBLE) != 0 : false;
}

bool WindowHelper::isDlgItemChecked(int id) const
{
    HWND item = child(id);
    return item ? SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED : false;
}

void WindowHelper::setDlgItemCheck(int id, bool checked) const
{
    if (HWND item = child(id))
        SendMessageW(item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

tstring_ WindowHelper::getDlgItemText(int id) const
{
    HWND item = child(id);
    return item ? getWindowText(item) : tstring_();
}

bool WindowHelper::setDlgItemText(int id, const tstring_& text) const
{
    HWND item = child(id);
    return item ? SetWindowTextW(item, text.c_str()) != 0 : false;
}

bool WindowHelper::setDlgItemTextOrEmpty(int id, const wchar_t* text) const
{
    HWND item = child(id);
    return item ? SetWindowTextW(item, text ? text : L"") != 0 : false;
}

bool WindowHelper::setDlgItemTextFormat(int id, const wchar_t* format, ...) const
{
    HWND item = child(id);
    if (!item)
        return false;
    // The text is formatted only after the control is known to exist, so a missing control never
    // consumes the variable arguments.
    tstring_ text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    return SetWindowTextW(item, text.c_str()) != 0;
}

bool WindowHelper::setWindowText(const tstring_& text) const
{
    if (!window_ || !IsWindow(window_))
        return false;
    return SetWindowTextW(window_, text.c_str()) != 0;
}

void WindowHelper::setDlgItemFont(int id, HFONT font, bool redraw) const
{
    if (HWND item = child(id))
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}

void WindowHelper::setDlgItemTextLimit(int id, int limit) const
{
    if (HWND item = child(id))
        SendMessageW(item, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void WindowHelper::selectDlgItemText(int id, bool scroll) const
{
    HWND item = child(id);
    if (!item)
        return;
    // Selects from the first character to character 65535, which covers the whole text of an
    // ordinary edit control.
    SendMessageW(item, EM_SETSEL, 0, 0xFFFF);
    if (scroll)
        SendMessageW(item, EM_SCROLLCARET, 0, 0);
}

HWND WindowHelper::focusDlgItem(int id) const
{
    HWND item = child(id);
    return item ? SetFocus(item) : nullptr;
}

// Returns -1 both when the control is missing and when nothing is selected.
int32_t WindowHelper::getComboSelectedData(int id) const
{
    HWND item = child(id);
    if (!item)
        return -1;
    const LRESULT selection = SendMessageW(item, CB_GETCURSEL, 0, 0);
    if (selection == CB_ERR)
        return -1;
    return static_cast<int32_t>(SendMessageW(item, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
}

bool WindowHelper::selectComboByData(int id, LPARAM data) const
{
    HWND item = child(id);
    if (!item)
        return false;
    const LRESULT count = SendMessageW(item, CB_GETCOUNT, 0, 0);
    // Scans from the last item down, so when several items carry the same data the last one is
    // selected. CB_SETCURSEL is sent only when the selection would actually change.
    for (LRESULT i = count - 1; i >= 0; --i) {
        if (SendMessageW(item, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            if (SendMessageW(item, CB_GETCURSEL, 0, 0) != i)
                SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return true;
        }
    }
    return false;
}

// An index of -1 addresses the selection field rather than a list item. The result is true only
// when the message returns 0.
bool WindowHelper::setComboItemHeight(int id, int height, int index) const
{
    HWND item = child(id);
    if (!item)
        return false;
    return SendMessageW(item, CB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<WORD>(height)) == 0;
}

RECT WindowHelper::getClientRect() const
{
    RECT rect{};
    // A missing window returns the zero rectangle, and so does a failed GetClientRect.
    if (window_ && IsWindow(window_) && !GetClientRect(window_, &rect))
        rect = {};
    return rect;
}

// Gives the control's rectangle in the dialog's client coordinates, the space SetWindowPos and
// MoveWindow use for children. It returns an empty RECT if any step fails.
RECT WindowHelper::getDlgItemRect(int id) const
{
    RECT rect{};
    HWND item = child(id);
    if (!item || !GetWindowRect(item, &rect) || !screenRectToClient(window_, rect))
        return RECT{};
    return rect;
}

RECT WindowHelper::getDlgItemScreenRect(int id) const
{
    RECT rect{};
    HWND item = child(id);
    if (!item || !GetWindowRect(item, &rect))
        return RECT{};
    return rect;
}

WindowSize WindowHelper::getDlgItemSize(int id) const
{
    // A missing control comes back as a zero size, because the screen rectangle is then empty.
    const RECT rect = getDlgItemScreenRect(id);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

bool WindowHelper::moveDlgItem(int id, int x, int y, bool redraw) const
{
    HWND item = child(id);
    if (!item)
        return false;
    UINT flags = SWP_NOSIZE | SWP_NOZORDER;
    if (!redraw)
        flags |= SWP_NOREDRAW;
    // When redraw is wanted, SetWindowPos repaints and InvalidateRect then erases and repaints the
    // whole control. Without redraw the control is left for a later paint.
    const bool moved = SetWindowPos(item, nullptr, x, y, 0, 0, flags) != 0;
    if (redraw)
        InvalidateRect(item, nullptr, TRUE);
    return moved;
}

bool WindowHelper::moveDlgItemTo(int id, POINT point, bool redraw) const
{
    return moveDlgItem(id, point.x, point.y, redraw);
}

// The rectangle is in the dialog's client coordinates. The caller's flags are used as given,
// except that z-order is always kept.
bool WindowHelper::setDlgItemRect(int id, const RECT& rect, UINT flags) const
{
    HWND item = child(id);
    if (!item)
        return false;
    return SetWindowPos(item, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        flags | SWP_NOZORDER) != 0;
}

bool WindowHelper::resizeDlgItem(int id, int width, int height, bool redraw) const
{
    HWND item = child(id);
    if (!item)
        return false;
    // Keeps the current top-left corner in client coordinates and changes only the size.
    const RECT place = getDlgItemRect(id);
    return MoveWindow(item, place.left, place.top, width, height, redraw) != 0;
}

bool WindowHelper::fitDlgItemToTextPadded(int id, POINT padding, UINT drawFlags) const
{
    HWND item = child(id);
    if (!item)
        return false;
    const tstring_ text = getWindowText(item);
    // A control without text is left alone, and so is one whose measurement failed.
    if (text.empty())
        return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(item, GWL_STYLE));
    const WindowSize size = measureWindowText(item, style, text, drawFlags, padding);
    if (size.width == 0 && size.height == 0)
        return false;
    // Example: text measured at 60×16 with padding {20, 2} gives a 80×18 control.
    const int width = size.width + padding.x;
    const int height = size.height + padding.y;
    if (style & BS_LEFTTEXT) {
        // Text on the left of the box: the box itself keeps its place, the control grows leftwards.
        const RECT place = getDlgItemRect(id);
        // left = right - padding.x - size.width, so with the new width the control's right edge
        // stays exactly where it was.
        return SetWindowPos(item, nullptr, place.right - padding.x - size.width, place.top, width, height,
                            SWP_NOZORDER) != 0;
    }
    return SetWindowPos(item, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER) != 0;
}

bool WindowHelper::fitDlgItemToText(int id, UINT drawFlags) const
{
    return fitDlgItemToTextPadded(id, textPadding, drawFlags);
}

tstring_ getWindowText(HWND window)
{
    if (!window || !IsWindow(window))
        return tstring_();
    // The buffer has room for the terminator. The final size follows the count actually copied,
    // which can be shorter than the reported length.
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return tstring_();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, &text[0], length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return tstring_(std::move(text));
}

bool adjustWindowRectFor(HWND window, RECT& rect, bool hasMenu)
{
    DWORD style = 0;
    DWORD exStyle = 0;
    // A null or dead window is adjusted as if it had no styles at all.
    if (window && IsWindow(window)) {
        style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
        exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    }
    return AdjustWindowRectEx(&rect, style, hasMenu, exStyle) != 0;
}

bool setWindowZOrder(HWND window, HWND insertAfter, UINT flags)
{
    if (!IsWindow(window))
        return false;
    return SetWindowPos(window, insertAfter, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE) != 0;
}

bool setWindowSize(HWND window, WindowSize size, UINT flags)
{
    if (!IsWindow(window))
        return false;
    return SetWindowPos(window, nullptr, 0, 0, size.width, size.height, flags | SWP_NOMOVE | SWP_NOZORDER) != 0;
}

bool screenRectToClient(HWND window, RECT& rect)
{
    if (!IsWindow(window))
        return false;
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(window, &corners[0]);
    ScreenToClient(window, &corners[1]);
    rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // In a mirrored (right-to-left layout) window the x coordinates come out reversed. Swapping
    // them keeps left not greater than right.
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        std::swap(rect.left, rect.right);
    return true;
}

WindowDC::WindowDC(HWND window, HGDIOBJ font, Area area)
    : window_(window), dc_(area == kWholeWindow ? ::GetWindowDC(window) : ::GetDC(window))
{
    // The previous font is remembered only when a font was selected, so release restores exactly
    // what was replaced.
    if (dc_ && font)
        oldFont_ = ::SelectObject(dc_, font);
}

void WindowDC::release()
{
    if (!dc_)
        return;
    // The original font must be back in the context before it is released. Clearing both handles
    // turns a second release, or the destructor, into a no-op.
    if (oldFont_)
        ::SelectObject(dc_, oldFont_);
    ::ReleaseDC(window_, dc_);
    dc_ = nullptr;
    oldFont_ = nullptr;
}

WindowSize measureWindowText(HWND window, DWORD style, const tstring_& text, UINT drawFlags, POINT padding)
{
    // Measures with the control's own WM_GETFONT font, the one it draws with.
    const WindowDC dc(window, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    if (!dc.get())
        return {};
    RECT rect{};
    // The client rectangle's right edge is kept as the wrap limit for DT_WORDBREAK, and the left
    // and top are moved in by the padding. DT_CALCRECT then only extends right and bottom to fit
    // the text.
    GetClientRect(window, &rect);
    rect.left = padding.x;
    rect.top = padding.y;
    UINT flags = DT_CALCRECT | drawFlags;
    if (style & BS_MULTILINE)
        flags |= DT_WORDBREAK;
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_RTLREADING)
        flags |= DT_RTLREADING;
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.length()), &rect, flags);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

bool moveCursorTo(int x, int y)
{
    return SetCursorPos(x, y) != 0;
}

bool createPopupWindow(const tstring_& className, const tstring_& windowName, CWnd* windowObject, CWnd* parent,
                       DWORD style, DWORD exStyle, const RECT& rect, UINT id, bool clipChildren)
{
    if (!windowObject)
        return false;
    // The MFC instance handle is preferred, and the process module is used when it is null.
    HINSTANCE instance = AfxGetInstanceHandle();
    if (!instance)
        instance = GetModuleHandleW(nullptr);
    // The class gets horizontal and vertical redraw on resize and double-click messages.
    gr1::window_class cls(className, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, instance);
    cls.invoke();
    DWORD windowStyle = style | WS_POPUP;
    if (clipChildren)
        windowStyle |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // An existing window is destroyed first so the object can take the new one.
    if (windowObject->GetSafeHwnd())
        windowObject->DestroyWindow();
    windowObject->CreateEx(exStyle, cls.c_str(), windowName.c_str(), windowStyle, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
    // Success is judged by whether the object now holds a window, not by CreateEx's return value.
    return windowObject->GetSafeHwnd() != nullptr;
}

} // namespace Quelt
