// The markup builder: messages, prefixes, attributes and property elements, extensions and
// resources, the white-space rule, the document-call failure path and the entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_parser.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Converts each wide unit to a char one at a time, so only ASCII messages and markup compare and
// print unchanged.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TestBox* AsBox(CQTKMarkupObject* object)
{
    return MarkupTypeCast<TestBox>(object);
}

// x:Static paths of the tests: "Test.FaceKey" is the brush key of COLOR_BTNFACE, "Test.Red" a
// red colour.
CQTKMarkupObject* TestStaticValues(CQTKMarkupContext*, LPCWSTR path)
{
    // Returns a new object for each of three known paths and null for any other path, which the
    // builder reports as "Cannot find the static extension".
    if (::wcscmp(path, L"Test.FaceKey") == 0)
        return new CQTKMarkupBrushKey(COLOR_BTNFACE);
    if (::wcscmp(path, L"Test.ColorKey") == 0)
        return new CQTKMarkupColorKey(COLOR_HIGHLIGHT);
    if (::wcscmp(path, L"Test.Red") == 0)
        return new CQTKMarkupColor(RGB(255, 0, 0));
    return nullptr;
}

class MarkupBuilderTest : public ::testing::Test
{
protected:
    // Installs the test resolver for x:Static and keeps the one it replaced, so that TearDown can
    // put it back for later tests.
    void SetUp() override
    {
        RegisterMarkupTestTypes();
        m_previous = SetMarkupStaticValueResolver(&TestStaticValues);
    }
    void TearDown() override { SetMarkupStaticValueResolver(m_previous); }

    QTKMarkupStaticValueResolver m_previous = nullptr;
};

struct MessageCase
{
    // Markup to build paired with the exact error text its build must report.
    const wchar_t* markup;
    const wchar_t* message;
};

TEST_F(MarkupBuilderTest, EachMarkupErrorEndsTheBuildWithItsMessage)
{
    // Each case ends the build at the first error. For example, '{staticresource a}' is not a
    // known extension in lowercase, so the whole braced text is reported as an unknown tag.
    const MessageCase cases[] = {
        {L"<Nope/>", L"The tag 'Nope' does not exist in XML namespace"},
        {L"<Style/>", L"Root element have to be 'CQTKMarkupUIElement' type"},
        {L"<y:TestBox xmlns:y='urn:other'/>", L"Root element have to be 'CQTKMarkupUIElement' type"},
        {L"<TestBox Foo='1'/>", L"The property 'Foo' does not exist in XML namespace"},
        {L"<TestBox Nope.Width='1'/>", L"The property 'Nope.Width' does not exist in XML namespace"},
        {L"<TestBox Tag='{StaticResource a'/>", L"Markup extension expressions must end with '}'"},
        {L"<TestBox Tag='{Binding Path=x}'/>", L"The tag 'Binding Path=x' does not exist in XML namespace"},
        {L"<TestBox Tag='{staticresource a}'/>", L"The tag 'staticresource a' does not exist in XML namespace"},
        {L"<TestBox Tag='{x:Static Test.Nothing}'/>", L"Cannot find the static extension 'Test.Nothing'"},
        {L"<TestBox Tag='{x:Type Nothing}'/>", L"Cannot find type 'Nothing'"},
        {L"<TestBox Tag='{StaticResource missing}'/>",
         L"Cannot find resource named 'missing'. Resource names are case sensitive"},
        {L"<TestBox Background='notacolor'/>",
         L"Cannot convert string in attribute 'Background' to object of type 'CQTKMarkupBrush'"},
        // A colour is no brush: the brush conversion takes only text.
        {L"<TestBox Background='{x:Static Test.Red}'/>",
         L"Cannot convert string in attribute 'Background' to object of type 'CQTKMarkupBrush'"},
        {L"<TestBox><TestBox.Background></TestBox.Background></TestBox>", L"'Background' property does not have a value"},
        {L"<TestBox><FrameworkElement.Width>3</FrameworkElement.Width></TestBox>",
         L"Invalid use of dependency property FrameworkElement.Width"},
        {L"<TestBox><TestBox.Background>\n  <SolidColorBrush>  Red \n\t brush  </SolidColorBrush>\n"
         L"</TestBox.Background></TestBox>",
         L"Cannot convert the string 'Red brush' into a 'CQTKMarkupSolidColorBrush' object"},
        {L"<FrameworkElement><TestBox/></FrameworkElement>",
         L"Cannot add content to an object of type 'CQTKMarkupFrameworkElement'"},
        {L"<TestBox><TestBox.Resources><SolidColorBrush Color='Red'/></TestBox.Resources></TestBox>",
         L"Objects added to Dictionary must have Key attribute or some other type of associated Key"},
        {L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='a' Color='Red'/>"
         L"<SolidColorBrush x:Key='a' Color='Blue'/></TestBox.Resources></TestBox>",
         L"Dictionary key is already used. Key attributes must be unique."},
        {L"<TestBox><TestBox.Resources><Style TargetType='TestBox'/><Style TargetType='TestBox'/>"
         L"</TestBox.Resources></TestBox>",
         L"Dictionary key is already used. Key attributes must be unique."},
        {L"<TestBox><TestBox.Style><Style TargetType='TestBox'><Setter Property='Background'/></Style>"
         L"</TestBox.Style></TestBox>",
         L"Must specify both Property and Value for Setter."},
        {L"<TestBox><TestBox.Style><Style TargetType='TestBox'><Setter Value='Red'/></Style>"
         L"</TestBox.Style></TestBox>",
         L"Must specify both Property and Value for Setter."},
        {L"<TestBox><TestBox.Style><Style TargetType='TestBox'><Setter Property='Nope' Value='1'/></Style>"
         L"</TestBox.Style></TestBox>",
         L"Cannot find the Style Property 'Nope'"},
        {L"<TestBox><TestBox.Style><Style TargetType='TestBox'><Setter Property='Background' Value='nope'/>"
         L"</Style></TestBox.Style></TestBox>",
         L"Cannot convert string in attribute 'Background' to object of type 'CQTKMarkupBrush'"},
    };
    // The same texts as scripts and hosts read them: ValidateXML of the context's automation object.
    CQTKMarkupContext* context = NewMarkupTestContext();
    // ValidateXML is called through IDispatch so that the message a script receives is checked
    // against the same table.
    IDispatch* automation = context->GetAutomationObject();
    ASSERT_NE(automation, nullptr);
    for (const MessageCase& c : cases) {
        // MarkupBuildError gives the builder's own text, which must equal the message in the table
        // exactly.
        EXPECT_EQ(Narrow(MarkupBuildError(c.markup)), Narrow(c.message)) << Narrow(c.markup);
        DispatchCall call;
        VARIANT text = VarBstr(c.markup);
        DispatchInvoke(call, automation, L"ValidateXML", DISPATCH_METHOD, {text});
        ::VariantClear(&text);
        // A refused markup is not a call failure: the call returns S_OK and the message comes back
        // as its BSTR result.
        EXPECT_EQ(call.hr, S_OK);
        ASSERT_EQ(call.result.vt, VT_BSTR);
        // A null BSTR is read as an empty message.
        EXPECT_EQ(Narrow(call.result.bstrVal ? call.result.bstrVal : L""), Narrow(c.message)) << Narrow(c.markup);
    }
    ReleaseMarkupContext(context, TRUE);
}

TEST_F(MarkupBuilderTest, ReaderFailuresGiveTheReaderTextOrNothing)
{
    const std::wstring xml = MarkupBuildError(L"<TestBox>\n<TestBox></TestBox>");
    EXPECT_EQ(xml.rfind(L"XML Error [0x", 0), 0u) << Narrow(xml);
    EXPECT_NE(xml.find(L" at 2:"), std::wstring::npos) << Narrow(xml);
    // Text that does not begin with '<' records no error: the builder says nothing.
    EXPECT_EQ(MarkupBuildError(L"TestBox"), L"");

    // A second Build on the same builder starts with an empty error text.
    CQTKMarkupContext* context = NewMarkupTestContext();
    {
        CQTKMarkupBuilder builder(context);
        CQTKMarkupParser bad;
        const wchar_t badText[] = L"<Nope/>";
        // LoadText takes a begin/end pair; 7 is the length of "<Nope/>" without its null.
        bad.LoadText(badText, badText + 7);
        EXPECT_EQ(builder.Build(&bad), nullptr);
        EXPECT_FALSE(builder.GetErrorText().IsEmpty());
        CQTKMarkupParser good;
        const wchar_t goodText[] = L"<TestBox/>";
        // 10 is the length of "<TestBox/>".
        good.LoadText(goodText, goodText + 10);
        CQTKMarkupAutoPtr root(builder.Build(&good));
        EXPECT_NE(root.Get(), nullptr);
        // A successful Build leaves behind neither the earlier error nor any pushed elements.
        EXPECT_TRUE(builder.GetErrorText().IsEmpty());
        EXPECT_TRUE(builder.GetElementStack().empty());
    }
    context->Release();
}

// ---------------------------------------------------------------------------------------------
// A stand-in document: one element whose calls fail from a chosen one on.

class FakeNode : public IQTKMarkupXmlNode
{
public:
    // One TestBox element with one attribute, no children and no parent; every read of the
    // attribute returns the chosen failure code.
    explicit FakeNode(HRESULT attributeFailure) : m_failure(attributeFailure) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // Only IUnknown is answered, which is all the builder's reference handling needs here.
        if (iid == IID_IUnknown) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_ref; }
    // Deletes itself when the count reaches zero; the count starts at 1, for the reference created
    // by new.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_ref;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetNodeType(int* type) override
    {
        *type = QTKXmlNodeElement;
        return S_OK;
    }
    HRESULT GetTagName(CString* name) override
    {
        *name = L"TestBox";
        return S_OK;
    }
    HRESULT GetAttributeCount(int* count) override
    {
        *count = 1;
        return S_OK;
    }
    // Both the CString form and the text form of the attribute read fail, so whichever one the
    // builder uses hits the failure.
    HRESULT GetAttribute(int, CString*, CString*) override { return m_failure; }
    HRESULT GetTagNameText(LPCWSTR* name) override
    {
        *name = L"TestBox";
        return S_OK;
    }
    HRESULT GetAttributeText(int, LPCWSTR*, LPCWSTR*) override { return m_failure; }
    HRESULT GetChildCount(int* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetChild(int, IQTKMarkupXmlNode**) override { return E_INVALIDARG; }
    HRESULT GetData(CString*) override { return E_NOTIMPL; }
    HRESULT GetParent(IQTKMarkupXmlNode** parent) override
    {
        *parent = nullptr;
        return S_FALSE;
    }
    HRESULT HasPreviousSibling(BOOL* exists) override
    {
        *exists = FALSE;
        return S_OK;
    }
    HRESULT HasNextSibling(BOOL* exists) override
    {
        *exists = FALSE;
        return S_OK;
    }
    // Left public so that the test can see whether the built element gave back its hold on the
    // node.
    ULONG m_ref = 1;
    HRESULT m_failure;
};

class FakeDocument : public IQTKMarkupXmlDocument
{
public:
    explicit FakeDocument(FakeNode* root) : m_root(root) {}
    // Takes over the reference created by new and releases it when the document goes out of scope.
    ~FakeDocument() { m_root->Release(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The document lives on the stack, so its reference counting is inert and returns fixed
    // values.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT GetDocumentElement(IQTKMarkupXmlNode** root) override
    {
        // Hands out its own reference, so the caller's release of the root does not destroy the
        // node.
        m_root->AddRef();
        *root = m_root;
        return S_OK;
    }
    FakeNode* m_root;
};

TEST_F(MarkupBuilderTest, AFailedDocumentCallIsReportedAsAComError)
{
    CQTKMarkupContext* context = NewMarkupTestContext();
    // Recorded so the test can prove that a failed build gives back every context reference it
    // took.
    const LONG contextRefs = context->GetRefCount();
    FakeNode* node = new FakeNode(E_ACCESSDENIED);
    {
        FakeDocument document(node);
        CQTKMarkupBuilder builder(context);
        EXPECT_EQ(builder.BuildDocument(&document), nullptr);
        // The expected text is "COM Error [" followed by the failure code and then the library's
        // description of that code.
        const std::wstring expected =
            L"COM Error [0x80070005]: " + std::wstring(MarkupErrorText(E_ACCESSDENIED).GetString());
        EXPECT_EQ(Narrow(builder.GetErrorText().GetString()), Narrow(expected));
        EXPECT_TRUE(builder.GetElementStack().empty());
        // The half-built element was released (and with it its hold on the context and the node).
        EXPECT_EQ(context->GetRefCount(), contextRefs);
        // Only the document's reference remains, so the element released the node's reference; the
        // document's destructor then deletes the node.
        EXPECT_EQ(node->m_ref, 1u);
    }
    context->Release();
}

// ---------------------------------------------------------------------------------------------
// Attributes, prefixes and property elements

TEST_F(MarkupBuilderTest, PrefixesAttributesAndPropertyElements)
{
    // Attributes with prefix y are ignored, and the y:Unknown element is skipped with its whole
    // subtree, including the <Nope/> that would otherwise end the build.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr,
        L"<TestBox xmlns='urn:default' xmlns:y='urn:y' y:Foo='ignored' x:Name='outer' Tag='{}{literal}' "
        L"Width='40'>\n"
        L"  <y:Unknown Whatever='1'><Nope/></y:Unknown>\n"
        L"  <TestBox.Height>25</TestBox.Height>\n"
        L"  <TestBox Name='inner' Tag='{x:Type TestBox}'/>\n"
        L"</TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    TestBox* outer = AsBox(root.Get());
    ASSERT_NE(outer, nullptr);
    EXPECT_STREQ(outer->GetName(), L"outer");
    EXPECT_STREQ(outer->GetTagText(), L"TestBox");
    EXPECT_NE(outer->GetSourceNode(), nullptr);
    EXPECT_FALSE(outer->IsLoading());
    CQTKMarkupString* tag = MarkupTypeCast<CQTKMarkupString>(outer->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty));
    ASSERT_NE(tag, nullptr);
    // The leading '{}' escapes the braces, so the rest is stored as literal text rather than
    // parsed as an extension.
    EXPECT_STREQ(tag->GetText(), L"{literal}");
    EXPECT_EQ(IntOf(outer->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)), 40);
    // The Height property element's text content "25" is converted to the property's value.
    EXPECT_EQ(IntOf(outer->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 25);
    // The foreign element and its subtree were skipped: one child, no text between.
    ASSERT_EQ(outer->m_children.size(), 1u);
    CQTKMarkupObject* inner = outer->FindByName(L"inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetLogicalParent(), outer);
    // '{x:Type TestBox}' resolves to the class type object itself.
    EXPECT_EQ(inner->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty), TestBox::GetClassType());
}

TEST_F(MarkupBuilderTest, ElementsShareTheirClassTagAndOtherTagTextsAreCopies)
{
    // Tags written as registered are the class's own text, whoever built them; any other text
    // given to an object is its copy, and a change of tag lets the previous one go.
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, L"<TestBox><TestBox/><TestBox.Height>5</TestBox.Height></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    TestBox* outer = AsBox(root.Get());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->m_children.size(), 1u);
    LPCWSTR registered = TestBox::GetClassType()->m_lpszTag;
    EXPECT_EQ(outer->GetTagText(), registered);
    EXPECT_EQ(outer->m_children[0]->GetTagText(), registered);

    WCHAR written[] = L"TestBox.Height";
    outer->SetTagText(written);
    // The buffer is changed after the call, so the tag text still reading "TestBox.Height" proves
    // SetTagText stored a copy.
    written[0] = L'X';
    EXPECT_STREQ(outer->GetTagText(), L"TestBox.Height");
    // Passing the object's own current text must copy it before letting the old copy go, or it
    // would read freed memory.
    outer->SetTagText(outer->GetTagText());   // a copy of its own copy
    EXPECT_STREQ(outer->GetTagText(), L"TestBox.Height");
    outer->SetRegisteredTagText(registered);
    // A registered tag is kept as the same pointer, not copied.
    EXPECT_EQ(outer->GetTagText(), registered);
    // Null clears the tag text.
    outer->SetTagText(nullptr);
    EXPECT_EQ(outer->GetTagText(), nullptr);
    outer->SetTagText(L"Again");
    EXPECT_STREQ(outer->GetTagText(), L"Again");
}

// Attribute texts that only pass through a conversion share one string; the strings that become
// values (Name, Tag) must keep their own texts whatever attributes follow them.
TEST_F(MarkupBuilderTest, KeptAttributeStringsKeepTheirTexts)
{
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr,
        L"<TestBox Width='7' Tag='first' Height='8' x:Name='second' Margin='1'>"
        L"<TestBox Tag='third' Width='9'/><TestBox Width='10' x:Name='fourth' Height='11'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    TestBox* outer = AsBox(root.Get());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->m_children.size(), 2u);
    // A null tag or name in a row means the element must not have that value set at all.
    struct Case
    {
        CQTKMarkupObject* element;
        LPCWSTR tag;
        LPCWSTR name;
        int width;
    } cases[] = {
        {outer, L"first", L"second", 7},
        {outer->m_children[0], L"third", nullptr, 9},
        {outer->m_children[1], nullptr, L"fourth", 10},
    };
    for (const Case& c : cases) {
        CQTKMarkupString* tag =
            MarkupTypeCast<CQTKMarkupString>(c.element->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty));
        if (c.tag) {
            ASSERT_NE(tag, nullptr);
            EXPECT_STREQ(tag->GetText(), c.tag);
        } else {
            EXPECT_EQ(tag, nullptr);
        }
        if (c.name)
            EXPECT_STREQ(c.element->GetName(), c.name);
        else
            EXPECT_EQ(c.element->GetName(), nullptr);
        EXPECT_EQ(IntOf(c.element->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)), c.width);
    }
    EXPECT_EQ(IntOf(outer->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 8);
    EXPECT_EQ(IntOf(outer->m_children[1]->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 11);
}

TEST_F(MarkupBuilderTest, AttachedPropertyElementsNeedTheOwnerAsParent)
{
    // Owner.Property of an attached property is valid inside an element tagged Owner.
    CQTKMarkupDependencyProperty* attached = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"Slot", CQTKMarkupInt::GetClassType(), TestBox::GetClassType());
    ASSERT_NE(attached, nullptr);
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, L"<TestBox><TestBox.Slot>4</TestBox.Slot>"
                                                    L"<TestBox TestBox.Slot='6'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    // The property element form sets Slot on the outer box.
    EXPECT_EQ(IntOf(root->GetPropertyValue(attached)), 4);
    // The attribute form sets Slot on the child.
    EXPECT_EQ(IntOf(AsBox(root.Get())->m_children[0]->GetPropertyValue(attached)), 6);
    // Inside a FrameworkElement nested in the TestBox, the element is not connected yet.
    EXPECT_EQ(Narrow(MarkupBuildError(L"<TestBox><FrameworkElement><TestBox.Slot>1</TestBox.Slot>"
                                      L"</FrameworkElement></TestBox>")),
              "Invalid use of dependency property TestBox.Slot");
}

TEST_F(MarkupBuilderTest, PropertyElementContentFillsOneValue)
{
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr, L"<TestBox><TestBox.Background><SolidColorBrush Color='#0000FF'/></TestBox.Background>"
                 L"<TestBox><TestBox.Background>  #00FF00  </TestBox.Background></TestBox></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(BrushWord(AsBox(root.Get())->GetBackground()), L"#0000FF");
    EXPECT_EQ(BrushWord(AsBox(AsBox(root.Get())->m_children[0])->GetBackground()), L"#00FF00");
}

// ---------------------------------------------------------------------------------------------
// White space

TEST_F(MarkupBuilderTest, WhiteSpaceRuleTable)
{
    struct Row
    {
        const wchar_t* text;
        // Whether there is content before and after the text. A set flag keeps a run of white
        // space at that end as a single space; a cleared flag drops it.
        BOOL previous, next;
        const wchar_t* expected;
    };
    // For example, "\t\r\nA\v\fB\n" with previous TRUE and next FALSE: the leading run becomes one
    // space, \v\f becomes one space, and the trailing newline is dropped, giving " A B".
    const Row rows[] = {
        {L"  Hello   world  ", FALSE, FALSE, L"Hello world"},
        {L"  Hello   world  ", TRUE, TRUE, L" Hello world "},
        {L"\t\r\nA\v\fB\n", TRUE, FALSE, L" A B"},
        {L"   ", TRUE, TRUE, L" "},
        {L"   ", FALSE, TRUE, L""},
        {L"A\x00A0 B", FALSE, FALSE, L"A\x00A0 B"},   // characters from 128 up are never white space
        {L"", TRUE, TRUE, L""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Narrow(NormalizeMarkupWhiteSpace(row.text, row.previous, row.next).GetString()),
                  Narrow(row.expected))
            << Narrow(row.text);
}

TEST_F(MarkupBuilderTest, TextContentFollowsTheWhiteSpaceRuleAndXmlSpace)
{
    // The outer box's text keeps the trailing space that comes before the first child, and the run
    // between two children becomes one space.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr, L"<TestBox>  Hello   world  <TestBox/>   <TestBox xml:space='preserve'>  a  b </TestBox>"
                 L"<TestBox>   </TestBox><TestBox><![CDATA[  raw  ]]></TestBox></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    TestBox* box = AsBox(root.Get());
    // Each child element appears in the outer box's m_texts as a "<TestBox>" entry, in document
    // order among the text runs.
    const std::vector<std::wstring> expected = {L"Hello world ", L"<TestBox>", L" ", L"<TestBox>", L"<TestBox>",
                                                L"<TestBox>"};
    EXPECT_EQ(box->m_texts, expected);
    // xml:space='preserve' keeps the text exactly as written.
    EXPECT_EQ(AsBox(box->m_children[1])->m_texts, std::vector<std::wstring>{L"  a  b "});
    // White space alone as the first content is dropped (no previous sibling, no content yet).
    EXPECT_TRUE(AsBox(box->m_children[2])->m_texts.empty());
    // CDATA content is kept as written, with no white-space rule applied.
    EXPECT_EQ(AsBox(box->m_children[3])->m_texts, std::vector<std::wstring>{L"  raw  "});
}

// ---------------------------------------------------------------------------------------------
// Extensions and resources

TEST_F(MarkupBuilderTest, StaticResourcesResolveAlongTheElementsBeingLoaded)
{
    // Resources are found in an ancestor's Resources. The lookup tolerates two spaces before the
    // key. A Setter can use a resource, and '{}red' inside an extension reads as the key "red".
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr, L"<TestBox>\n"
                 L"  <TestBox.Resources>\n"
                 L"    <SolidColorBrush x:Key='red' Color='#FF0000'/>\n"
                 L"    <Style x:Key='styled' TargetType='TestBox'>\n"
                 L"      <Setter Property='Background' Value='{StaticResource red}'/>\n"
                 L"    </Style>\n"
                 L"  </TestBox.Resources>\n"
                 L"  <TestBox Name='a' Background='{StaticResource  red}'/>\n"
                 L"  <TestBox Name='b' Background='{DynamicResource {x:Static Test.FaceKey}}'/>\n"
                 L"  <TestBox Name='c' Style='{StaticResource styled}'/>\n"
                 L"  <TestBox Name='d' Tag='{StaticResource {}red}'/>\n"
                 L"</TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(BrushWord(AsBox(root->FindByName(L"a"))->GetBackground()), L"#FF0000");
    // A system brush key without such a resource: a brush of that system colour, opaque.
    CQTKMarkupSolidColorBrush* face = MarkupTypeCast<CQTKMarkupSolidColorBrush>(AsBox(root->FindByName(L"b"))->GetBackground());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetColor(), ::GetSysColor(COLOR_BTNFACE));
    // The top byte of the colour value is the alpha, so 0xFF means fully opaque.
    EXPECT_EQ(static_cast<DWORD>(face->GetColorValue()) >> 24, 0xFFu);
    EXPECT_EQ(BrushWord(AsBox(root->FindByName(L"c"))->GetBackground()), L"#FF0000");
    EXPECT_EQ(BrushWord(root->FindByName(L"d")->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty)),
              L"#FF0000");

    // Defined later, or in a sibling: not found.
    EXPECT_EQ(Narrow(MarkupBuildError(L"<TestBox Background='{StaticResource later}'><TestBox.Resources>"
                                      L"<SolidColorBrush x:Key='later' Color='Red'/></TestBox.Resources></TestBox>")),
              "Cannot find resource named 'later'. Resource names are case sensitive");
    EXPECT_EQ(Narrow(MarkupBuildError(L"<TestBox><TestBox><TestBox.Resources><SolidColorBrush x:Key='s' Color='Red'/>"
                                      L"</TestBox.Resources></TestBox><TestBox Background='{StaticResource s}'/>"
                                      L"</TestBox>")),
              "Cannot find resource named 's'. Resource names are case sensitive");
    // Keys are case sensitive.
    EXPECT_EQ(Narrow(MarkupBuildError(L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='Red'/>"
                                      L"</TestBox.Resources><TestBox Background='{StaticResource K}'/></TestBox>")),
              "Cannot find resource named 'K'. Resource names are case sensitive");
}

TEST_F(MarkupBuilderTest, AColorKeyWithoutResourceGivesTheSystemColour)
{
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, L"<TestBox Tag='{StaticResource {x:Static Test.ColorKey}}'/>"));
    ASSERT_NE(root.Get(), nullptr);
    CQTKMarkupColor* color =
        MarkupTypeCast<CQTKMarkupColor>(root->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty));
    ASSERT_NE(color, nullptr);
    // A colour key resolves to the system colour with the alpha byte set to 0xFF.
    EXPECT_EQ(color->m_nValue, 0xFF000000u | ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(MarkupBuilderTest, NestedExtensionsStopAtTheLimit)
{
    // Builds depth StaticResource extensions around one x:Static. For example, depth 2 gives
    // "{StaticResource {StaticResource {x:Static Test.FaceKey}}}".
    auto nested = [](int depth) {
        std::wstring value;
        for (int i = 0; i < depth; ++i)
            value += L"{StaticResource ";
        value += L"{x:Static Test.FaceKey}";
        for (int i = 0; i < depth; ++i)
            value += L"}";
        return L"<TestBox Background='" + value + L"'/>";
    };
    const std::string tooDeep = "Markup extensions cannot be nested more than 8 levels deep";
    // Within the limit the chain resolves (each level's key is the brush the level below found).
    EXPECT_NE(Narrow(MarkupBuildError(nested(QTKMarkupMaxExtensionNesting - 1).c_str())), tooDeep);
    EXPECT_EQ(Narrow(MarkupBuildError(nested(QTKMarkupMaxExtensionNesting).c_str())), tooDeep);
    // Thousands deep: the same message, without recursing thousands of frames.
    EXPECT_EQ(Narrow(MarkupBuildError(nested(5000).c_str())), tooDeep);
}

// ---------------------------------------------------------------------------------------------
// Event attributes

TEST_F(MarkupBuilderTest, EventAttributesBindTheContextsDelegate)
{
    CQTKMarkupContext* context = NewMarkupTestContext();
    int calls = 0;
    CQTKMarkupObject* sender = nullptr;
    // Counts calls and keeps the sender so the test can check the binding.
    class CountingDelegate : public CQTKMarkupDelegate
    {
    public:
        CountingDelegate(int* calls, CQTKMarkupObject** sender) : m_calls(calls), m_sender(sender) {}
        void Invoke(CQTKMarkupObject* from, CQTKMarkupRoutedEventArgs*) override
        {
            ++*m_calls;
            *m_sender = from;
        }
        int* m_calls;
        CQTKMarkupObject** m_sender;
    };
    // The attribute value 'onDown' names the delegate registered on the context under that same
    // name.
    context->SetDelegate(L"onDown", new CountingDelegate(&calls, &sender));
    CQTKMarkupAutoPtr root(BuildMarkupText(context, L"<TestBox MouseLeftButtonDown='onDown'/>"));
    ASSERT_NE(root.Get(), nullptr);
    CQTKMarkupInputElement* element = MarkupTypeCast<CQTKMarkupInputElement>(root.Get());
    ASSERT_NE(element->GetHandlerTable(), nullptr);
    CQTKMarkupAutoPtr args(new CQTKMarkupMouseButtonEventArgs(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
    // Raising the event on the element must reach the bound delegate exactly once, with the root
    // as sender.
    CQTKMarkupInputElement::RaiseRoutedEvent(element, static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, root.Get());
    // The tree is released before the test drops its own context reference.
    root.Assign(nullptr);
    context->Release();
}

// Values converted for a property are made by a temporary of the value type that belongs to the
// context: whatever they copy of it must hold its own reference.
TEST_F(MarkupBuilderTest, BuiltTreesGiveBackEveryContextReference)
{
    // The texts cover path data, system brushes and keys, dash arrays, units and x:Type; the last
    // one may fail to build, and the reference check applies whether or not a tree was built.
    const wchar_t* texts[] = {
        L"<Path Data='M 20 180 L 100 20 L 180 180 Z' Stretch='Fill' Margin='1'/>",
        L"<Path Fill='{x:Static SystemColors.HighlightBrush}' Stroke='{StaticResource {x:Static SystemColors.WindowTextBrushKey}}'/>",
        L"<Rectangle StrokeDashArray='2 1' RadiusX='3' Fill='{}#80FFA500'/>",
        L"<TestBox Width='4in' Margin='1,2,3,4' Cursor='Hand' Tag='{x:Type TestBox}'/>",
        L"<TestBox Tag='{StaticResource {x:Static SystemColors.WindowTextBrushKe}'/>",
    };
    for (const wchar_t* text : texts) {
        CQTKMarkupContext* context = NewMarkupTestContext();
        std::wstring error;
        CQTKMarkupObject* root = BuildMarkupText(context, text, &error);
        if (root) {
            DibCanvas canvas(30, 30);
            const RECT all = {0, 0, 30, 30};
            RenderMarkupElement(static_cast<CQTKMarkupUIElement*>(root), canvas.dc(), &all);
            root->Release();
        }
        // Each text gets a fresh context, so after the tree is gone only the test's own reference
        // may remain.
        EXPECT_EQ(context->GetRefCount(), 1) << Narrow(text) << " " << Narrow(error);
        context->Release();
    }
}

TEST_F(MarkupBuilderTest, EventAttributesNeedAContext)
{
    // Without a context there is nothing to look up the delegate in, so an event attribute ends
    // the build.
    CQTKMarkupBuilder builder(nullptr);
    CQTKMarkupParser parser;
    const wchar_t text[] = L"<TestBox MouseLeftButtonDown='onDown'/>";
    ASSERT_TRUE(parser.LoadText(text, text + ::wcslen(text)));
    EXPECT_EQ(builder.Build(&parser), nullptr);
    EXPECT_STREQ(builder.GetErrorText().GetString(), L"Markup Context is NULL");
}

// ---------------------------------------------------------------------------------------------
// Entry points

TEST_F(MarkupBuilderTest, EntryPointsTakeNullArguments)
{
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ParseMarkupText(nullptr, L"<TestBox/>"), nullptr);
    EXPECT_EQ(ParseMarkupText(context, nullptr), nullptr);
    EXPECT_EQ(ParseMarkupStream(nullptr, nullptr), nullptr);
    EXPECT_EQ(ParseMarkupStream(context, nullptr), nullptr);
    EXPECT_EQ(ParseMarkupText(context, L"TestBox"), nullptr);
    EXPECT_EQ(ParseMarkupText(context, L"<Style/>"), nullptr);
    // A null element measures as zero in both directions.
    const SIZE none = MeasureMarkupElement(nullptr, 100, 100);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
    LRESULT result = 77;
    EXPECT_FALSE(RelayMarkupMessage(nullptr, WM_MOUSEMOVE, 0, 0, &result));
    // A relay to a null element returns FALSE and leaves the caller's result untouched.
    EXPECT_EQ(result, 77);
    EXPECT_EQ(GetMarkupElementContext(nullptr), nullptr);
    RenderMarkupElement(nullptr, nullptr, nullptr);
    // The release functions are called with null pointer variables here, so a null must be
    // accepted by each of them.
    CQTKMarkupUIElement* noElement = nullptr;
    ReleaseMarkupElement(noElement);
    CQTKMarkupContext* noContext = nullptr;
    ReleaseMarkupContextReference(noContext);
    ReleaseMarkupContext(noContext, TRUE);
    SetMarkupDefaultFont(nullptr, nullptr, RGB(1, 2, 3));

    // A null font and -1 change nothing.
    const LOGFONTW before = context->GetDefaultFont();
    const COLORREF colour = context->GetDefaultTextColor();
    SetMarkupDefaultFont(context, nullptr, COLORREF(-1));
    // LogFontsEqual gives 1 when the font is unchanged.
    EXPECT_EQ(CQTKMarkupContext::LogFontsEqual(before, context->GetDefaultFont()), 1);
    EXPECT_EQ(context->GetDefaultTextColor(), colour);
    // A real colour changes only the text colour; the null font still leaves the font as it was.
    SetMarkupDefaultFont(context, nullptr, RGB(10, 20, 30));
    EXPECT_EQ(context->GetDefaultTextColor(), RGB(10, 20, 30));
    ReleaseMarkupContext(context, TRUE);
    // ReleaseMarkupContext also sets the caller's pointer to null.
    EXPECT_EQ(context, nullptr);
}

TEST_F(MarkupBuilderTest, TheRootKeepsItsContextAlive)
{
    const LONG liveBefore = CQTKMarkupContext::GetLiveContextCount();
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    CQTKMarkupContext* context = CreateMarkupContext(host, FALSE);
    CQTKMarkupUIElement* root =
        ParseMarkupText(context, L"<TestBox Width='30' Height='20' Background='#0000FF'><TestBox/></TestBox>");
    ASSERT_NE(root, nullptr);
    // Drops the caller's reference and sets its pointer to null; the root still holds a reference,
    // so the context stays alive.
    ReleaseMarkupContextReference(context);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(CQTKMarkupContext::GetLiveContextCount(), liveBefore + 1);
    ASSERT_NE(GetMarkupElementContext(root), nullptr);

    // With unlimited space the box measures at its own Width and Height.
    const SIZE size = MeasureMarkupElement(root, 0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(size.cy, 20);
    DibCanvas canvas(40, 40, RGB(0, 0, 0));
    const RECT all = {0, 0, 40, 40};
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 255));
    LRESULT result = 0;
    RelayMarkupMessage(root, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), &result);
    // The mouse position lies inside the child, so the child and not the root becomes the element
    // under the mouse.
    ASSERT_NE(GetMarkupElementContext(root)->GetMouseOver(), nullptr);
    EXPECT_EQ(GetMarkupElementContext(root)->GetMouseOver(), AsBox(root)->m_children[0]);

    // An empty rectangle measures with (0, 0) and arranges in it.
    const RECT empty = {5, 5, 5, 5};
    RenderMarkupElement(root, canvas.dc(), &empty);
    // Rendering into an empty rectangle still arranges the root, so its final rectangle equals
    // that rectangle.
    EXPECT_TRUE(::EqualRect(&root->GetFinalRect(), &empty));

    ReleaseMarkupElement(root);
    EXPECT_EQ(root, nullptr);
    // Releasing the root gives back the last context reference, so the number of live contexts
    // returns to its start.
    EXPECT_EQ(CQTKMarkupContext::GetLiveContextCount(), liveBefore);
    ::DestroyWindow(host);
}

TEST_F(MarkupBuilderTest, LengthsScaleWithAnInjectedScaler)
{
    CQTKMarkupContext* context = NewMarkupTestContext();
    context->SetDpiAware(TRUE, nullptr);
    // Horizontal and vertical DPI 192 and 144. For example, Width 100 becomes 100 × 192 / 96 = 200
    // and Height 100 becomes 100 × 144 / 96 = 150.
    context->GetDpiScaler()->Remeasure(192, 144, TRUE);
    CQTKMarkupAutoPtr root(BuildMarkupText(context, L"<TestBox Width='100' Height='100'>"
                                                    L"<TestBox Width='Auto' Height='0'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(IntOf(root->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)), 200);
    EXPECT_EQ(IntOf(root->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 150);
    CQTKMarkupObject* child = AsBox(root.Get())->m_children[0];
    // Auto is stored as 0x7FFFFFFF and is not scaled; 0 stays 0.
    EXPECT_EQ(IntOf(child->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)), 0x7FFFFFFF);
    EXPECT_EQ(IntOf(child->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 0);
    root.Assign(nullptr);
    context->Release();

    // Without a scaler lengths stay as written.
    CQTKMarkupAutoPtr plain(BuildMarkupText(nullptr, L"<TestBox Width='100' Height='100'/>"));
    EXPECT_EQ(IntOf(plain->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)), 100);
}

TEST_F(MarkupBuilderTest, MarginedBackgroundOnBothBackEnds)
{
    // The same markup is drawn once with GDI+ and once with GDI, and both must give the same
    // pixels.
    for (bool gdiPlus : {true, false}) {
        DibCanvas canvas(20, 20, RGB(255, 255, 255));
        ASSERT_TRUE(RenderMarkupText(L"<TestBox Background='Red' Margin='2'/>", canvas, gdiPlus));
        SaveMarkupCanvas(canvas, gdiPlus ? L"markup_builder_margin_gdiplus.png" : L"markup_builder_margin_gdi.png");
        // Margin 2 on a 20 × 20 canvas leaves red from 2 to 17 on each axis; 1 and 18 lie in the
        // white margin.
        for (POINT p : {POINT{2, 2}, POINT{10, 10}, POINT{17, 17}})
            EXPECT_EQ(canvas.At(p.x, p.y), RGB(255, 0, 0)) << gdiPlus << " " << p.x << "," << p.y;
        for (POINT p : {POINT{1, 1}, POINT{18, 18}})
            EXPECT_EQ(canvas.At(p.x, p.y), RGB(255, 255, 255)) << gdiPlus << " " << p.x << "," << p.y;
    }
}
}  // namespace
