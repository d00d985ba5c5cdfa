/*
 * Implements the decorator's single-child slot. SetChild is the one place the child changes: it
 * sets the new element's logical parent, then detaches and releases the element it replaces. The
 * markup builder reaches it through SetContentObject and scripts through SetChildProperty; both
 * first obtain a reference of their own that SetChild then takes over. The destructor clears the
 * slot the same way, so the child's logical parent never points at a destroyed decorator.
 */
#include "toolkit/markup/elements/decorator.h"

#include "toolkit/markup/elements/content_rules.h"
#include "toolkit/markup/elements/element_automation.h"

// ---------------------------------------------------------------------------------------------
// CQTKMarkupDecorator

IMPLEMENT_DYNAMIC(CQTKMarkupDecorator, CQTKMarkupFrameworkElement)

CQTKMarkupDecorator::~CQTKMarkupDecorator()
{
    SetChild(nullptr);
}

void CQTKMarkupDecorator::SetChild(CQTKMarkupUIElement* element)
{
    CQTKMarkupUIElement* previous = m_pChild;
    m_pChild = element;
    // The new child is attached before the old one is let go, so at no point does the decorator
    // hold a child without a parent link.
    if (element)
        element->SetLogicalParent(this);
    // The check previous != element keeps a child that is set again attached and alive; only a
    // different element replacing it is detached and released.
    if (previous && previous != element) {
        previous->SetLogicalParent(nullptr);
        previous->Release();
    }
}

void CQTKMarkupDecorator::SetContentObject(CQTKMarkupBuilder*, CQTKMarkupObject* content)
{
    CQTKMarkupUIElement* element = UIElementMarkupContent(this, content);
    // A second child is refused while one is already held, so markup cannot silently replace the
    // first child with the second.
    if (m_pChild)
        ThrowSecondMarkupChild(this, content);
    element->AddRef();   // the decorator's; the builder keeps and later drops its own
    SetChild(element);
}

SIZE CQTKMarkupDecorator::MeasureSingleChild(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight)
{
    if (!m_pChild)
        return SIZE{0, 0};
    m_pChild->MeasureDesiredSize(dc, availableWidth, availableHeight);
    return m_pChild->GetDesiredSize();
}

IDispatch* CQTKMarkupDecorator::GetChildProperty()
{
    return m_pChild ? m_pChild->GetIDispatch(TRUE) : nullptr;
}

void CQTKMarkupDecorator::SetChildProperty(IDispatch* element)
{
    // A null interface is the script's way to remove the child; the old child is detached and
    // released.
    if (!element) {
        SetChild(nullptr);
        return;
    }
    CQTKMarkupObject* child = MarkupChildArgument(this, CQTKMarkupUIElement::GetClassType(), element, m_pChild);
    if (child == m_pChild) {
        child->Release();   // already the child: nothing changes
        return;
    }
    // MarkupChildArgument has already added the reference that SetChild takes over.
    SetChild(static_cast<CQTKMarkupUIElement*>(child));
}

