/*
 * Implements the input element and visual layers of the markup tree. Input elements register
 * static dependency properties and routed mouse events, and resolve a property in the order local
 * value, trigger value, explicit style, type default style. Routed events climb logical parents
 * until handled, then reach the markup context. Script access goes through a dispatch map whose
 * thunks use one slot index (0–7) for both the event object and its script handler. Visuals
 * hit-test in their own coordinates and keep bounds that include their children. Above a
 * child-count threshold they also keep prefix/suffix extent tables, so the children meeting a clip
 * are found by binary search.
 */
#include "toolkit/markup/core/input_element.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/dispatch_exception.h"
#include "platform/ole_exception.h"
#include "toolkit/markup/core/keyboard_navigation.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_resources.h"
#include "toolkit/markup/core/markup_style.h"
#include "toolkit/markup/core/transformation_matrix.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// A change of an element's cursor shows at once when the element is under the mouse.
void OnCursorChanged(CQTKMarkupObject* object, CQTKMarkupPropertyChangedEventArgs*)
{
    // An element not yet attached to a context has none, and the change is then ignored.
    if (CQTKMarkupContext* context = object->GetMarkupContext())
        context->HandleSetCursor();
}

// Adapts ConvertCursor to the converter signature the property metadata expects.
CQTKMarkupObject* ConvertCursorValue(CQTKMarkupBuilder* builder, CQTKMarkupObject* value,
                                     CQTKMarkupDependencyProperty* property)
{
    return ConvertCursor(builder, value, property);
}

// Custom automation thunks for the members that carry VARIANTs.
HRESULT ToolTipThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);
// Slot indexes both GetSlotEvent and m_pScriptHandlers, so one instantiation serves one event.
template <int Slot>
HRESULT ScriptHandlerThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);
template <int Slot>
HRESULT EventObjectThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);
HRESULT BoundingRectThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupInputElement

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupInputElement, CQTKMarkupObject, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pCursorProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pIsMouseOverProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pResourcesProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pStyleProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pIsKeyboardFocusedProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pIsFocusableProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupInputElement::m_pToolTipProperty = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseLeaveEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseEnterEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseLeftButtonUpEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseRightButtonUpEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseRightButtonDownEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pMouseMoveEvent = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupInputElement::m_pLostMouseCaptureEvent = nullptr;

// Handler IDs 1004–1011 mirror the event-object IDs 104–111 plus 900, and both sets pass the same
// slot 0–7 to their thunk.
BEGIN_DISPATCH_MAP(CQTKMarkupInputElement, CQTKMarkupObject)
    DISP_PROPERTY_EX_ID(CQTKMarkupInputElement, L"Cursor", 100, GetCursorProperty, SetCursorProperty, VT_I4)
    {L"ToolTip", 101, &ToolTipThunk},
    DISP_PROPERTY_GET_ID(CQTKMarkupInputElement, L"IsMouseOver", 102, GetIsMouseOverProperty, VT_BOOL)
    {L"MouseLeaveEvent", 104, &EventObjectThunk<0>},
    {L"MouseEnterEvent", 105, &EventObjectThunk<1>},
    {L"MouseLeftButtonUpEvent", 106, &EventObjectThunk<2>},
    {L"MouseLeftButtonDownEvent", 107, &EventObjectThunk<3>},
    {L"MouseRightButtonUpEvent", 108, &EventObjectThunk<4>},
    {L"MouseRightButtonDownEvent", 109, &EventObjectThunk<5>},
    {L"MouseMoveEvent", 110, &EventObjectThunk<6>},
    {L"LostMouseCaptureEvent", 111, &EventObjectThunk<7>},
    DISP_FUNCTION_ID(CQTKMarkupInputElement, L"FindName", 112, FindNameMethod)
    DISP_PROPERTY_EX_ID(CQTKMarkupInputElement, L"Name", 113, GetNameProperty, SetNameProperty, VT_BSTR)
    DISP_FUNCTION_ID(CQTKMarkupInputElement, L"CaptureMouse", 114, CaptureMouseMethod)
    DISP_FUNCTION_ID(CQTKMarkupInputElement, L"ReleaseMouseCapture", 115, ReleaseMouseCaptureMethod)
    {L"MouseLeave", 1004, &ScriptHandlerThunk<0>},
    {L"MouseEnter", 1005, &ScriptHandlerThunk<1>},
    {L"MouseLeftButtonUp", 1006, &ScriptHandlerThunk<2>},
    {L"MouseLeftButtonDown", 1007, &ScriptHandlerThunk<3>},
    {L"MouseRightButtonUp", 1008, &ScriptHandlerThunk<4>},
    {L"MouseRightButtonDown", 1009, &ScriptHandlerThunk<5>},
    {L"MouseMove", 1010, &ScriptHandlerThunk<6>},
    {L"LostMouseCapture", 1011, &ScriptHandlerThunk<7>},
END_DISPATCH_MAP()

void CQTKMarkupInputElement::RegisterProperties()
{
    // Fills the static property and event pointers; every getter, setter and thunk below reads
    // them, so this must run before any element is used.
    CQTKMarkupType* self = GetClassType();
    // No default value: an unset cursor reads as null, so GetCursorProperty answers 0 and
    // OnQueryCursor leaves the query unhandled.
    m_pCursorProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Cursor", CQTKMarkupInt::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(nullptr, &ConvertCursorValue, &OnCursorChanged, 0));
    m_pIsMouseOverProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsMouseOver", CQTKMarkupBool::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(CQTKMarkupBool::CreateFalse(), 0));
    // The style's own "Resources": an element's resources and a style's are one slot, so the
    // lookup and Style.Resources read the same value.
    CQTKMarkupStyle::RegisterTypeOnce();
    // Shares the style's already registered Resources property, which the preceding
    // RegisterTypeOnce guarantees exists.
    m_pResourcesProperty = CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupStyle::m_pResourcesProperty, self);
    m_pStyleProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Style", CQTKMarkupStyle::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(nullptr, &OnMarkupStyleChanged, 0));
    // AffectsRender makes a focus change redraw the element.
    m_pIsKeyboardFocusedProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsKeyboardFocused", CQTKMarkupBool::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(CQTKMarkupBool::CreateFalse(), CQTKMarkupPropertyMetadata::AffectsRender));
    m_pIsFocusableProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsFocusable", CQTKMarkupBool::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(CQTKMarkupBool::CreateFalse(), 0));
    // Typed as any object, so a tooltip may be a plain string or an element; ToolTipThunk handles
    // both.
    m_pToolTipProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"ToolTip", CQTKMarkupObject::GetClassType(), self);

    // Registration order here must match the slot order in GetSlotEvent and the dispatch map.
    m_pMouseLeaveEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseLeave", 0, self);
    m_pMouseEnterEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseEnter", 0, self);
    m_pMouseLeftButtonUpEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseLeftButtonUp", 0, self);
    m_pMouseLeftButtonDownEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseLeftButtonDown", 0, self);
    m_pMouseRightButtonUpEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseRightButtonUp", 0, self);
    m_pMouseRightButtonDownEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseRightButtonDown", 0, self);
    m_pMouseMoveEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"MouseMove", 0, self);
    m_pLostMouseCaptureEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"LostMouseCapture", 0, self);
}

CQTKMarkupRoutedEvent* CQTKMarkupInputElement::GetSlotEvent(int slot)
{
    // Built from the statics on each call, so it reflects whatever RegisterProperties stored.
    CQTKMarkupRoutedEvent* const events[SlotCount] = {
        m_pMouseLeaveEvent,          m_pMouseEnterEvent,         m_pMouseLeftButtonUpEvent,
        m_pMouseLeftButtonDownEvent, m_pMouseRightButtonUpEvent, m_pMouseRightButtonDownEvent,
        m_pMouseMoveEvent,           m_pLostMouseCaptureEvent};
    // Any slot outside 0..SlotCount-1 yields null rather than reading past the array.
    return slot >= 0 && slot < SlotCount ? events[slot] : nullptr;
}

CQTKMarkupInputElement::~CQTKMarkupInputElement()
{
    delete m_pHandlers;
    m_pHandlers = nullptr;
    if (m_pActiveTriggers) {
        m_pActiveTriggers->Release();
        m_pActiveTriggers = nullptr;
    }
    if (m_pTriggerValues) {
        m_pTriggerValues->Release();
        m_pTriggerValues = nullptr;
    }
    // Each non-null slot holds one reference of its own, released here.
    for (CQTKMarkupDispatchDelegate*& slot : m_pScriptHandlers) {
        if (slot) {
            slot->Release();
            slot = nullptr;
        }
    }
}

// Precedence: a local value wins; then a trigger value; then the explicit style; then the type's
// default style; otherwise null. Example: with no local value but an active trigger and a style
// both setting it, the trigger's value is returned.
CQTKMarkupObject* CQTKMarkupInputElement::GetValueCore(CQTKMarkupDependencyProperty* property)
{
    if (CQTKMarkupObject* local = CQTKMarkupObject::GetValueCore(property))
        return local;
    if (m_pTriggerValues) {
        if (CQTKMarkupObject* triggered = m_pTriggerValues->Get(property))
            return triggered;
    }
    if (m_pStyle) {
        if (CQTKMarkupObject* styled = static_cast<CQTKMarkupStyle*>(m_pStyle)->GetStyleValue(property))
            return styled;
    }
    // Most types have no default style: the type test is asked only when there is one (a cast
    // looks its class's type up even for null).
    if (CQTKMarkupType* type = GetType()) {
        if (CQTKMarkupObject* style = type->GetDefaultStyle()) {
            if (CQTKMarkupStyle* defaultStyle = MarkupTypeCast<CQTKMarkupStyle>(style))
                return defaultStyle->GetStyleValue(property);
        }
    }
    return nullptr;
}

// Event properties take the name of a delegate registered with the context; all other properties
// go to the base setter unchanged.
void CQTKMarkupInputElement::SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                               CQTKMarkupObject* value)
{
    if (!property || !property->IsEvent()) {
        CQTKMarkupObject::SetPropertyObject(builder, property, value);
        return;
    }
    CQTKMarkupContext* context = GetMarkupContext();
    if (!context)
        ThrowMarkupBuilderException(L"Markup Context is NULL");
    CQTKMarkupString* name = MarkupTypeCast<CQTKMarkupString>(value);
    // A value that is not a string is looked up under the empty name and so fails with the same
    // "not found" error.
    CQTKMarkupDelegate* delegate = context->GetDelegate(name ? name->GetText() : L"");
    if (!delegate)
        ThrowMarkupBuilderException(FormatMarkupMessage1(L"'%ls' delegate not found", name ? name->GetText() : L""));
    // The handler table keeps the delegate, so it receives its own reference here.
    delegate->AddRef();
    AddHandler(static_cast<CQTKMarkupRoutedEvent*>(property), delegate);
}

void CQTKMarkupInputElement::OnMouseLeave(CQTKMarkupMouseEventArgs*)
{
    // Only a locally stored true value is removed; clearing it lets IsMouseOver fall back through
    // triggers and styles to its default false.
    if (m_pProperties && m_pProperties->HasSlot(m_pIsMouseOverProperty) && m_pProperties->Get(m_pIsMouseOverProperty))
        SetPropertyValue(m_pIsMouseOverProperty, nullptr);
}

void CQTKMarkupInputElement::OnMouseEnter(CQTKMarkupMouseEventArgs*)
{
    SetPropertyValue(m_pIsMouseOverProperty, CQTKMarkupBool::CreateTrue());
}

void CQTKMarkupInputElement::OnMouseMove(CQTKMarkupMouseEventArgs*)
{
}

void CQTKMarkupInputElement::OnQueryCursor(CQTKMarkupQueryCursorEventArgs* arguments)
{
    // The value is a system cursor ID loaded with a null instance; 0 still marks the query
    // handled, with a null cursor.
    CQTKMarkupInt* cursor = MarkupTypeCast<CQTKMarkupInt>(GetPropertyValue(m_pCursorProperty));
    if (!cursor)
        return;
    arguments->SetHandled();
    arguments->m_hCursor =
        cursor->m_nValue ? ::LoadCursorW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(cursor->m_nValue))) : nullptr;
}

void CQTKMarkupInputElement::OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs*)
{
}
void CQTKMarkupInputElement::OnMouseRightButtonUp(CQTKMarkupMouseButtonEventArgs*)
{
}
void CQTKMarkupInputElement::OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs*)
{
}
void CQTKMarkupInputElement::OnMouseRightButtonDown(CQTKMarkupMouseButtonEventArgs*)
{
}
void CQTKMarkupInputElement::OnLostMouseCapture(CQTKMarkupMouseEventArgs*)
{
}
void CQTKMarkupInputElement::OnMouseWheel(CQTKMarkupMouseWheelEventArgs*)
{
}

// The base element covers no area; visuals supply the real test.
CQTKMarkupInputElement* CQTKMarkupInputElement::InputHitTest(int, int)
{
    return nullptr;
}

// Children are styled before their parent, depth first, with one resource memo per parent shared
// by all its children.
void ApplyImplicitStyles(CQTKMarkupObject* object)
{
    if (!object)
        return;
    const int count = object->GetLogicalChildrenCount();
    if (count > 0) {
        // The children of object look their styles up from object on: the answers are kept for
        // all of them. The memo of object's own parent is back for object's own style.
        CQTKMarkupResourceMemo memo(object);
        // The previous memo is returned so it can be restored; the Restore guard puts it back even
        // if a child's styling throws.
        CQTKMarkupResourceMemo* outer = SetParentResourceMemo(&memo);
        struct Restore
        {
            CQTKMarkupResourceMemo* outer;
            ~Restore() { SetParentResourceMemo(outer); }
        } restore = {outer};
        for (int i = 0; i < count; ++i)
            ApplyImplicitStyles(object->GetLogicalChild(i));
        // Restored before the element's own UpdateStyle, because that lookup starts at the
        // element's parent, whose memo is the outer one.
        SetParentResourceMemo(outer);
        if (CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(object))
            input->UpdateStyle();
        return;
    }
    if (CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(object))
        input->UpdateStyle();
}

// Non-bubbling events run only the element's own handlers and never reach the context. Bubbling
// events climb logical parents, skipping non-input objects, and stop once a handler marks them
// handled.
void CQTKMarkupInputElement::RaiseRoutedEvent(CQTKMarkupObject* element, CQTKMarkupRoutedEventArgs* arguments)
{
    if (!element || !arguments || !arguments->m_pEvent)
        return;
    CQTKMarkupRoutedEvent* event = arguments->m_pEvent;
    if (!event->IsBubbling()) {
        if (CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(element)) {
            if (input->m_pHandlers)
                input->m_pHandlers->InvokeHandlers(input, arguments);
        }
        return;
    }
    for (CQTKMarkupObject* o = element; o; o = o->GetLogicalParent()) {
        CQTKMarkupInputElement* input = MarkupTypeCast<CQTKMarkupInputElement>(o);
        if (!input)
            continue;
        if (input->m_pHandlers)
            input->m_pHandlers->InvokeHandlers(input, arguments);
        if (arguments->IsHandled())
            return;
    }
    // Reached only when no handler along the chain marked the event handled.
    if (CQTKMarkupContext* context = element->GetMarkupContext())
        context->OnRoutedEvent(element, arguments);
}

void CQTKMarkupInputElement::CaptureMouse()
{
    if (CQTKMarkupContext* context = GetMarkupContext())
        context->CaptureMouse(this);
}

void CQTKMarkupInputElement::ReleaseMouseCapture()
{
    if (CQTKMarkupContext* context = GetMarkupContext())
        context->ReleaseMouseCapture();
}

void CQTKMarkupInputElement::SetKeyboardFocus()
{
    CQTKMarkupContext* context = GetMarkupContext();
    // Does nothing without a context or keyboard navigation.
    if (context && context->GetKeyboardNavigation())
        context->GetKeyboardNavigation()->Focus(this);
}

BOOL CQTKMarkupInputElement::IsMouseOver()
{
    CQTKMarkupBool* value = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pIsMouseOverProperty));
    return value ? value->m_bValue : FALSE;
}

CQTKMarkupObject* CQTKMarkupInputElement::GetToolTip()
{
    return GetPropertyValue(m_pToolTipProperty);
}

// A null delegate is ignored; the table is created on the first handler.
void CQTKMarkupInputElement::AddHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate)
{
    if (!delegate)
        return;
    if (!m_pHandlers)
        m_pHandlers = new CQTKMarkupEventHandlerTable();
    m_pHandlers->AddHandler(event, delegate);
}

BOOL CQTKMarkupInputElement::RemoveHandler(CQTKMarkupRoutedEvent* event, CQTKMarkupDelegate* delegate)
{
    return m_pHandlers ? m_pHandlers->RemoveHandler(event, delegate) : FALSE;
}

// An existing script handler in the slot is unhooked and released before the new one goes in; a
// null script just clears the slot.
void CQTKMarkupInputElement::SetEventDispatchHandler(int slot, CQTKMarkupRoutedEvent* event, IDispatch* script)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    if (CQTKMarkupDispatchDelegate* old = m_pScriptHandlers[slot]) {
        m_pScriptHandlers[slot] = nullptr;
        RemoveHandler(event, old);
        old->Release();
    }
    if (!script)
        return;
    CQTKMarkupDispatchDelegate* delegate = new CQTKMarkupDispatchDelegate(script);
    m_pScriptHandlers[slot] = delegate;   // the slot's reference (the creator's)
    delegate->AddRef();                   // the table's
    AddHandler(event, delegate);
}

void CQTKMarkupInputElement::PutEventHandler(int slot, CQTKMarkupRoutedEvent* event, const VARIANT& value)
{
    // Assigning empty or null from script removes the handler.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        SetEventDispatchHandler(slot, event, nullptr);
        return;
    }
    VARIANT converted;
    ::VariantInit(&converted);
    // Any VARIANT convertible to IDispatch is accepted; a failed conversion is raised to the
    // caller as an OLE exception with its HRESULT.
    const HRESULT hr = ::VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_DISPATCH);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    SetEventDispatchHandler(slot, event, converted.pdispVal);
    ::VariantClear(&converted);
}

// An unset or non-integer cursor reads as 0.
long CQTKMarkupInputElement::GetCursorProperty()
{
    CQTKMarkupInt* value = MarkupTypeCast<CQTKMarkupInt>(GetPropertyValue(m_pCursorProperty));
    return value ? value->m_nValue : 0;
}

void CQTKMarkupInputElement::SetCursorProperty(long cursor)
{
    SetPropertyValue(m_pCursorProperty, new CQTKMarkupInt(static_cast<int>(cursor)));
}

// Answers null when no element has that name.
IDispatch* CQTKMarkupInputElement::FindNameMethod(LPCWSTR name)
{
    CQTKMarkupObject* found = FindByName(name);
    return found ? found->GetIDispatch(TRUE) : nullptr;
}

// The caller owns and frees the BSTR; an unnamed element gives null.
BSTR CQTKMarkupInputElement::GetNameProperty()
{
    LPCWSTR name = GetName();
    return name ? ::SysAllocString(name) : nullptr;
}

void CQTKMarkupInputElement::SetNameProperty(LPCWSTR name)
{
    SetPropertyValue(m_pNameProperty, CQTKMarkupString::CreateValue(name));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupVisual

IMPLEMENT_MARKUP_CLASS(CQTKMarkupVisual, CQTKMarkupInputElement, nullptr)

BEGIN_DISPATCH_MAP(CQTKMarkupVisual, CQTKMarkupInputElement)
    DISP_PROPERTY_GET_ID(CQTKMarkupVisual, L"VisualParent", 200, GetVisualParentProperty, VT_DISPATCH)
    {L"GetBoundingRect", 201, &BoundingRectThunk},
    DISP_PROPERTY_GET_ID(CQTKMarkupVisual, L"ActualWidth", 202, GetActualWidth, VT_I4)
    DISP_PROPERTY_GET_ID(CQTKMarkupVisual, L"ActualHeight", 203, GetActualHeight, VT_I4)
END_DISPATCH_MAP()

CQTKMarkupVisual* MarkupVisualParent(CQTKMarkupObject* object)
{
    // Starts from the parent, not the object, and skips logical ancestors that are not visuals.
    for (CQTKMarkupObject* o = object ? object->GetLogicalParent() : nullptr; o; o = o->GetLogicalParent()) {
        if (CQTKMarkupVisual* visual = MarkupTypeCast<CQTKMarkupVisual>(o))
            return visual;
    }
    return nullptr;
}

namespace
{
// Fewer children are cheaper to visit than to index.
const int kChildSpanThreshold = 16;
}  // namespace

CQTKMarkupVisual::~CQTKMarkupVisual()
{
    delete m_pRenderMatrix;
    m_pRenderMatrix = nullptr;
    delete m_pChildSpans;
    m_pChildSpans = nullptr;
}

// A visual's logical children are its visual children.
CQTKMarkupObject* CQTKMarkupVisual::GetLogicalChild(int index)
{
    return GetVisualChild(index);
}

// The base visual has no children; containers override both count and accessor.
int CQTKMarkupVisual::GetVisualChildrenCount()
{
    return 0;
}

CQTKMarkupVisual* CQTKMarkupVisual::GetVisualChild(int)
{
    return nullptr;
}

BOOL CQTKMarkupVisual::GetLayoutClip(RECT*)
{
    return FALSE;
}

// The base pushes nothing, so its state is the default and the matching pop does nothing.
CQTKMarkupVisual::RenderTransformState CQTKMarkupVisual::PushRenderTransform(CQTKMarkupDrawingContext*)
{
    return RenderTransformState();
}

void CQTKMarkupVisual::PopRenderTransform(CQTKMarkupDrawingContext*, const RenderTransformState&)
{
}

void CQTKMarkupVisual::OnRender(CQTKMarkupDrawingContext*)
{
}

void CQTKMarkupVisual::OnRenderFocusVisual(CQTKMarkupDrawingContext*)
{
}

// A point that reaches this call lies in the visual's own area, so the visual itself is the hit.
CQTKMarkupInputElement* CQTKMarkupVisual::InputHitTestCore(int, int)
{
    return this;
}

// Passes the notice down to every visual child, recursively.
void CQTKMarkupVisual::OnNotRendered(CQTKMarkupDrawingContext* dc)
{
    const int count = GetVisualChildrenCount();
    for (int i = 0; i < count; ++i) {
        if (CQTKMarkupVisual* child = GetVisualChild(i))
            child->OnNotRendered(dc);
    }
}

double CQTKMarkupVisual::GetOpacity()
{
    return 1.0;
}

// The base visual counts as invisible, so its InputHitTest answers null unless a subclass
// overrides this.
BOOL CQTKMarkupVisual::IsVisible()
{
    return FALSE;
}

static BOOL RectIsAllZero(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// x and y are in the parent's space. Example: point (50,30) with visual offset (10,10) becomes
// local (40,20). A nonempty layout clip replaces the bounds test. Children are tried last to
// first, so a later child wins where children overlap.
CQTKMarkupInputElement* CQTKMarkupVisual::InputHitTest(int x, int y)
{
    if (RectIsAllZero(m_rcBounds) || (m_szRender.cx == 0 && m_szRender.cy == 0) || !IsVisible())
        return nullptr;
    const POINT local = {x - m_ptVisualOffset.x, y - m_ptVisualOffset.y};
    RECT clip = {};
    if (GetLayoutClip(&clip) && !RectIsAllZero(clip)) {
        if (!::PtInRect(&clip, local))
            return nullptr;
    } else if (!HitTestRect(m_rcBounds, local)) {
        return nullptr;
    }
    for (int i = GetVisualChildrenCount() - 1; i >= 0; --i) {
        CQTKMarkupVisual* child = GetVisualChild(i);
        if (!child)
            continue;
        if (CQTKMarkupInputElement* hit = child->InputHitTest(local.x, local.y))
            return hit;
    }
    // Children may extend past the visual; only the visual's own render size counts as its own
    // area.
    const RECT own = {0, 0, m_szRender.cx, m_szRender.cy};
    if (HitTestRect(own, local))
        return InputHitTestCore(local.x, local.y);
    return nullptr;
}

// With an accumulated transform the matrix decides, using the offset to the root; the matrix is a
// clone owned here and deleted after the test.
BOOL CQTKMarkupVisual::HitTestRect(const RECT& rect, POINT point)
{
    if (CQTKMarkupTransformationMatrix* matrix = GetAccumulatedTransform()) {
        const BOOL hit = matrix->HitTest(rect, GetOffsetToRoot(), point);
        delete matrix;
        return hit;
    }
    // Half-open: a point on the right or bottom edge misses.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Sum of this visual's offset and those of all visual ancestors.
POINT CQTKMarkupVisual::GetOffsetToRoot()
{
    POINT offset = m_ptVisualOffset;
    for (CQTKMarkupVisual* v = MarkupVisualParent(this); v; v = MarkupVisualParent(v)) {
        offset.x += v->m_ptVisualOffset.x;
        offset.y += v->m_ptVisualOffset.y;
    }
    return offset;
}

// Returns a caller-owned clone of the nearest render matrix on the visual chain, translated by the
// offset of each visual below it; null when no visual up the chain has one.
CQTKMarkupTransformationMatrix* CQTKMarkupVisual::GetAccumulatedTransform()
{
    if (m_pRenderMatrix)
        return m_pRenderMatrix->Clone();
    CQTKMarkupVisual* parent = MarkupVisualParent(this);
    if (!parent)
        return nullptr;
    CQTKMarkupTransformationMatrix* matrix = parent->GetAccumulatedTransform();
    if (matrix)
        matrix->Translate(m_ptVisualOffset);
    return matrix;
}

void CQTKMarkupVisual::SetRenderMatrix(CQTKMarkupTransformationMatrix* matrix)
{
    // Setting the same pointer again must not delete the matrix still in use.
    if (m_pRenderMatrix == matrix)
        return;
    delete m_pRenderMatrix;
    m_pRenderMatrix = matrix;
}

// Bounds are the own render size unioned with each child's bounds moved by its offset. Example:
// render 100x50 and a child with bounds (0,0,20,20) at offset (90,40) give (0,0,110,60).
void CQTKMarkupVisual::UpdateBounds()
{
    m_rcBounds = RECT{0, 0, m_szRender.cx, m_szRender.cy};
    BOOL acting = m_bActsWhenNotRendered;
    const int count = GetVisualChildrenCount();
    for (int i = 0; i < count; ++i) {
        CQTKMarkupVisual* child = GetVisualChild(i);
        if (!child)
            continue;
        // Nothing below a child with current spans was arranged since its last update: its
        // bounds stand as they are.
        if (!child->m_bChildSpansValid)
            child->UpdateBounds();
        // The subtree acts when not rendered if this visual or any child's subtree does.
        acting = acting || child->m_bSubtreeActsWhenNotRendered;
        RECT moved = child->m_rcBounds;
        ::OffsetRect(&moved, child->m_ptVisualOffset.x, child->m_ptVisualOffset.y);
        RECT united;
        ::UnionRect(&united, &m_rcBounds, &moved);
        m_rcBounds = united;
    }
    m_bSubtreeActsWhenNotRendered = acting;
    if (count >= kChildSpanThreshold) {
        BuildChildSpans(count);
    } else {
        delete m_pChildSpans;
        m_pChildSpans = nullptr;
    }
    // Marks this subtree current, which lets the parent's next update skip it.
    m_bChildSpansValid = TRUE;
}

// reachX[i] is the greatest right edge among children 0..i and startX[i] the least left edge among
// children i..n-1 (likewise Y), so both tables never decrease. Empty and null children leave the
// running values unchanged.
void CQTKMarkupVisual::BuildChildSpans(int count)
{
    if (!m_pChildSpans)
        m_pChildSpans = new CChildSpans();
    CChildSpans& spans = *m_pChildSpans;
    const size_t n = static_cast<size_t>(count);
    spans.count = count;
    spans.reachX.assign(n, 0);
    spans.reachY.assign(n, 0);
    spans.startX.assign(n, 0);
    spans.startY.assign(n, 0);
    spans.acting.clear();
    std::vector<RECT> placed(n, RECT{0, 0, 0, 0});
    for (int i = 0; i < count; ++i) {
        CQTKMarkupVisual* child = GetVisualChild(i);
        if (!child)
            continue;
        if (child->m_bSubtreeActsWhenNotRendered)
            spans.acting.push_back(i);
        placed[static_cast<size_t>(i)] = child->m_rcBounds;
        ::OffsetRect(&placed[static_cast<size_t>(i)], child->m_ptVisualOffset.x, child->m_ptVisualOffset.y);
    }
    // Stays INT_MIN until the first nonempty child, so leading empty children never count as
    // reaching a clip.
    int reachX = INT_MIN, reachY = INT_MIN;
    for (size_t i = 0; i < n; ++i) {
        const RECT& r = placed[i];
        if (!::IsRectEmpty(&r)) {
            reachX = r.right > reachX ? r.right : reachX;
            reachY = r.bottom > reachY ? r.bottom : reachY;
        }
        spans.reachX[i] = reachX;
        spans.reachY[i] = reachY;
    }
    int startX = INT_MAX, startY = INT_MAX;
    for (size_t i = n; i-- > 0;) {
        const RECT& r = placed[i];
        if (!::IsRectEmpty(&r)) {
            startX = r.left < startX ? r.left : startX;
            startY = r.top < startY ? r.top : startY;
        }
        spans.startX[i] = startX;
        spans.startY[i] = startY;
    }
}

// Without current spans matching count, the answer is the whole range [0, count).
void CQTKMarkupVisual::FindChildrenInClip(const RECT& clip, int count, int* first, int* last) const
{
    *first = 0;
    *last = count;
    if (!m_bChildSpansValid || !m_pChildSpans || m_pChildSpans->count != count)
        return;
    const CChildSpans& spans = *m_pChildSpans;
    // A child meets the clip only where its reach passes the clip's near edge and its start lies
    // before the far edge; both sequences are monotonic, so each bound is one binary search.
    const auto firstY = std::upper_bound(spans.reachY.begin(), spans.reachY.end(), static_cast<int>(clip.top));
    const auto firstX = std::upper_bound(spans.reachX.begin(), spans.reachX.end(), static_cast<int>(clip.left));
    const auto endY = std::lower_bound(spans.startY.begin(), spans.startY.end(), static_cast<int>(clip.bottom));
    const auto endX = std::lower_bound(spans.startX.begin(), spans.startX.end(), static_cast<int>(clip.right));
    const int a = static_cast<int>(firstY - spans.reachY.begin());
    const int b = static_cast<int>(firstX - spans.reachX.begin());
    const int c = static_cast<int>(endY - spans.startY.begin());
    const int d = static_cast<int>(endX - spans.startX.begin());
    *first = a > b ? a : b;
    *last = c < d ? c : d;
    // Disjoint bounds give an empty range, not an inverted one.
    if (*last < *first)
        *last = *first;
}

void CQTKMarkupVisual::InvalidateChildSpans()
{
    // Once an element's spans are stale so are its ancestors' (a rebuild always covers a whole
    // subtree), so the climb stops at the first stale one.
    for (CQTKMarkupVisual* v = this; v && v->m_bChildSpansValid; v = MarkupVisualParent(v))
        v->m_bChildSpansValid = FALSE;
}

// Returns the union of the current and the last reported area so both the old and new places
// repaint. Example: last (0,0,10,10), now (5,0,15,10) gives (0,0,15,10). The first call, with no
// last area, returns the current one alone.
RECT CQTKMarkupVisual::GetUpdateRect()
{
    RECT r = m_rcBounds;
    if (CQTKMarkupTransformationMatrix* matrix = GetAccumulatedTransform()) {
        RECT mapped;
        matrix->TransformRect(&mapped, m_rcBounds, GetOffsetToRoot());
        r = mapped;
        delete matrix;
    }
    if (::EqualRect(&r, &m_rcLastUpdate))
        return r;
    if (::IsRectEmpty(&m_rcLastUpdate)) {
        m_rcLastUpdate = r;
        return r;
    }
    RECT united;
    ::UnionRect(&united, &r, &m_rcLastUpdate);
    m_rcLastUpdate = r;
    return united;
}

// Visual parent is the nearest visual logical ancestor, or null at the top.
IDispatch* CQTKMarkupVisual::GetVisualParentProperty()
{
    CQTKMarkupVisual* parent = MarkupVisualParent(this);
    return parent ? parent->GetIDispatch(TRUE) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Automation thunks

namespace
{
// Put accepts only a non-null BSTR, directly or by reference; any other value is ignored but still
// answers S_OK. Get answers VT_NULL, a new BSTR or the object's dispatch.
HRESULT ToolTipThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT*)
{
    CQTKMarkupInputElement* self = static_cast<CQTKMarkupInputElement*>(target);
    if (Z7Disp::IsPut(flags)) {
        const VARIANT* value = Z7Disp::ArgAt(params, 0);
        if (!value)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT* v = value->vt == (VT_BYREF | VT_VARIANT) ? value->pvarVal : value;
        if (v->vt == VT_BSTR && v->bstrVal)
            self->SetPropertyValue(CQTKMarkupInputElement::m_pToolTipProperty, CQTKMarkupString::CreateValue(v->bstrVal));
        return S_OK;
    }
    if (!Z7Disp::IsGet(flags))
        return DISP_E_MEMBERNOTFOUND;
    // A get with no result slot succeeds without doing anything.
    if (!result)
        return S_OK;
    CQTKMarkupObject* value = self->GetToolTip();
    if (!value) {
        result->vt = VT_NULL;
    } else if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value)) {
        result->vt = VT_BSTR;
        result->bstrVal = ::SysAllocString(text->GetText());
    } else {
        result->vt = VT_DISPATCH;
        result->pdispVal = value->GetIDispatch(TRUE);
    }
    return S_OK;
}

template <int Slot>
HRESULT ScriptHandlerThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT*)
{
    CQTKMarkupInputElement* self = static_cast<CQTKMarkupInputElement*>(target);
    CQTKMarkupRoutedEvent* event = CQTKMarkupInputElement::GetSlotEvent(Slot);
    if (Z7Disp::IsPut(flags)) {
        const VARIANT* value = Z7Disp::ArgAt(params, 0);
        if (!value)
            return DISP_E_BADPARAMCOUNT;
        self->PutEventHandler(Slot, event, *value);
        return S_OK;
    }
    if (!Z7Disp::IsGet(flags))
        return DISP_E_MEMBERNOTFOUND;
    if (!result)
        return S_OK;
    // Answers VT_EMPTY when the slot has no script handler.
    IDispatch* script = CQTKMarkupDispatchDelegate::GetHandlerDispatch(self->m_pScriptHandlers[Slot]);
    if (script) {
        result->vt = VT_DISPATCH;
        result->pdispVal = script;
    } else {
        result->vt = VT_EMPTY;
    }
    return S_OK;
}

// The event objects are read-only properties: a put throws, and a get with arguments is refused.
template <int Slot>
HRESULT EventObjectThunk(CCmdTarget*, WORD flags, DISPPARAMS* params, VARIANT* result, UINT*)
{
    if (Z7Disp::IsPut(flags))
        Z7Disp::ThrowSetNotSupported();
    if (!Z7Disp::IsGet(flags))
        return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    if (result) {
        CQTKMarkupRoutedEvent* event = CQTKMarkupInputElement::GetSlotEvent(Slot);
        result->vt = VT_DISPATCH;
        result->pdispVal = event ? event->GetIDispatch(TRUE) : nullptr;
    }
    return S_OK;
}

// GetBoundingRect(left, top, right, bottom): each out-parameter optional (by reference).
HRESULT BoundingRectThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT*, UINT*)
{
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    CQTKMarkupVisual* self = static_cast<CQTKMarkupVisual*>(target);
    RECT rc = {};
    if (CQTKMarkupContext* context = self->GetMarkupContext())
        rc = context->GetElementClientRect(self);
    const long values[4] = {rc.left, rc.top, rc.right, rc.bottom};
    const UINT count = params ? params->cArgs : 0;
    // Example: with four arguments, i = 0 writes left into rgvarg[3]. Arguments past the fourth,
    // and those of other types, are left untouched.
    for (UINT i = 0; i < count && i < 4; ++i) {
        // Positional arguments arrive last-first.
        VARIANT* arg = &params->rgvarg[count - 1 - i];
        if (arg->vt == (VT_BYREF | VT_I4) && arg->plVal)
            *arg->plVal = values[i];
        else if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) {
            ::VariantClear(arg->pvarVal);
            arg->pvarVal->vt = VT_I4;
            arg->pvarVal->lVal = values[i];
        }
    }
    return S_OK;
}
}  // namespace
