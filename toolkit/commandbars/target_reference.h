// Holds a reference on a command target for the length of a call that dispatches messages or
// notifies an owner: the owner may remove, and so release, the target meanwhile, and the caller
// still reads its own fields afterwards. The holder owns exactly one reference, dropped on scope
// exit.
//
// A null target is held as nothing. Neither is a target already in its final release (count 0,
// reached from its destructor or from the window destruction of its last release): one more
// reference taken and dropped there would delete it a second time, and nothing else can free it
// before the destructor that is running ends.
//
// A bar counts the holds on it (CQTKCommandBar::LibraryHolds), so that it can tell whether any
// reference of its owners is left: one whose count has fallen to the library's holds was let go.
#pragma once

#include "platform/cmdtarget.h"

class CQTKCommandBar;

class CQTKTargetReference
{
public:
    explicit CQTKTargetReference(CCmdTarget* pTarget)
        : m_pTarget(pTarget && pTarget->GetRefCount() > 0 ? pTarget : nullptr)
    {
        if (m_pTarget)
            m_pTarget->InternalAddRef();
    }
    explicit CQTKTargetReference(CQTKCommandBar* pBar) : m_pTarget(nullptr) { Hold(pBar); }
    ~CQTKTargetReference()
    {
        if (m_pHolds)
            --*m_pHolds;
        if (m_pTarget)
            m_pTarget->InternalRelease();
    }
    CQTKTargetReference(const CQTKTargetReference&) = delete;
    CQTKTargetReference& operator=(const CQTKTargetReference&) = delete;
    // Moved, the reference and the bar's hold count go with it (a list of holds may grow): the
    // moved-from holder then gives back nothing.
    CQTKTargetReference(CQTKTargetReference&& other) noexcept : m_pTarget(other.m_pTarget), m_pHolds(other.m_pHolds)
    {
        other.m_pTarget = nullptr;
        other.m_pHolds = nullptr;
    }
    CQTKTargetReference& operator=(CQTKTargetReference&&) = delete;

private:
    // The bar's hold, counted (defined with the bar).
    void Hold(CQTKCommandBar* pBar);

    CCmdTarget* m_pTarget;
    LONG* m_pHolds = nullptr;
};
