// The decoder the deleted-object watch uses where a fault comes without an address: encodings the
// compiler and the C library emit, with the addresses, sizes and kinds of access they make, and the
// instructions it must refuse rather than guess.
#include "tests/toolkit/tabs_frames/memory_operand_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using deleted_watch::DecodedInstruction;
using deleted_watch::DecodeMemoryAccesses;
using deleted_watch::InstructionRegisters;
using deleted_watch::MemoryAccess;
using deleted_watch::MemoryAccessKind;

// Short names for the three kinds, so that each row of the table below fits on one line.
const MemoryAccessKind Rd = MemoryAccessKind::Read;
const MemoryAccessKind Wr = MemoryAccessKind::Write;
const MemoryAccessKind RW = MemoryAccessKind::ReadWrite;

// EAX 0x1000, ECX 0x2000, EDX 0x3000, EBX 0x4000, ESP 0x5000, EBP 0x6000, ESI 0x7000, EDI 0x8000.
InstructionRegisters Registers()
{
    // Zeroing the whole struct first leaves directionDown false, so every string instruction in
    // the table steps upwards from ESI and EDI.
    InstructionRegisters registers = {};
    // Register i in encoding order gets 0x1000 * (i + 1), so EAX (0) holds 0x1000, ESI (6) 0x7000
    // and EDI (7) 0x8000. The values are far apart, so an expected address shows which registers
    // and which scale the decoder used: [ecx+esi*4-4] is 0x2000 + 0x7000*4 - 4 = 0x1DFFC.
    for (std::uint32_t i = 0; i < 8; ++i)
        registers.general[i] = 0x1000 * (i + 1);
    // Must equal the fs constant of the table test, whose FS rows expect fsBase plus the offset,
    // e.g. fs:[18h] at 0x7FFD0018.
    registers.fsBase = 0x7FFD0000;
    return registers;
}

// Turns space-separated hex pairs such as "8B 41 08" into bytes. strtoul skips the spaces itself,
// and the loop ends at the string's end or at the first token it cannot parse (end == p), so a
// malformed string can never loop forever.
std::vector<std::uint8_t> Bytes(const char* hex)
{
    std::vector<std::uint8_t> bytes;
    for (const char* p = hex; *p;) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(p, &end, 16);
        if (end == p)
            break;
        bytes.push_back(static_cast<std::uint8_t>(value));
        p = end;
    }
    return bytes;
}

const char* KindName(MemoryAccessKind kind)
{
    return kind == Rd ? "read" : kind == Wr ? "write" : "read-write";
}

// Renders the decoder's whole answer, e.g. "length 3: read 4 at 0x00002008", and is streamed into
// every failed expectation, so a mismatch shows everything the decoder produced, not just the one
// field that differed.
std::string Describe(const DecodedInstruction& decoded)
{
    std::string text = "length " + std::to_string(decoded.length) + ":";
    for (std::uint32_t i = 0; i < decoded.count; ++i) {
        char one[64];
        std::snprintf(one, sizeof(one), " %s %u at 0x%08x", KindName(decoded.accesses[i].kind),
                      static_cast<unsigned>(decoded.accesses[i].size), static_cast<unsigned>(decoded.accesses[i].address));
        text += one;
    }
    return text;
}

// One row of the table: the instruction's text (used only as the trace label), its bytes in hex,
// its expected length with prefixes, and its expected accesses in the order the decoder must list
// them.
struct Known
{
    const char* what;
    const char* bytes;
    std::uint32_t length;
    std::vector<MemoryAccess> accesses;
};

TEST(MemoryOperandDecoder, NamesTheMemoryEachInstructionTouches)
{
    const std::uint32_t fs = 0x7FFD0000;
    // Worked addresses from Registers(): [ebp-8] gives 0x6000 - 8 = 0x5FF8. [ecx*4+1000h] has no
    // base, so it gives 0x2000*4 + 0x1000 = 0x9000. For bt [ecx], edx the bit offset 0x3000
    // divided by 8 gives 0x600 bytes, so the address is 0x2600. In movsb from fs: the FS prefix
    // moves only the ESI source, and the EDI destination stays at 0x8000.
    const Known cases[] = {
        // Fields and virtual calls, as the compiler emits them.
        {"mov eax, [ecx+8]", "8B 41 08", 3, {{0x2008, 4, Rd}}},
        {"mov dword [ecx+0Ch], 5", "C7 41 0C 05 00 00 00", 7, {{0x200C, 4, Wr}}},
        {"mov [ecx+4], edx", "89 51 04", 3, {{0x2004, 4, Wr}}},
        {"mov eax, [ecx] (a vtable pointer)", "8B 01", 2, {{0x2000, 4, Rd}}},
        {"call [eax+8] (a virtual call)", "FF 50 08", 3, {{0x1008, 4, Rd}}},
        {"call far [ecx]", "FF 19", 2, {{0x2000, 6, Rd}}},
        {"jmp [eax+10h]", "FF 60 10", 3, {{0x1010, 4, Rd}}},
        {"push [ecx+4]", "FF 71 04", 3, {{0x2004, 4, Rd}}},
        {"pop [ecx+4]", "8F 41 04", 3, {{0x2004, 4, Wr}}},
        {"mov al, [ecx+4]", "8A 41 04", 3, {{0x2004, 1, Rd}}},
        {"mov byte [ecx+4], 1", "C6 41 04 01", 4, {{0x2004, 1, Wr}}},
        {"movzx eax, byte [ecx+4]", "0F B6 41 04", 4, {{0x2004, 1, Rd}}},
        {"movsx eax, word [ecx+4]", "0F BF 41 04", 4, {{0x2004, 2, Rd}}},
        {"cmove eax, [ecx+4]", "0F 44 41 04", 4, {{0x2004, 4, Rd}}},
        {"sete [ecx+4]", "0F 94 41 04", 4, {{0x2004, 1, Wr}}},
        {"imul eax, [ecx+4], 10h", "6B 41 04 10", 4, {{0x2004, 4, Rd}}},
        {"imul eax, [ecx+4], 100h", "69 41 04 00 01 00 00", 7, {{0x2004, 4, Rd}}},
        {"xchg [ecx], al", "86 01", 2, {{0x2000, 1, RW}}},
        // Groups: the reg field picks the access and the immediate.
        {"cmp byte [ecx+4], 0", "80 79 04 00", 4, {{0x2004, 1, Rd}}},
        {"add dword [ecx+4], 1", "83 41 04 01", 4, {{0x2004, 4, RW}}},
        {"sub dword [ecx+4], 100h", "81 69 04 00 01 00 00", 7, {{0x2004, 4, RW}}},
        {"test byte [ecx+4], 1", "F6 41 04 01", 4, {{0x2004, 1, Rd}}},
        {"test dword [ecx+4], 1", "F7 41 04 01 00 00 00", 7, {{0x2004, 4, Rd}}},
        {"neg dword [ecx+4]", "F7 59 04", 3, {{0x2004, 4, RW}}},
        {"shl dword [ecx], cl", "D3 21", 2, {{0x2000, 4, RW}}},
        {"bt dword [ecx+4], 3", "0F BA 61 04 03", 5, {{0x2004, 4, Rd}}},
        // bt with a register: the bit offset in EDX (0x3000) moves the address 0x600 bytes on.
        {"bt [ecx], edx", "0F A3 11", 3, {{0x2600, 4, Rd}}},
        // Addressing forms: SIB, scaled index, no base, displacements of 8 and 32 bits.
        {"mov eax, [eax+esi]", "8B 04 30", 3, {{0x8000, 4, Rd}}},
        {"mov eax, [ecx+esi*4-4]", "8B 44 B1 FC", 4, {{0x1DFFC, 4, Rd}}},
        {"mov eax, [ecx*4+1000h]", "8B 04 8D 00 10 00 00", 7, {{0x9000, 4, Rd}}},
        {"mov eax, [esp+8]", "8B 44 24 08", 4, {{0x5008, 4, Rd}}},
        {"mov eax, [ebp-8] (32-bit displacement)", "8B 85 F8 FF FF FF", 6, {{0x5FF8, 4, Rd}}},
        {"mov eax, [2000h]", "8B 05 00 20 00 00", 6, {{0x2000, 4, Rd}}},
        {"mov eax, [12345678h] (moffs)", "A1 78 56 34 12", 5, {{0x12345678, 4, Rd}}},
        {"mov [12345678h], al (moffs)", "A2 78 56 34 12", 5, {{0x12345678, 1, Wr}}},
        // Prefixes: operand size, lock, FS, and the flat segments.
        {"mov ax, [ecx+2]", "66 8B 41 02", 4, {{0x2002, 2, Rd}}},
        {"mov word [ecx+2], 1234h", "66 C7 41 02 34 12", 6, {{0x2002, 2, Wr}}},
        {"lock inc dword [ecx+4]", "F0 FF 41 04", 4, {{0x2004, 4, RW}}},
        {"lock cmpxchg [ecx], edx", "F0 0F B1 11", 4, {{0x2000, 4, RW}}},
        {"lock xadd [ecx], eax", "F0 0F C1 01", 4, {{0x2000, 4, RW}}},
        {"mov eax, fs:[18h]", "64 A1 18 00 00 00", 6, {{fs + 0x18, 4, Rd}}},
        {"mov ecx, fs:[0]", "64 8B 0D 00 00 00 00", 7, {{fs, 4, Rd}}},
        {"mov eax, ds:[ecx]", "3E 8B 01", 3, {{0x2000, 4, Rd}}},
        // String instructions through ESI and EDI.
        {"movsd", "A5", 1, {{0x7000, 4, Rd}, {0x8000, 4, Wr}}},
        {"rep movsd", "F3 A5", 2, {{0x7000, 4, Rd}, {0x8000, 4, Wr}}},
        {"rep movsw", "66 F3 A5", 3, {{0x7000, 2, Rd}, {0x8000, 2, Wr}}},
        {"movsb from fs:", "64 A4", 2, {{fs + 0x7000, 1, Rd}, {0x8000, 1, Wr}}},
        {"rep stosb", "F3 AA", 2, {{0x8000, 1, Wr}}},
        {"lodsd", "AD", 1, {{0x7000, 4, Rd}}},
        {"repe cmpsb", "F3 A6", 2, {{0x7000, 1, Rd}, {0x8000, 1, Rd}}},
        {"repne scasb", "F2 AE", 2, {{0x8000, 1, Rd}}},
        {"xlat", "D7", 1, {{0x4000, 1, Rd}}},
        // x87.
        {"fld dword [ecx+4]", "D9 41 04", 3, {{0x2004, 4, Rd}}},
        {"fld qword [ecx]", "DD 01", 2, {{0x2000, 8, Rd}}},
        {"fstp qword [ecx]", "DD 19", 2, {{0x2000, 8, Wr}}},
        {"fstp tword [ecx+10h]", "DB 79 10", 3, {{0x2010, 10, Wr}}},
        {"fild qword [ecx+8]", "DF 69 08", 3, {{0x2008, 8, Rd}}},
        {"fistp dword [ecx]", "DB 19", 2, {{0x2000, 4, Wr}}},
        {"fadd dword [ecx]", "D8 01", 2, {{0x2000, 4, Rd}}},
        {"fmul qword [ecx]", "DC 09", 2, {{0x2000, 8, Rd}}},
        {"fnstcw [ebp-2]", "D9 7D FE", 3, {{0x5FFE, 2, Wr}}},
        {"fldcw [ebp-2]", "D9 6D FE", 3, {{0x5FFE, 2, Rd}}},
        // MMX and SSE loads and stores; F2/F3 pick the scalar forms over 66.
        {"movups xmm0, [ecx]", "0F 10 01", 3, {{0x2000, 16, Rd}}},
        {"movss xmm0, [ecx]", "F3 0F 10 01", 4, {{0x2000, 4, Rd}}},
        {"movsd [ecx+8], xmm0", "F2 0F 11 41 08", 5, {{0x2008, 8, Wr}}},
        {"movaps [ecx], xmm1", "0F 29 09", 3, {{0x2000, 16, Wr}}},
        {"movdqa xmm0, [ecx]", "66 0F 6F 01", 4, {{0x2000, 16, Rd}}},
        {"movdqu [ecx], xmm0", "F3 0F 7F 01", 4, {{0x2000, 16, Wr}}},
        {"movq mm0, [ecx]", "0F 6F 01", 3, {{0x2000, 8, Rd}}},
        {"movq [ecx+8], xmm0", "66 0F D6 41 08", 5, {{0x2008, 8, Wr}}},
        {"movq xmm0, [ecx]", "F3 0F 7E 01", 4, {{0x2000, 8, Rd}}},
        {"movd [ecx], xmm0", "66 0F 7E 01", 4, {{0x2000, 4, Wr}}},
        {"movd xmm0, [ecx]", "66 0F 6E 01", 4, {{0x2000, 4, Rd}}},
        {"movntdq [ecx], xmm0", "66 0F E7 01", 4, {{0x2000, 16, Wr}}},
        {"addsd xmm0, [ecx]", "F2 0F 58 01", 4, {{0x2000, 8, Rd}}},
        {"pcmpeqb xmm0, [ecx]", "66 0F 74 01", 4, {{0x2000, 16, Rd}}},
        {"pshufd xmm0, [ecx], 1Bh", "66 0F 70 01 1B", 5, {{0x2000, 16, Rd}}},
        {"pshufb xmm0, [ecx]", "66 0F 38 00 01", 5, {{0x2000, 16, Rd}}},
        {"pextrw [ecx], xmm0, 1", "66 0F 3A 15 01 01", 6, {{0x2000, 2, Wr}}},
        {"stmxcsr [ecx]", "0F AE 19", 3, {{0x2000, 4, Wr}}},
        // Instructions that touch no memory they name, or none at all.
        {"lea eax, [ecx+8]", "8D 41 08", 3, {}},
        {"mov eax, ecx", "89 C8", 2, {}},
        {"add eax, 1 (register form of a group)", "83 C0 01", 3, {}},
        {"fadd st, st(1)", "D8 C1", 2, {}},
        {"ret", "C3", 1, {}},
        {"rep ret", "F3 C3", 2, {}},
        {"call rel32", "E8 00 10 00 00", 5, {}},
        {"enter 10h, 0", "C8 10 00 00", 4, {}},
        {"ud2", "0F 0B", 2, {}},
        {"prefetchnta [ecx]", "0F 18 01", 3, {}},
        {"nop dword [eax+eax]", "0F 1F 44 00 00", 5, {}},
        {"endbr32", "F3 0F 1E FB", 4, {}},
    };
    // One register set serves every row, so each expected address in the table is computed from
    // the values Registers() gives.
    const InstructionRegisters registers = Registers();
    for (const Known& c : cases) {
        // Labels every failure inside this iteration with the instruction's text, since all rows
        // share one test.
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
        DecodedInstruction decoded;
        // ASSERT returns from the whole test, so the first instruction the decoder refuses stops
        // the remaining rows from being checked.
        ASSERT_TRUE(DecodeMemoryAccesses(bytes.data(), bytes.size(), registers, decoded)) << "not decoded";
        EXPECT_EQ(c.length, decoded.length) << Describe(decoded);
        // Checked as an assertion before the loop, so the loop indexes c.accesses only when both
        // lists have the same length. The order matters too: movsd must list the ESI read before
        // the EDI write.
        ASSERT_EQ(c.accesses.size(), decoded.count) << Describe(decoded);
        for (std::uint32_t i = 0; i < decoded.count; ++i) {
            EXPECT_EQ(c.accesses[i].address, decoded.accesses[i].address) << Describe(decoded);
            EXPECT_EQ(c.accesses[i].size, decoded.accesses[i].size) << Describe(decoded);
            EXPECT_EQ(c.accesses[i].kind, decoded.accesses[i].kind) << Describe(decoded);
        }
    }
}

TEST(MemoryOperandDecoder, ARepeatedStringInstructionWithACountOfZeroTouchesNothing)
{
    InstructionRegisters registers = Registers();
    // general[1] is ECX, the repeat count. With a count of zero a repeated instruction runs no
    // iteration, so it must still decode (return true) while listing no access.
    registers.general[1] = 0;
    const std::uint8_t repMovsd[] = {0xF3, 0xA5};
    DecodedInstruction decoded;
    ASSERT_TRUE(DecodeMemoryAccesses(repMovsd, sizeof(repMovsd), registers, decoded));
    EXPECT_EQ(0u, decoded.count);
    // Without the repeat prefix the count does not matter.
    ASSERT_TRUE(DecodeMemoryAccesses(repMovsd + 1, 1, registers, decoded));
    EXPECT_EQ(2u, decoded.count);
}

TEST(MemoryOperandDecoder, RefusesWhatItCannotNameInsteadOfGuessing)
{
    // Each row gives the bytes and, in what, the reason the decoder must answer false.
    const struct
    {
        const char* what;
        const char* bytes;
    } cases[] = {
        {"16-bit addressing", "67 8B 00"},
        {"the GS segment", "65 A1 00 00 00 00"},
        {"a system instruction (lgdt)", "0F 01 10"},
        {"an undefined group member (FF /7)", "FF 78 04"},
        {"an undefined x87 memory form (D9 /1)", "D9 09"},
        {"in/out string instructions", "6C"},
        {"a ModRM byte cut off", "8B"},
        {"a displacement cut off", "8B 81 00 10"},
        {"an immediate cut off", "C7 41 0C 05 00"},
        {"a SIB byte cut off", "8B 04"},
        {"more than 15 bytes", "66 66 66 66 66 66 66 66 66 66 66 66 66 66 8B 01"},
        {"prefixes only", "F0 66"},
    };
    // Worked refusals: "8B 81 00 10" has ModRM mod 10, which needs a four-byte displacement, but
    // only two bytes follow. "8B 04" needs a SIB byte that is not there. Fourteen 66 prefixes plus
    // 8B 01 make 16 bytes, over x86's 15-byte limit.
    const InstructionRegisters registers = Registers();
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
        DecodedInstruction decoded;
        // Only the return value is checked; Describe is there so that a wrong acceptance prints
        // what the decoder claimed.
        EXPECT_FALSE(DecodeMemoryAccesses(bytes.data(), bytes.size(), registers, decoded))
            << c.what << ": " << Describe(decoded);
    }
}
} // namespace
