// What a child process of the test runner (child_test_runner.h) tells its parent: one line per
// event, appended to a file as the event happens, so that whatever ends the child (a touch of a
// deleted object, a crash, an exit in the middle of a test) the parent can still read which test
// or which set-up was running, and what every test before it gave.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace test_run_log
{
// Where a run is.
enum class PlaceKind
{
    StaticSetUp,          // before the tests' program started (static objects, main)
    ProgramStart,         // the program started, no environment set up yet
    EnvironmentSetUp,
    SuiteSetUp,           // name: the suite
    Test,                 // name: "Suite.Test"
    SuiteTearDown,        // name: the suite
    BetweenSuites,
    EnvironmentTearDown,
    ProgramEnd,           // every test ended
};

struct Place
{
    PlaceKind kind = PlaceKind::StaticSetUp;
    std::string name;
};

// "Suite.Test", "SetUpTestSuite of Suite", "an environment's SetUp", ...
std::string Describe(const Place& place);

// A failed or skipped assertion.
struct Part
{
    bool skipped = false;
    std::string file;
    int line = 0;
    std::string message;
};

struct TestRecord
{
    char outcome = 0;           // 'P' passed, 'F' failed, 'S' skipped; 0 when the test never ended
    long long elapsedMs = 0;
    long long startMs = 0;      // milliseconds since 1970
    std::vector<Part> parts;
};

// Failures outside every test (a suite's or an environment's set-up, static set-up).
struct OutsideFailure
{
    Place place;
    std::vector<Part> parts;
};

// One iteration (--gtest_repeat) of one child.
struct Iteration
{
    std::vector<std::string> order;            // tests in the order they started
    std::map<std::string, TestRecord> tests;
    std::vector<OutsideFailure> outside;
};

struct ChildLog
{
    std::vector<Iteration> iterations;
    Place last;                  // where the child was when it ended
    bool finished = false;       // its tests' program ended
    std::string endedBy;         // "touch" or "crash" when the child said why it ends
};

// The writing side, in the child. Each call appends one line with one write.
class Writer
{
public:
    bool Open(const std::wstring& path);
    void IterationStarted(int index) const;
    void PlaceChanged(const Place& place) const;
    void TestStarted(const std::string& name, long long startMs) const;
    void PartSeen(const Part& part) const;
    void TestEnded(const std::string& name, char outcome, long long elapsedMs, long long startMs) const;
    void EndingBy(const char* what) const;
    void Finished() const;

private:
    void Line(const std::string& text) const;
    void* m_file = nullptr;
};

// The reading side, in the parent; an unreadable line ends the reading (a child killed in the
// middle of a write leaves at most one).
ChildLog Parse(const std::string& text);
} // namespace test_run_log
