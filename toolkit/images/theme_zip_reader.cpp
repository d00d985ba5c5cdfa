// The theme zip reader. Every record of the archive is read through the bounded little-endian
// source reader below; nothing else touches the archive's bytes.

#include "toolkit/images/theme_zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// Reads zip archives held in memory or behind a Windows file handle and extracts their items.
// ZipSource gives bounded little-endian reads at positions relative to where the source starts;
// the state functions find the end record, walk the central directory with a cursor kept in
// ZipReadState, check an item's local header and sizes against its central record, and stream one
// item at a time through ZipItemReader, either copying stored data or inflating it, with
// traditional decryption and CRC-32. ZipArchive owns that state, the one open item and a cache of
// the last entry; the handle functions check the handle's kind and forward to it.
const unsigned kBufferSize = 16384;
const uint32_t kEndSignature = 0x06054B50;
const uint32_t kCentralSignature = 0x02014B50;
const uint32_t kLocalSignature = 0x04034B50;
const uint64_t kMaxEndSearch = 65535 + 22;  // the longest comment plus the end record itself

// Codes of the state layer.
const int ZS_OK = 0;
// These codes are negative and ZS_OK is 0, so OR-ing the results of several reads stays 0 only
// when every read succeeded.
const int ZS_READ = -1;
const int ZS_END = -100;
const int ZS_PARAM = -102;
const int ZS_BADZIP = -103;
const int ZS_MEMORY = -104;
const int ZS_CRC = -105;
const int ZS_PASSWORD = -106;

// One reader over two back ends: memory uses memory, length and position; a handle uses its file
// pointer, with every position shifted by baseOffset, the handle's position at Open, so an archive
// may start inside a larger file.
struct ZipSource
{
    int kind;  // ZIP_KIND_HANDLE or ZIP_KIND_MEMORY
    HANDLE handle;
    // Set only when a Windows seek or read call fails, not on a short read.
    bool readError;
    uint64_t baseOffset;
    bool ownsHandle;
    const unsigned char* memory;
    uint64_t length;
    uint64_t position;
};

// Length of the source from baseOffset on; fails when the file size cannot be read or lies before
// baseOffset.
bool SourceLength(ZipSource* s, uint64_t* length)
{
    if (s->kind == ZIP_KIND_MEMORY)
    {
        *length = s->length;
        return true;
    }
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(s->handle, &size) || static_cast<uint64_t>(size.QuadPart) < s->baseOffset)
        return false;
    *length = static_cast<uint64_t>(size.QuadPart) - s->baseOffset;
    return true;
}

bool SourceSeek(ZipSource* s, uint64_t position)
{
    if (s->kind == ZIP_KIND_MEMORY)
    {
        s->position = position;
        return true;
    }
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(s->baseOffset + position);
    // A sum beyond the signed range turns negative after the cast and is refused before
    // SetFilePointerEx sees it.
    if (to.QuadPart < 0 || !::SetFilePointerEx(s->handle, to, nullptr, FILE_BEGIN))
    {
        s->readError = true;
        return false;
    }
    return true;
}

// Reads exactly count bytes at the current position; false on a short read.
bool SourceRead(ZipSource* s, void* buffer, unsigned count)
{
    if (count == 0)
        return true;
    if (s->kind == ZIP_KIND_MEMORY)
    {
        // Two comparisons instead of position + count, so the test cannot overflow; a read ending
        // exactly at length succeeds.
        if (s->position >= s->length || s->length - s->position < count)
            return false;
        memcpy(buffer, s->memory + s->position, count);
        s->position += count;
        return true;
    }
    DWORD read = 0;
    if (!::ReadFile(s->handle, buffer, count, &read, nullptr))
    {
        s->readError = true;
        return false;
    }
    // A short read from the file, as at its end, returns false without setting readError.
    return read == count;
}

// On failure the value is set to 0, so every field of a record is defined even when the caller
// only checks the OR-ed code afterwards.
int ReadU16(ZipSource* s, uint16_t* value)
{
    unsigned char b[2];
    if (!SourceRead(s, b, 2))
    {
        *value = 0;
        return ZS_READ;
    }
    *value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return ZS_OK;
}

int ReadU32(ZipSource* s, uint32_t* value)
{
    unsigned char b[4];
    if (!SourceRead(s, b, 4))
    {
        *value = 0;
        return ZS_READ;
    }
    *value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
             (static_cast<uint32_t>(b[3]) << 24);
    return ZS_OK;
}

// Fixed part of a central directory record in file order: 46 bytes with the 4-byte signature,
// followed by name, extra field and comment of the given lengths.
struct ZipCentralRecord
{
    uint16_t madeBy, versionNeeded, flags, method;
    uint32_t dosTime;  // time in the low word, date in the high word
    uint32_t crc, compressedSize, uncompressedSize;
    uint16_t nameLength, extraLength, commentLength, disk, internalAttributes;
    uint32_t externalAttributes, localOffset;
};

// Streaming state of the open item: input is a 16 KB buffer of compressed bytes, decrypted in
// place, and next/available is its unconsumed part; dataPosition is the archive-relative offset of
// the next byte to fetch, and the *Left counters hold what the central record still promises. crc
// grows over the bytes handed out and is compared with expectedCrc once ended is set.
struct ZipItemReader
{
    unsigned char* input;
    unsigned char* next;
    unsigned available;
    z_stream stream;
    bool inflating;
    uint64_t dataPosition;
    uint32_t compressedLeft;
    uint32_t uncompressedLeft;
    uint32_t crc;
    uint32_t expectedCrc;
    uint16_t method;
    bool encrypted;
    uint32_t keys[3];
    int headerLeft;
    unsigned char check;
    bool ended;
};
} // namespace

// State of one open archive. The cursor fields name the central record the walk stands on, and the
// item functions work on that record, so callers move the cursor before inspecting or opening an
// item. At most one item reader is open at a time.
struct ZipReadState
{
    ZipSource source;
    uint64_t archiveOffset;  // bytes of the source before the archive
    uint64_t archiveLength;  // bytes of the source from the archive's start on
    uint32_t itemCount;
    uint32_t centralOffset;
    uint32_t centralSize;
    uint32_t currentNumber;
    uint64_t currentPosition;
    bool currentValid;
    ZipCentralRecord current;
    ZipItemReader* reader;
};

namespace
{
// Closes the handle only when the source opened it itself from a path; a caller's handle stays
// open.
void FreeSource(ZipSource* s)
{
    if (s->ownsHandle && s->handle && s->handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(s->handle);
    s->handle = nullptr;
    s->ownsHandle = false;
}

// Reads the central record at an archive-relative position. Every read runs even after a failure
// and their codes are OR-ed, so one check covers them all; a wrong signature counts as ZS_BADZIP
// only when it was read. With a name buffer at most nameCapacity - 1 name bytes are read and
// terminated: a 300-byte name into 256 keeps 255.
int ReadCentralRecord(ZipReadState* st, uint64_t position, ZipCentralRecord* r, char* name, unsigned nameCapacity)
{
    ZipSource* s = &st->source;
    if (!SourceSeek(s, st->archiveOffset + position))
        return ZS_READ;
    uint32_t signature;
    int err = ReadU32(s, &signature);
    if (err == ZS_OK && signature != kCentralSignature)
        return ZS_BADZIP;
    err |= ReadU16(s, &r->madeBy);
    err |= ReadU16(s, &r->versionNeeded);
    err |= ReadU16(s, &r->flags);
    err |= ReadU16(s, &r->method);
    err |= ReadU32(s, &r->dosTime);
    err |= ReadU32(s, &r->crc);
    err |= ReadU32(s, &r->compressedSize);
    err |= ReadU32(s, &r->uncompressedSize);
    err |= ReadU16(s, &r->nameLength);
    err |= ReadU16(s, &r->extraLength);
    err |= ReadU16(s, &r->commentLength);
    err |= ReadU16(s, &r->disk);
    err |= ReadU16(s, &r->internalAttributes);
    err |= ReadU32(s, &r->externalAttributes);
    err |= ReadU32(s, &r->localOffset);
    if (err != ZS_OK)
        return ZS_READ;
    if (name && nameCapacity)
    {
        const unsigned n = std::min<unsigned>(r->nameLength, nameCapacity - 1);
        if (!SourceRead(s, name, n))
            return ZS_READ;
        name[n] = 0;
    }
    return ZS_OK;
}

// Points the cursor at the first central record; an empty archive returns ZS_END and leaves the
// cursor invalid.
int GoToFirstItem(ZipReadState* st)
{
    st->currentNumber = 0;
    st->currentPosition = st->centralOffset;
    st->currentValid = false;
    if (st->itemCount == 0)
        return ZS_END;
    const int err = ReadCentralRecord(st, st->currentPosition, &st->current, nullptr, 0);
    st->currentValid = err == ZS_OK;
    return err;
}

// Steps over the fixed 46 bytes plus the variable parts: name 10, extra 24 and comment 0 move 80
// bytes. Past the last item the cursor becomes invalid and ZS_END follows; a record that cannot be
// read also invalidates it and reports ZS_BADZIP.
int GoToNextItem(ZipReadState* st)
{
    if (!st->currentValid)
        return ZS_END;
    if (st->currentNumber + 1 >= st->itemCount)
    {
        st->currentValid = false;
        return ZS_END;
    }
    st->currentPosition += 46u + st->current.nameLength + st->current.extraLength + st->current.commentLength;
    ++st->currentNumber;
    const int err = ReadCentralRecord(st, st->currentPosition, &st->current, nullptr, 0);
    st->currentValid = err == ZS_OK;
    return err == ZS_OK ? ZS_OK : ZS_BADZIP;
}

// Scans backwards from the end for the end record's signature bytes, at most kMaxEndSearch bytes
// back. Windows of 1028 bytes are read every 1024, so a signature split between two steps still
// lies whole in one window; each window is scanned from its end, so the match nearest the end
// wins. A 100-byte source is read as one window at 0 and scanned from offset 96 down.
int FindZipEndRecord(ZipSource* s, uint64_t* position)
{
    uint64_t length;
    if (!SourceLength(s, &length) || length < 22)
        return ZS_READ;
    const uint64_t range = std::min<uint64_t>(length, kMaxEndSearch);
    unsigned char block[1028];
    uint64_t back = 4;
    while (back < range)
    {
        back = std::min<uint64_t>(back + 1024, range);
        const uint64_t readPosition = length - back;
        const unsigned readSize = static_cast<unsigned>(std::min<uint64_t>(1028, length - readPosition));
        if (!SourceSeek(s, readPosition) || !SourceRead(s, block, readSize))
            return ZS_READ;
        for (int i = static_cast<int>(readSize) - 4; i >= 0; --i)
            if (block[i] == 0x50 && block[i + 1] == 0x4B && block[i + 2] == 0x05 && block[i + 3] == 0x06)
            {
                *position = readPosition + static_cast<unsigned>(i);
                return ZS_OK;
            }
    }
    return ZS_BADZIP;
}

// Accepts only single-disk archives whose central directory lies before the end record. The
// archive's start follows from where the directory must lie: end record at 1000, directory of 200
// bytes claimed at offset 700 give archiveOffset 100, so bytes in front of the archive are
// skipped. An archive with no items opens successfully.
int OpenZipState(ZipReadState* st)
{
    ZipSource* s = &st->source;
    uint64_t endPosition;
    int err = FindZipEndRecord(s, &endPosition);
    if (err != ZS_OK)
        return err;
    uint64_t length;
    if (!SourceLength(s, &length) || !SourceSeek(s, endPosition))
        return ZS_READ;
    uint32_t signature, centralSize, centralOffset;
    uint16_t disk, centralDisk, entriesHere, entries, commentLength;
    err = ReadU32(s, &signature);
    err |= ReadU16(s, &disk);
    err |= ReadU16(s, &centralDisk);
    err |= ReadU16(s, &entriesHere);
    err |= ReadU16(s, &entries);
    err |= ReadU32(s, &centralSize);
    err |= ReadU32(s, &centralOffset);
    err |= ReadU16(s, &commentLength);
    if (err != ZS_OK)
        return ZS_READ;
    // The last test also keeps the subtraction below from going under zero.
    if (signature != kEndSignature || disk != 0 || centralDisk != 0 || entriesHere != entries ||
        endPosition < static_cast<uint64_t>(centralOffset) + centralSize)
        return ZS_BADZIP;
    st->archiveOffset = endPosition - centralOffset - centralSize;
    st->archiveLength = length - st->archiveOffset;
    st->itemCount = entries;
    st->centralOffset = centralOffset;
    st->centralSize = centralSize;
    err = GoToFirstItem(st);
    return err == ZS_END ? ZS_OK : err;
}

struct LocalHeaderInfo
{
    uint64_t extraPosition;
    uint16_t extraLength;
    uint64_t dataPosition;
};

// Reads the cursor's local header and checks it against the central record: signature, same
// method, stored (0) or deflated (8) only, same name length and, unless flag bit 3 moves them
// behind the data, same CRC and sizes. Reports where the local extra field and the item data
// start.
int CheckZipLocalHeader(ZipReadState* st, LocalHeaderInfo* info)
{
    if (!st->currentValid)
        return ZS_PARAM;
    ZipSource* s = &st->source;
    const ZipCentralRecord& c = st->current;
    if (!SourceSeek(s, st->archiveOffset + c.localOffset))
        return ZS_READ;
    uint32_t signature, dosTime, crc, compressedSize, uncompressedSize;
    uint16_t version, flags, method, nameLength, extraLength;
    int err = ReadU32(s, &signature);
    err |= ReadU16(s, &version);
    err |= ReadU16(s, &flags);
    err |= ReadU16(s, &method);
    err |= ReadU32(s, &dosTime);
    err |= ReadU32(s, &crc);
    err |= ReadU32(s, &compressedSize);
    err |= ReadU32(s, &uncompressedSize);
    err |= ReadU16(s, &nameLength);
    err |= ReadU16(s, &extraLength);
    if (err != ZS_OK)
        return ZS_READ;
    if (signature != kLocalSignature || method != c.method || (method != 0 && method != 8))
        return ZS_BADZIP;
    if (!(flags & 8) && (crc != c.crc || compressedSize != c.compressedSize || uncompressedSize != c.uncompressedSize))
        return ZS_BADZIP;
    if (nameLength != c.nameLength)
        return ZS_BADZIP;
    // 30 bytes of fixed local header come before the name, then the extra field, then the data.
    info->extraPosition = static_cast<uint64_t>(c.localOffset) + 30 + nameLength;
    info->extraLength = extraLength;
    info->dataPosition = info->extraPosition + extraLength;
    return ZS_OK;
}

// Sizes a record may claim before anything is allocated or read for it: unsigned, within the
// archive, and consistent with the method.
bool ItemSizesAreSound(const ZipReadState* st, const LocalHeaderInfo& info)
{
    // Works on the cursor's central record, so it belongs right after CheckZipLocalHeader for the
    // same item.
    const ZipCentralRecord& c = st->current;
    if (info.dataPosition > st->archiveLength || c.compressedSize > st->archiveLength - info.dataPosition)
        return false;
    if (c.uncompressedSize > ZIP_MAX_ITEM_SIZE)
        return false;
    // An encrypted item's compressed size includes its 12-byte encryption header.
    const uint32_t header = (c.flags & 1) ? 12u : 0u;
    if (c.compressedSize < header)
        return false;
    if (c.method == 0)
        return c.uncompressedSize == c.compressedSize - header;
    // Allows at most 1032 bytes out per compressed byte, plus 64: 1000 compressed bytes may claim
    // up to 1,032,064. The product is taken in 64 bits so it cannot wrap.
    return static_cast<uint64_t>(c.uncompressedSize) <= static_cast<uint64_t>(c.compressedSize - header) * 1032u + 64u;
}

// One step of the traditional zip encryption key schedule on zlib's CRC-32 table, run over the
// password to set up the keys and then over each decrypted byte.
void UpdateKeys(uint32_t* keys, unsigned char c)
{
    const z_crc_t* table = get_crc_table();
    keys[0] = static_cast<uint32_t>(table[(keys[0] ^ c) & 0xFF] ^ (keys[0] >> 8));
    keys[1] += keys[0] & 0xFF;
    keys[1] = keys[1] * 134775813u + 1u;
    keys[2] = static_cast<uint32_t>(table[(keys[2] ^ (keys[1] >> 24)) & 0xFF] ^ (keys[2] >> 8));
}

// Next keystream byte, taken from keys[2] alone.
unsigned char DecryptByte(const uint32_t* keys)
{
    const unsigned temp = (keys[2] | 2u) & 0xFFFFu;
    return static_cast<unsigned char>((temp * (temp ^ 1u)) >> 8);
}

// Accepts null and ends the inflate stream only when it was initialised.
void FreeReader(ZipItemReader* r)
{
    if (!r)
        return;
    if (r->inflating)
        inflateEnd(&r->stream);
    free(r->input);
    free(r);
}

// Opens the cursor's item, replacing any reader still open. Header and sizes are checked before
// anything is allocated. calloc leaves crc, available and the flags zero; deflated data uses a raw
// stream (window bits -15, no zlib header). A null password works as an empty one.
int OpenZipItem(ZipReadState* st, const char* password)
{
    if (st->reader)
    {
        FreeReader(st->reader);
        st->reader = nullptr;
    }
    LocalHeaderInfo info;
    if (CheckZipLocalHeader(st, &info) != ZS_OK || !ItemSizesAreSound(st, info))
        return ZS_BADZIP;
    ZipItemReader* r = static_cast<ZipItemReader*>(calloc(1, sizeof(ZipItemReader)));
    if (!r)
        return ZS_MEMORY;
    r->input = static_cast<unsigned char*>(malloc(kBufferSize));
    if (!r->input)
    {
        free(r);
        return ZS_MEMORY;
    }
    const ZipCentralRecord& c = st->current;
    r->method = c.method;
    if (c.method == 8)
    {
        // The version string only has to name a zlib of the same major version.
        if (inflateInit2_(&r->stream, -15, "1.3.1", static_cast<int>(sizeof(z_stream))) != Z_OK)
        {
            FreeReader(r);
            return ZS_MEMORY;
        }
        r->inflating = true;
    }
    r->expectedCrc = c.crc;
    r->compressedLeft = c.compressedSize;
    r->uncompressedLeft = c.uncompressedSize;
    r->dataPosition = info.dataPosition;
    r->encrypted = (c.flags & 1) != 0;
    if (r->encrypted)
    {
        r->headerLeft = 12;
        // The last header byte must equal the CRC's top byte, or the high byte of the time word
        // when flag bit 3 says the CRC came after the data.
        r->check = (c.flags & 8) ? static_cast<unsigned char>((c.dosTime >> 8) & 0xFF)
                                 : static_cast<unsigned char>(c.crc >> 24);
        r->keys[0] = 0x12345678;
        r->keys[1] = 0x23456789;
        r->keys[2] = 0x34567890;
        for (const char* p = password ? password : ""; *p; ++p)
            UpdateKeys(r->keys, static_cast<unsigned char>(*p));
    }
    st->reader = r;
    return ZS_OK;
}

// Hands out up to length bytes of the open item and returns how many, 0 when nothing is left or
// length is 0, or an error code; ended is set once the last byte is out. Requests are capped at
// what the central record still promises, so a bigger buffer is filled only to the item's size.
int ReadZipItem(ZipReadState* st, unsigned char* out, unsigned length, bool* ended)
{
    ZipItemReader* r = st->reader;
    if (!r)
        return ZS_PARAM;
    if (length == 0 || r->uncompressedLeft == 0)
        return 0;
    length = std::min(length, r->uncompressedLeft);
    unsigned produced = 0;
    bool streamEnded = false;
    while (produced < length)
    {
        if (r->available == 0 && r->compressedLeft > 0)
        {
            const unsigned n = std::min<unsigned>(kBufferSize, r->compressedLeft);
            // The source is sought before each refill, so the read does not depend on where the
            // last read of the source left its position.
            if (!SourceSeek(&st->source, st->archiveOffset + r->dataPosition) || !SourceRead(&st->source, r->input, n))
                return ZS_READ;
            r->dataPosition += n;
            r->compressedLeft -= n;
            r->next = r->input;
            r->available = n;
            if (r->encrypted)
            {
                // The whole chunk is decrypted in place, each plain byte fed back into the keys,
                // before the 12 header bytes are skipped.
                for (unsigned i = 0; i < n; ++i)
                {
                    r->input[i] ^= DecryptByte(r->keys);
                    UpdateKeys(r->keys, r->input[i]);
                }
                while (r->headerLeft > 0 && r->available > 0)
                {
                    const unsigned char b = *r->next++;
                    --r->available;
                    // Only the twelfth header byte is checked; a mismatch means the password does
                    // not fit.
                    if (--r->headerLeft == 0 && b != r->check)
                        return ZS_PASSWORD;
                }
            }
        }
        unsigned got = 0, consumed = 0;
        if (r->method == 0)
        {
            // Stored data ends here once the fetched input is used up.
            if (r->available == 0)
                break;
            got = consumed = std::min(r->available, length - produced);
            memcpy(out + produced, r->next, got);
        }
        else
        {
            r->stream.next_in = r->next;
            r->stream.avail_in = r->available;
            r->stream.next_out = out + produced;
            r->stream.avail_out = length - produced;
            // Z_BUF_ERROR only means this call could make no progress and is not an error by
            // itself, but a call that neither takes input nor gives output can never finish, so it
            // becomes Z_DATA_ERROR.
            const int z = inflate(&r->stream, Z_SYNC_FLUSH);
            got = (length - produced) - r->stream.avail_out;
            consumed = r->available - r->stream.avail_in;
            if (z == Z_STREAM_END)
                streamEnded = true;
            else if (z != Z_OK && z != Z_BUF_ERROR)
                return z;
            else if (got == 0 && consumed == 0)
                return Z_DATA_ERROR;  // no input left for a stream that has not ended
        }
        r->next += consumed;
        r->available -= consumed;
        // The CRC covers exactly the bytes handed out, so it is complete when ended is set.
        r->crc = ZipCrc32(r->crc, out + produced, got);
        produced += got;
        r->uncompressedLeft -= got;
        if (streamEnded)
            break;
    }
    if (r->uncompressedLeft == 0 || streamEnded)
    {
        r->ended = true;
        *ended = true;
    }
    return static_cast<int>(produced);
}

// Frees the reader; the CRC is compared only when the item was read to its end, so an item closed
// halfway reports ZS_OK.
int CloseZipItem(ZipReadState* st)
{
    ZipItemReader* r = st->reader;
    if (!r)
        return ZS_PARAM;
    const int result = (r->ended && r->crc != r->expectedCrc) ? ZS_CRC : ZS_OK;
    FreeReader(r);
    st->reader = nullptr;
    return result;
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// A leading slash or backslash, or a colon in second place as after a drive letter, makes a path
// absolute; "C:x" counts too.
bool IsAbsolutePath(const wchar_t* path)
{
    return IsSeparator(path[0]) || (path[0] && path[1] == L':');
}

// FILETIME counts 100-ns ticks; the added constant is the tick count of the Unix epoch, so 1
// second gives that constant plus 10,000,000.
FILETIME UnixSecondsToFileTime(int32_t seconds)
{
    const long long ticks = static_cast<long long>(seconds) * 10000000LL + 116444736000000000LL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}
} // namespace

// Continues a CRC-32 over data through zlib; a new CRC starts at 0, as the calloc-zeroed item
// reader does.
uint32_t ZipCrc32(uint32_t crc, const unsigned char* data, size_t length)
{
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
}

// "C:\..\a\.\b:c" loses "C:" and the root backslash, drops "..", keeps "a\", drops "." and strips
// ':' from "b:c", giving "a\bc". A kept component keeps its following separator, so "dir/" stays
// "dir/". The result is cut to capacity - 1 characters and terminated; capacity 0 writes nothing.
void ZipSanitizeName(const wchar_t* in, wchar_t* out, size_t capacity)
{
    std::wstring s(in);
    size_t start = 0;
    // Drive, UNC and root prefixes, however many.
    for (;;)
    {
        if (s.size() >= start + 2 && s[start + 1] == L':' && s[start] != L'/' && s[start] != L'\\')
            start += 2;
        else if (s.size() >= start + 2 && IsSeparator(s[start]) && IsSeparator(s[start + 1]))
        {
            // \\server\share\ : the server and share go with the prefix.
            size_t p = start + 2;
            // "\\srv\share\x" skips "srv\" and "share\", leaving "x".
            for (int part = 0; part < 2; ++part)
            {
                while (p < s.size() && !IsSeparator(s[p]))
                    ++p;
                if (p < s.size())
                    ++p;
            }
            start = p;
        }
        else if (start < s.size() && IsSeparator(s[start]))
            ++start;
        else
            break;
    }
    std::wstring result;
    size_t p = start;
    // Splits the rest at each separator; empty, "." and ".." components are dropped together with
    // their separator.
    while (p < s.size())
    {
        size_t q = p;
        while (q < s.size() && !IsSeparator(s[q]))
            ++q;
        std::wstring component = s.substr(p, q - p);
        component.erase(std::remove(component.begin(), component.end(), L':'), component.end());
        const bool hasSeparator = q < s.size();
        if (!component.empty() && component != L"." && component != L"..")
        {
            result += component;
            if (hasSeparator)
                result += s[q];
        }
        p = hasSeparator ? q + 1 : q;
    }
    if (capacity == 0)
        return;
    const size_t n = std::min(result.size(), capacity - 1);
    memcpy(out, result.data(), n * sizeof(wchar_t));
    out[n] = 0;
}

// Recurses on the parent first, so "a/b/c" creates "a", "a/b" and "a/b/c" in that order, each only
// when its attributes cannot be read. base is prepended as it stands, so it needs a trailing
// separator, which Open gives m_baseDirectory.
void EnsureDirectoryPath(const wchar_t* base, const wchar_t* path)
{
    if (base && *base)
    {
        std::wstring b(base);
        if (!b.empty() && IsSeparator(b.back()))
            b.pop_back();
        if (!b.empty() && ::GetFileAttributesW(b.c_str()) == INVALID_FILE_ATTRIBUTES)
            ::CreateDirectoryW(b.c_str(), nullptr);
    }
    if (!path || !*path)
        return;
    std::wstring p(path);
    while (!p.empty() && IsSeparator(p.back()))
        p.pop_back();
    if (p.empty())
        return;
    const size_t last = p.find_last_of(L"/\\");
    if (last != std::wstring::npos && last > 0)
        EnsureDirectoryPath(base, p.substr(0, last).c_str());
    // Full paths are cut to 259 characters before the folder is made.
    std::wstring full = (base ? std::wstring(base) : std::wstring()) + p;
    if (full.size() > 259)
        full.resize(259);
    if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        ::CreateDirectoryW(full.c_str(), nullptr);
}

// ---- The archive object -----------------------------------------------------------------------

ZipArchive::ZipArchive() : m_state(nullptr), m_openItem(-1), m_lastEntryIndex(-1), m_password(nullptr), m_buffer(nullptr)
{
    // Index -1 in m_openItem and m_lastEntryIndex means none; the cached entry starts zeroed.
    memset(&m_lastEntry, 0, sizeof(m_lastEntry));
    m_baseDirectory[0] = 0;
}

ZipArchive::~ZipArchive()
{
    // Close frees the state, its source, any open item, the password and the buffer.
    Close();
}

// Keeps its own copy; a null password or a failed allocation leaves none, which OpenZipItem treats
// as empty.
void ZipArchive::SetPassword(const char* password)
{
    free(m_password);
    m_password = nullptr;
    if (password)
    {
        const size_t n = strlen(password);
        m_password = static_cast<char*>(malloc(n + 1));
        if (m_password)
            memcpy(m_password, password, n + 1);
    }
}

// Opens the source as a zip archive and fixes the base directory for relative extraction paths:
// the current directory with a trailing '/', or empty when it needs 259 characters or more. A
// handle source starts at its current file pointer and stays the caller's; a path is opened for
// reading and owned; null memory is allowed only with size 0, which then fails as too short.
DWORD ZipArchive::Open(const void* source, unsigned size, int kind)
{
    if (m_state || m_openItem != -1)
        return ZIP_E_ALREADYOPEN;
    DWORD n = ::GetCurrentDirectoryW(259, m_baseDirectory);
    // A result of 259 or more is the size the directory would need, so it did not fit.
    if (n == 0 || n >= 259)
        m_baseDirectory[0] = 0, n = 0;
    if (n > 0 && !IsSeparator(m_baseDirectory[n - 1]) && n < 259)
    {
        m_baseDirectory[n] = L'/';
        m_baseDirectory[n + 1] = 0;
    }
    ZipReadState* st = new (std::nothrow) ZipReadState();
    if (!st)
        return ZIP_E_NOFILE;
    ZipSource* s = &st->source;
    if (kind == ZIP_KIND_HANDLE)
    {
        s->kind = ZIP_KIND_HANDLE;
        s->handle = const_cast<HANDLE>(source);
        LARGE_INTEGER zero, position;
        zero.QuadPart = 0;
        if (!::SetFilePointerEx(s->handle, zero, &position, FILE_CURRENT))
        {
            delete st;
            return ZIP_E_SEEK;
        }
        s->baseOffset = static_cast<uint64_t>(position.QuadPart);
    }
    else if (kind == ZIP_KIND_PATH)
    {
        if (!source)
        {
            delete st;
            return ZIP_E_NOFILE;
        }
        HANDLE h = ::CreateFileW(static_cast<const wchar_t*>(source), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
        {
            delete st;
            return ZIP_E_NOFILE;
        }
        s->kind = ZIP_KIND_HANDLE;
        s->handle = h;
        s->ownsHandle = true;
        s->baseOffset = 0;
    }
    else if (kind == ZIP_KIND_MEMORY)
    {
        if (!source && size)
        {
            delete st;
            return ZIP_E_NOFILE;
        }
        s->kind = ZIP_KIND_MEMORY;
        s->memory = static_cast<const unsigned char*>(source);
        s->length = size;
    }
    else
    {
        delete st;
        return ZIP_E_ARGS;
    }
    // Any failure of the archive itself reports ZIP_E_NOFILE, and an owned handle is closed again.
    if (OpenZipState(st) != ZS_OK)
    {
        FreeSource(s);
        delete st;
        return ZIP_E_NOFILE;
    }
    m_state = st;
    return ZIP_OK;
}

// The item's CRC result is dropped here; UnzipToMemory and UnzipToFile check it themselves.
void ZipArchive::CloseOpenItem()
{
    if (m_state && m_state->reader)
        CloseZipItem(m_state);
    m_openItem = -1;
}

// Also drops the password, so a later Open on the same object reads without one, and the cached
// entry index. Returns ZIP_OK in every case.
DWORD ZipArchive::Close()
{
    CloseOpenItem();
    if (m_state)
    {
        FreeSource(&m_state->source);
        delete m_state;
        m_state = nullptr;
    }
    free(m_password);
    m_password = nullptr;
    free(m_buffer);
    m_buffer = nullptr;
    m_lastEntryIndex = -1;
    return ZIP_OK;
}

// Moves the cursor to index; needs an open state and an index in range. The walk only goes
// forward, so an index behind the cursor restarts from the first record: cursor at 5 and index 3
// read records 0 to 3. Any unreadable record on the way fails the move.
int ZipArchive::MoveTo(int index)
{
    ZipReadState* st = m_state;
    if (!st->currentValid || static_cast<uint32_t>(index) < st->currentNumber)
    {
        if (GoToFirstItem(st) != ZS_OK)
            return ZS_BADZIP;
    }
    while (st->currentNumber < static_cast<uint32_t>(index))
        if (GoToNextItem(st) != ZS_OK)
            return ZS_BADZIP;  // a record on the way cannot be read: the walk ends here
    return ZS_OK;
}

// Fills entry for item index, or with index -1 puts the item count into entry->index. Closes any
// open item first. A repeated request for the same index returns the cached copy without touching
// the archive.
DWORD ZipArchive::GetItem(int index, ZipEntry* entry)
{
    if (!m_state || !entry || index < -1 || index >= static_cast<int>(m_state->itemCount))
        return ZIP_E_ARGS;
    CloseOpenItem();
    if (index != -1 && index == m_lastEntryIndex)
    {
        *entry = m_lastEntry;
        return ZIP_OK;
    }
    memset(entry, 0, sizeof(*entry));
    if (index == -1)
    {
        entry->index = static_cast<int32_t>(m_state->itemCount);
        return ZIP_OK;
    }
    if (MoveTo(index) != ZS_OK)
        return ZIP_E_CORRUPT;
    ZipReadState* st = m_state;
    char name[260];
    ZipCentralRecord record;
    // Re-reads the record at the cursor for its name, up to 259 bytes.
    if (ReadCentralRecord(st, st->currentPosition, &record, name, sizeof(name)) != ZS_OK)
        return ZIP_E_CORRUPT;
    LocalHeaderInfo info;
    if (CheckZipLocalHeader(st, &info) != ZS_OK)
        return ZIP_E_CORRUPT;
    std::vector<unsigned char> extra(info.extraLength);
    if (!SourceSeek(&st->source, st->archiveOffset + info.extraPosition) ||
        !SourceRead(&st->source, extra.data(), info.extraLength))
        return ZIP_E_READ;

    wchar_t wide[261];
    // The stored name is decoded as UTF-8 whatever its flags say, then sanitized, so the reported
    // name stays under the folder it is extracted into.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 261);
    if (n <= 0)
        wide[0] = 0;
    wide[260] = 0;
    ZipSanitizeName(wide, entry->name, 260);

    // The high byte of madeBy names the host system. For hosts 0, 7, 11 and 14 the low byte of the
    // external attributes carries read-only, hidden, system, directory and archive bits; for any
    // other host the high word is read as a Unix mode, with its directory type bit and with a
    // missing owner-write bit meaning read-only.
    const unsigned host = record.madeBy >> 8;
    bool readOnly, hidden = false, system = false, directory, archive;
    if (host == 0 || host == 7 || host == 11 || host == 14)
    {
        readOnly = (record.externalAttributes & 0x01) != 0;
        hidden = (record.externalAttributes & 0x02) != 0;
        system = (record.externalAttributes & 0x04) != 0;
        directory = (record.externalAttributes & 0x10) != 0;
        archive = (record.externalAttributes & 0x20) != 0;
    }
    else
    {
        directory = (record.externalAttributes & 0x40000000u) != 0;
        readOnly = (record.externalAttributes & 0x00800000u) == 0;
        archive = true;
    }
    entry->attributes = (directory ? FILE_ATTRIBUTE_DIRECTORY : 0) | (archive ? FILE_ATTRIBUTE_ARCHIVE : 0) |
                        (hidden ? FILE_ATTRIBUTE_HIDDEN : 0) | (readOnly ? FILE_ATTRIBUTE_READONLY : 0) |
                        (system ? FILE_ATTRIBUTE_SYSTEM : 0);

    // The DOS time is local time; converted to UTC it fills all three times unless the extra field
    // overrides them.
    FILETIME local = {}, utc = {};
    ::DosDateTimeToFileTime(static_cast<WORD>(record.dosTime >> 16), static_cast<WORD>(record.dosTime & 0xFFFF), &local);
    ::LocalFileTimeToFileTime(&local, &utc);
    entry->accessTime = entry->creationTime = entry->modificationTime = utc;
    size_t at = 0;
    // Extra field blocks are a 2-byte id, a 2-byte size and data. In the 0x5455 block a flags byte
    // says which of modification, access and creation time follow, each as 4-byte Unix seconds in
    // that order; a time whose bytes run past the block is skipped. Only the first such block is
    // read.
    while (at + 4 <= extra.size())
    {
        const unsigned id = extra[at] | (extra[at + 1] << 8);
        const unsigned size = extra[at + 2] | (extra[at + 3] << 8);
        if (id == 0x5455)
        {
            const size_t end = std::min(extra.size(), at + 4 + size);
            size_t p = at + 4;
            if (p < end)
            {
                const unsigned flags = extra[p++];
                FILETIME* targets[3] = {&entry->modificationTime, &entry->accessTime, &entry->creationTime};
                for (int bit = 0; bit < 3; ++bit)
                {
                    if (!(flags & (1u << bit)) || p + 4 > end)
                        continue;
                    const uint32_t seconds = static_cast<uint32_t>(extra[p]) | (static_cast<uint32_t>(extra[p + 1]) << 8) |
                                             (static_cast<uint32_t>(extra[p + 2]) << 16) |
                                             (static_cast<uint32_t>(extra[p + 3]) << 24);
                    *targets[bit] = UnixSecondsToFileTime(static_cast<int32_t>(seconds));
                    p += 4;
                }
            }
            break;
        }
        // A block size running past the field simply ends the loop.
        at += 4 + size;
    }
    entry->compressedSize = record.compressedSize;
    entry->uncompressedSize = record.uncompressedSize;
    entry->index = index;
    m_lastEntry = *entry;
    m_lastEntryIndex = index;
    return ZIP_OK;
}

// Looks an item up by its stored, unsanitized name, compared as UTF-8 bytes; ignoreCase folds
// ASCII A-Z only. Names of 256 UTF-8 bytes or more never match. On a miss the cursor is put back,
// index becomes -1 and entry is zeroed with index -1; a match is reported through GetItem.
DWORD ZipArchive::FindItem(const wchar_t* name, bool ignoreCase, int* index, ZipEntry* entry)
{
    auto notFound = [&](DWORD code) {
        if (index)
            *index = -1;
        if (entry)
        {
            memset(entry, 0, sizeof(*entry));
            entry->index = -1;
        }
        return code;
    };
    if (!m_state || !name)
        return notFound(ZIP_E_ARGS);
    char wanted[261];
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, name, -1, wanted, 260, nullptr, nullptr);
    // n counts the terminator, so n - 1 is the name's byte length.
    if (n <= 0 || n - 1 >= 256)
        return notFound(ZIP_E_NOTFOUND);
    const size_t wantedLength = static_cast<size_t>(n - 1);
    CloseOpenItem();
    ZipReadState* st = m_state;
    const uint32_t savedNumber = st->currentNumber;
    const uint64_t savedPosition = st->currentPosition;
    const bool savedValid = st->currentValid;
    const ZipCentralRecord savedRecord = st->current;
    int err = GoToFirstItem(st);
    while (err == ZS_OK)
    {
        char stored[256];
        ZipCentralRecord record;
        err = ReadCentralRecord(st, st->currentPosition, &record, stored, sizeof(stored));
        if (err != ZS_OK)
            break;
        // A stored name over 255 bytes is read cut short, but its nameLength differs from
        // wantedLength, so the cut cannot produce a false match.
        if (record.nameLength == wantedLength)
        {
            bool same = true;
            for (size_t i = 0; i < wantedLength && same; ++i)
            {
                char a = stored[i], b = wanted[i];
                if (ignoreCase)
                {
                    if (a >= 'A' && a <= 'Z')
                        a = static_cast<char>(a - 'A' + 'a');
                    if (b >= 'A' && b <= 'Z')
                        b = static_cast<char>(b - 'A' + 'a');
                }
                same = a == b;
            }
            if (same)
            {
                const int found = static_cast<int>(st->currentNumber);
                if (index)
                    *index = found;
                return entry ? GetItem(found, entry) : ZIP_OK;
            }
        }
        err = GoToNextItem(st);
    }
    st->currentNumber = savedNumber;
    st->currentPosition = savedPosition;
    st->currentValid = savedValid;
    st->current = savedRecord;
    // An unreadable record during the scan gives ZIP_E_CORRUPT, a finished scan ZIP_E_NOTFOUND.
    return notFound(err == ZS_BADZIP || err == ZS_READ ? ZIP_E_CORRUPT : ZIP_E_NOTFOUND);
}

// index must name an existing item; -1 is refused here.
DWORD ZipArchive::UnzipItem(int index, void* target, unsigned size, int kind)
{
    if (!m_state || !target || index < 0 || index >= static_cast<int>(m_state->itemCount))
        return ZIP_E_ARGS;
    if (kind == ZIP_KIND_MEMORY)
        return UnzipToMemory(index, target, size);
    if (kind == ZIP_KIND_HANDLE || kind == ZIP_KIND_PATH)
        return UnzipToFile(index, target, kind);
    return ZIP_E_ARGS;
}

// Extracts into a caller buffer in pieces: the item stays open across calls with the same index,
// and each call hands out up to size bytes, ZIP_E_MORE meaning more is left. A 40,000-byte item
// with a 16,384-byte buffer gives ZIP_E_MORE twice, then ZIP_OK with the last 7,232 bytes. A call
// for another index drops the open item and starts over.
DWORD ZipArchive::UnzipToMemory(int index, void* target, unsigned size)
{
    if (m_openItem != index)
    {
        CloseOpenItem();
        if (MoveTo(index) != ZS_OK)
            return ZIP_E_CORRUPT;
        if (OpenZipItem(m_state, m_password) != ZS_OK)
            return ZIP_E_FLATE;
        m_openItem = index;
    }
    bool ended = false;
    // A result of 0, as for an item with nothing to hand out, is reported as ZIP_E_FLATE like a
    // failure.
    const int produced = ReadZipItem(m_state, static_cast<unsigned char*>(target), size, &ended);
    if (produced <= 0)
    {
        CloseOpenItem();
        return produced == ZS_PASSWORD ? ZIP_E_PASSWORD : ZIP_E_FLATE;
    }
    if (ended)
    {
        // The data is checked as soon as the last byte is out: a CRC mismatch is a failure, not
        // something the next operation silently drops.
        const ZipItemReader* r = m_state->reader;
        if (r->crc != r->expectedCrc)
        {
            CloseOpenItem();
            return ZIP_E_FLATE;
        }
        return ZIP_OK;
    }
    return ZIP_E_MORE;
}

// Extracts an item into the caller's open handle or to a path. Directory items only create the
// folder for a path and write nothing. A relative path goes under the base directory fixed at
// Open, its folders created first; the file is created anew, replacing any old one, with the
// item's read-only, hidden, system and archive bits. The item's times are set on the file even
// when extraction failed.
DWORD ZipArchive::UnzipToFile(int index, void* target, int kind)
{
    CloseOpenItem();
    ZipEntry entry;
    const DWORD code = GetItem(index, &entry);
    if (code != ZIP_OK)
        return code;
    const wchar_t* path = kind == ZIP_KIND_PATH ? static_cast<const wchar_t*>(target) : nullptr;
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY)
    {
        if (path)
            EnsureDirectoryPath(IsAbsolutePath(path) ? nullptr : m_baseDirectory, path);
        return ZIP_OK;
    }
    HANDLE file;
    bool owns = false;
    if (path)
    {
        std::wstring p(path);
        const size_t last = p.find_last_of(L"/\\");
        const std::wstring folder = last == std::wstring::npos ? std::wstring() : p.substr(0, last + 1);
        const std::wstring name = last == std::wstring::npos ? p : p.substr(last + 1);
        const bool absolute = IsAbsolutePath(path);
        EnsureDirectoryPath(absolute ? nullptr : m_baseDirectory, folder.c_str());
        const std::wstring full = (absolute ? std::wstring() : std::wstring(m_baseDirectory)) + folder + name;
        const DWORD attributes = entry.attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
        file = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return ZIP_E_NOFILE;
        owns = true;
    }
    else
        file = static_cast<HANDLE>(target);

    DWORD result = ZIP_OK;
    // The 16 KB buffer is made once and kept until Close.
    if (!m_buffer)
        m_buffer = static_cast<unsigned char*>(malloc(kBufferSize));
    // The cursor is moved again because GetItem may answer from its cache without moving it.
    if (!m_buffer || MoveTo(index) != ZS_OK || OpenZipItem(m_state, m_password) != ZS_OK)
        result = ZIP_E_FLATE;
    else if (entry.uncompressedSize > 0)
    {
        // Reads and writes 16 KB at a time until ended; a wrong password, a failed read or
        // inflate, or a short write ends the loop.
        for (;;)
        {
            bool ended = false;
            const int produced = ReadZipItem(m_state, m_buffer, kBufferSize, &ended);
            if (produced == ZS_PASSWORD)
            {
                result = ZIP_E_PASSWORD;
                break;
            }
            if (produced <= 0)
            {
                result = ZIP_E_FLATE;
                break;
            }
            DWORD written = 0;
            if (!::WriteFile(file, m_buffer, static_cast<DWORD>(produced), &written, nullptr) ||
                written != static_cast<DWORD>(produced))
            {
                result = ZIP_E_WRITE;
                break;
            }
            if (ended)
                break;
        }
    }
    // Closing checks the CRC of a fully read item; a mismatch turns an otherwise clean result into
    // ZIP_E_FLATE.
    if (m_state->reader && CloseZipItem(m_state) == ZS_CRC && result == ZIP_OK)
        result = ZIP_E_FLATE;
    ::SetFileTime(file, &entry.creationTime, &entry.accessTime, &entry.modificationTime);
    if (owns)
        ::CloseHandle(file);
    return result;
}

// ---- Handles ----------------------------------------------------------------------------------

ZipArchiveHandle* OpenZipArchive(const void* source, unsigned size, int kind, const char* password)
{
    // Builds a reader handle with the password set before Open; on any failure everything made so
    // far is freed and null returned.
    ZipArchiveHandle* handle = new (std::nothrow) ZipArchiveHandle();
    if (!handle)
        return nullptr;
    handle->kind = 1;
    handle->archive = new (std::nothrow) ZipArchive();
    if (!handle->archive)
    {
        delete handle;
        return nullptr;
    }
    handle->archive->SetPassword(password);
    if (handle->archive->Open(source, size, kind) != ZIP_OK)
    {
        delete handle->archive;
        delete handle;
        return nullptr;
    }
    return handle;
}

ZipArchiveHandle* OpenZipFromMemory(const void* data, unsigned size, const char* password)
{
    return OpenZipArchive(data, size, ZIP_KIND_MEMORY, password);
}

// Deleting the archive runs Close, which frees the source and any open item; a handle of any other
// kind is refused.
DWORD CloseZipArchive(ZipArchiveHandle* handle)
{
    if (!handle)
        return ZIP_E_ARGS;
    if (handle->kind != 1)
        return ZIP_E_NOTREADER;
    delete handle->archive;
    delete handle;
    return ZIP_OK;
}

// Checks the handle and its kind, then forwards to FindItem.
DWORD FindZipItem(ZipArchiveHandle* handle, const wchar_t* name, bool ignoreCase, int* index, ZipEntry* entry)
{
    if (!handle)
        return ZIP_E_ARGS;
    if (handle->kind != 1)
        return ZIP_E_NOTREADER;
    if (!handle->archive)
        return ZIP_E_ARGS;
    return handle->archive->FindItem(name, ignoreCase, index, entry);
}

// Forwards to UnzipItem with a memory target, so the ZIP_E_MORE continuation of UnzipToMemory
// applies to repeated calls.
DWORD UnzipItemToMemory(ZipArchiveHandle* handle, int index, void* buffer, unsigned size)
{
    if (!handle)
        return ZIP_E_ARGS;
    if (handle->kind != 1)
        return ZIP_E_NOTREADER;
    if (!handle->archive)
        return ZIP_E_ARGS;
    return handle->archive->UnzipItem(index, buffer, size, ZIP_KIND_MEMORY);
}
