/*
 * Wraps a C run-time file descriptor. create and open store the descriptor that _wsopen_s returns;
 * read, write and seek pass it straight to the run-time calls, and close sets it back to -1, which
 * marks the object as closed. xorUnits is a separate helper that XORs UTF-16 units in place.
 */
#include "Z7Foundation/Z7File.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace Quelt {

Z7File::Z7File() : m_descriptor(-1), m_writeOnly(0) {}

Z7File::~Z7File() { close(); }

bool Z7File::create(const Z7String& path, bool writeOnly) {
    m_writeOnly = writeOnly ? 1 : 0;
    int flags = _O_BINARY | _O_CREAT | _O_TRUNC | (writeOnly ? _O_WRONLY : _O_RDWR);
    int fd = -1;
    // On failure m_descriptor keeps its previous value.
    if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0 || fd < 0)
        return false;
    m_descriptor = fd;
    return true;
}

bool Z7File::open(const Z7String& path, bool readWrite) {
    int flags = _O_BINARY | (readWrite ? _O_RDWR : _O_RDONLY);
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, 0) != 0 || fd < 0)
        return false;
    m_descriptor = fd;
    return true;
}

int Z7File::read(void* buffer, unsigned count) { return _read(m_descriptor, buffer, count); }

int Z7File::write(const void* buffer, unsigned count) { return _write(m_descriptor, buffer, count); }

// Origin's values 0, 1 and 2 are the run time's start, current and end origins, so they are passed
// through unchanged.
bool Z7File::seek(int64_t offset, Origin origin) { return _lseeki64(m_descriptor, offset, origin) != -1; }

void Z7File::close() {
    if (m_descriptor != -1)
        _close(m_descriptor);
    m_descriptor = -1;
    m_writeOnly = 0;
}

wchar_t* xorUnits(wchar_t* units, uint32_t count, uint32_t key1, uint32_t key2) {
    // Only the low 16 bits of key1 XOR key2 are used. For example, 0x12345 XOR 0x10000 gives
    // 0x2345. Calling it again with the same keys restores the original units.
    wchar_t k = static_cast<wchar_t>((key1 ^ key2) & 0xFFFF);
    for (uint32_t i = 0; i < count; ++i)
        units[i] = static_cast<wchar_t>(units[i] ^ k);
    units[count] = 0;
    return units;
}

} // namespace Quelt
