/*
 * Describes window classes and registers them when needed. invoke() first clears the visual fields
 * of message-only classes. If the name is empty, it builds one from the record, so equal records
 * resolve to one class. It then registers the class, under a lock shared by the whole process,
 * only if the instance does not already know that name. window_builder::message then creates a
 * message-only window of such a class. The free helpers reject null or dead window handles and
 * read class names.
 */
#include "utility/gr1/window_class.h"

#include "utility/gr1/log_sink.h"

namespace Quelt {
namespace gr1 {

namespace {

// Function-local static, so it is initialised on first use; every invoke() in the process shares
// this one lock.
struct class_registration_lock {
    static SRWLOCK& get()
    {
        static SRWLOCK lock = SRWLOCK_INIT;
        return lock;
    }
};

// GetModuleHandleW(nullptr) yields the executable's module, used when no instance is passed.
HINSTANCE own_module()
{
    return GetModuleHandleW(nullptr);
}

// Widens a handle to 64 bits so it matches %llx on both 32- and 64-bit builds.
uint64_t widen(const void* handle)
{
    return uint64_t(uintptr_t(handle));
}

} // namespace

window_class::window_class(const tstring_& name, UINT style, HBRUSH brush, HCURSOR cursor, HICON icon,
                           HINSTANCE instance, WNDPROC proc)
    : tstring_(name)
{
    record_.cbSize = sizeof(WNDCLASSEXW);
    record_.style = style;
    // A null proc falls back to DefWindowProcW, and the one icon serves as both large and small
    // icon.
    record_.lpfnWndProc = proc ? proc : &DefWindowProcW;
    record_.cbClsExtra = 0;
    record_.cbWndExtra = 4;
    record_.hInstance = instance ? instance : own_module();
    record_.hIcon = icon;
    record_.hCursor = cursor;
    record_.hbrBackground = brush;
    record_.lpszMenuName = nullptr;
    // Points into this object's own string, so it must be repointed whenever that string changes
    // or is copied.
    record_.lpszClassName = c_str();
    record_.hIconSm = icon;
}

window_class::window_class(const tstring_& name, UINT style, HINSTANCE instance)
    : tstring_(name)
{
    record_.cbSize = sizeof(WNDCLASSEXW);
    record_.style = style;
    record_.lpfnWndProc = &DefWindowProcW;
    record_.cbClsExtra = 0;
    record_.cbWndExtra = 4;
    record_.hInstance = instance ? instance : own_module();
    record_.hIcon = nullptr;
    record_.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system window-colour brush, given as colour index plus one as the API expects.
    record_.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    record_.lpszMenuName = nullptr;
    record_.lpszClassName = c_str();
    record_.hIconSm = nullptr;
}

window_class::window_class(const window_class& other)
    : tstring_(other), record_(other.record_), message_only_(other.message_only_)
{
    // The copied record still pointed at other's buffer; this makes it point at the copy's own
    // string.
    record_.lpszClassName = c_str();
}

window_class::~window_class() = default;

void window_class::invoke()
{
    // Message-only windows are never shown, so visual fields are cleared before a name is derived;
    // classes differing only in looks then share one name.
    if (message_only_) {
        record_.style = 0;
        record_.hIcon = nullptr;
        record_.hIconSm = nullptr;
        record_.hCursor = nullptr;
        record_.hbrBackground = nullptr;
    }
    // With no cursor, brush or icons only instance and style form the name; otherwise their handle
    // values follow in hex. A custom proc and the message-only flag add suffixes, so any differing
    // field gives a different name.
    if (empty()) {
        tstring_ name;
        name.set_format_hint(256);
        if (!record_.hCursor && !record_.hbrBackground && !record_.hIcon && !record_.hIconSm) {
            name.format(L"gr1:%p:%x", record_.hInstance, record_.style);
        } else {
            name.format(L"gr1:%p:%x:%llx:%llx:%llx", record_.hInstance, record_.style, widen(record_.hCursor),
                        widen(record_.hbrBackground), widen(record_.hIcon));
            if (record_.hIconSm)
                name.append_format(L":%llx", widen(record_.hIconSm));
        }
        if (record_.lpfnWndProc != &DefWindowProcW)
            name.append_format(L":%p", reinterpret_cast<void*>(record_.lpfnWndProc));
        if (message_only_)
            name.append(L":m");
        assign(name);
    }
    // Repointed after a possible assign(), which may have replaced the buffer.
    record_.lpszClassName = c_str();

    srw_exclusive hold(class_registration_lock::get());
    WNDCLASSEXW known{};
    known.cbSize = sizeof(known);
    // Already registered for this instance by any caller, so nothing to do; holding the lock
    // across lookup and registration keeps two threads from both registering.
    if (GetClassInfoExW(record_.hInstance, c_str(), &known))
        return;
    // Failure is only logged at level 2; callers notice it when window creation fails.
    if (!RegisterClassExW(&record_)) {
        const DWORD ec = GetLastError();
        if (log_sink::instance().admits(2))
            log_printf(2, L"gr1.window_class.invoke: failed_to_register?ec=0x%08X&reason=%S\n", ec,
                       error_text(ec).c_str());
    }
}

HWND window_builder::message(window_class& cls, const tstring_& window_name)
{
    // HWND_MESSAGE as parent makes a message-only window, so position and size are zero; the class
    // must already be registered for this instance.
    HWND window = CreateWindowExW(0, cls.c_str(), window_name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  cls.record().hInstance, nullptr);
    if (!window) {
        const DWORD ec = GetLastError();
        if (log_sink::instance().admits(2))
            log_printf(2, L"gr1.window_builder.message: failed_to_create?ec=0x%08X&reason=%S\n", ec,
                       error_text(ec).c_str());
    }
    return window;
}

const tstring_& empty_window_name()
{
    static const tstring_ name;
    return name;
}

namespace {
bool usable_target(HWND window)
{
    // HWND_BROADCAST is a pseudo handle, not a real window, so it bypasses IsWindow.
    return window && (window == HWND_BROADCAST || IsWindow(window));
}
} // namespace

bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return usable_target(window) && PostMessageW(window, message, wparam, lparam);
}

LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // -1 marks an unusable target, indistinguishable from a handler that itself returns -1.
    if (!usable_target(window))
        return -1;
    return SendMessageW(window, message, wparam, lparam);
}

tstring_ get_class_name(HWND window)
{
    wchar_t buffer[256];
    // Names beyond 255 characters are truncated; zero or failure yields an empty string.
    const int n = GetClassNameW(window, buffer, 256);
    if (n <= 0)
        return tstring_();
    return tstring_(buffer, size_t(n));
}

const system_class_name* system_class_names::table()
{
    // Each entry pairs a name with its character count, such as BUTTON with 6; the entries must
    // stay equal to count.
    static const system_class_name names[count] = {
        {L"BUTTON", 6},     {L"COMBOBOX", 8},   {L"EDIT", 4},     {L"LISTBOX", 7},         {L"MDICLIENT", 9},
        {L"SCROLLBAR", 9},  {L"STATIC", 6},     {L"COMBOLBOX", 9}, {L"DDEMLEVENT", 10},   {L"MESSAGE", 7},
        {L"#32768", 6},     {L"#32769", 6},     {L"#32770", 6},   {L"#32771", 6},          {L"#32772", 6},
        {L"MSCTLS_UPDOWN32", 15}, {L"SYSLISTVIEW32", 13}, {L"SYSTREEVIEW32", 13},
    };
    return names;
}

} // namespace gr1
} // namespace Quelt
