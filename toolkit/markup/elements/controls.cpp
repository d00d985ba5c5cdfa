/*
 * Implements the layers beneath the concrete buttons. A control shares padding, background and
 * foreground with the border, panel and text element, and sizes and places its first visual child.
 * A content control keeps one child in its Content property and turns text into a text block. The
 * button base turns a mouse press and release into a routed Click event and exposes a scripted
 * Click handler. The press is tracked in m_bPressed and m_bMouseInside alongside the IsPressed
 * property, so enter, leave, capture loss and release must keep all three in step.
 */
#include "toolkit/markup/elements/controls.h"

#include "platform/ole_exception.h"
#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/content_rules.h"
#include "toolkit/markup/elements/element_automation.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"

namespace
{
// Anything that is not a markup bool reads as FALSE, including null, which is the form
// SetPressedValue stores for an unpressed button.
BOOL BoolValue(CQTKMarkupObject* value)
{
    CQTKMarkupBool* b = MarkupTypeCast<CQTKMarkupBool>(value);
    return b ? b->m_bValue : FALSE;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupControl

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupControl, CQTKMarkupFrameworkElement, L"Control")

BEGIN_DISPATCH_MAP(CQTKMarkupControl, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupControl, L"Background", 500, GetBackgroundProperty, SetBackgroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupControl, L"Foreground", 501, GetForegroundProperty, SetForegroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupControl, L"Padding", 502, GetPaddingProperty, SetPaddingProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupControl::RegisterProperties()
{
    // The shared properties are the border's, the panel's and the text element's own objects.
    CQTKMarkupBorder::RegisterTypeOnce();
    CQTKMarkupPanel::RegisterTypeOnce();
    CQTKMarkupTextElement::RegisterTypeOnce();
    // The owning types are registered first so that the three static property pointers exist
    // before this type is added as an owner of each.
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupBorder::m_pPaddingProperty, self);
    CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupPanel::m_pBackgroundProperty, self);
    CQTKMarkupDependencyProperty::RegisterOwnerType(CQTKMarkupTextElement::m_pForegroundProperty, self);
}

// Null when no padding is set or when the stored value is not a thickness.
CQTKMarkupThickness* CQTKMarkupControl::GetPadding()
{
    return MarkupTypeCast<CQTKMarkupThickness>(GetPropertyValue(CQTKMarkupBorder::m_pPaddingProperty));
}

// Null when no background is set or when the stored value is not a brush.
CQTKMarkupBrush* CQTKMarkupControl::GetBackground()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(CQTKMarkupPanel::m_pBackgroundProperty));
}

// The control's size is that of its first visual child, measured within the same width and height;
// with no child, or a first child that is not a UI element, the control wants 0 x 0.
SIZE CQTKMarkupControl::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    CQTKMarkupUIElement* child =
        GetVisualChildrenCount() > 0 ? MarkupTypeCast<CQTKMarkupUIElement>(GetVisualChild(0)) : nullptr;
    if (!child)
        return SIZE{0, 0};
    child->MeasureDesiredSize(dc, width, height);
    return child->GetDesiredSize();
}

// The first child gets the whole area from the origin; for example, width 80 and height 24 arrange
// it in {0, 0, 80, 24}. The control always takes the full size offered, with or without a child.
SIZE CQTKMarkupControl::ArrangeOverride(int width, int height)
{
    CQTKMarkupUIElement* child =
        GetVisualChildrenCount() > 0 ? MarkupTypeCast<CQTKMarkupUIElement>(GetVisualChild(0)) : nullptr;
    if (child)
        child->ArrangeInRect(RECT{0, 0, width, height});
    return SIZE{width, height};
}

// These automation accessors read and write the shared dependency properties, so a value set from
// script and one set from markup live in the same store.
IDispatch* CQTKMarkupControl::GetBackgroundProperty()
{
    return GetMarkupObjectProperty(this, CQTKMarkupPanel::m_pBackgroundProperty);
}
void CQTKMarkupControl::SetBackgroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, CQTKMarkupPanel::m_pBackgroundProperty, value);
}
IDispatch* CQTKMarkupControl::GetForegroundProperty()
{
    return GetMarkupObjectProperty(this, CQTKMarkupTextElement::m_pForegroundProperty);
}
void CQTKMarkupControl::SetForegroundProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, CQTKMarkupTextElement::m_pForegroundProperty, value);
}
IDispatch* CQTKMarkupControl::GetPaddingProperty()
{
    return GetMarkupObjectProperty(this, CQTKMarkupBorder::m_pPaddingProperty);
}
void CQTKMarkupControl::SetPaddingProperty(IDispatch* value)
{
    PutMarkupObjectProperty(this, CQTKMarkupBorder::m_pPaddingProperty, value);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupContentControl

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupContentControl, CQTKMarkupControl, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupContentControl::m_pContentProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupContentControl, CQTKMarkupControl)
    DISP_PROPERTY_EX_ID(CQTKMarkupContentControl, L"Content", 600, GetContentProperty, SetContentProperty,
                        VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupContentControl::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    // Content accepts UI elements and has no default; every assigned value passes through
    // ConvertContent, and a change requires a new measure.
    m_pContentProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Content", CQTKMarkupUIElement::GetClassType(), GetClassType(),
        new M(nullptr, &ConvertContent, M::AffectsMeasure));
}

// Null when the content is unset or the stored value is not a UI element.
CQTKMarkupUIElement* CQTKMarkupContentControl::GetContent()
{
    return MarkupTypeCast<CQTKMarkupUIElement>(GetPropertyValue(m_pContentProperty));
}

namespace
{
// A text block holding text as its one run, made through context (or by its type without one).
// Returns a new reference, or null when the text block cannot be made.
CQTKMarkupTextBlock* NewTextContent(CQTKMarkupContext* context, CQTKMarkupBuilder* builder, CQTKMarkupObject* text)
{
    CQTKMarkupType* type = CQTKMarkupTextBlock::GetClassType();
    CQTKMarkupObject* made = CreateMarkupInstance(context, type);
    CQTKMarkupTextBlock* block = MarkupTypeCast<CQTKMarkupTextBlock>(made);
    // An object of another type is released here, so the reference from CreateMarkupInstance does
    // not leak.
    if (!block) {
        if (made)
            made->Release();
        return nullptr;
    }
    CQTKMarkupAutoPtr hold(block);   // released however the text block's own content ends
    block->SetContentObject(builder, text);
    // Detach hands the creation reference over to the caller.
    return static_cast<CQTKMarkupTextBlock*>(hold.Detach());
}
}  // namespace

// Values other than strings pass through with an added reference, which the caller then owns.
// Strings become a new text block made through the builder's context. Either way the result is a
// new reference, or null for null input or a text block that cannot be made.
CQTKMarkupObject* ConvertContent(CQTKMarkupBuilder* builder, CQTKMarkupObject* value, CQTKMarkupDependencyProperty*)
{
    if (!value)
        return nullptr;
    if (!MarkupTypeCast<CQTKMarkupString>(value)) {
        value->AddRef();
        return value;
    }
    return NewTextContent(MarkupBuilderContext(builder), builder, value);
}

void CQTKMarkupContentControl::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // The builder calls this once for each child. Only the first is kept; a second throws before
    // anything changes.
    if (GetContent())
        ThrowSecondMarkupChild(this, content);
    if (MarkupTypeCast<CQTKMarkupString>(content)) {
        // Text content is shown by a text block made through this control's context.
        CQTKMarkupContext* context = GetMarkupContext();
        // With no context, the string is ignored and Content stays unset.
        if (!context)
            return;
        // When the text block cannot be made, Content also stays unset.
        if (CQTKMarkupTextBlock* text = NewTextContent(context, builder, content))
            SetPropertyValue(m_pContentProperty, text);
        return;
    }
    // Only the check matters here: the call throws for content that is not a UI element, and
    // content itself is what gets stored.
    UIElementMarkupContent(this, content);
    content->AddRef();   // the control's; the builder keeps and later drops its own
    SetPropertyValue(m_pContentProperty, content);
}

IDispatch* CQTKMarkupContentControl::GetContentProperty()
{
    return GetMarkupObjectProperty(this, m_pContentProperty);
}

void CQTKMarkupContentControl::SetContentProperty(IDispatch* value)
{
    // A new element must keep the tree sound (one parent, no loop, bounded depth); any other
    // value keeps the meaning of a plain object put.
    CQTKMarkupObject* element =
        value ? MarkupTypeCastFromDispatch(CQTKMarkupUIElement::GetClassType(), value, FALSE) : nullptr;
    CQTKMarkupProperties* store = GetProperties();
    // Only the local value is compared. Re-putting the element that is already the local content
    // skips the attach check.
    CQTKMarkupObject* local = store ? store->Get(m_pContentProperty) : nullptr;
    // A rejected element raises E_INVALIDARG to the automation caller before anything is stored.
    if (element && element != local && !CanAttachMarkupChild(this, element))
        AfxThrowOleException(E_INVALIDARG);
    PutMarkupObjectProperty(this, m_pContentProperty, value);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupButtonBase

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupButtonBase, CQTKMarkupContentControl, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupButtonBase::m_pIsPressedProperty = nullptr;
CQTKMarkupRoutedEvent* CQTKMarkupButtonBase::m_pClickEvent = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupButtonBase, CQTKMarkupContentControl)
    DISP_PROPERTY_EX_ID(CQTKMarkupButtonBase, L"IsPressed", 700, GetIsPressedProperty, SetIsPressedProperty, VT_BOOL)
    DISP_PROPERTY_GET_ID(CQTKMarkupButtonBase, L"ClickEvent", 701, GetClickEventProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupButtonBase, L"Click", 1701, GetClickProperty, SetClickProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupButtonBase::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    CQTKMarkupType* self = GetClassType();
    // IsPressed defaults to FALSE and affects arrange; Click is a routed event registered with
    // Inherits metadata.
    m_pIsPressedProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsPressed", CQTKMarkupBool::GetClassType(), self, new M(new CQTKMarkupBool(FALSE), M::AffectsArrange));
    m_pClickEvent = CQTKMarkupRoutedEvent::RegisterRoutedEvent(L"Click", M::Inherits, self);
}

CQTKMarkupButtonBase::CQTKMarkupButtonBase() : m_pTheme(new CQTKWinThemeWrapper(TRUE))
{
    // Every button owns its theme wrapper and is focusable by default.
    SetPropertyValue(m_pFocusableProperty, new CQTKMarkupBool(TRUE));
}

CQTKMarkupButtonBase::~CQTKMarkupButtonBase()
{
    if (m_pClickHandler) {
        m_pClickHandler->Release();
        m_pClickHandler = nullptr;
    }
}

BOOL CQTKMarkupButtonBase::IsPressed()
{
    return BoolValue(GetPropertyValue(m_pIsPressedProperty));
}

// FALSE clears the local value instead of storing a false bool, so IsPressed falls back to its
// FALSE default.
void CQTKMarkupButtonBase::SetPressedValue(BOOL pressed)
{
    SetPropertyValue(m_pIsPressedProperty, pressed ? new CQTKMarkupBool(TRUE) : nullptr);
}

void CQTKMarkupButtonBase::ClearMouseOver()
{
    // While the button was held, leave events skipped the base handler, so IsMouseOver can still
    // be set; it is cleared only when the pointer is really outside.
    if (!m_bMouseInside && IsMouseOver()) {
        SetPropertyValue(m_pIsMouseOverProperty, nullptr);
        InvalidateVisual();
    }
}

void CQTKMarkupButtonBase::OnMouseEnter(CQTKMarkupMouseEventArgs* arguments)
{
    // m_bMouseInside is updated even during a press, because the release uses it to decide between
    // a click and a cancel.
    m_bMouseInside = TRUE;
    if (m_bPressed) {
        // While the button is held only "IsPressed" follows the pointer.
        SetPressedValue(TRUE);
        return;
    }
    // Otherwise the base handler updates the hover state, and the button redraws.
    CQTKMarkupContentControl::OnMouseEnter(arguments);
    InvalidateVisual();
}

void CQTKMarkupButtonBase::OnMouseLeave(CQTKMarkupMouseEventArgs* arguments)
{
    m_bMouseInside = FALSE;
    // While held, leaving drops only IsPressed and leaves IsMouseOver set until the press ends.
    if (m_bPressed) {
        SetPressedValue(FALSE);
        return;
    }
    CQTKMarkupContentControl::OnMouseLeave(arguments);
    InvalidateVisual();
}

void CQTKMarkupButtonBase::OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments)
{
    // The press is marked handled even on a disabled button, so it never routes past the button.
    if (arguments)
        arguments->SetHandled();
    if (!GetIsEnabledProperty())
        return;
    // The button takes focus and marks the press, then captures the mouse so the release comes
    // back here even when the pointer is outside.
    SetKeyboardFocus();
    if (!m_bPressed) {
        m_bPressed = TRUE;
        SetPressedValue(TRUE);
    }
    CaptureMouse();
}

void CQTKMarkupButtonBase::OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs* arguments)
{
    // A release without a press that started here does nothing and is not marked handled.
    if (!m_bPressed)
        return;
    // Hold this button: the release of the capture and the click's handlers may drop the tree.
    CQTKMarkupAutoPtr hold(this);
    // This AddRef gives the holder the reference it drops on return.
    AddRef();
    ReleaseMouseCapture();
    m_bPressed = FALSE;
    SetPressedValue(FALSE);
    // A release outside the button cancels the click, and the hover state kept during the press is
    // cleared.
    if (!m_bMouseInside) {
        ClearMouseOver();
        if (arguments)
            arguments->SetHandled();
        return;
    }
    // A click is raised only when both the press and the release happen on the button.
    OnClick();
    if (arguments)
        arguments->SetHandled();
}

void CQTKMarkupButtonBase::OnLostMouseCapture(CQTKMarkupMouseEventArgs*)
{
    // Losing capture while still pressed ends the press with no click.
    if (!m_bPressed)
        return;
    m_bPressed = FALSE;
    SetPressedValue(FALSE);
    ClearMouseOver();
}

void CQTKMarkupButtonBase::OnClick()
{
    CQTKMarkupRoutedEventArgs* arguments = new CQTKMarkupRoutedEventArgs(m_pClickEvent, this);
    // The arguments are held across the raise and released when it returns.
    CQTKMarkupAutoPtr hold(arguments);
    RaiseRoutedEvent(this, arguments);
}

// Copies the rect's area of source to the origin of target; for example, rect {10, 5, 30, 25}
// copies a 20 x 20 block from (10, 5) to (0, 0).
void CQTKMarkupButtonBase::CopyBackground(HDC target, HDC source, const RECT& rect)
{
    ::BitBlt(target, 0, 0, rect.right - rect.left, rect.bottom - rect.top, source, rect.left, rect.top, SRCCOPY);
}

IDispatch* CQTKMarkupButtonBase::GetClickEventProperty()
{
    // Null until the Click event has been registered.
    return m_pClickEvent ? m_pClickEvent->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CQTKMarkupButtonBase::GetClickProperty()
{
    return m_pClickHandler ? m_pClickHandler->GetDispatch(TRUE) : nullptr;
}

void CQTKMarkupButtonBase::SetClickProperty(IDispatch* script)
{
    // The old delegate is detached from the field first, then removed from the Click handlers and
    // released; setting null only clears it.
    if (CQTKMarkupDispatchDelegate* old = m_pClickHandler) {
        m_pClickHandler = nullptr;
        RemoveHandler(m_pClickEvent, old);
        old->Release();
    }
    if (!script)
        return;
    // Each script gets a fresh delegate that is registered as a Click handler.
    m_pClickHandler = new CQTKMarkupDispatchDelegate(script);
    m_pClickHandler->AddRef();   // the table's
    AddHandler(m_pClickEvent, m_pClickHandler);
}

namespace
{
struct RowInstaller
{
    // At static initialisation, these install the registration functions of the three classes in
    // class rows 8, 13 and 14.
    RowInstaller()
    {
        SetMarkupClassRow(8, &CQTKMarkupButtonBase::RegisterTypeOnce);
        SetMarkupClassRow(13, &CQTKMarkupContentControl::RegisterTypeOnce);
        SetMarkupClassRow(14, &CQTKMarkupControl::RegisterTypeOnce);
    }
} g_rowInstaller;
}  // namespace
