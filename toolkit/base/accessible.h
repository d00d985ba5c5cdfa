// Accessibility for toolkit objects: IAccessible calls become virtual operations, the system's
// accessibility functions are bound at run time, and proxies handed to the system answer "not
// connected" once the object is gone.
#pragma once

#include <windows.h>
#include <oleacc.h>

class CCmdTarget;
class CQTKAccessible;

// Shared between an accessible object and its proxies; freed when the count reaches 0.
struct CQTKAccessibleHolder
{
    // The proxies keep the holder rather than the object, so this field is their only route to the
    // object.
    CQTKAccessible* owner;
    // Counts the holder's users, meaning the object and its proxies. It is separate from each
    // proxy's own COM count in m_refs.
    int count;
};

// Stands in for the object's own interface when handed to the system. It shares the object's
// holder, so it can outlive the object, and it has its own reference count.
class CQTKAccessibleProxy : public IAccessible
{
public:
    explicit CQTKAccessibleProxy(CQTKAccessibleHolder* holder);
    virtual ~CQTKAccessibleProxy();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IAccessible derives from IDispatch, so the proxy must also supply these four IDispatch
    // methods.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override;
    STDMETHODIMP get_accParent(IDispatch** ppdispParent) override;
    STDMETHODIMP get_accChildCount(long* pcountChildren) override;
    STDMETHODIMP get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    STDMETHODIMP get_accName(VARIANT varChild, BSTR* pszName) override;
    STDMETHODIMP get_accValue(VARIANT varChild, BSTR* pszValue) override;
    STDMETHODIMP get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
    STDMETHODIMP get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
    STDMETHODIMP get_accState(VARIANT varChild, VARIANT* pvarState) override;
    STDMETHODIMP get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
    STDMETHODIMP get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) override;
    STDMETHODIMP get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
    STDMETHODIMP get_accFocus(VARIANT* pvarChild) override;
    STDMETHODIMP get_accSelection(VARIANT* pvarChildren) override;
    STDMETHODIMP get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    STDMETHODIMP accSelect(long flagsSelect, VARIANT varChild) override;
    STDMETHODIMP accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    STDMETHODIMP accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override;
    STDMETHODIMP accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;
    STDMETHODIMP accDoDefaultAction(VARIANT varChild) override;
    STDMETHODIMP put_accName(VARIANT varChild, BSTR szName) override;
    STDMETHODIMP put_accValue(VARIANT varChild, BSTR szValue) override;

private:
    // Reaches the object's interface through m_holder. The proxy stores no pointer to the object,
    // so each call learns here whether the object still exists.
    IAccessible* Target() const;

    // Shared with the object and with other proxies; the holder's count keeps it alive.
    CQTKAccessibleHolder* m_holder;
    // The proxy's own COM count, changed by AddRef and Release and independent of the holder's
    // count.
    ULONG m_refs;
};

// Base for accessible toolkit objects. Each virtual operation mirrors one IAccessible method with
// the same parameters, and a subclass overrides the ones it supports.
class CQTKAccessible
{
public:
    CQTKAccessible();
    virtual ~CQTKAccessible();

    virtual HRESULT GetAccessibleParent(IDispatch** ppdispParent);
    virtual HRESULT GetAccessibleChildCount(long* pcountChildren);
    virtual HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild);
    virtual HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName);
    virtual HRESULT GetAccessibleValue(VARIANT varChild, BSTR* pszValue);
    virtual HRESULT GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription);
    virtual HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole);
    virtual HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState);
    virtual HRESULT GetAccessibleHelp(VARIANT varChild, BSTR* pszHelp);
    virtual HRESULT GetAccessibleHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic);
    virtual HRESULT GetAccessibleKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut);
    virtual HRESULT GetAccessibleFocus(VARIANT* pvarChild);
    virtual HRESULT GetAccessibleSelection(VARIANT* pvarChildren);
    virtual HRESULT GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction);
    virtual HRESULT AccessibleSelect(long flagsSelect, VARIANT varChild);
    virtual HRESULT AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild);
    virtual HRESULT AccessibleNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt);
    virtual HRESULT AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild);
    virtual HRESULT AccessibleDoDefaultAction(VARIANT varChild);
    virtual HRESULT PutAccessibleName(VARIANT varChild, BSTR szName);
    virtual HRESULT PutAccessibleValue(VARIANT varChild, BSTR szValue);
    // The command target that answers the IUnknown methods of the accessible interface; every
    // class that hands the interface out overrides it.
    virtual CCmdTarget* GetAccessible();

    // Its parameters match the signature of m_notifyWinEvent.
    void RaiseWinEvent(DWORD event, HWND wnd, LONG objectId, LONG childId);
    // Its parameters match the signature of m_accessibleObjectFromWindow.
    HRESULT ObjectFromWindow(HWND wnd, DWORD objectId, REFIID riid, void** object);
    CQTKAccessibleProxy* CreateProxy();
    // Takes the WPARAM that m_lresultFromObject expects between the interface id and the object.
    LRESULT ResultForGetObject(WPARAM wParam);

    // Returns the address of the embedded m_xAccessible, so the interface needs no allocation and
    // lives exactly as long as this object.
    IAccessible* GetAccessibleInterface() { return &m_xAccessible; }
    CQTKAccessibleHolder* GetHolder() const { return m_holder; }

    // Embedded as a member rather than inherited, so CQTKAccessible is not itself an IAccessible.
    // Its methods reach the enclosing object through Owner.
    class XAccessible : public IAccessible
    {
    public:
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
        STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
        STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excepInfo, UINT* argErr) override;
        STDMETHODIMP get_accParent(IDispatch** ppdispParent) override;
        STDMETHODIMP get_accChildCount(long* pcountChildren) override;
        STDMETHODIMP get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
        STDMETHODIMP get_accName(VARIANT varChild, BSTR* pszName) override;
        STDMETHODIMP get_accValue(VARIANT varChild, BSTR* pszValue) override;
        STDMETHODIMP get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
        STDMETHODIMP get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
        STDMETHODIMP get_accState(VARIANT varChild, VARIANT* pvarState) override;
        STDMETHODIMP get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
        STDMETHODIMP get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) override;
        STDMETHODIMP get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
        STDMETHODIMP get_accFocus(VARIANT* pvarChild) override;
        STDMETHODIMP get_accSelection(VARIANT* pvarChildren) override;
        STDMETHODIMP get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
        STDMETHODIMP accSelect(long flagsSelect, VARIANT varChild) override;
        STDMETHODIMP accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
        STDMETHODIMP accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override;
        STDMETHODIMP accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;
        STDMETHODIMP accDoDefaultAction(VARIANT varChild) override;
        STDMETHODIMP put_accName(VARIANT varChild, BSTR szName) override;
        STDMETHODIMP put_accValue(VARIANT varChild, BSTR szValue) override;

    private:
        // The CQTKAccessible that contains this m_xAccessible member.
        CQTKAccessible* Owner();
    } m_xAccessible;

private:
    // Fills slot with the export called name and reports whether it was found. The void** slot
    // lets one helper fill function pointers of different types.
    bool BindOleacc(void** slot, LPCSTR name);

    // Same signature as the system's NotifyWinEvent, which lives in user32 (the module kept in
    // m_user32). Null until bound.
    BOOL(WINAPI* m_notifyWinEvent)(DWORD, HWND, LONG, LONG) = nullptr;
    // Same signature as oleacc's LresultFromObject; null until bound.
    LRESULT(WINAPI* m_lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    // Same signature as oleacc's AccessibleObjectFromWindow; null until bound.
    HRESULT(WINAPI* m_accessibleObjectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
    // nullptr means no load has been tried yet. The -1 marker keeps a failed load apart from that
    // case, so a module is untried, loaded or unavailable.
    HMODULE m_user32 = nullptr;   // (HMODULE)-1: unavailable
    HMODULE m_oleacc = nullptr;   // (HMODULE)-1: unavailable
    // The holder this object shares with its proxies.
    CQTKAccessibleHolder* m_holder;
};

// The child id of an accessibility VARIANT; -1 for anything but empty, short and long values
// (by value or by reference, following a referenced VARIANT).
int VariantToChildId(const VARIANT& v);
