/*
 * Defines the markup brush classes. A colour text converts into a solid colour brush. Gradient
 * brushes read their mapping mode, points and stops from registered dependency properties, and
 * every getter falls back to a default when a value is unset or of another type. Each class's
 * RegisterProperties fills its static property pointers, which the constructors and getters pass
 * to SetPropertyValue and GetPropertyValue, so registration has to run before the first brush is
 * built. Colours are held as 0xAABBGGRR words: GetColor drops the alpha byte for the GDI back end,
 * while GetColorValue keeps it.
 */
#include "toolkit/markup/core/brushes.h"

#include "toolkit/markup/core/points.h"
#include "toolkit/markup/core/value_converters.h"

IMPLEMENT_MARKUP_CLASS(CQTKMarkupBrush, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS(CQTKMarkupBrushKey, CQTKMarkupObject, nullptr)
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupGradientBrush, CQTKMarkupBrush, L"GradientBrush")
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupGradientStop, CQTKMarkupObject, L"GradientStop")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupGradientStops, CQTKMarkupCollection, L"")
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupLinearGradientBrush, CQTKMarkupGradientBrush, L"LinearGradientBrush")
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupSolidColorBrush, CQTKMarkupBrush, L"SolidColorBrush")

BEGIN_DISPATCH_MAP(CQTKMarkupBrush, CQTKMarkupObject)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CQTKMarkupSolidColorBrush, CQTKMarkupBrush)
    DISP_PROPERTY_EX_ID(CQTKMarkupSolidColorBrush, L"Color", 100, GetColorValue, SetColor, VT_I4)
END_DISPATCH_MAP()

CQTKMarkupDependencyProperty* CQTKMarkupGradientBrush::m_pMappingModeProperty = nullptr;
// Every static property pointer here stays null until its class's RegisterProperties runs.
CQTKMarkupDependencyProperty* CQTKMarkupGradientStop::m_pColorProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupGradientStop::m_pOffsetProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupLinearGradientBrush::m_pStartPointProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupLinearGradientBrush::m_pEndPointProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupLinearGradientBrush::m_pGradientStopsProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupSolidColorBrush::m_pColorProperty = nullptr;

// ---------------------------------------------------------------------------------------------
// Brush

CQTKMarkupObject* CQTKMarkupBrush::ConvertFrom(CQTKMarkupBuilder*, CQTKMarkupObject* value)
{
    // Only a markup string converts; any other value, or text that ParseMarkupColor rejects,
    // yields null.
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    DWORD color = 0;
    if (!text || !ParseMarkupColor(text->GetText(), &color))
        return nullptr;
    // The parsed word is 0xAABBGGRR, so the top byte is the alpha and the low three bytes are
    // already in RGB word order: "#80FF0000" parses to 0x800000FF, giving alpha 0x80 and RGB
    // 0x0000FF.
    return new CQTKMarkupSolidColorBrush(static_cast<BYTE>(color >> 24), color & 0x00FFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Gradients

void CQTKMarkupGradientBrush::RegisterProperties()
{
    // The default is the enum value 1 and text goes through ConvertBrushMappingMode; a change is
    // flagged AffectsMeasure, unlike the other brush properties, which are AffectsRender.
    m_pMappingModeProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MappingMode", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(CQTKMarkupEnum::CreateValue(1), &ConvertBrushMappingMode,
                                       CQTKMarkupPropertyMetadata::AffectsMeasure));
}

int CQTKMarkupGradientBrush::GetMappingMode()
{
    CQTKMarkupEnum* mode = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pMappingModeProperty));
    // A stored value that is not an enum reads as 1, the same as the registered default.
    return mode ? mode->m_nValue : 1;
}

void CQTKMarkupGradientStop::RegisterProperties()
{
    m_pColorProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Color", CQTKMarkupColor::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
    m_pOffsetProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Offset", CQTKMarkupDouble::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
}

DWORD CQTKMarkupGradientStop::GetStopColor()
{
    CQTKMarkupColor* color = MarkupTypeCast<CQTKMarkupColor>(GetPropertyValue(m_pColorProperty));
    return color ? color->m_nValue : 0;
}

double CQTKMarkupGradientStop::GetOffset()
{
    CQTKMarkupDouble* offset = MarkupTypeCast<CQTKMarkupDouble>(GetPropertyValue(m_pOffsetProperty));
    return offset ? offset->m_dValue : 0.0;
}

CQTKMarkupGradientStops::CQTKMarkupGradientStops()
{
    // GetColor below casts item 0 to a stop on the strength of this element type.
    SetElementType(CQTKMarkupGradientStop::GetClassType());
}

CQTKMarkupLinearGradientBrush::CQTKMarkupLinearGradientBrush()
{
    // Each brush gets its own collection, so stops added to one brush never show up in another.
    SetPropertyValue(m_pGradientStopsProperty, new CQTKMarkupGradientStops());
}

void CQTKMarkupLinearGradientBrush::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    m_pStartPointProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"StartPoint", CQTKMarkupPoint::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
    m_pEndPointProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"EndPoint", CQTKMarkupPoint::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
    m_pGradientStopsProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"GradientStops", CQTKMarkupGradientStops::GetClassType(), self,
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
}

CQTKMarkupGradientStops* CQTKMarkupLinearGradientBrush::GetGradientStops()
{
    return MarkupTypeCast<CQTKMarkupGradientStops>(GetPropertyValue(m_pGradientStopsProperty));
}

void CQTKMarkupLinearGradientBrush::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // Content goes into the stop collection; the base object takes it only when GradientStops
    // holds no stop collection.
    CQTKMarkupGradientStops* stops = GetGradientStops();
    if (!stops) {
        CQTKMarkupObject::SetContentObject(builder, content);
        return;
    }
    stops->SetContentObject(builder, content);
}

COLORREF CQTKMarkupLinearGradientBrush::GetColor()
{
    CQTKMarkupGradientStops* stops = GetGradientStops();
    CQTKMarkupGradientStop* first = stops ? static_cast<CQTKMarkupGradientStop*>(stops->GetItem(0)) : nullptr;
    // The mask drops the first stop's alpha: a stop of 0x800000FF gives 0x0000FF.
    return first ? first->GetStopColor() & 0x00FFFFFFu : 0;
}

void CQTKMarkupLinearGradientBrush::GetStartPoint(double* x, double* y)
{
    // Both outputs are always written, so neither pointer may be null.
    CQTKMarkupPoint* point = MarkupTypeCast<CQTKMarkupPoint>(GetPropertyValue(m_pStartPointProperty));
    *x = point ? point->m_x : 0.0;
    *y = point ? point->m_y : 0.0;
}

void CQTKMarkupLinearGradientBrush::GetEndPoint(double* x, double* y)
{
    CQTKMarkupPoint* point = MarkupTypeCast<CQTKMarkupPoint>(GetPropertyValue(m_pEndPointProperty));
    *x = point ? point->m_x : 1.0;
    *y = point ? point->m_y : 1.0;
}

// ---------------------------------------------------------------------------------------------
// Solid colour

CQTKMarkupSolidColorBrush::CQTKMarkupSolidColorBrush(COLORREF rgb)
{
    SetPropertyValue(m_pColorProperty, new CQTKMarkupColor(rgb));
}

CQTKMarkupSolidColorBrush::CQTKMarkupSolidColorBrush(BYTE alpha, COLORREF rgb)
{
    SetPropertyValue(m_pColorProperty, new CQTKMarkupColor(alpha, rgb));
}

void CQTKMarkupSolidColorBrush::RegisterProperties()
{
    m_pColorProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Color", CQTKMarkupColor::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
}

BOOL CQTKMarkupSolidColorBrush::IsEqual(CQTKMarkupObject* other)
{
    // The other object must pass IsSameClass against this class, so a gradient brush whose first
    // stop has the same colour is never equal.
    if (!other || !other->GetType() || !other->GetType()->IsSameClass(GetClassType()))
        return FALSE;
    return static_cast<CQTKMarkupSolidColorBrush*>(other)->GetColor() == GetColor();
}

COLORREF CQTKMarkupSolidColorBrush::GetColor()
{
    CQTKMarkupColor* color = MarkupTypeCast<CQTKMarkupColor>(GetPropertyValue(m_pColorProperty));
    // Alpha is stripped here too: a stored 0x800000FF gives 0x0000FF, and with no Color value the
    // result is 0.
    return color ? color->m_nValue & 0x00FFFFFFu : 0;
}

void CQTKMarkupSolidColorBrush::SetColor(long value)
{
    const DWORD v = static_cast<DWORD>(value);
    // For example, 0x0000FF becomes alpha 255 with RGB 0x0000FF, and 0x800000FF, a negative long,
    // becomes alpha 0x80 with RGB 0x0000FF.
    const BYTE alpha = v < 0x1000000u ? 255 : static_cast<BYTE>(v >> 24);
    SetPropertyValue(m_pColorProperty, new CQTKMarkupColor(alpha, v & 0x00FFFFFFu));
}

long CQTKMarkupSolidColorBrush::GetColorValue()
{
    CQTKMarkupColor* color = MarkupTypeCast<CQTKMarkupColor>(GetPropertyValue(m_pColorProperty));
    // An unset Color reports opaque black, 0xFF000000, so passing that value back through SetColor
    // keeps alpha 255.
    return static_cast<long>(color ? color->m_nValue : 0xFF000000u);
}
