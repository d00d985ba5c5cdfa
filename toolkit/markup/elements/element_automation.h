// How the element classes read and write object-valued properties through automation.
#pragma once

#include <oaidl.h>

#include "toolkit/markup/core/dependency_property.h"

// The value's dispatch interface with a reference, or null when unset.
IDispatch* GetMarkupObjectProperty(CQTKMarkupObject* owner, CQTKMarkupDependencyProperty* property);
// Null clears the local value; a markup object of the property's value type is stored; one of
// another type clears the local value; an interface that is no markup object raises E_INVALIDARG.
void PutMarkupObjectProperty(CQTKMarkupObject* owner, CQTKMarkupDependencyProperty* property, IDispatch* value);
// The markup object of type behind value with a reference added; E_INVALIDARG for null, for an
// interface that is no markup object and for a markup object of another type.
CQTKMarkupObject* MarkupObjectArgument(CQTKMarkupType* type, IDispatch* value);
// As MarkupObjectArgument, for an object that becomes a child of container. The object that is
// there already (current) is given back as it is; any other that CanAttachMarkupChild refuses
// (in a tree already, an ancestor of container, or too deep) raises E_INVALIDARG.
CQTKMarkupObject* MarkupChildArgument(CQTKMarkupObject* container, CQTKMarkupType* type, IDispatch* value,
                                      CQTKMarkupObject* current = nullptr);
