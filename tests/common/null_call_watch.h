// Fails any test during which code jumped to an address in the first 64 KiB: a call through a
// null function pointer, a null window or hook procedure, or an import bound to nothing. Wine
// swallows such an exception when it is raised inside a window, hook or other callback ("ignoring
// exception") and the test would pass; Windows may end the program instead.
//
// Every test executable made by z7_test links null_call_watch.cpp. It installs a vectored
// exception handler, which sees the exception before any frame handler can swallow it, and a test
// listener that reports what was seen at the end of each test, after its fixture is gone, so that
// calls made while the fixture's windows are destroyed count as well. What was seen outside every
// test fails the place it was seen in: SetUpTestSuite or TearDownTestSuite fail their suite, an
// environment's SetUp or TearDown and static set-up fail the run, each naming where. (Static
// objects destroyed after the tests are not watched: the run's verdict is given by then.)
#pragma once

#include <cstddef>
#include <string>

namespace null_call_watch
{
// How many such jumps were seen since the last boundary (a test's start or end, a suite's end), and
// a line describing each.
std::size_t Count();
std::string Describe();
// The return address the index-th jump left on the stack (null when none was kept or readable).
const void* CallerOf(std::size_t index);
// Drops what was seen: for the watch's own test, which jumps to a null address on purpose.
void Forget();
} // namespace null_call_watch
