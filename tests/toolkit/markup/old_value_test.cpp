// A change notification sees the value that was replaced even when the store held its only
// reference.
#include <gtest/gtest.h>

#include "markup_test_support.h"

namespace
{
bool g_trackedDestroyed = false;
bool g_destroyedBeforeNotification = false;
int g_oldSeen = 0;

class TrackedInt : public CQTKMarkupInt
{
public:
    explicit TrackedInt(int value) : CQTKMarkupInt(value) {}
    ~TrackedInt() override { g_trackedDestroyed = true; }
};

void OnTrackedChanged(CQTKMarkupObject*, CQTKMarkupPropertyChangedEventArgs* args)
{
    g_destroyedBeforeNotification = g_trackedDestroyed;
    g_oldSeen = g_trackedDestroyed ? -1 : IntOf(args->oldValue);
}
}  // namespace

TEST(MarkupProperties, ReplacedValueOutlivesItsNotification)
{
    CQTKMarkupDependencyProperty* tracked = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Tracked", CQTKMarkupInt::GetClassType(), TestNode::GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, &OnTrackedChanged, 0));
    CQTKMarkupAutoPtr object(TestNode::CreateMarkupObject(nullptr));
    object->SetPropertyValue(tracked, new TrackedInt(11));
    g_trackedDestroyed = false;
    object->SetPropertyValue(tracked, nullptr);   // the store held the only reference
    EXPECT_FALSE(g_destroyedBeforeNotification);
    EXPECT_EQ(11, g_oldSeen);
    EXPECT_TRUE(g_trackedDestroyed);   // gone once the notification is over
}
