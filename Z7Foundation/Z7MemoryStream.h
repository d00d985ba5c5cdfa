#pragma once
// Growable in-memory byte stream, or a view of a caller's buffer.
#include "Z7Foundation/Z7Stream.h"

namespace Quelt {

class Z7MemoryStream : public Z7Stream {
public:
    explicit Z7MemoryStream(Z7ByteOrder order = Z7LittleEndian);
    Z7MemoryStream(const Z7MemoryStream& other);
    Z7MemoryStream& operator=(const Z7MemoryStream& other);
    ~Z7MemoryStream() override;

    // Allocates an owned buffer. The framework's own streams use init(32, true, 0, false, 0).
    void init(uint32_t capacity, bool growable = true, uint32_t maximumSize = 0, bool zeroFill = false,
              uint32_t growthStep = 0);
    // Makes the stream a non-owning, non-growable view of a caller's buffer.
    void attach(void* buffer, uint32_t capacity, uint32_t size);
    void release();
    void reallocIfNeeded(uint32_t needed);
    virtual void skip(uint32_t count);

    uint8_t* buffer() { return m_buffer; }
    const uint8_t* buffer() const { return m_buffer; }
    uint32_t capacity() const { return m_capacity; }
    bool ownsBuffer() const { return m_initialSize != 0; }
    bool growable() const { return m_growable != 0; }

    bool isOpen() const override;
    uint32_t size() const override;
    uint32_t position() const override;
    void seek(uint32_t position) override;
    void read(void* destination, uint32_t count) override;
    void write(const void* source, uint32_t count) override;
    void fill(uint8_t value, uint32_t count) override;
    void reset() override;

    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;

private:
    uint8_t* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    uint32_t m_initialSize = 0;
    uint8_t m_growable = 0;
    uint32_t m_growthStep = 0;
    uint8_t m_zeroFill = 0;
    uint32_t m_maximumSize = 0;
};

} // namespace Quelt
