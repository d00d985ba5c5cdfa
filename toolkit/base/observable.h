// Generic observer list: an owner notifies the observers of one events interface. Observers may
// remove themselves (or others) while a notification runs; such entries are only marked and are
// dropped when the outermost notification ends.
#pragma once

#include <windows.h>

#include <list>
#include <stdexcept>
#include <vector>

#include "toolkit/base/toolkit_errors.h"

// The list an observer keeps of the observables it watches. Entries pointing back to an
// observable are dropped when that observable drops the observer.
struct CQTKObserverBackRefs
{
    struct Node
    {
        const void* observable;
        BOOL removed;
    };
    std::list<Node> nodes;
    int walkDepth = 0;   // above 0 while the observer walks its own list: then nodes are only marked
};


template <class Owner, class Events>
class CQTKObservable
{
public:
    struct ObserverInfo
    {
        Events* observer;
        BOOL removed;
        CQTKObserverBackRefs* backRefs;
    };

    // Index of the observer, or -1.
    int FindObserver(const Events* observer) const
    {
        for (size_t i = 0; i < m_observers.size(); ++i) {
            if (m_observers[i].observer == observer)
                return static_cast<int>(i);
        }
        return -1;
    }

    void RemoveObserverAt(int index)
    {
        if (index < 0 || index >= static_cast<int>(m_observers.size()))
            QTKThrowInvalidArgException();
        m_observers.erase(m_observers.begin() + index);
    }

    // Calls one events operation on every live observer, from the last registered to the first.
    template <typename... Params, typename... Args>
    void NotifyObservers(void (Events::*member)(Owner*, Params...), Args... args)
    {
        ++m_notifyDepth;
        try {
            for (int i = static_cast<int>(m_observers.size()) - 1; i >= 0; --i) {
                if (i >= static_cast<int>(m_observers.size()))
                    continue;
                ObserverInfo& info = m_observers[i];
                if (!info.removed)
                    (info.observer->*member)(static_cast<Owner*>(this), args...);
            }
        } catch (...) {
            EndNotify();
            throw;
        }
        EndNotify();
    }

    void EndNotify()
    {
        if (--m_notifyDepth > 0)
            return;
        m_notifyDepth = 0;
        std::vector<int> marked;
        for (size_t i = 0; i < m_observers.size(); ++i) {
            if (m_observers[i].removed)
                marked.push_back(static_cast<int>(i));
        }
        for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
            ObserverInfo& info = m_observers[*it];
            if (CQTKObserverBackRefs* refs = info.backRefs) {
                for (auto node = refs->nodes.begin(); node != refs->nodes.end();) {
                    if (node->observable == this && !node->removed) {
                        if (refs->walkDepth > 0) {
                            node->removed = TRUE;
                            ++node;
                        } else {
                            node = refs->nodes.erase(node);
                        }
                    } else {
                        ++node;
                    }
                }
            }
            m_observers.erase(m_observers.begin() + *it);
        }
    }

    // Appends unless present. The caller holds whatever lock guards the list.
    void AddObserverEntry(Events* observer, CQTKObserverBackRefs* backRefs = nullptr)
    {
        if (FindObserver(observer) == -1)
            m_observers.push_back(ObserverInfo{observer, FALSE, backRefs});
    }

    // Removes, or only marks while a notification runs. The caller holds the list's lock.
    void RemoveObserverEntry(const Events* observer)
    {
        int index = FindObserver(observer);
        if (index < 0)
            return;
        if (m_notifyDepth > 0)
            m_observers[index].removed = TRUE;
        else
            RemoveObserverAt(index);
    }

    int GetNotifyDepth() const { return m_notifyDepth; }
    const std::vector<ObserverInfo>& GetObservers() const { return m_observers; }

protected:
    std::vector<ObserverInfo> m_observers;
    int m_notifyDepth = 0;
};
