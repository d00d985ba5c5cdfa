// Catches any use of an object after it was deleted, read or write, and fails the test that made
// it. An object of Watched<T> takes its memory from pages of its own; deleting it fills the memory
// with a pattern and takes every access right from its pages, and keeps them, so that no later
// allocation can take the object's place. A heap check (WINEDEBUG=warn+heap) sees only writes, and
// only when the heap looks at the block again; this sees a read the moment it happens.
//
// What a touch does. The first access that reaches a deleted object's pages fails the test that is
// running, with the object (its type, address and the offset touched), the kind of access and the
// place: the faulting instruction as module+offset with the function it lies in, and the callers
// found along the frame-pointer chain. The code that touched it never runs on: a use after free
// that is allowed to go on reads pointers out of dead memory and ends the process a few
// instructions later, somewhere else and with no message, which is what this watch used to do.
//
// Why a new process for the tests after it. Ending just the one test inside the process cannot be
// done soundly under Wine with this toolchain: a C++ exception cannot be thrown from a faulting
// instruction (it lies outside every call-site table of its function, so the unwinder ends in
// terminate) nor unwound through Wine's own frames (DispatchMessage, hook and dialog procedures
// carry no unwind tables for our run time), and a longjmp past those frames leaves Wine's window
// state, the mouse capture, the modal loops and the test's windows behind for every later test.
// So every executable that links this file runs its tests in a child process of itself (one extra
// process start per run); when a test touches a deleted object, the child reports the failure and
// ends, and the parent starts another child for the tests that had not run yet, in the same output
// and with the same arguments. The parent's exit code is nonzero when any test ended that way.
// Z7_DELETED_WATCH=here runs the tests in the first process itself (under a debugger, say); a
// touch then ends the run after its report.
//
// A lifetime test makes the object it deletes a Watched one and holds no reference of its own.
#pragma once

#include <cstddef>
#include <typeinfo>

namespace deleted_watch
{
// typeName (a type_info name, may be null) names the object when it is touched.
void* Allocate(std::size_t size, const char* typeName);
void* Allocate(std::size_t size);
void Release(void* object) noexcept;

// The object was deleted (its memory is held by the watch).
bool IsDeleted(const void* object);
// Something read or wrote the object's memory after it was deleted. A touch ends the test that
// made it (see above), so a test that goes on to ask this always hears false; it stays for the
// tests that state what they expect.
bool TouchedAfterDelete(const void* object);
// Gives the pages of every deleted object back; their records go with them.
void ForgetAll();

template <class Base>
class Watched : public Base
{
public:
    using Base::Base;
    static void* operator new(std::size_t size) { return Allocate(size, typeid(Base).name()); }
    static void operator delete(void* object) noexcept { Release(object); }
};
} // namespace deleted_watch
