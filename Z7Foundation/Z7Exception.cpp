/*
 * Implements the exception family, crash dump writing and the default assertion handler. An
 * exception carries a message, a code and an optional details pointer; the range and bad-alloc
 * subclasses point that pointer at their own member and keep it pointing there through copies.
 * Dumps load dbghelp from the system folder and are named from the program path, a sanitized name,
 * the current time and an atomic serial. The default assertion handler reports to the debugger,
 * writes a dump and aborts, and z7AssertHandlerSlot holds whichever handler is installed.
 */
#include "Z7Foundation/Z7Exception.h"

#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7Stream.h"
#include "Z7Foundation/Z7Time.h"
#include "platform/system_library.h"

#include <atomic>
#include <cstdlib>
#include <dbghelp.h>
#include <vector>

namespace Quelt {

// ---- exception family ----

Z7Exception::Z7Exception(const Z7String& message, int32_t code, const void* details)
    : m_message(message), m_code(code), m_details(details) {}

Z7Exception::~Z7Exception() {}

void Z7Exception::writeToArchive(Z7Archive& archive) const {
    // The message goes under key 1 as an object and the code under key 2; readFromArchive uses the
    // same keys, and details are not stored.
    archive.writeObject(1, m_message);
    archive.writeInt32(2, m_code);
}

void Z7Exception::readFromArchive(Z7Archive& archive) {
    archive.readObject(1, m_message);
    archive.readInt32(2, m_code);
}

void Z7Exception::writeToStream(Z7Stream& stream) const {
    // The message comes first, then the 32-bit code; readFromStream must read in this same order.
    m_message.writeToStream(stream);
    stream.write32(static_cast<uint32_t>(m_code));
}

void Z7Exception::readFromStream(Z7Stream& stream) {
    m_message.readFromStream(stream);
    m_code = static_cast<int32_t>(stream.read32());
}

Z7String Z7Exception::toString() const {
    Z7String text;
    // The details pointer is printed as hex, cut to 32 bits by the unsigned cast.
    text.format(L"\"%@\", %d, 0x%x", &m_message, m_code, static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_details)));
    return text;
}

Z7RangeException::Z7RangeException(const Z7String& message, const Z7Range& range)
    : Z7Exception(message, 0, nullptr), m_range(range) {
    // details points at this object's own range so toString can read it back.
    m_details = &m_range;
}

Z7RangeException::Z7RangeException(const Z7RangeException& other) : Z7Exception(other), m_range(other.m_range) {
    // The copy points at its own m_range, not the source's, so it stays valid after the source is
    // destroyed; a null details pointer stays null.
    m_details = other.m_details ? &m_range : nullptr;
}

Z7RangeException& Z7RangeException::operator=(const Z7RangeException& other) {
    Z7Exception::operator=(other);
    m_range = other.m_range;
    m_details = other.m_details ? &m_range : nullptr;
    return *this;
}

Z7RangeException::~Z7RangeException() {}

Z7String Z7RangeException::toString() const {
    if (!m_details)
        return Z7Exception::toString();
    const Z7Range* r = static_cast<const Z7Range*>(m_details);
    Z7String text;
    // Prints the value before its bounds, for example "msg", 12 in [0, 9].
    text.format(L"\"%@\", %d in [%d, %d]", &m_message, r->value, r->min, r->max);
    return text;
}

Z7BadAllocException::Z7BadAllocException(const Z7String& message, uint32_t allocSize)
    : Z7Exception(message, 0, nullptr), m_allocSize(allocSize) {
    // details points at this object's own size, as with the range exception.
    m_details = &m_allocSize;
}

Z7BadAllocException::Z7BadAllocException(const Z7BadAllocException& other)
    : Z7Exception(other), m_allocSize(other.m_allocSize) {
    m_details = other.m_details ? &m_allocSize : nullptr;
}

Z7BadAllocException& Z7BadAllocException::operator=(const Z7BadAllocException& other) {
    Z7Exception::operator=(other);
    m_allocSize = other.m_allocSize;
    m_details = other.m_details ? &m_allocSize : nullptr;
    return *this;
}

Z7BadAllocException::~Z7BadAllocException() {}

Z7String Z7BadAllocException::toString() const {
    if (!m_details)
        return Z7Exception::toString();
    Z7String text;
    text.format(L"\"%@\", allocSize=%u", &m_message, *static_cast<const uint32_t*>(m_details));
    return text;
}

Z7BadCastException::Z7BadCastException(const Z7String& message, int32_t code, const void* details)
    : Z7Exception(message, code, details) {}

Z7BadCastException::~Z7BadCastException() {}

Z7String Z7BadCastException::toString() const { return Z7Exception::toString(); }

// ---- dumps ----

namespace {

// Per-thread count of dumps taken with exception info.
thread_local int t_faultDumpCount = 0;
std::atomic<uint32_t> g_dumpSerial(0);

Z7String programPath() {
    std::vector<wchar_t> buffer(32767);
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result equal to the buffer size means the path was cut off, so truncation is treated like
    // failure.
    if (n == 0 || n >= buffer.size())
        return Z7String();
    return Z7String(buffer.data(), n);
}

} // namespace

// Returns the serial the next dump will use, without taking it.
uint32_t nextDumpSerial() { return g_dumpSerial.load(); }

Z7String safeDumpName(const Z7String& name) {
    Z7String safe(name);
    // Separators and other characters Windows forbids in file names are swapped for underscores,
    // so the name cannot point into another folder.
    static const wchar_t* const unsafe[] = {L"\\", L"/", L":", L"*", L"?", L"\"", L"<", L">", L"|"};
    for (const wchar_t* u : unsafe)
        safe.replace(u, L"_", true);
    return safe;
}

Z7String dumpFileName(const Z7String& path, const Z7String& safeName, uint32_t serial) {
    Z7Time now;
    Z7String name;
    // Date fields are zero-padded to 4 and 2 digits and the serial is appended, so serial 7 ends
    // the name with "_7.dmp".
    name.format(L"%@.%@.%04d%02d%02d%02d%02d%02d_%u.dmp", &path, &safeName, now.year(), now.month(), now.day(),
                now.hour(), now.minute(), now.second(), serial);
    return name;
}

static int writeDump(EXCEPTION_POINTERS* exceptionInfo, const Z7String& safeName) {
    if (exceptionInfo) {
        // Only dumps with exception info are counted and capped at 4 per thread; assertion dumps
        // pass null and are never limited.
        if (t_faultDumpCount >= 4)
            return 1;
        ++t_faultDumpCount;
    }
    // The programs run elevated from user-writable folders: the dump library comes from
    // System32 only, never from beside the program.
    HMODULE library = LoadSystemLibrary(L"dbghelp.dll");
    if (!library)
        return 1;
    // fetch_add gives every dump its own serial, even across threads.
    uint32_t serial = g_dumpSerial.fetch_add(1);
    Z7String fileName = dumpFileName(programPath(), safeName, serial);
    // The name is predictable and the folder may be writable by others: the dump is always a
    // new file, so a planted file or link of that name is neither replaced nor followed.
    HANDLE file = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FreeLibrary(library);
        return 1;
    }
    typedef BOOL(WINAPI * WriteDumpFunction)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                             PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);
    WriteDumpFunction writeDumpFunction =
        reinterpret_cast<WriteDumpFunction>(reinterpret_cast<void*>(GetProcAddress(library, "MiniDumpWriteDump")));
    if (writeDumpFunction) {
        MINIDUMP_EXCEPTION_INFORMATION info = {};
        info.ThreadId = GetCurrentThreadId();
        info.ExceptionPointers = exceptionInfo;
        info.ClientPointers = FALSE;
        // Exception information is passed only when present; otherwise the dump has no exception
        // record.
        writeDumpFunction(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal,
                          exceptionInfo ? &info : nullptr, nullptr, nullptr);
    }
    CloseHandle(file);
    FreeLibrary(library);
    // Returns 1 on every path, which an exception filter reads as EXCEPTION_EXECUTE_HANDLER.
    return 1;
}

int writeFaultDump(EXCEPTION_POINTERS* exceptionInfo, const Z7String& name) {
    return writeDump(exceptionInfo, safeDumpName(name));
}

// ---- assertions ----

void z7DefaultAssertHandler(const Z7String& expression, const Z7String& message, const Z7String& function,
                            const Z7String& file, int line) {
    // Keeps only the last path component, so "src/net/a.cpp" becomes "a.cpp"; a trailing separator
    // is skipped first, so "src/net/" becomes "net".
    Z7String component = file;
    uint32_t length = component.length();
    if (length > 0) {
        uint32_t end = length;
        uint32_t last = component.findLastOf(L"/\\", end - 1);
        if (last == length - 1 && length > 1) {
            end = length - 1;
            last = component.findLastOf(L"/\\", end - 1);
        }
        uint32_t begin = last == Z7String::npos ? 0 : last + 1;
        component = begin < end ? component.substring(begin, end - begin) : Z7String();
    }
    Z7String report;
    report.format(L"Z7ASSERT(%@, %@) - %@ (%@,%d)", &expression, &message, &function, &component, line);
    wchar_t buffer[1024];
    Z7String lineText = report;
    lineText.append(L"\n");
    // At most 1023 characters are copied so the buffer keeps room for the terminating zero.
    uint32_t n = lineText.length() < 1023 ? lineText.length() : 1023;
    wmemcpy(buffer, lineText.c_str(), n);
    buffer[n] = 0;
    OutputDebugStringW(buffer);
    // The report itself names the dump after sanitizing; no exception info is passed, so the
    // per-thread cap does not apply.
    writeFaultDump(nullptr, report);
    std::abort();
}

Z7AssertHandler* z7AssertHandlerSlot() {
    // The static is initialized on the first call, which C++11 makes thread-safe; returning its
    // address lets callers install another handler.
    static Z7AssertHandler slot = &z7DefaultAssertHandler;
    return &slot;
}

} // namespace Quelt
