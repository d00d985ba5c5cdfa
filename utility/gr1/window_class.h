#pragma once
#include <windows.h>
#include <cstdint>

#include "utility/gr1/tstring.h"

namespace Quelt {
namespace gr1 {

// A window-class description whose text is the class name. An empty name asks invoke() for a
// name generated from the contents, so equal descriptions share one registered class.
class window_class : public tstring_ {
public:
    window_class(const tstring_& name, UINT style, HBRUSH brush, HCURSOR cursor, HICON icon,
                 HINSTANCE instance, WNDPROC proc);
    window_class(const tstring_& name, UINT style, HINSTANCE instance);
    window_class(const window_class& other);
    window_class& operator=(const window_class&) = delete;
    ~window_class() override;

    // Makes sure the class is registered; a failure is only logged.
    void invoke();

    WNDCLASSEXW& record() { return record_; }
    const WNDCLASSEXW& record() const { return record_; }
    bool message_only() const { return message_only_; }
    void set_message_only(bool flag) { message_only_ = flag; }
    void set_window_proc(WNDPROC proc) { record_.lpfnWndProc = proc; }

private:
    WNDCLASSEXW record_{};
    bool message_only_ = false;
};

struct window_builder {
    // A message-only window of the class; null on failure (logged).
    static HWND message(window_class& cls, const tstring_& window_name);
};

// The empty window name used by default.
const tstring_& empty_window_name();

bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
tstring_ get_class_name(HWND window);

struct system_class_name {
    const wchar_t* name;
    uint32_t length;
};
// The 18 upper-case system window-class names used to recognise standard controls.
struct system_class_names {
    static const system_class_name* table();
    static constexpr size_t count = 18;
};

} // namespace gr1
} // namespace Quelt
