/*
 * Implements the diagnostics sink. log_printf and log_vprintf hand each message to the installed
 * writer, and to an optional second writer. The default writer filters by threshold, formats the
 * text and sends it to plain or markup output. Output is serialised by a recursive lock and goes
 * to the debugger and/or a console, whose original colours are read once and restored after each
 * message. error_text looks up system message text and falls back to the message table of ntdll.
 */
#include "utility/gr1/log_sink.h"

#include <iostream>
#include <system_error>

namespace Quelt {
namespace gr1 {

void recursive_exclusive_lock::lock()
{
    const DWORD self = GetCurrentThreadId();
    AcquireSRWLockExclusive(&srw_);
    // Re-entry by the owning thread only raises the count, which is capped so it can never wrap
    // back to zero.
    if (owner_ == self && count_ > 0) {
        if (count_ == UINT32_MAX) {
            ReleaseSRWLockExclusive(&srw_);
            throw std::system_error(EBUSY, std::generic_category());
        }
        ++count_;
        ReleaseSRWLockExclusive(&srw_);
        return;
    }
    // A new owner waits while another owner holds the lock or readers are counted;
    // waiting_writers_ lets unlock wake a writer first.
    ++waiting_writers_;
    while (readers_ > 0 || count_ > 0)
        SleepConditionVariableSRW(&writers_cv_, &srw_, INFINITE, 0);
    --waiting_writers_;
    owner_ = self;
    count_ = 1;
    ReleaseSRWLockExclusive(&srw_);
}

void recursive_exclusive_lock::unlock()
{
    AcquireSRWLockExclusive(&srw_);
    // A surplus unlock at count 0 does nothing. Only the last unlock frees the lock, waking one
    // writer in preference to all readers.
    if (count_ > 0 && --count_ == 0) {
        owner_ = 0;
        if (waiting_writers_ > 0)
            WakeConditionVariable(&writers_cv_);
        else if (waiting_readers_ > 0)
            WakeAllConditionVariable(&readers_cv_);
    }
    ReleaseSRWLockExclusive(&srw_);
}

namespace {

HANDLE real_std_output()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

BOOL real_read_attributes(HANDLE console, WORD* attributes)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return FALSE;
    *attributes = info.wAttributes;
    return TRUE;
}

BOOL real_set_attributes(HANDLE console, WORD attributes)
{
    return SetConsoleTextAttribute(console, attributes);
}

BOOL real_write(HANDLE console, const wchar_t* text, DWORD length)
{
    DWORD written = 0;
    return WriteConsoleW(console, text, length, &written, nullptr);
}

class output_lock_holder {
public:
    explicit output_lock_holder(recursive_exclusive_lock& lock) : lock_(lock) { lock_.lock(); }
    ~output_lock_holder() { lock_.unlock(); }
private:
    recursive_exclusive_lock& lock_;
};

bool valid(HANDLE h)
{
    return h && h != INVALID_HANDLE_VALUE;
}

} // namespace

// A function-local static, built on the first call; the language makes that first construction
// safe under concurrent calls.
log_sink& log_sink::create_instance()
{
    static log_sink instance;
    return instance;
}

log_sink::log_sink()
    : locale(imp::environ_lib::process_locale())
{
    console_is_terminal = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
    ops = console_ops{&real_std_output, &real_read_attributes, &real_set_attributes, &real_write};
}

WORD log_sink::level_colour(int level)
{
    // Indexed by level; levels outside 0 to 9, negative ones included, get 7.
    static const WORD colours[10] = {12, 12, 12, 13, 14, 10, 15, 7, 8, 7};
    return level >= 0 && level <= 9 ? colours[level] : 7;
}

WORD log_sink::tag_colour(wchar_t letter)
{
    switch (letter) {
    case L'A': return 8;
    case L'B': return 9;
    case L'C': return 11;
    case L'G': return 10;
    case L'M': return 13;
    case L'R': return 12;
    case L'W': return 15;
    case L'Y': return 14;
    default: return 7;
    }
}

bool log_sink::console_available()
{
    // The console handle is looked up on first use and cached until reset_console. If reading the
    // attributes fails, the previously saved values stay.
    if (!valid(console)) {
        console = ops.std_output();
        if (valid(console)) {
            WORD attributes = 0;
            if (ops.read_attributes(console, &attributes)) {
                // A zero attribute is replaced by 7 so that restoring never leaves invisible text;
                // the background nibble is kept and ORed into every colour written.
                saved_attributes = attributes ? attributes : 7;
                background_bits = saved_attributes & 0xF0;
            }
        }
    }
    return valid(console);
}

void log_sink::write_console(WORD colour, const tstring_& text)
{
    ops.set_attributes(console, WORD(colour | background_bits));
    // Stream mode goes through wcout with the stored locale; otherwise the text goes straight to
    // the console handle.
    if (console_through_stream) {
        std::wcout.imbue(locale);
        std::wcout << text.c_str();
        std::wcout.flush();
    } else {
        ops.write(console, text.c_str(), DWORD(text.length()));
    }
}

void log_sink::plain_output(int level, const tstring_& text, tstring_* copy)
{
    output_lock_holder hold(output_lock);
    if (debugger_on)
        OutputDebugStringW(text.c_str());
    // copy may be the same string as text, and then nothing is copied.
    if (copy && copy != &text)
        copy->assign(text);
    if (console_on && console_available()) {
        write_console(level_colour(level), text);
        ops.set_attributes(console, saved_attributes);
    }
}

void log_sink::markup_output(int level, tstring_ text, tstring_* copy)
{
    // </> is turned into \x02 before the tag search; otherwise '<', '/' and '>' would be taken as
    // a tag with letter '/'.
    text.replace(tstring_(L"</>"), tstring_(L"\x02"), true);
    // A copy that is not empty is cleared, and then it receives the text with its tag removed.
    if (copy && !copy->empty())
        copy->str().clear();
    output_lock_holder hold(output_lock);
    WORD colour = 7;
    // Only the first <X> is used. For example, "<R>fail" is written as "fail" in colour 12, while
    // a lone line break stays in 7.
    if (text != L"\n") {
        const size_t open = text.str().find(L'<');
        if (open != std::wstring::npos && open + 2 < text.length() && text[open + 2] == L'>') {
            colour = tag_colour(text[open + 1]);
            text.str().erase(open, 3);
        }
    }
    if (copy)
        copy->append(text);
    if (debugger_on)
        OutputDebugStringW(text.c_str());
    if (console_on && console_available()) {
        write_console(colour, text);
        ops.set_attributes(console, saved_attributes);
    }
}

void log_sink::write(int level, int kind, const wchar_t* format, va_list args)
{
    log_sink& sink = instance();
    // A threshold of -1 switches everything off. Otherwise a message passes when its level is at
    // most the threshold, so threshold 2 admits levels 0 to 2.
    if (!format || !*format || sink.threshold == -1 || level == -1 || level > sink.threshold)
        return;
    Z7String formatted;
    formatted.vformat(format, args);
    tstring_ text(formatted.str());
    if (kind == 1)
        sink.markup_output(level, std::move(text), nullptr);
    else
        sink.plain_output(level, text, nullptr);
}

void log_vprintf(int level, int kind, const wchar_t* format, va_list args)
{
    if (!format)
        return;
    log_sink& sink = log_sink::instance();
    // busy is true while the writers run and is reset even when one of them throws.
    sink.busy = true;
    try {
        // Each writer gets its own copy of the list, because reading a va_list uses it up for any
        // later reader.
        va_list copy;
        va_copy(copy, args);
        sink.writer(level, kind, format, copy);
        va_end(copy);
        if (sink.extra_writer) {
            va_copy(copy, args);
            sink.extra_writer(level, kind, format, copy);
            va_end(copy);
        }
    } catch (...) {
        sink.busy = false;
        throw;
    }
    sink.busy = false;
}

void log_printf(int level, const wchar_t* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    log_vprintf(level, 0, format, args);
    va_end(args);
}

namespace {

// Text longer than the 1024-character buffer makes the call fail, and the function returns false.
bool format_message(DWORD source_flag, HMODULE module, DWORD code, DWORD language, std::wstring& out)
{
    wchar_t buffer[1024];
    const DWORD n = FormatMessageW(source_flag | FORMAT_MESSAGE_IGNORE_INSERTS, module, code, language,
                                   buffer, 1024, nullptr);
    if (n == 0)
        return false;
    out.assign(buffer, n);
    return true;
}

HMODULE ntdll()
{
    return GetModuleHandleW(L"NTDLL.DLL");
}

} // namespace

Z7String error_text_default(DWORD code)
{
    std::wstring text;
    // The system table is tried first, then ntdll's; an empty string results when neither knows
    // the code.
    if (format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0x0400, text))
        return Z7String(text);
    if (format_message(FORMAT_MESSAGE_FROM_HMODULE, ntdll(), code, 0x0400, text))
        return Z7String(text);
    return Z7String();
}

Z7String error_text(DWORD code, bool prefer_english)
{
    if (!prefer_english)
        return error_text_default(code);
    std::wstring text;
    // The preferred language is tried in both tables. A missing-language error in either falls
    // back to the default-language lookup, and any other failure gives an empty string.
    if (format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 1033, text))
        return Z7String(text);
    if (GetLastError() == ERROR_RESOURCE_LANG_NOT_FOUND)
        return error_text_default(code);
    if (format_message(FORMAT_MESSAGE_FROM_HMODULE, ntdll(), code, 1033, text))
        return Z7String(text);
    if (GetLastError() == ERROR_RESOURCE_LANG_NOT_FOUND)
        return error_text_default(code);
    return Z7String();
}

} // namespace gr1
} // namespace Quelt
