/*
 * Allocates on a 64-byte boundary. Size stays zero when the request is zero or the allocation
 * fails.
 */
#include "setup/engine/aligned_byte_buffer.h"

#include <malloc.h>

namespace Quelt {

AlignedByteBuffer::AlignedByteBuffer(size_t size)
{
    if (size == 0)
        return;
    data_ = static_cast<uint8_t*>(_aligned_malloc(size, 64));
    if (data_)
        size_ = size;
}

AlignedByteBuffer::~AlignedByteBuffer()
{
    if (data_)
        _aligned_free(data_);
}

} // namespace Quelt
