/*
 * Declares the archive's type codes, the in-memory item header record, the visitor used by scan
 * and the archive class itself. A macro declares the same seven read, write, reserve and update
 * methods for each C value type, and the implementation file fills them in with a matching macro.
 * Private helpers do the item-header I/O, typed lookups and array handling that the public methods
 * share, and the private fields hold the open stream, the container path and the cached chain
 * tail.
 */
#pragma once
// Typed key/value archive over a Z7Stream: a 20-byte header (magic 0x63569147, version 1), a root
// container and chains of 10-byte item headers linked by absolute stream positions.
#include "Z7Foundation/Z7String.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Quelt {

class Z7Stream;

// Stored in each header's type byte; 0 marks a container whose size field points at its first
// child.
enum Z7ArchiveType : uint8_t {
    Z7ArchivePath = 0,
    Z7ArchiveBool = 1,
    Z7ArchiveInt8 = 2,
    Z7ArchiveUInt8 = 3,
    Z7ArchiveInt16 = 4,
    Z7ArchiveUInt16 = 5,
    Z7ArchiveInt32 = 6,
    Z7ArchiveUInt32 = 7,
    Z7ArchiveInt64 = 8,
    Z7ArchiveUInt64 = 9,
    Z7ArchiveFloat32 = 10,
    Z7ArchiveFloat64 = 11,
    Z7ArchiveBinary = 12,
};

class Z7Archive : public Z7Object {
public:
    static const uint32_t magic = 0x63569147u;
    // 4 magic bytes, 1 version byte and 15 reserved zero bytes.
    static const uint32_t headerSize = 20;
    // 1 key byte, 1 type byte, then 4-byte next and size fields.
    static const uint32_t itemHeaderSize = 10;

    // In-memory copy of one item header together with where it sits in the stream.
    struct Entry {
        // Absolute stream position of the header; the item's data begins itemHeaderSize bytes
        // later.
        uint32_t position = 0;
        uint8_t key = 0;
        uint8_t type = 0;
        // Position of the next item in the same container, or 0 at the end of the chain.
        uint32_t next = 0;
        // Data byte count for value items; for a container, the position of its first child or 0.
        uint32_t size = 0;
    };

    // Visitor of scan(): depth is 0 for the root's children; valueBuffer (at least 8 bytes) or
    // null to skip reading values.
    class Scanner {
    public:
        virtual ~Scanner() = default;
        virtual void begin() {}
        // Called after the archive header is checked and before any item is visited.
        virtual void headerRead(Z7Archive& archive) {}
        // value is null when no value was read for this item.
        virtual void visit(uint8_t key, uint8_t type, const void* value) {}
        virtual void end() {}

        // Set by the scan before each visit.
        uint32_t depth = 0;
        void* valueBuffer = nullptr;
        // A value is read only when this is at least the item's type width.
        uint32_t bufferSize = 0;
    };

    Z7Archive();
    ~Z7Archive() override;

    static const wchar_t* typeName(uint8_t type);

    // Stream position of the archive header, which offsets such as readDataPosition count from.
    uint32_t start() const { return m_start; }
    Z7Stream* stream() const { return m_stream; }
    uint8_t version() const { return m_version; }
    // The root comes first and the current container last.
    const std::vector<Entry>& path() const { return m_path; }
    bool isOpenFlag() const { return m_open != 0; }
    void setOpenFlag(bool open) { m_open = open ? 1 : 0; }

    virtual void open(Z7Stream& stream, bool create);
    virtual void close();
    virtual void writeCount(uint8_t key, uint32_t value);
    virtual bool readCount(uint32_t& destination);
    virtual void addPath(uint8_t key);
    virtual void pathInto(uint8_t key);
    virtual void pathOut();
    // Keys up to a terminating 0.
    void setPath(int firstKey, ...);
    // Each key in the vector is entered in turn, starting from the root.
    virtual void setPath(const std::vector<uint8_t>& keys);
    virtual bool itemInfo(uint8_t key, uint8_t* type, uint32_t* size);
    virtual bool findTypedItem(uint8_t key, uint8_t type, uint32_t size);
    virtual bool findItem(uint8_t key, Entry& entry);
    virtual void linkItem(const Entry& entry);
    virtual uint32_t readDataSize(uint8_t key);
    virtual uint32_t readDataPosition(uint8_t key);
    virtual uint32_t readArrayCount(uint8_t key);
    virtual uint32_t readArrayDataPosition(uint8_t key);

// For one C type declares the scalar read and write, whole and ranged array reads, array write,
// reserve and slice update; reads return false when the key is absent.
#define Z7_ARCHIVE_TYPED_GROUP(Name, CType)                                                            \
    virtual bool read##Name(uint8_t key, CType& destination, Z7StringView name = Z7StringView());    \
    virtual bool read##Name##Array(uint8_t key, CType* destination, Z7StringView name = Z7StringView()); \
    virtual bool read##Name##Array(uint8_t key, CType* destination, uint32_t start, uint32_t count,   \
                                   Z7StringView name = Z7StringView());                              \
    virtual void write##Name(uint8_t key, CType value, Z7StringView name = Z7StringView());          \
    virtual void write##Name##Array(uint8_t key, const CType* source, uint32_t count,                \
                                    Z7StringView name = Z7StringView());                             \
    virtual void reserve##Name##Array(uint8_t key, uint32_t count);                                  \
    virtual void update##Name##Array(uint8_t key, const CType* source, uint32_t count, uint32_t start);

    // Bool values and arrays are stored as one byte per value.
    Z7_ARCHIVE_TYPED_GROUP(Bool, bool)
    Z7_ARCHIVE_TYPED_GROUP(Int8, int8_t)
    Z7_ARCHIVE_TYPED_GROUP(UInt8, uint8_t)
    Z7_ARCHIVE_TYPED_GROUP(Int16, int16_t)
    Z7_ARCHIVE_TYPED_GROUP(UInt16, uint16_t)
    Z7_ARCHIVE_TYPED_GROUP(Int32, int32_t)
    Z7_ARCHIVE_TYPED_GROUP(UInt32, uint32_t)
    Z7_ARCHIVE_TYPED_GROUP(Int64, int64_t)
    Z7_ARCHIVE_TYPED_GROUP(UInt64, uint64_t)
    Z7_ARCHIVE_TYPED_GROUP(Float32, float)
    Z7_ARCHIVE_TYPED_GROUP(Float64, double)
#undef Z7_ARCHIVE_TYPED_GROUP

    virtual bool readBinary(uint8_t key, void* destination, uint32_t count, Z7StringView name = Z7StringView());
    // Writes exactly count raw bytes, overwriting in place only when the stored size matches.
    virtual void writeBinary(uint8_t key, const void* source, uint32_t count, Z7StringView name = Z7StringView());
    virtual bool readObject(uint8_t key, Z7Object& object, Z7StringView name = Z7StringView());
    virtual void writeObject(uint8_t key, const Z7Object& object, Z7StringView name = Z7StringView());
    // Walks every item from the root with the visitor, leaving the stream position and the path
    // unchanged.
    virtual void scan(Scanner& scanner);
    // Deepest nesting of containers that scan() follows; deeper is treated as corrupt.
    static constexpr uint32_t kMaxScanDepth = 256;

    Z7String toString() const override;

private:
    void readHeader(Entry& root);
    void readItemHeader(Entry& entry);
    void writeItemHeader(const Entry& entry);
    Entry appendItem(uint8_t key, uint8_t type, uint32_t size, const void* data, uint32_t count, uint32_t width,
                     bool reserveOnly = false);
    bool readValue(uint8_t key, uint8_t type, uint32_t width, void* destination);
    void writeValue(uint8_t key, uint8_t type, uint32_t width, const void* value);
    bool readArray(uint8_t key, uint32_t width, void* destination, uint32_t start, uint32_t count,
                   const wchar_t* operation);
    void writeArray(uint8_t key, uint32_t width, const void* source, uint32_t count, bool reserveOnly);
    void updateArray(uint8_t key, uint32_t width, const void* source, uint32_t count, uint32_t start);
    void scanChain(Scanner& scanner, uint32_t first, uint32_t depth, uint32_t& budget);
    // Needs open to have run first, since only then does m_path hold the root.
    Entry& current() { return m_path.back(); }
    // A default Entry has key 0, which linkItem reads as no cached tail.
    void invalidateCache() { m_lastChild = Entry(); }
    // Runs the object's read or write one level down, inside the path entry, and comes back up
    // however it ends.
    void insidePath(const Entry& entry, const Z7Object& object, Z7Object* readInto);

    // Set by open from the stream's position.
    uint32_t m_start = 0;
    Z7Stream* m_stream = nullptr;
    uint8_t m_version = 1;
    std::vector<Entry> m_path;
    // Tail of the current container's chain, or key 0 when it must be found again.
    Entry m_lastChild;
    // Changed only by setOpenFlag and close.
    uint8_t m_open = 0;
};

} // namespace Quelt
