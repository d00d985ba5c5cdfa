/*
 * Tests the runtime class machinery. Classes declared with the dynamic and dyncreate macros are
 * found by narrow or wide name, and created only when they are dyncreate. IsKindOf and
 * DYNAMIC_DOWNCAST follow each class's base chain. TestShape is only dynamic, so it can be looked
 * up but not created; TestCircle and TestSquare derive from it and are creatable.
 */
#include "platform/classlib.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TestShape : public CObject
{
    DECLARE_DYNAMIC(TestShape)
};

class TestCircle : public TestShape
{
    DECLARE_DYNCREATE(TestCircle)
public:
    int radius = 7;
};

class TestSquare : public TestShape
{
    DECLARE_DYNCREATE(TestSquare)
};
}

// Registers each class under its exact name, which CreateObject and FromName look up.
IMPLEMENT_DYNAMIC(TestShape, CObject)
IMPLEMENT_DYNCREATE(TestCircle, TestShape)
IMPLEMENT_DYNCREATE(TestSquare, TestShape)

TEST(RuntimeClass, CreatesRegisteredClassesByName)
{
    // The caller owns the new object, hence unique_ptr; radius 7 shows the default constructor
    // ran.
    std::unique_ptr<CObject> byNarrowName(CRuntimeClass::CreateObject("TestCircle"));
    ASSERT_NE(byNarrowName, nullptr);
    EXPECT_EQ(byNarrowName->GetRuntimeClass(), RUNTIME_CLASS(TestCircle));
    EXPECT_EQ(static_cast<TestCircle*>(byNarrowName.get())->radius, 7);

    std::unique_ptr<CObject> byWideName(CRuntimeClass::CreateObject(L"TestSquare"));
    ASSERT_NE(byWideName, nullptr);
    EXPECT_TRUE(byWideName->IsKindOf(RUNTIME_CLASS(TestSquare)));

    // The class library's own window class is creatable too.
    std::unique_ptr<CObject> window(CRuntimeClass::CreateObject("CWnd"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
}

TEST(RuntimeClass, RefusesUnknownAndAbstractNames)
{
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("testcircle"), nullptr);   // names are case-sensitive
    // A wide name with a non-ASCII letter matches no registered class.
    EXPECT_EQ(CRuntimeClass::CreateObject(L"T\u00e9stCircle"), nullptr);
    ASSERT_NE(CRuntimeClass::FromName("TestShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("TestShape"), nullptr);    // dynamic, not creatable
    EXPECT_EQ(CRuntimeClass::FromName(L"TestShape"), RUNTIME_CLASS(TestShape));
}

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain)
{
    TestCircle circle;
    struct Case
    {
        CRuntimeClass* kind;
        bool expected;
    } cases[] = {
        {RUNTIME_CLASS(TestCircle), true}, {RUNTIME_CLASS(TestShape), true},   {RUNTIME_CLASS(CObject), true},
        {RUNTIME_CLASS(TestSquare), false}, {RUNTIME_CLASS(CWnd), false},        {nullptr, false},
    };
    // The null class is expected to give FALSE rather than fault.
    for (const Case& c : cases)
        EXPECT_EQ(circle.IsKindOf(c.kind) != FALSE, c.expected) << (c.kind ? c.kind->m_lpszClassName : "null");

    CObject* object = &circle;
    EXPECT_EQ(DYNAMIC_DOWNCAST(TestShape, object), &circle);
    EXPECT_EQ(DYNAMIC_DOWNCAST(TestSquare, object), nullptr);
    // The argument is evaluated once: a call that makes something makes it once.
    int calls = 0;
    auto next = [&]() -> CObject* { ++calls; return &circle; };
    EXPECT_EQ(DYNAMIC_DOWNCAST(TestShape, next()), &circle);
    EXPECT_EQ(calls, 1);
    // Released with Delete, the exception's own release call, rather than delete.
    CException* exception = new CInvalidArgException;
    EXPECT_TRUE(exception->IsKindOf(RUNTIME_CLASS(CSimpleException)));
    EXPECT_FALSE(exception->IsKindOf(RUNTIME_CLASS(CUserException)));
    exception->Delete();
}
