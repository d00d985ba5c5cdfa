/*
 * Lays out markup elements and carries their properties. Three types do the work: a four-sided
 * thickness parsed from markup text, the base UI element (visibility, opacity, clip, re-layout),
 * and the framework element, which applies margin, size limits and alignment. MeasureCore turns an
 * available size into a desired size that includes the margin, and records the unclipped content
 * size when anything overflows. ArrangeCore reuses that size to fix the render size and the visual
 * offset, and GetLayoutClip later derives the clip from both. Render transforms are reached only
 * through a replaceable hook table whose defaults do nothing, and property changes invalidate
 * measure, arrange or visual according to their metadata flags.
 */
#include "toolkit/markup/core/element_layout.h"

#include <cmath>
#include <cwchar>

#include "platform/ole_exception.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_context_services.h"
#include "toolkit/markup/core/points.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// In MeasureCore, an available size above this value, or a margin sum below its negative, makes
// the inner size unbounded instead of being subtracted.
const int kUnboundedMargin = 1073741823;

inline int Max(int a, int b)
{
    return a > b ? a : b;
}
inline int Min(int a, int b)
{
    return a < b ? a : b;
}

// Default transform hooks: no transform, no origin, no matrix, no dispatch, no type. Elements lay
// out and draw untransformed until hooks are installed.
BOOL NoTransform(CQTKMarkupObject*)
{
    return FALSE;
}
void NoOrigin(CQTKMarkupObject*, double, double)
{
}
CQTKMarkupTransformationMatrix* NoApply(CQTKMarkupObject*, const CQTKMarkupTransformationMatrix*)
{
    return nullptr;
}
IDispatch* NoDispatch(CQTKMarkupObject*)
{
    return nullptr;
}
BOOL NoOriginValue(CQTKMarkupObject*, double*, double*)
{
    return FALSE;
}
CQTKMarkupType* NoTransformType()
{
    return nullptr;
}
// Starts filled with the defaults, so every entry can be called without a null test.
QTKMarkupRenderTransformHooks g_transformHooks = {&NoTransform,   &NoOrigin,        &NoApply, &NoDispatch,
                                                  &NoOriginValue, &NoTransformType};

HRESULT TagThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);

// A length converted from markup text, scaled as the property's metadata asks.
int ScaleConverted(CQTKMarkupBuilder* builder, int value, BOOL vertical)
{
    // Without a builder context the pixel value is returned unscaled.
    CQTKMarkupContext* context = MarkupBuilderContext(builder);
    if (!context)
        return value;
    return vertical ? MarkupContextServices().pfnScaleVertical(context, value)
                    : MarkupContextServices().pfnScaleHorizontal(context, value);
}

}  // namespace

// Replaces the table entry by entry and puts back the default for each null entry, so no hook is
// ever null. Returns the previous table so the caller can restore it.
QTKMarkupRenderTransformHooks SetMarkupRenderTransformHooks(const QTKMarkupRenderTransformHooks& hooks)
{
    QTKMarkupRenderTransformHooks previous = g_transformHooks;
    g_transformHooks.pfnHasTransform = hooks.pfnHasTransform ? hooks.pfnHasTransform : &NoTransform;
    g_transformHooks.pfnSetOrigin = hooks.pfnSetOrigin ? hooks.pfnSetOrigin : &NoOrigin;
    g_transformHooks.pfnApply = hooks.pfnApply ? hooks.pfnApply : &NoApply;
    g_transformHooks.pfnDispatch = hooks.pfnDispatch ? hooks.pfnDispatch : &NoDispatch;
    g_transformHooks.pfnOrigin = hooks.pfnOrigin ? hooks.pfnOrigin : &NoOriginValue;
    g_transformHooks.pfnTransformType = hooks.pfnTransformType ? hooks.pfnTransformType : &NoTransformType;
    return previous;
}

const QTKMarkupRenderTransformHooks& MarkupRenderTransformHooks()
{
    return g_transformHooks;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupThickness

IMPLEMENT_MARKUP_CLASS(CQTKMarkupThickness, CQTKMarkupObject, nullptr)

BEGIN_DISPATCH_MAP(CQTKMarkupThickness, CQTKMarkupObject)
    DISP_PROPERTY_ID(CQTKMarkupThickness, L"Left", 100, m_left, VT_I4)
    DISP_PROPERTY_ID(CQTKMarkupThickness, L"Top", 101, m_top, VT_I4)
    DISP_PROPERTY_ID(CQTKMarkupThickness, L"Right", 102, m_right, VT_I4)
    DISP_PROPERTY_ID(CQTKMarkupThickness, L"Bottom", 103, m_bottom, VT_I4)
END_DISPATCH_MAP()

BOOL CQTKMarkupThickness::IsEqual(CQTKMarkupObject* other)
{
    // Null or any non-thickness compares unequal.
    CQTKMarkupThickness* t = MarkupTypeCast<CQTKMarkupThickness>(other);
    return t && t->m_left == m_left && t->m_top == m_top && t->m_right == m_right && t->m_bottom == m_bottom;
}

CQTKMarkupObject* CQTKMarkupThickness::ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value)
{
    // Only string values convert; anything else answers null.
    CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value);
    if (!text)
        return nullptr;
    return ConvertText(builder, text->GetText(), GetConversionProperty());
}

CQTKMarkupThickness* CQTKMarkupThickness::ConvertText(CQTKMarkupBuilder* builder, LPCWSTR text,
                                                      CQTKMarkupDependencyProperty* property)
{
    if (!text)
        return nullptr;
    // The unit is chosen once from the whole text. It converts every value and indexes kPatterns,
    // which has five entries.
    const int unit = MarkupLengthUnit(text, ::wcslen(text));
    const DWORD flags = property ? property->GetFlags() : 0;
    // The target property's metadata flags decide whether the horizontal sides (left, right) and
    // the vertical sides (top, bottom) go through the context's scaling.
    const BOOL scaleX = (flags & CQTKMarkupPropertyMetadata::DpiScaleX) != 0;
    const BOOL scaleY = (flags & CQTKMarkupPropertyMetadata::DpiScaleY) != 0;
    // A single value applies to all four sides, e.g. "4" gives 4 on each side before scaling. h
    // and v are scaled separately, so left/right and top/bottom can differ afterwards.
    if (!::wcschr(text, L',')) {
        int h = MarkupUnitToPixels(ParseMarkupInteger(text, nullptr), unit);
        int v = h;
        if (scaleX)
            h = ScaleConverted(builder, h, FALSE);
        if (scaleY)
            v = ScaleConverted(builder, v, TRUE);
        return new CQTKMarkupThickness(h, v, h, v);
    }
    static const LPCWSTR kPatterns[] = {L"%i, %i, %i, %i", L"%ipt, %ipt, %ipt, %ipt", L"%iin, %iin, %iin, %iin",
                                        L"%icm, %icm, %icm, %icm", L"%imm, %imm, %imm, %imm"};
    int values[4] = {0, 0, 0, 0};
    // All four values must match the chosen unit's pattern, or no thickness is made. E.g. "1, 2,
    // 3, 4" with pattern 0 fills left 1, top 2, right 3, bottom 4.
    if (::swscanf(text, kPatterns[unit], &values[0], &values[1], &values[2], &values[3]) != 4)
        return nullptr;
    // Conversion to pixels comes before scaling, as in the single-value path.
    for (int& x : values)
        x = MarkupUnitToPixels(x, unit);
    if (scaleX) {
        values[0] = ScaleConverted(builder, values[0], FALSE);
        values[2] = ScaleConverted(builder, values[2], FALSE);
    }
    if (scaleY) {
        values[1] = ScaleConverted(builder, values[1], TRUE);
        values[3] = ScaleConverted(builder, values[3], TRUE);
    }
    return new CQTKMarkupThickness(values[0], values[1], values[2], values[3]);
}

// A null thickness returns the rectangle unchanged.
RECT CQTKMarkupThickness::DeflateRect(const RECT& rect, const CQTKMarkupThickness* t)
{
    if (!t)
        return rect;
    RECT r;
    r.left = MarkupLayoutAdd(rect.left, t->m_left);
    r.top = MarkupLayoutAdd(rect.top, t->m_top);
    // Right and bottom are computed in 64 bits. When the sides would cross, the result collapses
    // to zero size at the new left or top. E.g. left 0, right 10 and margins of 6 on each side
    // give right 4; 4 - 6 - 0 < 0, so right becomes left + 6.
    const long long right = static_cast<long long>(rect.right) - t->m_right;
    const long long bottom = static_cast<long long>(rect.bottom) - t->m_bottom;
    r.right = (right - t->m_left - rect.left < 0) ? r.left : static_cast<LONG>(right);
    r.bottom = (bottom - t->m_top - rect.top < 0) ? r.top : static_cast<LONG>(bottom);
    return r;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupUIElement

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupUIElement, CQTKMarkupVisual, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pClipToBoundsProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pVisibilityProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pFocusableProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pIsEnabledProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pRenderTransformProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pRenderTransformOriginProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupUIElement::m_pOpacityProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupUIElement, CQTKMarkupVisual)
    DISP_PROPERTY_EX_ID(CQTKMarkupUIElement, L"ClipToBounds", 300, GetClipToBoundsProperty, SetClipToBoundsProperty, VT_BOOL)
    DISP_PROPERTY_EX_ID(CQTKMarkupUIElement, L"Visibility", 301, GetVisibilityProperty, SetVisibilityProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupUIElement, L"Focusable", 302, GetFocusableProperty, SetFocusableProperty, VT_BOOL)
    DISP_PROPERTY_EX_ID(CQTKMarkupUIElement, L"IsEnabled", 303, GetIsEnabledProperty, SetIsEnabledProperty, VT_BOOL)
    DISP_PROPERTY_GET_ID(CQTKMarkupUIElement, L"RenderTransform", 304, GetRenderTransformProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupUIElement, L"Opacity", 305, GetOpacityProperty, SetOpacityProperty, VT_R8)
END_DISPATCH_MAP()

void CQTKMarkupUIElement::RegisterProperties()
{
    // The render transform's type comes from the hook and falls back to the plain object type with
    // the default hooks. The origin's point type falls back the same way.
    typedef CQTKMarkupPropertyMetadata M;
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* transform = g_transformHooks.pfnTransformType();
    CQTKMarkupType* point = CQTKMarkupPoint::GetClassType();
    m_pClipToBoundsProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"ClipToBounds", CQTKMarkupBool::GetClassType(), self, new M(nullptr, M::AffectsRender));
    m_pVisibilityProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Visibility", CQTKMarkupEnum::GetClassType(), self, new M(nullptr, &ConvertVisibility, M::AffectsMeasure));
    m_pFocusableProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Focusable", CQTKMarkupBool::GetClassType(), self, new M(CQTKMarkupBool::CreateFalse(), 0));
    m_pIsEnabledProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"IsEnabled", CQTKMarkupBool::GetClassType(), self, new M(CQTKMarkupBool::CreateTrue(), M::AffectsRender));
    m_pRenderTransformProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"RenderTransform", transform ? transform : CQTKMarkupObject::GetClassType(), self,
        new M(nullptr, M::AffectsRender));
    m_pRenderTransformOriginProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"RenderTransformOrigin", point ? point : CQTKMarkupObject::GetClassType(), self,
        new M(nullptr, M::AffectsRender));
    m_pOpacityProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Opacity", CQTKMarkupDouble::GetClassType(), self, new M(nullptr, M::Inherits | M::AffectsRender));
}

// Visibility 0 counts as visible. A missing value also answers 0.
int CQTKMarkupUIElement::GetVisibility()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pVisibilityProperty));
    return value ? value->m_nValue : 0;
}

// Any non-zero visibility yields an empty clip and TRUE, so nothing of the element shows. Visible
// elements report no clip at this level.
BOOL CQTKMarkupUIElement::GetLayoutClip(RECT* rect)
{
    if (GetVisibility() != 0) {
        ::SetRectEmpty(rect);
        return TRUE;
    }
    return FALSE;
}

// A missing or NaN opacity reads as 1. Other values are clamped to 0..1, including values stored
// without going through SetOpacityProperty.
double CQTKMarkupUIElement::GetOpacity()
{
    CQTKMarkupDouble* value = MarkupTypeCast<CQTKMarkupDouble>(GetPropertyValue(m_pOpacityProperty));
    if (!value || value->m_dValue != value->m_dValue)
        return 1.0;
    return value->m_dValue < 0.0 ? 0.0 : value->m_dValue > 1.0 ? 1.0 : value->m_dValue;
}

BOOL CQTKMarkupUIElement::IsVisible()
{
    return GetVisibility() == 0;
}

// Skipped while arranging, to avoid re-entry, and before a first arrange, which leaves no final
// rectangle. Otherwise it forces a re-arrange in the last final rectangle and repaints.
void CQTKMarkupUIElement::InvalidateArrange()
{
    if (m_bInArrange || m_bNeverArranged)
        return;
    m_bArrangeForced = TRUE;
    ArrangeInRect(m_rcFinal);
    InvalidateVisual();
}

void CQTKMarkupUIElement::InvalidateVisual()
{
    if (CQTKMarkupContext* context = GetMarkupContext())
        context->InvalidateVisual(this);
}

// The base arrange only records the rectangle's size as the render size; margins and alignment are
// not applied.
void CQTKMarkupUIElement::ArrangeCore(const RECT& rect)
{
    m_szRender.cx = MarkupLayoutSub(rect.right, rect.left);
    m_szRender.cy = MarkupLayoutSub(rect.bottom, rect.top);
}

// A base UI element asks for no space.
SIZE CQTKMarkupUIElement::MeasureCore(CQTKMarkupDrawingContext*, int, int)
{
    return SIZE{0, 0};
}

// Re-measures with the last available size. If the desired size is unchanged, only this element is
// re-arranged and repainted. Otherwise the forced flags are set again and the change climbs to the
// parent element; an element with no UI-element parent invalidates the whole markup context.
void CQTKMarkupUIElement::RefreshLayout(CQTKMarkupDrawingContext* dc)
{
    if (m_bInMeasure || m_bNeverMeasured)
        return;
    const SIZE before = m_szDesired;
    m_bMeasureForced = TRUE;
    m_bArrangeForced = TRUE;
    MeasureDesiredSize(dc, m_szLastAvailable.cx, m_szLastAvailable.cy);
    if (m_szDesired.cx == before.cx && m_szDesired.cy == before.cy) {
        ArrangeInRect(m_rcFinal);
        InvalidateVisual();
        return;
    }
    m_bMeasureForced = TRUE;
    m_bArrangeForced = TRUE;
    CQTKMarkupVisual* parent = MarkupVisualParent(this);
    if (CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(parent)) {
        element->RefreshLayout(dc);
        return;
    }
    if (CQTKMarkupContext* context = GetMarkupContext())
        context->InvalidateAll();
}

BOOL CQTKMarkupUIElement::GetClipToBoundsProperty()
{
    CQTKMarkupBool* value = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pClipToBoundsProperty));
    return value ? value->m_bValue : FALSE;
}

void CQTKMarkupUIElement::SetClipToBoundsProperty(BOOL clip)
{
    SetPropertyValue(m_pClipToBoundsProperty, CQTKMarkupBool::CreateValue(clip));
}

void CQTKMarkupUIElement::SetVisibilityProperty(long visibility)
{
    SetPropertyValue(m_pVisibilityProperty, new CQTKMarkupEnum(static_cast<int>(visibility)));
}

BOOL CQTKMarkupUIElement::GetFocusableProperty()
{
    CQTKMarkupBool* value = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pFocusableProperty));
    return value ? value->m_bValue : FALSE;
}

void CQTKMarkupUIElement::SetFocusableProperty(BOOL focusable)
{
    SetPropertyValue(m_pFocusableProperty, CQTKMarkupBool::CreateValue(focusable));
}

BOOL CQTKMarkupUIElement::GetIsEnabledProperty()
{
    CQTKMarkupBool* value = MarkupTypeCast<CQTKMarkupBool>(GetPropertyValue(m_pIsEnabledProperty));
    // Enabled is the fallback when no value is stored.
    return value ? value->m_bValue : TRUE;
}

void CQTKMarkupUIElement::SetIsEnabledProperty(BOOL enabled)
{
    SetPropertyValue(m_pIsEnabledProperty, CQTKMarkupBool::CreateValue(enabled));
}

IDispatch* CQTKMarkupUIElement::GetRenderTransformProperty()
{
    CQTKMarkupObject* value = GetPropertyValue(m_pRenderTransformProperty);
    // The transform object is exposed only through the dispatch hook, so with the default hooks
    // this answers null even when a value is set.
    return value ? g_transformHooks.pfnDispatch(value) : nullptr;
}

void CQTKMarkupUIElement::SetOpacityProperty(double opacity)
{
    // Clamped to 0..1 when set. A NaN passes both comparisons and is stored, and GetOpacity then
    // reads it as 1.
    const double clamped = opacity < 0.0 ? 0.0 : opacity > 1.0 ? 1.0 : opacity;
    SetPropertyValue(m_pOpacityProperty, new CQTKMarkupDouble(clamped));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupFrameworkElement

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupFrameworkElement, CQTKMarkupUIElement, L"FrameworkElement")

CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pMarginProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pHorizontalAlignmentProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pVerticalAlignmentProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pWidthProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pHeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pMinWidthProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pMinHeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pMaxWidthProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pMaxHeightProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupFrameworkElement::m_pTagProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupFrameworkElement, CQTKMarkupUIElement)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"MinWidth", 400, GetMinWidthProperty, SetMinWidthProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"Width", 401, GetWidthProperty, SetWidthProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"MaxWidth", 402, GetMaxWidthProperty, SetMaxWidthProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"MinHeight", 403, GetMinHeightProperty, SetMinHeightProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"Height", 404, GetHeightProperty, SetHeightProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"MaxHeight", 405, GetMaxHeightProperty, SetMaxHeightProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"Margin", 406, GetMarginProperty, SetMarginProperty, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"HorizontalAlignment", 407, GetHorizontalAlignmentProperty,
                        SetHorizontalAlignmentProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupFrameworkElement, L"VerticalAlignment", 408, GetVerticalAlignmentProperty,
                        SetVerticalAlignmentProperty, VT_I4)
    {L"Tag", 409, &TagThunk},
END_DISPATCH_MAP()

void CQTKMarkupFrameworkElement::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    CQTKMarkupType* self = GetClassType();
    CQTKMarkupType* integer = CQTKMarkupInt::GetClassType();
    // Margin defaults to a zero thickness and is scaled on both axes when converted from text.
    // Each size property is scaled only along its own axis.
    m_pMarginProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Margin", CQTKMarkupThickness::GetClassType(), self,
        new M(CQTKMarkupThickness::CreateZero(), M::AffectsMeasure | M::DpiScaleX | M::DpiScaleY));
    m_pHorizontalAlignmentProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"HorizontalAlignment", CQTKMarkupEnum::GetClassType(), self,
        new M(nullptr, &ConvertHorizontalAlignment, M::AffectsArrange));
    m_pVerticalAlignmentProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"VerticalAlignment", CQTKMarkupEnum::GetClassType(), self,
        new M(nullptr, &ConvertVerticalAlignment, M::AffectsArrange));
    m_pWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Width", integer, self, new M(nullptr, &ConvertLength, M::AffectsMeasure | M::DpiScaleX));
    m_pHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Height", integer, self, new M(nullptr, &ConvertLength, M::AffectsMeasure | M::DpiScaleY));
    m_pMinWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MinWidth", integer, self, new M(nullptr, &ConvertLength, M::AffectsMeasure | M::DpiScaleX));
    m_pMinHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MinHeight", integer, self, new M(nullptr, &ConvertLength, M::AffectsMeasure | M::DpiScaleY));
    m_pMaxWidthProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MaxWidth", integer, self, new M(nullptr, &ConvertLength, M::AffectsMeasure | M::DpiScaleX));
    m_pMaxHeightProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"MaxHeight", integer, self, new M(nullptr, &ConvertLength, M::AffectsMeasure | M::DpiScaleY));
    // Tag is registered without metadata, so OnPropertyValueChanged returns before invalidating
    // anything when it changes.
    m_pTagProperty = CQTKMarkupDependencyProperty::RegisterProperty(L"Tag", CQTKMarkupObject::GetClassType(), self);
}

// Answers fallback for a missing or non-integer value, so each caller chooses what "unset" means.
int CQTKMarkupFrameworkElement::ReadInt(CQTKMarkupDependencyProperty* property, int fallback)
{
    CQTKMarkupInt* value = MarkupTypeCast<CQTKMarkupInt>(GetPropertyValue(property));
    return value ? value->m_nValue : fallback;
}

// Null when no thickness is stored; every caller treats that as zero margins.
CQTKMarkupThickness* CQTKMarkupFrameworkElement::GetMargin()
{
    return MarkupTypeCast<CQTKMarkupThickness>(GetPropertyValue(m_pMarginProperty));
}

int CQTKMarkupFrameworkElement::GetHorizontalAlignment()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pHorizontalAlignmentProperty));
    // With no stored value both alignments answer 3, the value under which ArrangeCore keeps the
    // full slot width or height.
    return value ? value->m_nValue : 3;
}

int CQTKMarkupFrameworkElement::GetVerticalAlignment()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pVerticalAlignmentProperty));
    return value ? value->m_nValue : 3;
}

void CQTKMarkupFrameworkElement::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property,
                                                        CQTKMarkupObject* oldValue, CQTKMarkupObject* newValue)
{
    // The base handling and the triggers run even while loading. Invalidation is skipped while
    // loading or for a null property.
    CQTKMarkupUIElement::OnPropertyValueChanged(property, oldValue, newValue);
    UpdateTriggers(property, newValue);
    if (IsLoading() || !property)
        return;
    CQTKMarkupObject* target = this;
    CQTKMarkupObject* owner = this;
    // Climbs the logical tree to the object of the property's owner type, then from there to the
    // nearest UI element, and invalidates that element. If no owner is found, this element is
    // invalidated.
    while (owner && !owner->HasType(property->m_pOwnerType))
        owner = owner->GetLogicalParent();
    if (owner) {
        CQTKMarkupObject* element = owner;
        while (element && !MarkupTypeCast<CQTKMarkupUIElement>(element))
            element = element->GetLogicalParent();
        if (element)
            target = element;
    }
    CQTKMarkupUIElement* ui = static_cast<CQTKMarkupUIElement*>(target);
    if (!property->m_pMetadata)
        return;
    const DWORD flags = property->m_pMetadata->m_dwFlags;
    // The element may be released by what the invalidation runs (a repaint host, a handler).
    CQTKMarkupAutoPtr hold(ui);
    ui->AddRef();
    // Only the first matching flag is acted on, tested in the order measure, arrange, render.
    if (flags & CQTKMarkupPropertyMetadata::AffectsMeasure)
        ui->InvalidateMeasure();
    else if (flags & CQTKMarkupPropertyMetadata::AffectsArrange)
        ui->InvalidateArrange();
    else if (flags & CQTKMarkupPropertyMetadata::AffectsRender)
        ui->InvalidateVisual();
}

// Resolves Width and Height against their minimum and maximum into the effective limits, with the
// minimum winning over both the maximum and an explicit size. E.g. Width 50, MinWidth 80, MaxWidth
// 60 gives max = Max(80, Min(50, 60)) = 80 and min = Max(80, Min(80, 50)) = 80. Without Width, min
// is MinWidth and max is the larger of MinWidth and MaxWidth.
void CQTKMarkupFrameworkElement::UpdateMinMax()
{
    // The unbounded value doubles as "unset", so a Width stored as exactly that value counts as
    // unset.
    int width = ReadInt(m_pWidthProperty, QTK_MARKUP_UNBOUNDED);
    int height = ReadInt(m_pHeightProperty, QTK_MARKUP_UNBOUNDED);
    const BOOL widthSet = width != QTK_MARKUP_UNBOUNDED;
    const BOOL heightSet = height != QTK_MARKUP_UNBOUNDED;
    const int minWidth = ReadInt(m_pMinWidthProperty, 0);
    const int minHeight = ReadInt(m_pMinHeightProperty, 0);
    const int maxWidth = ReadInt(m_pMaxWidthProperty, QTK_MARKUP_UNBOUNDED);
    const int maxHeight = ReadInt(m_pMaxHeightProperty, QTK_MARKUP_UNBOUNDED);
    m_nMaxHeight = Max(minHeight, Min(heightSet ? height : QTK_MARKUP_UNBOUNDED, maxHeight));
    m_nMinHeight = Max(minHeight, Min(m_nMaxHeight, heightSet ? height : 0));
    m_nMaxWidth = Max(minWidth, Min(widthSet ? width : QTK_MARKUP_UNBOUNDED, maxWidth));
    m_nMinWidth = Max(minWidth, Min(m_nMaxWidth, widthSet ? width : 0));
}

SIZE CQTKMarkupFrameworkElement::MeasureCore(CQTKMarkupDrawingContext* dc, int availableWidth, int availableHeight)
{
    CQTKMarkupThickness* margin = GetMargin();
    // The margin sums are 64-bit so two large sides cannot overflow.
    const long long hMargin = margin ? static_cast<long long>(margin->m_left) + margin->m_right : 0;
    const long long vMargin = margin ? static_cast<long long>(margin->m_top) + margin->m_bottom : 0;
    // Space inside the margins. An available size above kUnboundedMargin, or a margin sum below
    // its negative, stays unbounded. Otherwise it is available minus margins, floored at 0: 100
    // with margins 10 + 10 gives 80, and 15 gives 0.
    auto inner = [](int available, long long marginSum) -> int {
        if (available > kUnboundedMargin || -marginSum > kUnboundedMargin)
            return QTK_MARKUP_UNBOUNDED;
        const long long rest = available - marginSum;
        return rest <= 0 ? 0 : static_cast<int>(rest);
    };
    const int innerWidth = inner(availableWidth, hMargin);
    const int innerHeight = inner(availableHeight, vMargin);
    // The limits are recomputed on each measure, so property changes made since the last pass take
    // effect.
    UpdateMinMax();
    // The override sees the inner space clamped into the limits, with the minimum winning when the
    // limits conflict.
    const int constrainedWidth = Max(m_nMinWidth, Min(innerWidth, m_nMaxWidth));
    const int constrainedHeight = Max(m_nMinHeight, Min(innerHeight, m_nMaxHeight));
    SIZE measured = MeasureOverride(dc, constrainedWidth, constrainedHeight);
    // The measured size is raised to the minimum. A size past the maximum is marked as clipped and
    // cut to the maximum for the result.
    int w = Max(static_cast<int>(measured.cx), m_nMinWidth);
    int h = Max(static_cast<int>(measured.cy), m_nMinHeight);
    BOOL clipped = w > m_nMaxWidth || h > m_nMaxHeight;
    const int contentWidth = Min(w, m_nMaxWidth);
    const int contentHeight = Min(h, m_nMaxHeight);
    auto saturate = [](long long x) -> int {
        return x > 2147483647LL ? 2147483647 : x < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(x);
    };
    // Adds the margins back, saturating to the int range. If the sum exceeds the available size it
    // is cut to it and marked clipped, e.g. content 120 plus margins 20 with 100 available gives
    // 100.
    int resultWidth = saturate(contentWidth + hMargin);
    if (resultWidth > availableWidth) {
        resultWidth = availableWidth;
        clipped = TRUE;
    }
    int resultHeight = saturate(contentHeight + vMargin);
    if (resultHeight > availableHeight) {
        resultHeight = availableHeight;
        clipped = TRUE;
    }
    // The unclipped content size is kept only on overflow. ArrangeCore then arranges at that full
    // size instead of deriving it from the desired size.
    m_bNeedsClip = FALSE;
    m_bUnclippedValid = FALSE;
    if (clipped || resultWidth < 0 || resultHeight < 0) {
        m_bNeedsClip = TRUE;
        m_bUnclippedValid = TRUE;
        m_szUnclipped = SIZE{w, h};
    }
    // Negative results, e.g. from negative margins, are reported as 0 but still mark the element
    // for clipping.
    return SIZE{Max(resultWidth, 0), Max(resultHeight, 0)};
}

// Arranges the content inside rect minus the margins. The size starts as the slot's, is raised to
// the unclipped content size, and is replaced by the content size outright unless alignment is 3.
// It is then capped at the maximum, but never below the content. The override's answer becomes the
// render size, overflow at any step sets m_bNeedsClip, and the visual offset is rect origin plus
// margin plus alignment offset.
void CQTKMarkupFrameworkElement::ArrangeCore(const RECT& rect)
{
    CQTKMarkupThickness* margin = GetMargin();
    const int mLeft = margin ? margin->m_left : 0;
    const int mTop = margin ? margin->m_top : 0;
    const int hMargin = margin ? MarkupLayoutAdd(margin->m_left, margin->m_right) : 0;
    const int vMargin = margin ? MarkupLayoutAdd(margin->m_top, margin->m_bottom) : 0;
    const int rectWidth = MarkupLayoutSub(rect.right, rect.left);
    const int rectHeight = MarkupLayoutSub(rect.bottom, rect.top);
    int arrangeWidth = Max(MarkupLayoutSub(rectWidth, hMargin), 0);
    int arrangeHeight = Max(MarkupLayoutSub(rectHeight, vMargin), 0);
    // Without a recorded overflow, the content size is the desired size minus the margins.
    SIZE unclipped = m_bUnclippedValid
                         ? m_szUnclipped
                         : SIZE{MarkupLayoutSub(m_szDesired.cx, hMargin), MarkupLayoutSub(m_szDesired.cy, vMargin)};
    // Content is never arranged smaller than it measured; the excess is clipped instead.
    if (arrangeWidth < unclipped.cx) {
        m_bNeedsClip = TRUE;
        arrangeWidth = unclipped.cx;
    }
    if (arrangeHeight < unclipped.cy) {
        m_bNeedsClip = TRUE;
        arrangeHeight = unclipped.cy;
    }
    // Any alignment other than 3 sizes the content to itself instead of filling the slot.
    if (GetHorizontalAlignment() != 3)
        arrangeWidth = unclipped.cx;
    if (GetVerticalAlignment() != 3)
        arrangeHeight = unclipped.cy;
    // The maximum can shrink the arranged size only down to the content size, e.g. max 50, content
    // 70 and slot 100 give 70.
    if (Max(m_nMaxWidth, static_cast<int>(unclipped.cx)) < arrangeWidth) {
        m_bNeedsClip = TRUE;
        arrangeWidth = Max(m_nMaxWidth, static_cast<int>(unclipped.cx));
    }
    if (Max(m_nMaxHeight, static_cast<int>(unclipped.cy)) < arrangeHeight) {
        m_bNeedsClip = TRUE;
        arrangeHeight = Max(m_nMaxHeight, static_cast<int>(unclipped.cy));
    }
    const SIZE arranged = ArrangeOverride(arrangeWidth, arrangeHeight);
    m_szRender = arranged;
    const int contentWidth = Min(static_cast<int>(arranged.cx), m_nMaxWidth);
    const int contentHeight = Min(static_cast<int>(arranged.cy), m_nMaxHeight);
    // An override answering more than the maximum is cut to it for placement and marks a clip.
    if (contentWidth != arranged.cx || contentHeight != arranged.cy)
        m_bNeedsClip = TRUE;
    const int clientWidth = Max(MarkupLayoutSub(rectWidth, hMargin), 0);
    const int clientHeight = Max(MarkupLayoutSub(rectHeight, vMargin), 0);
    if (clientWidth < contentWidth || clientHeight < contentHeight)
        m_bNeedsClip = TRUE;
    // Places the content within the client area, e.g. client 100, content 60 and alignment 1 give
    // an offset of 20.
    const POINT offset = ComputeAlignmentOffset(clientWidth, clientHeight, contentWidth, contentHeight);
    m_ptVisualOffset.x = MarkupLayoutAdd(MarkupLayoutAdd(rect.left, mLeft), offset.x);
    m_ptVisualOffset.y = MarkupLayoutAdd(MarkupLayoutAdd(rect.top, mTop), offset.y);
}

// Alignments 1 and 3 centre, using half the spare space; 2 puts the content at the far end; any
// other value puts it at the start. Alignment 3 falls back to the start when the content is larger
// than the client. E.g. client 100 with content 40 and alignment 2 gives 60, and content 140 with
// alignment 1 gives -20.
POINT CQTKMarkupFrameworkElement::ComputeAlignmentOffset(int clientWidth, int clientHeight, int contentWidth,
                                                         int contentHeight)
{
    int h = GetHorizontalAlignment();
    int v = GetVerticalAlignment();
    if (h == 3 && contentWidth > clientWidth)
        h = 0;
    if (v == 3 && contentHeight > clientHeight)
        v = 0;
    // Computed wide so that the halving of a difference near the 32-bit limits cannot wrap.
    const long long dx = static_cast<long long>(clientWidth) - contentWidth;
    const long long dy = static_cast<long long>(clientHeight) - contentHeight;
    auto place = [](int alignment, long long d) -> int {
        long long x = 0;
        if (alignment == 1 || alignment == 3)
            x = d / 2;
        else if (alignment == 2)
            x = d;
        return x > 2147483647LL ? 2147483647 : x < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(x);
    };
    return POINT{place(h, dx), place(v, dy)};
}

// Combines ClipToBounds with the overflow flag from layout into a clip in content coordinates;
// with neither there is no clip. When the content fits the client area, only the maximum size can
// clip, from 0,0 to the limits. Otherwise the clip is the client area seen from the content
// origin, intersected with the limits when they apply; an empty intersection gives an empty clip.
BOOL CQTKMarkupFrameworkElement::GetLayoutClip(RECT* rect)
{
    if (CQTKMarkupUIElement::GetLayoutClip(rect))
        return TRUE;
    const BOOL clipToBounds = GetClipToBoundsProperty();
    if (!clipToBounds && !m_bNeedsClip)
        return FALSE;
    // With an unbounded maximum the render size itself is the limit, so the limit clips nothing.
    const int limitWidth = m_nMaxWidth == QTK_MARKUP_UNBOUNDED ? m_szRender.cx : m_nMaxWidth;
    const int limitHeight = m_nMaxHeight == QTK_MARKUP_UNBOUNDED ? m_szRender.cy : m_nMaxHeight;
    const BOOL limitClip = clipToBounds || limitWidth < m_szRender.cx || limitHeight < m_szRender.cy;
    const int contentWidth = Min(static_cast<int>(m_szRender.cx), m_nMaxWidth);
    const int contentHeight = Min(static_cast<int>(m_szRender.cy), m_nMaxHeight);
    CQTKMarkupThickness* margin = GetMargin();
    const int hMargin = margin ? MarkupLayoutAdd(margin->m_left, margin->m_right) : 0;
    const int vMargin = margin ? MarkupLayoutAdd(margin->m_top, margin->m_bottom) : 0;
    // The client area is recomputed from the final rectangle minus the margins, as in ArrangeCore.
    const int clientWidth = Max(MarkupLayoutSub(MarkupLayoutSub(m_rcFinal.right, m_rcFinal.left), hMargin), 0);
    const int clientHeight = Max(MarkupLayoutSub(MarkupLayoutSub(m_rcFinal.bottom, m_rcFinal.top), vMargin), 0);
    if (!clipToBounds && contentWidth <= clientWidth && contentHeight <= clientHeight) {
        if (!limitClip)
            return FALSE;
        *rect = RECT{0, 0, limitWidth, limitHeight};
        return TRUE;
    }
    const POINT offset = ComputeAlignmentOffset(clientWidth, clientHeight, contentWidth, contentHeight);
    // The client area seen from the content origin, e.g. client 100 with content 140 at an offset
    // of -20 gives 20..120.
    RECT r = {-offset.x, -offset.y, MarkupLayoutSub(clientWidth, offset.x), MarkupLayoutSub(clientHeight, offset.y)};
    if (limitClip) {
        const RECT limit = {0, 0, limitWidth, limitHeight};
        RECT both;
        if (!::IntersectRect(&both, &r, &limit))
            ::SetRectEmpty(&both);
        r = both;
    }
    *rect = r;
    return TRUE;
}

// A base framework element has no content: it measures to zero and takes whatever size arrange
// offers.
SIZE CQTKMarkupFrameworkElement::MeasureOverride(CQTKMarkupDrawingContext*, int, int)
{
    return SIZE{0, 0};
}

SIZE CQTKMarkupFrameworkElement::ArrangeOverride(int width, int height)
{
    return SIZE{width, height};
}

long CQTKMarkupFrameworkElement::GetMinWidthProperty()
{
    return ReadInt(m_pMinWidthProperty, 0);
}
void CQTKMarkupFrameworkElement::SetMinWidthProperty(long value)
{
    SetPropertyValue(m_pMinWidthProperty, new CQTKMarkupInt(static_cast<int>(value)));
}
long CQTKMarkupFrameworkElement::GetWidthProperty()
{
    // An unset Width reads back as 0 here, while UpdateMinMax treats unset as unbounded.
    return ReadInt(m_pWidthProperty, 0);
}
void CQTKMarkupFrameworkElement::SetWidthProperty(long value)
{
    SetPropertyValue(m_pWidthProperty, new CQTKMarkupInt(static_cast<int>(value)));
}
long CQTKMarkupFrameworkElement::GetMaxWidthProperty()
{
    // An unset maximum reads back as the unbounded value.
    return ReadInt(m_pMaxWidthProperty, QTK_MARKUP_UNBOUNDED);
}
void CQTKMarkupFrameworkElement::SetMaxWidthProperty(long value)
{
    SetPropertyValue(m_pMaxWidthProperty, new CQTKMarkupInt(static_cast<int>(value)));
}
long CQTKMarkupFrameworkElement::GetMinHeightProperty()
{
    return ReadInt(m_pMinHeightProperty, 0);
}
void CQTKMarkupFrameworkElement::SetMinHeightProperty(long value)
{
    SetPropertyValue(m_pMinHeightProperty, new CQTKMarkupInt(static_cast<int>(value)));
}
long CQTKMarkupFrameworkElement::GetHeightProperty()
{
    return ReadInt(m_pHeightProperty, 0);
}
void CQTKMarkupFrameworkElement::SetHeightProperty(long value)
{
    SetPropertyValue(m_pHeightProperty, new CQTKMarkupInt(static_cast<int>(value)));
}
long CQTKMarkupFrameworkElement::GetMaxHeightProperty()
{
    return ReadInt(m_pMaxHeightProperty, QTK_MARKUP_UNBOUNDED);
}
void CQTKMarkupFrameworkElement::SetMaxHeightProperty(long value)
{
    SetPropertyValue(m_pMaxHeightProperty, new CQTKMarkupInt(static_cast<int>(value)));
}

IDispatch* CQTKMarkupFrameworkElement::GetMarginProperty()
{
    CQTKMarkupThickness* margin = GetMargin();
    return margin ? margin->GetIDispatch(TRUE) : nullptr;
}

void CQTKMarkupFrameworkElement::SetMarginProperty(IDispatch* margin)
{
    // The cast would add its reference before the type test: take it only for a thickness.
    CQTKMarkupObject* thickness = MarkupTypeCastFromDispatch(CQTKMarkupThickness::GetClassType(), margin, FALSE);
    // A null or non-thickness dispatch is rejected with E_INVALIDARG, raised as an OLE exception.
    if (!thickness)
        AfxThrowOleException(E_INVALIDARG);
    thickness->AddRef();
    SetPropertyValue(m_pMarginProperty, thickness);
}

void CQTKMarkupFrameworkElement::SetHorizontalAlignmentProperty(long value)
{
    SetPropertyValue(m_pHorizontalAlignmentProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

void CQTKMarkupFrameworkElement::SetVerticalAlignmentProperty(long value)
{
    SetPropertyValue(m_pVerticalAlignmentProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

namespace
{
// Hand-written dispatch for Tag. A put stores only a non-null string and ignores any other value
// while still answering S_OK. A get answers VT_NULL when unset, a new BSTR for a string, and the
// object's dispatch otherwise. Calls that are neither put nor get answer DISP_E_MEMBERNOTFOUND.
HRESULT TagThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT*)
{
    CQTKMarkupFrameworkElement* self = static_cast<CQTKMarkupFrameworkElement*>(target);
    if (Z7Disp::IsPut(flags)) {
        const VARIANT* value = Z7Disp::ArgAt(params, 0);
        if (!value)
            return DISP_E_BADPARAMCOUNT;
        // Unwraps one level of VT_BYREF | VT_VARIANT, so a variant passed by reference is read
        // like one passed by value.
        const VARIANT* v = value->vt == (VT_BYREF | VT_VARIANT) ? value->pvarVal : value;
        if (v->vt == VT_BSTR && v->bstrVal)
            self->SetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty, CQTKMarkupString::CreateValue(v->bstrVal));
        return S_OK;
    }
    if (!Z7Disp::IsGet(flags))
        return DISP_E_MEMBERNOTFOUND;
    // A get without a result slot succeeds and does nothing.
    if (!result)
        return S_OK;
    CQTKMarkupObject* value = self->GetPropertyValue(CQTKMarkupFrameworkElement::m_pTagProperty);
    if (!value) {
        result->vt = VT_NULL;
    } else if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(value)) {
        result->vt = VT_BSTR;
        // The BSTR is newly allocated and goes to the caller with the result.
        result->bstrVal = ::SysAllocString(text->GetText());
    } else {
        result->vt = VT_DISPATCH;
        result->pdispVal = value->GetIDispatch(TRUE);
    }
    return S_OK;
}
}  // namespace
