#pragma once
// Named notifications posted by an object and delivered by a process-wide center to the
// observers registered for that name (and optionally for that sender).
#include "Z7Foundation/Z7Lock.h"
#include "Z7Foundation/Z7String.h"

#include <map>
#include <utility>
#include <vector>

namespace Quelt {

class Z7Notification : public Z7Object {
public:
    Z7Notification(const Z7String& name = Z7String(), Z7Object* sender = nullptr, void* userData = nullptr)
        : m_name(name), m_sender(sender), m_userData(userData) {}
    ~Z7Notification() override;

    const Z7String& name() const { return m_name; }
    Z7Object* sender() const { return m_sender; }
    void* userData() const { return m_userData; }

    Z7String toString() const override;

private:
    Z7String m_name;
    Z7Object* m_sender;
    void* m_userData;
};

typedef void (*Z7NotificationCallback)(Z7Object* observer, const Z7Notification& notification);

class Z7NotificationCenter : public Z7Object {
public:
    Z7NotificationCenter();
    ~Z7NotificationCenter() override;

    static Z7NotificationCenter& defaultCenter();

    // Registers observer/callback for notifications of that name (from that sender when it is
    // not null).
    void addObserver(Z7Object* observer, Z7NotificationCallback callback, const Z7String& name,
                     Z7Object* sender = nullptr);
    // Removes every registration of the observer; with waitForDeliveries it then waits until
    // no delivery to it is under way on another thread.
    void removeObserver(Z7Object* observer, bool waitForDeliveries = false);
    void postNotification(const Z7Notification& notification);

    size_t observationCount() const;
    size_t deliveriesInProgress() const;

    Z7String toString() const override;

private:
    struct PatternLess {
        bool operator()(const Z7Notification& a, const Z7Notification& b) const;
    };
    typedef std::pair<Z7Object*, Z7NotificationCallback> ObserverEntry;

    mutable Z7Lock m_lock;
    bool m_shuttingDown = false;
    std::map<Z7Notification, std::vector<ObserverEntry>, PatternLess> m_observations;
    std::map<Z7Object*, uint32_t> m_callsInProgress;
};

// Names of the notifications a thread and its manager post at each step of the thread's life.
extern const Z7String Z7ThreadStartingNotification;
extern const Z7String Z7ThreadStartedNotification;
extern const Z7String Z7ThreadFinishedNotification;
extern const Z7String Z7ThreadTerminatedNotification;
extern const Z7String Z7ThreadRegisteredNotification;
extern const Z7String Z7ThreadUnregisteredNotification;

} // namespace Quelt
