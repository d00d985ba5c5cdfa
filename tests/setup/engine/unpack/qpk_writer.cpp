/*
 * Builds byte images of package containers in memory. putHeader writes the preamble; each entry is
 * then either a file (putEntryHead, putFileFields and the zlib chunks from putFile) or a marker
 * made of a head alone. buildContainer chains these for a list of Entry values, and all multi-byte
 * numbers are written little-endian. makeContent produces repeatable test payloads, and writeBytes
 * and readBytes move whole buffers to and from disk.
 */
#include "tests/setup/engine/unpack/qpk_writer.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace qpkfix {

void putU8(std::string& out, uint8_t v)
{
    out.push_back(char(v));
}

// Low byte first: 0x1234 is written as 0x34 then 0x12.
void putU16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void putHeader(std::string& out, bool infoBlock, uint32_t entryCount)
{
    // 12 bytes of magic, three single bytes, an 8-byte field and a description padded with zeros
    // to 128 bytes.
    if (infoBlock) {
        out.append("qTAL FileInf", 12);
        putU8(out, 3);
        putU8(out, 1);
        putU8(out, 7);
        out.append("20260601", 8);
        std::string description = "Z7Client package";
        description.resize(128, '\0');
        out += description;
    }
    // Without the info block the header is 32 bytes: 12 of magic, three u32s, one byte, three
    // bytes and the u32 entry count.
    out.append("qTAL Package", 12);
    putU32(out, 0x00010002);
    putU32(out, 0xDEADBEEF);
    putU32(out, 42);
    putU8(out, 9);
    out.append("\x01\x02\x03", 3);
    putU32(out, entryCount);
}

void putEntryHead(std::string& out, const std::wstring& path, uint8_t kind)
{
    // The length counts UTF-16 units, not bytes, and is cut to 16 bits.
    putU16(out, uint16_t(path.size()));
    for (wchar_t c : path)
        putU16(out, uint16_t(c));
    putU8(out, kind);
}

void putFileFields(std::string& out, uint32_t size, uint32_t reserved)
{
    putU32(out, size);
    putU32(out, reserved);
}

void putChunk(std::string& out, const std::string& compressed)
{
    putU32(out, uint32_t(compressed.size()));
    out += compressed;
}

std::string deflateChunk(const std::string& plain, int level)
{
    // compressBound gives the largest output zlib can produce, so the buffer never runs short. It
    // is then shrunk to the real length.
    uLongf size = compressBound(uLong(plain.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(plain.data()),
                  uLong(plain.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

void putFile(std::string& out, const std::wstring& path, const std::string& data, uint8_t kind, size_t chunkSize,
             int level, std::vector<uint64_t>* chunkOffsets, uint64_t baseOffset)
{
    putEntryHead(out, path, kind);
    putFileFields(out, uint32_t(data.size()));
    // A 1,200,000-byte file with the default 524288-byte chunk gives chunks starting at 0, 524288
    // and 1048576, the last holding 151424 bytes. Empty data writes the head and size with no
    // chunk.
    for (size_t at = 0; at < data.size(); at += chunkSize) {
        // Recorded before putChunk, so each offset points at the chunk's length field. baseOffset
        // shifts it when out does not begin at the container's first byte.
        if (chunkOffsets)
            chunkOffsets->push_back(baseOffset + out.size());
        putChunk(out, deflateChunk(data.substr(at, chunkSize), level));
    }
}

void putMarker(std::string& out, const std::wstring& path)
{
    putEntryHead(out, path, 255);
}

std::string buildContainer(const std::vector<Entry>& entries, bool infoBlock)
{
    std::string out;
    putHeader(out, infoBlock, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        // Kind 255 marks an entry with no size, reserved field or data.
        if (e.kind == 255)
            putMarker(out, e.path);
        else
            putFile(out, e.path, e.data, e.kind, e.chunkSize);
    }
    return out;
}

std::string makeContent(size_t size, uint32_t seed, bool compressible)
{
    static const char* const words[] = {"install ", "service ", "client ", "folder ", "registry ",
                                        "package ", "version ", "\r\n", "0123 ", "Z7 "};
    std::string out;
    out.reserve(size);
    // The seed is spread by a multiplication before the xorshift steps, so the same seed and size
    // always give the same bytes.
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Word mode can overshoot size by part of a word, and the final resize trims it.
        if (compressible)
            out += words[x % 10];
        else
            out.push_back(char(x >> 11));
    }
    out.resize(size);
    return out;
}

bool writeBytes(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps others from opening it
    // during the write.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD n = 0;
        // Writes at most 16 MiB (1 << 24 bytes) per call. A short write ends the loop and returns
        // false.
        const DWORD want = DWORD(std::min<size_t>(bytes.size() - done, 1 << 24));
        ok = WriteFile(h, bytes.data() + done, want, &n, nullptr) && n == want;
        done += n;
    }
    CloseHandle(h);
    return ok;
}

bool readBytes(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) != 0;
    if (ok) {
        bytes.resize(size_t(size.QuadPart));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD n = 0;
            // A read that returns zero bytes before the buffer is full fails the call. An empty
            // file skips the loop and succeeds with empty data.
            ok = ReadFile(h, &bytes[done], DWORD(bytes.size() - done), &n, nullptr) && n > 0;
            done += n;
        }
    }
    CloseHandle(h);
    return ok;
}

} // namespace qpkfix
