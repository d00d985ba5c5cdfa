#include "Z7Foundation/Z7Object.h"

#include "Z7Foundation/Z7Exception.h"
#include "Z7Foundation/Z7Invocation.h"
#include "Z7Foundation/Z7MemoryStream.h"
#include "Z7Foundation/Z7String.h"

#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <windows.h>

namespace Quelt {

Z7Object::~Z7Object() {}

Z7Object* Z7Object::clone() const { return nullptr; }
void Z7Object::writeToArchive(Z7Archive&) const {}
void Z7Object::readFromArchive(Z7Archive&) {}
void Z7Object::writeToStream(Z7Stream&) const {}
void Z7Object::readFromStream(Z7Stream&) {}

void Z7Object::handleException(const Z7Exception&) { std::abort(); }
void Z7Object::handleThrownObject(const Z7Object&) { std::abort(); }
void Z7Object::handleStdException(const std::exception& exception) {
    Z7String message(exception.what());
    (void)message;
    std::abort();
}
void Z7Object::handleUnknownException() { std::abort(); }

bool Z7Object::handleCall(const Z7Invocation&, Z7MemoryStream&) { return true; }
uint32_t Z7Object::hash() const { return 0; }
Z7String Z7Object::toString() const { return Z7String(); }

namespace {

// Demangled class name of the object's dynamic type ("Quelt::Z7Thread"), used to name dumps.
Z7String className(const Z7Object& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    Z7String name(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// A frame-based structured-exception registration that lives on safeInvoke's stack. GCC on
// i686 has no __try/__except; the frame is linked into the thread's chain by hand so that a
// processor fault inside the guarded operation reaches guardHandler, which writes the dump,
// unwinds the frames above it and jumps back into safeInvoke.
struct GuardFrame {
    GuardFrame* previous;
    void* handler;
    void* jumpBuffer[5];
    const Z7String* name;
};

EXCEPTION_DISPOSITION __cdecl guardHandler(EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT* context,
                                           void*) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    // Only errors are faults; informational and warning codes (debugger output, thread names)
    // are left to whoever raised them.
    if ((record->ExceptionCode & 0xC0000000u) != 0xC0000000u)
        return ExceptionContinueSearch;
    GuardFrame* frame = static_cast<GuardFrame*>(establisherFrame);
    EXCEPTION_POINTERS pointers = {record, context};
    writeFaultDump(&pointers, *frame->name);
    RtlUnwind(frame, nullptr, record, nullptr);
    __builtin_longjmp(frame->jumpBuffer, 1);
    return ExceptionContinueSearch;
}

inline GuardFrame* currentRegistration() {
    GuardFrame* head;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
    return head;
}

inline void setRegistration(GuardFrame* head) { __asm__ __volatile__("movl %0, %%fs:0" : : "r"(head) : "memory"); }

// Runs the operation; no C++ exception may cross the registered frame, so every exception is
// captured here and dispatched to the hooks after the frame is gone.
__attribute__((noinline)) std::exception_ptr runCapturing(Z7Object* object, Z7Object::Operation operation) noexcept {
    try {
        (object->*operation)();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

__attribute__((noinline)) bool runGuarded(Z7Object* object, Z7Object::Operation operation, const Z7String* name,
                                          std::exception_ptr* captured) {
    volatile GuardFrame frame;
    frame.handler = reinterpret_cast<void*>(&guardHandler);
    frame.name = name;
    frame.previous = currentRegistration();
    if (__builtin_setjmp(const_cast<void**>(frame.jumpBuffer)) != 0) {
        // Back from the handler after a fault: RtlUnwind left this frame at the chain's head.
        setRegistration(frame.previous);
        return false;
    }
    setRegistration(const_cast<GuardFrame*>(&frame));
    *captured = runCapturing(object, operation);
    setRegistration(frame.previous);
    return true;
}

} // namespace

bool Z7Object::safeInvoke(Operation operation) {
    Z7String name = className(*this);
    std::exception_ptr captured;
    if (!runGuarded(this, operation, &name, &captured)) {
        // The fault has been dumped; it is reported like any other unknown exception.
        handleUnknownException();
        return false;
    }
    if (!captured)
        return true;
    try {
        std::rethrow_exception(captured);
    } catch (const Z7Exception& exception) {
        handleException(exception);
    } catch (const Z7Object& object) {
        handleThrownObject(object);
    } catch (const std::exception& exception) {
        handleStdException(exception);
    } catch (...) {
        handleUnknownException();
    }
    return false;
}

int Z7Object::dispatchCall(uint32_t callId, const Z7Invocation& invocation, Z7ReplyReceiver* receiver) {
    Z7MemoryStream stream;
    int result = 0;
    try {
        if (receiver) {
            stream.seek(0);
            result = receiver->reply(invocation.target(), callId, 1, stream);
        }
        bool handled = handleCall(invocation, stream);
        result = handled ? 1 : 0;
        if (receiver) {
            stream.seek(0);
            result = receiver->reply(invocation.target(), callId, handled ? 2 : 4, stream);
        }
    } catch (const Z7Exception& exception) {
        stream.init(32, true, 0, false, 0);
        exception.writeToStream(stream);
        result = 0;
        if (receiver) {
            stream.seek(0);
            result = receiver->reply(invocation.target(), callId, 5, stream);
        }
    }
    return result;
}

} // namespace Quelt
