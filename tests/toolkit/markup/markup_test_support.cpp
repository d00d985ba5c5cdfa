#include "markup_test_support.h"

#include <gtest/gtest.h>

#include "toolkit/base/application.h"

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(TestNode, CQTKMarkupObject, L"TestNode")
IMPLEMENT_MARKUP_CLASS(TestLeaf, TestNode, L"TestLeaf")
IMPLEMENT_MARKUP_CLASS(TestOther, CQTKMarkupObject, L"TestOther")

CQTKMarkupDependencyProperty* TestNode::m_pLevelProperty = nullptr;
CQTKMarkupDependencyProperty* TestNode::m_pTitleProperty = nullptr;

void TestNode::RegisterProperties()
{
    m_pLevelProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Level", CQTKMarkupInt::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(new CQTKMarkupInt(7), CQTKMarkupPropertyMetadata::Inherits));
    m_pTitleProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Title", CQTKMarkupString::GetClassType(), GetClassType());
}

namespace
{
template <class Vector>
void ReleaseChildren(Vector& children)
{
    for (CQTKMarkupObject* child : children) {
        child->SetLogicalParent(nullptr);
        child->Release();
    }
    children.clear();
}

void Record(const std::wstring& who, CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
            CQTKMarkupObject* newValue)
{
    ChangeLog().push_back({who, property ? property->m_lpszName : L"?", IntOf(oldValue), IntOf(newValue)});
}
}  // namespace

TestNode::~TestNode()
{
    ReleaseChildren(m_children);
}

void TestNode::AddChild(CQTKMarkupObject* child)
{
    child->SetLogicalParent(this);
    m_children.push_back(child);
}

void TestNode::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                      CQTKMarkupObject* newValue)
{
    CQTKMarkupObject::OnPropertyValueChanged(property, oldValue, newValue);
    Record(m_label, property, oldValue, newValue);
}

TestOther::~TestOther()
{
    ReleaseChildren(m_children);
}

void TestOther::AddChild(CQTKMarkupObject* child)
{
    child->SetLogicalParent(this);
    m_children.push_back(child);
}

void TestOther::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                       CQTKMarkupObject* newValue)
{
    Record(m_label, property, oldValue, newValue);
}

std::vector<ChangeRecord>& ChangeLog()
{
    static std::vector<ChangeRecord> log;
    return log;
}

std::string Describe(const std::vector<ChangeRecord>& log)
{
    std::string text;
    for (const ChangeRecord& r : log) {
        text += std::string(r.who.begin(), r.who.end()) + "." + std::string(r.property.begin(), r.property.end()) +
                " " + std::to_string(r.oldValue) + "->" + std::to_string(r.newValue) + "; ";
    }
    return text;
}

int IntOf(CQTKMarkupObject* value)
{
    CQTKMarkupInt* number = MarkupTypeCast<CQTKMarkupInt>(value);
    return number ? number->m_nValue : -1;
}

void EnsureMarkupToolkit()
{
    static bool started = StartApplicationServices(0) != FALSE;
    ASSERT_TRUE(started);
}

namespace
{
// Every test of this executable works on the one registry of the process: it is started before
// the first test and never retired (retirement scenarios run in child processes).
class MarkupEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EnsureMarkupToolkit();
        TestNode::RegisterTypeOnce();
        TestLeaf::RegisterTypeOnce();
        TestOther::RegisterTypeOnce();
    }
};
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new MarkupEnvironment);
}  // namespace
