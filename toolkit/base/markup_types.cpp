#include "toolkit/base/application.h"

// Registration of the markup engine's built-in types. The engine is not part of the programs
// yet: the registration keeps its flag and its places in start-up and shutdown, and registers
// nothing.
namespace
{
bool g_markupTypesRegistered = false;
}

void RegisterMarkupTypes()
{
    g_markupTypesRegistered = true;
}

void ReleaseMarkupTypes()
{
    if (!g_markupTypesRegistered)
        return;
    g_markupTypesRegistered = false;
}
