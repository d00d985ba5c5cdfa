#pragma once
// Writes ".qpk" package containers for tests and the unpack benchmark: whole containers from a
// list of entries, or piece by piece for hand-made and deliberately broken ones.
#include <cstdint>
#include <string>
#include <vector>

namespace qpkfix {

constexpr size_t kDefaultChunk = 524288;

void putU8(std::string& out, uint8_t v);
void putU16(std::string& out, uint16_t v);
void putU32(std::string& out, uint32_t v);

// Optional info block (151 bytes), package magic, 16 bytes not interpreted, entry count.
void putHeader(std::string& out, bool infoBlock, uint32_t entryCount);
// Path length, path units and kind byte.
void putEntryHead(std::string& out, const std::wstring& path, uint8_t kind);
// Size and reserved u32 of a file entry.
void putFileFields(std::string& out, uint32_t size, uint32_t reserved = 0);
// Compressed length and data of one chunk.
void putChunk(std::string& out, const std::string& compressed);

std::string deflateChunk(const std::string& plain, int level = 6);

// A whole file entry: `data` cut into pieces of `chunkSize`, each one zlib stream. The offsets of
// the chunks (their length fields) are appended to `chunkOffsets` when given.
void putFile(std::string& out, const std::wstring& path, const std::string& data, uint8_t kind = 0,
             size_t chunkSize = kDefaultChunk, int level = 6, std::vector<uint64_t>* chunkOffsets = nullptr,
             uint64_t baseOffset = 0);
void putMarker(std::string& out, const std::wstring& path);

struct Entry {
    std::wstring path;
    std::string data;
    uint8_t kind = 0;
    size_t chunkSize = kDefaultChunk;
};
std::string buildContainer(const std::vector<Entry>& entries, bool infoBlock = false);

// Deterministic content: `compressible` gives text-like data, otherwise noise.
std::string makeContent(size_t size, uint32_t seed, bool compressible = true);

bool writeBytes(const std::wstring& path, const std::string& bytes);
bool readBytes(const std::wstring& path, std::string& bytes);

} // namespace qpkfix
