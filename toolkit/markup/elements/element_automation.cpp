/*
 * Moves values between dispatch interfaces and markup objects for the element classes. Getters
 * return the stored value's dispatch interface with a reference. Setters cast the interface to the
 * expected markup type and add a reference for the owner or the caller. For objects that become
 * children, CanAttachMarkupChild is also checked so that the object may be placed in the
 * container.
 */
#include "toolkit/markup/elements/element_automation.h"

#include "platform/ole_exception.h"
#include "toolkit/markup/core/markup_collection.h"

IDispatch* GetMarkupObjectProperty(CQTKMarkupObject* owner, CQTKMarkupDependencyProperty* property)
{
    CQTKMarkupObject* value = owner->GetPropertyValue(property);
    return value ? value->GetIDispatch(TRUE) : nullptr;
}

void PutMarkupObjectProperty(CQTKMarkupObject* owner, CQTKMarkupDependencyProperty* property, IDispatch* value)
{
    // Stays null for a null interface, so the owner's local value is cleared.
    CQTKMarkupObject* object = nullptr;
    if (value) {
        object = MarkupTypeCastFromDispatch(property->m_pValueType, value, FALSE);
        if (object)
            object->AddRef();
    }
    owner->SetPropertyValue(property, object);
}

CQTKMarkupObject* MarkupObjectArgument(CQTKMarkupType* type, IDispatch* value)
{
    CQTKMarkupObject* object = value ? MarkupTypeCastFromDispatch(type, value, FALSE) : nullptr;
    if (!object)
        AfxThrowOleException(E_INVALIDARG);
    // The caller owns this reference and must release it, or hand it on to an owner that will.
    object->AddRef();
    return object;
}

CQTKMarkupObject* MarkupChildArgument(CQTKMarkupObject* container, CQTKMarkupType* type, IDispatch* value,
                                      CQTKMarkupObject* current)
{
    CQTKMarkupObject* object = MarkupObjectArgument(type, value);
    // The current child skips the attach check. It already sits in container's tree, which the
    // check would refuse, and giving it back lets callers see that nothing changes.
    if (object != current && !CanAttachMarkupChild(container, object)) {
        // The reference MarkupObjectArgument added is dropped before throwing, so a refused object
        // keeps its count.
        object->Release();
        AfxThrowOleException(E_INVALIDARG);
    }
    return object;
}
