/*
 * Implements routed events: event objects, the delegates that handle them, each element's table of
 * handlers and the argument objects passed to one dispatch. An event is registered through the
 * dependency-property registry, and its metadata flags decide whether it bubbles. The handler
 * table keeps per-event lists of delegates and holds one reference to each. It invokes a copy of
 * the list, so handlers can change the table while they run. A script delegate calls its object's
 * default member, and a boolean true result marks the arguments handled. Automation reads the
 * arguments' Handled, Event and Source members through the dispatch map.
 */
#include "toolkit/markup/core/routed_event.h"

#include "toolkit/markup/core/input_element.h"
#include "toolkit/markup/core/value_objects.h"

// ---------------------------------------------------------------------------------------------
// Events

BEGIN_DISPATCH_MAP(CQTKMarkupRoutedEvent, CQTKMarkupDependencyProperty)
    DISP_PROPERTY_GET_ID(CQTKMarkupRoutedEvent, L"Name", 100, GetNameProperty, VT_BSTR)
END_DISPATCH_MAP()

CQTKMarkupRoutedEvent* CQTKMarkupRoutedEvent::RegisterRoutedEvent(LPCWSTR name, DWORD flags,
                                                                   CQTKMarkupType* ownerType)
{
    CQTKMarkupRoutedEvent* event = new CQTKMarkupRoutedEvent();
    // The event is registered under its name and owner type like a property, with string as its
    // value type.
    CQTKMarkupDependencyProperty::RegisterExisting(event, name, CQTKMarkupString::GetClassType(), ownerType, FALSE);
    if (flags != 0)
        event->m_pMetadata = new CQTKMarkupPropertyMetadata(nullptr, flags);
    return event;
}

BSTR CQTKMarkupRoutedEvent::GetNameProperty()
{
    // A new BSTR copy of the name; as with any BSTR property getter, the caller frees it.
    return ::SysAllocString(m_lpszName);
}

// ---------------------------------------------------------------------------------------------
// Delegates

void CQTKMarkupDelegate::Invoke(CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*)
{
}

CQTKMarkupDispatchDelegate::CQTKMarkupDispatchDelegate(IDispatch* script)
{
    // The delegate holds its own reference to the script object, released in the destructor.
    m_pScript = script;
    if (m_pScript)
        m_pScript->AddRef();
}

CQTKMarkupDispatchDelegate::~CQTKMarkupDispatchDelegate()
{
    if (m_pScript)
        m_pScript->Release();
}

void CQTKMarkupDispatchDelegate::Invoke(CQTKMarkupObject*, CQTKMarkupRoutedEventArgs* arguments)
{
    if (!m_pScript)
        return;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    ::VariantInit(&result);
    // Dispatch id 0 is the default member; it is called as a method with no arguments.
    const HRESULT hr = m_pScript->Invoke(0, IID_NULL, 0x0800, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
    // A failed call or any result other than boolean true leaves the Handled flag as it was.
    if (SUCCEEDED(hr) && result.vt == VT_BOOL && result.boolVal == VARIANT_TRUE && arguments)
        arguments->SetHandled();
    ::VariantClear(&result);
}

IDispatch* CQTKMarkupDispatchDelegate::GetDispatch(BOOL addRef)
{
    // With addRef TRUE the caller receives a reference it must release; with FALSE the pointer is
    // only borrowed.
    if (addRef && m_pScript)
        m_pScript->AddRef();
    return m_pScript;
}

IDispatch* CQTKMarkupDispatchDelegate::GetHandlerDispatch(CQTKMarkupDelegate* delegate)
{
    CQTKMarkupDispatchDelegate* script = dynamic_cast<CQTKMarkupDispatchDelegate*>(delegate);
    return script ? script->GetDispatch(TRUE) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Handler tables

CQTKMarkupEventHandlerTable::~CQTKMarkupEventHandlerTable()
{
    for (auto& entry : m_map) {
        // One Release per entry: a delegate added twice is released twice.
        for (CQTKMarkupDelegate* delegate : entry.second)
            delegate->Release();
    }
}

void CQTKMarkupEventHandlerTable::AddHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate)
{
    if (!delegate)
        return;
    // Duplicates are not checked, so a delegate added twice is invoked twice per dispatch; a new
    // event gets an empty list.
    m_map[event].push_back(delegate);
}

BOOL CQTKMarkupEventHandlerTable::RemoveHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate)
{
    auto found = m_map.find(event);
    if (found == m_map.end())
        return FALSE;
    std::vector<CQTKMarkupDelegate*>& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == delegate) {
            // Only the first matching entry is removed. An emptied list stays in the map and
            // simply counts as 0.
            list.erase(it);
            delegate->Release();
            return TRUE;
        }
    }
    return FALSE;
}

void CQTKMarkupEventHandlerTable::InvokeHandlers(CQTKMarkupObject* sender, CQTKMarkupRoutedEventArgs* arguments)
{
    if (!arguments)
        return;
    auto found = m_map.find(arguments->m_pEvent);
    if (found == m_map.end() || found->second.empty())
        return;
    // Handlers added during this dispatch do not run until the next one. Handlers removed during
    // it still run, kept alive by the extra reference.
    std::vector<CQTKMarkupDelegate*> snapshot = found->second;
    for (CQTKMarkupDelegate* delegate : snapshot)
        delegate->AddRef();
    struct Releaser
    {
        std::vector<CQTKMarkupDelegate*>& list;
        // The destructor releases the snapshot's references even if a handler throws.
        ~Releaser()
        {
            for (CQTKMarkupDelegate* delegate : list)
                delegate->Release();
        }
    } releaser{snapshot};
    // Every delegate runs, including those after one that marked the event handled.
    for (CQTKMarkupDelegate* delegate : snapshot)
        delegate->Invoke(sender, arguments);
}

int CQTKMarkupEventHandlerTable::GetHandlerCount(CQTKMarkupRoutedEvent* event) const
{
    auto found = m_map.find(event);
    return found == m_map.end() ? 0 : static_cast<int>(found->second.size());
}

// ---------------------------------------------------------------------------------------------
// Arguments

BEGIN_DISPATCH_MAP(CQTKMarkupRoutedEventArgs, CCmdTarget)
    DISP_PROPERTY_EX_ID(CQTKMarkupRoutedEventArgs, L"Handled", 100, GetHandledProperty, SetHandledProperty, VT_BOOL)
    DISP_PROPERTY_GET_ID(CQTKMarkupRoutedEventArgs, L"Event", 101, GetEventProperty, VT_DISPATCH)
    DISP_PROPERTY_GET_ID(CQTKMarkupRoutedEventArgs, L"Source", 102, GetSourceProperty, VT_DISPATCH)
END_DISPATCH_MAP()

CQTKMarkupRoutedEventArgs::CQTKMarkupRoutedEventArgs(CQTKMarkupRoutedEvent* event, CQTKMarkupObject* source)
{
    m_pEvent = event;
    m_pSource = source;
    m_bHandled = FALSE;
}

void CQTKMarkupRoutedEventArgs::SetHandledProperty(BOOL handled)
{
    // A handler can mark the event handled but never take that back from an earlier one.
    if (handled)
        m_bHandled = TRUE;
}

IDispatch* CQTKMarkupRoutedEventArgs::GetEventProperty()
{
    return m_pEvent ? m_pEvent->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CQTKMarkupRoutedEventArgs::GetSourceProperty()
{
    return m_pSource ? m_pSource->GetIDispatch(TRUE) : nullptr;
}

POINT CQTKMarkupMouseEventArgs::GetPositionIn(CQTKMarkupObject* element) const
{
    POINT p = {m_x, m_y};
    // Walks logical parents and subtracts only the offsets of visuals. With m_x = 100, the
    // element's offset at 10 and its parent's at 30, the result is x = 60.
    for (CQTKMarkupObject* o = element; o; o = o->GetLogicalParent()) {
        if (CQTKMarkupVisual* visual = MarkupTypeCast<CQTKMarkupVisual>(o)) {
            p.x -= visual->m_ptVisualOffset.x;
            p.y -= visual->m_ptVisualOffset.y;
        }
    }
    return p;
}
