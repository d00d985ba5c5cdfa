/*
 * Implements the collection of a panel's child elements and the panel base that owns it. The
 * collection accepts only UI elements through automation, since Add and Insert check each argument
 * against the UI element type. It exposes Count, Item and an enumerator. After any change it makes
 * its logical parent, when that is a UI element, drop its cached child spans and measure again.
 * The panel creates the collection, becomes its logical parent, and reports its items as its
 * visual children. It fills its render size with the Background brush and takes input only while a
 * brush is set.
 */
#include "toolkit/markup/elements/panel.h"

#include "platform/ole_exception.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/elements/element_automation.h"
#include "toolkit/markup/elements/enum_variant_array.h"

// ---------------------------------------------------------------------------------------------
// CQTKMarkupUIElementCollection

BEGIN_DISPATCH_MAP(CQTKMarkupUIElementCollection, CQTKMarkupCollection)
    DISP_PROPERTY_GET_ID(CQTKMarkupUIElementCollection, L"Count", 1, GetCountProperty, VT_I4)
    DISP_FUNCTION_ID(CQTKMarkupUIElementCollection, L"Item", DISPID_VALUE, Item)
    {L"_NewEnum", DISPID_NEWENUM, &NewEnumDispatchThunk<CQTKMarkupUIElementCollection>},
    DISP_FUNCTION_ID(CQTKMarkupUIElementCollection, L"Add", 2, Add)
    DISP_FUNCTION_ID(CQTKMarkupUIElementCollection, L"Insert", 3, Insert)
    DISP_FUNCTION_ID(CQTKMarkupUIElementCollection, L"Clear", 4, Clear)
    DISP_FUNCTION_ID(CQTKMarkupUIElementCollection, L"RemoveAt", 5, RemoveAt)
END_DISPATCH_MAP()

CQTKMarkupUIElementCollection::CQTKMarkupUIElementCollection()
    : CQTKMarkupCollection(CQTKMarkupUIElement::GetClassType())
{
}

void CQTKMarkupUIElementCollection::OnChanged()
{
    // A collection whose logical parent is not a UI element, such as one the panel's destructor
    // has detached, re-lays out nothing.
    if (CQTKMarkupUIElement* owner = MarkupTypeCast<CQTKMarkupUIElement>(GetLogicalParent())) {
        // Indexes now name other children: what the owner knew of where they lie is stale.
        owner->InvalidateChildSpans();
        owner->InvalidateMeasure();
    }
}

// An index that GetItem does not answer gives an empty VARIANT rather than an error.
VARIANT CQTKMarkupUIElementCollection::Item(long index)
{
    VARIANT result;
    ::VariantInit(&result);
    if (CQTKMarkupObject* item = GetItem(static_cast<int>(index))) {
        result.vt = VT_DISPATCH;
        result.pdispVal = item->GetIDispatch(TRUE);
    }
    return result;
}

void CQTKMarkupUIElementCollection::Add(IDispatch* element)
{
    // The argument is checked against the UI element type before it is stored, so every item in
    // the collection stays a UI element; Insert does the same.
    CQTKMarkupObject* item = MarkupChildArgument(this, CQTKMarkupUIElement::GetClassType(), element);
    AddItem(item);
}

void CQTKMarkupUIElementCollection::Insert(long index, IDispatch* element)
{
    CQTKMarkupObject* item = MarkupChildArgument(this, CQTKMarkupUIElement::GetClassType(), element);
    InsertItem(static_cast<int>(index), item);
}

IUnknown* CQTKMarkupUIElementCollection::NewEnum()
{
    // The enumerator starts at the first child.
    return CEnumVariantArray<CQTKMarkupUIElementCollection>::Create(this, 0);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupPanel

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupPanel, CQTKMarkupFrameworkElement, L"Panel")

CQTKMarkupDependencyProperty* CQTKMarkupPanel::m_pBackgroundProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupPanel, CQTKMarkupFrameworkElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupPanel, L"Background", 500, GetBackgroundProperty, SetBackgroundProperty,
                        VT_DISPATCH)
    DISP_PROPERTY_GET_ID(CQTKMarkupPanel, L"Children", 501, GetChildrenProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupPanel::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    m_pBackgroundProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Background", CQTKMarkupBrush::GetClassType(), GetClassType(), new M(nullptr, M::AffectsRender));
}

CQTKMarkupPanel::CQTKMarkupPanel() : m_pChildren(new CQTKMarkupUIElementCollection())
{
    // OnChanged reaches this panel through the logical parent, so the link must exist before any
    // child is added.
    m_pChildren->SetLogicalParent(this);
}

CQTKMarkupPanel::~CQTKMarkupPanel()
{
    CQTKMarkupUIElementCollection* children = m_pChildren;
    // The field is cleared before the collection is detached and released, so
    // GetVisualChildrenCount and GetVisualChild, which check for null, report no children during
    // teardown.
    m_pChildren = nullptr;
    children->SetLogicalParent(nullptr);
    children->Release();
}

CQTKMarkupBrush* CQTKMarkupPanel::GetBackground()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(m_pBackgroundProperty));
}

void CQTKMarkupPanel::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    m_pChildren->SetContentObject(builder, content);
}

BOOL CQTKMarkupPanel::HasContentObject()
{
    // A panel has content as soon as it has one child.
    return m_pChildren->GetCount() > 0;
}

int CQTKMarkupPanel::GetVisualChildrenCount()
{
    return m_pChildren ? m_pChildren->GetCount() : 0;
}

CQTKMarkupVisual* CQTKMarkupPanel::GetVisualChild(int index)
{
    return m_pChildren ? static_cast<CQTKMarkupVisual*>(m_pChildren->GetItem(index)) : nullptr;
}

void CQTKMarkupPanel::OnRender(CQTKMarkupDrawingContext* dc)
{
    const SIZE size = GetRenderSize();
    // A zero or negative width or height paints nothing, not even the background.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (CQTKMarkupBrush* background = GetBackground())
        dc->FillRectangle(RECT{0, 0, size.cx, size.cy}, background);
}

CQTKMarkupInputElement* CQTKMarkupPanel::InputHitTestCore(int, int)
{
    // Without a background the panel itself is never hit, so a point on empty panel space falls
    // through to whatever lies beneath.
    return GetBackground() ? this : nullptr;
}

IDispatch* CQTKMarkupPanel::GetBackgroundProperty()
{
    return GetMarkupObjectProperty(this, m_pBackgroundProperty);
}

void CQTKMarkupPanel::SetBackgroundProperty(IDispatch* brush)
{
    PutMarkupObjectProperty(this, m_pBackgroundProperty, brush);
}

IDispatch* CQTKMarkupPanel::GetChildrenProperty()
{
    return m_pChildren->GetIDispatch(TRUE);
}
