/*
 * Supplies element render transforms: a render transform holds one child transform (rotate, scale,
 * skew, translate or matrix), chosen by the markup content it is given, and the child turns its
 * properties into GDI+ matrix operations. Rendering reaches this code through hooks that a static
 * installer registers at start-up, alongside the class table rows. HookApply asks the active
 * transform to build a new matrix from the one already in force, and ApplyToMatrix clones that
 * matrix so the caller's copy stays untouched. Each transform reaches its element through two
 * uncounted owner pointers, transform to render transform to element, and a changed transform
 * property asks that element to measure again.
 */
#include "toolkit/markup/elements/transforms.h"

#include "platform/ole_exception.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/points.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/content_rules.h"

namespace
{
typedef CQTKMarkupPropertyMetadata M;

// Bound for every double read here, so a huge or infinite property value saturates before the
// float conversions and matrix calls; 1e300 reads as 2147483647.0.
const double kLargestValue = 2147483647.0;

// Every double property registered through this is marked AffectsRender, plus whatever DPI flags
// the caller adds.
CQTKMarkupDependencyProperty* RegisterDouble(LPCWSTR name, CQTKMarkupType* owner, DWORD flags)
{
    return CQTKMarkupDependencyProperty::RegisterProperty(name, CQTKMarkupDouble::GetClassType(), owner,
                                                          new M(nullptr, M::AffectsRender | flags));
}

// One GDI+ matrix operation; every one prepends, so it acts on the element's coordinates before
// whatever is already in force.
struct MatrixOps
{
    // Each operation keeps ok false after the first failure, and the short-circuit skips every
    // later GDI+ call. The caller then gets FALSE with the matrix only partly changed.
    CQTKGdiPlusEntryTable* gp;
    Gdiplus::GpMatrix* matrix;
    BOOL ok;

    void Translate(float x, float y)
    {
        ok = ok && gp->GdipTranslateMatrix(matrix, x, y, Gdiplus::MatrixOrderPrepend) == Gdiplus::Ok;
    }
    void Rotate(float angle)
    {
        ok = ok && gp->GdipRotateMatrix(matrix, angle, Gdiplus::MatrixOrderPrepend) == Gdiplus::Ok;
    }
    void Scale(float x, float y)
    {
        ok = ok && gp->GdipScaleMatrix(matrix, x, y, Gdiplus::MatrixOrderPrepend) == Gdiplus::Ok;
    }
    void Shear(float x, float y)
    {
        ok = ok && gp->GdipShearMatrix(matrix, x, y, Gdiplus::MatrixOrderPrepend) == Gdiplus::Ok;
    }
};

// --- the hooks through which every element applies its render transform --------------------

CQTKMarkupRenderTransform* RenderTransformOf(CQTKMarkupObject* value)
{
    return MarkupTypeCast<CQTKMarkupRenderTransform>(value);
}

// Reports a transform only when the value is a render transform whose content has already chosen a
// child transform.
BOOL HookHasTransform(CQTKMarkupObject* value)
{
    CQTKMarkupRenderTransform* render = RenderTransformOf(value);
    return render && render->GetTransform();
}

void HookSetOrigin(CQTKMarkupObject* value, double x, double y)
{
    if (CQTKMarkupRenderTransform* render = RenderTransformOf(value))
        render->SetOrigin(x, y);
}

// Null means nothing to apply: no render transform, no child yet, or the child could not build a
// matrix.
CQTKMarkupTransformationMatrix* HookApply(CQTKMarkupObject* value, const CQTKMarkupTransformationMatrix* saved)
{
    CQTKMarkupRenderTransform* render = RenderTransformOf(value);
    CQTKMarkupTransform* transform = render ? render->GetTransform() : nullptr;
    return transform ? transform->ApplyToMatrix(saved) : nullptr;
}

IDispatch* HookDispatch(CQTKMarkupObject* value)
{
    CQTKMarkupRenderTransform* render = RenderTransformOf(value);
    CQTKMarkupTransform* transform = render ? render->GetTransform() : nullptr;
    return transform ? transform->GetIDispatch(TRUE) : nullptr;
}

// Only a point value yields an origin; for anything else x and y are left as they were and FALSE
// is returned.
BOOL HookOrigin(CQTKMarkupObject* value, double* x, double* y)
{
    CQTKMarkupPoint* point = MarkupTypeCast<CQTKMarkupPoint>(value);
    if (!point)
        return FALSE;
    *x = point->m_x;
    *y = point->m_y;
    return TRUE;
}

CQTKMarkupType* HookTransformType()
{
    return CQTKMarkupRenderTransform::GetClassType();
}

// A file-scope instance, so the constructor runs during static initialization of this unit and
// installs the hooks without any call from elsewhere.
struct HookInstaller
{
    HookInstaller()
    {
        QTKMarkupRenderTransformHooks hooks = {&HookHasTransform, &HookSetOrigin, &HookApply,
                                               &HookDispatch,     &HookOrigin,    &HookTransformType};
        SetMarkupRenderTransformHooks(hooks);
        // The transforms' rows of the markup class table (the plain matrix transform comes in
        // through its GDI+ class).
        SetMarkupClassRow(58, &CQTKMarkupGdiPlusMatrixTransform::RegisterTypeOnce);
        // Each row binds a table slot to the class's one-time type registration.
        SetMarkupClassRow(59, &CQTKMarkupGdiPlusRotateTransform::RegisterTypeOnce);
        SetMarkupClassRow(60, &CQTKMarkupGdiPlusScaleTransform::RegisterTypeOnce);
        SetMarkupClassRow(61, &CQTKMarkupGdiPlusSkewTransform::RegisterTypeOnce);
        SetMarkupClassRow(62, &CQTKMarkupGdiPlusTranslateTransform::RegisterTypeOnce);
        SetMarkupClassRow(63, &CQTKMarkupRenderTransform::RegisterTypeOnce);
        SetMarkupClassRow(64, &CQTKMarkupTransform::RegisterTypeOnce);
        SetMarkupClassRow(65, &CQTKMarkupRotateTransform::RegisterTypeOnce);
        SetMarkupClassRow(66, &CQTKMarkupScaleTransform::RegisterTypeOnce);
        SetMarkupClassRow(67, &CQTKMarkupSkewTransform::RegisterTypeOnce);
        SetMarkupClassRow(68, &CQTKMarkupTranslateTransform::RegisterTypeOnce);
    }
} g_hookInstaller;
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupTransform

IMPLEMENT_MARKUP_CLASS(CQTKMarkupTransform, CQTKMarkupObject, nullptr)

// The owner pointers are not counted. An owner holds its transform in its property store, which
// makes the owner the transform's logical parent and clears that when it releases the value or
// is destroyed: a pointer whose owner is no longer the logical parent is forgotten before use.
CQTKMarkupRenderTransform* CQTKMarkupTransform::GetOwner()
{
    // A transform whose logical parent changed, or was cleared, drops the stale pointer here, so
    // callers see null rather than a freed owner.
    if (m_pOwner && GetLogicalParent() != m_pOwner)
        m_pOwner = nullptr;
    return m_pOwner;
}

void CQTKMarkupTransform::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                                 CQTKMarkupObject* newValue)
{
    // Any property change asks the element that owns the render transform to measure again. Each
    // owner hop may already have been forgotten, in which case nothing is invalidated; the base
    // handler then runs in every case.
    if (CQTKMarkupRenderTransform* owner = GetOwner()) {
        if (CQTKMarkupUIElement* element = MarkupTypeCast<CQTKMarkupUIElement>(owner->GetOwnerElement()))
            element->InvalidateMeasure();
    }
    CQTKMarkupObject::OnPropertyValueChanged(property, oldValue, newValue);
}

void CQTKMarkupTransform::OnSetAsPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* owner)
{
    // Only a render transform is kept as owner; stored under any other kind of object, m_pOwner
    // becomes null and GetOrigin yields zero.
    m_pOwner = MarkupTypeCast<CQTKMarkupRenderTransform>(owner);
    CQTKMarkupObject::OnSetAsPropertyValue(property, owner);
}

CQTKMarkupGdiPlusTransformationMatrix* CQTKMarkupTransform::ApplyToMatrix(const CQTKMarkupTransformationMatrix*)
{
    return nullptr;
}

double CQTKMarkupTransform::ReadDouble(CQTKMarkupDependencyProperty* property)
{
    // A NaN compares unequal to itself and reads as 0; other values are clamped to the
    // kLargestValue range.
    const double value = GetDoubleProperty(property);
    if (value != value)
        return 0.0;
    return value > kLargestValue ? kLargestValue : value < -kLargestValue ? -kLargestValue : value;
}

double CQTKMarkupTransform::GetDoubleProperty(CQTKMarkupDependencyProperty* property)
{
    // An unset property, or a value that is not a double, reads as 0.
    CQTKMarkupDouble* value = MarkupTypeCast<CQTKMarkupDouble>(GetPropertyValue(property));
    return value ? value->m_dValue : 0.0;
}

void CQTKMarkupTransform::SetDoubleProperty(CQTKMarkupDependencyProperty* property, double value)
{
    // Each set stores a fresh value object rather than changing the old one, so the property store
    // sees a change.
    SetPropertyValue(property, new CQTKMarkupDouble(value));
}

void CQTKMarkupTransform::GetOrigin(float* x, float* y)
{
    *x = *y = 0.0f;
    // Without an owner the origin stays (0, 0).
    CQTKMarkupRenderTransform* owner = GetOwner();
    if (!owner)
        return;
    // The origin comes from the element's size and a fraction that may be anything.
    const auto saturate = [](double v) {
        return static_cast<float>(v != v ? 0.0 : v > kLargestValue ? kLargestValue : v < -kLargestValue ? -kLargestValue : v);
    };
    *x = saturate(owner->GetOriginX());
    *y = saturate(owner->GetOriginY());
}

template <class TBase>
CQTKMarkupGdiPlusTransformationMatrix* CQTKMarkupGdiPlusTransformObject<TBase>::ApplyToMatrix(
    const CQTKMarkupTransformationMatrix* current)
{
    // Only a GDI+ matrix with a live GpMatrix can be built on; any other matrix type gives null.
    const CQTKMarkupGdiPlusTransformationMatrix* gdiPlus =
        dynamic_cast<const CQTKMarkupGdiPlusTransformationMatrix*>(current);
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gdiPlus || !gdiPlus->GetMatrix() || !gp)
        return nullptr;
    Gdiplus::GpMatrix* clone = nullptr;
    // Work happens on a clone, so the matrix already in force is never changed, even when a later
    // step fails.
    if (gp->GdipCloneMatrix(gdiPlus->GetMatrix(), &clone) != Gdiplus::Ok || !clone)
        return nullptr;
    // A failed step deletes the half-built clone before returning null, so nothing leaks on the
    // error path.
    if (!this->ApplyToGdiPlusMatrix(clone)) {
        gp->GdipDeleteMatrix(clone);
        return nullptr;
    }
    return new CQTKMarkupGdiPlusTransformationMatrix(clone);
}

// ---------------------------------------------------------------------------------------------
// The plain transforms

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupRotateTransform, CQTKMarkupTransform, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupRotateTransform::m_pAngleProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRotateTransform::m_pCenterXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRotateTransform::m_pCenterYProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupRotateTransform, CQTKMarkupTransform)
    DISP_PROPERTY_EX_ID(CQTKMarkupRotateTransform, L"Angle", 1, GetAngle, SetAngle, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupRotateTransform, L"CenterX", 2, GetCenterX, SetCenterX, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupRotateTransform, L"CenterY", 3, GetCenterY, SetCenterY, VT_R8)
END_DISPATCH_MAP()

void CQTKMarkupRotateTransform::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    // Angle is the only double here registered without a DPI flag.
    m_pAngleProperty = RegisterDouble(L"Angle", self, 0);
    m_pCenterXProperty = RegisterDouble(L"CenterX", self, M::DpiScaleX);
    m_pCenterYProperty = RegisterDouble(L"CenterY", self, M::DpiScaleY);
}

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupSkewTransform, CQTKMarkupTransform, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupSkewTransform::m_pAngleXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupSkewTransform::m_pAngleYProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupSkewTransform::m_pCenterXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupSkewTransform::m_pCenterYProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupSkewTransform, CQTKMarkupTransform)
    DISP_PROPERTY_EX_ID(CQTKMarkupSkewTransform, L"AngleX", 1, GetAngleX, SetAngleX, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupSkewTransform, L"AngleY", 2, GetAngleY, SetAngleY, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupSkewTransform, L"CenterX", 3, GetCenterX, SetCenterX, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupSkewTransform, L"CenterY", 4, GetCenterY, SetCenterY, VT_R8)
END_DISPATCH_MAP()

void CQTKMarkupSkewTransform::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    m_pAngleXProperty = RegisterDouble(L"AngleX", self, M::DpiScaleX);
    m_pAngleYProperty = RegisterDouble(L"AngleY", self, M::DpiScaleY);
    m_pCenterXProperty = RegisterDouble(L"CenterX", self, M::DpiScaleX);
    m_pCenterYProperty = RegisterDouble(L"CenterY", self, M::DpiScaleY);
}

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupScaleTransform, CQTKMarkupTransform, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupScaleTransform::m_pScaleXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupScaleTransform::m_pScaleYProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupScaleTransform::m_pCenterXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupScaleTransform::m_pCenterYProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupScaleTransform, CQTKMarkupTransform)
    DISP_PROPERTY_EX_ID(CQTKMarkupScaleTransform, L"ScaleX", 1, GetScaleX, SetScaleX, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupScaleTransform, L"ScaleY", 2, GetScaleY, SetScaleY, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupScaleTransform, L"CenterX", 3, GetCenterX, SetCenterX, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupScaleTransform, L"CenterY", 4, GetCenterY, SetCenterY, VT_R8)
END_DISPATCH_MAP()

void CQTKMarkupScaleTransform::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    m_pScaleXProperty = RegisterDouble(L"ScaleX", self, M::DpiScaleX);
    m_pScaleYProperty = RegisterDouble(L"ScaleY", self, M::DpiScaleY);
    m_pCenterXProperty = RegisterDouble(L"CenterX", self, M::DpiScaleX);
    m_pCenterYProperty = RegisterDouble(L"CenterY", self, M::DpiScaleY);
}

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupTranslateTransform, CQTKMarkupTransform, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupTranslateTransform::m_pXProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupTranslateTransform::m_pYProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupTranslateTransform, CQTKMarkupTransform)
    DISP_PROPERTY_EX_ID(CQTKMarkupTranslateTransform, L"X", 1, GetX, SetX, VT_R8)
    DISP_PROPERTY_EX_ID(CQTKMarkupTranslateTransform, L"Y", 2, GetY, SetY, VT_R8)
END_DISPATCH_MAP()

void CQTKMarkupTranslateTransform::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    m_pXProperty = RegisterDouble(L"X", self, M::DpiScaleX);
    m_pYProperty = RegisterDouble(L"Y", self, M::DpiScaleY);
}

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupMatrixTransform, CQTKMarkupTransform, nullptr)

CQTKMarkupDependencyProperty* CQTKMarkupMatrixTransform::m_pMatrixProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupMatrixTransform, CQTKMarkupTransform)
    DISP_PROPERTY_EX_ID(CQTKMarkupMatrixTransform, L"Matrix", 1, GetMatrixProperty, SetMatrixProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupMatrixTransform::RegisterProperties()
{
    // Unlike the double properties, the matrix values are registered as AffectsMeasure.
    m_pMatrixProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Matrix", CQTKMarkupDoubleCollection::GetClassType(), GetClassType(), new M(nullptr, M::AffectsMeasure));
}

CQTKMarkupDoubleCollection* CQTKMarkupMatrixTransform::GetMatrix()
{
    return MarkupTypeCast<CQTKMarkupDoubleCollection>(GetPropertyValue(m_pMatrixProperty));
}

IDispatch* CQTKMarkupMatrixTransform::GetMatrixProperty()
{
    CQTKMarkupDoubleCollection* matrix = GetMatrix();
    return matrix ? matrix->GetIDispatch(TRUE) : nullptr;
}

void CQTKMarkupMatrixTransform::SetMatrixProperty(IDispatch* matrix)
{
    CQTKMarkupObject* object = nullptr;
    if (matrix) {
        // Null clears the matrix; a dispatch object that is not a double collection is refused
        // with E_INVALIDARG.
        object = MarkupTypeCastFromDispatch(CQTKMarkupDoubleCollection::GetClassType(), matrix, FALSE);
        if (!object)
            AfxThrowOleException(E_INVALIDARG);
        // The added reference goes to the property store with the value, as in SetContentObject
        // below.
        object->AddRef();
    }
    SetPropertyValue(m_pMatrixProperty, object);
}

// ---------------------------------------------------------------------------------------------
// The GDI+ transforms

IMPLEMENT_MARKUP_CLASS(CQTKMarkupGdiPlusRotateTransform, CQTKMarkupRotateTransform, L"RotateTransform")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupGdiPlusScaleTransform, CQTKMarkupScaleTransform, L"ScaleTransform")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupGdiPlusSkewTransform, CQTKMarkupSkewTransform, L"SkewTransform")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupGdiPlusTranslateTransform, CQTKMarkupTranslateTransform, L"TranslateTransform")
IMPLEMENT_MARKUP_CLASS(CQTKMarkupGdiPlusMatrixTransform, CQTKMarkupMatrixTransform, L"MatrixTransform")

BOOL CQTKMarkupGdiPlusRotateTransform::ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix)
{
    float ox, oy;
    // The prepends take effect on a point in reverse order: shift by minus origin and centre,
    // rotate, then shift back. With origin (50, 20) and centre (10, 0), the element turns about
    // (60, 20).
    GetOrigin(&ox, &oy);
    const float cx = static_cast<float>(ReadDouble(m_pCenterXProperty));
    const float cy = static_cast<float>(ReadDouble(m_pCenterYProperty));
    MatrixOps ops = {GdiPlus(), matrix, GdiPlus() != nullptr};
    ops.Translate(ox, oy);
    ops.Translate(cx, cy);
    ops.Rotate(static_cast<float>(ReadDouble(m_pAngleProperty)));
    ops.Translate(-cx, -cy);
    ops.Translate(-ox, -oy);
    return ops.ok;
}

BOOL CQTKMarkupGdiPlusScaleTransform::ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix)
{
    float ox, oy;
    GetOrigin(&ox, &oy);
    // Scaling is about origin plus centre, by the same sandwich as the rotation; with ScaleX 2
    // around x = 60, a point at x = 70 moves to x = 80.
    const float cx = static_cast<float>(ReadDouble(m_pCenterXProperty));
    const float cy = static_cast<float>(ReadDouble(m_pCenterYProperty));
    MatrixOps ops = {GdiPlus(), matrix, GdiPlus() != nullptr};
    ops.Translate(ox, oy);
    ops.Translate(cx, cy);
    ops.Scale(static_cast<float>(ReadDouble(m_pScaleXProperty)), static_cast<float>(ReadDouble(m_pScaleYProperty)));
    ops.Translate(-cx, -cy);
    ops.Translate(-ox, -oy);
    return ops.ok;
}

BOOL CQTKMarkupGdiPlusSkewTransform::ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix)
{
    float ox, oy;
    GetOrigin(&ox, &oy);
    const float cx = static_cast<float>(ReadDouble(m_pCenterXProperty));
    const float cy = static_cast<float>(ReadDouble(m_pCenterYProperty));
    MatrixOps ops = {GdiPlus(), matrix, GdiPlus() != nullptr};
    ops.Translate(ox, oy);
    ops.Translate(cx, cy);
    // The shear factors are the angles over 45 degrees, not their tangents.
    ops.Shear(static_cast<float>(ReadDouble(m_pAngleXProperty) / 45.0),
              static_cast<float>(ReadDouble(m_pAngleYProperty) / 45.0));
    ops.Translate(-cx, -cy);
    ops.Translate(-ox, -oy);
    return ops.ok;
}

BOOL CQTKMarkupGdiPlusTranslateTransform::ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix)
{
    // A translation does not depend on any origin or centre, so the element origin is not read
    // here.
    MatrixOps ops = {GdiPlus(), matrix, GdiPlus() != nullptr};
    ops.Translate(static_cast<float>(ReadDouble(m_pXProperty)), static_cast<float>(ReadDouble(m_pYProperty)));
    return ops.ok;
}

BOOL CQTKMarkupGdiPlusMatrixTransform::ApplyToGdiPlusMatrix(Gdiplus::GpMatrix* matrix)
{
    CQTKMarkupDoubleCollection* values = GetMatrix();
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    // Fewer than six values, or no GDI+, gives FALSE, which makes ApplyToMatrix return null and
    // leaves the element untransformed.
    if (!values || values->GetCount() < 6 || !gp)
        return FALSE;
    float m[6];
    for (int i = 0; i < 6; ++i) {
        const float v = values->GetAt(i);
        // NaN becomes 0 and other values are clamped to plus or minus 2147483520. The six values
        // go to GdipCreateMatrix2 in its order: m11, m12, m21, m22, dx, dy.
        m[i] = v != v ? 0.0f : v > 2147483520.0f ? 2147483520.0f : v < -2147483520.0f ? -2147483520.0f : v;
    }
    Gdiplus::GpMatrix* factor = nullptr;
    if (gp->GdipCreateMatrix2(m[0], m[1], m[2], m[3], m[4], m[5], &factor) != Gdiplus::Ok || !factor)
        return FALSE;
    // The factor is deleted whatever the multiply returns; it is only needed for this one call.
    const BOOL ok = gp->GdipMultiplyMatrix(matrix, factor, Gdiplus::MatrixOrderPrepend) == Gdiplus::Ok;
    gp->GdipDeleteMatrix(factor);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupRenderTransform

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupRenderTransform, CQTKMarkupObject, L"RenderTransform")

CQTKMarkupDependencyProperty* CQTKMarkupRenderTransform::m_pRotateTransformProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRenderTransform::m_pScaleTransformProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRenderTransform::m_pTranslateTransformProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRenderTransform::m_pSkewTransformProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupRenderTransform::m_pMatrixTransformProperty = nullptr;

void CQTKMarkupRenderTransform::RegisterProperties()
{
    CQTKMarkupType* self = GetClassType();
    const auto child = [self](LPCWSTR name, CQTKMarkupType* type) {
        // Each child transform property is keyed to the plain transform type, so the GDI+
        // subclasses that markup creates still fit.
        return CQTKMarkupDependencyProperty::RegisterProperty(name, type, self, new M(nullptr, M::AffectsRender));
    };
    m_pRotateTransformProperty = child(L"RotateTransform", CQTKMarkupRotateTransform::GetClassType());
    m_pScaleTransformProperty = child(L"ScaleTransform", CQTKMarkupScaleTransform::GetClassType());
    m_pTranslateTransformProperty = child(L"TranslateTransform", CQTKMarkupTranslateTransform::GetClassType());
    m_pSkewTransformProperty = child(L"SkewTransform", CQTKMarkupSkewTransform::GetClassType());
    m_pMatrixTransformProperty = child(L"MatrixTransform", CQTKMarkupMatrixTransform::GetClassType());
}

void CQTKMarkupRenderTransform::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // Null content is ignored. A render transform accepts only one transform, so a second one
    // throws.
    if (!content)
        return;
    if (m_pActiveProperty)
        ThrowSecondMarkupChild(this, content);
    struct
    {
        CQTKMarkupType* type;
        CQTKMarkupDependencyProperty* property;
    } const kinds[] = {
        {CQTKMarkupRotateTransform::GetClassType(), m_pRotateTransformProperty},
        {CQTKMarkupScaleTransform::GetClassType(), m_pScaleTransformProperty},
        {CQTKMarkupTranslateTransform::GetClassType(), m_pTranslateTransformProperty},
        {CQTKMarkupSkewTransform::GetClassType(), m_pSkewTransformProperty},
        {CQTKMarkupMatrixTransform::GetClassType(), m_pMatrixTransformProperty},
    };
    // The first row whose type the content has wins. A GDI+ rotate transform derives from the
    // plain rotate transform, so it lands in RotateTransform. Content that matches no row goes to
    // the base handler, and m_pActiveProperty stays unset.
    for (const auto& kind : kinds) {
        if (kind.type && content->HasType(kind.type)) {
            content->AddRef();
            SetPropertyValue(kind.property, content);
            m_pActiveProperty = kind.property;
            return;
        }
    }
    CQTKMarkupObject::SetContentObject(builder, content);
}

void CQTKMarkupRenderTransform::OnSetAsPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* owner)
{
    // Any owner is recorded here, whatever its type; it is the object whose element
    // GetOwnerElement later checks for.
    m_pOwnerElement = owner;
    CQTKMarkupObject::OnSetAsPropertyValue(property, owner);
}

CQTKMarkupObject* CQTKMarkupRenderTransform::GetOwnerElement()
{
    // As for the transform's own owner: the element's property store keeps it as logical parent.
    if (m_pOwnerElement && GetLogicalParent() != m_pOwnerElement)
        m_pOwnerElement = nullptr;
    return m_pOwnerElement;
}

CQTKMarkupTransform* CQTKMarkupRenderTransform::GetTransform()
{
    // Only the property picked by content is read. A transform set directly on another of the five
    // properties through the store is never applied.
    return m_pActiveProperty ? MarkupTypeCast<CQTKMarkupTransform>(GetPropertyValue(m_pActiveProperty)) : nullptr;
}
