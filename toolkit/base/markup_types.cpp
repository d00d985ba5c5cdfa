/*
 * Holds two optional callbacks, set together, that the Run functions call to register and release
 * markup types; a null callback makes its Run call do nothing.
 */
#include "toolkit/base/application.h"

namespace
{
QTKMarkupTypesHook g_registerMarkupTypes = nullptr;
QTKMarkupTypesHook g_releaseMarkupTypes = nullptr;
}

void SetMarkupTypesHooks(QTKMarkupTypesHook registerTypes, QTKMarkupTypesHook releaseTypes)
{
    g_registerMarkupTypes = registerTypes;
    g_releaseMarkupTypes = releaseTypes;
}

void RunMarkupTypesRegistration()
{
    if (g_registerMarkupTypes)
        g_registerMarkupTypes();
}

void RunMarkupTypesRelease()
{
    if (g_releaseMarkupTypes)
        g_releaseMarkupTypes();
}
