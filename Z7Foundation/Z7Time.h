#pragma once
// Local date-time value with millisecond precision packed into six bytes (years 1970 to 2096),
// with a distinguished null value, and its strftime-like formatter.
#include "Z7Foundation/Z7String.h"

#include <ctime>

namespace Quelt {

class Z7Time : public Z7Object {
public:
    static const uint32_t nullPacked = 0x00019F7Du;
    static const uint16_t nullExtra = 1000;

    Z7Time();  // the current local time
    Z7Time(int year, int month, int day, int hour, int minute, int second, int millisecond);
    Z7Time(const Z7Time& other) = default;
    Z7Time& operator=(const Z7Time& other) = default;
    ~Z7Time() override;

    static Z7Time fromPacked(uint32_t packed, uint16_t extra);
    // The current local time from a count of 100 ns units since 1970-01-01 UTC.
    static Z7Time fromUnixTicks(int64_t ticks);

    void setNull();
    bool isValid() const;
    static int daysInMonth(int year, int month);

    int year() const { return 1970 + static_cast<int>(m_packed >> 26) + (m_extra >> 10); }
    int month() const {
        int m = (m_packed >> 22) & 0xF;
        return m == 0 ? 13 : m;
    }
    int day() const { return (m_packed >> 17) & 0x1F; }
    int hour() const { return (m_packed >> 12) & 0x1F; }
    int minute() const { return (m_packed >> 6) & 0x3F; }
    int second() const { return m_packed & 0x3F; }
    int millisecond() const { return m_extra & 0x3FF; }
    uint32_t packed() const { return m_packed; }
    uint16_t extra() const { return m_extra; }

    // Calendar record of the run-time library (daylight-saving flag -1); the normalising form
    // passes it through the library's local-time normalisation.
    std::tm toTm() const;
    std::tm toNormalizedTm() const;

    bool operator==(const Z7Time& o) const { return m_packed == o.m_packed && m_extra == o.m_extra; }

    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;
    Z7String toString() const override;

private:
    void fixMonthAfterRead();

    uint32_t m_packed;
    uint16_t m_extra;
};

class Z7TimeFormatter : public Z7Object {
public:
    Z7TimeFormatter() = default;
    Z7TimeFormatter(const Z7String& format, const Z7String& am = Z7String(), const Z7String& pm = Z7String())
        : m_format(format), m_am(am), m_pm(pm) {}
    ~Z7TimeFormatter() override;

    const Z7String& format() const { return m_format; }
    const Z7String& am() const { return m_am; }
    const Z7String& pm() const { return m_pm; }
    void setFormat(const Z7String& format) { m_format = format; }
    void setAm(const Z7String& am) { m_am = am; }
    void setPm(const Z7String& pm) { m_pm = pm; }

    Z7String formatTime(const Z7Time& time) const;

    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;
    Z7String toString() const override;

private:
    Z7String m_format;
    Z7String m_am;
    Z7String m_pm;
};

} // namespace Quelt
