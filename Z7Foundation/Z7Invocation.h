#pragma once
// A self-contained description of a call to carry to another object or thread: target name,
// operation name and the arguments as typed archive items keyed 1, 2, 3 ...
#include "Z7Foundation/Z7Archive.h"
#include "Z7Foundation/Z7MemoryStream.h"

namespace Quelt {

class Z7Invocation : public Z7Object {
public:
    Z7Invocation();
    Z7Invocation(const Z7String& target, const Z7String& operation);
    Z7Invocation(const Z7Invocation& other);
    Z7Invocation& operator=(const Z7Invocation& other);
    ~Z7Invocation() override;

    // Copies target, operation and argument bytes, then reopens the archive for reading.
    void assign(const Z7Invocation& other);

    const Z7String& target() const { return m_target; }
    const Z7String& operation() const { return m_operation; }
    void setTarget(const Z7String& target) { m_target = target; }
    void setOperation(const Z7String& operation) { m_operation = operation; }
    Z7Archive& arguments() { return m_arguments; }
    const Z7MemoryStream& argumentStream() const { return m_argumentStream; }

    // Writers of the next argument (keys 1, 2, 3 ... in call order); each returns the key used.
    uint8_t addBool(bool value);
    uint8_t addInt8(int8_t value);
    uint8_t addUInt8(uint8_t value);
    uint8_t addInt16(int16_t value);
    uint8_t addUInt16(uint16_t value);
    uint8_t addInt32(int32_t value);
    uint8_t addUInt32(uint32_t value);
    uint8_t addInt64(int64_t value);
    uint8_t addUInt64(uint64_t value);
    uint8_t addFloat32(float value);
    uint8_t addFloat64(double value);
    uint8_t addBinary(const void* data, uint32_t count);
    uint8_t addObject(const Z7Object& object);
    uint8_t nextArgumentKey() const { return m_nextKey; }

    void writeToArchive(Z7Archive& archive) const override;
    void readFromArchive(Z7Archive& archive) override;
    void writeToStream(Z7Stream& stream) const override;
    void readFromStream(Z7Stream& stream) override;
    Z7String toString() const override;

private:
    void reopenForReading();
    uint8_t takeKey() { return m_nextKey++; }

    Z7String m_target;
    Z7String m_operation;
    Z7Archive m_arguments;
    Z7MemoryStream m_argumentStream;
    uint8_t m_nextKey = 1;
};

} // namespace Quelt
