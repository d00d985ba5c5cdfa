/*
 * Tests the process-wide log sink: which levels are admitted, how a line is coloured and written
 * to the console, colour markup tags, the extra writer hook, and the failure lines that other
 * library parts emit. Console access goes through a table of four function pointers. The fixture
 * swaps these for fakes that record each write with the colour in effect and each attribute
 * change. Because the sink is a singleton, the fixture restores the real table and switches the
 * sink off after every test, so each test starts from the switched-off state the first test
 * checks. A recursive lock and system error texts are tested alongside.
 */
#include <gtest/gtest.h>

#include <thread>

#include "utility/gr1/create_process.h"
#include "utility/gr1/log_sink.h"
#include "utility/gr1/window_class.h"

namespace gr1 = Quelt::gr1;
using gr1::log_sink;

namespace {

// Records what reaches the console instead of a real console (the test bed has none).
struct console_record {
    // Each write is stored with the attribute in effect when it happened, so tests can check both
    // its colour and the restore that follows.
    std::vector<std::pair<WORD, std::wstring>> writes;  // colour in effect, text
    std::vector<WORD> attributes;
    WORD current = 0x17;
};
// The fakes are plain function pointers and cannot capture, so they reach the fixture's record
// through this global, which SetUp sets and TearDown clears.
console_record* g_record = nullptr;

HANDLE fake_std_output()
{
    // Any non-null value will do, since the fakes ignore the handle.
    return reinterpret_cast<HANDLE>(0x1234);
}
BOOL fake_read_attributes(HANDLE, WORD* attributes)
{
    *attributes = 0x17;  // grey on blue
    return TRUE;
}
BOOL fake_set_attributes(HANDLE, WORD attributes)
{
    g_record->attributes.push_back(attributes);
    // Tracking the current attribute lets fake_write tag each text with the colour it would appear
    // in.
    g_record->current = attributes;
    return TRUE;
}
BOOL fake_write(HANDLE, const wchar_t* text, DWORD length)
{
    g_record->writes.emplace_back(g_record->current, std::wstring(text, length));
    return TRUE;
}

// Builds the va_list that log_sink::write takes and passes 1 as its second argument.
void write_markup(int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    log_sink::write(level, 1, format, args);
    va_end(args);
}

int g_writer_calls = 0;
// Has the same signature as log_sink::write, so it can be installed as extra_writer; it only
// counts calls.
void counting_writer(int, int, const wchar_t*, va_list)
{
    ++g_writer_calls;
}

class LogSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_record = &record;
        auto& s = log_sink::instance();
        saved_ops = s.ops;
        s.ops = log_sink::console_ops{&fake_std_output, &fake_read_attributes, &fake_set_attributes, &fake_write};
        s.reset_console();
    }
    void TearDown() override
    {
        auto& s = log_sink::instance();
        s.ops = saved_ops;
        s.reset_console();
        // These are the starting values StartsSwitchedOff checks, so resetting them keeps the
        // result independent of test order.
        s.threshold = -1;
        s.console_on = false;
        s.extra_writer = nullptr;
        g_record = nullptr;
    }
    console_record record;
    log_sink::console_ops saved_ops{};
};

} // namespace

TEST_F(LogSink, StartsSwitchedOff)
{
    auto& s = log_sink::instance();
    EXPECT_EQ(s.threshold, -1);
    EXPECT_FALSE(s.console_on);
    EXPECT_FALSE(s.debugger_on);
    EXPECT_FALSE(s.admits(0));
    EXPECT_FALSE(s.admits(2));
    for (int level : {0, 2, 9})
        gr1::log_printf(level, L"gr1.test: %S\n", L"nothing");
    EXPECT_TRUE(record.writes.empty());
    // Switched on but without console output the call sites still skip formatting.
    s.threshold = 9;
    // admits needs both a level at or below threshold and console_on: threshold 9 with the console
    // off refuses level 2, the console turned on admits it, and threshold 1 refuses it again.
    EXPECT_FALSE(s.admits(2));
    s.console_on = true;
    EXPECT_TRUE(s.admits(2));
    s.threshold = 1;
    EXPECT_FALSE(s.admits(2));
}

TEST_F(LogSink, LevelsAndColours)
{
    auto& s = log_sink::instance();
    s.threshold = 2;
    s.console_on = true;
    // Level 2 is within threshold 2; its colour 12 is combined with the background nibble of the
    // saved 0x17, giving 0x1C.
    gr1::log_printf(2, L"gr1.test: failed?ec=0x%08X&reason=%S\n", 5u, L"denied");
    gr1::log_printf(3, L"gr1.test: not written\n");
    // Level 3 exceeds the threshold and -1 is refused as well, so exactly one write reaches the
    // fake.
    gr1::log_printf(-1, L"gr1.test: not written\n");
    ASSERT_EQ(record.writes.size(), 1u);
    EXPECT_EQ(record.writes[0].second, L"gr1.test: failed?ec=0x00000005&reason=denied\n");
    EXPECT_EQ(record.writes[0].first, WORD(12 | 0x10));  // light red on the saved background
    ASSERT_FALSE(record.attributes.empty());
    EXPECT_EQ(record.attributes.back(), WORD(0x17));  // restored

    // Foreground colour for each level from 0 to 9, as level_colour returns it.
    const WORD expected[10] = {12, 12, 12, 13, 14, 10, 15, 7, 8, 7};
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(log_sink::level_colour(level), expected[level]) << level;

    // "%@" of the framework's engine is available.
    Quelt::Z7String object(L"described");
    gr1::log_printf(1, L"[%@]", &object);
    ASSERT_EQ(record.writes.size(), 2u);
    EXPECT_EQ(record.writes[1].second, L"[described]");
}

TEST_F(LogSink, ColourMarkup)
{
    auto& s = log_sink::instance();
    s.threshold = 9;
    s.console_on = true;
    struct markup_case {
        const wchar_t* text;
        WORD colour;
        const wchar_t* shown;
    } cases[] = {
        {L"<G>ok</>", 10, L"ok\x02"},
        {L"<Q>odd", 7, L"odd"},
        {L"plain text", 7, L"plain text"},
        {L"a <R>b", 12, L"a b"},
        {L"<Yx", 7, L"<Yx"},
        {L"\n", 7, L"\n"},
    };
    // Each case is written at level 4. A known tag at the start sets the colour for the whole
    // write, and a tag later in the text colours the whole write too. An unknown tag is removed
    // and leaves colour 7, and so does plain text, not level 4's colour 14. An incomplete tag
    // stays as text, and </> comes out as the \x02 character.
    for (const auto& c : cases) {
        record.writes.clear();
        write_markup(4, L"%S", c.text);
        ASSERT_EQ(record.writes.size(), 1u) << c.text;
        EXPECT_EQ(record.writes[0].first, WORD(c.colour | 0x10)) << c.text;
        EXPECT_EQ(record.writes[0].second, c.shown) << c.text;
        // The saved 0x17 must be restored after every write, whatever colour the markup chose.
        EXPECT_EQ(record.attributes.back(), WORD(0x17));
    }
    gr1::tstring_ copy(L"old");
    // markup_output also stores the shown text into the given string, replacing its old content.
    s.markup_output(2, gr1::tstring_(L"<C>x</>"), &copy);
    EXPECT_EQ(copy.str(), L"x\x02");
    EXPECT_EQ(log_sink::tag_colour(L'A'), 8);
    EXPECT_EQ(log_sink::tag_colour(L'B'), 9);
    EXPECT_EQ(log_sink::tag_colour(L'M'), 13);
    EXPECT_EQ(log_sink::tag_colour(L'W'), 15);
}

TEST_F(LogSink, WritersAndBusyFlag)
{
    auto& s = log_sink::instance();
    g_writer_calls = 0;
    s.extra_writer = &counting_writer;
    gr1::log_printf(2, L"x");
    EXPECT_EQ(g_writer_calls, 1);  // called even when the default writer filters it out
    // A null format skips the extra writer as well.
    gr1::log_printf(2, nullptr);
    EXPECT_EQ(g_writer_calls, 1);
    EXPECT_FALSE(s.busy);
}

TEST(LogLock, RecursiveExclusive)
{
    gr1::recursive_exclusive_lock lock;
    lock.lock();
    lock.lock();  // the owner re-enters
    int other_got_it = 0;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        lock.lock();
        other_got_it = 1;
        lock.unlock();
        SetEvent(done);
    });
    // The 200 ms timeout is the test's evidence that the other thread stays blocked while the
    // owner holds the lock.
    EXPECT_EQ(WaitForSingleObject(done, 200), DWORD(WAIT_TIMEOUT));
    lock.unlock();
    EXPECT_EQ(WaitForSingleObject(done, 200), DWORD(WAIT_TIMEOUT));  // still held once
    lock.unlock();
    EXPECT_EQ(WaitForSingleObject(done, 5000), DWORD(WAIT_OBJECT_0));
    other.join();
    EXPECT_EQ(other_got_it, 1);
    CloseHandle(done);
}

TEST(ErrorText, SystemMessages)
{
    const std::wstring missing = gr1::error_text(ERROR_FILE_NOT_FOUND).str();
    ASSERT_FALSE(missing.empty());
    EXPECT_NE(missing.find(L"not found"), std::wstring::npos) << missing;
    EXPECT_EQ(missing.back(), L'\n');  // as the system gives it
    EXPECT_FALSE(gr1::error_text_default(ERROR_ACCESS_DENIED).isEmpty());
    EXPECT_EQ(gr1::error_text(ERROR_FILE_NOT_FOUND, false).str(), gr1::error_text_default(ERROR_FILE_NOT_FOUND).str());
    // An unknown code yields an empty text rather than a fallback message.
    EXPECT_TRUE(gr1::error_text(0x2BADF00Du).isEmpty());
    EXPECT_TRUE(gr1::error_text_default(0x2BADF00Du).isEmpty());
}

TEST_F(LogSink, LibraryFailuresAreReportedWhenSwitchedOn)
{
    auto& s = log_sink::instance();
    // Switched off: failures say nothing.
    EXPECT_EQ(Quelt::gr1::window_builder::message(*std::make_unique<gr1::window_class>(gr1::tstring_(L"Z7NoSuchClass"), 0,
                                                                                         nullptr),
                                                  gr1::empty_window_name()),
              nullptr);
    EXPECT_TRUE(record.writes.empty());

    s.threshold = 2;
    s.console_on = true;
    gr1::window_class missing(gr1::tstring_(L"Z7NoSuchClass"), 0, nullptr);
    EXPECT_EQ(gr1::window_builder::message(missing, gr1::empty_window_name()), nullptr);
    ASSERT_EQ(record.writes.size(), 1u);
    const std::wstring& line = record.writes[0].second;
    // 0x00000583 is ERROR_CLASS_DOES_NOT_EXIST printed as eight hex digits; the reason is the
    // system text with its own newline, then one more newline.
    EXPECT_EQ(line, L"gr1.window_builder.message: failed_to_create?ec=0x00000583&reason=" +
                        gr1::error_text(ERROR_CLASS_DOES_NOT_EXIST).str() + L"\n");
    EXPECT_EQ(record.writes[0].first, WORD(12 | 0x10));

    record.writes.clear();
    gr1::create_process launcher;
    // The expected line below shows the path's outer blanks trimmed and the rest quoted.
    EXPECT_FALSE(launcher.invoke(gr1::tstring_(L" C:\\z7 missing\\x.exe "), gr1::tstring_(), false, true, 0, nullptr));
    ASSERT_EQ(record.writes.size(), 1u);
    EXPECT_EQ(record.writes[0].second,
              L"gr1.create_process \"C:\\z7 missing\\x.exe\": failed&last_err=" + launcher.last_error_text().str() + L"\n");
}
