/*
 * Implements delivery of named notifications: observers register a (name, sender) pattern with a
 * callback, and posting calls every callback whose pattern matches. Registrations live in a map
 * keyed by pattern, each holding a list of observer/callback pairs. One lock guards that map, the
 * per-observer count of calls under way and the shutdown flag. Posting gathers matches under the
 * lock, then releases it around each callback so callbacks may add or remove observers, and
 * removeObserver can poll the counts to wait for deliveries on other threads.
 */
#include "Z7Foundation/Z7Notification.h"

#include <algorithm>
#include <windows.h>

namespace Quelt {

// Posters and observers must use the same text, because matching compares names unit by unit.
const Z7String Z7ThreadStartingNotification(L"Z7ThreadStartingNotification");
const Z7String Z7ThreadStartedNotification(L"Z7ThreadStartedNotification");
const Z7String Z7ThreadFinishedNotification(L"Z7ThreadFinishedNotification");
const Z7String Z7ThreadTerminatedNotification(L"Z7ThreadTerminatedNotification");
const Z7String Z7ThreadRegisteredNotification(L"Z7ThreadRegisteredNotification");
const Z7String Z7ThreadUnregisteredNotification(L"Z7ThreadUnregisteredNotification");

Z7Notification::~Z7Notification() {}

Z7String Z7Notification::toString() const {
    Z7String text;
    text.format(L"\"%@\":%@ (0x%x)", &m_name, m_sender, static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_userData)));
    return text;
}

// Orders patterns by name, then by sender address, so registrations for the same name and sender
// share one map entry while a null sender keeps its own key.
bool Z7NotificationCenter::PatternLess::operator()(const Z7Notification& a, const Z7Notification& b) const {
    if (a.name() != b.name())
        return a.name() < b.name();
    return std::less<Z7Object*>()(a.sender(), b.sender());
}

Z7NotificationCenter::Z7NotificationCenter() {}

// Once this flag is set, addObserver and postNotification return at once and no call counts are
// kept.
Z7NotificationCenter::~Z7NotificationCenter() {
    Z7LockGuard hold(m_lock);
    m_shuttingDown = true;
    m_observations.clear();
    m_callsInProgress.clear();
}

Z7NotificationCenter& Z7NotificationCenter::defaultCenter() {
    static Z7NotificationCenter center;
    return center;
}

// A pair registered twice under one pattern is stored twice, but a post calls it only once.
void Z7NotificationCenter::addObserver(Z7Object* observer, Z7NotificationCallback callback, const Z7String& name,
                                       Z7Object* sender) {
    Z7LockGuard hold(m_lock);
    if (m_shuttingDown)
        return;
    m_observations[Z7Notification(name, sender)].push_back(ObserverEntry(observer, callback));
}

// Drops the observer from every pattern's list and erases any pattern whose list becomes empty, so
// observationCount reflects only live patterns.
void Z7NotificationCenter::removeObserver(Z7Object* observer, bool waitForDeliveries) {
    {
        Z7LockGuard hold(m_lock);
        for (auto it = m_observations.begin(); it != m_observations.end();) {
            auto& list = it->second;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [observer](const ObserverEntry& e) { return e.first == observer; }),
                       list.end());
            it = list.empty() ? m_observations.erase(it) : std::next(it);
        }
    }
    // Polls about once a millisecond, holding the lock only for the check, until no delivery to
    // the observer is counted.
    while (waitForDeliveries) {
        {
            Z7LockGuard hold(m_lock);
            if (m_callsInProgress.find(observer) == m_callsInProgress.end())
                return;
        }
        Sleep(1);
    }
}

void Z7NotificationCenter::postNotification(const Z7Notification& notification) {
    m_lock.lock();
    if (m_shuttingDown) {
        m_lock.unlock();
        return;
    }
    // Matches are collected into a local list while locked, so callbacks run against a snapshot:
    // an observer removed during the post may still be called by it, which is what the wait in
    // removeObserver covers.
    std::vector<ObserverEntry> deliveries;
    for (const auto& observation : m_observations) {
        const Z7Notification& pattern = observation.first;
        // Names must match in length and units. A null pattern sender matches any sender;
        // otherwise the addresses must be equal.
        if (pattern.name().length() != notification.name().length() ||
            wmemcmp(pattern.name().c_str(), notification.name().c_str(), pattern.name().length()) != 0)
            continue;
        if (pattern.sender() && pattern.sender() != notification.sender())
            continue;
        // An observer and callback matched by two patterns, say ("Done", null) and ("Done", s)
        // when s posts "Done", are called once.
        for (const ObserverEntry& entry : observation.second) {
            if (std::find(deliveries.begin(), deliveries.end(), entry) == deliveries.end())
                deliveries.push_back(entry);
        }
    }
    // Counts are raised before the lock is first released, so a waiting removeObserver sees the
    // observer as busy from the start.
    if (!m_shuttingDown) {
        for (const ObserverEntry& entry : deliveries)
            ++m_callsInProgress[entry.first];
    }
    for (const ObserverEntry& entry : deliveries) {
        m_lock.unlock();
        // The lock is never held across a callback. An exception from it lowers this observer's
        // count and then propagates to the poster.
        try {
            entry.second(entry.first, notification);
        } catch (...) {
            m_lock.lock();
            if (!m_shuttingDown) {
                auto it = m_callsInProgress.find(entry.first);
                if (it != m_callsInProgress.end() && --it->second == 0)
                    m_callsInProgress.erase(it);
            }
            m_lock.unlock();
            throw;
        }
        // Each finished call lowers the count, and the entry is erased at zero, so
        // deliveriesInProgress counts only observers still being called.
        m_lock.lock();
        if (!m_shuttingDown) {
            auto it = m_callsInProgress.find(entry.first);
            if (it != m_callsInProgress.end() && --it->second == 0)
                m_callsInProgress.erase(it);
        }
    }
    m_lock.unlock();
}

// Counts distinct patterns, not registrations.
size_t Z7NotificationCenter::observationCount() const {
    Z7LockGuard hold(m_lock);
    return m_observations.size();
}

size_t Z7NotificationCenter::deliveriesInProgress() const {
    Z7LockGuard hold(m_lock);
    return m_callsInProgress.size();
}

Z7String Z7NotificationCenter::toString() const {
    Z7LockGuard hold(m_lock);
    Z7String text;
    if (m_shuttingDown)
        return text;
    bool firstObservation = true;
    for (const auto& observation : m_observations) {
        if (!firstObservation)
            text.append(L", ");
        firstObservation = false;
        text.appendFormat(L"[\"%@\":%@] = { ", &observation.first.name(), observation.first.sender());
        bool firstObserver = true;
        for (const ObserverEntry& entry : observation.second) {
            if (!firstObserver)
                text.append(L", ");
            firstObserver = false;
            text.appendFormat(L"[%@]", entry.first);
        }
        text.append(L" }");
    }
    return text;
}

} // namespace Quelt
