/*
 * Z7RecursiveMutex owns a heap-allocated critical section, which its constructor initializes and
 * its destructor deletes and frees. Z7Lock and Z7RecursiveLock forward to their standard mutex.
 */
#include "Z7Foundation/Z7Lock.h"

namespace Quelt {

Z7RecursiveMutex::Z7RecursiveMutex() : m_section(new CRITICAL_SECTION) { InitializeCriticalSection(m_section); }

Z7RecursiveMutex::~Z7RecursiveMutex() {
    DeleteCriticalSection(m_section);
    delete m_section;
}

void Z7RecursiveMutex::lock() { EnterCriticalSection(m_section); }
void Z7RecursiveMutex::unlock() { LeaveCriticalSection(m_section); }

Z7Lock::~Z7Lock() {}
void Z7Lock::lock() { m_mutex.lock(); }
void Z7Lock::unlock() { m_mutex.unlock(); }

Z7RecursiveLock::~Z7RecursiveLock() {}
void Z7RecursiveLock::lock() { m_mutex.lock(); }
void Z7RecursiveLock::unlock() { m_mutex.unlock(); }

} // namespace Quelt
