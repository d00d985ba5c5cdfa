#pragma once
// Root of the framework's object model: every framework class derives from Quelt::Z7Object and
// answers the same virtual protocol (cloning, archive and stream forms, exception hooks behind
// the safe-invoke crash guard, marshalled calls, hash and description).
#include <cstdint>
#include <exception>

namespace Quelt {

class Z7Archive;
class Z7Stream;
class Z7MemoryStream;
class Z7Exception;
class Z7String;
class Z7Invocation;

// Receives the progress of a call run by Z7Object::dispatchCall.
// Status: 1 started, 2 succeeded, 4 failed, 5 a Z7Exception escaped (stream holds its stream form).
class Z7ReplyReceiver {
public:
    virtual ~Z7ReplyReceiver() = default;
    virtual int reply(const Z7String& target, uint32_t callId, int status, Z7Stream& stream) = 0;
};

class Z7Object {
public:
    typedef void (Z7Object::*Operation)();

    Z7Object() = default;
    Z7Object(const Z7Object&) = default;
    Z7Object& operator=(const Z7Object&) = default;
    virtual ~Z7Object() = 0;

    // New object owned by the caller, or null when the class cannot be cloned.
    virtual Z7Object* clone() const;
    virtual void writeToArchive(Z7Archive& archive) const;
    virtual void readFromArchive(Z7Archive& archive);
    virtual void writeToStream(Z7Stream& stream) const;
    virtual void readFromStream(Z7Stream& stream);

    // Exception hooks called by safeInvoke; the defaults end the process.
    virtual void handleException(const Z7Exception& exception);
    virtual void handleThrownObject(const Z7Object& object);
    virtual void handleStdException(const std::exception& exception);
    virtual void handleUnknownException();

    // Runs the member operation under the crash guard; false when it failed (the matching
    // exception hook has run by then).
    virtual bool safeInvoke(Operation operation);

    virtual bool handleCall(const Z7Invocation& invocation, Z7MemoryStream& stream);
    virtual int dispatchCall(uint32_t callId, const Z7Invocation& invocation, Z7ReplyReceiver* receiver);

    virtual uint32_t hash() const;
    virtual Z7String toString() const;

    // Convenience for derived classes: safeInvoke(&Derived::step).
    template <class T>
    bool safeInvokeMember(void (T::*operation)()) {
        return safeInvoke(static_cast<Operation>(operation));
    }
};

} // namespace Quelt
