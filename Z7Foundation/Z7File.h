#pragma once
// Thin wrapper of a run-time library file descriptor for reading and writing whole files, and
// the unit-wise XOR that rebuilds texts stored scrambled.
#include "Z7Foundation/Z7String.h"

namespace Quelt {

class Z7File : public Z7Object {
public:
    enum Origin { Begin = 0, Current = 1, End = 2 };

    Z7File();
    Z7File(const Z7File&) = delete;
    Z7File& operator=(const Z7File&) = delete;
    ~Z7File() override;

    // Creates or truncates; write-only or read-write; others may read and write meanwhile.
    bool create(const Z7String& path, bool writeOnly);
    // Opens an existing file, read-only or read-write, shared for reading and writing.
    bool open(const Z7String& path, bool readWrite);
    int read(void* buffer, unsigned count);
    int write(const void* buffer, unsigned count);
    bool seek(int64_t offset, Origin origin);
    void close();

    int descriptor() const { return m_descriptor; }
    bool writeOnly() const { return m_writeOnly != 0; }

private:
    int32_t m_descriptor;
    uint8_t m_writeOnly;
};

// Each unit becomes unit XOR ((key1 XOR key2) mod 65536); a zero unit is stored after them, so
// the buffer must hold count + 1 units. Returns the buffer.
wchar_t* xorUnits(wchar_t* units, uint32_t count, uint32_t key1, uint32_t key2);

} // namespace Quelt
