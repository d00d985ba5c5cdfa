/*
 * Keeps a local date-time in a 32-bit word and a 16-bit word, and formats it through a small
 * strftime-style formatter. The seconds-to-year fields live in m_packed, and the year overflow
 * above 63 plus milliseconds live in m_extra. Constructors validate the components and fall back
 * to the null value. Archive and stream readers copy the raw words and then run fixMonthAfterRead.
 * Z7TimeFormatter walks its format string, handling %p and %T itself and passing other directives
 * to wcsftime with the normalised tm record.
 */
#include "Z7Foundation/Z7Time.h"

#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7Exception.h"
#include "Z7Foundation/Z7Stream.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <windows.h>

namespace Quelt {

namespace {

// Month-start day counts of a non-leap year; daysInMonth takes neighbouring differences, e.g.
// February 59 - 31 = 28.
const int kCumulativeDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Bits 26-31 hold the year offset capped at 63, 22-25 the month, 17-21 the day, 12-16 the hour,
// 6-11 the minute and 0-5 the second.
uint32_t pack(int year, int month, int day, int hour, int minute, int second) {
    uint32_t offset = static_cast<uint32_t>(year - 1970);
    uint32_t low = offset < 63 ? offset : 63;
    return (low << 26) | (static_cast<uint32_t>(month) << 22) | (static_cast<uint32_t>(day) << 17) |
           (static_cast<uint32_t>(hour) << 12) | (static_cast<uint32_t>(minute) << 6) | static_cast<uint32_t>(second);
}

// Carries the year offset beyond 63 in bits 10-15. For example, 2050 gives offset 80, so pack
// stores 63 and this stores 17, and year() adds them back: 1970 + 63 + 17.
uint16_t packExtra(int year, int millisecond) {
    uint32_t offset = static_cast<uint32_t>(year - 1970);
    uint32_t high = offset > 63 ? offset - 63 : 0;
    return static_cast<uint16_t>((high << 10) | static_cast<uint32_t>(millisecond));
}

bool componentsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // 2096 is offset 126 = 63 + 63, the most that fits. The high part then gives 63 << 10, and
    // adding 999 milliseconds stays below 65536.
    if (year < 1970 || year > 2096 || month < 1 || month > 12)
        return false;
    if (day < 1 || day > Z7Time::daysInMonth(year, month))
        return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 &&
           millisecond <= 999;
}

} // namespace

Z7Time::Z7Time() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // Rebases the FILETIME count, 100 ns units since 1601 UTC, onto 1970 UTC.
    int64_t ticks = (static_cast<int64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) - 116444736000000000LL;
    *this = fromUnixTicks(ticks);
}

Z7Time Z7Time::fromUnixTicks(int64_t ticks) {
    int64_t milliseconds = ticks / 10000;
    __time64_t seconds = milliseconds / 1000;
    struct tm local;
    // If the conversion fails, the constructor is given all-zero components, which fail validation
    // and so produce the null value.
    if (_localtime64_s(&local, &seconds) != 0) {
        Z7Time t(0, 0, 0, 0, 0, 0, 0);
        return t;
    }
    // The remainder keeps milliseconds. For example, ticks 12345678 give 1234 ms, 1 s and 234 ms.
    return Z7Time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(milliseconds - seconds * 1000));
}

Z7Time::Z7Time(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (componentsValid(year, month, day, hour, minute, second, millisecond)) {
        m_packed = pack(year, month, day, hour, minute, second);
        m_extra = packExtra(year, millisecond);
    } else {
        setNull();
    }
}

Z7Time::~Z7Time() {}

Z7Time Z7Time::fromPacked(uint32_t packed, uint16_t extra) {
    // Zero components make the constructor set the null value; the raw words then overwrite it
    // unchecked.
    Z7Time t(0, 0, 0, 0, 0, 0, 0);
    t.m_packed = packed;
    t.m_extra = extra;
    return t;
}

void Z7Time::setNull() {
    m_packed = nullPacked;
    m_extra = nullExtra;
}

bool Z7Time::isValid() const {
    return componentsValid(year(), month(), day(), hour(), minute(), second(), millisecond());
}

int Z7Time::daysInMonth(int year, int month) {
    // Guards the table lookup below, which needs months 1 to 12.
    if (!(1 <= month && month <= 12))
        Z7ASSERT(L"1 <= month && month <= 12", L"", L"Quelt::Z7Time::daysInMonth", __FILE__, 50);
    int days = kCumulativeDays[month] - kCumulativeDays[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        ++days;
    return days;
}

std::tm Z7Time::toTm() const {
    std::tm t = {};
    t.tm_sec = second();
    t.tm_min = minute();
    t.tm_hour = hour();
    t.tm_mday = day();
    t.tm_mon = month() - 1;
    t.tm_year = year() - 1900;
    t.tm_wday = 0;
    t.tm_yday = 0;
    // -1 lets the runtime decide daylight saving when the record is normalised.
    t.tm_isdst = -1;
    return t;
}

std::tm Z7Time::toNormalizedTm() const {
    std::tm t = toTm();
    std::tm copy = t;
    // _mktime64 rewrites its argument, so a copy is used and the unnormalised record is kept when
    // it fails.
    if (_mktime64(&copy) != -1)
        t = copy;
    return t;
}

void Z7Time::fixMonthAfterRead() {
    // A month field of 13 is cleared to 0; month() reports 0 as 13.
    if (((m_packed >> 22) & 0xF) == 13)
        m_packed &= ~(0xFu << 22);
}

void Z7Time::writeToArchive(Z7Archive& archive) const {
    archive.writeUInt32(1, m_packed, L"Value");
    archive.writeUInt16(2, m_extra, L"Added Value");
}

void Z7Time::readFromArchive(Z7Archive& archive) {
    archive.readUInt32(1, m_packed, L"Value");
    uint16_t extra = 0;
    archive.readUInt16(2, extra, L"Added Value");
    m_extra = extra;
    fixMonthAfterRead();
}

void Z7Time::writeToStream(Z7Stream& stream) const {
    stream.write32(m_packed);
    stream.write16(m_extra);
}

void Z7Time::readFromStream(Z7Stream& stream) {
    m_packed = stream.read32();
    m_extra = stream.read16();
    fixMonthAfterRead();
}

Z7String Z7Time::toString() const {
    Z7String text;
    if (isValid()) {
        // These fill the %@ slots to give "%Y-%m-%d %H:%M:%S.%T".
        static const Z7String tokens[7] = {L"%Y", L"%m", L"%d", L"%H", L"%M", L"%S", L"%T"};
        Z7String format;
        format.format(L"%@-%@-%@ %@:%@:%@.%@", &tokens[0], &tokens[1], &tokens[2], &tokens[3], &tokens[4], &tokens[5],
                      &tokens[6]);
        return Z7TimeFormatter(format).formatTime(*this);
    }
    // Invalid and null times print their raw fields, with the 10-bit millisecond field in four
    // digits.
    text.format(L"%04d-%02d-%02d %02d:%02d:%02d.%04d", year(), month(), day(), hour(), minute(), second(),
                static_cast<int>(m_extra & 0x3FF));
    return text;
}

// ---- formatter ----

Z7TimeFormatter::~Z7TimeFormatter() {}

Z7String Z7TimeFormatter::formatTime(const Z7Time& time) const {
    // Conversion letters. The scan skips any other characters, such as the # of "%#d", until it
    // reaches one of these.
    static const Z7String set(L"@AaBbCcDdEeFGgHhIjklMmnOpRrSsTtUuVvWwXxYyZz");
    std::tm record = time.toNormalizedTm();
    const Z7String& ampm = time.hour() < 12 ? m_am : m_pm;
    Z7String out;
    const wchar_t* p = m_format.c_str();
    wchar_t buffer[256];
    for (;;) {
        const wchar_t* percent = wcschr(p, L'%');
        if (!percent) {
            out.append(p);
            break;
        }
        // For "%%", the text is copied up to and including the first '%', and the second is
        // skipped.
        if (percent[1] == L'%') {
            out.append(Z7StringView(p, static_cast<uint32_t>(percent - p + 1)));
            p = percent + 2;
            continue;
        }
        const wchar_t* conv = percent + 1;
        while (*conv && !wmemchr(set.c_str(), *conv, set.length()))
            ++conv;
        // A '%' with no conversion letter before the end of the string prints the message and
        // aborts the process.
        if (!*conv) {
            Z7String line(L"Quelt::Z7TimeFormatter::formatTime");
            line.append(L"(): Unknown type ").append(L"\"%");
            if (percent[1])
                line.append(Z7StringView(percent + 1, 1));
            line.append(L"\"\n");
            fputs(line.toUtf8().c_str(), stderr);
            fflush(stderr);
            std::abort();
        }
        out.append(Z7StringView(p, static_cast<uint32_t>(percent - p)));
        p = conv + 1;
        // When the chosen am or pm string is empty, %p falls through to wcsftime.
        if (*conv == L'p' && !ampm.isEmpty()) {
            out.append(ampm);
            continue;
        }
        if (*conv == L'T') {
            // %T gives the milliseconds as three digits.
            out.appendFormat(L"%03u", static_cast<unsigned>(time.millisecond()));
            continue;
        }
        std::wstring directive(percent, conv + 1);
        // wcsftime returns 0 when the result does not fit, so the buffer is emptied first.
        buffer[0] = 0;
        size_t n = wcsftime(buffer, 256, directive.c_str(), &record);
        buffer[n < 256 ? n : 255] = 0;
        out.append(buffer);
    }
    return out;
}

void Z7TimeFormatter::writeToArchive(Z7Archive& archive) const {
    archive.writeObject(1, m_format, L"format");
    archive.writeObject(2, m_am, L"am");
    archive.writeObject(3, m_pm, L"pm");
}

void Z7TimeFormatter::readFromArchive(Z7Archive& archive) {
    archive.readObject(1, m_format, L"format");
    archive.readObject(2, m_am, L"am");
    archive.readObject(3, m_pm, L"pm");
}

void Z7TimeFormatter::writeToStream(Z7Stream& stream) const {
    m_format.writeToStream(stream);
    m_am.writeToStream(stream);
    m_pm.writeToStream(stream);
}

void Z7TimeFormatter::readFromStream(Z7Stream& stream) {
    m_format.readFromStream(stream);
    m_am.readFromStream(stream);
    m_pm.readFromStream(stream);
}

Z7String Z7TimeFormatter::toString() const {
    Z7String text;
    text.format(L"format=\"%@\", am=\"%@\", pm=\"%@\"", &m_format, &m_am, &m_pm);
    return text;
}

} // namespace Quelt
