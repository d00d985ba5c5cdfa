// The deleted-object watch (see the header): the watched pages, and the handler that recognises a
// touch of them on both roads a fault can take and reports it.
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

#include "tests/toolkit/tabs_frames/child_test_runner.h"
#include "tests/toolkit/tabs_frames/code_place_names.h"
#include "tests/toolkit/tabs_frames/memory_operand_decoder.h"

#include <windows.h>

#include <atomic>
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

// Guards the list. The exception handler takes it as well, on whatever thread faulted, and that
// may be a thread that holds it already: the lock knows its owner, so that the handler can tell
// instead of waiting for itself.
class BlockLock
{
public:
    void lock()
    {
        m_mutex.lock();
        m_owner.store(::GetCurrentThreadId());
    }
    void unlock()
    {
        m_owner.store(0);
        m_mutex.unlock();
    }
    bool HeldByThisThread() const { return m_owner.load() == ::GetCurrentThreadId(); }

private:
    std::mutex m_mutex;
    std::atomic<DWORD> m_owner{0};   // no thread has the id 0
};

BlockLock& Lock()
{
    static BlockLock lock;
    return lock;
}

// The list's readers below hold the lock.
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

// A place the faulting instruction reached: the memory it read or wrote, or its own address.
struct Reach
{
    DWORD_PTR address;
    std::size_t size;
    const char* access;
};

// What the report tells, copied out of the list under the lock: the list may move as soon as the
// lock is given back.
struct Touch
{
    bool found = false;
    Block block = {};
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

// The places the faulting instruction reached, from its bytes and the registers it faulted with:
// its own address first (code in a deleted block leaves nothing readable to decode), then the
// memory it reads or writes. At most 1 + the decoder's accesses.
std::size_t DecodedReaches(const CONTEXT& context, Reach* reaches)
{
    std::size_t count = 0;
    reaches[count++] = {context.Eip, 1, "executed"};
    const BYTE* code = reinterpret_cast<const BYTE*>(context.Eip);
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
        return count;
    for (std::uint32_t i = 0; i < decoded.count; ++i) {
        const MemoryAccess& access = decoded.accesses[i];
        reaches[count++] = {access.address, access.size, AccessText(access.kind)};
    }
    return count;
}

// The first reach into a deleted block, with that block copied out; holds the lock while it reads
// the list.
Touch FirstTouch(const Reach* reaches, std::size_t count)
{
    Touch touch;
    std::lock_guard<BlockLock> guard(Lock());
    for (std::size_t i = 0; i < count; ++i) {
        if (const Block* block = DeletedBlockReached(reaches[i].address, reaches[i].size)) {
            touch.found = true;
            touch.block = *block;
            const DWORD_PTR base = reinterpret_cast<DWORD_PTR>(block->base);
            touch.address = reaches[i].address < base ? base : reaches[i].address;
            touch.access = reaches[i].access;
            break;
        }
    }
    return touch;
}

std::string DescribeTouch(const Touch& touch, const CONTEXT& context)
{
    const Block& block = touch.block;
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
    // The lock is held only by the watch's own code, which touches deleted pages only to fill them
    // and no deleted object: a fault on a thread that holds it is no touch, and that thread would
    // wait for itself.
    if (Lock().HeldByThisThread())
        return EXCEPTION_CONTINUE_SEARCH;
    const bool addressGiven = record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2;
    const bool addressUsed = addressGiven && !DecodeEverywhere();
    Touch touch;
    if (addressUsed) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        const Reach reach = {record.ExceptionInformation[1], 1, kind == 1 ? "written" : kind == 8 ? "executed" : "read"};
        touch = FirstTouch(&reach, 1);
    } else {
        Reach reaches[1 + sizeof(DecodedInstruction::accesses) / sizeof(MemoryAccess)];
        touch = FirstTouch(reaches, DecodedReaches(context, reaches));
    }
    if (!touch.found)
        return EXCEPTION_CONTINUE_SEARCH;
    if (addressUsed)
        touch.seenAs = Format("an access violation at 0x%08lx", static_cast<unsigned long>(record.ExceptionInformation[1]));
    else if (addressGiven)
        touch.seenAs = "an access violation whose address was set aside (Z7_DELETED_WATCH_DECODE=1); the address was "
                       "decoded from the instruction";
    else
        touch.seenAs = Format("exception 0x%08lx, which carries no address; the address was decoded from the instruction",
                              static_cast<unsigned long>(record.ExceptionCode));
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
    std::lock_guard<BlockLock> guard(Lock());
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
    std::lock_guard<BlockLock> guard(Lock());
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
    std::lock_guard<BlockLock> guard(Lock());
    const Block* block = FindBlock(object);
    return block && block->deleted;
}

void ForgetAll()
{
    std::lock_guard<BlockLock> guard(Lock());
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
