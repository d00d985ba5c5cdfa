// A small element class for tree tests: a framework element with children in slots that
// records its layout and render calls and the mouse operations it receives.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "markup_test_support.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"

class TestElement : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(TestElement)
public:
    ~TestElement() override;

    // Adopts child (the caller's reference passes); it is arranged in slot, or in the whole
    // arranged size when slot is empty.
    void AddChild(TestElement* child, RECT slot = RECT{0, 0, 0, 0});
    // Drops every child (their references go).
    void RemoveChildren();

    int GetVisualChildrenCount() override { return static_cast<int>(m_children.size()); }
    CQTKMarkupVisual* GetVisualChild(int index) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    // Counts the calls, then passes them on as the base does.
    void OnNotRendered(CQTKMarkupDrawingContext* dc) override;
    // As an element that must hear when the render walk passes it by (set before the first layout).
    void ActWhenNotRendered() { m_bActsWhenNotRendered = TRUE; }

    void OnMouseLeave(CQTKMarkupMouseEventArgs* a) override;
    void OnMouseEnter(CQTKMarkupMouseEventArgs* a) override;
    void OnMouseMove(CQTKMarkupMouseEventArgs* a) override;
    void OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* a) override;
    void OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* a) override;
    void OnMouseRightButtonDown(CQTKMarkupMouseButtonEventArgs* a) override;
    void OnLostMouseCapture(CQTKMarkupMouseEventArgs* a) override;
    void OnMouseWheel(CQTKMarkupMouseWheelEventArgs* a) override;

    std::wstring m_label;
    SIZE m_content = {0, 0};           // what MeasureOverride answers
    COLORREF m_fill = CLR_INVALID;     // filled over the render size when set
    std::vector<TestElement*> m_children;
    std::vector<RECT> m_slots;
    int m_measureCount = 0;
    int m_arrangeCount = 0;
    int m_renderCount = 0;
    int m_notRenderedCount = 0;
    SIZE m_lastMeasureInput = {0, 0};
    BOOL m_handleWheel = FALSE;
    std::function<void(TestElement*, CQTKMarkupMouseEventArgs*)> m_onEvent;
};

// Addresses of test elements destroyed since they were made.
std::set<const void*>& DestroyedElements();
// Every mouse operation the test elements received, as "label:event(x,y)".
std::vector<std::wstring>& EventLog();
std::string Join(const std::vector<std::wstring>& log);

// A new element for context (null: no context).
TestElement* NewElement(CQTKMarkupContext* context, LPCWSTR label, int width = 0, int height = 0);
// A delegate that runs a function.
class TestDelegate : public CQTKMarkupDelegate
{
public:
    explicit TestDelegate(std::function<void(CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*)> f) : m_f(std::move(f)) {}
    void Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments) override { m_f(sender, arguments); }
    std::function<void(CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*)> m_f;
};
// A context made for tests (register the types first).
CQTKMarkupContext* NewTestContext();
