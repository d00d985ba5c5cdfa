// Paint for the drawing back ends: solid and linear-gradient brushes with their stops, and the
// brush key of a system colour.
#pragma once

#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_collection.h"
#include "toolkit/markup/core/value_objects.h"

class CQTKMarkupPoint;

class CQTKMarkupBrush : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupBrush)
public:
    // A colour text becomes a solid colour brush, for every brush-typed property.
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;
    // The colour without alpha that the GDI back end paints with.
    virtual COLORREF GetColor() { return 0; }

    DECLARE_DISPATCH_MAP()
};

// A resource key for a system colour index.
class CQTKMarkupBrushKey : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupBrushKey)
public:
    CQTKMarkupBrushKey() = default;
    explicit CQTKMarkupBrushKey(int key) { m_nKey = key; }

    int m_nKey = 0;
};

class CQTKMarkupGradientBrush : public CQTKMarkupBrush
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGradientBrush)
public:
    static void RegisterProperties();
    // 0 Absolute, 1 RelativeToBoundingBox (the default).
    int GetMappingMode();

    static CQTKMarkupDependencyProperty* m_pMappingModeProperty;
};

class CQTKMarkupGradientStop : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGradientStop)
public:
    static void RegisterProperties();
    // The Color value (0 without one) and the Offset (0.0 without one).
    DWORD GetStopColor();
    double GetOffset();

    static CQTKMarkupDependencyProperty* m_pColorProperty;
    static CQTKMarkupDependencyProperty* m_pOffsetProperty;
};

class CQTKMarkupGradientStops : public CQTKMarkupCollection
{
    DECLARE_MARKUP_CLASS(CQTKMarkupGradientStops)
public:
    CQTKMarkupGradientStops();
};

class CQTKMarkupLinearGradientBrush : public CQTKMarkupGradientBrush
{
    DECLARE_MARKUP_CLASS(CQTKMarkupLinearGradientBrush)
public:
    // Every new brush has an empty stop collection as its local value.
    CQTKMarkupLinearGradientBrush();
    static void RegisterProperties();

    // Stop elements written inside the brush become its stops.
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override;
    // The first stop's colour (in collection order) without alpha; 0 without stops.
    COLORREF GetColor() override;

    CQTKMarkupGradientStops* GetGradientStops();
    // (0, 0) and (1, 1) when not set.
    void GetStartPoint(double* x, double* y);
    void GetEndPoint(double* x, double* y);

    static CQTKMarkupDependencyProperty* m_pStartPointProperty;
    static CQTKMarkupDependencyProperty* m_pEndPointProperty;
    static CQTKMarkupDependencyProperty* m_pGradientStopsProperty;
};

class CQTKMarkupSolidColorBrush : public CQTKMarkupBrush
{
    DECLARE_MARKUP_CLASS(CQTKMarkupSolidColorBrush)
public:
    CQTKMarkupSolidColorBrush() = default;
    // Opaque colour from the platform's RGB word; no markup context.
    explicit CQTKMarkupSolidColorBrush(COLORREF rgb);
    CQTKMarkupSolidColorBrush(BYTE alpha, COLORREF rgb);
    static void RegisterProperties();

    // Same class and the same colour; the alpha byte is not compared.
    BOOL IsEqual(CQTKMarkupObject* other) override;
    COLORREF GetColor() override;
    // Color becomes v with alpha 255 when v < 0x1000000, else with alpha v >> 24 (through
    // SetPropertyValue, so the change is notified).
    void SetColor(long value);
    // The Color value with its alpha; 0xFF000000 without Color.
    long GetColorValue();

    static CQTKMarkupDependencyProperty* m_pColorProperty;

    DECLARE_DISPATCH_MAP()
};
