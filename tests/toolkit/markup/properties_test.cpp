// Dependency properties: effective values, the set and notify rules, refusals and indices.
#include <gtest/gtest.h>

#include "markup_test_support.h"

namespace
{
// parent (node) -> [child (node), other (not a node) -> [grandchild (leaf)]]
struct Tree
{
    Tree()
    {
        parent = static_cast<TestNode*>(TestNode::CreateMarkupObject(nullptr));
        child = static_cast<TestNode*>(TestNode::CreateMarkupObject(nullptr));
        other = static_cast<TestOther*>(TestOther::CreateMarkupObject(nullptr));
        grandchild = static_cast<TestLeaf*>(TestLeaf::CreateMarkupObject(nullptr));
        parent->m_label = L"parent";
        child->m_label = L"child";
        other->m_label = L"other";
        grandchild->m_label = L"grandchild";
        other->AddChild(grandchild);
        parent->AddChild(child);
        parent->AddChild(other);
        ChangeLog().clear();
    }
    ~Tree() { parent->Release(); }
    TestNode* parent;
    TestNode* child;
    TestOther* other;
    TestLeaf* grandchild;
};

CQTKMarkupDependencyProperty* Level()
{
    return TestNode::m_pLevelProperty;
}

// A property that takes no index, as routed events do.
class TestEventProperty : public CQTKMarkupDependencyProperty
{
public:
    BOOL IsEvent() const override { return TRUE; }
};
}  // namespace

TEST(MarkupProperties, EffectiveValueIsLocalThenInheritedThenDefault)
{
    Tree tree;
    tree.parent->SetPropertyValue(Level(), new CQTKMarkupInt(3));
    tree.child->SetPropertyValue(Level(), new CQTKMarkupInt(5));
    CQTKMarkupAutoPtr lonely(TestNode::CreateMarkupObject(nullptr));
    struct Case
    {
        const char* what;
        CQTKMarkupObject* object;
        int expected;
        CQTKMarkupObject* source;
    } cases[] = {
        {"local", tree.child, 5, tree.child},
        {"inherited through an object of another class", tree.grandchild, 3, tree.parent},
        {"parent's own", tree.parent, 3, tree.parent},
        {"default", lonely.Get(), 7, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, IntOf(c.object->GetPropertyValue(Level()))) << c.what;
        EXPECT_EQ(c.source, c.object->FindValueSource(Level())) << c.what;
    }
    // Without metadata there is neither inheritance nor a default.
    tree.parent->SetPropertyValue(TestNode::m_pTitleProperty, CQTKMarkupString::CreateValue(L"t"));
    EXPECT_EQ(nullptr, tree.child->GetPropertyValue(TestNode::m_pTitleProperty));
    EXPECT_EQ(nullptr, tree.child->FindValueSource(TestNode::m_pTitleProperty));
    // A stored value has its owner as logical parent while it is stored.
    CQTKMarkupObject* stored = tree.child->GetPropertyValue(Level());
    EXPECT_EQ(tree.child, stored->GetLogicalParent());
    stored->AddRef();
    tree.child->SetPropertyValue(Level(), nullptr);
    EXPECT_EQ(nullptr, stored->GetLogicalParent());
    stored->Release();
}

TEST(MarkupProperties, EqualValueStoresAndNotifiesNothing)
{
    Tree tree;
    CQTKMarkupInt* same = new CQTKMarkupInt(7);   // equal to the default
    same->AddRef();
    tree.child->SetPropertyValue(Level(), same);
    EXPECT_TRUE(ChangeLog().empty()) << Describe(ChangeLog());
    EXPECT_EQ(nullptr, tree.child->GetValueCore(Level()));
    EXPECT_EQ(1, same->GetRefCount());   // the call released the value it was given
    same->Release();

    CQTKMarkupInt* local = new CQTKMarkupInt(9);
    tree.child->SetPropertyValue(Level(), local);
    ChangeLog().clear();
    local->AddRef();
    tree.child->SetPropertyValue(Level(), local);   // the object already stored
    EXPECT_TRUE(ChangeLog().empty()) << Describe(ChangeLog());
    EXPECT_EQ(1, local->GetRefCount());
    EXPECT_EQ(local, tree.child->GetValueCore(Level()));
}

TEST(MarkupProperties, ClearingNotifiesWithTheValueThatShowsThrough)
{
    Tree tree;
    tree.parent->SetPropertyValue(Level(), new CQTKMarkupInt(3));
    tree.child->SetPropertyValue(Level(), new CQTKMarkupInt(5));
    ChangeLog().clear();
    tree.child->SetPropertyValue(Level(), nullptr);
    const std::vector<ChangeRecord> expected = {{L"child", L"Level", 5, 3}};
    EXPECT_EQ(expected, ChangeLog()) << Describe(ChangeLog());

    // A clear where nothing was set still tells the object (old and new are the same value).
    ChangeLog().clear();
    tree.child->SetPropertyValue(Level(), nullptr);
    const std::vector<ChangeRecord> again = {{L"child", L"Level", 3, 3}};
    EXPECT_EQ(again, ChangeLog()) << Describe(ChangeLog());
}

TEST(MarkupProperties, InheritedChangeReachesEveryDescendantOfTheOwnerType)
{
    Tree tree;
    tree.child->SetPropertyValue(Level(), new CQTKMarkupInt(5));
    ChangeLog().clear();
    tree.parent->SetPropertyValue(Level(), new CQTKMarkupInt(3));
    // Depth first in child order; the object of another class is passed by but its subtree is
    // visited; the child with a value of its own is told the parent's old and new values.
    const std::vector<ChangeRecord> expected = {
        {L"parent", L"Level", 7, 3},
        {L"child", L"Level", 7, 3},
        {L"grandchild", L"Level", 7, 3},
    };
    EXPECT_EQ(expected, ChangeLog()) << Describe(ChangeLog());
    EXPECT_EQ(5, IntOf(tree.child->GetPropertyValue(Level())));
    EXPECT_EQ(3, IntOf(tree.grandchild->GetPropertyValue(Level())));
}

TEST(MarkupProperties, ValuesOfTheWrongTypeAreRefused)
{
    Tree tree;
    CQTKMarkupString* text = CQTKMarkupString::CreateValue(L"12");
    text->AddRef();
    tree.child->SetPropertyValue(Level(), text);
    EXPECT_EQ(1, text->GetRefCount());
    text->Release();
    EXPECT_EQ(nullptr, tree.child->GetValueCore(Level()));
    EXPECT_TRUE(ChangeLog().empty());
    // A value of a derived class is of the value type: the "Key" property takes any object.
    tree.child->SetPropertyValue(CQTKMarkupObject::m_pKeyProperty, new CQTKMarkupInt(1));
    EXPECT_EQ(1, IntOf(tree.child->GetPropertyValue(CQTKMarkupObject::m_pKeyProperty)));
    tree.child->SetPropertyValue(nullptr, nullptr);   // nothing happens
}

TEST(MarkupProperties, IndicesFollowRegistrationAndEventsTakeNone)
{
    CQTKMarkupType* owner = TestOther::GetClassType();
    CQTKMarkupDependencyProperty* first =
        CQTKMarkupDependencyProperty::RegisterProperty(L"IndexFirst", CQTKMarkupInt::GetClassType(), owner);
    TestEventProperty* event = new TestEventProperty();
    CQTKMarkupDependencyProperty::RegisterExisting(event, L"IndexEvent", CQTKMarkupInt::GetClassType(), owner, FALSE);
    event->Release();   // the name map keeps its own reference
    CQTKMarkupDependencyProperty* second = CQTKMarkupDependencyProperty::RegisterAttachedProperty(
        L"IndexSecond", CQTKMarkupInt::GetClassType(), owner);
    EXPECT_EQ(first->m_nIndex + 1, second->m_nIndex);
    EXPECT_EQ(-1, event->m_nIndex);
    EXPECT_TRUE(second->m_bAttached);
    EXPECT_EQ(second->m_nIndex + 1, CQTKMarkupDependencyProperty::GetPropertyCount());
    EXPECT_EQ(event, FindProperty(owner, L"IndexEvent"));

    // A second owner finds the same property object.
    CQTKMarkupDependencyProperty::RegisterOwnerType(first, TestNode::GetClassType());
    EXPECT_EQ(first, FindProperty(TestLeaf::GetClassType(), L"IndexFirst"));
    EXPECT_EQ(first, FindProperty(owner, L"IndexFirst"));

    // An event holds no value.
    CQTKMarkupAutoPtr object(TestOther::CreateMarkupObject(nullptr));
    static_cast<CQTKMarkupObject*>(object.Get())->SetPropertyValue(event, new CQTKMarkupInt(1));
    EXPECT_EQ(nullptr, object->GetPropertyValue(event));
}

TEST(MarkupProperties, APropertyRegisteredAfterTheStoreIsRefused)
{
    CQTKMarkupAutoPtr object(TestOther::CreateMarkupObject(nullptr));
    object->SetPropertyValue(CQTKMarkupObject::m_pNameProperty, CQTKMarkupString::CreateValue(L"early"));
    ASSERT_NE(nullptr, object->GetProperties());
    const int slots = object->GetProperties()->GetCount();
    CQTKMarkupDependencyProperty* late =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Late", CQTKMarkupInt::GetClassType(), TestOther::GetClassType());
    ASSERT_GE(late->m_nIndex, slots);
    CQTKMarkupInt* value = new CQTKMarkupInt(4);
    value->AddRef();
    ChangeLog().clear();
    object->SetPropertyValue(late, value);
    EXPECT_EQ(1, value->GetRefCount());   // refused and released, not stored past the slots
    value->Release();
    EXPECT_EQ(nullptr, object->GetPropertyValue(late));
    EXPECT_TRUE(ChangeLog().empty());
    EXPECT_STREQ(L"early", object->GetName());
    // A new object's store has the slot.
    CQTKMarkupAutoPtr fresh(TestOther::CreateMarkupObject(nullptr));
    fresh->SetPropertyValue(late, new CQTKMarkupInt(4));
    EXPECT_EQ(4, IntOf(fresh->GetPropertyValue(late)));
}

TEST(MarkupProperties, AStoreKeepsEverySlotWhateverTheOrderAndNumberSet)
{
    // Stand-in properties with chosen indices; values are ints equal to the index.
    const int kCount = 64;
    CQTKMarkupDependencyProperty* properties[kCount] = {};
    for (int i = 0; i < kCount; ++i) {
        properties[i] = new CQTKMarkupDependencyProperty();
        properties[i]->m_nIndex = i;
    }
    const struct
    {
        const char* what;
        std::vector<int> order;
    } rows[] = {
        {"one", {7}},
        {"a few, descending", {9, 5, 2}},
        {"four", {3, 1, 4, 2}},
        {"five, the last in front", {10, 20, 30, 40, 0}},
        {"many, ascending", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"many, scattered, one set twice", {33, 2, 60, 17, 8, 45, 1, 63, 30, 12, 50, 5, 17, 40}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<CQTKMarkupInt*> values(kCount, nullptr);
        {
            CQTKMarkupProperties store(nullptr, kCount);
            for (int index : row.order) {
                CQTKMarkupInt* value = new CQTKMarkupInt(index);
                value->AddRef();   // the test's own, to see the store's go
                if (values[static_cast<size_t>(index)])
                    values[static_cast<size_t>(index)]->Release();
                values[static_cast<size_t>(index)] = value;
                EXPECT_TRUE(store.Set(properties[index], value));
            }
            for (int i = 0; i < kCount; ++i) {
                CQTKMarkupObject* expected = values[static_cast<size_t>(i)];
                EXPECT_EQ(expected, store.Get(properties[i])) << "index " << i;
            }
            // Clearing one keeps every other; the cleared value loses the store's reference.
            const int cleared = row.order.front();
            CQTKMarkupInt* clearedValue = values[static_cast<size_t>(cleared)];
            EXPECT_TRUE(store.Set(properties[cleared], nullptr));
            EXPECT_EQ(nullptr, store.Get(properties[cleared]));
            EXPECT_EQ(1, clearedValue->GetRefCount());
            clearedValue->Release();
            values[static_cast<size_t>(cleared)] = nullptr;
            // A copy holds the same values, each with a reference of its own.
            CQTKMarkupProperties copy(nullptr, kCount);
            // Only set slots are copied: the copy's own value where the store holds none stays.
            copy.Set(properties[cleared], new CQTKMarkupInt(-1));
            copy.CopyFrom(&store);
            for (int i = 0; i < kCount; ++i) {
                if (CQTKMarkupInt* value = values[static_cast<size_t>(i)]) {
                    EXPECT_EQ(value, copy.Get(properties[i])) << "index " << i;
                    EXPECT_EQ(3, value->GetRefCount()) << "index " << i;
                } else if (i != cleared) {
                    EXPECT_EQ(nullptr, copy.Get(properties[i])) << "index " << i;
                }
            }
            EXPECT_EQ(-1, IntOf(copy.Get(properties[cleared])));
        }
        // Both stores gone: every value is back to the test's reference alone.
        for (int i = 0; i < kCount; ++i) {
            if (CQTKMarkupInt* value = values[static_cast<size_t>(i)]) {
                EXPECT_EQ(1, value->GetRefCount()) << "index " << i;
                value->Release();
            }
        }
    }
    for (CQTKMarkupDependencyProperty* property : properties)
        property->Release();
}

TEST(MarkupProperties, FindByNameSearchesDepthFirstWithExactNames)
{
    Tree tree;
    tree.other->SetPropertyValue(CQTKMarkupObject::m_pNameProperty, CQTKMarkupString::CreateValue(L"Border"));
    tree.grandchild->SetPropertyValue(CQTKMarkupObject::m_pNameProperty, CQTKMarkupString::CreateValue(L"Border"));
    tree.child->SetPropertyValue(CQTKMarkupObject::m_pKeyProperty, new CQTKMarkupInt(1));
    EXPECT_EQ(tree.other, tree.parent->FindByName(L"Border"));
    EXPECT_EQ(tree.grandchild, tree.grandchild->FindByName(L"Border"));
    EXPECT_EQ(nullptr, tree.parent->FindByName(L"border"));
    EXPECT_STREQ(L"Border", tree.other->GetName());
    EXPECT_EQ(nullptr, tree.child->GetName());
}
