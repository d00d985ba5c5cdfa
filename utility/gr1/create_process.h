#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>

#include "utility/gr1/tstring.h"

namespace Quelt {
namespace gr1 {

// Leaves an entered critical section when this holder entered it.
class critical_section_guard : noncopyable {
public:
    explicit critical_section_guard(CRITICAL_SECTION* section) : section_(section)
    {
        if (section_)
            EnterCriticalSection(section_);
    }
    ~critical_section_guard()
    {
        if (section_)
            LeaveCriticalSection(section_);
    }

private:
    CRITICAL_SECTION* section_;
};

// Launcher of child processes: fill the options once, then start programs with invoke().
class create_process {
public:
    create_process();
    ~create_process();
    create_process(const create_process&) = delete;
    create_process& operator=(const create_process&) = delete;

    // Starts path with the argument text. The path is passed to the system as the program to
    // run as well, so a path with blanks can never resolve to a planted program named after
    // its first word.
    bool invoke(tstring_ path, tstring_ arguments, bool wait, bool close_handles_after, uint32_t flags,
                DWORD* exit_code);

    uint32_t creation_flags(uint32_t additional) const;
    void close_handles();
    tstring_ last_error_text() const;

    // The command line the child is given for a path and an argument text (both trimmed).
    static tstring_ command_line(const tstring_& path, const tstring_& arguments);

    bool new_console = false;
    bool no_window = false;
    bool unicode_environment = false;
    bool detached = false;
    bool inherit_handles = false;
    std::function<void()> before_start;
    std::function<void()> after_start;
    uint32_t extra_creation_flags = 0;
    DWORD process_id = 0;
    DWORD last_error = 0;
    STARTUPINFOW startup_info;
    PROCESS_INFORMATION process_info;
    CRITICAL_SECTION* creation_lock = nullptr;
};

} // namespace gr1
} // namespace Quelt
