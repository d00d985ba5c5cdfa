// Holds a reference on a command target for the length of a call that dispatches messages or
// notifies an owner: the owner may remove, and so release, the target meanwhile, and the caller
// still reads its own fields afterwards. The holder owns exactly one reference, dropped on scope
// exit.
#pragma once

#include "platform/cmdtarget.h"

class CQTKTargetReference
{
public:
    explicit CQTKTargetReference(CCmdTarget* pTarget) : m_pTarget(pTarget) { m_pTarget->InternalAddRef(); }
    ~CQTKTargetReference() { m_pTarget->InternalRelease(); }
    CQTKTargetReference(const CQTKTargetReference&) = delete;
    CQTKTargetReference& operator=(const CQTKTargetReference&) = delete;

private:
    CCmdTarget* m_pTarget;
};
