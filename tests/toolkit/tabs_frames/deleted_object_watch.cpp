// The deleted-object watch (see the header): the watched pages, and the handler that recognises a
// touch of them on both roads a fault can take and reports it.
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

#include "tests/toolkit/tabs_frames/child_test_runner.h"
#include "tests/toolkit/tabs_frames/code_place_names.h"
#include "tests/toolkit/tabs_frames/memory_operand_decoder.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace deleted_watch
{
namespace
{
using code_places::Format;

// --- the watched pages -------------------------------------------------------------------------

struct Block
{
    BYTE* base;            // the pages, from VirtualAlloc
    std::size_t span;      // what the pages span
    const BYTE* object;    // where the object starts
    std::size_t size;      // the object's size
    const char* typeName;  // a type_info name, or null
    bool deleted;
};

// The object sits at the end of its pages: an access that runs past it meets the next page.
std::vector<Block>& Blocks()
{
    static std::vector<Block> blocks;
    return blocks;
}

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

Block* FindBlock(const void* address)
{
    const BYTE* p = static_cast<const BYTE*>(address);
    for (Block& block : Blocks())
        if (p >= block.base && p < block.base + block.span)
            return &block;
    return nullptr;
}

// The deleted block an access of size bytes at address reaches into, if any.
const Block* DeletedBlockReached(DWORD_PTR address, std::size_t size)
{
    for (const Block& block : Blocks()) {
        const DWORD_PTR base = reinterpret_cast<DWORD_PTR>(block.base);
        if (block.deleted && address < base + block.span && address + size > base)
            return &block;
    }
    return nullptr;
}

const BYTE kPattern = 0xA5;
// The exit code of a process that ended at a touch.
const DWORD kEndedAtTouch = 97;

// --- a touch -------------------------------------------------------------------------------------

// Z7_DELETED_WATCH_DECODE=1 sets an access violation's address aside and decodes the instruction,
// as a machine whose faults come without an address must: so both roads run on either machine.
bool DecodeEverywhere()
{
    static const bool decode = [] {
        wchar_t value[8] = {};
        return ::GetEnvironmentVariableW(L"Z7_DELETED_WATCH_DECODE", value, 8) == 1 && value[0] == L'1';
    }();
    return decode;
}

struct Touch
{
    const Block* block = nullptr;
    DWORD_PTR address = 0;
    const char* access = "read";
    std::string seenAs;
};

const char* AccessText(MemoryAccessKind kind)
{
    return kind == MemoryAccessKind::Write ? "written" : kind == MemoryAccessKind::ReadWrite ? "read and written" : "read";
}

// How many bytes from address on may be read, up to most.
std::size_t ReadableBytes(const BYTE* address, std::size_t most)
{
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    std::size_t available = 0;
    while (available < most) {
        MEMORY_BASIC_INFORMATION info = {};
        if (!::VirtualQuery(address + available, &info, sizeof(info)) || info.State != MEM_COMMIT ||
            !(info.Protect & readable) || (info.Protect & PAGE_GUARD))
            break;
        available = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize - address;
    }
    return available < most ? available : most;
}

// The touch the faulting instruction made, from its bytes and the registers it faulted with.
bool DecodedTouch(const CONTEXT& context, Touch& touch)
{
    const BYTE* code = reinterpret_cast<const BYTE*>(context.Eip);
    if (const Block* block = DeletedBlockReached(context.Eip, 1)) {
        touch.block = block;
        touch.address = context.Eip;
        touch.access = "executed";
        return true;
    }
    BYTE bytes[15] = {};
    const std::size_t available = ReadableBytes(code, sizeof(bytes));
    std::memcpy(bytes, code, available);
    InstructionRegisters registers = {};
    const DWORD general[8] = {context.Eax, context.Ecx, context.Edx, context.Ebx,
                              context.Esp, context.Ebp, context.Esi, context.Edi};
    std::memcpy(registers.general, general, sizeof(general));
    // The handler runs on the faulting thread: FS points at its TEB.
    registers.fsBase = static_cast<std::uint32_t>(reinterpret_cast<DWORD_PTR>(::NtCurrentTeb()));
    registers.directionDown = (context.EFlags & 0x400) != 0;
    DecodedInstruction decoded;
    if (!DecodeMemoryAccesses(bytes, available, registers, decoded))
        return false;
    for (std::uint32_t i = 0; i < decoded.count; ++i) {
        const MemoryAccess& access = decoded.accesses[i];
        if (const Block* block = DeletedBlockReached(access.address, access.size)) {
            touch.block = block;
            const DWORD_PTR base = reinterpret_cast<DWORD_PTR>(block->base);
            touch.address = access.address < base ? base : access.address;
            touch.access = AccessText(access.kind);
            return true;
        }
    }
    return false;
}

std::string DescribeTouch(const Touch& touch, const CONTEXT& context)
{
    const Block& block = *touch.block;
    const std::string type = block.typeName ? code_places::Demangled(block.typeName) : std::string("object of unknown type");
    const DWORD_PTR object = reinterpret_cast<DWORD_PTR>(block.object);
    std::string text;
    if (touch.address >= object && touch.address < object + block.size)
        text = Format("a deleted %s (%lu bytes at 0x%08lx) was %s at offset +0x%lx\n", type.c_str(),
                      static_cast<unsigned long>(block.size), static_cast<unsigned long>(object), touch.access,
                      static_cast<unsigned long>(touch.address - object));
    else
        text = Format("the pages of a deleted %s (%lu bytes at 0x%08lx) were %s at 0x%08lx\n", type.c_str(),
                      static_cast<unsigned long>(block.size), static_cast<unsigned long>(object), touch.access,
                      static_cast<unsigned long>(touch.address));
    text += "  by the instruction at " + code_places::NameCodeAddress(context.Eip) + "\n";
    for (DWORD_PTR caller : code_places::CallersOf(context, 10))
        text += "  called from " + code_places::NameCodeAddress(caller - 1) + "\n";
    text += "  seen as " + touch.seenAs + "\n";
    return text;
}

// First in line, before any frame-based handler of the code under test could take the fault.
LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    const CONTEXT& context = *info->ContextRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION && record.ExceptionCode != EXCEPTION_ILLEGAL_INSTRUCTION)
        return EXCEPTION_CONTINUE_SEARCH;
    // No lock: the fault may come from a thread that holds it; blocks only grow while tests run.
    Touch touch;
    const bool addressGiven = record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2;
    if (addressGiven && !DecodeEverywhere()) {
        touch.address = record.ExceptionInformation[1];
        touch.block = DeletedBlockReached(touch.address, 1);
        const ULONG_PTR kind = record.ExceptionInformation[0];
        touch.access = kind == 1 ? "written" : kind == 8 ? "executed" : "read";
        touch.seenAs = Format("an access violation at 0x%08lx", static_cast<unsigned long>(touch.address));
    } else if (DecodedTouch(context, touch)) {
        touch.seenAs = addressGiven ? "an access violation whose address was set aside (Z7_DELETED_WATCH_DECODE=1); "
                                      "the address was decoded from the instruction"
                                    : Format("exception 0x%08lx, which carries no address; the address was decoded "
                                             "from the instruction",
                                             static_cast<unsigned long>(record.ExceptionCode));
    }
    if (!touch.block)
        return EXCEPTION_CONTINUE_SEARCH;
    child_test_runner::EndProcessAfterFailure("touch", "touched after its deletion: " + DescribeTouch(touch, context),
                                              kEndedAtTouch);
}

void InstallHandler()
{
    static PVOID handler = ::AddVectoredExceptionHandler(1, &OnException);
    (void)handler;
}
} // namespace

void* Allocate(std::size_t size, const char* typeName)
{
    InstallHandler();
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t span = (size + page - 1) / page * page;
    BYTE* base = static_cast<BYTE*>(::VirtualAlloc(nullptr, span ? span : page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base)
        throw std::bad_alloc();
    // Aligned for any member: the end of the object is at most 7 bytes before the pages' end.
    BYTE* object = base + ((span - size) & ~static_cast<std::size_t>(7));
    std::lock_guard<std::mutex> guard(Lock());
    Blocks().push_back({base, span ? span : page, object, size, typeName, false});
    return object;
}

void* Allocate(std::size_t size)
{
    return Allocate(size, nullptr);
}

void Release(void* object) noexcept
{
    if (!object)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    Block* block = FindBlock(object);
    if (!block)
        return;
    std::memset(block->base, kPattern, block->span);
    block->deleted = true;
    DWORD old = 0;
    ::VirtualProtect(block->base, block->span, PAGE_NOACCESS, &old);
}

bool IsDeleted(const void* object)
{
    std::lock_guard<std::mutex> guard(Lock());
    const Block* block = FindBlock(object);
    return block && block->deleted;
}

void ForgetAll()
{
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<Block> live;
    for (const Block& block : Blocks()) {
        if (block.deleted)
            ::VirtualFree(block.base, 0, MEM_RELEASE);
        else
            live.push_back(block);
    }
    Blocks().swap(live);
}
} // namespace deleted_watch
