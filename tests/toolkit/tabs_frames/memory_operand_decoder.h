// Which memory a 32-bit x86 instruction reads or writes, worked out from its bytes and the
// registers it faulted with. The deleted-object watch needs it where a fault comes without an
// address (under qemu-user a touch of a no-access page reaches the process as an illegal
// instruction): the faulting instruction's operands say what it touched.
//
// It knows the instructions compilers emit for ordinary code: the integer instructions with a
// ModRM operand (with SIB, displacements, and the lock, repeat, segment and operand-size
// prefixes), moves to and from absolute addresses, the string instructions through ESI and EDI,
// push, pop, call and jmp through memory, x87 loads, stores and arithmetic, and the MMX/SSE loads,
// stores and arithmetic of the 0F map. It answers false for anything else (16-bit addressing, the
// GS segment, system instructions): then nothing can be said about the instruction. The stack the
// instruction pushes to or pops from is not listed: a watched object never lies on a stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace deleted_watch
{
enum class MemoryAccessKind
{
    Read,
    Write,
    ReadWrite,  // read, then written back (an add to memory, an exchange)
};

struct MemoryAccess
{
    std::uint32_t address;
    std::uint32_t size;
    MemoryAccessKind kind;
};

struct InstructionRegisters
{
    // In encoding order: EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI.
    std::uint32_t general[8];
    std::uint32_t fsBase;        // where FS: points (the thread's TEB)
    bool directionDown;          // EFLAGS.DF: string instructions step downwards
};

struct DecodedInstruction
{
    std::uint32_t length;        // bytes the instruction takes, prefixes included
    std::uint32_t count;         // memory accesses it makes (0 to 2)
    MemoryAccess accesses[2];
};

// Decodes the instruction at code (available bytes may be read); false when it is not one this
// decoder knows or runs past the bytes given.
bool DecodeMemoryAccesses(const std::uint8_t* code, std::size_t available, const InstructionRegisters& registers,
                          DecodedInstruction& decoded);
} // namespace deleted_watch
