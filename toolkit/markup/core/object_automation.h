// Automation access to markup objects by name: beside the members of its dispatch map, every
// markup object answers the tag of any markup class as a member (IDispatchEx); reading it gives
// an accessor whose members are that class's dependency properties, read and written on the
// object. So a script writes an attached property as element.Grid.Row = 2.
#pragma once

#include <windows.h>
#include <dispex.h>

#include <string>
#include <unordered_map>

#include "toolkit/base/cmd_target.h"

class CQTKMarkupObject;
class CQTKMarkupType;
class CQTKMarkupDependencyProperty;

// IDispatchEx's identifier: declared by the headers, defined by no import library.
extern const IID QTKIID_IDispatchEx;

// The automation names of one object (or accessor): each distinct name gets the next id from
// 0x10000000 and keeps it while the table lives.
class CQTKMarkupObjectAttachedPropertyDispCollection
{
public:
    struct Data
    {
        std::wstring name;   // as the client wrote it
        DISPID id;
        void* target;        // the tag's type, or the accessor's property; not referenced
    };

    CQTKMarkupObjectAttachedPropertyDispCollection() = default;
    ~CQTKMarkupObjectAttachedPropertyDispCollection();
    CQTKMarkupObjectAttachedPropertyDispCollection(const CQTKMarkupObjectAttachedPropertyDispCollection&) = delete;
    CQTKMarkupObjectAttachedPropertyDispCollection& operator=(const CQTKMarkupObjectAttachedPropertyDispCollection&) =
        delete;

    // The id of name (exact, case-sensitive), entered with target when new; -1 when the name
    // cannot be copied.
    DISPID GetDispID(LPCWSTR name, void* target);
    // The record of id, or null.
    const Data* Lookup(DISPID id) const;

private:
    DISPID m_nextId = 0x10000000;
    std::unordered_map<std::wstring, Data*> m_byName;
    std::unordered_map<DISPID, Data*> m_byId;
};

// The accessor a tag member gives: the properties of one class, on one object.
class CQTKMarkupObjectAttachedPropertyElementSO : public CQTKCmdTarget
{
public:
    // Takes over one reference each of object and type.
    CQTKMarkupObjectAttachedPropertyElementSO(CQTKMarkupObject* object, LPCWSTR name, CQTKMarkupType* type);
    ~CQTKMarkupObjectAttachedPropertyElementSO() override;

    BEGIN_INTERFACE_PART(DispatchEx, IDispatchEx)
        STDMETHOD(GetTypeInfoCount)(UINT* count) override;
        STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** info) override;
        STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
        STDMETHOD(Invoke)(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT* argError) override;
        STDMETHOD(GetDispID)(BSTR name, DWORD flags, DISPID* id) override;
        STDMETHOD(InvokeEx)(DISPID id, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, IServiceProvider* caller) override;
        STDMETHOD(DeleteMemberByName)(BSTR name, DWORD flags) override;
        STDMETHOD(DeleteMemberByDispID)(DISPID id) override;
        STDMETHOD(GetMemberProperties)(DISPID id, DWORD fetch, DWORD* properties) override;
        STDMETHOD(GetMemberName)(DISPID id, BSTR* name) override;
        STDMETHOD(GetNextDispID)(DWORD flags, DISPID id, DISPID* next) override;
        STDMETHOD(GetNameSpaceParent)(IUnknown** parent) override;
    END_INTERFACE_PART(DispatchEx)

    DECLARE_INTERFACE_MAP()

    CQTKMarkupObject* GetObject() const { return m_pObject; }
    CQTKMarkupType* GetMarkupType() const { return m_pType; }
    const std::wstring& GetName() const { return m_name; }

private:
    HRESULT PutValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* exception);

    CQTKMarkupObject* m_pObject;
    std::wstring m_name;
    CQTKMarkupType* m_pType;
    CQTKMarkupObjectAttachedPropertyDispCollection m_names;
};
