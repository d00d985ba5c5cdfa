// Trees changed through automation, as a script changes them: children added through the
// collections and the Child and Content puts keep one parent each, make no loop and stay within
// the depth the builder accepts, so the recursive walks (layout, drawing, hit tests, release)
// cannot run out of stack; and a BasedOn loop between two styles ends the style walks.
#include <gtest/gtest.h>

#include <string>

#include "dispatch_test_support.h"
#include "element_test_support.h"
#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/object_automation.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/controls.h"
#include "toolkit/markup/elements/decorator.h"
#include "toolkit/markup/elements/panel.h"

namespace
{
// The failure code of a call: the automation error's code when the member raised one.
HRESULT CodeOf(const DispatchCall& call)
{
    return call.hr == DISP_E_EXCEPTION ? call.info.scode : call.hr;
}

HRESULT Put(IDispatch* parent, LPCWSTR member, IDispatch* child)
{
    DispatchCall call;
    DispatchInvoke(call, parent, member, DISPATCH_PROPERTYPUT, {VarDispatch(child)});
    return CodeOf(call);
}

// Add (or Insert at 0) on the collection that parent's member gives.
HRESULT AddTo(IDispatch* parent, LPCWSTR collection, IDispatch* child, bool insert = false)
{
    DispatchCall get;
    DispatchInvoke(get, parent, collection, DISPATCH_PROPERTYGET);
    if (get.hr != S_OK || get.result.vt != VT_DISPATCH)
        return E_UNEXPECTED;
    DispatchCall call;
    if (insert)
        DispatchInvoke(call, get.result.pdispVal, L"Insert", DISPATCH_METHOD, {VarI4(0), VarDispatch(child)});
    else
        DispatchInvoke(call, get.result.pdispVal, L"Add", DISPATCH_METHOD, {VarDispatch(child)});
    return CodeOf(call);
}

class AutomationTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMarkupTestTypes();
        m_pContext = NewMarkupTestContext();
    }
    void TearDown() override { m_pContext->Release(); }

    // A new object of the tag's class (one reference for the caller).
    CQTKMarkupObject* Make(LPCWSTR tag)
    {
        CQTKMarkupType* type = FindTypeByTag(tag);
        return type ? m_pContext->CreateInstanceOf(type) : nullptr;
    }

    CQTKMarkupContext* m_pContext = nullptr;
};

IDispatch* D(CQTKMarkupObject* object)
{
    return object->GetIDispatch(FALSE);
}

// Measures, draws, hit-tests and releases root: every recursive walk over the whole tree.
void WalkAndRelease(CQTKMarkupObject* root)
{
    if (CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(root)) {
        MeasureMarkupElement(element, 400, 400);
        DibCanvas canvas(40, 40);
        const RECT all = {0, 0, 40, 40};
        RenderMarkupElement(element, canvas.dc(), &all);
        element->InputHitTest(20, 20);
    }
    root->Release();
}
}  // namespace

TEST_F(AutomationTree, ChildrenAddedThroughAutomationStopAtTheBuildersDepth)
{
    struct Case
    {
        const char* name;
        LPCWSTR rootTag;
        LPCWSTR childTag;
        HRESULT (*attach)(IDispatch* parent, IDispatch* child);
    };
    const Case cases[] = {
        {"Border.Child", L"Border", L"Border", [](IDispatch* p, IDispatch* c) { return Put(p, L"Child", c); }},
        {"Viewbox.Child", L"Viewbox", L"Viewbox", [](IDispatch* p, IDispatch* c) { return Put(p, L"Child", c); }},
        {"Page.Content", L"Page", L"Page", [](IDispatch* p, IDispatch* c) { return Put(p, L"Content", c); }},
        {"Button.Content", L"Button", L"Button", [](IDispatch* p, IDispatch* c) { return Put(p, L"Content", c); }},
        {"Children.Add", L"StackPanel", L"StackPanel",
         [](IDispatch* p, IDispatch* c) { return AddTo(p, L"Children", c); }},
        {"Children.Insert", L"Grid", L"Grid",
         [](IDispatch* p, IDispatch* c) { return AddTo(p, L"Children", c, true); }},
        {"Inlines.Add", L"TextBlock", L"Span", [](IDispatch* p, IDispatch* c) { return AddTo(p, L"Inlines", c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Downwards: each new object goes below the deepest one.
        CQTKMarkupObject* root = Make(c.rootTag);
        ASSERT_NE(nullptr, root);
        CQTKMarkupObject* deepest = root;
        int levels = 1;
        HRESULT refused = S_OK;
        for (int attempt = 0; attempt < 40 * QTKMarkupMaxTreeDepth && SUCCEEDED(refused); ++attempt) {
            CQTKMarkupObject* child = Make(c.childTag);
            ASSERT_NE(nullptr, child);
            refused = c.attach(D(deepest), D(child));
            if (SUCCEEDED(refused)) {
                deepest = child;
                ++levels;
            }
            child->Release();   // the parent holds it, or it goes
        }
        EXPECT_EQ(E_INVALIDARG, refused);
        EXPECT_EQ(QTKMarkupMaxTreeDepth, levels);
        WalkAndRelease(root);

        // Upwards: each new object takes the whole tree as its child.
        root = Make(c.childTag);
        levels = 1;
        refused = S_OK;
        for (int attempt = 0; attempt < 40 * QTKMarkupMaxTreeDepth && SUCCEEDED(refused); ++attempt) {
            CQTKMarkupObject* top = Make(c.childTag);
            refused = c.attach(D(top), D(root));
            if (SUCCEEDED(refused)) {
                root->Release();
                root = top;
                ++levels;
            } else {
                top->Release();
            }
        }
        EXPECT_EQ(E_INVALIDARG, refused);
        EXPECT_EQ(QTKMarkupMaxTreeDepth, levels);
        WalkAndRelease(root);
    }
}

TEST_F(AutomationTree, AChildKeepsOneParentAndNoObjectGoesBelowItself)
{
    CQTKMarkupObject* outer = Make(L"Border");
    CQTKMarkupObject* panel = Make(L"StackPanel");
    CQTKMarkupObject* other = Make(L"StackPanel");
    CQTKMarkupObject* button = Make(L"Button");
    CQTKMarkupObject* leaf = Make(L"Border");
    CQTKMarkupObject* text = Make(L"TextBlock");
    CQTKMarkupObject* holder = Make(L"InlineUIContainer");
    CQTKMarkupObject* spare = Make(L"Border");
    ASSERT_TRUE(outer && panel && other && button && leaf && text && holder && spare);
    // outer > panel > button > leaf, and text > holder inside the panel too.
    ASSERT_EQ(S_OK, Put(D(outer), L"Child", D(panel)));
    ASSERT_EQ(S_OK, AddTo(D(panel), L"Children", D(button)));
    ASSERT_EQ(S_OK, Put(D(button), L"Content", D(leaf)));
    ASSERT_EQ(S_OK, AddTo(D(panel), L"Children", D(text)));
    ASSERT_EQ(S_OK, AddTo(D(text), L"Inlines", D(holder)));

    struct Case
    {
        const char* name;
        HRESULT hr;
    } cases[] = {
        // Loops: an object below itself or below one of its descendants.
        {"border as its own child", Put(D(outer), L"Child", D(outer))},
        {"root below its grandchild", Put(D(button), L"Content", D(outer))},
        {"panel into its own children", AddTo(D(panel), L"Children", D(panel))},
        {"root inside an inline container below it", Put(D(holder), L"Child", D(outer))},
        // Sharing: an object already in a tree does not get a second parent.
        {"child added again", AddTo(D(panel), L"Children", D(button))},
        {"child added to another panel", AddTo(D(other), L"Children", D(button), true)},
        {"content put into another border", Put(D(spare), L"Child", D(leaf))},
        {"content put into an inline container", Put(D(holder), L"Child", D(leaf))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(E_INVALIDARG, c.hr) << c.name;
    // Nothing moved.
    EXPECT_EQ(panel, static_cast<CQTKMarkupDecorator*>(outer)->GetChild());
    EXPECT_EQ(2, static_cast<CQTKMarkupPanel*>(panel)->GetChildren()->GetCount());
    EXPECT_EQ(0, static_cast<CQTKMarkupPanel*>(other)->GetChildren()->GetCount());
    EXPECT_EQ(leaf, static_cast<CQTKMarkupContentControl*>(button)->GetContent());
    EXPECT_EQ(nullptr, static_cast<CQTKMarkupDecorator*>(spare)->GetChild());

    // The object that is there already may be put again: nothing changes, no reference is kept.
    const DWORD references = panel->GetRefCount();
    EXPECT_EQ(S_OK, Put(D(outer), L"Child", D(panel)));
    EXPECT_EQ(references, panel->GetRefCount());
    EXPECT_EQ(S_OK, Put(D(button), L"Content", D(leaf)));
    EXPECT_EQ(leaf, static_cast<CQTKMarkupContentControl*>(button)->GetContent());

    // Taken out of its tree first, an object goes anywhere.
    DispatchCall children;
    DispatchInvoke(children, D(panel), L"Children", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_DISPATCH, children.result.vt);
    DispatchCall removed;
    DispatchInvoke(removed, children.result.pdispVal, L"RemoveAt", DISPATCH_METHOD, {VarI4(0)});
    EXPECT_EQ(S_OK, removed.hr);
    EXPECT_EQ(S_OK, AddTo(D(other), L"Children", D(button)));
    EXPECT_EQ(other, static_cast<CQTKMarkupUIElement*>(button)->GetLogicalParent()->GetLogicalParent());
    EXPECT_EQ(S_OK, Put(D(button), L"Content", nullptr));
    EXPECT_EQ(S_OK, Put(D(holder), L"Child", D(leaf)));

    for (CQTKMarkupObject* object : {outer, panel, other, button, leaf, text, holder, spare})
        object->Release();
}

TEST_F(AutomationTree, ABasedOnLoopEndsSealingAndTriggerCollection)
{
    // Two styles that name each other as BasedOn. The automation accessor reaches BasedOn only
    // through the value's default member, which a style lacks; the loop is made on the objects,
    // as any put that reached the property would make it.
    CQTKMarkupStyle* a = new CQTKMarkupStyle();
    CQTKMarkupStyle* b = new CQTKMarkupStyle();
    CQTKMarkupDependencyProperty* width = CQTKMarkupFrameworkElement::m_pWidthProperty;
    CQTKMarkupDependencyProperty* height = CQTKMarkupFrameworkElement::m_pHeightProperty;
    a->GetSetters()->AddItem(new CQTKMarkupSetter(TestBox::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(RGB(1, 2, 3))));
    b->GetSetters()->AddItem(new CQTKMarkupSetter(height, new CQTKMarkupInt(9)));
    auto trigger = [&](CQTKMarkupStyle* style, CQTKMarkupDependencyProperty* target, CQTKMarkupObject* value) {
        CQTKMarkupTrigger* t = new CQTKMarkupTrigger(width, new CQTKMarkupInt(7));
        CQTKMarkupSetterCollection* setters = new CQTKMarkupSetterCollection();
        setters->AddItem(new CQTKMarkupSetter(target, value));
        t->SetSetters(setters);
        CQTKMarkupTriggerCollection* triggers = new CQTKMarkupTriggerCollection();
        triggers->AddItem(t);
        style->SetTriggers(triggers);
    };
    trigger(a, TestBox::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(RGB(4, 5, 6)));
    trigger(b, height, new CQTKMarkupInt(3));

    b->AddRef();
    a->SetPropertyValue(CQTKMarkupStyle::m_pBasedOnProperty, b);
    IDispatchEx* ex = nullptr;
    ASSERT_EQ(S_OK, D(a)->QueryInterface(QTKIID_IDispatchEx, reinterpret_cast<void**>(&ex)));
    BSTR tag = ::SysAllocString(L"Style");
    DISPID id = 0;
    ASSERT_EQ(S_OK, ex->GetDispID(tag, 0, &id));
    ::SysFreeString(tag);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT accessor;
    ::VariantInit(&accessor);
    ASSERT_EQ(S_OK, ex->InvokeEx(id, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &accessor, nullptr, nullptr));
    ex->Release();
    ASSERT_EQ(VT_DISPATCH, accessor.vt);
    DispatchCall viaAccessor;
    {
        IDispatchEx* access = nullptr;
        ASSERT_EQ(S_OK, accessor.pdispVal->QueryInterface(QTKIID_IDispatchEx, reinterpret_cast<void**>(&access)));
        BSTR name = ::SysAllocString(L"BasedOn");
        DISPID basedOn = 0;
        ASSERT_EQ(S_OK, access->GetDispID(name, 0, &basedOn));
        ::SysFreeString(name);
        VARIANT value = VarDispatch(D(a));
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS one = {&value, &put, 1, 1};
        viaAccessor.hr = access->InvokeEx(basedOn, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &one, nullptr,
                                          &viaAccessor.info, nullptr);
        access->Release();
    }
    ::VariantClear(&accessor);
    EXPECT_TRUE(FAILED(viaAccessor.hr));
    EXPECT_EQ(b, a->GetBasedOn());
    a->AddRef();
    b->SetPropertyValue(CQTKMarkupStyle::m_pBasedOnProperty, a);
    ASSERT_EQ(a, b->GetBasedOn());

    // Made through the context, which counts the reference the box gives back when it goes.
    TestBox* box = static_cast<TestBox*>(m_pContext->CreateInstanceOf(TestBox::GetClassType()));
    a->AddRef();
    box->SetPropertyValue(CQTKMarkupInputElement::m_pStyleProperty, a);   // seals a, and b through it
    EXPECT_TRUE(a->IsSealed());
    EXPECT_TRUE(b->IsSealed());
    EXPECT_EQ(L"#010203", BrushWord(box->GetBackground()));
    EXPECT_EQ(9, IntOf(box->GetPropertyValue(height)));
    // Width 7 activates both styles' triggers, each collected once.
    box->SetPropertyValue(width, new CQTKMarkupInt(7));
    EXPECT_EQ(L"#040506", BrushWord(box->GetBackground()));
    EXPECT_EQ(3, IntOf(box->GetPropertyValue(height)));
    box->SetPropertyValue(width, new CQTKMarkupInt(8));
    EXPECT_EQ(L"#010203", BrushWord(box->GetBackground()));
    EXPECT_EQ(9, IntOf(box->GetPropertyValue(height)));

    box->Release();
    b->SetPropertyValue(CQTKMarkupStyle::m_pBasedOnProperty, nullptr);   // undoes the reference loop
    a->Release();
    b->Release();
}
