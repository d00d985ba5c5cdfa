/*
 * Builds every typed read and write of the abstract stream on the raw read and write primitives
 * that subclasses supply. When the stream's byte order differs from the host's, each multi-byte
 * value is reversed on its way in or out; single bytes never are.
 */
#include "Z7Foundation/Z7Stream.h"

#include <cstring>
#include <vector>

namespace Quelt {

namespace {

// Reverses width bytes in place by swapping from both ends toward the middle, and a width of 1
// leaves the byte alone. For 0x1234 held as 34 12 it gives 12 34.
void reverseBytes(void* data, uint32_t width) {
    uint8_t* b = static_cast<uint8_t*>(data);
    for (uint32_t i = 0, j = width - 1; i < j; ++i, --j) {
        uint8_t t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

} // namespace

// m_swap is fixed here, so every later typed read and write uses the order chosen at construction.
Z7Stream::Z7Stream(Z7ByteOrder order)
    : m_byteOrder(order), m_swap(order != Z7LittleEndian ? 1 : 0) {}  // the host is little-endian

Z7Stream::~Z7Stream() {}

uint32_t Z7Stream::remaining() const { return size() - position(); }

// Writes reverse the by-value copy, so the caller's variable is untouched, while reads reverse
// only after the raw bytes have landed.
#define Z7_STREAM_SCALAR(Name, Type)                                                                   \
    Type Z7Stream::read##Name() {                                                                      \
        Type value;                                                                                    \
        read(&value, sizeof(value));                                                                   \
        if (m_swap)                                                                                    \
            reverseBytes(&value, sizeof(value));                                                       \
        return value;                                                                                  \
    }                                                                                                  \
    void Z7Stream::write##Name(Type value) {                                                           \
        if (m_swap)                                                                                    \
            reverseBytes(&value, sizeof(value));                                                       \
        write(&value, sizeof(value));                                                                  \
    }

Z7_STREAM_SCALAR(16, uint16_t)
Z7_STREAM_SCALAR(32, uint32_t)
Z7_STREAM_SCALAR(64, uint64_t)
Z7_STREAM_SCALAR(Single, float)
Z7_STREAM_SCALAR(Double, double)
#undef Z7_STREAM_SCALAR

uint8_t Z7Stream::read8() {
    uint8_t value;
    read(&value, 1);
    return value;
}

void Z7Stream::write8(uint8_t value) { write(&value, 1); }

// Reads all count*width bytes in one call and then reverses each element in place. A count of zero
// reads nothing.
void Z7Stream::readElements(void* destination, uint32_t count, uint32_t width) {
    if (count == 0)
        return;
    read(destination, count * width);
    if (m_swap && width > 1) {
        uint8_t* p = static_cast<uint8_t*>(destination);
        for (uint32_t i = 0; i < count; ++i)
            reverseBytes(p + i * width, width);
    }
}

void Z7Stream::writeElements(const void* source, uint32_t count, uint32_t width) {
    if (count == 0)
        return;
    // Without swapping, the caller's array goes out in a single write.
    if (!m_swap || width == 1) {
        write(source, count * width);
        return;
    }
    // With swapping, each element is copied into an 8-byte scratch buffer and reversed there, so
    // the source array stays unchanged; width must therefore be at most 8. This costs one write
    // per element.
    const uint8_t* p = static_cast<const uint8_t*>(source);
    uint8_t element[8];
    for (uint32_t i = 0; i < count; ++i) {
        memcpy(element, p + i * width, width);
        reverseBytes(element, width);
        write(element, width);
    }
}

// Each wrapper passes its element size, so a big-endian write16Array of {0x1234} writes the bytes
// 12 34.
void Z7Stream::read16Array(uint16_t* d, uint32_t n) { readElements(d, n, 2); }
void Z7Stream::read32Array(uint32_t* d, uint32_t n) { readElements(d, n, 4); }
void Z7Stream::read64Array(uint64_t* d, uint32_t n) { readElements(d, n, 8); }
void Z7Stream::readSingleArray(float* d, uint32_t n) { readElements(d, n, 4); }
void Z7Stream::readDoubleArray(double* d, uint32_t n) { readElements(d, n, 8); }
void Z7Stream::write16Array(const uint16_t* s, uint32_t n) { writeElements(s, n, 2); }
void Z7Stream::write32Array(const uint32_t* s, uint32_t n) { writeElements(s, n, 4); }
void Z7Stream::write64Array(const uint64_t* s, uint32_t n) { writeElements(s, n, 8); }
void Z7Stream::writeSingleArray(const float* s, uint32_t n) { writeElements(s, n, 4); }
void Z7Stream::writeDoubleArray(const double* s, uint32_t n) { writeElements(s, n, 8); }

} // namespace Quelt
