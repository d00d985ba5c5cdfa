#pragma once
// Small helpers shared by the framework's tests.
#include "Z7Foundation/Z7Foundation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace z7test {

typedef std::vector<uint8_t> Bytes;

inline Bytes bytesOf(const Quelt::Z7MemoryStream& stream) {
    return Bytes(stream.buffer(), stream.buffer() + stream.size());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes zeros(size_t n) { return Bytes(n, 0); }

// The item header of the archive format: key, type, next, size (little-endian).
inline Bytes itemHeader(uint8_t key, uint8_t type, uint32_t next, uint32_t size) {
    return Bytes{key,
                 type,
                 uint8_t(next),
                 uint8_t(next >> 8),
                 uint8_t(next >> 16),
                 uint8_t(next >> 24),
                 uint8_t(size),
                 uint8_t(size >> 8),
                 uint8_t(size >> 16),
                 uint8_t(size >> 24)};
}

inline std::wstring w(const Quelt::Z7String& s) { return s.str(); }

// Folder of the test program; dumps are written beside it.
std::wstring programFolder();
std::wstring programFileName();
// Names of files in the program's folder that start with prefix and end with suffix.
std::vector<std::wstring> filesBesideProgram(const std::wstring& prefix, const std::wstring& suffix);
void deleteFilesBesideProgram(const std::wstring& prefix, const std::wstring& suffix);

// Keeps the system's dump library loaded while a test writes several dumps. Wine's dump
// library now and then takes the whole process down when it is loaded and unloaded for dump
// after dump; the writer itself still loads and unloads it for each dump.
class DumpLibraryPin {
public:
    DumpLibraryPin();
    ~DumpLibraryPin();
    DumpLibraryPin(const DumpLibraryPin&) = delete;
    DumpLibraryPin& operator=(const DumpLibraryPin&) = delete;

private:
    void* m_module;
};

} // namespace z7test
