// Base of the toolkit's reference-counted objects: the class library's command target plus an
// interface that turns any COM pointer a toolkit object hands out back into the object.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "platform/cmdtarget.h"

// {1965CF4C-7BE1-4E09-94B4-DCEF78B16D04}
extern const IID IID_IQTKCmdTargetProvider;

struct IQTKCmdTargetProvider : public IUnknown
{
    virtual CCmdTarget* STDMETHODCALLTYPE GetCmdTarget() = 0;
};

class CQTKCmdTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(CQTKCmdTarget)
public:
    CQTKCmdTarget();
    ~CQTKCmdTarget() override;

    BEGIN_INTERFACE_PART(CmdTargetProvider, IQTKCmdTargetProvider)
        CCmdTarget* STDMETHODCALLTYPE GetCmdTarget() override;
    END_INTERFACE_PART(CmdTargetProvider)

    DECLARE_INTERFACE_MAP()
};

// The command target behind a COM pointer (the provider interface first, else our automation
// dispatch interface), or null.
CCmdTarget* CmdTargetFromUnknown(IUnknown* unknown);

// The end of a holder of one COM pointer: releases it when set.
template <class T>
struct QTKInterfaceHolder
{
    T* p = nullptr;
};
template <class T>
void ReleaseInterfaceHolder(QTKInterfaceHolder<T>* holder)
{
    if (holder && holder->p) {
        holder->p->Release();
        holder->p = nullptr;
    }
}
