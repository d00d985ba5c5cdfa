#pragma once
#include <windows.h>
#include <cstdarg>
#include <cstdint>
#include <locale>

#include "utility/gr1/singleton.h"
#include "utility/gr1/tstring.h"

namespace Quelt {
namespace gr1 {

// Recursive exclusive lock over a slim reader/writer lock and two condition variables. Only
// the exclusive side is used; re-entry by the owner counts up.
class recursive_exclusive_lock : noncopyable {
public:
    void lock();
    void unlock();

private:
    SRWLOCK srw_ = SRWLOCK_INIT;
    CONDITION_VARIABLE writers_cv_ = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE readers_cv_ = CONDITION_VARIABLE_INIT;
    DWORD owner_ = 0;
    uint32_t count_ = 0;
    uint32_t waiting_writers_ = 0;
    uint32_t waiting_readers_ = 0;
    uint32_t readers_ = 0;
};

// Process-wide sink of the library's one-line diagnostics. Starts switched off.
class log_sink : public singleton_base, noncopyable {
public:
    using writer_fn = void (*)(int level, int kind, const wchar_t* format, va_list args);

    // How the console is reached; replaceable so that the colours can be observed without a
    // real console.
    struct console_ops {
        HANDLE (*std_output)();
        BOOL (*read_attributes)(HANDLE console, WORD* attributes);
        BOOL (*set_attributes)(HANDLE console, WORD attributes);
        BOOL (*write)(HANDLE console, const wchar_t* text, DWORD length);
    };

    static log_sink& create_instance();
    static log_sink& instance() { return singleton_wrapper<log_sink>::instance(); }

    // The default writer.
    static void write(int level, int kind, const wchar_t* format, va_list args);

    // Console attribute of a level (12 light red for the library's level 2).
    static WORD level_colour(int level);
    // Colour of a markup tag letter (A B C G M R W Y; anything else grey).
    static WORD tag_colour(wchar_t letter);

    // The call-site rule: build a message of this level only when it would be written.
    bool admits(int level) const { return console_on && threshold != -1 && threshold >= level; }

    void plain_output(int level, const tstring_& text, tstring_* copy);
    void markup_output(int level, tstring_ text, tstring_* copy);

    // Fields; an embedding program (or a test) switches the sink on through them.
    std::locale locale;
    int32_t threshold = -1;
    bool console_is_terminal = false;
    bool console_on = false;
    bool console_through_stream = false;
    bool reserved1 = false;
    bool reserved2 = false;
    bool debugger_on = false;
    volatile bool busy = false;
    writer_fn writer = &log_sink::write;
    writer_fn extra_writer = nullptr;
    recursive_exclusive_lock output_lock;
    HANDLE console = INVALID_HANDLE_VALUE;
    WORD saved_attributes = 7;
    WORD background_bits = 0;
    console_ops ops;

    // Forgets the looked-up console so that the next output looks it up again.
    void reset_console() { console = INVALID_HANDLE_VALUE; }

private:
    log_sink();
    bool console_available();
    void write_console(WORD colour, const tstring_& text);
};

void log_printf(int level, const wchar_t* format, ...);
void log_vprintf(int level, int kind, const wchar_t* format, va_list args);

// The system's message text of an error code (English preferred), with its trailing line break.
Z7String error_text(DWORD code, bool prefer_english = true);
Z7String error_text_default(DWORD code);

} // namespace gr1
} // namespace Quelt
