/*
 * Gives each toolkit command target a small COM interface that hands back the object itself. It
 * maps any COM pointer to its command target by asking for that interface first and the automation
 * dispatch interface second.
 */
#include "toolkit/base/cmd_target.h"

const IID IID_IQTKCmdTargetProvider = {0x1965CF4C, 0x7BE1, 0x4E09, {0x94, 0xB4, 0xDC, 0xEF, 0x78, 0xB1, 0x6D, 0x04}};

IMPLEMENT_DYNAMIC(CQTKCmdTarget, CCmdTarget)

BEGIN_INTERFACE_MAP(CQTKCmdTarget, CCmdTarget)
    INTERFACE_PART(CQTKCmdTarget, IID_IQTKCmdTargetProvider, CmdTargetProvider)
END_INTERFACE_MAP()

IMPLEMENT_NESTED_IUNKNOWN(CQTKCmdTarget, CmdTargetProvider)

CCmdTarget* STDMETHODCALLTYPE CQTKCmdTarget::XCmdTargetProvider::GetCmdTarget()
{
    // METHOD_PROLOGUE recovers the outer object from the address of the nested interface part.
    METHOD_PROLOGUE(CQTKCmdTarget, CmdTargetProvider)
    return pThis;
}

CQTKCmdTarget::CQTKCmdTarget()
{
}

CQTKCmdTarget::~CQTKCmdTarget()
{
}

CCmdTarget* CmdTargetFromUnknown(IUnknown* unknown)
{
    if (!unknown)
        return nullptr;
    IQTKCmdTargetProvider* provider = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IQTKCmdTargetProvider, reinterpret_cast<void**>(&provider))) && provider) {
        CCmdTarget* target = provider->GetCmdTarget();
        // The reference that QueryInterface added is released here, so the returned pointer
        // carries none taken by this call.
        provider->Release();
        return target;
    }
    IDispatch* dispatch = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) && dispatch) {
        CCmdTarget* target = CCmdTarget::FromIDispatch(dispatch);
        dispatch->Release();
        return target;
    }
    return nullptr;
}
