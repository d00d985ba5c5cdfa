/*
 * The arguments are written as items of the archive m_arguments, which stores them in the memory
 * stream m_argumentStream. Construction sets up the stream and opens the archive for writing. Each
 * add method then writes its value under the key taken from m_nextKey. Copying, assignment and
 * reading from an archive or stream replace the bytes and call reopenForReading, which reopens the
 * archive for reading and recounts the items so that later add calls continue at the next free
 * key. toString decodes a private copy of the bytes for display.
 */
#include "Z7Foundation/Z7Invocation.h"

#include "Z7Foundation/Z7Exception.h"

#include <cstring>
#include <vector>

namespace Quelt {

Z7Invocation::Z7Invocation() {
    // The stream gets 32 bytes of initial capacity, is growable, has no maximum and no zero fill,
    // and uses growth step 0, which makes reallocIfNeeded grow in steps of the initial size.
    m_argumentStream.init(32, true, 0, false, 0);
    m_arguments.open(m_argumentStream, true);
    m_arguments.setOpenFlag(true);
}

// Delegating first sets up the stream and archive before the names are stored.
Z7Invocation::Z7Invocation(const Z7String& target, const Z7String& operation) : Z7Invocation() {
    m_target = target;
    m_operation = operation;
}

// The stream must own a buffer before assign runs, because the memory stream's assignment copies
// an owned buffer and only shares a borrowed one.
Z7Invocation::Z7Invocation(const Z7Invocation& other) : Z7Object(other) {
    m_argumentStream.init(32, true, 0, false, 0);
    m_arguments.open(m_argumentStream, true);
    m_arguments.setOpenFlag(true);
    assign(other);
}

Z7Invocation& Z7Invocation::operator=(const Z7Invocation& other) {
    assign(other);
    return *this;
}

Z7Invocation::~Z7Invocation() {}

void Z7Invocation::assign(const Z7Invocation& other) {
    // Returning early on self-assignment avoids rewinding the archive and recounting keys for no
    // reason.
    if (this == &other)
        return;
    m_target = other.m_target;
    m_operation = other.m_operation;
    // The memory stream's assignment copies the whole owned buffer and resets the position to 0.
    m_argumentStream = other.m_argumentStream;
    reopenForReading();
}

void Z7Invocation::reopenForReading() {
    m_argumentStream.seek(0);
    m_arguments.open(m_argumentStream, false);
    m_arguments.setOpenFlag(true);
    // Further arguments continue after the ones received.
    m_nextKey = 1;
    // Counts keys upward until the first missing one. With items 1 to 3 present, m_nextKey ends at
    // 4. If key 2 is missing, the count stops at 2 even when key 3 exists. The loop never takes
    // m_nextKey past 255.
    while (m_nextKey < 255 && m_arguments.itemInfo(m_nextKey, nullptr, nullptr))
        ++m_nextKey;
}

// Each add resets the archive path to empty and then writes under the key just taken. takeKey
// post-increments a uint8_t, so it wraps to 0 after key 255.
uint8_t Z7Invocation::addBool(bool v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeBool(k, v); return k; }
uint8_t Z7Invocation::addInt8(int8_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeInt8(k, v); return k; }
uint8_t Z7Invocation::addUInt8(uint8_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeUInt8(k, v); return k; }
uint8_t Z7Invocation::addInt16(int16_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeInt16(k, v); return k; }
uint8_t Z7Invocation::addUInt16(uint16_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeUInt16(k, v); return k; }
uint8_t Z7Invocation::addInt32(int32_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeInt32(k, v); return k; }
uint8_t Z7Invocation::addUInt32(uint32_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeUInt32(k, v); return k; }
uint8_t Z7Invocation::addInt64(int64_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeInt64(k, v); return k; }
uint8_t Z7Invocation::addUInt64(uint64_t v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeUInt64(k, v); return k; }
uint8_t Z7Invocation::addFloat32(float v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeFloat32(k, v); return k; }
uint8_t Z7Invocation::addFloat64(double v) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeFloat64(k, v); return k; }
uint8_t Z7Invocation::addBinary(const void* data, uint32_t count) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeBinary(k, data, count); return k; }
uint8_t Z7Invocation::addObject(const Z7Object& object) { uint8_t k = takeKey(); m_arguments.setPath(std::vector<uint8_t>()); m_arguments.writeObject(k, object); return k; }

// readFromArchive reads back the same three keys in the same order.
void Z7Invocation::writeToArchive(Z7Archive& archive) const {
    archive.writeObject(1, m_target);
    archive.writeObject(2, m_operation);
    archive.writeObject(3, m_argumentStream);
}

void Z7Invocation::readFromArchive(Z7Archive& archive) {
    m_arguments.close();
    // reset keeps the buffer and its capacity but clears size and position, so the incoming bytes
    // are sized from position 0.
    m_argumentStream.reset();
    archive.readObject(1, m_target);
    archive.readObject(2, m_operation);
    archive.readObject(3, m_argumentStream);
    reopenForReading();
}

// The stream form is the three parts in order without keys, so readFromStream must read them in
// exactly this order.
void Z7Invocation::writeToStream(Z7Stream& stream) const {
    m_target.writeToStream(stream);
    m_operation.writeToStream(stream);
    m_argumentStream.writeToStream(stream);
}

void Z7Invocation::readFromStream(Z7Stream& stream) {
    m_arguments.close();
    m_argumentStream.reset();
    m_target.readFromStream(stream);
    m_operation.readFromStream(stream);
    m_argumentStream.readFromStream(stream);
    reopenForReading();
}

Z7String Z7Invocation::toString() const {
    Z7String arguments;
    // Items are decoded only when the stream holds at least an archive header and one item header.
    // Otherwise the argument list prints empty, as "target.operation()".
    if (m_argumentStream.isOpen() && m_argumentStream.size() >= Z7Archive::headerSize + Z7Archive::itemHeaderSize) {
        // Decoding goes through a copy attached to a non-owning view, so the member stream and
        // member archive keep their state in this const method.
        std::vector<uint8_t> copy(m_argumentStream.buffer(), m_argumentStream.buffer() + m_argumentStream.size());
        Z7MemoryStream view;
        view.attach(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
        Z7Archive archive;
        archive.open(view, false);
        // Stops at the first missing key, as reopenForReading does.
        for (unsigned key = 1; key < 256; ++key) {
            uint8_t type = 0;
            uint32_t size = 0;
            if (!archive.itemInfo(static_cast<uint8_t>(key), &type, &size))
                break;
            if (key > 1)
                arguments.append(L", ");
            Z7String item;
            uint8_t k = static_cast<uint8_t>(key);
            switch (type) {
            // Objects and binary items print placeholders. An unknown type prints an empty item
            // that still gets its separator.
            case Z7ArchivePath: item = L"[object]"; break;
            case Z7ArchiveBool: { bool v = false; archive.readBool(k, v); item = v ? L"true" : L"false"; break; }
            case Z7ArchiveInt8: { int8_t v = 0; archive.readInt8(k, v); item.format(L"%d", static_cast<int>(v)); break; }
            case Z7ArchiveUInt8: { uint8_t v = 0; archive.readUInt8(k, v); item.format(L"%u", static_cast<unsigned>(v)); break; }
            case Z7ArchiveInt16: { int16_t v = 0; archive.readInt16(k, v); item.format(L"%d", static_cast<int>(v)); break; }
            case Z7ArchiveUInt16: { uint16_t v = 0; archive.readUInt16(k, v); item.format(L"%u", static_cast<unsigned>(v)); break; }
            case Z7ArchiveInt32: { int32_t v = 0; archive.readInt32(k, v); item.format(L"%d", static_cast<int>(v)); break; }
            case Z7ArchiveUInt32: { uint32_t v = 0; archive.readUInt32(k, v); item.format(L"%u", static_cast<unsigned>(v)); break; }
            case Z7ArchiveInt64: { int64_t v = 0; archive.readInt64(k, v); item.format(L"%lld", static_cast<long long>(v)); break; }
            case Z7ArchiveUInt64: { uint64_t v = 0; archive.readUInt64(k, v); item.format(L"%llu", static_cast<unsigned long long>(v)); break; }
            case Z7ArchiveFloat32: { float v = 0; archive.readFloat32(k, v); item.format(L"%g", static_cast<double>(v)); break; }
            case Z7ArchiveFloat64: { double v = 0; archive.readFloat64(k, v); item.format(L"%g", v); break; }
            case Z7ArchiveBinary: item = L"[binary]"; break;
            default: break;
            }
            arguments.append(item);
        }
    }
    Z7String text;
    // Z7String is a Z7Object, so "%@" prints each part through its toString. For example, two
    // arguments 3 and true give "target.operation(3, true)".
    text.format(L"%@.%@(%@)", &m_target, &m_operation, &arguments);
    return text;
}

} // namespace Quelt
