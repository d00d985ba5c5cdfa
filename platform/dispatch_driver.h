#pragma once
// The client side of automation: calls members of another object's IDispatch. Failures of the
// call itself are raised as the class library's exceptions.
#include <oaidl.h>

class COleDispatchDriver
{
public:
    COleDispatchDriver() = default;
    COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    ~COleDispatchDriver();
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // The dispatch id of a member name (IID_NULL, system default locale); FALSE when the object
    // does not know the name.
    BOOL GetIdOfName(LPCWSTR name, DISPID* id) const;
    // Calls a method with two IDispatch parameters (in this order, no references added) and no
    // result. An exception reported by the member is raised as the automation exception with its
    // code and description; any other failure as the OLE exception with its status.
    void InvokeMethod(DISPID id, LPDISPATCH first, LPDISPATCH second);
    // The same by name; FALSE (and nothing called) when the object has no member of that name.
    BOOL InvokeMethod(LPCWSTR name, LPDISPATCH first, LPDISPATCH second);

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
