// What the builder accepts as the content of an element that holds one child, with the messages
// it gives for anything else.
#pragma once

#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupUIElement;

// The class name of object, or an empty text for none.
LPCWSTR MarkupClassNameOf(CQTKMarkupObject* object);
// Fails the build: owner holds its one child already and cannot add content.
[[noreturn]] void ThrowSecondMarkupChild(CQTKMarkupObject* owner, CQTKMarkupObject* content);
// content as a UI element; content of any other type fails the build.
CQTKMarkupUIElement* UIElementMarkupContent(CQTKMarkupObject* owner, CQTKMarkupObject* content);
