// Synchronous publish/subscribe between toolkit objects: a source sends events (an id and three
// integers) through a connection; each subscribed sink gets them through a delegate per event.
#pragma once

#include <windows.h>

#include <map>
#include <new>
#include <vector>

#include "toolkit/base/cmd_target.h"

class CQTKNotifySinkBase;

class CQTKNotifyConnection : public CQTKCmdTarget
{
public:
    struct CONNECTION_DESCRIPTOR
    {
        DWORD eventId;
        CQTKNotifySinkBase* sink;
        DWORD connectionId;
    };

    // A synchronisation object whose lock and unlock succeed without locking anything: this
    // system dispatches on one thread.
    class CEmptySyncObject
    {
    public:
        BOOL Lock(DWORD = INFINITE) { return TRUE; }
        BOOL Unlock() { return TRUE; }
        LPCWSTR GetName() const { return L"QTKEmptySyncObject"; }
    };

    CQTKNotifyConnection();
    ~CQTKNotifyConnection() override;

    virtual CEmptySyncObject* GetSyncObject() { return &m_syncObject; }

    // A new subscription's id (never reused in the process), or 0.
    DWORD Advise(CQTKNotifySinkBase* sink, DWORD eventId);
    int IndexOfConnection(DWORD connectionId);
    void RemoveConnection(DWORD connectionId);
    // TRUE when at least one subscription to the event existed when the dispatch began.
    BOOL DispatchEvent(DWORD eventId, WPARAM p1, LPARAM p2, LPARAM p3);

    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }

private:
    std::vector<CONNECTION_DESCRIPTOR*> m_connections;
    std::vector<CONNECTION_DESCRIPTOR> m_snapshot;
    int m_snapshotTop = 0;
    CEmptySyncObject m_syncObject;
};

class CQTKNotifySinkBase
{
public:
    struct ADVISE_DESCRIPTOR
    {
        DWORD eventId;
        CQTKNotifyConnection* connection;   // holds one reference
        DWORD connectionId;
    };

    virtual ~CQTKNotifySinkBase() {}
    virtual void OnEvent(DWORD eventId, WPARAM p1, LPARAM p2, LPARAM p3) = 0;
    virtual void OnConnectionRemoved(DWORD eventId) {}

protected:
    std::map<DWORD, ADVISE_DESCRIPTOR> m_adviseMap;   // by connection id
};

class CQTKNotifySinkDelegate
{
public:
    virtual ~CQTKNotifySinkDelegate() {}
    virtual void Invoke(DWORD eventId, WPARAM p1, LPARAM p2) = 0;
};

template <class T>
class CQTKNotifySinkClassDelegate : public CQTKNotifySinkDelegate
{
public:
    typedef void (T::*Member)(DWORD eventId, WPARAM p1, LPARAM p2);
    CQTKNotifySinkClassDelegate(T* object, Member member) : m_object(object), m_member(member) {}
    void Invoke(DWORD eventId, WPARAM p1, LPARAM p2) override { (m_object->*m_member)(eventId, p1, p2); }

private:
    T* m_object;
    Member m_member;
};

class CQTKNotifySink : public CQTKNotifySinkBase
{
public:
    CQTKNotifySink() = default;
    ~CQTKNotifySink() override;

    void OnEvent(DWORD eventId, WPARAM p1, LPARAM p2, LPARAM p3) override;
    void OnConnectionRemoved(DWORD eventId) override;

    // Takes ownership of the delegate (replacing and deleting an earlier one for the event).
    DWORD SubscribeDelegate(CQTKNotifyConnection* connection, DWORD eventId, CQTKNotifySinkDelegate* delegate);
    void DisconnectAll();
    // DisconnectAll, then deletes the sink.
    void UnadviseAndDestroy();

    size_t GetDelegateCount() const { return m_delegates.size(); }

private:
    std::map<DWORD, CQTKNotifySinkDelegate*> m_delegates;
};
