// The XML report of a run whose tests ran in several child processes (child_test_runner.h), in
// GoogleTest's own format, so that tools that read gtest's reports read it too.
#pragma once

#include "tests/toolkit/tabs_frames/test_run_log.h"

#include <map>
#include <string>
#include <vector>

namespace testing
{
class UnitTest;
}

namespace merged_test_report
{
struct RunResults
{
    std::map<std::string, test_run_log::TestRecord> tests;   // by "Suite.Test": the last result of each
    std::vector<test_run_log::OutsideFailure> outside;        // failures outside every test
    std::map<std::string, std::string> notRun;                // tests that were to run and never started: why
    long long startMs = 0;
    long long elapsedMs = 0;
};

// Writes the report of the run; the tests and suites come from the unit (the parent's, whose
// filter chose them).
bool Write(const std::string& path, const ::testing::UnitTest& unit, const RunResults& results);
} // namespace merged_test_report
