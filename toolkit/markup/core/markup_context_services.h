// What the object model needs of the markup context and the builder before they exist in this
// library: the context learns of its objects' final release, and conversions reach the
// builder's context for DPI scaling. The context installs its functions here; until then an
// object's release tells nobody and lengths are not scaled.
#pragma once

#include "toolkit/markup/core/markup_object.h"

struct QTKMarkupContextServices
{
    void (*pfnObjectReleased)(CQTKMarkupContext* context, CQTKMarkupObject* object);
    CQTKMarkupContext* (*pfnContextOfBuilder)(CQTKMarkupBuilder* builder);
    int (*pfnScaleHorizontal)(CQTKMarkupContext* context, int length);
    int (*pfnScaleVertical)(CQTKMarkupContext* context, int length);
    double (*pfnScaleHorizontalReal)(CQTKMarkupContext* context, double length);
    double (*pfnScaleVerticalReal)(CQTKMarkupContext* context, double length);
    float (*pfnScaleHorizontalFloat)(CQTKMarkupContext* context, float length);
    float (*pfnScaleVerticalFloat)(CQTKMarkupContext* context, float length);
};

const QTKMarkupContextServices& MarkupContextServices();
// Installs services (null members keep the pass-through ones); returns the previous set.
QTKMarkupContextServices SetMarkupContextServices(const QTKMarkupContextServices& services);

// The builder's context (null without a builder or context).
CQTKMarkupContext* MarkupBuilderContext(CQTKMarkupBuilder* builder);

// A number converted for property (the conversion property of the receiving object): scaled
// horizontally with the metadata flag 0x40, else vertically with 0x80, else unchanged.
int MarkupScaleConvertedLength(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property, int length);
double MarkupScaleConvertedReal(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property, double length);

// The builder's conversion of a value for a property: the metadata's string converter first,
// else the value type's own ConvertFrom on a temporary object that knows the property. A new
// object, or null when nothing converts it.
CQTKMarkupObject* MarkupConvertValue(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                     CQTKMarkupObject* value);
