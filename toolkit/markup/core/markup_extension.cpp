/*
 * Registers the markup class of extensions, derived from the markup object.
 */
#include "toolkit/markup/core/markup_extension.h"

IMPLEMENT_MARKUP_CLASS(CQTKMarkupExtension, CQTKMarkupObject, nullptr)
