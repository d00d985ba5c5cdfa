// Type objects, the tag map and the registry's life.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "markup_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/markup_extension.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/path_data.h"
#include "toolkit/markup/core/points.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/buttons.h"
#include "toolkit/markup/elements/controls.h"
#include "toolkit/markup/elements/grid.h"
#include "toolkit/markup/elements/image_elements.h"
#include "toolkit/markup/elements/layout_panels.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/scroll_viewer.h"
#include "toolkit/markup/elements/shapes.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"
#include "toolkit/markup/elements/transforms.h"
#include "toolkit/markup/elements/viewbox.h"

namespace
{
struct TagCase
{
    LPCWSTR tag;
    LPCWSTR className;   // null: no class under this tag
};

// Runs each tag case through FindTypeByTag. A case with a null class name must find nothing. Any
// other case must find a type whose class name matches and whose stored tag is the same string
// that was looked up. Because ASSERT_NE in a void helper returns from the helper, a missing type
// stops the remaining cases as well.
void ExpectTags(const TagCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        CQTKMarkupType* type = FindTypeByTag(cases[i].tag);
        if (!cases[i].className) {
            EXPECT_EQ(nullptr, type) << "tag " << i;
            continue;
        }
        ASSERT_NE(nullptr, type) << "tag " << i;
        EXPECT_STREQ(cases[i].className, type->m_lpszClassName);
        EXPECT_STREQ(cases[i].tag, type->m_lpszTag);
    }
}
}  // namespace

TEST(MarkupRegistry, TagsFindTheirClassesExactly)
{
    // The lookup is exact and case-sensitive: "Color" hits while "color" and "COLOR" miss. A class
    // name is not accepted in place of a tag, and the empty tag never matches anything.
    const TagCase cases[] = {
        {L"Color", L"CQTKMarkupColor"},
        {L"DoubleCollection", L"CQTKMarkupDoubleCollection"},
        {L"TestLeaf", L"TestLeaf"},
        {L"color", nullptr},
        {L"COLOR", nullptr},
        {L"doubleCollection", nullptr},
        {L"CQTKMarkupColor", nullptr},   // class names are no tags
        {L"Extension", nullptr},         // untagged classes are never found
        {L"", nullptr},
    };
    ExpectTags(cases, sizeof(cases) / sizeof(cases[0]));
    // A null tag must give null rather than being read.
    EXPECT_EQ(nullptr, FindTypeByTag(nullptr));

    CQTKMarkupType* leaf = FindTypeByTag(L"TestLeaf");
    ASSERT_NE(nullptr, leaf);
    // The base chain runs TestLeaf, then TestNode, then the root object class, whose base is null.
    // The string value class hangs directly under the root.
    EXPECT_TRUE(leaf->GetBaseType()->IsSameClass(TestNode::GetClassType()));
    EXPECT_TRUE(CQTKMarkupString::GetClassType()->GetBaseType()->IsSameClass(CQTKMarkupObject::GetClassType()));
    EXPECT_EQ(nullptr, CQTKMarkupObject::GetClassType()->GetBaseType());
}

TEST(MarkupRegistry, HasTypeFollowsTheClassChain)
{
    CQTKMarkupAutoPtr leaf(TestLeaf::CreateMarkupObject(nullptr));
    struct Case
    {
        const char* what;
        CQTKMarkupType* type;
        BOOL expected;
    } cases[] = {
        {"own type", TestLeaf::GetClassType(), TRUE},
        {"base", TestNode::GetClassType(), TRUE},
        {"root", CQTKMarkupObject::GetClassType(), TRUE},
        {"sibling class", TestOther::GetClassType(), FALSE},
        {"value class", CQTKMarkupInt::GetClassType(), FALSE},
        {"null type", nullptr, FALSE},
    };
    // HasType must accept the object's own class and every ancestor up to the root. It must reject
    // a sibling class, an unrelated value class and a null type.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, leaf->HasType(c.type)) << c.what;
    // MarkupTypeCast hands back the same pointer when the object has the type. It gives null when
    // the type is not in the chain or the object is null.
    EXPECT_EQ(leaf.Get(), MarkupTypeCast(TestNode::GetClassType(), leaf.Get()));
    EXPECT_EQ(nullptr, MarkupTypeCast(TestOther::GetClassType(), leaf.Get()));
    EXPECT_EQ(nullptr, MarkupTypeCast(TestNode::GetClassType(), nullptr));

    // Classes that show their base's type.
    CQTKMarkupProperties store(nullptr, 0);
    // A properties store built from (nullptr, 0) reports the root object's type rather than one of
    // its own.
    EXPECT_TRUE(store.GetType()->IsSameClass(CQTKMarkupObject::GetClassType()));
}

TEST(MarkupRegistry, TypeObjectsArePerThreadAndCompareByCreator)
{
    CQTKMarkupAutoPtr leaf(TestLeaf::CreateMarkupObject(nullptr));
    // The type pointer taken here on the main thread is compared against the one the worker thread
    // receives.
    CQTKMarkupType* mine = TestNode::GetClassType();
    CQTKMarkupType* theirs = nullptr;
    // registeredThere starts TRUE so that a worker which never writes it still fails the check
    // below.
    BOOL passes = FALSE, passesRoot = FALSE, registeredThere = TRUE;
    // On another thread GetClassType hands out a separate type object. The leaf object, created on
    // this thread, must still pass HasType against that thread's types, both the direct base and
    // the root.
    std::thread t([&] {
        theirs = TestNode::GetClassType();
        passes = leaf->HasType(theirs);
        passesRoot = leaf->HasType(CQTKMarkupObject::GetClassType());
        // The worker's type object is new, but registration is not repeated for it, so its flag
        // stays FALSE.
        registeredThere = theirs->m_bRegistered;   // the registration does not run again
    });
    t.join();
    ASSERT_NE(nullptr, theirs);
    EXPECT_NE(mine, theirs);
    // The two type objects differ by address yet compare equal. IsSameClass and the hash both look
    // only at the creator function, not at the type object's address.
    EXPECT_TRUE(mine->IsSameClass(theirs));
    EXPECT_EQ(mine->GetHashCode(), theirs->GetHashCode());
    EXPECT_TRUE(passes);
    EXPECT_TRUE(passesRoot);
    EXPECT_FALSE(registeredThere);
    // A second call on the main thread returns the same object as the first, so each thread keeps
    // its own type object.
    EXPECT_EQ(mine, TestNode::GetClassType());
}

// The hash is one step of the multiplicative generator: creator address times 16807, reduced
// modulo 2147483647. For example, 16807 × 16807 = 282475249 stays below the modulus, so it is the
// hash unchanged.
TEST(MarkupRegistry, TypeHashIsOneParkMillerStepOverTheCreator)
{
    // The minimal standard generator's published sequence from seed 1, and the two ends of its
    // range, with the creator's address standing in for the seed.
    const struct
    {
        unsigned address;
        int hash;
    } rows[] = {
        {1u, 16807},
        {16807u, 282475249},
        {282475249u, 1622650073},
        {1622650073u, 984943658},
        {984943658u, 1144108930},
        {127773u, 2147480811},
        {2147483646u, 2147466840},
    };
    // Row 127773 gives 127773 × 16807 = 2147480811, the largest product that needs no reduction;
    // 127774 would already pass the modulus. Row 2147483646 is the modulus minus one and maps to
    // 2147483647 − 16807 = 2147466840.
    for (const auto& row : rows) {
        // Each fake type is owned by the auto pointer and freed at the end of its iteration.
        CQTKMarkupAutoPtr hold(new CQTKMarkupType());
        CQTKMarkupType* type = static_cast<CQTKMarkupType*>(hold.Get());
        // The integer is only stored as the creator so that it can be hashed; the creator is never
        // called.
        type->m_pfnCreator = reinterpret_cast<QTKMarkupCreator>(static_cast<INT_PTR>(row.address));
        EXPECT_EQ(row.hash, type->GetHashCode()) << row.address;
    }
    // A real class hashes the same on every call and apart from another class.
    EXPECT_EQ(CQTKMarkupInt::GetClassType()->GetHashCode(), CQTKMarkupInt::GetClassType()->GetHashCode());
    // Two distinct real classes must give two distinct hashes.
    EXPECT_NE(CQTKMarkupInt::GetClassType()->GetHashCode(), CQTKMarkupBool::GetClassType()->GetHashCode());
}

TEST(MarkupRegistry, RegistersOnceAndKeepsEmptyTagsOutOfTheTagMap)
{
    // The counts are taken after the test setup has already registered the types. Two further
    // RegisterMarkupTypes calls must then add no dependency properties and no tag map entries.
    const int properties = CQTKMarkupDependencyProperty::GetPropertyCount();
    CQTKMarkupType::CClassList* list = GetMarkupTagMap();
    ASSERT_NE(nullptr, list);
    const size_t tagged = list->m_tagged.size(), untagged = list->m_untagged.size();
    RegisterMarkupTypes();
    RegisterMarkupTypes();
    EXPECT_EQ(properties, CQTKMarkupDependencyProperty::GetPropertyCount());
    EXPECT_EQ(tagged, list->m_tagged.size());
    EXPECT_EQ(untagged, list->m_untagged.size());

    // The extension class registers without a tag: it sits in the untagged list.
    bool found = false;
    // The untagged list is searched by getter function, because its entries carry no tag to
    // compare.
    for (auto& entry : list->m_untagged)
        found = found || entry.getter == &CQTKMarkupExtension::GetClassType;
    EXPECT_TRUE(found);
    // Registering under an empty tag puts the class in the untagged list, which grows by one, and
    // leaves the tagged list alone. The empty string still finds nothing. This extra entry stays
    // in the process-wide map for every test that runs afterwards.
    RegisterMarkupTag(L"", &TestOther::GetClassType);
    EXPECT_EQ(untagged + 1, list->m_untagged.size());
    EXPECT_EQ(tagged, list->m_tagged.size());
    EXPECT_EQ(nullptr, FindTypeByTag(L""));
}

TEST(MarkupRegistry, FindPropertyWalksBasesAndSkipsTheXPrefix)
{
    CQTKMarkupType* leaf = TestLeaf::GetClassType();
    // The "x:" prefix is stripped, so "x:Name" and "Name" resolve to the same property. The lookup
    // walks up the base chain, so the root's Name and Key and TestNode's Level are all reachable
    // from TestLeaf.
    EXPECT_EQ(CQTKMarkupObject::m_pNameProperty, FindProperty(leaf, L"x:Name"));
    EXPECT_EQ(CQTKMarkupObject::m_pNameProperty, FindProperty(leaf, L"Name"));
    EXPECT_EQ(CQTKMarkupObject::m_pKeyProperty, FindProperty(leaf, L"x:Key"));
    EXPECT_EQ(TestNode::m_pLevelProperty, FindProperty(leaf, L"Level"));
    // Matching is case-sensitive, only the exact "x:" prefix is stripped, and the lookup never
    // searches a derived class: the root cannot see Level. A null type or a null name gives null.
    EXPECT_EQ(nullptr, FindProperty(leaf, L"name"));
    EXPECT_EQ(nullptr, FindProperty(leaf, L"y:Name"));
    EXPECT_EQ(nullptr, FindProperty(CQTKMarkupObject::GetClassType(), L"Level"));
    EXPECT_EQ(nullptr, FindProperty(nullptr, L"Name"));
    EXPECT_EQ(nullptr, FindProperty(leaf, nullptr));
    // The stored property name carries no "x:" prefix.
    EXPECT_STREQ(L"Name", CQTKMarkupObject::m_pNameProperty->m_lpszName);
    EXPECT_TRUE(CQTKMarkupObject::m_pNameProperty->m_pValueType->IsSameClass(CQTKMarkupString::GetClassType()));
}

TEST(MarkupRegistry, TypeConvertsFromATag)
{
    // ConvertFrom on a type object turns a string value into the registered type for that tag. The
    // result is the very object GetClassType returns on this thread. The lookup stays
    // case-sensitive, so "testleaf" converts to null.
    CQTKMarkupAutoPtr text(CQTKMarkupString::CreateValue(L"TestLeaf"));
    CQTKMarkupAutoPtr type(CQTKMarkupType::GetClassType()->CreateObject(nullptr));
    CQTKMarkupAutoPtr converted(type->ConvertFrom(nullptr, text.Get()));
    ASSERT_NE(nullptr, converted.Get());
    EXPECT_EQ(TestLeaf::GetClassType(), converted.Get());
    CQTKMarkupAutoPtr unknown(CQTKMarkupString::CreateValue(L"testleaf"));
    EXPECT_EQ(nullptr, type->ConvertFrom(nullptr, unknown.Get()));
}

// The registry retires once per process: this runs in a child process of its own.
namespace
{
// The scenario counts failures itself instead of using gtest assertions, because the parent
// process sees only the child's exit code. It retires the registry with ReleaseMarkupTypes. After
// that, every checked GetClassType returns null and tag lookups fail. A later RegisterMarkupTypes
// brings nothing back and adds no properties.
int RetirementScenario()
{
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "FAILED: %s\n", what);
        }
    };
    check(FindTypeByTag(L"Color") != nullptr, "Color registered before");
    ReleaseMarkupTypes();
    check(CQTKMarkupColor::GetClassType() == nullptr, "retired class has no type");
    check(TestLeaf::GetClassType() == nullptr, "retired test class has no type");
    check(FindTypeByTag(L"Color") == nullptr, "tag gone");
    check(FindTypeByTag(L"TestLeaf") == nullptr, "test tag gone");
    const int properties = CQTKMarkupDependencyProperty::GetPropertyCount();
    RegisterMarkupTypes();
    check(CQTKMarkupDependencyProperty::GetPropertyCount() == properties, "no new registration");
    check(FindTypeByTag(L"Color") == nullptr, "still nothing under the tag");
    check(CQTKMarkupInt::GetClassType() == nullptr, "still retired");
    // Application services are stopped, and stderr is flushed by hand, because std::_Exit skips
    // the stdio flushing that exit would do.
    StopApplicationServices();
    std::fflush(stderr);
    return failures;
}
}  // namespace

TEST(MarkupRegistryDeathTest, RetiredClassesStayRetired)
{
    // The child exits with std::_Exit, so its exit code is the scenario's result and no atexit
    // handlers or static destructors run after the retirement. The empty pattern accepts any
    // stderr output.
    EXPECT_EXIT(std::_Exit(RetirementScenario() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------
// The census of the registration table

namespace
{
// Narrows each wide character to a char by truncation, which keeps ASCII names readable in failure
// messages. A null string prints as "(null)".
std::string Narrow(LPCWSTR text)
{
    return text ? std::string(text, text + ::wcslen(text)) : std::string("(null)");
}

// The index of each named property of owner, in the order given.
std::vector<int> IndicesOf(CQTKMarkupType* owner, std::initializer_list<LPCWSTR> names)
{
    // For each name, expects FindProperty to find it and expects the property's owner to be
    // exactly `owner`, not an inherited one. It then collects the property's index. On the first
    // miss it returns an empty vector, which the caller's ASSERT_FALSE reports.
    std::vector<int> indices;
    for (LPCWSTR name : names) {
        CQTKMarkupDependencyProperty* property = FindProperty(owner, name);
        EXPECT_NE(nullptr, property) << Narrow(name);
        if (!property)
            return {};
        EXPECT_TRUE(property->m_pOwnerType && property->m_pOwnerType->IsSameClass(owner)) << Narrow(name);
        indices.push_back(property->m_nIndex);
    }
    return indices;
}
}  // namespace

TEST(MarkupRegistry, EveryRowOfTheRegistrationTableWithItsTagBasePropertiesAndEvents)
{
    // One expected registration: the getter, the class name, the tag, and the base class name.
    struct Row
    {
        QTKMarkupTypeGetter getter;
        LPCWSTR className;
        LPCWSTR tag;    // null: untagged; empty: registered with an empty tag
        LPCWSTR base;   // null: no base type
    };
    const Row rows[] = {
        {&CQTKMarkupType::GetClassType, L"CQTKMarkupType", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupObject::GetClassType, L"CQTKMarkupObject", nullptr, nullptr},
        {&CQTKMarkupDependencyProperty::GetClassType, L"CQTKMarkupDependencyProperty", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupObjectProperty::GetClassType, L"CQTKMarkupObjectProperty", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupBorder::GetClassType, L"CQTKMarkupBorder", L"Border", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupViewbox::GetClassType, L"CQTKMarkupViewbox", L"Viewbox", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupButton::GetClassType, L"CQTKMarkupButton", L"Button", L"CQTKMarkupButtonBase"},
        {&CQTKMarkupButtonBase::GetClassType, L"CQTKMarkupButtonBase", nullptr, L"CQTKMarkupContentControl"},
        {&CQTKMarkupCanvas::GetClassType, L"CQTKMarkupCanvas", L"Canvas", L"CQTKMarkupPanel"},
        {&CQTKMarkupCheckBox::GetClassType, L"CQTKMarkupCheckBox", L"CheckBox", L"CQTKMarkupToggleButton"},
        {&CQTKMarkupColumnDefinition::GetClassType, L"CQTKMarkupColumnDefinition", L"ColumnDefinition", L"CQTKMarkupDefinitionBase"},
        {&CQTKMarkupColumnDefinitionCollection::GetClassType, L"CQTKMarkupColumnDefinitionCollection", nullptr, L"CQTKMarkupDefinitionCollection"},
        {&CQTKMarkupContentControl::GetClassType, L"CQTKMarkupContentControl", nullptr, L"CQTKMarkupControl"},
        {&CQTKMarkupControl::GetClassType, L"CQTKMarkupControl", L"Control", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupDefinitionBase::GetClassType, L"CQTKMarkupDefinitionBase", L"DefinitionBase", L"CQTKMarkupFrameworkContentElement"},
        {&CQTKMarkupDockPanel::GetClassType, L"CQTKMarkupDockPanel", L"DockPanel", L"CQTKMarkupPanel"},
        {&CQTKMarkupDefinitionCollection::GetClassType, L"CQTKMarkupDefinitionCollection", nullptr, L"CQTKMarkupCollection"},
        {&CQTKMarkupGrid::GetClassType, L"CQTKMarkupGrid", L"Grid", L"CQTKMarkupPanel"},
        {&CQTKMarkupGridLength::GetClassType, L"CQTKMarkupGridLength", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupImage::GetClassType, L"CQTKMarkupImage", L"Image", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupPage::GetClassType, L"CQTKMarkupPage", L"Page", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupWindowContainer::GetClassType, L"CQTKMarkupWindowContainer", L"WindowContainer", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupPanel::GetClassType, L"CQTKMarkupPanel", L"Panel", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupRadioButton::GetClassType, L"CQTKMarkupRadioButton", L"RadioButton", L"CQTKMarkupToggleButton"},
        {&CQTKMarkupRowDefinition::GetClassType, L"CQTKMarkupRowDefinition", L"RowDefinition", L"CQTKMarkupDefinitionBase"},
        {&CQTKMarkupRowDefinitionCollection::GetClassType, L"CQTKMarkupRowDefinitionCollection", nullptr, L"CQTKMarkupDefinitionCollection"},
        {&CQTKMarkupScrollBar::GetClassType, L"CQTKMarkupScrollBar", nullptr, L"CQTKMarkupControl"},
        {&CQTKMarkupScrollBarGripper::GetClassType, L"CQTKMarkupScrollBarGripper", nullptr, L"CQTKMarkupUIElement"},
        {&CQTKMarkupScrollViewer::GetClassType, L"CQTKMarkupScrollViewer", L"ScrollViewer", L"CQTKMarkupContentControl"},
        {&CQTKMarkupStackPanel::GetClassType, L"CQTKMarkupStackPanel", L"StackPanel", L"CQTKMarkupPanel"},
        {&CQTKMarkupTextBlock::GetClassType, L"CQTKMarkupTextBlock", L"TextBlock", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupToggleButton::GetClassType, L"CQTKMarkupToggleButton", nullptr, L"CQTKMarkupButtonBase"},
        {&CQTKMarkupUniformGrid::GetClassType, L"CQTKMarkupUniformGrid", L"UniformGrid", L"CQTKMarkupPanel"},
        {&CQTKMarkupWrapPanel::GetClassType, L"CQTKMarkupWrapPanel", L"WrapPanel", L"CQTKMarkupPanel"},
        {&CQTKMarkupExtension::GetClassType, L"CQTKMarkupExtension", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupQtkScript::GetClassType, L"CQTKMarkupQtkScript", L"qtk:Script", L"CQTKMarkupExtension"},
        {&CQTKMarkupEllipse::GetClassType, L"CQTKMarkupEllipse", L"Ellipse", L"CQTKMarkupShape"},
        {&CQTKMarkupLine::GetClassType, L"CQTKMarkupLine", L"Line", L"CQTKMarkupShape"},
        {&CQTKMarkupPath::GetClassType, L"CQTKMarkupPath", L"Path", L"CQTKMarkupShape"},
        {&CQTKMarkupPathData::GetClassType, L"CQTKMarkupPathData", L"Data", L"CQTKMarkupObject"},
        {&CQTKMarkupPathGeometry::GetClassType, L"CQTKMarkupPathGeometry", L"PathGeometry", L"CQTKMarkupObject"},
        {&CQTKMarkupPathGeometryFigures::GetClassType, L"CQTKMarkupPathGeometryFigures", L"Figures", L"CQTKMarkupObject"},
        {&CQTKMarkupPolygon::GetClassType, L"CQTKMarkupPolygon", L"Polygon", L"CQTKMarkupShape"},
        {&CQTKMarkupPolyline::GetClassType, L"CQTKMarkupPolyline", L"Polyline", L"CQTKMarkupShape"},
        {&CQTKMarkupRectangle::GetClassType, L"CQTKMarkupRectangle", L"Rectangle", L"CQTKMarkupShape"},
        {&CQTKMarkupShape::GetClassType, L"CQTKMarkupShape", L"Shape", L"CQTKMarkupFrameworkElement"},
        {&CQTKMarkupBold::GetClassType, L"CQTKMarkupBold", L"Bold", L"CQTKMarkupSpan"},
        {&CQTKMarkupHyperlink::GetClassType, L"CQTKMarkupHyperlink", L"Hyperlink", L"CQTKMarkupSpan"},
        {&CQTKMarkupInline::GetClassType, L"CQTKMarkupInline", nullptr, L"CQTKMarkupTextElement"},
        {&CQTKMarkupInlineCollection::GetClassType, L"CQTKMarkupInlineCollection", nullptr, L"CQTKMarkupCollection"},
        {&CQTKMarkupInlineUIContainer::GetClassType, L"CQTKMarkupInlineUIContainer", L"InlineUIContainer", L"CQTKMarkupInline"},
        {&CQTKMarkupItalic::GetClassType, L"CQTKMarkupItalic", L"Italic", L"CQTKMarkupSpan"},
        {&CQTKMarkupLineBreak::GetClassType, L"CQTKMarkupLineBreak", L"LineBreak", L"CQTKMarkupRun"},
        {&CQTKMarkupRun::GetClassType, L"CQTKMarkupRun", L"Run", L"CQTKMarkupInline"},
        {&CQTKMarkupSpan::GetClassType, L"CQTKMarkupSpan", L"Span", L"CQTKMarkupInline"},
        {&CQTKMarkupTextElement::GetClassType, L"CQTKMarkupTextElement", L"TextElement", L"CQTKMarkupFrameworkContentElement"},
        {&CQTKMarkupUnderline::GetClassType, L"CQTKMarkupUnderline", L"Underline", L"CQTKMarkupSpan"},
        {&CQTKMarkupGdiPlusMatrixTransform::GetClassType, L"CQTKMarkupGdiPlusMatrixTransform", L"MatrixTransform", L"CQTKMarkupMatrixTransform"},
        {&CQTKMarkupGdiPlusRotateTransform::GetClassType, L"CQTKMarkupGdiPlusRotateTransform", L"RotateTransform", L"CQTKMarkupRotateTransform"},
        {&CQTKMarkupGdiPlusScaleTransform::GetClassType, L"CQTKMarkupGdiPlusScaleTransform", L"ScaleTransform", L"CQTKMarkupScaleTransform"},
        {&CQTKMarkupGdiPlusSkewTransform::GetClassType, L"CQTKMarkupGdiPlusSkewTransform", L"SkewTransform", L"CQTKMarkupSkewTransform"},
        {&CQTKMarkupGdiPlusTranslateTransform::GetClassType, L"CQTKMarkupGdiPlusTranslateTransform", L"TranslateTransform", L"CQTKMarkupTranslateTransform"},
        {&CQTKMarkupRenderTransform::GetClassType, L"CQTKMarkupRenderTransform", L"RenderTransform", L"CQTKMarkupObject"},
        {&CQTKMarkupTransform::GetClassType, L"CQTKMarkupTransform", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupRotateTransform::GetClassType, L"CQTKMarkupRotateTransform", nullptr, L"CQTKMarkupTransform"},
        {&CQTKMarkupScaleTransform::GetClassType, L"CQTKMarkupScaleTransform", nullptr, L"CQTKMarkupTransform"},
        {&CQTKMarkupSkewTransform::GetClassType, L"CQTKMarkupSkewTransform", nullptr, L"CQTKMarkupTransform"},
        {&CQTKMarkupTranslateTransform::GetClassType, L"CQTKMarkupTranslateTransform", nullptr, L"CQTKMarkupTransform"},
        {&CQTKMarkupGradientStop::GetClassType, L"CQTKMarkupGradientStop", L"GradientStop", L"CQTKMarkupObject"},
        {&CQTKMarkupGradientStops::GetClassType, L"CQTKMarkupGradientStops", L"", L"CQTKMarkupCollection"},
        {&CQTKMarkupGradientBrush::GetClassType, L"CQTKMarkupGradientBrush", L"GradientBrush", L"CQTKMarkupBrush"},
        {&CQTKMarkupLinearGradientBrush::GetClassType, L"CQTKMarkupLinearGradientBrush", L"LinearGradientBrush", L"CQTKMarkupGradientBrush"},
        {&CQTKMarkupSolidColorBrush::GetClassType, L"CQTKMarkupSolidColorBrush", L"SolidColorBrush", L"CQTKMarkupBrush"},
        {&CQTKMarkupFrameworkContentElement::GetClassType, L"CQTKMarkupFrameworkContentElement", L"FrameworkContentElement", L"CQTKMarkupInputElement"},
        {&CQTKMarkupFrameworkElement::GetClassType, L"CQTKMarkupFrameworkElement", L"FrameworkElement", L"CQTKMarkupUIElement"},
        {&CQTKMarkupKeyboardNavigation::GetClassType, L"CQTKMarkupKeyboardNavigation", L"KeyboardNavigation", L"CQTKMarkupObject"},
        {&CQTKMarkupCollection::GetClassType, L"CQTKMarkupCollection", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupDoubleCollection::GetClassType, L"CQTKMarkupDoubleCollection", L"DoubleCollection", L"CQTKMarkupObject"},
        {&CQTKMarkupResourceDictionary::GetClassType, L"CQTKMarkupResourceDictionary", L"ResourceDictionary", L"CQTKMarkupObject"},
        {&CQTKMarkupSetter::GetClassType, L"CQTKMarkupSetter", L"Setter", L"CQTKMarkupObject"},
        {&CQTKMarkupSetterCollection::GetClassType, L"CQTKMarkupSetterCollection", nullptr, L"CQTKMarkupCollection"},
        {&CQTKMarkupStyle::GetClassType, L"CQTKMarkupStyle", L"Style", L"CQTKMarkupObject"},
        {&CQTKMarkupTrigger::GetClassType, L"CQTKMarkupTrigger", L"Trigger", L"CQTKMarkupObject"},
        {&CQTKMarkupTriggerCollection::GetClassType, L"CQTKMarkupTriggerCollection", nullptr, L"CQTKMarkupCollection"},
        {&CQTKMarkupBrush::GetClassType, L"CQTKMarkupBrush", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupBrushKey::GetClassType, L"CQTKMarkupBrushKey", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupUIElement::GetClassType, L"CQTKMarkupUIElement", nullptr, L"CQTKMarkupVisual"},
        {&CQTKMarkupVisual::GetClassType, L"CQTKMarkupVisual", nullptr, L"CQTKMarkupInputElement"},
        {&CQTKMarkupInputElement::GetClassType, L"CQTKMarkupInputElement", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupInt::GetClassType, L"CQTKMarkupInt", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupDouble::GetClassType, L"CQTKMarkupDouble", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupEnum::GetClassType, L"CQTKMarkupEnum", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupBool::GetClassType, L"CQTKMarkupBool", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupColor::GetClassType, L"CQTKMarkupColor", L"Color", L"CQTKMarkupObject"},
        {&CQTKMarkupString::GetClassType, L"CQTKMarkupString", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupColorKey::GetClassType, L"CQTKMarkupColorKey", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupPoint::GetClassType, L"CQTKMarkupPoint", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupPointCollection::GetClassType, L"CQTKMarkupPointCollection", nullptr, L"CQTKMarkupObject"},
        {&CQTKMarkupThickness::GetClassType, L"CQTKMarkupThickness", nullptr, L"CQTKMarkupObject"},
    };
    // The row count is pinned, so a row cannot be added or dropped without updating this number.
    ASSERT_EQ(99u, sizeof(rows) / sizeof(rows[0]));
    // Registration is called here so the table is filled even when this test runs alone; earlier
    // tests show that repeat calls change nothing.
    RegisterMarkupTypes();
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.className));
        CQTKMarkupType* type = row.getter();
        ASSERT_NE(nullptr, type);
        EXPECT_TRUE(type->m_bRegistered);
        EXPECT_STREQ(row.className, type->m_lpszClassName);
        // An empty tag counts as untagged. The gradient stops row ("") must end up with no tag or
        // an empty one, and it is not looked up because "" never finds anything.
        if (row.tag && *row.tag) {
            EXPECT_STREQ(row.tag, type->m_lpszTag);
            CQTKMarkupType* found = FindTypeByTag(row.tag);
            EXPECT_TRUE(found && found->IsSameClass(type));
        } else {
            EXPECT_TRUE(!type->m_lpszTag || !*type->m_lpszTag);
        }
        // The base is compared by class name, so the row also checks the immediate parent and not
        // just some ancestor.
        CQTKMarkupType* base = type->GetBaseType();
        if (!row.base) {
            EXPECT_EQ(nullptr, base);
        } else {
            ASSERT_NE(nullptr, base);
            EXPECT_STREQ(row.base, base->m_lpszClassName);
        }
    }
    // Registered through its derived row.
    EXPECT_TRUE(CQTKMarkupMatrixTransform::GetClassType()->m_bRegistered);

    // Property indices follow registration order: within each class in the order its
    // registration gives, and across classes in the order the table registers them.
    const std::vector<std::vector<int>> classes = {
        IndicesOf(CQTKMarkupUIElement::GetClassType(), {L"ClipToBounds", L"Visibility", L"Focusable", L"IsEnabled",
                                                         L"RenderTransform", L"RenderTransformOrigin", L"Opacity"}),
        IndicesOf(CQTKMarkupFrameworkElement::GetClassType(),
                  {L"Margin", L"HorizontalAlignment", L"VerticalAlignment", L"Width", L"Height", L"MinWidth",
                   L"MinHeight", L"MaxWidth", L"MaxHeight"}),
        IndicesOf(CQTKMarkupBorder::GetClassType(),
                  {L"Background", L"Padding", L"BorderThickness", L"BorderBrush", L"CornerRadius"}),
        IndicesOf(CQTKMarkupToggleButton::GetClassType(), {L"IsChecked", L"IsThreeState"}),
        IndicesOf(CQTKMarkupGrid::GetClassType(),
                  {L"ColumnDefinitions", L"RowDefinitions", L"Column", L"Row", L"ColumnSpan", L"RowSpan"}),
        IndicesOf(CQTKMarkupImage::GetClassType(), {L"Source", L"Stretch"}),
        IndicesOf(CQTKMarkupTextBlock::GetClassType(),
                  {L"TextWrapping", L"TextTrimming", L"TextAlignment", L"Padding", L"Text"}),
    };
    // Indices must rise strictly across the listed classes in table order. Within one class they
    // must be consecutive. For example, Border's five properties must take k through k+4, and the
    // toggle button's first index must exceed Border's last. Other classes may take indices in
    // between, so across classes the check is only "greater", not "next".
    int last = -1;
    for (size_t c = 0; c < classes.size(); ++c) {
        ASSERT_FALSE(classes[c].empty()) << c;
        for (size_t i = 0; i < classes[c].size(); ++i) {
            EXPECT_LT(last, classes[c][i]) << "class " << c << " property " << i;
            if (i > 0) {
                EXPECT_EQ(classes[c][i - 1] + 1, classes[c][i]) << "class " << c << " property " << i;
            }
            last = classes[c][i];
        }
    }
    // The style's four, in order; the text block's nine text properties are the text element's.
    const std::vector<int> style =
        IndicesOf(CQTKMarkupStyle::GetClassType(), {L"Resources", L"TargetType", L"BasedOn", L"Triggers"});
    // The style's four properties are checked only for being consecutive, not for where they sit
    // relative to the classes above.
    for (size_t i = 1; i < style.size(); ++i) {
        EXPECT_EQ(style[i - 1] + 1, style[i]);
    }
    // The table gives the text block the framework element as its base, not the text element. The
    // identical property objects returned here therefore do not come from the base-chain walk.
    for (LPCWSTR name : {L"Background", L"Foreground", L"FontSize", L"FontWeight", L"FontFamily", L"FontStyle",
                         L"TextDecorations", L"FontQuality", L"FontCharset"})
        EXPECT_EQ(FindProperty(CQTKMarkupTextElement::GetClassType(), name),
                  FindProperty(CQTKMarkupTextBlock::GetClassType(), name))
            << Narrow(name);

    // The twelve routed events: found by name on their owners, without a value index; the
    // hyperlink's Click is the buttons' Click.
    struct Event
    {
        // The event object, its expected owner's getter, its name, and whether it is expected to
        // bubble.
        CQTKMarkupRoutedEvent* event;
        QTKMarkupTypeGetter owner;
        LPCWSTR name;
        bool bubbles;
    };
    typedef CQTKMarkupInputElement I;
    const Event events[] = {
        {I::m_pMouseLeaveEvent, &I::GetClassType, L"MouseLeave", false},
        {I::m_pMouseEnterEvent, &I::GetClassType, L"MouseEnter", false},
        {I::m_pMouseLeftButtonUpEvent, &I::GetClassType, L"MouseLeftButtonUp", false},
        {I::m_pMouseLeftButtonDownEvent, &I::GetClassType, L"MouseLeftButtonDown", false},
        {I::m_pMouseRightButtonUpEvent, &I::GetClassType, L"MouseRightButtonUp", false},
        {I::m_pMouseRightButtonDownEvent, &I::GetClassType, L"MouseRightButtonDown", false},
        {I::m_pMouseMoveEvent, &I::GetClassType, L"MouseMove", false},
        {I::m_pLostMouseCaptureEvent, &I::GetClassType, L"LostMouseCapture", false},
        {CQTKMarkupButtonBase::m_pClickEvent, &CQTKMarkupButtonBase::GetClassType, L"Click", true},
        {CQTKMarkupToggleButton::m_pCheckedEvent, &CQTKMarkupToggleButton::GetClassType, L"Checked", true},
        {CQTKMarkupToggleButton::m_pUncheckedEvent, &CQTKMarkupToggleButton::GetClassType, L"Unchecked", true},
        {CQTKMarkupToggleButton::m_pIndeterminateEvent, &CQTKMarkupToggleButton::GetClassType, L"Indeterminate",
         true},
    };
    // Every event must report IsEvent, hold index -1 (no value slot), carry its name and owner,
    // and be returned by FindProperty on its owner as a dependency property.
    for (const Event& e : events) {
        SCOPED_TRACE(Narrow(e.name));
        ASSERT_NE(nullptr, e.event);
        EXPECT_TRUE(e.event->IsEvent());
        EXPECT_EQ(-1, e.event->m_nIndex);
        EXPECT_STREQ(e.name, e.event->m_lpszName);
        EXPECT_TRUE(e.event->m_pOwnerType && e.event->m_pOwnerType->IsSameClass(e.owner()));
        EXPECT_EQ(static_cast<CQTKMarkupDependencyProperty*>(e.event), FindProperty(e.owner(), e.name));
        // Bit 0 of the metadata flags is read as bubbling; an event with no metadata counts as not
        // bubbling. The eight mouse events are not bubbling; Click and the three toggle events are
        // bubbling.
        const bool bubbles = e.event->m_pMetadata && (e.event->m_pMetadata->m_dwFlags & 1);
        EXPECT_EQ(e.bubbles, bubbles);
    }
    // The hyperlink's static member holds the same event object as the buttons' Click. It is also
    // found by name on the hyperlink, even though the hyperlink's base chain (span, inline, text
    // element) does not include the button base.
    EXPECT_EQ(CQTKMarkupButtonBase::m_pClickEvent, CQTKMarkupHyperlink::m_pClickEvent);
    EXPECT_EQ(static_cast<CQTKMarkupDependencyProperty*>(CQTKMarkupButtonBase::m_pClickEvent),
              FindProperty(CQTKMarkupHyperlink::GetClassType(), L"Click"));
}
