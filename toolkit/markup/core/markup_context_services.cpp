/*
 * Holds one process-wide table of function pointers through which the object model reaches the
 * markup context: announcing an object's final release, finding a builder's context and scaling
 * lengths for DPI. The table starts as a pass-through set, so no builder has a context and lengths
 * come back unchanged until SetMarkupContextServices installs other functions. The scaling helpers
 * read the table on every call, so an installation takes effect from the next conversion on.
 */
#include "toolkit/markup/core/markup_context_services.h"

#include "toolkit/markup/core/dependency_property.h"

namespace
{
// These defaults notify nobody of a release, give no builder a context and return every length as
// given, so 12 stays 12.
void NoRelease(CQTKMarkupContext*, CQTKMarkupObject*)
{
}
CQTKMarkupContext* NoContext(CQTKMarkupBuilder*)
{
    return nullptr;
}
int SameLength(CQTKMarkupContext*, int length)
{
    return length;
}
double SameReal(CQTKMarkupContext*, double length)
{
    return length;
}
float SameFloat(CQTKMarkupContext*, float length)
{
    return length;
}

// The members follow the struct's order: release, builder context, then horizontal and vertical
// scaling for int, double and float.
const QTKMarkupContextServices kPassThrough = {&NoRelease,  &NoContext, &SameLength, &SameLength,
                                               &SameReal,   &SameReal,  &SameFloat,  &SameFloat};
QTKMarkupContextServices g_services = kPassThrough;

template <class F>
void Take(F& slot, F given, F fallback)
{
    // A null given function restores the pass-through one, not the function that was installed
    // before.
    slot = given ? given : fallback;
}
}  // namespace

const QTKMarkupContextServices& MarkupContextServices()
{
    return g_services;
}

// Every member is replaced on each call. Installing A with scale functions and then B with only a
// release function sends the scale members back to pass-through, because B's null scale members
// fall back to kPassThrough.
QTKMarkupContextServices SetMarkupContextServices(const QTKMarkupContextServices& services)
{
    QTKMarkupContextServices previous = g_services;
    Take(g_services.pfnObjectReleased, services.pfnObjectReleased, kPassThrough.pfnObjectReleased);
    Take(g_services.pfnContextOfBuilder, services.pfnContextOfBuilder, kPassThrough.pfnContextOfBuilder);
    Take(g_services.pfnScaleHorizontal, services.pfnScaleHorizontal, kPassThrough.pfnScaleHorizontal);
    Take(g_services.pfnScaleVertical, services.pfnScaleVertical, kPassThrough.pfnScaleVertical);
    Take(g_services.pfnScaleHorizontalReal, services.pfnScaleHorizontalReal, kPassThrough.pfnScaleHorizontalReal);
    Take(g_services.pfnScaleVerticalReal, services.pfnScaleVerticalReal, kPassThrough.pfnScaleVerticalReal);
    Take(g_services.pfnScaleHorizontalFloat, services.pfnScaleHorizontalFloat, kPassThrough.pfnScaleHorizontalFloat);
    Take(g_services.pfnScaleVerticalFloat, services.pfnScaleVerticalFloat, kPassThrough.pfnScaleVerticalFloat);
    return previous;
}

CQTKMarkupContext* MarkupBuilderContext(CQTKMarkupBuilder* builder)
{
    // A null builder gives null without calling the table.
    return builder ? g_services.pfnContextOfBuilder(builder) : nullptr;
}

int MarkupScaleConvertedLength(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property, int length)
{
    const DWORD flags = property ? property->GetFlags() : 0;
    CQTKMarkupContext* context = MarkupBuilderContext(builder);
    // Without a context nothing is scaled, whatever the flags say.
    if (!context)
        return length;
    // Horizontal is tested first, so a property that carries both flags scales horizontally.
    if (flags & CQTKMarkupPropertyMetadata::DpiScaleX)
        return g_services.pfnScaleHorizontal(context, length);
    if (flags & CQTKMarkupPropertyMetadata::DpiScaleY)
        return g_services.pfnScaleVertical(context, length);
    return length;
}

double MarkupScaleConvertedReal(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property, double length)
{
    const DWORD flags = property ? property->GetFlags() : 0;
    CQTKMarkupContext* context = MarkupBuilderContext(builder);
    if (!context)
        return length;
    if (flags & CQTKMarkupPropertyMetadata::DpiScaleX)
        return g_services.pfnScaleHorizontalReal(context, length);
    if (flags & CQTKMarkupPropertyMetadata::DpiScaleY)
        return g_services.pfnScaleVerticalReal(context, length);
    return length;
}

CQTKMarkupObject* MarkupConvertValue(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                     CQTKMarkupObject* value)
{
    if (!property || !value)
        return nullptr;
    if (property->m_pMetadata && property->m_pMetadata->m_pfnConverter) {
        // A converter that returns null falls through to the value type's own conversion below.
        if (CQTKMarkupObject* converted = property->m_pMetadata->m_pfnConverter(builder, value, property))
            return converted;
    }
    if (!property->m_pValueType)
        return nullptr;
    // The temporary only runs ConvertFrom with the property attached; the auto pointer lets it go
    // when the function returns.
    CQTKMarkupAutoPtr temporary(property->m_pValueType->CreateObject(nullptr));
    if (!temporary.Get())
        return nullptr;
    temporary->SetConversionProperty(property);
    return temporary->ConvertFrom(builder, value);
}
