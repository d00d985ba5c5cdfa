// Type objects, the tag map and the registry's life.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "markup_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/markup_extension.h"

namespace
{
struct TagCase
{
    LPCWSTR tag;
    LPCWSTR className;   // null: no class under this tag
};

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
    EXPECT_EQ(nullptr, FindTypeByTag(nullptr));

    CQTKMarkupType* leaf = FindTypeByTag(L"TestLeaf");
    ASSERT_NE(nullptr, leaf);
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
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, leaf->HasType(c.type)) << c.what;
    EXPECT_EQ(leaf.Get(), MarkupTypeCast(TestNode::GetClassType(), leaf.Get()));
    EXPECT_EQ(nullptr, MarkupTypeCast(TestOther::GetClassType(), leaf.Get()));
    EXPECT_EQ(nullptr, MarkupTypeCast(TestNode::GetClassType(), nullptr));

    // Classes that show their base's type.
    CQTKMarkupProperties store(nullptr, 0);
    EXPECT_TRUE(store.GetType()->IsSameClass(CQTKMarkupObject::GetClassType()));
}

TEST(MarkupRegistry, TypeObjectsArePerThreadAndCompareByCreator)
{
    CQTKMarkupAutoPtr leaf(TestLeaf::CreateMarkupObject(nullptr));
    CQTKMarkupType* mine = TestNode::GetClassType();
    CQTKMarkupType* theirs = nullptr;
    BOOL passes = FALSE, passesRoot = FALSE, registeredThere = TRUE;
    std::thread t([&] {
        theirs = TestNode::GetClassType();
        passes = leaf->HasType(theirs);
        passesRoot = leaf->HasType(CQTKMarkupObject::GetClassType());
        registeredThere = theirs->m_bRegistered;   // the registration does not run again
    });
    t.join();
    ASSERT_NE(nullptr, theirs);
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(mine->IsSameClass(theirs));
    EXPECT_EQ(mine->GetHashCode(), theirs->GetHashCode());
    EXPECT_TRUE(passes);
    EXPECT_TRUE(passesRoot);
    EXPECT_FALSE(registeredThere);
    EXPECT_EQ(mine, TestNode::GetClassType());
}

TEST(MarkupRegistry, TypeHashIsOneParkMillerStepOverTheCreator)
{
    CQTKMarkupType* type = CQTKMarkupInt::GetClassType();
    const int x = static_cast<int>(reinterpret_cast<INT_PTR>(type->m_pfnCreator));
    long long h = 16807LL * (x % 127773) - 2836LL * (x / 127773);
    if (h < 0)
        h += 2147483647;
    EXPECT_EQ(static_cast<int>(h), type->GetHashCode());
}

TEST(MarkupRegistry, RegistersOnceAndKeepsEmptyTagsOutOfTheTagMap)
{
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
    for (auto& entry : list->m_untagged)
        found = found || entry.getter == &CQTKMarkupExtension::GetClassType;
    EXPECT_TRUE(found);
    RegisterMarkupTag(L"", &TestOther::GetClassType);
    EXPECT_EQ(untagged + 1, list->m_untagged.size());
    EXPECT_EQ(tagged, list->m_tagged.size());
    EXPECT_EQ(nullptr, FindTypeByTag(L""));
}

TEST(MarkupRegistry, FindPropertyWalksBasesAndSkipsTheXPrefix)
{
    CQTKMarkupType* leaf = TestLeaf::GetClassType();
    EXPECT_EQ(CQTKMarkupObject::m_pNameProperty, FindProperty(leaf, L"x:Name"));
    EXPECT_EQ(CQTKMarkupObject::m_pNameProperty, FindProperty(leaf, L"Name"));
    EXPECT_EQ(CQTKMarkupObject::m_pKeyProperty, FindProperty(leaf, L"x:Key"));
    EXPECT_EQ(TestNode::m_pLevelProperty, FindProperty(leaf, L"Level"));
    EXPECT_EQ(nullptr, FindProperty(leaf, L"name"));
    EXPECT_EQ(nullptr, FindProperty(leaf, L"y:Name"));
    EXPECT_EQ(nullptr, FindProperty(CQTKMarkupObject::GetClassType(), L"Level"));
    EXPECT_EQ(nullptr, FindProperty(nullptr, L"Name"));
    EXPECT_EQ(nullptr, FindProperty(leaf, nullptr));
    EXPECT_STREQ(L"Name", CQTKMarkupObject::m_pNameProperty->m_lpszName);
    EXPECT_TRUE(CQTKMarkupObject::m_pNameProperty->m_pValueType->IsSameClass(CQTKMarkupString::GetClassType()));
}

TEST(MarkupRegistry, TypeConvertsFromATag)
{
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
    StopApplicationServices();
    std::fflush(stderr);
    return failures;
}
}  // namespace

TEST(MarkupRegistryDeathTest, RetiredClassesStayRetired)
{
    EXPECT_EXIT(std::_Exit(RetirementScenario() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
