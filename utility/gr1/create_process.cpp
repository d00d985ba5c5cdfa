/*
 * Implements the child-process launcher. invoke trims the path and argument text, builds a command
 * line with the path quoted, and starts the child with flags merged from the option fields. The
 * start happens under the optional creation lock, with the before_start hook run inside that lock
 * and after_start run after a successful start. On failure, last_error keeps the system code and
 * is logged at level 2. Waiting, reading the exit code and closing the handles then follow as the
 * caller asks.
 */
#include "utility/gr1/create_process.h"

#include "utility/gr1/log_sink.h"

namespace Quelt {
namespace gr1 {

create_process::create_process()
{
    // cb must hold the structure size before CreateProcessW reads it; zeroing first leaves every
    // other startup option off.
    ZeroMemory(&startup_info, sizeof(startup_info));
    startup_info.cb = sizeof(STARTUPINFOW);
    ZeroMemory(&process_info, sizeof(process_info));
}

create_process::~create_process() = default;

uint32_t create_process::creation_flags(uint32_t additional) const
{
    uint32_t flags = additional | extra_creation_flags;
    if (new_console)
        flags |= CREATE_NEW_CONSOLE;
    if (no_window)
        flags |= CREATE_NO_WINDOW;
    if (unicode_environment)
        flags |= CREATE_UNICODE_ENVIRONMENT;
    if (detached)
        flags |= DETACHED_PROCESS;
    return flags;
}

void create_process::close_handles()
{
    // Both handles are nulled even when they were not valid, so a second call never closes them
    // again.
    for (HANDLE* h : {&process_info.hProcess, &process_info.hThread}) {
        if (*h && *h != INVALID_HANDLE_VALUE)
            CloseHandle(*h);
        *h = nullptr;
    }
}

tstring_ create_process::last_error_text() const
{
    // No message lookup is done when no failure was recorded, so after a successful invoke the
    // text is empty.
    if (last_error == 0)
        return tstring_();
    return tstring_(error_text_default(last_error).str());
}

tstring_ create_process::command_line(const tstring_& path, const tstring_& arguments)
{
    tstring_ line;
    // Only the path is quoted: path C:\a b\x.exe with arguments -q gives "C:\a b\x.exe" -q, and
    // with no arguments the bare path is the whole line.
    if (!arguments.empty())
        line.format(L"\"%s\" %s", path.c_str(), arguments.c_str());
    else
        line.assign(path);
    return line;
}

bool create_process::invoke(tstring_ path, tstring_ arguments, bool wait, bool close_handles_after, uint32_t flags,
                            DWORD* exit_code)
{
    path.trim();
    arguments.trim();
    if (path.empty())
        return false;
    // CreateProcessW may write into its command-line buffer, so the text is copied into a writable
    // wide string and passed by its first character.
    std::wstring line = command_line(path, arguments).str();

    // Handles of an earlier start are overwritten here, not closed; a caller that kept them open
    // must call close_handles before invoking again.
    ZeroMemory(&process_info, sizeof(process_info));
    startup_info.cb = sizeof(STARTUPINFOW);
    last_error = 0;

    BOOL created;
    {
        // A null creation_lock makes the guard do nothing, so starts are then not serialised.
        critical_section_guard hold(creation_lock);
        if (before_start)
            before_start();
        created = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, inherit_handles, creation_flags(flags),
                                 nullptr, nullptr, &startup_info, &process_info);
        if (!created)
            last_error = GetLastError();
    }

    if (!created) {
        if (log_sink::instance().admits(2))
            log_printf(2, L"gr1.create_process \"%S\": failed&last_err=%S\n", path.c_str(), last_error_text().c_str());
        return false;
    }

    // process_id is set before after_start runs, so the hook can read it.
    process_id = GetProcessId(process_info.hProcess);
    if (after_start)
        after_start();
    bool ok = true;
    if (wait) {
        WaitForSingleObject(process_info.hProcess, INFINITE);
        if (exit_code) {
            DWORD code = 0;
            if (GetExitCodeProcess(process_info.hProcess, &code)) {
                *exit_code = code;
            } else {
                // The caller asked for the result; a start whose result is unknown is no success.
                last_error = GetLastError();
                ok = false;
                if (log_sink::instance().admits(2))
                    log_printf(2, L"gr1.create_process \"%S\": failed=get_exit_code_process&last_err=%S\n",
                               path.c_str(), last_error_text().c_str());
            }
        }
    }
    // Without this step the handles stay in process_info for the caller to use and later close
    // with close_handles.
    if (close_handles_after)
        close_handles();
    return ok;
}

} // namespace gr1
} // namespace Quelt
