/*
 * Stores typed values under 8-bit keys in a Z7Stream as a tree of items, each with a 10-byte
 * header (key, type, next, size). The items of one container form a chain linked through next, and
 * a container's own size field holds the position of its first child. m_path is the stack of
 * container entries from the root down, and lookups and appends act on its last entry. m_lastChild
 * caches the tail of that container's chain so repeated appends skip the walk, and every path
 * change made here clears it. A write either overwrites an existing item of the same type and size
 * in place or appends a new item at the stream end and links it; an array is a container holding
 * key 1 (UInt32 count) and key 2 (BINARY data).
 */
#include "Z7Foundation/Z7Archive.h"

#include "Z7Foundation/Z7Exception.h"
#include "Z7Foundation/Z7Stream.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace Quelt {

namespace {

// Indexed by Z7ArchiveType value; typeName checks the index, so only codes 0 to 12 reach this
// table.
const wchar_t* const kTypeNames[] = {L"PATH",  L"BOOL",  L"INT8",   L"UINT8",   L"INT16",   L"UINT16", L"INT32",
                                     L"UINT32", L"INT64", L"UINT64", L"FLOAT32", L"FLOAT64", L"BINARY"};

// Shared context text for the type-mismatch (6) and size-mismatch (7) errors.
const wchar_t* const kFindItem = L"Z7Archive::findItem()";

uint32_t checkedSize(uint32_t count, uint32_t width) {
    // The product is formed in 64 bits so it cannot wrap: 0x40000000 elements of width 8 give
    // 0x200000000, which exceeds 32 bits and throws instead of silently becoming 0.
    uint64_t size = static_cast<uint64_t>(count) * width;
    if (size > 0xFFFFFFFFull)
        throw Z7RangeException(L"Z7Archive", Z7Range{0, -1, static_cast<int32_t>(count)});
    return static_cast<uint32_t>(size);
}

} // namespace

Z7Archive::Z7Archive() {}
Z7Archive::~Z7Archive() {}

// Codes above 12 lie outside the 13 table names.
const wchar_t* Z7Archive::typeName(uint8_t type) { return type <= 12 ? kTypeNames[type] : L"UNKNOWN"; }

// ---- header and item headers ----

void Z7Archive::readItemHeader(Entry& entry) {
    // The header's start is recorded before reading, so the entry can later be rewritten in place
    // and its data found at position plus itemHeaderSize.
    entry.position = m_stream->position();
    // Reads 1 + 1 + 4 + 4 = 10 bytes, in the same order writeItemHeader writes them.
    entry.key = m_stream->read8();
    entry.type = m_stream->read8();
    entry.next = m_stream->read32();
    entry.size = m_stream->read32();
}

void Z7Archive::writeItemHeader(const Entry& entry) {
    // Seeks to the entry's own position, so the header is always rewritten in place; afterwards
    // the stream sits just past the header, at the item's data.
    m_stream->seek(entry.position);
    m_stream->write8(entry.key);
    m_stream->write8(entry.type);
    m_stream->write32(entry.next);
    m_stream->write32(entry.size);
}

void Z7Archive::readHeader(Entry& root) {
    // Expects the stream at the archive start; a wrong magic throws code 1 and a version above 1
    // throws code 2.
    if (m_stream->read32() != magic)
        throw Z7Exception(L"Z7Archive::readHeader()", 1);
    m_version = m_stream->read8();
    if (m_version > 1)
        throw Z7Exception(L"Z7Archive::readHeader()", 2);
    uint8_t reserved[15];
    // 4 magic bytes, 1 version byte and these 15 reserved bytes make up the 20-byte headerSize;
    // any non-zero reserved byte throws code 3.
    m_stream->read(reserved, 15);
    for (uint8_t b : reserved) {
        if (b != 0)
            throw Z7Exception(L"Z7Archive::readHeader()", 3);
    }
    readItemHeader(root);
    // The root header follows directly and must have key 0 and type PATH.
    if (root.key != 0 || root.type != 0)
        throw Z7Exception(L"Z7Archive::readHeader()", 3);
}

void Z7Archive::open(Z7Stream& stream, bool create) {
    // The stream's current position becomes m_start, so an archive can begin anywhere inside a
    // larger stream.
    m_stream = &stream;
    m_start = stream.position();
    Entry root;
    if (create) {
        m_version = 1;
        stream.write32(magic);
        stream.write8(1);
        uint8_t reserved[15] = {};
        stream.write(reserved, 15);
        // The root header goes straight after the 20-byte header; its size of 0 means it has no
        // children yet.
        root.position = stream.position();
        writeItemHeader(root);
    } else {
        readHeader(root);
    }
    // Either way the path is reset to just the root, which current() needs before any other call.
    m_path.assign(1, root);
    invalidateCache();
}

// Only clears the open flag; the stream pointer and path are kept.
void Z7Archive::close() { m_open = 0; }

// ---- navigation ----

void Z7Archive::pathInto(uint8_t key) {
    // A container's size field holds the position of its first child, 0 when it has none.
    uint32_t position = current().size;
    // Unlike findItem, an empty container or a key missing from the chain throws code 4 instead of
    // returning false.
    if (position == 0)
        throw Z7Exception(L"Z7Archive::pathInto", 4);
    Entry entry;
    for (int i = 0; i < 255; ++i) {
        m_stream->seek(position);
        readItemHeader(entry);
        if (entry.key == key) {
            // The found header becomes the current container for later lookups and appends.
            m_path.push_back(entry);
            invalidateCache();
            return;
        }
        if (entry.next == 0)
            throw Z7Exception(L"Z7Archive::pathInto", 4);
        position = entry.next;
    }
    // A longer chain is never written by a reader's writer counterpart: treat it as corrupt
    // rather than follow a possibly cyclic chain.
    throw Z7Exception(L"Z7Archive::findItem(), the archive may be corrupt", 3);
}

void Z7Archive::pathOut() {
    // The root is never popped, so current() always has an entry to return.
    if (m_path.size() > 1) {
        m_path.pop_back();
        invalidateCache();
    }
}

void Z7Archive::setPath(int firstKey, ...) {
    // Resets to the root, then descends key by key; the list ends at the first 0, so setPath(3, 7,
    // 0) enters key 3 and then key 7 inside it.
    m_path.resize(1);
    invalidateCache();
    va_list args;
    va_start(args, firstKey);
    // Keys are read as int because varargs promote small integers.
    int key = firstKey;
    try {
        while (key != 0) {
            pathInto(static_cast<uint8_t>(key));
            key = va_arg(args, int);
        }
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void Z7Archive::setPath(const std::vector<uint8_t>& keys) {
    // Unlike the variadic form there is no terminator, so every key in the vector, 0 included, is
    // entered.
    m_path.resize(1);
    invalidateCache();
    for (uint8_t key : keys)
        pathInto(key);
}

// ---- lookup ----

bool Z7Archive::findItem(uint8_t key, Entry& entry) {
    // Linear search of the current container's chain; on success the stream is left just past the
    // found header, at its data, which readValue, writeValue and the binary calls rely on.
    uint32_t position = current().size;
    if (position == 0)
        return false;
    Entry item;
    for (int i = 0; i < 255; ++i) {
        m_stream->seek(position);
        readItemHeader(item);
        if (item.key == key) {
            entry = item;
            return true;
        }
        // At most 255 headers are read; a 255th that does not match ends the search with the
        // corruption error.
        if (i == 254)
            break;
        if (item.next == 0)
            return false;
        position = item.next;
    }
    throw Z7Exception(L"Z7Archive::findItem(), the archive may be corrupt", 3);
}

bool Z7Archive::itemInfo(uint8_t key, uint8_t* type, uint32_t* size) {
    Entry entry;
    if (!findItem(key, entry))
        return false;
    // Either out pointer may be null to skip that field.
    if (type)
        *type = entry.type;
    if (size)
        *size = entry.size;
    return true;
}

bool Z7Archive::findTypedItem(uint8_t key, uint8_t type, uint32_t size) {
    Entry entry;
    // Returns false only when the key is absent; a present item of the wrong type throws code 6,
    // and a wrong size throws code 7.
    if (!findItem(key, entry))
        return false;
    if (entry.type != type)
        throw Z7Exception(kFindItem, 6);
    // PATH items skip the size check because their size field is a child position, not a byte
    // count.
    if (type != Z7ArchivePath && entry.size != size)
        throw Z7Exception(kFindItem, 7);
    return true;
}

uint32_t Z7Archive::readDataSize(uint8_t key) {
    Entry entry;
    if (!findItem(key, entry))
        throw Z7Exception(L"readDataSize", 5);
    return entry.size;
}

uint32_t Z7Archive::readDataPosition(uint8_t key) {
    Entry entry;
    if (!findItem(key, entry))
        throw Z7Exception(L"readDataPosition", 5);
    // Gives the data's offset from the archive start: header position relative to m_start plus the
    // 10-byte header, so a header at m_start + 20 yields 30.
    return entry.position - m_start + 10;
}

uint32_t Z7Archive::readArrayDataPosition(uint8_t key) {
    Entry entry;
    if (!findItem(key, entry))
        throw Z7Exception(L"readArrayDataPosition", 5);
    return entry.position - m_start + 34;
}

uint32_t Z7Archive::readArrayCount(uint8_t key) {
    // The count lives under key 1 inside the array's container; pathOut runs on both the throwing
    // and the normal exit so the current container is restored.
    if (!findTypedItem(key, Z7ArchivePath, 0))
        throw Z7Exception(L"readArrayCount", 5);
    pathInto(key);
    uint32_t count = 0;
    bool found;
    try {
        found = readUInt32(1, count);
    } catch (...) {
        pathOut();
        throw;
    }
    pathOut();
    if (!found)
        throw Z7Exception(L"readArrayCount", 5);
    return count;
}

// Always reads key 1 of the current container, the slot where writeArray stores element counts.
bool Z7Archive::readCount(uint32_t& destination) { return readUInt32(1, destination); }

// ---- writing ----

void Z7Archive::linkItem(const Entry& entry) {
    // A reference into m_path, so changing size here also updates the cached current entry that
    // later lookups use.
    Entry& container = current();
    // First child: the container's size field becomes the child's position and the container
    // header is rewritten in place.
    if (container.size == 0) {
        container.size = entry.position;
        writeItemHeader(container);
    } else {
        // A zero key marks the cache as cleared, so the chain is walked from the first child to
        // its tail.
        if (m_lastChild.key == 0) {
            // Each header takes 10 bytes, so a chain longer than that is cyclic.
            uint32_t limit = m_stream->size() / itemHeaderSize + 1;
            uint32_t position = container.size;
            for (uint32_t i = 0;; ++i) {
                if (i > limit)
                    throw Z7Exception(L"Z7Archive::findItem(), the archive may be corrupt", 3);
                m_stream->seek(position);
                readItemHeader(m_lastChild);
                if (m_lastChild.next == 0)
                    break;
                position = m_lastChild.next;
            }
        }
        // The tail's next now points at the new item, and the tail header is rewritten in place.
        m_lastChild.next = entry.position;
        writeItemHeader(m_lastChild);
    }
    // The new item becomes the cached tail, so the next append to the same container skips the
    // walk.
    m_lastChild = entry;
}

Z7Archive::Entry Z7Archive::appendItem(uint8_t key, uint8_t type, uint32_t size, const void* data, uint32_t count,
                                       uint32_t width, bool reserveOnly) {
    Entry entry;
    // New items always go at the current end of the stream.
    entry.position = m_stream->size();
    entry.key = key;
    entry.type = type;
    entry.next = 0;
    entry.size = size;
    writeItemHeader(entry);
    if (reserveOnly) {
        // Reserving writes one zero byte at the last data byte so the stream grows to cover the
        // data; size 8 with the header at 100 writes at 100 + 10 + 8 - 1 = 117.
        if (size > 0) {
            m_stream->seek(entry.position + itemHeaderSize + size - 1);
            m_stream->write8(0);
        }
    } else if (count) {
        // writeItemHeader left the stream just after the header, so the data follows it directly.
        m_stream->writeElements(data, count, width);
    }
    // Linking comes after the data is written because linkItem seeks to other headers.
    linkItem(entry);
    return entry;
}

void Z7Archive::writeValue(uint8_t key, uint8_t type, uint32_t width, const void* value) {
    // findTypedItem leaves the stream at the existing data, so a same-type, same-width item is
    // overwritten in place; a wrong type or width throws instead of adding a duplicate key.
    if (findTypedItem(key, type, width)) {
        m_stream->writeElements(value, 1, width);
        return;
    }
    appendItem(key, type, width, value, 1, width);
}

bool Z7Archive::readValue(uint8_t key, uint8_t type, uint32_t width, void* destination) {
    // False when the key is absent; a type or width mismatch throws.
    if (!findTypedItem(key, type, width))
        return false;
    m_stream->readElements(destination, 1, width);
    return true;
}

void Z7Archive::writeCount(uint8_t key, uint32_t value) { writeUInt32(key, value); }

// Size 0 marks an empty container.
void Z7Archive::addPath(uint8_t key) { appendItem(key, Z7ArchivePath, 0, nullptr, 0, 0); }

bool Z7Archive::readBinary(uint8_t key, void* destination, uint32_t count, Z7StringView) {
    // The stored size must equal count exactly; a zero count checks the item but reads nothing.
    if (!findTypedItem(key, Z7ArchiveBinary, count))
        return false;
    if (count)
        m_stream->read(destination, count);
    return true;
}

void Z7Archive::writeBinary(uint8_t key, const void* source, uint32_t count, Z7StringView) {
    if (findTypedItem(key, Z7ArchiveBinary, count)) {
        if (count)
            m_stream->write(source, count);
        return;
    }
    appendItem(key, Z7ArchiveBinary, count, source, count, 1);
}

bool Z7Archive::readObject(uint8_t key, Z7Object& object, Z7StringView) {
    Entry entry;
    // Only a PATH item can hold an object; the object reads its own members one level down through
    // insidePath.
    if (!findItem(key, entry))
        return false;
    if (entry.type != Z7ArchivePath)
        throw Z7Exception(kFindItem, 6);
    insidePath(entry, object, &object);
    return true;
}

void Z7Archive::writeObject(uint8_t key, const Z7Object& object, Z7StringView) {
    Entry entry;
    // An existing container is reused, so writing again overwrites members whose types and sizes
    // match and appends the others.
    if (findItem(key, entry)) {
        if (entry.type != Z7ArchivePath)
            throw Z7Exception(kFindItem, 6);
    } else {
        entry = appendItem(key, Z7ArchivePath, 0, nullptr, 0, 0);
    }
    insidePath(entry, object, nullptr);
}

void Z7Archive::insidePath(const Entry& entry, const Z7Object& object, Z7Object* readInto) {
    // The depth is saved so the path is restored exactly even if the object's own calls leave it
    // deeper; a non-null readInto selects reading.
    const size_t depth = m_path.size();
    m_path.push_back(entry);
    invalidateCache();
    try {
        if (readInto)
            readInto->readFromArchive(*this);
        else
            object.writeToArchive(*this);
    } catch (...) {
        // Truncating to the saved depth undoes any pathInto the object left unbalanced before the
        // exception is passed on.
        m_path.resize(depth);
        invalidateCache();
        throw;
    }
    m_path.resize(depth);
    invalidateCache();
}

// ---- arrays ----

bool Z7Archive::readArray(uint8_t key, uint32_t width, void* destination, uint32_t start, uint32_t count,
                          const wchar_t* operation) {
    // False only when the array key is absent; a non-PATH item under it throws.
    if (!findTypedItem(key, Z7ArchivePath, 0))
        return false;
    pathInto(key);
    try {
        uint32_t n = 0;
        readUInt32(1, n);
        uint32_t c;
        // With a count, the window must fit: n = 10, start = 8, count = 3 gives 11 > 10 and throws
        // with 2 as the allowed count.
        if (count != 0) {
            if (start >= n)
                throw Z7RangeException(operation, Z7Range{0, static_cast<int32_t>(n) - 1, static_cast<int32_t>(start)});
            // The sum is formed in 64 bits so start plus count cannot wrap past n.
            if (static_cast<uint64_t>(start) + count > n)
                throw Z7RangeException(operation,
                                       Z7Range{1, static_cast<int32_t>(n - start), static_cast<int32_t>(count)});
            c = count;
        } else {
            // Never read past the data: a start beyond the element count is refused.
            if (start > n)
                throw Z7RangeException(operation, Z7Range{0, static_cast<int32_t>(n) - 1, static_cast<int32_t>(start)});
            // Without a count, reads from start to the end: n = 10, start = 4 reads 6 elements,
            // and start = 10 reads none.
            c = n - start;
        }
        Entry data;
        if (!findItem(2, data))
            throw Z7Exception(L"Z7Archive::findItem(), the archive may be corrupt", 3);
        if (data.type != Z7ArchiveBinary)
            throw Z7Exception(kFindItem, 6);
        // The data size must equal n times width exactly, so reading with a width other than the
        // one written is refused.
        if (data.size != checkedSize(n, width))
            throw Z7Exception(kFindItem, 7);
        // Seeks to the data start plus start elements.
        m_stream->seek(data.position + itemHeaderSize + start * width);
        m_stream->readElements(destination, c, width);
    } catch (...) {
        pathOut();
        throw;
    }
    pathOut();
    return true;
}

void Z7Archive::writeArray(uint8_t key, uint32_t width, const void* source, uint32_t count, bool reserveOnly) {
    // An overflowing size is refused before anything is written.
    uint32_t size = checkedSize(count, width);
    // A missing array container is added; a non-PATH item under the key throws inside
    // findTypedItem.
    if (!findTypedItem(key, Z7ArchivePath, 0))
        addPath(key);
    pathInto(key);
    try {
        // The data item is checked before the count is touched, so a rewrite with another
        // element count fails without changing the archive.
        Entry data;
        bool present = findItem(2, data);
        if (present && data.type != Z7ArchiveBinary)
            throw Z7Exception(kFindItem, 6);
        if (present && data.size != size)
            throw Z7Exception(kFindItem, 7);
        writeUInt32(1, count);
        // When reserving over existing data only the count is rewritten and the stored elements
        // stay as they were.
        if (present) {
            if (!reserveOnly) {
                m_stream->seek(data.position + itemHeaderSize);
                m_stream->writeElements(source, count, width);
            }
        } else {
            // The first write appends the data item; when reserving, no source is read and the
            // space is only allocated.
            appendItem(2, Z7ArchiveBinary, size, source, count, width, reserveOnly);
        }
    } catch (...) {
        pathOut();
        throw;
    }
    pathOut();
}

void Z7Archive::updateArray(uint8_t key, uint32_t width, const void* source, uint32_t count, uint32_t start) {
    // Overwrites a slice in place and never grows the data, so the slice must fit: with size 40
    // and width 4, start 8 with count 2 fits exactly, while count 3 throws code 7.
    if (!findTypedItem(key, Z7ArchivePath, 0))
        throw Z7Exception(L"updateArray", 5);
    pathInto(key);
    try {
        Entry data;
        if (!findItem(2, data))
            throw Z7Exception(L"updateArray", 5);
        if (data.type != Z7ArchiveBinary)
            throw Z7Exception(L"updateArray", 6);
        // Computed in 64 bits so start plus count times width cannot wrap.
        if (static_cast<uint64_t>(data.size) < (static_cast<uint64_t>(start) + count) * width)
            throw Z7Exception(L"updateArray", 7);
        m_stream->seek(data.position + itemHeaderSize + start * width);
        m_stream->writeElements(source, count, width);
    } catch (...) {
        pathOut();
        throw;
    }
    pathOut();
}

// ---- typed groups ----

#define Z7_ARCHIVE_GROUP_IMPL(Name, CType, Code)                                                              \
    bool Z7Archive::read##Name(uint8_t key, CType& destination, Z7StringView) {                               \
        CType value;                                                                                          \
        if (!readValue(key, Code, sizeof(CType), &value))                                                     \
            return false;                                                                                     \
        destination = value;                                                                                  \
        return true;                                                                                          \
    }                                                                                                         \
    bool Z7Archive::read##Name##Array(uint8_t key, CType* destination, Z7StringView name) {                   \
        return read##Name##Array(key, destination, 0, 0, name);                                               \
    }                                                                                                         \
    bool Z7Archive::read##Name##Array(uint8_t key, CType* destination, uint32_t start, uint32_t count,        \
                                      Z7StringView) {                                                         \
        return readArray(key, sizeof(CType), destination, start, count, L"read" #Name "Array");              \
    }                                                                                                         \
    void Z7Archive::write##Name(uint8_t key, CType value, Z7StringView) {                                     \
        writeValue(key, Code, sizeof(CType), &value);                                                         \
    }                                                                                                         \
    void Z7Archive::write##Name##Array(uint8_t key, const CType* source, uint32_t count, Z7StringView) {      \
        writeArray(key, sizeof(CType), source, count, false);                                                 \
    }                                                                                                         \
    void Z7Archive::reserve##Name##Array(uint8_t key, uint32_t count) {                                       \
        writeArray(key, sizeof(CType), nullptr, count, true);                                                 \
    }                                                                                                         \
    void Z7Archive::update##Name##Array(uint8_t key, const CType* source, uint32_t count, uint32_t start) {   \
        updateArray(key, sizeof(CType), source, count, start);                                                \
    }

// Each expansion defines seven typed methods for one C type: scalars go through readValue and
// writeValue with width sizeof(CType), arrays through readArray, writeArray and updateArray, and
// the short array read reads every element from index 0.
Z7_ARCHIVE_GROUP_IMPL(Int8, int8_t, Z7ArchiveInt8)
Z7_ARCHIVE_GROUP_IMPL(UInt8, uint8_t, Z7ArchiveUInt8)
Z7_ARCHIVE_GROUP_IMPL(Int16, int16_t, Z7ArchiveInt16)
Z7_ARCHIVE_GROUP_IMPL(UInt16, uint16_t, Z7ArchiveUInt16)
Z7_ARCHIVE_GROUP_IMPL(Int32, int32_t, Z7ArchiveInt32)
Z7_ARCHIVE_GROUP_IMPL(UInt32, uint32_t, Z7ArchiveUInt32)
Z7_ARCHIVE_GROUP_IMPL(Int64, int64_t, Z7ArchiveInt64)
Z7_ARCHIVE_GROUP_IMPL(UInt64, uint64_t, Z7ArchiveUInt64)
Z7_ARCHIVE_GROUP_IMPL(Float32, float, Z7ArchiveFloat32)
Z7_ARCHIVE_GROUP_IMPL(Float64, double, Z7ArchiveFloat64)
#undef Z7_ARCHIVE_GROUP_IMPL

// Booleans are stored as single bytes; any non-zero byte reads as true.
bool Z7Archive::readBool(uint8_t key, bool& destination, Z7StringView) {
    uint8_t byte;
    // A bool is one stored byte regardless of the host size of bool.
    if (!readValue(key, Z7ArchiveBool, 1, &byte))
        return false;
    destination = byte != 0;
    return true;
}

bool Z7Archive::readBoolArray(uint8_t key, bool* destination, Z7StringView name) {
    return readBoolArray(key, destination, 0, 0, name);
}

bool Z7Archive::readBoolArray(uint8_t key, bool* destination, uint32_t start, uint32_t count, Z7StringView name) {
    // Stored bytes are read into a byte buffer and then converted, since bool need not be one
    // byte; with count 0 the number to convert comes from the stored count, so total 5 and start 2
    // convert 3.
    uint32_t n = count;
    if (n == 0) {
        if (!findTypedItem(key, Z7ArchivePath, 0))
            return false;
        uint32_t total = readArrayCount(key);
        n = total > start ? total - start : 0;
    }
    // At least one byte is allocated so data() is non-null even for an empty read.
    std::vector<uint8_t> bytes(n ? n : 1);
    if (!readArray(key, 1, bytes.data(), start, count, L"readBoolArray"))
        return false;
    for (uint32_t i = 0; i < n; ++i)
        destination[i] = bytes[i] != 0;
    return true;
}

void Z7Archive::writeBool(uint8_t key, bool value, Z7StringView) {
    // Stored as exactly 1 or 0.
    uint8_t byte = value ? 1 : 0;
    writeValue(key, Z7ArchiveBool, 1, &byte);
}

void Z7Archive::writeBoolArray(uint8_t key, const bool* source, uint32_t count, Z7StringView) {
    // Converts to 0 and 1 bytes first; the one-byte minimum keeps data() non-null when count is 0.
    std::vector<uint8_t> bytes(count ? count : 1);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = source[i] ? 1 : 0;
    writeArray(key, 1, bytes.data(), count, false);
}

void Z7Archive::reserveBoolArray(uint8_t key, uint32_t count) { writeArray(key, 1, nullptr, count, true); }

void Z7Archive::updateBoolArray(uint8_t key, const bool* source, uint32_t count, uint32_t start) {
    // Same byte conversion as writeBoolArray, updated with width 1.
    std::vector<uint8_t> bytes(count ? count : 1);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = source[i] ? 1 : 0;
    updateArray(key, 1, bytes.data(), count, start);
}

// ---- scanning and description ----

void Z7Archive::scanChain(Scanner& scanner, uint32_t first, uint32_t depth, uint32_t& budget) {
    // A container that names itself (or an ancestor) as its first child would recurse until the
    // stack ends long before the item budget runs out.
    if (depth > kMaxScanDepth)
        throw Z7Exception(L"Z7Archive::findItem(), the archive may be corrupt", 3);
    // Visits a chain in order and descends into each container at depth + 1; the budget is shared
    // by the whole scan, so cyclic next links end in an error instead of looping.
    uint32_t position = first;
    while (position != 0) {
        // Post-decrement: a budget of 0 throws on the next item, so at most the starting budget of
        // headers is read.
        if (budget-- == 0)
            throw Z7Exception(L"Z7Archive::findItem(), the archive may be corrupt", 3);
        m_stream->seek(position);
        Entry item;
        readItemHeader(item);
        scanner.depth = depth;
        // A container is reported before its children, so the visitor sees items in pre-order.
        if (item.type == Z7ArchivePath) {
            scanner.visit(item.key, item.type, nullptr);
            if (item.size)
                scanChain(scanner, item.size, depth + 1, budget);
        } else if (!scanner.valueBuffer) {
            scanner.visit(item.key, item.type, nullptr);
        } else {
            // BINARY and unknown types keep width 0.
            uint32_t width = 0;
            switch (item.type) {
            case Z7ArchiveBool: case Z7ArchiveInt8: case Z7ArchiveUInt8: width = 1; break;
            case Z7ArchiveInt16: case Z7ArchiveUInt16: width = 2; break;
            case Z7ArchiveInt32: case Z7ArchiveUInt32: case Z7ArchiveFloat32: width = 4; break;
            case Z7ArchiveInt64: case Z7ArchiveUInt64: case Z7ArchiveFloat64: width = 8; break;
            default: break;
            }
            // A scalar whose size is not its type's width has no value to show: the visitor gets
            // none rather than whatever the buffer held before.
            const bool read = width && item.size == width && scanner.bufferSize >= width;
            // The stream is still just past the header, so this reads the item's value.
            if (read)
                m_stream->readElements(scanner.valueBuffer, 1, width);
            scanner.visit(item.key, item.type, read || width == 0 ? scanner.valueBuffer : nullptr);
        }
        // Recursion moves the stream, but the loop seeks to each position before reading it.
        position = item.next;
    }
}

void Z7Archive::scan(Scanner& scanner) {
    // The stream position is saved and restored, and the header is re-read from m_start, so a scan
    // works regardless of the current path.
    uint32_t remembered = m_stream->position();
    scanner.begin();
    m_stream->seek(m_start);
    Entry root;
    readHeader(root);
    scanner.headerRead(*this);
    // A 200-byte stream allows 21 headers.
    uint32_t budget = m_stream->size() / itemHeaderSize + 1;
    if (root.size)
        scanChain(scanner, root.size, 0, budget);
    scanner.end();
    m_stream->seek(remembered);
}

namespace {

// Builds a brace-wrapped text dump with one line per item, indented by depth.
class DescriptionScanner : public Z7Archive::Scanner {
public:
    DescriptionScanner() {
        // The 256-byte buffer is far above the 8-byte widest scalar, so every scalar value gets
        // read.
        valueBuffer = m_buffer;
        bufferSize = sizeof(m_buffer);
    }
    void begin() override { text.append(L"{"); }
    void end() override { text.append(L"\n}"); }
    void visit(uint8_t key, uint8_t type, const void* value) override {
        text.append(L"\n");
        // Depth 0 indents two spaces, depth 1 four.
        for (uint32_t i = 0; i <= depth; ++i)
            text.append(L"  ");
        Z7String name(Z7Archive::typeName(type));
        unsigned k = key;
        Z7String item;
        if (type == Z7ArchivePath) {
            item.format(L"[%u:PATH]", k);
        } else if (type > Z7ArchiveBinary) {
            item.format(L"[%u:UNKNOWN(%u)]", k, static_cast<unsigned>(type));
        } else if (!value) {
            item.format(L"[%u:%@]", k, &name);
        } else {
            const uint8_t* v = static_cast<const uint8_t*>(value);
            switch (type) {
            case Z7ArchiveBool: item.format(L"[%u:BOOL]=%s", k, v[0] ? "true" : "false"); break;
            case Z7ArchiveInt8: item.format(L"[%u:%@]=%d", k, &name, static_cast<int>(*reinterpret_cast<const int8_t*>(v))); break;
            case Z7ArchiveUInt8: item.format(L"[%u:%@]=%u", k, &name, static_cast<unsigned>(v[0])); break;
            // Copied out with memcpy because the byte buffer need not be aligned for wider types.
            case Z7ArchiveInt16: { int16_t x; memcpy(&x, v, 2); item.format(L"[%u:%@]=%d", k, &name, static_cast<int>(x)); break; }
            case Z7ArchiveUInt16: { uint16_t x; memcpy(&x, v, 2); item.format(L"[%u:%@]=%u", k, &name, static_cast<unsigned>(x)); break; }
            case Z7ArchiveInt32: { int32_t x; memcpy(&x, v, 4); item.format(L"[%u:%@]=%d", k, &name, static_cast<int>(x)); break; }
            case Z7ArchiveUInt32: { uint32_t x; memcpy(&x, v, 4); item.format(L"[%u:%@]=%u", k, &name, static_cast<unsigned>(x)); break; }
            case Z7ArchiveInt64: { long long x; memcpy(&x, v, 8); item.format(L"[%u:%@]=%lld", k, &name, x); break; }
            case Z7ArchiveUInt64: { unsigned long long x; memcpy(&x, v, 8); item.format(L"[%u:%@]=%llu", k, &name, x); break; }
            case Z7ArchiveFloat32: { float x; memcpy(&x, v, 4); item.format(L"[%u:%@]=%f", k, &name, static_cast<double>(x)); break; }
            case Z7ArchiveFloat64: { double x; memcpy(&x, v, 8); item.format(L"[%u:%@]=%f", k, &name, x); break; }
            // Only BINARY reaches here with a value; its bytes are not shown.
            default: item.format(L"[%u:BINARY]=...", k); break;
            }
        }
        text.append(item);
    }

    Z7String text;

private:
    uint8_t m_buffer[256];
};

} // namespace

Z7String Z7Archive::toString() const {
    // Without a stream there is nothing to scan, so the text is empty.
    if (!m_stream)
        return Z7String();
    DescriptionScanner scanner;
    // scan moves the stream and so is not const; it restores the stream position before returning.
    const_cast<Z7Archive*>(this)->scan(scanner);
    return scanner.text;
}

} // namespace Quelt
