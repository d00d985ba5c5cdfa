// Markup objects through IDispatchEx as a script engine sees them: declared members before
// class tags, tag members that give property accessors, their error codes, and puts that change
// an object's own value in place but never a value other objects share.
#include <gtest/gtest.h>

#include <vector>

#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/object_automation.h"
#include "toolkit/markup/elements/grid.h"

// A node whose dispatch map declares a member named like a class tag.
class AutoNode : public TestNode
{
    DECLARE_MARKUP_CLASS(AutoNode)
public:
    long GetShadow() { return 42; }
    DECLARE_DISPATCH_MAP()
};

IMPLEMENT_MARKUP_CLASS(AutoNode, TestNode, L"AutoNode")

BEGIN_DISPATCH_MAP(AutoNode, TestNode)
    DISP_PROPERTY_GET_ID(AutoNode, L"TestLeaf", 7, GetShadow, VT_I4)
END_DISPATCH_MAP()

namespace
{
// The IDispatchEx of a markup object or accessor, with a reference.
IDispatchEx* DispEx(IDispatch* dispatch)
{
    IDispatchEx* ex = nullptr;
    if (!dispatch || FAILED(dispatch->QueryInterface(QTKIID_IDispatchEx, reinterpret_cast<void**>(&ex))))
        return nullptr;
    return ex;
}

IDispatchEx* DispEx(CQTKMarkupObject* object)
{
    return DispEx(object->GetIDispatch(FALSE));
}

DISPID IdOf(IDispatchEx* ex, LPCWSTR name, HRESULT* hr = nullptr)
{
    BSTR text = ::SysAllocString(name);
    DISPID id = -7;
    const HRESULT result = ex->GetDispID(text, fdexNameCaseSensitive, &id);
    ::SysFreeString(text);
    if (hr)
        *hr = result;
    return SUCCEEDED(result) ? id : -7;
}

struct Outcome
{
    HRESULT hr = E_FAIL;
    VARIANT result;
    Outcome() { ::VariantInit(&result); }
    ~Outcome() { ::VariantClear(&result); }
    Outcome(const Outcome&) = delete;
};

void Call(Outcome& out, IDispatchEx* ex, DISPID id, WORD flags, std::vector<VARIANT> args = {}, bool withResult = true)
{
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info = {};
    out.hr = ex->InvokeEx(id, LOCALE_USER_DEFAULT, flags, &params, withResult ? &out.result : nullptr, &info, nullptr);
    ::SysFreeString(info.bstrDescription);
    ::SysFreeString(info.bstrSource);
    ::SysFreeString(info.bstrHelpFile);
}

VARIANT I4(long v)
{
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

// The accessor of tag on object, with a reference.
IDispatchEx* Accessor(CQTKMarkupObject* object, LPCWSTR tag)
{
    IDispatchEx* ex = DispEx(object);
    Outcome got;
    Call(got, ex, IdOf(ex, tag), DISPATCH_PROPERTYGET);
    ex->Release();
    if (got.hr != S_OK || got.result.vt != VT_DISPATCH)
        return nullptr;
    return DispEx(got.result.pdispVal);
}

// Reads or writes the property through the accessor; the read answers -1 when it fails.
long ReadThrough(IDispatchEx* accessor, LPCWSTR name)
{
    Outcome got;
    Call(got, accessor, IdOf(accessor, name), DISPATCH_PROPERTYGET);
    return got.hr == S_OK && got.result.vt == VT_I4 ? got.result.lVal : -1;
}

HRESULT WriteThrough(IDispatchEx* accessor, LPCWSTR name, long value)
{
    Outcome put;
    Call(put, accessor, IdOf(accessor, name), DISPATCH_PROPERTYPUT, {I4(value)});
    return put.hr;
}

class ObjectAutomation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureMarkupToolkit();
        AutoNode::RegisterTypeOnce();
        ChangeLog().clear();
    }
};
}  // namespace

TEST_F(ObjectAutomation, DeclaredMembersWinAndTagsGetIdsOfTheirOwn)
{
    AutoNode* node = static_cast<AutoNode*>(AutoNode::CreateMarkupObject(nullptr));
    TestLeaf* leaf = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
    IDispatchEx* ex = DispEx(node);
    ASSERT_NE(nullptr, ex);

    // "TestLeaf" is a tag, but the dispatch map declares it.
    EXPECT_EQ(7, IdOf(ex, L"TestLeaf"));
    Outcome shadow;
    Call(shadow, ex, 7, DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, shadow.hr);
    EXPECT_EQ(42, shadow.result.lVal);

    // Tags count from 0x10000000 on each object; a name keeps its id.
    const DISPID other = IdOf(ex, L"TestOther");
    const DISPID node2 = IdOf(ex, L"TestNode");
    EXPECT_EQ(0x10000000, other);
    EXPECT_EQ(0x10000001, node2);
    EXPECT_EQ(other, IdOf(ex, L"TestOther"));
    IDispatchEx* leafEx = DispEx(leaf);
    EXPECT_EQ(0x10000000, IdOf(leafEx, L"TestNode"));

    HRESULT hr = S_OK;
    IdOf(ex, L"testnode", &hr);   // tags compare exactly
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, hr);
    IdOf(ex, L"NoSuchTag", &hr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, hr);
    BSTR name = ::SysAllocString(L"TestNode");
    EXPECT_EQ(E_POINTER, ex->GetDispID(name, 0, nullptr));

    // Reading a tag with arguments, calling it, reading without a result, an unknown id.
    Outcome withArgs, asMethod, noResult, unknown;
    Call(withArgs, ex, node2, DISPATCH_PROPERTYGET, {I4(1)});
    Call(asMethod, ex, node2, DISPATCH_METHOD);
    Call(noResult, ex, node2, DISPATCH_PROPERTYGET, {}, false);
    Call(unknown, ex, 0x10000005, DISPATCH_PROPERTYGET);
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, withArgs.hr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, asMethod.hr);
    EXPECT_EQ(DISP_E_PARAMNOTFOUND, noResult.hr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, unknown.hr);

    // The member enumeration is not offered, by objects nor by accessors.
    IDispatchEx* accessor = Accessor(node, L"TestNode");
    ASSERT_NE(nullptr, accessor);
    for (IDispatchEx* target : {ex, accessor}) {
        DWORD properties = 0;
        BSTR member = nullptr;
        DISPID next = 0;
        IUnknown* parent = nullptr;
        EXPECT_EQ(E_NOTIMPL, target->DeleteMemberByName(name, 0));
        EXPECT_EQ(E_NOTIMPL, target->DeleteMemberByDispID(node2));
        EXPECT_EQ(E_NOTIMPL, target->GetMemberProperties(node2, 0, &properties));
        EXPECT_EQ(E_NOTIMPL, target->GetMemberName(node2, &member));
        EXPECT_EQ(E_NOTIMPL, target->GetNextDispID(0, DISPID_STARTENUM, &next));
        EXPECT_EQ(E_NOTIMPL, target->GetNameSpaceParent(&parent));
    }
    ::SysFreeString(name);
    accessor->Release();
    leafEx->Release();
    ex->Release();
    leaf->Release();
    node->Release();
}

TEST_F(ObjectAutomation, AccessorsReadPropertiesAndKeepTheirObject)
{
    TestNode* parent = static_cast<TestNode*>(TestNode::CreateMarkupObject(nullptr));
    TestLeaf* child = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
    child->AddRef();
    parent->AddChild(child);
    parent->SetPropertyValue(TestNode::m_pLevelProperty, new CQTKMarkupInt(3));

    IDispatchEx* accessor = Accessor(child, L"TestNode");
    ASSERT_NE(nullptr, accessor);
    // The child inherits 3; "x:" before a name is skipped, and the spelling keeps its own id.
    EXPECT_EQ(3, ReadThrough(accessor, L"Level"));
    EXPECT_EQ(3, ReadThrough(accessor, L"x:Level"));
    EXPECT_NE(IdOf(accessor, L"Level"), IdOf(accessor, L"x:Level"));
    HRESULT hr = S_OK;
    IdOf(accessor, L"level", &hr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, hr);

    Outcome withArgs, noResult, asMethod;
    const DISPID level = IdOf(accessor, L"Level");
    Call(withArgs, accessor, level, DISPATCH_PROPERTYGET, {I4(1)});
    Call(noResult, accessor, level, DISPATCH_PROPERTYGET, {}, false);
    Call(asMethod, accessor, level, DISPATCH_METHOD);
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, withArgs.hr);
    EXPECT_EQ(DISP_E_PARAMNOTOPTIONAL, noResult.hr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, asMethod.hr);

    // Title has no default and no value here: neither read nor write.
    Outcome title;
    ASSERT_NE(-7, IdOf(accessor, L"Title"));
    Call(title, accessor, IdOf(accessor, L"Title"), DISPATCH_PROPERTYGET);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, title.hr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, WriteThrough(accessor, L"Title", 1));

    // The accessor holds its object: with the parent gone, it reads the default.
    child->Release();
    parent->Release();
    EXPECT_EQ(7, ReadThrough(accessor, L"Level"));
    accessor->Release();
}

TEST_F(ObjectAutomation, PutsChangeOwnValuesInPlaceAndNeverSharedOnes)
{
    TestNode* parent = static_cast<TestNode*>(TestNode::CreateMarkupObject(nullptr));
    TestLeaf* child = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
    TestLeaf* sibling = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
    TestLeaf* loose = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
    TestLeaf* other = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
    parent->m_label = L"parent";
    child->m_label = L"child";
    loose->m_label = L"loose";
    parent->AddChild(child);
    parent->AddChild(sibling);
    parent->SetPropertyValue(TestNode::m_pLevelProperty, new CQTKMarkupInt(3));
    CQTKMarkupObject* own = parent->GetPropertyValue(TestNode::m_pLevelProperty);
    CQTKMarkupObject* shared = TestNode::m_pLevelProperty->m_pMetadata->m_pDefaultValue;
    ChangeLog().clear();

    // The parent's own value changes in place; the parent and its subtree hear of it.
    IDispatchEx* parentAccess = Accessor(parent, L"TestNode");
    EXPECT_EQ(S_OK, WriteThrough(parentAccess, L"Level", 5));
    EXPECT_EQ(own, parent->GetPropertyValue(TestNode::m_pLevelProperty));
    EXPECT_EQ(5, IntOf(own));
    EXPECT_EQ(5, IntOf(sibling->GetPropertyValue(TestNode::m_pLevelProperty)));
    EXPECT_EQ((std::vector<ChangeRecord>{{L"parent", L"Level", 5, 5}, {L"child", L"Level", 5, 5}, {L"", L"Level", 5, 5}}),
              ChangeLog())
        << Describe(ChangeLog());

    // The child sees its parent's value: the child gets a value of its own, the parent and the
    // sibling keep theirs.
    ChangeLog().clear();
    IDispatchEx* childAccess = Accessor(child, L"TestNode");
    EXPECT_EQ(S_OK, WriteThrough(childAccess, L"Level", 9));
    EXPECT_EQ(9, IntOf(child->GetPropertyValue(TestNode::m_pLevelProperty)));
    EXPECT_NE(own, child->GetPropertyValue(TestNode::m_pLevelProperty));
    EXPECT_EQ(5, IntOf(own));
    EXPECT_EQ(5, IntOf(sibling->GetPropertyValue(TestNode::m_pLevelProperty)));
    EXPECT_EQ((std::vector<ChangeRecord>{{L"child", L"Level", 5, 9}}), ChangeLog()) << Describe(ChangeLog());

    // A loose node sees the metadata default, which every node of the process shares.
    IDispatchEx* looseAccess = Accessor(loose, L"TestNode");
    EXPECT_EQ(7, ReadThrough(looseAccess, L"Level"));
    EXPECT_EQ(S_OK, WriteThrough(looseAccess, L"Level", 2));
    EXPECT_EQ(2, IntOf(loose->GetPropertyValue(TestNode::m_pLevelProperty)));
    EXPECT_EQ(7, IntOf(shared));
    EXPECT_EQ(7, IntOf(other->GetPropertyValue(TestNode::m_pLevelProperty)));
    // Now it has a value of its own, which the next put changes in place.
    CQTKMarkupObject* looseOwn = loose->GetPropertyValue(TestNode::m_pLevelProperty);
    EXPECT_EQ(S_OK, WriteThrough(looseAccess, L"Level", 4));
    EXPECT_EQ(looseOwn, loose->GetPropertyValue(TestNode::m_pLevelProperty));
    EXPECT_EQ(4, IntOf(looseOwn));

    // A value that does not convert is refused and changes nothing.
    Outcome bad;
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = ::SysAllocString(L"many");
    Call(bad, looseAccess, IdOf(looseAccess, L"Level"), DISPATCH_PROPERTYPUT, {text});
    ::SysFreeString(text.bstrVal);
    EXPECT_TRUE(FAILED(bad.hr));
    EXPECT_EQ(4, IntOf(looseOwn));
    EXPECT_EQ(7, IntOf(shared));

    for (IDispatchEx* accessor : {parentAccess, childAccess, looseAccess})
        accessor->Release();
    for (CQTKMarkupObject* object : {static_cast<CQTKMarkupObject*>(parent), static_cast<CQTKMarkupObject*>(loose),
                                     static_cast<CQTKMarkupObject*>(other)})
        object->Release();
}

TEST_F(ObjectAutomation, TheGridTagOfAGridChildReadsAndMovesItsRow)
{
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupUIElement* root = ParseMarkupText(
        context, L"<Grid><Grid.RowDefinitions><RowDefinition Height='10'/><RowDefinition Height='20'/>"
                 L"<RowDefinition Height='30'/></Grid.RowDefinitions><Border Name='b' Grid.Row='1'/></Grid>");
    ASSERT_NE(nullptr, root);
    CQTKMarkupGrid* grid = MarkupTypeCast<CQTKMarkupGrid>(root);
    CQTKMarkupFrameworkElement* cell = MarkupTypeCast<CQTKMarkupFrameworkElement>(root->FindByName(L"b"));
    ASSERT_TRUE(grid && cell);
    DibCanvas canvas(100, 100);
    const RECT all = {0, 0, 100, 100};
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(10, cell->GetFinalRect().top);
    EXPECT_EQ(30, cell->GetFinalRect().bottom);

    IDispatchEx* ex = DispEx(cell);
    ASSERT_NE(nullptr, ex);
    EXPECT_GE(IdOf(ex, L"Grid"), 0x10000000);
    ex->Release();
    IDispatchEx* accessor = Accessor(cell, L"Grid");
    ASSERT_NE(nullptr, accessor);
    EXPECT_EQ(1, ReadThrough(accessor, L"Row"));
    EXPECT_EQ(S_OK, WriteThrough(accessor, L"Row", 2));
    EXPECT_EQ(2, ReadThrough(accessor, L"Row"));
    // The grid heard of the change and laid its cells out again at once.
    EXPECT_EQ(30, cell->GetFinalRect().top);
    EXPECT_EQ(60, cell->GetFinalRect().bottom);
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(30, cell->GetFinalRect().top);
    EXPECT_EQ(60, cell->GetFinalRect().bottom);
    accessor->Release();
    ReleaseMarkupElement(root);
    ReleaseMarkupContextReference(context);
}
