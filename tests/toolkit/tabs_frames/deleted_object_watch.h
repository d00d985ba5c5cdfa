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
// instructions later, somewhere else and with no message.
//
// Two roads to a touch. On a machine that runs 32-bit code natively the fault is an access
// violation that carries the address and whether it was a read or a write. Under qemu-user
// emulation a touch of a no-access page reaches the process as an illegal-instruction exception
// (0xC000001D) with no parameters, though with the exact registers of the faulting instruction;
// then the watch decodes that instruction (memory_operand_decoder.h) and compares the memory it
// reads or writes with the deleted objects. An exception that touched no deleted object goes on to
// whatever handles it, and so does a fault inside the watch's own code (a second delete of a
// watched object fills pages the first took every access right from): that ends the process as a
// crash. Z7_DELETED_WATCH_DECODE=1 takes the decoding road on a native machine too
// (the access violation's address is set aside), so that both roads can be proved on either kind.
//
// What cannot be named under emulation: a touch by an instruction the decoder does not know (it
// knows what compilers emit for ordinary code, not system instructions, 16-bit addressing or the
// GS segment), since nothing tells which memory it meant; and a read-modify-write is reported as
// "read and written" where a native fault says "read". Such a touch is not reported as one: the
// exception goes on, ends the process as a crash, and the test runner still fails the test that
// made it by name and runs the tests after it.
//
// Why a new process for the tests after it. Ending just the one test inside the process cannot be
// done soundly under Wine with this toolchain: a C++ exception cannot be thrown from a faulting
// instruction (it lies outside every call-site table of its function, so the unwinder ends in
// terminate) nor unwound through Wine's own frames (DispatchMessage, hook and dialog procedures
// carry no unwind tables for our run time), and a longjmp past those frames leaves Wine's window
// state, the mouse capture, the modal loops and the test's windows behind for every later test.
// So every executable that links this watch runs its tests in child processes of itself
// (child_test_runner.h): a touch fails the test, the child ends, and the parent runs the tests
// that had not run yet in a new child. A touch outside a test (a suite's or an environment's
// set-up) fails that place instead; one during static set-up fails the run at once.
//
// A lifetime test makes the object it deletes a Watched one and holds no reference of its own, and
// checks with IsDeleted that the owner really deleted it: a touch needs no check of its own, since
// it never lets the test go on.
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
