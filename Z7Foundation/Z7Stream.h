/*
 * Declares the stream interface: concrete streams implement the pure primitives for open state,
 * size, position, seeking, raw reading and writing, filling and reset. The base class then
 * supplies scalar and array helpers that all pass through read and write.
 */
#pragma once
// Abstract random-access byte stream with typed reads and writes in a byte order fixed at
// construction (little-endian by default).
#include "Z7Foundation/Z7Object.h"

#include <cstdint>

namespace Quelt {

enum Z7ByteOrder : uint8_t { Z7LittleEndian = 0, Z7BigEndian = 1 };

class Z7Stream : public Z7Object {
public:
    explicit Z7Stream(Z7ByteOrder order = Z7LittleEndian);
    ~Z7Stream() override;

    Z7ByteOrder byteOrder() const { return static_cast<Z7ByteOrder>(m_byteOrder); }
    bool swaps() const { return m_swap != 0; }

    virtual bool isOpen() const = 0;
    // Defaults to size() minus position(); subclasses may override it.
    virtual uint32_t remaining() const;
    virtual uint32_t size() const = 0;
    virtual uint32_t position() const = 0;
    virtual void seek(uint32_t position) = 0;
    virtual void read(void* destination, uint32_t count) = 0;
    virtual void write(const void* source, uint32_t count) = 0;
    virtual void fill(uint8_t value, uint32_t count) = 0;
    virtual void reset() = 0;

    // Each helper goes through read or write with the value's size and reverses its bytes when
    // m_swap is set. read8 and write8 never reverse.
    uint8_t read8();
    uint16_t read16();
    uint32_t read32();
    uint64_t read64();
    float readSingle();
    double readDouble();
    void write8(uint8_t value);
    void write16(uint16_t value);
    void write32(uint32_t value);
    void write64(uint64_t value);
    void writeSingle(float value);
    void writeDouble(double value);

    void read16Array(uint16_t* destination, uint32_t count);
    void read32Array(uint32_t* destination, uint32_t count);
    void read64Array(uint64_t* destination, uint32_t count);
    void readSingleArray(float* destination, uint32_t count);
    void readDoubleArray(double* destination, uint32_t count);
    void write16Array(const uint16_t* source, uint32_t count);
    void write32Array(const uint32_t* source, uint32_t count);
    void write64Array(const uint64_t* source, uint32_t count);
    void writeSingleArray(const float* source, uint32_t count);
    void writeDoubleArray(const double* source, uint32_t count);

    // Element arrays of a given width (1, 2, 4 or 8 bytes) in the stream's byte order.
    void readElements(void* destination, uint32_t count, uint32_t width);
    void writeElements(const void* source, uint32_t count, uint32_t width);

protected:
    uint8_t m_byteOrder;
    // Nonzero when the stream's order is not little-endian, the host order; only the constructor
    // sets it.
    uint8_t m_swap;
    int32_t m_mark = 0;
};

} // namespace Quelt
