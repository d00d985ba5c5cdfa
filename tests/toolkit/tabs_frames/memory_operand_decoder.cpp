// The instruction rules as tables (one row per opcode or opcode range, first match wins) and the
// few lines that walk prefixes, ModRM, SIB and displacements to an effective address.
#include "tests/toolkit/tabs_frames/memory_operand_decoder.h"

namespace deleted_watch
{
namespace
{
enum Access : std::uint8_t
{
    None,  // the operand names memory but nothing is accessed (lea, prefetch, hint nops)
    R,
    W,
    RW,
};

// Operand sizes are bytes, or one of these two.
const std::uint16_t kV = 0xFFFF;    // 4, or 2 under the operand-size prefix
const std::uint16_t kFar = 0xFFFE;  // a far pointer: an offset of kV bytes and a 2-byte selector

enum Immediate : std::uint8_t
{
    NoImm,
    Ib,
    Iw,
    Iz,    // 4, or 2 under the operand-size prefix
    IwIb,  // enter
    IzIw,  // a far address
};

enum Shape : std::uint8_t
{
    Plain,          // no memory operand
    ModRm,          // a ModRM operand
    Group,          // a ModRM operand whose reg field picks the rule (kGroups)
    BitOffset,      // bt/bts/btr/btc Ev,Gv: the bit offset in the register moves the address
    Moffs,          // an absolute 4-byte address
    StringRead,     // lods: [ESI]
    StringWrite,    // stos: [EDI]
    StringScan,     // scas: [EDI]
    StringMove,     // movs: [ESI] read, [EDI] written
    StringCompare,  // cmps: [ESI] and [EDI] read
    Xlat,           // [EBX + AL]
};

struct Rule
{
    Shape shape;
    Access access;
    Access accessF3;         // the access under an F3 prefix (movq xmm, m64 at 0F 7E reads)
    Immediate immediate;
    std::uint8_t group;
    std::uint16_t size[4];   // by the prefix that picks an SSE form: none, 66, F3, F2
};

constexpr Rule P(Immediate immediate = NoImm)
{
    return {Plain, None, None, immediate, 0, {0, 0, 0, 0}};
}
constexpr Rule M(Access access, std::uint16_t size, Immediate immediate = NoImm)
{
    return {ModRm, access, access, immediate, 0, {size, size, size, size}};
}
constexpr Rule Sse(Access access, std::uint16_t none, std::uint16_t p66, std::uint16_t f3, std::uint16_t f2,
                   Immediate immediate = NoImm)
{
    return {ModRm, access, access, immediate, 0, {none, p66, f3, f2}};
}
constexpr Rule G(std::uint8_t group)
{
    return {Group, None, None, NoImm, group, {0, 0, 0, 0}};
}
constexpr Rule S(Shape shape, Access access, std::uint16_t size)
{
    return {shape, access, access, NoImm, 0, {size, size, size, size}};
}

// Opcodes: 0x00-0xFF one byte, 0x0Fxx two bytes, 0x0F38xx and 0x0F3Axx three bytes.
struct Row
{
    std::uint32_t first;
    std::uint32_t last;
    Rule rule;
};

const Row kRows[] = {
    // The arithmetic blocks: op Eb,Gb / Ev,Gv / Gb,Eb / Gv,Ev / AL,Ib / eAX,Iz (CMP only reads).
    {0x00, 0x00, M(RW, 1)}, {0x01, 0x01, M(RW, kV)}, {0x02, 0x02, M(R, 1)}, {0x03, 0x03, M(R, kV)},
    {0x04, 0x04, P(Ib)}, {0x05, 0x05, P(Iz)}, {0x06, 0x07, P()},
    {0x08, 0x08, M(RW, 1)}, {0x09, 0x09, M(RW, kV)}, {0x0A, 0x0A, M(R, 1)}, {0x0B, 0x0B, M(R, kV)},
    {0x0C, 0x0C, P(Ib)}, {0x0D, 0x0D, P(Iz)}, {0x0E, 0x0E, P()},
    {0x10, 0x10, M(RW, 1)}, {0x11, 0x11, M(RW, kV)}, {0x12, 0x12, M(R, 1)}, {0x13, 0x13, M(R, kV)},
    {0x14, 0x14, P(Ib)}, {0x15, 0x15, P(Iz)}, {0x16, 0x17, P()},
    {0x18, 0x18, M(RW, 1)}, {0x19, 0x19, M(RW, kV)}, {0x1A, 0x1A, M(R, 1)}, {0x1B, 0x1B, M(R, kV)},
    {0x1C, 0x1C, P(Ib)}, {0x1D, 0x1D, P(Iz)}, {0x1E, 0x1F, P()},
    {0x20, 0x20, M(RW, 1)}, {0x21, 0x21, M(RW, kV)}, {0x22, 0x22, M(R, 1)}, {0x23, 0x23, M(R, kV)},
    {0x24, 0x24, P(Ib)}, {0x25, 0x25, P(Iz)}, {0x27, 0x27, P()},
    {0x28, 0x28, M(RW, 1)}, {0x29, 0x29, M(RW, kV)}, {0x2A, 0x2A, M(R, 1)}, {0x2B, 0x2B, M(R, kV)},
    {0x2C, 0x2C, P(Ib)}, {0x2D, 0x2D, P(Iz)}, {0x2F, 0x2F, P()},
    {0x30, 0x30, M(RW, 1)}, {0x31, 0x31, M(RW, kV)}, {0x32, 0x32, M(R, 1)}, {0x33, 0x33, M(R, kV)},
    {0x34, 0x34, P(Ib)}, {0x35, 0x35, P(Iz)}, {0x37, 0x37, P()},
    {0x38, 0x38, M(R, 1)}, {0x39, 0x39, M(R, kV)}, {0x3A, 0x3A, M(R, 1)}, {0x3B, 0x3B, M(R, kV)},
    {0x3C, 0x3C, P(Ib)}, {0x3D, 0x3D, P(Iz)}, {0x3F, 0x3F, P()},
    // inc, dec, push and pop of registers, pusha, popa.
    {0x40, 0x61, P()},
    {0x62, 0x62, M(R, 8)},                        // bound
    {0x63, 0x63, M(RW, 2)},                       // arpl
    {0x68, 0x68, P(Iz)}, {0x69, 0x69, M(R, kV, Iz)}, {0x6A, 0x6A, P(Ib)}, {0x6B, 0x6B, M(R, kV, Ib)},
    {0x70, 0x7F, P(Ib)},                          // jcc rel8
    {0x80, 0x80, G(1)}, {0x81, 0x81, G(2)}, {0x82, 0x82, G(1)}, {0x83, 0x83, G(3)},
    {0x84, 0x84, M(R, 1)}, {0x85, 0x85, M(R, kV)},             // test
    {0x86, 0x86, M(RW, 1)}, {0x87, 0x87, M(RW, kV)},           // xchg
    {0x88, 0x88, M(W, 1)}, {0x89, 0x89, M(W, kV)},             // mov to memory
    {0x8A, 0x8A, M(R, 1)}, {0x8B, 0x8B, M(R, kV)},             // mov from memory
    {0x8C, 0x8C, M(W, 2)},                        // mov Ew,Sreg
    {0x8D, 0x8D, M(None, 0)},                     // lea
    {0x8E, 0x8E, M(R, 2)},                        // mov Sreg,Ew
    {0x8F, 0x8F, G(12)},                          // pop Ev
    {0x90, 0x99, P()}, {0x9A, 0x9A, P(IzIw)}, {0x9B, 0x9F, P()},
    {0xA0, 0xA0, S(Moffs, R, 1)}, {0xA1, 0xA1, S(Moffs, R, kV)},
    {0xA2, 0xA2, S(Moffs, W, 1)}, {0xA3, 0xA3, S(Moffs, W, kV)},
    {0xA4, 0xA4, S(StringMove, R, 1)}, {0xA5, 0xA5, S(StringMove, R, kV)},
    {0xA6, 0xA6, S(StringCompare, R, 1)}, {0xA7, 0xA7, S(StringCompare, R, kV)},
    {0xA8, 0xA8, P(Ib)}, {0xA9, 0xA9, P(Iz)},
    {0xAA, 0xAA, S(StringWrite, W, 1)}, {0xAB, 0xAB, S(StringWrite, W, kV)},
    {0xAC, 0xAC, S(StringRead, R, 1)}, {0xAD, 0xAD, S(StringRead, R, kV)},
    {0xAE, 0xAE, S(StringScan, R, 1)}, {0xAF, 0xAF, S(StringScan, R, kV)},
    {0xB0, 0xB7, P(Ib)}, {0xB8, 0xBF, P(Iz)},
    {0xC0, 0xC0, G(4)}, {0xC1, 0xC1, G(5)}, {0xC2, 0xC2, P(Iw)}, {0xC3, 0xC3, P()},
    {0xC4, 0xC5, M(R, kFar)},                     // les, lds
    {0xC6, 0xC6, G(13)}, {0xC7, 0xC7, G(14)},     // mov Eb,Ib / Ev,Iz
    {0xC8, 0xC8, P(IwIb)}, {0xC9, 0xC9, P()}, {0xCA, 0xCA, P(Iw)}, {0xCB, 0xCC, P()}, {0xCD, 0xCD, P(Ib)},
    {0xCE, 0xCF, P()},
    {0xD0, 0xD0, G(6)}, {0xD1, 0xD1, G(7)}, {0xD2, 0xD2, G(6)}, {0xD3, 0xD3, G(7)},   // shifts by 1 and CL
    {0xD4, 0xD5, P(Ib)}, {0xD6, 0xD6, P()},
    {0xD7, 0xD7, S(Xlat, R, 1)},
    {0xD8, 0xD8, G(15)}, {0xD9, 0xD9, G(16)}, {0xDA, 0xDA, G(17)}, {0xDB, 0xDB, G(18)},   // x87
    {0xDC, 0xDC, G(19)}, {0xDD, 0xDD, G(20)}, {0xDE, 0xDE, G(21)}, {0xDF, 0xDF, G(22)},
    {0xE0, 0xE7, P(Ib)}, {0xE8, 0xE9, P(Iz)}, {0xEA, 0xEA, P(IzIw)}, {0xEB, 0xEB, P(Ib)}, {0xEC, 0xEF, P()},
    {0xF1, 0xF1, P()}, {0xF4, 0xF5, P()},
    {0xF6, 0xF6, G(8)}, {0xF7, 0xF7, G(9)},
    {0xF8, 0xFD, P()},
    {0xFE, 0xFE, G(10)}, {0xFF, 0xFF, G(11)},

    // The 0F map.
    {0x0F0B, 0x0F0B, P()},                                      // ud2: a real illegal instruction
    {0x0F0D, 0x0F0D, M(None, 0)},                               // prefetchw
    {0x0F10, 0x0F10, Sse(R, 16, 16, 4, 8)}, {0x0F11, 0x0F11, Sse(W, 16, 16, 4, 8)},   // movups/ss/upd/sd
    {0x0F12, 0x0F12, Sse(R, 8, 8, 16, 8)}, {0x0F13, 0x0F13, Sse(W, 8, 8, 8, 8)},      // movlps/lpd, movsldup
    {0x0F14, 0x0F15, Sse(R, 16, 16, 16, 16)},                   // unpcklps/hps
    {0x0F16, 0x0F16, Sse(R, 8, 8, 16, 8)}, {0x0F17, 0x0F17, Sse(W, 8, 8, 8, 8)},      // movhps/hpd, movshdup
    {0x0F18, 0x0F18, G(26)},                                    // prefetch
    {0x0F19, 0x0F1F, M(None, 0)},                               // hint nops
    {0x0F28, 0x0F28, Sse(R, 16, 16, 16, 16)}, {0x0F29, 0x0F29, Sse(W, 16, 16, 16, 16)},   // movaps/apd
    {0x0F2A, 0x0F2A, Sse(R, 8, 8, 4, 4)},                       // cvtpi2ps, cvtsi2ss/sd
    {0x0F2B, 0x0F2B, Sse(W, 16, 16, 16, 16)},                   // movntps
    {0x0F2C, 0x0F2D, Sse(R, 8, 16, 4, 8)},                      // cvt(t)ps2pi, cvt(t)ss2si/sd2si
    {0x0F2E, 0x0F2F, Sse(R, 4, 8, 4, 8)},                       // (u)comiss/sd
    {0x0F31, 0x0F31, P()},                                      // rdtsc
    {0x0F3800, 0x0F38FF, Sse(R, 8, 16, 16, 16)},                // SSSE3/SSE4 without immediates
    {0x0F3A14, 0x0F3A14, Sse(W, 1, 1, 1, 1, Ib)},               // pextrb
    {0x0F3A15, 0x0F3A15, Sse(W, 2, 2, 2, 2, Ib)},               // pextrw
    {0x0F3A16, 0x0F3A17, Sse(W, 4, 4, 4, 4, Ib)},               // pextrd, extractps
    {0x0F3A00, 0x0F3AFF, Sse(R, 8, 16, 16, 16, Ib)},            // SSSE3/SSE4 with an immediate
    {0x0F40, 0x0F4F, M(R, kV)},                                 // cmovcc reads even when it moves nothing
    {0x0F50, 0x0F50, M(None, 0)},                               // movmskps: registers only
    {0x0F51, 0x0F59, Sse(R, 16, 16, 4, 8)},                     // sqrt, rsqrt, rcp, and, andn, or, xor, add, mul
    {0x0F5A, 0x0F5A, Sse(R, 8, 16, 4, 8)},                      // cvtps2pd, cvtpd2ps, cvtss2sd, cvtsd2ss
    {0x0F5B, 0x0F5B, Sse(R, 16, 16, 16, 16)},                   // cvtdq2ps, cvtps2dq
    {0x0F5C, 0x0F5F, Sse(R, 16, 16, 4, 8)},                     // sub, min, div, max
    {0x0F60, 0x0F6B, Sse(R, 8, 16, 16, 16)},                    // unpack, pack, compare (MMX: 8 bytes)
    {0x0F6C, 0x0F6D, Sse(R, 16, 16, 16, 16)},                   // punpckl/hqdq
    {0x0F6E, 0x0F6E, Sse(R, 4, 4, 4, 4)},                       // movd to a vector register
    {0x0F6F, 0x0F6F, Sse(R, 8, 16, 16, 16)},                    // movq, movdqa, movdqu
    {0x0F70, 0x0F70, Sse(R, 8, 16, 16, 16, Ib)},                // pshufw/d/hw/lw
    {0x0F71, 0x0F73, M(None, 0, Ib)},                           // shifts by an immediate: registers only
    {0x0F74, 0x0F76, Sse(R, 8, 16, 16, 16)},                    // pcmpeq
    {0x0F77, 0x0F77, P()},                                      // emms
    {0x0F7C, 0x0F7D, Sse(R, 16, 16, 16, 16)},                   // haddpd/ps, hsubpd/ps
    {0x0F7E, 0x0F7E, {ModRm, W, R, NoImm, 0, {4, 4, 8, 4}}},    // movd to memory; F3: movq xmm, m64
    {0x0F7F, 0x0F7F, Sse(W, 8, 16, 16, 16)},                    // movq, movdqa, movdqu to memory
    {0x0F80, 0x0F8F, P(Iz)},                                    // jcc rel32
    {0x0F90, 0x0F9F, M(W, 1)},                                  // setcc
    {0x0FA0, 0x0FA2, P()},                                      // push/pop fs, cpuid
    {0x0FA3, 0x0FA3, S(BitOffset, R, kV)},                      // bt
    {0x0FA4, 0x0FA4, M(RW, kV, Ib)}, {0x0FA5, 0x0FA5, M(RW, kV)},   // shld
    {0x0FA8, 0x0FA9, P()},                                      // push/pop gs
    {0x0FAB, 0x0FAB, S(BitOffset, RW, kV)},                     // bts
    {0x0FAC, 0x0FAC, M(RW, kV, Ib)}, {0x0FAD, 0x0FAD, M(RW, kV)},   // shrd
    {0x0FAE, 0x0FAE, G(23)},                                    // fxsave, fxrstor, ldmxcsr, stmxcsr, clflush
    {0x0FAF, 0x0FAF, M(R, kV)},                                 // imul
    {0x0FB0, 0x0FB0, M(RW, 1)}, {0x0FB1, 0x0FB1, M(RW, kV)},    // cmpxchg
    {0x0FB2, 0x0FB2, M(R, kFar)},                               // lss
    {0x0FB3, 0x0FB3, S(BitOffset, RW, kV)},                     // btr
    {0x0FB4, 0x0FB5, M(R, kFar)},                               // lfs, lgs
    {0x0FB6, 0x0FB6, M(R, 1)}, {0x0FB7, 0x0FB7, M(R, 2)},       // movzx
    {0x0FB8, 0x0FB8, M(R, kV)},                                 // popcnt
    {0x0FBA, 0x0FBA, G(24)},                                    // bt/bts/btr/btc Ev,Ib
    {0x0FBB, 0x0FBB, S(BitOffset, RW, kV)},                     // btc
    {0x0FBC, 0x0FBD, M(R, kV)},                                 // bsf, bsr, tzcnt, lzcnt
    {0x0FBE, 0x0FBE, M(R, 1)}, {0x0FBF, 0x0FBF, M(R, 2)},       // movsx
    {0x0FC0, 0x0FC0, M(RW, 1)}, {0x0FC1, 0x0FC1, M(RW, kV)},    // xadd
    {0x0FC2, 0x0FC2, Sse(R, 16, 16, 4, 8, Ib)},                 // cmpps/pd/ss/sd
    {0x0FC3, 0x0FC3, M(W, 4)},                                  // movnti
    {0x0FC4, 0x0FC4, M(R, 2, Ib)},                              // pinsrw
    {0x0FC5, 0x0FC5, M(None, 0, Ib)},                           // pextrw to a register
    {0x0FC6, 0x0FC6, Sse(R, 16, 16, 16, 16, Ib)},               // shufps/pd
    {0x0FC7, 0x0FC7, G(25)},                                    // cmpxchg8b
    {0x0FC8, 0x0FCF, P()},                                      // bswap
    {0x0FD0, 0x0FD0, Sse(R, 16, 16, 16, 16)},                   // addsubpd/ps
    {0x0FD1, 0x0FD5, Sse(R, 8, 16, 16, 16)},
    {0x0FD6, 0x0FD6, Sse(W, 8, 8, 8, 8)},                       // movq m64, xmm
    {0x0FD7, 0x0FD7, M(None, 0)},                               // pmovmskb: registers only
    {0x0FD8, 0x0FE5, Sse(R, 8, 16, 16, 16)},
    {0x0FE6, 0x0FE6, Sse(R, 16, 16, 8, 16)},                    // cvttpd2dq, cvtdq2pd, cvtpd2dq
    {0x0FE7, 0x0FE7, Sse(W, 8, 16, 16, 16)},                    // movntq, movntdq
    {0x0FE8, 0x0FEF, Sse(R, 8, 16, 16, 16)},
    {0x0FF0, 0x0FF0, Sse(R, 16, 16, 16, 16)},                   // lddqu
    {0x0FF1, 0x0FF6, Sse(R, 8, 16, 16, 16)},
    {0x0FF8, 0x0FFE, Sse(R, 8, 16, 16, 16)},
};

// What the reg field of a group's ModRM picks, for memory operands.
struct GroupRule
{
    bool valid;
    Access access;
    std::uint16_t size;
    Immediate immediate;
};

const GroupRule X = {false, None, 0, NoImm};

constexpr GroupRule g(Access access, std::uint16_t size, Immediate immediate = NoImm)
{
    return {true, access, size, immediate};
}

const GroupRule kGroups[][8] = {
    {X, X, X, X, X, X, X, X},
    // 1-3: add, or, adc, sbb, and, sub, xor, cmp with an immediate.
    {g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(R, 1, Ib)},
    {g(RW, kV, Iz), g(RW, kV, Iz), g(RW, kV, Iz), g(RW, kV, Iz), g(RW, kV, Iz), g(RW, kV, Iz), g(RW, kV, Iz),
     g(R, kV, Iz)},
    {g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib),
     g(R, kV, Ib)},
    // 4-7: rotates and shifts by an immediate, by 1 and by CL.
    {g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib), g(RW, 1, Ib)},
    {g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib),
     g(RW, kV, Ib)},
    {g(RW, 1), g(RW, 1), g(RW, 1), g(RW, 1), g(RW, 1), g(RW, 1), g(RW, 1), g(RW, 1)},
    {g(RW, kV), g(RW, kV), g(RW, kV), g(RW, kV), g(RW, kV), g(RW, kV), g(RW, kV), g(RW, kV)},
    // 8-9: test with an immediate, not, neg, mul, imul, div, idiv.
    {g(R, 1, Ib), g(R, 1, Ib), g(RW, 1), g(RW, 1), g(R, 1), g(R, 1), g(R, 1), g(R, 1)},
    {g(R, kV, Iz), g(R, kV, Iz), g(RW, kV), g(RW, kV), g(R, kV), g(R, kV), g(R, kV), g(R, kV)},
    // 10: inc, dec of a byte. 11: inc, dec, call, call far, jmp, jmp far, push.
    {g(RW, 1), g(RW, 1), X, X, X, X, X, X},
    {g(RW, kV), g(RW, kV), g(R, kV), g(R, kFar), g(R, kV), g(R, kFar), g(R, kV), X},
    // 12: pop Ev. 13-14: mov with an immediate.
    {g(W, kV), X, X, X, X, X, X, X},
    {g(W, 1, Ib), X, X, X, X, X, X, X},
    {g(W, kV, Iz), X, X, X, X, X, X, X},
    // 15-22: x87, D8 to DF.
    {g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4)},          // float arithmetic
    {g(R, 4), X, g(W, 4), g(W, 4), g(R, 28), g(R, 2), g(W, 28), g(W, 2)},              // fld, fst(p), fldenv, fldcw, fnstenv, fnstcw
    {g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4), g(R, 4)},          // int32 arithmetic
    {g(R, 4), g(W, 4), g(W, 4), g(W, 4), X, g(R, 10), X, g(W, 10)},                    // fild, fisttp, fist(p), fld/fstp m80
    {g(R, 8), g(R, 8), g(R, 8), g(R, 8), g(R, 8), g(R, 8), g(R, 8), g(R, 8)},          // double arithmetic
    {g(R, 8), g(W, 8), g(W, 8), g(W, 8), g(R, 108), X, g(W, 108), g(W, 2)},            // fld, fisttp, fst(p), frstor, fnsave, fnstsw
    {g(R, 2), g(R, 2), g(R, 2), g(R, 2), g(R, 2), g(R, 2), g(R, 2), g(R, 2)},          // int16 arithmetic
    {g(R, 2), g(W, 2), g(W, 2), g(W, 2), g(R, 10), g(R, 8), g(W, 10), g(W, 8)},        // fild, fist(t)p, fbld, fild m64, fbstp, fistp m64
    // 23: fxsave, fxrstor, ldmxcsr, stmxcsr, clflush.
    {g(W, 512), g(R, 512), g(R, 4), g(W, 4), X, X, X, g(R, 1)},
    // 24: bt, bts, btr, btc with an immediate (the bit stays inside the operand).
    {X, X, X, X, g(R, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib), g(RW, kV, Ib)},
    // 25: cmpxchg8b.
    {X, g(RW, 8), X, X, X, X, X, X},
    // 26: prefetches touch nothing that could fault.
    {g(None, 0), g(None, 0), g(None, 0), g(None, 0), g(None, 0), g(None, 0), g(None, 0), g(None, 0)},
};

const Rule* FindRule(std::uint32_t opcode)
{
    for (const Row& row : kRows)
        if (opcode >= row.first && opcode <= row.last)
            return &row.rule;
    return nullptr;
}

MemoryAccessKind KindOf(Access access)
{
    return access == W ? MemoryAccessKind::Write : access == RW ? MemoryAccessKind::ReadWrite : MemoryAccessKind::Read;
}

// The bytes of the instruction, read only as far as they were given.
class Cursor
{
public:
    Cursor(const std::uint8_t* code, std::size_t available) : m_code(code), m_available(available) {}

    bool Byte(std::uint8_t& value)
    {
        if (m_position >= m_available || m_position >= kLongestInstruction)
            return false;
        value = m_code[m_position++];
        return true;
    }
    bool Signed8(std::uint32_t& value)
    {
        std::uint8_t byte = 0;
        if (!Byte(byte))
            return false;
        value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
        return true;
    }
    bool Word32(std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
        return true;
    }
    bool Skip(std::uint32_t count)
    {
        std::uint8_t ignored = 0;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!Byte(ignored))
                return false;
        return true;
    }
    std::uint32_t Position() const { return static_cast<std::uint32_t>(m_position); }

private:
    static const std::size_t kLongestInstruction = 15;
    const std::uint8_t* m_code;
    std::size_t m_available;
    std::size_t m_position = 0;
};

// The address a ModRM byte (mod != 3) names, with its SIB byte and displacement read.
bool EffectiveAddress(Cursor& cursor, std::uint8_t modrm, const InstructionRegisters& registers, std::uint32_t& address)
{
    const std::uint8_t mod = modrm >> 6;
    const std::uint8_t rm = modrm & 7;
    address = 0;
    if (rm == 4) {
        std::uint8_t sib = 0;
        if (!cursor.Byte(sib))
            return false;
        const std::uint8_t scale = sib >> 6;
        const std::uint8_t index = (sib >> 3) & 7;
        const std::uint8_t base = sib & 7;
        if (index != 4)
            address += registers.general[index] << scale;
        if (base == 5 && mod == 0) {
            std::uint32_t displacement = 0;
            if (!cursor.Word32(displacement))
                return false;
            address += displacement;
        } else {
            address += registers.general[base];
        }
    } else if (rm == 5 && mod == 0) {
        return cursor.Word32(address);
    } else {
        address = registers.general[rm];
    }
    std::uint32_t displacement = 0;
    if (mod == 1 && !cursor.Signed8(displacement))
        return false;
    if (mod == 2 && !cursor.Word32(displacement))
        return false;
    address += displacement;
    return true;
}

std::uint32_t ResolveSize(std::uint16_t size, bool operandSize16)
{
    if (size == kV)
        return operandSize16 ? 2 : 4;
    if (size == kFar)
        return operandSize16 ? 4 : 6;
    return size;
}

std::uint32_t ImmediateBytes(Immediate immediate, bool operandSize16)
{
    switch (immediate) {
    case NoImm:
        return 0;
    case Ib:
        return 1;
    case Iw:
        return 2;
    case Iz:
        return operandSize16 ? 2 : 4;
    case IwIb:
        return 3;
    case IzIw:
        return operandSize16 ? 4 : 6;
    }
    return 0;
}
} // namespace

bool DecodeMemoryAccesses(const std::uint8_t* code, std::size_t available, const InstructionRegisters& registers,
                          DecodedInstruction& decoded)
{
    decoded = DecodedInstruction{};
    Cursor cursor(code, available);

    // Prefixes. Only FS names a segment with a base of its own: the others are flat.
    bool operandSize16 = false;
    std::uint8_t repeat = 0;
    std::uint32_t segmentBase = 0;
    std::uint8_t byte = 0;
    for (;;) {
        if (!cursor.Byte(byte))
            return false;
        if (byte == 0xF0 || byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E)
            continue;
        if (byte == 0xF2 || byte == 0xF3)
            repeat = byte;
        else if (byte == 0x64)
            segmentBase = registers.fsBase;
        else if (byte == 0x66)
            operandSize16 = true;
        else if (byte == 0x65 || byte == 0x67)
            return false;  // GS (its base is not ours to know) and 16-bit addressing
        else
            break;
    }

    std::uint32_t opcode = byte;
    if (byte == 0x0F) {
        if (!cursor.Byte(byte))
            return false;
        opcode = 0x0F00 | byte;
        if (byte == 0x38 || byte == 0x3A) {
            const std::uint32_t map = opcode;
            if (!cursor.Byte(byte))
                return false;
            opcode = (map << 8) | byte;
        }
    }
    const Rule* rule = FindRule(opcode);
    if (!rule)
        return false;
    // The prefix that picks an SSE form: F2 or F3 over 66.
    const int form = repeat == 0xF3 ? 2 : repeat == 0xF2 ? 3 : operandSize16 ? 1 : 0;
    Access access = repeat == 0xF3 ? rule->accessF3 : rule->access;
    std::uint32_t size = ResolveSize(rule->size[form], operandSize16);
    Immediate immediate = rule->immediate;

    auto add = [&decoded](std::uint32_t address, std::uint32_t bytes, MemoryAccessKind kind) {
        decoded.accesses[decoded.count++] = {address, bytes, kind};
    };
    const std::uint32_t* general = registers.general;
    const std::uint32_t esi = general[6];
    const std::uint32_t edi = general[7];
    // A repeated string instruction with a count of zero touches nothing.
    const bool stringRuns = repeat == 0 || general[1] != 0;

    switch (rule->shape) {
    case Plain:
        break;
    case ModRm:
    case Group:
    case BitOffset: {
        std::uint8_t modrm = 0;
        if (!cursor.Byte(modrm))
            return false;
        const std::uint8_t reg = (modrm >> 3) & 7;
        const bool memory = (modrm >> 6) != 3;
        if (rule->shape == Group) {
            const GroupRule& sub = kGroups[rule->group][reg];
            if (memory && !sub.valid)
                return false;
            access = sub.access;
            size = ResolveSize(sub.size, operandSize16);
            immediate = sub.immediate;
        }
        if (!memory)
            break;
        std::uint32_t address = 0;
        if (!EffectiveAddress(cursor, modrm, registers, address))
            return false;
        address += segmentBase;
        if (rule->shape == BitOffset) {
            // The register's bit offset is signed and may reach far outside the operand.
            const std::int32_t bit = operandSize16 ? static_cast<std::int16_t>(general[reg] & 0xFFFF)
                                                   : static_cast<std::int32_t>(general[reg]);
            const std::int32_t bits = static_cast<std::int32_t>(size * 8);
            const std::int32_t unit = bit >= 0 ? bit / bits : -((-bit + bits - 1) / bits);
            address += static_cast<std::uint32_t>(unit * static_cast<std::int32_t>(size));
        }
        if (access != None)
            add(address, size, KindOf(access));
        break;
    }
    case Moffs: {
        std::uint32_t address = 0;
        if (!cursor.Word32(address))
            return false;
        add(address + segmentBase, size, KindOf(access));
        break;
    }
    case StringRead:
        if (stringRuns)
            add(esi + segmentBase, size, MemoryAccessKind::Read);
        break;
    case StringWrite:
        if (stringRuns)
            add(edi, size, MemoryAccessKind::Write);
        break;
    case StringScan:
        if (stringRuns)
            add(edi, size, MemoryAccessKind::Read);
        break;
    case StringMove:
        if (stringRuns) {
            add(esi + segmentBase, size, MemoryAccessKind::Read);
            add(edi, size, MemoryAccessKind::Write);
        }
        break;
    case StringCompare:
        if (stringRuns) {
            add(esi + segmentBase, size, MemoryAccessKind::Read);
            add(edi, size, MemoryAccessKind::Read);
        }
        break;
    case Xlat:
        add(general[3] + (general[0] & 0xFF) + segmentBase, 1, MemoryAccessKind::Read);
        break;
    }
    if (!cursor.Skip(ImmediateBytes(immediate, operandSize16)))
        return false;
    decoded.length = cursor.Position();
    return true;
}
} // namespace deleted_watch
