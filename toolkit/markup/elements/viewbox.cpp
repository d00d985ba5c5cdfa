/*
 * Implements the viewbox layout. The child is measured as the single child and arranged at its
 * explicit Width and Height, or else at its desired size. ArrangeOverride turns the Stretch mode
 * into a scale and a centring offset, kept in four fields. PushRenderTransform later prepends
 * those fields to a clone of the drawing context's GDI+ world transform, so the child draws scaled
 * without being told. Arrange must therefore run before drawing for the scale to be current.
 */
#include "toolkit/markup/elements/viewbox.h"

#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/transformation_matrix.h"
#include "toolkit/markup/core/value_converters.h"

namespace
{
// Products and quotients of the fit, computed wide and saturated so that huge lengths cannot wrap.
int MulDivTrunc(int a, int b, int c)
{
    // Callers only divide by child dimensions already checked to be non-zero.
    if (c == 0)
        return 0;
    // The 64-bit product cannot overflow for int inputs, and the division truncates toward zero: 3
    // * 5 / 2 gives 7.
    const long long v = static_cast<long long>(a) * b / c;
    return v > 2147483647LL ? 2147483647 : v < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(v);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupViewbox

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupViewbox, CQTKMarkupDecorator, L"Viewbox")

CQTKMarkupDependencyProperty* CQTKMarkupViewbox::m_pStretchProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupViewbox, CQTKMarkupDecorator)
    DISP_PROPERTY_EX_ID(CQTKMarkupViewbox, L"Stretch", 501, GetStretch, SetStretch, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupViewbox, L"Child", 502, GetChildProperty, SetChildProperty, VT_DISPATCH)
END_DISPATCH_MAP()

void CQTKMarkupViewbox::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    // The default enum 2 makes an unset viewbox Uniform, and AffectsMeasure makes a change trigger
    // a new layout pass.
    m_pStretchProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Stretch", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(new CQTKMarkupEnum(2), &ConvertStretch, M::AffectsMeasure));
}

long CQTKMarkupViewbox::GetStretch()
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(m_pStretchProperty));
    // A value that is not an enum falls back to 2, the same as the registered default.
    return value ? value->m_nValue : 2;
}

void CQTKMarkupViewbox::SetStretch(long value)
{
    // Values outside 0 to 3 are stored as given, and arrange then treats them as None without
    // clipping.
    SetPropertyValue(m_pStretchProperty, new CQTKMarkupEnum(static_cast<int>(value)));
}

SIZE CQTKMarkupViewbox::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    return MeasureSingleChild(dc, width, height);
}

BOOL CQTKMarkupViewbox::GetExplicitSize(CQTKMarkupFrameworkElement* element, SIZE* size)
{
    if (!element)
        return FALSE;
    CQTKMarkupInt* w = MarkupTypeCast<CQTKMarkupInt>(element->GetPropertyValue(m_pWidthProperty));
    CQTKMarkupInt* h = MarkupTypeCast<CQTKMarkupInt>(element->GetPropertyValue(m_pHeightProperty));
    // Width alone or Height alone gives FALSE, so the child's desired size is used.
    if (!w || !h)
        return FALSE;
    *size = SIZE{w->m_nValue, h->m_nValue};
    return TRUE;
}

SIZE CQTKMarkupViewbox::ArrangeOverride(int W, int H)
{
    // On this path the scale and offset fields keep the values of the last pass that arranged the
    // child.
    if (!m_pChild || W == 0 || H == 0)
        return SIZE{W, H};
    SIZE child;
    if (!GetExplicitSize(MarkupTypeCast<CQTKMarkupFrameworkElement>(m_pChild), &child))
        child = m_pChild->GetDesiredSize();
    const int cw = child.cx;
    const int ch = child.cy;
    // A zero child side would make the scale divide by zero.
    if (cw == 0 || ch == 0)
        return SIZE{W, H};
    int tw = cw;
    int th = ch;
    BOOL clip = FALSE;
    switch (GetStretch()) {
    case 0: {
        SIZE own;
        // None keeps scale 1 and clips only when the viewbox's own explicit size is smaller than
        // the child.
        clip = GetExplicitSize(this, &own) && (own.cx < cw || own.cy < ch);
        break;
    }
    case 1:
        tw = W;
        th = H;
        break;
    case 2: {
        // Uniform fits the tighter side. For W=200, H=100 and a 50x50 child, th=100 and tw=100, so
        // the scale is 2 and the offset is (50, 0).
        BOOL heightFit = TRUE;
        if (W <= H) {
            tw = W;
            th = MulDivTrunc(W, ch, cw);
            if (th >= H)
                th = H;
            else
                heightFit = FALSE;
        } else {
            th = H;
        }
        if (heightFit) {
            tw = MulDivTrunc(cw, th, ch);
            if (tw > W) {
                tw = W;
                th = MulDivTrunc(W, ch, cw);
            }
        }
        break;
    }
    case 3: {
        // UniformToFill covers the whole space and clips. For W=200, H=100 and a 50x50 child,
        // th=200 exceeds H, so the result is 200x200: scale 4, offset (0, -50).
        clip = TRUE;
        BOOL heightFit = TRUE;
        if (W >= H) {
            tw = W;
            th = MulDivTrunc(W, ch, cw);
            if (th <= H)
                th = H;
            else
                heightFit = FALSE;
        } else {
            th = H;
        }
        if (heightFit) {
            tw = MulDivTrunc(cw, th, ch);
            if (tw < W) {
                tw = W;
                th = MulDivTrunc(W, ch, cw);
            }
        }
        break;
    }
    default:
        break;
    }
    m_fScaleX = static_cast<float>(tw) / static_cast<float>(cw);
    m_fScaleY = static_cast<float>(th) / static_cast<float>(ch);
    // The offsets centre the scaled child and go negative when it is larger than the space.
    m_fOffsetX = static_cast<float>(W) * 0.5f - static_cast<float>(tw) * 0.5f;
    m_fOffsetY = static_cast<float>(H) * 0.5f - static_cast<float>(th) * 0.5f;
    if (GetClipToBoundsProperty() != clip)
        SetClipToBoundsProperty(clip);
    // The child keeps its own size, and scaling happens only in the render transform.
    m_pChild->ArrangeInRect(RECT{0, 0, cw, ch});
    return SIZE{W, H};
}

CQTKMarkupVisual::RenderTransformState CQTKMarkupViewbox::PushRenderTransform(CQTKMarkupDrawingContext* dc)
{
    RenderTransformState state;
    if (!dc)
        return state;
    // The GDI back end has no world transform: the child is then drawn unscaled.
    state.saved = dc->GetTransform();
    if (!state.saved)
        return state;
    CQTKMarkupTransformationMatrix* copy = state.saved->Clone();
    CQTKMarkupGdiPlusTransformationMatrix* matrix = dynamic_cast<CQTKMarkupGdiPlusTransformationMatrix*>(copy);
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!matrix || !gp || !matrix->GetMatrix()) {
        delete copy;
        return state;
    }
    // Because both steps are prepended, child points are scaled first and then offset, before the
    // existing transform applies.
    if (gp->GdipTranslateMatrix(matrix->GetMatrix(), m_fOffsetX, m_fOffsetY, Gdiplus::MatrixOrderPrepend) !=
            Gdiplus::Ok ||
        gp->GdipScaleMatrix(matrix->GetMatrix(), m_fScaleX, m_fScaleY, Gdiplus::MatrixOrderPrepend) != Gdiplus::Ok) {
        // On failure the previous transform stays in force and state.applied stays null.
        delete matrix;
        return state;
    }
    dc->SetTransform(matrix);
    SetRenderMatrix(matrix);
    state.applied = matrix;
    return state;
}
