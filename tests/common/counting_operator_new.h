// The global operator new and delete of the program that links counting_operator_new.cpp, counting
// the allocations made through them: for tests and benchmarks that prove a path allocates nothing
// (or no more than it should).
//
// The replacement lives in a file of its own, apart from the code it counts: where the definition of
// operator delete is visible, the compiler inlines its call of free into code whose memory came
// from operator new, and takes that for memory handed to the wrong deallocation function.
#pragma once

namespace allocation_counts
{
// Allocations so far, by every thread.
long InAll();
// Allocations so far by the calling thread.
long OnThisThread();
} // namespace allocation_counts
