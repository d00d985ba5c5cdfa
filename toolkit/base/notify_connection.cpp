/*
 * Keeps a connection's list of subscriptions and delivers each event synchronously to the sinks
 * subscribed to its id. A sink records each connection it advised, keyed by subscription id, so
 * that DisconnectAll can end all of them. CQTKNotifySink::SubscribeDelegate stores a delegate per
 * event, calls Advise and takes a reference on the connection; DisconnectAll removes the
 * subscription and drops that reference. DispatchEvent copies the matching descriptors onto a
 * stack inside m_snapshot, so a sink may advise, unadvise or dispatch again while its callback
 * runs.
 */
#include "toolkit/base/notify_connection.h"

namespace
{
// Subscription ids come from one counter and are never reused: an id that outlives its
// subscription (a snapshot entry, a sink's record) can never match a later subscription.
volatile LONG g_lastConnectionId = 0;

DWORD NextConnectionId()
{
    DWORD id = static_cast<DWORD>(::InterlockedIncrement(&g_lastConnectionId));
    // When the counter wraps to 0 it is incremented again, because 0 is the failure value of
    // Advise and SubscribeDelegate.
    if (id == 0)
        id = static_cast<DWORD>(::InterlockedIncrement(&g_lastConnectionId));
    return id;
}

class SyncScope
{
public:
    explicit SyncScope(CQTKNotifyConnection::CEmptySyncObject* sync) : m_sync(sync) { m_sync->Lock(); }
    ~SyncScope() { Unlock(); }
    // Unlock clears the pointer, so an explicit Unlock followed by scope exit unlocks only once.
    void Unlock()
    {
        if (m_sync) {
            m_sync->Unlock();
            m_sync = nullptr;
        }
    }

private:
    CQTKNotifyConnection::CEmptySyncObject* m_sync;
};
}  // namespace

CQTKNotifyConnection::CQTKNotifyConnection()
{
}

CQTKNotifyConnection::~CQTKNotifyConnection()
{
    SyncScope lock(GetSyncObject());
    for (CONNECTION_DESCRIPTOR* descriptor : m_connections)
        delete descriptor;
    m_connections.clear();
}

DWORD CQTKNotifyConnection::Advise(CQTKNotifySinkBase* sink, DWORD eventId)
{
    SyncScope lock(GetSyncObject());
    // With nothrow new, an allocation failure gives 0 instead of an exception, and nothing is
    // appended.
    CONNECTION_DESCRIPTOR* descriptor = new (std::nothrow) CONNECTION_DESCRIPTOR{eventId, sink, NextConnectionId()};
    if (!descriptor)
        return 0;
    m_connections.push_back(descriptor);
    return descriptor->connectionId;
}

int CQTKNotifyConnection::IndexOfConnection(DWORD connectionId)
{
    for (size_t i = 0; i < m_connections.size(); ++i) {
        if (m_connections[i]->connectionId == connectionId)
            return static_cast<int>(i);
    }
    return -1;
}

void CQTKNotifyConnection::RemoveConnection(DWORD connectionId)
{
    // Exceptions are swallowed here because this runs from DisconnectAll, which the sink's
    // destructor calls.
    try {
        SyncScope lock(GetSyncObject());
        int index = IndexOfConnection(connectionId);
        if (index >= 0) {
            // The list owns its descriptors, so the descriptor is deleted before its slot is
            // erased.
            delete m_connections[static_cast<size_t>(index)];
            m_connections.erase(m_connections.begin() + index);
        }
    } catch (...) {
    }
}

BOOL CQTKNotifyConnection::DispatchEvent(DWORD eventId, WPARAM p1, LPARAM p2, LPARAM p3)
{
    SyncScope lock(GetSyncObject());
    InternalAddRef();   // survives a sink that releases the connection during the dispatch
    // Nested dispatches push their copies above the outer one's: base is where this dispatch's
    // copies start, and m_snapshotTop returns to it at the end. For example, an outer dispatch
    // copies 3 entries to slots 0..2, and an inner one then starts at base 3.
    const int base = m_snapshotTop;
    // Room for every current connection above base is made up front, so the copy loop never runs
    // past the end; the vector only grows.
    if (static_cast<int>(m_snapshot.size()) < base + static_cast<int>(m_connections.size()))
        m_snapshot.resize(static_cast<size_t>(base) + m_connections.size());
    for (CONNECTION_DESCRIPTOR* descriptor : m_connections) {
        if (descriptor->eventId == eventId)
            m_snapshot[static_cast<size_t>(m_snapshotTop++)] = *descriptor;
    }
    const int last = m_snapshotTop - 1;
    lock.Unlock();

    for (int i = base; i <= last; ++i) {
        SyncScope entryLock(GetSyncObject());
        // The entry is copied out under the lock, because a nested dispatch may resize m_snapshot
        // and move its elements.
        CONNECTION_DESCRIPTOR entry = m_snapshot[static_cast<size_t>(i)];
        // A copy is delivered only while its id is still listed; since ids are never reused, a
        // removed subscription cannot match a later one.
        bool live = IndexOfConnection(entry.connectionId) >= 0;
        // The lock is released before OnEvent so that the sink can call back into this connection.
        entryLock.Unlock();
        if (!live)
            continue;   // the subscription ended during this dispatch
        try {
            entry.sink->OnEvent(eventId, p1, p2, p3);
        } catch (...) {
            // One failing sink must not keep the event from the others.
        }
    }

    {
        SyncScope endLock(GetSyncObject());
        m_snapshotTop = base;
    }
    InternalRelease();
    // base <= last holds exactly when this dispatch copied at least one entry: base 3 with two
    // matches gives last 4.
    return base <= last;
}

// ---------------------------------------------------------------------------------------------

CQTKNotifySink::~CQTKNotifySink()
{
    // Delegates of subscribed events are deleted through OnConnectionRemoved inside DisconnectAll;
    // the loop below frees those stored without a subscription.
    DisconnectAll();
    for (auto& entry : m_delegates)
        delete entry.second;
    m_delegates.clear();
}

void CQTKNotifySink::OnEvent(DWORD eventId, WPARAM p1, LPARAM p2, LPARAM)
{
    // Delegates take two parameters, so p3 is dropped, and an event without a delegate is ignored.
    auto found = m_delegates.find(eventId);
    if (found != m_delegates.end() && found->second)
        found->second->Invoke(eventId, p1, p2);
}

void CQTKNotifySink::OnConnectionRemoved(DWORD eventId)
{
    auto found = m_delegates.find(eventId);
    if (found != m_delegates.end()) {
        delete found->second;
        m_delegates.erase(found);
    }
}

DWORD CQTKNotifySink::SubscribeDelegate(CQTKNotifyConnection* connection, DWORD eventId, CQTKNotifySinkDelegate* delegate)
{
    // An earlier delegate for the event is deleted and replaced even if Advise then fails. With a
    // null connection, the delegate is only stored and 0 is returned.
    auto found = m_delegates.find(eventId);
    if (found != m_delegates.end()) {
        delete found->second;
        m_delegates.erase(found);
    }
    m_delegates[eventId] = delegate;
    if (!connection)
        return 0;
    DWORD id = connection->Advise(this, eventId);
    if (id) {
        // Each recorded subscription holds one reference on its connection, which DisconnectAll
        // releases.
        connection->InternalAddRef();
        m_adviseMap[id] = ADVISE_DESCRIPTOR{eventId, connection, id};
    }
    return id;
}

void CQTKNotifySink::DisconnectAll()
{
    std::map<DWORD, ADVISE_DESCRIPTOR> advised;
    // The map is swapped into a local first, so m_adviseMap is already empty while the connections
    // are released.
    advised.swap(m_adviseMap);
    for (auto& entry : advised) {
        ADVISE_DESCRIPTOR& descriptor = entry.second;
        if (!descriptor.connection)
            continue;
        OnConnectionRemoved(descriptor.eventId);
        descriptor.connection->RemoveConnection(descriptor.connectionId);
        // The reference is dropped last, after the connection no longer lists this sink.
        descriptor.connection->InternalRelease();
    }
}

void CQTKNotifySink::UnadviseAndDestroy()
{
    DisconnectAll();
    // The sink must have been made with new and must not be touched after this call.
    delete this;
}
