#pragma once
// The toolkit's own zip reader for zipped theme resources: opens an archive over memory, a file
// handle or a file name, finds items by name, reports their entries and extracts them into
// memory, a file handle or a file (stored and deflated items, CRC-32, traditional encryption).

#include <windows.h>

#include <cstdint>

// Result codes of the handle-level operations.
const DWORD ZIP_OK = 0;
const DWORD ZIP_E_NOFILE = 0x200;          // the source cannot be opened or is no readable archive
const DWORD ZIP_E_WRITE = 0x400;           // writing an extracted file failed
const DWORD ZIP_E_NOTFOUND = 0x500;        // no item of that name
const DWORD ZIP_E_MORE = 0x600;            // the memory target is smaller than the item
const DWORD ZIP_E_CORRUPT = 0x700;         // a local header does not match its central record
const DWORD ZIP_E_READ = 0x800;            // reading an item's local extra field failed
const DWORD ZIP_E_PASSWORD = 0x1000;       // the password does not fit
const DWORD ZIP_E_ARGS = 0x10000;          // bad argument
const DWORD ZIP_E_NOTREADER = 0x80000;     // the handle is no reader handle
const DWORD ZIP_E_ALREADYOPEN = 0x1000000;  // the archive object is already open
const DWORD ZIP_E_SEEK = 0x2000000;        // a file handle whose position cannot be read
const DWORD ZIP_E_FLATE = 0x5000000;       // decompression failed or produced nothing, or bad data

// Source kinds of OpenZipArchive and targets of ZipArchive::UnzipItem.
const int ZIP_KIND_HANDLE = 1;
const int ZIP_KIND_PATH = 2;
const int ZIP_KIND_MEMORY = 3;

// Hostile-input bounds: no item is extracted whose size exceeds this, or whose sizes disagree
// with its method (stored: equal; deflated: at most deflate's largest ratio).
const uint32_t ZIP_MAX_ITEM_SIZE = 64u * 1024u * 1024u;

#pragma pack(push, 4)
struct ZipEntry
{
    int32_t index;  // for index -1 requests: the number of items
    wchar_t name[260];
    uint32_t attributes;
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
};
#pragma pack(pop)
static_assert(sizeof(ZipEntry) == 560, "ZipEntry is a 560-byte record");

struct ZipReadState;

class ZipArchive
{
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    DWORD Open(const void* source, unsigned size, int kind);
    DWORD GetItem(int index, ZipEntry* entry);
    // target: a HANDLE (kind 1), a UTF-16 path (kind 2) or a buffer of size bytes (kind 3).
    DWORD UnzipItem(int index, void* target, unsigned size, int kind);
    DWORD Close();
    DWORD FindItem(const wchar_t* name, bool ignoreCase, int* index, ZipEntry* entry);
    void SetPassword(const char* password);

private:
    DWORD UnzipToMemory(int index, void* target, unsigned size);
    DWORD UnzipToFile(int index, void* target, int kind);
    void CloseOpenItem();
    int MoveTo(int index);

    ZipReadState* m_state;
    int m_openItem;
    ZipEntry m_lastEntry;
    int m_lastEntryIndex;
    char* m_password;
    unsigned char* m_buffer;  // extraction buffer, 16384 bytes, made on first use
    wchar_t m_baseDirectory[260];
};

// What the callers hold.
struct ZipArchiveHandle
{
    int kind;  // always 1 for a reader
    ZipArchive* archive;
};

ZipArchiveHandle* OpenZipFromMemory(const void* data, unsigned size, const char* password);
ZipArchiveHandle* OpenZipArchive(const void* source, unsigned size, int kind, const char* password);
DWORD CloseZipArchive(ZipArchiveHandle* handle);
DWORD FindZipItem(ZipArchiveHandle* handle, const wchar_t* name, bool ignoreCase, int* index, ZipEntry* entry);
DWORD UnzipItemToMemory(ZipArchiveHandle* handle, int index, void* buffer, unsigned size);

uint32_t ZipCrc32(uint32_t crc, const unsigned char* data, size_t length);
// Reported item names: drive, UNC and root prefixes, every "." and ".." component and ':' are
// dropped, so a name never leaves the folder it is extracted under.
void ZipSanitizeName(const wchar_t* in, wchar_t* out, size_t capacity);
// Creates base (when given) and base + path folder by folder; path is taken as it stands when
// it is absolute.
void EnsureDirectoryPath(const wchar_t* base, const wchar_t* path);
