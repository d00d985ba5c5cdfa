/*
 * Implements a test element that keeps its children as raw pointers with parallel slot rectangles,
 * records how often layout and rendering reach it, and logs mouse events into a shared global
 * list. Two function-local statics, EventLog and DestroyedElements, are shared by every element
 * and every test. A destructor adds the element's address to DestroyedElements so that Log can
 * spot handlers running on dead elements. NewElement removes that address again, because a new
 * allocation may reuse it.
 */
#include "element_test_support.h"

#include "toolkit/markup/core/drawing_context.h"

IMPLEMENT_MARKUP_CLASS(TestElement, CQTKMarkupFrameworkElement, nullptr)

TestElement::~TestElement()
{
    // Children are released before the address is recorded, so each child's own destructor runs
    // while this element still exists.
    RemoveChildren();
    DestroyedElements().insert(this);
}

std::set<const void*>& DestroyedElements()
{
    // Function-local static shared by all tests and never cleared here; only NewElement removes
    // entries.
    static std::set<const void*> destroyed;
    return destroyed;
}

void TestElement::AddChild(TestElement* child, RECT slot)
{
    // No AddRef: the caller's reference moves into m_children and is dropped by RemoveChildren.
    child->SetLogicalParent(this);
    m_children.push_back(child);
    m_slots.push_back(slot);
}

void TestElement::RemoveChildren()
{
    // Swapping first empties m_children and m_slots before any child is released, so code reached
    // from a child's release or parent change never walks pointers that are being freed.
    std::vector<TestElement*> children;
    children.swap(m_children);
    m_slots.clear();
    for (TestElement* child : children) {
        child->SetLogicalParent(nullptr);
        child->Release();
    }
}

CQTKMarkupVisual* TestElement::GetVisualChild(int index)
{
    // Any index outside [0, count) yields nullptr instead of reading past the vector.
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<size_t>(index)] : nullptr;
}

SIZE TestElement::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    ++m_measureCount;
    m_lastMeasureInput = SIZE{width, height};
    // Each child is offered the same available size, but the answer is always m_content and
    // ignores the children's desired sizes.
    for (TestElement* child : m_children)
        child->MeasureDesiredSize(dc, width, height);
    return m_content;
}

SIZE TestElement::ArrangeOverride(int width, int height)
{
    ++m_arrangeCount;
    for (size_t i = 0; i < m_children.size(); ++i) {
        RECT slot = m_slots[i];
        // An empty or inverted slot means the whole arranged size: with the default {0,0,0,0} and
        // an arrange of 100x50, the child gets {0,0,100,50}.
        if (::IsRectEmpty(&slot))
            slot = RECT{0, 0, width, height};
        m_children[i]->ArrangeInRect(slot);
    }
    return SIZE{width, height};
}

void TestElement::OnRender(CQTKMarkupDrawingContext* dc)
{
    ++m_renderCount;
    // With the default CLR_INVALID nothing is painted; only the render count changes.
    if (m_fill != CLR_INVALID)
        dc->FillSolidRect(RECT{0, 0, m_szRender.cx, m_szRender.cy}, m_fill);
}

void TestElement::OnNotRendered(CQTKMarkupDrawingContext* dc)
{
    ++m_notRenderedCount;
    CQTKMarkupFrameworkElement::OnNotRendered(dc);
}

namespace
{
void Log(TestElement* e, LPCWSTR what, CQTKMarkupMouseEventArgs* a)
{
    // A handler reached on an element that was already destroyed: the dispatch lost its hold.
    if (DestroyedElements().count(e)) {
        EventLog().push_back(L"!destroyed");
        return;
    }
    WCHAR text[96];
    ::_snwprintf(text, 95, L"%ls:%ls(%d,%d)", e->m_label.c_str(), what, a->m_x, a->m_y);
    text[95] = 0;
    EventLog().push_back(text);
    // The callback runs after the entry is logged, so anything it triggers appears after this
    // event in EventLog.
    if (e->m_onEvent)
        e->m_onEvent(e, a);
}
}  // namespace

void TestElement::OnMouseLeave(CQTKMarkupMouseEventArgs* a)
{
    CQTKMarkupFrameworkElement::OnMouseLeave(a);
    Log(this, L"leave", a);
}
void TestElement::OnMouseEnter(CQTKMarkupMouseEventArgs* a)
{
    CQTKMarkupFrameworkElement::OnMouseEnter(a);
    Log(this, L"enter", a);
}
void TestElement::OnMouseMove(CQTKMarkupMouseEventArgs* a)
{
    Log(this, L"move", a);
}
void TestElement::OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* a)
{
    Log(this, L"ldown", a);
}
void TestElement::OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* a)
{
    Log(this, L"lup", a);
}
void TestElement::OnMouseRightButtonDown(CQTKMarkupMouseButtonEventArgs* a)
{
    Log(this, L"rdown", a);
}
void TestElement::OnLostMouseCapture(CQTKMarkupMouseEventArgs* a)
{
    Log(this, L"lost", a);
}
void TestElement::OnMouseWheel(CQTKMarkupMouseWheelEventArgs* a)
{
    Log(this, L"wheel", a);
    // The wheel event is marked handled only when a test opts in through m_handleWheel.
    if (m_handleWheel)
        a->SetHandled();
}

std::vector<std::wstring>& EventLog()
{
    static std::vector<std::wstring> log;
    return log;
}

std::string Join(const std::vector<std::wstring>& log)
{
    std::string out;
    for (const std::wstring& s : log) {
        if (!out.empty())
            out += ' ';
        // Each wide character is narrowed by truncation, which keeps ASCII intact; {"a:move(1,2)",
        // "b:lup(3,4)"} joins to "a:move(1,2) b:lup(3,4)", and an empty log gives "".
        out += std::string(s.begin(), s.end());
    }
    return out;
}

TestElement* NewElement(CQTKMarkupContext* context, LPCWSTR label, int width, int height)
{
    TestElement* e = static_cast<TestElement*>(context ? context->CreateInstanceOf(TestElement::GetClassType())
                                                       : TestElement::CreateMarkupObject(nullptr));
    // A new element may land at a freed element's address, so that address must stop counting as
    // destroyed.
    DestroyedElements().erase(e);
    e->m_label = label;
    e->m_content = SIZE{width, height};
    return e;
}

CQTKMarkupContext* NewTestContext()
{
    // Types are registered first; the caller owns the returned context and must Release it.
    EnsureMarkupToolkit();
    return new CQTKMarkupContext();
}
