#pragma once
// Reader of the ".qpk" package containers that lie in the "bin" folder beside setup.
//
// Layout (little-endian, no padding): an optional 151-byte info block that starts with
// "qTAL FileInf"; the package header "qTAL Package", 16 bytes not interpreted, the u32 entry
// count; then the entries: u16 path length L, L UTF-16 units of relative path, u8 kind
// (0 or 1: a file with content, 255: no content), and for files u32 size, u32 reserved and zlib
// chunks (u32 compressed length + one complete zlib stream) until the size is reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "utility/gr1/file_basic.h"

namespace Quelt {

namespace qpk {
constexpr size_t kMagicSize = 12;
constexpr char kInfoMagic[kMagicSize + 1] = "qTAL FileInf";
constexpr char kPackageMagic[kMagicSize + 1] = "qTAL Package";
constexpr size_t kInfoBlockSize = 151;
constexpr size_t kHeaderSize = 32;             // magic, 16 bytes not interpreted, entry count
constexpr size_t kInputBufferSize = 1048576;   // largest compressed chunk
constexpr size_t kOutputBufferSize = 524288;   // largest decompressed chunk
constexpr size_t kPathBufferUnits = 1024;      // composed paths, terminator included
constexpr uint8_t kKindFile = 0;
constexpr uint8_t kKindFileToo = 1;
constexpr uint8_t kKindNoContent = 255;
// file_basic mode words: the container is read, each output file written; both sequential,
// not shared, handles inheritable.
constexpr uint32_t kContainerOpenMode = 0x88000;
constexpr uint32_t kOutputOpenMode = 0x89001;
// Smallest entry that can be valid: a one-unit name of kind 255.
constexpr uint64_t kMinEntryBytes = 2 + 2 + 1;
// Deflate cannot beat 1032:1, so a file larger than that many times the bytes left in the
// container cannot be backed by it.
constexpr uint64_t kMaxInflateRatio = 1032;
} // namespace qpk

#pragma pack(push, 1)
// The info block as read (all zero when absent), followed by the 12 bytes read as package magic.
struct PackageInfoRecord {
    char infoMagic[12];
    uint8_t value1;
    uint8_t value2;
    uint8_t value3;
    uint8_t value4[8];
    uint8_t value5[128];
    char packageMagic[12];
};
#pragma pack(pop)
static_assert(sizeof(PackageInfoRecord) == 163, "info record layout");

// The open container: strictly sequential reads with every count checked against what the file
// still holds, so no field is ever taken from beyond its end.
class ContainerFile {
public:
    ContainerFile() = default;
    ~ContainerFile();
    ContainerFile(const ContainerFile&) = delete;
    ContainerFile& operator=(const ContainerFile&) = delete;

    bool open(const wchar_t* path);
    void close();
    bool isOpen() const { return file_.is_open(); }

    // Reads exactly `count` bytes; false (and nothing consumed) when the container holds fewer.
    bool read(void* buffer, size_t count);
    uint64_t position() const { return position_; }
    uint64_t remaining() const { return size_ - position_; }

private:
    gr1::win32::file_basic file_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

// Reads the optional info block and the package magic into `record`. Returns 183 when the block
// was present, 32 when it was absent, 0 when the container ended before the magic.
int readPackageInfoBlock(ContainerFile& container, PackageInfoRecord& record);

enum class UnpackStatus {
    ok,
    sourceFolderMissing,
    workFolderMissing,
    pathTooLong,        // a composed path would not fit in 1024 units
    containerNotOpened,
    truncated,          // the container ends inside a field, a path or a chunk
    badMagic,
    entryCountTooLarge, // more entries than the rest of the container can hold
    outOfMemory,
    badEntryPath,       // an entry name that would not stay inside the package folder
    badKind,
    sizeTooLarge,       // a file size the rest of the container cannot back
    outputNotCreated,
    chunkTooLarge,      // compressed length over the 1 MiB input buffer
    inflateFailed,      // corrupt zlib data, or more than 512 KiB from one chunk
    writeFailed,
};

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// Where an unpack stopped: the status, the container offset of the field that failed, and the
// index of the entry being read (kNoEntry before the first entry).
struct UnpackReport {
    UnpackStatus status = UnpackStatus::ok;
    uint64_t offset = 0;
    uint32_t entry = kNoEntry;
    bool succeeded() const { return status == UnpackStatus::ok; }
};

const char* unpackStatusName(UnpackStatus status);

// Unpacks "<sourceFolder>\<packageName>.qpk" into "<workFolder>\<packageName>". Files written
// before a failure stay on disk.
UnpackReport unpackPackageFileReport(const wchar_t* sourceFolder, const wchar_t* workFolder,
                                     const wchar_t* packageName);
bool unpackPackageFile(const wchar_t* sourceFolder, const wchar_t* workFolder,
                       const wchar_t* packageName);

// The body of the install worker's unpack step: every named package from "<setupFolder>\bin"
// into the work folder, in list order, stopping at the first failure. An empty list is a failure.
// The worker reports a false result as step code 7.
bool unpackPackageList(const wchar_t* setupFolder, const wchar_t* workFolder,
                       const std::vector<std::wstring>& packageNames);

} // namespace Quelt
