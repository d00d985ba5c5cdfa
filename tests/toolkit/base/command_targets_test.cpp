// Command targets, their COM identity, notification connections, accessibility and the
// registrations made at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/base/accessible.h"
#include "toolkit/base/application.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/notify_connection.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/system_loader.h"

namespace
{
// Counts Tracked destructions, so tests can see exactly which release frees a target.
int g_destroyed = 0;

// Created with new and freed only by its last reference release, which increments g_destroyed.
class Tracked : public CQTKCmdTarget
{
public:
    ~Tracked() override { ++g_destroyed; }
};

// A foreign COM object: neither the provider nor a dispatch interface.
class ForeignUnknown : public IUnknown
{
public:
    // Answers only IUnknown. Its fixed AddRef and Release counts mean no release ever deletes the
    // stack instance.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

// Dispatch object of someone else: the lookup must not take it for ours.
class ForeignDispatch : public IDispatch
{
public:
    // Answers IUnknown and IDispatch with itself: it looks like any automation object but never
    // offers the provider interface.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // Present only to complete IDispatch; each reports E_NOTIMPL.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};
}  // namespace

TEST(CmdTarget, ProviderLeadsBackAndKeepsTheObjectAlive)
{
    g_destroyed = 0;
    Tracked* target = new Tracked();
    // A new target starts with the creator's single reference.
    EXPECT_EQ(1, target->GetRefCount());
    IQTKCmdTargetProvider* provider = nullptr;
    ASSERT_EQ(S_OK, static_cast<HRESULT>(target->ExternalQueryInterface(&IID_IQTKCmdTargetProvider,
                                                                        reinterpret_cast<void**>(&provider))));
    ASSERT_NE(nullptr, provider);
    // The provider shares the target's reference count, so handing it out raises the count to 2.
    EXPECT_EQ(2, target->GetRefCount());
    EXPECT_EQ(target, provider->GetCmdTarget());
    EXPECT_EQ(target, CmdTargetFromUnknown(provider));
    EXPECT_EQ(2, target->GetRefCount());   // the lookup released what it took

    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, provider->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    // The provider answers IUnknown with its own pointer, so the identity comparison holds.
    EXPECT_EQ(static_cast<IUnknown*>(provider), unknown);
    unknown->Release();

    target->InternalRelease();   // the creator's reference
    EXPECT_EQ(0, g_destroyed);
    provider->Release();         // the last one
    EXPECT_EQ(1, g_destroyed);
}

TEST(CmdTarget, DispatchLookupAndForeignObjects)
{
    Tracked* target = new Tracked();
    EXPECT_EQ(nullptr, target->GetIDispatch(FALSE));
    // The non-null start value shows that the failed query writes nullptr.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(static_cast<DWORD>(E_NOINTERFACE), target->InternalQueryInterface(&IID_IDispatch, &none));
    EXPECT_EQ(nullptr, none);
    target->EnableAutomation();
    // TRUE adds a reference to the target; the holder below takes it over.
    IDispatch* dispatch = target->GetIDispatch(TRUE);
    ASSERT_NE(nullptr, dispatch);
    EXPECT_EQ(target, CCmdTarget::FromIDispatch(dispatch));

    // A dispatch pointer whose object hands out no provider still leads back through the
    // class library's lookup.
    class DispatchOnly : public CCmdTarget
    {
    };
    DispatchOnly* plain = new DispatchOnly();
    plain->EnableAutomation();
    IDispatch* plainDispatch = plain->GetIDispatch(FALSE);
    EXPECT_EQ(plain, CmdTargetFromUnknown(plainDispatch));
    IQTKCmdTargetProvider* noProvider = nullptr;
    // A plain class library target offers no provider interface, yet the lookup above still found
    // it.
    EXPECT_EQ(E_NOINTERFACE, plainDispatch->QueryInterface(IID_IQTKCmdTargetProvider, reinterpret_cast<void**>(&noProvider)));
    // The creator's reference is plain's only one, so this frees it; plainDispatch is not used
    // afterwards.
    plain->InternalRelease();

    ForeignUnknown foreign;
    // Foreign objects, with or without IDispatch, and a null pointer all lead to no target.
    EXPECT_EQ(nullptr, CmdTargetFromUnknown(&foreign));
    ForeignDispatch foreignDispatch;
    EXPECT_EQ(nullptr, CmdTargetFromUnknown(&foreignDispatch));
    EXPECT_EQ(nullptr, CCmdTarget::FromIDispatch(&foreignDispatch));
    EXPECT_EQ(nullptr, CmdTargetFromUnknown(nullptr));

    QTKInterfaceHolder<IDispatch> holder;
    holder.p = dispatch;   // holds the reference GetIDispatch(TRUE) added
    EXPECT_EQ(2, target->GetRefCount());
    // Releases the held reference and clears the pointer, taking the count from 2 back to 1.
    ReleaseInterfaceHolder(&holder);
    EXPECT_EQ(nullptr, holder.p);
    EXPECT_EQ(1, target->GetRefCount());
    // Drops the creator's reference, the last one left.
    target->InternalRelease();
    EXPECT_TRUE(RUNTIME_CLASS(CQTKCmdTarget)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
    // The record has no creator, so CQTKCmdTarget itself cannot be created by name.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CQTKCmdTarget)->m_pfnCreateObject);
}

// ---------------------------------------------------------------------------------------------

namespace
{
class Receiver
{
public:
    explicit Receiver(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    // Logs name:event:p1:p2, then runs the optional action, which the tests use to disconnect,
    // nest a dispatch or throw during a dispatch.
    void OnNotify(DWORD eventId, WPARAM p1, LPARAM p2)
    {
        m_log->push_back(m_name + ":" + std::to_string(eventId) + ":" + std::to_string(p1) + ":" + std::to_string(p2));
        if (m_action)
            m_action();
    }
    // Empty by default; set by a test to act from inside a notification.
    std::function<void()> m_action;

private:
    // Not owned; the test's log outlives every receiver.
    std::vector<std::string>* m_log;
    std::string m_name;
};

DWORD Subscribe(CQTKNotifySink* sink, CQTKNotifyConnection* connection, DWORD eventId, Receiver* receiver)
{
    // Wraps the receiver's OnNotify in a heap delegate handed to the sink; the test expects a
    // nonzero subscription id in return.
    return sink->SubscribeDelegate(connection, eventId,
                                   new CQTKNotifySinkClassDelegate<Receiver>(receiver, &Receiver::OnNotify));
}
}  // namespace

TEST(NotifyConnection, DispatchOrderRemovalAndNesting)
{
    std::vector<std::string> log;
    // The test holds one reference; each subscription adds one, hence 4 after three subscriptions.
    CQTKNotifyConnection* connection = new CQTKNotifyConnection();
    Receiver a(&log, "a"), b(&log, "b"), c(&log, "c");
    CQTKNotifySink* sinkA = new CQTKNotifySink();
    CQTKNotifySink* sinkB = new CQTKNotifySink();
    CQTKNotifySink* sinkC = new CQTKNotifySink();
    DWORD idA = Subscribe(sinkA, connection, 10575, &a);
    DWORD idB = Subscribe(sinkB, connection, 10575, &b);
    DWORD idC = Subscribe(sinkC, connection, 42, &c);
    ASSERT_TRUE(idA && idB && idC);
    EXPECT_TRUE(idA != idB && idB != idC);
    EXPECT_EQ(4, connection->GetRefCount());   // one per subscription

    // Returns TRUE when some subscriber had the event. Subscribers run in subscription order, and
    // the fourth argument does not appear in the receivers' log lines.
    EXPECT_TRUE(connection->DispatchEvent(10575, 1, 2, 3));
    EXPECT_EQ((std::vector<std::string>{"a:10575:1:2", "b:10575:1:2"}), log);
    log.clear();
    // No subscriber listens for event 7, so the result is FALSE and nothing is logged.
    EXPECT_FALSE(connection->DispatchEvent(7, 0, 0, 0));
    EXPECT_TRUE(log.empty());

    // A sink that ends another, not yet called subscription: that one is skipped.
    a.m_action = [&] { sinkB->DisconnectAll(); };
    EXPECT_TRUE(connection->DispatchEvent(10575, 5, 6, 7));
    EXPECT_EQ((std::vector<std::string>{"a:10575:5:6"}), log);
    // The disconnected id is gone from the connection, and its sink holds no delegates.
    EXPECT_EQ(-1, connection->IndexOfConnection(idB));
    EXPECT_EQ(0u, sinkB->GetDelegateCount());
    log.clear();

    // A nested dispatch completes before the outer one goes on with its own snapshot.
    Receiver d(&log, "d");
    CQTKNotifySink* sinkD = new CQTKNotifySink();
    Subscribe(sinkD, connection, 10575, &d);
    // a fires event 42 during the outer dispatch. c logs before d, so the nested dispatch finishes
    // first, and d, subscribed before the outer dispatch began, still runs.
    a.m_action = [&] { connection->DispatchEvent(42, 8, 9, 0); };
    EXPECT_TRUE(connection->DispatchEvent(10575, 1, 1, 1));
    EXPECT_EQ((std::vector<std::string>{"a:10575:1:1", "c:42:8:9", "d:10575:1:1"}), log);
    log.clear();

    // A throwing sink does not keep the event from the others.
    a.m_action = [] { throw 3; };
    EXPECT_TRUE(connection->DispatchEvent(10575, 0, 0, 0));
    // Two lines: a logs before it throws, and d still gets the event.
    EXPECT_EQ(2u, log.size());
    a.m_action = nullptr;
    log.clear();

    // A second delegate for the same event replaces the first.
    Receiver a2(&log, "a2");
    // A null connection leaves sinkA's subscription to the event in place and swaps only its
    // delegate: the count stays 1 and a2 answers where a did.
    Subscribe(sinkA, nullptr, 10575, &a2);
    EXPECT_EQ(1u, sinkA->GetDelegateCount());
    connection->DispatchEvent(10575, 0, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"a2:10575:0:0", "d:10575:0:0"}), log);

    // Ids are never reused: a removed id stays unknown after new subscriptions.
    connection->RemoveConnection(idA);
    connection->RemoveConnection(123456789);   // unknown: ignored
    CQTKNotifySink* sinkE = new CQTKNotifySink();
    Receiver e(&log, "e");
    DWORD idE = Subscribe(sinkE, connection, 10575, &e);
    // The new id differs from the removed one, and the removed id is still not found.
    EXPECT_NE(idA, idE);
    EXPECT_EQ(-1, connection->IndexOfConnection(idA));

    // Each sink ends its subscriptions and frees itself, releasing the connection references it
    // held, so only the test's reference remains.
    sinkA->UnadviseAndDestroy();
    sinkB->UnadviseAndDestroy();
    sinkC->UnadviseAndDestroy();
    sinkD->UnadviseAndDestroy();
    sinkE->UnadviseAndDestroy();
    EXPECT_EQ(0, connection->GetConnectionCount());
    EXPECT_EQ(1, connection->GetRefCount());
    // Releases the test's reference, the last one.
    connection->InternalRelease();
}

TEST(NotifyConnection, ReleaseDuringDispatchKeepsTheConnectionUntilTheEnd)
{
    std::vector<std::string> log;
    CQTKNotifyConnection* connection = new CQTKNotifyConnection();
    Receiver a(&log, "a"), b(&log, "b");
    CQTKNotifySink* sinkA = new CQTKNotifySink();
    CQTKNotifySink* sinkB = new CQTKNotifySink();
    Subscribe(sinkA, connection, 1, &a);
    Subscribe(sinkB, connection, 1, &b);
    connection->InternalRelease();   // only the sinks hold it now
    // sinkA disconnects itself while the connection, held only by the sinks, is dispatching; the
    // connection stays alive and b still gets the event.
    a.m_action = [&] { sinkA->DisconnectAll(); };
    EXPECT_TRUE(connection->DispatchEvent(1, 0, 0, 0));
    EXPECT_EQ(2u, log.size());
    sinkB->UnadviseAndDestroy();     // the last reference: the connection goes
    // DisconnectAll already left sinkA without subscriptions, so it is freed with a plain delete.
    delete sinkA;
}

// ---------------------------------------------------------------------------------------------

class NamedControl : public CQTKCmdTarget, public CQTKAccessible
{
public:
    // Names only the object itself (child id 0), as Save; any other child id, including -1 from an
    // unreadable variant, gives E_INVALIDARG.
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* name) override
    {
        if (VariantToChildId(varChild) != 0)
            return E_INVALIDARG;
        *name = ::SysAllocString(L"Save");
        return S_OK;
    }
    CCmdTarget* GetAccessible() override { return this; }

    DECLARE_INTERFACE_MAP()
};

// The accessible interface is one of the control's COM identities.
BEGIN_INTERFACE_MAP(NamedControl, CQTKCmdTarget)
    INTERFACE_PART(NamedControl, IID_IAccessible, Accessible)
END_INTERFACE_MAP()

typedef HRESULT(WINAPI* ObjectFromLresultFn)(LRESULT, REFIID, WPARAM, void**);

TEST(Accessible, ProxyOutlivesItsObject)
{
    NamedControl* control = new NamedControl();
    CQTKAccessibleProxy* proxy = control->CreateProxy();
    // The control and the proxy each hold a count on the shared holder.
    EXPECT_EQ(2, control->GetHolder()->count);
    VARIANT self;
    ::VariantInit(&self);
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, proxy->get_accName(self, &name));
    EXPECT_EQ(std::wstring(L"Save"), std::wstring(name));
    ::SysFreeString(name);
    long count = 0;
    // Child count is not implemented; focus and selection answer S_FALSE with nothing to report.
    EXPECT_EQ(E_NOTIMPL, proxy->get_accChildCount(&count));
    VARIANT focus;
    ::VariantInit(&focus);
    EXPECT_EQ(S_FALSE, proxy->get_accFocus(&focus));
    EXPECT_EQ(S_FALSE, proxy->get_accSelection(&focus));

    IAccessible* same = nullptr;
    ASSERT_EQ(S_OK, proxy->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&same)));
    EXPECT_EQ(static_cast<IAccessible*>(proxy), same);
    same->Release();
    IUnknown* other = nullptr;
    EXPECT_EQ(E_NOINTERFACE, proxy->QueryInterface(IID_IStream, reinterpret_cast<void**>(&other)));
    // A null output pointer is refused with E_POINTER before any lookup.
    EXPECT_EQ(E_POINTER, proxy->QueryInterface(IID_IAccessible, nullptr));

    // The control's own accessible interface answers through the control's COM identity.
    IAccessible* direct = control->GetAccessibleInterface();
    IQTKCmdTargetProvider* provider = nullptr;
    // The accessible interface leads to the provider and back to the same pointer, so both are
    // faces of one COM object.
    ASSERT_EQ(S_OK, direct->QueryInterface(IID_IQTKCmdTargetProvider, reinterpret_cast<void**>(&provider)));
    EXPECT_EQ(control, CmdTargetFromUnknown(direct));
    IAccessible* back = nullptr;
    ASSERT_EQ(S_OK, provider->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(direct, back);
    back->Release();
    provider->Release();

    CQTKAccessibleHolder* holder = control->GetHolder();
    control->InternalRelease();   // the control is gone
    // The holder outlives the control: its owner is cleared, and the proxy keeps the one remaining
    // count.
    EXPECT_EQ(nullptr, holder->owner);
    EXPECT_EQ(1, holder->count);
    name = nullptr;
    // With the owner gone, proxy calls return this error instead of reaching the freed control.
    EXPECT_EQ(static_cast<HRESULT>(0x800401FD), proxy->get_accName(self, &name));
    EXPECT_EQ(static_cast<HRESULT>(0x800401FD), proxy->accDoDefaultAction(self));
    proxy->Release();   // frees the holder too
}

TEST(Accessible, GetObjectAnswerAndMissingOleacc)
{
    StartApplicationServices(0);   // the application thread's OLE start, as in the programs
    NamedControl* control = new NamedControl();
    LRESULT result = control->ResultForGetObject(0);
    EXPECT_GT(result, 0);   // the system's reference to the proxy, as a result number
    // Loaded separately so ObjectFromLresult can turn the result back into an interface, as a
    // client of the window would.
    HMODULE oleacc = QTKLoadSystemLibrary(L"oleacc.dll");
    ASSERT_NE(nullptr, oleacc);
    auto objectFromLresult = reinterpret_cast<ObjectFromLresultFn>(::GetProcAddress(oleacc, "ObjectFromLresult"));
    ASSERT_NE(nullptr, objectFromLresult);
    IAccessible* fromResult = nullptr;
    ASSERT_EQ(S_OK, objectFromLresult(result, IID_IAccessible, 0, reinterpret_cast<void**>(&fromResult)));
    VARIANT self;
    ::VariantInit(&self);
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, fromResult->get_accName(self, &name));
    EXPECT_EQ(std::wstring(L"Save"), std::wstring(name));
    ::SysFreeString(name);
    // Releasing the control cuts off the interface even though the system still holds a reference
    // to it.
    control->InternalRelease();
    name = nullptr;
    EXPECT_EQ(static_cast<HRESULT>(0x800401FD), fromResult->get_accName(self, &name));
    fromResult->Release();
    ::FreeLibrary(oleacc);

    // With the library hidden, ResultForGetObject returns E_FAIL as its result and frees the proxy
    // it created.
    QTKHideSystemLibraryForTests(L"oleacc.dll");
    NamedControl* lonely = new NamedControl();
    EXPECT_EQ(static_cast<LRESULT>(E_FAIL), lonely->ResultForGetObject(0));
    EXPECT_EQ(1, lonely->GetHolder()->count);   // the proxy was freed at once
    IAccessible* out = nullptr;
    // ObjectFromWindow fails the same way while the library is hidden.
    EXPECT_EQ(E_FAIL, lonely->ObjectFromWindow(::GetDesktopWindow(), OBJID_CLIENT, IID_IAccessible,
                                               reinterpret_cast<void**>(&out)));
    QTKUnhideAllForTests();
    // Runs the event path once the library is visible again; no result is checked.
    lonely->RaiseWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 0);
    lonely->InternalRelease();
}

TEST(Accessible, ChildIdsFromVariants)
{
    VARIANT empty, i2, i4, bstr, refI4, refVar, nullRef;
    ::VariantInit(&empty);
    i2.vt = VT_I2;
    i2.iVal = 7;
    i4.vt = VT_I4;
    i4.lVal = 5;
    bstr.vt = VT_BSTR;
    // A null string is still a string value, which VariantToChildId does not accept as a child id.
    bstr.bstrVal = nullptr;
    LONG five = 5;
    refI4.vt = VT_BYREF | VT_I4;
    refI4.plVal = &five;
    refVar.vt = VT_BYREF | VT_VARIANT;
    refVar.pvarVal = &i4;
    nullRef.vt = VT_BYREF | VT_VARIANT;
    nullRef.pvarVal = nullptr;
    // Empty gives 0, and 2-byte and 4-byte integers give their value. By-reference integers and
    // variants are followed. A string or a null reference gives -1.
    EXPECT_EQ(0, VariantToChildId(empty));
    EXPECT_EQ(7, VariantToChildId(i2));
    EXPECT_EQ(5, VariantToChildId(i4));
    EXPECT_EQ(-1, VariantToChildId(bstr));
    EXPECT_EQ(5, VariantToChildId(refI4));
    EXPECT_EQ(5, VariantToChildId(refVar));
    EXPECT_EQ(-1, VariantToChildId(nullRef));
}

// ---------------------------------------------------------------------------------------------

class ArchivableBar : public CQTKCmdTarget
{
    DECLARE_DYNCREATE(ArchivableBar)
};
// Gives the class a runtime record with the toolkit schema and a creator, which the test below
// finds by name.
QTK_IMPLEMENT_SERIAL(ArchivableBar, CQTKCmdTarget, QTK_SERIAL_SCHEMA)

TEST(Registrations, MessagesFormatsAndClassesExist)
{
    struct Message
    {
        UINT value;
        const wchar_t* name;
    } messages[] = {
        {QTK_WM_NOTIFICATIONSINK_MT_ONEVENT, L"QTKNotificationSinkMTOnEvent"},
        {QTK_WM_SKINFRAMEWORK_QUERYSTATE, L"WM_SKINFRAMEWORK_QUERYSTATE"},
        {QTK_WM_SKINFRAMEWORK_SKINCHANGED, L"WM_SKINFRAMEWORK_SKINCHANGED"},
        {QTK_WM_SKINFRAMEWORK_UPDATESTATE, L"WM_SKINFRAMEWORK_UPDATESTATE"},
        {QTK_WM_HOOKMANAGER_SINKREMOVED, L"WM_HOOKMANAGER_SINKREMOVED"},
        {QTK_WM_COMMANDBARS_REDRAW, L"CQTKCommandBars::m_nRedrawMsg"},
        {QTK_WM_UPDATE_MDI_CHILD_THEME, L"QTK_WM_UPDATE_MDI_CHILD_THEME"},
        {QTK_WM_GETFRAMEHOOK, L"WM_GETFRAMEHOOK"},
    };
    for (const Message& m : messages) {
        // RegisterWindowMessage hands out numbers from 0xC000 upward, so each value must lie in
        // that range.
        EXPECT_GE(m.value, 0xC000u);
        // Registration is by name: any other registration of the name gives the same number.
        EXPECT_EQ(m.value, ::RegisterWindowMessageW(m.name));
    }
    wchar_t name[64];
    // The clipboard formats are registered under fixed names, read back here.
    ASSERT_GT(::GetClipboardFormatNameW(QTK_CF_ALPHA_BITMAP_IMAGE, name, 64), 0);
    EXPECT_EQ(std::wstring(L"Alpha Bitmap Image"), std::wstring(name));
    ASSERT_GT(::GetClipboardFormatNameW(QTK_CF_TOOLBAR_IMAGE, name, 64), 0);
    EXPECT_EQ(std::wstring(L"Brisko ToolBar Image"), std::wstring(name));

    int count = 0;
    const char* const* classes = QTKArchivableClassNames(&count);
    // The list has 51 names, with a fixed first and last entry.
    EXPECT_EQ(51, count);
    EXPECT_STREQ("CQTKCommandBar", classes[0]);
    EXPECT_STREQ("CQTKRibbonBackstageMenuSeparator", classes[50]);

    // A class linked at load with the toolkit's record can be created by name.
    CRuntimeClass* record = CRuntimeClass::FromName("ArchivableBar");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(QTK_SERIAL_SCHEMA, record->m_wSchema);
    // Creates the object through the record's creator; it starts with one reference, released
    // below.
    CObject* created = CRuntimeClass::CreateObject("ArchivableBar");
    ASSERT_NE(nullptr, created);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CQTKCmdTarget)));
    static_cast<CCmdTarget*>(created)->InternalRelease();
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("archivablebar"));   // names are exact
}
