#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "utility/gr1/singleton.h"

namespace Quelt {
namespace gr1 {

// Runs function objects posted from any thread on the thread that owns its hidden message-only
// window, as long as the ticket they were posted under is still live.
class message_dispatcher : noncopyable {
public:
    static constexpr UINT posted_call_message = WM_USER + 1;

    message_dispatcher() = default;
    ~message_dispatcher();

    bool create(HINSTANCE instance);
    bool destroy();

    uint64_t next_ticket();
    bool register_ticket(uint64_t& ticket);
    bool unregister_ticket(uint64_t ticket);
    bool release_ticket(uint64_t& ticket);
    bool is_live(uint64_t ticket) const;

    bool post(uint64_t ticket, std::function<void()> callable);

    HWND window() const { return window_; }
    // Number of posted calls not yet delivered or dropped.
    size_t outstanding() const;

    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Sets the next ticket to be drawn (lets the wrap-around be exercised).
    void set_ticket_counter(uint64_t value) { counter_.store(value); }

private:
    struct posted_call {
        std::function<void()> callable;
        uint64_t ticket;
        HWND window;
    };

    // Takes the record out of the outstanding set; null when lparam is not one of ours.
    posted_call* claim(LPARAM lparam);
    void drop_outstanding_of(HWND window);

    HWND window_ = nullptr;
    std::atomic<uint64_t> counter_{1};
    std::set<uint64_t> live_;
    mutable SRWLOCK ticket_lock_ = SRWLOCK_INIT;
    // Every record this dispatcher has handed to the message queue and not yet taken back. The
    // window procedure only dereferences an lparam found here: any process on the desktop can
    // post the same message number with an arbitrary value.
    std::unordered_set<posted_call*> outstanding_;
    mutable SRWLOCK outstanding_lock_ = SRWLOCK_INIT;
};

class message_dispatcher_registry : public singleton_base, noncopyable {
public:
    static message_dispatcher_registry& create_instance();
    static message_dispatcher_registry& instance() { return singleton_wrapper<message_dispatcher_registry>::instance(); }

    message_dispatcher& default_dispatcher() { return *default_; }
    message_dispatcher* find(HWND window);

    void add(HWND window, message_dispatcher* dispatcher);
    void remove(HWND window);

    ~message_dispatcher_registry();

private:
    message_dispatcher_registry();

    std::unique_ptr<message_dispatcher> default_;
    std::unordered_map<HWND, message_dispatcher*> windows_;
    SRWLOCK lock_ = SRWLOCK_INIT;
};

// The dispatcher all code of the programs uses.
inline message_dispatcher& default_dispatcher()
{
    return message_dispatcher_registry::instance().default_dispatcher();
}

} // namespace gr1
} // namespace Quelt
