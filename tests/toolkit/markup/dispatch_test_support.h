// Calling automation objects from the markup tests, and a handler object of the test's own
// whose methods record their calls and whose life the test can watch.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

struct DispatchCall
{
    HRESULT hr = E_FAIL;
    VARIANT result;
    EXCEPINFO info;
    DispatchCall();
    ~DispatchCall();
    DispatchCall(const DispatchCall&) = delete;
    DispatchCall& operator=(const DispatchCall&) = delete;
};

// GetIDsOfNames of one name; DISPID_UNKNOWN when unknown.
DISPID DispatchIdOf(IDispatch* dispatch, LPCWSTR name);
// Arguments in declaration order; a put passes its value as the named DISPID_PROPERTYPUT.
void DispatchInvoke(DispatchCall& call, IDispatch* dispatch, DISPID id, WORD flags, std::vector<VARIANT> args = {});
// The same by name (the call fails with DISP_E_UNKNOWNNAME for an unknown name).
void DispatchInvoke(DispatchCall& call, IDispatch* dispatch, LPCWSTR name, WORD flags, std::vector<VARIANT> args = {});

// A message-only window that markup contexts can take as their host (destroy it at the end).
HWND CreateMarkupTestHost();

VARIANT VarI4(long v);
VARIANT VarR8(double v);
VARIANT VarBool(bool v);
VARIANT VarDispatch(IDispatch* v);
// The caller frees the string (VariantClear).
VARIANT VarBstr(LPCWSTR v);

// A handler object: knows the method names it was made with; each call records the method and
// its two dispatch arguments. When its last reference goes it is only marked released (its
// memory stays with the test), so a call that reaches it afterwards is seen, not a crash.
class RecordingHandler : public IDispatch
{
public:
    explicit RecordingHandler(std::vector<std::wstring> methods);
    virtual ~RecordingHandler() {}

    struct Record
    {
        std::wstring method;
        IDispatch* first;
        IDispatch* second;
        bool afterRelease;
    };

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

    std::vector<std::wstring> m_methods;
    std::vector<Record> m_calls;
    LONG m_ref = 1;
    bool m_released = false;
};
