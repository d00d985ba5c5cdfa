/*
 * Supplies the failures behind the builder's one-child checks: class names for the messages, the
 * error for a second child, and the cast that rejects content that is not a UI element.
 */
#include "toolkit/markup/elements/content_rules.h"

#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_errors.h"

LPCWSTR MarkupClassNameOf(CQTKMarkupObject* object)
{
    // A null object, or a type without a class name, yields an empty text, so the messages always
    // have a string to format.
    CQTKMarkupType* type = object ? object->GetType() : nullptr;
    return type && type->m_lpszClassName ? type->m_lpszClassName : L"";
}

void ThrowSecondMarkupChild(CQTKMarkupObject* owner, CQTKMarkupObject* content)
{
    // The owner's name appears twice: once as the holder of the child and once as the type limited
    // to one child.
    ThrowMarkupBuilderException(
        FormatMarkupMessage3(L"'%ls' already has a child and cannot add '%ls'. '%ls' can accept only one child.",
                             MarkupClassNameOf(owner), MarkupClassNameOf(content), MarkupClassNameOf(owner)));
}

CQTKMarkupUIElement* UIElementMarkupContent(CQTKMarkupObject* owner, CQTKMarkupObject* content)
{
    CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(content);
    if (!element)
        ThrowMarkupBuilderException(FormatMarkupMessage2(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type 'CQTKMarkupUIElement'",
            MarkupClassNameOf(content), MarkupClassNameOf(owner)));
    return element;
}
