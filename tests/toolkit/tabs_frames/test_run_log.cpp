// Lines of tab-separated fields; text fields are escaped so that no field holds a tab or a line
// break. Kinds of line:
//   I <iteration>                      an iteration starts
//   P <place kind> <name>              the run moved outside a test
//   T <Suite.Test> <start>             a test starts (milliseconds since 1970)
//   F|K <file> <line> <message>        a failed (F) or skipped (K) assertion, where the run is
//   R <Suite.Test> <P|F|S> <ms> <start>   a test ended
//   A <touch|crash>                    the child ends now, for the reason given
//   X                                  the tests' program ended
#include "tests/toolkit/tabs_frames/test_run_log.h"

#include <windows.h>

#include <cstdlib>

namespace test_run_log
{
namespace
{
const char* const kPlaceCodes[] = {"static", "start", "env-setup", "suite-setup", "test", "suite-teardown",
                                   "between", "env-teardown", "end"};

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool PlaceKindOf(const std::string& code, PlaceKind& kind)
{
    for (std::size_t i = 0; i < sizeof(kPlaceCodes) / sizeof(kPlaceCodes[0]); ++i)
        if (code == kPlaceCodes[i]) {
            kind = static_cast<PlaceKind>(i);
            return true;
        }
    return false;
}

// The iteration lines go to; lines before the first "I" open one.
Iteration& Current(ChildLog& log)
{
    if (log.iterations.empty())
        log.iterations.emplace_back();
    return log.iterations.back();
}
} // namespace

std::string Describe(const Place& place)
{
    switch (place.kind) {
    case PlaceKind::StaticSetUp:
        return "static set-up, before the tests started";
    case PlaceKind::ProgramStart:
        return "the start of the tests' program";
    case PlaceKind::EnvironmentSetUp:
        return "an environment's SetUp";
    case PlaceKind::SuiteSetUp:
        return "SetUpTestSuite of " + place.name;
    case PlaceKind::Test:
        return place.name;
    case PlaceKind::SuiteTearDown:
        return "TearDownTestSuite of " + place.name;
    case PlaceKind::BetweenSuites:
        return "between test suites";
    case PlaceKind::EnvironmentTearDown:
        return "an environment's TearDown";
    case PlaceKind::ProgramEnd:
        return "the end of the tests' program";
    }
    return "an unknown place";
}

bool Writer::Open(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    m_file = file;
    return true;
}

void Writer::Line(const std::string& text) const
{
    if (!m_file)
        return;
    // One write per line: lines written from other threads do not interleave, and a line is on
    // disk the moment the call returns, whatever ends the process next.
    const std::string line = text + "\n";
    DWORD written = 0;
    ::WriteFile(static_cast<HANDLE>(m_file), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Writer::IterationStarted(int index) const
{
    Line("I\t" + std::to_string(index));
}

void Writer::PlaceChanged(const Place& place) const
{
    Line(std::string("P\t") + kPlaceCodes[static_cast<int>(place.kind)] + "\t" + Escape(place.name));
}

void Writer::TestStarted(const std::string& name, long long startMs) const
{
    Line("T\t" + Escape(name) + "\t" + std::to_string(startMs));
}

void Writer::PartSeen(const Part& part) const
{
    Line(std::string(part.skipped ? "K" : "F") + "\t" + Escape(part.file) + "\t" + std::to_string(part.line) + "\t" +
         Escape(part.message));
}

void Writer::TestEnded(const std::string& name, char outcome, long long elapsedMs, long long startMs) const
{
    Line("R\t" + Escape(name) + "\t" + std::string(1, outcome) + "\t" + std::to_string(elapsedMs) + "\t" +
         std::to_string(startMs));
}

void Writer::EndingBy(const char* what) const
{
    Line(std::string("A\t") + what);
}

void Writer::Finished() const
{
    Line("X");
}

ChildLog Parse(const std::string& text)
{
    ChildLog log;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;  // a line cut off by the end of the process
        const std::vector<std::string> f = Fields(text.substr(start, end - start));
        start = end + 1;
        const std::string& kind = f[0];
        if (kind == "I" && f.size() == 2) {
            log.iterations.emplace_back();
        } else if (kind == "P" && f.size() == 3) {
            Place place;
            if (!PlaceKindOf(f[1], place.kind))
                break;
            place.name = Unescape(f[2]);
            log.last = place;
        } else if (kind == "T" && f.size() == 3) {
            const std::string name = Unescape(f[1]);
            Iteration& iteration = Current(log);
            iteration.order.push_back(name);
            iteration.tests[name] = TestRecord();
            iteration.tests[name].startMs = std::atoll(f[2].c_str());
            log.last = {PlaceKind::Test, name};
        } else if ((kind == "F" || kind == "K") && f.size() == 4) {
            Part part;
            part.skipped = kind == "K";
            part.file = Unescape(f[1]);
            part.line = std::atoi(f[2].c_str());
            part.message = Unescape(f[3]);
            Iteration& iteration = Current(log);
            if (log.last.kind == PlaceKind::Test && iteration.tests.count(log.last.name)) {
                // A listener may fail a test after another listener heard that it ended.
                TestRecord& test = iteration.tests[log.last.name];
                test.parts.push_back(part);
                if (!part.skipped && test.outcome != 0)
                    test.outcome = 'F';
            } else {
                if (iteration.outside.empty() || iteration.outside.back().place.kind != log.last.kind ||
                    iteration.outside.back().place.name != log.last.name)
                    iteration.outside.push_back({log.last, {}});
                iteration.outside.back().parts.push_back(part);
            }
        } else if (kind == "R" && f.size() == 5) {
            const std::string name = Unescape(f[1]);
            TestRecord& test = Current(log).tests[name];
            test.outcome = f[2].empty() ? 'F' : f[2][0];
            for (const Part& part : test.parts)
                if (!part.skipped)
                    test.outcome = 'F';
            test.elapsedMs = std::atoll(f[3].c_str());
            test.startMs = std::atoll(f[4].c_str());
        } else if (kind == "A" && f.size() == 2) {
            log.endedBy = f[1];
        } else if (kind == "X" && f.size() == 1) {
            log.finished = true;
            log.last = {PlaceKind::ProgramEnd, std::string()};
        } else {
            break;
        }
    }
    return log;
}
} // namespace test_run_log
