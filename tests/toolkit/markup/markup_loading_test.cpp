// What loading an element leaves behind: values, active triggers, styles and the notifications
// they raised must be the same as setting the same values on an element already built; values a
// build converts once and hands out again stay each element's own where they can be changed; and
// resource references find the nearest definition even where an earlier lookup found another.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "markup_test_support.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Each wchar_t is cast to char one at a time, so only ASCII text survives intact. The result feeds
// gtest messages and the EndState strings that EXPECT_EQ compares.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A value as a short word, the same for equal values whatever object holds them.
std::wstring ValueWord(CQTKMarkupObject* value)
{
    // An unset property reads as "null", so two elements that both lack a value still compare
    // equal.
    if (!value)
        return L"null";
    // Scratch buffer shared by the thickness and double cases below.
    wchar_t word[64] = {};
    // Brushes go through BrushWord, the same wording the resource test compares against texts such
    // as "#FF0000".
    if (CQTKMarkupSolidColorBrush* brush = MarkupTypeCast<CQTKMarkupSolidColorBrush>(value))
        return BrushWord(brush);
    if (CQTKMarkupThickness* t = MarkupTypeCast<CQTKMarkupThickness>(value)) {
        // The sides appear in left, top, right, bottom order, so Margin '1,2,3,4' reads back as
        // "1,2,3,4".
        swprintf(word, 64, L"%d,%d,%d,%d", t->m_left, t->m_top, t->m_right, t->m_bottom);
        return word;
    }
    if (CQTKMarkupInt* number = MarkupTypeCast<CQTKMarkupInt>(value))
        return std::to_wstring(number->m_nValue);
    // The "enum " prefix keeps an enumeration apart from an integer of the same number, so a value
    // converted to the wrong kind shows up as a difference.
    if (CQTKMarkupEnum* e = MarkupTypeCast<CQTKMarkupEnum>(value))
        return L"enum " + std::to_wstring(e->m_nValue);
    if (CQTKMarkupDouble* d = MarkupTypeCast<CQTKMarkupDouble>(value)) {
        // Three decimals, so Opacity '0.5' gives "0.500" and differences below the third decimal
        // do not show.
        swprintf(word, 64, L"%.3f", d->m_dValue);
        return word;
    }
    // The quotes set a string apart from a converted number: Tag '7' left as text reads "'7'",
    // while Width '7' reads "7".
    if (CQTKMarkupString* s = MarkupTypeCast<CQTKMarkupString>(value))
        return L"'" + std::wstring(s->GetText()) + L"'";
    // A style gives only its kind, not which style it is; EndState reports m_pStyle separately.
    if (MarkupTypeCast<CQTKMarkupStyle>(value))
        return L"style";
    // Every other type becomes "?", so two different unhandled values compare equal.
    return L"?";
}

// Everything of one element the comparison covers.
std::string EndState(TestBox* box)
{
    // These eight properties are all the comparison reads; any property not listed can differ
    // between the elements without failing a test.
    CQTKMarkupDependencyProperty* const probes[] = {
        TestBox::m_pBackgroundProperty,
        CQTKMarkupFrameworkElement::m_pWidthProperty,
        CQTKMarkupFrameworkElement::m_pHeightProperty,
        CQTKMarkupFrameworkElement::m_pMarginProperty,
        CQTKMarkupFrameworkElement::m_pHorizontalAlignmentProperty,
        CQTKMarkupFrameworkElement::m_pTagProperty,
        CQTKMarkupUIElement::m_pOpacityProperty,
        CQTKMarkupInputElement::m_pStyleProperty,
    };
    std::wstring state;
    for (CQTKMarkupDependencyProperty* p : probes)
        state += std::wstring(p->m_lpszName) + L"=" + ValueWord(box->GetPropertyValue(p)) + L" ";
    // Only whether a style object is attached counts, not which one.
    state += L"| style " + std::wstring(box->m_pStyle ? L"set" : L"none");
    // A null m_pActiveTriggers counts as zero active triggers, the same as an empty collection.
    CQTKMarkupCollection* active = static_cast<CQTKMarkupCollection*>(box->m_pActiveTriggers);
    state += L" | triggers " + std::to_wstring(active ? active->GetCount() : 0);
    // The log keeps each background change in order, so reaching the same final colour through a
    // different sequence of changes still fails the comparison.
    state += L" | background changes";
    for (const std::wstring& change : box->m_backgroundLog)
        state += L" " + change;
    return Narrow(state);
}

// Shared definitions: 'red' is a brush, and 'plain' sets Background and Height 5 with no triggers.
// 'trig' sets Height 5, has a trigger on Width 7 that sets Background #111111 and Height 3, and
// another on Tag 'on' that sets Margin 9.
const wchar_t kResources[] =
    L"<TestBox.Resources>\n"
    L"  <SolidColorBrush x:Key='red' Color='#FF0000'/>\n"
    L"  <Style x:Key='plain' TargetType='TestBox'>\n"
    L"    <Setter Property='Background' Value='#0000FF'/><Setter Property='Height' Value='5'/>\n"
    L"  </Style>\n"
    L"  <Style x:Key='trig' TargetType='TestBox'>\n"
    L"    <Setter Property='Height' Value='5'/>\n"
    L"    <Style.Triggers>\n"
    L"      <Trigger Property='Width' Value='7'><Trigger.Setters>\n"
    L"        <Setter Property='Background' Value='#111111'/><Setter Property='Height' Value='3'/>\n"
    L"      </Trigger.Setters></Trigger>\n"
    L"      <Trigger Property='Tag' Value='on'><Trigger.Setters>\n"
    L"        <Setter Property='Margin' Value='9'/></Trigger.Setters></Trigger>\n"
    L"    </Style.Triggers>\n"
    L"  </Style>\n"
    L"</TestBox.Resources>\n";

// Builds an element with the attributes given, in that order, beside a bare one that is given
// the same (name, text) pairs afterwards, and expects both to end alike.
void ExpectLoadedEndsAsSetAfterLoading(const std::vector<std::pair<LPCWSTR, LPCWSTR>>& pairs)
{
    // The attribute text keeps the pairs' order, e.g. {Width, 30} then {Tag, on} gives "
    // Width='30' Tag='on'".
    std::wstring attributes;
    for (const auto& a : pairs)
        attributes += std::wstring(L" ") + a.first + L"='" + a.second + L"'";
    // Both elements sit under a root that holds kResources, so a {StaticResource} reference from
    // either one reaches the same definitions. 'later' starts with no attributes at all.
    const std::wstring text = std::wstring(L"<TestBox>\n") + kResources + L"<TestBox Name='loaded'" + attributes +
                              L"/>\n<TestBox Name='later'/>\n</TestBox>";
    std::wstring error;
    CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, text.c_str(), &error));
    // When the build fails, the error text the builder filled in is printed with the assertion.
    ASSERT_NE(root.Get(), nullptr) << Narrow(error);
    TestBox* loaded = MarkupTypeCast<TestBox>(root->FindByName(L"loaded"));
    TestBox* later = MarkupTypeCast<TestBox>(root->FindByName(L"later"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(later, nullptr);

    // Emptying the log drops the changes raised by the later element's own build. Only those from
    // the sets and the styling below are compared with the loaded element's whole log.
    later->m_backgroundLog.clear();
    for (const auto& a : pairs) {
        // Names are looked up on the element's type. A row's x:Style or x:Width must resolve here
        // as well, or the assertion stops the row.
        CQTKMarkupDependencyProperty* property = FindProperty(later->GetType(), a.first);
        ASSERT_NE(property, nullptr) << Narrow(a.first);
        const std::wstring value = a.second;
        const std::wstring reference = L"{StaticResource ";
        CQTKMarkupAutoPtr given;
        // A value that starts with "{StaticResource " is resolved here instead of being set as
        // text. The key is whatever lies between that prefix and the last character, so
        // "{StaticResource red}" yields "red".
        if (value.compare(0, reference.size(), reference) == 0) {
            CQTKMarkupAutoPtr key(CQTKMarkupString::CreateValue(
                value.substr(reference.size(), value.size() - reference.size() - 1).c_str()));
            // The lookup starts at the later element, just as the loaded element's reference was
            // resolved from its own place in the tree.
            CQTKMarkupObject* found = later->FindResource(key.Get());
            ASSERT_NE(found, nullptr) << Narrow(value);
            // Assign takes over one reference, as it does for the newly created string below, so
            // the borrowed lookup result first gets a reference of its own.
            found->AddRef();
            given.Assign(found);
        } else {
            // Plain values go in as strings, so SetPropertyObject must convert the text for this
            // property the way loading does.
            given.Assign(CQTKMarkupString::CreateValue(value.c_str()));
        }
        later->SetPropertyObject(nullptr, property, given.Get());
    }
    // A build ends by styling every element; the loaded one had that step in its build.
    later->UpdateStyle();
    // The state strings are compared whole, so a failure message shows both end states side by
    // side.
    EXPECT_EQ(EndState(loaded), EndState(later));
}

TEST(MarkupLoading, LoadedValuesEndAsTheSameValuesSetAfterLoading)
{
    RegisterMarkupTestTypes();
    // Each row: the attributes as markup, in that order, for the loaded element; the other element
    // is built bare and given the same (name, text) pairs in the same order afterwards.
    const struct
    {
        const char* name;
        std::vector<std::pair<LPCWSTR, LPCWSTR>> attributes;
    } rows[] = {
        {"plain values of every conversion",
         {{L"Background", L"#FF0000"},
          {L"Width", L"30"},
          {L"Margin", L"1,2,3,4"},
          {L"HorizontalAlignment", L"Center"},
          {L"Opacity", L"0.5"},
          {L"Tag", L"text"}}},
        {"a resource reference", {{L"Background", L"{StaticResource red}"}}},
        {"a style and a local value over its setter",
         {{L"Style", L"{StaticResource plain}"}, {L"Background", L"#00FF00"}}},
        {"a local value before the style", {{L"Background", L"#00FF00"}, {L"Style", L"{StaticResource plain}"}}},
        {"a trigger met by a value after the style", {{L"Style", L"{StaticResource trig}"}, {L"Width", L"7"}}},
        {"a trigger met by a value before the style", {{L"Width", L"7"}, {L"Style", L"{StaticResource trig}"}}},
        {"two triggers met", {{L"Style", L"{StaticResource trig}"}, {L"Tag", L"on"}, {L"Width", L"7"}}},
        {"a trigger not met", {{L"Style", L"{StaticResource trig}"}, {L"Width", L"8"}}},
        {"a local value over a trigger's setter",
         {{L"Style", L"{StaticResource trig}"}, {L"Width", L"7"}, {L"Height", L"12"}}},
        // A style without triggers: the values after it wait for the last attribute.
        {"values after a style without triggers",
         {{L"Style", L"{StaticResource plain}"},
          {L"Width", L"7"},
          {L"Tag", L"on"},
          {L"Background", L"#00FF00"},
          {L"Margin", L"1,2,3,4"}}},
        {"a style without triggers, then one whose triggers the earlier values meet",
         {{L"Style", L"{StaticResource plain}"}, {L"Tag", L"on"}, {L"Width", L"7"}, {L"x:Style", L"{StaticResource trig}"}}},
        {"a trigger still active under a later style without triggers is withdrawn",
         {{L"Style", L"{StaticResource trig}"}, {L"Width", L"7"}, {L"x:Style", L"{StaticResource plain}"}, {L"x:Width", L"8"}}},
    };
    // Some rows use an x: prefix to give Style or Width a second time, since XML does not allow
    // one element two attributes of the same name. FindProperty must accept the prefixed names as
    // well.
    for (const auto& row : rows) {
        // SCOPED_TRACE adds the row's name to every failure raised inside the helper.
        SCOPED_TRACE(row.name);
        ExpectLoadedEndsAsSetAfterLoading(row.attributes);
    }
}

// A style made in code to be TestBox's default style: its setter gives Background #0000FF; with
// the trigger, Width 7 gives Background #111111 and Height 3 as well.
CQTKMarkupStyle* NewDefaultStyle(bool withTrigger)
{
    // Every value here is already an object (a brush, integers), unlike the text the markup rows
    // give, so no text conversion takes part in the default style.
    CQTKMarkupStyle* style = new CQTKMarkupStyle();
    style->GetSetters()->AddItem(
        new CQTKMarkupSetter(TestBox::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(RGB(0, 0, 0xFF))));
    if (withTrigger) {
        CQTKMarkupSetterCollection* setters = new CQTKMarkupSetterCollection();
        setters->AddItem(
            new CQTKMarkupSetter(TestBox::m_pBackgroundProperty, new CQTKMarkupSolidColorBrush(RGB(0x11, 0x11, 0x11))));
        setters->AddItem(new CQTKMarkupSetter(CQTKMarkupFrameworkElement::m_pHeightProperty, new CQTKMarkupInt(3)));
        // The condition is Width equal to the integer 7; the setters above apply only while it
        // holds.
        CQTKMarkupTrigger* trigger = new CQTKMarkupTrigger(CQTKMarkupFrameworkElement::m_pWidthProperty, new CQTKMarkupInt(7));
        trigger->SetSetters(setters);
        CQTKMarkupTriggerCollection* triggers = new CQTKMarkupTriggerCollection();
        triggers->AddItem(trigger);
        style->SetTriggers(triggers);
    }
    return style;
}

TEST(MarkupLoading, ValuesUnderADefaultStyleEndAsTheSameValuesSetAfterLoading)
{
    RegisterMarkupTestTypes();
    const struct
    {
        const char* name;
        bool withTrigger;
        std::vector<std::pair<LPCWSTR, LPCWSTR>> attributes;
    } rows[] = {
        {"a default style without triggers", false, {{L"Width", L"7"}, {L"Tag", L"on"}, {L"Background", L"#00FF00"}}},
        {"a default style whose trigger a value meets", true, {{L"Tag", L"on"}, {L"Width", L"7"}}},
        {"a default style whose trigger a value meets, and an own style over it", true,
         {{L"Width", L"7"}, {L"Style", L"{StaticResource plain}"}, {L"Margin", L"2"}}},
    };
    // The default style is set on the type, so every TestBox built while a row runs sees it,
    // including the root.
    CQTKMarkupType* type = TestBox::GetClassType();
    // The destructor runs when the test leaves, also after a row fails, so tests run later never
    // find this default style still on TestBox.
    struct Restore
    {
        CQTKMarkupType* type;
        ~Restore() { type->SetDefaultStyle(nullptr); }
    } restore = {type};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row replaces the previous row's default style before it builds, so a row sees only
        // its own.
        type->SetDefaultStyle(NewDefaultStyle(row.withTrigger));
        ExpectLoadedEndsAsSetAfterLoading(row.attributes);
    }
}

TEST(MarkupLoading, AConvertedValueThatCanBeChangedIsEachElementsOwn)
{
    RegisterMarkupTestTypes();
    // The two siblings carry identical attribute texts, so a build that reused one converted
    // object for equal texts would hand both elements the same thickness and integer.
    CQTKMarkupAutoPtr root(BuildMarkupText(
        nullptr, L"<TestBox><TestBox Name='a' Margin='1,2,3,4' Width='10' Opacity='0.5'/>"
                 L"<TestBox Name='b' Margin='1,2,3,4' Width='10' Opacity='0.5'/></TestBox>"));
    ASSERT_NE(root.Get(), nullptr);
    CQTKMarkupObject* a = root->FindByName(L"a");
    CQTKMarkupObject* b = root->FindByName(L"b");
    ASSERT_TRUE(a && b);
    // The lambdas return null when the value is missing or of another type; the assertion below
    // catches that before any write.
    auto margin = [](CQTKMarkupObject* o) {
        return MarkupTypeCast<CQTKMarkupThickness>(o->GetPropertyValue(CQTKMarkupFrameworkElement::m_pMarginProperty));
    };
    auto width = [](CQTKMarkupObject* o) {
        return MarkupTypeCast<CQTKMarkupInt>(o->GetPropertyValue(CQTKMarkupFrameworkElement::m_pWidthProperty));
    };
    ASSERT_TRUE(margin(a) && margin(b) && width(a) && width(b));
    // Automation writes these members in place ("Left", the integer's value).
    margin(a)->m_left = 40;
    width(a)->m_nValue = 99;
    EXPECT_EQ(margin(b)->m_left, 1);
    EXPECT_EQ(width(b)->m_nValue, 10);
    // Opacity is only read, not written, so it need not be b's own object: both elements just have
    // to report 0.500.
    EXPECT_EQ(ValueWord(a->GetPropertyValue(CQTKMarkupUIElement::m_pOpacityProperty)), L"0.500");
    EXPECT_EQ(ValueWord(b->GetPropertyValue(CQTKMarkupUIElement::m_pOpacityProperty)), L"0.500");
}

TEST(MarkupLoading, AResourceReferenceFindsTheNearestDefinitionAfterEarlierLookups)
{
    RegisterMarkupTestTypes();
    // Each row: a document whose elements a, b (and c) each take their background from 'k'; the
    // colours they must end with.
    const struct
    {
        const char* name;
        LPCWSTR text;
        LPCWSTR a, b, c;
    } rows[] = {
        {"a nearer definition added after a lookup",
         L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='#FF0000'/></TestBox.Resources>"
         L"<TestBox><TestBox Name='a' Background='{StaticResource k}'/>"
         L"<TestBox.Resources><SolidColorBrush x:Key='k' Color='#00FF00'/></TestBox.Resources>"
         L"<TestBox Name='b' Background='{StaticResource k}'/></TestBox>"
         L"<TestBox Name='c' Background='{StaticResource k}'/></TestBox>",
         L"#FF0000", L"#00FF00", L"#FF0000"},
        {"a sibling's definition is not seen",
         L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='#FF0000'/></TestBox.Resources>"
         L"<TestBox Name='a' Background='{StaticResource k}'/>"
         L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='#00FF00'/></TestBox.Resources>"
         L"<TestBox Name='b' Background='{StaticResource k}'/></TestBox>"
         L"<TestBox Name='c' Background='{StaticResource k}'/></TestBox>",
         L"#FF0000", L"#00FF00", L"#FF0000"},
        {"a definition through the element's own style",
         L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='#FF0000'/>"
         L"<Style x:Key='s' TargetType='TestBox'><Style.Resources>"
         L"<SolidColorBrush x:Key='k' Color='#0000FF'/></Style.Resources></Style></TestBox.Resources>"
         L"<TestBox Name='a' Background='{StaticResource k}'/>"
         L"<TestBox Name='b' Style='{StaticResource s}' Background='{StaticResource k}'/>"
         L"<TestBox Name='c' Background='{StaticResource k}'/></TestBox>",
         L"#FF0000", L"#0000FF", L"#FF0000"},
        {"a resource dictionary given whole",
         L"<TestBox><TestBox.Resources><SolidColorBrush x:Key='k' Color='#FF0000'/></TestBox.Resources>"
         L"<TestBox><TestBox Name='a' Background='{StaticResource k}'/>"
         L"<TestBox.Resources><ResourceDictionary><SolidColorBrush x:Key='k' Color='#00FF00'/>"
         L"</ResourceDictionary></TestBox.Resources>"
         L"<TestBox Name='b' Background='{StaticResource k}'/></TestBox>"
         L"<TestBox Name='c' Background='{StaticResource k}'/></TestBox>",
         L"#FF0000", L"#00FF00", L"#FF0000"},
    };
    // Each row builds its own document and checks a, b and c by name.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::wstring error;
        CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, row.text, &error));
        ASSERT_NE(root.Get(), nullptr) << Narrow(error);
        const std::pair<LPCWSTR, LPCWSTR> expected[] = {{L"a", row.a}, {L"b", row.b}, {L"c", row.c}};
        // In the first row, a refers to 'k' before the inner definition appears in the document
        // and gets the outer red. b comes after that definition and gets the inner green. c sits
        // outside the inner element and gets red again.
        for (const auto& e : expected) {
            TestBox* box = MarkupTypeCast<TestBox>(root->FindByName(e.first));
            ASSERT_NE(box, nullptr) << Narrow(e.first);
            EXPECT_EQ(BrushWord(box->GetBackground()), e.second) << Narrow(e.first);
        }
    }
}

TEST(MarkupLoading, AnAttributeTextConvertedEarlierInTheBuildLoadsAsTheFirstDid)
{
    RegisterMarkupTestTypes();
    // Each row: attributes that the element 'first' loads and 'second' loads again, so that the
    // second takes every text the build has already converted; 'third' takes them after a style
    // that converted some of the same texts in its setters. All three must end alike.
    const struct
    {
        const char* name;
        LPCWSTR attributes;
    } rows[] = {
        {"every kind of conversion",
         L"Background='#FF0000' Width='30' Height='5' Margin='1,2,3,4' HorizontalAlignment='Center' "
         L"Opacity='0.5' Tag='text'"},
        {"a style after values its setters also give", L"Height='5' Background='#0000FF' Style='{StaticResource plain}'"},
        {"a trigger met by a text its condition also has", L"Style='{StaticResource trig}' Width='7' Tag='on'"},
        {"the same text for two properties", L"Width='5' Height='5' Margin='5'"},
    };
    // Each row's text repeats the same attributes on three siblings under kResources.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring attributes = row.attributes;
        const std::wstring text = std::wstring(L"<TestBox>\n") + kResources + L"<TestBox Name='first' " + attributes +
                                  L"/>\n<TestBox Name='second' " + attributes + L"/>\n<TestBox Name='third' " +
                                  attributes + L"/>\n</TestBox>";
        std::wstring error;
        CQTKMarkupAutoPtr root(BuildMarkupText(nullptr, text.c_str(), &error));
        ASSERT_NE(root.Get(), nullptr) << Narrow(error);
        TestBox* first = MarkupTypeCast<TestBox>(root->FindByName(L"first"));
        TestBox* second = MarkupTypeCast<TestBox>(root->FindByName(L"second"));
        TestBox* third = MarkupTypeCast<TestBox>(root->FindByName(L"third"));
        ASSERT_TRUE(first && second && third);
        // The first element's state is the reference: second and third must match it exactly,
        // including the background log and the active-trigger count.
        const std::string expected = EndState(first);
        EXPECT_EQ(EndState(second), expected);
        EXPECT_EQ(EndState(third), expected);
        // Each element holds its own local integer and thickness, whichever element converted
        // them (a style's or trigger's value is shared by design, and not asked here).
        for (CQTKMarkupDependencyProperty* p :
             {CQTKMarkupFrameworkElement::m_pWidthProperty, CQTKMarkupFrameworkElement::m_pMarginProperty}) {
            // The qualified call runs CQTKMarkupObject's own GetValueCore directly, bypassing any
            // override in a derived type.
            CQTKMarkupObject* own = second->CQTKMarkupObject::GetValueCore(p);
            // A null result means the row gives no local value for this property, as with Width
            // and Margin in the style row, so there is nothing to compare.
            if (own) {
                // Distinct pointers show that the second element did not receive the object
                // produced by converting the first element's text.
                EXPECT_NE(own, first->CQTKMarkupObject::GetValueCore(p)) << Narrow(p->m_lpszName);
            }
        }
    }
}
}  // namespace
