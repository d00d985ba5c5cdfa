/*
 * Tests the message dispatcher, which queues callables under numbered tickets and runs them on the
 * thread that owns its window, along with the window-class helpers it is built on. Tickets come
 * from a wrapping counter that skips zero. A ticket variable can be registered, re-registered or
 * released, and only calls posted under a still-live ticket run when the owning thread pumps
 * messages. The fixture gives each test a created dispatcher, then destroys it and drains the
 * queue, so no queued record outlives its test. Later tests check generated class names,
 * message-only window helpers and the system class-name table.
 */
#include <gtest/gtest.h>

#include <thread>

#include "utility/gr1/log_sink.h"
#include "utility/gr1/message_dispatcher.h"
#include "utility/gr1/window_class.h"

namespace gr1 = Quelt::gr1;
using gr1::message_dispatcher;
using gr1::tstring_;

namespace {

// Runs the thread's message loop until the predicate holds or the time is up.
template <class Pred>
bool pump_until(Pred done, DWORD timeout_ms = 5000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Checked again after draining, so a condition met by the calls just dispatched returns at
        // once instead of after a wait or a false timeout.
        if (done())
            return true;
        // The unsigned DWORD difference stays correct across GetTickCount's wrap: start 0xFFFFFF00
        // and a current count of 0x100 give 0x200 elapsed.
        if (GetTickCount() - start > timeout_ms)
            return false;
        // Sleeps up to 20 ms or until new input arrives, so the loop does not spin while posts are
        // still arriving.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// Drains whatever is queued without waiting and returns when the queue is empty; unlike pump_until
// it has no condition or timeout and skips TranslateMessage.
void pump_all()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

class Dispatcher : public ::testing::Test {
protected:
    // A null parent is accepted; each test starts with a live window so that post can succeed.
    void SetUp() override { ASSERT_TRUE(d.create(nullptr)); }
    void TearDown() override
    {
        // Destroying first frees records still queued, as DestroyedWindowReclaimsQueuedCalls
        // shows; the drain then empties the queue before the next test.
        d.destroy();
        pump_all();
    }
    message_dispatcher d;
};

} // namespace

TEST(DispatcherTickets, DrawingRegisteringReleasing)
{
    message_dispatcher d;
    // The first ticket is 1, and each call advances the counter by one.
    EXPECT_EQ(d.next_ticket(), 1u);
    EXPECT_EQ(d.next_ticket(), 2u);
    d.set_ticket_counter(UINT64_MAX);
    // Setting the counter to UINT64_MAX makes that the next ticket; the increment after it wraps
    // to 0, which is skipped, so the ticket after that is 1.
    EXPECT_EQ(d.next_ticket(), UINT64_MAX);
    EXPECT_EQ(d.next_ticket(), 1u);  // wrapped: 0 is skipped

    uint64_t none = 0;
    // Releasing a zero variable reports success and changes nothing, so releasing a
    // never-registered variable does not fail.
    EXPECT_TRUE(d.release_ticket(none));
    EXPECT_EQ(none, 0u);
    EXPECT_FALSE(d.is_live(0));
    EXPECT_FALSE(d.unregister_ticket(5));  // empty set

    uint64_t ticket = 0;
    ASSERT_TRUE(d.register_ticket(ticket));
    EXPECT_NE(ticket, 0u);
    EXPECT_TRUE(d.is_live(ticket));
    const uint64_t first = ticket;
    // Registering into a variable that already holds a live ticket retires that ticket and stores
    // a fresh one.
    ASSERT_TRUE(d.register_ticket(ticket));  // the old ticket dies
    EXPECT_NE(ticket, first);
    EXPECT_FALSE(d.is_live(first));
    EXPECT_TRUE(d.is_live(ticket));

    const uint64_t held = ticket;
    EXPECT_TRUE(d.release_ticket(ticket));
    EXPECT_EQ(ticket, 0u);
    EXPECT_FALSE(d.is_live(held));
    ticket = held;
    // A second release of the same value reports false but still zeroes the variable.
    EXPECT_FALSE(d.release_ticket(ticket));  // already released
    EXPECT_EQ(ticket, 0u);
}

TEST(DispatcherTickets, PostWithoutAWindowFails)
{
    message_dispatcher d;
    uint64_t ticket = 0;
    ASSERT_TRUE(d.register_ticket(ticket));
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    // The lambda holds a copy of token, so watch expiring after the caller drops its own copy
    // shows the refused callable was destroyed without being kept or run.
    EXPECT_FALSE(d.post(ticket, [token] {}));  // before create
    token.reset();
    EXPECT_TRUE(watch.expired());  // the callable was destroyed unrun
    EXPECT_EQ(d.outstanding(), 0u);

    ASSERT_TRUE(d.create(nullptr));
    EXPECT_TRUE(d.destroy());
    // destroy clears the window handle and can be repeated: with no window it still reports true.
    EXPECT_EQ(d.window(), nullptr);
    EXPECT_FALSE(d.post(ticket, [] {}));  // after destroy
    EXPECT_TRUE(d.destroy());             // nothing left to destroy
}

TEST_F(Dispatcher, WorkerPostsRunOnTheUiThreadInOrder)
{
    uint64_t ticket = 0;
    ASSERT_TRUE(d.register_ticket(ticket));
    const DWORD ui_thread = GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    const int count = 50;
    int posted = 0;
    // The closures append to order and threads only when they run, which is expected to happen on
    // this thread during pump_until, after the worker has joined.
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            if (d.post(ticket, [&, i] {
                    order.push_back(i);
                    threads.push_back(GetCurrentThreadId());
                }))
                ++posted;
        }
    });
    worker.join();
    EXPECT_EQ(posted, count);
    ASSERT_TRUE(pump_until([&] { return order.size() == size_t(count); }));
    for (int i = 0; i < count; ++i) {
        // Calls must run in posting order, since posted messages from one thread reach a queue
        // first in, first out.
        EXPECT_EQ(order[size_t(i)], i);
        EXPECT_EQ(threads[size_t(i)], ui_thread);
    }
    EXPECT_EQ(d.outstanding(), 0u);
    // The registry maps the window handle back to its dispatcher.
    EXPECT_EQ(gr1::message_dispatcher_registry::instance().find(d.window()), &d);
    d.release_ticket(ticket);
}

TEST_F(Dispatcher, ReleasedTicketDropsQueuedCalls)
{
    uint64_t ticket = 0;
    ASSERT_TRUE(d.register_ticket(ticket));
    int ran = 0;
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    // Capturing token by value keeps the shared int alive while the queued record holds the
    // lambda, so watch shows when the record is freed.
    ASSERT_TRUE(d.post(ticket, [&ran, token] { ++ran; }));
    token.reset();
    EXPECT_FALSE(watch.expired());  // queued
    EXPECT_EQ(d.outstanding(), 1u);
    // The message stays queued after the release; after the pump the call has not run, its record
    // is freed and outstanding is zero.
    d.release_ticket(ticket);
    pump_all();
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(watch.expired());  // the record was freed
    EXPECT_EQ(d.outstanding(), 0u);
    EXPECT_FALSE(d.post(ticket, [&ran] { ++ran; }));

    // Re-registering the same variable kills calls queued under the old ticket.
    ASSERT_TRUE(d.register_ticket(ticket));
    ASSERT_TRUE(d.post(ticket, [&ran] { ran += 10; }));
    // Re-registering retires the ticket the +10 call was posted under, so only the +100 call runs
    // and ran ends at 100, not 110.
    ASSERT_TRUE(d.register_ticket(ticket));
    ASSERT_TRUE(d.post(ticket, [&ran] { ran += 100; }));
    pump_all();
    EXPECT_EQ(ran, 100);
    d.release_ticket(ticket);
}

TEST_F(Dispatcher, ForgedMessagesAreIgnored)
{
    uint64_t ticket = 0;
    ASSERT_TRUE(d.register_ticket(ticket));
    int ran = 0;
    ASSERT_TRUE(d.post(ticket, [&ran] { ++ran; }));
    // Read the record pointer of the real call as it sits in the queue.
    MSG queued{};
    // With PM_NOREMOVE and a filter on this window and WM_USER + 1, the queued message, including
    // the lParam that carries its record, is copied without being taken off the queue.
    ASSERT_TRUE(PeekMessageW(&queued, d.window(), WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    pump_all();
    EXPECT_EQ(ran, 1);

    // Arbitrary values, a pointer into the stack, and a replay of the record already consumed.
    char garbage[64];
    memset(garbage, 0x5A, sizeof(garbage));
    // Each value is posted as a dispatcher message; ran must stay 1, so none of them may be
    // treated as a live record, including the lParam of the record that already ran.
    const LPARAM forged[] = {0, 1, LPARAM(0xDEADBEEF), LPARAM(garbage), queued.lParam};
    for (LPARAM value : forged)
        ASSERT_TRUE(PostMessageW(d.window(), WM_USER + 1, 0, value));
    // The synchronous form is not handled at all.
    EXPECT_EQ(SendMessageW(d.window(), WM_USER + 2, 0, LPARAM(garbage)), 0);
    pump_all();
    EXPECT_EQ(ran, 1);

    // The dispatcher still works afterwards.
    ASSERT_TRUE(d.post(ticket, [&ran] { ++ran; }));
    pump_all();
    EXPECT_EQ(ran, 2);
    d.release_ticket(ticket);
}

TEST_F(Dispatcher, DestroyedWindowReclaimsQueuedCalls)
{
    uint64_t ticket = 0;
    ASSERT_TRUE(d.register_ticket(ticket));
    int ran = 0;
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    ASSERT_TRUE(d.post(ticket, [&ran, token] { ++ran; }));
    token.reset();
    const HWND old = d.window();
    // A second create replaces the window.
    ASSERT_TRUE(d.create(nullptr));
    EXPECT_NE(d.window(), old);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(gr1::message_dispatcher_registry::instance().find(old), nullptr);
    EXPECT_TRUE(watch.expired());
    pump_all();
    EXPECT_EQ(ran, 0);
    // Destroyed by other means: the dispatcher notices.
    DestroyWindow(d.window());
    EXPECT_EQ(d.window(), nullptr);
    d.release_ticket(ticket);
}

TEST_F(Dispatcher, DefaultDispatcherIsShared)
{
    // The default dispatcher is a shared object separate from the fixture's d, so it is created
    // here and destroyed at the end to leave it windowless for other tests.
    auto& a = gr1::default_dispatcher();
    auto& b = gr1::message_dispatcher_registry::instance().default_dispatcher();
    EXPECT_EQ(&a, &b);
    ASSERT_TRUE(a.create(nullptr));
    uint64_t ticket = 0;
    ASSERT_TRUE(a.register_ticket(ticket));
    bool ran = false;
    ASSERT_TRUE(a.post(ticket, [&] { ran = true; }));
    EXPECT_TRUE(pump_until([&] { return ran; }));
    a.release_ticket(ticket);
    EXPECT_TRUE(a.destroy());
    pump_all();
}

TEST(WindowClass, GeneratedNamesAndRegistration)
{
    const HINSTANCE self = GetModuleHandleW(nullptr);
    gr1::window_class plain(tstring_(), 0, nullptr, nullptr, nullptr, self, nullptr);
    plain.invoke();
    tstring_ expected;
    // With no name given, the class name is built from the instance handle and the style in hex,
    // so two identical descriptions give the same name.
    expected.format(L"gr1:%p:%x", self, 0u);
    EXPECT_EQ(plain.str(), expected.str());
    EXPECT_EQ(plain.record().lpszClassName, plain.c_str());
    EXPECT_EQ(plain.record().cbWndExtra, 4);
    WNDCLASSEXW info{sizeof(info)};
    EXPECT_TRUE(GetClassInfoExW(self, plain.c_str(), &info));

    // The same description again: one class, no failure.
    gr1::window_class again(tstring_(), 0, nullptr, nullptr, nullptr, self, nullptr);
    // Registering the same generated name a second time must not fail.
    SetLastError(0);
    again.invoke();
    EXPECT_EQ(again.str(), plain.str());

    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HBRUSH brush = HBRUSH(COLOR_WINDOW + 1);
    gr1::window_class full(tstring_(), 0x0B, brush, arrow, nullptr, self, nullptr);
    full.invoke();
    tstring_ long_form;
    // Setting a cursor or brush switches to the long form, which adds the cursor, the brush and a
    // final field as 64-bit hex values; here the final field is 0.
    long_form.format(L"gr1:%p:%x:%llx:%llx:%llx", self, 0x0Bu, uint64_t(uintptr_t(arrow)), uint64_t(uintptr_t(brush)),
                     uint64_t(0));
    EXPECT_EQ(full.str(), long_form.str());

    gr1::window_class message_only(tstring_(), 0x0B, brush, arrow, nullptr, self, &message_dispatcher::window_proc);
    message_only.set_message_only(true);
    message_only.invoke();
    tstring_ short_form;
    // In the message-only short form the style is printed as 0 although 0x0B was passed, the
    // window procedure's address follows, and the name ends in :m; the cursor is dropped too.
    short_form.format(L"gr1:%p:%x:%p:m", self, 0u, reinterpret_cast<void*>(&message_dispatcher::window_proc));
    EXPECT_EQ(message_only.str(), short_form.str());
    EXPECT_EQ(message_only.record().hCursor, nullptr);

    gr1::window_class simple(tstring_(L"Z7NamedClass"), 0, nullptr);
    // A named class with a null brush and no cursor gets the arrow cursor and COLOR_WINDOW + 1,
    // which is 6 because COLOR_WINDOW is 5.
    EXPECT_EQ(simple.record().hCursor, arrow);
    EXPECT_EQ(simple.record().hbrBackground, HBRUSH(6));
    simple.invoke();
    EXPECT_EQ(simple.str(), L"Z7NamedClass");
    EXPECT_TRUE(GetClassInfoExW(self, L"Z7NamedClass", &info));
}

TEST(WindowClass, MessageWindowsAndHelpers)
{
    gr1::window_class cls(tstring_(L"Z7HelperTestClass"), 0, nullptr);
    cls.invoke();
    // message creates a message-only window, so GetParent reports no parent.
    HWND w = gr1::window_builder::message(cls, tstring_(L"named"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetParent(w), nullptr);
    EXPECT_EQ(gr1::get_class_name(w).str(), L"Z7HelperTestClass");
    EXPECT_EQ(gr1::send_message(w, WM_NULL, 0, 0), 0);
    EXPECT_TRUE(gr1::post_message(w, WM_NULL, 0, 0));
    DestroyWindow(w);
    pump_all();
    // On a destroyed or null handle send_message returns -1 and post_message returns false, so
    // callers can tell a dead window from a message whose result was 0.
    EXPECT_EQ(gr1::send_message(w, WM_NULL, 0, 0), -1);
    EXPECT_EQ(gr1::send_message(nullptr, WM_NULL, 0, 0), -1);
    EXPECT_FALSE(gr1::post_message(w, WM_NULL, 0, 0));
    EXPECT_FALSE(gr1::post_message(nullptr, WM_NULL, 0, 0));
    EXPECT_TRUE(gr1::get_class_name(w).empty());
    // The broadcast handle is not a window but is attempted.
    EXPECT_TRUE(gr1::post_message(HWND_BROADCAST, RegisterWindowMessageW(L"Z7UtilityTestBroadcast"), 0, 0));

    gr1::window_class missing(tstring_(L"Z7NeverRegistered"), 0, nullptr);
    // A class that was never registered makes window creation return null.
    EXPECT_EQ(gr1::window_builder::message(missing, gr1::empty_window_name()), nullptr);
}

TEST(WindowClass, SystemClassNameTable)
{
    const wchar_t* expected[] = {L"BUTTON",    L"COMBOBOX",   L"EDIT",    L"LISTBOX", L"MDICLIENT",
                                 L"SCROLLBAR", L"STATIC",     L"COMBOLBOX", L"DDEMLEVENT", L"MESSAGE",
                                 L"#32768",    L"#32769",     L"#32770",  L"#32771",  L"#32772",
                                 L"MSCTLS_UPDOWN32", L"SYSLISTVIEW32", L"SYSTREEVIEW32"};
    // The count is asserted first so the loop below cannot read past the table.
    ASSERT_EQ(gr1::system_class_names::count, 18u);
    const auto* table = gr1::system_class_names::table();
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_STREQ(table[i].name, expected[i]);
        // Each stored length must equal wcslen of its name, so the lengths cannot drift from the
        // strings.
        EXPECT_EQ(table[i].length, wcslen(expected[i]));
    }
}
