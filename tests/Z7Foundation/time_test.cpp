/*
 * Checks the Z7Time value type from end to end. It covers building a time from calendar parts into
 * a 32-bit packed word plus a 16-bit extra word, reading the parts back, and the single null value
 * that every invalid part collapses to. It also covers month lengths and the assertion on an
 * out-of-range month, the local clock and Unix-tick conversion, the text form, and the byte,
 * stream and keyed-archive forms. Z7TimeFormatter is then checked for its conversions, its fatal
 * stop on a bare "%", and its own text and serialised forms.
 */
#include "test_support.h"

#include <ctime>

using namespace Quelt;
using z7test::Bytes;

// The expected words show the layout. The year minus 1970 sits in the top six bits (2024 gives
// 54), then month at bit 22, day at 17, hour at 12, minute at 6 and second in the low six bits.
// The extra word keeps milliseconds in its low ten bits and the year offset past 63 above them, so
// 2034 packs 63 and carries 1 << 10, and 2096 packs 63 with (63 << 10) | 999 = 0xFFE7.
TEST(Z7TimeTest, PackingAcrossTheWholeRange) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        uint32_t packed;
        uint16_t extra;
    } cases[] = {
        {1970, 1, 1, 0, 0, 0, 0, 0x00420000u, 0},
        {2096, 12, 31, 23, 59, 59, 999, 0xFF3F7EFBu, 0xFFE7},
        {2033, 12, 31, 0, 0, 0, 0, (63u << 26) | (12u << 22) | (31u << 17), 0},
        {2034, 1, 1, 0, 0, 0, 0, (63u << 26) | (1u << 22) | (1u << 17), 1 << 10},
        {2024, 5, 6, 7, 8, 9, 10, (54u << 26) | (5u << 22) | (6u << 17) | (7u << 12) | (8u << 6) | 9u, 10},
    };
    for (const Case& c : cases) {
        Z7Time t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.packed(), c.packed) << c.y;
        EXPECT_EQ(t.extra(), c.extra) << c.y;
        EXPECT_TRUE(t.isValid());
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.mo);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.hour(), c.h);
        EXPECT_EQ(t.minute(), c.mi);
        EXPECT_EQ(t.second(), c.s);
        EXPECT_EQ(t.millisecond(), c.ms);
    }
    // Every year of the range decodes to itself.
    for (int y = 1970; y <= 2096; ++y) {
        // A mid-month, mid-day value is valid in every year, so only the year is under test here,
        // including the step from 2033 to 2034 where the year starts to spill into the extra word.
        Z7Time t(y, 7, 15, 12, 30, 30, 500);
        ASSERT_TRUE(t.isValid()) << y;
        EXPECT_EQ(t.year(), y);
    }
}

TEST(Z7TimeTest, InvalidComponentsGiveTheNullValue) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
    } cases[] = {
        {2097, 1, 1, 0, 0, 0, 0}, {1969, 12, 31, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 0, 0, 1000}, {2024, 0, 1, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        Z7Time t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_FALSE(t.isValid());
        // Every invalid input ends as the same pair of words, so an invalid time compares equal to
        // any other invalid time.
        EXPECT_EQ(t.packed(), 106365u);
        EXPECT_EQ(t.extra(), 1000);
    }
    // The leap-year twin of the 2023 row, showing that the rejection above comes from the leap
    // rule and not from day 29 itself.
    EXPECT_TRUE(Z7Time(2024, 2, 29, 0, 0, 0, 0).isValid());
    Z7Time n(2024, 1, 1, 0, 0, 0, 0);
    n.setNull();
    // setNull reads back as parts no real date has: month 13, day 0, hour 25, minute and second
    // 61, and 1000 ms.
    EXPECT_EQ(n.year(), 1970);
    EXPECT_EQ(n.month(), 13);
    EXPECT_EQ(n.day(), 0);
    EXPECT_EQ(n.hour(), 25);
    EXPECT_EQ(n.minute(), 61);
    EXPECT_EQ(n.second(), 61);
    EXPECT_EQ(n.millisecond(), 1000);
}

TEST(Z7TimeTest, DaysInMonth) {
    struct Case {
        int year, month, days;
    } cases[] = {{2023, 1, 31}, {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2023, 4, 30},
                 {2023, 6, 30}, {2023, 7, 31}, {2023, 8, 31}, {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31}};
    // The 1900 and 2000 rows pin the century rule: a year divisible by 100 is not leap unless it
    // is also divisible by 400.
    for (const Case& c : cases)
        EXPECT_EQ(Z7Time::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

namespace {

// Prints the expression, function and line and then aborts, so the death test can match that
// report on the dying process's stderr.
void reportAndStop(const Z7String& expression, const Z7String&, const Z7String& function, const Z7String&, int line) {
    fprintf(stderr, "handler: %s in %s at %d\n", expression.toUtf8().c_str(), function.toUtf8().c_str(), line);
    fflush(stderr);
    abort();
}

void daysInMonthWithReportingHandler(int month) {
    *z7AssertHandlerSlot() = &reportAndStop;
    Z7Time::daysInMonth(2024, month);
}

} // namespace

TEST(Z7TimeDeathTest, DaysInMonthOutsideTheYearReachesTheAssertionHandler) {
    // (The default handler's line and dump are checked by the assertion tests.)
    EXPECT_DEATH(daysInMonthWithReportingHandler(0),
                 "handler: 1 <= month && month <= 12 in Quelt::Z7Time::daysInMonth at 50");
    // 13 is the first month past the top of the range, as 0 is the first below it.
    EXPECT_DEATH(daysInMonthWithReportingHandler(13), "handler: 1 <= month");
}

TEST(Z7TimeTest, CurrentTimeMatchesTheLocalClock) {
    SYSTEMTIME before;
    // The local time is read just before Z7Time's default constructor reads the clock; the two
    // agree on year and month unless a month boundary falls between the calls.
    GetLocalTime(&before);
    Z7Time now;
    ASSERT_TRUE(now.isValid());
    EXPECT_EQ(now.year(), before.wYear);
    EXPECT_EQ(now.month(), before.wMonth);
    // From 100 ns units since 1970: 2024-05-06 07:08:09.010 UTC, checked against the library's own
    // conversion to the local calendar.
    int64_t seconds = 1714979289;
    // Milliseconds since 1970 times 10000 gives 100 ns ticks: (1714979289 * 1000 + 10) * 10000.
    // The hour is compared with the library's local conversion, while second and millisecond stay
    // 9 and 10 under any whole-minute zone offset.
    Z7Time t = Z7Time::fromUnixTicks((seconds * 1000 + 10) * 10000);
    __time64_t s = seconds;
    struct tm local;
    ASSERT_EQ(_localtime64_s(&local, &s), 0);
    EXPECT_EQ(t.year(), local.tm_year + 1900);
    EXPECT_EQ(t.hour(), local.tm_hour);
    EXPECT_EQ(t.second(), 9);
    EXPECT_EQ(t.millisecond(), 10);
}

TEST(Z7TimeTest, Descriptions) {
    EXPECT_EQ(z7test::w(Z7Time(2024, 5, 6, 7, 8, 9, 10).toString()), L"2024-05-06 07:08:09.010");
    // All-zero parts are invalid, so n is the null value, which prints its out-of-range fields as
    // they are, with four digits of milliseconds.
    Z7Time n(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(z7test::w(n.toString()), L"1970-13-00 25:61:61.1000");
}

TEST(Z7TimeTest, SerialisedFormsAndTheMonthRule) {
    Z7Time t(2030, 11, 12, 13, 14, 15, 16);
    Z7MemoryStream s;
    s.init(32);
    t.writeToStream(s);
    uint32_t p = t.packed();
    uint16_t e = t.extra();
    // The stream form is six bytes: the packed word, then the extra word, each least significant
    // byte first.
    Bytes expected = Bytes{uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24), uint8_t(e), uint8_t(e >> 8)};
    EXPECT_EQ(z7test::bytesOf(s), expected);
    s.seek(0);
    // Starting from the null value makes the equality prove that readFromStream replaced both
    // words.
    Z7Time back(0, 0, 0, 0, 0, 0, 0);
    back.readFromStream(s);
    EXPECT_TRUE(back == t);

    // A month field of 13 is read as "no month".
    Z7MemoryStream bad;
    bad.init(32);
    // Year offset 54 (2024), month field 13 and day 1, followed by a zero extra word.
    bad.write32((54u << 26) | (13u << 22) | (1u << 17));
    bad.write16(0);
    bad.seek(0);
    Z7Time odd(2024, 1, 1, 0, 0, 0, 0);
    odd.readFromStream(bad);
    // The month field is stored as 0, which toString then prints as 13, the same month the null
    // value shows.
    EXPECT_EQ((odd.packed() >> 22) & 0xF, 0u);
    EXPECT_FALSE(odd.isValid());
    EXPECT_EQ(z7test::w(odd.toString()).substr(0, 8), L"2024-13-");

    Z7MemoryStream as;
    as.init(32);
    Z7Archive a;
    a.open(as, true);
    // writeObject stores the time as a nested path under key 1, with the packed word at key 1 and
    // the extra word at key 2; pathInto lets the test read them one by one.
    a.writeObject(1, t);
    a.pathInto(1);
    uint32_t packed = 0;
    uint16_t extra = 0;
    EXPECT_TRUE(a.readUInt32(1, packed));
    EXPECT_TRUE(a.readUInt16(2, extra));
    EXPECT_EQ(packed, t.packed());
    EXPECT_EQ(extra, t.extra());
    a.pathOut();
    Z7Time fromArchive(0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(a.readObject(1, fromArchive));
    EXPECT_TRUE(fromArchive == t);
    // Without key 2 the extra part reads as 0.
    a.addPath(2);
    a.pathInto(2);
    a.writeUInt32(1, t.packed());
    a.pathOut();
    Z7Time partial(2024, 1, 1, 0, 0, 0, 999);
    // The 999 ms start value is not kept; the missing key makes the extra word 0.
    EXPECT_TRUE(a.readObject(2, partial));
    EXPECT_EQ(partial.extra(), 0);
}

TEST(Z7TimeFormatterTest, Conversions) {
    Z7Time morning(2024, 5, 6, 7, 8, 9, 10);
    Z7Time evening(2024, 5, 6, 19, 8, 9, 5);
    struct Case {
        const wchar_t* format;
        const wchar_t* am;
        const wchar_t* pm;
        const Z7Time* time;
        const wchar_t* result;
    } cases[] = {
        {L"%Y-%m-%d %H:%M:%S.%T", L"", L"", &morning, L"2024-05-06 07:08:09.010"},
        {L"%T", L"", L"", &evening, L"005"},
        {L"%p", L"vorm.", L"nachm.", &morning, L"vorm."},
        {L"%p", L"vorm.", L"nachm.", &evening, L"nachm."},
        {L"%p", L"", L"", &morning, L"AM"},
        {L"%I %p", L"", L"", &evening, L"07 PM"},
        {L"100%% at %H", L"", L"", &morning, L"100% at 07"},
        {L"%j|%a", L"", L"", &morning, L"127|Mon"},  // normalised record: day of year and weekday
        {L"no conversions", L"", L"", &morning, L"no conversions"},
    };
    for (const Case& c : cases) {
        Z7TimeFormatter f(c.format, c.am, c.pm);
        EXPECT_EQ(z7test::w(f.formatTime(*c.time)), c.result) << Z7String(c.format).toUtf8();
    }
}

TEST(Z7TimeFormatterDeathTest, DirectiveWithoutConversionStops) {
    // The trailing "%" has no conversion letter after it; formatTime stops through the assertion,
    // whose message names the function and the unknown type.
    Z7TimeFormatter f(L"%H %");
    EXPECT_DEATH(f.formatTime(Z7Time(2024, 1, 1, 0, 0, 0, 0)),
                 "Quelt::Z7TimeFormatter::formatTime.*Unknown type \"%\"");
}

TEST(Z7TimeFormatterTest, DescriptionAndSerialisedForms) {
    Z7TimeFormatter f(L"%H", L"am", L"pm");
    EXPECT_EQ(z7test::w(f.toString()), L"format=\"%H\", am=\"am\", pm=\"pm\"");
    Z7MemoryStream s;
    s.init(32);
    f.writeToStream(s);
    // Each string is written as a two-byte little-endian length followed by its characters one
    // byte each, in the order format, am, pm.
    EXPECT_EQ(z7test::bytesOf(s), (Bytes{2, 0, '%', 'H', 2, 0, 'a', 'm', 2, 0, 'p', 'm'}));
    s.seek(0);
    Z7TimeFormatter back;
    back.readFromStream(s);
    // The comparison goes through toString, which covers all three strings.
    EXPECT_EQ(z7test::w(back.toString()), z7test::w(f.toString()));

    Z7MemoryStream as;
    as.init(32);
    Z7Archive a;
    a.open(as, true);
    a.writeObject(1, f);
    Z7TimeFormatter fromArchive;
    EXPECT_TRUE(a.readObject(1, fromArchive));
    EXPECT_EQ(z7test::w(fromArchive.toString()), z7test::w(f.toString()));
}
