// Routed events: the event objects (properties that hold no value), the per-element table of
// handlers, the delegates that handlers are, and the argument objects of one dispatch.
#pragma once

#include <unordered_map>
#include <vector>

#include "toolkit/markup/core/dependency_property.h"

class CQTKMarkupInputElement;
class CQTKMarkupRoutedEventArgs;

// An event is a dependency property that answers IsEvent: it takes no value index, and it is
// found by name like a property, so a markup attribute reaches it through the property lookup.
class CQTKMarkupRoutedEvent : public CQTKMarkupDependencyProperty
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupDependencyProperty)
public:
    BOOL IsEvent() const override { return TRUE; }
    // Metadata bit 1 set: the event bubbles up the logical tree; otherwise it is direct.
    BOOL IsBubbling() const { return (GetFlags() & 1) != 0; }

    // flags 0 registers a direct event (no metadata).
    static CQTKMarkupRoutedEvent* RegisterRoutedEvent(LPCWSTR name, DWORD flags, CQTKMarkupType* ownerType);

    BSTR GetNameProperty();

    DECLARE_DISPATCH_MAP()
};

// A handler. The base does nothing when invoked.
class CQTKMarkupDelegate : public CQTKMarkupObject
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupObject)
public:
    virtual void Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments);
};

// A script object as a handler: called as the object's default method with no arguments; a
// result of boolean true marks the event handled.
class CQTKMarkupDispatchDelegate : public CQTKMarkupDelegate
{
public:
    explicit CQTKMarkupDispatchDelegate(IDispatch* script);
    ~CQTKMarkupDispatchDelegate() override;

    void Invoke(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments) override;
    IDispatch* GetDispatch(BOOL addRef);
    // The script object of delegate with a reference, or null (also for other delegate kinds).
    static IDispatch* GetHandlerDispatch(CQTKMarkupDelegate* delegate);

    IDispatch* m_pScript;
};

// The handlers of one element (or of a context): per event, delegates in the order they were
// added. The table owns one reference to each delegate.
class CQTKMarkupEventHandlerTable
{
public:
    CQTKMarkupEventHandlerTable() : m_map(17) {}
    ~CQTKMarkupEventHandlerTable();
    CQTKMarkupEventHandlerTable(const CQTKMarkupEventHandlerTable&) = delete;
    CQTKMarkupEventHandlerTable& operator=(const CQTKMarkupEventHandlerTable&) = delete;

    // The caller's reference to delegate passes to the table.
    void AddHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate);
    BOOL RemoveHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate);
    // Every delegate of the arguments' event, in list order. The list is copied (each delegate
    // held) first, so a handler may add or remove handlers of the same table while it runs.
    void InvokeHandlers(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments);
    int GetHandlerCount(CQTKMarkupRoutedEvent* event) const;

private:
    std::unordered_map<CQTKMarkupRoutedEvent*, std::vector<CQTKMarkupDelegate*>> m_map;
};

class CQTKMarkupRoutedEventArgs : public CQTKMarkupObject
{
    DECLARE_MARKUP_TYPE_OF_BASE(CQTKMarkupObject)
public:
    CQTKMarkupRoutedEventArgs(CQTKMarkupRoutedEvent* event, CQTKMarkupObject* source);

    BOOL IsHandled() const { return m_bHandled; }
    void SetHandled() { m_bHandled = TRUE; }

    // Automation.
    BOOL GetHandledProperty() { return m_bHandled; }
    void SetHandledProperty(BOOL handled);
    IDispatch* GetEventProperty();
    IDispatch* GetSourceProperty();

    CQTKMarkupRoutedEvent* m_pEvent;   // not referenced
    CQTKMarkupObject* m_pSource;       // not referenced
    BOOL m_bHandled;

    DECLARE_DISPATCH_MAP()
};

class CQTKMarkupMouseEventArgs : public CQTKMarkupRoutedEventArgs
{
public:
    explicit CQTKMarkupMouseEventArgs(CQTKMarkupRoutedEvent* event) : CQTKMarkupRoutedEventArgs(event, nullptr) {}
    // The position relative to element: minus the offsets of the element and its visual ancestors.
    POINT GetPositionIn(CQTKMarkupObject* element) const;

    HWND m_hWnd = nullptr;
    int m_x = 0;
    int m_y = 0;
};

class CQTKMarkupMouseButtonEventArgs : public CQTKMarkupMouseEventArgs
{
public:
    explicit CQTKMarkupMouseButtonEventArgs(CQTKMarkupRoutedEvent* event) : CQTKMarkupMouseEventArgs(event) {}
};

// The wheel is no routed event: the context calls OnMouseWheel directly.
class CQTKMarkupMouseWheelEventArgs : public CQTKMarkupMouseEventArgs
{
public:
    CQTKMarkupMouseWheelEventArgs() : CQTKMarkupMouseEventArgs(nullptr) {}
    int m_nDelta = 0;
};

class CQTKMarkupQueryCursorEventArgs : public CQTKMarkupMouseEventArgs
{
public:
    CQTKMarkupQueryCursorEventArgs() : CQTKMarkupMouseEventArgs(nullptr) {}
    HCURSOR m_hCursor = nullptr;
};
