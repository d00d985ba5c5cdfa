// Styles, setters and triggers, resource lookup and framework content elements, built from markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Converts each wide character to a char one at a time, so only text whose characters fit in a
// char comes through unchanged; the tests use it for failure messages and log comparisons.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Puts a single space between entries and none before the first, so {"a", "b"} gives "a b" and an
// empty log gives "".
std::string Joined(const std::vector<std::wstring>& log)
{
    std::wstring all;
    for (const std::wstring& entry : log)
        all += (all.empty() ? L"" : L" ") + entry;
    return Narrow(all);
}

// Looks the name up from root and casts the hit to TestBox; tests that might miss assert the
// result is not null before using it.
TestBox* Named(CQTKMarkupObject* root, LPCWSTR name)
{
    return MarkupTypeCast<TestBox>(root->FindByName(name));
}

class MarkupStyleTest : public ::testing::Test
{
protected:
    // Runs before each test so markup can name TestBox; repeating it adds nothing, because the
    // toolkit start and the type registration each do their work once.
    void SetUp() override { RegisterMarkupTestTypes(); }
};

TEST_F(MarkupStyleTest, ImplicitStylesAndBasedOn)
{
    // The resources hold an unkeyed implicit style, a keyed base and a style derived from it. The
    // three children cover no style, an explicit keyed style and a local value. The null context
    // lets BuildMarkupText make and release its own.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr,
        L"<TestBox Name='root'>\n"
        L"  <TestBox.Resources>\n"
        L"    <Style TargetType='TestBox'><Setter Property='Background' Value='#00FF00'/></Style>\n"
        L"    <Style x:Key='base' TargetType='TestBox'>\n"
        L"      <Setter Property='Background' Value='#FF0000'/>\n"
        L"      <Setter Property='Width' Value='10'/>\n"
        L"    </Style>\n"
        L"    <Style x:Key='derived' TargetType='TestBox' BasedOn='{StaticResource base}'>\n"
        L"      <Setter Property='Background' Value='#0000FF'/>\n"
        L"    </Style>\n"
        L"  </TestBox.Resources>\n"
        L"  <TestBox Name='plain'/>\n"
        L"  <TestBox Name='derived' Style='{StaticResource derived}'/>\n"
        L"  <TestBox Name='local' Background='#FFFFFF'/>\n"
        L"</TestBox>"));
    // Stops the test here if the document failed to build, before any of the lookups below
    // dereference the result.
    ASSERT_NE(root.Get(), nullptr);
    // The implicit style (keyed by the TestBox type) reaches the root itself and its children.
    EXPECT_EQ(BrushWord(Named(root.Get(), L"root")->GetBackground()), L"#00FF00");
    EXPECT_EQ(BrushWord(Named(root.Get(), L"plain")->GetBackground()), L"#00FF00");
    // BasedOn: the style's own setter wins; the base's other setters remain.
    TestBox* derived = Named(root.Get(), L"derived");
    EXPECT_EQ(BrushWord(derived->GetBackground()), L"#0000FF");
    // Width comes only from the base style's setter, because the derived style sets just
    // Background; IntOf would give -1 if no int were found.
    EXPECT_EQ(IntOf(derived->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty)), 10);
    // A local value comes before every style.
    EXPECT_EQ(BrushWord(Named(root.Get(), L"local")->GetBackground()), L"#FFFFFF");
}

// Sealing fixes the values a style reports: anything added afterwards stays in the setter
// collection but is never consulted.
TEST_F(MarkupStyleTest, SettersAddedAfterSealingHaveNoEffect)
{
    CQTKMarkupAutoPtr style(new CQTKMarkupStyle());
    // The auto pointer owns the style; s only borrows it.
    CQTKMarkupStyle* s = static_cast<CQTKMarkupStyle*>(style.Get());
    s->GetSetters()->AddItem(new CQTKMarkupSetter(TestBox::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(RGB(1, 2, 3))));
    s->Seal();
    // The width setter lands in the collection after Seal, so GetStyleValue below still reports
    // nothing for Width.
    s->GetSetters()->AddItem(new CQTKMarkupSetter(CQTKMarkupFrameworkElement::m_pWidthProperty, new CQTKMarkupInt(5)));
    EXPECT_EQ(BrushWord(s->GetStyleValue(TestBox::m_pBackgroundProperty)), L"#010203");
    EXPECT_EQ(s->GetStyleValue(CQTKMarkupFrameworkElement::m_pWidthProperty), nullptr);

    // A setter left unresolved (its property named by text) is passed over when sealing.
    CQTKMarkupAutoPtr loose(new CQTKMarkupStyle());
    CQTKMarkupStyle* l = static_cast<CQTKMarkupStyle*>(loose.Get());
    // An empty setter whose property is given as the text "Background" rather than as a property
    // object, as markup would leave it before resolving.
    CQTKMarkupSetter* named = new CQTKMarkupSetter();
    named->SetPropertyValue(CQTKMarkupSetter::m_pPropertyProperty, CQTKMarkupString::CreateValue(L"Background"));
    named->SetPropertyValue(CQTKMarkupSetter::m_pValueProperty, CQTKMarkupString::CreateValue(L"Red"));
    l->GetSetters()->AddItem(named);
    l->Seal();
    EXPECT_TRUE(l->IsSealed());
    // Sealing succeeds but skips the unresolved setter, so Background has no style value.
    EXPECT_EQ(l->GetStyleValue(TestBox::m_pBackgroundProperty), nullptr);
}

TEST_F(MarkupStyleTest, AStyleWithoutTargetTypeResolvesNothing)
{
    // Without TargetType the setter's property name 'Nope' cannot be looked up on any type; the
    // document must still build, and the element simply gets no background.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr, L"<TestBox><TestBox.Style><Style><Setter Property='Nope' Value='x'/></Style></TestBox.Style>"
                 L"</TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(MarkupTypeCast<TestBox>(root.Get())->GetBackground(), nullptr);
}

// The outer box paints white; the inner 'hot' box has no background of its own and a margin of 10
// that insets it. Its style's trigger paints it blue only while the mouse is over it.
const wchar_t kHoverMarkup[] =
    L"<TestBox Background='#FFFFFF'>\n"
    L"  <TestBox Name='hot' Margin='10'>\n"
    L"    <TestBox.Style>\n"
    L"      <Style TargetType='TestBox'>\n"
    L"        <Style.Triggers>\n"
    L"          <Trigger Property='IsMouseOver' Value='True'>\n"
    L"            <Trigger.Setters><Setter Property='Background' Value='#0000FF'/></Trigger.Setters>\n"
    L"          </Trigger>\n"
    L"        </Style.Triggers>\n"
    L"      </Style>\n"
    L"    </TestBox.Style>\n"
    L"  </TestBox>\n"
    L"</TestBox>";

TEST_F(MarkupStyleTest, AMouseOverTriggerSetsAndRestoresTheBackground)
{
    // A message-only STATIC window serves as the host the markup context is created for.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    CQTKMarkupContext* context = CreateMarkupContext(host, FALSE);
    CQTKMarkupUIElement* root = ParseMarkupText(context, kHoverMarkup);
    // The test drops its own context reference straight after parsing and goes on using root.
    ReleaseMarkupContextReference(context);
    ASSERT_NE(root, nullptr);
    TestBox* hot = Named(root, L"hot");
    ASSERT_NE(hot, nullptr);
    // Clears entries made while building, so the log below holds only the changes caused by the
    // mouse.
    hot->m_backgroundLog.clear();

    DibCanvas canvas(40, 40, RGB(0, 0, 0));
    const RECT all = {0, 0, 40, 40};
    RenderMarkupElement(root, canvas.dc(), &all);
    // Before any hover, the centre shows the outer box's white, because 'hot' has no background
    // yet.
    EXPECT_EQ(canvas.At(20, 20), RGB(255, 255, 255));

    LRESULT result = 0;
    // The point (20,20) lies inside 'hot', which covers 10 to 30 on each axis within the 40 by 40
    // root because of its margin.
    RelayMarkupMessage(root, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), &result);
    RenderMarkupElement(root, canvas.dc(), &all);
    SaveMarkupCanvas(canvas, L"markup_style_hover.png");
    EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 255));
    // The point (5,5) is in the margin, outside 'hot', so it keeps the outer white while the
    // centre turns blue.
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));

    RelayMarkupMessage(root, WM_MOUSELEAVE, 0, 0, &result);
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(canvas.At(20, 20), RGB(255, 255, 255));
    // Exactly two changes: the trigger set blue over no value, and leaving removed it again, so no
    // other value stood in between.
    EXPECT_EQ(Joined(hot->m_backgroundLog), "null->#0000FF #0000FF->null");

    // The element tree is released while the host window still exists; the window is destroyed
    // last.
    ReleaseMarkupElement(root);
    ::DestroyWindow(host);
}

// The base style's trigger sets Background and Height; the derived style has two triggers on the
// same condition that set only Background, to different colours.
TEST_F(MarkupStyleTest, BaseTriggersComeFirstAndTheFirstWrittenTriggerWins)
{
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr,
        L"<TestBox>\n"
        L"  <TestBox.Resources>\n"
        L"    <Style x:Key='base' TargetType='TestBox'><Style.Triggers>\n"
        L"      <Trigger Property='Width' Value='7'><Trigger.Setters>\n"
        L"        <Setter Property='Background' Value='#111111'/><Setter Property='Height' Value='3'/>\n"
        L"      </Trigger.Setters></Trigger>\n"
        L"    </Style.Triggers></Style>\n"
        L"    <Style x:Key='own' TargetType='TestBox' BasedOn='{StaticResource base}'><Style.Triggers>\n"
        L"      <Trigger Property='Width' Value='7'><Trigger.Setters>\n"
        L"        <Setter Property='Background' Value='#222222'/></Trigger.Setters></Trigger>\n"
        L"      <Trigger Property='Width' Value='7'><Trigger.Setters>\n"
        L"        <Setter Property='Background' Value='#333333'/></Trigger.Setters></Trigger>\n"
        L"    </Style.Triggers></Style>\n"
        L"  </TestBox.Resources>\n"
        L"  <TestBox Name='t' Style='{StaticResource own}'/>\n"
        L"</TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    TestBox* t = Named(root.Get(), L"t");
    EXPECT_EQ(t->GetBackground(), nullptr);
    // Width 7 switches on all three triggers at once.
    t->SetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty, new CQTKMarkupInt(7));
    // Collected base first, each style's triggers from the last to the first, applied in that
    // order: the own style's first-written trigger is applied last.
    EXPECT_EQ(BrushWord(t->GetBackground()), L"#222222");
    // Height 3 comes from the base trigger, because neither of the own style's triggers sets
    // Height.
    EXPECT_EQ(IntOf(t->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 3);
    t->SetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty, new CQTKMarkupInt(8));
    // Width 8 switches all three triggers off; with no other value, Background falls back to null
    // and Height to whatever it was without the trigger.
    EXPECT_EQ(t->GetBackground(), nullptr);
    EXPECT_NE(IntOf(t->GetPropertyValue(CQTKMarkupFrameworkElement::m_pHeightProperty)), 3);
}

// A style on a TestBox named 'a' whose triggers are given as markup.
std::wstring TriggerDocument(LPCWSTR triggers)
{
    // The root is named 'a', so a trigger on Name='a' is already true while the document builds,
    // and any chain it starts runs during the build.
    return std::wstring(L"<TestBox Name='a'><TestBox.Style><Style TargetType='TestBox'><Style.Triggers>\n") +
           triggers + L"</Style.Triggers></Style></TestBox.Style></TestBox>";
}

// Gives "null" both when Tag is unset and when it holds something other than a string.
std::wstring TagWord(CQTKMarkupObject* element)
{
    CQTKMarkupString* tag =
        MarkupTypeCast<CQTKMarkupString>(element->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty));
    return tag ? tag->GetText() : L"null";
}

// Each row's triggers drive values that switch the triggers on and off again, so the updates would
// never settle unless the chain were cut.
TEST_F(MarkupStyleTest, TriggersThatFeedEachOtherAreCutAndTheDocumentBuilds)
{
    const struct
    {
        const char* what;
        LPCWSTR triggers;
    } rows[] = {
        {"a value and its trigger set back and forth",
         L"<Trigger Property='Name' Value='a'><Trigger.Setters><Setter Property='Tag' Value='x'/></Trigger.Setters>"
         L"</Trigger>\n"
         L"<Trigger Property='Tag' Value='x'><Trigger.Setters><Setter Property='Tag' Value='y'/></Trigger.Setters>"
         L"</Trigger>\n"},
        {"two properties that branch at every step",
         L"<Trigger Property='Name' Value='a'><Trigger.Setters><Setter Property='Tag' Value='x'/></Trigger.Setters>"
         L"</Trigger>\n"
         L"<Trigger Property='Tag' Value='x'><Trigger.Setters><Setter Property='Tag' Value='y'/>"
         L"<Setter Property='Width' Value='5'/></Trigger.Setters></Trigger>\n"
         L"<Trigger Property='Width' Value='5'><Trigger.Setters><Setter Property='Height' Value='6'/>"
         L"<Setter Property='Tag' Value='x'/></Trigger.Setters></Trigger>\n"
         L"<Trigger Property='Height' Value='6'><Trigger.Setters><Setter Property='Width' Value='7'/>"
         L"</Trigger.Setters></Trigger>\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::wstring error;
        CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, TriggerDocument(row.triggers).c_str(), &error));
        // On a failed build the builder's error text is shown with the failure.
        ASSERT_NE(root.Get(), nullptr) << Narrow(error);
        // The chain stopped with one of the values the triggers give; later changes, which run
        // into the loop again, are cut the same way.
        const std::wstring tag = TagWord(root.Get());
        EXPECT_TRUE(tag == L"x" || tag == L"y") << Narrow(tag);
        // Renaming away from 'a' switches off the trigger that starts the chain; each return to
        // 'a' starts the loop again, which must be cut the same way. "null" is accepted while the
        // name is not 'a'.
        for (LPCWSTR name : {L"b", L"a", L"c", L"a"}) {
            root->SetPropertyValue(CQTKMarkupObject::m_pNameProperty, CQTKMarkupString::CreateValue(name));
            const std::wstring now = TagWord(root.Get());
            EXPECT_TRUE(now == L"x" || now == L"y" || now == L"null") << Narrow(now);
        }
    }
}

// Seven triggers, each set true by the setter of the one before, starting from the root's name
// 'a'.
TEST_F(MarkupStyleTest, AChainOfTriggersWithinTheBoundRunsToItsEnd)
{
    // Each trigger switches on the next one, each inside the update of the one before: an
    // ordinary chain, not cut.
    const LPCWSTR steps[][4] = {
        {L"Name", L"a", L"Width", L"1"},       {L"Width", L"1", L"Height", L"2"},
        {L"Height", L"2", L"MinWidth", L"3"},  {L"MinWidth", L"3", L"MinHeight", L"4"},
        {L"MinHeight", L"4", L"MaxWidth", L"50"}, {L"MaxWidth", L"50", L"MaxHeight", L"60"},
        {L"MaxHeight", L"60", L"Tag", L"end"},
    };
    std::wstring triggers;
    for (const auto& step : steps) {
        // For the first step this gives a trigger on Name 'a' whose setter puts Width to 1.
        triggers += std::wstring(L"<Trigger Property='") + step[0] + L"' Value='" + step[1] +
                    L"'><Trigger.Setters><Setter Property='" + step[2] + L"' Value='" + step[3] +
                    L"'/></Trigger.Setters></Trigger>\n";
    }
    std::wstring error;
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, TriggerDocument(triggers.c_str()).c_str(), &error));
    ASSERT_NE(root.Get(), nullptr) << Narrow(error);
    EXPECT_EQ(L"end", TagWord(root.Get()));
    // MaxHeight 60 is set by the sixth step, and it is the condition of the seventh, which sets
    // Tag.
    EXPECT_EQ(60, IntOf(root->GetPropertyValue(CQTKMarkupFrameworkElement::m_pMaxHeightProperty)));
}

TEST_F(MarkupStyleTest, ADefaultStyleIsSealedAndConsultedLast)
{
    CQTKMarkupStyle* style = new CQTKMarkupStyle();
    style->GetSetters()->AddItem(new CQTKMarkupSetter(TestBox::m_pBackgroundProperty,
                                                       new CQTKMarkupSolidColorBrush(RGB(9, 9, 9))));
    CQTKMarkupType* type = TestBox::GetClassType();
    // Setting it as the type's default style seals the style, which the next line checks.
    type->SetDefaultStyle(style);
    EXPECT_TRUE(style->IsSealed());
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, L"<TestBox><TestBox Name='own' Background='#0A0A0A'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    // The outer box has no local value and no other style, so only the default style supplies its
    // background.
    EXPECT_EQ(BrushWord(MarkupTypeCast<TestBox>(root.Get())->GetBackground()), L"#090909");
    // A local value comes before the default style.
    EXPECT_EQ(BrushWord(Named(root.Get(), L"own")->GetBackground()), L"#0A0A0A");
    // Clearing the default style also changes elements that already exist. It must be cleared
    // here, because every test in the process shares the one type registry.
    type->SetDefaultStyle(nullptr);
    EXPECT_EQ(MarkupTypeCast<TestBox>(root.Get())->GetBackground(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Resource lookup and content elements

TEST_F(MarkupStyleTest, ResourcesAreFoundNearestFirstAndThroughStyles)
{
    // The outer box defines 'k' and 'only', the inner box defines its own 'k', and the inner box's
    // style brings 'styled'.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr,
        L"<TestBox Name='outer'>\n"
        L"  <TestBox.Resources><SolidColorBrush x:Key='k' Color='#010101'/>"
        L"<SolidColorBrush x:Key='only' Color='#020202'/></TestBox.Resources>\n"
        L"  <TestBox Name='inner'>\n"
        L"    <TestBox.Resources><SolidColorBrush x:Key='k' Color='#030303'/></TestBox.Resources>\n"
        L"    <TestBox.Style><Style TargetType='TestBox'><Style.Resources>"
        L"<SolidColorBrush x:Key='styled' Color='#040404'/></Style.Resources></Style></TestBox.Style>\n"
        L"    <TestBox Name='leaf'/>\n"
        L"  </TestBox>\n"
        L"</TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    CQTKMarkupAutoPtr k(CQTKMarkupString::CreateValue(L"k"));
    CQTKMarkupAutoPtr only(CQTKMarkupString::CreateValue(L"only"));
    CQTKMarkupAutoPtr styled(CQTKMarkupString::CreateValue(L"styled"));
    // A key differing only in case; it must not match 'k', so key lookup is case-sensitive.
    CQTKMarkupAutoPtr upper(CQTKMarkupString::CreateValue(L"K"));
    TestBox* leaf = Named(root.Get(), L"leaf");
    TestBox* inner = Named(root.Get(), L"inner");
    // The search starts nearest: the leaf has no 'k', so the inner box's entry hides the outer
    // one.
    EXPECT_EQ(BrushWord(leaf->FindResource(k.Get())), L"#030303");
    EXPECT_EQ(BrushWord(root->FindResource(k.Get())), L"#010101");
    // A key found only on the outer box is reached by walking past the inner box.
    EXPECT_EQ(BrushWord(leaf->FindResource(only.Get())), L"#020202");
    EXPECT_EQ(BrushWord(inner->FindResource(styled.Get())), L"#040404");
    EXPECT_EQ(BrushWord(leaf->FindResource(styled.Get())), L"#040404");
    // Style resources are reached from the styled element and its descendants, never from an
    // ancestor.
    EXPECT_EQ(root->FindResource(styled.Get()), nullptr);
    EXPECT_EQ(leaf->FindResource(upper.Get()), nullptr);
    // A dictionary searches only itself.
    CQTKMarkupObject* dictionary = inner->GetPropertyValue(CQTKMarkupInputElement::m_pResourcesProperty);
    ASSERT_NE(MarkupTypeCast<CQTKMarkupResourceDictionary>(dictionary), nullptr);
    // A dictionary does not fall back to the resources of its owner's parents, so a key held only
    // by the outer box is not found.
    EXPECT_EQ(dictionary->FindResource(only.Get()), nullptr);
    EXPECT_EQ(BrushWord(dictionary->FindResource(k.Get())), L"#030303");
}

TEST_F(MarkupStyleTest, AnElementsResourcesAndTheStylesResourcesAreOneSlot)
{
    // "Resources" on an element is the style's own property: what markup writes there is what
    // the style's property reads, and the other way round.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr, L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='#050505'/></TestBox.Resources>"
                 L"<TestBox Name='leaf'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    // Looking up "Resources" by name on TestBox gives the style's property object, so markup and
    // code write the same slot.
    EXPECT_EQ(CQTKMarkupStyle::m_pResourcesProperty, FindProperty(TestBox::GetClassType(), L"Resources"));
    CQTKMarkupObject* written = root->GetPropertyValue(CQTKMarkupStyle::m_pResourcesProperty);
    ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupResourceDictionary>(written));
    CQTKMarkupAutoPtr k(CQTKMarkupString::CreateValue(L"k"));
    EXPECT_EQ(BrushWord(written->FindResource(k.Get())), L"#050505");

    TestBox* leaf = Named(root.Get(), L"leaf");
    // A fresh dictionary giving 'k' a brush of a different colour; k and brush stay owned by their
    // auto pointers.
    CQTKMarkupResourceDictionary* own = new CQTKMarkupResourceDictionary();
    CQTKMarkupAutoPtr brush(new CQTKMarkupSolidColorBrush(RGB(6, 6, 6)));
    ASSERT_TRUE(own->Add(k.Get(), brush.Get()));
    leaf->SetPropertyValue(CQTKMarkupStyle::m_pResourcesProperty, own);
    // The leaf's own entry is found before the root's #050505.
    EXPECT_EQ(BrushWord(leaf->FindResource(k.Get())), L"#060606");
}

TEST_F(MarkupStyleTest, ContentElementsAreRepaintedAndPlacedThroughTheirHost)
{
    CQTKMarkupContext* context = NewMarkupTestContext();
    // The margin of 5,7 places the host box away from the origin, so the client rect checks below
    // can tell the host's rect from the root's.
    CQTKMarkupAutoPtr root(BuildMarkupText(context, L"<TestBox><TestBox Name='host' Margin='5,7,0,0'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    DibCanvas canvas(40, 40);
    const RECT all = {0, 0, 40, 40};
    // Rendering runs layout, which gives the host its bounds before the content element reads
    // them.
    RenderMarkupElement(static_cast<CQTKMarkupUIElement*>(root.Get()), canvas.dc(), &all);
    TestBox* host = Named(root.Get(), L"host");

    CQTKMarkupAutoPtr lone(context->CreateInstanceOf(CQTKMarkupFrameworkContentElement::GetClassType()));
    CQTKMarkupFrameworkContentElement* content = static_cast<CQTKMarkupFrameworkContentElement*>(lone.Get());
    // A content element without a logical parent has no host, and both host rects come back empty.
    EXPECT_EQ(content->GetHostElement(), nullptr);
    const RECT noBounds = content->GetHostBounds();
    const RECT noUpdate = content->GetHostUpdateRect();
    EXPECT_TRUE(::IsRectEmpty(&noBounds));
    EXPECT_TRUE(::IsRectEmpty(&noUpdate));

    // Once the host is its logical parent, the content element reports the host's bounds and
    // client rect.
    content->SetLogicalParent(host);
    EXPECT_EQ(content->GetHostElement(), host);
    const RECT bounds = content->GetHostBounds();
    EXPECT_TRUE(::EqualRect(&bounds, &host->m_rcBounds));
    const RECT client = context->GetElementClientRect(content);
    const RECT hostClient = context->GetElementClientRect(host);
    EXPECT_TRUE(::EqualRect(&client, &hostClient));
    // The client rect starts where the margin puts it: 5 from the left and 7 from the top.
    EXPECT_EQ(client.left, 5);
    EXPECT_EQ(client.top, 7);
    content->SetTag(CQTKMarkupString::CreateValue(L"t"));
    EXPECT_STREQ(MarkupTypeCast<CQTKMarkupString>(content->GetTag())->GetText(), L"t");
    // The content element is detached from its host before either is released. The context is
    // released last, after everything made from it.
    content->SetLogicalParent(nullptr);
    lone.Assign(nullptr);
    root.Assign(nullptr);
    context->Release();
}
}  // namespace
