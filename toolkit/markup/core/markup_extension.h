// A markup object that the builder keeps in its parent's list of extensions instead of treating
// it as content (the script element is one).
#pragma once

#include "toolkit/markup/core/markup_object.h"

class CQTKMarkupExtension : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupExtension)
};
