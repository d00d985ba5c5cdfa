#pragma once
// Exceptions of the framework (thrown by value, caught by reference), assertions and crash dumps.
#include "Z7Foundation/Z7String.h"

#include <windows.h>

namespace Quelt {

class Z7Exception : public Z7Object {
public:
    Z7Exception(const Z7String& message = Z7String(), int32_t code = 0, const void* details = nullptr);
    Z7Exception(const Z7Exception& other) = default;
    Z7Exception& operator=(const Z7Exception& other) = default;
    ~Z7Exception() override;

    const Z7String& message() const { return m_message; }
    int32_t code() const { return m_code; }
    const void* details() const { return m_details; }

    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;
    Z7String toString() const override;

protected:
    Z7String m_message;
    int32_t m_code;
    const void* m_details;
};

struct Z7Range {
    int32_t min;
    int32_t max;
    int32_t value;
};

class Z7RangeException : public Z7Exception {
public:
    Z7RangeException(const Z7String& message, const Z7Range& range);
    Z7RangeException(const Z7RangeException& other);
    Z7RangeException& operator=(const Z7RangeException& other);
    ~Z7RangeException() override;

    const Z7Range& range() const { return m_range; }
    Z7String toString() const override;

private:
    Z7Range m_range;
};

class Z7BadAllocException : public Z7Exception {
public:
    Z7BadAllocException(const Z7String& message, uint32_t allocSize);
    Z7BadAllocException(const Z7BadAllocException& other);
    Z7BadAllocException& operator=(const Z7BadAllocException& other);
    ~Z7BadAllocException() override;

    uint32_t allocSize() const { return m_allocSize; }
    Z7String toString() const override;

private:
    uint32_t m_allocSize;
};

class Z7BadCastException : public Z7Exception {
public:
    Z7BadCastException(const Z7String& message, int32_t code = 0, const void* details = nullptr);
    ~Z7BadCastException() override;
    Z7String toString() const override;
};

// Assertion handler: (expression, message, function, file path, line). The default reports to
// the debugger output, writes a dump beside the program and aborts.
typedef void (*Z7AssertHandler)(const Z7String& expression, const Z7String& message,
                                const Z7String& function, const Z7String& file, int line);
Z7AssertHandler* z7AssertHandlerSlot();
void z7DefaultAssertHandler(const Z7String& expression, const Z7String& message,
                            const Z7String& function, const Z7String& file, int line);

// Writes a minidump beside the program, named after the (made safe) name. Fault dumps (with
// exception information) are limited to four per thread. Always returns 1.
int writeFaultDump(EXCEPTION_POINTERS* exceptionInfo, const Z7String& name);
// Replaces the characters that cannot appear in a file name by "_".
Z7String safeDumpName(const Z7String& name);
// The serial number the next dump attempt will take (for tests and diagnostics).
uint32_t nextDumpSerial();
// The full file name a dump would get (exposed for tests and diagnostics).
Z7String dumpFileName(const Z7String& programPath, const Z7String& safeName, uint32_t serial);

} // namespace Quelt

#define Z7ASSERT(expression, message, function, file, line)                                    \
    (*::Quelt::z7AssertHandlerSlot())(::Quelt::Z7String(expression), ::Quelt::Z7String(message), \
                                      ::Quelt::Z7String(function), ::Quelt::Z7String(file), (line))

// Checks a condition and reports it through the assertion handler when it does not hold.
#define Z7VERIFY(condition, message)                                                           \
    do {                                                                                         \
        if (!(condition))                                                                        \
            Z7ASSERT(L## #condition, message, __FUNCTION__, __FILE__, __LINE__);                 \
    } while (0)
