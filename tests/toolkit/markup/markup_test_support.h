// Shared pieces of the markup tests: the toolkit started once per process, small tree classes
// that follow the class pattern, and a record of property-change notifications.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/value_objects.h"

// A node with logical children (it holds a reference to each) and an inheriting integer
// property "Level" (default 7). Records every change notification it receives.
class TestNode : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(TestNode)
public:
    ~TestNode() override;
    static void RegisterProperties();

    void AddChild(CQTKMarkupObject* child);   // takes the caller's reference
    int GetLogicalChildrenCount() override { return static_cast<int>(m_children.size()); }
    CQTKMarkupObject* GetLogicalChild(int index) override { return m_children[static_cast<size_t>(index)]; }
    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;

    std::wstring m_label;
    std::vector<CQTKMarkupObject*> m_children;

    static CQTKMarkupDependencyProperty* m_pLevelProperty;   // inherits, CQTKMarkupInt, default 7
    static CQTKMarkupDependencyProperty* m_pTitleProperty;   // no metadata, CQTKMarkupString
};

class TestLeaf : public TestNode
{
    DECLARE_MARKUP_CLASS(TestLeaf)
};

// Not of the node's type: inherited changes pass it by without telling it.
class TestOther : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(TestOther)
public:
    ~TestOther() override;
    void AddChild(CQTKMarkupObject* child);
    int GetLogicalChildrenCount() override { return static_cast<int>(m_children.size()); }
    CQTKMarkupObject* GetLogicalChild(int index) override { return m_children[static_cast<size_t>(index)]; }
    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;

    std::wstring m_label;
    std::vector<CQTKMarkupObject*> m_children;
};

struct ChangeRecord
{
    std::wstring who;
    std::wstring property;
    int oldValue;   // -1 for null
    int newValue;
    bool operator==(const ChangeRecord& o) const
    {
        return who == o.who && property == o.property && oldValue == o.oldValue && newValue == o.newValue;
    }
};
std::vector<ChangeRecord>& ChangeLog();
std::string Describe(const std::vector<ChangeRecord>& log);

// The integer of a CQTKMarkupInt (-1 for null).
int IntOf(CQTKMarkupObject* value);
// Starts the toolkit's services (and with them the markup registry) once per process.
void EnsureMarkupToolkit();
