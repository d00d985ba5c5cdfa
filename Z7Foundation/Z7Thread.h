#pragma once
// Named worker thread of the framework with a state machine, life-cycle hooks, priorities,
// registration with a thread manager and notifications at each step of its life.
#include "Z7Foundation/Z7Invocation.h"
#include "Z7Foundation/Z7Lock.h"

#include <atomic>
#include <list>
#include <unordered_map>
#include <vector>
#include <windows.h>

namespace Quelt {

class Z7ThreadManager;

class Z7Thread : public Z7Object {
public:
    enum State { Idle = 0, Starting = 1, Running = 2, Finishing = 5 };

    struct CallEntry {
        uint32_t callId = 0;
        Z7Invocation invocation;
        Z7MemoryStream replyStream;
        Z7ReplyReceiver* receiver = nullptr;
    };

    explicit Z7Thread(const Z7String& name, Z7ThreadManager* manager = nullptr);
    Z7Thread(const Z7Thread&) = delete;
    Z7Thread& operator=(const Z7Thread&) = delete;
    // Waits for a thread that still runs: its memory must outlive the thread. Owners should
    // still stop and wait in their own destructor, before their members go away.
    ~Z7Thread() override;

    // Starts the thread; with wait, returns once it has left the starting state.
    bool run(bool wait = false);
    bool isRunning() const;
    void requestStop();
    // Polls every 10 ms until the thread has completed its end step, then releases the handle.
    void waitUntilFinished();
    // Stores level (0-99) and band (1 = raised); applied at once when the thread runs.
    int setPriority(uint32_t level, int32_t band);
    static int mapPriority(uint32_t level, int32_t band);

    const Z7String& name() const { return m_name; }
    uint32_t threadId() const { return m_threadId.load(); }
    int32_t state() const { return m_state.load(); }
    Z7ThreadManager* manager() const { return m_manager; }
    uint32_t priorityLevel() const { return m_priorityLevel; }
    int32_t priorityBand() const { return m_priorityBand; }
    uint32_t affinityMask() const { return m_affinityMask; }
    void setAffinityMask(uint32_t mask) { m_affinityMask = mask; }
    uint32_t stackSize() const { return m_stackSize; }
    void setStackSize(uint32_t size) { m_stackSize = size; }
    bool holdsHandle() const { return m_handle != nullptr; }
    static uint32_t& defaultAffinityMask();

    // Copies the call stored for callId; false when there is none.
    bool storedCall(uint32_t callId, Z7Invocation* invocation, Z7ReplyReceiver** receiver) const;
    size_t storedCallCount() const;

    int dispatchCall(uint32_t callId, const Z7Invocation& invocation, Z7ReplyReceiver* receiver) override;
    Z7String toString() const override;

protected:
    virtual void willStart();
    virtual void didStart();
    // Subclasses supply the work here. The base does nothing, so a thread whose object is being
    // destroyed while it starts ends quietly instead of calling a pure function.
    virtual void threadMain();
    virtual void onStopRequest();
    virtual void didFinish();
    virtual void didTerminate();

private:
    static unsigned __stdcall threadProcedure(void* argument);
    void startStep();
    void beginStep();
    void bodyStep();
    void endStep();
    void setState(int32_t state);
    void post(const Z7String& name);

    std::atomic<uint32_t> m_threadId;
    HANDLE m_handle;
    Z7String m_name;
    uint32_t m_priorityLevel;
    int32_t m_priorityBand;
    uint32_t m_affinityMask;
    uint32_t m_stackSize;
    Z7ThreadManager* m_manager;
    std::atomic<int32_t> m_state;
    Z7Lock m_stateLock;
    std::list<CallEntry> m_callQueue;
    Z7Lock m_callQueueLock;
    std::unordered_map<uint32_t, CallEntry> m_callMap;
    mutable Z7Lock m_callMapLock;
};

class Z7ThreadManager : public Z7Object {
public:
    explicit Z7ThreadManager(const Z7String& name);
    ~Z7ThreadManager() override;

    static Z7ThreadManager& defaultManager();

    void registerThread(Z7Thread* thread);
    void unregisterThread(Z7Thread* thread);
    const Z7String& name() const { return m_name; }
    std::vector<Z7Thread*> threads() const;

    Z7String toString() const override;

private:
    Z7String m_name;
    std::vector<Z7Thread*> m_threads;
    mutable Z7Lock m_lock;
};

} // namespace Quelt
