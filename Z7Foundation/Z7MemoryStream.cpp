/*
 * A byte stream over a buffer that is either owned (from init, able to grow on demand) or borrowed
 * (from attach, fixed size). m_initialSize doubles as the ownership mark: it is nonzero only after
 * init, so release frees owned memory only. write and fill first ensure capacity through
 * reallocIfNeeded, then copy and advance through skip, which extends m_size. read checks the end
 * against capacity.
 */
#include "Z7Foundation/Z7MemoryStream.h"

#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7Exception.h"

#include <cstdlib>
#include <cstring>

namespace Quelt {

Z7MemoryStream::Z7MemoryStream(Z7ByteOrder order) : Z7Stream(order) {}

// The base gets the same byte order, and the assignment does the rest.
Z7MemoryStream::Z7MemoryStream(const Z7MemoryStream& other) : Z7Stream(other.byteOrder()) { *this = other; }

Z7MemoryStream& Z7MemoryStream::operator=(const Z7MemoryStream& other) {
    if (this == &other)
        return *this;
    release();
    // An owned buffer is duplicated with the same capacity and settings, and all capacity bytes
    // are copied. A borrowed buffer is shared, and the copy cannot grow.
    if (other.ownsBuffer()) {
        init(other.m_capacity, other.m_growable != 0, other.m_maximumSize, other.m_zeroFill != 0, other.m_growthStep);
        if (other.m_capacity)
            memcpy(m_buffer, other.m_buffer, other.m_capacity);
    } else {
        // m_initialSize stays 0 after release, so the copy never frees the shared memory.
        m_buffer = other.m_buffer;
        m_capacity = other.m_capacity;
        m_growable = 0;
    }
    m_size = other.m_size;
    m_position = 0;
    return *this;
}

Z7MemoryStream::~Z7MemoryStream() { release(); }

void Z7MemoryStream::init(uint32_t capacity, bool growable, uint32_t maximumSize, bool zeroFill, uint32_t growthStep) {
    // A stream of capacity 0 would own nothing and could never grow (its step would be 0).
    if (capacity == 0)
        throw Z7BadAllocException(L"Z7MemoryStream::init()", capacity);
    uint8_t* buffer = static_cast<uint8_t*>(malloc(capacity));
    if (!buffer)
        throw Z7BadAllocException(L"Z7MemoryStream::init()", capacity);
    // Allocating before release leaves the old buffer intact when the allocation fails.
    release();
    if (zeroFill)
        memset(buffer, 0, capacity);
    m_buffer = buffer;
    m_capacity = capacity;
    // The initial capacity marks ownership and serves as the default growth step.
    m_initialSize = capacity;
    m_size = 0;
    m_position = 0;
    m_growable = growable ? 1 : 0;
    m_maximumSize = maximumSize;
    m_zeroFill = zeroFill ? 1 : 0;
    m_growthStep = growthStep;
}

void Z7MemoryStream::attach(void* buffer, uint32_t capacity, uint32_t size) {
    release();
    m_buffer = static_cast<uint8_t*>(buffer);
    m_capacity = capacity;
    m_size = size;
    m_position = 0;
    m_growable = 0;
}

void Z7MemoryStream::release() {
    if (m_initialSize != 0)
        free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_initialSize = 0;
    m_size = 0;
    m_position = 0;
}

void Z7MemoryStream::reallocIfNeeded(uint32_t needed) {
    if (m_capacity >= needed)
        return;
    // Borrowed and non-growable buffers cannot grow. The exception reports 0 to capacity - 1 as
    // the range and the needed size as the value.
    if (m_initialSize == 0 || !m_growable)
        throw Z7RangeException(L"MemoryStream::reallocIfNeeded()",
                               Z7Range{0, static_cast<int32_t>(m_capacity) - 1, static_cast<int32_t>(needed)});
    uint32_t step = m_growthStep ? m_growthStep : m_initialSize;
    // Rounds up to a multiple of step strictly above needed. For example, step 32 and needed 40
    // give 40 + 32 - 8 = 64, while needed 64 gives 96. The sum is computed in 64 bits so it cannot
    // wrap.
    uint64_t newCapacity = static_cast<uint64_t>(needed) + step - (needed % step);
    // A maximum caps the new capacity when it still holds needed. For example, maximum 50 and
    // needed 40 turn 64 into 50.
    if (m_maximumSize && m_maximumSize < newCapacity) {
        if (m_maximumSize < needed)
            throw Z7RangeException(L"MemoryStream::reallocIfNeeded()",
                                   Z7Range{0, static_cast<int32_t>(m_maximumSize) - 1, static_cast<int32_t>(needed)});
        newCapacity = m_maximumSize;
    }
    if (newCapacity > 0xFFFFFFFFull)
        throw Z7BadAllocException(L"Z7MemoryStream::reallocIfNeeded()", 0xFFFFFFFFu);
    uint8_t* buffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(newCapacity)));
    if (!buffer)
        throw Z7BadAllocException(L"Z7MemoryStream::reallocIfNeeded()", static_cast<uint32_t>(newCapacity));
    if (m_zeroFill)
        memset(buffer, 0, static_cast<size_t>(newCapacity));
    if (m_capacity)
        memcpy(buffer, m_buffer, m_capacity);
    free(m_buffer);
    m_buffer = buffer;
    m_capacity = static_cast<uint32_t>(newCapacity);
}

// Advances the position and moves the size up to it, so a write past the old end extends the data.
void Z7MemoryStream::skip(uint32_t count) {
    m_position += count;
    if (m_position > m_size)
        m_size = m_position;
}

bool Z7MemoryStream::isOpen() const { return m_buffer != nullptr; }
uint32_t Z7MemoryStream::size() const { return m_size; }
uint32_t Z7MemoryStream::position() const { return m_position; }
void Z7MemoryStream::seek(uint32_t position) { m_position = position; }

void Z7MemoryStream::read(void* destination, uint32_t count) {
    uint64_t end = static_cast<uint64_t>(m_position) + count;
    // The bound is capacity. With capacity 32, position 30 and count 4, end is 34, and the
    // exception reports range 0 to 31 with value 34.
    if (end > m_capacity)
        throw Z7RangeException(L"MemoryStream",
                               Z7Range{0, static_cast<int32_t>(m_capacity) - 1, static_cast<int32_t>(end)});
    if (count)
        memcpy(destination, m_buffer + m_position, count);
    m_position += count;
}

void Z7MemoryStream::write(const void* source, uint32_t count) {
    uint64_t end = static_cast<uint64_t>(m_position) + count;
    // An end past 32 bits is rejected before any allocation is tried.
    if (end > 0xFFFFFFFFull)
        throw Z7RangeException(L"MemoryStream::reallocIfNeeded()",
                               Z7Range{0, static_cast<int32_t>(m_capacity) - 1, static_cast<int32_t>(end)});
    reallocIfNeeded(static_cast<uint32_t>(end));
    if (count)
        memcpy(m_buffer + m_position, source, count);
    skip(count);
}

void Z7MemoryStream::fill(uint8_t value, uint32_t count) {
    uint64_t end = static_cast<uint64_t>(m_position) + count;
    if (end > 0xFFFFFFFFull)
        throw Z7RangeException(L"MemoryStream::reallocIfNeeded()",
                               Z7Range{0, static_cast<int32_t>(m_capacity) - 1, static_cast<int32_t>(end)});
    reallocIfNeeded(static_cast<uint32_t>(end));
    if (count)
        memset(m_buffer + m_position, value, count);
    skip(count);
}

// The buffer and capacity are kept; only the size, position and mark are cleared.
void Z7MemoryStream::reset() {
    m_size = 0;
    m_position = 0;
    m_mark = 0;
}

void Z7MemoryStream::writeToArchive(Z7Archive& archive) const {
    // Archive form: key 1 holds the byte count and key 2 the bytes.
    archive.writeUInt32(1, m_size);
    archive.writeBinary(2, m_buffer, m_size);
}

void Z7MemoryStream::readFromArchive(Z7Archive& archive) {
    uint32_t n = 0;
    archive.readUInt32(1, n);
    reallocIfNeeded(m_position + n);
    archive.readBinary(2, m_buffer, n);
    // Afterwards the size is the item's byte count and the position is back at 0.
    m_size = n;
    m_position = 0;
}

void Z7MemoryStream::writeToStream(Z7Stream& stream) const {
    // Stream form: a 32-bit length followed by the bytes, with no body written for an empty
    // stream.
    stream.write32(m_size);
    if (m_size)
        stream.write(m_buffer, m_size);
}

void Z7MemoryStream::readFromStream(Z7Stream& stream) {
    uint32_t n = stream.read32();
    reallocIfNeeded(m_position + n);
    if (n)
        stream.read(m_buffer, n);
    m_size = n;
    m_position = 0;
}

} // namespace Quelt
