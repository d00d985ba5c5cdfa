// Routed events: handler order, handled and the bubble, objects that are not input elements on
// the way, direct events, script handlers and the arguments' automation.
#include <gtest/gtest.h>

#include "element_test_support.h"

namespace
{
// The function-local static registers the event once, on first use, so every test in this file
// shares one event owned by TestElement.
CQTKMarkupRoutedEvent* Bubbling()
{
    static CQTKMarkupRoutedEvent* event =
        CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"TestBubble", 1, TestElement::GetClassType());
    return event;
}

// A collection-like holder between two elements that is no input element.
class PlainHolder : public CQTKMarkupObject
{
};

// A script object whose default method answers a fixed VARIANT.
class ScriptStub : public IDispatch
{
public:
    explicit ScriptStub(VARIANT answer) : m_answer(answer) {}
    // Answers IUnknown and IDispatch with itself and counts the reference; any other interface
    // gets null and E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_ref; }
    // Release never deletes, because the stub lives on the stack. m_ref only counts outstanding
    // references so a test can check they are balanced.
    ULONG STDMETHODCALLTYPE Release() override { return --m_ref; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Counts every call but answers only DISPID 0. The answer is copied into result by plain
    // assignment; the answers used here are VT_BOOL and VT_I4.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override
    {
        ++m_calls;
        if (id != 0)
            return DISP_E_MEMBERNOTFOUND;
        if (result)
            *result = m_answer;
        return S_OK;
    }
    VARIANT m_answer;
    // Starts at 1 for the stack owner's own reference, so a balanced element leaves it at 1.
    ULONG m_ref = 1;
    int m_calls = 0;
};

VARIANT Bool(bool b)
{
    VARIANT v;
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, which is why the integer 1 below is a distinct case.
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
}  // namespace

TEST(MarkupRoutedEvents, HandlersOfOneElementAllRunInOrderAndHandledStopsTheBubble)
{
    EnsureMarkupToolkit();
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"parent"));
    TestElement* parent = static_cast<TestElement*>(holder.Get());
    // Only the parent is held by an auto pointer here.
    TestElement* child = NewElement(nullptr, L"child");
    parent->AddChild(child);
    std::vector<std::string> order;
    // The first child handler marks the event handled. The second child handler still runs and
    // sees that flag. The parent's handler must never run, because the handled flag stops the
    // bubble after the source's own handlers.
    child->AddHandler(Bubbling(), new TestDelegate([&](CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* a) {
                          EXPECT_EQ(child, sender);
                          order.push_back("first");
                          a->SetHandled();
                      }));
    child->AddHandler(Bubbling(), new TestDelegate([&](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs* a) {
                          order.push_back(a->IsHandled() ? "second(handled)" : "second");
                      }));
    parent->AddHandler(Bubbling(), new TestDelegate([&](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) {
                           order.push_back("parent");
                       }));
    CQTKMarkupAutoPtr args(new CQTKMarkupRoutedEventArgs(Bubbling(), child));
    CQTKMarkupInputElement::RaiseRoutedEvent(child, static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    EXPECT_EQ((std::vector<std::string>{"first", "second(handled)"}), order);
}

TEST(MarkupRoutedEvents, BubbleSkipsObjectsThatAreNoInputElementsAndDirectEventsStayAtTheSource)
{
    EnsureMarkupToolkit();
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"top"));
    TestElement* top = static_cast<TestElement*>(holder.Get());
    // A plain object with no input-element type sits between child and top. The bubble must pass
    // over it and still reach top.
    PlainHolder between;
    between.SetLogicalParent(top);
    CQTKMarkupAutoPtr childHolder(NewElement(nullptr, L"child"));
    TestElement* child = static_cast<TestElement*>(childHolder.Get());
    child->SetLogicalParent(&between);
    std::vector<std::string> seen;
    auto record = [&](const char* who) {
        return new TestDelegate([&seen, who](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) { seen.push_back(who); });
    };
    top->AddHandler(Bubbling(), record("top"));
    // MouseMove is raised directly, so only the source's handler runs; top's MouseMove handler
    // must never be called.
    top->AddHandler(CQTKMarkupInputElement::m_pMouseMoveEvent, record("top-direct"));
    child->AddHandler(CQTKMarkupInputElement::m_pMouseMoveEvent, record("child-direct"));
    CQTKMarkupAutoPtr bubble(new CQTKMarkupRoutedEventArgs(Bubbling(), child));
    CQTKMarkupInputElement::RaiseRoutedEvent(child, static_cast<CQTKMarkupRoutedEventArgs*>(bubble.Get()));
    CQTKMarkupAutoPtr direct(new CQTKMarkupRoutedEventArgs(CQTKMarkupInputElement::m_pMouseMoveEvent, child));
    CQTKMarkupInputElement::RaiseRoutedEvent(child, static_cast<CQTKMarkupRoutedEventArgs*>(direct.Get()));
    EXPECT_EQ((std::vector<std::string>{"top", "child-direct"}), seen);
    // Both logical parent links are cleared before the stack-allocated holder goes out of scope,
    // so no element points to it during teardown.
    child->SetLogicalParent(nullptr);
    between.SetLogicalParent(nullptr);
}

TEST(MarkupRoutedEvents, UnhandledBubbleReachesTheContextTable)
{
    CQTKMarkupContext* context = NewTestContext();
    int reached = 0;
    // The context's own handler table is the last stop for an unhandled bubble. It must be reached
    // exactly once for an element created in that context.
    context->GetContextHandlerTable()->AddHandler(
        Bubbling(), new TestDelegate([&](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) { ++reached; }));
    {
        // The inner scope destroys the element and its arguments before the context is released.
        CQTKMarkupAutoPtr e(NewElement(context, L"e"));
        CQTKMarkupAutoPtr args(new CQTKMarkupRoutedEventArgs(Bubbling(), e.Get()));
        CQTKMarkupInputElement::RaiseRoutedEvent(e.Get(), static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    }
    EXPECT_EQ(1, reached);
    context->Release();
}

TEST(MarkupRoutedEvents, ScriptHandlersMarkHandledOnlyForBooleanTrue)
{
    EnsureMarkupToolkit();
    VARIANT one;
    one.vt = VT_I4;
    one.lVal = 1;
    struct Case
    {
        VARIANT answer;
        BOOL handled;
    } cases[] = {{Bool(true), TRUE}, {Bool(false), FALSE}, {one, FALSE}};
    for (const Case& c : cases) {
        ScriptStub script(c.answer);
        {
            CQTKMarkupAutoPtr holder(NewElement(nullptr, L"e"));
            TestElement* e = static_cast<TestElement*>(holder.Get());
            VARIANT v;
            v.vt = VT_DISPATCH;
            v.pdispVal = &script;
            // A VT_DISPATCH value installs the stub as the element's MouseMove script handler.
            // Raising the event invokes its default member exactly once.
            e->PutEventHandler(CQTKMarkupInputElement::SlotMouseMove, CQTKMarkupInputElement::m_pMouseMoveEvent, v);
            CQTKMarkupAutoPtr args(new CQTKMarkupRoutedEventArgs(CQTKMarkupInputElement::m_pMouseMoveEvent, e));
            CQTKMarkupInputElement::RaiseRoutedEvent(e, static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
            EXPECT_EQ(c.handled, static_cast<CQTKMarkupRoutedEventArgs*>(args.Get())->IsHandled());
            EXPECT_EQ(1, script.m_calls);
            // Removing the handler leaves the table empty and gives the script object back.
            VARIANT empty;
            empty.vt = VT_EMPTY;
            // Putting VT_EMPTY removes the script handler again.
            e->PutEventHandler(CQTKMarkupInputElement::SlotMouseMove, CQTKMarkupInputElement::m_pMouseMoveEvent,
                               empty);
            EXPECT_EQ(0, e->GetHandlerTable()->GetHandlerCount(CQTKMarkupInputElement::m_pMouseMoveEvent));
        }
        // After the element is destroyed, the stub's count is back to 1, so every reference the
        // element took on it was released.
        EXPECT_EQ(1u, script.m_ref);
    }
}

TEST(MarkupRoutedEvents, ScriptHandlerPutOfAValueThatIsNoObjectRaisesAnAutomationError)
{
    EnsureMarkupToolkit();
    CQTKMarkupAutoPtr holder(NewElement(nullptr, L"e"));
    TestElement* e = static_cast<TestElement*>(holder.Get());
    IDispatch* d = e->GetIDispatch(FALSE);
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 5;
    DISPID put = DISPID_PROPERTYPUT;
    // The DISPPARAMS hold one argument plus one named argument, DISPID_PROPERTYPUT, which a
    // property put requires.
    DISPPARAMS params = {&number, &put, 1, 1};
    EXCEPINFO info = {};
    // Putting an integer where a script object is expected fails with DISP_E_EXCEPTION. The
    // EXCEPINFO is filled with a failing scode and strings that the caller must free.
    EXPECT_EQ(DISP_E_EXCEPTION, d->Invoke(1010, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr));
    EXPECT_TRUE(FAILED(info.scode));
    ::SysFreeString(info.bstrSource);
    ::SysFreeString(info.bstrDescription);
    ::SysFreeString(info.bstrHelpFile);
    // The rejected put leaves the MouseMove script slot empty.
    EXPECT_EQ(nullptr, e->m_pScriptHandlers[CQTKMarkupInputElement::SlotMouseMove]);
}

TEST(MarkupRoutedEvents, HandledCannotBeClearedThroughAutomation)
{
    EnsureMarkupToolkit();
    // The arguments have a null source; only the automation interface is exercised here.
    CQTKMarkupAutoPtr args(new CQTKMarkupRoutedEventArgs(Bubbling(), nullptr));
    IDispatch* dispatch = args->GetIDispatch(FALSE);
    DISPID put = DISPID_PROPERTYPUT;
    // Both puts, true and then false, must succeed. Afterwards the event is still handled: the
    // false put did not clear it.
    for (bool value : {true, false}) {
        VARIANT v = Bool(value);
        DISPPARAMS params = {&v, &put, 1, 1};
        ASSERT_EQ(S_OK, dispatch->Invoke(100, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr));
    }
    EXPECT_TRUE(static_cast<CQTKMarkupRoutedEventArgs*>(args.Get())->IsHandled());
}
