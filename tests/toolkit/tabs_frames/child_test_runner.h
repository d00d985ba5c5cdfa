// Runs the tests of an executable in child processes of itself, so that a test that ends its
// process (the deleted-object watch ends it at a touch, see deleted_object_watch.h; a crash; a
// call of exit) fails by name and the tests after it still run.
//
// The first process is the parent: after GoogleTest read its flags it runs no test itself but
// starts a child with the same command line and environment, in the same console. The child tells
// the parent, through a log file written as the run goes (test_run_log.h), which test or which
// set-up is running and what every test gave. When a child ends before its tests did, the parent
// - prints a FAILED line naming the test that was running, or the place outside a test
//   (SetUpTestSuite of a suite, an environment's SetUp or TearDown), unless the child already did;
// - starts another child for the tests of that iteration that have not started; a suite whose
//   SetUpTestSuite ended the child is left out (its tests are reported as not run);
// - stops when the ended child made no progress (no test started, no suite left out: a touch in an
//   environment's SetUp ends every child the same way), and fails the run naming the place.
// A child that ends with exit code 0 in the middle of a test (exit(0)) counts as a failure of
// that test. The parent's exit code is nonzero when any test failed or any child ended early.
//
// Flags: --gtest_output=xml[:path] gives one report merged from every child, with every test once
// (its last result) and the failures outside tests as gtest reports them ("NonTestSuiteFailure");
// other output formats are refused. --gtest_repeat=N runs N iterations in all: a child that ends
// early is followed by one that runs the rest of that iteration, then by one for the iterations
// left. --gtest_fail_fast stops the run at the first child that ends early (a child stops itself
// at an ordinary failure). Sharding is honoured by the first child of each iteration; the children
// that resume it get the shard's tests by name.
//
// Z7_DELETED_WATCH=here runs the tests in the first process itself (under a debugger, say); then a
// test that ends the process ends the run. GoogleTest's death-test children and --gtest_list_tests
// run in the process too.
#pragma once

#include <string>

namespace child_test_runner
{
// Where this process's tests are now: "Suite.Test", "SetUpTestSuite of Suite", ...
std::string CurrentPlace();

// Fails what runs now (the test, or the suite or the whole run outside a test) with the text,
// tells the parent why the process ends (what: "touch" or "crash"), and ends the process.
[[noreturn]] void EndProcessAfterFailure(const char* what, const std::string& text, unsigned long exitCode);
} // namespace child_test_runner
