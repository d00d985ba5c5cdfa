/*
 * Runs callables on the thread of a hidden message-only window. post stores a heap record for a
 * live ticket and posts its address to the window; the window procedure then claims the record and
 * runs it. A process-wide registry maps windows to dispatchers, so the static window procedure can
 * find its object. Tickets can be revoked at any time, and outstanding_ owns each record until it
 * is claimed, dropped with its window, or freed by the destructor.
 */
#include "utility/gr1/message_dispatcher.h"

#include "utility/gr1/window_class.h"

namespace Quelt {
namespace gr1 {

message_dispatcher::~message_dispatcher()
{
    if (window_ && IsWindow(window_) && !DestroyWindow(window_)) {
        // Destroyed from another thread: the window stays, but must no longer lead here.
        message_dispatcher_registry::instance().remove(window_);
    }
    // After the swap, a message still queued for a surviving window finds no registry entry, so a
    // record freed here is never run or freed again.
    std::unordered_set<posted_call*> left;
    {
        srw_exclusive hold(outstanding_lock_);
        left.swap(outstanding_);
    }
    for (posted_call* call : left)
        delete call;
}

bool message_dispatcher::create(HINSTANCE instance)
{
    if (!instance)
        instance = GetModuleHandleW(nullptr);
    window_class cls(tstring_(), 0, nullptr, nullptr, nullptr, instance, &DefWindowProcW);
    cls.set_window_proc(&message_dispatcher::window_proc);
    cls.set_message_only(true);
    cls.invoke();
    // Destroying the old window runs its WM_NCDESTROY handling, which clears window_ and frees
    // that window's queued records.
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
    if (!cls.empty()) {
        HWND window = window_builder::message(cls, empty_window_name());
        if (window && IsWindow(window)) {
            window_ = window;
            message_dispatcher_registry::instance().add(window, this);
            return true;
        }
    }
    return false;
}

bool message_dispatcher::destroy()
{
    if (window_ && IsWindow(window_))
        return DestroyWindow(window_) != FALSE;
    return true;
}

uint64_t message_dispatcher::next_ticket()
{
    // Ticket 0 means none, so a counter value of 0 is skipped and the next value, 1, is used.
    uint64_t ticket = counter_.fetch_add(1);
    if (ticket == 0)
        ticket = counter_.fetch_add(1);
    return ticket;
}

bool message_dispatcher::register_ticket(uint64_t& ticket)
{
    // Registering again revokes the old ticket first, so one variable holds at most one live
    // ticket.
    if (ticket != 0)
        unregister_ticket(ticket);
    ticket = next_ticket();
    if (ticket == 0)
        return false;
    srw_exclusive hold(ticket_lock_);
    return live_.insert(ticket).second;
}

bool message_dispatcher::unregister_ticket(uint64_t ticket)
{
    srw_exclusive hold(ticket_lock_);
    if (live_.empty())
        return false;
    return live_.erase(ticket) != 0;
}

bool message_dispatcher::release_ticket(uint64_t& ticket)
{
    if (ticket == 0)
        return true;
    const bool removed = unregister_ticket(ticket);
    // The caller's variable is zeroed whether or not its ticket was still live.
    ticket = 0;
    return removed;
}

bool message_dispatcher::is_live(uint64_t ticket) const
{
    srw_shared hold(ticket_lock_);
    if (live_.empty())
        return false;
    return live_.count(ticket) != 0;
}

size_t message_dispatcher::outstanding() const
{
    srw_shared hold(outstanding_lock_);
    return outstanding_.size();
}

bool message_dispatcher::post(uint64_t ticket, std::function<void()> callable)
{
    if (!is_live(ticket))
        return false;
    // The record keeps the window it was posted to, so a later window of the same dispatcher will
    // not run it.
    HWND target = window_;
    auto* call = new posted_call{std::move(callable), ticket, target};
    {
        srw_exclusive hold(outstanding_lock_);
        // The record is listed before posting, so the window procedure can always claim it.
        outstanding_.insert(call);
    }
    if (post_message(target, posted_call_message, 0, reinterpret_cast<LPARAM>(call)))
        return true;
    // Not queued: take it back unless the window's teardown already did.
    if (claim(reinterpret_cast<LPARAM>(call)))
        delete call;
    return false;
}

// Only the first claim of a record succeeds and hands ownership to the caller; later claims, or
// addresses never listed, give null.
message_dispatcher::posted_call* message_dispatcher::claim(LPARAM lparam)
{
    auto* call = reinterpret_cast<posted_call*>(lparam);
    srw_exclusive hold(outstanding_lock_);
    auto it = outstanding_.find(call);
    if (it == outstanding_.end())
        return nullptr;
    outstanding_.erase(it);
    return call;
}

void message_dispatcher::drop_outstanding_of(HWND window)
{
    // Messages still queued for a destroyed window are never delivered; reclaim their records.
    std::vector<posted_call*> dropped;
    {
        srw_exclusive hold(outstanding_lock_);
        for (auto it = outstanding_.begin(); it != outstanding_.end();) {
            if ((*it)->window == window) {
                dropped.push_back(*it);
                it = outstanding_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (posted_call* call : dropped)
        delete call;
}

LRESULT CALLBACK message_dispatcher::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        if (message == posted_call_message) {
            message_dispatcher* dispatcher = message_dispatcher_registry::instance().find(window);
            if (!dispatcher)
                return 0;
            std::unique_ptr<posted_call> call(dispatcher->claim(lparam));
            // The ticket is checked again at delivery, so unregistering cancels calls already
            // queued; unique_ptr frees the record either way.
            if (call && call->window == window && dispatcher->is_live(call->ticket) && call->callable)
                call->callable();
            return 0;
        }
        // WM_NCDESTROY is the last message a window gets: the dispatcher forgets the window and
        // frees its queued records, then the message still falls through to DefWindowProcW.
        if (message == WM_NCDESTROY) {
            if (message_dispatcher* dispatcher = message_dispatcher_registry::instance().find(window)) {
                if (dispatcher->window_ == window)
                    dispatcher->window_ = nullptr;
                dispatcher->drop_outstanding_of(window);
            }
            message_dispatcher_registry::instance().remove(window);
        }
    } catch (...) {
        // No exception may leave a window procedure; a failing call is simply done with.
        if (message == posted_call_message)
            return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

message_dispatcher_registry& message_dispatcher_registry::create_instance()
{
    static message_dispatcher_registry instance;
    return instance;
}

message_dispatcher_registry::message_dispatcher_registry()
    : default_(new message_dispatcher)
{
    // Room for eight windows, rehashed once the load exceeds one entry per bucket.
    windows_.reserve(8);
    windows_.max_load_factor(1.0f);
}

message_dispatcher_registry::~message_dispatcher_registry()
{
    {
        srw_exclusive hold(lock_);
        windows_.clear();
    }
    if (default_ && default_->window() && IsWindow(default_->window())) {
        // The window procedure must not find the registry while it is being torn down.
        HWND window = default_->window();
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
        DestroyWindow(window);
    }
    default_.reset();
}

message_dispatcher* message_dispatcher_registry::find(HWND window)
{
    srw_shared hold(lock_);
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second;
}

void message_dispatcher_registry::add(HWND window, message_dispatcher* dispatcher)
{
    srw_exclusive hold(lock_);
    // Adding a window that is already present replaces its dispatcher.
    windows_[window] = dispatcher;
}

void message_dispatcher_registry::remove(HWND window)
{
    srw_exclusive hold(lock_);
    windows_.erase(window);
}

} // namespace gr1
} // namespace Quelt
