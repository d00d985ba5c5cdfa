/*
 * Counts this process's open handles by asking the system for its table of every process's handles
 * and counting the entries owned by the current process id. The buffer starts at 64 KiB and
 * doubles while the system reports it too small.
 */
#include "open_handles.h"

#include <windows.h>
#include <winternl.h>

#include <vector>

namespace {

// The system-wide handle table as NtQuerySystemInformation gives it (information class 16).
struct handle_entry {
    ULONG owner;
    BYTE type;
    BYTE flags;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
};
struct handle_table {
    ULONG count;
    handle_entry entries[1];
};
constexpr ULONG kHandleInformation = 16;
const NTSTATUS kLengthMismatch = NTSTATUS(0xC0000004L);

} // namespace

namespace open_handles {

long count()
{
    using query_fn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    // The function is looked up once and kept in a static.
    static const auto query = reinterpret_cast<query_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return -1;
    // Every process's handles are listed; the table grows between two questions, so ask until it fits.
    std::vector<unsigned char> buffer(64 * 1024);
    NTSTATUS status;
    while ((status = query(kHandleInformation, buffer.data(), ULONG(buffer.size()), nullptr)) == kLengthMismatch) {
        // Gives up at 64 MiB, reached after ten doublings from 64 KiB.
        if (buffer.size() >= 64 * 1024 * 1024)
            return -1;
        buffer.resize(buffer.size() * 2);
    }
    if (!NT_SUCCESS(status))
        return -1;
    const auto* table = reinterpret_cast<const handle_table*>(buffer.data());
    // room caps the loop at the entries the buffer can hold, even if count claims more.
    const size_t room = (buffer.size() - offsetof(handle_table, entries)) / sizeof(handle_entry);
    const DWORD self = GetCurrentProcessId();
    long own = 0;
    for (ULONG i = 0; i < table->count && i < room; ++i)
        if (table->entries[i].owner == self)
            ++own;
    return own;
}

} // namespace open_handles
