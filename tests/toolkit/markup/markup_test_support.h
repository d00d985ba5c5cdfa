// Shared pieces of the markup tests: the toolkit started once per process, small tree classes
// that follow the class pattern, and a record of property-change notifications.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/element_layout.h"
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

// ---------------------------------------------------------------------------------------------
// Markup text to trees and pixels

class CQTKMarkupBrush;
class CQTKMarkupContext;

// A framework element for trees built from markup (tag "TestBox"): fills its render area with
// "Background", lays every UI child over its whole area, and records the texts it is given
// (AllowWhiteSpaceContent is TRUE, so white-space rules can be watched).
class TestBox : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(TestBox)
public:
    ~TestBox() override;
    static void RegisterProperties();

    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    BOOL HasContentObject() override { return !m_children.empty() || !m_texts.empty(); }
    BOOL AllowWhiteSpaceContent() override { return TRUE; }
    int GetVisualChildrenCount() override { return static_cast<int>(m_children.size()); }
    CQTKMarkupVisual* GetVisualChild(int index) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                CQTKMarkupObject* newValue) override;

    CQTKMarkupBrush* GetBackground();
    // The texts and child tags given as content, in order ("<TestBox>" for a child).
    std::vector<std::wstring> m_texts;
    std::vector<CQTKMarkupUIElement*> m_children;
    // Background notifications as "old->new" colour words ("null" for none).
    std::vector<std::wstring> m_backgroundLog;

    static CQTKMarkupDependencyProperty* m_pBackgroundProperty;
};

// Registers the test classes that markup text names (TestBox); safe to call again.
void RegisterMarkupTestTypes();
// A new context for markup tests (one reference for the caller).
CQTKMarkupContext* NewMarkupTestContext();
// Parses and builds text for context (a fresh one when null) through the parser and builder
// directly; the builder's error text goes to *error. The root with one reference, or null.
CQTKMarkupObject* BuildMarkupText(CQTKMarkupContext* context, LPCWSTR text, std::wstring* error = nullptr);
// The builder's error text for text with a fresh context (empty when it built).
std::wstring MarkupBuildError(LPCWSTR text);
// ParseMarkupText for a fresh context (GDI+ back end unless gdiPlus is false), rendered over the
// whole canvas. FALSE when the text did not build.
bool RenderMarkupText(LPCWSTR text, DibCanvas& canvas, bool gdiPlus = true);
// Writes the canvas as an opaque PNG into the "artifacts" folder beside the test executable.
void SaveMarkupCanvas(const DibCanvas& canvas, const wchar_t* name);
// The colour of a brush as "#RRGGBB" ("null" for none).
std::wstring BrushWord(CQTKMarkupObject* brush);
