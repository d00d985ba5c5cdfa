/*
 * Runs a named worker on a Windows thread made with _beginthreadex and walks it through a fixed
 * order of states, hooks and notifications. run performs startStep on the caller's thread, then
 * the new thread performs beginStep, bodyStep and endStep, so the state goes Starting, Running,
 * Finishing and back to Idle. The owner and the running thread share the state, id and handle;
 * state and id are atomics, and state writes also take a lock. While it runs, each thread is
 * listed by its manager, and calls handed to dispatchCall are kept in a map under their own lock.
 */
#include "Z7Foundation/Z7Thread.h"

#include "Z7Foundation/Z7Notification.h"

#include <algorithm>
#include <cstdio>
#include <process.h>

namespace Quelt {

Z7Thread::Z7Thread(const Z7String& name, Z7ThreadManager* manager)
    : m_threadId(0), m_handle(nullptr), m_name(name), m_priorityLevel(50), m_priorityBand(0), m_affinityMask(0),
      m_stackSize(0), m_manager(manager ? manager : &Z7ThreadManager::defaultManager()), m_state(Idle) {
    m_callMap.max_load_factor(1.0f);
}

Z7Thread::~Z7Thread() {
    // Destroying the object while its thread still runs would free memory the thread uses.
    waitUntilFinished();
}

// Used by beginStep when a thread has no mask of its own; 0 leaves threads on the system's default
// affinity.
uint32_t& Z7Thread::defaultAffinityMask() {
    static uint32_t mask = 0;
    return mask;
}

void Z7Thread::willStart() {}
void Z7Thread::didStart() {}
void Z7Thread::threadMain() {}
void Z7Thread::onStopRequest() {}
void Z7Thread::didFinish() {}
void Z7Thread::didTerminate() {}

// The lock serialises writers only; readers load the atomic without it.
void Z7Thread::setState(int32_t state) {
    Z7LockGuard hold(m_stateLock);
    m_state.store(state);
}

void Z7Thread::post(const Z7String& name) {
    Z7NotificationCenter::defaultCenter().postNotification(Z7Notification(name, this, nullptr));
}

// Starting covers the gap before the new thread stores its id, and endStep sets Idle before
// clearing the id, so there is no moment between start and end when this reports false.
bool Z7Thread::isRunning() const { return m_state.load() == Starting || m_threadId.load() != 0; }

void Z7Thread::startStep() {
    setState(Starting);
    willStart();
    post(Z7ThreadStartingNotification);
}

bool Z7Thread::run(bool wait) {
    // Closes the handle of a run that has already ended, so a second run does not leak it.
    if (m_handle && WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    // When startStep throws, no thread is created and the state falls back to Idle below.
    if (safeInvokeMember(&Z7Thread::startStep)) {
        unsigned id = 0;
        HANDLE handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, m_stackSize, &Z7Thread::threadProcedure, this, 0, &id));
        // Read at once so the printed code is not overwritten by later calls.
        DWORD error = GetLastError();
        if (handle) {
            // The owner keeps this handle for itself; the thread never closes it, so the owner
            // can wait on and prioritise it without racing the thread's end.
            m_handle = handle;
            // State leaves Starting when bodyStep sets Running, or when endStep sets Idle after a
            // failed beginStep, so this loop ends in both cases.
            if (wait) {
                while (m_state.load() == Starting)
                    SwitchToThread();
            }
            return true;
        }
        printf("Z7Thread::run Failed %s(%d)\n", m_name.toUtf8().c_str(), static_cast<int>(error));
        fflush(stdout);
    }
    setState(Idle);
    return false;
}

unsigned __stdcall Z7Thread::threadProcedure(void* argument) {
    Z7Thread* thread = static_cast<Z7Thread*>(argument);
    // Nothing may leave a thread entry: every step is safe-invoked, and a failure of the guard
    // itself is swallowed here.
    try {
        // endStep runs even when an earlier step failed, so the thread is always unregistered and
        // its id cleared.
        if (thread->safeInvokeMember(&Z7Thread::beginStep))
            thread->safeInvokeMember(&Z7Thread::bodyStep);
        thread->safeInvokeMember(&Z7Thread::endStep);
    } catch (...) {
    }
    return 0;
}

void Z7Thread::beginStep() {
    m_threadId.store(GetCurrentThreadId());
    m_manager->registerThread(this);
    // Example: own mask 0 and default 0x3 pins the thread to processors 0 and 1, and 0x3 is stored
    // so affinityMask reports it.
    uint32_t mask = m_affinityMask ? m_affinityMask : defaultAffinityMask();
    if (mask) {
        m_affinityMask = mask;
        SetThreadAffinityMask(GetCurrentThread(), mask);
    }
    SetThreadPriority(GetCurrentThread(), mapPriority(m_priorityLevel, m_priorityBand));
}

void Z7Thread::bodyStep() {
    didStart();
    post(Z7ThreadStartedNotification);
    setState(Running);
    threadMain();
    setState(Finishing);
    didFinish();
    post(Z7ThreadFinishedNotification);
}

void Z7Thread::endStep() {
    setState(Idle);
    m_manager->unregisterThread(this);
    m_threadId.store(0);
    didTerminate();
    post(Z7ThreadTerminatedNotification);
}

void Z7Thread::requestStop() {
    if (isRunning())
        onStopRequest();
}

void Z7Thread::waitUntilFinished() {
    if (!m_handle)
        return;
    // A thread that waits for itself would never return.
    if (GetThreadId(m_handle) == GetCurrentThreadId())
        return;
    // Returns only after the thread procedure has returned, i.e. after endStep.
    while (WaitForSingleObject(m_handle, 10) == WAIT_TIMEOUT) {
    }
    CloseHandle(m_handle);
    m_handle = nullptr;
}

// Examples: level 0, band 0 gives LOWEST; level 50, band 1 gives HIGHEST; level 99, band 0 gives
// ABOVE_NORMAL. Any band other than 1 counts as not raised.
int Z7Thread::mapPriority(uint32_t level, int32_t band) {
    bool raised = band == 1;
    if (level == 0)
        return raised ? THREAD_PRIORITY_NORMAL : THREAD_PRIORITY_LOWEST;
    if (level < 50)
        return raised ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_BELOW_NORMAL;
    if (level < 99)
        return raised ? THREAD_PRIORITY_HIGHEST : THREAD_PRIORITY_NORMAL;
    return raised ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_ABOVE_NORMAL;
}

int Z7Thread::setPriority(uint32_t level, int32_t band) {
    // When not running, the unclamped request is returned: setPriority(120, 0) stores 99 and
    // returns 120.
    m_priorityLevel = level > 99 ? 99 : level;
    m_priorityBand = band;
    if (m_handle && isRunning())
        return SetThreadPriority(m_handle, mapPriority(m_priorityLevel, m_priorityBand));
    return static_cast<int>(level);
}

// Only records the call and never runs it; a repeated callId replaces the earlier invocation and
// receiver. Always returns 0.
int Z7Thread::dispatchCall(uint32_t callId, const Z7Invocation& invocation, Z7ReplyReceiver* receiver) {
    Z7LockGuard hold(m_callMapLock);
    CallEntry& entry = m_callMap[callId];
    entry.callId = callId;
    entry.invocation.assign(invocation);
    entry.receiver = receiver;
    return 0;
}

// Either output pointer may be null to skip that copy.
bool Z7Thread::storedCall(uint32_t callId, Z7Invocation* invocation, Z7ReplyReceiver** receiver) const {
    Z7LockGuard hold(m_callMapLock);
    auto it = m_callMap.find(callId);
    if (it == m_callMap.end())
        return false;
    if (invocation)
        invocation->assign(it->second.invocation);
    if (receiver)
        *receiver = it->second.receiver;
    return true;
}

size_t Z7Thread::storedCallCount() const {
    Z7LockGuard hold(m_callMapLock);
    return m_callMap.size();
}

Z7String Z7Thread::toString() const {
    Z7String text;
    // The id shows 0 while no thread runs.
    text.format(L"\"%@\"(%u)", &m_name, static_cast<unsigned>(m_threadId.load()));
    return text;
}

// ---- manager ----

Z7ThreadManager::Z7ThreadManager(const Z7String& name) : m_name(name) {}
Z7ThreadManager::~Z7ThreadManager() {}

// Built on first use and shared by every thread created without a manager.
Z7ThreadManager& Z7ThreadManager::defaultManager() {
    static Z7ThreadManager manager(L"DefaultManager");
    return manager;
}

void Z7ThreadManager::registerThread(Z7Thread* thread) {
    Z7LockGuard hold(m_lock);
    m_threads.push_back(thread);
    // Posted while m_lock is held, with the manager as sender and the thread as object.
    Z7NotificationCenter::defaultCenter().postNotification(Z7Notification(Z7ThreadRegisteredNotification, this, thread));
}

void Z7ThreadManager::unregisterThread(Z7Thread* thread) {
    Z7LockGuard hold(m_lock);
    // Removes every occurrence; an unknown thread leaves the list as it was but still posts the
    // notification.
    m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
    Z7NotificationCenter::defaultCenter().postNotification(
        Z7Notification(Z7ThreadUnregisteredNotification, this, thread));
}

// Returns a copy, so callers iterate without holding the lock.
std::vector<Z7Thread*> Z7ThreadManager::threads() const {
    Z7LockGuard hold(m_lock);
    return m_threads;
}

Z7String Z7ThreadManager::toString() const {
    Z7LockGuard hold(m_lock);
    Z7String text;
    text.format(L"\"%@\"={ ", &m_name);
    for (size_t i = 0; i < m_threads.size(); ++i) {
        if (i)
            text.append(L", ");
        text.appendFormat(L"[%@]", m_threads[i]);
    }
    text.append(L" }");
    return text;
}

} // namespace Quelt
