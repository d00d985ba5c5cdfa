// GoogleTest's XML report, written from the results the children logged.
#include "tests/toolkit/tabs_frames/merged_test_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace merged_test_report
{
namespace
{
using test_run_log::Part;
using test_run_log::TestRecord;

// Characters XML 1.0 cannot hold at all are dropped.
std::string XmlText(const std::string& text)
{
    std::string out;
    // Bytes of 0x80 and above pass unchanged, so UTF-8 sequences survive; only C0 controls other
    // than tab, LF and CR are dropped.
    for (unsigned char c : text)
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            out += static_cast<char>(c);
    return out;
}

// Used for values inside double quotes. Newline, CR and tab are written as character references,
// because an XML parser would normalise literal ones in an attribute into spaces.
std::string Attribute(const std::string& text)
{
    std::string out;
    for (char c : XmlText(text)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\n':
            out += "&#x0A;";
            break;
        case '\r':
            out += "&#x0D;";
            break;
        case '\t':
            out += "&#x09;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A literal "]]>" would end the section early, so each one is split. The section closes after
// "]]", the ">" goes out escaped, and a new section opens. For example "a]]>b" becomes
// <![CDATA[a]]>]]&gt;<![CDATA[b]]>.
std::string CData(const std::string& text)
{
    std::string out = "<![CDATA[";
    const std::string clean = XmlText(text);
    std::size_t start = 0;
    for (std::size_t end; (end = clean.find("]]>", start)) != std::string::npos; start = end + 3)
        out += clean.substr(start, end - start) + "]]>]]&gt;<![CDATA[";
    return out + clean.substr(start) + "]]>";
}

// Milliseconds as seconds with three decimals: 1234 becomes "1.234" and 5 becomes "0.005".
std::string Seconds(long long ms)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%lld.%03lld", ms / 1000, ms % 1000);
    return text;
}

std::string Timestamp(long long ms)
{
    // Zero means no start was recorded; this gives an empty attribute, as does a time localtime
    // cannot convert.
    if (ms <= 0)
        return "";
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    const std::tm* local = std::localtime(&seconds);
    if (!local)
        return "";
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03lld", local->tm_year + 1900, local->tm_mon + 1,
                  local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec, ms % 1000);
    return text;
}

// Gives "file:line", the file alone when line is negative, or "unknown file" when there is no
// file.
std::string Location(const Part& part)
{
    if (part.file.empty())
        return "unknown file";
    return part.line >= 0 ? part.file + ":" + std::to_string(part.line) : part.file;
}

// The assertions of a test case and its closing tag.
void WriteParts(std::ostream& out, const std::vector<Part>& parts)
{
    // The caller leaves the testcase's start tag open, so a test with no parts closes it as an
    // empty element.
    if (parts.empty()) {
        out << " />\n";
        return;
    }
    out << ">\n";
    for (const Part& part : parts) {
        const std::string location = Location(part);
        // The message attribute holds only the location and the message's first line (find gives
        // npos on one-line messages, so the whole message stays). The CDATA body carries the full
        // text.
        const std::string summary = part.message.substr(0, part.message.find('\n'));
        const char* element = part.skipped ? "skipped" : "failure";
        out << "      <" << element << " message=\"" << Attribute(location + "\n" + summary) << "\""
            << (part.skipped ? "" : " type=\"\"") << ">" << CData(location + "\n" + part.message) << "</" << element
            << ">\n";
    }
    out << "    </testcase>\n";
}

// Counts for one suite, or for the whole run through Add.
struct Totals
{
    int tests = 0;
    int failures = 0;
    int disabled = 0;
    int skipped = 0;
    long long ms = 0;
    // Earliest nonzero start among a suite's records, 0 when none has one. Add does not merge it:
    // the run's timestamp comes from RunResults.startMs.
    long long startMs = 0;

    void Add(const Totals& other)
    {
        tests += other.tests;
        failures += other.failures;
        disabled += other.disabled;
        skipped += other.skipped;
        ms += other.ms;
    }
};

// One suite's test cases into body; answers its totals.
Totals WriteSuiteCases(std::ostream& body, const ::testing::TestSuite& suite, const RunResults& results)
{
    Totals totals;
    totals.disabled = suite.reportable_disabled_test_count();
    for (int t = 0; t < suite.total_test_count(); ++t) {
        const ::testing::TestInfo& info = *suite.GetTestInfo(t);
        // Tests gtest does not report are neither written nor counted.
        if (!info.is_reportable())
            continue;
        ++totals.tests;
        // "Suite.Test" is the key RunResults.tests and notRun use.
        const std::string name = std::string(suite.name()) + "." + info.name();
        body << "    <testcase name=\"" << Attribute(info.name()) << "\"";
        if (info.value_param())
            body << " value_param=\"" << Attribute(info.value_param()) << "\"";
        if (info.type_param())
            body << " type_param=\"" << Attribute(info.type_param()) << "\"";
        body << " file=\"" << Attribute(info.file()) << "\" line=\"" << info.line() << "\"";
        const auto found = results.tests.find(name);
        // Tests the parent's filter excluded count as tests, but neither as failures nor as skips.
        if (!info.should_run()) {
            body << " status=\"notrun\" result=\"suppressed\" time=\"0\" timestamp=\"\" classname=\""
                 << Attribute(suite.name()) << "\" />\n";
            continue;
        }
        if (found == results.tests.end()) {
            // It was to run and never started: the run stopped, or its suite's set-up ended it.
            const auto why = results.notRun.find(name);
            Part part;
            part.skipped = true;
            part.message = "not run: " + (why != results.notRun.end() ? why->second : std::string("the run stopped"));
            ++totals.skipped;
            body << " status=\"run\" result=\"skipped\" time=\"0\" timestamp=\"\" classname=\""
                 << Attribute(suite.name()) << "\"";
            WriteParts(body, {part});
            continue;
        }
        const TestRecord& record = found->second;
        // An outcome of 0 (no verdict recorded) counts as a failure, like 'F'. 'S' counts as
        // skipped. Any other outcome counts as neither and is written as completed.
        if (record.outcome == 'F' || record.outcome == 0)
            ++totals.failures;
        if (record.outcome == 'S')
            ++totals.skipped;
        totals.ms += record.elapsedMs;
        if (record.startMs && (!totals.startMs || record.startMs < totals.startMs))
            totals.startMs = record.startMs;
        body << " status=\"run\" result=\"" << (record.outcome == 'S' ? "skipped" : "completed") << "\" time=\""
             << Seconds(record.elapsedMs) << "\" timestamp=\"" << Timestamp(record.startMs) << "\" classname=\""
             << Attribute(suite.name()) << "\"";
        WriteParts(body, record.parts);
    }
    return totals;
}
} // namespace

// Suites are written to strings first because the root element's attributes need totals known only
// after every suite is done; the file is opened only then.
bool Write(const std::string& path, const ::testing::UnitTest& unit, const RunResults& results)
{
    std::ostringstream suites;
    Totals all;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        // Suites with no reportable test are left out entirely.
        if (suite.reportable_test_count() == 0)
            continue;
        std::ostringstream cases;
        const Totals totals = WriteSuiteCases(cases, suite, results);
        all.Add(totals);
        suites << "  <testsuite name=\"" << Attribute(suite.name()) << "\" tests=\"" << totals.tests
               << "\" failures=\"" << totals.failures << "\" disabled=\"" << totals.disabled << "\" skipped=\""
               << totals.skipped << "\" errors=\"0\" time=\"" << Seconds(totals.ms) << "\" timestamp=\""
               << Timestamp(totals.startMs) << "\">\n"
               << cases.str() << "  </testsuite>\n";
    }
    // Failures outside every test, one case for each place, as gtest reports an environment's.
    if (!results.outside.empty()) {
        // Each failure outside a test becomes one case and one failure, added to the root's
        // totals.
        const int count = static_cast<int>(results.outside.size());
        all.tests += count;
        all.failures += count;
        suites << "  <testsuite name=\"NonTestSuiteFailure\" tests=\"" << count << "\" failures=\"" << count
               << "\" disabled=\"0\" skipped=\"0\" errors=\"0\" time=\"0\" timestamp=\"\">\n";
        for (const test_run_log::OutsideFailure& failure : results.outside) {
            suites << "    <testcase name=\"" << Attribute(test_run_log::Describe(failure.place))
                   << "\" status=\"run\" result=\"completed\" time=\"0\" timestamp=\"\" classname=\"\"";
            WriteParts(suites, failure.parts);
        }
        suites << "  </testsuite>\n";
    }

    // Binary, so "\n" is written as is on Windows; trunc replaces any earlier report at the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites tests=\"" << all.tests << "\" failures=\"" << all.failures << "\" disabled=\""
        << all.disabled << "\" errors=\"0\" time=\"" << Seconds(results.elapsedMs) << "\" timestamp=\""
        << Timestamp(results.startMs) << "\" name=\"AllTests\">\n"
        << suites.str() << "</testsuites>\n";
    // False when a write or the flush failed, not only when the open did.
    return static_cast<bool>(out.flush());
}
} // namespace merged_test_report
