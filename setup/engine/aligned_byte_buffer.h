#pragma once
#include <cstddef>
#include <cstdint>

namespace Quelt {

// A fixed-size byte buffer on a 64-byte boundary. When the allocation fails the buffer stays
// empty (no data, size 0); callers test `data()` before use.
class AlignedByteBuffer {
public:
    explicit AlignedByteBuffer(size_t size);
    ~AlignedByteBuffer();
    AlignedByteBuffer(const AlignedByteBuffer&) = delete;
    AlignedByteBuffer& operator=(const AlignedByteBuffer&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace Quelt
